// PALUN_FIN.PKG_TITULO_PAGAR: the payable titles' releases and values; PALUN_FIN.VALOR_INDICE.
//
// Values of a title at a date, in the title's own currency:
//   VALOR_LIQUIDADO(key, date, index)  the payments made on or before the date;
//   VALOR_PAGO(key)                    every payment;
//   VALOR_ABERTO(key, date)            0 for a settled title, else VALOR - ABATIMENTO - settled at that date;
//   VALOR_ABERTO(key)                  the same with every payment;
//   VALOR_ATUALIZADO(key, date)        0 for a settled title, else the open value with the charges at that
//                                      date: after the due date MULTA + MORA_DIARIA for each day late, on or
//                                      before the discount date less DESCONTO; never below 0.
//   VALORCOMPENSACAOADIANTAMENTO(key)  what an advance title was offset against other titles
//                                      (PALUN_FIN.COMPENSACAO_ADIANTAMENTO); 0 when nothing.
//   PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(advance)  the value of the receivable
//                                      titles that refund the advance; 0 when none.
//   PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(key)  0 for a settled receivable title, else VALOR -
//                                      ABATIMENTO - VALOR_RECEBIDO; null when there is no title.
//   PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(key, date)  the same at the date: a title settled
//                                      after it is still open there.
//   PALUN_FIN.DESCRICAO_TITULO(key)     the corporate name of the title's client, else of its supplier.
//   ATUALIZAIMPOSTOTITULODATAPGTO(invoice, tax line, company)  after a title of the invoice is
//                                      deleted: the invoice's open withheld-tax titles (a tax line
//                                      set, no write-off) of the company fall due on the earliest
//                                      due date of its other open titles; left as they are when
//                                      none remains.
//   PALUN_FIN.VALOR_INDICE(index, date) 1 for the national currency, else the latest rate on or before the
//                                      date (null when there is none).
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <algorithm>

#include <cmath>

namespace server::packages {

namespace {

double dia(const Variant& v) { return std::floor(core::VarToDateTime(v).value); }

struct Titulo {
    bool existe = false;
    bool liquidado = false;
    double valor = 0, abatimento = 0, multa = 0, mora = 0, desconto = 0;
    Variant vencimento, dataDesconto;
};

Titulo leTitulo(CallContext& cc, const Variant& chave) {
    auto st = cc.connection.prepare(QStringLiteral(
        "SELECT DATA_BAIXA, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, DESCONTO, DATA_VENCIMENTO, DATA_DESCONTO "
        "FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"));
    st->bind(0, chave);
    st->execute();
    Titulo t;
    if (!st->fetch()) return t;
    auto num = [&](int i) { return core::VarIsNull(st->value(i)) ? 0.0 : core::VarToFloat(st->value(i)); };
    t.existe = true;
    t.liquidado = !core::VarIsNull(st->value(0));
    t.valor = num(1);
    t.abatimento = num(2);
    t.multa = num(3);
    t.mora = num(4);
    t.desconto = num(5);
    t.vencimento = st->value(6);
    t.dataDesconto = st->value(7);
    return t;
}

// The payments of the title; up to the date when one is given.
double liquidado(CallContext& cc, const Variant& chave, const Variant& data) {
    auto st = cc.connection.prepare(QStringLiteral(
        "SELECT DATA_PAGAMENTO, VALOR FROM PALUN_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :1"));
    st->bind(0, chave);
    st->execute();
    const bool ate = !core::VarIsNull(data);
    const double limite = ate ? dia(data) : 0;
    double soma = 0;
    while (st->fetch())
        if (!ate || dia(st->value(0)) <= limite) soma += core::VarToFloat(st->value(1));
    return std::round(soma * 100) / 100;
}

Variant aberto(CallContext& cc, const Variant& chave, const Variant& data) {
    const Titulo t = leTitulo(cc, chave);
    if (!t.existe) return Variant();
    if (t.liquidado) return 0.0;
    return std::round((t.valor - t.abatimento - liquidado(cc, chave, data)) * 100) / 100;
}

}  // namespace

void registerPkgTituloPagar(Registry& r) {
    // 1 when a release of this due date was recorded for the user in PALUN_FIN.LIBERACAO_VENCIMENTO_PAGAR.
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"), 5,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      if (core::VarIsNull(a[4])) return 0;
                      auto st = cc.connection.prepare(QStringLiteral(
                          "SELECT DATA_VENCIMENTO FROM PALUN_FIN.LIBERACAO_VENCIMENTO_PAGAR "
                          "WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_FORNECEDOR = :FORNECEDOR "
                          "AND NUMERO_TITULO = :NUMERO AND USUARIO_LIBERADO = :USUARIO"));
                      for (int i = 0; i < 4; ++i) st->bind(i, a[i]);
                      st->execute();
                      const double day = std::floor(core::VarToDateTime(a[4]).value);
                      while (st->fetch())
                          if (!core::VarIsNull(st->value(0))
                              && std::floor(core::VarToDateTime(st->value(0)).value) == day)
                              return 1;
                      return 0;
                  });

    const auto soma = [](const QString& sql) {
        return [sql](CallContext& cc, const QList<Variant>& a) -> Variant {
            const Variant v = db::selectValue(cc.connection, sql, {a[0]});
            return core::VarIsNull(v) ? 0.0 : std::round(core::VarToFloat(v) * 100) / 100;
        };
    };
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"), 1,
                  soma(QStringLiteral("SELECT SUM(VALOR) FROM PALUN_FIN.COMPENSACAO_ADIANTAMENTO WHERE SEQUENCIAL_TITULO_PAGAR = :1")));
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"), 1,
                  soma(QStringLiteral("SELECT SUM(T.VALOR) FROM PALUN_FIN.ADIANTAMENTO_RESARCIMENTO R JOIN PALUN_FIN.TITULO_RECEBER T "
                                      "ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER WHERE "
                                      "R.ID_ADIANTAMENTO_FORNECEDOR = :1")));
    const auto receberAberto = [](CallContext& cc, const Variant& chave, const Variant& data) -> Variant {
        auto st = cc.connection.prepare(QStringLiteral(
            "SELECT DATA_BAIXA, NVL(VALOR, 0) - NVL(ABATIMENTO, 0) - NVL(VALOR_RECEBIDO, 0) FROM "
            "PALUN_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :1"));
        st->bind(0, chave);
        st->execute();
        if (!st->fetch()) return Variant();
        const Variant baixa = st->value(0);
        if (!core::VarIsNull(baixa) && (core::VarIsNull(data) || dia(baixa) <= dia(data))) return 0.0;
        return std::round(core::VarToFloat(st->value(1)) * 100) / 100;
    };
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"), 1,
                  [receberAberto](CallContext& cc, const QList<Variant>& a) -> Variant { return receberAberto(cc, a[0], Variant()); });
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"), 2,
                  [receberAberto](CallContext& cc, const QList<Variant>& a) -> Variant { return receberAberto(cc, a[0], a[1]); });
    r.addProcedure(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.ATUALIZAIMPOSTOTITULODATAPGTO"), 3, [](CallContext& cc, QList<Variant>& a) {
        const Variant data = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT MIN(DATA_VENCIMENTO) FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                           "AND SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL AND DATA_BAIXA IS NULL"),
            {a[0]});
        if (core::VarIsNull(data)) return;
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = :1 WHERE SEQUENCIAL_NOTA_ENTRADA = :2 "
                                   "AND SEQUENCIAL_TRIBUTACAO_ENTRADA IS NOT NULL AND DATA_BAIXA IS NULL "
                                   "AND CODIGO_EMPRESA = NVL(:3, CODIGO_EMPRESA)"),
                    {data, a[0], a[2]});
    });
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO"), 3,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant { return liquidado(cc, a[0], a[1]); });
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.VALOR_PAGO"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant { return liquidado(cc, a[0], Variant()); });
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO"), 2,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant { return aberto(cc, a[0], a[1]); });
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant { return aberto(cc, a[0], Variant()); });
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO"), 2,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Titulo t = leTitulo(cc, a[0]);
                      if (!t.existe) return Variant();
                      if (t.liquidado) return 0.0;
                      double v = t.valor - t.abatimento - liquidado(cc, a[0], a[1]);
                      const double hoje = dia(a[1]);
                      if (!core::VarIsNull(t.vencimento) && hoje > dia(t.vencimento))
                          v += t.multa + t.mora * (hoje - dia(t.vencimento));
                      else if (!core::VarIsNull(t.dataDesconto) && hoje <= dia(t.dataDesconto))
                          v -= t.desconto;
                      return std::max(0.0, std::round(v * 100) / 100);
                  });

    r.addFunction(QStringLiteral("PALUN_FIN.DESCRICAO_TITULO"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        return db::selectValue(cc.connection, QStringLiteral(
            "SELECT CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END "
            "FROM PALUN_FIN.TITULO_PAGAR T LEFT JOIN PALUN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
            "LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
            "WHERE T.SEQUENCIAL_TITULO_PAGAR = :1"), {a[0]});
    });

    r.addFunction(QStringLiteral("PALUN_FIN.VALOR_INDICE"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return Variant();
        const Variant nacional =
            db::selectValue(cc.connection, QStringLiteral("SELECT MOEDA_NACIONAL FROM PALUN.CONFIG_PALUN"));
        if (!core::VarIsNull(nacional) && core::VarToFloat(nacional) == core::VarToFloat(a[0])) return 1.0;
        auto st = cc.connection.prepare(
            QStringLiteral("SELECT DATA, VALOR FROM PALUN_FIN.VALOR_INDICE WHERE CODIGO_INDICE = :1"));
        st->bind(0, a[0]);
        st->execute();
        const double limite = dia(a[1]);
        double melhor = -1;
        Variant valor;
        while (st->fetch()) {
            const double d = dia(st->value(0));
            if (d <= limite && d > melhor) {
                melhor = d;
                valor = st->value(1);
            }
        }
        return valor;
    });
}

}  // namespace server::packages
