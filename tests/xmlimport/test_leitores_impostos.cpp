// The supplier's tax groups read through the bindings, one small document per group, and the
// import's plain reckoning.
#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include "bindings/nfe400/procNFe_v400.h"
#include "platform/xml/XmlDocument.h"
#include "xmlimport/ImportacaoApoio.h"
#include "tests/support/CasosRateio.h"
#include "xmlimport/LeitoresImpostos.h"
#include "tests/support/ImprimeTexto.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// An NF-e with one item whose imposto holds the fragment.
QByteArray nfe(const char* versao, const QByteArray& imposto) {
    // The version goes on both the envelope and infNFe. The readers are called straight on the
    // binding, without the checks of the access key, so an Id as short as NFe1 will do.
    return QByteArray("<nfeProc versao=\"") + versao + "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe versao=\"" +
           versao + "\" Id=\"NFe1\"><det nItem=\"1\"><prod><cProd>1</cProd></prod><imposto>" + imposto +
           "</imposto></det></infNFe></NFe></nfeProc>";
}

// Keeps the parsed document alive while a test uses the plain pointers that the binding hands out
// from it, so it must stay in the same scope as they do.
struct Documento {
    explicit Documento(const QByteArray& texto) {
        // Set before the text is loaded. It lets a getter be called for an element the fragment
        // leaves out, as the cases with no group at all do.
        doc.SetOptions(xml::doNodeAutoCreate);
        doc.LoadFromXML(texto);
        doc.SetActive(true);
    }
    xml::TXMLDocument doc;
};

struct CasoICMS {
    const char* grupo;
    // Just the group itself; the loop that runs the case wraps it in the ICMS element of its
    // layout.
    const char* xml;
    TDadosICMS esperado;  // CST, Aliquota, AliquotaST, Base, BaseST, Valor, ValorST, Reducao, ReducaoST
};

// The fields are compared as text, so 12.00 and 12.0 would differ: the readers must hand over what
// the document says without reformatting it. EXPECT keeps going, so one run shows every field that
// is wrong.
void confereICMS(const TDadosICMS& lido, const TDadosICMS& e) {
    EXPECT_EQ(lido.CST, e.CST);
    EXPECT_EQ(lido.Aliquota, e.Aliquota);
    EXPECT_EQ(lido.AliquotaST, e.AliquotaST);
    EXPECT_EQ(lido.Base, e.Base);
    EXPECT_EQ(lido.BaseST, e.BaseST);
    EXPECT_EQ(lido.Valor, e.Valor);
    EXPECT_EQ(lido.ValorST, e.ValorST);
    EXPECT_EQ(lido.Reducao, e.Reducao);
    EXPECT_EQ(lido.ReducaoST, e.ReducaoST);
}

TEST(LeitoresImpostos, EveryIcmsGroupOfAnNfeItem) {
    // For the ordinary groups CST is the origin digit followed by the two-digit code: orig 1 with
    // CST 10 gives 110, orig 2 with 60 gives 260. The ICMSSN groups carry a three-digit CSOSN,
    // which stands alone: orig 0 with 101 gives 101, not 0101. There pCredSN and vCredICMSSN fill
    // Aliquota and Valor, as in 1.25 and 0.18. ICMS40 has no tax of its own, and its vICMSDeson
    // goes to Valor. A group that is not read, or none at all, leaves each field empty.
    const CasoICMS casos[] = {
        {"ICMS00", "<ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS00>",
         {"000", "12.00", "", "100.00", "", "12.00", "", "", ""}},
        {"ICMS10",
         "<ICMS10><orig>1</orig><CST>10</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS><pRedBCST>10.00</pRedBCST>"
         "<vBCST>140.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>13.20</vICMSST></ICMS10>",
         {"110", "12.00", "18.00", "100.00", "140.00", "12.00", "13.20", "", "10.00"}},
        {"ICMS20",
         "<ICMS20><orig>0</orig><CST>20</CST><pRedBC>33.33</pRedBC><vBC>66.67</vBC><pICMS>18.00</pICMS><vICMS>12.00</vICMS></ICMS20>",
         {"020", "18.00", "", "66.67", "", "12.00", "", "33.33", ""}},
        {"ICMS30",
         "<ICMS30><orig>0</orig><CST>30</CST><pRedBCST>5.00</pRedBCST><vBCST>50.00</vBCST><pICMSST>17.00</pICMSST>"
         "<vICMSST>8.50</vICMSST></ICMS30>",
         {"030", "", "17.00", "", "50.00", "", "8.50", "", "5.00"}},
        {"ICMS40", "<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>3.00</vICMSDeson></ICMS40>", {"040", "", "", "", "", "3.00", "", "", ""}},
        {"ICMS51", "<ICMS51><orig>0</orig><CST>51</CST><vBC>10.00</vBC><pICMS>7.00</pICMS><vICMS>0.70</vICMS></ICMS51>",
         {"051", "7.00", "", "10.00", "", "0.70", "", "", ""}},
        {"ICMS60", "<ICMS60><orig>2</orig><CST>60</CST><vBCSTRet>9.00</vBCSTRet></ICMS60>", {"260", "", "", "", "", "", "", "", ""}},
        {"ICMS70",
         "<ICMS70><orig>0</orig><CST>70</CST><pRedBC>10.00</pRedBC><vBC>90.00</vBC><pICMS>12.00</pICMS><vICMS>10.80</vICMS>"
         "<pRedBCST>1.00</pRedBCST><vBCST>99.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>7.02</vICMSST></ICMS70>",
         {"070", "12.00", "18.00", "90.00", "99.00", "10.80", "7.02", "10.00", "1.00"}},
        {"ICMS90",
         "<ICMS90><orig>0</orig><CST>90</CST><vBC>50.00</vBC><pICMS>4.00</pICMS><vICMS>2.00</vICMS><pRedBCST>2.00</pRedBCST>"
         "<vBCST>60.00</vBCST><pICMSST>12.00</pICMSST><vICMSST>5.20</vICMSST></ICMS90>",
         {"090", "4.00", "12.00", "50.00", "60.00", "2.00", "5.20", "", "2.00"}},
        {"ICMSSN101", "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.25</pCredSN><vCredICMSSN>0.18</vCredICMSSN></ICMSSN101>",
         {"101", "1.25", "", "", "", "0.18", "", "", ""}},
        {"ICMSSN102", "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>", {"102", "", "", "", "", "", "", "", ""}},
        {"ICMSSN201",
         "<ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><vBCST>10.00</vBCST><pCredSN>2.00</pCredSN><vCredICMSSN>0.20</vCredICMSSN></ICMSSN201>",
         {"201", "2.00", "", "", "", "0.20", "", "", ""}},
        {"ICMSSN202", "<ICMSSN202><orig>0</orig><CSOSN>202</CSOSN><vBCST>10.00</vBCST></ICMSSN202>", {"202", "", "", "", "", "", "", "", ""}},
        {"ICMSSN500", "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>30.00</vBCSTRet><vICMSSTRet>5.40</vICMSSTRet></ICMSSN500>",
         {"500", "", "", "30.00", "5.40", "", "", "", ""}},
        {"ICMSSN900",
         "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><vBC>20.00</vBC><pICMS>12.00</pICMS><vICMS>2.40</vICMS><pRedBCST>3.00</pRedBCST>"
         "<vBCST>25.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>2.10</vICMSST></ICMSSN900>",
         {"900", "12.00", "18.00", "20.00", "25.00", "2.40", "2.10", "", "3.00"}},
        {"ICMSST (not read)", "<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>1.00</vBCSTRet></ICMSST>", {}},
        {"no group", "", {}},
    };
    for (const CasoICMS& c : casos) {
        SCOPED_TRACE(c.grupo);
        Documento d(nfe("4.00", QByteArray("<ICMS>") + c.xml + "</ICMS>"));
        // The fragment document has a single det, so item 0 is the one under test.
        auto* det = procNFe_v400::NfeProcFromDocument(d.doc)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0);
        TDadosICMS lido{"x", "x", "x", "x", "x", "x", "x", "x", "x"};  // everything is emptied first
        retornaDadosICMS(det->Get_Imposto()->Get_ICMS(), lido);
        confereICMS(lido, c.esperado);
    }
}

struct CasoImposto {
    const char* grupo;
    const char* xml;
    TDadosImposto esperado;  // CST, Aliquota, Base, Valor
};

void confere(const TDadosImposto& lido, const TDadosImposto& e) {
    EXPECT_EQ(lido.CST, e.CST);
    EXPECT_EQ(lido.Aliquota, e.Aliquota);
    EXPECT_EQ(lido.Base, e.Base);
    EXPECT_EQ(lido.Valor, e.Valor);
}

TEST(LeitoresImpostos, IpiPisAndCofinsGroups) {
    // The code is kept with its two digits, 50 or 53; widening it to three, 050, is the work of
    // cstIpiNormalizado, tested further down.
    const CasoImposto ipi[] = {
        {"IPITrib", "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>",
         {"50", "5.00", "100.00", "5.00"}},
        {"IPINT", "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>", {"53", "", "", ""}},
        {"no IPI", "", {}},
    };
    for (const CasoImposto& c : ipi) {
        SCOPED_TRACE(c.grupo);
        Documento d(nfe("4.00", c.xml));
        auto* det = procNFe_v400::NfeProcFromDocument(d.doc)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0);
        // The filler shows up any field the reader skips: IPINT brings only its CST, so the other
        // three must go from x to empty.
        TDadosImposto lido{"x", "x", "x", "x"};
        retornaDadosIPI(det->Get_Imposto()->Get_IPI(), lido);
        confere(lido, c.esperado);
    }
    // The PISQtde group is charged by quantity: 10.0000 units at 0.1000 give 1.00. Its quantity
    // and unit rate are not a base and a percentage, so Base and Aliquota stay empty and only CST
    // and Valor are filled.
    const CasoImposto pis[] = {
        {"PISAliq", "<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.65</pPIS><vPIS>1.65</vPIS></PISAliq></PIS>",
         {"01", "1.65", "100.00", "1.65"}},
        {"PISNT", "<PIS><PISNT><CST>06</CST></PISNT></PIS>", {"06", "", "", ""}},
        {"PISOutr", "<PIS><PISOutr><CST>99</CST><vBC>10.00</vBC><pPIS>0.65</pPIS><vPIS>0.07</vPIS></PISOutr></PIS>",
         {"99", "0.65", "10.00", "0.07"}},
        {"PISQtde", "<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>1.00</vPIS></PISQtde></PIS>",
         {"03", "", "", "1.00"}},
    };
    for (const CasoImposto& c : pis) {
        SCOPED_TRACE(c.grupo);
        Documento d(nfe("4.00", c.xml));
        auto* det = procNFe_v400::NfeProcFromDocument(d.doc)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0);
        // Filled anew for each case, so a value read from one group cannot pass for that of the
        // next.
        TDadosImposto lido{"x", "x", "x", "x"};
        retornaDadosPIS(det->Get_Imposto()->Get_PIS(), lido);
        confere(lido, c.esperado);
    }
    // The same four shapes as PIS with the same mapping: by quantity, 10.0000 at 0.2000 gives a
    // Valor of 2.00 while Base and Aliquota stay empty.
    const CasoImposto cofins[] = {
        {"COFINSAliq",
         "<COFINS><COFINSAliq><CST>02</CST><vBC>100.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS>",
         {"02", "7.60", "100.00", "7.60"}},
        {"COFINSNT", "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>", {"07", "", "", ""}},
        {"COFINSOutr",
         "<COFINS><COFINSOutr><CST>98</CST><vBC>10.00</vBC><pCOFINS>3.00</pCOFINS><vCOFINS>0.30</vCOFINS></COFINSOutr></COFINS>",
         {"98", "3.00", "10.00", "0.30"}},
        {"COFINSQtde",
         "<COFINS><COFINSQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.2000</vAliqProd><vCOFINS>2.00</vCOFINS>"
         "</COFINSQtde></COFINS>",
         {"03", "", "", "2.00"}},
    };
    for (const CasoImposto& c : cofins) {
        SCOPED_TRACE(c.grupo);
        Documento d(nfe("4.00", c.xml));
        auto* det = procNFe_v400::NfeProcFromDocument(d.doc)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0);
        TDadosImposto lido{"x", "x", "x", "x"};
        retornaDadosCOFINS(det->Get_Imposto()->Get_COFINS(), lido);
        confere(lido, c.esperado);
    }
}

TEST(LeitoresImpostos, TheSameReadersServeTheOlderLayout) {
    // One item carries both taxes, so the two readers work on the same imposto without disturbing
    // each other.
    Documento d(nfe("3.10", "<ICMS><ICMS20><orig>0</orig><CST>20</CST><pRedBC>10.00</pRedBC><vBC>90.00</vBC><pICMS>12.00</pICMS>"
                            "<vICMS>10.80</vICMS></ICMS20></ICMS><PIS><PISNT><CST>04</CST></PISNT></PIS>"));
    // The only change from the tests above is the 3.10 binding: the readers must accept the ICMS
    // and PIS of either layout.
    auto* det = procNFe_v310::NfeProcFromDocument(d.doc)->Get_NFe()->Get_InfNFe()->Get_Det()->Get_Item(0);
    // This record starts out empty, so the test shows what is filled in; the clearing of old
    // values is covered by the 4.00 cases.
    TDadosICMS icms;
    retornaDadosICMS(det->Get_Imposto()->Get_ICMS(), icms);
    // Origin 0 and code 20 join as in the current layout.
    EXPECT_EQ(icms.CST, QStringLiteral("020"));
    EXPECT_EQ(icms.Reducao, QStringLiteral("10.00"));
    TDadosImposto pis;
    retornaDadosPIS(det->Get_Imposto()->Get_PIS(), pis);
    EXPECT_EQ(pis.CST, QStringLiteral("04"));
}

TEST(LeitoresImpostos, EveryIcmsGroupOfACte) {
    // A CT-e group has no origin digit, so CST keeps its two digits: 00 here, where an NF-e item
    // gives 000. ICMS45 carries a code alone, and the reader answers 0 for Aliquota, Base and
    // Valor, not an empty text; ICMS60 fills nothing but its CST.
    const CasoICMS casos[] = {
        {"ICMS00", "<ICMS00><CST>00</CST><vBC>2300.00</vBC><pICMS>12.00</pICMS><vICMS>276.00</vICMS></ICMS00>",
         {"00", "12.00", "", "2300.00", "", "276.00", "", "", ""}},
        {"ICMS20", "<ICMS20><CST>20</CST><pRedBC>10.00</pRedBC><vBC>90.00</vBC><pICMS>12.00</pICMS><vICMS>10.80</vICMS></ICMS20>",
         {"20", "12.00", "", "90.00", "", "10.80", "", "", ""}},
        {"ICMS45", "<ICMS45><CST>40</CST></ICMS45>", {"40", "0", "", "0", "", "0", "", "", ""}},
        {"ICMS60", "<ICMS60><CST>60</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.20</vICMSSTRet><pICMSSTRet>12.00</pICMSSTRet></ICMS60>",
         {"60", "", "", "", "", "", "", "", ""}},
        {"ICMS90",
         "<ICMS90><CST>90</CST><pRedBC>20.00</pRedBC><vBC>80.00</vBC><pICMS>12.00</pICMS><vICMS>9.60</vICMS><vCred>1.00</vCred></ICMS90>",
         {"90", "12.00", "20.00", "80.00", "80.00", "9.60", "1.00", "", ""}},
        {"ICMSOutraUF (not read)", "<ICMSOutraUF><CST>90</CST><vBCOutraUF>1.00</vBCOutraUF></ICMSOutraUF>", {}},
    };
    for (const CasoICMS& c : casos) {
        SCOPED_TRACE(c.grupo);
        Documento d(QByteArray("<cteProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte versao=\"3.00\" "
                               "Id=\"CTe1\"><imp><ICMS>") +
                    c.xml + "</ICMS></imp></infCte></CTe></cteProc>");
        // The document declares version 3.00 and is read through the 2.00 binding, so that binding
        // has to serve both layouts.
        auto* inf = procCTe_v200::CteProcFromDocument(d.doc)->Get_CTe()->Get_InfCte();
        TDadosICMS lido{"x", "x", "x", "x", "x", "x", "x", "x", "x"};
        retornaDadosICMSCTe(inf->Get_Imp()->Get_ICMS(), lido);
        confereICMS(lido, c.esperado);
    }
}

// ---- plain reckoning ----

core::TDateTime dia(int d, int m = 9) { return core::TDateTime::fromParts(2018, m, d); }

TEST(ImportacaoApoio, TheAdvanceComesOffOnceInDueDateOrder) {
    using importacao::Parcela;
    // Results come back in the order of the input, though the advance is used up by due date. With
    // days 20 and 10 and an advance of 30, the second entry is due first and the answer is 100,
    // 70. An advance of 150 clears the first 100 and takes 50 from the next. With an undated 40
    // and a dated 40, 50 clears the dated one and leaves 30 of the other. An advance of 100
    // against 30 in all gives zeros, and the surplus is dropped.
    const struct {
        const char* nome;
        std::vector<Parcela> parcelas;
        double adiantamento;
        std::vector<double> esperado;
    } casos[] = {
        {"no advance", {{100, dia(10)}, {100, dia(20)}}, 0, {100, 100}},
        {"covers part of the first due", {{100, dia(20)}, {100, dia(10)}}, 30, {100, 70}},
        {"runs over into the next", {{100, dia(10)}, {100, dia(20)}, {100, dia(30)}}, 150, {0, 50, 100}},
        {"more than everything: never below 0", {{10, dia(10)}, {20, dia(20)}}, 100, {0, 0}},
        {"undated instalments last", {{40, std::nullopt}, {40, dia(5)}}, 50, {30, 0}},
        {"cents", {{0.10, dia(1)}, {0.20, dia(2)}}, 0.15, {0, 0.15}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto resto = importacao::descontaAdiantamento(c.parcelas, c.adiantamento);
        // Fatal on purpose: the loop below indexes both lists by the size of the first.
        ASSERT_EQ(resto.size(), c.esperado.size());
        // Amounts such as 0.20 - 0.05 have no exact binary form, so the comparison allows for the
        // last few bits.
        for (std::size_t i = 0; i < resto.size(); ++i) EXPECT_DOUBLE_EQ(resto[i], c.esperado[i]) << i;
    }
}

TEST(ImportacaoApoio, QuantitiesCodesAndTexts) {
    // The product is rounded to three decimals: 3.3333 * 2.5 = 8.33325 gives 8.333. The half-way
    // case 1.5 * 0.003 = 0.0045 gives 0.004, not 0.005.
    const struct {
        double quantidade, fator, esperado;
    } quantidades[] = {{3.3333, 2.5, 8.333}, {2, 0.0005, 0.001}, {1.5, 0.003, 0.004}, {10, 12, 120}};
    for (const auto& q : quantidades) {
        SCOPED_TRACE(q.quantidade);
        EXPECT_DOUBLE_EQ(importacao::quantidadeConvertida(q.quantidade, q.fator), q.esperado);
    }
    // The point is dropped and zeros fill the left up to three digits: 5.3 becomes 53 and then
    // 053, and an empty code becomes 000. A code that is already longer, 1234, is neither cut nor
    // refused.
    const std::pair<const char*, const char*> ipis[] = {{"", "000"}, {"50", "050"}, {"5.3", "053"}, {"1234", "1234"}, {"099", "099"}};
    for (const auto& [de, para] : ipis) EXPECT_EQ(importacao::cstIpiNormalizado(QLatin1String(de)), QLatin1String(para)) << de;
    // Takes the day as written; the time and its -03:00 offset are left out and cause no shift.
    EXPECT_EQ(importacao::dataXML(QStringLiteral("2018-08-16T16:28:18-03:00")), QStringLiteral("16/08/2018"));
    // An absent date still gives the two separators, so a caller cannot test the result for
    // emptiness.
    EXPECT_EQ(importacao::dataXML(QString()), QStringLiteral("//"));
    EXPECT_EQ(importacao::numeroXML(QStringLiteral("5780.00")), 5780.0);
    EXPECT_EQ(importacao::numeroXML(QStringLiteral("1.234")), 1.234);  // never read as thousands
    // No number is different from zero: an empty text gives no value at all.
    EXPECT_FALSE(importacao::numeroXML(QString()).has_value());
    // A decimal comma is refused whole, not read as 12 or as 125.
    EXPECT_FALSE(importacao::numeroXML(QStringLiteral("12,5")).has_value());
    // The rate is a percentage: 100 * 1.65 / 100 = 1.65.
    EXPECT_DOUBLE_EQ(importacao::valorImposto(100, 1.65), 1.65);
    EXPECT_DOUBLE_EQ(importacao::valorImposto(0.5, 1.0), 0.0);  // 0.005 to the even neighbour
}

}  // namespace
