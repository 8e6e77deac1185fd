// Four tabs of the invoice detail that tie it to other documents: the purchase invoices a
// freight invoice carried, the sales-order invoices its value is charged to, history notes
// on the assets its items went to, and the files attached to it and to its titles.
#include "entry/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Frete_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <cmath>

using namespace apoio_formulario;

namespace {

// Runs the four tabs that link an invoice to other records: freight, sales-order invoices,
// equipment history and attachments. criaVinculos builds for each tab an update object, a cached
// query, a data source and a grid, and connects the events; it must run before the other methods,
// which use those queries unchecked. Adding a row first saves the header, then inserts, the insert
// events fill the keys and the BeforePost events refuse bad rows. Invoice lines are applied to the
// database as soon as they are posted, while an attachment is written by its dialog, with the file
// after the row.
struct Coluna {
    const char *campo, *titulo;
    int largura;
};

// Field names are read as Latin-1, which is enough for plain column names; titles are read as
// UTF-8 because they hold accented letters.
void colunas(ui::DBGrid* grade, std::initializer_list<Coluna> lista) {
    for (const Coluna& c : lista) grade->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
}

// Creates a query whose posts and deletes wait in memory until ApplyUpdates sends them through the
// statements of atualiza. Those statements name one table, while the selects bring in columns of
// others for display. The query gets a plain pointer, so the update object has to stay alive as
// long as the query does.
std::unique_ptr<db::Query> cacheada(const QString& nome, const QString& sql, db::UpdateSql* atualiza) {
    auto q = consultas::Nova(nome, sql);
    q->setCachedUpdates(true);
    q->setUpdateObject(atualiza);
    return q;
}

// True while a row is being changed or inserted, which tells whether Edit must be called before
// writing a field.
bool editando(const db::DataSet& d) { return d.State() == db::DataSetState::Edit || d.State() == db::DataSetState::Insert; }

// Gives an empty text for a null date, so messages show a blank instead of a made-up day.
QString dataDe(const db::Field& f) { return f.IsNull() ? QString() : core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), f.AsDateTime()); }

}  // namespace

// Within each tab the order matters: the query takes the update object, the data source takes the
// query and the grid takes the data source, and columns are added before they are looked up by
// field. Q_CartaFrete is not created here and must already exist. Menu entries press the matching
// button, so button and menu share one handler.
void TF_Nota_Entrada_Detalhe_Novo::criaVinculos() {
    // ---- freight apportionment ----
    Upd_Frete_Nota = Atualizacao(
        QStringLiteral("Upd_Frete_Nota"),
        QStringLiteral("insert into palun_mat.frete_nota_entrada (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA) "
                       "values (:SEQUENCIAL_FRETE_NOTA_ENTRADA, :SEQUENCIAL_NOTA_FRETE, :SEQUENCIAL_NOTA_ENTRADA)"),
        QStringLiteral("update palun_mat.frete_nota_entrada set SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA = "
                       ":SEQUENCIAL_NOTA_ENTRADA where SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"),
        QStringLiteral("delete from palun_mat.frete_nota_entrada where SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    // The parameter is named after the purchase invoice but is matched to SEQUENCIAL_NOTA_FRETE:
    // the invoice on screen is the freight one, and SEQUENCIAL_NOTA_ENTRADA in each row is the
    // purchase invoice it carried. Number, value and supplier come from the joins and are not
    // written back.
    Q_Frete_Nota = cacheada(QStringLiteral("Q_Frete_Nota"),
                            QStringLiteral("select /*PRG #1754*/ a.*, N.nota_entrada, N.Serie, N.Especie, N.Data_entrada, N.valor_total, "
                                           "F.Razao_Social, F.codigo_fornecedor from palun_mat.frete_nota_entrada a, palun_mat.nota_entrada N, "
                                           "palun_mat.fornecedor F where a.sequencial_nota_frete = :sequencial_nota_entrada and "
                                           "N.sequencial_nota_entrada = a.sequencial_nota_entrada and F.codigo_fornecedor = N.codigo_fornecedor"),
                            Upd_Frete_Nota.get());
    DS_Frete_Nota = std::make_unique<db::DataSource>(QStringLiteral("DS_Frete_Nota"), Q_Frete_Nota.get());
    grd_FreteNota->setDataSource(DS_Frete_Nota.get());
    colunas(grd_FreteNota, {{"ESPECIE", "Esp.", 50}, {"NOTA_ENTRADA", "Nota Entrada", 90}, {"SERIE", "Série", 50},
                            {"CODIGO_FORNECEDOR", "Fornecedor", 80}, {"RAZAO_SOCIAL", "Razão Social", 260}, {"VALOR_TOTAL", "Valor", 100}});
    Q_Frete_Nota->AfterInsert = [this](db::DataSet& d) { Q_Frete_NotaAfterInsert(d); };
    Q_Frete_Nota->AfterOpen = [this](db::DataSet& d) { Q_Frete_NotaAfterOpen(d); };
    Q_Frete_Nota->BeforePost = [this](db::DataSet& d) { Q_Frete_NotaBeforePost(d); };
    Q_CartaFrete->AfterOpen = [this](db::DataSet& d) { Q_CartaFreteAfterOpen(d); };
    B_Adiciona_Nota->OnClick = [this](QObject* s) { B_Adiciona_NotaClick(s); };
    B_Exclui_Nota->OnClick = [this](QObject* s) { B_Exclui_NotaClick(s); };
    MenuFreteAdiciona->OnClick = [this](QObject*) { B_Adiciona_Nota->Click(); };
    MenuFreteExclui->OnClick = [this](QObject*) { B_Exclui_Nota->Click(); };

    // ---- invoices of sales orders ----
    Upd_NotaEntradaInvoice = Atualizacao(
        QStringLiteral("Upd_NotaEntradaInvoice"),
        QStringLiteral("insert into PALUN_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR) "
                       "values (:ID_NOTA_ENTRADA_INVOICE, :SEQUENCIAL_NOTA_ENTRADA, :ID_INVOICE, :VALOR)"),
        QStringLiteral("update PALUN_MAT.NOTA_ENTRADA_INVOICE set ID_INVOICE = :ID_INVOICE, VALOR = :VALOR "
                       "where ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"),
        QStringLiteral("delete from PALUN_MAT.NOTA_ENTRADA_INVOICE where ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"));
    // The invoice number and the sales-order columns come from joins for display only; the update
    // statements store just the ids and the value.
    Q_NotaEntradaInvoice = cacheada(
        QStringLiteral("Q_NotaEntradaInvoice"),
        QStringLiteral("SELECT * FROM( SELECT /*PRG #1754*/ n.*, i.numero_invoice, o.id_ordem_venda, o.descricao, o.codigo_empresa "
                       "FROM palun_mat.nota_entrada_invoice n, palun_ven.invoice i, palun_ven.ordem_venda o WHERE n.sequencial_nota_entrada = "
                       ":sequencial_nota_entrada AND n.Id_Invoice = i.Id_Invoice AND i.Id_Ordem_Venda = O.Id_Ordem_Venda )"),
        Upd_NotaEntradaInvoice.get());
    // Fetches one invoice by its id, to fill the display columns of a line after a choice in the
    // search.
    Q_Invoice = consultas::Nova(QStringLiteral("Q_Invoice"),
                                QStringLiteral(" SELECT /*PRG #1754*/ i.id_invoice, i.numero_invoice, o.id_ordem_venda, o.descricao, o.codigo_empresa "
                                               "FROM palun_ven.invoice i, palun_ven.ordem_venda o WHERE i.Id_Ordem_Venda = O.Id_Ordem_Venda "
                                               "AND i.id_invoice = :id_invoice"));
    DS_NotaEntradaInvoice = std::make_unique<db::DataSource>(QStringLiteral("DS_NotaEntradaInvoice"), Q_NotaEntradaInvoice.get());
    grd_Invoice->setDataSource(DS_NotaEntradaInvoice.get());
    colunas(grd_Invoice, {{"CODIGO_EMPRESA", "Empresa", 70}, {"NUMERO_INVOICE", "Número Invoice", 130}, {"ID_ORDEM_VENDA", "Ordem de Venda", 110},
                          {"DESCRICAO", "Descrição", 260}, {"VALOR", "Valor Despesa", 110}});
    grd_Invoice->setEnterMovesToNextColumn(true, true);
    // The number is not typed. It changes through the search, opened by the cell's button or F3,
    // so that id_invoice and the columns shown next to it stay together.
    ui::GridColumn* numero = grd_Invoice->columnByField(QStringLiteral("NUMERO_INVOICE"));
    numero->setReadOnly(true);
    numero->setKind(ui::ColumnKind::Button);
    numero->OnButtonClick = [this](ui::GridColumn&) { NUMERO_INVOICEPropertiesButtonClick(); };
    for (const char* c : {"ID_ORDEM_VENDA", "DESCRICAO"}) grd_Invoice->columnByField(QLatin1String(c))->setReadOnly(true);
    grd_Invoice->columnByField(QStringLiteral("VALOR"))->setSummary(ui::SummaryKind::Sum, QStringLiteral("0.00"));
    grd_Invoice->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        ui::GridColumn* c = grd_Invoice->SelectedColumn();
        if (key == Qt::Key_F3 && c && c->FieldName() == QLatin1String("NUMERO_INVOICE")) {
            // Marks the key as used, so that the grid does not handle F3 as well.
            key = 0;
            NUMERO_INVOICEPropertiesButtonClick();
        }
    };
    Q_NotaEntradaInvoice->AfterOpen = [this](db::DataSet& d) { Q_NotaEntradaInvoiceAfterOpen(d); };
    Q_NotaEntradaInvoice->AfterInsert = [this](db::DataSet& d) { Q_NotaEntradaInvoiceAfterInsert(d); };
    Q_NotaEntradaInvoice->BeforePost = [this](db::DataSet& d) { Q_NotaEntradaInvoiceBeforePost(d); };
    Q_NotaEntradaInvoice->AfterPost = [this](db::DataSet& d) { Q_NotaEntradaInvoiceAfterPost(d); };
    Q_NotaEntradaInvoice->AfterDelete = [this](db::DataSet& d) { Q_NotaEntradaInvoiceAfterDelete(d); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    MenuInvoiceAdiciona->OnClick = [this](QObject*) { SpeedButton4->Click(); };
    MenuInvoiceExclui->OnClick = [this](QObject*) { SpeedButton6->Click(); };

    // ---- equipment history ----
    Upd_HistoricoEquip = Atualizacao(
        QStringLiteral("Upd_HistoricoEquip"),
        QStringLiteral("insert into palun_mat.historico_nota_equipamento (id_historico_nota_equipamento, id_bem, sequencial_nota_entrada, "
                       "observacoes) values (:id_historico_nota_equipamento, :id_bem, :sequencial_nota_entrada, :observacoes)"),
        QStringLiteral("update palun_mat.historico_nota_equipamento set id_bem = :id_bem, observacoes = :observacoes "
                       "where id_historico_nota_equipamento = :OLD_id_historico_nota_equipamento"),
        QStringLiteral("delete from palun_mat.historico_nota_equipamento where id_historico_nota_equipamento = "
                       ":OLD_id_historico_nota_equipamento"));
    // OBSERVACAO is a preview of the note, cut or padded to 50 characters for the grid. The full
    // text is in OBSERVACOES, the column the update statements write.
    Q_HistoricoEquip = cacheada(QStringLiteral("Q_HistoricoEquip"),
                                QStringLiteral("SELECT /*PRG #1754*/ b.descricao Descricao, h.id_historico_nota_equipamento, h.id_bem, "
                                               "h.sequencial_nota_entrada, h.observacoes, b.codigo_bem, RPAD(h.observacoes,50) Observacao "
                                               "FROM palun_mat.historico_nota_equipamento h, palun_fis.bem b "
                                               "WHERE h.sequencial_nota_entrada = :sequencial_nota_entrada AND h.id_bem = b.id_bem"),
                                Upd_HistoricoEquip.get());
    DS_HistoricoEquip = std::make_unique<db::DataSource>(QStringLiteral("DS_HistoricoEquip"), Q_HistoricoEquip.get());
    grd_HistoricoEquip->setDataSource(DS_HistoricoEquip.get());
    colunas(grd_HistoricoEquip, {{"CODIGO_BEM", "Bem", 80}, {"DESCRICAO", "Descrição", 260}, {"OBSERVACAO", "Observação", 360}});
    Q_HistoricoEquip->AfterInsert = [this](db::DataSet& d) { Q_HistoricoEquipAfterInsert(d); };
    Q_HistoricoEquip->BeforePost = [this](db::DataSet& d) { Q_HistoricoEquipBeforePost(d); };
    b_AdicionaHistorico->OnClick = [this](QObject* s) { b_AdicionaHistoricoClick(s); };
    b_ModificaHist->OnClick = [this](QObject* s) { b_ModificaHistClick(s); };
    b_ExcluiHistorico->OnClick = [this](QObject* s) { b_ExcluiHistoricoClick(s); };
    grd_HistoricoEquip->OnDblClick = [this](QObject* s) { view_HistoricoEquipDblClick(s); };
    MenuHistoricoAdiciona->OnClick = [this](QObject*) { b_AdicionaHistorico->Click(); };
    MenuHistoricoModifica->OnClick = [this](QObject*) { b_ModificaHist->Click(); };
    MenuHistoricoExclui->OnClick = [this](QObject*) { b_ExcluiHistorico->Click(); };

    // ---- attachments ----
    UPD_NotaEntradaAnexos = Atualizacao(
        QStringLiteral("UPD_NotaEntradaAnexos"),
        QStringLiteral("insert into PALUN_MAT.NOTA_ENTRADA_ANEXOS (DESCRICAO, NOME_ARQUIVO, ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA) "
                       "values (:DESCRICAO, :NOME_ARQUIVO, :ID_NOTA_ENTRADA_ANEXOS, :SEQUENCIAL_NOTA_ENTRADA)"),
        QStringLiteral("update PALUN_MAT.NOTA_ENTRADA_ANEXOS set DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO "
                       "where ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"),
        QStringLiteral("delete from PALUN_MAT.NOTA_ENTRADA_ANEXOS where ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"));
    // The statements for this query do not include the file itself; gravaArquivoAnexo stores it
    // separately once the row exists.
    Q_NotaEntradaAnexos = cacheada(
        QStringLiteral("Q_NotaEntradaAnexos"),
        anexos_nota_entrada::Consulta(),
        UPD_NotaEntradaAnexos.get());
    DS_NotaEntradaAnexos = std::make_unique<db::DataSource>(QStringLiteral("DS_NotaEntradaAnexos"), Q_NotaEntradaAnexos.get());
    grd_Anexos->setDataSource(DS_NotaEntradaAnexos.get());
    colunas(grd_Anexos, {{"ORIGEM", "Origem", 160}, {"DESCRICAO", "Descrição", 320}, {"NOME_ARQUIVO", "Arquivo", 220}});
    grd_Anexos->columnByField(QStringLiteral("DESCRICAO"))->setKind(ui::ColumnKind::Memo);
    ui::GridColumn* arquivo = grd_Anexos->columnByField(QStringLiteral("NOME_ARQUIVO"));
    arquivo->setKind(ui::ColumnKind::Hyperlink);
    arquivo->OnHyperlinkClick = [this](ui::GridColumn&) { NOME_ARQUIVOPropertiesStartClick(); };
    Q_NotaEntradaAnexos->AfterInsert = [this](db::DataSet& d) { Q_NotaEntradaAnexosAfterInsert(d); };
    Q_NotaEntradaAnexos->BeforePost = [this](db::DataSet& d) { Q_NotaEntradaAnexosBeforePost(d); };
    Q_NotaEntradaAnexos->AfterPost = [this](db::DataSet& d) { Q_NotaEntradaAnexosAfterPost(d); };
    // Moving to another row can change whether it may be edited, so the buttons are set again on
    // each scroll.
    Q_NotaEntradaAnexos->AfterScroll = [this](db::DataSet& d) { Q_NotaEntradaAnexosAfterScroll(d); };
    B_AdicionaAnexos->OnClick = [this](QObject* s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos->OnClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos->OnClick = [this](QObject* s) { B_ExcluiAnexosClick(s); };
    grd_Anexos->OnDblClick = [this](QObject* s) { view_AnexosDblClick(s); };
    MenuAnexosAdiciona->OnClick = [this](QObject*) { B_AdicionaAnexos->Click(); };
    MenuAnexosModifica->OnClick = [this](QObject*) { B_ModificaAnexos->Click(); };
    MenuAnexosExclui->OnClick = [this](QObject*) { B_ExcluiAnexos->Click(); };
}

// Opens the attachments and the freight links for the current invoice. The sales-order invoices
// and the equipment history are opened by methods of their own.
void TF_Nota_Entrada_Detalhe_Novo::abreVinculos() {
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    for (db::Query* q : {Q_NotaEntradaAnexos.get(), Q_Frete_Nota.get()}) {
        q->Close();
        // The two queries spell their parameter differently; each gets the name used in its own
        // SQL.
        q->ParamByName(q == Q_Frete_Nota.get() ? QStringLiteral("sequencial_nota_entrada") : QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
            .setValue(nota);
        q->Open();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::abreInvoices() {
    Q_NotaEntradaInvoice->Close();
    Q_NotaEntradaInvoice->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    Q_NotaEntradaInvoice->Open();
    // Takes the starting sum without the warning that verificaTotalInvoice would show, so opening
    // the tab does not raise a message.
    valor_total_invoice = somaInvoices();
}

// Saves the header even when it was not being edited, by opening the edit first, and leaves it in
// edit mode. Called before rows are added, so that the invoice they refer to is already stored.
void TF_Nota_Entrada_Detalhe_Novo::gravaCabecalho() {
    if (!emEdicao()) lista().Edit();
    Grava();
    lista().Edit();
}

// ---- freight apportionment ----

void TF_Nota_Entrada_Detalhe_Novo::B_Adiciona_NotaClick(QObject*) {
    if (!B_Adiciona_Nota->isEnabled()) return;
    gravaCabecalho();
    // Opened again after the save, so that the list belongs to the invoice now stored and holds
    // its current rows before the dialog adds one.
    Q_Frete_Nota->Close();
    Q_Frete_Nota->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    Q_Frete_Nota->Open();
    F_Nota_Entrada_Frete_Novo->NovoRegistro(*Q_Frete_Nota);
    // Reads the rows again so that the joined columns, such as supplier and value, appear for the
    // new link.
    reabre(*Q_Frete_Nota);
}

void TF_Nota_Entrada_Detalhe_Novo::B_Exclui_NotaClick(QObject*) {
    // Besides a disabled button, a closed or empty list also ends here, as there would be no row
    // to delete.
    if (!B_Exclui_Nota->isEnabled() || !Q_Frete_Nota->Active() || Q_Frete_Nota->IsEmpty()) return;
    F_Nota_Entrada_Frete_Novo->ExcluiRegistro(*Q_Frete_Nota);
}

// Gives the link its key from the sequence and sets the current invoice as the freight side. The
// purchase invoice stays empty for the dialog to fill, and Q_Frete_NotaBeforePost refuses the row
// if it is still missing.
void TF_Nota_Entrada_Detalhe_Novo::Q_Frete_NotaAfterInsert(db::DataSet& d) {
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ PALUN_MAT.SQ_FRETE_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL "), {});
    d.FieldByName(QStringLiteral("SEQUENCIAL_FRETE_NOTA_ENTRADA")).setValue(q->Fields(0).Value());
    d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_FRETE")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Frete_NotaAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

// Refuses a link without a purchase invoice, and asks for confirmation when that invoice did not
// come in on the same day as the freight invoice. Answering anything but yes aborts the post.
void TF_Nota_Entrada_Detalhe_Novo::Q_Frete_NotaBeforePost(db::DataSet& d) {
    // A link with no purchase invoice would carry the freight to nothing.
    if (d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull()) {
        ui::MessageDlg(QStringLiteral("Nota de Entrada não encontrada para este Fornecedor! Informe uma Nota de Entrada cadastrada."),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ nota_entrada, data_entrada from palun_mat.nota_entrada where sequencial_nota_entrada = "
                                 ":sequencial_nota_entrada "),
                  {{QStringLiteral("sequencial_nota_entrada"), d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    const db::Field& entrada = q->FieldByName(QStringLiteral("data_entrada"));
    const db::Field& entradaFrete = campo(QStringLiteral("data_entrada"));
    // Days are compared without the time: 08:00 and 17:30 of one day count as equal. If the
    // invoice is not found or either date is missing, the dates count as different and the user is
    // asked.
    const bool mesmaData = !q->IsEmpty() && !entrada.IsNull() && !entradaFrete.IsNull() &&
                           entrada.AsDateTime().toDate() == entradaFrete.AsDateTime().toDate();
    if (mesmaData) return;
    if (ui::MessageDlg(QStringLiteral("A nota entrada ") + q->FieldByName(QStringLiteral("nota_entrada")).AsString() +
                           QStringLiteral(" a qual irá fazer o rateio possui data entrada ") + dataDe(entrada) +
                           QStringLiteral(" diferente da nota do frete ") + dataDe(campo(QStringLiteral("data_emissao"))) +
                           QStringLiteral(", deseja prosseguir ?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        core::Abort();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_CartaFreteAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR_CTE", "VALOR_CARTA_FRETE"})
        d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral("##,###,##0.00"));
}

// ---- invoices of sales orders ----

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton4Click(QObject*) {
    if (!SpeedButton4->isEnabled()) return;
    gravaCabecalho();
    // A list that is already open is kept as it is; only a closed one is loaded before the insert.
    if (!Q_NotaEntradaInvoice->Active()) abreInvoices();
    if (grd_Invoice->CanFocus()) grd_Invoice->SetFocus();
    Q_NotaEntradaInvoice->Insert();
    // Starts the user on the first column of the new line.
    grd_Invoice->setSelectedIndex(0);
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton6Click(QObject*) {
    if (!SpeedButton6->isEnabled() || !Q_NotaEntradaInvoice->Active() || Q_NotaEntradaInvoice->IsEmpty()) return;
    gravaCabecalho();
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // Needs no further save: the AfterDelete event sends the deletion to the database and checks
    // the sum again.
    Q_NotaEntradaInvoice->Delete();
}

// Lets the user pick an invoice and writes it to the current line. Choosing nothing leaves the
// line untouched, without even starting an edit.
void TF_Nota_Entrada_Detalhe_Novo::NUMERO_INVOICEPropertiesButtonClick() {
    const core::Variant v = F_PesquisaGlobal5->Open(
        QStringLiteral(" SELECT /*PRG #1754*/ o.codigo_empresa \"Empresa\", i.id_invoice \"Código\", i.numero_invoice \"Número Invoice\", "
                       "o.id_ordem_venda \"Ordem de Venda\", o.descricao \"Descrição\"    FROM palun_ven.invoice i, palun_ven.ordem_venda o "
                       "WHERE i.Id_Ordem_Venda = O.Id_Ordem_Venda"),
        2, 3, 3, pgWordSearch, QString());
    if (core::VarIsNull(v)) return;
    db::Query& linha = *Q_NotaEntradaInvoice;
    if (!editando(linha)) linha.Edit();
    linha.FieldByName(QStringLiteral("id_invoice")).setValue(v);
    // The line's number, order, description and company normally come from the query's joins,
    // which do not run again for a line being edited. They are read here for the chosen id and
    // copied over.
    Q_Invoice->Close();
    Q_Invoice->ParamByName(QStringLiteral("id_invoice")).setValue(v);
    Q_Invoice->Open();
    for (const char* c : {"numero_invoice", "id_ordem_venda", "descricao", "codigo_empresa"})
        linha.FieldByName(QLatin1String(c)).setValue(Q_Invoice->FieldByName(QLatin1String(c)).Value());
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaInvoiceAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

// Ties the new line to the current invoice and takes its key from the sequence at once, so the
// duplicate check before the post can already tell this line from the others.
void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaInvoiceAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    d.FieldByName(QStringLiteral("id_nota_entrada_invoice")).setValue(ProximaSequencia(QStringLiteral("palun_mat.sq_nota_entrada_invoice")));
}

// Keeps an invoice from being charged twice on the same incoming invoice. The search is made in
// the table, which holds the earlier lines because each post and delete is applied straight away.
void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaInvoiceBeforePost(db::DataSet& d) {
    if (!TabInvoice->TabVisible()) return;
    // The line's own id is left out of the search; otherwise changing just the value of a stored
    // line would find that line itself and be refused.
    auto q = consultas::Abre(QStringLiteral(" select 1 from palun_mat.nota_entrada_invoice nei WHERE nei.sequencial_nota_entrada = :sequencial_nota_entrada "
                                 "and nei.id_invoice = :id_invoice AND nei.id_nota_entrada_invoice <> :id_nota_entrada_invoice "),
                  {{QStringLiteral("sequencial_nota_entrada"), d.FieldByName(QStringLiteral("sequencial_nota_entrada")).Value()},
                   {QStringLiteral("id_invoice"), d.FieldByName(QStringLiteral("id_invoice")).Value()},
                   {QStringLiteral("id_nota_entrada_invoice"), d.FieldByName(QStringLiteral("id_nota_entrada_invoice")).Value()}});
    if (q->IsEmpty()) return;
    ui::MessageDlg(QStringLiteral("Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta Nota de Entrada !"),
                   ui::mtWarning, ui::mbOK);
    // Throws the line away before aborting, so the grid is not left holding a duplicate in edit.
    d.Cancel();
    core::Abort();
}

// Writes the line right after the post, then drops the cached changes so that they are not sent
// again, and only then checks the sum. The check therefore warns about a line that is already
// stored.
void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaInvoiceAfterPost(db::DataSet&) {
    Q_NotaEntradaInvoice->ApplyUpdates();
    Q_NotaEntradaInvoice->CommitUpdates();
    verificaTotalInvoice();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaInvoiceAfterDelete(db::DataSet&) {
    Q_NotaEntradaInvoice->ApplyUpdates();
    Q_NotaEntradaInvoice->CommitUpdates();
    verificaTotalInvoice();
}

// Adds up VALOR over the lines, giving 0 for a closed or empty list. The loop moves the query's
// cursor, so the current row is remembered and restored, and the controls are switched off
// meanwhile to keep the grid still.
double TF_Nota_Entrada_Detalhe_Novo::somaInvoices() {
    double soma = 0;
    db::Query& q = *Q_NotaEntradaInvoice;
    if (!q.Active() || q.IsEmpty()) return 0;
    const db::Bookmark marca = q.GetBookmark();
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) soma += Numero(q.FieldByName(QStringLiteral("VALOR")));
    if (q.BookmarkValid(marca)) q.GotoBookmark(marca);
    q.EnableControls();
    // Rounding to cents removes the residue of binary addition: 0.1 + 0.2 gives slightly more than
    // 0.3, which would wrongly count as above a total of 0.30.
    return std::round(soma * 100) / 100;
}

void TF_Nota_Entrada_Detalhe_Novo::verificaTotalInvoice() {
    // Checked once after a line is written or removed, not at every repaint of the footer.
    const double soma = somaInvoices();
    // The sum is kept even when it is too high, so the member reflects the lines as they stand.
    valor_total_invoice = soma;
    // With an invoice of 1000.00, lines of 600.00 and 450.00 make 1050.00 and bring the message,
    // while exactly 1000.00 passes. It is only a message: the line is neither undone nor refused.
    if (soma > 0 && soma > Numero(campo(QStringLiteral("VALOR_TOTAL")))) {
        ui::MessageDlg(QStringLiteral("A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! "), ui::mtError, ui::mbOK);
        if (grd_Invoice->CanFocus()) grd_Invoice->SetFocus();
    }
}

// ---- equipment history ----

void TF_Nota_Entrada_Detalhe_Novo::b_AdicionaHistoricoClick(QObject*) {
    if (!b_AdicionaHistorico->isEnabled()) return;
    // The history row takes the invoice's key on insert, so the header is stored first.
    gravaCabecalho();
    if (!Q_HistoricoEquip->Active()) reabreHistoricoEquip();
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->NovoRegistro(*Q_HistoricoEquip);
}

void TF_Nota_Entrada_Detalhe_Novo::b_ModificaHistClick(QObject*) {
    if (!b_ModificaHist->isEnabled() || !Q_HistoricoEquip->Active() || Q_HistoricoEquip->IsEmpty()) return;
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->AlteraRegistro(*Q_HistoricoEquip);
    // Only the asset's id and the note are written. Reading the rows again brings the code and
    // description that belong to a newly chosen asset.
    reabre(*Q_HistoricoEquip);
}

void TF_Nota_Entrada_Detalhe_Novo::b_ExcluiHistoricoClick(QObject*) {
    if (!b_ExcluiHistorico->isEnabled() || !Q_HistoricoEquip->Active() || Q_HistoricoEquip->IsEmpty()) return;
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->ExcluiRegistro(*Q_HistoricoEquip);
}

void TF_Nota_Entrada_Detalhe_Novo::view_HistoricoEquipDblClick(QObject*) {
    // A double click does what the modify button does, and nothing while that button is disabled.
    if (b_ModificaHist->isEnabled()) b_ModificaHist->Click();
}

void TF_Nota_Entrada_Detalhe_Novo::reabreHistoricoEquip() {
    Q_HistoricoEquip->Close();
    Q_HistoricoEquip->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    Q_HistoricoEquip->Open();
}

// Fills the invoice and the sequence key; the asset and the note come from the dialog.
void TF_Nota_Entrada_Detalhe_Novo::Q_HistoricoEquipAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    d.FieldByName(QStringLiteral("id_historico_nota_equipamento"))
        .setValue(ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO")));
}

// An asset can receive a note only if an item of this invoice was charged to it, that is, if
// OBJETO_CUSTO_ITEM_ENTRADA has a row with both. Otherwise the focus goes to the dialog's DBEdit4
// and the post is aborted.
void TF_Nota_Entrada_Detalhe_Novo::Q_HistoricoEquipBeforePost(db::DataSet& d) {
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ O.ID_BEM FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O WHERE O.SEQUENCIAL_NOTA_ENTRADA = "
                                 ":SEQUENCIAL_NOTA_ENTRADA AND O.ID_BEM = :ID_BEM"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                   {QStringLiteral("ID_BEM"), d.FieldByName(QStringLiteral("ID_BEM")).Value()}});
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Bem Inválido! Não existe lançamentos para o mesmo nesta nota !"), ui::mtInformation, ui::mbOK);
        FocaSePuder(F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->DBEdit4);
        core::Abort();
    }
    // The preview is computed by the query, so it would show the old text until the next opening.
    // It is set here by hand from the first 40 characters of the note.
    d.FieldByName(QStringLiteral("OBSERVACAO")).setAsString(d.FieldByName(QStringLiteral("OBSERVACOES")).AsString().left(40));
}

// ---- attachments ----

void TF_Nota_Entrada_Detalhe_Novo::gravaCabecalhoPendente() {
    // A new invoice is stored before its first attachment.
    if (!emEdicao()) return;
    // Unlike gravaCabecalho, this does not open an edit just to save: a header that is only being
    // viewed is left alone, and one being edited is saved and then opened again.
    Grava();
    lista().Edit();
}

void TF_Nota_Entrada_Detalhe_Novo::B_AdicionaAnexosClick(QObject*) {
    if (!B_AdicionaAnexos->isEnabled()) return;
    gravaCabecalhoPendente();
    // Loads the attachments when they are closed; the call opens the freight links again as well.
    if (!Q_NotaEntradaAnexos->Active()) abreVinculos();
    F_Nota_Entrada_Detalhe_Anexos_Novo->NovoRegistro(*Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::B_ModificaAnexosClick(QObject*) {
    // The row has to exist before the header is saved, so that a click on an empty list has no
    // side effect.
    if (!B_ModificaAnexos->isEnabled() || !Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty()) return;
    gravaCabecalhoPendente();
    F_Nota_Entrada_Detalhe_Anexos_Novo->AlteraRegistro(*Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::B_ExcluiAnexosClick(QObject*) {
    if (!B_ExcluiAnexos->isEnabled() || !Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty()) return;
    gravaCabecalhoPendente();
    F_Nota_Entrada_Detalhe_Anexos_Novo->ExcluiRegistro(*Q_NotaEntradaAnexos, true, ui::mrNone);
}

void TF_Nota_Entrada_Detalhe_Novo::view_AnexosDblClick(QObject*) {
    // The button is off for rows that do not belong to the invoice itself, so a double click on
    // them does nothing.
    if (B_ModificaAnexos->isEnabled()) B_ModificaAnexos->Click();
}

void TF_Nota_Entrada_Detalhe_Novo::NOME_ARQUIVOPropertiesStartClick() {
    db::Query& linha = *Q_NotaEntradaAnexos;
    if (!linha.Active() || linha.IsEmpty()) return;
    // The list mixes attachments of several origins. TIPO tells where the file belongs and
    // ID_ANEXO is its key there, so both are needed to open it.
    anexos_nota_entrada::AbreAnexo(linha.FieldByName(QStringLiteral("TIPO")).AsString(), linha.FieldByName(QStringLiteral("ID_ANEXO")).Value());
}

// Prepares an attachment of the invoice itself. TIPO, ORIGEM and ID_ANEXO are absent from the
// insert statement; they are filled so that the new row behaves like one read by the query.
void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterInsert(db::DataSet& d) {
    const double id = ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_NOTA_ENTRADA_ANEXOS"));
    d.FieldByName(QStringLiteral("ID_NOTA_ENTRADA_ANEXOS")).setValue(id);
    d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    // The mark N is what Q_NotaEntradaAnexosAfterScroll looks for when it enables the modify and
    // delete buttons.
    d.FieldByName(QStringLiteral("TIPO")).setAsString(QStringLiteral("N"));
    d.FieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("Nota Entrada"));
    // For the invoice's own attachments this is the same number as the row's key.
    d.FieldByName(QStringLiteral("ID_ANEXO")).setValue(id);
}

// Requires a file name and a description, where blanks alone count as empty. The abort stops the
// post before anything is written.
void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosBeforePost(db::DataSet& d) {
    if (d.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."), ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (d.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."), ui::mtError,
                       ui::mbOK);
        core::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterPost(db::DataSet&) {
    // The row is written by the dialog's save frame (its cached change applied), and the file
    // after it through the dialog's commit hook: the row, its file and the commit are one
    // transaction, and a failure leaves the change pending for another try.
}

// Stores the chosen file in the row just saved. It is an UPDATE, so the row must already be in the
// table, and the query must still stand on it, since the key is read from the current row.
void TF_Nota_Entrada_Detalhe_Novo::gravaArquivoAnexo() {
    TF_Nota_Entrada_Detalhe_Anexos_Novo& dialogo = *F_Nota_Entrada_Detalhe_Anexos_Novo;
    QString& escolhido = dialogo.arquivoAnexado;
    // No new file was chosen, for example when only the description changed; the stored file is
    // kept.
    if (escolhido.isEmpty()) return;
    auto q = consultas::Nova(QString(), QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = :ARQUIVO WHERE ID_NOTA_ENTRADA_ANEXOS = "
                                     ":ID_NOTA_ENTRADA_ANEXOS"));
    q->ParamByName(QStringLiteral("ARQUIVO")).setAsBlob(dialogo.conteudoAnexado);
    q->ParamByName(QStringLiteral("ID_NOTA_ENTRADA_ANEXOS"))
        .setValue(Q_NotaEntradaAnexos->FieldByName(QStringLiteral("ID_NOTA_ENTRADA_ANEXOS")).Value());
    q->ExecSQL();
    // Cleared only after the statement has run, so a failure keeps the file for another try. The
    // name is a reference into the dialog, so this empties the dialog's own member and a later
    // save does not write the file again.
    escolhido.clear();
    dialogo.conteudoAnexado.clear();
}

// Allows changing and deleting only for attachments of the invoice itself, marked N; an empty list
// disables both buttons.
void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterScroll(db::DataSet& d) {
    const QString sit = situacao();
    // In situations F, C and R the buttons are left as they were set elsewhere, so that scrolling
    // cannot enable them.
    if (sit == QLatin1String("F") || sit == QLatin1String("C") || sit == QLatin1String("R")) return;
    const bool daNota = !d.IsEmpty() && d.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("N");
    B_ModificaAnexos->setEnabled(daNota);
    B_ExcluiAnexos->setEnabled(daNota);
}
