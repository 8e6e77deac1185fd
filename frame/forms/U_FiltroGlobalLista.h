#pragma once
// The filter dialogs behind the lists' small interfaces.
#include "frame/forms/C_FiltroLista.h"

#include <QStringList>

class QObject;

// Sets CriaFiltroGlobal and CriaFiltroGlobal2 to the real dialogs; the library load calls it.
void InstalaFiltrosDasListas();

// The comma text of a list of strings and back: an entry with a space, comma or quote is
// written in double quotes, inner quotes doubled.
QString TextoComVirgulas(const QStringList& itens);
QStringList ItensDoTextoComVirgulas(const QString& texto);
