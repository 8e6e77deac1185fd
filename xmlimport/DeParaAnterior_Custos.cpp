// The older forms' cost side of the import: the direct-order flag, the distribution proposed from
// the typed orders, the referenced documents, the refresh of the new items' costs and the
// hand-over of the new invoice to the list and its detail.
#include "xmlimport/DeParaAnterior.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/U_CustoNotaEntrada.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoGravacao.h"

namespace {

// Rounds to cents, a tie going to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38.
double R(double v) { return core::RoundHalfEven(v, 2); }

}  // namespace

// Keeps the answer as 1 or 0 in a member that geraDistribuicaoCustoMaterial later hands to
// rateioOrdens. It has to run again after the typed orders change and before a distribution is
// proposed, or the shares are worked out with the old flag.
void TF_DE_PARA_Produtos_Anterior::verificaOrdemCompraDireta() {
    ordemCompraDireta = importacao::ordemCompraDireta(ordensDigitadas()) ? 1 : 0;
}

// One distribution row per share of the orders, over the current line's values.
void TF_DE_PARA_Produtos_Anterior::geraDistribuicaoCustoMaterial(double CodigoMaterial) {
    if (!RxMDistribuicaoCusto) return;
    db::MemTable& d = *RxMDistribuicaoCusto;
    // Format 'f' with no decimals writes the code in plain digits, so 1234567 becomes ProdutoPara
    // = '1234567' and not an exponent form. The filter is still on when the method returns;
    // geraDistribuicaoCustoOrdemCompra takes it off.
    d.setFilter(QStringLiteral("ProdutoPara = '%1'").arg(QString::number(CodigoMaterial, 'f', 0)));
    d.setFiltered(true);
    // Under the filter this looks at the one material only. Rows it already has, typed or
    // proposed, are kept, so a second run adds nothing.
    if (!d.IsEmpty()) return;
    const QStringList ordens = ordensDigitadas();
    if (ordens.isEmpty()) return;
    auto rateio = importacao::rateioOrdens(ordens, CodigoMaterial, ordemCompraDireta != 0);
    // Each part is rounded by itself before the sum. A product of 100.00 with a discount of 10.00,
    // expenses of 4.00 and freight of 6.00 gives 100.00 to share out.
    const auto parte = [&](const char* c) { return R(linha(QLatin1String(c)).AsFloat()); };
    // The line's value split in whole cents: the rows add up to it.
    const QList<double> valores =
        importacao::valoresPorRateio(*rateio, parte("ProdutoValor") - parte("DescontoItem") + parte("DespesasAcessorias") + parte("ValorFrete"));
    // The index moves together with the cursor of the shares, also when a row is skipped, because
    // both advance in the loop header. That keeps each value beside the share it was worked out
    // for.
    qsizetype i = 0;
    for (rateio->First(); !rateio->Eof(); rateio->Next(), ++i) {
        if (valores.value(i) == 0) continue;  // a share of no cent proposes no row
        d.Append();
        try {
            d.FieldByName(QStringLiteral("Valor")).setAsFloat(0);
            d.FieldByName(QStringLiteral("id_item")).setValue(linha(QStringLiteral("id_item")).Value());
            d.FieldByName(QStringLiteral("ProdutoPara")).setAsString(rateio->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString());
            d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).setValue(linha(QStringLiteral("CodigoAlmoxarifado")).Value());
            // The account code goes in before its description.
            // RxMDistribuicaoCustoCodigoContaContabilChange also writes ContaContabil, so the
            // order's own text has to be written after it to stand.
            d.FieldByName(QStringLiteral("CodigoContaContabil")).setValue(rateio->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
            d.FieldByName(QStringLiteral("ContaContabil")).setAsString(rateio->FieldByName(QStringLiteral("desc_empenho")).AsString());
            const double objeto = rateio->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsFloat();
            // A cost object of 0 leaves the field blank instead of writing the text "0".
            if (objeto > 0) d.FieldByName(QStringLiteral("CodigoObjetoCusto")).setAsString(QString::number(objeto, 'f', 0));
            d.FieldByName(QStringLiteral("ObjetoCusto")).setAsString(rateio->FieldByName(QStringLiteral("desc_objeto_custo")).AsString());
            // The value must be in place before Post, since RxMDistribuicaoCustoBeforePost refuses
            // a row that has an account and a value of 0.
            d.FieldByName(QStringLiteral("Valor")).setAsFloat(valores.value(i));
            d.Post();
        } catch (...) {
            // A failure before or during Post can leave the new row half filled. It is dropped
            // while still in insertion, and the error goes on to the caller.
            if (d.State() == db::DataSetState::Insert) d.Cancel();
            throw;
        }
    }
}

// Proposes rows for the whole invoice, and only when no material has a distribution yet: a single
// existing row stops it.
void TF_DE_PARA_Produtos_Anterior::geraDistribuicaoCustoOrdemCompra() {
    if (!RxMDistribuicaoCusto) return;
    db::MemTable& d = *RxMDistribuicaoCusto;
    // With a filter left on, the emptiness test would see the rows of one material and not the
    // whole table.
    d.setFiltered(false);
    if (!d.IsEmpty() || ordensDigitadas().isEmpty()) return;
    db::MemTable& l = *RxMemoryData;
    // linha() reads the current line, so moving this cursor is what selects the values
    // geraDistribuicaoCustoMaterial shares out.
    for (l.First(); !l.Eof(); l.Next())
        if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() == 1) {
            geraDistribuicaoCustoMaterial(linha(QStringLiteral("ProdutoPara")).AsString().toDouble());
            d.setFiltered(false);
        }
}

// Writes nothing unless the entry category has RELACIONAR_DOCUMENTOS equal to 1. SQ is the
// sequence of the new invoice.
void TF_DE_PARA_Produtos_Anterior::gravaDocumentosReferenciados(double SQ) {
    if (categoriaFlag("RELACIONAR_DOCUMENTOS") != 1) return;
    // A carried document that the system does not know is still written, as "I".
    importacao::gravaDocumentosReferenciados(*RxMemoryDocRelacionados, SQ, empresa(), QStringLiteral("I"));
}

// The new items' unit values and costs, through the entry screens when they exist; the oldest
// form, whose older screens are not part of this library, costs them itself.
void TF_DE_PARA_Produtos_Anterior::atualizaDadosCustoMedioUnitario(double SQ) {
    if (!geraCustoMedio) return;
    if (Antiga) {
        atualizaCustoItensAntiga(SQ);
        return;
    }
    nota_da_importacao::DetalheDaNota* detalhe = nota_da_importacao::Detalhe();
    TF_Nota_Entrada_Detalhe_Item_Novo* tela = F_Nota_Entrada_Detalhe_Item_Novo;
    // If the detail, the item screen or the items query is absent, the method ends quietly and the
    // items keep the costs they were saved with.
    if (!detalhe || !tela || !detalhe->itensDaNotaImportada()) return;
    db::Query& itens = *detalhe->itensDaNotaImportada();
    // The query is closed and opened again so that it reads the items of invoice SQ and not those
    // of the invoice shown before.
    itens.Close();
    itens.ParamByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(SQ);
    itens.Open();
    detalhe->dispensaBoletimOcorrencia();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // The item screen works on the table it is pointed at, so it gets the items query and the
        // list's header before Valor_Unitario runs. Edit and Post enclose that call, which lets
        // its changes to the current item be saved.
        tela->MainTable = &itens;
        if (auto* lista = nota_da_importacao::Lista()) detalhe->defineCabecalho(lista->notaDaLista());
        itens.Edit();
        tela->Valor_Unitario(this);
        itens.Post();
    }
}

void TF_DE_PARA_Produtos_Anterior::atualizaCustoItensAntiga(double SQ) {
    // The invoice as the list reads it (company and partner states, DIFAL form, establishment).
    consultas::Consulta cabecalho(QStringLiteral("Q_NotaCusto"), nota_da_importacao::ConsultaDaLista());
    // Every status is switched on and the date filter off, so neither can hide the invoice; SQ
    // alone is meant to pick it.
    for (const char* s : {"ABERTA", "DIVERGENTE", "ADVERTENCIA", "CANCELADA", "DENEGADA", "AG_ANALISE", "ANALISADO", "FECHADA"})
        cabecalho.ParamByName(QLatin1String(s)).setAsString(QStringLiteral("S"));
    cabecalho.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(0);
    cabecalho.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(SQ);
    cabecalho.ParamByName(QStringLiteral("CHAVE")).setAsFloat(SQ);
    cabecalho.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).setAsInteger(1);
    cabecalho.Open();
    // Without a header there is nothing to cost against, and the items stay as they are.
    if (cabecalho.IsEmpty()) return;
    // NVL turns a category with no value into 0, and only exactly 1 turns the asset control on.
    const bool controle = core::VarToFloat(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("NVL(CONTROLE_PATRIMONIAL,0)"),
                                                      QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {},
                                                      cabecalho.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value())) == 1;
    // The items with the invoice totals the routine copies in (kept in the cache only).
    consultas::Consulta itens(QStringLiteral("Q_ItensCusto"), QStringLiteral("SELECT I.*, 0 CODIGO_EMPRESA, 0 TOTAL_PRODUTOS_NOTA, 0 DESCONTOS_NOTA, 0 DESPESAS_ACESSORIAS_NOTA, 0 FRETE_NOTA\n"
                                       "  FROM PALUN_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                                       " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"));
    itens.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(SQ);
    // Set before Open, so that the Post in the loop stays in memory. Only the UPDATE reaches the
    // table, and it carries five calculated columns, not the invoice totals.
    itens.setCachedUpdates(true);
    itens.Open();
    db::Database& banco = itens.database();
    // A transaction is opened here only when none is running. Inside a caller's transaction the
    // commit and the rollback are left to that caller.
    const bool propria = !banco.InTransaction();
    if (propria) banco.StartTransaction();
    try {
        for (itens.First(); !itens.Eof(); itens.Next()) {
            custo_nota_entrada::ContextoCusto contexto;
            contexto.item = &itens;
            contexto.cabecalho = &cabecalho;
            contexto.manterFormaDifal = 0;
            contexto.codigoMaterial = itens.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value();
            contexto.liberaBaseDifal = itens.FieldByName(QStringLiteral("LIBERA_BASE_DIF_ALIQUOTA")).AsInteger() == 1 ? 1 : 0;
            contexto.controlePatrimonial = controle ? 1 : 0;
            itens.Edit();
            AtualizaCustoNotaEntrada(contexto, this);
            // Posted first, so the UPDATE below reads the finished values of this item and finds
            // its row by SEQUENCIAL_ITEM_ENTRADA.
            itens.Post();
            consultas::Executa(QStringLiteral("UPDATE PALUN_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = :VALOR_UNITARIO, FORMA_CALCULO_DIFAL = :FORMA_CALCULO_DIFAL,\n"
                                               "  VALOR_DIFERENCIAL_ALIQUOTA = :VALOR_DIFERENCIAL_ALIQUOTA, BASE_DIFERENCIAL_ALIQUOTA = :BASE_DIFERENCIAL_ALIQUOTA,\n"
                                               "  VALOR_BASE_DEPRECIACAO_BEM = :VALOR_BASE_DEPRECIACAO_BEM\n"
                                               " WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
                                {{QStringLiteral("VALOR_UNITARIO"), itens.FieldByName(QStringLiteral("VALOR_UNITARIO")).Value()},
                                 {QStringLiteral("FORMA_CALCULO_DIFAL"), itens.FieldByName(QStringLiteral("FORMA_CALCULO_DIFAL")).Value()},
                                 {QStringLiteral("VALOR_DIFERENCIAL_ALIQUOTA"), itens.FieldByName(QStringLiteral("VALOR_DIFERENCIAL_ALIQUOTA")).Value()},
                                 {QStringLiteral("BASE_DIFERENCIAL_ALIQUOTA"), itens.FieldByName(QStringLiteral("BASE_DIFERENCIAL_ALIQUOTA")).Value()},
                                 {QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM"), itens.FieldByName(QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM")).Value()},
                                 {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), itens.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()}}, QStringLiteral("Q_Gravacao"));
        }
        if (propria) banco.Commit();
    } catch (...) {
        // With its own transaction the costing is all or nothing: an error on the third item also
        // undoes the first two. The error is passed on in either case.
        if (propria && banco.InTransaction()) banco.Rollback();
        throw;
    }
}

// Commits, and puts the list and the detail on the new invoice.
void TF_DE_PARA_Produtos_Anterior::abreNotaImportada(double SQ) {
    db::Database& banco = q_CategoriaEntrada->database();
    // The commit comes before any screen is looked for, so the import is saved even when neither
    // list nor detail is open.
    if (banco.InTransaction()) banco.Commit();
    if (nota_da_importacao::ListaDeNotas* listaDeNotas = nota_da_importacao::Lista()) {
        // The list is placed on the invoice first, because the detail's header is taken from it
        // further down.
        importacao::abreListaNaNota(empresa(), SQ);
        if (nota_da_importacao::DetalheDaNota* d = nota_da_importacao::Detalhe()) {
            if (db::Query* itens = d->itensDaNotaImportada()) {
                itens->Close();
                itens->ParamByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(SQ);
                itens->Open();
            }
            d->dispensaBoletimOcorrencia();
            d->defineNotaImportada(SQ);
            db::Query& lista = listaDeNotas->notaDaLista();
            d->defineCabecalho(lista);
            // Set only when both the list and the detail exist; with either one absent the flag
            // keeps its earlier value.
            vNotaImportadaXML = true;
            // DEVOLUCAO is read only from an open list with a row; otherwise the supplier and
            // customer fields are left as they were.
            if (lista.Active() && !lista.IsEmpty()) d->habilitaFornecedorOuCliente(int(lista.FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger()));
        }
    }
    pnlGerandoNota->repaint();
}
