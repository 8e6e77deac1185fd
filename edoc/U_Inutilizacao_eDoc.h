#pragma once
// Voiding of a range of NF-e numbers (or of NFS-e, when the manager works on service invoices)
// at the fiscal authority through Manager eDoc, and the list of the company's voided ranges. A
// range is stored only with the protocol of an approved voiding.
#include "edoc/Inutilizacao.h"
#include "frame/forms/C_DetailGrid5.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class ComboBox;
class DBEdit;
class DBGrid;
}  // namespace ui

class TF_Inutilizacao_eDoc : public TF_DetailGrid5 {
public:
    explicit TF_Inutilizacao_eDoc(QWidget* owner = nullptr);
    ~TF_Inutilizacao_eDoc() override;

    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;  // series, initial, final, motive
    ui::ComboBox* cmbOperacao;                          // "0 - Entrada", "1 - Saída"
    ui::DBGrid* cxGridInutilizacao;
    db::Query *Q_Inutilizacao, *Q_Inutilizadas;
    db::DataSource *DS_Inutilizacao, *DS_Inutilizadas;
    QString ServerURL;
    edoc::ClienteManager IdHTTP1;

    // 1 when the manager works on NF-S-e, else 0; before the dialog is shown.
    void setarTipoInutilizacao(double pnota_servico_eletronica);
    void inutiliza();
    void enviaInutilizacao(const QString& inicial, const QString& final_, const QString& serie, double empresa, const QString& motivo);
    void validaException(const QString& retorno);
    void validaRetornoInutilizacao(const QString& retorno);
    void setarProtocolo(const QString& numero_protocolo);
    void setarRetorno(const QString& retorno_edoc);
    QString protocolo() const { return protocolo_; }
    QString retorno() const { return retorno_; }

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;

private:
    void abreListas();
    std::unique_ptr<edoc::inutilizacao::Consultas> consultas_;
    bool nfse_ = false;
    QString protocolo_, retorno_;
};
