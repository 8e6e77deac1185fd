#pragma once
// How a dataset keeps its rows: values held by value in blocks of rows, so a
// fetched row costs no heap object of its own. The driver writes a fetched row
// straight into its cells: a text as its engine bytes in the store's text blocks
// (turned into a string when read), a repeated one as one string the rows share.
#include "platform/db/Types.h"
#include "platform/db/Utf8Text.h"

#include <deque>
#include <memory>
#include <new>
#include <vector>

namespace db {

// Texts of fetched rows, kept as UTF-8 in large blocks that live as long as the rows.
class TextStore {
public:
    const char* keep(const char* bytes, int len);
    const QString* share(const char* bytes, int len);  // one string for rows that repeat a text
    TextStore() : generation_(nextGeneration()) {}
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    void clear();
    // Never the same for two sets of texts (of this store or any other); never 0.
    quint32 generation() const { return generation_; }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* at_ = nullptr;
    size_t left_ = 0;
    size_t nextBlock_ = 0;  // bytes of the next block: small first, doubling
    std::deque<QString> shared_;
    quint32 generation_;
    static quint32 nextGeneration();
};

// One stored value; the plain kinds are read without building a QVariant.
class Cell {
public:
    // Utf8 and Shared point into a TextStore; kinds from Text on own heap data.
    enum Kind : quint8 { Null, Int, Float, Date, Bool, Utf8, Shared, Text, Bytes, Other };

    Cell() noexcept : raw_(0) {}
    ~Cell() {
        if (kind_ >= Text) release();
    }
    Cell(const Cell& o) : raw_(0) { copyFrom(o); }
    Cell(Cell&& o) : raw_(0) { moveFrom(o); }
    Cell& operator=(const Cell& o);
    Cell& operator=(Cell&& o);

    Kind kind() const { return kind_; }
    bool isText() const { return kind_ >= Utf8 && kind_ <= Text; }
    bool isNull() const;  // as core::VarIsNull of value()
    qint64 integer() const { return i_; }  // Int
    double number() const { return d_; }   // Float and Date (the day count)
    bool boolean() const { return b_; }    // Bool
    const QString& text() const { return kind_ == Shared ? *shared_ : *s_; }  // Text and Shared
    QString string() const {  // any text kind
        return kind_ == Utf8 ? fromUtf8(u8_, int(len_)) : text();
    }

    Variant value() const;
    void set(const Variant& v);
    // Moves the value out of v; a text or byte array leaves v holding an empty one.
    void take(Variant& v);
    void clear() noexcept {
        if (kind_ >= Text) release();
        kind_ = Null;
        raw_ = 0;
    }
    // Direct stores, for a source filling a row without a QVariant.
    void setInteger(qint64 v) noexcept { clear(); i_ = v; kind_ = Int; }
    void setNumber(double v) noexcept { clear(); d_ = v; kind_ = Float; }
    void setDate(double days) noexcept { clear(); d_ = days; kind_ = Date; }
    void setText(const QString& s) { clear(); s_ = new QString(s); kind_ = Text; }
    void setText(QString&& s) { clear(); s_ = new QString(std::move(s)); kind_ = Text; }
    void setBytes(QByteArray&& b) { clear(); a_ = new QByteArray(std::move(b)); kind_ = Bytes; }
    // Texts held by a TextStore that outlives the cell.
    void setUtf8(const char* bytes, int len) noexcept { clear(); u8_ = bytes; len_ = quint32(len); kind_ = Utf8; }
    void setShared(const QString* s) noexcept { clear(); shared_ = s; kind_ = Shared; }

private:
    friend class RowStore;
    void release() noexcept;
    void copyFrom(const Cell& o);
    void moveFrom(Cell& o);
    template <class From>
    void assign(From& v);

    union {
        quint64 raw_;  // the plain kinds copy as these bytes
        qint64 i_;
        double d_;
        bool b_;
        const char* u8_;
        const QString* shared_;
        QString* s_;
        QByteArray* a_;
        Variant* other_;
    };
    quint32 len_ = 0;  // Utf8
    Kind kind_ = Null;
};

// Rows of a fixed number of cells, handed out from blocks; a released row is reused.
// A row never moves while it is held.
class RowStore {
public:
    void reset(int width);  // drops every row
    int width() const { return width_; }
    Cell* allocate() {  // a row of Null cells
        if (free_.empty() && usedInLast_ < blockRows_) return last_ + size_t(usedInLast_++) * stride_;
        return allocateSlow();
    }
    void release(Cell* row);      // its cells cleared and the row kept for reuse
    void copy(Cell* to, const Cell* from) const;
    TextStore& texts() { return texts_; }

private:
    Cell* allocateSlow();
    int width_ = 0;
    size_t stride_ = 1;  // cells per row, at least one
    Cell* last_ = nullptr;  // the newest block
    int blockRows_ = 0;     // rows of the newest block: few first, doubling up to maxBlockRows_
    int maxBlockRows_ = 0;
    int usedInLast_ = 0;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::vector<Cell*> free_;
    TextStore texts_;  // dropped with the rows
};

}  // namespace db
