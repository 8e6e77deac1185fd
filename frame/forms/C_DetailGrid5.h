#pragma once
// Second-generation record detail: texts from its translator, the caller decides whether a
// deletion is confirmed, and the focused control's exit runs before saving.
#include "frame/forms/C_DetailBase.h"

namespace ui {
class GridColumn;
}

class TF_DetailGrid5 : public TF_DetailBase {
public:
    explicit TF_DetailGrid5(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_DetailGrid5"));

    ui::Translator* siLang_F_DetailGrid5;

    // With Pergunta asks the translator's "IDS_0"; otherwise Retorno is the answer. Only Yes deletes.
    void ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno);
    void ExecutaOnExit() override;
    void CliqueTitulo(ui::GridColumn& Column);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
};
