// Drusvel's form (160 columns by 86 lines at 8 lines per inch): the total in words and the first
// two titles; the invoices of company 3 come here from Kenturia's and Olvide's layouts.
#include "frame/Rotinas.h"
#include "platform/core/Extenso.h"
#include "printing/layouts/Layouts.h"

using namespace impressao;

namespace {

// Describes one invoice sheet as a constant table and hands it to the common imprimeFormulario,
// which does the querying and printing. The one part that a table of cells cannot express, the
// amount in words and the list of titles, is a function that the table points to through
// antesDosItens. That function gets the heading's data set for the total but opens a query of its
// own for the titles. The same program tag goes to the heading and item queries.
const QString kProgramaDrusvel = QStringLiteral("/*PRG#7783*/");

// The words and the first title share row 22: the title's cells start at columns 1, 22 and 40, and
// the words start at column 58.
void imprimeExtensoETitulosDrusvel(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho, double id) {
    {
        core::TExtenso extenso;
        extenso.Value = cabecalho.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        // At most 80 characters are kept, so the words end by column 137 of the 160; a longer text
        // loses its end.
        const QString palavras = extenso.Text().toUpper().left(80);
        if (!palavras.isEmpty()) rd.Imp(22, 58, RemoveAcentos(palavras), 0);
    }
    auto titulos = abreConsulta(sqlTitulos(), id);
    // Stops at row 23 or at the last title, whichever comes first. A single title leaves row 23
    // without one, and a third title is not printed.
    for (int linha = 22; linha <= 23 && !titulos->Eof(); ++linha, titulos->Next())
        imprimeCelulas(rd, *titulos,
                       {
                           {linha, 1, "NUMERO_TITULO"},
                           {linha, 40, "DATA_VENCIMENTO"},
                           {linha, 22, "VALOR", Regra::ValorRA10},
                       });
}

// Twenty item lines from row 30 reach row 49, well above the footer on row 66. The notes, 80 wide
// from column 11, end at column 90. The columns marked true are the four numeric ones. Unlike the
// Duramel forms, this one prints CODIGO_CLASSIFICACAO and sets classificacao.
const Formulario kFormularioDrusvel{
    .colunas = 160,
    .linhas = 86,
    .lpp = dotmatrix::Oito,
    .programaCabecalho = kProgramaDrusvel,
    .programaItens = kProgramaDrusvel,
    .cabecalho =
        {
            {7, 116, "XX", Regra::Fixo},
            {5, 116, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {12, 6, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
            {12, 1, "CODIGO_NATUREZA_OPERACAO"},
            {15, 1, "RAZAO_SOCIAL_FORNECEDOR"},
            {15, 96, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {15, 136, "DATA_EMISSAO"},
            {17, 1, "ENDERECO_FORNECEDOR"},
            {17, 112, "CEP_FORNECEDOR"},
            {17, 136, "DATA_ENTRADA"},
            {19, 1, "CIDADE_FORNECEDOR"},
            {19, 63, "FONE_FORNECEDOR"},
            {19, 89, "UF_FORNECEDOR"},
            {19, 96, "IE_FORNECEDOR"},
        },
    .linhaItens = 30,
    .itens =
        {
            {1, "CODIGO_MATERIAL"},
            {11, "DESCRICAO", Regra::Corta40},
            {65, "CODIGO_CLASSIFICACAO"},
            {70, "CODIGO_SITUACAO_TRIBUTARIA"},
            {77, "UNIDADE_ENTRADA"},
            {87, "QUANTIDADE_UND", Regra::Quantidade, true},
            {97, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {119, "VALOR_TOTAL", Regra::ValorRA10, true},
            {131, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .notas = {.largura = 80, .coluna = 11, .intervalo = 0},
    .limite = 20,
    .rodape =
        {
            {66, 19, "BASE_CALCULO_ICMS", Regra::Valor},
            {66, 48, "VALOR_ICMS", Regra::Valor},
            {66, 77, "0,00", Regra::Fixo},
            {66, 104, "0,00", Regra::Fixo},
            {66, 133, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {68, 19, "FRETE", Regra::Valor},
            {68, 48, "0,00", Regra::Fixo},
            {68, 77, "0,00", Regra::Fixo},
            {68, 104, "VALOR_IPI", Regra::Valor},
            {68, 133, "VALOR_TOTAL", Regra::ValorRA10},
            {71, 2, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {71, 85, "TIPO_FRETE"},
            {71, 90, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {71, 126, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {73, 2, "ENDERECO_TRANSPORTADORA"},
            {73, 90, "CIDADE_TRANSPORTADORA"},
            {73, 105, "UF_TRANSPORTADORA"},
            {73, 126, "IE_TRANSPORTADORA"},
            {75, 11, "QUANTIDADE_VOLUMES"},
            {75, 20, "ESPECIE_VOLUMES"},
            {75, 106, "PESO_BRUTO", Regra::ValorRA10},
            {75, 133, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .classificacao = true,
    .antesDosItens = &imprimeExtensoETitulosDrusvel,
};

}  // namespace

// The owner has no name because nothing here uses it; the parameter stays so that the signature
// matches the other layout functions.
void ImprimeNotaEntradaDrusvel(QObject*, dotmatrix::TRDprint* RDprint, double id) { imprimeFormulario(kFormularioDrusvel, RDprint, id); }
