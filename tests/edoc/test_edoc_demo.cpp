// The demo's manager (palun-fake-services) on the demo's notes: the password from the setting
// only, 9002 sent to authorised, 9003 resolved from the EPEC dialog; and on the demo's CT-e:
// 9201 sent, 9202 resolved, 9203's XML exported; the authorised 9001 exported, mailed and cancelled.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocContingenciaEPEC.h"
#include "fakes/AutoridadeNFe.h"
#include "fakes/DemoServices.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include "edoc/U_eDocCancelamento.h"
#include "platform/ui/StdControls.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

class ManagerDemo : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        fakes::demo::roteiroManager(fake);
        // As on the demo: no password among the parameters, the installation's setting holds it.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_senha = NULL, ativa_controle_epec = 1 WHERE codigo_empresa = 1"));
        core::Settings().setValue(QStringLiteral("EDoc/Senha"), kSenha);
    }
    QString valor(const char* coluna, int id) {
        return core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = %2")
                                                                 .arg(QLatin1String(coluna))
                                                                 .arg(id)));
    }
    // Each note as the builder writes it, through the authority's gate: authorised, with its own key and code.
    void passamPelaAutoridade(const QList<int>& notas, const fakes::AutoridadeNFe& autoridade) {
        for (int id : notas) {
            TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
            TNFe r;
            r.id_nota = id;
            try {
                f->montarTX2NFe(r);
            } catch (const std::exception& e) {
                ADD_FAILURE() << id << ": " << e.what();
            }
            ui::Free(f);
            const auto parecer = autoridade.examina(r.NFe.join(QLatin1Char('\n')));
            EXPECT_EQ(parecer.cstat, QStringLiteral("100")) << id << ": " << parecer.motivo.toStdString();
            EXPECT_EQ(parecer.chave, valor("chave_acesso", id)) << id;
            EXPECT_EQ(valor("codigo_chave", id).rightJustified(8, QLatin1Char('0')), valor("chave_acesso", id).mid(35, 8)) << id;
        }
    }
    // Every own keyed note on the fake's clock: its key of its emission's month with its digit, issued
    // neither after the fake's now nor over thirty days before; the notes to send through the gate
    // authorised. The months of the keys, with their counts.
    QMap<QString, int> notasNoRelogioDoFake() {
        fakes::AutoridadeNFe autoridade;
        autoridade.relogio(fake.agora());
        QMap<QString, int> meses;
        auto st = banco->conn().prepare(QStringLiteral("SELECT id_nota_fiscal, chave_acesso, data_hora_emissao, TO_CHAR(data_emissao, 'YYMM') "
                                                       "FROM palun_nfe.nota_fiscal WHERE emitente = 1 AND LENGTH(chave_acesso) = 44 ORDER BY 1"));
        st->execute();
        QList<int> aEnviar;
        while (st->fetch()) {
            const int id = core::VarToStr(st->value(0)).toInt();
            const QString chave = core::VarToStr(st->value(1)), dhEmi = core::VarToStr(st->value(2));
            EXPECT_EQ(chave.mid(2, 4), core::VarToStr(st->value(3))) << id;
            EXPECT_EQ(fakes::AutoridadeNFe::digitoChave(chave.left(43)), chave.right(1).toInt()) << id;
            if (!dhEmi.isEmpty()) {
                EXPECT_EQ(chave.mid(2, 4), dhEmi.mid(2, 2) + dhEmi.mid(5, 2)) << id;
                const QDateTime emissao = QDateTime::fromString(dhEmi, Qt::ISODate);
                EXPECT_LE(emissao, fake.agora()) << id << " " << dhEmi.toStdString();
                EXPECT_GE(emissao, fake.agora().addDays(-30)) << id << " " << dhEmi.toStdString();
            }
            ++meses[chave.mid(2, 4)];
            if (id == 9001 || id == 9002 || valor("situacao", id) == QLatin1String("D") || valor("situacao", id) == QLatin1String("P")) aEnviar << id;
        }
        EXPECT_GE(aEnviar.size(), 14);
        passamPelaAutoridade(aEnviar, autoridade);
        return meses;
    }
    // Note 9003, in EPEC, transmitted from the contingency dialog.
    void resolvePeloEpec() {
        gerencia(9003, [&](TF_eDoc& f) {
            modal().expect(QStringLiteral("F_eDocContingenciaEPEC"), [&](ui::Form& form) {
                auto& d = static_cast<TF_eDocContingenciaEPEC&>(form);
                EXPECT_EQ(d.B_Grava->Caption(), QStringLiteral("&Transmitir"));
                screen::click(d.B_Grava);
                screen::click(d.SpeedButton2);
            });
            screen::click(f.btnContingencia);
        });
    }
};

TEST_F(ManagerDemo, TheDemoNotesEndAuthorisedBySendAndByTheEpecDialog) {
    gerencia(9002, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
    EXPECT_EQ(valor("situacao", 9002), QStringLiteral("A"));
    EXPECT_EQ(valor("protocolo", 9002), QStringLiteral("135260004519021"));

    ASSERT_EQ(valor("situacao", 9003), QStringLiteral("P"));
    resolvePeloEpec();
    EXPECT_EQ(valor("situacao", 9003), QStringLiteral("A"));
    EXPECT_EQ(fake.resolvidas(), QStringList{valor("chave_acesso", 9003)});
    EXPECT_EQ(fake.refusedLogins(), 0);
    for (const QString& c : fake.cookies()) EXPECT_FALSE(c.contains(kSenha));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ManagerDemo, TheDemoCTeAreSentResolvedAndExported) {
    const auto cte = [&](const char* coluna, int id) {
        return core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_fis.cte WHERE id_cte = %2")
                                                                 .arg(QLatin1String(coluna))
                                                                 .arg(id)));
    };
    // Typed and processing CT-e come ticked: the clerk only clicks.
    gerenciaCTe({9201}, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
    EXPECT_EQ(cte("situacao", 9201), QStringLiteral("A"));
    EXPECT_TRUE(cte("arquivo_cte", 9201).contains(QStringLiteral("<chCTe>") + cte("chave_acesso", 9201) + QStringLiteral("</chCTe>")));

    ASSERT_EQ(cte("situacao", 9202), QStringLiteral("P"));
    gerenciaCTe({9202}, [&](TF_eDoc& f) { screen::click(f.btnResolve); });
    EXPECT_EQ(cte("situacao", 9202), QStringLiteral("A"));
    EXPECT_EQ(fake.resolvidas(), QStringList{cte("chave_acesso", 9202)});

    const QString chave9203 = cte("chave_acesso", 9203);
    QTemporaryDir pasta;
    gerenciaCTe({9203}, [&](TF_eDoc& f) { f.exportarXMLCTe(chave9203, pasta.path()); });
    QFile xml(pasta.filePath(chave9203 + QStringLiteral(".xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("<nProt>135260007788990</nProt>"));
    EXPECT_EQ(fake.refusedLogins(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ManagerDemo, TheAuthorisedDemoNoteIsExportedMailedAndCancelled) {
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET data_emissao = TRUNC(SYSDATE) - 1 WHERE id_nota_fiscal = 9001"));
    QTemporaryDir pasta;
    gerencia(9001, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), pasta.path());
        screen::click(f.btnExporta);
        dialogs().expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), ui::mrNo);
        screen::click(f.btnReenvia);
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            screen::type(d.MemoJustificativaCancelamento, QStringLiteral("Nota emitida com quantidade errada"));
            screen::click(d.B_Sair);
        });
        screen::click(f.btnCancela);
        EXPECT_TRUE(f.gbCancelamento->isVisible());
    });
    QFile xml(pasta.filePath(valor("chave_acesso", 9001) + QStringLiteral(".xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("<nProt>135260004518893</nProt>"));
    ASSERT_EQ(fake.emails().size(), 1);
    EXPECT_EQ(fake.emails()[0].campos.value(0).second, QStringLiteral("jose.ferreira@sitioboaesperanca.com.br"));
    EXPECT_EQ(valor("situacao", 9001), QStringLiteral("C"));
    EXPECT_EQ(valor("protocolo_cancelamento", 9001), QStringLiteral("2352600") + valor("chave_acesso", 9001).right(8));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Every own NF-e of the demo as the builder writes it, through the manager's gate: the schema and
// the authority's first rules (its key, parties, series, totals).
TEST_F(ManagerDemo, EachDemoNoteTheBuilderWritesPassesTheAuthoritysGate) {
    fakes::AutoridadeNFe autoridade;
    autoridade.relogio(recebimento(), true);
    QList<int> notas;
    {
        auto st = banco->conn().prepare(QStringLiteral("SELECT id_nota_fiscal FROM palun_nfe.nota_fiscal WHERE emitente = 1 AND LENGTH(chave_acesso) = 44 "
                                                       "AND (situacao IN ('D', 'P') OR id_nota_fiscal IN (9001, 9002)) ORDER BY id_nota_fiscal"));
        st->execute();
        while (st->fetch()) notas << core::VarToStr(st->value(0)).toInt();
    }
    EXPECT_GE(notas.size(), 14);
    passamPelaAutoridade(notas, autoridade);
    // The loading list's earlier notes: each key by the rule, of the note's number and series.
    for (int id = 36203; id <= 36223; ++id) {
        const QString chave = valor("chave_acesso", id);
        ASSERT_EQ(chave.size(), 44) << id;
        EXPECT_EQ(fakes::AutoridadeNFe::digitoChave(chave.left(43)), chave.right(1).toInt()) << id;
        EXPECT_EQ(chave.mid(22, 3).toInt(), valor("serie", id).toInt()) << id;
        EXPECT_EQ(chave.mid(25, 9).toInt(), valor("numero_documento", id).toInt()) << id;
        EXPECT_EQ(valor("codigo_chave", id).rightJustified(8, QLatin1Char('0')), chave.mid(35, 8)) << id;
    }
}

// The demo made on 15/03/2027, months from when its scripts were written: its own notes are dated
// from that day, each key carries its note's year and month, and the authority on its true clock
// that morning takes every one; the manager authorises 9002 when sent and 9003 from the EPEC dialog.
class ManagerDemoEmOutroDia : public ManagerDemo {
protected:
    void SetUp() override {
        demoFeitaEm = core::TDateTime::fromParts(2027, 3, 15, 10, 0, 0);
        ManagerDemo::SetUp();
        fake.relogio(QDateTime(QDate(2027, 3, 15), QTime(13, 0), QTimeZone::utc()).toOffsetFromUtc(-3 * 3600));
    }
};

TEST_F(ManagerDemoEmOutroDia, ItsNotesCarryTheirDaysKeysAndAreAuthorisedOnTheTrueClock) {
    const QMap<QString, int> meses = notasNoRelogioDoFake();
    // The month turned within the demo's last thirty days: notes of February and of March.
    EXPECT_EQ(meses.keys(), (QStringList{QStringLiteral("2702"), QStringLiteral("2703")}));
    // The copies of the keys follow their notes.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.mdfe_documento d WHERE LENGTH(d.chave_acesso) = 44 AND NOT EXISTS "
                                          "(SELECT 1 FROM palun_nfe.nota_fiscal nf WHERE nf.chave_acesso = d.chave_acesso)")),
              0);
    EXPECT_EQ(core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT chave_acesso FROM palun_mat.nota_saida_documentos "
                                                                           "WHERE id_nota_saida_documentos = 63001"))),
              valor("chave_acesso", 9001));

    gerencia(9002, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
    EXPECT_EQ(valor("situacao", 9002), QStringLiteral("A"));
    EXPECT_EQ(valor("protocolo", 9002), QStringLiteral("135260004519021"));
    resolvePeloEpec();
    EXPECT_EQ(valor("situacao", 9003), QStringLiteral("A"));
    EXPECT_EQ(fake.resolvidas(), QStringList{valor("chave_acesso", 9003)});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The demo made in the morning, UTC or Brazil's: what it dates today was issued the day before, so
// the authority on its true clock minutes later finds no emission to come (in Brazil's first hours
// of a month, the day before is last month's: the keys follow), nor the coupons' either; the
// manager authorises 9002 when sent and 9003 from the EPEC dialog.
struct Manha {
    QDate dia;
    QTime hora;  // the machine's clock while the demo is made
    const char* fuso;
};

class ManagerDemoDeManha : public ManagerDemo, public testing::WithParamInterface<Manha> {
protected:
    void SetUp() override {
        const Manha& m = GetParam();
        demoFeitaEm = core::TDateTime::fromParts(m.dia.year(), m.dia.month(), m.dia.day(), m.hora.hour(), m.hora.minute(), 0);
        ManagerDemo::SetUp();
        fake.relogio(QDateTime(m.dia, m.hora, QTimeZone(m.fuso)).addSecs(10 * 60).toOffsetFromUtc(-3 * 3600));
    }
};

TEST_P(ManagerDemoDeManha, ItsNotesAndCouponsAreNotYetToComeAndAreAuthorised) {
    const QMap<QString, int> meses = notasNoRelogioDoFake();
    EXPECT_FALSE(meses.isEmpty());
    auto st = banco->conn().prepare(QStringLiteral("SELECT id_cupom, chave_acesso, palun_pdv.format_date_nfce(data_emissao) FROM palun_pdv.cupom "
                                                   "WHERE LENGTH(chave_acesso) = 44 AND SUBSTR(chave_acesso, 21, 2) IN ('55', '65') ORDER BY 1"));
    st->execute();
    int cupons = 0;
    while (st->fetch()) {
        const int id = core::VarToStr(st->value(0)).toInt();
        const QString chave = core::VarToStr(st->value(1)), dhEmi = core::VarToStr(st->value(2));
        const QDateTime emissao = QDateTime::fromString(dhEmi, Qt::ISODate);
        EXPECT_LE(emissao, fake.agora()) << id << " " << dhEmi.toStdString();
        EXPECT_GE(emissao, fake.agora().addDays(-30)) << id << " " << dhEmi.toStdString();
        EXPECT_EQ(chave.mid(2, 4), dhEmi.mid(2, 2) + dhEmi.mid(5, 2)) << id;
        EXPECT_EQ(fakes::AutoridadeNFe::digitoChave(chave.left(43)), chave.right(1).toInt()) << id;
        ++cupons;
    }
    EXPECT_GE(cupons, 7);
    // The exit notes, and the titles dated by their invoices, on their notes' days.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_saida ns JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal "
                                          "WHERE nf.emitente = 1 AND nf.chave_acesso IS NOT NULL AND ns.data_emissao <> nf.data_emissao")),
              0);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber t JOIN palun_fin.relacionamento_titulo_receber r "
                                          "ON r.sequencial_titulo_receber = t.sequencial_titulo_receber JOIN palun_mat.nota_saida ns "
                                          "ON ns.sequencial_nota_saida = r.sequencial_nota_saida WHERE t.sequencial_titulo_receber IN (23001, 23002, 41001) "
                                          "AND t.data_emissao = ns.data_emissao")),
              3);

    gerencia(9002, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
    EXPECT_EQ(valor("situacao", 9002), QStringLiteral("A"));
    resolvePeloEpec();
    EXPECT_EQ(valor("situacao", 9003), QStringLiteral("A"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Relogio, ManagerDemoDeManha,
                         testing::Values(Manha{QDate(2027, 3, 15), QTime(2, 0), "UTC"}, Manha{QDate(2027, 3, 15), QTime(9, 0), "UTC"},
                                         Manha{QDate(2027, 3, 1), QTime(2, 0), "UTC"},
                                         Manha{QDate(2027, 3, 1), QTime(0, 30), "America/Sao_Paulo"},
                                         Manha{QDate(2027, 3, 15), QTime(7, 0), "America/Sao_Paulo"}));

// The demo's CT-e made that day: keys of their days, the XML of 9203 with its own key, sent and resolved.
TEST_F(ManagerDemoEmOutroDia, ItsCTeCarryTheirDaysKeysAndAreSentAndResolved) {
    const auto cte = [&](const char* coluna, int id) {
        return core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_fis.cte WHERE id_cte = %2")
                                                                 .arg(QLatin1String(coluna))
                                                                 .arg(id)));
    };
    for (int id : {9201, 9202, 9203}) {
        EXPECT_EQ(cte("chave_acesso", id).mid(2, 4), QStringLiteral("2703")) << id;
        EXPECT_EQ(cte("chave_acesso_dv", id), cte("chave_acesso", id).right(1)) << id;
    }
    EXPECT_TRUE(cte("arquivo_cte", 9203).contains(QStringLiteral("<chCTe>") + cte("chave_acesso", 9203) + QStringLiteral("</chCTe>")));
    gerenciaCTe({9201}, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
    EXPECT_EQ(cte("situacao", 9201), QStringLiteral("A"));
    gerenciaCTe({9202}, [&](TF_eDoc& f) { screen::click(f.btnResolve); });
    EXPECT_EQ(cte("situacao", 9202), QStringLiteral("A"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

QByteArray lido(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A supplier's NF-e is known by its own key, whatever its file is called: the Id of its infNFe
// (with or without "NFe"), else its protocol's chNFe; a CT-e or a broken file has none.
TEST(DocumentosFornecedorDemo, EachNFeIsKnownByItsOwnKey) {
    const QString nfe400 = testpaths::fixture(QStringLiteral("/nfe400/"));
    const QByteArray comProtocolo = lido(nfe400 + QStringLiteral("26180875335849000115550010000016871192213331-nfe.xml"));
    QByteArray soProtocolo = comProtocolo;
    soProtocolo.replace("Id=\"NFe26180875335849000115550010000016871192213331\"", "Id=\"\"");
    const struct {
        const char* nome;
        QByteArray xml;
        const char* chave;
    } casos[] = {
        {"Id com NFe", comProtocolo, "26180875335849000115550010000016871192213331"},
        {"Id sem NFe", lido(nfe400 + QStringLiteral("NFe35200159594315000157550010000000012062777161.xml")),
         "35200159594315000157550010000000012062777161"},
        {"só o protocolo", soProtocolo, "26180875335849000115550010000016871192213331"},
        {"CT-e", lido(testpaths::source(QStringLiteral("/server/demo/xml/50261207613255000179570010000088201882000268-cte.xml"))), ""},
        {"quebrado", comProtocolo.left(300), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_FALSE(c.xml.isEmpty());
        EXPECT_EQ(fakes::demo::chaveDocumentoFornecedor(c.xml), QLatin1String(c.chave));
    }
    // A folder holds them under any name; what is no NF-e is passed over.
    QTemporaryDir pasta;
    QFile::copy(nfe400 + QStringLiteral("26180875335849000115550010000016871192213331-nfe.xml"), pasta.filePath(QStringLiteral("nota.xml")));
    QFile::copy(nfe400 + QStringLiteral("42211275277525000178550030000276771368212013-procNFe.xml"), pasta.filePath(QStringLiteral("OUTRA.XML")));
    QFile::copy(testpaths::source(QStringLiteral("/server/demo/xml/50261207613255000179570010000088201882000268-cte.xml")),
                pasta.filePath(QStringLiteral("frete.xml")));
    fakes::ManagerEDocPeer peer(QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), QStringLiteral("s"));
    EXPECT_EQ(fakes::demo::documentosFornecedor(peer, pasta.path()), 2);
}

}  // namespace
