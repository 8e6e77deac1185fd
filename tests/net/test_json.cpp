// JSON pieces of the outside services: numbers kept as written, objects read strictly, and
// dataset rows turned into objects by the converter's rules.
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/net/DataSetJson.h"
#include "platform/net/Json.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(Json, NumbersFromTextKeepTheirTextOrAreRefused) {
    const struct {
        const char* texto;
        const char* json;  // nullptr: refused
    } casos[] = {{"123", "123"}, {"-7", "-7"}, {"0", "0"}, {"12.5", "12.5"},
                 {"", nullptr},  {"12a", nullptr}, {"1,5", nullptr}, {" 12", nullptr}, {"007", nullptr}, {"1}", nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        if (c.json) {
            EXPECT_EQ(net::dump(net::numberFromText(QString::fromUtf8(c.texto))), QByteArray(c.json));
        } else {
            EXPECT_THROW(net::numberFromText(QString::fromUtf8(c.texto)), core::EConvertError);
        }
    }
}

TEST(Json, ObjectsKeepMemberOrderAndAccentsAndOnlyObjectsParse) {
    net::Json o = net::Json::object();
    o["zeta"] = "último";
    o["alfa"] = 1;
    EXPECT_EQ(net::dump(o), QByteArray("{\"zeta\":\"último\",\"alfa\":1}"));
    EXPECT_EQ(net::memberText(net::parseObject(R"({"status":"OK","n":3})"), "n"), QStringLiteral("3"));
    EXPECT_EQ(net::memberText(net::parseObject(R"({"status":"OK"})"), "message"), QString());
    for (const char* ruim : {"", "[1]", "\"texto\"", "{\"a\":", "status message"})
        EXPECT_THROW(net::parseObject(ruim), core::EConvertError) << ruim;
}

TEST(DataSetJson, RowsBecomeObjectsByTheConverterRules) {
    testing_support::TestDatabase banco;
    auto conn = banco.connect();
    db::Database base(QStringLiteral("Base_Json"));
    base.attach(conn.get());
    const auto dia = [](int h, int m, int sec) { return core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 9, h, m, sec)); };
    db::execSql(*conn, QStringLiteral("insert into palun_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, data_criacao, operacao) "
                                      "values (:1, :2, :3, :4)"),
                {1, 1, dia(14, 5, 9), QStringLiteral("C")});
    db::execSql(*conn, QStringLiteral("insert into palun_pcp.tabela_pcp (id_tabela_pcp) values (2)"));
    db::execSql(*conn, QStringLiteral("insert into palun_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, data_criacao, operacao) "
                                      "values (:1, :2, :3, :4)"),
                {3, 3, dia(0, 0, 0), QStringLiteral("S")});
    db::execSql(*conn, QStringLiteral("insert into palun_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, peso) "
                                      "values (:1, :2, 1, :3)"),
                {1, 1, 2.5});
    db::execSql(*conn, QStringLiteral("insert into palun_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, peso) "
                                      "values (:1, :2, 1, :3)"),
                {2, 3, 10.0});
    db::Query q;
    q.setDatabaseName(QStringLiteral("Base_Json"));
    q.SQL().setLines({QStringLiteral("select t.operacao \"Operacao\", t.codigo_empresa, l.peso, t.data_criacao"),
                      QStringLiteral("  from palun_pcp.tabela_pcp t left join palun_pcp.lote_entrada l on l.id_tabela_pcp = t.id_tabela_pcp"),
                      QStringLiteral(" order by t.id_tabela_pcp")});
    q.Open();
    EXPECT_EQ(net::dump(net::recordToJson(q)).toStdString(),
              R"({"operacao":"C","codigo_empresa":1,"peso":2.5,"data_criacao":"2026-03-09 14:05:09"})");
    EXPECT_EQ(net::dump(net::dataSetToJson(q)).toStdString(),
              R"([{"operacao":"C","codigo_empresa":1,"peso":2.5,"data_criacao":"2026-03-09 14:05:09"},)"
              R"({"operacao":"","codigo_empresa":0,"peso":0,"data_criacao":null},)"
              R"({"operacao":"S","codigo_empresa":3,"peso":10,"data_criacao":"2026-03-09 00:00:00"}])");
    base.detach();
}

}  // namespace
