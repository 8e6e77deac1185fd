// The control tree of the modality form: the bank panel, then one tab per bank with its
// payment-form list, amount, payee panels and sub-tabs. Every data control joins the list that
// LigaDados binds; names are those the arrangement tables and the handlers use.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/serial/ComLed.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/CtrlGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Lays controls out in rows of label and control pairs, three pairs a row.
class Grade {
public:
    // The grid becomes the layout of dono, which then owns it, so the Grade object itself can be a
    // local that ends with the builder. Qt allows one layout per widget, so dono must not have one
    // already; this is why builders that stack several parts give each part a panel of its own.
    explicit Grade(QWidget* dono) : dono_(dono), g_(new QGridLayout(dono)) { g_->setContentsMargins(4, 4, 4, 4); }
    // An empty rotulo makes no label, yet the control still sits in the control column of its
    // pair, so it lines up with labelled ones above and below. Labels made here have no name;
    // where a label must be found later, it is made by the caller.
    void poe(const QString& rotulo, QWidget* w, int largura = 1) {
        poeComRotulo(rotulo.isEmpty() ? nullptr : new ui::Label(dono_, {}, rotulo), w, largura);
    }
    // The same with a label of the caller's (one a test finds by name).
    void poeComRotulo(QWidget* rotulo, QWidget* w, int largura) {
        // Starts a new row when the control would pass the third pair. With coluna_ at 2 and
        // largura 2 the sum is 4, so the control goes to pair 0 of the next row. largura must lie
        // between 1 and 3, since a wider control would run past the sixth grid column even on a
        // fresh row.
        if (coluna_ + largura > 3) quebra();
        if (rotulo) g_->addWidget(rotulo, linha_, coluna_ * 2);
        // A pair takes two grid columns, label then control, and a wide control also covers the
        // label columns it passes. With coluna_ 1 and largura 2 it starts at grid column 3 and
        // spans 3, ending at column 5, the last one.
        g_->addWidget(w, linha_, coluna_ * 2 + 1, 1, largura * 2 - 1);
        coluna_ += largura;
    }
    // Closes a half-filled row first, so the control cannot land on top of placed ones. Afterwards
    // linha_ points at a free row with coluna_ still 0, so a following quebra leaves no gap.
    void linhaInteira(QWidget* w) {
        quebra();
        g_->addWidget(w, linha_, 0, 1, 6);
        ++linha_;
    }
    // Does nothing on a row that is still empty, so callers may ask for a break twice, or after
    // linhaInteira, without making a blank row.
    void quebra() {
        if (coluna_ > 0) ++linha_;
        coluna_ = 0;
    }
    // Call it once, after the last control. The empty row below the controls takes all spare
    // height and the last control column the spare width, which keeps the controls together at the
    // top instead of spread over the tab.
    void fim() {
        quebra();
        g_->setRowStretch(linha_ + 1, 1);
        g_->setColumnStretch(5, 1);
    }

private:
    QWidget* dono_;
    QGridLayout* g_;
    // coluna_ counts pairs, not grid columns. It can rest at 3 after a full row; the next control
    // then wraps because any width added exceeds 3.
    int linha_ = 0, coluna_ = 0;
};

// The position is the meaning: item 0 is the bar code and item 1 the typed line. Both layout
// groups start at index 0 and the label over the slip's bar-code edit starts with the text of item
// 0, so reordering the list would change what a stored index says.
const QStringList kLayouts{QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")};

}  // namespace

// Makes the tree; everything lives in the form's widget tree, looked up by name.
struct ConstrutorModalidade {
    // Reference to the form being built. The builder is a local of criaTela, so nothing that runs
    // later, such as an event handler, may keep the builder's own address.
    TF_Titulo_Pagar_Detalhe_Modalidade& f;
    // Refers to the form's dadosLigados_. The helpers below add each data control they make, so
    // one created directly with new stays unbound unless its maker pushes it or gives it a data
    // source itself.
    std::vector<QWidget*>& ligados;
    const BancoModalidade* banco = nullptr;  // the row whose tab is being built

    // Sets the column but not the data source. An empty nome is allowed and used for edits that
    // nothing needs to find by name. The control belongs to pai, and adding it to the layout of
    // another widget moves it there.
    ui::DBEdit* edit(QWidget* pai, const QString& nome, const QString& campo) {
        auto* e = new ui::DBEdit(pai, nome);
        e->setDataField(campo);
        ligados.push_back(e);
        return e;
    }
    ui::DBMemo* memo(QWidget* pai, const QString& nome, const QString& campo) {
        auto* e = new ui::DBMemo(pai, nome);
        e->setDataField(campo);
        e->setFixedHeight(48);
        ligados.push_back(e);
        return e;
    }
    ui::DBText* dbtexto(QWidget* pai, const QString& nome, const QString& campo) {
        auto* e = new ui::DBText(pai, nome);
        e->setDataField(campo);
        ligados.push_back(e);
        return e;
    }
    // itens and valores are paired by position and must have the same length: with {"Física",
    // "Jurídica"} and {"F", "J"}, the second choice stands for "J" in the column. When adding a
    // choice, extend both lists at the same place.
    ui::DBRadioGroup* grupo(QWidget* pai, const QString& nome, const QString& legenda, const QString& campo,
                            const QStringList& itens, const QStringList& valores, int colunas = 1) {
        auto* g = new ui::DBRadioGroup(pai, nome, legenda);
        g->setDataField(campo);
        g->setItems(itens);
        g->setValues(valores);
        g->setColumns(colunas);
        ligados.push_back(g);
        return g;
    }
    // The column holds the texts "1" and "0" for ticked and cleared, so code that reads it must
    // compare with these and not with a boolean word.
    ui::DBCheckBox* marca(QWidget* pai, const QString& nome, const QString& legenda, const QString& campo) {
        auto* c = new ui::DBCheckBox(pai, nome, legenda);
        c->setDataField(campo);
        c->setValueChecked(QStringLiteral("1"));
        c->setValueUnchecked(QStringLiteral("0"));
        ligados.push_back(c);
        return c;
    }
    // Without a bevel the panel is invisible in itself and serves only to group controls, so that
    // a whole group can be shown or hidden in one call.
    ui::Panel* painel(QWidget* pai, const QString& nome) {
        auto* p = new ui::Panel(pai, nome);
        p->setBevelOuter(ui::bvNone);
        return p;
    }
    // Only the caption and hint are set. The caller ties the button to its edit with
    // setSearchButton where there is one, and no click handler is attached here.
    ui::SpeedButton* botao(QWidget* pai, const QString& nome, const QString& dica) {
        auto* b = new ui::SpeedButton(pai, nome, QStringLiteral("..."));
        b->setHint(dica);
        return b;
    }
    // Bound to the description column, so the text of the choice is what the row holds, unlike
    // consulta, which binds the code. The drop-down-list style lets the user pick but not type.
    // The builders pass an empty list, so the items have to be set after the tree is made.
    ui::DBComboBox* lista(QWidget* pai, const QString& nome, const QStringList& itens) {
        auto* c = new ui::DBComboBox(pai, nome);
        c->setDataField(QStringLiteral("DESCRICAO_MODALIDADE"));
        c->setStyle(ui::csDropDownList);
        c->setItems(itens);
        ligados.push_back(c);
        return c;
    }
    // Shows descriptions but ties the row to the code, through the key field of the same name in
    // the list source. The tabs using it share the one DS_ModalidadePagFor, so its contents have
    // to be those of the paying bank in use.
    ui::DBLookupComboBox* consulta(QWidget* pai, const QString& nome) {
        auto* c = new ui::DBLookupComboBox(pai, nome);
        c->setDataField(QStringLiteral("MODALIDADE_PAGAMENTO"));
        c->setListSource(f.DS_ModalidadePagFor);
        c->setKeyField(QStringLiteral("MODALIDADE_PAGAMENTO"));
        c->setListField(QStringLiteral("DESCRICAO_MODALIDADE"));
        c->setMinimumWidth(380);
        ligados.push_back(c);
        return c;
    }

    // The tab's head: its list, the amount, the payee panel with its inner data panel.
    ui::PageControl* cabeca(ui::TabSheet* aba, QWidget* listaForma, const QString& valor, const QString& pnlFav,
                            const QString& editFav, const QString& pnlDados, const QString& grupoPessoa,
                            const QString& editCnpj, const QString& paginas) {
        // The order of the widgets in this layout is relied on: head panel 0, payee panel 1, page
        // control 2. montaSantander inserts its remark panel at index 2 and would put it elsewhere
        // if a part were added before it.
        auto* l = new QVBoxLayout(aba);
        auto* topo = painel(aba, {});
        Grade gt(topo);
        // listaForma arrives as a child of the tab. Putting it into the grid of topo makes Qt move
        // it under topo, so it shows and hides with that panel, while a recursive search from the
        // tab still finds it.
        gt.poe(QStringLiteral("Forma de Lançamento"), listaForma, 2);
        gt.poe(QStringLiteral("Valor"), edit(topo, valor, QStringLiteral("VALOR")));
        gt.fim();
        l->addWidget(topo);
        // An empty pnlFav leaves the payee panel out, and the page control then moves up to index
        // 1 of the layout.
        if (!pnlFav.isEmpty()) {
            auto* fav = painel(aba, pnlFav);
            auto* fl = new QVBoxLayout(fav);
            fl->setContentsMargins(0, 0, 0, 0);
            auto* nome = painel(fav, {});
            Grade gn(nome);
            gn.poe(QStringLiteral("Favorecido"), edit(nome, editFav, QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 3);
            gn.fim();
            fl->addWidget(nome);
            // The data panel lies inside the payee panel. Hiding pnlDados leaves the payee's name
            // in view, while hiding pnlFav takes both away; an arrangement that wants person type
            // and number back must therefore show the outer panel too.
            auto* dados = painel(fav, pnlDados);
            Grade gd(dados);
            gd.poe({}, grupo(dados, grupoPessoa, QStringLiteral("Tipo Pessoa"), QStringLiteral("TIPO_PESSOA_FAVORECIDO"),
                             {QStringLiteral("Física"), QStringLiteral("Jurídica")}, {QStringLiteral("F"), QStringLiteral("J")}, 2));
            gd.poe(QStringLiteral("CNPJ/CPF"), edit(dados, editCnpj, QStringLiteral("CNPJ_CPF_FAVORECIDO")));
            gd.fim();
            fl->addWidget(dados);
            l->addWidget(fav);
        }
        auto* pc = new ui::PageControl(aba, paginas);
        // The stretch gives the sub-tabs all the height that the head and the payee panel leave
        // over.
        l->addWidget(pc, 1);
        return pc;
    }

    // The head of a tab whose codes come from the bank's own list (names by the bank's prefix).
    ui::PageControl* cabecaLista(ui::TabSheet* t, ui::DBLookupComboBox*& lista, const QString& nomeLista, const QString& pref,
                                 const QString& pnlFav, const QString& pnlDados, const QString& paginas) {
        // The other names are built from pref: "Safra" gives edtSafraValor, edtSafraFavorecido,
        // rgpSafraTipoPessoa and edtSafraCnpj. The reference parameter is the form's own pointer,
        // so the new combo is stored there before the head is laid out around it.
        lista = consulta(t, nomeLista);
        return cabeca(t, lista, QStringLiteral("edt") + pref + QStringLiteral("Valor"), pnlFav,
                      QStringLiteral("edt") + pref + QStringLiteral("Favorecido"), pnlDados,
                      QStringLiteral("rgp") + pref + QStringLiteral("TipoPessoa"), QStringLiteral("edt") + pref + QStringLiteral("Cnpj"),
                      paginas);
    }

    // A credit sub-tab of the payee's account and its clearing channel, DOC ("700") or TED ("018").
    ui::DBRadioGroup* creditoDocTed(QWidget* cc, const QString& banco, const QString& psq, const QString& ag, const QString& dag,
                                    const QString& conta, const QString& dconta, const QString& camara) {
        Grade g(cc);
        // The this-> is required, because the parameter conta, the name of the account edit, hides
        // the method of the same name.
        this->conta(cc, g, banco, psq, ag, dag, conta, dconta);
        g.quebra();
        auto* r = grupo(cc, camara, QStringLiteral("Câmara de Compensação"), QStringLiteral("CODIGO_COMPENSACAO"),
                        {QStringLiteral("DOC"), QStringLiteral("TED")}, {QStringLiteral("700"), QStringLiteral("018")}, 2);
        g.poe({}, r, 2);
        g.fim();
        // The group is returned so that the caller can store it in its bank's member of the form;
        // the other controls made here are reachable by name only.
        return r;
    }

    ui::TabSheet* sub(ui::PageControl* pc, const QString& nome, const QString& legenda) {
        return new ui::TabSheet(pc, nome, legenda);
    }

    // The payee's bank and account of a credit sub-tab: the bank with its search and name on one
    // row, the branch and the account with their digits on the next, each edit as wide as what it
    // holds, so that every label sits beside its own edit.
    void conta(QWidget* pai, Grade& g, const QString& banco, const QString& psq, const QString& ag, const QString& dag,
               const QString& cc, const QString& dcc, const QString& sufixoRotulos = {}) {
        // Makes an empty line widget with its own horizontal layout. The zero margins keep its
        // edits level with the controls placed directly in the grid.
        auto linha = [pai] {
            auto* w = new QWidget(pai);
            auto* l = new QHBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            return std::pair{w, l};
        };
        auto [linhaBanco, lb] = linha();
        auto* b = edit(linhaBanco, banco, QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
        b->setFixedWidth(70);
        lb->addWidget(b);
        // With an empty psq the bank has neither a search button nor a link from the edit to one.
        if (!psq.isEmpty()) {
            auto* s = botao(linhaBanco, psq, QStringLiteral("Pesquisa Banco"));
            lb->addWidget(s);
            b->setSearchButton(s);
        }
        // The bank's name comes from its own column and takes the rest of the line, so a long name
        // has room while the code edit keeps its 70 pixels.
        lb->addWidget(dbtexto(linhaBanco, {}, QStringLiteral("BANCO_CREDITO")), 1);
        g.poe(QStringLiteral("Banco"), linhaBanco, 3);

        auto [linhaConta, lc] = linha();
        // linhaConta is captured by copy under its own name because it is a structured binding,
        // which lambdas could not capture directly before C++20. The label gets a name only when a
        // suffix is given: "Itau" makes lblAgFornItau and lblContaFornItau, while without a suffix
        // all four labels stay unnamed.
        auto rotulo = [&, linhaConta = linhaConta](const char* base, const char* texto) {
            return new ui::Label(linhaConta, sufixoRotulos.isEmpty() ? QString() : QLatin1String(base) + sufixoRotulos,
                                 QString::fromUtf8(texto));
        };
        // nome is a reference to one of the parameters of conta, so a Parte must not outlive this
        // call; the array below is used up before it returns.
        struct Parte {
            const char* base;
            const char* texto;
            const QString& nome;
            const char* campo;
            int largura;
        };
        // The order here is the order on screen: branch, its digit, account, its digit. The
        // parameter cc is the account's edit name and dcc that of its digit.
        const Parte partes[] = {{"lblAgForn", "Agência", ag, "CODIGO_AGENCIA_FORNECEDOR", 80},
                                {"lblDigAgForn", "Dígito", dag, "DIGITO_AGENCIA_FORNECEDOR", 36},
                                {"lblContaForn", "Conta", cc, "CONTA_CORRENTE_FORNECEDOR", 130},
                                {"lblDigContaForn", "Dígito", dcc, "DIGITO_CONTA_FORNECEDOR", 36}};
        // The first label, "Agência", is held back from the line so that it can go into the grid's
        // label column, directly under "Banco". The other three stand inside the line, each before
        // its own edit.
        QWidget* primeiroRotulo = nullptr;
        for (const Parte& p : partes) {
            auto* r = rotulo(p.base, p.texto);
            if (!primeiroRotulo) primeiroRotulo = r;
            else lc->addWidget(r);
            auto* e = edit(linhaConta, p.nome, QLatin1String(p.campo));
            e->setFixedWidth(p.largura);
            lc->addWidget(e);
        }
        // Takes up the spare width, so the fixed-width edits stay packed at the left.
        lc->addStretch(1);
        // The label was made as a child of linhaConta; adding it to the grid moves it to the
        // grid's owner, where it no longer shares the line's layout.
        g.poeComRotulo(primeiroRotulo, linhaConta, 3);
    }

    // A slip sub-tab: payee bank, bar-code type, bar-code edit and layout, reader lamp, field grid.
    // A slip sub-tab of the row being built, by its names: payee bank, bar-code type, bar-code edit
    // and layout, reader lamp, field grid (cadastro: a button to the bank list beside the bank).
    void boleto(QWidget* pai, const QString& cadastro = {}) {
        // banco must already point at the row of the tab being built, which criaTela sees to
        // before calling the builder. The method installs a grid on pai, so pai must have no
        // layout yet; tabs that add something below the slip pass an inner panel.
        const AbaBoletoBanco& x = banco->boleto;
        // Kept as a string because it also names the grid and its description text below.
        // Prefixing the edit's name makes those names differ from bank to bank, although each slip
        // sub-tab has the same parts.
        const QString nomeCodbar = QLatin1String(x.codbar);
        Grade g(pai);
        // A row without a bank edit name gets none of this line: no search, no list button and no
        // name label, even when cadastro is given.
        if (x.banco) {
            auto* b = edit(pai, QLatin1String(x.banco), QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            g.poe(QStringLiteral("Banco Fornecedor"), b);
            if (x.buscaBanco) {
                auto* s = botao(pai, QLatin1String(x.buscaBanco), QStringLiteral("Pesquisa Banco"));
                b->setSearchButton(s);
                g.poe({}, s);
            }
            if (!cadastro.isEmpty()) g.poe({}, botao(pai, cadastro, QStringLiteral("Cadastrar Bancos")));
            // Made without a caption, so it stays blank until other code writes the bank's name
            // into it.
            g.poe({}, new ui::Label(pai, QLatin1String(x.rotuloBanco)));
            g.quebra();
        }
        // The bar-code type is optional in the same way. When it is present, its search button and
        // label are made without further tests.
        if (x.tipo) {
            auto* t = edit(pai, QLatin1String(x.tipo), QStringLiteral("ID_TIPO_CODBAR"));
            g.poe(QStringLiteral("Tipo Cód. Barra"), t);
            auto* s = botao(pai, QLatin1String(x.buscaTipo), QStringLiteral("Pesquisa Banco"));
            t->setSearchButton(s);
            g.poe({}, s);
            g.poe({}, new ui::Label(pai, QLatin1String(x.rotuloTipo)), 2);
        }
        // The arrow binds tighter than .*, so this reads the member pointer from the row and
        // applies it to the form. Taking a reference makes the next line store the new group in
        // the form's own member. Only corte is created here: the CNAB 240 row of code 237 has a
        // different group in grade, rg_Linha_Barra, which is made when the other row of that code
        // builds its tab.
        ui::RadioGroup*& layout = f.*banco->corte;
        layout = new ui::RadioGroup(pai, QLatin1String(x.layout), QStringLiteral(" Tipo Lay-Out "));
        layout->setItems(kLayouts);
        layout->setColumns(2);
        layout->setItemIndex(0);
        g.poe({}, layout, 2);
        // Called without a test, unlike in contas(), so each slip sub-tab adds one lamp and one
        // label to the form's lists.
        leitor(pai, g, QLatin1String(x.lampada), QLatin1String(x.rotuloLeitor));
        // Starts with the text of item 0 to agree with the layout group, which was set to index 0
        // above. Code that changes the group's choice has to change this caption as well.
        auto* lb = new ui::Label(pai, QLatin1String(x.rotuloCodBar), kLayouts[0]);
        g.poe({}, lb);
        // Also a reference into the form, so the new edit reaches the bank's own member. It is a
        // plain edit and not a data control: what is typed here does not go into the row by
        // itself.
        ui::Edit*& codbar = f.*banco->codbar;
        codbar = new ui::Edit(pai, nomeCodbar);
        // The 47 digits of a typed line with the printed form's dots and blanks.
        codbar->setMaxLength(54);
        codbar->setMinimumWidth(380);
        g.poe({}, codbar, 2);
        if (x.limpa) g.poe({}, new ui::SpeedButton(pai, QLatin1String(x.limpa), QStringLiteral("X")));
        // Shows the fields read from the slip, one per line with description and value. Inserting
        // and deleting are off, so the user can correct a value but cannot change which fields are
        // there.
        auto* grade = new ui::DBCtrlGrid(pai, QStringLiteral("DBCtrlGrid_") + nomeCodbar);
        grade->setRowCount(6);
        grade->setAllowInsert(false);
        grade->setAllowDelete(false);
        auto* desc = new ui::DBText(grade->CurrentRow(), QStringLiteral("lblCampo_") + nomeCodbar);
        desc->setDataField(QStringLiteral("DESCRICAO_CAMPO"));
        auto* val = new ui::DBEdit(grade->CurrentRow(), QLatin1String(x.campoGrade));
        val->setDataField(QStringLiteral("VALOR_CAMPO"));
        grade->addControl(desc, QStringLiteral("DESCRICAO_CAMPO"), 200);
        grade->addControl(val, QStringLiteral("VALOR_CAMPO"), 220);
        // The grid and its two controls get DS_Grid here and stay out of ligados, because they
        // show lines of the field table and not columns of the modality row.
        grade->setDataSource(f.DS_Grid);
        desc->setDataSource(f.DS_Grid);
        val->setDataSource(f.DS_Grid);
        // The handler captures a pointer to the form and not this: it runs long after the local
        // builder is gone, whereas the form outlives the edit it owns.
        TF_Titulo_Pagar_Detalhe_Modalidade* form = &f;
        val->OnExit = [form](QObject*) { form->SetaValorCampoBoleto(false); };
        g.linhaInteira(grade);
        g.fim();
    }

    // The reader's lamp and the label beside it; the Bradesco slip label says it is off, the others only name the reader.
    void leitor(QWidget* pai, Grade& g, const QString& lampada, const QString& rotulo) {
        auto* lamp = new serial::ComLed(pai, lampada);
        auto* lbl = new ui::Label(pai, rotulo,
                                  rotulo == QLatin1String("lblCodBarBrd") ? QStringLiteral("Leitor CodBar desativado")
                                                                          : QStringLiteral("Leitor CodBar"));
        // Lamp and label are added together, so the same index in both lists belongs to one
        // reader. Keep the two calls paired if either becomes conditional.
        f.lampadas.push_back(lamp);
        f.rotulosLeitor.push_back(lbl);
        g.poe({}, lamp);
        // The break puts the label on the row under the lamp, and the second one starts a fresh
        // row for whatever the caller adds next.
        g.quebra();
        g.poe({}, lbl);
        g.quebra();
    }

    // The social-security payment code: its edit, search button and description.
    void codigoPagamento(QWidget* pai, Grade& g, const QString& edit, const QString& busca, const QString& descricao) {
        // The parameter edit hides the method of that name, hence the this->.
        auto* e = this->edit(pai, edit, QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"));
        auto* b = botao(pai, busca, QStringLiteral("Pesquisa Código Pagamento"));
        e->setSearchButton(b);
        g.poe(QStringLiteral("Código Pagamento"), e);
        g.poe({}, b);
        g.poe({}, dbtexto(pai, descricao, QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS")));
    }

    // The tax panels of a tax sub-tab (suffix as the bank's; Real's period has none). codPagamento
    // names the payment-code panel with its edit, button and description; receita the revenue edit.
    void tributo(QWidget* pai, const QString& suf, bool semSufixoPeriodo, bool honorario, const QStringList& codPagamento,
                 bool refPainel, const QString& receita = {}) {
        // The panels are stacked in the order of the calls below. montaUnibanco casts this layout
        // back to a QVBoxLayout and inserts a panel at index 1, right after the contributor block,
        // so both the kind of layout and the first block must stay as they are.
        auto* l = new QVBoxLayout(pai);
        // One field of a panel: caption, column and edit name, where an empty name leaves the edit
        // unnamed.
        struct Campo {
            const char* rotulo;
            const char* coluna;
            QString nome;
        };
        // Makes one panel with its fields and adds it to the stack. Because each group is a panel
        // of its own, hiding it closes the gap, as a Qt box layout gives no room to hidden
        // widgets. With nomeRotulo the first field's label becomes a named control and takes a
        // pair of its own, so that code can change its caption; the remaining fields get ordinary
        // unnamed labels.
        auto bloco = [&](const QString& nome, std::initializer_list<Campo> campos, const QString& nomeRotulo = {}) {
            auto* p = painel(pai, nome);
            Grade g(p);
            bool primeiro = true;
            for (const Campo& c : campos) {
                if (primeiro && !nomeRotulo.isEmpty()) {
                    g.poe({}, new ui::Label(p, nomeRotulo, QString::fromUtf8(c.rotulo)));
                    g.poe({}, edit(p, c.nome, QLatin1String(c.coluna)));
                } else {
                    g.poe(QString::fromUtf8(c.rotulo), edit(p, c.nome, QLatin1String(c.coluna)));
                }
                primeiro = false;
            }
            g.fim();
            l->addWidget(p);
            return p;
        };
        // receita names the revenue-code edit. Only montaUnibanco gives one; for the other banks
        // the edit is bound but unnamed.
        bloco(QStringLiteral("pnlDadosTributo") + suf, {{"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", {}},
                                                        {"Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO", receita},
                                                        {"Identificação Contribuinte", "ID_CONTRIBUINTE", {}},
                                                        {"Nome Contribuinte", "NOME_CONTRIBUINTE", {}}});
        // Only the period's panel and label may lose the suffix. For "Real" they are
        // pnlDataExercicio and lblExercicio, while the next block is still pnlParcelaTributoReal;
        // for "BB" they are pnlDataExercicioBB and lblExercicioBB.
        const QString sp = semSufixoPeriodo ? QString() : suf;
        bloco(QStringLiteral("pnlDataExercicio") + sp, {{"Exercício", "EXERCICIO", {}}}, QStringLiteral("lblExercicio") + sp);
        bloco(QStringLiteral("pnlParcelaTributo") + suf, {{"Número da Parcela / Notificação", "NUMERO_PARCELA_NOTIFICACAO", {}}});
        bloco(QStringLiteral("pnlReceitaTributo") + suf, {{"Valor Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", {}}});
        bloco(QStringLiteral("pnlValorOutrasEntidades") + suf, {{"Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", {}}});
        bloco(QStringLiteral("pnlIeTributo") + suf, {{"Inscrição Estadual / Cód. Município / N° Declaração", "INSCRICAO_ESTADUAL", {}}});
        bloco(QStringLiteral("pnlDividaAtivaTributo") + suf, {{"Código Dívida Ativa / N° Etiqueta", "CODIGO_DIVIDA_ATIVA", {}}});
        if (honorario) bloco(QStringLiteral("pnlHonorario") + suf, {{"Valor Honorário", "VALOR_HONORARIO", {}}});
        // A list that is not empty must hold four names in this order: panel, edit, button and
        // description. A shorter one would be read out of range by at().
        if (!codPagamento.isEmpty()) {
            auto* p = painel(pai, codPagamento.at(0));
            Grade g(p);
            codigoPagamento(p, g, codPagamento.at(1), codPagamento.at(2), codPagamento.at(3));
            g.fim();
            l->addWidget(p);
        }
        // The reference number comes in two forms. With refPainel it sits in a named panel, which
        // can be hidden as a whole; otherwise the panel has no name and the label and edit carry
        // the names, so each has to be shown or hidden itself.
        if (refPainel) {
            bloco(QStringLiteral("pnlNumReferencia") + suf, {{"Nº Referência (Tributo)", "NUMERO_REFERENCIA_TRIBUTO", {}}});
        } else {
            auto* p = painel(pai, {});
            Grade g(p);
            // "Real" drops the suffix again, giving lblReferenciaTributo and dbeReferenciaTributo,
            // while "Santander" gives lblReferenciaTributoSantander and
            // dbeReferenciaTributoSantander.
            const QString s = suf == QLatin1String("Real") ? QString() : suf;
            g.poe({}, new ui::Label(p, QStringLiteral("lblReferenciaTributo") + s, QStringLiteral("Nº Referência (Tributo)")));
            g.poe({}, edit(p, QStringLiteral("dbeReferenciaTributo") + s, QStringLiteral("NUMERO_REFERENCIA_TRIBUTO")));
            g.fim();
            l->addWidget(p);
        }
        bloco(QStringLiteral("pnlTipoServicoTributo") + suf, {{"Tipo do Serviço / Tipo do Pagamento", "FINALIDADE_DOC", {}}});
        // The three fields share one panel because they are shown or hidden together: the
        // identification, the seal number and its digit.
        bloco(QStringLiteral("pnlFGTS") + suf, {{"Identificação do FGTS", "ID_FGTS", {}},
                                               {"Lacre Conectividade Social", "NUMERO_LACRE_CONECT_SOCIAL", {}},
                                               {"Dígito", "DIGITO_LACRE_CONECT_SOCIAL", {}}});
        // Holds the panels at the top, also when most of them are hidden and much of the height is
        // free.
        l->addStretch(1);
    }

    // The tax sub-tab of the banks whose codes come from the database: contributor, period with
    // its caption, reference and the payment code, each with its label (p: the names' prefix).
    void tributoLista(QWidget* pai, const QString& p, const QStringList& codPagamento) {
        // All fields share one grid here, with no panel for each group, so hiding a label and its
        // edit leaves their cells in place. The method needs three names in codPagamento, edit,
        // button and description, without the panel name that tributo expects first.
        Grade g(pai);
        g.poe(QStringLiteral("Tipo Contribuinte"), edit(pai, {}, QStringLiteral("TIPO_CONTRIBUINTE")));
        g.poe(QStringLiteral("Identificação Contribuinte"), edit(pai, {}, QStringLiteral("ID_CONTRIBUINTE")));
        g.poe(QStringLiteral("Nome Contribuinte"), edit(pai, {}, QStringLiteral("NOME_CONTRIBUINTE")));
        g.quebra();
        g.poe(QStringLiteral("Código Receita"), edit(pai, {}, QStringLiteral("CODIGO_RECEITA_TRIBUTO")));
        // The label is made by hand to give it a name, since poe's own labels have none. With p as
        // "SofisaTributo" the pair is lblSofisaTributoExercicio and edtSofisaTributoExercicio. It
        // therefore uses two of the row's three pairs, one for the label and one for the edit.
        g.poe({}, new ui::Label(pai, QStringLiteral("lbl") + p + QStringLiteral("Exercicio"), QStringLiteral("Exercício (MMAAAA)")));
        g.poe({}, edit(pai, QStringLiteral("edt") + p + QStringLiteral("Exercicio"), QStringLiteral("EXERCICIO")));
        g.poe(QStringLiteral("Valor Outras Entidades"), edit(pai, {}, QStringLiteral("VALOR_OUTRAS_ENTIDADES")));
        g.quebra();
        g.poe({}, new ui::Label(pai, QStringLiteral("lbl") + p + QStringLiteral("Referencia"), QStringLiteral("Nº Referência (Tributo)")));
        g.poe({}, edit(pai, QStringLiteral("edt") + p + QStringLiteral("Referencia"), QStringLiteral("NUMERO_REFERENCIA_TRIBUTO")));
        // Starts a new row, so that the payment code's label, edit and button fill its three
        // pairs; the description then wraps to the next row, as it asks for two pairs.
        g.quebra();
        g.poe({}, new ui::Label(pai, QStringLiteral("lbl") + p + QStringLiteral("CodPagamento"), QStringLiteral("Código Pagamento")));
        auto* e = edit(pai, codPagamento.at(0), QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"));
        auto* b = botao(pai, codPagamento.at(1), QStringLiteral("Pesquisa Código Pagamento"));
        e->setSearchButton(b);
        g.poe({}, e);
        g.poe({}, b);
        g.poe({}, dbtexto(pai, codPagamento.at(2), QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS")), 2);
        g.fim();
    }

    // The vehicle-tax sub-tab.
    void ipva(QWidget* pai, const QString& parcela) {
        Grade g(pai);
        g.poe(QStringLiteral("Renavam"), edit(pai, {}, QStringLiteral("RENAVAM")));
        g.poe(QStringLiteral("UF"), edit(pai, {}, QStringLiteral("UNIDADE_FEDERATIVA")));
        g.poe(QStringLiteral("Placa"), edit(pai, {}, QStringLiteral("PLACA")));
        g.poe(QStringLiteral("Município"), edit(pai, {}, QStringLiteral("CODIGO_MUNICIPIO")));
        g.poe(QStringLiteral("Exercício"), edit(pai, {}, QStringLiteral("EXERCICIO")));
        // The instalment gets a panel only where the builder names one, which montaReal does; the
        // other builders pass an empty name and have no instalment edit here. It binds the same
        // column as the instalment panel of tributo.
        if (!parcela.isEmpty()) {
            auto* p = painel(pai, parcela);
            Grade gp(p);
            gp.poe(QStringLiteral("Parcela"), edit(p, {}, QStringLiteral("NUMERO_PARCELA_NOTIFICACAO")));
            gp.fim();
            g.poe({}, p);
        }
        g.fim();
    }

    // The utility-bill sub-tab of the row being built: the bar code, the four typed-line blocks,
    // due date and amount.
    void contas(QWidget* pai, ui::DBEdit*& codbar) {
        // Needs a row whose contas is set, as it is dereferenced without a test. The builders that
        // call this method all belong to such rows; a new bank must fill the entry before its
        // builder calls it.
        const AbaContasTributos* a = banco->contas;
        Grade g(pai);
        auto* rg = new ui::RadioGroup(pai, QLatin1String(a->grupo), QStringLiteral(" Tipo Lay-Out "));
        rg->setItems(kLayouts);
        rg->setColumns(2);
        // Starts on the bar code, item 0 of kLayouts, like the slip sub-tab.
        rg->setItemIndex(0);
        g.poe({}, rg, 2);
        // An empty name means that the bank has no reader on this sub-tab, and then nothing is
        // added to the form's lamp lists. The string must be empty and not null, as its first
        // character is read.
        if (*a->lampada) leitor(pai, g, QLatin1String(a->lampada), QLatin1String(a->rotulo));
        g.quebra();
        // A data control, unlike the slip's edit: it is bound to CODIGO_BARRA_BOLETO, and the
        // reference parameter puts it into the form's member for this bank.
        codbar = edit(pai, QLatin1String(a->codbar), QStringLiteral("CODIGO_BARRA_BOLETO"));
        // 48 characters are as many as the four blocks of 12 below hold together.
        codbar->setMaxLength(48);
        codbar->setMinimumWidth(380);
        g.poe(QStringLiteral("Código de Barras"), codbar, 2);
        if (*a->limpaCodBar) g.poe({}, new ui::SpeedButton(pai, QLatin1String(a->limpaCodBar), QStringLiteral("X")));
        g.quebra();
        // The loop index runs from 0 but the columns from 1, so blocos[0] is bound to
        // LINHA_DIGITAVEL_BLOCO1 and blocos[3] to LINHA_DIGITAVEL_BLOCO4. Only the first has a
        // caption. Three blocks fill the row and the fourth wraps to the next, followed by the
        // clear button if there is one.
        for (int i = 0; i < 4; ++i) {
            auto* b = edit(pai, QLatin1String(a->blocos[i]), QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1));
            b->setMaxLength(12);
            g.poe(i == 0 ? QStringLiteral("Linha Digitável") : QString(), b);
        }
        if (*a->limpaBlocos) g.poe({}, new ui::SpeedButton(pai, QLatin1String(a->limpaBlocos), QStringLiteral("X")));
        g.quebra();
        g.poe(QStringLiteral("Vencimento"), edit(pai, QLatin1String(a->vencimento), QStringLiteral("DATA_VENCIMENTO_BOLETO")));
        // Bound to VALOR, the same column as the amount in the tab's head, so both edits show and
        // change one value.
        g.poe(QStringLiteral("Valor"), edit(pai, QLatin1String(a->valor), QStringLiteral("VALOR")));
        g.fim();
    }

    // A PIX group: key type, key, QR code, account type and service type.
    void pix(QWidget* pai, ui::DBRadioGroup*& tipo, const QString& nomeTipo, bool dadosBancarios, ui::DBMemo*& chave,
             const QString& nomeChave, ui::DBMemo** qr, const QString& nomeQr, const QString& nomeConta,
             ui::DBRadioGroup** servico, const QString& nomeServico, const QStringList& itensServico,
             const QStringList& valoresServico) {
        // tipo and chave are references because each PIX group has them, while qr and servico are
        // pointers that may be null, meaning the bank shows no such control. The address passed is
        // that of the form's member, which receives the new control.
        Grade g(pai);
        QStringList itens{QStringLiteral("Telefone"), QStringLiteral("E-mail"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Chave Aleatória")};
        QStringList valores{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")};
        // The fifth choice, bank details instead of a key, is offered only on request, as
        // montaBanrisul does. Text and value are appended together to keep the lists paired, and
        // the group's column count follows their size, so that all choices stay on one row.
        if (dadosBancarios) {
            itens << QStringLiteral("Dados Bancários");
            valores << QStringLiteral("05");
        }
        tipo = grupo(pai, nomeTipo, QStringLiteral("Tipo Chave"), QStringLiteral("TIPO_CHAVE"), itens, valores, int(itens.size()));
        g.poe({}, tipo, 3);
        chave = memo(pai, nomeChave, QStringLiteral("CHAVE_PIX"));
        g.poe(QStringLiteral("Chave PIX"), chave, 3);
        if (qr) {
            *qr = memo(pai, nomeQr, QStringLiteral("PIX_QRCODE"));
            // A pasted code arrives whole, so one longer than its column is refused, not cut.
            (*qr)->setMaxLength(4000);
            g.poe(QStringLiteral("QR Code"), *qr, 3);
        }
        // This group is not handed back to the caller. A builder that wants a pointer to it must
        // look it up by nomeConta afterwards, as montaBanrisul does.
        g.poe({}, grupo(pai, nomeConta, QStringLiteral("Tipo Conta"), QStringLiteral("TIPO_CONTA"),
                        {QStringLiteral("Conta Corrente"), QStringLiteral("Conta Pagamento"), QStringLiteral("Conta Poupança")},
                        {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}, 3),
              3);
        // The service type goes to FINALIDADE_DOC, the column that the service groups of the
        // credit and slip sub-tabs also use, so a choice made on one of them is seen by the
        // others.
        if (servico) {
            *servico = grupo(pai, nomeServico, QStringLiteral("Tipo do Pagamento"), QStringLiteral("FINALIDADE_DOC"),
                             itensServico, valoresServico, 3);
            g.poe({}, *servico, 3);
        }
        g.fim();
    }
};

namespace {

// Paired by position with kServicoItauValores, eleven entries each: "Tributos" is fourth here and
// "22" is fourth there. The lists also serve the CNAB 240 credit sub-tab and the PIX group of
// montaItau, so a change reaches all three.
const QStringList kServicoItau{QStringLiteral("Dividendos"), QStringLiteral("Debêntures "), QStringLiteral("Fornecedores"),
                               QStringLiteral("Tributos"), QStringLiteral("Salários"), QStringLiteral("Fundos De Investimentos"),
                               QStringLiteral("Sinistros De Seguros"), QStringLiteral("Despesas Viajante Em Trânsito"),
                               QStringLiteral("Representantes Autorizados"), QStringLiteral("Benefícios"), QStringLiteral("Diversos")};
const QStringList kServicoItauValores{QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("22"),
                                      QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50"), QStringLiteral("60"),
                                      QStringLiteral("80"), QStringLiteral("90"), QStringLiteral("98")};
// The values follow the order of the texts and not their size: "Pagamentos Diversos" is second and
// stands for "98", "Tributos" is third and stands for "22". Four banks share the pair below their
// slips.
const QStringList kServicoDup{QStringLiteral("Pagamento Fornecedores"), QStringLiteral("Pagamentos Diversos"), QStringLiteral("Tributos")};
const QStringList kServicoDupValores{QStringLiteral("20"), QStringLiteral("98"), QStringLiteral("22")};

// Two-digit texts from de to ate, both included: numeros(1, 14) gives "01" to "14". It is empty
// when de is greater than ate, and a number of three digits would be kept whole.
QStringList numeros(int de, int ate) {
    QStringList l;
    for (int i = de; i <= ate; ++i) l << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

}  // namespace

// Creates the whole tree in one pass, the bank panel first and then the tabs, and fills both the
// form's control pointers and dadosLigados_ on the way. Anything that uses a bank's pointers or
// binds the data controls therefore has to run after it, and it is meant to run once, as a second
// call would add the controls again.
void TF_Titulo_Pagar_Detalhe_Modalidade::criaTela() {
    ConstrutorModalidade c{*this, dadosLigados_};

    // Bank panel.
    auto* banco = c.painel(this, QStringLiteral("Panel1"));
    auto* lb = new QHBoxLayout(banco);
    lb->setContentsMargins(6, 4, 6, 4);
    DBEdit2 = c.edit(banco, QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    DBEdit2->setFixedWidth(80);
    SpeedButton6 = c.botao(banco, QStringLiteral("SpeedButton6"), QStringLiteral("Pesquisa Banco"));
    SpeedButton7 = c.botao(banco, QStringLiteral("SpeedButton7"), QStringLiteral("Cadastrar Bancos"));
    // Ties the search button to the paying bank's edit; SpeedButton7, which opens the bank list,
    // has no such link.
    DBEdit2->setSearchButton(SpeedButton6);
    DBText2 = c.dbtexto(banco, QStringLiteral("DBText2"), QStringLiteral("BANCO_MODALIDADE"));
    lb->addWidget(new ui::Label(banco, {}, QStringLiteral("Banco")));
    // The element type is written out because the four pointers have different classes, from which
    // a plain braced list could not deduce one.
    for (QWidget* x : std::initializer_list<QWidget*>{DBEdit2, SpeedButton6, SpeedButton7, DBText2}) lb->addWidget(x);
    lb->addStretch(1);
    Corpo->addWidget(banco);

    // One tab per row of the bank table, in its order, built by the row's builder.
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    Corpo->addWidget(PageControl1, 1);
    for (const BancoModalidade& b : TabelaBancos()) {
        // The row of code 275 has no tab name and is skipped, so its empty tab and builder
        // pointers are never used.
        if (!b.temAba()) continue;
        // The sheet is stored in the form's member before the builder runs, because the builder
        // uses that member as the parent of its controls. Both rows of code 237 get the same
        // caption, so only the control name and the member tell the two sheets apart.
        this->*b.tab = new ui::TabSheet(PageControl1, QLatin1String(b.aba), QString::fromUtf8(b.legenda));
        // boleto and contas read their names from this row, so it has to be set before the builder
        // is called. The address stays good because the table is a static that does not change.
        c.banco = &b;
        (this->*b.monta)(c);
    }
    // No row is current after the loop; a later call to boleto or contas on this builder would
    // find a null pointer and not the last bank's names.
    c.banco = nullptr;
}

// Banco do Brasil.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaBrasil(ConstrutorModalidade& c) {
    // The combo is stored in the form and then passed to cabeca, which places it in the head. Its
    // list is empty at this point.
    dbFormaLancamento = c.lista(TabBrasil, QStringLiteral("dbFormaLancamento"), {});
    auto* pc = c.cabeca(TabBrasil, dbFormaLancamento, QStringLiteral("dbeValorBB"), QStringLiteral("pnlFavorecidoBB"),
                        QStringLiteral("dbeFavorecidoBB"), QStringLiteral("pnlDadosFavorecidoBB"), QStringLiteral("rgTipoPessoaBB"),
                        QStringLiteral("dbeCnpjBB"), QStringLiteral("pgFormaLancBB"));
    auto* cc = c.sub(pc, QStringLiteral("TabCreditoCCBB"), QStringLiteral("Crédito em Conta"));
    Grade g(cc);
    c.conta(cc, g, QStringLiteral("dbeCodBancoForn"), QStringLiteral("psqBancoBB1"), QStringLiteral("dbAgFornBB"),
            QStringLiteral("dbDigAgFornBB"), QStringLiteral("dbCcFornBB"), QStringLiteral("dbDigCcFornBB"));
    g.quebra();
    // The service type has a panel of its own, so that it can be hidden without the account above
    // it.
    auto* pnl = c.painel(cc, QStringLiteral("pnlTipoServPagBB"));
    Grade gp(pnl);
    gp.poe({}, c.grupo(pnl, QStringLiteral("rgTipoServicoBB"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                       {QStringLiteral("Pagamento Fornecedor"), QStringLiteral("Pagamento Salários"), QStringLiteral("Pagamentos Diversos")},
                       {QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("98")}, 3), 3);
    gp.fim();
    g.linhaInteira(pnl);
    g.fim();
    auto* dup = c.sub(pc, QStringLiteral("TabDupBancariaBB"), QStringLiteral("Pagamento de Títulos"));
    // boleto puts a grid on the widget it receives, and a widget can have one layout only. The
    // inner panel takes that grid, leaving the sub-tab free for the vertical layout that stacks
    // the service type and the FGTS mark under the slip.
    auto* dupTopo = c.painel(dup, {});
    auto* dl = new QVBoxLayout(dup);
    dl->addWidget(dupTopo);
    c.boleto(dupTopo);
    // Bound to the same FINALIDADE_DOC as the credit sub-tab's group, but with other choices: "20"
    // and "98" exist in both, "30" only there and "22" only here.
    dl->addWidget(c.grupo(dup, QStringLiteral("rgTipoServicoDupBB"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                          kServicoDup, kServicoDupValores, 3));
    dl->addWidget(c.marca(dup, QStringLiteral("ckPagFGTSBB"), QStringLiteral("Pagamento de FGTS"), QStringLiteral("PAGAMENTO_FGTS")));
    // The two false flags keep the suffix on the period's names and leave out the fee panel; the
    // last one asks for the reference number in a named panel.
    c.tributo(c.sub(pc, QStringLiteral("TabTributoBB"), QStringLiteral("Tributos")), QStringLiteral("BB"), false, false, {}, true);
}

// Santander.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaSantander(ConstrutorModalidade& c) {
    dbFormaLancamentoSantander = c.lista(TabSantander, QStringLiteral("dbFormaLancamentoSantander"), {});
    auto* pc = c.cabeca(TabSantander, dbFormaLancamentoSantander, QStringLiteral("dbeValorSantander"),
                        QStringLiteral("pnlFavorecidoSantander"), QStringLiteral("dbeFavorecidoSantander"),
                        QStringLiteral("pnlDadosFavorecidoSantander"), QStringLiteral("rgTipoPessoaSantander"),
                        QStringLiteral("dbeCnpjSantander"), QStringLiteral("pgFormaLancSantander"));
    auto* obs = c.painel(TabSantander, QStringLiteral("pnlObservacao"));
    Grade go(obs);
    go.poe(QStringLiteral("Observação"), c.dbtexto(obs, {}, QStringLiteral("OBSERVACAO_PAGFOR")), 3);
    go.fim();
    // Index 2 is the place of the page control in the layout made by cabeca, so the remark slips
    // in between the payee panel and the sub-tabs. The cast relies on cabeca having given the tab
    // a QVBoxLayout.
    static_cast<QVBoxLayout*>(TabSantander->layout())->insertWidget(2, obs);
    auto* cc = c.sub(pc, QStringLiteral("TabCreditoCCSantander"), QStringLiteral("Crédito em Conta"));
    Grade g(cc);
    c.conta(cc, g, QStringLiteral("dbeCodBancoFornSantander"), QStringLiteral("psqBancoSantander1"), QStringLiteral("dbAgFornSantander"),
            QStringLiteral("dbDigAgFornSantander"), QStringLiteral("dbCcFornSantander"), QStringLiteral("dbDigCcFornSantander"));
    // Each of the three columns gets its own named panel with a single unnamed edit, so the
    // arrangement can show them one by one. The loop's names decide both the panel and the edit
    // inside it; the last one is handled by the else branch.
    for (const char* p : {"pnlTipoContaSantander", "pnlCamaraCompensacaoSantander", "pnlTipoServicoSantander"}) {
        auto* pn = c.painel(cc, QLatin1String(p));
        Grade gp(pn);
        // The names are compared as text through QLatin1String; comparing the two char pointers
        // would compare addresses, which need not be equal for equal literals.
        if (QLatin1String(p) == QLatin1String("pnlTipoContaSantander"))
            gp.poe(QStringLiteral("Tipo Conta"), c.edit(pn, {}, QStringLiteral("TIPO_CONTA")));
        else if (QLatin1String(p) == QLatin1String("pnlCamaraCompensacaoSantander"))
            gp.poe(QStringLiteral("Câmara de Compensação"), c.edit(pn, {}, QStringLiteral("CODIGO_COMPENSACAO")));
        else
            gp.poe(QStringLiteral("Tipo de Serviço"), c.edit(pn, {}, QStringLiteral("FINALIDADE_DOC")));
        gp.fim();
        g.linhaInteira(pn);
    }
    g.fim();
    c.boleto(c.sub(pc, QStringLiteral("TabDupBancariaSantander"), QStringLiteral("Pagamento de Títulos")));
    // The last false selects the reference number without a named panel, so
    // lblReferenciaTributoSantander and dbeReferenciaTributoSantander are the names to show or
    // hide.
    c.tributo(c.sub(pc, QStringLiteral("TabTributoSantander"), QStringLiteral("Tributos")), QStringLiteral("Santander"), false,
              false, {}, false);
    c.ipva(c.sub(pc, QStringLiteral("TabIpvaSantander"), QStringLiteral("IPVA")), {});
    c.contas(c.sub(pc, QStringLiteral("TabContasTributosComCodigoBarrasSantander"), QStringLiteral("Contas e Tributos com Código de Barras")), edtCodBarraSantanderCtaTriComCodigoBarra);
}

// Banrisul.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaBanrisul(ConstrutorModalidade& c) {
    cmbBanrisulModalidade = c.consulta(tabBanrisul, QStringLiteral("cmbBanrisulModalidade"));
    auto* pc = c.cabeca(tabBanrisul, cmbBanrisulModalidade, QStringLiteral("edtBanrisulValor"), QStringLiteral("PnlBanrisulFavorecido"),
                        QStringLiteral("edtBanrisulFavorecido"), QStringLiteral("PnlBanrisulDadosFavorecido"),
                        QStringLiteral("rgpBanrisulTipoPessoa"), QStringLiteral("edtBanrisulCnpj"), QStringLiteral("pgcBanrisul"));
    auto* cc = c.sub(pc, QStringLiteral("tabBanrisulCredito"), QStringLiteral("Crédito em Conta"));
    // Three parts are stacked on this sub-tab: account, clearing channel and PIX. The account goes
    // into an inner panel because its grid could not share the sub-tab with the vertical layout.
    auto* cl = new QVBoxLayout(cc);
    auto* contaP = c.painel(cc, {});
    Grade g(contaP);
    c.conta(contaP, g, QStringLiteral("edtBanrisulBancoFornecedor"), QStringLiteral("btnBanrisulBancoFornecedor"),
            QStringLiteral("edtBanrisulAgenciaFornecedor"), QStringLiteral("edtBanrisulDigitoAgenciaFornecedor"),
            QStringLiteral("edtBanrisulContaCorrenteFornecedor"), QStringLiteral("edtBanrisulDigitoContaCorrenteFornecedor"));
    g.fim();
    cl->addWidget(contaP);
    // Has a third channel, PIX with "009", beside the two that creditoDocTed offers, so the group
    // is made here and not by that helper. The member is kept for code that depends on the channel
    // chosen.
    rgpBanrisulCamaraCompensacao = c.grupo(cc, QStringLiteral("rgpBanrisulCamaraCompensacao"), QStringLiteral("Câmara de Compensação"),
                                           QStringLiteral("CODIGO_COMPENSACAO"), {QStringLiteral("DOC"), QStringLiteral("TED"), QStringLiteral("PIX")},
                                           {QStringLiteral("700"), QStringLiteral("018"), QStringLiteral("009")}, 3);
    cl->addWidget(rgpBanrisulCamaraCompensacao);
    auto* pnlPix = c.painel(cc, QStringLiteral("pnlBanrisulPix"));
    // PIX is a panel of the credit sub-tab here and not a sub-tab of its own. true adds the
    // bank-details key type, and the two null pointers leave out the QR code and the service type.
    c.pix(pnlPix, ckb_Banrisul_tipo_chave_pix, QStringLiteral("ckb_Banrisul_tipo_chave_pix"), true, edt_Banrisul_chave_pix,
          QStringLiteral("edt_Banrisul_chave_pix"), nullptr, {}, QStringLiteral("ckb_Banrisul_tipo_conta_pix"), nullptr, {}, {}, {});
    // pix does not return the account-type group, so it is fetched by name. The text must equal
    // the one passed in the call above; otherwise findChild gives a null pointer.
    ckb_Banrisul_tipo_conta_pix = pnlPix->findChild<ui::DBRadioGroup*>(QStringLiteral("ckb_Banrisul_tipo_conta_pix"));
    cl->addWidget(pnlPix);
    cl->addStretch(1);
    c.boleto(c.sub(pc, QStringLiteral("tabBanrisulTituloTerceiro"), QStringLiteral("Pagamento de Títulos")));
    c.contas(c.sub(pc, QStringLiteral("tabBanrisulCtaTriComCodigoBarra"), QStringLiteral("Contas e Tributos com Código de Barras")), EdtCodBarraBanrisulCtaTriComCodigoBarra);
    c.tributoLista(c.sub(pc, QStringLiteral("tabBanrisulTributo"), QStringLiteral("Tributo")), QStringLiteral("BanrisulTributo"),
                   {QStringLiteral("edtBanrisulTributoCodPagamento"), QStringLiteral("btnBanrisulTributoCodPagamento"),
                    QStringLiteral("ettBanrisulTributoCodPagamento")});
}

// Bradesco with a file layout other than CNAB 240.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaBradesco(ConstrutorModalidade& c) {
    DBComboBox1 = c.lista(TabBradesco, QStringLiteral("DBComboBox1"), {});
    auto* pc = c.cabeca(TabBradesco, DBComboBox1, QStringLiteral("DBEdit1"), QStringLiteral("pnlFavorecidoBradescoPagfor"),
                        QStringLiteral("DBEdit32"), QStringLiteral("pnlDadosFavorecidoBradescoPagfor"), QStringLiteral("AdrockDBRadioGroup7"),
                        QStringLiteral("DBEdit33"), QStringLiteral("PageControl2"));
    auto* cc = c.sub(pc, QStringLiteral("TabSheet_cc"), QStringLiteral("Crédito em Conta Corrente"));
    Grade g(cc);
    c.conta(cc, g, QStringLiteral("DBEdit19"), QStringLiteral("SpeedButton2"), QStringLiteral("DBEdit20"), QStringLiteral("DBEdit21"),
            QStringLiteral("DBEdit22"), QStringLiteral("DBEdit23"));
    g.quebra();
    // Stores "05" or "06" in TIPO_DOCUMENTO, the column that the DDA sub-tab fills from a
    // different list.
    g.poe({}, c.grupo(cc, QStringLiteral("AdrockRadioGroup5"), QStringLiteral("Tipo de Documento"), QStringLiteral("TIPO_DOCUMENTO"),
                      {QStringLiteral("Crédito em Conta"), QStringLiteral("Crédito em Conta Real Time")},
                      {QStringLiteral("05"), QStringLiteral("06")}, 2), 2);
    g.poe(QStringLiteral("Hora Consulta Saldo"), c.edit(cc, QStringLiteral("AdrockDBDateTimeEdit1"), QStringLiteral("HORA_CONSULTA_SALDO")));
    g.fim();
    auto* doc = c.sub(pc, QStringLiteral("TabSheet_doc"), QStringLiteral("DOC"));
    Grade gd(doc);
    // A second set of account controls on the same columns as the credit sub-tab, and the DDA
    // sub-tab has a third. The names differ but the data is one: an account typed on one sub-tab
    // appears on the others.
    c.conta(doc, gd, QStringLiteral("DBEdit26"), QStringLiteral("SpeedButton3"), QStringLiteral("DBEdit27"), QStringLiteral("DBEdit28"),
            QStringLiteral("DBEdit29"), QStringLiteral("DBEdit30"));
    gd.quebra();
    // CAMPO_LIVRE carries the letter C or D here and is also open as a plain edit in Panel14 of
    // the DDA sub-tab, so both places change the same value.
    gd.poe({}, c.grupo(doc, QStringLiteral("AdrockRadioGroup2"), QStringLiteral("Tipo DOC/TED"), QStringLiteral("CAMPO_LIVRE"),
                       {QStringLiteral("C (Outra Titularidade)"), QStringLiteral("D (Mesma Titularidade)")},
                       {QStringLiteral("C"), QStringLiteral("D")}, 2));
    // The texts have two digits but the stored values are not padded: the choice "05" stands for
    // "5". The entry 99 is added to both lists by hand, which makes fifteen pairs, shown as three
    // rows of five.
    QStringList fins = numeros(1, 14);
    QStringList finsV;
    for (int i = 1; i <= 14; ++i) finsV << QString::number(i);
    fins << QStringLiteral("99");
    finsV << QStringLiteral("99");
    gd.poe({}, c.grupo(doc, QStringLiteral("AdrockRadioGroup3"), QStringLiteral("Finalidade"), QStringLiteral("FINALIDADE_DOC"), fins, finsV, 5), 2);
    // A short form of the group above on the same column. Its values "1" and "12" are also in the
    // long list, so a row stored through one group still has a matching choice in the other.
    gd.poe({}, c.grupo(doc, QStringLiteral("AdrockRadioGroup4"), QStringLiteral("Finalidade"), QStringLiteral("FINALIDADE_DOC"),
                       {QStringLiteral("Crédito em Conta Corrente"), QStringLiteral("DOC para Depósito Judicial")},
                       {QStringLiteral("1"), QStringLiteral("12")}));
    // Texts and values are the same here, two digits each, so the code itself is on show.
    gd.poe({}, c.grupo(doc, QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("Tipo Conta"), QStringLiteral("TIPO_CONTA"),
                       {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")},
                       {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}, 6), 2);
    gd.poe(QStringLiteral("Hora Consulta Saldo"), c.edit(doc, QStringLiteral("AdrockDBDateTimeEdit4"), QStringLiteral("HORA_CONSULTA_SALDO")));
    gd.fim();
    // The only slip sub-tab that passes a second name, which adds a button to the bank list beside
    // the payee bank.
    c.boleto(c.sub(pc, QStringLiteral("TabSheet_terceiro"), QStringLiteral("Título de Terceiro")), QStringLiteral("SpeedButton5"));
    auto* op = c.sub(pc, QStringLiteral("TabSheet_ChequeOp"), QStringLiteral("Cheque OP"));
    Grade go(op);
    go.poe(QStringLiteral("Instrução"), c.edit(op, QStringLiteral("Edit1"), QStringLiteral("INSTRUCAO")));
    go.fim();
    auto* dda = c.sub(pc, QStringLiteral("TabDDA"), QStringLiteral("Rastreamento de Titulos (DDA)"));
    auto* ddaL = new QVBoxLayout(dda);
    auto* ddaConta = c.painel(dda, {});
    Grade gdda(ddaConta);
    c.conta(ddaConta, gdda, QStringLiteral("DBEdit115"), QStringLiteral("SpeedButton4"), QStringLiteral("DBEdit116"),
            QStringLiteral("DBEdit117"), QStringLiteral("DBEdit118"), QStringLiteral("DBEdit119"));
    gdda.quebra();
    // The same TIPO_CONTA column as on the DOC sub-tab, but with one-digit values: "1" here and
    // "01" there are different texts, so a value stored by one group matches no choice of the
    // other.
    gdda.poe({}, c.grupo(ddaConta, QStringLiteral("cxDBRadioGroup10"), QStringLiteral("Tipo Conta"), QStringLiteral("TIPO_CONTA"),
                         {QStringLiteral("1 - Conta Corrente"), QStringLiteral("2 - Poupança")}, {QStringLiteral("1"), QStringLiteral("2")}, 2),
             2);
    gdda.quebra();
    // The meaning of a stored TIPO_DOCUMENTO depends on the sub-tab in use: "05" is "Outros" here
    // and "Crédito em Conta" on the credit sub-tab. Code reading the column has to know the
    // payment code too.
    gdda.linhaInteira(c.grupo(ddaConta, QStringLiteral("cxDBRadioGroup18"), QStringLiteral("Tipo Documento"), QStringLiteral("TIPO_DOCUMENTO"),
                              {QStringLiteral("01- Nota Fiscal / Fatura"), QStringLiteral("02 - Fatura"), QStringLiteral("03 - Nota Fiscal"),
                               QStringLiteral("04 - Duplicata"), QStringLiteral("05 - Outros")},
                              {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")}, 5));
    gdda.poe(QStringLiteral("Código Rastreamento"), c.edit(ddaConta, {}, QStringLiteral("CODIGO_RASTREAMENTO")), 2);
    gdda.fim();
    ddaL->addWidget(ddaConta);
    // The remaining DDA fields sit in a named panel of their own, so they can be hidden while the
    // account and tracking code stay in view.
    auto* p14 = c.painel(dda, QStringLiteral("Panel14"));
    Grade g14(p14);
    g14.poe(QStringLiteral("Moeda"), c.edit(p14, {}, QStringLiteral("MOEDA")));
    g14.poe(QStringLiteral("Campo Livre"), c.edit(p14, {}, QStringLiteral("CAMPO_LIVRE")));
    g14.poe(QStringLiteral("Dígito Código Barra"), c.edit(p14, {}, QStringLiteral("DIGITO_CODIGO_BARRA")));
    g14.poe(QStringLiteral("Reconhecimento Dívida"), c.edit(p14, {}, QStringLiteral("RECONHECIMENTO_DIVIDA")));
    g14.poe(QStringLiteral("Código Motivo Alegação"), c.edit(p14, {}, QStringLiteral("CODIGO_MOTIVO_ALEGACAO")));
    g14.fim();
    ddaL->addWidget(p14);
}

// Bradesco CNAB 240.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaBradescoCnab240(ConstrutorModalidade& c) {
    DBCBFormaLancamentoBradesco = c.lista(TabBradescoCNAB240, QStringLiteral("DBCBFormaLancamentoBradesco"), {});
    auto* pc = c.cabeca(TabBradescoCNAB240, DBCBFormaLancamentoBradesco, QStringLiteral("dbeValorBradesco"),
                        QStringLiteral("pnlFavorecidoBradesco"), QStringLiteral("dbeFavorecidoBradesco"),
                        QStringLiteral("pnlDadosFavorecidoBradesco"), QStringLiteral("rgTipoPessoaBradesco"),
                        QStringLiteral("dbeCnpjBradesco"), QStringLiteral("pgFormaLancBradesco"));
    auto* cc = c.sub(pc, QStringLiteral("TabCreditoCCBradesco"), QStringLiteral("Crédito em Conta"));
    Grade g(cc);
    // The last argument gives the four account labels names, from lblAgFornBradesco to
    // lblDigContaFornBradesco, so that code can reach them; most other tabs leave them unnamed.
    c.conta(cc, g, QStringLiteral("dbeCodBancoFornBradesco"), QStringLiteral("psqBancoBradesco"), QStringLiteral("dbAgFornBradesco"),
            QStringLiteral("dbDigAgFornBradesco"), QStringLiteral("dbCcFornBradesco"), QStringLiteral("dbDigCcFornBradesco"),
            QStringLiteral("Bradesco"));
    g.quebra();
    // Eleven service types in four columns take three rows, hence a full line of the grid.
    g.linhaInteira(c.grupo(cc, QStringLiteral("rgTipoServicoBradesco"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                           kServicoItau, kServicoItauValores, 4));
    g.fim();
    c.contas(c.sub(pc, QStringLiteral("TabContasTributosComCodigoBarras"), QStringLiteral("Contas e Tributos com Código de Barras")), edtCodBarraBradescoCtaTriComCodigoBarra);
    auto* dup = c.sub(pc, QStringLiteral("TabDupBancariaBradesco"), QStringLiteral("Pagamento de Títulos"));
    auto* dl = new QVBoxLayout(dup);
    // The slip again goes into an inner panel, because the sub-tab's own layout is needed to stack
    // the service type below it.
    auto* dupTopo = c.painel(dup, {});
    dl->addWidget(dupTopo);
    c.boleto(dupTopo);
    dl->addWidget(c.grupo(dup, QStringLiteral("rgTipoServicoDupBradesco"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                          kServicoDup, kServicoDupValores, 3));
    // true for honorario adds the fee panel, and the four names add the payment-code panel. The
    // description keeps the name DBText22, which has no bank suffix, so it cannot be derived from
    // the others.
    c.tributo(c.sub(pc, QStringLiteral("TabTributoBradesco"), QStringLiteral("Tributo ")), QStringLiteral("Bradesco"), false, true,
              {QStringLiteral("pnlCodigoPagamentoBradesco"), QStringLiteral("dbtCodigoPagamentoBradesco"),
               QStringLiteral("psqCodigoPagamentoBradesco"), QStringLiteral("DBText22")},
              true);
    // Names are matched exactly, so code that looks up this sub-tab must spell it TabIpvaBradeco,
    // as here. The empty second argument means no instalment panel.
    c.ipva(c.sub(pc, QStringLiteral("TabIpvaBradeco"), QStringLiteral("IPVA")), {});
    auto* tp = c.sub(pc, QStringLiteral("TabPix"), QStringLiteral("Pix"));
    auto* princ = c.painel(tp, QStringLiteral("P_PrincPix"));
    (new QVBoxLayout(tp))->addWidget(princ);
    // Has a QR code and a service type but no bank-details key. The single service choice stands
    // for "01"; its text begins with a blank, which a comparison by caption would have to include.
    c.pix(princ, cxDBRG_tipo_chave_pix, QStringLiteral("cxDBRG_tipo_chave_pix"), false, DBM_chave_pix, QStringLiteral("DBM_chave_pix"),
          &DBM_pix_qrcode, QStringLiteral("DBM_pix_qrcode"), QStringLiteral("cxDBRG_tipo_conta"), &cxDBRG_tipo_do_pagamento,
          QStringLiteral("cxDBRG_tipo_do_pagamento"), {QStringLiteral(" Crédito em Conta")}, {QStringLiteral("01")});
}

// Itaú.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaItau(ConstrutorModalidade& c) {
    dbFormaLancamentoItau = c.lista(TabItau, QStringLiteral("dbFormaLancamentoItau"), {});
    auto* pc = c.cabeca(TabItau, dbFormaLancamentoItau, QStringLiteral("dbeValorItau"), QStringLiteral("pnlFavorecidoItau"),
                        QStringLiteral("dbeFavorecidoItau"), QStringLiteral("pnlDadosFavorecidoItau"), QStringLiteral("rgTipoPessoaItau"),
                        QStringLiteral("dbeCnpjItau"), QStringLiteral("pgFormaLancItau"));
    auto* cc = c.sub(pc, QStringLiteral("TabCreditoCCItau"), QStringLiteral("Crédito em Conta"));
    Grade g(cc);
    // "Itau" names the four account labels, lblAgFornItau and so on, in the same way as the CNAB
    // 240 tab does.
    c.conta(cc, g, QStringLiteral("dbeCodBancoFornItau"), QStringLiteral("psqBancoItau1"), QStringLiteral("dbAgFornItau"),
            QStringLiteral("dbDigAgFornItau"), QStringLiteral("dbCcFornItau"), QStringLiteral("dbDigCcFornItau"), QStringLiteral("Itau"));
    g.quebra();
    g.linhaInteira(c.grupo(cc, QStringLiteral("rgTipoServicoItau"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                           kServicoItau, kServicoItauValores, 4));
    g.fim();
    auto* dup = c.sub(pc, QStringLiteral("TabDupBancariaItau"), QStringLiteral("Pagamento de Títulos"));
    auto* dl = new QVBoxLayout(dup);
    // The payer and the drawer stand above the slip in a named panel. Their four edits have no
    // names, so code changes them through the columns of the row and not through the controls.
    auto* pag = c.painel(dup, QStringLiteral("pnlPagadorItau"));
    Grade gp(pag);
    gp.poe(QStringLiteral("Pagador"), c.edit(pag, {}, QStringLiteral("RAZAO_SOCIAL_PAGADOR")));
    gp.poe(QStringLiteral("CNPJ/CPF"), c.edit(pag, {}, QStringLiteral("CNPJ_CPF_PAGADOR")));
    gp.poe(QStringLiteral("Sacador"), c.edit(pag, {}, QStringLiteral("RAZAO_SOCIAL_SACADOR")));
    gp.poe(QStringLiteral("CNPJ/CPF"), c.edit(pag, {}, QStringLiteral("CNPJ_CPF_SACADOR")));
    gp.fim();
    dl->addWidget(pag);
    auto* dupTopo = c.painel(dup, {});
    dl->addWidget(dupTopo);
    c.boleto(dupTopo);
    dl->addWidget(c.grupo(dup, QStringLiteral("rgTipoServicoDupItau"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                          kServicoDup, kServicoDupValores, 3));
    // The payment-code panel is called pnlCodigoPagamento, with no suffix, although its edit,
    // button and description end in Itau. The suffix passed to tributo does not affect these four
    // names.
    c.tributo(c.sub(pc, QStringLiteral("TabTributoItau"), QStringLiteral("Tributo ")), QStringLiteral("Itau"), false, true,
              {QStringLiteral("pnlCodigoPagamento"), QStringLiteral("dbtCodigoPagamentoItau"), QStringLiteral("psqCodigoPagamentoItau"),
               QStringLiteral("lblCodigoPagamentoItau")},
              true);
    c.ipva(c.sub(pc, QStringLiteral("TabIpvaItau"), QStringLiteral("IPVA")), {});
    auto* tp = c.sub(pc, QStringLiteral("tbPIX"), QStringLiteral("Pix"));
    // Offers the full list of service types for PIX as well, on the same column as the credit and
    // slip groups of this tab, so the value is shared whichever sub-tab sets it.
    c.pix(tp, cxTipoChave, QStringLiteral("cxTipoChave"), false, memoChave, QStringLiteral("memoChave"), &memoQRCode,
          QStringLiteral("memoQRCode"), QStringLiteral("rgTipoConta"), &cxDBRG_itau_pix, QStringLiteral("cxDBRG_itau_pix"),
          kServicoItau, kServicoItauValores);
}

// Banco Real.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaReal(ConstrutorModalidade& c) {
    dbFormaLancamentoReal = c.lista(TabReal, QStringLiteral("dbFormaLancamentoReal"), {});
    auto* pc = c.cabeca(TabReal, dbFormaLancamentoReal, QStringLiteral("dbeValorReal"), QStringLiteral("pnlFavorecidoReal"),
                        QStringLiteral("dbeFavorecidoReal"), QStringLiteral("pnlDadosFavorecidoReal"), QStringLiteral("rgTipoPessoaReal"),
                        QStringLiteral("dbeCnpjReal"), QStringLiteral("pgFormaLancReal"));
    auto* cc = c.sub(pc, QStringLiteral("TabCreditoCCReal"), QStringLiteral("Crédito em Conta"));
    Grade g(cc);
    c.conta(cc, g, QStringLiteral("dbeCodBancoFornReal"), QStringLiteral("psqBancoReal1"), QStringLiteral("dbAgFornReal"),
            QStringLiteral("dbDigAgFornReal"), QStringLiteral("dbCcFornReal"), QStringLiteral("dbDigCcFornReal"));
    g.fim();
    auto* dup = c.sub(pc, QStringLiteral("TabDupBancariaReal"), QStringLiteral("Pagamento de Títulos"));
    auto* dl = new QVBoxLayout(dup);
    auto* dupTopo = c.painel(dup, {});
    dl->addWidget(dupTopo);
    c.boleto(dupTopo);
    dl->addWidget(c.grupo(dup, QStringLiteral("rgTipoServicoDupReal"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                          kServicoDup, kServicoDupValores, 3));
    dl->addWidget(c.marca(dup, QStringLiteral("ckPagFGTSReal"), QStringLiteral("Pagamento de FGTS"), QStringLiteral("PAGAMENTO_FGTS")));
    // true removes the suffix from the period's names, and with the last false and the suffix
    // "Real" the reference number loses it too. The names are then pnlDataExercicio, lblExercicio,
    // lblReferenciaTributo and dbeReferenciaTributo; no other tab may use them, or a lookup by
    // name could find the wrong one.
    c.tributo(c.sub(pc, QStringLiteral("TabTributoReal"), QStringLiteral("Tributos")), QStringLiteral("Real"), true, false, {}, false);
    // The only call that names an instalment panel, so this vehicle-tax sub-tab alone has that
    // edit.
    c.ipva(c.sub(pc, QStringLiteral("TabIpvaReal"), QStringLiteral("IPVA")), QStringLiteral("pnlParcelaIpvaReal"));
}

// HSBC.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaHSBC(ConstrutorModalidade& c) {
    DBComboBox2 = c.lista(TabHSBC, QStringLiteral("DBComboBox2"), {});
    auto* pc = c.cabeca(TabHSBC, DBComboBox2, QStringLiteral("DBEdit3"), QStringLiteral("pnlFavorecidoHSBC"), QStringLiteral("DBEdit4"),
                        QStringLiteral("pnlDadosFavorecidoHSBC"), QStringLiteral("rgTipoPessoaHSBC"), QStringLiteral("DBEdit5"),
                        QStringLiteral("PageControl3"));
    auto* t1 = c.sub(pc, QStringLiteral("TabSheet1"), QStringLiteral("Crédito em Conta Corrente"));
    Grade g(t1);
    // The numbers in the names do not follow the order on screen: DBEdit9 is the branch digit and
    // DBEdit8 the account. The arguments are branch, branch digit, account, account digit, so
    // sorting them by number would bind two edits to the wrong columns.
    c.conta(t1, g, QStringLiteral("DBEdit6"), QStringLiteral("SpeedButton8"), QStringLiteral("DBEdit7"), QStringLiteral("DBEdit9"),
            QStringLiteral("DBEdit8"), QStringLiteral("DBEdit10"));
    g.quebra();
    g.poe({}, c.grupo(t1, QStringLiteral("AdrockDBRadioGroup12"), QStringLiteral("Finalidade"), QStringLiteral("FINALIDADE_DOC"),
                      {QStringLiteral("Crédito em Conta"), QStringLiteral("Pagamento de Fornecedores"), QStringLiteral("Tributos Federais")},
                      {QStringLiteral("1"), QStringLiteral("20"), QStringLiteral("95")}, 3), 2);
    g.quebra();
    // The payment code is laid out by hand and not through codigoPagamento, because here the label
    // needs a name, which that helper does not give. The label, edit and button fill one row, and
    // the description goes to the next.
    g.poe({}, new ui::Label(t1, QStringLiteral("lblCodigoPagamentoINSS"), QStringLiteral("Código Pagamento INSS")));
    auto* d11 = c.edit(t1, QStringLiteral("DBEdit11"), QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"));
    auto* s9 = c.botao(t1, QStringLiteral("SpeedButton9"), QStringLiteral("Pesquisa Código Pagamento"));
    d11->setSearchButton(s9);
    g.poe({}, d11);
    g.poe({}, s9);
    g.poe({}, c.dbtexto(t1, QStringLiteral("DBText4"), QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS")), 2);
    g.fim();
    c.boleto(c.sub(pc, QStringLiteral("TabSheet2"), QStringLiteral("Liquidação de Títulos")));
}

// Unibanco.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaUnibanco(ConstrutorModalidade& c) {
    dbFormaLancamentoUnb = c.lista(TabUnibanco, QStringLiteral("dbFormaLancamentoUnb"), {});
    auto* pc = c.cabeca(TabUnibanco, dbFormaLancamentoUnb, QStringLiteral("dbeValorUnb"), QStringLiteral("pnlFavorecidoUnb"),
                        QStringLiteral("dbeFavorecidoUnb"), QStringLiteral("pnlDadosFavorecidoUnb"), QStringLiteral("rgTipoPessoaUnb"),
                        QStringLiteral("dbeCnpjUnb"), QStringLiteral("pgFormaLancUnb"));
    auto* cc = c.sub(pc, QStringLiteral("TabCreditoCCUnb"), QStringLiteral("Crédito em Conta"));
    Grade g(cc);
    c.conta(cc, g, QStringLiteral("dbeCodBancoFornUnb"), QStringLiteral("psqBancoUnb1"), QStringLiteral("dbAgFornUnb"),
            QStringLiteral("dbDigAgFornUnb"), QStringLiteral("dbCcFornUnb"), QStringLiteral("dbDigCcFornUnb"));
    g.quebra();
    // Other values than on the remaining tabs for the same CODIGO_COMPENSACAO: "5" is DOC and "7"
    // is TED here, where creditoDocTed uses "700" and "018". Code that tests the column must
    // consider the paying bank.
    g.poe({}, c.grupo(cc, QStringLiteral("rgCamaraCompensacaoUnb"), QStringLiteral("Câmara de Compensação"), QStringLiteral("CODIGO_COMPENSACAO"),
                      {QStringLiteral("DOC"), QStringLiteral("TED"), QStringLiteral("TED Especial")},
                      {QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("8")}, 3), 2);
    g.quebra();
    // The values leave a gap: the fifth and sixth choices stand for "7" and "8", not for "5" and
    // "6", so a value cannot be worked out from the position in the list.
    g.linhaInteira(c.grupo(cc, QStringLiteral("rgTipoServicoUnb"), QStringLiteral("Tipo de Serviço"), QStringLiteral("FINALIDADE_DOC"),
                           {QStringLiteral("Pagamento Salários"), QStringLiteral("Pagamento de Fornecedores"), QStringLiteral("Pagamento de Terceiros"),
                            QStringLiteral("Seviços"), QStringLiteral("Ordem de Pagamento"), QStringLiteral("Cheque Administrativo")},
                           {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("8")}, 3));
    g.fim();
    c.boleto(c.sub(pc, QStringLiteral("TabDupBancariaUnb"), QStringLiteral("Pagamento de Títulos")));
    auto* tr = c.sub(pc, QStringLiteral("TabTributoUnb"), QStringLiteral("Tributos"));
    // Keeps the tributo sub-tab in a variable because a panel is inserted into its layout below.
    // The extra name is given to the revenue-code edit.
    c.tributo(tr, QStringLiteral("Unb"), false, false, {}, false, QStringLiteral("dbeCodReceitaUnb"));
    auto* tipoDoc = c.painel(tr, QStringLiteral("pnlTipoDocumentoTribUnb"));
    Grade gt(tipoDoc);
    gt.poe(QStringLiteral("Tipo Documento"), c.edit(tipoDoc, QStringLiteral("dbeTipoDocUnb"), QStringLiteral("TIPO_DOCUMENTO")));
    gt.poe({}, new ui::SpeedButton(tipoDoc, QStringLiteral("psqTipoDocUnb"), QStringLiteral("...")));
    gt.poe({}, new ui::SpeedButton(tipoDoc, QStringLiteral("psqCodPagGPSUnb"), QStringLiteral("GPS")));
    gt.fim();
    // Index 1 puts the document type right after the contributor block and before the period. It
    // has to come after tributo, which creates the layout; before that call layout() would be
    // null.
    static_cast<QVBoxLayout*>(tr->layout())->insertWidget(1, tipoDoc);
}

// Safra.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaSafra(ConstrutorModalidade& c) {
    auto* pc = c.cabecaLista(tabSafra, cmbSafraModalidade, QStringLiteral("cmbSafraModalidade"), QStringLiteral("Safra"),
                             QStringLiteral("PnlSafraFavorecido"), QStringLiteral("PnlSafraDadosFavorecido"), QStringLiteral("pgcSafra"));
    auto* cc = c.sub(pc, QStringLiteral("tabSafraContaCorrente"), QStringLiteral("DOC / TED / Crédito em Conta"));
    Grade g(cc);
    c.conta(cc, g, QStringLiteral("edtSafraBancoFornecedor"), QStringLiteral("btnSafraBancoFornecedor"), QStringLiteral("edtSafraAgencia"),
            QStringLiteral("edtSafraDigitoAgencia"), QStringLiteral("edtSafraConta"), QStringLiteral("edtSafraDigitoConta"));
    g.quebra();
    auto* camara = c.painel(cc, QStringLiteral("pnlSafraCamaraCompensacao"));
    Grade gc(camara);
    // Stores "01", "02" or "03", the last for a credit in account. The group lies in a named
    // panel, so it can be hidden as a whole, and the member gives direct access to the choice.
    rgpSafraCamaraCompensacao = c.grupo(camara, QStringLiteral("rgpSafraCamaraCompensacao"), QStringLiteral("Câmara de Compensação"),
                                        QStringLiteral("CODIGO_COMPENSACAO"), {QStringLiteral("DOC"), QStringLiteral("TED"), QStringLiteral("CC")},
                                        {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}, 3);
    gc.poe({}, rgpSafraCamaraCompensacao, 2);
    gc.fim();
    g.linhaInteira(camara);
    // The four lists below are shared by the credit and the slip sub-tab, so both offer the same
    // document types and occurrences. Each pair of lists must keep the same length and order:
    // "Nota Fiscal Fatura" is fourth and stands for "NFF".
    const QStringList docs{QStringLiteral("Duplicata"), QStringLiteral("Nota Fiscal"), QStringLiteral("Recibo"), QStringLiteral("Nota Fiscal Fatura"),
                           QStringLiteral("Bloqueto"), QStringLiteral("Outros"), QStringLiteral("Nota Promissória")};
    const QStringList docsV{QStringLiteral("DUP"), QStringLiteral("NF"), QStringLiteral("REC"), QStringLiteral("NFF"),
                            QStringLiteral("BLQ"), QStringLiteral("OUT"), QStringLiteral("NP")};
    const QStringList ocorrencias{QStringLiteral("Inclusão"), QStringLiteral("Alteração"), QStringLiteral("Exclusão"),
                                  QStringLiteral("Suspensão"), QStringLiteral("Bloqueio"), QStringLiteral("Desbloqueio")};
    const QStringList ocorrenciasV{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                   QStringLiteral("05"), QStringLiteral("06")};
    g.linhaInteira(c.grupo(cc, QStringLiteral("rgpSafraTipoDocumento"), QStringLiteral("Tipo Documento"), QStringLiteral("TIPO_DOCUMENTO"),
                           docs, docsV, 4));
    g.linhaInteira(c.grupo(cc, QStringLiteral("rgpSafraOcorrencia"), QStringLiteral("Ocorrência"), QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"),
                           ocorrencias, ocorrenciasV, 6));
    g.fim();
    auto* titulo = c.sub(pc, QStringLiteral("tabSafraTitulo"), QStringLiteral("Liquidação de cobrança"));
    auto* tl = new QVBoxLayout(titulo);
    auto* tituloTopo = c.painel(titulo, {});
    tl->addWidget(tituloTopo);
    // Same columns as the two groups of the credit sub-tab, under names ending in TT, so the
    // sub-tabs always show the same choice.
    tl->addWidget(c.grupo(titulo, QStringLiteral("rgpSafraTipoDocumentoTT"), QStringLiteral("Tipo Documento"), QStringLiteral("TIPO_DOCUMENTO"),
                          docs, docsV, 4));
    tl->addWidget(c.grupo(titulo, QStringLiteral("rgpSafraOcorrenciaTT"), QStringLiteral("Ocorrência"),
                          QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), ocorrencias, ocorrenciasV, 6));
    // The slip is filled in last but still stands at the top, because its panel took the first
    // place in the layout before the two groups were added.
    c.boleto(tituloTopo);
}

// Sofisa.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaSofisa(ConstrutorModalidade& c) {
    auto* pc = c.cabecaLista(tabSofisa, cmbSofisaModalidade, QStringLiteral("cmbSofisaModalidade"), QStringLiteral("Sofisa"),
                             QStringLiteral("pnlSofisaFavorecido"), QStringLiteral("pnlSofisaDadosFavorecido"), QStringLiteral("pgcSofisa"));
    auto* cc = c.sub(pc, QStringLiteral("tabSofisaCredito"), QStringLiteral("Crédito em Conta"));
    // The helper makes the account and the two-channel group and returns the group, which is kept
    // for code that depends on the channel chosen.
    rgpSofisaCamaraCompensacao =
        c.creditoDocTed(cc, QStringLiteral("edtSofisaBancoFornecedor"), QStringLiteral("btnSofisaBancoFornecedor"),
                        QStringLiteral("edtSofisaAgencia"), QStringLiteral("edtSofisaDigitoAgencia"), QStringLiteral("edtSofisaConta"),
                        QStringLiteral("edtSofisaDigitoConta"), QStringLiteral("rgpSofisaCamaraCompensacao"));
    c.boleto(c.sub(pc, QStringLiteral("tabSofisaTituloTerceiro"), QStringLiteral("Pagamento de Títulos")));
    c.contas(c.sub(pc, QStringLiteral("tabSofisaCtaTriComCodigoBarra"), QStringLiteral("Contas e Tributos com Código de Barras")), EdtCodBarraSofisaCtaTriComCodigoBarra);
    auto* tp = c.sub(pc, QStringLiteral("tabSofisaPIX"), QStringLiteral("PIX"));
    // The account-type group is named cxDBRadioGroup34 and has no member of its own, so it can be
    // reached by name only.
    c.pix(tp, ckb_Sofisa_tipo_chave_pix, QStringLiteral("ckb_Sofisa_tipo_chave_pix"), false, edt_Sofisa_chave_pix,
          QStringLiteral("edt_Sofisa_chave_pix"), &edt_sofisa_pix_qrcode, QStringLiteral("edt_sofisa_pix_qrcode"),
          QStringLiteral("cxDBRadioGroup34"), &ckb_sofisa_tipo_do_pagamento, QStringLiteral("ckb_sofisa_tipo_do_pagamento"),
          {QStringLiteral(" Crédito em Conta")}, {QStringLiteral("01")});
    // Three names, in the order edit, button, description; the labels and the other named edits
    // are formed from the prefix SofisaTributo.
    c.tributoLista(c.sub(pc, QStringLiteral("tabSofisaTributo"), QStringLiteral("Tributo")), QStringLiteral("SofisaTributo"),
                   {QStringLiteral("edtSofisaTributoCodPagamento"), QStringLiteral("btnSofisaTributoCodPagamento"),
                    QStringLiteral("ettSofisaTributoCodPagamento")});
}

// Citibank.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaCitibank(ConstrutorModalidade& c) {
    dbFormaLancamentoCtb = c.lista(TabCitibank, QStringLiteral("dbFormaLancamentoCtb"), {});
    auto* pc = c.cabeca(TabCitibank, dbFormaLancamentoCtb, QStringLiteral("dbeValorCtb"), QStringLiteral("pnlFavorecidoCtb"),
                        QStringLiteral("dbeFavorecidoCtb"), QStringLiteral("pnlDadosFavorecidoCtb"), QStringLiteral("rgTipoPessoaCtb"),
                        QStringLiteral("dbeCnpjCtb"), QStringLiteral("pgFormaLancCtb"));
    auto* cc = c.sub(pc, QStringLiteral("TabCreditoCCCtb"), QStringLiteral("Crédito em Conta"));
    Grade g(cc);
    c.conta(cc, g, QStringLiteral("dbeCodBancoFornCtb"), QStringLiteral("psqBancoCtb1"), QStringLiteral("dbAgFornCtb"),
            QStringLiteral("dbDigAgFornCtb"), QStringLiteral("dbCcFornCtb"), QStringLiteral("dbDigCcFornCtb"));
    g.quebra();
    // The branch office of the paying side has a panel of its own under the account, so the
    // arrangement can show it for some codes only.
    auto* fil = c.painel(cc, QStringLiteral("pnlFilialCCCtb"));
    Grade gf(fil);
    auto* dbeFilial = c.edit(fil, QStringLiteral("dbeFilialCitiBank"), QStringLiteral("CODIGO_FILIAL"));
    // The handler is attached while building and captures the form, which owns the edit and so
    // lives at least as long. The name label made below has no caption until other code fills it.
    dbeFilial->OnExit = [this](QObject* s) { dbeFilialCitiBankExit(s); };
    gf.poe(QStringLiteral("Filial"), dbeFilial);
    auto* psqFilial = c.botao(fil, QStringLiteral("psqFilialCitiBank"), QStringLiteral("Pesquisa Filial"));
    dbeFilial->setSearchButton(psqFilial);
    gf.poe({}, psqFilial);
    gf.poe({}, new ui::Label(fil, QStringLiteral("lblFilialCitiBank")), 2);
    gf.fim();
    g.linhaInteira(fil);
    g.fim();
    c.boleto(c.sub(pc, QStringLiteral("TabDupBancariaCtb"), QStringLiteral("Pagamento de Títulos")));
}

// Sicoob.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaSicoob(ConstrutorModalidade& c) {
    auto* pc = c.cabecaLista(TbSSicoob, DBLkC_ModalidadeSicoob, QStringLiteral("DBLkC_ModalidadeSicoob"), QStringLiteral("Sicoob"),
                             QStringLiteral("PnlFavorecidoSicoob"), QStringLiteral("PnlFavorecidoCPF_CNPJSicoob"), QStringLiteral("PgCSicoob"));
    auto* cc = c.sub(pc, QStringLiteral("TbSCreditoCCSicoob"), QStringLiteral("Crédito em Conta"));
    // DBEdit156 is the payee's bank and SpeedButton29 its search; the rest of the names end in the
    // bank's name. As for the other users of the helper, the returned group is stored in the form.
    rgpSicoobCamaraCompensacao =
        c.creditoDocTed(cc, QStringLiteral("DBEdit156"), QStringLiteral("SpeedButton29"), QStringLiteral("edtAgenciaFornSicoob"),
                        QStringLiteral("edtDigitoAgenciaFornSicoob"), QStringLiteral("edtContaFornSicoob"),
                        QStringLiteral("edtDigitoContaFornSicoob"), QStringLiteral("rgpSicoobCamaraCompensacao"));
    c.boleto(c.sub(pc, QStringLiteral("TbSDupBancariaSicoob"), QStringLiteral("Pagamento de Títulos")));
    c.contas(c.sub(pc, QStringLiteral("TbSCtaTriComCodigoBarraSicoob"), QStringLiteral("Contas e Tributos com Código de Barras")), EdtCodBarraSicoobCtaTriComCodigoBarra);
    // The prefix gives the names of the labels, the period and the reference edit, such as
    // edtSicoobTributoExercicio. The payment-code controls follow no such pattern, which is why
    // the helper takes their names in full.
    c.tributoLista(c.sub(pc, QStringLiteral("TbSTributoSicoob"), QStringLiteral("Tributo ")), QStringLiteral("SicoobTributo"),
                   {QStringLiteral("Edt_CodigoPagamentoSicoob"), QStringLiteral("SpBCodigoPagamentoSicoob"), QStringLiteral("DBText25")});
}
