// A clerk's road through the invoice detail on the demo data: the save-and-close of a blank
// invoice, the list after a save that closed one, leaving an unchanged invoice, and the access
// key typed on a new and on a reopened invoice.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"
#include "tests/support/Estrada.h"

#include "entry/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "frame/Rotinas.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Grid.h"
#include "xmlimport/ImportacaoGravacao.h"
#include "xmlimport/U_Dados_XML_Novo.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>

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
        const QString corpo = QStringLiteral("3526032030405000017055001%1%2")
                                  .arg(numero, 9, 10, QLatin1Char('0'))
                                  .arg(codigo, 9, 10, QLatin1Char('0'));
        return corpo + DigitoModulo11(corpo, 9, false);
    }
};

TEST_F(CaminhoDaNota, ABlankInvoiceRefusedForItsDateIsNotShownClosed) {
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        const QString antes = d.DBTextSituacao->text();
        // While the refusal is on screen the status is the stored one too.
        QString durante;
        dialogs().onShown = [&](const ui::ScriptedDialogs::Message&) { durante = d.DBTextSituacao->text(); };
        dialogs().expect(QStringLiteral("Data de Emissão deve ser preenchida!"));
        screen::click(d.B_Grava);
        dialogs().onShown = nullptr;
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(durante, antes);
        // The form stays, and shows the situation the invoice has, not the one the check gave.
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
        EXPECT_EQ(d.DBTextSituacao->text(), antes);
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

// The products' total typed after the items: the save validates what it stores, so only a
// total that differs from the items is a divergence, and it is shown once.
TEST_F(CaminhoDaNota, TheTotalTypedAfterTheItemsIsWhatTheSaveValidates) {
    struct Caso {
        const char* total;
        const char* situacao;
        QStringList divergencias;
    };
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    int numero = 8830;
    for (const Caso& caso : {Caso{"45,00", "F", {}},
                             Caso{"50,00", "D", {QStringLiteral("Valor total dos itens diferente do valor dos produtos da nota 50,00 45,00")}}}) {
        SCOPED_TRACE(caso.total);
        abreLista();
        QStringList linhas;
        QString mostrada;
        novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            estrada::cabecalho(d, QString::number(++numero), hoje, QString());
            estrada::item(modal(), d, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2,5"), errors);
            estrada::item(modal(), d, QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("4"), errors);
            estrada::digita(d.DBEdit7, QString::fromLatin1(caso.total));
            if (!caso.divergencias.isEmpty()) {
                modal().expect(QStringLiteral("F_Consulta_Divergencia_Detalhe_Novo"), [&](ui::Form& f) {
                    auto& c = static_cast<TF_Consulta_Divergencia_Detalhe_Novo&>(f);
                    for (c.Q_Compra->First(); !c.Q_Compra->Eof(); c.Q_Compra->Next())
                        linhas << c.Q_Compra->FieldByName(QStringLiteral("OCORRENCIA")).AsString() + QLatin1Char(' ') +
                                      c.Q_Compra->FieldByName(QStringLiteral("VALOR_A")).AsString() + QLatin1Char(' ') +
                                      c.Q_Compra->FieldByName(QStringLiteral("VALOR_B")).AsString();
                    screen::click(c.B_Sair);
                });
                dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
            }
            screen::click(d.B_Grava);
            mostrada = d.DBTextSituacao->text();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(linhas, caso.divergencias);
        const double seq = conta(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = :1"),
                                 {numero});
        EXPECT_EQ(gravado("situacao", seq), QLatin1String(caso.situacao));
        if (QLatin1String(caso.situacao) == QLatin1String("F")) {
            EXPECT_NE(mostrada, QStringLiteral("DIVERGÊNCIAS"));
        }
        TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
        F_Nota_Entrada_Novo = nullptr;
        ui::Free(l);
    }
}

// A stored item opens again on its quantity, not on the field the last item was left in, and
// shows its values in their formats, as when they were typed.
TEST_F(CaminhoDaNota, AStoredItemReopensOnItsQuantityWithItsValuesFormatted) {
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        estrada::cabecalho(d, QStringLiteral("8850"), hoje, QStringLiteral("25,00"));
        // The unit value left by Tab: the discount has the focus when the item is saved.
        estrada::item(modal(), d, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2,5"), errors,
                      [](TF_Nota_Entrada_Detalhe_Item_Novo& t) {
                          ASSERT_TRUE(screen::focus(t.DBEdit3));
                          screen::press(Qt::Key_Tab);
                          EXPECT_EQ(QApplication::focusWidget(), t.DBEdit12);
                      });
        QWidget* foco = nullptr;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            foco = QApplication::focusWidget();
            screen::snapshot(&t, QStringLiteral("item-reaberto"));
            EXPECT_EQ(t.DBEdit3->text(), QStringLiteral("2,5000000"));
            EXPECT_EQ(t.DBEdit14->text(), QStringLiteral("25,00"));
            EXPECT_EQ(t.DBEdit12->text(), QStringLiteral("0,00"));
            EXPECT_EQ(t.DBEdit17->text(), QStringLiteral("0,00"));
            EXPECT_EQ(t.DBEditValorTotal->text(), QStringLiteral("25,00"));
            EXPECT_EQ(t.DBTxtQdtEstoque->text(), QStringLiteral("10,0000"));
            if (d.Q_Item_Entrada->UpdatesPending() || RegistroAlterado(d.Q_Item_Entrada.get()))
                dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_modifica_item);
        ASSERT_NE(foco, nullptr);
        EXPECT_EQ(foco->objectName(), QStringLiteral("DBEdit13"));
        screen::click(d.B_Grava);
    });
}

// The import opens the list on its invoice while the detail is bound to it: the detail shows
// the totals as money, as for a typed invoice.
TEST_F(CaminhoDaNota, TheDetailShowsTheTotalsOfTheInvoiceTheImportOpensAsMoney) {
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9160, .numero = 1960, .valorTotal = 56640.02,
                                                              .totalProdutos = 56640.02});
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET descontos = 0 WHERE sequencial_nota_entrada = :1"), {seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        importacao::abreListaNaNota(1, seq);
        EXPECT_EQ(d.DBEdit7->text(), QStringLiteral("56.640,02"));
        EXPECT_EQ(d.DBEdit8->text(), QStringLiteral("0,00"));
        EXPECT_EQ(d.DBEdit10->text(), QStringLiteral("56.640,02"));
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
        EXPECT_NE(d.DBTextSituacao->text(), QStringLiteral("FECHADA"));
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
    // The demo is dated from the day its database was made, not from the server day the tests
    // fix: the period takes in all of it.
    lista().DataInicialEd->setDate(QDate(2000, 1, 1));
    lista().DataFinalEd->setDate(QDate(2100, 12, 31));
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

// The demo buyer adds a payable title to a demo invoice: the category's species is one the
// buyer may use.
TEST_F(CaminhoDaNota, TheDemoBuyerAddsAPayableTitleToAnInvoice) {
    const double seq = notaGravada(2010);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentWidget(d.TabSheetCusto);
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            mostrou = true;
            auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            screen::typeAndLeave(t.DBDateEdit3, QStringLiteral("20/03/2026"));
            screen::typeAndLeave(t.DBDateEdit2, QStringLiteral("20/03/2026"));
            // Saved with the focus left in the value.
            ASSERT_TRUE(screen::focus(t.DBEdit7));
            screen::click(t.B_Grava);
        });
        screen::click(d.b_add_vencimento);
        EXPECT_TRUE(mostrou);
        // Opened again, the title shows its value as money.
        QString valor;
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            valor = t.DBEdit7->text();
            screen::snapshot(&t, QStringLiteral("titulo-reaberto"));
            screen::click(t.B_Sair);
        });
        screen::click(d.b_modifica_vencimento);
        EXPECT_EQ(valor, QStringLiteral("100,00"));
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar t, palun_fin.especie_titulo e WHERE "
                                   "t.sequencial_nota_entrada = :1 AND e.sequencial_especie_titulo = t.sequencial_especie_titulo AND "
                                   "e.codigo_especie = 'DUP' AND t.valor = 100"),
                    {seq}),
              1);
}

// Tab walks the header as it is drawn: each field it reaches lies to the right on the same
// row, or on a row below; it never climbs back up the form.
TEST_F(CaminhoDaNota, TabWalksTheHeaderAlongItsRows) {
    const double seq = notaGravada(1956);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        QWidget* primeiro = d.DBEdit5->CanFocus() ? static_cast<QWidget*>(d.DBEdit5) : d.DBDateEdit1;
        const QList<QWidget*> caminho = screen::tabWalk(primeiro, d.pnTopoEsquerdo);
        QStringList nomes;
        for (QWidget* w : caminho) nomes << w->objectName();
        EXPECT_GE(caminho.size(), 8) << nomes.join(QStringLiteral(" → ")).toStdString();
        EXPECT_TRUE(nomes.contains(QStringLiteral("dbDataEmissao")));
        EXPECT_EQ(screen::readingOrderBreak(caminho, &d), QString()) << nomes.join(QStringLiteral(" → ")).toStdString();
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

class PopupDaLista : public CaminhoDaNota {
protected:
    static QMenu* menuAberto() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static QStringList itens(QMenu* m) {
        QStringList t;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) t << a->text();
        return t;
    }
    // The menu shown by `abre`, with the list's own items; it is closed again.
    void confere(const char* como, const std::function<void()>& abre) {
        SCOPED_TRACE(como);
        abre();
        screen::settle();
        QMenu* m = menuAberto();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(itens(m).contains(QStringLiteral("Importação XML"))) << itens(m).join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(itens(m).contains(QStringLiteral("Importa XML")));
        EXPECT_TRUE(itens(m).contains(QStringLiteral("eDoc")));
        // Its separators are lines, with no "-" drawn on them.
        int separadores = 0;
        for (QAction* a : m->actions())
            if (a->isSeparator()) {
                ++separadores;
                EXPECT_EQ(a->text(), QString());
            }
        EXPECT_GT(separadores, 0);
        screen::snapshot(m, QStringLiteral("popup-lista"));
        m->close();
        screen::settle();
    }
};

TEST_F(PopupDaLista, TheListsPopUpOpensWithTheMouseTheMenuKeyAndShiftF10) {
    abreLista();
    QWidget* grade = lista().view_NotasEntrada;
    ASSERT_TRUE(screen::focus(grade));
    confere("botão direito", [&] {
        QWidget* alvo = grade->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
        if (!alvo) alvo = grade;
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(30, 30), alvo->mapToGlobal(QPoint(30, 30)));
        QCoreApplication::sendEvent(alvo, &e);
    });
    confere("tecla Menu", [] { screen::press(Qt::Key_Menu); });
    confere("Shift+F10", [] { screen::press(Qt::Key_F10, Qt::ShiftModifier); });
}

TEST_F(PopupDaLista, TheXmlChooserOpensFromThePopUpByKeyboard) {
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_nfe.parametros SET xml_senha = 'x' WHERE codigo_empresa = 1"));
    abreLista();
    ASSERT_TRUE(screen::focus(lista().view_NotasEntrada));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_Dados_XML_Novo"), [&](ui::Form& f) {
        mostrou = true;
        screen::click(static_cast<TF_Dados_XML_Novo&>(f).B_Sair);
    });
    screen::press(Qt::Key_F10, Qt::ShiftModifier);
    screen::settle();
    QMenu* m = menuAberto();
    ASSERT_NE(m, nullptr);
    auto tecla = [m](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(m, &e);
    };
    for (int i = 0; i < 40 && !(m->activeAction() && m->activeAction()->text() == QStringLiteral("Importação XML")); ++i)
        tecla(Qt::Key_Down);
    ASSERT_TRUE(m->activeAction());
    tecla(Qt::Key_Return);
    screen::settle();
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

// The demo's NF-e waits on the "Importação XML" tab and its freight CT-e on the "Multi CTe" tab.
TEST_F(CaminhoDaNota, TheDemosDocumentsWaitOnTheImportTabs) {
    abreLista();
    lista().pgPrincipal->setCurrentWidget(lista().tsImportacaoXML);
    lista().cxDataInicial->setDate(QDate(2026, 12, 1));
    lista().cxDataFinal->setDate(QDate(2026, 12, 31));
    lista().btnLocalizaClick(lista().btnLocaliza);
    EXPECT_TRUE(lista().Q_ImportaXML->Locate(QStringLiteral("CHAVE"), QStringLiteral("35261220304050000170550010000014101410620263")));
    EXPECT_EQ(lista().Q_ImportaXML->FieldByName(QStringLiteral("XML")).AsString(), QStringLiteral("Sim"));

    ASSERT_TRUE(lista().tsMultiCte->TabVisible());
    lista().pgPrincipal->setCurrentWidget(lista().tsMultiCte);
    lista().cxDataInicialMultiCTE->setDate(QDate(2026, 12, 1));
    lista().cxDataFinalMultiCTE->setDate(QDate(2026, 12, 31));
    lista().btnLocalizaClick(lista().btnLocaliza);
    EXPECT_TRUE(lista().Q_MultiCTE->Locate(QStringLiteral("CTE_CHAVE_ACESSO"), QStringLiteral("50261207613255000179570010000088201882000268")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

}  // namespace
