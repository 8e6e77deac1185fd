/*
 * Turns the text of a database error into one Portuguese sentence for the user. The text is
 * scanned for ORA codes from left to right, and the first one other than 6512 decides the answer.
 * The words between that code and the next become the detail, from which small helpers pull the
 * constraint, column or table name to put in the sentence. Text with no such code, or with a code
 * that has no sentence here, comes back unchanged. Both registered functions run this same routine
 * and read nothing from the database.
 */
#include "server/packages/PkgErro.h"

#include "server/packages/Packages.h"

#include <QRegularExpression>

namespace server::packages {

namespace {

// "(PALUN.PK_X)" or ("PALUN"."T"."COL") -> the name; the last part when asked for.
QString nameInParentheses(const QString& detail, bool lastPartOnly) {
    // Matches the first pair of parentheses with none nested inside. No match gives an empty
    // string, which callers take as the cue to word the sentence without a name.
    static const QRegularExpression re(QStringLiteral("\\(([^()]+)\\)"));
    const auto m = re.match(detail);
    if (!m.hasMatch()) return {};
    QString name = m.captured(1).remove(QLatin1Char('"')).trimmed();
    return lastPartOnly ? name.section(QLatin1Char('.'), -1) : name;
}

QString withName(const QString& text, const QString& name) {
    // Both values go into one arg call, so a "%1" inside a name is not expanded again.
    return name.isEmpty() ? text + QLatin1Char('.') : QStringLiteral("%1 (%2).").arg(text, name);
}

QString tooLarge(const QString& detail) {
    // For example, column "PALUN"."T"."NOME" (actual: 45, maximum: 40) yields NOME, 45 and 40. A
    // detail worded otherwise gets the general sentence without figures.
    static const QRegularExpression re(
        QStringLiteral("column\\s+(\\S+)\\s*\\(actual:\\s*(\\d+),\\s*maximum:\\s*(\\d+)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(detail);
    if (!m.hasMatch()) return QStringLiteral("O valor informado é maior que o tamanho permitido para o campo.");
    return QStringLiteral("O valor informado para o campo %1 é maior que o permitido (informado: %2, máximo: %3).")
        .arg(m.captured(1).remove(QLatin1Char('"')).section(QLatin1Char('.'), -1), m.captured(2), m.captured(3));
}

// The name in the detail: inside parentheses, or quoted ("X": identificador inválido).
QString nameInDetail(const QString& detail) {
    QString name = nameInParentheses(detail, false);
    // The quoted form is tried only when no parentheses were found.
    if (name.isEmpty()) {
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        const auto m = quoted.match(detail);
        if (m.hasMatch()) name = m.captured(1);
    }
    // "no such function: F" names what is missing after the colon.
    const int colon = int(name.lastIndexOf(QLatin1String(": ")));
    // With "(no such function: F)" the text after the last ": " is kept, giving F.
    return colon >= 0 ? name.mid(colon + 2).trimmed() : name;
}

}  // namespace

QString mensagemErro(const QString& text) {
    // The first server code of the text, past the PL/SQL call-stack lines.
    static const QRegularExpression codeRe(QStringLiteral("ORA-(\\d{5}):?\\s*"));
    auto it = codeRe.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // The conversion drops leading zeros, so ORA-00001 is case 1 and ORA-00054 is case 54.
        const int code = m.captured(1).toInt();
        if (code == 6512) continue;
        QString detail = text.mid(m.capturedEnd());
        const int nextCode = detail.indexOf(QRegularExpression(QStringLiteral("\\s*ORA-\\d{5}")));
        if (nextCode >= 0) detail.truncate(nextCode);
        detail = detail.trimmed();

        // A user error without a message falls back to the whole text, so the user never gets an
        // empty answer.
        if (code >= 20000 && code <= 20999) return detail.isEmpty() ? text : detail;
        switch (code) {
        case 1:
            return withName(QStringLiteral("Já existe um registro com esta identificação"),
                            nameInParentheses(detail, false));
        case 1400:
        case 1407: {
            // Only the column is wanted here, so schema and table are cut off; the constraint
            // cases keep the full name.
            const QString column = nameInParentheses(detail, true);
            return column.isEmpty() ? QStringLiteral("Um campo obrigatório não foi preenchido.")
                                    : QStringLiteral("O campo %1 é de preenchimento obrigatório.").arg(column);
        }
        case 2290:
            return withName(QStringLiteral("O valor informado não atende a uma regra de validação"),
                            nameInParentheses(detail, false));
        case 2291:
            // The embedded engine cannot tell a missing parent from existing children.
            if (detail.contains(QLatin1String("child record found"), Qt::CaseInsensitive))
                return QStringLiteral("O registro relacionado informado não está cadastrado, ou o registro tem outros "
                                      "ligados a ele e não pode ser excluído.");
            return withName(QStringLiteral("O registro relacionado informado não está cadastrado"),
                            nameInParentheses(detail, false));
        case 2292:
            return withName(QStringLiteral("O registro não pode ser excluído porque há outros registros ligados a ele"),
                            nameInParentheses(detail, false));
        case 12899: return tooLarge(detail);
        case 1438: return QStringLiteral("O valor numérico informado é maior que o permitido para o campo.");
        case 1722: return QStringLiteral("Número inválido: o valor informado não é um número.");
        case 1403: return QStringLiteral("Nenhum registro encontrado.");
        case 1017: return QStringLiteral("Usuário ou senha inválidos.");
        case 904:
            return withName(QStringLiteral("O banco de dados não tem um campo que esta tela usa; informe o suporte"),
                            nameInDetail(detail));
        case 942:
            return withName(QStringLiteral("O banco de dados não tem uma tabela que esta tela usa; informe o suporte"),
                            nameInDetail(detail));
        case 900:
        case 907:
        case 911:
        case 933: return QStringLiteral("O comando enviado ao banco de dados é inválido; informe o suporte.");
        case 932: return QStringLiteral("Tipos de dados incompatíveis no comando enviado ao banco de dados; informe o suporte.");
        case 54: return QStringLiteral("O registro está em uso por outra estação. Tente novamente em instantes.");
        case 1031: return QStringLiteral("Usuário sem permissão para esta operação no banco de dados.");
        // Ends the scan too: codes later in the text are not looked at.
        default: return text;
        }
    }
    // Reached when the text holds no code, or only 6512.
    return text;
}

void registerPkgErro(Registry& r) {
    const ScalarFn fn = [](CallContext&, const QList<Variant>& a) -> Variant {
        // A null argument stays null instead of becoming an empty text.
        if (!a[0].isValid() || a[0].isNull()) return Variant();
        return mensagemErro(a[0].toString());
    };
    r.addFunction(QStringLiteral("PALUN.PKG_ERRO.MENSAGEM_ERRO"), 1, fn);
    r.addFunction(QStringLiteral("PALUN.PKG_ERRO.MENSAGEM_PKG"), 1, fn);
}

}  // namespace server::packages
