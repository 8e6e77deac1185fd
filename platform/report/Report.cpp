/*
 * Holds the structure of a banded report and answers lookups by name. Bands outside groups sit in
 * a map by kind, while each group carries its own header and footer. bands() flattens both into
 * print order, and the searches for bands and components walk that list, so the earlier band wins
 * when names repeat. PrintContext resolves a component's data through the report, and generate()
 * hands the layout to an Engine.
 */
#include "platform/report/Report.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/report/Engine.h"
#include "platform/report/SubReport.h"

namespace report {

Report::Report(QString n) : name(std::move(n)) {}

Report::~Report() = default;

// Only the address is kept, so the dataset must outlive its registration. Adding the same name
// again, in any case, replaces the entry.
void Report::addPipeline(const QString& n, db::DataSet& ds) { pipelines_[n.toUpper()] = &ds; }

void Report::removePipeline(const QString& n) { pipelines_.erase(n.toUpper()); }

db::DataSet* Report::findPipeline(const QString& n) const {
    auto it = pipelines_.find(n.toUpper());
    if (it != pipelines_.end()) return it->second;
    // A pipeline registered here hides one of the same name in the parent, which is asked only
    // after a miss.
    return parent_ ? parent_->findPipeline(n) : nullptr;
}

Band& Report::band(BandKind kind) {
    auto& slot = bands_[kind];
    if (!slot) slot = std::make_unique<Band>(kind);
    return *slot;
}

Band* Report::findBand(BandKind kind) const {
    auto it = bands_.find(kind);
    return it == bands_.end() ? nullptr : it->second.get();
}

void Report::removeBand(BandKind kind) { bands_.erase(kind); }

Group& Report::addGroup(const QString& n, const QString& breakField) {
    groups_.push_back(std::make_unique<Group>(n, breakField));
    return *groups_.back();
}

Group* Report::findGroup(const QString& n) const {
    for (const auto& g : groups_)
        if (g->name.compare(n, Qt::CaseInsensitive) == 0) return g.get();
    return nullptr;
}

std::vector<Band*> Report::bands() const {
    std::vector<Band*> out;
    for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader})
        if (Band* b = findBand(k)) out.push_back(b);
    for (const auto& g : groups_) out.push_back(&g->header);
    if (Band* b = findBand(BandKind::Detail)) out.push_back(b);
    // Footers close in reverse: groups A and B give headers A, B and footers B, A.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) out.push_back(&(*it)->footer);
    for (BandKind k : {BandKind::Summary, BandKind::PageFooter})
        if (Band* b = findBand(k)) out.push_back(b);
    return out;
}

Band* Report::findBand(const QString& n) const {
    for (Band* b : bands())
        if (b->name.compare(n, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

Component* Report::find(const QString& n) const {
    for (Band* b : bands()) {
        if (Component* c = b->find(n)) return c;
        for (const auto& c : b->components())
            if (auto* sub = dynamic_cast<SubReport*>(c.get()))
                if (Component* inner = sub->report().find(n)) return inner;
    }
    return nullptr;
}

void Report::clear() {
    bands_.clear();
    groups_.clear();
}

Document Report::generate() { return Engine(*this).run(); }

// An empty pipeline name falls back to the report's own dataPipeline. With neither set, or with no
// dataset under that name, it throws.
db::DataSet& PrintContext::dataSet(const QString& pipeline) const {
    const QString n = pipeline.isEmpty() ? report->dataPipeline : pipeline;
    if (n.isEmpty()) throw core::Exception(QStringLiteral("Relatório '%1' sem fonte de dados").arg(report->name));
    db::DataSet* ds = report->findPipeline(n);
    if (!ds) throw core::Exception(QStringLiteral("Fonte de dados '%1' não encontrada").arg(n));
    return *ds;
}

db::Field* PrintContext::field(const QString& pipeline, const QString& n) const {
    db::DataSet& ds = dataSet(pipeline);
    // A closed or empty dataset has no row to read; the text components print nothing for a null
    // field.
    if (!ds.Active() || ds.IsEmpty()) return nullptr;
    return &ds.FieldByName(n);
}

}  // namespace report
