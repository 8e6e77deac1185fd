// The notification form's headless writer, until the form itself comes.
#include "printing/slips/U_Notify.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QFile>

namespace {

QString var(const core::Variant& v) { return core::VarToStr(v); }

std::unique_ptr<db::Query> comando(const QString& sql) {
    auto q = std::make_unique<db::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    return q;
}

}  // namespace

TF_Notify::TF_Notify(QWidget* owner) : TF_Single_Form5(owner, QStringLiteral("F_Notify")) { setCaption(QStringLiteral("Notificação")); }

TF_Notify::~TF_Notify() = default;

// Each notification passes through the same steps: choose its attachments, fill the
// attachment-list tag, read the files, then write the rows. A failure is collected and the loop
// goes on, so one bad notification does not hold back the next. An empty list returns true without
// a message.
bool TF_Notify::notificar(const TListaNotificacoes& pListaNotificacoes) {
    bool resultado = true;
    QStringList falhas;
    db::Database& base = BaseDeDados();
    for (const auto& n : pListaNotificacoes) {
        std::vector<std::shared_ptr<TAnexo>> anexos;
        QStringList nomes;
        // The ids are compared as text. An attachment with idEntidade 7 goes only to the
        // notification whose entity id also reads "7", while one with 0 goes to each notification
        // that lists it.
        for (const auto& a : n->ListaAnexos)
            if (core::VarToFloat(a->idEntidade) == 0 || var(a->idEntidade) == var(n->Entidade->idEntidade)) {
                anexos.push_back(a);
                nomes << var(a->nomeArquivo);
            }
        // This must run before the subject and message are substituted below. Files a.pdf and
        // b.pdf give "a.pdf; b.pdf"; with no attachment chosen the tag becomes empty. The value is
        // written into the caller's own tag object.
        for (const auto& t : n->Entidade->ListaTags)
            if (var(t->variavel).compare(QLatin1String("<LISTA_ANEXO>"), Qt::CaseInsensitive) == 0) t->valor = nomes.join(QStringLiteral("; "));
        // The row and its attachments go in together: every file is read before anything is written.
        try {
            std::vector<QByteArray> conteudos;
            for (const auto& a : anexos) {
                QFile f(var(a->caminhoArquivo));
                if (!f.open(QIODevice::ReadOnly))
                    throw core::Exception(QStringLiteral("Não foi possível ler o anexo ") + var(a->caminhoArquivo) + QStringLiteral(": ") +
                                          f.errorString());
                conteudos.push_back(f.readAll());
            }
            // The id is drawn beforehand because the attachment rows need it as well as the
            // notification row.
            const double id = ProximaSequencia(QStringLiteral("PALUN.SQ_NOTIFICACAO"));
            // When the caller already has a transaction open, the rows join it, and commit or
            // rollback stays with the caller.
            const bool propria = !base.InTransaction();
            if (propria) base.StartTransaction();
            try {
                auto q = comando(QStringLiteral(
                    "INSERT INTO palun.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, tipo, "
                    "remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa) VALUES (:ID_NOTIFICACAO, "
                    ":ID_PROCESSO_NOTIFICACAO, SYSDATE, TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, "
                    ":CHAVE, :CODIGO_EMPRESA)"));
                q->ParamByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(id);
                q->ParamByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).setValue(n->idProcesso);
                q->ParamByName(QStringLiteral("REMETENTE")).setAsString(var(n->remetente));
                q->ParamByName(QStringLiteral("DESTINATARIO")).setAsString(var(n->destinatario));
                q->ParamByName(QStringLiteral("ASSUNTO")).setAsString(SubstituiVariavelMensagem(n->Entidade->ListaTags, var(n->assunto)));
                q->ParamByName(QStringLiteral("MENSAGEM")).setAsString(SubstituiVariavelMensagem(n->Entidade->ListaTags, var(n->mensagem)));
                q->ParamByName(QStringLiteral("TABELA")).setAsString(var(n->tabela));
                q->ParamByName(QStringLiteral("CHAVE")).setAsString(var(n->chave));
                q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(n->codigoEmpresa);
                q->ExecSQL();
                // The index pairs each attachment with its content: conteudos was filled by
                // walking anexos in the same order.
                for (size_t i = 0; i < anexos.size(); ++i) {
                    auto a = comando(QStringLiteral(
                        "INSERT INTO palun.notificacao_anexo (id_notificacao_anexo, id_notificacao, anexo, nome_arquivo) VALUES "
                        "(palun.sq_notificacao_anexo.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"));
                    a->ParamByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(id);
                    a->ParamByName(QStringLiteral("ANEXO")).setAsBlob(conteudos[i]);
                    a->ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(var(anexos[i]->nomeArquivo));
                    a->ExecSQL();
                }
                if (propria) base.Commit();
            } catch (...) {
                // The rollback comes before the rethrow, so the next notification starts without a
                // half-written one pending.
                if (propria && base.InTransaction()) base.Rollback();
                throw;
            }
        } catch (const core::EAbort&) {
            // An abort leaves the whole method: the remaining notifications are not queued and the
            // failures collected so far are not shown.
            throw;
        } catch (const std::exception& e) {
            resultado = false;
            falhas << QStringLiteral("Erro ao gerar Notificação. Erro: ") + QString::fromUtf8(e.what());
        }
    }
    if (!falhas.isEmpty()) ui::MessageDlg(falhas.join(QLatin1Char('\n')), ui::mtWarning, ui::mbOK);
    return resultado;
}

// A check of form alone, with no lookup of the domain. The list holds accented letters and
// punctuation that are refused anywhere in the address.
bool TF_Notify::EmailValido(const QString& email) {
    static const QString proibidos = QString::fromUtf8("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    if (email.size() < 8 || email.count(QLatin1Char('@')) != 1 || !email.contains(QLatin1Char('.'))) return false;
    for (QChar c : {QLatin1Char('.'), QLatin1Char('@')})
        if (email.startsWith(c) || email.endsWith(c)) return false;
    if (email.contains(QLatin1String(".@")) || email.contains(QLatin1String("@."))) return false;
    for (QChar c : email)
        if (proibidos.contains(c)) return false;
    return true;
}

QString TF_Notify::SubstituiVariavelMensagem(const std::vector<std::unique_ptr<TTag>>& ListaTags, const QString& mensagemOriginal) {
    QString texto = mensagemOriginal;
    // Tags are applied in list order on the same text, so a value put in by one tag is itself
    // searched for the tags after it. An empty tag name is skipped because replacing an empty
    // string would insert the value between all the characters.
    for (const auto& t : ListaTags)
        if (!var(t->variavel).isEmpty()) texto.replace(var(t->variavel), var(t->valor), Qt::CaseInsensitive);
    return texto;
}
