#pragma once
// The purchase-invoice layout routines, one unit each.
#include "printing/layouts/U_Impressao_Nota_Entrada.h"

void ImprimeNotaEntradaXimbela(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
