/*
 * Voids a range of unused CT-e numbers for one issuer through a web service and records the
 * accepted range with its protocol. The form edits a single pending row in Q_Inutilizacao, while
 * Q_Inutilizadas lists the ranges that issuer has already voided. The chosen company supplies the
 * service settings and suggests an issuer; a typed or searched code can name another one, and
 * edtEmitenteExit turns the code into the id kept in the row. Saving checks the range, posts it,
 * reads the reply and only then writes the row, so nothing is stored locally for a request that
 * failed.
 */
#include "edoc/TX2.h"
#include "edoc/U_Inutilizacao_CTe.h"

#include "edoc/Inutilizacao.h"
#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/net/Http.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

namespace faixas = edoc::inutilizacao;

namespace {

// The condition 1 = 0 makes this return no rows: it only gives the work row its columns, and the
// row itself comes from Append. A column added to the insert below needs its counterpart here.
const QString kLinhaTrabalhoCTe = QStringLiteral(
    "SELECT c.id_cte_inutilizacao, c.serie, c.numero_inicial, c.numero_final, SUBSTR(c.motivo, 1, 60) motivo, c.codigo_empresa,"
    " c.numero_protocolo, c.id_entidade_emit, e.razao_social, ent.nome, palun.so_numero(ent.cpf_cnpj) cnpj"
    " FROM palun_fis.cte_inutilizacao c"
    " LEFT JOIN palun_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
    " LEFT JOIN palun_ven.entidade ent ON ent.id_entidade = c.id_entidade_emit"
    " WHERE 1 = 0");
// Every bind bears the name of a field of the work row. The creation date and user come from the
// database session, so the form never fills them.
const QString kInsereCTe = QStringLiteral(
    "INSERT INTO palun_fis.cte_inutilizacao (id_cte_inutilizacao, serie, numero_inicial, numero_final, data_criacao, usuario_criacao,"
    " motivo, codigo_empresa, numero_protocolo, id_entidade_emit)"
    " VALUES (:id_cte_inutilizacao, :serie, :numero_inicial, :numero_final, SYSDATE, USER, :motivo, :codigo_empresa,"
    " :numero_protocolo, :id_entidade_emit)");
// Only ranges that received a protocol are listed, newest first, with the id settling equal dates.
// A null issuer matches nothing, which leaves the list empty.
const QString kInutilizadasCTe = QStringLiteral(
    "SELECT c.serie, c.numero_inicial, c.numero_final, SUBSTR(c.motivo, 1, 250) motivo, c.data_criacao, c.numero_protocolo,"
    " c.usuario_criacao FROM palun_fis.cte_inutilizacao c"
    " WHERE c.id_entidade_emit = :emitente AND c.numero_protocolo IS NOT NULL"
    " ORDER BY c.data_criacao DESC, c.id_cte_inutilizacao DESC");
// Offers just the companies the session is permitted to use. The code is padded to two digits in
// the label, so company 3 reads "(03) " followed by its name.
const QString kEmpresasCTe = QStringLiteral(
    "SELECT e.codigo_empresa empresa, '(' || LPAD(e.codigo_empresa, 2, '0') || ') ' || e.razao_social razao_social"
    " FROM palun_fis.empresa e WHERE e.codigo_empresa IN (SELECT p.codigo_empresa FROM palun.empresas_permitidas p)"
    " ORDER BY e.codigo_empresa");
// The carriers that issue their own CT-e.
const QString kEmitentesCTe = QStringLiteral(
    " FROM palun_ven.entidade ent WHERE EXISTS (SELECT 1 FROM palun_ven.transportadora t"
    " WHERE t.id_entidade = ent.id_entidade AND t.gerar_conhecimento_transporte = 1)");
// The company selects the service settings and the issuer gives the CNPJ, so the two may be
// different entities. The year is the database's, in two digits. All joins are inner: without a
// parameters row for the company, or without the issuer, no row comes back.
const QString kParametrosCTe = QStringLiteral(
    "SELECT TO_CHAR(SYSDATE, 'YY') ano, p.edoc_usuario, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_senha,"
    " palun.so_numero(ent.cpf_cnpj) cnpj"
    " FROM palun_nfe.parametros p JOIN palun_fis.empresa e ON e.codigo_empresa = p.codigo_empresa"
    " JOIN palun_ven.entidade ent ON ent.id_entidade = :emitente"
    " WHERE p.codigo_empresa = :empresa");

db::Connection& bancoInutilizacaoCTe() { return BaseDeDados().connection(); }

}  // namespace


TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(QWidget* owner) : TF_DetailGrid5(owner, QStringLiteral("F_Inutilizacao_CTe")) {
    setCaption(QStringLiteral("Inutilização CTe"));
    faixas::preparaBarra(*this);
    // consultas_ owns both queries and both data sources; the four pointers set next only borrow
    // them and are valid as long as it lives.
    consultas_ = std::make_unique<faixas::Consultas>(kLinhaTrabalhoCTe, kInsereCTe, kInutilizadasCTe);
    Q_Inutilizacao = consultas_->linha.get();
    Q_Inutilizadas = consultas_->lista.get();
    DS_Inutilizacao = consultas_->fonteLinha.get();
    DS_Inutilizadas = consultas_->fonteLista.get();
    MainTable = Q_Inutilizacao;
    // The issuer's name is for display in lblEmitente. The insert has no bind for it, so it is
    // never saved.
    Q_Inutilizacao->addField(QStringLiteral("NOME"), db::FieldType::String, 100);
    // Each Append draws its key from the sequence at once, so rows that are given up leave gaps in
    // the ids.
    Q_Inutilizacao->OnNewRecord = [](db::DataSet& d) {
        d.FieldByName(QStringLiteral("ID_CTE_INUTILIZACAO")).setAsFloat(ProximaSequencia(QStringLiteral("palun_fis.sq_cte_inutilizacao")));
    };
    Q_Empresas = consultas::Cria(q_empresas_, QStringLiteral("Q_Empresas"), QString());
    Q_Empresas->SQL().setLines({kEmpresasCTe});
    ds_empresas_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Empresas"), Q_Empresas);
    DS_Empresas = ds_empresas_.get();

    auto* grade = new QGridLayout;
    auto* rotuloEmpresa = new ui::Label(this, {}, QStringLiteral("Empresa"));
    DBLookupComboBox1 = new ui::DBLookupComboBox(this, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(DS_Empresas);
    DBLookupComboBox1->setKeyField(QStringLiteral("EMPRESA"));
    DBLookupComboBox1->setListField(QStringLiteral("RAZAO_SOCIAL"));
    rotuloEmpresa->setFocusControl(DBLookupComboBox1);
    grade->addWidget(rotuloEmpresa, 0, 0);
    grade->addWidget(DBLookupComboBox1, 1, 0, 1, 4);
    auto* rotuloEmitente = new ui::Label(this, {}, QStringLiteral("Emitente"));
    edtEmitente = new TNumEdit(this, QStringLiteral("edtEmitente"));
    edtEmitente->setDecimals(0);
    edtEmitente->setShowSeparator(false);
    edtEmitente->setMaximumWidth(110);
    sbEmitente = new ui::SpeedButton(this, QStringLiteral("sbEmitente"), QStringLiteral("..."));
    edtEmitente->setSearchButton(sbEmitente);
    lblEmitente = new ui::DBText(this, QStringLiteral("lblEmitente"));
    lblEmitente->setDataSource(DS_Inutilizacao);
    lblEmitente->setDataField(QStringLiteral("NOME"));
    rotuloEmitente->setFocusControl(edtEmitente);
    auto* emitente = new QHBoxLayout;
    emitente->addWidget(edtEmitente);
    emitente->addWidget(sbEmitente);
    emitente->addWidget(lblEmitente, 1);
    grade->addWidget(rotuloEmitente, 2, 0);
    grade->addLayout(emitente, 3, 0, 1, 4);
    const faixas::Campos campos = faixas::criaCampos(this, grade, 4, DS_Inutilizacao);
    DBEdit1 = campos.serie;
    DBEdit2 = campos.inicial;
    DBEdit3 = campos.final_;
    DBEdit4 = campos.motivo;
    grade->setColumnStretch(3, 1);
    Corpo->addLayout(grade);
    cxGridInutilizacao = faixas::gradeInutilizadas(this, DS_Inutilizadas, false);
    Corpo->addWidget(cxGridInutilizacao, 1);
    resize(760, 460);
    DBLookupComboBox1->setFocus();
    FirstTabField = DBLookupComboBox1;

    // The handlers are attached last, so setting up the controls above cannot start lookups
    // against a half-built form.
    edtEmitente->OnExit = [this](QObject* s) { edtEmitenteExit(s); };
    sbEmitente->OnClick = [this](QObject* s) { sbEmitenteClick(s); };
    DBLookupComboBox1->OnChange = [this](QObject* s) { DBLookupComboBox1Change(s); };
}

TF_Inutilizacao_CTe::~TF_Inutilizacao_CTe() {
    // The controls are children of the form and are destroyed by the base class, after this
    // class's own members. They let go of the data sources here so that none is left pointing at a
    // source already gone.
    cxGridInutilizacao->setDataSource(nullptr);
    lblEmitente->setDataSource(nullptr);
    DBLookupComboBox1->setListSource(nullptr);
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4}) e->setDataSource(nullptr);
}

void TF_Inutilizacao_CTe::gerenciaChamadaInutilizacao(double, double) {}

// Gives 0 when no company is chosen; callers then look up company 0 instead of handling a null.
double TF_Inutilizacao_CTe::empresaEscolhida() const {
    const core::Variant k = DBLookupComboBox1->KeyValue();
    return core::VarIsNull(k) ? 0 : core::VarToFloat(k);
}

// Makes the work row writable and must run before any field is set. A row already in edit or
// insert state is left as it is, so repeated calls keep what was entered.
void TF_Inutilizacao_CTe::editaLinha() {
    if (!Q_Inutilizacao->Active()) Q_Inutilizacao->Open();
    const auto estado = Q_Inutilizacao->State();
    if (estado != db::DataSetState::Edit && estado != db::DataSetState::Insert) Q_Inutilizacao->Edit();
}

void TF_Inutilizacao_CTe::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // Reopening a query that returns no rows drops whatever an earlier showing left, so the Append
    // below starts from a single blank row.
    Q_Inutilizacao->Close();
    Q_Inutilizacao->Open();
    Q_Empresas->Close();
    Q_Empresas->Open();
    DBLookupComboBox1->setKeyValue(EmpresaAtual());
    Q_Inutilizacao->Append();
    auto* gerenciador = dynamic_cast<TF_eDoc*>(parentWidget());
    // When the parent is the TF_eDoc window, its issuer is used if greater than zero. It is an
    // entity code, not an id, because edtEmitenteExit looks it up by codigo_entidade. Otherwise
    // the company's own issuer is suggested.
    const double preset = gerenciador ? gerenciador->Emitente_CTe : 0;
    if (preset > 0) {
        edtEmitente->setValue(preset);
        edtEmitenteExit(edtEmitente);
        if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    } else {
        setarEmitenteDefault();
    }
}

void TF_Inutilizacao_CTe::FormClose(QObject*, ui::TCloseAction&) { faixas::descartaLinha(*Q_Inutilizacao); }

void TF_Inutilizacao_CTe::DBLookupComboBox1Change(QObject*) {
    // This refreshes the list only when it finds an issuer, hence the separate refresh that
    // follows for a company without one.
    setarEmitenteDefault();
    atualizaGrid();
}

// Finds the issuer whose CNPJ, compared by digits only, is that of the chosen company; the lowest
// id wins if several match. emitenteDefault_ stays 0 when there is none, and
// validaRetornoInutilizacao later reads it to decide whether the row keeps its company.
void TF_Inutilizacao_CTe::setarEmitenteDefault() {
    emitenteDefault_ = 0;
    auto st = bancoInutilizacaoCTe().prepare(QStringLiteral("SELECT ent.id_entidade, ent.codigo_entidade") + kEmitentesCTe +
                                QStringLiteral(" AND palun.so_numero(ent.cpf_cnpj) = (SELECT palun.so_numero(e.cgc) FROM palun_fis.empresa e"
                                               " WHERE e.codigo_empresa = :empresa) ORDER BY ent.id_entidade"));
    st->bind(0, empresaEscolhida());
    st->execute();
    if (!st->fetch()) return;
    emitenteDefault_ = st->value(0).toDouble();
    editaLinha();
    Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).setAsFloat(emitenteDefault_);
    // Only an empty field is filled. If the company's issuer has code 12 but 40 is already
    // entered, 40 stays and the call below puts the id of 40 in the row, while emitenteDefault_
    // still holds the company's issuer.
    if (edtEmitente->Value() == 0) edtEmitente->setValue(st->value(1).toDouble());
    edtEmitenteExit(edtEmitente);
}

// Resolves the entered code to an id and name among the entities allowed to issue CT-e, then
// reloads the list. A zero or unknown code leaves both variants null, which clears the row's
// issuer and makes inutiliza treat it as missing.
void TF_Inutilizacao_CTe::edtEmitenteExit(QObject*) {
    const double codigo = edtEmitente->Value();
    core::Variant id, nome;
    if (codigo != 0) {
        auto st = bancoInutilizacaoCTe().prepare(QStringLiteral("SELECT ent.id_entidade, ent.nome") + kEmitentesCTe +
                                    QStringLiteral(" AND ent.codigo_entidade = :codigo ORDER BY ent.id_entidade"));
        st->bind(0, codigo);
        st->execute();
        if (st->fetch()) {
            id = st->value(0);
            nome = st->value(1);
        }
    }
    editaLinha();
    Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).setValue(id);
    Q_Inutilizacao->FieldByName(QStringLiteral("NOME")).setValue(nome);
    atualizaGrid();
}

void TF_Inutilizacao_CTe::sbEmitenteClick(QObject*) {
    const core::Variant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT ent.codigo_entidade \"Emitente\", ent.nome \"Razão Social\", ent.id_entidade") + kEmitentesCTe +
            QStringLiteral(" ORDER BY ent.nome"),
        3, 2, 3, pgWordSearch, QString());
    // The search yields the entity id, but the field shows the code, so the code is read back from
    // the id. A cancelled search changes nothing, and the exit handler then resolves the code that
    // was there before.
    if (!core::VarIsNull(escolhido)) {
        editaLinha();
        Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).setValue(escolhido);
        edtEmitente->setValue(core::VarToFloat(
            db::selectValue(bancoInutilizacaoCTe(), QStringLiteral("SELECT codigo_entidade FROM palun_ven.entidade WHERE id_entidade = :1"), {escolhido})));
    }
    edtEmitenteExit(edtEmitente);
}

// Reloads the list for the issuer in the work row. With no open row the parameter is null and the
// list comes up empty.
void TF_Inutilizacao_CTe::atualizaGrid() {
    Q_Inutilizadas->Close();
    const bool aberta = Q_Inutilizacao->Active() && !Q_Inutilizacao->IsEmpty();
    Q_Inutilizadas->ParamByName(QStringLiteral("emitente"))
        .setValue(aberta ? Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).Value() : core::Variant());
    Q_Inutilizadas->Open();
}

void TF_Inutilizacao_CTe::B_GravaClick(QObject*) {
    // Comes before the confirmation so that a field still being edited is dealt with before
    // inutiliza reads the row.
    ExecutaOnExit();
    if (faixas::confirma()) inutiliza();
}

// Checks the range and then sends it. Neither check returns a result to test, so a refusal has to
// leave by exception to keep the request from going out.
void TF_Inutilizacao_CTe::inutiliza() {
    const faixas::Faixa faixa = faixas::faixaDe(*Q_Inutilizacao);
    // The order of the tests matters: the field is read only once the row is known to exist. The
    // numbers-in-use check also needs an issuer, so it follows verificaFaixa.
    const bool semEmitente = !Q_Inutilizacao->Active() || Q_Inutilizacao->IsEmpty() ||
                             Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).IsNull();
    faixas::verificaFaixa(faixa, true, semEmitente);
    faixas::recusaNumerosEmUso(faixas::numerosEmUsoCTe(Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).AsFloat(),
                                                       faixa.serie.trimmed(), faixa.inicial.trimmed(), faixa.final_.trimmed()));
    const double empresa = empresaEscolhida();
    editaLinha();
    // The company is written before sending; validaRetornoInutilizacao may clear it again once the
    // reply is in.
    Q_Inutilizacao->FieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    faixas::repassaFalhas([&] { enviaInutilizacao(faixa.inicial.trimmed(), faixa.final_.trimmed(), faixa.serie.trimmed(), empresa, faixa.motivo); });
}

void TF_Inutilizacao_CTe::enviaInutilizacao(const QString& inicial, const QString& final_, const QString& serie, double empresa,
                                            const QString& motivo) {
    faixas::mostraFalhas([&] {
        consultas::Consulta parametros(QStringLiteral("Q_ParametrosInutilizacao"), QStringList{kParametrosCTe});
        parametros.ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
        parametros.ParamByName(QStringLiteral("emitente")).setValue(Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).Value());
        parametros.Open();
        // Without usable settings the method ends here: no request is made and the row stays
        // pending.
        if (!faixas::configuraManager(parametros, empresa, IdHTTP1, ServerURL)) return;
        const QList<QPair<QString, QString>> campos = {{QStringLiteral("Ano"), QString::number(parametros.FieldByName(QStringLiteral("ANO")).AsInteger())},
                                                       {QStringLiteral("cnpj"), parametros.FieldByName(QStringLiteral("CNPJ")).AsString()},
                                                       {QStringLiteral("Serie"), serie},
                                                       {QStringLiteral("CTIni"), inicial},
                                                       {QStringLiteral("CTFin"), final_},
                                                       {QStringLiteral("Justificativa"), motivo}};
        // The same six fields once more as name=value lines, the whole text percent-encoded.
        QStringList linhas;
        for (const auto& [nome, v] : campos) linhas << edoc::linhaTX2(nome, v);
        QList<QPair<QString, QString>> corpo = campos;
        corpo.append({QStringLiteral("arquivo"), QString::fromLatin1(net::percentEncode(linhas.join(QStringLiteral("\r\n"))))});
        const QString retorno = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/cte/inutiliza"), corpo);
        // Has to precede the parsing below, which saves the row: a reply that reports an exception
        // must not be stored as a voided range.
        validaException(retorno);
        validaRetornoInutilizacao(retorno);
    });
}

void TF_Inutilizacao_CTe::validaException(const QString& retorno) { edoc::inutilizacao::validaException(retorno); }

// Handles an accepted reply: keeps its protocol and text, saves the work row, shows the text and
// prepares a blank row for the next range.
void TF_Inutilizacao_CTe::validaRetornoInutilizacao(const QString& retorno) {
    const faixas::Retorno r = faixas::lerRetorno(retorno, true);
    setarProtocolo(r.protocolo);
    setarRetorno(r.texto);
    editaLinha();
    Q_Inutilizacao->FieldByName(QStringLiteral("NUMERO_PROTOCOLO")).setAsString(r.protocolo);
    // The company is stored only if it has an issuer of its own. For a company with none, the
    // range is recorded under the issuer alone, although the company's settings were used to send
    // it.
    if (emitenteDefault_ <= 0) Q_Inutilizacao->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Clear();
    // Taken before saving, because the Append below replaces the current row with one whose issuer
    // is null.
    const core::Variant emitente = Q_Inutilizacao->FieldByName(QStringLiteral("ID_ENTIDADE_EMIT")).Value();
    Grava();
    ui::MessageDlg(r.texto, ui::mtInformation, ui::mbOK);
    // The next range starts with no issuer: the user gives it again.
    Q_Inutilizacao->Append();
    // Requeries with the remembered issuer instead of calling atualizaGrid, which would read the
    // new blank row and empty the list. The range just saved thus appears in it.
    Q_Inutilizadas->Close();
    Q_Inutilizadas->ParamByName(QStringLiteral("emitente")).setValue(emitente);
    Q_Inutilizadas->Open();
}

// Together with the text below, holds the outcome of the last reply that was read; a send that
// fails earlier leaves the previous values in place.
void TF_Inutilizacao_CTe::setarProtocolo(const QString& numero_protocolo) { protocolo_ = numero_protocolo; }
void TF_Inutilizacao_CTe::setarRetorno(const QString& retorno_edoc) { retorno_ = retorno_edoc; }
