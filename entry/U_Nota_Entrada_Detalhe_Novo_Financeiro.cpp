// The financial tab's queries, controls and handlers; the automatic advances of the purchase
// orders; the payment protocol; the expense contract's instalment.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "accounts/RegraContaContabil.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Protocolo.h"

#include "entry/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "frame/forms/U_Relatorio_Default.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QLayout>

namespace {

using consultas::Abre;
using consultas::Nova;

// The LEFT JOINs keep a cost line whose CODIGO_EMPENHO, cost object or ledger account is null or
// has no match; an inner join would make it vanish from the grid while its VALOR still counted in
// kTotalCusto. The three descriptions and CONTA are for display only: the insert and update
// statements of Upd_DistribuicaoCusto don't write them. Ordering by the key keeps the lines in the
// same order after each reopen.
const QString kDistribuicaoCusto = QStringLiteral(
    "SELECT /*PRG #1754*/ N.*, E.DESCRICAO DESCRICAO_EMPENHO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO, C.DESCRICAO DESCRICAO_CONTA_CONTABIL, C.CONTA "
    "FROM PALUN_MAT.NOTA_ENTRADA_CUSTO N LEFT JOIN PALUN_GER.EMPENHO E ON E.CODIGO_EMPENHO = N.CODIGO_EMPENHO "
    "LEFT JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO "
    "LEFT JOIN PALUN_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = N.CODIGO_CONTA_CONTABIL "
    "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY N.ID_NOTA_ENTRADA_CUSTO");

// What is distributed and what is left: of the invoice's value, or for an ICMS-transfer invoice of
// value 0 of the ICMS it credits.
const QString kTotalCusto = QStringLiteral(
    "SELECT X.VALOR_DISTRIBUIDO, CASE WHEN NVL(NF.VALOR_TOTAL, 0) = 0 AND NVL(CT.NOTA_TRANSFERENCIA_ICMS, 0) = 1 THEN "
    "NVL((SELECT SUM(T.IMPOSTO_CREDITADO) FROM PALUN_MAT.TRIBUTACAO_ENTRADA T WHERE T.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA_ENTRADA "
    "AND T.CODIGO_TIPO_IMPOSTO = 1 AND T.CODIGO_TIPO_TRIBUTACAO <> 2 AND T.IMPOSTO_CREDITADO > 0), 0) ELSE NVL(NF.VALOR_TOTAL, 0) END "
    "- X.VALOR_DISTRIBUIDO A_DISTRIBUIR "
    "FROM PALUN_MAT.NOTA_ENTRADA NF LEFT JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA CT ON CT.SEQUENCIAL_CATEGORIA_ENTRADA = NF.SEQUENCIAL_CATEGORIA_ENTRADA "
    "CROSS JOIN (SELECT NVL(SUM(VALOR), 0) VALOR_DISTRIBUIDO FROM PALUN_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = "
    ":SEQUENCIAL_NOTA_ENTRADA) X WHERE NF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");

// VALOR_COMPENSADO counts only the receipts of the settlement named in the compensation row, not
// all that the title received: a title with 100 received in this settlement and 40 in another
// shows 100. The receipts are chosen with IN on their key, so a receipt reached by several joined
// rows is added once. NVL gives 0 where nothing was received yet.
const QString kCompensados = QStringLiteral(
    "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, T.MORA_DIARIA, T.MULTA, I.CIFRA, "
    "PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO, "
    "NVL((SELECT SUM(RF.VALOR_LIQUIDO) FROM PALUN_FIN.RECEBIMENTO_FATURA RF WHERE RF.ID_RECEBIMENTO_FATURA IN (SELECT BE.ID_RECEBIMENTO_FATURA "
    "FROM PALUN_FIN.TRANSACAO_BAIXAS_EFETUADAS BE, PALUN_FIN.TRANSACAO_RECEBER_PAGAR RP, PALUN_FIN.TRANSACAO_TITULO_RECEBER TR "
    "WHERE BE.ID_TRANSACAO_RECEBER_PAGAR = RP.ID_TRANSACAO_RECEBER_PAGAR AND RP.ID_TRANSACAO_TITULO_RECEBER = TR.ID_TRANSACAO_TITULO_RECEBER "
    "AND TR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND RP.ID_TRANSACAO_LIQUIDACAO = C.ID_TRANSACAO_LIQUIDACAO)), 0) VALOR_COMPENSADO "
    "FROM PALUN_MAT.NOTA_ENTRADA_COMPENSACAO C JOIN PALUN_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = C.SEQUENCIAL_TITULO_RECEBER "
    "LEFT JOIN PALUN_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
    "ORDER BY T.DATA_VENCIMENTO");

// The invoice's payable titles and those reached through its due dates, but advances.
const QString kColunasProtocolo = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_PAGAR CHAVE, T.CODIGO_ESPECIE, T.NUMERO_TITULO TITULO, T.DATA_VENCIMENTO, T.DATA_EMISSAO, "
    "T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_BANCO, T.NUMERO_TITULO_BANCO, PALUN.FORMATA_CNPJ(F.CGC) CNPJ_FORNECEDOR, "
    "F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.NOME_FANTASIA FANTASIA_FORNECEDOR, "
    "F.ENDERECO || ', ' || F.NUMERO ENDERECO_FORNECEDOR1, 'CEP ' || F.CEP || ' - ' || F.BAIRRO || ' - ' || F.CIDADE || ' - ' || F.UF ENDERECO_FORNECEDOR2, "
    "N.ESPECIE, N.NOTA_ENTRADA, N.DATA_ENTRADA DATA_ENTRADA_NOTA, C.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || C.DESCRICAO CATEGORIA_NOTA, "
    "T.VALOR VALOR_TITULO, N.VALOR_TOTAL VALOR_NOTA, T.OBSERVACAO, DB.NOME_VENDEDOR NOME_VENDEDOR_FAV, "
    "CASE WHEN DB.CODIGO_BANCO IS NULL THEN NULL ELSE DB.CODIGO_BANCO || ' - ' || (SELECT B.NOME FROM PALUN_FIN.BANCO B WHERE B.CODIGO_BANCO = "
    "DB.CODIGO_BANCO) END BANCO_FAV, DB.CODIGO_AGENCIA CODIGO_AGENCIA_FAV, DB.DIGITO_AGENCIA DIGITO_AGENCIA_FAV, "
    "DB.CONTA_CORRENTE CONTA_CORRENTE_FORNECEDOR_FAV, DB.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_FAV FROM PALUN_FIN.V_TITULO_PAGAR T ");
// Joins shared by both halves of kProtocolo. They refer to T and N, so the text placed before them
// must already have introduced both aliases. F is the title's supplier, while DB is the payee and
// falls back to the supplier when CODIGO_FAVORECIDO is null; the _FAV columns therefore hold the
// supplier's own bank data on a title without a separate payee.
const QString kPartesProtocolo = QStringLiteral(
    "JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
    "LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
    "LEFT JOIN PALUN_MAT.FORNECEDOR DB ON DB.CODIGO_FORNECEDOR = NVL(T.CODIGO_FAVORECIDO, T.CODIGO_FORNECEDOR) ");
// The first half takes titles that carry the invoice's key and have no due-date row, the second
// those reached through VENCIMENTOS_NOTA. A title linked both ways is left out of the first half
// and so doesn't print twice, which UNION ALL would not prevent. NVL on ORIGEM matters because a
// null compared with 'A' is unknown and would drop the title. Both halves use the same column
// list, as the union needs, and the two constants it joins must stay defined above this one to be
// initialised first.
const QString kProtocolo =
    QStringLiteral("SELECT * FROM (") + kColunasProtocolo +
    QStringLiteral("JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA ") + kPartesProtocolo +
    QStringLiteral("WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NVL(T.ORIGEM, ' ') <> 'A' "
                   "AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) "
                   "UNION ALL ") +
    kColunasProtocolo +
    QStringLiteral("JOIN PALUN_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                   "JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = VN.SEQUENCIAL_NOTA_ENTRADA ") +
    kPartesProtocolo + QStringLiteral("WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NVL(T.ORIGEM, ' ') <> 'A') ORDER BY DATA_VENCIMENTO");

// Leaves out instalments already taken by another invoice, but keeps the one held by this invoice:
// if invoice 7 holds title 50, the title still counts while 7 is edited and no longer counts for
// invoice 8. The surrounding query must call the title table p and bind :sequencial_nota_entrada
// with a real key, since a comparison with null would match no invoice and exclude nothing.
const QString kNaoNaOutraNota = QStringLiteral(
    "not exists(select 1 from palun_mat.nota_entrada e where e.sequencial_titulo_pagar = p.sequencial_titulo_pagar and "
    "e.sequencial_nota_entrada <> :sequencial_nota_entrada)");


}  // namespace

// Sets up queries first, then controls, then handlers, because data sources need the queries and
// handlers need the controls. The panels, the grids, most buttons and Q_Titulo_Pagar must exist
// already. Run it once per form: a second run would add the widgets and columns again. In the
// title query VALOR_TITULO is the whole title for a directly linked one, and the part paid by this
// invoice for one linked through due dates. VALOR_TOTAL is summed inside each half of the union:
// 100 and 50 in the first and 30 in the second give 150, 150 and 30.
void TF_Nota_Entrada_Detalhe_Novo::criaFinanceiro() {
    // ---- the titles ----
    Q_Titulo_Pagar->SQL().setText(QStringLiteral(
        "SELECT * FROM ( SELECT /*PRG #1754*/ T.*, T.VALOR VALOR_TITULO, SUM(T.VALOR) OVER() VALOR_TOTAL FROM PALUN_FIN.V_TITULO_PAGAR T "
        "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE "
        "SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) UNION ALL SELECT /*PRG #1754*/ T.*, VN.VALOR_PAGO VALOR_TITULO, "
        "SUM(VN.VALOR_PAGO) OVER() VALOR_TOTAL FROM PALUN_FIN.V_TITULO_PAGAR T, PALUN_MAT.VENCIMENTOS_NOTA VN WHERE "
        "T.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ) "
        "ORDER BY DATA_VENCIMENTO"));
    // The titles are read from a view through a union, so the dataset needs explicit statements
    // that write to the table TITULO_PAGAR. Their parameters are named after the dataset's
    // columns, and a column renamed in the query has to be renamed here as well.
    Upd_Titulo_Pagar = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Titulo_Pagar"));
    // The title's key comes from the row, so it has to be filled before the insert is applied.
    // DECODE(:X,NULL,0,:X) stores 0 in place of a null, which Oracle's DECODE does match, so that
    // later sums with the fine, interest, discount, rebate or expenses don't turn null. ORIGEM and
    // VALOR_PAGO are fixed to 'M' and 0 whatever the row holds.
    Upd_Titulo_Pagar->InsertSQL().setText(QStringLiteral(
        "insert into PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
        "DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, ABATIMENTO, "
        "DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, VALOR_PAGO, SEQUENCIAL_NOTA_ENTRADA) values "
        "(:SEQUENCIAL_TITULO_PAGAR, :CODIGO_EMPENHO, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO_ORIGINAL, :DATA_VENCIMENTO, :VALOR, "
        ":NUMERO_TITULO, DECODE(:MULTA,NULL,0,:MULTA), DECODE(:MORA_DIARIA,NULL,0,:MORA_DIARIA), DECODE(:DESCONTO,NULL,0,:DESCONTO), "
        ":DATA_DESCONTO, :SEQUENCIAL_ESPECIE_TITULO, 'M', DECODE(:ABATIMENTO,NULL,0,:ABATIMENTO), DECODE(:DESPESAS,NULL,0,:DESPESAS), "
        ":CODIGO_EMPRESA, :CODIGO_INDICE, :NUMERO_TITULO_BANCO, :CODIGO_OBJETO_CUSTO, 0, :SEQUENCIAL_NOTA_ENTRADA)"));
    // VALOR_PAGO and SEQUENCIAL_NOTA_ENTRADA are not in the list, so editing a title changes
    // neither what was paid nor the invoice it belongs to. ORIGEM, however, is written as 'M' on
    // each update, also for a title that had another origin. The row is found by the OLD_ value of
    // the key, the one read before the edit.
    Upd_Titulo_Pagar->ModifySQL().setText(QStringLiteral(
        "update PALUN_FIN.TITULO_PAGAR set SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO = :CODIGO_EMPENHO, "
        "CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, DATA_EMISSAO = :DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL = :DATA_VENCIMENTO_ORIGINAL, "
        "DATA_VENCIMENTO = :DATA_VENCIMENTO, VALOR = :VALOR, NUMERO_TITULO = :NUMERO_TITULO, MULTA = DECODE(:MULTA,NULL,0,:MULTA), "
        "MORA_DIARIA = DECODE(:MORA_DIARIA,NULL,0,:MORA_DIARIA), DESCONTO = DECODE(:DESCONTO,NULL,0,:DESCONTO), DATA_DESCONTO = :DATA_DESCONTO, "
        "SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, ORIGEM = 'M', ABATIMENTO = DECODE(:ABATIMENTO,NULL,0,:ABATIMENTO), "
        "DESPESAS = DECODE(:DESPESAS,NULL,0,:DESPESAS), CODIGO_EMPRESA = :CODIGO_EMPRESA, CODIGO_INDICE = :CODIGO_INDICE, "
        "NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO "
        "where SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"));
    // Deletes the title row alone; the statement itself does nothing to rows of VENCIMENTOS_NOTA
    // that may point to it.
    Upd_Titulo_Pagar->DeleteSQL().setText(
        QStringLiteral("delete from PALUN_FIN.TITULO_PAGAR where SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"));
    // The dataset receives a bare pointer while the unique_ptr member keeps ownership, so the
    // update object has to live as long as the dataset can still apply edits.
    Q_Titulo_Pagar->setUpdateObject(Upd_Titulo_Pagar.get());
    // The scroll handler is called by hand after the open handler, so whatever depends on the
    // current row is refreshed for the first row, and for an empty result, without counting on a
    // separate scroll event.
    Q_Titulo_Pagar->AfterOpen = [this](db::DataSet& d) {
        Q_Titulo_PagarAfterOpen(d);
        Q_Titulo_PagarAfterScroll(d);
    };
    Q_Titulo_Pagar->AfterScroll = [this](db::DataSet& d) { Q_Titulo_PagarAfterScroll(d); };
    // Returns one row per instalment of the carrier, who is found through the entity shared with
    // the invoice's supplier. The flag is 1 only if the category has freight, the carrier has at
    // least one instalment set up and the system uses the freight closing. The LEFT JOINs still
    // give one row, with flag 0 and a null number, when the supplier is no carrier. ultima_parcela
    // repeats the highest number on each row, so instalments 1, 2 and 3 all carry 3 and the last
    // can be recognised while reading. The CROSS JOIN needs CONFIG_PALUN to hold a single row, or
    // instalments would multiply.
    Q_VerificaTransportadora = Nova(
        QStringLiteral("Q_VerificaTransportadora"),
        QStringLiteral("SELECT CASE WHEN NVL(c.frete, 0) = 1 AND (SELECT COUNT(*) FROM palun_ven.transp_parametros_parcelas x "
                       "WHERE x.sequencial_transportadora = t.sequencial_transportadora) > 0 AND NVL(cs.utiliza_fechamento_fin_frete, 0) = 1 "
                       "THEN 1 ELSE 0 END gera_titulo_frete_auto, p.numero, p.percentual, p.dias_vencimento, "
                       "nvl(t.criterio_aprovacao_parcelas, 'T') criterio_aprovacao_parcelas, max(p.numero) over() ultima_parcela "
                       "FROM palun_mat.nota_entrada n JOIN palun_mat.categoria_nota_entrada c ON n.sequencial_categoria_entrada = "
                       "c.sequencial_categoria_entrada LEFT JOIN palun_mat.fornecedor f ON n.codigo_fornecedor = f.codigo_fornecedor "
                       "LEFT JOIN palun_ven.transportadora t ON f.id_entidade = t.id_entidade LEFT JOIN palun_ven.transp_parametros_parcelas p "
                       "ON t.sequencial_transportadora = p.sequencial_transportadora CROSS JOIN palun.config_palun cs "
                       "WHERE n.sequencial_nota_entrada = :sequencial_nota_entrada ORDER BY p.numero"));
    Q_Empenho = Nova(QStringLiteral("Q_Empenho"),
                                QStringLiteral("SELECT /*PRG #1754*/ CODIGO_EMPENHO FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"));
    Q_Titulo_Compensacao = Nova(QStringLiteral("Q_Titulo_Compensacao"), kCompensados);
    // The formats are set on each open, when the columns of the result are known. The names must
    // match the aliases in kCompensados, including the two computed ones.
    Q_Titulo_Compensacao->AfterOpen = [](db::DataSet& d) {
        for (const char* c : {"VALOR", "VALOR_ABERTO", "MULTA", "MORA_DIARIA", "VALOR_COMPENSADO"})
            d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00"));
    };
    DS_Titulo_Compensacao = std::make_unique<db::DataSource>(QStringLiteral("DS_Titulo_Compensacao"), Q_Titulo_Compensacao.get());
    Q_Protocolo = Nova(QStringLiteral("Q_Protocolo"), kProtocolo);

    // ---- the cost lines ----
    Q_DistribuicaoCusto = Nova(QStringLiteral("Q_DistribuicaoCusto"), kDistribuicaoCusto);
    // kDistribuicaoCusto joins four tables, so the dataset is told how to write its lines back to
    // NOTA_ENTRADA_CUSTO alone.
    Upd_DistribuicaoCusto = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_DistribuicaoCusto"));
    // The key, the invoice and ORIGEM come from the row itself, so they must be in place before
    // the insert is applied; the statement supplies no default for them.
    Upd_DistribuicaoCusto->InsertSQL().setText(QStringLiteral(
        "insert into PALUN_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, "
        "CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) values (:ID_NOTA_ENTRADA_CUSTO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, "
        ":CODIGO_CONTA_CONTABIL, :VALOR, :ORIGEM)"));
    // ORIGEM and the invoice key are missing on purpose from the set list's reach: a changed line
    // keeps the origin it was inserted with and can't move to another invoice.
    Upd_DistribuicaoCusto->ModifySQL().setText(QStringLiteral(
        "update PALUN_MAT.NOTA_ENTRADA_CUSTO set CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, "
        "CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, VALOR = :VALOR where ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"));
    Upd_DistribuicaoCusto->DeleteSQL().setText(
        QStringLiteral("delete from PALUN_MAT.NOTA_ENTRADA_CUSTO where ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"));
    Q_DistribuicaoCusto->setUpdateObject(Upd_DistribuicaoCusto.get());
    Q_DistribuicaoCusto->AfterInsert = [this](db::DataSet& d) { Q_DistribuicaoCustoAfterInsert(d); };
    Q_DistribuicaoCusto->BeforePost = [this](db::DataSet& d) { Q_DistribuicaoCustoBeforePost(d); };
    Q_DistribuicaoCusto->AfterScroll = [this](db::DataSet& d) { Q_DistribuicaoCustoAfterScroll(d); };
    // Opening formats the amount and then runs the scroll handler, so the state tied to the
    // current line is also right when the new invoice has no cost lines at all.
    Q_DistribuicaoCusto->AfterOpen = [this](db::DataSet& d) {
        d.FieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral(",0.00"));
        Q_DistribuicaoCustoAfterScroll(d);
    };
    Q_Total_Custo = Nova(QStringLiteral("Q_Total_Custo"), kTotalCusto);
    // Both columns are computed expressions rather than table columns, so their type is stated
    // here. The names must stay equal to the aliases in kTotalCusto, because the footer texts find
    // them by name. With an invoice of 1000 and lines of 600 and 150, they read 750 and 250;
    // over-distribution gives a negative A_DISTRIBUIR.
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"}) Q_Total_Custo->addField(QLatin1String(c), db::FieldType::Float);
    Q_Total_Custo->AfterOpen = [this](db::DataSet& d) { Q_Total_CustoAfterOpen(d); };
    // A returned row means that the CODIGO_EMPENHO is both distributed on the invoice and used by
    // the cost objects of its items; an empty result means it isn't. A null CODIGO_EMPENHO matches
    // nothing, since equality with null is never true in SQL.
    Q_validaAlteracaoDistribuicao = Nova(
        QStringLiteral("Q_validaAlteracaoDistribuicao"),
        QStringLiteral("SELECT N.ID_NOTA_ENTRADA_CUSTO FROM PALUN_MAT.NOTA_ENTRADA_CUSTO N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                       "AND N.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EXISTS (SELECT 1 FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O WHERE "
                       "O.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND O.CODIGO_EMPENHO = N.CODIGO_EMPENHO)"));
    // The statement is built by regra_conta, so a change to how accounts are chosen belongs there
    // and not in this form. Only the marker comment is passed from here.
    Q_ContaContabil = Nova(QStringLiteral("Q_ContaContabil"), regra_conta::SqlContaContabil(QStringLiteral("/*PRG #1754*/")));
    DS_DistribuicaoCusto = std::make_unique<db::DataSource>(QStringLiteral("DS_DistribuicaoCusto"), Q_DistribuicaoCusto.get());
    DS_Total_Custo = std::make_unique<db::DataSource>(QStringLiteral("DS_Total_Custo"), Q_Total_Custo.get());

    // ---- controls of the tab ----
    auto* topo = static_cast<QHBoxLayout*>(pnDistribuicaoFinanceiraTopo->layout());
    // The five widgets go in after the one at position 0 and push the rest to the right. Each
    // index counts the widgets inserted just before it, so adding or removing one means
    // renumbering those that follow. The cast above is unchecked: the panel's layout must really
    // be a QHBoxLayout.
    topo->insertWidget(1, new ui::Label(pnDistribuicaoFinanceiraTopo, {}, QStringLiteral("Tabela")));
    topo->insertWidget(2, Edit2 = new ui::Edit(pnDistribuicaoFinanceiraTopo, QStringLiteral("Edit2")));
    Edit2->setMaximumWidth(70);
    topo->insertWidget(3, SpeedButton2 = new ui::SpeedButton(pnDistribuicaoFinanceiraTopo, QStringLiteral("SpeedButton2"), QStringLiteral("...")));
    topo->insertWidget(4, SpeedButton3 = new ui::SpeedButton(pnDistribuicaoFinanceiraTopo, QStringLiteral("SpeedButton3"), QStringLiteral("Aplicar")));
    topo->insertWidget(5, Label39 = new ui::Label(pnDistribuicaoFinanceiraTopo, QStringLiteral("Label39")));
    Edit2->setSearchButton(SpeedButton2);
    // The footer is created with GrCusto as parent and its texts with the footer as parent, so Qt
    // deletes them with the form and no member has to own them. The members only keep pointers for
    // later access.
    auto* rodape = new ui::Panel(GrCusto, QStringLiteral("pnDistribuicaoFinanceiraRodape"));
    auto* lr = new QHBoxLayout(rodape);
    lr->setContentsMargins(2, 2, 2, 2);
    DBTextValorNotaCusto = new ui::DBText(rodape, QStringLiteral("DBTextValorNotaCusto"));
    DBTextValorNotaCusto->setDataField(QStringLiteral("VALOR_TOTAL"));
    // This text shows VALOR_TOTAL of the invoice header, so it joins the list of header controls
    // and gets no data source here. The other two read the totals query through DS_Total_Custo,
    // which is why the loop below leaves this one out.
    controlesCabecalho_.push_back(DBTextValorNotaCusto);
    DBTextDistribuido = new ui::DBText(rodape, QStringLiteral("DBTextDistribuido"));
    DBTextDistribuido->setDataField(QStringLiteral("VALOR_DISTRIBUIDO"));
    DBTextADistribuir = new ui::DBText(rodape, QStringLiteral("DBTextADistribuir"));
    DBTextADistribuir->setDataField(QStringLiteral("A_DISTRIBUIR"));
    for (ui::DBText* t : {DBTextDistribuido, DBTextADistribuir}) t->setDataSource(DS_Total_Custo.get());
    // The captions hold accents and are read as UTF-8; fromLatin1 would turn the "í" of
    // "Distribuído" into two wrong characters. In the column tables below, fromLatin1 is used only
    // for field names, which are plain ASCII.
    for (auto [rotulo, texto] : std::initializer_list<std::pair<const char*, ui::DBText*>>{
             {"Valor Nota", DBTextValorNotaCusto}, {"Distribuído", DBTextDistribuido}, {"A Distribuir", DBTextADistribuir}}) {
        lr->addWidget(new ui::Label(rodape, {}, QString::fromUtf8(rotulo)));
        texto->setFontStyle(ui::fsBold);
        texto->setMinimumWidth(90);
        lr->addWidget(texto);
    }
    lr->addStretch(1);
    GrCusto->layout()->addWidget(rodape);

    grd_DistribuicaoCusto->setDataSource(DS_DistribuicaoCusto.get());
    // Nothing is typed into the grid itself: changes start from the buttons, the menu or a
    // double-click, so they all pass through the cost handlers.
    grd_DistribuicaoCusto->setReadOnly(true);
    for (const auto& [campo, titulo, largura] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"CODIGO_EMPENHO", "Cód.", 60}, {"DESCRICAO_EMPENHO", "Emprenho", 180}, {"CODIGO_OBJETO_CUSTO", "Cód.", 60},
             {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 160}, {"CONTA", "Cód.", 60}, {"DESCRICAO_CONTA_CONTABIL", "Conta Contábil", 160},
             {"VALOR", "Valor", 90}})
        grd_DistribuicaoCusto->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
    // Double-click and the menu entries of this grid call the cost handlers directly, without
    // asking whether the matching button is enabled as the title grid does. A condition on
    // changing cost lines therefore takes effect here only if the handler tests it.
    grd_DistribuicaoCusto->OnDblClick = [this](QObject* s) { b_ModificaCustoClick(s); };
    ui::PopupMenu* menuCusto = grd_DistribuicaoCusto->popupMenu();
    // Two entries are added to the grid's own menu, while MenuItem5 already exists and only
    // receives its shortcut. The grid must therefore have its popup menu before this point.
    MenuItem4 = new ui::MenuItem(menuCusto, QStringLiteral("MenuItem4"), QStringLiteral("Adiciona"));
    MenuItem4->setShortCut(QKeySequence(Qt::Key_Insert));
    MenuItem6 = new ui::MenuItem(menuCusto, QStringLiteral("MenuItem6"), QStringLiteral("Modifica"));
    MenuItem6->setShortCut(QKeySequence(Qt::Key_Return));
    MenuItem5->setShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    grd_Titulo_Pagar->setReadOnly(true);
    for (const auto& [campo, titulo, largura] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"DATA_VENCIMENTO", "Vencimento", 90}, {"NUMERO_TITULO", "Título", 110}, {"CIFRA", "Moeda", 50},
             {"MORA_DIARIA", "Mora Diária", 80}, {"MULTA", "Multa", 80}, {"VALOR_TITULO", "Valor", 100}})
        grd_Titulo_Pagar->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
    // The column has to be added before it can be looked up here. The sum runs over VALOR_TITULO
    // and not VALOR, so a title of 500 of which this invoice covers 200 through its due dates adds
    // 200 to the footer.
    grd_Titulo_Pagar->columnByField(QStringLiteral("VALOR_TITULO"))->setSummary(ui::SummaryKind::Sum, QStringLiteral(",0.00"));
    // The button's enabled state decides whether titles may be changed, and double-click follows
    // it. Code that locks the tab needs to disable only the button.
    grd_Titulo_Pagar->OnDblClick = [this](QObject* s) {
        if (b_modifica_vencimento->isEnabled()) b_modifica_vencimentoClick(s);
    };
    Adiciona2->setShortCut(QKeySequence(Qt::Key_Insert));
    Modifica2->setShortCut(QKeySequence(Qt::Key_Return));
    Exclui2->setShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    GrCompensados->setCaption(QStringLiteral(" Título a Receber Compensados "));
    grd_Compensados->setDataSource(DS_Titulo_Compensacao.get());
    grd_Compensados->setReadOnly(true);
    for (const auto& [campo, titulo, largura] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"DATA_VENCIMENTO", "Vencimento", 90}, {"SEQUENCIAL_TITULO_RECEBER", "Chave", 70}, {"NUMERO_TITULO", "Título", 100},
             {"CIFRA", "Moeda", 50}, {"MORA_DIARIA", "Mora Diária", 80}, {"MULTA", "Multa", 80}, {"VALOR", "Valor", 90},
             {"VALOR_ABERTO", "Valor Aberto", 90}, {"VALOR_COMPENSADO", "Valor Compensado", 100}})
        grd_Compensados->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
    // Only the amounts get a total. Daily interest and fine are per-title terms, so a sum of them
    // would say nothing about the compensation.
    for (const char* c : {"VALOR_ABERTO", "VALOR", "VALOR_COMPENSADO"})
        grd_Compensados->columnByField(QLatin1String(c))->setSummary(ui::SummaryKind::Sum, QStringLiteral(",0.00"));

    // ---- handlers ----
    b_AdicionaCusto->OnClick = [this](QObject* s) { b_AdicionaCustoClick(s); };
    b_ModificaCusto->OnClick = [this](QObject* s) { b_ModificaCustoClick(s); };
    b_ExcluiCusto->OnClick = [this](QObject* s) { b_ExcluiCustoClick(s); };
    MenuItem4->OnClick = [this](QObject* s) { b_AdicionaCustoClick(s); };
    MenuItem6->OnClick = [this](QObject* s) { b_ModificaCustoClick(s); };
    MenuItem5->OnClick = [this](QObject* s) { b_ExcluiCustoClick(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    Edit2->OnExit = [this](QObject* s) { Edit2Exit(s); };
    ligaBusca(Edit2, SpeedButton2);
    b_add_vencimento->OnClick = [this](QObject* s) { b_add_vencimentoClick(s); };
    b_modifica_vencimento->OnClick = [this](QObject* s) { b_modifica_vencimentoClick(s); };
    b_exclui_vencimento->OnClick = [this](QObject* s) { b_exclui_vencimentoClick(s); };
    // The shortcuts set above also fire while the buttons are disabled, so each menu entry tests
    // its button first. Without the test, Insert or Ctrl+Delete could change the titles of an
    // invoice whose buttons were locked.
    Adiciona2->OnClick = [this](QObject* s) {
        if (b_add_vencimento->isEnabled()) b_add_vencimentoClick(s);
    };
    Modifica2->OnClick = [this](QObject* s) {
        if (b_modifica_vencimento->isEnabled()) b_modifica_vencimentoClick(s);
    };
    Exclui2->OnClick = [this](QObject* s) {
        if (b_exclui_vencimento->isEnabled()) b_exclui_vencimentoClick(s);
    };
    btnProtocolo->OnClick = [this](QObject* s) { btnProtocoloClick(s); };
    // The menu entry and the button share one handler, so both print from freshly read data.
    Protocolo1->OnClick = [this](QObject* s) { btnProtocoloClick(s); };
    b_empenho->OnClick = [this](QObject* s) { b_empenhoClick(s); };
    b_objeto_custo->OnClick = [this](QObject* s) { b_objeto_custoClick(s); };
    DBEdit23->OnExit = [this](QObject* s) { DBEdit23Exit(s); };
    DBEdit24->OnExit = [this](QObject* s) { DBEdit24Exit(s); };
    ligaBusca(DBEdit23, b_empenho);
    ligaBusca(DBEdit24, b_objeto_custo);
    btnContrato->OnClick = [this](QObject* s) { btnContratoClick(s); };
    btnParcela->OnClick = [this](QObject* s) { btnParcelaClick(s); };
    // The search buttons of the contract, the instalment and both closings end by calling the exit
    // handler of their field. A picked value is therefore completed and checked by the same code
    // as a typed one, and a new check belongs in the exit handler.
    edtContrato->OnExit = [this](QObject* s) { edtContratoExit(s); };
    edtParcela->OnExit = [this](QObject* s) { edtParcelaExit(s); };
    edtDataVencimento->OnExit = [this](QObject* s) { edtDataVencimentoExit(s); };
    ligaBusca(edtContrato, btnContrato);
    ligaBusca(edtParcela, btnParcela);
    SbtContaCorrente->OnClick = [this](QObject* s) { SbtContaCorrenteClick(s); };
    DBContaCorrente->OnExit = [this](QObject* s) { DBContaCorrenteExit(s); };
    ligaBusca(DBContaCorrente, SbtContaCorrente);
    b_comissaoentidade->OnClick = [this](QObject* s) { b_comissaoentidadeClick(s); };
    DBE_ComissaoEntidade->OnExit = [this](QObject* s) { DBE_ComissaoEntidadeExit(s); };
    ligaBusca(DBE_ComissaoEntidade, b_comissaoentidade);
}

// ---- the paid advances of the invoice's purchase orders ----

void TF_Nota_Entrada_Detalhe_Novo::VinculaAdiantamentosOrdemCompra(db::Query& Titulos, db::Query& Ordens, double ValorTotal,
                                                                   double SequencialNota) {
    // Total already covered by the invoice's due dates. It is read again for each purchase order
    // and not once before the loop, because linking an advance for one order can change how much
    // is still open for the next.
    const QString pago = QStringLiteral("SELECT /*PRG #1754*/ SUM(VN.VALOR_PAGO) VALOR FROM PALUN_MAT.VENCIMENTOS_NOTA VN "
                                        "WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    for (Ordens.First(); !Ordens.Eof(); Ordens.Next()) {
        auto p = Abre(pago, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), SequencialNota}});
        // Once the invoice is covered, further orders are passed over: with a total of 1000 and
        // orders that bring 600 and 400, a third order is not linked. An advance is taken whole as
        // long as anything is open, so the check limits when linking stops, not the size of the
        // last advance.
        if (p->Fields(0).AsFloat() >= ValorTotal) continue;
        const QString ano = Ordens.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsString();
        const QString numero = Ordens.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString();
        // The filter is switched off while its text changes and on again afterwards, so the new
        // condition is applied to the whole set. Year and number go into the text without quotes,
        // so both must be filled with numbers; an empty one would leave a broken expression.
        Titulos.setFiltered(false);
        Titulos.setFilter(QStringLiteral("ano_ordem_compra = ") + ano + QStringLiteral(" and numero_ordem_compra = ") + numero);
        Titulos.setFiltered(true);
        Titulos.First();
        // Only the first title left by the filter is looked at, so when an order has several
        // advances the order of Titulos decides which is taken. A title without data_baixa has not
        // been paid and is left alone.
        if (!Titulos.IsEmpty() && !Titulos.FieldByName(QStringLiteral("data_baixa")).IsNull()) {
            const core::Variant titulo = Titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
            // Linking consists of writing the invoice's key into the title. The title's key was
            // copied beforehand, as the same value is needed again for the query that follows.
            consultas::Executa(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                                       "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                                        {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), SequencialNota},
                                         {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo}});
            // The amount is read only after the update, so the message reports what
            // VENCIMENTOS_NOTA holds for this title at that moment. This method writes no row to
            // that table itself.
            auto valor = Abre(QStringLiteral(" select sum(valor_pago) valor_adiantamento from palun_mat.vencimentos_nota v where "
                                             "v.sequencial_nota_entrada = :sequencial_nota_entrada and v.sequencial_titulo_pagar = "
                                             ":sequencial_titulo_pagar "),
                              {{QStringLiteral("sequencial_nota_entrada"), SequencialNota}, {QStringLiteral("sequencial_titulo_pagar"), titulo}});
            ui::MessageDlg(QStringLiteral("Atenção! Adiantamento gerado a partir da Ordem de Compra ") + ano + QStringLiteral("/") + numero +
                               QStringLiteral(" incluído automaticamente.\rTítulo: ") + Titulos.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() +
                               QStringLiteral(" Valor Compensado: ") + core::FormatFloat(QStringLiteral("0.00"), valor->Fields(0).AsFloat()),
                           ui::mtInformation, ui::mbOK);
        }
        // Closing and reopening makes the next pass see the link just written instead of the old
        // rows. It also hands the dataset back open and unfiltered, whether or not this order had
        // an advance.
        Titulos.setFiltered(false);
        Titulos.Close();
        Titulos.Open();
    }
}

// ---- the payment protocol ----

namespace {

// One section per title: the supplier, the title and the invoice, the payee's bank and the
// signatures.
class RelatorioProtocolo : public report::Report {
public:
    // The layout is built once and y runs down the band: moving one step shifts all that follows.
    // The rows end with the signatures at 110, whose labels reach 116, and the dividing line sits
    // at 127 in a band of 130, so about 11 units are free for new rows. The query is kept by
    // reference for BeforePrint and must outlive the report.
    explicit RelatorioProtocolo(db::Query& dados) : report::Report(QStringLiteral("ppProtocolo")) {
        // The pipeline name is given twice and must be the same in both places, since the report
        // finds its data by that name. An empty query prints nothing.
        addPipeline(QStringLiteral("ppBDEProtocolo"), dados);
        dataPipeline = QStringLiteral("ppBDEProtocolo");
        printIfEmpty = false;
        report::Band& d = band(report::BandKind::Detail);
        d.height = 130;
        double y = 4;
        // Places a caption and returns the component itself, which the band owns. Some callers
        // keep its address to hide it later, so components must not be moved or removed from the
        // band after they are added.
        auto rotulo = [&d](const QString& nome, const QString& texto, double x, double yy, double largura = 30) -> report::Label& {
            auto& l = d.add<report::Label>(nome, texto);
            l.left = x, l.top = yy, l.width = largura, l.height = 5;
            return l;
        };
        // Counterpart of rotulo for data columns; it is local to the report and unrelated to the
        // form's method of the same name. The column names must match the aliases in
        // kColunasProtocolo.
        auto campo = [&d](const QString& nome, const QString& coluna, double x, double yy, double largura) -> report::DBText& {
            auto& t = d.add<report::DBText>(nome, coluna);
            t.left = x, t.top = yy, t.width = largura, t.height = 5;
            return t;
        };
        rotulo(QStringLiteral("ppLabelTitulo"), QStringLiteral("Protocolo de Pagamento"), 70, y, 70);
        y += 10;
        rotulo(QStringLiteral("ppLabelVencimento"), QStringLiteral("Vencimento:"), 5, y);
        campo(QStringLiteral("ppDBVencimento"), QStringLiteral("DATA_VENCIMENTO"), 35, y, 30);
        rotulo(QStringLiteral("ppLabelChave"), QStringLiteral("Chave:"), 100, y, 20);
        campo(QStringLiteral("ppDBChave"), QStringLiteral("CHAVE"), 120, y, 30);
        y += 6;
        rotulo(QStringLiteral("ppLabelCNPJ"), QStringLiteral("CNPJ:"), 5, y);
        campo(QStringLiteral("ppDBCNPJ"), QStringLiteral("CNPJ_FORNECEDOR"), 35, y, 50);
        y += 6;
        rotulo(QStringLiteral("ppLabelFornecedor"), QStringLiteral("Fornecedor:"), 5, y);
        // The four supplier lines stand 5 units apart, from y to y + 15, and the last ends at y +
        // 20. The step of 22 below has to grow if a line is added.
        campo(QStringLiteral("ppDBFornecedor"), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), 35, y, 150);
        campo(QStringLiteral("ppDBFantasia"), QStringLiteral("FANTASIA_FORNECEDOR"), 35, y + 5, 150);
        campo(QStringLiteral("ppDBEndereco1"), QStringLiteral("ENDERECO_FORNECEDOR1"), 35, y + 10, 150);
        campo(QStringLiteral("ppDBEndereco2"), QStringLiteral("ENDERECO_FORNECEDOR2"), 35, y + 15, 150);
        y += 22;
        rotulo(QStringLiteral("ppLabelEmissao"), QStringLiteral("Emissão:"), 5, y);
        campo(QStringLiteral("ppDBEmissao"), QStringLiteral("DATA_EMISSAO"), 35, y, 30);
        rotulo(QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa:"), 70, y, 20);
        campo(QStringLiteral("ppDBEmpresa"), QStringLiteral("CODIGO_EMPRESA"), 90, y, 15);
        rotulo(QStringLiteral("ppLabelEmpresaLocal"), QStringLiteral("Empresa Local"), 110, y, 25);
        campo(QStringLiteral("ppDBEmpresaLocal"), QStringLiteral("CODIGO_EMPRESA_LOCAL"), 137, y, 15);
        rotulo(QStringLiteral("ppLabelBanco"), QStringLiteral("Banco:"), 155, y, 15);
        campo(QStringLiteral("ppDBBanco"), QStringLiteral("CODIGO_BANCO"), 170, y, 20);
        y += 6;
        rotulo(QStringLiteral("ppLabelNumero"), QStringLiteral("Título:"), 5, y);
        // The address is kept because the mask of this field, like that of the invoice number,
        // depends on the company's country and is only known when printing starts.
        ppDBTitulo = &campo(QStringLiteral("ppDBTitulo"), QStringLiteral("TITULO"), 35, y, 50);
        rotulo(QStringLiteral("ppLabelValor"), QStringLiteral("Valor:"), 100, y, 20);
        // The second part of the mask is for negative values, which print in brackets instead of
        // with a minus sign: -50 appears as 50 with two decimals between parentheses.
        campo(QStringLiteral("ppDBValor"), QStringLiteral("VALOR_TITULO"), 120, y, 40).displayFormat = QStringLiteral("#,0.00;(#,0.00)");
        y += 6;
        rotulo(QStringLiteral("ppLabelNota"), QStringLiteral("Nota Entrada:"), 5, y);
        ppDBNota = &campo(QStringLiteral("ppDBNota"), QStringLiteral("NOTA_ENTRADA"), 35, y, 40);
        campo(QStringLiteral("ppDBEspecie"), QStringLiteral("ESPECIE"), 78, y, 15);
        campo(QStringLiteral("ppDBEspecieTitulo"), QStringLiteral("CODIGO_ESPECIE"), 95, y, 15);
        rotulo(QStringLiteral("ppLabelDataEntrada"), QStringLiteral("Data Entrada:"), 115, y, 25);
        campo(QStringLiteral("ppDBDataEntrada"), QStringLiteral("DATA_ENTRADA_NOTA"), 142, y, 30);
        y += 6;
        rotulo(QStringLiteral("ppLabelCategoria"), QStringLiteral("Categoria:"), 5, y);
        campo(QStringLiteral("ppDBCategoria"), QStringLiteral("CATEGORIA_NOTA"), 35, y, 90);
        rotulo(QStringLiteral("ppLabelValorNota"), QStringLiteral("Valor Nota:"), 130, y, 22);
        campo(QStringLiteral("ppDBValorNota"), QStringLiteral("VALOR_NOTA"), 152, y, 35).displayFormat = QStringLiteral("#,0.00;(#,0.00)");
        y += 6;
        rotulo(QStringLiteral("ppLabelBoleto"), QStringLiteral("Número Boleto:"), 5, y);
        campo(QStringLiteral("ppDBBoleto"), QStringLiteral("NUMERO_TITULO_BANCO"), 35, y, 80);
        y += 6;
        rotulo(QStringLiteral("ppLabelObservacoes"), QStringLiteral("Observações"), 5, y);
        // The memo is 10 high and the step after it is 12, which leaves a gap of 2 before the bank
        // row.
        auto& obs = d.add<report::DBMemo>(QStringLiteral("ppDBObservacao"));
        obs.dataField = QStringLiteral("OBSERVACAO");
        obs.left = 35, obs.top = y, obs.width = 150, obs.height = 10;
        y += 12;
        // The payee's bank, only when there is one.
        for (auto [nome, texto, coluna, x, largura] : std::initializer_list<std::tuple<const char*, const char*, const char*, double, double>>{
                 {"BancoFav", "Banco:", "BANCO_FAV", 5, 60},
                 {"AgenciaFav", "Agência:", "CODIGO_AGENCIA_FAV", 95, 20},
                 {"DigitoAgenciaFav", "Dígito:", "DIGITO_AGENCIA_FAV", 130, 8},
                 {"ContaFav", "Conta:", "CONTA_CORRENTE_FORNECEDOR_FAV", 150, 25},
                 {"DigitoContaFav", "Dígito:", "DIGITO_CONTA_CORRENTE_FAV", 185, 8}}) {
            // Caption and field are both collected so that they can be hidden together; hiding the
            // field alone would leave bare captions on the page.
            regiaoBanco.push_back(&rotulo(QStringLiteral("ppLabel") + QLatin1String(nome), QString::fromUtf8(texto), x, y, 15));
            regiaoBanco.push_back(&campo(QStringLiteral("ppDB") + QLatin1String(nome), QLatin1String(coluna), x + 15, y, largura));
        }
        y += 6;
        vendedor[0] = &rotulo(QStringLiteral("ppLabelVendedor"), QStringLiteral("Vendedor:"), 5, y);
        vendedor[1] = &campo(QStringLiteral("ppDBVendedor"), QStringLiteral("NOME_VENDEDOR_FAV"), 35, y, 100);
        y += 14;
        // x + 10 ends up as the left edge of nothing but a reference for both parts: for x = 15
        // the line runs from 10 to 60 and the caption from 20 to 50, so both are centred on 35.
        // Changing a width means shifting its offset to keep them centred.
        for (auto [nome, texto, x] : std::initializer_list<std::tuple<const char*, const char*, double>>{
                 {"ppLabelAutorizacao", "Autorização", 15}, {"ppLabelConferencia", "Conferência", 85}, {"ppLabelRecepcao", "Recepção", 150}}) {
            auto& linha = d.add<report::Line>(QString::fromLatin1(nome) + QStringLiteral("Linha"));
            linha.left = x - 5, linha.top = y, linha.width = 50, linha.height = 1;
            rotulo(QString::fromLatin1(nome), QString::fromUtf8(texto), x + 5, y + 1, 30);
        }
        ppLine1 = &d.add<report::Line>(QStringLiteral("ppLine1"));
        ppLine1->left = 0, ppLine1->top = d.height - 3, ppLine1->width = 200, ppLine1->height = 1;
        // Runs before each title and reads the query's current row, so the query must stand on the
        // title being printed. The dividing line is left out for the second title of the run only:
        // it shows under title 1, not under 2, and again from 3 on.
        d.BeforePrint = [this, &dados](report::Band&) {
            ++contagem_;
            ppLine1->visible = contagem_ != 2;
            const bool comVendedor = !dados.FieldByName(QStringLiteral("NOME_VENDEDOR_FAV")).AsString().isEmpty();
            vendedor[0]->visible = vendedor[1]->visible = comVendedor;
            // BANCO_FAV alone decides about the whole row: without a bank the branch, account and
            // digits are hidden as well, even if they are filled. The row's space stays empty,
            // because the positions below are fixed.
            const bool comBanco = !dados.FieldByName(QStringLiteral("BANCO_FAV")).AsString().isEmpty();
            for (report::Component* c : regiaoBanco) c->visible = comBanco;
        };
        // The counter starts again for each run of the report. Otherwise printing a one-title
        // protocol a second time would count that title as the second one and drop its line.
        BeforePrint = [this](report::Report&) {
            contagem_ = 0;
            // The pointers are tested before they are used, and the order of the conditions
            // matters. If the list form, its configuration query or the configuration row is
            // absent, the report falls back to plain formats, so it can also be printed without
            // that form.
            const bool uruguai = F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->Q_ConfigPalun && !F_Nota_Entrada_Novo->Q_ConfigPalun->IsEmpty() &&
                                 F_Nota_Entrada_Novo->Q_ConfigPalun->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA")).AsInteger() == 5860;
            ppDBNota->displayFormat = uruguai ? QStringLiteral("000-###-#######;0;_") : QString();
            // A one-position mask would cut the title number: outside Uruguay it prints as it is.
            ppDBTitulo->displayFormat = uruguai ? QStringLiteral("000-###-#######-#;0;") : QString();
        };
    }

private:
    // These pointers refer to components owned by the band and must not be deleted here. They stay
    // valid for as long as the report exists.
    report::DBText *ppDBTitulo = nullptr, *ppDBNota = nullptr;
    report::Line* ppLine1 = nullptr;
    report::Component* vendedor[2] = {nullptr, nullptr};
    std::vector<report::Component*> regiaoBanco;
    // Number of titles printed so far in the current run, increased before each section.
    int contagem_ = 0;
};

}  // namespace

// Returns the base type because the report class is visible only in this source file. Dados is
// held by reference, so the caller must keep the query alive for as long as it uses the report.
std::unique_ptr<report::Report> CriaProtocoloPagamento(db::Query& Dados) { return std::make_unique<RelatorioProtocolo>(Dados); }

// Prints from a fresh read: the query is closed first so that the new key takes effect and titles
// changed since the last print are picked up.
void TF_Nota_Entrada_Detalhe_Novo::btnProtocoloClick(QObject*) {
    db::Query& q = *Q_Protocolo;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q.Open();
    // Going to the last row makes the dataset fetch the whole result before printing, and First
    // then puts it back at the start.
    q.Last();
    q.First();
    // The query is closed by hand here because the guard that closes it is only set further down.
    // The code after this block expects at least one title and relies on Recusa not returning.
    if (q.IsEmpty()) {
        q.Close();
        Recusa(QStringLiteral("Não existe Protocolo a ser impresso!"), ui::mtWarning, nullptr);
    }
    // The guard is declared before the report so that it runs after the report is destroyed; in
    // the opposite order the query would close under a report still referring to it. It also
    // closes the query if the preview throws. ExecutaPreview must not return before the preview is
    // finished with the data.
    const auto fecha = core::onScopeExit([&q] { q.Close(); });
    RelatorioProtocolo relatorio(q);
    relatorio.device = report::Device::Screen;
    ExecutaPreview(relatorio);
}

// ---- the expense contract and its instalment ----

// The invoice's key, supplier and contract, bound to the searches of this tab.
ValoresPesquisa TF_Nota_Entrada_Detalhe_Novo::valoresPesquisa() {
    // The names must equal the :names in the search statements. All three are handed over each
    // time although a search may use only two: the contract search has no :id_contrato, for
    // example. Values are passed as they are, so a null stays null.
    return {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
            {QStringLiteral("codigo_fornecedor"), campo(QStringLiteral("CODIGO_FORNECEDOR")).Value()},
            {QStringLiteral("id_contrato"), campo(QStringLiteral("ID_CONTRATO")).Value()}};
}

// Picking a contract takes three steps: require a supplier, offer contracts with something still
// to pay, and let edtContratoExit fill in the description and move on to the instalment.
void TF_Nota_Entrada_Detalhe_Novo::btnContratoClick(QObject*) {
    apoio_formulario::FocaSePuder(edtContrato);
    // The record goes into edit mode before the checks because the branch for a missing supplier
    // already clears fields.
    if (!emEdicao()) lista().Edit();
    const char* const limpos[] = {"ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA"};
    // The contract list depends on the supplier, so without one the contract data are emptied
    // before the refusal. The clearing has to come first, as nothing after Recusa is meant to run.
    if (campo(QStringLiteral("CODIGO_FORNECEDOR")).IsNull()) {
        for (const char* c : limpos) campo(QLatin1String(c)).Clear();
        Recusa(QStringLiteral("É necessário informar o fornecedor!"), ui::mtWarning, nullptr);
    }
    // The pending value adds the contract's unpaid instalments except those taken by another
    // invoice: with 300 and 200 unpaid and the 200 on another invoice, the list shows 300.
    // Contracts that come to 0 are not offered, nor are those of other suppliers.
    const core::Variant v = F_PesquisaGlobal5->Open(
        QStringLiteral("select tmp.id_contrato \"Contrato\", tmp.descricao_contrato \"Descrição\", tmp.id_tipo_contrato \"Tipo\", "
                       "tmp.descricao_tipo \"Descrição Tipo\", to_char(tmp.valor_pendente, 'FM999G999G990D90') \"Valor Pendente\" from( "
                       "select c.id_contrato, c.descricao descricao_contrato, c.id_tipo_contrato, c.codigo_fornecedor, t.descricao descricao_tipo, "
                       "(select nvl(sum(p.valor),0) from palun_fin.titulo_pagar p where p.id_contrato = c.id_contrato and p.data_baixa is null and "
                       "not exists(select 1 from palun_mat.nota_entrada e where e.sequencial_titulo_pagar = p.sequencial_titulo_pagar and "
                       "e.sequencial_nota_entrada<>:sequencial_nota_entrada)) valor_pendente from palun_fin.contrato c, palun_fin.tipo_contrato t "
                       "where c.id_tipo_contrato = t.id_tipo_contrato )tmp where tmp.valor_pendente > 0 and tmp.codigo_fornecedor = :codigo_fornecedor "
                       "order by tmp.id_contrato"),
        1, 1, 1, pgWordSearch, QString(), valoresPesquisa());
    // Null means that nothing was picked; the fields keep their values, although the record is
    // already in edit mode.
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("ID_CONTRATO")).setValue(v);
    edtContratoExit(edtContrato);
}

// Completes a contract number whether typed or picked. It does nothing unless the status is A or D
// and the record is being edited, so merely passing through the field neither queries nor alters
// the invoice.
void TF_Nota_Entrada_Detalhe_Novo::edtContratoExit(QObject*) {
    const QString sit = situacao();
    if (sit != QLatin1String("A") && sit != QLatin1String("D")) return;
    if (!emEdicao()) return;
    // Emptying the contract also clears the instalment's key, so the invoice doesn't stay tied to
    // a title of a contract it no longer names.
    if (campo(QStringLiteral("ID_CONTRATO")).IsNull()) {
        for (const char* c : {"ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA", "SEQUENCIAL_TITULO_PAGAR"})
            campo(QLatin1String(c)).Clear();
        return;
    }
    if (campo(QStringLiteral("CODIGO_FORNECEDOR")).IsNull()) {
        for (const char* c : {"ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA"})
            campo(QLatin1String(c)).Clear();
        Recusa(QStringLiteral("É necessário informar o fornecedor!"), ui::mtWarning, nullptr);
    }
    // Only a contract with something pending is found, by the same sum as in the search. If none
    // is found, the description goes blank while the typed number remains, and that blank is the
    // visible sign.
    auto q = Abre(QStringLiteral("select tmp.descricao_contrato from( select c.id_contrato, c.descricao descricao_contrato, "
                                 "(select nvl(sum(p.valor),0) from palun_fin.titulo_pagar p where p.id_contrato = c.id_contrato and p.data_baixa is null and ") +
                      kNaoNaOutraNota +
                      QStringLiteral(") valor_pendente from palun_fin.contrato c )tmp where tmp.valor_pendente > 0 and tmp.id_contrato =:id_contrato "
                                     "order by tmp.id_contrato"),
                  {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString()},
                   {QStringLiteral("id_contrato"), campo(QStringLiteral("ID_CONTRATO")).AsString()}});
    if (!q->IsEmpty()) campo(QStringLiteral("DESCRICAO_CONTRATO")).setValue(q->Fields(0).Value());
    else campo(QStringLiteral("DESCRICAO_CONTRATO")).Clear();
    apoio_formulario::FocaSePuder(edtParcela);
}

// Offers the unpaid instalments of the chosen contract that no other invoice holds, latest due
// date first. The contract is required because its key is what limits the list.
void TF_Nota_Entrada_Detalhe_Novo::btnParcelaClick(QObject*) {
    apoio_formulario::FocaSePuder(edtParcela);
    if (!emEdicao()) lista().Edit();
    if (campo(QStringLiteral("ID_CONTRATO")).IsNull()) {
        campo(QStringLiteral("NUMERO_TITULO")).Clear();
        Recusa(QStringLiteral("É necessário informar o contrato antes de pesquisar a parcela!"), ui::mtWarning, nullptr);
    }
    const core::Variant v = F_PesquisaGlobal5->Open(
        QStringLiteral("select p.sequencial_titulo_pagar \"Sequencial\", p.numero_titulo \"Número Título\", p.data_vencimento \"Data Vencimento\", "
                       "to_char(p.valor, 'FM999G999G990D90') \"Valor\" from palun_fin.contrato c, palun_fin.titulo_pagar p where c.id_contrato = "
                       "p.id_contrato and not exists(select 1 from palun_mat.nota_entrada n where n.sequencial_titulo_pagar = "
                       "p.sequencial_titulo_pagar and n.sequencial_nota_entrada <> :sequencial_nota_entrada) and p.data_baixa is null "
                       "and c.id_contrato = :id_contrato order by p.data_vencimento desc"),
        1, 2, 1, pgWordSearch, QString(), valoresPesquisa());
    if (core::VarIsNull(v)) return;
    // The key is stored before edtParcelaExit runs, which makes that method look the instalment up
    // by key. Two instalments may share a number, and only the key identifies the one picked.
    campo(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(v);
    // The search returns just the key, so the number is read separately. If the title has none,
    // NUMERO_TITULO is cleared, and edtParcelaExit then takes its branch for an empty number and
    // clears the key and the value too.
    const core::Variant numero = BuscaCampo(QStringLiteral("palun_fin.titulo_pagar"), QStringLiteral("numero_titulo"),
                                            QStringLiteral("sequencial_titulo_pagar"), {}, v);
    if (core::VarIsNull(numero)) campo(QStringLiteral("NUMERO_TITULO")).Clear();
    else campo(QStringLiteral("NUMERO_TITULO")).setValue(numero);
    edtParcelaExit(edtParcela);
}

// Fills in the instalment's key, due date, number and value from whichever of key or number is
// known. Like the contract's exit handler, it acts only in status A or D and while the record is
// being edited.
void TF_Nota_Entrada_Detalhe_Novo::edtParcelaExit(QObject*) {
    const QString sit = situacao();
    if (sit != QLatin1String("A") && sit != QLatin1String("D")) return;
    if (!emEdicao()) return;
    if (campo(QStringLiteral("NUMERO_TITULO")).IsNull()) {
        for (const char* c : {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "VALOR_TITULO"}) campo(QLatin1String(c)).Clear();
        return;
    }
    // A number alone doesn't identify an instalment, because the lookup by number is made within a
    // contract. Without one, the instalment data are cleared before the refusal.
    if (campo(QStringLiteral("ID_CONTRATO")).IsNull()) {
        for (const char* c : {"NUMERO_TITULO", "SEQUENCIAL_TITULO_PAGAR", "VALOR_TITULO"}) campo(QLatin1String(c)).Clear();
        Recusa(QStringLiteral("É necessário informar o contrato!"), ui::mtWarning, nullptr);
    }
    // A key already on the record takes precedence, and the number is then rewritten from the
    // title found. The number, together with the contract, is used only when there is no key.
    const bool porChave = !campo(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).IsNull();
    QString sql = QStringLiteral("select p.sequencial_titulo_pagar \"Sequencial\", p.numero_titulo \"Número Título\", p.data_vencimento "
                                 "\"Data Vencimento\", p.valor from palun_fin.contrato c, palun_fin.titulo_pagar p where c.id_contrato = p.id_contrato "
                                 "and not exists(select 1 from palun_mat.nota_entrada n where n.sequencial_titulo_pagar = p.sequencial_titulo_pagar "
                                 "and n.sequencial_nota_entrada <> :sequencial_nota_entrada ) and p.data_baixa is null ");
    // The two texts use different parameters, so the values bound below must follow the same
    // choice.
    sql += porChave ? QStringLiteral("and p.sequencial_titulo_pagar = :sequencial_titulo_pagar ")
                    : QStringLiteral("and c.id_contrato =:id_contrato and p.numero_titulo =:numero_titulo ");
    // Only the first row is read. If a number occurs twice in the contract, due on 10 January and
    // 10 February, the January instalment is taken.
    sql += QStringLiteral("order by p.data_vencimento, p.numero_titulo desc");
    auto q = porChave ? Abre(sql, {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString()},
                                   {QStringLiteral("sequencial_titulo_pagar"), campo(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString()}})
                      : Abre(sql, {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString()},
                                   {QStringLiteral("id_contrato"), campo(QStringLiteral("ID_CONTRATO")).AsString()},
                                   {QStringLiteral("numero_titulo"), campo(QStringLiteral("NUMERO_TITULO")).AsString()}});
    // If nothing matches, the fields stay as they are and no message appears.
    if (q->IsEmpty()) return;
    // The field names are the quoted aliases of the statement, accents included, and must be
    // changed together with them. The value is selected as a number here, not as the formatted
    // text shown in the search, so it can be stored directly.
    campo(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(q->FieldByName(QStringLiteral("Sequencial")).Value());
    campo(QStringLiteral("VENCIMENTO_PARCELA")).setValue(q->FieldByName(QStringLiteral("Data Vencimento")).Value());
    campo(QStringLiteral("NUMERO_TITULO")).setValue(q->FieldByName(QStringLiteral("Número Título")).Value());
    campo(QStringLiteral("VALOR_TITULO")).setValue(q->FieldByName(QStringLiteral("valor")).Value());
}

// Applies only to expense-contract invoices and only when both dates are filled. The time of day
// is cut off first: an entry on 10 March at 15:00 passes with an instalment due on 10 March, while
// one due on 9 March is refused.
void TF_Nota_Entrada_Detalhe_Novo::edtDataVencimentoExit(QObject*) {
    if (contrato_despesa != 1) return;
    const db::Field& vencimento = campo(QStringLiteral("VENCIMENTO_PARCELA"));
    const db::Field& entrada = campo(QStringLiteral("DATA_ENTRADA"));
    if (!vencimento.IsNull() && !entrada.IsNull() && vencimento.AsDateTime().datePart() < entrada.AsDateTime().datePart())
        Recusa(QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!"),
               ui::mtError, nullptr);
}

// ---- F. the agent's sales-commission closing ----

namespace {

// Shared by the search and the check so that both link agent, supplier and configuration alike. It
// ends inside the WHERE clause, so callers must go on with AND, and the spaces at both ends keep
// the joined words apart. The supplier is matched through the entity it shares with the agent.
const QString kFechamentoAgente = QStringLiteral(
    " FROM palun_fin.conta_corrente_agente cca , palun_fin.representante r , palun_mat.fornecedor f , palun.config_palun c "
    "WHERE cca.codigo_representante = r.codigo_representante AND f.id_entidade = r.id_entidade ");

// Works like kFechamentoAgente but needs :tipo bound by each caller. It admits only closings whose
// commission kind doesn't generate a title and which have no payable title yet, so that the same
// amount isn't owed both by a title and by this invoice.
const QString kFechamentoEntidade = QStringLiteral(
    " FROM palun_ven.conta_corrente_entidade cce , palun_ven.entidade e , palun_mat.fornecedor f , palun_fin.especie_comissao ec, "
    "palun.config_palun c WHERE cce.id_entidade = e.id_entidade AND f.id_entidade = e.id_entidade AND ec.sequencial_especie_comissao = "
    "cce.sequencial_especie_comissao AND ec.gerar_titulo = 0 AND cce.sequencial_titulo_pagar IS NULL AND cce.tipo = :tipo "
    "AND ((cce.id_historico_comissao_entidade IS NOT NULL) OR (cce.origem = 'E')) ");

}  // namespace

// Offers the supplier's closings made since the configured start date, calculated from a
// commission history and not held by another invoice.
void TF_Nota_Entrada_Detalhe_Novo::SbtContaCorrenteClick(QObject*) {
    if (campo(QStringLiteral("CODIGO_FORNECEDOR")).IsNull()) {
        ui::MessageDlg(QStringLiteral("Informe o Fornecedor!"), ui::mtWarning, ui::mbOK);
        if (DBEdit1->isEnabled()) apoio_formulario::FocaSePuder(DBEdit1);
        return;
    }
    // This test comes after the one for the supplier, so the warning about a missing supplier
    // appears even where commission closings aren't checked.
    if (!valida_comissao) return;
    const core::Variant v = F_PesquisaGlobal5->Open(
        QStringLiteral(" SELECT cca.codigo_representante \"Código Representante\" , r.nome_fantasia \"Nome Fantasia\" , cca.valor \"Valor\" , "
                       "cca.id_conta_corrente_agente \"Código Fechamento Comissão\"") +
            kFechamentoAgente +
            QStringLiteral("AND f.codigo_fornecedor = :codigo_fornecedor AND cca.data_criacao >= trunc(c.inicio_fechamento_comissao) "
                           "AND cca.id_historico_calculo_comissao IS NOT NULL AND not exists (select 1 from palun_mat.nota_entrada n "
                           "where n.id_conta_corrente_agente = cca.id_conta_corrente_agente and n.sequencial_nota_entrada <> :sequencial_nota_entrada)"),
        4, 1, 1, pgWordSearch, QString(), valoresPesquisa());
    if (core::VarIsNull(v)) return;
    // Edit mode starts only once something has been picked, so cancelling the search leaves the
    // record as it was. It must still come before the value is set.
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("ID_CONTA_CORRENTE_AGENTE")).setValue(v);
    DBContaCorrenteExit(DBContaCorrente);
}

void TF_Nota_Entrada_Detalhe_Novo::DBContaCorrenteExit(QObject*) {
    // Held by reference, since the Clear further down has to act on the invoice's own field.
    db::Field& fechamento = campo(QStringLiteral("ID_CONTA_CORRENTE_AGENTE"));
    if (fechamento.IsNull() || !valida_comissao) return;
    // The supplier is selected but not used as a condition. That way a closing that belongs to
    // someone else is still found, and the user gets a different message from the one for an
    // invalid closing.
    auto q = Abre(QStringLiteral("SELECT cca.id_conta_corrente_agente, cca.codigo_representante, r.nome_fantasia, f.codigo_fornecedor") +
                      kFechamentoAgente +
                      QStringLiteral("AND cca.data_criacao >= c.inicio_fechamento_comissao AND cca.id_historico_calculo_comissao IS NOT NULL "
                                     "AND not exists (select 1 from palun_mat.nota_entrada n where n.id_conta_corrente_agente = "
                                     "cca.id_conta_corrente_agente and n.sequencial_nota_entrada <> :sequencial_nota_entrada) "
                                     "AND cca.id_conta_corrente_agente = :id_conta_corrente_Agente"),
                  {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                   {QStringLiteral("id_conta_corrente_Agente"), fechamento.Value()}});
    QString erro;
    if (q->IsEmpty()) erro = QStringLiteral("Comissão de Fechamento inválida ou não foi fechada a comissão!");
    else if (q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat() != campo(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat())
        erro = QStringLiteral("Fornecedor informado na nota diferente do representante informado no fechamento da comissão!");
    if (erro.isEmpty()) return;
    ui::MessageDlg(erro, ui::mtWarning, ui::mbOK);
    // The rejected key is removed before the focus returns. As an empty field ends this handler at
    // once, the user can leave it again without meeting the same warning.
    fechamento.Clear();
    apoio_formulario::FocaSePuder(DBContaCorrente);
}

// ---- G. the entity's purchase-commission or purchase-freight closing ----

void TF_Nota_Entrada_Detalhe_Novo::b_comissaoentidadeClick(QObject*) {
    if (campo(QStringLiteral("CODIGO_FORNECEDOR")).IsNull()) {
        ui::MessageDlg(QStringLiteral("Informe o Fornecedor!"), ui::mtWarning, ui::mbOK);
        if (DBEdit1->isEnabled()) apoio_formulario::FocaSePuder(DBEdit1);
        return;
    }
    // Either kind of closing makes the button work; with both switched off the click ends here.
    if (!valida_comissao_compra && !valida_fechamento_frete_compra) return;
    // The common values are copied and :tipo is added for this search only, because
    // kFechamentoEntidade is the only statement that needs it. If both kinds are switched on,
    // purchase commission wins and 'CG' is used. The exit handler makes the same choice, and must,
    // or it would reject what this list offers.
    ValoresPesquisa valores = valoresPesquisa();
    valores.append({QStringLiteral("tipo"), valida_comissao_compra ? QStringLiteral("CG") : QStringLiteral("FG")});
    // Purchase commission and purchase freight share one start date,
    // ini_fechamento_comissao_compra, so changing it in the configuration affects both lists.
    const core::Variant v = F_PesquisaGlobal5->Open(
        QStringLiteral(" SELECT e.codigo_entidade \"Código Entidade\" , e.fantasia \"Nome Fantasia\" , cce.valor \"Valor\" , "
                       "cce.id_conta_corrente_entidade \"Código Fechamento Comissão\"") +
            kFechamentoEntidade +
            QStringLiteral("AND f.codigo_fornecedor = :codigo_fornecedor AND cce.data_criacao >= trunc(c.ini_fechamento_comissao_compra) "
                           "AND not exists (select 1 from palun_mat.nota_entrada n where n.id_conta_corrente_entidade = cce.id_conta_corrente_entidade "
                           "and n.sequencial_nota_entrada <> :sequencial_nota_entrada)"),
        4, 1, 1, pgWordSearch, QString(), valores);
    if (core::VarIsNull(v)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE")).setValue(v);
    DBE_ComissaoEntidadeExit(DBE_ComissaoEntidade);
}

// Checks a typed or picked closing. The query covers kind, start date, use by another invoice and
// existing title, and the supplier is compared afterwards so that a mismatch gets its own message.
void TF_Nota_Entrada_Detalhe_Novo::DBE_ComissaoEntidadeExit(QObject*) {
    db::Field& fechamento = campo(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"));
    if (fechamento.IsNull() || (!valida_comissao_compra && !valida_fechamento_frete_compra)) return;
    const bool compra = valida_comissao_compra;
    auto q = Abre(QStringLiteral("SELECT cce.id_conta_corrente_entidade, e.codigo_entidade, e.fantasia, f.codigo_fornecedor") + kFechamentoEntidade +
                      QStringLiteral("AND cce.data_criacao >= c.ini_fechamento_comissao_compra AND not exists (select 1 from palun_mat.nota_entrada n "
                                     "where n.id_conta_corrente_entidade = cce.id_conta_corrente_entidade and n.sequencial_nota_entrada <> "
                                     ":sequencial_nota_entrada) AND cce.id_conta_corrente_entidade = :id_conta_corrente_entidade"),
                  {{QStringLiteral("tipo"), compra ? QStringLiteral("CG") : QStringLiteral("FG")},
                   {QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                   {QStringLiteral("id_conta_corrente_entidade"), fechamento.Value()}});
    QString erro;
    // An empty result can have any of these causes and the query doesn't tell them apart, so the
    // message lists them, worded for commission or freight. A new condition in the query should
    // get its line here.
    if (q->IsEmpty()) {
        erro = QStringLiteral("Código de Fechamento não Localizado!\rVerifique se ") +
               (compra ? QStringLiteral("a Comissão Compra foi fechada ou ") : QStringLiteral("o Frete Compra foi fechado ou ")) +
               QStringLiteral("\rSe este fechamento já foi relacionado a um outra Nota Entrada ou \rSe está setado a Data de Início do Processo "
                              "de Fechamento de ") +
               (compra ? QStringLiteral("Comissão de Compra") : QStringLiteral("Frete Compra")) +
               QStringLiteral(" no Config do Sistema ou \rSe a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!");
    } else if (q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat() != campo(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat()) {
        erro = QStringLiteral("Fornecedor informado na nota diferente da entidade informada no fechamento da comissão!");
    }
    if (erro.isEmpty()) return;
    ui::MessageDlg(erro, ui::mtWarning, ui::mbOK);
    // Clearing comes before the focus returns, as for the agent's closing: an empty field passes
    // the first test of this handler, so the user isn't held in it.
    fechamento.Clear();
    apoio_formulario::FocaSePuder(DBE_ComissaoEntidade);
}
