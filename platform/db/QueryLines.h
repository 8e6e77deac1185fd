#pragma once
// SQL text kept as a list of lines, byte for byte; every change is announced.
#include <QStringList>
#include <functional>

namespace db {

class SqlLines {
public:
    QString Text() const { return lines_.isEmpty() ? QString() : lines_.join(QLatin1Char('\n')) + QLatin1Char('\n'); }
    void setText(const QString& text);
    int Count() const { return static_cast<int>(lines_.size()); }
    const QString& operator[](int i) const { return lines_.at(i); }
    QString Strings(int i) const { return lines_.value(i); }
    void setStrings(int i, const QString& line);
    void Add(const QString& line);
    void Insert(int i, const QString& line);
    void Delete(int i);
    void Clear();
    const QStringList& lines() const { return lines_; }
    void Assign(const SqlLines& other) { setLines(other.lines_); }
    void setLines(const QStringList& lines);
    // True when the text holds nothing but blanks and comments.
    bool isBlank() const;

    std::function<void()> OnChange;

private:
    void changed() { if (OnChange) OnChange(); }
    QStringList lines_;
};

}  // namespace db
