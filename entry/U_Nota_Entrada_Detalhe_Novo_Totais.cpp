// The header totals and weights of the invoice: the total recomputed from its parts, the
// parts that come from the items, the weights of the items and the totals of a return
// built from occurrence bulletins.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace apoio_formulario;
namespace rn = regras_nota_entrada;

namespace {

// Keeps the header totals of an incoming invoice in step with its parts, its items and its
// occurrence bulletins. The exit handlers of the products, expenses and discount edits have
// Valor_Total rebuild VALOR_TOTAL and then call RecalculaImpostoItens, so the new_ members are
// filled before that call. AtualizaValorNota and PesoNota work in the other direction: they sum
// the stored items and overwrite header fields. PreencherDados adds one bulletin's product value
// to the header or takes it back. Code that writes a field puts the record in edit mode first when
// it is not there yet.
const QString kBoletim = QStringLiteral(
    "SELECT SEQUENCIAL_NOTA_SAIDA ,SEQUENCIAL_PEDIDO ,CODIGO_CLIENTE ,SUM(TOTAL_PRODUTOS) TOTAL_PRODUTOS FROM ( "
    "SELECT N.SEQUENCIAL_NOTA_SAIDA , N.SEQUENCIAL_PEDIDO , C.CODIGO_CLIENTE , I.SEQUENCIAL_PRODUTO , "
    "I.VALOR_UNITARIO , ROUND(SUM(((CASE WHEN NVL(I.CODIGO_UNIDADE_MEDIDA, 'KG') = 'KG' THEN I.PESO ELSE "
    "I.QUANTIDADE END) * I.VALOR_UNITARIO)),2) TOTAL_PRODUTOS FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV O "
    "INNER JOIN PALUN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON O.ID_BOLETIM_OCORRENCIA_DEV = I.ID_BOLETIM_OCORRENCIA_DEV "
    "INNER JOIN PALUN_FIN.CLIENTE C ON O.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
    "INNER JOIN PALUN_VEN.PRODUTO P ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
    "LEFT JOIN PALUN_MAT.NOTA_SAIDA N ON O.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND O.CODIGO_CLIENTE = "
    "N.CODIGO_CLIENTE WHERE O.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV GROUP BY "
    "N.SEQUENCIAL_NOTA_SAIDA ,N.SEQUENCIAL_PEDIDO ,C.CODIGO_CLIENTE ,I.SEQUENCIAL_PRODUTO ,I.VALOR_UNITARIO "
    ",NVL(I.CODIGO_UNIDADE_MEDIDA, 'KG') ,P.CODIGO_UNIDADE_PESO ,P.CODIGO_UNIDADE_MEDIDA ) GROUP BY "
    "SEQUENCIAL_NOTA_SAIDA ,SEQUENCIAL_PEDIDO ,CODIGO_CLIENTE");

// The net weight of an item is its quantity when the unit is KG. Otherwise, with
// APURACAO_QUANTIDADE_EXPEDIDA at 0, it is boxes (or the quantity when boxes are null) times the
// product's net weight: 10 boxes of 2.5 give 25. Any other setting takes the quantity as it is.
// Gross weight is net plus the packaging tare, whose missing parts count as 0.
const QString kPesoNota = QStringLiteral(
    " SELECT SUM(TMP.PESO_LIQUIDO) PESO_LIQUIDO_NOTA, SUM(TMP.PESO_LIQUIDO + TMP.TARA) PESO_BRUTO_NOTA FROM (SELECT "
    "DECODE(IE.CODIGO_UNIDADE_MEDIDA, 'KG', IE.QUANTIDADE, DECODE(P.APURACAO_QUANTIDADE_EXPEDIDA, 0, "
    "NVL(IE.QUANTIDADE_CAIXA, IE.QUANTIDADE) * P.PESO_LIQUIDO, IE.QUANTIDADE)) PESO_LIQUIDO, "
    "NVL(P.QUANTIDADE_EMBALAGEM, 1) * NVL(P.EMBALAGEM_INDIVIDUAL, 0) + NVL(EM.PESO, 0) + NVL(P.EMBALAGEM_COLETIVA, 0) "
    "TARA FROM PALUN_MAT.ITEM_ENTRADA IE INNER JOIN PALUN_VEN.PRODUTO P ON P.CODIGO_MATERIAL = IE.CODIGO_MATERIAL "
    "LEFT JOIN PALUN_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = P.ID_EMBALAGEM WHERE IE.SEQUENCIAL_NOTA_ENTRADA = "
    ":sequencial_nota) TMP");

}  // namespace

// Counts the bulletins linked to this invoice in the table, leaving out operation 'R'. A null
// OPERACAO is not counted either, since SQL does not hold null to differ from 'R'. COUNT gives a
// row even with no match, so no empty test is needed.
bool TF_Nota_Entrada_Detalhe_Novo::possuiBoletimOcorrencia() {
    auto q = consultas::Nova(QString(), QStringLiteral("SELECT COUNT(*) QTDE FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B WHERE B.OPERACAO <> "
                                     "'R' AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
        .setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q->Open();
    return q->FieldByName(QStringLiteral("QTDE")).AsFloat() > 0;
}

void TF_Nota_Entrada_Detalhe_Novo::Valor_Total(QObject*) {
    // With this flag set the total stays as it is, whichever handler asked for the recalculation.
    if (v_nf_importacao_cat108) return;
    try {
        if (!emEdicao()) lista().Edit();
        rn::TPartesTotal p;
        p.TotalProdutos = Numero(campo(QStringLiteral("TOTAL_PRODUTOS")));
        p.Descontos = Numero(campo(QStringLiteral("DESCONTOS")));
        p.Frete = Numero(campo(QStringLiteral("FRETE")));
        p.DespesasAcessorias = Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS")));
        p.ValorIPI = Numero(campo(QStringLiteral("VALOR_IPI")));
        p.SubstituicaoICMS = Numero(campo(QStringLiteral("SUBSTITUICAO_ICMS")));
        p.ValorServico = Numero(campo(QStringLiteral("VALOR_SERVICO")));
        campo(QStringLiteral("VALOR_TOTAL")).setAsFloat(rn::ValorTotalNota(p));
    } catch (const std::exception&) {
        // The total never refuses: whatever failed leaves it at zero.
        try {
            // If opening the edit was itself what failed, there is no record in edit to write to,
            // so the state is tested again before the zero goes in.
            if (emEdicao()) campo(QStringLiteral("VALOR_TOTAL")).setAsFloat(0);
        } catch (const std::exception&) {
        }
    }
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit7Enter(QObject*) {
    // Taken before the edit can be cleared below; afterwards the earlier products total would be
    // lost.
    old_total_produtos = Numero(campo(QStringLiteral("TOTAL_PRODUTOS")));
    // Only the value 1 ties the products total to bulletins; otherwise the edit is freely typed
    // and keeps its content on entry.
    if (FsolicitarBoletimOcorrencia != 1) {
        DBEdit7->setReadOnly(false);
        return;
    }
    if (possuiBoletimOcorrencia()) {
        // The focus cannot be refused on entering: the edit is locked instead, as the bulletins
        // give the products total.
        DBEdit7->setReadOnly(true);
        ui::MessageDlg(QStringLiteral("Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia "
                                      "vinculado na Nota de Entrada "),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    // Undoes a lock left by an earlier visit, as the bulletins may have been taken back since. The
    // total then starts again from zero, so the user types it anew.
    DBEdit7->setReadOnly(false);
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("TOTAL_PRODUTOS")).setAsFloat(0);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit7Exit(QObject* Sender) {
    if (!emEdicao()) return;
    // With no products value VALOR_TOTAL is not recomputed and keeps what it had, but the new
    // value is still stored and the items' taxes are still recalculated.
    if (Numero(campo(QStringLiteral("TOTAL_PRODUTOS"))) > 0) Valor_Total(Sender);
    new_total_produtos = Numero(campo(QStringLiteral("TOTAL_PRODUTOS")));
    RecalculaImpostoItens();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit9Enter(QObject*) {
    old_despesas_acessorias = Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS")));
}

// Pairs with DBEdit9Enter: the expenses before and after typing are both held when
// RecalculaImpostoItens runs.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit9Exit(QObject* Sender) {
    if (!emEdicao()) return;
    new_despesas_acessorias = Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS")));
    if (Numero(campo(QStringLiteral("TOTAL_PRODUTOS"))) > 0) Valor_Total(Sender);
    RecalculaImpostoItens();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit8Exit(QObject* Sender) {
    if (!emEdicao()) return;
    new_descontos = Numero(campo(QStringLiteral("DESCONTOS")));
    // A header discount and these two item edits exclude each other: a discount of 50 disables
    // them, and bringing it back to 0 enables them again. The item form may not exist yet, hence
    // the pointer test.
    if (F_Nota_Entrada_Detalhe_Item_Novo)
        for (ui::DBEdit* e : {F_Nota_Entrada_Detalhe_Item_Novo->DBEdit12, F_Nota_Entrada_Detalhe_Item_Novo->DBEdit17})
            e->setEnabled(new_descontos <= 0);
    if (Numero(campo(QStringLiteral("TOTAL_PRODUTOS"))) > 0) Valor_Total(Sender);
    RecalculaImpostoItens();
}

// For parts that change the total without a recalculation of the items' taxes. Leaving an edit
// while merely viewing must not open the record for editing, which Valor_Total would do.
void TF_Nota_Entrada_Detalhe_Novo::ParteTotalExit(QObject* Sender) {
    if (emEdicao()) Valor_Total(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit10Enter(QObject* Sender) { Valor_Total(Sender); }

// Replaces the header's ICMS substitution, freight and import tax with the sums over the stored
// items, so values typed there are overwritten; with no items they become 0 through nvl. The
// record is saved at once. VALOR_TOTAL is not written here.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaValorNota() {
    auto q = consultas::Nova(QString(), QStringLiteral(
        " SELECT nvl(SUM(t.valor_icms_st),0) valor_total_icms_st, nvl(SUM(t.valor_frete),0) valor_frete, "
        "nvl(SUM(t.valor_imposto_importacao),0) valor_imposto_importacao FROM palun_mat.item_entrada t WHERE "
        "t.sequencial_nota_entrada = :sequencial_nota_entrada "));
    q->ParamByName(QStringLiteral("sequencial_nota_entrada"))
        .setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q->Open();
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("SUBSTITUICAO_ICMS")).setValue(q->FieldByName(QStringLiteral("valor_total_icms_st")).Value());
    campo(QStringLiteral("FRETE")).setValue(q->FieldByName(QStringLiteral("valor_frete")).Value());
    campo(QStringLiteral("VALOR_IMPOSTO_IMPORTACAO"))
        .setValue(q->FieldByName(QStringLiteral("valor_imposto_importacao")).Value());
    Grava();
    // The save may take the record out of edit mode, so it is opened again for the caller.
    if (!emEdicao()) lista().Edit();
}

// Sums the positive credited tax of type 1 on the invoice, leaving out taxation type 2. The GROUP
// BY matters: without it a search with no match would give one row holding null instead of an
// empty result, and the empty test below would not catch it.
double TF_Nota_Entrada_Detalhe_Novo::ValorNotaTransferenciaICMS(double SequencialNotaEntrada) {
    if (SequencialNotaEntrada <= 0) return 0;
    auto q = consultas::Nova(QString(), QStringLiteral(
        "select sum(ne.imposto_creditado) imposto_creditado from palun_mat.tributacao_entrada ne where "
        "ne.sequencial_nota_entrada = :sequencial and ne.codigo_tipo_imposto = 1 and ne.codigo_tipo_tributacao <> 2 "
        "and ne.imposto_creditado > 0 group by ne.sequencial_nota_entrada"));
    q->ParamByName(QStringLiteral("sequencial")).setAsFloat(SequencialNotaEntrada);
    q->Open();
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("imposto_creditado")).AsFloat();
}

void TF_Nota_Entrada_Detalhe_Novo::PesoNota() {
    auto q = consultas::Nova(QString(), kPesoNota);
    q->ParamByName(QStringLiteral("sequencial_nota")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q->Open();
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("PESO_BRUTO")).setAsFloat(q->FieldByName(QStringLiteral("PESO_BRUTO_NOTA")).AsFloat());
    campo(QStringLiteral("PESO_LIQUIDO")).setAsFloat(q->FieldByName(QStringLiteral("PESO_LIQUIDO_NOTA")).AsFloat());
}

// Adiciona says whether bulletin BO is being added or taken back. The first bulletin sets the
// customer and replaces the products total; later ones add to it. With 100.10 and then 50.25 the
// products go to 100.10 and 150.35, and removing both brings them back to 0.
void TF_Nota_Entrada_Detalhe_Novo::PreencherDados(bool Adiciona, double BO) {
    auto q = consultas::Nova(QString(), kBoletim);
    q->ParamByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).setAsFloat(BO);
    q->Open();
    // The query gives one row per outbound invoice of the order, each carrying the bulletin's
    // whole value, so reading the first row avoids counting it twice.
    const double valor = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat();
    if (!emEdicao()) lista().Edit();
    db::Field& produtos = campo(QStringLiteral("TOTAL_PRODUTOS"));
    db::Field& total = campo(QStringLiteral("VALOR_TOTAL"));
    // The test reads the table, so the result depends on whether the bulletin is linked before or
    // after this call: one already linked counts as existing, and its value is added instead of
    // replacing the total.
    if (Adiciona && possuiBoletimOcorrencia()) {
        produtos.setAsFloat(ArredondaCasas(2, Numero(produtos) + valor));
    } else if (Adiciona) {
        if (!q->IsEmpty()) {
            campo(QStringLiteral("CODIGO_CLIENTE")).setValue(q->FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value());
            // Runs the customer edit's exit handler, as if the code had been typed by the user.
            DBEdit1Exit(DBEdit1);
        }
        // A date already filled in is kept. Otherwise the server's date is used, with floor
        // cutting off the time of day.
        if (campo(QStringLiteral("DATA_EMISSAO")).IsNull())
            campo(QStringLiteral("DATA_EMISSAO")).setAsDateTime(core::TDateTime{std::floor(DataHoraServidor().value)});
        produtos.setAsFloat(valor);
    } else {
        // Rounded, so that taking back every bulletin leaves exactly zero.
        produtos.setAsFloat(ArredondaCasas(2, Numero(produtos) - valor));
    }
    // The total is the products alone here; discount, freight and taxes come in only when
    // Valor_Total runs.
    total.setAsFloat(produtos.AsFloat());
}
