// The related-documents tab of the invoice detail: the documents the invoice refers to, all of
// one kind, the rules that decide whether a reference may be stored, and the apportionment of
// the invoice's total over the purchase invoices it names.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "frame/Recusa.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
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
#include "platform/ui/GridColumn.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <cmath>

using namespace apoio_formulario;

namespace {

// The columns every branch of the union gives, in this order and of one type: the first
// branch's nulls say theirs, and the imported document's number and date are kept as text.
const char* const kUniao = R"SQL(
SELECT decode(nd.tipo,'I','Inconsistência','Entrada') tipo, ne.especie, ne.serie, ne.nota_entrada numero_documento, ne.data_emissao,
       ne.data_entrada, c.razao_social cliente_fornecedor, ne.valor_total, nd.id_nota_entrada_documentos, c.cgc codigo_fornecedor,
       cast(null as number) codigo_entidade, cast(null as varchar2(100)) descricao_fornecedor,
       cast(null as varchar2(100)) descricao_nota, cast(null as number) id_recebimento_gado,
       cast(null as number) id_nota_fiscal_produtor, nd.sequencial_nota_entrada, cast(null as number) sequencial_nota_saida,
       nd.nota_entrada_relacionada, nd.nota_saida_relacionada, cast(null as number) sequencial_romaneio, 0 valor_frete,
       nfe.chave_acesso, nd.valor_rateio, cast(null as number) np_modelo_documento_fiscal,
       cast(null as number) np_id_propriedade_rural, cast(null as varchar2(100)) desc_propriedade_rural,
       cast(null as number) np_id_entidade, nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
  JOIN palun_mat.nota_entrada ne ON ne.sequencial_nota_entrada = nd.nota_entrada_relacionada
  JOIN palun_fin.cliente c ON c.codigo_cliente = ne.codigo_cliente
  LEFT JOIN palun_nfe.nota_fiscal nfe ON nfe.id_nota_fiscal = ne.id_nota_fiscal
 WHERE nd.np_numero_nota_fiscal_produtor IS NULL AND nd.tipo <> 'C'
UNION
SELECT decode(nd.tipo,'I','Inconsistência','Entrada'), ne.especie, ne.serie, ne.nota_entrada, ne.data_emissao, ne.data_entrada,
       f.razao_social, ne.valor_total, nd.id_nota_entrada_documentos, f.cgc, null, f.razao_social, null, null, null,
       nd.sequencial_nota_entrada, null, nd.nota_entrada_relacionada, nd.nota_saida_relacionada, null,
       nvl((SELECT sum(oc.frete) FROM palun_mat.ordem_compra oc WHERE oc.sequencial_ordem_compra IN
              (SELECT oce.sequencial_ordem_compra FROM palun_mat.ordem_compra_entregue oce, palun_mat.nota_entrada_documentos d2
                WHERE oce.sequencial_nota_entrada = d2.nota_entrada_relacionada
                  AND d2.sequencial_nota_entrada = nd.sequencial_nota_entrada)), 0),
       nfe.chave_acesso, nd.valor_rateio, null, null, null, null, nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
  JOIN palun_mat.nota_entrada ne ON ne.sequencial_nota_entrada = nd.nota_entrada_relacionada
  JOIN palun_mat.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor
  LEFT JOIN palun_nfe.nota_fiscal nfe ON nfe.id_nota_fiscal = ne.id_nota_fiscal
 WHERE nd.np_numero_nota_fiscal_produtor IS NULL AND nd.tipo <> 'C'
UNION
SELECT decode(nd.tipo,'I','Inconsistência','Saída'), ns.especie, ns.serie, ns.nota_saida, ns.data_emissao, ns.data_emissao,
       c.razao_social, ns.valor_total, nd.id_nota_entrada_documentos, null, null, null, null, null, null,
       nd.sequencial_nota_entrada, ns.sequencial_nota_saida, nd.nota_entrada_relacionada, nd.nota_saida_relacionada,
       ns.sequencial_romaneio, nvl(pd.valor_frete_pagar,0), nfe.chave_acesso, 0, null, null, null, null, nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = nd.nota_saida_relacionada
  LEFT JOIN palun_ven.pedido pd ON pd.sequencial_pedido = ns.sequencial_pedido
  JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente
  LEFT JOIN palun_nfe.nota_fiscal nfe ON nfe.id_nota_fiscal = ns.id_nota_fiscal
  LEFT JOIN palun_ven.romaneio rom ON rom.sequencial_romaneio = ns.sequencial_romaneio
 WHERE nd.np_numero_nota_fiscal_produtor IS NULL AND nd.tipo <> 'C'
UNION
SELECT decode(nd.tipo,'I','Inconsistência','Recebimento'), nfp.especie, nfp.serie, nfp.numero_nota_fiscal_produtor, nfp.data_emissao,
       nfp.data_emissao, c.razao_social, nfp.valor_total, nd.id_nota_entrada_documentos, c.cgc, null, c.razao_social,
       nfp.numero_nota_fiscal_produtor || ' - ' || to_char(nfp.data_emissao,'dd/mm/yyyy'),
       (SELECT min(rec.id_recebimento_gado) FROM palun_pec.recebimento_gado rec WHERE rec.id_ordem_compra_gado = nfp.id_ordem_compra_gado),
       nfp.id_nota_fiscal_produtor, nd.sequencial_nota_entrada, null, nd.nota_entrada_relacionada, nd.nota_saida_relacionada, null,
       nvl((SELECT rec.valor_frete FROM palun_pec.recebimento_gado rec WHERE rec.id_recebimento_gado =
              (SELECT min(r2.id_recebimento_gado) FROM palun_pec.recebimento_gado r2 WHERE r2.id_ordem_compra_gado = nfp.id_ordem_compra_gado)), 0),
       null, nd.valor_rateio, null, null, null, null, nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
  JOIN palun_pec.nota_fiscal_produtor nfp ON nfp.id_nota_fiscal_produtor = nd.id_nota_fiscal_produtor
  JOIN palun_mat.fornecedor c ON c.id_entidade = nfp.id_entidade
 WHERE nd.id_recebimento_gado IS NULL AND nd.np_numero_nota_fiscal_produtor IS NULL AND nd.tipo <> 'C'
UNION
SELECT decode(nd.tipo,'I','Inconsistência','Recebimento'), nfp.especie, nfp.serie, nfp.numero_nota_fiscal_produtor, nfp.data_emissao,
       nfp.data_emissao, c.razao_social, nfp.valor_total, nd.id_nota_entrada_documentos, c.cgc, null, c.razao_social,
       nfp.numero_nota_fiscal_produtor || ' - ' || to_char(nfp.data_emissao,'dd/mm/yyyy'), rec.id_recebimento_gado,
       nfp.id_nota_fiscal_produtor, nd.sequencial_nota_entrada, null, nd.nota_entrada_relacionada, nd.nota_saida_relacionada, null,
       nvl(rec.valor_frete,0), null, nd.valor_rateio, null, null, null, null, nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
  JOIN palun_pec.nota_fiscal_produtor nfp ON nfp.id_nota_fiscal_produtor = nd.id_nota_fiscal_produtor
  JOIN palun_mat.fornecedor c ON c.id_entidade = nfp.id_entidade
  JOIN palun_pec.recebimento_gado rec ON rec.id_recebimento_gado = nd.id_recebimento_gado
 WHERE nd.np_numero_nota_fiscal_produtor IS NULL AND nd.tipo <> 'C'
UNION
SELECT decode(nd.tipo,'I','Inconsistência','Recebimento'), nd.modelo, nd.serie, to_number(nd.numero_documento),
       to_date(nd.data_emissao,'dd/mm/yyyy'), to_date(nd.data_emissao,'dd/mm/yyyy'),
       null, 0, nd.id_nota_entrada_documentos, null, null,
       decode(nd.modelo,'NFP','NFP não encontrada','nfe não encontrada'), null, null, null, nd.sequencial_nota_entrada, null,
       nd.nota_entrada_relacionada, nd.nota_saida_relacionada, null, 0, nd.chave_acesso, nd.valor_rateio, null, null, null, null,
       nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
 WHERE nd.nota_entrada_relacionada IS NULL AND nd.nota_saida_relacionada IS NULL AND nd.id_nota_fiscal_produtor IS NULL
   AND nd.np_numero_nota_fiscal_produtor IS NULL AND nd.tipo <> 'C'
UNION
SELECT decode(nd.tipo,'I','Inconsistência','Nota Fiscal Produtor'), nd.np_especie, nd.np_serie, nd.np_numero_nota_fiscal_produtor,
       nd.np_data_emissao, nd.np_data_emissao, e.nome, nd.valor_rateio, nd.id_nota_entrada_documentos, e.cpf_cnpj, e.codigo_entidade,
       null, null, null, null, nd.sequencial_nota_entrada, null, nd.nota_entrada_relacionada, nd.nota_saida_relacionada, null, 0,
       nd.np_chave_acesso, nd.valor_rateio, nd.np_modelo_documento_fiscal, nd.np_id_propriedade_rural, pr.descricao,
       nd.np_id_entidade, nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
  JOIN palun_ven.entidade e ON e.id_entidade = nd.np_id_entidade
  LEFT JOIN palun_pec.propriedade_rural pr ON pr.id_propriedade_rural = nd.np_id_propriedade_rural
 WHERE nd.tipo IN ('P','I')
UNION
SELECT decode(nd.tipo,'C','CT-e','Saída'), to_char(ct.especie), to_char(ct.serie), ct.numero_documento, ct.data_emissao,
       ct.data_emissao, nvl(f.razao_social,c.razao_social), ct.valor_prestacao_servico_total, nd.id_nota_entrada_documentos,
       nvl(f.cgc,c.cgc), null, null, null, null, null, nd.sequencial_nota_entrada, null, nd.nota_entrada_relacionada,
       nd.nota_saida_relacionada, null, 0, ct.chave_acesso, nd.valor_rateio, null, null, null, null, nd.id_cte
  FROM palun_mat.nota_entrada_documentos nd
  JOIN palun_fis.cte ct ON ct.id_cte = nd.id_cte
  JOIN palun_mat.nota_entrada ne ON ne.sequencial_nota_entrada = nd.sequencial_nota_entrada
  LEFT JOIN palun_mat.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor
  LEFT JOIN palun_fin.cliente c ON c.codigo_cliente = ne.codigo_cliente
 WHERE nd.tipo = 'C' AND nd.sequencial_nota_entrada = :sequencial_nota_entrada)SQL";

// The invoice is filtered outside the union, so the bind covers all its branches; the CT-e branch
// repeats it under the same name. In the result TIPO is a word such as 'Entrada' or
// 'Inconsistência', not the letter stored in the table. Code that reads rows back must compare the
// word, while new rows are given the letter.
QString consultaDocumentos() {
    return QStringLiteral("SELECT /*PRG #1754*/ t.tipo, t.especie, t.serie, t.numero_documento, t.data_emissao, t.data_entrada, "
                          "t.cliente_fornecedor, t.valor_total, t.id_nota_entrada_documentos, t.codigo_fornecedor, t.codigo_entidade, "
                          "t.descricao_fornecedor, t.descricao_nota, t.id_recebimento_gado, t.id_nota_fiscal_produtor, "
                          "t.sequencial_nota_entrada, t.sequencial_nota_saida, t.nota_entrada_relacionada, t.nota_saida_relacionada, "
                          "t.sequencial_romaneio, t.valor_frete, t.chave_acesso, nvl(t.valor_rateio,0) valor_rateio, "
                          "t.np_modelo_documento_fiscal, t.np_id_propriedade_rural, t.desc_propriedade_rural, t.np_id_entidade, "
                          "t.id_cte FROM (") +
           QString::fromUtf8(kUniao) + QStringLiteral(") t WHERE t.sequencial_nota_entrada = :sequencial_nota_entrada");
}

// Money compared by its cents.
qint64 centavos(double v) { return std::llround(v * 100); }

// Null unless a reference is being added or modified, since mostraReferencia sets the global only
// for that time. Callers have to test it.
TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* dialogo() { return F_Nota_entrada_Detalhe_Documento_Referenciados_Novo; }

// The open page of the dialog tells the post rules which kind of document is being stored. Null
// when there is no dialog or no page control.
ui::TabSheet* paginaDoDialogo() {
    auto* d = dialogo();
    return d && d->pc_Notas ? d->pc_Notas->ActivePage() : nullptr;
}

// An edit that is null or has no field reads as empty, so the rules can ask for the text without
// testing the control first.
QString textoDe(ui::DBEdit* e) { return e && e->Field() ? e->Field()->DisplayText().trimmed() : QString(); }

// Only tells the user and returns. The caller has to stop the operation itself, by returning false
// or -1 or by calling Abort.
void informa(const QString& texto) { ui::MessageDlg(texto, ui::mtInformation, ui::mbOK); }

}  // namespace

// Prepares the tab: statements and queries first, then their data sources, then the controls that
// use them. No query is opened here; abreDocumentosRelacionados does that once there is an
// invoice.
void TF_Nota_Entrada_Detalhe_Novo::criaDocumentosRelacionados() {
    // A relation of 0 is stored as NULL by the decodes, which is why the post rules write 0 on the
    // side that does not apply. The np_ columns are filled only for type 'P'. The insert tests the
    // row's :tipo, but the update tests the stored column, because a row read back carries a word
    // in TIPO instead of the letter. The update does not change the type.
    UPD_DocumentosRelacionados = Atualizacao(
        QStringLiteral("UPD_DocumentosRelacionados"),
        QStringLiteral("insert into palun_mat.nota_entrada_documentos( id_nota_entrada_documentos, sequencial_nota_entrada, "
                       "nota_entrada_relacionada, nota_saida_relacionada, id_nota_fiscal_produtor, tipo, id_recebimento_gado, valor_rateio, "
                       "sequencial_romaneio, np_modelo_documento_fiscal, np_especie, np_chave_acesso, np_numero_nota_fiscal_produtor, "
                       "np_serie, np_id_propriedade_rural, np_id_entidade, np_data_emissao, id_cte) values (:id_nota_entrada_documentos, "
                       ":sequencial_nota_entrada, decode(:nota_entrada_relacionada, 0, NULL, :nota_entrada_relacionada), "
                       "decode(:nota_saida_relacionada, 0, NULL, :nota_saida_relacionada), :id_nota_fiscal_produtor, :tipo, "
                       ":id_recebimento_gado, :valor_rateio, :sequencial_romaneio, decode(:tipo,'P',:np_modelo_documento_fiscal,null), "
                       "decode(:tipo,'P',:especie,null), decode(:tipo,'P',:chave_acesso,null), decode(:tipo,'P',:numero_documento,null), "
                       "decode(:tipo,'P',:serie,null), decode(:tipo,'P',:np_id_propriedade_rural,null), "
                       "decode(:tipo,'P',:np_id_entidade,null), decode(:tipo,'P',:data_emissao,null), :id_cte)"),
        QStringLiteral("update palun_mat.nota_entrada_documentos set nota_entrada_relacionada = decode(:nota_entrada_relacionada, 0, NULL, "
                       ":nota_entrada_relacionada), nota_saida_relacionada = decode(:nota_saida_relacionada, 0, NULL, "
                       ":nota_saida_relacionada), id_nota_fiscal_produtor = :id_nota_fiscal_produtor, ID_RECEBIMENTO_GADO = "
                       ":ID_RECEBIMENTO_GADO, valor_rateio = :valor_rateio, sequencial_romaneio = :sequencial_romaneio, "
                       "np_modelo_documento_fiscal = decode(tipo,'P',:np_modelo_documento_fiscal,null), np_especie = "
                       "decode(tipo,'P',:especie,null), np_chave_acesso = decode(tipo,'P',:chave_acesso,null), "
                       "np_numero_nota_fiscal_produtor = decode(tipo,'P',:numero_documento,null), np_serie =decode(tipo,'P', :serie,null), "
                       "np_id_propriedade_rural = decode(tipo,'P',:np_id_propriedade_rural,null), np_id_entidade = "
                       "decode(tipo,'P',:np_id_entidade,null), np_data_emissao = decode(tipo,'P',:data_emissao,null), id_cte = :id_cte "
                       "where id_nota_entrada_documentos = :old_id_nota_entrada_documentos"),
        QString());
    q_DocumentosRelacionados = consultas::Nova(QStringLiteral("q_DocumentosRelacionados"), consultaDocumentos());
    // A post goes to the cache first and reaches the table through the statements of
    // UPD_DocumentosRelacionados when the updates are applied. The union itself could not be
    // updated.
    q_DocumentosRelacionados->setCachedUpdates(true);
    q_DocumentosRelacionados->setUpdateObject(UPD_DocumentosRelacionados.get());
    // The union gives no column a declared type: the row's values keep theirs.
    for (const char* c : {"NUMERO_DOCUMENTO", "VALOR_TOTAL", "ID_NOTA_ENTRADA_DOCUMENTOS", "CODIGO_ENTIDADE", "ID_RECEBIMENTO_GADO",
                          "ID_NOTA_FISCAL_PRODUTOR", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_SAIDA", "NOTA_ENTRADA_RELACIONADA",
                          "NOTA_SAIDA_RELACIONADA", "SEQUENCIAL_ROMANEIO", "VALOR_FRETE", "VALOR_RATEIO", "NP_MODELO_DOCUMENTO_FISCAL",
                          "NP_ID_PROPRIEDADE_RURAL", "NP_ID_ENTIDADE", "ID_CTE"})
        q_DocumentosRelacionados->addField(QLatin1String(c), db::FieldType::Float);
    // The rules below test and read DATA_EMISSAO as a date, so it is declared as one whichever
    // branch the row came from.
    for (const char* c : {"DATA_EMISSAO", "DATA_ENTRADA"}) q_DocumentosRelacionados->addField(QLatin1String(c), db::FieldType::DateTime);
    for (const char* c : {"TIPO", "ESPECIE", "SERIE", "CLIENTE_FORNECEDOR", "CODIGO_FORNECEDOR", "DESCRICAO_FORNECEDOR", "DESCRICAO_NOTA",
                          "CHAVE_ACESSO", "DESC_PROPRIEDADE_RURAL"})
        q_DocumentosRelacionados->addField(QLatin1String(c), db::FieldType::String, 100);
    ds_DocumentosRelacionados = std::make_unique<db::DataSource>(QStringLiteral("ds_DocumentosRelacionados"), q_DocumentosRelacionados.get());
    // The handlers hang on the dataset, not on the dialog, so a row inserted or posted from
    // anywhere gets its defaults and passes the rules.
    q_DocumentosRelacionados->AfterOpen = [this](db::DataSet& d) { q_DocumentosRelacionadosAfterOpen(d); };
    q_DocumentosRelacionados->AfterInsert = [this](db::DataSet& d) { q_DocumentosRelacionadosAfterInsert(d); };
    q_DocumentosRelacionados->BeforePost = [this](db::DataSet& d) { q_DocumentosRelacionadosBeforePost(d); };

    // The five codes are what the header stores in TIPO_DOCUMENTOS_RELACIONADOS. This code
    // compares them literally, so a code changed here must be changed in those comparisons as
    // well.
    Q_TipoDocRelacionados = consultas::Nova(
        QStringLiteral("Q_TipoDocRelacionados"),
        QStringLiteral("SELECT 'NE' codigo, 'Nota Entrada' descricao FROM dual UNION ALL SELECT 'NS', 'Nota Saída' FROM dual UNION ALL "
                       "SELECT 'RG', 'Recebimento de Gado' FROM dual UNION ALL SELECT 'NP', 'Nota Fiscal Produtor' FROM dual UNION ALL "
                       "SELECT 'CT', 'CT-e' FROM dual"));
    DS_TipoDocRelacionados = std::make_unique<db::DataSource>(QStringLiteral("DS_TipoDocRelacionados"), Q_TipoDocRelacionados.get());
    // Used for a whole loading list, one execution per outgoing invoice. It takes its key from the
    // sequence itself and writes straight to the table, past the dataset's cache and its post
    // rules. As in the update object, a relation of 0 becomes NULL.
    Q_InsereNotasRomaneioRef = consultas::Nova(
        QStringLiteral("Q_InsereNotasRomaneioRef"),
        QStringLiteral("begin insert into palun_mat.nota_entrada_documentos( id_nota_entrada_documentos, sequencial_nota_entrada, "
                       "nota_entrada_relacionada, nota_saida_relacionada, tipo, sequencial_romaneio)values "
                       "(palun_mat.sq_nota_entrada_documentos.nextval, :sequencial_nota_entrada, decode(:nota_entrada_relacionada, 0, "
                       "NULL, :nota_entrada_relacionada), decode(:nota_saida_relacionada, 0, NULL, :nota_saida_relacionada), :tipo, "
                       ":sequencial_romaneio); end;"));

    // The kind of document is a property of the invoice, not of a row: the combo writes the code
    // to the header, and the related rows all follow it.
    dbcomboTipo->setDataField(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS"));
    dbcomboTipo->setListSource(DS_TipoDocRelacionados.get());
    dbcomboTipo->setKeyField(QStringLiteral("CODIGO"));
    dbcomboTipo->setListField(QStringLiteral("DESCRICAO"));
    checkRateioManual->setDataField(QStringLiteral("RATEIO_MANUAL"));
    // The field holds 1 or 0, and the code reads it with AsInteger; the two texts have to stay
    // numeric.
    checkRateioManual->setValueChecked(QStringLiteral("1"));
    checkRateioManual->setValueUnchecked(QStringLiteral("0"));
    // Both controls work on the header, so they go on the form's list of header controls instead
    // of being given the tab's data source.
    controlesCabecalho_.push_back(dbcomboTipo);
    controlesCabecalho_.push_back(checkRateioManual);

    ui::DBGrid* g = grd_DocumentosRelacionados;
    // Rows are changed through the dialog, where the rules know which page the user is on.
    g->setReadOnly(true);
    g->setDataSource(ds_DocumentosRelacionados.get());
    struct Coluna {
        const char *campo, *titulo;
        int largura;
    };
    // Issue date and entry date are both defined here; entraDocumentosRelacionados shows one or
    // the other according to the document type. The share and freight columns are switched on and
    // off as well.
    for (const Coluna& c : {Coluna{"VALOR_RATEIO", "Rateio", 80}, {"ESPECIE", "Espécie", 60}, {"SERIE", "Série", 50},
                            {"NUMERO_DOCUMENTO", "Documento", 90}, {"DATA_ENTRADA", "Data Entrada", 85}, {"DATA_EMISSAO", "Data Emissão", 85},
                            {"CLIENTE_FORNECEDOR", "Cliente/Fornecedor", 240}, {"VALOR_TOTAL", "Valor Documento", 100},
                            {"VALOR_FRETE", "Valor Frete", 90}, {"SEQUENCIAL_ROMANEIO", "Romaneio", 80}})
        g->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    for (const char* c : {"VALOR_RATEIO", "VALOR_TOTAL", "VALOR_FRETE"})
        g->columnByField(QLatin1String(c))->setSummary(ui::SummaryKind::Sum, QStringLiteral(" ,0.00;- ,0.00"));
    auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenuDocRelacionados"));
    MenuDocAdiciona = new ui::MenuItem(menu, QStringLiteral("MenuDocAdiciona"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
    MenuDocModifica =
        new ui::MenuItem(menu, QStringLiteral("MenuDocModifica"), QStringLiteral("Modifica"), QKeySequence(Qt::ALT | Qt::Key_Return));
    MenuDocExclui =
        new ui::MenuItem(menu, QStringLiteral("MenuDocExclui"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    g->setPopupMenu(menu);
    MenuDocAdiciona->OnClick = [this](QObject*) { b_addDocumentosRelacionados->Click(); };
    MenuDocModifica->OnClick = [this](QObject*) { b_addDocumentosRelacionados->Click(); };
    // Goes through the button, so the menu entry and its shortcut get the same checks and the same
    // question as a click.
    MenuDocExclui->OnClick = [this](QObject*) { b_delDocumentosRelacionados->Click(); };
    b_addDocumentosRelacionados->OnClick = [this](QObject* s) { b_addDocumentosRelacionadosClick(s); };
    B_modificaRef->OnClick = [this](QObject* s) { B_modificaRefClick(s); };
    b_delDocumentosRelacionados->OnClick = [this](QObject* s) { b_delDocumentosRelacionadosClick(s); };
    // Choosing an entry runs the handler that resets the manual apportionment;
    // atualizaTipoDocumentos calls the same handler directly.
    dbcomboTipo->OnSelect = [this](QObject* s) { dbcomboTipoCloseUp(s); };
    checkRateioManual->OnClick = [this](QObject* s) { checkRateioManualClick(s); };
}

// ---- opening and the type controls ----

void TF_Nota_Entrada_Detalhe_Novo::reabreDocumentosRelacionados() {
    // Closed before the parameter is set, so the rows that come back belong to the header's
    // current invoice and include what was written straight to the table.
    q_DocumentosRelacionados->Close();
    q_DocumentosRelacionados->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q_DocumentosRelacionados->Open();
}

// Fills the tab for the current invoice and sets its controls from the status and the rows found.
// The query must be reopened first, because the locks below depend on whether it is empty.
void TF_Nota_Entrada_Detalhe_Novo::abreDocumentosRelacionados() {
    reabreDocumentosRelacionados();
    reabre(*Q_TipoDocRelacionados);
    const QString s = situacao();
    // The whole tab is switched first, and the two controls are narrowed down afterwards. In the
    // other order this call could enable again what had just been locked. On an invoice with
    // status F or C the tab is off.
    HabilitaControles(tsDocumentosRelacionados, s != QLatin1String("F") && s != QLatin1String("C"));
    // All the documents of an invoice are of one kind, so the kind and the way of apportioning can
    // no longer be changed once a row exists.
    if (!q_DocumentosRelacionados->IsEmpty()) {
        dbcomboTipo->setEnabled(false);
        checkRateioManual->setEnabled(false);
    } else {
        // Manual apportionment exists only for incoming invoices. With type NE and status D the
        // box is visible and enabled, with NE and F it is visible but disabled, and with NS it is
        // hidden.
        const bool ne = campo(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS")).AsString() == QLatin1String("NE");
        checkRateioManual->setVisible(ne);
        checkRateioManual->setEnabled(ne && s != QLatin1String("F") && s != QLatin1String("C"));
    }
    // The share column follows the header's flag, whatever the rows contain.
    grd_DocumentosRelacionados->columnByField(QStringLiteral("VALOR_RATEIO"))
        ->setVisible(campo(QStringLiteral("RATEIO_MANUAL")).AsInteger() != 0);
}

// Brings the tab's columns in line with the document type. Unlike abreDocumentosRelacionados it
// does not read the rows again.
void TF_Nota_Entrada_Detalhe_Novo::entraDocumentosRelacionados() {
    if (!Q_Parametros->Active()) reabreParametros();
    if (!q_DocumentosRelacionados->IsEmpty()) {
        dbcomboTipo->setEnabled(false);
        checkRateioManual->setEnabled(false);
    }
    const QString tipo = campo(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS")).AsString();
    // The query must be open and hold a row before the field is read, otherwise there is no value
    // to compare. Without a parameter row the freight column stays hidden.
    const bool fechamentoFrete = Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
                                 Q_Parametros->FieldByName(QStringLiteral("FECHAMENTO_FRETE_FATURAMENTO")).AsInteger() == 1;
    // Three conditions together show the freight: outgoing invoices as the type, an invoice that
    // is itself for freight, and the company's parameter at 1. dbcomboTipoCloseUp tests the same
    // three, so keep both places alike.
    grd_DocumentosRelacionados->columnByField(QStringLiteral("VALOR_FRETE"))
        ->setVisible(tipo == QLatin1String("NS") && campo(QStringLiteral("EH_FRETE")).AsInteger() == 1 && fechamentoFrete);
    // A CT-e is listed by its issue date and the other kinds by their entry date. For a CT-e the
    // union puts the issue date in both columns, so a second one would only repeat it.
    grd_DocumentosRelacionados->columnByField(QStringLiteral("DATA_EMISSAO"))->setVisible(tipo == QLatin1String("CT"));
    grd_DocumentosRelacionados->columnByField(QStringLiteral("DATA_ENTRADA"))->setVisible(tipo != QLatin1String("CT"));
}

// To be called after the rows have been reopened. The first document locks the type, and deleting
// the last one frees it again.
void TF_Nota_Entrada_Detalhe_Novo::atualizaTipoDocumentos() {
    if (!q_DocumentosRelacionados->IsEmpty()) {
        dbcomboTipo->setEnabled(false);
        checkRateioManual->setEnabled(false);
        return;
    }
    dbcomboTipo->setEnabled(true);
    // The combo's handler is run by hand, so that the apportionment box and the columns match the
    // type although nothing was selected.
    dbcomboTipoCloseUp(dbcomboTipo);
}

// Applies the rules that go with the chosen type. Any type other than NE gives up manual
// apportionment, both on screen and in the header.
void TF_Nota_Entrada_Detalhe_Novo::dbcomboTipoCloseUp(QObject*) {
    const QString tipo = campo(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS")).AsString();
    if (tipo != QLatin1String("NE")) {
        checkRateioManual->setVisible(false);
        checkRateioManual->setEnabled(false);
        db::Field& rateio = campo(QStringLiteral("RATEIO_MANUAL"));
        // The header is put into edit mode only when the flag has to change, so merely looking at
        // the tab does not start an edit. A null flag is turned into 0 as well.
        if (rateio.IsNull() || rateio.AsInteger() != 0) {
            if (!emEdicao()) lista().Edit();
            rateio.setAsInteger(0);
        }
        // No click happened here, so the handler is called to bring the share column in line with
        // the box.
        checkRateioManualClick(checkRateioManual);
    } else {
        // For NE the box is offered but its value is left as it was; the user decides.
        checkRateioManual->setVisible(true);
        checkRateioManual->setEnabled(true);
    }
    const bool fechamentoFrete = Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
                                 Q_Parametros->FieldByName(QStringLiteral("FECHAMENTO_FRETE_FATURAMENTO")).AsInteger() == 1;
    grd_DocumentosRelacionados->columnByField(QStringLiteral("VALOR_FRETE"))
        ->setVisible(tipo == QLatin1String("NS") && campo(QStringLiteral("EH_FRETE")).AsInteger() == 1 && fechamentoFrete);
}

void TF_Nota_Entrada_Detalhe_Novo::checkRateioManualClick(QObject*) {
    // Changes only what is seen. The rule that a share must be given is kept by the BeforePost
    // handler, which reads the header's flag instead of this box.
    grd_DocumentosRelacionados->columnByField(QStringLiteral("VALOR_RATEIO"))->setVisible(checkRateioManual->Checked());
}

void TF_Nota_Entrada_Detalhe_Novo::q_DocumentosRelacionadosAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR_TOTAL", "VALOR_FRETE", "VALOR_RATEIO"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral("0.00"));
    // The mask groups 2 + 4 + 14 + 2 + 3 + 9 + 9 + 1 = 44 digits, and the group of fourteen is the
    // CNPJ. The 0 after the first semicolon asks for the digits without their separators. The NFe
    // check in BeforePost counts on that when it cuts the CNPJ out by position.
    d.FieldByName(QStringLiteral("CHAVE_ACESSO")).setEditMask(QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"));
}

// ---- add, modify, delete ----

namespace {

// Runs one add or modify in a dialog of its own, released afterwards whatever happened.
void mostraReferencia(TF_Nota_Entrada_Detalhe_Novo& d, bool Altera) {
    // The global has to be set before the dialog starts to work, because the post rules find the
    // open page and the chosen invoice through it.
    F_Nota_entrada_Detalhe_Documento_Referenciados_Novo = ui::CreateForm<TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo>(nullptr);
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* f = F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
    // As a local object it also runs when an exception leaves the function, for instance from a
    // rule that refuses the row.
    struct Libera {
        TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* f;
        ~Libera() {
            // The global is cleared only if it still points at this dialog. The data sources are
            // unlinked before the release, so the dialog no longer depends on the form's datasets
            // when it goes.
            if (F_Nota_entrada_Detalhe_Documento_Referenciados_Novo == f) F_Nota_entrada_Detalhe_Documento_Referenciados_Novo = nullptr;
            f->LigaDados(nullptr, nullptr);
            ui::Free(f);
        }
    } libera{f};
    // The dialog edits the rows of the form's own dataset and reads the header through the second
    // source. Both must be linked before it starts adding or modifying.
    f->LigaDados(d.ds_DocumentosRelacionados.get(), d.DS_Lista());
    if (Altera)
        f->AlteraRegistro(*d.q_DocumentosRelacionados);
    else
        f->NovoRegistro(*d.q_DocumentosRelacionados);
    // Read again from the table, because a loading list's invoices were inserted past the dataset
    // and the placeholder row must go. The type controls are then set from the fresh rows.
    d.reabreDocumentosRelacionados();
    d.atualizaTipoDocumentos();
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::b_addDocumentosRelacionadosClick(QObject*) {
    // The menu entry calls the button's Click, so the handler tests the enabled state itself.
    if (!b_addDocumentosRelacionados->isEnabled()) return;
    if (emEdicao()) {
        // The related rows carry the invoice's key, and the value still to be apportioned is
        // computed from the stored total. A header still being edited is therefore saved first and
        // then put back into edit mode.
        Grava();
        lista().Edit();
    }
    // Makes sure the dataset is open for this invoice before the dialog inserts into it.
    reabreDocumentosRelacionados();
    mostraReferencia(*this, false);
}

void TF_Nota_Entrada_Detalhe_Novo::B_modificaRefClick(QObject*) {
    if (!B_modificaRef->isEnabled() || !q_DocumentosRelacionados->Active() || q_DocumentosRelacionados->IsEmpty()) return;
    // The word comes from the union's decode of type 'I'. Such a row is refused only while the
    // header is being edited, and the user is told to delete it and enter it again.
    if (q_DocumentosRelacionados->FieldByName(QStringLiteral("TIPO")).AsString() == QStringLiteral("Inconsistência") &&
        lista().State() == db::DataSetState::Edit)
        Recusa(QStringLiteral("Operação Não Permitida! Não é possível alterar este registro pois não foi encontrado no sistema após a "
                              "importação!Por favor, exclua e lance-o novamente!"),
               ui::mtWarning, nullptr);
    // The header goes to the database before the dialog opens, since the sums and searches made by
    // the rules read stored data.
    gravaCabecalho();
    mostraReferencia(*this, true);
}

// Deletes the current row directly in the table, after a question. Nothing goes through the
// dataset's cache, so the rows have to be read again afterwards.
void TF_Nota_Entrada_Detalhe_Novo::b_delDocumentosRelacionadosClick(QObject*) {
    if (!b_delDocumentosRelacionados->isEnabled() || !q_DocumentosRelacionados->Active() || q_DocumentosRelacionados->IsEmpty()) return;
    if (ui::MessageDlg(QStringLiteral("Confirma exclusão do registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // The block commits by itself: the deletion stands even if the header's edit is cancelled
    // later.
    consultas::Executa(QStringLiteral("begin delete from palun_mat.nota_entrada_documentos where id_nota_entrada_documentos = :id; commit; end;"),
            {{QStringLiteral("id"), q_DocumentosRelacionados->FieldByName(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).Value()}});
    reabreDocumentosRelacionados();
    // Deleting the last document makes the type selectable again, which is why this follows the
    // reopening.
    atualizaTipoDocumentos();
}

// ---- the new row and the post rules ----

void TF_Nota_Entrada_Detalhe_Novo::q_DocumentosRelacionadosAfterInsert(db::DataSet& d) {
    auto f = [&d](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    // The key is fetched at insertion, not at the save, because validaValorRateioDocRel needs it
    // to leave this row out of the sum.
    f("ID_NOTA_ENTRADA_DOCUMENTOS").setValue(ProximaSequencia(QStringLiteral("palun_mat.sq_nota_entrada_documentos")));
    // With manual apportionment the new row proposes what is still open, and the user can change
    // it. On an invoice of 1000.00 with 600.00 already shared out, it starts with 400.00.
    if (campo(QStringLiteral("RATEIO_MANUAL")).AsInteger() == 1) f("VALOR_RATEIO").setValue(retornaValorPendenteRel());
    // From here on the defaults are for a producer's invoice, which is typed in full; the other
    // kinds leave with just the key and the share.
    if (campo(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS")).AsString() != QLatin1String("NP")) return;
    f("ESPECIE").setAsString(QStringLiteral("NFP"));
    // Supplier and property are taken over only as a pair, because the post rules check that the
    // property belongs to the entity. If either is missing on the header, the fields start empty.
    if (campo(QStringLiteral("CODIGO_FORNECEDOR")).IsNull() || campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).IsNull()) {
        for (const char* c : {"CODIGO_FORNECEDOR", "CLIENTE_FORNECEDOR", "NP_ID_PROPRIEDADE_RURAL", "DESC_PROPRIEDADE_RURAL"}) f(c).Clear();
    } else {
        // BeforePost looks the producer up by this code, so it must be filled together with the
        // property.
        f("CODIGO_ENTIDADE").setValue(campo(QStringLiteral("CODIGO_FORNECEDOR")).Value());
        f("CLIENTE_FORNECEDOR").setValue(campo(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).Value());
        f("NP_ID_PROPRIEDADE_RURAL").setValue(campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).Value());
        f("DESC_PROPRIEDADE_RURAL").setValue(campo(QStringLiteral("DESC_PROPRIEDADE_RURAL")).Value());
    }
    f("DATA_EMISSAO").setValue(campo(QStringLiteral("DATA_EMISSAO")).Value());
    // Set here because no branch of BeforePost sets it for this kind. The insert statement writes
    // the np_ columns only when it finds this letter.
    f("TIPO").setAsString(QStringLiteral("P"));
    // A starting value, since a null model is refused when the row is posted.
    f("NP_MODELO_DOCUMENTO_FISCAL").setAsInteger(4);
}

// The part of the invoice's stored total that no document has taken yet. The LEFT JOIN keeps an
// invoice without documents, and NVL makes its sum 0 rather than null, so the whole total is
// returned. Rows not yet written to the table are not seen.
double TF_Nota_Entrada_Detalhe_Novo::retornaValorPendenteRel() {
    auto q = consultas::Abre(QStringLiteral("SELECT ne.valor_total - sum(nvl(t.valor_rateio,0)) valor_Rateio from palun_mat.nota_entrada ne LEFT JOIN "
                                 "palun_mat.nota_entrada_documentos t ON ne.sequencial_nota_entrada = t.sequencial_nota_entrada WHERE "
                                 "ne.sequencial_nota_entrada = :sequencial_nota_entrada GROUP BY ne.valor_total"),
                  {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    // An invoice that is not in the table yet has nothing to apportion.
    if (q->IsEmpty()) return 0;
    const double pendente = q->Fields(0).AsFloat();
    // If the shares exceed the total, as they can when the invoice's value is lowered later, the
    // proposal is 0 instead of a negative amount.
    return pendente > 0 ? pendente : 0;
}

// Refuses the row being posted if it would take the shares past the invoice's total. The row is
// left out of the stored sum by its key and its new value added by hand, so modifying 400.00 to
// 300.00 is not counted as 700.00.
void TF_Nota_Entrada_Detalhe_Novo::validaValorRateioDocRel() {
    auto q = consultas::Abre(QStringLiteral("SELECT sum(nvl(t.valor_rateio,0)) valor_Rateio from palun_mat.nota_entrada_documentos t WHERE "
                                 "t.sequencial_nota_entrada = :sequencial_nota_entrada and t.id_nota_entrada_documentos <> "
                                 ":id_nota_entrada_documentos"),
                  {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                   {QStringLiteral("id_nota_entrada_documentos"),
                    q_DocumentosRelacionados->FieldByName(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).Value()}});
    const double outros = q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
    const double total = campo(QStringLiteral("VALOR_TOTAL")).AsFloat();
    // Compared in whole cents, so rounding noise in the sums cannot refuse an exact fit. On a
    // total of 1000.00 with 600.00 from the others, 400.00 passes and 400.01 is refused. The total
    // is the header's field on the form, not the stored one.
    if (centavos(outros + q_DocumentosRelacionados->FieldByName(QStringLiteral("VALOR_RATEIO")).AsFloat()) > centavos(total))
        Recusa(QStringLiteral("Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ ") + core::FloatToStr(outros) +
                   QStringLiteral(" ultrapassou o valor da nota Fiscal R$ ") + campo(QStringLiteral("VALOR_TOTAL")).AsString() +
                   QStringLiteral("! Por Favor Verifique!"),
               ui::mtError, nullptr);
}

// True means that the document is still free to be related; false comes after the user has been
// told. Only this invoice's references are searched, so the same document may be named by another
// invoice.
bool TF_Nota_Entrada_Detalhe_Novo::verificaNotaRelacionada(const core::Variant& nota_relacionada) {
    // The key alone does not say which table it belongs to, so the dialog's open page chooses the
    // column. Without a dialog, or on another page, the key is taken for an outgoing invoice.
    const bool entrada = dialogo() && paginaDoDialogo() == dialogo()->ts_nota_entrada;
    auto q = consultas::Abre(QStringLiteral("select 1 from palun_mat.nota_entrada_documentos where sequencial_nota_entrada = :sequencial_nota_entrada ") +
                      (entrada ? QStringLiteral("and nota_entrada_relacionada = :nota_relacionada")
                               : QStringLiteral("and nota_saida_relacionada = :nota_relacionada")),
                  {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                   {QStringLiteral("nota_relacionada"), nota_relacionada}});
    if (q->IsEmpty()) return true;
    informa(QStringLiteral("Documento já relacionado!"));
    return false;
}

bool TF_Nota_Entrada_Detalhe_Novo::verificaRomaneioRelacionado(const core::Variant& nota_relacionada, const core::Variant& romaneio) {
    // The loading list's transshipment and the category's permission are read; neither refuses.
    const core::Variant rom = core::VarIsNull(romaneio)
                                  ? BuscaCampo(QStringLiteral("palun_mat.nota_saida"), QStringLiteral("sequencial_romaneio"),
                                               QStringLiteral("sequencial_nota_saida"), {}, nota_relacionada)
                                  : romaneio;
    (void)BuscaCampo(QStringLiteral("palun_ven.romaneio"), QStringLiteral("transbordo_carga"), QStringLiteral("sequencial_romaneio"), {}, rom);
    (void)consultas::Abre(QStringLiteral("select permite_relacionar_romaneio from palun_mat.categoria_nota_entrada where sequencial_categoria_entrada = "
                              ":categoria_entrada"),
               {{QStringLiteral("categoria_entrada"), campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()}});
    return true;
}

// Turns the number, series and kind typed in the row into the key of the invoice meant. It returns
// -1 after telling the user why, when there is no match, more than one match, or an invoice that
// may not be related. Callers must test for -1 before using the result.
double TF_Nota_Entrada_Detalhe_Novo::sequencial_nota(TTipo_Nota tipo_nota) {
    db::DataSet& d = *q_DocumentosRelacionados;
    auto f = [&d](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    std::unique_ptr<db::Query> q;
    if (tipo_nota == tn_Entrada) {
        // With no CGC given, the bind carries the word 'null', and the query then accepts any
        // customer or supplier.
        const QString cgc = f("CODIGO_FORNECEDOR").AsString().trimmed();
        // An incoming invoice may belong to a customer or to a supplier, so both are searched.
        // UNION drops the second copy of an invoice found both ways, which would otherwise count
        // as ambiguous. The analytic count repeats the number of matches on each row, so the first
        // row is enough to tell whether there are several.
        q = consultas::Abre(QStringLiteral("select count(t.sequencial_nota_entrada) over() quantidade, t.sequencial_nota_entrada, t.situacao from ( "
                                "select n.sequencial_nota_entrada, n.situacao from palun_mat.nota_entrada n, palun_fin.cliente c where "
                                "n.codigo_cliente = c.codigo_cliente and n.nota_entrada = :nota_entrada and n.serie = :serie and n.especie = "
                                ":especie and (c.cgc = :cgc or :cgc = 'null') union select n.sequencial_nota_entrada, n.situacao from "
                                "palun_mat.nota_entrada n, palun_mat.fornecedor f where n.codigo_fornecedor = f.codigo_fornecedor and "
                                "n.nota_entrada = :nota_entrada and n.serie = :serie and n.especie = :especie and (f.cgc = :cgc or :cgc = "
                                "'null') )t"),
                 {{QStringLiteral("nota_entrada"), f("NUMERO_DOCUMENTO").Value()},
                  {QStringLiteral("serie"), f("SERIE").Value()},
                  {QStringLiteral("especie"), f("ESPECIE").Value()},
                  {QStringLiteral("cgc"), cgc.isEmpty() ? QStringLiteral("null") : cgc}});
    } else {
        // An empty loading list, series or kind matches any.
        auto ouTodos = [&](const char* c) {
            // An empty text is passed as null, which is what makes the ":x is null or" tests in
            // the statement let the condition go.
            const QString t = f(c).AsString().trimmed();
            return t.isEmpty() ? core::Variant() : core::Variant(t);
        };
        q = consultas::Abre(QStringLiteral("select count(n.sequencial_nota_saida) over() quantidade, n.sequencial_nota_saida, n.situacao from "
                                "palun_mat.nota_saida n where n.nota_saida = :nota_saida and (:romaneio is null or n.sequencial_romaneio = "
                                ":romaneio) and (:serie is null or n.serie = :serie) and (:especie is null or n.especie = :especie)"),
                 {{QStringLiteral("nota_saida"), f("NUMERO_DOCUMENTO").Value()},
                  {QStringLiteral("romaneio"), ouTodos("SEQUENCIAL_ROMANEIO")},
                  {QStringLiteral("serie"), ouTodos("SERIE")},
                  {QStringLiteral("especie"), ouTodos("ESPECIE")}});
    }
    const bool entrada = tipo_nota == tn_Entrada;
    if (q->IsEmpty()) {
        informa(entrada ? QStringLiteral("A nota de entrada informada não foi localizada. Por favor, verifique os dados!")
                        : QStringLiteral("A nota de saída informada não foi localizada. Por favor, verifique os dados!"));
        return -1;
    }
    // The data typed do not single out one invoice. Nothing is picked for the user, who is sent to
    // the search button instead.
    if (q->FieldByName(QStringLiteral("quantidade")).AsInteger() > 1) {
        informa((entrada ? QStringLiteral("Existe mais de uma nota de entrada cadastrada com os parametros informados. ")
                         : QStringLiteral("Existe mais de uma nota de saída cadastrada com os parametros informados. ")) +
                QStringLiteral("\n") + QStringLiteral("Por favor, localize a nota desejada pelo botão de pesquisa!"));
        return -1;
    }
    // Both statements give the key as their second column, after the count, so one index serves
    // for both kinds.
    const double sequencia = q->Fields(1).AsFloat();
    // Checked only for incoming invoices: an outgoing one has its key from another table, where an
    // equal number means nothing.
    if (entrada && sequencia == campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat()) {
        informa(QStringLiteral("Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela mesma!"));
        return -1;
    }
    const QString sit = q->FieldByName(QStringLiteral("situacao")).AsString();
    // Only the first letter is looked at. The message covers both cases, cancelled and denied.
    if (sit.startsWith(QLatin1Char('C')) || sit.startsWith(QLatin1Char('R'))) {
        informa(QStringLiteral("Operação não permitida! Nota Fiscal Cancelada ou Denegada!"));
        return -1;
    }
    return sequencia;
}

// Decides whether the row may be stored and completes it. The dialog's open page gives the kind of
// reference, then come the rules for manual apportionment, and last those for a producer's
// invoice. A refusal leaves the handler, so the row is not posted and stays open for correction.
void TF_Nota_Entrada_Detalhe_Novo::q_DocumentosRelacionadosBeforePost(db::DataSet& d) {
    auto f = [&d](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* dlg = dialogo();
    // Without a dialog the page is null, the rules tied to a page are skipped, and the row is
    // judged by its own fields.
    ui::TabSheet* pagina = paginaDoDialogo();
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Set on each post, so the row belongs to the header's invoice whatever the dialog left in the
    // field.
    f("SEQUENCIAL_NOTA_ENTRADA").setValue(nota);
    // The state is noted once, because an edit of a stored row has to be treated differently
    // below.
    const bool insercao = d.State() == db::DataSetState::Insert;

    if (dlg && pagina == dlg->TabCTe && textoDe(dlg->edtNumeroCTe).isEmpty()) Recusa(QStringLiteral("Operação não permitida! CTe não informado!"), ui::mtInformation, nullptr);

    if (dlg && pagina == dlg->ts_nota_entrada) {
        // The invoice can be given in two ways, by typing its number or by choosing it, which
        // leaves the key in the dialog. Only when both are missing is there nothing to go by.
        if (textoDe(dlg->edt_numero_nota_ne).isEmpty() && core::VarIsNull(dlg->nota_entrada_relacionada))
            Recusa(QStringLiteral("Operação não permitida! Uma nota de entrada deve ser informada!"), ui::mtInformation, nullptr);
        // A key already held by the dialog is used as it is. Otherwise the typed data are looked
        // up, and the key found is kept in the dialog for the checks that follow.
        if (core::VarIsNull(dlg->nota_entrada_relacionada)) {
            const double v = sequencial_nota(tn_Entrada);
            if (v == -1) core::Abort();
            dlg->nota_entrada_relacionada = v;
        }
        // Asked only for a new row: when a stored row is modified, the search would find that very
        // row and refuse it.
        if (insercao && !verificaNotaRelacionada(dlg->nota_entrada_relacionada)) core::Abort();
        f("TIPO").setAsString(QStringLiteral("E"));
        // A modified row keeps the invoice it already names; only a new one gets the relation from
        // the dialog.
        if (insercao) f("NOTA_ENTRADA_RELACIONADA").setValue(dlg->nota_entrada_relacionada);
        // Stored as NULL by the decode in the statements, so the row names one invoice only.
        f("NOTA_SAIDA_RELACIONADA").setAsInteger(0);
    } else if (dlg && pagina == dlg->ts_nota_saida) {
        const QString romaneio = textoDe(dlg->edt_romaneio_ns), numero = textoDe(dlg->edt_numero_nota_ns);
        // Either one is enough: a number means a single invoice, a loading list without a number
        // means all its invoices.
        if (romaneio.isEmpty() && numero.isEmpty())
            Recusa(QStringLiteral("Operação não permitida! Um romaneio ou uma nota de saída deve ser informada!"), ui::mtInformation, nullptr);
        if (!romaneio.isEmpty() && numero.isEmpty()) {
            // Every outgoing invoice of the loading list; the row posted stays a placeholder.
            bool ok = false;
            // The text is converted before it is bound; anything that is not a whole number ends
            // the post with a conversion error.
            const qint64 rom = romaneio.toLongLong(&ok);
            if (!ok) throw core::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(romaneio));
            if (!verificaRomaneioRelacionado(dlg->nota_saida_relacionada, rom)) core::Abort();
            // Takes the invoices of the loading list itself and of the lists that have it as their
            // master, less those this invoice already names. The nvl to -1 matters: a single null
            // in the list of a NOT IN would leave the query without any row.
            QString sql = QStringLiteral(
                "select n.sequencial_nota_saida, n.sequencial_romaneio, r.transbordo_carga, r.possui_romaneio_transbordo, "
                "r.sequencial_romaneio_mestre from palun_mat.nota_saida n, palun_ven.romaneio r where n.sequencial_romaneio = "
                "r.sequencial_romaneio and ((nvl(r.sequencial_romaneio_mestre,r.sequencial_romaneio) = :sequencial_romaneio) or "
                "(n.sequencial_romaneio = :sequencial_romaneio)) and n.sequencial_nota_saida not in (select nvl(nota_saida_relacionada, "
                "-1) from palun_mat.nota_entrada_documentos where sequencial_nota_entrada = :sequencial_nota_entrada)");
            // On a freight invoice, outgoing invoices already named by another freight invoice are
            // left out quietly. A single invoice given by number is refused with a message
            // instead, further down.
            if (vNF_Frete == 1)
                sql += QStringLiteral(
                    " and n.sequencial_nota_saida not in (select nvl(nd.nota_saida_relacionada, -1) from palun_mat.nota_entrada_documentos "
                    "nd, palun_mat.nota_entrada ne, palun_mat.categoria_nota_entrada cn where nd.sequencial_nota_entrada = "
                    "ne.sequencial_nota_entrada and ne.sequencial_categoria_entrada = cn.sequencial_categoria_entrada and nvl(cn.frete, 0) = "
                    "1 and nd.sequencial_nota_entrada <> :sequencial_nota_entrada and nd.tipo = 'S')");
            // Cancelled and denied invoices are left out, as sequencial_nota refuses them for a
            // single number.
            sql += QStringLiteral(" and n.situacao not in ('C', 'R') order by n.sequencial_nota_saida");
            auto q = consultas::Abre(sql, {{QStringLiteral("sequencial_romaneio"), rom}, {QStringLiteral("sequencial_nota_entrada"), nota}});
            // Also reached when the loading list exists but all its invoices are already related
            // or excluded.
            if (q->IsEmpty()) Recusa(QStringLiteral("Não existem notas disponíveis para o romaneio informado!"), ui::mtInformation, nullptr);
            for (q->First(); !q->Eof(); q->Next()) {
                const db::Field& mestre = q->FieldByName(QStringLiteral("sequencial_romaneio_mestre"));
                // An invoice of a transshipment is stored under the master list. With list 51
                // under master 50, a transbordo_carga of 1 stores 50, and any other value stores
                // 51.
                const bool transbordo = !mestre.IsNull() && q->FieldByName(QStringLiteral("transbordo_carga")).AsInteger() == 1;
                Q_InsereNotasRomaneioRef->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(nota);
                Q_InsereNotasRomaneioRef->ParamByName(QStringLiteral("nota_saida_relacionada"))
                    .setValue(q->FieldByName(QStringLiteral("sequencial_nota_saida")).Value());
                // Passed as 0 so that the statement's decode stores NULL: these rows name outgoing
                // invoices only.
                Q_InsereNotasRomaneioRef->ParamByName(QStringLiteral("nota_entrada_relacionada")).setValue(0);
                Q_InsereNotasRomaneioRef->ParamByName(QStringLiteral("tipo")).setValue(QStringLiteral("S"));
                Q_InsereNotasRomaneioRef->ParamByName(QStringLiteral("sequencial_romaneio"))
                    .setValue(transbordo ? mestre.Value() : q->FieldByName(QStringLiteral("sequencial_romaneio")).Value());
                // Runs at once for each invoice, without passing through this handler again; the
                // rows appear when the grid is reopened.
                Q_InsereNotasRomaneioRef->ExecSQL();
            }
            // The dialog closes once this save is over.
            dlg->B_Sair->Click();
        } else {
            // Same pattern as for the incoming invoice: a key chosen in the dialog is used
            // directly, typed data are looked up first.
            if (core::VarIsNull(dlg->nota_saida_relacionada)) {
                const double v = sequencial_nota(tn_Saida);
                if (v == -1) core::Abort();
                dlg->nota_saida_relacionada = v;
            }
            if (!verificaNotaRelacionada(dlg->nota_saida_relacionada)) core::Abort();
            if (!verificaRomaneioRelacionado(dlg->nota_saida_relacionada, core::Variant())) core::Abort();
            f("TIPO").setAsString(QStringLiteral("S"));
            f("NOTA_SAIDA_RELACIONADA").setValue(dlg->nota_saida_relacionada);
            // The mirror of the incoming case: this side is stored as NULL.
            f("NOTA_ENTRADA_RELACIONADA").setAsInteger(0);
        }
        // Applies only when the invoice being edited is for freight. Other invoices that name the
        // same outgoing one do not matter unless their category is for freight as well, and this
        // invoice's own rows are excluded.
        if (vNF_Frete == 1) {
            // An outgoing invoice is charged by one freight invoice only.
            auto q = consultas::Abre(QStringLiteral("select ne.especie, ne.nota_entrada, ne.serie, ne.data_entrada from palun_mat.nota_entrada_documentos "
                                         "nd, palun_mat.nota_entrada ne, palun_mat.categoria_nota_entrada cn where nd.sequencial_nota_entrada "
                                         "= ne.sequencial_nota_entrada and ne.sequencial_categoria_entrada = cn.sequencial_categoria_entrada "
                                         "and nvl(cn.frete, 0) = 1 and nd.sequencial_nota_entrada <> :sequencial_nota_entrada and nd.tipo = "
                                         "'S' and nd.nota_saida_relacionada = :nota_saida_relacionada"),
                          {{QStringLiteral("sequencial_nota_entrada"), nota},
                           {QStringLiteral("nota_saida_relacionada"), f("NOTA_SAIDA_RELACIONADA").Value()}});
            // The message names the first conflicting document by kind, number, series and date,
            // so the user can find it.
            if (!q->IsEmpty())
                Recusa(QStringLiteral("Não é permitido referenciar esta nota de saída neste documento de frete pois ela está sendo "
                                      "referenciada no documento ") +
                       q->FieldByName(QStringLiteral("ESPECIE")).AsString() + QStringLiteral("-") +
                       q->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString() + QStringLiteral("-") +
                       q->FieldByName(QStringLiteral("SERIE")).AsString() + QStringLiteral(" do dia ") +
                       q->FieldByName(QStringLiteral("DATA_ENTRADA")).AsString() + QStringLiteral("!"), ui::mtInformation, nullptr);
        }
    } else if (!f("ID_NOTA_FISCAL_PRODUTOR").IsNull()) {
        // The row points to a producer's invoice that exists in the system, so neither an incoming
        // nor an outgoing invoice belongs to it, and both relations go to NULL.
        f("TIPO").setAsString(QStringLiteral("R"));
        f("NOTA_SAIDA_RELACIONADA").setAsInteger(0);
        f("NOTA_ENTRADA_RELACIONADA").setAsInteger(0);
    }

    const bool rateioManual = campo(QStringLiteral("RATEIO_MANUAL")).AsInteger() == 1;
    // Measured in cents, so 0.004 counts as nothing given, just like 0 or an empty field.
    if (rateioManual && centavos(f("VALOR_RATEIO").AsFloat()) == 0)
        Recusa(QStringLiteral("Atenção! Quando a opção Rateio Manual estiver selecionada para os documentos referenciados é obrigatório "
                              "preencher o Valor de Rateio!"),
               ui::mtError, nullptr);
    // A share below zero would let the others add up to more than the invoice.
    if (rateioManual && centavos(f("VALOR_RATEIO").AsFloat()) < 0)
        Recusa(QStringLiteral("Atenção! O Valor de Rateio não pode ser negativo!"), ui::mtError, nullptr);
    // Comes after the zero and negative checks, so the sum is tested with a share known to be
    // positive.
    if (rateioManual) validaValorRateioDocRel();

    // The rest of the handler is for producers' invoices. For the other kinds the two fields are
    // emptied, so that leftovers from the dialog are not kept, and the row is accepted.
    if (campo(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS")).AsString() != QLatin1String("NP")) {
        f("NP_ID_PROPRIEDADE_RURAL").Clear();
        f("NP_MODELO_DOCUMENTO_FISCAL").Clear();
        return;
    }
    // The property must belong to the entity given, and that entity must be registered under type
    // code 5. An empty property finds no row and is refused the same way.
    auto p = consultas::Abre(QStringLiteral("SELECT P.id_propriedade_rural FROM PALUN_VEN.RELACIONAMENTO_ENTIDADE R, PALUN_VEN.ENTIDADE E, "
                                 "PALUN_VEN.TIPO_ENTIDADE T, PALUN_PEC.PROPRIEDADE_RURAL P WHERE T.CODIGO_TIPO_ENTIDADE = :codigo_entidade "
                                 "AND T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE AND R.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = "
                                 ":codigo_pecuarista AND P.ID_ENTIDADE = E.ID_ENTIDADE AND P.ID_PROPRIEDADE_RURAL = :id_propriedade_rural"),
                  {{QStringLiteral("codigo_entidade"), 5},
                   {QStringLiteral("codigo_pecuarista"), f("CODIGO_ENTIDADE").Value()},
                   {QStringLiteral("id_propriedade_rural"), f("NP_ID_PROPRIEDADE_RURAL").Value()}});
    if (p->IsEmpty()) {
        // The invalid property is removed before the refusal, so the user has to choose another
        // one.
        f("NP_ID_PROPRIEDADE_RURAL").Clear();
        Recusa(QStringLiteral("Propriedade Rural inválida para o Pecuarista informado ! "), ui::mtInformation, nullptr);
    }
    // These five are the fields that identify the paper document. They are checked one at a time,
    // in this order, so the first gap decides the message.
    if (f("NP_MODELO_DOCUMENTO_FISCAL").IsNull()) Recusa(QStringLiteral("O modelo do documento fiscal deve ser informado ! "), ui::mtInformation, nullptr);
    if (f("ESPECIE").AsString().isEmpty()) Recusa(QStringLiteral("A Espécie deve ser informada ! "), ui::mtInformation, nullptr);
    if (f("NUMERO_DOCUMENTO").IsNull()) Recusa(QStringLiteral("O número do documento fiscal deve ser informado ! "), ui::mtInformation, nullptr);
    if (f("SERIE").AsString().isEmpty()) Recusa(QStringLiteral("A Série deve ser informada ! "), ui::mtInformation, nullptr);
    if (f("DATA_EMISSAO").IsNull()) Recusa(QStringLiteral("A Data de Emissão deve ser informada ! "), ui::mtInformation, nullptr);
    // The comparison is exact, with upper and lower case. The default "NFP" given to a new row is
    // done here, since only an NFe has its access key checked.
    if (f("ESPECIE").AsString() != QLatin1String("NFe")) return;
    if (f("CHAVE_ACESSO").IsNull()) Recusa(QStringLiteral("A chave de acesso deve ser informada quando espécie for NFe! "), ui::mtInformation, nullptr);
    // Gets the state's code and the tax number expected in the key. The property's own CNPJ comes
    // first, then the CNPJ or CPF of its breeder according to possui_cnpj, then the entity's
    // number. The joins need the property's postal code, city and state, so without one of them no
    // row comes back.
    auto e = consultas::Abre(QStringLiteral("SELECT est.codigo_orgao_sefaz, nvl(p.cnpj_propriedade, nvl(decode(pec.possui_cnpj,0,pec.cpf_cnpj, pec.cnpj), "
                                 "palun.so_numero(en.cpf_cnpj))) cpf_cnpj FROM palun_pec.propriedade_rural p, palun_fin.cep, palun_fin.cidade "
                                 "cid, palun_mat.estado est, palun_pec.pecuarista pec, palun_ven.entidade en WHERE p.cep = cep.cep AND "
                                 "cep.codigo_cidade = cid.codigo AND cid.uf = est.uf AND p.id_entidade = pec.id_entidade AND p.id_entidade = "
                                 "en.id_entidade AND p.id_propriedade_rural = :propriedade_rural"),
                  {{QStringLiteral("propriedade_rural"), f("NP_ID_PROPRIEDADE_RURAL").Value()}});
    const QString chave = f("CHAVE_ACESSO").AsString();
    // A CPF stands in the key with zeros on its left, as the key's fourteen places hold it.
    const QString cnpj = e->IsEmpty() ? QString() : ZerosEsquerda(SomenteNumeros(e->FieldByName(QStringLiteral("cpf_cnpj")).AsString()), 14);
    const int uf = e->IsEmpty() ? 0 : int(e->FieldByName(QStringLiteral("codigo_orgao_sefaz")).AsInteger());
    // The key starts with two digits for the state and four for year and month, so the fourteen
    // digits of the CNPJ begin at index 6. This is tested before the general validation so that
    // the message can show both numbers.
    if (chave.mid(6, 14) != cnpj)
        Recusa(QStringLiteral("O CNPJ ") + chave.mid(6, 14) +
                   QStringLiteral(" informado na chave de acesso diverge do CNPJ cadastrado na Propriedade rural ou Entidade ") + cnpj +
                   QStringLiteral(" !"),
               ui::mtError, nullptr);
    // With a dialog open, the date shown in its edit is the one validated; otherwise the row's own
    // field is used.
    const QDate emissao = dlg ? dlg->AdrockDBDateTimeEdit2->Date() : f("DATA_EMISSAO").AsDateTime().toDate();
    // The key repeats data that the user typed separately, so it is validated against the state,
    // the tax number, the date, the series and the document number of this row.
    const QString erro = ValidaChaveAcesso(chave, uf, cnpj, core::TDateTime::fromDate(emissao), 55, int(f("SERIE").AsString().toInt()),
                                           int(f("NUMERO_DOCUMENTO").AsInteger()), QString());
    // An empty text means that the key was accepted. Anything else is the message shown to the
    // user, and the row is not posted.
    if (!erro.trimmed().isEmpty()) Recusa(erro, ui::mtError, nullptr);
}
