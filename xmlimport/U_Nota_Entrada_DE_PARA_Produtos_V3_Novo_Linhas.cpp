// The item lines' handlers: the own material completes the line, the units and the factor,
// the checks of the own codes, the rate columns that follow the own situations, and the rules
// of the own CFOP.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/U_Consultas.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_SQL.h"

using namespace sql_importacao_v3;

namespace {

// Runs a query and returns its first column as a whole number, which suits the COUNT-style checks
// below. The query object is a temporary that lives until the end of the full expression, so the
// value is read before the query is destroyed.
int conta(const QString& sql, const consultas::Valores& parametros) {
    return int(consultas::Abre(sql, parametros, QStringLiteral("Q_Linha"))->Fields(0).AsInteger());
}

const QString kMaterialIndisponivel = QStringLiteral("Material não existe ou está bloqueado!");

}  // namespace

// Connects the item fields, header controls and grid buttons to their handlers. It dereferences
// controls that montaTela creates, so it must run after it. The lambdas capture this and must not
// be called once the form is gone. From here on, writing one of these fields in code can set off
// its handler just as typing does, which the factor calculation depends on.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ligaEventos() {
    const auto campo = [&](const char* nome) -> db::Field& { return RxMemoryData->FieldByName(QString::fromLatin1(nome)); };
    campo("ProdutoPara").OnValidate = [this](db::Field& f) { RxMemoryDataProdutoParaValidate(f); };
    campo("ProdutoPara").OnChange = [this](db::Field&) { rxmDataProdutoChange(); };
    campo("UnidadeMaterial").OnValidate = [this](db::Field& f) { RxMemoryDataUnidadeMaterialValidate(f); };
    campo("CfopPara").OnValidate = [this](db::Field& f) { RxMemoryDataCfopParaValidate(f); };
    campo("IcmsPara").OnValidate = [this](db::Field& f) { RxMemoryDataIcmsParaValidate(f); };
    campo("IcmsPara").OnChange = [this](db::Field& f) { RxMemoryDataIcmsParaChange(f); };
    campo("IpiPara").OnValidate = [this](db::Field& f) { RxMemoryDataIpiParaValidate(f); };
    campo("IpiPara").OnChange = [this](db::Field& f) { RxMemoryDataIpiParaChange(f); };
    campo("CofinsPara").OnValidate = [this](db::Field& f) { RxMemoryDataCofinsParaValidate(f); };
    campo("CofinsPara").OnChange = [this](db::Field& f) { RxMemoryDataCofinsParaChange(f); };
    campo("NotaRemessa").OnValidate = [this](db::Field& f) { RxMemoryDataNotaRemessaValidate(f); };
    campo("FatorConversao").OnChange = [this](db::Field& f) { RxMemoryDataFatorConversaoChange(f); };
    campo("ReducaoIcms").OnValidate = [this](db::Field& f) {
        // Nothing is checked while mapeando_ is set or when the field is null, so filling lines
        // during that phase can't bring up messages about the reduction.
        if (mapeando_ || f.IsNull()) return;
        bool aceito = true;
        ReducaoIcmsValidate(f.AsString(), aceito);
        // ReducaoIcmsValidate reports a refusal through its flag, so the flag is turned into an
        // abort here to keep the value from being accepted. In an automatic import it throws by
        // itself and this line isn't reached.
        if (!aceito) core::Abort();
    };
    RxMemoryData->OnNewRecord = [this](db::DataSet&) { RxMemoryDataNewRecord(); };

    edt_CategoriaEntrada->OnExit = [this](QObject* s) { edt_CategoriaEntradaExit(s); };
    edt_CategoriaEntrada->OnChange = [this](QObject* s) { edt_CategoriaEntradaChange(s); };
    edt_CategoriaEntrada->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) b_Pesquisa->click();
    };
    edt_Data->OnChange = [this](QObject* s) { edt_DataPropertiesChange(s); };
    edt_Data->OnExit = [this](QObject* s) { edt_DataPropertiesEditValueChanged(s); };
    b_Pesquisa->OnClick = [this](QObject* s) { b_PesquisaClick(s); };
    btnContrato->OnClick = [this](QObject* s) { btnContratoClick(s); };
    btnParcela->OnClick = [this](QObject* s) { btnParcelaClick(s); };
    edtContrato->OnExit = [this](QObject* s) { edtContratoExit(s); };
    edtParcela->OnExit = [this](QObject* s) { edtParcelaExit(s); };
    edtDataVencimento->OnExit = [this](QObject* s) { edtDataVencimentoExit(s); };
    edtContrato->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        // F3 does the same as the search button, but only while that button is enabled, so the
        // keyboard can't open a search that the form has switched off.
        if (key == Qt::Key_F3 && btnContrato->isEnabled()) btnContrato->click();
    };
    edtParcela->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && btnParcela->isEnabled()) btnParcela->click();
    };
    btnVisualizaRegrasImpostos->OnClick = [this](QObject* s) { btnVisualizaRegrasImpostosClick(s); };
    btnPreview->OnClick = [this](QObject* s) { btnPreviewClick(s); };
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };

    // Pairs field names with member functions so that one loop can wire all the button columns. A
    // new button column needs an entry here as well as its column in montaGradeItens.
    const std::pair<const char*, void (TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::*)(QObject*)> botoes[] = {
        {"ProdutoPara", &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ProdutoParaButtonClick},
        {"NotaRemessa", &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1NotaRemessaButtonClick},
        {"CfopPara", &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1CfopParaButtonClick},
        {"IcmsPara", &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1IcmsParaButtonClick},
        {"IpiPara", &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1IpiParaButtonClick},
        {"CofinsPara", &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1CofinsParaButtonClick},
        {"CodigoAlmoxarifado", &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1AlmoxarifadoButtonClick},
        {"UnidadeMaterial",
         &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick},
    };
    // A name without a matching column in the grid is skipped silently, so a misspelt entry shows
    // up as a button that does nothing and not as an error.
    for (const auto& [campoGrade, metodo] : botoes)
        if (ui::GridColumn* c = cxGrid1DBBandedTableView1->columnByField(QString::fromLatin1(campoGrade))) {
            // Copied into an ordinary variable because C++17 doesn't allow a lambda to capture a
            // structured binding. Capturing the copy by value also keeps the handler valid after
            // the loop and the local array have ended.
            const auto m = metodo;
            c->OnButtonClick = [this, m](ui::GridColumn&) { (this->*m)(cxGrid1DBBandedTableView1); };
        }
    cxGrid1DBBandedTableView1->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) {
        cxGrid1DBBandedTableView1KeyDown(s, key, shift);
    };
    ligaEdicaoFinanceira();
}

// Starts the rates of a new line at 0 instead of null, so later sums and comparisons have a number
// to work with. Other fields are left alone.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataNewRecord() {
    for (const char* c : {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"})
        linha(QString::fromLatin1(c)).setAsFloat(0);
}

// ---- own material ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataProdutoParaValidate(db::Field& Sender) {
    if (Sender.AsString().isEmpty()) return;
    // The record may have been posted by an earlier handler, so voltaEdicao is called before the
    // line is written to. The other handlers here do the same before their writes.
    voltaEdicao();
    auto q = consultas::Abre(kAplicacaoDireta, {{"CODIGO_MATERIAL", codigo(Sender.AsString())}}, QStringLiteral("Q_Linha"));
    // A material the query doesn't find counts as 0, which means no direct application, and the
    // distribution box is then hidden. completaLinha may later replace this value with the one
    // that comes with the warehouse.
    const int aplicacao = q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
    linha(QStringLiteral("AplicacaoDireta")).setAsInteger(aplicacao);
    if (aplicacao == 1) {
        // Limits the distribution grid to the rows of this material, as the box is about to be
        // shown for this line.
        RxMDistribuicaoCusto->setFilter(QStringLiteral("ProdutoPara = '%1'").arg(Sender.AsString()));
        RxMDistribuicaoCusto->setFiltered(true);
    }
    GBDistribuicao->setVisible(aplicacao == 1);
}

// Looks the material up by code and supplier unit; an empty result means it can't be used. With
// ComBoletim the search is narrowed further by the current record of RxMemoryBO, so the caller
// must make sure that list has one, as revalidaMateriaisOrdemCompra does. The caller owns the
// returned query.
std::unique_ptr<db::Query> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::materialDisponivel(const QString& Material,
                                                                                        const QString& Unidade, bool ComBoletim) {
    if (ComBoletim)
        return consultas::Abre(kMaterialDisponivel + kMaterialDoBoletim,
                    {{"CODIGO_MATERIAL", codigo(Material)}, {"UNIDADE_MEDIDA_XML", Unidade},
                     {"ID_BOLETIM_OCORRENCIA_DEV", RxMemoryBO->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value()}}, QStringLiteral("Q_Linha"));
    return consultas::Abre(kMaterialDisponivel, {{"CODIGO_MATERIAL", codigo(Material)}, {"UNIDADE_MEDIDA_XML", Unidade}}, QStringLiteral("Q_Linha"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::rxmDataProdutoChange() {
    const QString material = linha(QStringLiteral("ProdutoPara")).AsString();
    // This also ends a repeated call that the Clear below could cause, since the material is empty
    // by then.
    if (material.isEmpty()) return;
    // The supplier's unit upper-cased in both look-ups of the material.
    auto q = materialDisponivel(material, linha(QStringLiteral("UnidadeMedida")).AsString().toUpper(), false);
    if (q->IsEmpty()) {
        // Code and description are cleared together before the exception, so a refused material
        // doesn't leave its description standing on the line.
        linha(QStringLiteral("ProdutoPara")).Clear();
        linha(QStringLiteral("DescricaoProdutoPara")).Clear();
        throw core::Exception(kMaterialIndisponivel);
    }
    completaLinha(material, *q);
}

// Steps 3 to 7 of completing a line from its material.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::completaLinha(const QString& Material, db::Query& Disponivel, bool PelasOrdens) {
    db::Query* q = &Disponivel;
    voltaEdicao();
    linha(QStringLiteral("DescricaoProdutoPara")).setAsString(q->FieldByName(QStringLiteral("NOME")).AsString());
    linha(QStringLiteral("UnidadeEstoque")).setAsString(q->FieldByName(QStringLiteral("UNIDADE_MEDIDA_PRINCIPAL")).AsString());
    linha(QStringLiteral("UnidadeMaterial")).setAsString(q->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString());
    const QString unidade = linha(QStringLiteral("UnidadeMaterial")).AsString();
    // Sets a first factor from the material's own unit. The call at the end of the method then
    // tries the supplier's unit, and AtualizaFatorConversao leaves the factor alone if it finds
    // none. If the own unit gives 12 and the supplier's unit gives 1, the line ends with 1; if the
    // supplier's unit has no entry, 12 remains.
    if (!unidade.isEmpty()) AtualizaFatorConversao(Material, unidade);
    verificaOrdemCompraDireta();  // also lists the orders (scratch list 97)
    std::unique_ptr<db::Query> almox;
    // The warehouse source depends on the orders. Direct orders use one query, other orders the
    // one based on the request, and an import without orders first tries kAlmoxarifadoSemOrdem.
    if (temOrdens() && ordemCompraDireta != 0)
        almox = consultas::Abre(kAlmoxarifadoOrdemDireta + (PelasOrdens ? kEmpresaDaOrdem : kEmpresaDoAlmoxarifado),
                     {{"CODIGO_MATERIAL", codigo(Material)}, {"CODIGO_EMPRESA", CodigoEmpresa}}, QStringLiteral("Q_Linha"));
    else if (temOrdens())
        almox = consultas::Abre(kAlmoxarifadoOrdemSolicitacao, {{"CODIGO_MATERIAL", codigo(Material)}}, QStringLiteral("Q_Linha"));
    else {
        almox = consultas::Abre(kAlmoxarifadoSemOrdem, {{"CODIGO_MATERIAL", codigo(Material)}, {"CODIGO_EMPRESA", CodigoEmpresa}}, QStringLiteral("Q_Linha"));
        // The stock query is a fallback for imports without orders. With orders, an empty result
        // is taken as it is.
        if (almox->IsEmpty()) almox = consultas::Abre(kAlmoxarifadoEstoque, {{"CODIGO_MATERIAL", codigo(Material)}, {"CODIGO_EMPRESA", CodigoEmpresa}}, QStringLiteral("Q_Linha"));
    }
    // AtualizaFatorConversao above may have posted the record, so it is brought back to editing
    // before the warehouse is written.
    voltaEdicao();
    if (almox->IsEmpty()) {
        // With no warehouse found the line gets 0, and direct application is reset too, even if
        // the material's own check had set it to 1.
        linha(QStringLiteral("CodigoAlmoxarifado")).setAsFloat(0);
        linha(QStringLiteral("AplicacaoDireta")).setAsInteger(0);
    } else {
        linha(QStringLiteral("CodigoAlmoxarifado")).setValue(almox->FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value());
        linha(QStringLiteral("AplicacaoDireta")).setAsInteger(almox->FieldByName(QStringLiteral("APLICACAO_DIRETA")).AsInteger());
    }
    RxMemoryData->Post();
    AtualizaFatorConversao(Material, linha(QStringLiteral("UnidadeMedida")).AsString());
}

// Checks the material of each line again and completes the valid ones by the orders. The pass
// doesn't start when the current line has no material, even if other lines do; inside the loop,
// lines without one are skipped.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::revalidaMateriaisOrdemCompra() {
    if (linha(QStringLiteral("ProdutoPara")).AsString().isEmpty()) return;
    const db::Bookmark atual = RxMemoryData->GetBookmark();
    // All three conditions are needed, because materialDisponivel reads the report number from the
    // current RxMemoryBO record. An empty list or a number of 0 leads to the search without the
    // report.
    const bool boletim = solicita_boletim_ocorrencia == 1 && !RxMemoryBO->IsEmpty() &&
                         RxMemoryBO->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).AsFloat() > 0;
    for (RxMemoryData->First(); !RxMemoryData->Eof(); RxMemoryData->Next()) {
        const QString material = linha(QStringLiteral("ProdutoPara")).AsString();
        if (material.isEmpty()) continue;
        auto q = materialDisponivel(material, linha(QStringLiteral("UnidadeMedida")).AsString().toUpper(), boletim);
        if (q->IsEmpty()) {
            // An automatic import stops at the first refused material. With a user present, a
            // message is shown, the line loses its material and the pass goes on with the next
            // line.
            if (ImportacaoAutomatica) throw core::Exception(kMaterialIndisponivel);
            ui::dialogs().MessageBox(kMaterialIndisponivel, QStringLiteral("Material"), ui::MB_ICONINFORMATION);
            voltaEdicao();
            linha(QStringLiteral("ProdutoPara")).Clear();
            linha(QStringLiteral("DescricaoProdutoPara")).Clear();
            RxMemoryData->Post();
            continue;
        }
        // completaLinha posts the record and calls other methods, so the place is saved and
        // restored. Otherwise the check below and Next could work from a different line.
        const db::Bookmark esta = RxMemoryData->GetBookmark();
        completaLinha(material, *q, true);
        RxMemoryData->GotoBookmark(esta);
        // Read after completaLinha, because that method sets AplicacaoDireta from the warehouse it
        // found. Cost distribution is generated just for lines where the result is 1.
        if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() == 1) geraDistribuicaoCustoItem(material.toDouble());
    }
    // The user's line is selected again at the end, provided its bookmark still points to a
    // record.
    if (RxMemoryData->BookmarkValid(atual)) RxMemoryData->GotoBookmark(atual);
}

// ---- units ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataUnidadeMaterialValidate(db::Field& Sender) {
    if (Sender.AsString().isEmpty()) return;
    if (conta(kConversaoUnidade, {{"CODIGO_MATERIAL", codigo(linha(QStringLiteral("ProdutoPara")).AsString())},
                                  {"UNIDADE_MEDIDA_CONVERSAO", Sender.AsString()}}) == 0)
        throw core::Exception(QStringLiteral("Unidade de Medida não cadastrada para este material!"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaFatorConversao(const QString& CodigoMaterial, const QString& UnidadeDANFE) {
    auto q = consultas::Abre(kFatorConversao, {{"CODIGO_MATERIAL", codigo(CodigoMaterial)}, {"UNIDADE_MEDIDA_CONVERSAO", UnidadeDANFE.toUpper()}}, QStringLiteral("Q_Linha"));
    // Without a registered conversion the present factor stays untouched. completaLinha depends on
    // this when it tries the supplier's unit after the material's own.
    if (q->IsEmpty()) return;
    voltaEdicao();
    // Writing the factor sets off RxMemoryDataFatorConversaoChange, which recalculates the
    // quantities and may post the record itself. That is why the next line asks whether the record
    // is still being edited before posting.
    linha(QStringLiteral("FatorConversao")).setAsFloat(q->Fields(0).AsFloat());
    if (emEdicao()) RxMemoryData->Post();
}

// Keeps the purchase and stock quantities in step with the factor. The purchase quantity is a
// plain copy of ProdutoQtde, and the stock quantity is worked out from it and the new factor. A
// null factor leaves both as they were.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataFatorConversaoChange(db::Field& Sender) {
    if (Sender.IsNull()) return;
    voltaEdicao();
    const double quantidade = linha(QStringLiteral("ProdutoQtde")).AsFloat();
    linha(QStringLiteral("QuantidadeCompra")).setAsFloat(quantidade);
    linha(QStringLiteral("QuantidadeConvertida")).setAsFloat(importacao::quantidadeConvertida(quantidade, Sender.AsFloat()));
    if (emEdicao()) RxMemoryData->Post();
}

// ---- checks of the own codes ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCfopParaValidate(db::Field& Sender) {
    if (!Confere || Sender.AsString().isEmpty()) return;
    // The own CFOPs the search would offer, narrowed to the typed one.
    auto fornecedor = consultas::Abre(kFornecedorPorCNPJ, {{"CGC", CNPJEmitente}}, QStringLiteral("Q_Linha"));
    // Has to run before the test below, because it sets the rule flags and the SQL for the current
    // line. Values left from another line would check the CFOP against the wrong group.
    montaRegraCFOP();
    const bool nfe = TipoDocumentoXML == QLatin1String("NFe");
    QString sql;
    if (nfe ? ExisteRegraNFE : ExisteRegraCTE) {
        sql = nfe ? SQLRegraCFOPNFE : SQLRegraCFOPCTE;
    } else {
        // montaRegraCFOP sets ExisteRegraCTE for everything that isn't an NFe, so this branch
        // serves an NFe whose own CFOP doesn't begin with 5, 6 or 7. It then narrows by nature
        // type, DE when the supplier's state equals the recipient's and FE otherwise, unless the
        // exception applies.
        sql = kNaturezasEntrada;
        if (!(vPermiteTrasporteInterestadual == 1 && excecaoUfCategoria()))
            sql += fornecedor->FieldByName(QStringLiteral("UF")).AsString() == UfDestinatario
                       ? QStringLiteral(" AND TIPO_NATUREZA = 'DE'")
                       : QStringLiteral(" AND TIPO_NATUREZA = 'FE'");
    }
    // The extra condition is appended inside the brackets, so sql must end in an open WHERE clause
    // that can take another AND. A count above 0 means the typed CFOP is one the search would
    // offer.
    if (conta(QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(" AND CODIGO_NATUREZA_OPERACAO = :CFOP)"),
              {{"CFOP", codigo(Sender.AsString())}}) > 0)
        return;
    // validaCFOP comes first because it throws a message naming the required kind of operation. If
    // the first digit is in order, it returns and the general message below is used, as for a code
    // that isn't registered.
    validaCFOP();
    throw core::Exception(QStringLiteral("CFOP Inválido, ou não cadastrado!"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIcmsParaValidate(db::Field& Sender) {
    if (!Confere || Sender.AsString().isEmpty()) return;
    if (consultas::Abre(kTipoTributacaoIcms, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"))->IsEmpty())
        throw core::Exception(QStringLiteral("ICMS inválido."));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIpiParaValidate(db::Field& Sender) {
    if (!Confere || Sender.AsString().isEmpty()) return;
    if (consultas::Abre(kTipoTributacaoIpi, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"))->IsEmpty()) throw core::Exception(QStringLiteral("IPI inválido."));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCofinsParaValidate(db::Field& Sender) {
    if (!Confere || Sender.AsString().isEmpty()) return;
    auto q = consultas::Abre(kSituacaoPisCofins, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) throw core::Exception(QStringLiteral("PIS/Cofins inválido."));
    // The situation's rate: the company's kind of incidence, else null for a taxed situation, 0 otherwise.
    const bool tributado = q->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger() == 1;
    // Applies one rate to the line. A null rate becomes 0 for an untaxed situation, while for a
    // taxed one the line's rate is kept. If the base is still 0 and the rate is positive, the net
    // value becomes the base: a net value of 1000 with a rate of 1.65 gives a base of 1000. A base
    // already filled in isn't changed.
    const auto aplica = [&](const char* coluna, const char* aliquota, const char* base) {
        core::Variant taxa = q->FieldByName(QString::fromLatin1(coluna)).Value();
        if (core::VarIsNull(taxa) && !tributado) taxa = 0.0;
        if (core::VarIsNull(taxa)) return;
        linha(QString::fromLatin1(aliquota)).setValue(taxa);
        db::Field& b = linha(QString::fromLatin1(base));
        if (b.AsFloat() == 0 && taxa.toDouble() > 0) b.setAsFloat(linha(QStringLiteral("ProdutoValorLiquido")).AsFloat());
    };
    aplica("ALIQ_PIS", "AliquotaPis", "BaseCalculoPIS");
    aplica("ALIQ_COFINS", "AliquotaCofins", "BaseCalculoCofins");
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataNotaRemessaValidate(db::Field& Sender) {
    if (!Confere) return;
    // Clearing the remittance note also clears the linked sequence number, so the two fields don't
    // contradict each other.
    if (Sender.IsNull()) {
        linha(QStringLiteral("SequencialNotaSaida")).Clear();
        return;
    }
    // The search query is wrapped in an outer SELECT so that its quoted column alias can be used
    // in a WHERE clause, which isn't possible at the level where the alias is defined.
    auto q = consultas::Abre(QStringLiteral("SELECT * FROM (") + kPesquisaNotaRemessa + QStringLiteral(") WHERE \"Nota Saída\" = :NOTA_SAIDA"),
                  {{"CODIGO_FORNECEDOR", codigo_fornecedor},
                   {"CODIGO_MATERIAL", codigo(linha(QStringLiteral("ProdutoPara")).AsString())},
                   {"NOTA_SAIDA", Sender.AsInteger()}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) {
        // The old link is removed before the exception, so a refused number can't leave the line
        // tied to the note chosen earlier.
        linha(QStringLiteral("SequencialNotaSaida")).Clear();
        throw core::Exception(QStringLiteral("Nota Remessa inválido ou não localizada."));
    }
    linha(QStringLiteral("SequencialNotaSaida")).setValue(q->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Value());
}

// A reduction is accepted just for ICMS codes 020 and 070; an empty value passes. On refusal an
// automatic import gets an exception, while a user sees the message, Aceito becomes false and the
// grid moves to the ICMS column where the cause lies.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ReducaoIcmsValidate(const QString& Valor, bool& Aceito) {
    Aceito = true;
    if (Valor.isEmpty()) return;
    const QString icms = linha(QStringLiteral("IcmsPara")).AsString();
    QString erro;
    if (icms.isEmpty())
        erro = QStringLiteral("Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!");
    else if (icms != QLatin1String("020") && icms != QLatin1String("070"))
        erro = QStringLiteral("Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!");
    if (erro.isEmpty()) return;
    if (ImportacaoAutomatica) throw core::Exception(erro);
    ui::dialogs().MessageDlg(erro, ui::mtError, ui::mbOK);
    Aceito = false;
    if (ui::GridColumn* c = cxGrid1DBBandedTableView1->columnByField(QStringLiteral("IcmsPara")))
        cxGrid1DBBandedTableView1->setSelectedIndex(c->Index());
}

// ---- rate columns ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIcmsParaChange(db::Field& Sender) {
    // For an NFe the rate column is locked whatever the code is, and the rate already on the line
    // is kept.
    if (TipoDocumentoXML == QLatin1String("NFe")) {
        colAliquotaIcms->setReadOnly(true);
        return;
    }
    auto q = consultas::Abre(kTipoTributacaoIcms, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"));
    // The first column of the query decides, and 1 stands for taxed. An unknown or empty code
    // finds no row and counts as untaxed, so the rate becomes 0 and is locked.
    const bool tributado = !q->IsEmpty() && q->Fields(0).AsString() == QLatin1String("1");
    if (!tributado) linha(QStringLiteral("AliquotaIcms")).setAsFloat(0);
    colAliquotaIcms->setReadOnly(!tributado);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCofinsParaChange(db::Field& Sender) {
    if (TipoDocumentoXML == QLatin1String("NFe")) {
        colAliquotaPis->setReadOnly(true);
        colAliquotaCofins->setReadOnly(true);
    } else {
        auto q = consultas::Abre(kSituacaoPisCofins, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"));
        const bool tributado = !q->IsEmpty() && q->Fields(0).AsString() == QLatin1String("1");
        if (!tributado) {
            linha(QStringLiteral("AliquotaCofins")).setAsFloat(0);
            linha(QStringLiteral("AliquotaPis")).setAsFloat(0);
        }
        colAliquotaPis->setReadOnly(!tributado);
        colAliquotaCofins->setReadOnly(!tributado);
    }
    // Must stay after the branches above, because it reopens both columns when the permission is
    // set, even for an NFe or an untaxed code. The rates themselves aren't restored, so an untaxed
    // code still leaves them at 0.
    if (permiteAlterarAliqPISCOFINS) {
        colAliquotaPis->setReadOnly(false);
        colAliquotaCofins->setReadOnly(false);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIpiParaChange(db::Field& Sender) {
    if (!Confere) return;
    auto q = consultas::Abre(kTipoTributacaoIpi, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"));
    // An empty code is let through and then counts as untaxed for documents other than an NFe; a
    // code that isn't found is refused.
    if (!Sender.AsString().isEmpty() && q->IsEmpty()) throw core::Exception(QStringLiteral("IPI inválido."));
    if (TipoDocumentoXML == QLatin1String("NFe")) {
        colAliquotaIPI->setReadOnly(true);
        return;
    }
    const bool tributado = !q->IsEmpty() && q->Fields(0).AsString() == QLatin1String("1");
    if (!tributado) linha(QStringLiteral("AliquotaIPI")).setAsFloat(0);
    colAliquotaIPI->setReadOnly(!tributado);
}

// ---- own CFOP ----

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::excecaoUfCategoria() const {
    return conta(kExcecaoUfCfop, {{"UF", UfDestinatario}, {"SEQUENCIAL_CATEGORIA_ENTRADA", edt_CategoriaEntrada->Value()}}) > 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaRegraCFOP() {
    const auto restrito = [](char digito) {
        return kNaturezasEntrada + QStringLiteral(" AND SUBSTR(TO_CHAR(CODIGO_NATUREZA_OPERACAO), 1, 1) = '%1'").arg(QLatin1Char(digito));
    };
    if (TipoDocumentoXML == QLatin1String("NFe")) {
        // The conversion to a whole number drops decimals, so 5102 becomes the text 5102 and its
        // first character is 5. That leads to own CFOPs beginning with 1; likewise 6 leads to 2
        // and 7 leads to 3.
        const QString cfop = QString::number(qint64(linha(QStringLiteral("CfopDe")).AsFloat()));
        const QChar primeiro = cfop.isEmpty() ? QChar() : cfop.at(0);
        // For any other first digit SQLRegraCFOPNFE keeps its former text, so callers have to look
        // at ExisteRegraNFE before they use it.
        ExisteRegraNFE = primeiro == QLatin1Char('5') || primeiro == QLatin1Char('6') || primeiro == QLatin1Char('7');
        if (primeiro == QLatin1Char('5')) SQLRegraCFOPNFE = restrito('1');
        else if (primeiro == QLatin1Char('6')) SQLRegraCFOPNFE = restrito('2');
        else if (primeiro == QLatin1Char('7')) SQLRegraCFOPNFE = restrito('3');
        return;
    }
    ExisteRegraCTE = true;
    // Different states require a CFOP beginning with 2, and a foreign origin, marked EX, one
    // beginning with 3. The last branch is reached when both states are equal: it demands a
    // leading 1, or allows every entry nature if the transport exception applies.
    if (UF != QLatin1String("EX") && UF != UfDestinatario) SQLRegraCFOPCTE = restrito('2');
    else if (UF == QLatin1String("EX") && UF != UfDestinatario) SQLRegraCFOPCTE = restrito('3');
    else SQLRegraCFOPCTE = vPermiteTrasporteInterestadual == 1 && excecaoUfCategoria() ? kNaturezasEntrada : restrito('1');
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::validaCFOP() {
    // A blank code gives -1, which matches none of the digits compared below. A blank own CFOP
    // therefore fails wherever a particular digit is required.
    const auto digito = [](const QString& c) { return c.trimmed().isEmpty() ? -1 : c.trimmed().left(1).toInt(); };
    const QString para = linha(QStringLiteral("CfopPara")).AsString();
    const int p = digito(para);
    const QString inicio = QStringLiteral(" - O CFOP informado ") + para;
    const QString dentro = QStringLiteral(
        " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização Dentro do Estado! Por "
        "favor, verifique!");
    const QString fora = QStringLiteral(
        " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização Fora do Estado! Por "
        "favor, verifique!");
    const QString exportacao = QStringLiteral(
        " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização em Exportação! Por "
        "favor, verifique!");
    if (TipoDocumentoXML == QLatin1String("NFe")) {
        // The supplier's digit determines the own one: 5 needs 1, 6 needs 2 and 7 needs 3. With
        // 5102 on the supplier's side, 1102 passes and 2102 is refused. Other supplier digits
        // aren't restricted here.
        const int d = digito(linha(QStringLiteral("CfopDe")).AsString());
        if (d == 5 && p != 1) throw core::Exception(inicio + dentro);
        if (d == 6 && p != 2) throw core::Exception(inicio + fora);
        if (d == 7 && p != 3) throw core::Exception(inicio + exportacao);
        return;
    }
    // The exception lifts the digit check completely, so it has to be tested before the states are
    // compared.
    if (vPermiteTrasporteInterestadual == 1 && excecaoUfCategoria()) return;
    if (UF == UfDestinatario) {
        if (p != 1) throw core::Exception(inicio + dentro);
    } else if (p != 2) {
        throw core::Exception(inicio + fora);
    }
}

// Returns false only after the user has seen the message from recusaAlmoxarifado. In an automatic
// import that method throws, so the caller gets an exception and no return value.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::validaAlmoxarifadoMaterial(double Almoxarifado, double Material) {
    if (conta(kEstoqueMaterial, {{"CODIGO_ALMOXARIFADO", Almoxarifado}, {"CODIGO_MATERIAL", Material}}) > 0) return true;
    recusaAlmoxarifado(Almoxarifado, Material);
    return false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::recusaAlmoxarifado(double Almoxarifado, double Material) {
    // Both numbers are converted to whole numbers first, because QString::number on a double uses
    // six significant digits by default: 1234567 would appear as 1.23457e+06.
    const QString texto = QStringLiteral("ATENÇÃO: O almoxarifado ") + QString::number(qint64(Almoxarifado)) +
                          QStringLiteral(" não está permitido para o material/produto ") + QString::number(qint64(Material)) +
                          QStringLiteral("!\r\nVerifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.");
    if (ImportacaoAutomatica) throw core::Exception(texto);
    ui::dialogs().MessageDlg(texto, ui::mtInformation, ui::mbOK);
}
