// The RPS of a service invoice as TX2 text for Manager eDoc: the generic "TecnoNFSe" pattern, or
// Birigui's own layout for a company of that city; the lot's header lines; the stored copy.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"

#include <memory>

namespace {

using edoc_sql::tx2::d2;

// Binds only ID_NOTA and returns the query unopened, so the caller can still bind DADOS before
// Open. The SQL passed in must therefore contain :ID_NOTA. The caller owns the query through the
// returned pointer.
std::unique_ptr<db::Query> consultaNFSe(const char* nome, const QString& sql, const core::Variant& id) {
    auto q = consultas::Nova(nome, sql);
    q->ParamByName(QStringLiteral("ID_NOTA")).setValue(id);
    return q;
}

// The service items' sums and greatest values, one row per invoice.
const QString kItens = QStringLiteral(
    "LEFT JOIN (SELECT i.id_nota_fiscal,"
    "                  SUM(ROUND(NVL(i.base_calculo_pis, 0) * NVL(i.aliquota_pis, 0) / 100, 2)) pis,"
    "                  SUM(ROUND(NVL(i.base_calculo_cofins, 0) * NVL(i.aliquota_cofins, 0) / 100, 2)) cofins,"
    "                  SUM(ROUND(NVL(i.total_item, 0) * NVL(s.csll, 0) / 100, 2)) csll,"
    "                  SUM(ROUND(NVL(i.total_item, 0) * NVL(s.irrf, 0) / 100, 2)) irrf,"
    "                  SUM(ROUND(NVL(i.total_item, 0) * NVL(s.inss, 0) / 100, 2)) inss,"
    "                  SUM(s.quantidade) quantidade, MAX(s.descricao) descricao, MAX(i.valor_unitario) valor_unitario,"
    "                  MAX(s.aliquota_issqn_nfe) aliquota_iss, MAX(s.codigo_natureza_operacao) natureza"
    "             FROM palun_nfe.item_nota i"
    "             JOIN palun_mat.item_nota_servico s ON s.id_item_nota = i.id_item_nota"
    "            GROUP BY i.id_nota_fiscal) it ON it.id_nota_fiscal = nf.id_nota_fiscal");

// Shared by both tag queries, which rely on the aliases nf, ns, e, p and ent. An invoice without
// its nota_saida or empresa row gives no result, while missing parameters or a missing entidade
// only leave nulls. The trailing space matters, because the next SQL piece is appended directly
// and kItens starts with LEFT JOIN.
const QString kOrigem = QStringLiteral(
    "  FROM palun_nfe.nota_fiscal nf"
    "  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"
    "  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"
    "  LEFT JOIN palun_nfe.parametros p ON p.codigo_empresa = nf.codigo_empresa"
    "  LEFT JOIN palun_ven.entidade ent ON ent.id_entidade = nf.id_entidade_dest ");

// Uses the aliases p and e from kOrigem. Because of the NVL, a company with no parametros row, or
// a null environment, is treated like environment 2 and gets '555555'. Any other value sends the
// company's own inscription.
const QString kInscricaoPrestador =
    QStringLiteral("CASE WHEN NVL(p.identificacao_ambiente_nfe, 2) = 2 THEN '555555' ELSE e.inscricao_municipal END");

// Parameters: ID_NOTA, DADOS (the print data, one blank without titles).
QString sqlTagsNFSe() {
    using edoc_sql::tx2::campos;
    // Each pair is a tag name and the SQL expression that fills it. The it columns come from
    // kItens, already grouped to one row per invoice, so several services don't multiply the
    // result. Taxes are rounded per item before they are summed: two items of base 1.00 at 0.65%
    // give 0.01 + 0.01 = 0.02, whereas the rate on the total of 2.00 would give 0.01. A null
    // observation still leaves the text "|Observacao=" after DADOS, as Oracle joins null as empty
    // text.
    return QStringLiteral("SELECT ") +
           campos({{"NumeroRps", QStringLiteral("nf.numero_documento")},
                   {"SerieRps", QStringLiteral("nf.serie")},
                   {"DataEmissao", QStringLiteral("TO_CHAR(nf.data_emissao, 'YYYY-MM-DD')")},
                   {"TipoTributacao", QStringLiteral("6")},
                   {"CodigoCidadePrestacao", QStringLiteral("e.codigo_ibge_cidade")},
                   {"RazaoSocialTomador", QStringLiteral("nf.nome_dest")},
                   {"EnderecoTomador", QStringLiteral("nf.logradouro_dest")},
                   {"NumeroTomador", QStringLiteral("nf.numero_dest")},
                   {"DescricaoCidadeTomador", QStringLiteral("nf.municipio_dest")},
                   {"CodigoCidadeTomador", QStringLiteral("nf.codigo_municipio_dest")},
                   {"UfTomador", QStringLiteral("nf.uf_dest")},
                   {"PaisTomador", QStringLiteral("nf.pais_dest")},
                   {"TelefoneTomador", QStringLiteral("nf.telefone_dest")},
                   {"CepTomador", QStringLiteral("nf.cep_dest")},
                   {"BairroTomador", QStringLiteral("nf.bairro_dest")},
                   {"CpfCnpjTomador", QStringLiteral("nf.cnpj_cpf_dest")},
                   {"InscricaoEstadualTomador", QStringLiteral("nf.inscricao_estadual_dest")},
                   {"InscricaoMunicipalPrestador", kInscricaoPrestador},
                   {"razaoSocialPrestador", QStringLiteral("e.razao_social")},
                   {"CodigoTributacaoMunicipio", QStringLiteral("ns.codigo_atividade_servico")},
                   {"InscricaoMunicipalTomador", QStringLiteral("ent.inscricao_municipal")},
                   {"ValorPis", d2(QStringLiteral("it.pis"))},
                   {"ValorCofins", d2(QStringLiteral("it.cofins"))},
                   {"ValorCsll", d2(QStringLiteral("it.csll"))},
                   {"ValorIr", d2(QStringLiteral("it.irrf"))},
                   {"ValorInss", d2(QStringLiteral("it.inss"))},
                   {"QuantidadeServicos", edoc_sql::tx2::d4(QStringLiteral("it.quantidade"))},
                   {"DiscriminacaoServico", QStringLiteral("it.descricao")},
                   {"ValorUnitarioServico", d2(QStringLiteral("it.valor_unitario"))},
                   {"AliquotaISS", d2(QStringLiteral("it.aliquota_iss"))},
                   {"IssRetido", QStringLiteral("2")},
                   {"idIntegracao", QStringLiteral("nf.id_nota_fiscal")},
                   {"dadosimpressao", QStringLiteral(":DADOS || '|Observacao=' || ns.observacoes_corpo")},
                   {"chave", QStringLiteral("nf.id_nota_fiscal")}}) +
           kOrigem + kItens + QStringLiteral(" WHERE nf.id_nota_fiscal = :ID_NOTA AND UPPER(e.cidade) <> 'BIRIGUI'");
}

// Parameters: ID_NOTA, DADOS (the print data, empty without titles).
QString sqlTagsNFSeBirigui() {
    using edoc_sql::tx2::campos;
    // Differs from the generic query in more than tag names: dates go as day/month/year, and the
    // observation has its own tag instead of being appended to the print data. The carrier is a
    // LEFT JOIN, so an invoice without one keeps its row. The city test is the opposite of the
    // generic one, so an invoice matches at most one of the two queries, and a company with a null
    // city matches neither.
    return QStringLiteral("SELECT ") +
           campos({{"Numerort", QStringLiteral("nf.numero_documento")},
                   {"codigoseriert", QStringLiteral("nf.serie")},
                   {"DataEmissaoRT", QStringLiteral("TO_CHAR(nf.data_emissao, 'DD/MM/YYYY')")},
                   {"NumeroNfd", QStringLiteral("0")},
                   {"CodSerieDocumento", QStringLiteral("nf.serie")},
                   {"CodNaturezaOperacao", QStringLiteral("it.natureza")},
                   {"CodigoCidade", QStringLiteral("e.codigo_ibge_cidade")},
                   {"InscricaoMunicipalEmissor", kInscricaoPrestador},
                   {"DataEmissao", QStringLiteral("TO_CHAR(nf.data_emissao, 'DD/MM/YYYY')")},
                   {"RazaoTomador", QStringLiteral("nf.nome_dest")},
                   {"NomeFantasiaTomador", QStringLiteral("nf.nome_dest")},
                   {"EnderecoTomador", QStringLiteral("nf.logradouro_dest")},
                   {"NumeroEnderecoTomador", QStringLiteral("nf.numero_dest")},
                   {"CidadeTomador", QStringLiteral("nf.municipio_dest")},
                   {"EstadoTomador", QStringLiteral("nf.uf_dest")},
                   {"PaisTomador", QStringLiteral("nf.pais_dest")},
                   {"FoneTomador", QStringLiteral("nf.telefone_dest")},
                   {"FaxTomador", QStringLiteral("nf.telefone_dest")},
                   {"CepTomador", QStringLiteral("nf.cep_dest")},
                   {"BairroTomador", QStringLiteral("nf.bairro_dest")},
                   {"EmailTomador", QStringLiteral("e.email_financeiro")},
                   {"tppessoa", QStringLiteral("nf.tipo_dest")},
                   {"CpfCnpjTomador", QStringLiteral("nf.cnpj_cpf_dest")},
                   {"InscricaoEstadualTomador", QStringLiteral("nf.inscricao_estadual_dest")},
                   {"InscricaoMunicipalTomador", QStringLiteral("ent.inscricao_municipal")},
                   {"Observacao", QStringLiteral("ns.observacoes_corpo")},
                   {"RazaoTransportadora", QStringLiteral("nf.nome_transportadora")},
                   {"CpfCnpjTransportadora", QStringLiteral("tr.cgc")},
                   {"EnderecoTransportadora", QStringLiteral("CAST(NULL AS VARCHAR2(1))")},
                   {"Pis", d2(QStringLiteral("it.pis"))},
                   {"Cofins", d2(QStringLiteral("it.cofins"))},
                   {"Csll", d2(QStringLiteral("it.csll"))},
                   {"Irrf", d2(QStringLiteral("it.irrf"))},
                   {"Inss", d2(QStringLiteral("it.inss"))},
                   {"DescDeducoesConstrucao", QStringLiteral("CAST(NULL AS VARCHAR2(1))")},
                   {"TotalDeducoesConstrucao", QStringLiteral("0")},
                   {"TributadoNoMunicipio", QStringLiteral("'True'")},
                   {"DADOSIMPRESSAO", QStringLiteral(":DADOS")},
                   {"idIntegracao", QStringLiteral("nf.id_nota_fiscal")},
                   {"chave", QStringLiteral("nf.id_nota_fiscal")}}) +
           kOrigem + QStringLiteral(" LEFT JOIN palun_ven.transportadora tr ON tr.sequencial_transportadora = nf.sequencial_transportadora ") +
           kItens + QStringLiteral(" WHERE nf.id_nota_fiscal = :ID_NOTA AND UPPER(e.cidade) = 'BIRIGUI'");
}

// The print data of the invoice's receivable titles; null without titles.
const QString kDadosImpressao = QStringLiteral(
    "SELECT CASE WHEN COUNT(t.sequencial_titulo_receber) > 0 THEN"
    "         'NumeroFatura=' || MAX(t.numero_titulo) ||"
    "         '|ValorTotalLiquido=' || TO_CHAR(SUM(t.valor), 'FM9999999999990.00') ||"
    "         '|DataVencimentoFatura=' || CASE WHEN COUNT(t.sequencial_titulo_receber) = 1"
    "                                         THEN TO_CHAR(MAX(t.data_vencimento), 'DD/MM/YYYY') ELSE 'Parcelado' END ||"
    "         '|PrestacaoServ=xxxxx' ||"
    "         '|ValorExtenso=' || TRIM(palun.extenso(SUM(t.valor))) ||"
    "         '|EndCobranca=' || MAX(NVL(c.endereco_cobranca, c.endereco)) END dados"
    "  FROM palun_mat.nota_saida ns"
    "  JOIN palun_fin.relacionamento_titulo_receber r ON r.sequencial_nota_saida = ns.sequencial_nota_saida"
    "  JOIN palun_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber"
    "  LEFT JOIN palun_fin.cliente c ON c.codigo_cliente = t.codigo_cliente"
    " WHERE ns.id_nota_fiscal = :ID_NOTA");

// One row per title, by due date and then number. COUNT(*) OVER () repeats the total on each row,
// so the caller knows how many titles there are from the first row, without a second query.
const QString kFaturas = QStringLiteral(
    "SELECT t.numero_titulo NumFatura, TO_CHAR(t.data_vencimento, 'DD/MM/YYYY') VencimentoFatura,"
    "       TO_CHAR(t.valor, 'FM9999999999990.00') ValorFatura, t.sequencial_titulo_receber chave,"
    "       COUNT(*) OVER () cont"
    "  FROM palun_mat.nota_saida ns"
    "  JOIN palun_fin.relacionamento_titulo_receber r ON r.sequencial_nota_saida = ns.sequencial_nota_saida"
    "  JOIN palun_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber"
    " WHERE ns.id_nota_fiscal = :ID_NOTA"
    " ORDER BY t.data_vencimento, t.numero_titulo");

// One row per service, unlike the tag queries, which sum the items. The LEFT JOIN keeps a service
// that has no item_nota row, with a null unit price. The masks fix the decimals with a period
// whatever the session's locale: a quantity of 2.5 becomes 2.5000 and a price of 10 becomes 10.00.
const QString kItensBirigui = QStringLiteral(
    "SELECT TO_CHAR(s.quantidade, 'FM9999999990.0000') Quantidade, s.descricao Descricao, ns.codigo_atividade_servico Codatividade,"
    "       TO_CHAR(i.valor_unitario, 'FM9999999999990.00') ValorUnitario,"
    "       TO_CHAR(s.aliquota_issqn_nfe, 'FM9999999999990.00') Aliquota, 'False' ImpostoRetido,"
    "       s.sequencial_item_nota_servico chave"
    "  FROM palun_mat.nota_saida ns"
    "  JOIN palun_mat.item_nota_servico s ON s.sequencial_nota_saida = ns.sequencial_nota_saida"
    "  LEFT JOIN palun_nfe.item_nota i ON i.id_item_nota = s.id_item_nota"
    " WHERE ns.id_nota_fiscal = :ID_NOTA"
    " ORDER BY s.sequencial_item_nota_servico");

}  // namespace

// Gives out the SQL with :ID_NOTA still to be bound. The constant is set up at program start, so
// don't call this from another source file's static initialiser.
QString edoc_sql::dadosImpressaoNFSe() { return kDadosImpressao; }
// Both variants need ID_NOTA and DADOS bound before they are opened.
QString edoc_sql::tagsNFSe(bool birigui) { return birigui ? sqlTagsNFSeBirigui() : sqlTagsNFSe(); }

// Trimming and upper-casing let a parameter such as " Birigui " match. This answer picks the tag
// query, which then tests the city in the empresa table itself, so the parameter and the table
// must name the same city. If they disagree, the query returns no row and gerarNFSe throws.
bool TF_eDoc::empresaBirigui() const { return valorParametro("CIDADE").trimmed().toUpper() == QLatin1String("BIRIGUI"); }

// Birigui gets two lines, formato and nomecidade; any other city gets padrao between them.
QStringList TF_eDoc::cabecalhoLoteNFSe() const {
    QStringList lote{QStringLiteral("formato=tx2")};
    if (!empresaBirigui()) lote << QStringLiteral("padrao=TecnoNFSe");
    // The city goes out as the parameter holds it, without the trimming and upper-casing used for
    // the comparison. The + binds tighter than <<, so label and value form a single list entry.
    lote << QStringLiteral("nomecidade=") + valorParametro("CIDADE");
    return lote;
}

// Builds the text in rNFe.NFe in the order the blocks must appear, then stores a copy. Generic
// invoices have a single RPS block; Birigui adds separate blocks for titles and services after it.
// If a query fails or finds no invoice, the exception reaches the caller with the list only partly
// filled.
void TF_eDoc::gerarNFSe(TNFe& rNFe) {
    // Assigning rather than appending drops lines from an earlier run, so generating the same
    // invoice again doesn't duplicate its blocks.
    rNFe.NFe = QStringList{QStringLiteral("INCLUIRRPS")};
    // Read once, so that the query, the DADOS default and the block layout all follow the same
    // choice.
    const bool birigui = empresaBirigui();
    auto dados = consultaNFSe("Q_DadosImpressaoNFSe", kDadosImpressao, rNFe.id_nota);
    dados->Open();
    // The query is an aggregate without GROUP BY, so it returns one row even when there are no
    // titles; the CASE without ELSE then makes its value null. Titles of 100.00 and 50.00 give
    // ValorTotalLiquido=150.00 and Parcelado in place of a due date.
    const core::Variant impressao = dados->IsEmpty() ? core::Variant() : dados->Fields(0).Value();
    auto tags = birigui ? consultaNFSe("Q_TagsNFSeBirigui", sqlTagsNFSeBirigui(), rNFe.id_nota)
                        : consultaNFSe("Q_TagsNFSe", sqlTagsNFSe(), rNFe.id_nota);
    // DADOS must get a value on either path, since both tag queries contain the parameter.
    if (core::VarIsNull(impressao))
        tags->ParamByName(QStringLiteral("DADOS")).setAsString(birigui ? QString() : QStringLiteral(" "));
    else
        tags->ParamByName(QStringLiteral("DADOS")).setValue(impressao);
    // Closes the tag query on every way out, including the exception below. It is declared after
    // tags, so it is destroyed first and its reference is still valid.
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.Close(); }
    } fecha{*tags};
    tags->Open();
    // Reached when the invoice doesn't exist, lacks a row that kOrigem requires, or has a company
    // whose city contradicts the chosen layout.
    if (tags->IsEmpty()) throw core::Exception(QStringLiteral("NFSe ") + numeroNota(rNFe.id_nota) + QStringLiteral(" não encontrada para o RPS."));
    edoc::incluirCamposTX2(rNFe.NFe, *tags);
    // Must come before SALVARRPS, so that the printer line falls inside the RPS block in both
    // layouts.
    adicionarImpressoraTX2(rNFe);
    if (!birigui) {
        // Here the e-mail lines belong inside the RPS block, so they are added before it is
        // closed.
        incluirEmailTX2NFSe(rNFe);
        rNFe.NFe << QStringLiteral("SALVARRPS");
    } else {
        // The RPS block is closed first, because titles and services follow as blocks of their
        // own.
        rNFe.NFe << QStringLiteral("SALVARRPS");
        auto faturas = consultaNFSe("Q_FaturaNFSe", kFaturas, rNFe.id_nota);
        faturas->Open();
        // A single title gets no FATURA block, as its number, value and due date are already in
        // the print data. With three titles the print data says Parcelado and three blocks follow,
        // each with its own date and value.
        if (!faturas->IsEmpty() && faturas->FieldByName(QStringLiteral("CONT")).AsInteger() > 1)
            for (faturas->First(); !faturas->Eof(); faturas->Next()) {
                rNFe.NFe << QStringLiteral("INCLUIRFATURA");
                // Naming the fields here keeps chave and cont out of the text and fixes the
                // spelling of the tags, since Oracle returns unquoted aliases in upper case.
                for (const char* campo : {"NumFatura", "VencimentoFatura", "ValorFatura"})
                    rNFe.NFe << QLatin1String(campo) + QLatin1Char('=') + faturas->FieldByName(QLatin1String(campo)).AsString();
                rNFe.NFe << QStringLiteral("SALVARFATURA");
            }
        auto itens = consultaNFSe("Q_ItensNFSeBirigui", kItensBirigui, rNFe.id_nota);
        itens->Open();
        // An invoice without services adds no block and raises no error.
        for (itens->First(); !itens->Eof(); itens->Next()) {
            rNFe.NFe << QStringLiteral("INCLUIRSERVICO");
            edoc::incluirCamposTX2(rNFe.NFe, *itens);
            rNFe.NFe << QStringLiteral("SALVARSERVICO");
        }
        // For Birigui the e-mail lines come last, after the service blocks.
        incluirEmailTX2NFSe(rNFe);
    }
    // Runs last so that the stored copy holds the complete text, e-mail lines included.
    gravarTX2NotaFiscal(rNFe, QStringLiteral("NFSe"));
}

QString TF_eDoc::impressoraEDoc() {
    // Active is tested first, so the fields are read only from an open query with a row. ItemIndex
    // above 0 rules out both no selection (-1) and the first entry of the list (0). Otherwise the
    // result is empty, meaning no printer.
    if (Q_UsuarioPreferencias.Active() && !Q_UsuarioPreferencias.IsEmpty() &&
        Q_UsuarioPreferencias.FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).AsInteger() == 1 && ComboBoxImpressoras->ItemIndex() > 0)
        return ComboBoxImpressoras->Text();
    return {};
}

void TF_eDoc::adicionarImpressoraTX2(TNFe& rNFe) {
    const QString impressora = impressoraEDoc();
    // Without a chosen printer the tag is left out altogether, not written with an empty value.
    if (!impressora.isEmpty()) rNFe.NFe << QStringLiteral("impressora=") + impressora;
}

void TF_eDoc::gravarTX2NotaFiscal(const TNFe& rNFe, const QString& documento) {
    // The copy kept with the invoice never stops the send, but a failure is said.
    try {
        // The lines are joined with CRLF into one text for the column. The values are bound by
        // position: text first, then the invoice id.
        db::execSql(BaseDeDados().connection(), QStringLiteral("UPDATE palun_nfe.nota_fiscal SET arquivo_tx2 = :1 WHERE id_nota_fiscal = :2"),
                    {rNFe.NFe.join(QStringLiteral("\r\n")), rNFe.id_nota});
    } catch (const core::EAbort&) {
        // Caught ahead of the general handler so that an abort still stops the caller instead of
        // ending up as a log line.
        throw;
    } catch (const std::exception& e) {
        // After logging in red the method returns normally, and rNFe.NFe still holds the whole
        // text for the send. The documento argument only names the kind of document in this
        // message.
        exibirLog(QStringLiteral("Não foi possível gravar o TX2 da ") + documento + QLatin1Char(' ') + numeroNota(rNFe.id_nota) +
                      QStringLiteral(": ") + QString::fromUtf8(e.what()),
                  ui::clRed);
    }
}
