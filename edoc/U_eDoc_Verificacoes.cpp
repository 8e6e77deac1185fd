// The manager's small checks and look-ups, the reclassification of a loading list's billing
// posted to the integration platform, and the trip fuel report: the fuel orders of the selected
// CT-e's trip, one block per order with the issuer's header, the station, the vehicle, its driver
// and the quantity or full tank.
#include "edoc/U_eDoc.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "integrations/rest/Webhooks_API_Reclassificacao.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "frame/U_Consultas.h"

// The inner joins make an item count only if it has a current-account entry whose product leads to
// a material with an item type. It must also have at least one lot with an existing product. One
// such item in any order of the loading list is enough.
bool TF_eDoc::existeItemContaCorrenteRomaneio(double sequencial_romaneio) {
    const core::Variant n = db::selectValue(
        BaseDeDados().connection(),
        QStringLiteral("SELECT COUNT(*) FROM palun_ven.pedido pd"
                       "  JOIN palun_ven.item_pedido ip ON ip.sequencial_pedido = pd.sequencial_pedido"
                       "  JOIN palun_ven.conta_corrente_produto cc ON cc.sequencial_conta_corrente = ip.seq_conta_corrente_entrada"
                       "  JOIN palun_ven.produto p ON p.sequencial_produto = cc.sequencial_produto"
                       "  JOIN palun_mat.material m ON m.codigo_material = p.codigo_material"
                       "  JOIN palun_fis.tipo_item_efd t ON t.id_tipo_item_efd = m.id_tipo_item_efd"
                       " WHERE pd.sequencial_romaneio = :1"
                       "   AND EXISTS (SELECT 1 FROM palun_ven.item_pedido_lote l JOIN palun_ven.produto lp"
                       "                   ON lp.sequencial_produto = l.sequencial_produto"
                       "                WHERE l.sequencial_item_pedido = ip.sequencial_item_pedido)"),
        {sequencial_romaneio});
    return core::VarToFloat(n) > 0;
}

// Returns without a word in two cases: the loading list has no qualifying item, or the integration
// is not configured. After that, any answer other than "OK" becomes an exception carrying that
// answer as its text.
void TF_eDoc::enviarReclassificacaoWebhooks(const QString& AId_Reclassificacao, const QString& AOperacao) {
    try {
        // An id that is not a number is converted to 0, and the look-up then runs for loading list
        // 0.
        if (!existeItemContaCorrenteRomaneio(TextoParaFloat(AId_Reclassificacao, 0))) return;
        if (!RecursoIntegracaoConfigurado(QStringLiteral("KalvetorWebhooks"), QStringLiteral("Reclassificacao"))) return;
        TReclassificacao cliente;
        const QString resultado = cliente.Post_Reclassificacao(AId_Reclassificacao, AOperacao, QStringLiteral("FAT"), QStringLiteral("N"));
        if (resultado != QLatin1String("OK")) throw core::Exception(resultado);
    } catch (const core::EAbort&) {
        // An abort passes through unchanged, so it is not reported as a communication error. This
        // handler has to stay ahead of the general one, which would otherwise take it if EAbort is
        // a std::exception too.
        throw;
    } catch (const std::exception& e) {
        // Puts the same prefix before whatever went wrong, so the caller deals with one kind of
        // error text.
        throw core::Exception(QStringLiteral("Erro ao comunicar com o WebHooks \r") + QString::fromUtf8(e.what()));
    }
}

QString TF_eDoc::impressoraEdocSelecionada() {
    // Index 0 of the list counts as no printer chosen, and the result is empty just as when the
    // manager is not in use. Callers have one value to test for both.
    if (!chkUtilizarGerenciador->Checked() || ComboBoxImpressoras->ItemIndex() == 0) return QString();
    return ComboBoxImpressoras->Text();
}

// Works only when the parameter is 1 and the loading lists are open and not empty. It moves the
// cursor of Q_Romaneio itself, so the user's current row is lost: the cursor ends on the first
// row, or stays on the row being checked if validarDataFaturamento raises.
void TF_eDoc::verificarDataFaturamentoRomaneio() {
    if (vParametroDataFaturamento != 1 || !Q_Romaneio.Active() || Q_Romaneio.IsEmpty()) return;
    for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next()) {
        // Rows with another form of issue are passed over and their departure date is not checked.
        if (Q_Romaneio.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() != 1) continue;
        // The validation takes the departure date as text, so it is written as day/month/year,
        // such as 05/03/2024, and the time of day is dropped.
        const QString saida = core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), Q_Romaneio.FieldByName(QStringLiteral("DATA_SAIDA")).AsDateTime());
        validarDataFaturamento(vDataFaturamento, saida, vCodigoEmpresa);
    }
    Q_Romaneio.First();
}

void TF_eDoc::btnExportaRomaneioExcelClick(QObject*) {
    // With the query closed or empty the button does nothing and gives no message.
    if (!Q_Romaneio.Active() || Q_Romaneio.IsEmpty()) return;
    ExportaGridExcel(*DBTVRomaneio);
}

// ---- the trip fuel report ----

namespace {

// The fuel orders still to be used of the trips of the CT-e under key 5 (CT-e of categories
// typed by hand left out): the trip's issuer, the station, the trip's vehicle and its fuel, the
// trip's first driver, and the texts the report prints. PAG_PAR_IMPAR counts the orders in code
// order, modulo 2.
QStringList sqlViagemAbastecimento() {
    // Several selected CT-e may share a trip and would bring its orders more than once, hence the
    // DISTINCT. The row number is taken outside it, since inside it would make every row different
    // and keep the duplicates. The trip comes from the CT-e's order link when there is one,
    // otherwise from the CT-e itself. Left joins keep an order that lacks a station, vehicle or
    // driver. Cancelled orders and those already tied to an entry note are left out.
    return {
        QStringLiteral("SELECT o.*, MOD(ROW_NUMBER() OVER (ORDER BY o.codigo_ordem_abastecimento), 2) pag_par_impar,"),
        QStringLiteral("       'CPF: ' || o.cpf_motorista desc_cpf_motorista, 'Motorista: ' || o.nome_motorista desc_nome_motorista"),
        QStringLiteral("  FROM (SELECT DISTINCT em.nome razao_social_emitente, em.cpf_cnpj cnpj_emitente, em.inscricao_estadual inscricao_emitente,"),
        QStringLiteral("       em.endereco logradouro_emitente, em.numero numero_emitente, em.bairro bairro_emitente, em.cidade cidade_emitente,"),
        QStringLiteral("       em.uf uf_emitente, em.fone fone_emitente, em.tipo_pessoa tipo_emitente,"),
        QStringLiteral("       fo.razao_social razao_social_fornecedor, fo.cidade cidade_fornecedor, fo.uf uf_fornecedor,"),
        QStringLiteral("       fo.cidade || ' - ' || fo.uf cidade_uf_fornecedor,"),
        QStringLiteral("       eq.numero_placa, mt.nome descricao_combustivel,"),
        QStringLiteral("       NVL(mo.nome, fm.nome) nome_motorista, PALUN.FORMATA_CPF(mo.cpf_cnpj) cpf_motorista,"),
        QStringLiteral("       a.codigo_ordem_abastecimento,"),
        QStringLiteral("       CASE WHEN NVL(a.completar_tanque, 0) = 1 THEN 'COMPLETAR O TANQUE'"),
        QStringLiteral("            ELSE TO_CHAR(a.quantidade) || ' LITROS' END quantidade,"),
        QStringLiteral("       ge.nome nome_gerente,"),
        QStringLiteral("       'CNPJ: ' || PALUN.FORMATA_CNPJ(em.cpf_cnpj) || ' Insc. Estadual: '"),
        QStringLiteral("       || PALUN.FORMATA_RG_INSCRICAO(em.inscricao_estadual, em.tipo_pessoa, em.uf) p_cnpj_inscricao_emitente,"),
        QStringLiteral("       em.endereco || CASE WHEN em.numero IS NOT NULL THEN ', ' || em.numero END || ', ' || em.bairro || ', '"),
        QStringLiteral("       || em.cidade || ' - ' || em.uf || '.' p_endereco_emitente,"),
        QStringLiteral("       'Fone: ' || em.fone p_fone_emitente, SYSDATE data"),
        QStringLiteral("  FROM palun_fis.cte c"),
        QStringLiteral("  JOIN palun_fis.categoria_cte cc ON cc.id_categoria_cte = c.id_categoria_cte AND NVL(cc.documento_manual, 0) = 0"),
        QStringLiteral("  LEFT JOIN palun_fis.cte_viagem_pedido vp ON vp.id_cte_viagem_pedido = c.id_cte_viagem_pedido"),
        QStringLiteral("  JOIN palun_fis.cte_viagem v ON v.id_cte_viagem = NVL(vp.id_cte_viagem, c.id_cte_viagem)"),
        QStringLiteral("  JOIN palun_fis.cte_viagem_abastecimento a ON a.id_cte_viagem = v.id_cte_viagem"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade em ON em.id_entidade = v.id_emitente"),
        QStringLiteral("  LEFT JOIN palun_mat.fornecedor fo ON fo.codigo_fornecedor = a.codigo_fornecedor"),
        QStringLiteral("  LEFT JOIN palun_fro.equipamento eq ON eq.codigo_equipamento = v.codigo_veiculo"),
        QStringLiteral("  LEFT JOIN palun_mat.material mt ON mt.codigo_material = eq.codigo_material_combustivel"),
        QStringLiteral("  LEFT JOIN palun_fis.cte_viagem_motorista vm ON vm.id_cte_viagem_motorista ="),
        QStringLiteral("       (SELECT MIN(x.id_cte_viagem_motorista) FROM palun_fis.cte_viagem_motorista x WHERE x.id_cte_viagem = v.id_cte_viagem)"),
        QStringLiteral("  LEFT JOIN palun_rh.funcionario fm ON fm.codigo_funcionario = vm.codigo_funcionario"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade mo ON mo.id_entidade = fm.id_entidade"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade ge ON ge.id_entidade = a.id_entidade_gerente"),
        QStringLiteral(" WHERE c.id_cte IN (SELECT numero FROM palun.clausula_in WHERE chave = 5)"),
        QStringLiteral("   AND a.data_cancelamento IS NULL AND a.usuario_cancelamento IS NULL"),
        QStringLiteral("   AND a.sequencial_nota_entrada IS NULL) o"),
        QStringLiteral(" ORDER BY o.codigo_ordem_abastecimento"),
    };
}

}  // namespace

// The report is built on the first call and kept in the member, so later calls return the same
// object. The query gets its text here but is not opened; previewAbastecimentoViagem does that
// once the selection is in place. Column names in the fields must match the aliases in
// sqlViagemAbastecimento.
report::Report& TF_eDoc::relatorioAbastecimento() {
    if (ppRViagemAbastecimento) return *ppRViagemAbastecimento;
    consultas::Prepara(Q_CTE_Viagem_Abastecimento, sqlViagemAbastecimento().join(QLatin1Char('\n')));
    ppRViagemAbastecimento = std::make_unique<report::Report>(QStringLiteral("ppRViagemAbastecimento"));
    report::Report& r = *ppRViagemAbastecimento;
    r.addPipeline(QStringLiteral("ppDBAbastecimento"), Q_CTE_Viagem_Abastecimento);
    r.dataPipeline = QStringLiteral("ppDBAbastecimento");
    r.printIfEmpty = false;
    report::Band& detalhe = r.band(report::BandKind::Detail);
    detalhe.name = QStringLiteral("ppDetailBand12");
    // One order fills one detail band. The dividing line sits at 64, just inside this height, so a
    // change to one has to be checked against the other.
    detalhe.height = 66;
    // Adds a fixed caption and returns it so that the caller can change the font. The caption is
    // read as UTF-8 because of accented texts such as "COMBUSTÍVEL:", while the component names
    // are plain ASCII.
    auto rotulo = [&](const char* nome, const char* legenda, double x, double y, double largura) -> report::Label& {
        auto& l = detalhe.add<report::Label>(QLatin1String(nome), QString::fromUtf8(legenda));
        l.left = x, l.top = y, l.width = largura;
        return l;
    };
    // The counterpart for values: campo is a column of the report's query, printed afresh for each
    // order.
    auto texto = [&](const char* nome, const char* campo, double x, double y, double largura) -> report::DBText& {
        auto& t = detalhe.add<report::DBText>(QLatin1String(nome), QLatin1String(campo));
        t.left = x, t.top = y, t.width = largura;
        return t;
    };
    // carregaLogotipo is given this component by its name, so renaming it here means changing
    // ppRViagemAbastecimentoBeforePrint too.
    auto& logo = detalhe.add<report::Image>(QStringLiteral("ppImage1"));
    logo.width = 30, logo.height = 14;
    texto("ppDBRazaoSocial", "RAZAO_SOCIAL_EMITENTE", 34, 0, 110).font.setBold(true);
    texto("ppDBEndereco", "P_ENDERECO_EMITENTE", 34, 5, 150);
    texto("ppDBCnpjInscricao", "P_CNPJ_INSCRICAO_EMITENTE", 34, 9, 150);
    texto("ppDBFone", "P_FONE_EMITENTE", 34, 13, 60);
    auto& titulo = rotulo("ppLblTitulo", "ORDEM DE ABASTECIMENTO", 60, 19, 80);
    titulo.font.setBold(true), titulo.font.setPointSize(12);
    rotulo("ppLblNumero", "Nº", 150, 19, 8);
    texto("ppDBNumero", "CODIGO_ORDEM_ABASTECIMENTO", 158, 19, 30).font.setBold(true);
    rotulo("ppLblData", "DATA:", 0, 27, 28);
    // It is a plain label with an empty caption and not a data field; ppDetailBand12BeforePrint
    // finds it by name and fills it in.
    rotulo("ppDBData", "", 28, 27, 40);  // the day of DATA, written per order
    rotulo("ppLblPosto", "POSTO:", 0, 32, 28);
    texto("ppDBPosto", "RAZAO_SOCIAL_FORNECEDOR", 28, 32, 110);
    rotulo("ppLblLocal", "LOCAL:", 0, 37, 28);
    texto("ppDBLocal", "CIDADE_UF_FORNECEDOR", 28, 37, 110);
    rotulo("ppLblPlacas", "PLACAS:", 0, 42, 28);
    texto("ppDBPlacas", "NUMERO_PLACA", 28, 42, 40);
    rotulo("ppLblMotorista", "MOTORISTA:", 0, 47, 28);
    texto("ppDBMotorista", "NOME_MOTORISTA", 28, 47, 90);
    rotulo("ppLblCpf", "CPF:", 120, 47, 12);
    texto("ppDBCpf", "CPF_MOTORISTA", 132, 47, 40);
    rotulo("ppLblQuantidade", "QUANTIDADE:", 0, 52, 28);
    texto("ppDBQuantidade", "QUANTIDADE", 28, 52, 60);
    rotulo("ppLblCombustivel", "COMBUSTÍVEL:", 92, 52, 28);
    texto("ppDBCombustivel", "DESCRICAO_COMBUSTIVEL", 120, 52, 60);
    rotulo("ppLblGerente", "GERENTE:", 0, 57, 28);
    texto("ppDBGerente", "NOME_GERENTE", 28, 57, 90);
    rotulo("ppLblObservacao", "Observação:", 120, 57, 28);
    // Its visibility is set for each order, again by looking up the name.
    auto& linha = detalhe.add<report::Line>(QStringLiteral("ppLinhaDivisoria"));
    linha.top = 64, linha.width = r.paper.printableWidth();
    // Both handlers capture this, so the report must not outlive the form object that owns it.
    r.BeforePrint = [this](report::Report& rel) { ppRViagemAbastecimentoBeforePrint(rel); };
    detalhe.BeforePrint = [this](report::Band& b) { ppDetailBand12BeforePrint(b); };
    return r;
}

// Loads the logo at the start of a print run, into the image placed at the top left of the band.
void TF_eDoc::ppRViagemAbastecimentoBeforePrint(report::Report& Sender) { carregaLogotipo(Sender, QStringLiteral("ppImage1")); }

// Runs before each order's band, with the query standing on that order. PAG_PAR_IMPAR goes 1, 0,
// 1, 0, so with three orders the line shows under the first and the third. The components are
// shared by all orders, which is why visibility and date are set every time. A name that is not
// found is skipped.
void TF_eDoc::ppDetailBand12BeforePrint(report::Band&) {
    // Two orders a sheet: the line under the first of each pair.
    if (auto* linha = ppRViagemAbastecimento->find(QStringLiteral("ppLinhaDivisoria")))
        linha->visible = Q_CTE_Viagem_Abastecimento.FieldByName(QStringLiteral("PAG_PAR_IMPAR")).AsInteger() == 1;
    // A computed column may come back as a day count on some engines: read it as a date either way.
    if (auto* data = ppRViagemAbastecimento->find<report::Label>(QStringLiteral("ppDBData")))
        data->caption = core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), Q_CTE_Viagem_Abastecimento.FieldByName(QStringLiteral("DATA")).AsDateTime());
}

// The selected CT-e reach the SQL through the rows stored under key 5, so the steps depend on
// their order: clear, insert, open, clear again. The same path serves printing and preview, which
// part only at the end.
void TF_eDoc::previewAbastecimentoViagem(bool p_imprimir) {
    // Must come first, because the first call is what gives the query its SQL.
    report::Report& r = relatorioAbastecimento();
    // Removes what an earlier use of key 5 may have left, which would otherwise add foreign CT-e
    // to the report.
    LimpaClausulaIn(5);
    db::Query& selecao = selecionarCTe();
    // Walks the selection to its end and leaves its cursor there.
    for (selecao.First(); !selecao.Eof(); selecao.Next()) InsereClausulaIn(5, selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
    // The report object is reused, so the query may still be open from the last run; closing it
    // makes Open read the new selection.
    Q_CTE_Viagem_Abastecimento.Close();
    Q_CTE_Viagem_Abastecimento.Open();
    // The key is needed only while the query is being opened. Clearing it before the empty test
    // means the early return leaves nothing behind either.
    LimpaClausulaIn(5);
    if (Q_CTE_Viagem_Abastecimento.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não foi Encontrado Dados para a Impressão!"), ui::mtWarning, ui::mbOK);
        return;
    }
    if (p_imprimir) {
        ImprimeRelatorio(r, false);
        return;
    }
    ExecutaPreview(r);
}
