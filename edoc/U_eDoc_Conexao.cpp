// The manager screen's connection to Manager eDoc: parameters and log-in, the service
// status, the transmission modes, the certificate and the numbering set-up.
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QDate>
#include <QFont>

namespace {

QString erroDe(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

QString TF_eDoc::valorParametro(const char* coluna) const {
    if (!Q_Parametros.Active() || Q_Parametros.IsEmpty()) return {};
    return Q_Parametros.FieldByName(QLatin1String(coluna)).AsString();
}

// The manager's password: the installation's setting when there is one, else the company's parameter.
QString TF_eDoc::senhaManager() const {
    const QString configurada = core::Settings().value(QStringLiteral("EDoc/Senha")).toString();
    return configurada.isEmpty() ? valorParametro("EDOC_SENHA") : configurada;
}

double TF_eDoc::empresaAtiva() {
    db::Query* q = queryAtiva();
    if (!q) return 0;
    return q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
}

void TF_eDoc::abreParametros() {
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaAtiva());
    Q_Parametros.Open();
}

void TF_eDoc::abreParametrosVendas(double empresa) {
    Q_ParametrosVendas.Close();
    Q_ParametrosVendas.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_ParametrosVendas.Open();
    utilizaSistemaMonitoramento = Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM")).AsInteger() == 1;
    utilizaIntegracaoSafeTrace = Q_ParametrosVendas.FieldByName(QStringLiteral("INTEGRA_SAFE_TRACE")).AsInteger() == 1;
}

void TF_eDoc::configurarParametrosEDoc(const core::Variant& cnpj) {
    try {
        abreParametros();
        static const std::pair<const char*, const char*> kExigidos[] = {
            {"EDOC_HOST", "Atenção! Host não configurado!"},   {"EDOC_PORTA", "Atenção! Porta não configurada!"},
            {"EDOC_GRUPO", "Atenção! Grupo não configurado!"}, {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
            {"EDOC_SENHA", "Atenção! Senha não configurada!"}, {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"}};
        for (const auto& [coluna, aviso] : kExigidos) {
            const QString valor = QLatin1String(coluna) == QLatin1String("EDOC_SENHA") ? senhaManager() : valorParametro(coluna);
            if (valor.trimmed().isEmpty()) throw core::Exception(QString::fromUtf8(aviso));
        }
        const QString numero = core::VarIsNull(cnpj) ? valorParametro("CNPJ") : cnpj.toString();
        ServerURL = edoc::enderecoManager(valorParametro("EDOC_HOST"), valorParametro("EDOC_PORTA"));
        IdHTTP1.configurarCookie(ServerURL, numero, valorParametro("EDOC_GRUPO"), valorParametro("EDOC_USUARIO"), senhaManager());
        delimitador = valorParametro("EDOC_DELIMITADOR");
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageBox(QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\n") + erroDe(e),
                       Caption(), ui::MB_ICONERROR);
    }
}

// ---- failure panel ----

void TF_eDoc::mostraFalha(const QString& texto, bool desabilitaBotoes) {
    QFont fonte = lblFalhaComunicacao->font();
    const bool curto = texto.size() <= 99;
    fonte.setPointSize(curto ? 12 : 8);
    fonte.setBold(curto);
    lblFalhaComunicacao->setFont(fonte);
    lblFalhaComunicacao->setAlignment(curto ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    lblFalhaComunicacao->setCaption(curto ? QStringLiteral("\n\n") + texto : texto);
    pnlFalhaComunicacao->setVisible(true);
    gbProgresso->setVisible(false);
    GroupBoxEdoc->setVisible(false);
    if (desabilitaBotoes) {
        habilitarBotoes(false, false);
        botoesPelaFalha_ = true;
    }
}

void TF_eDoc::escondeFalha() {
    if (!pnlFalhaComunicacao->isVisibleTo(this)) return;
    pnlFalhaComunicacao->setVisible(false);
    gbProgresso->setVisible(true);
    GroupBoxEdoc->setVisible(!formaReduzida());
    if (botoesPelaFalha_) habilitarBotoes(true, false);
    botoesPelaFalha_ = false;
}

// ---- status ----

void TF_eDoc::consultarStatusNFe() {
    const core::Variant pais = BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    if (!core::VarIsNull(pais) && qRound(core::VarToFloat(pais)) == 5860) return;
    if (!btnAtualizaStatus->isEnabled()) return;
    const QString forma = retornaFormaEmissao().descricao;
    if (forma == QLatin1String("FS-DA") || forma == QLatin1String("EPEC")) return;
    btnAtualizaStatus->setEnabled(false);
    try {
        exibirLog(QStringLiteral("Consultando Status do Serviço..."), ui::clBlack);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
        if (verificarCertificadoVencido(retorno)) return;
        carregarModosNFe();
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

void TF_eDoc::selecionaModo(int indice) {
    if (indice >= 0 && indice < comboModo->count()) comboModo->setItemIndex(indice);
    comboModo->setTag(comboModo->ItemIndex());
    gbMotivoContingencia->setVisible(comboModo->ItemIndex() > 0);
}

QString TF_eDoc::validarStatus(const QString& retorno) {
    const edoc::StatusManager s = edoc::lerStatus(retorno);
    lblAmbiente->setCaption(s.ambiente);
    lblScan->setCaption(s.scan);
    lblSefaz->setCaption(s.sefaz);
    selecionaModo(edoc::indiceModoManager(s.modo));
    return s.modo;
}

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
    try {
        if (abaCTeAtiva()) {
            const QString modo = retornaModoCTe();
            if (modo == QLatin1String("NORMAL")) selecionaModo(0);
            gbMotivoContingencia->setVisible(comboModo->ItemIndex() != 0);
            escondeFalha();
            return;
        }
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?getconfig"));
        validaException(retorno);
        selecionaModo(edoc::indiceModoManager(edoc::valorConfiguracao(retorno, QStringLiteral("ModoOperacao")).toUpper()));
        escondeFalha();
        FSemControle = false;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        FSemControle = true;
        mostraFalha(QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [") + erroDe(e) +
                    QLatin1Char(']'), false);
    }
}

void TF_eDoc::carregarModosNFe() {
    const int atual = comboModo->ItemIndex();
    abreParametros();
    comboModo->setItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), valorParametro("SVC"), QStringLiteral("EPEC")});
    comboModo->setItemIndex(atual);
    if (!vPermiteContigenciaFSDA) desabilitarItemCombo(comboModo, 1, true);
}

void TF_eDoc::carregarModosCTe() {
    const int atual = comboModo->ItemIndex();
    comboModo->setItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("SVC-SP")});
    comboModo->setItemIndex(atual);
    if (!vPermiteContigenciaFSDA) desabilitarItemCombo(comboModo, 1, true);
}

TFormaEmissao TF_eDoc::retornaFormaEmissao() {
    TFormaEmissao f = edoc::formaEmissaoNFe(comboModo->ItemIndex(), comboModo->Text());
    f.MotivoContingencia = retornaMotivoContingencia();
    return f;
}

TFormaEmissao TF_eDoc::retornaFormaEmissaoCTe() { return edoc::formaEmissaoCTe(comboModo->ItemIndex()); }

QString TF_eDoc::retornaMotivoContingencia() { return ComboBoxMotivoContingencia->ItemIndex() < 0 ? QString() : ComboBoxMotivoContingencia->Text(); }

void TF_eDoc::carregarMotivosContingencia(const QString& motivos) {
    QStringList itens;
    for (const QString& m : motivos.split(QLatin1Char(';')))
        if (!m.trimmed().isEmpty()) itens << m.trimmed();
    ComboBoxMotivoContingencia->setItems(itens);
    ComboBoxMotivoContingencia->setItemIndex(-1);
}

void TF_eDoc::desabilitarItemCombo(ui::ComboBox* combo, int indice, bool desabilitar) {
    if (vPermiteContigenciaFSDA || !desabilitar || indice < 0 || indice >= combo->count() || !combo->ItemEnabled(indice)) return;
    combo->setItemEnabled(indice, false);
    combo->setItemColor(indice, ui::clGray);
    combo->setItemText(indice, combo->itemText(indice) + QStringLiteral(" (Desabilitado)"));
    if (combo->ItemIndex() == indice) combo->setTag(-1);
}

bool TF_eDoc::permiteContingenciaFSDA(double codigo_empresa) {
    db::Query q(QStringLiteral("Q_PermiteFSDA"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("SELECT COALESCE(permite_contigencia_fsda, 1) permite FROM palun_ven.parametros WHERE codigo_empresa = :e")});
    q.ParamByName(QStringLiteral("e")).setAsFloat(codigo_empresa);
    q.Open();
    return q.IsEmpty() || q.Fields(0).AsInteger() == 1;
}

// A choice of a disabled item goes back to the last valid one.
void TF_eDoc::comboModoChange(QObject*) {
    const int i = comboModo->ItemIndex();
    if (i >= 0 && !comboModo->ItemEnabled(i)) {
        comboModo->setItemIndex(comboModo->Tag() >= 0 ? comboModo->Tag() : 0);
        return;
    }
    comboModo->setTag(i);
}

void TF_eDoc::comboModoCloseUp(QObject*) {
    if (!vPermiteContigenciaFSDA && comboModo->ItemIndex() == 1) {
        comboModo->setItemIndex(0);
        comboModo->setTag(0);
        ui::MessageDlg(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."), ui::mtWarning, ui::mbOK);
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    struct Controle {
        TF_eDoc* f;
        ~Controle() {
            try {
                f->HabilitarControleContingenciaEPEC(true);
            } catch (...) {
            }
        }
    } controle{this};
    if (abaCTeAtiva()) {
        alterarModoCTe(retornaFormaEmissaoCTe().descricao);
        return;
    }
    alterarModoNFe(retornaFormaEmissao().descricao);
}

void TF_eDoc::alterarModoNFe(const QString& descricao) {
    try {
        const QString nome = edoc::nomeModoManager(descricao);
        RichProgresso->Clear();
        exibirLog(QStringLiteral("Solicitando alteração de modo ..."), ui::clBlack);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?Modo=") + QString::fromLatin1(net::percentEncode(nome)));
        exibirLog(QStringLiteral("recuperando retorno ..."), ui::clBlack);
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
        try {
            consultarStatusNFe();
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e2) {
            exibirLog(erroDe(e2), ui::clRed);
        }
    }
}

void TF_eDoc::validarModo(const QString& retorno) {
    const int i = delimitador.isEmpty() ? -1 : retorno.indexOf(delimitador);
    exibirLog((i < 0 ? retorno : retorno.mid(i + delimitador.size())).trimmed(), ui::clBlack);
}

// ---- certificate, numbering, printing ----

bool TF_eDoc::verificarCertificadoVencido(const QString& resposta) {
    const int i = resposta.toUpper().indexOf(QLatin1String("CERTIFICADO VENCIDO EM"));
    if (i < 0) {
        escondeFalha();
        return false;
    }
    mostraFalha(QStringLiteral("Atenção! ") + resposta.mid(i, 43), true);
    return true;
}

void TF_eDoc::VerificaVencimentoCertificado(const QString& tipo) {
    try {
        QString caminho = QStringLiteral("/ManagerAPIWeb/") + tipo + QStringLiteral("/modo?GETVENCIMENTOCERTIFICADO");
        if (tipo == QLatin1String("nfse"))
            caminho += QStringLiteral("&nomecidade=") + QString::fromLatin1(net::percentEncode(valorParametro("CIDADE")));
        caminho += QStringLiteral("&Grupo=") + QString::fromLatin1(net::percentEncode(valorParametro("EDOC_GRUPO"))) +
                   QStringLiteral("&CNPJ=") + QString::fromLatin1(net::percentEncode(valorParametro("CNPJ")));
        const QString retorno = IdHTTP1.get(caminho).trimmed();
        validaException(retorno);
        QDate data = QDate::fromString(retorno.left(10), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid()) data = QDate::fromString(retorno.left(10), Qt::ISODate);
        if (!data.isValid()) {
            lblVencimentoCertificado->setFontColor(ui::clRed);
            lblVencimentoCertificado->setCaption(QStringLiteral("Data de Validade do Certificado não encontrada!"));
            return;
        }
        int ano = 0, mes = 0, dia = 0;
        core::DecodeDate(core::Date(), ano, mes, dia);
        const qint64 faltam = QDate(ano, mes, dia).daysTo(data);
        const int aviso = Q_Parametros.Active() && !Q_Parametros.IsEmpty()
                              ? int(Q_Parametros.FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO")).AsInteger())
                              : 50;
        QString texto = QStringLiteral("Validade do Certificado Digital: ") + data.toString(QStringLiteral("dd/MM/yyyy"));
        QColor cor = ui::clBlack;
        if (faltam < 0) {
            texto += QStringLiteral(" - O Certificado Digital expirou!");
            cor = ui::clRed;
        } else if (faltam == 0) {
            texto += QStringLiteral(" - O Certificado Digital Vence Hoje!");
            cor = ui::clRed;
        } else if (faltam <= aviso) {
            texto += QStringLiteral(" - Faltam ") + QString::number(faltam) + QStringLiteral(" Dia(s) para vencer o Certificado Digital!");
            cor = ui::clRed;
        }
        lblVencimentoCertificado->setFontColor(cor);
        lblVencimentoCertificado->setCaption(texto);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        lblVencimentoCertificado->setFontColor(ui::clRed);
        lblVencimentoCertificado->setCaption(
            QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager eDoc! ") + erroDe(e));
    }
}

void TF_eDoc::consultarNumeracaoAutomatica(const QString& tipo, QString& valor) {
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/") + tipo.toLower() + QStringLiteral("/modo?GetConfig=1"));
    validaException(retorno);
    valor = edoc::valorConfiguracao(retorno, QStringLiteral("NumeroAutomatico"));
}

QString TF_eDoc::GetNomeDiretorioTemp() { return edoc::GetNomeDiretorioTemp(); }

// The manager prints the tax unit when a selected note sells in another unit (and always for one installation).
void TF_eDoc::configurarUnidadeTributadaImpressao() {
    db::Query q(QStringLiteral("Q_UnidadeTributada"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("SELECT COUNT(1) FROM palun_nfe.item_nota i"),
                      QStringLiteral(" WHERE i.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
                      QStringLiteral("   AND i.unidade_tributavel IS NOT NULL AND COALESCE(i.unidade_medida, ' ') <> i.unidade_tributavel")});
    q.Open();
    const bool tributada = q.Fields(0).AsInteger() > 0 || NomeInstalacao() == QLatin1String("HALVORIN");
    validaException(IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada=") +
                                (tributada ? QStringLiteral("1") : QStringLiteral("0"))));
}

void TF_eDoc::carregarPreferenciasImpressao() {
    ComboBoxImpressoras->setItems(valorParametro("IMPRESSORAS_EDOC").split(QLatin1Char(';'), Qt::SkipEmptyParts));
    Q_UsuarioPreferencias.Close();
    Q_UsuarioPreferencias.Open();
    const bool temPreferencia = !Q_UsuarioPreferencias.IsEmpty();
    chkUtilizarGerenciador->setChecked(!temPreferencia ||
                                       Q_UsuarioPreferencias.FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).AsInteger() == 1);
    if (temPreferencia) ComboBoxImpressoras->setText(Q_UsuarioPreferencias.FieldByName(QStringLiteral("IMPRESSORA")).AsString());
}
