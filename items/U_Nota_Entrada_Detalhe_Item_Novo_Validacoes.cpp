// What the invoice detail calls on the item screen while it posts or deletes an item: the CFOP,
// tax-situation and credit checks, the unit cost, the header-or-item discount. Members whose
// work comes with their own tabs say so instead of passing.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Apoio.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

using namespace apoio_nota_entrada;

namespace {

bool erro(const QString& texto) {
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    return false;
}

double r2(double v) { return core::RoundTo(v, -2); }

void zeraEBloqueia(std::initializer_list<std::pair<ui::DBEdit*, const char*>> campos, db::DataSet& item, bool emEdicao) {
    for (const auto& [edit, campo] : campos) {
        HabilitaComCor(edit, false);
        if (emEdicao) item.FieldByName(QLatin1String(campo)).setValue(0);
    }
}

}  // namespace

// ---- checks of the CFOP and the tax situations ----

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaCFOPEntrada(double CFOP) {
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ MAX(OPERACAO) OPERACAO, COUNT(*) N FROM PALUN_MAT.NATUREZA_OPERACAO "
                               "WHERE CODIGO_NATUREZA_OPERACAO = :CFOP"),
                {{QStringLiteral("CFOP"), CFOP}});
    if (Numero(q->FieldByName(QStringLiteral("N"))) == 0) return erro(QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!"));
    if (q->FieldByName(QStringLiteral("OPERACAO")).AsString() != QLatin1String("E"))
        return erro(QStringLiteral("O CFOP informado não é de Entrada! Por favor, verifique! "));
    return true;
}

namespace {
bool validaCreditoCFOP(db::Field& descricao, const char* tabela, const char* ligacao, const char* coluna, double CFOP,
                       double Codigo, const QString& mensagem) {
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ t.codigo_credito \"Código\", t.descricao \"Descrição\" FROM palun_fis.%1 t, "
                               "palun_fis.%2 tc WHERE t.codigo_credito = tc.%3 AND tc.codigo_natureza_operacao = :CFOP "
                               "AND t.codigo_credito = :CODIGO ORDER BY t.codigo_credito")
                    .arg(QLatin1String(tabela), QLatin1String(ligacao), QLatin1String(coluna)),
                {{QStringLiteral("CFOP"), CFOP}, {QStringLiteral("CODIGO"), Codigo}});
    const bool achou = !q->IsEmpty();
    if (descricao.dataSet().State() == db::DataSetState::Edit || descricao.dataSet().State() == db::DataSetState::Insert)
        descricao.setValue(achou ? q->Fields(1).Value() : core::Variant());
    if (!achou) return erro(mensagem + core::FloatToStr(CFOP) + QStringLiteral("! "));
    return true;
}
}  // namespace

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaBaseCreditoCFOP(double CFOP, double Codigo) {
    return validaCreditoCFOP(campo(QStringLiteral("descricao_Base_credito")), "base_credito_pis_cofins", "base_credito_cfop",
                             "codigo_base_credito", CFOP, Codigo, QStringLiteral("Base de Crédito não permitido para o CFOP "));
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaTipoCreditoCFOP(double CFOP, double Codigo) {
    return validaCreditoCFOP(campo(QStringLiteral("descricao_tipo_credito")), "tipo_credito_pis_cofins", "tipo_credito_cfop",
                             "codigo_tipo_credito", CFOP, Codigo, QStringLiteral("Tipo de Crédito não permitido para o CFOP "));
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSituacaoTributariaICMS(const QString& CST, bool Avisa, double Transferencia,
                                                                     const QString& Categoria, double RegimeEspecial) {
    bool ok = false;
    const double categoria = Categoria.toDouble(&ok);
    const double ressarcimento = core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"),
                                                           QStringLiteral("NVL(RESSARCIMENTO_ST,0)"),
                                                           QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, ok ? categoria : 0))
                                     .toDouble();
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ CODIGO_TIPO_TRIBUTACAO, NVL(DIFERIMENTO,0) DIFERIMENTO FROM "
                               "PALUN_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CST"),
                {{QStringLiteral("CST"), CST}});
    if (q->IsEmpty()) return erro(QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
    const int tipo = static_cast<int>(Numero(q->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))));
    if (ressarcimento == 0 && Avisa && tipo == 1) {
        if (Numero(campo(QStringLiteral("ICMS"))) <= 0)
            erro(QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!"));
        else if (Numero(campo(QStringLiteral("VALOR_ICMS_NFE"))) <= 0 && Numero(q->FieldByName(QStringLiteral("DIFERIMENTO"))) == 0)
            erro(QStringLiteral("O valor de ICMS deve ser maior que zero. Por favor verifique!"));
    }
    const bool especial = (Transferencia == 1 || RegimeEspecial == 1) && CST != QLatin1String("090");
    if (tipo != 1 && ((!Avisa && Transferencia == 0 && RegimeEspecial == 0) || especial))
        zeraEBloqueia({{DBEditAliquotaIcms, "ICMS"}, {DBEditValorIcms, "VALOR_ICMS_NFE"}}, item(), itemEmEdicao());
    else
        HabilitaComCor(DBEditAliquotaIcms, true);
    return true;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSituacaoTributariaIPI(const QString& CST, bool Avisa) {
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ OPERACAO, CODIGO_TIPO_TRIBUTACAO, NVL(TRIBUTADO_ALIQUOTA_ZERO,0) ZERO FROM "
                               "PALUN_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :CST"),
                {{QStringLiteral("CST"), CST}});
    if (q->IsEmpty()) return erro(QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"));
    if (q->FieldByName(QStringLiteral("OPERACAO")).AsString() != QLatin1String("E"))
        return erro(QStringLiteral("Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!"));
    const int tipo = static_cast<int>(Numero(q->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))));
    const bool zero = Numero(q->FieldByName(QStringLiteral("ZERO"))) == 1;
    if (Avisa && tipo == 1 && !zero) {
        if (Numero(campo(QStringLiteral("IPI"))) <= 0)
            return erro(QStringLiteral("A alíquota de IPI deve ser maior que zero. Por favor verifique!"));
        if (Numero(campo(QStringLiteral("VALOR_IPI_NFE"))) <= 0)
            return erro(QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!"));
    }
    if ((tipo == 1 && !zero) || Avisa)
        HabilitaComCor(DBEditAliquotaIpi, true);
    else
        zeraEBloqueia({{DBEditAliquotaIpi, "IPI"}, {DBEditValorIpi, "VALOR_IPI_NFE"}}, item(), itemEmEdicao());
    return true;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSituacaoTributariaPisCofins(const QString& CST, bool Avisa) {
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ OPERACAO, CODIGO_TIPO_TRIBUTACAO, NVL(TRIBUTADO_ALIQUOTA_ZERO,0) ZERO FROM "
                               "PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = :CST"),
                {{QStringLiteral("CST"), CST}});
    if (q->IsEmpty()) return erro(QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"));
    if (q->FieldByName(QStringLiteral("OPERACAO")).AsString() != QLatin1String("E"))
        return erro(QStringLiteral("Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor "
                                   "verifique!"));
    const int tipo = static_cast<int>(Numero(q->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))));
    const bool zero = Numero(q->FieldByName(QStringLiteral("ZERO"))) == 1;
    if (tipo == 1 && !zero && Avisa) {
        if (Numero(campo(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS"))) <= 0 || Numero(campo(QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS"))) <= 0)
            return erro(QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
        if (Numero(campo(QStringLiteral("VALOR_PIS_NFE"))) <= 0 || Numero(campo(QStringLiteral("VALOR_COFINS_NFE"))) <= 0)
            return erro(QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
    }
    if (tipo == 2 || zero) {
        zeraEBloqueia({{DBEditAliquotaPis, "ALIQUOTA_PERCENTUAL_PIS"}, {DBEditAliquotaCofins, "ALIQUOTA_PERCENTUAL_COFINS"},
                       {DBEditValorPis, "VALOR_PIS_NFE"}, {DBEditValorCofins, "VALOR_COFINS_NFE"}},
                      item(), itemEmEdicao());
        return true;
    }
    if (tipo == 1 || tipo == 3) {
        for (ui::DBEdit* e : {DBEditAliquotaPis, DBEditAliquotaCofins, DBEditValorPis, DBEditValorCofins}) HabilitaComCor(e, true);
        return true;
    }
    return false;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSituacaoPisCofinsPessoaFisica(const QString& CST, double Fornecedor) {
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ e.tipo_entidade, stpc.permite_pessoa_fisica FROM palun_ven.entidade e, "
                               "palun_mat.fornecedor f, palun_fis.situacao_tributaria_pis_cofins stpc "
                               "WHERE e.id_entidade = f.id_entidade AND f.codigo_fornecedor = :FORNECEDOR "
                               "AND stpc.codigo_situacao_pis_cofins = :CST"),
                {{QStringLiteral("FORNECEDOR"), Fornecedor}, {QStringLiteral("CST"), CST}});
    if (q->IsEmpty() || q->Fields(0).AsString() != QLatin1String("F")) return true;
    if (Numero(q->Fields(1)) != 0) return true;
    ui::MessageBox(QStringLiteral("Situação Tributária ") + CST + QStringLiteral(" de Pis/Cofins não permitida para pessoa física!"),
                   QStringLiteral("..:: Atenção ::.."), ui::MB_ICONWARNING | ui::MB_OK);
    return false;
}

// ---- values ----

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Exit(QObject*) {
    // The CFOP's name; its geography and credit checks come with the CFOP field's own work.
    if (!itemEmEdicao()) return;
    db::Field& cfop = campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    campo(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"))
        .setValue(cfop.IsNull() ? core::Variant()
                                : BuscaCampo(QStringLiteral("PALUN_MAT.NATUREZA_OPERACAO"), QStringLiteral("MAX(NOME)"),
                                             QStringLiteral("CODIGO_NATUREZA_OPERACAO"), {}, cfop.Value()));
    Cfop_Old = Numero(cfop);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Exit(QObject*) {
    // The stock quantity from the purchase unit's factor; the values that follow the quantity
    // come with the quantity field's own work.
    if (!itemEmEdicao() || !vCalculaQtdeEstoque || campo(QStringLiteral("CODIGO_MATERIAL")).IsNull()) return;
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ palun_mat.f_fator_conversao_compra(:cod_material,:unidade) FATOR_CONVERSAO FROM Dual"),
                {{QStringLiteral("cod_material"), Numero(campo(QStringLiteral("CODIGO_MATERIAL")))},
                 {QStringLiteral("unidade"), campo(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString()}});
    campo(QStringLiteral("QUANTIDADE_UND")).setValue(Numero(q->Fields(0)) * Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO"))));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::configurarCampoDesconto(double sequencial_item_entrada, double desconto_item,
                                                                const QString& gravar_valor) {
    TF_Nota_Entrada_Detalhe_Novo& detalhe = *F_Nota_Entrada_Detalhe_Novo;
    const core::Variant sequencialNota = campoNota(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    auto q = Abre(QStringLiteral("SELECT /*PRG #1757*/ SUM(COALESCE(i.valor_desconto_item, 0)) S FROM PALUN_MAT.ITEM_ENTRADA i "
                               "WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada "
                               "and ((i.sequencial_item_entrada <> :sequencial_item_entrada) OR (:sequencial_item_entrada = 0))"),
                {{QStringLiteral("sequencial_nota_entrada"), sequencialNota}, {QStringLiteral("sequencial_item_entrada"), sequencial_item_entrada}});
    const double total = Numero(q->Fields(0)) + desconto_item;
    HabilitaComCor(detalhe.DBEdit8, total == 0);
    if (gravar_valor == QLatin1String("S")) {
        db::Query& cabecalho = nota();
        if (cabecalho.State() != db::DataSetState::Edit && cabecalho.State() != db::DataSetState::Insert) cabecalho.Edit();
        cabecalho.FieldByName(QStringLiteral("DESCONTOS")).setValue(total);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario(QObject*) {
    // The item's own invoice; complementary invoices are not chained here yet (no link between
    // invoices is kept), so the cost is that of this invoice's line.
    if (!item().Active() || !itemEmEdicao()) return;
    db::Query& cab = nota();
    const double totalProdutos = Numero(cab.FieldByName(QStringLiteral("TOTAL_PRODUTOS"))) + Numero(cab.FieldByName(QStringLiteral("VALOR_SERVICO")));
    campo(QStringLiteral("CODIGO_EMPRESA")).setValue(cab.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    campo(QStringLiteral("TOTAL_PRODUTOS_NOTA")).setValue(cab.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).Value());
    campo(QStringLiteral("DESCONTOS_NOTA")).setValue(cab.FieldByName(QStringLiteral("DESCONTOS")).Value());
    campo(QStringLiteral("DESPESAS_ACESSORIAS_NOTA")).setValue(cab.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS")).Value());
    campo(QStringLiteral("FRETE_NOTA")).setValue(cab.FieldByName(QStringLiteral("FRETE")).Value());
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))); };
    const double vm = r2(n("VALOR_MERCADORIA"));
    const double totalNota = Numero(cab.FieldByName(QStringLiteral("TOTAL_PRODUTOS")));
    const double parte = totalNota != 0 ? n("VALOR_MERCADORIA") * 100 / totalNota : 0;
    (void)totalProdutos;
    const double desc = r2(n("DESCONTOS_NOTA") * parte / 100), desp = r2(n("DESPESAS_ACESSORIAS_NOTA") * parte / 100),
                 frete = r2(n("VALOR_FRETE"));
    const double ipi = n("CREDITA_IPI") == 1 ? r2(n("VALOR_MERCADORIA") * n("IPI") / 100) : 0;
    double icms = 0;
    if (n("CREDITA_ICMS") == 1) {
        const double base = r2(vm - desc - (vm - desc) * r2(n("REDUCAO_ICMS")) / 100);
        icms = base != 0 ? r2(r2(n("ICMS")) * base / 100) : r2((vm - desc) * r2(n("ICMS")) / 100);
    }
    const double pis = n("CREDITA_PIS") == 1 ? r2(n("VALOR_PIS_NFE")) : 0;
    const double cofins = n("CREDITA_COFINS") == 1 ? r2(n("VALOR_COFINS_NFE")) : 0;
    const double st = n("CREDITA_ICMS_ST") == 1 ? r2(n("VALOR_ICMS_ST")) : 0;
    const double retido =
        n("CREDITA_ICMS_ST") == 1 && n("VALOR_ICMS_ST_RETIDO") > 0 && n("VALOR_ICMS_ST") == 0 ? r2(n("VALOR_ICMS_ST_RETIDO")) : 0;
    const double difal = r2(n("VALOR_DIFERENCIAL_ALIQUOTA"));
    const double total = r2(vm + r2(n("VALOR_IPI")) - ipi - icms - pis - cofins - desc + desp + frete + st + retido + difal);
    const double q = n("QUANTIDADE_UND") != 0 ? n("QUANTIDADE_UND") : 1;
    Custo_medio_unit_old = n("VALOR_UNITARIO");
    campo(QStringLiteral("VALOR_UNITARIO")).setValue(total / q);
    Custo_medio_unit_new = total / q;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::verifica_situacao(const QString&, const QString&, const QString&, bool, bool atualiza_base,
                                                          bool atualiza_valor_imposto, bool atualiza_base_ipi,
                                                          bool atualiza_valor_ipi, bool atualiza_base_pis_cofins,
                                                          bool atualiza_base_iss, bool atualiza_valor_pis,
                                                          bool atualiza_valor_cofins, bool atualiza_valor_iss,
                                                          bool atualiza_valor_desoneracao) {
    // With every update switch off nothing typed is recomputed; the recomputing engine comes with
    // the tax-situation work.
    if (atualiza_base || atualiza_valor_imposto || atualiza_base_ipi || atualiza_valor_ipi || atualiza_base_pis_cofins ||
        atualiza_base_iss || atualiza_valor_pis || atualiza_valor_cofins || atualiza_valor_iss || atualiza_valor_desoneracao)
        throw core::Exception(MensagemFuncaoIndisponivel);
}
