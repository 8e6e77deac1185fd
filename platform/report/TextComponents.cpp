/*
 * Turns text components into positioned draw items, and reads and writes their settings.
 * TextComponent::produce holds the shared layout: it asks the subclass for its text, breaks it
 * into lines, settles the height and emits an item for each line that has content. Subclasses take
 * their text from a field or from the values in the print context, and extend save and load by
 * calling the base version first. An empty displayFormat selects the default form.
 */
#include "platform/report/TextComponents.h"

#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/FieldFormat.h"
#include "platform/report/JsonValues.h"
#include "platform/report/TextWrap.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace report {

TextComponent::TextComponent(QString name, bool wrapAndStretch) : Component(std::move(name)) {
    wordWrap = wrapAndStretch;
    stretch = wrapAndStretch;
}

// Returns the height used, which can exceed the given h only when stretch is on. The item
// rectangles are relative to the component's own corner; its place on the page is not added here.
double TextComponent::produce(const PrintContext& ctx, double h, std::vector<Item>& out) {
    const TextMetrics m(font);
    const double lh = m.lineHeight();
    QString t = text(ctx);
    // With carriage returns gone, CRLF text splits on the newline alone.
    t.remove(QLatin1Char('\r'));
    QStringList lines = wordWrap ? wrapText(t, m, width) : t.split(QLatin1Char('\n'));

    double w = width, x = 0;
    // The box takes the width of the longest line, and the alignment decides which edge stays put.
    // With a width of 50 and text 30 wide, x is 20 when right-aligned and 10 when centred.
    if (autoSize) {
        w = 0;
        for (const QString& l : lines) w = std::max(w, m.width(l));
        if (alignment & Qt::AlignRight) x = width - w;
        else if (alignment & Qt::AlignHCenter) x = (width - w) / 2;
    }
    if (stretch) {
        h = std::max(h, lines.size() * lh);
    } else {
        // The 0.01 absorbs rounding: a height of 11.999 with lines of 4 still holds three. At
        // least one line is kept, however low the box is.
        const int fit = std::max(1, static_cast<int>(std::floor((h + 0.01) / lh)));
        if (lines.size() > fit) lines = lines.mid(0, fit);
    }
    // The background goes into the list ahead of the text, so that drawing in list order leaves
    // the text on top.
    if (background.isValid()) {
        Item box;
        box.kind = ItemKind::Rect;
        box.rect = QRectF(x, 0, w, h);
        box.fill = background;
        box.penWidth = 0;
        box.source = name;
        out.push_back(box);
    }
    double y = 0;
    const double total = lines.size() * lh;
    // Vertical alignment matters only when room is left over. Two lines of 5 in a height of 20
    // start at 5 when centred and at 10 when aligned to the bottom.
    if (total < h && (alignment & Qt::AlignVCenter)) y = (h - total) / 2;
    if (total < h && (alignment & Qt::AlignBottom)) y = h - total;
    for (const QString& line : lines) {
        // An empty line gives no item but still takes its height below, so blank lines keep their
        // spacing.
        if (!line.isEmpty()) {
            Item item;
            item.kind = ItemKind::Text;
            item.rect = QRectF(x, y, w, lh);
            item.text = line;
            item.font = font;
            item.color = color;
            item.align = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            // An auto-sized box already fits its text and wrapped lines were broken to the width,
            // so clipping is left for the plain case.
            item.clip = !autoSize && !wordWrap;
            item.source = name;
            out.push_back(item);
        }
        y += lh;
    }
    return h;
}

void TextComponent::save(QJsonObject& o) const {
    Component::save(o);
    o[QLatin1String("font")] = json::fromFont(font);
    // Black is left out because load() assumes it for a missing key.
    if (color != Qt::black) o[QLatin1String("color")] = json::fromColor(color);
    if (background.isValid()) o[QLatin1String("background")] = json::fromColor(background);
    o[QLatin1String("alignment")] = json::fromAlignment(alignment);
    o[QLatin1String("autoSize")] = autoSize;
    o[QLatin1String("wordWrap")] = wordWrap;
    o[QLatin1String("stretch")] = stretch;
}

void TextComponent::load(const QJsonObject& o) {
    Component::load(o);
    font = json::toFont(o.value(QLatin1String("font")));
    color = json::toColor(o.value(QLatin1String("color")), Qt::black);
    background = json::toColor(o.value(QLatin1String("background")));
    // A missing alignment or flag keeps the present value, so the wrap and stretch chosen by the
    // constructor stand.
    alignment = json::toAlignment(o.value(QLatin1String("alignment")), alignment);
    autoSize = json::flag(o, "autoSize", autoSize);
    wordWrap = json::flag(o, "wordWrap", wordWrap);
    stretch = json::flag(o, "stretch", stretch);
}

void Label::save(QJsonObject& o) const {
    TextComponent::save(o);
    o[QLatin1String("caption")] = caption;
}

void Label::load(const QJsonObject& o) {
    TextComponent::load(o);
    caption = json::text(o, "caption");
}

namespace {

// "000-###-#######;0;_": an edit mask rather than a number format.
bool isEditMask(const QString& mask) {
    // Matches a mask that ends in a semicolon, 0 or 1, another semicolon and at most one
    // character. A two-part number format such as "#,##0.00;(#,##0.00)" does not match.
    static const QRegularExpression re(QStringLiteral(";[01];.?$"));
    return re.match(mask).hasMatch();
}

QString maskedText(const QString& mask, const QString& value) {
    db::fieldformat::EditMask m = db::fieldformat::EditMask::parse(mask);
    // A mask with fewer than two semicolons names no blank character, so a space is used, and
    // trailing spaces are stripped below.
    if (mask.count(QLatin1Char(';')) < 2) m.blank = QLatin1Char(' ');
    QString out = db::fieldformat::applyMask(m, value);
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

void saveData(QJsonObject& o, const QString& pipeline, const QString& field) {
    if (!pipeline.isEmpty()) o[QLatin1String("dataPipeline")] = pipeline;
    o[QLatin1String("dataField")] = field;
}

}  // namespace

QString DBText::text(const PrintContext& ctx) const {
    const db::Field* f = ctx.field(dataPipeline, dataField);
    if (!f || f->IsNull()) return {};
    if (displayFormat.isEmpty()) return f->DisplayText();
    const db::FieldType type = f->DataType();
    const bool numeric = type == db::FieldType::Integer || type == db::FieldType::Float;
    // A numeric field with an edit mask is not formatted here: it falls through to maskedText,
    // which treats its digits as text.
    if (numeric && !isEditMask(displayFormat)) return core::FormatFloat(displayFormat, f->AsFloat());
    if (type == db::FieldType::DateTime) return core::FormatDateTime(displayFormat, f->AsDateTime());
    // Booleans ignore displayFormat and print their usual display text.
    if (type == db::FieldType::Boolean) return f->DisplayText();
    return maskedText(displayFormat, f->AsString());
}

void DBText::save(QJsonObject& o) const {
    TextComponent::save(o);
    saveData(o, dataPipeline, dataField);
    if (!displayFormat.isEmpty()) o[QLatin1String("displayFormat")] = displayFormat;
}

void DBText::load(const QJsonObject& o) {
    TextComponent::load(o);
    dataPipeline = json::text(o, "dataPipeline");
    dataField = json::text(o, "dataField");
    displayFormat = json::text(o, "displayFormat");
}

void Memo::save(QJsonObject& o) const {
    TextComponent::save(o);
    o[QLatin1String("lines")] = QJsonValue::fromVariant(lines);
}

void Memo::load(const QJsonObject& o) {
    TextComponent::load(o);
    // A missing key gives an empty list, so loading always replaces the previous lines.
    lines = o.value(QLatin1String("lines")).toVariant().toStringList();
}

// A null field or a missing row gives empty text, as in DBText, but no display format applies.
QString DBMemo::text(const PrintContext& ctx) const {
    const db::Field* f = ctx.field(dataPipeline, dataField);
    return f && !f->IsNull() ? f->AsString() : QString();
}

void DBMemo::save(QJsonObject& o) const {
    TextComponent::save(o);
    saveData(o, dataPipeline, dataField);
}

void DBMemo::load(const QJsonObject& o) {
    TextComponent::load(o);
    dataPipeline = json::text(o, "dataPipeline");
    dataField = json::text(o, "dataField");
}

namespace {

constexpr std::pair<SystemValue, const char*> kSystemValues[] = {
    {SystemValue::PrintDate, "printDate"},   {SystemValue::PrintTime, "printTime"},
    {SystemValue::PrintDateTime, "printDateTime"}, {SystemValue::PageNumber, "pageNumber"},
    {SystemValue::PageCount, "pageCount"},   {SystemValue::PageNofN, "pageNofN"},
    {SystemValue::RecordNo, "recordNo"},
};

QString number(const QString& mask, int n) {
    return mask.isEmpty() ? QString::number(n) : core::FormatFloat(mask, n);
}

}  // namespace

QString SystemVariable::text(const PrintContext& ctx) const {
    switch (value) {
    case SystemValue::PrintDate:
        return core::FormatDateTime(displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : displayFormat, ctx.printed);
    case SystemValue::PrintTime:
        return core::FormatDateTime(displayFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : displayFormat, ctx.printed);
    case SystemValue::PrintDateTime:
        return core::FormatDateTime(displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : displayFormat,
                                    ctx.printed);
    case SystemValue::PageNumber: return number(displayFormat, ctx.pageNo);
    case SystemValue::PageCount: return number(displayFormat, ctx.pageCount);
    // A custom format needs both markers: the first arg() fills the lowest-numbered one with the
    // page and the second fills the next with the count. Page 2 of 5 gives "Página 2 de 5" by
    // default.
    case SystemValue::PageNofN:
        return (displayFormat.isEmpty() ? QStringLiteral("Página %1 de %2") : displayFormat)
            .arg(ctx.pageNo)
            .arg(ctx.pageCount);
    case SystemValue::RecordNo: return number(displayFormat, ctx.recordNo);
    }
    return {};
}

void SystemVariable::save(QJsonObject& o) const {
    TextComponent::save(o);
    o[QLatin1String("value")] = json::enumName(value, kSystemValues);
    if (!displayFormat.isEmpty()) o[QLatin1String("displayFormat")] = displayFormat;
}

void SystemVariable::load(const QJsonObject& o) {
    TextComponent::load(o);
    // A missing or unknown name keeps the value already set.
    value = json::enumValue(json::text(o, "value"), value, kSystemValues);
    displayFormat = json::text(o, "displayFormat");
}

}  // namespace report
