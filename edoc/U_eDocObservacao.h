#pragma once
// The notes of the manager's selected documents: the additional notes of purchase invoices
// ("ne"), the body notes of sales invoices ("ns"), the general notes of CT-e ("ct") and the
// complementary information of MDF-e ("mdf"), shown from the manager's notes row and written
// to every selected document of that kind in one transaction.
#include "frame/forms/C_DetailGrid5.h"

#include <memory>

class TF_eDoc;
namespace db {
class DataSet;
class DataSource;
}  // namespace db
namespace ui {
class DBMemo;
class Label;
}  // namespace ui

class TF_eDocObservacao : public TF_DetailGrid5 {
public:
    explicit TF_eDocObservacao(QWidget* owner = nullptr);
    ~TF_eDocObservacao() override;

    ui::DBMemo* DBMemo1;
    ui::Label* lblDocumento;  // the CT-e the notes belong to
    db::DataSource* DS_Observacoes;

    // By the notes row's type; false when the save failed (the dialog then stays with the text).
    bool gravaObservacoes();
    bool gravarObservacaoEntrada(db::DataSet& Q_Notas);
    bool gravarObservacaoSaida(db::DataSet& Q_Notas);
    bool gravarObservacaoCTe(db::DataSet& Q_Notas);
    bool gravarObservacaoMDFe(db::DataSet& Q_Notas);

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;

private:
    TF_eDoc& gerenciador() const;
    // The memo's text into `coluna` of every selected document (its key `chave`, read from the
    // selection's `campo`); `documento` and `plural` name the kind in the question.
    bool grava(db::DataSet& selecao, const QString& tabela, const QString& coluna, const QString& chave, const QString& campo,
               const QString& documento, const QString& plural);
    std::unique_ptr<db::DataSource> ds_;
};
