// The addition dialog of an item's import declaration.
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo_Apoio.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>

using namespace apoio_nota_entrada;

TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo = nullptr;

TF_NotaEntradaDetalheItemAdicao_Novo::TF_NotaEntradaDetalheItemAdicao_Novo(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_NotaEntradaDetalheItemAdicao_Novo")) {
    setCaption(QStringLiteral("Adição"));
    auto linha = [&](const QString& rotulo, ui::DBEdit*& edit, const char* nome, const char* campo) {
        auto* painel = new ui::Panel(this);
        painel->setBevelOuter(ui::bvNone);
        auto* l = new QHBoxLayout(painel);
        l->setContentsMargins(4, 2, 4, 2);
        auto* r = new ui::Label(painel, {}, rotulo);
        r->setFixedWidth(110);
        l->addWidget(r);
        edit = new ui::DBEdit(painel, QLatin1String(nome));
        edit->setDataField(QLatin1String(campo));
        edit->setFixedWidth(90);
        l->addWidget(edit);
        Corpo->addWidget(painel);
        return l;
    };
    linha(QStringLiteral("Número Adição"), DBEdtNumeroAdicao, "DBEdtNumeroAdicao", "NUMERO_ADICAO")->addStretch(1);
    QHBoxLayout* l = linha(QStringLiteral("Código Fabricante"), DBEdtCodFabricante, "DBEdtCodFabricante", "CODIGO_FORNECEDOR");
    B_CodFabricante = new ui::SpeedButton(DBEdtCodFabricante->parentWidget(), QStringLiteral("B_CodFabricante"), QStringLiteral("..."));
    DBEdtCodFabricante->setSearchButton(B_CodFabricante);
    l->addWidget(B_CodFabricante);
    DBTxtFabricante = new ui::DBText(DBEdtCodFabricante->parentWidget(), QStringLiteral("DBTxtFabricante"));
    DBTxtFabricante->setDataField(QStringLiteral("RAZAO_SOCIAL_FABRICANTE"));
    DBTxtFabricante->setMinimumWidth(220);
    l->addWidget(DBTxtFabricante, 1);
    linha(QStringLiteral("Desconto"), DBEdtDesconto, "DBEdtDesconto", "DESCONTO")->addStretch(1);
    DBEdtCodFabricante->OnExit = [this](QObject* s) { DBEdtCodFabricanteExit(s); };
    B_CodFabricante->OnClick = [this](QObject* s) { B_CodFabricanteClick(s); };
    resize(460, 170);
}

TF_NotaEntradaDetalheItemAdicao_Novo::~TF_NotaEntradaDetalheItemAdicao_Novo() { LigaDados(nullptr); }

void TF_NotaEntradaDetalheItemAdicao_Novo::LigaDados(db::DataSource* fonte) {
    for (QWidget* w : {static_cast<QWidget*>(DBEdtNumeroAdicao), static_cast<QWidget*>(DBEdtCodFabricante),
                       static_cast<QWidget*>(DBEdtDesconto), static_cast<QWidget*>(DBTxtFabricante)})
        ui::dbControlOf(w)->setDataSource(fonte);
    if (fonte && fonte->dataSet()) fonte->dataSet()->BeforePost = [this](db::DataSet& d) { Q_AdicaoBeforePost(d); };
}

void TF_NotaEntradaDetalheItemAdicao_Novo::DBEdtCodFabricanteExit(QObject*) {
    if (!MainTable) return;
    db::Query& q = *MainTable;
    if (q.State() != db::DataSetState::Insert && q.State() != db::DataSetState::Edit) return;
    bool ok = false;
    const double codigo = DBEdtCodFabricante->Text().trimmed().toDouble(&ok);
    auto f = Abre(QStringLiteral("SELECT codigo_fornecedor, Razao_Social, ID_ENTIDADE FROM PALUN_MAT.Fornecedor "
                                 "WHERE (codigo_fornecedor = :codigo_fornecedor) AND SITUACAO = 'A'"),
                  {{QStringLiteral("codigo_fornecedor"), ok ? core::Variant(codigo) : core::Variant()}});
    const bool achou = !f->IsEmpty();
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FABRICANTE")).setValue(achou ? f->Fields(1).Value() : core::Variant());
    q.FieldByName(QStringLiteral("CODIGO_FABRICANTE")).setValue(achou ? f->Fields(2).Value() : core::Variant());
}

void TF_NotaEntradaDetalheItemAdicao_Novo::B_CodFabricanteClick(QObject*) {
    if (!B_CodFabricante->isEnabled() || !MainTable) return;
    FocaSePuder(DBEdtCodFabricante);
    const core::Variant v = F_PesquisaGlobal2->Open(kPesquisaFornecedorAtivo, 1, 1, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(v);
    DBEdtCodFabricanteExit(DBEdtCodFabricante);
}

void TF_NotaEntradaDetalheItemAdicao_Novo::Q_AdicaoBeforePost(db::DataSet& d) {
    auto recusa = [&](const QString& texto) {
        ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
        if (isVisible()) setFocus();
        core::Abort();
    };
    if (d.FieldByName(QStringLiteral("NUMERO_ADICAO")).AsString().trimmed().isEmpty())
        recusa(QStringLiteral("O campo número adição deve ser informado!"));
    if (d.FieldByName(QStringLiteral("CODIGO_FABRICANTE")).AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Código do Fabricante inválido ou não informado!"));
}
