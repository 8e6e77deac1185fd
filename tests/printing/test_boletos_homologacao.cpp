// The homologation check of a slip configuration: the key rewritten while the account is in
// homologation, the divergences once it is homologated, and the divergences of one session
// invisible to another.
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "printing/slips/U_Rel_DivergenciaHomologacao.h"
#include "tests/printing/BoletoFormulario.h"

namespace {

using namespace testing_boletos;

// Adds to the slip form's fixture an account that is still in homologation. A test normally calls
// verifica() to store the key, homologa() to freeze it, then verifica() again with something
// changed, and reads the result through divergencias().
class Homologacao : public BoletoFormulario {
protected:
    void SetUp() override {
        BoletoFormulario::SetUp();
        sql(QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (97010, 'Cobrança Bradesco', 'CO')"));
        sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor) "
                           "VALUES (97001, 1, '880/1', 1520.37)"));
        // The row starts with homologado at 0 and without a key; the first check writes it.
        sql(QStringLiteral("INSERT INTO palun_fin.homologacao_boleto (id_homologacao_boleto, sequencial_conta_corrente, "
                           "id_especie_cobranca, homologado) VALUES (9701, 9701, 97010, 0)"));
        // The text holds a placeholder on purpose: the key must keep the text as stored, not as
        // filled for one title, or each title's own values would count as a change.
        observacao(QStringLiteral("Protestar após <dias protesto> dias."));
    }
    // The slip of the row filled as the run fills it, then checked.
    void verifica(const Colunas& mudancas = {}) {
        // The check reads what the form holds, so the row has to be opened and the slip filled
        // before it. The changes apply to this call only.
        abre(mudancas);
        form->preencheBoleto(0);
        VerificaHomologacaoBoleto(*form);
    }
    QStringList divergencias() {
        QStringList r;
        // Filtered by the database session, as the check's own rows are. In Oracle a NULL joined
        // with || counts as empty, so a row without values still gives a text, "Chave [] []". The
        // fixed order lets the tests compare whole lists.
        auto st = banco->conn().prepare(QStringLiteral(
            "SELECT campo_alterado || ' [' || valor_antigo || '] [' || valor_novo || ']' FROM palun_fin.divergencia_homologacao_boleto "
            "WHERE sessao = SYS_CONTEXT('USERENV','SESSIONID') ORDER BY campo_alterado"));
        st->execute();
        while (st->fetch()) r << st->value(0).toString();
        return r;
    }
    int conta(const QString& consulta) { return banco->conta(consulta); }
    // Only the flag changes, so the key stored by the last verifica() becomes the reference for
    // later checks.
    void homologa() { sql(QStringLiteral("UPDATE palun_fin.homologacao_boleto SET homologado = 1 WHERE id_homologacao_boleto = 9701")); }
};

TEST_F(Homologacao, EmHomologacaoReescreveAChaveComHistorico) {
    // The second round shows that the key is written again on the same row while the history grows
    // by one row for each check.
    for (int vez = 1; vez <= 2; ++vez) {
        dialogs().expect(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"));
        verifica();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.historico_homologacao WHERE tipo = 'B' AND "
                                       "sequencial_conta_corrente = 9701 AND sequencial_titulo_receber = 97001")),
                  vez);
    }
    EXPECT_TRUE(divergencias().isEmpty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    const QString guardada = db::selectValue(banco->conn(), QStringLiteral("SELECT chave_boleto FROM palun_fin.homologacao_boleto "
                                                                           "WHERE id_homologacao_boleto = 9701")).toString();
    // The key is stored scrambled. CifraTexto with "D" gives back the readable text, a list of
    // values separated by "|".
    const QString chave = CifraTexto(QStringLiteral("D"), guardada, QString());
    const QStringList posicoes = chave.split(QLatin1Char('|'));
    // 58 parts mean 57 separators, and 57 is the count that the quantity divergence reports for
    // this key. The test stops here if the size differs, because the positions below would point
    // at other values.
    ASSERT_EQ(posicoes.size(), 58);
    EXPECT_EQ(posicoes[42], QStringLiteral("Protestar após <dias protesto> dias."));  // the text as stored
    EXPECT_EQ(posicoes[43], QStringLiteral("07"));
    EXPECT_EQ(posicoes.mid(46, 6).join(QLatin1Char('|')), QStringLiteral("1234|5||||"));
    EXPECT_GT(guardada.size(), 200);
    EXPECT_EQ(conta(QStringLiteral("SELECT versao_chave_boleto FROM palun_fin.homologacao_boleto WHERE id_homologacao_boleto = 9701")), 1);
    // The shared record is back at 0 once the check ends, so the next slip does not start with
    // this account's homologation.
    EXPECT_EQ(HomologacaoBoletoAtual.Id_homologacao_boleto, 0);
}

// After homologation: each changed value a row, a "|" in a value a count row.
TEST_F(Homologacao, HomologadaRegistraAsDivergencias) {
    dialogs().expect(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"));
    verifica();
    homologa();

    // Nothing has changed since the key was stored, so there is neither a dialog nor a row. This
    // shows that the rows below come from the changes alone.
    verifica();
    EXPECT_TRUE(divergencias().isEmpty());

    // This change stays in the database for the rest of the test, which is why "Observação" is
    // listed again in both cases below.
    observacao(QStringLiteral("Protestar após 10 dias."));
    verifica();
    EXPECT_EQ(divergencias(), QStringList{QStringLiteral("Observação [Protestar após <dias protesto> dias.] [Protestar após 10 dias.]")});
    EXPECT_TRUE(ExisteDivergenciaHomologacao());

    const struct {
        const char* caso;
        Colunas mudancas;
        QStringList esperado;
    } casos[] = {
        {"carteira e multa, o texto ainda alterado", {{"CARTEIRA", "'06'"}, {"MULTA", "3"}},
         {QStringLiteral("Carteira [09] [06]"), QStringLiteral("Multa [2] [3]"),
          QStringLiteral("Observação [Protestar após <dias protesto> dias.] [Protestar após 10 dias.]")}},
        {"endereço do cedente impresso", {{"IMPRIME_ENDERECO_CEDENTE", "1"}},
         {QStringLiteral("Imprime Endereço Cedente [0] [1]"),
          QStringLiteral("Observação [Protestar após <dias protesto> dias.] [Protestar após 10 dias.]")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        verifica(c.mudancas);
        // Each check first clears the session's earlier rows: the second case no longer lists the
        // wallet and the fine of the first.
        EXPECT_EQ(divergencias(), c.esperado);
    }

    dialogs().expect(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"));
    // The "|" inside the name adds a separator, taking the count from 57 to 58. Values can then no
    // longer be matched by position, so a single count row replaces the separate ones, even though
    // the text is still changed.
    verifica({{"NOME_CEDENTE", "'Frigovale | Matriz'"}});
    EXPECT_EQ(divergencias(), QStringList{QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE [57] [58]")});
}

// A stored key that does not unscramble is one divergence row.
TEST_F(Homologacao, ChaveQueNaoSeDecifra) {
    // The account is already homologated, so the check must compare with 'XYZ' and may not replace
    // it with a new key.
    sql(QStringLiteral("UPDATE palun_fin.homologacao_boleto SET homologado = 1, chave_boleto = 'XYZ', versao_chave_boleto = 1 "
                       "WHERE id_homologacao_boleto = 9701"));
    dialogs().expect(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"));
    verifica();
    EXPECT_EQ(divergencias(), QStringList{QStringLiteral("Chave [] []")});
}

// Two workstations checking at once: each clears, counts and lists only its own rows.
TEST_F(Homologacao, CadaSessaoVeSoAsSuas) {
    dialogs().expect(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"));
    verifica();
    homologa();
    observacao(QStringLiteral("Outro texto."));
    verifica();
    ASSERT_TRUE(ExisteDivergenciaHomologacao());

    auto outra = banco->outraSessao();
    // The checking code and the report reach the database through Database1, so attaching the
    // second session makes them act as another workstation.
    DataModule_Library->Database1.attach(outra.get());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    // Run from the second session, this must leave the first one's rows alone, which is checked
    // after switching back.
    LimpaDivergenciaHomologacao();
    TF_Rel_DivergenciaHomologacao relatorio;
    relatorio.Q_DivergenciaHomologacaoBoleto.Open();
    EXPECT_TRUE(relatorio.Q_DivergenciaHomologacaoBoleto.IsEmpty());
    relatorio.Q_DivergenciaHomologacaoBoleto.Close();
    // The first session must be attached again before the second is destroyed at the end of the
    // test. Only EXPECT checks stand in between: a failing ASSERT would return early and leave
    // Database1 on a closed session.
    DataModule_Library->Database1.attach(&banco->conn());

    EXPECT_TRUE(ExisteDivergenciaHomologacao());
    relatorio.Q_DivergenciaHomologacaoBoleto.Open();
    EXPECT_EQ(relatorio.Q_DivergenciaHomologacaoBoleto.FieldByName(QStringLiteral("CAMPO_ALTERADO")).AsString(), QStringLiteral("Observação"));
    EXPECT_EQ(relatorio.Q_DivergenciaHomologacaoBoleto.FieldByName(QStringLiteral("CONTA_DESCRICAO")).AsString(),
              QStringLiteral("12345-0 - Cobrança"));
    relatorio.Q_DivergenciaHomologacaoBoleto.Close();

    // The report previews this session's rows.
    modal().expect(QStringLiteral("F_Preview"), [](ui::Form& f) {
        screen::snapshot(&f, QStringLiteral("divergencia_homologacao"));
        f.Close();
    });
    relatorio.Pr_ImprimeDivergenciaHomologacao();
    EXPECT_TRUE(modal().allRun());
}

}  // namespace
