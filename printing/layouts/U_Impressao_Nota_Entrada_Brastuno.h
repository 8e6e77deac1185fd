#pragma once
// Brastuno's and Tarquisol's forms, for invoices whose counterpart is a customer: the customer and
// the carrier come from the caller's row of the invoice.
#include "printing/layouts/Layouts.h"

namespace impressao {

struct FormularioCliente {
    int colunas, linhas;
    dotmatrix::TLinhasPorPolegada lpp;
    dotmatrix::TFonteTamanho fonte;
    std::vector<Celula> cabecalho;
    int linhaItens;
    std::vector<Celula> itens;  // the row is added; soPositivo cells carry a non-normal rule
    int colunaNotas;
    int limite;
    std::vector<Celula> rodape;
};

void imprimeFormularioCliente(const FormularioCliente& f, QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);

}  // namespace impressao
