// The CT-e helpers of the manager: what the buttons allow after a tick in the CT-e grid, the
// category flag of CT-e issued outside the system, a paralysed authority and the manager's mode.
#include "edoc/U_eDoc.h"
#include "frame/U_Global_Library.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridModel.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include <QAbstractItemModel>

namespace {

// Ticks rows in the manager's CT-e grid and checks which buttons follow, then feeds the form
// sample authority replies and a normal operating mode. Each button case rewrites the CT-e's
// species and its category's flag in the database before opening the manager, so the form meets
// them as stored data. The ticks go through the grid's model, found by row id, and the results are
// read from the form's public controls and its log.
class VerificacoesCTe : public GerenciadorEDoc {
protected:
    // The user's click on the tick of the CT-e's row in the standalone grid.
    static void marca(TF_eDoc& f, int id_cte, bool marcado) {
        ui::DBGrid& g = *f.cxGridDBTCTeAvulso;
        int coluna = -1;
        // The tick column is found by its field name, so its place in the grid may change; the id
        // below is read from fixed model column 1.
        for (int i = 0; i < g.ColumnCount(); ++i)
            if (g.Columns(i).FieldName() == QLatin1String("SEL")) coluna = i;
        QAbstractItemModel* m = &g.model();
        for (int linha = 0; linha < m->rowCount(); ++linha) {
            if (m->data(m->index(linha, 1)).toInt() != id_cte) continue;
            m->setData(m->index(linha, coluna), marcado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            return;
        }
        // Reached only when no row carried the id. The failure is not fatal, so the expectations
        // after the call still run.
        ADD_FAILURE() << "no row of " << id_cte;
    }
};

TEST_F(VerificacoesCTe, ATickEnablesTheButtonsBySpeciesOfTheLastTickedCTe) {
    const struct {
        const char* especie;
        int foraSistema;
        bool envia, imprime, cancela, termo;
    } casos[] = {
        {"CTe", 0, true, true, true, true},
        {"CT", 0, false, true, false, false},
        {"CT", 1, false, true, true, false},
        {"XX", 0, false, false, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.especie) + " " + std::to_string(c.foraSistema));
        sql(QStringLiteral("UPDATE palun_fis.cte SET especie = :1 WHERE id_cte = 9201"), {QString::fromUtf8(c.especie)});
        sql(QStringLiteral("UPDATE palun_fis.categoria_cte SET documento_emitido_fora_sistema = :1 WHERE id_categoria_cte = 1"), {c.foraSistema});
        gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
            // Shown beforehand so that a hidden button afterwards can only come from the form's
            // own handling, as in both "CT" cases.
            f.btnTermoCompromisso->setVisible(true);
            // The row clicked is 9202 but the species changed above is 9201's, so the buttons must
            // follow the CT-e still ticked and not the current row.
            marca(f, 9202, false);  // 9201 alone stays ticked
            EXPECT_EQ(f.btnEnvia->isEnabled(), c.envia);
            EXPECT_EQ(f.btnImprime->isEnabled(), c.imprime);
            EXPECT_EQ(f.btnPreview->isEnabled(), c.imprime);
            EXPECT_EQ(f.btnCancela->isEnabled(), c.cancela);
            // isVisibleTo asks whether the button would show along with the form, so the result
            // does not depend on the form itself being on screen.
            EXPECT_EQ(f.btnTermoCompromisso->isVisibleTo(&f), c.termo);
            // The grid stays on the row the user ticked.
            EXPECT_EQ(f.Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), 9202);
            EXPECT_EQ(f.documentoEmitidoForaSistema(9201), c.foraSistema);
        });
    }
}

TEST_F(VerificacoesCTe, AParalysedAuthorityAndTheManagersMode) {
    // A null linha means that nothing may be logged. Code 108 alone is not enough: with "Rejeição
    // qualquer" it gives false. The word counts in either case, and the second row gets the
    // "Momentaneamente" line though its reply lacks that word.
    const struct {
        const char* resposta;
        bool parado;
        const char* linha;
    } casos[] = {
        {"x|108|Serviço Paralisado Momentaneamente", true, "SEFAZ: Serviço paralizado Momentaneamente"},
        {"x|108|serviço paralisado", true, "SEFAZ: Serviço paralizado Momentaneamente"},
        {"x|109|Serviço PARALISADO sem previsão", true, "SEFAZ: Serviço paralizado sem Previsão"},
        {"x|108|Rejeição qualquer", false, nullptr},
        {"x|107|Serviço em Operação", false, nullptr},
    };
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.resposta);
            // One form serves all the cases, so a line left by an earlier reply would break the
            // empty-log check of the last two.
            f.RichProgresso->Clear();
            EXPECT_EQ(f.sefazParalisado(QString::fromUtf8(c.resposta)), c.parado);
            if (c.linha)
                EXPECT_EQ(cor(f, QString::fromUtf8(c.linha)), ui::clRed);
            else
                EXPECT_TRUE(log(f).isEmpty());
        }
        // A manager in its normal mode leaves the screen as it was.
        f.comboModo->setItemIndex(0);
        // A caption the form would not write by itself; finding it again proves that the call left
        // the label alone.
        f.lblAmbiente->setCaption(QStringLiteral("antes"));
        EXPECT_EQ(f.retornaModoCTe(), QStringLiteral("NORMAL"));
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.lblAmbiente->Caption(), QStringLiteral("antes"));
    });
}

}  // namespace
