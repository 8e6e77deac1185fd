#pragma once
// What the payable titles' reports share: texts and fields placed on a band in millimetres, the
// company logo of a report's image and the money format of the reports.
#include "platform/report/Band.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

#include <vector>

namespace titulo_pagar_relatorio {

inline const QString kMoeda = QStringLiteral("#,0.00;-#,0.00");

report::Label& texto(report::Band& banda, const QString& nome, const QString& legenda, double left, double top, double width,
                     bool negrito = false, int alinhamento = Qt::AlignLeft);
report::DBText& campo(report::Band& banda, const QString& pipeline, const QString& nomeCampo, double left, double top, double width,
                      const QString& formato = {}, int alinhamento = Qt::AlignLeft);
// A column of a listing: its title over the field, values right-aligned in the format given.
struct Coluna {
    const char* titulo;
    const char* campo;
    double largura;
    bool valor;
};
// The titles on one band at the height given and the fields on the detail band, side by side;
// answers the right edge.
double colunas(report::Band& titulos, double topo, report::Band& detalhe, const QString& pipeline, const std::vector<Coluna>& lista,
               double espaco, const QString& formatoValor);

}  // namespace titulo_pagar_relatorio
