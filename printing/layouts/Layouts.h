/*
 * Declares the entry points that print a purchase invoice, one for each form layout. They share
 * one signature (owner, report object and the invoice's id), which lets one routine be handed to
 * another as a function pointer. Layouts with a single form can leave the owner unused, as
 * ImprimeNotaEntradaFaldemur does. Changing the signature means changing every routine together
 * with the places that take its address.
 */
#pragma once
// The purchase-invoice layout routines, one unit each.
#include "printing/layouts/U_Impressao_Nota_Entrada.h"

void ImprimeNotaEntradaXimbela(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaFaldemur(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
// ImprimeNotaEntradaOlvide also hands this routine to despachaEmpresa for company 3, so a change
// to this form shows up there too.
void ImprimeNotaEntradaDrusvel(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaKenturia(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaOlvide(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaDuramel(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaDuramelHeskova(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaDuramelLumbrel(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaVaslomir(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaBrastuno(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaTarquisol(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaNorvessa(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaDuramelContinuo(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaDuramelOrsanta(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaDuramelZenvaro(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaQuillmore(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaWendolar(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaWendolarNovo(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
void ImprimeNotaEntradaPelvantor(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);
