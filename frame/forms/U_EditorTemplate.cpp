/*
 * Edits a report layout as text and writes it back only once it has been checked. setReport
 * supplies the report, whose own text fills the memo and becomes original_, the baseline for the
 * question on closing. validar tries the typed text on a scratch report; preview and save both
 * pass through it first and then load the text into report_, the preview for the length of its
 * handler and the save for good if OnSalva accepts it.
 */
#include "frame/forms/U_EditorTemplate.h"

#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_EditorTemplate* F_EditorTemplate = nullptr;

TF_EditorTemplate::TF_EditorTemplate(QWidget* owner) : ui::Form(owner, QStringLiteral("F_EditorTemplate")) {
    setCaption(QStringLiteral("Gerador de Relatórios"));
    auto* corpo = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    B_Validar = new ui::SpeedButton(this, QStringLiteral("B_Validar"), QStringLiteral("Validar"));
    B_Visualizar = new ui::SpeedButton(this, QStringLiteral("B_Visualizar"), QStringLiteral("Visualizar"));
    B_Salvar = new ui::SpeedButton(this, QStringLiteral("B_Salvar"), QStringLiteral("Salvar"));
    B_Fechar = new ui::SpeedButton(this, QStringLiteral("B_Fechar"), QStringLiteral("Fechar"));
    for (ui::SpeedButton* b : {B_Validar, B_Visualizar, B_Salvar, B_Fechar}) barra->addWidget(b);
    barra->addStretch(1);
    lblSituacao = new ui::Label(this, QStringLiteral("lblSituacao"));
    lblSituacao->setWordWrap(true);
    MemoTemplate = new ui::Memo(this, QStringLiteral("MemoTemplate"));
    MemoTemplate->setWordWrap(false);
    QFont fixa(QStringLiteral("Monospace"));
    fixa.setStyleHint(QFont::TypeWriter);
    MemoTemplate->setFont(fixa);
    corpo->addLayout(barra);
    corpo->addWidget(lblSituacao);
    corpo->addWidget(MemoTemplate, 1);
    B_Validar->OnClick = [this](QObject* s) { B_ValidarClick(s); };
    B_Visualizar->OnClick = [this](QObject* s) { B_VisualizarClick(s); };
    B_Salvar->OnClick = [this](QObject* s) { B_SalvarClick(s); };
    B_Fechar->OnClick = [this](QObject*) { Close(); };
    OnCloseQuery = [this](QObject* s, bool& pode) { FormCloseQuery(s, pode); };
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1000, 700);
}

TF_EditorTemplate::~TF_EditorTemplate() {
    // The global may point to another editor by now; only the instance it refers to clears it.
    if (F_EditorTemplate == this) F_EditorTemplate = nullptr;
}

void TF_EditorTemplate::setReport(report::Report* relatorio) {
    // The report is borrowed: the editor keeps the pointer and does not delete it. Null gives an
    // empty text.
    report_ = relatorio;
    carregaTemplate();
}

void TF_EditorTemplate::carregaTemplate() {
    original_ = report_ ? report_->saveToText() : QString();
    MemoTemplate->setText(original_);
    lblSituacao->setCaption({});
}

bool TF_EditorTemplate::Modificado() const { return MemoTemplate->Text() != original_; }

QString TF_EditorTemplate::validar() {
    const QString texto = MemoTemplate->Text();
    const QString erro = report::templateParseError(texto);
    if (!erro.isEmpty()) return QStringLiteral("Layout inválido: ") + erro;
    // A scratch report sees the same data as the designed one.
    report::Report prova;
    try {
        prova.loadFromText(texto);
    } catch (const std::exception& e) {
        return QStringLiteral("Layout inválido: ") + QString::fromUtf8(e.what());
    }
    QStringList faltam;
    // The names are looked up in report_, since prova is given no pipelines here. If the template
    // uses Itens and Totais and the report offers only Itens, the message ends in Totais. With no
    // report set, each name counts as missing.
    for (const QString& p : report::pipelinesUsed(prova))
        if (!report_ || !report_->findPipeline(p)) faltam << p;
    if (!faltam.isEmpty()) return QStringLiteral("Layout usa dados não disponíveis: ") + faltam.join(QStringLiteral(", "));
    return {};
}

void TF_EditorTemplate::B_ValidarClick(QObject*) {
    const QString erro = validar();
    lblSituacao->setCaption(erro.isEmpty() ? QStringLiteral("Layout válido.") : erro);
    if (!erro.isEmpty()) ui::MessageDlg(erro, ui::mtError, ui::mbOK);
}

void TF_EditorTemplate::B_VisualizarClick(QObject*) {
    const QString erro = validar();
    if (!erro.isEmpty()) {
        ui::MessageDlg(erro, ui::mtError, ui::mbOK);
        return;
    }
    // The preview shows the text as typed; the saved template stays as it was until saved.
    const QString guardado = report_->saveToText();
    report_->loadFromText(MemoTemplate->Text());
    // The guard restores the layout when the handler ends, also when PrintTo throws.
    const auto volta = core::onScopeExit([r = report_, texto = QString(guardado)]() mutable { r->loadFromText(texto); });
    report_->PrintTo(report::Device::Screen);
}

bool TF_EditorTemplate::salvar() {
    const QString erro = validar();
    if (!erro.isEmpty()) {
        lblSituacao->setCaption(erro);
        ui::MessageDlg(erro, ui::mtError, ui::mbOK);
        return false;
    }
    const QString guardado = report_->saveToText();
    try {
        report_->loadFromText(MemoTemplate->Text());
        // OnSalva gets the text as the report writes it, not the memo's characters, so the load
        // must come before it.
        if (OnSalva) OnSalva(report_->saveToText());
    } catch (const core::EAbort&) {
        // An abort cancels quietly: the report is put back and no message appears, unlike in the
        // general handler below.
        report_->loadFromText(guardado);
        return false;
    } catch (const std::exception& e) {
        // Nothing was saved: the text stays as typed and the editor open.
        report_->loadFromText(guardado);
        const QString erro = QString::fromUtf8(e.what());
        lblSituacao->setCaption(erro);
        ui::MessageDlg(erro, ui::mtError, ui::mbOK);
        return false;
    }
    // Takes the saved text as the new baseline, so that closing does not ask about it again.
    carregaTemplate();
    return true;
}

void TF_EditorTemplate::B_SalvarClick(QObject*) { salvar(); }

void TF_EditorTemplate::FormCloseQuery(QObject*, bool& CanClose) {
    // CanClose keeps the value it came with when nothing changed or the answer is No. Yes closes
    // only if salvar succeeds, and any other answer keeps the editor open.
    if (!Modificado()) return;
    switch (ui::MessageDlg(QStringLiteral("Deseja salvar as alterações?"), ui::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes: CanClose = salvar(); return;
    case ui::mrNo: return;
    default: CanClose = false; return;
    }
}
