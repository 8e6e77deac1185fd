// Slips of the accounts that print through the CobreBemX component.
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "platform/core/Exceptions.h"

void TF_eDocImpressaoBoleto::ImprimeBoletoCobreBemX() {
    throw core::Exception(QStringLiteral("CobreBemX não disponível nesta instalação."));
}
