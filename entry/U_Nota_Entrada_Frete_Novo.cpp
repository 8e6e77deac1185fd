// The dialog of one purchase invoice of a freight apportionment.
#include "entry/U_Nota_Entrada_Frete_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>

using namespace apoio_formulario;

TF_Nota_Entrada_Frete_Novo* F_Nota_Entrada_Frete_Novo = nullptr;

namespace {

// Reads a column of the freight invoice being edited in the detail form. That form and its
// MainTable must exist before this dialog uses it.
db::Field& cabecalhoNotaEntradaFreteNovo(const char* coluna) { return F_Nota_Entrada_Detalhe_Novo->MainTable->FieldByName(QLatin1String(coluna)); }

// A code as a whole number for a statement: only digits reach the text.
QString inteiroNotaEntradaFreteNovo(double v) { return QString::number(static_cast<qint64>(v)); }

}  // namespace

TF_Nota_Entrada_Frete_Novo::TF_Nota_Entrada_Frete_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Frete_Novo")) {
    setCaption(QStringLiteral("Rateio de Frete"));
    // Builds one line of label, field and search button. The field and the button come back
    // through the reference parameters, and the layout is returned so that the caller can append
    // to the line: the supplier's name in the first, a stretch in the second.
    auto linha = [&](const QString& rotulo, ui::DBEdit*& edit, const char* nomeEdit, const char* campo, ui::SpeedButton*& botao,
                     const char* nomeBotao) {
        auto* painel = new ui::Panel(this, {});
        painel->setBevelOuter(ui::bvNone);
        auto* l = new QHBoxLayout(painel);
        l->setContentsMargins(4, 2, 4, 2);
        auto* r = new ui::Label(painel, {}, rotulo);
        r->setFixedWidth(90);
        l->addWidget(r);
        edit = new ui::DBEdit(painel, QLatin1String(nomeEdit));
        edit->setDataField(QLatin1String(campo));
        edit->setFixedWidth(90);
        botao = new ui::SpeedButton(painel, QLatin1String(nomeBotao), QStringLiteral("..."));
        botao->setHint(QStringLiteral("Pesquisa (F3)"));
        edit->setSearchButton(botao);
        l->addWidget(edit);
        l->addWidget(botao);
        Corpo->addWidget(painel);
        return l;
    };
    QHBoxLayout* l1 = linha(QStringLiteral("Fornecedor"), DBEdit1, "DBEdit1", "CODIGO_FORNECEDOR", b_fornecedor, "b_fornecedor");
    DBText1 = new ui::DBText(DBEdit1->parentWidget(), QStringLiteral("DBText1"));
    DBText1->setDataField(QStringLiteral("RAZAO_SOCIAL"));
    l1->addWidget(DBText1, 1);
    linha(QStringLiteral("Nota Entrada"), DBEdit2, "DBEdit2", "NOTA_ENTRADA", b_Nota, "b_Nota")->addStretch(1);
    Corpo->addStretch(1);

    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    b_fornecedor->OnClick = [this](QObject* s) { b_fornecedorClick(s); };
    b_Nota->OnClick = [this](QObject* s) { b_NotaClick(s); };
    resize(520, 150);
}

// Unbinds the controls before they are destroyed, so none of them is left attached to a data
// source that belongs to someone else.
TF_Nota_Entrada_Frete_Novo::~TF_Nota_Entrada_Frete_Novo() { LigaDados(nullptr); }

// Binds the three data controls to the caller's source, or releases them when it is null. The
// field names were already set in the constructor.
void TF_Nota_Entrada_Frete_Novo::LigaDados(db::DataSource* fonte) {
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBText1})
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(fonte);
}

// Guards the writes to the line: without a table, or with the table merely browsing, the handlers
// leave the fields alone.
bool TF_Nota_Entrada_Frete_Novo::emEdicaoLinha() const {
    return MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

void TF_Nota_Entrada_Frete_Novo::FormShow(QObject* Sender) {
    FirstTabField = DBEdit1;
    // The invoice search filters by supplier, so its button stays off until DBEdit1Exit has seen a
    // supplier code.
    b_Nota->setEnabled(false);
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Nota_Entrada_Frete_Novo::b_fornecedorClick(QObject*) {
    FocaSePuder(DBEdit1);
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", cgc \"CGC\", nome_fantasia \"Fantasia\" "
                       "FROM PALUN_MAT.Fornecedor"),
        2, 1, 1, pgWordSearch);
    // A null result means that nothing was chosen, and the line keeps the supplier it had.
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(v);
    // Writing the field from code does not make the edit lose the focus, so the exit handler is
    // called by hand to fetch the name and enable the invoice search.
    DBEdit1Exit(DBEdit1);
}

// Looks up the supplier's name by the code in the line and stores it in razao_social, which
// DBText1 displays. The button then depends only on the field not being blank, not on the supplier
// having been found.
void TF_Nota_Entrada_Frete_Novo::DBEdit1Exit(QObject*) {
    if (emEdicaoLinha())
        MainTable->FieldByName(QStringLiteral("razao_social"))
            .setValue(BuscaCampo(QStringLiteral("PALUN_MAT.Fornecedor"), QStringLiteral("Razao_Social"), QStringLiteral("codigo_fornecedor"), {},
                                 MainTable->FieldByName(QStringLiteral("codigo_fornecedor")).Value()));
    b_Nota->setEnabled(!DBEdit1->Text().trimmed().isEmpty());
}

void TF_Nota_Entrada_Frete_Novo::b_NotaClick(QObject*) {
    if (!b_Nota->isEnabled()) return;
    FocaSePuder(DBEdit2);
    // Lists the supplier's invoices in the company of the freight invoice, newest issue first.
    // Both codes are joined to the text as whole numbers, so 15.0 is written as 15.
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT  nota_entrada \"Nota Entrada\", serie \"Série\", especie \"Espécie\", data_entrada \"Data Entrada\"   "
                       "FROM palun_mat.nota_entrada ne  WHERE ne.codigo_fornecedor = ") +
            inteiroNotaEntradaFreteNovo(Numero(MainTable->FieldByName(QStringLiteral("codigo_fornecedor")))) +
            QStringLiteral("   AND ne.codigo_empresa = ") + inteiroNotaEntradaFreteNovo(Numero(cabecalhoNotaEntradaFreteNovo("codigo_empresa"))) +
            QStringLiteral(" ORDER BY data_emissao DESC"),
        1, 2, 1, pgWordSearch);
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    // Only the number is stored here. The same number can exist more than once, so the key is
    // worked out later by ObtemSequencialNota.
    MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA")).setAsString(core::VarToStr(v));
}

void TF_Nota_Entrada_Frete_Novo::ObtemSequencialNota() {
    ExecutaOnExit();
    if (!emEdicaoLinha()) return;
    bool ok = false;
    const qint64 numero = DBEdit2->Text().trimmed().toLongLong(&ok);
    // Blank or non-numeric text raises an exception, which keeps B_GravaClick and B_NovoClick from
    // reaching the base class, so the line is not saved.
    if (!ok) throw core::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(DBEdit2->Text()));
    const qint64 fornecedor = MainTable->FieldByName(QStringLiteral("codigo_fornecedor")).AsInteger();
    const qint64 empresa = cabecalhoNotaEntradaFreteNovo("codigo_empresa").AsInteger();
    auto q = consultas::Abre(QStringLiteral("SELECT sequencial_nota_entrada FROM PALUN_MAT.Nota_Entrada WHERE nota_entrada = :nota "
                                 "AND codigo_fornecedor = :fornecedor AND codigo_empresa = :empresa"),
                  {{QStringLiteral("nota"), numero}, {QStringLiteral("fornecedor"), fornecedor}, {QStringLiteral("empresa"), empresa}});
    db::Field& destino = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    // Exactly one match gives the key without asking. With no match the method returns below and
    // the key field stays as it was; with several the user is asked.
    if (q->RecordCount() == 1) {
        destino.setValue(q->Fields(0).Value());
        return;
    }
    if (q->IsEmpty()) return;
    ui::MessageBox(QStringLiteral("Existe  mais de uma Nota de Entrada com o Número ") + QString::number(numero) +
                       QStringLiteral(" cadastrada para este Fornecedor\rPor favor clique em OK e selecione a Nota desejada"),
                   QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONWARNING);
    // The list is narrowed to the typed number and shows series, kind and dates, by which invoices
    // with the same number can be told apart.
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT  nota_entrada \"Nota Entrada\"       , serie \"Série\"       , especie \"Espécie\"       , "
                       "data_entrada \"Data Entrada\"       , data_emissao \"Data Emissão\"       , sequencial_nota_entrada \"Sequencial\"   "
                       "FROM palun_mat.nota_entrada ne  WHERE ne.codigo_fornecedor = ") +
            QString::number(fornecedor) + QStringLiteral("   AND ne.codigo_empresa = ") + QString::number(empresa) +
            QStringLiteral("   AND ne.nota_entrada = ") + QString::number(numero) + QStringLiteral("  ORDER BY data_emissao DESC "),
        6, 2, 1, pgWordSearch);
    // Closing the search without a choice leaves the key unchanged and raises no error, so the
    // caller goes on.
    if (!core::VarIsNull(v)) destino.setValue(v);
}

void TF_Nota_Entrada_Frete_Novo::B_GravaClick(QObject* Sender) {
    // The key has to be in the line before the base class takes over, since nothing fills it
    // afterwards.
    ObtemSequencialNota();
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Frete_Novo::B_NovoClick(QObject* Sender) {
    // Moving on to a new line also finishes the current one, so its key is resolved first, as when
    // saving.
    ObtemSequencialNota();
    TF_DetailGrid2::B_NovoClick(Sender);
}
