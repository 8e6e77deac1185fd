#pragma once
// The one apportionment of money: a total split in whole cents in proportion to weights by the
// largest remainder. Every share is floor(total × weight / sum of weights) cents; the cents left
// over go one each to the shares with the largest fractions (ties to the earlier share). So the
// shares add up to the total exactly, a weight of 0 (or below) gets 0, and no share has the
// opposite sign of the total. With no positive weight every share is 0.
#include <QList>

namespace core {

QList<double> RateiaCentavos(double total, const QList<double>& pesos);

}  // namespace core
