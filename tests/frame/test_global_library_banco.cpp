// The shared database routines on a real embedded session.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "RecordingConnection.h"
#include "ScriptedDialogsScope.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/ReadScope.h"
#include "tests/support/ContaComandos.h"

#include <gtest/gtest.h>

using testing_frame::LibraryOnDatabase;

namespace {

// GoogleTest builds a new fixture for each test, and with it a new lib_, so tests may delete whole
// tables without disturbing one another. Tests that swap the connection of DataModule_Library must
// do so while lib_ is alive.
class Banco : public ::testing::Test {
protected:
    // The flag is global and outlives the fixture, so it is put back for whichever test runs next.
    void TearDown() override { LogAuditoriaHabilitado = false; }
    LibraryOnDatabase lib_;
};

// A plain TEST and not a Banco one, because each case logs on as its own user. The row is written
// when three things hold together: ativa_log_auditoria is 0, the list flag is set and the user is
// not PALUN. The first four cases break one condition each, the fifth breaks none.
TEST(BancoAuditoria, RowOnlyWhenSwitchedOnAfterAListAndNotForTheSchemaOwner) {
    const struct {
        const char* caso;
        QVariant ativa;  // ativa_log_auditoria; invalid = Null
        bool listaCriada;
        const char* usuario;
        int linhas;
    } casos[] = {
        {"switched off (1)", 1, true, "COMPRAS", 0},
        {"not configured (Null)", QVariant(), true, "COMPRAS", 0},
        {"before any browse list", 0, false, "COMPRAS", 0},
        {"schema owner", 0, true, "PALUN", 0},
        {"all conditions met", 0, true, "COMPRAS", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new session for each case leaves the log empty at the start, so the count afterwards
        // is exactly 0 or 1.
        LibraryOnDatabase lib{QString::fromLatin1(c.usuario)};
        db::execSql(lib.conn(), QStringLiteral("update palun.config_palun set ativa_log_auditoria = :1"), {c.ativa});
        // Sets directly the flag that stands for a browse list having been created; no list is
        // opened here.
        LogAuditoriaHabilitado = c.listaCriada;
        // The caller's transaction is opened only to be rolled back, so a row still there
        // afterwards cannot have depended on the caller's commit.
        lib.conn().startTransaction();
        RegistraLogAuditoria(QStringLiteral("Nota 123 alterada"), QStringLiteral("Alteração"), QStringLiteral("F_Nota"));
        lib.conn().rollback();  // the block commits by itself
        // Reset before the assertion, which leaves the function when it fails; there is no
        // TearDown here to do it.
        LogAuditoriaHabilitado = false;
        ASSERT_EQ(lib.conta(QStringLiteral("select count(*) from palun.log_palun")), c.linhas);
        // The cases that write nothing have no row to examine.
        if (!c.linhas) continue;
        auto st = lib.conn().prepare(QStringLiteral("select usuario, data, form, action, observacao from palun.log_palun"));
        st->execute();
        ASSERT_TRUE(st->fetch());
        EXPECT_EQ(st->value(0).toString(), QStringLiteral("COMPRAS"));
        // Exact equality holds because the row is stamped with the test's server clock, not with
        // the time of the machine running the test.
        EXPECT_EQ(st->value(1).value<core::TDateTime>().value, testing_frame::relogioDoServidor().value);
        EXPECT_EQ(st->value(2).toString(), QStringLiteral("F_Nota"));
        EXPECT_EQ(st->value(3).toString(), QStringLiteral("Alteração"));
        EXPECT_EQ(st->value(4).toString(), QStringLiteral("Nota 123 alterada"));
    }
}

TEST_F(Banco, CompanyUserAndClock) {
    // The current company is state of the database session, so it is set on the same connection
    // that EmpresaAtual then asks.
    db::execSql(lib_.conn(), QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:1); END;"), {2.0});
    EXPECT_EQ(EmpresaAtual(), QVariant(2));
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("COMPRAS"));
    EXPECT_GT(CodigoUsuarioBanco(), 0);
    EXPECT_EQ(DataHoraServidor().value, testing_frame::relogioDoServidor().value);
    EXPECT_EQ(NomeInstalacao(), QStringLiteral("FRIGORÍFICO VALE DO PARANAPANEMA"));
    EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORÍFICO VALE DO PARANAPANEMA LTDA"));
    // An unknown company gives an empty text, not an error, and RamoAtividadeEmpresa does the same
    // below.
    EXPECT_EQ(NomeEmpresa(99), QString());
    EXPECT_EQ(RamoAtividadeEmpresa(2), QStringLiteral("Abate de bovinos e suínos"));
    EXPECT_EQ(RamoAtividadeEmpresa(99), QString());
    EXPECT_TRUE(LogotipoEmpresa().isNull());  // the demo companies have no logo
}

TEST_F(Banco, AllCompaniesNeedNoQuery) {
    // With no connection attached any statement fails, so a name that still comes back was
    // produced without one. NomeEmpresa(1) throwing shows that the detachment took effect.
    DataModule_Library->Database1.detach();
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    // Zero is not the only code for all companies; a negative one gives the same text.
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
    EXPECT_THROW(NomeEmpresa(1), core::EDatabaseError);
    EXPECT_TRUE(LogotipoEmpresa().isNull());  // errors give no logo
}

TEST_F(Banco, SequenceNameIsTrimmedAndChecked) {
    // The starting number is not assumed: later values are compared with this first one.
    const double a = ProximaSequencia(QStringLiteral("palun_mat.seq_material"));
    EXPECT_EQ(ProximaSequencia(QStringLiteral("  palun_mat.seq_material \t")), a + 1);
    // The name is trimmed before it is quoted in the message, as the first case shows, and an
    // empty name leaves two blanks in a row. Text that goes on after a name is refused whole and
    // quoted back as it came.
    const struct {
        const char* nome;
        const char* mensagem;
    } recusas[] = {
        {" palun_mat.nao_existe ", "Sequence palun_mat.nao_existe não existe!"},
        {"dual; delete palun.config_palun", "Sequence dual; delete palun.config_palun não existe!"},
        {"palun_mat.seq_material.NEXTVAL x from dual --", "Sequence palun_mat.seq_material.NEXTVAL x from dual -- não existe!"},
        {"", "Sequence  não existe!"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.nome);
        try {
            ProximaSequencia(QString::fromUtf8(r.nome));
            ADD_FAILURE() << "no error";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(r.mensagem));
        }
    }
    // One of the refused names contained a delete on this table; its single row is still there, so
    // that text was not run.
    EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.config_palun")), 1);
    // The numbers so far were a and a + 1, so a + 2 proves that no refused call used up a value,
    // even the one that began with this sequence's name.
    EXPECT_EQ(ProximaSequencia(QStringLiteral("palun_mat.seq_material")), a + 2);
    // Any other failure gives the same message with its cause on the next line.
    DataModule_Library->Database1.detach();
    try {
        ProximaSequencia(QStringLiteral("palun_mat.seq_material"));
        ADD_FAILURE() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Sequence palun_mat.seq_material não existe!\n"))) << e.Message().toStdString();
        // Only the presence of a cause is checked, as its wording comes from the database layer.
        EXPECT_GT(e.Message().size(), QStringLiteral("Sequence palun_mat.seq_material não existe!\n").size());
    }
}

TEST_F(Banco, ConfigurationColumnsAndLookups) {
    EXPECT_EQ(BuscaConfiguracao(QStringLiteral("codigo_pais_empresa")).toInt(), 1058);
    // An expression followed by more text is not accepted as a column and surfaces as a database
    // error.
    EXPECT_THROW(BuscaConfiguracao(QStringLiteral("1 from dual; --")), core::EDatabaseError);
    // Without its settings row the lookup answers Null instead of raising.
    db::execSql(lib_.conn(), QStringLiteral("delete from palun.config_palun"));
    EXPECT_TRUE(core::VarIsNull(BuscaConfiguracao(QStringLiteral("codigo_pais_empresa"))));

    const QString tabela = QStringLiteral("PALUN_FIS.EMPRESA");
    // The arguments are the table, the column wanted, the key column, an extra condition and the
    // key value; {} stands for no condition.
    EXPECT_EQ(BuscaCampo(tabela, QStringLiteral("NOME_FANTASIA"), QStringLiteral("CODIGO_EMPRESA"), {}, 2).toString(),
              QStringLiteral("Frigovale MS"));
    EXPECT_EQ(BuscaCampo(tabela, QStringLiteral("NOME_FANTASIA"), QStringLiteral("CGC"), {}, QStringLiteral("11222333000181"))
                  .toString(),
              QStringLiteral("Frigovale"));
    EXPECT_EQ(BuscaCampo(tabela, QStringLiteral("NOME_FANTASIA"), QStringLiteral("CODIGO_EMPRESA"),
                         QStringLiteral("UF = 'MS'"), 2).toString(),
              QStringLiteral("Frigovale MS"));
    // The extra condition is added to the key, not used in its place: company 2 exists but is in
    // MS, so asking for SP leaves no row and the answer is Null.
    EXPECT_TRUE(core::VarIsNull(
        BuscaCampo(tabela, QStringLiteral("NOME_FANTASIA"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("UF = 'SP'"), 2)));

    // A missing row is a null pointer here, where BuscaCampo gives Null, so callers have to test
    // the pointer before reading columns.
    EXPECT_EQ(BuscaRegistro(tabela, QStringLiteral("UF, CIDADE"), QStringLiteral("CODIGO_EMPRESA"), {}, 99), nullptr);
    auto registro = BuscaRegistro(tabela, QStringLiteral("CODIGO_EMPRESA, UF, EMAIL, LOGOTIPO"),
                                  QStringLiteral("CODIGO_EMPRESA"), {}, 2.0);
    ASSERT_NE(registro, nullptr);
    // Columns come back in the order requested, and the count is asserted first because the lines
    // below index up to 3.
    ASSERT_EQ(registro->Count(), 4);
    EXPECT_EQ((*registro)[1].Name(), QStringLiteral("UF"));
    EXPECT_EQ((*registro)[1].AsString(), QStringLiteral("MS"));
    EXPECT_EQ((*registro)[0].AsString(), QStringLiteral("2"));
    EXPECT_EQ((*registro)[0].ParamType(), db::ParamDirection::InputOutput);
    // A column that is null in the table stays null in the record.
    EXPECT_TRUE((*registro)[3].IsNull());
}


TEST_F(Banco, InsideOneActionALookedUpRowIsReadOnceWhicheverOfItsColumnsAreAsked) {
    // Wraps the session's connection and counts the statements prepared through it. It has to
    // become the library's connection, or the lookups would go past the counter.
    testing_support::ContaComandos conta(lib_.conn());
    DataModule_Library->Database1.detach();
    DataModule_Library->Database1.attach(&conta);
    const QString empresa = QStringLiteral("PALUN_FIS.EMPRESA"), codigo = QStringLiteral("CODIGO_EMPRESA");
    {
        // Rows are reused only while this object lives, so the braces mark the extent of one
        // action.
        db::ReadScope acao;
        EXPECT_EQ(BuscaCampo(empresa, QStringLiteral("NOME_FANTASIA"), codigo, {}, 2).toString(), QStringLiteral("Frigovale MS"));
        // Names in lower case and a key of 2.0 instead of 2 still find the row already read, so
        // neither letter case nor number type makes a different key.
        EXPECT_EQ(BuscaCampo(QStringLiteral("palun_fis.empresa"), QStringLiteral("uf"), QStringLiteral("codigo_empresa"), {}, 2.0).toString(),
                  QStringLiteral("MS"));
        // NVL of a plain column is worked out from the row already read: the logo is null, so the
        // result is 7 without another statement.
        EXPECT_EQ(BuscaCampo(empresa, QStringLiteral("nvl(LOGOTIPO, 7)"), codigo, {}, 2).toInt(), 7) << "no logo";
        EXPECT_TRUE(core::VarIsNull(BuscaCampo(empresa, QStringLiteral("UF"), codigo, {}, 99))) << "no row";
        EXPECT_EQ(BuscaConfiguracao(QStringLiteral("codigo_pais_empresa")).toInt(), 1058);
        EXPECT_FALSE(core::VarIsNull(BuscaConfiguracao(QStringLiteral("INICIO_IMPOSTO_ENTRADA_AUTO")))) << "the demo's start date";
        // Six lookups lead up to this count: three on company 2, one on company 99 and two on the
        // settings, which makes three distinct rows.
        EXPECT_EQ(conta.preparadas, 3) << "company 2, company 99 and the settings, each read once";
        // Anything but a column (or NVL of one) is its own statement, as outside an action.
        EXPECT_EQ(BuscaCampo(empresa, QStringLiteral("LOWER(UF)"), codigo, {}, 2).toString(), QStringLiteral("ms"));
        // Having the row at hand does not hide a wrong column name; it still raises.
        EXPECT_THROW(BuscaCampo(empresa, QStringLiteral("NAO_EXISTE"), codigo, {}, 2), core::EDatabaseError);
        // A write in between is seen.
        db::execSql(conta, QStringLiteral("update palun_fis.empresa set uf = 'MT' where codigo_empresa = 2"));
        EXPECT_EQ(BuscaCampo(empresa, QStringLiteral("UF"), codigo, {}, 2).toString(), QStringLiteral("MT"));
    }
    // The counter is a local object and dies with this function, so the library is handed back to
    // the fixture's connection, which lives longer.
    DataModule_Library->Database1.detach();
    DataModule_Library->Database1.attach(&lib_.conn());
}

TEST_F(Banco, LookupStatementIsOneLineWithoutFilterAndTwoWithIt) {
    // Shared with the recording connection, so the statements can still be examined after that
    // connection has been detached.
    auto roteiro = std::make_shared<testing_frame::Roteiro>();
    testing_frame::RecordingConnection gravador(roteiro);
    DataModule_Library->Database1.detach();
    DataModule_Library->Database1.attach(&gravador);
    BuscaCampo(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("K"), {}, 12.5);
    BuscaCampo(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("X = 1"), 7);
    // Detached before the assertions, so that a failing one cannot leave the library pointing at a
    // local object.
    DataModule_Library->Database1.detach();
    ASSERT_EQ(roteiro->executados.size(), 2);
    EXPECT_EQ(roteiro->executados[0].sql.trimmed(), QStringLiteral("SELECT C FROM T WHERE K = :1"));
    // The key is bound as text with a decimal comma: 12.5 travels as 12,5 and 7 as 7, both under
    // parameter 1.
    EXPECT_EQ(roteiro->executados[0].valores.value(QStringLiteral("1")), QVariant(QStringLiteral("12,5")));
    EXPECT_EQ(roteiro->executados[0].tipos.value(QStringLiteral("1")), db::FieldType::String);
    // The parentheses keep an OR inside the extra condition from escaping the key test.
    EXPECT_EQ(roteiro->executados[1].sql.trimmed(), QStringLiteral("SELECT C FROM T WHERE K = :1\nAND (X = 1)"));
    EXPECT_EQ(roteiro->executados[1].valores.value(QStringLiteral("1")), QVariant(QStringLiteral("7")));
}

TEST_F(Banco, ScratchKeysByValueType) {
    // The type of the value decides, not whether it could be converted: int and qlonglong go to
    // numero and text to caracter, while true and an unsigned short of 5 are refused although both
    // could become numbers.
    const struct {
        const char* caso;
        QVariant valor;
        const char* coluna;  // nullptr: refused
    } casos[] = {
        {"text", QStringLiteral("PED-0042"), "caracter"},
        {"integer", 42, "numero"},
        {"integer read from a field", QVariant::fromValue<qlonglong>(43), "numero"},
        {"boolean", true, nullptr},
        {"null", QVariant(), nullptr},
        {"word", QVariant::fromValue<ushort>(5), nullptr},
        {"bytes", QByteArray("abc"), nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts with key 5 empty.
        LimpaClausulaIn(5);
        if (!c.coluna) {
            try {
                InsereClausulaIn(5, c.valor);
                ADD_FAILURE() << "accepted";
            } catch (const core::Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Tipo de dado inválido!"));
            }
            // Counts the whole table and not only key 5, which works because every accepted case
            // also removes its rows under key 6.
            EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.clausula_in")), 0);
            continue;
        }
        InsereClausulaIn(5, c.valor);
        // The same value under a second key is there to show later that clearing key 5 leaves key
        // 6 alone.
        InsereClausulaIn(6, c.valor);
        const QString col = QString::fromLatin1(c.coluna);
        // A column name cannot be a bound parameter, so it is joined into the text; it comes from
        // the table of cases above.
        EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.clausula_in where chave = 5 and ") + col +
                             QStringLiteral(" is not null")), 1);
        // Compared as text, so an int and the number type the database returns can be matched
        // directly.
        EXPECT_EQ(db::selectValue(lib_.conn(), QStringLiteral("select ") + col +
                                                   QStringLiteral(" from palun.clausula_in where chave = 5")).toString(),
                  c.valor.toString());
        LimpaClausulaIn(5);
        EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.clausula_in where chave = 5")), 0);
        EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.clausula_in where chave = 6")), 1);
        LimpaClausulaIn(6);
    }
}

// A list of values keeps its order and its columns; one bad value writes none of them.
TEST_F(Banco, ScratchKeysOfAListInItsOrder) {
    // Numbers and text are mixed on purpose: each value goes to the column for its own type, so
    // one list fills both.
    InsereClausulaIn(7, QList<core::Variant>{30, QStringLiteral("b"), 10, 20});
    auto st = lib_.conn().prepare(QStringLiteral("select numero, caracter from palun.clausula_in where chave = 7"));
    st->execute();
    QStringList linhas;
    while (st->fetch()) linhas << core::VarToStr(st->value(0)) + QLatin1Char('/') + core::VarToStr(st->value(1));
    EXPECT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas.filter(QStringLiteral("/b")).size(), 1);
    // The text row is taken out before the order is compared, so only the sequence 30, 10, 20 is
    // required and the letter may stand anywhere.
    linhas.removeAll(QStringLiteral("/b"));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("30/"), QStringLiteral("10/"), QStringLiteral("20/")}));
    LimpaClausulaIn(7);
    // The Null comes last, after two acceptable values, so finding no rows afterwards shows that
    // the earlier ones were not left behind.
    EXPECT_THROW(InsereClausulaIn(7, QList<core::Variant>{1, 2, core::Variant()}), core::Exception);
    EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.clausula_in where chave = 7")), 0);
    // An empty list is accepted and is not treated as an invalid value.
    EXPECT_NO_THROW(InsereClausulaIn(7, QList<core::Variant>{}));
}

// The value travels as text; the server converts it to the column's type.
TEST_F(Banco, ScratchKeysOfFractionsAndDatesAsText) {
    // A probe under its own key: text with a decimal comma is bound to a numeric column, and the
    // rest of the test runs only if it reads back as 12.5.
    db::execSql(lib_.conn(), QStringLiteral("insert into palun.clausula_in (chave, numero) values (99, :1)"), {QStringLiteral("12,5")});
    if (db::selectValue(lib_.conn(), QStringLiteral("select numero from palun.clausula_in where chave = 99")).toDouble() != 12.5)
        GTEST_SKIP() << "PENDING: the server does not convert bound text into NUMBER and DATE columns yet";
    // The fraction and the date share key 8, so each is found again by the column that is not
    // null.
    InsereClausulaIn(8, 12.5);
    InsereClausulaIn(8, core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 9)));
    EXPECT_EQ(db::selectValue(lib_.conn(), QStringLiteral("select numero from palun.clausula_in where chave = 8 and numero is not null"))
                  .toDouble(), 12.5);
    EXPECT_EQ(core::VarToDateTime(db::selectValue(lib_.conn(),
                  QStringLiteral("select data from palun.clausula_in where chave = 8 and data is not null"))).value,
              core::TDateTime::fromParts(2026, 3, 9).value);
}

TEST_F(Banco, ChangedAndChangedBackIsNoChange) {
    db::Query q(QStringLiteral("Q_Empresa"));
    // A null pointer and a query that was never opened both answer false, so callers need no check
    // of their own.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("select codigo_empresa, razao_social, logotipo from palun_fis.empresa where codigo_empresa = :c"));
    // No company has code 99, so the query opens with no rows.
    q.ParamByName(QStringLiteral("c")).setAsInteger(99);
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));  // empty
    q.Close();
    // Closed first and opened again, so that the new parameter value takes effect.
    q.ParamByName(QStringLiteral("c")).setAsInteger(1);
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));  // browsing
    q.Edit();
    // Kept so that exactly the same text can be put back below.
    const QString antes = q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).setAsString(QStringLiteral("Outra Razão"));
    EXPECT_TRUE(RegistroAlterado(&q));
    // With the old text restored the answer is false again, so the routine compares values and
    // does not merely ask whether a field was assigned.
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).setAsString(antes);
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("LOGOTIPO")).setAsBytes(QByteArray("png"));
    EXPECT_TRUE(RegistroAlterado(&q));  // a blob assigned
    q.Cancel();
    // A new record with nothing filled in does not count as changed; the first field assigned
    // makes it so.
    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(7);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
}

TEST_F(Banco, ReopenReturnsToTheRow) {
    auto q = AbreConsulta(QStringLiteral("select codigo_empresa from palun_fis.empresa order by codigo_empresa"));
    // The last row is chosen because a fresh open stands on the first, so being there again shows
    // that the position was restored.
    q->Last();
    const qint64 ultima = q->Fields(0).AsInteger();
    ReabreDataSet(*q);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->Fields(0).AsInteger(), ultima);
    // With the remembered row gone and the table empty, reopening has to end as an empty set and
    // not as an error.
    db::execSql(lib_.conn(), QStringLiteral("delete from palun_fis.filial"));
    db::execSql(lib_.conn(), QStringLiteral("delete from palun_fis.empresa"));
    ReabreDataSet(*q);
    EXPECT_TRUE(q->IsEmpty());
}

TEST_F(Banco, IntegrationResourceNeedsAMatchingApiWithUrl) {
    const QString insApi = QStringLiteral("insert into palun_mat.integracao_api (id_integracao_api, nome, url) values (:1, :2, :3)");
    const QString insRec = QStringLiteral(
        "insert into palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) values (:1, :2, :3)");
    // Beside the demo's configured webhooks (ids 1).
    db::execSql(lib_.conn(), insApi, {11, QStringLiteral("Plataforma WebHooks Central"), QStringLiteral("https://hooks.exemplo")});
    db::execSql(lib_.conn(), insRec, {11, 11, QStringLiteral("Reclassificacao")});
    // The URL is left null, so this API differs from the one above in the point the last case
    // tests.
    db::execSql(lib_.conn(), insApi, {12, QStringLiteral("Checkout Cartão"), QVariant()});
    db::execSql(lib_.conn(), insRec, {12, 12, QStringLiteral("Link")});
    // The API is matched by part of its name and the resource by its whole name, both ignoring
    // case: webhooks is found inside Plataforma WebHooks Central, but Reclass does not match
    // Reclassificacao. In the last case both names match and only the missing URL makes the answer
    // false.
    const struct {
        const char* api;
        const char* recurso;
        bool configurado;
    } casos[] = {
        {"webhooks", "RECLASSIFICACAO", true},
        {"Central", "reclassificacao", true},
        {"webhooks", "Reclass", false},
        {"pamcard", "Reclassificacao", false},
        {"Checkout", "Link", false},  // no URL
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.api) + "/" + c.recurso);
        EXPECT_EQ(RecursoIntegracaoConfigurado(QString::fromUtf8(c.api), QString::fromUtf8(c.recurso)), c.configurado);
    }
}

TEST_F(Banco, SmallChecks) {
    // An identifier with no entity behind it counts as inactive.
    EXPECT_EQ(EntidadeAtiva(-1), 0);
    // The expected value is read from the table, so the test does not depend on how the demo data
    // marks this entity.
    const int ativa = lib_.conta(QStringLiteral("select ativa from palun_ven.entidade where id_entidade = 1"));
    EXPECT_EQ(EntidadeAtiva(1), ativa);
    EXPECT_TRUE(TemPermissao(QStringLiteral("Imprimir"), QStringLiteral("F_Qualquer")));
    EXPECT_EQ(MensagemErroBanco(QStringLiteral("Texto qualquer")), QStringLiteral("Texto qualquer"));
    // The code in front is removed and only the message remains; text without such a code, as on
    // the line above, passes unchanged.
    EXPECT_EQ(MensagemErroBanco(QStringLiteral("ORA-20001: Nota já fechada")), QStringLiteral("Nota já fechada"));
    EXPECT_EQ(BuscaOperacaoDIEF(QStringLiteral("'DE','FE'"), 1101, 0).toString(), QStringLiteral("102"));
    // The first argument must be a list of quoted values; text that closes the list and adds a
    // condition is refused.
    EXPECT_THROW(BuscaOperacaoDIEF(QStringLiteral("'DE') or (1=1"), 1101, 0), core::EDatabaseError);
    EXPECT_EQ(LiberaVencimentoPagar(QStringLiteral("123"), QStringLiteral("COMPRAS"), 1, 1,
                                    core::TDateTime::fromParts(2026, 3, 9)), 0);
}

TEST_F(Banco, CTePermissionWarnsAndAbortsWithoutAnEmployeeOrWithZero) {
    testing_frame::ScriptedDialogsScope dialogs;
    EXPECT_NO_THROW(VerificaPermissaoFaturarCTe());  // the demo buyer may
    // With no employee row for the user, permission is refused. This differs from a row whose
    // column is null, which is allowed further down.
    db::execSql(lib_.conn(), QStringLiteral("delete from palun_rh.funcionario where username = 'COMPRAS'"));
    // The expected text is queued before the call, because the warning appears inside it. Here and
    // below only a fragment of the message is given.
    dialogs->expect(QStringLiteral("não tem Permissão para Manifestar um CTe"));
    EXPECT_THROW(VerificaPermissaoFaturarCTe(), core::EAbort);
    // Asserted so that reading the last message is valid, and to show that the permitted call
    // before it showed none.
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages().last().type, ui::mtWarning);
    db::execSql(lib_.conn(), QStringLiteral("insert into palun_rh.funcionario (codigo_funcionario, nome, username, "
                                            "cte_permitir_faturar) values (900, 'Compras', 'COMPRAS', NULL)"));
    EXPECT_NO_THROW(VerificaPermissaoFaturarCTe());  // null means allowed
    // Only an explicit 0 refuses, and its message differs from the one for a missing employee.
    db::execSql(lib_.conn(), QStringLiteral("update palun_rh.funcionario set cte_permitir_faturar = 0 where codigo_funcionario = 900"));
    dialogs->expect(QStringLiteral("sub-aba \"CTe\". Por Favor Verifique!"));
    EXPECT_THROW(VerificaPermissaoFaturarCTe(), core::EAbort);
}

TEST_F(Banco, BankSlipApprovalWarnsNamingTheAccount) {
    testing_frame::ScriptedDialogsScope dialogs;
    // Registers cobrança type 3 for account 10 and leaves type 4 without a row. The column
    // homologado is 0 here, and the first check below answers true, so 0 reads as approved.
    db::execSql(lib_.conn(), QStringLiteral("insert into palun_fin.homologacao_boleto (id_homologacao_boleto, "
                                            "sequencial_conta_corrente, id_especie_cobranca, homologado) values (1, 10, 3, 0)"));
    EXPECT_TRUE(BoletoHomologado(QStringLiteral("12345-6"), true, 10, 3));
    // The second argument decides whether a refusal is announced: with false the answer is the
    // same but no dialog is expected.
    EXPECT_FALSE(BoletoHomologado(QStringLiteral("12345-6"), false, 10, 4));
    dialogs->expect(QString());
    EXPECT_FALSE(BoletoHomologado(QStringLiteral("12345-6"), true, 10, 4));
    const auto& m = dialogs->messages().last();
    EXPECT_EQ(m.caption, QStringLiteral(".:: Advertência ::."));
    // The type number is padded to five digits, so 4 appears as 00004. The account is shown as the
    // text passed in, while the row is found through the number 10. The whole sentence is
    // compared, including the two blanks after the number.
    EXPECT_EQ(m.text, QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 12345-6, espécie de "
                                     "cobrança 00004  e não será possível a emissão do boleto, por favor, contacte o "
                                     "administrador do sistema!"));
}

}  // namespace
