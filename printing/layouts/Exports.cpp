// The print exports: each hands its three arguments to one layout routine.
#include "frame/Exports.h"

#include "frame/U_Library.h"
#include "printing/layouts/U_Impressao_Nota_Entrada.h"

#define PALUN_DEFINE_PRINT_EXPORT(exp, layout)                                              \
    void exp(QObject* owner, dotmatrix::TRDprint* report, double sequencialNotaEntrada) {     \
        InicializaBiblioteca();                                                             \
        impressao::ImprimeNotaEntrada(#layout, owner, report, sequencialNotaEntrada);       \
    }
PALUN_PRINT_EXPORTS(PALUN_DEFINE_PRINT_EXPORT)
#undef PALUN_DEFINE_PRINT_EXPORT
