#pragma once
// The masks of the shipping files read once per field, for the many values of a file: what
// TF_eDoc::formatarNumero and TF_eDoc::formatarData do for one value, without reading the mask
// again. A mask is read at its first value, so a bad one fails where the one-value call fails.
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/db/OracleDate.h"
#include "platform/db/OracleNumber.h"

#include <QString>

#include <optional>

namespace edoc {

class MascaraNumero {
public:
    explicit MascaraNumero(const QString& mascara);
    // Null gives ''.
    QString formata(const core::Variant& valor) const;
    // The number through the mask; nullopt when it does not fit (naoCabe says so).
    std::optional<QString> formataNumero(double numero) const;
    // formataNumero appended to `texto`; false, and `texto` as it was, when it does not fit.
    bool acrescentaNumero(QString& texto, double numero) const;
    [[noreturn]] void naoCabe(const core::Variant& valor) const;

private:
    QString mascara_, oracle_;
    bool virgula_ = false;
    mutable std::optional<db::oracle::NumberFormat> formato_;
};

class MascaraDataHora {
public:
    explicit MascaraDataHora(const QString& mascara);
    // The "DD/MM/YYYY HH24:MI:SS" text through the mask; missing parts from `agora`.
    QString formata(const QString& texto, core::TDateTime agora) const;

private:
    QString oracle_;
    mutable std::optional<db::oracle::DateMask> formato_;
};

}  // namespace edoc
