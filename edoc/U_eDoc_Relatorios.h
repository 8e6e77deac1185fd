#pragma once
// The pieces the manager's own reports are laid out with: labels, data texts and inner reports.
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <memory>

namespace edoc {

inline report::Label& rotulo(report::Band& b, const QString& nome, const QString& texto, double x, double y, double largura) {
    auto& l = b.add<report::Label>(nome, texto);
    l.left = x, l.top = y, l.width = largura;
    return l;
}

// A field of `pipeline` (empty: the report's own).
inline report::DBText& campo(report::Band& b, const QString& nome, const QString& coluna, double x, double y, double largura,
                             const QString& pipeline = {}) {
    auto& t = b.add<report::DBText>(nome, coluna);
    t.left = x, t.top = y, t.width = largura;
    t.dataPipeline = pipeline;
    return t;
}

// Sets up `r` to run over `dados` as `pipeline`, printing nothing when there are no rows.
inline void fonte(report::Report& r, const QString& pipeline, db::DataSet& dados) {
    r.addPipeline(pipeline, dados);
    r.dataPipeline = pipeline;
    r.printIfEmpty = false;
}

// A new report named `nome` in `alvo`, set up by fonte().
inline report::Report& novoRelatorio(std::unique_ptr<report::Report>& alvo, const QString& nome, const QString& pipeline,
                                     db::DataSet& dados) {
    alvo = std::make_unique<report::Report>(nome);
    fonte(*alvo, pipeline, dados);
    return *alvo;
}

// An inner report at `top` of the band over `dados`, named `pipeline`; its detail band, one line high.
inline report::Band& subRelatorio(report::Band& b, const QString& nome, const QString& pipeline, db::DataSet& dados, double top) {
    auto& sub = b.add<report::SubReport>(nome);
    sub.top = top, sub.width = 190, sub.height = 5;
    report::Report& r = sub.report();
    fonte(r, pipeline, dados);
    report::Band& d = r.band(report::BandKind::Detail);
    d.height = 5;
    return d;
}

}  // namespace edoc
