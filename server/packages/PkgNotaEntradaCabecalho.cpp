// Server routines the purchase-invoice header calls: the companies a session may see, the next
// number of an invoice the company issues itself, and the account-tree check.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

namespace server::packages {

void registerNotaEntradaCabecalho(Registry& r) {
    r.addFunction(QStringLiteral("PALUN.PERMISSAO_EMPRESA"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return 0;
        const Variant n = db::selectValue(
            cc.connection, QStringLiteral("SELECT COUNT(*) FROM PALUN.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :1"), {a[0]});
        return n.toLongLong() > 0 ? 1 : 0;
    });

    // Next number of an invoice the company issues: "DS" returns, "NEP" producer NF-e, "NE" the
    // others; each kind counts on from the highest number stored for the company. Concurrent saves
    // are kept apart by the save's transaction (the engine lets one writer at a time commit).
    r.addFunction(QStringLiteral("PALUN_MAT.GERAR_NUMERO_NFE"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const QString tipo = a[1].toString().trimmed().toUpper();
        QString filtro;
        if (tipo == QLatin1String("DS"))
            filtro = QStringLiteral("C.DEVOLUCAO = 1");
        else if (tipo == QLatin1String("NEP"))
            filtro = QStringLiteral("NVL(C.DEVOLUCAO,0) <> 1 AND C.NFE_PRODUTOR_RURAL = 1");
        else if (tipo == QLatin1String("NE"))
            filtro = QStringLiteral("NVL(C.DEVOLUCAO,0) <> 1 AND NVL(C.NFE_PRODUTOR_RURAL,0) <> 1");
        else
            throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: Tipo de nota inválido: %1").arg(tipo));
        const Variant maior = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT MAX(N.NOTA_ENTRADA) FROM PALUN_MAT.NOTA_ENTRADA N, PALUN_MAT.CATEGORIA_NOTA_ENTRADA C "
                           "WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                           "AND C.IMPRIME_NOTA_DEVOLUCAO = 1 AND N.CODIGO_EMPRESA = :1 AND ")
                + filtro,
            {a[0]});
        return core::VarIsNull(maior) ? 1 : maior.toLongLong() + 1;
    });

    r.addFunction(QStringLiteral("PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Variant n = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT COUNT(*) FROM PALUN_FIS.CONTA_CONTABIL WHERE CONTA_PAI = :1"), {a[0]});
                      return n.toLongLong() > 0 ? 1 : 0;
                  });
}

}  // namespace server::packages
