/*
 * Keeps a process-wide list of named databases and gives each one a single current session, which
 * is either a handle passed to attach or a log-in made by Open. connection_ points at whichever is
 * in use, and own_ owns only the log-in. Transaction calls go through connection(), which raises
 * when there is no session.
 */
#include "platform/db/Database.h"

#include "platform/core/Exceptions.h"
#include "platform/db/ServerHooks.h"

#include <vector>

namespace db {

namespace {
std::vector<Database*>& registry() {
    static std::vector<Database*> r;
    return r;
}
}  // namespace

Database::Database(const QString& name) : name_(name) { registry().push_back(this); }

Database::~Database() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    attached_ = nullptr;
    connection_ = nullptr;
}

void Database::setDatabaseName(const QString& name) { name_ = name; }

Database* Database::find(const QString& name) {
    for (Database* d : registry())
        if (d->name_.compare(name, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

QString Database::paramValue(const QString& name) const {
    for (const QString& line : params_) {
        // Only the first '=' splits the line, so a value may contain '=' itself; the name is
        // trimmed, the value is not.
        int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

void Database::attach(Connection* handle) {
    own_.reset();
    attached_ = handle;
    connection_ = handle;
}

void Database::detach() {
    // A session opened by Open differs from attached_ and stays in use.
    if (connection_ == attached_) connection_ = nullptr;
    attached_ = nullptr;
}

void Database::Open() {
    if (connection_) return;
    own_ = db::connect(paramValue(QStringLiteral("SERVER NAME")), paramValue(QStringLiteral("USER NAME")),
                       paramValue(QStringLiteral("PASSWORD")));
    connection_ = own_.get();
    if (AfterConnect) {
        try {
            // The hook runs with connection_ already set, so it can use the session; if it throws,
            // the log-in is undone.
            AfterConnect(*this);
        } catch (...) {
            connection_ = nullptr;
            own_.reset();
            throw;
        }
    }
}

void Database::Close() {
    // Datasets close first, while the session is still there for their closers.
    CloseDataSets();
    if (own_) own_.reset();
    connection_ = nullptr;
    attached_ = nullptr;
}

Connection& Database::connection() const {
    if (!connection_)
        throw core::EDatabaseError(3114, QStringLiteral("ORA-03114: não conectado ao banco de dados (%1)").arg(name_));
    return *connection_;
}

bool Database::InTransaction() const { return connection_ && connection_->inTransaction(); }
void Database::StartTransaction() { connection().startTransaction(); }
void Database::Commit() { connection().commit(); }
void Database::Rollback() { connection().rollback(); }

int Database::registerDataSet(Closer closer) {
    datasets_.emplace_back(nextId_, std::move(closer));
    return nextId_++;
}

void Database::unregisterDataSet(int id) {
    std::erase_if(datasets_, [id](const auto& p) { return p.first == id; });
}

void Database::CloseDataSets() {
    // Iterates over a copy because a closer may call unregisterDataSet, which would invalidate the
    // iteration.
    auto copy = datasets_;
    for (auto& [id, closer] : copy) closer();
}

}  // namespace db
