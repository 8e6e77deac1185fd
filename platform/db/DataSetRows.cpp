/*
 * Stores row values in blocks of cells and the texts of those rows in blocks of bytes, both
 * growing by doubling so that small results stay small. A cell holds plain numbers in place,
 * points at text in the store, or owns a heap object; its kind decides which, and with it who
 * frees what. Copying or moving a cell turns store text into text of its own. Resetting the row
 * store drops rows and texts together, which ends the validity of every row and text pointer
 * handed out before.
 */
#include "platform/db/DataSetRows.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace db {

namespace {
// Blocks grow to about this many bytes: below the allocator's threshold for mapping pages.
// A dataset of one row (most look-ups) gets small first blocks.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kFirstTextBlock = 1024;
constexpr int kFirstBlockRows = 4;
// Texts longer than this get a block of their own.
constexpr size_t kLongText = 4 * 1024;
}  // namespace

// Packs texts one after another with no terminator, so the caller must keep the length. When a
// text does not fit, the rest of the current block is given up and a new one begun: blocks of
// 1024, 2048 and 4096 bytes for short texts, up to kBlockBytes.
const char* TextStore::keep(const char* bytes, int len) {
    const size_t n = size_t(len);
    if (n > left_) {
        if (n > kLongText) {
            // at_ and left_ stay untouched, so the partly filled block goes on taking short texts.
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(n));
            std::memcpy(blocks_.back().get(), bytes, n);
            return blocks_.back().get();
        }
        // A 3000-byte text arriving when 2048 is next gets a block of 3000, and the following one
        // is 6000.
        const size_t size = std::max(nextBlock_, std::max(kFirstTextBlock, n));
        nextBlock_ = std::min(kBlockBytes, size * 2);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        at_ = blocks_.back().get();
        left_ = size;
    }
    char* p = at_;
    std::memcpy(p, bytes, n);
    at_ += n;
    left_ -= n;
    return p;
}

const QString* TextStore::share(const char* bytes, int len) {
    // The deque does not move its elements when it grows at the end, so earlier pointers hold
    // until clear. Nothing is looked up here: a caller that wants rows to share a text must reuse
    // the pointer.
    return &shared_.emplace_back(fromUtf8(bytes, len));
}

void TextStore::clear() {
    blocks_.clear();
    shared_.clear();
    at_ = nullptr;
    left_ = 0;
    nextBlock_ = 0;
    generation_ = nextGeneration();
}

quint32 TextStore::nextGeneration() {
    static std::atomic<quint32> last{0};
    quint32 g = ++last;
    // The counter is common to all stores and atomic; when it wraps from 4294967295 to 0, the next
    // value is taken.
    return g ? g : ++last;
}

// Frees the owned object but leaves kind_ and the pointer as they were; a caller that keeps the
// cell must reset both, as clear does.
void Cell::release() noexcept {
    switch (kind_) {
    case Text: delete s_; break;
    case Bytes: delete a_; break;
    case Other: delete other_; break;
    default: break;
    }
}

// The target must own nothing, since its union is overwritten unfreed. The kind is set only after
// the allocation succeeded, so a throw leaves no cell claiming an object it lacks.
void Cell::copyFrom(const Cell& o) {
    // A text of a TextStore becomes the cell's own: the copy may outlive the store.
    switch (o.kind_) {
    case Utf8: s_ = new QString(fromUtf8(o.u8_, int(o.len_))); kind_ = Text; return;
    case Shared: s_ = new QString(*o.shared_); kind_ = Text; return;
    case Text: s_ = new QString(*o.s_); break;
    case Bytes: a_ = new QByteArray(*o.a_); break;
    case Other: other_ = new Variant(*o.other_); break;
    default: raw_ = o.raw_; break;
    }
    kind_ = o.kind_;
}

// Moving store text allocates, so a move can throw. The source ends as Null, which keeps an owned
// object from being deleted twice.
void Cell::moveFrom(Cell& o) {
    if (o.kind_ == Utf8 || o.kind_ == Shared) {
        copyFrom(o);
    } else {
        raw_ = o.raw_;  // an owned pointer changes hands
        kind_ = o.kind_;
    }
    o.kind_ = Null;
    o.raw_ = 0;
}

Cell& Cell::operator=(const Cell& o) {
    if (this != &o) {
        // The copy is made before the old value is cleared, so a failed allocation leaves this
        // cell unchanged.
        Cell copy(o);
        clear();
        moveFrom(copy);
    }
    return *this;
}

Cell& Cell::operator=(Cell&& o) {
    if (this != &o) {
        clear();
        moveFrom(o);
    }
    return *this;
}

bool Cell::isNull() const {
    switch (kind_) {
    case Null: return true;
    // A null QString counts as Null, an empty one does not; a Utf8 text is never Null, even at
    // length 0.
    case Text: return s_->isNull();
    case Shared: return shared_->isNull();
    case Other: return core::VarIsNull(*other_);
    default: return false;
    }
}

Variant Cell::value() const {
    switch (kind_) {
    case Null: return Variant();
    case Int: return QVariant::fromValue<qlonglong>(i_);
    case Float: return Variant(d_);
    case Date: return core::VarFromDateTime(core::TDateTime(d_));
    case Bool: return Variant(b_);
    case Utf8: return Variant(fromUtf8(u8_, int(len_)));
    case Shared: return Variant(*shared_);
    case Text: return Variant(*s_);
    case Bytes: return Variant(*a_);
    case Other: return *other_;
    }
    return Variant();
}

// Values of the kinds the dataset itself produces go into the cell; any other
// (or a typed Null) is kept whole.
template <class From>
void Cell::assign(From& v) {
    // set passes a const Variant and copies, take passes a mutable one and moves; this constant
    // picks the branch at compile time.
    constexpr bool moving = !std::is_const_v<From>;
    clear();
    // The type is read off the QVariant's own header: no call per value.
    const Variant::Private& d = v.data_ptr();
    const QtPrivate::QMetaTypeInterface* type = d.typeInterface();
    // A QVariant without a type leaves the cell plain Null. A null that has a type passes the
    // empty branch below and is kept whole, so its type survives.
    if (!type) return;
    void* data = const_cast<void*>(d.storage());
    if (d.is_null) {
    } else if (type == QMetaType::fromType<QString>().iface()) {
        // Held inside the QVariant, never shared: moving it out is safe.
        if constexpr (moving) s_ = new QString(std::move(*static_cast<QString*>(data)));
        else s_ = new QString(*static_cast<const QString*>(data));
        kind_ = Text;
        return;
    } else if (type == QMetaType::fromType<double>().iface()) {
        d_ = *static_cast<const double*>(data);
        kind_ = Float;
        return;
    } else if (type == QMetaType::fromType<qlonglong>().iface()) {
        i_ = *static_cast<const qlonglong*>(data);
        // Only qlonglong becomes Int; a variant holding a 32-bit int ends up in Other.
        kind_ = Int;
        return;
    } else if (type == QMetaType::fromType<core::TDateTime>().iface()) {
        d_ = static_cast<const core::TDateTime*>(data)->value;
        kind_ = Date;
        return;
    } else if (type == QMetaType::fromType<bool>().iface()) {
        b_ = *static_cast<const bool*>(data);
        kind_ = Bool;
        return;
    } else if (type == QMetaType::fromType<QByteArray>().iface()) {
        if constexpr (moving) a_ = new QByteArray(std::move(*static_cast<QByteArray*>(data)));
        else a_ = new QByteArray(*static_cast<const QByteArray*>(data));
        kind_ = Bytes;
        return;
    }
    // Any other value, or a typed Null, is kept whole.
    other_ = new Variant(v);
    kind_ = Other;
}

void Cell::set(const Variant& v) { assign(v); }

void Cell::take(Variant& v) { assign(v); }

void RowStore::reset(int width) {
    blocks_.clear();
    free_.clear();
    texts_.clear();
    width_ = width;
    // At least one cell per row, so rows of width 0 still have distinct addresses and the division
    // below is defined.
    stride_ = size_t(std::max(width, 1));
    last_ = nullptr;
    // With cells of 16 bytes, 10 columns give 65536 / 160 = 409 rows; 300 columns would give 13
    // and are raised to 16.
    maxBlockRows_ = static_cast<int>(std::max<size_t>(16, kBlockBytes / (sizeof(Cell) * stride_)));
    blockRows_ = 0;
    usedInLast_ = 0;
}

// Reached when a released row is waiting or the newest block is full, so a new block never strands
// unused rows. For 10 columns the blocks hold 4, 8, 16 and so on to 256, then 409 rows.
Cell* RowStore::allocateSlow() {
    if (!free_.empty()) {
        Cell* row = free_.back();
        free_.pop_back();
        return row;
    }
    blockRows_ = blocks_.empty() ? std::min(kFirstBlockRows, maxBlockRows_) : std::min(maxBlockRows_, blockRows_ * 2);
    blocks_.push_back(std::make_unique<Cell[]>(size_t(blockRows_) * stride_));
    last_ = blocks_.back().get();
    usedInLast_ = 0;
    return last_ + size_t(usedInLast_++) * stride_;
}

// Clearing frees owned values at once and keeps the promise that allocate returns Null cells. A
// row must be released once only: twice on the free list, it would go to two holders.
void RowStore::release(Cell* row) {
    if (!row) return;
    for (int i = 0; i < width_; ++i) row[i].clear();
    free_.push_back(row);
}

// Goes through the cell assignment, which frees the old values of the target; both rows must have
// the width of this store.
void RowStore::copy(Cell* to, const Cell* from) const { std::copy(from, from + width_, to); }

}  // namespace db
