#pragma once
// Load and unload of the library: the module-wide objects, owned by the
// library's application object, that live from load to LibExit.
class QObject;
namespace dotmatrix { class TRDprint; }

// Creates the module-wide objects once; runs at load when the host already has
// its application object, otherwise from the first export call.
void InicializaBiblioteca();
// Frees them in order (what LibExit does); a later export call loads them again.
void FinalizaBiblioteca();

// An invoice layout of the printing subsystem, by its routine name. Raises while the
// layout routines are not there: nothing is printed.
void ImprimeNotaEntrada(const char* layout, QObject* owner, dotmatrix::TRDprint* report, double sequencialNotaEntrada);
