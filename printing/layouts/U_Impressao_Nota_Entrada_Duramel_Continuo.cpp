// Duramel's continuous form (160 columns by 88 lines at 8 lines per inch, 25 item lines a form);
// companies 4 and 5 print on their plants' sheets.
#include "printing/layouts/U_Impressao_Nota_Entrada_Paginada.h"

using namespace impressao;

namespace {

// Describes a continuous form as a constant table and passes it to imprimeContinuo together with
// the companies that have their own sheets. Twenty-five item lines from row 27 end on row 51,
// which leaves rows 52 to 56 free before the footer. The invoice number is printed twice, on rows
// 4 and 84. The asteriscos list has one place for each footer cell, in the same order, so a footer
// cell that is moved, added or removed needs the same change there.
const FormularioContinuo kFormularioDuramelContinuo{
    .colunas = 160,
    .gerenciador = true,
    .inicio = 27,
    .limite = 25,
    .colunaNotas = 11,
    .cabecalho =
        {
            {3, 122, "XX", Regra::Fixo},
            {4, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {84, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {10, 2, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
            {10, 55, "CODIGO_NATUREZA_OPERACAO"},
            {13, 2, "RAZAO_SOCIAL_FORNECEDOR"},
            {13, 104, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {13, 150, "DATA_EMISSAO"},
            {15, 2, "ENDERECO_FORNECEDOR"},
            {15, 119, "CEP_FORNECEDOR"},
            {15, 150, "DATA_ENTRADA"},
            {17, 2, "CIDADE_FORNECEDOR"},
            {17, 64, "FONE_FORNECEDOR"},
            {17, 93, "UF_FORNECEDOR"},
            {17, 103, "IE_FORNECEDOR"},
            {17, 150, "HORA_ENTRADA"},
        },
    .itens =
        {
            {2, "CODIGO_MATERIAL"},
            {14, "DESCRICAO", Regra::Corta40},
            {89, "UNIDADE_ENTRADA"},
            {100, "QUANTIDADE_UND", Regra::Quantidade, true},
            {120, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {140, "VALOR_TOTAL", Regra::ValorRA10, true},
            {153, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .rodape =
        {
            {57, 17, "BASE_CALCULO_ICMS", Regra::Valor},
            {57, 50, "VALOR_ICMS", Regra::Valor},
            {57, 85, "0,00", Regra::Fixo},
            {57, 115, "0,00", Regra::Fixo},
            {57, 145, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {59, 17, "FRETE", Regra::Valor},
            {59, 50, "0,00", Regra::Fixo},
            {59, 85, "0,00", Regra::Fixo},
            {59, 115, "VALOR_IPI", Regra::Valor},
            {59, 145, "VALOR_TOTAL", Regra::ValorRA10},
            {63, 3, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {63, 99, "TIPO_FRETE"},
            {63, 107, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {63, 133, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {65, 2, "ENDERECO_TRANSPORTADORA"},
            {65, 96, "CIDADE_TRANSPORTADORA"},
            {65, 126, "UF_TRANSPORTADORA"},
            {65, 133, "IE_TRANSPORTADORA"},
            {67, 11, "QUANTIDADE_VOLUMES"},
            {67, 23, "ESPECIE_VOLUMES"},
            {67, 125, "PESO_BRUTO", Regra::ValorRA10},
            {67, 149, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .asteriscos =
        {
            {57, 17},
            {57, 50},
            {57, 85},
            {57, 115},
            {57, 145},
            {59, 17},
            {59, 50},
            {59, 85},
            {59, 115},
            {59, 145},
            {63, 2},
            {63, 99, 1},
            {63, 107},
            {63, 133},
            {65, 2},
            {65, 96},
            {65, 126, 2},
            {65, 133},
            {67, 5},
            {67, 23},
            {67, 126},
            {67, 151},
        },
};

}  // namespace

// The places in asteriscos need not equal those of the footer: the carrier's name stands at column
// 3 and its asterisks at column 2. A third number is given only for the freight type, with 1, and
// the state, with 2.
void ImprimeNotaEntradaDuramelContinuo(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // Both functions in the table must have this function's own signature. Duramel's single sheet
    // and the Orsanta form use the same pairs, so a change for company 4 or 5 concerns all three.
    imprimeContinuo(kFormularioDuramelContinuo, {{4, &ImprimeNotaEntradaDuramelHeskova}, {5, &ImprimeNotaEntradaDuramelLumbrel}}, AOwner, RDprint, id);
}
