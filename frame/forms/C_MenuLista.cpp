/*
 * Builds the browse lists' popup menu so that each command runs through its tool-bar button:
 * choosing an item clicks the button, whose own handler does the work. The buttons must therefore
 * exist before the menu is made, while their handlers may be set later.
 */
#include "frame/forms/C_MenuLista.h"

#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

namespace {

ui::MenuItem* item(ui::PopupMenu* menu, const char* nome, const char* caption, const QKeySequence& atalho,
                   ui::SpeedButton* botao) {
    auto* m = new ui::MenuItem(menu, QString::fromLatin1(nome), QString::fromUtf8(caption), atalho);
    // The item keeps a plain pointer, so the button must still exist whenever the item is chosen.
    // Separators pass nullptr and get no handler.
    if (botao) m->OnClick = [botao](QObject*) { botao->Click(); };
    return m;
}

}  // namespace

MenuLista CriaMenuLista(ui::Form* form, const BotoesLista& b) {
    MenuLista m;
    m.PopupMenu1 = new ui::PopupMenu(form, QStringLiteral("PopupMenu1"));
    m.Novo1 = item(m.PopupMenu1, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert), b.B_Novo);
    m.Altera1 = item(m.PopupMenu1, "Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return), b.B_Altera);
    m.Exclui1 = item(m.PopupMenu1, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), b.B_Exclui);
    m.N1 = item(m.PopupMenu1, "N1", "-", {}, nullptr);
    m.Filtro1 = item(m.PopupMenu1, "Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F), b.B_Filtro);
    m.Imprime1 = item(m.PopupMenu1, "Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P), b.B_Print);
    m.N2 = item(m.PopupMenu1, "N2", "-", {}, nullptr);
    m.Sair1 = item(m.PopupMenu1, "Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4), b.B_Sair);
    form->setPopupMenu(m.PopupMenu1);
    return m;
}
