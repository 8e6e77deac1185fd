#pragma once
// The official schemas the fake authorities validate against: the project's own copy
// (fakes/esquemas, one folder per family: "nfe", "nfe-eventos", …), or the folder named by
// PALUN_FAKE_ESQUEMAS when it is set.
#include <QString>

namespace fakes {

// The folder that holds the families' folders.
QString pastaEsquemas();
// Whether `pasta` holds the family's main schema ("nfe/nfe_v4.00.xsd" for "nfe").
bool temEsquemasNFe(const QString& pasta);

}  // namespace fakes
