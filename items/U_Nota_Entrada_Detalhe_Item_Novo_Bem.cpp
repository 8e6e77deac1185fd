// The item's fixed asset: the tab "Patrimônio" with its pages, the asset register rows written by
// the item's save, the series and plates, the split of the units over cost objects and the
// depreciation base.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "frame/U_Consultas.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Campos.h"
#include "items/U_CustoNotaEntrada.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Satelites.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ValueEdits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace apoio_formulario;
using itens_layout::Campos;

namespace {

// PesquisaBem asks the search for column 2 as its result, so the code has to stay second; with the
// columns swapped the description would land in the code field. Assets with DATA_BAIXA filled are
// not offered.
const QString kBensAtivos = QStringLiteral("SELECT B.DESCRICAO \"Descrição\", B.CODIGO_BEM \"Código\" FROM PALUN_FIS.BEM B "
                                           "WHERE B.DATA_BAIXA IS NULL");
// Shared by the search of the general cost object and the one of the split rows, both of which
// take column 2 as the result. The condition ATIVO = 1 is the same one the description lookups
// use, so whatever can be chosen here also finds its description.
const QString kObjetosCusto = QStringLiteral("SELECT O.DESCRICAO \"Objeto Custo\", O.CODIGO_OBJETO_CUSTO \"Código\" "
                                             "FROM PALUN_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1");
// MAX over an empty table is null, so the DECODE yields 1 for the first asset; otherwise the
// result is the highest code plus one, for example 58 after 57. Gaps below the highest code are
// not filled again, and the count runs over the whole table without regard to the company.
const QString kProximoCodigo =
    QStringLiteral("SELECT DECODE(COUNT(CODIGO_BEM),0,1,MAX(CODIGO_BEM)+1) PROXIMO FROM PALUN_FIS.BEM");

// Turns a numeric key into text for SQL built by concatenation. QString::number on a double keeps
// six significant digits by default, so 1234567 would come out as 1.23457e+06; the cast to qint64
// gives 1234567 and drops a fraction.
QString inteiro(double v) { return QString::number(static_cast<qint64>(v)); }

}  // namespace

// Sends the cached changes of a satellite query to the database and commits them at once,
// independently of the item's own save. The AfterPost and AfterDelete handlers below call it for
// the series, the split rows and the CIAP instalments.
void GravaSateliteAgora(db::Query& q) {
    db::Database& base = q.database();
    // A transaction that is already open is joined, not nested, and the commit or rollback below
    // ends it for everyone. Do not call this from the middle of work that must stay uncommitted.
    if (!base.InTransaction()) base.StartTransaction();
    try {
        q.ApplyUpdates();
        base.Commit();
    } catch (...) {
        // The state is asked again because the failure may have come from the commit itself, after
        // which there may be nothing left to roll back. The exception goes on to the caller, so
        // the post that triggered the write is seen to fail.
        if (base.InTransaction()) base.Rollback();
        throw;
    }
    // The cache is cleared only after the commit has succeeded. On a failure this line is not
    // reached, so the pending changes stay in the query.
    q.CommitUpdates();
}

// Creates the queries first, then the data sources over them, then the controls, since the grids
// need their data source when they are built. It attaches no handlers except those of the two
// popup menu items; ligaEventosPatrimonio does the rest and needs everything made here to exist.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaPatrimonioControles() {
    // Reads one asset by its code together with the descriptions of its category, brand, model,
    // cost object and place. The joins are outer ones so that an asset with some of these empty is
    // still found. DBEdit29Exit and DBEdit35Exit share this query and each reopens it with its own
    // code.
    Q_Bem = consultas::Nova(QStringLiteral("Q_Bem"),
        QStringLiteral("SELECT /*PRG #1757*/ B.ID_BEM, B.DESCRICAO, B.COMPLEMENTO, B.ID_CATEGORIA, B.ID_MARCA_BEM, B.ID_MODELO_BEM, "
                       "B.NUMERO_SERIE, B.VALOR_BASE_DEPRECIACAO, B.VIDA_UTIL, B.TAXA_DEPRECIACAO, B.VALOR_DEPRECIACAO_ACUMULADA, "
                       "B.CODIGO_OBJETO_CUSTO, B.ID_LOCAL, B.RESPONSAVEL, C.DESCRICAO DESC_CATEGORIA, M.CODIGO_MARCA_BEM, "
                       "M.DESCRICAO DESC_MARCA_BEM, MO.CODIGO_MODELO_BEM, MO.DESCRICAO DESC_MODELO_BEM, "
                       "O.DESCRICAO DESC_OBJETO_CUSTO, L.DESCRICAO DESC_LOCAL FROM PALUN_FIS.BEM B "
                       "LEFT JOIN PALUN_FIS.CATEGORIA C ON C.ID_CATEGORIA = B.ID_CATEGORIA "
                       "LEFT JOIN PALUN_FIS.MARCA_BEM M ON M.ID_MARCA_BEM = B.ID_MARCA_BEM "
                       "LEFT JOIN PALUN_FIS.MODELO_BEM MO ON MO.ID_MODELO_BEM = B.ID_MODELO_BEM "
                       "LEFT JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = B.CODIGO_OBJETO_CUSTO "
                       "LEFT JOIN PALUN_FIS.LOCAL L ON L.ID_LOCAL = B.ID_LOCAL WHERE B.CODIGO_BEM = :CODIGO_BEM"));
    // The order by id_bem matters: DistribuiObjetoCustoBens hands out cost objects along this
    // sequence, and a fixed order makes a repeated run give each asset the same cost object.
    Q_Bens = consultas::Nova(QStringLiteral("Q_Bens"),
        QStringLiteral("SELECT b.id_bem FROM palun_fis.bem b WHERE b.sequencial_item_entrada = :sequencial_item_entrada "
                       "ORDER BY b.id_bem"));
    // SEQ is numbered by the same key that orders the rows, so the grid shows 1, 2, 3 from top to
    // bottom. The outer join keeps a row visible while it has no asset in BEM; its asset code is
    // then empty.
    Q_SeriePlaca = consultas::Nova(QStringLiteral("Q_SeriePlaca"),
        QStringLiteral("SELECT /*PRG #1757*/ ROW_NUMBER() OVER (ORDER BY IEB.ID_ITEM_ENTRADA_BEM) SEQ, IEB.ID_ITEM_ENTRADA_BEM, "
                       "B.CODIGO_BEM, IEB.SEQUENCIAL_ITEM_ENTRADA, IEB.ID_BEM, IEB.NUMERO_SERIE, IEB.NUMERO_PLACA_REGISTRO "
                       "FROM PALUN_MAT.ITEM_ENTRADA_BEM IEB LEFT JOIN PALUN_FIS.BEM B ON B.ID_BEM = IEB.ID_BEM "
                       "WHERE IEB.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY IEB.ID_ITEM_ENTRADA_BEM"));
    // Only an update statement is given. Rows are neither added nor removed through this query,
    // which the BeforeInsert and BeforeDelete handlers enforce.
    UPD_SeriePlaca = std::make_unique<db::UpdateSql>(QStringLiteral("UPD_SeriePlaca"));
    UPD_SeriePlaca->ModifySQL().setText(
        QStringLiteral("update PALUN_MAT.ITEM_ENTRADA_BEM set ID_ITEM_ENTRADA_BEM = :ID_ITEM_ENTRADA_BEM, "
                       "SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA, ID_BEM = :ID_BEM, NUMERO_SERIE = :NUMERO_SERIE, "
                       "NUMERO_PLACA_REGISTRO = :NUMERO_PLACA_REGISTRO where ID_ITEM_ENTRADA_BEM = :OLD_ID_ITEM_ENTRADA_BEM"));
    Q_SeriePlaca->setCachedUpdates(true);
    Q_SeriePlaca->setUpdateObject(UPD_SeriePlaca.get());
    // DESCRICAO comes from the joined table and is for display only, so it appears in none of the
    // write statements below. The inner join is enough because a split row without a cost object
    // has nothing to show.
    Q_Localizacao_Bem = consultas::Nova(QStringLiteral("Q_Localizacao_Bem"),
        QStringLiteral("SELECT /*PRG #1757*/ LB.ID_LOCALIZACAO_BEM, LB.SEQUENCIAL_ITEM_ENTRADA, LB.CODIGO_OBJETO_CUSTO, LB.QUANTIDADE, "
                       "O.DESCRICAO FROM PALUN_FIS.LOCALIZACAO_BEM LB "
                       "INNER JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = LB.CODIGO_OBJETO_CUSTO "
                       "WHERE LB.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY LB.ID_LOCALIZACAO_BEM"));
    Upd_Localizacao_Bem = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Localizacao_Bem"));
    Upd_Localizacao_Bem->InsertSQL().setText(
        QStringLiteral("insert into PALUN_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO, "
                       "QUANTIDADE) values (:ID_LOCALIZACAO_BEM, :SEQUENCIAL_ITEM_ENTRADA, :CODIGO_OBJETO_CUSTO, :QUANTIDADE)"));
    // The OLD_ parameter stands for the key as it was read, so the row is still found if the field
    // has changed since. The item's key is left out, which means an edit cannot move a split row
    // to another item.
    Upd_Localizacao_Bem->ModifySQL().setText(
        QStringLiteral("update PALUN_FIS.LOCALIZACAO_BEM set CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, QUANTIDADE = :QUANTIDADE "
                       "where ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM"));
    Upd_Localizacao_Bem->DeleteSQL().setText(
        QStringLiteral("delete from PALUN_FIS.LOCALIZACAO_BEM where ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM"));
    Q_Localizacao_Bem->setCachedUpdates(true);
    Q_Localizacao_Bem->setUpdateObject(Upd_Localizacao_Bem.get());
    // Year and month are not read from the table but derived: the n-th instalment falls n - 1
    // months after the acquisition date. With an acquisition in November the first row shows month
    // 11 and the third shows month 01 of the following year. The position in the list counts, not
    // the value of NUMERO_PARCELA.
    Q_CiapBem = consultas::Nova(QStringLiteral("Q_CiapBem"),
        QStringLiteral("SELECT /*PRG #1757*/ I.ID_ITEM_ENTRADA_BEM_CIAP, I.SEQUENCIAL_ITEM_ENTRADA, I.NUMERO_PARCELA, "
                       "TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, (ROW_NUMBER() OVER (ORDER BY I.NUMERO_PARCELA) - 1)),'YYYY') ANO, "
                       "TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, (ROW_NUMBER() OVER (ORDER BY I.NUMERO_PARCELA) - 1)),'MM') MES, "
                       "I.VALOR, SUM(I.VALOR) OVER() TOTAL_PARCELAS FROM PALUN_MAT.ITEM_ENTRADA_BEM_CIAP I "
                       "WHERE I.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY I.NUMERO_PARCELA"));
    upd_CiapBem = std::make_unique<db::UpdateSql>(QStringLiteral("upd_CiapBem"));
    // VALOR is the only column that can be written back; number, year and month are read-only in
    // the grid as well.
    upd_CiapBem->ModifySQL().setText(QStringLiteral(
        "update PALUN_MAT.ITEM_ENTRADA_BEM_CIAP set VALOR = :VALOR where ID_ITEM_ENTRADA_BEM_CIAP = :OLD_ID_ITEM_ENTRADA_BEM_CIAP"));
    Q_CiapBem->setCachedUpdates(true);
    Q_CiapBem->setUpdateObject(upd_CiapBem.get());
    DS_SeriePlaca = std::make_unique<db::DataSource>(QStringLiteral("DS_SeriePlaca"), Q_SeriePlaca.get());
    DS_Localizacao_Bem = std::make_unique<db::DataSource>(QStringLiteral("DS_Localizacao_Bem"), Q_Localizacao_Bem.get());
    DS_CiapBem = std::make_unique<db::DataSource>(QStringLiteral("DS_CiapBem"), Q_CiapBem.get());

    PageControl1->setFixedHeight(300);
    ui::DBText* descricao = nullptr;  // descriptions beside the codes, bound to the item
    auto* l = new QVBoxLayout(TabSheet1);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2);
    auto* codigos = new QWidget(TabSheet1);
    {
        Campos c(codigos, 4, controlesItem_);
        DBEdit34 = c.campo<ui::DBEdit>(QStringLiteral("Código Bem Inicial"), QStringLiteral("DBEdit34"), QStringLiteral("CODIGO_BEM_INICIAL"), 80);
        // The label gets a name because MontaAbaPatrimonio finds it with findChild to show or hide
        // it together with its edit. Renaming it here alone would leave the label on screen
        // without its field.
        c.rotulo()->setObjectName(QStringLiteral("lblCodigoBemInicial"));
        DBEdit29 = c.codigo(QStringLiteral("Código Bem"), QStringLiteral("DBEdit29"), QStringLiteral("CODIGO_BEM"), &SpeedButton8,
                            QStringLiteral("SpeedButton8"), nullptr, {});
        c.rotulo()->setObjectName(QStringLiteral("lblCodigoBem"));
        DBEdit21 = c.campo<ui::DBEdit>(QStringLiteral("Descrição"), QStringLiteral("DBEdit21"), QStringLiteral("DESCRICAO_BEM"), 300);
        c.fim();
    }
    l->addWidget(codigos);
    // This group is a panel of its own so that the set-up can hide category, brand and model in
    // one step; its visibility is also tested there before the depreciation fields are arranged.
    PnlPatrimonioGeral = new ui::Panel(TabSheet1, QStringLiteral("PnlPatrimonioGeral"));
    PnlPatrimonioGeral->setBevelOuter(ui::bvNone);
    {
        Campos c(PnlPatrimonioGeral, 6, controlesItem_);
        DBEdit22 = c.codigo(QStringLiteral("Categoria"), QStringLiteral("DBEdit22"), QStringLiteral("ID_CATEGORIA_BEM"), &SpeedButton3,
                            QStringLiteral("SpeedButton3"), &descricao, QStringLiteral("DESC_CATEGORIA"));
        DBEdit25 = c.codigo(QStringLiteral("Marca"), QStringLiteral("DBEdit25"), QStringLiteral("CODIGO_MARCA_BEM"), &B_Marca,
                            QStringLiteral("B_Marca"), &descricao, QStringLiteral("DESC_MARCA_BEM"));
        DBEdit24 = c.codigo(QStringLiteral("Modelo"), QStringLiteral("DBEdit24"), QStringLiteral("CODIGO_MODELO_BEM"), &SpeedButton4,
                            QStringLiteral("SpeedButton4"), &descricao, QStringLiteral("DESC_MODELO_BEM"));
        c.fim();
    }
    l->addWidget(PnlPatrimonioGeral);
    auto* meio = new QWidget(TabSheet1);
    auto* lm = new QHBoxLayout(meio);
    lm->setContentsMargins(0, 0, 0, 0);
    PnlPatrimonioDepreciacao = new ui::Panel(meio, QStringLiteral("PnlPatrimonioDepreciacao"));
    PnlPatrimonioDepreciacao->setBevelOuter(ui::bvNone);
    {
        Campos c(PnlPatrimonioDepreciacao, 1, controlesItem_);
        DBEdit30 = c.campo<ui::DBEdit>(QStringLiteral("Base Depreciação"), QStringLiteral("DBEdit30"),
                                       QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM"));
        c.fim();
    }
    PnlPatrimonioCiap = new ui::Panel(meio, QStringLiteral("PnlPatrimonioCiap"));
    PnlPatrimonioCiap->setBevelOuter(ui::bvNone);
    {
        auto* g = new QHBoxLayout(PnlPatrimonioCiap);
        g->setContentsMargins(4, 2, 4, 2);
        cbGerarCIAP = new ui::DBCheckBox(PnlPatrimonioCiap, QStringLiteral("cbGerarCIAP"), QStringLiteral("Gerar CIAP"));
        // This control is made by hand and not through Campos, so it is given its field here and
        // put into controlesItem_ explicitly. A bound control added to this panel needs the same
        // two steps.
        cbGerarCIAP->setDataField(QStringLiteral("GERAR_CIAP_BEM"));
        cbGerarCIAP->setValueChecked(QStringLiteral("1"));
        cbGerarCIAP->setValueUnchecked(QStringLiteral("0"));
        controlesItem_.push_back(cbGerarCIAP);
        g->addWidget(cbGerarCIAP);
        // Places a label to the left of its control. The label is passed by reference to the
        // pointer because the member itself has to receive the new object.
        auto par = [&](ui::Label*& rotulo, const char* nomeRotulo, const QString& texto, QWidget* controle) {
            rotulo = new ui::Label(PnlPatrimonioCiap, QLatin1String(nomeRotulo), texto);
            g->addWidget(rotulo);
            g->addWidget(controle);
        };
        DBValorCredito = new ui::DBEdit(PnlPatrimonioCiap, QStringLiteral("DBValorCredito"));
        DBValorCredito->setDataField(QStringLiteral("VALOR_BASE_CIAP_BEM"));
        DBValorCredito->setFixedWidth(80);
        controlesItem_.push_back(DBValorCredito);
        par(lbValorCredito, "lbValorCredito", QStringLiteral("Valor ICMS Unitário"), DBValorCredito);
        cbNumeroParcela = new ui::DBComboBox(PnlPatrimonioCiap, QStringLiteral("cbNumeroParcela"));
        cbNumeroParcela->setDataField(QStringLiteral("NUMERO_PARCELA_CIAP_BEM"));
        // The list starts with a blank entry so that the number can be left empty, followed by 1
        // to 48. The position therefore equals the number of instalments: entry 12 is the text 12.
        QStringList parcelas{QString()};
        for (int i = 1; i <= 48; ++i) parcelas << QString::number(i);
        cbNumeroParcela->setStyle(ui::csDropDownList);
        cbNumeroParcela->setItems(parcelas);
        cbNumeroParcela->setFixedWidth(60);
        controlesItem_.push_back(cbNumeroParcela);
        par(lblNumeroParcela, "lblNumeroParcela", QStringLiteral("Número Parcela(s)"), cbNumeroParcela);
        dbeValorOriginalCiap = new ui::DBEdit(PnlPatrimonioCiap, QStringLiteral("dbeValorOriginalCiap"));
        dbeValorOriginalCiap->setDataField(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM"));
        dbeValorOriginalCiap->setFixedWidth(80);
        controlesItem_.push_back(dbeValorOriginalCiap);
        par(lblValorOriginalCiap, "lblValorOriginalCiap", QStringLiteral("Valor Original CIAP"), dbeValorOriginalCiap);
        // Not bound to a field and not added to controlesItem_, unlike its neighbours on this
        // panel. Its three decimals match the display format of the value column in the instalment
        // grid.
        edtValorParcela = new ui::CurrencyEdit(PnlPatrimonioCiap, QStringLiteral("edtValorParcela"));
        edtValorParcela->setDecimalPlaces(3);
        edtValorParcela->setFixedWidth(80);
        par(lblValorParcela, "lblValorParcela", QStringLiteral("Valor Parcela"), edtValorParcela);
        bGerarParcelas = new ui::Button(PnlPatrimonioCiap, QStringLiteral("bGerarParcelas"), QStringLiteral("Gerar Parcelas"));
        g->addWidget(bGerarParcelas);
        g->addStretch(1);
    }
    lm->addWidget(PnlPatrimonioDepreciacao);
    lm->addWidget(PnlPatrimonioCiap, 1);
    l->addWidget(meio);

    pcPatrimonio = new ui::PageControl(TabSheet1, QStringLiteral("pcPatrimonio"));
    tsSeriePlaca = new ui::TabSheet(pcPatrimonio, QStringLiteral("tsSeriePlaca"), QStringLiteral("Série e Placa (Registro)"));
    {
        auto* ls = new QVBoxLayout(tsSeriePlaca);
        dbgSeriePlaca = new ui::DBGrid(tsSeriePlaca, QStringLiteral("dbgSeriePlaca"));
        dbgSeriePlaca->setDataSource(DS_SeriePlaca.get());
        // Sequence and asset code are for orientation only; the series number and the plate are
        // the two columns a user can fill in.
        dbgSeriePlaca->addColumn(QStringLiteral("SEQ"), QStringLiteral("Seq"), 40).setReadOnly(true);
        dbgSeriePlaca->addColumn(QStringLiteral("CODIGO_BEM"), QStringLiteral("Código Bem"), 80).setReadOnly(true);
        dbgSeriePlaca->addColumn(QStringLiteral("NUMERO_SERIE"), QStringLiteral("Número de Série"), 160);
        dbgSeriePlaca->addColumn(QStringLiteral("NUMERO_PLACA_REGISTRO"), QStringLiteral("Número Placa (Registro)"), 160);
        ls->addWidget(dbgSeriePlaca);
    }
    TabSheet4 = new ui::TabSheet(pcPatrimonio, QStringLiteral("TabSheet4"), QStringLiteral("Depreciação"));
    {
        Campos c(TabSheet4, 4, controlesItem_);
        DBEdit31 = c.campo<ui::DBEdit>(QStringLiteral("Taxa Depreciação (%)"), QStringLiteral("DBEdit31"), QStringLiteral("TAXA_DEPRECIACAO_BEM"));
        DBEdit27 = c.campo<ui::DBEdit>(QStringLiteral("Vida Útil (anos)"), QStringLiteral("DBEdit27"), QStringLiteral("VIDA_UTIL_BEM"));
        DBText19 = c.campo<ui::DBText>(QStringLiteral("Base"), QStringLiteral("DBText19"), QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM"));
        DBEdit32 = c.campo<ui::DBEdit>(QStringLiteral("Acumulada"), QStringLiteral("DBEdit32"), QStringLiteral("VALOR_DEPRECIACAO_ACUMULADA"));
        // Taken directly after DBEdit32 is created, so that it is the label of that edit. The
        // set-up shows and hides the two as a pair, and a field inserted in between would attach
        // the wrong label.
        Label43 = c.rotulo();
        Label43->setObjectName(QStringLiteral("Label43"));
        c.fim();
    }
    TabSheet5 = new ui::TabSheet(pcPatrimonio, QStringLiteral("TabSheet5"), QStringLiteral("Localização"));
    {
        auto* ll = new QVBoxLayout(TabSheet5);
        pcLocalizacao = new ui::PageControl(TabSheet5, QStringLiteral("pcLocalizacao"));
        ll->addWidget(pcLocalizacao);
        TabSheet9 = new ui::TabSheet(pcLocalizacao, QStringLiteral("TabSheet9"), QStringLiteral("Objeto Custo"));
        auto* lo = new QHBoxLayout(TabSheet9);
        cxGrid1 = new ui::DBGrid(TabSheet9, QStringLiteral("cxGrid1"));
        cxGrid1->setDataSource(DS_Localizacao_Bem.get());
        // The cost object has to remain column 0, because ligaEventosPatrimonio attaches the
        // search to Columns(0). The button opens the search, while a typed code gets its
        // description through the field's change handler.
        auto& objeto = cxGrid1->addColumn(QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"), 90);
        objeto.setKind(ui::ColumnKind::Button);
        cxGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 220).setReadOnly(true);
        // SomaQuantidadeLocalizacao reads the total of this column as Columns(2). Inserting a
        // column before it, or removing the summary, would change what is compared with the item's
        // quantity.
        cxGrid1->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80).setSummary(ui::SummaryKind::Sum, QStringLiteral("0"));
        lo->addWidget(cxGrid1, 1);
        auto* botoes = new QVBoxLayout;
        b_AdicionaHistorico = new ui::Button(TabSheet9, QStringLiteral("b_AdicionaHistorico"), QStringLiteral("Adiciona"));
        b_ExcluiHistorico = new ui::Button(TabSheet9, QStringLiteral("b_ExcluiHistorico"), QStringLiteral("Exclui"));
        botoes->addWidget(b_AdicionaHistorico);
        botoes->addWidget(b_ExcluiHistorico);
        botoes->addStretch(1);
        lo->addLayout(botoes);
        PopupMenuLocalizacao = new ui::PopupMenu(this, QStringLiteral("PopupMenuLocalizacao"));
        auto* adiciona = new ui::MenuItem(PopupMenuLocalizacao, QStringLiteral("AdicionaLocalizacao"), QStringLiteral("Adiciona"),
                                          QKeySequence(Qt::Key_Insert));
        auto* exclui = new ui::MenuItem(PopupMenuLocalizacao, QStringLiteral("ExcluiLocalizacao"), QStringLiteral("Exclui"),
                                        QKeySequence(Qt::CTRL | Qt::Key_Delete));
        // Menu entries can be reached by their shortcuts, Insert and Ctrl+Delete, even when the
        // buttons are disabled. Testing the button first keeps both ways under the same rule.
        adiciona->OnClick = [this](QObject* s) { if (b_AdicionaHistorico->isEnabled()) b_AdicionaHistoricoClick(s); };
        exclui->OnClick = [this](QObject* s) { if (b_ExcluiHistorico->isEnabled()) b_ExcluiHistoricoClick(s); };
        cxGrid1->setPopupMenu(PopupMenuLocalizacao);
        TabSheet8 = new ui::TabSheet(pcLocalizacao, QStringLiteral("TabSheet8"), QStringLiteral("Geral"));
        auto* lg = new QVBoxLayout(TabSheet8);
        // This panel holds the single cost object for the whole item and is the counterpart of the
        // split grid. The set-up shows one or the other for the operations it knows.
        PnlLocalizacaoObjetoGeral = new ui::Panel(TabSheet8, QStringLiteral("PnlLocalizacaoObjetoGeral"));
        {
            Campos c(PnlLocalizacaoObjetoGeral, 1, controlesItem_);
            DBEdit23 = c.codigo(QStringLiteral("Objeto Custo"), QStringLiteral("DBEdit23"), QStringLiteral("CODIGO_OBJETO_CUSTO_BEM"),
                                &SpeedButton7, QStringLiteral("SpeedButton7"), &descricao, QStringLiteral("DESC_OBJETO_CUSTO"));
            c.fim();
        }
        PnlLocGeral = new ui::Panel(TabSheet8, QStringLiteral("PnlLocGeral"));
        {
            Campos c(PnlLocGeral, 2, controlesItem_);
            DBEdit28 = c.codigo(QStringLiteral("Local"), QStringLiteral("DBEdit28"), QStringLiteral("ID_LOCAL_BEM"), &SpeedButton5,
                                QStringLiteral("SpeedButton5"), &descricao, QStringLiteral("DESC_LOCAL"));
            DBEdit33 = c.codigo(QStringLiteral("Responsável"), QStringLiteral("DBEdit33"), QStringLiteral("RESPONSAVEL_BEM"), &SpeedButton6,
                                QStringLiteral("SpeedButton6"), nullptr, {});
            DBMemoObservacaoLocal = c.campo<ui::DBMemo>(QStringLiteral("Observação"), QStringLiteral("DBMemoObservacaoLocal"),
                                                        QStringLiteral("OBSERVACAO_LOCAL_BEM"), 300);
            DBMemoObservacaoLocal->setFixedHeight(40);
            c.fim();
        }
        lg->addWidget(PnlLocalizacaoObjetoGeral);
        lg->addWidget(PnlLocGeral, 1);
    }
    tsCiap = new ui::TabSheet(pcPatrimonio, QStringLiteral("tsCiap"), QStringLiteral("CIAP"));
    {
        auto* lc = new QVBoxLayout(tsCiap);
        cxgCiap = new ui::DBGrid(tsCiap, QStringLiteral("cxgCiap"));
        cxgCiap->setDataSource(DS_CiapBem.get());
        cxgCiap->addColumn(QStringLiteral("NUMERO_PARCELA"), QStringLiteral("Parcela"), 60).setReadOnly(true);
        cxgCiap->addColumn(QStringLiteral("ANO"), QStringLiteral("Ano"), 50).setReadOnly(true);
        cxgCiap->addColumn(QStringLiteral("MES"), QStringLiteral("Mês"), 40).setReadOnly(true);
        // The sum below the column lets the user compare the instalments with the intended total
        // after changing a single value.
        auto& valor = cxgCiap->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
        valor.setDisplayFormat(QStringLiteral("R$ ,0.000;-R$ ,0.000"));
        valor.setSummary(ui::SummaryKind::Sum, QStringLiteral("R$ ,0.000;-R$ ,0.000"));
        lc->addWidget(cxgCiap);
    }
    TabSheet6 = new ui::TabSheet(pcPatrimonio, QStringLiteral("TabSheet6"), QStringLiteral("Complemento"));
    {
        auto* lc = new QVBoxLayout(TabSheet6);
        DBMemoComplemento = new ui::DBMemo(TabSheet6, QStringLiteral("DBMemoComplemento"));
        DBMemoComplemento->setDataField(QStringLiteral("COMPLEMENTO_BEM"));
        controlesItem_.push_back(DBMemoComplemento);
        lc->addWidget(DBMemoComplemento);
    }
    TabSheet7 = new ui::TabSheet(pcPatrimonio, QStringLiteral("TabSheet7"), QStringLiteral("Agregado"));
    {
        Campos c(TabSheet7, 1, controlesItem_);
        DBEdit35 = c.codigo(QStringLiteral("Bem Agregado"), QStringLiteral("DBEdit35"), QStringLiteral("CODIGO_AGREGADO"), &SpeedButton9,
                            QStringLiteral("SpeedButton9"), &descricao, QStringLiteral("DESC_AGREGADO"));
        c.fim();
    }
    l->addWidget(pcPatrimonio, 1);
}

// Attaches the handlers of the tab. It must run after montaAbaPatrimonioControles, since it
// dereferences the controls, the grid's first column and the queries created there.
void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventosPatrimonio() {
    DBEdit34->OnEnter = [this](QObject* s) { DBEdit34Enter(s); };
    DBEdit34->OnExit = [this](QObject* s) { DBEdit34Exit(s); };
    DBEdit29->OnExit = [this](QObject* s) { DBEdit29Exit(s); };
    DBEdit22->OnExit = [this](QObject* s) { DBEdit22Exit(s); };
    DBEdit31->OnExit = [this](QObject* s) { DBEdit31Exit(s); };
    DBEdit23->OnExit = [this](QObject* s) { DBEdit23Exit(s); };
    DBEdit28->OnExit = [this](QObject* s) { DBEdit28Exit(s); };
    DBEdit25->OnExit = [this](QObject* s) { DBEdit25Exit(s); };
    DBEdit24->OnExit = [this](QObject* s) { DBEdit24Exit(s); };
    DBEdit35->OnExit = [this](QObject* s) { DBEdit35Exit(s); };
    // Both asset searches go through PesquisaBem and differ only in the edit and the field they
    // fill; afterwards the exit handler of the edit concerned loads the matching asset data.
    SpeedButton8->OnClick = [this](QObject*) { PesquisaBem(DBEdit29, QStringLiteral("CODIGO_BEM")); };
    SpeedButton9->OnClick = [this](QObject*) { PesquisaBem(DBEdit35, QStringLiteral("CODIGO_AGREGADO")); };
    SpeedButton7->OnClick = [this](QObject* s) { SpeedButton7Click(s); };
    SpeedButton5->OnClick = [this](QObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    B_Marca->OnClick = [this](QObject* s) { B_MarcaClick(s); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
    cxGrid1->Columns(0).OnButtonClick = [this](ui::GridColumn&) { ObjetoCustoLocalizacaoClick(cxGrid1); };
    b_AdicionaHistorico->OnClick = [this](QObject* s) { b_AdicionaHistoricoClick(s); };
    b_ExcluiHistorico->OnClick = [this](QObject* s) { b_ExcluiHistoricoClick(s); };
    // Series and instalments are refreshed when their page is selected, since the item's save or a
    // recalculation may have changed the rows in the meantime. The other pages need no reload
    // here.
    pcPatrimonio->OnChange = [this](QObject* s) {
        if (pcPatrimonio->ActivePage() == tsSeriePlaca) tsSeriePlacaShow(s);
        if (pcPatrimonio->ActivePage() == tsCiap) tsCiapShow(s);
    };
    cbGerarCIAP->OnClick = [this](QObject* s) { cbGerarCIAPClick(s); };
    DBValorCredito->OnEnter = [this](QObject* s) { DBValorCreditoEnter(s); };
    DBValorCredito->OnExit = [this](QObject* s) { DBValorCreditoExit(s); };
    cbNumeroParcela->OnChange = [this](QObject* s) { cbNumeroParcelaChange(s); };
    cbNumeroParcela->OnExit = [this](QObject* s) { cbNumeroParcelaExit(s); };
    bGerarParcelas->OnClick = [this](QObject* s) { bGerarParcelasClick(s); };

    // Abort ends the operation without an error message, so an attempt to append in the grid
    // simply has no effect. Together with the next handler it limits the user to editing rows that
    // already exist.
    Q_SeriePlaca->BeforeInsert = [](db::DataSet&) { core::Abort(); };
    Q_SeriePlaca->BeforeDelete = [](db::DataSet&) { core::Abort(); };
    // The link to the item is written again before each post, so that the update statement, which
    // includes this column, stores the key of the item on screen.
    Q_SeriePlaca->BeforePost = [this](db::DataSet& d) {
        d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    };
    // A posted row is written and committed straight away, so series numbers and plates survive
    // even if the user later cancels the item.
    Q_SeriePlaca->AfterPost = [this](db::DataSet&) { GravaSateliteAgora(*Q_SeriePlaca); };
    // The row is stored first and the total checked afterwards, so the message about too large a
    // sum comes when the row is already in the database. The total also renews qtde_objeto, which
    // DistribuiObjetoCustoBens relies on.
    Q_Localizacao_Bem->AfterPost = [this](db::DataSet&) {
        GravaSateliteAgora(*Q_Localizacao_Bem);
        SomaQuantidadeLocalizacao();
    };
    // A deletion lowers the total, so it is computed again just as after a post; otherwise the
    // item's save would compare the quantity with an outdated sum.
    Q_Localizacao_Bem->AfterDelete = [this](db::DataSet&) {
        GravaSateliteAgora(*Q_Localizacao_Bem);
        SomaQuantidadeLocalizacao();
    };
    Q_CiapBem->AfterPost = [this](db::DataSet&) { GravaSateliteAgora(*Q_CiapBem); };
    // A cost object typed in a split row brings its description.
    Q_Localizacao_Bem->AfterOpen = [](db::DataSet& d) {
        // The handler is attached after each opening, when the fields of the result are available.
        // A result without this column is tolerated, as FindField gives null there.
        if (db::Field* objeto = d.FindField(QStringLiteral("CODIGO_OBJETO_CUSTO")))
            objeto->OnChange = [](db::Field& f) {
                db::DataSet& q = f.dataSet();
                // Only a change made by a user or by the search counts. Outside edit and insert
                // the row must not be written to, and setting the description would be such a
                // write.
                if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) return;
                // Clearing the code clears the description too. Otherwise the text of the cost
                // object is looked up among the active ones, so the grid does not keep showing the
                // text of the previous code.
                q.FieldByName(QStringLiteral("DESCRICAO"))
                    .setValue(f.IsNull() ? core::Variant()
                                         : BuscaCampo(QStringLiteral("PALUN_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"),
                                                      QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("ATIVO = 1"), f.Value()));
            };
    };
}

// ---- the tab's set-up ----

void TF_Nota_Entrada_Detalhe_Item_Novo::MontaAbaPatrimonio() {
    // Two views of the initial code: codBemOld keeps the number as loaded, against which
    // DBEdit34Exit detects a change, and codBemNew keeps the text that GerarBem checks. Both must
    // be set for each item before the user can reach the edit.
    codBemOld = Numero(campo(QStringLiteral("CODIGO_BEM_INICIAL")));
    codBemNew = campo(QStringLiteral("CODIGO_BEM_INICIAL")).AsString();
    // Done before the category is looked at, so that rows and total belong to the current item
    // even when the tab is then hidden.
    ReabreLocalizacao();
    // The item's category decides whether there is an asset at all. GerarBem and
    // Base_Depreciacao_Bem test this value and do nothing unless it is 1.
    controle_patrimonial = categoriaLigada("controle_patrimonial") ? 1 : 0;
    if (controle_patrimonial != 1) {
        TabSheet1->setTabVisible(false);
        TabSheet7->setTabVisible(false);
        TabSheet9->setTabVisible(false);
        // The character 0 matches none of the operations, so later tests for A, T or R fail for
        // this item, and a letter left over from the previously shown item has no effect.
        vOperacaoControlePatrimonial = QLatin1Char('0');
        return;
    }
    TabSheet1->setTabVisible(true);
    // Only the first character of the category's operation counts. An empty value becomes a blank,
    // which again matches none of the three letters: the tab is shown, but the arrangement below
    // is skipped.
    const QString op = Q_Categoria->FieldByName(QStringLiteral("operacao_controle_patrimonial")).AsString().left(1);
    vOperacaoControlePatrimonial = op.isEmpty() ? QLatin1Char(' ') : op.at(0);
    const bool a = vOperacaoControlePatrimonial == QLatin1Char('A'), t = vOperacaoControlePatrimonial == QLatin1Char('T'),
               r = vOperacaoControlePatrimonial == QLatin1Char('R');
    if (a || t || r) {
        // A and T work with a new initial code and with the entry of category, brand, model and
        // depreciation. R works with an existing asset, chosen by its code, and hides those
        // groups.
        const bool registra = a || t;
        DBEdit34->setVisible(registra);
        if (auto* r1 = findChild<QWidget*>(QStringLiteral("lblCodigoBemInicial"))) r1->setVisible(registra);
        if (auto* r2 = findChild<QWidget*>(QStringLiteral("lblCodigoBem"))) r2->setVisible(r);
        // The code can be entered only while the item has none. Once stored it is shown but
        // locked, and the same applies to the existing asset's code and its search button under R.
        if (registra) HabilitaComCor(DBEdit34, campo(QStringLiteral("CODIGO_BEM_INICIAL")).IsNull());
        DBEdit29->setVisible(r);
        SpeedButton8->setVisible(r);
        if (r) {
            HabilitaComCor(DBEdit29, campo(QStringLiteral("CODIGO_BEM")).IsNull());
            SpeedButton8->setEnabled(campo(QStringLiteral("CODIGO_BEM")).IsNull());
        }
        // Under R the description is copied from the chosen asset by DBEdit29Exit, so it is
        // read-only and coloured to show it.
        DBEdit21->setReadOnly(r);
        DBEdit21->setColor(r ? ui::clMenu : ui::clWindow);
        PnlPatrimonioGeral->setVisible(registra);
        TabSheet4->setTabVisible(registra);
        PnlPatrimonioDepreciacao->setVisible(registra);
        // Accumulated depreciation is left out for A and offered for T. Under R the whole page is
        // hidden, so the setting does not show there.
        Label43->setVisible(!a);
        DBEdit32->setVisible(!a);
        // Linking to another asset is offered only for operation A and a converted quantity of
        // exactly 1. With a quantity of 2 the page stays hidden.
        TabSheet7->setTabVisible(a && Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO"))) == 1);
        TabSheet9->setTabVisible(registra);
        // Exactly one way of giving the cost object is open: the single field for R, the split
        // grid for A and T. SpeedButton5Click tells the two apart by whether DBEdit23 is enabled,
        // so visibility and enabling have to change together.
        PnlLocalizacaoObjetoGeral->setVisible(r);
        HabilitaComCor(DBEdit23, r);
        SpeedButton7->setEnabled(r);
        tsSeriePlaca->setTabVisible(registra);
        tsCiap->setTabVisible(registra);
        PnlPatrimonioCiap->setVisible(registra);
        pcPatrimonio->setActivePage(registra ? tsSeriePlaca : TabSheet5);
    }
    // isVisibleTo asks whether the panel would show if the tab page were shown. Plain isVisible
    // would be false while another tab is in front, and the depreciation fields would then not be
    // arranged.
    if (PnlPatrimonioGeral->isVisibleTo(TabSheet1) && (a || t)) {
        if (Numero(campo(QStringLiteral("CALCULAR_DEPRECIACAO"))) == 1) {
            TabSheet4->setTabVisible(true);
            auto c = consultas::Abre(QStringLiteral("select taxa_depreciacao, vida_util from palun_fis.categoria where id_categoria = :id_categoria"),
                          {{QStringLiteral("id_categoria"), campo(QStringLiteral("ID_CATEGORIA_BEM")).Value()}});
            // A rate in the category other than zero is binding, so rate and useful life are
            // locked. Without a category or with rate 0 the user enters them. DBEdit22Exit applies
            // the same rule when the category changes.
            const bool fixa = !c->IsEmpty() && Numero(c->Fields(0)) != 0;
            HabilitaComCor(DBEdit31, !fixa);
            HabilitaComCor(DBEdit27, !fixa);
        } else {
            // This overrides the page visibility set above for A and T: a category that does not
            // calculate depreciation shows neither the page nor the base value.
            TabSheet4->setTabVisible(false);
            PnlPatrimonioDepreciacao->setVisible(false);
        }
    }
    // The tag is 0 only during this call and 1 afterwards, which lets the handler distinguish the
    // refresh by the set-up from a click by the user. The call brings the CIAP controls in line
    // with the loaded item, so the order of these three lines matters.
    cbGerarCIAP->setTag(0);
    cbGerarCIAPClick(cbGerarCIAP);
    cbGerarCIAP->setTag(1);
    if (TabSheet9->TabVisible()) pcLocalizacao->setActivePage(TabSheet9);
}

// Stores a new item as soon as the tab is entered, because the series, split and instalment rows
// refer to it by SEQUENCIAL_ITEM_ENTRADA. It does so only in insert state and only while none of
// the listed asset fields is filled.
void TF_Nota_Entrada_Detalhe_Item_Novo::TabSheet1Enter() {
    if (item().State() != db::DataSetState::Insert) return;
    for (const char* c : {"CODIGO_BEM_INICIAL", "DESCRICAO_BEM", "ID_CATEGORIA_BEM", "CODIGO_MARCA_BEM", "CODIGO_MODELO_BEM"})
        if (!campo(QLatin1String(c)).IsNull()) return;
    Grava();
    // Saving leaves the edit state, so the item is put back into it and the user can go on typing
    // in the bound controls.
    item().Edit();
}

// ---- codes and descriptions ----

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit34Enter(QObject*) {
    // Proposes the next free number only when the edit is empty and the item can be changed. It is
    // merely a proposal: nothing reserves the number, so it is checked on leaving the field and
    // again in GerarBem.
    if (DBEdit34->Text().trimmed().isEmpty() && itemEmEdicao())
        campo(QStringLiteral("CODIGO_BEM_INICIAL")).setValue(AbreConsulta(kProximoCodigo)->Fields(0).Value());
    // After a proposal the edit may not show the new field value yet, so an empty text falls back
    // to the field itself.
    codBemNew = DBEdit34->Text().trimmed().isEmpty() ? campo(QStringLiteral("CODIGO_BEM_INICIAL")).AsString() : DBEdit34->Text().trimmed();
}

// Checks the typed code against the assets of the note's company. If it is free and differs from
// the loaded one, the item is saved at once and the series grid reloaded, so that the rows follow
// the new code.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit34Exit(QObject*) {
    codBemNew = DBEdit34->Text().trimmed();
    // Assets that came from no entry item have a null key there, and a comparison with null is
    // never true in SQL. NVL turns the null into -1, so these assets count as taken codes too,
    // while the item's own assets are excluded.
    auto q = consultas::Abre(QStringLiteral("SELECT COUNT(1) QUANTIDADE FROM PALUN_FIS.BEM WHERE CODIGO_BEM = :CODIGO_BEM "
                                 "AND NVL(SEQUENCIAL_ITEM_ENTRADA, -1) <> :SEQUENCIAL_ITEM_ENTRADA AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                  {{QStringLiteral("CODIGO_BEM"), codBemNew},
                   {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()},
                   {QStringLiteral("CODIGO_EMPRESA"), campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    if (Numero(q->Fields(0)) > 0) {
        ui::MessageDlg(QStringLiteral("O Código do Bem informado já existe! Por favor verifique"), ui::mtInformation, ui::mbOK);
        FocaSePuder(DBEdit34);
        // The abort ends the handler before the save below, so a code that is already in use is
        // not stored from here.
        core::Abort();
    }
    bool ok = false;
    const double novo = codBemNew.toDouble(&ok);
    // Text that is not a number, including an empty one, counts as 0. With 57 loaded and 58 typed
    // the item is saved; with 57 unchanged nothing happens. An item still in insert state is left
    // to its normal save.
    if ((ok ? novo : 0) != codBemOld && item().State() == db::DataSetState::Edit) {
        GravaItemImediato();
        ReabreSeriePlaca();
    }
}

// Fills the item from an existing asset. It does nothing without a code, without a matching asset
// or outside the edit state, so previously entered values remain in those cases.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit29Exit(QObject*) {
    if (campo(QStringLiteral("CODIGO_BEM")).IsNull()) return;
    Q_Bem->Close();
    Q_Bem->ParamByName(QStringLiteral("CODIGO_BEM")).setValue(campo(QStringLiteral("CODIGO_BEM")).Value());
    Q_Bem->Open();
    if (Q_Bem->IsEmpty() || !itemEmEdicao()) return;
    // Pairs of source column in Q_Bem and target field in the item. The descriptions are copied
    // along so that the texts beside the codes are right without separate lookups. A pair added
    // here needs its column in the select of Q_Bem, as FieldByName expects it to exist.
    static const std::pair<const char*, const char*> copia[] = {
        {"DESCRICAO", "DESCRICAO_BEM"},
        {"ID_BEM", "ID_BEM"},
        {"COMPLEMENTO", "COMPLEMENTO_BEM"},
        {"ID_CATEGORIA", "ID_CATEGORIA_BEM"},
        {"ID_MARCA_BEM", "ID_MARCA_BEM"},
        {"ID_MODELO_BEM", "ID_MODELO_BEM"},
        {"NUMERO_SERIE", "NUMERO_SERIE_BEM"},
        {"VALOR_BASE_DEPRECIACAO", "VALOR_BASE_DEPRECIACAO_BEM"},
        {"VIDA_UTIL", "VIDA_UTIL_BEM"},
        {"TAXA_DEPRECIACAO", "TAXA_DEPRECIACAO_BEM"},
        {"VALOR_DEPRECIACAO_ACUMULADA", "VALOR_DEPRECIACAO_ACUMULADA"},
        {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO_BEM"},
        {"ID_LOCAL", "ID_LOCAL_BEM"},
        {"RESPONSAVEL", "RESPONSAVEL_BEM"},
        {"DESC_CATEGORIA", "DESC_CATEGORIA"},
        {"CODIGO_MARCA_BEM", "CODIGO_MARCA_BEM"},
        {"DESC_MARCA_BEM", "DESC_MARCA_BEM"},
        {"CODIGO_MODELO_BEM", "CODIGO_MODELO_BEM"},
        {"DESC_MODELO_BEM", "DESC_MODELO_BEM"},
        {"DESC_OBJETO_CUSTO", "DESC_OBJETO_CUSTO"},
        {"DESC_LOCAL", "DESC_LOCAL"}};
    for (const auto& [de, para] : copia) campo(QLatin1String(para)).setValue(Q_Bem->FieldByName(QLatin1String(de)).Value());
}

// Takes over what the category prescribes: its description, whether depreciation is calculated,
// and a fixed rate if there is one. An unknown category clears the description and counts as not
// calculating.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit22Exit(QObject*) {
    if (!itemEmEdicao()) return;
    auto c = consultas::Abre(QStringLiteral("select calcular_depreciacao, taxa_depreciacao, vida_util, descricao from palun_fis.categoria "
                                 "where id_categoria = :id_categoria"),
                  {{QStringLiteral("id_categoria"), campo(QStringLiteral("ID_CATEGORIA_BEM")).Value()}});
    const bool achou = !c->IsEmpty();
    campo(QStringLiteral("DESC_CATEGORIA")).setValue(achou ? c->FieldByName(QStringLiteral("descricao")).Value() : core::Variant());
    const int calcula = achou ? static_cast<int>(Numero(c->FieldByName(QStringLiteral("calcular_depreciacao")))) : 0;
    campo(QStringLiteral("CALCULAR_DEPRECIACAO")).setValue(calcula);
    if (calcula != 1) {
        // Only the page is hidden; the rate and useful life already in the item stay as they are.
        TabSheet4->setTabVisible(false);
        return;
    }
    TabSheet4->setTabVisible(true);
    const double taxa = Numero(c->FieldByName(QStringLiteral("taxa_depreciacao")));
    if (taxa != 0) {
        campo(QStringLiteral("TAXA_DEPRECIACAO_BEM")).setValue(taxa);
        // The useful life in years follows from the yearly percentage: a rate of 20 gives 5 years,
        // a rate of 10 gives 10. Rate 0 is excluded by the test above, which also avoids the
        // division by zero.
        campo(QStringLiteral("VIDA_UTIL_BEM")).setValue(100 / taxa);
    }
    HabilitaComCor(DBEdit31, taxa == 0);
    HabilitaComCor(DBEdit27, taxa == 0);
}

// Derives the useful life from a rate typed by hand, with the same formula as for the category: 25
// percent gives 4 years. A rate of 0 or an empty one gives 0 years in place of a division by zero.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit31Exit(QObject*) {
    if (!itemEmEdicao()) return;
    const double taxa = Numero(campo(QStringLiteral("TAXA_DEPRECIACAO_BEM")));
    campo(QStringLiteral("VIDA_UTIL_BEM")).setValue(taxa != 0 ? 100 / taxa : 0);
}

// Brings only the description; the code stays as typed. An empty code leaves the handler early, so
// the description is not touched in that case.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit23Exit(QObject*) {
    if (campo(QStringLiteral("CODIGO_OBJETO_CUSTO_BEM")).IsNull() || !itemEmEdicao()) return;
    campo(QStringLiteral("DESC_OBJETO_CUSTO"))
        .setValue(BuscaCampo(QStringLiteral("PALUN_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_OBJETO_CUSTO"),
                             QStringLiteral("ATIVO = 1"), campo(QStringLiteral("CODIGO_OBJETO_CUSTO_BEM")).Value()));
}

// Looks the place up by its key alone, without the filter by cost object that the search of
// SpeedButton5Click applies to its list.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit28Exit(QObject*) {
    if (campo(QStringLiteral("ID_LOCAL_BEM")).IsNull() || !itemEmEdicao()) return;
    campo(QStringLiteral("DESC_LOCAL"))
        .setValue(BuscaCampo(QStringLiteral("PALUN_FIS.LOCAL"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_LOCAL"), {},
                             campo(QStringLiteral("ID_LOCAL_BEM")).Value()));
}

// The user sees the brand's code, but the asset refers to its key, so both key and description are
// fetched. If the code is unknown both are cleared, and DBEdit24Exit then does not look for a
// model, as it needs the brand's key.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit25Exit(QObject*) {
    if (campo(QStringLiteral("CODIGO_MARCA_BEM")).IsNull() || !itemEmEdicao()) return;
    auto m = BuscaRegistro(QStringLiteral("PALUN_FIS.MARCA_BEM"), QStringLiteral("ID_MARCA_BEM, DESCRICAO"),
                           QStringLiteral("CODIGO_MARCA_BEM"), {}, campo(QStringLiteral("CODIGO_MARCA_BEM")).AsString());
    campo(QStringLiteral("ID_MARCA_BEM")).setValue(m ? m->ParamByName(QStringLiteral("ID_MARCA_BEM")).Value() : core::Variant());
    campo(QStringLiteral("DESC_MARCA_BEM")).setValue(m ? m->ParamByName(QStringLiteral("DESCRICAO")).Value() : core::Variant());
}

// A model is looked up within its brand, so the brand's key must have been resolved first by
// DBEdit25Exit. The condition on ID_MARCA_BEM keeps a model with the same code from another brand
// from being taken.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit24Exit(QObject*) {
    if (campo(QStringLiteral("CODIGO_MODELO_BEM")).IsNull() || campo(QStringLiteral("ID_MARCA_BEM")).IsNull() || !itemEmEdicao())
        return;
    auto m = BuscaRegistro(QStringLiteral("PALUN_FIS.MODELO_BEM"), QStringLiteral("ID_MODELO_BEM, DESCRICAO"),
                           QStringLiteral("CODIGO_MODELO_BEM"),
                           QStringLiteral("ID_MARCA_BEM = ") + inteiro(Numero(campo(QStringLiteral("ID_MARCA_BEM")))),
                           campo(QStringLiteral("CODIGO_MODELO_BEM")).AsString());
    campo(QStringLiteral("ID_MODELO_BEM")).setValue(m ? m->ParamByName(QStringLiteral("ID_MODELO_BEM")).Value() : core::Variant());
    campo(QStringLiteral("DESC_MODELO_BEM")).setValue(m ? m->ParamByName(QStringLiteral("DESCRICAO")).Value() : core::Variant());
}

// Resolves the code of the asset this one is attached to. ID_AGREGADO is the value handed to the
// database, so clearing the code also clears the key and the description.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit35Exit(QObject*) {
    if (!itemEmEdicao()) return;
    if (campo(QStringLiteral("CODIGO_AGREGADO")).IsNull()) {
        campo(QStringLiteral("DESC_AGREGADO")).setValue(QString());
        campo(QStringLiteral("ID_AGREGADO")).Clear();
        return;
    }
    // Q_Bem is shared with DBEdit29Exit, so it is closed and given this code first; nothing should
    // rely on its contents after another handler has run.
    Q_Bem->Close();
    Q_Bem->ParamByName(QStringLiteral("CODIGO_BEM")).setValue(campo(QStringLiteral("CODIGO_AGREGADO")).Value());
    Q_Bem->Open();
    if (Q_Bem->IsEmpty()) return;
    campo(QStringLiteral("DESC_AGREGADO")).setValue(Q_Bem->FieldByName(QStringLiteral("DESCRICAO")).Value());
    campo(QStringLiteral("ID_AGREGADO")).setValue(Q_Bem->FieldByName(QStringLiteral("ID_BEM")).Value());
}

// ---- searches ----

namespace {

// The search over a field: the edit takes the focus first; a choice sets the field and runs the
// edit's exit.
void pesquisaCampo(ui::DBEdit* edit, db::Field& campo, const QString& sql, int resultado, int padrao, bool comoTexto,
                   bool rodaSaida = true) {
    // Moving the focus first lets the exit of the previously focused control run before the search
    // opens, so its value is already settled when the chosen one arrives.
    FocaSePuder(edit);
    const core::Variant v = F_PesquisaGlobal2->Open(sql, resultado, padrao, 1, pgWordSearch);
    // A null result means nothing was chosen; the field keeps its value and the exit is not run.
    if (core::VarIsNull(v)) return;
    // Codes held as text are set as strings, keys as numbers. The caller decides, because the
    // search gives back a plain variant.
    campo.setValue(comoTexto ? core::Variant(core::VarToStr(v)) : core::Variant(core::VarToFloat(v)));
    // Setting the field from code does not make the edit lose its focus, so its exit handler is
    // called directly to fetch the description and dependent values. Edits without a handler are
    // passed over.
    if (rodaSaida && edit->OnExit) edit->OnExit(edit);
}

}  // namespace

// The test of the edit matters for DBEdit29, which the set-up locks once the item has an asset
// code; a search must not replace the code then.
void TF_Nota_Entrada_Detalhe_Item_Novo::PesquisaBem(ui::DBEdit* Edit, const QString& Campo) {
    if (!Edit->isEnabled()) return;
    pesquisaCampo(Edit, campo(Campo), kBensAtivos, 2, 1, true);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton7Click(QObject*) {
    if (!SpeedButton7->isEnabled()) return;
    pesquisaCampo(DBEdit23, campo(QStringLiteral("CODIGO_OBJETO_CUSTO_BEM")), kObjetosCusto, 2, 1, false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton5Click(QObject*) {
    if (!SpeedButton5->isEnabled()) return;
    // The places of the item's cost object (or of its split rows), and those of none.
    QString filtro;
    // An enabled DBEdit23 means the item has one cost object, so its value filters the list.
    // Otherwise the cost objects come from the stored split rows, which works because each row is
    // committed as soon as it is posted.
    if (DBEdit23->isEnabled())
        filtro = QStringLiteral("L.CODIGO_OBJETO_CUSTO IS NULL OR L.CODIGO_OBJETO_CUSTO = %1")
                     .arg(inteiro(Numero(campo(QStringLiteral("CODIGO_OBJETO_CUSTO_BEM")))));
    else
        filtro = QStringLiteral("L.CODIGO_OBJETO_CUSTO IS NULL OR L.CODIGO_OBJETO_CUSTO IN (SELECT LB.CODIGO_OBJETO_CUSTO FROM "
                                "PALUN_FIS.LOCALIZACAO_BEM LB WHERE LB.SEQUENCIAL_ITEM_ENTRADA = %1)")
                     .arg(inteiro(Numero(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")))));
    // The filter is the whole WHERE clause and consists of two conditions joined by OR. A further
    // condition added with AND would need parentheses around them, or it would apply to the second
    // part only.
    pesquisaCampo(DBEdit28, campo(QStringLiteral("ID_LOCAL_BEM")),
                  QStringLiteral("SELECT L.DESCRICAO \"Local\", L.ID_LOCAL \"Código\" FROM PALUN_FIS.LOCAL L WHERE ") + filtro, 2, 1,
                  false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton6Click(QObject*) {
    if (!SpeedButton6->isEnabled()) return;
    // Unlike the other searches this one returns column 2, the name, so the field holds text and
    // not the employee's code. No exit is run, since there is no description to fetch.
    pesquisaCampo(DBEdit33, campo(QStringLiteral("RESPONSAVEL_BEM")),
                  QStringLiteral("SELECT F.CODIGO_FUNCIONARIO \"Código\", F.NOME \"Nome\" FROM PALUN_RH.FUNCIONARIO F"), 2, 2, true,
                  false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton3Click(QObject*) {
    if (!SpeedButton3->isEnabled()) return;
    // The exit run after the choice is DBEdit22Exit, so picking a category from the list also
    // applies its depreciation settings, just as typing its key does.
    pesquisaCampo(DBEdit22, campo(QStringLiteral("ID_CATEGORIA_BEM")),
                  QStringLiteral("SELECT C.ID_CATEGORIA \"Categoria\", C.DESCRICAO \"Descrição\" FROM PALUN_FIS.CATEGORIA C"), 1, 2,
                  false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_MarcaClick(QObject*) {
    if (!B_Marca->isEnabled()) return;
    pesquisaCampo(DBEdit25, campo(QStringLiteral("CODIGO_MARCA_BEM")),
                  QStringLiteral("SELECT C.CODIGO_MARCA_BEM \"Código\", C.DESCRICAO \"Marca\" FROM PALUN_FIS.MARCA_BEM C"), 1, 2, true);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton4Click(QObject*) {
    if (!SpeedButton4->isEnabled()) return;
    // The list is limited to the brand already resolved in the item; the brand therefore has to be
    // chosen before the model.
    pesquisaCampo(DBEdit24, campo(QStringLiteral("CODIGO_MODELO_BEM")),
                  QStringLiteral("SELECT C.Codigo_Modelo_Bem \"Código\", C.DESCRICAO \"Modelo\" FROM PALUN_FIS.MODELO_BEM C "
                                 "WHERE c.Id_Marca_Bem = ") +
                      inteiro(Numero(campo(QStringLiteral("ID_MARCA_BEM")))),
                  1, 2, true);
}

// The search behind the button of the split grid. It needs an existing row, so on an empty grid
// nothing happens until a row has been added.
void TF_Nota_Entrada_Detalhe_Item_Novo::ObjetoCustoLocalizacaoClick(QObject*) {
    db::Query& q = *Q_Localizacao_Bem;
    if (!q.Active() || q.IsEmpty()) return;
    const core::Variant v = F_PesquisaGlobal2->Open(kObjetosCusto, 2, 1, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    // The row goes into edit state only after a choice was made, so a cancelled search leaves no
    // pending change. The state is also required by the change handler that fetches the
    // description.
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
    q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(core::VarToFloat(v));  // its description follows
}

// ---- series and plates, split over cost objects ----

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreSeriePlaca() {
    Q_SeriePlaca->Close();
    Q_SeriePlaca->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    Q_SeriePlaca->Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::tsSeriePlacaShow(QObject*) {
    ReabreSeriePlaca();
    // No rows may just mean that the item has not been saved with its asset data yet. It is saved
    // once and the query read again; there is no second attempt, so the grid can remain empty.
    if (Q_SeriePlaca->IsEmpty() && itemEmEdicao()) {
        GravaItemImediato();
        ReabreSeriePlaca();
    }
    // A note with SITUACAO equal to F is shown without allowing changes to series numbers and
    // plates.
    dbgSeriePlaca->setReadOnly(campoNota(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreLocalizacao() {
    Q_Localizacao_Bem->Close();
    Q_Localizacao_Bem->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
        .setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    Q_Localizacao_Bem->Open();
    // The total belongs to the rows just read, so qtde_objeto must be renewed here; otherwise it
    // would still hold the sum of the previous item.
    SomaQuantidadeLocalizacao();
}

// Takes the total from the grid's summary, keeps it in qtde_objeto and returns it. It only warns
// and moves the focus; no caller is stopped. With a quantity of 10, rows of 6 and 4 pass silently,
// while 6 and 5 give 11 and the message.
double TF_Nota_Entrada_Detalhe_Item_Novo::SomaQuantidadeLocalizacao() {
    qtde_objeto = core::VarToFloat(cxGrid1->SummaryValue(cxGrid1->Columns(2)));
    if (qtde_objeto > 0 && qtde_objeto > Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO")))) {
        ui::MessageDlg(QStringLiteral("A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! "), ui::mtError,
                       ui::mbOK);
        FocaSePuder(cxGrid1);
    }
    return qtde_objeto;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaHistoricoClick(QObject*) {
    // The split row refers to the item by key, and the row is committed on its own when posted.
    // The item is therefore saved first and then put back into edit state.
    if (itemEmEdicao()) {
        Grava();
        item().Edit();
    }
    db::Query& q = *Q_Localizacao_Bem;
    if (!q.Active()) ReabreLocalizacao();
    q.Append();
    // The key is fetched from the sequence now because the insert statement takes it from the row.
    // Cancelling the row loses the number, which merely leaves a gap.
    q.FieldByName(QStringLiteral("ID_LOCALIZACAO_BEM")).setValue(ProximaSequencia(QStringLiteral("palun_fis.sq_localizacao_bem")));
    q.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    FocaSePuder(cxGrid1);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiHistoricoClick(QObject*) {
    if (itemEmEdicao()) {
        Grava();
        item().Edit();
    }
    if (!Q_Localizacao_Bem->Active() || Q_Localizacao_Bem->IsEmpty()) return;
    // Anything other than Yes leaves the row in place. After Delete the AfterDelete handler writes
    // the removal to the database and renews the total.
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes) return;
    Q_Localizacao_Bem->Delete();
}

// Assigns the cost objects of the split rows to the item's assets, in the order of both lists.
// With rows of 2 units for cost object 10 and 3 units for 20, the first two assets get 10 and the
// next three get 20. Nothing happens while the tab or its split page is hidden.
void TF_Nota_Entrada_Detalhe_Item_Novo::DistribuiObjetoCustoBens() {
    if (!TabSheet1->TabVisible() || !TabSheet9->TabVisible()) return;
    // A sum different from the item's quantity needs the user's consent; a refusal aborts and with
    // it the caller. An empty quantity is not compared.
    if (!campo(QStringLiteral("QUANTIDADE_CONVERSAO")).IsNull() && qtde_objeto != Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO"))) &&
        ui::MessageDlg(QStringLiteral("A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual a "
                                      "quantidade Compra do Item da Nota! Deseja continuar?"),
                       ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        core::Abort();
    ReabreLocalizacao();
    Q_Bens->Close();
    Q_Bens->ParamByName(QStringLiteral("sequencial_item_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    Q_Bens->Open();
    db::Query& bens = *Q_Bens;
    db::Query& linhas = *Q_Localizacao_Bem;
    // Stops as soon as either list is used up. With fewer assets than units the remaining rows
    // have no effect; with more assets the surplus ones keep the cost object they had.
    for (linhas.First(); !linhas.Eof() && !bens.Eof(); linhas.Next()) {
        const double quantidade = Numero(linhas.FieldByName(QStringLiteral("QUANTIDADE")));
        // The position in the asset list carries over from one row to the next, which is why it is
        // not reset here. A row with a quantity of 0 or less sets no limit and takes all assets
        // that are left, so rows after it get none.
        for (int n = 0; !bens.Eof() && (quantidade <= 0 || n < quantidade); ++n, bens.Next())
            consultas::Executa(QStringLiteral("update palun_fis.bem set codigo_objeto_custo = :codigo_objeto_custo where id_bem = :id_bem"),
                    {{QStringLiteral("codigo_objeto_custo"), linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value()},
                     {QStringLiteral("id_bem"), bens.FieldByName(QStringLiteral("id_bem")).Value()}});
    }
}

// ---- what the item's save calls ----

bool TF_Nota_Entrada_Detalhe_Item_Novo::GerarBem() {
    const bool registra = vOperacaoControlePatrimonial == QLatin1Char('A') || vOperacaoControlePatrimonial == QLatin1Char('T');
    if (controle_patrimonial != 1 || !registra) return true;
    // If description, category, brand and model are blank and CIAP is not ticked, the user has
    // entered no asset. The item is then saved without calling the database package.
    if (DBEdit21->Text().trimmed().isEmpty() && DBEdit22->Text().trimmed().isEmpty() && DBEdit25->Text().trimmed().isEmpty() &&
        DBEdit24->Text().trimmed().isEmpty() && !cbGerarCIAP->Checked())
        return true;
    // Used on both ways out, so the series grid shows the rows as they are in the database even
    // when one of the calls below fails. The exception is then passed on so that the save does not
    // continue.
    auto reabre = [this] { ReabreSeriePlaca(); };
    try {
        const core::Variant item = campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value();
        consultas::Executa(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:SEQUENCIAL_ITEM_ENTRADA, :QUANTIDADE_NEW); END;"),
                {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item},
                 {QStringLiteral("QUANTIDADE_NEW"), campo(QStringLiteral("QUANTIDADE_UND")).Value()}});
        consultas::Executa(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:SEQUENCIAL_ITEM_ENTRADA); END;"),
                {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item}});
        // Within the save's transaction the asset table stays locked from the check of the code to
        // INCLUIR_BEM, so that another save does not take the same code in between.
        if (Q_Bens->database().InTransaction())
            consultas::Executa(QStringLiteral("LOCK TABLE PALUN_FIS.BEM IN EXCLUSIVE MODE"), {});
        // An asset that belongs to this same item does not count as a conflict, and NVL makes
        // assets without an entry item count. The check runs over all companies, as does the query
        // for the next number.
        const bool tomado =
            !consultas::Abre(QStringLiteral("SELECT 1 FROM PALUN_FIS.BEM WHERE CODIGO_BEM = :CODIGO_BEM AND NVL(SEQUENCIAL_ITEM_ENTRADA, -1) <> "
                                 ":SEQUENCIAL_ITEM_ENTRADA"),
                  {{QStringLiteral("CODIGO_BEM"), codBemNew}, {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item}})
                 ->IsEmpty();
        if (tomado) {
            codBemNew = AbreConsulta(kProximoCodigo)->Fields(0).AsString();
            auto f = [&](const char* c) { return campo(QLatin1String(c)).Value(); };
            auto t = [&](const char* c) { return core::Variant(campo(QLatin1String(c)).AsString()); };
            consultas::Executa(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(:SEQUENCIAL_NOTA_ENTRADA, :QUANTIDADE, "
                                   ":SEQUENCIAL_ITEM_ENTRADA, :DESCRICAO_BEM, :COMPLEMENTO_BEM, :ID_CATEGORIA_BEM, :ID_MARCA_BEM, "
                                   ":ID_MODELO_BEM, :VALOR_TOTAL, :VALOR_BASE_DEPRECIACAO_BEM, :VIDA_UTIL_BEM, :TAXA_DEPRECIACAO_BEM, "
                                   ":VALOR_DEPRECIACAO_ACUMULADA, :CODIGO_OBJETO_CUSTO_BEM, :ID_LOCAL_BEM, :RESPONSAVEL_BEM, :ID_BEM, "
                                   ":OBSERVACAO_LOCAL_BEM, :CODIGO_BEM_INICIAL, :VALOR_BASE_CIAP, :CREDITA_PIS, :ALIQUOTA_PIS, "
                                   ":CREDITA_COFINS, :ALIQUOTA_COFINS, :ID_AGREGADO, :NUMERO_PARCELA_CIAP_BEM, "
                                   ":VALOR_ORIGINAL_CIAP_BEM); END;"),
                    {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), f("SEQUENCIAL_NOTA_ENTRADA")},
                     {QStringLiteral("QUANTIDADE"), f("QUANTIDADE_UND")},
                     {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item},
                     {QStringLiteral("DESCRICAO_BEM"), t("DESCRICAO_BEM")},
                     {QStringLiteral("COMPLEMENTO_BEM"), t("COMPLEMENTO_BEM")},
                     {QStringLiteral("ID_CATEGORIA_BEM"), f("ID_CATEGORIA_BEM")},
                     {QStringLiteral("ID_MARCA_BEM"), f("ID_MARCA_BEM")},
                     {QStringLiteral("ID_MODELO_BEM"), f("ID_MODELO_BEM")},
                     {QStringLiteral("VALOR_TOTAL"), f("VALOR_UNITARIO_ITEM")},
                     {QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM"), f("VALOR_BASE_DEPRECIACAO_BEM")},
                     {QStringLiteral("VIDA_UTIL_BEM"), f("VIDA_UTIL_BEM")},
                     {QStringLiteral("TAXA_DEPRECIACAO_BEM"), f("TAXA_DEPRECIACAO_BEM")},
                     {QStringLiteral("VALOR_DEPRECIACAO_ACUMULADA"), f("VALOR_DEPRECIACAO_ACUMULADA")},
                     {QStringLiteral("CODIGO_OBJETO_CUSTO_BEM"), t("CODIGO_OBJETO_CUSTO_BEM")},
                     {QStringLiteral("ID_LOCAL_BEM"), t("ID_LOCAL_BEM")},
                     {QStringLiteral("RESPONSAVEL_BEM"), t("RESPONSAVEL_BEM")},
                     {QStringLiteral("ID_BEM"), f("ID_BEM")},
                     {QStringLiteral("OBSERVACAO_LOCAL_BEM"), t("OBSERVACAO_LOCAL_BEM")},
                     {QStringLiteral("CODIGO_BEM_INICIAL"), codBemNew},
                     {QStringLiteral("VALOR_BASE_CIAP"), f("VALOR_BASE_CIAP_BEM")},
                     {QStringLiteral("CREDITA_PIS"), f("CREDITA_PIS")},
                     {QStringLiteral("ALIQUOTA_PIS"), f("ALIQUOTA_PIS")},
                     {QStringLiteral("CREDITA_COFINS"), f("CREDITA_COFINS")},
                     {QStringLiteral("ALIQUOTA_COFINS"), f("ALIQUOTA_COFINS")},
                     {QStringLiteral("ID_AGREGADO"), t("ID_AGREGADO")},
                     {QStringLiteral("NUMERO_PARCELA_CIAP_BEM"), f("NUMERO_PARCELA_CIAP_BEM")},
                     {QStringLiteral("VALOR_ORIGINAL_CIAP_BEM"), f("VALOR_ORIGINAL_CIAP_BEM")}});
            if (itemEmEdicao()) campo(QStringLiteral("CODIGO_BEM_INICIAL")).setValue(codBemNew.toDouble());
        }
    } catch (...) {
        reabre();
        throw;
    }
    reabre();
    return true;
}

// Carries the item's current values over to the one asset that bears the item's initial code.
// Series numbers and plates are not among the columns, as they are kept through their own grid,
// and the asset's code is not changed either.
void TF_Nota_Entrada_Detalhe_Item_Novo::atualizaDadosBemPatrimonio() {
    // Two ways of handing over a field: f passes the value with its own type, t passes its text.
    // Keep the choice per parameter in line with the call in GerarBem, which uses the same split.
    auto f = [&](const char* c) { return campo(QLatin1String(c)).Value(); };
    auto t = [&](const char* c) { return core::Variant(campo(QLatin1String(c)).AsString()); };
    // The acquisition value is set from VALOR_UNITARIO_ITEM, the value of one unit, since the
    // statement addresses a single asset and not the whole quantity.
    consultas::Executa(QStringLiteral("UPDATE palun_fis.bem SET descricao = :descricao_bem, complemento = :complemento_bem, "
                           "id_categoria = :id_categoria_bem, id_marca_bem = :id_marca_bem, id_modelo_bem = :id_modelo_bem, "
                           "valor_aquisicao = :valor_unitario_item, valor_base_depreciacao = :valor_base_depreciacao_bem, "
                           "valor_depreciacao_acumulada = :valor_depreciacao_acum, vida_util = :vida_util_bem, "
                           "taxa_depreciacao = :taxa_depreciacao_bem, codigo_objeto_custo = :codigo_objeto_custo_bem, "
                           "id_local = :id_local_bem, responsavel = :responsavel_bem, observacao_local = :observacao_local_bem, "
                           "valor_base_ciap = :valor_base_ciap_bem, credita_pis = :credita_pis, aliquota_pis = :aliquota_pis, "
                           "credita_cofins = :credita_cofins, aliquota_cofins = :aliquota_cofins, "
                           "numero_parcela_ciap = :numero_parcela_ciap_bem, valor_original_ciap = :valor_original_ciap_bem "
                           "WHERE id_bem = :id_bem"),
            {{QStringLiteral("descricao_bem"), t("DESCRICAO_BEM")},
             {QStringLiteral("complemento_bem"), t("COMPLEMENTO_BEM")},
             {QStringLiteral("id_categoria_bem"), f("ID_CATEGORIA_BEM")},
             {QStringLiteral("id_marca_bem"), f("ID_MARCA_BEM")},
             {QStringLiteral("id_modelo_bem"), f("ID_MODELO_BEM")},
             {QStringLiteral("valor_unitario_item"), f("VALOR_UNITARIO_ITEM")},
             {QStringLiteral("valor_base_depreciacao_bem"), f("VALOR_BASE_DEPRECIACAO_BEM")},
             {QStringLiteral("valor_depreciacao_acum"), f("VALOR_DEPRECIACAO_ACUMULADA")},
             {QStringLiteral("vida_util_bem"), f("VIDA_UTIL_BEM")},
             {QStringLiteral("taxa_depreciacao_bem"), f("TAXA_DEPRECIACAO_BEM")},
             {QStringLiteral("codigo_objeto_custo_bem"), t("CODIGO_OBJETO_CUSTO_BEM")},
             {QStringLiteral("id_local_bem"), t("ID_LOCAL_BEM")},
             {QStringLiteral("responsavel_bem"), t("RESPONSAVEL_BEM")},
             {QStringLiteral("observacao_local_bem"), t("OBSERVACAO_LOCAL_BEM")},
             {QStringLiteral("valor_base_ciap_bem"), f("VALOR_BASE_CIAP_BEM")},
             {QStringLiteral("credita_pis"), f("CREDITA_PIS")},
             {QStringLiteral("aliquota_pis"), f("ALIQUOTA_PIS")},
             {QStringLiteral("credita_cofins"), f("CREDITA_COFINS")},
             {QStringLiteral("aliquota_cofins"), f("ALIQUOTA_COFINS")},
             {QStringLiteral("numero_parcela_ciap_bem"), f("NUMERO_PARCELA_CIAP_BEM")},
             {QStringLiteral("valor_original_ciap_bem"), f("VALOR_ORIGINAL_CIAP_BEM")},
             {QStringLiteral("id_bem"), BuscaIdBem(Numero(campo(QStringLiteral("CODIGO_BEM_INICIAL"))),
                                                   Numero(campo(QStringLiteral("CODIGO_EMPRESA"))))}});
}

// The code alone does not identify an asset, because DBEdit34Exit allows the same code in
// different companies; hence the second condition. Without a match the result is 0, and the update
// in atualizaDadosBemPatrimonio then looks for an asset with key 0.
double TF_Nota_Entrada_Detalhe_Item_Novo::BuscaIdBem(double CodigoBem, double CodigoEmpresa) {
    auto q = consultas::Abre(QStringLiteral("SELECT ID_BEM FROM PALUN_FIS.BEM WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CODIGO_BEM = :CODIGO_BEM"),
                  {{QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}, {QStringLiteral("CODIGO_BEM"), CodigoBem}});
    return q->IsEmpty() ? 0 : Numero(q->Fields(0));
}

// Recalculates the depreciation base after a change in price, quantity, CIAP base or average cost.
// It leaves the field alone for items without asset control and outside the edit state.
void TF_Nota_Entrada_Detalhe_Item_Novo::Base_Depreciacao_Bem() {
    if (controle_patrimonial != 1 || !itemEmEdicao()) return;
    // The values are matched by position, as pairs of old and new: unit price, quantity, CIAP
    // base, average unit cost. Exchanging two of them would still be accepted in form but would
    // compare the wrong figures.
    custo_nota_entrada::ParesValores pares{valor_unitario_Old, valor_unitario_new, quantidade_Old,      quantidade_new,
                                          valorBaseCiapOld,   valorBaseCiapNew,   Custo_medio_unit_old, Custo_medio_unit_new};
    // The present value of the field goes into the calculation and the result replaces it, so the
    // outcome depends on the old and new values being up to date before the call.
    campo(QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM"))
        .setValue(custo_nota_entrada::BaseDepreciacao(true, campo(QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM")).Value(), pares,
                                                      Numero(campo(QStringLiteral("VALOR_UNITARIO"))),
                                                      Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")))));
}
