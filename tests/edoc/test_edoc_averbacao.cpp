// "Averbar Seguro" on the CT-e tab against the fake ATM service: the answer stored on the CT-e's
// insurance, its trip orders and the manifest that carries it; cancellations, the pending rule
// and the failures that reach the log.
#include "edoc/U_AverbacaoSeguro.h"
#include "fakes/AtmPeer.h"
#include "platform/ui/Dialogs.h"
#include "tests/edoc/GerenciadorEDoc.h"

namespace {

constexpr int kCTeAverbado = 9203;  // the demo's authorised CT-e 103, insured by the company itself (insurer 22001)
const QString kProtocoloAverbado = QStringLiteral("06513200000000000001");

// Each test seeds rows, runs the button through averba and then reads the result back with seguro
// and linhasMDFe, so the log line, the stored columns and the calls the peer received are checked
// apart. Two fakes are in play: atm answers for the insurer, while fake, from the base class,
// answers for the document manager and counts the status queries.
class AverbarSeguro : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        U_AverbacaoSeguroATM::RegisterU_AverbacaoSeguroATM();
        atm.start();
        // The address comes from the peer just started, so the insurer's calls land on atm and can
        // be counted there.
        core::Settings().setValue(QStringLiteral("Seguro/ATM/Endereco"), atm.baseUrl());
        // Two trip orders of the CT-e, insured by its insurer and by another; a manifest that carries it.
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido, id_cte) "
                           "VALUES (36501, 36501, 36501, 9203)"));
        // Row 36501 has the insurer of the CT-e and must receive the registration number; row
        // 36502, of insurer 99, is the control that must stay empty.
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_pedido_seguro (id_cte_viagem_pedido_seguro, id_cte_viagem_pedido, id_seguradora) "
                           "VALUES (36501, 36501, 22001)"));
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_pedido_seguro (id_cte_viagem_pedido_seguro, id_cte_viagem_pedido, id_seguradora) "
                           "VALUES (36502, 36501, 99)"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, situacao_mdfe, emitente_cnpj) "
                           "VALUES (36501, 1, 3651, 'A', '11222333000181')"));
        // This row ties the CT-e to manifest 36501. The insurance row below is the parent under
        // which the registration numbers are stored, and its id is the one linhasMDFe counts by.
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, id_cte) VALUES (36501, 36501, 2, 9203)"));
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro) VALUES (36501, 36501, 1)"));
    }
    void TearDown() override {
        // The failure test has already stopped the peer by the time it gets here, so stop() has to
        // bear a second call.
        atm.stop();
        GerenciadorEDoc::TearDown();
    }
    QString valor(const QString& sqlTexto) { return db::selectValue(banco->conn(), sqlTexto).toString(); }
    // The text is pasted into the SELECT, so a test can pass a whole expression and compare
    // several columns as one string joined by slashes.
    QString seguro(const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM palun_fis.cte_seguro WHERE id_cte = 9203").arg(QLatin1String(coluna)));
    }
    int linhasMDFe() { return valor(QStringLiteral("SELECT COUNT(*) FROM palun_fis.mdfe_seguro_averbacao WHERE id_mdfe_seguro = 36501")).toInt(); }
    // The CT-e tab on `ids`, those ticked, then the button.
    void averba(const QList<int>& ids, const std::function<void(TF_eDoc&)>& depois, bool marca = true) {
        // The callback runs while the screen is still open. That is why depois can read the log
        // and the ticks after the click, whereas the database checks can wait until averba
        // returns.
        gerenciaCTe(ids, [&](TF_eDoc& f) {
            if (marca) screen::click(f.b_SelecionarTodos);
            screen::click(f.btnAverbarSeguro);
            depois(f);
        });
    }
    // These are requests to the manager's fake, not to the insurer. The path is matched by its
    // ending, so the prefix before it does not matter.
    int consultasStatus() const {
        int n = 0;
        for (const fakes::Request& r : fake.requests())
            if (r.path.endsWith(QLatin1String("/cte/status"))) ++n;
        return n;
    }
    fakes::AtmPeer atm;
};

TEST_F(AverbarSeguro, ARegistrationIsStoredOnTheInsuranceTheTripOrdersAndOneManifestRow) {
    // Nothing is reset between the two passes: the second must find what the first stored, which
    // is what makes it answer "já averbado".
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        averba({kCTeAverbado}, [&](TF_eDoc& f) {
            // Registered once: the second run tells the registration stored and asks the insurer nothing.
            const QString linha = vez == 0 ? QStringLiteral("Averbação Seguro. CTe 103 Averbado com Sucesso! Protocolo Averbação: ")
                                           : QStringLiteral("Averbação Seguro. CTe 103 já averbado. Protocolo Averbação: ");
            EXPECT_EQ(cor(f, linha + kProtocoloAverbado), ui::clGreen) << log(f).toStdString();
            // The peer's requests are not cleared between passes, so a total still at 1 after the
            // second pass proves that it made no call.
            EXPECT_EQ(atm.chamadas().size(), 1);
            // The ticks come back.
            EXPECT_EQ(f.Q_Cte.Locate(QStringLiteral("ID_CTE"), kCTeAverbado) ? f.Q_Cte.FieldByName(QStringLiteral("SEL")).AsInteger() : -1, 1);
        });
        // The pieces are state A, the number, origin A and the user. TRIM takes off any padding of
        // the user column so that the comparison can be exact.
        EXPECT_EQ(seguro("situacao_averbacao || '/' || numero_averbacao || '/' || origem_averbacao || '/' || TRIM(usuario_averbacao)"),
                  QStringLiteral("A/") + kProtocoloAverbado + QStringLiteral("/A/COMPRAS"));
        EXPECT_EQ(seguro("TO_CHAR(data_averbacao, 'DD/MM/YYYY HH24:MI:SS')"), QStringLiteral("18/12/2026 10:15:30"));
        EXPECT_TRUE(seguro("xml_retorno_averbacao").startsWith(QLatin1String("<Response>")));
        // Ordered by key, the two rows give "22001:06513200000000000001 99:-", where the dash
        // stands for a number still null. A registration written to the other insurer's row would
        // show up here.
        EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(id_seguradora || ':' || COALESCE(numero_averbacao, '-'), ' ') WITHIN GROUP "
                                       "(ORDER BY id_cte_viagem_pedido_seguro) FROM palun_fis.cte_viagem_pedido_seguro")),
                  QStringLiteral("22001:") + kProtocoloAverbado + QStringLiteral(" 99:-"));
        // The second run adds no second row of the same number.
        EXPECT_EQ(linhasMDFe(), 1);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT numero_averbacao FROM palun_fis.mdfe_seguro_averbacao WHERE id_mdfe_seguro = 36501")), kProtocoloAverbado);
}

TEST_F(AverbarSeguro, ACancelledCTeCancelsItsRegistrationAndTheManifestRowGoes) {
    // The manifest row is seeded with the same number as the insurance row. Without it the final
    // count of 0 would hold even if the cancellation deleted nothing.
    sql(QStringLiteral("INSERT INTO palun_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro, numero_averbacao) "
                       "VALUES (36501, 36501, :1)"),
        {kProtocoloAverbado});
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'C', xml_cancelamento = '<procEventoCTe>c</procEventoCTe>' WHERE id_cte = 9203"));
    sql(QStringLiteral("UPDATE palun_fis.cte_seguro SET situacao_averbacao = 'A', numero_averbacao = :1 WHERE id_cte = 9203"), {kProtocoloAverbado});
    averba({kCTeAverbado}, [&](TF_eDoc& f) {
        EXPECT_EQ(cor(f, QStringLiteral("Averbação Seguro. CTe 103 Cancelamento Averbação com Sucesso!")), ui::clGreen) << log(f).toStdString();
    });
    // value(0) gives an empty call when none was made, so a missing request fails the comparison
    // instead of reading past the list. The XML sent must be the one stored on the CT-e.
    EXPECT_EQ(atm.chamadas().value(0).xml, QStringLiteral("<procEventoCTe>c</procEventoCTe>"));
    EXPECT_EQ(seguro("situacao_averbacao || '/' || TRIM(usuario_cancelamento) || '/' || TO_CHAR(data_cancelamento, 'DD/MM/YYYY')"),
              QStringLiteral("C/COMPRAS/18/12/2026"));
    EXPECT_FALSE(seguro("xml_retorno_cancelamento").isEmpty());
    EXPECT_EQ(linhasMDFe(), 0);
}

TEST_F(AverbarSeguro, AnswersAndWhatEachStores) {
    using R = fakes::AtmPeer::Resposta;
    // A refusal leaves the insurance pending with a red line, while the two other answers store
    // state A. The number in the expected line is the one the peer gave, so it differs from case
    // to case.
    const struct {
        const char* nome;
        R resposta;
        const char* codigo;
        const char* situacao;  // of the insurance row after the run
        const char* linha;
        QColor cor;
    } casos[] = {
        {"refused", R::Erro, "002", "P", "Averbação Seguro. CTe 103. Erro: 002 | Valor da mercadoria acima do limite da apólice", ui::clRed},
        // The insurer holds a registration this row never stored (the program stopped after the call): stored now.
        {"already registered, not stored", R::JaAverbado, "", "A", "Averbação Seguro. CTe 103 Averbado com Sucesso! Protocolo Averbação: 06513200000000000777",
         ui::clGreen},
        {"test environment", R::Teste, "", "A", "Averbação Seguro. CTe 103 Averbado com Sucesso! Protocolo Averbação: 00000000000000000099",
         ui::clGreen},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // X is a state that no case expects, so the value read afterwards must have been written
        // by this run. The number is cleared too, or the one stored by the case before would still
        // be there.
        sql(QStringLiteral("UPDATE palun_fis.cte_seguro SET situacao_averbacao = 'X', numero_averbacao = NULL WHERE id_cte = 9203"));
        // Without this the rows would add up: the second case leaves one, and the third would then
        // count 2 instead of 1.
        sql(QStringLiteral("DELETE FROM palun_fis.mdfe_seguro_averbacao"));
        atm.responde(c.resposta, QString::fromUtf8(c.codigo));
        averba({kCTeAverbado}, [&](TF_eDoc& f) { EXPECT_EQ(cor(f, QString::fromUtf8(c.linha)), c.cor) << log(f).toStdString(); });
        EXPECT_EQ(seguro("situacao_averbacao"), QString::fromUtf8(c.situacao));
        EXPECT_EQ(linhasMDFe(), c.cor == ui::clGreen ? 1 : 0);
    }
}

TEST_F(AverbarSeguro, AnAnswerWithoutDateTakesTheServerTimeAndOneWithoutProtocolStaysPending) {
    // The argument is the markup placed inside PROTOCOLO: either a PROTOCOLONUMERO element or
    // nothing, which leaves the element empty. Neither answer carries a date.
    const auto responde = [&](const char* protocolo) {
        atm.answer("\"urn:ATMWebSvr#averbaCTe20\"", 200,
                   fakes::AtmPeer::envelope(QStringLiteral("<Response><AVERBADO><NUMDOC>103</NUMDOC><PROTOCOLO>%1</PROTOCOLO></AVERBADO></Response>")
                                                .arg(QString::fromUtf8(protocolo))));
    };
    sql(QStringLiteral("UPDATE palun_fis.cte_seguro SET situacao_averbacao = NULL WHERE id_cte = 9203"));
    responde("<PROTOCOLONUMERO>06513200000000000002</PROTOCOLONUMERO>");
    averba({kCTeAverbado}, [](TF_eDoc&) {});
    EXPECT_EQ(seguro("situacao_averbacao || '/' || numero_averbacao"), QStringLiteral("A/06513200000000000002"));
    // The day alone is compared, against the database's own clock, because the exact time of the
    // run cannot be known here.
    EXPECT_EQ(seguro("TO_CHAR(data_averbacao, 'DD/MM/YYYY')"), valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM dual")));

    // The number goes as well as the state, since the last check expects it to be still empty
    // after an answer without protocol.
    sql(QStringLiteral("UPDATE palun_fis.cte_seguro SET situacao_averbacao = NULL, numero_averbacao = NULL WHERE id_cte = 9203"));
    sql(QStringLiteral("DELETE FROM palun_fis.mdfe_seguro_averbacao"));
    responde("");
    averba({kCTeAverbado}, [&](TF_eDoc& f) {
        EXPECT_EQ(cor(f, QStringLiteral("Averbação Seguro. CTe 103 sem Protocolo Averbação")), ui::clRed) << log(f).toStdString();
    });
    EXPECT_EQ(seguro("situacao_averbacao || '/' || COALESCE(numero_averbacao, '-')"), QStringLiteral("P/-"));
    EXPECT_EQ(linhasMDFe(), 0);
}

TEST_F(AverbarSeguro, PendingRegistrationsOfCancelledCTeWithinTheInsurersDays) {
    // The insurer's flag turns on the sending of pending registrations, and 5 is the age in days
    // up to which they go.
    sql(QStringLiteral("UPDATE palun_fis.seguradora SET bo_enviar_averbacao_pendente = 1, numero_dia_envio = 5 WHERE id_seguradora = 22001"));
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'C', xml_cancelamento = '<procEventoCTe>c</procEventoCTe>' WHERE id_cte = 9203"));
    sql(QStringLiteral("UPDATE palun_fis.cte_seguro SET situacao_averbacao = 'P', xml_retorno_averbacao = '<Response/>' WHERE id_cte = 9203"));
    const struct {
        int dias;  // the CT-e issued so many days ago
        bool enviado;
    } casos[] = {{6, false}, {5, true}};
    // The order matters: the case of 6 days sends nothing and leaves state P for the next one,
    // while the case of 5 days turns it into C. Together they show that the limit itself is
    // included.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dias);
        sql(QStringLiteral("UPDATE palun_fis.cte SET data_emissao = TRUNC(SYSDATE) - :1 WHERE id_cte = 9203"), {c.dias});
        // Both fakes are emptied so that the counts below belong to this case alone.
        atm.clearRequests();
        fake.clearRequests();
        // Nothing ticked: only the pending ones go, and the status is not asked.
        averba({kCTeAverbado}, [](TF_eDoc&) {}, false);
        EXPECT_EQ(atm.chamadas().size(), c.enviado ? 1 : 0);
        EXPECT_EQ(consultasStatus(), 0);
        EXPECT_EQ(seguro("situacao_averbacao"), QString::fromUtf8(c.enviado ? "C" : "P"));
    }
}

TEST_F(AverbarSeguro, WithoutControlTheButtonRefuses) {
    gerenciaCTe({kCTeAverbado}, [&](TF_eDoc& f) {
        // The flag is set once the screen is open, and the dialog is announced before the click
        // because the message appears during it.
        f.FSemControle = true;
        dialogs().expect(QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle."));
        screen::click(f.btnAverbarSeguro);
    });
    EXPECT_TRUE(atm.requests().empty());
}

TEST_F(AverbarSeguro, AFailureIsARedLineAndTheListComesBack) {
    // The setting still holds the peer's address, so the call goes to a place where nothing
    // answers any more.
    atm.stop();
    averba({kCTeAverbado}, [&](TF_eDoc& f) {
        const QStringList linhas = f.RichProgresso->Lines();
        // This guards last(), which must not be called on an empty list. The assertion leaves just
        // the callback, and the check after averba still runs.
        ASSERT_FALSE(linhas.isEmpty());
        // The colour is tested and not the words, which depend on how the connection failed.
        EXPECT_EQ(cor(f, linhas.last()), ui::clRed) << log(f).toStdString();
        EXPECT_TRUE(f.Q_Cte.Locate(QStringLiteral("ID_CTE"), kCTeAverbado));
        EXPECT_EQ(f.Q_Cte.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
    });
    // A null state and P both mean not registered, so either one passes.
    EXPECT_EQ(seguro("COALESCE(situacao_averbacao, 'P')"), QStringLiteral("P"));
}

}  // namespace
