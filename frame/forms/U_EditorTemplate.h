#pragma once
// The template editor of stored report layouts: the template's text, its check, a preview on
// the data offered to it, and the save question on closing. The editor keeps no database
// work open; its owner saves through OnSalva when the user says so.
#include "platform/ui/Form.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace report {
class Report;
}
namespace ui {
class Memo;
class SpeedButton;
class Label;
}  // namespace ui

class TF_EditorTemplate : public ui::Form {
public:
    explicit TF_EditorTemplate(QWidget* owner = nullptr);
    ~TF_EditorTemplate() override;

    ui::Memo* MemoTemplate;
    ui::SpeedButton *B_Validar, *B_Visualizar, *B_Salvar, *B_Fechar;
    ui::Label* lblSituacao;

    // The report designed: its pipelines are the data the template may read.
    void setReport(report::Report* relatorio);
    report::Report* Report() const { return report_; }
    // Shows the report's template as the unchanged text.
    void carregaTemplate();
    bool Modificado() const;

    // Empty when the text loads into the report and every pipeline it names is offered;
    // else the message to show.
    QString validar();
    void B_ValidarClick(QObject* Sender);
    void B_VisualizarClick(QObject* Sender);
    // Validates, loads the text into the report and hands it to OnSalva; false (after the
    // message) when the text is refused.
    bool salvar();
    void B_SalvarClick(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);

    // Writes the template; an exception keeps the editor open with the text unsaved.
    std::function<void(const QString& Template)> OnSalva;

private:
    report::Report* report_ = nullptr;
    QString original_;
};

extern TF_EditorTemplate* F_EditorTemplate;
