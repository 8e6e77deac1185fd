// One workstation saving numbered rows, for the tests and benchmarks of concurrent saves:
//   save_worker FILE USER PASSWORD MODE COUNT TAG   (FILE may be a PostgreSQL address)
// Each save reads the highest number and writes the next one, as the invoice saves do:
//   client  a client transaction (read, then write, then commit)
//   site    the same with the table's lock taken inside the transaction first, as a save that
//           numbers from what it read does (LOCK TABLE ... IN EXCLUSIVE MODE)
//   lock    LOCK TABLE ... IN EXCLUSIVE MODE outside a transaction, then read, write and COMMIT
//   block   an anonymous block that is its own unit of work
//   nfe     the number from PALUN_MAT.GERAR_NUMERO_NFE (company 1, "NE") in a client transaction
// Prints the number of saves on success; the first failure goes to stderr and ends the run (exit 1).
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerHooks.h"
#include "server/Server.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

namespace {

const QString kNext = QStringLiteral("SELECT NVL(MAX(NUMERO), 0) + 1 FROM PALUN.TESTE_NUMERACAO");
const QString kInsert = QStringLiteral("INSERT INTO PALUN.TESTE_NUMERACAO (NUMERO, PROCESSO) VALUES (:n, :p)");

void save(db::Connection& c, const QString& mode, int tag) {
    if (mode == QLatin1String("client") || mode == QLatin1String("site") || mode == QLatin1String("nfe")) {
        c.startTransaction();
        try {
            if (mode == QLatin1String("site")) db::execSql(c, QStringLiteral("LOCK TABLE PALUN.TESTE_NUMERACAO IN EXCLUSIVE MODE"));
            const db::Variant n = db::selectValue(
                c, mode == QLatin1String("nfe") ? QStringLiteral("SELECT PALUN_MAT.GERAR_NUMERO_NFE(1, 'NE') FROM DUAL") : kNext);
            db::execSql(c, kInsert, {n, tag});
            c.commit();
        } catch (...) {
            c.rollback();
            throw;
        }
    } else if (mode == QLatin1String("lock")) {
        db::execSql(c, QStringLiteral("LOCK TABLE PALUN.TESTE_NUMERACAO IN EXCLUSIVE MODE"));
        const db::Variant n = db::selectValue(c, kNext);
        db::execSql(c, kInsert, {n, tag});
        db::execSql(c, QStringLiteral("COMMIT"));
    } else if (mode == QLatin1String("block")) {
        db::execSql(c,
                    QStringLiteral("DECLARE n NUMBER; BEGIN SELECT NVL(MAX(NUMERO), 0) + 1 INTO n FROM "
                                   "PALUN.TESTE_NUMERACAO; INSERT INTO PALUN.TESTE_NUMERACAO (NUMERO, PROCESSO) "
                                   "VALUES (n, :p); END;"),
                    {tag});
    } else {
        throw core::Exception(QStringLiteral("modo desconhecido: ") + mode);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "uso: save_worker ARQUIVO USUARIO SENHA MODO QUANTIDADE ETIQUETA\n");
        return 2;
    }
    try {
        server::install();
        auto c = db::postgres::isAddress(args[1]) ? db::connect(args[1], args[2], args[3])
                                                  : server::openSession(args[1], args[2], args[3]);
        const int count = args[5].toInt(), tag = args[6].toInt();
        for (int i = 0; i < count; ++i) save(*c, args[4], tag);
        std::printf("%d\n", count);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
