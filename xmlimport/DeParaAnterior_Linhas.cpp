// The lines of the older import forms: the own material with its units, factor and warehouse,
// the code checks and the CFOP direction, and the checks the save asks for.
#include "xmlimport/DeParaAnterior.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "xmlimport/ImportacaoSQL.h"

using namespace sql_importacao;

namespace {

// Text that is not a plain number gives an empty Variant, not zero, so a mistyped code is not
// looked up as code 0. The conversion expects a decimal point: "12.5" passes, "12,5" does not.
core::Variant numero(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? core::Variant(v) : core::Variant();
}

// The first digit of a CFOP read as a number ("" for none).
QString primeiroDigito(const QString& cfop) {
    // Going through a number drops leading zeros, so " 05102" gives "5". Text that is not a whole
    // number converts to 0 and gives "0", which matches none of the directions tested below.
    const QString t = QString::number(cfop.trimmed().toLongLong());
    // An empty text would also convert to 0, so it is tested separately to return "" and not "0".
    return cfop.trimmed().isEmpty() ? QString() : t.left(1);
}

void informa(const QString& texto, const QString& titulo) {
    Recusa(texto, titulo, ui::MB_ICONINFORMATION, nullptr);
}

}  // namespace

// Starts a new line with its five tax rates at zero, so later code reads a number even where the
// document brings no rate.
void TF_DE_PARA_Produtos_Anterior::RxMemoryDataNewRecord() {
    for (const char* c : {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"})
        linha(QString::fromLatin1(c)).setAsFloat(0);
}

// ---- own material ----

void TF_DE_PARA_Produtos_Anterior::rxmDataProdutoChange() {
    // Fills the current line from the material typed in ProdutoPara: description and units first,
    // then warehouse and direct application, then the conversion factor. An empty code returns at
    // once and leaves the values already on the line.
    const QString material = linha(QStringLiteral("ProdutoPara")).AsString();
    if (material.isEmpty()) return;
    const QString unidadeDocumento = linha(QStringLiteral("UnidadeMedida")).AsString();
    std::unique_ptr<db::Query> m;
    // This form reads the material and its one unit, and only where SITUACAO is 'D'. The other
    // branch also passes the document's unit, and its query returns a principal unit besides.
    if (Antiga)
        m = consultas::Abre(QStringLiteral("SELECT NOME, CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.V_MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL "
                                "AND SITUACAO = 'D'"),
                 {{"CODIGO_MATERIAL", numero(material)}}, QStringLiteral("Q_Linha"));
    else
        m = consultas::Abre(kMaterialDisponivel, {{"CODIGO_MATERIAL", numero(material)}, {"UNIDADE_MEDIDA_XML", unidadeDocumento}}, QStringLiteral("Q_Linha"));
    if (m->IsEmpty()) {
        ui::MessageBox((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("Material não existe ou está bloqueado!"),
                       QStringLiteral("Material"), ui::MB_ICONINFORMATION);
        // The dataset must be in edit state before a field is written. The rejected code is
        // cleared together with its description, so the line does not keep a name without a
        // material.
        voltaEdicao();
        linha(QStringLiteral("ProdutoPara")).Clear();
        linha(QStringLiteral("DescricaoProdutoPara")).Clear();
        return;
    }
    voltaEdicao();
    linha(QStringLiteral("DescricaoProdutoPara")).setAsString(m->FieldByName(QStringLiteral("NOME")).AsString());
    if (Antiga) {
        linha(QStringLiteral("UnidadeMaterial")).setAsString(m->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString());
    } else {
        linha(QStringLiteral("UnidadeEstoque")).setAsString(m->FieldByName(QStringLiteral("UNIDADE_MEDIDA_PRINCIPAL")).AsString());
        linha(QStringLiteral("UnidadeMaterial")).setAsString(m->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString());
        // This factor, for the material's own unit, is provisional: the call at the end of the
        // method looks up the document's unit and overwrites it when a conversion exists. If none
        // exists, this one stays.
        if (!linha(QStringLiteral("UnidadeMaterial")).AsString().isEmpty())
            AtualizaFatorConversao(material, linha(QStringLiteral("UnidadeMaterial")).AsString());
    }
    // Warehouse and direct application: the material's warehouse when it is the company's, else
    // the company's lowest warehouse that stocks it, else the material's own.
    auto a = consultas::Abre(kAlmoxarifadoSemOrdem, {{"CODIGO_MATERIAL", numero(material)}, {"CODIGO_EMPRESA", empresa()}}, QStringLiteral("Q_Linha"));
    // The second query runs only when the first finds nothing, so a warehouse from the first
    // always wins.
    if (a->IsEmpty()) a = consultas::Abre(kAlmoxarifadoEstoque, {{"CODIGO_MATERIAL", numero(material)}, {"CODIGO_EMPRESA", empresa()}}, QStringLiteral("Q_Linha"));
    // Edit state is asked for again because AtualizaFatorConversao may have posted the line in
    // between.
    voltaEdicao();
    // With no warehouse from either query both fields are set to 0, so values from a previously
    // chosen material do not linger.
    if (a->IsEmpty()) {
        linha(QStringLiteral("CodigoAlmoxarifado")).setAsFloat(0);
        linha(QStringLiteral("AplicacaoDireta")).setAsInteger(0);
    } else {
        const double almoxarifado = a->FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsFloat();
        // A negative warehouse code is stored as 0, the same value as for no warehouse; -1 becomes
        // 0, while 7 stays 7.
        linha(QStringLiteral("CodigoAlmoxarifado")).setAsFloat(almoxarifado < 0 ? 0 : almoxarifado);
        linha(QStringLiteral("AplicacaoDireta")).setAsInteger(a->FieldByName(QStringLiteral("APLICACAO_DIRETA")).AsInteger());
    }
    // While mapeando_ is set nothing is posted here and the line stays open for further writes.
    // The factor lookup that follows puts the line back into edit by itself if it has something to
    // write.
    if (!mapeando_) RxMemoryData->Post();
    AtualizaFatorConversao(material, unidadeDocumento);
}

// Runs the material lookup again on each line of the document. Only the current line decides
// whether it starts: if that one has no ProdutoPara, no line is refreshed.
void TF_DE_PARA_Produtos_Anterior::atualizaMateriaisItens() {
    if (linha(QStringLiteral("ProdutoPara")).AsString().isEmpty()) return;
    // A pending edit is posted before the cursor moves, and the record number is kept so that the
    // user returns to the same line afterwards.
    if (emEdicao()) RxMemoryData->Post();
    const int atual = RxMemoryData->RecNo();
    for (RxMemoryData->First(); !RxMemoryData->Eof(); RxMemoryData->Next()) {
        rxmDataProdutoChange();
        // The lookup can leave the line in edit, for instance after clearing an unknown material,
        // so it is posted before moving to the next one.
        if (emEdicao()) RxMemoryData->Post();
    }
    RxMemoryData->setRecNo(atual);
}

// Looks up the factor between the material and the given unit and writes it to the current line.
// Without a registered conversion the line keeps the factor it had.
void TF_DE_PARA_Produtos_Anterior::AtualizaFatorConversao(const QString& CodigoMaterial, const QString& UnidadeDANFE) {
    auto q = consultas::Abre(kFatorConversao, {{"CODIGO_MATERIAL", CodigoMaterial}, {"UNIDADE_MEDIDA_CONVERSAO", UnidadeDANFE}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) return;
    voltaEdicao();
    linha(QStringLiteral("FatorConversao")).setValue(q->FieldByName(QStringLiteral("FATOR_CONVERSAO")).Value());
    // Only a line in the Edit state is posted; in any other state it is left open, as it is during
    // mapeando_.
    if (!mapeando_ && RxMemoryData->State() == db::DataSetState::Edit) RxMemoryData->Post();
}

// Recomputes the converted quantity from the document's quantity and the new factor. A null factor
// returns early, so the last converted quantity remains.
void TF_DE_PARA_Produtos_Anterior::RxMemoryDataFatorConversaoChange(db::Field& Sender) {
    if (Sender.IsNull()) return;
    voltaEdicao();
    const double quantidade = linha(QStringLiteral("ProdutoQtde")).AsFloat();
    if (!Antiga) linha(QStringLiteral("QuantidadeCompra")).setAsFloat(quantidade);
    linha(QStringLiteral("QuantidadeConvertida")).setAsFloat(importacao::quantidadeConvertida(quantidade, Sender.AsFloat()));
    if (!mapeando_ && emEdicao()) RxMemoryData->Post();
}

// ---- CFOP ----

void TF_DE_PARA_Produtos_Anterior::defineRegraCFOP() {
    // Turns the supplier's exit CFOP into the matching entry group: 5102 starts with 5, so only
    // entry natures starting with 1 are offered; 6 leads to 2 and 7 to 3.
    const QString d = primeiroDigito(linha(QStringLiteral("CfopDe")).AsString());
    const QString para = d == QLatin1String("5") ? QStringLiteral("1")
                         : d == QLatin1String("6") ? QStringLiteral("2")
                         : d == QLatin1String("7") ? QStringLiteral("3")
                                                   : QString();
    // For any other first digit the flag goes false and SQLRegraCFOPNFE keeps its earlier text, so
    // the flag must be tested before the SQL is used.
    ExisteRegraNFE = !para.isEmpty();
    if (ExisteRegraNFE)
        SQLRegraCFOPNFE = QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO \"Código\", NOME \"Descrição\" FROM PALUN_MAT.NATUREZA_OPERACAO "
                                         "WHERE OPERACAO = 'E' AND SUBSTR(CODIGO_NATUREZA_OPERACAO, 1, 1) = '") + para + QLatin1Char('\'');
}

// Stops the save of a CFOP whose direction does not match the document's. With CfopDe 6102 and
// CfopPara 1102, "2" is required but "1" is found, so the warning appears and the operation is
// aborted.
void TF_DE_PARA_Produtos_Anterior::validaCfopPara() {
    const QString de = primeiroDigito(linha(QStringLiteral("CfopDe")).AsString());
    const QString para = primeiroDigito(linha(QStringLiteral("CfopPara")).AsString());
    QString exigido, onde;
    if (de == QLatin1String("5")) exigido = QStringLiteral("1"), onde = QStringLiteral("Dentro do Estado");
    else if (de == QLatin1String("6")) exigido = QStringLiteral("2"), onde = QStringLiteral("Fora do Estado");
    else if (de == QLatin1String("7")) exigido = QStringLiteral("3"), onde = QStringLiteral("em Exportação");
    // A CfopDe outside groups 5, 6 and 7 imposes nothing. An empty CfopPara, however, fails when a
    // group is required.
    if (exigido.isEmpty() || para == exigido) return;
    ui::MessageDlg(QStringLiteral("O CFOP informado ") + linha(QStringLiteral("CfopPara")).AsString() +
                       QStringLiteral(" está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização ") +
                       onde + QStringLiteral("! Por favor, verifique!"),
                   ui::mtWarning, ui::mbOK);
    core::Abort();
}

// The entry natures by the states of the supplier (of the issuer's CNPJ) and the company.
QString TF_DE_PARA_Produtos_Anterior::sqlNaturezas(bool selecionaUm) {
    auto f = consultas::Abre(kFornecedorPorCNPJ, {{"CGC", CNPJEmitente}}, QStringLiteral("Q_Linha"));
    const QString ufFornecedor = f->IsEmpty() ? QString() : f->FieldByName(QStringLiteral("UF")).AsString();
    const QString ufEmp = core::VarToStr(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("UF"),
                                                    QStringLiteral("CODIGO_EMPRESA"), {}, empresa()));
    // The supplier's state must be known to count as the same state; otherwise two empty values
    // would compare equal and give 'DE'. An unknown supplier therefore gets 'FE'.
    const QString tipo = !ufFornecedor.isEmpty() && ufFornecedor == ufEmp ? QStringLiteral("DE") : QStringLiteral("FE");
    // Either text ends inside a WHERE clause, which lets the caller append further AND conditions.
    return (selecionaUm ? QStringLiteral("SELECT 1 FROM PALUN_MAT.NATUREZA_OPERACAO WHERE OPERACAO = 'E'") : kNaturezasEntrada) +
           QStringLiteral(" AND TIPO_NATUREZA = '") + tipo + QLatin1Char('\'');
}

void TF_DE_PARA_Produtos_Anterior::RxMemoryDataCfopParaValidate(db::Field& Sender) {
    if (!Confere) return;
    const QString cfop = Sender.AsString();
    if (cfop.isEmpty()) return;
    QString sql;
    if (!Antiga) {
        // The rule depends on the current line's CfopDe, so it is rebuilt before each check. When
        // that CFOP gives no rule, the choice falls back to the natures by state.
        defineRegraCFOP();
        sql = ExisteRegraNFE ? SQLRegraCFOPNFE : sqlNaturezas(false);
    } else {
        sql = sqlNaturezas(true);
    }
    // The code is tested against the restricted list, so a CFOP that is registered but belongs to
    // another direction also comes back empty.
    auto q = consultas::Abre(sql + QStringLiteral(" AND CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO "),
                  {{"CODIGO_NATUREZA_OPERACAO", numero(cfop)}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) {
        if (Antiga) informa(QStringLiteral("CFOP inválido."), QStringLiteral("CFOP"));
        // The direction check goes first because its message is more precise. It aborts on a wrong
        // direction; the general message is reached only when the direction fits or no rule
        // applies.
        validaCfopPara();
        ui::MessageDlg(QStringLiteral("CFOP Inválido, ou não cadastrado!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (Antiga) {
        auto ipi = consultas::Abre(QStringLiteral("SELECT CST_PADRAO_IPI FROM PALUN_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = "
                                       ":CODIGO_NATUREZA_OPERACAO AND CST_PADRAO_IPI IS NOT NULL"),
                        {{"CODIGO_NATUREZA_OPERACAO", numero(cfop)}}, QStringLiteral("Q_Linha"));
        // The nature's default IPI code replaces IpiPara only when one is registered; otherwise
        // the line keeps its own.
        if (!ipi->IsEmpty()) linha(QStringLiteral("IpiPara")).setAsString(ipi->Fields(0).AsString());
    }
}

// ---- tax codes ----

namespace {
// The checks using these three queries look only at whether a row comes back. IPI and PIS/Cofins
// codes must be entry codes (OPERACAO 'E'), while ICMS has no such condition.
const char* const kSqlIcms = "SELECT 1, CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO";
const char* const kSqlIpi = "SELECT 1 FROM PALUN_FIS.SITUACAO_TRIBUTARIA_IPI WHERE OPERACAO = 'E' AND CODIGO_SITUACAO_IPI = :CODIGO";
const char* const kSqlPisCofins =
    "SELECT 1 FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E' AND CODIGO_SITUACAO_PIS_COFINS = :CODIGO";
}  // namespace

void TF_DE_PARA_Produtos_Anterior::RxMemoryDataIcmsParaValidate(db::Field& Sender) {
    // Unlike the CFOP check, an unknown code only brings a message here: nothing is aborted and
    // the value is not cleared.
    if (!Confere || Sender.AsString().isEmpty()) return;
    if (consultas::Abre(QString::fromLatin1(kSqlIcms), {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"))->IsEmpty())
        informa((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("ICMS inválido."), QStringLiteral("ICMS"));
}

void TF_DE_PARA_Produtos_Anterior::RxMemoryDataIpiParaValidate(db::Field& Sender) {
    if (!Confere || Sender.AsString().isEmpty()) return;
    if (consultas::Abre(QString::fromLatin1(kSqlIpi), {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"))->IsEmpty())
        informa((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("IPI inválido."), QStringLiteral("IPI"));
}

void TF_DE_PARA_Produtos_Anterior::RxMemoryDataCofinsParaValidate(db::Field& Sender) {
    if (!Confere || Sender.AsString().isEmpty()) return;
    // One code is checked for both PIS and Cofins, since they share a table.
    if (consultas::Abre(QString::fromLatin1(kSqlPisCofins), {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"))->IsEmpty())
        informa((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("PIS/Cofins inválido."), QStringLiteral("PIS/Cofins"));
}

// For an NF-e the rates are the document's; for a CT-e a taxed code opens its rates for typing.
void TF_DE_PARA_Produtos_Anterior::RxMemoryDataIcmsParaChange(db::Field& Sender) {
    // The document type is tested first, so the query does not run for other documents. Type "1"
    // is what counts as taxed.
    const bool tributado = TipoDocumentoXML == QLatin1String("CTe") &&
                           consultas::Abre(kTipoTributacaoIcms, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"))->Fields(0).AsString() == QLatin1String("1");
    // An untaxed code on a CT-e resets the rate to zero; for other documents the rate is left
    // alone and the column is only locked.
    if (TipoDocumentoXML == QLatin1String("CTe") && !tributado) linha(QStringLiteral("AliquotaIcms")).setAsFloat(0);
    colAliquotaIcms->setReadOnly(!tributado);
}

void TF_DE_PARA_Produtos_Anterior::RxMemoryDataCofinsParaChange(db::Field& Sender) {
    const bool tributado = TipoDocumentoXML == QLatin1String("CTe") &&
                           consultas::Abre(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                                               "CODIGO_SITUACAO_PIS_COFINS = :CODIGO"),
                                {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"))
                                   ->Fields(0)
                                   .AsString() == QLatin1String("1");
    // CofinsPara governs both contributions, so the PIS and Cofins rates are zeroed, locked and
    // opened together.
    if (TipoDocumentoXML == QLatin1String("CTe") && !tributado) {
        linha(QStringLiteral("AliquotaCofins")).setAsFloat(0);
        linha(QStringLiteral("AliquotaPis")).setAsFloat(0);
    }
    colAliquotaPis->setReadOnly(!tributado);
    colAliquotaCofins->setReadOnly(!tributado);
}

void TF_DE_PARA_Produtos_Anterior::RxMemoryDataIpiParaChange(db::Field& Sender) {
    if (!Confere) return;
    auto q = consultas::Abre(kTipoTributacaoIpi, {{"CODIGO", Sender.AsString()}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) {
        // An empty code finds no row either, but returns without a message. In both cases the rate
        // and the column's lock stay as they were.
        if (!Sender.AsString().isEmpty())
            informa((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("IPI inválido."), QStringLiteral("IPI"));
        return;
    }
    // The older form uses only the check above; its IPI rate and column are not touched here.
    if (Antiga) return;
    const bool tributado = TipoDocumentoXML == QLatin1String("CTe") && q->Fields(0).AsString() == QLatin1String("1");
    if (TipoDocumentoXML == QLatin1String("CTe") && !tributado) linha(QStringLiteral("AliquotaIPI")).setAsFloat(0);
    colAliquotaIPI->setReadOnly(!tributado);
}

// ---- checks the save asks for ----

bool TF_DE_PARA_Produtos_Anterior::verificaAlmoxarifadoMaterial(double Material, double Almoxarifado,
                                                                const std::set<std::pair<qint64, qint64>>& estoque) {
    // The caller supplies the permitted pairs, material first and warehouse second. Both numbers
    // are cut to whole ones to match the set's keys, so 15.0 and 3.0 look up {15, 3}.
    if (estoque.count({qint64(Material), qint64(Almoxarifado)})) return true;
    ui::MessageDlg(QStringLiteral("ATENÇÃO: O almoxarifado ") + QString::number(qint64(Almoxarifado)) +
                       QStringLiteral(" não está permitido para o material/produto ") + QString::number(qint64(Material)) +
                       QStringLiteral("!\r\nVerifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos."),
                   ui::mtInformation, ui::mbOK);
    return false;
}

void TF_DE_PARA_Produtos_Anterior::validaUnidadeMedida(const QString& unidade_medida, const std::set<QString>& unidades) {
    // The comparison is exact, including upper and lower case. A missing unit only brings a
    // message; nothing is returned, so the caller is not told of it.
    if (unidades.count(unidade_medida)) return;
    informa((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("Unidade de Medida informada não existe! Por Favor verifique!"),
            QStringLiteral("Nota Entrada"));
}

double TF_DE_PARA_Produtos_Anterior::retornaQtd(double codigoMaterial, double produtoQtde, double qtdeConvertida, const QString& unidade) {
    // A nonzero calcula_qtd takes the quantity already converted on the line. Otherwise it is
    // worked out from the database's purchase factor: factor 12 and quantity 5 give 60.
    if (calcula_qtd != 0) return qtdeConvertida;
    auto q = consultas::Abre(QStringLiteral("SELECT palun_mat.f_fator_conversao_compra(:cod_material, :unidade) FATOR_CONVERSAO FROM DUAL"),
                  {{"cod_material", codigoMaterial}, {"unidade", unidade}}, QStringLiteral("Q_Linha"));
    // Selecting from DUAL returns exactly one row, so the result is read without an emptiness
    // test.
    return q->FieldByName(QStringLiteral("FATOR_CONVERSAO")).AsFloat() * produtoQtde;
}
