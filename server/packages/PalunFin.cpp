// Stand-alone routines of the PALUN_FIN schema and the server rules that tie payable titles to
// invoices.
//
//   COMPLEMENTO_TITULO(invoice, complement switch, complement number, OUT number)
//       the number of a title made from the invoice: the invoice's number, followed by " a " and
//       the complement number when the materials parameters' switch is 1 and a complement number
//       is given; null for an unknown invoice.
//   PARCELA(title)
//       the title's place among the titles of its invoice (by due date, then title), as three
//       digits; "001" when it has no invoice.
//
// Rules (the server's triggers):
//   - a title of origin "A" (advance) or "T" (contract) that gets an invoice key: the invoice's
//     due dates (PALUN_MAT.VENCIMENTOS_NOTA) receive one payment of that title, the least of what
//     is still open on the title and what the invoice still lacks (nothing when either is 0 or the
//     pair is already there);
//   - an invoice whose SEQUENCIAL_TITULO_PAGAR names a contract title: the same payment;
//   - an offset row written without key (PALUN_MAT.NOTA_ENTRADA_COMPENSACAO) gets one from
//     PALUN_MAT.SQ_NOTA_ENTRADA_COMPENSACAO.
#include "server/packages/Packages.h"

#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QString>

#include <algorithm>

namespace server::packages {

namespace {

double numero(const Variant& v) { return core::VarIsNull(v) ? 0.0 : core::VarToFloat(v); }

// One payment of the title for the invoice, as much as both still allow.
void atribuiPagamento(db::Connection& c, const Variant& nota, const Variant& titulo) {
    if (core::VarIsNull(nota) || core::VarIsNull(titulo)) return;
    if (numero(db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                                                 "AND SEQUENCIAL_TITULO_PAGAR = :2"),
                               {nota, titulo})) > 0)
        return;
    auto st = c.prepare(QStringLiteral("SELECT VALOR, CODIGO_FORNECEDOR, DATA_VENCIMENTO FROM PALUN_FIN.TITULO_PAGAR "
                                       "WHERE SEQUENCIAL_TITULO_PAGAR = :1"));
    st->bind(0, titulo);
    st->execute();
    if (!st->fetch()) return;
    const double valorTitulo = numero(st->value(0));
    const Variant fornecedor = st->value(1), vencimento = st->value(2);
    const double usado = numero(db::selectValue(
        c, QStringLiteral("SELECT SUM(NVL(VALOR_PAGO, VALOR)) FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
        {titulo}));
    const double compensado = numero(db::selectValue(
        c, QStringLiteral("SELECT SUM(VALOR) FROM PALUN_FIN.COMPENSACAO_ADIANTAMENTO WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {titulo}));
    const double totalNota = numero(db::selectValue(
        c, QStringLiteral("SELECT VALOR_TOTAL FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {nota}));
    const double pagoNota = numero(db::selectValue(
        c, QStringLiteral("SELECT SUM(NVL(VALOR_PAGO, VALOR)) FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
        {nota}));
    const double valor = core::SimpleRoundTo(std::min(valorTitulo - usado - compensado, totalNota - pagoNota));
    if (valor <= 0) return;
    db::execSql(c,
                QStringLiteral("INSERT INTO PALUN_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                               "CODIGO_FORNECEDOR, DATA_VENCIMENTO, VALOR, VALOR_PAGO) VALUES (:1, :2, :3, :4, :5, :6)"),
                {nota, titulo, fornecedor, vencimento, valor, valor});
}

Variant parcela(CallContext& cc, const Variant& titulo) {
    const Variant nota = db::selectValue(
        cc.connection,
        QStringLiteral("SELECT MIN(SEQUENCIAL_NOTA_SAIDA) FROM PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :1"),
        {titulo});
    if (core::VarIsNull(nota)) return QStringLiteral("001");
    auto st = cc.connection.prepare(QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER FROM PALUN_FIN.TITULO_RECEBER T JOIN PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER R "
        "ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER WHERE R.SEQUENCIAL_NOTA_SAIDA = :1 "
        "ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER"));
    st->bind(0, nota);
    st->execute();
    int n = 0;
    while (st->fetch()) {
        ++n;
        if (numero(st->value(0)) == numero(titulo)) break;
    }
    return QString::number(std::max(n, 1)).rightJustified(3, QLatin1Char('0'));
}

}  // namespace

void registerPalunFin(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIN.PARCELA"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant { return parcela(cc, a[0]); });
    r.addProcedure(QStringLiteral("PALUN_FIN.COMPLEMENTO_TITULO"), 4, [](CallContext& cc, QList<Variant>& a) {
        const Variant numeroNota = db::selectValue(
            cc.connection, QStringLiteral("SELECT NOTA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {a[0]});
        if (core::VarIsNull(numeroNota)) {
            a[3] = Variant();
            return;
        }
        QString texto = QString::number(qint64(core::VarToFloat(numeroNota)));
        if (numero(a[1]) == 1 && !core::VarIsNull(a[2]) && !core::VarToStr(a[2]).isEmpty())
            texto += QStringLiteral(" a ") + QString::number(qint64(core::VarToFloat(a[2])));
        a[3] = texto;
    });

    r.addAfterRowRule(QStringLiteral("PALUN_FIN.TITULO_PAGAR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                      [](CallContext& cc, const Variant& titulo) {
                          auto st = cc.connection.prepare(QStringLiteral(
                              "SELECT SEQUENCIAL_NOTA_ENTRADA FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1 "
                              "AND ORIGEM IN ('A','T') AND SEQUENCIAL_NOTA_ENTRADA IS NOT NULL"));
                          st->bind(0, titulo);
                          st->execute();
                          if (!st->fetch()) return;
                          const Variant nota = st->value(0);
                          atribuiPagamento(cc.connection, nota, titulo);
                      });

    r.addAfterRowRule(QStringLiteral("PALUN_MAT.NOTA_ENTRADA"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                      [](CallContext& cc, const Variant& nota) {
                          const Variant titulo = db::selectValue(
                              cc.connection,
                              QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR FROM PALUN_MAT.NOTA_ENTRADA N, PALUN_FIN.TITULO_PAGAR T "
                                             "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1 AND T.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR "
                                             "AND T.ID_CONTRATO IS NOT NULL"),
                              {nota});
                          atribuiPagamento(cc.connection, nota, titulo);
                      });

    r.addAfterRowRule(QStringLiteral("PALUN_MAT.NOTA_ENTRADA_COMPENSACAO"), QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
                      [](CallContext& cc, const Variant& receber) {
                          db::Connection& c = cc.connection;
                          for (;;) {
                              auto st = c.prepare(QStringLiteral(
                                  "SELECT SEQUENCIAL_NOTA_ENTRADA, NVL(SEQUENCIAL_TITULO_PAGAR, -1) FROM PALUN_MAT.NOTA_ENTRADA_COMPENSACAO "
                                  "WHERE SEQUENCIAL_TITULO_RECEBER = :1 AND ID_NOTA_ENTRADA_COMPENSACAO IS NULL"));
                              st->bind(0, receber);
                              st->execute();
                              if (!st->fetch()) return;
                              const Variant nota = st->value(0), pagar = st->value(1);
                              const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_MAT.SQ_NOTA_ENTRADA_COMPENSACAO.NEXTVAL FROM DUAL"));
                              db::execSql(c,
                                          QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA_COMPENSACAO SET ID_NOTA_ENTRADA_COMPENSACAO = :1 "
                                                         "WHERE SEQUENCIAL_TITULO_RECEBER = :2 AND ID_NOTA_ENTRADA_COMPENSACAO IS NULL "
                                                         "AND SEQUENCIAL_NOTA_ENTRADA = :3 AND NVL(SEQUENCIAL_TITULO_PAGAR, -1) = :4"),
                                          {id, receber, nota, pagar});
                          }
                      });
}

}  // namespace server::packages
