// The documents an import is tied to: purchase orders of the emitter's supplier group, the
// occurrence reports of the sending client and the cattle purchase orders, each added from a
// search list and deleted after a confirmation.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"

namespace {

using V = core::Variant;

const QString kConfirmaExclusao = QStringLiteral("Confirma exclusão do registro selecionado?");

// Deletes the current row of a panel's list after the user's Yes.
void excluiConfirmado(db::MemTable& Tabela) {
    // The empty test comes first, so no question is asked when there is nothing to delete.
    if (Tabela.IsEmpty()) return;
    if (ui::MessageDlg(kConfirmaExclusao, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) Tabela.Delete();
}

}  // namespace

// ---- purchase orders ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_add_ordemClick(QObject*) {
    // Lists the orders for the entry date, company and emitter's CNPJ on screen, reads the chosen
    // one back by its key and appends it to RxMemoryOrdemCompra. The shared search dialog is set
    // up again on each call, as its query, word search and result column are changed here.
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    db::Query& q = *p.Query;
    q.Close();
    q.SQL().setText(importacao::pesquisaOrdensAbertas());
    q.ParamByName(QStringLiteral("DATA_ENTRADA")).setValue(core::VarFromDateTime(core::TDateTime::fromDate(edt_Data->Date())));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(CodigoEmpresa);
    q.ParamByName(QStringLiteral("CGC")).setAsString(CNPJEmitente);
    p.resize(750, p.height());
    p.WordSearch = false;
    // The column the order read below compares with: year "/" number.
    p.ResultField = 1;
    const V escolhida = p.Open();
    // A null result means nothing was chosen, so the order list stays as it is and no revalidation
    // runs.
    if (core::VarIsNull(escolhida)) return;
    // The dialog returns the key as one text, so the query builds the same text to compare: year
    // 2024 and number 15 match '2024/15'. The trim matters because a stray space would make the
    // comparison fail.
    auto ordem = abreConsulta(QStringLiteral("SELECT OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA, OC.CODIGO_EMPENHO, "
                                             "SUBSTR(OC.PRAZO_PAGAMENTO, 1, 40) PRAZO_PAGAMENTO FROM PALUN_MAT.ORDEM_COMPRA OC "
                                             "WHERE OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA = :ORDEM"),
                              {{QStringLiteral("ORDEM"), core::VarToStr(escolhida).trimmed()}});
    if (!ordem->IsEmpty()) {
        db::MemTable& o = *RxMemoryOrdemCompra;
        o.Append();
        o.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).setValue(ordem->Fields(0).Value());
        o.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).setAsString(ordem->Fields(1).AsString());
        o.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(ordem->Fields(2).Value());
        o.FieldByName(QStringLiteral("PRAZO_PAGAMENTO")).setAsString(ordem->Fields(3).AsString());
        o.Post();
    }
    // Runs after the new row is posted, so the check can see it. It also runs when the read above
    // found no order.
    revalidaMateriaisOrdemCompra();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_exclui_ordemClick(QObject*) { excluiConfirmado(*RxMemoryOrdemCompra); }

// Writes one "year/number" line per listed order into the memo, so orders 15 and 16 of 2024 give
// "2024/15" and "2024/16". An empty list clears the memo.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaMemoOrdemCompra() {
    QStringList linhas;
    db::MemTable& o = *RxMemoryOrdemCompra;
    // The loop moves the table's cursor, which the delete button depends on for the row to remove,
    // so the position is saved here and restored if it is still valid.
    const db::Bookmark atual = o.GetBookmark();
    for (o.First(); !o.Eof(); o.Next())
        linhas << o.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsString() + QStringLiteral("/") +
                      o.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString();
    if (o.BookmarkValid(atual)) o.GotoBookmark(atual);
    Memo_OrdemCompra->setLines(linhas);
}

// ---- occurrence reports ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaBOClick(QObject*) {
    // Resolves the entity to a client, offers that client's open occurrence reports and adds the
    // chosen one to RxMemoryBO. The client code and CNPJ are kept in members and also serve as the
    // search's parameters.
    auto cliente = abreConsulta(QStringLiteral("SELECT CODIGO_CLIENTE, CGC FROM PALUN_FIN.CLIENTE WHERE ID_ENTIDADE = :ENTIDADE"),
                                {{QStringLiteral("ENTIDADE"), IdEntidade}});
    if (cliente->IsEmpty()) {
        // Both members are reset so that the client of an earlier search does not linger after a
        // failed lookup.
        ClienteBOCodigo = 0;
        ClienteBOCnpj.clear();
        ui::MessageDlg(QStringLiteral("Cliente não encontrado! "), ui::mtWarning, ui::mbOK);
        return;
    }
    ClienteBOCodigo = cliente->Fields(0).AsFloat();
    ClienteBOCnpj = cliente->Fields(1).AsString();
    core::Variant escolhido;
    // Offers reports of this company that have no entry note yet, where null and 0 both count as
    // none. The client must be the one found above or have its CNPJ as CGC_MATRIZ. NVL on OPERACAO
    // keeps reports with a null operation, which a plain comparison with 'R' would drop.
    abrePesquisa(QStringLiteral("SELECT B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", B.SEQUENCIAL_PEDIDO \"Pedido\", "
                                "CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END \"Efetuar Devolução Física\", "
                                "C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Cliente\" FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B "
                                "JOIN PALUN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE WHERE NVL(B.NOTA_ENTRADA, 0) = 0 "
                                "AND NVL(B.OPERACAO, ' ') <> 'R' AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA AND (C.CODIGO_CLIENTE = "
                                ":CODIGO_CLIENTE OR C.CGC_MATRIZ = :CGC) /* PRG #1754 */ ORDER BY 1"),
                 escolhido, 1,
                 {{QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}, {QStringLiteral("CODIGO_CLIENTE"), ClienteBOCodigo},
                  {QStringLiteral("CGC"), ClienteBOCnpj}},
                 1);
    // abrePesquisa turns a cancelled search into an empty string, so testing the text covers that
    // case.
    if (core::VarToStr(escolhido).isEmpty()) return;
    // Returns the report joined to its items. The outer join to NOTA_SAIDA keeps a report whose
    // order has no outgoing note, leaving NF null. TIPO_DEVOLUCAO is null for an operation other
    // than 'I' or 'P'.
    auto itens = abreConsulta(
        QStringLiteral("SELECT B.ID_BOLETIM_OCORRENCIA_DEV, I.SEQUENCIAL_PRODUTO, B.DATA, B.SEQUENCIAL_PEDIDO, "
                       "CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END DESC_RECEPCAO_FISICA, S.NOTA_SAIDA NF, "
                       "CASE B.OPERACAO WHEN 'I' THEN 'Integral' WHEN 'P' THEN 'Parcial' END TIPO_DEVOLUCAO "
                       "FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B JOIN PALUN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON "
                       "I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV LEFT JOIN PALUN_MAT.NOTA_SAIDA S ON "
                       "S.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BO AND NVL(B.OPERACAO, ' ') <> 'R' "
                       "ORDER BY I.SEQUENCIAL_PRODUTO"),
        {{QStringLiteral("BO"), core::VarToFloat(escolhido)}});
    // The join to the items is an inner one, so a report without items comes back empty and is
    // refused here.
    if (itens->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "), ui::mtWarning,
                       ui::mbOK);
        return;
    }
    db::MemTable& b = *RxMemoryBO;
    b.Append();
    // The copied columns describe the report and its order, not the item, so the first row is
    // enough: a report with three items still adds one row. Each name must exist in both the query
    // and the memory table.
    for (const char* c : {"ID_BOLETIM_OCORRENCIA_DEV", "DATA", "SEQUENCIAL_PEDIDO", "DESC_RECEPCAO_FISICA", "NF", "TIPO_DEVOLUCAO"})
        b.FieldByName(QLatin1String(c)).setValue(itens->FieldByName(QLatin1String(c)).Value());
    b.Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnExcluiBOClick(QObject*) { excluiConfirmado(*RxMemoryBO); }

// ---- cattle purchase orders ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaOcAnimaisClick(QObject*) {
    FocaControle(grdOcAnimais);
    // This statement serves both the search list and the read of the chosen order. It must end in
    // its WHERE condition, without an ORDER BY, because the second use appends a further AND.
    const QString ordens = QStringLiteral(
        "SELECT O.ID_ORDEM_COMPRA_GADO \"Número\", TO_CHAR(O.VALOR_TOTAL, 'FM999G999G999D90') \"Valor\", O.ID_PECUARISTA \"Código\", "
        "E.NOME \"Pecuarista\", R.DESCRICAO \"Propriedade\", O.VALOR_TOTAL, O.DATA_EMISSAO FROM PALUN_PEC.ORDEM_COMPRA_GADO O "
        "LEFT JOIN PALUN_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = O.ID_PECUARISTA LEFT JOIN PALUN_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
        "PC.ID_ENTIDADE LEFT JOIN PALUN_PEC.PROPRIEDADE_RURAL R ON R.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
        "WHERE O.VALOR_TOTAL > 0");
    core::Variant escolhido;
    // The outer SELECT shows five columns and leaves out the raw total and the issue date, while
    // the date stays available inside for sorting the newest orders first.
    abrePesquisa(QStringLiteral("SELECT \"Número\", \"Valor\", \"Código\", \"Pecuarista\", \"Propriedade\" FROM (") + ordens +
                     QStringLiteral(") ORDER BY DATA_EMISSAO DESC"),
                 escolhido, 4, {}, 1);
    if (core::VarToStr(escolhido).isEmpty()) return;
    auto ordem = abreConsulta(ordens + QStringLiteral(" AND O.ID_ORDEM_COMPRA_GADO = :ORDEM"), {{QStringLiteral("ORDEM"), core::VarToFloat(escolhido)}});
    if (ordem->IsEmpty()) return;
    db::MemTable& o = *RxMemoryOcAnimais;
    o.Append();
    o.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(ordem->Fields(0).Value());
    o.FieldByName(QStringLiteral("PECUARISTA")).setAsString(ordem->Fields(3).AsString());
    o.FieldByName(QStringLiteral("PROPRIEDADE")).setAsString(ordem->Fields(4).AsString());
    // Taken by name to get the numeric total. The column "Valor" holds formatted text, where
    // 1234.5 has a group separator and two decimals.
    o.FieldByName(QStringLiteral("VALOR_TOTAL")).setValue(ordem->FieldByName(QStringLiteral("VALOR_TOTAL")).Value());
    o.Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnExcluiOcAnimaisClick(QObject*) { excluiConfirmado(*RxMemoryOcAnimais); }
