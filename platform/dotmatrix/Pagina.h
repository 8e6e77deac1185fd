#pragma once
// What every output reads the same way: the texts of a page that reach the paper (rows past
// the page's lines and characters past its columns dropped), a row at a time.
#include "platform/dotmatrix/RDprint.h"

#include <vector>

namespace dotmatrix {

// The texts of one row, by column (texts at one column in the order placed), cut at the
// page's last column: an expanded letter takes two columns.
struct Linha {
    int numero = 0;
    std::vector<Texto> textos;
};

// The rows of a page that carry a text, in order; rows past the page's lines left out.
std::vector<Linha> linhasDaPagina(const Pagina& pagina, const Formato& formato);

// Columns of the paper a text takes: two a letter in the expanded set, one otherwise.
int colunasPorLetra(TFontes fontes);

// The text as the printer gets it: accents folded when the job asks for no accents.
QString textoImpresso(const QString& texto, const Formato& formato);

}  // namespace dotmatrix
