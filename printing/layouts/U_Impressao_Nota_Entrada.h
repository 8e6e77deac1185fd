#pragma once
// What the purchase-invoice layouts share: the header, titles and items queries, the marking of
// the printed invoice, the masks, the note slices, the company dispatch and the refusal of an
// invoice with more lines than the form holds. A layout's fixed blocks are a table of cells.
#include "platform/dotmatrix/RDprint.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace impressao {

// A caller standing on an invoice (the invoice list) offers its current row to the layouts that
// read the customer and carrier from it. The print options of the invoice entry (the dialog that
// lets the user choose the customer, the carrier and the rural property before printing) keep
// the chosen property here for the numbering forms, and may hand over the invoice form's header
// dataset: the numbering sets the number on its row as a cached update, accepted after the
// commit and cancelled on failure. The list keeps the property chosen in its print options; it
// hands over no header dataset, so the numbering edits the invoice's row on a dataset of its own.
class OrigemDaNota {
public:
    virtual ~OrigemDaNota() = default;
    virtual const db::DataSet* notaCorrente() const = 0;
    // The rural property chosen in the print options, when the caller keeps one.
    virtual std::optional<double> propriedadeEscolhida() const { return std::nullopt; }
    // The invoice form's header dataset (cached updates) on which the numbering forms set the
    // number; nullptr: they edit the invoice's row on a dataset of their own.
    virtual db::DataSet* cabecalhoDaNota() { return nullptr; }
    // The invoice was numbered and marked in the database: a caller holding its row reads it
    // again, so that a later save does not write the old number back.
    virtual void notaNumerada(double /*sequencial*/) {}
};

// The three arguments every layout routine and print export take.
using RotinaImpressao = void (*)(QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);

// How a cell's column is written.
enum class Regra {
    Texto,       // as the database gives it
    Corta40,     // the first 40 characters
    Valor,       // "###,###,##0.00"
    ValorRA10,   // the amount right-aligned to 10
    Numero,      // "000000"
    CnpjCpf,     // NN.NNN.NNN/NNNN-NN or NNN.NNN.NNN-NN
    SemAcento,   // through RemoveAcentos
    Quantidade,  // "00#.###"
    Aliquota,    // "#0.0"
    Aliquota2,   // "##0.00"
    Corta28,
    Corta77,
    Corta94,
    PE5,         // PreencheEsquerda to 5
    QuantidadePE10,  // "#,##0.00", PreencheEsquerda to 10
    QuantidadePE7,
    ValorPE7,    // the amount, PreencheEsquerda to 7
    ValorPE10,
    Aliquota0,   // "#0"
    Fixo,        // the cell's text itself, not a column
};

struct Celula {
    int linha;
    int coluna;
    const char* campo;  // column name, or the text of a Fixo cell
    Regra regra = Regra::Texto;
    dotmatrix::TFontes fonte = dotmatrix::normal;
};

// One column of an item line; soPositivo: printed only when the value is greater than zero.
struct ColunaItem {
    int coluna;
    const char* campo;
    Regra regra = Regra::Texto;
    bool soPositivo = false;
};

// Where a layout prints the notes: joined into one line and cut into slices of a width, from a
// number of rows under the last item (0: the row right after it); the slices count towards the
// limit of lines.
struct Observacoes {
    int largura = 80;
    int coluna = 9;
    int intervalo = 0;
};

// A single-sheet form: page, queries' tags, fixed cells, item columns, notes and limit.
struct Formulario {
    int colunas;
    int linhas;
    dotmatrix::TLinhasPorPolegada lpp;
    QString programaCabecalho;
    QString programaItens;
    std::vector<Celula> cabecalho;
    int linhaItens;
    std::vector<ColunaItem> itens;
    Observacoes notas;
    int limite;  // item lines and note slices
    std::vector<Celula> rodape;
    bool classificacao = false;  // the items query reads C.CODIGO_CLASSIFICACAO
    // Placed after the header cells, before the items (titles, amount in words).
    void (*antesDosItens)(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho, double id) = nullptr;
    bool porCliente = false;  // the header query's client variant
    // Placed after the totals (a form's lower block); the items query stands after its last row.
    void (*depoisDoRodape)(dotmatrix::TRDprint& rd, const db::DataSet& cabecalho, db::DataSet& itens) = nullptr;
};

// One item line of the form's columns.
void imprimeLinhaItem(dotmatrix::TRDprint& rd, int linha, const db::DataSet& itens, const std::vector<ColunaItem>& colunas);

// The family's steps on one form: header, titles, items, notes, limit, totals, page end, marking.
void imprimeFormulario(const Formulario& f, dotmatrix::TRDprint* RDprint, double id);

// The company dispatch: when the invoice is of one of the companies, that company's layout prints
// it and the call ends with the silent abort.
void despachaEmpresa(std::initializer_list<std::pair<int, RotinaImpressao>> destinos, QObject* AOwner,
                     dotmatrix::TRDprint* RDprint, double id);

// Which variant of a shared query a layout runs.
struct Variante {
    QString programa;                                    // "/*PRG#7783*/", or empty
    QString valorUnitario = QStringLiteral("I.VALOR_UNITARIO_ITEM");
    bool classificacao = false;                          // adds C.CODIGO_CLASSIFICACAO
    bool contagem = false;                               // adds QTD_ITENS, the invoice's number of items
};

// porCliente: the invoice's client fills the party's columns, and HORA_ENTRADA is the time of printing.
QString sqlCabecalho(const QString& programa, bool porCliente = false);
QString sqlTitulos(const QString& programa = {});
QString sqlItens(const Variante& v);
QString sqlMarcacao(const QString& programa);

// A query on Data_Base with the invoice bound as SEQUENCIAL_NOTA_ENTRADA.
std::unique_ptr<db::Query> abreConsulta(const QString& sql, double id, bool abrir = true);

// USO_INTERNO set to 'I' with the block's own COMMIT (which commits what the session has pending).
void marcaImpressa(double id, const QString& programa);

QString formataValor(double valor);                    // "###,###,##0.00"
QString formata(const QString& mascara, double valor);
QString formaCnpjCpf(const QString& digitos);
// Blanks before the text up to the width (or the character given); a longer text is kept whole.
QString PreencheEsquerda(const QString& texto, int tamanho, QChar caractere = QLatin1Char(' '));
// Up to n slices of the given width, the empty ones left out.
QStringList fatias(const QString& texto, int largura, int n);

QString textoDaCelula(const db::DataSet& q, const Celula& c);
void imprimeCelulas(dotmatrix::TRDprint& rd, const db::DataSet& q, std::initializer_list<Celula> celulas);
void imprimeCelulas(dotmatrix::TRDprint& rd, const db::DataSet& q, const std::vector<Celula>& celulas);

// The customer and carrier (0 when empty) of the caller's current row when it stands on the
// invoice, else of the invoice's own row.
std::pair<double, double> clienteETransportadora(QObject* AOwner, double id);

// The invoice's company, 0 when there is no such invoice.
int empresaDaNota(double id);

// Shows "A nota possui mais itens que o permitido!" and ends with the silent abort.
[[noreturn]] void recusaItens();

// Drops the object's open job unless the print ran to its end: a refusal, a missing invoice or a
// database error leaves nothing on the object for the next print.
class JobDaNota {
public:
    explicit JobDaNota(dotmatrix::TRDprint* rd);
    ~JobDaNota();
    dotmatrix::TRDprint& rd() { return *rd_; }
    void concluido() { concluido_ = true; }

private:
    dotmatrix::TRDprint* rd_;
    bool concluido_ = false;
};

// Novapagina, the set-up dialog on the object's first use (Tag), Fechar. True when the job reached
// the output: only then is the invoice marked (or numbered).
bool fechaPagina(dotmatrix::TRDprint& rd);
// The set-up dialog on the object's first use (Tag); false, with the job discarded, when it was
// cancelled.
bool preparaImpressora(dotmatrix::TRDprint& rd);

// Who besides the invoice, its company and its category the header query joins.
enum class Participantes {
    Fornecedor,              // the supplier
    Cliente,                 // the customer
    ClienteETransportadora,  // the customer and the carrier (the invoice's, else the caller's)
};
// The header query found no row: tells the user what the invoice lacks, so that the print button
// never ends in silence. Nothing is printed or marked.
void avisaNadaAImprimir(QObject* AOwner, double id, Participantes participantes);

// The layout routines, by their names; nullptr for a name that has none (yet).
RotinaImpressao rotinaDoLayout(const QString& nome);
// The library's print export of that exported name; nullptr for any other name.
RotinaImpressao exportacaoImpressao(const QString& nome);
// A print export's body: the layout by its routine name, or the failure that it is not there.
void ImprimeNotaEntrada(const char* layout, QObject* AOwner, dotmatrix::TRDprint* RDprint, double id);

}  // namespace impressao
