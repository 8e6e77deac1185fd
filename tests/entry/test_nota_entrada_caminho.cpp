// A clerk's road through the invoice detail on the demo data: the save-and-close of a blank
// invoice, the list after a save that closed one, leaving an unchanged invoice, and the access
// key typed on a new and on a reopened invoice.
#include "test_nota_entrada_detalhe_fixture.h"

#include "frame/Rotinas.h"
#include "platform/ui/Grid.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;

class CaminhoDaNota : public DetalheNotaEntrada {
protected:
    QString gravado(const char* coluna, double seq) {
        return db::selectValue(banco->conn(),
                               QStringLiteral("SELECT %1 FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1")
                                   .arg(QLatin1String(coluna)),
                               {seq})
            .toString();
    }
    // A valid NF-e key of supplier 1 (SP) for an invoice of March 2026, series 1.
    static QString chave(int numero, int codigo) {
        const QString corpo = QStringLiteral("352603203040500001705500100%1%2")
                                  .arg(numero, 9, 10, QLatin1Char('0'))
                                  .arg(codigo, 9, 10, QLatin1Char('0'));
        return corpo + DigitoModulo11(corpo, 9, false);
    }
};

TEST_F(CaminhoDaNota, ABlankInvoiceRefusedForItsDateIsNotShownClosed) {
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        const QString antes = d.DBTextSituacao->Caption();
        dialogs().expect(QStringLiteral("Data de Emissão deve ser preenchida!"));
        screen::click(d.B_Grava);
        EXPECT_TRUE(dialogs().allAnswered());
        // The form stays, and shows the situation the invoice has, not the one the check gave.
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
        EXPECT_NE(d.DBTextSituacao->Caption(), QStringLiteral("FECHADA"));
        EXPECT_EQ(d.DBTextSituacao->Caption(), antes);
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

TEST_F(CaminhoDaNota, AFailedSaveKeepsTheStoredSituation) {
    const double seq = notaGravada(1956);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // A negative total is refused by the post: the close's save fails.
        nota().FieldByName(QStringLiteral("VALOR_TOTAL")).setAsFloat(-5);
        dialogs().expect(QStringLiteral("O valor total não pode ser negativo!"));
        screen::click(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
        EXPECT_NE(d.DBTextSituacao->Caption(), QStringLiteral("FECHADA"));
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(gravado("situacao", seq), QStringLiteral("A"));
}

TEST_F(CaminhoDaNota, AfterASaveThatClosesTheInvoiceTheListShowsItSelected) {
    const double seq = notaGravada(1956);
    abreLista();
    posiciona(seq);
    lista().CkbFechadas->setChecked(false);
    lista().btnLocalizaClick(lista().btnLocaliza);
    ASSERT_TRUE(nota().Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq));
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) { screen::click(d.B_Grava); });
    EXPECT_EQ(gravado("situacao", seq), QStringLiteral("F"));
    EXPECT_TRUE(lista().CkbFechadas->Checked());
    EXPECT_EQ(nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), seq);
    EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
}

// Every demo invoice, opened and left without a change, is left without a question.
TEST_F(CaminhoDaNota, LeavingAnUnchangedDemoInvoiceAsksNothing) {
    abreLista();
    for (ui::CheckBox* c : {lista().CkbAbertas, lista().CkbAdvertencia, lista().CkbDivergentes, lista().CkbCanceladas,
                            lista().CkbDenegadas, lista().CkbFechadas, lista().ChkAgAnalise, lista().ChkAnalisado})
        c->setChecked(true);
    lista().btnLocalizaClick(lista().btnLocaliza);
    QList<double> notas;
    for (nota().First(); !nota().Eof(); nota().Next())
        notas << nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    ASSERT_GE(notas.size(), 10);
    for (double seq : notas) {
        SCOPED_TRACE(seq);
        ASSERT_TRUE(nota().Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq));
        const QString situacao = nota().FieldByName(QStringLiteral("SITUACAO")).AsString();
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            if (situacao == QLatin1String("D"))
                dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
            screen::click(d.B_Sair);
            EXPECT_TRUE(dialogs().allAnswered());
        });
        dialogs().clear();
    }
}

TEST_F(CaminhoDaNota, TheTypedAccessKeyIsKeptOnSaveAndAfterRetypingIt) {
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9156,
                                                              .numero = 1956,
                                                              .especie = QStringLiteral("NFE"),
                                                              .modelo = 3});
    abreLista();
    posiciona(seq);
    const QString primeira = chave(1956, 11);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.DBEdit_ChaveAcessoNFe->isEnabled());
        screen::typeAndLeave(d.DBEdit_ChaveAcessoNFe, primeira);
        screen::click(d.B_Grava);
    });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gravado("chave_acesso_nfe", seq), primeira);

    // Reopened and typed again: the new key is the one stored.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET situacao = 'A' WHERE sequencial_nota_entrada = :1"),
                {seq});
    posiciona(seq);
    const QString segunda = chave(1956, 22);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_EQ(d.DBEdit_ChaveAcessoNFe->Text(), primeira);
        ASSERT_TRUE(screen::focus(d.DBEdit_ChaveAcessoNFe));
        d.DBEdit_ChaveAcessoNFe->selectAll();
        screen::typeAndLeave(d.DBEdit_ChaveAcessoNFe, segunda);
        screen::click(d.B_Grava);
    });
    EXPECT_EQ(gravado("chave_acesso_nfe", seq), segunda);
}

}  // namespace
