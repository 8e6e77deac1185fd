// The Orsanta plant's continuous form (165 columns by 88 lines, 24 item lines a form);
// companies 4 and 5 print on their plants' sheets.
#include "printing/layouts/U_Impressao_Nota_Entrada_Paginada.h"

using namespace impressao;

namespace {

// Describes a continuous form as a constant table and passes it to imprimeContinuo together with
// the companies that have their own sheets. Twenty-four item lines from row 27 end on row 50, two
// rows short of touching the footer on row 53. The invoice number is printed on rows 1 and 81. The
// asteriscos list follows the footer cell by cell, so the two must be changed together.
const FormularioContinuo kFormularioDuramelOrsanta{
    .colunas = 165,
    .gerenciador = true,
    .inicio = 27,
    .limite = 24,
    .colunaNotas = 10,
    .cabecalho =
        {
            {3, 122, "XX", Regra::Fixo},
            {1, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {81, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {9, 2, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40, dotmatrix::comp20},
            {9, 48, "CODIGO_NATUREZA_OPERACAO"},
            {13, 3, "RAZAO_SOCIAL_FORNECEDOR"},
            {13, 104, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {13, 150, "DATA_EMISSAO"},
            {16, 3, "ENDERECO_FORNECEDOR"},
            {16, 119, "CEP_FORNECEDOR"},
            {16, 150, "DATA_ENTRADA"},
            {19, 3, "CIDADE_FORNECEDOR"},
            {19, 66, "FONE_FORNECEDOR"},
            {19, 95, "UF_FORNECEDOR"},
            {19, 103, "IE_FORNECEDOR"},
            {19, 150, "HORA_ENTRADA"},
        },
    .itens =
        {
            {1, "CODIGO_MATERIAL"},
            {10, "DESCRICAO", Regra::Corta40},
            {75, "UNIDADE_ENTRADA"},
            {79, "QUANTIDADE_UND", Regra::Quantidade, true},
            {88, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {110, "VALOR_TOTAL", Regra::ValorRA10, true},
            {132, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .rodape =
        {
            {53, 18, "BASE_CALCULO_ICMS", Regra::Valor},
            {53, 45, "VALOR_ICMS", Regra::Valor},
            {53, 80, "0,00", Regra::Fixo},
            {53, 110, "0,00", Regra::Fixo},
            {53, 145, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {56, 19, "FRETE", Regra::Valor},
            {56, 45, "0,00", Regra::Fixo},
            {56, 80, "0,00", Regra::Fixo},
            {56, 110, "VALOR_IPI", Regra::Valor},
            {56, 145, "VALOR_TOTAL", Regra::ValorRA10},
            {60, 3, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {60, 92, "TIPO_FRETE"},
            {60, 98, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {60, 135, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {62, 3, "ENDERECO_TRANSPORTADORA"},
            {62, 80, "CIDADE_TRANSPORTADORA"},
            {62, 119, "UF_TRANSPORTADORA"},
            {62, 133, "IE_TRANSPORTADORA"},
            {65, 11, "QUANTIDADE_VOLUMES"},
            {65, 23, "ESPECIE_VOLUMES"},
            {65, 117, "PESO_BRUTO", Regra::ValorRA10},
            {65, 145, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .asteriscos =
        {
            {53, 18},
            {53, 45},
            {53, 80},
            {53, 110},
            {53, 145},
            {56, 19},
            {56, 45},
            {56, 80},
            {56, 110},
            {56, 145},
            {60, 2},
            {60, 92, 1},
            {60, 98},
            {60, 133},
            {62, 3},
            {62, 80},
            {62, 119, 2},
            {62, 133},
            {65, 5},
            {65, 23},
            {65, 117},
            {65, 145},
        },
};

}  // namespace

// A footer cell and its asterisks may start at different columns: the volumes are printed at
// column 11 and their asterisks at column 5. The freight type and the state are the only places
// with a third number, 1 and 2.
void ImprimeNotaEntradaDuramelOrsanta(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // Companies 4 and 5 are paired with the same two functions as in Duramel's continuous form;
    // only the form's table differs between the two calls.
    imprimeContinuo(kFormularioDuramelOrsanta, {{4, &ImprimeNotaEntradaDuramelHeskova}, {5, &ImprimeNotaEntradaDuramelLumbrel}}, AOwner, RDprint, id);
}
