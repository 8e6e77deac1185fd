#pragma once
// The continued forms: items run over as many forms as they need, the running total carried
// from form to form ("A TRANSPORTAR" at the foot of a full form, "DE TRANSPORTE" at the head of
// the next), the header repeated on every form, the boxes of all but the last filled with
// asterisks, the totals and carrier blocks on the last.
#include "printing/layouts/Layouts.h"

namespace impressao {

// A run of asterisks in a box of a continued form.
struct Asteriscos {
    int linha, coluna, quantidade = 8;
};

struct FormularioContinuo {
    int colunas;
    bool gerenciador;   // UsaGerenciadorImpr
    int inicio;         // the row before a form's first item line
    int limite;         // item lines a form holds, the "DE TRANSPORTE" line included
    int colunaNotas;
    std::vector<Celula> cabecalho;  // every form
    std::vector<ColunaItem> itens;
    std::vector<Celula> rodape;     // the last form
    std::vector<Asteriscos> asteriscos;
    // After the last form's blocks (Quillmore's client and total line).
    void (*extras)(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho) = nullptr;
};

// Header, items over as many forms as they need, notes, last blocks, marking; the set-up on the
// object's first use, then Fechar. destinos: the company dispatch (empty: none).
void imprimeContinuo(const FormularioContinuo& f, std::initializer_list<std::pair<int, RotinaImpressao>> destinos,
                     QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);

}  // namespace impressao
