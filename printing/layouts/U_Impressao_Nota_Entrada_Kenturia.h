#pragma once
// Kenturia's and Olvide's forms hold the same blocks at their own places.
#include "printing/layouts/Layouts.h"

namespace impressao {

struct Posicoes {
    int numero[2], natureza[2], codigoNatureza, fornecedor[2], cgc, emissao, endereco[2], bairro, cep, entrada;
    int cidade[2], fone, uf, ie;
    int linhaItens, codigo, descricao, unidade, quantidade, unitario, total, aliquota;
    int linhaTotais1, linhaTotais2, transportadora, tipoFrete, placa, cgcTransportadora;
    int linhaEndereco, cidadeTransportadora, ufTransportadora, ieTransportadora;
    int linhaVolumes, volumes, especie, pesoBruto, pesoLiquido;
};

Formulario formularioKenturia(const Posicoes& p, int linhas);

}  // namespace impressao
