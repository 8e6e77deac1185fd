#pragma once
// Components that draw: lines, shapes, pictures (JPEG, PNG) and check boxes.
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

// Places a picture in a box by the fit rules; the item in component coordinates.
void placePicture(const QImage& image, const PictureFit& fit, double width, double height, const QString& source,
                  std::vector<Item>& out);

}  // namespace report
