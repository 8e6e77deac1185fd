#pragma once
// The cancellation dialog of the document manager: the justification, and for the billing of
// shipping lists with reader-shipped boxes the motive ("Desistência da Venda" with a closed
// physical reception, or "Novo Faturamento" with the destination order that takes the boxes,
// moved by the transfer form). It only collects and checks, and hands the values back through
// the manager's dadosCancelamento. Boxes moved while it is open go back unless it is confirmed.
#include "frame/forms/C_Form5.h"

#include <QHash>

#include <memory>

class TF_eDoc;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class CheckBox;
class DBGrid;
class Edit;
class GroupBox;
class Memo;
class Panel;
class RadioButton;
class SpeedButton;
}  // namespace ui

class TF_eDocCancelamento : public TF_Single_Form5 {
public:
    explicit TF_eDocCancelamento(QWidget* owner = nullptr);
    ~TF_eDocCancelamento() override;

    // "&OK" is B_Sair (handler SpeedButton3Click); "&Sair" is SpeedButton3 (handler B_SairClick).
    ui::SpeedButton* SpeedButton3;
    ui::Panel *pnlJustificativa, *pnlMotivoCancelamento, *pnlRecepcaoFisica, *pnlPedidoDestino, *pnlRealizouTransferencia,
        *pnlDocumentosItensLeitor;
    ui::Memo* MemoJustificativaCancelamento;
    ui::RadioButton *rdbDesistenciaVenda, *rdbNovoFaturamento;
    ui::Edit *edtRecepcaoFisica, *edtPedidoDestino;
    ui::SpeedButton *spBtnPesquisaRecepFisica, *spBtnPesquisaPedidoDestino, *btnTranferenciaExpedicao;
    ui::CheckBox* ckbRealizaTransferencia;
    ui::GroupBox* grpBoxVariasNotasSelecionadas;
    ui::DBGrid* cxGrid2Level1NotasFat;
    db::DataSource* dtsDocumentosComLeitor;

    QString vMotivoCancelamento = QStringLiteral("D");
    int vRecepcaoFisica = 0, vPedidoDestino = 0;
    int vQtdNfeSelecComLeitor = 0;
    bool vExistePedidoItensLeitor = false;
    bool vConfirma = false;
    double oldPedido = 0, newPedido = 0;
    bool vExigeRecepcaoFisicaDesistencia = false, vNotaFaturamento = false, vRecepcaoAutomatica = false, vVariosDocumentosComLeitor = false;
    int imprime = 0;

    void validaReimpressao(const QString& tipo);
    void validaJustificativa(const QString& justificativa);
    void ValidarRecepcaoFisica();
    bool ValidaPedido(double vOrigem, double vDestino, double vOldDestino);
    void ValidaPedidoDestino();
    bool ValidaTransferenciaRealizada();
    void CarregaParametrosCancelamento();
    void VerificaPedidoItensLeitor();
    void ContaDocumentosComLeitor();
    void SetarDadosCancelamento();
    bool DesfazerTransferencias();
    bool DesfazerTransferenciaDocumento(double ADestino, double AOrigem);
    void AjustaTelaMotivo();
    void AjustaTelaTransferencia();
    QString SQLPesquisaRecepcaoFisica();
    QString SQLPesquisaPedidoDestino();

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action);
    void SpeedButton3Click(QObject* Sender);
    void B_SairClick(QObject* Sender) override;
    void Sair1Click(QObject* Sender) override;
    void rdbDesistenciaVendaClick(QObject* Sender);
    void rdbNovoFaturamentoClick(QObject* Sender);
    void edtRecepcaoFisicaExit(QObject* Sender);
    void edtPedidoDestinoExit(QObject* Sender);
    void spBtnPesquisaRecepFisicaClick(QObject* Sender);
    void spBtnPesquisaPedidoDestinoClick(QObject* Sender);
    void btnTranferenciaExpedicaoClick(QObject* Sender);
    void botao_tranferencia_pedidoClick(QObject* Sender);
    void cxGrid2Level1NotasFatEditKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void dtsDocumentosComLeitorDataChange();

private:
    TF_eDoc& gerenciador() const;
    db::Query& notas() const;
    double campo(const char* nome) const;
    // The number typed in an edit (0 when empty); a refusal names the kind of number.
    double numeroDigitado(const QString& texto, const QString& mensagem) const;
    // The value typed in a grid cell, checked as the edit's before the row is posted.
    void validaCelula(const char* campo, const QString& mensagem);
    void pesquisaGrade(bool recepcao);
    void transfere(double origem, double destino, bool& finalizada);
    void avisoTransferencia();

    std::unique_ptr<db::DataSource> dts_;
    // The destination each listed invoice's boxes went to (by its sales invoice).
    QHash<double, double> transferidos_;
    bool lendoGrade_ = false;
};

extern TF_eDocCancelamento* F_eDocCancelamento;
