/*
 * Holds the parameters of a statement, turns their values into what is bound, and reads parameter
 * names out of SQL text. A Param carries a value with a field type, and bindValue() converts by
 * that type. Params owns its Param objects and looks them up by name without regard to case;
 * rebuild() fits the list to a new set of names. The parsed names are cached for the whole process
 * behind a mutex.
 */
#include "platform/db/Param.h"

#include "platform/core/Exceptions.h"
#include "platform/db/FieldFormat.h"
#include "platform/db/Tokenizer.h"

#include <QFile>
#include <QHash>

#include <mutex>

namespace db {

void Param::setValue(const Variant& v) {
    value_ = v;
    bound_ = true;
    // The type is inferred only while unknown, so later values are converted to the first type
    // found. A Double is tested before the general numeric case so that it becomes Float and not
    // Integer; a value matching no test leaves the type open.
    if (type_ == FieldType::Unknown) {
        if (core::VarIsDate(v)) type_ = FieldType::DateTime;
        else if (v.typeId() == QMetaType::Double) type_ = FieldType::Float;
        else if (core::VarIsNumeric(v)) type_ = FieldType::Integer;
        else if (v.typeId() == QMetaType::QByteArray) type_ = FieldType::Blob;
        else if (core::VarIsStr(v)) type_ = FieldType::String;
    }
}

void Param::assign(const Variant& v, FieldType t) {
    type_ = t;
    value_ = v;
    bound_ = true;
}

qint64 Param::AsInteger() const { return IsNull() ? 0 : core::VarToInt(value_); }
double Param::AsFloat() const { return IsNull() ? 0.0 : core::VarToFloat(value_); }

void Param::LoadFromFile(const QString& path, FieldType type) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("Parâmetro '%1': não foi possível ler o arquivo %2: %3").arg(name_, path, f.errorString()));
    QByteArray data = f.readAll();
    // Memo content is decoded as UTF-8; with any other requested type the bytes are kept as a
    // Blob.
    if (type == FieldType::Memo) assign(QString::fromUtf8(data), FieldType::Memo);
    else assign(data, FieldType::Blob);
}

Variant Param::bindValue() const {
    if (IsNull()) return Variant();
    // An empty text binds as Null whatever the parameter's type.
    if (core::VarIsStr(value_) && value_.toString().isEmpty()) return Variant();
    try {
        switch (type_) {
        case FieldType::String: case FieldType::Memo:
            return core::VarIsStr(value_) ? value_ : QVariant(core::VarToStr(value_));
        case FieldType::Integer:
            // A double keeps its fraction even in an Integer parameter: 2.5 binds as 2.5. Text is
            // parsed and then cut to a whole number.
            if (value_.typeId() == QMetaType::Double) return value_;
            return QVariant::fromValue<qlonglong>(core::VarIsStr(value_) ? qlonglong(fieldformat::parseNumber(value_.toString()))
                                                                        : core::VarToInt(value_));
        case FieldType::Float:
            return core::VarIsStr(value_) ? fieldformat::parseNumber(value_.toString()) : core::VarToFloat(value_);
        case FieldType::DateTime:
            if (core::VarIsStr(value_)) return core::VarFromDateTime(fieldformat::parseDate(value_.toString()));
            return core::VarFromDateTime(core::VarToDateTime(value_));
        default:
            return value_;
        }
    } catch (const core::EConvertError& e) {
        // Rethrown to add the parameter's name, which the conversion does not know.
        throw core::EConvertError(QStringLiteral("%1 (parâmetro '%2')").arg(e.Message(), name_));
    }
}

Param* Params::FindParam(const QString& name) const {
    for (const auto& p : items_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Param& Params::ParamByName(const QString& name) const {
    if (Param* p = FindParam(name)) return *p;
    throw core::EDatabaseError(QStringLiteral("%1: parâmetro '%2' não encontrado").arg(owner_, name));
}

Param& Params::CreateParam(FieldType type, const QString& name, ParamDirection dir) {
    // Each Param is allocated on its own, so references handed out earlier stay valid when the
    // list grows. A repeated name is not refused, but FindParam() answers the first.
    items_.push_back(std::make_unique<Param>(name, type, dir));
    return *items_.back();
}

// Going from A, B to B, C keeps B with its value, creates C and destroys A, so pointers to dropped
// parameters become invalid. The order follows the names.
void Params::rebuild(const QStringList& names) {
    std::vector<std::unique_ptr<Param>> next;
    for (const QString& n : names) {
        std::unique_ptr<Param> kept;
        // Slots already moved from are null and skipped, so a name listed twice gets a new Param
        // the second time.
        for (auto& p : items_)
            if (p && p->Name().compare(n, Qt::CaseInsensitive) == 0) { kept = std::move(p); break; }
        next.push_back(kept ? std::move(kept) : std::make_unique<Param>(n));
    }
    items_ = std::move(next);
}

namespace {
QStringList parseParamNamesUncached(const QString& sql) {
    QStringList names;
    for (const auto& t : sql::tokenize(sql)) {
        if (t.kind != sql::TokenKind::Parameter) continue;
        QString n = t.text.mid(1);
        // The marker is already cut, so :"Nome" and :Nome give the same name.
        if (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))) n = n.mid(1, n.size() - 2);
        bool seen = false;
        // Names differing only in case count once, with the spelling and place of the first.
        for (const QString& e : names)
            if (e.compare(n, Qt::CaseInsensitive) == 0) { seen = true; break; }
        if (!seen) names << n;
    }
    return names;
}
}  // namespace

// A query's names are read once per text: a screen opens the same texts again and again.
QStringList parseParamNames(const QString& sql) {
    static std::mutex guard;
    static QHash<QString, QStringList> known;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (const auto it = known.constFind(sql); it != known.constEnd()) return it.value();
    }
    // Parsed outside the lock so other threads need not wait; two may parse the same text and
    // insert equal results.
    QStringList names = parseParamNamesUncached(sql);
    std::lock_guard<std::mutex> lock(guard);
    // Emptying the whole table at 4096 texts bounds its memory.
    if (known.size() >= 4096) known.clear();
    known.insert(sql, names);
    return names;
}

}  // namespace db
