// The manager screen's connection to Manager eDoc: parameters and log-in, the service
// status, the transmission modes, the certificate and the numbering set-up; and the checks the
// screen runs at fixed moments: the billing date, the slaughter tally, the retained ICMS-ST.
#include "edoc/U_eDoc.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Settings.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QDate>
#include <QRegularExpression>
#include <QFont>

namespace {

// Exception texts are carried as UTF-8 bytes; decoding them so keeps the accents of the Portuguese
// messages.
QString erroDe(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// Reads the parameters row loaded by abreParametros. A closed or empty query gives an empty text
// instead of an error, so a caller can't tell "not loaded" from "not filled in";
// configurarParametrosEDoc treats both as not configured.
QString TF_eDoc::valorParametro(const char* coluna) const {
    if (!Q_Parametros.Active() || Q_Parametros.IsEmpty()) return {};
    return Q_Parametros.FieldByName(QLatin1String(coluna)).AsString();
}

// The manager's password: the installation's setting when there is one, else the company's parameter.
QString TF_eDoc::senhaManager() const {
    // The company's value is read here and handed over; the choice between it and the
    // installation's setting is made in edoc::senhaManager.
    return edoc::senhaManager(valorParametro("EDOC_SENHA"));
}

// The company is that of the current row in the active tab's query, so the answer changes as the
// user moves through the grid. Without an active query it is 0.
double TF_eDoc::empresaAtiva() {
    db::Query* q = queryAtiva();
    if (!q) return 0;
    return q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
}

// Loads the parameters of the active company. valorParametro reads whatever was loaded last, so
// this has to run again after a change of company.
void TF_eDoc::abreParametros() {
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaAtiva());
    Q_Parametros.Open();
}

// Besides opening the query it refreshes two switches kept on the form. Both are true only for the
// value 1, so they always describe the company loaded last.
void TF_eDoc::abreParametrosVendas(double empresa) {
    Q_ParametrosVendas.Close();
    Q_ParametrosVendas.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_ParametrosVendas.Open();
    utilizaSistemaMonitoramento = Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM")).AsInteger() == 1;
    utilizaIntegracaoSafeTrace = Q_ParametrosVendas.FieldByName(QStringLiteral("INTEGRA_SAFE_TRACE")).AsInteger() == 1;
}

// Reloads the parameters, checks the required ones, then prepares the HTTP client for the manager.
// A failure ends in the message box here and is not passed to the caller, apart from an abort.
void TF_eDoc::configurarParametrosEDoc(const core::Variant& cnpj) {
    try {
        abreParametros();
        static const std::pair<const char*, const char*> kExigidos[] = {
            {"EDOC_HOST", "Atenção! Host não configurado!"},   {"EDOC_PORTA", "Atenção! Porta não configurada!"},
            {"EDOC_GRUPO", "Atenção! Grupo não configurado!"}, {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
            {"EDOC_SENHA", "Atenção! Senha não configurada!"}, {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"}};
        // Stops at the first missing value, in the order of the table, and reports that one alone.
        // A value of blanks counts as missing. The password goes through senhaManager because an
        // installation setting can fill in for an empty company parameter.
        for (const auto& [coluna, aviso] : kExigidos) {
            const QString valor = QLatin1String(coluna) == QLatin1String("EDOC_SENHA") ? senhaManager() : valorParametro(coluna);
            if (valor.trimmed().isEmpty()) throw core::Exception(QString::fromUtf8(aviso));
        }
        // A tax number passed by the caller wins over the company's own; null means the company's.
        const QString numero = core::VarIsNull(cnpj) ? valorParametro("CNPJ") : cnpj.toString();
        ServerURL = edoc::enderecoManager(valorParametro("EDOC_HOST"), valorParametro("EDOC_PORTA"));
        // Needs the address from the line above and the checked group, user and password, so it
        // can't be moved before the loop.
        IdHTTP1.configurarCookie(ServerURL, numero, valorParametro("EDOC_GRUPO"), valorParametro("EDOC_USUARIO"), senhaManager());
        if (!IdHTTP1.avisoTransporte().isEmpty()) RichProgresso->addLine(IdHTTP1.avisoTransporte(), ui::clRed, true);
        // Set last: if an earlier step fails, the delimiter of the previous configuration stays in
        // place.
        delimitador = valorParametro("EDOC_DELIMITADOR");
    } catch (const core::EAbort&) {
        // An abort is a deliberate silent stop, so it must not fall into the general handler and
        // appear as an error box. The same pair of catches returns in several methods below.
        throw;
    } catch (const std::exception& e) {
        ui::MessageBox(QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\n") + erroDe(e),
                       Caption(), ui::MB_ICONERROR);
    }
}

// ---- failure panel ----

void TF_eDoc::mostraFalha(const QString& texto, bool desabilitaBotoes) {
    QFont fonte = lblFalhaComunicacao->font();
    // Up to 99 characters count as a short notice: 12 points, bold, centred. A longer text, such
    // as one with the error appended, gets 8 points and starts at the top left so that more of it
    // fits.
    const bool curto = texto.size() <= 99;
    fonte.setPointSize(curto ? 12 : 8);
    fonte.setBold(curto);
    lblFalhaComunicacao->setFont(fonte);
    lblFalhaComunicacao->setAlignment(curto ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    // Shown as it came: an address's "&" is no access key.
    const QString mostrado = QString(texto).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The two line breaks move a short notice down from the top edge; a long one needs the room.
    lblFalhaComunicacao->setCaption(curto ? QStringLiteral("\n\n") + mostrado : mostrado);
    pnlFalhaComunicacao->setVisible(true);
    gbProgresso->setVisible(false);
    GroupBoxEdoc->setVisible(false);
    // The flag remembers that it was the failure panel that switched the buttons off, so
    // escondeFalha switches them back on in that case and leaves buttons disabled for another
    // reason alone.
    if (desabilitaBotoes) {
        habilitarBotoes(false, false);
        botoesPelaFalha_ = true;
    }
}

void TF_eDoc::escondeFalha() {
    // isVisibleTo asks whether the panel would show within the form, so the test also works while
    // the form itself is not on screen yet, when isVisible would be false.
    if (!pnlFalhaComunicacao->isVisibleTo(this)) return;
    pnlFalhaComunicacao->setVisible(false);
    gbProgresso->setVisible(true);
    // In the reduced form this group stays hidden, so it can't simply be shown again as the
    // progress box is.
    GroupBoxEdoc->setVisible(!formaReduzida());
    if (botoesPelaFalha_) habilitarBotoes(true, false);
    botoesPelaFalha_ = false;
}

// ---- status ----

void TF_eDoc::consultarStatusNFe() {
    // Asks the manager for the NF-e service status and refreshes captions and mode from the
    // answer. It returns without asking for the configured country 5860, while the refresh button
    // is disabled, and in the modes FS-DA and EPEC.
    const core::Variant pais = BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    if (!core::VarIsNull(pais) && qRound(core::VarToFloat(pais)) == 5860) return;
    // The disabled button doubles as a lock: it is switched off before the request, so a second
    // call in the meantime ends here.
    if (!btnAtualizaStatus->isEnabled()) return;
    const QString forma = retornaFormaEmissao().descricao;
    if (forma == QLatin1String("FS-DA") || forma == QLatin1String("EPEC")) return;
    btnAtualizaStatus->setEnabled(false);
    try {
        exibirLog(QStringLiteral("Consultando Status do Serviço..."), ui::clBlack);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
        // The reply is searched for an expired certificate first. If it has one, the failure panel
        // is up and neither the mode list nor the status captions are touched.
        if (verificarCertificadoVencido(retorno)) return;
        // The list must be rebuilt before validarStatus, which picks the mode by its index in that
        // list.
        carregarModosNFe();
        // In EPEC the reply is not run through validaException and the refresh timer is stopped;
        // in the other modes the reply is checked and the timer started.
        if (validarStatus(retorno) != QLatin1String("EPEC")) {
            validaException(retorno);
            TimerAtualizaStatus->setEnabled(true);
        } else {
            TimerAtualizaStatus->setEnabled(false);
        }
        RichProgresso->Clear();
    } catch (...) {
        // "Atualiza" comes back after the usual wait, also when the manager did not answer.
        TimerAtualizaStatus->setEnabled(true);
        throw;
    }
}

// Sets the combo to the mode in force. An index outside the list leaves the selection as it is.
// The tag keeps the mode in force so that comboModoCloseUp can compare the user's choice with it
// and go back to it; the motive box belongs to any mode other than the first.
void TF_eDoc::selecionaModo(int indice) {
    if (indice >= 0 && indice < comboModo->count()) comboModo->setItemIndex(indice);
    comboModo->setTag(comboModo->ItemIndex());
    gbMotivoContingencia->setVisible(comboModo->ItemIndex() > 0);
}

// Shows the parsed status and moves the combo to the manager's mode. The mode is returned as text
// because consultarStatusNFe has to treat EPEC differently.
QString TF_eDoc::validarStatus(const QString& retorno) {
    const edoc::StatusManager s = edoc::lerStatus(retorno);
    lblAmbiente->setCaption(s.ambiente);
    lblScan->setCaption(s.scan);
    lblSefaz->setCaption(s.sefaz);
    selecionaModo(edoc::indiceModoManager(s.modo));
    return s.modo;
}

// The CT-e tab has a status source of its own and leaves before the NF-e request. Errors of the
// NF-e request end in the log, while consultarStatusNFe has already started the timer again.
void TF_eDoc::btnAtualizaStatusClick(QObject*) {
    if (abaCTeAtiva()) {
        atualizarStatusFacade();
        return;
    }
    try {
        consultarStatusNFe();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(erroDe(e), ui::clRed);
    }
}

// ---- modes ----

void TF_eDoc::carregarModoManager() {
    // VerificaVencimentoCertificado leaves a text here when the manager did not answer while the
    // form was not yet visible. It is shown in place of a second request that would likely fail
    // the same way, then cleared so that the next call asks the manager again.
    if (!falhaConexaoAbertura.isEmpty()) {
        FSemControle = true;
        mostraFalha(QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [") + falhaConexaoAbertura +
                        QLatin1Char(']'),
                    false);
        falhaConexaoAbertura.clear();
        return;
    }
    try {
        if (abaCTeAtiva()) {
            // Only NORMAL moves the combo on the CT-e tab; with any other answer the selection
            // stays, and the motive box follows whatever is selected.
            const QString modo = retornaModoCTe();
            if (modo == QLatin1String("NORMAL")) selecionaModo(0);
            gbMotivoContingencia->setVisible(comboModo->ItemIndex() != 0);
            escondeFalha();
            return;
        }
        // The manifest has a mode of its own in the manager.
        const QString retorno = IdHTTP1.get(abaMDFeAtiva() ? QStringLiteral("/ManagerAPIWeb/mdfe/modo?getconfig")
                                                           : QStringLiteral("/ManagerAPIWeb/nfe/modo?getconfig"));
        validaException(retorno);
        // The mode is upper-cased before it is mapped to an index. This line is reached only when
        // validaException let the reply through.
        selecionaModo(edoc::indiceModoManager(edoc::valorConfiguracao(retorno, QStringLiteral("ModoOperacao")).toUpper()));
        escondeFalha();
        // Cleared at the very end, so a failure at any step before it leaves the flag to the
        // handler below, which sets it.
        FSemControle = false;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        FSemControle = true;
        // The last argument is false: the failure is displayed, but the buttons are not disabled
        // because of it.
        mostraFalha(QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [") + erroDe(e) +
                    QLatin1Char(']'), false);
    }
}

// Rebuilds the list while keeping the selected position. The order is part of the contract: other
// methods take index 0 as normal and 1 as FS-DA. The third entry is named by the company's SVC
// parameter, so the parameters are reloaded first.
void TF_eDoc::carregarModosNFe() {
    const int atual = comboModo->ItemIndex();
    abreParametros();
    comboModo->setItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), valorParametro("SVC"), QStringLiteral("EPEC")});
    comboModo->setItemIndex(atual);
    // Setting the items anew drops the earlier disabling, so it has to be applied after each
    // rebuild.
    if (!vPermiteContigenciaFSDA) desabilitarItemCombo(comboModo, 1, true);
}

// Same positions for normal and FS-DA as the NF-e list, which lets comboModoCloseUp test index 1
// on either tab. These names are fixed, so no parameters are read.
void TF_eDoc::carregarModosCTe() {
    const int atual = comboModo->ItemIndex();
    comboModo->setItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("SVC-SP")});
    comboModo->setItemIndex(atual);
    if (!vPermiteContigenciaFSDA) desabilitarItemCombo(comboModo, 1, true);
}

// Combines the mode chosen in the combo with the motive chosen beside it. The CT-e variant below
// fills in no motive, so code that needs one there asks retornaMotivoContingencia itself.
TFormaEmissao TF_eDoc::retornaFormaEmissao() {
    TFormaEmissao f = edoc::formaEmissaoNFe(comboModo->ItemIndex(), comboModo->Text());
    f.MotivoContingencia = retornaMotivoContingencia();
    return f;
}

TFormaEmissao TF_eDoc::retornaFormaEmissaoCTe() { return edoc::formaEmissaoCTe(comboModo->ItemIndex()); }

QString TF_eDoc::retornaMotivoContingencia() { return ComboBoxMotivoContingencia->ItemIndex() < 0 ? QString() : ComboBoxMotivoContingencia->Text(); }

// Motives arrive as one text with semicolons; blank parts are dropped. Nothing is preselected, so
// the user has to choose one before comboModoCloseUp lets FS-DA through.
void TF_eDoc::carregarMotivosContingencia(const QString& motivos) {
    QStringList itens;
    for (const QString& m : motivos.split(QLatin1Char(';')))
        if (!m.trimmed().isEmpty()) itens << m.trimmed();
    ComboBoxMotivoContingencia->setItems(itens);
    ComboBoxMotivoContingencia->setItemIndex(-1);
}

// Acts only where FS-DA is not permitted. The test for an item already disabled keeps the suffix
// from being added twice when the method is called again on the same list.
void TF_eDoc::desabilitarItemCombo(ui::ComboBox* combo, int indice, bool desabilitar) {
    if (vPermiteContigenciaFSDA || !desabilitar || indice < 0 || indice >= combo->count() || !combo->ItemEnabled(indice)) return;
    combo->setItemEnabled(indice, false);
    combo->setItemColor(indice, ui::clGray);
    combo->setItemText(indice, combo->itemText(indice) + QStringLiteral(" (Desabilitado)"));
    // If the disabled item was the selected one, the tag no longer names a valid mode; with -1,
    // comboModoChange and comboModoCloseUp fall back to index 0.
    if (combo->ItemIndex() == indice) combo->setTag(-1);
}

bool TF_eDoc::permiteContingenciaFSDA(double codigo_empresa) {
    // COALESCE covers a row whose setting was left null, which counts as permitted; the missing
    // row is a different case, handled at the return.
    consultas::Consulta q(QStringLiteral("Q_PermiteFSDA"), QStringList{QStringLiteral("SELECT COALESCE(permite_contigencia_fsda, 1) permite FROM palun_ven.parametros WHERE codigo_empresa = :e")});
    q.ParamByName(QStringLiteral("e")).setAsFloat(codigo_empresa);
    q.Open();
    // A company without a parameters row is not permitted.
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

// A choice of a disabled item goes back to the mode in force, which the combo keeps in its tag.
void TF_eDoc::comboModoChange(QObject*) {
    const int i = comboModo->ItemIndex();
    // With mode 2 in force, picking the disabled entry 1 jumps back to 2; with a tag of -1 it goes
    // to 0.
    if (i >= 0 && !comboModo->ItemEnabled(i)) comboModo->setItemIndex(comboModo->Tag() >= 0 ? comboModo->Tag() : 0);
}

// Carries out the user's choice of mode: refuse FS-DA where it is disabled, ignore an unchanged
// choice, demand the motive, ask for confirmation, then have the manager switch. Until the switch
// is done the tag still holds the old mode, which is what volta returns to.
void TF_eDoc::comboModoCloseUp(QObject*) {
    const int emVigor = comboModo->Tag();
    const int escolhido = comboModo->ItemIndex();
    const auto volta = [&] { comboModo->setItemIndex(emVigor >= 0 ? emVigor : 0); };
    if (!vPermiteContigenciaFSDA && escolhido == 1) {
        comboModo->setItemIndex(0);
        comboModo->setTag(0);
        ui::MessageDlg(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."), ui::mtWarning, ui::mbOK);
        return;
    }
    // The mode already in force: nothing to ask, nothing to switch.
    if (escolhido == emVigor) return;
    // FS-DA needs its motive: chosen before the manager is asked to switch.
    const bool fsda = (abaCTeAtiva() ? retornaFormaEmissaoCTe().descricao : retornaFormaEmissao().descricao) == QLatin1String("FS-DA");
    if (fsda && retornaMotivoContingencia().trimmed().isEmpty()) {
        // The combo goes back, but the motive box is opened and focused: the user picks the motive
        // there and then chooses FS-DA again.
        volta();
        gbMotivoContingencia->setVisible(true);
        ui::MessageDlg(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "), ui::mtWarning, ui::mbOK);
        ComboBoxMotivoContingencia->setFocus();
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
        volta();
        gbMotivoContingencia->setVisible(comboModo->ItemIndex() != 0);
        return;
    }
    // Placed after the questions, so the refusals above don't trigger it. From here on it runs on
    // each way out, whether the switch succeeded, failed or threw.
    const auto controle = core::onScopeExit([f = this] { f->HabilitarControleContingenciaEPEC(true); });
    if (abaCTeAtiva()) {
        // The CT-e switch reports failure by its return value, the NF-e switch further down by an
        // exception, hence the two ways of going back.
        if (!alterarModoCTe(retornaFormaEmissaoCTe().descricao)) {
            // Not switched: the combo back on the mode in force, its motive box with it.
            volta();
            gbMotivoContingencia->setVisible(comboModo->ItemIndex() != 0);
            return;
        }
        // The tag moves only now, after the manager has switched; moved earlier, there would be no
        // old mode left to return to.
        comboModo->setTag(comboModo->ItemIndex());
        return;
    }
    try {
        alterarModoNFe(retornaFormaEmissao().descricao);
    } catch (...) {
        // Not switched: the combo back on the mode in force, unless the status read it anew.
        if (comboModo->Tag() == emVigor && comboModo->ItemIndex() == escolhido) volta();
        throw;
    }
    comboModo->setTag(comboModo->ItemIndex());
}

// Asks the manager to switch, checks the reply and tells the user. Ordinary errors are logged and
// shown here and do not reach the caller; an abort does.
void TF_eDoc::alterarModoNFe(const QString& descricao) {
    try {
        const QString nome = edoc::nomeModoManager(descricao);
        RichProgresso->Clear();
        exibirLog(QStringLiteral("Solicitando alteração de modo ..."), ui::clBlack);
        // The mode's name is percent-encoded because it becomes part of the query string.
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?Modo=") + QString::fromLatin1(net::percentEncode(nome)));
        exibirLog(QStringLiteral("recuperando retorno ..."), ui::clBlack);
        // The reply is checked first and logged only after passing, so an error reply is not
        // written as progress in black.
        validaException(retorno);
        validarModo(retorno);
        if (descricao.toUpper() != QLatin1String("NORMAL")) {
            gbMotivoContingencia->setVisible(true);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") + descricao +
                               QStringLiteral("\nInforme o Motivo da Contingência."),
                           ui::mtInformation, ui::mbOK);
        } else {
            gbMotivoContingencia->setVisible(false);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para ") + descricao, ui::mtInformation, ui::mbOK);
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(erroDe(e), ui::clRed);
        ui::MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\n") + erroDe(e),
                       ui::mtError, ui::mbOK);
        // After a failed switch the screen can't know which mode the manager is in. The status
        // request can put the combo on the real one through validarStatus. Its own errors are only
        // logged, as the user has just been told of the failure.
        try {
            consultarStatusNFe();
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e2) {
            exibirLog(erroDe(e2), ui::clRed);
        }
    }
}

// Logs what follows the first delimiter: with "|" as the delimiter, "OK|Modo alterado" gives "Modo
// alterado". If none is configured or it does not occur, the whole reply is logged.
void TF_eDoc::validarModo(const QString& retorno) {
    const int i = delimitador.isEmpty() ? -1 : retorno.indexOf(delimitador);
    exibirLog((i < 0 ? retorno : retorno.mid(i + delimitador.size())).trimmed(), ui::clBlack);
}

// ---- certificate, numbering, printing ----

bool TF_eDoc::verificarCertificadoVencido(const QString& resposta) {
    // Upper case serves the search alone; the message is cut from the reply as it came.
    const int i = resposta.toUpper().indexOf(QLatin1String("CERTIFICADO VENCIDO EM"));
    // A reply without the phrase also takes down a failure panel that is still showing, so calling
    // this is not a mere test.
    if (i < 0) {
        escondeFalha();
        return false;
    }
    // The cut of 43 characters holds the phrase itself, 22 long, and up to 21 more after it, where
    // the date follows. Passing true disables the buttons along with showing the panel.
    mostraFalha(QStringLiteral("Atenção! ") + resposta.mid(i, 43), true);
    return true;
}

// Asks the manager when the certificate of the given document type expires, shows the date and
// adds a warning when it is near or past. The labels are cleared first, so an early return or an
// error leaves no text of an earlier query behind.
void TF_eDoc::VerificaVencimentoCertificado(const QString& tipo) {
    lblInfoCertificado->setCaption(QString());
    lblInfoDataCertificado->setCaption(QString());
    lblInfoDataCertificado->setFontColor(ui::clBlack);
    try {
        QString caminho = QStringLiteral("/ManagerAPIWeb/") + tipo + QStringLiteral("/modo?GETVENCIMENTOCERTIFICADO");
        // The service-invoice address takes the city as one more parameter; the other types go
        // without it.
        if (tipo == QLatin1String("nfse"))
            caminho += QStringLiteral("&nomecidade=") + QString::fromLatin1(net::percentEncode(valorParametro("CIDADE")));
        caminho += QStringLiteral("&Grupo=") + QString::fromLatin1(net::percentEncode(valorParametro("EDOC_GRUPO"))) +
                   QStringLiteral("&CNPJ=") + QString::fromLatin1(net::percentEncode(valorParametro("CNPJ")));
        const QString retorno = IdHTTP1.get(caminho).trimmed();
        validaException(retorno);
        // Only DD/MM/YYYY, with the time or without, is a date the server can count from.
        static const QRegularExpression kData(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})( \\d{2}:\\d{2}:\\d{2})?$"));
        const QRegularExpressionMatch m = kData.match(retorno);
        // The pattern checks only the digits' layout. A text like 31/02 of some year fits it but
        // is no day, so QDate is asked too before the text is passed to the server's TO_DATE,
        // which would raise an error on it.
        if (!m.hasMatch() || !QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid()) {
            lblInfoCertificado->setCaption(QStringLiteral("Data de Validade do Certificado não encontrada!"));
            return;
        }
        lblInfoDataCertificado->setCaption(retorno);
        // The days are counted against the database server's date, so a wrong clock on the
        // workstation changes nothing. Both sides are cut to the day, which makes the result a
        // whole number; a reply without a time gets midnight added to fit the format.
        const core::Variant d = db::selectValue(BaseDeDados().connection(),
                                                QStringLiteral("SELECT TRUNC(TO_DATE(:1, 'DD/MM/YYYY HH24:MI:SS')) - TRUNC(SYSDATE) dias FROM dual"),
                                                {m.captured(4).isEmpty() ? retorno + QStringLiteral(" 00:00:00") : retorno});
        const qint64 dias = core::VarIsNull(d) ? 0 : qRound64(core::VarToFloat(d));
        const core::Variant notificacao = Q_Parametros.Active() && !Q_Parametros.IsEmpty()
                                              ? Q_Parametros.FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO")).Value()
                                              : core::Variant();
        // Without a configured notice period, 50 days apply.
        const qint64 aviso = core::VarIsNull(notificacao) ? 50 : qRound64(core::VarToFloat(notificacao));
        QString texto;
        // With a notice of 50, 12 days left gives the warning and 80 gives none; exactly 50 gives
        // none either, as the comparison is strict. Zero and negative values have texts of their
        // own.
        if (dias > 0 && dias < aviso) texto = QStringLiteral("Faltam ") + QString::number(dias) + QStringLiteral(" Dia(s) para vencer o Certificado Digital!");
        else if (dias == 0) texto = QStringLiteral("O Certificado Digital Vence Hoje!");
        else if (dias < 0) texto = QStringLiteral("O Certificado Digital expirou!");
        // No text means the certificate is far from expiring: the date stays in black and the
        // warning label empty.
        if (texto.isEmpty()) return;
        lblInfoCertificado->setCaption(texto);
        lblInfoDataCertificado->setFontColor(ui::clRed);
    } catch (const core::EAbort&) {
        throw;
    } catch (const net::EHttpConnection& e) {
        // No reply at all: the certificate was never asked about, and the screen's opening asks
        // nothing more of a manager that does not answer.
        if (!isVisible()) falhaConexaoAbertura = erroDe(e);
        ui::MessageBox(QStringLiteral("Não foi possível conectar ao Manager eDoc. Verifique se o serviço está ativo e a conexão de rede!\n") + erroDe(e),
                       Caption(), ui::MB_ICONERROR);
    } catch (const edoc::EExcecaoManager& e) {
        // The manager answered: it has no certificate to tell of.
        ui::MessageBox(QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager eDoc!\n") + erroDe(e),
                       Caption(), ui::MB_ICONERROR);
    } catch (const net::EHttpStatus& e) {
        // Refused access gets its own advice, since user, password, group and tax number are what
        // the user can correct; other status codes only report that the manager answered with an
        // error.
        const QString causa = e.code() == 401 || e.code() == 403
                                  ? QStringLiteral("O Manager eDoc recusou o acesso. Verifique o usuário, a senha, o grupo e o CNPJ da empresa no Manager eDoc!\n")
                                  : QStringLiteral("O Manager eDoc respondeu com erro à consulta do certificado digital.\n");
        ui::MessageBox(causa + erroDe(e), Caption(), ui::MB_ICONERROR);
    } catch (const std::exception& e) {
        // The address or the connection's set-up: their own text says what to mend.
        ui::MessageBox(QStringLiteral("Não foi possível consultar o Manager eDoc.\n") + erroDe(e), Caption(), ui::MB_ICONERROR);
    }
}

void TF_eDoc::consultarNumeracaoAutomatica(const QString& tipo, QString& valor) {
    // Only these kinds number at the manager; any other has no setting to ask for.
    static const QStringList kTipos = {QStringLiteral("NFCE"), QStringLiteral("NFE"), QStringLiteral("MDFE"), QStringLiteral("CTE")};
    // Emptied before anything else, so the caller doesn't read an old value when the type is not
    // in the list or the request throws.
    valor.clear();
    if (!kTipos.contains(tipo.toUpper())) return;
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/") + tipo.toLower() + QStringLiteral("/modo?GetConfig=1"));
    validaException(retorno);
    valor = edoc::valorConfiguracao(retorno, QStringLiteral("NumeroAutomatico"));
}

QString TF_eDoc::GetNomeDiretorioTemp() { return edoc::GetNomeDiretorioTemp(); }

// The manager prints the tax unit when a selected note sells in another unit (and always for one installation).
void TF_eDoc::configurarUnidadeTributadaImpressao() {
    // Counts items whose sales unit differs from the tax unit. An item without a tax unit is left
    // out, while one without a sales unit counts as different, because the blank put in its place
    // does not equal the tax unit.
    consultas::Consulta q(QStringLiteral("Q_UnidadeTributada"), QStringList{QStringLiteral("SELECT COUNT(1) FROM palun_nfe.item_nota i"),
                      QStringLiteral(" WHERE i.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
                      QStringLiteral("   AND i.unidade_tributavel IS NOT NULL AND COALESCE(i.unidade_medida, ' ') <> i.unidade_tributavel")});
    q.Open();
    const bool tributada = q.Fields(0).AsInteger() > 0 || NomeInstalacao() == QLatin1String("HALVORIN");
    // The setting is sent in both cases, 1 or 0. If only the 1 were sent, the manager could still
    // hold it from an earlier print when the next selection doesn't need it.
    validaException(IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada=") +
                                (tributada ? QStringLiteral("1") : QStringLiteral("0"))));
}

// ---- billing date, slaughter tally and retained ICMS-ST ----

namespace {

// DD/MM/YYYY, with a time or without: the day; an invalid QDate otherwise.
QDate diaDe(const QString& texto) {
    // Accepts the date alone or with hours and minutes, seconds optional, and drops the time. The
    // pattern is anchored at both ends, so trailing text makes the date invalid.
    static const QRegularExpression kDia(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})( \\d{2}:\\d{2}(:\\d{2})?)?$"));
    const QRegularExpressionMatch m = kDia.match(texto.trimmed());
    return m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
}

}  // namespace

// Lets an invoice through only when the billing day is open for the company and the exit date
// falls on that same day. Each refusal carries its own message, so the order of the checks decides
// which one the user reads.
void TF_eDoc::validarDataFaturamento(const QString& DataFaturamento, const QString& DataSaida, double Empresa) {
    const auto recusa = [this](const QString& texto) { Recusa(texto, Caption(), ui::MB_ICONERROR, nullptr); };
    // diaDe drops the time, so the comparisons below are between days; an invoice leaving at 23:50
    // still belongs to its billing day.
    const QDate faturamento = diaDe(DataFaturamento), saida = diaDe(DataSaida);
    if (!faturamento.isValid()) recusa(QStringLiteral("Data de faturamento inválida: ") + DataFaturamento);
    if (!saida.isValid()) recusa(QStringLiteral("Data de faturamento inválida: ") + DataSaida);
    const core::Variant situacao = db::selectValue(
        BaseDeDados().connection(),
        QStringLiteral("SELECT situacao FROM palun_fis.controle_data_faturamento WHERE TRUNC(data_faturamento) = TO_DATE(:1, 'DD/MM/YYYY') "
                       "AND codigo_empresa = :2"),
        {faturamento.toString(QStringLiteral("dd/MM/yyyy")), Empresa});
    // A day with no control row yields an empty status and is treated like P: not opened yet. F is
    // refused separately as closed.
    const QString s = core::VarIsNull(situacao) ? QString() : core::VarToStr(situacao).trimmed();
    if (s.isEmpty() || s == QLatin1String("P"))
        recusa(QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! "));
    if (s == QLatin1String("F")) recusa(QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! "));
    // Together with the next test this leaves only equal days. Billing on the 10th, an exit on the
    // 9th is refused here and one on the 11th below.
    if (saida < faturamento)
        recusa(QStringLiteral("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela principal! "
                              "(Data Saída Nota: ") +
               DataSaida + QStringLiteral(" Data de Faturamento: ") + DataFaturamento + QLatin1Char(')'));
    if (saida > faturamento)
        recusa(QStringLiteral("A Data Movimento ") + DataSaida + QStringLiteral(" maior que a Data do Faturamento ") + DataFaturamento);
}

bool TF_eDoc::apuracaoSigSifEncerrada(int IdOrdemCompraGado) {
    // Follows the purchase order through its settlements to the slaughter lots, then looks for a
    // tally of the same day that contains the same lot. It counts only if it has a closing date
    // and a status other than A. One such tally is enough for true, even when other lots of the
    // order are still open.
    const core::Variant n = db::selectValue(
        BaseDeDados().connection(),
        QStringLiteral("SELECT COUNT(*) FROM palun_pec.acerto a"
                       "  JOIN palun_pec.acerto_lote al ON al.id_acerto = a.id_acerto"
                       "  JOIN palun_pec.lote_abate la ON la.id_lote_abate = al.id_lote_abate"
                       "  JOIN palun_pcp.sigsif_apuracao_abate s ON TRUNC(s.data_abate) = TRUNC(la.data)"
                       "  JOIN palun_pcp.sigsif_apuracao_abate_lote sl ON sl.id_sigsif_apuracao_abate = s.id_sigsif_apuracao_abate"
                       "   AND sl.id_lote_abate = la.id_lote_abate"
                       " WHERE a.id_ordem_compra_gado = :1 AND s.fechamento_data IS NOT NULL AND s.situacao <> 'A'"),
        {IdOrdemCompraGado});
    return core::VarToFloat(n) > 0;
}

void TF_eDoc::restaurarControleICMSSTRetido(const QString& NotaSaida, const QString& NotaEntrada) {
    // Both names lead to the same calculation, so a change to the recalculation affects the
    // restore as well.
    recalcularControleICMSSTRetido(NotaSaida, NotaEntrada);
}

// For each purchase item the sales invoice used, works out what the other sales invoices leave of
// it and stores that on one of their rows. The invoice's own rows are read to find the items, so
// this must run before excluirControleICMSSTRetido deletes them.
void TF_eDoc::recalcularControleICMSSTRetido(const QString& NotaSaida, const QString& NotaEntrada) {
    db::Connection& c = BaseDeDados().connection();
    // The purchase items the invoice used: each purchase invoice and material once, with its quantity.
    auto usados = c.prepare(QStringLiteral(
        "SELECT u.sequencial_nota_entrada, u.codigo_material,"
        "       (SELECT SUM(i.quantidade) FROM palun_mat.item_entrada i"
        "         WHERE i.sequencial_nota_entrada = u.sequencial_nota_entrada AND i.codigo_material = u.codigo_material) quantidade"
        "  FROM (SELECT DISTINCT c.sequencial_nota_entrada, c.codigo_material FROM palun_ven.controle_icmsst_retido c"
        "         WHERE c.sequencial_nota_saida = :1 AND (:2 IS NULL OR c.sequencial_nota_entrada = :3)) u"
        " ORDER BY u.sequencial_nota_entrada, u.codigo_material"));
    bool numero = false;
    const double nota = NotaSaida.trimmed().toDouble(&numero);
    if (!numero) return;
    bool entradaNumero = false;
    const double entrada = NotaEntrada.trimmed().toDouble(&entradaNumero);
    // An empty purchase invoice means all of them. A text that is not a number has to stop here:
    // it would be bound as null below, and the query would then widen to all purchases.
    if (!NotaEntrada.trimmed().isEmpty() && !entradaNumero) return;
    usados->bind(0, nota);
    // The same value is bound twice, once for the null test and once for the comparison, as the
    // statement has a separate position for each.
    usados->bind(1, entradaNumero ? core::Variant(entrada) : core::Variant());
    usados->bind(2, entradaNumero ? core::Variant(entrada) : core::Variant());
    usados->execute();
    QList<QList<core::Variant>> itens;
    while (usados->fetch()) itens << QList<core::Variant>{usados->value(0), usados->value(1), usados->value(2)};
    // The rows are sorted by purchase invoice, so the first one shows the lowest number; if that
    // is zero or less, nothing is recalculated.
    if (itens.isEmpty() || core::VarToFloat(itens.first().at(0)) <= 0) return;
    for (const QList<core::Variant>& item : itens) {
        // The other invoices' rows: the first of them takes what is left of the purchase item.
        auto outros = c.prepare(QStringLiteral(
            "SELECT MIN(id_controle_icmsst_retido), SUM(unidades_utilizadas) FROM palun_ven.controle_icmsst_retido"
            " WHERE sequencial_nota_entrada = :1 AND codigo_material = :2 AND sequencial_nota_saida <> :3"));
        outros->bind(0, item.at(0));
        outros->bind(1, item.at(1));
        outros->bind(2, nota);
        outros->execute();
        // An aggregate gives a row even when nothing matches, so the null MIN is what tells that
        // no other invoice uses the item; there is then no row to carry the remainder.
        if (!outros->fetch() || core::VarIsNull(outros->value(0))) continue;
        const core::Variant primeiro = outros->value(0);
        // Purchased quantity minus what the other invoices used: 100 bought and 60 used leaves 40,
        // written to the row with the lowest id among them. The units of the invoice passed in are
        // left out of the sum, as if it had not used them.
        const double restante = core::VarToFloat(item.at(2)) - core::VarToFloat(outros->value(1));
        // Releases the statement before the update runs on the same connection; its values have
        // already been copied out.
        outros.reset();
        // With nothing left, or more used than bought, the stored availability is not changed.
        if (restante <= 0) continue;
        db::execSql(c,
                    QStringLiteral("BEGIN UPDATE palun_ven.controle_icmsst_retido SET unidades_disponiveis = :1"
                                   " WHERE id_controle_icmsst_retido = :2;") +
                        commitSemTransacao(),
                    {restante, primeiro});
    }
}

// Removes all rows of the sales invoice, whatever purchase they came from. The block has no END of
// its own; commitSemTransacao supplies it.
void TF_eDoc::excluirControleICMSSTRetido(double NotaSaida) {
    db::execSql(BaseDeDados().connection(),
                QStringLiteral("BEGIN DELETE FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = :1;") +
                    commitSemTransacao(),
                {NotaSaida});
}

// Inside the caller's transaction (the billing undo of one row) the caller commits or rolls back the whole.
QString TF_eDoc::commitSemTransacao() {
    // Completes a block that was opened with BEGIN, so the text before it must end in a semicolon.
    // With no transaction open, the block commits its own change; inside one, a COMMIT here would
    // also make the caller's earlier steps permanent and take away its rollback.
    return BaseDeDados().InTransaction() ? QStringLiteral(" END;") : QStringLiteral(" COMMIT; END;");
}
