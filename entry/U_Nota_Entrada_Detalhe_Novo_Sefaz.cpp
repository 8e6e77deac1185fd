// The fiscal authority's status of an invoice's access key: the panel beside the key, and the
// situation of the NF-e the company issued for the invoice.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "edoc/ManagerEDoc.h"

#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "proxies/qtw/QTWProxies.h"

#include <QApplication>
#include <QThread>

using consultas::Abre;

// Shows what the fiscal authority says about an invoice's access key and keeps the outcome in
// ErroChaveAcessoSefaz. A query by key goes through the QTW proxy, while a synchronisation posts a
// request to the document manager over HTTP and then usually queries again. The two call each
// other, and SincronizaTecnoSpeed stops them from looping. Both first run configuraConexaoEDoc,
// which rereads the settings and throws when one is missing. The label, the two marks and the
// timer are shared by all of them, and criaSefaz must have wired the buttons and built the
// settings query beforehand.
bool TF_Nota_Entrada_Detalhe_Novo::consultaChaveAcessoAtiva() {
    if (campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString().trimmed() != QLatin1String("55")) return false;
    auto q = Abre(QStringLiteral("select nvl(consulta_chave_acesso_sefaz,0)consulta_chave_acesso_sefaz from "
                                 "palun_mat.nota_entrada_parametros where codigo_empresa = :codigo_empresa "),
                  {{QStringLiteral("codigo_empresa"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    // A company with no parameter row counts as switched off, the same as a null or zero setting.
    return !q->IsEmpty() && q->Fields(0).AsFloat() > 0;
}

void TF_Nota_Entrada_Detalhe_Novo::atualizaPainelSefaz() {
    LblResultadoSefaz->setVisible(false);
    LblResultadoSefaz->setCaption({});
    TimerSefaz->setEnabled(false);
    // FormShow leaves auxT at 0 for a new invoice and at 1 for a stored one, so after a show the
    // panel appears only while inserting. The key field must also be enabled and the invoice not
    // imported.
    const bool mostra = consultaChaveAcessoAtiva() && DBEdit_ChaveAcessoNFe->isEnabled() && auxT == 0 &&
                        campo(QStringLiteral("IMPORTADA")).AsInteger() == 0;
    PnConsultaChaveAcesso->setVisible(mostra);
    // The timer was stopped above and runs again only when there is a panel whose message it may
    // have to clear.
    if (mostra) TimerSefaz->setEnabled(true);
}

void TF_Nota_Entrada_Detalhe_Novo::TimerSefazTimer(QObject*) {
    // The timer keeps ticking every six seconds, and a tick with no visible message does nothing.
    // Otherwise the message is wiped and the red or blue of the last result goes back to the
    // normal text colour.
    if (!LblResultadoSefaz->isVisible()) return;
    LblResultadoSefaz->setCaption({});
    LblResultadoSefaz->setVisible(false);
    LblResultadoSefaz->setFontColor(ui::clWindowText);
}

void TF_Nota_Entrada_Detalhe_Novo::retornaSituacaoNfe(QString& Situacao, double SequencialNota) {
    auto q = Abre(QStringLiteral("SELECT /*PRG #1754*/ N.SITUACAO FROM PALUN_NFE.NOTA_FISCAL N, PALUN_MAT.NOTA_ENTRADA NF "
                                 "WHERE N.ID_NOTA_FISCAL  = NF.ID_NOTA_FISCAL AND NF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), SequencialNota}});
    // The join finds nothing when the invoice has no fiscal note linked to it, and the caller then
    // receives "D" instead of an empty text.
    Situacao = q->IsEmpty() ? QStringLiteral("D") : q->Fields(0).AsString();
}

// ---- the document manager and the XML status service ----

namespace {

const QString kAvisoSemHost = QStringLiteral("Atenção! Host não configurado para CNPJ ");

bool chaveDe44Digitos(const QString& chave) {
    // The length is tested first, so an empty or cut key is refused without looking at its
    // characters.
    if (chave.size() != 44) return false;
    for (QChar c : chave)
        if (!c.isDigit()) return false;
    return true;
}

QString dataDMY(const db::Field& f) { return core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), f.AsDateTime()); }

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::criaSefaz() {
    SBConsultaSEFAZ->setHint(QStringLiteral("Consultar situação da Nota na SEFAZ."));
    SBSinconizaSEFAZ->setHint(QStringLiteral("Sincronizar com SEFAZ."));
    SBConsultaSEFAZ->OnClick = [this](QObject* s) { SBConsultaSEFAZClick(s); };
    SBSinconizaSEFAZ->OnClick = [this](QObject* s) { SBSinconizaSEFAZClick(s); };
    TimerSefaz->setInterval(6000);
    TimerSefaz->OnTimer = [this](QObject* s) { TimerSefazTimer(s); };
    // The company comes from get_empresa in the database and not from the invoice's
    // CODIGO_EMPRESA. The row is reread by configuraConexaoEDoc before each use, so a changed
    // setting takes effect without reopening the form.
    Q_ParametrosEDoc = consultas::Nova(QString(), QStringLiteral(
        "SELECT p.xml_usuario ,p.xml_host ,p.xml_porta ,p.xml_grupo ,p.xml_senha ,p.edoc_serie_scan "
        ",p.edoc_motivos_contingencia ,p.edoc_delimitador ,palun.so_numero(e.cgc) cnpj ,p.identificacao_ambiente_nfe "
        ",uf.fuso_horario FROM palun_nfe.parametros p ,palun_fis.empresa e, palun_mat.estado uf "
        "WHERE p.codigo_empresa = e.codigo_empresa and uf.uf = e.uf AND p.codigo_empresa = palun.pkg_palun.get_empresa"));
}

void TF_Nota_Entrada_Detalhe_Novo::configuraConexaoEDoc() {
    reabre(*Q_ParametrosEDoc);
    db::Query& p = *Q_ParametrosEDoc;
    // With no parameter row every column reads as empty, so all the required settings below count
    // as missing and the method ends in the exception.
    auto valor = [&p](const char* coluna) {
        return p.IsEmpty() ? QString() : p.FieldByName(QLatin1String(coluna)).AsString().trimmed();
    };
    static const std::pair<const char*, const char*> exigidos[] = {
        {"xml_host", "Atenção! Host não configurado!"},       {"xml_porta", "Atenção! Porta não configurada!"},
        {"xml_grupo", "Atenção! Grupo não configurado!"},     {"xml_usuario", "Atenção! Usuario não configurado!"},
        {"xml_senha", "Atenção! Senha não configurada!"},     {"edoc_delimitador", "Atenção! Delimitador não configurado!"}};
    bool completo = true;
    // The loop does not stop at the first gap, so the label ends up naming the last missing
    // setting in the table. With port and password both empty it shows the password's message.
    for (const auto& [coluna, aviso] : exigidos) {
        if (!valor(coluna).isEmpty()) continue;
        completo = false;
        LblResultadoSefaz->setFontColor(ui::clRed);
        LblResultadoSefaz->setCaption(QString::fromUtf8(aviso));
    }
    if (!valor("edoc_delimitador").isEmpty() && completo) {
        LblResultadoSefaz->setFontColor(ui::clBtnFace);
        LblResultadoSefaz->setCaption({});
    }
    // Throwing here keeps the callers from sending anything with half a configuration; their scope
    // guards still switch the timer back on. The label keeps its message and the exception adds
    // the CNPJ concerned.
    if (!completo) throw core::Exception(kAvisoSemHost + valor("cnpj"));
    // An address that names its scheme (https among them) is taken as it is.
    const QString host = valor("xml_host");
    const bool comEsquema = host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                            host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    ServerURL = (comEsquema ? QString() : QStringLiteral("http://")) + host + QLatin1Char(':') + valor("xml_porta");
    // Each value is percent-encoded so that an ampersand or an equals sign inside a password is
    // not read as the start of another pair.
    cookieEDoc_ = "ManagerAPIWeb=cnpj=" + net::percentEncode(valor("cnpj")) + "&grupo=" + net::percentEncode(valor("xml_grupo")) +
                  "&usuario=" + net::percentEncode(valor("xml_usuario")) + "&senha=" + net::percentEncode(valor("xml_senha")) + ";";
}

// Both buttons start from a blank result: no mark, no text. The one that asks for the key's
// situation synchronises first (and then asks); the other asks, synchronising once when the key
// is not found.
void TF_Nota_Entrada_Detalhe_Novo::SBConsultaSEFAZClick(QObject*) {
    limpaResultadoSefaz();
    sincronizaSefaz();
}

void TF_Nota_Entrada_Detalhe_Novo::SBSinconizaSEFAZClick(QObject*) {
    limpaResultadoSefaz();
    consultaSituacaoSefaz();
}

void TF_Nota_Entrada_Detalhe_Novo::limpaResultadoSefaz() {
    imgChaveValidaSefaz->setVisible(false);
    imgChaveInvalidaSefaz->setVisible(false);
    LblResultadoSefaz->setVisible(false);
    LblResultadoSefaz->setCaption({});
}

void TF_Nota_Entrada_Detalhe_Novo::sincronizaSefaz() {
    // The guard is set before anything can throw, so the timer comes back on after a missing
    // setting, a failed request or a normal end.
    const auto reinicia = core::onScopeExit([t = TimerSefaz] { t->setEnabled(true); });
    imgChaveValidaSefaz->setVisible(false);
    imgChaveInvalidaSefaz->setVisible(false);
    // The timer stays off during the work, or a tick could wipe the progress text while the answer
    // is still awaited.
    TimerSefaz->setEnabled(false);
    LblResultadoSefaz->setVisible(true);
    configuraConexaoEDoc();
    ErroChaveAcessoSefaz = QStringLiteral("NÃO LOCALIZADA");
    LblResultadoSefaz->setFontColor(ui::clBlack);
    LblResultadoSefaz->setCaption(QStringLiteral("Enviando solicitação a Sefaz...(esse processo demora um pouco)"));
    // The request below holds this method until the reply arrives, so the text is painted now
    // instead of waiting for the event loop.
    LblResultadoSefaz->repaint();

    net::HttpRequest pedido;
    pedido.method = "POST";
    pedido.url = ServerURL + QStringLiteral("/ManagerAPIWeb/nfe/envia");
    try {
        edoc::verificaTransporteManager(pedido.url);
    } catch (...) {
        // The cookie carries the user's password, so it is emptied on each way out: a refused
        // address, a failed send and a completed one.
        cookieEDoc_.clear();
        throw;
    }
    pedido.headers = {{"Cookie", cookieEDoc_}};
    pedido.contentType = "application/x-www-form-urlencoded";
    pedido.body = net::formBody({{QStringLiteral("arquivo"), QStringLiteral("Documento=dfe")}});
    net::HttpClient cliente;
    cliente.setAccept("text/html, */*");
    net::HttpReply resposta;
    try {
        resposta = cliente.send(pedido);
    } catch (...) {
        cookieEDoc_.clear();
        throw;
    }
    cookieEDoc_.clear();
    // Marks that a synchronisation has been done. It must be set before the queries below, because
    // a key still not found would otherwise start another synchronisation from inside this one.
    SincronizaTecnoSpeed = 1;
    const QString texto = QString::fromUtf8(resposta.body);
    const QString d = Q_ParametrosEDoc->FieldByName(QStringLiteral("edoc_delimitador")).AsString();
    // The label goes blank for a moment before the new text, so that a repeated answer is seen.
    auto pisca = [this] {
        LblResultadoSefaz->setCaption({});
        LblResultadoSefaz->repaint();
        QThread::msleep(300);
    };
    // The delimiter is part of the search, so a 138 inside a longer run of digits does not match
    // unless the delimiter follows it. With ";" as delimiter, "138;" matches and "1389;" does not.
    if (texto.contains(QStringLiteral("138") + d)) {
        pisca();
        LblResultadoSefaz->setFontColor(ui::clRed);
        LblResultadoSefaz->setCaption(QStringLiteral("Existem mais documentos, por favor repita a operação."));
        consultaSituacaoSefaz();
    } else if (texto.contains(QStringLiteral("137") + d)) {
        pisca();
        LblResultadoSefaz->setFontColor(ui::clBlue);
        LblResultadoSefaz->setCaption(QStringLiteral("Sincronismo OK. Não existem mais documentos para sincronizar."));
        // The query may replace this text at once: an authorised invoice hides the label, and one
        // not found writes its own message.
        consultaSituacaoSefaz();
    } else if (texto.contains(QStringLiteral("656") + d)) {
        LblResultadoSefaz->setFontColor(ui::clRed);
        LblResultadoSefaz->setCaption(QStringLiteral("Consumo indevido, tente mais tarde."));
    } else {
        LblResultadoSefaz->setFontColor(ui::clRed);
        // Any other answer is shown to the user nearly as received. An exception loses its
        // technical prefix, and otherwise each delimiter becomes a line break, so "a;b" is shown
        // on two lines.
        QString mostrado = texto;
        if (texto.contains(QLatin1String("EXCEPTION")))
            mostrado.remove(QStringLiteral("EXCEPTION,EspdAPIWebAuthenticationException,"));
        else if (!d.isEmpty())
            mostrado.replace(d, QStringLiteral("\n"));
        LblResultadoSefaz->setCaption(mostrado);
        imgChaveInvalidaSefaz->setVisible(true);
        imgChaveValidaSefaz->setVisible(false);
    }
}

void TF_Nota_Entrada_Detalhe_Novo::consultaSituacaoSefaz() {
    // The cursor is put back and the timer restarted on every exit, including the early return for
    // an empty key and the abort. When a synchronisation calls this method again, each call
    // removes the one cursor it set.
    const auto restaura = core::onScopeExit([t = TimerSefaz] {
        QApplication::restoreOverrideCursor();
        t->setEnabled(true);
    });
    TimerSefaz->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString chave = campo(QStringLiteral("CHAVE_ACESSO_NFE")).AsString().trimmed();
    if (chave.isEmpty()) return;
    // Only a key of 44 digits goes into the service's filter.
    if (!chaveDe44Digitos(chave)) {
        ui::MessageDlg(QStringLiteral("Chave de acesso inválida! A chave deve ter 44 dígitos."), ui::mtError, ui::mbOK);
        core::Abort();
    }
    configuraConexaoEDoc();
    // The call above is needed for its checks and for the fresh settings row. No HTTP request is
    // sent from this method, so the cookie is dropped right away.
    cookieEDoc_.clear();
    auto conexao = U_QTW::GetIQTW(false);
    const db::Field& entrada = campo(QStringLiteral("DATA_ENTRADA"));
    const db::Field& emissao = campo(QStringLiteral("DATA_EMISSAO"));
    QString inicio, fim;
    // With both dates known the search runs from issue to entry. Otherwise it covers the fifteen
    // days up to the entry date: an entry on 20/03 searches from 05/03 to 20/03.
    if (!entrada.IsNull() && !emissao.IsNull()) {
        inicio = dataDMY(emissao);
        fim = dataDMY(entrada);
    } else {
        const core::TDateTime dia = entrada.AsDateTime();
        inicio = core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), core::TDateTime(dia.value - 15));
        fim = core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), dia);
    }
    db::Query& p = *Q_ParametrosEDoc;
    // The key is written straight into the filter text, which works because the check above lets
    // only digits through: there is no quote to end the literal and no wildcard to widen the
    // match.
    const U_QTW::NFeStructArray notas =
        conexao->porta().ConsultaNotasDestinadas(p.FieldByName(QStringLiteral("xml_grupo")).AsString(), p.FieldByName(QStringLiteral("cnpj")).AsString(),
                                                 inicio, fim, 50, QStringLiteral(" chave like '") + chave + QLatin1Char('\''));
    for (size_t i = 0; i < notas.size(); ++i) {
        const U_QTW::NFeStruct* nota = notas[i];
        // Each returned note is compared with the key again, and null entries or notes with
        // another key change nothing.
        if (!nota || nota->Fchave.trimmed() != chave) continue;
        if (nota->Fsituacao != QLatin1String("AUTORIZADA")) {
            LblResultadoSefaz->setVisible(true);
            LblResultadoSefaz->setFontColor(ui::clRed);
            LblResultadoSefaz->setCaption(QStringLiteral("Nota Cancelada na SEFAZ!"));
            imgChaveInvalidaSefaz->setVisible(true);
            imgChaveValidaSefaz->setVisible(false);
            // Keeps the situation's own word, whereas an authorised note leaves "N", the value
            // FormShow starts with.
            ErroChaveAcessoSefaz = nota->Fsituacao;
            ui::MessageDlg(QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra ") + nota->Fsituacao +
                               QStringLiteral(" na SEFAZ! Por favor, verifique!"),
                           ui::mtError, ui::mbOK);
        } else {
            LblResultadoSefaz->setVisible(false);
            imgChaveInvalidaSefaz->setVisible(false);
            imgChaveValidaSefaz->setVisible(true);
            ErroChaveAcessoSefaz = QStringLiteral("N");
        }
    }
    // Any returned row ends the search here; only an empty list goes on to the synchronisation
    // below.
    if (notas.size() > 0) return;
    // A first miss finds 0 here and synchronises, which sets the flag to 1 and may query again. A
    // second miss then finds 1, tells the user and stops. A synchronisation answered by 656 or an
    // error does not query, so the flag stays at 1 and the next miss goes straight to the message.
    if (SincronizaTecnoSpeed != 0) {
        LblResultadoSefaz->setFontColor(ui::clRed);
        LblResultadoSefaz->setCaption(QStringLiteral("Nota não localizada na SEFAZ! Tente a opção Sincronizar!"));
        LblResultadoSefaz->setVisible(true);
        imgChaveInvalidaSefaz->setVisible(true);
        imgChaveValidaSefaz->setVisible(false);
        ui::MessageDlg(QStringLiteral("Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\r"
                                      "Por favor, informe a Data de Entrada e Emissão da nota, verifique clicando no botão\r"
                                      "\"Sincronizar com SEFAZ\" e repita a operação! "),
                       ui::mtError, ui::mbOK);
        ErroChaveAcessoSefaz = QStringLiteral("NÃO LOCALIZADA");
        // Back to 0, so the user's next query may again synchronise once by itself.
        SincronizaTecnoSpeed = 0;
    } else {
        sincronizaSefaz();
    }
}
