#pragma once
// What Duramel's sheet and its plants' sheets share: the titles in triples and the party's block.
#include "printing/layouts/Layouts.h"

namespace impressao {

// Where one title's number, due date and value go.
struct PosicaoTitulo {
    int linha, numero, vencimento, valor;
};
// The titles in the query's order at the given places; the further ones are left out.
void imprimeTitulos(dotmatrix::TRDprint& rd, double id, const QString& programa, const std::vector<PosicaoTitulo>& posicoes);

}  // namespace impressao
