// The fake manager's gate for NF-e and NFC-e: the XML it writes from each golden TX2 text is valid
// against the official schema and passes the authority's rules; each rule of its table refuses
// with its published code, also duplicates, voided numbers and late cancellations at the manager.
#include "fakes/AutoridadeNFe.h"
#include "fakes/DemoServices.h"
#include "fakes/DigitosFiscais.h"
#include "fakes/ManagerEDocPeer.h"
#include "TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

// Both the authority built directly by the tests and the golden run load their schemas from this
// one folder, so the cases cannot judge against different sets.
QString esquemas() { return fakes::pastaEsquemas(); }

// Reads a golden text from the source tree and decodes it as UTF-8, leaving its line ends as they
// are in the file. A file that does not open only records a failure here: the caller goes on with
// an empty text, so the first message names the file and later ones follow from it.
QString golden(const QString& nome) {
    QFile f(testpaths::source(QStringLiteral("/tests/edoc/golden/") + nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The authority's clock in these cases: five minutes after the small note's emission.
const QDateTime kAgora = QDateTime::fromString(QStringLiteral("2026-12-15T10:05:00-03:00"), Qt::ISODate);

// Hands out a new authority by value with only its clock set. The environment stays at its
// default, which must be homologation: the small note states TPAMB_B24=2 and passes, and the case
// that states 1 expects 252.
fakes::AutoridadeNFe autoridade() {
    fakes::AutoridadeNFe a(esquemas());
    a.relogio(kAgora);
    return a;
}

// A small valid NF-e: a company selling one item to a person in its own state; the key is built
// from the fields (cUF, AAMM, CNPJ or CPF, mod, serie, nNF, tpEmis, cNF) by the key rule.
struct Nota {
    // These fields feed both the key and the text, so changing one of them gives a note that still
    // agrees with itself. To make the text disagree with the key, use trocas instead: setting cnf
    // to 00004321 reaches rule 897, while swapping the CNF_B03 line reaches 502.
    QString serie = QStringLiteral("1"), numero = QStringLiteral("4321"), tpEmis = QStringLiteral("1"), cnf = QStringLiteral("30482716");
    // When cpf is filled it takes the place of the CNPJ in the key and in the emitter's line
    // alike; cnpj is then ignored, so a case need not clear it.
    QString cnpj = QStringLiteral("11222333000181"), cpf;  // a CPF: the emitter is a person
    QString modelo = QStringLiteral("55"), dhEmi = QStringLiteral("2026-12-15T10:00:00-03:00");
    bool cobranca = true;
    // The place of insertion matters. These lines go in after the fixed header and before the
    // first INCLUIRCOBRANCA, so a part opened here, such as AUTXML, belongs to the note and not to
    // an item.
    QStringList extras;      // lines added to the header
    // Inserted between the item's last fixed line and SALVARITEM, which is what makes an import
    // declaration part of item 1.
    QStringList extrasItem;  // lines added to the item
    // Applied to the finished list, after extras and extrasItem, and never to the key. A swap
    // whose key is not in the text does nothing and reports nothing, so a misspelt name shows only
    // as an unexpected code in the test.
    QStringList trocas;      // "KEY=value" lines that replace the key's line ("KEY=" alone removes it)
    int ajusteDigito = 0;    // added to the key's check digit
    // Joins 2 digits of state, 4 of year and month, 14 of CNPJ or CPF, 2 of model, 3 of series, 9
    // of number, 1 of emission type and 8 of cNF, 43 in all, then the check digit. Series and
    // number are padded here; tpEmis and cnf are not, so they must be given with their full 1 and
    // 8 digits.
    QString chave() const {
        // From 2026-12-15T10:00:00-03:00, mid(2, 2) takes 26 and mid(5, 2) takes 12, the AAMM of
        // the key. A CPF is padded on the left to the CNPJ's 14 places: 12345678909 becomes
        // 00012345678909. The date must therefore keep its ISO form.
        const QString base = QStringLiteral("35") + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + (cpf.isEmpty() ? cnpj : cpf.rightJustified(14, QLatin1Char('0'))) +
                             modelo + serie.rightJustified(3, QLatin1Char('0')) + numero.rightJustified(9, QLatin1Char('0')) + tpEmis + cnf;
        // The small note's base is 3526121122233300018155001000004321130482716, whose digit is 5.
        // With ajusteDigito at 1 the key ends in 6; the remainder by 10 keeps the result to a
        // single digit when the true one is 9.
        return base + QString::number((fakes::AutoridadeNFe::digitoChave(base) + ajusteDigito) % 10);
    }
    // Builds the note in the order header, extras, invoice, item, payment and SALVAR, and only
    // then applies the swaps. Nothing is stored, so each call gives the same text for the same
    // fields, and a test can ask for chave() again to find the note it sent.
    QString texto() const {
        // The same key goes into ID_A03 and, by its last digit, into CDV_B23. A key spoiled with
        // ajusteDigito therefore still agrees with the cDV line, and the check digit itself is the
        // one thing wrong.
        const QString k = chave();
        // The figures of the header, item, invoice and payment depend on each other: 20.0000 KG at
        // 5.00 give a product total of 100.00, 18% of that is the ICMS of 18.00, and the note's
        // total, the instalment and the payment are all 100.00. Change one of these defaults and
        // the others must follow, or every case built on the note fails with a totals code.
        QStringList l = {
            QStringLiteral("INCLUIR"),
            QStringLiteral("VERSAO_A02=4.00"),
            QStringLiteral("ID_A03=NFe") + k,
            QStringLiteral("CUF_B02=35"),
            QStringLiteral("CNF_B03=") + cnf,
            QStringLiteral("NATOP_B04=Venda de produção"),
            QStringLiteral("MOD_B06=") + modelo,
            QStringLiteral("SERIE_B07=") + serie,
            QStringLiteral("NNF_B08=") + numero,
            QStringLiteral("DHEMI_B09=") + dhEmi,
            QStringLiteral("TPNF_B11=1"),
            QStringLiteral("IDDEST_B11A=1"),
            QStringLiteral("CMUNFG_B12=3541406"),
            QStringLiteral("TPIMP_B21=") + (modelo == QLatin1String("65") ? QStringLiteral("4") : QStringLiteral("1")),
            QStringLiteral("TPEMIS_B22=") + tpEmis,
            QStringLiteral("CDV_B23=") + k.right(1),
            QStringLiteral("TPAMB_B24=2"),
            QStringLiteral("FINNFE_B25=1"),
            QStringLiteral("INDFINAL_B25A=1"),
            QStringLiteral("INDPRES_B25B=1"),
            QStringLiteral("PROCEMI_B26=0"),
            QStringLiteral("VERPROC_B27=Palun 4.0"),
            cpf.isEmpty() ? QStringLiteral("CNPJ_C02=") + cnpj : QStringLiteral("CPF_C02A=") + cpf,
            QStringLiteral("XNOME_C03=Frigorífico Vale do Paranapanema Ltda"),
            QStringLiteral("XLGR_C06=Rodovia Raposo Tavares, km 572"),
            QStringLiteral("NRO_C07=S/N"),
            QStringLiteral("XBAIRRO_C09=Distrito Industrial"),
            QStringLiteral("CMUN_C10=3541406"),
            QStringLiteral("XMUN_C11=Presidente Prudente"),
            QStringLiteral("UF_C12=SP"),
            QStringLiteral("CEP_C13=19067175"),
            QStringLiteral("IE_C17=562112934113"),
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
        // Goes in before any group is opened. VTROCO_YA09, the change, is also given this way, in
        // the header and outside the YA payment part.
        l << extras;
        // Two groups are written: the first is the invoice, 100.00 less 0.00 making a net 100.00,
        // the second its one instalment of 100.00. Rule 851 compares the instalments with the net
        // value, so a case that swaps VDUP_Y10 to 99.99 breaks it by a cent.
        if (cobranca)
            l << QStringList{QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NFAT_Y03=4321"),   QStringLiteral("VORIG_Y04=100.00"),
                             QStringLiteral("VDESC_Y05=0.00"),  QStringLiteral("VLIQ_Y06=100.00"), QStringLiteral("SALVARCOBRANCA"),
                             QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NDUP_Y08=001"),    QStringLiteral("DVENC_Y09=2027-01-14"),
                             QStringLiteral("VDUP_Y10=100.00"), QStringLiteral("SALVARCOBRANCA")};
        // The situation codes for IPI, PIS and COFINS come without values, so the item adds
        // nothing to those taxes and the header's 0.00 totals agree with it. Field names carry
        // their group's suffix, which lets a swap of VPROD_W07 change the total and leave the
        // item's VPROD_I11 alone.
        l << QStringList{
            QStringLiteral("INCLUIRITEM"), QStringLiteral("NITEM_H02=1"), QStringLiteral("CPROD_I02=P1"), QStringLiteral("CEAN_I03=SEM GTIN"),
            QStringLiteral("XPROD_I04=Carne bovina resfriada"), QStringLiteral("NCM_I05=02013000"), QStringLiteral("CFOP_I08=5101"),
            QStringLiteral("UCOM_I09=KG"), QStringLiteral("QCOM_I10=20.0000"), QStringLiteral("VUNCOM_I10A=5.0000000000"),
            QStringLiteral("VPROD_I11=100.00"), QStringLiteral("CEANTRIB_I12=SEM GTIN"), QStringLiteral("UTRIB_I13=KG"),
            QStringLiteral("QTRIB_I14=20.0000"), QStringLiteral("VUNTRIB_I14A=5.0000000000"), QStringLiteral("INDTOT_I17B=1"),
            QStringLiteral("ORIG_N11=0"), QStringLiteral("CST_N12=00"), QStringLiteral("MODBC_N13=3"), QStringLiteral("VBC_N15=100.00"),
            QStringLiteral("PICMS_N16=18.0000"), QStringLiteral("VICMS_N17=18.00"), QStringLiteral("CENQ_O06=999"), QStringLiteral("CST_O09=53"),
            QStringLiteral("CST_Q06=07"), QStringLiteral("CST_S06=07")};
        // Still inside the item: SALVARITEM comes only after these lines.
        l << extrasItem;
        // Closes the item, then adds one payment of 100.00, equal to the note's total, so neither
        // the short-payment rule nor the missing-change rule applies until a case swaps VPAG_YA03.
        l << QStringList{QStringLiteral("SALVARITEM"), QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=15"), QStringLiteral("VPAG_YA03=100.00"),
                         QStringLiteral("SALVARPARTE=YA"), QStringLiteral("SALVAR")};
        // Swaps run in the order they were added, each on the result of the one before, so a later
        // swap of the same key wins unless an earlier one removed the line.
        for (const QString& t : trocas) {
            // Keeps the key with its equals sign, so one name cannot match a longer one that
            // begins alike. Every swap must contain that sign: without it the name comes out
            // empty, matches the first line and overwrites INCLUIR.
            const QString nome = t.left(t.indexOf(QLatin1Char('=')) + 1);
            for (int i = 0; i < l.size(); ++i)
                if (l[i].startsWith(nome)) {
                    // A swap that is nothing but its name removes the line: CPF_E03= takes the
                    // recipient's CPF out, whereas CPF_E03=12345678900 puts a bad one in its
                    // place.
                    if (t == nome) l.removeAt(i);
                    else l[i] = t;
                    // Only the first line with the name is changed. Stopping here also means that
                    // the loop does not go on with an index that a removal has shifted.
                    break;
                }
        }
        // Lines are joined with CRLF and none follows the last one; lote() adds it when the text
        // is posted as a lot.
        return l.join(QStringLiteral("\r\n"));
    }
};

// The small note as a consumer's coupon (model 65, no invoice).
Nota cupom() {
    Nota n;
    // Setting the field, not a swap, carries 65 into the key as well as MOD_B06, and makes texto()
    // choose print type 4 instead of 1.
    n.modelo = QStringLiteral("65");
    // A coupon with an invoice is refused with 760, so every coupon case has to start without one.
    n.cobranca = false;
    return n;
}

TEST(AutoridadeNFe, TheSmallNoteIsWrittenInTheSchemasOrderAndAuthorised) {
    const fakes::AutoridadeNFe a = autoridade();
    Nota n;
    QString erro;
    // escreve() only turns the text into XML and reports trouble through erro; it is examina(),
    // further down, that also applies the rules. Calling the steps one by one shows whether a
    // failure lies in the writing, the schema or the rules.
    const QString xml = a.escreve(n.texto(), &erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // An empty answer means the XML is valid; otherwise the schema's message appears in the
    // failure.
    EXPECT_EQ(a.valida(xml), QString());
    // The groups nest as the layout has them, the choice of ICMS and IPI by the situation codes.
    EXPECT_TRUE(xml.contains(QStringLiteral("<infNFe versao=\"4.00\" Id=\"NFe") + n.chave() + QStringLiteral("\"><ide><cUF>35</cUF><cNF>30482716</cNF>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<enderEmit><xLgr>Rodovia Raposo Tavares, km 572</xLgr>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ICMS><ICMS00><orig>0</orig><CST>00</CST>")));
    // IPI code 53 must choose the group without values, IPINT, just as ICMS code 00 chooses
    // ICMS00. The schema alone would not show that the right branch was taken for the code, so the
    // text is compared too.
    EXPECT_TRUE(xml.contains(QStringLiteral("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cobr><fat><nFat>4321</nFat>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
    const auto p = a.examina(n.texto());
    EXPECT_EQ(p.cstat, QStringLiteral("100")) << p.motivo.toStdString();
    // The authorised document is the one sent, with its protocol, valid as nfeProc.
    const QString proc = fakes::AutoridadeNFe::comProtocolo(p, QStringLiteral("135260012345678"), QStringLiteral("2026-12-15T10:01:00-03:00"));
    // The second argument names the schema of the note with its protocol; the call above, without
    // it, checks the note alone. The product name looked for next shows that the sent document is
    // still inside the wrapper.
    EXPECT_EQ(a.valida(proc, QStringLiteral("procNFe_v4.00.xsd")), QString());
    EXPECT_TRUE(proc.contains(QStringLiteral("<xProd>Carne bovina resfriada</xProd>")));
}

// The NF-e and NFC-e goldens, as the builders write them, through the gate: each received an
// hour after its emission by an authority of the environment it states.
TEST(AutoridadeNFe, EachGoldenIsValidAgainstTheSchemaAndTheRules) {
    for (const char* nome : {"nfe_saida_consumidor_interestadual.tx2", "nfe_entrada_importacao.tx2", "nfe_devolucao_referenciadas.tx2",
                             "nfe_saida_cartao_exportacao.tx2", "nfe_saida_documentos_cupons.tx2", "nfe_devolucao_exportacao_indireta.tx2",
                             "nfe_exportacao_propria.tx2", "nfe_saida_caixas.tx2", "nfce_anonimo_dinheiro.tx2", "nfce_propriedade_rural.tx2"}) {
        const QString texto = golden(QLatin1String(nome));
        // Picks the two header lines that say which authority the golden needs. The multiline
        // option lets the anchors match at each line of the text and not only at its two ends.
        const QRegularExpression campo(QStringLiteral("^(TPAMB_B24|DHEMI_B09)=(.*)$"), QRegularExpression::MultilineOption);
        // A new authority for each file, because the loop below changes its environment and clock;
        // a shared one would carry the last golden's settings into a text that lacks either line.
        fakes::AutoridadeNFe a(esquemas());
        for (auto m = campo.globalMatch(texto); m.hasNext();) {
            const auto c = m.next();
            // The two lines may come in either order, since each sets its own part of the
            // authority. Trimming takes off a carriage return left at the line's end before the
            // value is read as a number or a date.
            if (c.captured(1) == QLatin1String("TPAMB_B24")) a.ambiente(c.captured(2).trimmed().toInt());
            else a.relogio(QDateTime::fromString(c.captured(2).trimmed(), Qt::ISODate).addSecs(3600));
        }
        // Examined only after the loop has set both environment and clock. An hour after emission
        // is neither ahead of the clock nor too old, so the goldens' own dates never trip the
        // receipt rules.
        const auto p = a.examina(texto);
        EXPECT_EQ(p.cstat, QStringLiteral("100")) << nome << ": " << p.motivo.toStdString();
    }
}

// A spoiled note for each rule of the authority's table (some rules more than one), with the code
// and a piece of the text it is refused with.
struct Caso {
    const char* nome;
    Nota nota;
    const char* cstat;
    // Written as UTF-8 with accents, so it has to be read with fromUtf8 and not as Latin-1 before
    // it is looked for in the reason.
    const char* trecho;
};
// Takes the starting note by value, lets the lambda change that copy and returns it, so rows
// cannot affect each other. Without a second argument it starts from the small NF-e; the coupon
// rows pass cupom().
auto nota = [](auto ajuste, Nota n = {}) {
    ajuste(n);
    return n;
};
// The recipient's address in SP. The cases with a recipient's IE need it because the state it
// names decides which algorithm checks the number; the small note itself gives no recipient
// address.
const QStringList endereco = {QStringLiteral("XLGR_E06=Rua Sete de Setembro"), QStringLiteral("NRO_E07=100"), QStringLiteral("XBAIRRO_E09=Centro"),
                              QStringLiteral("CMUN_E10=3541406"), QStringLiteral("XMUN_E11=Presidente Prudente"), QStringLiteral("UF_E12=SP")};
// Builds a place's address from its group letter: F gives CPF_F02A, XLGR_F03 and so on for the
// pick-up, G the same for the delivery. All but the CPF is well formed, so a refusal can only be
// about the CPF.
const auto local = [](const char* letra, const QString& cpf) {
    const QString l = QLatin1String(letra);
    return QStringList{QStringLiteral("CPF_") + l + QStringLiteral("02A=") + cpf, QStringLiteral("XLGR_") + l + QStringLiteral("03=Rua A"),
                       QStringLiteral("NRO_") + l + QStringLiteral("04=1"), QStringLiteral("XBAIRRO_") + l + QStringLiteral("06=Centro"),
                       QStringLiteral("CMUN_") + l + QStringLiteral("07=3541406"), QStringLiteral("XMUN_") + l + QStringLiteral("08=Presidente Prudente"),
                       QStringLiteral("UF_") + l + QStringLiteral("09=SP")};
};
// An import declaration with one addition nested in it; ADI has to be closed before DI. It belongs
// in extrasItem, and only the acquirer's CNPJ changes, so the same lines serve the refusal with
// 332 and the valid case.
const auto di = [](const char* cnpj) {
    return QStringList{QStringLiteral("INCLUIRPARTE=DI"),       QStringLiteral("NDI_I19=2612345678"),   QStringLiteral("DDI_I20=2026-12-01"),
                       QStringLiteral("XLOCDESEMB_I21=Santos"), QStringLiteral("UFDESEMB_I22=SP"),      QStringLiteral("UFTERCEIRO_I23E=SP"),
                       QStringLiteral("DDESEMB_I23=2026-12-05"), QStringLiteral("TPVIATRANSP_I23A=1"),  QStringLiteral("VAFRMM_I23B=10.00"),
                       QStringLiteral("TPINTERMEDIO_I23C=2"),   QStringLiteral("CNPJ_I23D=") + QLatin1String(cnpj),
                       QStringLiteral("CEXPORTADOR_I24=95101"), QStringLiteral("INCLUIRPARTE=ADI"),     QStringLiteral("NADICAO_I26=1"),
                       QStringLiteral("NSEQADIC_I27=1"),        QStringLiteral("CFABRICANTE_I28=77"),   QStringLiteral("SALVARPARTE=ADI"),
                       QStringLiteral("SALVARPARTE=DI")};
};
// One reader of the XML as a part of its own, for the header's extras. The caller names the field,
// CNPJ_GA02 or CPF_GA03, so a note can carry several readers by adding several parts.
const auto autxml = [](const char* chave, const char* valor) {
    return QStringList{QStringLiteral("INCLUIRPARTE=AUTXML"), QLatin1String(chave) + QLatin1Char('=') + QLatin1String(valor),
                       QStringLiteral("SALVARPARTE=AUTXML")};
};
// Each row spoils a note that otherwise passes. Where one change would upset a second rule, the
// row either moves the other field too or relies on which rule answers first: vProd 100.10 goes
// with vNF 100.10 so that 564 is not mixed up with 610. A new row needs the same care.
std::vector<Caso> casosRecusados() {
    return {
        // The key.
        {"a wrong check digit", nota([](Nota& n) { n.ajusteDigito = 1; }), "253", "Digito Verificador"},
        {"a cNF that differs from the key's", nota([](Nota& n) { n.trocas << QStringLiteral("CNF_B03=30482717"); }), "502", "Campo Id não corresponde"},
        {"a series that differs from the key's", nota([](Nota& n) { n.trocas << QStringLiteral("SERIE_B07=2"); }), "502", "Chave de Acesso"},
        {"a referenced note's key with a wrong check digit",
         nota([](Nota& n) { n.extras << QStringLiteral("REFNFE_BA02=35261220304050000170550010000370211000370217"); }), "547", "NF-e Referenciada"},
        {"a fiscal-printer receipt referenced in an interstate operation",
         nota([](Nota& n) {
             n.extras << QStringLiteral("MOD_BA21=2D") << QStringLiteral("NECF_BA22=1") << QStringLiteral("NCOO_BA23=4521");
             // idDest and CFOP move together, 1 to 2 and 5101 to 6101. Changing only idDest would
             // be the case of an internal CFOP in an interstate operation, code 733, and not the
             // one about the referenced receipt.
             n.trocas << QStringLiteral("IDDEST_B11A=2") << QStringLiteral("CFOP_I08=6101");
         }),
         "923", "operação interna"},
        {"a fiscal-printer receipt of a model the layout does not know",
         nota([](Nota& n) { n.extras << QStringLiteral("MOD_BA21=2A") << QStringLiteral("NECF_BA22=1") << QStringLiteral("NCOO_BA23=4521"); }),
         "225", "Schema"},
        {"a producer note of model 55",
         nota([](Nota& n) {
             // The whole group of the referenced producer note is filled in, so the schema's
             // refusal comes from model 55 and not from a missing element.
             n.extras << QStringLiteral("CUF_BA11=35") << QStringLiteral("AAMM_BA12=2611") << QStringLiteral("CPF_BA14=27184455800")
                      << QStringLiteral("IE_BA15=ISENTO") << QStringLiteral("MOD_BA16=55") << QStringLiteral("SERIE_BA17=0")
                      << QStringLiteral("NNF_BA18=120");
         }),
         "225", "Schema"},
        {"a paper note referenced in an export",
         nota([](Nota& n) {
             n.extras << QStringLiteral("CUF_BA04=35") << QStringLiteral("AAMM_BA05=2610") << QStringLiteral("CNPJ_BA06=20304050000170")
                      << QStringLiteral("MOD_BA07=01") << QStringLiteral("SERIE_BA08=0") << QStringLiteral("NNF_BA09=3344");
             // As with the interstate receipt, the CFOP follows idDest, here to 3 and 7101, which
             // keeps the item rules satisfied and leaves the reference as the only conflict.
             n.trocas << QStringLiteral("IDDEST_B11A=3") << QStringLiteral("CFOP_I08=7101");
         }),
         "923", "operação interna"},
        {"cNF equal to nNF", nota([](Nota& n) { n.cnf = QStringLiteral("00004321"); }), "897", "Código numérico em formato inválido"},
        {"cNF a repeated digit", nota([](Nota& n) { n.cnf = QStringLiteral("11111111"); }), "897", "Código numérico"},
        {"cNF an ascending sequence", nota([](Nota& n) { n.cnf = QStringLiteral("01234567"); }), "897", "Código numérico"},
        // The receipt.
        {"a production note at the homologation authority", nota([](Nota& n) { n.trocas << QStringLiteral("TPAMB_B24=1"); }), "252",
         "Ambiente informado diverge do Ambiente de recebimento"},
        {"an emitter of another state than the authority's", nota([](Nota& n) { n.trocas << QStringLiteral("UF_C12=MS"); }), "247", "Sigla da UF do Emitente"},
        {"a taxable event in a city of another state", nota([](Nota& n) { n.trocas << QStringLiteral("CMUNFG_B12=5002704"); }), "271",
         "Código Município do Fato Gerador: difere da UF do emitente"},
        {"an emission six minutes ahead of the authority's clock", nota([](Nota& n) { n.dhEmi = QStringLiteral("2026-12-15T10:11:00-03:00"); }), "703",
         "Data-Hora de Emissão posterior ao horário de recebimento"},
        {"an emission 31 days old", nota([](Nota& n) { n.dhEmi = QStringLiteral("2026-11-14T10:00:00-03:00"); }), "228", "Data de Emissão muito atrasada"},
        // The consumer's coupon.
        {"a coupon for an entry", nota([](Nota& n) { n.trocas << QStringLiteral("TPNF_B11=0"); }, cupom()), "706", "NFC-e para operação de entrada"},
        {"an interstate coupon",
         nota([](Nota& n) { n.trocas << QStringLiteral("IDDEST_B11A=2") << QStringLiteral("CFOP_I08=6101"); }, cupom()), "707",
         "NFC-e para operação interestadual"},
        {"a coupon not to a final consumer", nota([](Nota& n) { n.trocas << QStringLiteral("INDFINAL_B25A=0"); }, cupom()), "716",
         "NFC-e em operação não destinada a consumidor final"},
        {"a coupon of a sale by telephone", nota([](Nota& n) { n.trocas << QStringLiteral("INDPRES_B25B=3"); }, cupom()), "717",
         "NFC-e em operação não presencial"},
        {"a coupon with the consumer's IE", nota([](Nota& n) { n.extras << QStringLiteral("IE_E17=110042490114"); }, cupom()), "729",
         "NFC-e com informação da IE do destinatário"},
        {"a coupon with an invoice", nota([](Nota& n) { n.cobranca = true; }, cupom()), "760", "NFC-e com dados de cobrança"},
        // The parties.
        {"a bad CNPJ of the emitter", nota([](Nota& n) { n.cnpj = QStringLiteral("11222333000182"); }), "207", "CNPJ do emitente inválido"},
        {"a bad CPF of the emitter",
         nota([](Nota& n) {
             n.cpf = QStringLiteral("12345678900");
             // Series 920 is one for emitters with a CPF. Left in series 1, the note would also
             // break the rule behind 495, which has its own row with a valid CPF.
             n.serie = QStringLiteral("920");
         }),
         "401", "CPF do emitente inválido"},
        {"a person's note in a company's series", nota([](Nota& n) { n.cpf = QStringLiteral("12345678909"); }), "495", "CPF do emitente com série"},
        {"a company's note in a series for emitters with CPF", nota([](Nota& n) { n.serie = QStringLiteral("920"); }), "503", "Série incompatível"},
        {"the emitter's IE with a wrong digit", nota([](Nota& n) { n.trocas << QStringLiteral("IE_C17=562112937110"); }), "209", "IE do emitente inválida"},
        {"a bad CNPJ of the recipient",
         nota([](Nota& n) {
             // The recipient is identified by a CPF or a CNPJ, not both, so the CPF line is
             // removed before the CNPJ is added. The bad number is the valid 11222333000181 with
             // its last digit raised by one.
             n.trocas << QStringLiteral("CPF_E03=");
             n.extras << QStringLiteral("CNPJ_E02=11222333000182");
         }),
         "208", "CNPJ do destinatário inválido"},
        {"a bad CPF of the recipient", nota([](Nota& n) { n.trocas << QStringLiteral("CPF_E03=12345678900"); }), "237", "CPF do destinatário inválido"},
        {"the recipient's IE with a wrong digit",
         nota([](Nota& n) {
             // Indicator 1 declares a recipient with a state registration, where the small note
             // has 9. The IE is SP's published example 110042490114 with its last digit raised to
             // 5.
             n.trocas << QStringLiteral("INDIEDEST_E16A=1");
             n.extras << endereco << QStringLiteral("IE_E17=110042490115");
         }),
         "210", "IE do destinatário inválida"},
        {"the recipient's IE of another state",
         nota([](Nota& n) {
             n.trocas << QStringLiteral("INDIEDEST_E16A=1");
             // This number is the published example for MS, so its digits are right there; it is
             // refused because the address says SP and SP's algorithm is the one applied.
             n.extras << endereco << QStringLiteral("IE_E17=283456787");
         }),
         "210", "IE do destinatário inválida"},
        {"a bad CNPJ of the carrier",
         nota([](Nota& n) { n.extras << QStringLiteral("CNPJ_X04=07613255000186") << QStringLiteral("XNOME_X06=Transportes"); }), "542",
         "CNPJ do Transportador inválido"},
        {"a bad CPF of the carrier", nota([](Nota& n) { n.extras << QStringLiteral("CPF_X05=12345678900") << QStringLiteral("XNOME_X06=José Carreteiro"); }),
         "543", "CPF do Transportador inválido"},
        {"a bad CPF of the pick-up place", nota([](Nota& n) { n.extras << local("F", QStringLiteral("12345678900")); }), "540",
         "CPF do Local de Retirada inválido"},
        {"a bad CPF of the delivery place", nota([](Nota& n) { n.extras << local("G", QStringLiteral("12345678900")); }), "541",
         "CPF do Local de Entrega inválido"},
        {"a bad CNPJ of a reader of the XML", nota([](Nota& n) { n.extras << autxml("CNPJ_GA02", "55666777000188"); }), "323",
         "CNPJ autorizado para download inválido"},
        {"a bad CPF of a reader of the XML", nota([](Nota& n) { n.extras << autxml("CPF_GA03", "12345678900"); }), "325",
         "CPF autorizado para download inválido"},
        {"a bad CNPJ of an import's acquirer", nota([](Nota& n) { n.extrasItem << di("22333444000155"); }), "332",
         "CNPJ do adquirente ou do encomendante"},
        // Contingency.
        {"contingency without its date and motive", nota([](Nota& n) { n.tpEmis = QStringLiteral("5"); }), "557", "Justificativa de entrada em contingência"},
        {"a motive of contingency in a normal emission",
         nota([](Nota& n) { n.extras << QStringLiteral("DHCONT_B28=2026-12-15T09:00:00-03:00") << QStringLiteral("XJUST_B29=Falha de comunicação com a SEFAZ"); }),
         "556", "não deve ser informada para tipo de emissão normal"},
        // The items.
        {"an interstate CFOP in an internal operation", nota([](Nota& n) { n.trocas << QStringLiteral("CFOP_I08=6101"); }), "732", "idDest"},
        {"an internal CFOP in an interstate operation", nota([](Nota& n) { n.trocas << QStringLiteral("IDDEST_B11A=2"); }), "733", "idDest"},
        {"an export CFOP in an internal operation", nota([](Nota& n) { n.trocas << QStringLiteral("CFOP_I08=7101"); }), "731", "idDest diferente de 3"},
        {"a GTIN with a wrong digit", nota([](Nota& n) { n.trocas << QStringLiteral("CEAN_I03=7891234000017"); }), "611", "cEAN inválido [nItem:1]"},
        {"a taxable unit's GTIN with a wrong digit", nota([](Nota& n) { n.trocas << QStringLiteral("CEANTRIB_I12=7891234000017"); }), "612",
         "cEANTrib inválido [nItem:1]"},
        // The totals.
        {"vProd that is not the items'", nota([](Nota& n) { n.trocas << QStringLiteral("VPROD_W07=100.10") << QStringLiteral("VNF_W16=100.10"); }),
         "564", "Total do Produto"},
        {"vBC off by a cent", nota([](Nota& n) { n.trocas << QStringLiteral("VBC_W03=100.01"); }), "531", "Total da BC ICMS difere"},
        {"vICMS off by a cent", nota([](Nota& n) { n.trocas << QStringLiteral("VICMS_W04=18.01"); }), "532", "Total do ICMS difere"},
        {"a vBCST the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VBCST_W05=10.00"); }), "533", "Total da BC ICMS-ST difere"},
        {"a vST the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VST_W06=1.80"); }), "534", "Total do ICMS-ST difere"},
        {"a vFrete the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VFRETE_W08=5.00"); }), "535", "Total do Frete difere"},
        {"a vSeg the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VSEG_W09=5.00"); }), "536", "Total do Seguro difere"},
        {"a vDesc the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VDESC_W10=5.00"); }), "537", "Total do Desconto difere"},
        {"a vIPI the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VIPI_W12=5.00"); }), "538", "Total do IPI difere"},
        {"a vII the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VII_W11=5.00"); }), "601", "Total do II difere"},
        {"a vPIS the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VPIS_W13=1.65"); }), "602", "Total do PIS difere"},
        {"a vCOFINS the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VCOFINS_W14=7.60"); }), "603", "Total do COFINS difere"},
        {"a vOutro the items lack", nota([](Nota& n) { n.trocas << QStringLiteral("VOUTRO_W15=5.00"); }), "604", "Total do vOutro difere"},
        {"vNF off by a cent", nota([](Nota& n) { n.trocas << QStringLiteral("VNF_W16=100.01"); }), "610", "Total da NF difere"},
        {"instalments that miss the invoice's net value", nota([](Nota& n) { n.trocas << QStringLiteral("VDUP_Y10=99.99"); }), "851",
         "Soma do valor das parcelas"},
        // The payments.
        {"payments short of the note's total", nota([](Nota& n) { n.trocas << QStringLiteral("VPAG_YA03=99.99"); }), "865",
         "Total dos pagamentos menor que o total da nota"},
        {"payments over the total without change", nota([](Nota& n) { n.trocas << QStringLiteral("VPAG_YA03=120.00"); }, cupom()), "866",
         "Ausência de troco"},
        {"a wrong change",
         nota([](Nota& n) {
             // 120.00 paid on a note of 100.00 calls for 20.00 of change, so 19.00 is wrong by
             // one. With no change line at all the same payment gets 866, and with 20.00 it is
             // among the valid notes below.
             n.trocas << QStringLiteral("VPAG_YA03=120.00");
             n.extras << QStringLiteral("VTROCO_YA09=19.00");
         },
              cupom()),
         "869", "Valor do troco incorreto"},
        // The schema.
        {"a missing mandatory element", nota([](Nota& n) { n.trocas << QStringLiteral("XPROD_I04="); }), "225", "Falha no Schema XML"},
        {"a value the schema refuses", nota([](Nota& n) { n.trocas << QStringLiteral("CEAN_I03=123"); }), "225", "cEAN"},
        {"a second vNF line", nota([](Nota& n) { n.extras << QStringLiteral("VNF_W16=0.01"); }), "225", "vNF"},
        {"a field the layout has no place for", nota([](Nota& n) { n.extras << QStringLiteral("VBOI_W99=1"); }), "225", "VBOI_W99"},
    };
}

// Every rule of the authority's table refused with its published code, a case or more each; the
// notes that come close to a rule and keep to it pass.
TEST(AutoridadeNFe, EachRuleOfTheTableRefusesWithItsPublishedCode) {
    const fakes::AutoridadeNFe a = autoridade();
    // Collects the codes that really came back, not the ones the rows expect. The loop over
    // codigosDasRegras() then fails for a rule that no note triggered, so adding a rule to the
    // authority's table obliges you to add a row here.
    QStringList disparados;
    for (const Caso& c : casosRecusados()) {
        const auto p = a.examina(c.nota.texto());
        // An expectation and not an assertion, so one wrong row does not hide the others; the
        // row's name tells which note it was.
        EXPECT_EQ(p.cstat, QLatin1String(c.cstat)) << c.nome << ": " << p.motivo.toStdString();
        // The code alone could be right for the wrong reason: 225 and 210 are each shared by
        // several rows, and the piece of text tells them apart where it names the element.
        EXPECT_TRUE(p.motivo.startsWith(QStringLiteral("Rejeição: ")) && p.motivo.contains(QString::fromUtf8(c.trecho)))
            << c.nome << ": " << p.motivo.toStdString();
        disparados << p.cstat;
    }
    // Every row of the table has a case that makes it fire.
    for (const QString& codigo : fakes::AutoridadeNFe::codigosDasRegras()) EXPECT_TRUE(disparados.contains(codigo)) << codigo.toStdString();

    // Near the rules and within them.
    const Caso validas[] = {
        {"a contingency note with its date and motive",
         nota([](Nota& n) {
             // The counterpart of the two refused contingency rows: type 5 without date and motive
             // gets 557, the same date and motive with type 1 get 556, and only the two together
             // pass.
             n.tpEmis = QStringLiteral("5");
             n.extras << QStringLiteral("DHCONT_B28=2026-12-15T09:00:00-03:00") << QStringLiteral("XJUST_B29=Falha de comunicação com a SEFAZ");
         }),
         "100", ""},
        {"a consumer's coupon", cupom(), "100", ""},
        {"a coupon paid over its total with the right change",
         nota([](Nota& n) { n.trocas << QStringLiteral("VPAG_YA03=120.00"); n.extras << QStringLiteral("VTROCO_YA09=20.00"); }, cupom()), "100", ""},
        {"a note without payment (tPag 90)", nota([](Nota& n) { n.trocas << QStringLiteral("TPAG_YA02=90") << QStringLiteral("VPAG_YA03=0.00"); }), "100", ""},
        {"a recipient declared exempt, its IE not given", nota([](Nota& n) { n.trocas << QStringLiteral("INDIEDEST_E16A=2"); }), "100", ""},
        {"the recipient's valid IE",
         nota([](Nota& n) {
             n.trocas << QStringLiteral("INDIEDEST_E16A=1");
             // The registry's example with its right last digit, in its own state, to show that
             // the IE rule does not refuse every number given with an address.
             n.extras << endereco << QStringLiteral("IE_E17=110042490114");
         }),
         "100", ""},
        {"an emitter exempt of IE", nota([](Nota& n) { n.trocas << QStringLiteral("IE_C17=ISENTO"); }), "100", ""},
        {"a GTIN-13 and a GTIN-14",
         nota([](Nota& n) { n.trocas << QStringLiteral("CEAN_I03=7891000315507") << QStringLiteral("CEANTRIB_I12=17891234567892"); }), "100", ""},
        {"an emission five minutes ahead", nota([](Nota& n) { n.dhEmi = QStringLiteral("2026-12-15T10:09:00-03:00"); }), "100", ""},
        {"an emission 29 days old", nota([](Nota& n) { n.dhEmi = QStringLiteral("2026-11-16T10:00:00-03:00"); }), "100", ""},
        {"valid readers of the XML and a valid acquirer",
         nota([](Nota& n) {
             // Both kinds of reader in one note, and an acquirer, with the numbers of the refused
             // rows put right: 55666777000181 for ...188 and 12345678909 for ...900.
             n.extras << autxml("CNPJ_GA02", "55666777000181") << autxml("CPF_GA03", "12345678909");
             n.extrasItem << di("22333444000262");
         }),
         "100", ""},
    };
    for (const Caso& c : validas) {
        const auto p = a.examina(c.nota.texto());
        EXPECT_EQ(p.cstat, QStringLiteral("100")) << c.nome << ": " << p.motivo.toStdString();
    }
}

TEST(AutoridadeNFe, CheckDigitsOfCnpjCpfAndKey) {
    // For 11222333000181 the first twelve digits give a weighted sum of 102, which leaves 3 by 11,
    // so the first check digit is 8; the second sum is 120, which leaves 10, so the second is 1.
    for (const char* bom : {"11222333000181", "33000167000101"}) EXPECT_TRUE(fakes::AutoridadeNFe::cnpjValido(QLatin1String(bom))) << bom;
    // Fourteen zeros satisfy the arithmetic, since a sum of 0 gives check digits of 0, and need a
    // refusal of their own. The third number is one digit short.
    for (const char* ruim : {"11222333000182", "00000000000000", "1122233300018", "07613255000186"})
        EXPECT_FALSE(fakes::AutoridadeNFe::cnpjValido(QLatin1String(ruim))) << ruim;
    EXPECT_TRUE(fakes::AutoridadeNFe::cpfValido(QStringLiteral("12345678909")));
    // 11111111111 also satisfies the CPF's arithmetic and must be refused as a repeated digit; the
    // other two have a wrong last digit.
    for (const char* ruim : {"12345678900", "11111111111", "27184455803"}) EXPECT_FALSE(fakes::AutoridadeNFe::cpfValido(QLatin1String(ruim))) << ruim;
    // The weights run 2 to 9 from the right and start again. Here the sum is 466, which leaves 4
    // by 11, and 11 - 4 is 7. The argument is the 43 digits without the check digit.
    EXPECT_EQ(fakes::AutoridadeNFe::digitoChave(QStringLiteral("3526121122233300018155001000009501100009501")), 7);
}

// Each state's algorithm with the example its registry publishes; the same number with its last
// digit changed, or in another state, is refused.
TEST(AutoridadeNFe, StateRegistrationsByEachStatesPublishedExample) {
    struct Exemplo {
        const char* uf;
        const char* ie;
    };
    // Some states appear more than once because they have numbers of different lengths or rules:
    // BA with 8 and 9 digits, PE with 9 and 14, RN with 9 and 10, TO with 9 and 11. Leading zeros
    // count, so the numbers are kept as text.
    const Exemplo exemplos[] = {
        {"AC", "0100482300112"}, {"AL", "240000048"},     {"AP", "030123459"},      {"AM", "999999990"},     {"BA", "12345663"},
        {"BA", "61234557"},      {"BA", "100000306"},     {"CE", "060000015"},      {"DF", "0730000100109"}, {"ES", "999999990"},
        {"GO", "109876547"},     {"MA", "120000385"},     {"MT", "00130000019"},    {"MS", "283456787"},     {"MG", "0623079040081"},
        {"PA", "159999995"},     {"PB", "060000015"},     {"PR", "1234567850"},     {"PE", "032141840"},     {"PE", "18100100000049"},
        {"PI", "193016567"},     {"RJ", "99999993"},      {"RN", "200400401"},      {"RN", "2000400400"},    {"RS", "2243658792"},
        {"RO", "00000000625213"}, {"RR", "240066281"},    {"SC", "251040852"},      {"SP", "110042490114"},  {"SE", "271234563"},
        {"TO", "290227836"},     {"TO", "29010227836"},
    };
    for (const Exemplo& e : exemplos) {
        const QString ie = QLatin1String(e.ie);
        EXPECT_TRUE(fakes::ieValida(QLatin1String(e.uf), ie)) << e.uf << " " << e.ie;
        // Raises the last digit by one, with 9 going round to 0: 030123459 becomes 030123450.
        // Length and prefix stay as they were, so only the check digit can cause the refusal.
        const QString trocado = ie.left(ie.size() - 1) + QString::number((ie.right(1).toInt() + 1) % 10);
        EXPECT_FALSE(fakes::ieValida(QLatin1String(e.uf), trocado)) << e.uf << " " << trocado.toStdString();
    }
    // The word for an exempt emitter is accepted in place of a number. The lines after it refuse a
    // number of another state, a letter among the digits, a state that does not exist and a
    // missing registration.
    EXPECT_TRUE(fakes::ieValida(QStringLiteral("SP"), QStringLiteral("ISENTO")));
    EXPECT_FALSE(fakes::ieValida(QStringLiteral("MS"), QStringLiteral("110042490114")));
    EXPECT_FALSE(fakes::ieValida(QStringLiteral("SP"), QStringLiteral("11004249011A")));
    EXPECT_FALSE(fakes::ieValida(QStringLiteral("XX"), QStringLiteral("110042490114")));
    EXPECT_FALSE(fakes::ieValida(QStringLiteral("SP"), QString()));
}

TEST(AutoridadeNFe, GtinCheckDigitsOfEachLength) {
    // Besides the literal that says there is no GTIN, one good code for each accepted length: 8,
    // 12, 13 and 14 digits.
    for (const char* bom : {"SEM GTIN", "78912342", "012345678905", "7891000315507", "17891234567892"})
        EXPECT_TRUE(fakes::gtinValido(QLatin1String(bom))) << bom;
    // 789100031550 is the good 13-digit code without its last digit. Its length of 12 is allowed,
    // but read that way its check digit would have to be 7 and not 0.
    for (const char* ruim : {"7891234000017", "78912345", "012345678901", "17891234567891", "789100031550", "789100031550A", ""})
        EXPECT_FALSE(fakes::gtinValido(QLatin1String(ruim))) << ruim;
}

// Through the fake manager: the lot is kept, a rejection is in the consult, and the manager
// remembers what it authorised (duplicates) and what was voided.
class GateDoManager : public ::testing::Test {
protected:
    // googletest makes a new fixture for each test, so authorised notes and voided numbers do not
    // pass from one test to the next, and the same numbers can be used again. The clock is set
    // before start() so that the first request is already judged at kAgora.
    void SetUp() override {
        // As the demo starts it (its script, the project's schemas, homologation), its clock set.
        fakes::demo::roteiroManager(fake);
        fake.relogio(kAgora);
        fake.start();
    }
    void TearDown() override { fake.stop(); }
    // Posts a lot as the form field arquivo. A failed connection gives an empty string and no
    // failure of its own; most tests ignore the answer and look at consulta() or parecer()
    // afterwards, where the missing note shows.
    std::string envia(const QString& lote, const QString& kind = QStringLiteral("nfe")) {
        httplib::Client c("127.0.0.1", fake.port());
        httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
        httplib::Params form{{"arquivo", lote.toStdString()}};
        auto r = c.Post((QStringLiteral("/ManagerAPIWeb/") + kind + QStringLiteral("/envia")).toStdString(), h, form);
        return r ? r->body : std::string();
    }
    // Asks for one note by its key and returns the body as it comes: the fields in the order of
    // campos, separated by bars. The tests compare that text exactly, so changing the default list
    // of fields changes what they must expect.
    std::string consulta(const QString& chave, const char* campos = "chave,cstat,xmotivo,situacao") {
        httplib::Client c("127.0.0.1", fake.port());
        httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("Campos"), QLatin1String(campos));
        q.addQueryItem(QStringLiteral("Filtro"), QStringLiteral("chave=") + chave);
        auto r = c.Get((QStringLiteral("/ManagerAPIWeb/nfe/consulta?") + q.toString(QUrl::FullyEncoded)).toStdString(), h);
        return r ? r->body : std::string();
    }
    // Puts the lot number in front of the note and ends the last line, which texto() leaves open.
    // The number is what a consult by lot looks for, so tests that use that filter depend on it.
    static QString lote(const Nota& n, int numeroLote) {
        return QStringLiteral("NumLote=%1\r\n").arg(numeroLote) + n.texto() + QStringLiteral("\r\n");
    }
    // CNPJ, group, user and password must match the cookie that each request below sends. The CNPJ
    // is also the small note's emitter.
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), QStringLiteral("s3gredo")};
};

TEST_F(GateDoManager, AValidNoteIsAuthorisedWithTheDocumentSentAndARejectionIsInTheConsult) {
    Nota boa;
    envia(lote(boa, 1));
    EXPECT_EQ(consulta(boa.chave()), (boa.chave() + QStringLiteral("|100|Autorizado o uso da NF-e|AUTORIZADA")).toStdString());
    // This field returns the whole document in place of a status line; it must hold both the
    // product that was sent and the protocol the manager added.
    const std::string xml = consulta(boa.chave(), "xmldestinatario");
    EXPECT_NE(xml.find("<xProd>Carne bovina resfriada</xProd>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<protNFe versao=\"4.00\"><infProt>"), std::string::npos) << xml;
    Nota ruim;
    // Another number gives the spoiled note a key of its own; with 4321 it would be the note
    // already authorised and come back as a duplicate.
    ruim.numero = QStringLiteral("4322");
    ruim.trocas << QStringLiteral("VNF_W16=100.01");
    envia(lote(ruim, 2));
    EXPECT_EQ(consulta(ruim.chave()),
              (ruim.chave() + QStringLiteral("|610|Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.|REJEITADA")).toStdString());
    // parecer() reads the gate's verdict straight from the fake, without HTTP, so it tells a wrong
    // verdict from a wrong consult.
    EXPECT_EQ(fake.parecer(QStringLiteral("nfe"), ruim.chave()).cstat, QStringLiteral("610"));
}

TEST_F(GateDoManager, DuplicatesAndVoidedNumbersAreRefused) {
    Nota n;
    envia(lote(n, 1));
    // An assertion, because everything after it needs the first note authorised: there is no
    // duplicate of a note that was refused.
    ASSERT_EQ(fake.parecer(QStringLiteral("nfe"), n.chave()).cstat, QStringLiteral("100"));
    // The same key again.
    envia(lote(n, 2));
    // The consult for this key now shows the outcome of the second sending, though the key was
    // authorised by the first.
    EXPECT_NE(consulta(n.chave()).find("|204|Rejeição: Duplicidade de NF-e"), std::string::npos) << consulta(n.chave());
    // The same number under another key (another cNF).
    Nota outra;
    // Series, number, model and emitter stay the same and only cNF changes, so the key is
    // different and 204 cannot apply. The manager has to compare the number itself, and its reason
    // names the key that already holds it.
    outra.cnf = QStringLiteral("87654321");
    envia(lote(outra, 3));
    const std::string r = consulta(outra.chave());
    EXPECT_NE(r.find("|539|Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:" + n.chave().toStdString()), std::string::npos) << r;
    // A voided number.
    httplib::Client c("127.0.0.1", fake.port());
    httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
    // Voids the numbers 5000 to 5010 of series 1 for the year 26. The answer is not looked at; the
    // refusal of 5005, inside that range, shows that the range was recorded.
    c.Post("/ManagerAPIWeb/nfe/inutiliza", h,
           httplib::Params{{"CNPJ", "11222333000181"}, {"Ano", "26"}, {"Serie", "1"}, {"NFIni", "5000"}, {"NFFin", "5010"}, {"Justificativa", "Falha do sistema"}});
    Nota inutilizada;
    inutilizada.numero = QStringLiteral("5005");
    envia(lote(inutilizada, 4));
    EXPECT_NE(consulta(inutilizada.chave()).find("|206|Rejeição: NF-e já está inutilizada"), std::string::npos) << consulta(inutilizada.chave());
}

// A note of emission type 4: the manager registers its EPEC, judged by the EPEC's schemas, before
// the note; a note whose EPEC the schema refuses is refused with the event's code (an emitter
// without state registration, which the NF-e allows and the EPEC does not).
TEST_F(GateDoManager, AnEpecNoteGoesOutOnlyAfterItsEventPassesTheEpecSchema) {
    Nota n;
    // Set as a field so that the 4 enters the key as well as TPEMIS_B22; swapped in the text alone
    // it would disagree with the key.
    n.tpEmis = QStringLiteral("4");
    n.extras << QStringLiteral("DHCONT_B28=2026-12-15T09:55:00-03:00") << QStringLiteral("XJUST_B29=SEFAZ fora do ar desde as nove horas");
    // Copied before the address is added below, so this note keeps the contingency's date and
    // motive but has no recipient state. Moving the line further down would give it the address
    // and defeat the last refusal.
    Nota semEndereco = n;
    n.extras << QStringLiteral("XLGR_E06=Avenida Ernesto Geisel") << QStringLiteral("NRO_E07=4500") << QStringLiteral("XBAIRRO_E09=Jardim Industrial")
             << QStringLiteral("CMUN_E10=3541406") << QStringLiteral("XMUN_E11=Presidente Prudente") << QStringLiteral("UF_E12=SP");
    envia(lote(n, 1));
    // The event's verdict is kept under its own kind and found by the note's key, apart from the
    // verdict on the note itself.
    const auto epec = fake.parecerFrete(QStringLiteral("nfe-epec"), n.chave());
    EXPECT_EQ(epec.cstat, QStringLiteral("100")) << epec.motivo.toStdString() << "\n" << epec.xml.toStdString();
    // The event goes to body 91 while its author is state 35, the emitter's; its time is the
    // manager's clock, 10:05, and not the note's emission at 10:00.
    for (const char* trecho : {"<cOrgao>91</cOrgao>", "<tpEvento>110140</tpEvento>", "<descEvento>EPEC</descEvento>", "<cOrgaoAutor>35</cOrgaoAutor>",
                               "<dhEvento>2026-12-15T10:05:00-03:00</dhEvento>", "<CPF>12345678909</CPF>"})
        EXPECT_TRUE(epec.xml.contains(QLatin1String(trecho))) << trecho << "\n" << epec.xml.toStdString();
    EXPECT_NE(consulta(n.chave()).find("|100|Autorizado o uso da NF-e|AUTORIZADA"), std::string::npos) << consulta(n.chave());

    // Copied with the address in place, so the exempt IE is the only thing the EPEC's schema can
    // object to. A new number keeps it apart from the note just authorised.
    Nota isenta = n;
    isenta.numero = QStringLiteral("4322");
    isenta.trocas << QStringLiteral("IE_C17=ISENTO");
    envia(lote(isenta, 2));
    const std::string r = consulta(isenta.chave());
    // 215 is the code for the event's schema; a note that fails its own schema gets 225. The same
    // exemption in a normal note is among the valid cases above.
    EXPECT_NE(r.find("|215|Rejeição: Falha no schema XML: Element '{http://www.portalfiscal.inf.br/nfe}IE'"), std::string::npos) << r;
    EXPECT_NE(r.find("|REJEITADA"), std::string::npos) << r;
    // The EPEC names the addressee's state, which the note may leave out.
    semEndereco.numero = QStringLiteral("4324");
    // The schema expects the state first in the addressee, so its message complains of the CPF
    // found in that place and names UF as what is missing.
    envia(lote(semEndereco, 4));
    EXPECT_NE(consulta(semEndereco.chave()).find("|215|Rejeição: Falha no schema XML: Element '{http://www.portalfiscal.inf.br/nfe}CPF': This "
                                                 "element is not expected. Expected is ( {http://www.portalfiscal.inf.br/nfe}UF )."),
              std::string::npos)
        << consulta(semEndereco.chave());
    // A note of normal emission has no EPEC.
    Nota normal;
    normal.numero = QStringLiteral("4323");
    envia(lote(normal, 3));
    // An empty code means that no event was recorded for this key, which is different from an
    // event that was refused.
    EXPECT_TRUE(fake.parecerFrete(QStringLiteral("nfe-epec"), normal.chave()).cstat.isEmpty());
}

// The manager authorises what it received when it received it, and its authority cancels within
// 24 hours of the authorisation only.
TEST_F(GateDoManager, AuthorisedWhenReceivedAndCancelledWithinTheDeadlineOnly) {
    Nota n;
    envia(lote(n, 1));
    // The authorisation carries the manager's clock at receipt, 10:05, not the emission time of
    // 10:00, and the consult writes it as day, month and year.
    EXPECT_EQ(consulta(n.chave(), "dtautorizacao"), "15/12/2026 10:05:00");
    // Shared by the two NF-e cancellations, one within the time allowed and one after it. A failed
    // connection returns an empty string, which matches neither expected answer.
    auto cancela = [this](const Nota& nota) {
        httplib::Client c("127.0.0.1", fake.port());
        httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
        auto r = c.Post("/ManagerAPIWeb/nfe/cancela", h,
                        httplib::Params{{"ChaveNota", nota.chave().toStdString()}, {"Justificativa", "Pedido cancelado pelo cliente"}});
        return r ? r->body : std::string();
    };
    Nota tarde;
    tarde.numero = QStringLiteral("4322");
    // Sent now, before the clock moves, so that both notes are authorised at 10:05 on the 15th and
    // the same deadline applies to both.
    envia(lote(tarde, 2));
    // 23 hours after authorisation, 09:05 on the 16th: within the 24 hours, and the time the
    // consult must show for the cancellation.
    fake.relogio(kAgora.addSecs(23 * 3600));
    const std::string cancelada = cancela(n);
    EXPECT_NE(cancelada.find("|135|"), std::string::npos) << cancelada;
    EXPECT_EQ(consulta(n.chave(), "situacao,dtcancelamento"), "CANCELADA|16/12/2026 09:05:00");
    // Both offsets are counted from kAgora and not from the last clock, so this is 25 hours after
    // authorisation, one hour too late.
    fake.relogio(kAgora.addSecs(25 * 3600));
    EXPECT_EQ(cancela(tarde), "|501|Rejeição: Prazo de cancelamento superior ao previsto na Legislação");
    // A refused cancellation must leave the note as it was, still authorised.
    EXPECT_EQ(consulta(tarde.chave(), "situacao"), "AUTORIZADA");
    // A coupon cancelled when the authority's clock says.
    Nota c = cupom();
    QString texto = lote(c, 3);
    // The coupon's identifier has the prefix NFCE when it goes to the nfce route; texto() always
    // writes NFe. The replacement changes texto in place and leaves the 44 digits alone, so
    // chave() still finds the coupon.
    envia(texto.replace(QStringLiteral("ID_A03=NFe"), QStringLiteral("ID_A03=NFCE")), QStringLiteral("nfce"));
    ASSERT_EQ(fake.parecer(QStringLiteral("nfce"), c.chave()).cstat, QStringLiteral("100"));
    // Ten minutes after kAgora, so 10:15 on the 15th, which is the cancellation time the last
    // check expects.
    fake.relogio(kAgora.addSecs(600), true);
    httplib::Client cliente("127.0.0.1", fake.port());
    httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
    auto r = cliente.Post("/ManagerAPIWeb/nfce/cancela", h, httplib::Params{{"ChaveNota", c.chave().toStdString()}, {"Justificativa", "Desistência do cliente"}});
    // The result is dereferenced on the next line, so a failed request has to stop the test here.
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find("|135|"), std::string::npos) << r->body;
    auto linha = cliente.Get(("/ManagerAPIWeb/nfce/consulta?Campos=situacao,dtcancelamento&Filtro=chave%3D" + c.chave()).toStdString(), h);
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->body, "CANCELADA|15/12/2026 10:15:00");
}

// An outcome scripted for when the document arrives: unknown until it is sent, then its own; a
// lot's consult answers the documents of the lot of that number received last.
TEST_F(GateDoManager, ANoteNeverReceivedIsUnknownAndALotAnswersItsOwnDocuments) {
    Nota n;
    fakes::ManagerEDocPeer::Resultado autorizada;
    autorizada.protocolo = QStringLiteral("135260004519021");
    // With aoReceber set, the scripted outcome waits for the document. Before the lot is sent the
    // consult must answer with the not-found error, as for a key the manager never saw.
    autorizada.aoReceber = true;
    fake.resultado(QStringLiteral("nfe"), n.chave(), autorizada);
    EXPECT_NE(consulta(n.chave()).find("EspdManNFeHandleNotFoundException"), std::string::npos) << consulta(n.chave());
    envia(lote(n, 7));
    // The protocol is the scripted one, which shows that the prepared outcome was used when the
    // note arrived.
    EXPECT_EQ(consulta(n.chave(), "nprotenvio,situacao"), "135260004519021|AUTORIZADA");
    Nota outra;
    outra.numero = QStringLiteral("4322");
    // Sent under lot number 7 again, on purpose. The consult by lot must then answer only this
    // note's key, not both and not the first one.
    envia(lote(outra, 7));
    httplib::Client c("127.0.0.1", fake.port());
    httplib::Headers h{{"Cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=s3gredo;"}};
    auto r = c.Get("/ManagerAPIWeb/nfe/consulta?Campos=chave&Filtro=lote%3D7", h);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, outra.chave().toStdString());
}

// Each spoiled note of the table posted to the manager, one lot each, is rejected with its code.
TEST_F(GateDoManager, EachSpoiledNotePostedIsRejectedWithItsCode) {
    // Raised before each use, so the lots start at 101 and every note has its own, which keeps one
    // row's result out of another's lot.
    int numeroLote = 100;
    for (const Caso& c : casosRecusados()) {
        // The route has to suit the model: 65 goes to nfce, with the identifier's prefix changed
        // to match, and the rest to nfe.
        const QString kind = c.nota.modelo == QLatin1String("65") ? QStringLiteral("nfce") : QStringLiteral("nfe");
        QString texto = lote(c.nota, ++numeroLote);
        if (kind == QLatin1String("nfce")) texto.replace(QStringLiteral("ID_A03=NFe"), QStringLiteral("ID_A03=NFCE"));
        envia(texto, kind);
        // Read straight after each sending, because many rows share the small note's key and a
        // later one replaces the verdict. That sharing also checks that a refused note is not
        // remembered as authorised: otherwise the next row with that key would get 204 instead of
        // its own code.
        EXPECT_EQ(fake.parecer(kind, c.nota.chave()).cstat, QLatin1String(c.cstat)) << c.nome;
    }
}

}  // namespace
