#pragma once
// How a dataset keeps its rows: values held by value in blocks of rows, so a
// fetched row costs no heap object of its own (a text shares the string the
// driver made, which the driver itself reuses for the next row's equal text).
#include "platform/db/Types.h"

#include <memory>
#include <vector>

namespace db {

// One stored value; the plain kinds are read without building a QVariant.
class Cell {
public:
    // Kinds from Text on own heap data.
    enum Kind : quint8 { Null, Int, Float, Date, Bool, Text, Bytes, Other };

    Cell() noexcept : raw_(0) {}
    ~Cell() { clear(); }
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
    Cell* allocate();             // a row of Null cells
    void release(Cell* row);      // its cells cleared and the row kept for reuse
    void copy(Cell* to, const Cell* from) const;
    // Fills row[0..n) from values a source read: texts are shared, so the source
    // finds its string in place for the next row; other values are taken.
    void keep(Cell* row, Variant* values, int n);

private:
    int width_ = 0;
    int blockRows_ = 0;
    int usedInLast_ = 0;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::vector<Cell*> free_;
};

}  // namespace db
