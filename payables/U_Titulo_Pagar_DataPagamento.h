#pragma once
// The payment-date prompt of the payable titles list's receipt, and everything the receipt
// prints: the paying company, the payees of the titles in key list 0 with their payments and
// payment history, the amount in words and the six receipt layouts A to F.
#include "frame/forms/C_Filter.h"
#include "platform/core/Extenso.h"

#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

class TF_Titulo_Pagar_DataPagamento : public TFilter {
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_DataPagamento() override;

    QString v_lista_valor_liquidado;
    double v_valor_titulo = 0;
    ui::DateEdit* data_pagamento;
    core::TExtenso Extenso1;

    db::Query *Q_Empresa_Report, *Q_Firma, *Q_Recibo, *Q_Pagamento, *Q_FormaPagamento, *Q_HistoricoPagamento, *Q_Recibo_layoutA;
    // Layout A, B, C, D, E, F.
    report::Report *ppReport4, *ppReport1, *ppReport2, *ppReport3, *ppReport5, *ppRLayout_F;

    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;

    // Q_Recibo with the prompt's date (null outside 01/01/1970 .. today + 3650 days).
    void AbreRecibo();
    // Q_Pagamento for the payee of Q_Recibo's current row.
    void AbrePagamento();
    // "(" + the amount in words + ")".
    QString Extenso(double Valor);

private:
    void criaConsultas();
    void criaRelatorios();
    // Layouts C and D: the history of the current payee's payments on the chosen date.
    void historicoDoDia(report::Report& r, bool layoutC);
    // Both copies' value, net value and words show the amount.
    void mostraValor(report::Report& r, double valor);
    std::vector<std::unique_ptr<db::Query>> consultas_;
    std::vector<std::unique_ptr<report::Report>> relatorios_;
};

extern TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento;
