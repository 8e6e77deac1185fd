// PALUN_PDV: the validity dates of the technical notes, the terminals' date reading, the id of
// their emission-type log, and the texts the coupon's NFC-e document is written with.
#include "server/packages/Packages.h"

#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

void registerPalunPdv(Registry& r) {
    // (note, company, model, version, environment): the date from which the note's rule of that version
    // is in force for the model and the environment's letter ('P', 'H', or its number); Null when no
    // row says so. The dates are the authority's, the same for every company.
    r.addFunction(QStringLiteral("PALUN_PDV.DATAVIGENCIANOTATECNICA"), 5, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0]) || core::VarIsNull(a[3])) return {};
        QString ambiente = core::VarIsNull(a[4]) ? QString() : a[4].toString().trimmed().left(1).toUpper();
        // The manager's label may start with the environment's number (1 production, 2 homologation).
        if (ambiente.isEmpty() || ambiente == QLatin1String("1")) ambiente = QStringLiteral("P");
        if (ambiente == QLatin1String("2")) ambiente = QStringLiteral("H");
        const QString modelo = core::VarIsNull(a[2]) ? QStringLiteral("55") : a[2].toString().trimmed();
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT MIN(data_vigencia) FROM palun_pdv.nota_tecnica_vigencia "
                                              "WHERE codigo = :1 AND modelo = :2 AND ambiente = :3 AND ABS(versao - :4) < 0.001"),
                               {a[0].toString().trimmed(), modelo, ambiente, core::VarToFloat(a[3])});
    });
    // A date written day/month/year with an optional time, as the terminals' programs write it.
    r.addFunction(QStringLiteral("PALUN_PDV.FORMAT_DATE_PDV"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        const QString texto = a[0].toString().trimmed();
        return db::selectValue(cc.connection,
                               texto.size() > 10 ? QStringLiteral("SELECT TO_DATE(:1, 'DD/MM/YYYY HH24:MI:SS') FROM dual")
                                                 : QStringLiteral("SELECT TO_DATE(:1, 'DD/MM/YYYY') FROM dual"),
                               {texto});
    });
    // The next id of the emission-type log, named bare by its callers.
    r.addFunction(QStringLiteral("PALUN_PDV.SQ_PDV_LOG_TIPO_EMISSAO"), 0, [](CallContext& cc, const QList<Variant>&) -> Variant {
        return db::selectValue(cc.connection, QStringLiteral("SELECT palun_pdv.sq_pdv_log_tipo_emissao_seq.NEXTVAL FROM dual"));
    });
    // (value, decimals): the value rounded half away from zero and written with that many decimals and a
    // point, as the NFC-e takes it; Null for Null.
    r.addFunction(QStringLiteral("PALUN_PDV.FORMAT_VALOR_NFCE"), 2, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        const int casas = core::VarIsNull(a[1]) ? 2 : qBound(0, a[1].toInt(), 10);
        return QString::number(core::RoundHalfAway(core::VarToFloat(a[0]), casas), 'f', casas);
    });
    // The emission date and time as the NFC-e writes it, at Brasília's offset; Null for Null.
    r.addFunction(QStringLiteral("PALUN_PDV.FORMAT_DATE_NFCE"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        return core::FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), core::VarToDateTime(a[0])) + QStringLiteral("-03:00");
    });
    // The digits of a text, in order; Null when it has none.
    r.addFunction(QStringLiteral("PALUN_PDV.SO_NUMERO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        QString digitos;
        for (const QChar ch : a[0].toString())
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digitos += ch;
        return digitos.isEmpty() ? Variant() : Variant(digitos);
    });
    // The payment indicator of a coupon (layout 3.10): '1' with a receipt of store credit (code 05),
    // '0' with any other receipts, '2' without receipts.
    r.addFunction(QStringLiteral("PALUN_PDV.RETORNA_FORMA_PGTO_NFCE"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        auto st = cc.connection.prepare(QStringLiteral("SELECT COUNT(*), NVL(SUM(CASE WHEN fp.codigo_forma_pgto_sefaz = '05' THEN 1 ELSE 0 END), 0) "
                                                       "FROM palun_pdv.cupom_recebimento cr JOIN palun_pdv.forma_pagamento fp "
                                                       "ON fp.sequencial_forma_pagamento = cr.sequencial_forma_pagamento WHERE cr.id_cupom = :1"));
        st->bind(0, a[0]);
        st->execute();
        if (!st->fetch() || st->value(0).toInt() == 0) return QStringLiteral("2");
        return st->value(1).toInt() > 0 ? QStringLiteral("1") : QStringLiteral("0");
    });
    // The words of a coupon's situation letter; Null for any other letter.
    r.addFunction(QStringLiteral("PALUN_PDV.DESCRICAO_SITUACAO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        static const QPair<const char*, const char*> kSituacoes[] = {
            {"D", "Digitação"}, {"P", "Processamento"}, {"A", "Autorizada"}, {"G", "Denegada"}, {"C", "Cancelada"}, {"B", "Não Transmitida"}};
        const QString letra = core::VarIsNull(a[0]) ? QString() : a[0].toString().trimmed().toUpper();
        for (const auto& [l, texto] : kSituacoes)
            if (letra == QLatin1String(l)) return QString::fromUtf8(texto);
        return {};
    });
}

}  // namespace server::packages
