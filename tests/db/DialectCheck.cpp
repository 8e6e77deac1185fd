/*
 * Builds an in-memory SQLite database in which translated statements can be compiled without
 * running them. Construction sets the routine lookup, opens the database, registers placeholder
 * functions and creates the tables through the dialect's own translation. prepareError then
 * registers whatever further helper functions a text calls, compiles it and turns the outcome into
 * a message. The lookup is global to the dialect and is cleared on destruction, so the lifetimes
 * of two objects must not overlap.
 */
#include "DialectCheck.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The result does not matter when statements are only prepared, so null serves for each function
// name.
void dummy(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

// Adjacent literals join into one statement; a comma ends it. The index comes last because its
// table must exist by then.
const char* const kTables[] = {
    "CREATE TABLE DUAL (DUMMY VARCHAR2(1))",
    "CREATE TABLE PALUN.PALUN_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER)",
    "CREATE TABLE PALUN.CLAUSULA_IN (CHAVE NUMBER(10), NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000 BYTE))",
    "CREATE TABLE PALUN.LOG_PALUN (USUARIO VARCHAR2(30) DEFAULT USER, DATA DATE DEFAULT SYSDATE,"
    " FORM VARCHAR2(100), ACTION VARCHAR2(100), OBSERVACAO VARCHAR2(4000))",
    "CREATE TABLE PALUN.PARAMETERS (NAME VARCHAR2(100))",
    "CREATE TABLE PALUN.CONFIG_PALUN (ATIVA_LOG_AUDITORIA NUMBER(1) DEFAULT 0)",
    "CREATE TABLE PALUN_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(5) NOT NULL, RAZAO_SOCIAL VARCHAR2(60 CHAR),"
    " RAMO_ATIVIDADE VARCHAR2(20), CGC VARCHAR2(14), LOGOTIPO BLOB, CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA))",
    "CREATE TABLE PALUN_VEN.ENTIDADE (ID_ENTIDADE NUMBER, ATIVA NUMBER(1))",
    "CREATE TABLE PALUN_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO NUMBER, TIPO_NATUREZA VARCHAR2(2),"
    " OPERACAO_ST_DIEF VARCHAR2(10), OPERACAO_ST_DIEF_SEM VARCHAR2(10))",
    "CREATE TABLE PALUN_RH.FUNCIONARIO (USERNAME VARCHAR2(30), CTE_PERMITIR_FATURAR NUMBER(1))",
    "CREATE TABLE PALUN_FIN.HOMOLOGACAO_BOLETO (VERSAO_PATCH VARCHAR2(20), HOMOLOGADO NUMBER(1),"
    " CHAVE_BOLETO VARCHAR2(100), ID_ESPECIE_COBRANCA NUMBER, SEQUENCIAL_CONTA_CORRENTE NUMBER)",
    "CREATE TABLE PALUN_MAT.INTEGRACAO_API (ID_INTEGRACAO_API NUMBER, NOME VARCHAR2(100), URL VARCHAR2(400))",
    "CREATE TABLE PALUN_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_API NUMBER, NOME_RECURSO VARCHAR2(100))",
    "CREATE TABLE PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMBER(15) NOT NULL, CODIGO_EMPRESA NUMBER(5)"
    " REFERENCES PALUN_FIS.EMPRESA(CODIGO_EMPRESA), SITUACAO CHAR(1) DEFAULT 'A', USO_INTERNO CHAR(1),"
    " DATA_ENTRADA DATE DEFAULT SYSDATE, VALOR_TOTAL NUMBER(15,2) DEFAULT -1, OBSERVACAO VARCHAR2(4000 BYTE),"
    " \"Descrição\" VARCHAR2(10))",
    "CREATE TABLE PALUN_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMBER(15), CODIGO_MATERIAL NUMBER,"
    " QUANTIDADE NUMBER(15,4), VALOR_UNITARIO NUMBER(15,6))",
    "CREATE INDEX IX_ITEM_NOTA ON PALUN_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA)",
};

// Oracle functions another part of the driver registers; here they only need to exist.
const char* const kFunctions[] = {
    "NVL", "NVL2", "DECODE", "TRUNC", "TO_CHAR", "TO_DATE", "TO_NUMBER", "ADD_MONTHS", "LAST_DAY",
    "MONTHS_BETWEEN", "LPAD", "RPAD", "INSTR", "GREATEST", "LEAST", "MOD", "SIGN", "FLOOR", "CEIL",
};

}  // namespace

// The match is exact and case-sensitive, so the name must arrive fully qualified and in upper
// case.
bool DialectCheck::isRoutine(const QString& name) {
    static const QSet<QString> routines{QStringLiteral("PALUN.PKG_PALUN.GET_EMPRESA"),
                                        QStringLiteral("PALUN.PKG_PALUN.GET_NO_INSERT"),
                                        QStringLiteral("PALUN.PKG_PALUN.GET_NO_UPDATE"),
                                        QStringLiteral("PALUN.PKG_PALUN.GET_NO_DELETE")};
    return routines.contains(name);
}

DialectCheck::DialectCheck() {
    // Set before the first translate call below, so that the table definitions are translated
    // under the same lookup as the cases.
    db::dialect::setRoutineLookup(&DialectCheck::isRoutine);
    sqlite3_open(":memory:", &db_);
    for (const char* f : kFunctions)
        sqlite3_create_function_v2(db_, f, -1, SQLITE_UTF8, nullptr, dummy, nullptr, nullptr, nullptr);
    for (const char* ddl : kTables) {
        const std::string sql = db::dialect::translate(QString::fromUtf8(ddl))->sql;
        // Translation may bring in helper functions, and these must be known before SQLite sees
        // the statement.
        registerFunctions(sql);
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            // Records the failure and goes on, so one run shows each table that does not build.
            // The message buffer belongs to SQLite and is released with sqlite3_free.
            ADD_FAILURE() << sql << ": " << (err ? err : "");
            sqlite3_free(err);
        }
    }
}

DialectCheck::~DialectCheck() {
    sqlite3_close(db_);
    db::dialect::setRoutineLookup({});
}

void DialectCheck::registerFunctions(const std::string& sql) {
    // Matches an upper-case name that begins with ORA_ or contains a double underscore and is
    // directly followed by a parenthesis: ORA_X( and A__B( match, NVL( does not.
    static const QRegularExpression call(QStringLiteral(R"(\b((?:ORA_|[A-Z0-9_]+__)[A-Z0-9_]*)\()"));
    auto it = call.globalMatch(QString::fromStdString(sql));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (registered_.contains(name)) continue;
        registered_.insert(name);
        sqlite3_create_function_v2(db_, name.toUtf8().constData(), -1, SQLITE_UTF8, nullptr, dummy, nullptr, nullptr,
                                   nullptr);
    }
}

std::string DialectCheck::prepareError(const std::string& sql) {
    // SQLite resolves function names while preparing, so an unregistered one would be reported as
    // an error in the text.
    registerFunctions(sql);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    // Copied at once, since the message belongs to the connection and later calls may change it.
    std::string error = rc == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(db_));
    // Only the first statement is compiled, and tail points past it. For "SELECT 1; SELECT 2" the
    // rest is reported as an error; blanks or a lone semicolon are accepted.
    if (error.empty() && tail && QString::fromUtf8(tail).trimmed() != QString() &&
        QString::fromUtf8(tail).trimmed() != QStringLiteral(";"))
        error = std::string("text after the statement: ") + tail;
    sqlite3_finalize(stmt);
    return error;
}
