// The header rules of the invoice detail driven as a user: category, model and key, series,
// supplier by code and by CNPJ, totals and weights, transport.
#include "tests/entry/test_nota_entrada_lista_fixture.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/Rotinas.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/support/NotasEntrada.h"

#include <QApplication>
#include <QDir>

#include <functional>

namespace {

using Passo = std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>;

// Types over what the edit shows, as a user who selects it all first, and leaves it.
void digita(QWidget* edit, const QString& texto) {
    // An edit that cannot take the focus is left alone, so the keys do not land in whichever
    // widget holds it. The caller then sees the missing value in its own expectations.
    if (!screen::focus(edit)) return;
    screen::press(Qt::Key_A, Qt::ControlModifier);
    screen::typeAndLeave(edit, texto);
}

// The test supplier 953 (SP, CNPJ 11444777000161) on a model (55 unless told), series 1: the key of
// invoice numeroNota.
QString chave953(int numeroNota, const QString& modelo = QStringLiteral("55")) {
    // The parts add up to 43 digits: 6 + 14 for the CNPJ + 2 for the model + 3 for the series + 9
    // for the number + 9. The number is padded with zeros, so 4606 goes in as 000004606. The check
    // digit is calculated over these 43 and becomes the 44th.
    const QString base = QStringLiteral("352603") + QStringLiteral("11444777000161") + modelo + QStringLiteral("001") +
                         QStringLiteral("%1").arg(numeroNota, 9, 10, QLatin1Char('0')) + QStringLiteral("195809160");
    return base + DigitoModulo11(base, 9, false);
}

// The fixture behind the screen tests. List and detail work on the same dataset, which nota()
// returns, so a test types into the detail's edits and reads the outcome from the fields. A test
// usually inserts its rows, opens the detail through mostra and its shortcuts, and ends by saving,
// leaving or calling descarta.
class RegrasCabecalho : public testing_entry::ListaNotasEntrada {
protected:
    // The save closes an invoice the validation finds nothing in: the list shows closed ones too.
    void mostraFechadas() {
        // The filter has no effect on rows already loaded, so the search is run again after the
        // box is ticked.
        lista->CkbFechadas->setChecked(true);
        lista->btnLocalizaClick(lista->btnLocaliza);
    }
    void SetUp() override {
        // The base class must come first because the inserts below need its database. They use
        // fixed keys and run before each test, so they count on a database that does not hold
        // these rows yet.
        ListaNotasEntrada::SetUp();
        // Profiles the demo categories do not cover.
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                           "id_modelo_documento_efd, frete, livro_fiscal, conta_debito, tipo_frete, "
                           "id_modalidade_transporte, obrigatorio_titulo_pagar) "
                           "VALUES (901, 'CT-e com modalidade fixa', 4, 1, 0, 0, 'F', 2, 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                           "id_modelo_documento_efd, livro_fiscal, solicitar_boletim_ocorrencia, efd_registroc100) "
                           "VALUES (902, 'Devolução por boletim', 3, 1, 1, 0)"));
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                           "id_modelo_documento_efd, livro_fiscal, credito_icms_ativo_permanente) "
                           "VALUES (903, 'Crédito de ICMS do ativo', 3, 1, 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                           "id_modelo_documento_efd, livro_fiscal, importacao, portaria_cat108_2013) "
                           "VALUES (904, 'Importação CAT 108', 3, 1, 1, 1)"));
        // One CNPJ under two supplier codes (951, 952) and a supplier of its own (953).
        for (int codigo : {951, 952, 953}) {
            // 951 and 952 differ in name, address and UF (SP and MS) although they share the CNPJ.
            // A test can therefore tell from the UF alone which of the two was chosen.
            const QString nome = QStringLiteral("Frigorífico Teste %1").arg(codigo);
            const QString cnpj = codigo == 953 ? QStringLiteral("11444777000161") : QStringLiteral("04252011000110");
            sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) "
                               "VALUES (:1, :2, 'J', :3, 1)"),
                {codigo, nome, cnpj});
            sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
                               "endereco, uf) VALUES (:1, :1, :2, :3, :4, :5)"),
                {codigo, nome, cnpj, QStringLiteral("Rua %1").arg(codigo),
                 codigo == 952 ? QStringLiteral("MS") : QStringLiteral("SP")});
        }
    }

    db::Query& nota() { return q(); }
    // This overload reads a column of the current record. It hides the base class's texto, which
    // runs a query, so calls that read the database directly are written as
    // ListaNotasEntrada::texto.
    QString texto(const char* coluna) { return nota().FieldByName(QLatin1String(coluna)).AsString(); }
    double numero(const char* coluna) { return nota().FieldByName(QLatin1String(coluna)).AsFloat(); }
    // An open NF-e of supplier 953 in company 1 within the list's period, with its right key.
    double notaNFe() {
        // The key is built from the same supplier, model and number as the row, so the invoice
        // starts out consistent and a test can break one part at a time. The row is 9500, the
        // number 4606, and model id 3 stands for code 55.
        return testing_support::grava(banco->conn(), {.sequencial = 9500,
                                                      .numero = 4606,
                                                      .especie = QStringLiteral("NFE"),
                                                      .importada = 0,
                                                      .fornecedor = 953,
                                                      .modelo = 3,
                                                      .chave = chave953(4606)});
    }
    QString chaveGravada(double sequencial) {
        return ListaNotasEntrada::texto(QStringLiteral("SELECT chave_acesso_nfe FROM palun_mat.nota_entrada WHERE "
                                    "sequencial_nota_entrada = :1"),
                     {sequencial});
    }

    // Makes one stored invoice the current record, whatever its situation. It can be called
    // repeatedly in a test: the list is opened the first time and searched again after that, which
    // also picks up rows inserted in between.
    void posiciona(double sequencial) {
        if (!lista) abreLista();
        // The status filters would hide a cancelled or closed invoice from the search and Locate
        // would then fail, so the boxes still clear are ticked before searching.
        for (ui::CheckBox* c : {lista->CkbAbertas, lista->CkbAdvertencia, lista->CkbDivergentes, lista->CkbCanceladas,
                                lista->CkbDenegadas, lista->CkbFechadas, lista->ChkAgAnalise, lista->ChkAnalisado})
            if (!c->Checked()) c->setChecked(true);
        lista->btnLocalizaClick(lista->btnLocaliza);
        ASSERT_TRUE(nota().Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial)) << sequencial;
    }
    // Novo or Altera of the list; passo drives the detail while it is shown.
    void mostra(ui::SpeedButton* botao, const Passo& passo) {
        // The step has to be registered before the click, because the click opens the detail as a
        // modal form and the step runs inside it. The step must also bring the form to an end by
        // saving, leaving or calling descarta. Capturing by reference is fine here since passo
        // outlives the click.
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"),
                       [&](ui::Form& f) { passo(static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f)); });
        screen::click(botao);
        // Checked after the form is gone, so it covers the searches a step registered from inside
        // the detail as well as the detail itself. A test that provokes an error on purpose has to
        // empty errors before its step ends, or the next check fails.
        EXPECT_TRUE(modal().allRun());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        errors.clear();
    }
    void altera(const Passo& passo) { mostra(lista->B_Altera, passo); }
    // Leaves the detail without saving what the test typed.
    void descarta(TF_Nota_Entrada_Detalhe_Novo& d) {
        // The edit or insert is cancelled before the form closes, so the shared dataset is back in
        // Browse and the next case starts from the stored rows.
        if (nota().State() != db::DataSetState::Browse) nota().Cancel();
        d.Close();
    }
    // A new invoice of the list's company with the category typed in, discarded afterwards.
    void novoComCategoria(int categoria, const Passo& passo) {
        if (!lista) abreLista();
        mostra(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            // Typing the category and leaving it runs its exit, which sets the switches, the
            // proposed model and the kind of party. The step therefore starts on a form already
            // prepared for that category.
            digita(d.DBEdit28, QString::number(categoria));
            // The step must not close the form itself, since descarta follows. A fatal assertion
            // inside the step returns from the step alone, so the detail is still discarded and
            // closed.
            passo(d);
            descarta(d);
        });
    }
};

// For the categories inserted in SetUp the columns can be followed to the screen: livro_fiscal 0
// in 901 hides the tax tab, the bulletin switch in 902 swaps the purchase order group for the
// bulletin group, and credito_icms_ativo_permanente in 903 locks the products total and the button
// that adds due dates.
TEST_F(RegrasCabecalho, CategoryExitCopiesItsSwitchesIntoTheForm) {
    struct Caso {
        int categoria;
        int frete, boletim, registroC100, tituloObrigatorio;
        bool impostos, grupoBoletim, grupoOrdemCompra, totaisLivres, transporte;
        const char* modelo;
    };
    const Caso casos[] = {
        {3, 0, 0, 1, 0, true, false, true, true, false, "55"},
        {901, 1, 0, 1, 1, false, false, true, true, true, "57"},
        {902, 0, 1, 0, 0, true, true, false, true, false, "55"},
        {903, 0, 0, 1, 0, true, false, true, false, false, "55"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.categoria);
        novoComCategoria(c.categoria, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            EXPECT_EQ(d.vNF_Frete, c.frete);
            // The bulletin switch is held in two members of the form, and both must follow the
            // category.
            EXPECT_EQ(d.FsolicitarBoletimOcorrencia, c.boletim);
            EXPECT_EQ(d.solicita_boletim_ocorrencia, c.boletim);
            // The inserts for 901 and 903 leave efd_registroc100 out and the form still shows 1.
            // Only 902, which stores 0 explicitly, turns it off.
            EXPECT_EQ(d.utiliza_registroc100, c.registroC100);
            EXPECT_EQ(d.vObrigatorioTituloPagar, c.tituloObrigatorio);
            EXPECT_EQ(d.TabSheetImpostos->TabVisible(), c.impostos);
            EXPECT_EQ(d.GroupBox6->Visible(), c.grupoBoletim);
            EXPECT_EQ(d.GroupBox1->Visible(), c.grupoOrdemCompra);
            EXPECT_EQ(d.DBEdit7->isEnabled(), c.totaisLivres);
            EXPECT_EQ(d.b_add_vencimento->isEnabled(), c.totaisLivres);
            EXPECT_EQ(d.tbsTransporte->TabVisible(), c.transporte);
            EXPECT_EQ(texto("CODIGO_MODELO_DOCUMENTO"), QLatin1String(c.modelo));
            // The freight switch has to reach the record as well as the form's own member, because
            // the two are read separately.
            EXPECT_EQ(numero("EH_FRETE"), c.frete);
            EXPECT_FALSE(texto("NOME_CATEGORIA").isEmpty());
        });
    }
}

TEST_F(RegrasCabecalho, CategoryExitRereadsTheNameOnlyWhenTheCategoryChanged) {
    posiciona(notaNFe());
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // A marker that no category carries. If the exit read the category again it would
        // overwrite the marker, so finding it intact proves that an unchanged category costs no
        // new read.
        nota().FieldByName(QStringLiteral("NOME_CATEGORIA")).setAsString(QStringLiteral("sem releitura"));
        d.DBEdit28Exit(d.DBEdit28);
        EXPECT_EQ(texto("NOME_CATEGORIA"), QStringLiteral("sem releitura"));

        // The field is set through the dataset and the exit called by hand, so the handler is
        // tested by itself, without focus changes or typing.
        nota().FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsInteger(902);
        d.DBEdit28Exit(d.DBEdit28);
        EXPECT_EQ(texto("NOME_CATEGORIA"), QStringLiteral("Devolução por boletim"));
        EXPECT_EQ(d.FsolicitarBoletimOcorrencia, 1);
        EXPECT_TRUE(d.GroupBox6->Visible());

        // An inactive category empties the name without a message.
        nota().FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsInteger(7);
        d.DBEdit28Exit(d.DBEdit28);
        EXPECT_TRUE(texto("NOME_CATEGORIA").isEmpty());
        descarta(d);
    });
}

// Model 55 pads the series with zeros to three digits: "1" becomes "001", "12" becomes "012", and
// "123" already fits. Model 01 leaves "1" as typed.
TEST_F(RegrasCabecalho, SeriesTakesTheFormatOfTheModelTypedLast) {
    struct Caso {
        int categoria;  // 1 proposes model "04", 3 model "55"
        const char* modelo;
        const char* digitada;
        const char* gravada;
    };
    const Caso casos[] = {
        {1, "55", "1", "001"}, {3, "55", "12", "012"}, {3, "55", "123", "123"}, {3, "01", "1", "1"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + "/" + c.digitada);
        novoComCategoria(c.categoria, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            // The model goes first because the series is formatted when its own edit is left. In
            // the first case the category proposes 04 and 55 is typed over it, so the "001" that
            // follows can only come from the typed model.
            digita(d.DBEdtModeloDocumento, QLatin1String(c.modelo));
            digita(d.DBEdit3, QLatin1String(c.digitada));
            EXPECT_EQ(texto("SERIE"), QLatin1String(c.gravada));
            EXPECT_EQ(d.DBEdit3->Text(), QLatin1String(c.gravada));
        });
    }
}

// Two separate questions are answered by the model: whether it carries a key (55 and 57) and which
// extra tab it opens (transport for 57, energy for 06). Model 57 shows that both can apply
// together.
TEST_F(RegrasCabecalho, ModelDecidesTheKeyEditAndTheTransportAndEnergyTabs) {
    struct Caso {
        const char* modelo;
        bool chave, transporte, energia;
        const char* descricao;
    };
    const Caso casos[] = {
        {"55", true, false, false, "Nota Fiscal Eletrônica"},
        {"01", false, false, false, "Nota Fiscal modelo 1/1A"},
        {"57", true, true, false, "Conhecimento de Transporte Eletrônico"},
        {"06", false, false, true, "Nota Fiscal/Conta de Energia Elétrica"},
    };
    // The company's connection type and voltage group fill an energy bill that has none.
    sql(QStringLiteral("DELETE FROM palun_mat.parametro_materiais WHERE codigo_empresa = 1"));
    sql(QStringLiteral("INSERT INTO palun_mat.parametro_materiais (codigo_empresa, codigo_tipo_ligacao, "
                       "codigo_grupo_tensao) VALUES (1, 2, 'A4')"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        novoComCategoria(3, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            digita(d.DBEdtModeloDocumento, QLatin1String(c.modelo));
            // For the other models both fields must stay empty. The company's defaults are filled
            // in for an energy bill and must not leak into an ordinary invoice.
            EXPECT_EQ(texto("CODIGO_TIPO_LIGACAO"), c.energia ? QStringLiteral("2") : QString());
            EXPECT_EQ(texto("CODIGO_GRUPO_TENSAO"), c.energia ? QStringLiteral("A4") : QString());
            // The descriptions hold accented letters in UTF-8, hence fromUtf8 here, while the
            // plain ASCII codes can go through QLatin1String.
            EXPECT_EQ(texto("DESCRICAO_MODELO_DOCUMENTO"), QString::fromUtf8(c.descricao));
            EXPECT_EQ(d.DBEdit_ChaveAcessoNFe->isEnabled(), c.chave);
            EXPECT_EQ(d.tbsTransporte->TabVisible(), c.transporte);
            EXPECT_EQ(d.tbsEnergia->TabVisible(), c.energia);
        });
    }
}

TEST_F(RegrasCabecalho, AnUnknownModelIsRefusedAndKeepsTheFocus) {
    novoComCategoria(3, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // An expected message is announced before the action that raises it, because the dialog
        // appears during the typing helper, while the edit is being left.
        dialogs().expect(QStringLiteral("Modelo do Documento inválido ou não cadastrado!"));
        digita(d.DBEdtModeloDocumento, QStringLiteral("99"));
        EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
        // The refusal has three parts: a warning, the focus kept in the edit, and the description
        // emptied so that the text of the earlier model does not stand beside an unknown code.
        EXPECT_TRUE(d.DBEdtModeloDocumento->hasFocus());
        EXPECT_TRUE(texto("DESCRICAO_MODELO_DOCUMENTO").isEmpty());
        EXPECT_TRUE(errors.isEmpty());
        // The focus is still in the refused edit when the helper closes the form, so a known model
        // is put back before that happens.
        nota().FieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).setAsString(QStringLiteral("55"));
    });
}

// The two keys fail at different stages. The first has a wrong check digit and is invalid in
// itself; the second is a well-formed key, but it belongs to invoice 4607 while the record says
// 4606.
TEST_F(RegrasCabecalho, AKeyThatDoesNotMatchTheInvoiceBlocksTheSaveWithTheCheckLines) {
    struct Caso {
        QString chave;
        QString linha;
    };
    QString digitoErrado = chave953(4606);
    // Index 43 is the last of the 44 digits, the check digit. A zero becomes 1 and any other digit
    // becomes 0, so the result differs from the right digit whatever that was.
    digitoErrado[43] = digitoErrado[43] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const Caso casos[] = {
        {digitoErrado, QStringLiteral("Chave de Acesso Inválida!")},
        {chave953(4607), QStringLiteral("   Número inválido")},
    };
    const double sequencial = notaNFe();
    // The key is read back from the database before the attempts and serves as the reference for
    // both, since neither of them may store anything.
    const QString gravada = chaveGravada(sequencial);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        posiciona(sequencial);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            ASSERT_TRUE(d.DBEdit_ChaveAcessoNFe->isEnabled());
            digita(d.DBEdit_ChaveAcessoNFe, c.chave);
            dialogs().expect(c.linha);
            screen::click(d.B_Grava);
            EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
            // The dataset is still in Edit after the click: the save stopped before posting, and
            // the user's typing is there to be corrected.
            EXPECT_EQ(nota().State(), db::DataSetState::Edit);
            descarta(d);
        });
        EXPECT_EQ(chaveGravada(sequencial), gravada);
    }
}

// Locking the edit and clearing the value happen at different times. The edit is disabled as soon
// as the model is left, and the stored key disappears with the save.
TEST_F(RegrasCabecalho, ANonElectronicModelLocksTheKeyAndTheSaveClearsIt) {
    const double sequencial = notaNFe();
    posiciona(sequencial);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_TRUE(d.DBEdit_ChaveAcessoNFe->isEnabled());
        digita(d.DBEdtModeloDocumento, QStringLiteral("01"));
        EXPECT_FALSE(d.DBEdit_ChaveAcessoNFe->isEnabled());
        screen::click(d.B_Grava);
    });
    EXPECT_TRUE(chaveGravada(sequencial).isEmpty());
    // An empty key alone would not show that the row was saved properly. The count confirms that
    // the invoice is still there and now carries model id 1, the code 01 that was typed.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1 "
                                   "AND id_modelo_documento_efd = 1"),
                    {sequencial}),
              1);
}

// The code and the CNPJ are two ways to the same party fields. A CNPJ with one owner is resolved
// directly, one with two owners opens a choice, and a cancelled choice or an unknown code leaves
// the code, name and UF empty.
TEST_F(RegrasCabecalho, SupplierFoundByCodeOrByCnpjAndChosenWhenTheCnpjHasTwoCodes) {
    struct Caso {
        bool porCnpj;
        QString digitado;
        int escolha;  // code picked in the choice, 0 cancels it, -1 no choice offered
        QString codigo, razao, uf;
    };
    // The name in t951 is that of supplier 952, the one picked in the third case, where the UF MS
    // confirms the pick.
    const QString t951 = QStringLiteral("Frigorífico Teste 952"), t953 = QStringLiteral("Frigorífico Teste 953");
    const Caso casos[] = {
        {false, QStringLiteral("953"), -1, QStringLiteral("953"), t953, QStringLiteral("SP")},
        {true, QStringLiteral("11444777000161"), -1, QStringLiteral("953"), t953, QStringLiteral("SP")},
        {true, QStringLiteral("04252011000110"), 952, QStringLiteral("952"), t951, QStringLiteral("MS")},
        {true, QStringLiteral("04252011000110"), 0, QString(), QString(), QString()},
        {false, QStringLiteral("99999"), -1, QString(), QString(), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString() + " " + std::to_string(c.escolha));
        novoComCategoria(3, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            // The search form is expected just for the cases that reach a choice; -1 registers
            // nothing. Zero counts as a choice because the form does open and is then cancelled.
            if (c.escolha >= 0) {
                modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& f) {
                    auto& p = static_cast<TF_PesquisaGlobal5&>(f);
                    EXPECT_EQ(p.Query->RecordCount(), 2);  // only the suppliers of that CNPJ
                    if (c.escolha == 0) {
                        screen::click(p.B_Cancela);
                        return;
                    }
                    // The code column is addressed by its caption in the search's own query, and
                    // the record located there is the one B_OK hands back.
                    p.Query->Locate(QStringLiteral("Código"), c.escolha);
                    screen::click(p.B_OK);
                });
            }
            digita(c.porCnpj ? d.DBEdtCNPJPessoa : d.DBEdit1, c.digitado);
            EXPECT_EQ(texto("CODIGO_FORNECEDOR"), c.codigo);
            EXPECT_EQ(texto("RAZAO_SOCIAL_FORNECEDOR"), c.razao);
            EXPECT_EQ(texto("UF_CLIENTE_FORNECEDOR"), c.uf);
            // The category asks for a supplier, so the client code must stay empty even when the
            // party is found.
            EXPECT_TRUE(texto("CODIGO_CLIENTE").isEmpty());
        });
    }
}

TEST_F(RegrasCabecalho, AnInactiveSupplierIsRefusedWithItsMessage) {
    // The entity is deactivated, not the supplier row: whether a party may be used is decided by
    // the entity behind it. This is done before the detail opens.
    sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 953"));
    novoComCategoria(3, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        dialogs().expect(QStringLiteral("Esse Fornecedor encontra-se inativado no Sistema"));
        digita(d.DBEdit1, QStringLiteral("953"));
        // An inactive supplier is reported as an error, where an unknown model gives a warning. In
        // both cases the refusal arrives as a dialog and not in errors, and the focus stays on the
        // edit.
        EXPECT_EQ(dialogs().messages().last().type, ui::mtError);
        EXPECT_TRUE(d.DBEdit1->hasFocus());
        EXPECT_TRUE(errors.isEmpty());
        // The refused code is emptied before the helper closes the form, because the focus is
        // still in that edit.
        nota().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
    });
}

// The total follows the parts as their edits are left: 1000 - 50 + 20 = 970 in the first case, and
// 350 when there is nothing but a service. Category 904 turns the calculation off, and since no
// total is typed here it remains 0.
TEST_F(RegrasCabecalho, TotalIsRecomputedWhenAPartIsLeft) {
    struct Caso {
        int categoria;
        const char *produtos, *descontos, *despesas, *servico;
        double total;
    };
    const Caso casos[] = {
        {3, "1000,00", "50,00", "20,00", "0", 970.00},
        {3, "0", "0", "0", "350,00", 350.00},
        {904, "1000,00", "50,00", "20,00", "0", 0.00},  // an import under CAT 108 keeps the typed total
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.categoria);
        novoComCategoria(c.categoria, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            digita(d.DBEdit7, QLatin1String(c.produtos));
            digita(d.DBEdit8, QLatin1String(c.descontos));
            digita(d.DBEdit9, QLatin1String(c.despesas));
            digita(d.DBEdit29, QLatin1String(c.servico));
            EXPECT_DOUBLE_EQ(numero("VALOR_TOTAL"), c.total);
            // The form keeps its own copy of the discount, which has to agree with the field after
            // the edits are left.
            EXPECT_DOUBLE_EQ(d.new_descontos, numero("DESCONTOS"));
        });
    }
}

// Net weight takes one of two routes. The loose product has no packaging data and its quantity of
// 10 is its weight; the boxed product counts boxes, 3 x 20 kg = 60, and its quantity of 30 plays
// no part.
TEST_F(RegrasCabecalho, WeightsComeFromTheItems) {
    sql(QStringLiteral("INSERT INTO palun_ven.embalagem (id_embalagem, descricao, peso) VALUES (1, 'Caixa', 0.5)"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, "
                       "codigo_unidade_medida, apuracao_quantidade_expedida, peso_liquido, quantidade_embalagem, "
                       "embalagem_individual, embalagem_coletiva, id_embalagem) "
                       "VALUES (1, 9001, 'Carne em caixa', 'CX', 0, 20, 2, 0.1, 0.3, 1)"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) "
                       "VALUES (2, 9002, 'Carne a granel')"));
    const double sequencial = notaNFe();
    // Weighs its quantity, no packaging; three boxes of 20 kg, 0.2 + 0.5 + 0.3 kg of tare.
    testing_support::grava(banco->conn(), sequencial, testing_support::ItemEntrada{.sequencial = 70001});
    // Material 9001 ties the item to the product with packaging data, and quantidadeCaixa supplies
    // the number of boxes.
    testing_support::grava(banco->conn(), sequencial,
                           testing_support::ItemEntrada{.sequencial = 70002, .material = 9001, .unidade = QStringLiteral("CX"),
                                                        .quantidade = 30, .quantidadeCaixa = 3});
    posiciona(sequencial);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PesoNota();
        EXPECT_DOUBLE_EQ(numero("PESO_LIQUIDO"), 10 + 60);
        // The tare is two individual packages at 0.1, the carton's 0.5 and the collective
        // package's 0.3, which makes 1.0 for the line. It is added once, so the gross weight is 71
        // and the net stays 70.
        EXPECT_DOUBLE_EQ(numero("PESO_BRUTO"), 10 + 60 + 1.0);
        descarta(d);
    });
}

// The modality decides whether the plate edit is shown, and an unknown modality or carrier holds
// the focus until it is corrected.
TEST_F(RegrasCabecalho, TransportModalityRules) {
    novoComCategoria(901, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The category fixes the freight modality and proposes the transport modality.
        EXPECT_FALSE(d.Pn_ModalidadeFrete->isEnabled());
        EXPECT_EQ(texto("TIPO_FRETE"), QStringLiteral("F"));
        // The category stores the modality by id, 2, while the record shows the two-digit code 02
        // with its description.
        EXPECT_EQ(texto("CODIGO_MODALIDADE_TRANSPORTE"), QStringLiteral("02"));
        EXPECT_EQ(texto("DESCRICAO_MODALIDADE_TRANSP"), QStringLiteral("Ferroviário"));
        EXPECT_FALSE(d.DBEdit14->Visible());  // a railway modality has no plate

        // Leaving the modality re-evaluates the plate edit, so it comes back without the category
        // being typed again.
        digita(d.DBEdit17, QStringLiteral("01"));
        EXPECT_TRUE(d.DBEdit14->Visible());
        screen::snapshot(&d, QStringLiteral("nota_entrada_regras_cte"));

        dialogs().expect(QStringLiteral("Modalidade de Transporte não encontrada!"));
        digita(d.DBEdit17, QStringLiteral("77"));
        EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
        EXPECT_TRUE(d.DBEdit17->hasFocus());
        // A valid modality is restored so that the edit can be left and the carrier tested next;
        // otherwise the refused 77 would still be in the way.
        nota().FieldByName(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE")).setAsString(QStringLiteral("01"));

        dialogs().expect(QStringLiteral("Tranportadora não encontrada ou não cadastrada!"));
        digita(d.DBEdit13, QStringLiteral("777"));
        EXPECT_TRUE(d.DBEdit13->hasFocus());
        EXPECT_TRUE(errors.isEmpty());
        // The unknown carrier is cleared, since the helper closes the form while the focus is
        // still on this edit.
        nota().FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).Clear();
    });
}

// Supplier and carrier are matched through the entity they share: carrier 801 and supplier 953
// both point to entity 953. An empty carrier is filled without a question, while one already
// stored is replaced after a Yes.
TEST_F(RegrasCabecalho, ACteTakesTheCarrierOfItsPartyAskingOnlyWhenAStoredOneWouldBeReplaced) {
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, "
                       "placa_veiculo, uf_placa) VALUES (801, 953, 'Frigorífico Teste 953', 'ABC1D23', 'SP')"));
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social) "
                       "VALUES (802, 951, 'Frigorífico Teste 951')"));

    // A new CT-e takes the party's carrier at once.
    novoComCategoria(901, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        digita(d.DBEdit1, QStringLiteral("953"));
        EXPECT_EQ(texto("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("801"));
        EXPECT_EQ(texto("RAZAO_SOCIAL"), QStringLiteral("Frigorífico Teste 953"));
        // The plate comes from the carrier's row together with the code and the name, so the
        // transport tab is filled in one go.
        EXPECT_EQ(texto("PLACA_VEICULO"), QStringLiteral("ABC1D23"));
    });

    // A stored one asks before its carrier is replaced.
    testing_support::grava(banco->conn(), {.sequencial = 9501,
                                           .numero = 7001,
                                           .especie = QStringLiteral("CTE"),
                                           .importada = 0,
                                           .fornecedor = 951,
                                           .categoria = 901,
                                           .modelo = 4,
                                           .transportadora = 802,
                                           .tipoFrete = QStringLiteral("F")});
    struct Caso {
        ui::TModalResult resposta;
        const char* transportadora;
    };
    // Both answers start from the same stored invoice with carrier 802, because the step ends in
    // descarta and nothing is written. Yes brings in 801, and No keeps 802 although the supplier
    // has changed.
    for (const Caso& c : {Caso{ui::mrYes, "801"}, Caso{ui::mrNo, "802"}}) {
        SCOPED_TRACE(c.transportadora);
        posiciona(9501);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            dialogs().expect(QStringLiteral("Deseja alterar a Transportadora da aba de Transporte ?"), c.resposta);
            digita(d.DBEdit1, QStringLiteral("953"));
            EXPECT_EQ(dialogs().messages().last().type, ui::mtConfirmation);
            EXPECT_EQ(texto("SEQUENCIAL_TRANSPORTADORA"), QLatin1String(c.transportadora));
            descarta(d);
        });
    }
}

// In a return the party is a client. The same two edits are bound to the client's columns instead
// of the supplier's, so code that reads them has to look at the field and not at the edit.
TEST_F(RegrasCabecalho, AReturnCategoryBindsTheClientAndNumbersTheCompanysOwnNfe) {
    sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, uf) "
                       "VALUES (961, 951, 'Açougue Teste Ltda', '04252011000110', 'MS')"));
    novoComCategoria(5, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_EQ(d.Label1->Caption(), QStringLiteral("Cliente"));
        EXPECT_EQ(d.DBEdit1->DataField(), QStringLiteral("CODIGO_CLIENTE"));
        EXPECT_EQ(d.DBEdtCNPJPessoa->DataField(), QStringLiteral("CGC_CLIENTE"));
        // The company issues this invoice: its number comes from the server and the key is its own.
        EXPECT_EQ(texto("ORIGEM"), QStringLiteral("D"));
        // The number is there before anything but the category was typed, which is why the edits
        // listed below are locked: the user has nothing to fill in there.
        EXPECT_FALSE(texto("NOTA_ENTRADA").isEmpty());
        for (QWidget* w : std::initializer_list<QWidget*>{d.DBEdit2, d.DBEdit3, d.DBEdit4, d.DBEdit25, d.DBEdit30})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(d.DBEdit_ChaveAcessoNFe->isEnabled());

        digita(d.DBEdit1, QStringLiteral("961"));
        EXPECT_EQ(texto("RAZAO_SOCIAL_CLIENTE"), QStringLiteral("Açougue Teste Ltda"));
        EXPECT_EQ(texto("CGC_CLIENTE"), QStringLiteral("04252011000110"));
        // Client 961 shares entity 951 with a supplier whose UF is SP. Reading MS here shows that
        // the address data came from the client's row.
        EXPECT_EQ(texto("UF_CLIENTE_FORNECEDOR"), QStringLiteral("MS"));
        EXPECT_TRUE(texto("CODIGO_FORNECEDOR").isEmpty());
    });
}

TEST_F(RegrasCabecalho, OccurrenceBulletinsGiveTheClientAndTheProductsTotal) {
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                       "id_modelo_documento_efd, devolucao, imprime_nota_devolucao, solicitar_boletim_ocorrencia) "
                       "VALUES (905, 'Devolução com boletim', 1, 1, 0, 1)"));
    sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, uf) "
                       "VALUES (961, 951, 'Açougue Teste Ltda', '04252011000110', 'MS')"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (1, 9001, "
                       "'Costela')"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (2, 9002, "
                       "'Linguiça')"));
    // Bulletin 1: 10 kg at 12.345 (rounded per line) and 3 pieces at 10; bulletin 2: 5 kg at 10.
    sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, "
                       "codigo_cliente, operacao) VALUES (1, 500, 961, 'P')"));
    sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, "
                       "codigo_cliente, operacao) VALUES (2, 501, 961, 'P')"));
    // The columns are bulletin, product, unit, quantity, weight and unit price. A line in KG is
    // charged by its weight and a line in UN by its quantity, so the column that does not apply is
    // left at 0.
    for (const QList<db::Variant>& i : {QList<db::Variant>{1, 1, QStringLiteral("KG"), 0, 10, 12.345},
                                        QList<db::Variant>{1, 2, QStringLiteral("UN"), 3, 0, 10},
                                        QList<db::Variant>{2, 1, QStringLiteral("KG"), 0, 5, 10}})
        sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, "
                           "sequencial_produto, codigo_unidade_medida, quantidade, peso, valor_unitario) "
                           "VALUES (:1, :2, :3, :4, :5, :6)"),
            i);

    novoComCategoria(905, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        const db::Variant sequencial = nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
        // The form fills the header from a bulletin but the link itself is stored here, in the
        // bulletin's row. Detaching writes a null, which is what the empty Variant stands for.
        auto vincula = [&](int boletim, bool liga) {
            sql(QStringLiteral("UPDATE palun_ven.boletim_ocorrencia_dev SET sequencial_nota_entrada = :1 WHERE "
                               "id_boletim_ocorrencia_dev = :2"),
                {liga ? sequencial : db::Variant(), boletim});
        };
        // The header is filled first and the link written afterwards; the removals below keep the
        // same order.
        d.PreencherDados(true, 1);
        vincula(1, true);
        EXPECT_EQ(texto("CODIGO_CLIENTE"), QStringLiteral("961"));
        EXPECT_EQ(texto("RAZAO_SOCIAL_CLIENTE"), QStringLiteral("Açougue Teste Ltda"));
        // The emission date is set along with the client, although the test typed none.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().value,
                  core::TDateTime::fromParts(2026, 3, 9).value);
        EXPECT_DOUBLE_EQ(numero("TOTAL_PRODUTOS"), 123.45 + 30);
        d.PreencherDados(true, 2);
        vincula(2, true);
        // The second bulletin adds to the first instead of replacing it, and the change in the
        // products total carries through to the invoice total.
        EXPECT_DOUBLE_EQ(numero("VALOR_TOTAL"), 203.45);

        // While bulletins give it, the products total cannot be typed.
        dialogs().expect(QStringLiteral("Não é possível alterar o \"Valor Produtos\""));
        // Merely entering the edit raises the message, so it has to be expected before the focus
        // moves.
        screen::focus(d.DBEdit7);
        EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
        EXPECT_TRUE(d.DBEdit7->ReadOnly());
        screen::leave();

        d.PreencherDados(false, 2);
        vincula(2, false);
        // With the last bulletin gone both totals return to zero, but the client stays: detaching
        // undoes the amounts and not the party.
        d.PreencherDados(false, 1);
        vincula(1, false);
        EXPECT_EQ(numero("TOTAL_PRODUTOS"), 0);
        EXPECT_EQ(numero("VALOR_TOTAL"), 0);
        EXPECT_EQ(texto("CODIGO_CLIENTE"), QStringLiteral("961"));
    });
}

}  // namespace

namespace {

// The road of a new invoice: Novo, the header typed field by field, Grava; the row is stored
// with what was typed and the defaults of the insert.
TEST_F(RegrasCabecalho, ANewInvoiceTypedInTheDetailIsStoredWithTheInsertDefaults) {
    abreLista();
    // The save leaves this invoice closed, with situation F. Without the filter the list would not
    // show it and the dataset could not stand on it for the checks that follow.
    mostraFechadas();
    mostra(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The category comes first because leaving it proposes a model and decides the kind of
        // party. The model 01 typed later replaces the proposed 55, and with it the need for a
        // key.
        digita(d.DBEdit28, QStringLiteral("3"));
        EXPECT_EQ(texto("NOME_CATEGORIA"), QStringLiteral("Material de uso e consumo"));
        digita(d.DBEdit1, QStringLiteral("1"));
        EXPECT_EQ(texto("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda"));
        digita(d.DBEdtModeloDocumento, QStringLiteral("01"));
        EXPECT_TRUE(texto("CHAVE_ACESSO_NFE").isEmpty());
        digita(d.DBEdit2, QStringLiteral("NF"));
        digita(d.DBEdit3, QStringLiteral("1"));
        digita(d.DBEdit4, QStringLiteral("7788"));
        digita(d.dbDataEmissao, QStringLiteral("05/03/2026"));
        digita(d.DBEdit7, QStringLiteral("1250,40"));
        EXPECT_DOUBLE_EQ(numero("VALOR_TOTAL"), 1250.40);
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    // Browse means the record was posted. The sequence number is read from the current record, so
    // it is worth reading only once this holds.
    ASSERT_EQ(nota().State(), db::DataSetState::Browse);
    const double seq = numero("SEQUENCIAL_NOTA_ENTRADA");
    // The values are read from the table by a separate query and not from the dataset, which could
    // still show what was typed. The argument goes into the SELECT as it is, so an expression such
    // as to_char works as well as a column name.
    auto gravado = [&](const char* coluna) {
        return ListaNotasEntrada::texto(
            QStringLiteral("SELECT %1 FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1").arg(QLatin1String(coluna)),
            {seq});
    };
    // Numbers are compared as text, so 1250,40 comes back as 1250.4 without the final zero. The
    // last entries, among them origem M, conferida N and importada 0, were not typed and come from
    // the insert or the save.
    const struct {
        const char* coluna;
        const char* valor;
    } esperados[] = {
        {"codigo_empresa", "1"}, {"codigo_fornecedor", "1"}, {"sequencial_categoria_entrada", "3"},
        {"nota_entrada", "7788"}, {"serie", "1"}, {"especie", "NF"}, {"situacao", "F"}, {"origem", "M"},
        {"total_produtos", "1250.4"}, {"valor_total", "1250.4"}, {"to_char(data_emissao,'DD/MM/YYYY')", "05/03/2026"},
        {"conferida", "N"}, {"importada", "0"},
    };
    for (const auto& e : esperados) {
        SCOPED_TRACE(testing::Message() << e.coluna);
        EXPECT_EQ(gravado(e.coluna), QString::fromUtf8(e.valor)) << e.coluna;
    }
    EXPECT_TRUE(gravado("chave_acesso_nfe").isEmpty());
}


// What a clerk types on a new invoice, field by field, up to the save; the helpers leave out
// what the case names.
struct Digitacao {
    // The defaults make an invoice that lacks nothing the save asks for in the header. Model 01
    // keeps it short, since it needs no access key. A case sets a member to an empty string to
    // leave that edit untouched.
    QString categoria = QStringLiteral("3");
    QString fornecedor = QStringLiteral("1");
    QString modelo = QStringLiteral("01");
    QString numero = QStringLiteral("7788");
    QString emissao = QStringLiteral("05/03/2026");
};

void digitaCabecalho(TF_Nota_Entrada_Detalhe_Novo& d, const Digitacao& t) {
    // The order matters: the category decides what the party edit means and proposes a model, so
    // the party and the typed model have to come after it.
    if (!t.categoria.isEmpty()) digita(d.DBEdit28, t.categoria);
    if (!t.fornecedor.isEmpty()) digita(d.DBEdit1, t.fornecedor);
    if (!t.modelo.isEmpty()) digita(d.DBEdtModeloDocumento, t.modelo);
    if (!t.numero.isEmpty()) digita(d.DBEdit4, t.numero);
    if (!t.emissao.isEmpty()) digita(d.dbDataEmissao, t.emissao);
}

// Leaving the category by the keyboard with a new category moves on to the party, as the
// screen asks; a click elsewhere, or passing through an unchanged category, keeps the focus
// where the user put it, so what is typed next lands there.
TEST_F(RegrasCabecalho, TheCategoryMovesOnToThePartyOnlyWhenItWasTypedAndLeftByTheKeyboard) {
    abreLista();
    mostra(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // Typing and leaving are separate here because the way the edit is left is what the test
        // is about.
        screen::type(d.DBEdit28, QStringLiteral("3"));
        screen::press(Qt::Key_Tab);
        // The text after the check is put together when the check fails, and then names the widget
        // that did get the focus.
        EXPECT_TRUE(d.DBEdtCNPJPessoa->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();

        // The same category passed through by Tab: the focus goes on to the next field.
        ASSERT_TRUE(screen::focus(d.DBEdit28));
        screen::press(Qt::Key_Tab);
        EXPECT_FALSE(d.DBEdtCNPJPessoa->hasFocus());
        EXPECT_FALSE(d.DBEdit28->hasFocus());

        // Another category, then a click on the emission date: the date gets what is typed.
        ASSERT_TRUE(screen::focus(d.DBEdit28));
        screen::press(Qt::Key_A, Qt::ControlModifier);
        screen::type(d.DBEdit28, QStringLiteral("2"));
        // Moving the focus straight to the date stands for the click. The exit of the changed
        // category still runs, as the stored 2 below shows, but it must not pull the focus away.
        ASSERT_TRUE(screen::focus(d.dbDataEmissao));
        EXPECT_TRUE(d.dbDataEmissao->hasFocus());
        screen::typeAndLeave(d.dbDataEmissao, QStringLiteral("05/03/2026"));
        EXPECT_EQ(texto("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("2"));
        EXPECT_EQ(nota().FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().toDate(), QDate(2026, 3, 5));
        // If the focus had jumped to the party, the digits of the date would have ended up in the
        // CNPJ. The empty field shows that none did.
        EXPECT_TRUE(texto("CGC_FORNECEDOR").isEmpty());
        descarta(d);
    });
}

// The save asks for each field an invoice cannot be stored without, names it as the screen
// does, puts the focus there and stores nothing; no message about another field comes first.
TEST_F(RegrasCabecalho, TheSaveAsksForWhatAnInvoiceNeedsAndStoresNothingWithoutIt) {
    struct Caso {
        const char* falta;
        Digitacao digitado;
        const char* mensagem;
        const char* controle;
    };
    const Caso casos[] = {
        {"categoria", {.categoria = {}}, "Informe o campo \"Categoria\"", "DBEdit28"},
        {"documento", {.numero = {}}, "Informe o campo \"Documento\"", "DBEdit4"},
        // The close the save starts asks for the emission date before the record's rules run.
        {"emissao", {.emissao = {}}, "Data de Emissão deve ser preenchida! ", "DBEdit1"},
        {"documento e emissao no modelo 04", {.modelo = QStringLiteral("04"), .numero = {}, .emissao = {}},
         "Data de Emissão deve ser preenchida! ", "DBEdit1"},
    };
    // Counted once before the loop, as no case is allowed to add a row.
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falta);
        if (!lista) abreLista();
        mostra(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            digitaCabecalho(d, c.digitado);
            dialogs().expect(QString::fromUtf8(c.mensagem));
            screen::click(d.B_Grava);
            // Exactly one message: a second one would mean that the user was asked about another
            // field first or was asked twice.
            EXPECT_EQ(dialogs().messages().size(), 1);
            EXPECT_EQ(dialogs().messages().last().type, ui::mtError);
            EXPECT_TRUE(d.isVisible());
            // Still in Insert, so what was typed is kept and the user can complete it and save
            // again.
            EXPECT_EQ(nota().State(), db::DataSetState::Insert);
            EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                      QLatin1String(c.controle));
            // The messages are cleared here because the count of one is taken afresh in the next
            // case.
            dialogs().clear();
            descarta(d);
        });
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), antes);
    }
}

// An invoice the detail would not let anyone change is not deleted either: closed, cancelled,
// denied or awaiting analysis, the delete is refused after its question and the row stays.
TEST_F(RegrasCabecalho, OnlyAnInvoiceStillOpenForChangesCanBeDeleted) {
    struct Caso {
        const char* situacao;
        bool excluida;
    };
    const Caso casos[] = {{"A", true}, {"D", true}, {"F", false}, {"C", false}, {"R", false}, {"O", false}};
    double sequencial = 9600;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        // Each situation gets an invoice of its own, starting at 9601, so a row deleted by one
        // case cannot affect the next.
        ++sequencial;
        testing_support::grava(banco->conn(),
                               {.sequencial = sequencial, .numero = sequencial, .situacao = QString::fromLatin1(c.situacao)});
        posiciona(sequencial);
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        // The refusal is registered after the question, the order in which the user meets them.
        if (!c.excluida) dialogs().expect(QStringLiteral("Não é possível excluir uma Nota de Entrada na situação"));
        screen::click(lista->B_Exclui);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        errors.clear();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                        {sequencial}),
                  c.excluida ? 0 : 1);
        dialogs().clear();
    }
}

// The list never searches another period than the one typed: an impossible date or a start
// after the end stops the search with a message, and the grid keeps what it showed.
TEST_F(RegrasCabecalho, AnImpossibleOrReversedPeriodStopsTheSearchWithAMessage) {
    struct Caso {
        const char* caso;
        bool finalPrimeiro;  // an impossible date keeps the focus: it is typed last
        const char* inicial;
        const char* final_;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"impossible start", true, "31/02/2026", "10/03/2026", "\"31/02/2026\" não é uma data válida para o Período Entrada."},
        {"impossible end", false, "01/02/2026", "32/03/2026", "\"32/03/2026\" não é uma data válida para o Período Entrada."},
        {"reversed", false, "10/03/2026", "01/03/2026", "A data inicial do Período Entrada é posterior à data final."},
    };
    abreLista();
    // Unlike digita, this does not leave the edit afterwards. An impossible date holds the focus,
    // so leaving is left to whatever the test does next.
    auto digitaData = [](ui::DateEdit* e, const QString& texto) {
        ASSERT_TRUE(screen::focus(e));
        e->selectAll();
        screen::type(e, texto);
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // The row count is taken before the dates are changed and compared after the refused
        // search, to show that the grid was not emptied or reloaded.
        const int linhas = nota().RecordCount();
        std::pair<ui::DateEdit*, const char*> ordem[] = {{lista->DataInicialEd, c.inicial}, {lista->DataFinalEd, c.final_}};
        // With the impossible start date the end date is typed first. After the swap the edit that
        // will hold the focus is the second of the pair, which the repair below relies on.
        if (c.finalPrimeiro) std::swap(ordem[0], ordem[1]);
        for (const auto& [edit, texto] : ordem) digitaData(edit, QLatin1String(texto));
        dialogs().expect(QString::fromUtf8(c.mensagem));
        screen::click(lista->btnLocaliza);
        EXPECT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(nota().RecordCount(), linhas);
        dialogs().clear();
        // A period that exists searches again.
        digitaData(ordem[1].first, QStringLiteral("02/03/2026"));
        digitaData(ordem[0].first, QStringLiteral("02/03/2026"));
        screen::click(lista->btnLocaliza);
        EXPECT_TRUE(dialogs().messages().isEmpty());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A stored series passed through keeps what was stored; one the user changes takes the
// model's format, as a new invoice's series does.
TEST_F(RegrasCabecalho, TheSeriesIsFormattedOnlyWhenTheUserChangedIt) {
    struct Caso {
        const char* digitado;  // empty: the user only passes through
        const char* mostrado;
    };
    const double sequencial = notaNFe();
    for (const Caso& c : {Caso{"", "1"}, Caso{"2", "002"}}) {
        SCOPED_TRACE(c.mostrado);
        posiciona(sequencial);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            ASSERT_TRUE(screen::focus(d.DBEdit3));
            // An empty string means that the edit is entered and left by Tab without a key typed
            // into it.
            if (*c.digitado) {
                screen::press(Qt::Key_A, Qt::ControlModifier);
                screen::type(d.DBEdit3, QLatin1String(c.digitado));
            }
            screen::press(Qt::Key_Tab);
            EXPECT_EQ(texto("SERIE"), QLatin1String(c.mostrado));
            EXPECT_EQ(d.DBEdit3->Text(), QLatin1String(c.mostrado));
            // Nothing changed: Sair does not ask; a change is given up.
            if (*c.digitado) dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
            screen::click(d.B_Sair);
            EXPECT_FALSE(d.isVisible());
        });
        // The table keeps "1" in both cases: the first changed nothing and the second was answered
        // with No. That also gives the second case the same starting point.
        EXPECT_EQ(ListaNotasEntrada::texto(
                      QStringLiteral("SELECT serie FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {sequencial}),
                  QStringLiteral("1"));
    }
}

// The carrier of a new invoice reaches the row at its first save.
TEST_F(RegrasCabecalho, TheCarrierOfANewInvoiceIsStoredByItsFirstSave) {
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, "
                       "placa_veiculo, uf_placa) VALUES (801, 953, 'Frigorífico Teste 953', 'ABC1D23', 'SP')"));
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social) "
                       "VALUES (802, 951, 'Frigorífico Teste 951')"));
    abreLista();
    mostra(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        digita(d.DBEdit28, QStringLiteral("901"));
        digita(d.DBEdit1, QStringLiteral("953"));
        ASSERT_EQ(texto("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("801"));
        digita(d.DBEdit13, QStringLiteral("802"));
        digita(d.DBEdit19, QStringLiteral("3541406"));
        digita(d.DBEdit22, QStringLiteral("5002704"));
        digita(d.DBEdit3, QStringLiteral("1"));
        digita(d.DBEdit4, QStringLiteral("7101"));
        digita(d.dbDataEmissao, QStringLiteral("02/03/2026"));
        // The key is made for model 57, series 1 and number 7101, the values in the record. It has
        // to agree with them, or the save would stop at the key check.
        digita(d.DBEdit_ChaveAcessoNFe, chave953(7101, QStringLiteral("57")));
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE nota_entrada = 7101 AND "
                                   "sequencial_transportadora = 802")),
              1);
}

// A return the company issues itself, typed in the detail, takes the next number of the
// returns, not of the other invoices the company issues.
TEST_F(RegrasCabecalho, AReturnTypedInTheDetailTakesTheNextReturnNumber) {
    // This category prints the company's own note but is inserted without the devolucao mark,
    // which keeps invoice 9702 out of the returns.
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                       "id_modelo_documento_efd, livro_fiscal, imprime_nota_devolucao) "
                       "VALUES (905, 'Entrada emitida pela empresa', 3, 1, 1)"));
    testing_support::grava(banco->conn(), {.sequencial = 9701, .numero = 500, .categoria = 5, .modelo = 3});
    testing_support::grava(banco->conn(), {.sequencial = 9702, .numero = 900, .categoria = 905, .modelo = 3});
    abreLista();
    mostraFechadas();
    mostra(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        digita(d.DBEdit28, QStringLiteral("5"));
        EXPECT_EQ(d.Label1->Caption(), QStringLiteral("Cliente"));
        // The code goes into the client field, as the caption checked just before shows. No number
        // is typed, since a return receives its own.
        digita(d.DBEdit1, QStringLiteral("1"));
        digita(d.dbDataEmissao, QStringLiteral("09/03/2026"));
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    // The returns' numbers go on from 500; the other invoices' from 900.
    EXPECT_EQ(texto("NOTA_ENTRADA"), QStringLiteral("501"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE nota_entrada = 501 AND "
                                   "sequencial_categoria_entrada = 5")),
              1);
}

// A date that cannot be kept does not trap the clerk: Esc gives the stored date back and the
// field can be left; Sair asks, and No leaves the invoice as stored.
TEST_F(RegrasCabecalho, AnImpossibleDateIsAbandonedWithEscOrByLeavingWithoutSaving) {
    const double sequencial = notaNFe();
    posiciona(sequencial);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(screen::focus(d.dbDataEmissao));
        d.dbDataEmissao->selectAll();
        screen::type(d.dbDataEmissao, QStringLiteral("31/02/2026"));
        screen::press(Qt::Key_Escape);
        // Esc is used up by the edit, which returns to the stored date; the form stays open, and
        // the edit can then be left without an error.
        EXPECT_EQ(d.dbDataEmissao->Text(), QStringLiteral("02/03/2026"));
        EXPECT_TRUE(d.isVisible());
        screen::leave();
        EXPECT_FALSE(d.dbDataEmissao->hasFocus());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

        ASSERT_TRUE(screen::focus(d.dbDataEmissao));
        d.dbDataEmissao->selectAll();
        screen::type(d.dbDataEmissao, QStringLiteral("31/02/2026"));
        // The bad date has not been left when the button is clicked. The question must still come
        // up, and No must close the form without insisting on a valid date first.
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        screen::click(d.B_Sair);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(ListaNotasEntrada::texto(QStringLiteral("SELECT to_char(data_emissao,'DD/MM/YYYY') FROM palun_mat.nota_entrada "
                                                      "WHERE sequencial_nota_entrada = :1"),
                                       {sequencial}),
              QStringLiteral("02/03/2026"));
}

// From the company down, Tab follows the header's rows; a new invoice is typed from the
// keyboard alone up to Grava, and after the save the list stands on it.
TEST_F(RegrasCabecalho, ANewInvoiceIsTypedFromTheKeyboardAloneAndTheListStandsOnItAfterTheSave) {
    abreLista();
    mostraFechadas();
    mostra(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(screen::focus(d.DBEdit5));
        screen::press(Qt::Key_Tab);  // the entry date, beside the company
        EXPECT_TRUE(d.DBDateEdit1->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        screen::press(Qt::Key_Tab);
        EXPECT_TRUE(d.DBEdit1->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        screen::type(d.DBEdit1, QStringLiteral("1"));
        screen::press(Qt::Key_Tab);  // the CNPJ, filled by the code
        EXPECT_TRUE(d.DBEdtCNPJPessoa->hasFocus());
        screen::press(Qt::Key_Tab);
        EXPECT_TRUE(d.DBEdit28->hasFocus());
        screen::type(d.DBEdit28, QStringLiteral("3"));
        screen::press(Qt::Key_Tab);  // a new category moves on to the party once more
        // The entries are in the order in which Tab visits them, starting from the CNPJ. An empty
        // text means the edit is just passed through.
        const struct {
            ui::Control* campo;
            const char* texto;
        } campos[] = {{d.DBEdit28, ""}, {d.DBEdit_ChaveAcessoNFe, ""}, {d.DBEdit31, ""}, {d.DBLookupComboBox1, ""},
                      {d.DBEdit2, ""}, {d.DBEdit3, ""}, {d.DBEdtModeloDocumento, "01"}, {d.dbDataEmissao, "05/03/2026"},
                      {d.DBEdit4, "7790"}};
        for (const auto& c : campos) {
            SCOPED_TRACE(c.campo->Name().toStdString());
            // Whether an edit can take the focus is asked when its turn comes and not beforehand,
            // because leaving an earlier edit may enable or disable it. Tab skips a disabled edit,
            // so no key is pressed for it.
            if (!c.campo->CanFocus()) continue;
            screen::press(Qt::Key_Tab);
            EXPECT_TRUE(c.campo->Focused()) << QApplication::focusWidget()->objectName().toStdString();
            if (*c.texto) {
                // The model already shows the 55 proposed by the category, so the content is
                // selected first and the typing replaces it.
                screen::press(Qt::Key_A, Qt::ControlModifier);
                screen::type(c.campo->widget(), QLatin1String(c.texto));
            }
        }
        // The shortcut is pressed while the number is still being edited. The row with 7790 found
        // below shows that the save takes in the text of the edit that has the focus.
        screen::press(Qt::Key_S, Qt::ControlModifier);  // Grava
        EXPECT_FALSE(d.isVisible());
    });
    // Reading the number from the current record checks the list's position; the query after it
    // checks what was stored.
    EXPECT_EQ(texto("NOTA_ENTRADA"), QStringLiteral("7790"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE nota_entrada = 7790 AND "
                                   "codigo_fornecedor = 1 AND data_emissao IS NOT NULL")),
              1);
}

// Documento is a number: letters and a number past the column's digits are refused at the
// edit, naming the field as the screen shows it, and the focus stays there.
TEST_F(RegrasCabecalho, ANumberThatCannotBeStoredIsRefusedAtTheEditByTheFieldsCaption) {
    struct Caso {
        const char* digitado;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"abc12", "'abc12' não é um valor numérico válido para o campo 'Documento'."},
        {"1000000000000000000000", "O valor informado para o campo 'Documento' é maior que o permitido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        novoComCategoria(3, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
            ASSERT_TRUE(screen::focus(d.DBEdit4));
            screen::type(d.DBEdit4, QLatin1String(c.digitado));
            screen::leave();
            // These refusals arrive in errors and not as dialogs, which is why the test looks
            // there and has to empty the list itself.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().startsWith(QString::fromUtf8(c.mensagem))) << errors.first().toStdString();
            EXPECT_FALSE(errors.first().contains(QLatin1String("NOTA_ENTRADA")));
            EXPECT_TRUE(d.DBEdit4->hasFocus());
            errors.clear();
            // The edit still holds the refused text and the focus. Giving the change up lets the
            // helper close the form without the same error being raised again.
            d.DBEdit4->AbandonChange();
        });
    }
}

// The model's search button and F3 open the model search; the choice runs the model's exit.
TEST_F(RegrasCabecalho, TheModelsSearchChoosesTheModelAndRunsItsExit) {
    novoComCategoria(3, [&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The search opens as a second modal form above the detail, so its step is registered
        // before F3 is pressed.
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal&>(f);
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), QStringLiteral("04")));
            screen::click(p.B_OK);
        });
        ASSERT_TRUE(screen::focus(d.DBEdtModeloDocumento));
        screen::press(Qt::Key_F3);
        // Checked while the detail is still open, to be sure that the search did run before its
        // result is examined.
        EXPECT_TRUE(modal().allRun());
        EXPECT_EQ(texto("CODIGO_MODELO_DOCUMENTO"), QStringLiteral("04"));
        // The category had proposed 55, so the new description and id 2 show that the chosen code
        // went through the same handling as a typed one.
        EXPECT_EQ(texto("DESCRICAO_MODELO_DOCUMENTO"), QStringLiteral("Nota Fiscal de Produtor"));
        EXPECT_EQ(numero("ID_MODELO_DOCUMENTO_EFD"), 2);
    });
}

}  // namespace
