/*
 * Builds the two-row group of account and cost object inside pai and hands back pointers to its
 * widgets, which are all created under the group box. One lambda lays out both rows, so they
 * differ only in names, captions and bound columns.
 */
#include "accounts/DestinoCusto.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

namespace regra_conta {

Destino CriaDestino(QWidget* pai, const NomesDestino& nomes) {
    Destino d;
    d.grupo = new ui::GroupBox(pai, QStringLiteral("GroupBox1"), QStringLiteral("Destino"));
    d.grade = new QGridLayout(d.grupo);
    // e, b and t are references to pointers, so each call fills the matching fields of d itself. n
    // is the grid row, and the four widgets take its columns 0 to 3.
    const auto linha = [&](int n, ui::Label* rotulo, const QString& edit, const QString& botao, const QString& texto, const char* campo,
                           const char* descricao, ui::DBEdit*& e, ui::SpeedButton*& b, ui::DBText*& t) {
        e = new ui::DBEdit(d.grupo, edit);
        e->setDataField(QLatin1String(campo));
        b = new ui::SpeedButton(d.grupo, botao, QStringLiteral("..."));
        t = new ui::DBText(d.grupo, texto);
        t->setDataField(QLatin1String(descricao));
        e->setSearchButton(b);
        d.grade->addWidget(rotulo, n, 0);
        d.grade->addWidget(e, n, 1);
        d.grade->addWidget(b, n, 2);
        d.grade->addWidget(t, n, 3);
    };
    d.rotulo = new ui::Label(d.grupo, nomes.rotulo, QStringLiteral("Empenho"));
    linha(0, d.rotulo, nomes.conta, nomes.botaoConta, nomes.descricaoConta, "CODIGO_EMPENHO", "DESCRICAO_EMPENHO", d.conta, d.botaoConta,
          d.descricaoConta);
    linha(1, new ui::Label(d.grupo, {}, QStringLiteral("Objeto Custo")), nomes.objeto, nomes.botaoObjeto, nomes.descricaoObjeto,
          "CODIGO_OBJETO_CUSTO", "DESCRICAO_OBJETO_CUSTO", d.objeto, d.botaoObjeto, d.descricaoObjeto);
    d.grade->setColumnStretch(3, 1);
    return d;
}

}  // namespace regra_conta
