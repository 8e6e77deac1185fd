// The screen of the invoice detail, top to bottom: tool bar, header, main tabs, lower tabs,
// totals and remarks.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Width of the header's label column, so that a row with its own label lines up.
constexpr int kColunaRotulos = 120;

// Makes a horizontal layout and installs it on pai, which owns it from then on. Qt lets a widget
// have one layout, so pai must not have one yet; a second call on the same widget would leave the
// new layout uninstalled. The default margin of 0 suits panels nested in a row, so that nesting
// adds no indent; group boxes and tab sheets pass 2 or 4.
QHBoxLayout* linha(QWidget* pai, int margem = 0) {
    auto* l = new QHBoxLayout(pai);
    l->setContentsMargins(margem, margem, margem, margem);
    l->setSpacing(4);
    return l;
}

// The vertical counterpart of linha, with the same rule of one layout per widget. Its spacing is 2
// and not 4, because height is what the screen is short of; botoesLado lowers it further.
QVBoxLayout* coluna(QWidget* pai, int margem = 0) {
    auto* l = new QVBoxLayout(pai);
    l->setContentsMargins(margem, margem, margem, margem);
    l->setSpacing(2);
    return l;
}

// A borderless panel that serves to group controls. It comes without a layout, so the caller must
// install one with linha, coluna or a QGridLayout before adding children that are to be arranged.
ui::Panel* painel(QWidget* pai, const QString& nome) {
    auto* p = new ui::Panel(pai, nome);
    p->setBevelOuter(ui::bvNone);
    return p;
}

// The small search button that stands after a code field. The default hint names F3, so a button
// that opens something else should pass its own hint, as B_ModeloDocumento does. The fixed 24 by
// 22 size keeps these buttons alike whatever the style or font.
ui::SpeedButton* lupa(QWidget* pai, const QString& nome, const QString& hint = QStringLiteral("Pesquisa (F3)")) {
    auto* b = new ui::SpeedButton(pai, nome, QStringLiteral("..."));
    b->setHint(hint);
    b->setFixedSize(24, 22);
    return b;
}

// A captioned action button. The width is a minimum and not a fixed size, so a longer caption or a
// larger font can widen it, and in a side panel the button stretches to the width of the column.
ui::SpeedButton* botaoLista(QWidget* pai, const QString& nome, const QString& caption, const QString& hint) {
    auto* b = new ui::SpeedButton(pai, nome, caption);
    b->setHint(hint);
    b->setMinimumWidth(70);
    return b;
}

// Two grids share the height of a tab: each needs room for its titles and one row only, so
// that the detail keeps its totals in sight on a 768-pixel screen.
constexpr int kGradeBaixa = 44;

// A grid that is read-only from the start: rows are changed through the buttons and menus beside
// it, not by typing in a cell. No columns are set up here. A grid that needs cell editing has to
// be created directly or switched back after this call.
ui::DBGrid* grade(QWidget* pai, const QString& nome) {
    auto* g = new ui::DBGrid(pai, nome);
    g->setReadOnly(true);
    return g;
}

// Adds a page to pc and returns it without a layout. The caller installs that layout once, in the
// block that follows each call here.
ui::TabSheet* aba(ui::PageControl* pc, const QString& nome, const QString& caption) {
    return new ui::TabSheet(pc, nome, caption);
}

// A side panel of add/modify/delete buttons.
ui::Panel* botoesLado(QWidget* pai, const QString& nome, std::initializer_list<ui::SpeedButton**> botoes,
                      std::initializer_list<std::pair<QString, QString>> nomes) {
    // The two lists are matched by position: the n-th address in botoes receives the button named
    // and hinted by the n-th pair in nomes. nomes must hold at least as many pairs as botoes,
    // since its iterator advances without an end check. Each button is written through its address
    // into the form's member, so that member holds nothing usable before this call.
    auto* p = painel(pai, nome);
    auto* l = coluna(p);
    l->setSpacing(1);
    auto it = nomes.begin();
    for (ui::SpeedButton** b : botoes) {
        // The caption is the hint's first word: "Adiciona registro " gives "Adiciona", "Enviar
        // para Análise" gives "Enviar" and "Histórico OC" gives "Histórico". Rewording a hint can
        // therefore change the button's face, and a hint that began with a space would leave the
        // caption empty.
        const QString caption = it->second.section(QLatin1Char(' '), 0, 0);
        *b = botaoLista(p, it->first, caption, it->second);
        l->addWidget(*b);
        ++it;
    }
    // The stretch takes the height left under the buttons, so they stay packed at the top instead
    // of spreading over the tab.
    l->addStretch(1);
    // A fixed width lines up the side panels of different tabs and leaves the remaining width to
    // the grid. With no margins in the column, a button gets the full 90 pixels, above the 70 that
    // botaoLista asks for; a caption too long for 90 would not widen the panel.
    p->setFixedWidth(90);
    return p;
}

// Data-aware controls of the header, kept in the list of header controls.
ui::DBEdit* novoDBEdit(std::vector<QWidget*>& lista, QWidget* pai, const QString& nome, const QString& campo, int largura) {
    // The field name is set here and no data source is. Adding the control to lista is what makes
    // it a header control, so an edit created without this helper must be pushed by hand, as
    // DBEdit16 and DBEdit11 are.
    auto* e = new ui::DBEdit(pai, nome);
    e->setDataField(campo);
    // A width of 0 means that the caller sizes the control itself, as the access key does from its
    // font.
    if (largura > 0) e->setFixedWidth(largura);
    lista.push_back(e);
    return e;
}

// The read-only counterpart of novoDBEdit, for looked-up names and descriptions. The width is a
// minimum, so that a long company name can use free space in the row; 0 sets no minimum, which the
// narrower right half of the header uses.
ui::DBText* novoDBText(std::vector<QWidget*>& lista, QWidget* pai, const QString& nome, const QString& campo, int larguraMinima) {
    auto* t = new ui::DBText(pai, nome);
    t->setDataField(campo);
    if (larguraMinima > 0) t->setMinimumWidth(larguraMinima);
    lista.push_back(t);
    return t;
}

}  // namespace

// Adds the screen's own buttons to ToolBar1 and its entries to PopupMenu1. Both must exist before
// this call, since they are used here and not created.
void TF_Nota_Entrada_Detalhe_Novo::montaBarra() {
    b_conferir_nota = CriaBotao(ToolBar1, QStringLiteral("b_conferir_nota"), QStringLiteral("&Fechar Nota"),
                                QStringLiteral("Fecha/Reabre a Nota"));
    b_conferir_nota->setFontColor(ui::clNavy);
    b_conferir_nota->setMinimumWidth(90);
    btnProtocolo = CriaBotao(ToolBar1, QStringLiteral("btnProtocolo"), QStringLiteral("Protocolo"),
                             QStringLiteral("Imprime Protocolo de Pagamento"));
    // The menu repeats the two tool bar actions and adds the two for divergences, whose buttons
    // b_baixar and b_reabrir are made in montaAbas. They are separate objects: disabling b_reabrir
    // there does not disable ReabrirDivergncias1 here, so code that changes one state has to deal
    // with the other too.
    N2 = new ui::MenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("-"));
    FecharNota1 = new ui::MenuItem(PopupMenu1, QStringLiteral("FecharNota1"), QStringLiteral("Fechar Nota"));
    BaixarDivergncias1 = new ui::MenuItem(PopupMenu1, QStringLiteral("BaixarDivergncias1"), QStringLiteral("Baixar Divergências"));
    ReabrirDivergncias1 = new ui::MenuItem(PopupMenu1, QStringLiteral("ReabrirDivergncias1"), QStringLiteral("Reabrir Divergências"));
    Protocolo1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Protocolo1"), QStringLiteral("Protocolo"));
}

// Builds the header in two halves inside Panel1. The left half is a grid with labels in column 0
// and fields in column 1, filled from the top by a running row number; the right half comes from
// montaCabecalhoDireito. Panel1 becomes a child of the form but is not put in a layout of the form
// here. Its height is fixed, so another row on the left or another visible group on the right
// shares the same 220 pixels.
void TF_Nota_Entrada_Detalhe_Novo::montaCabecalho() {
    Panel1 = painel(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(220);
    auto* topo = linha(Panel1, 2);

    pnTopoEsquerdo = painel(Panel1, QStringLiteral("pnTopoEsquerdo"));
    auto* g = new QGridLayout(pnTopoEsquerdo);
    g->setContentsMargins(2, 2, 2, 2);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    // This is a minimum, not a fixed width: a caption wider than kColunaRotulos would widen the
    // column, and the rural property row, which fixes its own label at that width, would then no
    // longer line up.
    g->setColumnMinimumWidth(0, kColunaRotulos);
    int row = 0;
    // Puts a label in column 0 of the current row without advancing. It must be called before
    // faixa for the same row, because faixa moves row on; in the opposite order the label would
    // land one row below its fields.
    auto rotulo = [&](const QString& nome, const QString& caption) {
        auto* l = new ui::Label(pnTopoEsquerdo, nome, caption);
        g->addWidget(l, row, 0);
        return l;
    };
    // Installs a row layout on w, places w in column 1 and then advances row. So Empresa goes to
    // row 0 and leaves row at 1, ready for Fornecedor. The layout is returned empty, and the order
    // in which the caller adds widgets to it is their order on screen.
    auto faixa = [&](QWidget* w) {
        auto* l = linha(w);
        g->addWidget(w, row++, 1);
        return l;
    };
    // These two lambdas tie the file's helpers to controlesCabecalho_, so a control made through
    // them joins the header list in order of creation. That order is not the tab order, which is
    // set at the end of the method.
    auto dbEdit = [this](QWidget* pai, const QString& nome, const QString& campo, int largura) {
        return novoDBEdit(controlesCabecalho_, pai, nome, campo, largura);
    };
    auto dbText = [this](QWidget* pai, const QString& nome, const QString& campo) {
        return novoDBText(controlesCabecalho_, pai, nome, campo, 220);
    };
    // Date fields have no helper outside this method, so this one does the listing itself. The
    // same width of 90 serves the entry date and the issue date.
    auto dbData = [this](QWidget* pai, const QString& nome, const QString& campo) {
        auto* d = new ui::DBDateEdit(pai, nome);
        d->setDataField(campo);
        d->setFixedWidth(90);
        controlesCabecalho_.push_back(d);
        return d;
    };

    // Empresa
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Empresa"));
    auto* fEmpresa = painel(pnTopoEsquerdo, QStringLiteral("PnEmpresa"));
    auto* lEmpresa = faixa(fEmpresa);
    DBEdit5 = dbEdit(fEmpresa, QStringLiteral("DBEdit5"), QStringLiteral("CODIGO_EMPRESA"), 60);
    b_empresa = lupa(fEmpresa, QStringLiteral("b_empresa"));
    DBText5 = dbText(fEmpresa, QStringLiteral("DBText5"), QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
    Label6 = new ui::Label(fEmpresa, QStringLiteral("Label6"), QStringLiteral("Entrada"));
    DBDateEdit1 = dbData(fEmpresa, QStringLiteral("DBDateEdit1"), QStringLiteral("DATA_ENTRADA"));
    // The element type is spelled out because the controls are of different classes, and a plain
    // braced list of mixed pointer types has no common type to deduce. The other mixed lists in
    // these methods do it for the same reason.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit5, b_empresa, DBText5}) lEmpresa->addWidget(w);
    // The stretch sits between the company and the entry date, so spare width pushes the date to
    // the right end of the row. In most rows the stretch comes last and packs the controls to the
    // left.
    lEmpresa->addStretch(1);
    lEmpresa->addWidget(Label6);
    lEmpresa->addWidget(DBDateEdit1);

    // Fornecedor / Cliente
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Fornecedor"));
    auto* fPessoa = painel(pnTopoEsquerdo, QStringLiteral("PnPessoa"));
    auto* lPessoa = faixa(fPessoa);
    DBEdit1 = dbEdit(fPessoa, QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_FORNECEDOR"), 60);
    DBEdtCNPJPessoa = dbEdit(fPessoa, QStringLiteral("DBEdtCNPJPessoa"), QStringLiteral("CGC_FORNECEDOR"), 120);
    // Two plain edits without a data field, hidden at first and left out of controlesCabecalho_,
    // so code that walks the header list does not touch them. Their widths of 60 and 120 match
    // those of DBEdit1 and DBEdtCNPJPessoa, so showing one in place of its data-aware neighbour
    // leaves the row's width as it was.
    edtCodTransparente = new ui::Edit(fPessoa, QStringLiteral("edtCodTransparente"));
    edtCodTransparente->setPlaceholderText(QStringLiteral("Código"));
    edtCodTransparente->setFixedWidth(60);
    edtCodTransparente->setVisible(false);
    edtCNPJTransparente = new ui::Edit(fPessoa, QStringLiteral("edtCNPJTransparente"));
    edtCNPJTransparente->setPlaceholderText(QStringLiteral("CNPJ"));
    edtCNPJTransparente->setFixedWidth(120);
    edtCNPJTransparente->setVisible(false);
    b_fornecedor = lupa(fPessoa, QStringLiteral("b_fornecedor"));
    DBText1 = dbText(fPessoa, QStringLiteral("DBText1"), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"));
    // Each plain edit stands right after its data-aware counterpart. A hidden widget takes no room
    // in a Qt layout, so whichever of the two is visible appears in the same spot.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, edtCodTransparente, DBEdtCNPJPessoa, edtCNPJTransparente,
                                                      b_fornecedor, DBText1})
        lPessoa->addWidget(w);
    lPessoa->addStretch(1);

    // Categoria
    Label28 = rotulo(QStringLiteral("Label28"), QStringLiteral("Categoria"));
    auto* fCategoria = painel(pnTopoEsquerdo, QStringLiteral("PnCategoria"));
    auto* lCategoria = faixa(fCategoria);
    DBEdit28 = dbEdit(fCategoria, QStringLiteral("DBEdit28"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), 60);
    b_categoria = lupa(fCategoria, QStringLiteral("b_categoria"));
    DBText28 = dbText(fCategoria, QStringLiteral("DBText28"), QStringLiteral("NOME_CATEGORIA"));
    lCategoria->addWidget(DBEdit28);
    lCategoria->addWidget(b_categoria);
    lCategoria->addWidget(DBText28);
    lCategoria->addStretch(1);

    // Chave de acesso
    Label_ChaveAcesso = rotulo(QStringLiteral("Label_ChaveAcesso"), QStringLiteral("Chave de acesso"));
    Panel25 = painel(pnTopoEsquerdo, QStringLiteral("Panel25"));
    auto* lChave = faixa(Panel25);
    // The width of 0 leaves the size open for the measured one set next: the advance of 44 digits
    // in the control's font plus 16 pixels for frame and padding. With digits 7 pixels wide that
    // is 44 * 7 + 16 = 324. A font set after this point would need the width measured again.
    DBEdit_ChaveAcessoNFe = dbEdit(Panel25, QStringLiteral("DBEdit_ChaveAcessoNFe"), QStringLiteral("CHAVE_ACESSO_NFE"), 0);
    // The whole 44-digit key in sight, in the font the screen shows it with.
    DBEdit_ChaveAcessoNFe->setFixedWidth(DBEdit_ChaveAcessoNFe->fontMetrics().horizontalAdvance(QString(44, QLatin1Char('8'))) + 16);
    // The two query buttons and the result label have their own panel inside the key's row, so
    // they can be shown or hidden as one while the key stays in sight.
    PnConsultaChaveAcesso = painel(Panel25, QStringLiteral("PnConsultaChaveAcesso"));
    auto* lSefaz = linha(PnConsultaChaveAcesso);
    SBConsultaSEFAZ = new ui::SpeedButton(PnConsultaChaveAcesso, QStringLiteral("SBConsultaSEFAZ"), QStringLiteral("Consultar"));
    SBConsultaSEFAZ->setHint(QStringLiteral("Consulta a chave de acesso no SEFAZ"));
    SBSinconizaSEFAZ = new ui::SpeedButton(PnConsultaChaveAcesso, QStringLiteral("SBSinconizaSEFAZ"), QStringLiteral("Sincronizar"));
    SBSinconizaSEFAZ->setHint(QStringLiteral("Sincroniza a nota com o SEFAZ"));
    LblResultadoSefaz = new ui::Label(PnConsultaChaveAcesso, QStringLiteral("LblResultadoSefaz"), QStringLiteral("LblResultadoSefaz"));
    lSefaz->addWidget(SBConsultaSEFAZ);
    lSefaz->addWidget(SBSinconizaSEFAZ);
    lSefaz->addWidget(LblResultadoSefaz);
    // Both marks start hidden, so the row shows no verdict on the key until code turns one of them
    // on. They are independent widgets: showing one does not hide the other.
    imgChaveValidaSefaz = new ui::Image(Panel25, QStringLiteral("imgChaveValidaSefaz"));
    imgChaveValidaSefaz->setHint(QStringLiteral("Nota Importada, válida no SEFAZ"));
    imgChaveValidaSefaz->setVisible(false);
    imgChaveInvalidaSefaz = new ui::Image(Panel25, QStringLiteral("imgChaveInvalidaSefaz"));
    imgChaveInvalidaSefaz->setVisible(false);
    lChave->addWidget(DBEdit_ChaveAcessoNFe);
    lChave->addWidget(PnConsultaChaveAcesso);
    lChave->addWidget(imgChaveValidaSefaz);
    lChave->addWidget(imgChaveInvalidaSefaz);
    lChave->addStretch(1);

    // Moeda
    Label31 = rotulo(QStringLiteral("Label31"), QStringLiteral("Moeda"));
    auto* fMoeda = painel(pnTopoEsquerdo, QStringLiteral("PnMoeda"));
    auto* lMoeda = faixa(fMoeda);
    DBEdit31 = dbEdit(fMoeda, QStringLiteral("DBEdit31"), QStringLiteral("CODIGO_INDICE"), 60);
    b_moeda = lupa(fMoeda, QStringLiteral("b_moeda"));
    DBText31 = dbText(fMoeda, QStringLiteral("DBText31"), QStringLiteral("DESCRICAO_INDICE"));
    lMoeda->addWidget(DBEdit31);
    lMoeda->addWidget(b_moeda);
    lMoeda->addWidget(DBText31);
    lMoeda->addStretch(1);

    // UF destino, espécie, série, modelo, emissão
    ++row;
    // row was moved on first, so this panel is placed at row - 1. After Moeda row is 5, the
    // increment makes it 6, and the panel goes to row 5 across both columns, with its labels
    // inside it. row already points to the next free line afterwards, so nothing here may advance
    // it again.
    Panel19 = painel(pnTopoEsquerdo, QStringLiteral("Panel19"));
    g->addWidget(Panel19, row - 1, 0, 1, 2);
    auto* l19 = linha(Panel19);
    LabelUFDestino = new ui::Label(Panel19, QStringLiteral("LabelUFDestino"), QStringLiteral("UF Destino"));
    DBLookupComboBox1 = new ui::DBLookupComboBox(Panel19, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setDataField(QStringLiteral("UF_DESTINO"));
    DBLookupComboBox1->setFixedWidth(55);
    // Lookup combos have no creating helper here, so each one bound to a header field is pushed to
    // the list by hand. If this line were dropped, the control would still appear but would be
    // missing wherever the header controls are handled as a group.
    controlesCabecalho_.push_back(DBLookupComboBox1);
    Label2 = new ui::Label(Panel19, QStringLiteral("Label2"), QStringLiteral("Espécie"));
    DBEdit2 = dbEdit(Panel19, QStringLiteral("DBEdit2"), QStringLiteral("ESPECIE"), 50);
    Label3 = new ui::Label(Panel19, QStringLiteral("Label3"), QStringLiteral("Série"));
    DBEdit3 = dbEdit(Panel19, QStringLiteral("DBEdit3"), QStringLiteral("SERIE"), 45);
    LabelModelo = new ui::Label(Panel19, QStringLiteral("LabelModelo"), QStringLiteral("Modelo Doc."));
    DBEdtModeloDocumento = dbEdit(Panel19, QStringLiteral("DBEdtModeloDocumento"), QStringLiteral("CODIGO_MODELO_DOCUMENTO"), 40);
    B_ModeloDocumento = lupa(Panel19, QStringLiteral("B_ModeloDocumento"), QStringLiteral("Pesquisa modelo de documento"));
    LabelEmissao = new ui::Label(Panel19, QStringLiteral("LabelEmissao"), QStringLiteral("Emissão"));
    dbDataEmissao = dbData(Panel19, QStringLiteral("dbDataEmissao"), QStringLiteral("DATA_EMISSAO"));
    for (QWidget* w : std::initializer_list<QWidget*>{LabelUFDestino, DBLookupComboBox1, Label2, DBEdit2, Label3, DBEdit3,
                                                      LabelModelo, DBEdtModeloDocumento, B_ModeloDocumento, LabelEmissao,
                                                      dbDataEmissao})
        l19->addWidget(w);
    l19->addStretch(1);

    // Propriedade rural
    // The label goes with the row: the row is hidden for parties without rural properties.
    panel_propriedade = painel(pnTopoEsquerdo, QStringLiteral("panel_propriedade"));
    // The panel spans both columns and takes row 6, leaving row at 7 for Documento. When it is
    // hidden its grid row shrinks to nothing, and the document row moves up without any change to
    // the row numbers.
    g->addWidget(panel_propriedade, row++, 0, 1, 2);
    auto* lProp = linha(panel_propriedade);
    LabelPropriedade = new ui::Label(panel_propriedade, QStringLiteral("LabelPropriedade"), QStringLiteral("Propriedade Rural"));
    // The label is inside the panel and not in column 0, so it needs the column's width itself.
    // The spacing of 4 set by linha equals the grid's horizontal spacing, which makes the code
    // field start at the same x as those above: 120 + 4.
    LabelPropriedade->setFixedWidth(kColunaRotulos);
    lProp->addWidget(LabelPropriedade);
    DBEdit32 = dbEdit(panel_propriedade, QStringLiteral("DBEdit32"), QStringLiteral("ID_PROPRIEDADE_RURAL"), 60);
    b_propriedade = lupa(panel_propriedade, QStringLiteral("b_propriedade"));
    DBText32 = dbText(panel_propriedade, QStringLiteral("DBText32"), QStringLiteral("DESC_PROPRIEDADE_RURAL"));
    lProp->addWidget(DBEdit32);
    lProp->addWidget(b_propriedade);
    lProp->addWidget(DBText32);
    lProp->addStretch(1);

    // Documento
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Documento"));
    Panel37 = painel(pnTopoEsquerdo, QStringLiteral("Panel37"));
    auto* lDoc = faixa(Panel37);
    DBEdit4 = dbEdit(Panel37, QStringLiteral("DBEdit4"), QStringLiteral("NOTA_ENTRADA"), 80);
    Label29 = new ui::Label(Panel37, QStringLiteral("Label29"), QStringLiteral("a"));
    DBEdit25 = dbEdit(Panel37, QStringLiteral("DBEdit25"), QStringLiteral("DOCUMENTO"), 70);
    DBEdit30 = dbEdit(Panel37, QStringLiteral("DBEdit30"), QStringLiteral("NUMERO_COMPLEMENTO"), 70);
    LblNFOrigem = new ui::Label(Panel37, QStringLiteral("LblNFOrigem"), QStringLiteral("NF Origem"));
    dbNFOrigem = dbEdit(Panel37, QStringLiteral("dbNFOrigem"), QStringLiteral("NOTA_COMPLEMENTO"), 80);
    b_NF_Origem = lupa(Panel37, QStringLiteral("b_NF_Origem"));
    LblSerieComplemento = new ui::Label(Panel37, QStringLiteral("LblSerieComplemento"), QStringLiteral("Série NF Origem"));
    dbSerieOrigem = dbEdit(Panel37, QStringLiteral("dbSerieOrigem"), QStringLiteral("SERIE_COMPLEMENTO"), 45);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit4, Label29, DBEdit25, DBEdit30, LblNFOrigem, dbNFOrigem,
                                                      b_NF_Origem, LblSerieComplemento, dbSerieOrigem})
        lDoc->addWidget(w);
    lDoc->addStretch(1);
    // The five controls for the source invoice start hidden and belong together. They share
    // Panel37 with the document number, so they have to be shown or hidden one by one; hiding the
    // panel would take the document number with them.
    for (QWidget* w : std::initializer_list<QWidget*>{LblNFOrigem, dbNFOrigem, b_NF_Origem, LblSerieComplemento, dbSerieOrigem})
        w->setVisible(false);
    // row is now 8, one past the last row in use. Giving the stretch to this empty row sends spare
    // height below the form instead of spreading it between the rows. A row added later must come
    // before this line.
    g->setRowStretch(row, 1);

    // Tab goes along the rows as they are drawn: the entry date beside the company, then the
    // party, the category and the document's rows, never back up the form.
    {
        // Qt's default tab order is the order of creation, which does not suit this form. The list
        // holds the controls that take typing and leaves out the search buttons and texts. It must
        // come after they are all created, since setTabOrder needs both widgets, and a new input
        // field has to be added here as well as to its row.
        const std::initializer_list<QWidget*> ordem{DBEdit5,  DBDateEdit1, DBEdit1, edtCodTransparente, DBEdtCNPJPessoa,
                                                    edtCNPJTransparente, DBEdit28, DBEdit_ChaveAcessoNFe, DBEdit31,
                                                    DBLookupComboBox1, DBEdit2, DBEdit3, DBEdtModeloDocumento, dbDataEmissao,
                                                    DBEdit32, DBEdit4, DBEdit25, DBEdit30, dbNFOrigem, dbSerieOrigem};
        QWidget* anterior = nullptr;
        // Links neighbours in pairs: the first pass only remembers DBEdit5, the second links
        // DBEdit5 to DBDateEdit1, the third DBDateEdit1 to DBEdit1, and so on. Hidden controls
        // keep their place in the chain; Qt passes over them while they are not visible, so the
        // chain needs no rebuilding when they appear.
        for (QWidget* w : ordem) {
            if (anterior) setTabOrder(anterior, w);
            anterior = w;
        }
    }

    topo->addWidget(pnTopoEsquerdo, 3);
    // This call assigns pnTopoDireito, so it must come before the next line uses the pointer. The
    // factors 3 and 2 give the left half about three fifths of the width.
    montaCabecalhoDireito(Panel1);
    topo->addWidget(pnTopoDireito, 2);
}

// Stacks the groups that depend on the kind of entry in one column. Only the situation and
// purchase order groups start visible; the others are built hidden and take no room, so the groups
// that are switched on close up under each other. They share Panel1's fixed height, which leaves
// space for a few at a time and not for all.
void TF_Nota_Entrada_Detalhe_Novo::montaCabecalhoDireito(QWidget* pai) {
    pnTopoDireito = painel(pai, QStringLiteral("pnTopoDireito"));
    auto* l = coluna(pnTopoDireito, 2);
    // No minimum width is asked here, unlike the 220 pixels on the left: a long description must
    // not push the right half wider at the expense of the fields beside it.
    auto dbText = [this](QWidget* p, const QString& nome, const QString& campo) {
        return novoDBText(controlesCabecalho_, p, nome, campo, 0);
    };
    auto dbEdit = [this](QWidget* p, const QString& nome, const QString& campo, int largura) {
        return novoDBEdit(controlesCabecalho_, p, nome, campo, largura);
    };

    GroupBoxSituacao = new ui::GroupBox(pnTopoDireito, QStringLiteral("GroupBoxSituacao"), QStringLiteral("Situação"));
    auto* lSit = linha(GroupBoxSituacao, 4);
    DBTextSituacao = dbText(GroupBoxSituacao, QStringLiteral("DBTextSituacao"), QStringLiteral("DESCRICAO_SITUACAO"));
    DBTextSituacao->setFontStyle(ui::fsBold);
    LabelSenha = new ui::Label(GroupBoxSituacao, QStringLiteral("LabelSenha"), QStringLiteral("Senha"));
    // The caption "Senha" stands for the invoice's own sequence number: the control shows
    // SEQUENCIAL_NOTA_ENTRADA, and as a text it cannot be edited.
    DBTextSenha = dbText(GroupBoxSituacao, QStringLiteral("DBTextSenha"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    // The stretch factor gives the situation text the free width and keeps the number at the right
    // end of the box.
    lSit->addWidget(DBTextSituacao, 1);
    lSit->addWidget(LabelSenha);
    lSit->addWidget(DBTextSenha);
    l->addWidget(GroupBoxSituacao);

    PnRecepcao = painel(pnTopoDireito, QStringLiteral("PnRecepcao"));
    auto* lRec = linha(PnRecepcao);
    LabelRecepcao = new ui::Label(PnRecepcao, QStringLiteral("LabelRecepcao"), QStringLiteral("Recepção Produto"));
    DBEdit16 = new ui::DBEdit(PnRecepcao, QStringLiteral("DBEdit16"));
    DBEdit16->setDataField(QStringLiteral("ID_RECEPCAO_PRODUTO"));
    DBEdit16->setFixedWidth(80);
    controlesCabecalho_.push_back(DBEdit16);
    SpeedButton7 = lupa(PnRecepcao, QStringLiteral("SpeedButton7"));
    SpeedButton5 = lupa(PnRecepcao, QStringLiteral("SpeedButton5"));
    // This button has its own hidden state inside a panel that is hidden too. Showing PnRecepcao
    // reveals SpeedButton7 but not this one, which needs a call of its own.
    SpeedButton5->setVisible(false);
    lRec->addWidget(LabelRecepcao);
    lRec->addWidget(DBEdit16);
    lRec->addWidget(SpeedButton7);
    lRec->addWidget(SpeedButton5);
    lRec->addStretch(1);
    PnRecepcao->setVisible(false);
    l->addWidget(PnRecepcao);

    grbContratoDespesas = new ui::GroupBox(pnTopoDireito, QStringLiteral("grbContratoDespesas"), QStringLiteral("Contrato Despesas"));
    auto* lCon = linha(grbContratoDespesas, 4);
    edtContrato = dbEdit(grbContratoDespesas, QStringLiteral("edtContrato"), QStringLiteral("ID_CONTRATO"), 60);
    btnContrato = lupa(grbContratoDespesas, QStringLiteral("btnContrato"));
    txtContrato = dbText(grbContratoDespesas, QStringLiteral("txtContrato"), QStringLiteral("DESCRICAO_CONTRATO"));
    edtParcela = dbEdit(grbContratoDespesas, QStringLiteral("edtParcela"), QStringLiteral("NUMERO_TITULO"), 80);
    // The instalment number is displayed but not typed. btnParcela beside it stays enabled, and
    // disabling the edit does not stop code from changing the field behind it.
    edtParcela->setEnabled(false);
    btnParcela = lupa(grbContratoDespesas, QStringLiteral("btnParcela"));
    txtValor = dbText(grbContratoDespesas, QStringLiteral("txtValor"), QStringLiteral("VALOR_TITULO"));
    edtDataVencimento = dbEdit(grbContratoDespesas, QStringLiteral("edtDataVencimento"), QStringLiteral("VENCIMENTO_PARCELA"), 80);
    for (QWidget* w : std::initializer_list<QWidget*>{edtContrato, btnContrato, txtContrato, edtParcela, btnParcela, txtValor,
                                                      edtDataVencimento})
        lCon->addWidget(w);
    grbContratoDespesas->setVisible(false);
    l->addWidget(grbContratoDespesas);

    PnlContaCorrente = new ui::GroupBox(pnTopoDireito, QStringLiteral("PnlContaCorrente"), QStringLiteral("Fechamento Comissão Venda"));
    PnlContaCorrente->setMinimumHeight(36);
    {
        auto* lCc = linha(PnlContaCorrente, 4);
        // The assignment yields the new pointer, so the member is set and the widget added in one
        // statement. The same form is used further down wherever a control needs no other setting.
        lCc->addWidget(DBContaCorrente = dbEdit(PnlContaCorrente, QStringLiteral("DBContaCorrente"), QStringLiteral("ID_CONTA_CORRENTE_AGENTE"), 80));
        lCc->addWidget(SbtContaCorrente = lupa(PnlContaCorrente, QStringLiteral("SbtContaCorrente")));
        lCc->addStretch(1);
    }
    PnlContaCorrente->setVisible(false);
    l->addWidget(PnlContaCorrente);
    // This group has no title; Lb_ComissaoEntidade carries the text inside the box. Code that
    // changes the wording must address the label and not the group.
    Pnl_FechamentoComissaEntidade = new ui::GroupBox(pnTopoDireito, QStringLiteral("Pnl_FechamentoComissaEntidade"));
    auto* lCom = linha(Pnl_FechamentoComissaEntidade, 4);
    Lb_ComissaoEntidade = new ui::Label(Pnl_FechamentoComissaEntidade, QStringLiteral("Lb_ComissaoEntidade"),
                                        QStringLiteral("Fechamento Comissão Compra"));
    lCom->addWidget(Lb_ComissaoEntidade);
    lCom->addWidget(DBE_ComissaoEntidade = dbEdit(Pnl_FechamentoComissaEntidade, QStringLiteral("DBE_ComissaoEntidade"),
                                                  QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"), 80));
    lCom->addWidget(b_comissaoentidade = lupa(Pnl_FechamentoComissaEntidade, QStringLiteral("b_comissaoentidade")));
    Pnl_FechamentoComissaEntidade->setVisible(false);
    l->addWidget(Pnl_FechamentoComissaEntidade);

    gbCartaFrete = new ui::GroupBox(pnTopoDireito, QStringLiteral("gbCartaFrete"), QStringLiteral("Carta Frete"));
    auto* gCarta = new QGridLayout(gbCartaFrete);
    gCarta->setContentsMargins(4, 4, 4, 4);
    // A table of the seven freight texts: the member to fill, its caption and its field. Adding a
    // line is enough to add a pair to the grid. The entries hold addresses of members, so they can
    // be listed before the controls exist. These texts are not added to controlesCabecalho_.
    const std::pair<ui::DBText**, std::pair<const char*, const char*>> carta[] = {
        {&DBTextChaveCte, {"Chave CTe", "CHAVE_CTE"}},
        {&DBTextNumeroCte, {"Número CTe", "NUMERO_CTE"}},
        {&DBTextValorCte, {"Valor CTe", "VALOR_CTE"}},
        {&DBTextChaveCartaFrete, {"Chave Carta Frete", "CHAVE_CARTA_FRETE"}},
        {&DBTextCartaFrete, {"Carta Frete", "NUMERO_CARTA_FRETE"}},
        {&DBTextValorCartaFrete, {"Vlr Carta Frete", "VALOR_CARTA_FRETE"}},
        {&DBTextEmpresaCte, {"Empresa", "EMPRESA_CTE"}},
    };
    int i = 0;
    for (const auto& [membro, texto] : carta) {
        // Two caption and value pairs fit in a grid row, so a pair takes two columns. For i = 3,
        // "Chave Carta Frete", the row is 3 / 2 = 1, the caption is in column (3 % 2) * 2 = 2 and
        // the value in column 3. The seventh entry, i = 6, stands alone in row 3. Captions are
        // read as UTF-8 because of their accents; field names are plain ASCII.
        gCarta->addWidget(new ui::Label(gbCartaFrete, {}, QString::fromUtf8(texto.first)), i / 2, (i % 2) * 2);
        *membro = new ui::DBText(gbCartaFrete, QStringLiteral("DBText_") + QString::fromLatin1(texto.second));
        (*membro)->setDataField(QString::fromLatin1(texto.second));
        gCarta->addWidget(*membro, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    gbCartaFrete->setVisible(false);
    l->addWidget(gbCartaFrete);

    GroupBox6 = new ui::GroupBox(pnTopoDireito, QStringLiteral("GroupBox6"), QStringLiteral("Boletim Ocorrência"));
    auto* lBo = linha(GroupBox6, 4);
    SpeedButton8 = botaoLista(GroupBox6, QStringLiteral("SpeedButton8"), QStringLiteral("Adiciona"), QStringLiteral("Adiciona Boletim"));
    SpeedButton9 = botaoLista(GroupBox6, QStringLiteral("SpeedButton9"), QStringLiteral("Exclui"), QStringLiteral("Exclui Boletim"));
    GRB_RegraFinanceira = new ui::GroupBox(GroupBox6, QStringLiteral("GRB_RegraFinanceira"), QStringLiteral("Regra Financeira"));
    auto* lRegra = linha(GRB_RegraFinanceira, 2);
    // Items and values are matched by position: Reembolso stores R and Compensação stores C.
    // Reordering one list without the other would write the wrong letter to the field without any
    // error.
    cxDB_RegraFinanceira = new ui::DBRadioGroup(GRB_RegraFinanceira, QStringLiteral("cxDB_RegraFinanceira"));
    cxDB_RegraFinanceira->setColumns(2);
    cxDB_RegraFinanceira->setItems({QStringLiteral("Reembolso"), QStringLiteral("Compensação")});
    cxDB_RegraFinanceira->setValues({QStringLiteral("R"), QStringLiteral("C")});
    cxDB_RegraFinanceira->setDataField(QStringLiteral("REGRA_FINANCEIRA_DEVOLUCAO"));
    controlesCabecalho_.push_back(cxDB_RegraFinanceira);
    lRegra->addWidget(cxDB_RegraFinanceira);
    // Hidden separately from the enclosing GroupBox6. The rule is visible only when both are
    // switched on; showing GroupBox6 alone brings up the two buttons.
    GRB_RegraFinanceira->setVisible(false);
    lBo->addWidget(SpeedButton8);
    lBo->addWidget(SpeedButton9);
    lBo->addWidget(GRB_RegraFinanceira, 1);
    GroupBox6->setVisible(false);
    l->addWidget(GroupBox6);

    groupOrdemCompraAnimais = new ui::GroupBox(pnTopoDireito, QStringLiteral("groupOrdemCompraAnimais"),
                                               QStringLiteral("Ordem Compra Animais"));
    auto* lOca = linha(groupOrdemCompraAnimais, 4);
    btnAdicionaOc = botaoLista(groupOrdemCompraAnimais, QStringLiteral("btnAdicionaOc"), QStringLiteral("Adiciona"),
                               QStringLiteral("Adiciona Ordem de Compra de Animais"));
    btnExcluiOc = botaoLista(groupOrdemCompraAnimais, QStringLiteral("btnExcluiOc"), QStringLiteral("Exclui"),
                             QStringLiteral("Exclui Ordem de Compra de Animais"));
    lOca->addWidget(btnAdicionaOc);
    lOca->addWidget(btnExcluiOc);
    lOca->addStretch(1);
    groupOrdemCompraAnimais->setVisible(false);
    l->addWidget(groupOrdemCompraAnimais);

    GroupBox1 = new ui::GroupBox(pnTopoDireito, QStringLiteral("GroupBox1"), QStringLiteral("Ordem Compra"));
    auto* lOc = coluna(GroupBox1, 4);
    // Created without a parent, since GroupBox1 already has its column layout. addLayout below
    // hands it over to that column, which then owns it; the buttons were given GroupBox1 as their
    // parent directly.
    auto* lOcBotoes = new QHBoxLayout;
    b_add_ordem = botaoLista(GroupBox1, QStringLiteral("b_add_ordem"), QStringLiteral("Adiciona"), QStringLiteral("Adiciona Ordem de Compra"));
    b_exclui_ordem = botaoLista(GroupBox1, QStringLiteral("b_exclui_ordem"), QStringLiteral("Exclui"), QStringLiteral("Exclui Ordem de Compra"));
    lOcBotoes->addWidget(b_add_ordem);
    lOcBotoes->addWidget(b_exclui_ordem);
    lOcBotoes->addStretch(1);
    lOc->addLayout(lOcBotoes);
    // The requester's row is nested in the purchase order group and hidden on its own, so the
    // order buttons can be used without it.
    panel_Solicitante = painel(GroupBox1, QStringLiteral("panel_Solicitante"));
    auto* lSol = linha(panel_Solicitante);
    LabelSolicitante = new ui::Label(panel_Solicitante, QStringLiteral("LabelSolicitante"), QStringLiteral("Solicitante"));
    DBEdit11 = new ui::DBEdit(panel_Solicitante, QStringLiteral("DBEdit11"));
    DBEdit11->setDataField(QStringLiteral("CODIGO_FUNCIONARIO"));
    DBEdit11->setFixedWidth(60);
    controlesCabecalho_.push_back(DBEdit11);
    b_solicitante = lupa(panel_Solicitante, QStringLiteral("b_solicitante"));
    DBText11 = dbText(panel_Solicitante, QStringLiteral("DBText11"), QStringLiteral("NOME"));
    lSol->addWidget(LabelSolicitante);
    lSol->addWidget(DBEdit11);
    lSol->addWidget(b_solicitante);
    lSol->addWidget(DBText11, 1);
    panel_Solicitante->setVisible(false);
    lOc->addWidget(panel_Solicitante);
    l->addWidget(GroupBox1);

    gbOrdemAbastecimento = new ui::GroupBox(pnTopoDireito, QStringLiteral("gbOrdemAbastecimento"), QStringLiteral("Ordem Abastecimento"));
    gbOrdemAbastecimento->setMinimumHeight(36);
    gbOrdemAbastecimento->setVisible(false);
    l->addWidget(gbOrdemAbastecimento);
    // Takes the height left under the last visible group, so the groups keep their natural height
    // and stay at the top however many are shown.
    l->addStretch(1);
}

// Builds the main tabs, each in a block of its own so that short layout names can be reused. The
// usual pattern is a grid that takes the free width, a fixed column of buttons from botoesLado,
// and a context menu owned by the form and attached to the grid. The grids and buttons get no
// behaviour here, and PageControl1 is left for the caller to place in the form.
void TF_Nota_Entrada_Detalhe_Novo::montaAbas() {
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));

    // Itens
    TabSheetItens = aba(PageControl1, QStringLiteral("TabSheetItens"), QStringLiteral("I&tens"));
    {
        auto* l = linha(TabSheetItens, 2);
        Panel7 = painel(TabSheetItens, QStringLiteral("Panel7"));
        auto* l7 = coluna(Panel7);
        GroupBox2 = new ui::GroupBox(Panel7, QStringLiteral("GroupBox2"), QStringLiteral(" Pesquisa "));
        auto* lp = linha(GroupBox2, 4);
        cbCampoPesq = new ui::ComboBox(GroupBox2, QStringLiteral("cbCampoPesq"));
        // The user picks from the list and cannot type a field name. Index 0 selects "Código" at
        // once, so the search has a field chosen before the user touches the combo; code that
        // reads the index depends on this order of the items.
        cbCampoPesq->setStyle(ui::csDropDownList);
        cbCampoPesq->setItems({QStringLiteral("Código"), QStringLiteral("Descrição")});
        cbCampoPesq->setItemIndex(0);
        edtPesq = new ui::Edit(GroupBox2, QStringLiteral("edtPesq"));
        lp->addWidget(cbCampoPesq);
        lp->addWidget(edtPesq, 1);
        b_MarcarTodos = botaoLista(GroupBox2, QStringLiteral("b_MarcarTodos"), QStringLiteral("Todos"), QStringLiteral("Selecionar Todos"));
        b_DesmarcarTodos = botaoLista(GroupBox2, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Nenhum"), QStringLiteral("Desmarcar Todos"));
        lp->addWidget(b_MarcarTodos);
        lp->addWidget(b_DesmarcarTodos);
        grd_ItensEntrada = grade(Panel7, QStringLiteral("grd_ItensEntrada"));
        l7->addWidget(GroupBox2);
        l7->addWidget(grd_ItensEntrada, 1);
        l->addWidget(Panel7, 1);
        // The buttons go into the members through their addresses, and the caption is cut from the
        // hint, so "Adiciona registro " shows as "Adiciona". The order of the first list must
        // match that of the second.
        l->addWidget(botoesLado(TabSheetItens, QStringLiteral("PanelBotoesItens"),
                                {&b_add_item, &b_modifica_item, &b_exclui_item, &b_Historico_OC},
                                {{QStringLiteral("b_add_item"), QStringLiteral("Adiciona registro ")},
                                 {QStringLiteral("b_modifica_item"), QStringLiteral("Modifica registro ")},
                                 {QStringLiteral("b_exclui_item"), QStringLiteral("Exclui registro ")},
                                 {QStringLiteral("b_Historico_OC"), QStringLiteral("Histórico OC")}}));
        // Hidden after botoesLado has created it; before that the member points to no button. The
        // other three buttons stay in place, since this one is last in the column.
        b_Historico_OC->hide();
    }

    // Impostos
    TabSheetImpostos = aba(PageControl1, QStringLiteral("TabSheetImpostos"), QStringLiteral("Imp&ostos"));
    {
        auto* l = coluna(TabSheetImpostos, 2);
        GrIcmsIpi = new ui::GroupBox(TabSheetImpostos, QStringLiteral("GrIcmsIpi"), QStringLiteral("ICMS/IPI/PIS/COFINS/ISS"));
        auto* lg = linha(GrIcmsIpi, 4);
        Panel8 = painel(GrIcmsIpi, QStringLiteral("Panel8"));
        auto* l8 = coluna(Panel8);
        auto* lNat = new QHBoxLayout;
        // Despite its name this member is a combo box, so code that handles it must use the
        // combo's calls. It works with SpeedButton1 and Label32 in the line above the tax grid,
        // and none of them joins the header list.
        Edit1 = new ui::ComboBox(Panel8, QStringLiteral("Edit1"));
        Edit1->setFixedWidth(90);
        Label32 = new ui::Label(Panel8, QStringLiteral("Label32"));
        lNat->addWidget(new ui::Label(Panel8, {}, QStringLiteral("CFOP")));
        lNat->addWidget(Edit1);
        SpeedButton1 = lupa(Panel8, QStringLiteral("SpeedButton1"));
        lNat->addWidget(SpeedButton1);
        // The label takes the free width, which keeps the button that regenerates the taxes at the
        // right end of the line, away from the choice of CFOP.
        lNat->addWidget(Label32, 1);
        b_gera_tributacao = botaoLista(Panel8, QStringLiteral("b_gera_tributacao"), QStringLiteral("Processar"),
                                       QStringLiteral("Gera novamente a tributação automática da nota"));
        lNat->addWidget(b_gera_tributacao);
        l8->addLayout(lNat);
        grd_Tributacao = grade(Panel8, QStringLiteral("grd_Tributacao"));
        // The low minimum lets the two tax grids shrink together on a small screen. Both groups
        // are added with a factor of 1, so above that minimum they share the tab's height equally.
        grd_Tributacao->setMinimumHeight(kGradeBaixa);
        l8->addWidget(grd_Tributacao, 1);
        lg->addWidget(Panel8, 1);
        lg->addWidget(botoesLado(GrIcmsIpi, QStringLiteral("PanelBotoesTributacao"), {&b_adiciona_tributacao, &b_exclui_tributacao},
                                 {{QStringLiteral("b_adiciona_tributacao"), QStringLiteral("Adiciona registro ")},
                                  {QStringLiteral("b_exclui_tributacao"), QStringLiteral("Exclui registro ")}}));
        GrOutrosImpostos = new ui::GroupBox(TabSheetImpostos, QStringLiteral("GrOutrosImpostos"), QStringLiteral("Outros Impostos"));
        auto* lo = linha(GrOutrosImpostos, 4);
        Panel13 = painel(GrOutrosImpostos, QStringLiteral("Panel13"));
        // Hidden, and without a layout at this point, so it takes no width and the grid starts at
        // the left edge of the group. Showing it puts it to the left of the grid.
        Panel13->setVisible(false);
        grd_OutrosImpostos = grade(GrOutrosImpostos, QStringLiteral("grd_OutrosImpostos"));
        grd_OutrosImpostos->setMinimumHeight(kGradeBaixa);
        lo->addWidget(Panel13);
        lo->addWidget(grd_OutrosImpostos, 1);
        Panel12 = botoesLado(GrOutrosImpostos, QStringLiteral("Panel12"), {&b_add_tributacao, &b_modifica_tributacao, &b_del_tributacao},
                             {{QStringLiteral("b_add_tributacao"), QStringLiteral("Adiciona registro ")},
                              {QStringLiteral("b_modifica_tributacao"), QStringLiteral("Modifica registro ")},
                              {QStringLiteral("b_del_tributacao"), QStringLiteral("Exclui registro ")}});
        lo->addWidget(Panel12);
        l->addWidget(GrIcmsIpi, 1);
        l->addWidget(GrOutrosImpostos, 1);
        // The form owns the menu and the grid only refers to it. The local variable is enough,
        // because the items that code needs later are kept in members.
        auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenuTributacao"));
        MenuItem1 = new ui::MenuItem(menu, QStringLiteral("MenuItem1"), QStringLiteral("Adiciona"));
        MenuItem3 = new ui::MenuItem(menu, QStringLiteral("MenuItem3"), QStringLiteral("Exclui"));
        grd_Tributacao->setPopupMenu(menu);
    }

    // Rateio de frete
    TabSheetFrete = aba(PageControl1, QStringLiteral("TabSheetFrete"), QStringLiteral("Rateio de Frete"));
    {
        auto* l = coluna(TabSheetFrete, 2);
        panelFrete = painel(TabSheetFrete, QStringLiteral("panelFrete"));
        auto* lf = linha(panelFrete);
        lf->addWidget(new ui::Label(panelFrete, {}, QStringLiteral("Rateio do frete nas notas do conhecimento")));
        grd_FreteNota = grade(TabSheetFrete, QStringLiteral("grd_FreteNota"));
        // A layout without a widget of its own, for the grid and its buttons. It is added with a
        // factor of 1 under the title line, so the grid gets the tab's height and the title keeps
        // its natural one.
        auto* corpo = new QHBoxLayout;
        corpo->addWidget(grd_FreteNota, 1);
        corpo->addWidget(painelFreteBotoes = botoesLado(TabSheetFrete, QStringLiteral("painelFreteBotoes"), {&B_Adiciona_Nota, &B_Exclui_Nota},
                                                        {{QStringLiteral("B_Adiciona_Nota"), QStringLiteral("Adiciona registro ")},
                                                         {QStringLiteral("B_Exclui_Nota"), QStringLiteral("Exclui registro ")}}));
        l->addWidget(panelFrete);
        l->addLayout(corpo, 1);
        auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenu6"));
        // Insert and Ctrl+Delete are repeated on the menus of the equipment history, invoices and
        // attachments grids. A change of keys here has to be made there too if the tabs are to
        // work alike.
        MenuFreteAdiciona = new ui::MenuItem(menu, QStringLiteral("MenuFreteAdiciona"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
        MenuFreteExclui = new ui::MenuItem(menu, QStringLiteral("MenuFreteExclui"), QStringLiteral("Exclui"),
                                           QKeySequence(Qt::CTRL | Qt::Key_Delete));
        grd_FreteNota->setPopupMenu(menu);
    }

    // Financeiro
    TabSheetCusto = aba(PageControl1, QStringLiteral("TabSheetCusto"), QStringLiteral("Fin&anceiro"));
    {
        auto* l = coluna(TabSheetCusto, 2);
        GrCusto = new ui::GroupBox(TabSheetCusto, QStringLiteral("GrCusto"), QStringLiteral("Distribuição Financeira"));
        auto* lc = coluna(GrCusto, 4);
        // A line for the Empenho label above the cost grid. It keeps its natural height; the row
        // with the grid and buttons below it is the one that grows.
        pnDistribuicaoFinanceiraTopo = painel(GrCusto, QStringLiteral("pnDistribuicaoFinanceiraTopo"));
        auto* lt = linha(pnDistribuicaoFinanceiraTopo);
        L_Empenho = new ui::Label(pnDistribuicaoFinanceiraTopo, QStringLiteral("L_Empenho"), QStringLiteral("Empenho"));
        lt->addWidget(L_Empenho);
        lt->addStretch(1);
        auto* lcg = new QHBoxLayout;
        grd_DistribuicaoCusto = grade(GrCusto, QStringLiteral("grd_DistribuicaoCusto"));
        grd_DistribuicaoCusto->setMinimumHeight(kGradeBaixa);
        Panel16 = botoesLado(GrCusto, QStringLiteral("Panel16"), {&b_AdicionaCusto, &b_ModificaCusto, &b_ExcluiCusto},
                             {{QStringLiteral("b_AdicionaCusto"), QStringLiteral("Adiciona registro ")},
                              {QStringLiteral("b_ModificaCusto"), QStringLiteral("Modifica registro ")},
                              {QStringLiteral("b_ExcluiCusto"), QStringLiteral("Exclui registro ")}});
        lcg->addWidget(grd_DistribuicaoCusto, 1);
        lcg->addWidget(Panel16);
        lc->addWidget(pnDistribuicaoFinanceiraTopo);
        lc->addLayout(lcg, 1);
        auto* menuCusto = new ui::PopupMenu(this, QStringLiteral("PopupMenuCusto"));
        // The cost menu offers deletion alone, while the panel beside the grid can also add and
        // modify.
        MenuItem5 = new ui::MenuItem(menuCusto, QStringLiteral("MenuItem5"), QStringLiteral("Exclui"));
        grd_DistribuicaoCusto->setPopupMenu(menuCusto);

        GrTitulo = new ui::GroupBox(TabSheetCusto, QStringLiteral("GrTitulo"), QStringLiteral("Títulos a Pagar"));
        auto* lti = linha(GrTitulo, 4);
        grd_Titulo_Pagar = grade(GrTitulo, QStringLiteral("grd_Titulo_Pagar"));
        grd_Titulo_Pagar->setMinimumHeight(kGradeBaixa);
        lti->addWidget(grd_Titulo_Pagar, 1);
        lti->addWidget(botoesLado(GrTitulo, QStringLiteral("PanelBotoesVencimento"),
                                  {&b_add_vencimento, &b_modifica_vencimento, &b_exclui_vencimento},
                                  {{QStringLiteral("b_add_vencimento"), QStringLiteral("Adiciona vencimento")},
                                   {QStringLiteral("b_modifica_vencimento"), QStringLiteral("Modifica vencimento")},
                                   {QStringLiteral("b_exclui_vencimento"), QStringLiteral("Exclui vencimento")}}));
        // This menu is kept in a member, unlike the others built in this method, so other methods
        // of the form can reach the whole menu and not just its items.
        PopupMenuVencimento = new ui::PopupMenu(this, QStringLiteral("PopupMenuVencimento"));
        Adiciona2 = new ui::MenuItem(PopupMenuVencimento, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"));
        Modifica2 = new ui::MenuItem(PopupMenuVencimento, QStringLiteral("Modifica2"), QStringLiteral("Modifica"));
        Exclui2 = new ui::MenuItem(PopupMenuVencimento, QStringLiteral("Exclui2"), QStringLiteral("Exclui"));
        grd_Titulo_Pagar->setPopupMenu(PopupMenuVencimento);

        GrCompensados = new ui::GroupBox(TabSheetCusto, QStringLiteral("GrCompensados"), QStringLiteral("Títulos Compensados"));
        auto* lco = linha(GrCompensados, 4);
        grd_Compensados = grade(GrCompensados, QStringLiteral("grd_Compensados"));
        lco->addWidget(grd_Compensados);
        // The third group is hidden at first, so the cost and instalment groups get half the
        // height each. Since all three have a factor of 1, showing it cuts each share to about a
        // third. Its grid has no lowered minimum height, so it can squeeze the other two sooner on
        // a small screen.
        GrCompensados->setVisible(false);
        l->addWidget(GrCusto, 1);
        l->addWidget(GrTitulo, 1);
        l->addWidget(GrCompensados, 1);
    }

    TabSheetEquipamento = aba(PageControl1, QStringLiteral("TabSheetEquipamento"), QStringLiteral("Histórico do Bem"));
    {
        auto* l = linha(TabSheetEquipamento, 2);
        // The grid is created, stored in its member and added in one statement. The member is set
        // before the menu is attached at the end of the block, which relies on it.
        l->addWidget(grd_HistoricoEquip = grade(TabSheetEquipamento, QStringLiteral("grd_HistoricoEquip")), 1);
        l->addWidget(painelHistoricoBotoes = botoesLado(TabSheetEquipamento, QStringLiteral("painelHistoricoBotoes"),
                                                        {&b_AdicionaHistorico, &b_ModificaHist, &b_ExcluiHistorico},
                                                        {{QStringLiteral("b_AdicionaHistorico"), QStringLiteral("Adiciona registro ")},
                                                         {QStringLiteral("b_ModificaHist"), QStringLiteral("Modifica registro ")},
                                                         {QStringLiteral("b_ExcluiHistorico"), QStringLiteral("Exclui registro ")}}));
        auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenu9"));
        MenuHistoricoAdiciona = new ui::MenuItem(menu, QStringLiteral("MenuHistoricoAdiciona"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
        // Return alone modifies the record here, while the attachments menu uses Alt+Return for
        // the same action.
        MenuHistoricoModifica = new ui::MenuItem(menu, QStringLiteral("MenuHistoricoModifica"), QStringLiteral("Modifica"), QKeySequence(Qt::Key_Return));
        MenuHistoricoExclui = new ui::MenuItem(menu, QStringLiteral("MenuHistoricoExclui"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        grd_HistoricoEquip->setPopupMenu(menu);
    }
    TabInvoice = aba(PageControl1, QStringLiteral("TabInvoice"), QStringLiteral("Invoices"));
    {
        auto* l = linha(TabInvoice, 2);
        // Created directly and not through grade, so this grid is not set to read-only here.
        // Replacing the call with the helper would change how its cells behave.
        l->addWidget(grd_Invoice = new ui::DBGrid(TabInvoice, QStringLiteral("grd_Invoice")), 1);
        l->addWidget(painelInvoiceBotoes = botoesLado(TabInvoice, QStringLiteral("painelInvoiceBotoes"), {&SpeedButton4, &SpeedButton6},
                                                      {{QStringLiteral("SpeedButton4"), QStringLiteral("Adiciona registro ")},
                                                       {QStringLiteral("SpeedButton6"), QStringLiteral("Exclui registro ")}}));
        auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenu11"));
        MenuInvoiceAdiciona = new ui::MenuItem(menu, QStringLiteral("MenuInvoiceAdiciona"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
        MenuInvoiceExclui = new ui::MenuItem(menu, QStringLiteral("MenuInvoiceExclui"), QStringLiteral("Exclui"),
                                             QKeySequence(Qt::CTRL | Qt::Key_Delete));
        grd_Invoice->setPopupMenu(menu);
    }

    tsDocumentosRelacionados = aba(PageControl1, QStringLiteral("tsDocumentosRelacionados"), QStringLiteral("Documentos Relacionados"));
    {
        auto* l = linha(tsDocumentosRelacionados, 2);
        auto* esquerda = painel(tsDocumentosRelacionados, QStringLiteral("PanelDocumentosRelacionados"));
        auto* le = coluna(esquerda);
        auto* lTipo = new QHBoxLayout;
        // The type combo and the check box beside it get no field name here and stay out of
        // controlesCabecalho_: they belong to the related documents and not to the invoice header.
        dbcomboTipo = new ui::DBLookupComboBox(esquerda, QStringLiteral("dbcomboTipo"));
        dbcomboTipo->setFixedWidth(220);
        checkRateioManual = new ui::DBCheckBox(esquerda, QStringLiteral("checkRateioManual"), QStringLiteral("Rateio Manual"));
        lTipo->addWidget(new ui::Label(esquerda, {}, QStringLiteral("Tipo")));
        lTipo->addWidget(dbcomboTipo);
        lTipo->addWidget(checkRateioManual);
        lTipo->addStretch(1);
        le->addLayout(lTipo);
        le->addWidget(grd_DocumentosRelacionados = grade(esquerda, QStringLiteral("grd_DocumentosRelacionados")), 1);
        l->addWidget(esquerda, 1);
        // The buttons stand in the order add, delete, modify, unlike the other panels. Both lists
        // follow that order, so each pointer still receives its own name and hint; moving an entry
        // in one list means moving it in the other.
        l->addWidget(Panel22 = botoesLado(tsDocumentosRelacionados, QStringLiteral("Panel22"),
                                          {&b_addDocumentosRelacionados, &b_delDocumentosRelacionados, &B_modificaRef},
                                          {{QStringLiteral("b_addDocumentosRelacionados"), QStringLiteral("Adiciona registro ")},
                                           {QStringLiteral("b_delDocumentosRelacionados"), QStringLiteral("Exclui registro ")},
                                           {QStringLiteral("B_modificaRef"), QStringLiteral("Modifica registro ")}}));
    }

    tabAnexos = aba(PageControl1, QStringLiteral("tabAnexos"), QStringLiteral("Anexos"));
    {
        auto* l = linha(tabAnexos, 2);
        l->addWidget(grd_Anexos = grade(tabAnexos, QStringLiteral("grd_Anexos")), 1);
        // The captions come out as "Adiciona", "Modifica" and "Exclui", because only the first
        // word of a hint such as "Adiciona Anexo" is used. They match the texts of the grid's menu
        // below.
        l->addWidget(Panel26 = botoesLado(tabAnexos, QStringLiteral("Panel26"), {&B_AdicionaAnexos, &B_ModificaAnexos, &B_ExcluiAnexos},
                                          {{QStringLiteral("B_AdicionaAnexos"), QStringLiteral("Adiciona Anexo")},
                                           {QStringLiteral("B_ModificaAnexos"), QStringLiteral("Modifica Anexo")},
                                           {QStringLiteral("B_ExcluiAnexos"), QStringLiteral("Exclui Anexo")}}));
        auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenu14"));
        MenuAnexosAdiciona = new ui::MenuItem(menu, QStringLiteral("MenuAnexosAdiciona"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
        MenuAnexosModifica = new ui::MenuItem(menu, QStringLiteral("MenuAnexosModifica"), QStringLiteral("Modifica"),
                                              QKeySequence(Qt::ALT | Qt::Key_Return));
        MenuAnexosExclui = new ui::MenuItem(menu, QStringLiteral("MenuAnexosExclui"), QStringLiteral("Exclui"),
                                            QKeySequence(Qt::CTRL | Qt::Key_Delete));
        grd_Anexos->setPopupMenu(menu);
    }

    TabSheetConferencia = aba(PageControl1, QStringLiteral("TabSheetConferencia"), QStringLiteral("Conferência"));
    {
        auto* l = linha(TabSheetConferencia, 2);
        // A second page control inside the tab divides the divergences by kind. Only the first
        // page gets a grid here.
        pgcConferencia = new ui::PageControl(TabSheetConferencia, QStringLiteral("pgcConferencia"));
        tbsDivergenciaNota = aba(pgcConferencia, QStringLiteral("tbsDivergenciaNota"), QStringLiteral("Divergências Nota"));
        linha(tbsDivergenciaNota, 2)->addWidget(grd_Conferencia = grade(tbsDivergenciaNota, QStringLiteral("grd_Conferencia")));
        tbsDivergenciaCompra = aba(pgcConferencia, QStringLiteral("tbsDivergenciaCompra"), QStringLiteral("Divergências Compra"));
        tbsDivergenciaResolvida = aba(pgcConferencia, QStringLiteral("tbsDivergenciaResolvida"), QStringLiteral("Divergências Resolvidas"));
        l->addWidget(pgcConferencia, 1);
        // The buttons stand outside pgcConferencia, so they remain in sight whichever of its pages
        // is chosen. Code behind them has to find out which page is current.
        l->addWidget(Panel27 = botoesLado(TabSheetConferencia, QStringLiteral("Panel27"), {&b_baixar, &b_reabrir, &b_EnviarAnalise},
                                          {{QStringLiteral("b_baixar"), QStringLiteral("Baixar Divergências")},
                                           {QStringLiteral("b_reabrir"), QStringLiteral("Reabrir Divergências")},
                                           {QStringLiteral("b_EnviarAnalise"), QStringLiteral("Enviar para Análise")}}));
        // Reopening is unavailable until other code enables it, while settling and sending for
        // analysis are enabled from the start.
        b_reabrir->setEnabled(false);
    }
}

// Builds the lower tabs for transport, accounting and energy. Unlike the main tabs they hold
// fields of the invoice itself, so their data-aware controls join controlesCabecalho_ and are
// treated with the header's. The height is fixed at 95 to leave the rest to the grids, and it
// includes the tab strip, so a page has room for about two rows of fields.
void TF_Nota_Entrada_Detalhe_Novo::montaAbasInferiores() {
    pnlPageControl2 = painel(this, QStringLiteral("pnlPageControl2"));
    pnlPageControl2->setFixedHeight(95);
    auto* lp = linha(pnlPageControl2);
    PageControl2 = new ui::PageControl(pnlPageControl2, QStringLiteral("PageControl2"));
    lp->addWidget(PageControl2);
    auto dbEdit = [this](QWidget* pai, const QString& nome, const QString& campo, int largura) {
        return novoDBEdit(controlesCabecalho_, pai, nome, campo, largura);
    };
    // A minimum of 140 instead of the header's 220, because several groups of code, button and
    // description stand side by side in one row here.
    auto dbText = [this](QWidget* pai, const QString& nome, const QString& campo) {
        return novoDBText(controlesCabecalho_, pai, nome, campo, 140);
    };

    tbsTransporte = aba(PageControl2, QStringLiteral("tbsTransporte"), QStringLiteral("Transporte"));
    {
        auto* l = linha(tbsTransporte, 2);
        PnlTransporte = painel(tbsTransporte, QStringLiteral("PnlTransporte"));
        auto* g = new QGridLayout(PnlTransporte);
        g->setContentsMargins(2, 2, 2, 2);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);

        Panel4 = painel(PnlTransporte, QStringLiteral("Panel4"));
        auto* l4 = linha(Panel4);
        // The freight and transport modes have a panel each inside Panel4, so either can be hidden
        // with its label without leaving a gap.
        Pn_ModalidadeFrete = painel(Panel4, QStringLiteral("Pn_ModalidadeFrete"));
        auto* lmf = linha(Pn_ModalidadeFrete);
        Label17 = new ui::Label(Pn_ModalidadeFrete, QStringLiteral("Label17"), QStringLiteral("Modalidade Frete"));
        DBLookupComboBox2 = new ui::DBLookupComboBox(Pn_ModalidadeFrete, QStringLiteral("DBLookupComboBox2"));
        DBLookupComboBox2->setDataField(QStringLiteral("TIPO_FRETE"));
        DBLookupComboBox2->setFixedWidth(220);
        controlesCabecalho_.push_back(DBLookupComboBox2);
        lmf->addWidget(Label17);
        lmf->addWidget(DBLookupComboBox2);
        Pn_ModalidadeTransporte = painel(Panel4, QStringLiteral("Pn_ModalidadeTransporte"));
        auto* lmt = linha(Pn_ModalidadeTransporte);
        Label20 = new ui::Label(Pn_ModalidadeTransporte, QStringLiteral("Label20"), QStringLiteral("Modalidade Transporte"));
        DBEdit17 = dbEdit(Pn_ModalidadeTransporte, QStringLiteral("DBEdit17"), QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"), 50);
        b_modalidade = lupa(Pn_ModalidadeTransporte, QStringLiteral("b_modalidade"));
        DBText19 = dbText(Pn_ModalidadeTransporte, QStringLiteral("DBText19"), QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"));
        for (QWidget* w : std::initializer_list<QWidget*>{Label20, DBEdit17, b_modalidade, DBText19}) lmt->addWidget(w);
        l4->addWidget(Pn_ModalidadeFrete);
        l4->addWidget(Pn_ModalidadeTransporte);
        // Two rows, so that the tab holds them in its height whatever the desktop's font.
        auto* primeira = new QHBoxLayout;
        // The rows have no parent until the grid adopts them through addLayout. Their spacing of
        // 16 separates one group from the next, against the 4 between the controls within a group.
        auto* segunda = new QHBoxLayout;
        for (auto* r : {primeira, segunda}) r->setSpacing(16);
        g->addLayout(primeira, 0, 0);
        g->addLayout(segunda, 1, 0);
        primeira->addWidget(Panel4);

        Panel24 = painel(PnlTransporte, QStringLiteral("Panel24"));
        auto* l24 = linha(Panel24);
        Label16 = new ui::Label(Panel24, QStringLiteral("Label16"), QStringLiteral("Transportadora"));
        DBEdit13 = dbEdit(Panel24, QStringLiteral("DBEdit13"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), 60);
        b_transportadora = lupa(Panel24, QStringLiteral("b_transportadora"));
        DBText18 = dbText(Panel24, QStringLiteral("DBText18"), QStringLiteral("RAZAO_SOCIAL"));
        for (QWidget* w : std::initializer_list<QWidget*>{Label16, DBEdit13, b_transportadora, DBText18}) l24->addWidget(w);
        primeira->addWidget(Panel24);
        primeira->addStretch(1);

        PnlQuantVol = painel(PnlTransporte, QStringLiteral("PnlQuantVol"));
        auto* lqv = linha(PnlQuantVol);
        lblQtdVolumes = new ui::Label(PnlQuantVol, QStringLiteral("lblQtdVolumes"), QStringLiteral("Quantidade Volumes"));
        DBEdit12 = dbEdit(PnlQuantVol, QStringLiteral("DBEdit12"), QStringLiteral("QUANTIDADE_VOLUMES"), 60);
        lblEspVol = new ui::Label(PnlQuantVol, QStringLiteral("lblEspVol"), QStringLiteral("Espécie Volumes"));
        DBEdit18 = dbEdit(PnlQuantVol, QStringLiteral("DBEdit18"), QStringLiteral("ESPECIE_VOLUMES"), 80);
        for (QWidget* w : std::initializer_list<QWidget*>{lblQtdVolumes, DBEdit12, lblEspVol, DBEdit18}) lqv->addWidget(w);
        // Hidden with its labels in one call. It is still added to the second row below, so
        // showing it later needs no change of layout.
        PnlQuantVol->setVisible(false);

        auto* placa = painel(PnlTransporte, QStringLiteral("PnPlaca"));
        auto* lpl = linha(placa);
        Label18 = new ui::Label(placa, QStringLiteral("Label18"), QStringLiteral("Placa Veículo / UF"));
        DBEdit14 = dbEdit(placa, QStringLiteral("DBEdit14"), QStringLiteral("PLACA_VEICULO"), 80);
        DBEdit15 = dbEdit(placa, QStringLiteral("DBEdit15"), QStringLiteral("UF_PLACA"), 35);
        for (QWidget* w : std::initializer_list<QWidget*>{Label18, DBEdit14, DBEdit15}) lpl->addWidget(w);
        segunda->addWidget(PnlQuantVol);
        segunda->addWidget(placa);
        segunda->addStretch(1);

        auto* cidades = painel(PnlTransporte, QStringLiteral("PnCidades"));
        auto* lci = linha(cidades);
        lblCidadeOrigem = new ui::Label(cidades, QStringLiteral("lblCidadeOrigem"), QStringLiteral("Município Origem"));
        DBEdit19 = dbEdit(cidades, QStringLiteral("DBEdit19"), QStringLiteral("ORIGEM_FRETE"), 60);
        btnCidadeOrigem = lupa(cidades, QStringLiteral("btnCidadeOrigem"));
        DBText3 = dbText(cidades, QStringLiteral("DBText3"), QStringLiteral("CID_ORIG_DESC"));
        lblCidadeDestino = new ui::Label(cidades, QStringLiteral("lblCidadeDestino"), QStringLiteral("Município Destino"));
        DBEdit22 = dbEdit(cidades, QStringLiteral("DBEdit22"), QStringLiteral("DESTINO_FRETE"), 60);
        btnCidadeDestino = lupa(cidades, QStringLiteral("btnCidadeDestino"));
        DBText20 = dbText(cidades, QStringLiteral("DBText20"), QStringLiteral("CID_DEST_DESC"));
        for (QWidget* w : std::initializer_list<QWidget*>{lblCidadeOrigem, DBEdit19, btnCidadeOrigem, DBText3, lblCidadeDestino,
                                                          DBEdit22, btnCidadeDestino, DBText20})
            lci->addWidget(w);
        // Created last but inserted at position 0, so the second row reads cities, volumes, plate.
        // With the volumes hidden, the plate follows the cities directly. Adding it at the end
        // would put it after the stretch, at the far right of the row.
        segunda->insertWidget(0, cidades);
        l->addWidget(PnlTransporte, 1);
    }

    tbsContabil = aba(PageControl2, QStringLiteral("tbsContabil"), QStringLiteral("Contábil"));
    {
        auto* l = linha(tbsContabil, 2);
        PnlOBjCustoEmpenho = painel(tbsContabil, QStringLiteral("PnlOBjCustoEmpenho"));
        auto* lo = linha(PnlOBjCustoEmpenho);
        // A caption with an empty name and no member, for text that does not change. A caption
        // that code must alter or hide needs a member, as in the transport tab.
        lo->addWidget(new ui::Label(PnlOBjCustoEmpenho, {}, QStringLiteral("Conta Contábil")));
        lo->addWidget(DBEdit23 = dbEdit(PnlOBjCustoEmpenho, QStringLiteral("DBEdit23"), QStringLiteral("CODIGO_EMPENHO"), 80));
        lo->addWidget(b_empenho = lupa(PnlOBjCustoEmpenho, QStringLiteral("b_empenho")));
        // Calls the shared function directly because it wants a minimum of 160, where the lambda
        // above always gives 140. The list has to be passed explicitly in that case.
        lo->addWidget(DBTextEmpenho = novoDBText(controlesCabecalho_, PnlOBjCustoEmpenho, QStringLiteral("DBTextEmpenho"),
                                                 QStringLiteral("DESCRICAO_EMPENHO"), 160));
        lo->addWidget(new ui::Label(PnlOBjCustoEmpenho, {}, QStringLiteral("Código Objeto Custo")));
        lo->addWidget(DBEdit24 = dbEdit(PnlOBjCustoEmpenho, QStringLiteral("DBEdit24"), QStringLiteral("CODIGO_OBJETO_CUSTO"), 80));
        lo->addWidget(b_objeto_custo = lupa(PnlOBjCustoEmpenho, QStringLiteral("b_objeto_custo")));
        lo->addWidget(DBTextObjetoCusto = novoDBText(controlesCabecalho_, PnlOBjCustoEmpenho, QStringLiteral("DBTextObjetoCusto"),
                                                     QStringLiteral("DESCRICAO_OBJETO_CUSTO"), 160));
        lo->addStretch(1);
        l->addWidget(PnlOBjCustoEmpenho, 1);
    }

    tbsEnergia = aba(PageControl2, QStringLiteral("tbsEnergia"), QStringLiteral("Energia"));
    {
        auto* l = linha(tbsEnergia, 2);
        pnlNotaEnergiaEletrica = painel(tbsEnergia, QStringLiteral("pnlNotaEnergiaEletrica"));
        auto* le = linha(pnlNotaEnergiaEletrica);
        LabelGrupoTensao = new ui::Label(pnlNotaEnergiaEletrica, QStringLiteral("LabelGrupoTensao"), QStringLiteral("Grupo Tensão"));
        cmbGrupoTensao = new ui::DBLookupComboBox(pnlNotaEnergiaEletrica, QStringLiteral("cmbGrupoTensao"));
        cmbGrupoTensao->setDataField(QStringLiteral("CODIGO_GRUPO_TENSAO"));
        cmbGrupoTensao->setFixedWidth(220);
        LabelTipoLigacao = new ui::Label(pnlNotaEnergiaEletrica, QStringLiteral("LabelTipoLigacao"), QStringLiteral("Tipo Ligação"));
        cmbTipoLigacao = new ui::DBLookupComboBox(pnlNotaEnergiaEletrica, QStringLiteral("cmbTipoLigacao"));
        cmbTipoLigacao->setDataField(QStringLiteral("CODIGO_TIPO_LIGACAO"));
        cmbTipoLigacao->setFixedWidth(220);
        // The two combos are created without a helper, so they are listed by hand here to be
        // handled with the other header controls.
        controlesCabecalho_.push_back(cmbGrupoTensao);
        controlesCabecalho_.push_back(cmbTipoLigacao);
        for (QWidget* w : std::initializer_list<QWidget*>{LabelGrupoTensao, cmbGrupoTensao, LabelTipoLigacao, cmbTipoLigacao})
            le->addWidget(w);
        le->addStretch(1);
        l->addWidget(pnlNotaEnergiaEletrica, 1);
    }
}

// Builds the bottom band: totals, weights and remarks from left to right. Positions in the grids
// come from the order of the calls to total, so moving a call moves the field on screen. The
// controls belong to the invoice header and are added to its list.
void TF_Nota_Entrada_Detalhe_Novo::montaRodape() {
    pnBottom = painel(this, QStringLiteral("pnBottom"));
    auto* l = linha(pnBottom, 2);
    PnlValores = painel(pnBottom, QStringLiteral("PnlValores"));
    auto* g = new QGridLayout(PnlValores);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    // Four totals a row, each caption beside its value, in two rows; the weights in a column of
    // their own.
    int pos = 0, porLinha = 4;
    // Creates a right-aligned field with its caption and puts both at the next free position. It
    // captures pos and porLinha by reference, so the current row length applies and each call
    // advances the count. pai must be the widget on which grid is installed.
    auto total = [&](QWidget* pai, QGridLayout* grid, const QString& nome, const QString& campo, const QString& caption) {
        auto* e = new ui::DBEdit(pai, nome);
        e->setDataField(campo);
        e->setAlignment(Qt::AlignRight);
        // The width is measured from a sample amount in the control's own font, plus 10 pixels for
        // the frame, so seven whole digits with separators and two decimals are readable whatever
        // the desktop's font.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999,99")) + 10);
        controlesCabecalho_.push_back(e);
        // A total takes two columns, one for the caption and one for the value. DBEdit9 is the
        // sixth call, so pos is 5: row 5 / 4 = 1, caption in column (5 % 4) * 2 = 2, value in
        // column 3. DBEdit10, with pos 7, ends the second row in columns 6 and 7.
        const int linhaGrade = pos / porLinha, colunaGrade = (pos % porLinha) * 2;
        grid->addWidget(new ui::Label(pai, QStringLiteral("Lbl") + nome, caption), linhaGrade, colunaGrade);
        grid->addWidget(e, linhaGrade, colunaGrade + 1);
        ++pos;
        return e;
    };
    DBEdit7 = total(PnlValores, g, QStringLiteral("DBEdit7"), QStringLiteral("TOTAL_PRODUTOS"), QStringLiteral("Valor Produtos"));
    DBEdit6 = total(PnlValores, g, QStringLiteral("DBEdit6"), QStringLiteral("FRETE"), QStringLiteral("Frete"));
    DBEdit27 = total(PnlValores, g, QStringLiteral("DBEdit27"), QStringLiteral("VALOR_IPI"), QStringLiteral("IPI"));
    DBEdit29 = total(PnlValores, g, QStringLiteral("DBEdit29"), QStringLiteral("VALOR_SERVICO"), QStringLiteral("Valor Serviço"));
    DBEdit8 = total(PnlValores, g, QStringLiteral("DBEdit8"), QStringLiteral("DESCONTOS"), QStringLiteral("Descontos"));
    DBEdit9 = total(PnlValores, g, QStringLiteral("DBEdit9"), QStringLiteral("DESPESAS_ACESSORIAS"), QStringLiteral("Despesas Acessórias"));
    DBEdit26 = total(PnlValores, g, QStringLiteral("DBEdit26"), QStringLiteral("SUBSTITUICAO_ICMS"), QStringLiteral("ICMS Substituição"));
    DBEdit10 = total(PnlValores, g, QStringLiteral("DBEdit10"), QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"));
    // The freight and the ICMS substitution are shown among the totals but cannot be typed here;
    // the other totals are left enabled. This affects the controls alone, so code can still set
    // the two fields.
    DBEdit6->setEnabled(false);
    DBEdit26->setEnabled(false);
    DBEdit10->setFontStyle(ui::fsBold);
    PnlPeso = painel(pnBottom, QStringLiteral("PnlPeso"));
    auto* gp = new QGridLayout(PnlPeso);
    gp->setContentsMargins(0, 0, 0, 0);
    gp->setHorizontalSpacing(4);
    gp->setVerticalSpacing(2);
    // The count starts again for the second grid, and one field per row makes a column: the gross
    // weight at row 0, the net weight at row 1. Without the reset, pos would still be 8 and the
    // weights would start below empty rows. Another total for PnlValores must come before this
    // line.
    pos = 0;
    porLinha = 1;
    DBEdit20 = total(PnlPeso, gp, QStringLiteral("DBEdit20"), QStringLiteral("PESO_BRUTO"), QStringLiteral("Peso Bruto"));
    DBEdit21 = total(PnlPeso, gp, QStringLiteral("DBEdit21"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral("Peso Líquido"));
    // Maximum keeps both panels from growing past their natural width, so the extra width goes to
    // the remarks, which are added last with a stretch factor. Both are of the same class, so this
    // list needs no explicit element type.
    for (QWidget* w : {PnlValores, PnlPeso}) {
        w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        l->addWidget(w);
    }

    GroupBoxObservacao = new ui::GroupBox(pnBottom, QStringLiteral("GroupBoxObservacao"), QStringLiteral(" Observação "));
    auto* lo = linha(GroupBoxObservacao, 2);
    DBMemo1 = new ui::DBMemo(GroupBoxObservacao, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("OBSERVACOES"));
    // Typing stops at 512 characters, although the box shows two lines; longer remarks are reached
    // by scrolling.
    DBMemo1->setMaxLength(512);
    // Two lines of the desktop's font beside the two rows of totals: the body fits a 768-pixel
    // screen less its panel and title bar.
    DBMemo1->setFixedHeight(2 * DBMemo1->fontMetrics().lineSpacing() + 8);
    // The memo is created without a helper, so it is added to the header list by hand, like the
    // combos.
    controlesCabecalho_.push_back(DBMemo1);
    lo->addWidget(DBMemo1);
    l->addWidget(GroupBoxObservacao, 1);
}
