#pragma once
// A printable of a band: its box in millimetres relative to the band, its
// visibility and the print-time events where code changes it before it prints.
#include "platform/core/DateTime.h"
#include "platform/report/Page.h"

#include <QJsonObject>
#include <functional>

namespace db {
class DataSet;
class Field;
}

namespace report {

class Report;

// What a component may read while it prints.
struct PrintContext {
    const Report* report = nullptr;  // the report or sub-report printing the band
    int pageNo = 0;
    int pageCount = 0;  // 0 until the first pass has counted the pages
    core::TDateTime printed;
    int recordNo = 0;  // rows printed so far by the report's detail band
    // The dataset of a pipeline; an empty name is the report's own pipeline. Raises when unknown.
    db::DataSet& dataSet(const QString& pipeline) const;
    // A field of a pipeline's current row; null when the pipeline has no current row.
    db::Field* field(const QString& pipeline, const QString& name) const;
};

class Component {
public:
    explicit Component(QString name = {}) : name(std::move(name)) {}
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual QString typeName() const = 0;

    QString name;
    double left = 0, top = 0, width = 20, height = 5;
    bool visible = true;
    // Takes the band's printed height (less its top), as a frame around a stretched band.
    bool parentHeight = false;
    // Moves down by as much as the named component of the same band stretched.
    QString shiftRelativeTo;

    std::function<void(Component&)> BeforePrint, AfterPrint;

    // Lays the component out at its own origin with the given height: items in component
    // coordinates; returns the height it takes (more than `height` when it stretches).
    virtual double produce(const PrintContext& ctx, double height, std::vector<Item>& out) = 0;

    // Template form: the common properties here, the rest in each type.
    virtual void save(QJsonObject& o) const;
    virtual void load(const QJsonObject& o);
};

}  // namespace report
