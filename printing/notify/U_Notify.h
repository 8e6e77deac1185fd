#pragma once
// Queued notifications: a row of palun.notificacao per message, with its attachments in
// palun.notificacao_anexo, sent later by an outside sender. TF_Notify is the dialog a clerk
// fills (sender, subject, message, recipients, attachments); notificar also serves callers
// that build their notifications themselves and never show the dialog.
#include "frame/forms/C_Form5.h"
#include "platform/core/Variant.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
namespace ui {
class DBGrid;
class Edit;
class Memo;
class ComboBox;
class Panel;
class SpeedButton;
class FileDialog;
}  // namespace ui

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
    // Shared with the dialog that built the notification, or owned alone by a caller's.
    std::vector<std::shared_ptr<TAnexo>> ListaAnexos;
    std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

using TListaNotificacoes = std::vector<std::shared_ptr<TNotificacoes>>;
// The caller's recipients: one entity each, with its id and variables.
using TListaEntidades = std::vector<std::shared_ptr<TEntidade>>;

class TF_Notify : public TF_Single_Form5 {
public:
    explicit TF_Notify(QWidget* owner = nullptr);
    ~TF_Notify() override;

    ui::SpeedButton* btnEnviar;
    ui::ComboBox* cmbRemetente;
    ui::Edit* edtAssunto;
    ui::SpeedButton* btnLocalizarAssunto;
    ui::Memo* meMensagens;
    ui::DBGrid* grdDestinatario;
    ui::SpeedButton *btnEmailDestinatario, *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao;
    ui::Panel* pnlAnexo;
    ui::SpeedButton *btnAnexarArquivo, *btnRemoverAnexo;
    QTreeWidget* lvAnexos;

    db::Query qryRemetente{QStringLiteral("qryRemetente")};
    db::Query qryDestinatario{QStringLiteral("qryDestinatario")};
    db::DataSource dsDestinatario{QStringLiteral("dsDestinatario"), &qryDestinatario};

    double idProcesso = 0;
    double codigoEmpresa = 0;
    // False for a caller without a screen: notificar shows no message and the caller logs its failures.
    bool exibeFalhas = true;
    QString vTabela;

    void gerenciarNotificacoes(double idTipoProcesso, const QString& tabela, const TListaEntidades& ListaEntidade,
                               double vCodigoEmpresa, bool vExibiListaAnexos);
    // A copy of the attachment for the entity (0: everyone); false when that name is attached already.
    bool adicionarAnexo(const TAnexo& anexo, double idEntidade);
    void removerAnexo(const QString& arquivo);
    // Queues one row per notification, each with its attachments in one transaction; false when
    // any of them could not be queued (the failures are shown together).
    bool notificar(const TListaNotificacoes& pListaNotificacoes);
    bool validarListaDeEmail(const TListaNotificacoes& pListaNotificacoes);
    static bool EmailValido(const QString& email);
    static QString SubstituiVariavelMensagem(const std::vector<std::unique_ptr<TTag>>& ListaTags, const QString& mensagemOriginal);
    static QString getTamanhoArquivoFormatado(const QString& Caminho);
    static qint64 TamanhoArquivoBytes(const QString& arquivo);
    void alimentarGridDestinatario(const TListaEntidades& ListaEntidade);
    TListaNotificacoes alimentarListaNotificacoes();
    void GravaEmailsEntidade(const TListaNotificacoes& pListaNotificacoes);
    bool ExisteDestinatarioSelecionado();

    void FormShow(QObject* Sender) override;
    void btnEnviarClick(QObject* Sender);
    void btnEmailDestinatarioClick(QObject* Sender);
    void btnLocalizarAssuntoClick(QObject* Sender);
    void btnAnexarArquivoClick(QObject* Sender);
    void btnRemoverAnexoClick(QObject* Sender);
    void lvAnexosDblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

    const std::vector<std::shared_ptr<TAnexo>>& anexos() const { return listaAnexos; }

private:
    QString tipoEmailProcesso() const;
    void mostraAnexo(const TAnexo& anexo);
    void marcaTodos(const std::function<int(int)>& novo);

    TListaEntidades ListaEntidades;
    std::vector<std::shared_ptr<TAnexo>> listaAnexos;
};
