#pragma once
// TRDprint: the dot-matrix report object the print layouts fill. A job is a list of pages of
// texts placed at a row and a column (both from 1) with a font set. Placing follows the
// printer's rules: a row or column below 1 or from 1000 on, or a column past the page's
// columns, is refused and reported through OnErro only; an empty text places nothing; texts
// at the same place are all kept (overstrike); control characters become blanks; rows past
// the page's lines are kept in the job and dropped when it is output.
//
// Abrir opens a job (discarding one still open), Novapagina ends a page, Fechar closes the job
// and hands it on: to the preview when OpcoesPreview.Preview is set (the user prints from
// there), else straight to the output: the spooler queue (UsaGerenciadorImpr) or the device
// of PortaComunicacao. A trailing page with nothing placed is not output. Descartar drops an
// open job without output; so does destroying the object. Fechar answers whether the job reached
// the output: false for an empty job or a preview closed without a print that went through; a
// direct output that fails raises.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace dotmatrix {

enum TLinhasPorPolegada { Seis, Oito };
// Default pitch, in characters per inch.
enum TFonteTamanho { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp, S15cpp };
enum TTipoImpressora { Epson };  // ESC/P
// SemAcento folds accented letters to plain ones; Normal sends them in code page 850.
enum TAcentuacao { SemAcento, Normal };

// One font of a font set.
enum TFonte : unsigned {
    normal = 0,
    negrito = 1u << 0,
    italico = 1u << 1,
    sublinhado = 1u << 2,
    expandido = 1u << 3,
    comp12 = 1u << 4,
    comp17 = 1u << 5,
    comp20 = 1u << 6,
};
using TFontes = unsigned;

// Refusal codes passed to OnErro.
enum TErroImpressao { erLinhaInvalida = 1, erColunaInvalida = 2, erSemJob = 3 };

struct Texto {
    int linha = 0;
    int coluna = 0;
    QString texto;
    TFontes fontes = normal;
};

struct Pagina {
    std::vector<Texto> textos;  // in the order placed
};

// The page settings an output needs, taken when the job closes.
struct Formato {
    int linhas = 66;
    int colunas = 80;
    TLinhasPorPolegada lpp = Seis;
    TFonteTamanho fonte = S10cpp;
    TTipoImpressora impressora = Epson;
    TAcentuacao acentuacao = SemAcento;
};

// A closed job: what the outputs work from.
struct Job {
    Formato formato;
    std::vector<Pagina> paginas;  // trailing empty page already left out
    QString titulo;
    int copias = 1;
};

class TRDprint;

// Where a closed job's bytes go. Replaceable for the whole process (tests install a
// recording one); the default spools to "lp" or writes to the port's device.
class Saida {
public:
    virtual ~Saida() = default;
    // Raises core::Exception with a Portuguese text when the bytes could not be delivered.
    virtual void envia(const TRDprint& origem, const Job& job, const QByteArray& bytes) = 0;
};
// Installs an output and returns the previous one (nullptr restores the default).
std::unique_ptr<Saida> defineSaida(std::unique_ptr<Saida> saida);
Saida& saida();

// What the preview shows and lets the user do with the job. Replaceable: the default shows
// the preview form through the modal runner.
using PreviewFn = std::function<void(TRDprint& origem, const Job& job)>;
PreviewFn definePreview(PreviewFn preview);

class TRDprint : public QObject {
    Q_OBJECT
public:
    explicit TRDprint(QObject* owner = nullptr);
    ~TRDprint() override;

    // ---- page settings (set before Abrir) ----
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TLinhasPorPolegada TamanhoQteLPP = Seis;
    TFonteTamanho FonteTamanhoPadrao = S10cpp;
    TTipoImpressora Impressora = Epson;
    TAcentuacao Acentuacao = SemAcento;
    bool UsaGerenciadorImpr = true;
    QString PortaComunicacao = QStringLiteral("LPT1");
    QString NomeImpressora;  // spooler queue; empty: the default queue
    int NumeroDeCopias = 1;
    QString TitulodoRelatorio;
    struct {
        bool Preview = false;
    } OpcoesPreview;
    int Tag = 0;

    // Refused placements: code, row, column and text.
    std::function<void(TErroImpressao codigo, int linha, int coluna, const QString& texto)> OnErro;

    // ---- job ----
    void Abrir();
    void Imp(int Linha, int Coluna, const QString& texto, int Cor = 0);
    void ImpF(int Linha, int Coluna, const QString& texto, TFontes Fonte, int Cor = 0);
    void Novapagina();
    // The printer set-up dialog (queue, port, copies) through the dialogs service; true when
    // confirmed, the settings then taken over.
    bool Setup();
    bool Fechar();
    void Descartar();
    bool Aberto() const { return aberto_; }

    // The job as it stands (open or last closed): for the outputs and tests.
    Job job() const;
    // The closed job's output bytes for this object's printer type (ESC/P).
    QByteArray bytes(const Job& job) const;
    // Sends a closed job to the output now (what the preview's print button does); raises when the
    // output refuses it.
    void imprime(const Job& job);
    // Jobs this object handed to the output that were accepted.
    int Entregues() const { return entregues_; }

private:
    void coloca(int linha, int coluna, const QString& texto, TFontes fontes);

    bool aberto_ = false;
    int entregues_ = 0;
    std::vector<Pagina> paginas_;
    Formato formato_;
};

// The text of a font set as the dump writes it ("expandido", "negrito+comp12").
QString nomeFontes(TFontes fontes);
// Characters per inch of a pitch, and of a font set over the default pitch.
double caracteresPorPolegada(TFonteTamanho fonte);
double caracteresPorPolegada(TFontes fontes, TFonteTamanho padrao);

}  // namespace dotmatrix
