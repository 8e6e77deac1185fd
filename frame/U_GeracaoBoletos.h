#pragma once
// The slip run as a unit that does not see the slip form starts it (the document manager after
// a send): what the form is given, and the run the slip unit installs when the library loads.
#include <QString>

struct TGeracaoBoletos {
    double Empresa = 0;
    int EnviaBoletoApenasSeNaoExistir = 0;
    bool Reenviar = false;  // the slips of the invoices in key 9 sent again
    bool Enviar = true;
    bool SomenteLinhaDigitavel = false;
    bool Visualizar = false;  // the slips shown, as the manager's documents button does
};

using GeraBoletosFn = bool (*)(const TGeracaoBoletos&);
// Returns the previous one.
GeraBoletosFn DefineGeracaoBoletos(GeraBoletosFn gera);
// True when the run made the slips; raises the run's failure, or when no unit installed it.
bool GeraBoletos(const TGeracaoBoletos& geracao);

// The trade bills of the exit notes in key 8 read with `sql` (the slip form's own text when empty)
// and shown in the preview; false when there were none. Raises when no unit installed it.
using ImprimeDuplicatasFn = bool (*)(double Empresa, const QString& sql);
ImprimeDuplicatasFn DefineImpressaoDuplicatas(ImprimeDuplicatasFn imprime);
bool ImprimeDuplicatas(double Empresa, const QString& sql);
