// The fake manager's gate for the freight documents: each golden CT-e, MDF-e and RPS text passes
// the authority's rules, and the faults the authority refuses are refused with their codes.
#include "fakes/AutoridadeCTe.h"
#include "fakes/AutoridadeNFe.h"
#include "TestPaths.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using fakes::AutoridadeCTe;

// The gate with the official schemas of the fixtures.
AutoridadeCTe autoridadeFrete() { return AutoridadeCTe(testpaths::fixture(QStringLiteral("/schemas"))); }

// Reads the golden as raw bytes and decodes them as UTF-8. The file is opened without Qt's text
// mode, so a carriage return at a line's end stays in the string; trocaLinha and comLinha split on
// the line feed alone and carry it along, while blocoRPS strips it.
QString textoGolden(const QString& nome) {
    QFile f(testpaths::source(QStringLiteral("/tests/edoc/golden/") + nome));
    // An expectation does not stop the function: if the file can't be opened the test is marked as
    // failed, readAll gives nothing and the caller goes on with an empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return QString::fromUtf8(f.readAll());
}

// A text with one line replaced ("KEY=value", the key in any case; "KEY=" alone removes the line).
QString trocaLinha(const QString& texto, const QString& linha) {
    // The key keeps its equals sign, so "NCT_12=102" searches for "NCT_12=" and a field whose name
    // merely begins the same way, such as "NCT_120=", is not taken for it. The argument must hold
    // an equals sign: without one, the key would be empty and match the first line of the text.
    const QString chave = linha.left(linha.indexOf(QLatin1Char('=')) + 1);
    // Nothing after the equals sign means removal, so this helper can't write a field that is
    // present but empty.
    const bool remove = linha == chave;
    QStringList r;
    bool achou = false;
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        // Just the first line with the key changes. Where a key repeats, as a field of a repeated
        // group may, later ones keep their values and the spoil stays a single fault.
        if (!achou && l.startsWith(chave, Qt::CaseInsensitive)) {
            achou = true;
            if (!remove) r << linha;
            continue;
        }
        r << l;
    }
    // A key that isn't in the golden fails here by name. Otherwise the text would come back
    // unspoiled and the case would fail later, with a verdict that says nothing about the misspelt
    // or renamed field.
    EXPECT_TRUE(achou) << chave.toStdString();
    return r.join(QLatin1Char('\n'));
}

// The same key with its check digit computed anew (for a change that keeps the digit right).
QString chaveComDigito(const QString& chave43) { return chave43 + QString::number(fakes::AutoridadeNFe::digitoChave(chave43)); }

// The text under another key: the given 43 digits with their check digit, in the id and in its digit field.
QString outraChave(const QString& texto, const char* prefixo, const QString& chave43) {
    // 43 digits go in and 44 come out; the last one is computed by the NF-e gate's digitoChave,
    // which serves these documents as well.
    const QString chave = chaveComDigito(chave43);
    // The prefix belongs to the id's value, giving "ID_3=CTe" or "ID_3=MDFe" followed by the 44
    // digits.
    QString r = trocaLinha(texto, QStringLiteral("ID_3=") + QLatin1String(prefixo) + chave);
    // The field of the check digit has a different number in each layout: CDV_16 in the CT-e,
    // CDV_12 for any other prefix, which here means the MDF-e.
    const char* dv = QLatin1String(prefixo) == QLatin1String("CTe") ? "CDV_16=" : "CDV_12=";
    // The digit field must follow the new key. Left with its old value it could disagree with the
    // id, and the gate might refuse the text for that instead of the fault under test.
    return trocaLinha(r, QLatin1String(dv) + chave.right(1));
}

// A text with `linha` added after the first line that starts with `depois` (any case).
QString comLinha(const QString& texto, const QString& depois, const QString& linha) {
    // Unlike trocaLinha, this keeps the line it finds and puts the new one right below it, once.
    // The position matters because a field added inside a group must stand among that group's
    // lines.
    QStringList r;
    bool achou = false;
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        r << l;
        if (!achou && l.startsWith(depois, Qt::CaseInsensitive)) {
            achou = true;
            r << linha;
        }
    }
    // As in trocaLinha, a missing anchor is reported here, since the text would otherwise go on to
    // the gate without the extra line.
    EXPECT_TRUE(achou) << depois.toStdString();
    return r.join(QLatin1Char('\n'));
}

// A spoiled text and what the gate answers: its code and a piece of its text.
struct Estrago {
    // The name is for the failure trace alone. The code is compared whole, while the piece of text
    // needs only to occur somewhere in the reason, in any case.
    const char* nome;
    QString texto;
    const char* cstat;
    const char* trecho;
};
// The examiner comes in as a function so that one loop serves both the CT-e and the MDF-e tables.
// The checks are expectations, not assertions, so one wrong verdict doesn't hide the cases after
// it.
void confere(const std::vector<Estrago>& casos, const std::function<AutoridadeCTe::Parecer(const QString&)>& examina) {
    for (const Estrago& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto p = examina(c.texto);
        EXPECT_EQ(p.cstat, QLatin1String(c.cstat)) << p.motivo.toStdString();
        // The piece may hold accents, as "carga própria" does, so it is decoded as UTF-8; the
        // codes are plain ASCII and need no such decoding.
        EXPECT_TRUE(p.motivo.contains(QString::fromUtf8(c.trecho), Qt::CaseInsensitive)) << p.motivo.toStdString();
    }
}

// An RPS block and its groups, from a golden lot.
QStringList blocoRPS(const QString& texto) {
    // Both line endings are accepted. A carriage return left behind would become part of each
    // value and could make a number look non-numeric.
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r?\n")));
    // The command line that opens a lot is not a field of the block, so it is dropped when it
    // comes first. A text that starts straight with its fields passes through whole.
    if (!linhas.isEmpty() && linhas.first() == QLatin1String("INCLUIRRPS")) linhas.removeFirst();
    return linhas;
}

}  // namespace

// This is the baseline for the spoiling tests: those change a line or a few of these same goldens,
// so if one stops passing here, their refusals no longer prove that the spoiled field was the
// cause.
TEST(AutoridadeCTe, EveryGoldenOfTheBuildersPassesTheAuthoritysRules) {
    for (const char* nome : {"cte_400_tomador_outros.tx2", "cte_400_complemento.tx2"}) {
        const auto p = autoridadeFrete().examinaCTe(textoGolden(QLatin1String(nome)));
        EXPECT_EQ(p.cstat, QStringLiteral("100")) << nome << ": " << p.motivo.toStdString();
        // Beyond the verdict, the start of the generated XML is fixed to the letter: the namespace
        // on the root, then the version before the Id, whose value begins with CTe and the key.
        EXPECT_TRUE(p.xml.startsWith(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" Id=\"CTe")))
            << p.xml.left(200).toStdString();
    }
    // The layouts the authority no longer takes.
    for (const char* nome : {"cte_300_homologacao.tx2", "cte_antigo.tx2"}) {
        // These goldens are still read, but their verdict must be the refusal of the version. The
        // whole message is compared, not a piece of it, so another fault that shared the code
        // would not pass.
        const auto p = autoridadeFrete().examinaCTe(textoGolden(QLatin1String(nome)));
        EXPECT_EQ(p.cstat, QStringLiteral("239")) << nome << ": " << p.motivo.toStdString();
        EXPECT_EQ(p.motivo, QStringLiteral("Rejeição: Versão do arquivo XML não suportada"));
    }
    for (const char* nome : {"mdfe_ciot_vale_pedagio.tx2", "mdfe_contratante_prazos.tx2"}) {
        const auto p = autoridadeFrete().examinaMDFe(textoGolden(QLatin1String(nome)));
        EXPECT_EQ(p.cstat, QStringLiteral("100")) << nome << ": " << p.motivo.toStdString();
    }
    for (const char* nome : {"nfse_generico_homologacao.tx2", "nfse_birigui.tx2"}) {
        // The RPS check is a static method and takes a list of lines, so it needs neither the
        // schema folder nor a gate object.
        const auto p = AutoridadeCTe::examinaRPS(blocoRPS(textoGolden(QLatin1String(nome))));
        EXPECT_EQ(p.cstat, QStringLiteral("100")) << nome << ": " << p.motivo.toStdString();
    }
}

TEST(AutoridadeCTe, TheFaultsTheAuthorityRefusesWithTheirCodes) {
    // Each case starts from a golden that passes, so the fault put into it is what the expected
    // code answers.
    const QString cte = textoGolden(QStringLiteral("cte_400_tomador_outros.tx2"));
    // Takes the text after the id's prefix and keeps the 44 digits of the key. The cases below cut
    // it by position and read index 43, so the golden must hold a complete key.
    const QString chave = cte.section(QStringLiteral("ID_3=CTe"), 1).left(44);
    const QString mdfe = textoGolden(QStringLiteral("mdfe_contratante_prazos.tx2"));
    const QString chaveMDFe = mdfe.section(QStringLiteral("ID_3=MDFe"), 1).left(44);
    // A case should hold one fault. To spoil the check digit, the last digit goes up by one modulo
    // 10, so 9 becomes 0 and the result is never the right one. To spoil the issuer's CNPJ, the
    // key is remade too, since it carries that number: 6 digits before it, the 14 of
    // 11222333000180 and the 23 after it make 43, and outraChave adds the digit. The gate then
    // finds key and field in agreement and answers 207, not a mismatch with the id.
    struct Caso {
        const char* nome;
        char tipo;  // 'c' CT-e, 'm' MDF-e, 'r' RPS
        QString texto;
        const char* cstat;
        const char* trecho;
    };
    // A number other than the key's, the key's digit made wrong, a required field left out, a
    // party's CNPJ or CPF with wrong digits, a previous key with a wrong digit; the manifest's
    // numeric code other than its key's; the RPS's services against its instalments.
    const Caso casos[] = {
        {"CT-e: número fora da chave", 'c', trocaLinha(cte, QStringLiteral("NCT_12=102")), "227", "Campo ID"},
        {"CT-e: dígito da chave", 'c',
         trocaLinha(cte, QStringLiteral("ID_3=CTe") + chave.left(43) + QString::number((chave[43].digitValue() + 1) % 10)), "253", "Digito"},
        {"CT-e: sem a CFOP", 'c', trocaLinha(cte, QStringLiteral("CFOP_7=")), "225", "CFOP"},
        {"CT-e: sem o tomador", 'c', trocaLinha(cte, QStringLiteral("TOMA_38=")), "225", "toma"},
        {"CT-e 4.00: sem o regime", 'c', trocaLinha(cte, QStringLiteral("CRT_1573=")), "225", "CRT"},
        {"CT-e: CNPJ do emitente", 'c', outraChave(trocaLinha(cte, QStringLiteral("CNPJ_95=11222333000180")), "CTe", chave.left(6) + QStringLiteral("11222333000180") + chave.mid(20, 23)),
         "207", "emitente"},
        {"CT-e: CNPJ do destinatário", 'c', trocaLinha(cte, QStringLiteral("CNPJ_199=48776655000120")), "208", "destinatário"},
        {"CT-e: CNPJ do tomador outros", 'c', trocaLinha(cte, QStringLiteral("CNPJ_39=33445566000107")), "444", "tomador"},
        {"CT-e: CNPJ do remetente", 'c', trocaLinha(cte, QStringLiteral("CNPJ_112=44992211000124")), "415", "remetente"},
        {"CT-e: chave da NF-e", 'c', trocaLinha(cte, QStringLiteral("CHAVE_156=35261211222333000181550010000045671000045673")), "843", "chave_156"},
        {"CT-e FS-DA sem justificativa", 'c', trocaLinha(cte, QStringLiteral("TPEMIS_15=5")), "225", "xJust"},
        {"MDF-e: cMDF fora da chave", 'm', trocaLinha(mdfe, QStringLiteral("CMDF_11=00000611")), "227", "Campo ID"},
        {"MDF-e: dígito da chave", 'm',
         trocaLinha(mdfe, QStringLiteral("ID_3=MDFe") + chaveMDFe.left(43) + QString::number((chaveMDFe[43].digitValue() + 1) % 10)), "253", "Digito"},
        {"MDF-e: sem o condutor", 'm', trocaLinha(mdfe, QStringLiteral("CPF_RODO_14=")), "580", "CPF"},
        {"MDF-e: CNPJ do contratante", 'm', trocaLinha(mdfe, QStringLiteral("CNPJ_RODO_173=20304050000171")), "208", "cnpj_rodo_173"},
        {"MDF-e: CPF do contratado", 'm', trocaLinha(mdfe, QStringLiteral("CPF_186=12345678900")), "237", "cpf_186"},
        {"RPS: sem número", 'r', trocaLinha(textoGolden(QStringLiteral("nfse_generico_homologacao.tx2")), QStringLiteral("NUMERORPS=")), "E1", "numerorps"},
        {"RPS: número não numérico", 'r', trocaLinha(textoGolden(QStringLiteral("nfse_generico_homologacao.tx2")), QStringLiteral("NUMERORPS=A1")), "E2",
         "Número"},
        {"RPS: tomador", 'r', trocaLinha(textoGolden(QStringLiteral("nfse_generico_homologacao.tx2")), QStringLiteral("CPFCNPJTOMADOR=73456128000139")),
         "E3", "tomador"},
        {"RPS Birigui: faturas a mais", 'r', trocaLinha(textoGolden(QStringLiteral("nfse_birigui.tx2")), QStringLiteral("ValorFatura=1250.10")), "E7",
         "faturas"},
        {"RPS Birigui: deduções acima dos serviços", 'r',
         trocaLinha(textoGolden(QStringLiteral("nfse_birigui.tx2")), QStringLiteral("TOTALDEDUCOESCONSTRUCAO=2600")), "E6", "deduções"},
    };
    // Rows for the three kinds of document share this loop. The trace names the row, because the
    // failing line would be the same for each of them.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The letter picks the examiner; anything other than 'c' or 'm' goes to the RPS check,
        // whose text must first be cut into lines by blocoRPS.
        const auto p = c.tipo == 'c' ? autoridadeFrete().examinaCTe(c.texto) : c.tipo == 'm' ? autoridadeFrete().examinaMDFe(c.texto)
                                                                                          : AutoridadeCTe::examinaRPS(blocoRPS(c.texto));
        EXPECT_EQ(p.cstat, QLatin1String(c.cstat)) << p.motivo.toStdString();
        EXPECT_TRUE(p.motivo.contains(QString::fromUtf8(c.trecho), Qt::CaseInsensitive)) << p.motivo.toStdString();
    }
    // A key remade for a changed number passes: only the parts that disagree are refused.
    const QString outro = outraChave(trocaLinha(cte, QStringLiteral("NCT_12=102")), "CTe", chave.left(25) + QStringLiteral("000000102") + chave.mid(34, 9));
    // The number fills positions 25 to 33 of the key: 25 digits before it, the 9 of 000000102 and
    // the 9 after it make 43, and outraChave supplies the last. This is the counterpart of the
    // first case, where the same number without a new key gives 227. The second examination is for
    // the message and runs only if the check fails.
    EXPECT_EQ(autoridadeFrete().examinaCTe(outro).cstat, QStringLiteral("100")) << autoridadeFrete().examinaCTe(outro).motivo.toStdString();
}

// What the CT-e 4.00 schema and its road modal refuse, each with the authority's code of a schema
// failure (225 the document, 580 its modal), and the fields the layout has no place for.
TEST(AutoridadeCTe, TheSpoilsTheSchemasRefuse) {
    // One golden serves the whole table; trocaLinha and comLinha return new texts, so no row sees
    // the spoil of another.
    const QString cte = textoGolden(QStringLiteral("cte_400_tomador_outros.tx2"));
    // The first rows each break a format or a list of values: 5 decimals in QCARGA_276, 73 letters
    // in a name, a state XX. Rows that add a line look for the input field's own name in the
    // reason, as the layout has no element for it. Among the later ones, CFOP 6353 alone gives 519
    // because the trip stays in one state; the row that starts it in PR changes the CFOP as well,
    // so that the two agree and what remains is 524.
    confere({
        {"modal 07", trocaLinha(cte, QStringLiteral("MODAL_25=07")), "225", "modal"},
        {"CFOP de três dígitos", trocaLinha(cte, QStringLiteral("CFOP_7=535")), "225", "CFOP"},
        {"nome de 73 caracteres", trocaLinha(cte, QStringLiteral("XNOME_97=") + QString(73, QLatin1Char('A'))), "225", "xNome"},
        {"CEP de sete dígitos", trocaLinha(cte, QStringLiteral("CEP_106=1906717")), "225", "CEP"},
        {"três decimais no total", trocaLinha(cte, QStringLiteral("VTPREST_228=4850.000")), "225", "vTPrest"},
        {"IE com letra", trocaLinha(cte, QStringLiteral("IE_96=56211293711A")), "225", "IE"},
        {"UF XX", trocaLinha(cte, QStringLiteral("UF_107=XX")), "225", "UF"},
        {"município de seis dígitos", trocaLinha(cte, QStringLiteral("CMUN_104=354140")), "225", "cMun"},
        {"ambiente 3", trocaLinha(cte, QStringLiteral("TPAMB_17=3")), "225", "tpAmb"},
        {"carga negativa", trocaLinha(cte, QStringLiteral("VCARGA_671=-186420.50")), "225", "vCarga"},
        {"CST 91", trocaLinha(cte, QStringLiteral("CST_624=91")), "225", "CST"},
        {"cinco decimais na quantidade", trocaLinha(cte, QStringLiteral("QCARGA_276=14820.50000")), "225", "qCarga"},
        {"RNTRC ABC", trocaLinha(cte, QStringLiteral("RNTRC_305=ABC")), "580", "RNTRC"},
        {"motorista no modal", comLinha(cte, QStringLiteral("RNTRC_305="), QStringLiteral("CPF_355=52998224725")), "580", "CPF_355"},
        {"partilha do ICMS", comLinha(cte, QStringLiteral("PICMSINTER_678="), QStringLiteral("PICMSINTERPART_679=100.00")), "225",
         "PICMSINTERPART_679"},
        {"campo do leiaute antigo", comLinha(cte, QStringLiteral("RNTRC_305="), QStringLiteral("LOTA_307=0")), "225", "LOTA_307"},
        // The rules after the schema.
        {"CFOP interestadual num só estado", trocaLinha(cte, QStringLiteral("CFOP_7=6353")), "519", "CFOP inválido"},
        {"início fora do estado do emitente", trocaLinha(trocaLinha(cte, QStringLiteral("UFINI_29=PR")), QStringLiteral("CFOP_7=6353")), "524",
         "5932 ou 6932"},
        {"leiaute 3.00", trocaLinha(cte, QStringLiteral("VERSAO_2=3.00")), "239", "Versão"},
        {"a receber acima do total", trocaLinha(cte, QStringLiteral("VREC_229=4850.01")), "531", "Valor a receber"},
            },
            [](const QString& t) { return autoridadeFrete().examinaCTe(t); });
}

// What the MDF-e 3.00 schema and its road modal refuse (215 the document, 580 its modal), and the
// manifest of an emitter of its own cargo that lists a CT-e.
TEST(AutoridadeCTe, TheManifestSpoilsTheSchemasAndRulesRefuse) {
    // Most rows spoil this manifest. A row must start from a golden that already has its field, or
    // trocaLinha reports the missing key.
    const QString mdfe = textoGolden(QStringLiteral("mdfe_contratante_prazos.tx2"));
    // This second base is for the rows about the CIOT, the cargo's owner and the payment
    // components.
    const QString ciot = textoGolden(QStringLiteral("mdfe_ciot_vale_pedagio.tx2"));
    // The same kind of fault gets a different code by where it lies: 215 in the manifest's body,
    // 580 in the road modal, as with the plate or the tare. The last two rows are well formed and
    // break a rule instead: an emitter type 2, own cargo, in a manifest that lists a CT-e gives
    // 458, and components that no longer add up to the contract's value give 725.
    confere({
        {"modal 7", trocaLinha(mdfe, QStringLiteral("MODAL_13=7")), "215", "modal"},
        {"UF de fim XX", trocaLinha(mdfe, QStringLiteral("UFFIM_19=XX")), "215", "UFFim"},
        {"ambiente 3", trocaLinha(mdfe, QStringLiteral("TPAMB_6=3")), "215", "tpAmb"},
        {"unidade 03", trocaLinha(mdfe, QStringLiteral("CUNID_74=03")), "215", "cUnid"},
        {"cinco decimais na carga", trocaLinha(mdfe, QStringLiteral("QCARGA_75=9800.00010")), "215", "qCarga"},
        {"placa com traço", trocaLinha(mdfe, QStringLiteral("PLACA_RODO_6=BRA-2E19")), "580", "placa"},
        {"tara 8t", trocaLinha(mdfe, QStringLiteral("TARA_RODO_7=8t")), "580", "tara"},
        {"carroceria 09", trocaLinha(mdfe, QStringLiteral("TPCAR_RODO_35=09")), "580", "tpCar"},
        {"RNTRC de 9", trocaLinha(mdfe, QStringLiteral("RNTRC_RODO_2=012345678")), "580", "RNTRC"},
        {"CIOT de 11", trocaLinha(ciot, QStringLiteral("CIOT_RODO_3=12345678901")), "580", "CIOT"},
        {"carga própria com CT-e", trocaLinha(ciot, QStringLiteral("TPEMIT_7=2")), "458", "carga própria"},
        {"componentes fora do contrato", trocaLinha(ciot, QStringLiteral("VCOMP_195=3114.51")), "725", "componentes"},
            },
            [](const QString& t) { return autoridadeFrete().examinaMDFe(t); });
}

// Each event written as the authority receives it and judged by its schema and its detail's: the
// valid ones registered, a spoiled one refused (215) naming the element.
TEST(AutoridadeCTe, TheEventsAreJudgedByTheirSchemas) {
    // The digits at positions 20 and 21 of a key are the document's model: 57 in this one, 58 in
    // the manifest's and 55 in the NF-e's further down. Each event must carry a key of its own
    // kind.
    const QString cte = QStringLiteral("35261211222333000181570010000001011100001019");
    const QString mdfe = QStringLiteral("35261211222333000181580010000006101100006100");
    // The accents are deliberate input too: the reason has to survive being written into the XML.
    // Its length is also what separates it from the "Erro" of the refused cases.
    const QString motivo = QStringLiteral("Erro na digitação do valor do frete");
    using Evento = AutoridadeCTe::Evento;
    // An event is its kind, type, key and moment plus a list of paths and values for the detail.
    // The protocol has 15 digits, which the case with 14 relies on. The moment carries its offset
    // from UTC, and the case without one is refused.
    const Evento cancelaCTe{QStringLiteral("cte"), QStringLiteral("110111"), cte, QStringLiteral("2026-12-16T09:15:00-03:00"), 2,
                            {{QStringLiteral("nProt"), QStringLiteral("135260000001019")}, {QStringLiteral("xJust"), motivo}}};
    const Evento cancelaMDFe{QStringLiteral("mdfe"), QStringLiteral("110111"), mdfe, QStringLiteral("2026-12-16T11:20:05-03:00"), 2,
                             {{QStringLiteral("nProt"), QStringLiteral("935260010000610")}, {QStringLiteral("xJust"), motivo}}};
    // The closing has its own fields: a date without time in ISO order, the state's code and the
    // 7-digit code of the town. The cases below break the date with 16/12/2026 and the town with
    // 354140.
    const Evento encerra{QStringLiteral("mdfe"), QStringLiteral("110112"), mdfe, QStringLiteral("2026-12-16T18:00:00-03:00"), 2,
                         {{QStringLiteral("nProt"), QStringLiteral("935260010000610")}, {QStringLiteral("dtEnc"), QStringLiteral("2026-12-16")},
                          {QStringLiteral("cUF"), QStringLiteral("35")}, {QStringLiteral("cMun"), QStringLiteral("3541406")}}};
    // A slash in a path places the element inside another, here the driver's name and CPF within
    // condutor.
    const Evento condutor{QStringLiteral("mdfe"), QStringLiteral("110114"), mdfe, QStringLiteral("2026-12-16T12:00:00-03:00"), 2,
                          {{QStringLiteral("condutor/xNome"), QStringLiteral("José da Silva")}, {QStringLiteral("condutor/CPF"), QStringLiteral("12345678909")}}};
    // Makes a variant of a valid event with one detail changed. The event is taken by value, so
    // the original stays valid for the other cases. A null string stands for a field that isn't
    // given.
    auto com = [](Evento e, const char* caminho, const QString& valor) {
        // Only paths already in the list are changed. An unknown one leaves the event as it was,
        // and a case built on it would fail by being registered with 100 instead of refused.
        for (auto& [c, v] : e.detalhe)
            if (c == QLatin1String(caminho)) v = valor;
        return e;
    };
    // The cancellation of an NF-e goes through the same examiner as the freight events; the kind
    // "nfe" is what tells them apart, as the type 110111 is shared by all three.
    const Evento cancelaNFe{QStringLiteral("nfe"), QStringLiteral("110111"), QStringLiteral("35261211222333000181550010000016351000016350"),
                            QStringLiteral("2026-12-16T09:15:00-03:00"), 2,
                            {{QStringLiteral("nProt"), QStringLiteral("135260000016350")}, {QStringLiteral("xJust"), motivo}}};
    // The EPEC of an NF-e of emission type 4, as the manager makes it from the note.
    const Evento epec{QStringLiteral("nfe"), QStringLiteral("110140"), QStringLiteral("35261211222333000181550010000016404700016405"),
                      QStringLiteral("2026-12-16T09:15:00-03:00"), 2,
                      {{QStringLiteral("cOrgaoAutor"), QStringLiteral("35")}, {QStringLiteral("tpAutor"), QStringLiteral("1")},
                       {QStringLiteral("verAplic"), QStringLiteral("FAKE-4.00")}, {QStringLiteral("dhEmi"), QStringLiteral("2026-12-16T09:00:00-03:00")},
                       {QStringLiteral("tpNF"), QStringLiteral("1")}, {QStringLiteral("IE"), QStringLiteral("562112934113")},
                       {QStringLiteral("dest/UF"), QStringLiteral("SP")}, {QStringLiteral("dest/CNPJ"), QStringLiteral("44555666000181")},
                       {QStringLiteral("dest/IE"), QStringLiteral("456123788012")}, {QStringLiteral("dest/vNF"), QStringLiteral("1800.00")},
                       {QStringLiteral("dest/vICMS"), QStringLiteral("216.00")}, {QStringLiteral("dest/vST"), QStringLiteral("0")}}};
    // A recipient abroad has the state EX and a foreign identity in place of the CNPJ. Both
    // changes are needed together: the case of a recipient with neither document is refused.
    Evento epecExterior = com(com(epec, "dest/UF", QStringLiteral("EX")), "dest/CNPJ", QString());
    // The identity is appended because com changes values but does not add paths.
    epecExterior.detalhe.append({QStringLiteral("dest/idEstrangeiro"), QStringLiteral("UY-2148830")});
    // Besides the plain events, two variants show what may be left out: a recipient without a
    // state registration, and one without a CNPJ as long as the foreign identity is there.
    for (const Evento& e : {cancelaCTe, cancelaMDFe, encerra, condutor, cancelaNFe, epec, com(epec, "dest/IE", QString()), epecExterior}) {
        // The type alone wouldn't identify the event, since the cancellations of the three kinds
        // share it.
        SCOPED_TRACE(e.tipo.toStdString() + " " + e.kind.toStdString());
        const auto p = autoridadeFrete().examinaEvento(e);
        EXPECT_EQ(p.cstat, QStringLiteral("100")) << p.motivo.toStdString() << "\n" << p.xml.toStdString();
        // A verdict of 100 is not enough: the XML must also hold the versioned detail and its
        // description, which shows that the event was really written out.
        EXPECT_TRUE(p.xml.contains(QStringLiteral("<detEvento versao")) && p.xml.contains(QStringLiteral("<descEvento>"))) << p.xml.toStdString();
    }
    // The moment is a member of the event and not an entry of its detail, so com can't reach it
    // and the copy is changed by hand.
    Evento semZona = cancelaCTe;
    semZona.dhEvento = QStringLiteral("2026-12-16T09:15:00");
    // There is no code in these rows, because one answer, 215, is expected for the lot. The
    // element's name is what tells whether the schema refused the field that was spoiled.
    const struct {
        const char* nome;
        Evento evento;
        const char* trecho;
    } casos[] = {
        {"CT-e: justificativa curta", com(cancelaCTe, "xJust", QStringLiteral("Erro")), "xJust"},
        {"NF-e: justificativa curta", com(cancelaNFe, "xJust", QStringLiteral("Erro")), "xJust"},
        {"CT-e: protocolo de 14 dígitos", com(cancelaCTe, "nProt", QStringLiteral("13526000000101")), "nProt"},
        {"CT-e: momento sem fuso", semZona, "dhEvento"},
        {"MDF-e: justificativa curta", com(cancelaMDFe, "xJust", QStringLiteral("Erro")), "xJust"},
        {"encerramento: data brasileira", com(encerra, "dtEnc", QStringLiteral("16/12/2026")), "dtEnc"},
        {"encerramento: município de seis dígitos", com(encerra, "cMun", QStringLiteral("354140")), "cMun"},
        {"condutor: CPF pontuado", com(condutor, "condutor/CPF", QStringLiteral("123.456.789-09")), "CPF"},
        {"condutor: sem nome", com(condutor, "condutor/xNome", QString()), "xNome"},
        {"EPEC: UF do destinatário XX", com(epec, "dest/UF", QStringLiteral("XX")), "UF"},
        {"EPEC: valor com vírgula", com(epec, "dest/vNF", QStringLiteral("1800,00")), "vNF"},
        {"EPEC: ICMS com três decimais", com(epec, "dest/vICMS", QStringLiteral("216.000")), "vICMS"},
        {"EPEC: ST negativo", com(epec, "dest/vST", QStringLiteral("-1.00")), "vST"},
        {"EPEC: IE do emitente ISENTO", com(epec, "IE", QStringLiteral("ISENTO")), "IE"},
        {"EPEC: IE do destinatário com letra", com(epec, "dest/IE", QStringLiteral("45612378801X")), "IE"},
        {"EPEC: tipo de nota 2", com(epec, "tpNF", QStringLiteral("2")), "tpNF"},
        {"EPEC: autor destinatário", com(epec, "tpAutor", QStringLiteral("2")), "tpAutor"},
        {"EPEC: órgão do autor 91", com(epec, "cOrgaoAutor", QStringLiteral("91")), "cOrgaoAutor"},
        {"EPEC: CNPJ do destinatário de 13 dígitos", com(epec, "dest/CNPJ", QStringLiteral("4455566600018")), "CNPJ"},
        {"EPEC: destinatário sem documento", com(epec, "dest/CNPJ", QString()), "CNPJ"},
        {"EPEC: emissão sem fuso", com(epec, "dhEmi", QStringLiteral("2026-12-16T09:00:00")), "dhEmi"},
        {"EPEC: sem valor da nota", com(epec, "dest/vNF", QString()), "vNF"},
        {"EPEC: aplicativo sem versão", com(epec, "verAplic", QString()), "verAplic"},
    };
    // Each row has its verdict checked even after an earlier one fails, and the trace gives the
    // row's name.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto p = autoridadeFrete().examinaEvento(c.evento);
        EXPECT_EQ(p.cstat, QStringLiteral("215")) << p.motivo.toStdString();
        // The comparison minds the case here, unlike in confere: the piece is an element's name as
        // the schema spells it, so "IE" or "UF" can't be met by the same letters inside a
        // lower-case word.
        EXPECT_TRUE(p.motivo.contains(QLatin1String(c.trecho))) << p.motivo.toStdString();
    }
}
