// PALUN_PDV: the validity dates of the technical notes, the terminals' date reading and the id of
// their emission-type log.
#include "server/packages/Packages.h"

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
}

}  // namespace server::packages
