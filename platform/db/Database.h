#pragma once
// A named database of the application: its parameter list and a session,
// either attached (a handle the host opened) or its own log-in.
#include "platform/db/Connection.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Database {
public:
    explicit Database(const QString& name = {});
    ~Database();  // never closes an attached handle
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The name datasets refer to ("Data_Base"); names are not case-sensitive.
    QString DatabaseName() const { return name_; }
    void setDatabaseName(const QString& name);
    static Database* find(const QString& name);

    // Lines "NAME=value" ("SERVER NAME", "USER NAME", "PASSWORD", "LANGUAGE", "DEFAULT COMPANY" ...).
    const QStringList& Params() const { return params_; }
    void setParams(const QStringList& lines) { params_ = lines; }
    QString paramValue(const QString& name) const;  // empty when missing

    // Takes a session someone else opened: no log-in, no after-connect step.
    void attach(Connection* handle);
    void detach();
    Connection* attached() const { return attached_; }

    // Logs in by itself with "SERVER NAME", "USER NAME" and "PASSWORD", then runs AfterConnect.
    void Open();
    void Close();
    bool Connected() const { return connection_ != nullptr; }

    // Raises EDatabaseError when not connected.
    Connection& connection() const;

    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();

    std::function<void(Database&)> AfterConnect;

    // Datasets on this database register a closer so that CloseDataSets can close them.
    using Closer = std::function<void()>;
    int registerDataSet(Closer closer);
    void unregisterDataSet(int id);
    void CloseDataSets();

private:
    QString name_;
    QStringList params_;
    Connection* attached_ = nullptr;
    std::unique_ptr<Connection> own_;
    Connection* connection_ = nullptr;
    std::vector<std::pair<int, Closer>> datasets_;
    int nextId_ = 1;
};

}  // namespace db
