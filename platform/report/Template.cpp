/*
 * Turns a report layout into versioned JSON and back. Saving goes from the report to its paper,
 * bands and groups, and each component writes its own object. Loading takes the same path, with
 * createComponent choosing the class from the "type" text before the component reads the rest. A
 * sub-report calls back into reportToJson and reportFromJson, so nesting needs no special case
 * here. Report::saveToText and loadFromText add an envelope with format and version, which is
 * checked before the current layout is replaced. pipelinesUsed searches the same JSON for pipeline
 * names.
 */
#include "platform/report/Template.h"

#include "platform/core/Exceptions.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/JsonValues.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace report {

namespace {

const QString kFormat = QStringLiteral("palun-report");

// These names are the stored form: a renamed kind would no longer be recognised in templates saved
// before the change.
constexpr std::pair<BandKind, const char*> kBandKinds[] = {
    {BandKind::Title, "title"},         {BandKind::PageHeader, "pageHeader"}, {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::GroupHeader, "groupHeader"}, {BandKind::Detail, "detail"},  {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},     {BandKind::PageFooter, "pageFooter"},
};
constexpr std::pair<Orientation, const char*> kOrientations[] = {
    {Orientation::Portrait, "portrait"}, {Orientation::Landscape, "landscape"}};

[[noreturn]] void invalid(const QString& why) {
    throw core::Exception(QStringLiteral("Modelo de relatório inválido: %1").arg(why));
}

QJsonObject bandToJson(const Band& b) {
    QJsonObject o;
    o[QLatin1String("kind")] = json::enumName(b.kind(), kBandKinds);
    if (!b.name.isEmpty()) o[QLatin1String("name")] = b.name;
    o[QLatin1String("height")] = b.height;
    // The flags are written only when they differ from what bandFromJson assumes for a missing
    // key, so both functions must keep the same defaults.
    if (!b.visible) o[QLatin1String("visible")] = false;
    if (b.newPage) o[QLatin1String("newPage")] = true;
    if (!b.printOnFirstPage) o[QLatin1String("printOnFirstPage")] = false;
    if (!b.printOnLastPage) o[QLatin1String("printOnLastPage")] = false;
    if (b.background.isValid()) o[QLatin1String("background")] = json::fromColor(b.background);
    QJsonArray components;
    for (const auto& c : b.components()) {
        QJsonObject co;
        c->save(co);
        components.append(co);
    }
    o[QLatin1String("components")] = components;
    return o;
}

void bandFromJson(Band& b, const QJsonObject& o) {
    b.name = json::text(o, "name");
    // A missing height keeps the one the band already has.
    b.height = json::number(o, "height", b.height);
    b.visible = json::flag(o, "visible", true);
    b.newPage = json::flag(o, "newPage", false);
    b.printOnFirstPage = json::flag(o, "printOnFirstPage", true);
    b.printOnLastPage = json::flag(o, "printOnLastPage", true);
    b.background = json::toColor(o.value(QLatin1String("background")));
    for (const QJsonValue& v : o.value(QLatin1String("components")).toArray()) {
        const QJsonObject co = v.toObject();
        const QString type = json::text(co, "type");
        std::unique_ptr<Component> c = createComponent(type);
        if (!c) invalid(QStringLiteral("componente de tipo '%1' desconhecido").arg(type));
        c->load(co);
        b.add(std::move(c));
    }
}

QJsonObject paperToJson(const Paper& p) {
    QJsonObject o;
    o[QLatin1String("size")] = Paper::sizeName(p.size());
    o[QLatin1String("orientation")] = json::enumName(p.orientation(), kOrientations);
    // width() and height() follow the orientation, so the swap is undone here to store the
    // portrait sides. Landscape A4 reads as 297 x 210 and is written as 210 x 297, the form
    // setCustomSize expects on loading.
    const bool portrait = p.orientation() == Orientation::Portrait;
    o[QLatin1String("width")] = portrait ? p.width() : p.height();
    o[QLatin1String("height")] = portrait ? p.height() : p.width();
    o[QLatin1String("margins")] = QJsonObject{{QLatin1String("left"), p.margins.left},
                                              {QLatin1String("top"), p.margins.top},
                                              {QLatin1String("right"), p.margins.right},
                                              {QLatin1String("bottom"), p.margins.bottom}};
    return o;
}

Paper paperFromJson(const QJsonObject& o) {
    Paper p;
    // A missing size means A4, while an unknown name means Custom, with sides taken from the JSON
    // or else 210 x 297.
    const PaperSize size = Paper::sizeFromName(json::text(o, "size", QStringLiteral("A4")));
    if (size == PaperSize::Custom) p.setCustomSize(json::number(o, "width", 210), json::number(o, "height", 297));
    else p.setSize(size);
    p.setOrientation(json::enumValue(json::text(o, "orientation"), Orientation::Portrait, kOrientations));
    const QJsonObject m = o.value(QLatin1String("margins")).toObject();
    // Each missing margin keeps the default from Paper, 10 mm.
    p.margins.left = json::number(m, "left", p.margins.left);
    p.margins.top = json::number(m, "top", p.margins.top);
    p.margins.right = json::number(m, "right", p.margins.right);
    p.margins.bottom = json::number(m, "bottom", p.margins.bottom);
    return p;
}

}  // namespace

// Names are matched exactly, case included. A new component class needs a line here, or templates
// that contain it are refused by bandFromJson.
std::unique_ptr<Component> createComponent(const QString& type) {
    if (type == QLatin1String("Label")) return std::make_unique<Label>();
    if (type == QLatin1String("DBText")) return std::make_unique<DBText>();
    if (type == QLatin1String("Memo")) return std::make_unique<Memo>();
    if (type == QLatin1String("DBMemo")) return std::make_unique<DBMemo>();
    if (type == QLatin1String("SystemVariable")) return std::make_unique<SystemVariable>();
    if (type == QLatin1String("Line")) return std::make_unique<Line>();
    if (type == QLatin1String("Shape")) return std::make_unique<Shape>();
    if (type == QLatin1String("Image")) return std::make_unique<Image>();
    if (type == QLatin1String("DBImage")) return std::make_unique<DBImage>();
    if (type == QLatin1String("CheckBox")) return std::make_unique<CheckBox>();
    if (type == QLatin1String("BarCode")) return std::make_unique<BarCode>();
    if (type == QLatin1String("DBBarCode")) return std::make_unique<DBBarCode>();
    if (type == QLatin1String("SubReport")) return std::make_unique<SubReport>();
    return nullptr;
}

QJsonObject reportToJson(const Report& r) {
    QJsonObject o;
    o[QLatin1String("name")] = r.name;
    o[QLatin1String("paper")] = paperToJson(r.paper);
    if (!r.dataPipeline.isEmpty()) o[QLatin1String("dataPipeline")] = r.dataPipeline;
    o[QLatin1String("printIfEmpty")] = r.printIfEmpty;
    if (r.twoPass) o[QLatin1String("twoPass")] = true;
    QJsonArray bands;
    // bands() also lists the group headers and footers. They are skipped here because each is
    // written inside its own group below, and reportFromJson rejects them in this array.
    for (Band* b : r.bands())
        if (b->kind() != BandKind::GroupHeader && b->kind() != BandKind::GroupFooter) bands.append(bandToJson(*b));
    o[QLatin1String("bands")] = bands;
    QJsonArray groups;
    for (const auto& g : r.groups()) {
        QJsonObject go;
        go[QLatin1String("name")] = g->name;
        go[QLatin1String("breakField")] = g->breakField;
        go[QLatin1String("newPage")] = g->newPage;
        go[QLatin1String("reprintHeader")] = g->reprintHeader;
        go[QLatin1String("header")] = bandToJson(g->header);
        go[QLatin1String("footer")] = bandToJson(g->footer);
        groups.append(go);
    }
    o[QLatin1String("groups")] = groups;
    return o;
}

void reportFromJson(Report& r, const QJsonObject& o) {
    // The old bands and groups must go first: band() returns an existing band and addGroup()
    // appends, so the new layout would otherwise mix with the old one.
    r.clear();
    r.name = json::text(o, "name");
    r.paper = paperFromJson(o.value(QLatin1String("paper")).toObject());
    r.dataPipeline = json::text(o, "dataPipeline");
    r.printIfEmpty = json::flag(o, "printIfEmpty", true);
    r.twoPass = json::flag(o, "twoPass", false);
    for (const QJsonValue& v : o.value(QLatin1String("bands")).toArray()) {
        const QJsonObject bo = v.toObject();
        const QString kind = json::text(bo, "kind");
        // GroupHeader doubles as the fallback for unknown text, so a misspelt kind is refused by
        // the same test as a group band outside its group.
        const BandKind k = json::enumValue(kind, BandKind::GroupHeader, kBandKinds);
        if (k == BandKind::GroupHeader || k == BandKind::GroupFooter)
            invalid(QStringLiteral("faixa de tipo '%1' fora de um grupo").arg(kind));
        // A kind listed twice reuses the same band, and the components of both entries are added
        // to it.
        bandFromJson(r.band(k), bo);
    }
    for (const QJsonValue& v : o.value(QLatin1String("groups")).toArray()) {
        const QJsonObject go = v.toObject();
        // Groups are added in array order, which sets their nesting: the first is the outermost in
        // bands().
        Group& g = r.addGroup(json::text(go, "name"), json::text(go, "breakField"));
        g.newPage = json::flag(go, "newPage", false);
        g.reprintHeader = json::flag(go, "reprintHeader", false);
        // The stored "kind" of these two bands is not read, since the Group has already built
        // them.
        bandFromJson(g.header, go.value(QLatin1String("header")).toObject());
        bandFromJson(g.footer, go.value(QLatin1String("footer")).toObject());
    }
}

QString templateParseError(const QString& text) {
    QJsonParseError err;
    const QByteArray bytes = text.toUtf8();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) return {};
    // Valid JSON with another root, such as an array, gives no error offset, so the position is
    // fixed at the start of the text.
    if (err.error == QJsonParseError::NoError) return QStringLiteral("o texto não é um objeto JSON (linha 1, coluna 1)");
    // The offset counts bytes; lines and columns count characters.
    const QString antes = QString::fromUtf8(bytes.left(err.offset));
    const int linha = int(antes.count(QLatin1Char('\n'))) + 1;
    const int coluna = int(antes.size() - (antes.lastIndexOf(QLatin1Char('\n')) + 1)) + 1;
    return QStringLiteral("%1 (linha %2, coluna %3)").arg(err.errorString()).arg(linha).arg(coluna);
}

namespace {

// Walks the JSON without knowing the component classes, so whatever a component stores under
// "dataPipeline" is found at any depth. Names that differ only in case count as one, and the first
// spelling met is kept.
void collectPipelines(const QJsonValue& v, QStringList& out) {
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray()) collectPipelines(e, out);
        return;
    }
    if (!v.isObject()) return;
    const QJsonObject o = v.toObject();
    // QJsonObject iterates in key order, so names found under "bands" come before the report's own
    // "dataPipeline".
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == QLatin1String("dataPipeline") && it.value().isString()) {
            const QString name = it.value().toString();
            if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive)) out << name;
        } else {
            collectPipelines(it.value(), out);
        }
    }
}

}  // namespace

QStringList pipelinesUsed(const Report& r) {
    QStringList out;
    collectPipelines(reportToJson(r), out);
    return out;
}

QString Report::saveToText() const {
    QJsonObject doc;
    doc[QLatin1String("format")] = kFormat;
    doc[QLatin1String("version")] = kTemplateVersion;
    doc[QLatin1String("report")] = reportToJson(*this);
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented));
}

void Report::loadFromText(const QString& text) {
    // This first parse serves to give an error text with its position. Once it passes, the parse
    // below is known to yield an object.
    const QString erro = templateParseError(text);
    if (!erro.isEmpty()) invalid(erro);
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject o = doc.object();
    if (json::text(o, "format") != kFormat) invalid(QStringLiteral("formato desconhecido"));
    // toInt() gives 0 for a missing or non-numeric version, so the lower bound refuses those as
    // well.
    const int version = o.value(QLatin1String("version")).toInt();
    if (version < 1 || version > kTemplateVersion)
        throw core::Exception(QStringLiteral("Versão de modelo de relatório não suportada: %1").arg(version));
    reportFromJson(*this, o.value(QLatin1String("report")).toObject());
}

}  // namespace report
