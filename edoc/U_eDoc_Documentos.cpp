// "Documentos", "Certificados" and "Desfazer Faturamento" of the manager: the commercial documents
// of the selected notes (trade bills, bank slips, the return voucher, the pending-stub report), the
// transport documents of the selected CT-e, the sanitary certificate or transit guide of each note,
// and the undo of the billing of the selected loading-list orders.
#include "edoc/U_eDoc.h"

#include "frame/ExportList.h"
#include "frame/U_Consultas.h"
#include "frame/U_DocumentosNFe.h"
#include "frame/U_GeracaoBoletos.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

namespace {

// The columns the slip form's trade-bill report prints, over the title t (or none), the exit note
// ns, its client c and the company e; `valor` is the bill's value.
QString colunasDuplicataGerenciador(const QString& valor, const QString& numero, const QString& emissao, const QString& vencimento,
                                    const QString& titulo) {
    // The seven values are filled in one pass and %1 is used twice, as the figure and spelled out
    // by palun.extenso, so both agree. An empty `titulo` means no alias t exists in the caller's
    // FROM: the discount becomes 0, its date NULL and the title key 0, while the column list stays
    // the same for the report.
    return QStringLiteral(
               "SELECT e.razao_social empresa, e.endereco || ' ' || e.numero endereco_empresa, e.bairro bairro_empresa,"
               "       e.cidade || '-' || e.uf || '             ' || 'Fone ' || e.telefone cidade_fone_empresa,"
               "       'Insc. CNPJ: ' || e.cgc || '             ' || 'Insc. Est.: ' || e.inscricao_estadual cnpj_insc_empresa,"
               "       ns.nota_saida numero_fatura, ns.valor_total valor_fatura, %2 numero_duplicata, %1 valor_duplicata,"
               "       %3 data_emissao, %4 data_vencimento, %5 desconto, %6 data_desconto,"
               "       c.razao_social sacado, c.endereco || ' ' || c.numero endereco, c.cidade, c.uf, c.cep,"
               "       palun.formata_cnpj(c.cgc) cnpj, c.inscricao_estadual, '**' || palun.extenso(%1) || '**' valor_extenso,"
               "       ns.sequencial_nota_saida, e.logotipo,"
               "       'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à '"
               "       || e.razao_social || '., ou à sua ordem na praça e vencimento acima indicados.' mensagem,"
               "       %7 sequencial_titulo_receber")
        .arg(valor, numero, emissao, vencimento, titulo.isEmpty() ? QStringLiteral("0") : QStringLiteral("t.desconto"),
             titulo.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("t.data_desconto"), titulo.isEmpty() ? QStringLiteral("0") : titulo);
}

// Appended after a FROM that already names ns. It ends inside a WHERE, so only further AND
// conditions, a UNION or the ORDER BY may follow. The notes come from key 8, which documentosNFe
// fills, and companies outside empresas_permitidas drop out.
const QString kNotasDuplicata = QStringLiteral(
    "  JOIN palun_fis.empresa e ON e.codigo_empresa = ns.codigo_empresa"
    "  JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente"
    " WHERE e.codigo_empresa IN (SELECT ep.codigo_empresa FROM palun.empresas_permitidas ep)"
    "   AND ns.sequencial_nota_saida IN (SELECT ci.numero FROM palun.clausula_in ci WHERE ci.chave = 8)");
// Sorts by column aliases rather than table columns, so the same text also fits after a UNION ALL,
// where ns and t are out of reach.
const QString kOrdemDuplicata = QStringLiteral(" ORDER BY sacado, numero_fatura, data_vencimento");

// The titles of the exit note itself.
QString duplicatasDaNota() {
    // One row per linked title: a note of 900 with three titles of 300 gives three bills of 300,
    // each showing 900 as the invoice value.
    return colunasDuplicataGerenciador(QStringLiteral("t.valor"), QStringLiteral("t.numero_titulo"), QStringLiteral("t.data_emissao"),
                                       QStringLiteral("t.data_vencimento"), QStringLiteral("t.sequencial_titulo_receber")) +
           QStringLiteral(
               "  FROM palun_fin.titulo_receber t"
               "  JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
               "  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida") +
           kNotasDuplicata;
}

// The titles of the exit note's order that name no note (billed by the order).
QString duplicatasDoPedido() {
    // The bill's value is the note's total, not t.valor, because the title belongs to the order.
    // An order with two exit notes of 400 and 600 gives, for one title, a bill of 400 and a bill
    // of 600.
    return colunasDuplicataGerenciador(QStringLiteral("ns.valor_total"), QStringLiteral("t.numero_titulo"), QStringLiteral("t.data_emissao"),
                                       QStringLiteral("t.data_vencimento"), QStringLiteral("t.sequencial_titulo_receber")) +
           QStringLiteral(
               "  FROM palun_fin.titulo_receber t"
               "  JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
               "   AND rt.sequencial_nota_saida IS NULL"
               "  JOIN palun_mat.nota_saida ns ON ns.sequencial_pedido = rt.sequencial_pedido") +
           kNotasDuplicata;
}

}  // namespace

// ---- the four trade-bill texts ----

QString TF_eDoc::textoImpressaoDuplicata() { return duplicatasDaNota() + kOrdemDuplicata; }
QString TF_eDoc::textoImpressaoDuplicataMetodoC() { return duplicatasDoPedido() + kOrdemDuplicata; }
// Both halves use the same column function, so their columns line up. UNION ALL keeps equal rows,
// and the order is added once, after the second half, since it must sort the whole result.
QString TF_eDoc::textoDuplicataMarchant() { return duplicatasDaNota() + QStringLiteral(" UNION ALL ") + duplicatasDoPedido() + kOrdemDuplicata; }
QString TF_eDoc::textoDuplicataSemTitulo() {
    // One bill per exit note, for its whole value, due on its issue.
    return colunasDuplicataGerenciador(QStringLiteral("ns.valor_total"), QStringLiteral("TO_CHAR(ns.nota_saida)"), QStringLiteral("ns.data_emissao"),
                                       QStringLiteral("ns.data_emissao"), QString()) +
           QStringLiteral("  FROM palun_mat.nota_saida ns") + kNotasDuplicata + kOrdemDuplicata;
}

// Gives the document queries their database and text and ties the buttons to their handlers. It
// has to run before the first click, because the handlers only open and close these queries.
void TF_eDoc::criaDocumentos() {
    for (db::Query* q : {&Q_Documentos_Financeiros, &Q_VerificaMarchant, &QVoucher, &Q_Relatorio}) q->setDatabaseName(QStringLiteral("Data_Base"));
    // One row per note in key 7. DUPLICATA looks at the order's charge kind first and at the
    // note's only when the order has none; 'CA' gives 'S'. MARCHANT counts the loading list's
    // orders whose representative and client are the same entity. The descending order matters:
    // textoDuplicataEmpresa and the company number are read from the first row, the highest exit
    // note.
    Q_Documentos_Financeiros.SQL().setLines({
        QStringLiteral("SELECT ns.codigo_empresa, r.distribuir,"),
        QStringLiteral("       NVL((SELECT COUNT(*) FROM palun_ven.pedido pr"),
        QStringLiteral("              JOIN palun_fin.representante rp ON rp.codigo_representante = pr.codigo_representante"),
        QStringLiteral("              JOIN palun_fin.cliente cr ON cr.codigo_cliente = pr.codigo_cliente"),
        QStringLiteral("             WHERE pr.sequencial_romaneio = ns.sequencial_romaneio AND rp.id_entidade = cr.id_entidade"),
        QStringLiteral("               AND rp.composicao_comissao = 'R'), 0) marchant,"),
        QStringLiteral("       ns.sequencial_romaneio,"),
        QStringLiteral("       CASE WHEN COALESCE(ecp.tipo, ecn.tipo) = 'CA' THEN 'S' ELSE 'N' END duplicata,"),
        QStringLiteral("       ns.sequencial_nota_saida"),
        QStringLiteral("  FROM palun_mat.nota_saida ns"),
        QStringLiteral("  LEFT JOIN palun_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio"),
        QStringLiteral("  LEFT JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral("  LEFT JOIN palun_fin.especie_cobranca ecp ON ecp.id_especie_cobranca = p.id_especie_cobranca"),
        QStringLiteral("  LEFT JOIN palun_fin.especie_cobranca ecn ON ecn.id_especie_cobranca = ns.id_especie_cobranca"),
        QStringLiteral(" WHERE ns.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 7)"),
        QStringLiteral(" ORDER BY ns.sequencial_nota_saida DESC"),
    });
    // A bare COUNT gives one row even when nothing matches, so the caller reads QUANTIDADE without
    // testing for an empty result.
    Q_VerificaMarchant.SQL().setLines({
        QStringLiteral("SELECT COUNT(*) quantidade FROM palun_ven.pedido p"),
        QStringLiteral("  JOIN palun_fin.representante rp ON rp.codigo_representante = p.codigo_representante"),
        QStringLiteral(" WHERE p.sequencial_romaneio = :SEQUENCIAL_ROMANEIO AND rp.tipo_comissao = 3"),
    });
    // A voucher counts as unused when voucher_utilizado is 0 or null. The client is an outer join,
    // so a note without one still gets its voucher, with the name blank.
    QVoucher.SQL().setLines({
        QStringLiteral("SELECT b.id_boletim_ocorrencia_dev, ne.sequencial_nota_entrada, ne.nota_entrada, ne.serie, ne.data_entrada,"),
        QStringLiteral("       ne.valor_total, ns.nota_saida, c.razao_social cliente"),
        QStringLiteral("  FROM palun_mat.nota_saida ns"),
        QStringLiteral("  JOIN palun_ven.boletim_ocorrencia_dev b ON b.sequencial_nota_saida = ns.sequencial_nota_saida"),
        QStringLiteral("  JOIN palun_mat.nota_entrada ne ON ne.sequencial_nota_entrada = b.sequencial_nota_entrada"),
        QStringLiteral("  LEFT JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente"),
        QStringLiteral(" WHERE ns.id_nota_fiscal = :ID_NOTAFISCAL AND b.opcao_devolucao = 'C' AND NVL(ne.voucher_utilizado, 0) = 0"),
    });
    // The same clients' invoices whose delivery stub has not come back after the parameter's days.
    Q_Relatorio.SQL().setLines({
        QStringLiteral("SELECT ns.sequencial_nota_saida, ns.nota_saida, ns.serie, ns.data_emissao, c.razao_social cliente,"),
        QStringLiteral("       TRUNC(SYSDATE) - TRUNC(ns.data_emissao) dias"),
        QStringLiteral("  FROM palun_mat.nota_saida ns"),
        QStringLiteral("  JOIN palun_ven.parametros pv ON pv.codigo_empresa = ns.codigo_empresa"),
        QStringLiteral("  JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente"),
        QStringLiteral(" WHERE NVL(pv.imprime_canhoto_pendente_fat, 0) = 1"),
        QStringLiteral("   AND ns.data_retorno_canhoto IS NULL"),
        QStringLiteral("   AND TRUNC(ns.data_emissao) < TRUNC(SYSDATE) - NVL(pv.canhoto_pendente_dias, 0)"),
        QStringLiteral("   AND ns.codigo_cliente IN (SELECT nl.codigo_cliente FROM palun_mat.nota_saida nl"),
        QStringLiteral("                              WHERE nl.sequencial_romaneio IN (SELECT numero FROM palun.clausula_in WHERE chave = 14))"),
        QStringLiteral(" ORDER BY c.razao_social, ns.data_emissao, ns.nota_saida"),
    });
    btnDocumentos->OnClick = [this](QObject* s) { btnDocumentosClick(s); };
    // This second button may be absent, hence the test; where it exists it runs the same handler.
    if (btnDocumentosPy) btnDocumentosPy->OnClick = [this](QObject* s) { btnDocumentosClick(s); };
    BtnCertificados->OnClick = [this](QObject* s) { BtnCertificadosClick(s); };
    btnDesfazer->OnClick = [this](QObject* s) { btnDesfazerClick(s); };
}

// ---- "Documentos" ----

void TF_eDoc::btnDocumentosClick(QObject*) {
    // The company's remittance type, filled in by reference, decides the whole path: PM and PA go
    // to gerarBoletosPlugBoleto and none of the steps below run.
    QString tipo;
    tipoRemessaContaPadrao(tipo);
    if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA")) {
        gerarBoletosPlugBoleto();
        return;
    }
    // Any other type but SM ends here without a message and before a control is touched.
    if (tipo != QLatin1String("SM")) return;
    // The print panel of a company of country 5860, the action buttons otherwise; back on whatever happens.
    const bool painel = core::VarToFloat(BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) == 5860;
    // One switch for both states, so the controls turned off are the same ones that are turned on
    // again.
    const auto liga = [this, painel](bool ligado) {
        painel ? habilitaControlesImpressao(ligado, false) : habilitarBotoes(ligado, false);
    };
    // Set up before the controls go off, so an early return, an abort or an error in the documents
    // still brings them back. It holds `liga` by reference, which therefore has to be declared
    // first.
    const auto controles = core::onScopeExit([&liga] { liga(true); });
    liga(false);
    // The CT-e and MDF-e tabs share one routine; any other tab is treated as NF-e.
    if (abaCTeAtiva() || abaMDFeAtiva()) {
        documentosCTe();
        return;
    }
    documentosNFe();
}

// Works through three keys of palun.clausula_in: 7 holds the selected electronic notes, 8 the exit
// notes billed by trade bill and 9 those billed by slip. The queries find their notes through
// these rows and not through parameters, so each key has to be filled before its query opens.
void TF_eDoc::documentosNFe() {
    // Cleared before filling, or notes left from an earlier run would join this selection.
    LimpaClausulaIn(7);
    db::Query& notas = selecionarNFe();
    for (notas.First(); !notas.Eof(); notas.Next()) InsereClausulaIn(7, notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
    // The key is not a parameter, so only closing and opening again makes the query see the rows
    // just inserted.
    Q_Documentos_Financeiros.Close();
    Q_Documentos_Financeiros.Open();
    // Chosen here, while the query stands on its first row after opening. One text serves the
    // whole selection, even if the notes come from different loading lists.
    sql_impressao_duplicata = textoDuplicataEmpresa();
    // Keys 8 and 9 start empty for the same reason as key 7; the loop below only adds to them.
    LimpaClausulaIn(8);
    LimpaClausulaIn(9);
    // The keys go whatever happens.
    const auto limpa = core::onScopeExit([] { for (int chave : {7, 8, 9}) LimpaClausulaIn(chave); });
    // Remember whether each key received a row, so that a kind of document with no notes is
    // skipped altogether.
    bool duplicatas = false, boletos = false;
    for (Q_Documentos_Financeiros.First(); !Q_Documentos_Financeiros.Eof(); Q_Documentos_Financeiros.Next()) {
        const double saida = Q_Documentos_Financeiros.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat();
        // Each note goes to exactly one key. With note 10 marked 'S' and note 11 marked 'N', key 8
        // holds 10, key 9 holds 11, and both kinds of document are handled.
        if (Q_Documentos_Financeiros.FieldByName(QStringLiteral("DUPLICATA")).AsString() == QLatin1String("S")) {
            InsereClausulaIn(8, saida);
            duplicatas = true;
        } else {
            InsereClausulaIn(9, saida);
            boletos = true;
        }
    }
    // The loop left the query at its end, so it goes back to the first row for the company number;
    // with no rows the company is 0.
    Q_Documentos_Financeiros.First();
    const double empresa = Q_Documentos_Financeiros.IsEmpty() ? 0 : Q_Documentos_Financeiros.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    if (duplicatas) imprimirDuplicatas(empresa);
    verificaSelecaoAutorizada(selecionarNFe());
    if (boletos) {
        // Settled titles are tested first, so their warning is shown whether or not the company's
        // slips are approved. When titles are open but boletosHomologados says no, the slips are
        // passed over and the rest goes on.
        if (titulosReceberBaixados()) {
            ui::MessageDlg(QStringLiteral("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no programa de "
                                          "Títulos a Receber."),
                           ui::mtWarning, ui::mbOK);
        } else if (boletosHomologados()) {
            // A false result only brings a warning; the voucher and the pending-stub report still
            // follow.
            TGeracaoBoletos geracao;
            geracao.Empresa = empresa;
            geracao.EnviaBoletoApenasSeNaoExistir = 0;
            geracao.Visualizar = true;
            if (!GeraBoletos(geracao))
                ui::MessageDlg(QStringLiteral("Os boletos das notas selecionadas não puderam ser exibidos."), ui::mtWarning, ui::mbOK);
        }
    }
    // The return voucher of the last selected note.
    db::Query& selecionadas = selecionarNFe();
    // Only the last row counts: with three notes selected, the vouchers of the first two are not
    // looked up. An empty selection is looked up as id 0.
    selecionadas.Last();
    QVoucher.Close();
    QVoucher.ParamByName(QStringLiteral("ID_NOTAFISCAL")).setValue(selecionadas.IsEmpty() ? core::Variant(0)
                                                                                           : selecionadas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
    QVoucher.Open();
    if (!QVoucher.IsEmpty()) ExecutaPreview(relatorioVoucher());
    // Cleared ahead of the report below, which does not use these keys. The guard clears them once
    // more on leaving, which changes nothing, but it is what covers an exit before this point.
    for (int chave : {7, 8, 9}) LimpaClausulaIn(chave);
    // The report finds its clients through the loading lists in key 14, which this method neither
    // fills nor clears.
    try {
        Q_Relatorio.Close();
        Q_Relatorio.Open();
        if (!Q_Relatorio.IsEmpty()) ExecutaPreview(relatorioCanhotosPendentes());
    } catch (const core::EAbort&) {
        // A cancel still has to end the whole action, so it is passed on before the general
        // handler can swallow it.
        throw;
    } catch (const std::exception&) {
        // The pending-stub report never stops the documents.
    }
}

// Picks the trade-bill query from the first row of Q_Documentos_Financeiros, which therefore has
// to be open and standing there.
QString TF_eDoc::textoDuplicataEmpresa() {
    const double empresa =
        Q_Documentos_Financeiros.IsEmpty() ? 0 : Q_Documentos_Financeiros.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    // Trimmed and upper-cased, so " frig " counts as FRIG. A company of any branch but FRIG and
    // SOAP takes the bills straight from the titles of the note.
    const QString ramo = RamoAtividadeEmpresa(empresa).trimmed().toUpper();
    if (ramo != QLatin1String("FRIG") && ramo != QLatin1String("SOAP")) return textoImpressaoDuplicata();
    // For the two branches, MARCHANT above 0 or DISTRIBUIR equal to "C" takes the titles of both
    // note and order. Otherwise the representatives decide: with MARCHANT 0 and two orders found
    // by Q_VerificaMarchant, each note gets one bill without a title; with none found, the titles
    // of the order are used.
    if (Q_Documentos_Financeiros.FieldByName(QStringLiteral("MARCHANT")).AsFloat() <= 0 &&
        Q_Documentos_Financeiros.FieldByName(QStringLiteral("DISTRIBUIR")).AsString() != QLatin1String("C")) {
        // Closed first so that the new loading list takes effect. A note without a loading list
        // passes null, which equals nothing in SQL, so the count is 0 and the order's titles are
        // chosen.
        Q_VerificaMarchant.Close();
        Q_VerificaMarchant.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
            .setValue(Q_Documentos_Financeiros.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value());
        Q_VerificaMarchant.Open();
        return Q_VerificaMarchant.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat() > 0 ? textoDuplicataSemTitulo()
                                                                                          : textoImpressaoDuplicataMetodoC();
    }
    return textoDuplicataMarchant();
}

// Tells whether none of the titles linked to the notes in key 9 is still open. One open title
// among several is enough for false. Notes with no linked title also give true, because the count
// is 0. It must run while key 9 is still filled.
bool TF_eDoc::titulosReceberBaixados() {
    auto abertos = consultas::Nova(
        "Q_TitulosReceberAbertos",
        {QStringLiteral("SELECT COUNT(*) abertos FROM palun_fin.titulo_receber t"),
         QStringLiteral("  JOIN palun_fin.relacionamento_titulo_receber r ON r.sequencial_titulo_receber = t.sequencial_titulo_receber"),
         QStringLiteral(" WHERE t.data_baixa IS NULL"),
         QStringLiteral("   AND r.sequencial_nota_saida IN (SELECT numero FROM palun.clausula_in WHERE chave = 9)")});
    abertos->Open();
    return abertos->FieldByName(QStringLiteral("ABERTOS")).AsFloat() == 0;
}

// Prints the bills in the layout set in the configuration. Depending on that value it prints, does
// nothing, or aborts the whole "Documentos" action.
void TF_eDoc::imprimirDuplicatas(double empresa) {
    const QString layout = core::VarToStr(BuscaConfiguracao(QStringLiteral("imprime_duplicata"))).trimmed().toUpper();
    // No layout means no trade bills for this company; the caller carries on with the slips.
    if (layout.isEmpty()) return;
    // The layout names accepted besides PADRAO, in capitals because the configured value is
    // upper-cased before the comparison.
    static const QStringList kRotinas = {QStringLiteral("EX_EDOC_IMPRESSAO_DUPLICATA_TORMAVELIN"), QStringLiteral("EX_EDOC_IMPRESSAO_DUPLICATA_WENDOLAR"),
                                         QStringLiteral("EX_IMPRESSAO_DUPLICATA_TORMAVELIN")};
    // The only layout that uses sql_impressao_duplicata, so textoDuplicataEmpresa must have run
    // before; the query in turn reads key 8.
    if (layout == QLatin1String("PADRAO")) {
        ImprimeDuplicatas(empresa, sql_impressao_duplicata);
        return;
    }
    if (!kRotinas.contains(layout)) {
        ui::MessageDlg(QStringLiteral("Layout de Duplicata (") + layout +
                           QStringLiteral(") não homologado para o eDoc! Verifique os parametros de configuração do sistema."),
                       ui::mtWarning, ui::mbOK);
        // The abort leaves documentosNFe as well, so an unknown layout also stops the slips, the
        // voucher and the pending-stub report.
        core::Abort();
    }
    // Only the library error becomes a message, after which the caller goes on with the slips. Any
    // other error leaves this method and ends the action.
    try {
        executarRotinaDuplicata(layout);
    } catch (const core::ErroCarregandoDll&) {
        ui::MessageDlg(QStringLiteral("Não foi possível executar a impressão da(s) duplicata(s)!"), ui::mtError, ui::mbOK);
    }
}

void TF_eDoc::executarRotinaDuplicata(const QString& nome) {
    // The library's exports are its print exports, none of which prints trade bills of the manager:
    // a name found or not, there is nothing to call with the manager's form.
    bool exportada = false;
    for (const frame::ExportacaoImpressao& e : frame::kExportacoesImpressao)
        if (nome.compare(QLatin1String(e.exportacao), Qt::CaseInsensitive) == 0) exportada = true;
    (void)exportada;
    throw core::ErroCarregandoDll(QStringLiteral("erro tratado"));
}

// Lets the selection through only when every row may be printed; otherwise it warns and aborts, so
// callers need no result to test.
void TF_eDoc::verificaSelecaoAutorizada(db::DataSet& query) {
    // Reads from where the query stands, without going to the first row, and leaves it at the end.
    // A query handed over at its end counts as an empty selection.
    int linhas = 0;
    QStringList recusadas;
    for (; !query.Eof(); query.Next()) {
        ++linhas;
        const QString situacao = query.FieldByName(QStringLiteral("SITUACAO")).AsString();
        // A note in situation D or P passes only when its FORMA_EMISSAO is not 1: P with 2 is
        // accepted, P with 1 is refused. Situation A passes whatever the form.
        const bool contingencia = (situacao == QLatin1String("D") || situacao == QLatin1String("P")) &&
                                  query.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() != 1;
        if (situacao != QLatin1String("A") && !contingencia) recusadas << query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    }
    // The refused numbers are gathered first and shown in one message, such as "12,15". A single
    // refused note stops the whole selection, the good ones included.
    if (!recusadas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) ") + recusadas.join(QLatin1Char(',')) +
                           QStringLiteral(" pois somente é permitido a impressão de Documentos de notas fiscais Autorizadas ou Emitidas em "
                                          "Contingência! "),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (linhas == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

// ---- "Certificados" ----

void TF_eDoc::BtnCertificadosClick(QObject*) {
    db::Query& notas = selecionarNFe();
    // Every note is checked before the first certificate opens, so a refused note in the middle
    // cannot leave the work half done.
    verificaSelecaoAutorizada(notas);
    // The check left the query at its end; without First() the loop would not run at all.
    for (notas.First(); !notas.Eof(); notas.Next()) {
        // Created anew for each row, so nothing of the previous note is carried over.
        TNotaCertificado nota;
        const double id = notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        const core::Variant saida =
            BuscaCampo(QStringLiteral("PALUN_MAT.NOTA_SAIDA"), QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QStringLiteral("ID_NOTA_FISCAL"), QString(), id);
        // A note with no exit note on record goes on with sequence 0 instead of stopping the
        // others.
        nota.SequencialNotaSaida = core::VarIsNull(saida) ? 0 : core::VarToFloat(saida);
        nota.NotaSaida = notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsFloat();
        nota.EmpresaNota = notas.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
        nota.NomeFirma = notas.FieldByName(QStringLiteral("NOME_EMPRESA")).AsString();
        nota.CidadeFirma = notas.FieldByName(QStringLiteral("CIDADE")).AsString();
        MostraCertificado(nota);
    }
}

// ---- "Desfazer Faturamento" ----

void TF_eDoc::verificaSelecaoFaturamento(db::DataSet& query) {
    // The tab only chooses the wording of the messages; the rule below is the same for the three
    // kinds of document.
    const bool mdfe = abaMDFeAtiva(), cte = abaCTeAtiva();
    int linhas = 0;
    bool recusa = false;
    for (query.First(); !query.Eof(); query.Next()) {
        ++linhas;
        // Gives null when the query lacks the column. The tabs' queries need not share the same
        // columns, so every use below tests the pointer and treats a missing column as a condition
        // not met.
        const auto campo = [&](const char* nome) -> db::Field* { return query.FindField(QLatin1String(nome)); };
        bool pedidoFaturado = false;
        try {
            if (db::Field* id = campo("ID_NOTA_FISCAL")) {
                // A value above 0 in SEQUENCIAL_PEDIDO_FATURADO lets the note be undone whatever
                // its situation; null and 0 do not.
                const core::Variant faturado = BuscaCampo(QStringLiteral("PALUN_MAT.NOTA_SAIDA"), QStringLiteral("SEQUENCIAL_PEDIDO_FATURADO"),
                                                          QStringLiteral("ID_NOTA_FISCAL"), QString(), id->Value());
                pedidoFaturado = !core::VarIsNull(faturado) && core::VarToFloat(faturado) > 0;
            }
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception&) {
            // A failed lookup counts as not billed, the stricter reading: the row then needs one
            // of the other conditions to pass.
            pedidoFaturado = false;
        }
        const db::Field* terceiro = campo("CTE_IMPORTADO_TERCEIRO");
        const db::Field* reentrega = campo("REENTREGA");
        const bool cteTerceiro = terceiro && terceiro->AsInteger() == 1;
        const bool ehReentrega = reentrega && reentrega->AsString() == QLatin1String("Sim");
        const db::Field* situacao = campo("SITUACAO");
        // A row passes on any one of four grounds: situation D, an order already billed, an
        // imported third-party CT-e, or a redelivery. Situation A with REENTREGA "Sim" passes;
        // situation A with none of the others refuses the whole selection. A query without
        // SITUACAO relies on the other three.
        if ((!situacao || situacao->AsString() != QLatin1String("D")) && !pedidoFaturado && !cteTerceiro && !ehReentrega) recusa = true;
    }
    // Tested before the refusal, although an empty selection could not have set it; the two
    // messages never appear together.
    if (linhas == 0) {
        ui::MessageDlg(mdfe ? QStringLiteral("Selecione um MDFe para processeguir!")
                       : cte ? QStringLiteral("Selecione um CTe para prosseguir!")
                             : QStringLiteral("Selecione uma nota para prosseguir!"),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (recusa) {
        ui::MessageDlg(mdfe ? QStringLiteral("Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!")
                       : cte ? QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!")
                             : QStringLiteral("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

// Checks and confirms first, then undoes the marked orders one by one, each in its own
// transaction.
void TF_eDoc::btnDesfazerClick(QObject*) {
    verificaSelecaoFaturamento(selecionarNFe());
    if (ui::MessageDlg(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        core::Abort();
    // Read from the row the loading list stands on; a closed or empty list counts as 0
    // redeliveries, which skips the question below.
    const int reentregas = Q_Romaneio.Active() && !Q_Romaneio.IsEmpty() ? Q_Romaneio.FieldByName(QStringLiteral("QTDE_REENTREGA")).AsInteger() : 0;
    // Asks again only when the counts differ: with 3 redelivery orders and 1 selected the question
    // appears, with 3 and 3 or with 0 it does not.
    if (reentregas > 0 && reentregas != V_QtdeReentradaSelecionado &&
        ui::MessageDlg(QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        core::Abort();
    // Done after all the questions, so a refusal above aborts without leaving the buttons off.
    habilitarBotoes(false, false);
    db::Database& base = BaseDeDados();
    // The loading-list rows: the control rows' query takes the exit note of the row it stands on.
    db::Query& lista = Q_Romaneio;
    for (lista.First(); !lista.Eof(); lista.Next()) {
        // The list holds every order, marked or not; only rows with SEL equal to 1 are undone.
        if (lista.FieldByName(QStringLiteral("SEL")).AsInteger() != 1) continue;
        const core::Variant romaneio = lista.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value();
        // Taken before the undo, because the control rows are restored and deleted by this exit
        // note after the procedure has run.
        const double saida = lista.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat();
        try {
            // Each order commits by itself: if the third fails, the first two stay undone. A
            // transaction already open is used as it is, and this row's commit or rollback then
            // closes it too.
            if (!base.InTransaction()) base.StartTransaction();
            // Comes before the procedure, so an error raised here leaves the order's billing as it
            // was. Format 'f' with 0 decimals keeps a large number whole: 1234567 stays "1234567"
            // instead of becoming "1.23457e+06".
            enviarReclassificacaoWebhooks(QString::number(core::VarToFloat(romaneio), 'f', 0), QStringLiteral("D"));
            // Runs on the connection that holds the transaction, so the rollback below also takes
            // back what the procedure changed. The values follow the order of the placeholders:
            // loading list, then order.
            db::execSql(base.connection(),
                        QStringLiteral("BEGIN\n  PALUN_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, :sequencial_pedido);\nEND;"),
                        {romaneio, lista.FieldByName(QStringLiteral("PEDIDO")).Value()});
            // Opened again for every order, since its result depends on the list's current row;
            // the previous order's control rows would otherwise be used.
            Q_VerificaControle.Close();
            Q_VerificaControle.Open();
            // Redelivery orders leave the control rows alone, and so does an order that has none.
            if (lista.FieldByName(QStringLiteral("REENTREGA")).AsString() == QStringLiteral("Não") && !Q_VerificaControle.IsEmpty()) {
                const QString nota = QString::number(saida, 'f', 0);
                // Restoring goes entry note by entry note, while the deletion goes once by exit
                // note, so it waits until the loop has dealt with them all.
                for (Q_VerificaControle.First(); !Q_VerificaControle.Eof(); Q_VerificaControle.Next())
                    restaurarControleICMSSTRetido(nota, Q_VerificaControle.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString());
                excluirControleICMSSTRetido(saida);
            }
            if (base.InTransaction()) base.Commit();
        } catch (...) {
            // The error may come before the transaction starts or after it has closed, so it is
            // rolled back only if still open.
            if (base.InTransaction()) base.Rollback();
            // The closing lines of the method are not reached on an error, so the buttons and the
            // marks are put back here.
            habilitarBotoes(true, true);
            remarcarSelecionadas(selecionarNFe());
            // Passing the error on also stops the loop: the orders after the failed one are not
            // tried, and the completion message is not shown.
            throw;
        }
    }
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, ui::mbOK);
    remarcarSelecionadas(selecionarNFe());
    habilitarBotoes(true, false);
}

// ---- the voucher and the pending stubs ----

namespace {

// A report of one line per row: the logo, the title, the columns' captions and fields.
struct ColunaRelatorio {
    // Serves both as the dataset column and as the ending of the component names, so it must match
    // a column of the report's query.
    const char* campo;
    const char* titulo;
    double largura;
};

// Lays out a one-line-per-row listing. It adds components each time it is called, so it must run
// only once per report; the two callers see to that by calling it only when they create theirs.
void montaListagem(report::Report& r, const QString& imagem, const QString& titulo, std::initializer_list<ColunaRelatorio> colunas) {
    r.paper = report::Paper::a4();
    // A second guard behind documentosNFe, which previews these reports only when their query has
    // rows.
    r.printIfEmpty = false;
    report::Band& cabecalho = r.band(report::BandKind::PageHeader);
    cabecalho.height = 26;
    auto& logo = cabecalho.add<report::Image>(imagem);
    logo.width = 30, logo.height = 14;
    auto& t = cabecalho.add<report::Label>(QStringLiteral("lblTitulo"), titulo);
    t.left = 34, t.top = 4, t.width = 150, t.font.setBold(true), t.font.setPointSize(12);
    report::Band& detalhe = r.band(report::BandKind::Detail);
    detalhe.height = 5;
    // Each column starts where the previous one ends, and the caption and its field share the
    // position. The voucher's widths 60, 25, 30, 25 and 30 give starts at 0, 60, 85, 115 and 140,
    // with 170 in all.
    double x = 0;
    for (const ColunaRelatorio& c : colunas) {
        // The caption goes through UTF-8 because it may hold accents, as in "Saída"; the column
        // name is read as Latin-1, which is enough for plain letters.
        auto& rotulo = cabecalho.add<report::Label>(QStringLiteral("lbl") + QLatin1String(c.campo), QString::fromUtf8(c.titulo));
        rotulo.left = x, rotulo.top = 20, rotulo.width = c.largura, rotulo.font.setBold(true);
        auto& campo = detalhe.add<report::DBText>(QStringLiteral("txt") + QLatin1String(c.campo), QLatin1String(c.campo));
        campo.left = x, campo.width = c.largura;
        x += c.largura;
    }
}

}  // namespace

report::Report& TF_eDoc::relatorioVoucher() {
    // Built on the first call and kept, so the bands, the pipeline and the handler are added once.
    // Later previews reuse it with whatever QVoucher then holds, so the query has to be opened
    // before the preview.
    if (!ppVoucher) {
        ppVoucher = std::make_unique<report::Report>(QStringLiteral("ppVoucher"));
        montaListagem(*ppVoucher, QStringLiteral("ppImage7"), QStringLiteral("VOUCHER DE DEVOLUÇÃO"),
                      {{"CLIENTE", "Cliente", 60}, {"NOTA_SAIDA", "Nota Saída", 25}, {"NOTA_ENTRADA", "Nota Devolução", 30},
                       {"DATA_ENTRADA", "Data", 25}, {"VALOR_TOTAL", "Valor", 30}});
        ppVoucher->addPipeline(QStringLiteral("ppDBVoucher"), QVoucher);
        ppVoucher->dataPipeline = QStringLiteral("ppDBVoucher");
        // The handler keeps a pointer to the form, so the report must not outlive it.
        ppVoucher->BeforePrint = [this](report::Report& r) { ppVoucherBeforePrint(r); };
    }
    // Set on every call and not just at creation, so each preview starts on the screen whatever
    // the previous run left.
    ppVoucher->device = report::Device::Screen;
    return *ppVoucher;
}

report::Report& TF_eDoc::relatorioCanhotosPendentes() {
    // Kept between calls like the voucher, and reading Q_Relatorio as it stands when the preview
    // runs.
    if (!ppRelatorio) {
        ppRelatorio = std::make_unique<report::Report>(QStringLiteral("ppRelatorio"));
        montaListagem(*ppRelatorio, QStringLiteral("ppImage3"), QStringLiteral("NOTAS FISCAIS COM CANHOTO PENDENTE"),
                      {{"CLIENTE", "Cliente", 80}, {"NOTA_SAIDA", "Nota", 25}, {"SERIE", "Série", 15}, {"DATA_EMISSAO", "Emissão", 25},
                       {"DIAS", "Dias", 20}});
        ppRelatorio->addPipeline(QStringLiteral("ppDBRelatorio"), Q_Relatorio);
        ppRelatorio->dataPipeline = QStringLiteral("ppDBRelatorio");
        ppRelatorio->BeforePrint = [this](report::Report& r) { ppRelatorioBeforePrint(r); };
    }
    ppRelatorio->device = report::Device::Screen;
    return *ppRelatorio;
}
