/*
 * Holds the fixed table that tells the payment modality form how each paying bank is handled, and
 * the lookups over it. A row ties a bank code and file layout to control names, to pointers to the
 * form's members and to its builder methods, so that general code reaches a bank's controls
 * without a switch on the bank. TabelaBancos makes the rows once, on first use, and later calls
 * share them, while BancoModalidadeDe picks one by code and layout. The two list tests read
 * comma-separated code lists. No control is touched here: the names become widgets only when the
 * form runs the builders.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"

#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

namespace {

// The utility-bill sub-tabs: bar code, blocks, layout group, due date, value, clear buttons,
// reader lamp and label; whether the value is also the document's, whether a refused block
// sends the focus on instead of holding it.
const AbaContasTributos kContasSantander = {
    "edtCodBarraSantanderCtaTriComCodigoBarra",
    {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra", "edtLinDig3SantanderCtaTriComCodigoBarra",
     "edtLinDig4SantanderCtaTriComCodigoBarra"},
    "rgTipoLayoutSantanderCtaTriComCodigoBarra", "edtDataVencimentoSantanderCtaTriComCodigoBarra",
    "edtValorSantanderCtaTriComCodigoBarra", "SpeedButton24", "SpeedButton28", "ComLed11", "Label269", true, false};
// Both clear buttons are named but there is no lamp. The unused names are empty strings and not
// nullptr, because contas() tests their first character and would dereference a null pointer.
const AbaContasTributos kContasBanrisul = {
    "EdtCodBarraBanrisulCtaTriComCodigoBarra",
    {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra", "edtLinDig3BanrisulCtaTriComCodigoBarra",
     "edtLinDig4BanrisulCtaTriComCodigoBarra"},
    "RdGTipoLayoutTributosBanrisul", "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra",
    "SpeedButton39", "btnBanrisulCodBrrasLimpaLinhaDigitavel", "", "", false, false};
// Shared by both rows of code 237, although only montaBradescoCnab240 builds these controls. The
// due date and value names carry no bank name, unlike the other entries, so a lookup must use them
// exactly as written here.
const AbaContasTributos kContasBradesco = {
    "edtCodBarraBradescoCtaTriComCodigoBarra",
    {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra", "edtLinDig3BradescoCtaTriComCodigoBarra",
     "edtLinDig4BradescoCtaTriComCodigoBarra"},
    "rgTipoLayoutBradescoCtaTriComCodigoBarra", "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra",
    "SpeedButton27", "SpeedButton13", "ComLed10", "Label263", false, false};
// One clear button serves the bar code and none the blocks. This is the only entry whose last flag
// is set, so a refused block lets the focus move on here.
const AbaContasTributos kContasSofisa = {
    "EdtCodBarraSofisaCtaTriComCodigoBarra",
    {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra", "EdtLinDig3SofisaCtaTriComCodigoBarra",
     "EdtLinDig4SofisaCtaTriComCodigoBarra"},
    "RdGTipoLayoutTributosSofisa", "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra",
    "btnCodBarraSofisaCtaTriComCodigoBarra", "", "", "", false, true};
// Has a lamp and a clear button for the bar code, but an empty name for the blocks' button, so
// contas() makes none.
const AbaContasTributos kContasSicoob = {
    "EdtCodBarraSicoobCtaTriComCodigoBarra",
    {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra", "EdtLinDig3SicoobCtaTriComCodigoBarra",
     "EdtLinDig4SicoobCtaTriComCodigoBarra"},
    "RdGTipoLayoutTributosSicoob", "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra",
    "SpeedButton30", "", "ComLedCtoSicoob", "LblCodBarCtoSicoob", false, false};

// Kept apart from the row for its length. The accents make it UTF-8 text, so it must be read with
// fromUtf8, as a Latin-1 conversion would garble it.
const char* const kMesmoBanco = "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco";

}  // namespace

// Builds the rows; a friend of the form, so the rows name its private builders and cases.
struct LinhasDaTabelaBancos {
    using M = TF_Titulo_Pagar_Detalhe_Modalidade;
    using L = LeiauteBanco;
    using C = ConfereFavorecido;
    using P = PixGravado;

    // Returns the rows by value, and TabelaBancos keeps the single lasting copy. It sits inside a
    // struct because a friend may name the form's private members, which a free function in this
    // file could not do.
    static std::vector<BancoModalidade> linhas() {
        // The order matters, since criaTela makes the tabs in this sequence. Code 237 appears
        // twice, once for each file layout, and code 275 comes last with no tab name, so it adds
        // nothing to the screen.
        return {
            {1, L::Qualquer, "Banco do Brasil", "TabBrasil", "Banco do Brasil", &M::TabBrasil, &M::montaBrasil, "pgFormaLancBB", false,
             &M::edtCodBarBB, &M::rgTipoLayoutBB, &M::rgTipoLayoutBB, true, true, false, nullptr, false, false, "psqBancoBB1", false, false,
             "pnlFavorecidoBB", "pnlDadosFavorecidoBB", &M::ExibeBrasil, &M::DefineModalidadeBB, nullptr, C::ForaDosCodigos, "11,16,17,18,21,22,23,24", P::Nenhum, nullptr, nullptr,
             nullptr, nullptr, false, false, false, nullptr},
            {33, L::Qualquer, "Santander", "TabSantander", "Santander", &M::TabSantander, &M::montaSantander, "pgFormaLancSantander", false,
             &M::edtCodBarSantander, &M::rgTipoLayoutSantander, &M::rgTipoLayoutSantander, true, true, true, &kContasSantander, true, true,
             "psqBancoSantander1", false, false, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander", &M::ExibeSantander, nullptr, nullptr, C::Nunca, nullptr, P::Nenhum, nullptr, nullptr,
             nullptr, "11,30,31", false, false, true, nullptr, &M::ItensSantander},
            {41, L::Qualquer, "Banrisul", "tabBanrisul", "Banrisul", &M::tabBanrisul, &M::montaBanrisul, "pgcBanrisul", true,
             &M::edtBanrisulCodBarraTT, &M::rgpBanrisulTipoLayout, &M::rgpBanrisulTipoLayout, false, false, false, &kContasBanrisul, true,
             false, nullptr, true, false, "PnlBanrisulFavorecido", "PnlBanrisulFavorecido", &M::ExibeBanrisul, nullptr, &M::FechaBanrisul, C::Nunca, nullptr, P::Nenhum, nullptr, nullptr,
             nullptr, nullptr, false, false, false, nullptr},
            {237, L::Outro, "Bradesco", "TabBradesco", "Bradesco", &M::TabBradesco, &M::montaBradesco, "PageControl2", false,
             &M::ed_Codigo_Barra, &M::rg_Linha_Barra, &M::rg_Linha_Barra, true, true, false, &kContasBradesco, false, false, "SpeedButton2",
             true, false, "TabBradesco", "TabBradesco", &M::ExibeBradesco, &M::MostraBradesco, nullptr, C::Sempre, nullptr, P::ComTipoConta, nullptr, nullptr, nullptr,
             nullptr, false, false, false, "31"},
            {237, L::Cnab240, "Bradesco CNAB 240", "TabBradescoCNAB240", "Bradesco", &M::TabBradescoCNAB240, &M::montaBradescoCnab240,
             "pgFormaLancBradesco", false, &M::edtCodBarBradesco, &M::rgTipoLayoutBradesco, &M::rg_Linha_Barra, true, true, false,
             &kContasBradesco, true, true, "psqBancoBradesco", true, false, "pnlDadosFavorecidoBradesco", "pnlDadosFavorecidoBradesco", &M::ExibeBradescoCnab240, nullptr, nullptr, C::Sempre, nullptr,
             P::ComTipoConta, nullptr, nullptr, nullptr, nullptr, true, false, false, "31", &M::ItensBradescoCnab240},
            {341, L::Qualquer, "Itaú", "TabItau", "Itaú", &M::TabItau, &M::montaItau, "pgFormaLancItau", false, &M::edtCodBarItau,
             &M::rgTipoLayoutItau, &M::rgTipoLayoutItau, true, true, false, nullptr, false, false, "psqBancoItau1", true, true,
             "pnlFavorecidoItau", "pnlDadosFavorecidoItau", &M::ExibeItau, nullptr, nullptr, C::ForaDosCodigos, "16,17,18,19,22,25,27,28", P::SemTipoConta, nullptr, nullptr, nullptr,
             nullptr, false, false, false, nullptr, &M::ItensItau},
            {356, L::Qualquer, "Banco Real", "TabReal", "Banco Real", &M::TabReal, &M::montaReal, "pgFormaLancReal", false, &M::edtCodBarReal,
             &M::rgTipoLayoutReal, &M::rgTipoLayoutReal, true, true, false, nullptr, false, false, "psqBancoReal1", false, false,
             "pnlFavorecidoReal", "pnlDadosFavorecidoReal", &M::ExibeReal, nullptr, nullptr, C::Nunca, nullptr, P::Nenhum, nullptr, nullptr, nullptr, nullptr, false, false, false,
             nullptr},
            {399, L::Qualquer, "HSBC", "TabHSBC", "HSBC", &M::TabHSBC, &M::montaHSBC, "PageControl3", false, &M::edtCodBarHSBC,
             &M::rgTipoLayoutHSBC, &M::rgTipoLayoutHSBC, true, true, false, nullptr, false, false, "SpeedButton8", false, false, "TabHSBC", "TabHSBC", nullptr,
             &M::MostraHSBC, nullptr, C::ForaDaFinalidade, "22", P::Nenhum, "01,02,05,07,34,30", kMesmoBanco, "03,31", nullptr, false,
             false, false, nullptr},
            {409, L::Qualquer, "Unibanco", "TabUnibanco", "Unibanco", &M::TabUnibanco, &M::montaUnibanco, "pgFormaLancUnb", false,
             &M::edtCodBarUnb, &M::rgTipoLayoutUnb, &M::rgTipoLayoutUnb, true, true, false, nullptr, false, false, "psqBancoUnb1", false,
             false, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", &M::ExibeUnibanco, nullptr, nullptr, C::ForaDosCodigos, "5,6,7", P::Nenhum, "02,03,04",
             "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.", nullptr, nullptr, false, false,
             false, nullptr},
            {422, L::Qualquer, "Safra", "tabSafra", "Safra", &M::tabSafra, &M::montaSafra, "pgcSafra", true, &M::edtSafraCodBarraTT,
             &M::rgpSafraTipoLayout, &M::rgpSafraTipoLayout, false, false, false, nullptr, false, false, nullptr, false, false,
             "PnlSafraFavorecido", "PnlSafraFavorecido", &M::ExibeSafra, nullptr, nullptr, C::Nunca, nullptr, P::Nenhum, nullptr, nullptr, nullptr, nullptr, false, false, false,
             nullptr},
            {637, L::Qualquer, "Sofisa", "tabSofisa", "Sofisa", &M::tabSofisa, &M::montaSofisa, "pgcSofisa", true, &M::edtSofisaCodBarraTT,
             &M::rgpSofisaTipoLayout, &M::rgpSofisaTipoLayout, false, false, false, &kContasSofisa, true, false, nullptr, true, false,
             "pnlSofisaFavorecido", "pnlSofisaFavorecido", &M::ExibeSofisa, nullptr, nullptr, C::Nunca, nullptr, P::Nenhum, nullptr, nullptr, nullptr, nullptr, false, false, false,
             nullptr},
            {745, L::Qualquer, "Citibank", "TabCitibank", "CitiBank", &M::TabCitibank, &M::montaCitibank, "pgFormaLancCtb", false,
             &M::edtCodBarCtb, &M::rgTipoLayoutCtb, &M::rgTipoLayoutCtb, true, true, false, nullptr, false, false, "psqBancoCtb1", false,
             false, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", &M::ExibeCitibank, nullptr, nullptr, C::Nunca, nullptr, P::Nenhum, nullptr, nullptr, nullptr, nullptr, false, false,
             false, nullptr, &M::ItensCitibank},
            {756, L::Qualquer, "Sicoob", "TbSSicoob", "SICOOB", &M::TbSSicoob, &M::montaSicoob, "PgCSicoob", true, &M::EdtCodBarraSicoob,
             &M::RdGTipoLayoutSicoob, &M::RdGTipoLayoutSicoob, false, true, false, &kContasSicoob, true, true, "SpeedButton29", false,
             false, "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob", &M::ExibeSicoob, nullptr, nullptr, C::Nunca, nullptr, P::Nenhum, nullptr, nullptr, nullptr, nullptr, true, true, false,
             nullptr},
            // ABN AMRO Real's former code: no tab, only its payee rule on saving.
            {275, L::Qualquer, "Banco ABN AMRO Real", nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, nullptr, false,
             false, false, nullptr, false, false, nullptr, false, false, nullptr, nullptr, nullptr, nullptr, nullptr, C::ForaDosCodigos,
             "16,17,18,22,23,24,25,26,27", P::Nenhum, nullptr, nullptr, nullptr, nullptr, false, false, false, nullptr},
        };
    }
};

// The local static is filled on the first call, which C++ guarantees to happen once even with
// several threads. The vector is const and never grows afterwards, so the address of a row stays
// valid until the program ends, and callers may keep it.
const std::vector<BancoModalidade>& TabelaBancos() {
    static const std::vector<BancoModalidade> linhas = LinhasDaTabelaBancos::linhas();
    return linhas;
}

// Returns the first row that fits both code and layout. For 237 with cnab240 true, the Outro row
// gives false == true and is passed over, and the Cnab240 row gives true == true and is returned;
// with cnab240 false the Outro row wins. A caller must handle nullptr and also a row without a
// tab, such as 275.
const BancoModalidade* BancoModalidadeDe(int codigo, bool cnab240) {
    for (const BancoModalidade& b : TabelaBancos()) {
        if (b.codigo != codigo) continue;
        // Qualquer accepts either layout. For the other two values the inner comparison is true
        // for Cnab240 and false for Outro, so matching it against cnab240 settles both cases in
        // one test.
        if (b.leiaute == LeiauteBanco::Qualquer || (b.leiaute == LeiauteBanco::Cnab240) == cnab240) return &b;
    }
    return nullptr;
}

// Compares text, not numbers: "5" is not found in "01,02,05", whereas NumeroNaLista would find 5
// there. A null list or an empty code gives false. Blanks are trimmed from the list's items but
// not from codigo, so the caller must pass it without any.
bool CodigoNaLista(const QString& codigo, const char* lista) {
    if (!lista || codigo.isEmpty()) return false;
    for (const QString& c : QString::fromLatin1(lista).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (c.trimmed() == codigo) return true;
    return false;
}

// Each item is turned into a number before comparing, so leading zeros do not count. An item that
// is no number converts to 0 and would match a numero of 0, so the lists must hold digits only.
bool NumeroNaLista(int numero, const char* lista) {
    if (!lista) return false;
    // Skipping empty parts matters here: in "11,,30" the empty middle item would otherwise convert
    // to 0 and match a numero of 0.
    for (const QString& c : QString::fromLatin1(lista).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (c.trimmed().toInt() == numero) return true;
    return false;
}
