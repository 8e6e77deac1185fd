// The Lumbrel plant's sheet (150 columns by 96 lines at 8 lines per inch): up to four titles in
// two columns.
#include "printing/layouts/U_Impressao_Nota_Entrada_Duramel.h"

using namespace impressao;

namespace {

// Describes one plant's sheet as a constant table for imprimeFormulario, with one hook for the
// titles before the items and another that repeats the invoice number after the footer. The
// program tag goes to the heading and item queries through the table and to the titles query
// through the first hook.
const QString kProgramaDuramelLumbrel = QStringLiteral("/*PRG#7921*/");

// The heading is not needed, since the titles are found by the invoice's id alone.
void titulosDuramelLumbrel(dotmatrix::TRDprint& rd, const db::DataSet&, double id) {
    // The titles fill row 17 from left to right, then row 18. A fifth title has no place here and
    // is left out, while Heskova's sheet has one for it on row 19.
    imprimeTitulos(rd, id, kProgramaDuramelLumbrel, {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}});
}

// The item data set is unnamed because this lower block does not list the items again, as
// Heskova's does. The parameter must stay, since depoisDoRodape takes a function of this form.
void blocoInferiorDuramelLumbrel(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho, db::DataSet&) {
    imprimeCelulas(rd, cabecalho, {{64, 118, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido}});
}

// Several cells on the left stand one row above their neighbours on the right: the name is on row
// 10 with the CGC on row 11, the address on 12 with the postcode on 13, and the town on 14 with
// the state on 15. The carrier's block does the same from row 44 on, so these rows must not be
// evened out. Each item cell names its own column, so the list need not run from left to right:
// the unit at 87 comes before the quantity at 72.
const Formulario kFormularioDuramelLumbrel{
    .colunas = 150,
    .linhas = 96,
    .lpp = dotmatrix::Oito,
    .programaCabecalho = kProgramaDuramelLumbrel,
    .programaItens = kProgramaDuramelLumbrel,
    .cabecalho =
        {
            {2, 85, "XX", Regra::Fixo},
            {2, 120, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {7, 5, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
            {7, 47, "CODIGO_NATUREZA_OPERACAO"},
            {10, 5, "RAZAO_SOCIAL_FORNECEDOR"},
            {11, 88, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {11, 123, "DATA_EMISSAO"},
            {12, 5, "ENDERECO_FORNECEDOR"},
            {13, 81, "BAIRRO_FORNECEDOR"},
            {13, 104, "CEP_FORNECEDOR"},
            {13, 123, "DATA_ENTRADA"},
            {14, 5, "CIDADE_FORNECEDOR"},
            {15, 61, "FONE_FORNECEDOR"},
            {15, 81, "UF_FORNECEDOR"},
            {15, 92, "IE_FORNECEDOR"},
            {15, 123, "HORA_ENTRADA"},
        },
    .linhaItens = 21,
    .itens =
        {
            {6, "CODIGO_MATERIAL"},
            {16, "DESCRICAO", Regra::Corta40},
            {87, "UNIDADE_ENTRADA"},
            {72, "QUANTIDADE_UND", Regra::Quantidade, true},
            {100, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {118, "VALOR_TOTAL", Regra::ValorRA10, true},
            {133, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .notas = {.largura = 122, .coluna = 16, .intervalo = 0},
    .limite = 20,
    .rodape =
        {
            {39, 21, "BASE_CALCULO_ICMS", Regra::Valor},
            {39, 46, "VALOR_ICMS", Regra::Valor},
            {39, 75, "0,00", Regra::Fixo},
            {39, 101, "0,00", Regra::Fixo},
            {39, 126, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {41, 21, "FRETE", Regra::Valor},
            {41, 46, "0,00", Regra::Fixo},
            {41, 75, "0,00", Regra::Fixo},
            {41, 101, "VALOR_IPI", Regra::Valor},
            {41, 126, "VALOR_TOTAL", Regra::ValorRA10},
            {44, 5, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {45, 89, "TIPO_FRETE"},
            {45, 92, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {45, 118, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {46, 5, "ENDERECO_TRANSPORTADORA"},
            {47, 74, "CIDADE_TRANSPORTADORA"},
            {47, 102, "UF_TRANSPORTADORA"},
            {47, 120, "IE_TRANSPORTADORA"},
            {48, 11, "QUANTIDADE_VOLUMES"},
            {48, 32, "ESPECIE_VOLUMES"},
            {49, 100, "PESO_BRUTO", Regra::ValorRA10},
            {49, 120, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .antesDosItens = &titulosDuramelLumbrel,
    .porCliente = true,
    .depoisDoRodape = &blocoInferiorDuramelLumbrel,
};

}  // namespace

// The dispatch tables of the other Duramel forms point here for company 5, which fixes the
// signature; the owner itself is not used.
void ImprimeNotaEntradaDuramelLumbrel(QObject*, dotmatrix::TRDprint* RDprint, double id) { imprimeFormulario(kFormularioDuramelLumbrel, RDprint, id); }
