#pragma once
// Load and unload of the library: the module-wide objects, owned by the
// library's application object, that live from load to LibExit.
// Creates the module-wide objects once; runs at load when the host already has
// its application object, otherwise from the first export call.
void InicializaBiblioteca();
// Frees them in order (what LibExit does); a later export call loads them again.
void FinalizaBiblioteca();

