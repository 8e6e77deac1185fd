#include "edoc/U_Inutilizacao_eDoc.h"

#include "edoc/Inutilizacao.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

namespace faixas = edoc::inutilizacao;

namespace {

const QString kLinhaTrabalhoNFe = QStringLiteral(
    "SELECT id_inutilizacao_nfe, serie, numero_inicial, numero_final, SUBSTR(motivo, 1, 60) motivo, codigo_empresa, numero_protocolo,"
    " indicador_operacao FROM palun_mat.inutilizacao_nfe WHERE 1 = 0");
const QString kInsereNFe = QStringLiteral(
    "INSERT INTO palun_mat.inutilizacao_nfe (id_inutilizacao_nfe, serie, numero_inicial, numero_final, data_criacao, usuario_criacao,"
    " motivo, codigo_empresa, numero_protocolo, indicador_operacao)"
    " VALUES (:id_inutilizacao_nfe, :serie, :numero_inicial, :numero_final, SYSDATE, USER, :motivo, :codigo_empresa,"
    " :numero_protocolo, :indicador_operacao)");
// In NFS-e mode only the ranges of the company's NFS-e series.
const QString kInutilizadasNFe = QStringLiteral(
    "SELECT i.serie, i.numero_inicial, i.numero_final, SUBSTR(i.motivo, 1, 250) motivo, i.data_criacao, i.numero_protocolo,"
    " i.usuario_criacao, CASE i.indicador_operacao WHEN 0 THEN '0 - Entrada' WHEN 1 THEN '1 - Saída' END operacao"
    " FROM palun_mat.inutilizacao_nfe i"
    " WHERE i.codigo_empresa = :empresa AND i.numero_protocolo IS NOT NULL"
    "   AND (:nfse = 0 OR i.serie = (SELECT p.serie_nfse FROM palun_ven.parametros p WHERE p.codigo_empresa = :empresa))"
    " ORDER BY i.data_criacao DESC, i.id_inutilizacao_nfe DESC");
const QString kParametrosNFe = QStringLiteral(
    "SELECT TO_CHAR(SYSDATE, 'YY') ano, p.edoc_usuario, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_senha,"
    " palun.so_numero(e.cgc) cnpj"
    " FROM palun_nfe.parametros p JOIN palun_fis.empresa e ON e.codigo_empresa = p.codigo_empresa WHERE p.codigo_empresa = :empresa");

}  // namespace


TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(QWidget* owner) : TF_DetailGrid5(owner, QStringLiteral("F_Inutilizacao_eDoc")) {
    setCaption(QStringLiteral("Inutilização"));
    faixas::preparaBarra(*this);
    consultas_ = std::make_unique<faixas::Consultas>(kLinhaTrabalhoNFe, kInsereNFe, kInutilizadasNFe);
    Q_Inutilizacao = consultas_->linha.get();
    Q_Inutilizadas = consultas_->lista.get();
    DS_Inutilizacao = consultas_->fonteLinha.get();
    DS_Inutilizadas = consultas_->fonteLista.get();
    MainTable = Q_Inutilizacao;
    Q_Inutilizacao->OnNewRecord = [this](db::DataSet& d) {
        d.FieldByName(QStringLiteral("ID_INUTILIZACAO_NFE")).setAsFloat(ProximaSequencia(QStringLiteral("palun_mat.sq_inutilizacao_nfe")));
        d.FieldByName(QStringLiteral("INDICADOR_OPERACAO")).setAsInteger(cmbOperacao->ItemIndex());
    };

    auto* grade = new QGridLayout;
    const faixas::Campos campos = faixas::criaCampos(this, grade, 0, DS_Inutilizacao);
    DBEdit1 = campos.serie;
    DBEdit2 = campos.inicial;
    DBEdit3 = campos.final_;
    DBEdit4 = campos.motivo;
    auto* rotulo = new ui::Label(this, {}, QStringLiteral("Operação"));
    cmbOperacao = new ui::ComboBox(this, QStringLiteral("cmbOperacao"));
    cmbOperacao->setStyle(ui::csDropDownList);
    cmbOperacao->setItems({QStringLiteral("0 - Entrada"), QStringLiteral("1 - Saída")});
    cmbOperacao->setItemIndex(1);
    rotulo->setFocusControl(cmbOperacao);
    // Chosen with the mouse only.
    cmbOperacao->OnKeyDown = [](QObject*, int& k, Qt::KeyboardModifiers) { k = 0; };
    cmbOperacao->OnKeyPress = [](QObject*, QChar& k) { k = QChar(); };
    grade->addWidget(rotulo, 2, 0);
    grade->addWidget(cmbOperacao, 3, 0, 1, 2);
    grade->setColumnStretch(3, 1);
    Corpo->addLayout(grade);
    cxGridInutilizacao = faixas::gradeInutilizadas(this, DS_Inutilizadas, true);
    Corpo->addWidget(cxGridInutilizacao, 1);
    resize(760, 420);
    DBEdit1->setFocus();
    FirstTabField = DBEdit1;
}

TF_Inutilizacao_eDoc::~TF_Inutilizacao_eDoc() {
    cxGridInutilizacao->setDataSource(nullptr);
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4}) e->setDataSource(nullptr);
}

void TF_Inutilizacao_eDoc::setarTipoInutilizacao(double pnota_servico_eletronica) { nfse_ = pnota_servico_eletronica == 1; }

void TF_Inutilizacao_eDoc::abreListas() {
    Q_Inutilizadas->Close();
    Q_Inutilizadas->ParamByName(QStringLiteral("empresa")).setValue(EmpresaAtual());
    Q_Inutilizadas->ParamByName(QStringLiteral("nfse")).setAsInteger(nfse_ ? 1 : 0);
    Q_Inutilizadas->Open();
    Q_Inutilizacao->Close();
    Q_Inutilizacao->Open();
}

void TF_Inutilizacao_eDoc::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    abreListas();
}

// A range is stored only with its protocol: a row left typed is dropped, nothing is asked.
void TF_Inutilizacao_eDoc::FormClose(QObject*, ui::TCloseAction&) { faixas::descartaLinha(*Q_Inutilizacao); }

void TF_Inutilizacao_eDoc::B_GravaClick(QObject*) {
    ExecutaOnExit();
    if (faixas::confirma()) inutiliza();
}

void TF_Inutilizacao_eDoc::inutiliza() {
    const faixas::Faixa faixa = faixas::faixaDe(*Q_Inutilizacao);
    faixas::verificaFaixa(faixa, false, false);
    const double empresa = core::VarToFloat(EmpresaAtual());
    // The RPS of the service invoices are the company's notes of their series: the same check.
    faixas::recusaNumerosEmUso(faixas::numerosEmUsoNFe(empresa, faixa.serie.trimmed(), faixa.inicial.trimmed(), faixa.final_.trimmed()));
    Q_Inutilizacao->Edit();
    Q_Inutilizacao->FieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    faixas::repassaFalhas([&] { enviaInutilizacao(faixa.inicial.trimmed(), faixa.final_.trimmed(), faixa.serie.trimmed(), empresa, faixa.motivo); });
}

void TF_Inutilizacao_eDoc::enviaInutilizacao(const QString& inicial, const QString& final_, const QString& serie, double empresa,
                                             const QString& motivo) {
    faixas::mostraFalhas([&] {
        consultas::Consulta parametros(QStringLiteral("Q_ParametrosInutilizacao"), QStringList{kParametrosNFe});
        parametros.ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
        parametros.Open();
        if (!faixas::configuraManager(parametros, empresa, IdHTTP1, ServerURL)) return;
        auto valor = [&](const char* campo) { return parametros.FieldByName(QLatin1String(campo)).AsString(); };
        const QString caminho = nfse_ ? QStringLiteral("/ManagerAPIWeb/nfse/inutiliza") : QStringLiteral("/ManagerAPIWeb/nfe/inutiliza");
        const QString retorno = IdHTTP1.post(caminho, {{QStringLiteral("Grupo"), valor("EDOC_GRUPO")},
                                                       {QStringLiteral("CNPJ"), valor("CNPJ")},
                                                       {QStringLiteral("Ano"), QString::number(valor("ANO").toInt())},
                                                       {QStringLiteral("Serie"), serie},
                                                       {QStringLiteral("NFIni"), inicial},
                                                       {QStringLiteral("NFFin"), final_},
                                                       {QStringLiteral("Justificativa"), motivo}});
        validaException(retorno);
        validaRetornoInutilizacao(retorno);
    });
}

void TF_Inutilizacao_eDoc::validaException(const QString& retorno) { edoc::inutilizacao::validaException(retorno); }

void TF_Inutilizacao_eDoc::validaRetornoInutilizacao(const QString& retorno) {
    const faixas::Retorno r = faixas::lerRetorno(retorno, false);
    setarProtocolo(r.protocolo);
    setarRetorno(r.texto);
    Q_Inutilizacao->Edit();
    Q_Inutilizacao->FieldByName(QStringLiteral("NUMERO_PROTOCOLO")).setAsString(r.protocolo);
    Grava();
    ui::MessageDlg(r.texto, ui::mtInformation, ui::mbOK);
    abreListas();
}

void TF_Inutilizacao_eDoc::setarProtocolo(const QString& numero_protocolo) { protocolo_ = numero_protocolo; }
void TF_Inutilizacao_eDoc::setarRetorno(const QString& retorno_edoc) { retorno_ = retorno_edoc; }
