// The NF-e TX2 text: the shared field writer, the technical responsible's hash, the whole text of
// three notes against their golden files, the builder's checks, and the ICMS keys by situation.
#include "EsquemaDoDono.h"
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Golden.h"
#include "TestPaths.h"
#include "tests/support/Screen.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

// Goes in front of the access key when the hash is taken. TheTechnicalResponsiblesHash also
// searches the built text, the progress log and the stored copy for this exact string, so it has
// to stay distinctive enough not to turn up there by coincidence.
const QString kCsrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
// Keys of the notes by the key rule: their number, emission type 1 and their cNF (codigo_chave).
const QString kChaveSaida = QStringLiteral("35261211222333000181550010000095011100095019");
// Its 44 digits are state 35, year and month 2612, the emitter's 14-digit CNPJ, model 55, series
// 001, number 000009502, emission type 1, code 10009502 and check digit 4. The code is what nota()
// stores as codigo_chave, 10000000 plus the id, so the number, the code and the last digit have to
// change together.
const QString kChaveEntrada = QStringLiteral("35261211222333000181550010000095021100095024");
const QString kChaveDevolucao = QStringLiteral("35261211222333000181550010000095031100095030");
// The same layout with number 000037001 and code 10037001. TextoTX2Cartao puts it on its note
// 37001, and it must agree with that id for the same reason as the keys above.
const QString kChaveExportacao = QStringLiteral("35261211222333000181550010000370011100370014");

// Gives each test its own database, settings file and form. Tests insert rows through the helpers
// below, build the text with monta() or recusa(), and compare lines. The rows the helpers write
// are defaults that already agree with each other; a test passes an `ajuste` to change the few
// columns it is about.
class TextoTX2 : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        // Settings move to a file in this test's temporary directory before the form exists. A
        // test may then write EDoc/CSRT without touching the machine's own settings, and each test
        // begins with that entry absent, which the refusal of an unset CSRT depends on.
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        // A known starting point whatever the database was seeded with: environment 1 and the
        // technical responsible's hash switched off. Tests about homologation or the hash change
        // these columns themselves, so a different start here would alter the golden files and the
        // expected refusals.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET identificacao_ambiente_nfe = 1, envia_hash_resp_tecnico = 0 WHERE codigo_empresa = 1"));
        // Layout 4.00 is the one the golden files are written in. Tests that need 3.10 or 2.00
        // update versao_xml_nfe themselves, and those that go on to build in 4.00 set it back.
        sql(QStringLiteral("UPDATE palun_ven.parametros SET versao_xml_nfe = '4.00', versao_processo_emissao_nfe = 'Palun 4.0', "
                           "nao_enviar_transp_op_intermun = 0 WHERE codigo_empresa = 1"));
        // The form comes last, once the settings file, the database and the company's parameters
        // are in place. Later changes to the parameters are made while it is already open, so
        // tests also rely on the builder reading them at each call.
        tela = ui::CreateForm<TF_eDoc>(nullptr);
    }
    // Takes things down in the reverse of SetUp: the form goes first, while the connection its
    // queries use is still there, then the database, then the settings path is put back to its
    // default before the base class finishes.
    void TearDown() override {
        ui::Free(tela);
        banco.reset();
        core::Settings::setFileForTests({});
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // Runs a statement through testing_edoc::esquemaDoDono rather than on the test's own
    // connection. The test that renames a column of nota_fiscal uses it; plain inserts and updates
    // go through sql().
    void ddl(const QString& texto) { testing_edoc::esquemaDoDono(*banco, texto); }
    db::Variant valor(const QString& texto, const QList<db::Variant>& valores = {}) { return db::selectValue(banco->conn(), texto, valores); }

    // A note of the first company with its emitter, addressee and totals; `ajuste` sets the rest.
    void nota(int id, int tipo, const QString& chave, const QString& ajuste = {}) {
        // The id also serves as the document number, and 10000000 plus the id as the key's code:
        // note 9501 gets 10009501. The totals fit two default items, 2 x 500 = 1000 in goods and 2
        // x 60 = 120 of ICMS. A note with another number of items needs its totals set by hand, or
        // by totais() in the class further down.
        sql(QStringLiteral(
                "INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, tipo_documento, "
                "especie, serie, numero_documento, modelo, data_emissao, uf, natureza_operacao, finalidade_emissao, codigo_chave, "
                "data_hora_emissao, data_hora_saida_entrada, codigo_municipio_emit, crt_emit, origem, "
                "cnpj_cpf_dest, nome_dest, indicador_ie_dest, inscricao_estadual_dest, logradouro_dest, numero_dest, bairro_dest, "
                "codigo_municipio_dest, municipio_dest, uf_dest, cep_dest, codigo_pais_dest, pais_dest, telefone_dest, "
                "base_calculo_icms, valor_icms, total_produtos, valor_total, modalidade_frete, quantidade_volumes, especie_volumes, "
                "peso_liquido, peso_bruto, cnpj_resp_tecnico, contato_resp_tecnico, email_resp_tecnico, fone_resp_tecnico) "
                "VALUES (:1, 1, 1, 'D', 1, :2, :3, 'NFE', '1', :4, '55', TO_DATE('2026-12-15', 'YYYY-MM-DD'), 35, 'Venda de produção', 1, "
                ":5, '2026-12-15T10:00:00-03:00', '2026-12-15T11:00:00-03:00', 3541406, 3, 'A', "
                "'44555666000181', 'Frigovale MS', 1, '110042490114', 'Avenida Ernesto Geisel', '4500', 'Jardim Industrial', "
                "3541406, 'Presidente Prudente', 'SP', '19067175', 1058, 'BRASIL', '6733417700', "
                "1000, 120, 1000, 1000, 9, 1, 'CAIXAS', 250.5, 260.75, '99888777000100', 'Ana Técnica', 'suporte@palunsistemas.com.br', '1833334444')"),
            {id, chave, tipo, id, 10000000 + id});
        // `ajuste` is raw SQL, a comma-separated list of assignments, and runs after the insert so
        // that it overrides the defaults. It is skipped when empty because SET followed directly
        // by WHERE is not a valid statement. Text inside it needs its own quotes.
        if (!ajuste.isEmpty()) sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET ") + ajuste + QStringLiteral(" WHERE id_nota_fiscal = :1"), {id});
    }
    // One item; `ajuste` sets its taxes. The note's PIS and COFINS totals follow its items.
    void item(int id, int nota, const QString& cst, const QString& ajuste = {}) {
        // Parameter 1 is used three times, so item 95011 gets code P95011 and description Produto
        // 95011. The first character of the three-digit situation becomes the origin: '100' gives
        // origin 1. Amounts follow from the base of 500: 12% is 60 of ICMS, 1.65% is 8.25 of PIS
        // and 7.6% is 38 of COFINS.
        sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, ncm, cfop, unidade_medida, "
                           "quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms, valor_icms, "
                           "cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins, aliquota_cofins, "
                           "valor_cofins, ean) "
                           "VALUES (:1, :2, 'P' || :1, 'Produto ' || :1, '02013000', 5101, 'KG', 100, 5, 500, :3, SUBSTR(:3, 1, 1), 3, 500, 12, 60, "
                           "'53', '01', 500, 1.65, 8.25, '01', 500, 7.6, 38, '7891234567895')"),
            {id, nota, cst});
        // Must come before the totals below, which have to add up the adjusted amounts. In the
        // consumer note the second item sets its PIS to 0, so the header ends with 8.25 and not
        // 16.50.
        if (!ajuste.isEmpty()) sql(QStringLiteral("UPDATE palun_nfe.item_nota SET ") + ajuste + QStringLiteral(" WHERE id_item_nota = :1"), {id});
        // Sums over every item of the note again after each insert, so the header is right however
        // many items a test adds and in whatever order. It covers PIS and COFINS alone; the ICMS
        // and goods totals stay as nota() or the test left them.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET "
                           "valor_pis = (SELECT SUM(i.valor_pis) FROM palun_nfe.item_nota i WHERE i.id_nota_fiscal = :1), "
                           "valor_cofins = (SELECT SUM(i.valor_cofins) FROM palun_nfe.item_nota i WHERE i.id_nota_fiscal = :1) "
                           "WHERE id_nota_fiscal = :1"),
            {nota});
    }
    void fatura(int id, int nota, const QString& vencimento, double v) {
        // The instalment's stored number is its own id, for instance 95021. The text does not show
        // it: the builder numbers the instalments 001, 002 and so on, as the consumer note checks.
        sql(QStringLiteral("INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor) "
                           "VALUES (:1, :2, :1, TO_DATE(:3, 'YYYY-MM-DD'), :4)"),
            {id, nota, vencimento, v});
    }
    int entidade(int id, const QString& nome, const QString& documento, const QString& ajuste = {}) {
        // A document of 14 characters makes a company (J), and any other length a person (F). The
        // length is taken as given, so a formatted CNPJ or a foreign document such as EXT-77812,
        // with 9 characters, is stored as F unless `ajuste` says otherwise.
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (:1, :2, :3, :4, 1)"),
            {id, nome, documento.size() == 14 ? QStringLiteral("J") : QStringLiteral("F"), documento});
        if (!ajuste.isEmpty()) sql(QStringLiteral("UPDATE palun_ven.entidade SET ") + ajuste + QStringLiteral(" WHERE id_entidade = :1"), {id});
        return id;
    }
    void email(int entidade, const QString& endereco, const QString& tipo = QStringLiteral("FA")) {
        // The id comes from the sequence, so one entity can hold several addresses. The default
        // type FA is the one the note's e-mail lines use; the consumer note adds an address of
        // type CO and expects it to stay out.
        sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
                           "VALUES (palun_ven.sq_entidade_email.NEXTVAL, :1, :2, :3)"),
            {entidade, tipo, endereco});
    }
    // A carrier of its own entity.
    int transportadora(int id, const QString& uf) {
        // The same id is used for the entity and for the carrier row. That is why the returned
        // number works both as sequencial_transportadora on a note and as the entity passed to
        // email().
        entidade(id, QStringLiteral("Rodovale Transportes Ltda"), QStringLiteral("33444555000181"));
        sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, uf, inscricao_estadual, "
                           "endereco, numero, cidade) VALUES (:1, :1, 'Rodovale Transportes Ltda', '33444555000181', :2, '110042490114', "
                           "'Rua das Palmeiras', '77', 'Presidente Prudente')"),
            {id, uf});
        return id;
    }

    // Just the id goes in. montarTX2NFe reads the note from the database and fills the access key
    // and the lines, and it also writes to the database (the stored copy of the text), so building
    // is not a read-only step.
    TNFe monta(int id) {
        TNFe r;
        r.id_nota = id;
        tela->montarTX2NFe(r);
        return r;
    }
    // The error text of a build that must fail.
    QString recusa(int id) {
        // An empty result means the build went through, which is why tests compare with QString()
        // for the accepted cases. The EAbort clause comes first so that a silent abort is told
        // apart from an error with a message. Whatever the build had already written to the
        // database stays there.
        try {
            monta(id);
        } catch (const core::EAbort&) {
            return QStringLiteral("<abort>");
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // The text against its golden file.
    void confere(const TNFe& r, const QString& nome) {
        // Lines are joined with a line feed and the last one is closed with another, as a text
        // file has it. The copy stored with the note is joined with CR and LF and has no closing
        // break, so the two are compared separately.
        testing_support::confereGolden(QStringLiteral("/tests/edoc/golden/") + nome, r.NFe.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    // Matches a whole line, letter case included. Lines written from query fields have upper-case
    // keys such as NATOP_B04, while others keep mixed case such as nDraw_I51 or EmailCCo, so the
    // text passed in has to be spelled as the builder writes it.
    static bool tem(const TNFe& r, const QString& linha) { return r.NFe.contains(linha); }
    // Looks for a key with any value. It raises the name to upper case, so it finds the keys
    // written from query fields and not mixed-case ones such as EmailCCo; those need a search in
    // the joined text. The equals sign stops a key from matching a longer one that begins alike.
    static bool temChave(const QStringList& linhas, const QString& chave) {
        for (const QString& l : linhas)
            if (l.startsWith(chave.toUpper() + QLatin1Char('='))) return true;
        return false;
    }

    QTemporaryDir dir;
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    // Created in SetUp and released in TearDown through ui::Free. It is a bare pointer and the
    // fixture is its owner, so a test must not free it.
    TF_eDoc* tela = nullptr;
};

// ---- the field writer ----

TEST_F(TextoTX2, TheFieldWriterWritesOneLinePerValueAndNeverTheKeyColumn) {
    struct Caso {
        const char* sql;
        const char* chave;
        QStringList linhas;
    };
    // An absent value and a blank one differ: NULL writes no line at all, while a single blank
    // writes the key with nothing after the equals sign. Column names come out in upper case
    // however the query spells them. In the third case 'a', LF, '  b ', CR LF, ' c' shrinks to 'a
    // b c', each run of breaks and blanks becoming one blank.
    const Caso casos[] = {
        {"SELECT NULL nulo, 'x' chave FROM DUAL", "chave", {}},
        {"SELECT ' ' branco, 'x' chave FROM DUAL", "chave", {QStringLiteral("BRANCO=")}},
        {"SELECT 'a' || CHR(10) || '  b ' || CHR(13) || CHR(10) || ' c' varias, 'x' chave FROM DUAL", "chave", {QStringLiteral("VARIAS=a b c")}},
        {"SELECT '=x' || CHR(10) || 'NOVA=1' igual, 'x' chave FROM DUAL", "chave", {QStringLiteral("IGUAL==x NOVA=1")}},
        {"SELECT 'v' nItem_H02, 1 qtde, 'nunca' id_item_nota FROM DUAL", "id_item_nota", {QStringLiteral("NITEM_H02=v"), QStringLiteral("QTDE=1")}},
        {"SELECT 'so' unica FROM DUAL", "unica", {}},
        // The key is named: a field after it is written, the key never.
        {"SELECT 'a' antes, 9 id_nota, 'b' depois FROM DUAL", "id_nota", {QStringLiteral("ANTES=a"), QStringLiteral("DEPOIS=b")}},
        // Tabs and the other control characters are blanks; VT, FF and NEL break lines as CR and LF do.
        {"SELECT 'a' || CHR(9) || 'b' || CHR(11) || 'c' || CHR(12) || 'd' || CHR(1) || 'e' ctl, 0 chave FROM DUAL", "chave",
         {QStringLiteral("CTL=a b c d e")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        db::Query q(QStringLiteral("Q"));
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QLatin1String(c.sql));
        q.Open();
        // The list starts with a line of its own to show that the writer appends and leaves
        // earlier lines alone; mid(1) then takes away that line before the comparison.
        QStringList lista{QStringLiteral("INCLUIR")};
        edoc::incluirCamposTX2(lista, q, QLatin1String(c.chave));
        EXPECT_EQ(lista.mid(1), c.linhas);
        // The screen's writer is the same one.
        QStringList tela_;
        tela->incluirCamposTX2(tela_, q, QLatin1String(c.chave));
        EXPECT_EQ(tela_, c.linhas);
    }
    // A query without the key column it is given is refused, naming it.
    db::Query q(QStringLiteral("Q"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("SELECT 'a' campo, 1 id_item_nota FROM DUAL"));
    q.Open();
    // Starts empty and is checked again after the refusal. The query's first column could have
    // been written before the missing key was noticed, so an empty list shows that the key column
    // is looked for before any line is added.
    QStringList lista;
    try {
        edoc::incluirCamposTX2(lista, q, QStringLiteral("id_nota"));
        ADD_FAILURE() << "a query without its key column was written";
    } catch (const core::Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Coluna chave id_nota ausente na consulta do TX2."));
    }
    EXPECT_TRUE(lista.isEmpty());
}

TEST_F(TextoTX2, EveryLineBreakOfAValueJoinsIntoOneLine) {
    // Besides CR, LF and the pair of them, the list has the Unicode line and paragraph separators,
    // NEL, vertical tab and form feed. A reader that splits on any of these would see a second
    // line, which here could pass for a field such as vNF_W16.
    const QString quebras[] = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QString(QChar(0x2028)), QString(QChar(0x2029)),
                               QString(QChar(0x85)), QStringLiteral("\v"), QStringLiteral("\f")};
    for (const QString& q : quebras) {
        SCOPED_TRACE(q.toUtf8().toHex().toStdString());
        // The break and the two blanks after it become one blank, and the blanks at both ends go.
        // The text that looked like a field stays in the value, on the same line, where it is only
        // part of an address.
        EXPECT_EQ(edoc::valorTX2(QStringLiteral(" Rua A") + q + QStringLiteral("  vNF_W16=0.01 ")), QStringLiteral("Rua A vNF_W16=0.01"));
        EXPECT_EQ(edoc::linhaTX2(QStringLiteral("Impressora"), QStringLiteral("HP") + q + QStringLiteral("SALVAR")), QStringLiteral("Impressora=HP SALVAR"));
    }
    // A value with accents and an en dash comes back unchanged: cleaning concerns breaks, control
    // characters and blanks, not everything outside ASCII.
    EXPECT_EQ(edoc::valorTX2(QStringLiteral("Açúcar – refinado")), QStringLiteral("Açúcar – refinado"));
}

// Invisible format characters (zero-width, bidirectional overrides, the BOM, a tag character
// beyond the first plane) are dropped; the letters and signs around them stay, a character of
// another plane too.
TEST_F(TextoTX2, FormatCharactersAreDroppedFromAValue) {
    // The last entry lies beyond the first plane and takes two UTF-16 units in a QString. Looking
    // at one QChar at a time would not recognise it, so the cleaning has to work on whole code
    // points.
    const char32_t formatos[] = {0x200B, 0x200E, 0x202E, 0x2066, 0x2069, 0xFEFF, 0x00AD, 0xE0041};
    for (char32_t c : formatos) {
        SCOPED_TRACE(std::to_string(unsigned(c)));
        const QString f = QString::fromUcs4(&c, 1);
        // The character is placed at the start, in the middle and after a trailing blank. The last
        // position fixes an order: format characters must go before the ends are trimmed,
        // otherwise the blank in front of the final one would survive as a trailing blank.
        EXPECT_EQ(edoc::valorTX2(f + QStringLiteral("Frigo") + f + QStringLiteral("rífico ") + f), QStringLiteral("Frigorífico"));
        EXPECT_EQ(edoc::linhaTX2(QStringLiteral("xNome"), QStringLiteral("abc") + f + QStringLiteral("\nfed")), QStringLiteral("xNome=abc fed"));
    }
    // Also stored as two UTF-16 units, but a visible sign. It keeps the rule from being shortened
    // to dropping every surrogate pair.
    const char32_t boi = 0x1F402;
    EXPECT_EQ(edoc::valorTX2(QStringLiteral("Boi ") + QString::fromUcs4(&boi, 1)), QStringLiteral("Boi ") + QString::fromUcs4(&boi, 1));
}

// An e-mail field is a list of addresses; a line break, a format character or anything but an
// address refuses it naming its party.
TEST_F(TextoTX2, AnEMailFieldIsAListOfAddresses) {
    struct Caso {
        const char* campo;
        bool aceito;
    };
    // Semicolon and comma both separate addresses, one separator may close the list, and an empty
    // field passes because a party may have no e-mail. A lone separator, an empty entry between
    // two separators, a blank inside an address and a domain without a dot are refused.
    const Caso casos[] = {
        {"ana@example.com.br", true},
        {" ana@example.com.br; bruno.silva@example.com.br ", true},
        {"ana@example.com.br,bruno@example.com", true},
        {"ana@example.com.br;", true},
        {"", true},
        {"ana@example.com.br\r\nChaveNota=1", false},
        {"ana@example.com.br\u202E", false},
        {"bruno silva@example.com.br", false},
        {"ana@example", false},
        {"ana@example.com.br;;bruno", false},
        {";", false},
    };
    for (const Caso& c : casos) {
        const QString campo = QString::fromUtf8(c.campo);
        SCOPED_TRACE(c.campo);
        if (c.aceito) {
            // What comes back is the field with its outer blanks removed. The separators and the
            // blanks between addresses stay as typed, so the function checks the list and does not
            // rewrite it.
            EXPECT_EQ(edoc::emailTX2(campo, QStringLiteral("cliente")), campo.trimmed());
        } else {
            EXPECT_THROW(edoc::emailTX2(campo, QStringLiteral("cliente")), core::Exception);
        }
    }
}

// The header's view names every column of the note, so a column the note gains reads alike on both engines.
TEST_F(TextoTX2, TheNoteViewNamesEveryColumnOfTheNote) {
    // The column names come from the database catalogue and not from a list kept here, so a column
    // added to the table is covered the next time the test runs. The owner and table names are in
    // upper case, as Oracle's catalogue keeps unquoted names.
    auto st = banco->conn().prepare(QStringLiteral("SELECT column_name FROM all_tab_columns WHERE owner = 'PALUN_NFE' AND table_name = 'NOTA_FISCAL'"));
    st->execute();
    QStringList colunas;
    while (st->fetch()) colunas << st->value(0).toString().toLower();
    // Guards the check that follows: with few or no names read from the catalogue, the SELECT
    // would prove nothing about the view. The test stops here in that case.
    ASSERT_GT(colunas.size(), 100);
    // The names are put in a subquery and only the count is taken, so the statement fails if the
    // view lacks one of them, and the test needs no values. Whether note 9001 exists makes no
    // difference to the outcome.
    EXPECT_NO_THROW(valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT ") + colunas.join(QStringLiteral(", ")) +
                          QStringLiteral(", visualizar FROM palun_nfe.vw_nfe2 WHERE id_nota_fiscal = 9001) x")));
}

TEST_F(TextoTX2, TheHashIsTheBase64OfTheSha1OfTheCsrtAndTheKey) {
    // SHA-1 of 'abc' is a published test vector, so this expectation does not depend on the code
    // under test. Splitting it as 'a' and 'bc' shows that the two parts are joined with nothing
    // between them. The Base64 is of the 20 raw bytes, hence 28 characters, and not of their
    // hexadecimal form.
    EXPECT_EQ(edoc::hashCSRT(QStringLiteral("a"), QStringLiteral("bc")), QStringLiteral("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
    const QByteArray esperado = QCryptographicHash::hash((kCsrt + kChaveSaida).toLatin1(), QCryptographicHash::Sha1).toBase64();
    EXPECT_EQ(edoc::hashCSRT(kCsrt, kChaveSaida), QString::fromLatin1(esperado));
}

// ---- three whole notes ----

TEST_F(TextoTX2, AnExitNoteToAFinalConsumerInAnotherState) {
    const int cliente = entidade(95001, QStringLiteral("Mariana Costa"), QStringLiteral("12345678909"), QStringLiteral("consumidor_final = 1"));
    const int carro = transportadora(95002, QStringLiteral("SP"));
    // Three addresses are stored for the addressee and one for the carrier. The note's own
    // email_dest repeats the first with blanks around it. The text must show the two FA addresses
    // once each, joined by a comma, and put the carrier's in EmailCCo.
    email(cliente, QStringLiteral("mariana@exemplo.com.br"));
    email(cliente, QStringLiteral("mariana.costa@exemplo.com.br"));
    email(cliente, QStringLiteral("outra@exemplo.com.br"), QStringLiteral("CO"));
    email(carro, QStringLiteral("expedicao@rodovale.com.br"));
    // The addressee moves to another state, and the vehicle and trailer plates are filled in on
    // purpose, so that their absence from the text comes from the interstate rule and not from
    // missing data. inf_complementares holds a line feed to take a break through the whole build.
    nota(9501, 1, kChaveSaida,
         QStringLiteral("id_entidade_dest = 95001, cnpj_cpf_dest = '12345678909', nome_dest = 'Mariana Costa', indicador_ie_dest = 9, "
                        "inscricao_estadual_dest = NULL, uf_dest = 'MG', codigo_municipio_dest = 3106200, municipio_dest = 'Belo Horizonte', "
                        "cep_dest = '30130010', email_dest = '  mariana@exemplo.com.br ', valor_fcp = 10, valor_fcp_uf_dest = 10, "
                        "valor_icms_uf_dest = 30, valor_icms_uf_remet = 0, sequencial_transportadora = 95002, modalidade_frete = 0, "
                        "placa = 'BRA2E19', uf_placa = 'SP', placa_reboque = 'ABC-1D23', uf_placa_reboque = 'SP', "
                        "inf_complementares = 'Pedido 4471' || CHR(10) || 'Entregar na portaria', tipo_pagamento_sefaz = '15'"));
    // A fully taxed item with the poverty fund and the destination state's share. Its fund is 2%
    // of 500, that is 10, and the header repeats the 10 and the 30 due to the destination state,
    // since nota() and item() do not carry these from item to header. The client's order number
    // has blanks around it.
    item(95011, 9501, QStringLiteral("000"),
         QStringLiteral("cfop = 6101, percentual_fcp = 2, base_calculo_fcp = 500, valor_fcp = 10, aliquota_interna_uf_dest = 18, base_calculo_uf_dest = 500, "
                        "percentual_fcp_uf_dest = 2, aliquota_interestadual = 12, percentual_partilha = 100, valor_fcp_uf_dest = 10, "
                        "valor_icms_uf_dest = 30, valor_icms_uf_remet = 0, base_calculo_fcp_uf_dest = 500, cest = '1700100', "
                        "pedido_cliente = ' PC-2026-000004471-A ', item_pedido_cliente = 3, unidade_tributavel = 'KG'"));
    // The second item has a reduced base and untaxed PIS and COFINS, so the note's totals for
    // those two come from the first item alone.
    item(95012, 9501, QStringLiteral("020"), QStringLiteral("cfop = 6101, aliquota_reducao = 33.33, cst_pis = '07', valor_pis = 0, cst_cofins = '07', valor_cofins = 0, dun14 = '17891234567892'"));
    fatura(95021, 9501, QStringLiteral("2027-01-14"), 500);
    fatura(95022, 9501, QStringLiteral("2027-02-13"), 500);
    const TNFe r = monta(9501);
    EXPECT_EQ(r.chave_acesso, kChaveSaida);
    // The golden file covers the whole text. The assertions after it repeat the lines whose rule
    // matters most, so that a failure names the rule and a regenerated golden file cannot quietly
    // drop them.
    confere(r, QStringLiteral("nfe_saida_consumidor_interestadual.tx2"));
    // The stored numbers are 95021 and 95022, yet the lines say 001 and 002: the number is the
    // instalment's position within the note.
    EXPECT_TRUE(tem(r, QStringLiteral("NDUP_Y08=001")) && tem(r, QStringLiteral("NDUP_Y08=002")));
    EXPECT_TRUE(tem(r, QStringLiteral("EmailDestinatario=mariana@exemplo.com.br,mariana.costa@exemplo.com.br")));
    EXPECT_TRUE(tem(r, QStringLiteral("EmailCCo=expedicao@rodovale.com.br")));
    EXPECT_TRUE(tem(r, QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : 9501")));
    EXPECT_TRUE(tem(r, QStringLiteral("AnexaPDF=1")));
    // An interstate operation carries neither the vehicle nor the trailer.
    EXPECT_FALSE(temChave(r.NFe, QStringLiteral("placa_X19")));
    EXPECT_FALSE(temChave(r.NFe, QStringLiteral("placa_X23")));
    EXPECT_EQ(r.NFe.last(), QStringLiteral("SALVAR"));
    // The copy kept with the note is the same text.
    EXPECT_EQ(valor(QStringLiteral("SELECT arquivo_tx2 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9501")).toString(),
              r.NFe.join(QStringLiteral("\r\n")));
}

TEST_F(TextoTX2, AnEntryNoteWithAnImportDeclarationAndXmlAuthorisations) {
    // The exporter's document is neither a CPF nor a CNPJ. The two entities authorised to read the
    // XML are one company and one person, so that each of the keys CNPJ_GA02 and CPF_GA03 gets a
    // value.
    entidade(95101, QStringLiteral("Beef Exporters S.A."), QStringLiteral("EXT-77812"));
    entidade(95102, QStringLiteral("Contabilidade Paulista Ltda"), QStringLiteral("55666777000181"));
    entidade(95103, QStringLiteral("Carlos Contador"), QStringLiteral("98765432100"));
    entidade(95104, QStringLiteral("Despachos Santos Ltda"), QStringLiteral("22333444000262"), QStringLiteral("uf = 'SP'"));
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_autoriza_xml (id_nota_fiscal, id_entidade) VALUES (9502, 95103)"));
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_autoriza_xml (id_nota_fiscal, id_entidade) VALUES (9502, 95102)"));
    // The header must carry the figures itself: 500 of goods plus 80 of import tax gives the total
    // of 580, and 60 is 12% of 500. Origin 'ES' with category 3 takes the build through the
    // category check, whose success message is looked for in the log at the end.
    nota(9502, 0, kChaveEntrada,
         QStringLiteral("id_entidade_dest = 95101, cnpj_cpf_dest = 'EXT-77812', nome_dest = 'Beef Exporters S.A.', uf_dest = 'EX', "
                        "indicador_ie_dest = 9, inscricao_estadual_dest = NULL, codigo_municipio_dest = 9999999, municipio_dest = 'EXTERIOR', "
                        "codigo_pais_dest = 8451, pais_dest = 'URUGUAI', natureza_operacao = 'Importação de carne', valor_ii = 80, "
                        "base_calculo_icms = 500, valor_icms = 60, total_produtos = 500, valor_total = 580, "
                        "origem = 'ES', categoria = 3"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie) "
                       "VALUES (95100, 1, 9502, '1', 'NFE')"));
    // The note's item points at this row through sequencial_item_entrada = 95110, and from there
    // the build reaches the import declaration, its additions, the exporter and the intermediary.
    // Item 95121 is inserted later with that number, so the two must stay equal.
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, numero_di, data_registro_di, "
                       "local_desembaraco, uf_desembaraco, data_desembaraco, tpvia_transporte_intermediario, import_valor_adicional_renov, "
                       "import_tipo_intermediador, import_id_entidade_inter, id_entidade_exportador, numero_acdraw) "
                       "VALUES (95110, 95100, '2612345678', TO_DATE('2026-12-01', 'YYYY-MM-DD'), 'Porto de Santos', 'SP', "
                       "TO_DATE('2026-12-05', 'YYYY-MM-DD'), 1, 412.5, 2, 95104, 95101, NULL)"));
    // Two additions under one declaration: the text must open the DI part once and the ADI part
    // twice. These inserts name no columns, so their values follow the order of the table's
    // columns.
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada_adicao VALUES (95111, 95110, 1, 77, 0)"));
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada_adicao VALUES (95112, 95110, 2, 78, 12.5)"));
    item(95121, 9502, QStringLiteral("100"),
         QStringLiteral("cfop = 3101, sequencial_item_entrada = 95110, valor_ii = 80, base_calculo_ii = 500, despesas_aduaneiras = 35, "
                        "valor_iof = 0, cst_pis = '50', cst_cofins = '50'"));
    const TNFe r = monta(9502);
    confere(r, QStringLiteral("nfe_entrada_importacao.tx2"));
    EXPECT_TRUE(tem(r, QStringLiteral("CNPJ_GA02=55666777000181")));
    EXPECT_TRUE(tem(r, QStringLiteral("CPF_GA03=98765432100")));
    EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRPARTE=DI")), 1);
    EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRPARTE=ADI")), 2);
    // A foreign document goes in its own key, and the CNPJ line is still written, with nothing
    // after the equals sign. This is the blank-value case of the field writer, not the NULL one.
    EXPECT_TRUE(tem(r, QStringLiteral("IDESTRANGEIRO_E03A=EXT-77812")));
    EXPECT_TRUE(tem(r, QStringLiteral("CNPJ_E02=")));
    // The category was checked and said so.
    EXPECT_TRUE(tela->RichProgresso->Lines().contains(QStringLiteral("Categoria da Nota de Entrada Validada!!")));
}

TEST_F(TextoTX2, AReturnNoteReferencingAnNFeAPaperNoteAndAProducerNote) {
    // The first referenced note has an access key, so its reference is that key and nothing else.
    // Like the two after it, it has emitente = 0, set apart from the notes the company issues
    // itself.
    nota(9511, 0, QStringLiteral("35261120304050000170550010000014101410620260"), QStringLiteral("emitente = 0"));
    // No key and model 01: the reference has to be spelled out from state, month, CNPJ, model,
    // series and number, in the BA04 to BA09 group.
    nota(9512, 0, QString(), QStringLiteral("emitente = 0, modelo = '01', serie = '0', numero_documento = 3344, uf = 35, "
                                           "data_emissao = TO_DATE('2026-10-20', 'YYYY-MM-DD'), cnpj_cpf_dest = '20304050000170'"));
    // Model 04 with a CPF and a state registration: a producer's note, which is written in the
    // BA11 to BA18 group, where the registration has a place.
    nota(9513, 0, QString(), QStringLiteral("emitente = 0, modelo = '04', serie = '2', numero_documento = 120, uf = 35, "
                                           "data_emissao = TO_DATE('2026-11-03', 'YYYY-MM-DD'), cnpj_cpf_dest = '27184455800', "
                                           "inscricao_estadual_dest = '562004184110'"));
    const int carro = transportadora(95301, QStringLiteral("SP"));
    email(carro, QStringLiteral("expedicao@rodovale.com.br"));
    // The single item of 500 needs the header's 500, since nota() would leave 1000. The addressee
    // keeps the default state SP, the same as the emitter's, and the trailer's plate is in lower
    // case with a hyphen so that its cleaning shows.
    nota(9503, 1, kChaveDevolucao,
         QStringLiteral("finalidade_emissao = 4, natureza_operacao = 'Devolução de compra', sequencial_transportadora = 95301, "
                        "base_calculo_icms = 0, valor_icms = 0, total_produtos = 500, valor_total = 500, "
                        "modalidade_frete = 0, placa = 'BRA2E19', uf_placa = 'SP', rntc = '12345678', placa_reboque = 'abc-1d23', "
                        "uf_placa_reboque = 'SP'"));
    // Links the note to its exit record, whose sequencial_romaneio gives it a loading list.
    // Together with the operation staying in one state, this is what lets the plates into the
    // text.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal, sequencial_romaneio) "
                       "VALUES (95300, 1, 9503, 9503, 77)"));
    for (int ref : {9511, 9512, 9513}) sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_devolucao VALUES (9503, :1)"), {ref});
    // Situation 060, tax already withheld: the item carries the withheld base of 400 and its tax
    // of 48 instead of a new charge, along with a 100% return whose returned IPI is zero.
    item(95311, 9503, QStringLiteral("060"),
         QStringLiteral("cfop = 5411, base_calculo_st_retido = 400, valor_icms_st_retido = 48, percentual_devolucao = 100, valor_ipi_devolvido = 0"));
    const TNFe r = monta(9503);
    confere(r, QStringLiteral("nfe_devolucao_referenciadas.tx2"));
    EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRPARTE=Nref")), 3);
    EXPECT_TRUE(tem(r, QStringLiteral("REFNFE_BA02=35261120304050000170550010000014101410620260")));
    EXPECT_TRUE(tem(r, QStringLiteral("MOD_BA07=01")));
    EXPECT_TRUE(tem(r, QStringLiteral("MOD_BA16=04")));
    // Within the emitter's state, on a loading list: the vehicle and the trailer, its plate cleaned.
    EXPECT_TRUE(tem(r, QStringLiteral("PLACA_X19=BRA2E19")));
    EXPECT_TRUE(tem(r, QStringLiteral("PLACA_X23=ABC1D23")));
    // The addressee has no address here, so the carrier's moves up to the addressee line. There is
    // then no copy line, which would otherwise send the same message twice to one address.
    EXPECT_TRUE(tem(r, QStringLiteral("EmailDestinatario=expedicao@rodovale.com.br")));
    // Searches the joined text because temChave() raises its argument to upper case and would miss
    // this mixed-case key, making the check pass whatever the text held.
    EXPECT_FALSE(r.NFe.join(QLatin1Char('\n')).contains(QStringLiteral("EmailCCo=")));
}

// ---- the builder's cases ----

TEST_F(TextoTX2, TheBuildersCases) {
    // This note has no addressee entity, no e-mail and no carrier, and it is rebuilt through the
    // whole test. Each block changes one setting and leaves it for the next, so the blocks depend
    // on their order.
    nota(9601, 1, kChaveSaida);
    item(96011, 9601, QStringLiteral("000"));
    // No instalment above zero: no billing group.
    fatura(96021, 9601, QStringLiteral("2027-01-14"), 0);
    {
        const TNFe r = monta(9601);
        EXPECT_FALSE(tem(r, QStringLiteral("INCLUIRCOBRANCA")));
        // No e-mail at all: SALVAR right after the last group.
        EXPECT_EQ(r.NFe.at(r.NFe.size() - 2), QStringLiteral("SALVARPARTE=YA"));
        EXPECT_EQ(r.NFe.last(), QStringLiteral("SALVAR"));
        EXPECT_TRUE(tem(r, QStringLiteral("XNOME_E04=Frigovale MS")));
    }
    // Homologation: the addressee's name is the environment's text and the discount always goes.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET identificacao_ambiente_nfe = 2 WHERE codigo_empresa = 1"));
    // With one instalment above zero the billing group appears. The instalment of zero from the
    // first block is still stored, and the text opens INCLUIRCOBRANCA twice.
    fatura(96022, 9601, QStringLiteral("2027-02-13"), 1000);
    {
        const TNFe r = monta(9601);
        EXPECT_TRUE(tem(r, QStringLiteral("XNOME_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")));
        EXPECT_TRUE(tem(r, QStringLiteral("VDESC_Y05=0.00")));
        EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRCOBRANCA")), 2);
    }
    // A person emitter: series 920 to 969 only, the value as stored in the message.
    sql(QStringLiteral("UPDATE palun_fis.empresa SET tipo_pessoa = 'F' WHERE codigo_empresa = 1"));
    struct Serie {
        const char* serie;
        bool passa;
    };
    // Both limits and their neighbours: 919 and 970 are refused, 920 and 969 pass. '9A' is not a
    // number and must end in the same message, not in a conversion error, with the series shown as
    // it is stored.
    for (const Serie s : {Serie{"919", false}, Serie{"970", false}, Serie{"920", true}, Serie{"969", true}, Serie{"9A", false}}) {
        SCOPED_TRACE(s.serie);
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET serie = :1 WHERE id_nota_fiscal = 9601"), {QLatin1String(s.serie)});
        EXPECT_EQ(recusa(9601), s.passa ? QString()
                                        : QStringLiteral("Atenção! Série ") + QLatin1String(s.serie) +
                                              QStringLiteral(" não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série entre 920 e 969"));
    }
    sql(QStringLiteral("UPDATE palun_fis.empresa SET tipo_pessoa = 'J' WHERE codigo_empresa = 1"));
    // Series 919 was refused a moment ago for a person; with the company type back to J it must
    // pass, so the range binds personal emitters alone.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET serie = '919' WHERE id_nota_fiscal = 9601"));
    EXPECT_EQ(recusa(9601), QString());
    // A key that is not 44 digits.
    for (const char* chave : {"", "3526121122233300018155001000009601", "3526121122233300018155001000009601100009601X"}) {
        // Three ways to fail: empty, 34 digits long, and 44 characters long with a letter at the
        // end. The last one shows that measuring the length is not enough; every character has to
        // be a digit.
        SCOPED_TRACE(chave);
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET chave_acesso = :1 WHERE id_nota_fiscal = 9601"), {QLatin1String(chave)});
        EXPECT_EQ(recusa(9601), QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
    // A valid key has to be back before the layout is checked, so that the refusal expected next
    // can come from the layout alone.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET chave_acesso = :1 WHERE id_nota_fiscal = 9601"), {kChaveSaida});
    // The 3.10 layout is not built.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET versao_xml_nfe = '3.10' WHERE codigo_empresa = 1"));
    EXPECT_EQ(recusa(9601), QStringLiteral("Atenção! Layout 3.10 da NF-e não suportado por este sistema."));
}

TEST_F(TextoTX2, AnEntryCategoryWithoutReversalMovementIsRefused) {
    // The refused combination has two parts: the category does not update stock on entry and names
    // no movement type for the reversal. Only the second is changed later in the test, which is
    // enough to let the note through.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET atualiza_estoque_entrada = 'N', codigo_tipo_mov_estorno = NULL "
                       "WHERE sequencial_categoria_entrada = 3"));
    // The description is read from the database because the message ends with it, after the
    // category's number and a hyphen. Writing it here would tie the test to the seeded wording.
    const QString descricao = valor(QStringLiteral("SELECT descricao FROM palun_mat.categoria_nota_entrada WHERE sequencial_categoria_entrada = 3")).toString();
    nota(9602, 0, kChaveEntrada, QStringLiteral("origem = 'ES', categoria = 3"));
    EXPECT_EQ(recusa(9602), QStringLiteral("Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de Estorno(Saída) na "
                                           "Categoria da Nota!\nCategoria de Entrada: 3-") + descricao);
    // With its reversal movement, or for a note of another origin, it passes.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET codigo_tipo_mov_estorno = 20 WHERE sequencial_categoria_entrada = 3"));
    EXPECT_EQ(recusa(9602), QString());
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET codigo_tipo_mov_estorno = NULL WHERE sequencial_categoria_entrada = 3"));
    // The category lacks its reversal movement again, but the note's origin is now 'A'. It builds,
    // so the check belongs to notes of origin 'ES', the one refused above.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET origem = 'A' WHERE id_nota_fiscal = 9602"));
    EXPECT_EQ(recusa(9602), QString());
}

TEST_F(TextoTX2, TheTechnicalResponsiblesHash) {
    nota(9603, 1, kChaveSaida);
    // The identifier is filled in while the switch is still off, so that its absence from the
    // first text comes from the switch and not from an empty column.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET id_csrt_resp_tecnico = 1 WHERE codigo_empresa = 1"));
    // Off: neither the identifier nor the hash.
    {
        const TNFe r = monta(9603);
        EXPECT_FALSE(temChave(r.NFe, QStringLiteral("idCSRT_ZD08")));
        EXPECT_FALSE(temChave(r.NFe, QStringLiteral("hashCSRT_ZD09")));
    }
    // On without the setting: refused.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET envia_hash_resp_tecnico = 1 WHERE codigo_empresa = 1"));
    // With the switch on and no CSRT in the settings, the build stops. Sending the note without a
    // hash, or with a hash of the key alone, would go unnoticed here.
    EXPECT_EQ(recusa(9603), QStringLiteral("Atenção! CSRT do responsável técnico não configurado."));
    // On with the note in force: the hash of the CSRT and the key, the CSRT itself nowhere.
    core::Settings().setValue(QStringLiteral("EDoc/CSRT"), kCsrt);
    const TNFe r = monta(9603);
    EXPECT_TRUE(tem(r, QStringLiteral("IDCSRT_ZD08=1")));
    // Worked out with Qt's own hash instead of edoc::hashCSRT, so an error in that function cannot
    // hide on both sides of the comparison.
    const QByteArray esperado = QCryptographicHash::hash((kCsrt + kChaveSaida).toLatin1(), QCryptographicHash::Sha1).toBase64();
    EXPECT_TRUE(tem(r, QStringLiteral("HASHCSRT_ZD09=") + QString::fromLatin1(esperado)));
    // The CSRT is looked for in the three places a build writes to: the lines returned, the
    // progress log and the copy stored with the note. A new output of the builder would need a
    // search of its own here.
    EXPECT_FALSE(r.NFe.join(QLatin1Char('\n')).contains(kCsrt));
    EXPECT_FALSE(tela->RichProgresso->Lines().join(QLatin1Char('\n')).contains(kCsrt));
    EXPECT_FALSE(valor(QStringLiteral("SELECT arquivo_tx2 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9603")).toString().contains(kCsrt));
    // Before the note's date the hash does not go either.
    sql(QStringLiteral("UPDATE palun_pdv.nota_tecnica_vigencia SET data_vigencia = TO_DATE('2030-01-01', 'YYYY-MM-DD') WHERE codigo = '2020.005'"));
    // The switch, the identifier and the setting are all still in place; just the technical note's
    // start moves into the future. The hash must then go, which shows that it needs both the
    // switch and the date.
    EXPECT_FALSE(temChave(monta(9603).NFe, QStringLiteral("hashCSRT_ZD09")));
}

TEST_F(TextoTX2, APaymentCodeBeforeItsDateReturnsTheNoteToTyping) {
    // The situation is set to 'P' so that the return to 'D' can be seen, as nota() would already
    // have left it at 'D'.
    nota(9604, 1, kChaveSaida, QStringLiteral("tipo_pagamento_sefaz = '17', situacao = 'P'"));
    sql(QStringLiteral("UPDATE palun_pdv.nota_tecnica_vigencia SET data_vigencia = TO_DATE('2030-01-01', 'YYYY-MM-DD') "
                       "WHERE codigo = '2020.006' AND versao = 1"));
    // The build ends in an abort, which has no text for the caller. The reason is in the progress
    // log, so the test looks there and in the note's situation.
    EXPECT_EQ(recusa(9604), QStringLiteral("<abort>"));
    // The change to 'D' is still there after the abort: returning the note to typing must not be
    // undone along with the build that failed.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9604")).toString(), QStringLiteral("D"));
    EXPECT_TRUE(tela->RichProgresso->Lines().contains(
        QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia 01/01/2030 00:00:00 "
                       "para o ambiente de P.")));
    // On the date it goes.
    sql(QStringLiteral("UPDATE palun_pdv.nota_tecnica_vigencia SET data_vigencia = TO_DATE('2021-04-05', 'YYYY-MM-DD') "
                       "WHERE codigo = '2020.006' AND versao = 1"));
    // Moving the start date to the past is all it takes for the same note to build, though its
    // situation is now 'D' and not 'P'.
    const TNFe r = monta(9604);
    EXPECT_TRUE(tem(r, QStringLiteral("TPAG_YA02=17")));
}

TEST_F(TextoTX2, TheBatchNumberComesFromItsSequence) {
    QStringList lote;
    const double primeiro = tela->gerarNumeroLote(lote);
    const double segundo = tela->gerarNumeroLote(lote);
    EXPECT_EQ(segundo, primeiro + 1);
    // Each call adds its line to the list and returns the same number. The values are doubles, so
    // they are rounded to whole 64-bit integers before printing, which keeps a decimal part or an
    // exponent out of the expected line.
    EXPECT_EQ(lote, (QStringList{QStringLiteral("NumLote=%1").arg(qRound64(primeiro)), QStringLiteral("NumLote=%1").arg(qRound64(segundo))}));
    EXPECT_EQ(tela->modeloDocumentoNota(9001), QStringLiteral("55"));
}

TEST_F(TextoTX2, TheDemoNotesEachBuildAWholeText) {
    // These notes come with the test database and not from nota(). The test looks at the shape of
    // the text, first and last line and the number of items and billing openings, and leaves the
    // amounts alone.
    for (int id : {9001, 9002, 9003, 9004, 9005}) {
        SCOPED_TRACE(id);
        const TNFe r = monta(id);
        EXPECT_EQ(r.NFe.first(), QStringLiteral("INCLUIR"));
        EXPECT_EQ(r.NFe.last(), QStringLiteral("SALVAR"));
        EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRITEM")), 2);
        EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRCOBRANCA")), 3);
        if (id != 9005) {
            EXPECT_TRUE(tem(r, QStringLiteral("EmailDestinatario=jose.ferreira@sitioboaesperanca.com.br")));
            EXPECT_TRUE(tem(r, QStringLiteral("EmailCCo=faturamento@pantanalcargas.com.br")));
        }
    }
}

TEST_F(TextoTX2, AFailedCopyOfTheTextIsLoggedInRedAndTheBuildGoesOn) {
    nota(9605, 1, kChaveSaida);
    // The column the text is kept in is gone under its name (a view reading the table keeps working).
    ddl(QStringLiteral("ALTER TABLE palun_nfe.nota_fiscal RENAME COLUMN arquivo_tx2 TO arquivo_tx2_antigo"));
    // The build itself has to succeed: keeping a copy is a side step, and a note must not be held
    // back because the copy could not be stored. The text therefore still runs through to its
    // closing line.
    const TNFe r = monta(9605);
    EXPECT_EQ(r.NFe.last(), QStringLiteral("SALVAR"));
    // The failure has to be the last entry, so nothing may be logged after it. The check for an
    // empty log comes before last(), which must not be called on an empty list.
    const QStringList log = tela->RichProgresso->Lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Não foi possível gravar o TX2 da NFe 9605: "))) << log.last().toStdString();
}

TEST_F(TextoTX2, ThePrinterGoesOnlyWhenTheUserPrintsThroughTheManagerAndChoseOne) {
    nota(9606, 1, kChaveSaida);
    // The preference is reached through the user's employee row: username COMPRAS to entity 95900,
    // and from that entity to the preference row. Both have to carry the same entity id.
    sql(QStringLiteral("UPDATE palun_rh.funcionario SET id_entidade = 95900 WHERE username = 'COMPRAS'"));
    sql(QStringLiteral("INSERT INTO palun.usuario_preferencias (id_usuario_preferencias, id_entidade, utiliza_impressao_edoc, impressora) "
                       "VALUES (95901, 95900, 1, 'Zebra Expedicao')"));
    // Entry 0 stands for the default printer and entry 1 is a real one. Choosing entry 0 counts as
    // no choice, which is the second of the three cases.
    tela->ComboBoxImpressoras->setItems({QStringLiteral("(padrão)"), QStringLiteral("Zebra Expedicao")});
    tela->Q_UsuarioPreferencias.Open();
    struct Caso {
        int usa, indice;
        bool escrita;
    };
    // The line is written when both conditions hold: the preference is on and a named printer is
    // selected. The other two cases each take away one of the two.
    for (const Caso c : {Caso{1, 1, true}, Caso{1, 0, false}, Caso{0, 1, false}}) {
        SCOPED_TRACE(c.usa * 10 + c.indice);
        sql(QStringLiteral("UPDATE palun.usuario_preferencias SET utiliza_impressao_edoc = :1 WHERE id_usuario_preferencias = 95901"), {c.usa});
        // An open dataset keeps the rows it has fetched, so it is closed and opened again after
        // the update. Without this each case would run with the preference of the one before.
        tela->Q_UsuarioPreferencias.Close();
        tela->Q_UsuarioPreferencias.Open();
        tela->ComboBoxImpressoras->setItemIndex(c.indice);
        EXPECT_EQ(tem(monta(9606), QStringLiteral("IMPRESSORA=Zebra Expedicao")), c.escrita);
    }
}

TEST_F(TextoTX2, TheServiceNoteVariantOfTheEmailLines) {
    const int cliente = entidade(95801, QStringLiteral("Mariana Costa"), QStringLiteral("12345678909"));
    const int carro = transportadora(95802, QStringLiteral("SP"));
    email(cliente, QStringLiteral("a@exemplo.com.br"));
    email(cliente, QStringLiteral("b@exemplo.com.br"));
    nota(9607, 1, kChaveSaida, QStringLiteral("id_entidade_dest = 95801"));
    TNFe r;
    r.id_nota = 9607;
    // Calls the e-mail step alone on a record that has just its id. The service-note variant joins
    // the addresses with a semicolon where the NF-e uses a comma, has a subject and text of its
    // own, and writes three lines.
    tela->incluirEmailTX2NFSe(r);
    EXPECT_EQ(r.NFe, (QStringList{QStringLiteral("EmailDestinatario=a@exemplo.com.br;b@exemplo.com.br"),
                                  QStringLiteral("Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 9607"),
                                  QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ")}));
    // Only the carrier's: it becomes the addressee line.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET id_entidade_dest = NULL, sequencial_transportadora = :1 WHERE id_nota_fiscal = 9607"), {carro});
    email(carro, QStringLiteral("t@rodovale.com.br"));
    TNFe s;
    s.id_nota = 9607;
    // The same record type through the NF-e variant, now with the carrier as the only source of an
    // address. Four lines are expected: the addressee line and the three that go with it, with no
    // copy line among them.
    tela->incluirEmailTX2NFe(s);
    EXPECT_EQ(s.NFe.value(0), QStringLiteral("EmailDestinatario=t@rodovale.com.br"));
    EXPECT_EQ(s.NFe.size(), 4);
}

// Each hand-written or stored value fed a line break: the text holds no line of its own.
TEST_F(TextoTX2, NoValueAddsALineToTheText) {
    const int cliente = entidade(95811, QStringLiteral("Mariana Costa"), QStringLiteral("12345678909"));
    const int carro = transportadora(95812, QStringLiteral("SP"));
    nota(9611, 1, kChaveSaida, QStringLiteral("id_entidade_dest = 95811, sequencial_transportadora = 95812"));
    item(96111, 9611, QStringLiteral("000"));
    const QString quebras[] = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QString(QChar(0x2028))};
    // Text that would read as a field of the note if it stood on a line of its own. Each pass
    // places it after a break, in two stored texts and in an e-mail address.
    const QString injetado = QStringLiteral("vNF_W16=0.01");
    for (const QString& q : quebras) {
        SCOPED_TRACE(q.toUtf8().toHex().toStdString());
        // A stored text of the note: one line, the break a blank.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET natureza_operacao = :1, inf_complementares = :1 WHERE id_nota_fiscal = 9611"),
            {QStringLiteral("Venda") + q + injetado});
        // The pass before this one ended with a bad address stored for the carrier. It has to go
        // first, or this build would be refused for the e-mail before the texts could be checked.
        sql(QStringLiteral("DELETE FROM palun_ven.entidade_email WHERE id_entidade IN (:1, :2)"), {cliente, carro});
        const TNFe r = monta(9611);
        // Searches for the injected text as a complete line. The two checks after it show that the
        // text is still there, as part of the value it was typed into.
        EXPECT_FALSE(tem(r, injetado));
        EXPECT_TRUE(tem(r, QStringLiteral("NATOP_B04=Venda vNF_W16=0.01")));
        EXPECT_TRUE(tem(r, QStringLiteral("INFCPL_Z03=Venda vNF_W16=0.01")));
        for (const QString& l : r.NFe) EXPECT_FALSE(l.contains(q)) << l.toStdString();
        // An e-mail address with a break is refused, naming whose it is, and nothing is written.
        struct Email {
            int entidade;
            const char* parte;
        };
        for (const Email e : {Email{cliente, "destinatário"}, Email{carro, "transportador"}}) {
            SCOPED_TRACE(e.parte);
            // Both parties are cleared on each turn, so the bad address belongs to one of them and
            // the message must name that one. The message gives the party and not the address.
            sql(QStringLiteral("DELETE FROM palun_ven.entidade_email WHERE id_entidade IN (:1, :2)"), {cliente, carro});
            email(e.entidade, QStringLiteral("a@exemplo.com.br") + q + injetado);
            EXPECT_EQ(recusa(9611), QStringLiteral("Atenção! O e-mail do ") + QString::fromUtf8(e.parte) +
                                        QStringLiteral(" contém quebra de linha ou caractere de controle. Corrija o cadastro do e-mail."));
            TNFe s;
            s.id_nota = 9611;
            // The service-note variant is held to the same rule, and its list has to stay empty:
            // the addresses are checked before the first line is added, so a caller that catches
            // the error has no half-written block.
            EXPECT_THROW(tela->incluirEmailTX2NFSe(s), core::Exception);
            EXPECT_TRUE(s.NFe.isEmpty());
        }
    }
}

TEST_F(TextoTX2, TheItemKeysWithRulesOfTheirOwn) {
    nota(9608, 1, kChaveSaida, QStringLiteral("tipo_devolucao = 'V'"));
    // A client's item code before the description; a discount on a note of origin 'A': quantity times price.
    item(96081, 9608, QStringLiteral("000"), QStringLiteral("codigo_item_cliente = ' CLI-77 ', valor_desconto = 12.5, quantidade = 3, "
                                                            "valor_unitario = 10.555, total_item = 19.17, valor_frete = 0"));
    // Three units at 10.555 make 31.665, written as 31.67. Taking off the discount of 12.50 leaves
    // 19.17, the stored total_item. On this origin the text shows the value before the discount
    // and the discount beside it.
    const TNFe r = monta(9608);
    EXPECT_TRUE(tem(r, QStringLiteral("XPROD_I04=CLI-77 - Produto 96081")));
    EXPECT_TRUE(tem(r, QStringLiteral("VPROD_I11=31.67")));
    EXPECT_TRUE(tem(r, QStringLiteral("VDESC_I17=12.50")));
    // Freight of zero leaves the line out, unlike the discount in homologation, which is written
    // as 0.00.
    EXPECT_FALSE(temChave(r.NFe, QStringLiteral("vFrete_I15")));
    // A return of value only carries no quantities.
    EXPECT_TRUE(tem(r, QStringLiteral("QCOM_I10=0")));
    EXPECT_TRUE(tem(r, QStringLiteral("QTRIB_I14=0")));
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET tipo_devolucao = NULL, origem = 'F' WHERE id_nota_fiscal = 9608"));
    const TNFe s = monta(9608);
    EXPECT_TRUE(tem(s, QStringLiteral("QCOM_I10=3.0000")));
    // With origin 'F' the product value is total_item, 19.17, and no longer quantity times price.
    // The row has not changed; the origin of the note chooses the rule.
    EXPECT_TRUE(tem(s, QStringLiteral("VPROD_I11=19.17")));
}

TEST_F(TextoTX2, AnItemWithoutProductCodeTakesItsMaterialsNumber) {
    nota(9610, 1, kChaveSaida);
    item(96101, 9610, QStringLiteral("000"));
    item(96102, 9610, QStringLiteral("000"), QStringLiteral("codigo_produto = NULL, codigo_material = 4321"));
    const QStringList l = monta(9610).NFe;
    // The filter keeps the order of the lines, so this also checks that the items come in the
    // order of their ids. The second item has no product code and shows the bare material number,
    // without the P of the first.
    EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("^CPROD_I02="))), (QStringList{QStringLiteral("CPROD_I02=P96101"), QStringLiteral("CPROD_I02=4321")}));
}

TEST_F(TextoTX2, ABranchsExitNoteCarriesItsOrdersObservation) {
    nota(9609, 1, kChaveSaida, QStringLiteral("origem = 'F'"));
    // The observation belongs to the order and not to the note, and has blanks around it that must
    // not reach the text. The exit record below joins the two, since it holds the ids of both.
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, obs_cont) VALUES (96090, 1, ' Transferência 77 ')"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal) "
                       "VALUES (96091, 1, 9609, 96090, 9609)"));
    QStringList l = monta(9609).NFe;
    const int i = int(l.indexOf(QStringLiteral("XCAMPO_Z05=Filial")));
    ASSERT_GE(i, 0);
    EXPECT_EQ(l.value(i + 1), QStringLiteral("XTEXTO_Z06=Transferência 77"));
    // Another origin has none.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET origem = 'A' WHERE id_nota_fiscal = 9609"));
    EXPECT_FALSE(temChave(monta(9609).NFe, QStringLiteral("xCampo_Z05")));
}

// ---- referenced documents, the own export and the box sale ----

// Notes of the first company whose totals are their items' and whose addressee's registration
// checks, keyed by the key rule from their number and code.
class TextoTX2Referencias : public TextoTX2 {
protected:
    // Six digits of state, year and month, 14 of CNPJ, 2 of model, 3 of series, 9 of number, 1 of
    // emission type and 8 of code make 43; the check digit brings it to 44. For id 9531 the number
    // is 000009531 and the code 10009531. Coupons pass model 65.
    static QString chaveNota(int id, const char* modelo = "55") {
        const QString base = QStringLiteral("352612") + QStringLiteral("11222333000181") + QLatin1String(modelo) + QStringLiteral("001") +
                             QStringLiteral("%1").arg(id, 9, 10, QLatin1Char('0')) + QStringLiteral("1") +
                             QStringLiteral("%1").arg(10000000 + id, 8, 10, QLatin1Char('0'));
        return base + core::DigitoChaveAcesso(base);
    }
    void notaValida(int id, int tipo, const QString& ajuste = {}) {
        // Fills in the registration and the payment kind first. The caller's `ajuste` runs as a
        // second update, so it can undo either of them: the return note below sets the payment
        // kind back to NULL.
        nota(id, tipo, chaveNota(id), QStringLiteral("inscricao_estadual_dest = '456123788012', tipo_pagamento_sefaz = '15'"));
        if (!ajuste.isEmpty()) sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET ") + ajuste + QStringLiteral(" WHERE id_nota_fiscal = :1"), {id});
    }
    // The header's totals from its items.
    void totais(int id) {
        // Call it after the last item: it reads what is stored at that moment. The note's total is
        // the plain sum of the items, so a test with freight, import tax or a discount would have
        // to set valor_total itself.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET "
                           "base_calculo_icms = (SELECT SUM(base_calculo_icms) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1), "
                           "valor_icms = (SELECT SUM(valor_icms) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1), "
                           "total_produtos = (SELECT SUM(total_item) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1), "
                           "valor_total = (SELECT SUM(total_item) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1), "
                           "valor_pis = (SELECT SUM(valor_pis) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1), "
                           "valor_cofins = (SELECT SUM(valor_cofins) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1) "
                           "WHERE id_nota_fiscal = :1"),
            {id});
    }
    void notaSaida(int seq, int nota, const QVariant& pedido = {}) {
        // The exit record's number and its link to the note are the same id. The order is
        // optional: the default empty QVariant is stored as NULL, for a note that no order gave
        // rise to.
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal, sequencial_pedido) "
                           "VALUES (:1, 1, :2, :2, :3)"),
            {seq, nota, pedido});
    }
    void cupom(int id, const char* situacao, const QString& chave) {
        sql(QStringLiteral("INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, situacao, numero_documento, serie, chave_acesso) "
                           "VALUES (:1, 1, :2, :1, '1', :3)"),
            {id, QString::fromLatin1(situacao), chave});
    }
    // The first key of every referenced-document block, in order.
    static QStringList referencias(const QStringList& linhas) {
        QStringList r;
        // The loop stops one line short of the end because each hit reads the line after it.
        // Taking just the first key is enough to tell the kinds apart: REFNFE_BA02 for a key,
        // MOD_BA21 for a receipt.
        for (int i = 0; i + 1 < linhas.size(); ++i)
            if (linhas[i] == QLatin1String("INCLUIRPARTE=Nref")) r << linhas[i + 1];
        return r;
    }
};

// An exit note refers to its own documents, a fiscal-printer receipt and two coupons it replaces;
// a key that is not 44 long and a cancelled coupon stay out.
TEST_F(TextoTX2Referencias, AnExitNoteReferencingItsDocumentsReceiptsAndCoupons) {
    notaValida(9520, 1, QStringLiteral("natureza_operacao = 'Venda sobre cupom'"));
    item(95201, 9520, QStringLiteral("000"), QStringLiteral("base_calculo_icms = 500, valor_icms = 60"));
    totais(9520);
    notaSaida(95200, 9520);
    int id = 95210;
    // The middle key has 25 digits and must be passed over without an error, unlike the note's own
    // key, where a wrong length stops the build. The row ids run from 95211 to 95213 and are not
    // tied to the numbers inside the keys.
    for (const QString& k : {chaveNota(95211), QStringLiteral("3526121122233300018155001"), chaveNota(95212)})
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida_documentos (id_nota_saida_documentos, sequencial_nota_saida, chave_acesso) "
                           "VALUES (:1, 95200, :2)"),
            {++id, k});
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_ecf (id_nota_fiscal_ecf, id_nota_fiscal, modelo, numero_ecf, numero_coo) "
                       "VALUES (95221, 9520, '2D', 7, 4521)"));
    // Three coupons that differ in situation: 'A' and 'P' are referenced and 'C' is not. All three
    // are linked to the note, so it is the situation that keeps the second one out.
    cupom(95231, "A", chaveNota(95231, "65"));
    cupom(95232, "C", chaveNota(95232, "65"));
    cupom(95233, "P", chaveNota(95233, "65"));
    for (int c : {95231, 95232, 95233}) sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_cupom (id_nota_fiscal, id_cupom) VALUES (9520, :1)"), {c});
    const TNFe r = monta(9520);
    confere(r, QStringLiteral("nfe_saida_documentos_cupons.tx2"));
    // Besides which documents appear, this fixes the order of the sources: the exit note's
    // documents, then the printer receipt, then the coupons.
    EXPECT_EQ(referencias(r.NFe), (QStringList{QStringLiteral("REFNFE_BA02=") + chaveNota(95211), QStringLiteral("REFNFE_BA02=") + chaveNota(95212),
                                               QStringLiteral("MOD_BA21=2D"), QStringLiteral("REFNFE_BA02=") + chaveNota(95231, "65"),
                                               QStringLiteral("REFNFE_BA02=") + chaveNota(95233, "65")}));
    EXPECT_TRUE(tem(r, QStringLiteral("NECF_BA22=7")) && tem(r, QStringLiteral("NCOO_BA23=4521")));
}

// A return note of goods sent for an indirect export gives back two own exit notes, by their keys;
// an exit note whose note has no key yet is left out.
TEST_F(TextoTX2Referencias, AReturnOfAnIndirectExportReferencesTheExitNotesItGivesBack) {
    for (int n : {9531, 9532}) {
        notaValida(n, 1, QStringLiteral("natureza_operacao = 'Remessa com fim específico de exportação'"));
        // The last digit of the note gives the exit record its id: 9531 becomes 95301 and 9532
        // becomes 95302. The list of records given back further down uses these numbers.
        notaSaida(95300 + n % 10, n);
    }
    // Issued without an access key. Its exit record 95303 is linked like the other two, so its
    // absence from the text comes from the missing key alone.
    nota(9533, 1, QString());
    notaSaida(95303, 9533);
    notaValida(9530, 0, QStringLiteral("finalidade_emissao = 4, tipo_pagamento_sefaz = NULL, natureza_operacao = 'Retorno de remessa para exportação', origem = 'A'"));
    item(95301, 9530, QStringLiteral("041"), QStringLiteral("cfop = 1503, base_calculo_icms = 0, aliquota_icms = 0, valor_icms = 0"));
    totais(9530);
    for (int s : {95301, 95302, 95303})
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_dev_exp_ind (id_nota_fiscal, sequencial_nota_saida) VALUES (9530, :1)"), {s});
    const TNFe r = monta(9530);
    confere(r, QStringLiteral("nfe_devolucao_exportacao_indireta.tx2"));
    EXPECT_EQ(referencias(r.NFe), (QStringList{QStringLiteral("REFNFE_BA02=") + chaveNota(9531), QStringLiteral("REFNFE_BA02=") + chaveNota(9532)}));
}

// An entry complement note refers to the note it complements: by its key, else as a producer note
// (model 04) or as a paper note of model 1, its series "0" when it is not digits only.
TEST_F(TextoTX2Referencias, AComplementNoteReferencesTheNoteItComplementsByItsKind) {
    entidade(95901, QStringLiteral("Pedro Almeida"), QStringLiteral("27184455800"), QStringLiteral("inscricao_estadual = '562004187119'"));
    // The supplier's document is stored with dots and hyphen, and the reference must show digits
    // alone. Its length without them decides between the CPF and the CNPJ key in the cases below.
    sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, uf) "
                       "VALUES (95901, 95901, 'Pedro Almeida', '271.844.558-00', 'SP')"));
    notaValida(9590, 0, QStringLiteral("finalidade_emissao = 2, natureza_operacao = 'Complemento de preço'"));
    // The complement finds the note it completes by supplier, number 4410 and series 'A1', not by
    // an id. Record 95902, inserted next, has to agree in all three.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, id_nota_fiscal, "
                       "codigo_fornecedor, nota_complemento, serie_complemento) VALUES (95900, 1, 9590, '1', 'NFE', 9590, 95901, 4410, 'A1')"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, codigo_fornecedor, "
                       "data_emissao, chave_acesso_nfe) VALUES (95902, 1, 4410, 'A1', 'NFE', 95901, TO_DATE('2026-11-20', 'YYYY-MM-DD'), :1)"),
        {chaveNota(95902)});
    struct Caso {
        const char* ajuste;
        const char* documento;  // the supplier's
        QStringList linhas;
    };
    // The cases build on each other, since nothing undoes the update of the one before; this is
    // why each of the last three sets the key to NULL again. The first assigns a column to itself,
    // a harmless way to run the same statement with nothing to change.
    const Caso casos[] = {
        {"chave_acesso_nfe = chave_acesso_nfe", "271.844.558-00", {QStringLiteral("REFNFE_BA02=") + chaveNota(95902)}},
        {"chave_acesso_nfe = NULL, especie = 'NFP'", "271.844.558-00",
         {QStringLiteral("CUF_BA11=35"), QStringLiteral("AAMM_BA12=2611"), QStringLiteral("CPF_BA14=27184455800"), QStringLiteral("IE_BA15=562004187119"),
          QStringLiteral("MOD_BA16=04"), QStringLiteral("SERIE_BA17=0"), QStringLiteral("NNF_BA18=4410")}},
        {"chave_acesso_nfe = NULL, especie = 'NF', id_modelo_documento_efd = 1", "20304050000170",
         {QStringLiteral("CUF_BA04=35"), QStringLiteral("AAMM_BA05=2611"), QStringLiteral("CNPJ_BA06=20304050000170"), QStringLiteral("MOD_BA07=01"),
          QStringLiteral("SERIE_BA08=0"), QStringLiteral("NNF_BA09=4410")}},
        // A producer note by its model, of a company; its series digits only.
        {"chave_acesso_nfe = NULL, especie = 'NF', id_modelo_documento_efd = 2, serie = '3'", "20304050000170",
         {QStringLiteral("CUF_BA11=35"), QStringLiteral("AAMM_BA12=2611"), QStringLiteral("CNPJ_BA13=20304050000170"), QStringLiteral("IE_BA15=562004187119"),
          QStringLiteral("MOD_BA16=04"), QStringLiteral("SERIE_BA17=3"), QStringLiteral("NNF_BA18=4410")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        sql(QStringLiteral("UPDATE palun_mat.fornecedor SET cgc = :1 WHERE codigo_fornecedor = 95901"), {QString::fromLatin1(c.documento)});
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET ") + QLatin1String(c.ajuste) + QStringLiteral(" WHERE sequencial_nota_entrada = 95902"));
        // The series is part of how the complemented note is found. The last case changes it from
        // 'A1' to '3', so the complement's side is copied again each time to keep the two equal.
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET serie_complemento = (SELECT serie FROM palun_mat.nota_entrada WHERE "
                           "sequencial_nota_entrada = 95902) WHERE sequencial_nota_entrada = 95900"));
        QStringList l;
        tela->incluirReferenciadasTX2(l, 9590);
        // Compares the complete block with its opening and closing lines, so an extra key would
        // fail too. The month is written as 2611, year then month, and a series of 'A1' comes out
        // as 0 while '3' stays as it is.
        EXPECT_EQ(l, QStringList{QStringLiteral("INCLUIRPARTE=Nref")} + c.linhas + QStringList{QStringLiteral("SALVARPARTE=Nref")});
    }
}

// One note fed by every source: the blocks follow the manager's order of the sources.
TEST_F(TextoTX2Referencias, TheSourcesGoInTheManagersOrder) {
    notaValida(9540, 1, QStringLiteral("finalidade_emissao = 4"));
    notaSaida(95400, 9540);
    // 9: an exit note given back; 7: a coupon; 6: a receipt; 5: an exit note's document.
    notaValida(9541, 1);
    notaSaida(95401, 9541);
    // The rows are stored in an order unlike the expected one, with the source that must come last
    // inserted first. The order in the text therefore cannot come from the order of insertion.
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_dev_exp_ind (id_nota_fiscal, sequencial_nota_saida) VALUES (9540, 95401)"));
    cupom(95402, "A", chaveNota(95402, "65"));
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_cupom (id_nota_fiscal, id_cupom) VALUES (9540, 95402)"));
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_ecf (id_nota_fiscal_ecf, id_nota_fiscal, modelo, numero_ecf, numero_coo) "
                       "VALUES (95403, 9540, '2B', 1, 12)"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida_documentos (id_nota_saida_documentos, sequencial_nota_saida, chave_acesso) "
                       "VALUES (95404, 95400, :1)"),
        {chaveNota(95404)});
    // 8 and 4: the entry note's producer note and document; 3: the returned note.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, id_nota_fiscal) "
                       "VALUES (95405, 1, 95405, '1', 'NFE', 9540)"));
    sql(QStringLiteral("INSERT INTO palun_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, numero_nota_fiscal_produtor, serie, chave_acesso) "
                       "VALUES (95406, 95406, '1', :1)"),
        {chaveNota(95406)});
    // This row has no key of its own, just the link to the producer note, so the key is taken from
    // that note. The next insert is the other kind, with the key in the row itself.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada_documentos (id_nota_entrada_documentos, sequencial_nota_entrada, id_nota_fiscal_produtor) "
                       "VALUES (95407, 95405, 95406)"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada_documentos (id_nota_entrada_documentos, sequencial_nota_entrada, chave_acesso) "
                       "VALUES (95408, 95405, :1)"),
        {chaveNota(95408)});
    notaValida(9549, 0);
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal_devolucao VALUES (9540, 9549)"));
    // The expected order is the returned note, the entry note's document, the exit note's
    // document, the receipt, the coupon, the producer note and last the exit note given back. The
    // receipt is recognised by its model, as it has no access key.
    EXPECT_EQ(referencias(monta(9540).NFe),
              (QStringList{QStringLiteral("REFNFE_BA02=") + chaveNota(9549), QStringLiteral("REFNFE_BA02=") + chaveNota(95408),
                           QStringLiteral("REFNFE_BA02=") + chaveNota(95404), QStringLiteral("MOD_BA21=2B"),
                           QStringLiteral("REFNFE_BA02=") + chaveNota(95402, "65"), QStringLiteral("REFNFE_BA02=") + chaveNota(95406),
                           QStringLiteral("REFNFE_BA02=") + chaveNota(9541)}));
}

// An own export note (typed, CFOP 7xxx) boards where its columns say; an order billed on a
// container invoice boards where the invoice says, and an own note of such an order not at all.
TEST_F(TextoTX2Referencias, TheBoardingOfAnExport) {
    sql(QStringLiteral("INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, descricao, sub_operacao, tipo_exportacao) "
                       "VALUES (95501, 'Exportação direta', 'EXP', 'D')"));
    sql(QStringLiteral("INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (95502, 'Venda')"));
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa) VALUES (95503, 1)"));
    notaValida(9550, 1,
               QStringLiteral("natureza_operacao = 'Exportação de carne', categoria = 95501, cnpj_cpf_dest = 'UY-2148830', "
                              "nome_dest = 'Frigorífico Montevideo S.A.', indicador_ie_dest = 9, inscricao_estadual_dest = NULL, uf_dest = 'EX', "
                              "codigo_municipio_dest = 9999999, municipio_dest = 'EXTERIOR', codigo_pais_dest = 8451, pais_dest = 'URUGUAI', "
                              "cep_dest = NULL, uf_embarque = 'SP', local_embarque = 'Porto de Santos'"));
    item(95501, 9550, QStringLiteral("041"), QStringLiteral("cfop = 7101, base_calculo_icms = 0, aliquota_icms = 0, valor_icms = 0"));
    totais(9550);
    // The exit record ties the note to an order from the start, but the order is on no container
    // invoice yet. The boarding therefore comes from the note's own columns until the end of the
    // test.
    notaSaida(95500, 9550, 95503);
    const TNFe r = monta(9550);
    confere(r, QStringLiteral("nfe_exportacao_propria.tx2"));
    EXPECT_TRUE(tem(r, QStringLiteral("UFSAIDAPAIS_ZA02=SP")));
    EXPECT_TRUE(tem(r, QStringLiteral("XLOCEXPORTA_ZA03=Porto de Santos")));
    EXPECT_FALSE(temChave(r.NFe, QStringLiteral("UFEmbarq_ZA02")));

    // Calls the boarding step alone and reads the database as it stands, so each case below can
    // change a column and ask again without building the whole note.
    auto embarque = [&] {
        QStringList l;
        tela->incluirExportacaoTX2(l, 9550);
        return l;
    };
    const QStringList propria{QStringLiteral("UFSAIDAPAIS_ZA02=SP"), QStringLiteral("XLOCEXPORTA_ZA03=Porto de Santos")};
    struct Caso {
        const char* ajuste;
        bool embarca;
    };
    // Each case starts from a note that boards. A complement (purpose 2) boards even in a category
    // that is not an export; a normal note needs the export category; origin 'F' and purpose 3 do
    // not board at all.
    for (const Caso c : {Caso{"finalidade_emissao = 2, categoria = 95502", true}, Caso{"finalidade_emissao = 1, categoria = 95502", false},
                         Caso{"finalidade_emissao = 1, categoria = NULL", false}, Caso{"origem = 'F'", false},
                         Caso{"finalidade_emissao = 3", false}}) {
        SCOPED_TRACE(c.ajuste);
        // Puts the three columns back before each case, so that a case shows the effect of its own
        // change and not of those before it.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET finalidade_emissao = 1, categoria = 95501, origem = 'A' WHERE id_nota_fiscal = 9550"));
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET ") + QLatin1String(c.ajuste) + QStringLiteral(" WHERE id_nota_fiscal = 9550"));
        EXPECT_EQ(embarque(), c.embarca ? propria : QStringList());
    }
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET finalidade_emissao = 1, categoria = 95501, origem = 'A' WHERE id_nota_fiscal = 9550"));
    // Everything else on the note still says export, but the item's CFOP is now a domestic one. No
    // item of the 7xxx range means no boarding.
    sql(QStringLiteral("UPDATE palun_nfe.item_nota SET cfop = 5101 WHERE id_item_nota = 95501"));
    EXPECT_TRUE(embarque().isEmpty());
    sql(QStringLiteral("UPDATE palun_nfe.item_nota SET cfop = 7101 WHERE id_item_nota = 95501"));
    // The order on a container invoice: its boarding, or none when it has none.
    sql(QStringLiteral("INSERT INTO palun_ven.fatura_container (id_fatura_container, codigo_empresa, numero, uf_embarque, local_embarque) "
                       "VALUES (95504, 1, 'FC-2026-18', 'PR', 'Porto de Paranaguá')"));
    sql(QStringLiteral("INSERT INTO palun_ven.fatura_container_pedido (id_fatura_container, sequencial_pedido) VALUES (95504, 95503)"));
    // The note's columns still say SP and Santos. Once the order is on a container invoice, the
    // invoice's port replaces them.
    EXPECT_EQ(embarque(), (QStringList{QStringLiteral("UFSAIDAPAIS_ZA02=PR"), QStringLiteral("XLOCEXPORTA_ZA03=Porto de Paranaguá")}));
    sql(QStringLiteral("UPDATE palun_ven.fatura_container SET uf_embarque = NULL, local_embarque = NULL WHERE id_fatura_container = 95504"));
    // With the invoice's columns empty nothing is written: the build does not fall back to the
    // note's own SP and Santos.
    EXPECT_TRUE(embarque().isEmpty());
}

// The installation that sells by the box writes a box-packed item sold by the box in boxes, its
// code the product's DUN-14 for the company when the code checks, else the item's EAN, else none.
TEST_F(TextoTX2Referencias, AnItemSoldByTheBox) {
    // The installation is recognised by this name, which switches the sale by the box on. The loop
    // at the end sets another name and expects units again.
    sql(QStringLiteral("UPDATE palun.parameters SET name = 'Halvorin'"));
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa) VALUES (95600, 1)"));
    struct Produto {
        int id;
        const char* dun;  // registered for the first company, standard '14'
        const char* ean;  // the item's
    };
    // The first DUN-14 has the right last digit, the second is the same code ending in 2 and fails
    // the check, and the third product has no code at all. The expected codes are therefore the
    // DUN-14, the item's EAN and SEM GTIN.
    const Produto produtos[] = {{95601, "17891000000011", "7891000000014"}, {95602, "17891000000012", "7891000000014"}, {95603, nullptr, nullptr}};
    notaValida(9560, 1);
    for (const Produto& p : produtos) {
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, descricao, apuracao_quantidade_expedida, quantidade_embalagem) "
                           "VALUES (:1, 'Picanha embalada', 1, 12)"),
            {p.id});
        if (p.dun)
            sql(QStringLiteral("INSERT INTO palun_ven.produto_codigo_barras (sequencial_produto, codigo_empresa, padrao, codigo) VALUES (:1, 1, '14', :2)"),
                {p.id, QString::fromLatin1(p.dun)});
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, embalagem) "
                           "VALUES (:1, 95600, :1, 'C')"),
            {p.id});
        // The item is stored in units: 120 at 5 make 600. With 12 units to the package it must be
        // written as 10 boxes at 60, which keeps the 600, while the taxable quantity stays at 120.
        // The taxes follow from 600: 72, 9.90 and 45.60.
        item(p.id, 9560, QStringLiteral("000"),
             QStringLiteral("sequencial_item_pedido = %1, unidade_medida = 'UN', quantidade = 120, valor_unitario = 5, total_item = 600, "
                            "base_calculo_icms = 600, valor_icms = 72, base_calculo_pis = 600, valor_pis = 9.9, base_calculo_cofins = 600, "
                            "valor_cofins = 45.6, ean = %2")
                 .arg(p.id)
                 .arg(p.ean ? QStringLiteral("'%1'").arg(QLatin1String(p.ean)) : QStringLiteral("NULL")));
    }
    // Another company's code is not read.
    sql(QStringLiteral("INSERT INTO palun_ven.produto_codigo_barras (sequencial_produto, codigo_empresa, padrao, codigo) "
                       "VALUES (95603, 2, '14', '27891000000018')"));
    totais(9560);
    const TNFe r = monta(9560);
    confere(r, QStringLiteral("nfe_saida_caixas.tx2"));
    // Collects every value of a key in the order of the text, so one comparison covers the three
    // items. The key has to be given as it is written, since nothing here changes its case.
    auto valores = [](const QStringList& l, const QString& chave) {
        QStringList v;
        for (const QString& linha : l)
            if (linha.startsWith(chave + QLatin1Char('='))) v << linha.mid(chave.size() + 1);
        return v;
    };
    EXPECT_EQ(valores(r.NFe, QStringLiteral("CEAN_I03")),
              (QStringList{QStringLiteral("17891000000011"), QStringLiteral("7891000000014"), QStringLiteral("SEM GTIN")}));
    EXPECT_EQ(valores(r.NFe, QStringLiteral("UCOM_I09")), QStringList(3, QStringLiteral("CX")));
    EXPECT_EQ(valores(r.NFe, QStringLiteral("QCOM_I10")), QStringList(3, QStringLiteral("10.0000")));
    EXPECT_EQ(valores(r.NFe, QStringLiteral("VUNCOM_I10A")), QStringList(3, QStringLiteral("60.0000000000")));
    EXPECT_EQ(valores(r.NFe, QStringLiteral("QTRIB_I14")), QStringList(3, QStringLiteral("120.0000")));
    // Packed loose, one unit a package, the quantity not counted, or another installation: by the unit.
    for (const char* ajuste : {"UPDATE palun_ven.item_pedido SET embalagem = 'L' WHERE sequencial_item_pedido = 95601",
                               "UPDATE palun_ven.produto SET quantidade_embalagem = 1 WHERE sequencial_produto = 95601",
                               "UPDATE palun_ven.produto SET apuracao_quantidade_expedida = 0 WHERE sequencial_produto = 95601",
                               "UPDATE palun.parameters SET name = 'Frigorífico Vale do Paranapanema'"}) {
        SCOPED_TRACE(ajuste);
        // The conditions are all restored before one of them is broken, so each pass tests one
        // condition by itself.
        sql(QStringLiteral("UPDATE palun.parameters SET name = 'Halvorin'"));
        sql(QStringLiteral("UPDATE palun_ven.item_pedido SET embalagem = 'C' WHERE sequencial_item_pedido = 95601"));
        sql(QStringLiteral("UPDATE palun_ven.produto SET quantidade_embalagem = 12, apuracao_quantidade_expedida = 1 WHERE sequencial_produto = 95601"));
        sql(QString::fromLatin1(ajuste));
        const QStringList l = monta(9560).NFe;
        EXPECT_EQ(valores(l, QStringLiteral("UCOM_I09")).value(0), QStringLiteral("UN"));
        EXPECT_EQ(valores(l, QStringLiteral("QCOM_I10")).value(0), QStringLiteral("120.0000"));
        // Sold by the unit, the first item shows its own EAN even though its product has a valid
        // DUN-14. That code identifies the box and would not match a quantity counted in units.
        EXPECT_EQ(valores(l, QStringLiteral("CEAN_I03")).value(0), QStringLiteral("7891000000014"));
    }
}

// The database's GTIN check: the lengths of the standard and the last digit.
TEST_F(TextoTX2Referencias, TheGtinCheck) {
    struct Caso {
        const char* codigo;
        int valido;
    };
    // The accepted lengths here are 14, 13, 12 and 8. For 7891000000014 the first twelve digits
    // weigh 7 + 24 + 9 + 3 + 3 = 46, and 4 more reach the next multiple of ten, so the last digit
    // is 4. Without that digit the code has a valid length of 12 but a wrong last digit.
    for (const Caso c : {Caso{"17891000000011", 1}, Caso{"17891000000012", 0}, Caso{"7891000000014", 1}, Caso{" 7891000000014 ", 1},
                         Caso{"96385074", 1}, Caso{"036000291452", 1}, Caso{"789100000001", 0}, Caso{"78910000000A4", 0}, Caso{"", 0}}) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(valor(QStringLiteral("SELECT palun.valida_gtin(:1) FROM DUAL"), {QString::fromLatin1(c.codigo)}).toInt(), c.valido);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT palun.valida_gtin(NULL) FROM DUAL")).toInt(), 0);
}

// ---- ICMS keys by situation ----

TEST_F(TextoTX2, EachIcmsKeyFollowsTheLayoutsGroupTable) {
    struct Caso {
        const char* tag;
        int crt;
        const char* ajuste;
        QStringList chaves;
    };
    // Under tax regime 3 the first character is the origin and the other two the situation; under
    // regime 1 the three characters are the simplified regime's code, written as CSOSN_N12A. The
    // two 051 rows show that deferral depends on the amounts too: without a percentage and a base,
    // the value keys are left out and just the reduction stays.
    const Caso casos[] = {
        {"000", 3, "percentual_fcp = 2, valor_fcp = 10",
         {"ORIG_N11", "CST_N12", "MODBC_N13", "VBC_N15", "PICMS_N16", "VICMS_N17", "PFCP_N17B", "VFCP_N17C"}},
        {"020", 3, "aliquota_reducao = 10, valor_icms_desonerado = 5, motivo_desoneracao = 9",
         {"ORIG_N11", "CST_N12", "MODBC_N13", "VBC_N15", "PICMS_N16", "VICMS_N17", "VICMSDESON_N28A", "PREDBC_N14", "MOTDESICMS_N28"}},
        {"051", 3, "percentual_diferimento = 100",
         {"ORIG_N11", "CST_N12", "MODBC_N13", "VBC_N15", "PICMS_N16", "VICMS_N17", "VICMSOP_N16A", "PDIF_N16B", "VICMSDIF_N16C"}},
        {"051", 3, "percentual_diferimento = 0, base_calculo_icms = 0, aliquota_reducao = 20", {"ORIG_N11", "CST_N12", "MODBC_N13", "PREDBC_N14"}},
        {"060", 3, "",
         {"ORIG_N11", "CST_N12", "PST_N26A", "VICMSSUBSTITUTO_N26B", "VBCFCPSTRET_N27A", "PFCPSTRET_N27B", "VFCPSTRET_N27D", "VBCSTRET_N26",
          "VICMSSTRET_N27", "VBCSTDEST_N31", "VICMSSTDEST_N32"}},
        {"101", 1, "", {"ORIG_N11", "CSOSN_N12A", "PCREDSN_N29", "VCREDICMSSN_N30"}},
        {"900", 1, "",
         {"ORIG_N11", "MODBC_N13", "VBC_N15", "PICMS_N16", "VICMS_N17", "VBCST_N21", "PICMSST_N22", "VICMSST_N23", "CSOSN_N12A", "PCREDSN_N29",
          "VCREDICMSSN_N30"}},
        {"002", 3, "", {"ORIG_N11", "CST_N12", "QBCMONO_N37A", "ADREMICMS_N38", "VICMSMONO_N39"}},
        {"015", 3, "",
         {"ORIG_N11", "CST_N12", "QBCMONO_N37A", "ADREMICMS_N38", "VICMSMONO_N39", "QBCMONORETEN_N39A", "ADREMICMSRETEN_N40", "VICMSMONORETEN_N41"}},
        {"053", 3, "",
         {"ORIG_N11", "CST_N12", "QBCMONO_N37A", "ADREMICMS_N38", "VICMSMONO_N39", "VICMSMONOOP_N41A", "PDIF_N42", "VICMSMONODIF_N43"}},
        {"061", 3, "", {"ORIG_N11", "CST_N12", "QBCMONORET_N43A", "ADREMICMSRET_N44", "VICMSMONORET_N45"}},
    };
    // The keys of the ICMS part of the layout, between the item's values and its IPI.
    auto chavesIcms = [](const QStringList& linhas) {
        // Collects keys from ORIG_N11 up to the first IPI or PIS key. The opening key turns the
        // collection on before the line is added, so it is included; the closing key turns it off
        // first, so it is not.
        QStringList r;
        bool dentro = false;
        for (const QString& l : linhas) {
            const QString k = l.section(QLatin1Char('='), 0, 0);
            if (k == QLatin1String("ORIG_N11")) dentro = true;
            if (k == QLatin1String("CENQ_O06") || k == QLatin1String("CST_O09") || k == QLatin1String("CST_Q06")) dentro = false;
            if (dentro) r << k;
        }
        return r;
    };
    int id = 9700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.tag), QLatin1String(c.ajuste)).toStdString());
        ++id;
        // Each case gets a note of its own, so no tax columns are left over from the case before.
        // All of them share one access key, although their numbers differ from the one it holds;
        // these builds go through with any key of 44 digits.
        nota(id, 1, kChaveSaida, QStringLiteral("crt_emit = %1").arg(c.crt));
        item(id * 10, id, QLatin1String(c.tag), QLatin1String(c.ajuste));
        const TNFe r = monta(id);
        // Compares the lists in order, so a key that moves within the group fails as well as one
        // that is missing or extra.
        EXPECT_EQ(chavesIcms(r.NFe), c.chaves);
    }
}


// ---- card payments, indirect exports and fuel origin ----

// An exit note of an order charged by card, sold through an intermediary, whose first item exports
// goods bought on two invoices indirectly under a drawback act and whose second has the act only.
class TextoTX2Cartao : public TextoTX2 {
protected:
    void SetUp() override {
        // Has to run first: it opens the database that the inserts below need.
        TextoTX2::SetUp();
        sql(QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, cnpj_credenciadora) "
                           "VALUES (37001, 'Cartão de crédito', 'CT', '01027058000191')"));
        sql(QStringLiteral("INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, descricao, cnpj_intermediador, "
                           "identificacao_perfil, sub_operacao, tipo_exportacao) VALUES (37001, 'Exportação indireta', '11222333000181', "
                           "'loja-frigovale', 'EXP', 'I')"));
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, id_especie_cobranca, sequencial_categoria_pedido) "
                           "VALUES (37001, 1, 37001, 37001)"));
        nota(37001, 1, kChaveExportacao, QStringLiteral("utiliza_intermediador = 1, categoria = 37001, tipo_pagamento_sefaz = '03'"));
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal, "
                           "sequencial_pedido) VALUES (37001, 1, 37001, 37001, 37001)"));
        // Three transactions of the same order. The first has no authorisation code and the last
        // has a blank one, so the middle one, 37002, must be chosen although 37003 has the higher
        // id.
        transacao(37001, "A", nullptr, nullptr);
        transacao(37002, "F", "Mastercard", "A1B2C3");
        transacao(37003, "V", "Mastercard", " ");
        // One drawback number per order item. The second has blanks around it that the text must
        // not show, and each note item below reaches its number through sequencial_item_pedido.
        for (int ip : {37011, 37012})
            sql(QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, numero_drawnback) "
                               "VALUES (:1, 37001, :2)"),
                {ip, ip == 37011 ? QStringLiteral("20269876543") : QStringLiteral(" 20260000001 ")});
        item(37011, 37001, QStringLiteral("000"), QStringLiteral("sequencial_item_pedido = 37011"));
        item(37012, 37001, QStringLiteral("000"), QStringLiteral("sequencial_item_pedido = 37012"));
        for (int ne : {37021, 37022})
            sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, "
                               "chave_acesso_nfe) VALUES (:1, 1, :1, '1', 'NFE', :2)"),
                {ne, chave(ne)});
        // The registration has 15 digits and the text keeps the first 12. The two quantities, 60.5
        // and 39.5, add up to the item's 100.
        exportacao(37031, 37011, "261234567890123", 37021, 60.5);
        exportacao(37032, 37011, "2612345678", 37022, 39.5);
    }
    // The supplier's key of purchase invoice `ne` (its number and code the invoice's id), with its check digit.
    static QString chave(int ne) {
        // The fixed part is 25 digits, the number adds 9, the emission type 1 and the code 8,
        // which makes 43 before the check digit. Here the code is the id itself, padded with
        // zeros: 37021 gives 00037021, without the 10000000 that the company's own notes add.
        const QString base = QStringLiteral("3526122030405000017055001%1").arg(ne, 9, 10, QLatin1Char('0')) + QStringLiteral("1") +
                             QStringLiteral("%1").arg(ne, 8, 10, QLatin1Char('0'));
        return base + core::DigitoChaveAcesso(base);
    }
    void transacao(int id, const char* operacao, const char* bandeira, const char* autorizacao) {
        // A null pointer is stored as NULL and a blank string as it is, so the caller can set up a
        // transaction with no authorisation and one with an empty-looking authorisation as
        // different cases.
        sql(QStringLiteral("INSERT INTO palun_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, "
                           "valor, bandeira, codigo_autorizacao) VALUES (:1, 37001, :2, 1000, :3, :4)"),
            {id, QString::fromLatin1(operacao), bandeira ? QVariant(QString::fromLatin1(bandeira)) : QVariant(),
             autorizacao ? QVariant(QString::fromLatin1(autorizacao)) : QVariant()});
    }
    void exportacao(int id, int item, const char* registro, int nota, double quantidade) {
        sql(QStringLiteral("INSERT INTO palun_nfe.item_nota_exportacao (id_item_nota_exportacao, id_item_nota, numero_registro_exportacao, "
                           "sequencial_nota_entrada, quantidade_exportada) VALUES (:1, :2, :3, :4, :5)"),
            {id, item, QString::fromLatin1(registro), nota, quantidade});
    }
    // The lines between the first opening of a group and its closing, both included.
    static QStringList grupo(const QStringList& linhas, const QString& nome, int vez = 0) {
        qsizetype inicio = -1;
        for (int i = 0; i <= vez; ++i) inicio = linhas.indexOf(QStringLiteral("INCLUIRPARTE=") + nome, inicio + 1);
        if (inicio < 0) return {};
        // Ends at the first closing of the same name after the opening. Parts of another name
        // inside it, such as ExportInd within detExport, are returned as part of the group.
        const qsizetype fim = linhas.indexOf(QStringLiteral("SALVARPARTE=") + nome, inicio);
        return linhas.mid(inicio, fim - inicio + 1);
    }
};

TEST_F(TextoTX2Cartao, AnExitNotePaidByCardWithIndirectExports) {
    const TNFe r = monta(37001);
    confere(r, QStringLiteral("nfe_saida_cartao_exportacao.tx2"));
    // The order's latest authorised transaction, once; the intermediary only in its own group.
    EXPECT_EQ(grupo(r.NFe, QStringLiteral("YA")),
              (QStringList{QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=03"), QStringLiteral("VPAG_YA03=1000.00"),
                           QStringLiteral("TPINTEGRA_YA04A=1"), QStringLiteral("CNPJ_YA05=11222333000181"), QStringLiteral("TBAND_YA06=02"),
                           QStringLiteral("CAUT_YA07=A1B2C3"), QStringLiteral("VTROCO_YA09=0.00"), QStringLiteral("SALVARPARTE=YA")}));
    // Three transactions are stored, but the note is paid once: a payment group for each would
    // multiply the amount paid.
    EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRPARTE=YA")), 1);
    EXPECT_EQ(grupo(r.NFe, QStringLiteral("YB")),
              (QStringList{QStringLiteral("INCLUIRPARTE=YB"), QStringLiteral("CNPJ_YB02=11222333000181"),
                           QStringLiteral("idCadIntTran_YB03=loja-frigovale"), QStringLiteral("SALVARPARTE=YB")}));
    // Two registrations of the first item, the act in each; the second item the act alone.
    EXPECT_EQ(grupo(r.NFe, QStringLiteral("detExport")),
              (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=20269876543"),
                           QStringLiteral("INCLUIRPARTE=ExportInd"), QStringLiteral("NRE_I53=261234567890"),
                           QStringLiteral("CHNFE_I54=35261220304050000170550010000370211000370216"), QStringLiteral("QEXPORT_I55=60.5000"),
                           QStringLiteral("SALVARPARTE=ExportInd"), QStringLiteral("SALVARPARTE=detExport")}));
    // The first item takes two groups, one for each registration, so the third group is the second
    // item's. It has the drawback number alone, with the blanks gone and no ExportInd part.
    EXPECT_EQ(grupo(r.NFe, QStringLiteral("detExport"), 2),
              (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=20260000001"), QStringLiteral("SALVARPARTE=detExport")}));
    EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRPARTE=detExport")), 3);
    // The purchase invoices whose goods leave are referenced once each, by key; a direct export refers to none.
    EXPECT_EQ(grupo(r.NFe, QStringLiteral("Nref")), (QStringList{QStringLiteral("INCLUIRPARTE=Nref"),
                                                                QStringLiteral("REFNFE_BA02=35261220304050000170550010000370211000370216"),
                                                                QStringLiteral("SALVARPARTE=Nref")}));
    EXPECT_EQ(r.NFe.count(QStringLiteral("INCLUIRPARTE=Nref")), 2);
    sql(QStringLiteral("UPDATE palun_ven.categoria_pedido SET tipo_exportacao = 'D' WHERE sequencial_categoria_pedido = 37001"));
    // Changing the category from indirect to direct removes both references, although the purchase
    // invoices are still linked to the item.
    EXPECT_EQ(monta(37001).NFe.count(QStringLiteral("INCLUIRPARTE=Nref")), 0);
}

// Before version 1.10 of the note the acquirer's CNPJ goes; an incoming-note order or a charge kind
// other than card takes the plain payment group.
TEST_F(TextoTX2Cartao, TheAcquirerAndTheChargeKind) {
    // The version is compared within a small margin because it is a decimal number, which may not
    // equal 1.10 exactly. The margin is narrow enough to leave the note's other versions as they
    // are.
    sql(QStringLiteral("UPDATE palun_pdv.nota_tecnica_vigencia SET data_vigencia = TO_DATE('2030-01-01', 'YYYY-MM-DD') "
                       "WHERE codigo = '2020.006' AND ABS(versao - 1.10) < 0.001"));
    EXPECT_TRUE(tem(monta(37001), QStringLiteral("CNPJ_YA05=01027058000191")));
    // With a charge kind other than card, the brand goes while the payment code 03 stays: it comes
    // from the note, not from the order's transactions.
    sql(QStringLiteral("UPDATE palun_fin.especie_cobranca SET tipo = 'CO' WHERE id_especie_cobranca = 37001"));
    const TNFe r = monta(37001);
    EXPECT_FALSE(temChave(r.NFe, QStringLiteral("TBAND_YA06")));
    EXPECT_TRUE(tem(r, QStringLiteral("TPAG_YA02=03")));
}

// Brand name → code, row by row of the table, both spellings of American Express among them.
TEST_F(TextoTX2Cartao, TheCardBrandCodes) {
    struct Caso {
        const char* bandeira;
        const char* codigo;
    };
    std::vector<Caso> casos;
    // Taking the rows from the table itself means that a brand added there is tested without a
    // change here. The three rows added by hand cover what the table cannot show: blanks and lower
    // case, a second spelling, and an unknown brand, which gets 99.
    for (const auto& b : edoc_sql::kBandeirasCartao) casos.push_back({b.nome, b.codigo});
    casos.push_back({" visa ", "01"});
    casos.push_back({"American Express", "03"});
    casos.push_back({"NUBANK", "99"});
    auto q = consultas::Nova("Q_TagsNFePagamentoCartao", edoc_sql::tx2PagamentoCartao());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bandeira);
        // Changes transaction 37002, the one the payment query picks for this order. Altering
        // either of the others would leave the result as it was.
        sql(QStringLiteral("UPDATE palun_ven.historico_transacao_cartao SET bandeira = :1 WHERE id_historico_transacao_cartao = 37002"),
            {QString::fromLatin1(c.bandeira)});
        // The query is prepared once and run for each brand. It has to be closed first so that the
        // next Open reads the updated brand and not the row fetched before.
        q->Close();
        q->ParamByName(QStringLiteral("ID_NOTA")).setValue(37001);
        q->ParamByName(QStringLiteral("ENVIOU_B25C")).setValue(0);
        q->ParamByName(QStringLiteral("CNPJ_INTERMED")).setAsString(QString());
        q->ParamByName(QStringLiteral("VIGENTE_110")).setValue(1);
        q->ParamByName(QStringLiteral("VIGENTE_120")).setValue(1);
        q->Open();
        // Stops the test if no transaction was selected, since reading a field of an empty result
        // would say nothing about the brand table.
        ASSERT_FALSE(q->IsEmpty());
        EXPECT_EQ(q->FieldByName(QStringLiteral("TBAND_YA06")).AsString(), QString::fromLatin1(c.codigo));
    }
}

// No indirect export outside an EXP category or on layout 2; the fuel origin only on layout 3, each
// origin with the item's import declaration.
TEST_F(TextoTX2Cartao, ExportsByCategoryAndLayoutAndTheFuelOrigin) {
    QStringList l;
    // Calls the export step for one item without building the note. The item's two registrations
    // give two ExportInd parts before anything is changed.
    tela->incluirDetExportTX2(l, 37011);
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=ExportInd")), 2);
    for (const char* ajuste : {"UPDATE palun_ven.categoria_pedido SET tipo_exportacao = 'D' WHERE sequencial_categoria_pedido = 37001",
                               "UPDATE palun_ven.parametros SET versao_xml_nfe = '2.00' WHERE codigo_empresa = 1"}) {
        SCOPED_TRACE(ajuste);
        sql(QString::fromLatin1(ajuste));
        // The step appends to the list it is given, so the list is emptied before each call.
        l.clear();
        tela->incluirDetExportTX2(l, 37011);
        // Without the indirect part the drawback number still has to go, once and not once per
        // registration.
        EXPECT_EQ(l, (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=20269876543"),
                                  QStringLiteral("SALVARPARTE=detExport")}));
    }
    // With the drawback number gone as well, nothing is left to say about the export, and no empty
    // detExport group may be written.
    sql(QStringLiteral("UPDATE palun_ven.item_pedido SET numero_drawnback = NULL"));
    l.clear();
    tela->incluirDetExportTX2(l, 37011);
    EXPECT_TRUE(l.isEmpty());

    // Two origins for the same item, 70% domestic and 30% imported, together the whole quantity.
    // Each must get its own LA18 part.
    sql(QStringLiteral("INSERT INTO palun_nfe.item_nota_origem_combustivel (id_item_nota_origem_comb, id_item_nota, indicador_importacao, "
                       "codigo_uf_origem, percentual_origem) VALUES (37041, 37012, 0, 35, 70)"));
    sql(QStringLiteral("INSERT INTO palun_nfe.item_nota_origem_combustivel (id_item_nota_origem_comb, id_item_nota, indicador_importacao, "
                       "codigo_uf_origem, percentual_origem) VALUES (37042, 37012, 1, 41, 30)"));
    // The fuel's origin goes in every layout, 4.00 as 3.10.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET versao_xml_nfe = '4.00' WHERE codigo_empresa = 1"));
    l.clear();
    // The return value tells the caller that at least one origin was written. The first five lines
    // are then one complete part, with the percentage in four decimals.
    EXPECT_TRUE(tela->incluirOrigemCombustivelTX2(l, 37012));
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=LA18")), 2);
    EXPECT_EQ(l.mid(0, 5), (QStringList{QStringLiteral("INCLUIRPARTE=LA18"), QStringLiteral("INDIMPORT_LA19=0"), QStringLiteral("CUFORIG_LA20=35"),
                                        QStringLiteral("PORIG_LA21=70.0000"), QStringLiteral("SALVARPARTE=LA18")}));
    sql(QStringLiteral("UPDATE palun_ven.parametros SET versao_xml_nfe = '3.10' WHERE codigo_empresa = 1"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie) "
                       "VALUES (37050, 1, 37050, '1', 'NFE')"));
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, numero_di, data_registro_di, "
                       "local_desembaraco, uf_desembaraco, data_desembaraco, tpvia_transporte_intermediario, import_tipo_intermediador, "
                       "id_entidade_exportador) VALUES (37051, 37050, '2699887766', TO_DATE('2026-12-01', 'YYYY-MM-DD'), 'Paranaguá', 'PR', "
                       "TO_DATE('2026-12-03', 'YYYY-MM-DD'), 1, 1, 95101)"));
    // From here the item leads to an import declaration, through the same column the import note
    // uses for its own item.
    sql(QStringLiteral("UPDATE palun_nfe.item_nota SET sequencial_item_entrada = 37051 WHERE id_item_nota = 37012"));
    l.clear();
    EXPECT_TRUE(tela->incluirOrigemCombustivelTX2(l, 37012));
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=DI")), 2);
    EXPECT_EQ(l.mid(0, 5), (QStringList{QStringLiteral("INCLUIRPARTE=LA18"), QStringLiteral("INDIMPORT_LA19=0"), QStringLiteral("CUFORIG_LA20=35"),
                                        QStringLiteral("PORIG_LA21=70.0000"), QStringLiteral("SALVARPARTE=LA18")}));
    // The declaration comes straight after the closing line of its origin's part, at index 5, and
    // is repeated for the second origin, so the text ends on a closing DI.
    EXPECT_EQ(l.at(5), QStringLiteral("INCLUIRPARTE=DI"));
    EXPECT_TRUE(l.contains(QStringLiteral("PORIG_LA21=30.0000")));
    EXPECT_EQ(l.last(), QStringLiteral("SALVARPARTE=DI"));
}

}  // namespace
