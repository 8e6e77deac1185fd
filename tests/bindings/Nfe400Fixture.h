/*
 * Tests pass a file name to fixture(), may edit the returned bytes with inserted(), and hand them
 * to Nfe, which parses, activates and binds them in one step.
 */
#pragma once
// Real NF-e 4.00 documents from the shared fixtures, bound the way the import binds them.
#include "Fixture.h"
#include "bindings/nfe400/procNFe_v400.h"

namespace nfe400test {

using namespace procNFe_v400;
using bindingtest::inserted;

inline QByteArray fixture(const char* name) { return bindingtest::fixture("nfe400", name); }

struct Nfe : bindingtest::Bound<IXMLTNfeProc> {
    // The base is built first, so the document is loaded and root is bound before inf reads
    // through it; bind must have returned a non-null root.
    explicit Nfe(const QByteArray& text) : Bound(text, &NfeProcFromDocument), inf(root->Get_NFe()->Get_InfNFe()) {}
    IXMLInfNFe* inf = nullptr;
};

inline constexpr const char* kPernambuco = "26180875335849000115550010000016871192213331-nfe.xml";
inline constexpr const char* kQuinoa = "35180834128745000152550010000474281920007498-nfe.xml";
inline constexpr const char* kGranola = "35180834128745000152550010000476861118934859-nfe.xml";
inline constexpr const char* kForno = "42211275277525000178550030000276771368212013-procNFe.xml";
inline constexpr const char* kSimples = "NFe35200159594315000157550010000000012062777161.xml";

}  // namespace nfe400test
