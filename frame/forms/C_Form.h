#pragma once
// Single-record and free dialog base: Sair on the tool bar and Esc in the form's menu.
#include "frame/forms/C_Global_Form.h"

class TF_Single_Form : public TF_Global_Form {
public:
    explicit TF_Single_Form(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Single_Form"));

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    void B_SairClick(QObject* Sender) override;
    virtual void Sair1Click(QObject* Sender);
};
