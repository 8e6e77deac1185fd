/*
 * Exercises Settings against an ini file in a temporary folder, then the helpers that create
 * private files and folders. Values go to the static file path set by the fixture, and an
 * environment variable derived from the key takes precedence over them. The helper tests read real
 * permission bits with stat: what is newly created must have mode 0700 or 0600, and what is
 * already there is accepted, refused with a message or, for a link where a file is to be written,
 * replaced.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

using core::Settings;

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Settings::setFileForTests(dir_.filePath("palun.ini"));
    }
    // The variable and the file path belong to the process, not to the fixture. Left set, the
    // variable would override the file in the next test, and the path would point into a folder
    // that is deleted with dir_.
    void TearDown() override {
        qunsetenv("PALUN_DATABASE_ROLEPASSWORD");
        Settings::setFileForTests(QString());
    }
    QTemporaryDir dir_;
};

TEST_F(SettingsTest, EnvironmentNames) {
    // The key is put in upper case behind PALUN_, and slash, hyphen and space each become an
    // underscore.
    EXPECT_EQ(Settings::environmentName("Database/RolePassword"), "PALUN_DATABASE_ROLEPASSWORD");
    EXPECT_EQ(Settings::environmentName("edoc/xml-host 2"), "PALUN_EDOC_XML_HOST_2");
}

TEST_F(SettingsTest, ValuesPersistInTheFile) {
    // The temporary is destroyed at the end of the statement, so the value read below through
    // another object cannot come from a member of this one.
    Settings().setValue("Database/RolePassword", "from-file");
    Settings s;
    EXPECT_EQ(s.fileName(), dir_.filePath("palun.ini"));
    EXPECT_TRUE(s.contains("Database/RolePassword"));
    EXPECT_EQ(s.value("Database/RolePassword").toString(), "from-file");
    EXPECT_EQ(s.value("Database/Missing", 7).toInt(), 7);
    // Asking with a default does not store the default.
    EXPECT_FALSE(s.contains("Database/Missing"));
    // Secrets live here: only the owner reads the file.
    EXPECT_EQ(QFile::permissions(s.fileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    s.remove("Database/RolePassword");
    EXPECT_FALSE(Settings().contains("Database/RolePassword"));
}

TEST_F(SettingsTest, EnvironmentOverridesTheFile) {
    Settings().setValue("Database/RolePassword", "from-file");
    qputenv("PALUN_DATABASE_ROLEPASSWORD", "from-env");
    EXPECT_EQ(Settings().value("Database/RolePassword").toString(), "from-env");
    qputenv("PALUN_DATABASE_ROLEPASSWORD", "");  // set but empty: not an override
    EXPECT_EQ(Settings().value("Database/RolePassword").toString(), "from-file");
}

// contains() must look at the environment as well, and a value found there wins over the caller's
// default.
TEST_F(SettingsTest, EnvironmentAloneCounts) {
    qputenv("PALUN_DATABASE_ROLEPASSWORD", "from-env");
    Settings s;
    EXPECT_TRUE(s.contains("Database/RolePassword"));
    EXPECT_EQ(s.value("Database/RolePassword", "default").toString(), "from-env");
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    // 01000 lies outside the 0777 mask, so a path on which stat fails matches no expected mode and
    // the comparison fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

TEST_F(SettingsTest, NewFileAndFoldersArePrivateFromTheStart) {
    // A settings file in folders that do not exist yet.
    const QString folder = dir_.filePath("config/Kalvetor");
    Settings::setFileForTests(folder + "/palun.ini");
    Settings().setValue("Database/RolePassword", "segredo");
    // The intermediate folder is checked as well, because one call creates both levels.
    EXPECT_EQ(modeOf(dir_.filePath("config")), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder + "/palun.ini"), 0600u);
    EXPECT_EQ(Settings().value("Database/RolePassword").toString(), "segredo");

    // The helpers themselves: created private, existing ones left as they are.
    const QString file = dir_.filePath("nova/pasta/arquivo");
    core::makePrivateFolder(dir_.filePath("nova/pasta"));
    core::createPrivateFile(file);
    EXPECT_EQ(modeOf(dir_.filePath("nova")), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    core::createPrivateFile(file);
    // 0640 is the 0600 from creation plus the group read bit set above; the second call must not
    // take it away.
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_THROW(core::createPrivateFile(file + "/dentro"), core::Exception);
}

// A folder or file that others may write, or a link put where a private file goes, is refused.
TEST_F(SettingsTest, APrivatePlaceThatOthersCanWriteIsRefused) {
    // Turns the outcome into text: the message of the core::Exception, or an empty string when the
    // call succeeds. Exceptions of other types pass through and fail the test.
    const auto refused = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const core::Exception& e) {
            return e.Message();
        }
        return QString();
    };
    const QString aberta = dir_.filePath("aberta");
    QDir().mkpath(aberta);
    // Mode 0707: write access for others is enough to refuse the folder, although the current user
    // owns it.
    QFile::setPermissions(aberta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::WriteOther | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_EQ(refused([&] { core::makePrivateFolder(aberta); }),
              "A pasta " + aberta + " pertence a outro usuário ou pode ser alterada por outros; por segurança não foi usada.");
    const QString arquivo = dir_.filePath("grupo.ini");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Mode 0620. Group write is refused here, while the group read of 0640 was accepted by the
    // same function in the test above.
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteGroup);
    EXPECT_EQ(refused([&] { core::createPrivateFile(arquivo); }),
              "O arquivo " + arquivo + " pertence a outro usuário ou pode ser alterado por outros; por segurança não foi usado.");
    const QString link = dir_.filePath("link.ini");
    ASSERT_TRUE(QFile::link(dir_.filePath("palun.ini"), link));
    EXPECT_FALSE(refused([&] { core::createPrivateFile(link); }).isEmpty());
    EXPECT_FALSE(refused([&] { core::makePrivateFolder(arquivo); }).isEmpty()) << "a file is no folder";
    EXPECT_TRUE(refused([&] { core::makePrivateFolder(dir_.filePath("nova/de/novo")); }).isEmpty());
    EXPECT_EQ(modeOf(dir_.filePath("nova/de/novo")), 0700u);
}


// The private temporary folder: its own owner and mode are what count, and a link is never
// taken, wherever it points.
TEST_F(SettingsTest, APrivateTemporaryFolderIsOursOnly0700AndNeverALink) {
    const auto refused = [](const QString& pasta) {
        try {
            core::makePrivateTempFolder(pasta);
        } catch (const core::Exception& e) {
            return e.Message();
        }
        return QString();
    };
    const QString nova = dir_.filePath("palun-nova");
    EXPECT_TRUE(refused(nova).isEmpty());
    EXPECT_EQ(modeOf(nova), 0700u);
    EXPECT_TRUE(refused(nova).isEmpty()) << "found again as it was made";

    // Another user's link to a folder of ours (0700) is refused; so is ours.
    const QString link = dir_.filePath("palun-link");
    // The target is the folder accepted just above, so the refusal can only be due to the link.
    ASSERT_TRUE(QFile::link(nova, link));
    EXPECT_EQ(refused(link), "A pasta " + link + " é um link simbólico; por segurança não foi usada.");
    const QString legivel = dir_.filePath("palun-legivel");
    QDir().mkpath(legivel);
    // Modes 0705 and 0750: here read and search access for others or for the group is already
    // refused, without any write access.
    for (auto modo : {QFileDevice::ReadOther | QFileDevice::ExeOther, QFileDevice::ReadGroup | QFileDevice::ExeGroup}) {
        QFile::setPermissions(legivel, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | modo);
        EXPECT_EQ(refused(legivel), "A pasta " + legivel + " pertence a outro usuário ou pode ser aberta por outros; por segurança não foi usada.");
    }
    const QString arquivo = dir_.filePath("palun-arquivo");
    core::writePrivateFile(arquivo, "x");
    EXPECT_FALSE(refused(arquivo).isEmpty()) << "a file is no folder";
}

TEST_F(SettingsTest, APrivateFileIsWritten0600AndALinkInItsPlaceIsReplacedNotFollowed) {
    const QString alvo = dir_.filePath("alvo.txt");
    core::writePrivateFile(alvo, "de outro");
    const QString arquivo = dir_.filePath("danfe.pdf");
    ASSERT_TRUE(QFile::link(alvo, arquivo));
    core::writePrivateFile(arquivo, "%PDF-1.4");
    // stat follows links, so the mode checked next describes the file itself only once the link is
    // gone.
    EXPECT_FALSE(QFileInfo(arquivo).isSymLink());
    EXPECT_EQ(modeOf(arquivo), 0600u);
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("de outro"));
    // Missing parent folders are not created by this call; it throws.
    EXPECT_THROW(core::writePrivateFile(dir_.filePath("nao/existe/x.pdf"), "x"), core::Exception);
}

}  // namespace
