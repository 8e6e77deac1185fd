// Kenturia's form (160 columns by 86 lines at 8 lines per inch); company 3 prints on Drusvel's.
#include "printing/layouts/U_Impressao_Nota_Entrada_Kenturia.h"

namespace impressao {

// Turns a table of places into a form description. A block's first number is its row and the
// fields beside it give just a column, so moving natureza[0] from 14 to 15 moves both the
// description and its code. Some places are fixed here instead: the columns of the totals (23, 52,
// 83, 111 and 141), column 12 of the carrier's name and address, and the notes' column and width.
// A form that differs in those needs more than another Posicoes.
Formulario formularioKenturia(const Posicoes& p, int linhas) {
    const QString programa = QStringLiteral("/*PRG#7873*/");
    Formulario f{
        .colunas = 160,
        .linhas = linhas,
        .lpp = dotmatrix::Oito,
        .programaCabecalho = programa,
        .programaItens = QStringLiteral("/*PRG#7783*/"),
        .cabecalho =
            {
                {p.numero[0], p.numero[1], "NOTA_ENTRADA", Regra::Numero, dotmatrix::expandido},
                {p.natureza[0], p.natureza[1], "DESCRICAO_NATUREZA_OPERACAO", Regra::Corta40},
                {p.natureza[0], p.codigoNatureza, "CODIGO_NATUREZA_OPERACAO"},
                {p.fornecedor[0], p.fornecedor[1], "RAZAO_SOCIAL_FORNECEDOR"},
                {p.fornecedor[0], p.cgc, "CGC_FORNECEDOR", Regra::CnpjCpf},
                {p.fornecedor[0], p.emissao, "DATA_EMISSAO"},
                {p.endereco[0], p.endereco[1], "ENDERECO_FORNECEDOR"},
                {p.endereco[0], p.cep, "CEP_FORNECEDOR"},
                {p.endereco[0], p.entrada, "DATA_ENTRADA"},
                {p.cidade[0], p.cidade[1], "CIDADE_FORNECEDOR"},
                {p.cidade[0], p.fone, "FONE_FORNECEDOR"},
                {p.cidade[0], p.uf, "UF_FORNECEDOR"},
                {p.cidade[0], p.ie, "IE_FORNECEDOR"},
            },
        .linhaItens = p.linhaItens,
        .itens =
            {
                {p.codigo, "CODIGO_MATERIAL"},
                {p.descricao, "DESCRICAO", Regra::Corta40},
                {p.unidade, "UNIDADE_ENTRADA"},
                {p.quantidade, "QUANTIDADE_UND", Regra::Quantidade, true},
                {p.unitario, "VALOR_UNITARIO", Regra::ValorRA10, true},
                {p.total, "VALOR_TOTAL", Regra::ValorRA10, true},
                {p.aliquota, "ALIQUOTA_ICMS", Regra::Aliquota, true},
            },
        .notas = {.largura = 133, .coluna = 22, .intervalo = 1},
        .limite = 20,
        .rodape =
            {
                {p.linhaTotais1, 23, "BASE_CALCULO_ICMS", Regra::Valor},
                {p.linhaTotais1, 52, "VALOR_ICMS", Regra::Valor},
                {p.linhaTotais1, 83, "0,00", Regra::Fixo},
                {p.linhaTotais1, 111, "0,00", Regra::Fixo},
                {p.linhaTotais1, 141, "TOTAL_PRODUTOS", Regra::ValorRA10},
                {p.linhaTotais2, 23, "FRETE", Regra::Valor},
                {p.linhaTotais2, 52, "0,00", Regra::Fixo},
                {p.linhaTotais2, 83, "0,00", Regra::Fixo},
                {p.linhaTotais2, 111, "VALOR_IPI", Regra::Valor},
                {p.linhaTotais2, 141, "VALOR_TOTAL", Regra::ValorRA10},
                {p.transportadora, 12, "RAZAO_SOCIAL_TRANSPORTADORA"},
                {p.transportadora, p.tipoFrete, "TIPO_FRETE"},
                {p.transportadora, p.placa, "PLACA_CAMINHAO", Regra::Texto, dotmatrix::comp12},
                {p.transportadora, p.cgcTransportadora, "CGC_TRANSPORTADORA", Regra::CnpjCpf},
                {p.linhaEndereco, 12, "ENDERECO_TRANSPORTADORA"},
                {p.linhaEndereco, p.cidadeTransportadora, "CIDADE_TRANSPORTADORA"},
                {p.linhaEndereco, p.ufTransportadora, "UF_TRANSPORTADORA"},
                {p.linhaEndereco, p.ieTransportadora, "IE_TRANSPORTADORA"},
                {p.linhaVolumes, p.volumes, "QUANTIDADE_VOLUMES"},
                {p.linhaVolumes, p.especie, "ESPECIE_VOLUMES"},
                {p.linhaVolumes, p.pesoBruto, "PESO_BRUTO", Regra::ValorRA10},
                {p.linhaVolumes, p.pesoLiquido, "PESO_LIQUIDO", Regra::ValorRA10},
            },
    };
    // Zero marks a form that doesn't print BAIRRO_FORNECEDOR, so column 0 can't serve as a real
    // place for it. kKenturia has 0 and gets no such cell; a value of 70 would add one on the
    // address row.
    if (p.bairro) f.cabecalho.push_back({p.endereco[0], p.bairro, "BAIRRO_FORNECEDOR"});
    return f;
}

}  // namespace impressao

using namespace impressao;

namespace {

// The names must keep the order in which Posicoes declares them, as designated initialisers
// require. One left out becomes 0 without an error, and apart from bairro a 0 is passed on as a
// row or column like any other number.
const Posicoes kKenturia{
    .numero = {6, 113}, .natureza = {14, 12}, .codigoNatureza = 56, .fornecedor = {18, 12}, .cgc = 101, .emissao = 140,
    .endereco = {20, 12}, .bairro = 0, .cep = 112, .entrada = 140, .cidade = {23, 12}, .fone = 65, .uf = 91, .ie = 98,
    .linhaItens = 29, .codigo = 12, .descricao = 22, .unidade = 91, .quantidade = 96, .unitario = 109, .total = 133, .aliquota = 147,
    .linhaTotais1 = 57, .linhaTotais2 = 59, .transportadora = 63, .tipoFrete = 93, .placa = 100, .cgcTransportadora = 126,
    .linhaEndereco = 65, .cidadeTransportadora = 85, .ufTransportadora = 118, .ieTransportadora = 124,
    .linhaVolumes = 68, .volumes = 15, .especie = 38, .pesoBruto = 120, .pesoLiquido = 141,
};

}  // namespace

void ImprimeNotaEntradaKenturia(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // Must come first: the lines below run whenever this call returns, and no result is looked at
    // here, so keeping company 3 from this form rests on the call itself.
    despachaEmpresa({{3, &ImprimeNotaEntradaDrusvel}}, AOwner, RDprint, id);
    // Built on the first print that gets this far and kept for the later ones, so the description
    // must hold nothing that belongs to one invoice; the invoice comes in through id alone.
    static const Formulario f = formularioKenturia(kKenturia, 86);
    imprimeFormulario(f, RDprint, id);
}
