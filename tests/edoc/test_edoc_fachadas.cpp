// The manager's facades of "Reenvia Email", "Exporta XML" and the selection checks of e-mail and
// cancellation, against the fake manager; the checked download of a document the manager names.
#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"

#include <QDir>
#include <QFile>

namespace {


// Exercises the e-mail, XML export, selection check and voiding paths of the manager screen, plus
// the file download of its client, against a fake manager. SetUp makes note 9001 authorised there,
// and most tests open the screen on it. Answers to questions and folder choosers are queued before
// the click that raises them, in the order they will appear. Results are then read from the
// coloured log, the files written and the requests the fake recorded.
class FachadasEDoc : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        fake.resultado(QStringLiteral("nfe"), chaveDaNota(9001), resultado("AUTORIZADA", "100", "Autorizado o uso da NF-e"));
    }
    // A file that cannot be opened gives the same empty result as an empty one, so callers compare
    // with expected content and a missing file fails there.
    static QByteArray conteudo(const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Notes 30010… of company 1 numbered `numeros`, in situation `situacoes`, listed in that order.
    std::unique_ptr<db::Query> notas(const QList<QPair<int, QString>>& numeros, int forma = 1) {
        // Ids start again at 30010 on each call, so rows from an earlier call must be deleted
        // before the next one or the ids would repeat. The list must not be empty either: it would
        // produce IN (), which is not valid SQL.
        QStringList ids;
        int id = 30010;
        for (const auto& [numero, situacao] : numeros) {
            sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, numero_documento, "
                               "serie, especie, tipo_documento, data_criacao) VALUES (:1, 1, 1, :2, :3, :4, '1', 'NFE', 1, DATE '2026-12-10')"),
                {id, situacao, forma, numero});
            // The post-increment records the id just inserted and moves on to the next. Ordering
            // by id later therefore returns the notes in the order given.
            ids << QString::number(id++);
        }
        auto q = consultas::Nova("Q_Notas", QStringLiteral("SELECT id_nota_fiscal, numero_documento, situacao, tipo_documento, forma_emissao "
                                                          "FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal IN (") +
                                               ids.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY id_nota_fiscal"));
        // Returned already open and owned by the caller. The text of the query holds fixed ids, so
        // closing and opening it again shows what has become of those same notes.
        q->Open();
        return q;
    }
};

TEST_F(FachadasEDoc, TheEmailGoesOncePerBillingAddressSkippingOneThatIsNoAddressAndANoteWithoutAnySaysSoInRed) {
    // Entity 4 starts with no addresses, so the three inserted next are exactly the ones the
    // mailing has to go through.
    sql(QStringLiteral("DELETE FROM palun_ven.entidade_email WHERE id_entidade = 4"));
    for (const auto& [id, email] : {std::pair{30001, "compras@sitioboaesperanca.com.br"}, std::pair{30002, "sem arroba"},
                                    std::pair{30003, "jose@sitioboaesperanca.com.br"}})
        sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES (:1, 4, 'FA', :2)"),
            {id, QString::fromUtf8(email)});
    gerencia(9001, [&](TF_eDoc& f) {
        // The two questions are answered separately: yes to the note's e-mail, no to the slips,
        // which keeps slip mailing out of the messages checked below.
        dialogs().expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), ui::mrNo);
        screen::click(f.btnReenvia);
        EXPECT_EQ(cor(f, QStringLiteral("Endereço de email inválido ignorado: sem arroba")), ui::clRed);
        EXPECT_EQ(cor(f, QStringLiteral("E-mail enviado para jose@sitioboaesperanca.com.br! Nota: 1635 ! Destinatário :José Aparecido Ferreira")),
                  ui::clGreen);
        EXPECT_TRUE(f.btnReenvia->isEnabled());
        // With the addresses gone the method is called directly, which skips the questions and
        // reaches the case of a recipient with no address.
        sql(QStringLiteral("DELETE FROM palun_ven.entidade_email WHERE id_entidade = 4"));
        f.enviarEmailNFe(chaveDaNota(9001), QStringLiteral("José Aparecido Ferreira"), QStringLiteral("1635"), 4);
        EXPECT_EQ(cor(f, QStringLiteral("Não  existe email cadastrado para destinatário: José Aparecido Ferreira, nota :1635")), ui::clRed);
    });
    const auto emails = fake.emails();
    // Three addresses less the one without an @ sign make two messages, and the last call adds
    // none. The ASSERT protects the indexing that follows.
    ASSERT_EQ(emails.size(), 2);
    EXPECT_EQ(emails[0].kind, QStringLiteral("nfe"));
    // A list of pairs and not a map, so the comparison covers the order of the form fields as well
    // as their values.
    const QList<QPair<QString, QString>> esperado = {{QStringLiteral("EmailDestinatario"), QStringLiteral("compras@sitioboaesperanca.com.br")},
                                                     {QStringLiteral("ChaveNota"), chaveDaNota(9001)},
                                                     {QStringLiteral("Assunto"), QStringLiteral("NOTA FISCAL ELETRÔNICA : 1635")},
                                                     {QStringLiteral("Texto"), QStringLiteral("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica")},
                                                     {QStringLiteral("AnexaPDF"), QStringLiteral("1")}};
    EXPECT_EQ(emails[0].campos, esperado);
    // value(0) gives an empty pair when there are no fields, so a message without any fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(emails[1].campos.value(0).second, QStringLiteral("jose@sitioboaesperanca.com.br"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// No to the e-mail still asks for the slips when the company mails them; "Sim" to the slips of a
// note that has none says nothing was mailed.
TEST_F(FachadasEDoc, NoToTheEmailQuestionStillAsksForTheSlipsWhenTheCompanyMailsThem) {
    sql(QStringLiteral("UPDATE palun_fin.parametros SET enviar_email_boleto = 1 WHERE codigo_empresa = 1"));
    // Pairs the answer to the slips question with the whole log expected after it; a refusal must
    // leave the log empty.
    const std::pair<ui::TModalResult, QStringList> casos[] = {
        {ui::mrNo, {}},
        {ui::mrYes, {QStringLiteral("Nenhum boleto reenviado: as notas selecionadas não têm boletos a enviar por e-mail.")}},
    };
    for (const auto& [resposta, log] : casos) {
        gerencia(9001, [&](TF_eDoc& f) {
            dialogs().expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"), ui::mrNo);
            dialogs().expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), resposta);
            screen::click(f.btnReenvia);
            EXPECT_EQ(f.RichProgresso->Lines(), log);
            // The guard is needed because first() may not be called on an empty list, which is
            // what the refusal case has.
            if (!log.isEmpty()) {
                EXPECT_EQ(cor(f, log.first()), ui::clRed);
                screen::snapshot(&f, QStringLiteral("edoc_boletos_reenvio_sem_boletos"));
            }
            EXPECT_TRUE(f.btnReenvia->isEnabled());
        });
    }
    EXPECT_TRUE(fake.emails().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FachadasEDoc, TheSelectionChecksOfEmailAndCancellation) {
    gerencia(9001, [&](TF_eDoc& f) {
        // E-mail: one authorised and two typed notes, then an empty selection.
        auto email = notas({{9, QStringLiteral("A")}, {10, QStringLiteral("D")}, {11, QStringLiteral("D")}});
        dialogs().expect(QStringLiteral("Para a(s) nota(s) 10,11 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
                                        "notas fiscais Autorizadas ou Canceladas! "));
        EXPECT_THROW(f.verificaSelecaoReenviarEmail(*email), core::EAbort);
        // The query still asks for ids 30010 to 30012, so deleting the rows and reopening it
        // yields an empty selection without building another query. It also frees those ids for
        // the cancellation notes below.
        sql(QStringLiteral("DELETE FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal >= 30010"));
        email->Close();
        email->Open();
        dialogs().expect(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
        EXPECT_THROW(f.verificaSelecaoReenviarEmail(*email), core::EAbort);
        // Cancellation: every note's order has a return's occurrence report.
        auto comOcorrencia = notas({{21, QStringLiteral("A")}, {22, QStringLiteral("A")}});
        // Links each of the two notes to an exit note and an order, and that order to an
        // occurrence item. The same bound id serves as note, exit note and order, so the chain
        // matches by construction.
        for (int id : {30010, 30011}) {
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal, sequencial_pedido) "
                               "VALUES (:1, 1, :1, :1, :1)"),
                {id});
            sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, sequencial_produto, sequencial_pedido) "
                               "VALUES (:1, 8101, :1)"),
                {id});
        }
        // Numbers 21 and 22 are shown padded to eight digits. Both notes are refused one after the
        // other, and the third message follows because nothing is left to cancel.
        dialogs().expect(QStringLiteral("Nota fiscal [00000021] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"));
        dialogs().expect(QStringLiteral("Nota fiscal [00000022] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"));
        dialogs().expect(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
        EXPECT_THROW(f.verificaSelecaoCancelamento(*comOcorrencia), core::EAbort);
        // A note issued in SCAN is refused: the mode combo never gives SCAN.
        sql(QStringLiteral("DELETE FROM palun_ven.boletim_ocorrencia_dev_item WHERE id_boletim_ocorrencia_dev >= 30010"));
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = 3 WHERE id_nota_fiscal = 30011"));
        // The emission type is one of the selected columns, so the query must be run again to see
        // the value 3 just written to the second note.
        comOcorrencia->Close();
        comOcorrencia->Open();
        dialogs().expect(QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe NFe selecionada transmitida em "
                                        "Contigência SCAN "));
        EXPECT_THROW(f.verificaSelecaoCancelamento(*comOcorrencia), core::EAbort);
        EXPECT_EQ(f.notaSaidaSelecionada, QStringLiteral("1"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FachadasEDoc, TheNFeXmlIsWrittenAsTheManagerSentItUnderItsKeyAndACancelledFolderWritesNothing) {
    // The literal is split after the last escape because a hexadecimal escape takes as many hex
    // digits as follow it, and the "a" of "a toscana" would be read as part of it. The accented
    // letter makes any change of encoding visible in the bytes.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe" + chaveDaNota(9001).toUtf8() +
                           "\"><det><prod><xProd>Lingui\xc3\xa7" "a toscana</xProd></prod></det></infNFe></NFe></nfeProc>";
    fake.documento(chaveDaNota(9001), {QString::fromUtf8(xml), {}, {}});
    const QString pasta = dir.filePath(QStringLiteral("xml"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    gerencia(9001, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        // An empty path stands for a chooser closed without a choice: nothing is written, no error
        // is raised and the button becomes usable again.
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), QString());
        screen::click(f.btnExporta);
        EXPECT_TRUE(QDir(pasta).isEmpty());
        EXPECT_TRUE(f.btnExporta->isEnabled());
        // The chooser opens in the user's home, not in the program's folder, until a folder is chosen.
        const auto proposta = [&] { return dialogs().messages().last().proposed; };
        // proposta reads the last dialog recorded, so it has to be called before another one
        // appears.
        EXPECT_EQ(proposta(), QDir::homePath());
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), pasta);
        screen::click(f.btnExporta);
        EXPECT_EQ(cor(f, QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta), ui::clGreen);
        EXPECT_TRUE(f.btnExporta->isEnabled());
        // A no ends the export before the folder question, so no chooser is queued here.
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrNo);
        screen::click(f.btnExporta);
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        // This chooser is cancelled too; it is opened just to see which folder it proposes after a
        // successful export.
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), QString());
        screen::click(f.btnExporta);
        EXPECT_EQ(proposta(), pasta) << "the last folder chosen";
        // A folder that cannot be written: the reason, and nothing left behind.
        const QString inexistente = dir.filePath(QStringLiteral("nao/existe"));
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), inexistente);
        dialogs().expect(QStringLiteral("Problemas ao exportar XML!\nNão foi possível gravar o arquivo ") + inexistente);
        screen::click(f.btnExporta);
        EXPECT_EQ(cor(f, QStringLiteral("Problemas ao exportar XML!")), ui::clRed);
        // The missing folder must not be created on the way to the failure.
        EXPECT_FALSE(QDir(inexistente).exists());
    });
    // Compared byte for byte with what the fake was given, so a rewritten header, a changed line
    // end or another encoding would fail.
    EXPECT_EQ(conteudo(QDir(pasta).filePath(chaveDaNota(9001) + QStringLiteral(".xml"))), xml);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{chaveDaNota(9001) + QStringLiteral(".xml")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FachadasEDoc, TheNFSeXmlComesFromTheAddressTheManagerGivesAndOnlyFromItsOwnHostAndOnlyAsXml) {
    // The issue date set here comes back as both ends of the period in the export request checked
    // at the end.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A', data_emissao = DATE '2026-12-15' WHERE id_nota_fiscal = 22001"));
    // Key 17 carries the selection handed to the screen; clearing it first leaves 22001 as its
    // single note.
    LimpaClausulaIn(17);
    InsereClausulaIn(17, 22001);
    const QString pasta = dir.filePath(QStringLiteral("nfse"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
    // This body runs later, when gerenciarNFSe opens the screen, so the statements written after
    // it, such as the fake's document, take effect before it.
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        auto& f = static_cast<TF_eDoc&>(form);
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), pasta);
        screen::click(f.btnExporta);
        EXPECT_EQ(cor(f, QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta), ui::clGreen);
        // Another host, and a body that is no XML, are refused and write nothing.
        for (const QByteArray& endereco : {QByteArray("http://outro.exemplo.com.br/xml/nfse-311.xml"), (fake.baseUrl() + QStringLiteral("/pdf/1.pdf")).toUtf8()}) {
            // Replaces the fake's reply to the export with an address of the test's choosing:
            // first one on a foreign host, then one on the fake's own host that serves a PDF.
            // Together they separate the check on the host from the check on the content.
            fake.answer(QStringLiteral("nfse"), QStringLiteral("exportaxml"), endereco);
            f.exibirLog(QStringLiteral("---"), ui::clBlack);
            // Removes the file of the successful export, so that an empty folder afterwards proves
            // the refused one wrote nothing. In the second round there is nothing to remove, which
            // does no harm.
            QFile::remove(QDir(pasta).filePath(QStringLiteral("311.xml")));
            dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
            dialogs().expectFile(QStringLiteral("Selecione a pasta"), pasta);
            dialogs().expect(QStringLiteral("Problemas ao exportar XML!"));
            screen::click(f.btnExporta);
            EXPECT_TRUE(QDir(pasta).isEmpty()) << endereco.constData();
        }
        screen::click(f.B_Sair);
    });
    fake.documento(QStringLiteral("1"), {});
    tela->gerenciarNFSe(17);
    ui::Free(tela);
    // Adds 1 for each matching path. One accepted export and two refused ones make three, which
    // shows that the refusals happen after the manager has replied and not before asking it.
    int pedidos = 0;
    for (const fakes::Request& r : fake.requests()) pedidos += r.path == QLatin1String("/ManagerAPIWeb/nfse/exportaxml");
    EXPECT_EQ(pedidos, 3);
    // The scripted replies answered the last two.
    const QStringList exportacoes = fake.exportacoesNFSe();
    ASSERT_EQ(exportacoes.size(), 1);
    // The request body is compared line by line and in order. A single note is exported, so the
    // first and last dates are equal, as are the first and last numbers. The city is read from the
    // company's row because the request must carry whatever is registered there.
    EXPECT_EQ(exportacoes[0].split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("DtInicial=15/12/2026"), QStringLiteral("DtFinal=15/12/2026"), QStringLiteral("NInicial=311"),
                           QStringLiteral("NFinal=311"), QStringLiteral("Tipo=EMISSAO"),
                           QStringLiteral("NomeCidade=") + core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT cidade FROM palun_fis.empresa WHERE codigo_empresa = 1"))),
                           QStringLiteral("URL=1"), QStringLiteral("CNPJ=11222333000181")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FachadasEDoc, VoidingOnTheManifestTabIsNotThereYetAndOpensNoDialog) {
    sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT 16, id_mdfe FROM palun_fis.mdfe"));
    TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        auto& f = static_cast<TF_eDoc&>(form);
        // The voiding facade is expected to depend on the active tab, so the test stops here if
        // the manifest tab is not the one in front.
        ASSERT_TRUE(f.abaMDFeAtiva());
        dialogs().expect(QStringLiteral("Falta Desenvolver!"));
        f.inutilizarFacade();
        screen::click(f.B_Sair);
    });
    tela->gerenciarMDFe();
    ui::Free(tela);
    // Nothing may have reached the fake: the message is the whole effect of the call.
    EXPECT_TRUE(fake.inutilizacoes().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FachadasEDoc, TheNFSeDownloadKeepsTheServedBytes) {
    edoc::ClienteManager c;
    // The client is used without a screen, so the test has to give it the fake's address and the
    // login itself before asking for a file.
    c.configurarCookie(edoc::enderecoManager(QStringLiteral("127.0.0.1"), QString::number(fake.port())), QStringLiteral("11222333000181"),
                       QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha);
    const QString arquivo = dir.filePath(QStringLiteral("311.xml"));
    c.baixarArquivo(fake.baseUrl() + QStringLiteral("/xml/nfse-311.xml"), arquivo, edoc::ClienteManager::TipoArquivo::XML);
    const QByteArray bytes = conteudo(arquivo);
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    // The accented letters are spelled as UTF-8 bytes, so text converted to another encoding on
    // its way to the file would not match.
    EXPECT_TRUE(bytes.contains("Servi\xc3\xa7o de manuten\xc3\xa7\xc3\xa3o"));
    // The same XML requested as a PDF must be refused by its content, since the address is one
    // that has just worked, and the refusal must leave no file under the requested name.
    EXPECT_THROW(c.baixarArquivo(fake.baseUrl() + QStringLiteral("/xml/nfse-311.xml"), dir.filePath(QStringLiteral("x.pdf")),
                                 edoc::ClienteManager::TipoArquivo::PDF),
                 core::Exception);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

}  // namespace
