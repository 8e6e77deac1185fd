#pragma once
// Load and unload of the library: the module-wide objects, owned by the
// library's application object, that live from load to LibExit.

// Creates the module-wide objects once; the library's load (library/) runs it when the host
// already has its application object, otherwise the first export call does.
void InicializaBiblioteca();
// Frees them in order (what LibExit does); a later export call loads them again.
void FinalizaBiblioteca();
