// The SAT client: constructors and their refusals, the CF-e TX2, the send, consult, cancel and
// print calls, the reply readers and the stores in the coupon.
#include "edoc/TX2.h"
#include "edoc/U_SAT.h"
#include "edoc/U_SAT_SQL.h"

#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"
#include "frame/U_Consultas.h"

#include <QRegularExpression>
#include <QDate>
#include <QTime>

namespace sat_detalhe {

const QString kSemComunicacao =
    QStringLiteral("Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT.");
const QString kSemDelimitador = QStringLiteral(
    "O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está diferente do Delimitador configurado no NeverStop, "
    "por favor verifique.");

QString texto(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The point of sale's connection (also for the tags and the stores), created on first use.
db::Connection& conexaoSAT() { return Global_Library().conexao(); }

// A port is a number from 1 to 65535 and an address a host name or an IPv4 address, so that
// nothing read from the register can change the path or the host of the calls.
bool enderecoValido(const QString& ip, const QString& porta) {
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$"));
    bool ok = false;
    const int p = porta.trimmed().toInt(&ok);
    return ok && p > 0 && p < 65536 && host.match(ip.trimmed()).hasMatch();
}

QString valor(db::DataSet& q, const char* coluna) { return q.FieldByName(QLatin1String(coluna)).AsString(); }

}  // namespace sat_detalhe

// ---- the form of datasets ----

TF_SAT::TF_SAT() {
    Q_PDV_CUPOM.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_PDV_CUPOM.SQL().setText(edoc_sql::sat::cupom());
    consultas::Prepara(Q_PDV_CUPOM_DBE, edoc_sql::sat::cupom());
    Q_PARAMETRO_PDV.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_PARAMETRO_PDV.SQL().setText(edoc_sql::sat::parametroPDV());
    Q_TagsSAT.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_TagsSAT.SQL().setText(edoc_sql::sat::tagsCabecalho());
    Q_TagsSatItem.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_TagsSatItem.SQL().setText(edoc_sql::sat::tagsItens());
    Q_TagsRecebCupom.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_TagsRecebCupom.SQL().setText(edoc_sql::sat::tagsRecebimentos());
    Q_TagsSAT_Soma_Totais.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_TagsSAT_Soma_Totais.SQL().setText(edoc_sql::sat::tagsSomaTotais());
}

void TF_SAT::fechar() {
    for (db::Query* q : {&Q_PDV_CUPOM, &Q_PDV_CUPOM_DBE, &Q_PARAMETRO_PDV, &Q_TagsSAT, &Q_TagsSatItem, &Q_TagsSAT_Soma_Totais, &Q_TagsRecebCupom})
        q->Close();
}

void TF_SAT::GerarTags(QStringList& arquivo, db::DataSet& Q_Tags) {
    for (int i = 0; i < Q_Tags.FieldCount(); ++i) {
        db::Field& campo = Q_Tags.Fields(i);
        if (campo.FieldName().compare(QLatin1String("FIM"), Qt::CaseInsensitive) == 0) break;
        if (campo.IsNull()) continue;
        // One line whatever the value holds: line breaks joined, control characters blanked.
        const QString linha = edoc::valorTX2(ReplaceCaracteres(campo.AsString()));
        QString texto;
        texto.reserve(campo.FieldName().size() + 1 + linha.size());
        texto.append(campo.FieldName()).append(QLatin1Char('=')).append(linha);
        arquivo << std::move(texto);
    }
}

QString TF_SAT::ReplaceCaracteres(const QString& value) {
    // Both lists are 42 characters long; "Ë" and "Ü" stand twice and the first place decides.
    static const QString de = QStringLiteral("áçéíóúàèìòùâêîôûãõËÜÁÇÉÍÓÚÀÈÌÒÙÂÊÎÔÛÃÕËÜºª");
    static const QString para = QStringLiteral("aceiouaeiouaeiouaoeuACEIOUAEIOUAEIOUAOEU..");
    // Every letter of the list is above 0xA9: a value without one is returned as it is, uncopied.
    qsizetype primeiro = 0;
    while (primeiro < value.size() && value[primeiro].unicode() < 0xAA) ++primeiro;
    if (primeiro == value.size()) return value;
    QString r = value;
    for (qsizetype p = primeiro; p < r.size(); ++p) {
        if (r[p].unicode() < 0xAA) continue;
        const int i = de.indexOf(r[p]);
        if (i >= 0) r[p] = para.at(i);
    }
    return r;
}

// ---- construction ----

TSAT::TSAT(double id_cupom, TTipoConexao tipoConexao) : F_SAT(std::make_unique<TF_SAT>()) {
    if (tipoConexao == tcDBE) Global_Library();
    db::Query& q = tipoConexao == tcDBE ? F_SAT->Q_PDV_CUPOM : F_SAT->Q_PDV_CUPOM_DBE;
    q.Close();
    q.ParamByName(QStringLiteral("ID_CUPOM")).setValue(id_cupom);
    q.Open();
    q.FetchAll();
    if (q.IsEmpty()) throw core::Exception(QStringLiteral("Cupom %1 não encontrado.").arg(id_cupom, 0, 'f', 0));
    FPortaSat = sat_detalhe::valor(q, "SAT_PORTA").trimmed();
    FIpSat = sat_detalhe::valor(q, "SAT_IP").trimmed();
    FSequencialPDV = q.FieldByName(QStringLiteral("SEQUENCIAL_PDV")).AsFloat();
    FNumeroCupom = sat_detalhe::valor(q, "NUMERO_CUPOM");
    FDelimitador = sat_detalhe::valor(q, "SAT_DELIMITADOR");
    FNomeImpressora = sat_detalhe::valor(q, "NFCE_IMPRESSORA");
    FSerie = sat_detalhe::valor(q, "SAT_SERIE");
    FFormaImpressao = sat_detalhe::valor(q, "FORMA_IMPRESSAO");
    FIdCupom = QString::number(id_cupom, 'f', 0);

    if (!sat_detalhe::enderecoValido(FIpSat, FPortaSat)) throw core::Exception(sat_detalhe::kSemComunicacao);
    static const std::pair<const char*, const char*> kExigidos[] = {
        {"SAT_DELIMITADOR", "O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na palun_pdv.parametros campo sat_delimitador."},
        {"CNPJ_SOFTWARE_HOUSE", "O CNPJ da Software House não está parametrizado."},
        {"SAT_VERSAO", "A versão do SAT utilizado não está parametrizada."},
        {"SAT_ID_MODELO_DOCUMENTO", "O modelo de documento utilizado para o SAT não está parametrizado."},
        {"SAT_SIGN_AC", "A assinatura do SAT não está parametrizada."}};
    for (const auto& [coluna, aviso] : kExigidos)
        if (sat_detalhe::valor(q, coluna).isEmpty()) throw core::Exception(QString::fromUtf8(aviso));
    if (q.FieldByName(QStringLiteral("INFORMADO_CLIENTE")).AsInteger() == 1) {
        static const std::pair<const char*, const char*> kCliente[] = {
            {"CLI_UF", "A UF do cliente não foi informada. Por favor verifique se o CEP do cliente está cadastrado."},
            {"CLI_MUNI", "O município do cliente não foi informado. Por favor verifique se o município está informado no cadastro do cliente."},
            {"CLI_BAIRRO", "O bairro do cliente não foi informado. Por favor verifique se o bairro está informado no cadastro do cliente."},
            {"CLI_END", "O endereço do cliente não foi informado. Por favor verifique se o endereço está informado no cadastro do cliente."}};
        for (const auto& [coluna, aviso] : kCliente)
            if (sat_detalhe::valor(q, coluna).trimmed().isEmpty()) throw core::Exception(QString::fromUtf8(aviso));
    }
    configurarHTTP();
}

TSAT::TSAT(double sequencialPDV) : F_SAT(std::make_unique<TF_SAT>()) {
    Global_Library();
    db::Query& q = F_SAT->Q_PARAMETRO_PDV;
    q.ParamByName(QStringLiteral("SEQUENCIAL_PDV")).setValue(sequencialPDV);
    q.Open();
    q.FetchAll();
    FPortaSat = sat_detalhe::valor(q, "SAT_PORTA").trimmed();
    FIpSat = sat_detalhe::valor(q, "SAT_IP").trimmed();
    FSequencialPDV = q.IsEmpty() ? sequencialPDV : q.FieldByName(QStringLiteral("SEQUENCIAL_PDV")).AsFloat();
    FNomeImpressora = sat_detalhe::valor(q, "NFCE_IMPRESSORA");
    FSerie = sat_detalhe::valor(q, "SAT_SERIE");
    FFormaImpressao = sat_detalhe::valor(q, "FORMA_IMPRESSAO");
    if (!sat_detalhe::enderecoValido(FIpSat, FPortaSat)) throw core::Exception(sat_detalhe::kSemComunicacao);
    configurarHTTP();
}

TSAT::~TSAT() { F_SAT->fechar(); }

void TSAT::configurarHTTP() {
    const core::Settings s;
    auto v = [&s](const char* chave) { return s.value(QLatin1String(chave)).toString(); };
    // https when the installation says the service speaks it (setting SAT/Https); plain http
    // goes only to this machine or to a host the installation allows (Http/HostsSemTls).
    const QString esquema = s.value(QStringLiteral("SAT/Https")).toBool() ? QStringLiteral("https://") : QStringLiteral("http://");
    F_SAT->IdHTTP1.setServico(QStringLiteral("do serviço SAT"));
    F_SAT->IdHTTP1.configurarCookie(esquema + FIpSat + QLatin1Char(':') + FPortaSat, v("SAT/Cnpj"), v("SAT/Grupo"),
                                    v("SAT/Usuario"), v("SAT/Senha"));
}

// ---- the TX2 ----

void TSAT::GerarTX2Sat(int, TNFCe& rCFe, db::DataSet* q_Parametros, ui::RichLog*) {
    try {
        sat_detalhe::conexaoSAT();
        rCFe.NFCe = QStringList{QStringLiteral("Formato=tx2"), QStringLiteral("IdIntegracao=") + FIdCupom, QStringLiteral("INCLUIR")};
        rCFe.NFCe.reserve(256);
        db::Query& cabecalho = F_SAT->Q_TagsSAT;
        cabecalho.Close();
        cabecalho.ParamByName(QStringLiteral("P_ID_CUPOM")).setValue(static_cast<qint64>(rCFe.id_NFCe));
        cabecalho.Open();
        // Read whole, so that no live cursor holds the statements of the groups up.
        cabecalho.FetchAll();
        if (!cabecalho.IsEmpty()) F_SAT->GerarTags(rCFe.NFCe, cabecalho);
        auto grupos = [&](db::Query& q, const QString& abre, const QString& fecha) {
            q.Close();
            q.ParamByName(QStringLiteral("P_ID_CUPOM")).setValue(FIdCupom.toLongLong());
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                rCFe.NFCe << abre;
                F_SAT->GerarTags(rCFe.NFCe, q);
                rCFe.NFCe << fecha;
            }
            q.Close();
        };
        grupos(F_SAT->Q_TagsSatItem, QStringLiteral("INCLUIRITEM"), QStringLiteral("SALVARITEM"));
        grupos(F_SAT->Q_TagsRecebCupom, QStringLiteral("INCLUIRPARTE=PAGAMENTO"), QStringLiteral("SALVARPARTE=PAGAMENTO"));
        if (q_Parametros && q_Parametros->Active() && !q_Parametros->IsEmpty() && sat_detalhe::valor(*q_Parametros, "FORMA_IMPRESSAO") == QLatin1String("E") &&
            !sat_detalhe::valor(*q_Parametros, "NFCE_IMPRESSORA").isEmpty())
            rCFe.NFCe << edoc::linhaTX2(QStringLiteral("Impressora"), sat_detalhe::valor(*q_Parametros, "NFCE_IMPRESSORA"));
        rCFe.NFCe << QStringLiteral("SALVAR");
        cabecalho.Close();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        F_SAT->Q_TagsSAT.Close();
        throw core::Exception(sat_detalhe::texto(e));
    }
}

// ---- the calls ----

TRetornoManager TSAT::enviarCFESat(int vExisteCST900, TNFCe& rCFe, db::DataSet* q_Parametros, ui::RichLog* mmFita) {
    try {
        GerarTX2Sat(vExisteCST900, rCFe, q_Parametros, mmFita);
        const QString retorno = F_SAT->IdHTTP1.postLista(QStringLiteral("/ManagerAPIWeb/nfce/envia"), rCFe.NFCe);
        gravarTX2SAT(rCFe.NFCe.join(QStringLiteral("\r\n")));
        validarExcecaoSAT(retorno);
        if (retorno.trimmed().isEmpty()) throw core::Exception(QStringLiteral("Problema ao Enviar CFe ao SAT: O retorno não foi preenchido pelo SAT"));
        if (lerRetornoEnvioSAT(retorno) != QLatin1String("06000"))
            throw core::Exception(QStringLiteral("Problema ao Enviar CFe ao SAT: ") + retorno);
        TRetornoManager resultado = ConsultarCFeSAT();
        ImprimirCFE(FChave);
        return resultado;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\r") + sat_detalhe::texto(e));
    }
}

TRetornoManager TSAT::ConsultarCFeSAT() {
    const QString retorno =
        F_SAT->IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=") +
                           QString::fromLatin1(net::percentEncode(QStringLiteral("idintegracao=") + FIdCupom)));
    if (retorno.trimmed().isEmpty()) throw core::Exception(QStringLiteral("Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT"));
    if (retorno.contains(QLatin1String("Nenhum registro foi encontrado"), Qt::CaseInsensitive))
        throw TRegistroNaoEncontrado(QStringLiteral("O Cupom Consultado não foi encontrado no SAT."));
    validarExcecaoSAT(retorno);
    lerRetornoConsultaSAT(retorno);
    TRetornoManager r;
    r.numero_documento = FNumeroCupomConsulta;
    r.chaveAcesso = FChave;
    if (FStat == QLatin1String("06000")) {
        r.situacao = QStringLiteral("A");
        r.codigoRetorno = QStringLiteral("100");
        r.descricaoRetorno = QStringLiteral("Autorizado o uso da CFe pelo SAT.");
    } else if (FStat == QLatin1String("07000")) {
        r.situacao = QStringLiteral("C");
        r.codigoRetorno = QStringLiteral("101");
        r.descricaoRetorno = QStringLiteral("Cancelamento Homologado pelo SAT.");
    }
    atualizarCupomSAT(r.situacao);
    return r;
}

TRetornoManager TSAT::CancelarCFESAT(const QString& Chave_Acesso, const QString&) {
    // The SAT takes no justification.
    const QString retorno = F_SAT->IdHTTP1.postLista(QStringLiteral("/ManagerAPIWeb/nfce/cancela"),
                                                           QList<QPair<QString, QString>>{{QStringLiteral("chavenota"), Chave_Acesso}});
    validarExcecaoSAT(retorno);
    TRetornoManager r;
    if (lerRetornoCancelamentoSAT(retorno) == QLatin1String("07000")) {
        r.situacao = QStringLiteral("C");
        r.descricaoRetorno = FDescricao;
    } else {
        r.descricaoRetorno = QStringLiteral("\r Problema ao Cancelar CFe pelo SAT. \r") + FStat + QStringLiteral(": ") + FDescricao;
    }
    return r;
}

QString TSAT::ImprimirCFE(const QString& chaveAcesso) {
    try {
        const QString chave = QString::fromLatin1(net::percentEncode(chaveAcesso));
        if (FFormaImpressao == QLatin1String("E")) {
            QString caminho = QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") + chave + QStringLiteral("&Url=0&ModoImpressao=impressora");
            if (!FNomeImpressora.isEmpty()) caminho += QStringLiteral("&Impressora=") + QString::fromLatin1(net::percentEncode(FNomeImpressora));
            return F_SAT->IdHTTP1.get(caminho + QStringLiteral("&quantidade=1"));
        }
        const QString endereco = F_SAT->IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") + chave + QStringLiteral("&Url=1&ModoImpressao=PDF"));
        const QString arquivo = edoc::GetNomeDiretorioTemp() + NomeArquivoSeguro(chaveAcesso + QStringLiteral(".pdf"));
        F_SAT->IdHTTP1.baixarPDF(endereco, arquivo);
        ImprimeArquivoOuRecusa(arquivo);
        return endereco;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(sat_detalhe::texto(e));
    }
}

// ---- replies ----

QStringList TSAT::campos(const QString& retorno, int minimo) {
    if (FDelimitador.isEmpty() || !retorno.contains(FDelimitador)) throw core::Exception(sat_detalhe::kSemDelimitador);
    const QStringList c = retorno.trimmed().split(FDelimitador);
    if (c.size() < minimo) throw core::Exception(QStringLiteral("Retorno do SAT incompleto: ") + retorno.trimmed());
    return c;
}

namespace sat_detalhe {
// What follows field `n` (from 1), starting with the delimiter that ends it; empty when none does.
QString resto(const QString& retorno, const QString& d, int n) {
    int p = -1;
    for (int i = 0; i < n; ++i) {
        p = retorno.indexOf(d, p + (i == 0 ? 1 : int(d.size())));
        if (p < 0) return {};
    }
    return retorno.mid(p).trimmed();
}
}  // namespace sat_detalhe

QString TSAT::lerRetornoEnvioSAT(const QString& retorno) {
    const QStringList c = campos(retorno, 3);
    FProtocolo = c.at(0);
    FChave = c.at(1);
    FStat = c.at(2);
    FDescricao = sat_detalhe::resto(retorno.trimmed(), FDelimitador, 3);
    return FStat;
}

QString TSAT::lerRetornoCancelamentoSAT(const QString& retorno) {
    const QStringList c = campos(retorno, 2);
    FProtocolo = c.at(0);
    FStat = c.at(1);
    FDescricao = sat_detalhe::resto(retorno.trimmed(), FDelimitador, 2);
    return FStat;
}

void TSAT::lerRetornoConsultaSAT(const QString& retorno) {
    const QStringList c = campos(retorno, 10);
    const QString data = QString(c.at(4)).remove(QLatin1Char('-')).trimmed();
    static const QRegularExpression oitoDigitos(QStringLiteral("^[0-9]{8}$"));
    const QString hora = c.at(5).trimmed();
    const bool horaLida = QTime::fromString(hora, QStringLiteral("HH:mm:ss")).isValid() || QTime::fromString(hora, QStringLiteral("HH:mm")).isValid() ||
                          QTime::fromString(hora, QStringLiteral("HHmmss")).isValid();
    if (!oitoDigitos.match(data).hasMatch() || !QDate(data.left(4).toInt(), data.mid(4, 2).toInt(), data.mid(6, 2).toInt()).isValid())
        throw core::Exception(QStringLiteral("Data de emissão inválida no retorno do SAT: %1.").arg(c.at(4)));
    if (!horaLida) throw core::Exception(QStringLiteral("Data de emissão inválida no retorno do SAT: %1.").arg(c.at(5)));
    FChave = c.at(0);
    FStat = c.at(2);
    FDataEmissao = data.mid(6, 2) + QLatin1Char('/') + data.mid(4, 2) + QLatin1Char('/') + data.left(4);
    FHoraEmissao = hora.contains(QLatin1Char(':')) ? hora : hora.left(2) + QLatin1Char(':') + hora.mid(2, 2) + QLatin1Char(':') + hora.mid(4, 2);
    FNumeroCupomConsulta = c.at(6);
    FNumeroCupom = c.at(6);
    FDescricao = c.at(9);
}

void TSAT::validarExcecaoSAT(const QString& retorno) {
    if (!retorno.toUpper().contains(QLatin1String("EXCEPTION"))) return;
    QString r = retorno;
    for (int i = 0; i < 2; ++i) {
        const int p = r.indexOf(FDelimitador.isEmpty() ? QStringLiteral("|") : FDelimitador);
        if (p < 0) break;
        r = r.mid(p + (FDelimitador.isEmpty() ? 1 : int(FDelimitador.size())));
    }
    throw core::Exception(QLatin1Char(' ') + r.trimmed());
}

// ---- stores ----

void TSAT::gravarTX2SAT(const QString& texto) {
    try {
        db::execSql(sat_detalhe::conexaoSAT(), QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET txt2 = :1 WHERE id_cupom = :2; END;"), {texto, FIdCupom});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Erro ao atualizar o TX2!\r") + sat_detalhe::texto(e));
    }
}

void TSAT::atualizarCupomSAT(const QString& situacao) {
    // A status the client does not know leaves the coupon as it is.
    if (situacao.isEmpty()) return;
    try {
        db::execSql(sat_detalhe::conexaoSAT(),
                    QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET situacao = :1, chave_acesso = :2, numero_documento = :3, serie_nfe = :4,"
                                   " data_autorizacao = CASE WHEN :1 = 'A' THEN NVL(data_autorizacao, TO_DATE(:5, 'DD/MM/YYYY HH24:MI:SS'))"
                                   " ELSE data_autorizacao END"
                                   " WHERE id_cupom = :6 AND situacao <> :1; END;"),
                    {situacao, FChave, FNumeroCupomConsulta, FSerie, FDataEmissao + QLatin1Char(' ') + FHoraEmissao, FIdCupom});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Falha ao atualizar o cupom! ") + sat_detalhe::texto(e));
    }
}
