/*
 * Reads a stock reclassification from the database, builds one JSON document from it and sends it
 * through TConexao. Two SQL texts, one for the header and one for the items, each join four
 * branches with union all, and the kind OP, NF, FAT or EP decides which branch gives rows.
 * Post_Reclassificacao opens the header first, then the items, nests the items inside the header
 * and passes the document on. The two queries are members reused between calls, whereas the
 * connection is created and released within each call. A record with nothing to report counts as
 * success.
 */
#include "integrations/rest/Webhooks_API_Reclassificacao.h"

#include "integrations/rest/Webhooks_API_Conn.h"
#include "platform/core/Format.h"
#include "platform/net/DataSetJson.h"
#include "frame/U_Consultas.h"

#include <memory>

namespace {

// Used for every lookup. RequestJson compares it with the whole name in integracao_api, ignoring
// case, so the configured row must bear exactly this name for its url to be found.
const QString kApi = QStringLiteral("KalvetorWebhooks");
// The nome_recurso searched in integracao_recurso, and also the service path when no row is found.
// The document name given to RetornaHeadJson is a separate literal, so changing one does not
// change the other.
const QString kRecurso = QStringLiteral("Reclassificacao");

// One branch per kind; only the branch whose kind is :tipo gives rows.
const QStringList kCabecalho = {
    QStringLiteral("select codigo_empresa, data, documento from ("),
    // production order of reclassification
    QStringLiteral("select t.codigo_empresa codigo_empresa, t.data_criacao data, 'OP' || to_char(t.id_tabela_pcp) documento"),
    QStringLiteral("  from palun_pcp.tabela_pcp t"),
    QStringLiteral(" where :tipo = 'OP'"),
    QStringLiteral("   and t.id_tabela_pcp = :id_reclassificacao"),
    QStringLiteral("   and t.operacao = 'C'"),
    QStringLiteral("   and exists (select 1"),
    QStringLiteral("                 from palun_pcp.ordem_producao op, palun_pcp.item_tabela_pcp it, palun_pcp.lote_entrada le,"),
    QStringLiteral("                      palun_ven.produto p, palun_mat.material m, palun_fis.tipo_item_efd tie"),
    QStringLiteral("                where op.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("                  and it.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("                  and le.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("                  and le.sequencial_produto = it.sequencial_produto"),
    QStringLiteral("                  and p.sequencial_produto = op.sequencial_produto"),
    QStringLiteral("                  and m.codigo_material = p.codigo_material"),
    QStringLiteral("                  and tie.id_tipo_item_efd = m.id_tipo_item_efd)"),
    QStringLiteral("union all"),
    // purchase invoice whose received products are compositions of its items
    QStringLiteral("select ne.codigo_empresa, ne.data_entrada, 'NE' || to_char(ne.sequencial_nota_entrada)"),
    QStringLiteral("  from palun_mat.nota_entrada ne"),
    QStringLiteral(" where :tipo = 'NF'"),
    QStringLiteral("   and ne.sequencial_nota_entrada = :id_reclassificacao"),
    QStringLiteral("   and exists (select 1"),
    QStringLiteral("                 from palun_ven.recepcao_produto r, palun_ven.item_recepcao_produto i, palun_mat.fornecedor f,"),
    QStringLiteral("                      palun_ven.composicao c, palun_ven.produto pp, palun_mat.item_entrada ie"),
    QStringLiteral("                where ne.nota_entrada = r.numero_nota_entrada"),
    QStringLiteral("                  and r.serie = ne.serie"),
    QStringLiteral("                  and f.codigo_fornecedor = ne.codigo_fornecedor"),
    QStringLiteral("                  and r.id_entidade = f.id_entidade"),
    QStringLiteral("                  and i.id_recepcao_produto = r.id_recepcao_produto"),
    QStringLiteral("                  and (c.sequencial_produto_pai = i.sequencial_produto"),
    QStringLiteral("                       or c.sequencial_produto_filho = i.sequencial_produto)"),
    QStringLiteral("                  and pp.sequencial_produto = c.sequencial_produto_pai"),
    QStringLiteral("                  and ie.sequencial_nota_entrada = ne.sequencial_nota_entrada"),
    QStringLiteral("                  and ie.codigo_material = pp.codigo_material)"),
    QStringLiteral("union all"),
    // orders of an invoiced loading list
    QStringLiteral("select pd.codigo_empresa, pd.data_emissao, 'ROM' || to_char(pd.sequencial_romaneio)"),
    QStringLiteral("  from palun_ven.pedido pd"),
    QStringLiteral(" where :tipo = 'FAT'"),
    QStringLiteral("   and pd.sequencial_romaneio = :id_reclassificacao"),
    QStringLiteral("   and exists (select 1"),
    QStringLiteral("                 from palun_ven.item_pedido ip, palun_ven.conta_corrente_produto cc,"),
    QStringLiteral("                      palun_ven.item_pedido_lote ipl, palun_ven.produto p, palun_mat.material m,"),
    QStringLiteral("                      palun_fis.tipo_item_efd tie"),
    QStringLiteral("                where ip.sequencial_pedido = pd.sequencial_pedido"),
    QStringLiteral("                  and ip.seq_conta_corrente_entrada = cc.sequencial_conta_corrente"),
    QStringLiteral("                  and ipl.sequencial_item_pedido = ip.sequencial_item_pedido"),
    QStringLiteral("                  and p.sequencial_produto = cc.sequencial_produto"),
    QStringLiteral("                  and m.codigo_material = p.codigo_material"),
    QStringLiteral("                  and tie.id_tipo_item_efd = m.id_tipo_item_efd)"),
    QStringLiteral("union all"),
    // boning production order
    QStringLiteral("select t.codigo_empresa, t.data_criacao, 'EP' || to_char(t.id_tabela_pcp)"),
    QStringLiteral("  from palun_pcp.tabela_pcp t"),
    QStringLiteral(" where :tipo = 'EP'"),
    QStringLiteral("   and t.id_tabela_pcp = :id_reclassificacao"),
    QStringLiteral("   and exists (select 1"),
    QStringLiteral("                 from palun_pcp.ordem_producao op, palun_pec.pesagem_desossa pes, palun_ven.composicao c"),
    QStringLiteral("                where op.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("                  and pes.id_ordem_producao = op.id_ordem_producao"),
    QStringLiteral("                  and c.sequencial_produto_pai = pes.sequencial_produto)"),
    QStringLiteral(") order by data, documento"),
};

// The branches are matched by column position and take their names from the first one, so a new
// column must be added at the same place in all four. Rows are grouped by origin, destination and
// warehouse: three OP entry lots weighing 10, 12 and 8 of one product in one warehouse become one
// item with quantidade 3 and peso 30. The addresses are a single space because Oracle treats '' as
// null. The outer conditions drop items without an origin and those whose origin and destination
// are the same code.
const QStringList kItens = {
    QStringLiteral("select codigo_produto_origem, codigo_almoxarifado_origem, id_endereco_origem,"),
    QStringLiteral("       codigo_produto_destino, codigo_almoxarifado_destino, id_endereco_destino, quantidade, peso"),
    QStringLiteral("  from ("),
    // production order: the order's product into the PCP items, weighed by their entry lots
    QStringLiteral("select x.origem codigo_produto_origem, x.almoxarifado codigo_almoxarifado_origem, ' ' id_endereco_origem,"),
    QStringLiteral("       x.destino codigo_produto_destino, x.almoxarifado codigo_almoxarifado_destino, ' ' id_endereco_destino,"),
    QStringLiteral("       count(*) quantidade, sum(x.peso) peso"),
    QStringLiteral("  from (select to_char(op.sequencial_produto) origem, to_char(it.sequencial_produto) destino,"),
    QStringLiteral("               le.codigo_almoxarifado almoxarifado, le.peso peso"),
    QStringLiteral("          from palun_pcp.tabela_pcp t, palun_pcp.ordem_producao op, palun_pcp.item_tabela_pcp it,"),
    QStringLiteral("               palun_pcp.lote_entrada le"),
    QStringLiteral("         where :tipo = 'OP'"),
    QStringLiteral("           and t.id_tabela_pcp = :id_reclassificacao"),
    QStringLiteral("           and t.operacao = 'C'"),
    QStringLiteral("           and op.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("           and it.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("           and le.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("           and le.sequencial_produto = it.sequencial_produto) x"),
    QStringLiteral(" group by x.origem, x.destino, x.almoxarifado"),
    QStringLiteral("union all"),
    // purchase invoice: the invoice's composed material into each received product
    QStringLiteral("select x.origem, x.almoxarifado, ' ', x.destino, x.almoxarifado, ' ', sum(x.quantidade), sum(x.peso)"),
    QStringLiteral("  from (select (select to_char(max(pp.codigo_material))"),
    QStringLiteral("                  from palun_ven.composicao c, palun_ven.produto pp, palun_mat.item_entrada ie"),
    QStringLiteral("                 where (c.sequencial_produto_pai = i.sequencial_produto"),
    QStringLiteral("                        or c.sequencial_produto_filho = i.sequencial_produto)"),
    QStringLiteral("                   and pp.sequencial_produto = c.sequencial_produto_pai"),
    QStringLiteral("                   and ie.sequencial_nota_entrada = ne.sequencial_nota_entrada"),
    QStringLiteral("                   and ie.codigo_material = pp.codigo_material) origem,"),
    QStringLiteral("               to_char(pr.codigo_material) destino,"),
    QStringLiteral("               i.codigo_almoxarifado almoxarifado,"),
    QStringLiteral("               i.peso peso,"),
    QStringLiteral("               case when pr.romaneio_composicao = 1"),
    QStringLiteral("                    then (select sum(c2.quantidade) from palun_ven.composicao c2"),
    QStringLiteral("                           where c2.sequencial_produto_pai = i.sequencial_produto)"),
    QStringLiteral("                    when nvl(pr.apuracao_quantidade_expedida, 0) = 0 then 1"),
    QStringLiteral("                    else nvl(nullif(i.quantidade, 0), 1) end quantidade"),
    QStringLiteral("          from palun_mat.nota_entrada ne, palun_mat.fornecedor f, palun_ven.recepcao_produto r,"),
    QStringLiteral("               palun_ven.item_recepcao_produto i, palun_ven.produto pr"),
    QStringLiteral("         where :tipo = 'NF'"),
    QStringLiteral("           and ne.sequencial_nota_entrada = :id_reclassificacao"),
    QStringLiteral("           and f.codigo_fornecedor = ne.codigo_fornecedor"),
    QStringLiteral("           and ne.nota_entrada = r.numero_nota_entrada"),
    QStringLiteral("           and r.serie = ne.serie"),
    QStringLiteral("           and r.id_entidade = f.id_entidade"),
    QStringLiteral("           and i.id_recepcao_produto = r.id_recepcao_produto"),
    QStringLiteral("           and pr.sequencial_produto = i.sequencial_produto) x"),
    QStringLiteral(" group by x.origem, x.destino, x.almoxarifado"),
    QStringLiteral("union all"),
    // invoiced loading list: the lots' products into the entry stock accounts' products
    QStringLiteral("select x.origem, x.almoxarifado, ' ', x.destino, x.almoxarifado, ' ', count(*), sum(x.peso)"),
    QStringLiteral("  from (select to_char(ipl.sequencial_produto) origem, to_char(cc.sequencial_produto) destino,"),
    QStringLiteral("               ipl.codigo_almoxarifado almoxarifado, ipl.peso peso"),
    QStringLiteral("          from palun_ven.pedido pd, palun_ven.item_pedido ip, palun_ven.conta_corrente_produto cc,"),
    QStringLiteral("               palun_ven.item_pedido_lote ipl"),
    QStringLiteral("         where :tipo = 'FAT'"),
    QStringLiteral("           and pd.sequencial_romaneio = :id_reclassificacao"),
    QStringLiteral("           and ip.sequencial_pedido = pd.sequencial_pedido"),
    QStringLiteral("           and ip.seq_conta_corrente_entrada = cc.sequencial_conta_corrente"),
    QStringLiteral("           and ipl.sequencial_item_pedido = ip.sequencial_item_pedido) x"),
    QStringLiteral(" group by x.origem, x.destino, x.almoxarifado"),
    QStringLiteral("union all"),
    // boning order: the cuts' materials (stock movements of the weighing) into the order's product
    QStringLiteral("select x.origem, x.almoxarifado, ' ', x.destino, x.almoxarifado, ' ', count(*), sum(x.peso)"),
    QStringLiteral("  from (select to_char(pf.codigo_material) origem, to_char(op.sequencial_produto) destino,"),
    QStringLiteral("               pes.codigo_almoxarifado almoxarifado, c.codigo_almoxarifado almoxarifado_composicao,"),
    QStringLiteral("               pes.peso peso"),
    QStringLiteral("          from palun_pcp.tabela_pcp t, palun_pcp.ordem_producao op, palun_pec.pesagem_desossa pes,"),
    QStringLiteral("               palun_ven.composicao c, palun_ven.produto pf, palun_ven.conta_corrente_produto cc,"),
    QStringLiteral("               palun_mat.tipo_movimentacao tm"),
    QStringLiteral("         where :tipo = 'EP'"),
    QStringLiteral("           and t.id_tabela_pcp = :id_reclassificacao"),
    QStringLiteral("           and op.id_tabela_pcp = t.id_tabela_pcp"),
    QStringLiteral("           and pes.id_ordem_producao = op.id_ordem_producao"),
    QStringLiteral("           and c.sequencial_produto_pai = pes.sequencial_produto"),
    QStringLiteral("           and pf.sequencial_produto = c.sequencial_produto_filho"),
    QStringLiteral("           and cc.sequencial_produto = c.sequencial_produto_filho"),
    QStringLiteral("           and cc.documento = t.id_tabela_pcp"),
    QStringLiteral("           and cc.operacao = 'S'"),
    QStringLiteral("           and cc.quantidade > 0"),
    QStringLiteral("           and cc.quantidade2 > 0"),
    QStringLiteral("           and cc.id_pesagem_desossa = pes.id_pesagem_desossa"),
    QStringLiteral("           and tm.codigo_tipo_movimentacao = cc.codigo_tipo_movimentacao"),
    QStringLiteral("           and tm.classificacao = 'R') x"),
    QStringLiteral(" group by x.origem, x.almoxarifado_composicao, x.destino, x.almoxarifado"),
    QStringLiteral(")"),
    QStringLiteral(" where codigo_produto_origem is not null"),
    QStringLiteral("   and codigo_produto_origem <> codigo_produto_destino"),
    QStringLiteral(" order by codigo_produto_origem, codigo_produto_destino"),
};

// Serves both queries because they use the same two parameter names, each repeated in all four
// branches but set once here. Closing first discards the rows of the previous call before the new
// values are bound.
void abre(db::Query& q, double id, const QString& tipo) {
    q.Close();
    q.ParamByName(QStringLiteral("id_reclassificacao")).setAsFloat(id);
    q.ParamByName(QStringLiteral("tipo")).setAsString(tipo);
    q.Open();
}

}  // namespace

// The SQL is given to the queries once, here; later calls change only the parameters. No TConexao
// is created yet, so building this object does not log in to the webhooks connection.
TReclassificacao::TReclassificacao(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("Reclassificacao"));
    QReclassificacao.setName(QStringLiteral("TReclassificacao"));
    // The header gives a row only when the joined records behind the reclassification exist, and
    // an OP must also have operacao 'C'. The document text is a prefix plus the id: 57 gives OP57,
    // NE57, ROM57 or EP57 for the kinds OP, NF, FAT and EP.
    consultas::Prepara(QReclassificacao, kCabecalho);
    TItemReclassificacao.setName(QStringLiteral("TItemReclassificacao"));
    // For NF the quantity of a received item depends on its product: with romaneio_composicao 1 it
    // is the sum of the composition's quantities; otherwise, with apuracao_quantidade_expedida
    // null or 0, it is 1; otherwise it is the received quantity, with null or 0 taken as 1. Two
    // such items of 5 and 0 therefore add up to 6. The EP branch also groups by the composition's
    // warehouse, which is not among the output columns, so two items may differ only in their
    // quantities and weights.
    consultas::Prepara(TItemReclassificacao, kItens);
}

TReclassificacao::~TReclassificacao() = default;

// The result is always text: "OK" when there is nothing to send, what RequestJson returns when the
// document is sent, or the message of an exception caught here. With AJsonRetorno "N" an accepted
// reply with status "OK" also gives "OK"; other values give the full reply, which the caller has
// to read.
QString TReclassificacao::Post_Reclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao,
                                               const QString& ATipoReclassificacao, const QString& AJsonRetorno) {
    // Owned by this call alone, so the session is closed on every way out, exceptions included.
    // Each call copies the main connection's login afresh.
    auto conexao = std::make_unique<TConexao>();  // logs in: a failure reaches the caller
    // An unconfigured resource is a normal installation without this integration, so the caller
    // goes on as after a success. The test needs the object and therefore comes after the login;
    // it stands outside the try, so an error in it is raised and not turned into text.
    if (!conexao->RecursoHabilitado(kApi, kRecurso)) return QStringLiteral("OK");
    try {
        // Text that is not a number becomes 0, and the queries then look for id 0. When no such
        // record exists the call ends with "OK" at the empty header, before the identifier is used
        // anywhere else.
        const double id = core::StrToFloatDef(AId_Reclassificacao, 0);
        abre(QReclassificacao, id, ATipoReclassificacao);
        // No header row means the record is not a reclassification of this kind, for example a
        // tabela_pcp row sent as OP whose operacao is not 'C', or a kind that no branch knows.
        // Nothing is sent or logged.
        if (QReclassificacao.IsEmpty()) return QStringLiteral("OK");
        abre(TItemReclassificacao, id, ATipoReclassificacao);
        // A header without items is an error and not a silent success. It can happen because the
        // items ask for more than the header: an EP order with weighings and a composition has a
        // header, but gives items only with stock movements of classificacao 'R'. The exception is
        // caught below, so the caller gets its message as the result, and no log row is written
        // because RequestJson is not reached.
        if (TItemReclassificacao.IsEmpty())
            throw core::Exception(QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ") +
                                  AId_Reclassificacao);

        // The original text of the id goes in here, not the converted number, and a text that is
        // not numeric raises an exception which the handlers below turn into the result. The
        // operation is translated first, since the document carries the form given by
        // RetornaOperacao.
        net::Json documento = TConexao::RetornaHeadJson(QStringLiteral("Reclassificacao"),
                                                        TConexao::RetornaOperacao(AOperacao), AId_Reclassificacao);
        // Only the first header row is sent. FAT gives one row per order of the loading list, all
        // with the same document text, so with three orders the one with the earliest date
        // supplies codigo_empresa and data. The items still cover all three, because their query
        // works on the whole list.
        QReclassificacao.First();
        net::Json dados = net::recordToJson(QReclassificacao);
        // The items go inside the header's own object, next to its company, date and document, and
        // not beside "dados" at the top level.
        dados["itens"] = net::dataSetToJson(TItemReclassificacao);
        // The object is moved to avoid copying the items, so dados must not be read after this
        // line.
        documento["dados"] = std::move(dados);

        // Looked up only now that there is something to send. The name found becomes the last part
        // of the request's url and the service under which the call is logged.
        const QString servico = conexao->RetornaNomeServico(kApi, kRecurso);
        // Required by RequestJson but not passed on: an HTTP error body is returned in the same
        // way as a good reply, and the caller has only the text to tell them apart.
        int status = 0;
        // The verb is that of "I" for every operation; whether it is an inclusion or something
        // else is told by the document's head and, through AOperacao, by the log identifier.
        return conexao->RequestJson(kApi, QStringLiteral("I"), servico, AId_Reclassificacao, documento, status,
                                    AOperacao, AJsonRetorno);
    } catch (const core::Exception& e) {
        // Failures raised by RequestJson arrive here as core::Exception, normally already logged.
        // This handler stands first because the general one below would otherwise take them and
        // lose the QString message.
        return e.Message();
    } catch (const std::exception& e) {
        // Covers the remaining standard exceptions, such as those of the JSON or memory functions,
        // whose text is read as UTF-8. Callers must therefore compare the result with "OK" and not
        // wait for an exception.
        return QString::fromUtf8(e.what());
    }
}
