/*
 * Holds the library's database object and prepares the session when it connects. The constructor
 * hooks Database1AfterConnect to Database1 and loads the translation file; the hook enables the
 * role, sets the NLS parameters and picks the company. SetEmpresa changes the company alone,
 * through the same executaSetEmpresa.
 */
#include "frame/U_DataModule_Library.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFileInfo>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

const QString kSetEmpresa = QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;");

void executaSetEmpresa(db::Database& database, double empresa) {
    auto st = database.connection().prepare(kSetEmpresa);
    st->bind(QStringLiteral("empresa"), empresa, db::FieldType::Float);
    st->execute();
}

// SET ROLE takes no bind variable: the password goes into the text, so it must be
// one word of letters, digits, '_' and '-'.
QString senhaDaFuncao() {
    const QString senha = core::Settings().value(QStringLiteral("Database/RolePassword")).toString();
    const bool valida = !senha.isEmpty() && std::all_of(senha.begin(), senha.end(), [](QChar ch) {
        // The test for codes below 128 keeps out accented letters, which isLetterOrNumber accepts.
        // The empty text has its own test because all_of is true for it.
        return ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-'));
    });
    if (!valida)
        throw core::EDatabaseError(1979, QStringLiteral("ORA-01979: senha da função PALUN_USER ausente ou inválida na configuração"));
    return senha;
}

}  // namespace

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner),
      siLangDispatcher_Main(new ui::LangDispatcher(this)),
      cxLocalizer(new ui::Localizer(this)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
    // The lambda holds this, so the destructor clears the hook before it closes the database.
    Database1.AfterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // Closes what the module opened itself; an attached host handle stays open.
    Database1.AfterConnect = nullptr;
    Database1.Close();
}

QString TDataModule_Library::ArquivoTraducao() {
    // The link leads to the running executable, not to this library. When it cannot be resolved
    // the path is empty, and the folder Qt reports for the application is used.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString dir = exe.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(exe).absolutePath();
    return QDir(dir).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate() {
    const QString arquivo = ArquivoTraducao();
    // Without the file the localizer is neither loaded nor activated, and no error is raised.
    if (!QFileInfo::exists(arquivo)) return;
    cxLocalizer->LoadFromFile(arquivo);
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& database) {
    db::Connection& c = database.connection();
    // The role goes first so that its grants are active for the two calls after it. A missing or
    // non-numeric DEFAULT COMPANY gives company 1.
    HabilitaFuncao(c);
    c.prepare(QStringLiteral("BEGIN PALUN.SET_NLS_PARAMETERS; END;"))->execute();
    executaSetEmpresa(database, core::StrToFloatDef(database.paramValue(QStringLiteral("DEFAULT COMPANY")), 1));
}

void TDataModule_Library::HabilitaFuncao(db::Connection& c) {
    // The role password is an installation setting; it never goes to a message or a log.
    c.prepare(QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY ") + senhaDaFuncao())->execute();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    executaSetEmpresa(Database1, codigo_empresa);
}
