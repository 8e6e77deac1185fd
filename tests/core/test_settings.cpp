#include "platform/core/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::Settings;

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Settings::setFileForTests(dir_.filePath("palun.ini"));
    }
    void TearDown() override {
        qunsetenv("PALUN_DATABASE_ROLEPASSWORD");
        Settings::setFileForTests(QString());
    }
    QTemporaryDir dir_;
};

TEST_F(SettingsTest, EnvironmentNames) {
    EXPECT_EQ(Settings::environmentName("Database/RolePassword"), "PALUN_DATABASE_ROLEPASSWORD");
    EXPECT_EQ(Settings::environmentName("edoc/xml-host 2"), "PALUN_EDOC_XML_HOST_2");
}

TEST_F(SettingsTest, ValuesPersistInTheFile) {
    Settings().setValue("Database/RolePassword", "from-file");
    Settings s;
    EXPECT_EQ(s.fileName(), dir_.filePath("palun.ini"));
    EXPECT_TRUE(s.contains("Database/RolePassword"));
    EXPECT_EQ(s.value("Database/RolePassword").toString(), "from-file");
    EXPECT_EQ(s.value("Database/Missing", 7).toInt(), 7);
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

TEST_F(SettingsTest, EnvironmentAloneCounts) {
    qputenv("PALUN_DATABASE_ROLEPASSWORD", "from-env");
    Settings s;
    EXPECT_TRUE(s.contains("Database/RolePassword"));
    EXPECT_EQ(s.value("Database/RolePassword", "default").toString(), "from-env");
}

}  // namespace
