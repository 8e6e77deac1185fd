/*
 * Stores outgoing notifications as database rows and prepares their text. NotificarFila takes each
 * item in turn and passes it to queue, which loads the attachment files, fills in the message
 * variables and inserts the notification row followed by its attachment rows. A failure in one
 * item becomes text for the caller and the loop moves on, whereas an abort stops it. EmailValido
 * only tests the form of an address and touches no data.
 */
#include "frame/U_Notificacao.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QFile>

namespace {

// The attachments a notification carries: those for every recipient and those of its entity.
std::vector<const TAnexo*> anexosDa(const TNotificacoes& n) {
    // The pointers refer into n.ListaAnexos, so they hold only while that list is unchanged. For
    // entity 7, files marked 0 or 7 are taken and one marked 9 is left out.
    std::vector<const TAnexo*> anexos;
    for (const TAnexo& a : n.ListaAnexos)
        if (a.idEntidade == 0 || a.idEntidade == n.Entidade.idEntidade) anexos.push_back(&a);
    return anexos;
}

void queue(const TNotificacoes& n) {
    // The files first: one that cannot be read leaves nothing queued.
    const std::vector<const TAnexo*> anexos = anexosDa(n);
    // conteudos and nomes grow together, so index i means the same file in both when the
    // attachment rows are inserted.
    QList<QByteArray> conteudos;
    QStringList nomes;
    for (const TAnexo* a : anexos) {
        QFile f(a->caminhoArquivo);
        if (!f.open(QIODevice::ReadOnly)) throw core::Exception(QStringLiteral("Arquivo não encontrado: ") + a->nomeArquivo);
        conteudos << f.readAll();
        nomes << a->nomeArquivo;
    }
    // A copy, because n is const. With files a.pdf and b.pdf the LISTA_ANEXO placeholder becomes
    // "a.pdf; b.pdf"; an entity without that tag gets no list.
    std::vector<TTag> tags = n.Entidade.ListaTags;
    for (TTag& t : tags)
        if (t.variavel.compare(QLatin1String("<LISTA_ANEXO>"), Qt::CaseInsensitive) == 0) t.valor = nomes.join(QStringLiteral("; "));

    db::Database& base = BaseDeDados();
    // A transaction the caller already has open is joined, and its commit or rollback stays with
    // the caller; only one started here is ended here.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        // Fetched before the insert because the attachment rows below need the same id as their
        // link.
        const double id = ProximaSequencia(QStringLiteral("PALUN.SQ_NOTIFICACAO"));
        db::Query linha(QStringLiteral("qryInserirNotificacoes"));
        linha.setDatabaseName(QStringLiteral("Data_Base"));
        linha.SQL().setLines(
            {QStringLiteral("INSERT INTO palun.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, tipo,"),
             QStringLiteral("  remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa)"),
             QStringLiteral("VALUES (:id, :processo, SYSDATE, TRIM(USER), 'E', :remetente, :destinatario, :assunto, :mensagem, 0,"),
             QStringLiteral("  :tabela, :chave, :empresa)")});
        linha.ParamByName(QStringLiteral("id")).setAsFloat(id);
        linha.ParamByName(QStringLiteral("processo")).setAsFloat(n.idProcesso);
        linha.ParamByName(QStringLiteral("remetente")).setAsString(n.remetente);
        linha.ParamByName(QStringLiteral("destinatario")).setAsString(n.destinatario);
        linha.ParamByName(QStringLiteral("assunto")).setAsString(SubstituiVariavelMensagem(tags, n.assunto));
        linha.ParamByName(QStringLiteral("mensagem")).setAsString(SubstituiVariavelMensagem(tags, n.mensagem));
        linha.ParamByName(QStringLiteral("tabela")).setAsString(n.tabela);
        linha.ParamByName(QStringLiteral("chave")).setAsString(n.chave);
        linha.ParamByName(QStringLiteral("empresa")).setAsFloat(n.codigoEmpresa);
        linha.ExecSQL();
        for (int i = 0; i < conteudos.size(); ++i) {
            db::Query anexo(QStringLiteral("qryInserirAnexoNotificacao"));
            anexo.setDatabaseName(QStringLiteral("Data_Base"));
            anexo.SQL().setLines({QStringLiteral("INSERT INTO palun.notificacao_anexo (id_notificacao_anexo, id_notificacao, anexo, nome_arquivo)"),
                                  QStringLiteral("VALUES (palun.sq_notificacao_anexo.NEXTVAL, :id, :anexo, :nome)")});
            anexo.ParamByName(QStringLiteral("id")).setAsFloat(id);
            anexo.ParamByName(QStringLiteral("anexo")).setAsBlob(conteudos[i]);
            anexo.ParamByName(QStringLiteral("nome")).setAsString(nomes[i]);
            anexo.ExecSQL();
        }
        if (propria) base.Commit();
    } catch (...) {
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
}

}  // namespace

bool NotificarFila(const QList<TNotificacoes*>& lista, QString& erro) {
    bool ok = true;
    for (const TNotificacoes* n : lista) {
        try {
            queue(*n);
            ok = true;
        } catch (const core::EAbort&) {
            // Placed ahead of the general handler so that an abort ends the run; the items after
            // it are not tried.
            throw;
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
            ok = false;
        }
    }
    return ok;
}

QString SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const QString& mensagemOriginal) {
    QString texto = mensagemOriginal;
    // Tags work one after another on the same text, so a value that contains a later tag's
    // variable is expanded too. An empty variable is skipped, since replacing an empty string
    // would insert the value between the characters.
    for (const TTag& t : ListaTags)
        if (!t.variavel.isEmpty()) texto.replace(t.variavel, t.valor, Qt::CaseInsensitive);
    return texto;
}

bool EmailValido(const QString& Email) {
    static const QString proibidos = QString::fromUtf8("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    // The length counts the whole address: a one-letter name at a one-letter domain ending in
    // ".com" gives 1 + 1 + 1 + 4 = 7 characters and is refused.
    if (Email.size() < 8 || Email.count(QLatin1Char('@')) != 1 || !Email.contains(QLatin1Char('.'))) return false;
    for (QChar c : {QLatin1Char('.'), QLatin1Char('@')})
        if (Email.startsWith(c) || Email.endsWith(c)) return false;
    if (Email.contains(QLatin1String(".@")) || Email.contains(QLatin1String("@."))) return false;
    for (QChar c : Email)
        if (proibidos.contains(c)) return false;
    return true;
}
