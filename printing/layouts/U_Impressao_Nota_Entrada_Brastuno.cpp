// Brastuno's narrow form (83 columns by 72 lines, mostly condensed).
#include "printing/layouts/U_Impressao_Nota_Entrada_Brastuno.h"

#include "frame/Rotinas.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>

namespace impressao {

namespace {

// Prints an entry invoice whose counterpart is a customer, from a form described as data. The
// description holds cells with a place, a field and a rule; the shared routine walks it against
// one query for the heading and footer and another for the items, so the cells' field names must
// match the column aliases in the SQL. On the page the heading comes first, then the items, the
// notes and the footer, and the invoice is marked as printed at the very end, once the page has
// been closed and reported as delivered. The entry point at the bottom only supplies the cells of
// one form.
const QString kPrograma = QStringLiteral("/*PRG #7653*/");

// The customer is joined by parameter and not by a column of the invoice, while the carrier
// parameter counts only when the invoice names no carrier of its own. Both are inner joins, so an
// unknown customer or carrier yields no row at all. For a customer whose UF is 'EX' the state
// registration, postcode and state come back null. MIN keeps the description subquery to a single
// value, and TIPO_FRETE is the constant '2', not a stored value.
QString sqlCabecalhoCliente() {
    return QStringLiteral(
               "SELECT %1 NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.CODIGO_FORNECEDOR, NE.CODIGO_EMPRESA, NE.ESPECIE, NE.SERIE,\n"
               " TO_CHAR(NE.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA, TO_CHAR(NE.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO,\n"
               " NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, NE.OBSERVACOES OBSERVACOES_CORPO, NE.DESCONTOS DESCONTO, NE.FRETE,\n"
               " NE.DESPESAS_ACESSORIAS, NE.USO_INTERNO,\n"
               " NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA, T.UF UF_TRANSPORTADORA, T.CGC CGC_TRANSPORTADORA,\n"
               " T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA, T.BAIRRO BAIRRO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,\n"
               " T.INSCRICAO_ESTADUAL IE_TRANSPORTADORA,\n"
               " (SELECT SUM(IV.QUANTIDADE_UND) FROM PALUN_MAT.ITEM_ENTRADA IV\n"
               "   WHERE IV.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,\n"
               " NE.ESPECIE_VOLUMES, NE.SITUACAO, '2' TIPO_FRETE, NE.PESO_BRUTO, NE.PESO_LIQUIDO,\n"
               " CL.CODIGO_CLIENTE, CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CL.NOME_FANTAZIA,\n"
               " CL.ENDERECO || ' ' || CL.NUMERO ENDERECO_CLIENTE, CL.BAIRRO BAIRRO_CLIENTE,\n"
               " DECODE(CL.UF, 'EX', NULL, CL.INSCRICAO_ESTADUAL) IE_CLIENTE, CL.CIDADE CIDADE_CLIENTE,\n"
               " DECODE(CL.UF, 'EX', NULL, CL.CEP) CEP_CLIENTE, DECODE(CL.UF, 'EX', NULL, CL.UF) UF_CLIENTE,\n"
               " CL.CGC CGC_CLIENTE, CL.FONE FONE_CLIENTE, CL.FAX FAX_CLIENTE, CL.TIPO_PESSOA,\n"
               " NE.OBSERVACOES OBSERVACAO_NOTA,\n"
               " PALUN_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,\n"
               " (SELECT MIN(N.DESCRICAO) FROM PALUN_MAT.NATUREZA_OPERACAO N\n"
               "   WHERE N.CODIGO_NATUREZA_OPERACAO = PALUN_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA)) DESCRICAO_NATUREZA_OPERACAO,\n"
               " PALUN_MAT.F_ALIQUOTA_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,\n"
               " PALUN_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,\n"
               " PALUN_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,\n"
               " PALUN_MAT.F_VALOR_IPI(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI\n"
               "FROM PALUN_MAT.NOTA_ENTRADA NE\n"
               " INNER JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
               " INNER JOIN PALUN_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NVL(NE.SEQUENCIAL_TRANSPORTADORA, :TRANSPORTADORA)\n"
               "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
        .arg(kPrograma);
}

// The item's own DETALHES wins over the material's name, yet the order follows the name, so lines
// printed with their own text may look unsorted. The outer joins keep an item whose material has
// no product or fiscal classification; its classification columns are then null.
QString sqlItensProduto() {
    return QStringLiteral(
               "SELECT %1 I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL, M.CODIGO_MATERIAL,\n"
               " NVL(I.DETALHES, M.NOME) DESCRICAO, C.CODIGO_NCM, C.CODIGO_CLASSIFICACAO, I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO,\n"
               " I.ICMS ALIQUOTA_ICMS\n"
               "FROM PALUN_MAT.ITEM_ENTRADA I\n"
               " INNER JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               " LEFT OUTER JOIN PALUN_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
               " LEFT OUTER JOIN PALUN_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL\n"
               "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "ORDER BY M.NOME")
        .arg(kPrograma);
}

}  // namespace

// Works for any FormularioCliente, so nothing in it may depend on one customer's sheet. Unless an
// exception ends it, there are three outcomes: no heading row leads to a warning, a page that
// fechaPagina reports as undelivered leaves the invoice unmarked, and a delivered page marks it.
void imprimeFormularioCliente(const FormularioCliente& f, QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    JobDaNota job(RDprint);
    dotmatrix::TRDprint& rd = job.rd();
    const auto [cliente, transportadora] = clienteETransportadora(AOwner, id);
    // This query has two parameters besides the id, and both must be set before Open().
    auto cabecalho = abreConsulta(sqlCabecalhoCliente(), id, false);
    cabecalho->ParamByName(QStringLiteral("CODIGO_CLIENTE")).setValue(cliente);
    cabecalho->ParamByName(QStringLiteral("TRANSPORTADORA")).setValue(transportadora);
    cabecalho->Open();
    // The measures and the font go in before Abrir(), so that the report opens with this form's
    // settings.
    rd.FonteTamanhoPadrao = f.fonte;
    rd.TamanhoQteColunas = f.colunas;
    rd.TamanhoQteLinhas = f.linhas;
    rd.TamanhoQteLPP = f.lpp;
    rd.UsaGerenciadorImpr = true;
    rd.OpcoesPreview.Preview = true;
    rd.Abrir();

    // Stays false when the heading query gives no row, for instance because one of its inner joins
    // found no partner.
    bool impressa = false;
    for (; !cabecalho->Eof(); cabecalho->Next()) {
        imprimeCelulas(rd, *cabecalho, f.cabecalho);
        auto itens = abreConsulta(sqlItensProduto(), id);
        int linhas = 0;
        for (; !itens->Eof(); itens->Next(), ++linhas) {
            // Each cell is taken by value because its row is filled in on the copy, while the form
            // itself is constant. With linhaItens 25 the third item (linhas is 2) goes to row 27.
            for (Celula c : f.itens) {
                c.linha = f.linhaItens + linhas;
                // Quantities, amounts and rates are printed only above zero.
                const bool numero = c.regra == Regra::QuantidadePE10 || c.regra == Regra::ValorPE7 || c.regra == Regra::ValorPE10 ||
                                    c.regra == Regra::Aliquota0;
                // A zero leaves only this cell blank; the rest of the item's line still prints. A
                // numeric rule that is missing from the test above would print its zeros.
                if (numero && itens->FieldByName(QLatin1String(c.campo)).AsFloat() <= 0) continue;
                imprimeCelulas(rd, *itens, {c});
            }
        }
        // The number of items is known only after the loop, so the test comes after their lines
        // were sent but before the page is closed. With a limite of 11, eleven items pass and a
        // twelfth leads to recusaItens().
        if (linhas > f.limite) recusaItens();
        // The pair \r\n must stand first in the pattern; otherwise such a line break would match
        // twice and put an empty line between two notes. Empty lines in the text itself are kept
        // and take up a row.
        const QStringList notas = cabecalho->FieldByName(QStringLiteral("OBSERVACOES_CORPO")).AsString().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // The notes follow the last item directly: after three items on rows 25 to 27 they start
        // on row 28.
        for (qsizetype k = 0; k < notas.size(); ++k) rd.Imp(f.linhaItens + linhas + int(k), f.colunaNotas, notas[k], 0);
        imprimeCelulas(rd, *cabecalho, f.rodape);
        impressa = true;
    }
    // Leaves before the page is closed and before the mark is set, so an invoice without data is
    // never recorded as printed.
    if (!impressa) return avisaNadaAImprimir(AOwner, id, Participantes::ClienteETransportadora);
    const bool entregue = fechaPagina(rd);
    // The job is concluded whether or not the page was delivered; only the mark below depends on
    // the result of fechaPagina.
    job.concluido();
    if (entregue) marcaImpressa(id, {});
}

}  // namespace impressao

using namespace impressao;
using dotmatrix::comp12;
using dotmatrix::comp17;
using dotmatrix::comp20;
using dotmatrix::expandido;
using dotmatrix::normal;

void ImprimeNotaEntradaBrastuno(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // Built once, on the first call. The item cells carry row 0 because the shared routine
    // replaces it. Eleven item lines from row 25 end on row 35, and the footer starts on row 47. A
    // cell with Regra::Fixo gives its text itself, such as "0,00", where the others name a field.
    // The initialisers must keep the order in which FormularioCliente declares its members.
    static const FormularioCliente f{
        .colunas = 83,
        .linhas = 72,
        .lpp = dotmatrix::Seis,
        .fonte = dotmatrix::S10cpp,
        .cabecalho =
            {
                {6, 61, "XX", Regra::Fixo},
                {6, 70, "NOTA_ENTRADA", Regra::Numero, expandido},
                {11, 2, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40, comp17},
                {11, 28, "CODIGO_NATUREZA_OPERACAO", Regra::Texto, comp20},
                {14, 2, "RAZAO_SOCIAL_CLIENTE", Regra::Corta94, comp17},
                {14, 53, "CGC_CLIENTE", Regra::CnpjCpf},
                {14, 73, "DATA_EMISSAO"},
                {16, 2, "ENDERECO_CLIENTE", Regra::Corta77, comp17},
                {16, 62, "CEP_CLIENTE"},
                {16, 73, "DATA_ENTRADA"},
                {18, 2, "CIDADE_CLIENTE"},
                {18, 38, "FONE_CLIENTE", Regra::Texto, comp17},
                {18, 49, "UF_CLIENTE"},
                {18, 53, "IE_CLIENTE"},
            },
        .linhaItens = 25,
        .itens =
            {
                {0, 2, "CODIGO_MATERIAL", Regra::PE5, comp12},
                {0, 8, "DESCRICAO", Regra::Corta28, comp12},
                {0, 36, "CODIGO_CLASSIFICACAO", Regra::Texto, comp12},
                {0, 40, "CODIGO_SITUACAO_TRIBUTARIA", Regra::Texto, comp12},
                {0, 44, "UNIDADE_ENTRADA", Regra::Texto, comp12},
                {0, 46, "QUANTIDADE_UND", Regra::QuantidadePE10, comp12},
                {0, 57, "VALOR_UNITARIO", Regra::ValorPE7, comp12},
                {0, 65, "VALOR_TOTAL", Regra::ValorPE10, comp12},
                {0, 76, "ALIQUOTA_ICMS", Regra::Aliquota0, comp12},
            },
        .colunaNotas = 8,
        .limite = 11,
        .rodape =
            {
                {47, 3, "BASE_ICMS", Regra::Valor},
                {47, 20, "VALOR_ICMS", Regra::Valor},
                {47, 70, "TOTAL_PRODUTOS", Regra::ValorRA10},
                {49, 3, "FRETE", Regra::Valor},
                {49, 36, "0,00", Regra::Fixo},
                {49, 50, "VALOR_IPI", Regra::Valor},
                {49, 70, "VALOR_TOTAL", Regra::ValorRA10},
                {52, 2, "RAZAO_SOCIAL_TRANSPORTADORA"},
                {52, 50, "TIPO_FRETE"},
                {52, 65, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
                {54, 2, "ENDERECO_TRANSPORTADORA"},
                // Condensed: a town of 18 letters or more still ends before the state.
                {54, 44, "CIDADE_TRANSPORTADORA", Regra::Texto, comp17},
                {54, 62, "UF_TRANSPORTADORA"},
                {54, 66, "IE_TRANSPORTADORA"},
                {56, 6, "QUANTIDADE_VOLUMES"},
                {56, 19, "ESPECIE_VOLUMES"},
                {56, 56, "PESO_BRUTO", Regra::ValorRA10},
                {56, 70, "PESO_LIQUIDO", Regra::ValorRA10},
                {69, 71, "NOTA_ENTRADA", Regra::Numero, expandido},
            },
    };
    imprimeFormularioCliente(f, AOwner, RDprint, id);
}
