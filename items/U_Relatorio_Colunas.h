#pragma once
// The column reports of the entry side dialogs: each column's title on the header band and its
// field on the detail band, side by side from the left.
#include "platform/report/Band.h"
#include "platform/report/TextComponents.h"

#include <initializer_list>

namespace relatorio_colunas {

struct Coluna {
    const char* titulo;
    const char* campo;
    const char* formato;
    double largura;  // mm; 0: what is left of `total`
    bool direita = false;
};

inline void colunas(report::Band& titulos, report::Band& detalhe, const QString& pipeline, std::initializer_list<Coluna> lista,
                    double total = 0, double fonte = 0) {
    double x = 0;
    for (const Coluna& c : lista) {
        const double w = c.largura > 0 ? c.largura : total - x;
        auto& t = titulos.add<report::Label>(QString(), QString::fromUtf8(c.titulo));
        auto& v = detalhe.add<report::DBText>(QString(), QLatin1String(c.campo));
        v.dataPipeline = pipeline;
        v.displayFormat = QLatin1String(c.formato);
        t.left = v.left = x;
        t.width = v.width = w;
        t.height = titulos.height;
        v.height = detalhe.height;
        t.font.setBold(true);
        if (fonte > 0) {
            t.font.setPointSizeF(fonte - 1);
            v.font.setPointSizeF(fonte);
        }
        if (c.direita) t.alignment = v.alignment = Qt::AlignRight | Qt::AlignTop;
        x += w;
    }
}

}  // namespace relatorio_colunas
