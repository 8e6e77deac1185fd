// The invoice header record: the defaults of a new header, the refusals of its post, the
// origin of a complement chain and the delete rule.
#include "test_nota_entrada_lista_fixture.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/ui/DbControls.h"

#include <functional>
#include <ostream>

namespace testing_entry {
namespace {

// Exercises the header record through the list's own query: insert, post, delete and the walk
// along complement invoices. Most tests open the list, fill a valid header with novaNotaComum,
// change what the case is about and call grava, which rolls back and rethrows when the save is
// refused. The rules also read state from the detail form, which exists as soon as the list is
// open, so several cases set its fields directly. Results are checked in the table as well as in
// the dataset.
TEST_F(ListaNotasEntrada, ANewInvoiceIsSavedWithTheInsertDefaults) {
    abreLista();
    novaNotaComum(4321);
    // novaNotaComum sets none of the three fields checked here; they must be filled before the
    // save.
    EXPECT_EQ(q().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 1);
    EXPECT_EQ(q().FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString(),
              QStringLiteral("Frigorífico Vale do Paranapanema Ltda"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString(), QStringLiteral("ABERTA"));
    grava();
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    const double seq = q().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    // The column is spliced into the statement, which lets a caller pass an expression such as the
    // to_char below; the sequence number is bound. It needs the number the save assigned, so it
    // can only be used after grava.
    auto linha = [&](const char* coluna) {
        return texto(QStringLiteral("SELECT %1 FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1")
                         .arg(QLatin1String(coluna)),
                     {seq});
    };
    EXPECT_EQ(linha("codigo_empresa"), QStringLiteral("1"));
    EXPECT_EQ(linha("nota_entrada"), QStringLiteral("4321"));
    EXPECT_EQ(linha("situacao"), QStringLiteral("A"));
    EXPECT_EQ(linha("origem"), QStringLiteral("M"));
    EXPECT_EQ(linha("conferida"), QStringLiteral("N"));
    EXPECT_EQ(linha("tipo_frete"), QStringLiteral("C"));
    EXPECT_EQ(linha("tipo_documentos_relacionados"), QStringLiteral("NE"));
    EXPECT_EQ(linha("codigo_indice"), QStringLiteral("1"));
    for (const char* c : {"importada", "rateio_manual", "voucher", "voucher_utilizado", "frete", "descontos", "valor_ipi",
                          "substituicao_icms", "despesas_acessorias", "valor_servico"}) {
        SCOPED_TRACE(testing::Message() << c);
        EXPECT_EQ(linha(c), QStringLiteral("0")) << c;
    }
    // The entry date is stored without a time of day, hence the 00:00.
    EXPECT_EQ(linha("to_char(data_entrada,'DD/MM/YYYY HH24:MI')"), QStringLiteral("09/03/2026 00:00"));
    EXPECT_GE(linha("senha").toInt(), 50000);
    EXPECT_TRUE(linha("chave_acesso_nfe").isEmpty());  // a paper model keeps no key
}

// The default series follows the country of the company chosen in the combo at the moment of
// Insert. Company 2 is moved to country 3 and gets A; company 1 keeps an empty series.
TEST_F(ListaNotasEntrada, AnUruguayanCompanyHasSeriesA) {
    sql(QStringLiteral("UPDATE palun_fis.empresa SET id_pais = 3 WHERE codigo_empresa = 2"));
    abreLista();
    lista->Combo_Empresa->setKeyValue(2);
    q().Insert();
    EXPECT_EQ(q().FieldByName(QStringLiteral("SERIE")).AsString(), QStringLiteral("A"));
    // Leaves the unsaved header before the company is changed, so the second Insert starts afresh.
    q().Cancel();
    lista->Combo_Empresa->setKeyValue(1);
    q().Insert();
    EXPECT_TRUE(q().FieldByName(QStringLiteral("SERIE")).IsNull());
    q().Cancel();
}

// One way to have a valid header refused. The prepara step spoils the header, the database or the
// detail form, and the other members describe the single dialog that must answer it.
struct Recusa {
    const char* nome;
    std::function<void(ListaNotasEntrada&)> prepara;
    const char* mensagem;
    ui::ScriptedDialogs::Kind tipoDialogo;
    // Compared only when the dialog is a MessageDlg; for the MessageBox case it is not looked at.
    ui::TMsgDlgType tipo;
};

// googletest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

class RecusasAoGravar : public ListaNotasEntrada, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusasAoGravar, ShowTheMessageAndSaveNothing) {
    const Recusa& r = GetParam();
    abreLista();
    novaNotaComum(8800);
    // Runs after the header is complete, so the refusal comes from what the case changed. The
    // lambdas work from outside the class, which is why campo and sql have to be public in the
    // fixture.
    r.prepara(*this);
    dialogs().expect(QString::fromUtf8(r.mensagem));
    EXPECT_THROW(grava(), core::EAbort);
    // Exactly one message: the post must stop at the first rule that fails and not go on to the
    // next.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().messages()[0].kind, r.tipoDialogo);
    if (r.tipoDialogo == ui::ScriptedDialogs::Kind::MessageDlg) {
        EXPECT_EQ(dialogs().messages()[0].type, r.tipo);
    }
    // A refused post leaves the header open for correction, with nothing written.
    EXPECT_EQ(q().State(), db::DataSetState::Insert);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE nota_entrada = 8800")), 0);
    q().Cancel();
}

using K = ui::ScriptedDialogs::Kind;
// Shared because the supplier's row, the header and digits 7 to 20 of the access key must carry
// the same number in the last case.
const QString kCnpjPantanal = QStringLiteral("07613255000179");

INSTANTIATE_TEST_SUITE_P(
    Rules, RecusasAoGravar,
    ::testing::Values(
        Recusa{"ApiContabil", [](auto& t) { t.campo("IMPORTACAO_KALVETOR_API", QStringLiteral("API-77")); },
               "importado pela API Contábil e não pode ser Reaberto", K::MessageDlg, ui::mtError},
        Recusa{"ChaveNaoLocalizadaNaSefaz",
               [](auto& t) {
                   F_Nota_Entrada_Detalhe_Novo->ErroChaveAcessoSefaz = QStringLiteral("NÃO LOCALIZADA");
                   // The key repeats the header's own data: supplier 20304050000170, series 001
                   // and number 000008800.
                   t.campo("CHAVE_ACESSO_NFE", QStringLiteral("35260320304050000170550010000088001000000010"));
               },
               "pois ela se encontra com a situação NÃO LOCALIZADA, na SEFAZ!", K::MessageDlg, ui::mtError},
        Recusa{"SerieDeProdutorRuralForaDoIntervalo",
               [](auto& t) {
                   // The series range applies with this flag on; 919 is one below the lowest
                   // series allowed. RuralProducerSeriesAtTheLimitsPass covers the two ends.
                   F_Nota_Entrada_Detalhe_Novo->vNFE_Produtor_Rural = 1;
                   t.campo("SERIE", QStringLiteral("919"));
               },
               "Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)!", K::MessageDlg, ui::mtError},
        Recusa{"SemFornecedor", [](auto& t) { t.campo("CODIGO_FORNECEDOR", db::Variant()); },
               "Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada", K::MessageDlg, ui::mtError},
        Recusa{"FornecedorInativo",
               [](auto& t) { t.sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 1")); },
               "Esse Fornecedor encontra-se inativado no Sistema", K::MessageDlg, ui::mtError},
        Recusa{"SemModelo", [](auto& t) { t.campo("CODIGO_MODELO_DOCUMENTO", db::Variant()); },
               "É necessário informar o Modelo do Documento na Aba Dados!", K::MessageDlg, ui::mtError},
        Recusa{"FornecedorSituacaoInativa",
               [](auto& t) { t.sql(QStringLiteral("UPDATE palun_mat.fornecedor SET situacao = 'I' WHERE codigo_fornecedor = 1")); },
               "Fornecedor inexistente ou inativo!", K::MessageDlg, ui::mtError},
        Recusa{"CategoriaInativa", [](auto& t) { t.campo("SEQUENCIAL_CATEGORIA_ENTRADA", 7); },
               "Categoria informada não está ativa!", K::MessageDlg, ui::mtError},
        Recusa{"EletronicoSemChave",
               [](auto& t) {
                   // Only the model changes to an electronic one; novaNotaComum sets no key, and
                   // that is what is refused.
                   t.campo("ID_MODELO_DOCUMENTO_EFD", 3);
                   t.campo("CODIGO_MODELO_DOCUMENTO", QStringLiteral("55"));
               },
               "Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!", K::MessageDlg, ui::mtWarning},
        Recusa{"EletronicoSerieNaoNumerica",
               [](auto& t) {
                   t.campo("ID_MODELO_DOCUMENTO_EFD", 3);
                   t.campo("CODIGO_MODELO_DOCUMENTO", QStringLiteral("55"));
                   // The key is filled in so that the missing-key refusal does not answer first
                   // and the letter in the series is what remains.
                   t.campo("CHAVE_ACESSO_NFE", QStringLiteral("35260320304050000170550010000088001000000010"));
                   t.campo("SERIE", QStringLiteral("A1"));
               },
               "Para Documento Eletrônico é Permitido Apenas Série Numérica", K::MessageDlg, ui::mtWarning},
        Recusa{"ComplementoDeSiMesma",
               [](auto& t) {
                   // 8800 and series 1 are the number and series novaNotaComum gave this header,
                   // so it would complement itself.
                   t.campo("NOTA_COMPLEMENTO", 8800);
                   t.campo("SERIE_COMPLEMENTO", QStringLiteral("1"));
               },
               "O N° da NF(8800/1) não pode ser igual ao N° da NF Complementar(8800/1)", K::MessageBox, ui::mtCustom},
        Recusa{"TotalNegativo", [](auto& t) { t.campo("VALOR_TOTAL", -0.01); }, "O valor total não pode ser negativo!",
               K::MessageDlg, ui::mtWarning},
        Recusa{"CategoriaSemPermissao",
               [](auto& t) {
                   // Removes every user's category permissions. Each test has its own fresh
                   // database, so no other case feels it.
                   t.sql(QStringLiteral("DELETE FROM palun_mat.categoria_entrada_usuario"));
                   t.campo("SEQUENCIAL_CATEGORIA_ENTRADA", 8);
               },
               "Usuário não possui permissão para a Categoria escolhida!", K::MessageDlg, ui::mtError},
        Recusa{"ConhecimentoSemMunicipioOrigem",
               [](auto& t) {
                   // The supplier's stored number and the header's are changed together so that
                   // they still agree.
                   t.sql(QStringLiteral("UPDATE palun_mat.fornecedor SET cgc = :1 WHERE codigo_fornecedor = 1"), {kCnpjPantanal});
                   t.campo("CGC_FORNECEDOR", kCnpjPantanal);
                   t.campo("SEQUENCIAL_CATEGORIA_ENTRADA", 4);
                   t.campo("ID_MODELO_DOCUMENTO_EFD", 4);
                   t.campo("CODIGO_MODELO_DOCUMENTO", QStringLiteral("57"));
                   // 6 + 14 + 15 + 8 digits make the 43 that chaveComDigito expects; it appends
                   // the 44th. The middle part holds model 57, series 001 and number 000008800.
                   t.campo("CHAVE_ACESSO_NFE",
                           chaveComDigito(QStringLiteral("352603") + kCnpjPantanal + QStringLiteral("570010000088001") +
                                          QStringLiteral("00000012")));
                   // The destination is given and the origin is not, so only the origin can be
                   // missing.
                   t.campo("DESTINO_FRETE", 3541406);
               },
               "obrigatório informar o campo Município Origem", K::MessageDlg, ui::mtError}),
    [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

// The header stays on paper model 01, so the key typed into it must be gone from the stored row
// while the save itself goes through without a message.
TEST_F(ListaNotasEntrada, ANonElectronicModelClearsTheKeyOnSave) {
    abreLista();
    novaNotaComum(8801);
    campo("CHAVE_ACESSO_NFE", QStringLiteral("35260320304050000170550010000088011000000010"));
    grava();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE nota_entrada = 8801 "
                                   "AND chave_acesso_nfe IS NULL")),
              1);
}

TEST_F(ListaNotasEntrada, RuralProducerSeriesAtTheLimitsPass) {
    abreLista();
    F_Nota_Entrada_Detalhe_Novo->vNFE_Produtor_Rural = 1;
    for (int serie : {920, 969}) {
        SCOPED_TRACE(testing::Message() << serie);
        // The last digit of the series keeps the numbers apart: 920 gives 8810 and 969 gives 8819.
        novaNotaComum(8810 + serie % 10);
        campo("SERIE", QString::number(serie));
        grava();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE serie IN ('920', '969')")), 2);
}

// Without the detail on screen (an unattended save) a key that does not match is reported and kept.
TEST_F(ListaNotasEntrada, AKeyThatDoesNotMatchWarnsButSavesOffTheScreen) {
    abreLista();
    novaNotaComum(8803);
    campo("ID_MODELO_DOCUMENTO_EFD", 3);
    campo("CODIGO_MODELO_DOCUMENTO", QStringLiteral("55"));
    const QString certa = chaveComDigito(QStringLiteral("35260320304050000170550010000088031") + QStringLiteral("00000001"));
    ASSERT_EQ(certa.size(), 44);
    // Moves only the check digit, and modulo 10 keeps it to one digit. Here the weighted sum is
    // 375, which leaves 1 when divided by 11, so the right digit is 0 and the wrong key ends in 1.
    const QString errada = certa.left(43) + QString::number((certa.right(1).toInt() + 1) % 10);
    campo("CHAVE_ACESSO_NFE", errada);
    dialogs().expect(QStringLiteral("Chave de Acesso Inválida!"));
    // Must not throw: unlike the refusals above, this message is a warning and the post goes on.
    grava();
    EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE nota_entrada = 8803 AND "
                                   "chave_acesso_nfe = :1"),
                    {errada}),
              1);
}

// A return the company issues itself, in production: origin "D", the server's next number, and
// the two invoice tables locked for the rest of the save.
TEST_F(ListaNotasEntrada, AReturnIssuedByTheCompanyTakesTheServersNumber) {
    // Set before the list opens, because the list takes the environment into tipo_ambiente,
    // asserted below.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET identificacao_ambiente_nfe = 1"));
    abreLista();
    ASSERT_EQ(lista->utiliza_nfe, 1);
    ASSERT_EQ(lista->tipo_ambiente, 1);
    // The test never fills NOTA_ENTRADA; the first save must receive 1 and the second 2.
    for (int esperado : {1, 2}) {
        q().Insert();
        // On a return the detail's code edit is the client's.
        F_Nota_Entrada_Detalhe_Novo->HabilitaFornecedorOuCliente(1);
        F_Nota_Entrada_Detalhe_Novo->DBEdit1->setDataField(QStringLiteral("CODIGO_CLIENTE"));
        // No key is given although the model is 55, which the refusal table shows being turned
        // down for an ordinary purchase.
        F_Nota_Entrada_Detalhe_Novo->DBEdit_ChaveAcessoNFe->setEnabled(false);
        campo("CODIGO_CLIENTE", 1);
        campo("SEQUENCIAL_CATEGORIA_ENTRADA", 5);
        campo("DEVOLUCAO", 1);
        campo("IMPRIME_NOTA", 1);
        campo("ID_MODELO_DOCUMENTO_EFD", 3);
        campo("CODIGO_MODELO_DOCUMENTO", QStringLiteral("55"));
        campo("SERIE", QStringLiteral("1"));
        campo("ESPECIE", QStringLiteral("NFE"));
        campo("DATA_EMISSAO", core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 9)));
        campo("VALOR_TOTAL", 310.0);
        grava();
        EXPECT_EQ(q().FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), esperado);
        EXPECT_EQ(q().FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("D"));
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE origem = 'D' AND codigo_cliente = 1")), 2);
}

// A stored invoice 8802 of kind NF is followed by the same header with kind nf. The answer to the
// question decides: No aborts the save, Yes stores a second row.
TEST_F(ListaNotasEntrada, AKindDifferingOnlyInLetterCaseAsksBeforeSaving) {
    abreLista();
    novaNotaComum(8802);
    grava();
    for (int resposta : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(testing::Message() << resposta);
        novaNotaComum(8802);
        campo("ESPECIE", QStringLiteral("nf"));
        dialogs().expect(QStringLiteral("divergindo apenas caracteres em maiúsculo ou minúsculo"), resposta);
        if (resposta == ui::mrNo) {
            EXPECT_THROW(grava(), core::EAbort);
            EXPECT_EQ(dialogs().messages().last().type, ui::mtConfirmation);
            // The refused header is still in insert state and has to be dropped before the next
            // round inserts again.
            q().Cancel();
        } else {
            grava();
        }
    }
    // The first invoice and the one confirmed with Yes; the round answered No added nothing.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE nota_entrada = 8802")), 2);
}

TEST_F(ListaNotasEntrada, AnInvoiceWithAPurchaseOrderCannotBeDeleted) {
    notaGravada(9001, 501, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1));
    // The link row alone blocks the delete; the test creates no purchase order 77.
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada) "
                       "VALUES (77, 9001)"));
    abreLista();
    // Delete acts on the current row, so the invoice must be the only one in the list.
    ASSERT_EQ(q().RecordCount(), 1);
    dialogs().expect(QStringLiteral("NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA"));
    EXPECT_THROW(q().Delete(), core::EAbort);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = 9001")), 1);
}

// A -> B -> C: C is the origin of A. A chain that comes back to A stops instead of looping.
TEST_F(ListaNotasEntrada, TheOriginOfAChainOfComplements) {
    abreLista();
    // Complements are linked by number and series, not by sequence number: 100 points to 200 and
    // 200 to 300, each in series 1.
    auto nota = [&](int seq, int numero, std::optional<double> complemento) {
        testing_support::grava(banco->conn(), {.sequencial = double(seq),
                                               .numero = numero,
                                               .notaComplemento = complemento,
                                               .serieComplemento = QStringLiteral("1")});
    };
    nota(9101, 100, 200);
    nota(9102, 200, 300);
    nota(9103, 300, std::nullopt);
    // The search starts from a record filled by hand with the data of the first invoice, sequence
    // 9101; the list's cursor is not moved there.
    TRetornoNFOrigem a;
    a.codigo_empresa = 1;
    a.sequencial_nota_entrada = 9101;
    a.Nota_Entrada = 100;
    a.Serie = QStringLiteral("1");
    a.Nota_Complemento = 200;
    a.Serie_Complemento = QStringLiteral("1");
    a.cod_cli_for = 1;
    a.devolucao = 0;
    TRetornoNFOrigem c = lista->BuscaNFOrigem(a);
    EXPECT_EQ(double(c.sequencial_nota_entrada), 9103);
    EXPECT_EQ(c.Nota_Entrada, 300);

    // Now 300 points back to 100. The answer is still 9103, the last invoice reached before the
    // chain returns to its start.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET nota_complemento = 100 WHERE sequencial_nota_entrada = 9103"));
    TRetornoNFOrigem ciclo = lista->BuscaNFOrigem(a);
    EXPECT_EQ(double(ciclo.sequencial_nota_entrada), 9103);
}

}  // namespace
}  // namespace testing_entry
