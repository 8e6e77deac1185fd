#include "TestDatabase.h"

#include "server/Sequences.h"
#include "server/SideStore.h"

#include <QFile>
#include <QUuid>

#include <mutex>

namespace testing_support {

namespace {

// One word that starts with a letter: a run such as "1e999" between dashes would read as a
// number in the text of SET ROLE and fail the log-in now and then.
QString randomSecret() { return QStringLiteral("S") + QUuid::createUuid().toString(QUuid::Id128); }

// One template per content kind for the whole run, in a folder removed at exit.
QString templatePath(TestDatabase::Content content) {
    static QTemporaryDir dir;
    static std::mutex m;
    static QString paths[2];
    const int i = content == TestDatabase::Content::WithDemoData ? 1 : 0;
    std::lock_guard lock(m);
    if (paths[i].isEmpty()) {
        const QString path = dir.filePath(i ? QStringLiteral("demo.db") : QStringLiteral("schema.db"));
        server::createDatabase(path, TestDatabase::secrets());
        if (i) {
            auto c = server::openSession(path, QStringLiteral("PALUN"), TestDatabase::password(QStringLiteral("PALUN")));
            server::loadDemoData(*c);
        }
        paths[i] = path;
    }
    return paths[i];
}

void copyFile(const QString& from, const QString& to) {
    if (!QFile::copy(from, to)) throw std::runtime_error(("cannot copy " + from + " to " + to).toStdString());
}

}  // namespace

const server::SetupSecrets& TestDatabase::secrets() {
    static const server::SetupSecrets s = [] {
        server::SetupSecrets s;
        s.rolePassword = randomSecret();
        for (const char* user : {"PALUN", "COMPRAS", "CONSULTA"}) s.userPasswords[QLatin1String(user)] = randomSecret();
        s.hashIterations = 1000;  // quick logins in tests; the stored count drives verification
        return s;
    }();
    return s;
}

QString TestDatabase::password(const QString& user) { return secrets().userPasswords.value(user.toUpper()); }

TestDatabase::TestDatabase(Content content) {
    const QString source = templatePath(content);
    path_ = dir_.filePath(QStringLiteral("test.db"));
    // Every session on the template is closed, so the file, its sequence store and its side file are complete.
    copyFile(source, path_);
    copyFile(server::sequences::storePath(source), server::sequences::storePath(path_));
    copyFile(server::side::storePath(source), server::side::storePath(path_));
}

std::unique_ptr<db::Connection> TestDatabase::connect(const QString& user) const {
    return connect(user, password(user));
}

std::unique_ptr<db::Connection> TestDatabase::connect(const QString& user, const QString& password) const {
    return server::openSession(path_, user, password);
}

}  // namespace testing_support
