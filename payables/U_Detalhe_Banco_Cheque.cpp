/*
 * Builds seven small dialogs that edit print positions on the bank list's current row. One base
 * class creates the line and column fields from two column names, and each derived class supplies
 * its names, with two of them adding a further control to the base's grid. The controls are bound
 * to the bank list's data source in the constructor, so typed values go into the bank row and no
 * dialog writes to the database itself.
 */
#include "payables/U_Detalhe_Banco_Cheque.h"

#include "frame/U_Consultas.h"
#include "payables/U_Banco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbSpinEdit.h"

#include <QGridLayout>

namespace {

// Creates a spin field bound to one column of the bank row and limited to 0 through 999.
ui::DBSpinEdit* posicao(QWidget* pai, const QString& nome, db::DataSource* banco, const QString& nomeCampo) {
    auto* e = new ui::DBSpinEdit(pai, nome);
    e->setMinValue(0);
    e->setMaxValue(999);
    e->setDataSource(banco);
    e->setDataField(nomeCampo);
    return e;
}

}  // namespace

TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(QWidget* owner, const QString& name, const QString& caption,
                                                 const QString& linha, const QString& coluna)
    : TF_Single_Form(owner, name) {
    setCaption(caption);
    // Kept as a member so that a derived constructor can add its own control on row 2, below line
    // and column.
    Campos = new QGridLayout;
    lbLinha = new ui::Label(this, QStringLiteral("lbLinha"), QStringLiteral("Linha"));
    edtLinha = posicao(this, QStringLiteral("edtLinha"), banco(), linha);
    lbColuna = new ui::Label(this, QStringLiteral("lbColuna"), QStringLiteral("Coluna"));
    edtColuna = posicao(this, QStringLiteral("edtColuna"), banco(), coluna);
    Campos->addWidget(lbLinha, 0, 0);
    Campos->addWidget(edtLinha, 0, 1);
    Campos->addWidget(lbColuna, 1, 0);
    Campos->addWidget(edtColuna, 1, 1);
    // The empty third column takes the spare width and keeps the two spin fields narrow.
    Campos->setColumnStretch(2, 1);
    Corpo->addLayout(Campos);
    Corpo->addStretch(1);
    setBorderStyle(ui::bsDialog);
    setClientSize(320, 150);
}

// The source is asked for while the dialog is being constructed, so the bank list must exist by
// then. Without it the controls are bound to null, and creating the list later does not connect
// them.
db::DataSource* TF_Detalhe_Banco_Cheque::banco() const { return F_Banco ? F_Banco->DS_Banco : nullptr; }

void TF_Detalhe_Banco_Cheque::FormShow(QObject* Sender) {
    TF_Single_Form::FormShow(Sender);
    // The focus moves only after the base's show, and only when the field can take it.
    if (edtLinha->CanFocus()) edtLinha->SetFocus();
}

void TF_Detalhe_Banco_Cheque::B_SairClick(QObject* Sender) {
    // A bound control hands over its value when it loses the focus. Clearing the active control
    // forces that before the dialog closes; otherwise the last typed value could stay behind in
    // the field.
    setActiveControl(nullptr);
    TF_Single_Form::B_SairClick(Sender);
}

// These classes differ only in form name, caption and the two columns. The columns must be numeric
// fields of the bank row, as they feed spin fields.
TF_Detalhe_Banco_Cheque_Valores::TF_Detalhe_Banco_Cheque_Valores(QWidget* owner)
    : TF_Detalhe_Banco_Cheque(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Valores"), QStringLiteral("Detalhes do Valor..."),
                              QStringLiteral("LINHA_VALOR"), QStringLiteral("COLUNA_VALOR")) {}

TF_Detalhe_Banco_Cheque_Extenso::TF_Detalhe_Banco_Cheque_Extenso(QWidget* owner)
    : TF_Detalhe_Banco_Cheque(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Extenso"), QStringLiteral("Detalhes do Extenso 1..."),
                              QStringLiteral("LINHA_EXTENSO1"), QStringLiteral("COLUNA_EXTENSO1")) {}

TF_Detalhe_Banco_Cheque_Extenso2::TF_Detalhe_Banco_Cheque_Extenso2(QWidget* owner)
    : TF_Detalhe_Banco_Cheque(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Extenso2"), QStringLiteral("Detalhes do Extenso 2..."),
                              QStringLiteral("LINHA_EXTENSO2"), QStringLiteral("COLUNA_EXTENSO2")) {}

TF_Detalhe_Banco_Cheque_Nominal::TF_Detalhe_Banco_Cheque_Nominal(QWidget* owner)
    : TF_Detalhe_Banco_Cheque(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Nominal"), QStringLiteral("Detalhes do Nominal..."),
                              QStringLiteral("LINHA_NOMINAL"), QStringLiteral("COLUNA_NOMINAL")) {}

TF_Detalhe_Banco_Cheque_Data::TF_Detalhe_Banco_Cheque_Data(QWidget* owner)
    : TF_Detalhe_Banco_Cheque(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Data"),
                              QStringLiteral("Detalhes da Cidade e Data..."), QStringLiteral("LINHA_DATA"),
                              QStringLiteral("COLUNA_DATA")) {}

TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(QWidget* owner)
    : TF_Detalhe_Banco_Cheque(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Vencimento"), QStringLiteral("Detalhes Vencimento"),
                              QStringLiteral("LINHA_VENCIMENTO"), QStringLiteral("COLUNA_VENCIMENTO")) {
    DbDescricao = new ui::DBEdit(this, QStringLiteral("DbDescricao"));
    DbDescricao->setDataSource(banco());
    DbDescricao->setDataField(QStringLiteral("DESCRICAO_VENCIMENTO"));
    // Row 2 is the first free one: the base has used rows 0 and 1.
    Campos->addWidget(new ui::Label(this, QStringLiteral("lbDescricao"), QStringLiteral("Descrição")), 2, 0);
    Campos->addWidget(DbDescricao, 2, 1, 1, 2);
    // Replaces the size set by the base constructor, which has room for two rows only.
    setClientSize(360, 180);
}

// Calls TF_Single_Form directly and so skips the step in TF_Detalhe_Banco_Cheque that focuses the
// line field.
void TF_Detalhe_Banco_Cheque_Vencimento::FormShow(QObject* Sender) { TF_Single_Form::FormShow(Sender); }

TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(QWidget* owner)
    : TF_Detalhe_Banco_Cheque(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Ano"), QStringLiteral("Detalhes do Ano..."),
                              QStringLiteral("LINHA_ANO"), QStringLiteral("COLUNA_ANO")) {
    // The choices are two constant rows read from DUAL, so the lookup works like one over a table.
    // The stored value is CODIGO, 4 or 2; the text beside it is only shown.
    Q_Caracteres = consultas::Cria(q_caracteres_, QStringLiteral("Q_Caracteres"), QStringLiteral("SELECT 4 CODIGO, '4 - AAAA' DESCRICAO FROM DUAL\n"
                                               "UNION ALL\n"
                                               "SELECT 2 CODIGO, '2 - AA' DESCRICAO FROM DUAL"));
    // The source refers to the query, so it is created second. As the later member it is also
    // destroyed first.
    ds_caracteres_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Caracteres"), Q_Caracteres);
    DS_Caracteres = ds_caracteres_.get();
    cbCaracteres = new ui::DBLookupComboBox(this, QStringLiteral("cbCaracteres"));
    // Two sources meet in this control: the list comes from DS_Caracteres, while the chosen code
    // is written to ANO_QUANTIDADE_CASAS of the bank row.
    cbCaracteres->setListSource(DS_Caracteres);
    cbCaracteres->setKeyField(QStringLiteral("CODIGO"));
    cbCaracteres->setListField(QStringLiteral("DESCRICAO"));
    cbCaracteres->setDataSource(banco());
    cbCaracteres->setDataField(QStringLiteral("ANO_QUANTIDADE_CASAS"));
    Campos->addWidget(new ui::Label(this, QStringLiteral("lbCaracteres"), QStringLiteral("Qtd. Caracteres")), 2, 0);
    Campos->addWidget(cbCaracteres, 2, 1, 1, 2);
    setClientSize(360, 180);
}

// Defined here because the header only forward-declares the types held by the two unique_ptr
// members.
TF_Detalhe_Banco_Cheque_Ano::~TF_Detalhe_Banco_Cheque_Ano() = default;

void TF_Detalhe_Banco_Cheque_Ano::FormShow(QObject* Sender) {
    // Goes past the direct base so that the choices are loaded before the focus is set, which is
    // then done here. The constructor does not open the list query, so the combo has no choices
    // until this runs.
    TF_Single_Form::FormShow(Sender);
    Q_Caracteres->Close();
    Q_Caracteres->Open();
    if (edtLinha->CanFocus()) edtLinha->SetFocus();
}
