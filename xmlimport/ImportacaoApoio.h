#pragma once
// Plain reckoning of the import: decimal texts of the XML, the advance taken off the
// instalments, the carrier's instalments, the line's quantities and the tax value of a line.
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class DataSet;
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class DateEdit;
class GridColumn;
class Label;
class Panel;
class SpeedButton;
}  // namespace ui
class QWidget;
class TNumEdit;

// What an item of a CT-e leaves as the category's import parameter.
struct TParametroCte {
    core::Variant material;
    QString unidade, cstIcms;
    double aliquotaIcms = 0;
    QString cstIpi;
    double aliquotaIpi = 0;
    QString cstPisCofins;
    double aliquotaPis = 0, aliquotaCofins = 0;
};

namespace edoc {
class ClienteManager;
}
namespace xml {
class TXMLNode;
}

namespace importacao {

// The entry category's row of an import form: its code edit, the search button (F3) and the
// category's name, in one widget the caller places.
QWidget* painelCategoria(QWidget* pai, TNumEdit*& edit, ui::SpeedButton*& pesquisa, ui::Label*& nome);

// An XML value as the screen shows it ("4011.00" as "4.011,00"); the text itself when it is no number.
QString valorExibido(const QString& texto);
// An XML decimal ("1234.56"); nullopt for an empty or unreadable text.
std::optional<double> numeroXML(const QString& texto);
// The accessory expenses of an NF-e, of its totals or of one line: the other expenses (vOutro)
// and the insurance (vSeg) added in cents, as an XML decimal; vOutro as it stands without insurance.
QString despesasAcessoriasXML(const QString& vOutro, const QString& vSeg);
// "2018-08-13T10:00:00-03:00" or "2018-08-13" as "13/08/2018"; "//" when the text is too short
// to hold a date (the document had none).
QString dataXML(const QString& texto);
// The text of a child element, empty when the element is absent (nothing is created).
QString filhoXML(xml::TXMLNode* no, const char* nome);
// The texts of the issuer's nature of establishment (0 to 4) and framing (0 to 2); empty for another code.
QString descricaoNatureza(int codigo);
QString descricaoEnquadramento(int codigo);

// One instalment of the document: its value and due date, when it has one.
struct Parcela {
    double valor = 0;
    std::optional<core::TDateTime> vencimento;
};
// What is left of each instalment, in the given order, once the advances already taken are
// taken off once: from the instalments in due-date order (those without a date last, then in
// document order), never below 0.
std::vector<double> descontaAdiantamento(const std::vector<Parcela>& parcelas, double adiantamentos);

// One row of an import form's title table (its value only when known); a table with an advance
// column gets 0 there.
void novoTitulo(db::MemTable& t, const std::optional<double>& valor, const QString& numero,
                const std::optional<core::TDateTime>& vencimento, double fornecedor, const QString& razao, int sequencial,
                int aprovado);

// The carrier's instalment titles over the base, from the rules of the open carrier query (its rows
// NUMERO, PERCENTUAL, DIAS_VENCIMENTO; CRITERIO_APROVACAO_PARCELAS and ULTIMA_PARCELA), valued as
// the invoice's freight instalments are (core::RateiaPercentuais): each due its
// days after the emission, the first born approved under criterion "S" when more follow, instalments
// of no value left out; sequencial counts on. A criterioFixo stands for the query's criterion.
void titulosTransportadora(db::DataSet& regras, db::MemTable& titulos, double base,
                           const std::optional<core::TDateTime>& emissao, const QString& numero, double fornecedor,
                           const QString& razao, int& sequencial, const QString& criterioFixo = {});
// The older forms' instalment rule, for the load and the generation alike: the last instalment
// takes the rest and the first is approved when more follow, whatever the carrier's criterion.
inline const QString kCriterioParcelasAnterior = QStringLiteral("S");

// A title typed by hand: value 0, number "0", due at the emission date (when it reads as a
// date), the given supplier and name; posted at once.
void incluiTitulo(db::MemTable& t, const QString& dataEmissao, double fornecedor, const QString& razao);

// A distribution row of the current import line (its item, material and warehouse), value 0,
// posted at once.
void novaDistribuicao(db::MemTable& distribuicao, db::DataSet& linhas);

// The open purchase orders of the company from the emitter's supplier group (sent, approved,
// not closed by hand, an approved item not fully received), one row per order: "Ordem Compra"
// (year/number), "Documento", "Data", "Processo Compra", "Previsão Entrega", "Atraso", "Valor"
// and "Vr.Pendente" at the index factor of :DATA_ENTRADA (1 when the index has no value),
// "Índice", "Valor Índice". Parameters :DATA_ENTRADA, :CODIGO_EMPRESA and the emitter's :CGC.
QString pesquisaOrdensAbertas();

// The stock quantity of a line: quantity × factor at three decimals, halves to even.
double quantidadeConvertida(double quantidade, double fator);

// The value of a tax over its base at a rate: the one place where the import reckons a tax.
double valorImposto(double base, double aliquota);

// The supplier's IPI code as the mapping table keys it: without ".", left-padded with "0" to
// three characters ("000" when empty; longer codes as they are).
QString cstIpiNormalizado(const QString& cst);

// Writes the parameter of the category for the component's description (kept in upper case)
// unless the category already has one for it; on the shared database, inside the caller's
// transaction. True when a row was written.
bool gravaParametroCte(const core::Variant& categoria, const QString& descricao, const TParametroCte& item);

// The DANFE of an NF-e from the document manager: the key's digits go to the print path, the
// address it answers is downloaded (only from the manager, only a PDF) into the user's private
// temporary folder, as <key>.pdf or, with arquivoNovo, a new file of its own each time, and the
// file is handed to the desktop. Every failure raises.
void visualizaDanfe(edoc::ClienteManager& http, const QString& chave, bool arquivoNovo);

// The own materials of the issuer's suppliers (CNPJ cgc) for the supplier's item code, compared
// as the save stores it: by its digits when it has any (see MateriaisFornecedor), else as it is.
std::unique_ptr<db::Query> materialDoFornecedor(const QString& codigo, const QString& cgc);

// Whether the automatic entry taxes apply to an entry on the date of `entrada` (an empty date
// comes before every start), and their start date.
bool impostoEntradaAutomaticoEmVigor(ui::DateEdit* entrada, core::Variant& inicio);
// The tax columns' focus: without automatic taxes each visible column takes it in turn (the
// last ends focused); with them, one of these columns that holds it loses it.
void focaColunasImposto(ui::DBGrid* grade, const std::vector<ui::GridColumn*>& colunas, bool automatico);

// The preview of the divergences of the import query (DATA_IMPORTACAO, USUARIO_IMPORTACAO,
// CODIGO_RETORNO_SEFAZ, DESCRICAO_SEFAZ, CHAVE_NFE) with the printing user on the header;
// usuarioAoFim puts the user's column last.
void visualizaDivergencias(db::Query& dados, bool usuarioAoFim);

// How far a pass over a long document's lines went, on the form's waiting panel ("Aguarde,
// lendo item 250 de 5000"), repainted every few lines. A document of few lines, or a form not on
// screen, shows nothing; the panel's caption and visibility come back when the pass ends.
class ProgressoLinhas {
public:
    static constexpr int kMinimoLinhas = 100;  // fewer lines pass too quickly to be told
    static constexpr int kIntervalo = 25;      // lines between two repaints
    ProgressoLinhas(ui::Panel* painel, const QString& fase, int total, bool mostrar);
    ~ProgressoLinhas();
    ProgressoLinhas(const ProgressoLinhas&) = delete;
    ProgressoLinhas& operator=(const ProgressoLinhas&) = delete;
    void passo(int feitos);

private:
    ui::Panel* painel_ = nullptr;  // null: nothing is shown
    QString fase_, legenda_;
    int total_ = 0;
    bool visivel_ = false;
};

}  // namespace importacao
