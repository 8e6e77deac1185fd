#pragma once
// Document models kept in the database: the user picks a model, fills the parameters it
// declares and previews or prints it. A model is a report template (kind "R") or a DOCX/ODT
// file whose "<<CAMPO>>" placeholders take the values of its master queries' records, one filled
// file per record. The word-processor files are converted and printed through LibreOffice when
// it is installed.
#include "frame/forms/U_Print_Form.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace db {
class DataSource;
class Params;
class Query;
}  // namespace db
namespace report {
class Report;
}
namespace ui {
class Edit;
class GroupBox;
class Label;
}  // namespace ui

class TF_ImprimeDocumento : public TF_Print_Form5 {
public:
    explicit TF_ImprimeDocumento(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_ImprimeDocumento"));
    ~TF_ImprimeDocumento() override;

    ui::Edit* edtDocumento;
    ui::SpeedButton* btnDocumento;
    ui::Label* lblDocumento;  // "<Nenhum>" until a model is chosen
    ui::GroupBox* gbParametros;
    std::unique_ptr<db::Query> Q_Reports, qryParametros;

    QString NovoDocumento, AntigoDocumento;
    QString DiretorioTemp;
    std::unique_ptr<report::Report> CurrentReport;
    // The filled files of the last word-processor run, by slot.
    QStringList DocOpenOffice;

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender);
    void btnDocumentoClick(QObject* Sender);
    void edtDocumentoExit(QObject* Sender);
    void edtDocumentoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void edtDocumentoChange(QObject* Sender);
    void gbParametrosEnter(QObject* Sender);
    void B_VisualizaClick(QObject* Sender) override;

    // Without showing the form: prints (or previews) model ID with the values of Params given to
    // the parameter controls of the same names.
    void ImprimeDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender);
    void VisualizaDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender);

    // "OPENOFFICE" when LibreOffice is installed, else "NENHUM".
    QString VerificaSoftware();
    // A run-time data component ("RBqry_", "RBds_", "RBpp_" + the query's name); null when absent.
    db::Query* consulta(const QString& nome) const;
    bool temComponente(const QString& nome) const;

    void CriaParametros(double Modelo);
    void LimpaParametros();
    void PesquisaParametroClick(QObject* Sender);
    void PesquisaListaValoresClick(QObject* Sender);
    void EditParametroExit(QObject* Sender);
    void EditParametroKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void MemoParametroKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    QString ComandoPesquisaParametro(const QString& Modelo, const QString& Nome);
    void CriaFontesDados(const QString& Tipo, double Modelo);
    void AtribuiParametros(double Modelo);
    void RemoveFontesDados(int Modelo);
    void NovoRelatorio();
    void VisualizaRelatorio(double Modelo);
    void ImprimeRelatorio(double Modelo);
    void VisualizaEditorTexto(QObject* Sender, double Modelo);
    void ImprimeEditorTexto(QObject* Sender, double Modelo);
    // Writes the model file and fills it; false (after its message) when it cannot be used.
    bool AbreModeloOpenOffice(QObject* Sender, double Modelo, const QString& NomeArquivo = QString());
    void PreencheDocumento(const QString& Caminho, double Modelo);
    void ImprimeOpenOffice(QObject* Sender, double Modelo);
    int QuantidadeTrabalhosImpressao(const QString& Impressora);
    // Waits while the printer's queue holds a job, at most "Impressao/EsperaFilaMs".
    void AguardaFila(const QString& Impressora);
    void FechaEditores();

    // The CT-e documents dialog's use of the engine: the data queries are "RBspd_" + name, their
    // parameters are neither typed nor defaulted and no parameter controls exist (the model's SQL
    // reads the CT-e of key 17); a query with a master takes its parameters from the master's
    // current record, and a master's scroll refreshes its details.
    void PreparaDocumentosCTe();
    // One document row of the dialog: model `Modelo` of kind `Tipo`, its files named after
    // `NomeArquivo`; word-processor documents are filled into the open documents (printed at once,
    // to the current printer, one copy, when `Imprimir`), `Software` as read at show time.
    void DocumentoCTe(double Modelo, const QString& Tipo, const QString& NomeArquivo, const QString& Software, bool Imprimir);
    // After the rows: every viewed document opens.
    void MostraDocumentos();
    // A master query's scroll: its details that exist are opened and refreshed.
    void AtualizaDetalhes(db::DataSet& DataSet);

private:
    struct Componentes;
    void executa(QObject* Sender, bool imprimir);
    // The new report with its data, its template from Q_Reports and the parameters' values.
    void preparaRelatorio(double Modelo);
    void semTela(double ID, const db::Params& Params, QObject* Sender, bool imprimir);
    double modeloAtual() const;
    QWidget* controle(const QString& nome) const;
    QString valorControle(QWidget* c) const;
    void confereValores();
    void avisoModelo();
    QString prefixoConsulta() const;
    void imprimeArquivos(const QStringList& Arquivos, const QString& Impressora, int Copias);
    std::unique_ptr<Componentes> componentes_;
    int alturaBase_ = 145;
    bool documentosCTe_ = false;
};

extern TF_ImprimeDocumento* F_ImprimeDocumento;
