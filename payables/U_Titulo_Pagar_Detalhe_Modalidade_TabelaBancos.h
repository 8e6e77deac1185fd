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

// A bank's slip sub-tab: the payee bank's edit with its search and name label, the bar-code type
// edit with its search and label, the bar-code edit, its layout group and the label above it, the
// clear button, the reader's lamp and label, and the value edit of the field grid; the codes whose
// slip code is checked on leaving the edit (whole codes, or contido: a part of the list's text)
// and whether the payee bank is asked for first.
struct AbaBoletoBanco {
    const char* banco = nullptr;
    const char* buscaBanco = nullptr;
    const char* rotuloBanco = nullptr;
    const char* tipo = nullptr;
    const char* buscaTipo = nullptr;
    const char* rotuloTipo = nullptr;
    const char* codbar = nullptr;
    const char* layout = nullptr;
    const char* rotuloCodBar = nullptr;
    const char* limpa = nullptr;
    const char* lampada = nullptr;
    const char* rotuloLeitor = nullptr;
    const char* campoGrade = nullptr;
    const char* conferidos = nullptr;
    bool contido = false;
    bool exigeBanco = false;
    // An unknown payee bank is refused on leaving its edit (Bradesco CNAB 240).
    bool avisaBancoDesconhecido = false;
    // The bar-code type is searched only with the payee bank filled (Banco do Brasil).
    bool tipoExigeBanco = false;
    // F3 searches the type only while its button is on show (Safra, Sofisa).
    bool f3SoComBotao = false;
    // A layout click runs the payee bank's exit again (Bradesco, other layout).
    bool layoutRefazBanco = false;
};

// How leaving the credit sub-tab's payee-bank edit fills the bank's name: refused when the bank
// is unknown; its name as text; only for a bank given (the paying bank's own code also empties
// the clearing code); only for a bank other than 0; emptied with the bank; emptied with the bank
// and an unknown bank named.
enum class NomeBancoCredito { Recusa, Texto, SeInformado, SeNaoZero, Limpa, LimpaAvisa };

// The electronic-payment file layout a row is for (Bradesco has a tab for each).
enum class LeiauteBanco { Qualquer, Cnab240, Outro };

// How a row's payee is checked on saving: never, always, or unless the payment code (or, HSBC,
// the service type) is one of the listed.
enum class ConfereFavorecido { Nunca, Sempre, ForaDosCodigos, ForaDaFinalidade };

// The PIX columns a row must carry on saving codes "45" and "47".
enum class PixGravado { Nenhum, ComTipoConta, SemTipoConta };

struct BancoModalidade {
    using M = TF_Titulo_Pagar_Detalhe_Modalidade;

    int codigo = 0;
    LeiauteBanco leiaute = LeiauteBanco::Qualquer;
    const char* nome = nullptr;

    // The tab: its name, caption, the form's pointer to it and its builder (none: the bank has
    // no tab of its own and only its saving rules).
    const char* aba = nullptr;
    const char* legenda = nullptr;
    ui::TabSheet* M::*tab = nullptr;
    void (M::*monta)(ConstrutorModalidade&) = nullptr;
    // The tab's sub-tabs.
    const char* paginas = nullptr;

    // The payment codes come from the bank's own lists in the database.
    bool listasDoBanco = false;

    // The slip sub-tab: the bar-code edit, the layout group the code is cut by and the one the
    // field grid is read by; whether showing the form empties the edit and resets the group.
    ui::Edit* M::*codbar = nullptr;
    ui::RadioGroup* M::*corte = nullptr;
    ui::RadioGroup* M::*grade = nullptr;
    bool reiniciaCodBar = false;
    bool reiniciaLayout = false;
    // Santander keeps the slip's bar code in the row on leaving its edit.
    bool guardaCodBarra = false;

    // The utility-bill sub-tab (nullptr: none); whether the reader writes into its bar code and
    // whether showing the form resets its layout group.
    const AbaContasTributos* contas = nullptr;
    bool leitorNasContas = false;
    bool reiniciaLayoutContas = false;

    // The slip sub-tab's controls.
    AbaBoletoBanco boleto = {};

    // The credit sub-tab's payee-bank edit, its search button, whether the button is locked with
    // the payee of the title, and how the bank's name is filled.
    const char* bancoCredito = nullptr;
    const char* buscaCredito = nullptr;
    bool buscaTravadaComFavorecido = false;
    NomeBancoCredito nomeCredito = NomeBancoCredito::Texto;

    // The supplier update writes the PIX key for codes "45" and "47".
    bool pixNoFornecedor = false;

    // The payer and drawer of a slip are filled from the company and the payee (Itaú).
    bool pagadorSacador = false;
    // The panels (or tab) whose hiding empties a new row's payee name, and its person type and number.
    const char* favorecidoOculto = nullptr;
    const char* dadosFavorecidoOculto = nullptr;

    // The arrangement by payment code, run on every change of code or sub-tab, and what showing
    // the form runs first (nullptr: nothing).
    void (M::*exibe)(const QString& codigo) = nullptr;
    void (M::*aoMostrar)() = nullptr;
    // The refusals of the form's save button (nullptr: none).
    void (M::*fecha)() = nullptr;

    // The checks of the title detail before the row is stored.
    ConfereFavorecido favorecido = ConfereFavorecido::Nunca;
    const char* isentos = nullptr;  // codes (or service types) whose payee is not checked
    PixGravado pix = PixGravado::Nenhum;
    // Codes paid only to an account of this same bank, with their message, and codes paid only
    // to another bank's.
    const char* soMesmoBanco = nullptr;
    const char* mensagemMesmoBanco = nullptr;
    const char* soOutroBanco = nullptr;
    // Codes that keep the slip's bar code (nullptr: every code keeps it).
    const char* guardaCodBarraEm = nullptr;
    // The paying bank in CODIGO_BANCO and a utility bill's bar code and dates required.
    bool contasCompletas = false;
    // The payee checked after the amounts and the tax reference kept for code "16" only.
    bool favorecidoNoFim = false;

    // As the payee's bank: a slip's value is not compared with the title's, and the codes whose
    // account digits are computed from the branch and account.
    bool boletoSemConferirValor = false;
    const char* digitosDaConta = nullptr;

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
