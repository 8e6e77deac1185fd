// A coupon's resend brought in line with the manager's state (authorised, cancelled, pending,
// unknown), the rejections that end its offline contingency, its emission date before a send, and
// the coupon issued as NF-e through the NF-e paths.
#include "tests/edoc/CupomNFCe.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"

namespace {

// Digits 21 and 22 of each key carry the document model, 65 in the first three and 55 in the
// NF-e's. The eight digits before the last one are the coupon's id, 00033001 here, so a key in a
// failure points to its row.
const QString kChaveReenvio33001 = QStringLiteral("35260311222333000181650010000002011000330012");
const QString kChaveReenvio33002 = QStringLiteral("35260311222333000181650010000002021000330028");
const QString kChaveReenvio33003 = QStringLiteral("35260311222333000181650010000002031000330033");
const QString kChaveNFeReenvio = QStringLiteral("35260311222333000181550010000002041000330046");

// The situation and the code are plain ASCII, so Latin-1 reads them; the reason has accents and
// must be read as UTF-8. Fields not set here, such as the cancellation date or the XML, keep the
// struct's defaults until a test fills them.
ResultadoManager situacaoManager(const char* situacao, const char* cstat, const char* motivo) {
    ResultadoManager r;
    r.situacao = QLatin1String(situacao);
    r.cstat = QLatin1String(cstat);
    r.motivo = QString::fromUtf8(motivo);
    return r;
}

class ReenvioNFCe : public CupomNFCe {
protected:
    // Each resend goes out in normal emission as an NFC-e under the user CAIXA1, the name later
    // looked for in the cancellation columns. docPendente stays 0 unless a test resends a pending
    // document.
    bool reenvia(int id, int docPendente = 0) {
        TFormaEmissao normal = forma(1, "Normal");
        return f->ReenviarNFCe(id, fita.get(), normal, QStringLiteral("CAIXA1"), teNFCE, docPendente);
    }
};

// One coupon is driven through four pairs of local and remote situations. Only a remote AUTORIZADA
// makes the resend return true; a remote CANCELADA returns false even where the coupon was updated
// successfully.
TEST_F(ReenvioNFCe, TheCouponFollowsWhatTheAuthorityKnows) {
    struct Caso {
        const char* nome;
        const char* local;
        const char* remota;  // the manager's situation
        bool resultado;
        const char* situacao;  // the coupon's afterwards
        const char* linha;     // on the tape
    };
    const Caso casos[] = {
        {"authorised in both", "A", "AUTORIZADA", true, "A", "O Cupom já está AUTORIZADO na SEFAZ e no sistema: não há o que reenviar."},
        {"authorised there only", "P", "AUTORIZADA", true, "A", "O Cupom está AUTORIZADO na SEFAZ e no sistema não."},
        {"cancelled in both", "C", "CANCELADA", false, "C", "O Cupom está CANCELADO na SEFAZ e no sistema não."},
        {"cancelled there only", "A", "CANCELADA", false, "C", "Atualização realizada!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every row reuses coupon 33001, so the columns the resend may write are put back first.
        // Without this the protocol and cancellation data of one row would decide the checks of
        // the next.
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = :1, cancelamento_data = NULL, cancelamento_motivo = NULL,"
                           " numero_protocolo = '135260000033001' WHERE id_cupom = 33001"),
            {QLatin1String(c.local)});
        // The code 100 and the authorised reason stay the same in the cancelled rows too, so the
        // expected outcomes hang on the situation alone. The cancellation date is also given in
        // every row, which makes its absence from the coupon in three of them a real check.
        ResultadoManager r = situacaoManager(c.remota, "100", "Autorizado o uso da NFC-e");
        r.dataCancelamento = QStringLiteral("16/12/2026 11:20:05");
        fake.resultado(QStringLiteral("nfce"), kChaveReenvio33001, r);
        // The tape accumulates lines, so it is emptied to keep an earlier row's message from
        // satisfying this one's search.
        fita->Clear();
        EXPECT_EQ(reenvia(33001), c.resultado);
        EXPECT_EQ(situacao(33001), QLatin1String(c.situacao));
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.linha))) << log().toStdString();
        // True for the last row only, A here and cancelled there. In the row already at C the
        // columns must stay null, as the update left them.
        const bool cancelouAqui = QLatin1String(c.local) == QLatin1String("A") && QLatin1String(c.situacao) == QLatin1String("C");
        // Only a coupon cancelled at the authority alone gets the cancellation's data, committed.
        EXPECT_EQ(coluna("TO_CHAR(cancelamento_data, 'DD/MM/YYYY HH24:MI:SS')", 33001), cancelouAqui ? QStringLiteral("16/12/2026 11:20:05") : QString());
        EXPECT_EQ(coluna("cancelamento_motivo", 33001), cancelouAqui ? QStringLiteral("Cancelamento da NFCe") : QString());
        // A transaction still open would mean the values just read were visible to this connection
        // alone.
        EXPECT_FALSE(Global_Library().DBXConnection.InTransaction());
        // Already authorised, the protocol is left as it was.
        if (QLatin1String(c.local) == QLatin1String("A") && QLatin1String(c.situacao) == QLatin1String("A")) {
            EXPECT_EQ(coluna("numero_protocolo", 33001), QStringLiteral("135260000033001"));
        }
    }
    // The update in the loop does not clear this column, so it is checked once, after the last
    // row, the one that cancels the coupon here. CAIXA1 is the user that reenvia passes.
    EXPECT_EQ(coluna("cancelamento_user", 33001), QStringLiteral("CAIXA1"));
}

// The same rejection is given twice, with docPendente 0 and then 1. The resend fails both times,
// but the offline flag drops from 1 to 0 only in the second round.
TEST_F(ReenvioNFCe, AnEmissionTooLateEndsTheOfflineContingencyOnlyOfAPendingDocument) {
    for (int pendente : {0, 1}) {
        SCOPED_TRACE(pendente);
        // The flag goes back to 1 in each round, so a 0 read afterwards was written by that
        // round's resend.
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'P', resolver_contingencia_offline = 1 WHERE id_cupom = 33001"));
        fake.resultado(QStringLiteral("nfce"), kChaveReenvio33001, situacaoManager("REGISTRADA", "999", "Registrada em contingência"));
        // This answers the manager's resolve request, which is asked for a document registered in
        // contingency. The rejection's text follows the bar.
        fake.answer(QStringLiteral("nfce"), QStringLiteral("resolve"), "x|Rejeicao: Data-Hora de Emissao atrasada");
        EXPECT_FALSE(reenvia(33001, pendente));
        EXPECT_EQ(coluna("resolver_contingencia_offline", 33001), pendente == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    // Resolved to authorised at the manager, the coupon follows.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'P' WHERE id_cupom = 33001"));
    // No rejection is set up for this call, so the fake resolves the document and the resend
    // returns true. Only the situation was reset; the offline flag still holds the 0 of the last
    // round.
    EXPECT_TRUE(reenvia(33001, 1));
    EXPECT_EQ(situacao(33001), QStringLiteral("A"));
}

TEST_F(ReenvioNFCe, ACouponTheManagerDoesNotKnowIsSentAgainOrAnnulled) {
    // Processing here, unknown there: typed again and sent.
    EXPECT_TRUE(reenvia(33003));
    EXPECT_EQ(situacao(33003), QStringLiteral("A"));
    // An assertion, because the next line reads the first lot and an empty list has none.
    ASSERT_EQ(fake.lotes().size(), 1);
    EXPECT_EQ(fake.lotes().first().chaves, QStringList{kChaveReenvio33003});

    // Ignored ('I', not to be sent again): annulled, nothing sent.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'I', situacao_cupom_ignorado = 'N' WHERE id_cupom = 33002"));
    fita->Clear();
    EXPECT_FALSE(reenvia(33002));
    EXPECT_EQ(situacao(33002), QStringLiteral("B"));
    EXPECT_TRUE(log().contains(QStringLiteral("Documento Não encontrado. Cupom foi ANULADA")));
    // Still the single lot of coupon 33003: the annulled coupon added none.
    EXPECT_EQ(fake.lotes().size(), 1);

    // Without a key there is nothing to ask.
    const int antes = static_cast<int>(fake.requests().size());
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET chave_acesso = NULL, situacao = 'D' WHERE id_cupom = 33002"));
    EXPECT_FALSE(reenvia(33002));
    EXPECT_EQ(static_cast<int>(fake.requests().size()), antes);
}

TEST_F(ReenvioNFCe, OnlyAThisMonthsCouponTakesTodayAsItsEmissionDate) {
    // Both dates are fixed relative to the database's day, at 08:00 on the first of a month. Run
    // on 15 March, coupon 33003 is dated 1 March and 33002 is dated 1 February; the first must
    // become 15 March and the second must stay.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET data_emissao = TRUNC(SYSDATE, 'MM') + 8/24 WHERE id_cupom = 33003"));
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET data_emissao = ADD_MONTHS(TRUNC(SYSDATE, 'MM'), -1) + 8/24 WHERE id_cupom = 33002"));
    // Read before the calls, since the expected day depends on when the test runs.
    const QString mesPassado = coluna("TO_CHAR(data_emissao, 'DD/MM/YYYY')", 33002);
    f->atualizarDataEmissaoCupom(33003);
    f->atualizarDataEmissaoCupom(33002);
    // Today is asked of the database as well, so a different clock or time zone on the test
    // machine cannot change the result.
    EXPECT_EQ(coluna("TO_CHAR(data_emissao, 'DD/MM/YYYY')", 33003), valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM dual")));
    EXPECT_EQ(coluna("TO_CHAR(data_emissao, 'DD/MM/YYYY')", 33002), mesPassado);
}

TEST_F(ReenvioNFCe, ACouponIssuedAsNFeGoesThroughTheNFePaths) {
    TFormaEmissao normal = forma(1, "Normal");
    // The manager numbering NF-e itself: refused between the dashed lines, nothing written.
    fake.numeroAutomatico(true);
    TRetornoManager recusa;
    f->enviarNFePDV(fita.get(), normal, recusa, TeNFE, 33004);
    // The text is compared exactly as the program writes it, its spelling included, both in the
    // returned description and on the tape.
    EXPECT_TRUE(recusa.descricaoRetorno.contains(QStringLiteral("O ducumento NF-e está com numeração"))) << recusa.descricaoRetorno.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("O ducumento NF-e está com numeração")));
    // The closing line is three spaces and forty dashes, and nothing may follow it on the tape.
    EXPECT_EQ(fita->Lines().last(), QStringLiteral("   ") + QString(40, QLatin1Char('-')));
    EXPECT_TRUE(log().contains(QStringLiteral("Término do Envio da NFe a SEFAZ")));
    // The refusal leaves no trace on the coupon: its situation is unchanged, no TX2 is stored and
    // no lot reached the manager.
    EXPECT_EQ(situacao(33004), QStringLiteral("D"));
    EXPECT_TRUE(tx2(33004).isEmpty());
    EXPECT_TRUE(fake.lotes().isEmpty());
    fake.numeroAutomatico(false);

    // Authorised: the XML kept as the manager had it, printed once, on the NF-e paths.
    const QString xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\"/></NFe></nfeProc>\n").arg(kChaveNFeReenvio);
    ResultadoManager autorizado;
    autorizado.xml = xml;
    fake.resultado(QStringLiteral("nfe"), kChaveNFeReenvio, autorizado);
    fita->Clear();
    EXPECT_TRUE(f->EnviarNFCe(33004, fita.get(), normal, TeNFE));
    EXPECT_EQ(situacao(33004), QStringLiteral("A"));
    EXPECT_EQ(coluna("xml_sefaz", 33004), xml);
    ASSERT_EQ(fake.lotes().size(), 1);
    EXPECT_EQ(fake.lotes().first().chaves, QStringList{kChaveNFeReenvio});
    // The text kept on the coupon and the text sent must be the same, so the stored TX2 can stand
    // as the record of what was issued.
    EXPECT_EQ(fake.lotes().first().texto, tx2(33004));
    // Comparing the whole list also proves the count: exactly one program was started, with the
    // PDF named after the access key in the temporary folder.
    EXPECT_EQ(iniciados, QStringList{QStringLiteral("xdg-open ") + edoc::GetNomeDiretorioTemp() + kChaveNFeReenvio + QStringLiteral(".pdf")});
    EXPECT_EQ(cor(QStringLiteral("Autorizado o uso da NFe")), ui::clGreen);
    EXPECT_TRUE(log().contains(QStringLiteral("Início do Envio da NFe a SEFAZ")));
    // One consult of the situation and one of the XML, both on the NF-e path.
    int consultasNFe = 0, consultasXML = 0;
    // Both consults use the same path, so they are told apart by the query: the one asking for the
    // field xmldestinatario fetches the XML, the other the situation.
    for (const auto& r : fake.requests())
        if (r.path == QLatin1String("/ManagerAPIWeb/nfe/consulta")) (r.query.contains(QLatin1String("Campos=xmldestinatario")) ? consultasXML : consultasNFe)++;
    EXPECT_EQ(consultasNFe, 1);
    EXPECT_EQ(consultasXML, 1);

    // Read in the consult's field order, the code is the authority's (sent as to a manager that never had it).
    fake.esquece();
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 33004"));
    TRetornoManager retorno;
    // enviarNFePDV is called directly here, not through EnviarNFCe, so the test opens the coupon
    // itself first.
    f->abrirCupomNFCe(33004);
    f->enviarNFePDV(fita.get(), normal, retorno, TeNFE, 33004);
    EXPECT_EQ(retorno.situacao, QStringLiteral("A"));
    // A code of 100 next to situation A shows that the answer's fields were not swapped when read.
    EXPECT_EQ(retorno.codigoRetorno, QStringLiteral("100"));
    EXPECT_EQ(retorno.chaveAcesso, kChaveNFeReenvio);
}

TEST_F(ReenvioNFCe, AnNFeRegisteredInFsdaIsShownGreenAndPrinted) {
    fake.resultado(QStringLiteral("nfe"), kChaveNFeReenvio, situacaoManager("REGISTRADA", "999", "Registrada em FS-DA"));
    // Emission form 5 with its justification makes a REGISTRADA answer with code 999 a finished
    // issue, reported in green like an authorisation.
    TFormaEmissao fsda = forma(5, "FS-DA", "SEFAZ fora do ar");
    TRetornoManager retorno;
    f->abrirCupomNFCe(33004);
    f->enviarNFePDV(fita.get(), fsda, retorno, TeNFE, 33004);
    EXPECT_EQ(retorno.codigoRetorno, QStringLiteral("999"));
    EXPECT_EQ(retorno.descricaoRetorno, QStringLiteral("NFe emitida em Contingência FS-DA"));
    EXPECT_EQ(cor(QStringLiteral("NFe emitida em Contingência FS-DA")), ui::clGreen);
    // One started program is the printed slip, so a document in this contingency prints without
    // waiting for an authorisation.
    EXPECT_EQ(iniciados.size(), 1);
}

TEST_F(ReenvioNFCe, EachCouponReadsItsOwnDocumentModel) {
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET id_modelo_documento = NULL WHERE id_cupom = 33003"));
    // The last two rows share one answer: a coupon whose model is null and an id that does not
    // exist both give an empty string, so callers cannot tell these cases apart by the result.
    const struct {
        int id;
        const char* modelo;
    } casos[] = {{28001, "65"}, {33004, "55"}, {33003, ""}, {99999, ""}};
    for (const auto& c : casos) EXPECT_EQ(f->modeloDocumentoCupom(c.id), QLatin1String(c.modelo)) << c.id;
}

}  // namespace
