// The company's own CT-e on the manager screen against the fake manager: the CT-e and trip
// tabs, the situations, the TX2 text in its three layouts, the send, the replies, resolve and
// discard, status and modes, the cancellation replies, and the XML export and e-mail.
#include "edoc/U_eDoc.h"
#include "fakes/AutoridadeCTe.h"
#include "fakes/AutoridadeNFe.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "TestPaths.h"

#include "platform/core/DigitosModulo.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The demo's CT-e: 9201 closed and typed (4.00, two vehicles, one driver), 9202 processing, 9203 authorised.

// A key of the public layout for CT-e number n of the demo company (series 1, normal emission).
QString chaveCTe(int n) {
    // The parts add up to the 43 digits before the check digit: 24 fixed ones, the last digit of
    // the series, the number in nine digits, the emission type and a code of eight. For n = 113
    // the number is 000000113 and the code 10000113. Above 9999 the code would grow past eight
    // digits and the key would be too long.
    const QString k = QStringLiteral("352612112223330001815700") + QStringLiteral("1") + QString::number(n).rightJustified(9, QLatin1Char('0')) +
                      QStringLiteral("1") + QStringLiteral("1000") + QString::number(n).rightJustified(4, QLatin1Char('0'));
    // Modulo 11 check digit: remainders 0 and 1 give 0, the others 11 minus the remainder. Number
    // 102 leaves 7, so its key ends in 4; number 103 leaves 1, so its key ends in 0. These are the
    // two keys written out in the layout tests below.
    const int r = core::SomaPesosModulo11(k, 9) % 11;
    return k + QString::number(r <= 1 ? 0 : 11 - r);
}

// Common ground of the CT-e tests. The tests change rows of palun_fis.cte by SQL, drive the screen
// through gerenciaCTe(), and read the outcome back from the database with valor(), from the
// screen's log with cor() and log(), or from the requests and lots that the fake manager recorded.
class CTeProprio : public GerenciadorEDoc {
protected:
    // A null column comes back as an empty text, which is how the tests check that nothing was
    // stored.
    QString texto(const QString& consulta) { return core::VarToStr(db::selectValue(banco->conn(), consulta)); }
    // coluna is pasted into the SELECT, so it may be a whole expression. The tests use this to
    // compare several columns at once, as in situacao || '/' || forma_emissao, which gives "D/1".
    QString valor(const QString& coluna, int id) {
        return texto(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM palun_fis.cte WHERE id_cte = ") + QString::number(id));
    }
    // A copy of the demo's CT-e 9201 under another id, number and key, with `mudancas` applied.
    void copiaCTe(int id, const QString& mudancas = {}) {
        // The column names are read from the dictionary, so the copy follows the table when
        // columns are added. For id 9210 the copy has number 110 and the key chaveCTe(110), and
        // its cargo rows get the original ids plus 900. Vehicles, drivers and other child rows are
        // not copied; a test that needs them inserts them.
        QStringList colunas;
        db::Query q(QStringLiteral("Q_Colunas"));
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("SELECT column_name FROM all_tab_columns WHERE owner = 'PALUN_FIS' AND table_name = 'CTE'"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) colunas << q.Fields(0).AsString();
        QStringList valores;
        // Each column selects itself, except the id, which is replaced by the new number as a
        // literal. The two joined lists must keep the same order, since the INSERT pairs them by
        // position.
        for (const QString& c : colunas) valores << (c.compare(QLatin1String("ID_CTE"), Qt::CaseInsensitive) == 0 ? QString::number(id) : c);
        sql(QStringLiteral("INSERT INTO palun_fis.cte (") + colunas.join(QLatin1Char(',')) + QStringLiteral(") SELECT ") + valores.join(QLatin1Char(',')) +
            QStringLiteral(" FROM palun_fis.cte WHERE id_cte = 9201"));
        const QString chave = chaveCTe(id - 9100);
        // Number, key, numeric code and check digit must agree. The code is the eight digits at
        // offset 35 of the key and the check digit is its last one. The copy is also taken off the
        // trip of the original.
        sql(QStringLiteral("UPDATE palun_fis.cte SET numero_documento = :1, chave_acesso = :2, codigo_numerico = :3, chave_acesso_dv = :4,"
                           " id_cte_viagem = NULL WHERE id_cte = :5"),
            {id - 9100, chave, chave.mid(35, 8).toInt(), chave.right(1).toInt(), id});
        // Applied after the number and key are set, so a test can override those as well. The text
        // goes into the statement as it is and must be a valid SET list.
        if (!mudancas.isEmpty()) sql(QStringLiteral("UPDATE palun_fis.cte SET ") + mudancas + QStringLiteral(" WHERE id_cte = ") + QString::number(id));
        // The cargo goes with it: the authority refuses a normal CT-e without its quantities.
        sql(QStringLiteral("INSERT INTO palun_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida, quantidade)"
                           " SELECT id_cte_carga + :1, :2, codigo_unidade_medida, tipo_medida, quantidade FROM palun_fis.cte_carga WHERE id_cte = 9201"),
            {(id - 9201) * 100, id});
    }
    // Ticks exactly the rows of `ids` on the CT-e tab, as the grid's check boxes do.
    static void marca(TF_eDoc& f, db::Query& q, const QList<int>& ids) {
        // Rows that are not in ids are unticked, so an empty list clears the selection. The loop
        // leaves the cursor at the end of the list; a test that cares about the current row has to
        // position it afterwards.
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(QStringLiteral("SEL")).setAsInteger(ids.contains(int(q.FieldByName(QStringLiteral("ID_CTE")).AsInteger())) ? 1 : 0);
            q.Post();
        }
        (void)f;
    }
    static QString arquivo(const fakes::Request& r) {
        for (const auto& [n, v] : r.form)
            if (n == QLatin1String("arquivo")) return v;
        return {};
    }
    // Filters the requests recorded so far by exact method and path. An empty result is how the
    // tests show that the screen asked nothing; clearRequests() starts a new count.
    std::vector<fakes::Request> pedidos(const QByteArray& metodo, const QString& caminho) {
        std::vector<fakes::Request> r;
        for (const fakes::Request& q : fake.requests())
            if (q.method == metodo && q.path == caminho) r.push_back(q);
        return r;
    }
};

// ---- tabs and situations ----

TEST_F(CTeProprio, TheCTeTabListsTheHostsCTeWithTypedAndProcessingOnesTicked) {
    // The three CT-e cover the opening rule: the typed 101 and the processing 102 come ticked, the
    // authorised 103 does not. The expected lines join number, tick and cargo value, the last as
    // displayed, with Brazilian separators.
    gerenciaCTe({9201, 9202, 9203}, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.TabSheetCTe->TabVisible());
        for (ui::TabSheet* t : {f.TabSheetNFe, f.TabSheetViagem, f.TabSheetRomaneio, f.TabSheetMDFe, f.TabSheetNFSe})
            EXPECT_FALSE(t->TabVisible()) << t->objectName().toStdString();
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetCTe);
        EXPECT_EQ(f.lblImpressao->Caption(), QStringLiteral("DACTE"));
        EXPECT_TRUE(f.Panel4->isVisibleTo(&f));
        EXPECT_FALSE(f.BtnCertificados->isVisibleTo(&f));
        EXPECT_EQ(f.comboModo->Items(),
                  (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("SVC-SP")}));
        EXPECT_EQ(f.queryAtiva(), &f.Q_Cte);
        QStringList linhas;
        for (f.Q_Cte.First(); !f.Q_Cte.Eof(); f.Q_Cte.Next())
            linhas << f.Q_Cte.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char(':') +
                          f.Q_Cte.FieldByName(QStringLiteral("SEL")).AsString() + QLatin1Char(':') +
                          f.Q_Cte.FieldByName(QStringLiteral("VALOR_TOTAL_CARGA")).DisplayText();
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("101:1:186.420,50"), QStringLiteral("102:1:141.200,00"), QStringLiteral("103:0:198.730,00")}));
        // The selection holds the ticked rows only.
        db::Query& s = f.selecionarCTe();
        EXPECT_EQ(s.RecordCount(), 2);
        // Inverting turns the ticks 1, 1, 0 into 0, 0, 1, so the selection must be read again with
        // selecionarCTe() and then holds 9203 alone.
        screen::click(f.b_InverterSelecao);
        EXPECT_EQ(f.selecionarCTe().RecordCount(), 1);
        EXPECT_EQ(f.Q_CTeSelecionado.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), 9203);
    });
}

TEST_F(CTeProprio, TheTripTabShowsTheTripsCTeAndNoCTeShowsOnlyAWarning) {
    // With the last argument true the id is that of a trip and not of a CT-e: 9301 is opened and
    // its CT-e 9201 is listed.
    gerenciaCTe({9301}, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.TabSheetViagem->TabVisible());
        EXPECT_FALSE(f.TabSheetCTe->TabVisible());
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetViagem);
        ASSERT_EQ(f.Q_Viagem.RecordCount(), 1);
        EXPECT_EQ(f.Q_Viagem.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), 9201);
        EXPECT_TRUE(f.abaCTeAtiva());
        screen::snapshot(&f, QStringLiteral("edoc_viagem"));
    }, true);
    for (bool viagem : {false, true}) {
        dialogs().expect(viagem ? QStringLiteral("Nenhum documento eletrônico a ser gerenciado")
                                : QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
        // The screen takes its documents from a list stored under a key, here 14 for the trip and
        // 15 for the CT-e. Emptying it gives the case without documents. The form is created by
        // hand because it must return without showing, and is therefore freed by hand too.
        LimpaClausulaIn(viagem ? 14 : 15);
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        viagem ? f->gerenciarViagem() : f->gerenciarCTe();  // no modal expected: the screen never shows
        ui::Free(f);
    }
}

TEST_F(CTeProprio, TheSettersWriteTheirColumnsAndLeaveReplicationOff) {
    // The transmitting user is compared with the database session's user, read here so that the
    // test does not depend on the account it runs under.
    const QString user = texto(QStringLiteral("SELECT USER FROM dual"));
    gerenciaCTe({9202}, [&](TF_eDoc& f) {
        // The emission form is set to 5 first, so that the 1 read afterwards proves that going
        // back to typing resets it.
        sql(QStringLiteral("UPDATE palun_fis.cte SET forma_emissao = 5 WHERE id_cte = 9202"));
        f.setarSituacaoCTeDigitacao(9202);
        EXPECT_EQ(valor(QStringLiteral("situacao || '/' || forma_emissao"), 9202), QStringLiteral("D/1"));
        f.setarSituacaoCTeProcessamento(9202);
        EXPECT_EQ(valor(QStringLiteral("situacao || '/' || usuario_transmissao"), 9202), QStringLiteral("P/") + user);

        TRetornoManager r;
        r.id_documento = 9202;
        // Situation P with protocol and date filled in: the reply looks complete, but the setter
        // must go by the situation and write nothing. The same reply with A is written in full.
        r.situacao = QStringLiteral("P");
        r.protocolo = QStringLiteral("135260001112223");
        r.dataAutorizacao = QStringLiteral("16/12/2026 11:45:10");
        f.setarSituacaoCTeAutorizada(r);
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9202), QStringLiteral("P"));  // a reply in processing writes nothing
        EXPECT_EQ(valor(QStringLiteral("numero_protocolo"), 9202), QString());
        r.situacao = QStringLiteral("A");
        f.setarSituacaoCTeAutorizada(r);
        EXPECT_EQ(valor(QStringLiteral("situacao || '/' || numero_protocolo || '/' || TO_CHAR(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS')"), 9202),
                  QStringLiteral("A/135260001112223/16/12/2026 11:45:10"));

        f.setarSituacaoCTeDenegado(9202);
        EXPECT_EQ(valor(QStringLiteral("situacao || '/' || cancelamento_registrado"), 9202), QStringLiteral("G/G"));
        // The flag is a package state of the database session. It is read after a successful
        // setter and again after one that failed, since a flag left on would also affect the
        // statements that follow in the session.
        EXPECT_EQ(texto(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), QStringLiteral("0"));
        // An unknown CT-e makes the server routine fail: the setter's own first line, and replication off.
        try {
            // 99999 does not exist, so the call must throw; ADD_FAILURE catches the case where it
            // returns. The message has to begin with the setter's own line.
            f.setarSituacaoCTeDenegado(99999);
            ADD_FAILURE() << "no error";
        } catch (const core::Exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Problemas ao setar a CTe Denegada\n"))) << e.what();
        }
        EXPECT_EQ(texto(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), QStringLiteral("0"));
    });
}

TEST_F(CTeProprio, ACancellationReplyIsAcceptedOnlyWith101Or135) {
    // A reply has three parts separated by bars: protocol, code and text. The rejected one has an
    // empty protocol, so its code is still the second part.
    struct Caso {
        const char* retorno;
        bool aceito;
    };
    const Caso casos[] = {{"135260009990001|135|Evento registrado e vinculado a CT-e", true},
                          {"135260009990002|101|Cancelamento de CT-e homologado", true},
                          {"|999|Rejeição: Erro não catalogado", false}};
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.retorno);
            // Each round starts again from an authorised CT-e without a cancellation protocol;
            // otherwise the second case would pass on what the first one stored.
            sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'A', numero_protocolo_cancelamento = NULL WHERE id_cte = 9203"));
            f.justificativaCancelamentoCTe = QStringLiteral("Valor do frete digitado errado");
            const QString r = QString::fromUtf8(c.retorno);
            if (c.aceito) {
                // The accepted reply returns its code, 135 or 101. The expected row is built from
                // the same reply: situation C, the protocol from the first part, and the reason
                // that was set on the form before the call.
                EXPECT_EQ(f.validaRetornoCancelamentoCTe(r, 9203), r.section(QLatin1Char('|'), 1, 1));
                EXPECT_EQ(valor(QStringLiteral("situacao || '/' || numero_protocolo_cancelamento || '/' || justificativa_cancelamento"), 9203),
                          QStringLiteral("C/") + r.section(QLatin1Char('|'), 0, 0) + QStringLiteral("/Valor do frete digitado errado"));
                EXPECT_EQ(cor(f, r.section(QLatin1Char('|'), 2)), ui::clGreen);
            } else {
                // A rejection is reported by exception, and the CT-e must stay authorised.
                EXPECT_THROW(f.validaRetornoCancelamentoCTe(r, 9203), core::Exception);
                EXPECT_EQ(valor(QStringLiteral("situacao"), 9203), QStringLiteral("A"));
            }
        }
    });
}

// ---- the TX2 text ----

class TextoCTe : public CTeProprio {
protected:
    void SetUp() override {
        // The goldens hold the keys of a demo made in December 2026.
        demoFeitaEm = core::TDateTime::fromParts(2026, 12, 28, 10, 0, 0);
        // The base runs after demoFeitaEm is set, so that the demo is made with that date and its
        // keys match the goldens.
        CTeProprio::SetUp();
        sql(QStringLiteral("UPDATE palun_fis.cte SET data_emissao = TO_DATE('2026-12-16 08:00:00', 'YYYY-MM-DD HH24:MI:SS')"));
        // Entity 9103 has a full address and, through the next statement, an e-mail of type FA. It
        // serves as the other taker, as the dispatcher or as the pick-up place, depending on the
        // test.
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, inscricao_estadual, endereco,"
                           " numero, complemento, bairro, cep, cidade, uf, fone, fantasia, codigo_ibge_cidade, nao_contribuinte_icms)"
                           " VALUES (9103, 'Distribuidora Oeste Paulista de Alimentos Ltda', 'J', '33445566000186', 1, 'ISENTO',"
                           " 'Rua Doze de Outubro', '455', 'Galpão 3', 'Vila Marcondes', '19030130', 'Presidente Prudente', 'SP',"
                           " '1832219900', 'Oeste Alimentos', 3541406, 0)"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)"
                           " VALUES (99103, 9103, 'FA', 'nfe@oestealimentos.com.br')"));
        // The two service materials are what the complement's components refer to.
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)"
                           " VALUES (9801, 'Frete peso resfriado', 'SV', 'UN')"));
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)"
                           " VALUES (9802, 'Pedágio', 'SV', 'UN')"));
    }
    // Builds the text of one CT-e on an open screen and returns its lines. It also checks, for
    // every test that calls it, that the builder hands back the stored key and that the copy kept
    // in arquivo_tx2 equals the lines joined by CR LF.
    QStringList monta(int id) {
        QStringList linhas;
        gerenciaCTe({id}, [&](TF_eDoc& f) {
            TCTe c;
            c.id_cte = id;
            f.montarTX2CTe(c);
            linhas = c.CTe;
            EXPECT_EQ(c.chave_acesso, valor(QStringLiteral("chave_acesso"), id));
            EXPECT_EQ(valor(QStringLiteral("arquivo_tx2"), id), linhas.join(QStringLiteral("\r\n")));  // the stored copy
        });
        return linhas;
    }
    // The prefix is compared without regard to case, because the tests write the tags in mixed
    // case, such as xTexto_90, while the built lines have them in capitals. The returned lines
    // keep their order and their own case.
    static QStringList comecam(const QStringList& linhas, const QString& prefixo) {
        QStringList r;
        for (const QString& l : linhas)
            if (l.startsWith(prefixo, Qt::CaseInsensitive)) r << l;
        return r;
    }
};

TEST_F(TextoCTe, Layout400WithTheOtherTakerAndTheVehiclesAsObservations) {
    // A sender other than the emitter, so that the text tells one from the other.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, inscricao_estadual, endereco,"
                       " numero, bairro, cep, cidade, uf, fone, fantasia, codigo_ibge_cidade, nao_contribuinte_icms)"
                       " VALUES (9104, 'Laticínios Alta Paulista Ltda', 'J', '44992211000123', 1, '587001234119', 'Avenida Brasil',"
                       " '1200', 'Centro', '17800000', 'Adamantina', 'SP', '1835214400', 'Alta Paulista', 3500105, 0)"));
    // Gives the addressee's entity a client row with a SUFRAMA number, the source of the ISUF_204
    // line checked below.
    sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, suframa)"
                       " VALUES (99102, 9102, 'Supermercados Bom Preço Campinas Ltda', '200106023')"));
    // Role 4 makes entity 9103 the taker instead of one of the parties. The same update fills the
    // reduction, benefit and destination state tax columns, so that the golden covers those lines
    // too.
    sql(QStringLiteral("UPDATE palun_fis.cte SET remetente_id_entidade = 9104, tomador_papel = 4, tomador_id_entidade = 9103, icms_cst = '90', icms_aliquota_reducao = 20,"
                       " valor_desoneracao_icms = 0, codigo_beneficio_icms = 'SP800012', difa_base_calc_uf_destino = 4850,"
                       " difa_aliquota_uf_destino = 18, difa_aliquota_interestadual = 12, difa_percentual_partilha = 100,"
                       " difa_valor_icms_uf_destino = 291, difa_valor_icms_uf_inicio = 0, difa_percentual_combate_pobre = 2,"
                       " difa_valor_combate_pobreza = 97 WHERE id_cte = 9201"));
    const QStringList t = monta(9201);
    confereGoldenTX2(t, QStringLiteral("cte_400_tomador_outros.tx2"));
    EXPECT_EQ(t.first(), QStringLiteral("incluirCTe"));
    EXPECT_TRUE(t.contains(QStringLiteral("CNPJ_95=11222333000181")));
    EXPECT_TRUE(t.contains(QStringLiteral("CNPJ_112=44992211000123")));
    EXPECT_TRUE(t.contains(QStringLiteral("ISUF_204=200106023")));
    // The demo's two vehicles and its driver are written as observations: two plates, then the
    // name. The field names below must come in the same order, since text and name of an
    // observation are matched by position.
    EXPECT_EQ(comecam(t, QStringLiteral("xTexto_90=")),
              (QStringList{QStringLiteral("XTEXTO_90=FRG7R88"), QStringLiteral("XTEXTO_90=FRG4C21"),
                           QStringLiteral("XTEXTO_90=Carlos Henrique da Silva")}));
    EXPECT_EQ(comecam(t, QStringLiteral("xCampo_89=")),
              (QStringList{QStringLiteral("XCAMPO_89=PLACA"), QStringLiteral("XCAMPO_89=PLACA"), QStringLiteral("XCAMPO_89=MOTORISTA")}));
    // The last line takes the billing address of the taker, entity 9103, and not one of the
    // addressee.
    EXPECT_EQ(t.last(), QStringLiteral("emaildestinatario=nfe@oestealimentos.com.br"));
}

TEST_F(TextoCTe, AComplementIn400CarriesEachStoredComplementAndItsOwnKey) {
    // The CT-e's own column names 9203, and the two rows inserted next name 9202 and 9201. That
    // makes three complement blocks, 2 + 1, which is the count checked below.
    copiaCTe(9210, QStringLiteral("tipo_cte = 1, cidade_ini_uf = 'PR', cfop = 6932, icms_cst = '90', chave_acesso_complemento = '") + chaveDoCTe(9203) +
                       QStringLiteral("'"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_complemento (id_cte_complemento, id_cte, chave_acesso_complemento) VALUES (1, 9210, :1)"),
        {chaveDoCTe(9202)});
    sql(QStringLiteral("INSERT INTO palun_fis.cte_complemento (id_cte_complemento, id_cte, chave_acesso_complemento) VALUES (2, 9210, :1)"),
        {chaveDoCTe(9201)});
    // Both components hang on complement 1. They are stored so that their absence from the 4.00
    // text is a decision of the layout and not a lack of data.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_complemento_componente (id_cte_complemento_componente, id_cte_complemento, codigo_material, valor)"
                       " VALUES (1, 1, 9801, 120.5)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_complemento_componente (id_cte_complemento_componente, id_cte_complemento, codigo_material, valor)"
                       " VALUES (2, 1, 9802, 33)"));
    const QStringList t = monta(9210);
    confereGoldenTX2(t, QStringLiteral("cte_400_complemento.tx2"));
    EXPECT_EQ(t.count(QStringLiteral("incluirinfCTeComp")), 3);
    EXPECT_EQ(t.count(QStringLiteral("incluircompComp")), 0);  // the 4.00 complement has no place for them
    EXPECT_EQ(comecam(t, QStringLiteral("CST_630=")), QStringList{QStringLiteral("CST_630=90")});  // another state than the emitter's
    // The starting state PR sends CST 90 to tag 630, so tag 624 must be missing; writing both
    // would give the tax twice.
    EXPECT_TRUE(comecam(t, QStringLiteral("CST_624=")).isEmpty());
}

TEST_F(TextoCTe, Layout300InHomologationWritesTheFixedNames) {
    copiaCTe(9211, QStringLiteral("versao_modal = '3.00', expedidor_id_entidade = 9103"));
    // copiaCTe() brings no vehicles, so this layout gets one of its own.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, placa_veiculo, tipo_rodado, uf, capacidade_kg)"
                       " VALUES (921101, 9211, 'ABC1D23', '02', 'SP', 12000)"));
    const QStringList t = monta(9211);
    confereGoldenTX2(t, QStringLiteral("cte_300_homologacao.tx2"));
    const QString fixo = QStringLiteral("=CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    // Four parties are replaced by the fixed homologation name, among them the dispatcher 9103 set
    // above. The whole line is compared, so a real name left in place fails the test.
    for (const char* k : {"XNOME_97", "XNOME_115", "XNOME_168", "XNOME_202"}) EXPECT_TRUE(t.contains(QLatin1String(k) + fixo)) << k;
    EXPECT_TRUE(comecam(t, QStringLiteral("xNome_185=")).isEmpty());  // no receiver
}

TEST_F(TextoCTe, TheOldestLayoutWritesVehiclesDriversTollsInsuranceAndPickUp) {
    // With retirada_diferente on, the pick-up place is entity 9103, whose CNPJ is expected in
    // CNPJ_217. Version 2.00 selects the oldest layout.
    copiaCTe(9212, QStringLiteral("versao_modal = '2.00', retirada_diferente = 1, retirada_id_entidade = 9103, forma_pagamento = 1,"
                                  " registro_ciot = '123456789012', mrodo_lotacao = 0"));
    // A third party's vehicle with its owner's data. The CPF is stored with punctuation and the
    // state registration in small letters, to show that the text carries 52998224725 and ISENTO.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, codigo_equipamento, renavam, placa_veiculo, tara, capacidade_kg,"
                       " tipo_propriedade_veiculo, tipo_rodado, uf, tipo_proprietario, proprietario_documento, proprietario_rntrc,"
                       " proprietario_nome, proprietario_ie, proprietario_uf)"
                       " VALUES (921201, 9212, 'AG-3', '4455667', 'AGR2B45', 7000, 15000, 'T', '01', 'SP', 'F', '529.982.247-25', '4455',"
                       " 'Carlos Henrique da Silva', 'isento', 'SP')"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_motorista (id_cte_motorista, id_cte, nome, cpf) VALUES (921201, 9212, 'Carlos Henrique da Silva', '529.982.247-25')"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_vale_pedagio (id_cte_vale_pedagio, id_cte, cnpj_fornecedor, numero_comprovante, cnpj_pagamento)"
                       " VALUES (1, 9212, '12.345.678/0001-95', '000123', '11.222.333/0001-81')"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_seguro (id_cte_seguro, id_cte, responsavel, nome_seguradora, numero_apolice, numero_averbacao, valor_carga)"
                       " VALUES (1, 9212, 4, 'Seguradora Rodoviária', 'AP-7788', 'AV-001', 0)"));
    // An own vehicle that nevertheless has an owner's state stored. UF_349 must come out once, for
    // the third party's vehicle, although both rows have a value.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, placa_veiculo, tipo_propriedade_veiculo, tipo_rodado, uf,"
                       " proprietario_uf) VALUES (921202, 9212, 'FRG4C21', 'P', '03', 'SP', 'SP')"));
    const QStringList t = monta(9212);
    confereGoldenTX2(t, QStringLiteral("cte_antigo.tx2"));
    EXPECT_EQ(comecam(t, QStringLiteral("UF_349=")), QStringList{QStringLiteral("UF_349=SP")});  // the third party's only
    // In this layout vehicle, driver, toll and insurance have groups of their own, so the
    // observation group that carries plates and driver in 4.00 must not appear.
    for (const char* g : {"incluirveic", "incluirmoto", "incluirvalePed", "incluirseg"}) EXPECT_TRUE(t.contains(QLatin1String(g))) << g;
    EXPECT_FALSE(t.contains(QStringLiteral("incluirObsCont")));
    EXPECT_TRUE(t.contains(QStringLiteral("VERSAO_2=2.00")));
    EXPECT_TRUE(t.contains(QStringLiteral("CNPJ_217=33445566000186")));
    EXPECT_TRUE(t.contains(QStringLiteral("IE_348=ISENTO")));
    EXPECT_TRUE(t.contains(QStringLiteral("CPF_344=52998224725")));
    EXPECT_FALSE(t.contains(QStringLiteral("VCARGA_675=0.00")));  // an insured value of 0 is left out
}

TEST_F(TextoCTe, TakerZeroWritesItsRoleAndNoneOfTheOtherTakersKeys) {
    // Entity 9103 is stored as taker, but role 0 points to the sender. The role decides, so none
    // of the other taker's tags may be written although the data is there.
    sql(QStringLiteral("UPDATE palun_fis.cte SET tomador_papel = 0, tomador_id_entidade = 9103 WHERE id_cte = 9201"));
    const QStringList t = monta(9201);
    EXPECT_TRUE(t.contains(QStringLiteral("TOMA_36=0")));
    const QStringList proibidas = {QStringLiteral("TOMA_38="), QStringLiteral("CNPJ_39="), QStringLiteral("XNOME_42="), QStringLiteral("XPAIS_55="),
                                   QStringLiteral("EMAIL_601=")};
    for (const QString& k : proibidas) EXPECT_TRUE(comecam(t, k).isEmpty()) << k.toStdString();
    // The sender is the taker: the e-mail goes to its billing addresses, and it has none.
    EXPECT_EQ(t.last(), QStringLiteral("emaildestinatario="));
}

// A CT-e without a layout of its own is of the oldest one; a substitute keeps its taker when the
// replaced CT-e has none stored; an own vehicle carries no owner's state.
TEST_F(TextoCTe, TheHeaderOfTheLayoutsTellsNullFromTheirOwnValues) {
    // presentes are whole lines that must be in the text; ausentes are prefixes of which no line
    // may start. The second kind finds a tag whatever its value is.
    struct Caso {
        const char* nome;
        const char* mudancas;
        QStringList presentes, ausentes;
    };
    const QString fixo = QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    const Caso casos[] = {
        {"sem layout, anulação", "versao_modal = NULL, tipo_cte = 2, cteanu_ch_acesso_anulada = '35261211222333000181570010000001031100001030'",
         {QStringLiteral("XNOME_97=") + fixo, QStringLiteral("CHCTE_509=35261211222333000181570010000001031100001030"),
          QStringLiteral("VERSAO_2=2.00")},
         {}},
        {"sem layout, substituição", "versao_modal = NULL, tipo_cte = 3, ctesub_tomador_icms = 1, ctesub_chv_cte_emitido_tomador = 1,"
                                      " ctesub_ch_acesso_cte = '35261211222333000181570010000001021100001024'",
         {QStringLiteral("REFCTE_463=35261211222333000181570010000001021100001024")},
         {}},
        {"4.00, substituto de tomador nulo e papel 0", "tipo_cte = 3, tomador_papel = 0, tomador_id_entidade = NULL, id_cte_substituido = 9202",
         {},
         {QStringLiteral("INDALTERATOMA_1412=")}},
        {"4.00, substituto com outro tomador", "tipo_cte = 3, tomador_papel = 3, id_cte_substituido = 9202",
         {QStringLiteral("INDALTERATOMA_1412=1")},
         {}},
    };
    // 9202 is the CT-e being replaced in the last two cases. Without a stored taker of its own,
    // the comparison depends on the substitute: role 0 without an entity counts as unchanged, role
    // 3 as changed.
    sql(QStringLiteral("UPDATE palun_fis.cte SET tomador_papel = NULL, tomador_id_entidade = NULL WHERE id_cte = 9202"));
    int id = 9220;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The id is raised before use, so the copies are 9221 to 9224 and each case has its own
        // row, number and key.
        copiaCTe(++id, QString::fromUtf8(c.mudancas));
        const QStringList t = monta(id);
        for (const QString& p : c.presentes) EXPECT_TRUE(t.contains(p)) << p.toStdString();
        for (const QString& a : c.ausentes) EXPECT_TRUE(comecam(t, a).isEmpty()) << a.toStdString();
    }
}

// An FS-DA CT-e carries its contingency's date and reason, and its key the emission type 5: so
// written it passes the authority's gate; under a normal emission's key it is refused.
TEST_F(TextoCTe, AnFsdaCTePassesTheGateOnlyUnderAKeyOfItsEmissionType) {
    const QString normal = chaveCTe(130);
    // The emission type is the digit at offset 34. It is changed from 1 to 5 and the eight digits
    // of the code are kept; the check digit is then computed anew, because it covers the changed
    // digit.
    const QString base = normal.left(34) + QLatin1Char('5') + normal.mid(35, 8);
    const QString fsda = base + QString::number(fakes::AutoridadeNFe::digitoChave(base));
    copiaCTe(9230, QStringLiteral("forma_emissao = 5, contingencia_data = TO_DATE('2026-12-16 07:30:00', 'YYYY-MM-DD HH24:MI:SS'),"
                                  " contingencia_justificativa = 'Falha de comunicação com a SEFAZ autorizadora'"));
    // Both rounds send emission form 5 and its contingency data. Only the key differs, so 227 can
    // come from nothing but the emission type inside the key.
    const struct {
        QString chave;
        const char* cstat;
    } casos[] = {{fsda, "100"}, {normal, "227"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cstat);
        // The stored check digit column has to follow the key; otherwise the text would contradict
        // itself and the gate could refuse it for another reason.
        sql(QStringLiteral("UPDATE palun_fis.cte SET chave_acesso = :1, chave_acesso_dv = :2 WHERE id_cte = 9230"), {c.chave, c.chave.right(1).toInt()});
        const QStringList t = monta(9230);
        EXPECT_TRUE(t.contains(QStringLiteral("TPEMIS_15=5")));
        EXPECT_TRUE(t.contains(QStringLiteral("XJUST_603=Falha de comunicação com a SEFAZ autorizadora")));
        // The text goes straight to the fake authority, without the screen or the manager in
        // between, so the code returned judges the builder alone.
        const auto p = fakes::AutoridadeCTe(fake.pastaEsquemas()).examinaCTe(t.join(QLatin1Char('\n')));
        EXPECT_EQ(p.cstat, QLatin1String(c.cstat)) << p.motivo.toStdString();
    }
}

TEST_F(TextoCTe, TheSendChecksTable) {
    // passa is the expected result of the check and linha a line that the log must show. A case
    // that passes with no line given must leave the log empty.
    struct Caso {
        const char* nome;
        const char* sqlCaso;
        bool passa;
        const char* linha;
    };
    // The cases sit at the limits: 999999 has six digits and passes, 1000000 has seven and is
    // refused. A missing vehicle is reported but does not refuse the CT-e, so it is the one case
    // with both a line and a pass.
    const Caso casos[] = {
        {"capacidade 999999", "UPDATE palun_fis.cte_veiculo SET capacidade_kg = 999999 WHERE id_cte_veiculo = 920102", true, nullptr},
        {"capacidade 1000000", "UPDATE palun_fis.cte_veiculo SET capacidade_kg = 1000000 WHERE id_cte_veiculo = 920102", false,
         "ERRO TAG CTe 101.O campo Capacidade (KG) do Veículo FRG7R88 ultrapassou 6 caracteres."},
        {"uf minúscula", "UPDATE palun_fis.cte_veiculo SET uf = 'sp' WHERE id_cte_veiculo = 920102", true, nullptr},
        {"uf PM", "UPDATE palun_fis.cte_veiculo SET uf = 'PM' WHERE id_cte_veiculo = 920102", false,
         "ERRO TAG CTe 101.O campo UF Placa do Veículo FRG7R88 está incorreto."},
        {"uf vazia", "UPDATE palun_fis.cte_veiculo SET uf = NULL, proprietario_uf = NULL WHERE id_cte = 9201", true, nullptr},
        {"proprietário PM", "UPDATE palun_fis.cte_veiculo SET tipo_propriedade_veiculo = 'T', proprietario_uf = 'PM' WHERE id_cte_veiculo = 920101", false,
         "ERRO TAG CTe 101.O campo UF do Proprietário do Veículo FRG4C21 está incorreto."},
        // Only a third party's vehicle carries its owner's state.
        {"próprio com proprietário PM", "UPDATE palun_fis.cte_veiculo SET proprietario_uf = 'PM' WHERE id_cte_veiculo = 920101", true, nullptr},
        {"ICMS 20 redução 0.00", "UPDATE palun_fis.cte SET icms_cst = '20', icms_aliquota_reducao = 0 WHERE id_cte = 9201", false,
         "ERRO TAG CTe 101.O campo Alíquota Redução ICMS deverá ser preenchido."},
        {"ICMS 00 sem base", "UPDATE palun_fis.cte SET icms_base_calculo = NULL WHERE id_cte = 9201", false,
         "ERRO TAG CTe 101.O campo Base de Cálculo ICMS deverá ser preenchido."},
        {"sem veículo", "DELETE FROM palun_fis.cte_veiculo WHERE id_cte = 9201", true, "ERRO CTE: 101. É necessário informar um veículo."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each round first restores good values, so a case fails for its own change and not for
        // one left by the case before.
        sql(QStringLiteral("UPDATE palun_fis.cte_veiculo SET capacidade_kg = 27000, uf = 'SP', proprietario_uf = NULL, tipo_propriedade_veiculo = 'P'"
                           " WHERE id_cte = 9201"));
        sql(QStringLiteral("UPDATE palun_fis.cte SET icms_cst = '00', icms_base_calculo = 4850, icms_aliquota_reducao = NULL WHERE id_cte = 9201"));
        sql(QString::fromUtf8(c.sqlCaso));
        gerenciaCTe({9201}, [&](TF_eDoc& f) {
            EXPECT_EQ(f.validarCamposTX2CTe(QStringLiteral("101"), 9201), c.passa);
            if (c.linha) {
                // The colour tells the two kinds of line apart: red for an error that refuses the
                // CT-e, black for a notice that lets it pass.
                EXPECT_EQ(cor(f, QString::fromUtf8(c.linha)), c.passa ? ui::clBlack : ui::clRed) << log(f).toStdString();
            }
            if (c.passa && !c.linha) {
                EXPECT_EQ(log(f), QString());
            }
        });
        if (QLatin1String(c.nome) == QLatin1String("sem veículo")) {
            // The reset at the top of the loop is an UPDATE and cannot bring back deleted rows, so
            // a vehicle is inserted again here.
            sql(QStringLiteral("INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, placa_veiculo, tipo_rodado, uf) VALUES (920101, 9201, 'FRG4C21', '03', 'SP')"));
        }
    }
}

TEST(CTeUf, TheStateListIsReadAtOddPositionsOnly) {
    struct Caso {
        const char* uf;
        bool valida;
    };
    // PM and GS are not states, but such a pair can arise across two neighbours in a list written
    // without separators, as the P of SP followed by the M of MS. Small letters and an empty text
    // count as valid.
    const Caso casos[] = {{"SP", true}, {"sp", true}, {"RO", true}, {"", true}, {"PM", false}, {"GS", false}, {"XX", false}};
    for (const Caso& c : casos) EXPECT_EQ(edoc::ufValida(QString::fromUtf8(c.uf)), c.valida) << c.uf;
}

// ---- send ----

class EnvioCTe : public TextoCTe {
protected:
    // A second closed CT-e in typing, number 113, with one vehicle of its own.
    void segundoCTe() {
        // The copy gets number 113 and the key chaveCTe(113), by which the tests recognise it in
        // the lots. It needs its own vehicle, since copiaCTe() copies none.
        copiaCTe(9213);
        sql(QStringLiteral("INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, placa_veiculo, tipo_rodado, uf, capacidade_kg)"
                           " VALUES (921301, 9213, 'FRG9K10', '03', 'SP', 0)"));
    }
    // The version is held in two places, the company's parameters and the CT-e, and both are set
    // together. 9213 is reached only if segundoCTe() has already run.
    void layout(const char* versao) {
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET versao_cte_modal = :1 WHERE codigo_empresa = 1"), {QString::fromUtf8(versao)});
        sql(QStringLiteral("UPDATE palun_fis.cte SET versao_modal = :1 WHERE id_cte IN (9201, 9213)"), {QString::fromUtf8(versao)});
    }
    // marca() unticks the rest of the list, so exactly these ids are sent, whatever was ticked
    // when the screen opened.
    static void envia(TF_eDoc& f, const QList<int>& ids) {
        marca(f, f.Q_Cte, ids);
        screen::click(f.btnEnvia);
    }
};

TEST_F(EnvioCTe, Layout400PostsEachCTeInTheGridsOrderAndConsultsItsKey) {
    segundoCTe();
    // The ids are given with 9213 first, while the lots below must come as 101 and then 113: the
    // order of the sending is that of the grid and not that of the request.
    gerenciaCTe({9213, 9201, 9203}, [&](TF_eDoc& f) {
        envia(f, {9213, 9201});
        EXPECT_EQ(cor(f, QStringLiteral("CTe: 101 : Resultado: 100  Autorizado o uso do CT-e")), ui::clGreen) << log(f).toStdString();
        EXPECT_TRUE(log(f).contains(QStringLiteral("CTe 113 aguardando retorno da SEFAZ")));
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
    // In 4.00 each CT-e is a post of its own, hence two lots with one key each, and the text
    // begins with the format line and has no lot number.
    const auto lotes = fake.lotesCTe();
    ASSERT_EQ(lotes.size(), 2);
    EXPECT_EQ(lotes[0].chaves, QStringList{chaveDoCTe(9201)});
    EXPECT_EQ(lotes[1].chaves, QStringList{chaveCTe(113)});
    for (const auto& l : lotes) {
        EXPECT_TRUE(l.texto.startsWith(QStringLiteral("Formato=tx2\r\nincluirCTe\r\n")));
        EXPECT_FALSE(l.texto.contains(QStringLiteral("idLote=")));
    }
    // Situation, processed XML and protocol are checked for both CT-e, because each one has its
    // own consult after its post.
    for (int id : {9201, 9213}) {
        EXPECT_EQ(valor(QStringLiteral("situacao"), id), QStringLiteral("A"));
        EXPECT_TRUE(valor(QStringLiteral("arquivo_cte"), id).endsWith(QStringLiteral("</cteProc>")));
        EXPECT_FALSE(valor(QStringLiteral("numero_protocolo"), id).isEmpty());
    }
}

// "Envia" and "Resolve" leave the ticks as the clerk left them (a typed CT-e left out stays
// unticked) and the list's cursor on its row.
TEST_F(EnvioCTe, TheTicksAndTheCursorStayAfterEnviaAndResolve) {
    segundoCTe();
    // Walks the whole list and so moves its cursor. That is why the tests below check the current
    // row first and call this afterwards.
    const auto marcados = [](TF_eDoc& f) {
        QStringList r;
        for (f.Q_Cte.First(); !f.Q_Cte.Eof(); f.Q_Cte.Next())
            if (f.Q_Cte.FieldByName(QStringLiteral("SEL")).AsInteger() == 1) r << f.Q_Cte.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        return r;
    };
    gerenciaCTe({9213, 9201, 9202, 9203}, [&](TF_eDoc& f) {
        marca(f, f.Q_Cte, {9201});
        // The cursor is put on a row that is not being sent. If the send left it where its own
        // loop ended, the check after the click would not find 9203.
        ASSERT_TRUE(f.Q_Cte.Locate(QStringLiteral("ID_CTE"), 9203));
        screen::click(f.btnEnvia);
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("A")) << log(f).toStdString();
        EXPECT_EQ(f.Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), 9203);
        EXPECT_EQ(marcados(f), QStringList{QStringLiteral("101")});
        marca(f, f.Q_Cte, {9202});
        ASSERT_TRUE(f.Q_Cte.Locate(QStringLiteral("ID_CTE"), 9213));
        screen::click(f.btnResolve);
        EXPECT_TRUE(log(f).contains(QStringLiteral("CTe 102"))) << log(f).toStdString();
        EXPECT_EQ(f.Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), 9213);
        EXPECT_EQ(marcados(f), QStringList{QStringLiteral("102")});
    });
    // 9213 was in typing and could have been sent, but it was not ticked. It must still be in
    // typing after both buttons.
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9213), QStringLiteral("D"));
}

TEST_F(EnvioCTe, TheOlderLayoutPostsOneLotWithItsHeader) {
    segundoCTe();
    layout("3.00");
    gerenciaCTe({9201, 9213}, [&](TF_eDoc& f) {
        // Both CT-e are ticked and go out together: the log reports each addition, and one post
        // carries the two keys.
        envia(f, {9201, 9213});
        EXPECT_TRUE(log(f).contains(QStringLiteral("CTe 113 adicionado ao lote."))) << log(f).toStdString();
        EXPECT_EQ(cor(f, QStringLiteral("CTe: 113 : Resultado: 239  Rejeição: Versão do arquivo XML não suportada")), ui::clRed);
    });
    const auto lotes = fake.lotesCTe();
    ASSERT_EQ(lotes.size(), 1);
    const QStringList linhas = lotes[0].texto.split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 6);
    // The lot opens with its own header, which holds the lot number and the version, and closes it
    // before the format line. The size is checked first so that a short text fails clearly.
    EXPECT_EQ(linhas.mid(0, 5), (QStringList{QStringLiteral("incluirenviCTe"), QStringLiteral("idLote=") + lotes[0].numero,
                                             QStringLiteral("versao=3.00"), QStringLiteral("salvarenviCTe"), QStringLiteral("Formato=tx2")}));
    EXPECT_EQ(lotes[0].chaves, (QStringList{chaveDoCTe(9201), chaveCTe(113)}));
    // The authority no longer takes the layout: each CT-e shows its answer and stays for the resolve.
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("P"));
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9213), QStringLiteral("P"));
    EXPECT_EQ(fake.parecerFrete(QStringLiteral("cte"), chaveDoCTe(9201)).cstat, QStringLiteral("239"));
}

// A CT-e sent in FS-DA goes out under a key of emission type 5 (its check digit and cDV with it)
// and the gate authorises it; one put back in typing and sent in the normal form goes back to its
// normal key.
TEST_F(EnvioCTe, AnFsdaSendGoesUnderAKeyOfItsTypeAndTheNormalFormTakesItBack) {
    // The reasons are separated by a semicolon, so this gives two entries in the combo; the first
    // is chosen below.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_motivos_contingencia = 'Falha de comunicação com a SEFAZ;Outro' WHERE codigo_empresa = 1"));
    // The key expected after the FS-DA send. The assertion after it makes sure that the two keys
    // differ, without which the comparisons in the loop would prove nothing.
    const QString fsda = core::ChaveComFormaEmissao(chaveDoCTe(9201), 5);
    ASSERT_NE(fsda, chaveDoCTe(9201));
    const struct {
        const char* modo;
        QString chave;
        const char* forma;
    } envios[] = {{"FSDA", fsda, "5"}, {"NORMAL", chaveDoCTe(9201), "1"}};
    // The order of the rounds matters. The first leaves 9201 with a type 5 key, and the second
    // resets only the situation, so the normal key found at the end was restored by the send
    // itself.
    for (const auto& e : envios) {
        SCOPED_TRACE(e.modo);
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D' WHERE id_cte = 9201"));
        fake.esquece();
        // The manager's mode is set before the screen opens, because the screen takes its mode
        // from the manager's status; in FS-DA the combo must then stand on entry 1 and a reason
        // has to be chosen.
        fake.modo(QLatin1String(e.modo));
        gerenciaCTe({9201}, [&](TF_eDoc& f) {
            if (QLatin1String(e.modo) == QLatin1String("FSDA")) {
                ASSERT_EQ(f.comboModo->ItemIndex(), 1);
                f.ComboBoxMotivoContingencia->setItemIndex(0);
            }
            envia(f, {9201});
        });
        // The same key must be found in the row, in the posted lot and at the authority. Its last
        // digit is compared separately in the column and in the CDV_16 line, which could each keep
        // the old one.
        EXPECT_EQ(valor(QStringLiteral("chave_acesso"), 9201), e.chave);
        EXPECT_EQ(valor(QStringLiteral("chave_acesso_dv"), 9201), e.chave.right(1));
        EXPECT_EQ(valor(QStringLiteral("forma_emissao"), 9201), QLatin1String(e.forma));
        ASSERT_FALSE(fake.lotesCTe().isEmpty());
        EXPECT_EQ(fake.lotesCTe().last().chaves, QStringList{e.chave});
        EXPECT_TRUE(fake.lotesCTe().last().texto.contains(QStringLiteral("\r\nTPEMIS_15=") + QLatin1String(e.forma) + QStringLiteral("\r\n")));
        EXPECT_TRUE(fake.lotesCTe().last().texto.contains(QStringLiteral("\r\nCDV_16=") + e.chave.right(1) + QStringLiteral("\r\n")));
        const auto parecer = fake.parecerFrete(QStringLiteral("cte"), e.chave);
        EXPECT_EQ(parecer.cstat, QStringLiteral("100")) << parecer.motivo.toStdString();
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("A"));
    }
}

// Each kind of CT-e, as the builder writes it and the screen sends it, passes the authority's gate
// in the fake manager and ends authorised; one the authority refuses ends with its code and text.
TEST_F(EnvioCTe, EachKindOfCTeIsAuthorisedByTheGateAndARefusedOneNamesItsRule) {
    // Another carrier whose CT-e this one subcontracts.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, inscricao_estadual, uf, cidade)"
                       " VALUES (9105, 'Transportes Pontal Ltda', 'J', '61585865000151', 1, '587001234119', 'SP', 'Presidente Prudente')"));
    // The 43 digits of the other carrier's key, whose check digit is computed instead of typed in,
    // so that the subcontracting case is judged on its content and not on a bad key.
    const QString anterior43 = QStringLiteral("3526126158586500015157001000000777110000077");
    const QString anterior = anterior43 + QString::number(fakes::AutoridadeNFe::digitoChave(anterior43));
    // mudancas goes into the copy's update, while extras are whole statements run once the copy
    // exists, because their rows refer to its id. cstat is the authority's answer and situacao the
    // state in which the CT-e ends.
    struct Caso {
        const char* nome;
        const char* versao;
        QString mudancas;
        QStringList extras;  // statements run after the copy (%1 the CT-e's id)
        const char* cstat;
        const char* situacao;
    };
    const Caso casos[] = {
        {"4.00 normal", "4.00", {}, {}, "100", "A"},
        {"4.00 tomador outros", "4.00", QStringLiteral("tomador_papel = 4, tomador_id_entidade = 9103"), {}, "100", "A"},
        {"4.00 complemento", "4.00", QStringLiteral("tipo_cte = 1, chave_acesso_complemento = '") + chaveDoCTe(9203) + QLatin1Char('\''),
         {QStringLiteral("INSERT INTO palun_fis.cte_complemento (id_cte_complemento, id_cte, chave_acesso_complemento) VALUES (%1, %1, '") +
          chaveDoCTe(9202) + QStringLiteral("')")},
         "100", "A"},
        {"4.00 subcontratação", "4.00", QStringLiteral("tipo_servico = 1"),
         {QStringLiteral("INSERT INTO palun_fis.cte_docanterior (id_cte_docanterior, id_cte, chave_acesso) VALUES (%1, %1, '") + anterior +
          QStringLiteral("')")},
         "100", "A"},
        // The layouts the authority no longer takes, the addressee's CNPJ with wrong digits, a normal CT-e
        // without its cargo: the reply names the rule in red and the CT-e stays in processing, for the resolve.
        {"3.00", "3.00", {}, {}, "239", "P"},
        {"antigo", "2.00", {}, {}, "239", "P"},
        {"4.00 destinatário inválido", "4.00", QStringLiteral("destinatario_id_entidade = 9106"), {}, "208", "P"},
        {"4.00 sem carga", "4.00", {}, {QStringLiteral("DELETE FROM palun_fis.cte_carga WHERE id_cte = %1")}, "225", "P"},
    };
    // The addressee of the refused case. Its data is complete apart from the CNPJ digits, so that
    // 208 is the rule that answers.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, inscricao_estadual, uf, cidade,"
                       " codigo_ibge_cidade, endereco, numero, bairro) VALUES (9106, 'Mercado Errado Ltda', 'J', '48776655000120', 1, '244556673115',"
                       " 'SP', 'Campinas', 3509502, 'Rua Barão de Jaguara', '100', 'Centro')"));
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'A' WHERE id_cte = 9201"));  // only the case's CT-e is in typing
    int id = 9240;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        // The version is added to the case's own changes; without changes it stands alone, since a
        // leading comma would break the statement.
        copiaCTe(id, c.mudancas.isEmpty() ? QStringLiteral("versao_modal = '") + QLatin1String(c.versao) + QLatin1Char('\'')
                                          : c.mudancas + QStringLiteral(", versao_modal = '") + QLatin1String(c.versao) + QLatin1Char('\''));
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D' WHERE id_cte = ") + QString::number(id));
        // arg() replaces every %1 in the statement, so one call fills both the child row's id and
        // the CT-e's.
        for (const QString& e : c.extras) sql(e.arg(id));
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET versao_cte_modal = :1 WHERE codigo_empresa = 1"), {QString::fromUtf8(c.versao)});
        const QString chave = chaveCTe(id - 9100);
        gerenciaCTe({id}, [&](TF_eDoc& f) {
            envia(f, {id});
            const auto parecer = fake.parecerFrete(QStringLiteral("cte"), chave);
            EXPECT_EQ(parecer.cstat, QLatin1String(c.cstat)) << parecer.motivo.toStdString();
            // The expected line is put together from the authority's own code and reason, so it
            // checks that the screen passes them on unchanged. The two blanks after the code
            // belong to the format.
            const QString linha = QStringLiteral("CTe: ") + QString::number(id - 9100) + QStringLiteral(" : Resultado: ") + parecer.cstat +
                                  QStringLiteral("  ") + parecer.motivo;
            // A refused 4.00 CT-e is left in processing without a line (its consult is not applied).
            if (parecer.autorizado() || QLatin1String(c.versao) != QLatin1String("4.00")) {
                EXPECT_EQ(cor(f, linha), parecer.autorizado() ? ui::clGreen : ui::clRed) << log(f).toStdString();
            }
        });
        EXPECT_EQ(valor(QStringLiteral("situacao"), id), QLatin1String(c.situacao));
    }
}

// A shipment's CT-e wait for the NF-e of their trip orders: one not yet authorised is named with
// its CT-e and nothing is posted; once it is authorised the CT-e goes.
TEST_F(EnvioCTe, AShipmentsCTeWaitsForItsTripOrdersNFe) {
    // The chain that the check follows: order 99201 of shipment 99201, its outgoing note with NF-e
    // 9002 (number 1638), the trip order, and CT-e 9201 tied to that trip order. A missing link
    // would let the CT-e go without waiting.
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio) VALUES (99201, 1, 99201)"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal)"
                       " VALUES (99201, 1, 1638, 99201, 9002)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido) VALUES (99201, 9301, 99201)"));
    sql(QStringLiteral("UPDATE palun_fis.cte SET id_cte_viagem_pedido = 99201 WHERE id_cte = 9201"));
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        f.verificarViagemRomaneio(99201);  // the shipment the screen follows
        dialogs().expect(QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\nVerifique: \nCTe 101 - NFe 1638"));
        envia(f, {9201});
        EXPECT_TRUE(fake.lotesCTe().isEmpty());
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("D"));
        // The NF-e is authorised while the screen stays open, so the second send passes only if
        // the check reads the situation again. No message is queued for it.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 9002"));
        envia(f, {9201});
        EXPECT_EQ(fake.lotesCTe().size(), 1);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("A"));
}

TEST_F(EnvioCTe, ACTeFailingTheChecksIsNotPostedAndWhenAllFailNothingIs) {
    segundoCTe();
    // 1000000 has seven digits and fails the capacity check, so 9201 is left out and stays in
    // typing while 9213 is sent.
    sql(QStringLiteral("UPDATE palun_fis.cte_veiculo SET capacidade_kg = 1000000 WHERE id_cte = 9201"));
    gerenciaCTe({9201, 9213}, [&](TF_eDoc& f) { envia(f, {9201, 9213}); });
    ASSERT_EQ(fake.lotesCTe().size(), 1);
    EXPECT_EQ(fake.lotesCTe()[0].chaves, QStringList{chaveCTe(113)});
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("D"));
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9213), QStringLiteral("A"));

    // Second half: 9201 still has its bad capacity and 9213 now gets an unknown state, so both
    // fail and the single lot of this layout would be empty.
    layout("3.00");
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D' WHERE id_cte = 9213"));
    sql(QStringLiteral("UPDATE palun_fis.cte_veiculo SET uf = 'PM' WHERE id_cte = 9213"));
    fake.clearRequests();
    gerenciaCTe({9201, 9213}, [&](TF_eDoc& f) {
        envia(f, {9201, 9213});
        EXPECT_TRUE(log(f).contains(QStringLiteral("Nenhum CTe adicionado ao lote."))) << log(f).toStdString();
    });
    EXPECT_TRUE(pedidos("POST", QStringLiteral("/ManagerAPIWeb/cte/envia")).empty());
    // The one lot is that of the first half. clearRequests() empties the record of requests but
    // not the lots, so both are checked.
    EXPECT_EQ(fake.lotesCTe().size(), 1);
}

// A stored key of another shape or with a wrong check digit is refused before anything is marked
// and never posted; a lot whose build fails after its CT-e were marked posts nothing and puts them
// back in typing at once, each with one red line.
TEST_F(EnvioCTe, AKeyIsCheckedBeforeItIsMarkedAndAFailedLotPutsItsCTeBack) {
    segundoCTe();
    const QString chave9201 = chaveDoCTe(9201);
    // The last digit is raised by one and 9 wraps to 0, so the key keeps its 44 digits and differs
    // in the check digit alone. The other key of the loop has ten digits and fails by its shape.
    const QString digitoErrado = chave9201.left(43) + QString::number((chave9201.right(1).toInt() + 1) % 10);
    for (const QString& chave : {QStringLiteral("3526121122"), digitoErrado}) {
        SCOPED_TRACE(chave.toStdString());
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D', chave_acesso = :1 WHERE id_cte = 9201"), {chave});
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D' WHERE id_cte = 9213"));
        fake.esquece();
        // The lots are counted before the send, so that exactly one more, with 9213 alone, shows
        // that the bad key was left out without stopping the other CT-e.
        const int antes = fake.lotesCTe().size();
        gerenciaCTe({9201, 9213}, [&](TF_eDoc& f) {
            envia(f, {9201, 9213});
            EXPECT_EQ(cor(f, QStringLiteral(". Chave de acesso inválida: ") + chave), ui::clRed) << log(f).toStdString();
        });
        ASSERT_EQ(fake.lotesCTe().size(), antes + 1);
        EXPECT_EQ(fake.lotesCTe().last().chaves, QStringList{chaveCTe(113)});
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("D"));
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9213), QStringLiteral("A"));
    }
    // The older layout's lot: the text cannot be built (no CSRT for the hash) once the first is marked.
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D', chave_acesso = :1 WHERE id_cte = 9201"), {chave9201});
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D' WHERE id_cte = 9213"));
    // The hash is asked for while its secret is removed from the settings, so building the text
    // fails. In this layout that happens after CT-e were put in processing, which is what makes
    // the return to typing necessary.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET envia_hash_resp_tecnico = 1 WHERE codigo_empresa = 1"));
    core::Settings().remove(QStringLiteral("EDoc/CSRT"));
    layout("3.00");
    fake.clearRequests();
    gerenciaCTe({9201, 9213}, [&](TF_eDoc& f) {
        envia(f, {9201, 9213});
        EXPECT_EQ(cor(f, QStringLiteral("Atenção! CSRT do responsável técnico não configurado.")), ui::clRed) << log(f).toStdString();
        // Exactly one line per CT-e: a second one would mean that it was put back twice.
        EXPECT_EQ(log(f).count(QStringLiteral("CTe 101 não foi recebido pelo Manager eDoc: voltou para digitação")), 1) << log(f).toStdString();
    });
    EXPECT_TRUE(pedidos("POST", QStringLiteral("/ManagerAPIWeb/cte/envia")).empty());
    for (int id : {9201, 9213}) EXPECT_EQ(valor(QStringLiteral("situacao"), id), QStringLiteral("D"));
}

// A send the wire or the manager breaks, through the screen: the CT-e ends authorised, or back in
// typing with its message, and the manager takes it once.
TEST_F(EnvioCTe, EachBrokenSendEndsAuthorisedOrInTypingPostedOnce) {
    // A short idle limit, so that the stalled cases end soon instead of waiting for the normal
    // timeout.
    core::Settings().setValue(QStringLiteral("Http/IdleTimeoutMs"), 400);
    const QString post = QStringLiteral("/ManagerAPIWeb/cte/envia"), consulta = QStringLiteral("/ManagerAPIWeb/cte/consulta");
    // The reason contains the bar that also separates the parts of a reply. Splitting at every bar
    // would cut the text, so the whole of it is expected in the log.
    const QString schema = QStringLiteral("Rejeição: Falha no Schema XML [nCT: pattern (0|[1-9]{1}[0-9]{0,8})|E]");
    // falha arms the fault before the screen opens, linha is the line that the resolve must show,
    // fim the situation at the end, and reenvia marks the case in which the CT-e has to be sent a
    // second time.
    struct Caso {
        const char* nome;
        std::function<void()> falha;
        QString linha;  // red, after Resolve
        const char* fim;
        bool reenvia;
    };
    const Caso casos[] = {
        {"the post dropped before the manager took it", [&] { fake.queue("POST", post, fakes::Reply::text(502, "")); },
         QStringLiteral("CTe 101 não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente."), "A", true},
        {"the post stalled after the manager took it", [&] { fake.retem("POST", post); }, QString(), "A", false},
        {"the consult stalled", [&] { fake.retem("GET", consulta); }, QString(), "A", false},
        {"a motive holding the delimiter",
         [&] { fake.resultado(QStringLiteral("cte"), chaveDoCTe(9201), resultado("REJEITADA", "225", schema.toUtf8().constData())); },
         QStringLiteral("CTe: 101 : Resultado: 225  ") + schema, "D", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D', forma_emissao = 1, numero_protocolo = NULL WHERE id_cte = 9201"));
        fake.esquece();
        int antes = 0;
        // The key is counted over all lots before and after. The difference must be 1, also in the
        // case that sends twice, because there the first post was not taken by the manager.
        for (const auto& l : fake.lotesCTe()) antes += int(l.chaves.count(chaveDoCTe(9201)));
        c.falha();
        gerenciaCTe({9201}, [&](TF_eDoc& f) { envia(f, {9201}); });
        // Releases the held request, so that it does not stay pending while the resolve below is
        // made.
        fake.solta();
        // In all four cases the broken send leaves the CT-e in processing, since the screen cannot
        // tell yet whether the manager has it. The second opening and its resolve settle that.
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("P"));
        gerenciaCTe({9201}, [&](TF_eDoc& f) {
            marca(f, f.Q_Cte, {9201});
            f.btnAtualizaStatus->setEnabled(false);
            screen::click(f.btnResolve);
            if (!c.linha.isEmpty()) {
                EXPECT_EQ(log(f).count(c.linha), 1) << log(f).toStdString();
                EXPECT_EQ(cor(f, c.linha), ui::clRed);
            }
        });
        // Reached only where the manager never took the post: the resolve put the CT-e back in
        // typing, and a new send, now without a fault, has to authorise it.
        if (c.reenvia && valor(QStringLiteral("situacao"), 9201) == QLatin1String("D")) gerenciaCTe({9201}, [&](TF_eDoc& f) { envia(f, {9201}); });
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QString::fromUtf8(c.fim));
        int depois = 0;
        for (const auto& l : fake.lotesCTe()) depois += int(l.chaves.count(chaveDoCTe(9201)));
        EXPECT_EQ(depois - antes, 1) << "the manager takes the CT-e once";
    }
}

TEST_F(EnvioCTe, AutomaticNumberingIsRefusedBeforeAnyChange) {
    fake.numeroAutomatico(true);
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        envia(f, {9201});
        EXPECT_EQ(cor(f, QStringLiteral("automática ativa no ManagerEdoc.")), ui::clRed);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9201), QStringLiteral("D"));
    // No text is stored either, so the refusal comes before the build and not just before the
    // post.
    EXPECT_EQ(valor(QStringLiteral("arquivo_tx2"), 9201), QString());
    EXPECT_TRUE(fake.lotesCTe().empty());
}

TEST_F(EnvioCTe, OnlyClosedTypedCTeAreSent) {
    // Each of the two breaks one half of the rule: 9201 is in typing but open, 9202 is in
    // processing. The whole send is refused with one message.
    sql(QStringLiteral("UPDATE palun_fis.cte SET fechado = 0 WHERE id_cte = 9201"));
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Somente é permitido enviar CTe fechado e em Digitação!"));
        envia(f, {9201, 9202});
    });
    EXPECT_TRUE(fake.lotesCTe().empty());
}

// ---- replies ----

TEST_F(CTeProprio, ARepliesXmlIsStoredOrFetchedAndAnErrorReplyStoresNothing) {
    Resultado r = resultado("AUTORIZADA", "100", "Autorizado o uso do CT-e");
    // The consult then answers without the XML, so processing the reply has to fetch it with a
    // request of its own; exactly one such request is counted below.
    r.semXmlNaConsulta = true;
    fake.resultado(QStringLiteral("cte"), chaveDoCTe(9202), r);
    sql(QStringLiteral("UPDATE palun_fis.cte SET arquivo_cte = NULL WHERE id_cte = 9202"));
    gerenciaCTe({9202}, [&](TF_eDoc& f) {
        TRetornoManager ret = f.consultarCTe(chaveDoCTe(9202), 9202);
        EXPECT_EQ(ret.situacao, QStringLiteral("A"));
        EXPECT_TRUE(ret.xmlDestinatario.isEmpty());
        f.processarRetornoCTe(ret, false);
        EXPECT_TRUE(valor(QStringLiteral("arquivo_cte"), 9202).startsWith(QStringLiteral("<cteProc")));
        EXPECT_EQ(pedidos("GET", QStringLiteral("/ManagerAPIWeb/cte/xml")).size(), 1u);

        sql(QStringLiteral("UPDATE palun_fis.cte SET arquivo_cte = NULL WHERE id_cte = 9202"));
        // A text that begins with EXCEPTION is an error reply in place of the XML. Its message
        // goes to the log in red, and the emptied column has to stay empty.
        ret.xmlDestinatario = QStringLiteral("EXCEPTION|EspdManCTeException|XML indisponível");
        f.processarRetornoCTe(ret, false);
        EXPECT_EQ(valor(QStringLiteral("arquivo_cte"), 9202), QString());
        EXPECT_EQ(cor(f, QStringLiteral("XML indisponível")), ui::clRed);
    });
}

TEST_F(CTeProprio, DeniedAndCancelledRepliesRunTheServersCancellation) {
    Resultado cancelada = resultado("CANCELADA", "101", "Cancelamento de CT-e homologado");
    cancelada.dataCancelamento = QStringLiteral("17/12/2026 09:15:00");
    fake.resultado(QStringLiteral("cte"), chaveDoCTe(9203), cancelada);
    // The second of the three texts is the cancellation event. Without it the reply would be
    // handled as in the next test, where the missing event is reported.
    fake.documento(chaveDoCTe(9203), {QStringLiteral("<cteProc/>"),
                                QStringLiteral("<procEventoCTe versao=\"4.00\"><eventoCTe/></procEventoCTe>"), {}});
    gerenciaCTe({9202, 9203}, [&](TF_eDoc& f) {
        // A denied reply needs no consult here: it is built by hand with the id, the situation and
        // an XML, and must end in the same G/G as the direct setter.
        TRetornoManager negada;
        negada.id_documento = 9202;
        negada.situacao = QStringLiteral("G");
        negada.xmlDestinatario = QStringLiteral("<cteProc/>");
        f.processarRetornoCTe(negada, false);
        EXPECT_EQ(valor(QStringLiteral("situacao || '/' || cancelamento_registrado"), 9202), QStringLiteral("G/G"));

        // Type M changes the situation alone. The consulted reply below is then processed on a
        // CT-e that is already in situation C, and has to fill in the registered flag, the event
        // XML and the date.
        f.setarSituacaoCTeCancelado(9203, chaveDoCTe(9203), QStringLiteral("M"));
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9203), QStringLiteral("C"));
        EXPECT_EQ(valor(QStringLiteral("cancelamento_registrado"), 9203), QString());  // only type "R" cancels in the database

        TRetornoManager r = f.consultarCTe(chaveDoCTe(9203), 9203);
        f.processarRetornoCTe(r, false);
        EXPECT_EQ(valor(QStringLiteral("cancelamento_registrado"), 9203), QStringLiteral("C"));
        EXPECT_EQ(valor(QStringLiteral("xml_cancelamento"), 9203), QStringLiteral("<procEventoCTe versao=\"4.00\"><eventoCTe/></procEventoCTe>"));
        EXPECT_EQ(valor(QStringLiteral("TO_CHAR(data_cancelamento, 'DD/MM/YYYY HH24:MI:SS')"), 9203), QStringLiteral("17/12/2026 09:15:00"));
    });
}

TEST_F(CTeProprio, AMissingCancellationEventIsSaidAndTheCancellationStillRecorded) {
    Resultado cancelada = resultado("CANCELADA", "101", "Cancelamento de CT-e homologado");
    cancelada.dataCancelamento = QStringLiteral("17/12/2026 09:15:00");
    fake.resultado(QStringLiteral("cte"), chaveDoCTe(9203), cancelada);
    // No document was given to the fake for this key, so the event cannot be fetched. That is
    // reported in red but must not stop the cancellation, hence C/C at the end.
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        f.setarSituacaoCTeCancelado(9203, chaveDoCTe(9203), QStringLiteral("R"));
        EXPECT_EQ(cor(f, QStringLiteral("XML de cancelamento do CTe não obtido")), ui::clRed);
    });
    EXPECT_EQ(valor(QStringLiteral("situacao || '/' || cancelamento_registrado"), 9203), QStringLiteral("C/C"));
}

TEST_F(CTeProprio, TheProcessedAndEventXmlLoseOnlyALeadingCData) {
    struct Caso {
        const char* texto;
        const char* evento;
        const char* processado;
    };
    // The two functions differ at the end of the text: the processed XML of a cteProc loses the
    // closing marks as well, while for an event document they stay. The event extractor returns
    // the bare element, or an empty text when there is none.
    const Caso casos[] = {
        {"<![CDATA[<procEventoCTe>x</procEventoCTe>]]>", "<procEventoCTe>x</procEventoCTe>", "<procEventoCTe>x</procEventoCTe>]]>"},
        {"<procEventoCTe>y</procEventoCTe>", "<procEventoCTe>y</procEventoCTe>", "<procEventoCTe>y</procEventoCTe>"},
        {"<![CDATA[<cteProc><CTe/></cteProc>]]>", "", "<cteProc><CTe/></cteProc>"},  // no event in it
    };
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            QString xml;
            f.extrairXMLCancelamentoCTe(QString::fromUtf8(c.texto), xml);
            EXPECT_EQ(xml, QString::fromUtf8(c.evento)) << c.texto;
            EXPECT_EQ(f.extrairXMLProcessado(QString::fromUtf8(c.texto)), QString::fromUtf8(c.processado)) << c.texto;
        }
    });
}

// ---- resolve ----

TEST_F(CTeProprio, ResolveTable) {
    // Each case gives the resolve's reply, or stops the manager, and names the situation in which
    // the CT-e must end, whether it is discarded at the manager, and a line of the log. With the
    // manager down no fixed line is expected, just that the log is not empty.
    struct Caso {
        const char* nome;
        const char* resposta;  // the resolve's reply, null for the fake's own
        bool parado;           // the manager is down
        const char* situacao;
        bool descarta;
        const char* linha;
    };
    const Caso casos[] = {
        {"autorizado", nullptr, false, "A", false, "CTe: 102 : Resultado: 100"},
        {"handle não encontrado", "EXCEPTION|EspdManCTeHandleNotFoundException|Handle não encontrado", false, "D", false,
         "EspdManCTeHandleNotFoundException Handle não encontrado"},
        {"recusado", "EXCEPTION|EspdManCTeException|Falha no Schema XML", false, "D", true, "EspdManCTeException Falha no Schema XML"},
        {"paralisado", "x|108|Serviço Paralisado Momentaneamente (sem previsão)", false, "P", false, "SEFAZ: Serviço paralizado Momentaneamente"},
        {"sem manager", nullptr, true, "P", false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'P' WHERE id_cte = 9202"));
        // The manager has to know the CT-e as sent; otherwise the consult would find nothing and
        // the CT-e would go back to typing before any resolve.
        Resultado enviada = resultado("ENVIADA", "103", "Lote recebido com sucesso");
        enviada.numero = QStringLiteral("102");
        fake.resultado(QStringLiteral("cte"), chaveDoCTe(9202), enviada);
        fake.clearRequests();
        if (c.resposta) fake.answer(QStringLiteral("cte"), QStringLiteral("resolve"), QByteArray(c.resposta));
        // The discarded list keeps growing over the cases, so the count before is taken and the
        // difference compared.
        const int descartadas = int(fake.descartadas().size());
        gerenciaCTe({9202}, [&](TF_eDoc& f) {
            // Stopped after the screen has opened, so that the opening status is still answered
            // and the failure falls on the resolve.
            if (c.parado) fake.stop();
            marca(f, f.Q_Cte, {9202});
            screen::click(f.btnResolve);
            if (c.linha) {
                EXPECT_EQ(cor(f, QString::fromUtf8(c.linha)), QLatin1String(c.situacao) == QLatin1String("A") ? ui::clGreen : ui::clRed)
                    << log(f).toStdString();
            }
            if (c.parado) {
                EXPECT_FALSE(log(f).isEmpty());
            }
            if (QLatin1String(c.nome) == QLatin1String("paralisado")) {
                // A paralysed service gives no result to process, so the log must not announce the
                // processing, and the CT-e waits in processing for another try.
                EXPECT_FALSE(log(f).contains(QStringLiteral("Processando retorno...")));
            }
        });
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9202), QString::fromUtf8(c.situacao));
        EXPECT_EQ(int(fake.descartadas().size()) - descartadas, c.descarta ? 1 : 0);
    }
}

TEST_F(CTeProprio, ResolveOutsideNormalModeIsRefusedBeforeTheSelectionIsRead) {
    gerenciaCTe({9202}, [&](TF_eDoc& f) {
        LimpaClausulaIn(1);
        // 777 is a marker that belongs to no CT-e. Reading the selection would rewrite the list
        // under key 1, so finding the marker intact shows that the mode is checked first.
        InsereClausulaIn(1, 777);
        f.comboModo->setItemIndex(1);
        dialogs().expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        screen::click(f.btnResolve);
        EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(numero, ',') WITHIN GROUP (ORDER BY numero) FROM palun.clausula_in WHERE chave = 1")),
                  QStringLiteral("777"));
    });
    EXPECT_TRUE(fake.resolvidas().isEmpty());
}

// ---- status and modes ----

TEST_F(CTeProprio, TheStatusSelectsTheModeAndAnExpiredCertificateOnlyShowsThePanel) {
    // The status is a list of name and value pairs separated by bars. MODOATUAL picks the combo
    // entry, here SVC-SP at index 3; the labels show the text after the numeric code, so "107
    // Serviço SVC em Operação" loses its 107.
    fake.status(QStringLiteral("cte"), "AMBIENTE=2 - Homologação|MODOATUAL=SVCSP|SCAN=107 Serviço SVC em Operação|"
                                       "NORMAL=108 Serviço Paralisado|[Estatística]|Documentos=3");
    gerenciaCTe({9202}, [&](TF_eDoc& f) {
        f.TimerAtualizaStatus->setEnabled(false);
        screen::click(f.btnAtualizaStatus);
        EXPECT_EQ(f.comboModo->ItemIndex(), 3);
        EXPECT_EQ(f.lblAmbiente->Caption(), QStringLiteral("2 - Homologação"));
        EXPECT_EQ(f.lblScan->Caption(), QStringLiteral("Serviço SVC em Operação"));
        EXPECT_EQ(f.lblSefaz->Caption(), QStringLiteral("Serviço Paralisado"));
        EXPECT_FALSE(f.gbMotivoContingencia->isVisibleTo(&f));
        EXPECT_TRUE(f.TimerAtualizaStatus->Enabled());
        EXPECT_FALSE(f.btnAtualizaStatus->isEnabled());  // the timer brings it back

        fake.status(QStringLiteral("cte"), "Atenção: CERTIFICADO VENCIDO EM 01/12/2026 - renove o certificado digital");
        // The first click left the button disabled and the timer running. Both are put back by
        // hand, so that the second click works and a running timer afterwards could only come from
        // it.
        f.TimerAtualizaStatus->setEnabled(false);
        f.btnAtualizaStatus->setEnabled(true);
        f.comboModo->setItemIndex(0);
        screen::click(f.btnAtualizaStatus);
        EXPECT_TRUE(f.pnlFalhaComunicacao->isVisibleTo(&f));
        EXPECT_TRUE(f.lblFalhaComunicacao->Caption().contains(QStringLiteral("Atenção! CERTIFICADO VENCIDO EM 01/12/2026")));
        // The combo was set to 0 by hand and the environment label still shows the first status,
        // which proves that the certificate message changed neither of them.
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.lblAmbiente->Caption(), QStringLiteral("2 - Homologação"));
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
    });
}

// FS-DA asks its motive before the manager is asked to switch; a refusal, a "Não" and the mode
// already in force leave the mode as it was.
TEST_F(CTeProprio, TheModeComboSwitchesToFSDAAndBack) {
    gerenciaCTe({9202}, [&](TF_eDoc& f) {
        ASSERT_GT(f.ComboBoxMotivoContingencia->count(), 0);
        // A list of reasons is there but none is chosen, the state in which the first attempt has
        // to be refused.
        EXPECT_EQ(f.ComboBoxMotivoContingencia->ItemIndex(), -1);
        dialogs().expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
        escolheModo(f, 1);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_TRUE(f.gbMotivoContingencia->isVisibleTo(&f));
        EXPECT_TRUE(fake.modosPedidos().isEmpty());
        f.ComboBoxMotivoContingencia->setItemIndex(0);
        // The reason is now given, so the question is asked; with a "Não" the combo goes back and
        // the manager still receives no request.
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrNo);
        escolheModo(f, 1);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_TRUE(fake.modosPedidos().isEmpty());
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência FS-DA\nInforme o Motivo da Contingência."));
        escolheModo(f, 1);
        EXPECT_TRUE(f.gbMotivoContingencia->isVisibleTo(&f));
        screen::snapshot(&f, QStringLiteral("edoc_cte_fsda"));
        // FS-DA again while in FS-DA: no question, no request.
        escolheModo(f, 1);
        // A further question would have needed an answer that was not queued, and a further
        // request would show in the list of modes, which still has one entry.
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(fake.modosPedidos(), QStringList{QStringLiteral("FSDA")});
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"));
        escolheModo(f, 0);
        EXPECT_FALSE(f.gbMotivoContingencia->isVisibleTo(&f));
        // A change the manager refuses leaves the combo on the mode in force.
        fake.queue("GET", "/ManagerAPIWeb/([a-z]+)/([a-z]+)", fakes::Reply::text(200, "EXCEPTION|EspdManModoException|Modo não permitido neste momento"));
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\n"
                                        "EspdManModoException Modo não permitido neste momento"));
        escolheModo(f, 2);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        // The Tag is compared with the index because both must return to the mode in force; if
        // they disagreed, the next choice would be measured against the wrong mode.
        EXPECT_EQ(f.comboModo->Tag(), 0);
        EXPECT_FALSE(f.gbMotivoContingencia->isVisibleTo(&f));
    });
    EXPECT_EQ(fake.modosPedidos(), (QStringList{QStringLiteral("FSDA"), QStringLiteral("Normal")}));
}

TEST_F(CTeProprio, AManagerInFSDAOpensTheScreenInContingency) {
    // Set before the screen opens, so the first status already brings FS-DA: the combo moves to
    // entry 1 and the reason box shows without any choice by the user.
    fake.modo(QStringLiteral("FSDA"));
    gerenciaCTe({9202}, [&](TF_eDoc& f) {
        EXPECT_EQ(f.comboModo->ItemIndex(), 1);
        EXPECT_EQ(f.lblAmbiente->Caption(), QStringLiteral("Homologação"));
        EXPECT_TRUE(f.gbMotivoContingencia->isVisibleTo(&f));
    });
}

// ---- XML export and e-mail ----

TEST_F(CTeProprio, TheExportWritesTheXmlAsReceivedUnderItsKey) {
    // The accented town name makes a wrong encoding visible: the file is compared byte by byte
    // with the UTF-8 form of the text.
    const QString xml = QStringLiteral("<cteProc versao=\"4.00\"><CTe><xMunIni>São José do Rio Preto</xMunIni></CTe></cteProc>");
    fake.documento(chaveDoCTe(9203), {xml, {}, {}});
    QTemporaryDir pasta;
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        f.exportarXMLCTe(chaveDoCTe(9203), pasta.path());
        // The key becomes the file name, so a text that is not a key is refused with a message and
        // an exception. No file is added to the folder and no request goes to the manager, as the
        // two counts at the end check.
        dialogs().expect(QStringLiteral("Problemas ao exportar XML!\nChave de acesso inválida: ../x"));
        EXPECT_THROW(f.exportarXMLCTe(QStringLiteral("../x"), pasta.path()), core::Exception);
    });
    QFile arquivo(pasta.filePath(chaveDoCTe(9203) + QStringLiteral(".xml")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), xml.toUtf8());
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(pedidos("GET", QStringLiteral("/ManagerAPIWeb/cte/xml")).size(), 1u);
}

TEST_F(TextoCTe, TheEMailGoesToTheTakersBillingAddressesAsOneEncodedList) {
    // 9203 gets the other taker 9103, who has a billing address; 9202 gets role 1 with the
    // dispatcher 9101, who has none. One run thus covers the e-mail sent and the red line for the
    // missing address.
    sql(QStringLiteral("UPDATE palun_fis.cte SET tomador_papel = 4, tomador_id_entidade = 9103 WHERE id_cte = 9203"));
    sql(QStringLiteral("UPDATE palun_fis.cte SET tomador_papel = 1, expedidor_id_entidade = 9101 WHERE id_cte = 9202"));
    gerenciaCTe({9202, 9203}, [&](TF_eDoc& f) {
        // The selection is filled by hand under key 1 and its query reopened, which avoids the
        // ticks and the button and gives the method exactly these two CT-e.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 9202);
        InsereClausulaIn(1, 9203);
        f.Q_CTeSelecionado.Close();
        f.Q_CTeSelecionado.Open();
        f.gerenciaReenvioEmailsCte(f.Q_CTeSelecionado);
        EXPECT_EQ(cor(f, QStringLiteral("Não existe email cadastrado para destinatário: Frigorífico Vale do Paranapanema Ltda, cte :102")),
                  ui::clRed);
        EXPECT_EQ(cor(f, QStringLiteral("E-mail enviado para nfe@oestealimentos.com.br! CTe: 103 ! Destinatário :Distribuidora Oeste Paulista")), ui::clGreen);
        // A direct call with a malformed key writes a red line and sends nothing, so just the
        // e-mail of 9203 is recorded.
        f.enviarEmailCTe(QStringLiteral("123"), QStringLiteral("x"), QStringLiteral("9"), 9103);
        EXPECT_EQ(cor(f, QStringLiteral("Chave de acesso inválida: 123")), ui::clRed);
    });
    const auto emails = fake.emails();
    ASSERT_EQ(emails.size(), 1);
    // The fields are compared as an ordered list, including the two empty copy fields. A field
    // added, left out or moved makes the test fail.
    const QList<QPair<QString, QString>> esperado = {
        {QStringLiteral("EmailDestinatario"), QStringLiteral("nfe@oestealimentos.com.br")},
        {QStringLiteral("ChaveNota"), chaveDoCTe(9203)},
        {QStringLiteral("EmailCCo"), QString()},
        {QStringLiteral("EmailCC"), QString()},
        {QStringLiteral("Assunto"), QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: 103")},
        {QStringLiteral("Texto"), QStringLiteral("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico")},
        {QStringLiteral("AnexaPDF"), QStringLiteral("1")}};
    EXPECT_EQ(emails[0].campos, esperado);
}

TEST_F(CTeProprio, TheExportAndEMailButtonsConfirmThenTakeEachTickedCTe) {
    const QString xml = QStringLiteral("<cteProc versao=\"4.00\"><CTe/></cteProc>");
    fake.documento(chaveDoCTe(9203), {xml, {}, {}});
    QTemporaryDir pasta;
    gerenciaCTe({9201, 9203}, [&](TF_eDoc& f) {
        // The typed 9201 comes ticked: refused before anything is asked or fetched.
        dialogs().expect(QStringLiteral("A(s) CTe(s) 101 selecionada(s) não podem ser exportadas!"));
        screen::click(f.btnExporta);
        EXPECT_TRUE(pedidos("GET", QStringLiteral("/ManagerAPIWeb/cte/xml")).empty());
        // 9201 is unticked and the authorised 9203 ticked, so the next click passes the check and
        // reaches the question.
        marca(f, f.Q_Cte, {9203});
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrNo);
        screen::click(f.btnExporta);
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        // The folder is asked for after the "Sim", so the answers are queued in that order: first
        // the question, then the folder.
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), pasta.path());
        screen::click(f.btnExporta);
        EXPECT_EQ(cor(f, QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta.path()), ui::clGreen) << log(f).toStdString();
        EXPECT_TRUE(f.btnExporta->isEnabled());
        dialogs().expect(QStringLiteral("Deseja reenviar o email da CTe?"), ui::mrNo);
        screen::click(f.btnReenvia);
        EXPECT_TRUE(fake.emails().empty());
        dialogs().expect(QStringLiteral("Deseja reenviar o email da CTe?"), ui::mrYes);
        screen::click(f.btnReenvia);
        EXPECT_TRUE(f.btnReenvia->isEnabled());
    });
    // Three clicks on the export, one request: the refused selection and the "Não" fetched
    // nothing.
    EXPECT_EQ(pedidos("GET", QStringLiteral("/ManagerAPIWeb/cte/xml")).size(), 1u);
    QFile arquivo(pasta.filePath(chaveDoCTe(9203) + QStringLiteral(".xml")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), xml.toUtf8());
    const auto emails = fake.emails();
    ASSERT_EQ(emails.size(), 1);
    ASSERT_FALSE(emails[0].campos.isEmpty());
    // The address is the first field sent. It belongs to the taker of 9203 as the demo has it,
    // since this test does not change the taker.
    EXPECT_EQ(emails[0].campos[0], (QPair<QString, QString>{QStringLiteral("EmailDestinatario"), QStringLiteral("fiscal@bompreco-campinas.com.br")}));
}

TEST_F(CTeProprio, ExportAndEMailTakeOnlyAuthorisedOrCancelledCTe) {
    gerenciaCTe({9201, 9203}, [&](TF_eDoc& f) {
        db::Query& s = f.selecionarCTe();  // 9201 is ticked, 9203 is not
        dialogs().expect(QStringLiteral("A(s) CTe(s) 101 selecionada(s) não podem ser exportadas!"));
        // The cursor is put on the first row before each check, so that the second one does not
        // start from where the first one ended.
        s.First();
        EXPECT_THROW(f.verificaSelecaoExportaXMLCTe(s), core::EAbort);
        dialogs().expect(QStringLiteral("Para a(s) cte(s) 101 selecionada(s) não é permitido envio de email!"));
        s.First();
        EXPECT_THROW(f.verificaSelecaoReenviarEmailCTe(s), core::EAbort);
        // An empty list unticks everything. The selection is then read again and has no rows,
        // which has a message of its own instead of a list of numbers.
        marca(f, f.Q_Cte, {});
        db::Query& vazia = f.selecionarCTe();
        dialogs().expect(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "));
        EXPECT_THROW(f.verificaSelecaoExportaXMLCTe(vazia), core::EAbort);
    });
}

}  // namespace

namespace {

// A CT-e left in processing that the manager never received goes back to typing at once, with
// one line that says so; another error reply of the consult still asks the resolve.
TEST_F(CTeProprio, ACTeTheManagerNeverReceivedGoesBackToTypingAndAConsultErrorStillResolves) {
    // conhecido says whether the manager has the CT-e, consulta is an error put in place of the
    // consult's answer, pedeResolve whether a resolve must follow, and fica the situation at the
    // end.
    struct Caso {
        const char* nome;
        bool conhecido;
        QByteArray consulta;
        bool pedeResolve;
        const char* fica;
    };
    const Caso casos[] = {
        {"never received", false, {}, false, "D"},
        {"the consult's other exception", true, "EXCEPTION|EspdManCTeException|Tempo esgotado na consulta", true, "A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'P' WHERE id_cte = 9202"));
        if (c.conhecido) {
            Resultado enviada = resultado("ENVIADA", "103", "Lote recebido com sucesso");
            enviada.numero = QStringLiteral("102");
            fake.resultado(QStringLiteral("cte"), chaveDoCTe(9202), enviada);
        }
        gerenciaCTe({9202}, [&](TF_eDoc& f) {
            marca(f, f.Q_Cte, {9202});
            // Clears what the opening of the screen asked, so the counts below concern the click
            // on Resolve alone.
            fake.clearRequests();
            // The status was asked when the screen opened: the next read is the consult.
            f.btnAtualizaStatus->setEnabled(false);
            if (!c.consulta.isEmpty()) fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, c.consulta));
            screen::click(f.btnResolve);
            // For a CT-e that the manager does not know there is nothing to resolve, so no post
            // may go out. After another error the resolve is asked once, and it ends authorised.
            // Neither case may discard anything at the manager.
            EXPECT_EQ(pedidos("POST", QStringLiteral("/ManagerAPIWeb/cte/resolve")).size(), c.pedeResolve ? 1u : 0u);
            EXPECT_TRUE(pedidos("POST", QStringLiteral("/ManagerAPIWeb/cte/descarta")).empty());
            if (!c.conhecido) {
                EXPECT_EQ(cor(f, QStringLiteral("CTe 102 não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.")),
                          ui::clRed);
                EXPECT_FALSE(log(f).contains(QStringLiteral("campos faltando"))) << log(f).toStdString();
            }
        });
        EXPECT_EQ(valor(QStringLiteral("situacao"), 9202), QString::fromUtf8(c.fica));
    }
}

// A refused selection names in red each ticked CT-e that blocks it.
TEST_F(CTeProprio, ARefusedResolveNamesEachBlockingCTeInRed) {
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D' WHERE id_cte = 9201"));
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'P', fechado = 1 WHERE id_cte = 9202"));
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        // 9201 blocks the resolve because it is in typing. 9202 is in processing and would be
        // accepted, so the log must not name it, but it is not resolved either.
        marca(f, f.Q_Cte, {9201, 9202});
        fake.clearRequests();
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido resolver CTe em Processamento!"));
        screen::click(f.btnResolve);
        EXPECT_EQ(cor(f, QStringLiteral("CTe 101 em ")), ui::clRed);
        EXPECT_FALSE(log(f).contains(QStringLiteral("CTe 102"))) << log(f).toStdString();
        EXPECT_TRUE(pedidos("POST", QStringLiteral("/ManagerAPIWeb/cte/resolve")).empty());
    });
    EXPECT_EQ(valor(QStringLiteral("situacao"), 9202), QStringLiteral("P"));
}

// A CT-e with two freight letters is one selected CT-e: registered, sent, cancelled and mailed
// once; the row names its last letter.
TEST_F(CTeProprio, ACTeWithTwoFreightLettersIsSelectedOnce) {
    for (int letra : {77001, 77002})
        sql(QStringLiteral("INSERT INTO palun_fis.cte_carta_frete (sequencial_carta_frete, id_cte, valor_subcontratacao) VALUES (:1, 9202, 850)"), {letra});
    // Only the later letter, 77002, has been issued. The expected row 9202:77002:1 therefore shows
    // both that the last letter is the one taken and that its printed flag goes with it.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_carta_frete_emissao (id_cte_carta_frete_emissao, sequencial_carta_frete, usuario, data_emissao)"
                       " VALUES (77101, 77002, USER, SYSDATE)"));
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        marca(f, f.Q_Cte, {9201, 9202});
        db::DataSet& s = f.selecionarCTe();
        QStringList linhas;
        for (s.First(); !s.Eof(); s.Next())
            linhas << s.FieldByName(QStringLiteral("ID_CTE")).AsString() + QLatin1Char(':') + s.FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).AsString() +
                          QLatin1Char(':') + s.FieldByName(QStringLiteral("IMPRESSA")).AsString();
        // 9201 has no freight letter, so its letter is empty and its flag 0. 9202 has two and
        // still gives one row; a plain join would have listed it twice.
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("9201::0"), QStringLiteral("9202:77002:1")}));
    });
}

}  // namespace
