// PALUN_NFE: texts of the situations and emission modes of invoices and electronic documents, and
// the note's emission type, carrier rule and denial for the document manager.
#include "server/packages/Packages.h"
#include "server/packages/ChaveNfe.h"

#include "platform/core/Exceptions.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace server::packages {

namespace {

struct Texto {
    const char* codigo;
    const char* texto;
};

QString procura(const Texto* tabela, const QString& codigo, const QString& padrao) {
    for (const Texto* t = tabela; t->codigo; ++t)
        if (codigo.compare(QLatin1String(t->codigo), Qt::CaseInsensitive) == 0) return QString::fromUtf8(t->texto);
    return padrao;
}

// Purchase invoices ("NE"), by the header's SITUACAO: the words the invoice's own situation line
// shows, so that the list and the invoice read alike.
const Texto kSituacaoNotaEntrada[] = {
    {"A", "ABERTA"},      {"D", "DIVERGÊNCIAS"}, {"V", "ADVERTÊNCIAS"}, {"C", "CANCELADA"}, {"R", "DENEGADA"},
    {"O", "AG. ANÁLISE"}, {"L", "ANALISADO"},    {"F", "FECHADA"},      {nullptr, nullptr}};

// Electronic documents issued by the company ("NF").
const Texto kSituacaoNfe[] = {
    {"DI", "Em Digitação"}, {"AS", "Assinada"},  {"EN", "Enviada"},   {"AU", "Autorizada"},
    {"RE", "Rejeitada"},    {"CA", "Cancelada"}, {"DE", "Denegada"},  {"IN", "Inutilizada"},
    {nullptr, nullptr}};

// The company's own electronic documents, by their situation letter.
const Texto kSituacaoDocumentoProprio[] = {
    {"D", "Em Digitação"}, {"P", "Processamento"}, {"A", "Autorizada"}, {"G", "Denegada"},
    {"C", "Cancelada"},    {"E", "Encerrada"},     {nullptr, nullptr}};

const Texto kFormaEmissao[] = {
    {"1", "Normal"},           {"2", "Contingência FS"}, {"3", "Contingência SCAN"}, {"4", "Contingência DPEC"},
    {"5", "Contingência FS-DA"}, {"6", "Contingência SVC-AN"}, {"7", "Contingência SVC-RS"},
    {"9", "Contingência off-line NFC-e"}, {nullptr, nullptr}};

// The check boxes of the lists by their screen code: caption and font colour.
struct SituacaoTela {
    const char* codigo;
    const char* legenda;
    const char* cor;
};
const SituacaoTela kSituacaoTelas[] = {
    {"D", "* Abertas", "clWindowText"},   {"V", "* Advertências", "clOlive"}, {"I", "* Divergentes", "clRed"},
    {"C", "* Canceladas", "clGray"},      {"R", "* Denegadas", "clPurple"},   {"F", "* Fechadas", "clBlue"},
    {"O", "* Ag. Análise", "clTeal"},     {"L", "* Analisado", "clGreen"},    {nullptr, nullptr, nullptr}};

}  // namespace

void registerPalunNfe(Registry& r) {
    // Unknown codes come back as they are, so a new situation still shows something.
    r.addFunction(QStringLiteral("PALUN_NFE.DESCRICAO_SITUACAO"), 2, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        const QString codigo = a[0].toString().trimmed();
        const QString tipo = a[1].toString().trimmed().toUpper();
        // A note's own letter (as PALUN_NFE.NOTA_FISCAL stores it) reads as the one-argument form does.
        if (tipo == QLatin1String("NF")) return procura(kSituacaoNfe, codigo, procura(kSituacaoDocumentoProprio, codigo, codigo));
        return procura(kSituacaoNotaEntrada, codigo, codigo);
    });
    // An own document's situation letter; an unknown letter comes back as it is.
    r.addFunction(QStringLiteral("PALUN_NFE.DESCRICAO_SITUACAO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        const QString codigo = a[0].toString().trimmed();
        return procura(kSituacaoDocumentoProprio, codigo, codigo);
    });
    // The typeable line of the slip of a note's first receivable, as stored with the note; Null when it has none.
    r.addFunction(QStringLiteral("PALUN_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT linha_digitavel FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {a[0]});
    });
    r.addFunction(QStringLiteral("PALUN_NFE.DESCRICAO_FORMA_EMISSAO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return {};
        const QString codigo = QString::number(qRound(core::VarToFloat(a[0])));
        return procura(kFormaEmissao, codigo, codigo);
    });
    // (id, forma_emissao, justificativa): the note's emission type and its contingency motive (none
    // when empty). A note not yet registered anywhere (in typing, its DANFE not printed) gets its key
    // rebuilt with the new type and, in contingency, the moment it entered it (dhCont; none in the
    // normal type); a note in any other state keeps its key and its moment. The caller's block commits.
    r.addProcedure(QStringLiteral("PALUN_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO"), 3, [](CallContext& cc, QList<Variant>& a) {
        const QString motivo = core::VarToStr(a[2]).trimmed();
        const Variant justificativa = motivo.isEmpty() ? Variant() : Variant(motivo);
        const int forma = core::VarIsNull(a[1]) ? 0 : int(qRound(core::VarToFloat(a[1])));
        auto st = cc.connection.prepare(QStringLiteral(
            "SELECT chave_acesso, situacao, NVL(danfe_impresso, 0), TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS') FROM palun_nfe.nota_fiscal"
            " WHERE id_nota_fiscal = :1"));
        st->bind(0, a[0]);
        st->execute();
        if (!st->fetch()) return;
        const QString chave = core::VarToStr(st->value(0)).trimmed();
        const bool livre = core::VarToStr(st->value(1)).trimmed() == QLatin1String("D") && core::VarToInt(st->value(2)) == 0;
        const QString agora = dataHoraNaUf(core::VarToStr(st->value(3)), chave.left(2).toInt());
        if (!livre) {
            db::execSql(cc.connection,
                        QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = :1, justificativa_contingencia = :2,"
                                       " data_hora_contingencia = CASE WHEN :3 <> 1 THEN NVL(data_hora_contingencia, :4) ELSE data_hora_contingencia END"
                                       " WHERE id_nota_fiscal = :5"),
                        {a[1], justificativa, forma, agora, a[0]});
            return;
        }
        // A key already of that type stays as it is.
        const QString nova = chave.mid(34, 1) == QString::number(forma) ? chave : chaveComFormaEmissao(chave, forma);
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = :1, justificativa_contingencia = :2, chave_acesso = :3,"
                                   " data_hora_contingencia = :4 WHERE id_nota_fiscal = :5"),
                    {a[1], justificativa, nova.isEmpty() ? Variant() : Variant(nova), forma == 1 ? Variant() : Variant(agora), a[0]});
    });
    // Freight by the issuer (0) or the addressee (1) needs a carrier on the note; ORA-20001 otherwise.
    r.addProcedure(QStringLiteral("PALUN_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA"), 1, [](CallContext& cc, QList<Variant>& a) {
        const Variant semTransportadora = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT 1 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1 AND modalidade_frete IN (0, 1)"
                           " AND sequencial_transportadora IS NULL AND TRIM(nome_transportadora) IS NULL"),
            {a[0]});
        if (!core::VarIsNull(semTransportadora))
            throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: Transportadora não informada para a nota"));
    });
    // A denied note: situation 'G'. The caller's block commits.
    r.addProcedure(QStringLiteral("PALUN_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE"), 1, [](CallContext& cc, QList<Variant>& a) {
        db::execSql(cc.connection, QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'G' WHERE id_nota_fiscal = :1"), {a[0]});
    });
    // (id, reimprime, justificativa, data, motivo, id_recepcao_produto, sequencial_pedido_destino):
    // the cancellation of a note printed on a form ('A') or of an NF-e whose cancellation is in
    // flight at the authority ('P'): reimprime 1 cancels the form only and the note goes back to
    // typing to be printed again; otherwise it is cancelled ('C') on the date given with the user the
    // session set (PALUN.PKG_PALUN.SET_USUARIO; else the login user) and the justification, and the
    // receivable titles of its exit note that received nothing are removed. An unknown note, one in any other situation (a second call included), a
    // justification under 15 characters or a date before the note's issue raise (ORA-20002).
    // The caller commits.
    r.addProcedure(QStringLiteral("PALUN_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE"), 7, [](CallContext& cc, QList<Variant>& a) {
        const Variant situacao = db::selectValue(cc.connection, QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {a[0]});
        if (core::VarIsNull(situacao) || (core::VarToStr(situacao) != QLatin1String("A") && core::VarToStr(situacao) != QLatin1String("P")))
            throw core::EDatabaseError(20002, QStringLiteral("ORA-20002: Nota fiscal %1 não pode ser cancelada na situação %2").arg(core::VarToStr(a[0]), core::VarToStr(situacao)));
        if (core::VarToStr(a[2]).trimmed().size() < 15)
            throw core::EDatabaseError(20002, QStringLiteral("ORA-20002: Justificativa do cancelamento com menos de 15 caracteres"));
        const Variant emissao = db::selectValue(cc.connection, QStringLiteral("SELECT data_emissao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {a[0]});
        if (!core::VarIsNull(emissao) && !core::VarIsNull(a[3]) &&
            std::floor(core::VarToDateTime(a[3]).value) < std::floor(core::VarToDateTime(emissao).value))
            throw core::EDatabaseError(20002, QStringLiteral("ORA-20002: Data de cancelamento anterior à emissão da nota"));
        if (core::VarToFloat(a[1]) == 1) {
            db::execSql(cc.connection, QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = :1"), {a[0]});
            return;
        }
        const Variant usuario = packageVariable(cc, QStringLiteral("PALUN.PKG_PALUN.USUARIO"));
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'C', data_cancelamento = :1, "
                                   "usuario_cancelamento = NVL(:2, TRIM(USER)), justificativa_cancelamento = :3 WHERE id_nota_fiscal = :4"),
                    {a[3], usuario, core::VarToStr(a[2]).trimmed(), a[0]});
        const QString titulos = QStringLiteral(
            "SELECT r.sequencial_titulo_receber FROM palun_fin.relacionamento_titulo_receber r"
            "  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = r.sequencial_nota_saida"
            "  JOIN palun_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber"
            " WHERE ns.id_nota_fiscal = :1 AND NVL(t.valor_recebido, 0) = 0");
        db::execSql(cc.connection, QStringLiteral("DELETE FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber IN (") + titulos + QStringLiteral(")"),
                    {a[0]});
        db::execSql(cc.connection,
                    QStringLiteral("DELETE FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber NOT IN "
                                   "(SELECT sequencial_titulo_receber FROM palun_fin.titulo_receber) AND sequencial_nota_saida IN "
                                   "(SELECT sequencial_nota_saida FROM palun_mat.nota_saida WHERE id_nota_fiscal = :1)"),
                    {a[0]});
    });
    // (SITUACAO in/out, COR_LABEL out).
    r.addProcedure(QStringLiteral("PALUN_NFE.DESCRICAO_SITUACAO_TELAS"), 2, [](CallContext&, QList<Variant>& a) {
        const QString codigo = a[0].toString().trimmed();
        for (const SituacaoTela* s = kSituacaoTelas; s->codigo; ++s)
            if (codigo.compare(QLatin1String(s->codigo), Qt::CaseInsensitive) == 0) {
                a[0] = QString::fromUtf8(s->legenda);
                a[1] = QString::fromLatin1(s->cor);
                return;
            }
        a[1] = QStringLiteral("clWindowText");
    });
}

}  // namespace server::packages
