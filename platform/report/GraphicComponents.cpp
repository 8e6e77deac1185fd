/*
 * Turns drawing components into placed items and keeps them as JSON in report templates. A produce
 * method appends items in component coordinates, in millimetres, to the caller's vector and
 * returns the height it was given, so nothing here asks its band to grow. The field-bound variants
 * fetch their field through the PrintContext during produce, then share placeBarCode and
 * placePicture with the unbound ones. Each save has a load reading the same keys, and both run the
 * Component part first.
 */
#include "platform/report/GraphicComponents.h"

#include "platform/core/Variant.h"
#include "platform/db/DataSet.h"
#include "platform/core/Exceptions.h"
#include "platform/report/JsonValues.h"

#include <zint.h>

#include <memory>

namespace report {

namespace {

// These spellings are the template format: after a rename, load no longer recognises older
// templates and takes its fallback. The first entry is also what enumName writes for a value
// absent from the table.
constexpr std::pair<LinePosition, const char*> kPositions[] = {
    {LinePosition::Top, "top"}, {LinePosition::Bottom, "bottom"}, {LinePosition::Left, "left"}, {LinePosition::Right, "right"}};
constexpr std::pair<ShapeKind, const char*> kShapes[] = {
    {ShapeKind::Rectangle, "rectangle"}, {ShapeKind::RoundRect, "roundRect"}, {ShapeKind::Ellipse, "ellipse"}};
constexpr std::pair<BarCodeType, const char*> kBarTypes[] = {
    {BarCodeType::Interleaved2of5, "interleaved2of5"}, {BarCodeType::Code128, "code128"}};

// The keys go straight into the component's own object, not a nested one, so no other property of
// that component may use these three names.
void saveFit(QJsonObject& o, const PictureFit& f) {
    o[QLatin1String("stretch")] = f.stretch;
    o[QLatin1String("keepAspect")] = f.keepAspect;
    o[QLatin1String("center")] = f.center;
}

// Starts from the PictureFit defaults, so a missing or non-boolean key leaves no stretch, aspect
// kept, no centring.
PictureFit loadFit(const QJsonObject& o) {
    PictureFit f;
    f.stretch = json::flag(o, "stretch", f.stretch);
    f.keepAspect = json::flag(o, "keepAspect", f.keepAspect);
    f.center = json::flag(o, "center", f.center);
    return f;
}

}  // namespace

// The rectangle carries two end points and has no area: with width 50 and h 10, Right runs from
// (50, 0) to (50, 10). Bottom and the vertical sides use the h passed in, not the component's own
// height, so they follow the height the caller settles on.
double Line::produce(const PrintContext&, double h, std::vector<Item>& out) {
    Item item;
    item.kind = ItemKind::Line;
    item.penWidth = penWidth;
    item.color = color;
    item.source = name;
    switch (position) {
    case LinePosition::Top: item.rect = QRectF(QPointF(0, 0), QPointF(width, 0)); break;
    case LinePosition::Bottom: item.rect = QRectF(QPointF(0, h), QPointF(width, h)); break;
    case LinePosition::Left: item.rect = QRectF(QPointF(0, 0), QPointF(0, h)); break;
    case LinePosition::Right: item.rect = QRectF(QPointF(width, 0), QPointF(width, h)); break;
    }
    out.push_back(item);
    return h;
}

void Line::save(QJsonObject& o) const {
    Component::save(o);
    o[QLatin1String("position")] = json::enumName(position, kPositions);
    o[QLatin1String("penWidth")] = penWidth;
    o[QLatin1String("color")] = json::fromColor(color);
}

void Line::load(const QJsonObject& o) {
    Component::load(o);
    position = json::enumValue(json::text(o, "position"), LinePosition::Top, kPositions);
    penWidth = json::number(o, "penWidth", penWidth);
    // A missing colour becomes black, while an explicit JSON null stays invalid.
    color = json::toColor(o.value(QLatin1String("color")), Qt::black);
}

double Shape::produce(const PrintContext&, double h, std::vector<Item>& out) {
    Item item;
    item.kind = shape == ShapeKind::Ellipse ? ItemKind::Ellipse
              : shape == ShapeKind::RoundRect ? ItemKind::RoundRect
                                              : ItemKind::Rect;
    item.rect = QRectF(0, 0, width, h);
    // An invalid colour means no outline, so the width is zeroed along with it.
    item.penWidth = color.isValid() ? penWidth : 0;
    item.color = color;
    item.fill = fill;
    item.source = name;
    out.push_back(item);
    return h;
}

void Shape::save(QJsonObject& o) const {
    Component::save(o);
    o[QLatin1String("shape")] = json::enumName(shape, kShapes);
    o[QLatin1String("penWidth")] = penWidth;
    o[QLatin1String("color")] = json::fromColor(color);
    o[QLatin1String("fill")] = json::fromColor(fill);
}

void Shape::load(const QJsonObject& o) {
    Component::load(o);
    shape = json::enumValue(json::text(o, "shape"), ShapeKind::Rectangle, kShapes);
    penWidth = json::number(o, "penWidth", penWidth);
    color = json::toColor(o.value(QLatin1String("color")), Qt::black);
    // No fallback here: a missing fill means unfilled, whereas a missing pen colour means black.
    fill = json::toColor(o.value(QLatin1String("fill")));
}

// libzint encodes the text into rectangles in its own units, which are then scaled to the box.
// Empty data or a box without area returns before the encoder is called, so that case is not an
// error.
void placeBarCode(BarCodeType type, const QString& data, const QColor& color, double width, double height,
                  const QString& source, std::vector<Item>& out) {
    if (data.isEmpty() || width <= 0 || height <= 0) return;
    // The deleter frees the symbol on the normal return and on the throws below; the vector read
    // further down belongs to it.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), &ZBarcode_Delete);
    if (!s) throw core::Exception(QStringLiteral("Não foi possível gerar o código de barras."));
    s->symbology = type == BarCodeType::Code128 ? BARCODE_CODE128 : BARCODE_C25INTER;
    s->show_hrt = 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Return codes below ZINT_ERROR are warnings and still give a usable symbol. The size checks
    // also protect the divisions that follow. Passing both texts in one arg call keeps a "%2"
    // inside the data from being replaced.
    if (rc >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0)
        throw core::Exception(QStringLiteral("Código de barras inválido (%1): %2")
                                  .arg(data, QString::fromLatin1(s->errtxt)));
    // The axes scale separately so the bars fill the box both ways. If the vector is 206 wide and
    // the box 103, sx is 0.5, and a bar at 10 with width 4 lands at 5 with width 2.
    const double sx = width / s->vector->width, sy = height / s->vector->height;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        Item item;
        item.kind = ItemKind::Rect;
        item.rect = QRectF(r->x * sx, r->y * sy, r->width * sx, r->height * sy);
        // Fill without a pen: the default item outline would widen the bars and narrow the gaps
        // between them.
        item.penWidth = 0;
        item.color = QColor();
        item.fill = color;
        item.source = source;
        out.push_back(item);
    }
}

double BarCode::produce(const PrintContext&, double h, std::vector<Item>& out) {
    placeBarCode(barType, data, color, width, h, name, out);
    return h;
}

void BarCode::save(QJsonObject& o) const {
    Component::save(o);
    o[QLatin1String("barType")] = json::enumName(barType, kBarTypes);
    o[QLatin1String("data")] = data;
    o[QLatin1String("color")] = json::fromColor(color);
}

void BarCode::load(const QJsonObject& o) {
    Component::load(o);
    barType = json::enumValue(json::text(o, "barType"), BarCodeType::Interleaved2of5, kBarTypes);
    data = json::text(o, "data");
    color = json::toColor(o.value(QLatin1String("color")), Qt::black);
}

// An unresolved or null field leaves the space blank. A value that cannot be encoded raises the
// exception from placeBarCode, which passes through to the caller.
double DBBarCode::produce(const PrintContext& ctx, double h, std::vector<Item>& out) {
    const db::Field* f = ctx.field(dataPipeline, dataField);
    if (f && !f->IsNull()) placeBarCode(barType, f->AsString(), color, width, h, name, out);
    return h;
}

void DBBarCode::save(QJsonObject& o) const {
    Component::save(o);
    o[QLatin1String("barType")] = json::enumName(barType, kBarTypes);
    // Written only when set; load reads the absent key back as an empty name.
    if (!dataPipeline.isEmpty()) o[QLatin1String("dataPipeline")] = dataPipeline;
    o[QLatin1String("dataField")] = dataField;
    o[QLatin1String("color")] = json::fromColor(color);
}

void DBBarCode::load(const QJsonObject& o) {
    Component::load(o);
    barType = json::enumValue(json::text(o, "barType"), BarCodeType::Interleaved2of5, kBarTypes);
    dataPipeline = json::text(o, "dataPipeline");
    dataField = json::text(o, "dataField");
    color = json::toColor(o.value(QLatin1String("color")), Qt::black);
}

void placePicture(const QImage& image, const PictureFit& fit, double width, double height, const QString& source,
                  std::vector<Item>& out) {
    // Undecodable picture bytes arrive here as a null image and print nothing.
    if (image.isNull()) return;
    // Unscaled pictures print at their own resolution (96 dpi when the file gives none).
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    // Pixels over dots per metre, times 1000, gives millimetres: 300 pixels at 96 dpi come to
    // about 79.4 mm.
    double w = image.width() * 1000.0 / dpmX, h = image.height() * 1000.0 / dpmY;
    if (fit.stretch) {
        if (!fit.keepAspect) {
            w = width, h = height;
        } else {
            // The smaller ratio makes the whole picture fit. An 80 x 40 mm picture in a 40 x 30
            // box has ratios 0.5 and 0.75, so it becomes 40 x 20. Small pictures are enlarged by
            // the same rule.
            const double scale = std::min(width / w, height / h);
            w *= scale, h *= scale;
        }
    }
    double x = 0, y = 0;
    // Shares the leftover space equally: the 40 x 20 result in a 40 x 30 box starts at y = 5.
    if (fit.center) x = (width - w) / 2, y = (height - h) / 2;
    Item item;
    item.kind = ItemKind::Image;
    item.rect = QRectF(x, y, w, h).intersected(QRectF(0, 0, width, height));
    item.image = image;
    item.source = source;
    out.push_back(item);
}

// Keeps the file bytes beside the decoded image so that save writes back exactly what was given,
// without re-encoding. Both members must change together, which is why load comes through here
// too.
void Image::setPicture(const QByteArray& bytes) {
    bytes_ = bytes;
    image_ = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

double Image::produce(const PrintContext&, double h, std::vector<Item>& out) {
    placePicture(image_, fit, width, h, name, out);
    return h;
}

void Image::save(QJsonObject& o) const {
    Component::save(o);
    saveFit(o, fit);
    o[QLatin1String("picture")] = json::fromBytes(bytes_);
}

void Image::load(const QJsonObject& o) {
    Component::load(o);
    fit = loadFit(o);
    setPicture(json::toBytes(o.value(QLatin1String("picture"))));
}

// Decodes the field's bytes on each call, with nothing cached between rows.
double DBImage::produce(const PrintContext& ctx, double h, std::vector<Item>& out) {
    const db::Field* f = ctx.field(dataPipeline, dataField);
    if (f && !f->IsNull()) placePicture(QImage::fromData(f->AsBytes()), fit, width, h, name, out);
    return h;
}

void DBImage::save(QJsonObject& o) const {
    Component::save(o);
    saveFit(o, fit);
    if (!dataPipeline.isEmpty()) o[QLatin1String("dataPipeline")] = dataPipeline;
    o[QLatin1String("dataField")] = dataField;
}

void DBImage::load(const QJsonObject& o) {
    Component::load(o);
    fit = loadFit(o);
    dataPipeline = json::text(o, "dataPipeline");
    dataField = json::text(o, "dataField");
}

// Appends an item whether ticked or not, since the empty box has to be drawn as well.
double CheckBox::produce(const PrintContext& ctx, double h, std::vector<Item>& out) {
    bool on = checked;
    if (!dataField.isEmpty()) {
        const db::Field* f = ctx.field(dataPipeline, dataField);
        // Once a field is bound, `checked` no longer counts: an unresolved or null field gives an
        // empty box.
        on = false;
        if (f && !f->IsNull()) {
            const core::Variant v = f->Value();
            // The order matters: a set checkedValue decides alone, by exact, case-sensitive text,
            // even for boolean and numeric fields. Without it a number 2 ticks and 0 does not, and
            // text ticks for "S" or "true" in either case, so "s" ticks and "N" does not.
            if (!checkedValue.isEmpty()) on = f->AsString() == checkedValue;
            else if (v.typeId() == QMetaType::Bool) on = v.toBool();
            else if (core::VarIsNumeric(v)) on = v.toDouble() != 0;
            else on = f->AsString().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ||
                      f->AsString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
    }
    Item item;
    item.kind = ItemKind::CheckBox;
    item.rect = QRectF(0, 0, width, h);
    item.checked = on;
    item.source = name;
    out.push_back(item);
    return h;
}

void CheckBox::save(QJsonObject& o) const {
    Component::save(o);
    o[QLatin1String("checked")] = checked;
    if (!dataPipeline.isEmpty()) o[QLatin1String("dataPipeline")] = dataPipeline;
    if (!dataField.isEmpty()) o[QLatin1String("dataField")] = dataField;
    if (!checkedValue.isEmpty()) o[QLatin1String("checkedValue")] = checkedValue;
}

void CheckBox::load(const QJsonObject& o) {
    Component::load(o);
    // Falls back to false, not to the current value, so loading over a ticked box without this key
    // clears it.
    checked = json::flag(o, "checked", false);
    dataPipeline = json::text(o, "dataPipeline");
    dataField = json::text(o, "dataField");
    checkedValue = json::text(o, "checkedValue");
}

}  // namespace report
