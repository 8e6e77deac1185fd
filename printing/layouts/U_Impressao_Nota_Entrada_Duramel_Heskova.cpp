// The Heskova plant's sheet (150 columns by 96 lines at 8 lines per inch): up to five titles in
// two columns, and the items listed a second time in the lower block.
#include "printing/layouts/U_Impressao_Nota_Entrada_Duramel.h"

using namespace impressao;

namespace {

// Describes one plant's sheet as a constant table for imprimeFormulario and adds two hooks to it.
// The first prints the titles before the items, and the second fills the lower block after the
// footer. The second hook reads the item data set again from its start, so the items must fit both
// the upper and the lower list.
const QString kProgramaDuramelHeskova = QStringLiteral("/*PRG#7783*/");

// The heading's data set is unnamed because the titles come from their own query; the parameter is
// there for the hook's signature.
void titulosHeskova(dotmatrix::TRDprint& rd, const db::DataSet&, double id) {
    // The places run from left to right and then down, so the second title stands beside the first
    // on row 17. The fifth, on row 19, has a place only in the right-hand column.
    imprimeTitulos(rd, id, {}, {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123}});
}

// The items are not const here because reading them again moves the data set's position.
void blocoInferior(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho, db::DataSet& itens) {
    imprimeCelulas(rd, cabecalho, {{66, 118, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido}});
    // This list is shorter than the upper one: it has no unit and no ICMS rate, and its columns
    // differ.
    static const std::vector<ColunaItem> colunas{{9, "CODIGO_MATERIAL"},
                                                 {17, "DESCRICAO", Regra::Corta40},
                                                 {101, "QUANTIDADE_UND", Regra::Quantidade, true},
                                                 {108, "VALOR_UNITARIO", Regra::ValorRA10, true},
                                                 {122, "VALOR_TOTAL", Regra::ValorRA10, true}};
    int linha = 72;
    // First() is needed because the data set has already been read to its end for the upper list;
    // without it the loop would print nothing. Twenty items take rows 72 to 91.
    for (itens.First(); !itens.Eof(); itens.Next(), ++linha) imprimeLinhaItem(rd, linha, itens, colunas);
}

// Twenty item lines from row 22 end on row 41, and the footer starts on row 43. The same limite
// keeps the lower list within the 96 lines, so raising it means checking both places.
const Formulario kFormularioDuramelHeskova{
    .colunas = 150,
    .linhas = 96,
    .lpp = dotmatrix::Oito,
    .programaCabecalho = kProgramaDuramelHeskova,
    .programaItens = kProgramaDuramelHeskova,
    .cabecalho =
        {
            {3, 100, "XX", Regra::Fixo},
            {3, 120, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {8, 5, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
            {8, 48, "CODIGO_NATUREZA_OPERACAO"},
            {11, 5, "RAZAO_SOCIAL_FORNECEDOR"},
            {11, 92, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {11, 123, "DATA_EMISSAO"},
            {13, 5, "ENDERECO_FORNECEDOR"},
            {13, 104, "CEP_FORNECEDOR"},
            {13, 123, "DATA_ENTRADA"},
            {15, 5, "CIDADE_FORNECEDOR"},
            {15, 61, "FONE_FORNECEDOR"},
            {15, 83, "UF_FORNECEDOR"},
            {15, 92, "IE_FORNECEDOR"},
            {15, 123, "HORA_ENTRADA"},
        },
    .linhaItens = 22,
    .itens =
        {
            {9, "CODIGO_MATERIAL"},
            {16, "DESCRICAO", Regra::Corta40},
            {82, "UNIDADE_ENTRADA"},
            {91, "QUANTIDADE_UND", Regra::Quantidade, true},
            {104, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {122, "VALOR_TOTAL", Regra::ValorRA10, true},
            {134, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .notas = {.largura = 122, .coluna = 16, .intervalo = 0},
    .limite = 20,
    .rodape =
        {
            {43, 21, "BASE_CALCULO_ICMS", Regra::Valor},
            {43, 46, "VALOR_ICMS", Regra::Valor},
            {43, 75, "0,00", Regra::Fixo},
            {43, 101, "0,00", Regra::Fixo},
            {43, 126, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {45, 21, "FRETE", Regra::Valor},
            {45, 46, "0,00", Regra::Fixo},
            {45, 75, "0,00", Regra::Fixo},
            {45, 101, "VALOR_IPI", Regra::Valor},
            {45, 126, "VALOR_TOTAL", Regra::ValorRA10},
            {48, 5, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {48, 89, "TIPO_FRETE"},
            {48, 92, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {48, 120, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {50, 5, "ENDERECO_TRANSPORTADORA"},
            {50, 74, "CIDADE_TRANSPORTADORA"},
            {50, 102, "UF_TRANSPORTADORA"},
            {50, 120, "IE_TRANSPORTADORA"},
            {52, 11, "QUANTIDADE_VOLUMES"},
            {52, 32, "ESPECIE_VOLUMES"},
            {52, 100, "PESO_BRUTO", Regra::ValorRA10},
            {52, 120, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .antesDosItens = &titulosHeskova,
    .porCliente = true,
    .depoisDoRodape = &blocoInferior,
};

}  // namespace

// Companies 4's entry in the dispatch tables of the other Duramel forms points here, so the
// signature must stay as it is even though the owner is unused.
void ImprimeNotaEntradaDuramelHeskova(QObject*, dotmatrix::TRDprint* RDprint, double id) { imprimeFormulario(kFormularioDuramelHeskova, RDprint, id); }
