// SQL text and small value helpers.
#include "frame/U_Global_Library.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo) {
    // Qt's replace() with an empty search text would insert Novo around every character.
    if (Antigo.isEmpty()) return Texto;
    QString r = Texto;
    return r.replace(Antigo, Novo, Qt::CaseSensitive);
}

namespace {
// Upper-case accented letters and their plain forms, one to one.
const QString kComAcento = QStringLiteral("ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝ");
// Must keep the length and order of kComAcento: a position found there is read here, and TRANSLATE
// pairs the two strings the same way.
const QString kSemAcento = QStringLiteral("AAAAAEEEEIIIIOOOOOUUUUCNY");
}  // namespace

// The SQL side of a comparison whose typed side goes through TextoSemCaixaNemAcento: both turn
// "São João" into "SAO JOAO". Expressao is put in as SQL, not as a quoted value.
QString ExpressaoSemCaixaNemAcento(const QString& Expressao) {
    return QStringLiteral("TRANSLATE(Upper(%1), '%2', '%3')").arg(Expressao, kComAcento, kSemAcento);
}

QString TextoSemCaixaNemAcento(const QString& Texto) {
    QString r = Texto.toUpper();
    for (QChar& c : r)
        if (const qsizetype i = kComAcento.indexOf(c); i >= 0) c = kSemAcento[i];
    return r;
}

// Works line by line, so a text that spans a line break is not found.
void TrocaTextoSQL(db::Query& Query, const QString& Antigo, const QString& Novo) {
    QStringList linhas = Query.SQL().lines();
    for (QString& l : linhas) l = SubstituiTexto(l, Antigo, Novo);
    Query.SQL().setLines(linhas);
}

namespace {

struct Marcadores {
    QString inicio, fim, novoInicio, novoFim;
};

Marcadores marcadores(const QString& nome, bool ativar) {
    const QString r = nome + QStringLiteral("(R)");
    const QString i = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
    const QString f = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
    if (ativar) return {QStringLiteral("/*") + r, r + QStringLiteral("*/"), i, f};
    return {i, f, QStringLiteral("/*") + r, r + QStringLiteral("*/")};
}

}  // namespace

void AtivaBlocoSQL(db::Query& Query, const QStringList& Blocos, bool Ativar) {
    QString t = Query.SQL().lines().join(QLatin1Char('\n'));
    for (const QString& nome : Blocos) {
        if (nome.isEmpty()) continue;
        const Marcadores m = marcadores(nome, Ativar);
        // Each pass converts one stretch, whose markers then no longer match, so the loop moves on
        // to the next and ends when either marker is missing.
        for (;;) {
            const int inicio = t.indexOf(m.inicio);
            const int fim = t.indexOf(m.fim);
            // An end marker before the first start marker is no stretch: left as it is.
            if (inicio < 0 || fim < 0 || fim < inicio) break;
            const int depois = fim + int(m.fim.size());
            QString s = t.mid(inicio, depois - inicio);
            s.replace(m.inicio, m.novoInicio);
            s.replace(m.fim, m.novoFim);
            // Switching a block off doubles its colons, ":P" to "::P", and switching it on halves
            // them again.
            if (Ativar) s.replace(QStringLiteral("::"), QStringLiteral(":"));
            else s.replace(QStringLiteral(":"), QStringLiteral("::"));
            t = t.left(inicio) + s + t.mid(depois);
        }
    }
    Query.SQL().setLines(t.split(QLatin1Char('\n')));
}

QString JuntaLinhas(const QString& Texto) {
    // "\r\n" stands first so that the pair counts as one break, not two.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    if (Texto.isEmpty()) return {};
    QStringList linhas = Texto.split(quebra);
    if (Texto.endsWith(QLatin1Char('\n')) || Texto.endsWith(QLatin1Char('\r'))) linhas.removeLast();
    // Trim as the system does it: every character up to the blank goes.
    auto apara = [](const QString& s) {
        int a = 0, b = int(s.size());
        while (a < b && s[a].unicode() <= ' ') ++a;
        while (b > a && s[b - 1].unicode() <= ' ') --b;
        return s.mid(a, b - a);
    };
    QString r;
    // An empty line still adds its blank: "a\n\nb" becomes "a  b", with two blanks.
    for (const QString& l : linhas) r += apara(l) + QLatin1Char(' ');
    return apara(r);
}

// Each character of Separador separates by itself, and empty parts are kept: "a;;b;" with ";"
// gives "a", "", "b" and "". Line breaks are dropped beforehand, so they never separate.
QStringList SeparaTexto(const QString& Texto, const QString& Separador) {
    QString t = Texto;
    t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (t.isEmpty()) return {};
    QStringList partes;
    QString parte;
    for (QChar c : t) {
        if (Separador.contains(c)) {
            partes << parte;
            parte.clear();
        } else {
            parte += c;
        }
    }
    partes << parte;
    return partes;
}

namespace {

// Null raises instead of counting as false. Numbers and dates are true when not zero; text must
// read true or false in any case, or be a number, so "0" is false and "abc" raises.
bool comoBooleano(const Variant& v) {
    if (core::VarIsNull(v)) throw core::EConvertError(QStringLiteral("Valor nulo não pode ser convertido em Boolean"));
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (core::VarIsNumeric(v)) return v.toDouble() != 0;
    if (core::VarIsDate(v)) return v.value<core::TDateTime>().value != 0;
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    double d = 0;
    if (core::TryStrToFloat(s, d)) return d != 0;
    throw core::EConvertError(QStringLiteral("'%1' não é um valor booleano válido").arg(v.toString()));
}

}  // namespace

// Both values are already computed when the call is made; only the choice between them depends on
// the condition.
Variant IifVariant(const Variant& Condicao, const Variant& SeVerdadeiro, const Variant& SeFalso) {
    return comoBooleano(Condicao) ? SeVerdadeiro : SeFalso;
}

// Months count from 1 and index MesesDoAno directly; 0 or 13 gives an empty text.
QString NomeMes(int Mes) { return Mes >= 1 && Mes <= 12 ? MesesDoAno[Mes] : QString(); }
