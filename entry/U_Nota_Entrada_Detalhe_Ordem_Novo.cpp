// The dialog of one purchase order delivered with an invoice.
#include "entry/U_Nota_Entrada_Detalhe_Ordem_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>

using namespace apoio_formulario;

// Edits the row that links an invoice to a purchase order, and carries the consequences to the
// invoice. A typed or searched number goes through DBEdit1Exit, which finds the order and stores
// its year and number in the row; these two keys drive everything after it. Saving goes through
// GeraItemEntrada, which can store the row, have the server create the items and reopen the item
// query, and then atualizaDados adds up the linked orders into the header. The handlers reach the
// invoice form through F_Nota_Entrada_Detalhe_Novo, so that form must exist before they run.
TF_Nota_Entrada_Detalhe_Ordem_Novo* F_Nota_Entrada_Detalhe_Ordem_Novo = nullptr;

namespace {

TF_Nota_Entrada_Detalhe_Novo& detalhe() { return *F_Nota_Entrada_Detalhe_Novo; }
// Reads the invoice form's MainTable, the header row. The MainTable used directly in this dialog's
// methods is another one, the link row.
db::Field& cabecalho(const char* coluna) { return detalhe().MainTable->FieldByName(QLatin1String(coluna)); }

}  // namespace

TF_Nota_Entrada_Detalhe_Ordem_Novo::TF_Nota_Entrada_Detalhe_Ordem_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Ordem_Novo")) {
    setCaption(QStringLiteral("Detalhes Ordem Compra"));
    auto* painel = new ui::Panel(this, QStringLiteral("Panel1"));
    painel->setBevelOuter(ui::bvNone);
    auto* g = new QGridLayout(painel);
    g->setContentsMargins(6, 6, 6, 6);
    g->addWidget(new ui::Label(painel, {}, QStringLiteral("Ordem Compra")), 0, 0);
    auto* lEdit = new QHBoxLayout;
    DBEdit1 = new ui::DBEdit(painel, QStringLiteral("DBEdit1"));
    DBEdit1->setDataField(QStringLiteral("NUMERO_ORDEM"));
    DBEdit1->setFixedWidth(140);
    b_pesquisa = new ui::SpeedButton(painel, QStringLiteral("b_pesquisa"), QStringLiteral("..."));
    b_pesquisa->setHint(QStringLiteral("Pesquisa (F3)"));
    DBEdit1->setSearchButton(b_pesquisa);
    lEdit->addWidget(DBEdit1);
    lEdit->addWidget(b_pesquisa);
    lEdit->addStretch(1);
    g->addLayout(lEdit, 0, 1);
    // The new label is handed back through the reference, which is how Edit1, Edit2 and Edit4 get
    // their values. Row 0 is already taken by the order number.
    auto rotulo = [&](int linha, const QString& texto, const char* nome, ui::Label*& valor) {
        g->addWidget(new ui::Label(painel, {}, texto), linha, 0);
        valor = new ui::Label(painel, QLatin1String(nome));
        valor->setMinimumWidth(160);
        g->addWidget(valor, linha, 1);
    };
    rotulo(1, QStringLiteral("Data"), "Edit1", Edit1);
    rotulo(2, QStringLiteral("Processo Compra"), "Edit2", Edit2);
    rotulo(3, QStringLiteral("Valor"), "Edit4", Edit4);
    Edit4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Corpo->addWidget(painel);
    Corpo->addStretch(1);

    // Enter on the number runs its lookup, as leaving the edit does.
    auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
    Enter1 = new ui::MenuItem(menu, QStringLiteral("Enter1"), QStringLiteral("Enter"), QKeySequence(Qt::Key_Return));
    Enter1->setVisible(false);
    Enter1->OnClick = [this](QObject*) { DBEdit1Exit(DBEdit1); };
    DBEdit1->setPopupMenu(menu);
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    b_pesquisa->OnClick = [this](QObject* s) { b_pesquisaClick(s); };
    resize(460, 190);
}

// The source comes from outside and may live longer than this dialog, so the edit lets go of it
// first.
TF_Nota_Entrada_Detalhe_Ordem_Novo::~TF_Nota_Entrada_Detalhe_Ordem_Novo() { LigaDados(nullptr); }

void TF_Nota_Entrada_Detalhe_Ordem_Novo::LigaDados(db::DataSource* fonte) { DBEdit1->setDataSource(fonte); }

// True only with a table that is in Edit or Insert. The number's handlers ask this before they
// write to the row.
bool TF_Nota_Entrada_Detalhe_Ordem_Novo::emEdicaoLinha() const {
    return MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

// These labels are not bound to data. Without this they would go on showing the order looked up
// before.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::limpaRotulos() {
    for (ui::Label* l : {Edit1, Edit2, Edit4}) l->setCaption({});
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::FormShow(QObject* Sender) {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    // The labels start empty even when the row already has an order, because only DBEdit1Exit
    // fills them.
    limpaRotulos();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::b_pesquisaClick(QObject*) {
    FocaSePuder(DBEdit1);
    F_PesquisaGlobal->resize(750, F_PesquisaGlobal->height());
    const core::Variant v = PesquisaGlobal(ordens_compra::SQLPesquisaOrdem(), 2, false,
                                           {{QStringLiteral("fornecedor"), detalhe().fornecedorFamilia()},
                                            {QStringLiteral("data_emissao"), cabecalho("DATA_EMISSAO").Value()},
                                            {QStringLiteral("codigo_empresa"), cabecalho("CODIGO_EMPRESA").Value()}});
    // Without a chosen order, or with a row that is not being edited, nothing changes.
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    MainTable->FieldByName(QStringLiteral("NUMERO_ORDEM")).setValue(v);
    // Setting the field does not leave the edit, so the lookup is run by hand; it is what stores
    // the order's year and number. It reads the edit's text, and so counts on the bound edit
    // showing the new value by now.
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::DBEdit1Exit(QObject*) {
    if (!emEdicaoLinha()) return;
    db::Field& numero = MainTable->FieldByName(QStringLiteral("NUMERO_ORDEM"));
    const QString texto = DBEdit1->Text();
    // With Enter the focus stays in the edit, so the text is copied to the field here and does not
    // depend on the control having done it. The query below takes the number from the field.
    if (!texto.trimmed().isEmpty()) numero.setAsString(texto);
    if (!texto.trimmed().isEmpty()) {
        auto q = consultas::Abre(ordens_compra::SQLNumeroOrdem(), {{QStringLiteral("numero_ordem"), numero.AsString()},
                                                        {QStringLiteral("fornecedor"), detalhe().fornecedorFamilia()},
                                                        {QStringLiteral("data_emissao"), cabecalho("DATA_EMISSAO").Value()}});
        if (!q->IsEmpty()) {
            Edit1->setCaption(q->FieldByName(QStringLiteral("Data")).DisplayText());
            Edit2->setCaption(q->FieldByName(QStringLiteral("Processo Compra")).AsString());
            Edit4->setCaption(q->FieldByName(QStringLiteral("Valor")).AsString().trimmed());
            // The user knows the order by NUMERO_ORDEM, but the item generation and the totals
            // look it up by this year and number.
            MainTable->FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).setValue(q->FieldByName(QStringLiteral("ano_ordem_compra")).Value());
            MainTable->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA"))
                .setValue(q->FieldByName(QStringLiteral("numero_ordem_compra")).Value());
            return;
        }
    }
    // Reached both with a blank number and with one that matches no order. Clearing the field
    // afterwards makes B_GravaClick refuse the row.
    ui::MessageDlg(QStringLiteral("Ordem de Compra não cadastrada ou já baixada!"), ui::mtWarning, ui::mbOK);
    numero.Clear();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_GravaClick(QObject*) {
    limpaRotulos();
    if (!MainTable || MainTable->FieldByName(QStringLiteral("NUMERO_ORDEM")).IsNull()) {
        ui::MessageDlg(QStringLiteral("Ordem de Compra inválida!"), ui::mtInformation, ui::mbOK);
        return;
    }
    // An exception raised in here skips the Close, so the dialog stays open with the row.
    GeraItemEntrada();
    Close();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_NovoClick(QObject* Sender) {
    limpaRotulos();
    // The keys are read before the base class handles the button, since afterwards the current row
    // may be a new one without them.
    const core::Variant nota = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    const core::Variant ano = MainTable->FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).Value();
    const core::Variant ordem = MainTable->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).Value();
    TF_DetailGrid2::B_NovoClick(Sender);
    // An empty order number on a row in edition shows that the table has moved on to a fresh row.
    // The items are then generated for the order just left, from the values kept above.
    if (emEdicaoLinha() && MainTable->FieldByName(QStringLiteral("NUMERO_ORDEM")).IsNull()) geraItensOrdem(nota, ano, ordem);
    db::Query& ordens = *MainTable;
    // Reopening drops the blank row and reads the stored links again, so the totals are taken from
    // them. The new row is inserted last, because atualizaDados walks through the rows.
    ordens.Close();
    ordens.Open();
    atualizaDados();
    ordens.Insert();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::geraItensOrdem(const core::Variant& Nota, const core::Variant& Ano, const core::Variant& Ordem) {
    db::Database& base = BaseDeDados();
    // A transaction that is already open is joined, not nested. A rollback below then also undoes
    // what the caller had pending in it.
    if (!base.InTransaction()) base.StartTransaction();
    try {
        // The block commits on the server by itself, and with it any earlier uncommitted work of
        // the same session. The Commit at the end closes the transaction on the program's side.
        consultas::Executa(QStringLiteral("BEGIN palun_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota, :ano, :ordem); COMMIT; END;"),
                {{QStringLiteral("sequencial_nota"), core::VarToFloat(Nota)},
                 {QStringLiteral("ano"), core::VarToFloat(Ano)},
                 {QStringLiteral("ordem"), core::VarToFloat(Ordem)}});
    } catch (...) {
        if (base.InTransaction()) base.Rollback();
        throw;
    }
    if (base.InTransaction()) base.Commit();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::GeraItemEntrada() {
    TF_Nota_Entrada_Detalhe_Novo& d = detalhe();
    // Both conditions are needed, the setting at 1 and the items tab visible. Otherwise the method
    // ends here, and the header totals are not recalculated either.
    if (d.GERAR_ITEM_ENTRADA != 1 || !d.TabSheetItens->TabVisible()) return;
    if (emEdicaoLinha()) {
        // Items of an order whose link could not be stored would belong to nothing.
        Grava();
        // Puts the link row back in edition after the save.
        MainTable->Edit();
    }
    geraItensOrdem(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value(),
                   MainTable->FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).Value(),
                   MainTable->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).Value());
    // The server has just created items that the open query does not know, so it is run again for
    // this invoice.
    d.Q_Item_Entrada->Close();
    d.Q_Item_Entrada->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    // The flag belongs to the invoice form and must be up only while the query opens. It is
    // lowered on failure too, or it would stay set after the exception.
    d.vSelecao = true;
    try {
        d.Q_Item_Entrada->Open();
    } catch (...) {
        d.vSelecao = false;
        throw;
    }
    d.vSelecao = false;
    atualizaDados();
}

// Runs one totals query for each linked order and writes the sums to the invoice header. Two
// orders with valor_total 100 and 50, desconto 10 and 0, and no services or acrescimo give
// TOTAL_PRODUTOS 150 and DESCONTOS 10, while DESPESAS_ACESSORIAS keeps its value. If the query of
// linked orders is closed, the sums stay at zero and products, services and IPI are written as
// zero.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::atualizaDados() {
    TF_Nota_Entrada_Detalhe_Novo& d = detalhe();
    db::Query& ordens = *d.Q_Ordem_Compra_Entregue;
    double desconto = 0, acrescimo = 0, mercadorias = 0, servicos = 0, ipi = 0;
    if (ordens.Active()) {
        ordens.First();
        while (!ordens.Eof()) {
            auto q = consultas::Abre(ordens_compra::SQLTotaisOrdem(), {{QStringLiteral("ordem"), ordens.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).Value()},
                                                            {QStringLiteral("ano"), ordens.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).Value()}});
            if (!q->IsEmpty()) {
                desconto += q->FieldByName(QStringLiteral("desconto")).AsFloat();
                ipi += q->FieldByName(QStringLiteral("valor_ipi")).AsFloat();
                acrescimo += q->FieldByName(QStringLiteral("acrescimo")).AsFloat();
                mercadorias += q->FieldByName(QStringLiteral("valor_total")).AsFloat();
                servicos += q->FieldByName(QStringLiteral("valor_servico")).AsFloat();
            }
            ordens.Next();
        }
    }
    db::Query& nf = *d.MainTable;
    // The header may be only in browse, and its fields are about to be written. This method does
    // not post them itself.
    if (nf.State() != db::DataSetState::Edit && nf.State() != db::DataSetState::Insert) nf.Edit();
    nf.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).setAsFloat(mercadorias);
    nf.FieldByName(QStringLiteral("VALOR_SERVICO")).setAsFloat(servicos);
    nf.FieldByName(QStringLiteral("VALOR_IPI")).setAsFloat(ipi);
    // A discount needs goods to apply to. Once there are services it is written in any case, even
    // as zero, which replaces the previous value.
    if ((desconto > 0 && mercadorias > 0) || servicos > 0) {
        nf.FieldByName(QStringLiteral("DESCONTOS")).setAsFloat(desconto);
        // A value set by code does not fire the edit's exit, so its handler is called directly, as
        // if the user had left the field.
        d.DBEdit8Exit(d.DBEdit8);
    }
    if ((acrescimo > 0 && mercadorias > 0) || servicos > 0) {
        nf.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS")).setAsFloat(acrescimo);
        d.DBEdit9Exit(d.DBEdit9);
    }
}
