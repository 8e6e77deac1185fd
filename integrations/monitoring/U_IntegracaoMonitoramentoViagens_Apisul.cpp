// Apisul, the risk-management service of layout "A": the SMP of a loading list, sent, searched and
// cancelled over SOAP (port type ISMP), each outcome a line of the progress log and a row of the
// integration log.
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/net/TransportPolicy.h"
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"
#include "proxies/monitoramento/MonitoramentoProxies.h"
#include "frame/U_Consultas.h"

#include <QObject>
#include <QRegularExpression>

#include <limits>

// Wraps the HTTP client in a QObject so that the form can own it as a child: HTTPRIO() finds it
// again among the children, and it is freed with them.
struct TF_IntegracaoMonitoramentoViagens::RioApisul : QObject {
    soap::HttpRio rio;
};

// Helpers of their own name: the unit may share a compilation unit with the screen's.
namespace {
namespace apisul {

// Database name given to the two update statements run here, the one that stores the SMP reference
// and the one that clears it.
const QString kBase = QStringLiteral("Data_Base");
// These three names label the integration-log rows and are not used to pick the SOAP operation: a
// cancellation is logged as CancelamentoSMP while the call made is CancelaSMP.
const char* const kInsere = "InsereSMP";
const char* const kBusca = "BuscaSMP";
const char* const kCancela = "CancelamentoSMP";

// Fills a query on its first use and leaves it alone afterwards, so each send can call this again
// at no cost. Because of the guard, a query that already holds SQL text keeps it and `linhas` is
// ignored.
void prepara(db::Query& q, const char* nome, const QStringList& linhas) {
    if (q.SQL().Count() > 0) return;
    q.setName(QLatin1String(nome));
    consultas::Prepara(q, linhas);
}

// Closes before binding, so that a query left open by an earlier click is run again for the
// current loading list. The query must already hold SQL with both parameters, codigo_empresa and
// sequencial_romaneio.
void abre(db::Query& q, double empresa, double romaneio) {
    q.Close();
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    q.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(romaneio);
    q.Open();
}

// A closed query and one without rows count as null too. The order of the tests matters: the field
// is looked up only once there is a row to read.
bool nulo(db::Query& q, const char* nome) {
    return !q.Active() || q.IsEmpty() || q.FieldByName(QLatin1String(nome)).IsNull();
}

// Null, no row and closed query come back as an empty string, so callers that must tell a missing
// value from an empty one ask nulo() first.
QString texto(db::Query& q, const char* nome) { return nulo(q, nome) ? QString() : q.FieldByName(QLatin1String(nome)).AsString(); }

// Control characters have no place in XML 1.0: they go as blanks.
QString limpo(QString t) {
    // Works on its own copy and swaps character for character, so the length stays the same. A
    // carriage return is among those replaced: "A", CR, LF, "B" becomes "A", blank, LF, "B".
    for (QChar& c : t)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) c = QLatin1Char(' ');
    return t;
}

// Prefers the QString message of core::Exception, which needs no conversion; the text of other
// exceptions is read as UTF-8.
QString mensagemDe(const std::exception& e) {
    if (const auto* c = dynamic_cast<const core::Exception*>(&e)) return c->Message();
    return QString::fromUtf8(e.what());
}

// The SMP reference split as stored: the number before the first "/", the year after it.
struct ReferenciaSMP {
    // `existe` and `valida` are separate on purpose: a send is blocked by a reference that merely
    // exists, while search and cancel also need one that can be turned into numbers.
    bool existe = false;
    QString texto;
    int32_t numero = 0;
    int16_t ano = 0;
    bool valida = false;
};

// Reads the current row of an opened query into both forms of the reference, the text for messages
// and the numbers for the request. `numero` and `ano` stay 0 unless `valida` is true.
ReferenciaSMP referencia(db::Query& q) {
    ReferenciaSMP r;
    const bool semNumero = nulo(q, "NumeroSMP"), semAno = nulo(q, "AnoSMP");
    // One half is enough to count as existing. A number without a year gives existe = true and
    // valida = false, so search and cancel report it as invalid instead of asking for a send.
    r.existe = !semNumero || !semAno;
    if (!r.existe) return r;
    const QString numero = texto(q, "NumeroSMP"), ano = texto(q, "AnoSMP");
    // With "123" and "2024" the text is "123/2024"; without a year it is just "123", with no
    // trailing slash.
    r.texto = semAno ? numero : numero + QLatin1Char('/') + ano;
    bool okNumero = false, okAno = false;
    // Parsed as 64-bit and range-checked below, so that a value too large for the request's fields
    // is rejected instead of wrapping in the casts: a year of 40000 parses but exceeds 32767, and
    // the reference is invalid.
    const qlonglong n = numero.trimmed().toLongLong(&okNumero);
    const qlonglong a = ano.trimmed().toLongLong(&okAno);
    r.valida = !semAno && okNumero && okAno && n >= 0 && n <= std::numeric_limits<int32_t>::max() && a >= 0 &&
               a <= std::numeric_limits<int16_t>::max();
    if (r.valida) {
        r.numero = int32_t(n);
        r.ano = int16_t(a);
    }
    return r;
}

std::unique_ptr<soap::TXSDecimal> decimal(double valor) {
    return std::make_unique<soap::TXSDecimal>(QByteArray::number(valor, 'f', 2));
}

// The reply's error messages, each a red line.
void mostraErros(TF_IntegracaoMonitoramentoViagens& t, const ApisulLog::RetornoModelo2* retorno) {
    // A missing reply is accepted here because both callers treat it like a refusal and pass the
    // pointer on untested.
    if (!retorno) return;
    for (size_t i = 0; i < retorno->FMensagensErro.size(); ++i)
        t.exibirLog(QStringLiteral("Código: %1 - Mensagem: %2").arg(retorno->FMensagensErro[i]->FCodigo).arg(retorno->FMensagensErro[i]->FMensagem),
                    ui::clRed);
}

// The token of the resource row as a 32-bit integer; raises when it is none.
int tokenDe(db::Query& parametros) {
    // Null, blank, non-numeric and out-of-range text all leave `ok` false. A closed or empty
    // parameter query gives the same error, since texto() returns an empty string for it.
    bool ok = false;
    const int token = texto(parametros, "token").trimmed().toInt(&ok);
    if (!ok) throw core::Exception(QStringLiteral("Token Apisul inválido."));
    return token;
}

// False, after the red line and the row of status 999, when the service has no address or one
// that would carry the token in clear.
template <class Log>
bool comEndereco(TF_IntegracaoMonitoramentoViagens& t, const Log& log) {
    // The address is looked up at each call, before a request is made. `log` is a template
    // parameter because the send passes a lambda and the other two actions pass a LogSMP.
    const QString endereco = ApisulLog::EnderecoPadrao(false);
    const bool vazio = endereco.isEmpty();
    // The empty test comes first, so the transport check is made on a real address only. Any
    // verdict other than Refused lets the call go on.
    if (!vazio && net::secretTransport(endereco, false) != net::SecretTransport::Refused) return true;
    const QString linha = vazio ? QStringLiteral("Endereço do serviço Apisul não configurado.")
                                : net::refusedAddressMessage(endereco, QStringLiteral("do serviço Apisul"), false);
    t.exibirLog(linha, ui::clRed);
    log(999, linha);
    return false;
}

// Search and cancel refuse a loading list without a usable reference.
bool referenciaUsavel(TF_IntegracaoMonitoramentoViagens& t, const ReferenciaSMP& ref) {
    // Neither refusal writes an integration-log row, as no call was attempted. A missing reference
    // is shown in blue as information, a malformed one in red with its stored text.
    if (!ref.existe) {
        t.exibirLog(QStringLiteral("Romaneio não possui SMP, necessita ser enviado"), ui::clBlue);
        return false;
    }
    if (!ref.valida) {
        t.exibirLog(QStringLiteral("Referência SMP inválida: ") + ref.texto, ui::clRed);
        return false;
    }
    return true;
}

}  // namespace apisul
}  // namespace

// Creates the client on the first send and returns the same one on later sends.
TF_IntegracaoMonitoramentoViagens::RioApisul& TF_IntegracaoMonitoramentoViagens::HTTPRIO() {
    // RioApisul has no Q_OBJECT macro, so Qt's own cast and findChild cannot tell it apart; the
    // C++ cast does.
    for (QObject* filho : children())
        if (auto* r = dynamic_cast<RioApisul*>(filho)) return *r;
    auto* r = new RioApisul;
    r->setParent(this);
    // Lets the form see the request before it goes out. Capturing `this` holds because the client
    // is a child of the form and does not outlive it.
    r->rio.OnBeforeExecute = [this](const QString& metodo, QByteArray& pedido) { HTTPRIOBeforeExecute(metodo, pedido); };
    return *r;
}

// Replaces the content of the token element by three asterisks and keeps its tags and attributes.
// The pattern wants a blank or the closing bracket right after the name, so an element whose name
// merely begins with "token" is left as it is.
QString TF_IntegracaoMonitoramentoViagens::mascaraTokenSoap(const QByteArray& request) {
    static const QRegularExpression token(QStringLiteral("(<token(?:\\s[^>]*)?>)[^<]*(</token>)"));
    return QString::fromUtf8(request).replace(token, QStringLiteral("\\1***\\2"));
}

// Joins street and number as "street,number". When the result would pass 50 characters the street
// is cut and the number is kept: a street of 60 with number "1234" is cut to 49 - 4 = 45, which
// gives 45 + 1 + 4 = 50.
QString TF_IntegracaoMonitoramentoViagens::enderecoComNumero(const QString& rua, const QString& numero) {
    QString r = rua.trimmed();
    const QString n = numero.trimmed();
    if (r.size() + 1 + n.size() > 50) r = r.left(std::min<qsizetype>(r.size(), 49) - n.size());
    return r + QLatin1Char(',') + n;
}

namespace {
namespace apisul {

// Sets the SQL of the four queries that feed a send. Each takes the same two parameters, which is
// what lets abre() open them all; Q_ValidaStatusRomaneio and Q_ParametrosIntegracao are not set
// here.
void preparaConsultas(TF_IntegracaoMonitoramentoViagens& t) {
    {
        // The joins are inner, so a loading list without a carrier yields no row at all; the send
        // turns that into its "sem transportadora" error.
        prepara(t.Q_RomaneioApisul, "Q_RomaneioApisul",
                  {QStringLiteral("select r.data_saida, e.cgc cnpj_empresa, t.cgc transportadora_cnpj, r.observacoes"),
                   QStringLiteral("  from palun_ven.romaneio r"),
                   QStringLiteral("  join palun_fis.empresa e on e.codigo_empresa = r.codigo_empresa"),
                   QStringLiteral("  join palun_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora"),
                   QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
                   QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio")});
        // The plate loses blanks and hyphens, so "ABC-1234" is sent as "ABC1234". Fleet type and
        // carrier are left joins: their absence gives empty texts, not a missing vehicle.
        prepara(t.Q_VeiculoApisul, "Q_VeiculoApisul",
                  {QStringLiteral("select replace(replace(eq.numero_placa, ' ', ''), '-', '') placa, tf.descricao tipofrota,"),
                   QStringLiteral("       t.cgc transportadora_cnpj"),
                   QStringLiteral("  from palun_ven.romaneio r"),
                   QStringLiteral("  join palun_fro.equipamento eq on eq.codigo_equipamento = r.codigo_veiculo"),
                   QStringLiteral("  left join palun_fro.tipo_frota tf on tf.codigo_tipo = eq.codigo_tipo"),
                   QStringLiteral("  left join palun_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora"),
                   QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
                   QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio"),
                   QStringLiteral("   and eq.codigo_equipamento is not null")});
        // The alias TipoMotorista holds the kind of document, 2 for an entity of type 'J' and 1
        // otherwise, and is sent as such. An employee without an entity still gives a row, with 1
        // and an empty document number.
        prepara(t.Q_MotoristaApisul, "Q_MotoristaApisul",
                  {QStringLiteral("select f.nome motorista_nome, en.cpf_cnpj cpf_cnpj_moto,"),
                   QStringLiteral("       case when en.tipo_entidade = 'J' then 2 else 1 end TipoMotorista"),
                   QStringLiteral("  from palun_ven.romaneio r"),
                   QStringLiteral("  join palun_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista"),
                   QStringLiteral("  left join palun_ven.entidade en on en.id_entidade = f.id_entidade"),
                   QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
                   QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio")});
        // Inner level: one row per order's delivery point (the place when the order has one, else
        // the client), the loading list's invoiced value on each; outer level: one row per point.
        const QString local = QStringLiteral("le.sequencial_local_entrega is not null");
        // Picks a column from the delivery place or the client by one and the same test, so that
        // an address is not mixed from both. For "uf" it gives: case when
        // le.sequencial_local_entrega is not null then le.uf else c.uf end.
        auto de = [&local](const char* coluna) {
            return QStringLiteral("case when %1 then le.%2 else c.%2 end").arg(local, QLatin1String(coluna));
        };
        // Swaps three capital letters for plain ones, so 'CONCEIÇÃO' becomes 'CONCEICAO'. It is
        // applied to the trade name and the street, not to the city or the district.
        auto semCedilha = [](const QString& e) {
            return QStringLiteral("replace(replace(replace(%1, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')").arg(e);
        };
        // The aliases of the outer select are the names the send reads, so the two must change
        // together. Points whose state is 'EX' are left out, and so are those with no state,
        // because a comparison with null is not true in SQL.
        prepara(t.Q_LocalEntregaApisul, "Q_LocalEntregaApisul",
                  {QStringLiteral("select x.codigo_cliente CODIGO_CLIENTE, x.rua RUA, x.numero NUMERO, x.cidade MUNICIPIO,"),
                   QStringLiteral("       x.uf ESTADO, x.cep CEP, 'DEMAIS PERCURSOS' PROJETO, 'DIVERSOS' TIPO_CARGA, sum(x.valor) VALOR"),
                   QStringLiteral("  from (select distinct c.codigo_cliente,"),
                   QStringLiteral("               substr(%1, 1, 30) nome_fantazia,").arg(semCedilha(QStringLiteral("c.nome_fantazia"))),
                   QStringLiteral("               %1 rua,").arg(semCedilha(de("endereco"))),
                   QStringLiteral("               %1 numero,").arg(de("numero")),
                   QStringLiteral("               substr(%1, 1, 30) cidade,").arg(de("cidade")),
                   QStringLiteral("               substr(%1, 1, 30) bairro,").arg(de("bairro")),
                   QStringLiteral("               %1 uf,").arg(de("uf")),
                   QStringLiteral("               palun.so_numero(%1) cep,").arg(de("cep")),
                   QStringLiteral("               substr(to_char(%1), 1, 10) latitude,").arg(de("latitude")),
                   QStringLiteral("               substr(to_char(%1), 1, 10) longitude,").arg(de("longitude")),
                   QStringLiteral("               substr(replace(replace(replace(c.cgc, '.', ''), '/', ''), '-', ''), 1, 14) cgc,"),
                   QStringLiteral("               ci.codigo_ibge codigo_municipio_ibge,"),
                   QStringLiteral("               p.ordem_carregamento, p.sequencial_local_entrega,"),
                   QStringLiteral("               le.id_cidade codigo_cidade_local, c.id_cidade codigo_cidade_cliente,"),
                   QStringLiteral("               substr(tc.codigo_tipo_cadastro, 1, 5) tipo_cadastro,"),
                   QStringLiteral("               (select nvl(sum(nvl(v.valor_total_contabil, 0)), 0)"),
                   QStringLiteral("                  from palun_ven.v_relacao_faturamento v"),
                   QStringLiteral("                 where v.sequencial_romaneio = r.sequencial_romaneio) valor"),
                   QStringLiteral("          from palun_ven.romaneio r"),
                   QStringLiteral("          join palun_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio"),
                   QStringLiteral("          join palun_fin.cliente c on c.codigo_cliente = nvl(p.codigo_cliente_remessa, p.codigo_cliente)"),
                   QStringLiteral("          left join palun_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega"),
                   QStringLiteral("          left join palun_fin.tipo_cadastro tc on tc.codigo_tipo_cadastro = c.codigo_tipo_cadastro"),
                   QStringLiteral("          left join palun_fin.cidade ci on ci.codigo = %1").arg(de("id_cidade")),
                   QStringLiteral("         where r.codigo_empresa = :codigo_empresa"),
                   QStringLiteral("           and r.sequencial_romaneio = :sequencial_romaneio"),
                   QStringLiteral("           and upper(%1) <> 'EX') x").arg(de("uf")),
                   QStringLiteral(" group by x.codigo_cliente, x.nome_fantazia, x.rua, x.numero, x.cidade, x.bairro, x.uf, x.cep,"),
                   QStringLiteral("          x.latitude, x.longitude, x.cgc, x.codigo_municipio_ibge")});
    }
}

}  // namespace apisul
}  // namespace

// Sends the loading list: refuses one that has a reference, builds the SMP from the four queries,
// calls the service, then stores the reference returned. Database errors up to the `try` go to the
// caller; later ones become a red line and a log row.
void TF_IntegracaoMonitoramentoViagens::btnApisulEnviaClick(QObject*) {
    apisul::preparaConsultas(*this);
    apisul::abre(Q_ValidaStatusRomaneio, vCodigoEmpresa, vSequencialRomaneio);
    // Tests `existe` and not `valida`: even a malformed reference blocks a second send, until it
    // is cleared.
    if (apisul::referencia(Q_ValidaStatusRomaneio).existe) {
        exibirLog(QStringLiteral("Romaneio já possui SMP"), ui::clGreen);
        return;
    }
    const QString recurso = apisul::texto(Q_ParametrosIntegracao, "nome_recurso");
    // A null id is logged as 0. Q_ParametrosIntegracao is not opened in this method, so it must be
    // open on the row of this integration beforehand.
    const double idApi = apisul::nulo(Q_ParametrosIntegracao, "id_integracao_api") ? 0 : Q_ParametrosIntegracao.FieldByName(QStringLiteral("id_integracao_api")).AsFloat();
    // Captures by reference and reads mmRequest when called, not here, so a row written after the
    // call carries the request text the memo holds by then.
    auto log = [&](int status, const QString& retorno) {
        GravaLogIntegracao(recurso, 0, idApi, status, numeroRomaneio(), mmRequest->Text(), retorno, QLatin1String(apisul::kInsere));
    };
    // Emptied before anything can fail; otherwise a row logged for an early failure would carry
    // the request of the previous send.
    mmRequest->Clear();
    try {
        exibirLog(QStringLiteral("Enviando Romaneio:") + numeroRomaneio(), ui::clBlack);
        // Token and address are checked before the SMP is built, so a bad configuration costs no
        // queries. An invalid token raises and ends in the handler below with status 500.
        token = apisul::tokenDe(Q_ParametrosIntegracao);
        // The refusal has already been shown and logged with 999, hence the plain return.
        if (!apisul::comEndereco(*this, log)) return;

        auto smp = std::make_unique<ApisulLog::SMPModeloIntegracao>();
        apisul::abre(Q_RomaneioApisul, vCodigoEmpresa, vSequencialRomaneio);
        if (Q_RomaneioApisul.IsEmpty())
            throw core::Exception(QStringLiteral("Romaneio ") + numeroRomaneio() + QStringLiteral(" sem transportadora."));
        // Checked explicitly because the travel start is derived from this date and a null has no
        // day to send.
        if (apisul::nulo(Q_RomaneioApisul, "data_saida"))
            throw core::Exception(QStringLiteral("Romaneio ") + numeroRomaneio() + QStringLiteral(" sem data de saída."));
        // The day of departure at midnight, UTC minus three hours, whatever the time.
        const QDate saida = Q_RomaneioApisul.FieldByName(QStringLiteral("data_saida")).AsDateTime().toDate();
        // The offset is in minutes: -180 is three hours behind UTC. A departure on 5 March at
        // 14:30 is sent as 5 March 00:00 at that offset.
        smp->SetDataInicioViagem(std::make_unique<soap::TXSDateTime>(saida.year(), saida.month(), saida.day(), 0, 0, 0, 0, -180));
        smp->SetIdTipoOperacao(2);
        smp->SetCNPJEmbarcador(apisul::texto(Q_RomaneioApisul, "cnpj_empresa"));
        smp->SetCNPJTransportadora(apisul::texto(Q_RomaneioApisul, "transportadora_cnpj"));
        smp->SetObservacao(apisul::limpo(apisul::texto(Q_RomaneioApisul, "observacoes")));

        apisul::abre(Q_VeiculoApisul, vCodigoEmpresa, vSequencialRomaneio);
        // Without a vehicle the list is left unset in the SMP instead of being set empty; drivers
        // and points below follow the same rule.
        if (!Q_VeiculoApisul.IsEmpty()) {
            ApisulLog::ArrayOfVeiculoModeloIntegracao veiculos;
            for (Q_VeiculoApisul.First(); !Q_VeiculoApisul.Eof(); Q_VeiculoApisul.Next()) {
                auto v = std::make_unique<ApisulLog::VeiculoModeloIntegracao>();
                v->SetEmitenteCNPJ(apisul::texto(Q_VeiculoApisul, "transportadora_cnpj"));
                v->SetIdTipoClassificacao(1);
                v->SetTipoVeiculo(apisul::limpo(apisul::texto(Q_VeiculoApisul, "tipofrota")));
                v->SetIdPerfil(1);
                v->SetIdTipoFaturamento(2);
                v->SetPlaca(apisul::texto(Q_VeiculoApisul, "placa"));
                v->SetAutonomo(true);
                // Ownership moves into the array, then with the array into the SMP, so `v` must
                // not be used after this line.
                veiculos.push_back(std::move(v));
            }
            smp->SetVeiculos(std::move(veiculos));
        }

        apisul::abre(Q_MotoristaApisul, vCodigoEmpresa, vSequencialRomaneio);
        if (!Q_MotoristaApisul.IsEmpty()) {
            ApisulLog::ArrayOfMotoristaModeloIntegracao motoristas;
            for (Q_MotoristaApisul.First(); !Q_MotoristaApisul.Eof(); Q_MotoristaApisul.Next()) {
                auto m = std::make_unique<ApisulLog::MotoristaModeloIntegracao2>();
                m->SetNome(apisul::limpo(apisul::texto(Q_MotoristaApisul, "motorista_nome")));
                m->SetIdTipoMotorista(1);
                m->SetNumeroDocumento(apisul::texto(Q_MotoristaApisul, "cpf_cnpj_moto"));
                // Takes the TipoMotorista column as the document type, matching the number set
                // above; the driver type itself is the fixed 1.
                m->SetIdTipoDocumento(int16_t(Q_MotoristaApisul.FieldByName(QStringLiteral("TipoMotorista")).AsInteger()));
                motoristas.push_back(std::move(m));
            }
            smp->SetMotoristas(std::move(motoristas));
        }

        apisul::abre(Q_LocalEntregaApisul, vCodigoEmpresa, vSequencialRomaneio);
        Q_LocalEntregaApisul.FetchAll();
        if (!Q_LocalEntregaApisul.IsEmpty()) {
            ApisulLog::ArrayOfSMPPontoModeloIntegracao pontos;
            for (Q_LocalEntregaApisul.First(); !Q_LocalEntregaApisul.Eof(); Q_LocalEntregaApisul.Next()) {
                auto p = std::make_unique<ApisulLog::SMPPontoModeloIntegracao2>();
                p->SetIdentificador(apisul::texto(Q_LocalEntregaApisul, "CODIGO_CLIENTE"));
                // Joined and cut first, cleaned afterwards: cleaning keeps the length, so the cut
                // still holds.
                p->SetEndereco(apisul::limpo(enderecoComNumero(apisul::texto(Q_LocalEntregaApisul, "RUA"), apisul::texto(Q_LocalEntregaApisul, "NUMERO"))));
                p->SetCidade(apisul::limpo(apisul::texto(Q_LocalEntregaApisul, "MUNICIPIO")));
                p->SetEstado(apisul::texto(Q_LocalEntregaApisul, "ESTADO"));
                p->SetPais(QStringLiteral("BR"));
                p->SetCEP(apisul::texto(Q_LocalEntregaApisul, "CEP"));
                p->SetTempoPermanencia(1);
                p->SetIdTipoPontoSMP(2);
                auto carga = std::make_unique<ApisulLog::SMPPontoCargaModeloIntegracao>();
                carga->SetProjeto(apisul::texto(Q_LocalEntregaApisul, "PROJETO"));
                carga->SetTipoCarga(apisul::texto(Q_LocalEntregaApisul, "TIPO_CARGA"));
                carga->SetValorCarga(apisul::decimal(Q_LocalEntregaApisul.FieldByName(QStringLiteral("VALOR")).AsFloat()));
                // Each point carries exactly one cargo, with the summed value of its row.
                ApisulLog::ArrayOfSMPPontoCargaModeloIntegracao cargas;
                cargas.push_back(std::move(carga));
                p->SetCargas(std::move(cargas));
                pontos.push_back(std::move(p));
            }
            smp->SetPontos(std::move(pontos));
        }

        // A failed call ends as any other failure below: "Erro: " and the status-500 row.
        const auto retorno = ApisulLog::GetISMP(false, {}, &HTTPRIO().rio)->porta().InsereSMP(token, smp.get());
        // No reply and a reply marked as failed are both refusals: they are logged with 400 and
        // leave the loading list unchanged, so it can be sent again.
        if (!retorno || !retorno->FTransacaoOk) {
            apisul::mostraErros(*this, retorno.get());
            log(400, memoRetorno->toPlainText());
            return;
        }
        // Builds the text "number/year", for example "123/2024", the form in which the reference
        // is stored.
        const QString ref = QString::number(retorno->FNumeroSMP) + QLatin1Char('/') + QString::number(retorno->FAnoSMP);
        // The loading list is updated once per success message. The reference is the same each
        // time, while the status takes the message's code, so with several messages the code of
        // the last one stays.
        for (size_t i = 0; i < retorno->FMensagensSucesso.size(); ++i) {
            const ApisulLog::RetornoMensagem2& m = *retorno->FMensagensSucesso[i];
            exibirLog(QStringLiteral("Código: %1 - %2").arg(m.FCodigo).arg(m.FMensagem), ui::clGreen);
            db::Query grava;
            grava.setDatabaseName(apisul::kBase);
            grava.SQL().setLines({QStringLiteral("update palun_ven.romaneio"),
                                  QStringLiteral("   set status_monitoramento = :status_monitoramento,"),
                                  QStringLiteral("       id_integracao_apisul = :id_integracao_apisul"),
                                  QStringLiteral(" where sequencial_romaneio = :sequencial_romaneio")});
            grava.ParamByName(QStringLiteral("status_monitoramento")).setAsInteger(m.FCodigo);
            grava.ParamByName(QStringLiteral("id_integracao_apisul")).setAsString(ref);
            grava.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(vSequencialRomaneio);
            grava.ExecSQL();
        }
        for (size_t i = 0; i < retorno->FMensagensAviso.size(); ++i)
            exibirLog(QStringLiteral("Código: %1 - %2").arg(retorno->FMensagensAviso[i]->FCodigo).arg(retorno->FMensagensAviso[i]->FMensagem),
                      ui::clBlue);
        exibirLog(QStringLiteral("SMP Inserido"), ui::clGreen);
        // The manager reads this flag as "the trip was accepted": only an SMP that was issued
        // (a success message stored its status) counts.
        if (retorno->FMensagensSucesso.size() > 0) vViagemFaturada = true;
        log(200, memoRetorno->toPlainText());
    } catch (const core::EAbort&) {
        // This handler must stand before the general one: a silent abort goes on to the caller
        // without an "Erro: " line or a log row.
        throw;
    } catch (const std::exception& e) {
        // Reached by failures of the data, the SOAP call or the update alike. One text serves the
        // screen and the log, so the two agree.
        const QString linha = QStringLiteral("Erro: ") + apisul::mensagemDe(e);
        exibirLog(linha, ui::clRed);
        log(500, linha);
    }
}

namespace {
namespace apisul {

// The integration-log rows of search and cancel: no request text.
struct LogSMP {
    // Holds the form by reference and the label by pointer, so it must not outlive either; both
    // actions keep it as a local and pass the constants above.
    TF_IntegracaoMonitoramentoViagens& t;
    const char* identificador;
    QString recurso;
    double idApi = 0;
    void operator()(int status, const QString& retorno) const {
        t.GravaLogIntegracao(recurso, 0, idApi, status, t.numeroRomaneio(), QString(), retorno, QLatin1String(identificador));
    }
};

// Search and cancel: the reference and the address checked, `linha` shown, the call made with the
// reference's number and year on a client of its own. A failed call is shown, logged with
// `statusFalha` and stops the action silently; a refusal shows its errors and is logged with 400.
// Null when the action ends here.
template <class Pedido, class Retorno>
std::unique_ptr<Retorno> consultaSMP(TF_IntegracaoMonitoramentoViagens& t, const LogSMP& log, const char* linha, bool tokenPrimeiro,
                                     int statusFalha, std::unique_ptr<Retorno> (ApisulLog::ISMP::*operacao)(int32_t, const Pedido*)) {
    // Decides which problem is reported first. Cancel reads the token before the reference; search
    // reads it after the reference is accepted and the progress line shown. In both cases an
    // invalid token raises to the caller without a log row.
    if (tokenPrimeiro) t.token = tokenDe(t.Q_ParametrosIntegracao);
    abre(t.Q_ValidaStatusRomaneio, t.vCodigoEmpresa, t.vSequencialRomaneio);
    const ReferenciaSMP ref = referencia(t.Q_ValidaStatusRomaneio);
    if (!referenciaUsavel(t, ref)) return nullptr;
    t.exibirLog(QLatin1String(linha) + t.numeroRomaneio(), ui::clBlack);
    if (!tokenPrimeiro) t.token = tokenDe(t.Q_ParametrosIntegracao);
    if (!comEndereco(t, log)) return nullptr;
    Pedido pedido;
    pedido.SetNumeroSMP(ref.numero);
    pedido.SetAnoSMP(ref.ano);
    std::unique_ptr<Retorno> retorno;
    try {
        // The member pointer selects the operation, and the types of request and reply are deduced
        // from it. No client is passed, so the form's request hook is not attached.
        retorno = (ApisulLog::GetISMP(false)->porta().*operacao)(t.token, &pedido);
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Erro: ") + mensagemDe(e);
        t.exibirLog(texto, ui::clRed);
        log(statusFalha, texto);
        // Raises, so control does not fall through to the reply test below and the caller's
        // remaining steps are skipped.
        core::Abort();
    }
    // Same rule as in the send: a missing reply counts as a refusal.
    if (!retorno || !retorno->FTransacaoOk) {
        mostraErros(t, retorno.get());
        log(400, t.memoRetorno->toPlainText());
        return nullptr;
    }
    return retorno;
}

// Takes the resource name and id once, at the start of the action. The braces fill LogSMP in the
// order of its fields, so the two must stay in step.
LogSMP logSMP(TF_IntegracaoMonitoramentoViagens& t, const char* identificador) {
    return {t, identificador, texto(t.Q_ParametrosIntegracao, "nome_recurso"),
            nulo(t.Q_ParametrosIntegracao, "id_integracao_api") ? 0 : t.Q_ParametrosIntegracao.FieldByName(QStringLiteral("id_integracao_api")).AsFloat()};
}

}  // namespace apisul
}  // namespace

// Asks for the state of the stored SMP and shows it; the loading list is not changed. A failed
// call is logged with 500.
void TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick(QObject*) {
    const apisul::LogSMP log = apisul::logSMP(*this, apisul::kBusca);
    const auto retorno = apisul::consultaSMP(*this, log, "Iniciando Busca Romaneio:", false, 500, &ApisulLog::ISMP::BuscaSMP);
    if (!retorno) return;
    log(200, memoRetorno->toPlainText());
    // The reply may succeed without SMP data, hence the test. The status line comes after the log
    // row has been written.
    if (retorno->FSMP) exibirLog(retorno->FSMP->FStatus, ui::clGreen);
}

// Cancels the stored SMP and, once confirmed, clears the loading list. Unlike the search, it reads
// the token first and logs a failed call with 400.
void TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick(QObject*) {
    const apisul::LogSMP log = apisul::logSMP(*this, apisul::kCancela);
    const auto retorno = apisul::consultaSMP(*this, log, "Cancelando Romaneio:", true, 400, &ApisulLog::ISMP::CancelaSMP);
    if (!retorno) return;
    // The stored reference is cleared only when the reply carries the cancelled SMP; otherwise the
    // loading list keeps it.
    if (!retorno->FSMPCancelada) return;
    db::Query limpa;
    limpa.setDatabaseName(apisul::kBase);
    // Undoes what the send stored, the status back to 0 and the reference to null. It runs before
    // the 200 row and the green line, so a failed update raises before success is reported.
    limpa.SQL().setLines({QStringLiteral("update palun_ven.romaneio"),
                          QStringLiteral("   set status_monitoramento = 0, id_integracao_apisul = null"),
                          QStringLiteral(" where sequencial_romaneio = :sequencial_romaneio")});
    limpa.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(vSequencialRomaneio);
    limpa.ExecSQL();
    log(200, memoRetorno->toPlainText());
    exibirLog(QStringLiteral("Cancelamento SMP Concluído"), ui::clGreen);
}
