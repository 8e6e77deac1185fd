// PALUN_FIN.PKG_TITULO_RECEBER: the slip's bank number and the title's updated value.
//
//   GERANOSSONUMERO(title)            the next bank number of the title's slip: the bank's counter
//                                     (BANCO.NUMERO_BOLETO) when its TIPO_NUMERACAO_BOLETO is 'B' or
//                                     null, else the counter of the title's account (its own, else the
//                                     bank's collection account); the counter is raised by one and the
//                                     number written to the title's NUMERO_TITULO_BANCO. It never
//                                     refuses past the range's end (the form only warns). Raises for a
//                                     title without bank, or without account under numbering 'C'.
//   VALOR_ATUALIZADO(title, date)     0 for a settled title, else the open value at the date: after
//                                     the due date plus VALOR * MULTA / 100 and MORA_DIARIA for each
//                                     day late, on or before the discount date less VALOR * DESCONTO
//                                     / 100; never below 0, in cents; null when there is no title.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <cmath>

namespace server::packages {

namespace {

double diaReceber(const Variant& v) { return std::floor(core::VarToDateTime(v).value); }
double numReceber(const Variant& v) { return core::VarIsNull(v) ? 0.0 : core::VarToFloat(v); }

void geraNossoNumero(CallContext& cc, const Variant& titulo) {
    auto st = cc.connection.prepare(QStringLiteral(
        "SELECT TR.CODIGO_BANCO, NVL(B.TIPO_NUMERACAO_BOLETO, 'B'), NVL(TR.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_COBRANCA) "
        "FROM PALUN_FIN.TITULO_RECEBER TR LEFT JOIN PALUN_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO "
        "WHERE TR.SEQUENCIAL_TITULO_RECEBER = :1"));
    st->bind(0, titulo);
    st->execute();
    const QString chave = core::VarToStr(titulo);
    if (!st->fetch()) throw core::Exception(QStringLiteral("GERANOSSONUMERO: título não encontrado: ") + chave);
    const Variant banco = st->value(0), tipo = st->value(1), conta = st->value(2);
    if (core::VarIsNull(banco)) throw core::Exception(QStringLiteral("GERANOSSONUMERO: título sem banco: ") + chave);
    Variant proximo;
    if (core::VarToStr(tipo) == QLatin1String("C")) {
        if (core::VarIsNull(conta)) throw core::Exception(QStringLiteral("GERANOSSONUMERO: título sem conta corrente: ") + chave);
        db::execSql(cc.connection, QStringLiteral("UPDATE PALUN_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = NVL(NUMERO_BOLETO, 0) + 1 "
                                                  "WHERE SEQUENCIAL_CONTA_CORRENTE = :1"),
                    {conta});
        proximo = db::selectValue(cc.connection,
                                  QStringLiteral("SELECT NUMERO_BOLETO FROM PALUN_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :1"), {conta});
    } else {
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE PALUN_FIN.BANCO SET NUMERO_BOLETO = NVL(NUMERO_BOLETO, 0) + 1 WHERE CODIGO_BANCO = :1"), {banco});
        proximo = db::selectValue(cc.connection, QStringLiteral("SELECT NUMERO_BOLETO FROM PALUN_FIN.BANCO WHERE CODIGO_BANCO = :1"), {banco});
    }
    db::execSql(cc.connection,
                QStringLiteral("UPDATE PALUN_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :1 WHERE SEQUENCIAL_TITULO_RECEBER = :2"),
                {QString::number(qint64(numReceber(proximo))), titulo});
}

// Cents and rates as whole numbers of their column's places, so that the percentages come out
// exact and round half away from zero as the server's numbers do.
qint64 inteiro(const Variant& v, double escala) { return core::VarIsNull(v) ? 0 : std::llround(core::VarToFloat(v) * escala); }

Variant valorAtualizado(CallContext& cc, const Variant& titulo, const Variant& data) {
    auto st = cc.connection.prepare(QStringLiteral(
        "SELECT DATA_BAIXA, NVL(VALOR, 0), NVL(ABATIMENTO, 0), NVL(VALOR_RECEBIDO, 0), NVL(MULTA, 0), NVL(MORA_DIARIA, 0), "
        "NVL(DESCONTO, 0), DATA_VENCIMENTO, DATA_DESCONTO FROM PALUN_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :1"));
    st->bind(0, titulo);
    st->execute();
    if (!st->fetch()) return Variant();
    if (!core::VarIsNull(st->value(0))) return 0.0;
    // In hundred-millionths: value and money in cents (2 places), the discount rate in 4 places.
    const __int128 valor = inteiro(st->value(1), 100);
    __int128 v = (valor - inteiro(st->value(2), 100) - inteiro(st->value(3), 100)) * 1000000;
    const double hoje = diaReceber(data);
    if (!core::VarIsNull(st->value(7)) && hoje > diaReceber(st->value(7)))
        v += valor * inteiro(st->value(4), 100) * 100 +
             __int128(inteiro(st->value(5), 100)) * std::llround(hoje - diaReceber(st->value(7))) * 1000000;
    else if (!core::VarIsNull(st->value(8)) && hoje <= diaReceber(st->value(8)))
        v -= valor * inteiro(st->value(6), 10000);
    if (v <= 0) return 0.0;
    return double((v + 500000) / 1000000) / 100;
}

}  // namespace

void registerPkgTituloReceber(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO"), 1,
                   [](CallContext& cc, QList<Variant>& a) { geraNossoNumero(cc, a[0]); });
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO"), 2,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant { return valorAtualizado(cc, a[0], a[1]); });
}

}  // namespace server::packages
