// Olvide's form (160 columns by 100 lines at 8 lines per inch); company 3 prints on Drusvel's.
#include "printing/layouts/U_Impressao_Nota_Entrada_Kenturia.h"

using namespace impressao;

namespace {

// Only the positions are particular to this form; formularioKenturia turns them into a full
// Formulario, so a change to that function alters this form as well.
const Posicoes kOlvide{
    .numero = {1, 127}, .natureza = {11, 12}, .codigoNatureza = 59, .fornecedor = {15, 12}, .cgc = 114, .emissao = 149,
    .endereco = {17, 12}, .bairro = 89, .cep = 121, .entrada = 149, .cidade = {20, 12}, .fone = 66, .uf = 98, .ie = 106,
    .linhaItens = 26, .codigo = 11, .descricao = 21, .unidade = 99, .quantidade = 109, .unitario = 124, .total = 145, .aliquota = 157,
    .linhaTotais1 = 58, .linhaTotais2 = 61, .transportadora = 65, .tipoFrete = 102, .placa = 107, .cgcTransportadora = 133,
    .linhaEndereco = 67, .cidadeTransportadora = 87, .ufTransportadora = 128, .ieTransportadora = 133,
    .linhaVolumes = 70, .volumes = 15, .especie = 28, .pesoBruto = 120, .pesoLiquido = 145,
};

}  // namespace

void ImprimeNotaEntradaOlvide(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id) {
    // Has to run before this form is printed, so that company 3 goes to ImprimeNotaEntradaDrusvel.
    despachaEmpresa({{3, &ImprimeNotaEntradaDrusvel}}, AOwner, RDprint, id);
    // Built on the first call and reused, which works because it depends on constants alone.
    static const Formulario f = formularioKenturia(kOlvide, 100);
    imprimeFormulario(f, RDprint, id);
}
