// The server routines the close and reopen of a purchase invoice call besides its validation:
//
// PALUN.PKG_RPL.ENABLE_REPLICATION_MODE / DISABLE_REPLICATION_MODE: the session's replication
//   switch (1 / 0); IS_REPLICATION_MODE answers it (0 when never set). Called through the
//   database link (@MASTER) they switch the master database's own flag.
// PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(invoice): writes the invoice's item lines
//   ("material - name: quantity unit", one per item, in item order) between the markers
//   "[ITENS NF]" and "[/ITENS NF]", each on a line of its own, at the end of the observation of
//   each payable title of the invoice (its own titles and those its due dates name), replacing
//   an earlier block; the observation is cut to its 2000 characters at the end of the block's text.
// PALUN_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(invoice): removes that block (and the line
//   break before it) from the same titles; text outside the block stays, a marker typed in it too.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

const QString kReplicacao = QStringLiteral("PALUN.PKG_RPL.REPLICATION_MODE");
// The switch of the master database (switched through the link) is a flag of its own.
QString chaveReplicacao(const CallContext& cc) {
    return cc.link.isEmpty() ? kReplicacao : kReplicacao + QLatin1Char('@') + cc.link;
}
const QString kInicio = QStringLiteral("[ITENS NF]");
const QString kFim = QStringLiteral("[/ITENS NF]");
constexpr int kTamanhoObservacao = 2000;

// The observation without the items' block: the text from a start marker on a line of its own
// to the end marker that ends the observation (markers typed elsewhere in the text stay).
QString semBloco(const QString& obs) {
    if (!obs.endsWith(kFim)) return obs;
    const QString inicio = kInicio + QLatin1Char('\n');
    int ini = obs.lastIndexOf(inicio);
    while (ini > 0 && obs.at(ini - 1) != QLatin1Char('\n')) ini = obs.lastIndexOf(inicio, ini - 1);
    if (ini < 0) return obs;
    QString resto = obs.left(ini);
    if (resto.endsWith(QLatin1Char('\n'))) resto.chop(1);
    return resto;
}

const QString kTitulosDaNota = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.OBSERVACAO FROM PALUN_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = :1 "
    "OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM PALUN_MAT.VENCIMENTOS_NOTA V "
    "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :1) ORDER BY T.SEQUENCIAL_TITULO_PAGAR");

void reescreveObservacoes(db::Connection& c, const Variant& nota, const QString& bloco) {
    auto st = c.prepare(kTitulosDaNota);
    st->bind(0, nota);
    st->execute();
    std::vector<std::pair<Variant, QString>> titulos;
    while (st->fetch()) titulos.emplace_back(st->value(0), core::VarToStr(st->value(1)));
    st.reset();
    for (const auto& [chave, obs] : titulos) {
        QString novo = semBloco(obs);
        if (!bloco.isEmpty()) {
            if (!novo.isEmpty()) novo += QLatin1Char('\n');
            novo += bloco;
            if (novo.size() > kTamanhoObservacao) novo = novo.left(kTamanhoObservacao - kFim.size()) + kFim;
        }
        if (novo == obs) continue;
        db::execSql(c, QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET OBSERVACAO = :1 WHERE SEQUENCIAL_TITULO_PAGAR = :2"),
                    {novo.isEmpty() ? Variant() : Variant(novo), chave});
    }
}

}  // namespace

void registerFechamentoNota(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN.PKG_RPL.ENABLE_REPLICATION_MODE"), 0,
                   [](CallContext& cc, QList<Variant>&) { setPackageVariable(cc, chaveReplicacao(cc), 1); });
    r.addProcedure(QStringLiteral("PALUN.PKG_RPL.DISABLE_REPLICATION_MODE"), 0,
                   [](CallContext& cc, QList<Variant>&) { setPackageVariable(cc, chaveReplicacao(cc), 0); });
    r.addFunction(QStringLiteral("PALUN.PKG_RPL.IS_REPLICATION_MODE"), 0, [](CallContext& cc, const QList<Variant>&) -> Variant {
        const Variant v = packageVariable(cc, chaveReplicacao(cc));
        return core::VarIsNull(v) ? 0 : v.toInt();
    });

    r.addProcedure(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO"), 1, [](CallContext& cc, QList<Variant>& a) {
        auto st = cc.connection.prepare(QStringLiteral(
            "SELECT I.CODIGO_MATERIAL, M.NOME, I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.ITEM_ENTRADA I "
            "LEFT JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
            "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :1 ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"));
        st->bind(0, a[0]);
        st->execute();
        QStringList linhas;
        while (st->fetch())
            linhas << QStringLiteral("%1 - %2: %3 %4")
                          .arg(st->value(0).toString(), core::VarToStr(st->value(1)), core::VarToStr(st->value(2)),
                               core::VarToStr(st->value(3)))
                          .trimmed();
        st.reset();
        const QString bloco = linhas.isEmpty() ? QString() : kInicio + QLatin1Char('\n') + linhas.join(QLatin1Char('\n')) +
                                                                 QLatin1Char('\n') + kFim;
        reescreveObservacoes(cc.connection, a[0], bloco);
    });
    r.addProcedure(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO"), 1,
                   [](CallContext& cc, QList<Variant>& a) { reescreveObservacoes(cc.connection, a[0], {}); });

}

}  // namespace server::packages
