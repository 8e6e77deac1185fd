/*
 * Runs a loading list's trip through the monitoring provider whose letter the company's parameters
 * hold, with the Trafegus registry and trip operations worked out in full. FormShow loads the
 * parameters and the loading list, ValidaParametrizacao checks the requested action against the
 * stored trip status, and each operation then finds its resource row, builds its JSON, sends it
 * through envia and records the outcome with GravaLogIntegracao. The operations share the current
 * row of Q_ParametrosIntegracao, from which address, credentials and resource id are read, so a
 * resource must be looked up before a request is built. Outcomes travel by several channels at
 * once: the return value, vErro, vMsgRetorno, the fields filled by registraFalha, and core::Abort
 * for failures already shown to the user. Texts for JSON and SQL come from the queries by way of
 * campo, which turns a closed or empty query into an empty text.
 */
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "integrations/rest/Integracao_Tabelas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Settings.h"
#include "platform/db/Field.h"
#include "platform/net/TransportPolicy.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

// Refers to the form without owning it. The destructor sets it back to null when it points to the
// form being destroyed, so code that uses it has to expect null.
TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens = nullptr;

namespace {

// The database the log insert and the resource stamp go to when bancoLogIntegracao is empty.
const QString kBase = QStringLiteral("Data_Base");
// In this mask mm is the month and nn the minute. GravaLogIntegracao writes the resource's stamp
// with it and leCarimbo reads that text back with Qt's letters, where MM is the month and mm the
// minute. Both must describe the same layout: if one changes alone, the stamp becomes unreadable
// and the stored token is not reused.
const QString kMascaraDataHora = QStringLiteral("dd/mm/yyyy hh:nn:ss");
// How long a stored token counts as usable, from the resource's stamp. Date-times are counted in
// days, so the comparison in Autenticacao uses 120 / (24 * 60), about 0.0833 of a day.
constexpr int kMinutosToken = 120;

// Gives the query the name of its member and hands its SQL to consultas::Prepara. Nothing is
// opened here; parameters are bound when a caller opens the query.
void prepara(db::Query& q, const char* nome, const QStringList& linhas) {
    q.setName(QLatin1String(nome));
    consultas::Prepara(q, linhas);
}

// The company and loading list of the screen on a query that takes them.
void abreRomaneio(db::Query& q, double empresa, double romaneio) {
    // Closing first makes the query run again with the new values. Just these two parameters are
    // set here, so a query with a further one, such as id_cte or codigo_cliente, needs it bound by
    // the caller before this call, because the query is opened at the end.
    q.Close();
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    q.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(romaneio);
    q.Open();
}

// A closed query or one without rows gives an empty text instead of an error, so bodies and
// messages can be built from optional data. A caller that must tell a missing value from a text
// has to ask nulo.
QString campo(db::Query& q, const char* nome) {
    if (!q.Active() || q.IsEmpty()) return QString();
    return q.FieldByName(QLatin1String(nome)).AsString();
}

// No open query and no row count as null too, so the parameter checks treat an unknown company
// like a column left blank.
bool nulo(db::Query& q, const char* nome) {
    return !q.Active() || q.IsEmpty() || q.FieldByName(QLatin1String(nome)).IsNull();
}

// A string comes without its quotes, null as an empty text, and other values as their JSON text:
// 123 becomes "123" and true becomes "true". That lets a code be read alike whether the service
// sends it as a number or as a string.
QString textoDoValor(const net::Json& v) {
    if (v.is_string()) return net::fromUtf8(v.get<std::string>());
    if (v.is_null()) return QString();
    return QString::fromUtf8(net::dump(v));
}

// Thrown to leave all levels of buscaCampoJson at once, where an empty return would just let the
// outer object go on with its next member. It does not derive from std::exception, so the catch
// (...) of getCamposJsonString is what receives it and turns it into an empty result.
struct FimDaBusca {};

// Depth-first, the first element of an array standing for it; a match ends its object.
QString buscaCampoJson(const net::Json& objeto, const QString& chave) {
    // Reached with a non-object when the whole text is not an object or when an array's first
    // element is a plain value. For {"avisos":["x"],"codigo":5} the search enters avisos first,
    // meets "x" and ends with nothing found.
    if (!objeto.is_object()) throw FimDaBusca{};
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        const net::Json& valor = it.value();
        if (valor.is_object() || valor.is_array()) {
            // Of an array just the first element is searched, and an empty array ends the whole
            // search. With {"dados":{"veiculo":[{"codigo":7},{"codigo":8}]}} the key codigo gives
            // "7".
            const net::Json& interno = valor.is_array() ? (valor.empty() ? throw FimDaBusca{} : valor.front()) : valor;
            const QString achado = buscaCampoJson(interno, chave);
            // An empty result from the inner object, whether the key was absent there or its value
            // was empty, lets the search go on with the next member of this object.
            if (!achado.isEmpty()) return achado;
            continue;
        }
        // The key is compared without regard to case or surrounding blanks, and just for plain
        // values: a member holding an object or array was already handled above, so its own name
        // cannot match, only names inside it.
        if (net::fromUtf8(it.key()).trimmed().compare(chave, Qt::CaseInsensitive) == 0) return textoDoValor(valor);
    }
    return QString();
}

// Changes the value in place, at any depth of objects and arrays. Names are compared exactly, so a
// member spelled with other capitals is left as it is.
void mascara(net::Json& v, std::initializer_list<const char*> membros) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool segredo = false;
            for (const char* m : membros)
                if (it.key() == m) segredo = true;
            // The whole value is replaced, an object or array included, so nothing below a named
            // member remains to be walked.
            if (segredo) it.value() = "***";
            else mascara(it.value(), membros);
        }
    } else if (v.is_array()) {
        for (auto& e : v) mascara(e, membros);
    }
}

// The local clock's text of the log stamps, read back as a date-time (null when unreadable).
bool leCarimbo(const QString& texto, core::TDateTime& valor) {
    // Qt's pattern for the text that kMascaraDataHora writes. An empty or differently laid out
    // text gives an invalid date-time, and the function returns false without touching valor.
    const QDateTime dt = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!dt.isValid()) return false;
    valor = core::TDateTime::fromDateTime(dt);
    return true;
}

}  // namespace

monitoramento::LogVisivel& monitoramento::logGerenciador() {
    // One hook for the whole process, created on first use. It is returned by reference so that
    // another part can install a function in it; while it is empty, exibirLog writes to the form's
    // own log.
    static LogVisivel log;
    return log;
}

// Parses the text, masks the named members and writes the JSON again, so the spacing of the result
// may differ from the input. It works on a copy: the text that is sent stays unmasked.
QString monitoramento::mascaraSegredos(const QString& json, std::initializer_list<const char*> membros) {
    try {
        net::Json v = net::Json::parse(json.toStdString());
        mascara(v, membros);
        return QString::fromUtf8(net::dump(v));
    } catch (const std::exception&) {
        // Text that is not JSON cannot be masked member by member, so one that mentions a named
        // member is dropped whole: with "token" as the name, token=abc becomes "***", while "Bad
        // Gateway" is returned unchanged.
        for (const char* m : membros)
            if (json.contains(QLatin1String(m))) return QStringLiteral("***");
        return json;
    }
}

// Prepares the queries, binds the data source and builds the window by hand. No query is opened:
// the company and loading list are read from the members when FormShow runs, so the creator can
// set them after construction and before showing the form.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(QWidget* owner)
    : ui::Form(owner, QStringLiteral("F_IntegracaoMonitoramentoViagens")), DS_Romaneio(QStringLiteral("DS_Romaneio")) {
    setCaption(QStringLiteral("Integração Monioramento de Viagem"));

    // One row per company: the provider's letter in layout_integracao and, for each provider, the
    // id of its API. FormShow and ValidaParametrizacao read the column that belongs to the letter.
    prepara(Q_Parametros, "Q_Parametros",
            {QStringLiteral("select p.codigo_empresa, p.layout_integracao, p.id_api_carga_pathfind, p.id_api_carga_trafegus,"),
             QStringLiteral("       p.codigo_pgr_padrao, p.id_api_ravex, p.id_empresa_ravex, p.id_embarcador_ravex, p.id_api_apisul"),
             QStringLiteral("  from palun_ven.parametros p"),
             QStringLiteral(" where p.codigo_empresa = :codigo_empresa")});
    // Gives the resource of an API by name, with recurso as the complete address: the API's base
    // followed by the resource's path. The name is compared and returned in capitals, which is why
    // callers compare it with ARecurso.toUpper(). Should a name occur twice, the lowest id comes
    // first and is the row used.
    prepara(Q_ParametrosIntegracao, "Q_ParametrosIntegracao",
            {QStringLiteral("select api.id_integracao_api, api.nome integracao, trim(api.dominio) operador,"),
             QStringLiteral("       trim(api.usuario) usuario, trim(api.senha) senha, trim(api.token) token,"),
             QStringLiteral("       upper(r.nome_recurso) nome_recurso, api.url || r.stored_procedure recurso,"),
             QStringLiteral("       r.id_integracao_recurso, r.ponteiro_integracao dataInicial"),
             QStringLiteral("  from palun_mat.integracao_api api"),
             QStringLiteral("  join palun_mat.integracao_recurso r on r.id_integracao_api = api.id_integracao_api"),
             QStringLiteral(" where upper(r.nome_recurso) = upper(:nome_recurso)"),
             QStringLiteral("   and api.id_integracao_api = :id_integracao_api"),
             QStringLiteral(" order by r.id_integracao_recurso")});
    // The validity is counted on the local clock from the stamp (validadeToken below).
    prepara(Q_ValidaToken, "Q_ValidaToken",
            {QStringLiteral("select api.nome integracao, upper(r.nome_recurso) nome_recurso, trim(api.token) token,"),
             QStringLiteral("       r.ponteiro_integracao ponteiro, r.frequencia"),
             QStringLiteral("  from palun_mat.integracao_api api"),
             QStringLiteral("  join palun_mat.integracao_recurso r on r.id_integracao_api = api.id_integracao_api"),
             QStringLiteral(" where upper(r.nome_recurso) = upper(:nome_recurso)"),
             QStringLiteral("   and api.id_integracao_api = :id_integracao_api"),
             QStringLiteral(" order by r.id_integracao_recurso")});
    // Splits id_integracao_apisul at the slash: "815/7" gives NumeroSMP 815 and AnoSMP 7. Without
    // a slash the whole text goes to NumeroSMP and AnoSMP is null. A loading list without a status
    // reads as '0', which ValidaParametrizacao takes as not sent.
    prepara(Q_ValidaStatusRomaneio, "Q_ValidaStatusRomaneio",
            {QStringLiteral("select nvl(r.status_monitoramento, '0') status_monitoramento,"),
             QStringLiteral("       case when instr(r.id_integracao_apisul, '/') > 0"),
             QStringLiteral("            then substr(r.id_integracao_apisul, 1, instr(r.id_integracao_apisul, '/') - 1)"),
             QStringLiteral("            else r.id_integracao_apisul end NumeroSMP,"),
             QStringLiteral("       case when instr(r.id_integracao_apisul, '/') > 0"),
             QStringLiteral("            then substr(r.id_integracao_apisul, instr(r.id_integracao_apisul, '/') + 1) end AnoSMP"),
             QStringLiteral("  from palun_ven.romaneio r"),
             QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
             QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio")});
    // Returns the orders that still lack the route id, so an empty result is the good case. The
    // order by makes the message name the lowest such order.
    prepara(Q_ValidaRotaIdRomaneio, "Q_ValidaRotaIdRomaneio",
            {QStringLiteral("select p.rota_monitoramento_id, p.sequencial_pedido"),
             QStringLiteral("  from palun_ven.romaneio r"),
             QStringLiteral("  join palun_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio"),
             QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
             QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio"),
             QStringLiteral("   and p.rota_monitoramento_id is null"),
             QStringLiteral(" order by p.sequencial_pedido")});
    // The reverse of the query above: here a row is what is wanted, and one order with a value is
    // enough to pass the check.
    prepara(Q_ValidaRotaMonitoramentoPOI, "Q_ValidaRotaMonitoramentoPOI",
            {QStringLiteral("select distinct p.rota_monitoramento_poi, p.rota_monitoramento_id"),
             QStringLiteral("  from palun_ven.romaneio r"),
             QStringLiteral("  join palun_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio"),
             QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
             QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio"),
             QStringLiteral("   and p.rota_monitoramento_poi is not null")});
    // One row per order, with the data of the loading list, vehicle and driver repeated, so
    // reading the first row is enough for those. Orders and vehicle are inner joins: without
    // either the query is empty and the values read from it are empty texts. Driver and entity are
    // left joins and may be null. The order number is padded to 15 digits, so 123 becomes
    // 000000000000123, and a tipo_rodado outside the listed codes gives null.
    prepara(Q_Romaneio, "Q_Romaneio",
            {QStringLiteral("select nvl(r.id_viagem_trafegus, 0) id_viagem_trafegus,"),
             QStringLiteral("       nvl(p.rota_monitoramento_id, 0) rota_monitoramento_id,"),
             QStringLiteral("       lpad(to_char(p.sequencial_pedido), 15, '0') sequencial_pedido,"),
             QStringLiteral("       nvl(r.status_monitoramento, '0') status_monitoramento, r.sequencial_romaneio,"),
             QStringLiteral("       case when p.rota_monitoramento_id is null then 1 else 0 end rota_monitoramento_pendente,"),
             QStringLiteral("       r.codigo_veiculo, r.codigo_motorista, replace(e.numero_placa, ' ', '') placa_veiculo,"),
             QStringLiteral("       case e.tipo_rodado when '00' then 1 when '03' then 2 when '01' then 3"),
             QStringLiteral("                          when '04' then 5 when '05' then 6 when '02' then 7 end tipo_rodado,"),
             QStringLiteral("       ent.cpf_cnpj cpf_cnpj_motorista, f.nome, f.id_entidade id_entidade_motorista,"),
             QStringLiteral("       f.id_motorista_trafegus, r.polyline_roteirizador"),
             QStringLiteral("  from palun_ven.romaneio r"),
             QStringLiteral("  join palun_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio"),
             QStringLiteral("  join palun_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo"),
             QStringLiteral("  left join palun_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista"),
             QStringLiteral("  left join palun_ven.entidade ent on ent.id_entidade = f.id_entidade"),
             QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
             QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio"),
             QStringLiteral(" order by p.sequencial_pedido")});
    // All joins are left joins, so the loading list keeps its row without helpers.
    // possui_entregador is 1 as soon as one of the two helpers is set, so it does not promise that
    // the first one exists; BuscarAjudante checks that separately.
    prepara(Q_BuscaAjudanteRomaneio, "Q_BuscaAjudanteRomaneio",
            {QStringLiteral("select t.razao_social, f.nome motorista_nome,"),
             QStringLiteral("       a1.id_entidade id_entidade_entregador, e1.cpf_cnpj cpf_cnpj_entregador, a1.nome entregador_nome,"),
             QStringLiteral("       a2.id_entidade id_entidade_entregador2, e2.cpf_cnpj cpf_cnpj_entregador2, a2.nome entregador_nome2,"),
             QStringLiteral("       substr(eq.descricao, 1, 100) veiculo_descricao,"),
             QStringLiteral("       case when r.codigo_entregador is null and r.codigo_entregador2 is null then 0 else 1 end possui_entregador"),
             QStringLiteral("  from palun_ven.romaneio r"),
             QStringLiteral("  left join palun_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora"),
             QStringLiteral("  left join palun_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista"),
             QStringLiteral("  left join palun_rh.funcionario a1 on a1.codigo_funcionario = r.codigo_entregador"),
             QStringLiteral("  left join palun_ven.entidade e1 on e1.id_entidade = a1.id_entidade"),
             QStringLiteral("  left join palun_rh.funcionario a2 on a2.codigo_funcionario = r.codigo_entregador2"),
             QStringLiteral("  left join palun_ven.entidade e2 on e2.id_entidade = a2.id_entidade"),
             QStringLiteral("  left join palun_fro.equipamento eq on eq.codigo_equipamento = r.codigo_veiculo"),
             QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
             QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio")});
    prepara(Q_TransportadorTrafegus, "Q_TransportadorTrafegus",
            {QStringLiteral("select t.cgc DOCUMENTO_TRANSPORTADOR, t.razao_social RAZAO_SOCIAL, t.id_entidade"),
             QStringLiteral("  from palun_ven.romaneio r"),
             QStringLiteral("  join palun_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora"),
             QStringLiteral(" where r.codigo_empresa = :codigo_empresa"),
             QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio")});
    // Has to come before FormShow can run, since CarregaDadosRomaneio opens
    // Q_InserirViagemTrafegus for layout T.
    preparaViagemTrafegus();
    DS_Romaneio.setDataSet(&Q_Romaneio);

    auto* corpo = new QVBoxLayout(this);
    auto* dados = new QGridLayout;
    // Adds one row of the header: a caption in column 0 and a text bound to DS_Romaneio in column
    // 1. The control is returned through valor because CarregaDadosRomaneio changes the bound
    // column of some of them later.
    auto rotulo = [this, dados](int linha, const char* nome, const char* texto, ui::DBText*& valor, const char* nomeValor,
                                const char* campoValor) {
        dados->addWidget(new ui::Label(this, QLatin1String(nome), QString::fromUtf8(texto)), linha, 0);
        valor = new ui::DBText(this, QLatin1String(nomeValor));
        valor->setDataSource(&DS_Romaneio);
        valor->setDataField(QLatin1String(campoValor));
        dados->addWidget(valor, linha, 1);
    };
    rotulo(0, "Label1", "Romaneio:", dbRomaneio, "dbRomaneio", "SEQUENCIAL_ROMANEIO");
    rotulo(1, "Label2", "Transportador:", dbCodTransportador, "dbCodTransportador", "ID_ENTIDADE_MOTORISTA");
    // Stands beside the code of the same row, in column 2, so it is created without a caption of
    // its own.
    dbTransportador = new ui::DBText(this, QStringLiteral("dbTransportador"));
    dbTransportador->setDataSource(&DS_Romaneio);
    dbTransportador->setDataField(QStringLiteral("NOME"));
    dados->addWidget(dbTransportador, 1, 2);
    rotulo(2, "Label3", "Placa:", dbPlaca, "dbPlaca", "PLACA_VEICULO");
    dados->setColumnStretch(2, 1);
    corpo->addLayout(dados);

    memoRetorno = new ui::RichLog(this, QStringLiteral("memoRetorno"));
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    corpo->addWidget(memoRetorno, 1);
    // Kept out of sight: HTTPRIOBeforeExecute stores the last SOAP request here with its token
    // masked.
    mmRequest = new ui::Memo(this, QStringLiteral("mmRequest"));
    mmRequest->setVisible(false);
    corpo->addWidget(mmRequest);

    auto* botoes = new QHBoxLayout;
    // Buttons passed false are created and laid out like the others but stay hidden until
    // something shows them.
    auto botao = [this, botoes](const char* nome, const char* texto, bool visivel) {
        auto* b = new ui::Button(this, QLatin1String(nome), QString::fromUtf8(texto));
        b->setVisible(visivel);
        botoes->addWidget(b);
        return b;
    };
    btn_Envia = botao("btn_Envia", "Envia", true);
    btnCorrige = botao("btnCorrige", "Resolve", true);
    btnCancela = botao("btnCancela", "Cancela", true);
    btnEnviaCarga = botao("btnEnviaCarga", "Envia Carga", false);
    btnEnviaPedidos = botao("btnEnviaPedidos", "Envia Pedidos", false);
    btnProcessaRetorno = botao("btnProcessaRetorno", "Processa Retorno", false);
    btnCancelaRota = botao("btnCancelaRota", "Cancelar Rotas", false);
    btnApisulEnvia = botao("btnApisulEnvia", "Envia Apisul", false);
    btnApisulBusca = botao("btnApisulBusca", "Busca Apisul", false);
    btnApisulCancela = botao("btnApisulCancela", "Cancela Apisul", false);
    botoes->addStretch(1);
    corpo->addLayout(botoes);
    ligaAcoes();
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(620, 420);
}

// The global is cleared only when it refers to this instance, so destroying another instance of
// the form leaves it alone.
TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() {
    if (F_IntegracaoMonitoramentoViagens == this) F_IntegracaoMonitoramentoViagens = nullptr;
}

QString TF_IntegracaoMonitoramentoViagens::textoIndisponivel() {
    return QStringLiteral("Integração de monitoramento não disponível nesta versão do sistema.");
}

// The provider's letter: P, T, X or A in the table of FormShow. It is empty until FormShow has
// opened Q_Parametros, and then no provider branch applies. The cast is needed because the query's
// reading calls are not const; the row is not moved or changed.
QString TF_IntegracaoMonitoramentoViagens::layout() const {
    auto& q = const_cast<db::Query&>(Q_Parametros);
    return campo(q, "layout_integracao");
}

QString TF_IntegracaoMonitoramentoViagens::numeroRomaneio() const { return core::FloatToStr(vSequencialRomaneio); }

// Needs vCodigoEmpresa and vSequencialRomaneio already set. The parameters are opened first
// because layout() reads them, and both the choice of API and the loading of the data depend on
// that letter.
void TF_IntegracaoMonitoramentoViagens::FormShow(QObject*) {
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).setAsInteger(vCodigoEmpresa);
    Q_Parametros.Open();
    struct Provedor {
        const char* letra;
        const char* colunaApi;
        const char* nome;
    };
    // Ties each letter to the parameter column with its API id and to the name shown in the
    // caption. A new provider needs a row here and its column in Q_Parametros.
    static const Provedor provedores[] = {{"P", "id_api_carga_pathfind", "PathFind"},
                                          {"T", "id_api_carga_trafegus", "Trafegus"},
                                          {"X", "id_api_ravex", "Ravex"},
                                          {"A", "id_api_apisul", "ApisulLog"}};
    const QString letra = layout();
    for (const Provedor& p : provedores) {
        if (letra != QLatin1String(p.letra)) continue;
        // A null column gives API id 0. With a letter that is not in the table, vIdApi and the
        // caption keep what they had.
        vIdApi = nulo(Q_Parametros, p.colunaApi) ? 0 : int(Q_Parametros.FieldByName(QLatin1String(p.colunaApi)).AsInteger());
        setCaption(QStringLiteral("Integração Monioramento de Viagem - ") + QLatin1String(p.nome));
    }
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
}

// The arguments are ignored: company and loading list come from the members. Q_Romaneio is opened
// for each layout, since the bound header texts show it.
void TF_IntegracaoMonitoramentoViagens::CarregaDadosRomaneio(double, double) {
    abreRomaneio(Q_Romaneio, vCodigoEmpresa, vSequencialRomaneio);
    const QString letra = layout();
    if (letra == QLatin1String("P")) {
        // For P the second header row shows the driver's code in place of the entity id the
        // constructor bound.
        dbCodTransportador->setDataField(QStringLiteral("CODIGO_MOTORISTA"));
        dbTransportador->setDataField(QStringLiteral("NOME"));
    } else if (letra == QLatin1String("T")) {
        // The helper operations read Q_BuscaAjudanteRomaneio without opening it, so it has to be
        // opened here. Data changed afterwards is seen once this method runs again.
        abreRomaneio(Q_BuscaAjudanteRomaneio, vCodigoEmpresa, vSequencialRomaneio);
        abreRomaneio(Q_InserirViagemTrafegus, vCodigoEmpresa, vSequencialRomaneio);
    }
}

// Just layout X has queries to open by process name; another layout or an unknown name does
// nothing.
void TF_IntegracaoMonitoramentoViagens::openQuerys(const QString& vProcesso) {
    if (layout() != QLatin1String("X")) return;
    if (vProcesso == QLatin1String("EnviaPedidoRavex")) abreQuerysPedidoRavex();
    else if (vProcesso == QLatin1String("MonitoramentoRavex")) abreQuerysViagemRavex();
}

// Offers the line to the shared hook first; when the hook answers true the form's own log is left
// untouched. Otherwise the line is added in its colour, bold unless black, with an empty line
// after it.
void TF_IntegracaoMonitoramentoViagens::exibirLog(const QString& texto, const QColor& cor) {
    if (monitoramento::logGerenciador() && monitoramento::logGerenciador()(texto, cor)) return;
    memoRetorno->addLine(texto, cor, cor != ui::clBlack);
    memoRetorno->addLine(QString());
    memoRetorno->repaint();
    // The requests run on the interface thread, so pending paint events are handled here to make
    // the progress visible. User input is held back, as a click handled now could start a second
    // action in the middle of the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Records the failure, shows it and sets vErro, but does not stop anything: the caller goes on, so
// one validation can report several problems.
void TF_IntegracaoMonitoramentoViagens::falhaValidacao(const QString& recurso, const QString& identificador,
                                                       const QString& linha) {
    registraFalha(integracao::kStatusFalhaSemResposta, recurso, QString(), identificador);
    exibirLog(linha, ui::clRed);
    vErro = true;
}

// Keeps the details of a failure in the members for whoever reports it afterwards. There is one
// set of them, so a later failure overwrites an earlier one.
void TF_IntegracaoMonitoramentoViagens::registraFalha(int status, const QString& recurso, const QString& jsonEnvio,
                                                      const QString& identificador) {
    vStatusCode = status;
    vRecurso = recurso;
    vJsonEnvio = jsonEnvio;
    vIdentificador = identificador;
}

// Checks the parameters and the trip's status for the provider given by AIntegracao and the button
// named in actionButton. All failing checks show their line, while the recorded failure is the
// last of them. Returns false if at least one failed; the first argument is not used.
bool TF_IntegracaoMonitoramentoViagens::ValidaParametrizacao(double, const QString& AIntegracao) {
    // Reopened on each call so that a status written by an earlier action is seen. If the loading
    // list is not found the status is an empty text, which matches none of the codes below.
    abreRomaneio(Q_ValidaStatusRomaneio, vCodigoEmpresa, vSequencialRomaneio);
    const QString s = campo(Q_ValidaStatusRomaneio, "status_monitoramento");
    const QString numero = numeroRomaneio();
    const QString semApi = QStringLiteral(
        "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros Comerciais, aba "
        "Sistema Monitoramento");
    const QString parametrizacao = QStringLiteral("Parametrização");
    const QString apiNaoEncontrada = QStringLiteral("API não encontrada");
    const bool P = AIntegracao == QLatin1String("P"), T = AIntegracao == QLatin1String("T"),
               X = AIntegracao == QLatin1String("X");
    bool ok = true;
    // Ties the report to the result, so a check cannot show a message and still let the method
    // return true.
    auto falha = [&](const QString& recurso, const QString& identificador, const QString& linha) {
        falhaValidacao(recurso, identificador, linha);
        ok = false;
    };
    auto acao = [this](const char* a) { return actionButton == QLatin1String(a); };

    if (P) {
        // With P a cancellation needs status 3. The status is looked at only when the API is set,
        // so a missing API does not bring a second message here.
        if (nulo(Q_Parametros, "id_api_carga_pathfind")) falha(parametrizacao, apiNaoEncontrada, semApi);
        else if (s != QLatin1String("3") && acao("Cancela"))
            falha(QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"), QStringLiteral("Atenção viagem não liberada!"));
    }
    if (T) {
        // The PGR code is checked only once the API is known to be set. It ends up in the trip's
        // viag_pgpg_codigo, so it must be filled in before anything is sent.
        if (nulo(Q_Parametros, "id_api_carga_trafegus")) falha(parametrizacao, apiNaoEncontrada, semApi);
        else if (nulo(Q_Parametros, "codigo_pgr_padrao"))
            falha(parametrizacao, QStringLiteral("Código PGR Padrão não encontrada"),
                  QStringLiteral("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
                                 "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"));
        const QString validacao = QStringLiteral("Validação Romaneio Trafegus");
        // Status codes mean other things for T than for P: InserirViagem writes 1, and
        // mudaStatusViagem writes 2 when the trip is made effective and 3 when it is cancelled. So
        // status 1 with Envia is pointed to Resolve, and status 3 with Cancela is refused as
        // already cancelled.
        if (s == QLatin1String("1") && acao("Envia"))
            falha(validacao, numero, QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
        if (s == QLatin1String("3") && acao("Cancela")) falha(validacao, numero, QStringLiteral("Atenção, Viagem Cancelada"));
    }
    if (X && nulo(Q_Parametros, "id_api_ravex")) falha(parametrizacao, apiNaoEncontrada, semApi);

    const QString validacaoStatus = P   ? QStringLiteral("Validação Romaneio Pathfind")
                                    : T ? QStringLiteral("Validação Romaneio Trafegus")
                                        : vRecurso;
    // Applies to each layout except X: a trip that was not sent has nothing to resolve.
    if (!X && s == QLatin1String("0") && acao("Resolve"))
        falha(validacaoStatus, numero, QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
    if (P || T) {
        // Status 3 closes the trip to sending and resolving for both providers, with different
        // texts: released for P, cancelled for T. Status 2 blocks just a new send, so Resolve
        // stays possible.
        if (s == QLatin1String("3") && (acao("Envia") || acao("Resolve")))
            falha(P ? QStringLiteral("Validação Romaneio Pathfind") : QStringLiteral("Validação Romaneio Trafegus"), numero,
                  P ? QStringLiteral("Viagem Liberada") : QStringLiteral("Atenção Viagem Cancelada"));
        if (s == QLatin1String("2") && acao("Envia"))
            falha(P ? QStringLiteral("Validação Romaneio Pathfind") : QStringLiteral("Validação Romaneio Trafegus"), numero,
                  P ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve") : QStringLiteral("Atenção Viagem Enviada!"));
    }
    if (P) {
        // With P each order needs its route id. The message names the first order without one; the
        // others appear as the earlier ones are corrected.
        abreRomaneio(Q_ValidaRotaIdRomaneio, vCodigoEmpresa, vSequencialRomaneio);
        if (!Q_ValidaRotaIdRomaneio.IsEmpty()) {
            falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem id de monitoramento"),
                  QStringLiteral("Atenção, pedido ") +
                      core::FloatToStr(Q_ValidaRotaIdRomaneio.FieldByName(QStringLiteral("sequencial_pedido")).AsFloat()) +
                      QStringLiteral(" não possui id de monitoramento informado "));
        } else if (ok) {
            // Asked only when no check has failed so far, so that its message does not hide the
            // earlier cause: registraFalha keeps the last failure.
            abreRomaneio(Q_ValidaRotaMonitoramentoPOI, vCodigoEmpresa, vSequencialRomaneio);
            if (Q_ValidaRotaMonitoramentoPOI.IsEmpty())
                falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem poi de monitoramento"),
                      QStringLiteral("Atenção, pedido  não possui poi de monitoramento informado "));
        }
    }
    return ok;
}

// Places Q_ParametrosIntegracao on the resource that the following request uses for address,
// credentials and log id. It returns only when row and credentials are present; otherwise it
// leaves by core::Abort after showing the reason, or by an exception. Another lookup moves the
// row, so each operation calls this itself before building its request.
void TF_IntegracaoMonitoramentoViagens::buscaRecurso(double AIdAPI, const QString& ARecurso, const QString& operacao,
                                                     bool levantaRecurso) {
    Q_ParametrosIntegracao.Close();
    Q_ParametrosIntegracao.ParamByName(QStringLiteral("nome_recurso")).setAsString(ARecurso);
    Q_ParametrosIntegracao.ParamByName(QStringLiteral("id_integracao_api")).setAsFloat(AIdAPI);
    Q_ParametrosIntegracao.Open();
    if (credencialApi("usuario").isEmpty() || credencialApi("senha").isEmpty()) {
        registraFalha(integracao::kStatusFalhaSemResposta, operacao, QString(), QStringLiteral("Autenticação Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"), ui::clRed);
        core::Abort();
    }
    // When the query found no row the name reads as empty and differs here. This point can be
    // reached without a row when the Trafegus user and password come from the settings, since the
    // check above then passes.
    if (campo(Q_ParametrosIntegracao, "nome_recurso") != ARecurso.toUpper()) {
        registraFalha(integracao::kStatusFalhaSemResposta, operacao, QString(), QStringLiteral("Recurso Pendente"));
        const QString linha = QStringLiteral("Atenção, recurso ") + ARecurso + QStringLiteral(" não parametrizado na API ") +
                              core::FloatToStr(AIdAPI) + QStringLiteral(", verifique no console de Integração.");
        // With levantaRecurso the text travels in the exception and is not shown here, so the
        // caller has to show it. Without it the line is shown and the action ends silently.
        if (levantaRecurso) throw core::Exception(linha);
        exibirLog(linha, ui::clRed);
        core::Abort();
    }
}

// Reads a credential from the current row of Q_ParametrosIntegracao, and gives an empty text when
// it is null or there is no row. For layout T a setting that is filled in wins over the row.
QString TF_IntegracaoMonitoramentoViagens::credencialApi(const char* coluna) const {
    auto& q = const_cast<db::Query&>(Q_ParametrosIntegracao);
    // Trafegus' user and password may come from the installation (settings Trafegus/Usuario and
    // Trafegus/Senha, or their environment variables) instead of the API row.
    if (layout() == QLatin1String("T")) {
        // Each column other than "usuario" is answered with the password setting, so for layout T
        // this must be asked for just these two columns.
        const QString chave = QLatin1String(coluna) == QLatin1String("usuario") ? QStringLiteral("Trafegus/Usuario") : QStringLiteral("Trafegus/Senha");
        const QString configurada = core::Settings().value(chave).toString();
        if (!configurada.isEmpty()) return configurada;
    }
    return nulo(q, coluna) ? QString() : campo(q, coluna);
}

// Appends the percent-encoded key to the resource's address, so the stored address must already
// end where the key belongs. An empty key leaves the address as it is, which is how registrations
// use it.
QString TF_IntegracaoMonitoramentoViagens::enderecoRecurso(const QString& chave) const {
    auto& q = const_cast<db::Query&>(Q_ParametrosIntegracao);
    return campo(q, "recurso") + QString::fromLatin1(net::percentEncode(chave));
}

// The single way out for the REST requests here. It needs autenticadorAtual to point to the
// credentials of the provider being called. The request is taken by value, so the change made to
// it below does not reach the caller.
net::HttpReply TF_IntegracaoMonitoramentoViagens::envia(net::HttpRequest pedido) {
    // Every request carries a credential: plain http only to this machine.
    if (net::secretTransport(pedido.url, false) == net::SecretTransport::Refused) {
        exibirLog(net::refusedAddressMessage(pedido.url, QStringLiteral("do serviço de monitoramento"), false), ui::clRed);
        core::Abort();
    }
    // The client is reused between requests, so the former credentials are removed first.
    // Otherwise a bearer token could still be there when the next request uses a user and
    // password.
    restClient.clearCredentials();
    // A credential is set only when filled in. The log-in requests of Autenticacao depend on this:
    // they carry their credentials in the body and may run before any token exists.
    if (autenticadorAtual->tipo == Autenticador::Tipo::Bearer) {
        if (!autenticadorAtual->accessToken.isEmpty()) restClient.setBearerToken(autenticadorAtual->accessToken);
    } else if (!autenticadorAtual->usuario.isEmpty()) {
        restClient.setBasicAuth(autenticadorAtual->usuario, autenticadorAtual->senha);
    }
    restClient.setFollowRedirects(true);
    // A 4xx or 5xx reply comes back as a reply instead of an exception, so callers can log its
    // body and must test the status themselves.
    pedido.raiseForStatus = false;
    // Zeroed before sending, so if send throws the value stays 0 and tells that no reply arrived.
    vStatusResposta = 0;
    const net::HttpReply resposta = restClient.send(pedido);
    vStatusResposta = resposta.status;
    return resposta;
}

// Makes the credentials of the current layout ready for envia. For T that means user and password
// and no request; for X and P a bearer token, reused while recent and otherwise fetched, stored
// and logged. Returns false, with vErro set, when the log-in failed; missing parameters end in
// core::Abort instead.
bool TF_IntegracaoMonitoramentoViagens::Autenticacao(double AIdAPI, const QString& ARecurso) {
    bool resultado = true;
    exibirLog(QStringLiteral("Executando Autenticação"), ui::clBlack);
    Q_ParametrosIntegracao.Close();
    Q_ParametrosIntegracao.ParamByName(QStringLiteral("nome_recurso")).setAsString(ARecurso);
    Q_ParametrosIntegracao.ParamByName(QStringLiteral("id_integracao_api")).setAsFloat(AIdAPI);
    Q_ParametrosIntegracao.Open();
    if (credencialApi("usuario").isEmpty() || credencialApi("senha").isEmpty()) {
        registraFalha(integracao::kStatusFalhaSemResposta, QStringLiteral("Authenticate"), QString(),
                      QStringLiteral("Autenticação Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"), ui::clRed);
        resultado = false;
        vErro = true;
    }
    if (campo(Q_ParametrosIntegracao, "nome_recurso") != ARecurso.toUpper()) {
        registraFalha(integracao::kStatusFalhaSemResposta, QStringLiteral("Authenticate"), QString(),
                      QStringLiteral("Recurso Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso ") + ARecurso + QStringLiteral(" não parametrizado na API ") +
                      core::FloatToStr(AIdAPI) + QStringLiteral(", verifique no console de Integração."),
                  ui::clRed);
        resultado = false;
        vErro = true;
    }
    // Both checks above report before the action stops, so the user sees all that is missing.
    // vErro is not reset in this method, so an error left by an earlier step stops it here as
    // well.
    if (vErro) core::Abort();

    const QString letra = layout();
    if (letra == QLatin1String("T")) {
        HTTPBasicAuthenticator = Autenticador{};
        HTTPBasicAuthenticator.usuario = credencialApi("usuario");
        HTTPBasicAuthenticator.senha = credencialApi("senha");
        autenticadorAtual = &HTTPBasicAuthenticator;
        return resultado;
    }
    const bool ravex = letra == QLatin1String("X");
    // Other layouts have no token here: the method returns with the authenticator unchanged.
    if (!ravex && letra != QLatin1String("P")) return resultado;

    Q_ValidaToken.Close();
    Q_ValidaToken.ParamByName(QStringLiteral("nome_recurso")).setAsString(ARecurso);
    Q_ValidaToken.ParamByName(QStringLiteral("id_integracao_api")).setAsFloat(AIdAPI);
    Q_ValidaToken.Open();
    core::TDateTime carimbo;
    // Three conditions allow reuse: a stored token, a readable stamp, and a stamp no older than
    // 120 minutes. A stamp of 10:00:00 serves up to 12:00:00. The stamp is the one
    // GravaLogIntegracao sets on the log-in resource, so it also moves when a failed log-in is
    // logged; clearing the token in that case is what keeps it from being reused.
    const bool reusa = !nulo(Q_ValidaToken, "token") && leCarimbo(campo(Q_ValidaToken, "ponteiro"), carimbo) &&
                       core::Now().value <= carimbo.value + kMinutosToken / (24.0 * 60.0);
    if (reusa) {
        accessToken = campo(Q_ValidaToken, "token");
    } else {
        // Read before the log is written, because GravaLogIntegracao may reopen this query on
        // another row, and both updates of the token below need the id of the API that was logged
        // in to.
        const double idApiLinha = Q_ParametrosIntegracao.FieldByName(QStringLiteral("id_integracao_api")).AsFloat();
        net::HttpRequest pedido;
        pedido.method = "POST";
        pedido.url = campo(Q_ParametrosIntegracao, "recurso");
        QString jsonEnvio;    // as logged: the password masked
        // Ravex takes the log-in as a form, P as JSON. The logged text differs accordingly: "{}"
        // for the form, so no credential reaches the log, and the body with uuid masked for P,
        // since that member carries the password.
        if (ravex) {
            pedido.body = net::formBody({{QStringLiteral("password"), campo(Q_ParametrosIntegracao, "senha")},
                                         {QStringLiteral("username"), campo(Q_ParametrosIntegracao, "usuario")},
                                         {QStringLiteral("grant_type"), QStringLiteral("password")}});
            pedido.contentType = "application/x-www-form-urlencoded";
            jsonEnvio = QStringLiteral("{}");
        } else {
            net::Json corpo = net::Json::object();
            corpo["operationCode"] = net::utf8(campo(Q_ParametrosIntegracao, "operador"));
            corpo["userCode"] = net::utf8(campo(Q_ParametrosIntegracao, "usuario"));
            corpo["uuid"] = net::utf8(campo(Q_ParametrosIntegracao, "senha"));
            pedido.body = net::dump(corpo);
            pedido.contentType = "application/json";
            jsonEnvio = monitoramento::mascaraSegredos(QString::fromUtf8(pedido.body), {"uuid"});
        }
        const char* membroToken = ravex ? "access_token" : "token";
        int status = 0;
        QString textoResposta;
        try {
            const net::HttpReply resposta = envia(pedido);
            status = resposta.status;
            textoResposta = resposta.text();
            const net::Json json = net::parseObject(resposta.body);
            // A reply without the member, with a value that is not a string or with an empty one
            // is treated like a failed request. The token's presence decides, not the HTTP status.
            if (!json.contains(membroToken) || !json[membroToken].is_string() ||
                json[membroToken].get<std::string>().empty())
                throw core::Exception(QStringLiteral("Token não recebido"));
            accessToken = net::fromUtf8(json[membroToken].get<std::string>());
            // The token is stored before the log call, which sets the stamp. In the other order a
            // failed update would leave a fresh stamp beside the old token, which would then look
            // recent.
            consultas::Consulta grava(QString(), QStringList{QStringLiteral("update palun_mat.integracao_api"),
                                  QStringLiteral("   set token = :token"),
                                  QStringLiteral(" where id_integracao_api = :id_integracao_api")});
            grava.ParamByName(QStringLiteral("token")).setAsString(accessToken);
            grava.ParamByName(QStringLiteral("id_integracao_api")).setAsFloat(idApiLinha);
            grava.ExecSQL();
            GravaLogIntegracao(ARecurso, 0, AIdAPI, status, numeroRomaneio(), jsonEnvio,
                               monitoramento::mascaraSegredos(textoResposta, {membroToken}), QStringLiteral("Atualização Token"));
        } catch (const core::EAbort&) {
            // An abort was already explained to the user, for instance a refused address in envia,
            // so it passes on without the failure handling below, which would report it again and
            // clear the token.
            throw;
        } catch (const std::exception&) {
            // The reply is masked before it is shown or logged, because the failure may have come
            // after a token was received, for example while storing it. If nothing was received
            // the text is empty and status is 0.
            const QString respostaMascarada = monitoramento::mascaraSegredos(textoResposta, {membroToken});
            registraFalha(status, QStringLiteral("Authenticate"), jsonEnvio, QStringLiteral("Validação Token Pendente"));
            exibirLog(QStringLiteral("Erro ao executar ") + respostaMascarada, ui::clRed);
            resultado = false;
            vErro = true;
            // A failed log-in must not leave the old token reusable: the next call logs in again.
            try {
                consultas::Consulta limpa(QString(), QStringList{QStringLiteral("update palun_mat.integracao_api set token = null"),
                                      QStringLiteral(" where id_integracao_api = :id_integracao_api")});
                limpa.ParamByName(QStringLiteral("id_integracao_api")).setAsFloat(idApiLinha);
                limpa.ExecSQL();
                GravaLogIntegracao(ARecurso, 0, AIdAPI, integracao::kStatusFalhaSemResposta, numeroRomaneio(), jsonEnvio,
                                   respostaMascarada, QStringLiteral("Atualização Token Falha"));
            } catch (const std::exception&) {
                // The failure is already reported; the log row is what could not be written.
            }
        }
    }
    OAuth2Authenticator = Autenticador{Autenticador::Tipo::Bearer, {}, {}, accessToken};
    autenticadorAtual = &OAuth2Authenticator;
    return resultado;
}

// Searches a reply for a member at any depth and returns its text, or an empty text when the reply
// cannot be read, the member is missing or its value is empty. Callers therefore cannot tell those
// cases apart and check readability separately where it matters.
QString TF_IntegracaoMonitoramentoViagens::getCamposJsonString(const QString& json, const QString& value) {
    QString ascii = json;
    // Each character outside ASCII becomes a question mark, so "Não" is returned as "N?o". This
    // suits codes; for messages whose accents must survive, membroComoJson reads the original
    // text.
    for (QChar& c : ascii)
        if (c.unicode() > 127) c = QLatin1Char('?');
    try {
        return buscaCampoJson(net::Json::parse(ascii.toStdString()), value.trimmed());
    } catch (...) {
        return QString();
    }
}

double TF_IntegracaoMonitoramentoViagens::Sequence(const QString& ANome_Sequence) { return ProximaSequencia(ANome_Sequence); }

// Writes one log row for an exchange and then stamps the resource with the same time. The status
// decides situacao and whether the row is pending, so callers pass kStatusFalhaSemResposta to have
// a refusal recorded as a failure even when the HTTP status was good. A resource that is not found
// leaves no trace.
void TF_IntegracaoMonitoramentoViagens::GravaLogIntegracao(const QString& ARecurso, int AOperacao, double AIdApi, int AStatus,
                                                           const QString& AChave, const QString& AJsonEnvio,
                                                           const QString& AJsonRetorno, const QString& AIdentificador) {
    // The number is held within 0 to 4 before the cast, so 7 becomes 4 and -1 becomes 0. The
    // operation also goes into the identifier text.
    const auto tipo = static_cast<integracao::TTipoOperacao>(qBound(0, AOperacao, 4));
    const QString identificador = integracao::IdentificadorOperacao(AIdentificador, tipo);
    const integracao::TSituacaoIntegracao situacao = integracao::SituacaoDoStatus(AStatus, integracao::TEscritorLog::Monitoramento);
    // Already on that resource (a run's rows of one operation): no need to read it again.
    const bool noRecurso = Q_ParametrosIntegracao.Active() && !Q_ParametrosIntegracao.IsEmpty() &&
                           campo(Q_ParametrosIntegracao, "nome_recurso") == ARecurso.toUpper() &&
                           Q_ParametrosIntegracao.FieldByName(QStringLiteral("id_integracao_api")).AsFloat() == AIdApi;
    // A reopen moves the query to the logged resource. Code that needs the former resource's
    // address after this call has to look it up again.
    if (!noRecurso) {
        Q_ParametrosIntegracao.Close();
        Q_ParametrosIntegracao.ParamByName(QStringLiteral("nome_recurso")).setAsString(ARecurso);
        Q_ParametrosIntegracao.ParamByName(QStringLiteral("id_integracao_api")).setAsFloat(AIdApi);
        Q_ParametrosIntegracao.Open();
    }
    if (Q_ParametrosIntegracao.IsEmpty()) return;
    const double idRecurso = Q_ParametrosIntegracao.FieldByName(QStringLiteral("id_integracao_recurso")).AsFloat();
    const QString agora = core::FormatDateTime(kMascaraDataHora, core::Now());
    // For Trafegus the message column takes vMsgRetorno, so callers must set "Sucesso" or "Falha"
    // before calling this, not after. Other layouts store the first 2000 characters of the reply.
    const QString mensagem = layout() == QLatin1String("T") ? vMsgRetorno : AJsonRetorno.left(2000);

    db::Query insere;
    // An empty bancoLogIntegracao means the default database. The insert and the stamp choose it
    // by the same test, so both go to the same place.
    insere.setDatabaseName(bancoLogIntegracao.isEmpty() ? kBase : bancoLogIntegracao);
    insere.SQL().setLines({QStringLiteral("insert into palun_mat.integracao_log"),
                           QStringLiteral("(id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,"),
                           QStringLiteral(" json_envio, json_retorno, mensagem_retorno, resolve_integracao)"),
                           QStringLiteral("values (:id_integracao_log, :id_integracao_recurso, :timestamp_log, :identificador,"),
                           QStringLiteral(" :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno, :resolve_integracao)")});
    insere.ParamByName(QStringLiteral("id_integracao_log")).setAsFloat(Sequence(QStringLiteral("palun_mat.sq_integracao_log")));
    insere.ParamByName(QStringLiteral("id_integracao_recurso")).setAsFloat(idRecurso);
    insere.ParamByName(QStringLiteral("timestamp_log")).setAsString(agora);
    insere.ParamByName(QStringLiteral("identificador")).setAsString(identificador);
    insere.ParamByName(QStringLiteral("chave")).setAsString(AChave);
    insere.ParamByName(QStringLiteral("situacao")).setAsString(situacao.situacao);
    insere.ParamByName(QStringLiteral("json_envio")).setAsString(AJsonEnvio);
    insere.ParamByName(QStringLiteral("json_retorno")).setAsString(AJsonRetorno);
    insere.ParamByName(QStringLiteral("mensagem_retorno")).setAsString(mensagem);
    insere.ParamByName(QStringLiteral("resolve_integracao")).setAsInteger(situacao.pendente);
    insere.ExecSQL();

    // This resource keeps its ponteiro_integracao: the query returns that column as dataInicial,
    // and the time of the log row must not replace it. Its log row has been written by now.
    if (ARecurso == QLatin1String("obterRotas")) return;
    db::Query carimbo;
    carimbo.setDatabaseName(bancoLogIntegracao.isEmpty() ? kBase : bancoLogIntegracao);
    carimbo.SQL().setLines({QStringLiteral(" update palun_mat.integracao_recurso "),
                            QStringLiteral("    set ponteiro_integracao = :ponteiro_integracao"),
                            QStringLiteral("  where id_integracao_recurso = :id_integracao_recurso")});
    // The same text as in the log row, so row and stamp agree to the second. leCarimbo reads it
    // back when Autenticacao judges a token's age.
    carimbo.ParamByName(QStringLiteral("ponteiro_integracao")).setAsString(agora);
    carimbo.ParamByName(QStringLiteral("id_integracao_recurso")).setAsFloat(idRecurso);
    carimbo.ExecSQL();
}

// Turns a 4xx status into an exception with a text for the user. Other statuses pass, 5xx
// included, so a caller that must stop on those tests them itself, as buscaCadastro does.
void TF_IntegracaoMonitoramentoViagens::VerificaStatusHTTP(int AStatus) {
    if (AStatus < 400 || AStatus > 499) return;
    switch (AStatus) {
    case 400:
    case 404: throw core::Exception(QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API"));
    case 401: throw core::Exception(QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API"));
    case 403: throw core::Exception(QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet"));
    default: throw core::Exception(QStringLiteral("Falha de Comunicação"));
    }
}

void TF_IntegracaoMonitoramentoViagens::HTTPRIOBeforeExecute(const QString&, const QByteArray& SOAPRequest) {
    // The copy keeps no secret: the token's value is masked, the request on the wire keeps it.
    mmRequest->setText(mascaraTokenSoap(SOAPRequest));
}

// ---- Trafegus: registry and trip status ----

namespace {

// Control characters of a text sent become blanks.
QString semControle(QString texto) {
    // Characters below 0x20, such as a tab or line break, are replaced one for one, so the length
    // stays the same and words do not run together.
    for (QChar& c : texto)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return texto;
}

// Accepts a whole number above zero, with blanks around it allowed. An empty text, "0", "-3",
// "12a" and a number too large for 64 bits are refused. gravaCodigo converts without a check, so
// this must be asked first.
bool codigoValido(const QString& codigo) {
    bool ok = false;
    const qlonglong v = codigo.trimmed().toLongLong(&ok);
    return ok && v > 0;
}

// Runs one update with its values bound by name rather than placed in the SQL text. Each name in
// valores must occur as a parameter in linhas.
void executa(const QStringList& linhas, const QList<QPair<QString, core::Variant>>& valores) {
    consultas::Consulta q(QString(), linhas);
    for (const auto& [nome, valor] : valores) q.ParamByName(nome).setValue(valor);
    q.ExecSQL();
}

// Looks at the top level of the reply and returns the member as JSON text, so a string keeps its
// quotes: {"error":"x"} gives "x" with the quotes. A missing member or an unreadable reply gives
// an empty text, which makes it fit for use inside error handling.
QString membroComoJson(const QString& texto, const char* membro) {
    try {
        const net::Json json = net::parseObject(texto.toUtf8());
        if (!json.contains(membro)) return QString();
        return QString::fromUtf8(net::dump(json[membro]));
    } catch (const std::exception&) {
        return QString();
    }
}

}  // namespace

// Sends one Trafegus request with its own authentication, so it does not depend on Autenticacao
// having run. The resource row must be current, since the user and password may come from it. A
// missing application code ends the action before the address is contacted.
net::HttpReply TF_IntegracaoMonitoramentoViagens::pedidoTrafegus(const QByteArray& metodo, const QString& url,
                                                                 const QByteArray& corpo) {
    const QByteArray app = appTrafegus();
    // Without its application code Trafegus refuses the call as an authentication failure: say
    // which setting is missing instead, before anything is sent.
    if (app.isEmpty()) {
        exibirLog(QStringLiteral("Atenção, código de aplicação Trafegus não configurado ou inválido: informe os três dígitos "
                                 "na configuração Monitoramento/AppTrafegus."),
                  ui::clRed);
        vErro = true;
        core::Abort();
    }
    // Basic authentication with the API row's user and password (checked by the resource lookup).
    HTTPBasicAuthenticator = Autenticador{};
    HTTPBasicAuthenticator.usuario = credencialApi("usuario");
    HTTPBasicAuthenticator.senha = credencialApi("senha");
    autenticadorAtual = &HTTPBasicAuthenticator;
    net::HttpRequest pedido;
    pedido.method = metodo;
    pedido.url = url;
    pedido.headers.append({"X-App-Trafegus", app});
    // A GET carries no body or content type, so corpo is ignored for it.
    if (metodo != "GET") {
        pedido.body = corpo;
        pedido.contentType = "application/json";
    }
    return envia(pedido);
}

// Returns the code when it is exactly three digits after trimming, otherwise nothing: "007" stays
// "007", while "7" and "12a" give an empty result. It is kept as text so leading zeros survive
// into the header.
QByteArray TF_IntegracaoMonitoramentoViagens::appTrafegus() {
    const QString codigo = core::Settings().value(QStringLiteral("Monitoramento/AppTrafegus")).toString().trimmed();
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    return tresDigitos.match(codigo).hasMatch() ? codigo.toLatin1() : QByteArray();
}

// Where a record's values are read: the loading list, its first helper or its carrier.
enum class OrigemTrafegus { Romaneio, Ajudante, Transportador };

// A member of a request body: a column of the record's query, or a fixed text.
struct CampoTrafegus {
    // The column is used when it is set, otherwise fixo is sent. An entry with a null coluna
    // therefore needs fixo filled in.
    const char* membro;
    const char* coluna;
    const char* fixo = nullptr;
};

// Where Trafegus's code is kept.
enum class DestinoCodigo { Nenhum, Equipamento, Funcionario };

// All that differs between the kinds of record, so that buscaCadastro and enviaCadastro can serve
// them with one flow. The flags with defaults mark where a kind departs from that flow. Entries
// are written with designated initializers, which must follow the order of the members declared
// here.
struct TF_IntegracaoMonitoramentoViagens::CadastroTrafegus {
    const char* tipo;  // the registration's body member
    OrigemTrafegus origem;
    const char* colunaChave;  // the look-up's key
    // look-up
    const char* linhaBusca;
    const char* nomeBusca;
    const char* falhaBusca;
    const char* achou;
    QColor corAchou;
    const char* naoAchou;
    QColor corNaoAchou;
    // registration (its resource and failure record take the same name)
    const char* linhaEnvio;
    const char* nomeEnvio;
    const char* membroCodigo;
    const char* sucesso;
    const char* falhaEnvio;
    // log rows: identifiers are the prefix and the key or the loading list's number
    const char* prefixoBusca;
    const char* prefixoEnvio;
    bool identificaPelaChave;
    const char* colunaLog;  // the log row's key; empty: the loading list's number
    std::vector<CampoTrafegus> campos;
    DestinoCodigo destino;
    const char* colunaRegistro;  // the ERP's record that keeps the code
    bool mexeMensagem = true;        // vMsgRetorno follows the outcome
    bool levantaRecurso = false;     // the resource check raises instead of showing
    bool logBuscaSempre = false;     // the look-up's row even when not found
    const char* envioVazio = "";     // the record's request text of a failed look-up
    bool devolveEnvio = false;       // the look-up returns the registration's result
    bool erroPorBusca = false;       // "error" by the key search, else as JSON text
    bool paraSemRegistro = true;     // a refused registration stops the action
    int logSemRegistro = 0;          // 0 no row, 1 one row with 999, 2 the reply's row and one with 999
};

// The registry records, one row each.
const TF_IntegracaoMonitoramentoViagens::CadastroTrafegus& TF_IntegracaoMonitoramentoViagens::cadastro(TipoCadastro tipo) {
    // Indexed by the numeric value of TipoCadastro, so the order of the entries has to match that
    // enumeration. An entry in the wrong place would send one kind of record to another's
    // resource. The table is built on the first call and shared by all instances.
    static const CadastroTrafegus tabela[] = {
        {.tipo = "veiculo",
         .origem = OrigemTrafegus::Romaneio,
         .colunaChave = "placa_veiculo",
         .linhaBusca = "Buscando veículo",
         .nomeBusca = "BuscarVeiculo",
         .falhaBusca = "Atenção! Falha na Busca de Veículo - ",
         .achou = "Veículo encontrado, iniciando atualização do veículo",
         .corAchou = ui::clGreen,
         .naoAchou = "Veículo não encontrado, iniciando inclusão do veículo",
         .corNaoAchou = ui::clBlack,
         .linhaEnvio = "Enviando veículo",
         .nomeEnvio = "EnviarVeiculo",
         .membroCodigo = "codigo_veiculo",
         .sucesso = "Veículo enviado com sucesso!",
         .falhaEnvio = "Atenção! Falha no Envio de Veículo - ",
         .prefixoBusca = "BuscarVeiculo Placa: ",
         .prefixoEnvio = "EnviarVeiculo Placa: ",
         .identificaPelaChave = true,
         .colunaLog = "",
         .campos = {{"placa", "placa_veiculo"}, {"tipo_veiculo", "tipo_rodado"}},
         .destino = DestinoCodigo::Equipamento,
         .colunaRegistro = "codigo_veiculo",
         .devolveEnvio = true},
        {.tipo = "motorista",
         .origem = OrigemTrafegus::Romaneio,
         .colunaChave = "cpf_cnpj_motorista",
         .linhaBusca = "Buscando motorista",
         .nomeBusca = "BuscarMotorista",
         .falhaBusca = "Atenção! Falha na Busca de Motorista - ",
         .achou = "Motorista encontrado, iniciando atualização do motorista",
         .corAchou = ui::clGreen,
         .naoAchou = "Motorista não encontrado, iniciando inclusão do motorista",
         .corNaoAchou = ui::clBlack,
         .linhaEnvio = "Enviando Motorista",
         .nomeEnvio = "EnviarMotorista",
         .membroCodigo = "codigo_motorista",
         .sucesso = "Motorista enviado com sucesso!",
         .falhaEnvio = "Atenção! Falha no Envio do Motorista - ",
         .prefixoBusca = "BuscarMotorista Romaneio: ",
         .prefixoEnvio = "EnviarMotorista Romaneio: ",
         .identificaPelaChave = false,
         .colunaLog = "id_entidade_motorista",
         .campos = {{"cpf_motorista", "cpf_cnpj_motorista"}, {"nome", "nome"}},
         .destino = DestinoCodigo::Funcionario,
         .colunaRegistro = "id_entidade_motorista",
         .levantaRecurso = true,
         .logSemRegistro = 1},
        {.tipo = "ajudante",
         .origem = OrigemTrafegus::Ajudante,
         .colunaChave = "cpf_cnpj_entregador",
         .linhaBusca = "Buscando Ajudante",
         .nomeBusca = "BuscarAjudante",
         .falhaBusca = "Atenção! Falha na Busca do Ajudante - ",
         .achou = "Ajudante encontrado, iniciando atualização do ajudante",
         .corAchou = ui::clBlack,
         .naoAchou = "Ajudante não encontrado, iniciando inclusão do ajudante",
         .corNaoAchou = ui::clGreen,
         .linhaEnvio = "Enviando ajudante",
         .nomeEnvio = "EnviarAjudante",
         .membroCodigo = "codigo_embarcador",
         .sucesso = "Ajudante enviado com sucesso!",
         .falhaEnvio = "Atenção! Falha no Envio do Ajudante - ",
         .prefixoBusca = "BuscarAjudante Romaneio:",
         .prefixoEnvio = "EnviarAjudante Romaneio: ",
         .identificaPelaChave = false,
         .colunaLog = "id_entidade_entregador",
         .campos = {{"cpf_ajudante", "cpf_cnpj_entregador"}, {"nome", "entregador_nome"}},
         .destino = DestinoCodigo::Funcionario,
         .colunaRegistro = "id_entidade_entregador",
         .mexeMensagem = false,
         .logBuscaSempre = true,
         .envioVazio = "{}",
         .erroPorBusca = true,
         .paraSemRegistro = false,
         .logSemRegistro = 2},
        {.tipo = "transportador",
         .origem = OrigemTrafegus::Transportador,
         .colunaChave = "DOCUMENTO_TRANSPORTADOR",
         .linhaBusca = "Buscando Transportador",
         .nomeBusca = "BuscarTransportador",
         .falhaBusca = "Atenção! Falha na Busca do Transportador - ",
         .achou = "Transportador encontrado",
         .corAchou = ui::clGreen,
         .naoAchou = "Transportador não encontrado, iniciando inclusão do transportador",
         .corNaoAchou = ui::clGreen,
         .linhaEnvio = "Enviando Transportador",
         .nomeEnvio = "EnviarTransportador",
         .membroCodigo = "codigo_transportador",
         .sucesso = "Transportador enviado com sucesso!",
         .falhaEnvio = "Atenção! Falha no Envio do Transportador - ",
         .prefixoBusca = "BuscarTransportador Romaneio: ",
         .prefixoEnvio = "EnviarTransportador Romaneio: ",
         .identificaPelaChave = false,
         .colunaLog = "DOCUMENTO_TRANSPORTADOR",
         .campos = {{"documento_transportador", "DOCUMENTO_TRANSPORTADOR"},
                    {"tipo_pessoa", nullptr, "pjur"},
                    {"nome", "RAZAO_SOCIAL"},
                    {"razao_social", "RAZAO_SOCIAL"}},
         .destino = DestinoCodigo::Nenhum,
         .colunaRegistro = nullptr,
         .envioVazio = "{}",
         .erroPorBusca = true,
         .logSemRegistro = 1},
    };
    return tabela[static_cast<int>(tipo)];
}

// Returns the query without opening it. Its opener must have run for the current loading list, as
// a closed query would make each value of the body an empty text without an error.
db::Query& TF_IntegracaoMonitoramentoViagens::origemCadastro(const CadastroTrafegus& c) {
    switch (c.origem) {
        case OrigemTrafegus::Ajudante: return Q_BuscaAjudanteRomaneio;
        case OrigemTrafegus::Transportador: return Q_TransportadorTrafegus;
        case OrigemTrafegus::Romaneio: break;
    }
    return Q_Romaneio;
}

QString TF_IntegracaoMonitoramentoViagens::valorCadastro(const CadastroTrafegus& c, const char* coluna) {
    return campo(origemCadastro(c), coluna);
}

// Ends the identifier with the key for vehicles and with the loading list's number for the others,
// for example "BuscarVeiculo Placa: ABC1D23" or "BuscarMotorista Romaneio: 4711".
QString TF_IntegracaoMonitoramentoViagens::identificadorCadastro(const CadastroTrafegus& c, const char* prefixo) {
    return QString::fromUtf8(prefixo) + (c.identificaPelaChave ? valorCadastro(c, c.colunaChave) : numeroRomaneio());
}

// Tests the first character of colunaLog, so the column may be an empty text but not a null
// pointer.
QString TF_IntegracaoMonitoramentoViagens::chaveLogCadastro(const CadastroTrafegus& c) {
    return *c.colunaLog ? valorCadastro(c, c.colunaLog) : numeroRomaneio();
}

// Each value is sent as a string, numbers included: a vehicle gives
// {"placa":"ABC1D23","tipo_veiculo":"3"}. A null column becomes an empty string, so the member is
// present all the same.
net::Json TF_IntegracaoMonitoramentoViagens::corpoCadastro(const CadastroTrafegus& c) {
    net::Json objeto = net::Json::object();
    for (const CampoTrafegus& f : c.campos)
        objeto[f.membro] = net::utf8(semControle(f.coluna ? valorCadastro(c, f.coluna) : QString::fromUtf8(f.fixo)));
    return objeto;
}

// Stores the provider's code in the ERP record it belongs to. The text must have passed
// codigoValido, because one that is not a number would be converted to 0 and overwrite a good
// code. Carriers have no column for it, so nothing happens for them.
void TF_IntegracaoMonitoramentoViagens::gravaCodigo(const CadastroTrafegus& c, const QString& codigo) {
    const qlonglong valor = codigo.trimmed().toLongLong();
    switch (c.destino) {
        case DestinoCodigo::Equipamento:
            executa({QStringLiteral(" update palun_fro.equipamento "), QStringLiteral("    set id_integracao_trafegus = :codigo"),
                     QStringLiteral("  where codigo_equipamento = :codigo_equipamento")},
                    {{QStringLiteral("codigo"), valor}, {QStringLiteral("codigo_equipamento"), valorCadastro(c, c.colunaRegistro)}});
            break;
        // Driver and helper are both employees and share the column id_motorista_trafegus. The row
        // is found by entity id, taken from the column of the record's own query.
        case DestinoCodigo::Funcionario:
            executa({QStringLiteral(" update palun_rh.funcionario "), QStringLiteral("    set id_motorista_trafegus = :codigo"),
                     QStringLiteral("  where id_entidade = :id_entidade")},
                    {{QStringLiteral("codigo"), valor}, {QStringLiteral("id_entidade"), valorCadastro(c, c.colunaRegistro)}});
            break;
        case DestinoCodigo::Nenhum: break;
    }
}

// Looks the record up by its key and registers it when the provider does not know it; a known
// record just has its code stored. The outcome can be a registration's, so a caller should expect
// a POST from this call. Failures of the look-up are recorded, shown and raised again.
bool TF_IntegracaoMonitoramentoViagens::buscaCadastro(const CadastroTrafegus& c, double AIdAPI, const QString& ARecurso) {
    exibirLog(QString::fromUtf8(c.linhaBusca), ui::clBlack);
    // Stands outside the try because it reports its own failures; inside, an exception from it
    // would be recorded a second time as a failed look-up.
    buscaRecurso(AIdAPI, ARecurso, QString::fromUtf8(c.nomeBusca), c.levantaRecurso);
    if (c.mexeMensagem) vMsgRetorno.clear();
    const QString endereco = enderecoRecurso(valorCadastro(c, c.colunaChave));
    int status = 0;
    QString texto;
    try {
        const net::HttpReply resposta = pedidoTrafegus("GET", endereco);
        status = resposta.status;
        texto = resposta.text();
        // A server failure says nothing of the record: taken for "not found", it would be
        // registered a second time.
        if (status >= 500) throw core::Exception(QStringLiteral("Falha de Comunicação"));
        // The parsed object is not kept; the call is here to fail on an unreadable body.
        // getCamposJsonString would return an empty text for such a body, which the code below
        // takes as "not found" and answers with a registration.
        net::parseObject(resposta.body);
        // Here a 404 is a communication failure, not an unknown record. A record counts as unknown
        // when the reply is readable, its status is outside the error ranges and it has no codigo.
        VerificaStatusHTTP(status);
        const QString codigo = getCamposJsonString(texto, QStringLiteral("codigo"));
        // Written before the registration starts, so the rows follow the order of the events. The
        // same flag suppresses the row further down, and a found record is logged once.
        if (c.logBuscaSempre)
            GravaLogIntegracao(ARecurso, 2, AIdAPI, status, chaveLogCadastro(c), endereco, texto,
                               identificadorCadastro(c, c.prefixoBusca));
        if (codigo.isEmpty()) {
            exibirLog(QString::fromUtf8(c.naoAchou), c.corNaoAchou);
            const bool enviado = enviaCadastro(c, AIdAPI, QString::fromUtf8(c.nomeEnvio));
            // For a vehicle the result is the registration's. For the others the look-up counts as
            // done even if the registration was refused, and vErro tells whether the action must
            // stop.
            return c.devolveEnvio ? enviado : true;
        }
        // A code is present but is not a positive number. Registering would risk a duplicate and
        // storing it would spoil the ERP record, so the action is marked as failed and nothing is
        // written.
        if (!codigoValido(codigo)) {
            exibirLog(QStringLiteral("Atenção! O membro \"codigo\" do retorno não é um código válido: ") + codigo, ui::clRed);
            vErro = true;
            return false;
        }
        if (c.mexeMensagem) vMsgRetorno = QStringLiteral("Sucesso");
        if (!c.logBuscaSempre)
            GravaLogIntegracao(ARecurso, 2, AIdAPI, status, chaveLogCadastro(c), endereco, texto,
                               identificadorCadastro(c, c.prefixoBusca));
        gravaCodigo(c, codigo);
        exibirLog(QString::fromUtf8(c.achou), c.corAchou);
        return true;
    } catch (const core::EAbort&) {
        // The registration runs inside this try. Its aborts have already been shown, so they pass
        // without being reported again as a failed look-up.
        throw;
    } catch (const std::exception&) {
        registraFalha(status, QString::fromUtf8(c.nomeBusca), QString::fromUtf8(c.envioVazio),
                      identificadorCadastro(c, c.prefixoBusca));
        if (c.mexeMensagem) vMsgRetorno = QStringLiteral("Falha");
        exibirLog(QString::fromUtf8(c.falhaBusca) + texto, ui::clRed);
        // Raised again for the caller, unlike in enviaCadastro, which ends in an abort. status and
        // texto hold what was received before the failure, or 0 and an empty text.
        throw;
    }
}

// Registers the record and stores the code the provider returns. It can end in three ways: true
// with the code saved, false when the reply has no usable code, and core::Abort when the exchange
// itself failed.
bool TF_IntegracaoMonitoramentoViagens::enviaCadastro(const CadastroTrafegus& c, double AIdAPI, const QString& ARecurso) {
    exibirLog(QString::fromUtf8(c.linhaEnvio), ui::clBlack);
    buscaRecurso(AIdAPI, ARecurso, QString::fromUtf8(c.nomeEnvio));
    if (c.mexeMensagem) vMsgRetorno.clear();
    net::Json corpo = net::Json::object();
    // The provider takes a list under the record's name, so the single record is wrapped in an
    // array: {"veiculo":[{"placa":"ABC1D23","tipo_veiculo":"3"}]}.
    corpo[c.tipo] = net::Json::array({corpoCadastro(c)});
    const QString envio = QString::fromUtf8(net::dump(corpo));
    int status = 0;
    QString texto;
    try {
        const net::HttpReply resposta = pedidoTrafegus("POST", enderecoRecurso(), envio.toUtf8());
        status = resposta.status;
        texto = resposta.text();
        net::parseObject(resposta.body);
        // The HTTP status is not tested in this method. A readable reply counts as success when
        // this member, found at any depth, holds a valid code, and as a refusal otherwise.
        const QString codigo = getCamposJsonString(texto, QLatin1String(c.membroCodigo));
        if (codigoValido(codigo)) {
            // Set ahead of the log call, which copies vMsgRetorno into the row for layout T. A
            // helper leaves it alone, so its rows carry the message of the step before.
            if (c.mexeMensagem) vMsgRetorno = QStringLiteral("Sucesso");
            GravaLogIntegracao(ARecurso, 0, AIdAPI, status, chaveLogCadastro(c), envio, texto,
                               identificadorCadastro(c, c.prefixoEnvio));
            gravaCodigo(c, codigo);
            exibirLog(QString::fromUtf8(c.sucesso), ui::clGreen);
            return true;
        }
        if (c.mexeMensagem) vMsgRetorno = QStringLiteral("Falha");
        if (!codigo.isEmpty())
            exibirLog(QStringLiteral("Atenção! O membro \"") + QLatin1String(c.membroCodigo) +
                          QStringLiteral("\" do retorno não é um código válido: ") + codigo,
                      ui::clRed);
        // The kinds differ in how the error is read: the key search finds it at any depth and
        // loses accents, while membroComoJson takes the top-level member and keeps accents and
        // quotes.
        exibirLog(QStringLiteral("Falha! ") + (c.erroPorBusca ? getCamposJsonString(texto, QStringLiteral("error"))
                                                              : membroComoJson(texto, "error")),
                  ui::clRed);
        // The number of rows for a refusal depends on the kind: none for a vehicle, one for driver
        // and carrier, two for a helper. The first of the helper's rows keeps the HTTP status; the
        // last row in each case carries the failure status, so it is judged a failure even if the
        // service answered with a good one.
        if (c.logSemRegistro == 2)
            GravaLogIntegracao(ARecurso, 0, AIdAPI, status, chaveLogCadastro(c), envio, texto,
                               identificadorCadastro(c, c.prefixoEnvio));
        if (c.logSemRegistro > 0)
            GravaLogIntegracao(ARecurso, 0, AIdAPI, integracao::kStatusFalhaSemResposta, chaveLogCadastro(c), envio, texto,
                               identificadorCadastro(c, c.prefixoEnvio));
        // A refused helper does not stop the trip, so for that kind vErro stays as it was and just
        // the false result tells.
        if (c.paraSemRegistro) vErro = true;
        return false;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception&) {
        registraFalha(status, QString::fromUtf8(c.nomeEnvio), envio, identificadorCadastro(c, c.prefixoEnvio));
        if (c.mexeMensagem) vMsgRetorno = QStringLiteral("Falha");
        exibirLog(QString::fromUtf8(c.falhaEnvio) + (c.erroPorBusca ? getCamposJsonString(texto, QStringLiteral("error"))
                                                                  : membroComoJson(texto, "error")),
                  ui::clRed);
        // Does not return: the exception it raises ends the method, which is why no value follows.
        // The user has already seen the reason.
        core::Abort();
    }
}

// The methods from here on pick a table entry and pass on. The Enviar ones can be called directly,
// and then register without asking whether the record is already there.
bool TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso) {
    return buscaCadastro(cadastro(TipoCadastro::Veiculo), AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso) {
    return enviaCadastro(cadastro(TipoCadastro::Veiculo), AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::BuscarMotorista(double AIdAPI, const QString& ARecurso) {
    return buscaCadastro(cadastro(TipoCadastro::Motorista), AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::EnviarMotorista(double AIdAPI, const QString& ARecurso) {
    return enviaCadastro(cadastro(TipoCadastro::Motorista), AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::BuscarAjudante(double AIdAPI, const QString& ARecurso) {
    // Without the first helper's CPF there is nobody to look up (only the second helper is set).
    if (campo(Q_BuscaAjudanteRomaneio, "cpf_cnpj_entregador").trimmed().isEmpty()) return true;
    return buscaCadastro(cadastro(TipoCadastro::Ajudante), AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::EnviarAjudante(double AIdAPI, const QString& ARecurso) {
    // The same condition as in the look-up: without the key there would be just an empty record to
    // send, and true lets the trip go on.
    if (campo(Q_BuscaAjudanteRomaneio, "cpf_cnpj_entregador").trimmed().isEmpty()) return true;
    return enviaCadastro(cadastro(TipoCadastro::Ajudante), AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::BuscarTransportador(double AIdAPI, const QString& ARecurso) {
    // Opened here because CarregaDadosRomaneio does not open it, and the key, the body and the log
    // key are all read from it.
    abreRomaneio(Q_TransportadorTrafegus, vCodigoEmpresa, vSequencialRomaneio);
    return buscaCadastro(cadastro(TipoCadastro::Transportador), AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::EnviarTransportador(double AIdAPI, const QString& ARecurso) {
    return enviaCadastro(cadastro(TipoCadastro::Transportador), AIdAPI, ARecurso);
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarViagem(double AIdAPI, const QString& ARecurso) {
    return mudaStatusViagem(AIdAPI, ARecurso, false);
}

bool TF_IntegracaoMonitoramentoViagens::CancelarViagem(double AIdAPI, const QString& ARecurso) {
    return mudaStatusViagem(AIdAPI, ARecurso, true);
}

// Makes a trip effective or cancels it, both by a PUT to the trip's address. True means that the
// exchange took place, not that the trip changed: a status other than 201 also returns true. For
// an effected trip vMsgRetorno tells the two apart. On an exception a cancellation returns false,
// while making it effective aborts.
bool TF_IntegracaoMonitoramentoViagens::mudaStatusViagem(double AIdAPI, const QString& ARecurso, bool cancela) {
    exibirLog(cancela ? QStringLiteral("CancelarViagem") : QStringLiteral("Efetivando Viagem"), ui::clBlack);
    // InserirViagem writes the trip's id to the table without refreshing this query, so it is read
    // again here to have the id of a trip sent moments ago.
    abreRomaneio(Q_Romaneio, vCodigoEmpresa, vSequencialRomaneio);
    buscaRecurso(AIdAPI, ARecurso, cancela ? QStringLiteral("CancelarViagem") : QStringLiteral("AtualizarViagem"));
    // A query without rows gives an empty text; "0", the value the SQL uses for a missing id,
    // keeps the address well formed.
    const QString idViagem = campo(Q_Romaneio, "id_viagem_trafegus").isEmpty() ? QStringLiteral("0") : campo(Q_Romaneio, "id_viagem_trafegus");
    if (!cancela) vMsgRetorno.clear();
    int status = 0;
    QString texto;
    try {
        // Here the id goes into the middle of the address: a stored ".../viagem/:id_viagem/status"
        // becomes ".../viagem/987/status" for trip 987. This is why enderecoRecurso, which
        // appends, is not used.
        const QString endereco = campo(Q_ParametrosIntegracao, "recurso")
                                     .replace(QStringLiteral(":id_viagem"), QString::fromLatin1(net::percentEncode(idViagem)));
        // The provider's numbers differ from the ones kept in the loading list. Cancelling sends 2
        // and is stored as 3, while making effective sends 1 and is stored as 2.
        const net::HttpReply resposta =
            pedidoTrafegus("PUT", endereco,
                           cancela ? QByteArrayLiteral(" {\"status_viagem\": {\"id_novo_status\": 2}}")
                                   : QByteArrayLiteral(" {\"status_viagem\": {\"id_novo_status\": 1}}"));
        status = resposta.status;
        texto = resposta.text();
        const QString identificador = cancela ? QStringLiteral("Cancelamento viagem") : QStringLiteral("Efetivando viagem");
        // Just 201 is taken as done. Other statuses, 200 among them, show the reply in red and
        // leave the stored status unchanged, and for a cancellation they leave no log row.
        if (status == 201) {
            vStatusCode = 201;
            // The stored status is what ValidaParametrizacao reads on the next action, so it is
            // written only after the provider confirmed.
            executa({QStringLiteral(" update palun_ven.romaneio "),
                     cancela ? QStringLiteral("    set status_monitoramento       = 3")
                             : QStringLiteral("    set status_monitoramento       = 2"),
                     QStringLiteral("  where sequencial_romaneio   = :sequencial_romaneio ")},
                    {{QStringLiteral("sequencial_romaneio"), vSequencialRomaneio}});
            exibirLog(cancela ? QStringLiteral("Viagem Cancelada com sucesso!") : QStringLiteral("Viagem Efetivada com sucesso!"),
                      ui::clGreen);
            if (!cancela) vMsgRetorno = QStringLiteral("Sucesso");
            GravaLogIntegracao(ARecurso, 0, AIdAPI, 201, numeroRomaneio(), QStringLiteral("{}"), texto, identificador);
        } else {
            exibirLog(texto, ui::clRed);
            if (!cancela) {
                vMsgRetorno = QStringLiteral("Falha");
                GravaLogIntegracao(ARecurso, 0, AIdAPI, status, numeroRomaneio(), QStringLiteral("{}"), texto, identificador);
            }
        }
        return true;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception&) {
        if (cancela) {
            registraFalha(status, QStringLiteral("CancelarViagem"), QStringLiteral("{}"), QStringLiteral("Cancelamento viagem Pendente"));
            exibirLog(QStringLiteral("Atenção! Falha no cancelamento da viagem - ") + texto +
                          QStringLiteral(", verique no console de integração"),
                      ui::clRed);
            return false;
        }
        registraFalha(status, QStringLiteral("efetivarviagem"), QStringLiteral("{}"), QStringLiteral("Efetivando viagem Pendente"));
        vMsgRetorno = QStringLiteral("Falha");
        exibirLog(QStringLiteral("Atenção! Falha na efetivação da viagem - ") + texto, ui::clRed);
        // Raises, so the method needs no return value on this path. The cancellation left above
        // with false.
        core::Abort();
    }
}

// ---- Trafegus: the trip and the updates of known records ----

namespace {

// The loading list of the trip queries; company 0 stands for any.
#define ROMANEIO_DA_VIAGEM                                                                     \
    "   and r.sequencial_romaneio = :sequencial_romaneio"                                       \
    " and (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)"

// A stop of the loading list: the order's delivery place when it has one, else its (remittance)
// customer; orders abroad or without a state are left out.
const char* const kParadas =
    "select distinct p.ordem_carregamento ORDEM, cl.codigo_cliente CODIGO_CLIENTE,\n"
    "       substr(replace(replace(replace(cl.nome_fantazia, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O'), 1, 30) NOME_FANTASIA,\n"
    "       trim(replace(replace(replace(case when le.sequencial_local_entrega is null then cl.endereco else le.endereco end,\n"
    "            'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')) RUA,\n"
    "       trim(case when le.sequencial_local_entrega is null then cl.numero else le.numero end) NUMERO,\n"
    "       substr(case when le.sequencial_local_entrega is null then cl.cidade else le.cidade end, 1, 30) MUNICIPIO,\n"
    "       substr(case when le.sequencial_local_entrega is null then cl.bairro else le.bairro end, 1, 30) BAIRRO,\n"
    "       case when le.sequencial_local_entrega is null then cl.uf else nvl(cd.uf, cl.uf) end ESTADO,\n"
    "       palun.so_numero(case when le.sequencial_local_entrega is null then cl.cep else le.cep end) CEP,\n"
    "       case when le.sequencial_local_entrega is null then cl.latitude else le.latitude end LATITUDE,\n"
    "       case when le.sequencial_local_entrega is null then cl.longitude else le.longitude end LONGITUDE,\n"
    "       substr(replace(replace(replace(cl.cgc, '.', ''), '/', ''), '-', ''), 1, 14) CNPJ,\n"
    "       cd.codigo_ibge CODIGO_MUNICIPIO_IBGE\n"
    "  from palun_ven.romaneio r\n"
    "  join palun_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio\n"
    "  join palun_fin.cliente cl on cl.codigo_cliente = nvl(p.codigo_cliente_remessa, p.codigo_cliente)\n"
    "  left join palun_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega\n"
    "  left join palun_fin.cidade cd\n"
    "    on cd.id_cidade = case when le.sequencial_local_entrega is null then cl.id_cidade else le.id_cidade end\n"
    " where 1 = 1" ROMANEIO_DA_VIAGEM "\n";

// Street, comma and number in at most 50 characters: the street is cut first.
const char* const kEnderecoParada =
    "case when length(s.RUA || ',' || s.NUMERO) > 50\n"
    "     then substr(s.RUA, 1, least(length(s.RUA), 49) - nvl(length(s.NUMERO), 0)) else s.RUA end || ',' || s.NUMERO";

// Splits SQL written as one text into the lines that prepara takes, dropping empty ones. The line
// breaks in the literals therefore matter just as separators.
QStringList linhasSql(const QString& texto) { return texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// The text sent of a column: as the connection renders it, control characters as blanks.
std::string texto(db::Query& q, const char* nome) { return net::utf8(semControle(campo(q, nome))); }

// ISO 8601 of the local time with milliseconds and the local offset ("Z" when none).
QString isoLocal(const core::TDateTime& t) {
    // Renders the time with its offset: 10:00 at three hours behind UTC ends in
    // "10:00:00.000-03:00".
    const QDateTime dt = t.toDateTime();
    const QString base = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int deslocamento = dt.offsetFromUtc();
    if (deslocamento == 0) return base + QLatin1Char('Z');
    // Sign and size are handled apart. For an offset of -12600 seconds the size is 210 minutes,
    // giving 03 and 30 and the text "-03:30"; dividing the negative number would put a sign into
    // both parts.
    const int minutos = qAbs(deslocamento) / 60;
    return base + (deslocamento < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// A place of the trip, its members in the provider's order from the columns named.
net::Json localViagem(db::Query& q, const char* descricao, const char* logradouro, const char* cep, const char* numero,
                      const char* bairro, const char* cidade, const char* estado, const char* latitude,
                      const char* longitude, bool cortaCoordenadas) {
    // Cuts a coordinate to its first 10 characters when asked, the sign and point included:
    // "-23.5505199" becomes "-23.550519". It is cut, not rounded.
    auto coordenada = [&](const char* nome) {
        const QString valor = semControle(campo(q, nome));
        return net::utf8(cortaCoordenadas ? valor.left(10) : valor);
    };
    // The members are created even when their column is null or the query has no row, then with an
    // empty text. complemento and pais have no source and are sent empty.
    net::Json l = net::Json::object();
    l["vloc_descricao"] = texto(q, descricao);
    l["logradouro"] = texto(q, logradouro);
    l["complemento"] = "";
    l["cep"] = texto(q, cep);
    l["numero"] = texto(q, numero);
    l["bairro"] = texto(q, bairro);
    l["cida_descricao_ibge"] = texto(q, cidade);
    l["sigla_estado"] = texto(q, estado);
    l["pais"] = "";
    l["refe_latitude"] = coordenada(latitude);
    l["refe_longitude"] = coordenada(longitude);
    return l;
}

}  // namespace

// Prepares the queries the trip's body is read from. They share the condition of
// ROMANEIO_DA_VIAGEM, whose two parameters abreRomaneio binds, so a new query that uses the macro
// can be opened the same way.
void TF_IntegracaoMonitoramentoViagens::preparaViagemTrafegus() {
    // The grouping gathers a loading list's invoices in one row and sums their value.
    // viag_ttra_codigo is '2' as soon as one invoice goes to another state, otherwise '1'.
    // Invoices are an inner join, so a loading list without one gives no row, and neither does a
    // cancelled one.
    prepara(Q_InserirViagemTrafegus, "Q_InserirViagemTrafegus",
            linhasSql(QStringLiteral(
                "select to_char(r.sequencial_romaneio) viag_codigo_externo,\n"
                "       case when exists (select 1 from palun_mat.nota_saida d where d.sequencial_romaneio = r.sequencial_romaneio\n"
                "                            and d.uf_dest <> d.uf) then '2' else '1' end viag_ttra_codigo,\n"
                "       pr.codigo_pgr_padrao viag_pgpg_codigo, t.cgc DOCUMENTO_TRANSPORTADOR, t.razao_social RAZAO_SOCIAL,\n"
                "       t.id_entidade, round(sum(nvl(n.valor_total, 0)), 2) viag_valor_carga\n"
                "  from palun_ven.romaneio r\n"
                "  join palun_mat.nota_saida n on n.sequencial_romaneio = r.sequencial_romaneio\n"
                "  left join palun_ven.parametros pr on pr.codigo_empresa = r.codigo_empresa\n"
                "  left join palun_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora\n"
                " where nvl(r.situacao, 'A') <> 'C'\n" ROMANEIO_DA_VIAGEM "\n"
                " group by r.sequencial_romaneio, pr.codigo_pgr_padrao, t.cgc, t.razao_social, t.id_entidade")));
    // The plate as the registry sent it: without blanks.
    prepara(Q_VeiculoTrafegus, "Q_VeiculoTrafegus",
            linhasSql(QStringLiteral("select replace(e.numero_placa, ' ', '') placa, r.uf_placa UF_PLACA\n"
                                     "  from palun_ven.romaneio r\n"
                                     "  join palun_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo\n"
                                     " where 1 = 1" ROMANEIO_DA_VIAGEM)));
    prepara(Q_MotoristaTrafegus, "Q_MotoristaTrafegus",
            linhasSql(QStringLiteral("select f.nome motorista_nome, ent.cpf_cnpj cpf_moto\n"
                                     "  from palun_ven.romaneio r\n"
                                     "  join palun_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista\n"
                                     "  join palun_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
                                     " where 1 = 1" ROMANEIO_DA_VIAGEM)));
    // The company's own address, with the coordinates of the customer that has the same cgc. That
    // customer may be missing, and then the coordinates are empty. Should several match, the
    // ordering puts the lowest customer code first, and the first row is the one used.
    prepara(Q_OrigemEmpresaTrafegus, "Q_OrigemEmpresaTrafegus",
            linhasSql(QStringLiteral("select e.nome_fantasia NOME_FANTASIA, e.endereco ENDERECO, e.cep CEP, e.numero NUMERO,\n"
                                     "       e.bairro BAIRRO, e.cidade CIDADE, e.uf UF, c.latitude refe_latitude,\n"
                                     "       c.longitude refe_longitude, c.codigo_cliente\n"
                                     "  from palun_ven.romaneio r\n"
                                     "  join palun_fis.empresa e on e.codigo_empresa = r.codigo_empresa\n"
                                     "  left join palun_fin.cliente c on c.cgc = e.cgc\n"
                                     " where 1 = 1" ROMANEIO_DA_VIAGEM "\n"
                                     " order by c.codigo_cliente")));
    // The stops with the address cut by kEnderecoParada. A street of 60 characters with number
    // 1234 makes 65, so the street is cut to least(60, 49) - 4 = 45, and 45 + 1 + 4 gives 50.
    // Without a number it keeps 49 and the comma makes 50. The distinct in kParadas merges orders
    // that share place and loading position.
    prepara(Q_LocalEntregaTrafegus, "Q_LocalEntregaTrafegus",
            linhasSql(QStringLiteral("select s.ORDEM, s.CODIGO_CLIENTE, s.NOME_FANTASIA, ") + QLatin1String(kEnderecoParada) +
                      QStringLiteral(" ENDERECO,\n"
                                     "       s.NUMERO, s.MUNICIPIO, s.BAIRRO, s.ESTADO, s.CEP, s.LATITUDE, s.LONGITUDE, s.CNPJ,\n"
                                     "       s.CODIGO_MUNICIPIO_IBGE\n"
                                     "  from (") +
                      QString::fromUtf8(kParadas) +
                      QStringLiteral(") s\n where nvl(s.ESTADO, 'EX') <> 'EX'\n order by s.ORDEM, s.CODIGO_CLIENTE")));
    // The same stops in the same order, with the street left whole and without the number.
    // corpoViagemTrafegus uses its first row, the one with the lowest ORDEM, as the trip's
    // destination.
    prepara(Q_ClienteUltimaEntregaTrafegus, "Q_ClienteUltimaEntregaTrafegus",
            linhasSql(QStringLiteral("select s.ORDEM, s.CODIGO_CLIENTE, s.NOME_FANTASIA, s.RUA ENDERECO, s.NUMERO, s.MUNICIPIO,\n"
                                     "       s.BAIRRO, s.ESTADO, s.CEP, s.LATITUDE, s.LONGITUDE, s.CNPJ, s.CODIGO_MUNICIPIO_IBGE\n"
                                     "  from (") +
                      QString::fromUtf8(kParadas) +
                      QStringLiteral(") s\n where nvl(s.ESTADO, 'EX') <> 'EX'\n order by s.ORDEM, s.CODIGO_CLIENTE")));
    // The CT-es of one stop, found through the invoices of its customer. A CT-e can cover several
    // orders, so distinct keeps it from being listed once per invoice.
    prepara(Q_ConhecimentosTrafegus, "Q_ConhecimentosTrafegus",
            linhasSql(QStringLiteral(
                "select distinct c.numero_documento NUMERO_DOCUMENTO,\n"
                "       c.valor_prestacao_servico_total VALOR_PRESTACAO_SERVICO_TOTAL, c.id_cte ID_CTE\n"
                "  from palun_ven.romaneio r\n"
                "  join palun_mat.nota_saida n on n.sequencial_romaneio = r.sequencial_romaneio\n"
                "  join palun_fis.cte_viagem_pedido v on v.sequencial_pedido = n.sequencial_pedido\n"
                "  join palun_fis.cte c on c.id_cte = v.id_cte\n"
                " where c.situacao = 'A' and n.codigo_cliente = :codigo_cliente\n" ROMANEIO_DA_VIAGEM "\n"
                " order by c.id_cte")));
    // The invoices under one CT-e, limited to those of this loading list, as the CT-e itself is
    // not asked which loading list it belongs to.
    prepara(Q_NFeConhecimentosTrafegus, "Q_NFeConhecimentosTrafegus",
            linhasSql(QStringLiteral(
                "select nf.numero_documento vnfi_numero, n.sequencial_pedido vnfi_pedido, nf.valor_total vnfi_valor\n"
                "  from palun_ven.romaneio r\n"
                "  join palun_mat.nota_saida n on n.sequencial_romaneio = r.sequencial_romaneio\n"
                "  join palun_fis.cte_viagem_pedido v on v.sequencial_pedido = n.sequencial_pedido\n"
                "  join palun_nfe.nota_fiscal nf on nf.id_nota_fiscal = n.id_nota_fiscal\n"
                " where v.id_cte = :id_cte\n" ROMANEIO_DA_VIAGEM "\n"
                " order by nf.numero_documento")));
    // Sorted by loading position, like the stops, so that its first row goes with the destination,
    // which is also taken from the lowest position.
    prepara(Q_ConhecimentoUltimaEntregaTrafegus, "Q_ConhecimentoUltimaEntregaTrafegus",
            linhasSql(QStringLiteral(
                "select c.numero_documento NUMERO_DOCUMENTO, c.valor_prestacao_servico_total VALOR_PRESTACAO_SERVICO_TOTAL,\n"
                "       c.id_cte ID_CTE\n"
                "  from palun_ven.romaneio r\n"
                "  join palun_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio\n"
                "  join palun_fis.cte_viagem_pedido v on v.sequencial_pedido = p.sequencial_pedido\n"
                "  join palun_fis.cte c on c.id_cte = v.id_cte\n"
                " where c.situacao = 'A'" ROMANEIO_DA_VIAGEM "\n"
                " order by p.ordem_carregamento, c.id_cte")));
}

// Builds the whole trip as one JSON text from the queries prepared above. Q_Romaneio is not opened
// here, although the route line is read from it, so the loading list must have been loaded before.
// The queries that depend on a stop or a CT-e are opened again inside the loops.
QString TF_IntegracaoMonitoramentoViagens::corpoViagemTrafegus() {
    for (db::Query* q : {&Q_InserirViagemTrafegus, &Q_VeiculoTrafegus, &Q_MotoristaTrafegus, &Q_OrigemEmpresaTrafegus,
                         &Q_ClienteUltimaEntregaTrafegus})
        abreRomaneio(*q, vCodigoEmpresa, vSequencialRomaneio);
    // The CT-e of a place with its invoices of the loading list, from the current row of `cte`.
    auto conhecimento = [this](db::Query& cte) {
        net::Json c = net::Json::object();
        c["vlco_numero"] = texto(cte, "NUMERO_DOCUMENTO");
        c["vlco_valor"] = texto(cte, "VALOR_PRESTACAO_SERVICO_TOTAL");
        net::Json notas = net::Json::array();
        Q_NFeConhecimentosTrafegus.Close();
        // Bound before abreRomaneio, which sets the other two parameters and opens the query.
        // Bound afterwards, the query would have run with the id of the previous CT-e.
        Q_NFeConhecimentosTrafegus.ParamByName(QStringLiteral("id_cte")).setAsFloat(cte.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
        abreRomaneio(Q_NFeConhecimentosTrafegus, vCodigoEmpresa, vSequencialRomaneio);
        for (Q_NFeConhecimentosTrafegus.First(); !Q_NFeConhecimentosTrafegus.Eof(); Q_NFeConhecimentosTrafegus.Next()) {
            net::Json nota = net::Json::object();
            nota["vnfi_numero"] = texto(Q_NFeConhecimentosTrafegus, "vnfi_numero");
            nota["vnfi_pedido"] = texto(Q_NFeConhecimentosTrafegus, "vnfi_pedido");
            nota["vnfi_valor"] = texto(Q_NFeConhecimentosTrafegus, "vnfi_valor");
            notas.push_back(std::move(nota));
        }
        c["notas_fiscais"] = std::move(notas);
        return c;
    };
    auto parada = [](db::Query& q) {
        return localViagem(q, "NOME_FANTASIA", "ENDERECO", "CEP", "NUMERO", "BAIRRO", "CODIGO_MUNICIPIO_IBGE", "ESTADO",
                           "LATITUDE", "LONGITUDE", true);
    };
    // Gives the cargo value a point, so 1234.5 is sent as "1234.5" and not as "1234,5" where the
    // process uses a comma.
    core::FormatSettings ponto;
    ponto.DecimalSeparator = QLatin1Char('.');

    net::Json viagem = net::Json::object();
    // The grouped query gives one row for a loading list. Were there several, each would overwrite
    // the members of the one before; with none the trip stays an empty object and is still wrapped
    // and returned.
    for (Q_InserirViagemTrafegus.First(); !Q_InserirViagemTrafegus.Eof(); Q_InserirViagemTrafegus.Next()) {
        viagem["viag_codigo_externo"] = texto(Q_InserirViagemTrafegus, "viag_codigo_externo");
        viagem["viag_ttra_codigo"] = texto(Q_InserirViagemTrafegus, "viag_ttra_codigo");
        viagem["viag_pgpg_codigo"] = texto(Q_InserirViagemTrafegus, "viag_pgpg_codigo");
        viagem["documento_transportador"] = texto(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
        // With a point whatever the process's separator is.
        viagem["viag_valor_carga"] =
            net::utf8(core::FloatToStr(Q_InserirViagemTrafegus.FieldByName(QStringLiteral("viag_valor_carga")).AsFloat(), ponto));
        // Vehicles and drivers are lists of small objects, such as [{"placa":"ABC1D23"}]. Without
        // a row the list is sent empty.
        net::Json veiculos = net::Json::array();
        for (Q_VeiculoTrafegus.First(); !Q_VeiculoTrafegus.Eof(); Q_VeiculoTrafegus.Next())
            veiculos.push_back({{"placa", texto(Q_VeiculoTrafegus, "placa")}});
        viagem["veiculos"] = std::move(veiculos);
        net::Json motoristas = net::Json::array();
        for (Q_MotoristaTrafegus.First(); !Q_MotoristaTrafegus.Eof(); Q_MotoristaTrafegus.Next())
            motoristas.push_back({{"cpf_moto", texto(Q_MotoristaTrafegus, "cpf_moto")}});
        viagem["motoristas"] = std::move(motoristas);
        const core::TDateTime agora = core::Now();
        // Both forecasts start from the same instant: 600 of a day's 86400 seconds is ten minutes,
        // and 1.0 is one day. Built at 10:00, the trip starts at 10:10 and ends at 10:00 the next
        // day.
        viagem["viag_previsao_inicio"] = net::utf8(isoLocal(agora + 600.0 / 86400.0));
        viagem["viag_previsao_fim"] = net::utf8(isoLocal(agora + 1.0));
        viagem["coordenadas"] = texto(Q_Romaneio, "polyline_roteirizador");
        Q_OrigemEmpresaTrafegus.First();
        // The origin sends the city's name and uncut coordinates, whereas the stops send the IBGE
        // code and coordinates of at most 10 characters.
        viagem["origem"] = localViagem(Q_OrigemEmpresaTrafegus, "NOME_FANTASIA", "ENDERECO", "CEP", "NUMERO", "BAIRRO", "CIDADE",
                                       "UF", "refe_latitude", "refe_longitude", false);
        net::Json locais = net::Json::array();
        abreRomaneio(Q_LocalEntregaTrafegus, vCodigoEmpresa, vSequencialRomaneio);
        for (Q_LocalEntregaTrafegus.First(); !Q_LocalEntregaTrafegus.Eof(); Q_LocalEntregaTrafegus.Next()) {
            net::Json local = parada(Q_LocalEntregaTrafegus);
            Q_ConhecimentosTrafegus.Close();
            // The stop's customer must be bound before the query is opened, for the same reason as
            // id_cte above.
            Q_ConhecimentosTrafegus.ParamByName(QStringLiteral("codigo_cliente"))
                .setAsFloat(Q_LocalEntregaTrafegus.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat());
            abreRomaneio(Q_ConhecimentosTrafegus, vCodigoEmpresa, vSequencialRomaneio);
            // A stop without a CT-e goes without the member rather than with an empty list.
            if (!Q_ConhecimentosTrafegus.IsEmpty()) {
                net::Json conhecimentos = net::Json::array();
                for (Q_ConhecimentosTrafegus.First(); !Q_ConhecimentosTrafegus.Eof(); Q_ConhecimentosTrafegus.Next())
                    conhecimentos.push_back(conhecimento(Q_ConhecimentosTrafegus));
                local["conhecimentos"] = std::move(conhecimentos);
            }
            locais.push_back(std::move(local));
        }
        viagem["locais"] = std::move(locais);
        Q_ClienteUltimaEntregaTrafegus.First();
        net::Json destino = parada(Q_ClienteUltimaEntregaTrafegus);
        abreRomaneio(Q_ConhecimentoUltimaEntregaTrafegus, vCodigoEmpresa, vSequencialRomaneio);
        if (!Q_ConhecimentoUltimaEntregaTrafegus.IsEmpty()) {
            Q_ConhecimentoUltimaEntregaTrafegus.First();
            // Just the first CT-e goes with the destination, even when there are more; the stops
            // list all of theirs.
            destino["conhecimentos"] = net::Json::array({conhecimento(Q_ConhecimentoUltimaEntregaTrafegus)});
        }
        viagem["destino"] = std::move(destino);
    }
    net::Json corpo = net::Json::object();
    corpo["viagem"] = net::Json::array({std::move(viagem)});
    // The wrapped trip is written with an indent of two blanks. InserirViagem sends this very text
    // and stores it in the log, so the two are identical.
    return QString::fromStdString(corpo.dump(2));
}

// Sends the trip and stores the id the provider gives it. A readable refusal returns true with
// vErro set, so callers have to look at vErro and not just at the result. A failed exchange is
// recorded, shown and raised again.
bool TF_IntegracaoMonitoramentoViagens::InserirViagem(double AIdAPI, const QString& ARecurso) {
    exibirLog(QStringLiteral("Enviando Viagem"), ui::clBlack);
    buscaRecurso(AIdAPI, ARecurso, QStringLiteral("InserirViagem"));
    // Built outside the try: an error while reading the data is not a failed send and reaches the
    // caller without being recorded as one.
    const QString envio = corpoViagemTrafegus();
    const QString identificador = QStringLiteral("InserirViagem Romaneio: ") + numeroRomaneio();
    vMsgRetorno.clear();
    int status = 0;
    QString resposta;
    try {
        const net::HttpReply r = pedidoTrafegus("POST", enderecoRecurso(), envio.toUtf8());
        status = r.status;
        resposta = r.text();
        // Fails on an unreadable body before the code is searched, so that such a reply is treated
        // as a failed send and not as a refusal without a message.
        net::parseObject(r.body);
        VerificaStatusHTTP(status);
        const QString mensagem = membroComoJson(resposta, "mensagem");
        const QString codigo = getCamposJsonString(resposta, QStringLiteral("cod_viagem"));
        if (codigoValido(codigo)) {
            vStatusCode = status;
            // Saves the status 1 together with the trip's id. mudaStatusViagem reads that id for
            // its address, and ValidaParametrizacao uses the status to answer a second Envia with
            // the advice to use Resolve.
            executa({QStringLiteral(" update palun_ven.romaneio "), QStringLiteral("    set status_monitoramento       = 1"),
                     QStringLiteral("      , id_viagem_trafegus         = :id_viagem_trafegus"),
                     QStringLiteral("  where sequencial_romaneio   = :sequencial_romaneio ")},
                    {{QStringLiteral("id_viagem_trafegus"), codigo.trimmed().toLongLong()},
                     {QStringLiteral("sequencial_romaneio"), vSequencialRomaneio}});
            exibirLog(QStringLiteral("Viagem enviado com sucesso!"), ui::clGreen);
            vMsgRetorno = QStringLiteral("Sucesso");
            // Set just on this path, once the provider's id has been saved.
            vViagemFaturada = true;
            GravaLogIntegracao(ARecurso, 0, AIdAPI, status, numeroRomaneio(), envio, resposta, identificador);
            return true;
        }
        if (!codigo.isEmpty())
            exibirLog(QStringLiteral("Atenção! O membro \"cod_viagem\" do retorno não é um código válido: ") + codigo, ui::clRed);
        exibirLog(mensagem, ui::clRed);
        vErro = true;
        vMsgRetorno = QStringLiteral("Falha");
        // The failure status replaces the reply's own, since a refusal can arrive with a good HTTP
        // status and would then be logged as a success.
        GravaLogIntegracao(ARecurso, 0, AIdAPI, integracao::kStatusFalhaSemResposta, numeroRomaneio(), envio, resposta,
                           identificador);
        return true;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception&) {
        registraFalha(status, QStringLiteral("enviarViagem"), envio, identificador);
        vMsgRetorno = QStringLiteral("Falha");
        exibirLog(QStringLiteral("Atenção! Falha no Envio de Viagem - ") + membroComoJson(resposta, "mensagem"), ui::clRed);
        throw;
    }
}

// The update operations: each a record of the registry with its own request key and texts.
struct TF_IntegracaoMonitoramentoViagens::AtualizacaoTrafegus {
    TipoCadastro registro;
    const char* colunaChave;  // appended to the address
    const char* linha;        // first progress line
    const char* linhaSucesso;
    const char* nome;         // the failure record's name
    const char* falha;
    const char* membroCodigo;
    bool porBusca;            // the code by the key search, else the reply's own member
};

// Sends the current data of a record the provider already has. It uses the registry entry for the
// body and the code's destination, and the entry in a for address, texts and the member to read.
// An exception ends in an abort after being shown.
bool TF_IntegracaoMonitoramentoViagens::atualizaCadastro(const AtualizacaoTrafegus& a, double AIdAPI, const QString& ARecurso) {
    const CadastroTrafegus& c = cadastro(a.registro);
    exibirLog(QString::fromUtf8(a.linha), ui::clBlack);
    buscaRecurso(AIdAPI, ARecurso, QString::fromUtf8(a.nome));
    // The record goes as a plain object, without the named list that enviaCadastro wraps it in,
    // since the address already tells which record is meant.
    const QString envio = QString::fromUtf8(net::dump(corpoCadastro(c)));
    int status = 0;
    QString resposta;
    try {
        const net::HttpReply r = pedidoTrafegus("PUT", enderecoRecurso(valorCadastro(c, a.colunaChave)), envio.toUtf8());
        status = r.status;
        resposta = r.text();
        // Just a 200 is followed up. With another status the method returns true at once: no line
        // is shown, no log row is written and the stored code stays.
        if (status != 200) return true;
        const net::Json json = net::parseObject(r.body);
        // The key search finds the member at any depth; the other way reads it from the top level
        // of the reply.
        const QString codigo = a.porBusca ? getCamposJsonString(resposta, QString::fromUtf8(a.membroCodigo))
                                          : net::memberText(json, a.membroCodigo);
        exibirLog(QString::fromUtf8(a.linhaSucesso), ui::clBlack);
        // With an empty prefix the identifier is the bare plate for a vehicle and the loading
        // list's number for the others.
        GravaLogIntegracao(ARecurso, 1, AIdAPI, status, chaveLogCadastro(c), envio, resposta, identificadorCadastro(c, ""));
        // The update counts as done whatever the code looks like: it is logged first, and a code
        // that is not valid brings just a red line and leaves the stored one alone.
        if (codigoValido(codigo)) gravaCodigo(c, codigo);
        else
            exibirLog(QStringLiteral("Atenção! O membro \"") + QLatin1String(a.membroCodigo) +
                          QStringLiteral("\" do retorno não é um código válido: ") + codigo,
                      ui::clRed);
        return true;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception&) {
        registraFalha(status, QString::fromUtf8(a.nome), envio, numeroRomaneio());
        exibirLog(QString::fromUtf8(a.falha) + resposta, ui::clRed);
        core::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarVeiculo(double AIdAPI, const QString& ARecurso) {
    // Vehicles are addressed by plate, the same key as in their look-up, and the code is searched
    // at any depth of the reply.
    static const AtualizacaoTrafegus a{TipoCadastro::Veiculo, "placa_veiculo", "Atualizando veículo", "Atualizando veículo",
                                       "AtualizarVeiculo", "Atenção! Falha na Busca de Veículo - ", "codigo", true};
    return atualizaCadastro(a, AIdAPI, ARecurso);
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarMotorista(double AIdAPI, const QString& ARecurso) {
    // A driver is addressed by the provider's code, not by CPF. It is read from Q_Romaneio, so
    // after a look-up or registration has stored a new code that query has to be opened again
    // before this sees it.
    static const AtualizacaoTrafegus a{TipoCadastro::Motorista, "id_motorista_trafegus", "Atualizando motorista",
                                       "Atualizando motorista", "AtualizarMotorista",
                                       "Atenção! Falha na Atualização do Motorista - ", "codigo", false};
    return atualizaCadastro(a, AIdAPI, ARecurso);
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarAjudante(double AIdAPI, const QString& ARecurso) {
    // A helper is addressed by CPF from Q_BuscaAjudanteRomaneio, and the code comes back as
    // codigo_embarcador, the same member as in the registration.
    static const AtualizacaoTrafegus a{TipoCadastro::Ajudante, "cpf_cnpj_entregador", "Atualizando judante",
                                       "Atualizando motorista", "AtualizarAjudante",
                                       "Atenção! Falha na Atualização do Ajudante - ", "codigo_embarcador", false};
    return atualizaCadastro(a, AIdAPI, ARecurso);
}
