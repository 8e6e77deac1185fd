// The manager's NFS-e tab on the demo's service invoices, against the fake manager: the list the
// host entry fills, the ticks and the selection, the fixed status; the RPS text of both layouts
// against golden files; the lot send with its reply lines, the resolve, the discard and the e-mail.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_Exportacao.h"
#include "edoc/U_eDocSetaChaveNFSe.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include <QRegularExpression>

namespace {

// The demo's service invoices: company 1's number 311 (id 22001) and the Birigui company's 312 (id 22002).
constexpr int kNFSe = 22001;
constexpr int kNFSeBirigui = 22002;

// Digits only, without the CNPJ punctuation. SetUp makes the shared fake accept this company, so
// the Birigui cases can talk to the same peer as company 1.
const QString kCnpjBirigui = QStringLiteral("22333444000181");

// The cases drive the real screen through `gerencia`, which fills key 17, opens the form and
// closes it again. `rps` and `envia` are built on top of it, and `situacao`, `chave1` and the
// request lists then read what the step left in the database and at the fake manager.
// `chavesPedidas` is the state `envia` shares with the test bodies.
class AbaNFSe : public GerenciadorEDoc {
protected:
    void SetUp() override {
        // The base goes first because the lines below already use the fake manager and the
        // database that the base class provides.
        GerenciadorEDoc::SetUp();
        // The Birigui company logs in at the same manager.
        fake.aceitaEmpresa(kCnpjBirigui);
        // Company 22001 is Birigui's company code, not the invoice that happens to carry the same
        // number. It gets the same port and password as the shared fake, so its lots arrive in
        // `fake` too.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_host = '127.0.0.1', edoc_porta = :1, edoc_senha = :2 WHERE codigo_empresa = 22001"),
            {fake.port(), kSenha});
    }
    // The tab on the invoices of key 17, driven by `passo`, then closed.
    void gerencia(const QList<int>& ids, const std::function<void(TF_eDoc&)>& passo, const std::function<void(TF_eDoc&)>& depois = {}) {
        // Key 17 is emptied first because one test may call this several times. Ids left from an
        // earlier call would otherwise be listed with the new ones.
        LimpaClausulaIn(17);
        for (int id : ids) InsereClausulaIn(17, id);
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        // The handler is registered before the screen opens, because `gerenciarNFSe` shows it
        // modally and the handler is what drives it. Without the click on B_Sair at its end the
        // modal call would not return.
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        // When this returns, `passo` has already run and the screen is closed. The form object
        // still exists, which is why `depois` can look at its components before the Free below.
        f->gerenciarNFSe(17);
        if (depois) depois(*f);
        ui::Free(f);
    }
    // The numbers the grid shows, in its order, with their ticks ("311:1").
    static QStringList ticks(TF_eDoc& f) {
        // Rows are taken as displayed, so the text follows the grid's order. Number 311 with SEL
        // at 1 gives "311:1", and unticked it gives "311:0".
        QStringList s;
        for (const ui::GridRow& r : f.cxGridNFSeDBTb->DisplayedRows())
            s << r.value(QStringLiteral("NUMERO_DOCUMENTO")).toString() + QLatin1Char(':') + r.value(QStringLiteral("SEL")).toString();
        return s;
    }
    // Reads back what `selecionarNFSe` stored under key 1. The ids come sorted by number, so a
    // comparison tells which invoices were stored but not the order in which they were inserted.
    QList<int> chave1() {
        QList<int> ids;
        auto st = banco->conn().prepare(QStringLiteral("SELECT numero FROM palun.clausula_in WHERE chave = 1 ORDER BY numero"));
        st->execute();
        while (st->fetch()) ids << st->value(0).toInt();
        return ids;
    }
    // The RPS of one invoice, built on the screen opened on it.
    QStringList rps(int id) {
        // `gerarNFSe` is called directly, so no lot is posted. Only `id_nota` is filled in
        // beforehand. The lines are copied out of the local TNFe because it ends with the handler.
        QStringList linhas;
        gerencia({id}, [&](TF_eDoc& f) {
            TNFe r;
            r.id_nota = id;
            f.gerarNFSe(r);
            linhas = r.NFe;
        });
        return linhas;
    }
    // Returns the value of the first line with this key, ignoring case. The "=" is part of the
    // match, so a key cannot match a longer one that starts the same way.
    // "InscricaoMunicipalPrestador=4410291" gives "4410291". A key with nothing after the "="
    // gives an empty text, while a missing key gives "<sem linha>".
    static QString valor(const QStringList& linhas, const QString& chave) {
        for (const QString& l : linhas)
            if (l.startsWith(chave + QLatin1Char('='), Qt::CaseInsensitive)) return l.mid(chave.size() + 1);
        return QStringLiteral("<sem linha>");
    }
    // Reads the stored status afresh from the database, not from the screen's query. In these
    // tests 'D' is in typing, 'P' is sent and in processing, and 'A' is authorised.
    QString situacao(int id) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id}).toString();
    }
    // The service invoice 312 moved to company 1, so that one lot holds two invoices.
    void segundaNotaEmpresa1() {
        // The company is held both here and in the outgoing note of the other schema. Both rows
        // are changed together so that they keep naming the same company.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET codigo_empresa = 1 WHERE id_nota_fiscal = 22002"));
        sql(QStringLiteral("UPDATE palun_mat.nota_saida SET codigo_empresa = 1 WHERE id_nota_fiscal = 22002"));
    }
    // A manager of its own for one case, company 1 pointed at it, invoice 311 put in `situacao`.
    std::unique_ptr<fakes::ManagerEDocPeer> managerNovo(const QString& situacao) {
        // A fresh peer starts with no lots, resolves or discards recorded, so each case of a table
        // can compare whole lists. The caller owns it and must keep it alive while the screen
        // talks to it.
        auto peer = std::make_unique<fakes::ManagerEDocPeer>(QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha);
        peer->start();
        peer->vencimentoCertificado(QStringLiteral("01/01/2099"));
        // Company 1 keeps this port after the peer is gone. A test that goes back to the shared
        // `fake` must write the fake's port here again.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {peer->port()});
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = :1 WHERE id_nota_fiscal = 22001"), {situacao});
        return peer;
    }
    // The send of the ticked invoices as the user clicks it; `passo` runs on the screen afterwards.
    // The send of the invoices; each key dialog it opens (`chaves` of them, one per resolved RPS)
    // is read and closed by the clerk without a key.
    void envia(const QList<int>& ids, const std::function<void(TF_eDoc&)>& depois = {}, int chaves = 1) {
        // Cleared on each send, so a test that sends in a loop compares only the numbers of the
        // latest send.
        chavesPedidas.clear();
        gerencia(ids, [&](TF_eDoc& f) {
            // One expectation is queued for each dialog, before the click, because the dialogs
            // open while the click on btnEnvia is still being handled. Pass 0 when no invoice is
            // expected to reach the key step, as when the RPS already exists or the lot is never
            // posted.
            for (int i = 0; i < chaves; ++i)
                modal().expect(QStringLiteral("F_eDocSetaChaveNFSe"), [this](ui::Form& d) {
                    auto& dialogo = static_cast<TF_eDocSetaChaveNFSe&>(d);
                    // The number is read before the cancel click closes the dialog. It goes to a
                    // member of the fixture, so the test can check it after the screen is gone.
                    chavesPedidas << dialogo.edNFSe->Text();
                    screen::click(dialogo.B_Cancela);
                });
            screen::click(f.btnEnvia);
            // The step runs after the whole send has finished but with the screen still open, so
            // it can read the progress log and the state of the buttons.
            if (depois) depois(f);
        });
    }
    QStringList chavesPedidas;  // the NFS-e numbers the key dialogs showed
    // Looks at the shared `fake` alone. Tests that use a peer from `managerNovo` must read that
    // peer's own requests instead.
    QStringList consultasNFSe() const {
        QStringList c;
        for (const fakes::Request& r : fake.requests())
            if (r.path == QLatin1String("/ManagerAPIWeb/nfse/consulta")) c << r.query;
        return c;
    }
    // Collects the path of any request with "/nfse/" in it, whatever the operation, so an empty
    // list means the shared fake got no NFS-e call at all.
    QStringList caminhosNFSe() const {
        QStringList c;
        for (const fakes::Request& r : fake.requests())
            if (r.path.contains(QLatin1String("/nfse/"))) c << r.path;
        return c;
    }
};

TEST_F(AbaNFSe, TheHostEntryListsOnlyTheSessionCompanysServiceInvoices) {
    QStringList vistos;
    // This test does not use `gerencia`, because the host entry must fill the list by itself. The
    // results are checked on the open screen, except `vistos`, which is kept for after it closes.
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_TRUE(f.abaNFSeAtiva());
        for (ui::TabSheet* t : {f.TabSheetNFe, f.TabSheetCTe, f.TabSheetMDFe, f.TabSheetRomaneio, f.TabSheetOrdemCompra, f.TabSheetViagem})
            EXPECT_FALSE(t->TabVisible()) << t->objectName().toStdString();
        vistos = ticks(f);
        EXPECT_EQ(f.Q_NFSe.FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayText(), QStringLiteral("1.234,56"));
        EXPECT_EQ(f.Q_NFSe.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger(), 22001);
        EXPECT_TRUE(f.Panel1->isVisible());
        EXPECT_FALSE(f.btnComprovantes->isVisible());
        screen::snapshot(&f, QStringLiteral("edoc_nfse"));
        screen::click(f.B_Sair);
    });
    Ex_F_eDoc_NFSe(nullptr);
    // The NF-e of company 1 and the Birigui company's service invoice are not listed.
    EXPECT_EQ(vistos, QStringList{QStringLiteral("311:1")});
}

// The grid's model: the invoice's own, else its order category's, else none.
TEST_F(AbaNFSe, TheModelIsTheInvoicesElseItsOrderCategorys) {
    // The screen is opened again on each call, so the second call sees the models written by the
    // updates in between.
    auto modelos = [&] {
        QStringList m;
        gerencia({kNFSe, kNFSeBirigui}, [&](TF_eDoc& f) {
            for (const ui::GridRow& r : f.cxGridNFSeDBTb->DisplayedRows())
                m << r.value(QStringLiteral("NUMERO_DOCUMENTO")).toString() + QLatin1Char(':') + r.value(QStringLiteral("MODELO")).toString();
        });
        return m;
    };
    // The demo's service order of company 1 is of a category of model NFSE; Birigui's invoice has no order.
    EXPECT_EQ(modelos(), (QStringList{QStringLiteral("311:NFSE"), QStringLiteral("312:")}));
    // Both invoices now have a model of their own. For 311 this must win over its category, so the
    // text changes from "311:NFSE" to "311:01". For 312 it fills what was blank, from "312:" to
    // "312:55".
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET id_modelo_documento_efd = 3 WHERE id_nota_fiscal = :1"), {kNFSeBirigui});
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET id_modelo_documento_efd = 1 WHERE id_nota_fiscal = :1"), {kNFSe});
    EXPECT_EQ(modelos(), (QStringList{QStringLiteral("311:01"), QStringLiteral("312:55")}));
}

TEST_F(AbaNFSe, NoInvoiceUnderTheKeyOnlyWarns) {
    // Only the warning is expected here and no screen is. The checks at the end show that the
    // warning did appear and that the manager was not contacted.
    dialogs().expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
    LimpaClausulaIn(17);
    TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
    f->gerenciarNFSe(17);
    ui::Free(f);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(AbaNFSe, TicksGoToKeyOneInTheGridsOrder) {
    // Invoice 312 is authorised before the screen opens, so the list starts with one ticked and
    // one unticked row and the inversion has something to swap in both directions.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 22002"));
    gerencia({kNFSe, kNFSeBirigui}, [&](TF_eDoc& f) {
        // Only invoices in typing or processing come ticked.
        EXPECT_EQ(ticks(f), (QStringList{QStringLiteral("311:1"), QStringLiteral("312:0")}));
        // Each call replaces what key 1 held and does not add to it. After the inversion only
        // 22002 is there, and with nothing ticked the key ends up empty.
        f.selecionarNFSe();
        EXPECT_EQ(chave1(), QList<int>{kNFSe});
        screen::click(f.b_InverterSelecao);
        EXPECT_EQ(ticks(f), (QStringList{QStringLiteral("311:0"), QStringLiteral("312:1")}));
        f.selecionarNFSe();
        EXPECT_EQ(chave1(), QList<int>{kNFSeBirigui});
        // The call also leaves Q_NFeSelecionada open on the selection, so its current record is
        // the one ticked invoice.
        EXPECT_EQ(f.Q_NFeSelecionada.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 312);
        screen::click(f.b_SelecionarTodos);
        f.selecionarNFSe();
        EXPECT_EQ(chave1(), (QList<int>{kNFSe, kNFSeBirigui}));
        screen::click(f.b_DesmarcarTodos);
        f.selecionarNFSe();
        EXPECT_TRUE(chave1().isEmpty());
    });
}

TEST_F(AbaNFSe, TheStatusAsksNothingAndShowsProductionAndNormal) {
    gerencia({kNFSe}, [&](TF_eDoc& f) {
        // Requests made while the screen was opening are dropped, so the empty list checked below
        // speaks for the click alone.
        fake.clearRequests();
        // The button is enabled and the contingency group shown on purpose. The checks below can
        // then prove that the click itself disabled the one and hid the other.
        f.btnAtualizaStatus->setEnabled(true);
        f.gbMotivoContingencia->setVisible(true);
        screen::click(f.btnAtualizaStatus);
        EXPECT_TRUE(fake.requests().empty());
        EXPECT_EQ(f.lblAmbiente->Caption(), QStringLiteral("Produção"));
        EXPECT_EQ(f.lblSefaz->Caption(), QStringLiteral("-"));
        EXPECT_EQ(f.lblScan->Caption(), QStringLiteral("-"));
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_FALSE(f.comboModo->isEnabled());
        EXPECT_FALSE(f.gbMotivoContingencia->isVisible());
        EXPECT_FALSE(f.btnAtualizaStatus->isEnabled());
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
    }, [](TF_eDoc& f) {
        // After the screen closes the combo keeps "Normal" only.
        EXPECT_EQ(f.comboModo->Items(), QStringList{QStringLiteral("Normal")});
        // The query is still in edit state after the screen closes, which is why this is checked
        // in the step that runs before the form is freed.
        EXPECT_EQ(f.Q_NFSe.State(), db::DataSetState::Edit);
    });
    EXPECT_TRUE(caminhosNFSe().isEmpty());
}

// ---- the RPS text ----

TEST_F(AbaNFSe, TheGenericRpsInHomologationMatchesItsGoldenAndIsStored) {
    const QStringList linhas = rps(kNFSe);
    confereGoldenTX2(linhas, QStringLiteral("nfse_generico_homologacao.tx2"));
    // The stored text is the same lines joined with CRLF and with no line break after the last
    // one, so a change of separator breaks this check even when the golden still matches.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT arquivo_tx2 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 22001")).toString(),
              linhas.join(QStringLiteral("\r\n")));
}

TEST_F(AbaNFSe, TheBiriguiRpsMatchesItsGolden) {
    const QStringList linhas = rps(kNFSeBirigui);
    confereGoldenTX2(linhas, QStringLiteral("nfse_birigui.tx2"));
    // The e-mail lines come last, after the service groups.
    EXPECT_EQ(linhas.indexOf(QStringLiteral("SALVARSERVICO"), linhas.indexOf(QStringLiteral("SALVARSERVICO")) + 1) + 1,
              linhas.indexOf(QRegularExpression(QStringLiteral("^EmailDestinatario=.*"))));
}

TEST_F(AbaNFSe, TheRpsFollowsTheEnvironmentAndTheTitles) {
    struct Caso {
        const char* nome;
        int id;
        const char* ajuste;  // SQL run before the build
        const char* desfaz;  // and after it
        // The line to look for. Most are keys of "key=value" lines, but INCLUIRFATURA stands alone
        // on its line and is looked up differently in the loop.
        const char* chave;
        const char* esperado;
    };
    // The rows run in order on one database, each undoing its change afterwards. The last row has
    // no undo and leaves the Birigui invoice without titles, so a new row that needs those titles
    // must go before it. In the instalments row, title 22002 is lent to note 22001, and the text
    // then shows "Parcelado" and a total of 2484.56.
    const Caso casos[] = {
        {"production: the company's own registration", kNFSe, "UPDATE palun_nfe.parametros SET identificacao_ambiente_nfe = 1 WHERE codigo_empresa = 1",
         "UPDATE palun_nfe.parametros SET identificacao_ambiente_nfe = 2 WHERE codigo_empresa = 1", "InscricaoMunicipalPrestador", "4410291"},
        {"no titles: only the notes", kNFSe, "DELETE FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber = 22001",
         "INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) VALUES (22001, 22001)",
         "dadosimpressao", "|Observacao=Serviço prestado nas câmaras frias 1"},
        {"two titles: instalments", kNFSe,
         "UPDATE palun_fin.relacionamento_titulo_receber SET sequencial_nota_saida = 22001 WHERE sequencial_titulo_receber = 22002",
         "UPDATE palun_fin.relacionamento_titulo_receber SET sequencial_nota_saida = 22002 WHERE sequencial_titulo_receber = 22002",
         "dadosimpressao",
         "NumeroFatura=312/1|ValorTotalLiquido=2484.56|DataVencimentoFatura=Parcelado|PrestacaoServ=xxxxx|ValorExtenso=dois mil, quatrocentos e "
         "oitenta e quatro reais e cinquenta e seis centavos|EndCobranca=Caixa Postal 118, Presidente Prudente - SP|Observacao=Serviço prestado nas "
         "câmaras frias 1"},
        {"Birigui with one title: no FATURA group", kNFSeBirigui,
         "UPDATE palun_fin.relacionamento_titulo_receber SET sequencial_nota_saida = NULL WHERE sequencial_titulo_receber = 22003",
         "UPDATE palun_fin.relacionamento_titulo_receber SET sequencial_nota_saida = 22002 WHERE sequencial_titulo_receber = 22003",
         "INCLUIRFATURA", "<sem linha>"},
        {"Birigui without titles: no print data", kNFSeBirigui,
         "UPDATE palun_fin.relacionamento_titulo_receber SET sequencial_nota_saida = NULL WHERE sequencial_nota_saida = 22002", "", "DADOSIMPRESSAO",
         "<sem linha>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QString::fromUtf8(c.ajuste));
        const QStringList linhas = rps(c.id);
        const QString chave = QString::fromUtf8(c.chave);
        // INCLUIRFATURA has no "=" after it, so `valor` would answer "<sem linha>" even when the
        // group is there. Its presence is tested by comparing whole lines instead.
        EXPECT_EQ(chave == QLatin1String("INCLUIRFATURA") ? (linhas.contains(chave) ? QStringLiteral("presente") : QStringLiteral("<sem linha>"))
                                                          : valor(linhas, chave),
                  QString::fromUtf8(c.esperado));
        // An empty text means there is nothing to undo. The checks above are EXPECT and not
        // ASSERT, so a failed one still lets the undo run and does not spoil the next row.
        if (*c.desfaz) sql(QString::fromUtf8(c.desfaz));
    }
}

TEST_F(AbaNFSe, TheLotHeaderNamesThePatternOnlyOutsideBirigui) {
    QStringList geral, birigui;
    // The header is taken from the screen while the invoice is loaded, without sending anything.
    // Company 1 gets the "padrao" line and its own city name, and Birigui gets a header of two
    // lines with the name in capitals.
    gerencia({kNFSe}, [&](TF_eDoc& f) { geral = f.cabecalhoLoteNFSe(); });
    gerencia({kNFSeBirigui}, [&](TF_eDoc& f) { birigui = f.cabecalhoLoteNFSe(); });
    EXPECT_EQ(geral, (QStringList{QStringLiteral("formato=tx2"), QStringLiteral("padrao=TecnoNFSe"), QStringLiteral("nomecidade=Presidente Prudente")}));
    EXPECT_EQ(birigui, (QStringList{QStringLiteral("formato=tx2"), QStringLiteral("nomecidade=BIRIGUI")}));
}

// ---- the lot send and its reply lines ----

TEST_F(AbaNFSe, EachReplyLineOfTheLotIsHandledByItsKind) {
    struct Caso {
        const char* nome;
        // Prepares the peer before the send: which invoices it already holds, which reply line it
        // gives or which result it reports. An empty function keeps the peer's normal answers.
        std::function<void(fakes::ManagerEDocPeer&)> roteiro;
        const char* situacao;
        // The full texts the peer must have recorded for the resolve and the discard. An empty
        // `resolvidas` also means that no key dialog is expected.
        QStringList resolvidas, descartadas;
        const char* consulta;  // the last consult's filter
    };
    // Number 12 differs from the invoice's own 311, so a consult with nrps=12 can only have taken
    // the number from the reply line.
    fakes::ManagerEDocPeer::NFSe existente;
    existente.nrps = QStringLiteral("12");
    existente.serie = QStringLiteral("1");
    // The handle belongs to invoice id 22001; the Birigui test sees 722002 for id 22002. The same
    // text serves for the resolve and the discard, because both name the city and the handle.
    const QString cidade = QStringLiteral("NomeCidade=Presidente Prudente|Handle=722001");
    const Caso casos[] = {
        {"a handle: resolved with the company's city, consulted by handle", [](fakes::ManagerEDocPeer&) {}, "A", {cidade}, {},
         "Filtro=handle=722001"},
        {"the RPS already exists: consulted by its number and series, no key step",
         [&](fakes::ManagerEDocPeer& p) {
             p.nfse(QStringLiteral("22001"), existente);
             // Makes the peer answer this line for invoice 22001 in the lot. The number and the
             // series have to be picked out of the text in parentheses, "rps(12)" and "série(1)".
             p.linhaLoteNFSe(QStringLiteral("22001"),
                             QStringLiteral("0|EspdManNFSeJaExiste: RPS já cadastrado rps(12) série(1)"));
         },
         "A", {}, {}, "Filtro=cnpj=11222333000181 and nrps=12 and serie=1"},
        {"registered only: discarded with the company's city, back to typing",
         [](fakes::ManagerEDocPeer& p) {
             Resultado r;
             r.situacao = QStringLiteral("REGISTRADA");
             r.motivo = QString();
             p.resultadoNFSe(QStringLiteral("22001"), r);
         },
         "D", {cidade}, {cidade}, "Filtro=cnpj=11222333000181 and idintegracao=22001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case has its own peer and puts the invoice back to 'D'. The status left by the case
        // before, such as 'A', therefore does not carry over.
        const auto novo = managerNovo(QStringLiteral("D"));
        fakes::ManagerEDocPeer& peer = *novo;
        c.roteiro(peer);
        QStringList linhas;
        envia(
            {kNFSe},
            [&](TF_eDoc& f) {
                linhas = f.RichProgresso->Lines();
                EXPECT_EQ(cor(f, QStringLiteral("adicionada ao lote")), ui::clBlack);
            },
            c.resolvidas.isEmpty() ? 0 : 1);
        EXPECT_EQ(situacao(kNFSe), QString::fromUtf8(c.situacao));
        EXPECT_EQ(peer.resolvidasNFSe(), c.resolvidas);
        EXPECT_EQ(peer.descartadasNFSe(), c.descartadas);
        // Keeps the query from "Filtro=" onwards. The section call drops that name, so it is put
        // back in front to match the expected texts.
        QStringList filtros;
        for (const fakes::Request& r : peer.requests())
            if (r.path == QLatin1String("/ManagerAPIWeb/nfse/consulta")) filtros << r.query.section(QStringLiteral("Filtro="), 1).prepend(QStringLiteral("Filtro="));
        // An ASSERT, because `last()` below must not be called on an empty list.
        ASSERT_FALSE(filtros.isEmpty());
        // The query is still in URL form, so "+" becomes a space and whatever follows the first
        // "&" is cut. "Filtro=cnpj=11222333000181+and+nrps=12+and+serie=1" becomes the readable
        // filter of the second case. Only the last consult counts, since a send may make several.
        EXPECT_EQ(filtros.last().replace(QLatin1Char('+'), QLatin1Char(' ')).section(QLatin1Char('&'), 0, 0), QString::fromUtf8(c.consulta));
        // The key dialog shows the invoice's number before each resolve.
        EXPECT_EQ(chavesPedidas, c.resolvidas.isEmpty() ? QStringList() : QStringList{QStringLiteral("311")});
        ASSERT_EQ(peer.lotesNFSe().size(), 1);
        EXPECT_TRUE(peer.lotesNFSe().first().startsWith(QStringLiteral("formato=tx2\r\npadrao=TecnoNFSe\r\nnomecidade=Presidente Prudente\r\nINCLUIRRPS")));
        peer.stop();
    }
    // The merged documents went to the print queue as one file, through the launcher only.
    EXPECT_EQ(programs().linhas(), QStringList{QStringLiteral("lp ") + PastaTemporariaPrivada() + QStringLiteral("/Merge.pdf")});
}

TEST_F(AbaNFSe, AnExceptionLineIsRedAndTheNextLineIsHandled) {
    segundaNotaEmpresa1();
    // Only the first invoice's reply is scripted. Invoice 312 gets the fake's normal answer, and
    // so it is the one that opens the single key dialog `envia` expects by default.
    fake.linhaLoteNFSe(QStringLiteral("22001"), QStringLiteral("EXCEPTION|EspdManNFSeException|RPS 311 com tomador inválido"));
    envia({kNFSe, kNFSeBirigui}, [&](TF_eDoc& f) {
        EXPECT_EQ(cor(f, QStringLiteral("RPS 311 com tomador inválido")), ui::clRed);
        EXPECT_EQ(cor(f, QStringLiteral("NFS-e: 312")), ui::clGreen);
    });
    // The failed invoice stays sent (processing) for a resolve; the next one is authorised.
    EXPECT_EQ(situacao(kNFSe), QStringLiteral("P"));
    EXPECT_EQ(situacao(kNFSeBirigui), QStringLiteral("A"));
}

TEST_F(AbaNFSe, TheBiriguiLotGoesInItsOwnLayoutAndResolvesAsBirigui) {
    envia({kNFSeBirigui});
    ASSERT_EQ(fake.lotesNFSe().size(), 1);
    // Cut at CRLF, the lot's separator, so that header and groups can be compared as whole lines.
    const QStringList lote = fake.lotesNFSe().first().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lote.mid(0, 3), (QStringList{QStringLiteral("formato=tx2"), QStringLiteral("nomecidade=BIRIGUI"), QStringLiteral("INCLUIRRPS")}));
    EXPECT_EQ(lote.count(QStringLiteral("INCLUIRSERVICO")), 2);
    // The resolve names the city "BiriguiSP", not the "BIRIGUI" of the lot header, so the two
    // spellings must not be merged into one constant.
    EXPECT_EQ(fake.resolvidasNFSe(), QStringList{QStringLiteral("NomeCidade=BiriguiSP|Handle=722002")});
    EXPECT_EQ(situacao(kNFSeBirigui), QStringLiteral("A"));
}

// ---- resolve ----

TEST_F(AbaNFSe, TheResolveLooksByIntegrationThenByRps) {
    // Each case starts from an invoice in processing and tells what the peer knows about it. The
    // expected status, the log line and the second-try flag together show which path the resolve
    // took.
    struct Caso {
        const char* nome;
        std::function<void(fakes::ManagerEDocPeer&)> roteiro;
        const char* situacao;
        const char* linha;  // a log line that must be there
        bool segunda;       // the second try ran
    };
    // Builds the script for a peer that already holds invoice 22001 as RPS 311, series 1. The
    // returned function runs after this one has ended, so it captures its arguments by value. The
    // first flag hides the invoice from the search by integration id, which forces the second try,
    // and the last one leaves it without a handle.
    const auto guardada = [](bool semIntegracao, const char* sit, bool semHandle) {
        return [=](fakes::ManagerEDocPeer& p) {
            fakes::ManagerEDocPeer::NFSe n;
            n.nrps = QStringLiteral("311");
            n.serie = QStringLiteral("1");
            n.semIntegracao = semIntegracao;
            n.semHandle = semHandle;
            n.resultado.situacao = QString::fromUtf8(sit);
            p.nfse(QStringLiteral("22001"), n);
        };
    };
    const Caso casos[] = {
        {"found by its integration id", guardada(false, "AUTORIZADA", false), "A", "Resolvendo NFSe...", false},
        {"found on the second try by RPS", guardada(true, "AUTORIZADA", false), "A", "  NFSe não localizada...", true},
        {"found nowhere: back to typing", [](fakes::ManagerEDocPeer&) {}, "D", "  NFSe não localizada, envie-a novamente...", true},
        {"pending without a handle: the discard fails", guardada(false, "PENDENTE", true), "P",
         "Problemas ao descartar NFse do Manager e-Doc!NFSe não encontrada no Manager e-Doc! CNPJ 11222333000181Código Integração: 22001", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Status 'P' also makes the invoice come ticked when the screen opens, so the resolve can
        // be clicked with no selection step.
        const auto novo = managerNovo(QStringLiteral("P"));
        fakes::ManagerEDocPeer& peer = *novo;
        c.roteiro(peer);
        QStringList linhas;
        gerencia({kNFSe}, [&](TF_eDoc& f) {
            screen::click(f.btnResolve);
            linhas = f.RichProgresso->Lines();
        });
        EXPECT_EQ(situacao(kNFSe), QString::fromUtf8(c.situacao));
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(c.linha))) << linhas.join(QLatin1Char('\n')).toStdString();
        // The flag is compared in both directions: the line must be there when a second try is
        // expected and must be missing when the first search was enough.
        EXPECT_EQ(linhas.contains(QStringLiteral("Consultando segunda tentativa......")), c.segunda);
        // Unlike the lot send, btnResolve goes through no key step here, not even for an
        // authorised invoice. That is why no key dialog is queued in this test.
        EXPECT_TRUE(peer.resolvidasNFSe().isEmpty());
        peer.stop();
    }
}

TEST_F(AbaNFSe, ANumberThatIsNotDigitsNeverReachesTheFilter) {
    gerencia({kNFSe}, [&](TF_eDoc& f) {
        QString retorno;
        fake.clearRequests();
        // In the first text "&serie=9" would begin another parameter of the query, in the second
        // "or 1=1" would widen the filter, and the third has no number at all. Each must throw
        // before any request is made, which the empty list after the loop confirms.
        for (const char* linha : {"x|EspdManNFSeJaExiste rps(12&serie=9) série(1)", "x|EspdManNFSeJaExiste rps(12) série(1 or 1=1)",
                                  "x|EspdManNFSeJaExiste sem número"}) {
            SCOPED_TRACE(linha);
            EXPECT_THROW(f.consultarNFSeExistente(QString::fromUtf8(linha), retorno), core::Exception);
        }
        EXPECT_TRUE(consultasNFSe().isEmpty());
    });
}

TEST_F(AbaNFSe, AHandleReplyWithTheDelimiterIsNoHandle) {
    // Queues one ready answer for the next consult. The "|" makes it more than a plain handle, so
    // the whole text must be refused and not cut down to 7001.
    fake.queue("GET", "/ManagerAPIWeb/nfse/consulta", fakes::Reply::text(200, "7001|Recebida"));
    gerencia({kNFSe}, [&](TF_eDoc& f) {
        // Starts with an old value so that the check at the end means something: the handle must
        // be cleared even though the call throws, and the caller must not be left with a stale
        // one.
        QString handle = QStringLiteral("antigo");
        // A try block is used in place of EXPECT_THROW because the message is checked as well.
        // ADD_FAILURE covers the case where nothing is thrown.
        try {
            f.buscarHandleNFSe(handle, kNFSe);
            ADD_FAILURE() << "no error";
        } catch (const core::Exception& e) {
            EXPECT_STREQ(e.what(), "Handle da NFSe inválido");
        }
        EXPECT_TRUE(handle.isEmpty());
    });
}

// ---- e-mail ----

TEST_F(AbaNFSe, TheEmailGoesToTheBillingAddressesOfAuthorisedInvoices) {
    // An authorised invoice comes unticked, so the screen step below has to tick it before asking
    // for the mail.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 22001"));
    fakes::ManagerEDocPeer::NFSe n;
    n.nrps = QStringLiteral("311");
    n.serie = QStringLiteral("1");
    // The fake must hold the invoice, since the mail carries the handle found there, 722001.
    fake.nfse(QStringLiteral("22001"), n);
    gerencia({kNFSe}, [&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja reenviar o email da NFS-e?"), ui::mrYes);
        screen::click(f.btnReenvia);
        EXPECT_EQ(cor(f, QStringLiteral("! Nota: 311 ! Destinatário :Supermercados Bom Preço Ltda")), ui::clGreen);
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
    // One mail to each of the client's three billing addresses.
    ASSERT_EQ(fake.emails().size(), 3);
    QStringList tomadores;
    for (const auto& m : fake.emails())
        for (const auto& [campo, valor] : m.campos)
            if (campo == QLatin1String("EmailTomador")) tomadores << valor;
    // Compared as a list, so the order in which the three mails went out is checked too.
    EXPECT_EQ(tomadores, (QStringList{QStringLiteral("notas.servico@bompreco.com.br"), QStringLiteral("recebimento@bompreco.com.br"),
                                      QStringLiteral("fiscal@bompreco.com.br")}));
    const auto& e = fake.emails().first();
    EXPECT_EQ(e.kind, QStringLiteral("nfse"));
    // A list of pairs and not a map, so the order of the fields counts as well as their values. A
    // field added, dropped or moved makes the comparison fail.
    const QList<QPair<QString, QString>> esperado = {
        {QStringLiteral("EmailTomador"), QStringLiteral("notas.servico@bompreco.com.br")},
        {QStringLiteral("Handle"), QStringLiteral("722001")},
        {QStringLiteral("CNPJ"), QStringLiteral("11222333000181")},
        {QStringLiteral("NomeCidade"), QStringLiteral("Presidente Prudente")},
        {QStringLiteral("Assunto"), QStringLiteral("Envio de Nota de Serviço Eletronica - 311")},
        {QStringLiteral("Texto"), QStringLiteral("Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: 311")}};
    EXPECT_EQ(e.campos, esperado);
}

TEST_F(AbaNFSe, TheEmailRefusesInvoicesNotAuthorised) {
    gerencia({kNFSe}, [&](TF_eDoc& f) {
        // The invoice comes ticked as it is not yet authorised, so the first click meets the
        // status check. Once it is unticked, the same button meets the empty selection check and
        // gives the other message.
        dialogs().expect(QStringLiteral("Para a(s) NFSe(s) 311 selecionada(s) não é permitido envio de email!"));
        screen::click(f.btnReenvia);
        screen::click(f.b_DesmarcarTodos);
        dialogs().expect(QStringLiteral("Atenção! Selecione uma NFS-e para prosseguir! "));
        screen::click(f.btnReenvia);
    });
    EXPECT_TRUE(fake.emails().isEmpty());
}

// The loop over a query of its own: every row mailed with the buttons off, the buttons back on
// afterwards, also when a row fails.
TEST_F(AbaNFSe, TheEmailLoopMailsEveryRowWithTheButtonsOff) {
    segundaNotaEmpresa1();
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (22001, 22002)"));
    fakes::ManagerEDocPeer::NFSe n;
    n.nrps = QStringLiteral("311");
    n.serie = QStringLiteral("1");
    // Only 22001 is registered at the fake. Invoice 312 is authorised in the database but unknown
    // to the manager, which makes its row the failing one.
    fake.nfse(QStringLiteral("22001"), n);
    QList<bool> ligados;
    gerencia({kNFSe, kNFSeBirigui}, [&](TF_eDoc& f) {
        // Runs inside the fake as each mail arrives and notes whether btnEnvia is enabled at that
        // moment, in the middle of the loop. The state after the loop could not show this.
        fake.aoReceberEmail([&](const fakes::ManagerEDocPeer::Email&) { ligados << f.btnEnvia->isEnabled(); });
        screen::click(f.b_SelecionarTodos);
        // The loop is called directly on the selection's query, so the question that btnReenvia
        // asks first does not appear and no dialog is queued.
        f.gerenciaEnvioemailsNFSe(f.selecionarNFSe());
        // The callback refers to this form, so it is removed before the form is closed and freed.
        fake.aoReceberEmail({});
        // 312 has no handle at the manager: its line is red, 311's mails went out, the buttons are back.
        EXPECT_EQ(cor(f, QStringLiteral("! Nota: 311 ! Destinatário :Supermercados Bom Preço Ltda")), ui::clGreen);
        EXPECT_EQ(cor(f, QStringLiteral("NFSe não encontrada no Manager e-Doc!")), ui::clRed);
        EXPECT_TRUE(f.btnEnvia->isEnabled());
        EXPECT_TRUE(f.btnReenvia->isEnabled());
    });
    // Three entries, one for each billing address of 311, all taken with the button off. Invoice
    // 312 fails before a mail is sent and adds none.
    EXPECT_EQ(ligados, (QList<bool>{false, false, false}));
}

// The check report of invoices in typing: each page with its own items and only the instalments
// above zero.
TEST_F(AbaNFSe, TheCheckReportShowsEachInvoicesItemsAndInstalments) {
    segundaNotaEmpresa1();
    // The two instalments of 311 above zero are 617.28 each and add up to the invoice's 1234.56.
    // The one between them, 311/2, is zero and must not be printed.
    sql(QStringLiteral("INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor) "
                       "VALUES (41001, 22001, '311/1', DATE '2027-01-15', 617.28)"));
    sql(QStringLiteral("INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor) "
                       "VALUES (41002, 22001, '311/2', DATE '2027-02-15', 0)"));
    sql(QStringLiteral("INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor) "
                       "VALUES (41003, 22001, '311/3', DATE '2027-03-15', 617.28)"));
    // An instalment of the second invoice, so that a page showing the other invoice's instalments
    // would differ from the golden.
    sql(QStringLiteral("INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor) "
                       "VALUES (41004, 22002, '312/1', DATE '2027-01-20', 2500.01)"));
    QStringList paginas;
    gerencia({kNFSe, kNFSeBirigui}, [&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        // Queued while the main screen's own handler is running, because the preview opens as a
        // second modal on top of it.
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            const report::Document& doc = static_cast<TF_Preview&>(p).ppViewer1->document();
            // A marker line with the page number, counted from 1, goes before each page's texts.
            // The golden therefore also notices an item that moved to another page.
            for (std::size_t i = 0; i < doc.pages.size(); ++i)
                paginas << QStringLiteral("-- página %1").arg(i + 1) << doc.pages[i].texts();
            screen::snapshot(&p, QStringLiteral("edoc_nfse_conferencia"));
            // Setting the modal result closes the preview and lets the click on btnPreview return.
            p.setModalResult(ui::mrOk);
        });
        screen::click(f.btnPreview);
    });
    // Shows that the preview really opened. Without it, a report that never appeared would show up
    // only as an empty page list.
    EXPECT_TRUE(modal().allRun());
    confereGolden(paginas, QStringLiteral("nfse_conferencia.txt"));
}

}  // namespace

namespace {

// A failing invoice does not stop the others: the resolve goes on with the next invoice, and
// in the lot the next reply line keeps its invoice (the key dialog shows its number).
// A lot whose RPS cannot be written (the taker's e-mail list holds what is no address) posts
// nothing and puts the invoices it marked back in typing at once, each with one red line.
TEST_F(AbaNFSe, ALotWhoseRpsFailsPostsNothingAndPutsItsInvoicesBack) {
    segundaNotaEmpresa1();
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal IN (22001, 22002)"));
    // The client is looked up through invoice 22001 itself, so the bad address lands in the right
    // list whatever the client's id is. The text has no "@", which is what makes the RPS fail.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)"
                       " SELECT 992201, id_entidade_dest, 'FA', 'financeiro sem arroba' FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 22001"));
    envia({kNFSe, kNFSeBirigui}, [&](TF_eDoc& f) {
        EXPECT_EQ(cor(f, QStringLiteral("Atenção! O e-mail do destinatário não é um endereço válido: ")), ui::clRed) << log(f).toStdString();
        // Both invoices started in 'D', so the status at the end could not tell "put back" from
        // "never marked". This line in the log is what shows the return to typing.
        EXPECT_EQ(cor(f, QStringLiteral("NFSe 311 não foi recebido pelo Manager eDoc: voltou para digitação")), ui::clRed);
    }, 0);
    EXPECT_TRUE(fake.lotesNFSe().isEmpty());
    EXPECT_EQ(situacao(kNFSe), QStringLiteral("D"));
    EXPECT_EQ(situacao(kNFSeBirigui), QStringLiteral("D"));
}

TEST_F(AbaNFSe, AFailingInvoiceLetsTheNextOneFollowInTheResolveAndInTheLot) {
    segundaNotaEmpresa1();
    const auto novo = managerNovo(QStringLiteral("P"));
    fakes::ManagerEDocPeer& peer = *novo;
    // `managerNovo` sets the status of 22001 only, so the second invoice is put in processing
    // here. Both then come ticked for the resolve.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'P' WHERE id_nota_fiscal = 22002"));
    fakes::ManagerEDocPeer::NFSe pendente;
    pendente.nrps = QStringLiteral("311");
    pendente.serie = QStringLiteral("1");
    pendente.semHandle = true;  // its discard fails
    pendente.resultado.situacao = QStringLiteral("PENDENTE");
    // The failing invoice is the first of the two. Had it been the last, the test could not show
    // that the resolve goes on after an error.
    peer.nfse(QStringLiteral("22001"), pendente);
    fakes::ManagerEDocPeer::NFSe autorizada;
    autorizada.nrps = QStringLiteral("312");
    autorizada.serie = QStringLiteral("1");
    peer.nfse(QStringLiteral("22002"), autorizada);
    QStringList linhas;
    gerencia({kNFSe, kNFSeBirigui}, [&](TF_eDoc& f) {
        screen::click(f.btnResolve);
        linhas = f.RichProgresso->Lines();
        EXPECT_EQ(cor(f, QStringLiteral("Problemas ao descartar NFse do Manager e-Doc!")), ui::clRed);
    });
    EXPECT_TRUE(linhas.contains(QStringLiteral("NFSe 312"))) << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(situacao(kNFSe), QStringLiteral("P"));
    EXPECT_EQ(situacao(kNFSeBirigui), QStringLiteral("A"));
    peer.stop();
    // Company 1 still points at the peer that was just stopped. The lot below is scripted on the
    // shared `fake`, so the port has to go back first.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {fake.port()});

    // The lot: the first line an exception, the second still names invoice 312.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal IN (22001, 22002)"));
    fake.linhaLoteNFSe(QStringLiteral("22001"), QStringLiteral("EXCEPTION|EspdManNFSeException|RPS 311 com tomador inválido"));
    envia({kNFSe, kNFSeBirigui});
    // One dialog, showing 312. Had the exception line shifted the pairing of replies and invoices,
    // the dialog would have shown 311 for the second reply.
    EXPECT_EQ(chavesPedidas, QStringList{QStringLiteral("312")});
    EXPECT_EQ(situacao(kNFSeBirigui), QStringLiteral("A"));
}

}  // namespace
