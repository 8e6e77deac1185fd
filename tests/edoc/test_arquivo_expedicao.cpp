// Customers' shipping files after a loading list's notes are sent: the CSV and JSON of the demo's
// layouts queued to the billing addresses, the layouts and fields refused, and the masks.
#include "edoc/U_eDoc.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/U_FilaNotificacoes.h"
#include "platform/db/Connection.h"
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "tests/support/Golden.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>

namespace {

// In these masks the comma is the decimal mark, a 0 forces a digit and a 9 shows one only when it
// is needed: 12.5 gives "12,50" through FM999,90 but "12,5" through 999,99. No leading blanks are
// kept (42 through 99999 is "42"), numeric text is accepted, and a null gives an empty text
// instead of a zero.
TEST(MascarasExpedicao, NumbersAndDatesThroughTheirMasks) {
    const struct {
        const char* mascara;
        core::Variant valor;
        const char* esperado;
    } numeros[] = {
        {"990,00", 5.5, "5,50"},       {"99999", 42, "42"},         {"FM999,90", 12.5, "12,50"},
        {"9990,000", 20.35, "20,350"}, {"000", 0, "000"},           {"999", 7, "7"},
        {"999,99", 12.5, "12,5"},      {"9999", QStringLiteral("31"), "31"}, {"999", core::Variant(), ""},
    };
    for (const auto& c : numeros)
        EXPECT_EQ(TF_eDoc::formatarNumero(QLatin1String(c.mascara), c.valor), QString::fromUtf8(c.esperado)) << c.mascara;
    // The input is text in day/month/year order. Text in double quotes in the mask is copied as it
    // stands, which gives the T of "2026-12-17T14:35", and a comma in the mask comes out as a dot:
    // "14.35".
    const struct {
        const char* texto;
        const char* mascara;
        const char* esperado;
    } datas[] = {
        {"17/12/2026 14:35:00", "HH24:MI", "14:35"},
        {"17/12/2026 14:35:00", "DD/MM/YYYY", "17/12/2026"},
        {"17/12/2026 14:35:00", "YYYY-MM-DD\"T\"HH24:MI", "2026-12-17T14:35"},
        {"17/12/2026 14:35:00", "HH24,MI", "14.35"},
    };
    for (const auto& c : datas)
        EXPECT_EQ(TF_eDoc::formatarData(QLatin1String(c.texto), QLatin1String(c.mascara)), QString::fromUtf8(c.esperado)) << c.mascara;
    // Text is filled with blanks on the right up to the mask's length, so "ab" in four places gets
    // two blanks and a null becomes blanks only.
    EXPECT_EQ(TF_eDoc::completarTexto(QStringLiteral("XXXX"), QStringLiteral("ab")), QStringLiteral("ab  "));
    EXPECT_EQ(TF_eDoc::completarTexto(QStringLiteral("XX"), core::Variant()), QStringLiteral("  "));
}

TEST(MascarasExpedicao, AMaskThatDoesNotFitRaises) {
    // A mask without digit places is refused, and so is text that is not a number.
    EXPECT_ANY_THROW(TF_eDoc::formatarNumero(QStringLiteral("AAA"), 5));
    // 990 leaves three places before the comma and 1234 needs four; the value is refused, not cut.
    EXPECT_ANY_THROW(TF_eDoc::formatarNumero(QStringLiteral("990,00"), 1234.5));  // no room for the value
    EXPECT_ANY_THROW(TF_eDoc::formatarNumero(QStringLiteral("999"), QStringLiteral("abc")));
    EXPECT_ANY_THROW(TF_eDoc::formatarData(QStringLiteral("32/13/2026"), QStringLiteral("HH24:MI")));
}

// Drives the manager on one loading list with two invoices of different customers: 23201 (number
// 4601, Bom Preço, a CSV layout) and 23202 (number 4602, Pantaneira, a JSON layout). Most cases
// disturb only the first customer's set-up and use the second as the control whose file must still
// be queued. Results are read from the notification tables after the screen has closed.
class ArquivoExpedicao : public GerenciadorEDoc {
protected:
    // The manager on the demo's loading list 23001, every note ticked; `passo` drives it.
    void gerenciaLista(const std::function<void(TF_eDoc&)>& passo) {
        // `passo` runs while the screen is open, after the ticks, because the file step takes its
        // notes from the ticked rows. The screen is closed when `passo` returns, so checks on the
        // log belong inside it.
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            screen::click(f.b_SelecionarTodos);
            passo(f);
        });
    }
    // The file step of the send alone, on the notes ticked.
    static void enviaArquivos(TF_eDoc& f) { f.enviarArquivosExpedicao(f.selecionarNFe()); }
    int conta(const QString& sql) { return db::selectValue(banco->conn(), sql).toInt(); }
    int notificacoes() { return conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao")); }
    QStringList arquivosTemporarios() {
        // The name pattern leaves out other files of the same folder, such as Merge.pdf. An empty
        // list after a send shows that the files made for the attachments were removed.
        return QDir(PastaTemporariaPrivada()).entryList({QStringLiteral("EXPEDICAO_NF*")}, QDir::Files);
    }
    // The attachment of the invoice's first notification against its golden file.
    void confere(int id_nota, const QString& nome) {
        // An invoice has one notification for each address, so the query can find several
        // attachments; the lowest attachment id comes first.
        const QByteArray anexo = db::selectValue(banco->conn(),
                                                 QStringLiteral("SELECT a.anexo FROM palun.notificacao_anexo a JOIN palun.notificacao n "
                                                                "ON n.id_notificacao = a.id_notificacao WHERE n.chave = :1 "
                                                                "ORDER BY a.id_notificacao_anexo"),
                                                 {QString::number(id_nota)})
                                     .toByteArray();
        // `golden` returns an optional, and when it is empty nothing is compared here. Both sides
        // are turned into standard strings so that a failure prints readable text.
        if (const auto esperado = testing_support::golden(QStringLiteral("/tests/edoc/golden/") + nome, anexo)) {
            EXPECT_EQ(QString::fromUtf8(anexo).toStdString(), QString::fromUtf8(*esperado).toStdString()) << nome.toStdString();
        }
    }
};

// Goes through the whole send from the button, unlike the cases that call the file step alone: the
// notes are authorised by the fake, then the slips are made, then the files are queued and the
// documents printed.
TEST_F(ArquivoExpedicao, SendingTheLoadingListQueuesEachCustomersFileToEachBillingAddress) {
    gerenciaLista([&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Configurando Layout Da Expedição para envio de email..."))) << log(f).toStdString();
        EXPECT_TRUE(log(f).contains(QStringLiteral("Envio de email com o Layout da Expedição finalizado.")));
        // The account makes the slips here, before the files.
        EXPECT_EQ(cor(f, QStringLiteral("Geração dos Boletos Concluída...")), ui::clGreen);
    });
    // Both notes must have reached situation 'A'.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal IN (23201, 23202) AND situacao = 'A'")), 2);
    // Two addresses of Bom Preço and one of Pantaneira, each with the file of its own invoice.
    const QString linhas = db::selectValue(banco->conn(),
                                           QStringLiteral("SELECT LISTAGG(n.chave || ':' || n.destinatario || ':' || a.nome_arquivo || ':' || n.assunto, '|') "
                                                          "WITHIN GROUP (ORDER BY n.id_notificacao) FROM palun.notificacao n "
                                                          "JOIN palun.notificacao_anexo a ON a.id_notificacao = n.id_notificacao "
                                                          "WHERE n.id_processo_notificacao = 7 AND n.enviado = 0 AND n.tipo = 'E' "
                                                          "AND n.tabela = 'PALUN_NFE.NOTA_FISCAL' AND n.remetente = 'expedicao@frigovale.com.br'"))
                                .toString();
    // Invoice 23201 gives three rows, one for each Bom Preço address, and 23202 gives one. The
    // order is that of the notification ids, so it also fixes the order of queuing. A row with
    // another sender, process or type is filtered out by the query and shows up here as a missing
    // entry.
    EXPECT_EQ(linhas.split(QLatin1Char('|')),
              (QStringList{QStringLiteral("23201:notas.servico@bompreco.com.br:EXPEDICAO_NF4601.csv:Frigovale - caixas expedidas do pedido BP-2301"),
                           QStringLiteral("23201:recebimento@bompreco.com.br:EXPEDICAO_NF4601.csv:Frigovale - caixas expedidas do pedido BP-2301"),
                           QStringLiteral("23201:fiscal@bompreco.com.br:EXPEDICAO_NF4601.csv:Frigovale - caixas expedidas do pedido BP-2301"),
                           QStringLiteral("23202:compras@pantaneira.com.br:EXPEDICAO_NF4602.json:Frigovale - caixas expedidas do pedido CP-2302")}));
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT mensagem FROM palun.notificacao WHERE chave = '23202'")).toString(),
              QStringLiteral("Prezado cliente, segue em anexo o arquivo das caixas expedidas do seu pedido CP-2302. Frigovale Expedição."));
    confere(23201, QStringLiteral("expedicao_bompreco.csv"));
    confere(23202, QStringLiteral("expedicao_pantaneira.json"));
    // The content now lives in the attachment rows, so no file may stay behind.
    EXPECT_TRUE(arquivosTemporarios().isEmpty());
    // The merged documents went to the print queue as one file, through the launcher only.
    EXPECT_EQ(programs().linhas(), QStringList{QStringLiteral("lp ") + PastaTemporariaPrivada() + QStringLiteral("/Merge.pdf")});
}

TEST_F(ArquivoExpedicao, ReenviaEmailMailsTheAuthorisedNotesAndQueuesTheirCustomersFilesAgain) {
    // The notes are authorised directly in the table, which lets the case start at the resend
    // without a send before it.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (23201, 23202)"));
    gerenciaLista([&](TF_eDoc& f) {
        // The answers are set before the click because the questions come up while it runs. Yes to
        // the invoices and no to the slips keeps the slip mailing out of this case.
        dialogs().expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), ui::mrNo);
        screen::click(f.btnReenvia);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Envio de email com o Layout da Expedição finalizado."))) << log(f).toStdString();
    });
    QStringList chaves;
    // The second field of the request the fake received is the note's access key. A key may arrive
    // more than once, so repeats are dropped; the first arrivals keep their order, and 23201 must
    // come before 23202.
    for (const auto& e : fake.emails()) chaves << e.campos.value(1).second;
    chaves.removeDuplicates();
    EXPECT_EQ(chaves, (QStringList{chaveDaNota(23201), chaveDaNota(23202)}));
    // Three Bom Preço addresses and one of Pantaneira make four.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE id_processo_notificacao = 7 AND chave IN ('23201', '23202')")), 4);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The loading list's carrier asks for its notice: "Reenvia Email" queues it again beside the files.
TEST_F(ArquivoExpedicao, ReenviaEmailSendsTheCarriersNoticeAgain) {
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (23201, 23202)"));
    // The carrier is reached by a chain of rows: loading list, carrier, entity, then the entity's
    // address of type 'FA'. The id 65801 is used for the entity, the text and the carrier alike,
    // each in its own table.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome) VALUES (65801, 'Rodovia Sul Transportes Ltda')"));
    sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
                       "VALUES (palun_ven.sq_entidade_email.NEXTVAL, 65801, 'FA', 'logistica@rodoviasul.com.br')"));
    // The tags are filled in when the notice is queued: the subject becomes "Romaneio 23001
    // carregado" and the message lists the invoices.
    sql(QStringLiteral("INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) "
                       "VALUES (65801, 7, 'Romaneio <SEQUENCIAL_ROMANEIO> carregado', '<LISTA_DADOS_NOTAS>')"));
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, enviar_email_transportadora, "
                       "id_auto_texto) VALUES (65801, 65801, 'Rodovia Sul Transportes Ltda', 1, 65801)"));
    // Without this link the list has no carrier from this set-up, and the expected notice would
    // have no one to go to.
    sql(QStringLiteral("UPDATE palun_ven.romaneio SET sequencial_transportadora = 65801 WHERE sequencial_romaneio = 23001"));
    // The pattern asks for both invoices in a single message, 4601 before 4602.
    const auto aviso = QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE destinatario = 'logistica@rodoviasul.com.br' "
                                      "AND assunto = 'Romaneio 23001 carregado' AND mensagem LIKE '%Nota: 4601%Nota: 4602%'");
    gerenciaLista([&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), ui::mrNo);
        screen::click(f.btnReenvia);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Enviando e-mail para Transportadora ..."))) << log(f).toStdString();
    });
    // One notice for the whole list, not one for each invoice.
    EXPECT_EQ(conta(aviso), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ArquivoExpedicao, AFieldThatIsNoColumnOfTheShippingDataIsRefusedByItsPosition) {
    // Three kinds of wrong field: a piece of SQL, a plain name that does not exist and a name with
    // a dot. Each must be refused as a field name and never reach the queue.
    for (const char* campo : {"1 FROM dual; --", "NAO_EXISTE", "TMP.SIF"}) {
        SCOPED_TRACE(campo);
        // Field row 23103 is the third of the Bom Preço layout, hence "campo 3" in the expected
        // line. The text is bound as a value, so the quoted SQL is stored as it stands. Each turn
        // overwrites the last one, and no undo is needed.
        sql(QStringLiteral("UPDATE palun_ven.layout_exp_rec_campos SET campo = :1 WHERE id_layout_exp_rec_campos = 23103"),
            {QString::fromUtf8(campo)});
        gerenciaLista([&](TF_eDoc& f) {
            enviaArquivos(f);
            const QString linha = QStringLiteral("Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout configurado "
                                                 "possui o campo 3 - ") +
                                  QString::fromUtf8(campo) + QStringLiteral(" com problema de formato.");
            EXPECT_EQ(cor(f, linha), ui::clRed);
        });
        // The refusal covers the whole file: no notification is queued for any of the customer's
        // addresses.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '23201'")), 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '23202'")), 1);  // the other customer's file goes
        // Both tables are emptied so that the next turn counts from zero; attachments go first
        // because they refer to the notifications.
        sql(QStringLiteral("DELETE FROM palun.notificacao_anexo"));
        sql(QStringLiteral("DELETE FROM palun.notificacao"));
        EXPECT_TRUE(arquivosTemporarios().isEmpty());
    }
}

TEST_F(ArquivoExpedicao, LayoutsAndCustomersThatGiveNoFileSayWhyInOneRedLine) {
    // Each case holds the change, the statement that undoes it, a part of the expected red line
    // and the number of notifications left for invoice 23201. That number is 0 where the fault
    // stops the file, but 2 where only one of the three addresses is bad, since the other two
    // still get theirs. Format codes are case-sensitive: 'e' is unknown where 'E' is valid.
    const struct {
        const char* ajuste;
        const char* desfaz;
        const char* linha;
        int bomPreco;
    } casos[] = {
        {"UPDATE palun_ven.layout_arquivo_exp_rec SET ativo = 0 WHERE id_layout_arquivo_exp_rec = 23001",
         "UPDATE palun_ven.layout_arquivo_exp_rec SET ativo = 1 WHERE id_layout_arquivo_exp_rec = 23001",
         "Arquivo Expedição não enviado porque o Layout 23001 - Bom Preço - caixas expedidas (CSV) parametrizado nas Preferências do Cliente ", 0},
        {"UPDATE palun_ven.layout_arquivo_exp_rec SET expedicao = 0 WHERE id_layout_arquivo_exp_rec = 23001",
         "UPDATE palun_ven.layout_arquivo_exp_rec SET expedicao = 1 WHERE id_layout_arquivo_exp_rec = 23001", " não é do tipo Expedição.", 0},
        {"UPDATE palun_ven.layout_arquivo_exp_rec SET formato = 'e' WHERE id_layout_arquivo_exp_rec = 23001",
         "UPDATE palun_ven.layout_arquivo_exp_rec SET formato = 'E' WHERE id_layout_arquivo_exp_rec = 23001",
         "Arquivo Layout Da Expedição não foi gerado para o documento 4601: formato de arquivo desconhecido (e).", 0},
        {"UPDATE palun_ven.entidade_email SET tipo_mail = 'XX' WHERE tipo_mail = 'FA' AND email LIKE '%bompreco.com.br'",
         "UPDATE palun_ven.entidade_email SET tipo_mail = 'FA' WHERE tipo_mail = 'XX'",
         "Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do documento 4601!", 0},
        {"UPDATE palun_ven.entidade_email SET email = 'fiscal@bompreco' WHERE email = 'fiscal@bompreco.com.br'",
         "UPDATE palun_ven.entidade_email SET email = 'fiscal@bompreco.com.br' WHERE email = 'fiscal@bompreco'",
         "Endereço de e-mail inválido no cadastro da entidade, arquivo da Expedição do documento 4601 não enviado para: fiscal@bompreco", 2},
        {"UPDATE palun_ven.item_pedido_lote SET sequencial_item_pedido = -23011 WHERE sequencial_item_pedido = 23011",
         "UPDATE palun_ven.item_pedido_lote SET sequencial_item_pedido = 23011 WHERE sequencial_item_pedido = -23011",
         "Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora para envio do Arquivo por E-mail!", 0},
        {"UPDATE palun_ven.layout_exp_rec_campos SET formato = '9,9' WHERE id_layout_exp_rec_campos = 23105",
         "UPDATE palun_ven.layout_exp_rec_campos SET formato = '9990,000' WHERE id_layout_exp_rec_campos = 23105",
         "possui o campo 5 - Peso Líquido com problema de formato.", 0},
    };
    // The cases share one database, so each must leave the demo as it found it: the undo and the
    // two deletes at the end are part of the case.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajuste);
        sql(QString::fromUtf8(c.ajuste));
        gerenciaLista([&](TF_eDoc& f) {
            enviaArquivos(f);
            // The line is found by the text it contains, so a case may give only its middle or
            // end. If no line matches, the helper itself fails the test and prints the log.
            EXPECT_EQ(cor(f, QString::fromUtf8(c.linha)), ui::clRed) << log(f).toStdString();
        });
        // On a wrong count the failure lists the addresses that were queued.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '23201'")), c.bomPreco)
            << db::selectValue(banco->conn(), QStringLiteral("SELECT LISTAGG(destinatario, ' ') WITHIN GROUP (ORDER BY id_notificacao) "
                                                             "FROM palun.notificacao WHERE chave = '23201'"))
                   .toString()
                   .toStdString();
        // The changes touch only Bom Preço's layout, addresses or boxes, so Pantaneira's single
        // file must go out in each case.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '23202'")), 1);
        EXPECT_TRUE(arquivosTemporarios().isEmpty());
        // The undo of the address type turns each 'XX' back into 'FA', so it relies on the demo
        // having no 'XX' of its own.
        sql(QString::fromUtf8(c.desfaz));
        sql(QStringLiteral("DELETE FROM palun.notificacao_anexo"));
        sql(QStringLiteral("DELETE FROM palun.notificacao"));
    }
}

TEST_F(ArquivoExpedicao, ATextLayoutIsWrittenAndQueuedLikeTheOthers) {
    // Only the format code changes, to 'P'; the fields stay those of the CSV layout, and the file
    // name now ends in .txt.
    sql(QStringLiteral("UPDATE palun_ven.layout_arquivo_exp_rec SET formato = 'P' WHERE id_layout_arquivo_exp_rec = 23001"));
    gerenciaLista([&](TF_eDoc& f) { enviaArquivos(f); });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao_anexo a JOIN palun.notificacao n ON n.id_notificacao = a.id_notificacao "
                                   "WHERE n.chave = '23201' AND a.nome_arquivo = 'EXPEDICAO_NF4601.txt'")),
              3);
    // MIN brings the three attachments down to one value, which is enough because they carry the
    // same invoice's file.
    const QString anexo = QString::fromUtf8(db::selectValue(banco->conn(), QStringLiteral("SELECT MIN(a.anexo) FROM palun.notificacao_anexo a "
                                                                                          "WHERE a.nome_arquivo = 'EXPEDICAO_NF4601.txt'"))
                                                .toByteArray());
    EXPECT_TRUE(anexo.startsWith(QStringLiteral("FRIGOVALE;4601;0262301001;"))) << anexo.toStdString();
    // Two line ends mean two lines, each closed by CR and LF.
    EXPECT_EQ(anexo.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(arquivosTemporarios().isEmpty());

    // A field without the format it needs: the field named in red, no file, nothing queued for it.
    sql(QStringLiteral("DELETE FROM palun.notificacao_anexo"));
    sql(QStringLiteral("DELETE FROM palun.notificacao"));
    // Field row 23102 is the second of the layout. The format is still 'P' here, so the refusal is
    // tested on the text layout too.
    sql(QStringLiteral("UPDATE palun_ven.layout_exp_rec_campos SET formato = NULL WHERE id_layout_exp_rec_campos = 23102"));
    gerenciaLista([&](TF_eDoc& f) {
        enviaArquivos(f);
        EXPECT_EQ(cor(f, QStringLiteral("possui o campo 2 - Nota Fiscal com problema de formato.")), ui::clRed) << log(f).toStdString();
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE chave = '23201'")), 0);
    EXPECT_TRUE(arquivosTemporarios().isEmpty());
}

TEST_F(ArquivoExpedicao, WithoutTheAutoTextNothingIsQueued) {
    // This text is a setting of the company, not of a customer, so its absence stops the step for
    // both invoices.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET id_auto_texto_exped_fat_email = NULL WHERE codigo_empresa = 1"));
    gerenciaLista([&](TF_eDoc& f) {
        enviaArquivos(f);
        EXPECT_EQ(cor(f, QStringLiteral("Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado!")),
                  ui::clRed);
        // The closing message must be missing as well, which shows that the step stopped early.
        EXPECT_FALSE(log(f).contains(QStringLiteral("Envio de email com o Layout da Expedição finalizado.")));
    });
    EXPECT_EQ(notificacoes(), 0);
}

// Calls the queue's writer directly, without the screen, to check that the notification row and
// its attachment succeed or fail as one.
TEST_F(ArquivoExpedicao, ANotificationAndItsFileAreQueuedTogetherOrNotAtAll) {
    const QString arquivo = dir.filePath(QStringLiteral("caixas.csv"));
    {
        // The inner block closes the file, so its content is on disk before the writer reads it.
        // It is not opened in text mode, so CR and LF are written as given.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Caixa;Peso\r\n1;2,5\r\n");
    }
    TNotificacaoFila n;
    n.idProcesso = 7;
    n.remetente = QStringLiteral("expedicao@frigovale.com.br");
    n.destinatario = QStringLiteral("compras@pantaneira.com.br");
    n.tabela = QStringLiteral("PALUN_NFE.NOTA_FISCAL");
    n.chave = QStringLiteral("23202");
    n.codigoEmpresa = 1;
    n.assunto = QStringLiteral("Pedido CP-2302");
    n.mensagem = QStringLiteral("Caixas expedidas");
    // The attachment is given by its full path, but only the name "caixas.csv" is stored.
    n.anexos << arquivo;
    EXPECT_TRUE(NotificaFila(n));
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT a.nome_arquivo || ':' || n.assunto FROM palun.notificacao n "
                                                            "JOIN palun.notificacao_anexo a ON a.id_notificacao = n.id_notificacao"))
                  .toString(),
              QStringLiteral("caixas.csv:Pedido CP-2302"));
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT a.anexo FROM palun.notificacao_anexo a")).toByteArray(),
              QByteArray("Caixa;Peso\r\n1;2,5\r\n"));

    // The file gone: neither the row nor its attachment, and the writer says why.
    QFile::remove(arquivo);
    // The same notification is sent again, now with a path that leads nowhere. The writer shows
    // the error in a dialog and returns false instead of raising.
    dialogs().expect(QStringLiteral("Erro ao gerar Notificação. Erro: "));
    EXPECT_FALSE(NotificaFila(n));
    // The one row and one attachment are those of the first call; the second has added nothing.
    EXPECT_EQ(notificacoes(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao_anexo")), 1);
}

TEST_F(ArquivoExpedicao, AFailedQueuingOfTheFileIsOneRedLineAndTheSendGoesOn) {
    // The attachment's insert refused by the server: the notification row goes back with it.
    ddl(QStringLiteral("DROP TABLE palun.notificacao_anexo"));
    gerenciaLista([&](TF_eDoc& f) {
        // One refusal for each of the four billing addresses.
        for (int i = 0; i < 4; ++i) dialogs().expect(QStringLiteral("Erro ao gerar Notificação. Erro: "));
        enviaArquivos(f);
        EXPECT_EQ(cor(f, QStringLiteral("ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição Verifique: ")), ui::clRed);
    });
    // The notification table still exists, so zero rows here shows that each row was taken back
    // when its attachment failed.
    EXPECT_EQ(notificacoes(), 0);
    // The files are removed even when nothing could be queued.
    EXPECT_TRUE(arquivosTemporarios().isEmpty());
}

TEST(EnderecoEmail, TheAddressesANotificationTakes) {
    const struct {
        const char* email;
        bool valido;
    } casos[] = {
        {"a@b.com", false},          {"joao.silva@empresa.com.br", true}, {"joao@.empresa.com", false}, {"joao.@empresa.com", false},
        {"joao@@empresa.com", false}, {".joao@empresa.com", false},       {"joao@empresa.com.", false}, {"joão@empresa.com", false},
        {"joao;maria@x.com", false},  {"semarroba.com.br", false},        {"compras@pantaneira.com.br", true},
    };
    for (const auto& c : casos) EXPECT_EQ(EmailValidoFila(QString::fromUtf8(c.email)), c.valido) << c.email;
}

}  // namespace
