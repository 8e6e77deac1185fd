#pragma once
// Second-generation parameter dialog base: OK and Cancel end the modal dialog with their
// result, after the edit being typed in has written its value.
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

class TFilter5 : public ui::Form {
public:
    explicit TFilter5(QWidget* owner = nullptr, const QString& name = QStringLiteral("Filter5"));

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton* SpeedButton2;  // OK
    ui::SpeedButton* SpeedButton1;  // Cancela

    virtual void SpeedButton2Click(QObject* Sender);
    virtual void SpeedButton1Click(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

protected:
    QVBoxLayout* Corpo;
};
