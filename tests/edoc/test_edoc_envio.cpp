// The NF-e send, consult, resolve and discard against the fake manager: a batch and the outcome
// of each document, the reply lines as the consult reads them, EPEC and FS-DA, the refusals
// before anything is sent, the resolve and its failures, and the log's colours.
#include "edoc/U_eDoc.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"


namespace {

// Adds to the manager fixture the row reads, the selection and the request filters that the tests
// below share. A test usually puts a note's row into a known state with sql, scripts the fake's
// answer for that note's key, drives the screen inside gerencia, and reads the row and the fake's
// lots once the screen is gone. Scripted results are looked up by access key, so a test that
// changes the emission type has to script the changed key. Faults are mostly set up inside the
// screen's callback, after it has opened, so that they fall on the send or the resolve and not on
// the opening.
class EnvioNFe : public GerenciadorEDoc {
protected:
    QString texto(const QString& consulta) { return core::VarToStr(db::selectValue(banco->conn(), consulta)); }
    // The column text is concatenated into the SELECT as it stands, so an SQL expression works as
    // well as a plain name; the batch test passes a TO_CHAR of data_autorizacao this way. The
    // value is read afresh on each call, so it shows what the screen has written so far.
    QString valor(const QString& coluna, int id) {
        return texto(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
                            QString::number(id));
    }
    // The selection as the loading list or the order tabs hand it over: the ids under key 1.
    static db::Query& seleciona(TF_eDoc& f, const QList<int>& ids) {
        // Clearing key 1 comes first, or ids of an earlier selection in the same test would be
        // sent along with these.
        LimpaClausulaIn(1);
        for (int id : ids) InsereClausulaIn(1, id);
        // The query is closed before it is opened so that it runs again with the ids just
        // inserted; rows fetched before the insert would not show them.
        f.Q_NFeSelecionada.Close();
        f.Q_NFeSelecionada.Open();
        return f.Q_NFeSelecionada;
    }
    // Takes the first form field named "arquivo", the batch text posted to the manager. Without
    // such a field it returns an empty string, so the counts and searches made on it fail as
    // ordinary expectations.
    static QString arquivoPostado(const fakes::Request& r) {
        for (const auto& [n, v] : r.form)
            if (n == QLatin1String("arquivo")) return v;
        return {};
    }
    // Keeps the requests whose method is POST and whose path is exactly the one given, in the
    // order the fake recorded them. They are copies, so they stay valid whatever the fake receives
    // later.
    std::vector<fakes::Request> posts(const QString& caminho) {
        std::vector<fakes::Request> r;
        for (const fakes::Request& q : fake.requests())
            if (q.method == "POST" && q.path == caminho) r.push_back(q);
        return r;
    }
};

// Four notes go out in one lot and each has to end by its own outcome, so one refusal must not
// touch the others. Note 9001 has no scripted result and gets the fake's default, an
// authorisation. The other three are scripted as a duplicate, a schema failure and a denial.
TEST_F(EnvioNFe, ABatchOfFourEndsAuthorisedInProcessingDiscardedAndDenied) {
    // The protocol and the authorisation date are emptied so that the values checked at the end
    // can have come from this send alone.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 1, protocolo = NULL, data_autorizacao = NULL"
                       " WHERE id_nota_fiscal IN (9001, 9002, 9003, 9004)"));
    // The demo's own notes only: 9005 is a supplier's, which no authority takes from us.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET chave_acesso = '") + core::ChaveComFormaEmissao(chaveDaNota(9003), 1) + QStringLiteral("' WHERE id_nota_fiscal = 9003"));
    fake.resultado(QStringLiteral("nfe"), chaveDaNota(9002), resultado("REJEITADA", "539", "Rejeição: Duplicidade de NF-e"));
    fake.resultado(QStringLiteral("nfe"), chaveDaNota(9004), resultado("REJEITADA", "225", "Rejeição: Falha no Schema XML"));
    // Note 9003 is scripted under its key rewritten to emission type 1, the same key just stored
    // in its row. A result scripted under the former key would not be found, and the note would
    // come back with another outcome.
    fake.resultado(QStringLiteral("nfe"), core::ChaveComFormaEmissao(chaveDaNota(9003), 1), resultado("DENEGADA", "302", "Uso Denegado"));
    gerencia(9002, [&](TF_eDoc& f) {
        // The facade is called with the selection directly because the screen was opened on note
        // 9002 alone, and the button would send that one note.
        f.enviarNFeFacade(seleciona(f, {9001, 9002, 9003, 9004}));
        const QString texto = log(f);
        EXPECT_TRUE(texto.contains(QStringLiteral("Montando lote de envio NFe..."))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("NFe 1638 adicionado ao lote.")));
        EXPECT_EQ(cor(f, QStringLiteral("NFe: 1635 : Autorizado o uso da NF-e")), ui::clGreen);
        EXPECT_EQ(cor(f, QStringLiteral("NFe: 1638 : Código 539  Rejeição: Duplicidade de NF-e")), ui::clRed);
        // Entry notes have no receivable titles: the slip step after the send makes no slip.
        EXPECT_FALSE(texto.contains(QStringLiteral("Boletos"))) << texto.toStdString();
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9001), QStringLiteral("A"));
    // The fake builds the protocol from a seven-digit prefix and the last eight digits of the key,
    // fifteen in all, so a protocol stored on the wrong row of the lot would show here.
    EXPECT_EQ(valor(QStringLiteral("protocolo"), 9001), QStringLiteral("1352600") + chaveDaNota(9001).right(8));
    EXPECT_EQ(valor(QStringLiteral("TO_CHAR(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS')"), 9001), horaDoFake());
    // The stored file has to be the complete nfeProc envelope, the note together with its
    // protocol, so both its opening and its closing tag are checked.
    EXPECT_TRUE(valor(QStringLiteral("arquivo_nfe"), 9001).startsWith(QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")));
    EXPECT_TRUE(valor(QStringLiteral("arquivo_nfe"), 9001).endsWith(QStringLiteral("</nfeProc>")));
    // The sender recorded is the user of the database session, which is why the expected value is
    // asked of the database itself.
    EXPECT_EQ(valor(QStringLiteral("usuario_transmissao"), 9001), texto(QStringLiteral("SELECT USER FROM dual")));
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("P"));  // the description wins over REJEITADA
    // This note and 9002 both came back REJEITADA, and the description makes the difference: a
    // schema failure returns the note to typing to be mended, while a duplicate leaves it in
    // processing.
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9004), QStringLiteral("D"));
    EXPECT_EQ(valor(QStringLiteral("forma_emissao"), 9004), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9003), QStringLiteral("G"));
    // The note returned to typing is also the one discarded at the manager. The denied note and
    // the duplicate are kept there.
    EXPECT_EQ(fake.descartadas(), QStringList{chaveDaNota(9004)});
    const auto lotes = fake.lotes();
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].blocos, 4);
    // The ids were handed over as 9001, 9002, 9003, 9004, but the lot holds 9004 second: the order
    // is that of the selection query's rows, not that of the list.
    EXPECT_EQ(lotes[0].chaves, (QStringList{chaveDaNota(9001), chaveDaNota(9004), chaveDaNota(9002), core::ChaveComFormaEmissao(chaveDaNota(9003), 1)}));  // in the selection's order
    EXPECT_FALSE(lotes[0].ignorarModo);
    const auto enviados = posts(QStringLiteral("/ManagerAPIWeb/nfe/envia"));
    ASSERT_EQ(enviados.size(), 1u);
    // Four notes share a single lot header, so the header field occurs once although the lot has
    // four blocks.
    EXPECT_EQ(arquivoPostado(enviados[0]).count(QStringLiteral("NumLote=")), 1);
    // The header has to end in CRLF line breaks directly before the first INCLUIR block.
    EXPECT_TRUE(arquivoPostado(enviados[0]).contains(QStringLiteral("\r\nFormato=tx2\r\nINCLUIR\r\n")));
    // Neither the requests nor the log of the fake hold the password.
    for (const fakes::Request& r : fake.requests()) {
        EXPECT_FALSE(QString::fromUtf8(r.body).contains(kSenha));
        for (const auto& [n, v] : r.headers) EXPECT_FALSE(QString::fromUtf8(v).contains(QStringLiteral("nh@")));
    }
}

// Takes the same path as the batch test but from the button, with the one note the screen was
// opened on. The button has to be enabled again afterwards, and the text posted to the manager has
// to be kept in arquivo_tx2.
TEST_F(EnvioNFe, TheNoteTabsEnviaSendsTheNoteAndShowsItAuthorised) {
    gerencia(9002, [&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        EXPECT_TRUE(f.btnEnvia->isEnabled());
        EXPECT_EQ(cor(f, QStringLiteral("NFe: 1638 : Autorizado o uso da NF-e")), ui::clGreen);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("A"));
    EXPECT_FALSE(valor(QStringLiteral("arquivo_tx2"), 9002).isEmpty());
}

// One reply of the manager and the letter the screen has to make of it: the situation word and the
// description as they stand in the line, and whether the document counts as EPEC.
struct CasoLeitura {
    const char* situacao;
    const char* descricao;
    bool epec;
    edoc::TipoDocumento tipo;
    // Where no letter applies the situation word itself is expected, as with RECEBIDA outside
    // EPEC.
    const char* letra;
};

TEST_F(EnvioNFe, TheConsultLineGivesTheSituationLetter) {
    using edoc::TipoDocumento;
    // Several rows differ in one point to show what decides. REJEITADA gives D, but P when the
    // description says the note is already authorised or a duplicate, or when the note is EPEC. A
    // description of "lote em processamento" turns even AUTORIZADA into P. The date and time
    // rejection gives P for an MDF-e and D for an NF-e. INUTILIZADA gives D, but under EPEC it
    // stays the bare word.
    const CasoLeitura casos[] = {
        {"AUTORIZADA", "Autorizado o uso da NF-e", false, TipoDocumento::NFe, "A"},
        {"CANCELADA", "Cancelamento homologado", false, TipoDocumento::NFe, "C"},
        {"DENEGADA", "Uso Denegado", false, TipoDocumento::NFe, "G"},
        {"ENCERRADA", "Encerramento homologado", false, TipoDocumento::MDFe, "E"},
        {"REJEITADA", "Rejeição: Falha no Schema", false, TipoDocumento::NFe, "D"},
        {"REJEITADA", "Rejeição: NF-e já AUTORIZADO", false, TipoDocumento::NFe, "P"},
        {"REJEITADA", "Rejeição: Falha no Schema", true, TipoDocumento::NFe, "P"},
        {"INUTILIZADA", "Inutilização homologada", false, TipoDocumento::NFe, "D"},
        {"INUTILIZADA", "Inutilização homologada", true, TipoDocumento::NFe, "INUTILIZADA"},
        {"RECEBIDA", "Lote recebido", false, TipoDocumento::NFe, "RECEBIDA"},
        {"RECEBIDA", "Lote recebido", true, TipoDocumento::NFe, "P"},
        {"REGISTRADA", "Registrada", false, TipoDocumento::NFe, "REGISTRADA"},
        {"AUTORIZADA", "lote em processamento", false, TipoDocumento::NFe, "P"},
        {"REJEITADA", "Rejeição: Emissão POSTERIOR A DATA/HORA", false, TipoDocumento::MDFe, "P"},
        {"REJEITADA", "Rejeição: Emissão POSTERIOR A DATA/HORA", false, TipoDocumento::NFe, "D"},
        {"REJEITADA", "Rejeição: duplicidade de NF-e", false, TipoDocumento::CTe, "P"},
    };
    // The fixed fields from the left, the motive last (MDF-e: the closing fields before it).
    const auto linhaDe = [](const QString& chave, const QString& situacao, const QString& motivo, TipoDocumento tipo) {
        // Counting from 0, the key is field 1, the code 2, the situation 3, the number 8 and the
        // series 9. The motive is field 11 for an NF-e. An MDF-e carries the closing date and
        // closing protocol in 11 and 12, which moves its motive to 13.
        return QStringLiteral("135|") + chave + QStringLiteral("|100|") + situacao + QStringLiteral("|0||||1638|920||") +
               (tipo == TipoDocumento::MDFe ? QStringLiteral("20/12/2026 10:00:00|9876|") : QString()) + motivo;
    };
    gerencia(9002, [&](TF_eDoc& f) {
        for (const CasoLeitura& c : casos) {
            SCOPED_TRACE(std::string(c.situacao) + " / " + c.descricao + (c.epec ? " / EPEC" : ""));
            // The note id handed to the reader is 9002 in every row, so an EPEC row differs by the
            // key in its line, and r.EPEC has to follow from that key.
            const QString chave = c.epec ? chaveDaNota(9003) : chaveDaNota(9002);
            const TRetornoManager r =
                f.lerRetornoConsulta(linhaDe(chave, QString::fromUtf8(c.situacao), QString::fromUtf8(c.descricao), c.tipo), 9002, c.tipo);
            EXPECT_EQ(r.situacao, QString::fromUtf8(c.letra));
            EXPECT_EQ(r.EPEC, c.epec);
            EXPECT_EQ(r.numero_documento, QStringLiteral("1638"));
            EXPECT_EQ(r.descricaoRetorno, QString::fromUtf8(c.descricao));
        }
        // A motive holding the delimiter (the schema's pattern quoted) shifts no field, whatever the kind.
        const QString schema = QStringLiteral("Rejeição: Falha no Schema XML [pattern: (0|[1-9][0-9]{0,8})|E|| ]");
        // The motive holds four delimiters of its own. The reader therefore has to count a fixed
        // number of fields from the left, eleven before the motive or thirteen for an MDF-e, and
        // take all the rest as the motive. Splitting the whole line and taking the last piece
        // would leave just " ]".
        for (TipoDocumento tipo : {TipoDocumento::NFe, TipoDocumento::CTe, TipoDocumento::MDFe}) {
            const TRetornoManager r = f.lerRetornoConsulta(linhaDe(chaveDaNota(9002), QStringLiteral("REJEITADA"), schema, tipo), 9002, tipo);
            EXPECT_EQ(r.situacao, QStringLiteral("D"));
            EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
            EXPECT_EQ(r.numero_documento, QStringLiteral("1638"));
            EXPECT_EQ(r.serie_documento, QStringLiteral("920"));
            EXPECT_EQ(r.descricaoRetorno, schema);
            if (tipo == TipoDocumento::MDFe) {
                // Read from field 12, directly before the motive, so it would be the first value
                // to go wrong if the motive's delimiters shifted anything.
                EXPECT_EQ(r.protocoloEncerramento, QStringLiteral("9876"));
            }
        }
        // The words: the situation's own for NFS-e, the database's for the others.
        const QString linha = linhaDe(chaveDaNota(9002), QStringLiteral("AUTORIZADA"), QStringLiteral("ok"), TipoDocumento::NFe);
        // The same line is read under two document types, so the difference in wording comes from
        // the type alone.
        EXPECT_EQ(f.lerRetornoConsulta(linha, 1, TipoDocumento::NFe).descricaoSituacao, QStringLiteral("Autorizada"));
        EXPECT_EQ(f.lerRetornoConsulta(linha, 1, TipoDocumento::NFSe).descricaoSituacao, QStringLiteral("A"));
        // " EPEC " in the line marks a model 55 document as EPEC.
        EXPECT_TRUE(f.lerRetornoConsulta(linhaDe(chaveDaNota(9002), QStringLiteral("RECEBIDA"), QStringLiteral("Evento EPEC pendente"), TipoDocumento::NFe), 1,
                                         TipoDocumento::NFe)
                        .EPEC);
        // The XML is never read from the line: it is asked apart.
        EXPECT_TRUE(f.lerRetornoConsulta(linha + QStringLiteral("|<![CDATA[<nfeProc>x</nfeProc>]]>"), 1, TipoDocumento::NFe).xmlDestinatario.isEmpty());
        // A line with fields missing is refused.
        EXPECT_THROW(f.lerRetornoConsulta(QStringLiteral("135|") + chaveDaNota(9002) + QStringLiteral("|100|ok"), 1, TipoDocumento::NFe), core::Exception);
        // This line runs as far as the series and then stops, before the closing fields and the
        // motive that an MDF-e has, so a line with most of its fields is still refused.
        EXPECT_THROW(f.lerRetornoConsulta(QStringLiteral("135|") + chaveDaNota(9002) + QStringLiteral("|100|AUTORIZADA|0||||1638|920|"), 1, TipoDocumento::MDFe),
                     core::Exception);
    });
}

// The scripted result stays in force, so the second send gets the same answer as the first. That
// is what proves the limit: one discard, one more send with ignorarModo set, and then the note is
// left in processing instead of going round again.
TEST_F(EnvioNFe, AnEpecNoteInProcessingIsDiscardedAndSentOnceMoreAlone) {
    fake.resultado(QStringLiteral("nfe"), chaveDaNota(9002), resultado("RECEBIDA", "468", "Evento EPEC ainda não compartilhado"));
    gerencia(9002, [&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Por Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional")));
        EXPECT_TRUE(log(f).contains(QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ")));
    });
    const auto lotes = fake.lotes();
    ASSERT_EQ(lotes.size(), 2) << "never a third time";
    EXPECT_FALSE(lotes[0].ignorarModo);
    // The flag separates the two sends: the first lot went out without it, and the repeat asks the
    // manager to ignore the mode.
    EXPECT_TRUE(lotes[1].ignorarModo);
    EXPECT_EQ(lotes[1].chaves, QStringList{chaveDaNota(9002)});
    EXPECT_EQ(fake.descartadas(), QStringList{chaveDaNota(9002)});
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("P"));
}

// In EPEC the note goes out under a key of emission type 4, and the manager's EPEC event, made
// from the note, passes the EPEC's schemas.
TEST_F(EnvioNFe, AnEpecSendGoesOutWithAnEventTheEpecSchemaTakes) {
    gerencia(9002, [&](TF_eDoc& f) {
        // Index 3 is EPEC in this list and index 1 is FS-DA, as the emission types 4 and 5 stored
        // by the two contingency tests show. A contingency send also gets a reason, chosen in the
        // next line.
        f.comboModo->setItemIndex(3);
        f.ComboBoxMotivoContingencia->setItemIndex(0);
        screen::click(f.btnEnvia);
    });
    ASSERT_EQ(fake.lotes().size(), 1);
    const QString chave = fake.lotes()[0].chaves.value(0);
    // The emission type is the 35th digit of the 44-digit access key, after 2 digits of state, 4
    // of year and month, 14 of CNPJ, 2 of model, 3 of series and 9 of number: 34 digits, hence
    // index 34.
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("4"));
    // Asks the fake for its verdict on the event it makes from the note sent under this key. The
    // motive and the XML are printed on failure because the code alone would not say which element
    // was refused.
    const auto epec = fake.parecerFrete(QStringLiteral("nfe-epec"), chave);
    EXPECT_EQ(epec.cstat, QStringLiteral("100")) << epec.motivo.toStdString() << "\n" << epec.xml.toStdString();
    EXPECT_TRUE(epec.xml.contains(QStringLiteral("<descEvento>EPEC</descEvento>"))) << epec.xml.toStdString();
    EXPECT_EQ(valor(QStringLiteral("forma_emissao"), 9002), QStringLiteral("4"));
}

TEST_F(EnvioNFe, AnFsdaRegistrationIsProcessingWithItsOwnCodeAndText) {
    // The note in typing goes out under the key of its new emission type (5), its check digit anew.
    const QString chave9002 = chaveDaNota(9002);
    // The result has to be scripted under the key the note will leave with, so that key is worked
    // out before the send. Replacing the emission type changes the digits the check digit is
    // computed from, so the last digit may change too.
    const QString kChave9002FSDA = core::ChaveComFormaEmissao(chave9002, 5);
    fake.resultado(QStringLiteral("nfe"), kChave9002FSDA, resultado("REGISTRADA", "999", "Registrada em contingência"));
    gerencia(9002, [&](TF_eDoc& f) {
        f.comboModo->setItemIndex(1);
        f.ComboBoxMotivoContingencia->setItemIndex(0);
        f.enviarNFeFacade(seleciona(f, {9002}));
        // The situation is P, which is red in normal mode. In contingency it is the expected end
        // of the send, so the line is green and carries no code.
        EXPECT_EQ(cor(f, QStringLiteral("NFe: 1638 : NFe emitida em Contingência FS-DA")), ui::clGreen);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("P"));
    EXPECT_EQ(valor(QStringLiteral("forma_emissao"), 9002), QStringLiteral("5"));
    // The stored justification is the text of the reason chosen at index 0 of the list.
    EXPECT_EQ(valor(QStringLiteral("justificativa_contingencia"), 9002), QStringLiteral("SEFAZ fora do ar"));
    EXPECT_EQ(valor(QStringLiteral("chave_acesso"), 9002), kChave9002FSDA);
    EXPECT_FALSE(valor(QStringLiteral("data_hora_contingencia"), 9002).isEmpty());
    EXPECT_EQ(fake.lotes().value(0).chaves, QStringList{kChave9002FSDA});
    // And the record itself.
    gerencia(9002, [&](TF_eDoc& f) {
        TRetornoManager r;
        // The record is checked apart from the screen's log. In this reply line to a send the
        // motive comes before the situation, the reverse of the consult line. The motive
        // "Registrada" must give way to the contingency text while the code 999 is kept.
        f.tratarRetornoEnvio(9002, chave9002, r, false, QStringLiteral("FS-DA"),
                             QStringLiteral("1|") + chave9002 + QStringLiteral("|999|Registrada|REGISTRADA|0||||1638|920|"));
        EXPECT_EQ(r.situacao, QStringLiteral("P"));
        EXPECT_EQ(r.codigoRetorno, QStringLiteral("999"));
        EXPECT_EQ(r.descricaoRetorno, QStringLiteral("NFe emitida em Contingência FS-DA"));
        EXPECT_EQ(r.descricaoSituacao, QStringLiteral("Processamento"));
    });
}

// Two refusals that must come before any post: first the manager's automatic numbering, then an
// order whose entry and return notes are selected together. In both cases the notes have to stay
// in typing and no lot may reach the fake.
TEST_F(EnvioNFe, NothingLeavesTypingWhenTheManagerNumbersOrTheOrderMixesEntryAndExit) {
    fake.numeroAutomatico(true);
    gerencia(9002, [&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        EXPECT_EQ(cor(f, QStringLiteral("automática ativa no ManagerEdoc.")), ui::clRed);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("D"));
    EXPECT_TRUE(fake.lotes().isEmpty());
    // Switched off again because the second half has to get past this check to reach the one on
    // the order's notes.
    fake.numeroAutomatico(false);

    sql(QStringLiteral("INSERT INTO palun_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa) VALUES (1, 500, 1)"));
    // One settlement of order 500 holds both notes, 9001 as the entry and 9002 as the return. This
    // pairing is what the screen has to notice when both are selected.
    sql(QStringLiteral("INSERT INTO palun_pec.acerto_nota_fiscal (id_acerto, id_nota_fiscal, tipo) VALUES (1, 9001, 'Acerto')"));
    sql(QStringLiteral("INSERT INTO palun_pec.acerto_nota_fiscal (id_acerto, id_nota_fiscal, tipo) VALUES (1, 9002, 'Devolução')"));
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', tipo_documento = 1 WHERE id_nota_fiscal = 9001"));
    // Created without an owner, so the test frees the form itself after the modal call has
    // returned.
    TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
    // Registered before the screen is opened, because gerenciarOrdemCompra returns only when the
    // screen is closed. The steps in the callback run while it is open.
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form&) {
        TF_eDoc& f = *tela;
        screen::click(f.b_SelecionarTodos);
        // The message is announced before the click because the dialog opens within the click and
        // has to be answered there.
        dialogs().expect(QStringLiteral("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!"));
        screen::click(f.btnEnvia);
        // Closes the screen, which lets the modal call below return.
        screen::click(f.B_Sair);
    });
    tela->gerenciarOrdemCompra(500);
    ui::Free(tela);
    EXPECT_TRUE(fake.lotes().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9001), QStringLiteral("D"));
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("D"));
}

struct CasoSemResposta {
    const char* nome;
    // Run once the screen is open, so the opening still finds a working manager.
    std::function<void(fakes::ManagerEDocPeer&)> falha;
    const char* erro;      // the red line
    const char* situacao;  // of note 9002 afterwards
};

// Gone before the batch, the manager has received nothing and the note stays in typing; gone at
// the post of the batch, the note already in processing stays there to be resolved later.
TEST_F(EnvioNFe, AManagerThatDoesNotAnswerEndsTheSendInARedConnectionError) {
    // The two cases stand on either side of the moment the note is set to P. A stopped manager
    // already fails the questions asked before the lot, so the note stays D. A 503 to the post
    // comes after that moment, so the note is left P.
    const CasoSemResposta casos[] = {
        {"stopped", [](fakes::ManagerEDocPeer& m) { m.stop(); }, "Conexão recusada", "D"},
        {"no reply to the batch",
         [](fakes::ManagerEDocPeer& m) { m.queue("POST", QStringLiteral("/ManagerAPIWeb/nfe/envia"), fakes::Reply::text(503, "")); },
         "HTTP 503", "P"},
    };
    // Kept so that the fake can be started again on the port the program connects to.
    const int porta = fake.port();
    for (const CasoSemResposta& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', protocolo = NULL WHERE id_nota_fiscal = 9002"));
        // The "stopped" case leaves the fake down, and the next round needs it up before its
        // screen opens.
        if (!fake.running()) fake.start(porta);
        gerencia(9002, [&](TF_eDoc& f) {
            c.falha(fake);
            screen::click(f.btnEnvia);
            const QStringList linhas = f.RichProgresso->Lines();
            ASSERT_FALSE(linhas.isEmpty());
            EXPECT_TRUE(linhas.last().contains(QString::fromUtf8(c.erro))) << linhas.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(cor(f, linhas.last()), ui::clRed);
            EXPECT_TRUE(f.btnEnvia->isEnabled());
        });
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QString::fromUtf8(c.situacao));
        // The queued 503 is given in place of the fake's own handling of the post, so no lot is
        // recorded in that case either.
        EXPECT_TRUE(fake.lotes().isEmpty());
    }
    // No manager when the screen opens (the demo without its fakes): the connection error on the
    // failure panel, and "Envia" refuses before anything is sent.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = 9002"));
    fake.stop();
    // Expected before gerencia because the dialog appears while the screen is opening.
    dialogs().expect(QStringLiteral("Não foi possível conectar ao Manager eDoc. Verifique se o serviço está ativo e a conexão de rede!"));
    gerencia(9002, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.pnlFalhaComunicacao->isVisible());
        EXPECT_TRUE(f.lblFalhaComunicacao->Caption().contains(QStringLiteral("Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [")));
        EXPECT_TRUE(f.lblFalhaComunicacao->Caption().contains(QStringLiteral("Conexão recusada")));
        dialogs().expect(QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."));
        screen::click(f.btnEnvia);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("D"));
}

TEST_F(EnvioNFe, BadReplyLinesAreSkippedAndABadKeyNeverLeaves) {
    // The numbering answer, then the consult of the lot: a short line, a key of another note and a key that is not one.
    auto queueConsultas = [&] {
        // The pattern fits any two-part GET path, so the queued replies are told apart by their
        // order alone: the first answers the numbering question and the second the consult.
        fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, "NumeroAutomatico=0"));
        fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"),
                   fakes::Reply::text(200, ("1|" + chaveDaNota(9002) + "|100|curta\r\n1|" + chaveDaNota(9001) +
                                            "|100|ok|AUTORIZADA|0||||1635|920||\r\n1|3526ABC|100|ok|AUTORIZADA|0||||1|1||")
                                               .toUtf8()));
    };
    gerencia(9002, [&](TF_eDoc& f) {
        // Queued after the screen has opened, or the opening's own requests could take the replies
        // meant for the send.
        queueConsultas();
        screen::click(f.btnEnvia);
        // All three lines are skipped, each for its own reason: the first has four fields, the
        // second is complete but belongs to note 9001, which was not in the lot, and the third has
        // letters in its key.
        EXPECT_EQ(f.RichProgresso->Lines().filter(QStringLiteral("Linha de retorno ignorada: ")).size(), 3);
        // A skipped line is logged in black, as information, since it says nothing about how the
        // note ended.
        EXPECT_EQ(cor(f, QStringLiteral("Linha de retorno ignorada: 1|3526ABC")), ui::clBlack);
        // A key with anything but digits is refused before any request.
        const auto antes = fake.requests().size();
        EXPECT_THROW(f.descartarNFe(QStringLiteral("3526&x=1")), core::Exception);
        // A space is enough to refuse the key. The request count taken before shows that both
        // calls throw before anything is sent.
        EXPECT_THROW(f.consultarNFe(QStringLiteral("35 26"), 9002), core::Exception);
        EXPECT_EQ(fake.requests().size(), antes);
    });
    // With every line skipped there is no outcome for the note sent. It stays in processing, where
    // Resolve can still find out what became of it.
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("P"));
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9001), QStringLiteral("A"));
    EXPECT_EQ(valor(QStringLiteral("protocolo"), 9001), QStringLiteral("135260004518893")) << "the other note is left as it was";
}

// A send the wire or the manager breaks, through the screen: the note ends authorised, or back in
// typing with its message, and the manager takes it once. A post that never reached the manager
// leaves the note in processing until Resolve finds it unknown there.
TEST_F(EnvioNFe, EachBrokenSendEndsAuthorisedOrInTypingPostedOnce) {
    // A held reply is given up after 400 ms without data, so the stalled cases end quickly.
    core::Settings().setValue(QStringLiteral("Http/IdleTimeoutMs"), 400);
    const QString chave9002 = chaveDaNota(9002);
    const QString envia = QStringLiteral("/ManagerAPIWeb/nfe/envia"), consulta = QStringLiteral("/ManagerAPIWeb/nfe/consulta");
    // The authority's schema failure quotes the pattern, delimiter and all.
    const QString schema = QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe [nNF: pattern (0|[1-9]{1}[0-9]{0,8})|E]");
    struct Caso {
        const char* nome;
        std::function<void()> falha;
        // P means the screen could not learn the outcome and Resolve has to follow. D means the
        // reply was read and refused the note, and then there is nothing to resolve.
        const char* aposEnvio;  // the note's situation after Envia
        QString linha;          // its line in the log (red), after Envia or Resolve
        const char* fim;        // after Resolve (and Envia again when it went back to typing)
    };
    const QString naoRecebida = QStringLiteral("NFe 1638 não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.");
    // In the first case the lot is lost: Resolve puts the note back in typing with the message,
    // and a second Envia authorises it. In the two stalled cases the manager does hold the note,
    // so Resolve alone ends it as A and no message is expected. The last case is answered normally
    // and ends at once in D.
    const Caso casos[] = {
        // First: the manager has never heard of the note.
        {"the post dropped before the manager took it", [&] { fake.queue("POST", envia, fakes::Reply::text(502, "")); }, "P", naoRecebida, "A"},
        {"the post stalled after the manager took it", [&] { fake.retem("POST", envia); }, "P", QString(), "A"},
        {"the consult stalled", [&] { fake.retem("GET", consulta); }, "P", QString(), "A"},
        {"a motive holding the delimiter",
         [&] { fake.resultado(QStringLiteral("nfe"), chave9002, resultado("REJEITADA", "225", schema.toUtf8().constData())); }, "D",
         QStringLiteral("NFe: 1638 : Código 225  ") + schema, "D"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 1, protocolo = NULL, data_autorizacao = NULL,"
                           " chave_acesso = :1 WHERE id_nota_fiscal = 9002"),
            {chave9002});
        // Makes the fake forget the notes of the round before; otherwise the dropped post would
        // find the note already known and Resolve would not type it back.
        fake.esquece();
        int antes = 0;
        // Counted before the fault, so the difference at the end covers this round alone, whatever
        // lots the fake still lists.
        for (const auto& l : fake.lotes()) antes += int(l.chaves.count(chave9002));
        c.falha();
        gerencia(9002, [&](TF_eDoc& f) {
            screen::click(f.btnEnvia);
            EXPECT_TRUE(f.btnEnvia->isEnabled());
            if (QByteArray(c.aposEnvio) == "D") {
                EXPECT_EQ(cor(f, c.linha), ui::clRed) << log(f).toStdString();
            }
        });
        // Lets held replies go before Resolve runs, which needs the manager answering again.
        fake.solta();
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QString::fromUtf8(c.aposEnvio));
        if (QByteArray(c.aposEnvio) == "P") {
            gerencia(9002, [&](TF_eDoc& f) {
                screen::click(f.btnResolve);
                if (!c.linha.isEmpty()) {
                    EXPECT_EQ(log(f).count(c.linha), 1) << log(f).toStdString();
                    EXPECT_EQ(cor(f, c.linha), ui::clRed);
                }
            });
            // Applies to the dropped post, the one case that Resolve returns to typing. A new
            // screen is opened for it, as a user coming back would do.
            if (valor(QStringLiteral("situacao"), 9002) == QLatin1String("D")) gerencia(9002, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
        }
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QString::fromUtf8(c.fim));
        int depois = 0;
        for (const auto& l : fake.lotes()) depois += int(l.chaves.count(chave9002));
        // The dropped post is not in the fake's lots, so the repeated send makes one. A stalled
        // one was counted at the first send, so any repeat would make two.
        EXPECT_EQ(depois - antes, 1) << "the manager takes the note once";
    }
}

struct CasoResolve {
    const char* nome;
    std::function<void(fakes::ManagerEDocPeer&)> prepara;
    const char* situacao;
    // Whether the resolve has to discard the note at the manager, which is counted against the
    // discards made before the case.
    bool descarta;
    const char* linha;
};

TEST_F(EnvioNFe, TheResolveOfANoteInProcessing) {
    const QString resolve = QStringLiteral("/ManagerAPIWeb/nfe/resolve");
    // The scripted RECEBIDA makes the consult find the note undecided, so the screen goes on to
    // post the resolve. CANCELADA and DENEGADA are final answers that the note takes over
    // directly.
    const CasoResolve casos[] = {
        {"resolved", [&](fakes::ManagerEDocPeer& m) { m.resultado(QStringLiteral("nfe"), chaveDaNota(9003), resultado("RECEBIDA", "103", "Lote recebido")); },
         "A", false, " : Autorizado o uso da NF-e"},
        {"manager down", [&](fakes::ManagerEDocPeer& m) { m.stop(); }, "P", false,
         "Manager eDoc não respondeu; a NFe continua em processamento."},
        {"handle not found",
         [&](fakes::ManagerEDocPeer& m) {
             m.resultado(QStringLiteral("nfe"), chaveDaNota(9003), resultado("RECEBIDA", "103", "Lote recebido"));
             // A missing handle puts the note back in typing without a discard, while the other
             // exception in the next case also has it discarded at the manager.
             m.queue("POST", resolve, fakes::Reply::text(200, "EXCEPTION|EspdManNFeHandleNotFoundException|Handle não encontrado"));
         },
         "D", false, "EspdManNFeHandleNotFoundException Handle não encontrado"},
        {"other exception",
         [&](fakes::ManagerEDocPeer& m) {
             m.resultado(QStringLiteral("nfe"), chaveDaNota(9003), resultado("RECEBIDA", "103", "Lote recebido"));
             m.queue("POST", resolve, fakes::Reply::text(200, "EXCEPTION|EspdManNFeException|Falha na assinatura"));
         },
         "D", true, "EspdManNFeException Falha na assinatura"},
        {"cancelled at the authority: cancelled in the database too",
         [&](fakes::ManagerEDocPeer& m) { m.resultado(QStringLiteral("nfe"), chaveDaNota(9003), resultado("CANCELADA", "101", "Cancelamento homologado")); },
         "C", false, " : Cancelamento homologado"},
        {"denied", [&](fakes::ManagerEDocPeer& m) { m.resultado(QStringLiteral("nfe"), chaveDaNota(9003), resultado("DENEGADA", "302", "Uso Denegado")); },
         "G", false, " : Código 302  Uso Denegado"},
    };
    const int porta = fake.port();
    for (const CasoResolve& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts in processing with emission type 4, so the 1 checked after a discard is
        // a change the resolve made.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'P', forma_emissao = 4, data_emissao = TRUNC(SYSDATE) - 1 "
                           "WHERE id_nota_fiscal = 9003"));
        // Needed after the "manager down" case, which leaves the fake stopped.
        if (!fake.running()) fake.start(porta);
        const int descartadas = int(fake.descartadas().size());
        gerencia(9003, [&](TF_eDoc& f) {
            c.prepara(fake);
            screen::click(f.btnResolve);
            const QString s = QString::fromUtf8(c.situacao);
            // Authorised and cancelled are the two outcomes logged in green here; the others, the
            // unanswered resolve among them, are red.
            EXPECT_EQ(cor(f, QString::fromUtf8(c.linha)), s == QLatin1String("A") || s == QLatin1String("C") ? ui::clGreen : ui::clRed);
        });
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9003), QString::fromUtf8(c.situacao));
        EXPECT_EQ(int(fake.descartadas().size()) - descartadas, c.descarta ? 1 : 0);
        if (c.descarta) {
            EXPECT_EQ(valor(QStringLiteral("forma_emissao"), 9003), QStringLiteral("1"));
        }
    }
}

// The first half checks both contingency modes, where the button has to answer with a message and
// leave the note alone. The second half takes away the key: with nothing to ask the manager about,
// the note goes back to typing on the database side alone.
TEST_F(EnvioNFe, TheResolveRefusesContingencyModesAndTypesBackANoteWithoutKey) {
    gerencia(9003, [&](TF_eDoc& f) {
        // Both modes are tried on the same open screen, so the first refusal also must not prevent
        // the second.
        f.comboModo->setItemIndex(1);
        dialogs().expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        screen::click(f.btnResolve);
        f.comboModo->setItemIndex(3);
        dialogs().expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        screen::click(f.btnResolve);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9003), QStringLiteral("P"));
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET chave_acesso = NULL WHERE id_nota_fiscal = 9003"));
    gerencia(9003, [&](TF_eDoc& f) {
        screen::click(f.btnResolve);
        EXPECT_TRUE(log(f).contains(QStringLiteral("NFe Resolvida!!")));
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9003), QStringLiteral("D"));
    // The log says "NFe Resolvida!!" although no resolve was posted to the manager.
    EXPECT_TRUE(fake.resolvidas().isEmpty());
}

struct CasoCor {
    const char* situacao;
    // The mode is compared as text, as it stands in descricaoFormaEmissao, and it matters for P
    // alone: green in FS-DA and EPEC, red in normal mode.
    const char* modo;
    const char* texto;
    QColor cor;
};

TEST_F(EnvioNFe, EachOutcomeIsLoggedInItsColour) {
    // Colour and text go together: green lines leave out the return code, while red and black ones
    // show it before the description. A situation that is not one of the letters, such as
    // RECEBIDA, is black.
    const CasoCor casos[] = {
        {"A", "Normal", "NFe: 10 : Descrição", ui::clGreen},
        {"C", "Normal", "NFe: 10 : Descrição", ui::clGreen},
        {"P", "FS-DA", "NFe: 10 : Descrição", ui::clGreen},
        {"P", "EPEC", "NFe: 10 : Descrição", ui::clGreen},
        {"P", "Normal", "NFe: 10 : Código 123  Descrição", ui::clRed},
        {"D", "Normal", "NFe: 10 : Código 123  Descrição", ui::clRed},
        {"G", "Normal", "NFe: 10 : Código 123  Descrição", ui::clRed},
        {"RECEBIDA", "Normal", "NFe: 10 : Código 123  Descrição", ui::clBlack},
    };
    gerencia(9002, [&](TF_eDoc& f) {
        for (const CasoCor& c : casos) {
            SCOPED_TRACE(std::string(c.situacao) + " " + c.modo);
            // The log is compared whole below, so each case has to start from an empty one.
            f.RichProgresso->Clear();
            TRetornoManager r;
            r.situacao = QString::fromUtf8(c.situacao);
            r.descricaoFormaEmissao = QString::fromUtf8(c.modo);
            r.numero_documento = QStringLiteral("10");
            // The code is given with blanks around it, and the line has to show "Código 123"
            // without them.
            r.codigoRetorno = QStringLiteral(" 123 ");
            r.descricaoRetorno = QStringLiteral("Descrição");
            f.exibirRetornoDocumento(r, QStringLiteral("NFe"));
            EXPECT_EQ(f.RichProgresso->Lines(), QStringList{QString::fromUtf8(c.texto)});
            EXPECT_EQ(cor(f, QString::fromUtf8(c.texto)), c.cor);
        }
    });
}

TEST_F(EnvioNFe, TheCarrierRuleAndTheHooksOfOtherUnits) {
    // Freight modality 1 with neither a carrier's number nor a name is the combination the
    // validation has to refuse.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET modalidade_frete = 1, sequencial_transportadora = NULL, nome_transportadora = NULL"
                       " WHERE id_nota_fiscal = 9002"));
    gerencia(9002, [&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        EXPECT_EQ(cor(f, QStringLiteral("Transportadora não informada para a nota")), ui::clRed);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Problemas na Validação")));
        // Cleared so that anything found in the log afterwards was written by the two hooks called
        // next.
        f.RichProgresso->Clear();
        f.capturarTransacoesCartao();
        // Not a note of the credit service: its cancellation there asks nothing.
        f.cancelarFaturamentoSupplierPay(9002);
        // No card-sold note among the selection and no note of the credit service: nothing to say.
        EXPECT_TRUE(f.RichProgresso->Lines().isEmpty()) << f.RichProgresso->Lines().join(QLatin1Char('|')).toStdString();
    });
    // Nothing was posted: the refused note is back in typing at once, to be mended and sent.
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("D"));
    EXPECT_TRUE(fake.lotes().isEmpty());
}

}  // namespace

namespace {

// Notes that never reached the manager: the program stopped after setting 'P' and before the
// post, or the lot's build refused a note. Each ends back in typing with a way out, and a
// second send reaches the manager once.
TEST_F(EnvioNFe, ANoteTheManagerNeverReceivedGoesBackToTypingAndIsSentOnce) {
    const QString naoRecebida = QStringLiteral("NFe 1638 não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.");
    // The stopped program left the note in processing with its key; a new screen on the same
    // database resolves it.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'P', forma_emissao = 1, protocolo = NULL WHERE id_nota_fiscal = 9002"));
    gerencia(9002, [&](TF_eDoc& f) {
        screen::click(f.btnResolve);
        // The message is the screen's own wording for a note the manager does not know; the
        // manager's handle exception must not appear in its place.
        EXPECT_EQ(cor(f, naoRecebida), ui::clRed);
        EXPECT_FALSE(log(f).contains(QStringLiteral("EspdManNFeHandleNotFoundException"))) << log(f).toStdString();
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("D"));
    // The answer to the consult settled the matter, so neither a resolve nor a discard was posted
    // for a note the manager does not have.
    EXPECT_TRUE(fake.resolvidas().isEmpty()) << "nothing to resolve at the manager";
    EXPECT_TRUE(fake.descartadas().isEmpty());
    gerencia(9002, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("A"));
    ASSERT_EQ(fake.lotes().size(), 1);
    EXPECT_EQ(fake.lotes()[0].chaves, QStringList{chaveDaNota(9002)});

    // A note authorised before (a cancellation in flight) that the manager no longer holds is
    // never typed again: it stays in processing, with the reason in red.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'P' WHERE id_nota_fiscal = 9001"));
    gerencia(9001, [&](TF_eDoc& f) {
        screen::click(f.btnResolve);
        // This row keeps its protocol, unlike that of 9002, which was emptied above. Typing the
        // note again would risk a second send of a document already authorised.
        EXPECT_EQ(cor(f, QStringLiteral("NFe 1635 já autorizada não consta no Manager eDoc: continua em processamento.")), ui::clRed);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9001), QStringLiteral("P"));

    // A lot whose second note cannot be built: the first note, already in processing, goes back
    // to typing with it, and nothing is posted.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 1, protocolo = NULL WHERE id_nota_fiscal IN (9001, 9004)"));
    // Four digits cannot be an access key, so building the lot fails at this note, after 9001 has
    // been added.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET chave_acesso = '3526' WHERE id_nota_fiscal = 9004"));
    gerencia(9002, [&](TF_eDoc& f) {
        f.enviarNFeFacade(seleciona(f, {9001, 9004}));
        const QString texto = log(f);
        EXPECT_TRUE(texto.contains(QStringLiteral("NFe 1635 adicionado ao lote."))) << texto.toStdString();
        EXPECT_EQ(cor(f, QStringLiteral("NFe 2276 não foi recebido pelo Manager eDoc")), ui::clRed);
        // Note 9001 was sound and already added to the lot, yet it gets the same message, because
        // the lot is refused as a whole.
        EXPECT_EQ(cor(f, QStringLiteral("NFe 1635 não foi recebido pelo Manager eDoc")), ui::clRed);
        EXPECT_EQ(cor(f, QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!")), ui::clRed);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9001), QStringLiteral("D"));
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9004), QStringLiteral("D"));
    EXPECT_EQ(valor(QStringLiteral("forma_emissao"), 9001), QStringLiteral("1"));
    // The one lot counted is the second send of 9002 from the first part of this test.
    EXPECT_EQ(fake.lotes().size(), 1) << "no lot posted";
}

// A send that fails half-way leaves the note in processing; the resolve of a restarted screen
// finds out whether the manager took the lot, and the note is never posted twice.
TEST_F(EnvioNFe, AfterEveryFailureOfTheSendTheResolveFindsTheWayOut) {
    struct Caso {
        const char* nome;
        std::function<void()> falha;  // during the send
        const char* resolvida;        // after the resolve
        // Counts what the fake recorded, so a post answered by the queued 503 adds nothing, while
        // a failed consult comes after a lot that was taken.
        int lotes;                    // the lots the manager kept
    };
    const Caso casos[] = {
        {"the manager refused the lot's post", [&] { fake.queue("POST", QStringLiteral("/ManagerAPIWeb/nfe/envia"), fakes::Reply::text(503, "")); },
         "D", 0},
        {"the consult of the lot failed",
         [&] {
             // The first reply lets the send pass the numbering question; without it the 503 would
             // fall there, before the lot was posted.
             fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, "NumeroAutomatico=0"));
             fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(503, ""));
         },
         "A", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 1, protocolo = NULL WHERE id_nota_fiscal = 9002"));
        const int antes = int(fake.lotes().size());
        gerencia(9002, [&](TF_eDoc& f) {
            // Called with the screen already open, since the wide GET pattern would otherwise
            // serve requests made during the opening.
            c.falha();
            screen::click(f.btnEnvia);
        });
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QStringLiteral("P"));
        // A second screen is opened for the resolve, so everything it knows has to come from the
        // database and the manager, not from the screen that failed.
        gerencia(9002, [&](TF_eDoc& f) { screen::click(f.btnResolve); });
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9002), QString::fromUtf8(c.resolvida));
        EXPECT_EQ(int(fake.lotes().size()) - antes, c.lotes) << "each lot reached the manager at most once";
    }
}

}  // namespace
