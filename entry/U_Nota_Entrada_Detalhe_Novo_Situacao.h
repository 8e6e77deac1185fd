#pragma once
// The invoice's situation columns as stored, kept while the header's save-and-close runs: its
// validation writes a situation on the row before anything is saved, and a save that then fails
// or is refused puts the kept one back, so that the screen never shows one that was not stored.
#include "platform/core/Variant.h"

#include <QList>

namespace db {
class DataSet;
}

namespace situacao_nota {

// The five columns a failed close or save puts back.
QList<core::Variant> Atual(db::DataSet& nota);
// Writes them back on the row (put in edit); nothing when the kept situation is empty, unless
// mesmoSemSituacao.
void Restaura(db::DataSet& nota, const QList<core::Variant>& valores, bool mesmoSemSituacao = false);

// While one lives, the situation the save-and-close started from.
class Guarda {
public:
    explicit Guarda(db::DataSet& nota);
    ~Guarda();
    Guarda(const Guarda&) = delete;
    Guarda& operator=(const Guarda&) = delete;
    void restaura();
    // The situation kept by the save-and-close running now, or null.
    static const QList<core::Variant>* Ativa();

private:
    db::DataSet& nota_;
    QList<core::Variant> valores_;
    const QList<core::Variant>* anterior_;
};

}  // namespace situacao_nota
