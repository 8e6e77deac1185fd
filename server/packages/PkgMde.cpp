// PALUN_FIS.PKG_MDE: the documents the fiscal authority addresses to a company, as the
// distribution service keeps them (palun_fis.mde_consultaretorno, their XML in
// palun_fis.mde_xmlnfe), and the recipient's manifest events (palun_nfe.historico_manifesto).
//
// FN_SITUACAO_CHAVE(company, kind, key): the fiscal authority's answer for the key as the
//   documents addressed to the company hold it: situation "1"/"AUTORIZADA" gives
//   "100|AUTORIZADA", "2"/"DENEGADA" "110|DENEGADA", "3"/"CANCELADA" "101|CANCELADA"; any other
//   stored text "999|" + that text; no row for the key "217|NAO LOCALIZADA".
// MANIFESTO_MDE_INDIVIDUAL(type, kind, key, company, justification): sends the recipient's event
//   of the key and records it with the answer (webservice_retorno), the justification, the
//   session's user and the server's time. The event recorded is the type for an NF-e and "X"
//   (disagreement) for a CT-e. The answer, as the authority gives it:
//   - no document row for the key: "EXCEPTION|Chave de acesso não localizada: " + key;
//   - a cancelled or denied document: "REJEITADA|650|Rejeição: Evento para documento cancelado ou denegado";
//   - "Operação não realizada" of an NF-e or a CT-e's disagreement with a justification under
//     15 characters: "REJEITADA|596|Rejeição: Justificativa com menos de 15 caracteres";
//   - the same event already authorised for the key: "REJEITADA|573|Rejeição: Duplicidade de evento";
//   - otherwise "AUTORIZADA|135|Evento registrado e vinculado ao documento", and the document
//     row's cienciaoperacao_confirmada becomes "S".
//   No commit of its own.
// PR_EXPORTA_XML(company, kind, emission, number, key, nsu, handle): asks the distribution
//   service for the document's XML again; the document row reads xml_download "S" once an XML
//   of the key is stored, and stays as it was otherwise. No commit of its own.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

QString respostaManifesto(db::Connection& c, const QString& tipo, const QString& especie, const QString& evento,
                          const QString& chave, const QString& justificativa) {
    auto st = c.prepare(QStringLiteral("SELECT SITUACAO_NFE FROM PALUN_FIS.MDE_CONSULTARETORNO WHERE CHAVE = :1"));
    st->bind(0, chave);
    st->execute();
    if (!st->fetch()) return QStringLiteral("EXCEPTION|Chave de acesso não localizada: ") + chave;
    const QString situacao = core::VarToStr(st->value(0)).trimmed().toUpper();
    st.reset();
    if (situacao == QLatin1String("CANCELADA") || situacao == QLatin1String("DENEGADA") || situacao == QLatin1String("2") ||
        situacao == QLatin1String("3"))
        return QStringLiteral("REJEITADA|650|Rejeição: Evento para documento cancelado ou denegado");
    const bool exigeJustificativa = especie == QLatin1String("CTE") || tipo == QLatin1String("4");
    if (exigeJustificativa && justificativa.trimmed().size() < 15)
        return QStringLiteral("REJEITADA|596|Rejeição: Justificativa com menos de 15 caracteres");
    const int anteriores = db::selectValue(c,
                                           QStringLiteral("SELECT COUNT(*) FROM PALUN_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = :1 "
                                                          "AND EVENTO = :2 AND WEBSERVICE_RETORNO LIKE 'AUTORIZADA%'"),
                                           {chave, evento})
                               .toInt();
    if (anteriores > 0) return QStringLiteral("REJEITADA|573|Rejeição: Duplicidade de evento");
    return QStringLiteral("AUTORIZADA|135|Evento registrado e vinculado ao documento");
}

}  // namespace

void registerPkgMde(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIS.PKG_MDE.FN_SITUACAO_CHAVE"), 3, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        auto st = cc.connection.prepare(QStringLiteral("SELECT SITUACAO_NFE FROM PALUN_FIS.MDE_CONSULTARETORNO WHERE CHAVE = :1"));
        st->bind(0, a[2]);
        st->execute();
        if (!st->fetch()) return QStringLiteral("217|NAO LOCALIZADA");
        const QString s = core::VarToStr(st->value(0)).trimmed().toUpper();
        if (s == QLatin1String("1") || s == QLatin1String("AUTORIZADA")) return QStringLiteral("100|AUTORIZADA");
        if (s == QLatin1String("2") || s == QLatin1String("DENEGADA")) return QStringLiteral("110|DENEGADA");
        if (s == QLatin1String("3") || s == QLatin1String("CANCELADA")) return QStringLiteral("101|CANCELADA");
        return QStringLiteral("999|") + s;
    });
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_MDE.MANIFESTO_MDE_INDIVIDUAL"), 5, [](CallContext& cc, QList<Variant>& a) {
        const QString tipo = core::VarToStr(a[0]).trimmed();
        const QString especie = core::VarToStr(a[1]).trimmed().toUpper();
        const QString chave = core::VarToStr(a[2]).trimmed();
        const QString justificativa = core::VarToStr(a[4]);
        const QString evento = especie == QLatin1String("CTE") ? QStringLiteral("X") : tipo;
        const QString resposta = respostaManifesto(cc.connection, tipo, especie, evento, chave, justificativa);
        const Variant id = db::selectValue(cc.connection, QStringLiteral("SELECT PALUN_NFE.SQ_HISTORICO_MANIFESTO.NEXTVAL FROM DUAL"));
        db::execSql(cc.connection,
                    QStringLiteral("INSERT INTO PALUN_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
                                   "DATA_EVENTO, USUARIO, JUSTIFICATIVA, WEBSERVICE_RETORNO) VALUES (:1, :2, :3, SYSDATE, USER, :4, :5)"),
                    {id, chave, evento, justificativa.isEmpty() ? Variant() : Variant(justificativa.left(255)), resposta});
        if (resposta.startsWith(QLatin1String("AUTORIZADA")))
            db::execSql(cc.connection,
                        QStringLiteral("UPDATE PALUN_FIS.MDE_CONSULTARETORNO SET CIENCIAOPERACAO_CONFIRMADA = 'S' WHERE CHAVE = :1"),
                        {chave});
    });
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_MDE.PR_EXPORTA_XML"), 7, [](CallContext& cc, QList<Variant>& a) {
        const int guardados = db::selectValue(cc.connection,
                                              QStringLiteral("SELECT COUNT(*) FROM PALUN_FIS.MDE_XMLNFE WHERE CHAVE = :1 "
                                                             "AND ARQUIVO_XML IS NOT NULL"),
                                              {a[4]})
                                  .toInt();
        if (guardados == 0) return;
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE PALUN_FIS.MDE_CONSULTARETORNO SET XML_DOWNLOAD = 'S' WHERE CHAVE = :1 AND CODIGO_EMPRESA = :2"),
                    {a[4], a[0]});
    });
}

}  // namespace server::packages
