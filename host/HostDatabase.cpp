/*
 * Turns the options and the stored settings into an open, set-up database session, and hands that
 * session to the library. openHostSession takes one of two paths: a PostgreSQL address goes to
 * openServerSession, which can ask for the login again after a refusal; otherwise a file is
 * created or upgraded, then opened. Both paths end in setUpSession. The settings are the shared
 * state: passwords generated for a new database are stored there and read back on later starts.
 * handOverSession works on the connection that openHostSession returned.
 */
#include "host/HostDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Settings.h"
#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "server/Server.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>

namespace host {

namespace {

// Serves both the embedded file and a server database: the creation passes this password to the
// setup and setUpSession reads it back for SET ROLE, so the stored value has to stay the one the
// database was created with.
const QString kRolePassword = QStringLiteral("Database/RolePassword");
const QString kOwnerPassword = QStringLiteral("Database/OwnerPassword");
const QString kDemoUser = QStringLiteral("Demo/User");
const QString kDemoPassword = QStringLiteral("Demo/Password");
const QString kOwner = QStringLiteral("PALUN");
const QString kDemoLogin = QStringLiteral("COMPRAS");
const QString kServer = QStringLiteral("Database/Server");
const QString kServerDatabase = QStringLiteral("Database/Name");
const QString kServerUser = QStringLiteral("Database/User");
// Counts the first try too: a refusal at the third attempt raises the error instead of asking
// again.
constexpr int kLoginTries = 3;
const QString kManagerNFSeDriver = QStringLiteral("EDoc/NFSe/BancoManager/Driver");
const QString kManagerNFSeBanco = QStringLiteral("EDoc/NFSe/BancoManager/Banco");

// 29 upper-case letters and digits, as the installation's role password.
QString newSecret() {
    // 36 characters, in step with bounded(36) below, which gives 0 to 35 and so never picks the
    // literal's closing NUL.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 29; ++i) s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return s;
}

QString setting(const QString& key, const QString& fallback = {}) {
    return core::Settings().value(key, fallback).toString();
}

// A setting that is generated and stored the first time it is needed.
QString settingOrNew(const QString& key) {
    // An empty stored value counts as missing. Clearing a key therefore makes the next call store
    // another secret, one that a database created earlier was not given.
    QString v = setting(key);
    if (v.isEmpty()) {
        v = newSecret();
        core::Settings().setValue(key, v);
    }
    return v;
}

void createDefaultDatabase(const QString& path, const StartProgress& progress) {
    auto stage = [&](const QString& text) {
        // The callback is optional, and calling an empty std::function would throw.
        if (progress) progress(text);
    };
    core::makePrivateFolder(QFileInfo(path).absolutePath());
    // The secrets are stored before the file exists, so they are never lost.
    server::SetupSecrets secrets;
    secrets.rolePassword = settingOrNew(kRolePassword);
    secrets.userPasswords[kOwner] = settingOrNew(kOwnerPassword);
    if (setting(kDemoUser).isEmpty()) core::Settings().setValue(kDemoUser, kDemoLogin);
    // The name is read back from the settings so that one configured earlier is kept. It is
    // upper-cased because openHostSession logs in with the upper-case form.
    secrets.userPasswords[setting(kDemoUser).toUpper()] = settingOrNew(kDemoPassword);
    stage(QStringLiteral("Criando o banco de dados (primeiro uso)..."));
    server::createDatabase(path, secrets);
    // The demo data is written as the owner, with the password just given to the creation. This
    // session ends with the function, before openHostSession logs in as the demo user.
    auto owner = server::openSession(path, kOwner, secrets.userPasswords[kOwner]);
    stage(QStringLiteral("Gravando os dados de demonstração..."));
    server::loadDemoData(*owner);
}

// A password as the server's quoted name: any character but a NUL, a double quote doubled.
QString quotedName(const QString& text) {
    // The password becomes part of the SET ROLE text, so an undoubled quote in it would end the
    // name early: a"b is written as "a""b". The copy is needed because replace() changes its own
    // object.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

void run(db::Connection& c, const QString& sql, const QList<db::Variant>& values = {}) {
    db::execSql(c, sql, values);
}

// What the ERP does for its own session; the library attaches to it as it is.
void setUpSession(HostSession& s) {
    run(*s.connection, QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY ") + quotedName(setting(kRolePassword)));
    run(*s.connection, QStringLiteral("BEGIN PALUN.SET_NLS_PARAMETERS; END;"));
    run(*s.connection, QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;"), {s.company});
}

// The URI's or the keywords' values by name (host, port, dbname).
QMap<QString, QString> addressParts(const QString& address) {
    // A URI goes through QUrl and anything else is scanned as keyword=value pairs. A part the
    // address does not name stays out of the map, which lets databaseCaption put its own default
    // there.
    QMap<QString, QString> parts;
    const QString a = address.trimmed();
    if (a.contains(QLatin1String("://"))) {
        const QUrl url(a);
        if (!url.host().isEmpty()) parts[QStringLiteral("host")] = url.host(QUrl::FullyDecoded);
        if (url.port() > 0) parts[QStringLiteral("port")] = QString::number(url.port());
        const QString path = url.path(QUrl::FullyDecoded);
        // The path /erp gives the database erp; a lone slash names none.
        if (path.size() > 1) parts[QStringLiteral("dbname")] = path.mid(1);
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) parts[key] = value;
        return parts;
    }
    // A value is a single-quoted text, in which a backslash escapes the next character, or else a
    // run of non-spaces. For example, host = 'my db' port=5433 gives the host "my db" and the port
    // 5433.
    static const QRegularExpression keyword(QStringLiteral("(\\w+)\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S+)"));
    for (auto it = keyword.globalMatch(a); it.hasNext();) {
        const auto m = it.next();
        QString value = m.captured(2);
        // The outer quotes are cut first, then each escaped pair shrinks to its second character:
        // 'it\'s' becomes it's.
        if (value.startsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2).replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
        parts[m.captured(1)] = value;
    }
    return parts;
}

// Without ask there is a single try with the values at hand. With it, the question comes before
// the first try only when the user or password is missing, and again after a refused login.
HostSession openServerSession(const HostOptions& options, const QString& address, const AskLogin& ask) {
    HostSession s;
    s.company = options.company;
    s.user = (options.user.isEmpty() ? setting(kServerUser) : options.user).trimmed().toUpper();
    // A password still empty here is no error yet: with ask it leads to the question below,
    // without ask it goes to the server as it is.
    s.password = options.password.isEmpty() ? qEnvironmentVariable("PGPASSWORD") : options.password;
    // The role password is the installation's, the one the database was created with: never a new one.
    if (setting(kRolePassword).isEmpty())
        throw std::runtime_error(QStringLiteral("A senha do papel PALUN_USER não está configurada (Database/RolePassword): "
                                                "use a da instalação que criou o banco de dados no servidor.")
                                     .toStdString());
    const QString where = databaseCaption(address);
    QString refused;
    for (int attempt = 1;; ++attempt) {
        if (ask && (s.password.isEmpty() || s.user.isEmpty() || !refused.isEmpty())) {
            QString password;
            if (!ask(where, s.user, password, refused)) throw LoginCancelled();
            s.user = s.user.trimmed().toUpper();
            s.password = password;
        }
        try {
            s.connection = server::openSession(address, s.user, s.password);
            break;
        } catch (const core::EDatabaseError& e) {
            // Masked at once, because the text is either thrown or shown in the next question.
            // Both passwords are listed since the one typed can differ from the option's.
            const QString text = db::postgres::masked(e.Message(), {s.password, options.password});
            // Only 1017, the refused login, is worth another question; a different password would
            // not cure other errors. Refusals at attempts 1 and 2 ask again, and one at attempt 3
            // is thrown.
            if (e.ErrorCode() != 1017 || !ask || attempt >= kLoginTries) throw core::EDatabaseError(e.ErrorCode(), text);
            refused = QStringLiteral("O servidor recusou o usuário ou a senha (%1).").arg(text);
        }
    }
    // handOverSession writes this as the server name, so it comes from the connection and not from
    // the address, which may carry a password.
    s.databasePath = s.connection->location();
    try {
        setUpSession(s);
    } catch (const core::Exception& e) {
        // The SET ROLE statement holds the role password in its text, so an error that quotes the
        // statement could repeat it.
        throw core::EDatabaseError(db::postgres::masked(e.Message(), {s.password, setting(kRolePassword)}));
    }
    return s;
}

}  // namespace

QString configuredServerAddress() {
    const QString server = setting(kServer).trimmed();
    if (server.isEmpty()) return {};
    // A whole address is used as it is, and Database/Name is then not read.
    if (db::postgres::isAddress(server)) return server;
    const QString name = setting(kServerDatabase).trimmed();
    if (name.isEmpty())
        throw std::runtime_error(
            QStringLiteral("A configuração Database/Name (o banco de dados no servidor %1) está vazia.").arg(server).toStdString());
    // host, host:port, [v6 address]:port, or a socket folder: alone (libpq's default port), with
    // ":port" after it, or as libpq names the socket of a port (folder/.s.PGSQL.port).
    static const QRegularExpression hostPort(QStringLiteral("^(?:\\[([^\\]]+)\\]|([^:\\[\\]]+))(?::(\\d{1,5}))?$"));
    // The first group is lazy so that the port ending stays out of the folder: /run/pg:5433 and
    // /run/pg/.s.PGSQL.5433 both give the folder /run/pg and the port 5433.
    static const QRegularExpression socket(QStringLiteral("^(/.*?)(?:/\\.s\\.PGSQL\\.(\\d{1,5})|:(\\d{1,5}))?$"));
    QString host = server, port;
    if (server.startsWith(QLatin1Char('/'))) {
        const auto m = socket.match(server);
        host = m.captured(1).isEmpty() ? QStringLiteral("/") : m.captured(1);
        port = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    } else {
        const auto m = hostPort.match(server);
        // db1:5433 and [::1]:5433 match, but an IPv6 address without brackets does not, because a
        // colon outside them can only introduce the port.
        if (!m.hasMatch())
            throw std::runtime_error(QStringLiteral("Servidor inválido na configuração Database/Server: %1").arg(server).toStdString());
        host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        port = m.captured(3);
    }
    QString address = QStringLiteral("postgresql:///") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
                      QStringLiteral("?host=") + QString::fromLatin1(QUrl::toPercentEncoding(host));
    if (!port.isEmpty()) address += QStringLiteral("&port=") + port;
    return address;
}

QString databaseCaption(const QString& databasePath) {
    if (!db::postgres::isAddress(databasePath)) return QDir::toNativeSeparators(databasePath);
    const QMap<QString, QString> parts = addressParts(databasePath);
    QString server = parts.value(QStringLiteral("host"), QStringLiteral("localhost"));
    if (parts.contains(QStringLiteral("port"))) server += QLatin1Char(':') + parts.value(QStringLiteral("port"));
    return QStringLiteral("%1 em %2").arg(parts.value(QStringLiteral("dbname"), QStringLiteral("(banco padrão)")), server);
}

QString defaultDatabasePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("palun.db"));
}

void setDemoServices(const QString& managerNFSe) {
    // The demo's manager database for the NFS-e key, unless one is configured.
    if (setting(kManagerNFSeDriver).isEmpty()) {
        // Made before the driver key is stored: if this raises, the key stays empty and the next
        // start tries again.
        server::ensureManagerNFSeDemo(managerNFSe);
        core::Settings().setValue(kManagerNFSeDriver, QStringLiteral("SQLITE"));
        core::Settings().setValue(kManagerNFSeBanco, managerNFSe);
    }
    // The cookie of the demo's SAT service beside point of sale 34002; its password, when one is
    // used, is only ever the installation's setting SAT/Senha.
    if (setting(QStringLiteral("SAT/Cnpj")).isEmpty()) {
        // SAT/Cnpj alone decides for the three keys: once it is set, an empty group or user is not
        // filled in.
        core::Settings().setValue(QStringLiteral("SAT/Cnpj"), QStringLiteral("11222333000181"));
        core::Settings().setValue(QStringLiteral("SAT/Grupo"), QStringLiteral("loja"));
        core::Settings().setValue(QStringLiteral("SAT/Usuario"), QStringLiteral("caixa2"));
    }
    // The demo's insurer registers the CT-e at the fake beside the host (palun-fake-services, port 8096).
    if (setting(QStringLiteral("Seguro/ATM/Endereco")).isEmpty())
        core::Settings().setValue(QStringLiteral("Seguro/ATM/Endereco"), QStringLiteral("http://127.0.0.1:8096"));
    // The demo's Apisul SMP service is the fake beside the host (palun-fake-services, port 8144).
    if (setting(QStringLiteral("Apisul/Endereco")).isEmpty())
        core::Settings().setValue(QStringLiteral("Apisul/Endereco"), QStringLiteral("http://127.0.0.1:8144/ApisulLog.Integracao.SMP.svc"));
}

HostSession openHostSession(const HostOptions& options, const StartProgress& progress, const AskLogin& ask) {
    server::install();
    // An address in the options wins, and an empty option falls back to the settings. A file path
    // leaves the address empty, so it takes precedence over a configured server.
    const QString address = db::postgres::isAddress(options.database) ? options.database.trimmed()
                            : options.database.isEmpty()                ? configuredServerAddress()
                                                                        : QString();
    if (!address.isEmpty()) return openServerSession(options, address, ask);

    HostSession s;
    if (options.database.isEmpty()) {
        s.databasePath = defaultDatabasePath();
        if (QFileInfo::exists(s.databasePath)) server::upgradeDatabase(s.databasePath);
        else createDefaultDatabase(s.databasePath, progress);
    } else {
        s.databasePath = QFileInfo(options.database).absoluteFilePath();
        // A given path is not created, so a mistyped one raises instead of becoming a new demo
        // database. A folder is refused as well.
        if (!QFileInfo(s.databasePath).isFile())
            throw std::runtime_error(QStringLiteral("O arquivo do banco de dados não existe: %1").arg(s.databasePath).toStdString());
        server::upgradeDatabase(s.databasePath);
    }
    // Runs only after the creation or upgrade succeeded. The manager's table gets a file beside
    // the main one, palun.db-edocnfse.
    if (options.database.isEmpty()) setDemoServices(s.databasePath + QStringLiteral("-edocnfse"));
    s.user = (options.user.isEmpty() ? setting(kDemoUser, kDemoLogin) : options.user).toUpper();
    // The stored demo password applies only when neither option is given. With --user alone the
    // login uses an empty password, not the demo's.
    s.password = options.user.isEmpty() && options.password.isEmpty() ? setting(kDemoPassword) : options.password;
    s.company = options.company;
    s.connection = server::openSession(s.databasePath, s.user, s.password);
    setUpSession(s);
    return s;
}

QString createServerDatabase(const HostOptions& options) {
    if (!db::postgres::isAddress(options.createDatabase))
        throw std::runtime_error(
            QStringLiteral("--create-database pede o endereço de um banco PostgreSQL (postgresql://servidor/banco).").toStdString());
    server::install();
    // Declared outside the try so that both handlers can mask with it.
    const QStringList secrets = {options.password};
    try {
        auto c = db::postgres::PostgresConnection::open(options.createDatabase, options.user, options.password);
        server::SetupSecrets setup;
        // Stored before the schema is built, so that later log-ins find the same role password in
        // the settings.
        setup.rolePassword = settingOrNew(kRolePassword);
        server::pgschema::createSystemDatabase(*c, options.force, setup);
        return c->location();
    } catch (const core::Exception& e) {
        throw std::runtime_error(db::postgres::masked(e.Message(), secrets).toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(db::postgres::masked(QString::fromUtf8(e.what()), secrets).toStdString());
    }
}

void handOverSession(HostSession& s, int language, const std::function<void()>& handOver) {
    db::Connection& c = *s.connection;
    // The rows, the password among them, are written inside this session's open
    // transaction and committed only after DBSync deleted them: no other session
    // ever sees them.
    c.startTransaction();
    try {
        // Fifteen significant digits keep a long company code whole: 1234567 stays as it is, where
        // the default six would write 1.23457e+06.
        const QList<std::pair<QString, QString>> rows = {
            {QStringLiteral("*BDE*SERVER NAME"), s.databasePath},
            {QStringLiteral("*BDE*USER NAME"), s.user},
            {QStringLiteral("*BDE*PASSWORD"), s.password},
            {QStringLiteral("*BDE*LANGUAGE"), QString::number(language)},
            {QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(s.company, 'g', 15)},
        };
        // Numbers the rows in n_value in list order, from 1 for the server name to 5 for the
        // company.
        int order = 0;
        for (const auto& [name, value] : rows)
            run(c, QStringLiteral("insert into palun.palun_session (name, c_value, n_value) values (:1, :2, :3)"),
                {name, value, ++order});
        // The rows are still uncommitted, so handOver has to read them through this same
        // connection.
        handOver();
        c.commit();
    } catch (...) {
        // A failed insert, handOver or commit takes the rows back before the exception goes on, so
        // the password does not stay in the table.
        c.rollback();
        throw;
    }
}

}  // namespace host
