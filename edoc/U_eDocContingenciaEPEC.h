#pragma once
// The company's NF-e issued in EPEC contingency that are still in processing or rejected: the
// user ticks some, optionally has their NF-e data regenerated from the documents they came from,
// and hands them to the manager's resolve, with the progress and the counters. The ticks stay in
// the dataset's cache.
#include "frame/forms/C_DetailGrid5.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class GroupBox;
class Label;
class RichLog;
class SpeedButton;
}  // namespace ui

class TF_eDocContingenciaEPEC : public TF_DetailGrid5 {
public:
    explicit TF_eDocContingenciaEPEC(QWidget* owner = nullptr);
    ~TF_eDocContingenciaEPEC() override;

    db::Query* Q_Nota;
    db::DataSource* DS_Nota;
    ui::DBGrid* cxGridNFe;
    ui::DBGrid* cxGridNFeTB;  // the grid's view: the same control
    ui::Label *lblTransmQTD, *lblAutorizadosQTD, *lblErrosQTD;
    ui::GroupBox* gbProgresso;
    ui::RichLog* RichProgresso;
    ui::SpeedButton *SpeedButton1, *SpeedButton2, *b_Resolver, *b_localiza, *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao,
        *btnExportaRomaneioExcel;

    bool vEnviandoSefaz = false;
    int qtdEnvio = 0;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;
    void b_ResolverClick(QObject* Sender);
    void b_localizaClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void btnExportaRomaneioExcelClick(QObject* Sender);
    void Q_NotaAfterOpen();
    void Q_NotaAfterScroll();

private:
    void transmitirSelecionadas(bool regerar);
    void regerarNFe(double id_nota);
    void marcarSelecao(int modo);
    void habilitarControles(bool habilitar);
    void exibirProgresso(const QString& texto, const QColor& cor, bool negrito);
    void copiarLogGerenciador();
    void reabre();

    std::unique_ptr<db::Query> q_nota_;
    std::unique_ptr<db::DataSource> ds_nota_;
};

extern TF_eDocContingenciaEPEC* F_eDocContingenciaEPEC;
