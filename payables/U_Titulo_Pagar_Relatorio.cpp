/*
 * Puts captions and database fields on report bands with one shared look. The column routine walks
 * a list and places a bold title and a field for each entry, and every component passes through
 * poe for its position, height and font.
 */
#include "payables/U_Titulo_Pagar_Relatorio.h"


namespace titulo_pagar_relatorio {

namespace {

template <class T>
T& poe(T& c, double left, double top, double width, int alinhamento) {
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = 4.5;
    c.alignment = alinhamento | Qt::AlignVCenter;
    c.font.setPointSizeF(8);
    return c;
}

}  // namespace

report::Label& texto(report::Band& banda, const QString& nome, const QString& legenda, double left, double top, double width,
                     bool negrito, int alinhamento) {
    auto& l = poe(banda.add<report::Label>(nome, legenda), left, top, width, alinhamento);
    l.font.setBold(negrito);
    return l;
}

report::DBText& campo(report::Band& banda, const QString& pipeline, const QString& nomeCampo, double left, double top, double width,
                      const QString& formato, int alinhamento) {
    // The component count is read before the new field is added and makes the name differ when one
    // field is placed twice: VALOR on a band that holds three components becomes ppDBVALOR3.
    auto& d = poe(banda.add<report::DBText>(QStringLiteral("ppDB") + nomeCampo + QString::number(banda.components().size()), nomeCampo),
                  left, top, width, alinhamento);
    d.dataPipeline = pipeline;
    d.displayFormat = formato;
    return d;
}

double colunas(report::Band& titulos, double topo, report::Band& detalhe, const QString& pipeline, const std::vector<Coluna>& lista,
               double espaco, const QString& formatoValor) {
    double x = 0;
    for (const Coluna& c : lista) {
        const int alinha = c.valor ? Qt::AlignRight : Qt::AlignLeft;
        texto(titulos, QString(), QString::fromUtf8(c.titulo), x, topo, c.largura, true, alinha);
        campo(detalhe, pipeline, QLatin1String(c.campo), x, 0.5, c.largura, c.valor ? formatoValor : QString(), alinha);
        x += c.largura + espaco;
    }
    // The gap after the last column is counted too: widths 20 and 30 with a gap of 2 give 54.
    return x;
}

}  // namespace titulo_pagar_relatorio
