// The arrangement of a bank tab by the payment code: which sub-tab is in front and which are
// shown, the payee panels, the per-code rules of enabled and visible controls, the tax panels
// and the defaults. ExibeCamposModalidade runs the paying bank's arrangement (its row's); those
// of the banks whose codes are fixed lists are tables here, applied by ArranjoModalidade.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

// Empty parts are skipped, so "" gives an empty list, but spaces are not trimmed: the tables must
// write "01,02", never "01, 02".
QStringList lista(const char* codigos) { return QString::fromLatin1(codigos).split(QLatin1Char(','), Qt::SkipEmptyParts); }

// Read by aplica as two panels, the name and the payee's data. Nenhum hides both, SoNome shows the
// first and hides the second, Ambos shows both, and Intocado leaves them as the previous
// arrangement set them.
enum class Favorecido { Intocado, Nenhum, SoNome, Ambos };

// One row of a bank's table: the codes, the sub-tab in front, the sub-tabs shown (empty: all
// of the page control but those hidden), the payee panels, and what else the codes do.
struct Linha {
    // aplica stops at the first row that holds the code, so a code repeated in a later row of the
    // same bank has no effect there.
    const char* codigos;
    const char* ativa;
    const char* mostradas;  // names, comma separated; "*" keeps the others as they are
    Favorecido favorecido;
    // Runs last for the row, after the sub-tabs and payee panels are set, so it can rely on the
    // active page and override what the row showed. An empty function is skipped.
    std::function<void(TF_Titulo_Pagar_Detalhe_Modalidade&, const QString&)> tambem;
};

// Read only for a whole control. A rule with an item number goes through setItemEnabled whichever
// value stands here.
enum class Propriedade { Habilitado, Visivel };

// A closing rule: the control (or item of a radio group) enabled or visible exactly when the
// code is (somente) or is not (exceto) among the codes.
struct Regra {
    const char* controle;
    Propriedade propriedade;
    bool somente;
    // A part written as two single quotes ('') stands for the empty code, so "04,''" holds both
    // for code 04 and while no code is set.
    const char* codigos;
    // -1 addresses the whole control. From 0 up it is the position in a radio group, so one group
    // can carry several rules, one for each item.
    int item = -1;
};

// A bank's arrangement: its sub-tabs, payee panels, the rows by code and the closing rules.
struct Banco {
    // These are object names, resolved on the form when the arrangement is applied. The lists of
    // tabs in the rows are compared with the names of this page control's own pages.
    const char* paginas;
    const char* favorecido;
    const char* dadosFavorecido;
    std::vector<Linha> linhas;
    // All the rules are applied for whatever code comes in, even when no row holds it.
    std::vector<Regra> regras;
};

// The tax panels of a tax code: 1 shown, 0 hidden, -1 untouched.
struct Tributo {
    // The codes of the rows in one table must not overlap: painelTributo doesn't stop at the first
    // match, so a later row would be applied over an earlier one.
    const char* codigos;
    // honorario and codPagamento are read only for a bank whose TributosBanco names a payment-code
    // panel; the other tables keep -1 in both.
    int periodo, parcela, receita, outras, ie, divida, honorario, codPagamento, referencia, servico;
    // A null caption leaves the label's present text.
    const char* legenda;
};

// Read a row by the order of the fields. Code 18 shows the period, receita and outras panels,
// hides parcela, ie, divida and servico, and leaves honorario, codPagamento and the reference
// alone.
const std::vector<Tributo> kTributosBB = {
    {"16", 1, 0, 0, 1, 0, 0, -1, -1, -1, 0, "Exercício (DDMMAAAA)"},
    {"17", 1, 0, 0, 1, 0, 0, -1, -1, -1, 0, "Exercício (MMAAAA)"},
    {"18", 1, 0, 1, 1, 0, 0, -1, -1, -1, 0, "Exercício (MMAAAA)"},
    {"21", 1, 0, 0, 0, 1, 0, -1, -1, -1, 0, "Exercício (MMAAAA) / N° Parcela"},
    {"22,23,24", 1, 1, 0, 1, 1, 1, -1, -1, -1, 0, "Exercício (MMAAAA)"},
};
const std::vector<Tributo> kTributosSantander = {
    {"16", 1, 0, 0, 1, 0, 0, -1, -1, 1, 1, "Exercício (\"DDMMAAAA\")"},
    {"17", 1, 0, 0, 1, 0, 0, -1, -1, 0, 1, "Exercício (\"MMAAAA\")"},
    {"18", 1, 0, 1, 1, 0, 0, -1, -1, -1, 1, "Exercício (\"DDMMAAAA\")"},
    {"22,23,24", 1, 1, 0, 0, 1, 1, -1, -1, -1, 1, "Exercício (\"MMAAAA\")"},
};
// Banco Real's are Santander's and its IPTU.
const std::vector<Tributo> kTributosReal = [] {
    // Copies a vector that is itself built at start-up, so this definition has to stay below
    // kTributosSantander in the same file: namespace variables are initialised in the order they
    // are written.
    std::vector<Tributo> t = kTributosSantander;
    // Code 19 hides the period and value panels and keeps just the service type panel, with the
    // caption untouched.
    t.push_back({"19", 0, 0, 0, 0, 0, 0, -1, -1, -1, 1, nullptr});
    return t;
}();
// The reference column drives an edit here, not a panel: code 05 disables it, 06 and 07 enable it.
const std::vector<Tributo> kTributosUnb = {
    {"05", 1, 0, 1, 1, 0, 0, -1, -1, 0, 1, "Exercício (AAAAMMDD)"},
    {"06", 1, 0, 0, 1, 0, 0, -1, -1, 1, 1, "Exercício (AAAAMMDD)"},
    {"07", 1, 0, 0, 1, 0, 0, -1, -1, 1, 1, "Exercício (AAAAMM)"},
};
// One table serves two banks, since their panels differ in name and not in behaviour; a change
// made here reaches both. Code 22 is the one that shows the fee panel, and 16 the one that shows
// the payment-code and reference panels.
const std::vector<Tributo> kTributosItauBradesco = {
    {"16", 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, "Exercício (DDMMAAAA)"},
    {"17", 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, "Exercício (MMAAAA)"},
    {"18", 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, "Exercício (DDMMAAAA)"},
    {"22", 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, "Exercício (MMAAAA)"},
};

// A bank's tax sub-tab: the suffix of its panels' names and of its period panel and caption
// (Banco Real's have none), its payment-code panel, shown with the fee and reference panels
// (nullptr: none, the reference is an edit enabled or not), and its rows by code.
struct TributosBanco {
    const char* sufixo;
    // Kept apart from sufixo because the period panel, its caption and the reference edit may be
    // named without a suffix while the other panels carry one.
    const char* sufixoPeriodo;
    const char* codPagamento;
    // A reference, not a copy: the table named here must live as long as the object, which the
    // namespace-level vectors do.
    const std::vector<Tributo>& linhas;
};

// The steps made by fgts and tributo keep a reference to these objects, so they must stay at
// namespace level and not become locals of the method that builds a bank.
const TributosBanco kTributoBB{"BB", "BB", nullptr, kTributosBB};
const TributosBanco kTributoSantander{"Santander", "Santander", nullptr, kTributosSantander};
// With the empty period suffix the names come out as pnlDataExercicio and lblExercicio, while the
// other panels are still looked up with the Real suffix, as in pnlParcelaTributoReal.
const TributosBanco kTributoReal{"Real", "", nullptr, kTributosReal};
const TributosBanco kTributoUnb{"Unb", "Unb", nullptr, kTributosUnb};
const TributosBanco kTributoItau{"Itau", "Itau", "pnlCodigoPagamento", kTributosItauBradesco};
const TributosBanco kTributoBradesco{"Bradesco", "Bradesco", "pnlCodigoPagamentoBradesco", kTributosItauBradesco};

}  // namespace

// Applies the tables; a friend of the form so the rules' lambdas reach its private steps.
struct ArranjoModalidade {
    // The steps built below capture this object as well as the form, so a Banco must not outlive
    // the ArranjoModalidade that made it.
    TF_Titulo_Pagar_Detalhe_Modalidade& f;

    // The result is used at once by the callers, so each name written in the tables must be that
    // of a control on the form. Renaming a control means changing its string here too; the
    // compiler won't notice.
    QWidget* w(const QString& nome) const { return f.Controle(nome); }
    // The cast is unchecked, so the name must belong to a tab sheet.
    ui::TabSheet* aba(const QString& nome) const { return static_cast<ui::TabSheet*>(w(nome)); }
    void mostra(const char* nome, bool v) const { w(QLatin1String(nome))->setVisible(v); }

    // Sets the tax panels from the table row that holds the code. A code without a row changes
    // nothing, so the panels then stay as an earlier code left them.
    void painelTributo(const TributosBanco& tb, const QString& codigo) const {
        const QString suf = QLatin1String(tb.sufixo);
        const QString sp = QLatin1String(tb.sufixoPeriodo);
        for (const Tributo& t : tb.linhas) {
            if (!lista(t.codigos).contains(codigo)) continue;
            // Filters out -1, which is how a row leaves a panel as it was instead of hiding it.
            auto poe = [&](const QString& nome, int v) {
                if (v >= 0) w(nome)->setVisible(v == 1);
            };
            poe(QStringLiteral("pnlDataExercicio") + sp, t.periodo);
            poe(QStringLiteral("pnlParcelaTributo") + suf, t.parcela);
            poe(QStringLiteral("pnlReceitaTributo") + suf, t.receita);
            poe(QStringLiteral("pnlValorOutrasEntidades") + suf, t.outras);
            poe(QStringLiteral("pnlIeTributo") + suf, t.ie);
            poe(QStringLiteral("pnlDividaAtivaTributo") + suf, t.divida);
            // With a payment-code panel the reference is itself a panel, shown or hidden. Without
            // one it is a label and an edit, enabled or disabled: Santander's code 16 enables
            // lblReferenciaTributoSantander and its edit, 17 disables them and 18 leaves both
            // alone.
            if (tb.codPagamento) {
                poe(QStringLiteral("pnlHonorario") + suf, t.honorario);
                poe(QLatin1String(tb.codPagamento), t.codPagamento);
                poe(QStringLiteral("pnlNumReferencia") + suf, t.referencia);
            } else if (t.referencia >= 0) {
                w(QStringLiteral("lblReferenciaTributo") + sp)->setEnabled(t.referencia == 1);
                w(QStringLiteral("dbeReferenciaTributo") + sp)->setEnabled(t.referencia == 1);
            }
            poe(QStringLiteral("pnlTipoServicoTributo") + suf, t.servico);
            // Decoded as UTF-8, unlike the control names, because the captions hold accented
            // letters that a Latin-1 reading would garble.
            if (t.legenda) static_cast<ui::Label*>(w(QStringLiteral("lblExercicio") + sp))->setCaption(QString::fromUtf8(t.legenda));
        }
    }

    // Works in two passes: the first row that holds the code sets tabs and panels, then the
    // closing rules run over the result. A code that matches no row keeps the present tabs but
    // still gets the rules, so a control barred only for 02 and 10 ends up enabled.
    void aplica(const Banco& b, const QString& codigo) const {
        auto* pc = static_cast<ui::PageControl*>(w(QLatin1String(b.paginas)));
        for (const Linha& l : b.linhas) {
            if (!TF_Titulo_Pagar_Detalhe_Modalidade::CodigoEm(codigo, lista(l.codigos))) continue;
            const QString mostradas = QLatin1String(l.mostradas);
            // With "*" the loop is skipped and the row's own step hides the tabs it wants gone,
            // leaving the rest as they were.
            if (mostradas != QLatin1String("*")) {
                const QStringList nomes = lista(l.mostradas);
                // Pages are matched by exact object name, and one that isn't listed is hidden,
                // including a page added to the form later.
                for (int i = 0; i < pc->PageCount(); ++i) pc->Pages(i)->setTabVisible(nomes.contains(pc->Pages(i)->objectName()));
            }
            // The tab is made visible before it is brought to the front. The first step matters
            // most for "*" rows, where the loop above hasn't shown it and a former code may have
            // hidden it.
            if (l.ativa && *l.ativa) {
                aba(QLatin1String(l.ativa))->setTabVisible(true);
                pc->setActivePage(aba(QLatin1String(l.ativa)));
            }
            if (l.favorecido != Favorecido::Intocado && b.favorecido) {
                w(QLatin1String(b.favorecido))->setVisible(l.favorecido != Favorecido::Nenhum);
                w(QLatin1String(b.dadosFavorecido))->setVisible(l.favorecido == Favorecido::Ambos);
            }
            // Called after setActivePage on purpose: passoSantander writes its caption on
            // whichever page is active.
            if (l.tambem) l.tambem(f, codigo);
            break;
        }
        // These come after the row's step and so have the last word over it: a panel that tributo
        // has just shown can be hidden again here.
        for (const Regra& r : b.regras) {
            // The second half covers the empty code, which must be asked for explicitly with '' in
            // the rule's list.
            const bool dentro = TF_Titulo_Pagar_Detalhe_Modalidade::CodigoEm(codigo, lista(r.codigos)) ||
                                (QLatin1String(r.codigos).contains(QLatin1String("''")) && codigo.isEmpty());
            // For the exceto rule "02,10" on dbAgFornBB, code 02 is inside and gives false, so the
            // edit is disabled; code 01 is outside and gives true.
            const bool valor = r.somente ? dentro : !dentro;
            QWidget* c = w(QLatin1String(r.controle));
            if (r.item >= 0) static_cast<ui::RadioGroup*>(c)->setItemEnabled(r.item, valor);
            else if (r.propriedade == Propriedade::Habilitado) c->setEnabled(valor);
            else c->setVisible(valor);
        }
    }

    using M = TF_Titulo_Pagar_Detalhe_Modalidade;
    using Passo = std::function<void(M&, const QString&)>;

    // Builds the step for code 11. It returns a closure that holds tb by reference and the two tab
    // names as pointers, so the names passed in must be string literals.
    Passo fgts(const TributosBanco& tb, const char* abaTributo, const char* abaDup) const {
        return [this, &tb, abaTributo, abaDup](M& m, const QString&) {
            // The flag decides between two layouts. With 1, the tax tab appears beside the slip
            // tab but shows only its FGTS panel; with another value, the tax tab is hidden.
            const bool comFgts = m.campo("PAGAMENTO_FGTS").AsInteger() == 1;
            aba(QLatin1String(abaTributo))->setTabVisible(comFgts);
            aba(QLatin1String(abaDup))->setTabVisible(true);
            const QString s = QLatin1String(tb.sufixo);
            // The ordinary tax panels share the tab with the FGTS one and may still be shown from
            // a former code, so they are hidden in both cases.
            for (const char* p : {"pnlDadosTributo", "pnlParcelaTributo", "pnlReceitaTributo", "pnlValorOutrasEntidades",
                                  "pnlIeTributo", "pnlDividaAtivaTributo", "pnlTipoServicoTributo"})
                w(QLatin1String(p) + s)->setVisible(false);
            // Outside the loop because this panel takes the period suffix, which can differ from
            // that of the others.
            w(QStringLiteral("pnlDataExercicio") + QLatin1String(tb.sufixoPeriodo))->setVisible(false);
            w(QStringLiteral("pnlFGTS") + s)->setVisible(comFgts);
            // The record is written only in edit or insert mode, as the arrangement also runs
            // while a row is just being viewed.
            if (!comFgts && m.emEdicao()) m.campo("FINALIDADE_DOC").setAsString(QStringLiteral("98"));
            m.MontaGridCamposBoleto();
        };
    }
    // Gives MontaGridCamposBoleto the signature of a row step, for the rows that need only the
    // slip grid rebuilt.
    static void grade(M& m, const QString&) { m.MontaGridCamposBoleto(); }
    // Builds the step for the tax codes: the data panel first, then the table row of the code,
    // then the two forced hidings. The hidings come last so that they win over the servico value
    // in the row.
    Passo tributo(const TributosBanco& tb, bool escondeFgts, bool escondeServico) const {
        return [this, &tb, escondeFgts, escondeServico](M&, const QString& codigo) {
            const QString s = QLatin1String(tb.sufixo);
            w(QStringLiteral("pnlDadosTributo") + s)->setVisible(true);
            painelTributo(tb, codigo);
            // Needed where code 11 can have shown the FGTS panel on the same tab. The banks that
            // pass false leave that panel untouched.
            if (escondeFgts) w(QStringLiteral("pnlFGTS") + s)->setVisible(false);
            if (escondeServico) w(QStringLiteral("pnlTipoServicoTributo") + s)->setVisible(false);
        };
    }
    // conta, camara and servico follow the tables' convention: 1 shows the panel, 0 hides it, -1
    // leaves it. ehTributo adds the caption's prefix and the tax panels.
    Passo passoSantander(bool ehTributo, bool observacao, int conta, int camara, int servico, bool escondeFgts) const {
        return [this, ehTributo, observacao, conta, camara, servico, escondeFgts](M& m, const QString& codigo) {
            auto* lst = m.dbFormaLancamentoSantander;
            QString d = lst->Text();
            // With nothing chosen in the list, as may be when a stored row is opened, the caption
            // is taken from the record's description.
            if (d.isEmpty()) d = m.texto("DESCRICAO_MODALIDADE");
            auto* pc = static_cast<ui::PageControl*>(w(QStringLiteral("pgFormaLancSantander")));
            // Depends on aplica having already activated the row's tab; run earlier, it would
            // rename the tab of the previous code.
            pc->ActivePage()->setCaption(ehTributo ? QStringLiteral("Tributos e Impostos SEM código de barras - ") + d : d);
            // Only noted here; ExibeSantander reads it once aplica has returned and sets the panel
            // then.
            if (observacao) exibeObservacao = true;
            if (conta >= 0) mostra("pnlTipoContaSantander", conta == 1);
            if (camara >= 0) mostra("pnlCamaraCompensacaoSantander", camara == 1);
            if (servico >= 0) mostra("pnlTipoServicoSantander", servico == 1);
            if (escondeFgts) mostra("pnlFGTSSantander", false);
            // Codes 25, 26 and 27 have a tab of their own and no row in the tax table, so they get
            // the caption alone.
            if (ehTributo && codigo.size() == 2 && !CodigoEm(codigo, {QStringLiteral("25"), QStringLiteral("26"), QStringLiteral("27")}))
                painelTributo(kTributoSantander, codigo);
        };
    }

    // In the rules, code 10 disables the bank, agency and account edits, and 02 the agency and
    // account ones. DefineModalidadeBB clears columns for these same two codes, so keep both
    // places in step when a code changes.
    Banco abaBrasil() const {
        return {"pgFormaLancBB", "pnlFavorecidoBB", "pnlDadosFavorecidoBB",
                {{"01,02,03,04,05,10", "TabCreditoCCBB", "TabCreditoCCBB", Favorecido::Ambos, {}},
                 {"30,31", "TabDupBancariaBB", "TabDupBancariaBB", Favorecido::Ambos, grade},
                 {"11", "TabDupBancariaBB", "TabDupBancariaBB", Favorecido::SoNome, fgts(kTributoBB, "TabTributoBB", "TabDupBancariaBB")},
                 {"16,17,18,21,22,23,24", "TabTributoBB", "TabTributoBB", Favorecido::Nenhum, tributo(kTributoBB, true, true)}},
                {{"dbeCodBancoForn", Propriedade::Habilitado, false, "10"},
                 {"dbAgFornBB", Propriedade::Habilitado, false, "02,10"},
                 {"dbDigAgFornBB", Propriedade::Habilitado, false, "02,10"},
                 {"dbCcFornBB", Propriedade::Habilitado, false, "02,10"},
                 {"dbDigCcFornBB", Propriedade::Habilitado, false, "02,10"},
                 {"rgTipoServicoBB", Propriedade::Habilitado, false, "05", 0},
                 {"rgTipoServicoDupBB", Propriedade::Habilitado, false, "30,31"},
                 {"pnlTipoServPagBB", Propriedade::Visivel, false, "04"},
                 {"ckPagFGTSBB", Propriedade::Visivel, true, "11"}}};
    }

    // The radio items are ruled one by one, each with the codes that allow it. Code 05 is in the
    // lists of items 0, 2, 5 and 8 of rgTipoServicoBradesco, so those four are enabled and the
    // rest disabled. For 45 and 47 the payee panels are left alone.
    Banco abaBradescoCnab240() const {
        return {"pgFormaLancBradesco", "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco",
                {{"01,02,03,04,05,10,41,43", "TabCreditoCCBradesco", "TabCreditoCCBradesco", Favorecido::Ambos, {}},
                 {"11", "TabContasTributosComCodigoBarras", "TabContasTributosComCodigoBarras", Favorecido::Ambos,
                  [](M& m, const QString&) { m.AjustaLayoutContasTributos(QStringLiteral("B")); }},
                 {"19,30,31", "TabDupBancariaBradesco", "TabDupBancariaBradesco", Favorecido::Ambos, grade},
                 {"16,17,18,22", "TabTributoBradesco", "TabTributoBradesco", Favorecido::SoNome, tributo(kTributoBradesco, false, false)},
                 {"25,27", "TabIpvaBradeco", "TabIpvaBradeco", Favorecido::SoNome, {}},
                 {"45,47", "TabPix", "TabPix", Favorecido::Intocado, [this](M& m, const QString& codigo) { pixBradesco(m, codigo); }}},
                {{"dbAgFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"dbDigAgFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"dbCcFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"dbDigCcFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"lblAgFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"lblDigAgFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"lblContaFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"lblDigContaFornBradesco", Propriedade::Habilitado, false, "02,10"},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,05,10,41", 0},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,10,41", 1},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,05,10,30,31,41,43", 2},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "16,17,18,19,21,22,25,27", 3},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,04,10,41", 4},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,05,10,41", 5},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,10,41", 6},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,10,41", 7},
                 {"rgTipoServicoBradesco", Propriedade::Habilitado, true, "01,02,03,05,06,10,30,31,41,43", 8},
                 {"rgTipoServicoDupBradesco", Propriedade::Habilitado, true, "30,31", 0},
                 {"rgTipoServicoDupBradesco", Propriedade::Habilitado, true, "13,30,31", 1},
                 {"rgTipoServicoDupBradesco", Propriedade::Habilitado, true, "19,28", 2}}};
    }

    // Two rows use "*", for the tax codes and for 45 and 47. Their steps name the tabs to hide, so
    // the credit tab keeps the state it had, and a new tab on this page control must be added to
    // those lists if it should disappear as well.
    Banco abaItau() const {
        // Shared by items 2 and 8 of rgTipoServicoItau, which are allowed for exactly the same
        // codes.
        const char* itauItem2 = "01,02,03,05,06,07,10,13,30,31,41,43";
        return {"pgFormaLancItau", "pnlFavorecidoItau", "pnlDadosFavorecidoItau",
                {{"01,02,03,05,06,07,10,41,43,60", "TabCreditoCCItau", "TabCreditoCCItau", Favorecido::Ambos, {}},
                 {"13,19,28,30,31", "TabDupBancariaItau", "TabDupBancariaItau", Favorecido::Ambos,
                  [this](M& m, const QString& codigo) {
                      // The row serves five codes but the payer panel belongs to 30 and 31; for
                      // 13, 19 and 28 it is hidden explicitly, since a former code may have shown
                      // it.
                      mostra("pnlPagadorItau", CodigoEm(codigo, {QStringLiteral("30"), QStringLiteral("31")}));
                      m.MontaGridCamposBoleto();
                  }},
                 {"16,17,18,22", "TabTributoItau", "*", Favorecido::SoNome,
                  [this](M& m, const QString& codigo) {
                      for (const char* t : {"TabDupBancariaItau", "TabIpvaItau", "tbPIX"}) aba(QLatin1String(t))->setTabVisible(false);
                      // Builds the common tax step and runs it at once, after the other tabs are
                      // out of the way.
                      tributo(kTributoItau, false, false)(m, codigo);
                  }},
                 {"25,27", "TabIpvaItau", "TabIpvaItau", Favorecido::SoNome, {}},
                 {"45,47", "tbPIX", "*", Favorecido::Intocado, [this](M& m, const QString& codigo) { pixItau(m, codigo); }}},
                {{"dbAgFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"dbDigAgFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"dbCcFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"dbDigCcFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"lblAgFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"lblDigAgFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"lblContaFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"lblDigContaFornItau", Propriedade::Habilitado, false, "02,10"},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, "01,02,03,05,10,41", 0},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, "01,02,03,10,41", 1},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, itauItem2, 2},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, "16,17,18,19,21,22,25,27,28,29", 3},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, "01,02,03,10,41,60", 4},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, "01,02,03,05,10,41", 5},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, "01,02,03,10,41", 6},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, "01,02,03,10,41", 7},
                 {"rgTipoServicoItau", Propriedade::Habilitado, true, itauItem2, 8},
                 {"rgTipoServicoDupItau", Propriedade::Habilitado, true, "13,30,31", 0},
                 {"rgTipoServicoDupItau", Propriedade::Habilitado, true, "13,30,31", 1},
                 {"rgTipoServicoDupItau", Propriedade::Habilitado, true, "19,28", 2}}};
    }

    // Codes 20, 41 and 43 have a row apart from 01, 02, 03 and 10 because they leave the period
    // and FGTS panels as they are. Both rows show the same tab and payee panels.
    Banco abaReal() const {
        return {"pgFormaLancReal", "pnlFavorecidoReal", "pnlDadosFavorecidoReal",
                {{"01,02,03,10", "TabCreditoCCReal", "TabCreditoCCReal", Favorecido::Ambos,
                  [this](M&, const QString&) {
                      // The name has no bank suffix, in line with the empty sufixoPeriodo of
                      // kTributoReal.
                      mostra("pnlDataExercicio", false);
                      mostra("pnlFGTSReal", false);
                  }},
                 {"20,41,43", "TabCreditoCCReal", "TabCreditoCCReal", Favorecido::Ambos, {}},
                 {"11", "TabDupBancariaReal", "TabDupBancariaReal", Favorecido::SoNome, fgts(kTributoReal, "TabTributoReal", "TabDupBancariaReal")},
                 {"30,31", "TabDupBancariaReal", "TabDupBancariaReal", Favorecido::Ambos, grade},
                 {"16,17,18,19,22,23,24", "TabTributoReal", "TabTributoReal", Favorecido::Nenhum, tributo(kTributoReal, true, false)},
                 {"25,26,27", "TabIpvaReal", "TabIpvaReal", Favorecido::Nenhum, {}}},
                {{"pnlParcelaIpvaReal", Propriedade::Visivel, false, "27"},
                 {"dbeCodBancoFornReal", Propriedade::Habilitado, false, "01"},
                 {"psqBancoReal1", Propriedade::Habilitado, false, "01"},
                 {"dbCcFornReal", Propriedade::Habilitado, false, "02,10"},
                 {"dbDigCcFornReal", Propriedade::Habilitado, false, "02,10"},
                 {"rgTipoServicoDupReal", Propriedade::Habilitado, false, "30,31"},
                 {"ckPagFGTSReal", Propriedade::Visivel, true, "11"}}};
    }

    // Here 05, 06 and 07 are tax codes, unlike in the other tables, so code lists can't be copied
    // between banks. In rgTipoServicoUnb, code 02 enables items 0 to 3 and disables 4 and 5; 04 or
    // no code does the reverse.
    Banco abaUnibanco() const {
        return {"pgFormaLancUnb", "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb",
                {{"01,02,03,04", "TabCreditoCCUnb", "TabCreditoCCUnb", Favorecido::Ambos, {}},
                 {"30,31", "TabDupBancariaUnb", "TabDupBancariaUnb", Favorecido::Ambos, grade},
                 {"05,06,07", "TabTributoUnb", "TabTributoUnb", Favorecido::SoNome, tributo(kTributoUnb, true, false)}},
                {{"pnlReceitaTributoUnb", Propriedade::Visivel, true, "05"},
                 {"psqCodPagGPSUnb", Propriedade::Visivel, true, "07"},
                 {"pnlTipoDocumentoTribUnb", Propriedade::Visivel, true, "07"},
                 {"rgCamaraCompensacaoUnb", Propriedade::Habilitado, true, "01", 2},
                 {"rgTipoServicoUnb", Propriedade::Habilitado, true, "01,02", 0},
                 {"rgTipoServicoUnb", Propriedade::Habilitado, true, "01,02", 1},
                 {"rgTipoServicoUnb", Propriedade::Habilitado, true, "01,02", 2},
                 {"rgTipoServicoUnb", Propriedade::Habilitado, true, "01,02", 3},
                 {"rgTipoServicoUnb", Propriedade::Habilitado, true, "04,''", 4},
                 {"rgTipoServicoUnb", Propriedade::Habilitado, true, "04,''", 5}}};
    }

    // The credit codes differ only in the arguments of passoSantander: 03 alone shows the account
    // type and clearing panels, and 35 alone leaves out the observation panel. There are no
    // closing rules; ExibeSantander sets the bank controls itself after the table is applied.
    Banco abaSantander() const {
        return {"pgFormaLancSantander", "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander",
                {{"01,05,10", "TabCreditoCCSantander", "TabCreditoCCSantander", Favorecido::Ambos, passoSantander(false, true, 0, 0, 1, true)},
                 {"20", "TabCreditoCCSantander", "TabCreditoCCSantander", Favorecido::Ambos, passoSantander(false, true, 0, 0, 1, false)},
                 {"03", "TabCreditoCCSantander", "TabCreditoCCSantander", Favorecido::Ambos, passoSantander(false, true, 1, 1, 1, true)},
                 {"35", "TabCreditoCCSantander", "TabCreditoCCSantander", Favorecido::Ambos, passoSantander(false, false, 0, 0, 1, false)},
                 {"11", "TabContasTributosComCodigoBarrasSantander", "TabContasTributosComCodigoBarrasSantander", Favorecido::Ambos,
                  [this](M& m, const QString& codigo) {
                      // The three -1 leave the account, clearing and service panels untouched, so
                      // this call only sets the tab's caption.
                      passoSantander(false, false, -1, -1, -1, false)(m, codigo);
                      m.AjustaLayoutContasTributos(QStringLiteral("B"));
                      // Rewritten each time the arrangement runs in edit mode, so another value
                      // can't be kept in this column for code 11.
                      if (m.emEdicao()) m.campo("FINALIDADE_DOC").setAsString(QStringLiteral("98"));
                      m.MontaGridCamposBoleto();
                  }},
                 {"30,31", "TabDupBancariaSantander", "TabDupBancariaSantander", Favorecido::Ambos,
                  [this](M& m, const QString& codigo) {
                      passoSantander(false, false, -1, -1, -1, false)(m, codigo);
                      m.MontaGridCamposBoleto();
                  }},
                 {"16,17,18,22,23,24", "TabTributoSantander", "TabTributoSantander", Favorecido::Nenhum, passoSantander(true, false, -1, -1, -1, false)},
                 {"25,26,27", "TabIpvaSantander", "TabIpvaSantander", Favorecido::Nenhum, passoSantander(true, false, -1, -1, -1, false)}},
                {}};
    }

    // The codes have three digits here and are compared as text, so the leading zero is part of
    // the code.
    Banco abaCitibank() const {
        return {"pgFormaLancCtb", "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb",
                {{"071,072,073,083", "TabCreditoCCCtb", "TabCreditoCCCtb", Favorecido::Ambos, {}},
                 {"081", "TabDupBancariaCtb", "TabDupBancariaCtb", Favorecido::Ambos, grade}},
                {{"pnlFilialCCCtb", Propriedade::Visivel, true, "073"}}};
    }


    // Code 45 pays by key and 47 by QR code, so exactly one of the two groups of fields is
    // enabled. The disabled one keeps its content; nothing is cleared here.
    void pixBradesco(TF_Titulo_Pagar_Detalhe_Modalidade& m, const QString& codigo) const {
        const bool chave = codigo == QLatin1String("45");
        m.cxDBRG_tipo_chave_pix->setEnabled(chave);
        m.DBM_chave_pix->setEnabled(chave);
        m.DBM_pix_qrcode->setEnabled(!chave);
        // Set on every arrangement in edit mode, not just on a new row, so it replaces a value
        // stored before.
        if (m.emEdicao()) m.campo("FINALIDADE_DOC").setAsString(QStringLiteral("01"));
    }
    // The row is a "*" one, so the slip, tax and IPVA tabs are hidden here. The choice between key
    // and QR code follows the same test on 45 as pixBradesco, on this bank's own controls and with
    // its own document purpose.
    void pixItau(TF_Titulo_Pagar_Detalhe_Modalidade& m, const QString& codigo) const {
        for (const char* t : {"TabDupBancariaItau", "TabTributoItau", "TabIpvaItau"}) aba(QLatin1String(t))->setTabVisible(false);
        const bool chave = codigo == QLatin1String("45");
        m.cxTipoChave->setEnabled(chave);
        m.memoChave->setEnabled(chave);
        m.memoQRCode->setEnabled(!chave);
        if (m.emEdicao()) m.campo("FINALIDADE_DOC").setAsString(QStringLiteral("20"));
    }

    static bool CodigoEm(const QString& c, const QStringList& l) { return TF_Titulo_Pagar_Detalhe_Modalidade::CodigoEm(c, l); }

    // Mutable because the row steps are built and run through const methods. It starts false with
    // each ArranjoModalidade, so a code that doesn't ask for the panel gets it hidden.
    mutable bool exibeObservacao = false;
};

// Entry point of the arrangement. Does nothing while the table is closed, since both the code and
// the defaults are read from the current row.
void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeCamposModalidade() {
    if (!MainTable || !MainTable->Active()) return;
    // Both are hidden before the bank's arrangement and shown again only by one that needs them;
    // otherwise they would linger after a change of bank or code.
    static_cast<ui::TabSheet*>(Controle(QStringLiteral("TabPix")))->setTabVisible(false);
    Controle(QStringLiteral("pnlObservacao"))->setVisible(false);
    // The bank's row holds a pointer to one of the Exibe methods. Without a row or a pointer the
    // tabs stay as they are and only the defaults below are handled.
    if (const BancoModalidade* b = bancoDaModalidade(); b && b->exibe) (this->*b->exibe)(codigoModalidade());
    // Must come after the arrangement: the defaults are chosen by which panels and tabs are
    // visible at this point.
    PadroesFavorecido();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeBrasil(const QString& codigo) {
    // The local object has to outlive the table. The Banco is a temporary that ends with the next
    // statement, before the object its steps point to. The other table-driven methods below follow
    // the same pattern.
    ArranjoModalidade a{*this};
    a.aplica(a.abaBrasil(), codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeBradescoCnab240(const QString& codigo) {
    ArranjoModalidade a{*this};
    a.aplica(a.abaBradescoCnab240(), codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeItau(const QString& codigo) {
    ArranjoModalidade a{*this};
    a.aplica(a.abaItau(), codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeReal(const QString& codigo) {
    ArranjoModalidade a{*this};
    a.aplica(a.abaReal(), codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeUnibanco(const QString& codigo) {
    ArranjoModalidade a{*this};
    a.aplica(a.abaUnibanco(), codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeSantander(const QString& codigo) {
    ArranjoModalidade a{*this};
    a.aplica(a.abaSantander(), codigo);
    // The payee's bank is Santander's own for a credit in its account, and the supplier's while no payee is on the title.
    const bool banco = codigo != QLatin1String("01") && codigoFavorecido() == 0;
    // Done after aplica because it depends on the title's payee as well as on the code, which a
    // Regra can't express.
    Controle(QStringLiteral("dbeCodBancoFornSantander"))->setEnabled(banco);
    Controle(QStringLiteral("psqBancoSantander1"))->setEnabled(banco);
    // Valid only once aplica has run, as the flag is raised by the row's step. Codes 01, 03, 05,
    // 10 and 20 raise it.
    Controle(QStringLiteral("pnlObservacao"))->setVisible(a.exibeObservacao);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeCitibank(const QString& codigo) {
    ArranjoModalidade a{*this};
    a.aplica(a.abaCitibank(), codigo);
    // Calls the edit's exit handler by hand, with no sender, so that its work is also done when
    // the tab is merely arranged and the user hasn't left the field.
    if (static_cast<ui::TabSheet*>(Controle(QStringLiteral("TabCreditoCCCtb")))->TabVisible()) dbeFilialCitiBankExit(nullptr);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeBradesco(const QString& codigo) { ArranjaBradesco(codigo, false); }

// The code isn't used: this bank and the three after it have no table here, but a step that shows
// and a step that clears, run in that order.
void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeBanrisul(const QString&) {
    MostraModalidadeBanrisul();
    LimpaCamposBanrisul();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeSafra(const QString&) {
    MostraModalidadeSafra();
    LimpaCamposSafra();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeSofisa(const QString&) {
    MostraModalidadeSofisa();
    LimpaCamposSofisa();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExibeSicoob(const QString&) {
    MostraModalidadeSicoob();
    LimpaCamposSicoob();
}

// Returns 0 both when the title form doesn't exist and when the column holds 0; callers read 0 as
// no payee on the title.
double TF_Titulo_Pagar_Detalhe_Modalidade::codigoFavorecido() const {
    return F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsFloat() : 0;
}

// The order matters: supplier defaults fill empty fields, then the payer and drawer are completed,
// then the title's own payee overwrites the supplier, and at the end whatever lies in a hidden
// panel is cleared.
void TF_Titulo_Pagar_Detalhe_Modalidade::PadroesFavorecido() {
    if (!F_Titulo_Pagar) return;
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    auto titulo = [&t](const char* c) { return t.FieldByName(QLatin1String(c)).Value(); };
    // isHidden tells whether the panel itself was hidden. isVisible would also be false for a
    // panel on a page behind another or on a form not yet shown, and the defaults would be missed.
    auto proprio = [this](const char* n) { return !Controle(QLatin1String(n))->isHidden(); };
    auto abaVisivel = [this](const char* n) { return static_cast<ui::TabSheet*>(Controle(QLatin1String(n)))->TabVisible(); };
    auto vazio = [this](const char* c) { return texto(c).isEmpty(); };
    // The payee's fields are filled or cleared on a new row only, so reopening a stored one never
    // changes them.
    const bool novo = inserindo();
    // Filled only when empty and when a payee panel or bank tab from this list is showing, so a
    // name already typed stays.
    if (novo && vazio("RAZAO_SOCIAL_FAVORECIDO") &&
        (proprio("pnlFavorecidoBradesco") || proprio("pnlFavorecidoBB") || proprio("pnlFavorecidoReal") ||
         proprio("pnlFavorecidoSantander") || proprio("pnlFavorecidoUnb") || proprio("pnlFavorecidoCtb") || abaVisivel("TabBradesco") ||
         abaVisivel("TabBradescoCNAB240") || abaVisivel("TabHSBC") || proprio("PnlFavorecidoSicoob")))
        campo("RAZAO_SOCIAL_FAVORECIDO").setValue(titulo("RAZAO_SOCIAL_FORNECEDOR"));
    // The Itaú payer and drawer belong to Itaú's rows only: another bank's row, reopened, is left as stored.
    const BancoModalidade* banco = bancoDaModalidade();
    const bool itau = banco && banco->pagadorSacador && proprio("pnlFavorecidoItau");
    if (itau) {
        // The parameter changes with the title, so the query is closed and opened again. This
        // happens in view mode too; only the writes below wait for edit mode.
        Q_EmpresaLocal->Close();
        Q_EmpresaLocal->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsFloat());
        Q_EmpresaLocal->Open();
        if (emEdicao()) {
            // Copies the payee's name as the row holds it at this moment, and only into an empty
            // drawer.
            if (vazio("RAZAO_SOCIAL_SACADOR")) campo("RAZAO_SOCIAL_SACADOR").setValue(campo("RAZAO_SOCIAL_FAVORECIDO").Value());
            // The payer's name decides for all three columns: if it is filled, the person type and
            // document are left alone too, so they can't come from a different company than the
            // name.
            if (!Q_EmpresaLocal->IsEmpty() && vazio("RAZAO_SOCIAL_PAGADOR")) {
                campo("RAZAO_SOCIAL_PAGADOR").setValue(Q_EmpresaLocal->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
                campo("TIPO_PESSOA_PAGADOR").setValue(Q_EmpresaLocal->FieldByName(QStringLiteral("TIPO_PESSOA")).Value());
                campo("CNPJ_CPF_PAGADOR").setValue(Q_EmpresaLocal->FieldByName(QStringLiteral("CGC")).Value());
            }
        }
    }
    // For several banks this looks at the inner data panel, not the outer one used for the name.
    // With pnlFavorecidoBB shown and pnlDadosFavorecidoBB hidden, as for code 11, that pair fills
    // the name but not the document.
    if (novo && vazio("CNPJ_CPF_FAVORECIDO") &&
        (abaVisivel("TabHSBC") || abaVisivel("TabBradesco") || proprio("pnlDadosFavorecidoBB") || proprio("pnlDadosFavorecidoReal") ||
         proprio("pnlDadosFavorecidoUnb") || proprio("pnlDadosFavorecidoCtb") || proprio("pnlFavorecidoSantander") ||
         proprio("pnlFavorecidoBradesco") || proprio("PnlFavorecidoSicoob"))) {
        campo("TIPO_PESSOA_FAVORECIDO").setValue(titulo("TIPO_PESSOA_FORNECEDOR"));
        campo("CNPJ_CPF_FAVORECIDO").setValue(titulo("CGC_FORNECEDOR"));
    }
    // Placed after the supplier's document is filled in, so the drawer can take a payee document
    // that was only just set. Person type and document go together.
    if (itau && emEdicao() && vazio("CNPJ_CPF_SACADOR")) {
        campo("TIPO_PESSOA_SACADOR").setValue(campo("TIPO_PESSOA_FAVORECIDO").Value());
        campo("CNPJ_CPF_SACADOR").setValue(campo("CNPJ_CPF_FAVORECIDO").Value());
    }
    // A payee on the title wins over the supplier: these writes don't test for empty fields and
    // replace the defaults set above, bank details included.
    if (novo && codigoFavorecido() != 0) {
        campo("TIPO_PESSOA_FAVORECIDO").setValue(titulo("TIPO_PESSOA_FORNECEDOR"));
        campo("CNPJ_CPF_FAVORECIDO").setValue(titulo("CGC_FAVORECIDO"));
        campo("CODIGO_BANCO_FORNECEDOR").setValue(titulo("CODIGO_BANCO_FAVORECIDO_CCE"));
        campo("CODIGO_AGENCIA_FORNECEDOR").setValue(titulo("AGENCIA_FAVORECIDO_CCE"));
        campo("CONTA_CORRENTE_FORNECEDOR").setValue(titulo("CONTA_FAVORECIDO_CCE"));
        campo("DIGITO_AGENCIA_FORNECEDOR").setValue(titulo("DIGITO_AGENCIA_CCE"));
        campo("DIGITO_CONTA_FORNECEDOR").setValue(titulo("DIGITO_CONTA_FAVORECIDO_CCE"));
        campo("RAZAO_SOCIAL_FAVORECIDO").setValue(titulo("RAZAO_FAVORECIDO"));
    }
    // From here on only banks whose row names the controls to check are concerned; the others keep
    // the defaults even when the panel is hidden.
    if (!novo || !banco || !banco->favorecidoOculto) return;
    // The bank's row may name a tab sheet or a plain panel. A sheet is judged by whether its tab
    // is shown, any other control by its own hidden flag.
    auto escondido = [&](const char* nome) {
        QWidget* c = Controle(QLatin1String(nome));
        if (auto* a = dynamic_cast<ui::TabSheet*>(c)) return !a->TabVisible();
        return c->isHidden();
    };
    // Takes back a default that the user couldn't see or correct, since the payee step above
    // writes the fields without looking at the panels.
    if (!campo("RAZAO_SOCIAL_FAVORECIDO").IsNull() && escondido(banco->favorecidoOculto)) campo("RAZAO_SOCIAL_FAVORECIDO").Clear();
    // Tested on its own control, so a code that shows the name panel alone keeps the name and
    // loses the person type and document.
    if (!campo("CNPJ_CPF_FAVORECIDO").IsNull() && escondido(banco->dadosFavorecidoOculto)) {
        campo("TIPO_PESSOA_FAVORECIDO").Clear();
        campo("CNPJ_CPF_FAVORECIDO").Clear();
    }
}

// Turns the position chosen in dbFormaLancamento into a payment code and sets the columns that go
// with it. Writes nothing unless the row is being edited or inserted.
void TF_Titulo_Pagar_Detalhe_Modalidade::DefineModalidadeBB() {
    // Banco do Brasil's list only, while its tab is the paying bank's.
    if (!MainTable || !abaDoBanco(TabBrasil)) return;
    // The flag passed to tambem is true on insertion. Steps that ignore it also act when an
    // existing row is edited.
    struct Item {
        const char* codigo;
        std::function<void(TF_Titulo_Pagar_Detalhe_Modalidade&, bool)> tambem;
    };
    // The names are copied into a vector held by the closure, because the array behind an
    // initializer_list is gone by the time the step runs.
    auto vazia = [](std::initializer_list<const char*> colunas) {
        return [colunas = std::vector<const char*>(colunas)](TF_Titulo_Pagar_Detalhe_Modalidade& f, bool) {
            for (const char* c : colunas) f.campo(c).Clear();
        };
    };
    // Writes on insertion only, so picking another item on a stored row keeps its document
    // purpose. The pointer is kept as it is, so v must be a literal.
    auto finalidade = [](const char* v) {
        return [v](TF_Titulo_Pagar_Detalhe_Modalidade& f, bool novo) {
            if (novo) f.campo("FINALIDADE_DOC").setAsString(QLatin1String(v));
        };
    };
    // The position in this table is the position in the list control, not a numeric order: index 6
    // is code 30 and index 8 is code 11. Adding or moving an item in one requires the same in the
    // other. Being static, it is built once and shared, so the steps take the form as a parameter
    // and must not capture it.
    static const std::vector<Item> itens = {
        {"01", [](TF_Titulo_Pagar_Detalhe_Modalidade& f, bool) {
             // For code 01 the bank column is set to the tab's own bank code, replacing what was
             // there, on a stored row too.
             f.campo("CODIGO_BANCO_FORNECEDOR").setAsFloat(f.codigoDaAba(f.TabBrasil));
             f.campo("TIPO_CONTRIBUINTE").Clear();
             f.campo("ID_CONTRIBUINTE").Clear();
         }},
        {"02", vazia({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"})},
        {"03", vazia({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"})},
        {"04", [](TF_Titulo_Pagar_Detalhe_Modalidade& f, bool) {
             // Unlike the finalidade steps, this one isn't limited to insertion: code 04 forces 30
             // when a stored row is edited as well.
             f.campo("FINALIDADE_DOC").setAsString(QStringLiteral("30"));
             f.campo("TIPO_CONTRIBUINTE").Clear();
             f.campo("ID_CONTRIBUINTE").Clear();
         }},
        {"05", finalidade("20")},
        {"10", vazia({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                      "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})},
        {"30", finalidade("98")}, {"31", finalidade("98")}, {"11", finalidade("98")}, {"16", finalidade("98")}, {"17", finalidade("98")},
        {"18", [](TF_Titulo_Pagar_Detalhe_Modalidade& f, bool novo) {
             // An existing row keeps its purpose, revenue code and accumulated revenue; the three
             // values are starting points for a new one.
             if (!novo) return;
             f.campo("FINALIDADE_DOC").setAsString(QStringLiteral("98"));
             f.campo("CODIGO_RECEITA_TRIBUTO").setAsString(QStringLiteral("6106"));
             f.campo("VALOR_RECEITA_BRUTA_ACUMULADA").setAsFloat(0);
         }},
        {"21", finalidade("98")}, {"22", finalidade("98")}, {"23", finalidade("98")}, {"24", finalidade("98")},
    };
    if (!emEdicao()) return;
    // Cleared before the position is checked, so these two columns are emptied even when no item
    // is selected.
    campo("CODIGO_PARAMETRO_PAG_INSS").Clear();
    campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
    const bool novo = inserindo();
    if (novo) {
        reiniciaTipoPessoa();
        // The general default, written before the item's step so that the step can replace it: for
        // index 6 the column goes from 20 to 98, while code 03 has no purpose of its own and keeps
        // 20.
        campo("FINALIDADE_DOC").setAsString(QStringLiteral("20"));
    }
    const int i = dbFormaLancamento->ItemIndex();
    // No selection (-1) or a position beyond the table leaves the stored payment code as it is.
    if (i < 0 || i >= int(itens.size())) return;
    campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(itens[i].codigo));
    // Called without testing for an empty function, which would throw, so each item of the table
    // must have a step.
    itens[i].tambem(*this, novo);
}
