#pragma once
// "Cupons PDV": a stand-in for the point-of-sale program. It lists the session company's coupons
// and drives the library's coupon entry points on the selected one (status, send in the chosen
// emission form, consult, resolve; after the issue cancel, reprint, preview, e-mail, XML, resend,
// and the voiding of a number range), with its own log window as the terminal's tape. A coupon of a
// point of sale with a SAT device is sent as CF-e, and can be resent and cancelled.
#include "edoc/U_eDoc.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class RichLog;
}

namespace host {

class ComprasLibrary;
struct HostSession;

class PdvDemo : public QDialog {
public:
    PdvDemo(ComprasLibrary& library, const HostSession& session, QWidget* parent = nullptr);

    QTableWidget* gradeCupons;
    QComboBox* comboForma;
    QLineEdit* editMotivo;
    QPushButton *btnStatus, *btnEnviar, *btnConsultar, *btnResolver, *btnReenviarCFe, *btnCancelarCFe, *btnFechar;
    QPushButton *btnCancelar, *btnReimprimir, *btnVisualizar, *btnEmail, *btnXML, *btnReenviar, *btnInutilizar;
    ui::RichLog* mmFita;

    // Lists the company's coupons again, keeping the selected one.
    void recarregar();

private:
    // The selected coupon's id and key; false (with a message) when none is selected.
    bool selecionado(double& id, QString& chave);
    // The selected coupon's point of sale has a SAT device.
    bool cupomSAT() const;
    void atualizaBotoes();
    // The coupon's terminal closed its cash after the coupon was created.
    bool caixaEncerrado(double id) const;
    // The selected coupon's situation letter; empty when none is selected.
    QString situacaoSelecionada() const;
    // Sets the connection up for the company's first terminal, once.
    bool conecta();
    void executa(const std::function<void()>& chamada);
    // The selected coupon's operation, run through executa.
    void doCupom(const std::function<void(double id, const QString& chave)>& operacao);
    TFormaEmissao formaEscolhida() const;
    QList<QPushButton*> botoes() const;

    ComprasLibrary& library_;
    const HostSession& session_;
    bool conectado_ = false;
};

}  // namespace host
