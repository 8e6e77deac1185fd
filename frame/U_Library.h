#pragma once
// Load and unload of the library: the module-wide objects, owned by the
// library's application object, that live from load to LibExit.
class QObject;
namespace dotmatrix { class TRDprint; }

// Creates the module-wide objects once; the library's load (library/) runs it when the host
// already has its application object, otherwise the first export call does.
void InicializaBiblioteca();
// Frees them in order (what LibExit does); a later export call loads them again.
void FinalizaBiblioteca();

// An invoice layout of the printing subsystem, by its routine name. Raises while the
// layout routines are not there: nothing is printed.
void ImprimeNotaEntrada(const char* layout, QObject* owner, dotmatrix::TRDprint* report, double sequencialNotaEntrada);
