#pragma once
// The one apportionment of money: a total split in whole cents in proportion to weights by the
// largest remainder. Every share is floor(total × weight / sum of weights) cents; the cents left
// over go one each to the shares with the largest fractions (ties to the earlier share). So the
// shares add up to the total exactly, a weight of 0 (or below) gets 0, and no share has the
// opposite sign of the total. With no positive weight every share is 0.
#include <QList>

namespace core {

QList<double> RateiaCentavos(double total, const QList<double>& pesos);

// A split in which one share takes the rest: the shares as given (each made by its own rule),
// the one at `resto` (the last one when -1) replaced by the total less the others, in cents.
// When that rest would have the opposite sign of the total (the others already pass it), the
// total is split by RateiaCentavos in proportion to the given shares instead, so the shares
// still add up to the total and none has the opposite sign.
QList<double> RateiaComResto(double total, const QList<double>& partes, qsizetype resto = -1);

// A split whose rest is taken in an order of preference, within bounds: the shares as given (in
// cents), the total less their sum taken by the share first in `ordem` as far as it can, what it
// cannot take by the next, and so on. A share stays between 0 and its bound (`limites[i]`, none
// when `limites` is shorter); a rest that no share can take stays untaken. A negative total
// works as its mirror.
QList<double> RateiaComResto(double total, const QList<double>& partes, const QList<qsizetype>& ordem,
                             const QList<double>& limites);

// Instalments by percentages of a total: each share its percentage of the total rounded to cents
// with halves away from zero (on the decimal value: 1.125 is 1.13), the one at `resto` (the last
// when -1) taking the rest, by RateiaComResto. A percentage of 0 gets 0 but for the rest.
QList<double> RateiaPercentuais(double total, const QList<double>& percentuais, qsizetype resto = -1);

}  // namespace core
