// The Zenvaro plant's continuous form (165 columns by 88 lines, 25 item lines a form), sent
// straight to the printer's port; companies 4 and 5 print on their plants' sheets.
#include "printing/layouts/U_Impressao_Nota_Entrada_Paginada.h"

using namespace impressao;

namespace {

// Items start on row 26, the row after inicio, and 25 of them fill rows 26 to 50. A 26th leaves
// row 51 for the carried sum, just above the totals that begin on row 52, so inicio, limite and
// the first rodape row have to be changed together. Row 83 repeats the number from cabecalho and
// so comes out on every form, while the one on row 69 belongs to rodape and appears on the last
// form only. Notes start in column 11 and are cut at 130 characters, ending at column 140 of 165.
const FormularioContinuo kFormulario{
    .colunas = 165,
    .gerenciador = false,
    .inicio = 25,
    .limite = 25,
    .colunaNotas = 11,
    .cabecalho =
        {
            {2, 122, "XX", Regra::Fixo},
            {3, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {83, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {9, 3, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
            {9, 55, "CODIGO_NATUREZA_OPERACAO"},
            {12, 3, "RAZAO_SOCIAL_FORNECEDOR"},
            {12, 108, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {12, 150, "DATA_EMISSAO"},
            {14, 3, "ENDERECO_FORNECEDOR"},
            {14, 119, "CEP_FORNECEDOR"},
            {14, 150, "DATA_ENTRADA"},
            {16, 3, "CIDADE_FORNECEDOR"},
            {16, 64, "FONE_FORNECEDOR"},
            {16, 93, "UF_FORNECEDOR"},
            {16, 103, "IE_FORNECEDOR"},
            {16, 150, "HORA_ENTRADA"},
        },
    .itens =
        {
            {2, "CODIGO_MATERIAL"},
            {14, "DESCRICAO", Regra::Corta40},
            {89, "UNIDADE_ENTRADA"},
            {61, "QUANTIDADE_UND", Regra::Quantidade, true},
            {120, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {140, "VALOR_TOTAL", Regra::ValorRA10, true},
            {153, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .rodape =
        {
            {52, 19, "BASE_CALCULO_ICMS", Regra::Valor},
            {52, 50, "VALOR_ICMS", Regra::Valor},
            {52, 85, "0,00", Regra::Fixo},
            {52, 115, "0,00", Regra::Fixo},
            {52, 145, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {54, 19, "FRETE", Regra::Valor},
            {54, 50, "0,00", Regra::Fixo},
            {54, 85, "0,00", Regra::Fixo},
            {54, 115, "VALOR_IPI", Regra::Valor},
            {54, 145, "VALOR_TOTAL", Regra::ValorRA10},
            {58, 3, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {58, 99, "TIPO_FRETE"},
            {58, 107, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {58, 133, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {60, 2, "ENDERECO_TRANSPORTADORA"},
            {60, 100, "CIDADE_TRANSPORTADORA"},
            {60, 132, "UF_TRANSPORTADORA"},
            {60, 138, "IE_TRANSPORTADORA"},
            {62, 11, "QUANTIDADE_VOLUMES"},
            {62, 23, "ESPECIE_VOLUMES"},
            {62, 125, "PESO_BRUTO", Regra::ValorRA10},
            {62, 149, "PESO_LIQUIDO", Regra::ValorRA10},
            {69, 108, "NOTA_ENTRADA", Regra::Numero},
        },
    .asteriscos =
        {
            {52, 19},
            {52, 50},
            {52, 85},
            {52, 115},
            {52, 145},
            {54, 19},
            {54, 50},
            {54, 85},
            {54, 115},
            {54, 145},
            {58, 2},
            {58, 99, 1},
            {58, 107},
            {58, 133},
            {60, 2},
            {60, 96},
            {60, 126, 2},
            {60, 133},
            {62, 5},
            {62, 23},
            {62, 125},
            {62, 149},
        },
};

}  // namespace

// The steps of the print are in imprimeContinuo: a change of place belongs in kFormulario, a
// change of flow there.
void ImprimeNotaEntradaDuramelZenvaro(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // A matching company makes imprimeContinuo call the listed routine with the same owner, report
    // and id and then abort, so this form is not printed as well. Other companies, and the 0 that
    // stands for an invoice not found, match neither 4 nor 5 and go on to this form.
    imprimeContinuo(kFormulario, {{4, &ImprimeNotaEntradaDuramelHeskova}, {5, &ImprimeNotaEntradaDuramelLumbrel}}, AOwner, RDprint, id);
}
