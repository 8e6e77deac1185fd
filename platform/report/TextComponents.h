#pragma once
// Components that print text: labels, data texts, memos, data memos and system
// variables. They share font, colour, alignment, word wrap, stretch and auto size.
#include "platform/report/Component.h"
#include "platform/report/Units.h"

namespace report {

class TextComponent : public Component {
public:
    using Component::Component;

    QFont font = defaultFont();
    QColor color = Qt::black;
    QColor background;  // invalid: transparent
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    bool autoSize = false;  // the width follows the text (right-aligned text grows to the left)
    bool wordWrap = false;  // breaks lines at the width
    bool stretch = false;   // the height follows the lines

    // The text to print now.
    virtual QString text(const PrintContext& ctx) const = 0;

    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;

protected:
    TextComponent(QString name, bool wrapAndStretch);
};

class Label : public TextComponent {
public:
    explicit Label(QString name = {}, QString caption = {}) : TextComponent(std::move(name)), caption(std::move(caption)) {}
    QString typeName() const override { return QStringLiteral("Label"); }
    QString caption;
    QString text(const PrintContext&) const override { return caption; }
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

// A field's value: through the display mask when there is one (numbers by FormatFloat,
// dates by FormatDateTime, texts by an edit mask "mask;literals;blank"), else the field's
// display text.
class DBText : public TextComponent {
public:
    explicit DBText(QString name = {}, QString field = {}) : TextComponent(std::move(name)), dataField(std::move(field)) {}
    QString typeName() const override { return QStringLiteral("DBText"); }
    QString dataPipeline;  // empty: the report's pipeline
    QString dataField;
    QString displayFormat;
    QString text(const PrintContext& ctx) const override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

class Memo : public TextComponent {
public:
    explicit Memo(QString name = {}) : TextComponent(std::move(name), true) {}
    QString typeName() const override { return QStringLiteral("Memo"); }
    QStringList lines;
    QString text(const PrintContext&) const override { return lines.join(QLatin1Char('\n')); }
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

class DBMemo : public TextComponent {
public:
    explicit DBMemo(QString name = {}, QString field = {})
        : TextComponent(std::move(name), true), dataField(std::move(field)) {}
    QString typeName() const override { return QStringLiteral("DBMemo"); }
    QString dataPipeline;
    QString dataField;
    QString text(const PrintContext& ctx) const override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

enum class SystemValue { PrintDate, PrintTime, PrintDateTime, PageNumber, PageCount, PageNofN, RecordNo };

// Print date and time (displayFormat a FormatDateTime pattern; default "dd/mm/yyyy",
// "hh:nn:ss", "dd/mm/yyyy hh:nn:ss"), page number, page count, "page n of N"
// (displayFormat with %1 and %2; default "Página %1 de %2") and the row number.
// The page count makes the report print in two passes.
class SystemVariable : public TextComponent {
public:
    explicit SystemVariable(QString name = {}, SystemValue v = SystemValue::PageNumber)
        : TextComponent(std::move(name)), value(v) {}
    QString typeName() const override { return QStringLiteral("SystemVariable"); }
    SystemValue value;
    QString displayFormat;
    bool needsPageCount() const { return value == SystemValue::PageCount || value == SystemValue::PageNofN; }
    QString text(const PrintContext& ctx) const override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

}  // namespace report
