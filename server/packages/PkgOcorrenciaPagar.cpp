// PALUN_FIN.PKG_OCORRENCIA_PAGAR and what occurrences of payable titles do on the server; the
// receipts' texts of PALUN_FIN.PKG_TITULO_PAGAR and PALUN_FIN.VALOR_LIQUIDO_PAGAR.
//
//   PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(kind)   0 when the session user is listed for the kind in
//                                                  PALUN_FIN.OCORRENCIA_PAGAR_BLOQUEIO, else 1.
//   after a row of PALUN_FIN.HISTORICO_OCORRENCIA is inserted or updated, a kind with ATUALIZA_TITULO 1
//   writes the complement into the title's field CAMPO_MODIFICACAO: "V" DATA_VENCIMENTO (the complement
//   as dd/mm/yyyy), "U" NUMERO_TITULO, "R" NUMERO_TITULO_BANCO; the value it replaced is kept in the
//   row's VALOR_ANTERIOR the first time. Deleting the row puts VALOR_ANTERIOR back. Abatements ("A")
//   are summed by the title's own rules and are not touched here.
//   VALOR_LIQUIDO_PAGAR(key)                       VALOR - ABATIMENTO + VALOR_JUROS of the title.
//   PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO, CONCATENA_DATA_EMISSAO, CONCATENA_DATA_VENCIMENTO,
//   CONCATENA_OBS_TITULO_RECIBO (payee, date)      the numbers, emission dates (dd/mm/yyyy), due dates
//                                                  and observations of the titles of key list 0 whose
//                                                  payee (client, else supplier) is the payee, by key,
//                                                  joined by ", " (observations by " "); with a date,
//                                                  only titles with a payment of that day.
#include "server/packages/Packages.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QStringList>

#include <cmath>

namespace server::packages {

namespace {

struct Modificacao {
    QString coluna;
    bool data = false;
};

// The title column an occurrence kind changes; empty when it changes none here.
Modificacao modificacao(db::Connection& c, const Variant& tipo) {
    auto st = c.prepare(QStringLiteral("SELECT NVL(ATUALIZA_TITULO, 0), CAMPO_MODIFICACAO FROM PALUN_FIN.OCORRENCIA_PAGAR "
                                       "WHERE ID_OCORRENCIA_PAGAR = :1"));
    st->bind(0, tipo);
    st->execute();
    if (!st->fetch() || core::VarToFloat(st->value(0)) != 1) return {};
    const QString campo = st->value(1).toString().trimmed().toUpper();
    if (campo == QLatin1String("V")) return {QStringLiteral("DATA_VENCIMENTO"), true};
    if (campo == QLatin1String("U")) return {QStringLiteral("NUMERO_TITULO"), false};
    if (campo == QLatin1String("R")) return {QStringLiteral("NUMERO_TITULO_BANCO"), false};
    return {};
}

QString textoData(const Variant& v) {
    return core::VarIsNull(v) ? QString() : core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), core::VarToDateTime(v));
}

// Writes a text of the column (a date as dd/mm/yyyy) into the title.
void escreve(db::Connection& c, const Variant& titulo, const Modificacao& m, const QString& texto) {
    Variant valor;
    if (!texto.trimmed().isEmpty()) {
        if (m.data) {
            const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: Data inválida no complemento da ocorrência: ") + texto);
            valor = core::VarFromDateTime(core::TDateTime::fromParts(d.year(), d.month(), d.day()));
        } else {
            valor = texto;
        }
    }
    db::execSql(c, QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET %1 = :1 WHERE SEQUENCIAL_TITULO_PAGAR = :2").arg(m.coluna),
                {valor, titulo});
}

}  // namespace

void registerPkgOcorrenciaPagar(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Variant n = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.OCORRENCIA_PAGAR_BLOQUEIO "
                                         "WHERE ID_OCORRENCIA_PAGAR = :1 AND UPPER(USUARIO) = :2"),
                          {a[0], cc.connection.session().userName.toUpper()});
                      return n.toLongLong() > 0 ? 0 : 1;
                  });

    r.addAfterRowRule(QStringLiteral("PALUN_FIN.HISTORICO_OCORRENCIA"), QStringLiteral("ID_HISTORICO_OCORRENCIA"),
                      [](CallContext& cc, const Variant& id) {
                          db::Connection& c = cc.connection;
                          auto st = c.prepare(QStringLiteral(
                              "SELECT ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO, VALOR_ANTERIOR "
                              "FROM PALUN_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :1"));
                          st->bind(0, id);
                          st->execute();
                          if (!st->fetch()) return;
                          const Variant tipo = st->value(0), titulo = st->value(1);
                          const QString complemento = st->value(2).toString();
                          const bool guardado = !core::VarIsNull(st->value(3));
                          st.reset();
                          const Modificacao m = modificacao(c, tipo);
                          if (m.coluna.isEmpty()) return;
                          if (!guardado) {
                              const Variant atual = db::selectValue(
                                  c, QStringLiteral("SELECT %1 FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1").arg(m.coluna),
                                  {titulo});
                              // A blank keeps "replaced nothing" apart from "not yet kept".
                              const QString anterior = m.data ? textoData(atual) : atual.toString();
                              db::execSql(c,
                                          QStringLiteral("UPDATE PALUN_FIN.HISTORICO_OCORRENCIA SET VALOR_ANTERIOR = :1 "
                                                         "WHERE ID_HISTORICO_OCORRENCIA = :2"),
                                          {anterior.isEmpty() ? QStringLiteral(" ") : anterior, id});
                          }
                          escreve(c, titulo, m, complemento);
                      });
    r.addAfterDeleteRule(QStringLiteral("PALUN_FIN.HISTORICO_OCORRENCIA"),
                         {QStringLiteral("ID_OCORRENCIA_PAGAR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                          QStringLiteral("VALOR_ANTERIOR")},
                         [](CallContext& cc, const QList<Variant>& velho) {
                             if (core::VarIsNull(velho[2])) return;
                             const Modificacao m = modificacao(cc.connection, velho[0]);
                             if (m.coluna.isEmpty()) return;
                             escreve(cc.connection, velho[1], m, velho[2].toString());
                         });

    r.addFunction(QStringLiteral("PALUN_FIN.VALOR_LIQUIDO_PAGAR"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const Variant v = db::selectValue(cc.connection,
                                          QStringLiteral("SELECT NVL(VALOR,0) - NVL(ABATIMENTO,0) + NVL(VALOR_JUROS,0) "
                                                         "FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
                                          {a[0]});
        return core::VarIsNull(v) ? Variant() : Variant(std::round(core::VarToFloat(v) * 100) / 100);
    });

    const auto concatena = [](const char* coluna, bool data, const char* separador) {
        return [coluna = QString::fromLatin1(coluna), data, sep = QString::fromLatin1(separador)](
                   CallContext& cc, const QList<Variant>& a) -> Variant {
            auto st = cc.connection.prepare(QStringLiteral(
                "SELECT T.%1 FROM PALUN_FIN.TITULO_PAGAR T "
                " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 0) "
                "   AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :1 "
                "   AND (:2 IS NULL OR EXISTS (SELECT 1 FROM PALUN_FIN.PAGAMENTO_TITULO P "
                "        WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND TRUNC(P.DATA_PAGAMENTO) = TRUNC(:2))) "
                " ORDER BY T.SEQUENCIAL_TITULO_PAGAR").arg(coluna));
            st->bind(0, a[0]);
            st->bind(1, a[1]);
            st->execute();
            QStringList partes;
            while (st->fetch()) {
                const QString t = data ? textoData(st->value(0)) : st->value(0).toString().trimmed();
                if (!t.isEmpty()) partes << t;
            }
            return partes.isEmpty() ? Variant() : Variant(partes.join(sep));
        };
    };
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO"), 2, concatena("NUMERO_TITULO", false, ", "));
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO"), 2, concatena("DATA_EMISSAO", true, ", "));
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO"), 2, concatena("DATA_VENCIMENTO", true, ", "));
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO"), 2, concatena("OBSERVACAO", false, " "));
}

}  // namespace server::packages
