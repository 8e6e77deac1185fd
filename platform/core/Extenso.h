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

// An amount in Spanish words, upper case, with the currency's singular and plural names and the
// cents as hundredths: "UN MILLÓN DE GUARANÍES", "CIENTO VEINTIÚN DÓLARES CON 50/100". Zero is
// "CERO" with the plural name; a negative amount gives an empty text.
QString ExtensoEspanhol(double valor, const QString& moedaSingular, const QString& moedaPlural);

}  // namespace core
