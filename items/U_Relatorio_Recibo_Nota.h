#pragma once
// The materials receipt of an invoice ("Recibo Materiais"): its items with the quantities
// counted, its purchase orders, who authorised and who placed them, and who received the
// materials (the user confirmed before the print).
#include "frame/forms/U_Relatorio_Default.h"

#include <memory>

class QWidget;
namespace db {
class Query;
}

class TF_Relatorio_Recibo_Nota : public TF_Relatorio_Default {
public:
    TF_Relatorio_Recibo_Nota();
    ~TF_Relatorio_Recibo_Nota() override;

    db::Query *Q_Recibo, *Q_Ordem_Compra, *Q_Executor, *Q_Autorizante;
    report::Label *QRLabelOrdemCompra, *QRLabelAutorizante, *QRLabelExecutor, *QRLabelReceptor;

    // Reopens the four queries for the invoice.
    void Abre(double SequencialNota);
    // Before the header band prints: the orders, authorisers and executors, rebuilt from empty.
    void CabecalhoBeforePrint();

private:
    std::unique_ptr<db::Query> q_[4];
};

// What the list does for a receipt: the user confirmation with the session's user only, the
// print dialog, the receipt naming the confirmed user as receiver.
void ImprimeReciboNota(QWidget* Owner, double SequencialNota);
