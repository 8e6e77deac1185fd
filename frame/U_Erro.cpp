/*
 * Turns an exception into the modal error window. Translate drops silent aborts, sends
 * accounting-posting failures to the inconsistency list and asks the server to word the rest.
 * Mostra queues the raised and the worded text together and, unless the window is already open,
 * shows the queue one entry at a time. Memo1 and sMensagemTecnica hold the entry on screen, and
 * the clipboard text is built from them.
 */
#include "frame/U_Erro.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

TF_Erro* F_Erro = nullptr;

namespace {

// A core::Exception gives its own QString; anything else is read from what() as UTF-8.
QString mensagemDe(const std::exception& e) {
    if (auto* ex = dynamic_cast<const core::Exception*>(&e)) return ex->Message();
    return QString::fromUtf8(e.what());
}

void executa(const QString& bloco) {
    consultas::Consulta q(bloco);
    q.ExecSQL();
}

// A light frame with a navy band, in place of the window's picture.
QPixmap fundo(int largura, int altura) {
    QPixmap p(largura, altura);
    p.fill(Qt::white);
    QPainter g(&p);
    g.fillRect(0, 0, largura, 6, QColor(0, 0, 128));
    g.setPen(QColor(0, 0, 128));
    g.drawRect(0, 0, largura - 1, altura - 1);
    g.setPen(QColor(200, 200, 215));
    g.drawLine(12, altura - 44, largura - 12, altura - 44);
    return p;
}

}  // namespace

namespace {

// The window's width; its height follows the message (between these two heights of the memo).
constexpr int kLargura = 479;
constexpr int kMemoMinimo = 48;
constexpr int kMemoMaximo = 420;

}  // namespace

TF_Erro::TF_Erro(QWidget* owner) : ui::Form(owner, QStringLiteral("F_Erro")) {
    // A title bar, so the window can be moved and is named in the task bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setCaption(QStringLiteral("Erro"));
    // Only a starting size: ajustaAoTexto sets the height again before each showing.
    setClientSize(479, 208);
    setFixedSize(479, 208);
    setColor(ui::clWhite);
    setPosition(ui::poScreenCenter);

    Image1 = new ui::Image(this, QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPicture(fundo(479, 208));

    Image2 = new ui::Image(this, QStringLiteral("Image2"));
    Image2->setGeometry(16, 22, 40, 40);
    Image2->setPicture(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));

    Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
    Memo1->setGeometry(68, 20, 395, 136);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setColor(ui::clWhite);
    Memo1->setFontColor(ui::clNavy);

    SpeedButton1 = new ui::SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
    SpeedButton1->setGeometry(388, 172, 75, 25);
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Copiarinformaestcnicas1"),
                                               QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->OnClick = [this](QObject* s) { Copiarinformaestcnicas1Click(s); };
    Fechar1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                               QKeySequence(Qt::Key_Return));
    Fechar1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    Memo1->setPopupMenu(PopupMenu1);
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    // An EAbort ends an action silently, so it must leave before anything is queued.
    if (dynamic_cast<const core::EAbort*>(&E)) return;
    const QString mensagem = mensagemDe(E);
    // Tested on the raised text, before the server rewords it and the marker could be lost.
    if (mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        ProcessaInconsistencias(mensagem);
        return;
    }
    QString traduzida;
    try {
        // The message is bound, not joined into the SQL, so quotes inside it cannot break the
        // statement.
        consultas::Consulta q(QStringLiteral("select palun.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.ParamByName(QStringLiteral("1")).setAsString(mensagem);
        q.Open();
        traduzida = q.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (const std::exception&) {
        // Without the server's text the raised one is still worth showing.
        traduzida = mensagem;
    }
    Mostra(mensagem, traduzida.trimmed().isEmpty() ? mensagem : traduzida);
}

// An error raised while ShowModal runs re-enters here. With A on screen, B is only queued and this
// inner call returns; when A closes, the loop of the outer call finds B and shows it.
void TF_Erro::Mostra(const QString& tecnica, const QString& texto) {
    pendentes_.emplace_back(tecnica, texto);
    if (Modal() || isVisible()) return;
    while (!pendentes_.empty()) {
        // Moved into locals first, because pop_front destroys the queued pair.
        auto [t, m] = std::move(pendentes_.front());
        pendentes_.pop_front();
        sMensagemTecnica = t;
        Memo1->setText(ui::lineBreaks(m));
        ajustaAoTexto();
        try {
            ShowModal();
        } catch (...) {
            // The waiting entries are dropped when the window fails to show; otherwise they would
            // appear with the next, unrelated error.
            pendentes_.clear();
            throw;
        }
    }
}

void TF_Erro::ajustaAoTexto() {
    const int largura = Memo1->width();
    // The rectangle is far taller than the memo may become, so the wrapped text is measured in
    // full and only the next step limits it.
    const QRect texto = QFontMetrics(Memo1->font())
                            .boundingRect(QRect(0, 0, largura - 12, 100000), Qt::TextWordWrap, Memo1->Text());
    // A text 100 high gives a memo of 112 and a window of 20 + 112 + 16 + 25 + 12 = 185; the
    // button then starts at 148, 16 below the memo, and ends 12 above the edge. The limits keep
    // the window between 121 and 493 high.
    const int memo = qBound(kMemoMinimo, texto.height() + 12, kMemoMaximo);
    const int altura = 20 + memo + 16 + 25 + 12;
    Memo1->setGeometry(68, 20, largura, memo);
    SpeedButton1->setGeometry(kLargura - 91, altura - 37, 75, 25);
    Image1->setGeometry(0, 0, kLargura, altura);
    Image1->setPicture(fundo(kLargura, altura));
    // The previous setFixedSize pinned both minimum and maximum, so they are released before the
    // new height is applied and fixed again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setClientSize(kLargura, altura);
    setFixedSize(kLargura, altura);
}

// The order matters: the server records the inconsistencies, the list shows them, and only then
// are they cleared. When recording fails, neither the list nor the clearing runs.
void TF_Erro::ProcessaInconsistencias(const QString& mensagem) {
    try {
        // The pieces are joined as they stand; the leading blanks keep BEGIN apart from the
        // package name.
        executa(QStringLiteral("BEGIN") + QStringLiteral("  PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                QStringLiteral("END;"));
    } catch (const std::exception&) {
        // The inconsistencies could not be recorded: the posting error itself is shown.
        Mostra(mensagem, mensagem);
        return;
    }
    // Holds a failure of the list until the form is freed and the server's rows are cleared, so
    // that neither step is skipped; it is raised again at the end.
    std::exception_ptr falha;
    TF_ProcessarContabilizacaoInconsistencia* lista = nullptr;
    try {
        lista = ui::CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
        // Closed and opened again so that the list reads the rows recorded just above.
        lista->Q_Inconsistencia.Close();
        lista->Q_Inconsistencia.Open();
        if (!lista->Q_Inconsistencia.IsEmpty()) lista->ShowModal();
    } catch (...) {
        falha = std::current_exception();
    }
    if (lista) ui::Free(lista);
    executa(QStringLiteral("BEGIN") + QStringLiteral("  PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
            QStringLiteral("  DELETE PALUN_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
    if (falha) std::rethrow_exception(falha);
}

// Reads the memo, so the first part is the text as displayed, and sMensagemTecnica, the raised
// one; an empty line separates them and the last line also ends in a line break.
QString TF_Erro::InformacoesTecnicas() const {
    const QStringList linhas = {QStringLiteral("****** Mensagem Exibida ******"), Memo1->Text(), QString(),
                                QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString texto;
    for (const QString& l : linhas) texto += l + QLatin1Char('\n');
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) { QApplication::clipboard()->setText(InformacoesTecnicas()); }

void TF_Erro::SpeedButton1Click(QObject*) { setModalResult(ui::mrOk); }

// Climbs the parents to the nearest widget, whose window alone decides: for a timer owned by a
// button, that is the button's window. A null origin, or a chain without widgets, counts as the
// library's.
bool EventoDaBiblioteca(const QObject* Origem) {
    for (const QObject* o = Origem; o; o = o->parent())
        if (auto* w = qobject_cast<const QWidget*>(o)) return dynamic_cast<const ui::Form*>(w->window()) != nullptr;
    return true;
}

void TrataExcecaoAplicacao(const std::exception& E) {
    // While no error window exists, the text goes to the log instead.
    if (F_Erro) F_Erro->Translate(nullptr, E);
    else qWarning("%s", E.what());
}
