// The older forms' import: the checks, the transaction frame, the invoice header, the lines
// grouped by own material, the supplier items, conversions and category mappings, the items with
// their credits, and what follows the commit.
#include "xmlimport/DeParaAnterior.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/Recusa.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoGravacao.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/U_Dados_XML_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using V = core::Variant;
using importacao::Parametros;

const QString kInformacao = QStringLiteral("Informação");
const QString kInativo =
    QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");

// A document amount: its "." is the decimal point; empty is 0.
double valorXML(const QString& texto) { return importacao::numeroXML(texto).value_or(0); }
double inteiroPar(double v) { return std::nearbyint(v); }
// Sums of doubles carry binary noise, so two totals that print alike may differ far behind the
// decimal point. Rounding both sides to cents, ties to even, makes them comparable with the plain
// != of the oldest form's title check.
double centavosPar(double v) { return core::RoundHalfEven(v, 2); }

// Text that is empty or no number becomes a null rather than 0, so a missing code reaches the
// database as a null and callers can test for it with VarIsNull: "5102" gives 5102, "" gives null.
// The decimal sign is a point; "1,5" is no number here and also gives null.
V numeroOuNulo(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? V(v) : V();
}

// The item of an import, in the columns of the entry's items (VALOR_ICMS_DESTACADO_NFE: the ICMS the
// document shows).
const QString kInsereItemNota = QStringLiteral(
    "INSERT INTO PALUN_MAT.ITEM_ENTRADA (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE, "
    "VALOR_UNITARIO, VALOR_TOTAL, IPI, ICMS, PERCENTUAL_DESCONTO, PERCENTUAL_ACRESCIMO, VALOR_DESCONTO, VALOR_ACRESCIMO, "
    "CODIGO_UNIDADE_MEDIDA, QUANTIDADE_CONVERSAO, REDUCAO_ICMS, CREDITA_IPI, CREDITA_ICMS, VALOR_MERCADORIA, VALOR_IPI, "
    "SEQUENCIAL_ITEM_ENTRADA, VALOR_UNITARIO_ITEM, PERCENTUAL_DESCONTO_ITEM, VALOR_DESCONTO_ITEM, UNIDADE_ENTRADA, "
    "QUANTIDADE_UND, APLICACAO_DIRETA, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, CREDITA_PIS, CREDITA_COFINS, "
    "ALIQUOTA_PIS, ALIQUOTA_COFINS, SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, VALOR_ICMS_DESTACADO_NFE, "
    "BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, VALOR_ICMS_ST, SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, "
    "SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, "
    "BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE, DESCONTO_NOTA, ACRESCIMO_NOTA, CREDITA_ICMS_ST, "
    "ALIQUOTA_REDUCAO_ICMS_ST, VALOR_FRETE, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO, CREDITO_PRESUMIDO_PIS_COFINS, "
    "BASE_CALCULO_ISS, ALIQUOTA_ISS, VALOR_ISS, DESPESAS_ACESSORIAS, TRIBUTACAO_ALTERADA_MANUAL, NUMERO_PARCELA_CIAP_BEM, "
    "VALOR_ORIGINAL_CIAP_BEM, DESTACA_IPI_BASE_CALCULO_ICMS, DESPESAS_ADUANEIRAS, BASE_CALCULO_IMPORTACAO, "
    "VALOR_IMPOSTO_IMPORTACAO, IOF, VALOR_IPI_NFE, LIBERADO_VALOR_ICMS_NFE, LIBERADO_VALOR_IPI_NFE, LIBERADO_VALOR_PIS_NFE, "
    "LIBERADO_VALOR_COFINS_NFE, LIBERADO_VALOR_ISS, ID_PARAMETRO_IMP_ENT_ICMS, ID_PARAMETRO_IMP_ENT_IPI, "
    "ID_PARAMETRO_IMP_ENT_PISCOFINS) "
    "SELECT :CODIGO_ALMOXARIFADO, :CODIGO_MATERIAL, :SEQUENCIAL_NOTA_ENTRADA, :QUANTIDADE, :VALOR_UNITARIO, :VALOR_TOTAL, "
    ":IPI, :ICMS, 0, 0, 0, 0, :CODIGO_UNIDADE_MEDIDA, :QUANTIDADE_CONVERSAO, :REDUCAO_ICMS, :CREDITA_IPI, :CREDITA_ICMS, "
    ":VALOR_MERCADORIA, :VALOR_IPI, :SEQUENCIAL_ITEM_ENTRADA, :VALOR_UNITARIO_ITEM, 0, :VALOR_DESCONTO_ITEM, "
    ":UNIDADE_ENTRADA, :QUANTIDADE_UND, :APLICACAO_DIRETA, :CODIGO_NATUREZA_OPERACAO, :CODIGO_SITUACAO_TRIBUTARIA, "
    ":CREDITA_PIS, :CREDITA_COFINS, :ALIQUOTA_PIS, :ALIQUOTA_COFINS, :CODIGO_SITUACAO_TRIBUTARIA, :BASE_CALCULO_ICMS, "
    ":ALIQUOTA_ICMS_NFE, :VALOR_ICMS_NFE, :VALOR_ICMS_DESTACADO_NFE, :BASE_CALCULO_ICMS_ST, :ALIQUOTA_ICMS_ST, :VALOR_ICMS_ST, "
    ":SITUACAO_TRIBUTARIA_IPI, :BASE_CALCULO_IPI, :ALIQUOTA_IPI_NFE, :SITUACAO_TRIBUTARIA_PIS, :BASE_CALCULO_PIS, "
    ":ALIQUOTA_PIS, :VALOR_PIS_NFE, :SITUACAO_TRIBUTARIA_PIS, :BASE_CALCULO_COFINS, :ALIQUOTA_COFINS, "
    ":VALOR_COFINS_NFE, 0, 0, :CREDITA_ICMS_ST, :REDUCAO_ICMS, :VALOR_FRETE, "
    "(SELECT MIN(T.CODIGO_TIPO_CREDITO) FROM PALUN_FIS.TIPO_CREDITO_CFOP T WHERE T.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO), "
    "(SELECT MIN(B.CODIGO_BASE_CREDITO) FROM PALUN_FIS.BASE_CREDITO_CFOP B WHERE B.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO), "
    "0, 0, 0, 0, :DESPESAS_ACESSORIAS, 0, 0, 0, 0, 0, 0, 0, 0, :VALOR_IPI_NFE, :LIBERADO, :LIBERADO, :LIBERADO, "
    ":LIBERADO, :LIBERADO, :ID_PARAMETRO_IMP_ENT_ICMS, :ID_PARAMETRO_IMP_ENT_IPI, :ID_PARAMETRO_IMP_ENT_PISCOFINS FROM DUAL");

// The refusal of a check inside the frame: its text travels with the failure.
[[noreturn]] void recusaDeParaAnteriorGravacao(const QString& texto) { throw core::Exception(texto); }

}  // namespace

// A category query that is closed or has no row answers 0, which reads as "flag off": the callers
// then treat the document as a purchase, not a return, and as an ordinary invoice, not a
// complement.
int TF_DE_PARA_Produtos_Anterior::categoriaFlag(const char* coluna) const {
    if (!q_CategoriaEntrada->Active() || q_CategoriaEntrada->IsEmpty()) return 0;
    return int(q_CategoriaEntrada->FieldByName(QString::fromLatin1(coluna)).AsInteger());
}

// One order per line of the memo, trimmed, with blank lines and repeats dropped and the typed
// order kept: "10", " 10 ", "" and "12" give 10 and 12. Dropping the repeats keeps an order typed
// twice from being passed on twice to the cost split and to the delivered orders.
QStringList TF_DE_PARA_Produtos_Anterior::ordensDigitadas() const {
    QStringList ordens;
    for (const QString& l : Memo_OrdemCompra->Text().split(QLatin1Char('\n')))
        if (const QString o = l.trimmed(); !o.isEmpty() && !ordens.contains(o)) ordens << o;
    return ordens;
}

// ---- the operation ----

void TF_DE_PARA_Produtos_Anterior::B_GravaClick(QObject*) {
    // Once committed the form holds an entered document: a second save would enter it again.
    if (gravada_)
        throw core::Exception(QStringLiteral("Documento ") + NumeroNota + QStringLiteral(" já foi importado; feche a importação."));
    // These checks open dialogs that wait for the user, so they come before StartTransaction and
    // no transaction stays open meanwhile. A refusal leaves this method by exception, outside the
    // try below, with nothing to roll back.
    verificaAntesDaTransacao();
    if (Antiga) verificaLinhas();
    db::Database& banco = q_CategoriaEntrada->database();
    // A transaction that is already open is joined, not nested. The Commit or Rollback further
    // down then ends that one, together with whatever its opener had written in it.
    if (!banco.InTransaction()) banco.StartTransaction();
    try {
        // The key not yet entered, read first inside the transaction that writes it.
        importacao::verificaChaveNaoImportada(ChaveAcessoNFe, empresa());
        // Whichever place it runs in, verificaLinhas has to come before gravaCabecalho: besides
        // checking, it settles codFornec or codigoCliente_, which the header and the supplier
        // items are written with.
        if (!Antiga) verificaLinhas();
        // Draws SQ_NotaEntrada, the key that the items, cost rows, titles, referenced documents
        // and XML below are all written under, so none of those steps can move above it.
        gravaCabecalho();
        verificaOrdemCompraDireta();
        importacao::gravaMateriaisFornecedor(codFornec, *RxMemoryData);
        // Fills RxMemoryDataAux, the only source of rows for gravaItensNota, and leaves in
        // almoxarifadoGrupo_ the warehouse that gravaCustosOrdensTitulos falls back on. Both must
        // therefore come later.
        agrupaLinhas();
        gravaConversoesEDePara();
        gravaItensNota();
        gravaCustosOrdensTitulos();
        gravaDocumentosReferenciados(SQ_NotaEntrada);
        if (!Antiga) {
            consultas::Executa(QStringLiteral(" begin    begin       palun_pcp.pkg_ordem_transferencia.atualiza_qtde_cx_nota_entrada(:p_sequencial_nota_entrada); "
                                      "   end;  end; "),
                       {{QStringLiteral("p_sequencial_nota_entrada"), SQ_NotaEntrada}}, QStringLiteral("Q_Gravacao"));
            // The V2 form stores the XML inside the transaction, so a failure here takes the whole
            // invoice back with it. The oldest form stores it after the commit, further down,
            // where a failure leaves the invoice entered.
            gravaXML(SQ_NotaEntrada);
        }
        if (banco.InTransaction()) banco.Commit();
    } catch (const core::EAbort&) {
        // A refusal that showed its own dialog: nothing written, and no second box.
        if (banco.InTransaction()) banco.Rollback();
        throw;
    } catch (const std::exception& e) {
        if (banco.InTransaction()) banco.Rollback();
        // Another workstation that entered the same key first: said as the duplicate it is.
        const QString motivo = importacao::motivoDaFalha(e, ChaveAcessoNFe, empresa());
        if (Antiga) {
            // When motivoDaFalha has nothing better to say, the bare throw passes on the original
            // exception with its own type. Only a changed text is wrapped in a new
            // core::Exception.
            if (motivo == QString::fromUtf8(e.what())) throw;
            throw core::Exception(motivo);
        }
        throw core::Exception(QStringLiteral("Importação não realizada!\r\r") + motivo);
    }
    // Reached only past the commit, as both handlers above leave by throwing. A refused document
    // therefore keeps its button and can be corrected and saved again in the same form.
    gravada_ = true;
    if (B_Grava) B_Grava->setEnabled(false);

    // Committed: the source file moves only now, so a refused import leaves it where it was.
    if (Antiga) {
        // Unattended, nobody reads the messages (and the run's dialogs would raise).
        if (!ImportacaoAutomatica) ui::MessageBox(QStringLiteral("Dados Importados com sucesso."), kInformacao, ui::MB_ICONINFORMATION);
        // The flag was set by gravaItensNota while it walked the grouped rows, so it speaks of the
        // items just written and not of an earlier attempt.
        if (temAplicacaoDireta_ && !ImportacaoAutomatica)
            ui::MessageBox(QStringLiteral("No documento importado existem itens de aplicação direta.\r"
                                          "Antes de fechar esta nota de entrada deverá ser informado a distribuição de custos do item."),
                           QStringLiteral("Importação XML"), ui::MB_ICONINFORMATION);
        if (auto* antiga = dynamic_cast<TF_Nota_Entrada_DE_PARA_Produtos*>(this)) antiga->LimpaChaveAcessoContexto();
        // The two calls after this one still use members of the form, so they rely on Close
        // leaving the object alive until this handler returns.
        Close();
        gravaXML(SQ_NotaEntrada);
        atualizaDadosCustoMedioUnitario(SQ_NotaEntrada);
        return;
    }
    // What fails from here on is told against the invoice already entered, and the form closes.
    QString motivo;
    try {
        // The steps of this block depend on their order: the first that fails skips the rest. If
        // the file cannot be moved, for instance, neither the list nor the average cost is
        // refreshed, while the invoice stays entered.
        moveArquivoXML();
        pnlGerandoNota->move(400, 264);
        pnlGerandoNota->setVisible(true);
        pnlGerandoNota->repaint();
        // The list and the detail on the new invoice first: the cost refresh works on their rows.
        abreNotaImportada(SQ_NotaEntrada);
        atualizaDadosCustoMedioUnitario(SQ_NotaEntrada);
    } catch (const core::EAbort&) {
        // An abort is normally silent, but here the invoice is already committed. It is given a
        // text so that motivo is not empty and the stop is reported as an inconsistency of an
        // entered document.
        motivo = QStringLiteral("Operation aborted");
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    // Both handlers above fall through to this line, so the progress panel is hidden after a
    // failure as well as after a success.
    pnlGerandoNota->setVisible(false);
    if (!motivo.isEmpty()) {
        Close();
        throw core::Exception(QStringLiteral("Documento ") + NumeroNota + QStringLiteral(" - Importado, mas com inconsistências: ") + motivo);
    }
    if (!ImportacaoAutomatica)
        ui::MessageBox(QStringLiteral("Documento ") + NumeroNota + QStringLiteral(" - Dados Importados com sucesso."), kInformacao,
                       ui::MB_ICONINFORMATION);
    if (auto* lista = nota_da_importacao::Lista(); lista && !ImportacaoAutomatica) lista->alteraNotaDaLista(this);
    Close();
}

// ---- checks ----

void TF_DE_PARA_Produtos_Anterior::verificaAntesDaTransacao() {
    // Cleared for each attempt and raised by gravaItensNota as soon as one item gives a credit of
    // IPI, ICMS, ICMS ST or PIS/COFINS. Without the reset, a refused attempt would leave its
    // answer to the next one.
    geraCustoMedio = false;
    // An empty category does not overwrite the sequence held so far. The save itself goes no
    // further with a 0, as the last of the field checks below refuses it.
    if (edt_CategoriaEntrada->Value() != 0) SeqCategoriaEntrada = edt_CategoriaEntrada->Value();
    const QString prefixo = Antiga ? QString() : nNF + QStringLiteral(" - ");
    // Shows the message, puts the focus on the field at fault and aborts, so a check that calls it
    // never continues and the checks after it may take the earlier ones as passed. The focus moves
    // only when form and field are visible and the field is enabled.
    const auto recusaAntes = [&](QWidget* foco, const QString& texto) {
        ui::MessageBox(prefixo + texto, QStringLiteral(".:: Informação ::."), ui::MB_ICONINFORMATION);
        if (foco && isVisible() && foco->isVisible() && foco->isEnabled()) FocaControle(foco);
        core::Abort();
    };
    // The server's date decides, so the clock of the workstation has no say in what counts as a
    // future date. The comparisons use "greater than": a document entered or issued today is
    // accepted.
    const QDate hoje = DataHoraServidor().toDate();
    if (edt_Data->Empty()) recusaAntes(edt_Data, QStringLiteral("Operação não realizada! Data Entrada deve ser informada"));
    if (edt_Data->Date() > hoje) recusaAntes(edt_Data, QStringLiteral("Operação não realizada! Data Entrada não pode ser superior a data atual."));
    if (edt_DataEmi->Empty() || edt_DataEmi->Date() > hoje)
        recusaAntes(edt_DataEmi,
                    QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada."));
    if (edt_CategoriaEntrada->Value() == 0)
        recusaAntes(edt_CategoriaEntrada, QStringLiteral("Operação não realizada! Categoria de Entrada deve ser informada."));
    // Titles with no species would be listed nowhere: refused before the transaction.
    if (!RxMTitulos->IsEmpty()) importacao::especieTituloPadrao(empresa());
}

// Steps 6 to 13: inside the frame for the V2 form (a refusal is the failure's text), before it
// for the oldest one (a message and a silent stop).
void TF_DE_PARA_Produtos_Anterior::verificaLinhas() {
    const auto refusa = [&](const QString& texto, const QString& titulo = kInformacao) {
        if (!Antiga) recusaDeParaAnteriorGravacao(texto);
        Recusa(texto, titulo, ui::MB_ICONINFORMATION, nullptr);
    };
    db::MemTable& l = *RxMemoryData;
    // The row still being edited is posted first, so that the sorts, checks and sums below work on
    // what the user has typed. The cost distribution gets the same treatment next.
    if (emEdicao()) l.Post();
    if (RxMDistribuicaoCusto &&
        (RxMDistribuicaoCusto->State() == db::DataSetState::Edit || RxMDistribuicaoCusto->State() == db::DataSetState::Insert))
        RxMDistribuicaoCusto->Post();

    // Each pair is the column to test and the word the message uses for it. The order matters:
    // when several are missing, the first one in this list is the one reported.
    const std::pair<const char*, const char*> paras[] = {
        {"ProdutoPara", "produto"}, {"CfopPara", "CFOP"}, {"IcmsPara", "ICMS"}, {"IpiPara", "IPI"}, {"CofinsPara", "Pis/Cofins"}};
    if (Antiga) {
        // This goes field by field and then line by line, so a product missing on the last line is
        // reported before a CFOP missing on the first. The V2 branch works the other way round and
        // reports the first incomplete line it meets.
        for (const auto& [campo, nome] : paras)
            for (l.First(); !l.Eof(); l.Next())
                if (linha(QLatin1String(campo)).AsString().trimmed().isEmpty())
                    refusa(QStringLiteral("Existe campo Para do ") + QLatin1String(nome) + QStringLiteral(" que deve ser informado."),
                           QLatin1String(campo) == QLatin1String("ProdutoPara") ? QStringLiteral("informação") : kInformacao);
    } else {
        // The grid is detached during the sort and the walk. The handler below has to attach it
        // again before passing the failure on, because the form stays open after a refusal and the
        // user corrects the lines in that grid.
        l.DisableControls();
        try {
            l.SortOnFields(QStringLiteral("ProdutoPara;AgruparMaterial"));
            for (l.First(); !l.Eof(); l.Next()) {
                // A line marked to be grouped may have its own fields empty: agrupaLinhas takes
                // the CFOP and the tax codes of a group from the unmarked lines only.
                if (linha(QStringLiteral("AgruparMaterial")).AsString() == QLatin1String("S")) continue;
                for (const auto& [campo, nome] : paras)
                    if (linha(QLatin1String(campo)).AsString().trimmed().isEmpty())
                        recusaDeParaAnteriorGravacao(nNF + QStringLiteral(" - Existe campo Para do ") + QLatin1String(nome) + QStringLiteral(" que deve ser informado."));
                validaCfopPara();
                const QString cfop = linha(QStringLiteral("CfopPara")).AsString().trimmed();
                // Counts characters of the trimmed text: "510" is refused, "5102" passes. An empty
                // CFOP never gets here, as the loop above has already refused it.
                if (cfop.size() < 4)
                    recusaDeParaAnteriorGravacao(nNF + QStringLiteral(" - O Campo CFOP Para ") + cfop + QStringLiteral(" não pode ser menor que 4 dígitos."));
            }
        } catch (...) {
            l.EnableControls();
            throw;
        }
        l.EnableControls();

        geraDistribuicaoCustoOrdemCompra();
        db::MemTable& aux = *RxMDistribuicaoCustoAux;
        // Filled after geraDistribuicaoCustoOrdemCompra, so that whatever that call changes in the
        // distribution is part of the amounts compared below.
        importacao::copiaDistribuicao(*RxMDistribuicaoCusto, aux);
        // Each run of lines of direct application of one material against its distribution.
        l.SortOnFields(QStringLiteral("ProdutoPara;AgruparMaterial"));
        l.First();
        while (!l.Eof()) {
            if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() != 1) {
                l.Next();
                continue;
            }
            const double material = linha(QStringLiteral("ProdutoPara")).AsString().toDouble();
            double itens = 0;
            // A run starts at the first line of a material that has direct application and takes
            // in the following lines of the same material, whether or not they carry the flag
            // themselves. This relies on the sort by ProdutoPara; unsorted, one material would
            // split into several runs, each compared with the full distribution.
            while (!l.Eof() && linha(QStringLiteral("ProdutoPara")).AsString().toDouble() == material) {
                itens += linha(QStringLiteral("ProdutoValorLiquido")).AsFloat();
                l.Next();
            }
            double distribuido = 0;
            for (aux.First(); !aux.Eof(); aux.Next())
                if (aux.FieldByName(QStringLiteral("ProdutoPara")).AsString().toDouble() == material)
                    distribuido += aux.FieldByName(QStringLiteral("Valor")).AsFloat();
            // Compared in whole units, so small rounding in the split passes. Lines of 30.00 and
            // 20.30 make 50.30, which rounds to 50 and agrees with a distribution of 50.00; a
            // distribution of 51.00 is refused.
            if (inteiroPar(itens) != inteiroPar(distribuido))
                recusaDeParaAnteriorGravacao(QStringLiteral("Valor da Distribuição Financeira não confere com os itens da nota. Item:") +
                       QString::number(material, 'f', 0));
        }
    }

    // The titles against the document (the oldest form: against its lines, to the cent).
    if (!RxMTitulos->IsEmpty()) {
        double titulos = 0;
        db::MemTable& t = *RxMTitulos;
        for (t.First(); !t.Eof(); t.Next()) titulos += t.FieldByName(QStringLiteral("Valor")).AsFloat();
        if (Antiga) {
            double itens = 0;
            for (l.First(); !l.Eof(); l.Next()) itens += linha(QStringLiteral("ProdutoValor")).AsFloat();
            if (centavosPar(titulos) != centavosPar(itens)) refusa(QStringLiteral("Valor dos Títulos não confere com os itens da nota."));
        } else if (inteiroPar(titulos) != inteiroPar(valorXML(ValorTotal))) {
            recusaDeParaAnteriorGravacao(nNF + QStringLiteral(" - Valor dos Títulos não confere com os itens da nota."));
        }
    }

    // The sending entity: a supplier for a purchase, a customer for a return; active.
    const QString prefixo = Antiga ? QString() : nNF + QStringLiteral(" - ");
    // In the oldest form codFornec is looked up here as an entity id, and the purchase branch
    // below then puts the supplier's code in its place. The id is therefore kept in this local,
    // which serves both lookups, IdEntidade and the check for an active entity.
    const double entidade = Antiga ? codFornec : IdEntidade;
    // Only a return sets this again. Clearing it first keeps the customer of an earlier attempt
    // from surviving a change of category.
    codigoCliente_ = V();
    if (categoriaFlag("DEVOLUCAO") != 1) {
        const V f = BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("ID_ENTIDADE"), {},
                               entidade);
        if (core::VarIsNull(f)) {
            codFornec = 0;
            refusa(prefixo + QStringLiteral("Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor."));
        }
        codFornec = codigo_fornecedor = core::VarToFloat(f);
    } else {
        const V c = BuscaCampo(QStringLiteral("PALUN_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("ID_ENTIDADE"), {}, entidade);
        if (core::VarIsNull(c)) refusa(prefixo + QStringLiteral("Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente."));
        codigoCliente_ = c;
    }
    if (Antiga) IdEntidade = entidade;
    // Checked for suppliers and customers alike, and last, once the entity is known to have the
    // right role. The oldest form runs outside the transaction, so it can wait on a dialog here;
    // the V2 form throws, and the text reaches the user after the rollback.
    if (EntidadeAtiva(entidade) == 0) {
        if (!Antiga) recusaDeParaAnteriorGravacao(kInativo);
        ui::MessageDlg(kInativo, ui::mtError, ui::mbOK);
        core::Abort();
    }
}

// ---- the invoice header ----

void TF_DE_PARA_Produtos_Anterior::gravaCabecalho() {
    RxMemoryData->SortOnFields(QStringLiteral("ProdutoPara"));
    // A number drawn from an Oracle sequence is not given back by a rollback, so an import refused
    // after this point may leave a gap in the invoice keys.
    SQ_NotaEntrada = ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_NOTA_ENTRADA"));
    const bool devolucao = categoriaFlag("DEVOLUCAO") != 0;
    const bool cte = TipoDocumentoXML == QLatin1String("CTe");
    // The form's values come first and the assignments below replace those that depend on the kind
    // of document, so they must stay after this call.
    importacao::CabecalhoNota c = importacao::cabecalhoDoFormulario(*this);
    // Exactly one side is meant to be filled: a purchase gets the supplier and a null customer, a
    // return the reverse. Both values come from verificaLinhas.
    c.fornecedor = devolucao ? V() : V(codFornec);
    c.cliente = devolucao ? codigoCliente_ : V();
    c.sequencial = SQ_NotaEntrada;
    c.empresa = empresa();
    // A CT-e sells transport, not goods, so its amount goes to the service value and its products
    // total is 0. For an NF-e it is the other way round.
    c.totalProdutos = cte ? 0.0 : valorXML(TotalProdutos);
    c.valorServico = cte ? valorXML(valorServico) : 0.0;
    // "C" stands for a CT-e of any kind and for an NF-e whose modFrete is "0". Every other value
    // gives "F", including an empty one from a document without that element.
    c.tipoFrete = cte || Documento.modFrete == QLatin1String("0") ? QStringLiteral("C") : QStringLiteral("F");
    // The oldest form records no towns.
    if (!Antiga) {
        c.municipioOrigem = cMunicipioOrigem;
        c.municipioDestino = cMunicipioDestino;
    }
    importacao::gravaCabecalhoNota(c);
}

// ---- the lines grouped by own material ----

void TF_DE_PARA_Produtos_Anterior::agrupaLinhas() {
    // Builds one row in the auxiliary table for each run of lines with the same ProdutoPara. The
    // outer loop opens a row from the first line of the run, the inner loop adds up the run and
    // moves the cursor, and the totals are set before the Post. Materials are compared as numbers,
    // so neighbouring "0012" and "12" fall into one run.
    db::MemTable& l = *RxMemoryData;
    db::MemTable& g = *RxMemoryDataAux;
    // Rows left by an earlier refused attempt would otherwise be written as items a second time.
    g.EmptyTable();
    // The sort is what makes the runs: unsorted, a material would give several items. In the V2
    // form the second key puts a line marked "S" after the lines of its material that are empty or
    // "N" there, so its quantity has the last word.
    l.SortOnFields(Antiga ? QStringLiteral("ProdutoPara") : QStringLiteral("ProdutoPara;AgruparMaterial"));
    const bool cte = TipoDocumentoXML == QLatin1String("CTe");
    const bool complemento = categoriaFlag("NOTA_COMPLEMENTO") != 0;
    if (btnVisualizaRegrasImpostos) btnVisualizaRegrasImpostos->setVisible(!Antiga && vImpostoEntradaAutomatico);
    const auto f = [&](const char* c) -> db::Field& { return l.FieldByName(QLatin1String(c)); };
    const auto a = [&](const char* c) -> db::Field& { return g.FieldByName(QLatin1String(c)); };
    const char* const somas[] = {"ReducaoIcms", "BaseCalculoIcmsST", "ValorIcmsST", "BaseCalculoIPI", "ValorIPI", "BaseCalculoPIS",
                                 "BaseCalculoCofins", "ValorPIS", "ValorCofins", "BaseCalculoIcms", "ValorIcms", "DescontoItem",
                                 "DespesasAcessorias"};
    // Rates cannot be added like the amounts above, so one line decides. For a CT-e it is the
    // first line of the run, for an NF-e the last: with 12 and then 18, the CT-e's row gets 12 and
    // the NF-e's 18.
    const char* const aliquotas[] = {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"};
    const auto agrupa = [&] { return !Antiga && f("AgruparMaterial").AsString() == QLatin1String("S"); };
    l.First();
    while (!l.Eof()) {
        const double material = f("ProdutoPara").AsString().toDouble();
        // The first line of the run carries the quantity (a complement invoice of the V2 form needs none).
        const bool semQuantidade = f("QuantidadeConvertida").IsNull() || f("QuantidadeConvertida").AsFloat() == 0;
        // Only the first line of a run is tested. In the oldest form a complement invoice may have
        // the quantity 0 but not a null one. In the V2 form both pass for a complement invoice,
        // and also when the run opens with a line marked to be grouped.
        if (Antiga ? (semQuantidade && (!complemento || f("QuantidadeConvertida").IsNull())) : (!complemento && !agrupa() && semQuantidade))
            recusaDeParaAnteriorGravacao(QString(Antiga ? QString() : nNF + QStringLiteral(" - ")) +
                   QStringLiteral("Atenção! Existem itens sem quantidade informada!\r\n"
                                  "Para gravar o item é necessário que a quantidade esteja preenchida! Por Favor Verifique os itens!"));
        // The new row stays open for editing until the Post after the inner loop, and everything
        // written through a(...) in between goes into it.
        g.Append();
        for (const char* c : {"ProdutoPara", "DescricaoProdutoPara", "FatorConversao", "AplicacaoDireta"}) a(c).setValue(f(c).Value());
        if (Antiga) {
            for (const char* c : {"CfopPara", "IcmsPara", "CofinsPara", "IpiPara", "UnidadeMedida", "UnidadeMaterial", "CodigoAlmoxarifado"})
                a(c).setValue(f(c).Value());
        } else {
            // The id of the first line stands for the whole run. It selects the cost distribution
            // below, and gravaItensNota later uses it to find the way back to that line.
            for (const char* c : {"id_item", "QuantidadeCompra"}) a(c).setValue(f(c).Value());
            if (vImpostoEntradaAutomatico)
                for (const char* c : {"id_parametro_imp_ent_ICMS", "id_parametro_imp_ent_IPI", "id_parametro_imp_ent_PISCOFINS"})
                    a(c).setValue(f(c).Value());
        }
        if (cte)
            for (const char* c : aliquotas) a(c).setValue(f(c).Value());
        double valor = 0, quantidade = 0, convertida = 0, frete = 0;
        double soma[std::size(somas)] = {};
        while (!l.Eof() && f("ProdutoPara").AsString().toDouble() == material) {
            // The value is added for marked lines too, only the quantity is treated differently.
            // Unmarked lines of 10 pieces for 100.00 and 4 for 40.00, then a marked one of 12 for
            // 60.00, make a row of 12 pieces worth 200.00, at about 16.67 each.
            valor += f("ProdutoValor").AsFloat();
            if (agrupa()) {
                // A line marked "Agrupar Qtde" gives the run its quantity instead of adding to it.
                quantidade = f("ProdutoQtde").AsFloat();
                convertida = f("QuantidadeConvertida").AsFloat();
                // A marked line without a warehouse leaves the one the group already has, and the
                // units below follow the same rule when they are empty.
                if (f("CodigoAlmoxarifado").AsFloat() > 0) {
                    a("CodigoAlmoxarifado").setValue(f("CodigoAlmoxarifado").Value());
                    almoxarifadoGrupo_ = f("CodigoAlmoxarifado").AsFloat();
                }
                for (const char* c : {"UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque"})
                    if (!f(c).AsString().isEmpty()) a(c).setValue(f(c).Value());
            } else {
                quantidade += f("ProdutoQtde").AsFloat();
                convertida += f("QuantidadeConvertida").AsFloat();
                // The V2 form takes warehouse, units, CFOP and tax codes from the last unmarked
                // line of the run. The oldest form has copied its own from the first line, before
                // this loop.
                if (!Antiga) {
                    for (const char* c : {"CodigoAlmoxarifado", "UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque", "CfopPara", "IcmsPara",
                                          "CofinsPara", "IpiPara"})
                        a(c).setValue(f(c).Value());
                    almoxarifadoGrupo_ = f("CodigoAlmoxarifado").AsFloat();
                    frete += f("ValorFrete").AsFloat();
                }
            }
            if (!cte)
                for (const char* c : aliquotas) a(c).setValue(f(c).Value());
            for (std::size_t i = 0; i < std::size(somas); ++i) soma[i] += f(somas[i]).AsFloat();
            l.Next();
        }
        a("ProdutoValor").setAsFloat(valor);
        a("ProdutoQtde").setAsFloat(quantidade);
        a("QuantidadeConvertida").setAsFloat(convertida);
        for (std::size_t i = 0; i < std::size(somas); ++i) a(somas[i]).setAsFloat(soma[i]);
        if (Antiga) {
            // The oldest form carries no expenses or freight into its items.
            a("DespesasAcessorias").setAsFloat(0);
            a("ValorFrete").setAsFloat(0);
            almoxarifadoGrupo_ = a("CodigoAlmoxarifado").AsFloat();
        } else {
            a("ValorFrete").setAsFloat(frete);
        }
        // A complement invoice can get here with the quantity 0; its unit value is then 0 instead
        // of a division by zero.
        a("ProdutoUnitario").setAsFloat(quantidade > 0 ? valor / quantidade : 0);
        g.Post();
        if (RxMDistribuicaoCusto) {
            // Each group replaces the filter of the one before, so after the loop the table still
            // shows only the last group's rows. gravaCustosOrdensTitulos takes the filter off
            // before it walks them.
            RxMDistribuicaoCusto->setFilter(QStringLiteral("id_item = ") + a("id_item").AsString());
            RxMDistribuicaoCusto->setFiltered(true);
        }
    }
}

// ---- conversions and the category's mappings ----

void TF_DE_PARA_Produtos_Anterior::gravaConversoesEDePara() {
    // Works on the document's own lines and not on the grouped rows, because lines of one material
    // can come in different units and each unit needs its own conversion.
    db::MemTable& l = *RxMemoryData;
    const V categoria = edt_CategoriaEntrada->Value();
    importacao::DeParaGravados gravados;
    // The conversions the lines' materials have, read at once; a line's new one is there for the
    // lines after it. The new rows are written together, then the changed factors.
    QList<V> materiais;
    for (l.First(); !l.Eof(); l.Next())
        if (const V m = numeroOuNulo(linha(QStringLiteral("ProdutoPara")).AsString()); !core::VarIsNull(m) && !materiais.contains(m)) materiais << m;
    std::set<std::pair<qint64, QString>> existentes;
    importacao::lePorLista(QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL IN (:LISTA)"),
                           materiais, {}, [&](db::DataSet& q) { existentes.insert({q.Fields(0).AsInteger(), q.Fields(1).AsString()}); });
    std::vector<Parametros> novas, alteradas;
    for (l.First(); !l.Eof(); l.Next()) {
        const QString unidade = linha(QStringLiteral("UnidadeMedida")).AsString();
        const V material = numeroOuNulo(linha(QStringLiteral("ProdutoPara")).AsString());
        // A line without its own material (a grouped one) has nothing to convert.
        if (!unidade.isEmpty() && !core::VarIsNull(material)) {
            const V fator = linha(QStringLiteral("FatorConversao")).AsFloat();
            const Parametros valores{{QStringLiteral("codigo_material"), material},
                                     {QStringLiteral("unidade_medida_conversao"), unidade},
                                     {QStringLiteral("fator_conversao"), fator}};
            // The insert into the set succeeds only for a pair that is neither in the table nor on
            // an earlier line. With "CX" new for material 50 and two lines with the factors 12 and
            // 10, the first becomes an insert and the second an update, which leaves 10. This
            // needs the inserts to run before the updates.
            if (existentes.insert({qint64(core::VarToFloat(material)), unidade}).second) novas.push_back(valores);
            else alteradas.push_back(valores);
        }
        // Placed after the conversion on purpose: a marked line may still bring a unit to record,
        // but its own fields may be empty and would make an incomplete mapping.
        if (!Antiga && linha(QStringLiteral("AgruparMaterial")).AsString() == QLatin1String("S")) continue;
        importacao::gravaDePara(categoria, importacao::deParaDaLinha(*RxMemoryData), gravados);
    }
    consultas::ExecutaLinhas(QStringLiteral("insert into palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao, "
                                            "unidade_default) values (:codigo_material, :unidade_medida_conversao, :fator_conversao, 0)"),
                             novas, QStringLiteral("Q_Gravacao"));
    // A unit marked as the material's default keeps its factor.
    consultas::ExecutaLinhas(QStringLiteral("update palun_mat.conversao_unidade set fator_conversao = :fator_conversao where codigo_material = "
                                            ":codigo_material and codigo_unidade_medida = :unidade_medida_conversao and not exists (select 1 "
                                            "from palun_mat.conversao_unidade c where c.codigo_material = :codigo_material and "
                                            "c.codigo_unidade_medida = :unidade_medida_conversao and c.unidade_default = 1)"),
                             alteradas, QStringLiteral("Q_Gravacao"));
}

// ---- the items ----

void TF_DE_PARA_Produtos_Anterior::gravaItensNota() {
    // Turns each grouped row into one item. The tax situation codes decide which taxes give
    // credit, empty bases are filled and the V2 form recalculates tax amounts. These results go
    // back into the row, and the parameters wait in itens for a single insert after the loop.
    db::MemTable& g = *RxMemoryDataAux;
    const bool cte = TipoDocumentoXML == QLatin1String("CTe");
    const auto a = [&](const char* c) -> db::Field& { return g.FieldByName(QLatin1String(c)); };
    const auto r2 = [](double v) { return core::RoundHalfEven(v, 2); };
    temAplicacaoDireta_ = false;
    parametrosCteGravados.clear();
    // The items written together after the last, and each tax situation read once per save: the
    // rows of a long document share a handful of codes.
    std::vector<Parametros> itens;
    using Situacao = std::optional<std::vector<int>>;
    // One cache for each table, as the same code can exist in more than one of them with different
    // columns behind it.
    std::map<QString, Situacao> situacoesIpi, situacoesIcms, situacoesPis;
    // Returns the columns as integers in the order of the SELECT, which is why the callers use
    // at(0) and at(1). A code without a row gives an empty optional, and that answer is kept as
    // well, so an unknown code is not queried again for every item.
    const auto situacao = [](std::map<QString, Situacao>& lidas, const QString& sql, const QString& parametro, const QString& codigo) {
        const auto achada = lidas.find(codigo);
        if (achada != lidas.end()) return achada->second;
        auto q = consultas::Abre(sql, {{parametro, codigo}}, QStringLiteral("Q_Gravacao"));
        Situacao s;
        if (!q->IsEmpty()) {
            s.emplace();
            for (int i = 0; i < q->FieldCount(); ++i) s->push_back(q->Fields(i).AsInteger());
        }
        lidas.emplace(codigo, s);
        return s;
    };
    importacao::ProgressoLinhas progresso(pnlGerandoNota, QStringLiteral("gravando"), g.RecordCount(), !ImportacaoAutomatica && isVisible());
    int feitos = 0;
    // The stock and units of every item read at once, and the items' keys in one statement.
    QList<V> materiais, unidadesItens;
    for (g.First(); !g.Eof(); g.Next()) {
        if (const V m = a("ProdutoPara").AsString().toDouble(); !materiais.contains(m)) materiais << m;
        if (const V u = a("UnidadeMaterial").AsString(); !unidadesItens.contains(u)) unidadesItens << u;
    }
    std::set<std::pair<qint64, qint64>> estoque;
    std::set<QString> unidades;
    importacao::lePorListas({
        {QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO FROM PALUN_MAT.ESTOQUE WHERE CODIGO_MATERIAL IN (:LISTA)"), materiais, {},
         [&](db::DataSet& q) { estoque.insert({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()}); }},
        {QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA IN (:LISTA)"), unidadesItens, {},
         [&](db::DataSet& q) { unidades.insert(q.Fields(0).AsString()); }},
    });
    // One key for each grouped row, handed out in the order of the walk below. The number of rows
    // must not change between here and the end of that loop.
    const std::vector<double> chaves = importacao::proximasSequencias(QStringLiteral("PALUN_MAT.SQ_ITEM_ENTRADA"), g.RecordCount());
    for (g.First(); !g.Eof(); g.Next()) {
        // Read before the counter moves on: the first row takes index 0. With the two lines
        // swapped, the first key would be skipped and the last row would read past the end.
        const double item = chaves[size_t(feitos)];
        progresso.passo(++feitos);
        const double material = a("ProdutoPara").AsString().toDouble();
        const double almox = a("CodigoAlmoxarifado").AsFloat();
        // Stops without a message at this point. B_GravaClick catches the abort and rolls back the
        // header and the other rows already written.
        if (!verificaAlmoxarifadoMaterial(material, almox, estoque)) core::Abort();
        if (a("AplicacaoDireta").AsInteger() == 1) temAplicacaoDireta_ = true;
        validaUnidadeMedida(a("UnidadeMaterial").AsString(), unidades);
        // The base helper below and the recalculated taxes write into the row, so it has to be in
        // edit state from here to the Post.
        g.Edit();

        const double valor = a("ProdutoValor").AsFloat(), desconto = a("DescontoItem").AsFloat();
        const double convertida = a("QuantidadeConvertida").AsFloat();
        // A base the document left at 0 comes from the line's own values.
        const auto base = [&](const char* campo) {
            // A value of 100.00 with a discount of 10.00, expenses of 5.00 and freight of 3.00
            // gives a base of 98.00, each part rounded to cents on its own. In the oldest form
            // agrupaLinhas has set expenses and freight to 0, which leaves 90.00. The result is
            // stored in the row as well as returned.
            if (a(campo).AsFloat() == 0)
                a(campo).setAsFloat(r2(valor) - r2(desconto) + r2(a("DespesasAcessorias").AsFloat()) + r2(a("ValorFrete").AsFloat()));
            return a(campo).AsFloat();
        };

        const Situacao ipi = situacao(situacoesIpi,
                                      QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :CODIGO_SITUACAO_IPI"),
                                      QStringLiteral("CODIGO_SITUACAO_IPI"), ZerosEsquerda(a("IpiPara").AsString(), 3));
        // A code that is not in the table counts as giving credit; a known one does so only with
        // type 1. The test for an empty optional has to come first, as at(0) needs a row. The ICMS
        // and PIS/COFINS decisions below are built the same way.
        const bool creditaIpi = !ipi || ipi->at(0) == 1;
        // valorIpi is read before the recalculation below and so keeps the amount summed from the
        // document for VALOR_IPI, while the recalculated one goes to VALOR_IPI_NFE.
        double aliquotaIpiNfe = 0, baseIpi = 0, valorIpi = a("ValorIPI").AsFloat();
        if (creditaIpi) {
            aliquotaIpiNfe = a("AliquotaIPI").AsFloat();
            baseIpi = base("BaseCalculoIPI");
            geraCustoMedio = true;
            // In the oldest form an IPI that gives credit is written as 0 in VALOR_IPI. The
            // document's amount is not lost, since it still goes to VALOR_IPI_NFE.
            if (Antiga) valorIpi = 0;
        }
        // The rate is above 0 only when the IPI gives credit. A base of 98.00 at 5 then gives 4.90
        // in place of the document's amount; without a rate that amount stays.
        if (!Antiga && aliquotaIpiNfe > 0) a("ValorIPI").setAsFloat(baseIpi * aliquotaIpiNfe / 100);
        const double valorIpiNfe = a("ValorIPI").AsFloat();

        const Situacao icms = situacao(situacoesIcms,
                                       QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO FROM "
                                                      "PALUN_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA"),
                                       QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), ZerosEsquerda(a("IcmsPara").AsString(), 3));
        const bool creditaIcms = !icms || icms->at(0) == 1;
        // Unlike the ordinary ICMS credit, the substitution credit needs a known code: a code
        // missing from the table gives none.
        const bool creditaSt = icms && icms->at(1) == 1;
        if (creditaIcms || creditaSt) geraCustoMedio = true;
        // Filled whether or not the ICMS gives credit, while the IPI base above is filled only
        // when it does.
        const double baseIcms = base("BaseCalculoIcms");

        const Situacao pis = situacao(situacoesPis,
                                      QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                                     "WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO_SITUACAO_PIS_COFINS"),
                                      QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), a("CofinsPara").AsString());
        // One code decides for both PIS and COFINS, which is why CREDITA_PIS and CREDITA_COFINS
        // always get the same value. Type 1 gives credit unless the situation is marked as taxed
        // at rate zero.
        const bool creditaPis = !pis || (pis->at(0) == 1 && pis->at(1) != 1);
        if (creditaPis) geraCustoMedio = true;
        const double aliquotaPis = creditaPis ? a("AliquotaPis").AsFloat() : 0;
        const double aliquotaCofins = creditaPis ? a("AliquotaCofins").AsFloat() : 0;
        // A CT-e's PIS/COFINS bases are the document's own; an NF-e's empty one comes from its values.
        const double basePis = cte && !Antiga ? a("BaseCalculoPIS").AsFloat() : base("BaseCalculoPIS");
        const double baseCofins = cte && !Antiga ? a("BaseCalculoCofins").AsFloat() : base("BaseCalculoCofins");
        double valorPis = creditaPis ? a("ValorPIS").AsFloat() : 0, valorCofins = creditaPis ? a("ValorCofins").AsFloat() : 0;
        if (!Antiga) {
            // The amount is set in the row and in the local together, because the item's
            // parameters below use the local. A base of 200.00 at 1.65 gives 3.30. With a rate of
            // 0 the value chosen above stands.
            if (aliquotaPis > 0) a("ValorPIS").setAsFloat(valorPis = basePis * aliquotaPis / 100);
            if (aliquotaCofins > 0) a("ValorCofins").setAsFloat(valorCofins = baseCofins * aliquotaCofins / 100);
        }
        g.Post();

        // The oldest form: a base still at 0 is the line's value less its discount.
        const auto baseFinal = [&](double b) { return Antiga && b == 0 ? valor - desconto : b; };
        const bool automatico = !Antiga && vImpostoEntradaAutomatico;
        // The id of the tax rule goes to the item only when automatic taxation is on and the group
        // has one; otherwise the column gets a null, not 0.
        const auto regra = [&](const char* c) { return automatico && !a(c).IsNull() ? V(a(c).AsFloat()) : V(); };
        const double quantidadeUnd =
            Antiga ? convertida : retornaQtd(material, a("ProdutoQtde").AsFloat(), convertida, a("UnidadeMedida").AsString());
        // QUANTIDADE is in the material's own unit, QUANTIDADE_CONVERSAO in the supplier's. Two
        // boxes of 12 worth 240.00 give 24 at 10.00 in VALOR_UNITARIO, and 2 at 120.00 in
        // VALOR_UNITARIO_ITEM. With no converted quantity the unit value is the whole value. Some
        // names feed several columns of kInsereItemNota, LIBERADO five of them, so a change here
        // can reach further than one column.
        Parametros valores{{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item},
                                  {QStringLiteral("CODIGO_ALMOXARIFADO"), almox},
                                  {QStringLiteral("CODIGO_MATERIAL"), material},
                                  {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), SQ_NotaEntrada},
                                  {QStringLiteral("QUANTIDADE"), convertida},
                                  {QStringLiteral("VALOR_UNITARIO"), convertida > 0 ? valor / convertida : valor},
                                  {QStringLiteral("VALOR_TOTAL"), valor - desconto},
                                  {QStringLiteral("IPI"), a("AliquotaIPI").AsFloat()},
                                  {QStringLiteral("ICMS"), creditaIcms ? a("AliquotaIcms").AsFloat() : 0.0},
                                  {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), a("UnidadeMaterial").AsString()},
                                  {QStringLiteral("QUANTIDADE_CONVERSAO"), a("ProdutoQtde").AsFloat()},
                                  {QStringLiteral("REDUCAO_ICMS"), a("ReducaoIcms").AsFloat()},
                                  {QStringLiteral("CREDITA_IPI"), creditaIpi ? 1 : 0},
                                  {QStringLiteral("CREDITA_ICMS"), creditaIcms ? 1 : 0},
                                  {QStringLiteral("VALOR_MERCADORIA"), valor - desconto},
                                  {QStringLiteral("VALOR_IPI"), valorIpi},
                                  {QStringLiteral("VALOR_UNITARIO_ITEM"), a("ProdutoUnitario").AsFloat()},
                                  {QStringLiteral("VALOR_DESCONTO_ITEM"), desconto},
                                  {QStringLiteral("UNIDADE_ENTRADA"), a(Antiga ? "UnidadeMaterial" : "UnidadeEstoque").AsString()},
                                  {QStringLiteral("QUANTIDADE_UND"), quantidadeUnd},
                                  {QStringLiteral("APLICACAO_DIRETA"), a("AplicacaoDireta").AsInteger()},
                                  {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), numeroOuNulo(a("CfopPara").AsString())},
                                  {QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), a("IcmsPara").AsString()},
                                  {QStringLiteral("CREDITA_PIS"), creditaPis ? 1 : 0},
                                  {QStringLiteral("CREDITA_COFINS"), creditaPis ? 1 : 0},
                                  {QStringLiteral("ALIQUOTA_PIS"), aliquotaPis},
                                  {QStringLiteral("ALIQUOTA_COFINS"), aliquotaCofins},
                                  {QStringLiteral("BASE_CALCULO_ICMS"), baseFinal(baseIcms)},
                                  {QStringLiteral("ALIQUOTA_ICMS_NFE"), creditaIcms ? a("AliquotaIcms").AsFloat() : 0.0},
                                  {QStringLiteral("VALOR_ICMS_NFE"), creditaIcms ? a("ValorIcms").AsFloat() : 0.0},
                                  {QStringLiteral("VALOR_ICMS_DESTACADO_NFE"), a("ValorIcms").AsFloat()},
                                  {QStringLiteral("BASE_CALCULO_ICMS_ST"), baseFinal(a("BaseCalculoIcmsST").AsFloat())},
                                  {QStringLiteral("ALIQUOTA_ICMS_ST"), a("AliquotaIcmsST").AsFloat()},
                                  {QStringLiteral("VALOR_ICMS_ST"), a("ValorIcmsST").AsFloat()},
                                  {QStringLiteral("CREDITA_ICMS_ST"), creditaSt ? 1 : 0},
                                  {QStringLiteral("SITUACAO_TRIBUTARIA_IPI"), a("IpiPara").AsString()},
                                  {QStringLiteral("BASE_CALCULO_IPI"), baseFinal(baseIpi)},
                                  {QStringLiteral("ALIQUOTA_IPI_NFE"), aliquotaIpiNfe},
                                  {QStringLiteral("SITUACAO_TRIBUTARIA_PIS"), a("CofinsPara").AsString()},
                                  {QStringLiteral("BASE_CALCULO_PIS"), baseFinal(basePis)},
                                  {QStringLiteral("VALOR_PIS_NFE"), valorPis},
                                  {QStringLiteral("BASE_CALCULO_COFINS"), baseFinal(baseCofins)},
                                  {QStringLiteral("VALOR_COFINS_NFE"), valorCofins},
                                  {QStringLiteral("VALOR_FRETE"), a("ValorFrete").AsFloat()},
                                  {QStringLiteral("DESPESAS_ACESSORIAS"), a("DespesasAcessorias").AsFloat()},
                                  {QStringLiteral("VALOR_IPI_NFE"), valorIpiNfe},
                                  {QStringLiteral("LIBERADO"), automatico ? 0 : 1},
                                  {QStringLiteral("ID_PARAMETRO_IMP_ENT_ICMS"), regra("id_parametro_imp_ent_ICMS")},
                                  {QStringLiteral("ID_PARAMETRO_IMP_ENT_IPI"), regra("id_parametro_imp_ent_IPI")},
                                  {QStringLiteral("ID_PARAMETRO_IMP_ENT_PISCOFINS"), regra("id_parametro_imp_ent_PISCOFINS")}};
        itens.push_back(std::move(valores));
        // Runs inside the loop, so the cost rows of a line are handed over before the items
        // themselves, which wait for the insert after the last row.
        if (Antiga && a("AplicacaoDireta").AsInteger() == 1) gravaCustosAntiga(g);
        // linha() reads the current row of RxMemoryData, which does not move with the grouped
        // table. It has to be placed on the group's first line before the description is taken.
        if (cte && !Antiga) {
            // The parameter is named by the supplier's description of the item's line.
            RxMemoryData->Locate(QStringLiteral("id_item"), a("id_item").Value());
            gravaParametrosCte(linha(QStringLiteral("ProdutoDescricao")).AsString(),
                               {V(material), a("UnidadeMaterial").AsString(), a("IcmsPara").AsString(),
                                creditaIcms ? a("AliquotaIcms").AsFloat() : 0.0, a("IpiPara").AsString(), aliquotaIpiNfe,
                                a("CofinsPara").AsString(), aliquotaPis, aliquotaCofins});
        }
    }
    consultas::ExecutaLinhas(kInsereItemNota, itens, QStringLiteral("Q_Gravacao"));
    // The procedure gets nothing but the invoice's key, so the items must already be in the table
    // when it is called.
    if (Antiga)
        consultas::Executa(QStringLiteral("begin PALUN_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:SEQUENCIAL_NOTA_ENTRADA); end;"),
                   {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), SQ_NotaEntrada}}, QStringLiteral("Q_Gravacao"));
}

// ---- the oldest form's cost rows: the orders' shares of a line of direct application ----

void TF_DE_PARA_Produtos_Anterior::gravaCustosAntiga(db::MemTable& g) {
    const auto a = [&](const char* c) { return g.FieldByName(QLatin1String(c)).AsFloat(); };
    auto rateio = importacao::rateioOrdens(ordensDigitadas(), g.FieldByName(QStringLiteral("ProdutoPara")).AsString().toDouble(),
                                           ordemCompraDireta != 0);
    // Each part is rounded before the sum, so that the amount to be split is already in cents.
    const auto parte = [&](const char* c) { return core::RoundHalfEven(a(c), 2); };
    // The line's value split in whole cents: the rows add up to it.
    const QList<double> valores =
        importacao::valoresPorRateio(*rateio, parte("ProdutoValor") - parte("DescontoItem") + parte("DespesasAcessorias") + parte("ValorFrete"));
    // The index runs beside the cursor: the share at position i belongs to row i, so the rows must
    // keep the order in which valoresPorRateio met them. Past the end, value(i) gives 0 instead of
    // failing.
    qsizetype i = 0;
    for (rateio->First(); !rateio->Eof(); rateio->Next(), ++i) {
        const double objeto = rateio->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsFloat();
        importacao::gravaCustoItem(rateio->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value(), a("CodigoAlmoxarifado"), SQ_NotaEntrada,
                                   objeto == 0 ? V() : V(objeto), rateio->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value(),
                                   valores.value(i));
    }
}

// ---- cost rows, orders and titles ----

void TF_DE_PARA_Produtos_Anterior::gravaCustosOrdensTitulos() {
    if (RxMDistribuicaoCusto) {
        db::MemTable& d = *RxMDistribuicaoCusto;
        // agrupaLinhas left the table filtered to one group. With the filter still on, the other
        // materials would get no cost rows.
        d.setFiltered(false);
        for (d.First(); !d.Eof(); d.Next()) {
            // A row without a warehouse takes the one agrupaLinhas noted last, so this step
            // depends on that method having run in the same save.
            const double almox = d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).AsFloat();
            importacao::gravaCustoItem(numeroOuNulo(d.FieldByName(QStringLiteral("ProdutoPara")).AsString()), almox != 0 ? almox : almoxarifadoGrupo_,
                                       SQ_NotaEntrada, numeroOuNulo(d.FieldByName(QStringLiteral("CodigoObjetoCusto")).AsString()),
                                       d.FieldByName(QStringLiteral("CodigoContaContabil")).Value(), d.FieldByName(QStringLiteral("Valor")).AsFloat());
        }
    }
    importacao::gravaOrdensEntregues(ordensDigitadas(), SQ_NotaEntrada, edt_Data->Date());
    gravaTitulos();
}

void TF_DE_PARA_Produtos_Anterior::gravaTitulos() {
    // A document without titles is valid and leaves here, before any of the lookups.
    if (RxMTitulos->IsEmpty()) return;
    const double emp = empresa();
    // The user's own branch, else the company's default for payable titles.
    auto cobranca = consultas::Abre(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL, 0 ORDEM FROM PALUN_FIN.PARAMETRO_LOCAL_COBRANCA WHERE USUARIO = :USUARIO "
                                           "AND CODIGO_EMPRESA = :P_CODIGO_EMPRESA UNION ALL SELECT P.CODIGO_EMPRESA_LOCAL_TIT_PAGAR, 1 FROM "
                                           "PALUN_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA AND "
                                           "P.CODIGO_EMPRESA_LOCAL_TIT_PAGAR IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                           "PALUN_FIN.PARAMETRO_LOCAL_COBRANCA L WHERE L.USUARIO = :USUARIO AND L.CODIGO_EMPRESA = "
                                           ":P_CODIGO_EMPRESA) ORDER BY 2"),
                            {{QStringLiteral("P_CODIGO_EMPRESA"), emp}, {QStringLiteral("USUARIO"), UsuarioBanco().trimmed()}}, QStringLiteral("Q_Gravacao"));
    // The query returns the company's default only when the user has no branch, and the user's
    // rows sort first, so the first row is the right one. With neither, the company itself serves
    // as the branch.
    const V local = cobranca->IsEmpty() ? V(emp) : cobranca->Fields(0).Value();
    const V especie = importacao::especieTituloPadrao(emp);
    db::MemTable& t = *RxMTitulos;
    if (t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert) t.Post();
    // The titles are numbered in the order of this walk, so the sort gives the earliest due date
    // the lowest number: for invoice 123, the title due first becomes 123-1 and the next 123-2.
    t.SortOnFields(QStringLiteral("DataVencimento"));
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++n;
        const double fornecedor = t.FieldByName(QStringLiteral("Fornecedor")).AsFloat();
        // Each title names its own supplier, which need not be the one verificaLinhas checked, so
        // the entity behind it is looked up and tested again. An unknown supplier is refused like
        // an inactive one.
        const V entidade = BuscaCampo(QStringLiteral("palun_mat.fornecedor"), QStringLiteral("id_entidade"), QStringLiteral("codigo_fornecedor"), {},
                                      fornecedor);
        if (core::VarIsNull(entidade) || EntidadeAtiva(core::VarToFloat(entidade)) == 0) {
            if (Antiga) ui::MessageDlg(kInativo, ui::mtError, ui::mbOK);
            recusaDeParaAnteriorGravacao(kInativo);
        }
        importacao::TituloNota titulo;
        titulo.fornecedor = fornecedor;
        titulo.emissao = edt_Data->Date();
        titulo.vencimento = t.FieldByName(QStringLiteral("DataVencimento")).Value();
        // The amount as a number, never through its text.
        titulo.valor = t.FieldByName(QStringLiteral("Valor")).AsFloat();
        titulo.numero = NumeroNota + QStringLiteral("-") + QString::number(n);
        titulo.empresa = emp;
        titulo.nota = SQ_NotaEntrada;
        titulo.empresaLocal = local;
        titulo.especie = especie;
        // The key returned here ties the cost rows of the next call to this title, so the title
        // has to be written first.
        const double sequencial = importacao::gravaTituloPagar(titulo);
        importacao::custoTituloPagar(SQ_NotaEntrada, sequencial, t.FieldByName(QStringLiteral("Aprovado")).AsString() == QLatin1String("1"));
    }
}

// ---- the XML and the source file ----

void TF_DE_PARA_Produtos_Anterior::gravaXML(double SQ) { importacao::gravaArquivoXML(XMLDocument1.OriginalXML(), SQ, Antiga); }

void TF_DE_PARA_Produtos_Anterior::moveArquivoXML() {
    TF_Dados_XML_Novo* dialogo = nullptr;
    // Climbs from the form through its parents to the nearest dialog of that type. If the form was
    // not opened from one, the dialog known to the invoice list is used; with neither, the file
    // stays where it is and nothing is raised.
    for (QObject* o = parent(); o && !dialogo; o = o->parent()) dialogo = dynamic_cast<TF_Dados_XML_Novo*>(o);
    if (auto* lista = nota_da_importacao::Lista(); !dialogo && lista) dialogo = lista->escolhaDoXML();
    if (dialogo) dialogo->moverXML();
}
