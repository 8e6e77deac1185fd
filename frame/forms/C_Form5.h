/*
 * Declares a form base that adds an exit button, its menu and the form event handlers to
 * TF_Global_Form5.
 */
#pragma once
// Second-generation single-record and free dialog base.
#include "frame/forms/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Single_Form5"));

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // A new virtual, not an override as in TF_Single_Form; descendants override it from here.
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
};
