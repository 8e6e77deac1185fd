// The library's load: the proxy units register in the system's order before anything else runs.
#include "host/ComprasLibrary.h"
#include "platform/net/SoapRegistry.h"

#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

TEST(LibraryLoad, ProxiesRegisterInTheSystemsOrder) {
    host::ComprasLibrary library(testpaths::libraryPath());
    const QStringList proxies = {"U_QTW", "RodedizOzadServices1", "QTWCep", "WSCargas", "WSNFe", "WSCTe", "WSMDFe"};
    QStringList order;
    int cargo = 0;
    for (const soap::LogEntry& e : soap::registrationLog()) {
        cargo += e.unit == QLatin1String("WSCargas");
        if (proxies.contains(e.unit) && (order.isEmpty() || order.last() != e.unit)) order << e.unit;
    }
    EXPECT_EQ(order, proxies);
    EXPECT_EQ(cargo, 3 + 101 + 187 + 648 + 117);
}

}  // namespace
