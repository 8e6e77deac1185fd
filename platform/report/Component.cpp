/*
 * Writes the properties common to components to JSON and reads them back.
 */
#include "platform/report/Component.h"

#include "platform/report/JsonValues.h"

namespace report {

Component::~Component() = default;

void Component::save(QJsonObject& o) const {
    o[QLatin1String("type")] = typeName();
    o[QLatin1String("name")] = name;
    o[QLatin1String("left")] = left;
    o[QLatin1String("top")] = top;
    o[QLatin1String("width")] = width;
    o[QLatin1String("height")] = height;
    // From here on, keys are written only when the value differs from the one load() falls back
    // on, so a visible component has no "visible" key. Changing a default means changing both
    // methods.
    if (!visible) o[QLatin1String("visible")] = false;
    if (parentHeight) o[QLatin1String("parentHeight")] = true;
    if (!shiftRelativeTo.isEmpty()) o[QLatin1String("shiftRelativeTo")] = shiftRelativeTo;
}

void Component::load(const QJsonObject& o) {
    name = json::text(o, "name");
    // The current value is the fallback for a missing number.
    left = json::number(o, "left", left);
    top = json::number(o, "top", top);
    width = json::number(o, "width", width);
    height = json::number(o, "height", height);
    visible = json::flag(o, "visible", true);
    parentHeight = json::flag(o, "parentHeight", false);
    shiftRelativeTo = json::text(o, "shiftRelativeTo");
}

}  // namespace report
