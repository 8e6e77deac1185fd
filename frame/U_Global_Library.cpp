/*
 * Defines the library's shared variables and two session routines: BuscaParametrosSessao reads and
 * deletes the hand-over rows on the connection that BaseDeDados finds by name.
 */
#include "frame/U_Global_Library.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

QString NomeFormAtual;
bool FormularioCriado = false;
bool LogAuditoriaHabilitado = false;
const QString MesesDoAno[13] = {
    QString(),
    QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
    QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"), QStringLiteral("Agosto"),
    QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro"),
};

db::Database& BaseDeDados() {
    db::Database* d = db::Database::find(QStringLiteral("data_base"));
    if (!d) throw core::EDatabaseError(QStringLiteral("Banco de dados \"Data_Base\" não encontrado."));
    return *d;
}

QString BuscaParametrosSessao() {
    db::Connection& c = BaseDeDados().connection();
    QString texto;
    auto q = c.prepare(QStringLiteral("select * from palun.palun_session where name like '*BDE*%' order by n_value"));
    q->execute();
    // "select *" promises no column order, so both positions are looked up by name; -1 means not
    // found.
    int name = -1, value = -1;
    for (int i = 0; i < q->columnCount(); ++i) {
        const QString col = q->column(i).name.toUpper();
        if (col == QLatin1String("NAME")) name = i;
        else if (col == QLatin1String("C_VALUE")) value = i;
    }
    // Raised before the delete below, so rows that could not be read stay in the table.
    if (name < 0 || value < 0)
        throw core::EDatabaseError(904, QStringLiteral("ORA-00904: colunas NAME e C_VALUE ausentes em PALUN.PALUN_SESSION"));
    // The marker is cut from the name: "*BDE*USUARIO" with C_VALUE "ANA" becomes the line
    // "USUARIO=ANA".
    while (q->fetch())
        texto += core::VarToStr(q->value(name)).remove(QStringLiteral("*BDE*")) + QLatin1Char('=') +
                 core::VarToStr(q->value(value)) + QLatin1Char('\n');
    // Runs only after the last row is fetched, with the same name filter as the select.
    q = c.prepare(QStringLiteral("delete palun.palun_session where name like '*BDE*%'"));
    q->execute();
    return texto;
}
