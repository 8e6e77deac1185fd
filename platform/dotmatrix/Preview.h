#pragma once
// The page of a job drawn on a painter as the printer would put it on paper (a fixed-pitch
// font, each text at its row and column, wide and condensed sets at their pitch), the
// preview form that shows the pages and prints or saves them, and the PDF of a job.
#include "platform/dotmatrix/RDprint.h"
#include "platform/ui/Form.h"

#include <QSizeF>

class QPainter;

namespace ui {
class Label;
class SpeedButton;
}  // namespace ui

namespace dotmatrix {

// The paper of a job in inches: columns over the default pitch, lines over the spacing.
QSizeF tamanhoDoPapel(const Formato& formato);
// Draws page `pagina` (from 0) scaled to `resolucao` dots per inch.
void desenhaPagina(QPainter& painter, const Job& job, int pagina, double resolucao);
// Writes every page of the job to a PDF file; raises when it cannot be written.
void gravaPdf(const Job& job, const QString& arquivo);

class TF_PreviewMatricial : public ui::Form {
    Q_OBJECT
public:
    TF_PreviewMatricial(TRDprint& origem, Job job, QWidget* owner = nullptr);

    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* B_Pdf;
    ui::SpeedButton* B_Anterior;
    ui::SpeedButton* B_Proxima;
    ui::SpeedButton* B_Fechar;
    ui::Label* L_Pagina;

    int paginaAtual() const { return pagina_; }
    void mostraPagina(int pagina);

    void B_ImprimeClick(QObject* sender);
    void B_PdfClick(QObject* sender);

private:
    TRDprint& origem_;
    Job job_;
    int pagina_ = 0;
    QWidget* folha_;
};

// Shows the preview modally (what Fechar does when the object asks for a preview).
void mostraPreview(TRDprint& origem, const Job& job);

}  // namespace dotmatrix
