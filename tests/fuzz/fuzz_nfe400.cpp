// libFuzzer target: any bytes through the parser, the root binding and the reads of the import.
#include "bindings/nfe400/procNFe_v400.h"
#include "platform/core/Exceptions.h"
#include <cstddef>
#include <cstdint>

using namespace procNFe_v400;

// Only core::Exception is absorbed, and the first one thrown skips the remaining steps; any other
// exception type leaves the target and libFuzzer reports a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    xml::TXMLDocument doc;
    // The input's length picks the mode, so no byte is taken from the XML: 101 bytes run with
    // doNodeAutoCreate, 100 with no options.
    doc.SetOptions(size % 2 ? xml::doNodeAutoCreate : 0u);
    doc.LoadFromXML(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        IXMLInfNFe* inf = NfeProcFromDocument(doc)->Get_NFe()->Get_InfNFe();
        inf->Get_Id();
        inf->Get_Dest()->Get_CNPJ();
        inf->Get_Total()->Get_ICMSTot()->Get_VNF();
        IXMLDetList* dets = inf->Get_Det();
        for (int i = 0; i < dets->Count(); ++i) {
            IXMLDet* det = dets->Get_Item(i);
            det->Get_Prod()->Get_QCom();
            det->Get_Prod()->Get_NVE()->Add(QStringLiteral("X"));
            det->Get_Imposto()->Get_ICMS()->Get_ICMS00()->Get_CST();
        }
        for (xml::IXMLNode* n = inf->Get_Cobr()->ChildNodes().First(); n; n = n->NextSibling())
            if (n->NodeName() == QLatin1String("dup")) n->ChildNodes().Nodes(QStringLiteral("vDup"))->Text();
        // Runs whatever the count: with no items or one, index 1 is not an existing position,
        // since the loop above counts from 0.
        dets->Insert(1);
        if (dets->Count() > 0) dets->Delete(0);
        doc.SaveToXML();
    } catch (const core::Exception&) {
        // Refused input is the expected outcome for most bytes.
    }
    return 0;
}
