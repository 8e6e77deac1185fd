/*
 * Writes one cached row through the statement for its update kind, preparing that statement on
 * first use and keeping it, with its parameter-to-field binding, for later rows. A change of text
 * or connection makes the slot prepare again.
 */
#include "platform/db/UpdateSql.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Tokenizer.h"

namespace db {

UpdateSql::UpdateSql(QString name) : name_(std::move(name)) {}
// Defined here because the header only forward-declares Statement, which unique_ptr must see
// complete to destroy.
UpdateSql::~UpdateSql() = default;

void UpdateSql::Apply(UpdateKind kind, const DataSet& ds, const Record& row, Connection& c) {
    SqlLines& lines = SQL(kind);
    Prepared& p = prepared_[static_cast<int>(kind)];
    const QString text = lines.Text();
    if (p.text != text || p.connection != &c || !p.statement || p.binding.size() != size_t(p.statement->paramNames().size())) {
        // Cleared first and marked with text and connection last, so an exception in between
        // leaves a slot that the next call rebuilds.
        p = Prepared{};
        if (lines.isBlank()) {
            p.text = text;
            p.connection = &c;
            return;
        }
        auto sig = sql::significant(sql::tokenize(text));
        p.block = !sig.empty() && (sig.front().isWord("BEGIN") || sig.front().isWord("DECLARE"));
        p.statement = c.prepare(text);
        for (const QString& name : p.statement->paramNames()) {
            // OLD_PRICE means the stored value of PRICE. If no such field exists but one is really
            // named OLD_PRICE, that field's new value is used.
            bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
            Field* f = ds.FindField(old ? name.mid(4) : name);
            if (!f && old) {
                f = ds.FindField(name);
                old = false;
            }
            if (!f)
                throw core::EDatabaseError(QStringLiteral("%1: o parâmetro '%2' não corresponde a nenhum campo de %3")
                                               .arg(name_, name, ds.Name()));
            p.binding.emplace_back(f->Index(), old);
        }
        p.text = text;
        p.connection = &c;
    }
    if (!p.statement) return;  // only comments: nothing to write
    for (size_t i = 0; i < p.binding.size(); ++i) {
        auto [field, old] = p.binding[i];
        const Variant v = old ? row.oldValue(field) : row.value(field);
        p.statement->bind(static_cast<int>(i), v, ds.Fields(field).DataType());
    }
    p.statement->execute();
    // A block reports no meaningful row count, so only plain statements are checked for having
    // reached the row.
    if (!p.block && p.statement->rowsAffected() == 0)
        throw core::EDatabaseError(QStringLiteral("%1: a gravação não atingiu nenhum registro (registro alterado ou "
                                                  "excluído por outro usuário)").arg(name_));
}

}  // namespace db
