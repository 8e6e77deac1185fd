#pragma once
// Components that draw: lines, shapes, pictures (JPEG, PNG), check boxes and bar codes.
#include "platform/report/Component.h"

#include <QByteArray>
#include <QImage>

namespace report {

enum class LinePosition { Top, Bottom, Left, Right };

// A line along one side of its box.
class Line : public Component {
public:
    explicit Line(QString name = {}) : Component(std::move(name)) { height = 1; }
    QString typeName() const override { return QStringLiteral("Line"); }
    LinePosition position = LinePosition::Top;
    double penWidth = 0.2;  // mm
    QColor color = Qt::black;
    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

enum class ShapeKind { Rectangle, RoundRect, Ellipse };

class Shape : public Component {
public:
    explicit Shape(QString name = {}) : Component(std::move(name)) {}
    QString typeName() const override { return QStringLiteral("Shape"); }
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 0.2;
    QColor color = Qt::black;  // the pen; invalid: no outline
    QColor fill;               // invalid: none
    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

// How a picture fills its box.
struct PictureFit {
    bool stretch = false;     // scaled to the box
    bool keepAspect = true;   // when stretched
    bool center = false;      // when not stretched, or when the aspect leaves room
};

class Image : public Component {
public:
    explicit Image(QString name = {}) : Component(std::move(name)) {}
    QString typeName() const override { return QStringLiteral("Image"); }
    PictureFit fit;
    // The picture as the bytes of a JPEG or PNG file; an empty array prints nothing.
    void setPicture(const QByteArray& bytes);
    const QByteArray& picture() const { return bytes_; }
    const QImage& image() const { return image_; }
    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;

private:
    QByteArray bytes_;
    QImage image_;
};

// A picture from a BLOB field.
class DBImage : public Component {
public:
    explicit DBImage(QString name = {}, QString field = {}) : Component(std::move(name)), dataField(std::move(field)) {}
    QString typeName() const override { return QStringLiteral("DBImage"); }
    QString dataPipeline;
    QString dataField;
    PictureFit fit;
    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

// A ticked or empty box; bound to a field it is ticked when the value is true, a non-zero
// number or equals checkedValue.
class CheckBox : public Component {
public:
    explicit CheckBox(QString name = {}) : Component(std::move(name)) { width = height = 4; }
    QString typeName() const override { return QStringLiteral("CheckBox"); }
    bool checked = false;
    QString dataPipeline;
    QString dataField;  // empty: `checked` as set
    QString checkedValue;
    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

enum class BarCodeType { Interleaved2of5, Code128 };

// A bar code drawn by libzint as filled rectangles, so that a PDF keeps it as vector bars.
// The bars fill the box; no human-readable text is drawn (a label beside it does that).
class BarCode : public Component {
public:
    explicit BarCode(QString name = {}) : Component(std::move(name)) { width = 103, height = 13; }
    QString typeName() const override { return QStringLiteral("BarCode"); }
    BarCodeType barType = BarCodeType::Interleaved2of5;
    QString data;
    QColor color = Qt::black;
    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

// A bar code of a field's text.
class DBBarCode : public Component {
public:
    explicit DBBarCode(QString name = {}, QString field = {}) : Component(std::move(name)), dataField(std::move(field)) {
        width = 103, height = 13;
    }
    QString typeName() const override { return QStringLiteral("DBBarCode"); }
    BarCodeType barType = BarCodeType::Interleaved2of5;
    QString dataPipeline;
    QString dataField;
    QColor color = Qt::black;
    double produce(const PrintContext& ctx, double height, std::vector<Item>& out) override;
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;
};

// The bars of `data` as rectangles filling a width x height box (component coordinates).
// Raises core::Exception when the data cannot be encoded (an empty text draws nothing).
void placeBarCode(BarCodeType type, const QString& data, const QColor& color, double width, double height,
                  const QString& source, std::vector<Item>& out);

// Places a picture in a box by the fit rules; the item in component coordinates.
void placePicture(const QImage& image, const PictureFit& fit, double width, double height, const QString& source,
                  std::vector<Item>& out);

}  // namespace report
