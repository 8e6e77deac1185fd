// The company's own CT-e on the manager screen: the CT-e and trip tabs, the situations a reply
// moves a CT-e to, the selection, consult, resolve and discard, the service status and modes,
// the cancellation replies, and the XML export and e-mail of authorised CT-e.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"

#include "edoc/U_eDoc_SQL.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSaveFile>

namespace {

QString erroCTe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The CT-e list's cursor back on the row it was on when an operation walked or reopened it.
class CursorMantido {
public:
    explicit CursorMantido(db::Query* q) : q_(q) {
        // An empty or closed list leaves id_ null, and the destructor then does nothing.
        if (q_ && q_->Active() && !q_->IsEmpty()) id_ = q_->FieldByName(QStringLiteral("ID_CTE")).Value();
    }
    // Runs when the scope ends, through an exception too, so errors are kept inside: one leaving a
    // destructor would end the program.
    ~CursorMantido() {
        try {
            if (!core::VarIsNull(id_) && q_->Active()) q_->Locate(QStringLiteral("ID_CTE"), id_);
        } catch (const std::exception&) {
            // A list that cannot be read again keeps the row the operation left.
        }
    }
    // Not copyable: a second copy would move the list's cursor once more when it goes.
    CursorMantido(const CursorMantido&) = delete;
    CursorMantido& operator=(const CursorMantido&) = delete;

private:
    // Borrowed from the form and possibly null. id_ is then null as well, and the destructor tests
    // id_ first, so the pointer is not followed.
    db::Query* q_;
    core::Variant id_;
};

// Tells a connection or HTTP status failure from an error the manager itself answered with. The
// pointer form of the cast gives null on a mismatch instead of throwing.
bool semResposta(const std::exception& e) {
    return dynamic_cast<const net::EHttpConnection*>(&e) || dynamic_cast<const net::EHttpStatus*>(&e);
}

// The motive last (it may hold the delimiter); the XML apart (gravarXMLCTe).
const QString kCamposChaveCTe =
    QStringLiteral("nprotenvio,chave,cstat,situacao,envemail,emailtomador,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc,motivo");

// Encodes a value for the request's address, so that an "=" or "&" inside it, as in the filter
// "chave=...", is not read as a separator between parameters.
QString codificado(const QString& texto) { return QString::fromLatin1(net::percentEncode(texto)); }

}  // namespace

// Wraps one statement in a PL/SQL block that runs it in replication mode and commits it. The mode
// is switched off on the error path as well, before the error is raised again. Pass the statement
// without its final semicolon, which is added here. The result is a full block, so it can stand
// inside another BEGIN and END.
QString edoc::comReplicacao(const QString& dml) {
    return QStringLiteral("BEGIN palun.pkg_rpl.enable_replication_mode; ") + dml +
           QStringLiteral("; COMMIT; palun.pkg_rpl.disable_replication_mode;"
                          " EXCEPTION WHEN OTHERS THEN palun.pkg_rpl.disable_replication_mode; RAISE; END;");
}

// ---- tabs and entry points ----

bool TF_eDoc::abaCTeAtiva() {
    // The CT-e tab counts as soon as it is visible, because it is then the tab being managed. The
    // trip tab must also be the active page, since a trip shows its manifests on the MDF-e tab
    // beside it.
    return TabSheetCTe->TabVisible() || (TabSheetViagem->TabVisible() && PageControl1->ActivePage() == TabSheetViagem);
}

void TF_eDoc::Q_CteAfterOpen(db::DataSet& DataSet) {
    // FindField gives null for a column the list does not have, so one handler serves queries that
    // name their totals differently.
    for (const char* campo : {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"})
        if (db::Field* f = DataSet.FindField(QLatin1String(campo))) f->setDisplayFormat(QStringLiteral("#,0.00"));
}

// Common start of gerenciarCTe and gerenciarViagem: hides the pages of the control, sets the
// buttons for CT-e work, and leaves it to the caller to show its own tab.
void TF_eDoc::preparaAbasCTe() {
    for (int i = 0; i < PageControl1->PageCount(); ++i) PageControl1->Pages(i)->setTabVisible(false);
    btnPlanilhaRomaneio->setVisible(false);
    Panel4->setVisible(true);
    btnDocumentos->setVisible(true);
    BtnCertificados->setVisible(false);
    btnTermoCompromisso->setVisible(false);
    btnComprovantes->setVisible(false);
    btnDesfazerFaturamentoCTe->setVisible(true);
    lblImpressao->setCaption(QStringLiteral("DACTE"));
    Panel1->setVisible(true);
    Pnl_Impressao->setVisible(false);
}

// Needs an open list with rows, which both callers check first. The manager settings are loaded
// for the CNPJ of the first row, and the certificate check, contingency reasons and modes come
// after that because they work on those settings.
void TF_eDoc::preparaConexaoCTe(db::Query& q) {
    q.First();
    configurarParametrosEDoc(q.FieldByName(QStringLiteral("CNPJ")).Value());
    VerificaVencimentoCertificado(QStringLiteral("cte"));
    carregarMotivosContingencia(valorParametro("EDOC_MOTIVOS_CONTINGENCIA"));
    carregarModosCTe();
}

void TF_eDoc::gerenciarCTe() {
    preparaAbasCTe();
    TabSheetCTe->setTabVisible(true);
    PageControl1->setActivePage(TabSheetCTe);
    Q_Cte.Close();
    Q_Cte.Open();
    // With nothing to manage the form is not shown and no manager settings are loaded.
    if (Q_Cte.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning, ui::mbOK);
        return;
    }
    preparaConexaoCTe(Q_Cte);
    ShowModal();
}

void TF_eDoc::gerenciarViagem() {
    preparaAbasCTe();
    TabSheetViagem->setTabVisible(true);
    Q_Viagem.Close();
    Q_Viagem.Open();
    if (Q_Viagem.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico a ser gerenciado"), ui::mtWarning, ui::mbOK);
        return;
    }
    PageControl1->setActivePage(TabSheetViagem);
    preparaConexaoCTe(Q_Viagem);
    // The trip's own manifests show on the MDF-e tab.
    verificarEdocViagem(0, int(Q_Viagem.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger()));
    ShowModal();
}

// ---- selection buttons of the CT-e tabs ----

void TF_eDoc::marcarCTe(int sel) {
    // The entry points show either the CT-e tab or the trip tab, so a hidden CT-e tab means the
    // trip grid and its query are in use.
    const bool viagem = !TabSheetCTe->TabVisible();
    db::Query& q = viagem ? Q_Viagem : Q_Cte;
    marca(viagem ? *cxGridDBTViagem : *cxGridDBTCTeAvulso, q, "ID_CTE", sel, -1);
}

void TF_eDoc::inverterCTe() {
    const bool viagem = !TabSheetCTe->TabVisible();
    inverte(viagem ? *cxGridDBTViagem : *cxGridDBTCTeAvulso, viagem ? Q_Viagem : Q_Cte, "ID_CTE");
}

void TF_eDoc::marcarSelecaoCTeAvulso() {
    // Walks the keys in the order chavesNaOrdem gives them, so the ticked ids enter key 1 in that
    // order. Locate moves the list's own cursor, which the dispatchers put back with
    // CursorMantido.
    for (const core::Variant& k : edoc::chavesNaOrdem(*cxGridDBTCTeAvulso, Q_Cte, "ID_CTE"))
        if (Q_Cte.Locate(QStringLiteral("ID_CTE"), k) && Q_Cte.FieldByName(QStringLiteral("SEL")).AsString() == QLatin1String("1"))
            InsereClausulaIn(1, Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
}

void TF_eDoc::marcarSelecaoCTeViagem() {
    for (const core::Variant& k : edoc::chavesNaOrdem(*cxGridDBTViagem, Q_Viagem, "ID_CTE"))
        if (Q_Viagem.Locate(QStringLiteral("ID_CTE"), k) && Q_Viagem.FieldByName(QStringLiteral("SEL")).AsString() == QLatin1String("1"))
            InsereClausulaIn(1, Q_Viagem.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
}

// Rebuilds clausula_in key 1 from the ticks of the tab in use and reopens the selection query on
// it. The reference is to a member of the form, so the next call replaces the rows the previous
// caller is reading.
db::Query& TF_eDoc::selecionarCTe() {
    // Without this, rows ticked for an earlier operation would be selected again.
    LimpaClausulaIn(1);
    if (TabSheetCTe->TabVisible())
        marcarSelecaoCTeAvulso();
    else
        marcarSelecaoCTeViagem();
    Q_CTeSelecionado.Close();
    Q_CTeSelecionado.Open();
    return Q_CTeSelecionado;
}

// Reopens the list on screen after an operation and restores the ticks from the selection. If the
// selection held 10 and 12 and the reopened list comes back with 10, 11 and 12 ticked, 11 is
// unticked and the others stay.
void TF_eDoc::reselecionarDocumentos(db::DataSet& Selecao) {
    try {
        db::Query* q = queryAtiva();
        // No list is open for the active tab, so there is nothing to refresh.
        if (!q) return;
        QSet<qint64> marcados;
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) marcados.insert(Selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
        // The current row has to be remembered before the close, which discards it.
        const core::Variant atual = q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("ID_CTE")).Value() : core::Variant();
        q->Close();
        q->Open();
        // The ticks as the clerk left them: the reopened list ticks by situation, which would
        // tick again the rows left out.
        for (q->First(); !q->Eof(); q->Next()) {
            const int sel = marcados.contains(q->FieldByName(QStringLiteral("ID_CTE")).AsInteger()) ? 1 : 0;
            // Rows that already have the right tick are not edited.
            if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == sel) continue;
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).setAsInteger(sel);
            q->Post();
        }
        // The operation may have taken the current row out of the list; the cursor then goes to
        // the first one.
        if (core::VarIsNull(atual) || !q->Locate(QStringLiteral("ID_CTE"), atual)) q->First();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(erroCTe(e), ui::clBlack);
    }
}

// ---- situations ----

void TF_eDoc::setarSituacaoCTeProcessamento(double id_cte) {
    // Also records the database user who transmits, which the return to typing does not clear.
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.cte SET situacao = 'P', usuario_transmissao = TRIM(USER) WHERE id_cte = :1; COMMIT; END;"),
                 {id_cte}, QStringLiteral("Problemas ao setar a CTe em processamento"));
}

void TF_eDoc::setarSituacaoCTeDigitacao(double id_cte) {
    // The emission form goes back to 1, the code the resolve accepts as normal mode, so a CT-e
    // tried in contingency does not keep that form on its next send.
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.cte SET situacao = 'D', forma_emissao = 1 WHERE id_cte = :1; COMMIT; END;"), {id_cte},
                 QStringLiteral("Problemas ao setar a CTe em digitação"));
}

// Puts documents the manager never received back in typing, with a log line for each. NFS-e use
// the NF-e routine, and whatever is neither MDF-e nor NFS-e is taken as CT-e.
void TF_eDoc::devolverDigitacao(edoc::TipoDocumento tipo, const QList<QPair<double, QString>>& documentos) {
    for (const auto& [id, numero] : documentos) {
        // The handler sits inside the loop so that one document that cannot be updated does not
        // hold up the rest.
        try {
            if (tipo == edoc::TipoDocumento::MDFe)
                setarSituacaoMDFeDigitacao(id);
            else if (tipo == edoc::TipoDocumento::NFSe)
                setarSituacaoNFeDigitacao(id);
            else
                setarSituacaoCTeDigitacao(id);
            const QString texto = tipo == edoc::TipoDocumento::MDFe   ? QStringLiteral("MDFe")
                                  : tipo == edoc::TipoDocumento::NFSe ? QStringLiteral("NFSe")
                                                                      : QStringLiteral("CTe");
            exibirLog(edoc::textoDocumentoNaoRecebido(texto, numero), ui::clRed);
        } catch (const std::exception& e) {
            exibirLog(erroCTe(e), ui::clRed);
        }
    }
}

void TF_eDoc::setarSituacaoCTeDenegado(double id_cte) {
    // The wrapped update commits by itself before the package call runs. The placeholder :1 stands
    // in both statements and the id is given once.
    executaBloco(QStringLiteral("BEGIN ") + edoc::comReplicacao(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'G' WHERE id_cte = :1")) +
                     QStringLiteral(" palun_fis.pkg_cte.cancelar_cte(:1, SYSDATE, 'G'); COMMIT; END;"),
                 {id_cte}, QStringLiteral("Problemas ao setar a CTe Denegada"));
}

void TF_eDoc::setarSituacaoCTeAutorizada(const TRetornoManager& retorno) {
    // Replies in other situations are ignored, so the authorisation date and protocol are not
    // overwritten by a reply that has none.
    if (retorno.situacao != QLatin1String("A")) return;
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.cte SET situacao = 'A', data_autorizacao = TO_DATE(:1, 'dd/MM/YYYY HH24:MI:ss'),"
                                " numero_protocolo = :2 WHERE id_cte = :3; COMMIT; END;"),
                 {retorno.dataAutorizacao.trimmed(), retorno.protocolo.trimmed(), retorno.id_documento},
                 QStringLiteral("Problemas ao setar a CTe para Autorizada"));
}

// Records a cancellation with the date and event XML fetched again from the manager. The type "R",
// used when a reply reports the cancellation, also runs the package's own cancel routine; another
// type updates just the CT-e row.
void TF_eDoc::setarSituacaoCTeCancelado(double id_cte, const QString& chave_acesso, const QString& tipo) {
    const TRetornoManager consulta = consultarCTe(chave_acesso, id_cte);
    QString xml;
    // A failed fetch is logged there and leaves the text empty, which is stored as null, so the
    // cancellation does not depend on its XML.
    buscarXMLCancelamentoCTe(chave_acesso, xml);
    // This addition brings a fourth placeholder, so the value list below has the id twice for "R"
    // (XML, date, id, id) and once otherwise. The two must change together.
    const QString banco = tipo == QLatin1String("R") ? QStringLiteral(" palun_fis.pkg_cte.cancelar_cte(:4, SYSDATE, 'C'); COMMIT;") : QString();
    executaBloco(QStringLiteral("BEGIN ") +
                     edoc::comReplicacao(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'C', xml_cancelamento = :1,"
                                                  " data_cancelamento = TO_DATE(:2, 'dd/MM/YYYY HH24:MI:ss') WHERE id_cte = :3")) +
                     banco + QStringLiteral(" END;"),
                 tipo == QLatin1String("R")
                     ? QList<core::Variant>{xml.isEmpty() ? core::Variant() : core::Variant(xml), consulta.dataCancelamento.trimmed(), id_cte, id_cte}
                     : QList<core::Variant>{xml.isEmpty() ? core::Variant() : core::Variant(xml), consulta.dataCancelamento.trimmed(), id_cte},
                 QStringLiteral("Problemas ao setar a CTe Cancelado"));
}

// Reads a reply of the form protocol, code, message. With "|" as delimiter, "351|135|Evento
// registrado" gives protocol 351, code 135 and the text, updates the CT-e and returns "135".
QString TF_eDoc::validaRetornoCancelamentoCTe(const QString& retorno, double id_cte) {
    // Splitting needs a delimiter even when the settings left it empty.
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    const QStringList campos = retorno.split(sep);
    const QString protocolo = campos.value(0).trimmed();
    const QString codigo = campos.value(1).trimmed();
    // Whatever follows the second delimiter belongs to the message, so the pieces are joined again
    // in case the text contains the delimiter.
    const QString mensagem = campos.mid(2).join(sep).trimmed();
    // Codes other than 101 and 135 mean the cancellation did not go through. The error carries the
    // message, or the raw reply when it cannot be split into one.
    if (codigo != QLatin1String("101") && codigo != QLatin1String("135")) throw core::Exception(mensagem.isEmpty() ? retorno : mensagem);
    db::execSql(BaseDeDados().connection(),
                QStringLiteral("UPDATE palun_fis.cte SET numero_protocolo_cancelamento = :1, justificativa_cancelamento = :2,"
                               " usuario_cancelamento = TRIM(USER), situacao = 'C' WHERE id_cte = :3"),
                {protocolo, justificativaCancelamentoCTe.isEmpty() ? core::Variant() : core::Variant(justificativaCancelamentoCTe), id_cte});
    exibirLog(QString(), ui::clGreen);
    exibirLog(mensagem, ui::clGreen);
    return codigo;
}

// ---- consult and replies ----

TRetornoManager TF_eDoc::consultarCTe(const QString& chave, double id_cte) {
    // Rejects an unusable key before a request is made with it.
    edoc::exigeChaveAcesso(chave);
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/cte/consulta?limite=1&Campos=") + kCamposChaveCTe +
                                        QStringLiteral("&Filtro=") + codificado(QStringLiteral("chave=") + chave));
    validaException(retorno);
    // One record is asked for, so the first line with content is the answer. A blank reply passes
    // an empty line on, and lerRetornoConsulta decides what that means.
    const QStringList linhas = retorno.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    return lerRetornoConsulta(linhas.isEmpty() ? QString() : linhas.first(), id_cte, edoc::TipoDocumento::CTe);
}

TRetornoManager TF_eDoc::consultarDocumento(const QString& chave, double id) {
    // The three managers answer in different layouts, so the tab in use picks the routine. NF-e is
    // what remains when neither an MDF-e nor a CT-e tab is active.
    if (abaMDFeAtiva()) return consultarMDFe(chave, id);
    if (abaCTeAtiva()) return consultarCTe(chave, id);
    return consultarNFe(chave, id);
}

QString TF_eDoc::extrairXMLProcessado(const QString& texto) {
    QString xml = texto.trimmed();
    // The CDATA opening is 9 characters long. Its closing marks come after the document's last tag
    // and are dropped by the cut below.
    if (xml.startsWith(QLatin1String("<![CDATA["))) xml = xml.mid(9);
    // The closing tag depends on the active tab, so this must run while the tab of the document is
    // still the current one.
    const QString fim = abaCTeAtiva() ? QStringLiteral("</cteProc>") : QStringLiteral("</nfeProc>");
    const int i = xml.indexOf(fim);
    // A text without the tag is returned whole, unlike in extrairXMLCancelamentoCTe, which then
    // returns nothing.
    return i < 0 ? xml : xml.left(i + fim.size());
}

void TF_eDoc::extrairXMLCancelamentoCTe(const QString& retorno, QString& xml) {
    QString texto = retorno.trimmed();
    if (texto.startsWith(QLatin1String("<![CDATA["))) texto = texto.mid(9);
    const QString fim = QStringLiteral("</procEventoCTe>");
    const int i = texto.indexOf(fim);
    // Without its closing tag the text is no event.
    xml = i < 0 ? QString() : texto.left(i + fim.size());
}

// Changes xml only when a complete event arrives; on failure the caller keeps what it passed in
// and the reason goes to the log.
void TF_eDoc::buscarXMLCancelamentoCTe(const QString& chave, QString& xml) {
    try {
        edoc::exigeChaveAcesso(chave);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/cte/consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=") +
                                            codificado(QStringLiteral("chave=") + chave));
        validaException(retorno);
        QString evento;
        extrairXMLCancelamentoCTe(retorno, evento);
        // The extraction returns an empty text when the closing tag is missing. Raising here sends
        // that case through the same log line as a failed request.
        if (!evento.contains(QLatin1String("</procEventoCTe>"))) throw core::Exception(QStringLiteral("o Manager eDoc não devolveu o evento de cancelamento"));
        xml = evento;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The cancellation is still recorded; only its event is missing.
        exibirLog(QStringLiteral("XML de cancelamento do CTe não obtido: ") + erroCTe(e), ui::clRed);
    }
}

// Stores the authorised document, taken from the reply when it came along and fetched by key
// otherwise. A failed fetch or an error reply is logged and the caller goes on, while a database
// failure is thrown and stops it.
void TF_eDoc::gravarXMLCTe(const TRetornoManager& retorno) {
    QString xml = retorno.xmlDestinatario;
    if (xml.isEmpty()) {
        try {
            edoc::exigeChaveAcesso(retorno.chaveAcesso);
            xml = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/cte/xml?ChaveNota=") + codificado(retorno.chaveAcesso));
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(QStringLiteral("XML do CTe ") + retorno.numero_documento + QStringLiteral(" não obtido: ") + erroCTe(e), ui::clRed);
            return;
        }
    }
    // Tested for both sources, as the XML that came with the reply may be an error text too.
    if (validaExceptionSemRetornarExcecao(xml)) {
        // An error reply is no document: nothing is stored.
        exibirLog(QStringLiteral("XML do CTe ") + retorno.numero_documento + QStringLiteral(" não gravado: ") +
                      edoc::textoExcecao(xml, delimitador),
                  ui::clRed);
        return;
    }
    // An empty document would wipe an XML stored earlier.
    if (xml.trimmed().isEmpty()) return;
    try {
        db::execSql(BaseDeDados().connection(), QStringLiteral("UPDATE palun_fis.cte SET arquivo_cte = :1 WHERE id_cte = :2"),
                    {xml, retorno.id_documento});
        BaseDeDados().connection().commit();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Problemas ao setar o XML no CTe! ") + erroCTe(e));
    }
}

// Removes the CT-e from the manager so that it can be sent again under the same key. The id
// parameter is not used.
void TF_eDoc::descartarCTe(const QString& chave, double) {
    try {
        edoc::exigeChaveAcesso(chave);
        validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/cte/descarta"), {{QStringLiteral("chaveNota"), chave}}));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // A CT-e the manager does not know counts as discarded, so repeating the call does no
        // harm. The text is cut before its last letters to match both "encontrado" and
        // "encontrada".
        if (erroCTe(e).contains(QLatin1String("não foi encontrad"))) return;
        throw core::Exception(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!") + erroCTe(e));
    }
}

// Applies a manager reply to the stored CT-e. The XML goes first: if the database refuses it, the
// exception leaves the situation as it was. A situation not listed here changes nothing.
void TF_eDoc::processarRetornoCTe(const TRetornoManager& retorno, bool PermiteDescarte) {
    gravarXMLCTe(retorno);
    const QString& s = retorno.situacao;
    if (s == QLatin1String("A")) {
        setarSituacaoCTeAutorizada(retorno);
    } else if (s == QLatin1String("G")) {
        setarSituacaoCTeDenegado(retorno.id_documento);
    } else if (s == QLatin1String("C")) {
        setarSituacaoCTeCancelado(retorno.id_documento, retorno.chaveAcesso, QStringLiteral("R"));
    } else if (s == QLatin1String("P")) {
        setarSituacaoCTeProcessamento(retorno.id_documento);
    } else if (s == QLatin1String("D") && PermiteDescarte) {
        // The discard comes before the return to typing. If the manager refuses it, the exception
        // keeps the CT-e from being edited here while the manager still holds it.
        descartarCTe(retorno.chaveAcesso, retorno.id_documento);
        setarSituacaoCTeDigitacao(retorno.id_documento);
    }
}

void TF_eDoc::exibirRetornoCTe(const TRetornoManager& r) {
    const QString& s = r.situacao;
    const QString inicio = QStringLiteral("CTe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    // A CT-e still in processing is normally a problem and shown in red below. In FS-DA it is the
    // expected result, so it is green like a cancellation, and both are shown without the return
    // code.
    if (s == QLatin1String("C") || (s == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("FS-DA"))) {
        exibirLog(inicio + r.descricaoRetorno, ui::clGreen);
        return;
    }
    const QString texto = inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    if (s == QLatin1String("P") || s == QLatin1String("D") || s == QLatin1String("G"))
        exibirLog(texto, ui::clRed);
    else if (s == QLatin1String("A"))
        exibirLog(texto, ui::clGreen);
    else
        exibirLog(texto, ui::clBlack);
}

// ---- selection check ----

bool TF_eDoc::validarSelecaoCTe(const QString& Operacao) {
    // Each check clears this flag instead of returning, so the clerk sees the problems of the
    // selection in one go.
    bool valido = true;
    if (Q_CTeSelecionado.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione um CTe para prosseguir! "), ui::mtWarning, ui::mbOK);
        valido = false;
    }
    const bool envio = Operacao == QLatin1String("E");
    // A send needs CT-e in typing and a resolve needs them in processing.
    const QString exigida = envio ? QStringLiteral("D") : QStringLiteral("P");
    bool fora = false;
    QStringList bloqueios;  // each ticked CT-e that blocks the operation, for the log
    for (Q_CTeSelecionado.First(); !Q_CTeSelecionado.Eof(); Q_CTeSelecionado.Next()) {
        // True when the CT-e is not in the situation the operation needs.
        const bool situacao = Q_CTeSelecionado.FieldByName(QStringLiteral("SITUACAO")).AsString() != exigida;
        const bool aberto = Q_CTeSelecionado.FieldByName(QStringLiteral("FECHADO")).AsInteger() == 0;
        if (!situacao && !aberto) continue;
        fora = true;
        // Builds one line with the reasons that apply. A CT-e 120 in the wrong situation and still
        // open gives "CTe 120 em Processamento, não fechado"; one that is just open gives "CTe 120
        // não fechado".
        QString motivo = QStringLiteral("CTe ") + Q_CTeSelecionado.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        if (situacao) motivo += QStringLiteral(" em ") + Q_CTeSelecionado.FieldByName(QStringLiteral("SITUACAO_NOTA")).AsString().trimmed();
        if (aberto) motivo += (situacao ? QStringLiteral(",") : QString()) + QStringLiteral(" não fechado");
        bloqueios << motivo;
    }
    for (const QString& b : bloqueios) exibirLog(b, ui::clRed);
    if (fora) {
        ui::MessageDlg(envio ? QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em Digitação!\n"
                                              "Utilize o botão resolver caso tenha CTe em Processamento.")
                             : QStringLiteral("Atenção! Somente é permitido resolver CTe em Processamento!\n"
                                              "Utilize o botão enviar caso tenha CTe em Digitação."),
                       ui::mtWarning, ui::mbOK);
        valido = false;
    }
    // A shipment's CT-e go out only after the NF-e of their trip orders are authorised.
    if (Q_VerificaFat_NFe_CTe.Active() && !Q_VerificaFat_NFe_CTe.IsEmpty()) {
        // Gathers the pairs of CT-e and NF-e that are still waiting, so that a single message
        // names them together.
        QStringList pendentes;
        consultas::Consulta notas(QStringLiteral("Q_buscaNotaporCte"), edoc_sql::buscaNotaPorCTe());
        for (Q_CTeSelecionado.First(); !Q_CTeSelecionado.Eof(); Q_CTeSelecionado.Next()) {
            // The same query serves each CT-e, so it is closed before its parameter changes and
            // run again.
            notas.Close();
            notas.ParamByName(QStringLiteral("id_cte")).setValue(Q_CTeSelecionado.FieldByName(QStringLiteral("ID_CTE")).Value());
            notas.Open();
            for (notas.First(); !notas.Eof(); notas.Next())
                if (notas.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A"))
                    pendentes << QStringLiteral("CTe ") + Q_CTeSelecionado.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                                     QStringLiteral(" - NFe ") + notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        }
        // A resolve is not held up by pending NF-e, since its CT-e have already been sent.
        if (envio && !pendentes.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\nVerifique: \n") +
                               pendentes.join(QStringLiteral(", ")),
                           ui::mtWarning, ui::mbOK);
            valido = false;
        }
    }
    // Emission form 5 is the one that cannot go out without a contingency reason.
    if (envio && retornaFormaEmissaoCTe().codigo == 5 && retornaMotivoContingencia().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "), ui::mtWarning, ui::mbOK);
        valido = false;
    }
    return valido;
}

// ---- resolve ----

bool TF_eDoc::sefazParalisado(const QString& retorno) {
    // True when the reply says the tax service is stopped, after logging which kind of stop it is.
    // Both the word and one of the two codes must be there: "PARALISADO" without 108 or 109 gives
    // false and the reply is handled as usual.
    if (!retorno.toUpper().contains(QLatin1String("PARALISADO"))) return false;
    if (retorno.contains(QLatin1String("108"))) {
        exibirLog(QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente"), ui::clRed);
        return true;
    }
    if (retorno.contains(QLatin1String("109"))) {
        exibirLog(QStringLiteral("SEFAZ: Serviço paralizado sem Previsão"), ui::clRed);
        return true;
    }
    return false;
}

// Another error reply of the consult reads as no situation: the resolve is asked and its
// answer decides.
bool TF_eDoc::consultaParaResolver(edoc::TipoDocumento tipo, const QString& chave, double id, TRetornoManager& retorno) {
    // Serves MDF-e and CT-e. True means retorno can be used, while false means the document was
    // put back in typing here and the caller has to stop.
    const bool mdfe = tipo == edoc::TipoDocumento::MDFe;
    try {
        retorno = mdfe ? consultarMDFe(chave, id) : consultarCTe(chave, id);
        return true;
    } catch (const edoc::EDocumentoNaoRecebido&) {
        // One with an authorisation protocol was received once and is not typed again.
        const QStringList doc = db::selectValue(BaseDeDados().connection(),
                                                mdfe ? QStringLiteral("SELECT numero_mdfe || '|' || NVL(protocolo, ' ') FROM palun_fis.mdfe WHERE id_mdfe = :1")
                                                     : QStringLiteral("SELECT numero_documento || '|' || NVL(numero_protocolo, ' ') FROM palun_fis.cte"
                                                                      " WHERE id_cte = :1"),
                                                {id})
                                    .toString()
                                    .split(QLatin1Char('|'));
        // The text read is the number and the protocol around a "|". "120|351" has a protocol, so
        // the document stays in processing with an error; "120| " has none and goes back to
        // typing.
        if (!doc.value(1).trimmed().isEmpty())
            throw core::Exception((mdfe ? QStringLiteral("MDFe ") : QStringLiteral("CTe ")) + doc.value(0) +
                                  QStringLiteral(" já autorizado não consta no Manager eDoc: continua em processamento."));
        if (mdfe)
            setarSituacaoMDFeDigitacao(id);
        else
            setarSituacaoCTeDigitacao(id);
        exibirLog(edoc::textoDocumentoNaoRecebido(mdfe ? QStringLiteral("MDFe") : QStringLiteral("CTe"), doc.value(0)), ui::clRed);
        return false;
    } catch (const edoc::EExcecaoManager& e) {
        // Starts from an empty reply, so no value read before the error stays in it. The id and
        // key are filled in because the later steps store by them.
        retorno = TRetornoManager();
        retorno.id_documento = id;
        retorno.chaveAcesso = chave;
        retorno.descricaoRetorno = erroCTe(e);
        return true;
    }
}

// Consults one CT-e, asks the manager to resolve it when it is not settled yet, and applies and
// shows the result. Errors end in the log, so the facade goes on to the next CT-e; an abort passes
// through.
void TF_eDoc::resolverCTe(int id_cte, const QString& chave, TRetornoManager& retorno) {
    try {
        exibirLog(QStringLiteral("Consultando CTe ..."), ui::clBlack);
        if (!consultaParaResolver(edoc::TipoDocumento::CTe, chave, id_cte, retorno)) return;
        // Normalised because the manager may answer with a letter or with a word such as
        // "REGISTRADA".
        const QString s = retorno.situacao.trimmed().toUpper();
        // These situations, the empty one included, mean that no final answer is known yet. Any
        // other is already an answer and is applied without asking for a resolve.
        if (s == QLatin1String("P") || s.isEmpty() || s == QLatin1String("REGISTRADA") || s == QLatin1String("ENVIADA") ||
            s == QLatin1String("REJEITADA")) {
            exibirLog(QStringLiteral("Setando parâmetros ..."), ui::clBlack);
            exibirLog(QStringLiteral("Resolvendo CTe..."), ui::clBlack);
            const QString resposta = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/cte/resolve"), {{QStringLiteral("chaveNota"), chave}});
            // The tax service is stopped, so there is no answer to apply and the CT-e stays in
            // processing for a later try.
            if (sefazParalisado(resposta)) return;
            if (edoc::contemExcecao(resposta)) {
                // Only the manager's own refusal puts the CT-e back in typing.
                const QString msg = edoc::textoExcecao(resposta, delimitador);
                // When the manager says it does not know the CT-e, there is nothing to discard
                // there.
                if (!msg.contains(QLatin1String("EspdManCTeHandleNotFoundException"))) descartarCTe(chave, id_cte);
                setarSituacaoCTeDigitacao(id_cte);
                // Caught by this method's own handler: the text is logged and the steps below do
                // not run on a reply that was refused.
                throw core::Exception(msg);
            }
            tratarRetornoEnvio(id_cte, chave, retorno, true, retornaFormaEmissaoCTe().descricao, QString());
        } else if (retorno.descricaoRetorno.isEmpty()) {
            retorno.descricaoRetorno = QStringLiteral("CTe Resolvido, faça as correções e transmita novamente");
        }
        exibirLog(QStringLiteral("Processando retorno..."), ui::clBlack);
        // Discarding is allowed here, so a reply of "D" frees the key in the manager and reopens
        // the CT-e for correction.
        processarRetornoCTe(retorno, true);
        exibirRetornoCTe(retorno);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Without an answer from the manager there is nothing to apply, and the clerk is told that
        // the CT-e is still in processing.
        if (semResposta(e)) exibirLog(QStringLiteral("Manager eDoc não respondeu; o CTe continua em processamento."), ui::clRed);
        exibirLog(erroCTe(e), ui::clRed);
    }
}

void TF_eDoc::resolverCTeFacade(db::DataSet& Selecao) {
    RichProgresso->Clear();
    // Checked here as well as in resolverFacade, for callers that come with a selection of their
    // own.
    if (retornaFormaEmissaoCTe().codigo != 1) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), ui::mtWarning, ui::mbOK);
        return;
    }
    // The check reads Q_CTeSelecionado, not the parameter, so Selecao should be the query
    // selecionarCTe returned.
    if (!validarSelecaoCTe(QStringLiteral("R"))) return;
    transmiteCTe(Selecao, [&] {
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
            // A new reply for each CT-e, so no field of the previous one is carried over.
            TRetornoManager retorno;
            resolverCTe(int(Selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger()),
                        Selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed(), retorno);
            exibirLog(QString(), ui::clBlack);
        }
    });
}

// Frame of an operation on the selection: status first, then the work, then the closing steps. An
// error in the status request keeps the operation from starting. The handlers restore the list
// themselves because the closing steps, which normally do it, were not completed.
void TF_eDoc::transmiteCTe(db::DataSet& Selecao, const std::function<void()>& operacao) {
    try {
        if (!Selecao.IsEmpty()) consultarStatusCTe();
        operacao();
        finalizarCancelamentoCTe(Selecao);
    } catch (const core::EAbort&) {
        reselecionarDocumentos(Selecao);
        throw;
    } catch (const std::exception& e) {
        reselecionarDocumentos(Selecao);
        exibirLog(erroCTe(e), ui::clRed);
    }
}

// Closing steps of a cancellation and of the operations run through transmiteCTe. The list is
// refreshed last so that it shows what the earlier steps changed, and on failure too.
void TF_eDoc::finalizarCancelamentoCTe(db::DataSet& query) {
    try {
        if (!query.IsEmpty()) consultarStatusCTe();
        processarAverbacoes(query);
        reselecionarDocumentos(query);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        reselecionarDocumentos(query);
        exibirLog(erroCTe(e), ui::clRed);
    }
}

// ---- status and modes ----

void TF_eDoc::consultarStatusCTe() {
    // The button's state also guards the request. transmiteCTe asks for the status before the work
    // and finalizarCancelamentoCTe asks again after it; while the button is still disabled the
    // second call returns at once.
    if (!btnAtualizaStatus->isEnabled()) return;
    btnAtualizaStatus->setEnabled(false);
    exibirLog(QStringLiteral("Consultando Status do Serviço..."), ui::clBlack);
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/cte/status"));
    // A reply about an expired certificate is dealt with by that check and ends here, before
    // validaException could raise it as an error.
    if (verificarCertificadoVencido(retorno)) return;
    validaException(retorno);
    validarStatusCTe(retorno);
    RichProgresso->Clear();
    // Started last, so a request that failed on the way does not set the timer going.
    TimerAtualizaStatus->setEnabled(true);
}

void TF_eDoc::validarStatusCTe(const QString& retorno) {
    // Reduces the manager's mode text to a name the combo knows. A mode such as "SVCRS - ativo" is
    // recognised in its first ten characters and cut to five, which selects item 2.
    const edoc::StatusManager s = edoc::lerStatus(retorno);
    lblAmbiente->setCaption(s.ambiente);
    const QString proximos = s.modo.left(10).toUpper();
    QString modo;
    if (proximos.contains(QLatin1String("NORMAL")))
        modo = s.modo.left(6);
    else if (proximos.contains(QLatin1String("FSDA")))
        modo = s.modo.left(4);
    else if (proximos.contains(QLatin1String("SVCRS")) || proximos.contains(QLatin1String("SVCSP")))
        modo = s.modo.left(5);
    // The numbers are positions in comboModo, so the items of that list must keep this order. The
    // name is compared with its exact case.
    static const QPair<const char*, int> kModos[] = {{"Normal", 0}, {"FSDA", 1}, {"SVCRS", 2}, {"SVCSP", 3}};
    for (const auto& [nome, indice] : kModos)
        if (modo.trimmed() == QLatin1String(nome)) comboModo->setItemIndex(indice);
    // A mode that is not recognised leaves the combo where it was. The tag then takes the position
    // shown, the last one set from a manager reply.
    comboModo->setTag(comboModo->ItemIndex());
    // Position 1 is FSDA, the mode that asks for a contingency reason.
    gbMotivoContingencia->setVisible(comboModo->ItemIndex() == 1);
    lblScan->setCaption(s.scan);
    lblSefaz->setCaption(s.sefaz);
}

QString TF_eDoc::retornaModoCTe() {
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/cte/modo?getconfig"));
    validaException(retorno);
    const QString maiusculo = retorno.toUpper();
    // Any reply without FSDA is reported as normal, and the controls are left alone.
    if (!maiusculo.contains(QLatin1String("MODOOPERACAO=FSDA"))) return QStringLiteral("NORMAL");
    const int i = maiusculo.indexOf(QLatin1String("AMBIENTE="));
    // "AMBIENTE=" has 9 characters, so the environment digit is at i + 9. The bound check covers a
    // reply that ends right after the sign. "AMBIENTE=2" shows Homologação; another digit or none
    // shows Produção.
    const QChar ambiente = i < 0 || i + 9 >= retorno.size() ? QChar() : retorno.at(i + 9);
    lblAmbiente->setCaption(ambiente == QLatin1Char('2') ? QStringLiteral("Homologação") : QStringLiteral("Produção"));
    comboModo->setItemIndex(1);
    comboModo->setTag(1);
    gbMotivoContingencia->setVisible(true);
    return QStringLiteral("CONTINGENCIA");
}

// Asks the manager to change the emission mode and reports the outcome in the log and in a
// message. The return value tells whether it worked; apart from an abort, errors do not leave the
// method.
bool TF_eDoc::alterarModoCTe(const QString& modo) {
    try {
        RichProgresso->Clear();
        exibirLog(QStringLiteral("Solicitando alteração de modo ..."), ui::clBlack);
        // The manager takes the names without a hyphen, so "FS-DA" is sent as "FSDA". The
        // comparison further down uses the name as it was passed, hyphen included.
        const QString nome = QString(modo).remove(QLatin1Char('-')).trimmed();
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/cte/modo?Modo=") + codificado(nome));
        exibirLog(QStringLiteral("recuperando retorno ..."), ui::clBlack);
        validaException(retorno);
        validarModo(retorno);
        if (comboModo->ItemIndex() != 1) consultarStatusCTe();
        if (modo.toUpper() != QLatin1String("FS-DA")) {
            gbMotivoContingencia->setVisible(false);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para ") + modo, ui::mtInformation, ui::mbOK);
        } else {
            gbMotivoContingencia->setVisible(true);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") + modo +
                               QStringLiteral("\nInforme o Motivo da Contingência."),
                           ui::mtInformation, ui::mbOK);
        }
        return true;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(erroCTe(e), ui::clRed);
        ui::MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\n") + erroCTe(e), ui::mtError,
                       ui::mbOK);
        return false;
    }
}

// ---- dispatchers ----

void TF_eDoc::enviarFacade() {
    // Outside the CT-e and trip tabs the button belongs to the other documents, which keep their
    // own click handler.
    if (!abaCTeAtiva()) {
        btnEnviaClick(btnEnvia);
        return;
    }
    const BotoesDesligados desligados(this);
    // Created before selecionarCTe walks the list, so that it remembers the clerk's row. Being
    // declared last it is destroyed first, and the row is back before the object that switched the
    // buttons off ends.
    const CursorMantido cursor(queryAtiva());
    enviarCTe(selecionarCTe());
}

void TF_eDoc::resolverFacade() {
    if (!abaCTeAtiva()) {
        btnResolveClick(btnResolve);
        return;
    }
    const BotoesDesligados desligados(this);
    const CursorMantido cursor(queryAtiva());
    // The mode is checked before the selection is read.
    if (retornaFormaEmissaoCTe().codigo != 1) {
        RichProgresso->Clear();
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), ui::mtWarning, ui::mbOK);
        return;
    }
    // Reached just in normal mode, so a refusal leaves the selection list in clausula_in as it
    // was.
    resolverCTeFacade(selecionarCTe());
}

void TF_eDoc::atualizarStatusFacade() {
    const core::Variant pais = BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    // A company with this country code does not ask for the status. The setting is rounded because
    // it is read as a floating number.
    if (!core::VarIsNull(pais) && qRound(core::VarToFloat(pais)) == 5860) return;
    try {
        if (abaCTeAtiva())
            consultarStatusCTe();
        else
            consultarStatusNFe();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(erroCTe(e), ui::clRed);
    }
}

void TF_eDoc::alterarModoFacade() {
    if (abaCTeAtiva()) {
        // The result is not needed here: alterarModoCTe has already told the clerk whether the
        // change worked.
        alterarModoCTe(retornaFormaEmissaoCTe().descricao);
        return;
    }
    alterarModoNFe(retornaFormaEmissao().descricao);
    HabilitarControleContingenciaEPEC(true);
}

// ---- XML export and e-mail ----

void edoc::verificaSelecaoAutorizadas(db::DataSet& query, const QString& antes, const QString& depois, const QString& vazia) {
    // Lets an export or e-mail go on when the rows are "A" or "C". Otherwise it names the refused
    // numbers in one message and aborts, so the caller needs no test of its own.
    QStringList recusadas;
    int n = 0;
    // Counting starts at the current row, so the query has to arrive at its first one, as it is
    // after being opened.
    for (; !query.Eof(); query.Next()) {
        ++n;
        const QString s = query.FieldByName(QStringLiteral("SITUACAO")).AsString();
        if (s != QLatin1String("A") && s != QLatin1String("C")) recusadas << query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    }
    // Takes the query back to the start, ready for the caller's own loop.
    query.First();
    if (!recusadas.isEmpty()) {
        ui::MessageDlg(antes + recusadas.join(QLatin1Char(',')) + depois, ui::mtWarning, ui::mbOK);
        // The abort ends the operation without a second message, as the dialog has already given
        // the reason.
        core::Abort();
    }
    if (n == 0) {
        ui::MessageDlg(vazia, ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

void TF_eDoc::verificaSelecaoExportaXMLCTe(db::DataSet& query) {
    edoc::verificaSelecaoAutorizadas(
        query, QStringLiteral("A(s) CTe(s) "),
        QStringLiteral(" selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes Autorizadas ou Canceladas! "),
        QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "));
}

void TF_eDoc::verificaSelecaoReenviarEmailCTe(db::DataSet& query) {
    edoc::verificaSelecaoAutorizadas(
        query, QStringLiteral("Para a(s) cte(s) "),
        QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de CTes Autorizadas ou Canceladas! "),
        QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "));
}

// Fetches the XML of one CT-e and saves it in the folder under the access key as its name. A
// failure is shown, the buttons are enabled again and the error is thrown on, so a loop over
// several CT-e stops at the first one that fails.
void TF_eDoc::exportarXMLCTe(const QString& chave, const QString& pasta) {
    try {
        exibirLog(QStringLiteral("Recuperando XML"), ui::clBlack);
        edoc::exigeChaveAcesso(chave);
        // The group and CNPJ of the request come from the parameters query, which may not have
        // been opened yet.
        if (!Q_Parametros.Active()) abreParametros();
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/cte/xml?Grupo=") + codificado(valorParametro("EDOC_GRUPO")) +
                                            QStringLiteral("&CNPJ=") + codificado(valorParametro("CNPJ")) + QStringLiteral("&chavenota=") +
                                            chave);
        // Checked before the file is opened, so an error text does not end up saved as a document.
        validaException(retorno);
        // The signed document as received: its bytes are never re-encoded.
        QSaveFile arquivo(QDir(pasta).filePath(chave + QStringLiteral(".xml")));
        const QByteArray bytes = retorno.toUtf8();
        // QSaveFile writes to a temporary file and puts it in place on commit. A full disk or a
        // short write therefore leaves an earlier export of the same CT-e untouched.
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
            throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo.fileName());
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Problemas ao exportar XML!\n") + erroCTe(e);
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        habilitarBotoes(true, false);
        throw core::Exception(texto);
    }
}

void TF_eDoc::gerenciaReenvioEmailsCte(db::DataSet& query) {
    // The position is the value of TOMADOR_PAPEL and the name is the prefix of that party's
    // columns. Role 3 reads DESTINATARIO_ID_ENTIDADE and DESTINATARIO_RAZAO_SOCIAL, so the order
    // must not change.
    static const char* const kPapeis[] = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "TOMADOR"};
    for (query.First(); !query.Eof(); query.Next()) {
        // A missing role becomes -1, because as a plain integer it could be taken for 0, the
        // sender.
        const int papel = query.FieldByName(QStringLiteral("TOMADOR_PAPEL")).IsNull() ? -1 : int(query.FieldByName(QStringLiteral("TOMADOR_PAPEL")).AsInteger());
        double entidade = 0;
        QString nome;
        // A role outside the table keeps entity 0 and an empty name, and the CT-e is still passed
        // on to enviarEmailCTe.
        if (papel >= 0 && papel <= 4) {
            const QString p = QLatin1String(kPapeis[papel]);
            entidade = query.FieldByName(p + QStringLiteral("_ID_ENTIDADE")).AsFloat();
            nome = query.FieldByName(p + QStringLiteral("_RAZAO_SOCIAL")).AsString();
        }
        enviarEmailCTe(query.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed(), nome,
                       query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(), entidade);
    }
}

QStringList TF_eDoc::emailsFaturamento(double id_entidade) {
    // Takes the entity's addresses of type "FA" in the order of their ids. An entity without any
    // gives an empty list.
    consultas::Consulta emails(QStringLiteral("Q_email"), QStringList{QStringLiteral("SELECT email FROM palun_ven.entidade_email WHERE id_entidade = :id_entidade AND tipo_mail = 'FA'"
                                          " ORDER BY id_entidade_email")});
    emails.ParamByName(QStringLiteral("id_entidade")).setAsFloat(id_entidade);
    emails.Open();
    QStringList lista;
    for (emails.First(); !emails.Eof(); emails.Next()) lista << emails.Fields(0).AsString();
    return lista;
}

// Resends one authorised CT-e to the payer's billing addresses. Errors are logged and not thrown,
// so the loop in gerenciaReenvioEmailsCte goes on to the next CT-e; an abort still ends it.
void TF_eDoc::enviarEmailCTe(const QString& chave, const QString& destinatario, const QString& numero, double id_entidade) {
    try {
        edoc::exigeChaveAcesso(chave);
        const QString assunto = QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: ") + numero;
        const QString texto = QStringLiteral("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico");
        // The shared routine receives the CT-e's path, address field name and message texts. The
        // remaining form fields come from the function passed last, which reads this method's
        // locals by reference and so must not outlive the call.
        enviaEmailsFaturamento({QStringLiteral("/ManagerAPIWeb/cte/email"), QStringLiteral("EmailDestinatario"),
                                QStringLiteral("Não existe email cadastrado para destinatário: "), QStringLiteral(", cte :"),
                                QStringLiteral("! CTe: ")},
                               id_entidade, destinatario, numero, [&]() -> QList<QPair<QString, QString>> {
                                   return {{QStringLiteral("ChaveNota"), chave},
                                           {QStringLiteral("EmailCCo"), QString()},
                                           {QStringLiteral("EmailCC"), QString()},
                                           {QStringLiteral("Assunto"), assunto},
                                           {QStringLiteral("Texto"), texto},
                                           {QStringLiteral("AnexaPDF"), QStringLiteral("1")}};
                               });
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        exibirLog(erroCTe(e), ui::clRed);
    }
}

