// The import declaration of an item of an import invoice: the tab "Importação" with its pages,
// the exporter, the clearance state, the intermediary, and the declaration's additions.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "frame/U_Consultas.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Campos.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace apoio_formulario;
using itens_layout::Campos;

// The SITUACAO = 'A' filter matches the one in fornecedorAtivo, so a supplier picked from this
// list is also found by the lookup that fills in the name. The picker's result is written to
// CODIGO_FORNECEDOR_EXPORTADOR, so the supplier code has to stay the column it returns.
const QString kPesquisaFornecedorAtivo = QStringLiteral(
    "SELECT codigo_fornecedor \"Código\", razao_social \"Razão Social\", cgc \"CGC\", nome_fantasia \"Fantasia\" "
    "FROM PALUN_MAT.Fornecedor WHERE SITUACAO = 'A' ORDER BY razao_social");

// Builds the data objects first and the pages after them, because the grid takes DS_Adicao.get()
// and needs the object to exist by then. The controls are bound to fields by name here; their
// handlers are attached separately in ligaEventosImportacao.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaImportacaoControles() {
    // CODIGO_FABRICANTE holds the supplier's id_entidade, not its supplier code, which is why the
    // join runs on f.id_entidade and selects codigo_fornecedor separately. The LEFT JOIN keeps
    // additions whose manufacturer is empty or has no supplier row.
    Q_Adicao = std::make_unique<consultas::Consulta>(QStringLiteral("Q_Adicao"), QStringLiteral(
        "SELECT iea.*, f.razao_social razao_social_fabricante, f.codigo_fornecedor codigo_fornecedor "
        "FROM palun_mat.item_entrada_adicao iea LEFT JOIN palun_mat.fornecedor f ON f.id_entidade = iea.codigo_fabricante "
        "WHERE iea.sequencial_item_entrada = :sequencial_item_entrada ORDER BY iea.id_item_entrada_adicao"));
    // The query joins two tables, so the writes are spelled out here and touch ITEM_ENTRADA_ADICAO
    // alone. The two supplier columns of the join are for reading and appear in none of the three
    // statements. A new stored column has to be added to both the insert and the update.
    Upd_Adiciao = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Adiciao"));
    Upd_Adiciao->InsertSQL().setText(
        QStringLiteral("insert into PALUN_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO, "
                       "CODIGO_FABRICANTE, DESCONTO) values (:ID_ITEM_ENTRADA_ADICAO, :SEQUENCIAL_ITEM_ENTRADA, :NUMERO_ADICAO, "
                       ":CODIGO_FABRICANTE, :DESCONTO)"));
    // The row is located by the OLD_ value of its key, while the SET list writes the current one,
    // so the statement still finds the row if the key itself was changed.
    Upd_Adiciao->ModifySQL().setText(
        QStringLiteral("update PALUN_MAT.ITEM_ENTRADA_ADICAO set ID_ITEM_ENTRADA_ADICAO = :ID_ITEM_ENTRADA_ADICAO, "
                       "SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO = :NUMERO_ADICAO, "
                       "CODIGO_FABRICANTE = :CODIGO_FABRICANTE, DESCONTO = :DESCONTO "
                       "where ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO"));
    Upd_Adiciao->DeleteSQL().setText(
        QStringLiteral("delete from PALUN_MAT.ITEM_ENTRADA_ADICAO where ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO"));
    // With cached updates on, edits to the rows are held in the dataset and reach the table
    // through Upd_Adiciao when they are applied, rather than at each post.
    Q_Adicao->setCachedUpdates(true);
    Q_Adicao->setUpdateObject(Upd_Adiciao.get());
    DS_Adicao = std::make_unique<db::DataSource>(QStringLiteral("DS_Adicao"), Q_Adicao.get());

    auto* li = new QVBoxLayout(TS_Importacao);
    PageControl2 = new ui::PageControl(TS_Importacao, QStringLiteral("PageControl2"));
    li->addWidget(PageControl2);
    TabSheet3 = new ui::TabSheet(PageControl2, QStringLiteral("TabSheet3"), QStringLiteral("Declaração de Importação"));
    {
        // The declaration's fields scroll within the page.
        auto* rolagem = new QScrollArea(TabSheet3);
        // The scroll area has no frame, so it blends into the page, and being resizable it lets
        // conteudo follow the width of the page and scroll when the fields need more room.
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        auto* conteudo = new QWidget(rolagem);
        rolagem->setWidget(conteudo);
        auto* ld = new QVBoxLayout(TabSheet3);
        ld->setContentsMargins(0, 0, 0, 0);
        ld->addWidget(rolagem);
        Campos c(conteudo, 3, controlesItem_);
        // The radio groups are created directly and not through c.campo, so each one is bound to
        // its field, appended to controlesItem_ and placed with poe by hand. A further group needs
        // the same three steps.
        cxDBRadioGroup2 = new ui::DBRadioGroup(conteudo, QStringLiteral("cxDBRadioGroup2"), QStringLiteral("Tipo"));
        cxDBRadioGroup2->setDataField(QStringLiteral("TIPO_DI"));
        cxDBRadioGroup2->setItems({QStringLiteral("Declaração de Importação"), QStringLiteral("Declaração Simplificada de Importação")});
        // Items and values pair up by position: the first choice stores "0" in TIPO_DI and the
        // second stores "1". Reordering one list without the other would change the meaning of
        // saved rows.
        cxDBRadioGroup2->setValues({QStringLiteral("0"), QStringLiteral("1")});
        cxDBRadioGroup2->setColumns(2);
        controlesItem_.push_back(cxDBRadioGroup2);
        c.poe(QStringLiteral("Tipo DI"), cxDBRadioGroup2, 2);
        DBEdit62 = c.campo<ui::DBEdit>(QStringLiteral("Número DI"), QStringLiteral("DBEdit62"), QStringLiteral("NUMERO_DI"), 120);
        DBEdit63 = c.campo<ui::DBEdit>(QStringLiteral("Ato Concessório Drawback"), QStringLiteral("DBEdit63"), QStringLiteral("NUMERO_ACDRAW"),
                                       120);
        cxDBDateEdit1 = c.campo<ui::DBDateEdit>(QStringLiteral("Data Registro DI"), QStringLiteral("cxDBDateEdit1"),
                                                QStringLiteral("DATA_REGISTRO_DI"), 110);
        // codigo hands back three controls for one line: the returned edit for the code, the
        // search button, and the text bound to the descriptive field. The descriptive field is
        // filled by the exit handler, not typed by the user.
        DBEdtExportador = c.codigo(QStringLiteral("Exportador"), QStringLiteral("DBEdtExportador"), QStringLiteral("CODIGO_FORNECEDOR_EXPORTADOR"),
                                   &B_exportador, QStringLiteral("B_exportador"), &DBTxtEsportador,
                                   QStringLiteral("RAZAO_FORNECEDOR_EXPORTADOR"));
        DBTxtEsportador->setObjectName(QStringLiteral("DBTxtEsportador"));
        DBEdit66 = c.codigo(QStringLiteral("UF Desembaraço"), QStringLiteral("DBEdit66"), QStringLiteral("UF_DESEMBARACO"), &B_UF_Desembaracao,
                            QStringLiteral("B_UF_Desembaracao"), &DBTxtUFDesembaraco, QStringLiteral("UF_DESEMBARACO_DESCRICAO"));
        DBEdit67 = c.campo<ui::DBEdit>(QStringLiteral("Local Desembaraço"), QStringLiteral("DBEdit67"), QStringLiteral("LOCAL_DESEMBARACO"), 160);
        cxDBDateEdit2 = c.campo<ui::DBDateEdit>(QStringLiteral("Data Desembaraço"), QStringLiteral("cxDBDateEdit2"),
                                                QStringLiteral("DATA_DESEMBARACO"), 110);
        rgViaTransporteIntermediador = new ui::DBRadioGroup(conteudo, QStringLiteral("rgViaTransporteIntermediador"),
                                                            QStringLiteral("Via Transporte Intermediador"));
        rgViaTransporteIntermediador->setDataField(QStringLiteral("TPVIA_TRANSPORTE_INTERMEDIARIO"));
        QStringList vias, valores;
        // The position in this list decides the stored value, and index 0, Marítima, is tested by
        // number in MontaAbaImportacao and rgViaTransporteIntermediadorClick. Inserting or moving
        // a name would break both the saved data and those tests.
        const char* const nomes[] = {"Marítima",     "Fluvial",         "Lacustre", "Aérea",  "Postar",     "Ferroviária",  "Rodoviária",
                                     "Conduto / Rede Transmissão", "Meios Próprios", "Entrada / Saída Ficta", "Courier", "Em mãos",
                                     "Por reboque"};
        // The bound 13 must equal the number of names above. Values start at 1 while indexes start
        // at 0: Marítima is index 0 and stores "1", Aérea is index 3 and stores "4", Por reboque
        // is index 12 and stores "13".
        for (int i = 0; i < 13; ++i) {
            vias << QString::fromUtf8(nomes[i]);
            valores << QString::number(i + 1);
        }
        rgViaTransporteIntermediador->setItems(vias);
        rgViaTransporteIntermediador->setValues(valores);
        rgViaTransporteIntermediador->setColumns(7);
        controlesItem_.push_back(rgViaTransporteIntermediador);
        c.poe(QStringLiteral("Via Transporte"), rgViaTransporteIntermediador, 3);
        DBEValorAdicionalRenovacao = c.campo<ui::DBEdit>(QStringLiteral("Valor Adicional Renovação M. Mercante"),
                                                         QStringLiteral("DBEValorAdicionalRenovacao"),
                                                         QStringLiteral("IMPORT_VALOR_ADICIONAL_RENOV"));
        // The label is kept in a member because it is shown and hidden together with its edit.
        // rotulo takes no argument, so it is called right after the field it belongs to, before
        // another one is added.
        lblValorAdicionalRenovacao = c.rotulo();
        lblValorAdicionalRenovacao->setObjectName(QStringLiteral("lblValorAdicionalRenovacao"));
        rgTipoIntermediador = new ui::DBRadioGroup(conteudo, QStringLiteral("rgTipoIntermediador"), QStringLiteral("Tipo Intermediador"));
        rgTipoIntermediador->setDataField(QStringLiteral("IMPORT_TIPO_INTERMEDIADOR"));
        rgTipoIntermediador->setItems({QStringLiteral("Importação por conta própria"), QStringLiteral("Importação por conta e ordem"),
                                       QStringLiteral("Importação por encomenda")});
        // Stored values run one ahead of the item index: "2" (conta e ordem) is index 1 and "3"
        // (encomenda) is index 2. The visibility tests elsewhere compare the index, not the stored
        // value.
        rgTipoIntermediador->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        rgTipoIntermediador->setColumns(3);
        controlesItem_.push_back(rgTipoIntermediador);
        c.poe(QStringLiteral("Tipo Intermediador"), rgTipoIntermediador, 2);
        DBIntermediador = c.codigo(QStringLiteral("Intermediador"), QStringLiteral("DBIntermediador"), QStringLiteral("IMPORT_ID_ENTIDADE_INTER"),
                                   &b_Intermediador, QStringLiteral("b_Intermediador"), &DBTxtIntermediador,
                                   QStringLiteral("NOME_INTERMEDIADOR"));
        DBTxtIntermediador->setObjectName(QStringLiteral("DBTxtIntermediador"));
        lblIntermediador = c.rotulo();
        lblIntermediador->setObjectName(QStringLiteral("lblIntermediador"));
        c.fim();
        // The choices keep the height of their buttons; the page scrolls no further.
        for (ui::RadioGroup* g : {static_cast<ui::RadioGroup*>(cxDBRadioGroup2), static_cast<ui::RadioGroup*>(rgViaTransporteIntermediador),
                                  static_cast<ui::RadioGroup*>(rgTipoIntermediador)})
            g->setMinimumHeight(g->sizeHint().height());
    }
    TabSheet11 = new ui::TabSheet(PageControl2, QStringLiteral("TabSheet11"), QStringLiteral("Valores"));
    {
        // These four edits go straight to the item's fields; ligaEventosImportacao attaches no
        // handler to them, so nothing here derives one amount from another.
        Campos c(TabSheet11, 2, controlesItem_);
        DBEdit26 = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo Imposto"), QStringLiteral("DBEdit26"), QStringLiteral("BASE_CALCULO_IMPORTACAO"));
        DBEdit36 = c.campo<ui::DBEdit>(QStringLiteral("Despesas Aduaneiras"), QStringLiteral("DBEdit36"), QStringLiteral("DESPESAS_ADUANEIRAS"));
        DBEdit65 = c.campo<ui::DBEdit>(QStringLiteral("Valor Imposto Importação"), QStringLiteral("DBEdit65"),
                                       QStringLiteral("VALOR_IMPOSTO_IMPORTACAO"));
        DBEdit64 = c.campo<ui::DBEdit>(QStringLiteral("Valor IOF"), QStringLiteral("DBEdit64"), QStringLiteral("IOF"));
        c.fim();
    }
    TabSheetAdicao = new ui::TabSheet(PageControl2, QStringLiteral("TabSheetAdicao"), QStringLiteral("Adição"));
    {
        auto* la = new QHBoxLayout(TabSheetAdicao);
        DBGridAdicao = new ui::DBGrid(TabSheetAdicao, QStringLiteral("DBGridAdicao"));
        // The grid is for display and selection. Rows are added, changed and removed through the
        // form F_NotaEntradaDetalheItemAdicao_Novo, which the buttons, the menu and the double
        // click lead to.
        DBGridAdicao->setReadOnly(true);
        DBGridAdicao->setDataSource(DS_Adicao.get());
        DBGridAdicao->addColumn(QStringLiteral("NUMERO_ADICAO"), QStringLiteral("Número Adição"), 90);
        DBGridAdicao->addColumn(QStringLiteral("CODIGO_FABRICANTE"), QStringLiteral("Código Fabricante"), 110);
        DBGridAdicao->addColumn(QStringLiteral("DESCONTO"), QStringLiteral("Desconto"), 90).setDisplayFormat(QStringLiteral("###,###,##0.00"));
        la->addWidget(DBGridAdicao, 1);
        auto* lb = new QVBoxLayout;
        // Each call appends its button to lb, so the order of the three calls is the order from
        // top to bottom. The name goes through QLatin1String and should stay plain ASCII, while
        // the hint is read as UTF-8 and may carry accents.
        auto botao = [&](const char* nome, const char* dica, const QString& texto) {
            auto* b = new ui::SpeedButton(TabSheetAdicao, QLatin1String(nome), texto);
            b->setHint(QString::fromUtf8(dica));
            lb->addWidget(b);
            return b;
        };
        SpeedButton12 = botao("SpeedButton12", "Adiciona um novo registro", QStringLiteral("Adiciona"));
        SpeedButton13 = botao("SpeedButton13", "Edita o registro corrente", QStringLiteral("Modifica"));
        SpeedButton14 = botao("SpeedButton14", "Exclui o registro corrente", QStringLiteral("Exclui   "));
        lb->addStretch(1);
        la->addLayout(lb);
        PopupMenuAdicao = new ui::PopupMenu(this, QStringLiteral("PopupMenuAdicao"));
        auto* adiciona = new ui::MenuItem(PopupMenuAdicao, QStringLiteral("AdicionaAdicao"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
        auto* modifica = new ui::MenuItem(PopupMenuAdicao, QStringLiteral("ModificaAdicao"), QStringLiteral("Modifica"), QKeySequence(Qt::Key_Return));
        auto* exclui = new ui::MenuItem(PopupMenuAdicao, QStringLiteral("ExcluiAdicao"), QStringLiteral("Exclui"),
                                        QKeySequence(Qt::CTRL | Qt::Key_Delete));
        // The menu items call the same handlers as the buttons. This is why those handlers test
        // isEnabled themselves: a shortcut such as Insert or Ctrl+Delete does not pass through the
        // button and would otherwise ignore its disabled state.
        adiciona->OnClick = [this](QObject* s) { SpeedButton12Click(s); };
        modifica->OnClick = [this](QObject* s) { SpeedButton13Click(s); };
        exclui->OnClick = [this](QObject* s) { SpeedButton14Click(s); };
        DBGridAdicao->setPopupMenu(PopupMenuAdicao);
    }
}

// Must run after montaAbaImportacaoControles, since it dereferences the controls and the query
// created there.
void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventosImportacao() {
    DBEdit66->OnExit = [this](QObject* s) { DBEdit66Exit(s); };
    DBEdtExportador->OnExit = [this](QObject* s) { DBEdtExportadorExit(s); };
    DBIntermediador->OnExit = [this](QObject* s) { DBIntermediadorExit(s); };
    rgTipoIntermediador->OnClick = [this](QObject* s) { rgTipoIntermediadorClick(s); };
    rgViaTransporteIntermediador->OnClick = [this](QObject* s) { rgViaTransporteIntermediadorClick(s); };
    B_UF_Desembaracao->OnClick = [this](QObject* s) { B_UF_DesembaracaoClick(s); };
    B_exportador->OnClick = [this](QObject* s) { B_exportadorClick(s); };
    b_Intermediador->OnClick = [this](QObject* s) { b_IntermediadorClick(s); };
    SpeedButton12->OnClick = [this](QObject* s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](QObject* s) { SpeedButton13Click(s); };
    SpeedButton14->OnClick = [this](QObject* s) { SpeedButton14Click(s); };
    // A double click can come while the list is empty; SpeedButton13Click checks for that and
    // returns.
    DBGridAdicao->OnDblClick = [this](QObject* s) { SpeedButton13Click(s); };
    Q_Adicao->OnNewRecord = [this](db::DataSet& d) { Q_AdicaoNewRecord(d); };
}

// Loads the additions of the current item. The parameter is read when the query runs, so moving to
// another item has no effect on the list until it is closed and opened again.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreAdicao() {
    Q_Adicao->Close();
    Q_Adicao->ParamByName(QStringLiteral("sequencial_item_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    Q_Adicao->Open();
}

// Brings the tab in line with the current item: reloads the additions and shows or hides the
// dependent controls. It applies the same visibility rules as the two radio click handlers but
// clears no fields, so merely displaying an item does not alter it. A change to a rule has to be
// made in both places.
void TF_Nota_Entrada_Detalhe_Item_Novo::MontaAbaImportacao() {
    ReabreAdicao();
    const bool maritima = rgViaTransporteIntermediador->ItemIndex() == 0;
    DBEValorAdicionalRenovacao->setVisible(maritima);
    lblValorAdicionalRenovacao->setVisible(maritima);
    // Index 1 or 2 means that a third party takes part in the import, so the intermediary controls
    // are shown; index 0, conta própria, or no choice hides them.
    const int tipo = rgTipoIntermediador->ItemIndex();
    const bool intermediador = tipo == 1 || tipo == 2;
    for (QWidget* w : {static_cast<QWidget*>(lblIntermediador), static_cast<QWidget*>(DBIntermediador),
                       static_cast<QWidget*>(b_Intermediador), static_cast<QWidget*>(DBTxtIntermediador)})
        w->setVisible(intermediador);
}

// Refreshes the state's name after its code was typed or picked. It writes to the item, so it does
// nothing unless the item is being edited.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit66Exit(QObject*) {
    if (!itemEmEdicao()) return;
    db::Field& uf = campo(QStringLiteral("UF_DESEMBARACO"));
    // An empty code gives an empty description without a lookup. Otherwise NOME is fetched from
    // the ESTADO row whose UF equals the code, for example "SP". 'EX' is excluded here as it is in
    // the list of B_UF_DesembaracaoClick.
    campo(QStringLiteral("UF_DESEMBARACO_DESCRICAO"))
        .setValue(uf.IsNull() ? core::Variant(QString())
                              : BuscaCampo(QStringLiteral("PALUN_MAT.ESTADO"), QStringLiteral("NOME"), QStringLiteral("UF"),
                                           QStringLiteral("UF <> 'EX'"), uf.AsString()));
}

namespace {

// An active supplier by its code: (company name, entity), or nothing.
std::unique_ptr<db::Query> fornecedorAtivo(const QString& codigo) {
    // Text that is not a number is sent as null, and since an SQL comparison with null is not
    // true, the query comes back empty instead of failing. " 12 " is trimmed and searched as 12;
    // "12a" or an empty text finds nothing.
    bool ok = false;
    const double numero = codigo.trimmed().toDouble(&ok);
    // Callers read the columns by position, 1 for the company name and 2 for the entity, so the
    // order of the select list must be kept.
    return consultas::Abre(QStringLiteral("SELECT codigo_fornecedor, Razao_Social, ID_ENTIDADE FROM PALUN_MAT.Fornecedor "
                               "WHERE (codigo_fornecedor = :codigo_fornecedor) AND SITUACAO = 'A'"),
                {{QStringLiteral("codigo_fornecedor"), ok ? core::Variant(numero) : core::Variant()}});
}

}  // namespace

// Looks up the text in the edit and stores the supplier's name and entity together, so that the
// two describe the same supplier. When nothing is found both become null, while the code field
// itself is left as it is.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdtExportadorExit(QObject*) {
    if (!itemEmEdicao()) return;
    auto q = fornecedorAtivo(DBEdtExportador->Text());
    const bool achou = !q->IsEmpty();
    campo(QStringLiteral("RAZAO_FORNECEDOR_EXPORTADOR")).setValue(achou ? q->Fields(1).Value() : core::Variant());
    campo(QStringLiteral("ID_ENTIDADE_EXPORTADOR")).setValue(achou ? q->Fields(2).Value() : core::Variant());
}

// Unlike the exporter, the intermediary is identified directly by id_entidade and comes from the
// entity table, with no filter on its state.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBIntermediadorExit(QObject*) {
    if (!itemEmEdicao()) return;
    bool ok = false;
    const double id = DBIntermediador->Text().trimmed().toDouble(&ok);
    auto q = consultas::Abre(QStringLiteral("select e.id_entidade, e.nome from palun_ven.entidade e WHERE e.id_entidade = :id_entidade"),
                  {{QStringLiteral("id_entidade"), ok ? core::Variant(id) : core::Variant()}});
    const bool achou = !q->IsEmpty();
    campo(QStringLiteral("NOME_INTERMEDIADOR")).setValue(achou ? q->Fields(1).Value() : core::Variant());
    // The key is written back from the row found, so an unknown or non-numeric entry empties the
    // field along with the name and no unmatched id stays in the item.
    campo(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).setValue(achou ? q->Fields(0).Value() : core::Variant());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::rgTipoIntermediadorClick(QObject*) {
    const int tipo = rgTipoIntermediador->ItemIndex();
    const bool intermediador = tipo == 1 || tipo == 2;
    for (QWidget* w : {static_cast<QWidget*>(lblIntermediador), static_cast<QWidget*>(DBIntermediador),
                       static_cast<QWidget*>(b_Intermediador), static_cast<QWidget*>(DBTxtIntermediador)})
        w->setVisible(intermediador);
    // A hidden intermediary must not remain in the data. Going from encomenda (index 2) to conta
    // própria (index 0) hides the controls and clears both the name and the id, provided the item
    // is being edited.
    if (!intermediador && itemEmEdicao()) {
        campo(QStringLiteral("NOME_INTERMEDIADOR")).Clear();
        campo(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).Clear();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::rgViaTransporteIntermediadorClick(QObject*) {
    const bool maritima = rgViaTransporteIntermediador->ItemIndex() == 0;
    // The additional renewal value applies to sea transport alone. Changing from Marítima (index
    // 0) to Aérea (index 3) stores 0, not null, before the edit and its label are hidden.
    if (!maritima && itemEmEdicao()) campo(QStringLiteral("IMPORT_VALOR_ADICIONAL_RENOV")).setValue(0);
    DBEValorAdicionalRenovacao->setVisible(maritima);
    lblValorAdicionalRenovacao->setVisible(maritima);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_UF_DesembaracaoClick(QObject*) {
    if (!B_UF_Desembaracao->isEnabled()) return;
    FocaSePuder(DBEdit66);
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT UF \"UF\", Nome \"Descrição\" FROM palun_mat.estado WHERE UF <> 'EX' ORDER BY UF"), 1, 2, 1, pgWordSearch);
    // A null result means that nothing was chosen, and the item keeps its present state.
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("UF_DESEMBARACO")).setValue(core::VarToStr(v));
    // Setting the field from code is not an exit from the edit, so the handler is called directly
    // to fill in the description.
    DBEdit66Exit(DBEdit66);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_exportadorClick(QObject*) {
    if (!B_exportador->isEnabled()) return;
    FocaSePuder(DBEdtExportador);
    const core::Variant v = F_PesquisaGlobal2->Open(kPesquisaFornecedorAtivo, 1, 1, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("CODIGO_FORNECEDOR_EXPORTADOR")).setValue(v);
    // The handler reads the text of the edit, not the field, so it relies on the bound control
    // already showing the code that was just set. The field has to be assigned before this call.
    DBEdtExportadorExit(DBEdtExportador);
}

// The list and DBIntermediadorExit read the same table without a filter, so a picked entity is
// found again when the exit handler fetches its name.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_IntermediadorClick(QObject*) {
    if (!b_Intermediador->isEnabled()) return;
    FocaSePuder(DBIntermediador);
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("select e.id_entidade, e.nome from palun_ven.entidade e order by e.nome"), 1, 1, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).setValue(v);
    DBIntermediadorExit(DBIntermediador);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton12Click(QObject*) {
    if (!SpeedButton12->isEnabled()) return;
    // An addition refers to its item by SEQUENCIAL_ITEM_ENTRADA, so an item still being edited is
    // recorded first. item().Edit() then returns it to the edit state, letting the user carry on
    // with the other fields.
    if (itemEmEdicao()) {
        Grava();
        item().Edit();
    }
    // Comes after the step above so that the query opens with the key of the recorded item. A list
    // that is already open is kept as it is.
    if (!Q_Adicao->Active()) ReabreAdicao();
    F_NotaEntradaDetalheItemAdicao_Novo->NovoRegistro(*Q_Adicao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton13Click(QObject*) {
    // Changing needs a current row, so besides the button's state the query must be open and not
    // empty. Active is tested before IsEmpty, which keeps the emptiness test from being made on a
    // closed query. Adding has no such need and opens the query itself.
    if (!SpeedButton13->isEnabled() || !Q_Adicao->Active() || Q_Adicao->IsEmpty()) return;
    F_NotaEntradaDetalheItemAdicao_Novo->AlteraRegistro(*Q_Adicao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton14Click(QObject*) {
    // The same conditions as for changing a row, because Ctrl+Delete in the grid's menu can arrive
    // with no addition to delete.
    if (!SpeedButton14->isEnabled() || !Q_Adicao->Active() || Q_Adicao->IsEmpty()) return;
    F_NotaEntradaDetalheItemAdicao_Novo->ExcluiRegistro(*Q_Adicao, true, 0);
}

// Runs for each new row of Q_Adicao and sets the two keys that the user does not enter. The
// number, manufacturer and discount are left for the form to fill.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_AdicaoNewRecord(db::DataSet& d) {
    // The key is drawn from the sequence when the row is created, not when it is saved, so an
    // addition that is abandoned leaves a gap in the numbering.
    d.FieldByName(QStringLiteral("ID_ITEM_ENTRADA_ADICAO")).setValue(ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_ITEM_ENTRADA_ADICAO")));
    // Ties the addition to the current item. It is the same field that ReabreAdicao filters by, so
    // the new row shows up again when the list is reloaded.
    d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
}
