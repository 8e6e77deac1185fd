// Tarquisol's form (175 columns by 96 lines at 8 lines per inch), Brastuno's twin.
#include "printing/layouts/U_Impressao_Nota_Entrada_Brastuno.h"

using namespace impressao;

// Describes one customer's preprinted entry invoice as a table of cells and hands it to the shared
// form printer, which does the work for the given id. No query or print call is made here, so
// moving a box means editing only its row, column or rule. Header and footer cells carry their own
// row on the page, while the item cells all have row 0 and the item area has its own start,
// linhaItens. The invoice number appears twice, at rows 4 and 90, under the same rule.
void ImprimeNotaEntradaTarquisol(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // Being static, the table is built on the first call and reused by later ones, so nothing in
    // it may depend on AOwner, RDprint or id. The named fields must stay in the order in which
    // FormularioCliente declares them. At 8 lines per inch, 96 lines make a 12-inch form.
    static const FormularioCliente f{
        .colunas = 175,
        .linhas = 96,
        .lpp = dotmatrix::Oito,
        .fonte = dotmatrix::S20cpp,
        .cabecalho =
            {
                {4, 125, "XX", Regra::Fixo},
                {4, 155, "NOTA_ENTRADA", Regra::Numero},
                {11, 2, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
                {11, 62, "CODIGO_NATUREZA_OPERACAO"},
                {15, 2, "RAZAO_SOCIAL_CLIENTE"},
                {15, 110, "CGC_CLIENTE", Regra::CnpjCpf},
                {15, 151, "DATA_EMISSAO"},
                {17, 2, "ENDERECO_CLIENTE"},
                {17, 90, "BAIRRO_CLIENTE"},
                {17, 130, "CEP_CLIENTE"},
                {17, 151, "DATA_ENTRADA"},
                {20, 2, "CIDADE_CLIENTE"},
                {20, 75, "FONE_CLIENTE"},
                {20, 103, "UF_CLIENTE"},
                {20, 115, "IE_CLIENTE"},
            },
        .linhaItens = 32,
        .itens =
            {
                {0, 1, "CODIGO_MATERIAL", Regra::PE5},
                {0, 11, "DESCRICAO", Regra::Corta28},
                {0, 87, "CODIGO_CLASSIFICACAO"},
                {0, 93, "CODIGO_SITUACAO_TRIBUTARIA"},
                {0, 100, "UNIDADE_ENTRADA"},
                {0, 100, "QUANTIDADE_UND", Regra::QuantidadePE10},
                {0, 122, "VALOR_UNITARIO", Regra::ValorPE7},
                {0, 145, "VALOR_TOTAL", Regra::ValorPE10},
                {0, 160, "ALIQUOTA_ICMS", Regra::Aliquota0},
            },
        .colunaNotas = 2,
        .limite = 20,
        .rodape =
            {
                {60, 3, "BASE_ICMS", Regra::Valor},
                {60, 40, "VALOR_ICMS", Regra::Valor},
                {60, 145, "TOTAL_PRODUTOS", Regra::ValorRA10},
                {63, 3, "FRETE", Regra::Valor},
                {63, 110, "VALOR_IPI", Regra::Valor},
                {63, 145, "VALOR_TOTAL", Regra::ValorRA10},
                {67, 2, "RAZAO_SOCIAL_TRANSPORTADORA"},
                {67, 89, "TIPO_FRETE"},
                {67, 135, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
                {69, 2, "ENDERECO_TRANSPORTADORA"},
                {69, 75, "CIDADE_TRANSPORTADORA"},
                {69, 124, "UF_TRANSPORTADORA"},
                {69, 135, "IE_TRANSPORTADORA"},
                {72, 6, "QUANTIDADE_VOLUMES"},
                {72, 30, "ESPECIE_VOLUMES"},
                {72, 128, "PESO_BRUTO", Regra::ValorRA10},
                {72, 150, "PESO_LIQUIDO", Regra::ValorRA10},
                {90, 151, "NOTA_ENTRADA", Regra::Numero},
            },
    };
    imprimeFormularioCliente(f, AOwner, RDprint, id);
}
