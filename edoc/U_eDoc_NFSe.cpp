// The NFS-e tab of the manager screen: the company's service invoices listed under the caller's
// key, their ticks and selection, the print selection and the fixed service status.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"

#include "edoc/U_eDoc_SQL.h"
#include "edoc/U_eDocSetaChaveNFSe.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Builds the list query for the tab. The rows are the ids the caller stored in clausula_in under
// :chave; the joins to the order, entity and models are outer, so an invoice lacking them is still
// listed, while one without a nota_saida drops out. SEL starts at 1 for situations P and D, so
// those come up ticked. The model swap replaces the exact text "nf.modelo,": if kColunasNota stops
// containing it, the replace silently does nothing.
QStringList sqlNFSe() {
    return {
        // The model: the invoice's own, else its order category's.
        QStringLiteral("SELECT CASE WHEN nf.situacao IN ('P', 'D') THEN 1 ELSE 0 END sel, ") +
            QString(edoc_sql::kColunasNota).replace(QStringLiteral("nf.modelo,"), QStringLiteral("NVL(mn.codigo, mc.codigo) modelo,")) +
            QStringLiteral(","),
        QStringLiteral("       nf.tipo_documento, nf.data_criacao, ns.sequencial_nota_saida, ns.nota_saida, ent.codigo_entidade,"),
        QStringLiteral("       (SELECT MIN(r.sequencial_titulo_receber) FROM palun_fin.relacionamento_titulo_receber r"),
        QStringLiteral("         WHERE r.sequencial_nota_saida = ns.sequencial_nota_saida) sequencial_titulo_receber,"),
        QStringLiteral("       CAST(NULL AS VARCHAR2(60)) linha_digitavel"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade ent ON ent.id_entidade = nf.id_entidade_dest"),
        QStringLiteral("  LEFT JOIN palun_fis.modelo_documento_efd mn ON mn.id_modelo_documento_efd = nf.id_modelo_documento_efd"),
        QStringLiteral("  LEFT JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral("  LEFT JOIN palun_ven.categoria_pedido cp ON cp.sequencial_categoria_pedido = p.sequencial_categoria_pedido"),
        QStringLiteral("  LEFT JOIN palun_fis.modelo_documento_efd mc ON mc.id_modelo_documento_efd = cp.id_modelo_documento_efd"),
        QStringLiteral(" WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = :chave)"),
        QStringLiteral(" ORDER BY nf.especie, nf.serie, ns.nota_saida"),
    };
}

// Reads the ids under the fixed key 1, the same key that selecionarNFSe clears before storing the
// ticked rows. The caller's key for the list is a separate one, so ticking does not disturb the
// list's own ids.
QStringList sqlNFSeSelecionada() {
    return edoc_sql::colunasNotaSelecionada() + QStringList{
        QStringLiteral("       NVL(pv.nfe_tarja_cancelada, 0) nfe_tarja_cancelada, pv.imprime_documento_pdf,"),
        QStringLiteral("       palun_nfe.pkg_nota_fiscal.linha_digitavel_nota(nf.id_nota_fiscal) linha_digitavel, 0 cte_importado_terceiro"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"),
        QStringLiteral("  LEFT JOIN palun_ven.parametros pv ON pv.codigo_empresa = nf.codigo_empresa"),
        QStringLiteral(" WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral(" ORDER BY nf.data_criacao, nf.serie, nf.especie, nf.numero_documento"),
    };
}

}  // namespace

// Prepares the tab once: SQL, database and cache settings first, then the grid on DS_NFSe, and
// last the wrapping of the shared buttons.
void TF_eDoc::criaAbaNFSe() {
    Q_NFSe.SQL().setLines(sqlNFSe());
    Q_NFSeSelecionada.SQL().setLines(sqlNFSeSelecionada());
    for (db::Query* q : {&Q_NFSe, &Q_NFSeSelecionada}) q->setDatabaseName(QStringLiteral("Data_Base"));
    // The ticks live in the cache only.
    Q_NFSe.setCachedUpdates(true);
    // The display format is set on each opening, because the fields it applies to belong to the
    // opened query.
    Q_NFSe.AfterOpen = [this](db::DataSet& d) { Q_NFSeAfterOpen(d); };
    cxGridNFSeDBTb = edoc::gradeDocumentos(
        TabSheetNFSe, QStringLiteral("cxGridNFSeDBTb"), &DS_NFSe,
        {{"SEL", "", 28}, {"MODELO", "Modelo", 50}, {"ESPECIE", "Esp", 45}, {"SERIE", "Série", 45}, {"NUMERO_DOCUMENTO", "Número", 70},
         {"SITUACAO_NOTA", "Situação", 100}, {"MODO", "Modo", 90}, {"SEQUENCIAL_CATEGORIA", "Categoria", 70},
         {"ID_ENTIDADE_DEST", "Entidade", 65}, {"CODIGO_ENTIDADE", "Código", 65}, {"NOME_DEST", "Tomador", 200},
         {"DATA_EMISSAO", "Emissão", 90}, {"DATA_SAIDA", "Saída", 90}, {"VALOR_TOTAL", "Valor", 90}, {"USUARIO_CRIACAO", "Feito por", 90},
         {"DATA_CRIACAO", "Criação", 120}, {"ID_NOTA_FISCAL", "ID", 60}});
    auto* l = new QVBoxLayout(TabSheetNFSe);
    l->addWidget(cxGridNFSeDBTb, 1);

    // The shared selection buttons and the status take their NFS-e branch while this tab shows.
    const auto ramo = [this](ui::NotifyEvent& evento, std::function<void(QObject*)> nfse) {
        // The handler already on the button is copied and called whenever another tab shows. The
        // handlers of the other tabs must therefore be assigned before this runs: one assigned
        // later would replace the NFS-e branch.
        ui::NotifyEvent anterior = evento;
        evento = [this, anterior, nfse](QObject* s) {
            if (abaNFSeAtiva()) nfse(s);
            else if (anterior) anterior(s);
        };
    };
    ramo(b_SelecionarTodos->OnClick, [this](QObject*) { marca(*cxGridNFSeDBTb, Q_NFSe, "ID_NOTA_FISCAL", 1, -1); });
    ramo(b_DesmarcarTodos->OnClick, [this](QObject*) { marca(*cxGridNFSeDBTb, Q_NFSe, "ID_NOTA_FISCAL", 0, -1); });
    ramo(b_InverterSelecao->OnClick, [this](QObject*) { inverte(*cxGridNFSeDBTb, Q_NFSe, "ID_NOTA_FISCAL"); });
    // The ticked rows are gathered at the moment of the click, so the resend works on the current
    // ticks.
    ramo(btnReenvia->OnClick, [this](QObject*) { gerenciaReenvioemailsNFSe(selecionarNFSe()); });
    ramo(btnAtualizaStatus->OnClick, [this](QObject*) {
        try {
            consultarStatusNFSe();
        } catch (const core::EAbort&) {
            // Only real errors are turned into a red line of the log; an abort keeps going up.
            throw;
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
    });
}

// Both tests are needed: the page may still be the active one of PageControl1 while its tab is
// hidden.
bool TF_eDoc::abaNFSeAtiva() { return TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe; }

// Affects the display alone: 1234.5 is shown with grouped thousands and two decimals, and the
// field's value is unchanged.
void TF_eDoc::Q_NFSeAfterOpen(db::DataSet& d) { d.FieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral("#,0.00")); }

// Replacing the items drops the other emission modes; index 0 is then the one entry left,
// "Normal".
void TF_eDoc::restringirModoNormal() {
    comboModo->setItems({QStringLiteral("Normal")});
    comboModo->setItemIndex(0);
}

// ---- opening ----

void TF_eDoc::gerenciarNFSe(int chave) {
    // The other document tabs are hidden before this one is shown, so abaNFSeAtiva holds and the
    // shared buttons take their NFS-e branch.
    for (ui::TabSheet* t : {TabSheetMDFe, TabSheetCTe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetViagem, TabSheetNFe, TabSheetDFe})
        t->setTabVisible(false);
    TabSheetNFSe->setTabVisible(true);
    PageControl1->setActivePage(TabSheetNFSe);
    btnPlanilhaRomaneio->setVisible(false);
    btnComprovantes->setVisible(false);
    // Closed first because the query may still be open under an earlier key; the new key counts
    // from the next Open.
    Q_NFSe.Close();
    Q_NFSe.ParamByName(QStringLiteral("chave")).setAsInteger(chave);
    Q_NFSe.Open();
    Panel4->setVisible(true);
    // With no rows the user gets a warning and the form is not shown. The steps below read the
    // company from the current row, so they need at least one.
    if (Q_NFSe.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning, ui::mbOK);
        return;
    }
    configurarParametrosEDoc(core::Variant());
    VerificaVencimentoCertificado(QStringLiteral("nfse"));
    carregarMotivosContingencia(valorParametro("EDOC_MOTIVOS_CONTINGENCIA"));
    // The company of the first row stands for the whole list when the sales parameters are opened.
    const double empresa = Q_NFSe.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    abreParametrosVendas(empresa);
    painelEmissao(Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() == 1, 600);
    ShowModal();
    if (Q_NFSe.Active() && !Q_NFSe.IsEmpty()) Q_NFSe.Edit();
    restringirModoNormal();
}

// ---- selection ----

db::Query& TF_eDoc::selecionarNFSe() {
    // Key 1 is emptied before the ticked ids are stored, or invoices of an earlier selection would
    // come along.
    LimpaClausulaIn(1);
    listaMarcados(*cxGridNFSeDBTb, Q_NFSe, false);
    // Close and Open make the query read the ids just stored. The reference returned is to a
    // member of the form, so its rows hold only until the next selection.
    Q_NFeSelecionada.Close();
    Q_NFeSelecionada.Open();
    return Q_NFeSelecionada;
}

// ---- status ----

void TF_eDoc::consultarStatusNFSe() {
    // The button doubles as the guard: the body runs while it is enabled and leaves it disabled,
    // so further calls return at once until something enables it again.
    if (!btnAtualizaStatus->isEnabled()) return;
    btnAtualizaStatus->setEnabled(false);
    escondeFalha();
    // No request is made. The environment is fixed as "Produção", the mode goes to the first entry
    // and is locked, and the two status labels show "-".
    lblAmbiente->setCaption(QStringLiteral("Produção"));
    comboModo->setItemIndex(0);
    comboModo->setEnabled(false);
    gbMotivoContingencia->setVisible(false);
    lblSefaz->setCaption(QStringLiteral("-"));
    lblScan->setCaption(QStringLiteral("-"));
    // With a fixed status there is nothing to poll, so the timer is stopped.
    TimerAtualizaStatus->setEnabled(false);
}

// ---- send, replies, resolve and discard ----

namespace {

// The order is part of the contract with interpretarRetornoNFSe, which reads the reply by
// position: 11 fields, with situacao at index 2. Adding, removing or moving a name here means
// changing the count and the insert there.
const QString kCamposNFSe =
    QStringLiteral("nprotocolo,idintegracao,situacao,envemail,email,dtCancelamento,dtAutorizacao,nrps,serie,nprotcanc,motivo");

// The filters contain "=" and spaces, which would break the query string if they were not encoded.
QString codificadoNFSe(const QString& valor) { return QString::fromLatin1(net::percentEncode(valor)); }

// A number or a series that goes into a consult's filter: digits only.
QString digitosNFSe(const QString& valor, const char* nome) {
    // " 0012 " gives "0012" with its zeros kept, while "12A" or an empty value throws. This keeps
    // a value from adding a condition of its own to the filter. The message shows at most 40
    // characters of it.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    const QString v = valor.trimmed();
    if (!digitos.match(v).hasMatch()) throw core::Exception(QStringLiteral("%1 da NFSe inválido: %2").arg(QLatin1String(nome), v.left(40)));
    return v;
}

// A handle that goes into a filter or a post: one word, without the delimiter or "=".
QString handleNFSe(const QString& valor, const QString& delimitador) {
    // A space, a line break, "=" or the field delimiter is refused. When a whole reply is passed
    // in, as buscarHandleNFSe does, this also rejects one with several fields or lines: "123|456"
    // throws, "123" passes.
    static const QRegularExpression separadores(QStringLiteral("[\\s=]"));
    const QString v = valor.trimmed();
    if (v.isEmpty() || v.contains(delimitador) || v.contains(separadores)) throw core::Exception(QStringLiteral("Handle da NFSe inválido"));
    return v;
}

// The text between `inicio` and the next ")" of the line; empty when the marker is missing.
QString entreMarcasNFSe(const QString& linha, const QString& inicio) {
    // For "RPS(123)" and the marker "rps(" the match is at 0 whatever the case, the text starts at
    // 4, the ")" is at 7, and the result is "123". A missing ")" gives an empty string too, which
    // digitosNFSe then refuses.
    const int i = linha.indexOf(inicio, 0, Qt::CaseInsensitive);
    if (i < 0) return {};
    const int a = i + inicio.size();
    const int f = linha.indexOf(QLatin1Char(')'), a);
    return f < 0 ? QString() : linha.mid(a, f - a);
}

}  // namespace

// The resolve and discard calls expect different names for this one city, "BiriguiSP" here and
// "Birigui" in the next method, so the two cannot be merged. Other companies use the CIDADE
// parameter in both.
QString TF_eDoc::municipioResolveNFSe() const { return empresaBirigui() ? QStringLiteral("BiriguiSP") : valorParametro("CIDADE"); }

QString TF_eDoc::municipioDescarteNFSe() const { return empresaBirigui() ? QStringLiteral("Birigui") : valorParametro("CIDADE"); }

// The city hall's reply may lack the invoice's key: the clerk types it, and the dialog writes it.
void TF_eDoc::informarChaveNFSe(const QString& numero) {
    auto* dialogo = ui::CreateForm<TF_eDocSetaChaveNFSe>(this);
    // Frees the dialog on every way out, including an exception from ShowModal.
    const auto libera = core::onScopeExit([d = dialogo] { ui::Free(d); });
    // The number is filled in so the clerk can see which invoice the key is for. It may be empty
    // when the reply has more lines than the selection has rows.
    dialogo->edNFSe->setText(numero);
    dialogo->ShowModal();
}

// Runs a send from start to end: validation, status, lot, then the bank slips and the ticks. An
// exception out of the lot skips the slips and the ticks and ends in the log, but a failure on a
// single reply line is handled inside enviarLoteNFSe and does not stop them.
void TF_eDoc::enviarNFSe(db::DataSet& Selecao) {
    if (!validarSelecaoNFe(QStringLiteral("E"))) return;
    try {
        if (!Selecao.IsEmpty()) consultarStatusNFSe();
        RichProgresso->Clear();
        enviarLoteNFSe(Selecao);
        exibirLog(QString(), ui::clBlack);
        gerarBoletosAposEnvio(Selecao);
        remarcarSelecionadas(Selecao);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Works in two phases. First the invoices are marked as processing and their texts joined into one
// lot; then the lot is posted and its reply is read line by line against the selection. What
// happens on failure differs between the two.
void TF_eDoc::enviarLoteNFSe(db::DataSet& Selecao) {
    exibirLog(QStringLiteral("Montando lote de envio NFSe..."), ui::clBlack);
    QStringList lote = cabecalhoLoteNFSe();
    // Marked by this lot and not posted yet: an RPS whose text fails puts every one back at once.
    QList<QPair<double, QString>> marcadas;
    try {
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
            const double id = Selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            // Noted before the state changes, so an invoice that fails halfway through its own
            // preparation is also put back.
            marcadas.append({id, Selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString()});
            setarSituacaoNFeProcessamento(id);
            atualizarNumeracaoNota(id, Selecao);
            TNFe rps;
            rps.id_nota = int(id);
            gerarNFSe(rps);
            lote << rps.NFe;
            exibirLog(QStringLiteral("NFSe ") + Selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QStringLiteral(" adicionada ao lote."),
                      ui::clBlack);
        }
    } catch (...) {
        // Nothing has been posted at this point, so all the invoices marked so far can return to
        // typing. The catch takes any exception, aborts included, and passes it on.
        devolverDigitacao(edoc::TipoDocumento::NFSe, marcadas);
        throw;
    }
    exibirLog(QStringLiteral("Enviando Lote...aguardando retorno..."), ui::clBlack);
    // The post is outside the try on purpose of state: once it has started, the Manager may hold
    // the invoices even if the reply is lost. They stay in processing, and resolverNFSe can later
    // find out what became of them.
    const QString retorno = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfse/envia"), {{QStringLiteral("arquivo"), lote.join(QStringLiteral("\r\n"))}});
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    Selecao.First();
    for (QString linha : retorno.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        try {
            if (linha.contains(QLatin1String("EspdManNFSeJaExiste"), Qt::CaseInsensitive)) {
                // The same string is input and output here. It works because
                // consultarNFSeExistente takes the number and series out of the line before the
                // reply overwrites it.
                consultarNFSeExistente(linha, linha);
            } else {
                const QString handle = linha.section(sep, 0, 0).trimmed();
                // An empty first field, such as the blank piece after the last line break, ends
                // the reading of the reply.
                if (handle.isEmpty()) break;
                validaException(linha);
                // The dialog comes before the resolve post, so what the clerk enters is in place
                // when the Manager is asked to resolve the invoice.
                informarChaveNFSe(Selecao.Eof() ? QString() : Selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString());
                validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfse/resolve"),
                                             {{QStringLiteral("NomeCidade"), municipioResolveNFSe()}, {QStringLiteral("Handle"), handle}}));
                // From here linha holds the consult's reply instead of the send's, so both
                // branches reach the steps below with the same field layout.
                consultarNFSePorHandle(handle, linha);
            }
            validaException(linha);
            TRetornoManager r;
            // Past the last row the id passed is 0; the integration code in the reply, when there
            // is one, takes its place.
            interpretarRetornoNFSe(linha, r, Selecao.Eof() ? 0 : Selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
            processarRetornoNFSe(r);
            exibirRetornoDocumento(r, QStringLiteral("NFS-e"));
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // One bad line is logged and the loop goes on, so the remaining invoices still get
            // their results.
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
            remarcarSelecionadas(Selecao);
        }
        // Guarded because the reply may have more lines than there are rows.
        if (!Selecao.Eof()) Selecao.Next();
    }
}

void TF_eDoc::interpretarRetornoNFSe(const QString& retorno, TRetornoManager& Retorno, double id_nota) {
    // The consult has no status code: an empty one keeps the fields where the reply reader expects them.
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    // Only the first line of the reply counts. The delimiter falls back to "|" when none is
    // configured, as in the other readers.
    QStringList campos = retorno.split(QRegularExpression(QStringLiteral("\r?\n"))).value(0).split(sep);
    if (campos.size() < 11) throw core::Exception(QStringLiteral("Retorno do Manager eDoc com campos faltando: ") + retorno.left(200));
    // The empty field goes in at index 2, moving situacao from 2 to 3 and the rest up by one: 11
    // fields become 12. The size is checked before, so a short reply is refused rather than read
    // out of place.
    campos.insert(2, QString());
    Retorno = lerRetornoConsulta(campos.join(sep), id_nota, edoc::TipoDocumento::NFSe);
    // The field chaveAcesso carries the integration code, which is the invoice's id. When present
    // it overrides the id given by the caller, so a reply updates the invoice it names and not the
    // one it was matched with. Text that is not a number throws.
    if (!Retorno.chaveAcesso.trimmed().isEmpty()) {
        bool ok = false;
        Retorno.id_documento = Retorno.chaveAcesso.trimmed().toDouble(&ok);
        if (!ok) throw core::Exception(QStringLiteral("Código de integração da NFSe inválido: ") + Retorno.chaveAcesso.left(40));
    }
    const QString situacao = Retorno.situacao.trimmed().toUpper();
    // Both mean that the invoice is with the Manager but not finished; "D" sends it through the
    // discard and back to typing in processarRetornoNFSe.
    if (situacao == QLatin1String("REGISTRADA") || situacao == QLatin1String("PENDENTE")) Retorno.situacao = QStringLiteral("D");
    if (Retorno.descricaoRetorno.isEmpty()) Retorno.descricaoRetorno = Retorno.descricaoSituacao;
}

// Carries the situation letter over to the invoice. A letter outside A, G, C, P and D changes
// nothing.
void TF_eDoc::processarRetornoNFSe(const TRetornoManager& Retorno) {
    const QString& s = Retorno.situacao;
    if (s == QLatin1String("A"))
        setarSituacaoNFeAutorizada(Retorno, QString());
    else if (s == QLatin1String("G"))
        setarSituacaoNFeDenegada(Retorno.id_documento);
    else if (s == QLatin1String("C"))
        setarSituacaoNFeCancelada(Retorno.id_documento, Retorno.chaveAcesso, Retorno.protocoloCancelamento, Retorno.dataCancelamento);
    else if (s == QLatin1String("P"))
        setarSituacaoNFeProcessamento(Retorno.id_documento);
    else if (s == QLatin1String("D")) {
        // The discard comes first: if it throws, the invoice is not returned to typing while the
        // Manager still holds it.
        descartarNFSe(Retorno.id_documento);
        setarSituacaoNFeDigitacao(Retorno.id_documento);
    }
}

void TF_eDoc::buscarHandleNFSe(QString& handle, double id_nota_fiscal) {
    // Cleared first, so a caller does not keep an old handle if a step below throws.
    handle.clear();
    const QString cnpj = valorParametro("CNPJ");
    // Written with 'f' and no decimals: the default format would turn 12345678 into "1.23457e+07",
    // which matches no integration code. resolverNFSe formats its id in the same way.
    const QString id = QString::number(id_nota_fiscal, 'f', 0);
    // Asks for the handle field alone and one record at most, so the whole reply can be taken as
    // the handle.
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfse/consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=") +
                                        codificadoNFSe(QStringLiteral("cnpj=") + cnpj + QStringLiteral(" and idintegracao=") + id));
    validaException(retorno);
    // Tested before the reply is used as a handle, since a "not found" text is not an error for
    // validaException.
    if (retorno.toUpper().contains(QLatin1String("NENHUM")))
        throw core::Exception(QStringLiteral("NFSe não encontrada no Manager e-Doc! CNPJ ") + cnpj + QStringLiteral("Código Integração: ") + id);
    handle = handleNFSe(retorno, delimitador.isEmpty() ? QStringLiteral("|") : delimitador);
}

// Looks up the handle afresh and posts the discard. Failures are rethrown with a prefix, so the
// caller's log tells a failed discard from a failed consult; an abort passes unwrapped.
void TF_eDoc::descartarNFSe(double id_nota_fiscal) {
    try {
        QString handle;
        buscarHandleNFSe(handle, id_nota_fiscal);
        validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfse/descarta"),
                                     {{QStringLiteral("NomeCidade"), municipioDescarteNFSe()}, {QStringLiteral("handle"), handle}}));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar NFse do Manager e-Doc!") + QString::fromUtf8(e.what()));
    }
}

void TF_eDoc::consultarNFSePorHandle(const QString& handle, QString& retorno) {
    // The reply has the fields of kCamposNFSe, ready for interpretarRetornoNFSe. The handle is
    // checked before it enters the filter.
    retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfse/consulta?Campos=") + kCamposNFSe + QStringLiteral("&visao=TspdNFSe&Filtro=") +
                          codificadoNFSe(QStringLiteral("handle=") + handleNFSe(handle, delimitador.isEmpty() ? QStringLiteral("|") : delimitador)));
}

// The id must already be plain digits text; this method encodes it but does not check it.
void TF_eDoc::consultarNFSePorIntegracao(const QString& id, QString& retorno) {
    retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfse/consulta?Campos=") + kCamposNFSe +
                          QStringLiteral("&visao=TspdNFSe&Filtro=") + codificadoNFSe(QStringLiteral("idintegracao=") + id));
}

// Finds an invoice by company, RPS number and series. The last two are limited to digits and throw
// before any request is made, so an empty or lettered series does not reach the Manager.
void TF_eDoc::consultarNFSePorRps(const QString& cnpj, const QString& nrps, QString& retorno, const QString& serie) {
    retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfse/consulta?Campos=") + kCamposNFSe + QStringLiteral("&Visao=TspdNFSe&Filtro=") +
                          codificadoNFSe(QStringLiteral("cnpj=") + cnpj + QStringLiteral(" and nrps=") + digitosNFSe(nrps, "Número do RPS") +
                                         QStringLiteral(" and serie=") + digitosNFSe(serie, "Série do RPS")));
}

void TF_eDoc::consultarNFSeExistente(const QString& linha, QString& retorno) {
    // Both values are copied out before retorno is written, which the caller depends on when it
    // passes one string for both arguments. A line without the markers gives empty values, and the
    // digits check then throws.
    const QString nrps = entreMarcasNFSe(linha, QStringLiteral("rps(")), serie = entreMarcasNFSe(linha, QStringLiteral("série("));
    consultarNFSePorRps(valorParametro("CNPJ"), nrps, retorno, serie);
}

// Looks for the word "NENHUM" in any case. An empty reply therefore counts as found and is refused
// later by the field count, so it does not lead to the invoice being reopened.
bool TF_eDoc::NFSeEncontrada(const QString& retorno) { return !retorno.toUpper().contains(QLatin1String("NENHUM")); }

// The same frame as enviarNFSe, with validation mode "R" and without the bank slips.
void TF_eDoc::resolverNFSeFacade(db::DataSet& Selecao) {
    if (!validarSelecaoNFe(QStringLiteral("R"))) return;
    try {
        if (!Selecao.IsEmpty()) consultarStatusNFSe();
        RichProgresso->Clear();
        resolverNFSe(Selecao);
        exibirLog(QString(), ui::clBlack);
        remarcarSelecionadas(Selecao);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Finds out from the Manager what became of each invoice, trying the integration code first and
// then the RPS number and series. An invoice found either way takes the situation of the reply;
// one found by neither goes back to typing to be sent again.
void TF_eDoc::resolverNFSe(db::DataSet& Selecao) {
    exibirLog(QStringLiteral("Resolvendo..."), ui::clBlack);
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        try {
            const double id = Selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            const QString numero = Selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
            exibirLog(QStringLiteral("NFSe ") + numero, ui::clBlack);
            exibirLog(QStringLiteral("Consultando primeira tentativa..."), ui::clBlack);
            QString retorno;
            consultarNFSePorIntegracao(QString::number(id, 'f', 0), retorno);
            // An error reply has to throw here. Taken for "not found", it could put back to typing
            // an invoice that the Manager does hold.
            validaException(retorno);
            // The second consult overwrites retorno, so the test further down judges the latest
            // reply.
            if (!NFSeEncontrada(retorno)) {
                exibirLog(QStringLiteral("  NFSe não localizada..."), ui::clBlack);
                exibirLog(QStringLiteral("Consultando segunda tentativa......"), ui::clBlack);
                consultarNFSePorRps(valorParametro("CNPJ"), numero, retorno, Selecao.FieldByName(QStringLiteral("SERIE")).AsString());
                validaException(retorno);
            }
            if (NFSeEncontrada(retorno)) {
                exibirLog(QStringLiteral("Resolvendo NFSe..."), ui::clBlack);
                TRetornoManager r;
                interpretarRetornoNFSe(retorno, r, id);
                processarRetornoNFSe(r);
                exibirRetornoDocumento(r, QStringLiteral("NFS-e"));
            } else {
                // Reached only when both consults answered and neither found the invoice; an
                // exception in either skips this and leaves the state as it was.
                setarSituacaoNFeDigitacao(id);
                exibirLog(QStringLiteral("  NFSe não localizada, envie-a novamente..."), ui::clBlack);
            }
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // The error belongs to one invoice: it is logged and the loop moves on to the next.
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
            remarcarSelecionadas(Selecao);
        }
    }
}

// ---- e-mail ----

void TF_eDoc::verificaSelecaoReenviarEmailNFSe(db::DataSet& query) {
    QStringList recusadas;
    int linhas = 0;
    // Starts at the current row without calling First, so the query has to arrive on its first
    // row, as it does fresh from selecionarNFSe.
    for (; !query.Eof(); query.Next()) {
        ++linhas;
        const QString s = query.FieldByName(QStringLiteral("SITUACAO")).AsString();
        // Authorized (A) and cancelled (C) invoices may be mailed. One row with another situation,
        // or an empty one, refuses the whole selection, and the message lists all the refused
        // numbers.
        if (!s.startsWith(QLatin1Char('A')) && !s.startsWith(QLatin1Char('C'))) recusadas << query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    }
    // The loop left the cursor at the end, so it is put back for the caller.
    query.First();
    if (!recusadas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Para a(s) NFSe(s) ") + recusadas.join(QLatin1Char(',')) +
                           QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de NFSes Autorizadas ou "
                                          "Canceladas! "),
                       ui::mtWarning, ui::mbOK);
        // The abort stops the caller before its question; a plain return would let the resend go
        // on.
        core::Abort();
    }
    if (linhas == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma NFS-e para prosseguir! "), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

void TF_eDoc::gerenciaReenvioemailsNFSe(db::DataSet& query) {
    // Comes before the question, so the user is not asked to confirm a selection that would be
    // refused.
    verificaSelecaoReenviarEmailNFSe(query);
    if (ui::MessageDlg(QStringLiteral("Deseja reenviar o email da NFS-e?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    RichProgresso->Clear();
    gerenciaEnvioemailsNFSe(query);
}

void TF_eDoc::gerenciaEnvioemailsNFSe(db::DataSet& query) {
    // Has to stay a named local: it lasts until the method ends, covering the whole loop, whereas
    // an unnamed object would be gone after this line.
    const BotoesDesligados desligados(this);
    for (query.First(); !query.Eof(); query.Next())
        enviarEmailNFSe(query.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), query.FieldByName(QStringLiteral("NOME_DEST")).AsString(),
                        query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(), query.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsFloat());
}

// Sends one invoice's mail through the shared billing routine, giving it the NFS-e address, field
// names and message pieces. Errors are logged here and not passed on, so the loop in
// gerenciaEnvioemailsNFSe continues with the next invoice.
void TF_eDoc::enviarEmailNFSe(double id_nota_fiscal, const QString& destinatario, const QString& numero, double id_entidade) {
    try {
        const QString assunto = QStringLiteral("Envio de Nota de Serviço Eletronica - ") + numero;
        const QString texto = QStringLiteral("Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: ") + numero;
        enviaEmailsFaturamento({QStringLiteral("/ManagerAPIWeb/nfse/email"), QStringLiteral("EmailTomador"),
                                QStringLiteral("Não existe email cadastrado para destinatário: "), QStringLiteral(", nota :"),
                                QStringLiteral("! Nota: ")},
                               id_entidade, destinatario, numero, [&]() -> QList<QPair<QString, QString>> {
                                   // The handle is looked up when the routine asks for the form
                                   // fields, not before. The lambda holds references to this
                                   // method's locals and parameters, so it must not be kept beyond
                                   // the call.
                                   QString handle;
                                   buscarHandleNFSe(handle, id_nota_fiscal);
                                   return {{QStringLiteral("Handle"), handle},
                                           {QStringLiteral("CNPJ"), valorParametro("CNPJ")},
                                           {QStringLiteral("NomeCidade"), valorParametro("CIDADE")},
                                           {QStringLiteral("Assunto"), assunto},
                                           {QStringLiteral("Texto"), texto}};
                               });
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}
