#pragma once
// TExtenso: an amount of reais in Portuguese words ("um mil, duzentos e trinta e quatro reais e
// setenta e oito centavos"). Set Value, read Text; zero and negative amounts give an empty text.
#include <QString>

namespace core {

class TExtenso {
public:
    double Value = 0;
    QString Text() const;
};

}  // namespace core
