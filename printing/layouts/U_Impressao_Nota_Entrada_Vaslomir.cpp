// Vaslomir's form (66 lines, straight to the printer port): an invoice printed for the first time
// shows the number it will take on the form, the company's next free one; no titles.
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "printing/layouts/Layouts.h"

using namespace impressao;

namespace {

// Prints an entry invoice addressed to its supplier on a single-page form. The header query drives
// the loop: each row prints its number and header cells, then its items from a second query, then
// the notes, the totals and the carrier. An invoice not yet marked with USO_INTERNO 'I' shows a
// number worked out from the invoices already stored. The mark is set at the very end, and only if
// closing the page reported success.
const QString kProgramaVaslomir = QStringLiteral("/*PRG #7591*/");
// Items start at row 19, so 13 of them end at row 31 and stay clear of the notes, which start at
// row 33.
constexpr int kLimiteItens = 13;

// The company's next number: of its NF invoices, or, when it controls the numbering, of the
// species and series of its parameters.
double proximoNumeroVaslomir(double empresa) {
    // A and B each work out a next number, and P chooses between them: CONTROLA_NUMERACAO_NOTA
    // equal to 1 takes B, while another value or null takes A. The three are aggregates without
    // GROUP BY, so each gives exactly one row and so does their join, which is why the result is
    // read without testing Eof. A highest number of 412 gives 413; with no invoice at all, NVL
    // makes it 1.
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(QStringLiteral(
        "SELECT DECODE(P.CONTROLA_NUMERACAO_NOTA, 1, B.NOTA_ENTRADA, A.NOTA_ENTRADA) NOTA_ENTRADA,\n"
        " DECODE(P.CONTROLA_NUMERACAO_NOTA, 1, B.DATA_EMISSAO, A.DATA_EMISSAO) ULTIMA_DATA_FATURAMENTO\n"
        "FROM (SELECT NVL(MAX(N.NOTA_ENTRADA), 0) + 1 NOTA_ENTRADA, NVL(MAX(N.DATA_EMISSAO), TRUNC(SYSDATE)) DATA_EMISSAO\n"
        "        FROM PALUN_MAT.NOTA_ENTRADA N\n"
        "       WHERE N.CODIGO_EMPRESA = :empresa AND N.ESPECIE = 'NF' AND N.ORIGEM <> 'D') A,\n"
        "     (SELECT NVL(MAX(N.NOTA_ENTRADA), 0) + 1 NOTA_ENTRADA, NVL(MAX(N.DATA_EMISSAO), TRUNC(SYSDATE)) DATA_EMISSAO\n"
        "        FROM PALUN_MAT.NOTA_ENTRADA N, PALUN_VEN.PARAMETROS PV\n"
        "       WHERE N.CODIGO_EMPRESA = :empresa AND PV.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
        "         AND N.ESPECIE = PV.ESPECIE AND N.SERIE = PV.SERIE AND N.ORIGEM <> 'D') B,\n"
        "     (SELECT MAX(CONTROLA_NUMERACAO_NOTA) CONTROLA_NUMERACAO_NOTA FROM PALUN_VEN.PARAMETROS\n"
        "       WHERE CODIGO_EMPRESA = :empresa) P"));
    q->ParamByName(QStringLiteral("empresa")).setValue(empresa);
    q->Open();
    return q->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsFloat();
}

// Columns only: the row comes from the item loop, which adds the item's index to 19.
const std::vector<ColunaItem> kItens{
    {2, "CODIGO_MATERIAL"},
    {12, "DESCRICAO", Regra::Corta40},
    {81, "UNIDADE_ENTRADA"},
    {87, "QUANTIDADE_UND", Regra::Quantidade, true},
    {100, "VALOR_UNITARIO", Regra::ValorRA10, true},
    {120, "VALOR_TOTAL", Regra::ValorRA10, true},
    {136, "ALIQUOTA_ICMS", Regra::Aliquota, true},
};

}  // namespace

void ImprimeNotaEntradaVaslomir(QObject*, dotmatrix::TRDprint* RDprint, double id) {
    JobDaNota job(RDprint);
    dotmatrix::TRDprint& rd = job.rd();
    auto cabecalho = abreConsulta(sqlCabecalho(kProgramaVaslomir), id);
    rd.FonteTamanhoPadrao = dotmatrix::S20cpp;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 160;
    rd.TamanhoQteLPP = dotmatrix::Seis;
    rd.UsaGerenciadorImpr = false;
    rd.Abrir();

    bool impressa = false;
    for (; !cabecalho->Eof(); cabecalho->Next()) {
        const db::DataSet& c = *cabecalho;
        // Printed only: the row keeps its own number.
        double numero = c.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsFloat();
        // Anything other than 'I', an empty mark included, counts as not yet printed and gets the
        // computed number.
        if (c.FieldByName(QStringLiteral("USO_INTERNO")).AsString() != QLatin1String("I"))
            numero = proximoNumeroVaslomir(c.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
        // Formatted once so that the boxes at rows 4 and 62 show the same text; 413 becomes
        // 000413.
        const QString textoNumero = formata(QStringLiteral("000000"), numero);
        rd.Imp(4, 124, QStringLiteral("XX"), 0);
        rd.ImpF(4, 144, textoNumero, dotmatrix::comp12, 0);
        imprimeCelulas(rd, c,
                       {
                           {9, 2, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
                           {9, 49, "CODIGO_NATUREZA_OPERACAO"},
                           {12, 2, "RAZAO_SOCIAL_FORNECEDOR"},
                           {12, 104, "CGC_FORNECEDOR", Regra::CnpjCpf},
                           {12, 148, "DATA_EMISSAO"},
                           {14, 4, "ENDERECO_FORNECEDOR"},
                           {14, 124, "CEP_FORNECEDOR"},
                           {14, 148, "DATA_ENTRADA"},
                           {16, 4, "CIDADE_FORNECEDOR"},
                           {16, 66, "FONE_FORNECEDOR"},
                           {16, 95, "UF_FORNECEDOR"},
                           {16, 106, "IE_FORNECEDOR"},
                       });

        Variante v;
        v.programa = kProgramaVaslomir;
        auto itens = abreConsulta(sqlItens(v), id);
        int linhas = 0;
        // The count advances together with the cursor, so it gives the row of the current item
        // and, after the loop, the number of items that the limit is checked against.
        for (; !itens->Eof(); itens->Next(), ++linhas) imprimeLinhaItem(rd, 19 + linhas, *itens, kItens);
        const double liquido = c.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat() - c.FieldByName(QStringLiteral("DESCONTO")).AsFloat() -
                               c.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS")).AsFloat();
        rd.Imp(39, 138, AlinhaDireita(formataValor(liquido), 10), 0);
        if (linhas > kLimiteItens) recusaItens();

        // The notes fill three rows of 80 characters, taken from offsets 0, 80 and 160. A shorter
        // text leaves the later rows empty, and whatever follows character 240 is not printed.
        const QString notas = JuntaLinhas(c.FieldByName(QStringLiteral("OBSERVACOES")).AsString());
        rd.Imp(33, 7, notas.mid(0, 80), 0);
        rd.Imp(34, 7, notas.mid(80, 80), 0);
        rd.Imp(35, 7, notas.mid(160, 80).trimmed(), 0);

        // With Regra::Fixo the string is the text to print, not a column name, so the "0,00" boxes
        // do not depend on the invoice.
        imprimeCelulas(rd, c,
                       {
                           {39, 12, "BASE_CALCULO_ICMS", Regra::Valor},
                           {39, 44, "VALOR_ICMS", Regra::Valor},
                           {39, 80, "0,00", Regra::Fixo},
                           {39, 110, "0,00", Regra::Fixo},
                           {39, 138, "TOTAL_PRODUTOS", Regra::ValorRA10},
                           {41, 12, "FRETE", Regra::Valor},
                           {41, 44, "0,00", Regra::Fixo},
                           {41, 80, "0,00", Regra::Fixo},
                           {41, 110, "VALOR_IPI", Regra::Valor},
                           {41, 138, "VALOR_TOTAL", Regra::ValorRA10},
                           {44, 2, "RAZAO_SOCIAL_TRANSPORTADORA", Regra::SemAcento},
                           {44, 99, "TIPO_FRETE"},
                           {44, 102, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
                           {44, 128, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
                           {46, 2, "ENDERECO_TRANSPORTADORA"},
                           {46, 82, "CIDADE_TRANSPORTADORA"},
                           {46, 120, "UF_TRANSPORTADORA"},
                           {46, 128, "IE_TRANSPORTADORA"},
                           {48, 12, "QUANTIDADE_VOLUMES"},
                           {48, 20, "ESPECIE_VOLUMES"},
                           {48, 116, "PESO_BRUTO", Regra::ValorRA10},
                           {48, 142, "PESO_LIQUIDO", Regra::ValorRA10},
                       });
        rd.ImpF(62, 144, textoNumero, dotmatrix::comp12, 0);
        impressa = true;
    }
    // Without a header row the function leaves before the page is closed, so no invoice is marked
    // as printed.
    if (!impressa) return avisaNadaAImprimir(nullptr, id, Participantes::Fornecedor);
    // The result is kept because the job is concluded either way, but the invoice is marked only
    // when the page was delivered. After a failure it stays unmarked and the next print computes
    // its number again.
    const bool entregue = fechaPagina(rd);
    job.concluido();
    if (entregue) marcaImpressa(id, kProgramaVaslomir);
}
