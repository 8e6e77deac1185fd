#pragma once
// A driver's column value written into the caller's row slot (a QVariant) in place: a slot that
// holds a value of the same type takes the new one without a new QVariant, a text without a new
// allocation when its string has room.
#include "platform/db/Types.h"
#include "platform/db/Utf8Text.h"

namespace db::rowslot {

// The slot's value when it holds a T (inside the QVariant itself: these types are small and
// never shared), else null.
template <class T>
T* held(Variant& slot) {
    const Variant::Private& d = slot.data_ptr();
    if (d.is_null || d.typeInterface() != QMetaType::fromType<T>().iface()) return nullptr;
    return static_cast<T*>(const_cast<void*>(d.storage()));
}

template <class T>
void put(Variant& slot, const T& value) {
    if (T* v = held<T>(slot)) *v = value;
    else slot = QVariant::fromValue(value);
}

inline void putNull(Variant& slot) {
    if (slot.isValid()) slot = Variant();
}

inline void putText(Variant& slot, const char* text, int len) {
    QString* kept = held<QString>(slot);
    if (kept) {
        // A string the caller kept stays shared while the column repeats its text.
        if (kept->isDetached() ? assignUtf8(*kept, text, len) : equalsUtf8(*kept, text, len)) return;
    }
    QString fresh = fromUtf8(text, len);  // keeps room for the next rows' texts of this column
    // A slot whose text the caller kept or took takes the new one without a new QVariant.
    if (kept) *kept = std::move(fresh);
    else slot = std::move(fresh);
}

}  // namespace db::rowslot
