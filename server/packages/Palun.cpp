// Stand-alone routines of the PALUN schema.
#include "server/packages/Packages.h"

#include "platform/core/Extenso.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

db::Variant packageVariable(CallContext& cc, const QString& name) {
    const auto& state = cc.connection.session().packageState;
    auto it = state.find(name.toUpper());
    return it == state.end() ? db::Variant() : it->second;
}

void setPackageVariable(CallContext& cc, const QString& name, const db::Variant& value) {
    cc.connection.session().packageState[name.toUpper()] = value;
}

void registerPalun(Registry& r) {
    // Language and number formats: the embedded server has one; the call only marks the session.
    r.addProcedure(QStringLiteral("PALUN.SET_NLS_PARAMETERS"), 0, [](CallContext& cc, QList<Variant>&) {
        setPackageVariable(cc, QStringLiteral("PALUN.NLS.DEFINIDO"), 1);
    });
    // EXTENSO(amount): the amount of reais in words; Null for Null, empty for zero or less.
    r.addFunction(QStringLiteral("PALUN.EXTENSO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return Variant();
        core::TExtenso extenso;
        extenso.Value = core::VarToFloat(a[0]);
        return extenso.Text();
    });
    // VALIDA_GTIN(code): 1 when the trimmed code is a GTIN-8, 12, 13 or 14 whose last digit checks
    // (weights 3 and 1 from the right), else 0.
    r.addFunction(QStringLiteral("PALUN.VALIDA_GTIN"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        const QString t = core::VarIsNull(a[0]) ? QString() : a[0].toString().trimmed();
        const auto n = t.size();
        if (n != 8 && (n < 12 || n > 14)) return 0;
        int soma = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return 0;
            if (i < n - 1) soma += t[i].digitValue() * ((n - 1 - i) % 2 == 1 ? 3 : 1);
        }
        return (10 - soma % 10) % 10 == t[n - 1].digitValue() ? 1 : 0;
    });
    r.addFunction(QStringLiteral("PALUN.SO_NUMERO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        QString digits;
        for (QChar ch : a[0].toString())
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits += ch;
        return digits.isEmpty() ? Variant() : Variant(digits);
    });

    // CNPJ and CPF with their punctuation ("12.345.678/0001-90", "123.456.789-01") when the text has
    // 14 or 11 digits; any other text as it is. FORMATA_RG_INSCRICAO(registration, person, state):
    // the registration trimmed, whatever the state.
    const auto mascara = [](int digitos, const QString& molde) {
        return [digitos, molde](CallContext&, const QList<Variant>& a) -> Variant {
            if (core::VarIsNull(a[0])) return Variant();
            QString d;
            for (QChar ch : a[0].toString())
                if (ch.isDigit()) d += ch;
            if (d.size() != digitos) return a[0].toString();
            QString r;
            int i = 0;
            for (QChar ch : molde) r += ch == QLatin1Char('9') ? d.at(i++) : ch;
            return r;
        };
    };
    r.addFunction(QStringLiteral("PALUN.FORMATA_CNPJ"), 1, mascara(14, QStringLiteral("99.999.999/9999-99")));
    r.addFunction(QStringLiteral("PALUN.FORMATA_CPF"), 1, mascara(11, QStringLiteral("999.999.999-99")));
    r.addFunction(QStringLiteral("PALUN.FORMATA_RG_INSCRICAO"), 3, [](CallContext&, const QList<Variant>& a) -> Variant {
        return core::VarIsNull(a[0]) ? Variant() : Variant(a[0].toString().trimmed());
    });

    // 1 when the session may see the company (PALUN.EMPRESAS_PERMITIDAS), 0 otherwise.
    r.addFunction(QStringLiteral("PALUN.PERMISSAO_EMPRESA"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return 0;
        const Variant n = db::selectValue(
            cc.connection, QStringLiteral("SELECT COUNT(*) FROM PALUN.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :1"), {a[0]});
        return n.toLongLong() > 0 ? 1 : 0;
    });

    // FORMATA_CNPJ(text): 14 digits as 99.999.999/9999-99, 11 as 999.999.999-99; anything else
    // as it came.
    r.addFunction(QStringLiteral("PALUN.FORMATA_CNPJ"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return Variant();
        const QString t = core::VarToStr(a[0]).trimmed();
        bool digitos = !t.isEmpty();
        for (QChar ch : t) digitos = digitos && ch.isDigit();
        if (digitos && t.size() == 14)
            return QStringLiteral("%1.%2.%3/%4-%5").arg(t.mid(0, 2), t.mid(2, 3), t.mid(5, 3), t.mid(8, 4), t.mid(12, 2));
        if (digitos && t.size() == 11)
            return QStringLiteral("%1.%2.%3-%4").arg(t.mid(0, 3), t.mid(3, 3), t.mid(6, 3), t.mid(9, 2));
        return t;
    });
}

}  // namespace server::packages
