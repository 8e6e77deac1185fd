#pragma once
// The shared data module: the database every query of the library runs on, the
// language dispatcher of the translated forms and the grid texts' localiser.
#include "platform/db/Database.h"
#include "platform/ui/LangDispatcher.h"
#include "platform/ui/Localizer.h"

#include <QObject>

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    db::Database Database1{QStringLiteral("Data_Base")};
    ui::LangDispatcher* siLangDispatcher_Main;
    ui::Localizer* cxLocalizer;

    void DataModuleCreate();
    void Database1AfterConnect(db::Database& database);
    void SetEmpresa(double codigo_empresa);
    // Enables the database role with the installation's role password (also for side connections).
    static void HabilitaFuncao(db::Connection& connection);

    // The grid texts file in the folder of the running executable.
    static QString ArquivoTraducao();
};

extern TDataModule_Library* DataModule_Library;
