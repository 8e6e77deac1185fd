// The point-of-sale coupons as NFC-e: the connection set-up for a company and terminal, the
// service status, the lot numbers and the send of one coupon.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_NFCe_SQL.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"


namespace {

const QString kSeparador = QString(40, QLatin1Char('-'));

QString textoDoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// ---- connection set-up ----

void TF_eDoc::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV, TOrigemEnvio_Log Origem_Envio_log) {
    // Has to run before the sends and queries below: it sets the manager's address, the log-in
    // cookie and the delimiter they use. These are set together at the end, after the required
    // values have been checked.
    FtipoConexao = tipoConexao;
    db::Query* q = nullptr;
    // The session's branch sets its own SQL and filters by company and terminal. The other uses
    // the text Q_Parametros already holds and binds just the company, so Sequencial_PDV has no
    // effect there.
    if (tipoConexao == tcDBE) {
        Global_Library();
        // The query is a member that outlives the call, so it is closed first; otherwise it could
        // still hold the rows of the company read before.
        Q_Parametros_NFCe_DBE.Close();
        Q_Parametros_NFCe_DBE.setDatabaseName(QStringLiteral("DBXConnection"));
        Q_Parametros_NFCe_DBE.SQL().setText(edoc_sql::nfce::parametros());
        Q_Parametros_NFCe_DBE.ParamByName(QStringLiteral("EMPRESA")).setValue(empresa);
        Q_Parametros_NFCe_DBE.ParamByName(QStringLiteral("PDV")).setValue(Sequencial_PDV);
        Q_Parametros_NFCe_DBE.Open();
        // Read whole, so that no open cursor keeps the connection on an older picture of the data.
        Q_Parametros_NFCe_DBE.FetchAll();
        q = &Q_Parametros_NFCe_DBE;
    } else {
        Q_Parametros.Close();
        Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
        Q_Parametros.Open();
        // From here on both branches are read through q, so both queries must return the same
        // column names.
        q = &Q_Parametros;
    }
    auto valor = [q](const char* coluna) { return q->FieldByName(QLatin1String(coluna)).AsString(); };
    if (q->IsEmpty()) {
        // Never the previous company's manager and log-in.
        IdHTTP1.limpar();
        ServerURL.clear();
        throw core::Exception(QStringLiteral("Atenção! Parâmetros do Manager eDoc não encontrados para a empresa %1.").arg(empresa));
    }
    // Converted once, and the converted text is what gets checked and sent: a stored password that
    // converts to blanks counts as not configured.
    const QString senha = edoc::senhaManager(valor("EDOC_SENHA"));
    static const std::pair<const char*, const char*> kExigidos[] = {
        {"EDOC_HOST", "Atenção! Host não configurado!"},   {"EDOC_PORTA", "Atenção! Porta não configurada!"},
        {"EDOC_GRUPO", "Atenção! Grupo não configurado!"}, {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
        {"EDOC_SENHA", "Atenção! Senha não configurada!"}, {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"}};
    // The first blank column in table order ends the set-up with its own message; with host and
    // port both blank the user is told of the host alone. Blanks count as missing.
    for (const auto& [coluna, aviso] : kExigidos) {
        const QString v = QLatin1String(coluna) == QLatin1String("EDOC_SENHA") ? senha : valor(coluna);
        if (v.trimmed().isEmpty()) throw core::Exception(QString::fromUtf8(aviso));
    }
    ServerURL = edoc::enderecoManager(valor("EDOC_HOST"), valor("EDOC_PORTA"));
    IdHTTP1.configurarCookie(ServerURL, valor("CNPJ"), valor("EDOC_GRUPO"), valor("EDOC_USUARIO"), senha);
    // Splits the manager's replies into fields, in the send below as well as in the cancellation
    // and voiding readers.
    delimitador = valor("EDOC_DELIMITADOR");
    fOrigemEnvioNota = Origem_Envio_log;
}

// ---- service status ----

TStatusNFCe TF_eDoc::ConsultarStatusNFCe(ui::RichLog* mmFita) {
    // Id 0 in the log calls means that the line belongs to no coupon. A failure of the request or
    // of the reading reaches the caller as a core::Exception that carries the message alone.
    try {
        RegistrarLogNFCe(QStringLiteral("Consultando Status do Serviço..."), mmFita, 0);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/status"));
        const TStatusNFCe status = ValidarStatusNFCe(retorno);
        RegistrarLogNFCe(QStringLiteral("   ") + retorno, mmFita, 0);
        return status;
    } catch (const std::exception& e) {
        throw core::Exception(textoDoErro(e));
    }
}

// Works like the NFC-e query but checks the certificate and the reply first, and reads the mode
// with the NF-e table, which knows more modes.
TStatusNFCe TF_eDoc::ConsultarStatusNFe(ui::RichLog* mmFita) {
    try {
        RegistrarLogNFCe(QStringLiteral("Consultando Status do Serviço..."), nullptr, 0);
        const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
        TStatusNFCe status;
        // With an expired certificate the status keeps the values TStatusNFCe starts with. The
        // reply is logged all the same, so the reason can be found there.
        if (!verificarCertificadoVencido(retorno)) {
            validaException(retorno);
            status = ValidarStatusNFeParametros(retorno);
        }
        RegistrarLogNFCe(QStringLiteral("   ") + retorno, mmFita, 0);
        return status;
    } catch (const std::exception& e) {
        throw core::Exception(textoDoErro(e));
    }
}

// Reads the status into a fresh structure: unlike the NF-e reader it has no earlier status to fall
// back on, and an unknown mode leaves Modo at its initial value. EPEC, for one, is known to that
// reader and not to this table.
TStatusNFCe TF_eDoc::ValidarStatusNFCe(const QString& retorno) {
    const edoc::StatusManager lido = edoc::lerStatus(retorno);
    TStatusNFCe status;
    // A label that would end at a missing marker is empty.
    status.Ambiente = retorno.contains(QLatin1String("MODOATUAL")) ? lido.ambiente : QString();
    status.SitScan = retorno.contains(QLatin1String("NORMAL=")) ? lido.scan : QString();
    status.SitSefaz = retorno.contains(QStringLiteral("[Estatística]")) ? lido.sefaz : QString();
    static const QPair<const char*, int> kModos[] = {{"NORMAL", 0}, {"FSDA", 1}, {"FS", 1}, {"DPEC", 2}, {"SCAN", 3}};
    const QString modo = lido.modo.trimmed().toUpper();
    for (const auto& [nome, valor] : kModos)
        if (modo == QLatin1String(nome)) status.Modo = valor;
    return status;
}

// The two kinds draw from separate sequences. A number taken for a send that then fails is not
// given back, so gaps in the lot numbers are normal.
double TF_eDoc::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio) {
    // Each call takes a new number of its kind's sequence.
    const QString sequencia = TipoEnvio == TeNFE ? QStringLiteral("palun_pdv.sq_numero_lote_nfe") : QStringLiteral("palun_pdv.sq_numero_lote_nfce");
    return core::VarToFloat(db::selectValue(Global_Library().conexao(), QStringLiteral("SELECT %1.NEXTVAL FROM dual").arg(sequencia)));
}

// ---- the send ----

bool TF_eDoc::validarEnvioNFCe(db::DataSet& cupom, const QString& operacao, const TFormaEmissao& forma) {
    // Applies to operation "E"; any other passes unchecked. Both tests run, so a coupon that fails
    // both brings up two warnings. The situation comes from the open dataset, which must therefore
    // be freshly read.
    bool valido = true;
    if (operacao == QLatin1String("E")) {
        if (cupom.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("D")) {
            ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido enviar NFCe em Digitação!\nUtilize o botão resolver caso tenha NFCe em Processamento."),
                           ui::mtWarning, ui::mbOK);
            valido = false;
        }
        // Code 1 is normal emission and needs no motive; every other code does, and a motive of
        // blanks is refused.
        if (forma.codigo != 1 && forma.MotivoContingencia.trimmed().isEmpty()) {
            ui::MessageDlg(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "), ui::mtWarning, ui::mbOK);
            valido = false;
        }
    }
    return valido;
}

// Rereads the coupon into Q_NFCe, the dataset that the validation and the send share. Whatever
// changes the coupon's row must call it again, or they go on with the old key and type.
void TF_eDoc::abrirCupomNFCe(double idCupom) {
    Q_NFCe.Close();
    Q_NFCe.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_NFCe.SQL().setText(edoc_sql::nfce::cupom());
    Q_NFCe.ParamByName(QStringLiteral("ID_CUPOM")).setValue(idCupom);
    Q_NFCe.Open();
    Q_NFCe.FetchAll();
}

// Brings the coupon's emission type into line with the form, validates, transmits by kind and
// judges the outcome from the coupon's row. False covers a refused validation, an unknown kind and
// a failed send; a missing coupon throws.
bool TF_eDoc::EnviarNFCe(double idCupom, ui::RichLog* mmFita, TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio) {
    db::Connection& c = Global_Library().conexao();
    abrirCupomNFCe(idCupom);
    if (Q_NFCe.IsEmpty()) throw core::Exception(QStringLiteral("Cupom %1 não encontrado.").arg(idCupom, 0, 'f', 0));
    // An untransmitted coupon takes the form's type, and its key the type's digit and a new check digit.
    if (Q_NFCe.FieldByName(QStringLiteral("TIPO_EMISSAO_NFCE")).AsInteger() != FormaEmissaoSelecionada.codigo) {
        // An empty key is bound as null, and the NVL in the update then keeps the stored column as
        // it is.
        const QString chave = Q_NFCe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
        // The id_transmitido condition protects a coupon already transmitted: the update then
        // touches no row, and its key and type stay as they were. The block commits by itself,
        // before the validation below.
        db::execSql(c, QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET tipo_emissao_nfce = :1, chave_acesso = NVL(:2, chave_acesso) WHERE id_cupom = :3"
                                      " AND NVL(id_transmitido, 0) = 0; COMMIT; END;"),
                    {static_cast<int>(FormaEmissaoSelecionada.codigo),
                     chave.isEmpty() ? core::Variant() : core::Variant(core::ChaveComFormaEmissao(chave, FormaEmissaoSelecionada.codigo)), idCupom});
        // The update changed the row and perhaps the key, so the dataset is read again before the
        // send takes the key from it.
        abrirCupomNFCe(idCupom);
    }
    atualizarDataEmissaoCupom(idCupom);
    if (!validarEnvioNFCe(Q_NFCe, QStringLiteral("E"), FormaEmissaoSelecionada)) return false;

    // Filled in by the transmission. transmitirNFCe does not throw its errors but leaves their
    // text in descricaoRetorno, which is why that field is inspected afterwards.
    TRetornoManager retorno;
    if (TipoEnvio == TeNFE)
        transmitirNFeCupom(mmFita, FormaEmissaoSelecionada, retorno, TipoEnvio, idCupom);
    else if (TipoEnvio == teNFCE)
        transmitirNFCe(mmFita, FormaEmissaoSelecionada, retorno, TipoEnvio, idCupom);
    else
        return false;
    // The search is case-sensitive and finds just messages with the word "Exception"; a failure
    // worded otherwise falls through to the situation test.
    if (retorno.descricaoRetorno.contains(QLatin1String("Exception"))) return false;
    // Read from the table again, since Q_NFCe still holds the row from before the send.
    const QString situacao = core::VarToStr(db::selectValue(c, QStringLiteral("SELECT situacao FROM palun_pdv.cupom WHERE id_cupom = :1"), {idCupom}));
    if (situacao == QLatin1String("A") || situacao == QLatin1String("G")) return true;
    // Left pending in contingency the coupon counts as sent; in normal emission it does not.
    return FormaEmissaoSelecionada.codigo != 1;
}

// One send for both kinds: a coupon issued as NF-e takes the NF-e paths, view and texts.
void TF_eDoc::transmitirNFCe(ui::RichLog* mmFita, TFormaEmissao& forma, TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio, double idCupom) {
    // Expects Q_NFCe to be open on this coupon. The flag is cleared for every send and set in the
    // handler at the end, so after the call it speaks of this send alone.
    exceptionStandBy = false;
    const bool nfe = TipoEnvio == TeNFE;
    const QString K = nfe ? QStringLiteral("NFe") : QStringLiteral("NFCe");
    const QString kind = nfe ? QStringLiteral("nfe") : QStringLiteral("nfce");
    try {
        QString numeracao;
        // With "1" the manager would number the document itself, against the number already in the
        // coupon's key, so the send stops before a lot number is drawn.
        consultarNumeracaoAutomatica(nfe ? QStringLiteral("NFE") : QStringLiteral("NFCE"), numeracao);
        if (numeracao == QLatin1String("1"))
            throw core::Exception(QStringLiteral("Atenção! Operação não permitida!\r    O ducumento ") + (nfe ? QStringLiteral("NF-e") : QStringLiteral("NFC-e")) +
                                  QStringLiteral(" está com numeração\r      automática ativa no ManagerEdoc."));
        // The key as loaded, before the text is built. It may still be empty here; the key from
        // montarTX2NFCe is checked again below and may not be. Index 34, the 35th digit, later
        // decides on ignorarmodo.
        const QString chave = Q_NFCe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
        if (!chave.isEmpty() && !core::FormatoChaveAcesso(chave))
            throw core::Exception(QStringLiteral("Chave de acesso inválida no cupom %1.").arg(idCupom, 0, 'f', 0));
        // Format 'f' with no decimals writes the lot number in full; the default format would turn
        // 1234567 into 1.23457e+06.
        QStringList lista{QStringLiteral("Formato=tx2"), QStringLiteral("NumLote=") + QString::number(GerarNFCeNumeroLote(TipoEnvio), 'f', 0)};
        RegistrarLogNFCe(QString(), mmFita, idCupom);
        RegistrarLogNFCe(kSeparador, mmFita, idCupom);
        RegistrarLogNFCe(QStringLiteral("Início do Envio da ") + K + QStringLiteral(" a SEFAZ"), mmFita, idCupom);
        RegistrarLogNFCe(QStringLiteral(" "), mmFita, idCupom);
        // Built and checked before it is marked: a coupon whose text is refused stays in typing.
        TNFCe nfce;
        nfce.id_NFCe = idCupom;
        nfce.TipoEnvio = TipoEnvio;
        montarTX2NFCe(nfce, mmFita);
        if (!core::FormatoChaveAcesso(nfce.chave_acesso))
            throw core::Exception(QStringLiteral("Chave de acesso inválida no cupom %1.").arg(idCupom, 0, 'f', 0));
        lista << nfce.NFCe;
        // Marked before the post, so a send cut off halfway does not leave the coupon in typing,
        // where validarEnvioNFCe would let it go out a second time.
        setarSituacaoNFCeProcessamento(idCupom);
        // A coupon keyed in offline contingency goes again as it is, whatever the manager's mode.
        if (!nfe && chave.size() >= 35 && chave.at(34) == QLatin1Char('9') && QString::number(forma.codigo) != QLatin1String("9"))
            lista << QStringLiteral("ignorarmodo=true");
        // The stored text is the very text posted, and it is stored first, so a record remains
        // even when the request fails.
        const QString texto = lista.join(QStringLiteral("\r\n"));
        gravarTX2NFCe(idCupom, texto, mmFita);
        RegistrarLogNFCe(QStringLiteral("   Enviando arquivo..."), mmFita, idCupom);
        RegistrarLogNFCe(QStringLiteral("   Aguardando retorno da SEFAZ..."), mmFita, idCupom);
        // The reply to the send is kept aside and judged after the consult. The coupon's situation
        // is taken from the consult and recorded first, even when this reply carries an error.
        const QString envio = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/") + kind + QStringLiteral("/envia"), {{QStringLiteral("arquivo"), texto}});
        // The fields in the consult's order (the situation's code included) for either kind.
        const QString consulta = IdHTTP1.get(
            QStringLiteral("/ManagerAPIWeb/") + kind + QStringLiteral("/consulta?&Campos=") + edoc::kCamposConsultaCupom + QStringLiteral("&Visao=") +
            (nfe ? QStringLiteral("TspdNFe") : QStringLiteral("TspdNFCe")) + QStringLiteral("&Filtro=") +
            QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + nfce.chave_acesso)) + QStringLiteral("&Ordem=handle%20desc"));
        validaExcecaoConsultaNFCe(consulta);
        // The newest line only: the motive, asked last, is the rest of its line.
        const QString linhaConsulta = consulta.trimmed().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
        const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
        QString resto = linhaConsulta;
        // Drops the first field and takes the second as the key: "A|123|x" leaves "123|x", then
        // "123". Without a delimiter the key comes out empty.
        const int primeiro = resto.indexOf(sep);
        resto = primeiro < 0 ? QString() : resto.mid(primeiro + sep.size());
        const QString chaveResposta = resto.section(sep, 0, 0);
        RegistrarLogNFCe(QStringLiteral("   Processando retorno da SEFAZ..."), mmFita, idCupom);
        lerRetornoEnvioNFCe(chaveResposta, linhaConsulta, retorno, forma.descricao, TipoEnvio, idCupom);
        // The recipient's XML is fetched for the situations A and G; for the others an empty text
        // may go on to GravarXMLRetornoSefaz.
        if (retorno.situacao == QLatin1String("A") || retorno.situacao == QLatin1String("G"))
            retorno.xmlDestinatario = xmlDestinatarioNFCe(chaveResposta, TipoEnvio, mmFita, idCupom);
        GravarXMLRetornoSefaz(retorno.xmlDestinatario, consulta, idCupom);
        atualizarSituacaoNFCe(retorno, mmFita, TipoEnvio);
        // An authorised coupon stays a success even if the reply to the send reports a problem, so
        // that reply is checked without throwing. In any other situation the error goes to the
        // handler below, after the situation has been updated.
        if (retorno.situacao != QLatin1String("A"))
            validaException(envio);
        else
            validaExceptionSemRetornarExcecao(envio);
        if (retorno.eMailEnviado.trimmed() == QLatin1String("Sim"))
            RegistrarLogNFCe(QStringLiteral("   E-mail enviado para: ") + retorno.destinatariosEmail, nullptr, idCupom);
        // Three outcomes: A is green and printed; R, ENVIADA or REGISTRADA is green and printed as
        // long as the form is not normal; the rest is red and not printed. R with code 9 therefore
        // prints, and R with code 1 does not.
        const QString s = retorno.situacao;
        if (s == QLatin1String("A")) {
            RegistrarLogNFCe(QStringLiteral("   Autorizado o uso da ") + K, mmFita, idCupom, ui::clGreen, true);
            ImprimirNFe_NFCeManagerEdoc(0, chaveResposta, TipoEnvio, QStringLiteral("I"));
        } else if (forma.codigo == 1 ||
                   (s != QLatin1String("R") && s != QLatin1String("ENVIADA") && s != QLatin1String("REGISTRADA"))) {
            RegistrarLogNFCe(QStringLiteral("   ") + retorno.descricaoRetorno, mmFita, idCupom, ui::clRed, true);
        } else {
            RegistrarLogNFCe(QStringLiteral("   ") + retorno.descricaoRetorno, mmFita, idCupom, ui::clGreen, true);
            ImprimirNFe_NFCeManagerEdoc(0, chaveResposta, TipoEnvio, QStringLiteral("I"));
        }
    } catch (const std::exception& e) {
        const QString mensagem = textoDoErro(e);
        RegistrarLogNFCe(QStringLiteral("   ") + mensagem, mmFita, idCupom, ui::clRed, true);
        // This is how the failure reaches EnviarNFCe, which looks for "Exception" in the text.
        retorno.descricaoRetorno = mensagem;
        exceptionStandBy = mensagem.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
    }
    // Outside the try, so the log closes its block after a failure too.
    RegistrarLogNFCe(QStringLiteral(" "), mmFita, idCupom);
    RegistrarLogNFCe(QStringLiteral("Término do Envio da ") + K + QStringLiteral(" a SEFAZ"), mmFita, idCupom);
    RegistrarLogNFCe(kSeparador, mmFita, idCupom);
}

// Passes the document type NFCe for both kinds; an NF-e coupon is told apart by the last argument
// alone.
void TF_eDoc::lerRetornoEnvioNFCe(const QString& chave, const QString& retornoConsulta, TRetornoManager& retorno, const QString& descricaoForma,
                                  TTipoEnvioNFCe TipoEnvio, double idCupom) {
    tratarRetornoEnvio(idCupom, chave, retorno, false, descricaoForma, retornoConsulta, edoc::TipoDocumento::NFCe, TipoEnvio == TeNFE);
}
