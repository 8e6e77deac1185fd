// The dialog of another or withheld tax of an invoice.
#include "entry/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace apoio_formulario;

// Edits one tax row of an invoice: the tax type, a withholding code where the type asks for one,
// and base, rate and amount. DBEdit4Exit checks the type and decides whether the rate is fixed and
// whether the withholding panel appears. Leaving the base or the rate goes through saidaValor,
// which recalculates the amount unless the check box has released it for typing. The search
// buttons store the chosen code and then call the same exit handlers as typing does. The header is
// read through F_Nota_Entrada_Detalhe_Novo, so the invoice form must exist first.
TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo* F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo = nullptr;

namespace {

QHBoxLayout* linhaDe(QWidget* pai) {
    auto* l = new QHBoxLayout(pai);
    l->setContentsMargins(4, 2, 4, 2);
    return l;
}

// The header row of the invoice the line belongs to.
db::Field& cabecalhoNotaEntradaDetalheOutraTributacaoNovo(const char* coluna) { return F_Nota_Entrada_Detalhe_Novo->MainTable->FieldByName(QLatin1String(coluna)); }

// The tax types an entry of this category may use: the search and the exit leave out the main
// taxes (only ICMS and IPI on a freight invoice).
QString excluidos() {
    // %1 is the alias of the tax type table, filled in by the caller: TI in the exit's query and t
    // in the search. The text starts with AND, so it can only follow a query that already has a
    // WHERE.
    return Numero(cabecalhoNotaEntradaDetalheOutraTributacaoNovo("EH_FRETE")) != 0 ? QStringLiteral("   AND %1.CODIGO_TIPO_IMPOSTO NOT IN (1,2) ")
                                              : QStringLiteral("   AND %1.CODIGO_TIPO_IMPOSTO NOT IN (1,2,3,4,8,11)");
}

}  // namespace

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo")) {
    setCaption(QStringLiteral("Detalhes Imposto"));
    // Builds a row of code, search button and description, and hands the widgets back through the
    // references. Each row has its own panel, which lets DBEdit4Exit hide the withholding code
    // together with its caption and button.
    auto codigo = [&](ui::Panel*& painel, const char* nomePainel, const QString& rotulo, ui::DBEdit*& edit, const char* nomeEdit,
                      const char* campo, ui::SpeedButton*& botao, const char* nomeBotao, ui::DBText*& texto, const char* nomeTexto,
                      const char* campoTexto) {
        painel = new ui::Panel(this, QLatin1String(nomePainel));
        painel->setBevelOuter(ui::bvNone);
        auto* l = linhaDe(painel);
        l->addWidget(new ui::Label(painel, {}, rotulo));
        edit = new ui::DBEdit(painel, QLatin1String(nomeEdit));
        edit->setDataField(QLatin1String(campo));
        edit->setFixedWidth(70);
        botao = new ui::SpeedButton(painel, QLatin1String(nomeBotao), QStringLiteral("..."));
        edit->setSearchButton(botao);
        texto = new ui::DBText(painel, QLatin1String(nomeTexto));
        texto->setDataField(QLatin1String(campoTexto));
        l->addWidget(edit);
        l->addWidget(botao);
        l->addWidget(texto, 1);
        Corpo->addWidget(painel);
    };
    codigo(Panel1, "Panel1", QStringLiteral("Imposto"), DBEdit4, "DBEdit4", "CODIGO_TIPO_IMPOSTO", b_imposto, "b_imposto", DBText3, "DBText3",
           "NOME_IMPOSTO");
    codigo(PanelCodigoRetencao, "PanelCodigoRetencao", QStringLiteral("Código Retenção"), DBEdit5, "DBEdit5", "CODIGO_RETENCAO",
           b_CodigoRetencao, "b_CodigoRetencao", DBText1, "DBText1", "DESCRICAO_CODIGO_RETENCAO");
    Panel3 = new ui::Panel(this, QStringLiteral("Panel3"));
    Panel3->setBevelOuter(ui::bvNone);
    auto* l3 = linhaDe(Panel3);
    auto valor = [&](const char* nome, const char* campo, const QString& rotulo) {
        l3->addWidget(new ui::Label(Panel3, {}, rotulo));
        auto* e = new ui::DBEdit(Panel3, QLatin1String(nome));
        e->setDataField(QLatin1String(campo));
        e->setFixedWidth(90);
        l3->addWidget(e);
        return e;
    };
    DBEdit1 = valor("DBEdit1", "BASE_CALCULO", QStringLiteral("Base Cálculo"));
    DBEdit2 = valor("DBEdit2", "ALIQUOTA", QStringLiteral("Alíquota %"));
    DBEdit3 = valor("DBEdit3", "IMPOSTO_CREDITADO", QStringLiteral("Valor"));
    chkLiberadoImposto = new ui::DBCheckBox(Panel3, QStringLiteral("chkLiberadoImposto"));
    chkLiberadoImposto->setDataField(QStringLiteral("LIBERADO_IMPOSTO_CREDITADO"));
    // These are the same 1 and 0 that chkLiberadoImpostoClick writes to the field.
    chkLiberadoImposto->setValueChecked(QStringLiteral("1"));
    chkLiberadoImposto->setValueUnchecked(QStringLiteral("0"));
    chkLiberadoImposto->setHint(QStringLiteral("Alterar o valor do imposto"));
    // Tab then skips the box; releasing the amount is left as a deliberate act.
    chkLiberadoImposto->setTabStop(false);
    l3->addWidget(chkLiberadoImposto);
    l3->addStretch(1);
    Corpo->addWidget(Panel3);
    Corpo->addStretch(1);

    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    b_imposto->OnClick = [this](QObject* s) { b_impostoClick(s); };
    DBEdit5->OnExit = [this](QObject* s) { DBEdit5Exit(s); };
    b_CodigoRetencao->OnClick = [this](QObject* s) { b_CodigoRetencaoClick(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    chkLiberadoImposto->OnClick = [this](QObject* s) { chkLiberadoImpostoClick(s); };
    resize(560, 200);
}

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo() { LigaDados(nullptr); }

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::LigaDados(db::DataSource* fonte) {
    // The list mixes edits, texts and a check box, so each one's data side is asked for through
    // dbControlOf. A null source disconnects them, which is what the destructor does.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit4, DBEdit5, DBEdit1, DBEdit2, DBEdit3, DBText3, DBText1, chkLiberadoImposto})
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(fonte);
}

bool TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::emEdicaoLinha() const {
    return MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::FormShow(QObject* Sender) {
    FirstTabField = DBEdit4;
    TF_DetailGrid2::FormShow(Sender);
    // A row that already has a type runs its exit handler to bring the withholding panel and the
    // description up to date. This comes before the enabling below, which has the last word on
    // what can be edited.
    if (Numero(MainTable->FieldByName(QStringLiteral("codigo_tipo_imposto"))) > 0) DBEdit4Exit(DBEdit4);
    const QString sit = cabecalhoNotaEntradaDetalheOutraTributacaoNovo("situacao").AsString();
    // With situation F or C the invoice is closed to changes: new, save, the edits, the search
    // buttons and the check box are all disabled.
    const bool fechada = sit == QLatin1String("F") || sit == QLatin1String("C");
    for (QWidget* w : std::initializer_list<QWidget*>{B_Novo, B_Grava}) w->setEnabled(!fechada);
    Novo1->setEnabled(!fechada);
    Grava1->setEnabled(!fechada);
    if (fechada) {
        for (ui::DBEdit* e : {DBEdit4, DBEdit1, DBEdit2, DBEdit3, DBEdit5}) HabilitaComCor(e, false);
        for (QWidget* w : std::initializer_list<QWidget*>{b_imposto, b_CodigoRetencao, chkLiberadoImposto}) w->setEnabled(false);
    } else {
        for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3}) HabilitaComCor(e, true);
        chkLiberadoImposto->setEnabled(true);
        const bool insercao = MainTable->State() == db::DataSetState::Insert;
        // The tax type and the withholding code can be chosen only while the row is being
        // inserted. A stored row lets only base, rate and amount change.
        for (ui::DBEdit* e : {DBEdit4, DBEdit5}) HabilitaComCor(e, insercao);
        for (QWidget* w : std::initializer_list<QWidget*>{b_imposto, b_CodigoRetencao}) w->setEnabled(insercao);
        // The loop above has enabled the rate again, undoing a lock set by DBEdit4Exit. A stored
        // row whose type has a fixed rate must lock it once more.
        if (!insercao && MainTable->FieldByName(QStringLiteral("TIPO_ALIQUOTA_IMP_RETENCAO")).AsString() == QLatin1String("F"))
            HabilitaComCor(DBEdit2, false);
    }
    // On a stored row the type is disabled and cannot take the focus, so editing starts at the
    // base.
    if (DBEdit4->CanFocus()) FocaSePuder(DBEdit4);
    else FocaSePuder(DBEdit1);
    // saidaValor compares with these values to tell a real change from merely passing through the
    // field.
    baseCalculo_Old = Numero(MainTable->FieldByName(QStringLiteral("BASE_CALCULO")));
    aliquota_Old = Numero(MainTable->FieldByName(QStringLiteral("ALIQUOTA")));
    baseCalculo_New = aliquota_New = 0;
    // Sets the amount's read-only state and colour from the stored choice. On a row in edition
    // with the box clear, it also recalculates the amount as soon as the dialog opens.
    chkLiberadoImpostoClick(chkLiberadoImposto);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit4Exit(QObject*) {
    // Brings the type together with a 1 or 0 that says whether it is linked to the invoice's entry
    // category. A null PERMITIR_TODAS_CATEGORIAS counts as 1, that is, allowed for every category.
    auto tipo = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ TI.DESCRICAO, TI.RETENCAO_FONTE, TI.INCLUIR_DIRF, TI.TIPO_ALIQUOTA_IMP_RETENCAO, "
                                    "TI.ALIQUOTA_FIXA_IMP_RETENCAO, NVL(TI.PERMITIR_TODAS_CATEGORIAS,1) PERMITIR_TODAS_CATEGORIAS, "
                                    "CASE WHEN EXISTS (SELECT 1 FROM PALUN_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA TC WHERE "
                                    "TC.CODIGO_TIPO_IMPOSTO = TI.CODIGO_TIPO_IMPOSTO AND TC.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA) "
                                    "THEN 1 ELSE 0 END POSSUI_CATEGORIA FROM PALUN_FIS.TIPO_IMPOSTO TI "
                                    "WHERE TI.CODIGO_TIPO_IMPOSTO = :CODIGO") +
                         excluidos().arg(QStringLiteral("TI")),
                     {{QStringLiteral("CATEGORIA"), cabecalhoNotaEntradaDetalheOutraTributacaoNovo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()},
                      {QStringLiteral("CODIGO"), MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value()}});
    double dirf = 0;
    if (!tipo->IsEmpty()) {
        if (emEdicaoLinha()) MainTable->FieldByName(QStringLiteral("nome_imposto")).setValue(tipo->FieldByName(QStringLiteral("DESCRICAO")).Value());
        // Refused only when both tests fail. With PERMITIR_TODAS_CATEGORIAS 0 the type needs
        // POSSUI_CATEGORIA 1; with 1 the link does not matter.
        if (Numero(tipo->FieldByName(QStringLiteral("PERMITIR_TODAS_CATEGORIAS"))) == 0 &&
            Numero(tipo->FieldByName(QStringLiteral("POSSUI_CATEGORIA"))) <= 0) {
            ui::MessageDlg(QStringLiteral("Atenção! Este tipo de imposto não é permitido para esta operação de entrada! Verifique o cadastro de "
                                          "Tipo Imposto!"),
                           ui::mtWarning, ui::mbOK);
            core::Abort();
        }
        // F means that the rate comes from the tax type and cannot be typed. The amount is not
        // recalculated at this point; that happens when the user leaves the base, where the focus
        // goes next or after the withholding code.
        if (tipo->FieldByName(QStringLiteral("TIPO_ALIQUOTA_IMP_RETENCAO")).AsString() == QLatin1String("F")) {
            HabilitaComCor(DBEdit2, false);
            if (emEdicaoLinha()) MainTable->FieldByName(QStringLiteral("ALIQUOTA")).setValue(tipo->FieldByName(QStringLiteral("ALIQUOTA_FIXA_IMP_RETENCAO")).Value());
        } else {
            const QString sit = cabecalhoNotaEntradaDetalheOutraTributacaoNovo("situacao").AsString();
            // FormShow runs this handler for closed invoices too, so the situation is tested
            // before the rate is enabled.
            if (sit != QLatin1String("F") && sit != QLatin1String("C")) HabilitaComCor(DBEdit2, true);
        }
        dirf = Numero(tipo->FieldByName(QStringLiteral("INCLUIR_DIRF")));
    }
    // Only a type with INCLUIR_DIRF equal to 1 uses a withholding code. For the others the code is
    // cleared as well as hidden, or the row would keep a value the user can no longer see.
    if (dirf != 1) {
        PanelCodigoRetencao->setVisible(false);
        if (emEdicaoLinha()) MainTable->FieldByName(QStringLiteral("CODIGO_RETENCAO")).Clear();
        FocaSePuder(DBEdit1);
    } else {
        PanelCodigoRetencao->setVisible(true);
        FocaSePuder(DBEdit5);
    }
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_impostoClick(QObject*) {
    // FormShow disables the button on stored rows and closed invoices. The test keeps the type
    // fixed there even if the handler is called without a click.
    if (!b_imposto->isEnabled()) return;
    FocaSePuder(DBEdit4);
    // Offers the entry taxes of one country that the invoice's category may use, less the same
    // exclusions as in the exit. The country is taken from the parameter of the invoice form's tax
    // query, so that parameter must be set by then.
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("SELECT t.codigo_tipo_imposto \"Código\", t.descricao \"Nome\" FROM palun_fis.pais pa, palun_fis.pais_tipo_imposto pt, "
                       "PALUN_FIS.tipo_imposto t WHERE pt.id_pais = pa.id_pais AND t.codigo_tipo_imposto = pt.codigo_tipo_imposto "
                       "AND t.entrada = 1 AND (NVL(t.permitir_todas_categorias,1) = 1 OR EXISTS (SELECT 1 FROM "
                       "PALUN_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA tc WHERE tc.codigo_tipo_imposto = t.codigo_tipo_imposto AND "
                       "tc.sequencial_categoria_entrada = :CATEGORIA)) AND pa.codigo_pais = :PAIS") +
            excluidos().arg(QStringLiteral("t")),
        1, false,
        {{QStringLiteral("CATEGORIA"), cabecalhoNotaEntradaDetalheOutraTributacaoNovo("SEQUENCIAL_CATEGORIA_ENTRADA").Value()},
         {QStringLiteral("PAIS"), F_Nota_Entrada_Detalhe_Novo->Q_Outra_Tributacao->ParamByName(QStringLiteral("codigo_pais")).Value()}});
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    MainTable->FieldByName(QStringLiteral("codigo_tipo_imposto")).setValue(v);
    // Assigning the field fires no exit, so a type picked from the list is put through the checks
    // of a typed one here.
    DBEdit4Exit(DBEdit4);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit5Exit(QObject*) {
    const db::Field& codigo = MainTable->FieldByName(QStringLiteral("codigo_retencao"));
    bool numero = false;
    const double valor = codigo.AsString().trimmed().toDouble(&numero);
    // A blank code, a text such as "abc" and zero are all refused here. The number serves only for
    // this test: "0123" passes as 123, but the query receives the trimmed text with its leading
    // zero.
    if (!numero || valor <= 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Código Retenção não localizado. Por favor verifique."), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    // It is not enough for the code to exist; it must also be linked to the row's tax type. The
    // description comes from the same query.
    auto q = consultas::Abre(QStringLiteral("SELECT TRI.DESCRICAO FROM PALUN_FIS.TIPO_IMPOSTO_RET_PERMITIDO P, PALUN_FIS.TIPO_RETENCAO_IRRF TRI "
                                 "WHERE TRI.ID_TIPO_RETENCAO_IRRF = P.ID_TIPO_RETENCAO_IRRF AND TRI.CODIGO_RETENCAO = :CODIGO "
                                 "AND P.CODIGO_TIPO_IMPOSTO = :TIPO"),
                  {{QStringLiteral("CODIGO"), codigo.AsString().trimmed()},
                   {QStringLiteral("TIPO"), MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value()}});
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!"),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (emEdicaoLinha()) MainTable->FieldByName(QStringLiteral("descricao_codigo_retencao")).setValue(q->Fields(0).Value());
    FocaSePuder(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_CodigoRetencaoClick(QObject*) {
    if (!b_CodigoRetencao->isEnabled()) return;
    FocaSePuder(DBEdit5);
    // Lists only the codes linked to the row's tax type, so the type has to be filled in first.
    // With a null type the comparison matches nothing and the list is empty.
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("SELECT TRI.CODIGO_RETENCAO \"Código Retenção\", TRI.DESCRICAO \"Descrição\" FROM PALUN_FIS.TIPO_IMPOSTO_RET_PERMITIDO P, "
                       "PALUN_FIS.TIPO_RETENCAO_IRRF TRI WHERE TRI.ID_TIPO_RETENCAO_IRRF = P.ID_TIPO_RETENCAO_IRRF "
                       "AND P.CODIGO_TIPO_IMPOSTO = :TIPO ORDER BY TRI.CODIGO_RETENCAO"),
        1, false, {{QStringLiteral("TIPO"), MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value()}});
    if (core::VarIsNull(v) || !emEdicaoLinha()) return;
    MainTable->FieldByName(QStringLiteral("codigo_retencao")).setValue(v);
    DBEdit5Exit(DBEdit5);
}

// Shared by base and rate, each passing its own pair of remembered values. With base 1000 and rate
// 1.5 the amount is 1.5 / 100 * 1000 = 15. If the box is ticked and 20 was typed, changing the
// base to 2000 clears the box and the amount becomes 30.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::saidaValor(ui::DBEdit* edit, double& antigo, double& novo) {
    if (!emEdicaoLinha()) return;
    novo = Numero(MainTable->FieldByName(edit->DataField()));
    // A typed amount was meant for the old base or rate, so a real change withdraws it. Leaving
    // the field unchanged keeps both the tick and the amount.
    if (novo != antigo && chkLiberadoImposto->Checked()) chkLiberadoImposto->setChecked(false);
    const double aliquota = Numero(MainTable->FieldByName(QStringLiteral("ALIQUOTA")));
    // With a zero rate the amount is left alone and not overwritten with zero.
    if (aliquota != 0 && !chkLiberadoImposto->Checked())
        MainTable->FieldByName(QStringLiteral("IMPOSTO_CREDITADO"))
            .setValue(aliquota / 100 * Numero(MainTable->FieldByName(QStringLiteral("BASE_CALCULO"))));
    // The next exit compares with the value just handled, so one change is not counted twice.
    antigo = novo;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit(QObject*) { saidaValor(DBEdit1, baseCalculo_Old, baseCalculo_New); }
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit2Exit(QObject*) { saidaValor(DBEdit2, aliquota_Old, aliquota_New); }

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::chkLiberadoImpostoClick(QObject*) {
    if (!emEdicaoLinha()) return;
    const bool liberado = chkLiberadoImposto->Checked();
    // Stored here so that the row agrees with the box at once, before the amount is unlocked or
    // recalculated.
    MainTable->FieldByName(QStringLiteral("LIBERADO_IMPOSTO_CREDITADO")).setValue(liberado ? 1 : 0);
    DBEdit3->setReadOnly(!liberado);
    DBEdit3->setColor(liberado ? QColor(0xFF, 0xFF, 0x80) : ui::clBtnFace);
    // Ticking takes the user to the amount to type it. Unticking runs the rate's exit, which
    // replaces a typed amount with the calculated one when the rate is not zero.
    if (liberado) FocaSePuder(DBEdit3);
    else DBEdit2Exit(DBEdit2);
}
