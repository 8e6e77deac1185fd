// Duramel's own sheet (160 columns by 86 lines at 8 lines per inch), with the total in words;
// the invoices of companies 4 and 5 go to their plants' sheets.
#include "printing/layouts/U_Impressao_Nota_Entrada_Duramel.h"

#include "frame/Rotinas.h"
#include "platform/core/Extenso.h"

namespace impressao {

// Prints titles at places chosen by the caller, then defines a full sheet that uses this for its
// own titles. Each place takes the next title of the query, so the order of the places decides
// which title goes where. The sheet is a constant table given to imprimeFormulario, with a hook
// that writes the total in words and puts the titles beside it. Its entry point first offers the
// invoice to a table of companies that have sheets of their own.
void imprimeTitulos(dotmatrix::TRDprint& rd, double id, const QString& programa, const std::vector<PosicaoTitulo>& posicoes) {
    auto titulos = abreConsulta(sqlTitulos(programa), id);
    for (const PosicaoTitulo& p : posicoes) {
        // Places without a title stay blank: with two titles and five places the loop ends at the
        // third place.
        if (titulos->Eof()) break;
        imprimeCelulas(rd, *titulos,
                       {
                           {p.linha, p.numero, "NUMERO_TITULO"},
                           {p.linha, p.vencimento, "DATA_VENCIMENTO"},
                           {p.linha, p.valor, "VALOR", Regra::ValorRA10},
                       });
        titulos->Next();
    }
}

}  // namespace impressao

using namespace impressao;

namespace {

const QString kProgramaDuramel = QStringLiteral("/*PRG#7783*/");

// The titles' rows depend on how many lines the words take, so the words must be printed first.
void imprimeExtensoETitulosDuramel(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho, double id) {
    // This start value also serves as the titles' first row when there are no words to print.
    int linha = 27;
    {
        core::TExtenso extenso;
        extenso.Value = cabecalho.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        const QStringList palavras = fatias(extenso.Text().toUpper(), 80, 3);
        // The assignment inside the call leaves linha on the last row used. With two pieces it
        // ends at 28, with three at 29.
        for (int i = 0; i < palavras.size(); ++i) rd.Imp(linha = 27 + i, 14, RemoveAcentos(palavras[i]), 0);
    }
    // The first title stands on the last row of the words, and the other two follow below. After
    // three lines of words they take rows 29 to 31, still above the items on row 33.
    imprimeTitulos(rd, id, {}, {{linha, 101, 123, 145}, {linha + 1, 101, 123, 145}, {linha + 2, 101, 123, 145}});
}

// Twenty item lines from row 33 end on row 52, and the footer starts on row 56, so a higher limite
// or a lower start soon meets the footer.
const Formulario kFormularioDuramel{
    .colunas = 160,
    .linhas = 86,
    .lpp = dotmatrix::Oito,
    .programaCabecalho = kProgramaDuramel,
    .programaItens = kProgramaDuramel,
    .cabecalho =
        {
            {6, 116, "XX", Regra::Fixo},
            {4, 117, "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
            {12, 1, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
            {12, 51, "CODIGO_NATUREZA_OPERACAO"},
            {16, 1, "RAZAO_SOCIAL_FORNECEDOR"},
            {16, 96, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {16, 140, "DATA_EMISSAO"},
            {19, 1, "ENDERECO_FORNECEDOR"},
            {19, 112, "CEP_FORNECEDOR"},
            {19, 140, "DATA_ENTRADA"},
            {21, 1, "CIDADE_FORNECEDOR"},
            {21, 61, "FONE_FORNECEDOR"},
            {21, 89, "UF_FORNECEDOR"},
            {21, 96, "IE_FORNECEDOR"},
            {21, 140, "HORA_ENTRADA"},
        },
    .linhaItens = 33,
    .itens =
        {
            {1, "CODIGO_MATERIAL"},
            {11, "DESCRICAO", Regra::Corta40},
            {84, "UNIDADE_ENTRADA"},
            {97, "QUANTIDADE_UND", Regra::Quantidade, true},
            {113, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {135, "VALOR_TOTAL", Regra::ValorRA10, true},
            {149, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .notas = {.largura = 80, .coluna = 11, .intervalo = 0},
    .limite = 20,
    .rodape =
        {
            {56, 19, "BASE_CALCULO_ICMS", Regra::Valor},
            {56, 50, "VALOR_ICMS", Regra::Valor},
            {56, 85, "0,00", Regra::Fixo},
            {56, 115, "0,00", Regra::Fixo},
            {56, 145, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {59, 19, "FRETE", Regra::Valor},
            {59, 50, "0,00", Regra::Fixo},
            {59, 85, "0,00", Regra::Fixo},
            {59, 115, "VALOR_IPI", Regra::Valor},
            {59, 145, "VALOR_TOTAL", Regra::ValorRA10},
            {63, 2, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {63, 95, "TIPO_FRETE"},
            {63, 100, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {63, 126, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {65, 2, "ENDERECO_TRANSPORTADORA"},
            {65, 90, "CIDADE_TRANSPORTADORA"},
            {65, 120, "UF_TRANSPORTADORA"},
            {65, 126, "IE_TRANSPORTADORA"},
            {68, 11, "QUANTIDADE_VOLUMES"},
            {68, 20, "ESPECIE_VOLUMES"},
            {68, 120, "PESO_BRUTO", Regra::ValorRA10},
            {68, 146, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .antesDosItens = &imprimeExtensoETitulosDuramel,
    .porCliente = true,
};

}  // namespace

void ImprimeNotaEntradaDuramel(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // This must stay ahead of the line below, which prints Duramel's own sheet and is reached only
    // if the dispatch returns normally.
    despachaEmpresa({{4, &ImprimeNotaEntradaDuramelHeskova}, {5, &ImprimeNotaEntradaDuramelLumbrel}}, AOwner, RDprint, id);
    imprimeFormulario(kFormularioDuramel, RDprint, id);
}
