// The carrier's notice of a loading list's invoices: ten notes to a message, one row per address,
// the carrier's own text with its placeholders.
#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Connection.h"
#include "tests/edoc/GerenciadorEDoc.h"

namespace {

// Sets up one carrier with everything a notice needs: the flag that asks for it, a text of its
// own, a sender and two addresses. Each test adds its loading lists and calls the notice directly
// on a form created here, without going through a send.
class AvisoTransportadora : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome) VALUES (36501, 'Rodovia Sul Transportes Ltda')"));
        // Flag 1 asks for the notice and id_auto_texto chooses the text; tests below turn off one
        // or the other to see the notice stop.
        sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, enviar_email_transportadora, "
                           "id_auto_texto) VALUES (36501, 36501, 'Rodovia Sul Transportes Ltda', 1, 36501)"));
        // The placeholders are written in upper, lower and mixed case on purpose, and one has a
        // name that nothing fills.
        sql(QStringLiteral("INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES (36501, 7, "
                           "'Romaneio <SEQUENCIAL_ROMANEIO> - placa <Placa_Veiculo>', "
                           "'<razao_social_transportadora>, notas de <RAZAO_SOCIAL_EMPRESA> <desconhecida>:' || CHR(13) || CHR(10) || '<LISTA_DADOS_NOTAS>')"));
        sql(QStringLiteral("UPDATE palun_ven.parametros SET email_remetente_faturamento = 'faturamento@frigovale.com.br' WHERE codigo_empresa = 1"));
        // The order matters: the sequence numbers the addresses as they are inserted, and the
        // tests expect logistica before fiscal within each message.
        for (const char* email : {"logistica@rodoviasul.com.br", "fiscal@rodoviasul.com.br"})
            sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
                               "VALUES (palun_ven.sq_entidade_email.NEXTVAL, 36501, 'FA', :1)"),
                {QString::fromUtf8(email)});
        tela = ui::CreateForm<TF_eDoc>(nullptr);
    }
    void TearDown() override {
        // Freed while the base fixture is still up, because the form works on its database.
        ui::Free(tela);
        GerenciadorEDoc::TearDown();
    }
    // Loading list `romaneio` of the carrier with `notas` invoices in situation `situacao`, numbered from `primeira`.
    void lista(int romaneio, int notas, int primeira, const char* situacao = "A") {
        // The list is inserted before its notes, which carry its number.
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, sequencial_transportadora, placa) "
                           "VALUES (:1, 1, 36501, 'ABC1D23')"),
            {romaneio});
        for (int i = 0; i < notas; ++i) {
            // One number gives all the others: id 36501 becomes document 6501 and order 37501, and
            // the same id serves the invoice and its outgoing note.
            const int id = primeira + i;
            // The access key is a fixed start of 25 digits followed by the id padded with zeros to
            // 19, which makes the 44 digits of a real key and keeps it different for each invoice.
            sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, numero_documento, "
                               "serie, especie, tipo_documento, chave_acesso, peso_bruto, data_criacao) VALUES (:1, 1, 1, :2, 1, :3, '1', 'NFE', 1, "
                               ":4, 1250.5, DATE '2026-12-10')"),
                {id, QString::fromUtf8(situacao), id - 30000, QStringLiteral("3526121122233300018155001%1").arg(id, 19, 10, QLatin1Char('0'))});
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal, "
                               "sequencial_romaneio, data_emissao, valor_total) VALUES (:1, 1, :2, :3, :1, :4, DATE '2026-12-10', 3480.9)"),
                {id, id - 30000, id + 1000, romaneio});
        }
    }
    // The notice of the invoices `ids` as the send hands them over.
    void avisa(int de, int ate) {
        // The range takes invoices in whatever situation they are, so leaving out those not
        // authorised is up to the notice and not to this query.
        auto selecao = consultas::Nova("Q_Selecao", {QStringLiteral("SELECT situacao, id_nota_fiscal, codigo_empresa FROM palun_nfe.nota_fiscal"),
                                                    QStringLiteral(" WHERE id_nota_fiscal BETWEEN :1 AND :2 ORDER BY id_nota_fiscal")});
        selecao->ParamByName(QStringLiteral("1")).setAsInteger(de);
        selecao->ParamByName(QStringLiteral("2")).setAsInteger(ate);
        selecao->Open();
        tela->EnviarEmailTransportadora(*selecao);
    }
    // Returns one column of the queued e-mails in the order they were queued. The name is pasted
    // into the SQL, so an expression joining several columns works too. Values are split at '#',
    // which therefore must not occur in them, and with nothing queued the list is empty.
    QStringList linhas(const QString& coluna) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT LISTAGG(%1, '#') WITHIN GROUP (ORDER BY id_notificacao) FROM palun.notificacao "
                                                             "WHERE id_processo_notificacao = 7 AND tipo = 'E' AND enviado = 0")
                                                  .arg(coluna))
            .toString()
            .split(QLatin1Char('#'), Qt::SkipEmptyParts);
    }
    QString log() const { return tela->RichProgresso->Lines().join(QLatin1Char('\n')); }

    // Created in SetUp and freed in TearDown; the tests only use it.
    TF_eDoc* tela = nullptr;
};

// 23 notes make messages of 10, 10 and 3, and each goes to both addresses before the next one is
// queued: 3 times 2 is 6 rows.
TEST_F(AvisoTransportadora, TwentyThreeInvoicesGoInMessagesOfTenTenAndThreeToEachAddress) {
    lista(36501, 23, 36501);
    avisa(36501, 36523);
    const QStringList mensagens = linhas(QStringLiteral("mensagem"));
    // Asserted because the loop below reads entries 0 to 5 directly.
    ASSERT_EQ(mensagens.size(), 6);
    EXPECT_EQ(linhas(QStringLiteral("destinatario")),
              (QStringList{QStringLiteral("logistica@rodoviasul.com.br"), QStringLiteral("fiscal@rodoviasul.com.br"), QStringLiteral("logistica@rodoviasul.com.br"),
                           QStringLiteral("fiscal@rodoviasul.com.br"), QStringLiteral("logistica@rodoviasul.com.br"), QStringLiteral("fiscal@rodoviasul.com.br")}));
    const int contagens[] = {10, 10, 3};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        // Rows come in pairs, one per address: message 0 is rows 0 and 1, message 1 rows 2 and 3,
        // message 2 rows 4 and 5. Both rows of a pair must carry the same text.
        const QString& corpo = mensagens[2 * m];
        EXPECT_EQ(corpo, mensagens[2 * m + 1]);
        EXPECT_EQ(corpo.count(QStringLiteral("     Nota: ")), contagens[m]);
        // The first two messages announce that more follows; the last one must not.
        EXPECT_EQ(corpo.endsWith(QStringLiteral("CONTINUE...")), m < 2);
    }
    // The placeholders in any case, an unknown one kept as written.
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Rodovia Sul Transportes Ltda, notas de Frigorífico Vale do Paranapanema Ltda <desconhecida>:\r\n"
                                                       "     Pedido: 37501\r\n     Nota: 6501\r\n     Data: 10/12/2026\r\n"
                                                       "     Chave de Acesso: 35261211222333000181550010000000000000036501\r\n"
                                                       "     Peso Bruto: 1250,5 Kg \r\n     Valor Total: R$ 3480,9\r\n\r\n     Pedido: 37502\r\n")))
        << mensagens[0].toStdString();
    EXPECT_EQ(linhas(QStringLiteral("assunto")).value(0), QStringLiteral("Romaneio 36501 - placa ABC1D23"));
    // Row 5 is the last message's second copy. Its key is 36523, the last of the three invoices
    // that message lists.
    EXPECT_EQ(linhas(QStringLiteral("remetente || '/' || tabela || '/' || chave || '/' || codigo_empresa")).value(5),
              QStringLiteral("faturamento@frigovale.com.br/PALUN_NFE.NOTA_FISCAL/36523/1"));
    EXPECT_TRUE(log().contains(QStringLiteral("E-mail do Romaneio (36501) enviado para Transportadora (Rodovia Sul Transportes Ltda).")));
    EXPECT_TRUE(log().endsWith(QStringLiteral("Envio de email para Transportadora finalizado.")));
}

TEST_F(AvisoTransportadora, TwoListsOfOneCarrierTheHigherFirst) {
    lista(36501, 2, 36501);
    lista(36502, 1, 36601);
    // The selection runs by invoice id, so list 36501 comes first in it, yet the notices of 36502
    // are queued first: the order follows the list number. Notes of different lists do not share a
    // message although the carrier is the same, so three invoices give two messages to two
    // addresses.
    avisa(36501, 36601);
    const QStringList assuntos = linhas(QStringLiteral("assunto"));
    EXPECT_EQ(assuntos, (QStringList{QStringLiteral("Romaneio 36502 - placa ABC1D23"), QStringLiteral("Romaneio 36502 - placa ABC1D23"),
                                     QStringLiteral("Romaneio 36501 - placa ABC1D23"), QStringLiteral("Romaneio 36501 - placa ABC1D23")}));
}

TEST_F(AvisoTransportadora, WhatGivesNoMessage) {
    // No authorised note: nothing queued, nothing logged.
    lista(36501, 3, 36501, "D");
    avisa(36501, 36503);
    EXPECT_TRUE(linhas(QStringLiteral("assunto")).isEmpty());
    // Not even the closing line is written, so a send without authorised notes leaves the log as
    // it was.
    EXPECT_TRUE(log().isEmpty()) << log().toStdString();

    // This list is authorised, so in the cases below only the changed setting can hold the notice
    // back.
    lista(36502, 1, 36601);
    // Each adjustment has its own undo, so the second case fails for its own reason and not the
    // first one's. The addresses are moved to a negative entity id instead of being deleted, which
    // lets the undo bring back the same rows.
    const struct {
        const char* ajuste;
        const char* desfaz;
        const char* linha;
    } casos[] = {
        {"UPDATE palun_ven.transportadora SET id_auto_texto = 1 WHERE sequencial_transportadora = 36501",
         "UPDATE palun_ven.transportadora SET id_auto_texto = 36501 WHERE sequencial_transportadora = 36501",
         "Texto de E-mail da Transportadora (Rodovia Sul Transportes Ltda) não configurado!"},
        {"UPDATE palun_ven.entidade_email SET id_entidade = -36501 WHERE id_entidade = 36501",
         "UPDATE palun_ven.entidade_email SET id_entidade = 36501 WHERE id_entidade = -36501",
         "Nenhum e-mail da Transportadora (Rodovia Sul Transportes Ltda) configurado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        sql(QString::fromUtf8(c.ajuste));
        // Emptied so that the colour checked below is that of a line written in this pass.
        tela->RichProgresso->Clear();
        avisa(36601, 36601);
        EXPECT_EQ(cor(*tela, QString::fromUtf8(c.linha)), ui::clBlack);
        sql(QString::fromUtf8(c.desfaz));
    }
    // Checked once after both cases: neither may have queued a row.
    EXPECT_TRUE(linhas(QStringLiteral("destinatario")).isEmpty());
}

TEST_F(AvisoTransportadora, ARefusedRowIsOneBlackLineWithNoMessageBoxAndTheNextAddressFollows) {
    lista(36501, 1, 36501);
    ddl(QStringLiteral("DROP TABLE palun.notificacao_anexo"));
    // Without the queue table the database refuses each insert, which is how the test gets a
    // failing row for both addresses.
    ddl(QStringLiteral("DROP TABLE palun.notificacao"));
    avisa(36501, 36501);
    // Two lines, one per address: the first refusal is logged and the loop goes on to the second
    // address.
    EXPECT_EQ(log().count(QStringLiteral("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário")), 2) << log().toStdString();
    EXPECT_EQ(cor(*tela, QStringLiteral("Erro ao enviar email.")), ui::clBlack);
    // The success line must be absent when no address was served, while the closing line still
    // ends the log.
    EXPECT_FALSE(log().contains(QStringLiteral("E-mail do Romaneio")));
    EXPECT_TRUE(log().endsWith(QStringLiteral("Envio de email para Transportadora finalizado.")));
}

TEST_F(AvisoTransportadora, ACarrierThatAsksForNoNoticeGetsNone) {
    lista(36501, 2, 36501);
    // The text, the addresses and the authorised notes are all in place, so the flag alone
    // decides, and no line explains the silence.
    sql(QStringLiteral("UPDATE palun_ven.transportadora SET enviar_email_transportadora = 0 WHERE sequencial_transportadora = 36501"));
    avisa(36501, 36502);
    EXPECT_TRUE(linhas(QStringLiteral("assunto")).isEmpty());
    EXPECT_TRUE(log().isEmpty());
}

}  // namespace

namespace {

// The demo's loading list 36001: its two typed invoices sent through the fake manager.
class RomaneioDemoTransportadora : public GerenciadorEDoc {};

// Covers the whole path from the send button. Only the notes in typing are sent, but the carrier
// is told of the full list, so the notice cannot be built from the ticked rows alone.
TEST_F(RomaneioDemoTransportadora, SendingTheTypedNotesTellsTheCarrierOfAllTwentyThreeAndMailsTheTextFiles) {
    gerenciaRomaneio({36001}, [&](TF_eDoc& f) {
        db::Query& q = f.Q_Romaneio;
        ASSERT_EQ(q.RecordCount(), 23);
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            // Ticks the rows in situation D and explicitly unticks the others, so the send does
            // not depend on the ticks the grid opened with.
            q.FieldByName(QStringLiteral("SEL")).setAsInteger(q.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("D") ? 1 : 0);
            q.Post();
        }
        screen::click(f.btnEnvia);
        EXPECT_EQ(cor(f, QStringLiteral("E-mail do Romaneio (36001) enviado para Transportadora (Rodovia Sul Transportes Ltda).")), ui::clBlack)
            << log(f).toStdString();
    });
    const auto conta = [&](const QString& onde) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE ") + onde).toInt();
    };
    // The notes authorised beforehand and those just sent add up to 23, so none of the list was
    // left behind in typing.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal BETWEEN 36201 AND 36223 "
                                                            "AND situacao = 'A'"))
                  .toInt(),
              23);
    // Three messages (10, 10 and 3 notes) to each of the carrier's two addresses.
    EXPECT_EQ(conta(QStringLiteral("id_processo_notificacao = 36001 AND destinatario = 'logistica@rodoviasul.com.br'")), 3);
    EXPECT_EQ(conta(QStringLiteral("id_processo_notificacao = 36001 AND destinatario = 'fiscal@rodoviasul.com.br'")), 3);
    // The pattern has no wildcard at its end, so it matches only messages that finish with the
    // word: the first two of the three, to two addresses each, make 4.
    EXPECT_EQ(conta(QStringLiteral("id_processo_notificacao = 36001 AND mensagem LIKE '%CONTINUE...'")), 4);
    // Each customer's file in its own text layout.
    const auto anexo = [&](const char* nome) {
        // The aggregate returns a single row even when no attachment has that name; the comparison
        // then fails on an empty text.
        return QString::fromUtf8(db::selectValue(banco->conn(), QStringLiteral("SELECT MIN(anexo) FROM palun.notificacao_anexo WHERE nome_arquivo = :1"),
                                                 {QString::fromUtf8(nome)})
                                     .toByteArray());
    };
    // Compared in full, with the line ending after the last record too, because this layout goes
    // by position and a shifted character would change it.
    EXPECT_EQ(anexo("EXPEDICAO_NF4701.txt").toStdString(),
              "FRIGOVALE0000047010263601001PICANHA BOVINA RESFRIADA 21,40020261215" "16:10000036\r\n"
              "FRIGOVALE0000047010263601002PICANHA BOVINA RESFRIADA 19,95020261215" "16:11000036\r\n");
    // The second customer's layout separates its fields with semicolons, so the start of the first
    // record is enough to tell the two apart.
    EXPECT_TRUE(anexo("EXPEDICAO_NF4702.txt").startsWith(QStringLiteral("FRIGOVALE;000004702;0263602001;"))) << anexo("EXPEDICAO_NF4702.txt").toStdString();
}

}  // namespace
