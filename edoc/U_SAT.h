#pragma once
// The client of the manager service that runs beside a point of sale's SAT device, for one coupon
// (or one point of sale): the coupon's CF-e TX2, the send, the consult, the cancel, the print and
// the outcome stored in the coupon. It reaches the service at "http://" (or "https://" with the
// setting SAT/Https) + the point of sale's SAT address + ":" + its port (plain http only to this
// machine or a host named in Http/HostsSemTls), with the cookie of the installation's secret settings SAT/Cnpj,
// SAT/Grupo, SAT/Usuario and SAT/Senha. Replies are split at the parameters' SAT delimiter.
//
// Each TSAT owns its own TF_SAT (datasets and HTTP connection): two clients live side by side and
// neither frees what the other uses. Failures raise core::Exception with the texts of the
// system; nothing is logged here (the caller logs). The stores run without a commit of their own:
// the caller commits.
#include "edoc/ManagerEDoc.h"
#include "edoc/U_eDoc.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"

#include <memory>

// The SAT service does not know the coupon.
class TRegistroNaoEncontrado : public core::Exception {
public:
    using core::Exception::Exception;
};

class TF_SAT {
public:
    TF_SAT();

    db::Query Q_PDV_CUPOM{QStringLiteral("Q_PDV_CUPOM")}, Q_PDV_CUPOM_DBE{QStringLiteral("Q_PDV_CUPOM_DBE")},
        Q_PARAMETRO_PDV{QStringLiteral("Q_PARAMETRO_PDV")}, Q_TagsSAT{QStringLiteral("Q_TagsSAT")},
        Q_TagsSatItem{QStringLiteral("Q_TagsSatItem")}, Q_TagsRecebCupom{QStringLiteral("Q_TagsRecebCupom")},
        Q_TagsSAT_Soma_Totais{QStringLiteral("Q_TagsSAT_Soma_Totais")};
    edoc::ClienteManager IdHTTP1;

    // The current row's columns up to the one named FIM: "NAME=value", nulls left out, each value
    // with the replacements below, its lines joined by blanks and trimmed.
    void GerarTags(QStringList& arquivo, db::DataSet& Q_Tags);
    // Accented letters and the ordinal signs to plain ones, by the system's two lists.
    static QString ReplaceCaracteres(const QString& value);
    void fechar();
};

class TSAT {
public:
    // A client for one coupon, read on the connection the point of sale declared.
    TSAT(double id_cupom, TTipoConexao tipoConexao);
    // A client for one point of sale, without a coupon.
    explicit TSAT(double sequencialPDV);
    ~TSAT();
    TSAT(const TSAT&) = delete;
    TSAT& operator=(const TSAT&) = delete;

    TRetornoManager enviarCFESat(int vExisteCST900, TNFCe& rCFe, db::DataSet* q_Parametros, ui::RichLog* mmFita);
    TRetornoManager CancelarCFESAT(const QString& Chave_Acesso, const QString& justificativa);
    TRetornoManager ConsultarCFeSAT();
    void GerarTX2Sat(int vExisteCST900, TNFCe& rCFe, db::DataSet* q_Parametros, ui::RichLog* mmFita);
    QString ImprimirCFE(const QString& chaveAcesso);

    QString& chave() { return FChave; }
    QString& descricao() { return FDescricao; }
    QString& numeroCupom() { return FNumeroCupom; }
    QString& protocolo() { return FProtocolo; }
    QString& delimitador() { return FDelimitador; }
    QString& Stat() { return FStat; }
    QString& NomeImpressora() { return FNomeImpressora; }
    QString& Serie() { return FSerie; }
    TF_SAT& formulario() { return *F_SAT; }

private:
    void configurarHTTP();
    void atualizarCupomSAT(const QString& situacao);
    void gravarTX2SAT(const QString& texto);
    QString lerRetornoEnvioSAT(const QString& retorno);
    QString lerRetornoCancelamentoSAT(const QString& retorno);
    void lerRetornoConsultaSAT(const QString& retorno);
    void validarExcecaoSAT(const QString& retorno);
    // The reply's fields at the delimiter; at least `minimo` of them.
    QStringList campos(const QString& retorno, int minimo);

    std::unique_ptr<TF_SAT> F_SAT;
    QString FPortaSat, FIpSat, FSerie;
    double FSequencialPDV = 0;
    QString FIdCupom, FDelimitador, FDescricao, FChave, FNumeroCupom, FProtocolo, FStat, FNumeroCupomConsulta, FNomeImpressora,
        FFormaImpressao, FDataEmissao, FHoraEmissao;
};
