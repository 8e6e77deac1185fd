#include "frame/U_ProcessarContabilizacaoInconsistencia.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Format.h"
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/StringGrid.h"

#include <QVBoxLayout>

namespace {

struct Coluna {
    const char* campo;
    QString titulo;
    int largura;
};

const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", QStringLiteral("Empresa"), 60}, {"DATA", QStringLiteral("Data"), 80},
    {"CHAVE", QStringLiteral("Chave"), 120},           {"ESPECIE", QStringLiteral("Espécie"), 70},
    {"DOCUMENTO", QStringLiteral("Documento"), 90},    {"DESCRICAO", QStringLiteral("Descrição"), 320},
};

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : ui::Form(owner, QStringLiteral("F_ProcessarContabilizacaoInconsistencia")) {
    setCaption(QStringLiteral("Inconsistências Contábeis"));
    setClientSize(780, 420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new ui::ToolBar(this, QStringLiteral("ToolBar1"));
    B_Imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    ToolBar1->add(B_Imprime);
    ToolBar1->add(B_Sair);
    layout->addWidget(ToolBar1);

    cxGrid1 = new ui::StringGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->setFixedRows(1);
    cxGrid1->setFixedCols(0);
    cxGrid1->setColCount(int(std::size(kColunas)));
    cxGrid1->setRowCount(1);
    for (int c = 0; c < int(std::size(kColunas)); ++c) {
        cxGrid1->setCells(c, 0, kColunas[c].titulo);
        cxGrid1->setColWidths(c, kColunas[c].largura);
    }
    layout->addWidget(cxGrid1, 1);
    RodapeTotal = new ui::Label(this, QStringLiteral("RodapeTotal"));
    layout->addWidget(RodapeTotal);

    Q_Inconsistencia.setDatabaseName(QStringLiteral("Data_Base"));
    Q_Inconsistencia.SQL().setLines({
        QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from palun_fis.inconsistencia_contabilizacao i"),
        QStringLiteral(" order by i.data, i.especie"),
    });
    Q_Inconsistencia.AfterOpen = [this](db::DataSet&) { PreencheGrade(); };

    OnCreate = [this](QObject* s) { FormCreate(s); };
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject*) {
    const Variant empresa = EmpresaAtual();
    sEmpresaContabil = NomeEmpresa(core::VarIsNull(empresa) ? 0 : core::VarToFloat(empresa));
    const QString hoje = core::FormatDateTime(core::DefaultFormatSettings().ShortDateFormat, DataHoraServidor());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::PreencheGrade() {
    std::vector<QStringList> linhas;
    Q_Inconsistencia.DisableControls();
    Q_Inconsistencia.First();
    while (!Q_Inconsistencia.Eof()) {
        QStringList l;
        for (const Coluna& c : kColunas) l << Q_Inconsistencia.FieldByName(QLatin1String(c.campo)).DisplayText();
        linhas.push_back(l);
        Q_Inconsistencia.Next();
    }
    Q_Inconsistencia.First();
    Q_Inconsistencia.EnableControls();
    cxGrid1->setRowCount(int(linhas.size()) + 1);
    for (int r = 0; r < int(linhas.size()); ++r) cxGrid1->setRows(r + 1, linhas[r]);
    RodapeTotal->setCaption(core::FormatFloat(QStringLiteral("Total:,0"), double(linhas.size())));
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    // The report prints through the report engine once it is part of the library.
    ui::MessageDlg(QStringLiteral("A impressão do relatório ainda não está disponível."), ui::mtInformation, ui::mbOK);
}

void TF_ProcessarContabilizacaoInconsistencia::B_SairClick(QObject*) { Close(); }
