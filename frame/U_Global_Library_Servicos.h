#pragma once
// Shared routines that reach outside the database (spreadsheet export, PDF merge, opening
// and printing files, folders, the station name) and the NF-e access-key check.
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractItemModel;
namespace ui {
class DBGrid;
}

// ---- access key ----

// The key against the typed document: empty when consistent, otherwise the messages,
// each line ended by CR LF.
QString ValidaChaveAcesso(const QString& Chave, int UF, const QString& CNPJ, core::TDateTime DataEmissao, int Modelo,
                          int Serie, int Numero, const QString& CNPJAlternativo);

// ---- grid export ----

// What the spreadsheet export reads of a grid: the captions of its visible columns and,
// for every row (groups expanded), each cell's value and display text.
class GradeExportavel {
public:
    virtual ~GradeExportavel() = default;
    virtual int ColunaCount() const = 0;
    virtual QString TituloColuna(int Coluna) const = 0;
    virtual int LinhaCount() const = 0;
    // Numbers, dates and booleans are written as such; anything else as its display text.
    virtual core::Variant Valor(int Linha, int Coluna) const = 0;
    virtual QString Texto(int Linha, int Coluna) const = 0;
    // The column's display format ("###,##0.00", "dd/mm/yyyy hh:nn"); empty: the writer's own.
    virtual QString FormatoColuna(int) const { return {}; }
};

// A grid over a Qt item model: the horizontal header captions, the edit role as the value
// and the display role as the text; every row the model can fetch.
class GradeDeModelo : public GradeExportavel {
public:
    explicit GradeDeModelo(const QAbstractItemModel& Modelo) : modelo_(Modelo) {}
    int ColunaCount() const override;
    QString TituloColuna(int Coluna) const override;
    int LinhaCount() const override;
    core::Variant Valor(int Linha, int Coluna) const override;
    QString Texto(int Linha, int Coluna) const override;

private:
    QAbstractItemModel& modelo() const;
    const QAbstractItemModel& modelo_;
};

// A data grid as it shows its rows: the visible columns in their order with their captions
// and display formats, and every row of the dataset (all fetched, groups expanded), with the
// fields' values so that numbers and dates stay numbers and dates.
class GradeDeDBGrid : public GradeExportavel {
public:
    explicit GradeDeDBGrid(ui::DBGrid& Grid);
    int ColunaCount() const override { return int(titulos_.size()); }
    QString TituloColuna(int Coluna) const override { return titulos_.value(Coluna); }
    int LinhaCount() const override { return int(valores_.size()); }
    core::Variant Valor(int Linha, int Coluna) const override;
    QString Texto(int Linha, int Coluna) const override;
    QString FormatoColuna(int Coluna) const override { return formatos_.value(Coluna); }

private:
    QStringList titulos_, formatos_;
    std::vector<std::vector<core::Variant>> valores_;
    std::vector<QStringList> textos_;
};

// Asks for the file and exports the grid (a data grid through GradeDeDBGrid); ".xlsx" (any case) is written as an
// XLSX workbook, ".xls" as an Excel 97-2003 one, any other extension raises "Extensão de arquivo não suportada!".
void ExportaGridExcel(const GradeExportavel& Grid);
void ExportaGridExcel(ui::DBGrid& Grid);
// A display format as a spreadsheet number format: "###,##0.00" → "#,##0.00",
// "dd/mm/yyyy hh:nn" → "dd/mm/yyyy hh:mm"; empty when it has no such form.
QString FormatoPlanilha(const QString& Formato, bool Data);
// The chosen file name; empty when the user cancelled or refused to replace a file.
QString EscolheArquivoExportacao();
// One sheet (named Planilha, or the writer's default): the captions in bold on the first row,
// then the rows. Raises on a write failure.
void GravaPlanilhaXLSX(const GradeExportavel& Grid, const QString& Arquivo, const QString& Planilha = {});
// The same sheet as an Excel 97-2003 workbook (BIFF8 in a compound file). Raises before writing
// anything when the grid passes the format's 65.536 rows (captions included) or 256 columns.
void GravaPlanilhaXLS(const GradeExportavel& Grid, const QString& Arquivo, const QString& Planilha = {});

// ---- PDF ----

// Joins the listed PDF files, in list order, into the session's private temporary folder + Nome;
// returns that path. Nome must be a plain file name. Raises when a file cannot be read or written.
QString MesclaPDF(const QStringList& Arquivos, const QString& Nome);

// ---- desktop ----

// When the file exists, hands it to the desktop ("xdg-open") / the print spooler ("lp"), through
// the process's program launcher, and waits for the program's answer within a time-out; true when
// it answered success.
bool AbreArquivo(const QString& Arquivo);
// Hands an http or https address to the desktop's browser ("xdg-open"); false for any other text.
bool AbreEndereco(const QString& Endereco);
bool ImprimeArquivo(const QString& Arquivo);
// As AbreArquivo and ImprimeArquivo, waiting for the program's answer; a failure raises
// core::Exception saying, in Portuguese, which file and what failed (no printer, no viewer, the
// program's own message).
void AbreArquivoOuRecusa(const QString& Arquivo);
void ImprimeArquivoOuRecusa(const QString& Arquivo);

// The session's own temporary folder (mode 0700), made on first use; what is written there stays.
QString PastaTemporariaPrivada();
// The file-name part of a name read from outside (a stored attachment's): after the last "/" or
// "\\", control characters and a leading run of dots taken out; "anexo" when nothing is left.
QString NomeArquivoSeguro(const QString& Nome);
// Writes Conteudo into the private temporary folder under NomeArquivoSeguro(Nome), mode 0600,
// replacing a file of that name; returns its path. Raises core::Exception when it cannot be written.
QString GravaArquivoTemporario(const QString& Nome, const QByteArray& Conteudo);

// No elevation exists here: nothing is started, always false.
bool ExecutaComoAdministrador(const QString& Programa, const QString& Parametros);
// The PDF merge is built in: nothing to register or install; never raise, show nothing.
void RegistraDLL(const QString& Regsvr32, const QString& Dll, bool Registrar, bool MostraMensagem);
void InstalaPDFSplitMerge(bool MostraMensagem);
// True for the PDF merge server's files; other libraries are tried by loading them.
bool DLLDisponivel(const QString& Dll);
QString CaminhoRegsvr32();  // always empty
QString DiretorioSistema();

// Special-folder identifiers that PastaEspecial knows; others give an empty text.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
QString PastaEspecial(int CSIDL);
QString PastaDadosComuns();

// The machine the user sits at: "ClientName" of a terminal session, else the host name; upper case.
QString NomeMaquinaCliente();

