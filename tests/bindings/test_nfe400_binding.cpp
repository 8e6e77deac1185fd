// The binding's rules on real documents: lists, classes by parent, signature, protocol, bad input.
#include "Nfe400Fixture.h"
#include "platform/xml/XmlErrors.h"

using namespace nfe400test;

namespace {

// The cast lets the result be compared with a plain int, as count returns qsizetype.
int occurrences(const QByteArray& text, const QByteArray& what) { return int(text.count(what)); }

// The recipient in this file has a CPF and no CNPJ. The first CNPJ read returns empty text and
// adds the missing element; the second must find that element again, so the saved dest holds one
// empty CNPJ and not two.
TEST(Nfe400, DestWithCpfOnlyReadsCnpjEmptyAndCreatesItOnce) {
    Nfe nfe(fixture(kQuinoa));
    IXMLDest* dest = nfe.inf->Get_Dest();
    EXPECT_EQ(dest->Get_CNPJ(), "");
    EXPECT_EQ(dest->Get_CNPJ(), "");
    EXPECT_EQ(dest->Get_CPF(), "68161525650");
    const QByteArray saved = nfe.doc.SaveToXML();
    // The count is limited to the dest element, since an empty CNPJ elsewhere in the saved text
    // would spoil it.
    const qsizetype from = saved.indexOf("<dest>"), to = saved.indexOf("</dest>");
    EXPECT_EQ(occurrences(saved.mid(from, to - from), "<CNPJ></CNPJ>"), 1);
    EXPECT_FALSE(nfe.doc.OriginalXML().contains("<CNPJ></CNPJ>"));
}

TEST(Nfe400, ItemsComeInDocumentOrderWhateverTheirNumbersSay) {
    QByteArray text = fixture(kPernambuco);
    // The placeholder @ makes this a swap: 1 becomes @, 2 becomes 1, then @ becomes 2. Turning 1
    // straight into 2 would leave two items numbered 2, and the next step would turn both into 1.
    text.replace("<det nItem=\"1\">", "<det nItem=\"@\">").replace("<det nItem=\"2\">", "<det nItem=\"1\">").replace("<det nItem=\"@\">", "<det nItem=\"2\">");
    Nfe nfe(text);
    IXMLDetList* dets = nfe.inf->Get_Det();
    ASSERT_EQ(dets->Count(), 3);
    EXPECT_EQ(dets->Get_Item(0)->Get_NItem(), "2");
    // Product 880945 is still at position 0 although it now carries number 2: the list follows the
    // place in the file, not nItem.
    EXPECT_EQ(dets->Get_Item(0)->Get_Prod()->Get_CProd(), "880945");
    EXPECT_EQ(dets->Get_Item(1)->Get_NItem(), "1");
    EXPECT_EQ(dets->Get_Item(2)->Get_Prod()->Get_CProd(), "880200");
    try {
        // Three items occupy positions 0 to 2, so 3 is the first one past the end. It must raise
        // EListError and not create an item, unlike a missing single element, which a read does
        // create.
        dets->Get_Item(3);
        FAIL();
    } catch (const xml::EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
}

TEST(Nfe400, NveCodesAreATextListOfTheProduct) {
    // The line break between the second and third code puts whitespace among the siblings; the
    // count of 3 shows that it is not taken for a code.
    Nfe nfe(inserted(fixture(kPernambuco), "<NCM>90211010</NCM>", "<NVE>AA0001</NVE><NVE>AB0002</NVE>\n<NVE>BC0003</NVE>"));
    IXMLNVEList* nve = nfe.inf->Get_Det()->Get_Item(0)->Get_Prod()->Get_NVE();
    ASSERT_EQ(nve->Count(), 3);
    EXPECT_EQ(nve->Get_Item(0), "AA0001");
    EXPECT_EQ(nve->Get_Item(1), "AB0002");
    EXPECT_EQ(nve->Get_Item(2), "BC0003");

    IXMLProd* other = nfe.inf->Get_Det()->Get_Item(1)->Get_Prod();
    // A product without codes gives an empty list, and asking for the list adds no NVE element.
    ASSERT_EQ(other->Get_NVE()->Count(), 0);
    xml::IXMLNode* added = other->Get_NVE()->Add("ZZ9999");
    EXPECT_EQ(added->Text(), "ZZ9999");
    EXPECT_EQ(other->Get_NVE()->Count(), 1);
    // The codes sit directly under the product, with no element standing for the list itself, so
    // the parent of the new node is the product.
    EXPECT_EQ(added->ParentNode(), other);
}

TEST(Nfe400, TwoRastroBatchesEachWithItsOwnValues) {
    Nfe nfe(inserted(fixture(kPernambuco), "<indTot>1</indTot>",
                     "<rastro><nLote>L-001</nLote><qLote>1.000</qLote><dFab>2018-01-10</dFab><dVal>2020-01-10</dVal></rastro>"
                     "<rastro><nLote>L-002</nLote><qLote>0002.500</qLote><dFab>2018-02-10</dFab><dVal>2020-02-10</dVal></rastro>"));
    IXMLRastroList* rastro = nfe.inf->Get_Det()->Get_Item(0)->Get_Prod()->Get_Rastro();
    ASSERT_EQ(rastro->Count(), 2);
    const QStringList first{rastro->Get_Item(0)->Get_NLote(), rastro->Get_Item(0)->Get_QLote(), rastro->Get_Item(0)->Get_DFab(), rastro->Get_Item(0)->Get_DVal()};
    const QStringList second{rastro->Get_Item(1)->Get_NLote(), rastro->Get_Item(1)->Get_QLote(), rastro->Get_Item(1)->Get_DFab(), rastro->Get_Item(1)->Get_DVal()};
    EXPECT_EQ(first, QStringList({"L-001", "1.000", "2018-01-10", "2020-01-10"}));
    // A conversion to a number would drop the leading zeros of 0002.500; getting them back shows
    // that the value passes through as text.
    EXPECT_EQ(second, QStringList({"L-002", "0002.500", "2018-02-10", "2020-02-10"}));
}

TEST(Nfe400, ImpostoDevolIpiIsNotTheItemIpiClass) {
    // This puts a second element named IPI into the same det, under impostoDevol and not under
    // imposto. The name alone cannot tell the two apart, so the binding has to choose the class by
    // the parent.
    Nfe nfe(inserted(fixture(kPernambuco), "</imposto>", "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>12.50</vIPIDevol></IPI></impostoDevol>"));
    IXMLDet* det = nfe.inf->Get_Det()->Get_Item(0);
    IXMLImpostoDevol* devol = det->Get_ImpostoDevol();
    EXPECT_EQ(devol->Get_PDevol(), "100.00");
    IXMLIPI* returned = devol->Get_IPI();
    EXPECT_EQ(returned->Get_VIPIDevol(), "12.50");
    IXMLTIpi* ipi = det->Get_Imposto()->Get_IPI();
    EXPECT_EQ(ipi->Get_IPINT()->Get_CST(), "51");
    // The two interfaces are different types, so both are cast to IXMLNode before their identities
    // are compared.
    EXPECT_NE(static_cast<xml::IXMLNode*>(returned), static_cast<xml::IXMLNode*>(ipi));
    // Class objects are compared by address: the node must have been built with this very class,
    // not with one that merely has the same element name.
    EXPECT_EQ(&returned->nodeClass(), &TXMLIPI::Class);
    EXPECT_EQ(&ipi->nodeClass(), &TXMLTIpi::Class);
    EXPECT_THROW(xml::Cast<IXMLTIpi>(returned), xml::EIntfCastError);
}

TEST(Nfe400, VehicleTrailersAndVolumesComeThroughTheirListsInOrder) {
    QByteArray text = inserted(fixture(kPernambuco), "</transporta>",
                               "<veicTransp><placa>KGT1234</placa><UF>PE</UF></veicTransp>"
                               "<reboque><placa>REB0001</placa><UF>PB</UF><RNTC>12345678</RNTC></reboque>"
                               "<reboque><placa>REB0002</placa><UF>AL</UF></reboque>");
    // The new volumes land after the vol already in the file, so the order becomes the file's own,
    // then PALLET, then CAIXA. The count of 3 below relies on the fixture having a single vol.
    text = inserted(text, "</vol>", "<vol><qVol>002</qVol><esp>PALLET</esp><lacres><nLacre>A1</nLacre></lacres><lacres><nLacre>A2</nLacre></lacres></vol>"
                                    "<vol><qVol>3</qVol><esp>CAIXA</esp></vol>");
    Nfe nfe(text);
    IXMLTransp* transp = nfe.inf->Get_Transp();
    EXPECT_EQ(transp->Get_VeicTransp()->Get_Placa(), "KGT1234");
    IXMLTVeiculoList* reboque = transp->Get_Reboque();
    ASSERT_EQ(reboque->Count(), 2);
    EXPECT_EQ(reboque->Get_Item(0)->Get_RNTC(), "12345678");
    EXPECT_EQ(reboque->Get_Item(1)->Get_Placa(), "REB0002");
    // The second trailer has no RNTC; it must read empty and not repeat the value of the first.
    EXPECT_EQ(reboque->Get_Item(1)->Get_RNTC(), "");
    IXMLVolList* vol = transp->Get_Vol();
    ASSERT_EQ(vol->Count(), 3);
    EXPECT_EQ(vol->Get_Item(0)->Get_Esp(), "CAIXA DE PAPELÃO");
    EXPECT_EQ(vol->Get_Item(1)->Get_QVol(), "002");
    EXPECT_EQ(vol->Get_Item(1)->Get_Lacres()->Count(), 2);
    EXPECT_EQ(vol->Get_Item(1)->Get_Lacres()->Get_Item(1)->Get_NLacre(), "A2");
    EXPECT_EQ(vol->Get_Item(2)->Get_Lacres()->Count(), 0);
}

// cobr exposes dup as a single element, so Get_Dup stops at the first instalment and the second is
// reached through its siblings. The two of 2890.00 make up the 5780.00 of vLiq.
TEST(Nfe400, DupPropertyReachesTheFirstAndSiblingsReachTheRest) {
    Nfe nfe(fixture(kPernambuco));
    IXMLCobr* cobr = nfe.inf->Get_Cobr();
    EXPECT_EQ(cobr->Get_Dup()->Get_NDup(), "001");
    EXPECT_EQ(cobr->Get_Fat()->Get_VLiq(), "5780.00");
    QStringList walked;
    // NextSibling goes to the next child whatever its name, hence the check on the node name
    // inside the loop.
    for (xml::IXMLNode* n = cobr->ChildNodes().FindNode("dup"); n; n = n->NextSibling())
        if (n->NodeName() == "dup") walked << n->ChildNodes().Nodes("nDup")->Text() + "/" + n->ChildNodes().Nodes("vDup")->Text();
    EXPECT_EQ(walked, QStringList({"001/2890.00", "002/2890.00"}));
}

TEST(Nfe400, SignatureReferenceHasTwoTransformsWithTheirOwnAlgorithm) {
    Nfe nfe(fixture(kPernambuco));
    IXMLSignatureType* signature = nfe.root->Get_NFe()->Get_Signature();
    EXPECT_EQ(signature->NamespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
    IXMLReferenceType* reference = signature->Get_SignedInfo()->Get_Reference();
    EXPECT_EQ(reference->Get_URI(), "#NFe26180875335849000115550010000016871192213331");
    IXMLTransformsType* transforms = reference->Get_Transforms();
    ASSERT_EQ(transforms->Count(), 2);
    EXPECT_EQ(transforms->Get_Transform(0)->Get_Algorithm(), "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    EXPECT_EQ(transforms->Get_Transform(1)->Get_Algorithm(), "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // A Transform counts its own XPath children and this one has none; the 2 above is the count of
    // the Transforms list.
    EXPECT_EQ(transforms->Get_Transform(0)->Count(), 0);
    EXPECT_EQ(reference->Get_DigestValue(), "x7gyL3XnoxBJdNazenJGuNwqRIQ=");
    EXPECT_EQ(signature->Get_SignedInfo()->Get_SignatureMethod()->Get_Algorithm(), "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    IXMLSignatureValueType* value = signature->Get_SignatureValue();
    EXPECT_EQ(value->Get_Id(), "");
    // The signature value and the certificate are long, so both are compared by their opening
    // characters.
    EXPECT_TRUE(value->Text().startsWith("fwCykhp3tX/+E3uomHDLVmZB8qX7X6MBJsPluFn4SgDRXenw5Umxgb9NORDE9j"));
    EXPECT_TRUE(signature->Get_KeyInfo()->Get_X509Data()->Get_X509Certificate().startsWith("MIIHejCCBWKgAwIBAgIITKnRnque5"));

    IXMLTransformType* added = transforms->Get_Transform(1);
    // Adding to the second Transform raises its own XPath count from 0 to 1. This changes the tree
    // in memory, so it comes after the checks on the signature as received.
    added->Add("/a/b");
    EXPECT_EQ(added->Count(), 1);
    EXPECT_EQ(added->Get_XPath(0), "/a/b");
}

TEST(Nfe400, ProtocolReadsAsWritten) {
    Nfe nfe(fixture(kPernambuco));
    IXMLTProtNFe* prot = nfe.root->Get_ProtNFe();
    EXPECT_EQ(prot->Get_Versao(), "4.00");
    IXMLInfProt* inf = prot->Get_InfProt();
    // The Id is ID followed by the same 44 digits that the signature reference carries after #NFe.
    EXPECT_EQ(inf->Get_Id(), "ID26180875335849000115550010000016871192213331");
    EXPECT_EQ(inf->Get_CStat(), "100");
    EXPECT_EQ(inf->Get_DhRecbto(), "2018-08-16T16:45:05-03:00");
    EXPECT_EQ(inf->Get_NProt(), "126180042806970");
    EXPECT_EQ(inf->Get_XMotivo(), "Autorizado o uso da NF-e");
}

TEST(Nfe400, AbsentGroupsAreNewEmptyElementsOfTheirClass) {
    Nfe nfe(fixture(kPernambuco));
    IXMLAvulsa* avulsa = nfe.inf->Get_Avulsa();
    EXPECT_EQ(avulsa->Get_CNPJ(), "");
    // Pointer equality: the second call must return the element the first one created, or repeated
    // reads would fill the tree with empty groups.
    EXPECT_EQ(avulsa, nfe.inf->Get_Avulsa());
    // Pickup and delivery places are separate elements, so a value set on one cannot turn up in
    // the other.
    EXPECT_NE(static_cast<xml::IXMLNode*>(nfe.inf->Get_Retirada()), static_cast<xml::IXMLNode*>(nfe.inf->Get_Entrega()));
    EXPECT_EQ(&nfe.inf->Get_Entrega()->nodeClass(), &TXMLTLocal::Class);
    IXMLImposto* imposto = nfe.inf->Get_Det()->Get_Item(0)->Get_Imposto();
    EXPECT_EQ(imposto->Get_ISSQN()->Get_VBC(), "");
    // The IPI of this item is filled under IPINT. Asking for the other alternative gives an empty
    // IPITrib beside it, which is why callers tell the alternatives apart by a non-empty code.
    EXPECT_EQ(imposto->Get_IPI()->Get_IPITrib()->Get_CST(), "");
    EXPECT_EQ(nfe.root->Get_NFe()->Get_InfNFeSupl()->Get_QrCode(), "");

    // An unsigned document gains an empty signature in the signature's own namespace.
    Nfe unsigned_(fixture(kSimples));
    EXPECT_EQ(unsigned_.root->Get_NFe()->Get_Signature()->NamespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
    // The created signature has no children yet and is written as a self-closed tag with its own
    // xmlns, since its namespace differs from that of the surrounding NFe.
    EXPECT_TRUE(unsigned_.doc.SaveToXML().contains("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/>"));
    EXPECT_EQ(unsigned_.root->Get_NFe()->Get_Signature(), unsigned_.root->Get_NFe()->Get_Signature());
}

// No text is loaded here, so the binding has to make the root itself, in the NF-e namespace. The
// getters below then create the levels under it one by one, down to an empty nNF.
TEST(Nfe400, AnEmptyDocumentGetsAnEmptyNfeProc) {
    xml::TXMLDocument doc;
    doc.SetOptions(xml::doNodeAutoCreate);
    IXMLTNfeProc* root = NfeProcFromDocument(doc);
    EXPECT_EQ(root->NamespaceURI(), "http://www.portalfiscal.inf.br/nfe");
    EXPECT_EQ(root->Get_Versao(), "");
    EXPECT_EQ(root->Get_NFe()->Get_InfNFe()->Get_Ide()->Get_NNF(), "");
}

QByteArray bareNFe() {
    const QByteArray text = fixture(kPernambuco);
    // The 6 is the length of the closing NFe tag, so the slice includes it. The space in the
    // opening pattern keeps it from matching a longer element name.
    const qsizetype from = text.indexOf("<NFe "), to = text.indexOf("</NFe>") + 6;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + text.mid(from, to - from);
}

TEST(Nfe400, ARootOtherThanNfeProcInTheNfeNamespaceFailsTheCast) {
    struct Case {
        const char* what;
        QByteArray text;
        const char* found;
    };
    // The cases differ from a proper root in one way at a time where possible: a wrong name, then
    // the right name without its namespace, then a foreign document with both wrong.
    const Case cases[] = {
        {"bare NFe", bareNFe(), "node \"NFe\""},
        {"no namespace", fixture(kSimples).replace(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"", ""), "node \"nfeProc\", namespace \"\""},
        {"CT-e", "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe/></cteProc>", "node \"cteProc\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xml::TXMLDocument doc;
        doc.SetOptions(xml::doNodeAutoCreate);
        doc.LoadFromXML(c.text);
        // Activating here parses the text outside the try block, so what is caught below can come
        // only from binding the root.
        doc.SetActive(true);
        try {
            NfeProcFromDocument(doc);
            // ADD_FAILURE records the failure and lets the loop go on to the next case, where FAIL
            // would leave the test.
            ADD_FAILURE() << "bound";
        } catch (const xml::EIntfCastError& e) {
            EXPECT_TRUE(e.Message().startsWith("Interface not supported (IXMLTNfeProc; ")) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.found))) << e.what();
        }
    }
}

TEST(Nfe400, AMalformedFileFailsCleanlyBeforeAnyBinding) {
    const QByteArray text = fixture(kGranola);
    // Three kinds of damage: a file cut in half, an end tag that does not match its start tag, and
    // binary bytes. The last needs its length of 10 (three control bytes plus the seven of
    // garbage), because a plain C string would end at the leading zero byte.
    const QByteArray broken[] = {text.left(text.size() / 2), QByteArray(text).replace("</infNFe>", "</infNF>"), QByteArray("\x00\x01\x02garbage", 10)};
    for (const QByteArray& bytes : broken) {
        xml::TXMLDocument doc;
        doc.SetOptions(xml::doNodeAutoCreate);
        // Loading stands outside the try block: it has to accept the broken bytes, and the error
        // must come when the document is activated.
        doc.LoadFromXML(bytes);
        try {
            NfeProcFromDocument(doc);  // activates the document first
            ADD_FAILURE() << "bound";
        } catch (const xml::EXMLDocError& e) {
            EXPECT_TRUE(e.Message().startsWith("O texto não é um XML bem formado (linha ")) << e.what();
        }
        // A failed parse must not leave the document marked active, or later code would take it
        // for a loaded one.
        EXPECT_FALSE(doc.Active());
    }
}

}  // namespace
