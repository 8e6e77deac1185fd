#pragma once
// Voiding of a range of CT-e numbers of one issuing carrier at the fiscal authority through
// Manager eDoc, for any company the user may see, and the list of the carrier's voided ranges.
// A range is stored only with the protocol of an approved voiding.
#include "edoc/Inutilizacao.h"
#include "frame/forms/C_DetailGrid5.h"

#include <memory>

class TNumEdit;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBText;
}  // namespace ui

class TF_Inutilizacao_CTe : public TF_DetailGrid5 {
public:
    explicit TF_Inutilizacao_CTe(QWidget* owner = nullptr);
    ~TF_Inutilizacao_CTe() override;

    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;  // series, initial, final, motive
    ui::DBLookupComboBox* DBLookupComboBox1;            // the company
    TNumEdit* edtEmitente;                              // the carrier's entity code
    ui::SpeedButton* sbEmitente;
    ui::DBText* lblEmitente;
    ui::DBGrid* cxGridInutilizacao;
    db::Query *Q_Inutilizacao, *Q_Inutilizadas, *Q_Empresas;
    db::DataSource *DS_Inutilizacao, *DS_Inutilizadas, *DS_Empresas;
    QString ServerURL;
    edoc::ClienteManager IdHTTP1;

    void gerenciaChamadaInutilizacao(double id_entidade, double codigoEmpresa);
    void inutiliza();
    void enviaInutilizacao(const QString& inicial, const QString& final_, const QString& serie, double empresa, const QString& motivo);
    void validaException(const QString& retorno);
    void validaRetornoInutilizacao(const QString& retorno);
    void setarProtocolo(const QString& numero_protocolo);
    void setarRetorno(const QString& retorno_edoc);
    void atualizaGrid();
    void setarEmitenteDefault();
    QString protocolo() const { return protocolo_; }
    QString retorno() const { return retorno_; }
    double emitenteDefault() const { return emitenteDefault_; }

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    void edtEmitenteExit(QObject* Sender);
    void sbEmitenteClick(QObject* Sender);
    void DBLookupComboBox1Change(QObject* Sender);

private:
    double empresaEscolhida() const;
    // The working row in insert or edit.
    void editaLinha();
    std::unique_ptr<edoc::inutilizacao::Consultas> consultas_;
    std::unique_ptr<db::Query> q_empresas_;
    std::unique_ptr<db::DataSource> ds_empresas_;
    double emitenteDefault_ = 0;
    QString protocolo_, retorno_;
};
