// PALUN_FIS.PKG_CONTA_CONTABIL: the chart of accounts.
#include "server/packages/Packages.h"

#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgContaContabil(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Variant n = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT COUNT(*) FROM PALUN_FIS.CONTA_CONTABIL WHERE CONTA_PAI = :1"), {a[0]});
                      return n.toLongLong() > 0 ? 1 : 0;
                  });

    // PALUN_FIN.PROCURA_CONTA_EMPENHO(commitment, company, cost object): the ledger account number
    // (conta) the commitment posts to for the company: the account the commitment names, else
    // the account whose number is the commitment's code, of the company or of its head company;
    // null when there is none. The cost object does not change the answer here.
    r.addFunction(QStringLiteral("PALUN_FIN.PROCURA_CONTA_EMPENHO"), 3, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const Variant propria = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT CC.CONTA FROM PALUN_GER.EMPENHO E INNER JOIN PALUN_FIS.CONTA_CONTABIL CC\n"
                           "    ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL WHERE E.CODIGO_EMPENHO = :1"),
            {a[0]});
        if (!propria.isNull()) return propria;
        return db::selectValue(
            cc.connection,
            QStringLiteral("SELECT MIN(CC.CONTA) FROM PALUN_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = :1\n"
                           "   AND (CC.CODIGO_EMPRESA = :2 OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F\n"
                           "                                                 WHERE F.CODIGO_FILIAL = :2))"),
            {a[0], a[1]});
    });
}

}  // namespace server::packages
