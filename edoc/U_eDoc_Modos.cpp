// Emission modes and service status of the MDF-e tab, and the interface the point-of-sale programs
// use on the manager: the NFC-e and NF-e modes and status, and the terminals' emission type and its log.
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

namespace {

// Exception texts are read as UTF-8, so the accents of messages thrown with QString::fromUtf8
// texts survive into the log and the message boxes.
QString erroModos(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A label's text from the status answer: "|" and ";" read as blanks.
QString textoRotulo(QString texto) {
    // Separators become blanks before the trim, so one left at either end goes too: "Teste|" gives
    // "Teste".
    texto.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    return texto.trimmed();
}

// The mode is joined straight onto a query string, so a blank, an accent or "&" in it has to be
// encoded first.
QString codificadoModo(const QString& valor) { return QString::fromLatin1(net::percentEncode(valor)); }

}  // namespace

// ---- MDF-e ----

void TF_eDoc::carregarModosMDFe() {
    // The choice is read before the list is replaced and put back afterwards. Index 1 stays
    // contingency; anything else falls back to 0, Normal.
    const int atual = comboModo->ItemIndex();
    comboModo->setItems({QStringLiteral("Normal"), QStringLiteral("Contingência")});
    comboModo->setItemIndex(atual == 1 ? 1 : 0);
    // The tag keeps the index as the combo reports it after the refill, so it starts out equal to
    // the selection.
    comboModo->setTag(comboModo->ItemIndex());
}

// Turns the combo's position into the emission form: index 1 gives code 2, CONTINGENCIA, and any
// other index gives code 1, NORMAL. The order of the items set in carregarModosMDFe is therefore
// part of this rule.
TFormaEmissao TF_eDoc::formaEmissaoMDFe() {
    TFormaEmissao f = comboModo->ItemIndex() == 1 ? TFormaEmissao{2, QStringLiteral("CONTINGENCIA"), {}}
                                                  : TFormaEmissao{1, QStringLiteral("NORMAL"), {}};
    // Filled in for both forms, so a motive in a normal form does not mean contingency; the code
    // decides that.
    f.MotivoContingencia = retornaMotivoContingencia();
    return f;
}

// Asks the manager for its status and hands the answer to validarStatusMDFe, which moves the
// labels and the combo. The button serves as the lock against a second query.
void TF_eDoc::consultarStatusMDFe() {
    // A disabled button means that a query is running or its wait is not over. The call then
    // returns without asking, and the refresh after a failed mode change in alterarModoMDFe can be
    // skipped in the same way.
    if (!btnAtualizaStatus->isEnabled()) return;
    btnAtualizaStatus->setEnabled(false);
    try {
        exibirLog(QStringLiteral("Consultando Status do Serviço..."), ui::clBlack);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/status"));
        // An expired certificate keeps the button off until the action buttons come back.
        if (verificarCertificadoVencido(retorno)) return;
        // Runs before the answer is taken apart, so an answer it throws on leaves the labels and
        // the combo untouched.
        validaException(retorno);
        // An answer that is no status stays in the log as it came.
        if (validarStatusMDFe(retorno)) RichProgresso->Clear();
        // The button is not enabled here: the timer is started instead, which keeps a pause
        // between two queries.
        TimerAtualizaStatus->setEnabled(true);
    } catch (...) {
        // "Atualiza" comes back after the usual wait, also when the manager did not answer.
        TimerAtualizaStatus->setEnabled(true);
        // Passed on so that the caller can report it; alterarModoMDFe writes it to the log in red.
        throw;
    }
}

// Cuts the status text by its markers. From "AMBIENTE=Teste|MODOATUAL=Normal|NORMAL=..." the
// environment label gets "Teste" and the combo index 0. False means that nothing on the tab but
// the log was changed, and the caller then leaves the log alone.
bool TF_eDoc::validarStatusMDFe(const QString& retorno) {
    static const QString kAmbiente = QStringLiteral("AMBIENTE="), kModo = QStringLiteral("MODOATUAL="), kNormal = QStringLiteral("NORMAL="),
                         kEstatistica = QStringLiteral("[Estatística]");
    // MODOATUAL= must come after AMBIENTE=, not just anywhere; the cuts below rely on both
    // positions being found.
    const int a = retorno.indexOf(kAmbiente);
    if (a < 0 || retorno.indexOf(kModo, a) < 0) {
        // Not a status answer: shown as it came, the labels and the combo as they were.
        exibirLog(retorno, ui::clBlack);
        return false;
    }
    QString texto = retorno.mid(a + kAmbiente.size());
    lblAmbiente->setCaption(textoRotulo(texto.left(texto.indexOf(QLatin1String("MODOATUAL")))));
    texto = texto.mid(texto.indexOf(kModo) + kModo.size());
    // "Normal" has 6 characters and "Contingência" 12, hence the two lengths. The test looks at 10
    // characters, too few to reach a NORMAL= marker that follows "Contingência|".
    const QString modo = (texto.left(10).toUpper().contains(QLatin1String("NORMAL")) ? texto.left(6) : texto.left(12)).trimmed();
    // The manager may answer the mode in capitals: "NORMAL" is the normal mode too.
    selecionaModo(modo.compare(QLatin1String("Normal"), Qt::CaseInsensitive) == 0 ? 0 : 1);
    // The equals sign is part of the marker, so a mode answered as "NORMAL|" is not taken for it.
    const int n = texto.indexOf(kNormal);
    QString sefaz;
    if (n >= 0) {
        // The text starts four characters past the marker and ends before the statistics heading,
        // or runs to the end where there is none. Without NORMAL= the label is emptied.
        sefaz = texto.mid(n + kNormal.size() + 4);
        const int fim = sefaz.indexOf(kEstatistica);
        if (fim >= 0) sefaz = sefaz.left(fim);
    }
    lblSefaz->setCaption(textoRotulo(sefaz));
    return true;
}

// Asks the manager for another mode and shows or hides the motive box once the reply has passed
// both checks. An ordinary failure is reported here and does not reach the caller; an EAbort does.
void TF_eDoc::alterarModoMDFe(const QString& modo) {
    try {
        RichProgresso->Clear();
        exibirLog(QStringLiteral("Solicitando alteração de modo ..."), ui::clBlack);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/modo?Modo=") + codificadoModo(modo));
        exibirLog(QStringLiteral("recuperando retorno ..."), ui::clBlack);
        validaException(retorno);
        validarModo(retorno);
        // Any mode but NORMAL, in whatever case, counts as contingency and asks the user for a
        // motive.
        if (modo.toUpper() != QLatin1String("NORMAL")) {
            gbMotivoContingencia->setVisible(true);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência \nInforme o Motivo da Contingência."),
                           ui::mtInformation, ui::mbOK);
        } else {
            gbMotivoContingencia->setVisible(false);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"), ui::mtInformation, ui::mbOK);
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(erroModos(e), ui::clRed);
        ui::MessageBox(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\n") + erroModos(e),
                       Caption(), ui::MB_ICONERROR);
        // After a failure the combo may show a mode the manager did not take, so the status is
        // read again to set it from the manager's answer. A second failure is just logged, as the
        // user has already had a message box.
        try {
            consultarStatusMDFe();
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e2) {
            exibirLog(erroModos(e2), ui::clRed);
        }
    }
}

// ---- NFC-e and NF-e of the points of sale ----

bool TF_eDoc::verificarManagerAtivoNFCe() {
    // Active means that the mode query was answered and that its text carries no exception; an
    // error text sent as a normal reply counts as inactive.
    try {
        return !edoc::contemExcecao(IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/modo")));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception&) {
        // A manager that does not answer is not active.
        return false;
    }
}

// Returns the reply as it came. A failed request throws to the caller, and an exception text
// inside the reply is the caller's to detect.
QString TF_eDoc::ConsultaFormaEmissaoNFCE() { return IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/modo?GetConfig=1")); }

QString TF_eDoc::ConsultaFormaEmissaoNFE() { return IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?GetConfig=1")); }

// Translates the point of sale's emission code into the manager's name for it: " 5 " is trimmed,
// matches "5" and goes out as modo=FSDA. A failed request ends in a message box, so the caller
// carries on.
void TF_eDoc::SetarModoManagerNFCe(const QString& modo) {
    static const QPair<const char*, const char*> kModos[] = {{"1", "1"}, {"5", "FSDA"}, {"9", "10"}};
    QString valor;
    for (const auto& [codigo, nome] : kModos)
        if (modo.trimmed() == QLatin1String(codigo)) valor = QLatin1String(nome);
    try {
        IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/modo?modo=") + codificadoModo(valor));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageBox(QStringLiteral("Problemas ao alterar Modo!\n") + erroModos(e), Caption(), ui::MB_ICONERROR);
    }
}

// An empty mode means no change. "FS-DA" is sent as "FSDA", while the message shows it as the
// caller wrote it.
void TF_eDoc::AlterarModoNFeParametros(const QString& modo) {
    if (modo.isEmpty()) return;
    try {
        IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?Modo=") + codificadoModo(modo == QLatin1String("FS-DA") ? QStringLiteral("FSDA") : modo));
        if (modo.toUpper() != QLatin1String("NORMAL"))
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") + modo + QLatin1Char('\n'), ui::mtInformation,
                           ui::mbOK);
        else
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para ") + modo, ui::mtInformation, ui::mbOK);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageBox(QStringLiteral("Problemas ao alterar Modo!\n") + erroModos(e), Caption(), ui::MB_ICONERROR);
    }
}

// An empty result stands for an expired certificate, not for an empty status, so callers should
// test for it before passing the text to ValidarStatusNFeParametros.
QString TF_eDoc::ConsultarStatusNFeParametros() {
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
    if (verificarCertificadoVencido(retorno)) return {};
    validaException(retorno);
    return retorno;
}

// Several names share a number: FSDA and FS give 1, SVCAN and EPEC give 4. Names are compared
// whole, after trimming and in capitals.
TStatusNFCe TF_eDoc::ValidarStatusNFeParametros(const QString& retorno, const TStatusNFCe& anterior) {
    static const QPair<const char*, int> kModos[] = {{"NORMAL", 0}, {"FSDA", 1}, {"FS", 1},   {"DPEC", 2},
                                                     {"SCAN", 3},   {"SVCAN", 4}, {"EPEC", 4}, {"SVCRS", 5}};
    const edoc::StatusManager s = edoc::lerStatus(retorno);
    // Starts from the previous status, so a mode that is not in the table keeps the earlier Modo,
    // while the three texts are replaced whatever the mode.
    TStatusNFCe status = anterior;
    status.Ambiente = s.ambiente;
    status.SitScan = s.scan;
    status.SitSefaz = s.sefaz;
    const QString modo = s.modo.trimmed().toUpper();
    for (const auto& [nome, valor] : kModos)
        if (modo == QLatin1String(nome)) status.Modo = valor;
    return status;
}

namespace {

// The session's database, or the point of sale's own connection (logged in on its first use).
db::Connection& conexaoPDV(TTipoConexao tipo) {
    if (tipo == tcDBE) return Global_Library().conexao();
    return BaseDeDados().connection();
}

}  // namespace

// Values are bound by position. Both blocks run through here in this file end in their own COMMIT,
// which also commits whatever else is pending on that connection.
void TF_eDoc::executaPDV(const QString& bloco, const QList<core::Variant>& valores, TTipoConexao tipo) {
    db::execSql(conexaoPDV(tipo), bloco, valores);
}

core::Variant TF_eDoc::valorPDV(const QString& sql, const QList<core::Variant>& valores, TTipoConexao tipo) {
    return db::selectValue(conexaoPDV(tipo), sql, valores);
}

// Changes every active terminal of the company at once, not just the one where the user is
// working.
void TF_eDoc::AtualizarTipoEmissaoPDVs(const QString& TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa,
                                        const QString& Motivo_Contingencia, core::TDateTime Data_Contingencia) {
    // A zero date is bound as null. In the format "nn" stands for the minutes, since "mm" is the
    // month.
    const core::Variant data = Data_Contingencia.value > 0 ? core::Variant(core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Data_Contingencia))
                                                     : core::Variant();
    executaPDV(QStringLiteral("BEGIN UPDATE palun_pdv.pdv SET tipo_emissao = :1, contingencia_data = palun_pdv.format_date_pdv(:2),"
                              " contingencia_motivo = :3 WHERE codigo_empresa = :4 AND ativo = 1; COMMIT; END;"),
               {TipoEmissao, data, Motivo_Contingencia, Codigo_Empresa}, TipoConexao);
}

// Writes one row for each active ONLINE terminal of the company. The row's date is the terminal's
// contingencia_data, or SYSDATE when that is null, so the terminals have to be updated first for
// the log to carry the new date.
void TF_eDoc::InserirLogTipoEmissao(double SequencialPDV, const QString& TipoEmissao, double IdUsuario, double CodigoEmpresa,
                                     const QString& Motivo, const QString& Usuario, const QString& ContingenciaForma,
                                     TTipoConexao TipoConexao) {
    // Motive for the terminals that did not ask for the change: with terminal 3 and motive
    // "Queda", terminal 3 logs "Queda" and the others "Tipo Emissão Alterado pelo PDV:  3 Motivo:
    // Queda". The text is cut to 256 characters.
    const QString outro = (QStringLiteral("Tipo Emissão Alterado pelo PDV:  ") + QString::number(SequencialPDV, 'g', 15) +
                           QStringLiteral(" Motivo: ") + Motivo)
                              .left(256);
    // The list of values follows :1 to :8 in order; a placeholder added in the middle shifts those
    // after it.
    executaPDV(QStringLiteral("BEGIN INSERT INTO palun_pdv.pdv_log_tipo_emissao (id_pdv_log_tipo_emissao, sequencial_pdv, data, motivo,"
                              " tipo_emissao, usuario, id_usuario, contingencia_forma)"
                              " SELECT palun_pdv.sq_pdv_log_tipo_emissao(), p.sequencial_pdv, NVL(p.contingencia_data, SYSDATE),"
                              " CASE WHEN p.sequencial_pdv = :1 THEN :2 ELSE :3 END, :4, :5, :6, :7"
                              " FROM palun_pdv.pdv p WHERE p.ativo = 1 AND p.modo_integracao = 'ONLINE' AND p.codigo_empresa = :8"
                              " ORDER BY p.sequencial_pdv; COMMIT; END;"),
               {SequencialPDV, Motivo, outro, TipoEmissao, Usuario, IdUsuario, ContingenciaForma, CodigoEmpresa}, TipoConexao);
}
