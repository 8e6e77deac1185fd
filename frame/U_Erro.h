#pragma once
// The error window: every exception that a window of the library does not handle ends in
// Translate. An accounting-posting failure ("CTB_ONLINE") lists and clears the server's
// inconsistencies; any other message is shown as the server translates it, with the
// raised text kept as the technical text for the clipboard.
#include "platform/ui/Form.h"

#include <deque>
#include <exception>
#include <utility>

namespace ui {
class Image;
class Memo;
class MenuItem;
class PopupMenu;
class SpeedButton;
}  // namespace ui

class TF_Erro : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner = nullptr);

    QString sMensagemTecnica;
    ui::Image* Image1;  // background
    ui::Image* Image2;  // icon
    ui::Memo* Memo1;
    ui::SpeedButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Copiarinformaestcnicas1;
    ui::MenuItem* Fechar1;

    // The application object's exception handler.
    void Translate(QObject* Sender, const std::exception& E);
    void Copiarinformaestcnicas1Click(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);

    // The five lines Copiarinformaestcnicas1 puts on the clipboard.
    QString InformacoesTecnicas() const;

private:
    void ProcessaInconsistencias(const QString& mensagem);
    // Shows the error; one that comes while the window is open waits for it to close.
    void Mostra(const QString& tecnica, const QString& texto);
    std::deque<std::pair<QString, QString>> pendentes_;  // technical, shown
    // Height to the message's lines: no large empty area, no line cut.
    void ajustaAoTexto();
};

extern TF_Erro* F_Erro;

// What DBSync installs as the application's exception handler: F_Erro->Translate.
void TrataExcecaoAplicacao(const std::exception& E);
// The handler's scope: events of the library's own forms (and of objects outside any
// window), not those of controls in the host's windows.
bool EventoDaBiblioteca(const QObject* Origem);
