/*
 * Edits and searches the list of components a band owns; additions go to the end, and a removal
 * destroys the component.
 */
#include "platform/report/Band.h"

#include <algorithm>

namespace report {

Component& Band::add(std::unique_ptr<Component> c) {
    components_.push_back(std::move(c));
    return *components_.back();
}

bool Band::remove(const Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
    if (it == components_.end()) return false;
    components_.erase(it);
    return true;
}

// Names are not kept unique here, so with duplicates the component added first is found.
Component* Band::find(const QString& n) const {
    for (const auto& c : components_)
        if (c->name.compare(n, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

double Band::contentRight() const {
    double right = 0;
    for (const auto& c : components_) right = std::max(right, c->left + c->width);
    return right;
}

}  // namespace report
