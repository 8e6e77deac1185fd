// The fiscal authority's status of an invoice's access key: the panel of a new NF-e asking the
// XML status service and synchronising through the document manager, and the authority's
// answer a close asks the database for.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "fakes/ManagerEDocPeer.h"
#include "fakes/QtwPeer.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Puts two local peers in the place of the XML status service and the document manager, types an
// access key into the detail form and checks what the form shows, what each peer was asked and
// what the database holds. Leaving the key field asks the status service; a key it does not know
// leads to one synchronisation with the manager and a second question. The close tests start
// neither peer, since the situation comes from a table row written beforehand. Expected dialogs
// are registered before the action that opens them, and request counts tell which route the form
// took.
const QString kChave = QStringLiteral("35260311222333000181550010000019561000019560");
// The ampersand, space and semicolon have a meaning of their own in forms and cookies, so this
// log-in arrives whole only when its values are percent-encoded.
const QString kSenha = QStringLiteral("s&nh@ 1;");

class SituacaoSefaz : public DetalheNotaEntrada {
protected:
    // The peers start before their host and port are read, because both go into the configuration
    // the form will use.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        qtw.start();
        edoc.start();
        qputenv("PALUN_QTW_HOST", qtw.host().toUtf8());
        exec(QStringLiteral("UPDATE palun_mat.nota_entrada_parametros SET consulta_chave_acesso_sefaz = 1 WHERE codigo_empresa = 1"));
        // Any row the base fixture left for the company goes first, so the settings inserted next
        // are the company's single row.
        exec(QStringLiteral("DELETE FROM palun_nfe.parametros WHERE codigo_empresa = 1"));
        // User, group and password must equal those given to the edoc member below, or the peer
        // counts a refused log-in. The delimiter '|' is what the answer "137|..." is later checked
        // against.
        exec(QStringLiteral("INSERT INTO palun_nfe.parametros (codigo_empresa, xml_usuario, xml_host, xml_porta, xml_grupo, xml_senha, "
                            "edoc_delimitador) VALUES (1, 'compras', 'http://127.0.0.1', :1, 'matriz', :2, '|')"),
             {edoc.port(), kSenha});
    }
    // The environment belongs to the whole process, so the host is unset here; otherwise later
    // tests would inherit the address of a stopped peer.
    void TearDown() override {
        qunsetenv("PALUN_QTW_HOST");
        edoc.stop();
        qtw.stop();
        DetalheNotaEntrada::TearDown();
    }
    void exec(const QString& sql, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), sql, valores); }
    // A new NF-e of supplier 1 whose key is typed last.
    void novaNFe(TF_Nota_Entrada_Detalhe_Novo& d) {
        // The key is left to the caller because leaving its field already asks the service; each
        // test can prepare answers and dialogs first. The ASSERT ends this helper alone, not the
        // test that called it.
        screen::typeAndLeave(d.DBEdit28, QStringLiteral("3"));
        screen::typeAndLeave(d.DBEdit1, QStringLiteral("1"));
        ASSERT_TRUE(d.PnConsultaChaveAcesso->isVisible());
    }
    fakes::QtwPeer qtw;
    fakes::ManagerEDocPeer edoc{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("compras"), kSenha};
};

TEST_F(SituacaoSefaz, AKeyCancelledAtTheAuthorityIsMarkedAndTheSaveRefused) {
    // The answer is in place before the key is typed, as the request goes out when the field is
    // left.
    qtw.notasDestinadas({{kChave, QStringLiteral("CANCELADA")}});
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        novaNFe(d);
        dialogs().expect(QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra CANCELADA na SEFAZ! Por favor, verifique!"));
        screen::typeAndLeave(d.DBEdit_ChaveAcessoNFe, kChave);
        EXPECT_EQ(d.ErroChaveAcessoSefaz, QStringLiteral("CANCELADA"));
        EXPECT_EQ(d.LblResultadoSefaz->Caption(), QStringLiteral("Nota Cancelada na SEFAZ!"));
        EXPECT_TRUE(d.imgChaveInvalidaSefaz->isVisible());
        EXPECT_FALSE(d.imgChaveValidaSefaz->isVisible());
        screen::snapshot(&d, QStringLiteral("sefaz_cancelada"));
        // Only a key of 44 digits went into the service's filter.
        ASSERT_EQ(qtw.requests().size(), 1u);
        EXPECT_TRUE(qtw.requests()[0].body.contains((QStringLiteral(" chave like '") + kChave + QLatin1Char('\'')).toUtf8()));
        // Without an emission date, the 15 days before the entry.
        const core::TDateTime entrada = nota().FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime();
        // TDateTime counts in days, so subtracting 15 moves the date back by that many: an entry
        // on 20/03/2026 must send 05/03/2026. The surrounding ">" and closing tag tie the text to
        // the start date's element.
        EXPECT_TRUE(qtw.requests()[0].body.contains(
            (QStringLiteral(">") + core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), core::TDateTime(entrada.value - 15)) +
             QStringLiteral("</datainicial>"))
                .toUtf8()))
            << qtw.requests()[0].body.constData();
        // The emission date is filled only now, so the request checked above was made without one.
        screen::typeAndLeave(d.dbDataEmissao, QStringLiteral("05/03/2026"));
        dialogs().expect(QStringLiteral("Não é permitido gravar essa Nota com a Chave de acesso"));
        screen::click(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        // The refused save leaves the record in edit, so leaving asks about the changes; No drops
        // them, which the count after the form closes confirms.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE chave_acesso_nfe = :1"), {kChave}), 0);
}

TEST_F(SituacaoSefaz, AKeyNotFoundTwiceSynchronisesOnceAndSaysSo) {
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        novaNFe(d);
        dialogs().expect(QStringLiteral("Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!"));
        screen::typeAndLeave(d.DBEdit_ChaveAcessoNFe, kChave);
        // No notasDestinadas call was made, so the service has no document for this key. The two
        // status requests and the single manager request counted here show one synchronisation
        // between two questions.
        EXPECT_EQ(d.ErroChaveAcessoSefaz, QStringLiteral("NÃO LOCALIZADA"));
        EXPECT_EQ(d.SincronizaTecnoSpeed, 0);
        EXPECT_EQ(d.LblResultadoSefaz->Caption(), QStringLiteral("Nota não localizada na SEFAZ! Tente a opção Sincronizar!"));
        EXPECT_EQ(qtw.requests().size(), 2u);
        // Cancelling the new record first lets the form close without a question about altered
        // data.
        nota().Cancel();
        screen::click(d.B_Sair);
    });
    // One synchronisation, with the company's log-in in the cookie, its values percent-encoded.
    const std::vector<fakes::Request> pedidos = edoc.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(edoc.refusedLogins(), 0);
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/ManagerAPIWeb/nfe/envia"));
    ASSERT_EQ(pedidos[0].form.size(), 1);
    // The equals sign is part of the value: the whole text must arrive in the one field "arquivo"
    // and not as a further field.
    EXPECT_EQ(pedidos[0].form[0], (QPair<QString, QString>{QStringLiteral("arquivo"), QStringLiteral("Documento=dfe")}));
    EXPECT_FALSE(pedidos[0].header("Cookie").contains("s&nh@")) << "the log keeps no password";
}

// The button that asks for the situation synchronises first; the synchronising one asks only.
TEST_F(SituacaoSefaz, TheTwoButtonsSynchroniseAndAskAsTheirRoutinesDo) {
    qtw.notasDestinadas({{kChave, QStringLiteral("AUTORIZADA")}});
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        novaNFe(d);
        screen::typeAndLeave(d.DBEdit_ChaveAcessoNFe, kChave);
        ASSERT_EQ(qtw.requests().size(), 1u);
        // "N" is the value left by an authorised key, where the refused ones hold the situation's
        // text.
        EXPECT_EQ(d.ErroChaveAcessoSefaz, QStringLiteral("N"));

        // The code is followed by the configured delimiter, which ends the synchronisation, so the
        // status question follows: the manager's count goes to 1 and the service's from 1 to 2.
        edoc.answerNFe(QStringLiteral("envia"), "137|Nenhum documento localizado", true);
        screen::click(d.SBConsultaSEFAZ);
        EXPECT_EQ(edoc.requests().size(), 1u);
        EXPECT_EQ(qtw.requests().size(), 2u);
        EXPECT_TRUE(d.imgChaveValidaSefaz->isVisible());
        EXPECT_EQ(d.SincronizaTecnoSpeed, 1);

        screen::click(d.SBSinconizaSEFAZ);
        // The manager's count stays at 1 while the service's rises to 3, so this button went
        // straight to the status question.
        EXPECT_EQ(edoc.requests().size(), 1u);
        EXPECT_EQ(qtw.requests().size(), 3u);

        // "137" not followed by the delimiter is no end of synchronisation: shown, nothing asked.
        edoc.answerNFe(QStringLiteral("envia"), "1370 aguardando", true);
        screen::click(d.SBConsultaSEFAZ);
        EXPECT_EQ(qtw.requests().size(), 3u);
        EXPECT_EQ(d.LblResultadoSefaz->Caption(), QStringLiteral("1370 aguardando"));
        EXPECT_EQ(d.LblResultadoSefaz->FontColor(), ui::clRed);
        EXPECT_TRUE(d.imgChaveInvalidaSefaz->isVisible());
        nota().Cancel();
        screen::click(d.B_Sair);
    });
}

// The manager's address: "http://" only before a host without a scheme; a missing setting is
// named in the label and stops the request.
TEST_F(SituacaoSefaz, TheManagersAddressKeepsItsSchemeAndAMissingSettingIsNamed) {
    const double seq = notaGravada(1956);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // Not a new NF-e typed by hand: no panel.
        EXPECT_FALSE(d.PnConsultaChaveAcesso->isVisible());
        const QString porta = QString::number(edoc.port());
        for (const auto& [host, endereco] : {std::pair{"127.0.0.1", "http://127.0.0.1:"}, std::pair{"https://edoc.local", "https://edoc.local:"},
                                             std::pair{"HTTP://edoc.local", "HTTP://edoc.local:"}}) {
            exec(QStringLiteral("UPDATE palun_nfe.parametros SET xml_host = :1 WHERE codigo_empresa = 1"), {QLatin1String(host)});
            d.configuraConexaoEDoc();
            EXPECT_EQ(d.ServerURL, QLatin1String(endereco) + porta);
        }
        // Only the password is emptied. The label names that setting, while the exception carries
        // the general message with the company's CNPJ.
        exec(QStringLiteral("UPDATE palun_nfe.parametros SET xml_senha = NULL WHERE codigo_empresa = 1"));
        try {
            d.configuraConexaoEDoc();
            ADD_FAILURE() << "no exception";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Atenção! Host não configurado para CNPJ 11222333000181"));
        }
        EXPECT_EQ(d.LblResultadoSefaz->Caption(), QStringLiteral("Atenção! Senha não configurada!"));
        EXPECT_EQ(d.LblResultadoSefaz->FontColor(), ui::clRed);
        screen::click(d.B_Sair);
    });
    // Working out the address sends nothing, neither for the three hosts nor for the incomplete
    // settings.
    EXPECT_TRUE(edoc.requests().empty());
}

TEST_F(SituacaoSefaz, OnlyAKeyOfFortyFourDigitsIsAsked) {
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        novaNFe(d);
        dialogs().expect(QStringLiteral("Chave de acesso inválida! A chave deve ter 44 dígitos."));
        // Twenty digits stop at the length check, so the message appears and the service receives
        // no request.
        screen::typeAndLeave(d.DBEdit_ChaveAcessoNFe, kChave.left(20));
        EXPECT_TRUE(qtw.requests().empty());
        nota().Cancel();
        screen::click(d.B_Sair);
    });
}

// ---- the authority's answer a close asks the database for ----

struct CasoFechamentoSefaz {
    // Serves twice: as the situation's text in the refusal message and as the suffix of the test's
    // name, so it must hold just letters, digits or underscores.
    const char* nome;
    const char* situacaoNfe;  // as the documents addressed to the company hold it; null: no row
    const char* situacao;     // of the invoice after the close
    int manifestos;
};

// The base is the plain detail fixture, without peers or connection settings, as the answer is
// taken from palun_fis.mde_consultaretorno.
class FechamentoSefaz : public DetalheNotaEntrada, public ::testing::WithParamInterface<CasoFechamentoSefaz> {};

TEST_P(FechamentoSefaz, TheCloseGoesByTheKeysSituation) {
    const CasoFechamentoSefaz& caso = GetParam();
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun.config_palun SET valida_situacao_ne_fechamento = 1"));
    const double seq = notaGravada(1956);
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET especie = 'nfe', chave_acesso_nfe = :1 "
                                              "WHERE sequencial_nota_entrada = :2"),
                {kChave, seq});
    if (caso.situacaoNfe)
        db::execSql(banco->conn(), QStringLiteral("INSERT INTO palun_fis.mde_consultaretorno (chave, codigo_empresa, situacao_nfe) "
                                                  "VALUES (:1, 1, :2)"),
                    {kChave, QString::fromLatin1(caso.situacaoNfe)});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // "F" is the situation of a closed invoice. Wrapping both sides compares the texts; bare
        // const char pointers would compare addresses.
        const bool autorizada = QLatin1String(caso.situacao) == QLatin1String("F");
        const QString mensagem = QStringLiteral("Nota de Entrada 1956, Chave de Acesso ") + kChave +
                                 QStringLiteral(" não pode ser fechada, pois encontra-se com a situação na sefaz de: ") +
                                 QLatin1String(caso.nome) + QStringLiteral("!");
        if (!autorizada) dialogs().expect(mensagem);
        screen::click(d.b_conferir_nota);
        if (!autorizada) {
            EXPECT_EQ(dialogs().messages().last().text, mensagem);
            // Unattended, the same refusal is raised for the importer.
            vNotaImportadaXML = true;
            d.SequenceNotaEntradaImportacao = seq;
            try {
                // The handler is called directly so that its exception reaches this try block.
                // EAbort is caught ahead of core::Exception, so a silent abort cannot pass for the
                // refusal with its message.
                d.b_conferir_notaClick(d.b_conferir_nota);
                ADD_FAILURE() << "no exception";
            } catch (const core::EAbort&) {
                ADD_FAILURE() << "a silent abort";
            } catch (const core::Exception& e) {
                EXPECT_EQ(e.Message(), mensagem);
            }
            // The flag is a global shared with the other tests; left on, it would turn their
            // dialogs into exceptions.
            vNotaImportadaXML = false;
            nota().Cancel();
        }
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QLatin1String(caso.situacao));
        screen::click(d.B_Sair);
    });
    // An authorised close leaves one row of event '1' for the key; a refused one must leave none.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.historico_manifesto WHERE chave_acesso = :1 AND evento = '1'"),
                    {kChave}),
              caso.manifestos);
}

// For CANCELADA the stored "3" must bring the refusal, keep the invoice at "A" and write no
// manifest row; "1" alone closes it to "F".
INSTANTIATE_TEST_SUITE_P(Answers, FechamentoSefaz,
                         ::testing::Values(CasoFechamentoSefaz{"AUTORIZADA", "1", "F", 1},
                                           CasoFechamentoSefaz{"CANCELADA", "3", "A", 0},
                                           CasoFechamentoSefaz{"DENEGADA", "2", "A", 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
