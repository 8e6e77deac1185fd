#pragma once
// The import-addition form of an item, and beside it the entry-tax checks and small calculations that the item screen and the invoice detail share:
// the tax-situation codes (which also open or lock the rate and value edits), the CFOP and its
// PIS/COFINS credit type and base, the PIS/COFINS situation of a natural-person supplier, the
// liberation of a computed value for typing, the relieved ICMS and the rate difference (DIFAL).
// Each is a plain function on Data_Base; edits and boxes passed are the item screen's,
// bound to the item row. The warn flag is on when the invoice detail validates a post.
#include "frame/forms/C_DetailGrid5.h"
#include "platform/core/DateTime.h"

#include <QString>

namespace db {
class DataSet;
class DataSource;
}  // namespace db
namespace ui {
class DBCheckBox;
class DBEdit;
class DBText;
}  // namespace ui

// ---- tax situations ----
bool validaSituacaoTributariaICMS(const QString& CST, bool Avisa, ui::DBEdit* Aliquota, double Transferencia,
                                  ui::DBEdit* Valor, ui::DBCheckBox* Libera, const QString& Categoria, double RegimeEspecial);
bool validaSituacaoTributariaIPI(const QString& CST, bool Avisa, ui::DBEdit* Aliquota, ui::DBEdit* Valor, ui::DBCheckBox* Libera);
bool validaSituacaoTributariaPisCofins(const QString& CST, bool Avisa, ui::DBEdit* AliquotaPis, ui::DBEdit* ValorPis,
                                       ui::DBEdit* AliquotaCofins, ui::DBEdit* ValorCofins, ui::DBCheckBox* LiberaPis,
                                       ui::DBCheckBox* LiberaCofins);

// ---- CFOP, credit type and base, natural person ----
bool validaCFOPEntrada(double CFOP);
// The label's field takes the description of the code allowed for the CFOP, or Null.
bool validaTipoCreditoCFOP(ui::DBText* Descricao, double CFOP, double Codigo);
bool validaBaseCreditoCFOP(ui::DBText* Descricao, double CFOP, double Codigo);
bool validaSituacaoPisCofinsPessoaFisica(const QString& CST, double Fornecedor);

// ---- liberated values ----
// Liberated (light yellow, black, writable) while the box is ticked, else computed (button
// face, grey, read-only). Always True.
bool HabilitaCampoLiberado(ui::DBEdit* Valor, ui::DBCheckBox* Libera);
// The ISS box may be ticked only while base and rate are both above 0. Always True.
bool validaLiberacaoISS(ui::DBEdit* Base, ui::DBEdit* Aliquota, ui::DBEdit* Valor, ui::DBCheckBox* Libera);

// ---- calculations ----
void CalculaIcmsDesonerado(double& ValorIcms, double& ValorDesonerado, double Base, double Aliquota, double AliquotaDesoneracao);
// The DIFAL calculation form: entry rules (when automatic taxes are on), the fiscal
// classification's exception, the supplier; "U" when none has a row.
QString BuscaFormaCalculoDifal(const QString& CST, const QString& UFOrigem, const QString& UFDestino, double Fornecedor,
                               double Material, double Categoria, double NaturezaEstabelecimento, double Enquadramento,
                               double ClassificacaoFiscal, double CFOP, const core::TDateTime& DataEntrada);
// |rate − origin rate|, nulls as 0, asked of the server.
double BuscaDiferencialAliquota(double AliquotaIcms, double AliquotaIcmsOrigem);
double CalculaBaseDifal(const QString& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                        double AliquotaInterno, double BaseLiberada, double BaseDigitada);
double CalculaValorDifal(const QString& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                         double AliquotaInterno, double Base);
void CalculaDifal(const QString& Forma, double& Valor, double& Base, double ValorMercadoria, double Diferencial,
                  double AliquotaOrigem, double AliquotaInterno, double BaseLiberada, double BaseDigitada);

// ---- the addition form ----

// An addition of an item's import declaration: its number, manufacturer and discount. It edits
// the item screen's query of the additions.
// The search of active suppliers (exporters and manufacturers).
extern const QString kPesquisaFornecedorAtivo;

class TF_NotaEntradaDetalheItemAdicao_Novo : public TF_DetailGrid5 {
public:
    explicit TF_NotaEntradaDetalheItemAdicao_Novo(QWidget* owner = nullptr);
    ~TF_NotaEntradaDetalheItemAdicao_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::DBEdit *DBEdtNumeroAdicao, *DBEdtCodFabricante, *DBEdtDesconto;
    ui::SpeedButton* B_CodFabricante;
    ui::DBText* DBTxtFabricante;  // RAZAO_SOCIAL_FABRICANTE

    void DBEdtCodFabricanteExit(QObject* Sender);
    void B_CodFabricanteClick(QObject* Sender);
    void Q_AdicaoBeforePost(db::DataSet& DataSet);
};

extern TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo;
