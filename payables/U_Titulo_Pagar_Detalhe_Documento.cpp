// The Documento tab of the payable-title detail: dates, value and currency, charges and discounts,
// the net value computed as the user types, and the exchange closing of a foreign title.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>

namespace titulo_pagar {

// Works out what is still to be paid on the day hoje, in the title's own currency, from plain
// values and with no database access. Negative amounts in the charge and discount fields count as
// zero. Example: value 1000, fine 20, daily interest 1.50, five days late and no discounts gives
// 1000 + 20 + 7.50 = 1027.50.
double ValorLiquido(const ValoresLiquido& v, core::TDateTime hoje) {
    // A settled title owes nothing, so this test comes before any date or charge is looked at.
    if (v.baixado) return 0;
    // The time of day is dropped on every date compared here; otherwise a title due today would
    // count as late from the first minute after midnight.
    hoje = hoje.datePart();
    // The abatement lowers the base only when positive, so a negative one cannot raise the value.
    const double base = v.abatimento > 0 ? v.valor - v.abatimento : v.valor;
    // A due date on the weekend just before a Monday is paid that Monday without charges; an
    // older weekend is late as any other day.
    core::TDateTime referencia(0);
    if (v.vencimentoOriginal) {
        referencia = v.vencimentoOriginal->datePart();
        if (hoje.toDate().dayOfWeek() == Qt::Monday) {
            // Exact day counts pick only the weekend that has just ended. Due Saturday the 6th and
            // seen on Monday the 8th, the difference is 2 and the reference moves to the 8th, so
            // nothing is late. Due Saturday the 30th of a 31-day month, the difference is 9 and
            // all nine days bear interest.
            const int dia = referencia.toDate().dayOfWeek();
            const double antes = hoje - referencia;
            if (dia == Qt::Saturday && antes == 2) referencia = referencia + 2;
            else if (dia == Qt::Sunday && antes == 1) referencia = referencia + 1;
        }
    }
    // Strictly later: a title paid on its reference date bears no charges.
    const bool atrasado = hoje > referencia;
    // The fine is charged once, whatever the number of days, while the interest below grows with
    // each day after the reference date.
    const double multa = atrasado && v.multa > 0 ? v.multa : 0;
    const double juros = atrasado && v.moraDiaria > 0 ? (hoje - referencia) * v.moraDiaria : 0;
    // Unlike the fine and the daily interest, this fixed amount is added even when the title is
    // not late.
    const double valorJuros = v.valorJuros > 0 ? v.valorJuros : 0;
    double desconto = 0;
    // The discount holds up to and including its limit date, and without a date it is not granted.
    // A percentage is taken on the full value, not on the abated base: 5% of 1000 with an
    // abatement of 100 is 50, not 45.
    if (v.dataDesconto && v.dataDesconto->datePart() >= hoje && v.desconto > 0)
        desconto = v.descontoPercentual ? v.desconto / 100 * v.valor : v.desconto;
    double descontoDiario = 0;
    // The daily discount rewards early payment for each day left until the original due date: 2.00
    // a day paid ten days ahead gives 20.00. On the due date itself it is already zero.
    if (v.vencimentoOriginal && v.vencimentoOriginal->datePart() > hoje && v.descontoDiario > 0)
        descontoDiario = v.descontoDiario * (v.vencimentoOriginal->datePart() - hoje);
    const double soma = base + multa + juros + valorJuros;
    double resultado;
    // Without an abatement both discounts are taken. With one, they exclude each other and the
    // dated discount wins. For value 1000, dated discount 50 and daily discounts totalling 20, the
    // result is 930; with an abatement of 100 it is 900 - 50 = 850, and the 20 is ignored.
    if (v.abatimento <= 0) resultado = soma - desconto - descontoDiario;
    else resultado = desconto <= 0 ? soma - descontoDiario : soma - desconto;
    // In cents, and never below zero however large the discount or abatement.
    return std::max(0.0, core::RoundHalfAway(v.taxaBoleto + resultado, 2));
}

}  // namespace titulo_pagar

namespace {

// Runs on the stored row and the database's own date, so amounts typed but not yet posted do not
// affect it.
const QString kValorAtualizado = QStringLiteral(
    "select /* PRG #4044 */ PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE) )  valor_atualizado\n"
    "  from palun_fin.titulo_pagar t\n"
    " where t.sequencial_titulo_pagar = :sequencial_titulo_pagar");

// With origin 'T' the exchange value passed in comes back unchanged; otherwise the indexed rate
// replaces it. The parameter :HOJE is filled with the issue date when Q_Cotacao opens, so both
// columns refer to that date rather than to the current day.
const QString kCotacao = QStringLiteral(
    "SELECT CASE WHEN :ORIGEM = 'T' THEN :VALOR ELSE PALUN_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,\n"
    "       PALUN_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE\n"
    "  FROM DUAL");

// Keeps an empty date distinct from a real one, which lets ValorLiquido leave out the discounts
// that depend on a missing date.
std::optional<core::TDateTime> dataDoCampo(const db::Field& f) {
    if (f.IsNull()) return std::nullopt;
    return f.AsDateTime();
}

}  // namespace

// Builds the controls first, then the grid that places them, then the two queries. The controls
// get only their field names here; dadosLigados_ gathers them as one list. Their exit handlers are
// attached separately by ligaDocumento, which needs these pointers already set.
void TF_Titulo_Pagar_Detalhe::criaDocumento() {
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Documento"));
    // The three helpers create a control, name its field and register it in dadosLigados_. The
    // optional parent is for the controls that sit inside the exchange panel, so that hiding the
    // panel hides them too.
    auto data = [this](const QString& nome, const QString& campo, QWidget* pai = nullptr) {
        auto* e = new ui::DBDateEdit(pai ? pai : TabSheet1, nome);
        e->setDataField(campo);
        dadosLigados_.push_back(e);
        return e;
    };
    auto edit = [this](const QString& nome, const QString& campo, QWidget* pai = nullptr) {
        auto* e = new ui::DBEdit(pai ? pai : TabSheet1, nome);
        e->setDataField(campo);
        dadosLigados_.push_back(e);
        return e;
    };
    auto texto = [this](const QString& nome, const QString& campo) {
        auto* t = new ui::DBText(TabSheet1, nome);
        t->setDataField(campo);
        dadosLigados_.push_back(t);
        return t;
    };
    Label6 = new ui::Label(TabSheet1, QStringLiteral("Label6"), QStringLiteral("Emissão"));
    DBDateEdit1 = data(QStringLiteral("DBDateEdit1"), QStringLiteral("DATA_EMISSAO"));
    DBDateEdit2 = data(QStringLiteral("DBDateEdit2"), QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    DBDateEdit3 = data(QStringLiteral("DBDateEdit3"), QStringLiteral("DATA_VENCIMENTO"));
    DBEdit4 = edit(QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_INDICE"));
    b_indice = new ui::SpeedButton(TabSheet1, QStringLiteral("b_indice"), QStringLiteral("..."));
    DBTextIndice = texto(QStringLiteral("DBTextIndice"), QStringLiteral("DESCRICAO_INDICE"));
    DBEdit7 = edit(QStringLiteral("DBEdit7"), QStringLiteral("VALOR"));
    dbMultaPerc = edit(QStringLiteral("dbMultaPerc"), QStringLiteral("JUROS_MULTA"));
    DBEdit8 = edit(QStringLiteral("DBEdit8"), QStringLiteral("MULTA"));
    dbMoraPerc = edit(QStringLiteral("dbMoraPerc"), QStringLiteral("JUROS_MORA"));
    DBEdit9 = edit(QStringLiteral("DBEdit9"), QStringLiteral("MORA_DIARIA"));
    DBEdit12 = edit(QStringLiteral("DBEdit12"), QStringLiteral("VALOR_JUROS"));
    AdrockDBCalcEdit4 = edit(QStringLiteral("AdrockDBCalcEdit4"), QStringLiteral("DESCONTO"));
    // Created without a helper, so it has to be added to dadosLigados_ by hand, as do the two
    // memos further down.
    DBComboBox1 = new ui::DBComboBox(TabSheet1, QStringLiteral("DBComboBox1"));
    DBComboBox1->setDataField(QStringLiteral("DESC_TIPO_DESCONTO"));
    // CalculaValorLiquidoLocal compares the field with "%" literally; other text makes the
    // discount a plain amount. Changing this item means changing that comparison and the one in
    // AdrockDBCalcEdit4Exit.
    DBComboBox1->setItems({QStringLiteral("%"), QStringLiteral("$")});
    dadosLigados_.push_back(DBComboBox1);
    DBDateEdit4 = data(QStringLiteral("DBDateEdit4"), QStringLiteral("DATA_DESCONTO"));
    DBEdit16 = edit(QStringLiteral("DBEdit16"), QStringLiteral("DESCONTO_DIARIO"));
    DBEdit14 = edit(QStringLiteral("DBEdit14"), QStringLiteral("DESPESAS"));
    DBTextAbatimento = texto(QStringLiteral("DBTextAbatimento"), QStringLiteral("ABATIMENTO"));
    dbEdtTaxaBoleto = edit(QStringLiteral("dbEdtTaxaBoleto"), QStringLiteral("TAXA_BOLETO"));
    DBEdit11 = edit(QStringLiteral("DBEdit11"), QStringLiteral("NUMERO_TITULO_BANCO"));
    DBEdit10 = edit(QStringLiteral("DBEdit10"), QStringLiteral("CODIGO_BANCO"));
    b_Banco = new ui::SpeedButton(TabSheet1, QStringLiteral("b_Banco"), QStringLiteral("..."));
    DBTextBanco = texto(QStringLiteral("DBTextBanco"), QStringLiteral("NOME_BANCO"));
    DBTextValorAtualizado = texto(QStringLiteral("DBTextValorAtualizado"), QStringLiteral("VALOR_ATUALIZADO"));
    DBTextValorLiquido = texto(QStringLiteral("DBTextValorLiquido"), QStringLiteral("VALOR_LIQUIDO"));
    Label45 = new ui::Label(TabSheet1, QStringLiteral("Label45"), QStringLiteral("Cotação Dia"));
    DBText28 = texto(QStringLiteral("DBText28"), QStringLiteral("COTACAO_DIA"));
    // Starts with no visibility rule of its own; AtualizaFechamentoCambio shows or hides it
    // according to the title's currency.
    pnlFechamentoCambio = new ui::Panel(TabSheet1, QStringLiteral("pnlFechamentoCambio"));
    cxDBDateEdit1 = data(QStringLiteral("cxDBDateEdit1"), QStringLiteral("DATA_FECHAMENTO_CAMBIO"), pnlFechamentoCambio);
    DBEdit3 = edit(QStringLiteral("DBEdit3"), QStringLiteral("VALOR_FECHAMENTO_CAMBIO"), pnlFechamentoCambio);
    {
        auto* l = new QHBoxLayout(pnlFechamentoCambio);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new ui::Label(pnlFechamentoCambio, {}, QStringLiteral("Fechamento Câmbio")));
        l->addWidget(cxDBDateEdit1);
        l->addWidget(DBEdit3);
    }
    DBMemo1 = new ui::DBMemo(TabSheet1, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo2 = new ui::DBMemo(TabSheet1, QStringLiteral("DBMemo2"));
    DBMemo2->setDataField(QStringLiteral("OBSERVACAO_PAGFOR"));
    dadosLigados_.push_back(DBMemo1);
    dadosLigados_.push_back(DBMemo2);

    auto* g = new QGridLayout(TabSheet1);
    // One grid row: label, control and an optional widget at its right, null when there is none.
    struct Linha {
        QWidget* rotulo;
        QWidget* controle;
        QWidget* extra;
    };
    auto r = [this](const char* t) { return new ui::Label(TabSheet1, {}, QString::fromUtf8(t)); };
    // The position in each array is the grid row. The currency description is placed in row 3 and
    // the bank name in row 7 by fixed numbers, so moving "Moeda" or "Banco" requires changing
    // those numbers too. Both arrays fill rows 0 to 9, and the widgets below them start at row 10.
    const Linha esquerda[] = {
        {Label6, DBDateEdit1, nullptr},        {r("Vencto Original"), DBDateEdit2, nullptr},
        {r("Vencimento"), DBDateEdit3, nullptr}, {r("Moeda"), DBEdit4, b_indice},
        {r("Valor"), DBEdit7, nullptr},        {r("Multa %"), dbMultaPerc, nullptr},
        {r("Multa"), DBEdit8, nullptr},        {r("Juros %"), dbMoraPerc, nullptr},
        {r("Mora Diária"), DBEdit9, nullptr},  {r("Valor Juros"), DBEdit12, nullptr},
    };
    const Linha direita[] = {
        {r("Desconto"), AdrockDBCalcEdit4, DBComboBox1}, {r("Data Desconto"), DBDateEdit4, nullptr},
        {r("Desconto Diário"), DBEdit16, nullptr},       {r("Despesas"), DBEdit14, nullptr},
        {r("Abatimento"), DBTextAbatimento, nullptr},    {r("Taxa Boleto"), dbEdtTaxaBoleto, nullptr},
        {r("Nº Título Banco"), DBEdit11, nullptr},       {r("Banco"), DBEdit10, b_Banco},
        {r("Valor Atualizado"), DBTextValorAtualizado, nullptr}, {r("Valor Líquido"), DBTextValorLiquido, nullptr},
    };
    int i = 0;
    for (const Linha& l : esquerda) {
        g->addWidget(l.rotulo, i, 0);
        g->addWidget(l.controle, i, 1);
        if (l.extra) g->addWidget(l.extra, i, 2);
        ++i;
    }
    g->addWidget(DBTextIndice, 3, 3);
    i = 0;
    for (const Linha& l : direita) {
        g->addWidget(l.rotulo, i, 4);
        g->addWidget(l.controle, i, 5);
        if (l.extra) g->addWidget(l.extra, i, 6);
        ++i;
    }
    g->addWidget(DBTextBanco, 7, 7);
    g->addWidget(Label45, 10, 0);
    g->addWidget(DBText28, 10, 1, 1, 2);
    g->addWidget(pnlFechamentoCambio, 10, 4, 1, 4);
    g->addWidget(new ui::Label(TabSheet1, {}, QStringLiteral("Observação")), 11, 0);
    g->addWidget(DBMemo1, 12, 0, 1, 4);
    g->addWidget(new ui::Label(TabSheet1, {}, QStringLiteral("Observação PagFor")), 11, 4);
    g->addWidget(DBMemo2, 12, 4, 1, 4);
    // The spare width goes to the columns holding the currency description and the bank name, not
    // to the entry fields.
    g->setColumnStretch(3, 1);
    g->setColumnStretch(7, 1);

    Q_ValorAtualizado = consultas::Cria(q_valor_atualizado_, QStringLiteral("Q_ValorAtualizado"), kValorAtualizado);
    Q_Cotacao = consultas::Cria(q_cotacao_, QStringLiteral("Q_Cotacao"), kCotacao);
    // Parameters are bound on each opening from the current record, so a caller only has to close
    // and reopen the query after a field changes.
    Q_Cotacao->BeforeOpen = [this](db::DataSet&) {
        db::Query& d = *Q_Cotacao;
        d.ParamByName(QStringLiteral("ORIGEM")).setAsString(RG_Origem->Value());
        d.ParamByName(QStringLiteral("VALOR")).setValue(campo("VALOR_CAMBIO").Value());
        d.ParamByName(QStringLiteral("HOJE")).setValue(campo("DATA_EMISSAO").Value());
        d.ParamByName(QStringLiteral("CODIGO_INDICE")).setValue(campo("CODIGO_INDICE").Value());
    };
    Q_Cotacao->AfterOpen = [](db::DataSet& d) {
        for (const char* c : {"VALOR_CAMBIO", "COTACAO_HOJE"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00"));
    };
}

// Attaches the exit handlers that keep the computed fields in step with the typing. Must run after
// criaDocumento, since it dereferences the controls created there.
void TF_Titulo_Pagar_Detalhe::ligaDocumento() {
    dbMultaPerc->OnExit = [this](QObject* s) { dbMultaPercExit(s); };
    DBEdit8->OnExit = [this](QObject* s) { DBEdit8Exit(s); };
    // Shares the fine's handler because that one checks the discount date before it recalculates.
    DBDateEdit4->OnExit = [this](QObject* s) { DBEdit8Exit(s); };
    dbMoraPerc->OnExit = [this](QObject* s) { dbMoraPercExit(s); };
    DBEdit9->OnExit = [this](QObject* s) { DBEdit9Exit(s); };
    DBEdit12->OnExit = [this](QObject* s) { DBEdit12Exit(s); };
    DBEdit16->OnExit = [this](QObject* s) { DBEdit16Exit(s); };
    AdrockDBCalcEdit4->OnExit = [this](QObject* s) { AdrockDBCalcEdit4Exit(s); };
    DBComboBox1->OnExit = [this](QObject* s) { DBComboBox1Exit(s); };
    dbEdtTaxaBoleto->OnExit = [this](QObject* s) { dbEdtTaxaBoletoExit(s); };
    DBEdit7->OnExit = [this](QObject* s) { DBEdit7Exit(s); };
    // Leaving the closing value runs the same chain as leaving the title value, including the
    // totals of a new title.
    DBEdit3->OnExit = [this](QObject* s) { DBEdit7Exit(s); };
    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    DBDateEdit2->OnExit = [this](QObject* s) { DBDateEdit2Exit(s); };
    DBDateEdit3->OnExit = [this](QObject* s) { DBDateEdit3Exit(s); };
}

// Collects the record's current field values, including unsaved ones, for ValorLiquido. The
// percentages JUROS_MULTA and JUROS_MORA are not read: they count only once their exit handlers
// have turned them into MULTA and MORA_DIARIA. DESPESAS does not enter the net value either.
double TF_Titulo_Pagar_Detalhe::CalculaValorLiquidoLocal() {
    titulo_pagar::ValoresLiquido v;
    v.baixado = !campo("DATA_BAIXA").IsNull();
    v.valor = campo("VALOR").AsFloat();
    v.abatimento = campo("ABATIMENTO").AsFloat();
    v.multa = campo("MULTA").AsFloat();
    v.moraDiaria = campo("MORA_DIARIA").AsFloat();
    v.valorJuros = campo("VALOR_JUROS").AsFloat();
    v.desconto = campo("DESCONTO").AsFloat();
    v.descontoDiario = campo("DESCONTO_DIARIO").AsFloat();
    v.taxaBoleto = campo("TAXA_BOLETO").AsFloat();
    v.descontoPercentual = campo("DESC_TIPO_DESCONTO").AsString() == QLatin1String("%");
    v.dataDesconto = dataDoCampo(campo("DATA_DESCONTO"));
    v.vencimentoOriginal = dataDoCampo(campo("DATA_VENCIMENTO_ORIGINAL"));
    return titulo_pagar::ValorLiquido(v, core::Date());
}

// Refreshes two figures with different sources: VALOR_ATUALIZADO comes from the database and
// reflects the saved title, while VALOR_LIQUIDO is computed from the fields on screen. They may
// therefore differ until the record is saved.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido() {
    Q_ValorAtualizado->Close();
    Q_ValorAtualizado->ParamByName(QStringLiteral("sequencial_titulo_pagar")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_ValorAtualizado->Open();
    // When the title is only being viewed the query is still refreshed, but no field of the record
    // is written.
    if (!emEdicao()) return;
    // A title not yet in the table returns no row and gets a null here; DBEdit7Exit fills the
    // field afterwards for a new title.
    campo("VALOR_ATUALIZADO").setValue(Q_ValorAtualizado->IsEmpty() ? db::Variant()
                                                                     : Q_ValorAtualizado->Fields(0).Value());
    campo("VALOR_LIQUIDO").setAsFloat(CalculaValorLiquidoLocal());
}

// Gets the rate for the server's current day, without its time. A null rate becomes 0 so that the
// caller can multiply by it directly, and the product is then 0.
double TF_Titulo_Pagar_Detalhe::ValorIndiceDataServidor(const db::Variant& Indice) {
    const db::Variant v = db::selectValue(titulo().database().connection(),
                                          QStringLiteral("SELECT PALUN_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL"),
                                          {Indice, db::Variant::fromValue(DataHoraServidor().datePart())});
    return core::VarIsNull(v) ? 0 : core::VarToFloat(v);
}

// Hands the currency symbol back through Texto, replacing whatever it held.
void TF_Titulo_Pagar_Detalhe::BuscaCifraIndice(QString& Texto, const db::Variant& Indice) {
    Texto = db::selectValue(titulo().database().connection(),
                            QStringLiteral("SELECT CIFRA FROM PALUN_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"), {Indice})
                .toString();
}

// Shows the exchange closing for a title whose currency is not the national one. When the panel is
// hidden, it also removes closing data left from an earlier choice of currency.
void TF_Titulo_Pagar_Detalhe::AtualizaFechamentoCambio() {
    bool visivel = false;
    try {
        const db::Variant nacional = db::selectValue(titulo().database().connection(),
                                                     QStringLiteral("SELECT /*PRG #4044*/ moeda_nacional FROM palun.config_palun"));
        // MainTable is tested first because the field access that follows depends on it.
        visivel = MainTable && !core::VarIsNull(nacional) && campo("CODIGO_INDICE").AsFloat() != core::VarToFloat(nacional);
    } catch (const std::exception&) {
        visivel = false;
    }
    pnlFechamentoCambio->setVisible(visivel);
    if (visivel || !MainTable) return;
    // Only a title that may be changed and still holds a closing is touched: a title shown for
    // viewing is never put in edit here.
    const bool temFechamento = !campo("DATA_FECHAMENTO_CAMBIO").IsNull() || campo("VALOR_FECHAMENTO_CAMBIO").AsFloat() != 0;
    if (!temFechamento || (!AtivaOuDesativa && !emEdicao())) return;
    // The record must be in edit before the fields are changed; one already being edited is left
    // in its present state.
    if (!emEdicao()) titulo().Edit();
    // The date becomes null and the value zero, the same state temFechamento tests for, so a later
    // call finds nothing to clear and does not put the title in edit again.
    campo("DATA_FECHAMENTO_CAMBIO").Clear();
    campo("VALOR_FECHAMENTO_CAMBIO").setAsFloat(0);
}

// Requires the discount limit not to pass DATA_VENCIMENTO, the current due date rather than the
// original one. Equal dates are accepted: a limit on the 10th passes for a title due on the 10th,
// and one on the 11th is refused. If either date is empty there is nothing to compare.
void TF_Titulo_Pagar_Detalhe::verificaDataDesconto() {
    if (campo("DATA_DESCONTO").IsNull() || campo("DATA_VENCIMENTO").IsNull()) return;
    if (campo("DATA_VENCIMENTO").AsDateTime() >= campo("DATA_DESCONTO").AsDateTime()) return;
    ui::MessageDlg(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"),
                   ui::mtInformation, ui::mbOK);
    // With the date cleared, ValorLiquido no longer grants the discount until a new limit is
    // entered.
    if (emEdicao()) campo("DATA_DESCONTO").Clear();
    if (DBDateEdit4->CanFocus()) FocaControle(DBDateEdit4);
}

// Turns the fine percentage into an amount: 2% of 1500 gives 30. Without a positive percentage, an
// amount typed directly in MULTA is kept.
void TF_Titulo_Pagar_Detalhe::dbMultaPercExit(QObject*) {
    if (emEdicao() && campo("JUROS_MULTA").AsFloat() > 0)
        campo("MULTA").setAsFloat(campo("JUROS_MULTA").AsFloat() * campo("VALOR").AsFloat() / 100);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit8Exit(QObject*) {
    // The check goes first because it may clear the discount date, and the net value must be
    // computed from what remains.
    verificaDataDesconto();
    Calcula_Valor_Liquido();
}

// The percentage is per day: 0.1% of 1500 sets MORA_DIARIA to 1.50 for each day late. DBEdit7Exit
// calls this as well, so a new title value updates the daily amount.
void TF_Titulo_Pagar_Detalhe::dbMoraPercExit(QObject*) {
    if (!emEdicao()) return;
    if (campo("JUROS_MORA").AsFloat() > 0)
        campo("MORA_DIARIA").setAsFloat(campo("JUROS_MORA").AsFloat() * campo("VALOR").AsFloat() / 100);
    // Daily interest and a fixed interest amount exclude each other. Here the daily one wins; in
    // DBEdit12Exit the fixed one does, so the field just left prevails.
    if (campo("MORA_DIARIA").AsFloat() != 0 && campo("VALOR_JUROS").AsFloat() != 0) campo("VALOR_JUROS").setAsFloat(0);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit9Exit(QObject*) { Calcula_Valor_Liquido(); }

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit(QObject*) {
    if (!emEdicao()) return;
    if (campo("VALOR_JUROS").AsFloat() != 0 && campo("MORA_DIARIA").AsFloat() != 0) {
        campo("MORA_DIARIA").setAsFloat(0);
        // The percentage has to go along with the daily amount. If it stayed, the next
        // dbMoraPercExit would rebuild MORA_DIARIA from it and erase the fixed interest just
        // typed.
        campo("JUROS_MORA").setAsFloat(0);
    }
    Calcula_Valor_Liquido();
}

// A daily discount replaces the dated one. The limit date is cleared too, since it has meaning
// only for DESCONTO.
void TF_Titulo_Pagar_Detalhe::DBEdit16Exit(QObject*) {
    if (!emEdicao()) return;
    if (campo("DESCONTO_DIARIO").AsFloat() > 0 && campo("DESCONTO").AsFloat() > 0) {
        campo("DESCONTO").setAsFloat(0);
        campo("DATA_DESCONTO").Clear();
    }
    Calcula_Valor_Liquido();
}

// Opens or closes the fields that depend on the discount and steers the focus: with a discount to
// its type, without one straight to the daily discount.
void TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit(QObject*) {
    if (!emEdicao()) return;
    // The net value stops at zero; the clerk is told that the discount covers the whole title.
    const bool percentual = campo("DESC_TIPO_DESCONTO").AsString() == QLatin1String("%");
    const double desconto = campo("DESCONTO").AsFloat();
    // Only a warning: the typed discount stays and the steps below go on. A percentage is measured
    // against 100 and an amount against the title value, so 120 triggers it as "%" but not as "$"
    // on a title of 1000.
    if (desconto > 0 && (percentual ? desconto > 100 : desconto > campo("VALOR").AsFloat()))
        ui::MessageDlg(QStringLiteral("Atenção! O desconto informado é maior que o valor do título: o valor líquido fica em zero."),
                       ui::mtWarning, ui::mbOK);
    if (campo("DESCONTO").AsFloat() != 0) {
        // Enabling comes before the focus change because a disabled control cannot receive the
        // focus.
        DBDateEdit4->setEnabled(true);
        DBComboBox1->setEnabled(true);
        DBComboBox1->setColor(ui::clWindow);
        FocaControle(DBComboBox1);
        // The mirror of DBEdit16Exit: entering a dated discount drops the daily one.
        if (campo("DESCONTO_DIARIO").AsFloat() != 0) campo("DESCONTO_DIARIO").setAsFloat(0);
    } else {
        campo("DATA_DESCONTO").Clear();
        DBDateEdit4->setEnabled(false);
        DBComboBox1->setEnabled(false);
        DBComboBox1->setColor(ui::clMenu);
        FocaControle(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

// Continues the path begun in AdrockDBCalcEdit4Exit, from the discount type to its limit date. The
// discount is tested again here and the date field set accordingly, so both handlers must keep the
// same rule.
void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit(QObject*) {
    if (!emEdicao()) return;
    if (campo("DESCONTO").AsFloat() != 0) {
        DBDateEdit4->setEnabled(true);
        FocaControle(DBDateEdit4);
        if (campo("DESCONTO_DIARIO").AsFloat() != 0) campo("DESCONTO_DIARIO").setAsFloat(0);
    } else {
        campo("DATA_DESCONTO").Clear();
        DBDateEdit4->setEnabled(false);
        FocaControle(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(QObject*) {
    if (emEdicao() && campo("TAXA_BOLETO").AsFloat() != 0) Calcula_Valor_Liquido();
}

// The title value is the base of both percentages, so fine and daily interest are rebuilt before
// anything else uses them. The totals further down are filled only for a title being inserted; an
// existing one keeps those it has.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(QObject* Sender) {
    GeraCustoTituloPagar();
    dbMultaPercExit(Sender);
    dbMoraPercExit(Sender);
    if (titulo().State() != db::DataSetState::Insert) return;
    // Reopening makes BeforeOpen bind the origin, issue date and currency as they stand now.
    Q_Cotacao->Close();
    Q_Cotacao->Open();
    const double taxa = ValorIndiceDataServidor(campo("CODIGO_INDICE").Value());
    const double valor = campo("VALOR").AsFloat();
    // The two totals swap roles according to the currency code. For a value of 100 at a rate of 5,
    // a code other than 1 gives VALOR_TOTAL 100 and VALOR_TITULO 500; code 1 puts the typed value
    // in VALOR_TITULO and the multiplied one in VALOR_TOTAL.
    if (campo("CODIGO_INDICE").AsFloat() != 1) {
        campo("VALOR_TOTAL").setAsFloat(valor);
        campo("VALOR_TITULO").setAsFloat(valor * taxa);
    } else {
        campo("VALOR_TOTAL").setAsFloat(valor * taxa);
        campo("VALOR_TITULO").setAsFloat(valor);
    }
    // Must stay after the two handlers called above: their recalculation writes VALOR_ATUALIZADO
    // from the database, which has no row yet for an unsaved title.
    campo("VALOR_ATUALIZADO").setAsFloat(valor * taxa);
    // Nothing has been paid on a new title, so the open amount is the whole value.
    campo("VALOR_ABERTO").setAsFloat(valor);
    campo("VALOR_CAMBIO").setValue(Q_Cotacao->FieldByName(QStringLiteral("VALOR_CAMBIO")).Value());
    campo("COTACAO_HOJE").setValue(Q_Cotacao->FieldByName(QStringLiteral("COTACAO_HOJE")).Value());
}

// Brings all that depends on the currency up to date: description, display formats, the quote of
// the day and the exchange panel. The part after the edit block also serves a title being viewed.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(QObject*) {
    if (emEdicao()) {
        if (!DBEdit4->text().trimmed().isEmpty())
            campo("DESCRICAO_INDICE").setAsString(BuscaCampo(QStringLiteral("PALUN_FIN.indice"), QStringLiteral("Descricao"),
                                                             QStringLiteral("Codigo_indice"), {}, campo("CODIGO_INDICE").Value())
                                                      .toString());
        else {
            ui::MessageDlg(QStringLiteral("Moeda Inválida"), ui::mtWarning, ui::mbOK);
            FocaControle(DBEdit4);
        }
        // The other amounts take over the format of VALOR, so that they are shown alike.
        const QString formato = campo("VALOR").DisplayFormat();
        for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) campo(c).setDisplayFormat(formato);
    }
    const db::Variant nacional = BuscaConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    const db::Variant estrangeira = BuscaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"));
    const db::Field& indice = campo("CODIGO_INDICE");
    // True for a currency that is neither of the two configured ones. A missing setting excludes
    // nothing, and a title without a currency never qualifies.
    const bool outra = !indice.IsNull() && (core::VarIsNull(nacional) || indice.AsFloat() != core::VarToFloat(nacional))
                       && (core::VarIsNull(estrangeira) || indice.AsFloat() != core::VarToFloat(estrangeira));
    if (outra) {
        // The database returns date and rate already joined as text, with three decimals, ready
        // for display.
        const db::Variant cotacao = db::selectValue(
            titulo().database().connection(),
            QStringLiteral("SELECT /*PRG #4044*/ trunc(sysdate) || ' - ' || "
                           "TO_CHAR(palun_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9990D000') Cotacao_Dia From dual"),
            {indice.Value()});
        if (emEdicao()) campo("COTACAO_DIA").setValue(cotacao);
    }
    Label45->setVisible(outra);
    DBText28->setVisible(outra);
    // Uses a wider test than the quote above: the configured foreign currency shows no quote line
    // but does show the closing panel.
    AtualizaFechamentoCambio();
}

// Proposes the original due date as the current one, only while the latter is empty, so a due date
// already entered or renegotiated is not overwritten.
void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(QObject*) {
    if (!DBDateEdit3->CanFocus() || !campo("DATA_VENCIMENTO").IsNull() || campo("DATA_VENCIMENTO_ORIGINAL").IsNull()) return;
    if (emEdicao()) campo("DATA_VENCIMENTO").setValue(campo("DATA_VENCIMENTO_ORIGINAL").Value());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(QObject*) {
    if (campo("DATA_VENCIMENTO").IsNull()) {
        // The abort keeps the focus on the due date.
        ui::MessageDlg(QStringLiteral("Atenção! Informe a data de vencimento! "), ui::mtInformation, ui::mbOK);
        core::Abort();
    }
    // A new due date may now fall before the discount limit, so that rule is checked again from
    // this side.
    if (!DBDateEdit4->text().trimmed().isEmpty()) verificaDataDesconto();
}
