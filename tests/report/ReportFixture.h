#pragma once
// Shared pieces of the report tests: the offscreen application, memory tables filled
// from rows, and a report with a fixed print date.
#include "platform/db/MemTable.h"
#include "platform/report/Archive.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "tests/support/Screen.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace reporttest {

using db::FieldType;

struct Column {
    const char* name;
    FieldType type;
};

// A memory table with the columns and rows given (one QVariantList per row).
inline std::unique_ptr<db::MemTable> table(const QString& name, std::initializer_list<Column> columns,
                                           const std::vector<QVariantList>& rows) {
    auto t = std::make_unique<db::MemTable>(name);
    for (const Column& c : columns) t->addField(QLatin1String(c.name), c.type, c.type == FieldType::String ? 200 : 0);
    t->Open();
    for (const QVariantList& row : rows) {
        t->Append();
        for (int i = 0; i < row.size(); ++i) t->Fields(i).setValue(row[i]);
        t->Post();
    }
    t->First();
    return t;
}

// Rows 1..n of (N integer, NOME "Linha n").
inline std::vector<QVariantList> numbered(int n) {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({i, QStringLiteral("Linha %1").arg(i)});
    return rows;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen::ensureApplication();
        rep.setPrintDateTime(core::TDateTime::fromParts(2024, 3, 5, 14, 30, 0));
    }

    template <class T>
    T& add(report::BandKind kind, const QString& name, double left, double top, double width, double height) {
        T& c = rep.band(kind).add<T>(name);
        c.left = left, c.top = top, c.width = width, c.height = height;
        return c;
    }
    report::Label& label(report::Band& b, const QString& name, const QString& caption, double left, double top) {
        auto& l = b.add<report::Label>(name, caption);
        l.left = left;
        l.top = top;
        l.width = 60;
        return l;
    }
    report::DBText& dbText(report::Band& b, const QString& name, const QString& field, double left, double top) {
        auto& t = b.add<report::DBText>(name, field);
        t.left = left;
        t.top = top;
        t.width = 60;
        return t;
    }
    // The pages whose texts include text (1-based).
    static std::vector<int> pagesWith(const report::Document& d, const QString& text) {
        std::vector<int> out;
        for (const auto& p : d.pages)
            if (p.findText(text)) out.push_back(p.number);
        return out;
    }

    report::Report rep{QStringLiteral("Teste")};
};

}  // namespace reporttest
