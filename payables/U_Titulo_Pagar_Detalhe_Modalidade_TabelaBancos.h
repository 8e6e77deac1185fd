#pragma once
// The banks of the payment modality form, one row each: the bank's tab and how it is built,
// its sub-tabs, payee panels and slip controls, the arrangement of the tab by payment code and
// the rules of saving. Every part of the form that differs by paying bank reads its row; a bank
// is added with one row, its tab's builder and its arrangement.
#include <QString>
#include <QStringList>
#include <vector>

class TF_Titulo_Pagar_Detalhe_Modalidade;
struct ConstrutorModalidade;
struct AbaContasTributos;
namespace ui {
class DBEdit;
class Edit;
class RadioGroup;
class TabSheet;
}  // namespace ui

// The electronic-payment file layout a row is for (Bradesco has a tab for each).
enum class LeiauteBanco { Qualquer, Cnab240, Outro };

// How a row's payee is checked on saving: never, always, or unless the payment code (or, HSBC,
// the service type) is one of the listed.
enum class ConfereFavorecido { Nunca, Sempre, ForaDosCodigos, ForaDaFinalidade };

// The PIX columns a row must carry on saving codes "45" and "47".
enum class PixGravado { Nenhum, ComTipoConta, SemTipoConta };

struct BancoModalidade {
    using M = TF_Titulo_Pagar_Detalhe_Modalidade;

    int codigo;
    LeiauteBanco leiaute;
    const char* nome;

    // The tab: its name, caption, the form's pointer to it and its builder (none: the bank has
    // no tab of its own and only its saving rules).
    const char* aba;
    const char* legenda;
    ui::TabSheet* M::*tab;
    void (M::*monta)(ConstrutorModalidade&);
    // The tab's sub-tabs.
    const char* paginas;

    // The payment codes come from the bank's own lists in the database.
    bool listasDoBanco;

    // The slip sub-tab: the bar-code edit, the layout group the code is cut by and the one the
    // field grid is read by; whether showing the form empties the edit and resets the group.
    ui::Edit* M::*codbar;
    ui::RadioGroup* M::*corte;
    ui::RadioGroup* M::*grade;
    bool reiniciaCodBar;
    bool reiniciaLayout;
    // Santander keeps the slip's bar code in the row on leaving its edit.
    bool guardaCodBarra;

    // The utility-bill sub-tab (nullptr: none); whether the reader writes into its bar code and
    // whether showing the form resets its layout group.
    const AbaContasTributos* contas;
    bool leitorNasContas;
    bool reiniciaLayoutContas;

    // The credit sub-tab's bank search, locked with the payee of the title (nullptr: not locked).
    const char* buscaCreditoTravada;

    // The supplier update writes the PIX key for codes "45" and "47".
    bool pixNoFornecedor;

    // The payer and drawer of a slip are filled from the company and the payee (Itaú).
    bool pagadorSacador;
    // The panels (or tab) whose hiding empties a new row's payee name, and its person type and number.
    const char* favorecidoOculto;
    const char* dadosFavorecidoOculto;

    // The arrangement by payment code, run on every change of code or sub-tab, and what showing
    // the form runs first (nullptr: nothing).
    void (M::*exibe)(const QString& codigo);
    void (M::*aoMostrar)();
    // The refusals of the form's save button (nullptr: none).
    void (M::*fecha)();

    // The checks of the title detail before the row is stored.
    ConfereFavorecido favorecido;
    const char* isentos;  // codes (or service types) whose payee is not checked
    PixGravado pix;
    // Codes paid only to an account of this same bank, with their message, and codes paid only
    // to another bank's.
    const char* soMesmoBanco;
    const char* mensagemMesmoBanco;
    const char* soOutroBanco;
    // Codes that keep the slip's bar code (nullptr: every code keeps it).
    const char* guardaCodBarraEm;
    // The paying bank in CODIGO_BANCO and a utility bill's bar code and dates required.
    bool contasCompletas;
    // The payee checked after the amounts and the tax reference kept for code "16" only.
    bool favorecidoNoFim;

    // As the payee's bank: a slip's value is not compared with the title's, and the codes whose
    // account digits are computed from the branch and account.
    bool boletoSemConferirValor;
    const char* digitosDaConta;

    // The texts of the bank's fixed payment-form list (nullptr: none, or its own handler's).
    QStringList (*itensForma)() = nullptr;

    bool temAba() const { return aba != nullptr; }
};

// Every row, in the order of the form's tabs.
const std::vector<BancoModalidade>& TabelaBancos();
// The row of a paying bank on the file layout given (nullptr: none).
const BancoModalidade* BancoModalidadeDe(int codigo, bool cnab240);
// Whether a number is among the numbers of a comma-separated list ("05" and "5" are one).
bool NumeroNaLista(int numero, const char* lista);
// Whole-code membership of a code in a comma-separated list ("45" is not in "450").
bool CodigoNaLista(const QString& codigo, const char* lista);
