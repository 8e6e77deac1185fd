// The slip run, until the slips' own unit brings it.
#include "printing/slips/U_EdocImpressaoBoleto.h"

#include "platform/core/Exceptions.h"

void TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto, bool, bool) {
    throw core::Exception(QStringLiteral("Geração de boletos não disponível nesta versão do sistema."));
}
