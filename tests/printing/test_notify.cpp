// The notification dialog: the recipients' grid by the process's address type, the address
// check, attachments per entity, the size text, and the queued rows, each with its attachments
// or not at all.
#include "frame/U_Global_Library_Servicos.h"
#include "printing/notify/U_Notify.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

// Fixture for the notification dialog with two entities, their addresses and a second process. The
// form is created but not shown: a case hands it the entities through gerenciarNotificacoes and
// then works the dialog, or calls notificar with a finished list. Results are read back from the
// notificacao and notificacao_anexo tables, so the counts rely on each case starting with none
// queued.
class Notificacao : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // A fatal failure in SetUp keeps the case itself from running, so no file is written to a
        // folder that does not exist.
        ASSERT_TRUE(pasta.isValid());
        for (int id : {97501, 97502}) {
            sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, codigo_entidade) VALUES (:1, :2, :3)"),
                {id, QStringLiteral("Entidade %1").arg(id), id - 97000});
        }
        // Entity 97501 has two FI addresses around one of type PE. Process 1 must pick both FI
        // ones and pass over the other, which shows in the text joined with semicolons in the
        // grid.
        email(97501, "FI", "financeiro@cliente-um.com.br");
        email(97501, "PE", "joao@cliente-um.com.br");
        email(97501, "FI", "contas@cliente-um.com.br");
        email(97502, "FI", "financeiro@cliente-dois.com.br");
        // This process names a default sender but no address type, so its grid starts without
        // addresses.
        sql(QStringLiteral("INSERT INTO palun.processo_notificacao (id_processo_notificacao, descricao, remetente_default) "
                           "VALUES (97, 'Outro processo', 'outro@frigovale.com.br')"));
        form.reset(ui::CreateForm<TF_Notify>());
    }
    void TearDown() override {
        form.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    void email(int entidade, const char* tipo, const char* endereco) {
        sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES "
                           "(palun_ven.sq_entidade_email.NEXTVAL, :1, :2, :3)"),
            {entidade, QString::fromLatin1(tipo), QString::fromLatin1(endereco)});
    }
    int conta(const QString& texto, const QList<db::Variant>& valores = {}) { return banco->conta(texto, valores); }
    // Writes a file of exactly the given size and returns its path. The name may contain a
    // subfolder, which has to exist already. The file is closed when f goes out of scope, so
    // callers see its full length.
    QString arquivo(const QString& nome, qint64 bytes) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
        return caminho;
    }
    TListaEntidades entidades() {
        TListaEntidades lista;
        for (int id : {97501, 97502}) {
            auto e = std::make_shared<TEntidade>();
            e->idEntidade = id;
            // The tag lets a subject or message that contains <NOME> come out with the name of
            // each entity.
            e->adicionarTag(QStringLiteral("<NOME>"), QStringLiteral("Entidade %1").arg(id));
            lista.push_back(e);
        }
        return lista;
    }
    QStringList emailsDaGrade() {
        QStringList r;
        for (const ui::GridRow& l : form->grdDestinatario->DisplayedRows()) r << l.value(QStringLiteral("EMAIL")).toString();
        return r;
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_Notify, screen::Liberador> form;
    QTemporaryDir pasta;
};

TEST_F(Notificacao, EnderecosValidos) {
    const struct {
        const char* email;
        bool valido;
    } casos[] = {
        {"a@b.com", false},                        // seven characters
        {"ana@b.com", true},
        {"ana.souza@frigovale.com.br", true},
        {"ana.@frigovale.com.br", false},          // "." before "@"
        {"ana@.frigovale.com.br", false},          // "." after "@"
        {"ana@frigovale", false},                  // no "."
        {"ana@@frigovale.com", false},
        {".ana@frigovale.com", false},
        {"ana@frigovale.com.", false},
        {"joão@frigovale.com", false},
        {"ana(x)@frigovale.com", false},
        {"ana souza@frigovale.com", true},         // blanks are not refused
    };
    for (const auto& c : casos) EXPECT_EQ(TF_Notify::EmailValido(QString::fromUtf8(c.email)), c.valido) << c.email;
}

TEST_F(Notificacao, TamanhoDoArquivo) {
    // A unit is left only when the size goes past it: 1024 is still shown in bytes, while 1025
    // becomes 1 Kb. 1536 / 1024 gives 1,5 with a decimal comma, and 1048577 is one byte over a
    // megabyte, so the fraction disappears.
    const struct {
        qint64 bytes;
        const char* texto;
    } casos[] = {{1024, "1024 bytes"}, {1025, "1 Kb"}, {1536, "1,5 Kb"}, {1048577, "1 Mb"}};
    for (const auto& c : casos)
        EXPECT_EQ(TF_Notify::getTamanhoArquivoFormatado(arquivo(QStringLiteral("t%1.bin").arg(c.bytes), c.bytes)),
                  QString::fromLatin1(c.texto));
    // A missing file gives -1, which stays distinct from the 0 of an empty one.
    EXPECT_EQ(TF_Notify::TamanhoArquivoBytes(pasta.filePath(QStringLiteral("nao-existe"))), -1);
}

// The grid holds one row per entity with its addresses of the process's type; the clerk types
// the subject and message and sends: one row per recipient, each with the dialog's attachment.
TEST_F(Notificacao, EnviaPeloDialogo) {
    // The last argument offers the attachment panel; the next case passes false and finds it
    // hidden.
    form->gerenciarNotificacoes(1, QStringLiteral("PALUN_VEN.ENTIDADE"), entidades(), 1, true);
    EXPECT_EQ(emailsDaGrade(), (QStringList{QStringLiteral("financeiro@cliente-um.com.br;contas@cliente-um.com.br"),
                                            QStringLiteral("financeiro@cliente-dois.com.br")}));
    EXPECT_EQ(form->cmbRemetente->Text(), QStringLiteral("cobranca@frigovale.com.br"));

    // The file is created and the answer queued before the click, since the file dialog opens
    // inside it.
    dialogs().expectFile(QString(), arquivo(QStringLiteral("Tabela.pdf"), 1536));
    screen::show(*form);
    screen::click(form->btnAnexarArquivo);
    ASSERT_EQ(form->lvAnexos->topLevelItemCount(), 1);
    EXPECT_EQ(form->lvAnexos->topLevelItem(0)->text(1), QStringLiteral("1,5 Kb"));
    // The same name from another folder is refused.
    QDir().mkpath(pasta.filePath(QStringLiteral("outra")));
    // Folder and letter case differ, yet the file counts as attached already: only the name is
    // compared, without regard to case.
    dialogs().expectFile(QString(), arquivo(QStringLiteral("outra/TABELA.pdf"), 10));
    dialogs().expect(QStringLiteral("ATENÇÃO: O Arquivo \" TABELA.pdf\" já foi anexado. Por favor verifique."));
    screen::click(form->btnAnexarArquivo);
    EXPECT_EQ(form->lvAnexos->topLevelItemCount(), 1);

    screen::typeAndLeave(form->edtAssunto, QStringLiteral("Tabela de preços <NOME>"));
    // The tag is in lower case here and in upper case in the subject; both must be replaced.
    form->meMensagens->setText(QStringLiteral("Segue a tabela para <nome>."));
    screen::snapshot(form.get(), QStringLiteral("notificacao"));
    dialogs().expect(QStringLiteral("Deseja Enviar as Notificações?"), ui::mrYes);
    dialogs().expect(QStringLiteral("Notificações Geradas com Sucesso!"));
    screen::click(form->btnEnviar);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_FALSE(form->isVisible());
    // One queued row for each of the two entities, still unsent and carrying the sender and the
    // user.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE tabela = 'PALUN_VEN.ENTIDADE' AND enviado = 0 "
                                   "AND remetente = 'cobranca@frigovale.com.br' AND codigo_empresa = 1 AND usuario_criacao = 'COMPRAS'")),
              2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '97501' AND "
                                   "assunto = 'Tabela de preços Entidade 97501' AND mensagem = 'Segue a tabela para Entidade 97501.' "
                                   "AND destinatario = 'financeiro@cliente-um.com.br;contas@cliente-um.com.br'")),
              1);
    // The single attachment is stored once per notification, with its whole content of 1536 bytes.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao_anexo WHERE nome_arquivo = 'Tabela.pdf' AND LENGTH(anexo) = 1536")), 2);
}

TEST_F(Notificacao, MensagemVaziaNaoGravaNinguem) {
    form->gerenciarNotificacoes(97, QStringLiteral("PALUN_VEN.ENTIDADE"), entidades(), 1, false);
    // Other processes prefill no address; the default sender is the process's.
    EXPECT_EQ(emailsDaGrade(), (QStringList{QString(), QString()}));
    EXPECT_EQ(form->cmbRemetente->Text(), QStringLiteral("outro@frigovale.com.br"));
    EXPECT_FALSE(form->pnlAnexo->isVisibleTo(form.get()));
    screen::show(*form);
    screen::typeAndLeave(form->edtAssunto, QStringLiteral("Aviso"));
    dialogs().expect(QStringLiteral("Deseja Enviar as Notificações?"), ui::mrYes);
    // The first entity without a message stops the whole run, so the count below must be zero for
    // the second one as well.
    dialogs().expect(QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: 97501 - Entidade 97501!"));
    screen::click(form->btnEnviar);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao")), 0);
    // None selected: warned, nothing queued.
    screen::show(*form);
    screen::click(form->b_DesmarcarTodos);
    dialogs().expect(QStringLiteral("Deseja Enviar as Notificações?"), ui::mrYes);
    dialogs().expect(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."));
    screen::click(form->btnEnviar);
    EXPECT_TRUE(dialogs().allAnswered());
    // Inverting an empty selection selects the rows again, so a recipient is found.
    screen::click(form->b_InverterSelecao);
    EXPECT_TRUE(form->ExisteDestinatarioSelecionado());
}

// Headless: an attachment for entity 97501 only and one for everyone; the second notification's
// own file cannot be read, so it is not queued at all while the others are.
TEST_F(Notificacao, AnexosPorEntidadeEFalhaDeLeitura) {
    // An entity of 0 means that the attachment goes to everyone; any other value limits it to that
    // entity.
    auto anexo = [](const QString& caminho, int entidade) {
        auto a = std::make_shared<TAnexo>();
        a->nomeArquivo = QFileInfo(caminho).fileName();
        a->caminhoArquivo = caminho;
        a->idEntidade = entidade;
        return a;
    };
    const QString todos = arquivo(QStringLiteral("todos.pdf"), 100);
    const QString so97501 = arquivo(QStringLiteral("so97501.pdf"), 50);
    TListaNotificacoes lista;
    // 97503 has no row in the entity table; notificar works from the list alone and still queues
    // it.
    for (int id : {97501, 97502, 97503}) {
        auto n = std::make_shared<TNotificacoes>();
        n->chave = id;
        n->tabela = QStringLiteral("PALUN_VEN.ENTIDADE");
        n->remetente = QStringLiteral("cobranca@frigovale.com.br");
        n->destinatario = QStringLiteral("x.y@cliente.com.br");
        n->assunto = QStringLiteral("Anexos");
        n->mensagem = QStringLiteral("Arquivos: <LISTA_ANEXO>");
        n->idProcesso = 1;
        n->codigoEmpresa = 1;
        n->Entidade->idEntidade = id;
        // Registered without a text: notificar fills it with the names of the files that apply to
        // this entity.
        n->Entidade->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
        n->ListaAnexos = {anexo(so97501, 97501), anexo(todos, 0)};
        // This file is never created, so reading it fails for 97502 only.
        if (id == 97502) n->ListaAnexos.push_back(anexo(pasta.filePath(QStringLiteral("sumiu.pdf")), 0));
        lista.push_back(n);
    }
    dialogs().expect(QStringLiteral("Erro ao gerar Notificação. Erro: "));
    // One failure makes the result false, although the other two notifications are queued.
    EXPECT_FALSE(form->notificar(lista));
    EXPECT_TRUE(dialogs().allAnswered());
    ASSERT_FALSE(dialogs().messages().isEmpty());
    // The queued text stops at the error's lead-in; the detail after it must name the file that
    // could not be read.
    EXPECT_TRUE(dialogs().messages().last().text.contains(QStringLiteral("sumiu.pdf")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '97501' AND "
                                   "mensagem = 'Arquivos: so97501.pdf; todos.pdf'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '97503' AND mensagem = 'Arquivos: todos.pdf'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '97502'")), 0);
    // No notification without its attachments.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao_anexo a JOIN palun.notificacao n "
                                   "ON n.id_notificacao = a.id_notificacao")),
              3);
    // Two attachments for 97501, one for 97503 and none for 97502 make 3. The same count with and
    // without the join shows that no attachment is left without its notification.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao_anexo")), 3);
}

TEST_F(Notificacao, VariaveisDaEntidade) {
    std::vector<std::unique_ptr<TTag>> tags;
    // The value itself contains a tag, and CLIENTE comes before cidade in the list. The message
    // first becomes Ana <CIDADE>, and the second tag then turns that into Ana Assis. Letter case
    // is ignored, and a tag nobody defined stays as typed.
    tags.push_back(std::make_unique<TTag>(QStringLiteral("<CLIENTE>"), QStringLiteral("Ana <CIDADE>")));
    tags.push_back(std::make_unique<TTag>(QStringLiteral("<cidade>"), QStringLiteral("Assis")));
    EXPECT_EQ(TF_Notify::SubstituiVariavelMensagem(tags, QStringLiteral("Olá <cliente>, de <Cidade>; <OUTRA> fica.")),
              QStringLiteral("Olá Ana Assis, de Assis; <OUTRA> fica."));
}

}  // namespace
