// The list's search panel: the condition typed by the user goes into the tab's query at
// "/*FILTRO*/" with its value bound as :PESQUISA, never written into the text.
#include "entry/U_Nota_Entrada_Novo.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

// Turns the search panel into a condition and a bound value, and runs the query of the active tab.
// btnLocalizaClick picks the tab; its search asks condicaoPesquisa for the condition, restores the
// original SQL, inserts the condition with poeCondicao, binds the remaining parameters and opens
// the query. That order matters, since :PESQUISA exists only once the condition is in the text. A
// search by typed access key overrides the period and situation filters, and Word_SearchChange
// disables their controls to show it.
enum Campo { cDocumento, cChaveAcesso, cCodigoEmitente, cCnpjEmitente, cNomeEmitente };
// The values are the first three items of ComboOperador, which become LIKE patterns. Items from 3
// on put the combo's own text into the SQL as the operator, so its items must be valid operators
// in this order.
enum Operador { oContendo, oIniciado, oFinalizado };

// Indexed by Campo, so both must keep the same order. A null supplier CGC means the counterpart is
// a client, whose code, tax number or name is then used.
const char* const kColunasNotas[] = {"N.NOTA_ENTRADA", "N.CHAVE_ACESSO_NFE",
                                      "DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)", "NVL(F.CGC,C.CGC)",
                                      "DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL)"};

QString simNao(const ui::CheckBox* c) { return c->Checked() ? QStringLiteral("S") : QStringLiteral("N"); }

// An empty or invalid edit counts as today, with the time cut off. periodoValido refuses the
// invalid ones before the invoice search gets here.
core::TDateTime dataDe(const ui::DateEdit* e) {
    const QDate d = e->Date();
    return (d.isValid() ? core::TDateTime::fromDate(d) : core::Date()).datePart();
}

}  // namespace

// Returns false only for text that is not a number in a numeric field, after telling the user. An
// empty box returns true with an empty condition, which means no filter.
bool TF_Nota_Entrada_Novo::condicaoPesquisa(const QString& coluna, QString& condicao, core::Variant& valor) {
    condicao.clear();
    valor.clear();
    QString texto = Word_Search->Text().trimmed();
    if (texto.isEmpty()) return true;
    const int campo = ComboCampo->ItemIndex();
    const bool numerico = campo == cDocumento || campo == cCodigoEmitente;
    double numero = 0;
    if (numerico && !core::TryStrToFloat(texto, numero)) {
        ui::MessageBox(QStringLiteral("Conteúdo digitado é inválido para pesquisar o campo \"%1\".").arg(ComboCampo->Text()),
                       QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
        Word_Search->setFocus();
        return false;
    }
    if (campo == cChaveAcesso || campo == cCnpjEmitente) texto = SomenteNumeros(texto);
    // Names are stored as typed: both sides are compared without case or accents.
    QString expressao = coluna;
    if (campo == cNomeEmitente) {
        expressao = ExpressaoSemCaixaNemAcento(coluna);
        texto = TextoSemCaixaNemAcento(texto);
    }
    const int operador = ComboOperador->ItemIndex();
    if (operador == oContendo || operador == oIniciado || operador == oFinalizado) {
        // With "123" typed, containing gives "%123%", starting gives "123%" and ending gives
        // "%123". Numeric fields are matched as text here too, so the value is a string.
        const QString antes = operador == oIniciado ? QString() : QStringLiteral("%");
        const QString depois = operador == oFinalizado ? QString() : QStringLiteral("%");
        condicao = QStringLiteral(" AND %1 LIKE :PESQUISA").arg(expressao);
        valor = antes + texto + depois;
    } else {
        condicao = QStringLiteral(" AND %1 %2 :PESQUISA").arg(expressao, ComboOperador->Text());
        // The variant's type carries the choice on to poeCondicao: a double is bound as a number,
        // anything else as text.
        valor = numerico ? core::Variant(numero) : core::Variant(texto);
    }
    return true;
}

// Call this after the SQL text is set and before the query opens. The marker is replaced even by
// an empty condition, but then the text has no :PESQUISA, so nothing is bound.
void TF_Nota_Entrada_Novo::poeCondicao(db::Query& q, const QString& condicao, const core::Variant& valor) {
    TrocaTextoSQL(q, QStringLiteral("/*FILTRO*/"), condicao);
    if (condicao.isEmpty()) return;
    db::Param& p = q.ParamByName(QStringLiteral("PESQUISA"));
    if (valor.typeId() == QMetaType::Double) p.setAsFloat(valor.toDouble());
    else p.setAsString(valor.toString());
}

void TF_Nota_Entrada_Novo::btnLocalizaClick(QObject* Sender) {
    if (pgPrincipal->ActivePage() == tsNotasEntrada) {
        pesquisaNotasEntrada();
        return;
    }
    // The import and Multi CTe tabs need a chosen company; the invoice tab above searches without
    // this check.
    if (empresaNaoSelecionada()) return;
    if (pgPrincipal->ActivePage() == tsImportacaoXML) pesquisaImportacaoXML(Sender);
    else pesquisaMultiCTe();
}

// The entry period as typed: a date that does not exist, or a start after the end, stops the
// search with a message instead of listing another period. An empty edit stands for today.
bool TF_Nota_Entrada_Novo::periodoValido() {
    for (ui::DateEdit* e : {DataInicialEd, DataFinalEd}) {
        if (e->Empty() || e->Date().isValid()) continue;
        ui::MessageBox(QStringLiteral("\"%1\" não é uma data válida para o Período Entrada.").arg(e->Text().trimmed()),
                       QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
        if (e->CanFocus()) e->setFocus();
        return false;
    }
    // Empty edits take part as today: an empty start with an end of yesterday is refused.
    if (dataDe(DataInicialEd) > dataDe(DataFinalEd)) {
        ui::MessageBox(QStringLiteral("A data inicial do Período Entrada é posterior à data final."),
                       QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
        if (DataInicialEd->CanFocus()) DataInicialEd->setFocus();
        return false;
    }
    return true;
}

void TF_Nota_Entrada_Novo::pesquisaNotasEntrada() {
    QString condicao;
    core::Variant valor;
    const int campo = ComboCampo->ItemIndex();
    if (!condicaoPesquisa(QLatin1String(kColunasNotas[qBound(0, campo, 4)]), condicao, valor)) return;
    const bool porChaveDigitada = campo == cChaveAcesso && !Word_Search->Text().trimmed().isEmpty();
    // A typed key ignores the period, so a wrong date in the edits does not stop that search.
    if (!porChaveDigitada && !periodoValido()) return;
    db::Query& q = *Q_Nota_Entrada;
    q.Close();
    q.SQL().setText(SQLOriginalNotaEntrada);
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(EmpresaSelecionada());
    poeCondicao(q, condicao, valor);
    const bool porChave = campo == cChaveAcesso && !Word_Search->Text().trimmed().isEmpty();
    q.ParamByName(QStringLiteral("eliminar_filtro_data")).setAsInteger(porChave ? 1 : 0);
    const std::pair<const char*, ui::CheckBox*> situacoes[] = {
        {"aberta", CkbAbertas},       {"divergente", CkbDivergentes}, {"fechada", CkbFechadas},
        {"advertencia", CkbAdvertencia}, {"cancelada", CkbCanceladas}, {"denegada", CkbDenegadas},
        {"ag_analise", ChkAgAnalise}, {"analisado", ChkAnalisado}};
    // By key, each situation is sent as "S", so the invoice is found whatever boxes are ticked.
    for (const auto& [nome, caixa] : situacoes)
        q.ParamByName(QLatin1String(nome)).setAsString(porChave ? QStringLiteral("S") : simNao(caixa));
    // Zero makes Q_Nota_EntradaBeforeOpen turn on the DATA block of the statement instead of the
    // CHAVE block.
    q.ParamByName(QStringLiteral("chave")).setAsFloat(0);
    q.ParamByName(QStringLiteral("data_inicial")).setAsDateTime(dataDe(DataInicialEd));
    q.ParamByName(QStringLiteral("data_final")).setAsDateTime(dataDe(DataFinalEd));
    q.Open();
    view_NotasEntrada->FitColumnsToContents();
}

// Changing the field discards the old text. The emitter code gets a narrow box beside its lookup
// button and name label; a name starts with "containing", the other fields with item 3.
void TF_Nota_Entrada_Novo::ComboCampoCloseUp(QObject*) {
    Word_Search->Clear();
    lbEmitente->setCaption({});
    const bool emitente = ComboCampo->ItemIndex() == cCodigoEmitente;
    lbEmitente->setVisible(emitente);
    btnPesquisaEmitente->setVisible(emitente);
    Word_Search->setFixedWidth(emitente ? 50 : 280);
    ComboOperador->setItemIndex(ComboCampo->ItemIndex() == cNomeEmitente ? oContendo : 3);
    Word_Search->setFocus();
}

void TF_Nota_Entrada_Novo::ComboOperadorCloseUp(QObject*) { Word_Search->setFocus(); }

void TF_Nota_Entrada_Novo::Combo_EmpresaCloseUp(QObject* Sender) {
    if (Q_Empresa->Active()) Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), Combo_Empresa->KeyValue());
    btnLocalizaClick(Sender);
}

// Uses the same test as the searches' by-key rule, so the controls are off exactly while their
// values are ignored.
void TF_Nota_Entrada_Novo::Word_SearchChange(QObject*) {
    const bool porChave = !Word_Search->Text().trimmed().isEmpty() && ComboCampo->ItemIndex() == cChaveAcesso;
    for (QWidget* w : std::initializer_list<QWidget*>{CkbAbertas, CkbAdvertencia, CkbDivergentes, CkbCanceladas,
                                                     CkbDenegadas, CkbFechadas, ChkAgAnalise, ChkAnalisado,
                                                     DataInicialEd, DataFinalEd,
                                                     cxDataInicial, cxDataFinal, cxDataInicialMultiCTE, cxDataFinalMultiCTE,
                                                     lbPeriodoEmissaoXML, lbPeriodoEmissaoCTe, lbSituacao, lbPeriodoEntrada})
        w->setEnabled(!porChave);
}

void TF_Nota_Entrada_Novo::Word_SearchExit(QObject*) {
    if (ComboCampo->ItemIndex() != cCodigoEmitente) return;
    const QString texto = Word_Search->Text().trimmed();
    lbEmitente->setCaption(texto.isEmpty() ? QString()
                                           : core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"),
                                                                       QStringLiteral("RAZAO_SOCIAL"),
                                                                       QStringLiteral("CODIGO_FORNECEDOR"), {}, texto)));
}

void TF_Nota_Entrada_Novo::btnPesquisaEmitenteClick(QObject*) {
    Word_Search->setFocus();
    if (!F_PesquisaGlobal5Report) return;
    F_PesquisaGlobal5Report->LimpaParametrosPesquisa();
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral(
        " SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\" FROM PALUN_MAT.FORNECEDOR ");
    // A cancelled choice leaves the box as it was. The first item of the answer is taken as the
    // supplier code, and the exit handler is called by hand to show the name.
    std::unique_ptr<QStringList> escolha = F_PesquisaGlobal5Report->Open();
    if (!escolha || escolha->isEmpty()) return;
    Word_Search->setText(escolha->first());
    Word_SearchExit(Word_Search);
}

void TF_Nota_Entrada_Novo::pgPrincipalChange(QObject* Sender) {
    ui::TabSheet* aba = pgPrincipal->ActivePage();
    // The invoice and Multi CTe tabs search on each visit; the XML tab only while it has no rows,
    // so a loaded list is kept.
    if (aba == tsNotasEntrada || aba == tsMultiCte || (aba == tsImportacaoXML && (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty())))
        btnLocalizaClick(Sender);
    const bool notas = aba == tsNotasEntrada;
    for (QWidget* w : std::initializer_list<QWidget*>{B_Novo, B_Altera, B_Exclui, B_Filtro, BtneDoc}) w->setEnabled(notas);
    // The user's rights are applied after the loop, which would otherwise enable insert and delete
    // for everyone on the invoice tab.
    if (notas) B_Novo->setEnabled(!NO_Insert);
    if (notas) B_Exclui->setEnabled(!NO_Delete);
}
