// Rules of the payable title as its query's handlers: the defaults of a new title and the checks
// and completions of a post, whoever edits the row.
#include "payables/U_Titulo_Pagar.h"

#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"

namespace {

db::Field& campo(db::DataSet& d, const char* nome) { return d.FieldByName(QLatin1String(nome)); }

double numero(const db::Variant& v) { return core::VarIsNull(v) ? 0 : core::VarToFloat(v); }

// The message, then the post stops without a further word.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo, QWidget* foco = nullptr) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    if (foco && foco->isVisible() && foco->isEnabled()) FocaControle(foco);
    core::Abort();
}

std::unique_ptr<db::Query> consulta(const QString& sql, const QList<std::pair<QString, db::Variant>>& parametros) {
    auto q = std::make_unique<db::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    for (const auto& [nome, valor] : parametros) q->ParamByName(nome).setValue(valor);
    q->Open();
    return q;
}

}  // namespace

void TF_Titulo_Pagar::registraRegras() {
    Q_TituloPagar->AfterInsert = [this](db::DataSet& d) { Q_TituloPagarAfterInsert(d); };
    Q_TituloPagar->BeforePost = [this](db::DataSet& d) { Q_TituloPagarBeforePost(d); };
}

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert(db::DataSet& d) {
    campo(d, "SEQUENCIAL_TITULO_PAGAR").setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR")));
    const db::Variant escolhida = Combo_Empresa->KeyValue();
    const double sessao = numero(EmpresaAtual());
    const double empresa = numero(escolhida) != 0 ? numero(escolhida) : sessao;
    campo(d, "CODIGO_EMPRESA").setAsFloat(empresa);
    campo(d, "RAZAO_SOCIAL_EMPRESA").setValue(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                                         QStringLiteral("CODIGO_EMPRESA"), {}, empresa));
    const db::Variant local = BuscaCampo(QStringLiteral("PALUN_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA_LOCAL_TIT_PAGAR"),
                                         QStringLiteral("CODIGO_EMPRESA"), {}, sessao);
    const double empresaLocal = core::VarIsNull(local) ? sessao : numero(local);
    campo(d, "CODIGO_EMPRESA_LOCAL").setAsFloat(empresaLocal);
    campo(d, "RAZAO_SOCIAL_LOCAL").setValue(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                                       QStringLiteral("CODIGO_EMPRESA"), {}, empresaLocal));
    campo(d, "CODIGO_USUARIO").setAsFloat(CodigoUsuarioBanco());
    campo(d, "ORIGEM").setAsString(QStringLiteral("D"));
    campo(d, "USUARIO_CRIACAO").setAsString(UsuarioBanco());
    campo(d, "MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("00"));
    for (const char* c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA",
                          "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
                          "VALOR_FECHAMENTO_CAMBIO"})
        campo(d, c).setAsFloat(0);
    campo(d, "TIPO_DESCONTO").setAsString(QStringLiteral("P"));
    campo(d, "DESC_TIPO_DESCONTO").setAsString(QStringLiteral("%"));

    // Species: "DUP", then "TIT", then any other, among those allowed to the user.
    auto especie = consulta(QStringLiteral(
        "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM PALUN_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM PALUN_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.SEQUENCIAL_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)\n"
        " ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END, E.SEQUENCIAL_ESPECIE_TITULO"),
        {{QStringLiteral("USUARIO"), UsuarioBanco().trimmed().toUpper()}});
    if (!especie->IsEmpty()) {
        campo(d, "SEQUENCIAL_ESPECIE_TITULO").setValue(especie->Fields(0).Value());
        campo(d, "CODIGO_ESPECIE").setValue(especie->Fields(1).Value());
        campo(d, "DESCRICAO_ESPECIE_TITULO").setValue(especie->Fields(2).Value());
    }
    const db::Variant indice = BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                          QStringLiteral("CODIGO_EMPRESA"), {}, empresa);
    campo(d, "CODIGO_INDICE").setValue(indice);
    campo(d, "DESCRICAO_INDICE").setValue(core::VarIsNull(indice) ? db::Variant()
                                          : BuscaCampo(QStringLiteral("PALUN_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                                       QStringLiteral("CODIGO_INDICE"), {}, indice));
    const QString formato = campo(d, "VALOR").DisplayFormat();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) campo(d, c).setDisplayFormat(formato);
    campo(d, "DATA_EMISSAO").setAsDateTime(core::Date());
}

void TF_Titulo_Pagar::AjustaTipoDesconto() {
    db::DataSet& d = *Q_TituloPagar;
    campo(d, "TIPO_DESCONTO").setAsString(campo(d, "DESC_TIPO_DESCONTO").AsString() == QLatin1String("%") ? QStringLiteral("P")
                                                                                                          : QStringLiteral("V"));
}

int TF_Titulo_Pagar::DiasEmissaoTituloAvulso() {
    const db::Variant v = BuscaCampo(QStringLiteral("PALUN_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"), QStringLiteral("NOME"),
                                     {}, QStringLiteral("p$dias_emissao_titulo_avulso"));
    return static_cast<qint16>(numero(v));
}

bool TF_Titulo_Pagar::habilitarDataEmissao(db::DataSet& d) {
    return d.State() == db::DataSetState::Insert && campo(d, "ORIGEM").AsString().startsWith(QLatin1Char('D'))
           && DiasEmissaoTituloAvulso() > 0;
}

bool TF_Titulo_Pagar::ValidaDataEmissao(db::DataSet& d) {
    if (!habilitarDataEmissao(d)) return true;
    const int n = DiasEmissaoTituloAvulso();
    const core::TDateTime hoje = core::Date();
    const core::TDateTime inicio = hoje - n;
    const db::Variant emissao = campo(d, "DATA_EMISSAO").Value();
    if (!core::VarIsNull(emissao)) {
        const core::TDateTime dia = core::VarToDateTime(emissao).datePart();
        if (dia >= inicio && dia <= hoje) {
            if (F_Titulo_Pagar_Detalhe) {
                F_Titulo_Pagar_Detalhe->DBDateEdit1->setEnabled(false);
                F_Titulo_Pagar_Detalhe->DBDateEdit1->setColor(ui::clBtnFace);
            }
            return true;
        }
    }
    const QString formato = core::DefaultFormatSettings().ShortDateFormat;
    ui::MessageBox(QStringLiteral("Data de Emissão não permitida!\n Informe uma data entre ") + core::FormatDateTime(formato, inicio)
                       + QStringLiteral(" e ") + core::FormatDateTime(formato, hoje),
                   QStringLiteral("Atenção"), ui::MB_ICONWARNING | ui::MB_OK);
    return false;
}

void TF_Titulo_Pagar::Q_TituloPagarBeforePost(db::DataSet& d) {
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    if (campo(d, "MODALIDADE_PAGAMENTO").IsNull()) campo(d, "MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("00"));
    if (campo(d, "RAZAO_SOCIAL_FORNECEDOR").IsNull()) recusa(QStringLiteral("Fornecedor inexistente ou inativo!"), ui::mtError);

    const QString especieNaoPermitida = QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!");
    // A species code with no row is refused as a species not allowed, not left to a bare conversion error.
    const db::Variant especie = BuscaCampo(QStringLiteral("PALUN_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                           QStringLiteral("CODIGO_ESPECIE"), {}, campo(d, "CODIGO_ESPECIE").AsString());
    if (core::VarIsNull(especie)) recusa(especieNaoPermitida, ui::mtError, detalhe ? detalhe->DBEdit15 : nullptr);
    campo(d, "SEQUENCIAL_ESPECIE_TITULO").setValue(especie);

    const QString descricao = db::selectValue(Q_TituloPagar->database().connection(),
                                              QStringLiteral("SELECT PALUN_FIN.DESCRICAO_TITULO(:1) FROM DUAL"),
                                              {campo(d, "SEQUENCIAL_TITULO_PAGAR").Value()})
                                  .toString();
    if (!descricao.isEmpty()) campo(d, "FAVORECIDO").setAsString(descricao.left(40));

    auto fornecedor = consulta(QStringLiteral("SELECT SITUACAO, ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :C"),
                               {{QStringLiteral("C"), campo(d, "CODIGO_FORNECEDOR").Value()}});
    if (!fornecedor->IsEmpty()) {
        if (fornecedor->Fields(0).AsString() == QLatin1String("I"))
            recusa(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), ui::mtError);
        if (!fornecedor->Fields(1).IsNull() && EntidadeAtiva(fornecedor->Fields(1).AsFloat()) == 0)
            recusa(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                   ui::mtError);
    }

    Q_Ocorrencias->Close();
    Q_Ocorrencias->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo(d, "SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Ocorrencias->Open();
    const double abatimento = Q_Ocorrencias->IsEmpty() ? 0 : Q_Ocorrencias->FieldByName(QStringLiteral("VALOR")).AsFloat();
    if (campo(d, "ABATIMENTO").AsFloat() != abatimento) campo(d, "ABATIMENTO").setAsFloat(abatimento);

    auto permitida = [this](const db::Variant& empresa) {
        Q_ValidaEmpresa->Close();
        Q_ValidaEmpresa->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
        Q_ValidaEmpresa->Open();
        return !Q_ValidaEmpresa->IsEmpty();
    };
    if (!permitida(campo(d, "CODIGO_EMPRESA").Value()))
        recusa(QStringLiteral("Empresa não permitida para este usuário! "), ui::mtError);
    if (!permitida(campo(d, "CODIGO_EMPRESA_LOCAL").Value()))
        recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "), ui::mtError);

    if (campo(d, "DESCONTO").AsFloat() != 0 && campo(d, "DATA_DESCONTO").IsNull())
        recusa(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
                              "Por favor, verifique!"),
               ui::mtError, detalhe ? detalhe->DBDateEdit4 : nullptr);

    auto direito = consulta(QStringLiteral("SELECT 1 FROM PALUN_FIN.ESPECIE_TITULO_USUARIO WHERE SEQUENCIAL_ESPECIE_TITULO = :E "
                                           "AND USUARIO = :U"),
                            {{QStringLiteral("E"), especie}, {QStringLiteral("U"), UsuarioBanco().trimmed().toUpper()}});
    if (direito->IsEmpty()) recusa(especieNaoPermitida, ui::mtError, detalhe ? detalhe->DBEdit15 : nullptr);

    AjustaTipoDesconto();
    if (!ValidaDataEmissao(d)) core::Abort();

    if (campo(d, "CODIGO_FAVORECIDO").AsFloat() <= 0) campo(d, "ID_CONTA_CORRENTE_ENTIDADE").Clear();
    else {
        auto conta = consulta(QStringLiteral(
            "SELECT MIN(CCE.ID_CONTA_CORRENTE_ENTIDADE) FROM PALUN_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
            " INNER JOIN PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
            " WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO"),
            {{QStringLiteral("FAVORECIDO"), campo(d, "CODIGO_FAVORECIDO").Value()}});
        campo(d, "ID_CONTA_CORRENTE_ENTIDADE").setValue(conta->Fields(0).Value());
    }
}
