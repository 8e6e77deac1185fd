// Every search list and look-up the screens open with a statement written whole in the code
// (the search dialogs, BuscaCampo, BuscaRegistro and BuscaConfiguracao) opens on the demo
// database: a column or table the stand-in lacks shows here, not on a user's screen.
#include "platform/db/Query.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Declaracao {
    QString onde;  // file:line
    QString sql;
};

// The C++ string literals that start at pos (plain or inside QStringLiteral/QLatin1String,
// adjacent ones joined), and where they end; nothing when the argument is not only literals.
struct Literal {
    QString texto;
    qsizetype fim = -1;
};

qsizetype pulaEspacos(const QString& s, qsizetype i) {
    while (i < s.size() && s.at(i).isSpace()) ++i;
    return i;
}

Literal lerLiterais(const QString& s, qsizetype i) {
    Literal r;
    i = pulaEspacos(s, i);
    bool embrulhado = false;
    for (const QString& macro : {QStringLiteral("QStringLiteral("), QStringLiteral("QLatin1String(")})
        if (s.mid(i, macro.size()) == macro) {
            i += macro.size();
            embrulhado = true;
            break;
        }
    bool algum = false;
    for (;;) {
        i = pulaEspacos(s, i);
        if (i >= s.size() || s.at(i) != QLatin1Char('"')) break;
        ++i;
        while (i < s.size() && s.at(i) != QLatin1Char('"')) {
            if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
                const QChar c = s.at(++i);
                r.texto += c == QLatin1Char('n') ? QLatin1Char('\n') : c == QLatin1Char('t') ? QLatin1Char('\t') : c;
            } else {
                r.texto += s.at(i);
            }
            ++i;
        }
        ++i;
        algum = true;
    }
    if (!algum) return {};
    if (embrulhado) {
        if (i >= s.size() || s.at(i) != QLatin1Char(')')) return {};
        i = pulaEspacos(s, i + 1);
    }
    // A literal that is only the start of a built statement is not a whole statement.
    if (i >= s.size() || (s.at(i) != QLatin1Char(',') && s.at(i) != QLatin1Char(')'))) return {};
    r.fim = i;
    return r;
}

// The arguments that are whole literals, up to n of them (an empty text where one is not).
QStringList argumentos(const QString& s, qsizetype i, int n) {
    QStringList args;
    while (args.size() < n) {
        const Literal l = lerLiterais(s, i);
        if (l.fim < 0) break;
        args << l.texto;
        if (s.at(l.fim) != QLatin1Char(',')) break;
        i = l.fim + 1;
    }
    return args;
}

QList<Declaracao> declaracoesDasTelas() {
    static const QRegularExpression chamada(
        QStringLiteral("\\b(\\w*Pesquisa\\w*|abrePesquisa|BuscaCampo|BuscaRegistro|BuscaConfiguracao)\\s*\\("));
    QList<Declaracao> lista;
    const QString raiz = testpaths::source(QString());
    for (const char* pasta : {"frame", "entry", "items", "payables", "xmlimport", "edoc", "printing", "integrations"}) {
        QDirIterator it(raiz + QLatin1Char('/') + QLatin1String(pasta), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto m = chamada.globalMatch(texto); m.hasNext();) {
                const auto c = m.next();
                const QString nome = c.captured(1);
                const QString onde = caminho.mid(raiz.size() + 1) + QLatin1Char(':') +
                                     QString::number(texto.left(c.capturedStart()).count(QLatin1Char('\n')) + 1);
                QString sql;
                if (nome == QLatin1String("BuscaConfiguracao")) {
                    const QStringList a = argumentos(texto, c.capturedEnd(), 1);
                    if (a.size() == 1) sql = QStringLiteral("SELECT ") + a[0] + QStringLiteral(" FROM PALUN.CONFIG_PALUN");
                } else if (nome == QLatin1String("BuscaCampo") || nome == QLatin1String("BuscaRegistro")) {
                    const QStringList a = argumentos(texto, c.capturedEnd(), 4);
                    if (a.size() >= 3 && !a[0].isEmpty() && !a[1].isEmpty() && !a[2].isEmpty()) {
                        sql = QStringLiteral("SELECT ") + a[1] + QStringLiteral(" FROM ") + a[0] + QStringLiteral(" WHERE ") + a[2] +
                              QStringLiteral(" = :1");
                        if (a.size() == 4 && !a[3].isEmpty()) sql += QStringLiteral(" AND (") + a[3] + QLatin1Char(')');
                    }
                } else {
                    const QStringList a = argumentos(texto, c.capturedEnd(), 1);
                    if (a.size() == 1 && a[0].trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) sql = a[0];
                }
                if (!sql.isEmpty()) lista.push_back({onde, sql});
            }
        }
    }
    return lista;
}

TEST(PesquisasNaBaseDemo, EverySearchAndLookUpOpensOnTheDemoDatabase) {
    // The library loads only into a graphical application: the offscreen one of the screen tests.
    screen::ensureApplication();
    testing_frame::LibraryOnDatabase banco;
    const QList<Declaracao> declaracoes = declaracoesDasTelas();
    // The scan finds the searches of every screen (a broken scan would pass on nothing).
    ASSERT_GT(declaracoes.size(), 150);
    QStringList falhas;
    for (const Declaracao& d : declaracoes) {
        try {
            db::Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            q.SQL().setText(d.sql);
            for (int i = 0; i < q.Params().Count(); ++i) {
                db::Param& p = q.Params().Items(i);
                if (p.Name().compare(QLatin1String("wordsearch"), Qt::CaseInsensitive) == 0) p.setAsString(QStringLiteral("%"));
                else p.Clear();
            }
            q.Open();
        } catch (const std::exception& e) {
            falhas << d.onde + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " of " << declaracoes.size() << ":\n"
                                  << falhas.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
