// The list's tab "Importação XML": the documents addressed to the company as the search reads
// them (a CT-e's values from its stored XML), the legend, ticks, the recipient's manifest with
// the authority's answers, ignore and undo, the forced XML and the manifest history.
#include "test_nota_entrada_documentos_fixture.h"

#include "entry/U_HistoricoManifesto.h"
#include "entry/U_Notas_Destinadas_Mde.h"
#include "platform/ui/DbControls.h"
#include "tests/support/NotasEntrada.h"

namespace testing_entry {
namespace {

using testing_importacao::kChaveCte300;
using testing_importacao::cte300;
using testing_importacao::kCte300;

// Pads n with zeros to 19 digits behind a fixed 25-digit prefix, which gives the 44 digits of an
// access key; n = 1 ends in ...0001. Digits 21 and 22 of the prefix are 55, the NF-e model. The
// last digit comes from n and is not a computed check digit.
QString chaveImportacaoXml(int n) { return QStringLiteral("3526032030405000017055001%1").arg(n, 19, 10, QLatin1Char('0')); }
const QString kCte = QLatin1String(kChaveCte300);

// Stores six documents that differ in one respect each, then walks the tab through the default
// search, the key search, a search by another field and the ignored list. The steps share one open
// screen, so each starts from the search state the previous one left.
TEST_F(DocumentosDestinados, TheSearchReadsTheCteFromItsXmlAndLeavesOutWhatAnInvoiceHolds) {
    documentoDestinado({.id = 1, .chave = chaveImportacaoXml(1)});
    // The CT-e's row has neither issuer nor value: both come from its stored XML.
    documentoDestinado({.id = 2, .chave = kCte, .especie = QStringLiteral("CTE"), .cnpj = {}, .nome = {}, .valor = {}, .xml = QStringLiteral("S")});
    xmlGuardado(1, kCte, cteProc(cte300(), kChaveCte300));
    // A cancelled document stays in the list; it is told apart by its style further down.
    documentoDestinado({.id = 3, .chave = chaveImportacaoXml(3), .situacao = QStringLiteral("CANCELADA")});
    documentoDestinado({.id = 4, .chave = chaveImportacaoXml(4)});
    // An active invoice stored with key 4 makes document 4 count as already entered, so the search
    // drops it.
    testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = 4, .situacao = QStringLiteral("A"), .chave = chaveImportacaoXml(4)});
    // 400 days puts the document outside the period the tab opens with. The key search below has
    // to find it all the same.
    documentoDestinado({.id = 5, .chave = chaveImportacaoXml(5), .diasAtras = 400});
    documentoDestinado({.id = 6, .chave = chaveImportacaoXml(6)});
    sql(QStringLiteral("UPDATE palun_fis.mde_consultaretorno SET ignorar_importacao = 1 WHERE id_mdeconsultaretorno = 6"));
    abreAbaXml();

    // Of six documents three remain: 4 is held by an invoice, 5 is too old and 6 is flagged as
    // ignored. The comparison includes the order of the rows.
    EXPECT_EQ(coluna(xmlq(), "CHAVE"), (QStringList{chaveImportacaoXml(3), kCte, chaveImportacaoXml(1)}));
    // Locate makes the CT-e the current record, and the field reads and the button state below
    // belong to that record. A failed Locate stops the test, since the checks would otherwise read
    // another row.
    ASSERT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), kCte));
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("CNPJ")).AsString(), QStringLiteral("78408960000182"));
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("NOMEEMITENTE")).AsString(), QStringLiteral("KERBER E CIA. LTDA."));
    EXPECT_DOUBLE_EQ(xmlq().FieldByName(QStringLiteral("VALORTOTAL")).AsFloat(), 2300);
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("MDE")).AsString(), QStringLiteral("Não"));
    // Forcing the download is offered for a document without stored XML. The CT-e was stored with
    // "S", so the button is off here and comes on when the current record moves to document 1.
    EXPECT_FALSE(lista->btnForcarDownloadXML->isEnabled());
    ASSERT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), chaveImportacaoXml(1)));
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("NOMEEMITENTE")).AsString(), QStringLiteral("Embalagens Paulista"));
    EXPECT_TRUE(lista->btnForcarDownloadXML->isEnabled());

    // The cancelled document is struck out and takes no legend colour; the others are not.
    for (const ui::GridRow& r : lista->grd_ImportacaoXml->DisplayedRows()) {
        ui::CellStyle estilo;
        // The style handler is called directly, with a fresh style for each row and no column. The
        // font style is a set of bits, so the strike-out bit is masked out before it is compared.
        lista->grd_ImportacaoXml->OnGetCellStyle(r, nullptr, estilo);
        const bool cancelada = r.value(QStringLiteral("CHAVE")).toString() == chaveImportacaoXml(3);
        EXPECT_EQ((estilo.fontStyle & ui::fsStrikeOut) != 0, cancelada) << r.value(QStringLiteral("CHAVE")).toString().toStdString();
    }
    screen::snapshot(lista.get(), QStringLiteral("nota_entrada_importacao_xml"));

    // A key search finds the document whatever its emission date.
    lista->ComboCampo->setItemIndex(1);
    // The same key was absent from the first result because of its age, so finding it here shows
    // that the key search drops the period.
    screen::typeAndLeave(lista->Word_Search, chaveImportacaoXml(5));
    screen::click(lista->btnLocaliza);
    EXPECT_EQ(coluna(xmlq(), "CHAVE"), QStringList{chaveImportacaoXml(5)});
    // Any other field keeps the period.
    lista->ComboCampo->setItemIndex(0);
    // Field 0 with the word 5 must come back empty, although document 5 was just found by its key.
    lista->Word_Search->setText(QStringLiteral("5"));
    screen::click(lista->btnLocaliza);
    EXPECT_TRUE(xmlq().IsEmpty());

    // The ignored documents show only with the box ticked, with the undo button.
    lista->Word_Search->setText({});
    // The search word was emptied first, so the ignored flag alone decides the result, and
    // document 6 is the one that carries it.
    screen::click(lista->cbExibiDocumentosImportacaoXmllgnorada);
    EXPECT_EQ(coluna(xmlq(), "CHAVE"), QStringList{chaveImportacaoXml(6)});
    EXPECT_TRUE(lista->btnDesfazerIgnorarImportacao->isVisible());
    EXPECT_FALSE(lista->btnIgnorarImportacao->isVisible());
    // The expected dialog and its answer are set before the click, because the dialog opens while
    // the click is being handled.
    dialogs().expect(QStringLiteral("Deseja realmente desmarcar esse documento como \"Importação de XML ignorada\"?"), ui::mrYes);
    screen::click(lista->btnDesfazerIgnorarImportacao);
    // Document 6 was the only ignored one, so undoing it leaves this view empty. Unticking the box
    // then brings it back into the normal list.
    EXPECT_TRUE(xmlq().IsEmpty());
    screen::click(lista->cbExibiDocumentosImportacaoXmllgnorada);
    // Besides checking that document 6 is back, Locate makes it the current record for the ignore
    // button below.
    EXPECT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), chaveImportacaoXml(6)));
    dialogs().expect(QStringLiteral("Deseja realmente marcar esse documento"), ui::mrNo);
    screen::click(lista->btnIgnorarImportacao);
    // Answering No must leave the flag as the undo wrote it, which is 0 and not NULL.
    EXPECT_EQ(valor(QStringLiteral("SELECT ignorar_importacao FROM palun_fis.mde_consultaretorno WHERE id_mdeconsultaretorno = 6")),
              QStringLiteral("0"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Calls CorDocumento directly with one row of the table at a time. The return value and the colour
// are two separate results: false means the document is struck out, while true can still come with
// no colour, as for the lower-case "autorizada" with event X.
TEST_F(DocumentosDestinados, TheLegendColourOfAnAuthorisedDocument) {
    abreLista();
    const struct {
        const char* situacao;
        const char* mde;
        const char* xml;
        const char* evento;
        // "N" gives red whatever the other columns hold, even with the XML stored and event 2.
        // With "S", stored XML gives blue, and event 1 turns green only while the XML is missing.
        const char* ciencia;
        QColor cor;  // invalid: no legend colour
        bool riscada;
    } casos[] = {
        {"AUTORIZADA", "Não", "Não", "", "N", ui::clRed, false},
        {"AUTORIZADA", "Sim", "Não", "2", "S", ui::clFuchsia, false},
        {"AUTORIZADA", "Sim", "Não", "CC", "S", ui::clFuchsia, false},
        {"AUTORIZADA", "Sim/Confirmado", "Não", "1", "S", ui::clGreen, false},
        {"AUTORIZADA", "Sim", "Não", "DO", "S", ui::clBlack, false},
        {"AUTORIZADA", "Sim", "Não", "4", "S", ui::clBlack, false},
        {"AUTORIZADA", "Sim/Confirmado", "Sim", "1", "S", ui::clBlue, false},
        {"AUTORIZADA", "Sim", "Sim", "2", "N", ui::clRed, false},
        {"autorizada", "Sim", "Não", "X", "S", QColor(), false},
        {"CANCELADA", "Não", "Não", "", "N", QColor(), true},
        {"DENEGADA", "Sim", "Sim", "1", "S", QColor(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " " + c.mde + " " + c.xml + " " + c.evento + " " + c.ciencia);
        QColor cor;
        // The fourth argument stays at "Não" in all the cases, so the table says nothing about its
        // effect.
        const bool colorida = lista->CorDocumento(QString::fromUtf8(c.situacao), QString::fromUtf8(c.mde), QString::fromUtf8(c.xml),
                                                  QStringLiteral("Não"), QString::fromUtf8(c.evento), QString::fromUtf8(c.ciencia), cor);
        EXPECT_EQ(!colorida, c.riscada);
        EXPECT_EQ(cor, c.cor);
    }
}

// 51 is the first count above the limit of 50, so the refusal is tested right at its edge.
TEST_F(DocumentosDestinados, FiftyOneKeysAreRefusedAndNothingIsSent) {
    for (int i = 1; i <= 51; ++i) documentoDestinado({.id = i, .chave = chaveImportacaoXml(i)});
    abreAbaXml();
    screen::click(lista->b_SelecionarTodos);
    EXPECT_EQ(lista->QtdeSelecionadas(), 51);
    screen::click(lista->b_mde);
    // The whole log is compared, not just its last line: the refusal comes before any connection
    // or sending line is written.
    EXPECT_EQ(log(), QStringList{QStringLiteral("Selecione no mímino 1 chave e no máximo 50 chaves.")});
    // The pattern is the start of the prefix that chaveImportacaoXml gives its keys, so one count
    // covers all 51 documents.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.historico_manifesto WHERE chave_acesso LIKE '3526032030%'")), 0);
    EXPECT_EQ(F_Notas_Destinadas_Mde, nullptr);
    // Inverting leaves none; nothing ticked is its own line.
    screen::click(lista->b_InverterSelecao);
    // All 51 were ticked, so inverting the selection gives 0 and leads to the other message, the
    // one for an empty selection.
    EXPECT_EQ(lista->QtdeSelecionadas(), 0);
    screen::click(lista->b_mde);
    EXPECT_EQ(log().last(), QStringLiteral("Nenhuma nota foi selecionada para Manifestar!"));
}

// Opens the manifest dialog twice, first for an NF-e and left without sending, then for a CT-e and
// sent. One selection can hold only one of the two kinds, because the kind decides which events
// the dialog offers.
TEST_F(DocumentosDestinados, AnNfeOffersFourEventsACteOnlyDisagreement) {
    documentoDestinado({.id = 1, .chave = chaveImportacaoXml(1)});
    documentoDestinado({.id = 2, .chave = kCte, .especie = QStringLiteral("CTE")});
    abreAbaXml();
    // A CT-e ticked beside an NF-e is refused and unticked.
    marca(chaveImportacaoXml(1));
    marca(kCte);
    EXPECT_EQ(log().last(), QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!"));
    EXPECT_EQ(lista->QtdeSelecionadas(), 1);

    // The handler is registered before the click because the dialog is modal and the handler runs
    // while it is open. It has to press a button that closes the dialog, or the click below would
    // not return.
    modal().expect(QStringLiteral("F_Notas_Destinadas_Mde"), [this](ui::Form& f) {
        auto& d = static_cast<TF_Notas_Destinadas_Mde&>(f);
        EXPECT_EQ(d.Memo1->Lines(), QStringList{chaveImportacaoXml(1)});
        EXPECT_EQ(d.ComboBox1->Items().size(), 4);
        EXPECT_EQ(d.ComboBox1->Text(), QStringLiteral("Conhecimento da Operação"));
        EXPECT_TRUE(d.ComboBox1->isEnabled());
        EXPECT_EQ(d.edFuso->Text(), QStringLiteral("-03:00"));
        EXPECT_TRUE(d.cxDataEvento->DateTime().isValid());
        screen::snapshot(&d, QStringLiteral("notas_destinadas_mde"));
        screen::click(d.SpeedButton1);
    });
    screen::click(lista->b_mde);
    // The checks on the dialog sit inside the handler. Without this line they would be skipped
    // unnoticed if the dialog never opened.
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.historico_manifesto WHERE chave_acesso = :1"), {chaveImportacaoXml(1)}), 0);

    // The NF-e has to be unticked first, otherwise ticking the CT-e would be refused again.
    marca(chaveImportacaoXml(1), false);
    marca(kCte);
    modal().expect(QStringLiteral("F_Notas_Destinadas_Mde"), [](ui::Form& f) {
        auto& d = static_cast<TF_Notas_Destinadas_Mde&>(f);
        EXPECT_EQ(d.ComboBox1->Text(), QStringLiteral("Desacordo"));
        EXPECT_FALSE(d.ComboBox1->isEnabled());
        screen::type(d.Memo2, QStringLiteral("Serviço não contratado pela empresa"));
        screen::click(d.SpeedButton2);
    });
    screen::click(lista->b_mde);
    EXPECT_TRUE(modal().allRun());
    // The disagreement is stored as event X together with the text typed into Memo2.
    EXPECT_EQ(valor(QStringLiteral("SELECT evento || '|' || justificativa FROM palun_nfe.historico_manifesto WHERE chave_acesso = :1"), {kCte}),
              QStringLiteral("X|Serviço não contratado pela empresa"));
    EXPECT_EQ(log().last(), QStringLiteral("Operação executada com sucesso!"));
}

// Sends one confirmation for three keys that get three different answers: a rejection for the
// cancelled document, a duplicate for the key that already has the event, and a success. A refused
// key does not stop the keys after it.
TEST_F(DocumentosDestinados, EachKeysLinesFollowTheAuthoritysAnswer) {
    documentoDestinado({.id = 1, .chave = chaveImportacaoXml(1)});
    documentoDestinado({.id = 2, .chave = chaveImportacaoXml(2)});
    // Key 2 already holds event 1, the confirmation that is chosen below, so sending it again is a
    // duplicate.
    evento(chaveImportacaoXml(2), QStringLiteral("1"));
    documentoDestinado({.id = 3, .chave = chaveImportacaoXml(3), .situacao = QStringLiteral("CANCELADA")});
    abreAbaXml();
    for (int i : {1, 2, 3}) marca(chaveImportacaoXml(i));
    modal().expect(QStringLiteral("F_Notas_Destinadas_Mde"), [](ui::Form& f) {
        auto& d = static_cast<TF_Notas_Destinadas_Mde&>(f);
        d.ComboBox1->setItemIndex(1);  // "Confirmação da Operação"
        screen::click(d.SpeedButton2);
    });
    screen::click(lista->b_mde);
    const QString conectado = QStringLiteral("Conectado no e-Doc (http://127.0.0.1:8095). CNPJ: ") +
                              valor(QStringLiteral("SELECT palun.so_numero(cgc) FROM palun_fis.empresa WHERE codigo_empresa = 1"));
    const QString enviando = QStringLiteral("Enviando MDe a Sefaz...");
    // One connection line opens the batch, then come the lines of keys 3, 2 and 1, although they
    // were ticked as 1, 2 and 3. The duplicate writes two lines, the plain message and the
    // authority's rejection 573.
    EXPECT_EQ(log(), (QStringList{conectado, QStringLiteral("Chave: ") + chaveImportacaoXml(3), enviando,
                                  QStringLiteral("REJEITADA|650|Rejeição: Evento para documento cancelado ou denegado"),
                                  QStringLiteral("Chave: ") + chaveImportacaoXml(2), enviando, QStringLiteral("Essa operação já foi executada!"),
                                  QStringLiteral("REJEITADA|573|Rejeição: Duplicidade de evento"), QStringLiteral("Chave: ") + chaveImportacaoXml(1),
                                  enviando, QStringLiteral("Operação executada com sucesso!")}));
    EXPECT_FALSE(lista->ProgressBar1->isVisible());
    // The accepted confirmation is also written back to the document's own row, not just to the
    // history.
    EXPECT_EQ(valor(QStringLiteral("SELECT cienciaoperacao_confirmada FROM palun_fis.mde_consultaretorno WHERE chave = :1"), {chaveImportacaoXml(1)}),
              QStringLiteral("S"));

    // A key the authority does not know: its answer is an exception, logged in red.
    F_Notas_Destinadas_Mde = ui::CreateForm<TF_Notas_Destinadas_Mde>(lista.get());
    // ManifestaChaves is called here without showing the dialog. It takes its keys from Memo1 of
    // the global form, so the form has to exist and be filled before the call.
    F_Notas_Destinadas_Mde->Memo1->setLines({chaveImportacaoXml(9)});
    lista->ManifestaChaves(QStringLiteral("NFE"));
    ui::Free(F_Notas_Destinadas_Mde);
    EXPECT_EQ(log().last(), QStringLiteral("EXCEPTION|Chave de acesso não localizada: ") + chaveImportacaoXml(9));
}

// Clears two settings and expects the manifest to end before the dialog is created. The missing
// group and password go to the log, while the missing host goes to the error list.
TEST_F(DocumentosDestinados, MissingSettingsAreRedLinesAndStopTheManifest) {
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET xml_senha = NULL, xml_grupo = NULL WHERE codigo_empresa = 1"));
    documentoDestinado({.id = 1, .chave = chaveImportacaoXml(1)});
    abreAbaXml();
    marca(chaveImportacaoXml(1));
    screen::click(lista->b_mde);
    EXPECT_EQ(log(), (QStringList{QStringLiteral("Atenção! Grupo não configurado!"), QStringLiteral("Atenção! Senha não configurada!")}));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Atenção! Host não configurado para CNPJ ") +
                                  valor(QStringLiteral("SELECT palun.so_numero(cgc) FROM palun_fis.empresa WHERE codigo_empresa = 1"))});
    EXPECT_EQ(F_Notas_Destinadas_Mde, nullptr);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.historico_manifesto WHERE chave_acesso = :1"), {chaveImportacaoXml(1)}), 0);
    // This error was expected, so it is taken off the list once it has been checked.
    errors.clear();
}

// Neither document has its XML at first, but the service holds the one of the CT-e. Forcing it
// succeeds there and ends in a message for the NF-e.
TEST_F(DocumentosDestinados, TheForcedXmlComesWhenTheServiceHasIt) {
    documentoDestinado({.id = 1, .chave = chaveImportacaoXml(1)});
    documentoDestinado({.id = 2, .chave = kCte, .especie = QStringLiteral("CTE")});
    xmlGuardado(1, kCte, cteProc(cte300(), kChaveCte300));
    abreAbaXml();
    ASSERT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), kCte));
    screen::click(lista->btnForcarDownloadXML);
    // The current record must still be the CT-e after the download, or the next two checks would
    // read another document.
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("CHAVE")).AsString(), kCte);
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("XML")).AsString(), QStringLiteral("Sim"));
    EXPECT_FALSE(lista->btnForcarDownloadXML->isEnabled());
    ASSERT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), chaveImportacaoXml(1)));
    dialogs().expect(QStringLiteral("Arquivo de importação não disponivel no eDoc no momento."));
    screen::click(lista->btnForcarDownloadXML);
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("XML")).AsString(), QStringLiteral("Não"));
}

// Follows the history from the button in the grid's manifest column to the form it opens,
// including a refresh while the form is open.
TEST_F(DocumentosDestinados, TheHistoryListsTheKeysEventsNewestFirst) {
    documentoDestinado({.id = 1, .chave = chaveImportacaoXml(1), .ciencia = QStringLiteral("S")});
    evento(chaveImportacaoXml(1), QStringLiteral("2"), 3);
    // The third argument sets the age of the event, so OR with 1 is newer than event 2 with 3 and
    // comes first in the history. The grid shows the description of this newest event.
    evento(chaveImportacaoXml(1), QStringLiteral("OR"), 1);
    documentoDestinado({.id = 2, .chave = chaveImportacaoXml(2)});
    abreAbaXml();
    ASSERT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), chaveImportacaoXml(1)));
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("MDEDESCRICAO")).AsString(), QStringLiteral("Operação não Realizada"));
    ui::GridColumn* mde = lista->grd_ImportacaoXml->columnByField(QStringLiteral("MDEDESCRICAO"));
    modal().expect(QStringLiteral("F_HistoricoManifesto"), [this](ui::Form& f) {
        auto& h = static_cast<TF_HistoricoManifesto&>(f);
        EXPECT_FALSE(h.B_Grava->isVisible());
        EXPECT_EQ(coluna(*h.Q_Historico, "DESCR_EVENTO"), (QStringList{QStringLiteral("Operação não Realizada"), QStringLiteral("Ciência da Operação")}));
        EXPECT_EQ(h.DBMemo1->Text(), QStringLiteral("AUTORIZADA|135|Evento registrado"));
        screen::snapshot(&h, QStringLiteral("historico_manifesto"));
        // An event recorded meanwhile comes in at the top; a code outside the list has no text.
        evento(chaveImportacaoXml(1), QStringLiteral("Z"), 0);
        // The button is hidden on this form, so its handler is called directly; here it reads the
        // history again and picks up event Z.
        h.B_GravaClick(h.B_Grava);
        EXPECT_EQ(coluna(*h.Q_Historico, "EVENTO").first(), QStringLiteral("Z"));
        EXPECT_EQ(coluna(*h.Q_Historico, "DESCR_EVENTO").first(), QString());
        screen::click(h.B_Sair);
    });
    mde->OnButtonClick(*mde);
    EXPECT_TRUE(modal().allRun());
    // The global pointer must be null again once the form has closed.
    EXPECT_EQ(F_HistoricoManifesto, nullptr);
    // A document without manifest opens nothing.
    ASSERT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), chaveImportacaoXml(2)));
    mde->OnButtonClick(*mde);
    EXPECT_TRUE(modal().allRun());
}

}  // namespace
}  // namespace testing_entry
