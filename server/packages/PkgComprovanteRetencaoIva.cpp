// PALUN_FIS.PKG_COMPROVANTE_RETENCAO_IVA and PALUN.EXTENSO_ESPANHOL, read by the VAT withholding
// receipt that stored layouts print.
//
//   PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE(relation)
//                                  the numbers of the payable titles of the receipt's rows, in number
//                                  order, joined by ", "; Null when the receipt has none.
//   EXTENSO_ESPANHOL(amount, index) the amount in Spanish words with the index's currency names
//                                  (its description when it has none); Null for a Null amount.
#include "server/packages/Packages.h"

#include "platform/core/Extenso.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QStringList>

namespace server::packages {

void registerPkgComprovanteRetencaoIva(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      auto st = cc.connection.prepare(QStringLiteral(
                          "SELECT TRIM(TP.NUMERO_TITULO) FROM PALUN_FIS.COMPROVANTE_RETENCAO_IVA C "
                          "JOIN PALUN_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR "
                          "WHERE C.ID_RELACIONAMENTO_RETENCAO_IVA = :1 AND TRIM(TP.NUMERO_TITULO) IS NOT NULL "
                          "ORDER BY TRIM(TP.NUMERO_TITULO), TP.SEQUENCIAL_TITULO_PAGAR"));
                      st->bind(0, a[0]);
                      st->execute();
                      QStringList titulos;
                      while (st->fetch()) titulos << core::VarToStr(st->value(0));
                      return titulos.isEmpty() ? Variant() : Variant(titulos.join(QStringLiteral(", ")));
                  });
    r.addFunction(QStringLiteral("PALUN.EXTENSO_ESPANHOL"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return Variant();
        auto st = cc.connection.prepare(QStringLiteral(
            "SELECT NVL(MOEDA_SINGULAR_ESPANHOL, DESCRICAO), NVL(MOEDA_PLURAL_ESPANHOL, DESCRICAO) FROM PALUN_FIN.INDICE "
            "WHERE CODIGO_INDICE = :1"));
        st->bind(0, a[1]);
        st->execute();
        QString singular, plural;
        if (st->fetch()) {
            singular = core::VarToStr(st->value(0)).trimmed();
            plural = core::VarToStr(st->value(1)).trimmed();
        }
        return core::ExtensoEspanhol(core::VarToFloat(a[0]), singular, plural);
    });
}

}  // namespace server::packages
