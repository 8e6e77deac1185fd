// The fake manager's gate for NF-e and NFC-e: the XML it writes from each golden TX2 text is valid
// against the official schema and passes the authority's first rules; the faults the authority
// refuses are refused with its codes, also duplicates and voided numbers at the fake manager.
#include "fakes/AutoridadeNFe.h"
#include "fakes/ManagerEDocPeer.h"
#include "TestPaths.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

QString esquemas() { return testpaths::fixture(QStringLiteral("/schemas")); }

QString golden(const QString& nome) {
    QFile f(testpaths::source(QStringLiteral("/tests/edoc/golden/") + nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return QString::fromUtf8(f.readAll());
}

// A small valid NF-e: a company selling one item to a person in its own state; the key is built
// from the fields (cUF, AAMM, CNPJ, mod, serie, nNF, tpEmis, cNF) by the key rule.
struct Nota {
    QString serie = QStringLiteral("1"), numero = QStringLiteral("4321"), tpEmis = QStringLiteral("1"), cnf = QStringLiteral("12345678");
    QString cnpj = QStringLiteral("11222333000181");
    QStringList extras;     // lines added to the header
    QStringList trocas;     // "KEY=value" lines that replace the key's line ("KEY=" alone removes it)
    int ajusteDigito = 0;   // added to the key's check digit
    QString chave() const {
        const QString base = QStringLiteral("35") + QStringLiteral("2612") + cnpj + QStringLiteral("55") + serie.rightJustified(3, QLatin1Char('0')) +
                             numero.rightJustified(9, QLatin1Char('0')) + tpEmis + cnf;
        return base + QString::number((fakes::AutoridadeNFe::digitoChave(base) + ajusteDigito) % 10);
    }
    QString texto() const {
        const QString k = chave();
        QStringList l = {
            QStringLiteral("INCLUIR"),
            QStringLiteral("VERSAO_A02=4.00"),
            QStringLiteral("ID_A03=NFe") + k,
            QStringLiteral("CUF_B02=35"),
            QStringLiteral("CNF_B03=") + cnf,
            QStringLiteral("NATOP_B04=Venda de produção"),
            QStringLiteral("MOD_B06=55"),
            QStringLiteral("SERIE_B07=") + serie,
            QStringLiteral("NNF_B08=") + numero,
            QStringLiteral("DHEMI_B09=2026-12-15T10:00:00-03:00"),
            QStringLiteral("TPNF_B11=1"),
            QStringLiteral("IDDEST_B11A=1"),
            QStringLiteral("CMUNFG_B12=3541406"),
            QStringLiteral("TPIMP_B21=1"),
            QStringLiteral("TPEMIS_B22=") + tpEmis,
            QStringLiteral("CDV_B23=") + k.right(1),
            QStringLiteral("TPAMB_B24=2"),
            QStringLiteral("FINNFE_B25=1"),
            QStringLiteral("INDFINAL_B25A=1"),
            QStringLiteral("INDPRES_B25B=1"),
            QStringLiteral("PROCEMI_B26=0"),
            QStringLiteral("VERPROC_B27=Palun 4.0"),
            QStringLiteral("CNPJ_C02=") + cnpj,
            QStringLiteral("XNOME_C03=Frigorífico Vale do Paranapanema Ltda"),
            QStringLiteral("XLGR_C06=Rodovia Raposo Tavares, km 572"),
            QStringLiteral("NRO_C07=S/N"),
            QStringLiteral("XBAIRRO_C09=Distrito Industrial"),
            QStringLiteral("CMUN_C10=3541406"),
            QStringLiteral("XMUN_C11=Presidente Prudente"),
            QStringLiteral("UF_C12=SP"),
            QStringLiteral("CEP_C13=19067175"),
            QStringLiteral("IE_C17=562112937110"),
            QStringLiteral("CRT_C21=3"),
            QStringLiteral("CPF_E03=12345678909"),
            QStringLiteral("XNOME_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"),
            QStringLiteral("INDIEDEST_E16A=9"),
            QStringLiteral("VBC_W03=100.00"),
            QStringLiteral("VICMS_W04=18.00"),
            QStringLiteral("VICMSDESON_W04A=0.00"),
            QStringLiteral("VFCP_W04H=0.00"),
            QStringLiteral("VBCST_W05=0.00"),
            QStringLiteral("VST_W06=0.00"),
            QStringLiteral("VFCPST_W06A=0.00"),
            QStringLiteral("VFCPSTRET_W06B=0.00"),
            QStringLiteral("VPROD_W07=100.00"),
            QStringLiteral("VFRETE_W08=0.00"),
            QStringLiteral("VSEG_W09=0.00"),
            QStringLiteral("VDESC_W10=0.00"),
            QStringLiteral("VII_W11=0.00"),
            QStringLiteral("VIPI_W12=0.00"),
            QStringLiteral("VIPIDEVOL_W12A=0.00"),
            QStringLiteral("VPIS_W13=0.00"),
            QStringLiteral("VCOFINS_W14=0.00"),
            QStringLiteral("VOUTRO_W15=0.00"),
            QStringLiteral("VNF_W16=100.00"),
            QStringLiteral("MODFRETE_X02=9"),
        };
        l << extras;
        l << QStringList{
            QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NFAT_Y03=4321"), QStringLiteral("VORIG_Y04=100.00"), QStringLiteral("VDESC_Y05=0.00"),
            QStringLiteral("VLIQ_Y06=100.00"), QStringLiteral("SALVARCOBRANCA"), QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NDUP_Y08=001"),
            QStringLiteral("DVENC_Y09=2027-01-14"), QStringLiteral("VDUP_Y10=100.00"), QStringLiteral("SALVARCOBRANCA"),
            QStringLiteral("INCLUIRITEM"), QStringLiteral("NITEM_H02=1"), QStringLiteral("CPROD_I02=P1"), QStringLiteral("CEAN_I03=SEM GTIN"),
            QStringLiteral("XPROD_I04=Carne bovina resfriada"), QStringLiteral("NCM_I05=02013000"), QStringLiteral("CFOP_I08=5101"),
            QStringLiteral("UCOM_I09=KG"), QStringLiteral("QCOM_I10=20.0000"), QStringLiteral("VUNCOM_I10A=5.0000000000"),
            QStringLiteral("VPROD_I11=100.00"), QStringLiteral("CEANTRIB_I12=SEM GTIN"), QStringLiteral("UTRIB_I13=KG"),
            QStringLiteral("QTRIB_I14=20.0000"), QStringLiteral("VUNTRIB_I14A=5.0000000000"), QStringLiteral("INDTOT_I17B=1"),
            QStringLiteral("ORIG_N11=0"), QStringLiteral("CST_N12=00"), QStringLiteral("MODBC_N13=3"), QStringLiteral("VBC_N15=100.00"),
            QStringLiteral("PICMS_N16=18.0000"), QStringLiteral("VICMS_N17=18.00"), QStringLiteral("CENQ_O06=999"), QStringLiteral("CST_O09=53"),
            QStringLiteral("CST_Q06=07"), QStringLiteral("CST_S06=07"), QStringLiteral("SALVARITEM"),
            QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=15"), QStringLiteral("VPAG_YA03=100.00"), QStringLiteral("SALVARPARTE=YA"),
            QStringLiteral("SALVAR")};
        for (const QString& t : trocas) {
            const QString nome = t.left(t.indexOf(QLatin1Char('=')) + 1);
            for (int i = 0; i < l.size(); ++i)
                if (l[i].startsWith(nome)) {
                    if (t == nome) l.removeAt(i);
                    else l[i] = t;
                    break;
                }
        }
        return l.join(QStringLiteral("\r\n"));
    }
};

TEST(AutoridadeNFe, TheSmallNoteIsWrittenInTheSchemasOrderAndAuthorised) {
    const fakes::AutoridadeNFe a(esquemas());
    Nota n;
    QString erro;
    const QString xml = a.escreve(n.texto(), &erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(a.valida(xml), QString());
    // The groups nest as the layout has them, the choice of ICMS and IPI by the situation codes.
    EXPECT_TRUE(xml.contains(QStringLiteral("<infNFe versao=\"4.00\" Id=\"NFe") + n.chave() + QStringLiteral("\"><ide><cUF>35</cUF><cNF>12345678</cNF>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<enderEmit><xLgr>Rodovia Raposo Tavares, km 572</xLgr>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ICMS><ICMS00><orig>0</orig><CST>00</CST>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cobr><fat><nFat>4321</nFat>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
    const auto p = a.examina(n.texto());
    EXPECT_EQ(p.cstat, QStringLiteral("100")) << p.motivo.toStdString();
    // The authorised document is the one sent, with its protocol, valid as nfeProc.
    const QString proc = fakes::AutoridadeNFe::comProtocolo(p, QStringLiteral("135260012345678"), QStringLiteral("2026-12-15T10:01:00-03:00"));
    EXPECT_EQ(a.valida(proc, QStringLiteral("procNFe_v4.00.xsd")), QString());
    EXPECT_TRUE(proc.contains(QStringLiteral("<xProd>Carne bovina resfriada</xProd>")));
}

// The NF-e and NFC-e goldens, as the builders write them, through the gate.
TEST(AutoridadeNFe, EachGoldenIsValidAgainstTheSchemaAndTheRules) {
    const fakes::AutoridadeNFe a(esquemas());
    for (const char* nome : {"nfe_saida_consumidor_interestadual.tx2", "nfe_entrada_importacao.tx2", "nfe_devolucao_referenciadas.tx2",
                             "nfe_saida_cartao_exportacao.tx2", "nfe_saida_documentos_cupons.tx2", "nfe_devolucao_exportacao_indireta.tx2",
                             "nfe_exportacao_propria.tx2", "nfe_saida_caixas.tx2", "nfce_anonimo_dinheiro.tx2", "nfce_propriedade_rural.tx2"}) {
        const auto p = a.examina(golden(QLatin1String(nome)));
        EXPECT_EQ(p.cstat, QStringLiteral("100")) << nome << ": " << p.motivo.toStdString();
    }
}

TEST(AutoridadeNFe, TheFaultsTheAuthorityRefusesWithTheirCodes) {
    struct Caso {
        const char* nome;
        Nota nota;
        const char* cstat;
        const char* trecho;
    };
    auto nota = [](auto ajuste) {
        Nota n;
        ajuste(n);
        return n;
    };
    const Caso casos[] = {
        {"a wrong check digit", nota([](Nota& n) { n.ajusteDigito = 1; }), "253", "Digito Verificador"},
        {"a cNF that differs from the key's", nota([](Nota& n) { n.trocas << QStringLiteral("CNF_B03=12345679"); }), "502", "Campo Id não corresponde"},
        {"a series that differs from the key's", nota([](Nota& n) { n.trocas << QStringLiteral("SERIE_B07=2"); }), "502", "Chave de Acesso"},
        {"a bad CNPJ of the recipient",
         nota([](Nota& n) {
             n.trocas << QStringLiteral("CPF_E03=");
             n.extras << QStringLiteral("CNPJ_E02=11222333000182");
         }), "208",
         "CNPJ do destinatário inválido"},
        {"a bad CPF of the recipient", nota([](Nota& n) { n.trocas << QStringLiteral("CPF_E03=12345678900"); }), "237", "CPF do destinatário inválido"},
        {"a bad CNPJ of the emitter", nota([](Nota& n) { n.cnpj = QStringLiteral("11222333000182"); }), "207", "CNPJ do emitente inválido"},
        {"a bad CNPJ of the carrier",
         nota([](Nota& n) { n.extras << QStringLiteral("CNPJ_X04=07613255000186") << QStringLiteral("XNOME_X06=Transportes"); }), "542",
         "CNPJ do Transportador inválido"},
        {"vNF off by a cent", nota([](Nota& n) { n.trocas << QStringLiteral("VNF_W16=100.01"); }), "610", "Total da NF difere"},
        {"vProd that is not the items'", nota([](Nota& n) { n.trocas << QStringLiteral("VPROD_W07=100.10") << QStringLiteral("VNF_W16=100.10"); }),
         "564", "Total do Produto"},
        {"instalments that miss the invoice's net value", nota([](Nota& n) { n.trocas << QStringLiteral("VDUP_Y10=99.99"); }), "851",
         "Soma do valor das parcelas"},
        {"a missing mandatory element", nota([](Nota& n) { n.trocas << QStringLiteral("XPROD_I04="); }), "225", "Falha no Schema XML"},
        {"a value the schema refuses", nota([](Nota& n) { n.trocas << QStringLiteral("CEAN_I03=123"); }), "225", "cEAN"},
        {"a second vNF line", nota([](Nota& n) { n.extras << QStringLiteral("VNF_W16=0.01"); }), "225", "vNF"},
        {"a field the layout has no place for", nota([](Nota& n) { n.extras << QStringLiteral("VBOI_W99=1"); }), "225", "VBOI_W99"},
        {"an interstate CFOP in an internal operation", nota([](Nota& n) { n.trocas << QStringLiteral("CFOP_I08=6101"); }), "732", "idDest"},
        {"an internal CFOP in an interstate operation", nota([](Nota& n) { n.trocas << QStringLiteral("IDDEST_B11A=2"); }), "733", "idDest"},
        {"a company's note in a series for emitters with CPF", nota([](Nota& n) { n.serie = QStringLiteral("920"); }), "503", "Série incompatível"},
        {"a referenced note's key with a wrong check digit",
         nota([](Nota& n) { n.extras << QStringLiteral("REFNFE_BA02=35261220304050000170550010000370211000370217"); }), "547",
         "NF-e Referenciada"},
        {"a fiscal-printer receipt referenced in an interstate operation",
         nota([](Nota& n) {
             n.extras << QStringLiteral("MOD_BA21=2D") << QStringLiteral("NECF_BA22=1") << QStringLiteral("NCOO_BA23=4521");
             n.trocas << QStringLiteral("IDDEST_B11A=2") << QStringLiteral("CFOP_I08=6101");
         }),
         "923", "operação interna"},
        {"a fiscal-printer receipt of a model the layout does not know",
         nota([](Nota& n) { n.extras << QStringLiteral("MOD_BA21=2A") << QStringLiteral("NECF_BA22=1") << QStringLiteral("NCOO_BA23=4521"); }),
         "225", "Schema"},
        {"a producer note of model 55",
         nota([](Nota& n) {
             n.extras << QStringLiteral("CUF_BA11=35") << QStringLiteral("AAMM_BA12=2611") << QStringLiteral("CPF_BA14=27184455800")
                      << QStringLiteral("IE_BA15=ISENTO") << QStringLiteral("MOD_BA16=55") << QStringLiteral("SERIE_BA17=0")
                      << QStringLiteral("NNF_BA18=120");
         }),
         "225", "Schema"},
        {"a paper note referenced in an export",
         nota([](Nota& n) {
             n.extras << QStringLiteral("CUF_BA04=35") << QStringLiteral("AAMM_BA05=2610") << QStringLiteral("CNPJ_BA06=20304050000170")
                      << QStringLiteral("MOD_BA07=01") << QStringLiteral("SERIE_BA08=0") << QStringLiteral("NNF_BA09=3344");
             n.trocas << QStringLiteral("IDDEST_B11A=3") << QStringLiteral("CFOP_I08=7101");
         }),
         "923", "operação interna"},
        {"contingency without its date and motive", nota([](Nota& n) { n.tpEmis = QStringLiteral("5"); }), "557", "Justificativa de entrada em contingência"},
    };
    const fakes::AutoridadeNFe a(esquemas());
    for (const Caso& c : casos) {
        const auto p = a.examina(c.nota.texto());
        EXPECT_EQ(p.cstat, QLatin1String(c.cstat)) << c.nome << ": " << p.motivo.toStdString();
        EXPECT_TRUE(p.motivo.startsWith(QStringLiteral("Rejeição: ")) && p.motivo.contains(QString::fromUtf8(c.trecho)))
            << c.nome << ": " << p.motivo.toStdString();
    }
    // A contingency note with its date and motive passes.
    Nota contingencia;
    contingencia.tpEmis = QStringLiteral("5");
    contingencia.extras << QStringLiteral("DHCONT_B28=2026-12-15T09:00:00-03:00") << QStringLiteral("XJUST_B29=Falha de comunicação com a SEFAZ");
    EXPECT_EQ(a.examina(contingencia.texto()).cstat, QStringLiteral("100")) << a.examina(contingencia.texto()).motivo.toStdString();
}

TEST(AutoridadeNFe, CheckDigitsOfCnpjCpfAndKey) {
    for (const char* bom : {"11222333000181", "33000167000101"}) EXPECT_TRUE(fakes::AutoridadeNFe::cnpjValido(QLatin1String(bom))) << bom;
    for (const char* ruim : {"11222333000182", "00000000000000", "1122233300018", "07613255000186"})
        EXPECT_FALSE(fakes::AutoridadeNFe::cnpjValido(QLatin1String(ruim))) << ruim;
    EXPECT_TRUE(fakes::AutoridadeNFe::cpfValido(QStringLiteral("12345678909")));
    for (const char* ruim : {"12345678900", "11111111111", "27184455803"}) EXPECT_FALSE(fakes::AutoridadeNFe::cpfValido(QLatin1String(ruim))) << ruim;
    EXPECT_EQ(fakes::AutoridadeNFe::digitoChave(QStringLiteral("3526121122233300018155001000009501100009501")), 7);
}

// Through the fake manager: the lot is kept, a rejection is in the consult, and the manager
// remembers what it authorised (duplicates) and what was voided.
class GateDoManager : public ::testing::Test {
protected:
    void SetUp() override {
        fake.esquemas(esquemas());
        fake.start();
    }
    void TearDown() override { fake.stop(); }
    std::string envia(const QString& lote, const QString& kind = QStringLiteral("nfe")) {
        httplib::Client c("127.0.0.1", fake.port());
        httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
        httplib::Params form{{"arquivo", lote.toStdString()}};
        auto r = c.Post((QStringLiteral("/ManagerAPIWeb/") + kind + QStringLiteral("/envia")).toStdString(), h, form);
        return r ? r->body : std::string();
    }
    std::string consulta(const QString& chave, const char* campos = "chave,cstat,xmotivo,situacao") {
        httplib::Client c("127.0.0.1", fake.port());
        httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("Campos"), QLatin1String(campos));
        q.addQueryItem(QStringLiteral("Filtro"), QStringLiteral("chave=") + chave);
        auto r = c.Get((QStringLiteral("/ManagerAPIWeb/nfe/consulta?") + q.toString(QUrl::FullyEncoded)).toStdString(), h);
        return r ? r->body : std::string();
    }
    static QString lote(const Nota& n, int numeroLote) {
        return QStringLiteral("NumLote=%1\r\n").arg(numeroLote) + n.texto() + QStringLiteral("\r\n");
    }
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), QStringLiteral("s3gredo")};
};

TEST_F(GateDoManager, AValidNoteIsAuthorisedWithTheDocumentSentAndARejectionIsInTheConsult) {
    Nota boa;
    envia(lote(boa, 1));
    EXPECT_EQ(consulta(boa.chave()), (boa.chave() + QStringLiteral("|100|Autorizado o uso da NF-e|AUTORIZADA")).toStdString());
    const std::string xml = consulta(boa.chave(), "xmldestinatario");
    EXPECT_NE(xml.find("<xProd>Carne bovina resfriada</xProd>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<protNFe versao=\"4.00\"><infProt>"), std::string::npos) << xml;
    Nota ruim;
    ruim.numero = QStringLiteral("4322");
    ruim.trocas << QStringLiteral("VNF_W16=100.01");
    envia(lote(ruim, 2));
    EXPECT_EQ(consulta(ruim.chave()),
              (ruim.chave() + QStringLiteral("|610|Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.|REJEITADA")).toStdString());
    EXPECT_EQ(fake.parecer(QStringLiteral("nfe"), ruim.chave()).cstat, QStringLiteral("610"));
}

TEST_F(GateDoManager, DuplicatesAndVoidedNumbersAreRefused) {
    Nota n;
    envia(lote(n, 1));
    ASSERT_EQ(fake.parecer(QStringLiteral("nfe"), n.chave()).cstat, QStringLiteral("100"));
    // The same key again.
    envia(lote(n, 2));
    EXPECT_NE(consulta(n.chave()).find("|204|Rejeição: Duplicidade de NF-e"), std::string::npos) << consulta(n.chave());
    // The same number under another key (another cNF).
    Nota outra;
    outra.cnf = QStringLiteral("87654321");
    envia(lote(outra, 3));
    const std::string r = consulta(outra.chave());
    EXPECT_NE(r.find("|539|Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:" + n.chave().toStdString()), std::string::npos) << r;
    // A voided number.
    httplib::Client c("127.0.0.1", fake.port());
    httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
    c.Post("/ManagerAPIWeb/nfe/inutiliza", h,
           httplib::Params{{"CNPJ", "11222333000181"}, {"Ano", "26"}, {"Serie", "1"}, {"NFIni", "5000"}, {"NFFin", "5010"}, {"Justificativa", "Falha do sistema"}});
    Nota inutilizada;
    inutilizada.numero = QStringLiteral("5005");
    envia(lote(inutilizada, 4));
    EXPECT_NE(consulta(inutilizada.chave()).find("|206|Rejeição: NF-e já está inutilizada"), std::string::npos) << consulta(inutilizada.chave());
}

}  // namespace
