// The MDF-e tab of the manager screen: the manifests of key 16, their ticks and selection, the
// observations, the XML export, the e-mail to the parties and the merged DAMDFE preview, and the
// shared buttons' MDF-e branch.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"

#include "edoc/U_eDoc_SQL.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QDir>
#include <QHash>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// what() is decoded as UTF-8 so that accented messages stay readable in the log and the dialogs.
QString erroMDFe(const std::exception& e) { return QString::fromUtf8(e.what()); }

bool autorizadoOuCanceladoMDFe(const QString& situacao) { return situacao == QLatin1String("A") || situacao == QLatin1String("C"); }

using edoc::recusadosMDFe;

// Manifests neither authorised nor cancelled are refused with their numbers between the two texts;
// an empty selection with its own warning. Both abort.
void recusaNaoAutorizadosMDFe(db::DataSet& q, const QString& antes, const QString& depois) {
    // The total tells an empty selection from one that is accepted in full: both give no numbers,
    // but only the empty one has total 0.
    int total = 0;
    const QString numeros = recusadosMDFe(q, autorizadoOuCanceladoMDFe, total);
    if (!numeros.isEmpty()) {
        ui::MessageDlg(antes + numeros + depois, ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (total == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! "), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

}  // namespace

// Walks the whole set, counts each row in total and returns the numbers whose situation aceita
// turns down. With manifest 10 in A, 11 in D and 12 in D, and a test that takes A or C, total is 3
// and the answer is "11,12".
QString edoc::recusadosMDFe(db::DataSet& q, const std::function<bool(const QString&)>& aceita, int& total) {
    QStringList numeros;
    total = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        ++total;
        if (!aceita(q.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString())) numeros << q.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
    }
    // Back to the first row, because callers go on to read the current one.
    q.First();
    return numeros.join(QLatin1Char(','));
}

// Builds the tab: query texts, grid, its own buttons, and then the MDF-e branch of the shared
// buttons. The shared buttons' usual handlers must be in place before this runs, since each branch
// keeps the handler it finds as its fallback.
void TF_eDoc::criaAbaMDFe() {
    Q_MDFe.SQL().setLines(edoc_sql::mdfe());
    Q_MDFeSelecionado.SQL().setLines(edoc_sql::mdfeSelecionado());
    Q_MDFeEmail.SQL().setLines(edoc_sql::mdfeEmail());
    Q_CancelamentoMDFe.SQL().setText(edoc_sql::mdfeCancelamento());
    Q_EncerramentoMDFe.SQL().setText(edoc_sql::mdfeEncerramento());
    Q_DadosCondutorMDFe.SQL().setText(edoc_sql::mdfeDadosCondutor());
    for (db::Query* q : {&Q_MDFe, &Q_MDFeSelecionado, &Q_MDFeEmail, &Q_CancelamentoMDFe, &Q_EncerramentoMDFe, &Q_DadosCondutorMDFe})
        q->setDatabaseName(QStringLiteral("Data_Base"));
    // The ticks live in the cache only.
    Q_MDFe.setCachedUpdates(true);
    Q_MDFe.AfterOpen = [this](db::DataSet& d) { Q_MDFeAfterOpen(d); };

    cxGridDBTVMDFe = edoc::gradeDocumentos(
        TabSheetMDFe, QStringLiteral("cxGridDBTVMDFe"), &DS_MDFe,
        {{"SEL", "", 28}, {"ID_MDFE", "ID", 55}, {"ESPECIE", "Esp", 40}, {"SERIE", "Série", 45}, {"NUMERO_MDFE", "Número", 70},
         {"DESCRICAO_SITUACAO", "Situação", 100}, {"MODO", "Modo", 90}, {"EMITENTE_NOME", "Emitente", 180},
         {"DESCRICAO_TIPO_EMITENTE", "Tipo Emitente", 160}, {"UF_INICIO", "UF Início", 55}, {"UF_FIM", "UF Fim", 50},
         {"PLACA_VEICULO", "Veículo", 70}, {"TOTAL_QUANTIDADE_DOC", "Documentos", 75},
         {"TOTAL_VALOR_MERCADORIA_TRANSP", "Valor Mercadoria", 100}, {"SEQUENCIAL_ROMANEIO", "Romaneio", 70},
         {"DATA_CRIACAO", "Criação", 120}, {"USUARIO_CRIACAO", "Usuário Criação", 90}, {"CHAVE_ACESSO", "Chave de Acesso", 280},
         {"PROTOCOLO", "Protocolo", 110}, {"DATA_AUTORIZACAO", "Autorização", 120}, {"PROTOCOLO_CANCELAMENTO", "Prot. Cancelamento", 110}});
    btnObservacaoMDFe = new ui::SpeedButton(TabSheetMDFe, QStringLiteral("btnObservacaoMDFe"), QStringLiteral("Observações"));
    btnObservacaoMDFe->OnClick = [this](QObject* s) { btnObservacaoMDFeClick(s); };
    // Only the MDF-e tab shows "Encerra".
    btnEncerra->OnClick = [this](QObject*) { encerrarFacade(); };
    btnInserirCondutor = new ui::SpeedButton(TabSheetMDFe, QStringLiteral("btnInserirCondutor"), QStringLiteral("Inserir Condutor"));
    btnInserirCondutor->OnClick = [this](QObject* s) { btnInserirCondutorClick(s); };
    auto* l = new QVBoxLayout(TabSheetMDFe);
    l->addWidget(cxGridDBTVMDFe, 1);
    auto* barra = new QHBoxLayout;
    barra->addWidget(btnObservacaoMDFe);
    barra->addWidget(btnInserirCondutor);
    barra->addStretch(1);
    l->addLayout(barra);

    // The shared buttons take their MDF-e branch while this tab shows; elsewhere they do as before.
    const auto ramo = [this](ui::NotifyEvent& evento, std::function<void(QObject*)> mdfe) {
        // A copy, taken before the event is replaced; holding a reference would make the new
        // handler call itself. A handler assigned to the button after this point replaces both
        // branches.
        ui::NotifyEvent anterior = evento;
        evento = [this, anterior, mdfe](QObject* s) {
            // The tab is tested at each click, so one wiring serves whichever tab is showing. A
            // button that had no handler does nothing outside the MDF-e tab.
            if (abaMDFeAtiva()) mdfe(s);
            else if (anterior) anterior(s);
        };
    };
    ramo(btnExporta->OnClick, [this](QObject*) {
        db::Query& selecao = selecionarMDFe();
        verificaSelecaoExportaXMLMDFe(selecao);
        QString pasta;
        // Giving up the dialog, or an empty folder, ends the click before the buttons are disabled
        // and without refreshing the list.
        if (!ui::dialogs().SelectDirectory(QStringLiteral("Selecione a pasta para exportar o XML"), QString(), pasta) || pasta.isEmpty())
            return;
        const BotoesDesligados desligados(this);
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            exportarXmlMDFe(selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), pasta);
        // Reached only when each manifest was exported, since exportarXmlMDFe throws on the first
        // failure.
        remarcarSelecaoMDFe(selecao);
    });
    ramo(btnReenvia->OnClick, [this](QObject*) {
        db::Query& selecao = selecionarMDFe();
        verificaSelecaoReenviarEmailMDFe(selecao);
        const BotoesDesligados desligados(this);
        gerenciaReenvioEmailsMDFe(selecao);
        remarcarSelecaoMDFe(selecao);
    });
    ramo(btnPreview->OnClick, [this](QObject*) {
        try {
            previewMDFe();
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(erroMDFe(e), ui::clRed);
        }
    });
    ramo(btnEnvia->OnClick, [this](QObject*) {
        // Comes ahead of everything else, so when it throws the buttons have not been touched and
        // no selection has been made.
        guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."));
        const BotoesDesligados desligados(this);
        enviarMDFe(selecionarMDFe());
    });
    ramo(btnResolve->OnClick, [this](QObject*) {
        guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."));
        const BotoesDesligados desligados(this);
        resolverSelecaoMDFe(selecionarMDFe());
    });
    ramo(btnCancela->OnClick, [this](QObject*) { cancelarFacadeMDFe(); });
    ramo(btnAtualizaStatus->OnClick, [this](QObject*) {
        try {
            consultarStatusMDFe();
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(erroMDFe(e), ui::clRed);
        }
    });
    ramo(comboModo->OnSelect, [this](QObject*) {
        if (ui::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return;
        // Reached only on a yes; any other answer leaves the transmission mode as it was.
        alterarModoMDFe(formaEmissaoMDFe().descricao);
    });
    ramo(b_SelecionarTodos->OnClick, [this](QObject*) { marcarSelecaoMDFe(1); });
    ramo(b_DesmarcarTodos->OnClick, [this](QObject*) { marcarSelecaoMDFe(0); });
    ramo(b_InverterSelecao->OnClick, [this](QObject*) { inverterSelecaoMDFe(); });
}

bool TF_eDoc::abaMDFeAtiva() { return TabSheetMDFe->TabVisible() && PageControl1->ActivePage() == TabSheetMDFe; }

// ---- opening ----

void TF_eDoc::gerenciarMDFe() {
    // Turns the shared manager window into the MDF-e screen: the other tabs are hidden, the
    // buttons that do not apply go with them, the list is loaded and the parameters are set before
    // the window is shown modally.
    for (ui::TabSheet* t : {TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetNFe, TabSheetViagem, TabSheetDFe})
        t->setTabVisible(false);
    TabSheetMDFe->setTabVisible(true);
    PageControl1->setActivePage(TabSheetMDFe);
    for (QWidget* w : std::initializer_list<QWidget*>{Panel4, btnEncerra, btnPreview, btnExporta}) w->setVisible(true);
    for (QWidget* w : std::initializer_list<QWidget*>{btnComprovantes, btnInutiliza, btnDocumentos, btnTermoCompromisso, BtnCertificados,
                                                      btnPlanilhaRomaneio})
        w->setVisible(false);
    lblImpressao->setCaption(QStringLiteral("DAMDFE"));

    Q_MDFe.Close();
    Q_MDFe.Open();
    // With nothing to manage, the method returns without showing the window and without loading
    // parameters, as the issuer's CNPJ below has to come from a row.
    if (Q_MDFe.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning, ui::mbOK);
        return;
    }
    // The query has just been opened, so this is the first row's issuer, and the parameters set
    // are that issuer's for the whole list.
    configurarParametrosEDoc(Q_MDFe.FieldByName(QStringLiteral("EMITENTE_CNPJ")).Value());
    VerificaVencimentoCertificado(QStringLiteral("mdfe"));
    carregarMotivosContingencia(valorParametro("EDOC_MOTIVOS_CONTINGENCIA"));
    carregarModosMDFe();
    ShowModal();
}

// Changes the display only: a value of 1234.5 appears with a thousands separator and two decimals,
// and document counts without decimals. The field values stay as they are.
void TF_eDoc::Q_MDFeAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP")).setDisplayFormat(QStringLiteral("#,0.00"));
    d.FieldByName(QStringLiteral("TOTAL_QUANTIDADE_DOC")).setDisplayFormat(QStringLiteral("#,0"));
}

// False means the manifest does not exist, and both output arguments then keep what the caller put
// in them. A manifest with no model recorded answers '58'.
bool TF_eDoc::empresaModeloMDFe(double& Empresa, QString& Modelo, double IdMDFe) {
    consultas::Consulta q(QStringLiteral("Q_EmpresaModeloMDFe"), QStringList{QStringLiteral("SELECT codigo_empresa, NVL(modelo_codigo_documento, '58') modelo FROM palun_fis.mdfe WHERE id_mdfe = :id")});
    q.ParamByName(QStringLiteral("id")).setAsFloat(IdMDFe);
    q.Open();
    if (q.IsEmpty()) return false;
    Empresa = q.Fields(0).AsFloat();
    Modelo = q.Fields(1).AsString();
    return true;
}

// ---- ticks and selection ----

db::Query& TF_eDoc::selecionarMDFe() {
    // Rebuilds key 1 from the ticks and only then reopens the selection query. The returned
    // reference is to the form's one Q_MDFeSelecionado, so a second call changes the rows under
    // anyone still walking the first. With the list closed, the key is left empty.
    LimpaClausulaIn(1);
    if (Q_MDFe.Active()) {
        // The ticks by id in one pass, then the ids in the grid's order.
        const QList<core::Variant> ordem = edoc::chavesNaOrdem(*cxGridDBTVMDFe, Q_MDFe, "ID_MDFE");
        // A grid key missing from this map reads as false and is left out. With the grid sorted 7,
        // 3, 5 and rows 3 and 7 ticked, the ids go in as 7, 3.
        QHash<double, bool> marcados;
        // The pass moves the list's cursor; the bookmark puts it back on the user's row if it is
        // still valid.
        const db::Bookmark atual = Q_MDFe.GetBookmark();
        for (Q_MDFe.First(); !Q_MDFe.Eof(); Q_MDFe.Next())
            marcados.insert(Q_MDFe.FieldByName(QStringLiteral("ID_MDFE")).AsFloat(),
                            Q_MDFe.FieldByName(QStringLiteral("SEL")).AsString() == QLatin1String("1"));
        if (Q_MDFe.BookmarkValid(atual)) Q_MDFe.GotoBookmark(atual);
        QList<core::Variant> ids;
        for (const core::Variant& k : ordem)
            if (marcados.value(core::VarToFloat(k))) ids << core::VarToFloat(k);
        InsereClausulaIn(1, ids);
    }
    Q_MDFeSelecionado.Close();
    Q_MDFeSelecionado.Open();
    return Q_MDFeSelecionado;
}

// Reopening throws away the cached ticks, so marca starts from a fresh list.
void TF_eDoc::marcarSelecaoMDFe(int valor) {
    Q_MDFe.Close();
    Q_MDFe.Open();
    marca(*cxGridDBTVMDFe, Q_MDFe, "NUMERO_MDFE", valor, -1);
}

// The list is not reopened here, unlike in marcarSelecaoMDFe: the ticks exist only in the cache
// and would be gone before they could be inverted.
void TF_eDoc::inverterSelecaoMDFe() { inverte(*cxGridDBTVMDFe, Q_MDFe, "NUMERO_MDFE"); }

// Refreshes the list after an action and puts the ticks back. Reopening loses them, so selecao
// must still be open with the rows the action worked on.
void TF_eDoc::remarcarSelecaoMDFe(db::DataSet& selecao) {
    try {
        db::Query* lista = queryAtiva();
        if (!lista) return;
        lista->Close();
        lista->Open();
        db::Database& banco = BaseDeDados();
        // Pending work is discarded here, so an action must have committed what it wants to keep
        // before calling this.
        if (banco.InTransaction()) banco.Rollback();
        // Every row of the list comes back unticked; the selection's rows are ticked again.
        for (lista->First(); !lista->Eof(); lista->Next()) {
            lista->Edit();
            lista->FieldByName(QStringLiteral("SEL")).setAsInteger(0);
            lista->Post();
        }
        try {
            for (selecao.First(); !selecao.Eof(); selecao.Next()) {
                // A manifest that the refreshed list no longer contains is passed over, and the
                // others are still ticked.
                if (!lista->Locate(QStringLiteral("ID_MDFE"), selecao.FieldByName(QStringLiteral("ID_MDFE")).Value())) continue;
                lista->Edit();
                lista->FieldByName(QStringLiteral("SEL")).setAsInteger(1);
                lista->Post();
            }
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception&) {
            // One row that cannot be ticked ends the loop; the rest stays as it is.
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The action itself is already done, so a failure to refresh is only logged and does not
        // make it look failed.
        exibirLog(erroMDFe(e), ui::clBlack);
    }
}

// ---- observations ----

void TF_eDoc::btnObservacaoMDFeClick(QObject*) {
    db::Query& selecao = selecionarMDFe();
    verificaSelecaoObservacoesMDFe(selecao);
    // The check above left the selection on its first row, so with several manifests ticked the
    // observations opened are those of the first.
    abreObservacoes(QStringLiteral("id_mdfe"), selecao.FieldByName(QStringLiteral("ID_MDFE")).Value());
}

void TF_eDoc::verificaSelecaoObservacoesMDFe(db::DataSet& selecao) {
    int total = 0;
    const QString foraDigitacao = recusadosMDFe(selecao, [](const QString& s) { return s == QLatin1String("D"); }, total);
    // Tested first, because an empty selection has no refused numbers either and would otherwise
    // pass as accepted.
    if (total == 0) {
        ui::MessageDlg(QStringLiteral("Selecione um mdfe para prosseguir!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (!foraDigitacao.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

// ---- XML export ----

void TF_eDoc::verificaSelecaoExportaXMLMDFe(db::DataSet& query) {
    recusaNaoAutorizadosMDFe(query, QStringLiteral("O(s) MDFe(s) "),
                             QStringLiteral(" selecionado(s) não podem ser exportados! Somente é permitido exportar XML de MDFes "
                                            "Autorizados ou Cancelados! "));
}

// Fetches one manifest's XML by its access key and writes it to the chosen folder as the key plus
// ".xml".
void TF_eDoc::exportarXmlMDFe(const QString& chave, const QString& pasta) {
    try {
        // The key names the file: only an access key of 44 digits is taken.
        edoc::exigeChaveAcesso(chave);
        exibirLog(QStringLiteral("Recuperando XML"), ui::clBlack);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/xml?ChaveNota=") + QString::fromLatin1(net::percentEncode(chave)));
        // Checked before the file is opened, so an error answer is never written out as a
        // manifest's XML.
        validaException(retorno);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an earlier export of the same key intact.
        QSaveFile arquivo(QDir(pasta).filePath(NomeArquivoSeguro(chave + QStringLiteral(".xml"))));
        const QByteArray conteudo = retorno.toUtf8();
        // The size compared is that of the UTF-8 bytes, not of the characters; accented text has
        // more bytes than characters. A short write counts as a failure.
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
            throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo.fileName());
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Problemas ao exportar XML!\n") + erroMDFe(e);
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        habilitarBotoes(true, false);
        // Thrown on after the dialog so that the caller's loop stops at this manifest instead of
        // showing one error after another.
        throw core::Exception(texto);
    }
}

// ---- e-mail ----

void TF_eDoc::verificaSelecaoReenviarEmailMDFe(db::DataSet& query) {
    recusaNaoAutorizadosMDFe(query, QStringLiteral("Para a(s) mdfe(s) "),
                             QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de MDFes "
                                            "Autorizadas ou Canceladas! "));
}

// One manifest's failure does not hold back the others: enviarEmailMDFe logs it and returns. Only
// an abort ends the loop.
void TF_eDoc::gerenciaReenvioEmailsMDFe(db::DataSet& query) {
    for (query.First(); !query.Eof(); query.Next())
        enviarEmailMDFe(query.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), query.FieldByName(QStringLiteral("ID_MDFE")).AsFloat(),
                        query.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString());
}

// Sends a separate message to each address the query gives for the manifest. The try surrounds the
// whole loop, so a failure at one recipient also leaves out those after it.
void TF_eDoc::enviarEmailMDFe(const QString& chave, double id_mdfe, const QString& numero) {
    try {
        exibirLog(QStringLiteral("Configurando envio de email..."), ui::clBlack);
        exibirLog(QStringLiteral("Carregando parâmetros..."), ui::clBlack);
        Q_MDFeEmail.Close();
        Q_MDFeEmail.ParamByName(QStringLiteral("id_mdfe")).setAsFloat(id_mdfe);
        Q_MDFeEmail.Open();
        for (Q_MDFeEmail.First(); !Q_MDFeEmail.Eof(); Q_MDFeEmail.Next()) {
            const QString endereco = Q_MDFeEmail.FieldByName(QStringLiteral("EMAIL")).AsString().trimmed();
            // A party without an address is skipped silently and does not count as an error.
            if (endereco.isEmpty()) continue;
            exibirLog(QStringLiteral("Enviando email..."), ui::clBlack);
            const QString retorno = enviaEmailManager(
                QStringLiteral("/ManagerAPIWeb/mdfe/email"), QStringLiteral("EmailDestinatario"), endereco,
                QStringLiteral("destinatário do MDF-e ") + numero,
                {{QStringLiteral("ChaveNota"), chave},
                 {QStringLiteral("EmailCCo"), QString()},
                 {QStringLiteral("EmailCC"), QString()},
                 {QStringLiteral("Assunto"), QStringLiteral("Envio de Manifesto Eletrônico de Documentos Fiscais")},
                 {QStringLiteral("Texto"), QStringLiteral("Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais")},
                 {QStringLiteral("AnexaPDF"), QStringLiteral("1")}});
            exibirLog(QStringLiteral("Recuperando retorno..."), ui::clBlack);
            // Has to pass before the green line below, which reports the message as sent.
            validaException(retorno);
            // The service's marker is taken out of the text shown: an answer of "OK,Enviado" for
            // manifest 12 is logged as "Enviado! MDFe: 12", followed by the recipient.
            exibirLog(QString(retorno).remove(QStringLiteral("OK,")).trimmed() + QStringLiteral("! MDFe: ") + numero +
                          QStringLiteral(" ! Destinatário :") + endereco,
                      ui::clGreen);
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        exibirLog(erroMDFe(e), ui::clRed);
    }
}

// ---- DAMDFE preview ----

void TF_eDoc::previewMDFe() {
    // Gets one PDF for each printable manifest, merges them in the order of the selection and
    // opens the result. Those that cannot be printed are collected by number and reported after
    // the loop, so they do not hold back the rest.
    const BotoesDesligados desligados(this);
    db::Query& selecao = selecionarMDFe();
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    const QString pasta = GetNomeDiretorioTemp();
    QStringList arquivos, pulados;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // Situations E, A and C print in any emission form. Others depend on FORMA_EMISSAO: a
        // manifest in D is skipped with form 1 and printed with form 2.
        const QString situacao = selecao.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString();
        // A manifest in contingency prints whatever its situation.
        if (situacao != QLatin1String("E") && situacao != QLatin1String("A") && situacao != QLatin1String("C") &&
            selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1) {
            pulados << selecao.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
            continue;
        }
        const QString chave = selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
        // A key that is refused here ends the whole preview, not just this manifest. It must come
        // before the key is used in the request and in the file name below.
        edoc::exigeChaveAcesso(chave);
        const QString retorno =
            IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/imprime?ChaveNota=") + QString::fromLatin1(net::percentEncode(chave)) +
                        QStringLiteral("&Url=1"));
        // The answer is checked before anything is fetched from the address it names.
        validaException(retorno);
        const QString arquivo = pasta + chave + QStringLiteral(".pdf");
        // The answer is the address of the PDF, as the request asked with Url=1, and not the
        // document itself.
        IdHTTP1.baixarPDF(retorno, arquivo);
        arquivos << arquivo;
    }
    // Built once for both messages below and shown only when something was skipped. If no file was
    // fetched, each selected manifest was skipped, as the selection is known not to be empty.
    const QString aviso = QStringLiteral("Os Documentos ") + pulados.join(QStringLiteral(", ")) +
                          QStringLiteral(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    if (arquivos.isEmpty()) {
        ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
        return;
    }
    if (!pulados.isEmpty())
        ui::MessageDlg(aviso + QStringLiteral("\nOS outros Documentos Selecionados foram impressos!"), ui::mtWarning, ui::mbOK);
    // The time down to the second is in the name, so previews made at different moments get
    // different files.
    const QString nome = QStringLiteral("MDFe") + core::FormatDateTime(QStringLiteral("ddmmyyyyhhmmss"), core::Now()) + QStringLiteral(".pdf");
    AbreArquivoOuRecusa(MesclaPDF(arquivos, nome));
}
