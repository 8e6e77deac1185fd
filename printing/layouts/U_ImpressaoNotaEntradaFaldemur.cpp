// Faldemur's form: 160 columns by 66 lines; the titles run along row 18.
#include "printing/layouts/Layouts.h"

using namespace impressao;
using dotmatrix::comp12;
using dotmatrix::expandido;

namespace {

// The same program text serves the header and the items of the form below.
const QString kPrograma = QStringLiteral("/*PRG#7783*/");

// Hooked in through antesDosItens, so its signature must match that field; the header record is
// not needed because the titles come from their own query by invoice id. An invoice without titles
// prints nothing here.
void imprimeTitulosFaldemur(dotmatrix::TRDprint& rd, const db::DataSet&, double id) {
    auto titulos = abreConsulta(sqlTitulos(), id);
    int linha = 18, coluna = 1;
    for (; !titulos->Eof(); titulos->Next()) {
        const QString t = titulos->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() + QStringLiteral("  ") +
                          titulos->FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsString() + QStringLiteral("  ") +
                          formataValor(titulos->FieldByName(QStringLiteral("VALOR")).AsFloat());
        // Wraps before a title would pass column 145. With texts of 30 characters the titles start
        // at columns 1, 40 and 79; the fourth would start at 118, and 30 + 118 = 148 exceeds 146,
        // so it goes to column 1 of the next row.
        if (t.size() + coluna > 146) {
            ++linha;
            coluna = 1;
        }
        rd.Imp(linha, coluna, t, 0);
        // Leaves nine blank columns between one title and the next.
        coluna += int(t.size()) + 9;
    }
}

// Header and foot entries give row, column, field name, rule and, where needed, a type style; item
// entries have no row, since items move down the page. Under Regra::Fixo the text is printed as it
// stands, so "XX" and "0,00" are literals and not fields. Designated initialisers must stay in the
// order in which Formulario declares its members.
const Formulario kFormulario{
    .colunas = 160,
    .linhas = 66,
    .lpp = dotmatrix::Seis,
    .programaCabecalho = kPrograma,
    .programaItens = kPrograma,
    .cabecalho =
        {
            {4, 111, "XX", Regra::Fixo},
            {4, 128, "NOTA_ENTRADA", Regra::Numero, expandido},
            {9, 1, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
            {9, 52, "CODIGO_NATUREZA_OPERACAO"},
            {12, 1, "RAZAO_SOCIAL_FORNECEDOR"},
            {12, 96, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {12, 138, "DATA_EMISSAO"},
            {14, 1, "ENDERECO_FORNECEDOR"},
            {14, 83, "BAIRRO_FORNECEDOR"},
            {14, 111, "CEP_FORNECEDOR"},
            {14, 138, "DATA_ENTRADA"},
            {16, 1, "CIDADE_FORNECEDOR"},
            {16, 68, "FONE_FORNECEDOR"},
            {16, 89, "UF_FORNECEDOR"},
            {21, 96, "IE_FORNECEDOR"},
        },
    .linhaItens = 22,
    .itens =
        {
            {1, "CODIGO_MATERIAL"},
            {9, "DESCRICAO", Regra::Corta40},
            {93, "UNIDADE_ENTRADA"},
            {97, "QUANTIDADE_UND", Regra::Quantidade, true},
            {108, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {127, "VALOR_TOTAL", Regra::ValorRA10, true},
            {145, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .notas = {.largura = 80, .coluna = 9, .intervalo = 0},
    .limite = 13,
    .rodape =
        {
            {41, 19, "BASE_CALCULO_ICMS", Regra::Valor},
            {41, 50, "VALOR_ICMS", Regra::Valor},
            {41, 85, "0,00", Regra::Fixo},
            {41, 115, "0,00", Regra::Fixo},
            {41, 140, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {43, 19, "FRETE", Regra::Valor},
            {43, 50, "0,00", Regra::Fixo},
            {43, 85, "0,00", Regra::Fixo},
            {43, 115, "VALOR_IPI", Regra::Valor},
            {43, 140, "VALOR_TOTAL", Regra::ValorRA10},
            {46, 2, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {46, 73, "TIPO_FRETE"},
            {46, 79, "PLACA_CAMINHAO", Regra::Texto, comp12},
            {46, 105, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {48, 2, "ENDERECO_TRANSPORTADORA"},
            {48, 70, "CIDADE_TRANSPORTADORA"},
            {48, 97, "UF_TRANSPORTADORA"},
            {48, 105, "IE_TRANSPORTADORA"},
            {50, 11, "QUANTIDADE_VOLUMES"},
            {50, 20, "ESPECIE_VOLUMES"},
            {50, 105, "PESO_BRUTO", Regra::ValorRA10},
            {50, 138, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .antesDosItens = &imprimeTitulosFaldemur,
};

}  // namespace

// The owner goes unused: this layout needs only the report and the invoice id.
void ImprimeNotaEntradaFaldemur(QObject*, dotmatrix::TRDprint* RDprint, double id) { imprimeFormulario(kFormulario, RDprint, id); }
