/*
 * Does the work that import forms hand over: turning the XML's texts into numbers and dates,
 * building payable titles, finding open orders and supplier materials, recording CT-e parameters,
 * and showing the DANFE, the divergences and the progress. The functions keep nothing between
 * calls: they act on the datasets, widgets and texts they are given, so a caller opens its query
 * or places its table on the right row beforehand. Number handling rests on numeroXML, and a
 * carrier's instalments are shared out first and then stored one by one through novoTitulo. The
 * progress object is the exception, as it borrows a panel for as long as it lives.
 */
#include "xmlimport/ImportacaoApoio.h"

#include "edoc/ManagerEDoc.h"
#include "frame/GrupoFornecedor.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_ListagemColunas.h"
#include "items/U_RegraImpostoEntrada.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "items/CalculoItemEntrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/db/MemTable.h"
#include "platform/db/Field.h"
#include "platform/core/Rateio.h"
#include "platform/core/Rounding.h"
#include "platform/ui/StdControls.h"
#include "platform/xml/XmlDocument.h"
#include "xmlimport/ImportacaoSQL.h"

#include <QHBoxLayout>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace importacao {

// Hands back the three controls through its reference parameters. They are children of the
// returned widget, itself a child of pai, so Qt deletes them with it and the caller must not.
QWidget* painelCategoria(QWidget* pai, TNumEdit*& edit, ui::SpeedButton*& pesquisa, ui::Label*& nome) {
    auto* categoria = new QWidget(pai);
    auto* lc = new QHBoxLayout(categoria);
    lc->setContentsMargins(0, 0, 0, 0);
    edit = new TNumEdit(categoria, QStringLiteral("edt_CategoriaEntrada"));
    edit->setDecimals(0);
    edit->setFixedWidth(70);
    pesquisa = new ui::SpeedButton(categoria, QStringLiteral("b_Pesquisa"), QStringLiteral("..."));
    pesquisa->setHint(QStringLiteral("Pesquisa (F3)"));
    pesquisa->setFixedSize(24, 22);
    nome = new ui::Label(categoria, QStringLiteral("lblCategoria"));
    lc->addWidget(edit);
    lc->addWidget(pesquisa);
    // The stretch of 1 gives the name the width left over by the two fixed controls.
    lc->addWidget(nome, 1);
    return categoria;
}

// For display only: a number gets thousands separators and two decimals, while a text numeroXML
// rejects, empty included, is shown as it came.
QString valorExibido(const QString& texto) {
    const std::optional<double> v = numeroXML(texto);
    return v ? core::FormatFloat(QStringLiteral("#,##0.00"), *v) : texto;
}

// Keeps "no number" apart from zero: an empty or malformed text gives no value, "0.00" gives 0. A
// comma is refused, so "1,50" has no value.
std::optional<double> numeroXML(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Digits and one point only: "NaN", "inf" and exponents are no decimal of the layouts.
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-')) return std::nullopt;
    // The character test lets "1.2.3" or "1-2" through; it is this conversion that rejects them.
    bool ok = false;
    const double v = t.toDouble(&ok);  // the XML's decimal point, whatever the screen's format
    if (!ok) return std::nullopt;
    return v;
}

// Adds the insurance to the other expenses and returns the sum in the XML's own form. With the
// insurance missing, malformed or zero, vOutro goes back untouched, even when empty.
QString despesasAcessoriasXML(const QString& vOutro, const QString& vSeg) {
    const std::optional<double> seguro = numeroXML(vSeg);
    if (!seguro || *seguro == 0) return vOutro;
    // The sum is made in whole cents to keep binary fractions out of it: "10.10" and "0.25" become
    // 1010 + 25 = 1035, written "10.35". A missing vOutro counts as 0.
    const long long centavos = std::llround(numeroXML(vOutro).value_or(0) * 100) + std::llround(*seguro * 100);
    return QString::number(double(centavos) / 100.0, 'f', 2);
}

// Cuts the date out by position: "2023-05-17T10:00:00" becomes "17/05/2023" and the time is
// dropped. Nothing is validated, and an empty text gives "//".
QString dataXML(const QString& texto) {
    return texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.mid(0, 4);
}

// A null node, a missing child and a child without text all give an empty text, so callers can
// read optional tags without testing each level.
QString filhoXML(xml::TXMLNode* no, const char* nome) {
    if (!no) return {};
    xml::TXMLNode* f = no->ChildNodes().FindNode(QString::fromLatin1(nome));
    return f ? f->Text() : QString();
}

namespace {
QString texto(const char* const* textos, int n, int codigo) {
    // A code outside the table gives an empty text instead of reading past the end; n has to be
    // the table's real length.
    return codigo >= 0 && codigo < n ? QString::fromUtf8(textos[codigo]) : QString();
}
}  // namespace

// The code is the position in the table: 2 gives "Fabricante". A new entry goes at the end, and
// the 5 below must grow with it.
QString descricaoNatureza(int codigo) {
    static const char* const kNaturezas[] = {"Nulo", "Distribuidor", "Fabricante", "Operador Logístico", "Importador"};
    return texto(kNaturezas, 5, codigo);
}

// Works like descricaoNatureza, with its own count of 3 to keep in step with the table.
QString descricaoEnquadramento(int codigo) {
    static const char* const kEnquadramentos[] = {"Nulo", "Consumidor", "Simples Nacional"};
    return texto(kEnquadramentos, 3, codigo);
}

// Takes the advances off the instalments, earliest due date first, and returns what is left of
// each in the order received. With 100 due in March, 50 due in January and advances of 80, January
// gives its 50 and March the other 30, so the result is 70 and 0. An advance larger than the
// instalments simply runs out of them; the excess is not reported.
std::vector<double> descontaAdiantamento(const std::vector<Parcela>& parcelas, double adiantamentos) {
    std::vector<double> resto;
    resto.reserve(parcelas.size());
    for (const Parcela& p : parcelas) resto.push_back(p.valor);
    if (adiantamentos <= 0) return resto;
    std::vector<std::size_t> ordem(parcelas.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    // Sorts positions, not instalments, so the result keeps its order. Dated ones come before
    // undated ones, and the stable sort leaves equal dates, and undated ones among themselves, as
    // they came.
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        const auto &va = parcelas[a].vencimento, &vb = parcelas[b].vencimento;
        if (va.has_value() != vb.has_value()) return va.has_value();
        return va && *va < *vb;
    });
    double falta = adiantamentos;
    for (std::size_t i : ordem) {
        if (falta <= 0) break;
        // The floor of 0 keeps a negative instalment out of the discount: it gives nothing and
        // does not make the amount still due grow.
        const double tirado = std::min(falta, std::max(resto[i], 0.0));
        resto[i] = core::RoundHalfEven(resto[i] - tirado, 2);
        // Rounded at each step so that no binary residue is left, and the test for zero ends the
        // loop when the advance is used up.
        falta = core::RoundHalfEven(falta - tirado, 2);
    }
    return resto;
}

// The index factor of an order at the entry date; 1 when the index has no value there.
const QString kFatorIndice = QStringLiteral(
    "NVL(NULLIF((SELECT MAX(VI.VALOR) FROM PALUN_FIN.VALOR_INDICE VI WHERE VI.CODIGO_INDICE = OC.CODIGO_INDICE AND "
    "TRUNC(VI.DATA) = TRUNC(:DATA_ENTRADA)), 0), 1)");

// Lists one row per order that still has approved items to receive. The caller binds DATA_ENTRADA,
// CODIGO_EMPRESA and CGC. The pending value sums what is missing of those items times the index
// factor: 10 ordered, 4 received, at 5.00 and factor 2, give 6 x 5 x 2 = 60. Items fully received
// are filtered out before the sum. A column added outside an aggregate must also enter the GROUP
// BY.
QString pesquisaOrdensAbertas() {
    return QStringLiteral(
               "SELECT SUBSTR(OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA, 1, 12) \"Ordem Compra\", OC.NUMERO_ORDEM \"Documento\", "
               "OC.DATA_EMISSAO \"Data\", CASE WHEN OC.NUMERO_PROCESSO IS NULL THEN '' ELSE P.ANO_PROCESSO || '/' || P.NUMERO_PROCESSO END "
               "\"Processo Compra\", OC.PREVISAO_ENTREGA \"Previsão Entrega\", TRUNC(SYSDATE) - TRUNC(OC.PREVISAO_ENTREGA) \"Atraso\", "
               "TO_CHAR(NVL(OC.VALOR_TOTAL, 0) * ") + kFatorIndice + QStringLiteral(", '999G999G999G999D99') \"Valor\", "
               "TO_CHAR(SUM((NVL(I.QUANTIDADE, 0) - NVL(I.QUANTIDADE_RECEBIDA, 0)) * NVL(I.VALOR_UNITARIO, 0)) * ") + kFatorIndice +
           QStringLiteral(", '999G999G999G999D99') \"Vr.Pendente\", IX.DESCRICAO \"Índice\", "
                          "TO_CHAR(NVL(OC.VALOR_TOTAL, 0), '999G999G999G999D99') \"Valor Índice\" "
                          "FROM PALUN_MAT.ORDEM_COMPRA OC JOIN PALUN_MAT.ITEM_COMPRA I ON I.SEQUENCIAL_ORDEM_COMPRA = OC.SEQUENCIAL_ORDEM_COMPRA "
                          "JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                          "LEFT JOIN PALUN_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO "
                          "LEFT JOIN PALUN_MAT.PROCESSO_COMPRA P ON P.ANO_PROCESSO = OC.ANO_PROCESSO AND P.NUMERO_PROCESSO = OC.NUMERO_PROCESSO "
                          "LEFT JOIN PALUN_FIN.INDICE IX ON IX.CODIGO_INDICE = OC.CODIGO_INDICE "
                          "WHERE NVL(I.QUANTIDADE_RECEBIDA, 0) < NVL(I.QUANTIDADE, 0) AND OC.ENVIADA = 1 AND I.APROVADO = 1 "
                          "AND OC.DATA_BAIXA IS NULL AND OC.APROVADO = 'S' AND OC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND ") +
           CondicaoCodigoGrupoFornecedor(QStringLiteral("OC.CODIGO_FORNECEDOR"), QStringLiteral("CGC")) +
           QStringLiteral(" GROUP BY OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA, OC.NUMERO_ORDEM, OC.DATA_EMISSAO, OC.NUMERO_PROCESSO, "
                          "P.ANO_PROCESSO, P.NUMERO_PROCESSO, OC.PREVISAO_ENTREGA, OC.VALOR_TOTAL, OC.CODIGO_INDICE, IX.DESCRICAO "
                          "ORDER BY OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA");
}

// Adds a title for the user to complete, with value 0 and number "0". If dataEmissao is no valid
// date, the due date stays null.
void incluiTitulo(db::MemTable& t, const QString& dataEmissao, double fornecedor, const QString& razao) {
    t.Append();
    t.FieldByName(QStringLiteral("Valor")).setAsFloat(0);
    t.FieldByName(QStringLiteral("NumeroDuplicata")).setAsString(QStringLiteral("0"));
    core::TDateTime emissao;
    if (core::TryStrToDate(dataEmissao, emissao)) t.FieldByName(QStringLiteral("DataVencimento")).setValue(core::VarFromDateTime(emissao));
    t.FieldByName(QStringLiteral("Fornecedor")).setAsFloat(fornecedor);
    // Written after Fornecedor on purpose: in the older forms that field's change handler fills
    // RazaoSocial from the supplier table, and the caller's name has to be the last one written.
    t.FieldByName(QStringLiteral("RazaoSocial")).setAsString(razao);
    t.Post();
}

// Starts a cost distribution for the item linhas stands on, so that table must be on a row.
void novaDistribuicao(db::MemTable& d, db::DataSet& linhas) {
    d.Append();
    d.FieldByName(QStringLiteral("Valor")).setAsFloat(0);
    // These three fields tie the new row to its item. They are filled before the post, so a
    // BeforePost handler already sees them.
    for (const char* c : {"id_item", "ProdutoPara", "CodigoAlmoxarifado"})
        d.FieldByName(QLatin1String(c)).setValue(linhas.FieldByName(QLatin1String(c)).Value());
    d.Post();
}

// Stores a title whose data is already known. A missing value or due date is left null, not
// replaced by 0 or by another date.
void novoTitulo(db::MemTable& t, const std::optional<double>& valor, const QString& numero,
                const std::optional<core::TDateTime>& vencimento, double fornecedor, const QString& razao, int sequencial,
                int aprovado) {
    t.Append();
    if (valor) t.FieldByName(QStringLiteral("Valor")).setAsFloat(*valor);
    t.FieldByName(QStringLiteral("NumeroDuplicata")).setAsString(numero);
    if (vencimento) t.FieldByName(QStringLiteral("DataVencimento")).setAsDateTime(*vencimento);
    t.FieldByName(QStringLiteral("Fornecedor")).setAsFloat(fornecedor);
    t.FieldByName(QStringLiteral("RazaoSocial")).setAsString(razao);
    t.FieldByName(QStringLiteral("Sequencial")).setAsInteger(sequencial);
    t.FieldByName(QStringLiteral("Aprovado")).setAsInteger(aprovado);
    // FindField returns null when the table has no such field, where FieldByName would raise an
    // error; tables with and without it can both be used.
    if (db::Field* adiantamento = t.FindField(QStringLiteral("Adiantamento"))) adiantamento->setAsInteger(0);
    t.Post();
}

// Turns the instalment rules in q, one row each, into titles that share base among them.
// sequencial is passed by reference and moves on with each title stored, so the caller can
// continue the numbering afterwards.
void titulosTransportadora(db::DataSet& q, db::MemTable& titulos, double base,
                           const std::optional<core::TDateTime>& emissao, const QString& numero, double fornecedor,
                           const QString& razao, int& sequencial, const QString& criterioFixo) {
    struct Regra {
        int numero, dias;
    };
    std::vector<Regra> regras;
    QList<double> percentuais;
    qsizetype resto = -1;
    // The criterion and the last instalment's number are read before the walk, from the row q
    // stands on, so q comes in open. A criterioFixo that is not empty overrides the one in the
    // table.
    const QString criterio = criterioFixo.isEmpty() ? q.FieldByName(QStringLiteral("CRITERIO_APROVACAO_PARCELAS")).AsString() : criterioFixo;
    const int ultima = int(q.FieldByName(QStringLiteral("ULTIMA_PARCELA")).AsInteger());
    for (q.First(); !q.Eof(); q.Next()) {
        const int numero = int(q.FieldByName(QStringLiteral("NUMERO")).AsInteger());
        // Keeps the position in the list, not the instalment's number, and just the first match.
        // For a base of 100 and three instalments of 33.33%, the last one takes 33.34. If no row
        // matches it stays -1.
        if (numero == ultima && resto < 0) resto = percentuais.size();
        regras.push_back({numero, int(q.FieldByName(QStringLiteral("DIAS_VENCIMENTO")).AsInteger())});
        percentuais << q.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat();
    }
    // The last instalment takes the rest, whatever the approval criterion, so the titles add up to
    // the document.
    const QList<double> valores = core::RateiaPercentuais(base, percentuais, resto);
    for (qsizetype i = 0; i < valores.size(); ++i) {
        // A share of zero gets no title and spends no sequence number; i still advances, which
        // keeps valores and regras side by side.
        if (!(valores[i] > 0)) continue;
        std::optional<core::TDateTime> vencimento;
        if (emissao) vencimento = emissao->addDays(regras[i].dias);
        // Approved at once is the first instalment, under criterion "S" and when there is more
        // than one: with ultima 3 the titles get 1, 0, 0, and with ultima 1 the single title gets
        // 0.
        const int aprovado = criterio == QLatin1String("S") && regras[i].numero == 1 && ultima > 1 ? 1 : 0;
        novoTitulo(titulos, valores[i], numero, vencimento, fornecedor, razao, sequencial++, aprovado);
    }
}

// Three decimals, with a tie going to the even digit: 0.5 x 0.125 = 0.0625 becomes 0.062.
double quantidadeConvertida(double quantidade, double fator) { return core::RoundHalfEven(quantidade * fator, 3); }

double valorImposto(double base, double aliquota) {
    // The item's PIS/COFINS arithmetic over the base as it stands, then two decimals to the even neighbour.
    calculo_item::ImpostosSituacao item;
    item.tipoPisCofins = 1;
    item.notaComplemento = true;  // the base is the line's, not recomputed from its values
    item.basePis = base;
    item.aliquotaPis = aliquota;
    calculo_item::AtualizaImpostos atualiza;
    // The function is not told which tax it serves: the rate goes in as that of PIS, and the PIS
    // value alone is asked for and read back.
    atualiza.valorPis = true;
    return calculo_item::RedondaValores(calculo_item::CalculaImpostosSituacao(item, atualiza).valorPis, 2);
}

// The points go before the length is measured, so "0.50" and "50" both become "050". An empty text
// becomes "000", and three or more characters are kept as they are.
QString cstIpiNormalizado(const QString& cst) {
    QString c = cst;
    c.remove(QLatin1Char('.'));
    return c.size() >= 3 ? c : c.rightJustified(3, QLatin1Char('0'));
}

// Records what a CT-e description stands for in an entry category, once. If the pair exists it
// returns false and leaves the stored row unchanged, even if item differs; true means a row was
// inserted.
bool gravaParametroCte(const core::Variant& categoria, const QString& descricao, const TParametroCte& item) {
    // The same upper-case text serves the check and the insertion, so "Frete" and "FRETE" count as
    // one description.
    const QString chave = descricao.toUpper();
    consultas::Consulta existe(QStringLiteral("Q_ParametroCte"), QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.PARAMETRO_IMPORT_XML_CTE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
                                        ":CATEGORIA AND MATERIAL_DESCRICAO_DE = :DESCRICAO"));
    existe.ParamByName(QStringLiteral("CATEGORIA")).setValue(categoria);
    existe.ParamByName(QStringLiteral("DESCRICAO")).setAsString(chave);
    existe.Open();
    // Returns before the sequence is asked for its next value, so a repeated description spends no
    // id.
    if (existe.Fields(0).AsInteger() > 0) return false;
    consultas::Consulta q(QStringLiteral("Q_InsereParametroCte"), QStringLiteral("INSERT INTO PALUN_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                   "MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, "
                                   "CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (:ID, :CATEGORIA, :DESCRICAO, :MATERIAL, :UNIDADE, "
                                   ":CST_ICMS, :ALIQUOTA_ICMS, :CST_IPI, :ALIQUOTA_IPI, :CST_PIS_COFINS, :ALIQUOTA_PIS, :ALIQUOTA_COFINS)"));
    // Bound by name, so the order here is free, but each name must be a parameter of the INSERT
    // above, and a new column needs its entry in both.
    const std::pair<const char*, core::Variant> valores[] = {
        {"ID", ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_PARAMETRO_IMPORT_XML_CTE"))},
        {"CATEGORIA", categoria},
        {"DESCRICAO", chave},
        {"MATERIAL", item.material},
        {"UNIDADE", item.unidade},
        {"CST_ICMS", item.cstIcms},
        {"ALIQUOTA_ICMS", item.aliquotaIcms},
        {"CST_IPI", item.cstIpi},
        {"ALIQUOTA_IPI", item.aliquotaIpi},
        {"CST_PIS_COFINS", item.cstPisCofins},
        {"ALIQUOTA_PIS", item.aliquotaPis},
        {"ALIQUOTA_COFINS", item.aliquotaCofins}};
    for (const auto& [nome, valor] : valores) q.ParamByName(QString::fromLatin1(nome)).setValue(valor);
    q.ExecSQL();
    return true;
}

// Asks the eDoc service for the address of the note's PDF, downloads it into the temporary folder
// and opens it. Each step that fails raises an exception, so a normal return means the file was
// handed over to be opened.
void visualizaDanfe(edoc::ClienteManager& http, const QString& chave, bool arquivoNovo) {
    QString digitos;
    for (const QChar c : chave)
        if (c.isDigit()) digitos += c;
    // The key may come with spaces or points, as just its digits are counted; an access key has
    // 44. The message shows at most 60 characters of what was received.
    if (digitos.size() != 44) throw core::Exception(QStringLiteral("Chave de acesso inválida para o DANFE: ") + chave.left(60));
    const QString endereco = http.get(QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=") + digitos + QStringLiteral("&Url=1"));
    // The service reports a failure in the same text that would carry the address, so it is
    // examined before being used for the download.
    if (edoc::contemExcecao(endereco))
        throw core::Exception(QStringLiteral("O Manager eDoc não gerou o DANFE da nota: ") + edoc::textoExcecao(endereco, QStringLiteral("|")));
    QString arquivo = edoc::GetNomeDiretorioTemp() + digitos + QStringLiteral(".pdf");
    if (arquivoNovo) {
        QTemporaryFile reserva(edoc::GetNomeDiretorioTemp() + digitos + QStringLiteral("-XXXXXX.pdf"));
        // The object reserves a unique name by creating the file and is gone before the download
        // starts. Without this line its destructor would delete the file; it has to remain for the
        // download and the viewer.
        reserva.setAutoRemove(false);
        if (!reserva.open()) throw core::Exception(QStringLiteral("Não foi possível criar o arquivo temporário do DANFE."));
        arquivo = reserva.fileName();
    }
    try {
        http.baixarPDF(endereco, arquivo);
    } catch (...) {
        // Removes the reserved file, which may be empty or cut short. With the fixed name the file
        // is left alone, since it may come from an earlier preview.
        if (arquivoNovo) QFile::remove(arquivo);
        throw;
    }
    if (!AbreArquivo(arquivo)) throw core::Exception(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
}

// Looks the supplier's material up by the code as written, then by its digits: "AB-123" is tried
// first and "123" next. The query returned is open and may be empty, so the caller has to test it.
std::unique_ptr<db::Query> materialDoFornecedor(const QString& codigo, const QString& cgc) {
    auto q = consultas::Abre(sql_importacao::kMaterialFornecedor, {{"CODIGO_MATERIAL_FORNECEDOR", codigo}, {"CGC", cgc}}, QStringLiteral("Q_Linha"));
    const QString digitos = SomenteNumeros(codigo);
    // The second search is skipped when the first found a row, when the code has no digits, and
    // when it is nothing but digits, as it would just repeat the first.
    if (!q->IsEmpty() || digitos.isEmpty() || digitos == codigo) return q;
    // A row stored as the code's digits only, as earlier imports stored every code.
    return consultas::Abre(sql_importacao::kMaterialFornecedor, {{"CODIGO_MATERIAL_FORNECEDOR", digitos}, {"CGC", cgc}}, QStringLiteral("Q_Linha"));
}

// Tells whether the automatic entry taxes apply on the entry date. inicio is filled only when the
// feature is active; otherwise the caller's value stays.
bool impostoEntradaAutomaticoEmVigor(ui::DateEdit* entrada, core::Variant& inicio) {
    if (!ImpostoEntradaAutomaticoAtivo()) return false;
    inicio = InicioImpostoEntradaAutomatico();
    // The time of day is cut off so that the first day counts whole: a start on 1 March at 14:00
    // covers an entry of 1 March. A null start counts as day 0.
    const double dia = core::VarIsNull(inicio) ? 0 : core::VarToDateTime(inicio).datePart().value;
    return !entrada->Empty() && core::TDateTime::fromDate(entrada->Date()).value >= dia;
}

void focaColunasImposto(ui::DBGrid* grade, const std::vector<ui::GridColumn*>& colunas, bool automatico) {
    // Each visible column takes the selection in turn, so it ends on the last visible one of the
    // list, or does not move if none is visible.
    if (!automatico) {
        for (ui::GridColumn* c : colunas)
            if (c->Visible()) grade->setSelectedIndex(c->Index());
        return;
    }
    ui::GridColumn* atual = grade->SelectedColumn();
    // With automatic taxes the selection is dropped when it stands on one of these columns; on
    // another column it stays where the user left it.
    if (atual && std::find(colunas.begin(), colunas.end(), atual) != colunas.end()) grade->setSelectedIndex(-1);
}

namespace {

// The page frame with the divergences' columns and the user on the header.
class RelatorioDivergencias : public TF_Relatorio_Default {
public:
    RelatorioDivergencias(db::Query& dados, bool usuarioAoFim) : TF_Relatorio_Default(QStringLiteral("QR_Divergencias")) {
        QRLabel1->caption = QStringLiteral("RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA");
        lblUsuario = &QRBand2->add<report::Label>(QStringLiteral("lblUsuario"));
        QRLabel1->width = Du(760);
        lblUsuario->left = Du(150);
        lblUsuario->top = Du(4);
        lblUsuario->width = Du(200);
        auto& titulos = band(report::BandKind::ColumnHeader);
        titulos.height = Du(18);
        auto& detalhe = band(report::BandKind::Detail);
        detalhe.height = Du(14);
        // The report reads straight from the caller's query, which has to stay open until the
        // preview is over.
        addPipeline(kPipelineListagem, dados);
        dataPipeline = kPipelineListagem;
        const ColunaListagem usuario{QStringLiteral("Usuário"), QStringLiteral("USUARIO_IMPORTACAO"), 80};
        std::vector<ColunaListagem> colunas{{QStringLiteral("Data Importação"), QStringLiteral("DATA_IMPORTACAO"), 110},
                                            {QStringLiteral("Cód. Divergencia"), QStringLiteral("CODIGO_RETORNO_SEFAZ"), 80},
                                            {QStringLiteral("Descrição Divergencia"), QStringLiteral("DESCRICAO_SEFAZ"), 300},
                                            {QStringLiteral("Chave NFe"), QStringLiteral("CHAVE_NFE"), 380}};
        // The user goes last or right after the import date, in second place, depending on the
        // caller; the other columns keep their order.
        colunas.insert(usuarioAoFim ? colunas.end() : colunas.begin() + 1, usuario);
        MontaColunasListagem(*this, {&titulos, &detalhe, 18, 14}, colunas);
    }
    void QuickRepBeforePrint() override {
        // The base prepares the page first; the user's name is then read at printing time, not
        // when the report is built.
        TF_Relatorio_Default::QuickRepBeforePrint();
        lblUsuario->caption = QStringLiteral("Usuário: ") + UsuarioBanco();
    }
    // Belongs to QRBand2, which created it; kept here just to set its caption before printing.
    report::Label* lblUsuario;
};

}  // namespace

void visualizaDivergencias(db::Query& dados, bool usuarioAoFim) {
    RelatorioDivergencias relatorio(dados, usuarioAoFim);
    relatorio.Preview();
}

// Without a panel, with mostrar false or with fewer than kMinimoLinhas lines, painel_ stays null
// and the other methods do nothing, so callers need no test of their own.
ProgressoLinhas::ProgressoLinhas(ui::Panel* painel, const QString& fase, int total, bool mostrar) : fase_(fase), total_(total) {
    if (!painel || !mostrar || total < kMinimoLinhas) return;
    painel_ = painel;
    // Caption and visibility are saved before anything changes, for the destructor to put back.
    legenda_ = painel->Caption();
    visivel_ = painel->isVisible();
    // Laid out while hidden it may have no height yet: it is painted now, before any layout runs.
    const int altura = std::max(painel->minimumHeight(), painel->fontMetrics().height() * 2);
    // The panel is made larger but not smaller: at least two text lines high and, when it has to
    // grow, at least 300 wide.
    if (painel->height() < altura) painel->resize(std::max(painel->width(), 300), altura);
    // Centres the panel in its parent: 300 wide in a form of 800 it starts at 250.
    if (QWidget* forma = painel->parentWidget())
        painel->move((forma->width() - painel->width()) / 2, (forma->height() - painel->height()) / 2);
    painel->setVisible(true);
    painel->raise();
    // Zero is a multiple of the interval, so the first message is painted before any line is
    // handled.
    passo(0);
}

// Being a destructor, it gives the panel back when the import stops on an exception too. Size and
// position are not restored.
ProgressoLinhas::~ProgressoLinhas() {
    if (!painel_) return;
    painel_->setCaption(legenda_);
    painel_->setVisible(visivel_);
}

void ProgressoLinhas::passo(int feitos) {
    // Painting each line would slow the import down, so the caption changes at multiples of
    // kIntervalo and at the last line, which makes the count end on the total.
    if (!painel_ || (feitos % kIntervalo != 0 && feitos != total_)) return;
    painel_->setCaption(QStringLiteral("Aguarde, %1 item %2 de %3").arg(fase_).arg(feitos).arg(total_));
    // Paints at once. The import's loop does not return to the event loop, so an ordinary update
    // would show nothing until the end.
    painel_->repaint();
}

}  // namespace importacao
