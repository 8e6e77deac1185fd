#pragma once
// How a dataset keeps its rows: values held by value in blocks of rows, so a
// fetched row costs no heap object of its own. The driver writes a fetched row
// straight into its cells (a repeated text shares the string of the row before).
#include "platform/db/Types.h"

#include <memory>
#include <new>
#include <vector>

namespace db {

// One stored value; the plain kinds are read without building a QVariant.
class Cell {
public:
    // Kinds from Text on own heap data.
    enum Kind : quint8 { Null, Int, Float, Date, Bool, Text, Bytes, Other };

    Cell() noexcept : raw_(0) {}
    ~Cell() {
        if (kind_ >= Text) release();
    }
    Cell(const Cell& o) : raw_(0) { copyFrom(o); }
    Cell(Cell&& o) noexcept : raw_(0) { moveFrom(o); }
    Cell& operator=(const Cell& o);
    Cell& operator=(Cell&& o) noexcept;

    Kind kind() const { return kind_; }
    bool isNull() const;  // as core::VarIsNull of value()
    qint64 integer() const { return i_; }  // Int
    double number() const { return d_; }   // Float and Date (the day count)
    bool boolean() const { return b_; }    // Bool
    const QString& text() const { return s_; }  // Text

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
    void setText(const QString& s) noexcept { clear(); new (&s_) QString(s); kind_ = Text; }
    void setText(QString&& s) noexcept { clear(); new (&s_) QString(std::move(s)); kind_ = Text; }
    void setBytes(QByteArray&& b) noexcept { clear(); new (&a_) QByteArray(std::move(b)); kind_ = Bytes; }

private:
    friend class RowStore;
    void release() noexcept;
    void copyFrom(const Cell& o);
    void moveFrom(Cell& o) noexcept;
    template <class From>
    void assign(From& v);

    union {
        quint64 raw_;  // the plain kinds copy as these bytes
        qint64 i_;
        double d_;
        bool b_;
        QString s_;
        QByteArray a_;
        Variant* other_;
    };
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

private:
    Cell* allocateSlow();
    int width_ = 0;
    size_t stride_ = 1;  // cells per row, at least one
    Cell* last_ = nullptr;  // the newest block
    int blockRows_ = 0;
    int usedInLast_ = 0;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::vector<Cell*> free_;
};

}  // namespace db
