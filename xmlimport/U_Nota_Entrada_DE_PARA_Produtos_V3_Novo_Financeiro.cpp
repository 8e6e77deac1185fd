// The save's financial side: the generated cost distribution, the items' cost objects, the
// delivered orders, the payable titles with their cost rows and approval, the referenced
// documents and the CT-e import parameters.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"

namespace {

using V = core::Variant;

// R(x): cents, ties to even, as the distribution's shares are rounded.
double R(double v) { return core::RoundHalfEven(v, 2); }

const QString kGerado = QStringLiteral("G");

}  // namespace

// ---- the distribution the save generates ----

// Rows a generator adds carry the mark "Gerada": they are taken out again before the generators
// run, so a second attempt after a rollback does not add them twice.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::retiraDistribuicaoGerada() {
    db::MemTable& d = *RxMDistribuicaoCusto;
    d.setFiltered(false);
    d.First();
    while (!d.Eof()) {
        if (d.FieldByName(QStringLiteral("Gerada")).AsString() == kGerado) d.Delete();
        else d.Next();
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::adicionaDistribuicao(const core::Variant& Conta, const QString& DescricaoConta,
                                                                    const core::Variant& Objeto, const QString& DescricaoObjeto,
                                                                    double Valor, bool Gerada) {
    // The account and the cost object are described as typed ones are (an unknown one raises),
    // and the row is posted through the same value check.
    db::MemTable& d = *RxMDistribuicaoCusto;
    d.Append();
    try {
        d.FieldByName(QStringLiteral("id_item")).setValue(linha(QStringLiteral("id_item")).Value());
        d.FieldByName(QStringLiteral("ProdutoPara")).setValue(linha(QStringLiteral("ProdutoPara")).Value());
        d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).setValue(linha(QStringLiteral("CodigoAlmoxarifado")).Value());
        if (!core::VarIsNull(Conta)) d.FieldByName(QStringLiteral("CodigoContaContabil")).setValue(Conta);
        if (!DescricaoConta.isEmpty() || core::VarIsNull(Conta)) d.FieldByName(QStringLiteral("ContaContabil")).setAsString(DescricaoConta);
        if (!core::VarIsNull(Objeto) && core::VarToFloat(Objeto) > 0)
            d.FieldByName(QStringLiteral("CodigoObjetoCusto")).setAsString(QString::number(core::VarToFloat(Objeto), 'f', 0));
        if (!DescricaoObjeto.isEmpty()) d.FieldByName(QStringLiteral("ObjetoCusto")).setAsString(DescricaoObjeto);
        d.FieldByName(QStringLiteral("Valor")).setAsFloat(Valor);
        if (Gerada) d.FieldByName(QStringLiteral("Gerada")).setAsString(kGerado);
        d.Post();
    } catch (...) {
        if (d.State() == db::DataSetState::Insert) d.Cancel();
        throw;
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraDistribuicaoCustoOrdemCompra() {
    retiraDistribuicaoGerada();
    db::MemTable& d = *RxMDistribuicaoCusto;
    if (!d.IsEmpty() || !temOrdens()) return;
    db::MemTable& l = *RxMemoryData;
    for (l.First(); !l.Eof(); l.Next()) {
        if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() != 1) continue;
        distribuiPelasOrdens(*rateioOrdens(linha(QStringLiteral("ProdutoPara")).AsString().toDouble()), true);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::distribuiPelasOrdens(db::Query& Rateio, bool Gerada) {
    for (Rateio.First(); !Rateio.Eof(); Rateio.Next()) {
        const double r = Rateio.FieldByName(QStringLiteral("RATEIO")).AsFloat();
        const auto parte = [&](const char* campo) { return R(r * linha(QLatin1String(campo)).AsFloat()); };
        adicionaDistribuicao(Rateio.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value(), Rateio.FieldByName(QStringLiteral("desc_empenho")).AsString(),
                             Rateio.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(),
                             Rateio.FieldByName(QStringLiteral("desc_objeto_custo")).AsString(),
                             parte("ProdutoValor") - parte("DescontoItem") + parte("DespesasAcessorias") + parte("ValorFrete") + parte("ValorIPI") +
                                 parte("VALOR_ICMS_ST_RETIDO"),
                             Gerada);
    }
}

std::unique_ptr<db::Query> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::rateioOrdens(double Material) {
    LimpaClausulaIn(97);
    for (const QString& o : ordensListadas()) InsereClausulaIn(97, o);
    return abreConsulta(
        QStringLiteral("SELECT I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, E.DESCRICAO desc_empenho, S.CODIGO_OBJETO_CUSTO, "
                       "O.DESCRICAO desc_objeto_custo, SUM(I.VALOR_TOTAL) VALOR_TOTAL, "
                       "SUM(I.VALOR_TOTAL) / (SELECT SUM(I2.VALOR_TOTAL) FROM PALUN_MAT.ITEM_COMPRA I2 JOIN PALUN_MAT.ORDEM_COMPRA C2 "
                       "  ON C2.SEQUENCIAL_ORDEM_COMPRA = I2.SEQUENCIAL_ORDEM_COMPRA WHERE I2.CODIGO_MATERIAL = :MATERIAL AND "
                       "  C2.ANO_ORDEM_COMPRA || '/' || C2.NUMERO_ORDEM_COMPRA IN (SELECT C.CARACTER FROM PALUN.CLAUSULA_IN C WHERE C.CHAVE = 97)) RATEIO "
                       "FROM PALUN_MAT.ITEM_COMPRA I JOIN PALUN_MAT.ORDEM_COMPRA C ON C.SEQUENCIAL_ORDEM_COMPRA = I.SEQUENCIAL_ORDEM_COMPRA "
                       "LEFT JOIN PALUN_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA "
                       "LEFT JOIN PALUN_GER.EMPENHO E ON E.CODIGO_EMPENHO = S.CODIGO_EMPENHO "
                       "LEFT JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = S.CODIGO_OBJETO_CUSTO "
                       "WHERE I.CODIGO_MATERIAL = :MATERIAL AND C.ANO_ORDEM_COMPRA || '/' || C.NUMERO_ORDEM_COMPRA IN "
                       "(SELECT C.CARACTER FROM PALUN.CLAUSULA_IN C WHERE C.CHAVE = 97) "
                       "GROUP BY I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, E.DESCRICAO, S.CODIGO_OBJETO_CUSTO, O.DESCRICAO "
                       "ORDER BY S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO"),
        {{QStringLiteral("MATERIAL"), Material}});
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraDistribuicaoCustoMultiCte() {
    if (!ImportacaoAutomatica || RxMemoryData->IsEmpty()) return;
    RxMDistribuicaoCusto->setFiltered(false);
    RxMemoryData->First();
    adicionaDistribuicao(MultiCte_CONTA, MultiCte_DESCR_CONTA_CONTABIL_MC, MultiCte_OBJETO_CUSTO, MultiCte_DESCR_OBJETO_CUSTO_MC,
                         R(linha(QStringLiteral("ProdutoValor")).AsFloat()));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraDistribuicaoCustoFrete() {
    if (categoriaFlag("FRETE") != 1 || RxMemoryData->IsEmpty()) return;
    db::MemTable& l = *RxMemoryData;
    double total = 0;
    for (l.First(); !l.Eof(); l.Next()) total += linha(QStringLiteral("ProdutoValorLiquido")).AsFloat();
    RxMDistribuicaoCusto->setFiltered(false);
    l.First();
    const V objeto = q_CategoriaEntrada->FieldByName(QStringLiteral("OBJETO_CUSTO_FRETE")).Value();
    if (categoriaFlag("OBTER_CONTA_DOC_REFERENCIADO") != 0) {
        auto itens = abreConsulta(
            QStringLiteral("SELECT CC.CONTA, I.VALOR_TOTAL / N.VALOR_TOTAL * 100 PERC FROM PALUN_MAT.ITEM_ENTRADA I "
                           "JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                           "JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                           "JOIN PALUN_MAT.GRUPO_CONTA_CONTABIL G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO "
                           "AND G.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                           "JOIN PALUN_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = G.CONTA_ESTOQUE "
                           "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.CODIGO_EMPRESA = :EMPRESA ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
            {{QStringLiteral("NOTA"), RxMemoryDocRelacionados->FieldByName(QStringLiteral("sequencial_nota_enbtrada")).Value()},
             {QStringLiteral("EMPRESA"), CodigoEmpresa}});
        for (itens->First(); !itens->Eof(); itens->Next())
            adicionaDistribuicao(itens->Fields(0).Value(), {}, objeto, {}, R(itens->Fields(1).AsFloat() * total / 100));
        return;
    }
    adicionaDistribuicao(q_CategoriaEntrada->FieldByName(QStringLiteral("EMPENHO_FRETE")).Value(), {}, objeto, {}, R(total));
}

// ---- the financial rows of the new invoice ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaFinanceiro() {
    // Cost objects of the items.
    db::MemTable& d = *RxMDistribuicaoCusto;
    d.setFiltered(false);
    for (d.First(); !d.Eof(); d.Next()) {
        const double almox = d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).AsFloat();
        const QString objeto = d.FieldByName(QStringLiteral("CodigoObjetoCusto")).AsString().trimmed();
        executa(QStringLiteral("INSERT INTO PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, "
                               "CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR) VALUES "
                               "(:ID, :MATERIAL, :ALMOX, :NOTA, :OBJETO, :EMPENHO, :VALOR)"),
                {{QStringLiteral("ID"), ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"))},
                 {QStringLiteral("MATERIAL"), codigo(d.FieldByName(QStringLiteral("ProdutoPara")).AsString())},
                 {QStringLiteral("ALMOX"), almox != 0 ? almox : almoxarifadoGrupo_},
                 {QStringLiteral("NOTA"), SequencialNota},
                 {QStringLiteral("OBJETO"), objeto.isEmpty() ? V() : V(objeto.toDouble())},
                 {QStringLiteral("EMPENHO"), d.FieldByName(QStringLiteral("CodigoContaContabil")).Value()},
                 {QStringLiteral("VALOR"), d.FieldByName(QStringLiteral("Valor")).AsFloat()}});
    }

    // Delivered purchase orders, each memo line bound.
    const QStringList ordens = ordensListadas();
    if (!ordens.isEmpty()) {
        LimpaClausulaIn(96);
        for (const QString& o : ordens) InsereClausulaIn(96, o);
        auto q = abreConsulta(QStringLiteral("SELECT SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM PALUN_MAT.ORDEM_COMPRA "
                                             "WHERE ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA IN (SELECT C.CARACTER FROM PALUN.CLAUSULA_IN C WHERE C.CHAVE = 96)"),
                              std::vector<std::pair<QString, core::Variant>>{});
        for (q->First(); !q->Eof(); q->Next())
            executa(QStringLiteral("DECLARE v_inicio DATE; BEGIN "
                                   "INSERT INTO PALUN_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                                   "NUMERO_ORDEM_COMPRA) VALUES (:ORDEM, :NOTA, :ANO, :NUMERO); "
                                   "SELECT MAX(INICIO_BAIXA_OC_FECHAMENTO) INTO v_inicio FROM PALUN.CONFIG_PALUN; "
                                   "IF v_inicio IS NULL OR :p_data_entrada < v_inicio THEN "
                                   "PALUN_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA(:NOTA); END IF; END;"),
                    {{QStringLiteral("ORDEM"), q->Fields(0).Value()},
                     {QStringLiteral("NOTA"), SequencialNota},
                     {QStringLiteral("ANO"), q->Fields(1).Value()},
                     {QStringLiteral("NUMERO"), q->Fields(2).Value()},
                     {QStringLiteral("p_data_entrada"), core::VarFromDateTime(core::TDateTime::fromDate(edt_Data->Date()))}});
    }

    gravaTitulos();
    gravaDocumentosReferenciados(SequencialNota);
    executa(QStringLiteral("BEGIN PALUN_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(:NOTA); END;"),
            {{QStringLiteral("NOTA"), SequencialNota}});
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaTitulos() {
    auto cobranca = abreConsulta(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL FROM PALUN_FIN.PARAMETRO_LOCAL_COBRANCA WHERE USUARIO = :USUARIO "
                                                "AND CODIGO_EMPRESA = :EMPRESA"),
                                 {{QStringLiteral("USUARIO"), UsuarioBanco().trimmed()}, {QStringLiteral("EMPRESA"), CodigoEmpresa}});
    const V empresaLocal = cobranca->IsEmpty() ? V(CodigoEmpresa) : cobranca->Fields(0).Value();
    const V especie = BuscaCampo(QStringLiteral("PALUN_MAT.PARAMETRO_MATERIAIS"), QStringLiteral("SEQUENCIAL_ESPECIE_DEFAULT"),
                                 QStringLiteral("CODIGO_EMPRESA"), {}, CodigoEmpresa);
    const core::TDateTime entrada = core::TDateTime::fromDate(edt_Data->Date());
    db::MemTable& t = *RxMTitulos;
    t.SortOnFields(QStringLiteral("DataVencimento"));
    int posicao = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++posicao;
        const double fornecedor = t.FieldByName(QStringLiteral("Fornecedor")).AsFloat();
        const V entidade = BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"), QStringLiteral("ID_ENTIDADE"), QStringLiteral("CODIGO_FORNECEDOR"), {}, fornecedor);
        if (core::VarIsNull(entidade) || EntidadeAtiva(core::VarToFloat(entidade)) == 0)
            throw core::Exception(QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        double titulo = 0;
        if (t.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1) {
            titulo = t.FieldByName(QStringLiteral("SequencialTitulo")).AsFloat();
            executa(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"),
                    {{QStringLiteral("NOTA"), SequencialNota}, {QStringLiteral("TITULO"), titulo}});
            auto pago = abreConsulta(QStringLiteral("SELECT NVL(SUM(VALOR_PAGO), 0) FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                                                    "AND SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL /* PRG #1754 */"),
                                     {{QStringLiteral("NOTA"), SequencialNota}});
            const double soma = pago->Fields(0).AsFloat();
            if (soma == 0 && nValotTotalNF == 0)
                throw core::Exception(QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"));
            if (soma > nValotTotalNF)
                throw core::Exception(QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!"));
        } else {
            titulo = ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR"));
            const V vencimento = t.FieldByName(QStringLiteral("DataVencimento")).Value();
            executa(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, "
                                   "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, "
                                   "CODIGO_EMPRESA_LOCAL, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO, ABATIMENTO, DESPESAS, DESCONTO_DIARIO, "
                                   "JUROS_MULTA, JUROS_MORA, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_INDICE, NUMERO_TITULO_BANCO) "
                                   "SELECT :TITULO, :FORNECEDOR, :EMISSAO, :VENCIMENTO, :VENCIMENTO, :VALOR, :NUMERO, :EMPRESA, :NOTA, :LOCAL, "
                                   "0, 0, 0, 0, 0, 0, 0, 0, 0, :ESPECIE, 'M', N.CODIGO_INDICE, '.' FROM PALUN_MAT.NOTA_ENTRADA N "
                                   "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                    {{QStringLiteral("TITULO"), titulo},
                     {QStringLiteral("FORNECEDOR"), fornecedor},
                     {QStringLiteral("EMISSAO"), core::VarFromDateTime(entrada)},
                     {QStringLiteral("VENCIMENTO"), vencimento},
                     {QStringLiteral("VALOR"), t.FieldByName(QStringLiteral("Valor")).AsFloat()},
                     {QStringLiteral("NUMERO"), NumeroNota + QStringLiteral("-") + QString::number(posicao)},
                     {QStringLiteral("EMPRESA"), CodigoEmpresa},
                     {QStringLiteral("NOTA"), SequencialNota},
                     {QStringLiteral("LOCAL"), empresaLocal},
                     {QStringLiteral("ESPECIE"), especie}});
        }
        // The title's cost rows and, when approved, its approval under replication mode; the
        // mode is left again whatever happens in the block.
        const bool aprovado = t.FieldByName(QStringLiteral("Aprovado")).AsString() == QLatin1String("1");
        executa(QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:NOTA, :TITULO); ") +
                    (aprovado ? QStringLiteral("PALUN.PKG_RPL.ENABLE_REPLICATION_MODE; "
                                               "UPDATE PALUN_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO "
                                               "AND NVL(SITUACAO_APROVACAO, ' ') <> 'A'; "
                                               "PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; ")
                              : QString()) +
                    QStringLiteral("EXCEPTION WHEN OTHERS THEN PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; RAISE; END;"),
                {{QStringLiteral("NOTA"), SequencialNota}, {QStringLiteral("TITULO"), titulo}});
    }
}

// ---- referenced documents ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaDocumentosReferenciados(double SequencialNotaEntrada) {
    if (categoriaFlag("RELACIONAR_DOCUMENTOS") != 1) return;
    db::MemTable& r = *RxMemoryDocRelacionados;
    for (r.First(); !r.Eof(); r.Next()) {
        std::vector<std::pair<QString, core::Variant>> p = {
            {QStringLiteral("ID"), ProximaSequencia(QStringLiteral("palun_mat.sq_nota_entrada_documentos"))},
            {QStringLiteral("NOTA"), SequencialNotaEntrada}};
        V entrada, saida, chave, produtor, tipo, modelo, numero, serie, emissao;
        const QString ch = r.FieldByName(QStringLiteral("chaveacesso")).AsString().trimmed();
        const QString mod = r.FieldByName(QStringLiteral("Mod")).AsString().trimmed();
        if (!ch.isEmpty()) {
            auto nf = abreConsulta(QStringLiteral("SELECT TIPO_DOCUMENTO, SEQUENCIAL_NOTA FROM PALUN_NFE.NOTA_FISCAL WHERE CHAVE_ACESSO = :CHAVE "
                                                  "AND CODIGO_EMPRESA = :EMPRESA ORDER BY ID_NOTA_FISCAL"),
                                   {{QStringLiteral("CHAVE"), ch}, {QStringLiteral("EMPRESA"), CodigoEmpresa}});
            tipo = QStringLiteral("I");
            for (nf->First(); !nf->Eof(); nf->Next()) {
                modelo = QStringLiteral("NFE");
                chave = ch;
                if (nf->Fields(0).AsInteger() == 1) {
                    tipo = QStringLiteral("S");
                    saida = nf->Fields(1).Value();
                } else {
                    tipo = QStringLiteral("E");
                    entrada = nf->Fields(1).Value();
                }
            }
        } else if (QStringList{QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("4"), QStringLiteral("04")}.contains(mod)) {
            modelo = mod.endsWith(QLatin1Char('1')) ? QStringLiteral("NF") : QStringLiteral("NFP");
            const QString valor = r.FieldByName(QStringLiteral("Valor")).AsString();
            const QString data = r.FieldByName(QStringLiteral("DataEmissao")).AsString();
            const std::optional<double> total = importacao::numeroXML(valor);
            std::vector<std::pair<QString, core::Variant>> b = {{QStringLiteral("SERIE"), r.FieldByName(QStringLiteral("serie")).AsString()},
                                                               {QStringLiteral("DATA"), data},
                                                               {QStringLiteral("NUMERO"), r.FieldByName(QStringLiteral("Nota")).Value()},
                                                               {QStringLiteral("ESPECIE"), r.FieldByName(QStringLiteral("especie")).AsString()}};
            QString sql = QStringLiteral("SELECT ID_NOTA_FISCAL_PRODUTOR FROM PALUN_PEC.NOTA_FISCAL_PRODUTOR WHERE TRUNC(DATA_EMISSAO) = "
                                         "TO_DATE(:DATA, 'DD/MM/YYYY') AND ESPECIE = :ESPECIE AND NUMERO_NOTA_FISCAL_PRODUTOR = :NUMERO "
                                         "AND SERIE = :SERIE AND CHAVE_ACESSO IS NULL");
            if (valor != QLatin1String("0")) {
                sql += QStringLiteral(" AND VALOR_TOTAL = :VALOR");
                b.emplace_back(QStringLiteral("VALOR"), total ? V(*total) : V());
            }
            auto nfp = abreConsulta(sql + QStringLiteral(" ORDER BY ID_NOTA_FISCAL_PRODUTOR"), b);
            tipo = QStringLiteral("I");
            for (nfp->First(); !nfp->Eof(); nfp->Next()) {
                produtor = nfp->Fields(0).Value();
                tipo = QStringLiteral("R");
            }
            if (core::VarIsNull(produtor)) {
                serie = r.FieldByName(QStringLiteral("serie")).AsString();
                numero = r.FieldByName(QStringLiteral("Nota")).AsString();
                emissao = data;
            }
        }
        p.insert(p.end(), {{QStringLiteral("ENTRADA"), entrada}, {QStringLiteral("SAIDA"), saida}, {QStringLiteral("CHAVE"), chave},
                           {QStringLiteral("PRODUTOR"), produtor}, {QStringLiteral("TIPO"), tipo}, {QStringLiteral("MODELO"), modelo},
                           {QStringLiteral("NUMERO"), numero}, {QStringLiteral("SERIE"), serie}, {QStringLiteral("EMISSAO"), emissao}});
        executa(QStringLiteral("BEGIN INSERT INTO PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
                               "NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, CHAVE_ACESSO, ID_NOTA_FISCAL_PRODUTOR, TIPO, MODELO, "
                               "NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO) VALUES (:ID, :NOTA, :ENTRADA, :SAIDA, :CHAVE, :PRODUTOR, :TIPO, :MODELO, "
                               ":NUMERO, :SERIE, :EMISSAO); END;"),
                p);
    }
}

// ---- CT-e import parameters ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaParametrosCte(const ParametroCte& Item) {
    // Checked on every save for the category and description (not once per library load), with
    // the item's values handed in.
    importacao::gravaParametroCte(SeqCategoriaEntrada, linha(QStringLiteral("ProdutoDescricao")).AsString(), Item);
}
