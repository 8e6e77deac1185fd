#pragma once
// The seven cheque layout dialogs of the bank detail: the line and column where one item of the
// cheque is printed (and, for the due date and the year, one more setting), edited on the bank
// list's current row. They neither save nor cancel: the bank detail's save does.
#include "frame/forms/C_Form.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBLookupComboBox;
class DBSpinEdit;
class Label;
}  // namespace ui

class TF_Detalhe_Banco_Cheque : public TF_Single_Form {
public:
    ui::Label* lbLinha;
    ui::DBSpinEdit* edtLinha;
    ui::Label* lbColuna;
    ui::DBSpinEdit* edtColuna;

    void FormShow(QObject* Sender) override;
    // Leaving with "Sair" hands the focused control's value to the bank row first.
    void B_SairClick(QObject* Sender) override;

protected:
    TF_Detalhe_Banco_Cheque(QWidget* owner, const QString& name, const QString& caption, const QString& linha,
                            const QString& coluna);
    db::DataSource* banco() const;
    QGridLayout* Campos;
};

class TF_Detalhe_Banco_Cheque_Valores : public TF_Detalhe_Banco_Cheque {
public:
    explicit TF_Detalhe_Banco_Cheque_Valores(QWidget* owner = nullptr);
};

class TF_Detalhe_Banco_Cheque_Extenso : public TF_Detalhe_Banco_Cheque {
public:
    explicit TF_Detalhe_Banco_Cheque_Extenso(QWidget* owner = nullptr);
};

class TF_Detalhe_Banco_Cheque_Extenso2 : public TF_Detalhe_Banco_Cheque {
public:
    explicit TF_Detalhe_Banco_Cheque_Extenso2(QWidget* owner = nullptr);
};

class TF_Detalhe_Banco_Cheque_Nominal : public TF_Detalhe_Banco_Cheque {
public:
    explicit TF_Detalhe_Banco_Cheque_Nominal(QWidget* owner = nullptr);
};

class TF_Detalhe_Banco_Cheque_Data : public TF_Detalhe_Banco_Cheque {
public:
    explicit TF_Detalhe_Banco_Cheque_Data(QWidget* owner = nullptr);
};

class TF_Detalhe_Banco_Cheque_Vencimento : public TF_Detalhe_Banco_Cheque {
public:
    explicit TF_Detalhe_Banco_Cheque_Vencimento(QWidget* owner = nullptr);
    ui::DBEdit* DbDescricao;
    // The inherited show only: the focus is not moved.
    void FormShow(QObject* Sender) override;
};

class TF_Detalhe_Banco_Cheque_Ano : public TF_Detalhe_Banco_Cheque {
public:
    explicit TF_Detalhe_Banco_Cheque_Ano(QWidget* owner = nullptr);
    ~TF_Detalhe_Banco_Cheque_Ano() override;
    ui::DBLookupComboBox* cbCaracteres;
    db::Query* Q_Caracteres;
    db::DataSource* DS_Caracteres;
    void FormShow(QObject* Sender) override;

private:
    std::unique_ptr<db::Query> q_caracteres_;
    std::unique_ptr<db::DataSource> ds_caracteres_;
};
