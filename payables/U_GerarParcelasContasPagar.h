#pragma once
// The instalments of the payable title open in the title detail: each further instalment a copy
// of the title with its own number, due date and value, and a copy of the title's distribution.
// The whole series is checked first and written in one transaction.
#include "frame/forms/C_Form.h"

#include <QString>

namespace ui {
class DateEdit;
class Edit;
class Label;
class Panel;
class RadioGroup;
class SpeedButton;
}  // namespace ui

namespace titulo_pagar {

// The parts of a title number around its first two separators ("-" or "/").
struct NumeroPartido {
    QString prefixo, parcela, sufixo;
};
// The instalment number i (from 1) after the title's own: prefix "-" counter ["/" suffix].
QString NumeroParcela(const NumeroPartido& partes, int i);

// The cost rows of an instalment of the value: copied as they are, the last one taking the
// difference; when that would leave a row that had a share at 0 or less, give a row of 0 a
// share, or a row or the value is not in whole cents, the value split in proportion to the rows
// (core::RateiaCentavos); when no row has a share, the last one takes the whole value. Either way
// the rows add up to the value in cents and none is negative.
QList<double> CopiaCustos(const QList<double>& custos, double valor);

}  // namespace titulo_pagar

class TF_GerarParcelasContasPagar : public TF_Single_Form {
public:
    explicit TF_GerarParcelasContasPagar(QWidget* owner = nullptr);
    ~TF_GerarParcelasContasPagar() override;

    QString v_numero_titulo;
    double v_new_sequencial = 0;

    ui::SpeedButton* B_OK;
    ui::Edit* Edit1;  // "Parcelas"
    ui::Label* Label7;
    ui::RadioGroup* AdrockRadioGroup1;  // "Data Fixa", "Dia Fixo", "Projeção Dias"
    ui::DateEdit* cxDateEdit1;
    ui::Edit* edtDiaFixo;
    ui::Edit* Edit2;  // days
    ui::RadioGroup* cxRadioGroup1;  // "Manter  Origem", "Previsão"
    ui::Panel* Panel2;
    ui::Edit* EditEmpresaLocal;
    ui::SpeedButton* B_Local;
    ui::Label* LabelEmpresaLocal;
    ui::DateEdit* cxDateEdit2;

    void FormShow(QObject* Sender) override;
    void AdrockRadioGroup1Click(QObject* Sender);
    void cxRadioGroup1Click(QObject* Sender);
    void B_LocalClick(QObject* Sender);
    void EditEmpresaLocalExit(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    void B_OKClick(QObject* Sender);

private:
    titulo_pagar::NumeroPartido partirNumero(const QString& numero);
};

extern TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar;
