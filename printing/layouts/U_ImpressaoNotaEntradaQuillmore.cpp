// Quillmore's continuous form (165 columns by 88 lines, 32 item lines a form), with the client
// and the invoice's total at its foot.
#include "printing/layouts/U_Impressao_Nota_Entrada_Paginada.h"

#include "platform/db/DataSet.h"

using namespace impressao;

namespace {

// "Cliente: " and the name kept to 60 characters together; the invoice's total beside it.
void clienteETotal(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho) {
    const QString cliente = QStringLiteral("Cliente: ") + cabecalho.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString();
    // The cut counts the nine characters of "Cliente: ", so at most 51 of the name remain.
    // Starting at column 35, the text ends by column 94 and stays clear of the total at column
    // 100; moving either one means checking this sum.
    rd.Imp(83, 35, cliente.left(60), 0);
    rd.Imp(83, 100, QStringLiteral("Valor Total: ") + formataValor(cabecalho.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat()), 0);
}

// Items start at row 23, and 32 lines take them to row 54, above the totals that begin at row 59;
// raising inicio or limite uses up that gap. Notes share column 11 with the item description.
// NOTA_ENTRADA is listed twice, the second time on row 83, beside the client and total that
// clienteETotal prints. The asteriscos positions cover the same rows, 59 to 68, as the foot but
// not always the same columns (VALOR_ICMS is at 45, its counterpart at 50), so a field moved in
// rodape needs its entry there checked by hand.
const FormularioContinuo kFormularioQuillmore{
    .colunas = 165,
    .gerenciador = true,
    .inicio = 23,
    .limite = 32,
    .colunaNotas = 11,
    .cabecalho =
        {
            {3, 126, "XX", Regra::Fixo},
            {2, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::negrito | dotmatrix::comp12},
            {83, 147, "NOTA_ENTRADA", Regra::Numero, dotmatrix::comp12},
            {9, 1, "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40, dotmatrix::comp17},
            {9, 61, "CODIGO_NATUREZA_OPERACAO"},
            {12, 1, "RAZAO_SOCIAL_FORNECEDOR"},
            {12, 108, "CGC_FORNECEDOR", Regra::CnpjCpf},
            {12, 142, "DATA_EMISSAO"},
            {14, 1, "ENDERECO_FORNECEDOR"},
            {14, 84, "BAIRRO_FORNECEDOR"},
            {14, 120, "CEP_FORNECEDOR"},
            {14, 142, "DATA_ENTRADA"},
            {16, 1, "CIDADE_FORNECEDOR"},
            {16, 72, "FONE_FORNECEDOR"},
            {16, 101, "UF_FORNECEDOR"},
            {16, 107, "IE_FORNECEDOR"},
            {16, 142, "HORA_ENTRADA"},
        },
    .itens =
        {
            {2, "CODIGO_MATERIAL"},
            {11, "DESCRICAO", Regra::Corta40},
            {79, "UNIDADE_ENTRADA"},
            {86, "QUANTIDADE_UND", Regra::Quantidade, true},
            {105, "VALOR_UNITARIO", Regra::ValorRA10, true},
            {137, "VALOR_TOTAL", Regra::ValorRA10, true},
            {149, "ALIQUOTA_ICMS", Regra::Aliquota, true},
        },
    .rodape =
        {
            {59, 17, "BASE_CALCULO_ICMS", Regra::Valor},
            {59, 45, "VALOR_ICMS", Regra::Valor},
            {59, 83, "0,00", Regra::Fixo},
            {59, 115, "0,00", Regra::Fixo},
            {59, 145, "TOTAL_PRODUTOS", Regra::ValorRA10},
            {61, 17, "FRETE", Regra::Valor},
            {61, 45, "0,00", Regra::Fixo},
            {61, 83, "0,00", Regra::Fixo},
            {61, 115, "VALOR_IPI", Regra::Valor},
            {61, 145, "VALOR_TOTAL", Regra::ValorRA10},
            {64, 3, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {64, 101, "TIPO_FRETE"},
            {64, 107, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
            {64, 135, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
            {66, 3, "ENDERECO_TRANSPORTADORA"},
            {66, 76, "CIDADE_TRANSPORTADORA"},
            {66, 129, "UF_TRANSPORTADORA"},
            {66, 135, "IE_TRANSPORTADORA"},
            {68, 11, "QUANTIDADE_VOLUMES"},
            {68, 27, "ESPECIE_VOLUMES"},
            {68, 123, "PESO_BRUTO", Regra::ValorRA10},
            {68, 149, "PESO_LIQUIDO", Regra::ValorRA10},
        },
    .asteriscos =
        {
            {59, 17},
            {59, 50},
            {59, 82},
            {59, 115},
            {59, 150},
            {61, 17},
            {61, 50},
            {61, 115},
            {61, 150},
            {64, 3},
            {64, 101, 1},
            {64, 107},
            {64, 135},
            {66, 3},
            {66, 76},
            {66, 129, 2},
            {66, 135},
            {68, 5},
            {68, 27},
            {68, 55, 5},
            {68, 76, 5},
            {68, 125},
            {68, 150},
        },
    .extras = &clienteETotal,
};

}  // namespace

// Everything particular to this layout sits in the constant, including the clienteETotal hook in
// extras, so position changes belong there. Unlike the single-form layouts, this one passes the
// owner on to the shared routine.
void ImprimeNotaEntradaQuillmore(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    imprimeContinuo(kFormularioQuillmore, {}, AOwner, RDprint, id);
}
