/*
 * Remembers the rows of small reads per thread while a scope is open, and gives them again for the
 * same key until the process-wide write counter moves. find and keep both pass through valida,
 * which empties the memory when the counter or the connection has changed. Scopes nest by a depth
 * count, and a Pause sets that count aside while it lives. answersAgain judges from the text alone
 * whether a read may be remembered.
 */
#include "platform/db/ReadScope.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QRegularExpression>

#include <atomic>
#include <utility>

namespace db {

namespace {

std::atomic<quint64> escritas{0};

struct Memoria {
    int profundidade = 0;
    quint64 stamp = 0;
    QHash<QString, std::shared_ptr<const ReadScope::Rows>> linhas;
    const Connection* conexao = nullptr;
    quint64 acoes = 0;
};

Memoria& memoria() {
    thread_local Memoria m;
    return m;
}

// Forgets what was read when anything was written since, or when another session asks.
Memoria& valida(const Connection* c) {
    Memoria& m = memoria();
    const quint64 agora = writeStamp();
    if (m.stamp != agora || m.conexao != c) {
        m.linhas.clear();
        m.stamp = agora;
        m.conexao = c;
    }
    return m;
}

}  // namespace

quint64 writeStamp() { return escritas.load(std::memory_order_acquire); }
void noteWrite() { escritas.fetch_add(1, std::memory_order_acq_rel); }

quint64 actionStamp() { return memoria().acoes; }

ReadScope::ReadScope() {
    Memoria& m = memoria();
    // Only the outermost scope moves the action count: two nested scopes move it once at the start
    // and once at the end.
    if (m.profundidade++ == 0) ++m.acoes;
}

ReadScope::~ReadScope() {
    Memoria& m = memoria();
    if (--m.profundidade == 0) {
        m.linhas.clear();
        m.conexao = nullptr;
        ++m.acoes;
    }
}

bool ReadScope::active() { return memoria().profundidade > 0; }

// With the depth at zero a scope opened during the pause counts as outermost, so it clears its own
// memory when it ends.
ReadScope::Pause::Pause() : depth_(std::exchange(memoria().profundidade, 0)) {
    memoria().linhas.clear();
    memoria().conexao = nullptr;
    ++memoria().acoes;
}

ReadScope::Pause::~Pause() {
    Memoria& m = memoria();
    m.linhas.clear();
    m.conexao = nullptr;
    m.profundidade = depth_;
    ++m.acoes;
}

namespace {

struct Deterministicas {
    QMutex trava;
    QSet<QString> nomes;
    std::atomic<int> versao{0};
};

Deterministicas& deterministicas() {
    static Deterministicas d;
    return d;
}

}  // namespace

void ReadScope::declareDeterministic(const QStringList& routines) {
    Deterministicas& d = deterministicas();
    QMutexLocker l(&d.trava);
    // Stored without spaces and in upper case, the form in which answersAgain looks a call up.
    for (const QString& r : routines) d.nomes.insert(QString(r).remove(QLatin1Char(' ')).toUpper());
    // The new version makes each thread drop the verdicts it had cached under the shorter list.
    ++d.versao;
}

bool ReadScope::answersAgain(const QString& sql) {
    // A call of a server routine (schema.function( or schema.package.function() may write or
    // read the session's state, unless it is declared deterministic; the clock, sequences and
    // locks change by themselves.
    static const QRegularExpression rotina(
        QStringLiteral("\\b[A-Za-z_][\\w$#]*\\s*\\.\\s*[A-Za-z_][\\w$#]*(\\s*\\.\\s*[A-Za-z_][\\w$#]*)?(?=\\s*\\()"));
    static const QRegularExpression proibido(
        QStringLiteral("\\b(SYSDATE|SYSTIMESTAMP|CURRENT_DATE|CURRENT_TIMESTAMP|LOCALTIMESTAMP|NEXTVAL|CURRVAL|"
                       "DBMS_RANDOM|SYS_GUID|SYS_CONTEXT|USERENV|UPDATE|DELETE|INSERT|MERGE|LOCK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    thread_local QHash<QString, bool> vistos;
    thread_local int versaoVista = -1;
    Deterministicas& d = deterministicas();
    if (const int v = d.versao.load(); v != versaoVista) {
        vistos.clear();
        versaoVista = v;
    }
    if (const auto it = vistos.constFind(sql); it != vistos.constEnd()) return it.value();
    bool sim = !sql.trimmed().isEmpty() && !proibido.match(sql).hasMatch();
    if (sim) {
        QMutexLocker l(&d.trava);
        // The match stops before the parenthesis: "pkg.calc (x)" is looked up as PKG.CALC. One
        // undeclared routine is enough to refuse the text.
        for (auto it = rotina.globalMatch(sql); sim && it.hasNext();)
            sim = d.nomes.contains(it.next().captured(0).remove(QRegularExpression(QStringLiteral("\\s"))).toUpper());
    }
    if (vistos.size() >= 1024) vistos.clear();
    vistos.insert(sql, sim);
    return sim;
}

std::shared_ptr<const ReadScope::Rows> ReadScope::find(const Connection* c, const QString& key) {
    if (!active()) return nullptr;
    Memoria& m = valida(c);
    const auto it = m.linhas.constFind(key);
    return it == m.linhas.constEnd() ? nullptr : it.value();
}

void ReadScope::keep(const Connection* c, const QString& key, std::shared_ptr<const Rows> rows, quint64 stamp) {
    // A write since the stamp means the rows may already be out of date.
    if (!active() || writeStamp() != stamp) return;
    Memoria& m = valida(c);
    if (m.linhas.size() >= 1024) m.linhas.clear();
    m.linhas.insert(key, std::move(rows));
}

}  // namespace db
