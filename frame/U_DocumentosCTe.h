#pragma once
// The document manager and its CT-e documents dialog live in units that do not see each other:
// each installs its half here when the library loads. A half not installed says so.
#include <functional>

struct TServicosDocumentosCTe {
    std::function<void()> MostraDocumentos;                // the dialog over the CT-e under key 16
    std::function<void(bool)> ImprimeCartaFrete;           // the manager's freight letters (true: printer)
    std::function<void(bool)> PreviewAbastecimentoViagem;  // the manager's trip fuel report
};
TServicosDocumentosCTe& ServicosDocumentosCTe();
