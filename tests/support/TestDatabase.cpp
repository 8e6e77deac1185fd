#include "TestDatabase.h"
#include "PgCluster.h"

#include "server/MasterStore.h"
#include "server/PgSchema.h"
#include "server/Sequences.h"
#include "server/SideStore.h"

#include "platform/db/Dialect.h"
#include "platform/db/ServerHooks.h"
#include "platform/db/PostgresDriver.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QSet>
#include <QUuid>

#include <dlfcn.h>

#include <mutex>

namespace testing_support {

namespace {

// One word that starts with a letter: a run such as "1e999" between dashes would read as a
// number in the text of SET ROLE and fail the log-in now and then.
QString randomSecret() { return QStringLiteral("S") + QUuid::createUuid().toString(QUuid::Id128); }

// The libraries whose code writes a template: a template made by another build of them is stale.
QString templateKey() {
    QStringList parts;
    for (const void* symbol : {reinterpret_cast<const void*>(&server::createDatabase),
                               reinterpret_cast<const void*>(&db::execSql)}) {
        Dl_info info{};
        if (!dladdr(symbol, &info) || !info.dli_fname) return {};
        const QFileInfo lib(QString::fromLocal8Bit(info.dli_fname));
        parts << lib.absoluteFilePath() << QString::number(lib.size())
              << QString::number(lib.lastModified().toMSecsSinceEpoch());
    }
    return QString::fromLatin1(QCryptographicHash::hash(parts.join(u'|').toUtf8(), QCryptographicHash::Sha1).toHex());
}


// Quick logins in tests; the stored count drives verification.
constexpr int kHashIterations = 1000;

// The secrets travel with the templates: every process of the run logs in with the same ones.
server::SetupSecrets newSecrets() {
    server::SetupSecrets s;
    s.rolePassword = randomSecret();
    for (const char* user : {"PALUN", "COMPRAS", "CONSULTA"}) s.userPasswords[QLatin1String(user)] = randomSecret();
    s.hashIterations = kHashIterations;
    return s;
}

void writeSecrets(const QString& path, const server::SetupSecrets& s) {
    const QString work = path + QStringLiteral(".new");
    {
        QFile f(work);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(("cannot write " + work).toStdString());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QStringList lines{s.rolePassword};
        for (auto it = s.userPasswords.begin(); it != s.userPasswords.end(); ++it) lines << it.key() + u'=' + it.value();
        f.write(lines.join(u'\n').toUtf8());
    }
    QFile::remove(path);
    if (!QFile::rename(work, path)) throw std::runtime_error(("cannot move " + work).toStdString());
}

bool readSecrets(const QString& path, server::SetupSecrets& s) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (lines.size() < 2) return false;
    s.rolePassword = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq > 0) s.userPasswords[lines[i].left(eq)] = lines[i].mid(eq + 1);
    }
    s.hashIterations = kHashIterations;
    return true;
}

// Makes what a template needs under a lock shared by the run's processes, unless another
// process made it already; a half-made file never shows, as it is moved into place whole.
template <class Make>
void makeOnce(const QString& done, Make make) {
    if (QFileInfo::exists(done)) return;
    QDir().mkpath(templateFolder());
    QLockFile lock(templateFolder() + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw std::runtime_error("cannot lock the test templates");
    if (QFileInfo::exists(done)) return;
    // Templates of earlier builds of the server go with the first one of this build.
    const QFileInfo own(templateFolder());
    if (qEnvironmentVariableIsSet("PALUN_TEST_TEMPLATES"))
        for (const QFileInfo& other : own.dir().entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (other.fileName() != own.fileName()) QDir(other.absoluteFilePath()).removeRecursively();
    make();
}

// The files that go with a database file: its sequences and side tables, the master database and its own.
QStringList companions(const QString& path) {
    const QString master = server::master::storePath(path);
    return {server::sequences::storePath(path), server::side::storePath(path), master, server::sequences::storePath(master),
            server::side::storePath(master)};
}

// PALUN_DEMO_HOJE=yyyy-MM-dd: the demo templates are made as on that day (the server's clock at
// 10:00 while the demo is loaded), to run the suites on a demo made far from today.
QDate demoDay() {
    static const QDate day = QDate::fromString(qEnvironmentVariable("PALUN_DEMO_HOJE"), Qt::ISODate);
    return day;
}

QString demoName() {
    return demoDay().isValid() ? QStringLiteral("demo_") + demoDay().toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("demo");
}

// Runs `load` with the server's clock on the demo's day, when one is set; a clock the process had
// fixed is back afterwards.
template <class Load>
void asOnDemoDay(Load load) {
    if (!demoDay().isValid()) return load();
    const core::TDateTime before = db::serverNow();
    const bool fixed = db::serverClockFixed();
    const auto restore = [&] { db::setServerClock(fixed ? std::function<core::TDateTime()>([before] { return before; }) : nullptr); };
    const core::TDateTime now = core::TDateTime::fromParts(demoDay().year(), demoDay().month(), demoDay().day(), 10, 0, 0);
    db::setServerClock([now] { return now; });
    try {
        load();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// One template per content kind for the whole run.
QString templatePath(TestDatabase::Content content) {
    static std::mutex m;
    static QString paths[2];
    const int i = content == TestDatabase::Content::WithDemoData ? 1 : 0;
    std::lock_guard lock(m);
    if (paths[i].isEmpty()) {
        const QDir dir(templateFolder());
        const QString name = i ? demoName() : QStringLiteral("schema");
        const QString path = dir.filePath(name + QStringLiteral(".db"));
        const QString done = dir.filePath(name + QStringLiteral(".done"));
        const server::SetupSecrets& secrets = TestDatabase::secrets();  // takes the lock itself
        makeOnce(done, [&] {
            const QString work = dir.filePath(name + QStringLiteral(".new.db"));
            for (const QString& f : companions(work)) QFile::remove(f);
            QFile::remove(work);
            server::createDatabase(work, secrets);
            if (i) {
                auto c = server::openSession(work, QStringLiteral("PALUN"), TestDatabase::password(QStringLiteral("PALUN")));
                asOnDemoDay([&] { server::loadDemoData(*c); });
            }
            // The sequence and side stores first: the main file's name is what readers look for.
            const QStringList from = companions(work), to = companions(path);
            for (qsizetype k = 0; k < from.size(); ++k) {
                QFile::remove(to[k]);
                if (!QFile::rename(from[k], to[k])) throw std::runtime_error(("cannot move the template " + from[k]).toStdString());
            }
            QFile::remove(path);
            if (!QFile::rename(work, path)) throw std::runtime_error(("cannot move the template " + work).toStdString());
            QFile marker(done);
            if (!marker.open(QIODevice::WriteOnly)) throw std::runtime_error(("cannot write " + done).toStdString());
        });
        paths[i] = path;
    }
    return paths[i];
}

// The run's template databases on the cluster: made once under the same lock as the files,
// by the administrator, with the run's secrets; no session stays on them.
QString serverTemplate(TestDatabase::Content content) {
    static std::mutex m;
    static QString names[2];
    const int i = content == TestDatabase::Content::WithDemoData ? 1 : 0;
    std::lock_guard lock(m);
    if (names[i].isEmpty()) {
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash((templateFolder() + PgDatabase::addressOf(QString())).toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(12));  // a new cluster is a new name
        const QString name = QStringLiteral("palun_tpl_%1_%2").arg(i ? demoName() : QStringLiteral("schema"), key);
        const QString done = QDir(templateFolder()).filePath(name + QStringLiteral(".done"));
        const server::SetupSecrets& secrets = TestDatabase::secrets();
        makeOnce(done, [&] {
            const QString work = name + QStringLiteral("_new");
            PgDatabase::runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(work));
            PgDatabase::runOnCluster(QStringLiteral("CREATE DATABASE %1 TEMPLATE template1").arg(work));
            {
                auto c = db::postgres::PostgresConnection::open(PgDatabase::addressOf(work), QString(), PgDatabase::adminPassword());
                asOnDemoDay([&] { server::pgschema::createSystemDatabase(*c, false, secrets, i == 1); });
            }
            PgDatabase::runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            PgDatabase::runOnCluster(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(work, name));
            QFile marker(done);
            if (!marker.open(QIODevice::WriteOnly)) throw std::runtime_error(("cannot write " + done).toStdString());
        });
        names[i] = name;
    }
    return names[i];
}

void copyFile(const QString& from, const QString& to) {
    if (!QFile::copy(from, to)) throw std::runtime_error(("cannot copy " + from + " to " + to).toStdString());
}

}  // namespace

// Where the templates of this run live. Under ctest every case is a process of its own, so the
// templates are kept in the folder PALUN_TEST_TEMPLATES names and made once per build of the
// server; without it, once per process in a folder removed at exit.
QString templateFolder() {
    static const QString folder = [] {
        const QString shared = qEnvironmentVariable("PALUN_TEST_TEMPLATES");
        const QString key = shared.isEmpty() ? QString() : templateKey();
        if (key.isEmpty()) {
            static QTemporaryDir own;
            return own.path();
        }
        QDir().mkpath(shared);
        QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return QDir(shared).filePath(key);
    }();
    return folder;
}

const server::SetupSecrets& TestDatabase::secrets() {
    static const server::SetupSecrets s = [] {
        const QString path = QDir(templateFolder()).filePath(QStringLiteral("secrets"));
        server::SetupSecrets s;
        makeOnce(path, [&] { writeSecrets(path, newSecrets()); });
        if (!readSecrets(path, s)) throw std::runtime_error(("cannot read " + path).toStdString());
        return s;
    }();
    return s;
}

QString TestDatabase::password(const QString& user) { return secrets().userPasswords.value(user.toUpper()); }

namespace {

// PALUN_SQL_CORPUS=FILE: every statement text the data layer is given in this process, once each,
// appended to FILE one per line (backslashes and line breaks escaped), for the PostgreSQL
// corpus check.
void recordStatement(const QString& sql) {
    static std::mutex m;
    static QSet<QString> seen;
    static QFile out(qEnvironmentVariable("PALUN_SQL_CORPUS"));
    std::lock_guard lock(m);
    if (seen.contains(sql)) return;
    seen.insert(sql);
    if (!out.isOpen() && !out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    QString line = sql;
    line.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    out.write((line + u'\n').toUtf8());  // one write: lines of parallel processes stay whole
}

void recordStatementsWhenAsked() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsSet("PALUN_SQL_CORPUS")) db::dialect::observeTranslations(&recordStatement);
    });
}

}  // namespace

bool onPostgres() {
    static const bool postgres = [] {
        const QString engine = qEnvironmentVariable("PALUN_TEST_ENGINE");
        if (engine.isEmpty() || engine == QLatin1String("sqlite")) return false;
        if (engine != QLatin1String("postgres"))
            throw std::runtime_error(("PALUN_TEST_ENGINE: unknown engine " + engine).toStdString());
        if (!PgDatabase::available())
            throw std::runtime_error("PALUN_TEST_ENGINE=postgres needs a running cluster (PALUN_PG_CLUSTER)");
        return true;
    }();
    return postgres;
}

TestDatabase::~TestDatabase() = default;

std::unique_ptr<PgDatabase> TestDatabase::onServer(Content content) {
    server::install();
    return std::make_unique<PgDatabase>(serverTemplate(content));
}

TestDatabase::TestDatabase(Content content) {
    recordStatementsWhenAsked();
    // A template made by another process leaves this one's data layer without the server's hooks.
    server::install();
    if (onPostgres()) {
        server_ = std::make_unique<PgDatabase>(serverTemplate(content));
        path_ = server_->address();
        return;
    }
    const QString source = templatePath(content);
    path_ = dir_.filePath(QStringLiteral("test.db"));
    // Every session on the template is closed, so the file, its sequence store and its side file are complete.
    copyFile(source, path_);
    const QStringList from = companions(source), to = companions(path_);
    for (qsizetype k = 0; k < from.size(); ++k) copyFile(from[k], to[k]);
}

void TestDatabase::runAsAdministrator(const QString& serverSql) const {
    if (!server_) throw std::runtime_error("runAsAdministrator: not a database on PostgreSQL");
    server_->run(serverSql);
}

std::unique_ptr<db::Connection> TestDatabase::connect(const QString& user) const {
    return connect(user, password(user));
}

std::unique_ptr<db::Connection> TestDatabase::connect(const QString& user, const QString& password) const {
    return server::openSession(path_, user, password);
}

}  // namespace testing_support
