/*
 * Builds the tool-bar top of the base forms and dialogs, and keeps the global created flag and
 * current form name. The header's templates call these builders and copy the pointers from the
 * returned structs into the form's own members. A bar has to exist before CriaBotao can add to it,
 * so the frame or dialog bar is made first. CorpoComRolagem belongs after the body is filled,
 * because it moves only what the body holds at that moment.
 */
#include "frame/forms/C_ToolBarFrame.h"

#include "frame/U_Global_Library.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QScrollArea>

ToolBarFrame CriaToolBarFrame(QWidget* form, MedidasBotao medidas, bool comSeparador) {
    ToolBarFrame f;
    auto* principal = new QVBoxLayout(form);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    f.Panel_ToolBar = new ui::Panel(form, QStringLiteral("Panel_ToolBar"));
    f.Panel_ToolBar->setBevelOuter(ui::bvNone);
    auto* barra = new QVBoxLayout(f.Panel_ToolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(0);
    f.Panel_TopToolBar = new ui::Panel(f.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    f.Panel_TopToolBar->setBevelOuter(ui::bvNone);
    f.Panel_TopToolBar->setFixedHeight(3);
    f.ToolBar1 = new ui::ToolBar(f.Panel_ToolBar, QStringLiteral("ToolBar1"));
    f.ToolBar1->setButtonSize(medidas.largura, medidas.altura);
    f.Bevel_Panel = new ui::Bevel(f.Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    barra->addWidget(f.Panel_TopToolBar);
    barra->addWidget(f.ToolBar1);
    barra->addWidget(f.Bevel_Panel);
    // Without the separator the pointer stays null; MontaToolBarFrame asks for one only when the
    // form has a member of that name.
    if (comSeparador) {
        f.Panel_Separator_1 = new ui::Panel(f.Panel_ToolBar, QStringLiteral("Panel_Separator_1"));
        f.Panel_Separator_1->setBevelOuter(ui::bvNone);
        f.Panel_Separator_1->setFixedHeight(4);
        barra->addWidget(f.Panel_Separator_1);
    }
    principal->addWidget(f.Panel_ToolBar);

    f.Corpo = new QVBoxLayout;
    f.Corpo->setContentsMargins(4, 4, 4, 4);
    // Stretch 1 gives the body all the spare height, so the tool bar keeps its own.
    principal->addLayout(f.Corpo, 1);
    return f;
}

QScrollArea* CorpoComRolagem(QWidget* form, QVBoxLayout* corpo) {
    auto* area = new QScrollArea(form);
    area->setObjectName(QStringLiteral("RolagemCorpo"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    auto* conteudo = new QWidget(area);
    conteudo->setObjectName(QStringLiteral("ConteudoCorpo"));
    auto* layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(corpo->contentsMargins());
    layout->setSpacing(corpo->spacing());
    // Taking item 0 until none is left keeps the order. The stretch is read first because it goes
    // away with the item.
    while (corpo->count() > 0) {
        const int esticar = corpo->stretch(0);
        QLayoutItem* item = corpo->takeAt(0);
        if (QWidget* w = item->widget()) {
            layout->addWidget(w, esticar, item->alignment());
            // addWidget made a new item for the widget, so the old wrapper is freed here. A nested
            // layout is its own item and must not be deleted.
            delete item;
        } else if (QLayout* l = item->layout()) {
            // addLayout accepts only a layout that has no parent.
            l->setParent(nullptr);
            layout->addLayout(l, esticar);
        } else {
            layout->addItem(item);
        }
    }
    area->setWidget(conteudo);
    // The margins were copied to the inner layout above; leaving them here too would indent the
    // body twice.
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(area, 1);
    // Whatever moves the focus (Tab, Enter, a refusal sending it back), the control stays in sight.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* agora) {
        if (!agora || !area->widget() || !area->widget()->isAncestorOf(agora)) return;
        // The whole control, not only its text cursor, as far as the view holds it.
        const QRect r(agora->mapTo(area->widget(), QPoint(0, 0)), agora->size());
        // The margins count from the centre, so half the size plus 8 covers the control: one of
        // 100 by 20 gets margins of 58 and 18.
        area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
    });
    return area;
}

ui::SpeedButton* CriaBotao(ui::ToolBar* barra, const QString& nome, const QString& caption, const QString& hint) {
    auto* b = new ui::SpeedButton(barra, nome, caption);
    b->setHint(hint);
    barra->add(b);
    return b;
}

BotoesOkCancela CriaOkCancela(ui::ToolBar* barra, const QString& nomeOk, const QString& nomeCancela) {
    // Braces evaluate their elements from left to right, which puts OK on the bar before Cancela.
    return {CriaBotao(barra, nomeOk, QStringLiteral("&OK"), {}),
            CriaBotao(barra, nomeCancela, QStringLiteral("&Cancela"), {})};
}

BarraDialogo CriaBarraDialogo(QWidget* form) {
    BarraDialogo b{};
    b.layout = new QVBoxLayout(form);
    b.layout->setContentsMargins(0, 0, 0, 0);
    b.layout->setSpacing(0);
    b.ToolBar1 = new ui::ToolBar(form, QStringLiteral("ToolBar1"));
    const BotoesOkCancela botoes = CriaOkCancela(b.ToolBar1);
    b.B_OK = botoes.ok;
    b.B_Cancela = botoes.cancela;
    // B_OK gets no modal result here; CriaBarraPesquisa, for one, sets mrOk on it afterwards.
    b.B_Cancela->setModalResult(ui::mrCancel);
    b.layout->addWidget(b.ToolBar1);
    return b;
}

SairDoForm CriaSair(ui::Form* form, ui::ToolBar* barra, const QString& hint, const QString& captionMenu) {
    SairDoForm s;
    s.B_Sair = CriaBotao(barra, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), hint);
    s.PopupMenu3 = new ui::PopupMenu(form, QStringLiteral("PopupMenu3"));
    // The item carries the Esc key but no action yet; MontaSingleForm connects it and B_Sair to
    // the form's handlers.
    s.Sair1 = new ui::MenuItem(s.PopupMenu3, QStringLiteral("Sair1"), captionMenu, QKeySequence(Qt::Key_Escape));
    form->setPopupMenu(s.PopupMenu3);
    return s;
}

void SingleFormCriado() {
    ui::Application::instance().processMessages();
    // Set last, so handlers run by processMessages still find the flag as it was before.
    FormularioCriado = true;
}

void SingleFormMostrado(const ui::Form& form) { NomeFormAtual = form.Name(); }

void SingleFormDestruido() { NomeFormAtual.clear(); }
