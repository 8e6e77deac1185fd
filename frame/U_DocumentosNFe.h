#pragma once
// The document manager and the certificate dialog live in units that do not see each other: the
// dialog's unit installs here the dialog for one sales note, which the manager shows per selected note.
#include <QString>

#include <functional>

struct TNotaCertificado {
    double SequencialNotaSaida = 0;  // the exit note
    double NotaSaida = 0;            // its number
    int EmpresaNota = 0;
    QString CidadeFirma, NomeFirma;  // the issuing company's
};

using MostraCertificadoFn = std::function<void(const TNotaCertificado&)>;
// Returns the previous one.
MostraCertificadoFn DefineMostraCertificado(MostraCertificadoFn mostra);
// Shows the dialog modally for the note; raises when no unit installed it.
void MostraCertificado(const TNotaCertificado& nota);
