/*
 * Registers two SQLite aggregates that join the values of a group into one ordered text. SQLite
 * calls passo() for each row, which collects values and sort keys in an Estado on the heap, and
 * fim() at the end of the group, which sorts, joins and frees it. The aggregate context holds just
 * a pointer to that state, because SQLite manages that memory without running C++ constructors or
 * destructors.
 */
#include "platform/db/OracleAggregates.h"

#include "platform/db/OracleCall.h"

#include "platform/core/Exceptions.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace db::sqlite {

namespace {

// ORA_LISTAGG(value, separator, key1, 'A'|'D', 'F'|'L', key2, ...): the values of the group that
// are not null, as text, in the order of the keys (numbers and dates by value, texts by their
// characters; nulls first or last as asked), joined by the separator; null when none.
// ORA_LISTAGG_DISTINCT: the same with each value once, where it first comes in that order.
struct Chave {
    int tipo = 0;  // 0 null, 1 number, 2 text
    double numero = 0;
    QString texto;
};
struct Linha {
    QString valor;
    std::vector<Chave> chaves;
};
// The state of one group. desc and nullsFirst run parallel to the chaves of each Linha, one entry
// per key.
struct Estado {
    bool distintos = false;
    QString separador;
    std::vector<bool> desc, nullsFirst;
    std::vector<Linha> linhas;
};

// SQLite zeroes the memory it hands out, so a new group reads as a null pointer. With criar false
// the size is 0 and nothing is allocated; a group that never had a row then gets nenhum, which
// fim() treats as empty.
Estado*& estadoDe(sqlite3_context* ctx, bool criar) {
    auto** p = static_cast<Estado**>(sqlite3_aggregate_context(ctx, criar ? int(sizeof(Estado*)) : 0));
    static Estado* nenhum = nullptr;
    return p ? *p : nenhum;
}

void passo(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool distintos) {
    OracleCall c(ctx, argc, argv);
    // Two fixed arguments, then three per key: 5 arguments mean one key, 8 mean two, and 6 are
    // refused.
    if (argc < 2 || (argc - 2) % 3 != 0) {
        c.setError(QStringLiteral("ORA-00909: número inválido de argumentos em LISTAGG"));
        return;
    }
    Estado*& e = estadoDe(ctx, true);
    if (!e) {
        // Separator and directions come from the first row of the group alone. They are read
        // before the null test below, so a null value in that row does not lose them.
        e = new Estado;
        e->distintos = distintos;
        e->separador = c.text(1).value_or(QString());
        for (int k = 2; k < argc; k += 3) {
            e->desc.push_back(c.text(k + 1).value_or(QString()) == QLatin1String("D"));
            e->nullsFirst.push_back(c.text(k + 2).value_or(QString()) == QLatin1String("F"));
        }
    }
    const std::optional<QString> valor = c.text(0);
    if (!valor) return;
    Linha l{*valor, {}};
    for (int k = 2; k < argc; k += 3) {
        Chave ch;
        if (c.isNull(k)) ch.tipo = 0;
        else if (c.isNumeric(k) || c.isDate(k)) {
            ch.tipo = 1;
            ch.numero = sqlite3_value_double(argv[k]);
        } else {
            ch.tipo = 2;
            ch.texto = c.text(k).value_or(QString());
        }
        l.chaves.push_back(std::move(ch));
    }
    e->linhas.push_back(std::move(l));
}

void fim(sqlite3_context* ctx) {
    Estado* e = estadoDe(ctx, false);
    if (!e || e->linhas.empty()) {
        sqlite3_result_null(ctx);
        delete e;
        return;
    }
    // Keys are compared in turn until one differs. Nulls are placed before the direction is
    // applied, so 'D' does not move them: with 'D' and 'F' they come first and the rest descend.
    auto antes = [e](const Linha& a, const Linha& b) {
        for (size_t k = 0; k < a.chaves.size(); ++k) {
            const Chave &x = a.chaves[k], &y = b.chaves[k];
            if ((x.tipo == 0) != (y.tipo == 0)) return (x.tipo == 0) == e->nullsFirst[k];
            if (x.tipo == 0) continue;
            int cmp = 0;
            if (x.tipo == 1 && y.tipo == 1) cmp = x.numero < y.numero ? -1 : (x.numero > y.numero ? 1 : 0);
            else cmp = QString::compare(x.tipo == 1 ? QString::number(x.numero) : x.texto, y.tipo == 1 ? QString::number(y.numero) : y.texto);
            if (cmp != 0) return e->desc[k] ? cmp > 0 : cmp < 0;
        }
        return false;
    };
    std::stable_sort(e->linhas.begin(), e->linhas.end(), antes);
    QStringList partes;
    // Duplicates are dropped after the sort, so the copy that stays is the first in key order: B,
    // A, B gives B, A.
    for (const Linha& l : e->linhas)
        if (!e->distintos || !partes.contains(l.valor)) partes << l.valor;
    const QByteArray texto = partes.join(e->separador).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because texto ends with this
    // function.
    sqlite3_result_text(ctx, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
    delete e;
}

void passoTodos(sqlite3_context* ctx, int argc, sqlite3_value** argv) { passo(ctx, argc, argv, false); }
void passoDistintos(sqlite3_context* ctx, int argc, sqlite3_value** argv) { passo(ctx, argc, argv, true); }

}  // namespace

void installOracleAggregates(sqlite3* handle, Connection* connection) {
    const std::pair<const char*, void (*)(sqlite3_context*, int, sqlite3_value**)> funcoes[] = {
        {"ORA_LISTAGG", &passoTodos}, {"ORA_LISTAGG_DISTINCT", &passoDistintos}};
    for (const auto& [nome, passoDe] : funcoes) {
        // The count of -1 accepts any number of arguments, so passo() checks it. connection
        // becomes the user data that OracleCall::connection() returns.
        const int rc = sqlite3_create_function_v2(handle, nome, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, connection, nullptr, passoDe,
                                                  &fim, nullptr);
        if (rc != SQLITE_OK)
            throw core::EDatabaseError(QStringLiteral("Não foi possível registrar a função %1: %2")
                                           .arg(QLatin1String(nome), QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

}  // namespace db::sqlite
