#pragma once
// Queued notifications: a row of palun.notificacao per message, with its attachments in
// palun.notificacao_anexo, sent later by an outside sender. notificar serves callers that build
// their notifications themselves and never show the form.
#include "frame/forms/C_Form5.h"
#include "platform/core/Variant.h"

#include <QString>

#include <memory>
#include <vector>

class TTag {
public:
    TTag() = default;
    TTag(core::Variant Variavel, core::Variant Valor) : variavel(std::move(Variavel)), valor(std::move(Valor)) {}
    core::Variant variavel;  // the placeholder, such as "<LISTA_ANEXO>"
    core::Variant valor;
};

class TEntidade {
public:
    core::Variant idEntidade;
    std::vector<std::unique_ptr<TTag>> ListaTags;
    void adicionarTag(std::unique_ptr<TTag> tag) { ListaTags.push_back(std::move(tag)); }
    void adicionarTag(const core::Variant& variavel, const core::Variant& valor) {
        adicionarTag(std::make_unique<TTag>(variavel, valor));
    }
};

class TAnexo {
public:
    core::Variant nomeArquivo, caminhoArquivo, tamanhoArquivo;
    core::Variant idEntidade = 0;  // 0: every recipient; else only that entity
};

class TNotificacoes {
public:
    core::Variant chave, tabela, remetente, destinatario, assunto, mensagem, nome, codigoEmpresa, idProcesso;
    std::vector<std::shared_ptr<TAnexo>> ListaAnexos;
    std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

using TListaNotificacoes = std::vector<std::shared_ptr<TNotificacoes>>;

class TF_Notify : public TF_Single_Form5 {
public:
    explicit TF_Notify(QWidget* owner = nullptr);
    ~TF_Notify() override;

    // Queues one row per notification, each with its attachments in one transaction; false when
    // any of them could not be queued (the failures are shown together).
    bool notificar(const TListaNotificacoes& pListaNotificacoes);
    static bool EmailValido(const QString& email);
    static QString SubstituiVariavelMensagem(const std::vector<std::unique_ptr<TTag>>& ListaTags, const QString& mensagemOriginal);
};
