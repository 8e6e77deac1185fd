// The host binary as a user runs it: first start on a fresh location, log-in
// errors, missing files. On PostgreSQL it starts on a server database with the demo instead of
// its default file, as --database <address> opens one.
#include "server/Server.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include "TestPaths.h"

namespace {

struct Resultado {
    int exitCode = -1;
    QString output;  // stdout and stderr
};

class Host : public ::testing::Test {
protected:
    // One fresh data and configuration location for the whole suite, created by the first start:
    // on the embedded engine a copy of the run's one first start (its screenshot first.png beside).
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        if (testing_support::onPostgres()) {
            servidor_ = new testing_support::TestDatabase(testing_support::TestDatabase::Content::WithDemoData);
            first_ = new Resultado(run({QStringLiteral("--screenshot"), dir_->filePath(QStringLiteral("first.png"))}));
            return;
        }
        const PrimeiraPartida p = primeiraPartida(QStringLiteral("padrao"), {});
        copia(p.home, dir_->path());
        first_ = new Resultado(p.resultado);
    }
    static void TearDownTestSuite() {
        delete std::exchange(first_, nullptr);
        delete std::exchange(servidor_, nullptr);
        delete std::exchange(dir_, nullptr);
    }

    // In the suite's location, or in home with the role password given by the environment.
    static Resultado run(const QStringList& args, const QString& home = {}, const QString& rolePassword = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QDir where(home.isEmpty() ? dir_->path() : home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), where.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), where.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("PALUN_DATABASE_ROLEPASSWORD"));
        env.remove(QStringLiteral("PGPASSWORD"));
        if (!rolePassword.isEmpty()) env.insert(QStringLiteral("PALUN_DATABASE_ROLEPASSWORD"), rolePassword);
        QStringList todos = args;
        if (servidor_ && !args.contains(QStringLiteral("--database"))) {
            // The clerk's login on the server, its password from the environment.
            todos = QStringList{QStringLiteral("--database"), servidor_->path(), QStringLiteral("--user"), kUsuario} + args;
            env.insert(QStringLiteral("PGPASSWORD"), testing_support::TestDatabase::password(kUsuario));
            if (rolePassword.isEmpty())
                env.insert(QStringLiteral("PALUN_DATABASE_ROLEPASSWORD"), testing_support::TestDatabase::secrets().rolePassword);
        }
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(testpaths::hostPath(), todos);
        if (!p.waitForFinished(120000)) return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
    }
    // The host's first start on a fresh location, made once per build in the run's template folder
    // (testing_support::templateFolder()) under a lock of its own: under ctest every case is a
    // process of its own, and each first start builds the whole demo. `nome` tells the variants
    // apart; the location keeps the start's screenshot as first.png.
    struct PrimeiraPartida {
        QString home;
        Resultado resultado;
    };
    static PrimeiraPartida primeiraPartida(const QString& nome, const QString& rolePassword) {
        const QDir modelos(testing_support::templateFolder());
        const QString prefixo = QStringLiteral("host-") + nome + QLatin1Char('-');
        const QString home = modelos.filePath(prefixo + chaveDoHost());
        const QString feito = home + QStringLiteral(".resultado");
        if (!QFileInfo::exists(feito)) {
            modelos.mkpath(QStringLiteral("."));
            QLockFile lock(modelos.filePath(prefixo.chopped(1) + QStringLiteral(".lock")));
            lock.setStaleLockTime(0);
            if (!lock.lock()) ADD_FAILURE() << "cannot lock the host's template";
            if (!QFileInfo::exists(feito)) {
                // The starts of other builds of the host go.
                for (const QFileInfo& outro : modelos.entryInfoList({prefixo + QLatin1Char('*')}, QDir::AllEntries | QDir::NoDotAndDotDot))
                    outro.isDir() ? QDir(outro.absoluteFilePath()).removeRecursively() : QFile::remove(outro.absoluteFilePath());
                modelos.mkpath(home);
                const Resultado r = run({QStringLiteral("--screenshot"), QDir(home).filePath(QStringLiteral("first.png"))}, home, rolePassword);
                QFile f(feito + QStringLiteral(".novo"));
                if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(r.exitCode) + '\n' + r.output.toUtf8());
                f.close();
                if (!QFile::rename(f.fileName(), feito)) ADD_FAILURE() << "cannot keep the host's template";
            }
        }
        QFile f(feito);
        PrimeiraPartida p{home, {}};
        if (!f.open(QIODevice::ReadOnly)) return p;
        const QByteArray texto = f.readAll();
        const qsizetype fim = texto.indexOf('\n');
        p.resultado.exitCode = texto.left(fim).toInt();
        p.resultado.output = QString::fromUtf8(texto.mid(fim + 1));
        return p;
    }
    // The host and the libraries it loads, as built: a start made by another build is stale.
    static QString chaveDoHost() {
        QStringList partes;
        const QFileInfo host(testpaths::hostPath());
        for (const QFileInfo& f : {host, QFileInfo(testpaths::libraryPath()), QFileInfo(host.dir(), QStringLiteral("../lib/libpalun_server.so")),
                                   QFileInfo(host.dir(), QStringLiteral("../lib/libpalun_platform.so"))})
            partes << f.absoluteFilePath() << QString::number(f.size()) << QString::number(f.lastModified().toMSecsSinceEpoch());
        return QString::fromLatin1(QCryptographicHash::hash(partes.join(u'|').toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    }
    // A location copied with its files' modes; the settings name its files by their path.
    static void copia(const QString& de, const QString& para) {
        QDirIterator it(de, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo origem(it.next());
            const QString destino = QDir(para).filePath(QDir(de).relativeFilePath(origem.absoluteFilePath()));
            if (origem.isDir()) {
                QDir().mkpath(destino);
                QFile::setPermissions(destino, origem.permissions());
            } else if (!QFile::copy(origem.absoluteFilePath(), destino)) {
                ADD_FAILURE() << "cannot copy " << origem.absoluteFilePath().toStdString();
            }
        }
        QFile ini(QDir(para).filePath(QStringLiteral("config/Kalvetor/palun_compras.ini")));
        if (!ini.open(QIODevice::ReadWrite)) return;
        const QByteArray texto = ini.readAll().replace(QDir(de).absolutePath().toUtf8(), QDir(para).absolutePath().toUtf8());
        ini.resize(0);
        ini.write(texto);
    }
    static QSettings settings() {
        return QSettings(dir_->filePath(QStringLiteral("config/Kalvetor/palun_compras.ini")), QSettings::IniFormat);
    }
    static QString databasePath() { return dir_->filePath(QStringLiteral("data/Kalvetor/palun-host/palun.db")); }

    static inline const QString kUsuario = QStringLiteral("COMPRAS");
    static QTemporaryDir* dir_;
    static testing_support::TestDatabase* servidor_;  // on PostgreSQL only
    static Resultado* first_;
};

QTemporaryDir* Host::dir_ = nullptr;
testing_support::TestDatabase* Host::servidor_ = nullptr;
Resultado* Host::first_ = nullptr;

TEST_F(Host, FirstStartCreatesTheDatabaseAndSavesAScreenshot) {
    ASSERT_EQ(first_->exitCode, 0) << first_->output.toStdString();
    QImage shot(dir_->filePath(QStringLiteral("first.png")), "PNG");
    EXPECT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 300);
    if (servidor_) {
        // A server database is made beforehand; its passwords are never printed.
        EXPECT_FALSE(first_->output.contains(testing_support::TestDatabase::password(kUsuario)));
        EXPECT_FALSE(first_->output.contains(testing_support::TestDatabase::secrets().rolePassword));
    } else {
        EXPECT_TRUE(QFileInfo::exists(databasePath()));
        // The long first start says what it is doing (a splash on a display).
        EXPECT_TRUE(first_->output.contains(QStringLiteral("Criando o banco de dados"))) << first_->output.toStdString();
        EXPECT_TRUE(first_->output.contains(QStringLiteral("Gravando os dados de demonstração"))) << first_->output.toStdString();

        // The generated secrets are kept in the settings and never printed.
        auto s = settings();
        for (const char* key : {"Database/RolePassword", "Demo/Password"}) {
            SCOPED_TRACE(testing::Message() << key);
            const QString secret = s.value(QLatin1String(key)).toString();
            EXPECT_EQ(secret.size(), 29) << key;
            EXPECT_FALSE(first_->output.contains(secret)) << key;
        }
    }

    // A second start upgrades the existing file and logs in with the stored secrets.
    const Resultado again = run({QStringLiteral("--screenshot"), dir_->filePath(QStringLiteral("again.png")),
                           QStringLiteral("--language"), QStringLiteral("3"), QStringLiteral("--company"), QStringLiteral("2")});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_FALSE(again.output.contains(QStringLiteral("Criando o banco de dados"))) << again.output.toStdString();
}

TEST_F(Host, OpensTheInvoiceListOnTheDemoData) {
    ASSERT_EQ(first_->exitCode, 0);
    const Resultado r = run({QStringLiteral("--notas"), QStringLiteral("--screenshot"), dir_->filePath(QStringLiteral("notas.png"))});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QImage list(dir_->filePath(QStringLiteral("notas.png")), "PNG");
    const QImage main(dir_->filePath(QStringLiteral("first.png")), "PNG");
    ASSERT_FALSE(list.isNull());
    EXPECT_NE(list.size(), main.size());  // the list's own window, not the main one
    EXPECT_GT(list.width(), 800);
}

TEST_F(Host, OpensTheBankListOnTheDemoData) {
    ASSERT_EQ(first_->exitCode, 0);
    const Resultado r = run({QStringLiteral("--bancos"), QStringLiteral("--screenshot"), dir_->filePath(QStringLiteral("bancos.png"))});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QImage list(dir_->filePath(QStringLiteral("bancos.png")), "PNG");
    const QImage main(dir_->filePath(QStringLiteral("first.png")), "PNG");
    ASSERT_FALSE(list.isNull());
    EXPECT_NE(list.size(), main.size());  // the list's own window, not the main one
}

TEST_F(Host, OpensThePayableTitleListOnTheDemoData) {
    ASSERT_EQ(first_->exitCode, 0);
    const Resultado r = run({QStringLiteral("--titulos"), QStringLiteral("--screenshot"), dir_->filePath(QStringLiteral("titulos.png"))});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QImage list(dir_->filePath(QStringLiteral("titulos.png")), "PNG");
    const QImage main(dir_->filePath(QStringLiteral("first.png")), "PNG");
    ASSERT_FALSE(list.isNull());
    EXPECT_EQ(list.size(), QSize(1002, 632));  // the title list's own window
    EXPECT_NE(list.size(), main.size());
}

TEST_F(Host, HandOverRowsAreGoneAfterTheStart) {
    ASSERT_EQ(first_->exitCode, 0);
    server::install();
    auto s = settings();
    auto c = servidor_ ? servidor_->connect(kUsuario)
                       : server::openSession(databasePath(), s.value(QStringLiteral("Demo/User")).toString(),
                                             s.value(QStringLiteral("Demo/Password")).toString());
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("select count(*) from palun.palun_session where name like '*BDE*%'")).toInt(), 0);
}

TEST_F(Host, ErrorsEndWithAMessageAndExitCodeOne) {
    ASSERT_EQ(first_->exitCode, 0);
    const struct {
        const char* caso;
        QStringList args;
        const char* mensagem;
    } casos[] = {
        {"wrong password", {QStringLiteral("--password"), QStringLiteral("ERRADA")}, "ORA-01017"},
        {"missing database file", {QStringLiteral("--database"), dir_->filePath(QStringLiteral("nenhum.db"))}, "não existe"},
        {"library not found", {QStringLiteral("--library"), dir_->filePath(QStringLiteral("nenhuma.so"))}, "Biblioteca não encontrada"},
        {"bad language", {QStringLiteral("--language"), QStringLiteral("4")}, "Idioma inválido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (servidor_ && c.args.contains(QStringLiteral("--database"))) continue;  // a file, not a server's address
        QStringList args = c.args;
        args << QStringLiteral("--screenshot") << dir_->filePath(QStringLiteral("error.png"));
        const Resultado r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.mensagem))) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("terminate called"))) << r.output.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir_->filePath(QStringLiteral("nenhum.db"))));
}

// A first start of its own, without the suite's: on a location of its own, made once per build.
class HostOwnStart : public Host {
protected:
    static void SetUpTestSuite() { dir_ = new QTemporaryDir(); }
};

TEST_F(HostOwnStart, RolePasswordWithQuotesAndPrivateFiles) {
    if (testing_support::onPostgres()) GTEST_SKIP() << "the default file's and its companions' modes";
    // A role password set by the installation may hold any character the server's quoted names take.
    const PrimeiraPartida p = primeiraPartida(QStringLiteral("aspas"), QStringLiteral("a'b\"c; DELETE x --"));
    const Resultado& r = p.resultado;
    const QDir home(p.home);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QString folder = home.filePath(QStringLiteral("data/Kalvetor/palun-host"));
    auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 01000u;
    };
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(folder + QStringLiteral("/palun.db")), 0600u);
    EXPECT_EQ(mode(folder + QStringLiteral("/palun.db-seq")), 0600u);
    EXPECT_EQ(mode(folder + QStringLiteral("/palun.db-master")), 0600u);
    EXPECT_EQ(mode(home.filePath(QStringLiteral("config/Kalvetor/palun_compras.ini"))), 0600u);
}

}  // namespace
