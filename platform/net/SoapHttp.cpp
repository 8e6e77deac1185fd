#include "platform/net/SoapRio.h"

namespace soap {

std::unique_ptr<SoapTransport> httpTransport() {
    throw core::Exception(QStringLiteral("Transporte HTTP não disponível"));
}

}  // namespace soap
