// The invoice's due dates: the payable titles of the invoice and of the advances and contracts
// attributed to it, the add button that turns the invoice into payables (the carrier's freight
// instalments, or one title prepared in the payable-title screens), and changing and deleting
// them by their origin.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Vencimentos.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"
#include "entry/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "entry/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"

#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/Recusa.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"

namespace {

using consultas::Abre;
using consultas::Executa;

// Null counts as zero, which matters for the SUM queries below: without a GROUP BY they return one
// row holding null when nothing matches.
double numero(const core::Variant& v) { return core::VarIsNull(v) ? 0.0 : core::VarToFloat(v); }

// Reads the first column of the first row; no row and a null value both give 0. The only parameter
// bound is SEQUENCIAL_NOTA_ENTRADA, so the SQL passed in must use that name and no other.
double valorDe(const QString& sql, const core::Variant& nota) {
    auto q = Abre(sql, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
    return q->IsEmpty() ? 0.0 : numero(q->Fields(0).Value());
}

// What is already settled on the invoice through linked titles. The add button reads it twice,
// before and after the advances of the purchase orders are linked, because that step can change
// the sum.
const QString kPago = QStringLiteral(
    "SELECT /*PRG #1754*/ SUM(VN.VALOR_PAGO) VALOR FROM PALUN_MAT.VENCIMENTOS_NOTA VN "
    "WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");

// The dialogs of one add are released as forms.
struct Liberador {
    // As the deleter of a unique_ptr this also runs when an exception leaves the scope while a
    // dialog exists.
    void operator()(ui::Form* f) const { ui::Free(f); }
};

// A key no title has: the title list opened on it is empty, ready for the new row.
constexpr double kChaveSemTitulo = -1;

// The payable-title list used without showing it, freed whatever happens.
struct ListaTitulos {
    // Creates the list form in the global F_Titulo_Pagar and opens its query on one key. The title
    // screens work through that global, so only one ListaTitulos may live at a time. The
    // parameters are set while the query is closed, so that the opening uses them; the three
    // status parameters all get S.
    explicit ListaTitulos(double chave) {
        F_Titulo_Pagar = ui::CreateForm<TF_Titulo_Pagar>();
        db::Query& q = *F_Titulo_Pagar->Q_TituloPagar;
        // The SQL text is kept before anything can switch blocks of it on or off, as
        // preparaTituloManual does later with AtivaBlocoSQL.
        F_Titulo_Pagar->SQL_INICIAL_Filtro = q.SQL().Text();
        F_Titulo_Pagar->Q_Empresa->Close();
        F_Titulo_Pagar->Q_Empresa->Open();
        q.Close();
        q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        q.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.ParamByName(QLatin1String(p)).setAsString(QStringLiteral("S"));
        q.Open();
    }
    ~ListaTitulos() {
        // The global is cleared before the form is released, so code that runs during the release
        // and looks at F_Titulo_Pagar finds null and not a form being destroyed.
        TF_Titulo_Pagar* l = F_Titulo_Pagar;
        F_Titulo_Pagar = nullptr;
        ui::Free(l);
    }
    ListaTitulos(const ListaTitulos&) = delete;
    ListaTitulos& operator=(const ListaTitulos&) = delete;
    db::Query& q() const { return *F_Titulo_Pagar->Q_TituloPagar; }
};

// The title detail opened from the invoice: no new title of its own, the origin fixed.
void preparaDetalheTitulo() {
    // F_Titulo_Pagar_Detalhe is dereferenced untested and must exist by now; both callers come
    // here while a ListaTitulos is alive. The new button and its menu item are optional, hence the
    // null tests. The menu item also loses its shortcut, so that no key stays bound to the hidden
    // command.
    TF_Titulo_Pagar_Detalhe& d = *F_Titulo_Pagar_Detalhe;
    if (d.B_Novo) d.B_Novo->setVisible(false);
    if (d.Novo1) {
        d.Novo1->setVisible(false);
        d.Novo1->setEnabled(false);
        d.Novo1->setShortCut({});
    }
    d.RG_Origem->setReadOnly(true);
    d.RG_Origem->setEnabled(false);
}

}  // namespace

// ---- the list and its buttons ----

void TF_Nota_Entrada_Detalhe_Novo::Q_Titulo_PagarAfterOpen(db::DataSet& d) {
    // FindField skips a column that the query does not return, so the same handler works if the
    // select list changes. The format shows two decimals with grouped thousands.
    for (const char* c : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_TOTAL", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA"})
        if (db::Field* f = d.FindField(QLatin1String(c))) f->setDisplayFormat(QStringLiteral(",0.00"));
}

// Decides, for the title under the cursor, whether it can be changed or deleted. The tests run
// from the broadest to the narrowest and the first that applies wins: situation F leaves the
// buttons as they are, the approval flag or an empty list turns both off, and only then does the
// title itself count.
void TF_Nota_Entrada_Detalhe_Novo::Q_Titulo_PagarAfterScroll(db::DataSet& d) {
    // With neither source of the invoice row present, situacao() would have no row to read; this
    // can happen while the form is being built or taken down.
    if (!MainTable && !dsLista_) return;
    if (situacao() == QLatin1String("F")) return;
    // The button and the menu item of an action are switched together, so that the menu never
    // offers what the button refuses.
    auto ambos = [this](bool modifica, bool exclui) {
        b_modifica_vencimento->setEnabled(modifica);
        Modifica2->setEnabled(modifica);
        b_exclui_vencimento->setEnabled(exclui);
        Exclui2->setEnabled(exclui);
    };
    if (F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->v_AprovacaoTituloPagar) {
        ambos(false, false);
        return;
    }
    if (d.IsEmpty()) {
        ambos(false, false);
        return;
    }
    // A title that came from a tax row can be changed but not deleted here. With
    // v_credito_icms_ativo_permanente at 0, a title whose tax key is null gets both actions and
    // one whose tax key is 42 gets only the change; with the field at 1 both get neither.
    const bool livre = v_credito_icms_ativo_permanente == 0;
    if (d.FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).IsNull()) ambos(livre, livre);
    else ambos(livre, false);
}

// Applies the two settings that override the buttons as a whole. A value of 2 in
// vObrigatorioTituloPagar wins over the contract case and turns all three off. When neither
// setting applies, the buttons keep the state that other code gave them.
void TF_Nota_Entrada_Detalhe_Novo::controlaBotoesTitulosPagar() {
    auto tres = [this](bool adiciona, bool modifica, bool exclui) { HabilitaBotoesVencimento(*this, adiciona, modifica, exclui); };
    if (vObrigatorioTituloPagar == 2) {
        tres(false, false, false);
    } else if (contrato_despesa == 1) {
        // IsEmpty needs an open query. Under an expense contract titles are neither added nor
        // deleted here, and changing is offered only when a title exists and
        // v_credito_icms_ativo_permanente is 0.
        if (!Q_Titulo_Pagar->Active()) Q_Titulo_Pagar->Open();
        if (!Q_Titulo_Pagar->IsEmpty()) tres(false, v_credito_icms_ativo_permanente == 0, false);
        else tres(false, false, false);
    }
}

// Closes and opens again so that the list follows the invoice now on the row and shows offsets
// written directly by SQL, which an open query would not pick up.
void TF_Nota_Entrada_Detalhe_Novo::reabreCompensacao() {
    Q_Titulo_Compensacao->Close();
    Q_Titulo_Compensacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    Q_Titulo_Compensacao->Open();
}

// ---- F. withheld taxes ----

bool TF_Nota_Entrada_Detalhe_Novo::Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada) {
    // Looks for withheld taxes of this invoice that must generate a payable but have no
    // TIPO_IMPOSTO_TITULO row for the invoice's company. An empty result means the configuration
    // is complete. The grouping names each tax type once, however many tax rows of that type the
    // invoice has.
    auto q = Abre(QStringLiteral(
                      " SELECT /*PRG #1754*/ I.CODIGO_TIPO_IMPOSTO ,I.DESCRICAO ,SUM(T.IMPOSTO_CREDITADO) Valor "
                      "FROM PALUN_MAT.TRIBUTACAO_ENTRADA T ,PALUN_FIS.TIPO_IMPOSTO I ,PALUN_MAT.NOTA_ENTRADA NE "
                      "WHERE T.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO AND T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
                      "AND I.RETENCAO_FONTE = 1 AND I.GERA_TITULO_PAGAR = 1 AND NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                      "AND NOT EXISTS (SELECT 1 FROM PALUN_FIS.TIPO_IMPOSTO_TITULO TIT WHERE TIT.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO "
                      "AND TIT.CODIGO_EMPRESA = NE.CODIGO_EMPRESA) GROUP BY I.CODIGO_TIPO_IMPOSTO ,I.DESCRICAO"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), Sequencial_Nota_Entrada}});
    if (q->IsEmpty()) return true;
    QString texto = QStringLiteral("Configure os parâmetros para Geração do Título a Pagar Em Detalhes do Cadastro Tipo Imposto!\r"
                                   "Tipo Imposto: ");
    // Each missing type goes on its own line as code and description, so the user sees the whole
    // list in one message. The method then answers false, and the add button stops before the
    // invoice is saved.
    for (q->First(); !q->Eof(); q->Next())
        texto += QStringLiteral("\r") + q->Fields(0).AsString() + QStringLiteral("-") + q->Fields(1).AsString();
    ui::MessageBox(texto, QStringLiteral("Atenção"), ui::MB_ICONWARNING | ui::MB_OK);
    return false;
}

// ---- G. the titles against the invoice total ----

void TF_Nota_Entrada_Detalhe_Novo::Verifica_Vencimento() {
    // The check applies only to an invoice with a total other than zero whose category demands
    // titles. A category flag that is null or different from 1 ends it without a message.
    const double total = campo(QStringLiteral("VALOR_TOTAL")).AsFloat();
    if (total == 0) return;
    const core::Variant obrigatorio =
        BuscaCampo(QStringLiteral("PALUN_MAT.Categoria_Nota_Entrada"), QStringLiteral("obrigatorio_titulo_pagar"),
                   QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
    if (numero(obrigatorio) != 1) return;
    const QString mascara = QStringLiteral("##,###,###,##0.00");
    const QString nota = core::FormatFloat(mascara, total);
    const double somaTitulos = valorDe(
        QStringLiteral("SELECT * FROM ( SELECT /*PRG #1754*/ SUM(T.VALOR) OVER() VALOR_TOTAL FROM PALUN_FIN.V_TITULO_PAGAR T "
                       "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA "
                       "WHERE SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) UNION ALL SELECT /*PRG #1754*/ CASE WHEN "
                       "(SUM(T.VALOR) OVER()) > VN.VALOR_PAGO THEN VN.VALOR_PAGO ELSE (SUM(T.VALOR) OVER()) END VALOR_TOTAL "
                       "FROM PALUN_FIN.V_TITULO_PAGAR T, PALUN_MAT.VENCIMENTOS_NOTA VN WHERE T.SEQUENCIAL_TITULO_PAGAR = "
                       "VN.SEQUENCIAL_TITULO_PAGAR AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
        campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    const QString titulos = core::FormatFloat(mascara, somaTitulos);
    // The sums are compared as formatted text, which makes two decimals the tolerance: 100.001 and
    // 100.00 both become 100.00 and match, while 99.99 against 100.00 is refused. Comparing the
    // doubles would refuse on rounding noise.
    if (titulos != nota) {
        ui::MessageDlg(QStringLiteral("O total dos vencimentos ( ") + titulos + QStringLiteral(" ) não confere com o \r\n") +
                           QStringLiteral("valor total da nota ( ") + nota + QStringLiteral(" ) !"),
                       ui::mtError, ui::mbOK);
        // The row goes back to edit before the abort so that the user can correct the invoice at
        // once. Abort then ends the operation that asked for the check, with no second message.
        if (!emEdicao()) lista().Edit();
        core::Abort();
    }
}

// ---- E. the due date a payment condition proposes ----

void TF_Nota_Entrada_Detalhe_Novo::VencimentoCondicaoPagamento(const QString& Origem, QString& Vencimento) {
    // Emptied first, so an empty text on return means that no date was found; preparaTituloManual
    // tests for exactly that. The date travels as text in the local date format and is read back
    // there.
    Vencimento.clear();
    const core::Variant emissao = campo(QStringLiteral("DATA_EMISSAO")).Value();
    std::unique_ptr<db::Query> q;
    // This branch takes its sales orders from clausula_in under key 70, which the caller must fill
    // beforehand. The rows come in ascending order of days and only the first is used: with
    // instalments at 30 and 60 days, an invoice issued on 10 March proposes 9 April.
    if (Origem == QLatin1String("BO")) {
        q = Abre(QStringLiteral("select p.sequencial_pedido , p.sequencial_condicao_pagamento , cp.codigo_condicao_pagamento , "
                                "pc.quantidade_dias , (to_date(:data_vencimento)+pc.quantidade_dias)data_vencimento "
                                "from palun_ven.pedido p inner join palun_ven.condicao_pagamento cp on "
                                "(p.sequencial_condicao_pagamento = cp.sequencial_condicao_pagamento) inner join "
                                "palun_ven.parcela_condicao pc on (cp.sequencial_condicao_pagamento = pc.sequencial_condicao_pagamento) "
                                "where p.sequencial_pedido in(select numero from palun.clausula_in where chave = 70 ) "
                                "order by pc.quantidade_dias asc"),
                 {{QStringLiteral("data_vencimento"), emissao}});
    } else {
        // For purchase orders the days of the payment form are added to the issue date, and
        // results before the issue date are dropped. The order is that of the payment dates agreed
        // in the purchase, so the first row belongs to the earliest agreed payment.
        q = Abre(QStringLiteral("select tmp.data_vencimento , tmp.dias_pagementos from (select pc.codigo_forma_pagamento , "
                                "(pc.data_vencimento - to_date(:data_vencimento)) dias , pc.data_vencimento vencimento , "
                                "fp.dias dias_pagementos , (to_date(:data_vencimento)+ fp.dias)data_vencimento "
                                "from palun_mat.pagamento_compra pc , palun_mat.ordem_compra oc , palun_mat.ordem_compra_entregue o , "
                                "palun_mat.forma_pagamento fp where fp.codigo_forma_pagamento = pc.codigo_forma_pagamento "
                                "and pc.codigo_fornecedor = oc.codigo_fornecedor and o.sequencial_nota_entrada = :sequencial_nota_entrada "
                                "and o.sequencial_ordem_compra = oc.sequencial_ordem_compra "
                                "and oc.ano_processo = pc.ano_processo and oc.numero_processo = pc.numero_processo "
                                "order by pc.data_vencimento asc ) tmp where tmp.data_vencimento >=:data_vencimento"),
                 {{QStringLiteral("data_vencimento"), emissao},
                  {QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
        // Without a usable purchase payment, the company's minimum number of days serves if it is
        // above zero: 15 days on an invoice of 10 March give 25 March. The sales order branch has
        // no such fallback.
        if (q->IsEmpty())
            q = Abre(QStringLiteral("SELECT (to_date(:data_vencimento) + nvl(p.dias_minimo_vencimento, 0) ) data_vencimento "
                                    "FROM palun_fin.parametros p WHERE p.dias_minimo_vencimento > 0 and p.codigo_empresa = :codigo_empresa"),
                     {{QStringLiteral("data_vencimento"), emissao},
                      {QStringLiteral("codigo_empresa"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    }
    // A null issue date makes the calculated date null as well, and the text then stays empty.
    if (!q->IsEmpty() && !q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull())
        Vencimento = core::DateToStr(q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime());
}

// ---- A. adding due dates ----

namespace {
// The title screens read `flag` while this detail adds or changes a title, and only then: a title
// opened later from the title list is not taken for one being added (its due dates kept).
class FlagDoTitulo {
public:
    FlagDoTitulo(QString& flag, const QString& valor) : flag_(flag) { flag_ = valor; }
    // The flag is emptied and not set back to an earlier value, so two of these must not overlap
    // on the same string. It is held by reference and has to outlive this object.
    ~FlagDoTitulo() { flag_.clear(); }
    FlagDoTitulo(const FlagDoTitulo&) = delete;
    FlagDoTitulo& operator=(const FlagDoTitulo&) = delete;

private:
    QString& flag_;
};
}  // namespace

// Runs the whole add in a fixed order: checks, save, advances, choice of offsets, the new title,
// and last the link between offsets and title. Later steps read from the database what earlier
// ones wrote, so the order matters. The new title is worth what remains of the total after linked
// titles and withheld taxes.
void TF_Nota_Entrada_Detalhe_Novo::b_add_vencimentoClick(QObject*) {
    verificaDivergenciaRateioItem();
    // The button state is tested here as well, so a call that does not come from a click obeys it
    // too.
    if (!b_add_vencimento->isEnabled()) return;
    const double sequencial = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    if (!Valida_GeracaoTitPagar_ImpostosRetidos(sequencial)) return;

    const FlagDoTitulo adicionando(flag, QStringLiteral("Adiciona"));
    // The invoice is saved before any title work because the SQL below reads the stored invoice
    // and its linked rows, not the values on the screen. The row is put in edit for the save and
    // again afterwards, so the user returns to a form that can still be changed.
    if (!emEdicao()) lista().Edit();
    Grava();
    lista().Edit();
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();

    // Opened for the supplier now because preparaTituloManual later copies its first column into
    // the new title's CODIGO_EMPENHO.
    Q_Empenho->Close();
    Q_Empenho->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(campo(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    Q_Empenho->Open();

    double pago = valorDe(kPago, nota);
    double total = campo(QStringLiteral("VALOR_TOTAL")).AsFloat();
    // An ICMS transfer invoice can have a total of zero; its value then comes from a separate
    // calculation. Without this it would fall into the zero total refusal below.
    if (total == 0 && NFE_transferenciaICMS == 1) total = ValorNotaTransferenciaICMS(sequencial);

    // Advances already paid: those of the invoice's purchase orders go in by themselves.
    if (pago < total) {
        std::unique_ptr<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento, Liberador> adiantamento(
            ui::CreateForm<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento>());
        adiantamento->abre(campo(QStringLiteral("CGC_FORNECEDOR")).Value(), campo(QStringLiteral("CODIGO_EMPRESA")).Value());
        Q_Ordem_Compra_Entregue->Close();
        Q_Ordem_Compra_Entregue->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(nota);
        Q_Ordem_Compra_Entregue->Open();
        VinculaAdiantamentosOrdemCompra(*adiantamento->Q_Titulo_Adiantamento, *Q_Ordem_Compra_Entregue,
                                        campo(QStringLiteral("VALOR_TOTAL")).AsFloat(), sequencial);
        // Read again because linking the advances may have covered the invoice. With a total of
        // 1000 and 400 paid, links that bring the sum to 1000 skip the dialog; links that bring it
        // to 700 show it for the other 300, if the list still has advances.
        pago = valorDe(kPago, nota);
        if (pago < total && !adiantamento->Q_Titulo_Adiantamento->IsEmpty()) adiantamento->ShowModal();
    }

    // Unlike kPago, this sum leaves out titles that came from a tax row, since withheld taxes are
    // subtracted separately further down and would otherwise count twice.
    const double coberto = valorDe(
        QStringLiteral("SELECT /*PRG #1754*/ NVL(SUM(VN.VALOR_PAGO),0) VALOR FROM PALUN_MAT.VENCIMENTOS_NOTA VN, PALUN_FIN.TITULO_PAGAR TP "
                       "WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR AND TP.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL "
                       "AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
        nota);
    // Both refusals come before any offset or title is created. Covered 1200 on a total of 1000 is
    // refused; covered 1000 passes with a remainder of 0, so no title is prepared but the offsets
    // can still be handled.
    if (coberto == 0 && total == 0)
        Recusa(QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"), ui::mtWarning, nullptr);
    if (coberto > total)
        Recusa(QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!"), ui::mtWarning, nullptr);
    const double restante = total - coberto;

    // Offsets: the client's open receivables.
    const int compensacao = int(numero(BuscaCampo(QStringLiteral("PALUN_FIN.PARAMETROS"), QStringLiteral("NVL(UTILIZA_COMPENSACAO_FINANCEIRA,0)"),
                                                  QStringLiteral("CODIGO_EMPRESA"), {}, EmpresaAtual())));
    // Reset for each add, so that the choice made in an earlier one cannot cause its offsets to be
    // moved or deleted at the end of this one.
    InseriuCompensacao = false;
    if (campo(QStringLiteral("DEVOLUCAO")).AsInteger() == 0) {
        // Key 3 holds the receivables picked in the offset dialog. It is emptied first because the
        // update and the delete of offsets both filter by it, and numbers left from an earlier add
        // would bring in receivables that were not picked now.
        LimpaClausulaIn(3);
        if (compensacao == 1) {
            auto r = Abre(QStringLiteral("SELECT SUM(R.VALOR_ABERTO) VALOR FROM (SELECT PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                         "TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO FROM PALUN_FIN.TITULO_RECEBER "
                                         "WHERE TITULO_RECEBER.CODIGO_CLIENTE = :CODIGO_CLIENTE AND TITULO_RECEBER.DATA_BAIXA IS NULL ) R "
                                         "WHERE R.VALOR_ABERTO > 0"),
                          {{QStringLiteral("CODIGO_CLIENTE"), campo(QStringLiteral("CODIGO_CLIENTE_FORNECEDOR")).Value()}});
            // The sum has one row even when the client has no receivable, so the field can be read
            // without an empty test. The question is asked only when something is really open.
            if (numero(r->Fields(0).Value()) > 0 &&
                ui::MessageDlg(QStringLiteral("Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?"), ui::mtConfirmation,
                               ui::mbYesNo) == ui::mrYes) {
                std::unique_ptr<TF_Nota_Entrada_Detalhe_Titulos_Compensacao, Liberador> dialogo(
                    ui::CreateForm<TF_Nota_Entrada_Detalhe_Titulos_Compensacao>());
                dialogo->setCaption(QStringLiteral("Adicionar Títulos a Receber"));
                dialogo->vSequencialNotaEntrada = sequencial;
                db::Query& t = *dialogo->Q_Titulo_Compensacao;
                t.Close();
                t.ParamByName(QStringLiteral("CODIGO_CLIENTE")).setValue(campo(QStringLiteral("CODIGO_CLIENTE_FORNECEDOR")).Value());
                t.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(campo(QStringLiteral("CODIGO_EMPRESA")).Value());
                t.ParamByName(QStringLiteral("MOEDA")).setValue(campo(QStringLiteral("CODIGO_INDICE")).Value());
                t.Open();
                // The sum above looks at the client alone, while this list is also given the
                // company and the currency, so it can be empty although the question was asked.
                // The dialog is then not shown and the flag stays false.
                if (!t.IsEmpty()) {
                    dialogo->ShowModal();
                    InseriuCompensacao = dialogo->InseriuCompensacao;
                }
            }
        }
    }

    // Withheld tax that lowers the supplier's title: types that create no payable of their own,
    // and types that create one and are also marked for the financial value. A type that creates
    // its own payable without that mark is not subtracted.
    auto retido = Abre(QStringLiteral("SELECT /*PRG #1754*/ SUM(T.IMPOSTO_CREDITADO) VALOR FROM PALUN_MAT.TRIBUTACAO_ENTRADA T , "
                                      "PALUN_FIS.TIPO_IMPOSTO I WHERE T.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO AND I.RETENCAO_FONTE = 1 "
                                      "AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND (((I.GERA_TITULO_PAGAR = 1) AND "
                                      "(I.CONSIDERA_VALOR_FINANCEIRO = 1)) OR (I.GERA_TITULO_PAGAR = 0))"),
                       {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
    // Rounded before the comparison so that a fraction of a cent does not create a title: a
    // remainder of 0.004 becomes 0. With 1000.00 left and 150.00 withheld the difference of 850.00
    // leads to a title; with 150.00 and 150.00 it does not.
    const double restanteArredondado = ArredondaCasas(2, restante);
    const double retidoArredondado = ArredondaCasas(2, numero(retido->Fields(0).Value()));

    // The title the offsets go to: the last one prepared here; none prepared, the current row.
    core::Variant tituloPreparado;
    if (restanteArredondado - retidoArredondado > 0) {
        // Local (collection) company of the titles.
        core::Variant local = BuscaCampo(QStringLiteral("PALUN_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA_LOCAL_TIT_PAGAR"),
                                         QStringLiteral("CODIGO_EMPRESA"), {}, EmpresaAtual());
        // The company parameter comes first, then the setting of the database user for the
        // invoice's company, and at last the current company.
        if (core::VarIsNull(local)) {
            auto p = Abre(QStringLiteral("SELECT /*PRG #1754*/ p.codigo_empresa_local FROM palun_fin.parametro_local_cobranca p "
                                         "WHERE p.usuario = TRIM(USER) AND p.codigo_empresa = :codigo_empresa"),
                          {{QStringLiteral("codigo_empresa"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()}});
            local = p->IsEmpty() ? EmpresaAtual() : p->Fields(0).Value();
        }
        // Payee: the supplier, or a client that is a supplier entity.
        core::Variant favorecido = campo(QStringLiteral("CODIGO_FORNECEDOR")).Value();
        // A supplier code of 0 is treated like a missing one. The client can stand in as payee
        // only if it is also registered under entity type 3; otherwise the add is refused before
        // any title exists.
        if (core::VarIsNull(favorecido) || numero(favorecido) == 0) {
            auto e = Abre(QStringLiteral("select /*PRG #1754*/ e.id_entidade from palun_ven.entidade e, palun_ven.relacionamento_entidade r, "
                                         "palun_ven.tipo_entidade t where e.codigo_entidade = :entidade and e.id_entidade = r.id_entidade "
                                         "and r.id_tipo_entidade = t.id_tipo_entidade and t.codigo_tipo_entidade = 3"),
                          {{QStringLiteral("entidade"), campo(QStringLiteral("CODIGO_CLIENTE")).Value()}});
            if (e->IsEmpty()) Recusa(QStringLiteral("Atenção! Este cliente não é um fornecedor!"), ui::mtWarning, nullptr);
            favorecido = campo(QStringLiteral("CODIGO_CLIENTE")).Value();
        }
        Q_VerificaTransportadora->Close();
        Q_VerificaTransportadora->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(nota);
        Q_VerificaTransportadora->Open();
        try {
            // The carrier's rule chooses the path. Freight instalments get the rounded amounts,
            // because they are split into shares; the manual title gets the unrounded ones and
            // subtracts them itself. Both return the key that the offsets will be tied to.
            if (Q_VerificaTransportadora->FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).AsInteger() != 0)
                tituloPreparado = geraParcelasFrete(restanteArredondado, retidoArredondado, favorecido, local);
            else
                tituloPreparado = preparaTituloManual(restante, numero(retido->Fields(0).Value()), total, favorecido, local);
        } catch (...) {
            // The offset dialog has already written its rows, with no title on them yet. If
            // preparing the title fails they are removed, and the error goes on to the caller.
            if (InseriuCompensacao) descartaCompensacoes();
            throw;
        }
    }

    if (compensacao == 1) {
        // The key is null when nothing was left to bill, or when the freight rule gave no share
        // above zero. The offsets then go to the title on which the reopened list stands; with an
        // empty list the null is passed on, and vinculaCompensacoes discards what was chosen.
        if (core::VarIsNull(tituloPreparado)) {
            reabre(*Q_Titulo_Pagar);
            if (!Q_Titulo_Pagar->IsEmpty()) tituloPreparado = Q_Titulo_Pagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
        }
        vinculaCompensacoes(tituloPreparado);
    }

    reabre(*Q_Titulo_Pagar);
    nao_gravou_detalhe = false;
    habilitaDesabilitaCampos();
}

// ---- B. the carrier's freight instalments, all or none ----

core::Variant TF_Nota_Entrada_Detalhe_Novo::geraParcelasFrete(double Restante, double Retido, const core::Variant& Favorecido,
                                                            const core::Variant& Local) {
    // Creates one title for each row of the carrier's rule. Permission, rule and amounts are
    // settled before the transaction starts, so a refusal leaves nothing to undo. The result is
    // the key of the last title created, or null if every share was zero.
    db::Query& regras = *Q_VerificaTransportadora;
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Returns a row only when the title kind of the invoice's category is granted to the database
    // user. The user name is trimmed and put in capitals to match how the grants are looked up.
    auto especie = Abre(QStringLiteral("SELECT 1 FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA CN, PALUN_FIN.ESPECIE_TITULO ET, "
                                       "PALUN_FIN.ESPECIE_TITULO_USUARIO E WHERE ET.CODIGO_ESPECIE = CN.CODIGO_ESPECIE_TITULO "
                                       "AND ET.SEQUENCIAL_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND E.USUARIO = :USUARIO "
                                       "AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"),
                        {{QStringLiteral("USUARIO"), UsuarioBanco().trimmed().toUpper()},
                         {QStringLiteral("CATEGORIA"), qint64(campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat())}});
    if (especie->IsEmpty()) Recusa(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"), ui::mtWarning, nullptr);

    std::vector<regras_nota_entrada::TParcelaFrete> parcelas;
    // The rows are copied in query order, and the creating loop below walks the same query again
    // with an index into the calculated amounts. The two passes must therefore see the same rows
    // in the same order. The first member marks the last instalment: number 3 of 3 gives true.
    for (regras.First(); !regras.Eof(); regras.Next())
        parcelas.push_back({regras.FieldByName(QStringLiteral("NUMERO")).AsInteger() == regras.FieldByName(QStringLiteral("ULTIMA_PARCELA")).AsInteger(),
                            regras.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat(), int(regras.FieldByName(QStringLiteral("NUMERO")).AsInteger()),
                            regras.FieldByName(QStringLiteral("DIAS_VENCIMENTO")).AsFloat()});
    // A rule that would make a negative title or a due date before the entry stores nothing.
    const QString transportadora =
        Abre(QStringLiteral("SELECT MIN(t.razao_social) FROM palun_mat.nota_entrada n, palun_mat.fornecedor f, palun_ven.transportadora t "
                            "WHERE n.sequencial_nota_entrada = :nota AND f.codigo_fornecedor = n.codigo_fornecedor AND t.id_entidade = f.id_entidade"),
             {{QStringLiteral("nota"), nota}})
            ->Fields(0)
            .AsString();
    const QString erroRegra = regras_nota_entrada::ErroParcelasFrete(transportadora, parcelas);
    if (!erroRegra.isEmpty()) Recusa(erroRegra, ui::mtError, nullptr);
    const std::vector<double> valores = regras_nota_entrada::ValoresParcelasFrete(Restante, Retido, parcelas);

    // These values are the same for the whole invoice, so they are read once, before the
    // transaction, and shared by its titles.
    const core::Variant especiePadrao = BuscaCampo(QStringLiteral("PALUN_MAT.PARAMETRO_MATERIAIS"), QStringLiteral("SEQUENCIAL_ESPECIE_DEFAULT"),
                                                   QStringLiteral("CODIGO_EMPRESA"), {}, campo(QStringLiteral("CODIGO_EMPRESA")).Value());
    const core::Variant indice = BuscaCampo(QStringLiteral("PALUN_MAT.NOTA_ENTRADA"), QStringLiteral("CODIGO_INDICE"),
                                            QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), {}, nota);
    const core::Variant complemento = BuscaCampo(QStringLiteral("PALUN_MAT.PARAMETRO_MATERIAIS"), QStringLiteral("COMPLEMENTO_TITULO"),
                                                 QStringLiteral("CODIGO_EMPRESA"), {}, campo(QStringLiteral("CODIGO_EMPRESA")).Value());
    // A save that is already running owns its transaction and ends it; only our own is ended here.
    db::Database& base = Q_Titulo_Pagar->database();
    const bool transacaoPropria = !base.InTransaction();
    if (transacaoPropria) base.StartTransaction();
    core::Variant chave;
    try {
        // The earlier pass left the query at its end. The approval criterion and the number of the
        // last instalment are taken from the first row and hold for the whole rule.
        regras.First();
        const QString criterio = regras.FieldByName(QStringLiteral("CRITERIO_APROVACAO_PARCELAS")).AsString();
        const int ultima = regras.FieldByName(QStringLiteral("ULTIMA_PARCELA")).AsInteger();
        size_t i = 0;
        // The index advances in the loop header, so skipping a row keeps it in step with the
        // query. For amounts of 100, 0 and 50, titles are made from the first and third rows, each
        // with its own due date.
        for (regras.First(); !regras.Eof(); regras.Next(), ++i) {
            // A share of 0 makes no title.
            if (!(valores.at(i) > 0)) continue;
            // The key is drawn before the insert because the cost procedure needs it afterwards
            // and the method returns it.
            chave = ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR"));
            // The days count from the entry date, not from the issue date: an entry on 10 March
            // with 30 days falls due on 9 April.
            const core::TDateTime vencimento =
                campo(QStringLiteral("DATA_ENTRADA")).AsDateTime() + regras.FieldByName(QStringLiteral("DIAS_VENCIMENTO")).AsFloat();
            // The title number comes from the database. The procedure runs once for each title,
            // before its insert, and its output parameter goes into NUMERO_TITULO.
            db::StoredProc sp(QStringLiteral("SP_ComplementoTitulo"));
            sp.setDatabaseName(QStringLiteral("Data_Base"));
            sp.setStoredProcName(QStringLiteral("PALUN_FIN.COMPLEMENTO_TITULO"));
            sp.Params().CreateParam(db::FieldType::Float, QStringLiteral("p_sequencial_nota_entrada")).setValue(nota);
            sp.Params().CreateParam(db::FieldType::Float, QStringLiteral("p_complemento_titulo")).setValue(complemento);
            sp.Params().CreateParam(db::FieldType::Float, QStringLiteral("p_numero_complemento"))
                .setValue(campo(QStringLiteral("NUMERO_COMPLEMENTO")).Value());
            sp.Params().CreateParam(db::FieldType::String, QStringLiteral("p_complemento_titulo_numero"), db::ParamDirection::Output);
            sp.ExecProc();
            // The original and the current due date start out equal, as both use the same
            // parameter. The issue date of the title is the invoice's entry date. Origin M marks
            // it as the invoice's own, so the delete button removes it, while origins A and T are
            // only unlinked.
            Executa(QStringLiteral(
                        "BEGIN INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, "
                        "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO, "
                        "SEQUENCIAL_ESPECIE_TITULO, ORIGEM, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, "
                        "DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, CODIGO_EMPRESA_LOCAL) VALUES "
                        "(:SEQUENCIAL_TITULO_PAGAR, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO, :DATA_VENCIMENTO, :VALOR, "
                        ":NUMERO_TITULO, 0, 0, 0, 0, :SEQUENCIAL_ESPECIE_TITULO, 'M', 0, 0, :CODIGO_EMPRESA, :CODIGO_INDICE, '.', 0, "
                        ":SEQUENCIAL_NOTA_ENTRADA, 0, 0, :CODIGO_EMPRESA_LOCAL); END;"),
                    {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave},
                     {QStringLiteral("CODIGO_FORNECEDOR"), Favorecido},
                     {QStringLiteral("DATA_EMISSAO"), campo(QStringLiteral("DATA_ENTRADA")).Value()},
                     {QStringLiteral("DATA_VENCIMENTO"), core::VarFromDateTime(vencimento)},
                     {QStringLiteral("VALOR"), valores.at(i)},
                     {QStringLiteral("NUMERO_TITULO"), sp.ParamByName(QStringLiteral("p_complemento_titulo_numero")).Value()},
                     {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), especiePadrao},
                     {QStringLiteral("CODIGO_EMPRESA"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()},
                     {QStringLiteral("CODIGO_INDICE"), indice},
                     {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota},
                     {QStringLiteral("CODIGO_EMPRESA_LOCAL"), Local}});
            QString bloco = QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR); ");
            // Only the first row of the rule can be set to approved, and only when the criterion
            // is S and there is more than one instalment. The update sits between the two
            // replication mode calls and must stay there, because the second call ends the mode
            // that the first one starts.
            if (i == 0 && criterio == QLatin1String("S") && ultima > 1)
                bloco += QStringLiteral("PALUN.PKG_RPL.ENABLE_REPLICATION_MODE; UPDATE PALUN_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' "
                                        "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND SITUACAO_APROVACAO <> 'A' ; "
                                        "PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; ");
            bloco += QStringLiteral("END; ");
            Executa(bloco, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}, {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}});
        }
        if (transacaoPropria) base.Commit();
    } catch (...) {
        // With a transaction of our own, a failure in any instalment removes those already
        // inserted. Inside someone else's transaction nothing is rolled back here, and the
        // exception tells its owner. It is thrown on in both cases, so that the add button can
        // discard the offsets.
        if (transacaoPropria && base.InTransaction()) base.Rollback();
        throw;
    }
    reabre(*Q_Titulo_Pagar);
    Q_Titulo_Pagar->Last();
    return chave;
}

// ---- C. one title prepared in the payable-title screens ----

core::Variant TF_Nota_Entrada_Detalhe_Novo::preparaTituloManual(double Restante, double Retido, double Total,
                                                              const core::Variant& Favorecido, const core::Variant& Local) {
    // Fills in a new title on a hidden title list and shows it in the detail screen for the user
    // to finish. The key is returned whether or not the user saves, so it does not prove that the
    // title exists; vinculaCompensacoes looks for it in the table before using it.
    const core::Variant empresa = campo(QStringLiteral("CODIGO_EMPRESA")).Value();
    const QString usuario = UsuarioBanco().trimmed().toUpper();
    auto especie = Abre(QStringLiteral("SELECT ET.SEQUENCIAL_ESPECIE_TITULO FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA CN, PALUN_FIN.ESPECIE_TITULO ET, "
                                       "PALUN_FIN.ESPECIE_TITULO_USUARIO E WHERE ET.CODIGO_ESPECIE = CN.CODIGO_ESPECIE_TITULO "
                                       "AND ET.SEQUENCIAL_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND E.USUARIO = :USUARIO "
                                       "AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"),
                        {{QStringLiteral("USUARIO"), usuario},
                         {QStringLiteral("CATEGORIA"), qint64(campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat())}});
    // The user is refused only when neither the category's title kind nor the company's default
    // kind is granted. The second query runs only if the first found nothing.
    if (especie->IsEmpty() &&
        Abre(QStringLiteral("SELECT t.sequencial_especie_default FROM palun_mat.parametro_materiais t, palun_fin.especie_titulo_usuario u "
                            "WHERE t.codigo_empresa = :codigo_empresa AND u.sequencial_especie_titulo = t.sequencial_especie_default "
                            "AND u.usuario = :usuario"),
             {{QStringLiteral("codigo_empresa"), empresa}, {QStringLiteral("usuario"), usuario}})
            ->IsEmpty())
        Recusa(QStringLiteral("Espécie de Título não permitida para o usuário! Verifique!"), ui::mtError, nullptr);

    // The date a payment condition proposes: the occurrence bulletins' sales orders, else the
    // purchase orders.
    QString condicao;
    // Key 70 is emptied before the orders of this invoice go in; numbers left from another invoice
    // would otherwise take part in the search for the shortest term.
    LimpaClausulaIn(70);
    auto bo = Abre(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ"),
                   {{QStringLiteral("SEQ"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    // Occurrence bulletins take precedence: the purchase orders are consulted only when the
    // invoice has none, and with neither the proposal stays empty.
    if (!bo->IsEmpty()) {
        for (bo->First(); !bo->Eof(); bo->Next()) InsereClausulaIn(70, bo->Fields(0).Value());
        VencimentoCondicaoPagamento(QStringLiteral("BO"), condicao);
    } else {
        Q_Ordem_Compra_Entregue->Close();
        Q_Ordem_Compra_Entregue->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
        Q_Ordem_Compra_Entregue->Open();
        if (!Q_Ordem_Compra_Entregue->IsEmpty()) VencimentoCondicaoPagamento(QStringLiteral("OC"), condicao);
    }

    // Must live until the detail screen closes, because the query reference and the global form
    // both depend on it. It is released on return, also when an exception ends the method.
    ListaTitulos lista(kChaveSemTitulo);
    db::Query& t = lista.q();
    F_Titulo_Pagar->titulo = true;
    t.Insert();
    // The insert gives the row its key. It is kept in a variable because the query may be closed
    // and reopened below.
    const core::Variant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    auto c = [&t](const char* nome) -> db::Field& { return t.FieldByName(QLatin1String(nome)); };
    c("SEQUENCIAL_NOTA_ENTRADA").setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    c("CODIGO_EMPRESA").setValue(empresa);
    c("CODIGO_EMPRESA_LOCAL").setValue(Local);

    // The company comes from the new title, so this has to follow its assignment. The minimum due
    // date read further down depends on the entry date passed here.
    db::Query& parametros = *Q_ParametrosFinanceiro;
    parametros.Close();
    parametros.ParamByName(QStringLiteral("codigo_empresa")).setValue(c("CODIGO_EMPRESA").Value());
    parametros.ParamByName(QStringLiteral("data_entrada")).setValue(campo(QStringLiteral("DATA_ENTRADA")).Value());
    parametros.Open();
    if (!Q_Parametros->Active()) reabreParametros();

    double desconto = 0, percentual = 0;
    if (!Q_Parametros->IsEmpty() && Q_Parametros->FieldByName(QStringLiteral("GERA_DESC_TIT_ACORDO_COMERCIAL")).AsInteger() == 1) {
        auto d = Abre(QStringLiteral("SELECT MAX(NVL(IP.DESCONTO_CONTRATUAL, 0)) DESCONTO_CONTRATUAL FROM PALUN_VEN.ITEM_PEDIDO IP, "
                                     "PALUN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI, PALUN_VEN.BOLETIM_OCORRENCIA_DEV BO WHERE "
                                     "IP.SEQUENCIAL_ITEM_PEDIDO = BI.SEQUENCIAL_ITEM_PEDIDO AND BI.ID_BOLETIM_OCORRENCIA_DEV = "
                                     "BO.ID_BOLETIM_OCORRENCIA_DEV AND BO.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                      {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
        // The highest contractual discount among the bulletin items applies to the whole title.
        // The percentage is what gets stored; the amount only decides whether a discount exists.
        // On a total of 1000, 5 percent gives 50.00 and is kept, while a percentage whose amount
        // rounds to 0.00 is ignored.
        if (!d->IsEmpty()) {
            percentual = numero(d->Fields(0).Value());
            desconto = ArredondaCasas(2, percentual * Total / 100);
        }
    }

    // The due date starts at the entry date, and a minimum number of days above zero replaces it
    // with the date calculated by the query. The payment condition can then only move it later:
    // with a minimum of 20 March, a proposal of 15 March is ignored and one of 9 April is used.
    core::TDateTime vencimento = campo(QStringLiteral("DATA_ENTRADA")).AsDateTime();
    if (!parametros.IsEmpty() && parametros.FieldByName(QStringLiteral("dias_minimo_vencimento")).AsFloat() > 0)
        vencimento = parametros.FieldByName(QStringLiteral("data_vencimento")).AsDateTime();
    if (!condicao.isEmpty()) {
        InsereDataVencimentoTitulo = QStringLiteral("S");
        // A text that cannot be read as a date counts as today, so it still takes part in the
        // comparison without raising an error.
        const core::TDateTime proposta = core::StrToDateDef(condicao, core::Date());
        if (proposta > vencimento) vencimento = proposta;
    } else {
        // Emptied explicitly, since the field outlives this call and an S from an earlier title
        // would otherwise still be there.
        InsereDataVencimentoTitulo.clear();
    }

    c("CODIGO_FORNECEDOR").setValue(Favorecido);
    c("DATA_EMISSAO").setValue(campo(QStringLiteral("DATA_ENTRADA")).Value());
    c("DATA_VENCIMENTO_ORIGINAL").setAsDateTime(vencimento);
    c("DATA_VENCIMENTO").setAsDateTime(vencimento);
    c("ORIGEM").setAsString(QStringLiteral("M"));
    // The title is worth what is left after the withheld taxes: 1000 less 150 gives 850. The
    // automatic insert below tests this value.
    c("VALOR").setAsFloat(Restante - Retido);
    c("NUMERO_TITULO_BANCO").setAsString(QStringLiteral("."));
    if (!Q_Empenho->IsEmpty()) c("CODIGO_EMPENHO").setValue(Q_Empenho->Fields(0).Value());
    c("CODIGO_INDICE").setValue(campo(QStringLiteral("CODIGO_INDICE")).Value());
    // The description is a display column that the query may not have, so it is looked up without
    // an error when absent.
    if (db::Field* f = t.FindField(QStringLiteral("DESCRICAO_INDICE"))) f->setValue(campo(QStringLiteral("DESCRICAO_INDICE")).Value());
    // The value is stored as a percentage, which is why the type has to be set to the percent sign
    // with it. The discount date is the later of the due date and the server's today, so an
    // invoice entered late does not get a discount date already past.
    if (desconto > 0) {
        c("DESCONTO").setAsFloat(percentual);
        c("DESC_TIPO_DESCONTO").setAsString(QStringLiteral("%"));
        const core::TDateTime hoje = DataHoraServidor().datePart();
        c("DATA_DESCONTO").setAsDateTime(hoje > vencimento ? hoje : vencimento);
    }
    {
        db::StoredProc sp(QStringLiteral("SP_ComplementoTitulo"));
        sp.setDatabaseName(QStringLiteral("Data_Base"));
        sp.setStoredProcName(QStringLiteral("PALUN_FIN.COMPLEMENTO_TITULO"));
        sp.Params().CreateParam(db::FieldType::Float, QStringLiteral("p_sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
        sp.Params().CreateParam(db::FieldType::Float, QStringLiteral("p_complemento_titulo"))
            .setValue(BuscaCampo(QStringLiteral("PALUN_MAT.PARAMETRO_MATERIAIS"), QStringLiteral("COMPLEMENTO_TITULO"), QStringLiteral("CODIGO_EMPRESA"),
                                 {}, empresa));
        sp.Params().CreateParam(db::FieldType::Float, QStringLiteral("p_numero_complemento")).setValue(campo(QStringLiteral("NUMERO_COMPLEMENTO")).Value());
        sp.Params().CreateParam(db::FieldType::String, QStringLiteral("p_complemento_titulo_numero"), db::ParamDirection::Output);
        sp.ExecProc();
        c("NUMERO_TITULO").setValue(sp.ParamByName(QStringLiteral("p_complemento_titulo_numero")).Value());
    }
    // The name is looked up from the supplier code on the title, not on the invoice, because the
    // payee may be the client. It therefore has to come after that code was set.
    c("RAZAO_SOCIAL_FORNECEDOR").setValue(BuscaCampo(QStringLiteral("PALUN_MAT.Fornecedor"), QStringLiteral("Razao_Social"),
                                                     QStringLiteral("Codigo_Fornecedor"), {}, c("CODIGO_FORNECEDOR").Value()));
    F_Titulo_Pagar_Detalhe->Novo1->setShortCut({});

    if (consultas::ConfiguracaoLigada(QStringLiteral("insere_titulo_automatico_nf"))) {
        // With the automatic insert on, a title worth nothing or less is dropped and not stored;
        // the detail screen is still shown afterwards.
        if (c("VALOR").AsFloat() <= 0) {
            t.Cancel();
        } else {
            // Post puts the row in the query's cache, ApplyUpdates writes it to the database and
            // CommitUpdates clears the cache. The cost insert below reads the title from its
            // table, so it needs the row written by then.
            t.Post();
            t.ApplyUpdates();
            t.CommitUpdates();
            t.Close();
            // The list was opened on a key that no title has, so reopening it unchanged would show
            // nothing. It is pointed at the stored title and put in edit, and the detail screen
            // continues on that row.
            t.ParamByName(QStringLiteral("CHAVE")).setValue(chave);
            AtivaBlocoSQL(t, {QStringLiteral("CRITERIO-01")}, true);
            t.Open();
            t.Edit();
            const core::Variant inicioCusto = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
            const db::Field& entrada = campo(QStringLiteral("Data_Entrada"));
            // Costs are shared out only from the configured start date on, that day included. The
            // total must be above zero because the statement divides by it. An order of 400 at
            // index 1, on a total of 1000 with a title of 850, gives 340.00; an index value of 0
            // or null counts as 1. At most one row is inserted.
            if (!core::VarIsNull(inicioCusto) && !entrada.IsNull() &&
                core::VarToDateTime(inicioCusto) <= entrada.AsDateTime() && Total > 0)
                Executa(QStringLiteral(
                            "INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR(id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo, "
                            "codigo_empenho, valor) select /*PRG #1754*/ PALUN_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, x.* from (select "
                            "ti.sequencial_titulo_pagar, em.codigo_objeto_custo, oc.codigo_empenho, "
                            "ROUND( (((oc.valor_total * nvl(decode(palun_fin.valor_indice(id.codigo_indice, nf.data_emissao),0,1,"
                            "palun_fin.valor_indice(id.codigo_indice, nf.data_emissao)),1)) / :valor_total) * ti.valor) ,2) valor "
                            "from palun_fin.titulo_pagar ti, palun_mat.nota_entrada nf, palun_fin.indice id, palun_mat.ordem_compra oc, "
                            "palun_mat.ordem_compra_entregue oe, palun_fis.empresa em where oe.sequencial_nota_entrada = nf.sequencial_nota_entrada "
                            "and id.codigo_indice = oc.codigo_indice and oe.sequencial_ordem_compra = oc.sequencial_ordem_compra "
                            "and ti.sequencial_nota_entrada = nf.sequencial_nota_entrada and em.codigo_empresa = ti.codigo_empresa "
                            "and nf.sequencial_nota_entrada = :sequencial_nota_entrada and ti.sequencial_titulo_pagar = :sequencial_titulo_pagar "
                            "and em.codigo_objeto_custo is not null and oc.codigo_empenho is not null FETCH FIRST 1 ROWS ONLY) x"),
                        {{QStringLiteral("valor_total"), Total},
                         {QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                         {QStringLiteral("sequencial_titulo_pagar"), chave}});
        }
    }

    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // Called after the row is filled in and just before the screen is shown, so the origin is
    // fixed when the user first sees it.
    preparaDetalheTitulo();
    F_Titulo_Pagar_Detalhe->ShowModal();
    return chave;
}

// ---- D. the offsets go to the new title ----

// The offsets chosen in this add go with the title they were chosen for: a title left unsaved
// (or an add that failed) takes them away again.
void TF_Nota_Entrada_Detalhe_Novo::descartaCompensacoes() {
    // Takes only offsets that have no title yet and whose receivable is listed under key 3.
    // Offsets already tied to another title of the invoice stay. Clearing the flag keeps later
    // code from treating the removed rows as present.
    Executa(QStringLiteral("delete from palun_mat.nota_entrada_compensacao c where c.sequencial_nota_entrada = :sequencial_nota_entrada "
                           "and c.sequencial_titulo_pagar is null and exists (select 1 from palun.clausula_in where chave = 3 "
                           "and numero = c.sequencial_titulo_receber)"),
            {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    InseriuCompensacao = false;
}

// Ties the offsets to the title once the screens are closed. Three outcomes are possible: the
// title is not stored and the new offsets are discarded; offsets were chosen in this add and
// receive its key; or none were chosen and the invoice's earlier offsets are copied to it.
void TF_Nota_Entrada_Detalhe_Novo::vinculaCompensacoes(const core::Variant& Titulo) {
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Only a title that was written: a title left unsaved must not hold the offsets.
    const bool existe = !core::VarIsNull(Titulo) &&
                        !Abre(QStringLiteral("SELECT 1 FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"), {{QStringLiteral("T"), Titulo}})
                             ->IsEmpty();
    if (!existe && InseriuCompensacao) descartaCompensacoes();
    if (existe) {
        // The update is limited to the receivables under key 3, so offsets that other titles of
        // the invoice received in earlier adds keep their title.
        if (InseriuCompensacao) {
            Executa(QStringLiteral("update palun_mat.nota_entrada_compensacao c set sequencial_titulo_pagar = :sequencial_titulo_pagar "
                                   "where c.sequencial_nota_entrada = :sequencial_nota_entrada AND EXISTS (SELECT 1 FROM PALUN.CLAUSULA_IN "
                                   "WHERE CHAVE = 3 and NUMERO = C.SEQUENCIAL_TITULO_RECEBER)"),
                    {{QStringLiteral("sequencial_titulo_pagar"), Titulo}, {QStringLiteral("sequencial_nota_entrada"), nota}});
        } else if (Abre(QStringLiteral("select 1 from palun_mat.nota_entrada_compensacao c where c.sequencial_titulo_pagar = "
                                       ":sequencial_titulo_pagar and c.sequencial_nota_entrada = :sequencial_nota_entrada"),
                        {{QStringLiteral("sequencial_titulo_pagar"), Titulo}, {QStringLiteral("sequencial_nota_entrada"), nota}})
                       ->IsEmpty()) {
            // Reached only when the title has no offset of its own, so repeating the call adds no
            // second set. The grouping gives one row for each receivable: one already tied to two
            // titles is copied once.
            Executa(QStringLiteral("insert into palun_mat.nota_entrada_compensacao (id_nota_entrada_compensacao, sequencial_nota_entrada, "
                                   "sequencial_titulo_receber, sequencial_titulo_pagar) SELECT NULL, C.SEQUENCIAL_NOTA_ENTRADA, "
                                   "C.SEQUENCIAL_TITULO_RECEBER, :SEQUENCIAL_TITULO_PAGAR FROM PALUN_MAT.NOTA_ENTRADA_COMPENSACAO C "
                                   "WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA GROUP BY C.SEQUENCIAL_NOTA_ENTRADA, "
                                   "C.SEQUENCIAL_TITULO_RECEBER"),
                    {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), Titulo}, {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
        }
    }
    // The offsets may have been changed by SQL alone, so the list is refreshed when it is visible
    // or already open; otherwise the query is spared.
    if (GrCompensados->isVisibleTo(this) || Q_Titulo_Compensacao->Active()) reabreCompensacao();
}

// ---- changing a due date ----

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_vencimentoClick(QObject*) {
    // Opens the selected title in the detail screen through the hidden list. The flag is set only
    // after these tests, so a click that does nothing leaves it alone.
    if (!b_modifica_vencimento->isEnabled() || !Q_Titulo_Pagar->Active() || Q_Titulo_Pagar->IsEmpty()) return;
    const FlagDoTitulo modificando(flag, QStringLiteral("Modifica"));
    vNotaImportadaXML = false;
    {
        // The inner block releases the hidden list before the invoice's own list is reopened. The
        // list is opened for the current user, and a title that it does not return is reported as
        // one the user may not change.
        ListaTitulos lista(Q_Titulo_Pagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
        if (!lista.q().IsEmpty()) {
            preparaDetalheTitulo();
            static const QString fechadas = QStringLiteral("CFR");
            const QString sit = situacao();
            // The empty test comes first because reading the first character of an empty text is
            // out of range. Situations C, F and R open the title as belonging to a closed invoice.
            if (!sit.isEmpty() && fechadas.contains(sit.at(0))) {
                F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado = true;
            } else {
                Q_VerificaTransportadora->Close();
                Q_VerificaTransportadora->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
                Q_VerificaTransportadora->Open();
                // An automatic freight title is opened under the same restriction even on an open
                // invoice, since its amount and date come from the carrier's rule.
                F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado =
                    Q_VerificaTransportadora->FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).AsInteger() == 1;
            }
            // The change goes through the title list's own button handler, so it follows the same
            // steps as a change started there. The restriction flag has to be set before this
            // call.
            F_Titulo_Pagar->B_AlteraClick(F_Titulo_Pagar->B_Altera);
        } else {
            ui::MessageDlg(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"), ui::mtInformation, ui::mbOK);
        }
    }
    reabre(*Q_Titulo_Pagar);
}

// ---- deleting a due date by its origin ----

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_vencimentoClick(QObject*) {
    if (!b_exclui_vencimento->isEnabled() || !Q_Titulo_Pagar->Active() || Q_Titulo_Pagar->IsEmpty()) return;
    // Switched off while the deletion runs, so a second click ends at the test above. From here on
    // every way out passes through aoFim.
    b_exclui_vencimento->setEnabled(false);
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Shared by the normal and the failing end. The button comes back only if a title remains and
    // v_credito_icms_ativo_permanente is 0; after the last title is gone it stays off.
    auto aoFim = [this] {
        if (Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty())
            b_exclui_vencimento->setEnabled(v_credito_icms_ativo_permanente == 0);
        if (GrCompensados->isVisibleTo(this)) reabreCompensacao();
    };
    try {
        Q_VerificaTransportadora->Close();
        Q_VerificaTransportadora->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(nota);
        Q_VerificaTransportadora->Open();
        db::Query& t = *Q_Titulo_Pagar;
        // The origin and the key are read before any dialog or reopening can move the current row.
        // The lambda below uses this same key.
        const QString origem = t.FieldByName(QStringLiteral("ORIGEM")).AsString();
        const core::Variant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
        // Detaches a title from the invoice without deleting it: its invoice key is cleared and
        // the link row removed. A missing supplier is compared as -1 on both sides, because null
        // never equals null in SQL and the link would otherwise stay. The supplier is read before
        // the list is reopened.
        auto desvincula = [&] {
            Executa(QStringLiteral("Update Palun_Fin.Titulo_Pagar set sequencial_nota_entrada = null Where Sequencial_titulo_pagar = "
                                   ":sequencial_titulo_pagar"),
                    {{QStringLiteral("sequencial_titulo_pagar"), chave}});
            Executa(QStringLiteral("delete from palun_mat.vencimentos_nota where sequencial_nota_entrada = :sequencial_nota_entrada "
                                   "and NVL(codigo_fornecedor, -1) = NVL(:codigo_fornecedor, -1) and sequencial_titulo_pagar = :sequencial_titulo_pagar"),
                    {{QStringLiteral("sequencial_nota_entrada"), nota},
                     {QStringLiteral("codigo_fornecedor"), t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value()},
                     {QStringLiteral("sequencial_titulo_pagar"), chave}});
            reabre(t);
        };
        if (Q_VerificaTransportadora->FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).AsInteger() != 0) {
            // Freight titles go all together: asked once, never a paid one.
            const double pagos = numero(Abre(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = :N "
                                                            "AND T.ORIGEM NOT IN ('A','T') AND (T.DATA_BAIXA IS NOT NULL OR EXISTS (SELECT 1 FROM PALUN_FIN.PAGAMENTO_TITULO P "
                                                            "WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))"),
                                            {{QStringLiteral("N"), nota}})
                                           ->Fields(0)
                                           .Value());
            // A title counts as paid when it has a settlement date or any payment. Origins A and T
            // are left out of the count because they are only unlinked, so a paid advance does not
            // block the deletion.
            if (pagos > 0)
                Recusa(QStringLiteral("Atenção! Existem títulos liquidados nesta nota. Os vencimentos de frete não podem ser excluídos!"), ui::mtWarning, nullptr);
            // Answering no aborts; the exception passes through the catch below, which gives the
            // button back.
            if (ui::MessageDlg(QStringLiteral("Os vencimentos de frete são excluídos todos juntos: serão excluídos todos os títulos "
                                              "desta nota e desvinculados os adiantamentos e contratos. Deseja continuar?"),
                               ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
                core::Abort();
            // One block treats the invoice's own titles and those attached through
            // VENCIMENTOS_NOTA. Origins A and T lose the link and survive; the others are deleted.
            // For two titles of origin M and one of origin A, two rows disappear and the advance
            // stays, free of this invoice.
            Executa(QStringLiteral(
                        "BEGIN FOR REG IN (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.ORIGEM FROM PALUN_FIN.TITULO_PAGAR T WHERE "
                        "T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA "
                        "WHERE SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) UNION ALL SELECT T.SEQUENCIAL_TITULO_PAGAR, T.ORIGEM "
                        "FROM PALUN_FIN.TITULO_PAGAR T, PALUN_MAT.VENCIMENTOS_NOTA VN WHERE T.SEQUENCIAL_TITULO_PAGAR = "
                        "VN.SEQUENCIAL_TITULO_PAGAR AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) LOOP "
                        "IF REG.ORIGEM IN ('A','T') THEN UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE "
                        "SEQUENCIAL_TITULO_PAGAR = REG.SEQUENCIAL_TITULO_PAGAR; DELETE FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE "
                        "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND SEQUENCIAL_TITULO_PAGAR = REG.SEQUENCIAL_TITULO_PAGAR; "
                        "ELSE DELETE FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = REG.SEQUENCIAL_TITULO_PAGAR; END IF; "
                        "END LOOP; END;"),
                    {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
            reabre(t);
        } else if (origem == QLatin1String("A")) {
            if (ui::MessageDlg(QStringLiteral("Deseja DESVINCULAR o título de adiantamento da Nota?"), ui::mtConfirmation, ui::mbYesNo) !=
                ui::mrYes)
                core::Abort();
            desvincula();
        } else if (origem == QLatin1String("T")) {
            // A title of origin T is detached like an advance but without asking first.
            desvincula();
        } else {
            // Both are read before the deletion, because the tax update afterwards needs them and
            // the row may be gone by then.
            const core::Variant tributacao = t.FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).Value();
            const core::Variant empresa = t.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
            {
                // The hidden list tells whether the user may reach this title; an empty one gives
                // the message and skips the deletion. The deletion itself receives the invoice's
                // list, whose current row is still the chosen title. The list is released before
                // the tax update runs.
                ListaTitulos lista(numero(chave));
                if (!lista.q().IsEmpty()) {
                    F_Titulo_Pagar->v_origem = QStringLiteral("O");
                    F_Titulo_Pagar_Detalhe->ExcluiRegistro(t);
                } else {
                    ui::MessageDlg(QStringLiteral("Usuário não possui direitos para excluir este vencimento !"), ui::mtInformation, ui::mbOK);
                }
            }
            // Runs even when the title was not deleted, and brings the tax titles of the invoice
            // up to date. The block contains its own COMMIT, so it also makes permanent whatever
            // is pending in the same database session.
            Executa(QStringLiteral("BEGIN palun_fin.pkg_titulo_pagar.atualizaimpostotitulodatapgto(:p_sequencial_nota_entrada,"
                                   ":p_seq_tributacao_entrada,:p_codigo_empresa) ; COMMIT; END;"),
                    {{QStringLiteral("p_sequencial_nota_entrada"), nota},
                     {QStringLiteral("p_seq_tributacao_entrada"), tributacao},
                     {QStringLiteral("p_codigo_empresa"), empresa}});
            reabre(t);
            habilitaDesabilitaCampos();
        }
    } catch (...) {
        // The buttons and the offset list are put in order before the error goes on, so the form
        // stays usable after a refusal or a database error.
        aoFim();
        throw;
    }
    aoFim();
}
