/*
 * Creates a series of payable titles from the title open in the detail form. The OK click runs in
 * two phases: it first works out each number and due date and checks them against stored titles
 * and the invoice total, then writes titles and cost rows in one transaction. The title number is
 * split by a query and rebuilt with a rising counter, and cost rows are copied or shared out to
 * fit each instalment. Current title values come from the detail form's MainTable, so that form
 * must be open. Afterwards v_new_sequencial holds the last key written, or 0 after a failed write.
 */
#include "payables/U_GerarParcelasContasPagar.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rateio.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <cmath>

#include <QGridLayout>
#include <QHBoxLayout>

TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar = nullptr;

namespace {

// More instalments than this is a typing error, not a payment plan.
constexpr qint64 kMaximoParcelas = 999;

}  // namespace

namespace titulo_pagar {

// Builds the number of the i-th new instalment by adding i to the title's own. With prefix 123,
// instalment 1 and suffix 4, i = 2 gives 123-3/4. The result is written with "-" and then "/",
// whichever separators the title used.
QString NumeroParcela(const NumeroPartido& partes, int i) {
    // A missing instalment part counts as 1, so the first new title becomes number 2.
    const QString parcela = partes.parcela.isEmpty() ? QStringLiteral("1") : partes.parcela;
    bool inteiro = false;
    const qint64 primeira = parcela.toLongLong(&inteiro);
    qint64 contador = 0;
    // A part that is not a whole number counts as 0, so the series starts at 1. The sum is checked
    // because signed overflow is undefined: a part of 9223372036854775807 has no successor and
    // raises the error.
    if (__builtin_add_overflow(inteiro ? primeira : 0, qint64(i), &contador))
        throw core::EConvertError(QStringLiteral("A parcela %1 do título é grande demais para numerar as parcelas seguintes!").arg(parcela));
    QString numero = partes.prefixo + QLatin1Char('-') + QString::number(contador);
    if (!partes.sufixo.isEmpty()) numero += QLatin1Char('/') + partes.sufixo;
    return numero;
}

// Returns one value per cost row, in the same order, for an instalment worth valor. Rows are kept
// unchanged where possible, with the last one absorbing the difference; where that would spoil a
// row, all are shared in proportion. An empty list stays empty.
QList<double> CopiaCustos(const QList<double>& custos, double valor) {
    if (custos.isEmpty()) return {};
    // Rows without any share give no proportion: the last one takes the whole value.
    bool algum = false;
    // A row has a share when it rounds to at least one cent: 0.004 counts as none, and so does a
    // negative value.
    for (double v : custos) algum = algum || std::llround(v * 100) > 0;
    if (!algum) return core::RateiaComResto(valor, QList<double>(custos.size(), 0.0));
    // In whole cents: a row or a value with a fraction of a cent cannot be copied as it is.
    auto centavos = [](double v, qint64& c) {
        // Compares the value in cents with its rounded form. 10.25 gives 1025 and passes, while
        // 10.255 lies half a cent from a whole one and fails. The tolerance only absorbs the
        // binary error of the multiplication.
        c = std::llround(core::RoundHalfAway(v, 2) * 100);
        return std::fabs(v * 100 - double(c)) < 1e-6;
    };
    qint64 total = 0, soma = 0;
    // One fractional amount, whether the instalment's value or a row, is enough to rule out the
    // plain copy.
    bool inteiros = centavos(valor, total);
    QList<qint64> linhas;
    for (double v : custos) {
        qint64 c = 0;
        inteiros = centavos(v, c) && inteiros;
        linhas << c;
        soma += c;
    }
    // The rows as they are, the last one taking the difference, while every row that had a share
    // keeps one and a row of 0 stays 0.
    if (inteiros) {
        // Rows of 60.00 and 40.00 for a value of 120.00: the sum is 10000 cents, the total 12000,
        // so the last row becomes 60.00. When the value equals the sum, the difference is 0 and
        // the rows come back unchanged.
        linhas.last() += total - soma;
        bool sadio = true;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            const bool tinha = std::llround(custos[i] * 100) > 0;
            // Rows of 60.00 and 40.00 for a value of 50.00 would leave the last at -10.00, so the
            // copy is rejected and proportion gives 30.00 and 20.00. Rows of 100.00 and 0.00 for
            // 120.00 fail too, because the row of 0 would receive 20.00.
            sadio = sadio && (tinha ? linhas[i] > 0 : linhas[i] == 0);
        }
        if (sadio) {
            QList<double> copia;
            // The cents add up to the total exactly; only here do they become amounts again.
            for (qint64 c : linhas) copia << double(c) / 100.0;
            return copia;
        }
    }
    // Otherwise the rows in proportion to the value, in whole cents by the largest remainder.
    return core::RateiaCentavos(valor, custos);
}

}  // namespace titulo_pagar

namespace {

// The position of the first "-" or "/" of a text, 0 when it has none.
#define SEPARADOR(x) \
    "CASE WHEN INSTR(" x ", '-') = 0 THEN INSTR(" x ", '/') WHEN INSTR(" x ", '/') = 0 THEN INSTR(" x ", '-') " \
    "ELSE LEAST(INSTR(" x ", '-'), INSTR(" x ", '/')) END"

// Splits a title number at its first two separators. For 123-1/4, P1 is 4, the rest is 1/4 and P2
// is 2, which gives prefix 123, instalment 1 and suffix 4. A number ending in its separator has a
// null rest, and so a null P2: hence the NVL. The three columns are read by position in
// partirNumero, so their order matters.
const QString kPartes = QStringLiteral(
    "SELECT /*PRG #6123*/ CASE WHEN P1 = 0 THEN NULL ELSE SUBSTR(N, 1, P1 - 1) END PREFIXO,\n"
    "       CASE WHEN P1 = 0 THEN N WHEN NVL(P2, 0) = 0 THEN RESTO ELSE SUBSTR(RESTO, 1, P2 - 1) END PARCELA,\n"
    "       CASE WHEN P1 = 0 OR NVL(P2, 0) = 0 THEN NULL ELSE SUBSTR(RESTO, P2 + 1) END SUFIXO\n"
    "  FROM (SELECT N, P1, RESTO, " SEPARADOR("RESTO") " P2\n"
    "          FROM (SELECT N, P1, CASE WHEN P1 = 0 THEN NULL ELSE SUBSTR(N, P1 + 1) END RESTO\n"
    "                  FROM (SELECT :NUMERO N, " SEPARADOR(":NUMERO") " P1 FROM DUAL)))");
#undef SEPARADOR

// A copy of the title (TITULO) under the instalment's key, number, due date, value and origin.
const QString kInsereParcela = QStringLiteral(
    "INSERT /*PRG#6123*/ INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO,\n"
    "  VALOR, ORIGEM, DATA_EMISSAO, CODIGO_EMPRESA_LOCAL, CODIGO_USUARIO, USUARIO_CRIACAO, SITUACAO_APROVACAO, CODIGO_EMPENHO,\n"
    "  CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS,\n"
    "  CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA,\n"
    "  JUROS_MULTA, JUROS_MORA, ID_CONTRATO, VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR,\n"
    "  DIGITO_AGENCIA_FORNECEDOR, CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, TIPO_DOCUMENTO,\n"
    "  FINALIDADE_DOC, TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, NOSSO_NUMERO)\n"
    "SELECT :CHAVE, :NUMERO, :VENCIMENTO, :VENCIMENTO, :VALOR, :ORIGEM, NVL(:EMISSAO, T.DATA_EMISSAO),\n"
    "  NVL(:LOCAL, T.CODIGO_EMPRESA_LOCAL), UID, USER, 'N', T.CODIGO_EMPENHO,\n"
    "  T.CODIGO_FORNECEDOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.TIPO_DESCONTO, T.DATA_DESCONTO, T.SEQUENCIAL_ESPECIE_TITULO, T.ABATIMENTO,\n"
    "  T.DESPESAS, T.CODIGO_EMPRESA, T.CODIGO_INDICE, T.NUMERO_TITULO_BANCO, T.CODIGO_OBJETO_CUSTO, T.CODIGO_BANCO, T.DESCONTO_DIARIO,\n"
    "  T.SEQUENCIAL_NOTA_ENTRADA, T.JUROS_MULTA, T.JUROS_MORA, T.ID_CONTRATO, T.VALOR_JUROS, T.OBSERVACAO, T.MODALIDADE_PAGAMENTO,\n"
    "  T.CAMPO_LIVRE, T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR, T.CODIGO_BANCO_FORNECEDOR, T.CONTA_CORRENTE_FORNECEDOR,\n"
    "  T.DIGITO_CONTA_FORNECEDOR, T.TIPO_DOCUMENTO, T.FINALIDADE_DOC, T.TIPO_CONTA, T.INSTRUCAO, T.CARTEIRA, T.FATOR_VENCIMENTO,\n"
    "  T.DIGITO_CODIGO_BARRA, T.NOSSO_NUMERO\n"
    "  FROM PALUN_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :TITULO");

// The single gate to the open title. It turns a missing form or table into a readable error
// instead of a null dereference, and returns a reference that needs no further test.
TF_Titulo_Pagar_Detalhe& detalhe() {
    if (!F_Titulo_Pagar_Detalhe || !F_Titulo_Pagar || !F_Titulo_Pagar_Detalhe->MainTable)
        throw core::Exception(QStringLiteral("Geração de parcelas não disponível sem o título aberto."));
    return *F_Titulo_Pagar_Detalhe;
}

// Returns a live field of the title's current row, not a copy: its value follows any later move or
// refresh of MainTable.
db::Field& doTitulo(const char* nome) { return detalhe().MainTable->FieldByName(QLatin1String(nome)); }

}  // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QWidget* owner)
    : TF_Single_Form(owner, QStringLiteral("F_GerarParcelasContasPagar")) {
    setCaption(QStringLiteral("Gerar Parcelas Contas Pagar"));
    B_OK = CriaBotao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Grava e fecha a tela"));
    auto* g = new QGridLayout;
    Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
    Label7 = new ui::Label(this, QStringLiteral("Label7"));
    Label7->setFontStyle(ui::fsBold);
    AdrockRadioGroup1 = new ui::RadioGroup(this, QStringLiteral("AdrockRadioGroup1"), QStringLiteral("Prazo"));
    AdrockRadioGroup1->setItems({QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")});
    cxDateEdit1 = new ui::DateEdit(this, QStringLiteral("cxDateEdit1"));
    edtDiaFixo = new ui::Edit(this, QStringLiteral("edtDiaFixo"));
    Edit2 = new ui::Edit(this, QStringLiteral("Edit2"));
    Edit2->setText(QStringLiteral("30"));
    cxRadioGroup1 = new ui::RadioGroup(this, QStringLiteral("cxRadioGroup1"), QStringLiteral("Origem"));
    cxRadioGroup1->setItems({QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")});
    // The panel groups the fields used by a forecast only, so they can be shown and hidden
    // together.
    Panel2 = new ui::Panel(this, QStringLiteral("Panel2"));
    EditEmpresaLocal = new ui::Edit(Panel2, QStringLiteral("EditEmpresaLocal"));
    B_Local = new ui::SpeedButton(Panel2, QStringLiteral("B_Local"), QStringLiteral("..."));
    LabelEmpresaLocal = new ui::Label(Panel2, QStringLiteral("LabelEmpresaLocal"));
    cxDateEdit2 = new ui::DateEdit(Panel2, QStringLiteral("cxDateEdit2"));
    auto* previsao = new QGridLayout(Panel2);
    previsao->addWidget(new ui::Label(Panel2, {}, QStringLiteral("Local")), 0, 0);
    previsao->addWidget(EditEmpresaLocal, 0, 1);
    previsao->addWidget(B_Local, 0, 2);
    previsao->addWidget(LabelEmpresaLocal, 0, 3);
    previsao->addWidget(new ui::Label(Panel2, {}, QStringLiteral("Emissão")), 1, 0);
    previsao->addWidget(cxDateEdit2, 1, 1);
    previsao->setColumnStretch(3, 1);
    g->addWidget(new ui::Label(this, {}, QStringLiteral("Parcelas")), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new ui::Label(this, {}, QStringLiteral("Valor Parcela")), 0, 2);
    g->addWidget(Label7, 0, 3);
    g->addWidget(AdrockRadioGroup1, 1, 0, 1, 2);
    auto* prazos = new QHBoxLayout;
    prazos->addWidget(cxDateEdit1);
    prazos->addWidget(edtDiaFixo);
    prazos->addWidget(Edit2);
    prazos->addStretch(1);
    g->addLayout(prazos, 1, 2, 1, 2);
    g->addWidget(cxRadioGroup1, 2, 0, 1, 2);
    g->addWidget(Panel2, 3, 0, 1, 4);
    g->setColumnStretch(3, 1);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(10);
    Corpo->addLayout(g);
    Corpo->addStretch(1);
    // Ties the button to the field as its search; the click itself is handled by B_LocalClick.
    EditEmpresaLocal->setSearchButton(B_Local);

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    AdrockRadioGroup1->OnClick = [this](QObject* s) { AdrockRadioGroup1Click(s); };
    cxRadioGroup1->OnClick = [this](QObject* s) { cxRadioGroup1Click(s); };
    B_Local->OnClick = [this](QObject* s) { B_LocalClick(s); };
    EditEmpresaLocal->OnExit = [this](QObject* s) { EditEmpresaLocalExit(s); };
    Edit1->OnExit = [this](QObject* s) { Edit1Exit(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    setClientSize(520, 260);
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() {
    // Only the instance the global points to clears it, so destroying another one leaves the
    // pointer alone.
    if (F_GerarParcelasContasPagar == this) F_GerarParcelasContasPagar = nullptr;
}

void TF_GerarParcelasContasPagar::FormShow(QObject* Sender) {
    TF_Single_Form::FormShow(Sender);
    bool inteiro = false;
    const int n = Edit1->Text().trimmed().toInt(&inteiro);
    // Normalises the text left in the field: " 03 " becomes 3, while 0 or something that is not a
    // number becomes empty.
    Edit1->setText(inteiro && n != 0 ? QString::number(n) : QString());
    // Reset at each show, so a key from an earlier series is not taken for a result of this one.
    v_new_sequencial = 0;
    cxRadioGroup1->setItemIndex(0);
    Panel2->setVisible(false);
    // The handler is called directly to bring the visible fields and the first date in line with
    // the selected rule.
    AdrockRadioGroup1Click(AdrockRadioGroup1);
    if (Edit1->CanFocus()) Edit1->SetFocus();
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click(QObject*) {
    const int regra = AdrockRadioGroup1->ItemIndex();
    cxDateEdit1->setVisible(regra == 0 || regra == 2);  // the first date starts the projection too
    edtDiaFixo->setVisible(regra == 1);
    Edit2->setVisible(regra == 2);
    // The suggested date is the title's original due date, or empty when it has none. It is filled
    // in again whenever the fixed date is chosen, replacing what was typed. The form and its table
    // are tested first because doTitulo would throw.
    if (regra == 0 && F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->MainTable) {
        const db::Field& original = doTitulo("DATA_VENCIMENTO_ORIGINAL");
        cxDateEdit1->setDate(original.IsNull() ? QDate() : original.AsDateTime().toDate());
    }
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click(QObject*) {
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    Panel2->setVisible(previsao);
    if (!previsao || !F_Titulo_Pagar_Detalhe || !F_Titulo_Pagar_Detalhe->MainTable) return;
    // Choosing the forecast loads the local company and issue date from the title each time, so
    // earlier entries in the panel are replaced.
    EditEmpresaLocal->setText(doTitulo("CODIGO_EMPRESA_LOCAL").AsString());
    LabelEmpresaLocal->setCaption(doTitulo("RAZAO_SOCIAL_LOCAL").AsString());
    const db::Field& emissao = doTitulo("DATA_EMISSAO");
    cxDateEdit2->setDate(emissao.IsNull() ? QDate() : emissao.AsDateTime().toDate());
}

void TF_GerarParcelasContasPagar::B_LocalClick(QObject*) {
    FocaControle(EditEmpresaLocal);
    const db::Variant empresa = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG#6123*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\"\n"
                       "  FROM PALUN_FIS.EMPRESA E\n"
                       " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM PALUN.EMPRESAS_PERMITIDAS P)"),
        1, 2, 1, pgWordSearch, {});
    // A cancelled search leaves the field and its label as they were.
    if (core::VarIsNull(empresa)) return;
    EditEmpresaLocal->setText(core::VarToStr(empresa));
    // The code was set by the program, so the exit handler is run here to fetch the company's
    // name.
    EditEmpresaLocalExit(EditEmpresaLocal);
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(QObject*) {
    const QString codigo = EditEmpresaLocal->Text().trimmed();
    if (codigo.isEmpty()) return;
    bool numero = false;
    const double empresa = codigo.toDouble(&numero);
    // The name is looked up only for a numeric code; other text clears the label instead of
    // sending an invalid key to the database.
    LabelEmpresaLocal->setCaption(numero ? core::VarToStr(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                                                      QStringLiteral("CODIGO_EMPRESA"), {}, empresa))
                                         : QString());
}

void TF_GerarParcelasContasPagar::Edit1Exit(QObject*) {
    if (!Edit1->Text().trimmed().isEmpty()) return;
    ui::MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), ui::mtError, ui::mbOK);
    core::Abort();  // the focus stays on the field
}

// The split is done in SQL. A number with no separator comes back whole as the instalment part,
// with prefix and suffix empty.
titulo_pagar::NumeroPartido TF_GerarParcelasContasPagar::partirNumero(const QString& numero) {
    consultas::Consulta q(kPartes);
    q.ParamByName(QStringLiteral("NUMERO")).setAsString(numero);
    q.Open();
    return {q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString()};
}

void TF_GerarParcelasContasPagar::B_OKClick(QObject*) {
    // The number is checked before the question: a count that writes nothing is no success.
    if (Edit1->Text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), ui::mtError, ui::mbOK);
        FocaControle(Edit1);
        return;
    }
    const qint64 n = core::VarToInt(Edit1->Text().trimmed());
    // The count is held in 64 bits until it has passed this test, so a huge entry is refused
    // rather than cut short. The limit also keeps the later conversion of the counter to int
    // within range.
    if (n < 1 || n > kMaximoParcelas) {
        ui::MessageDlg(QStringLiteral("A quantidade de parcelas deve estar entre 1 e %1 !").arg(kMaximoParcelas), ui::mtError, ui::mbOK);
        FocaControle(Edit1);
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), ui::mtInformation, ui::mbYes | ui::mbNo) != ui::mrYes) {
        FocaControle(Edit1);
        return;
    }
    TF_Titulo_Pagar_Detalhe& d = detalhe();
    db::Query& titulo = *d.MainTable;
    const bool emEdicao = titulo.State() == db::DataSetState::Edit || titulo.State() == db::DataSetState::Insert;
    // An open edit is saved first because the instalments are copied from the stored row by INSERT
    // ... SELECT, which does not see values still in the form. A title that already has a
    // DATA_BAIXA is not saved here.
    if (d.AtivaOuDesativa && doTitulo("DATA_BAIXA").IsNull() && emEdicao) d.Grava();
    const double valor = doTitulo("VALOR").AsFloat();
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    // A forecast series gets origin P; otherwise each instalment inherits the title's origin. A
    // title whose own origin is P is treated as a forecast in the invoice tests below.
    const QString origem = previsao ? QStringLiteral("P") : doTitulo("ORIGEM").AsString();
    const db::Variant chaveTitulo = doTitulo("SEQUENCIAL_TITULO_PAGAR").Value();
    // The connection belongs to the same database object whose transaction is opened below, so
    // checks and inserts see the same data, including rows not yet committed.
    db::Connection& c = titulo.database().connection();

    // Every instalment is known and checked before the first is written.
    d.Verifica_Rateio();
    // Abort follows the message here: it ends the click before anything is written, with the form
    // left open for correction.
    if (previsao && EditEmpresaLocal->Text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário informar a Empresa Local!  "), ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (previsao && cxDateEdit2->Empty()) {
        ui::MessageDlg(QStringLiteral("É necessário informar data de Emissão!  "), ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (cxDateEdit1->Empty()) throw core::EConvertError(QStringLiteral("'%1' não é uma data válida").arg(cxDateEdit1->Text()));
    const core::TDateTime primeira = core::TDateTime::fromDate(cxDateEdit1->Date());
    const int regra = AdrockRadioGroup1->ItemIndex();
    // The interval is converted only for the projection, so text left in the hidden field cannot
    // raise an error under another rule.
    const qint64 dias = regra == 2 ? core::VarToInt(Edit2->Text().trimmed()) : 0;
    const titulo_pagar::NumeroPartido partes = partirNumero(doTitulo("NUMERO_TITULO").AsString());
    struct Parcela {
        QString numero;
        core::TDateTime vencimento;
    };
    QList<Parcela> serie;
    core::TDateTime vencimento = primeira;
    for (qint64 i = 1; i <= n; ++i) {
        // The projection adds the days to the previous due date, and the first instalment is
        // already one step on: from 10 January with 30 days come 9 February, then 11 March in a
        // common year. Under the fixed date no branch applies and all instalments share it.
        if (regra == 2) vencimento = vencimento + double(dias);
        else if (regra == 1)
            vencimento = core::VarToDateTime(db::selectValue(c, QStringLiteral("SELECT ADD_MONTHS(:1, :2) FROM DUAL"),
                                                             {core::VarFromDateTime(primeira), i}));
        // The counter starts at 1 because the open title keeps its own number: title 123-1 is
        // followed by 123-2.
        serie.append({titulo_pagar::NumeroParcela(partes, int(i)), vencimento});
        // A title is a duplicate when number, company, kind and supplier all match. Only stored
        // titles need testing, since the rising counter makes the numbers within the series differ
        // from each other.
        const db::Variant existe = db::selectValue(
            c, QStringLiteral("SELECT 1 FROM PALUN_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = :1 AND CODIGO_EMPRESA = :2\n"
                              "   AND SEQUENCIAL_ESPECIE_TITULO = :3 AND CODIGO_FORNECEDOR = :4"),
            {serie.last().numero, doTitulo("CODIGO_EMPRESA").Value(), doTitulo("SEQUENCIAL_ESPECIE_TITULO").Value(),
             doTitulo("CODIGO_FORNECEDOR").Value()});
        if (!core::VarIsNull(existe)) {
            ui::MessageDlg(QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e "
                                          "empresa!"),
                           ui::mtWarning, ui::mbOK);
            core::Abort();
        }
    }
    // The titles of the invoice once the series is written may not pass it: every instalment is
    // the title's value, the last the invoice's remainder when one is left. A forecast, or a title
    // of no invoice, is not held to it.
    if (origem != QLatin1String("P") && !doTitulo("SEQUENCIAL_NOTA_ENTRADA").IsNull()) {
        auto st = c.prepare(QStringLiteral("SELECT N.VALOR_TOTAL, (SELECT NVL(SUM(T.VALOR), 0) FROM PALUN_FIN.TITULO_PAGAR T\n"
                                           "                         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
                                           "  FROM PALUN_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1"));
        // Positions in bind and value count from 0, while the marker in the SQL text is :1.
        st->bind(0, doTitulo("SEQUENCIAL_NOTA_ENTRADA").Value());
        st->execute();
        // With no invoice row, or an invoice without a total, there is no limit to compare with
        // and the check is skipped.
        if (st->fetch() && !core::VarIsNull(st->value(0))) {
            // Amounts are compared as whole cents, so sums of decimal values do not differ by a
            // binary rounding error. A null counts as 0.
            const auto centavos = [](const db::Variant& v) { return core::VarIsNull(v) ? 0LL : std::llround(core::VarToFloat(v) * 100); };
            const long long nota = centavos(st->value(0));
            // Invoice 1000.00, stored titles 300.00, value 300.00: with n = 3 the titles before
            // the last reach 900.00, and the last takes the remaining 100.00. With n = 4 they
            // reach 1200.00, nothing remains, and the last at full value brings the sum to
            // 1500.00, which is refused as 500.00 too much.
            const long long antesDaUltima = centavos(st->value(1)) + (n - 1) * std::llround(valor * 100);
            const long long depois = nota - antesDaUltima > 0 ? nota : antesDaUltima + std::llround(valor * 100);
            if (depois > nota) {
                const auto dinheiro = [](long long v) { return core::FormatFloat(QStringLiteral("#,##0.00"), double(v) / 100.0); };
                ui::MessageDlg(QStringLiteral("Operação não permitida! Os títulos da nota fiscal somariam %1 e passariam o valor total da nota "
                                              "(%2) em %3. Verifique a quantidade de parcelas ou o valor do título!")
                                   .arg(dinheiro(depois), dinheiro(nota), dinheiro(depois - nota)),
                               ui::mtWarning, ui::mbOK);
                FocaControle(Edit1);
                return;
            }
        }
    }
    // Holds what is carried over from a cost row; the row's key and its title are new for each
    // copy.
    struct Custo {
        db::Variant objeto, empenho, origem, historico;
        double valor;
    };
    QList<Custo> custos;
    {
        auto st = c.prepare(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR FROM PALUN_FIN.CUSTO_TITULO_PAGAR\n"
                                           " WHERE SEQUENCIAL_TITULO_PAGAR = :1 ORDER BY ID_CUSTO_TITULO_PAGAR"));
        st->bind(0, chaveTitulo);
        st->execute();
        // The rows are read once, before the writing starts, in key order. That order decides
        // which row is last and so takes the difference in CopiaCustos. A null amount counts as 0.
        while (st->fetch())
            custos.append({st->value(0), st->value(1), st->value(2), st->value(3),
                           core::VarIsNull(st->value(4)) ? 0.0 : core::VarToFloat(st->value(4))});
    }
    QList<double> valoresCusto;
    for (const Custo& k : custos) valoresCusto << k.valor;

    // The series, titles and cost rows, in one transaction.
    db::Database& base = titulo.database();
    // Taken before the start to know who ends the transaction: one that was already open is
    // neither committed nor rolled back here.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        double ultima = 0;
        for (qsizetype i = 0; i < serie.size(); ++i) {
            double valorParcela = valor;
            // Only the last instalment of a non-forecast series tied to an invoice can differ from
            // the title's value.
            if (origem != QLatin1String("P") && i == serie.size() - 1 && !doTitulo("SEQUENCIAL_NOTA_ENTRADA").IsNull()) {
                // Read inside the loop, after the earlier instalments were inserted on this
                // connection, so the sum already includes them. With invoice 1000.00, an original
                // title of 300.00 and a single new instalment, the remainder is 700.00.
                const db::Variant resto = db::selectValue(
                    c, QStringLiteral("SELECT N.VALOR_TOTAL - (SELECT NVL(SUM(T.VALOR), 0) FROM PALUN_FIN.TITULO_PAGAR T\n"
                                      "                        WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
                                      "  FROM PALUN_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1"),
                    {doTitulo("SEQUENCIAL_NOTA_ENTRADA").Value()});
                // A null, zero or negative remainder leaves the title's value in place.
                if (!core::VarIsNull(resto) && core::VarToFloat(resto) > 0) {
                    valorParcela = core::VarToFloat(resto);
                    Label7->setCaption(core::FormatFloat(QStringLiteral("###,###,##0.00"), valorParcela));
                }
            }
            // The key is drawn beforehand because the title and its cost rows both need it.
            const double chave = ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR"));
            v_numero_titulo = serie[i].numero;
            // Without the forecast panel, null goes in for issue date and local company, and the
            // NVL in the insert then keeps the title's own.
            const bool doPainel = previsao && Panel2->isVisible();
            // Values follow the first appearance of each name in the statement. VENCIMENTO stands
            // there twice but is given once, filling both the original and the current due date.
            const int gravadas = db::execSql(
                c, kInsereParcela,
                {chave, v_numero_titulo, core::VarFromDateTime(serie[i].vencimento), valorParcela, origem,
                 doPainel ? core::VarFromDateTime(core::TDateTime::fromDate(cxDateEdit2->Date())) : db::Variant(),
                 doPainel ? db::Variant(EditEmpresaLocal->Text().trimmed().toDouble()) : db::Variant(), chaveTitulo});
            // The insert selects from the title's row, so a count of 0 means that row is not in
            // the table. Raising the error undoes the instalments already written when the
            // transaction is the one started here.
            if (gravadas != 1) throw core::Exception(QStringLiteral("O título a pagar %1 não está gravado.").arg(core::VarToStr(chaveTitulo)));
            const QList<double> copia = titulo_pagar::CopiaCustos(valoresCusto, valorParcela);
            // A row whose share came out as 0 is not written, so an instalment can have fewer cost
            // rows than the title.
            for (qsizetype k = 0; k < custos.size(); ++k)
                if (copia[k] != 0) db::execSql(c,
                            QStringLiteral("INSERT /*PRG#6123*/ INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,\n"
                                           "  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR)\n"
                                           "VALUES (PALUN_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :1, :2, :3, :4, :5, :6)"),
                            {chave, custos[k].objeto, custos[k].empenho, custos[k].origem, custos[k].historico, copia[k]});
            ultima = chave;
        }
        if (propria) base.Commit();
        // Published only after the commit has succeeded; until then the key is kept in the local
        // variable.
        v_new_sequencial = ultima;
    } catch (...) {
        // The whole series goes back, not just the failing instalment. InTransaction is tested
        // because a failed commit may already have ended the transaction.
        if (propria && base.InTransaction()) base.Rollback();
        v_new_sequencial = 0;
        throw;
    }
    ui::MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), ui::mtInformation, ui::mbOK);
    FocaControle(Edit1);
}
