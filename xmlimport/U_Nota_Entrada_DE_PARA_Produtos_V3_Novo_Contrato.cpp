// The expense contract's instalment that the imported invoice settles: the contract of the
// supplier and one of its open titles. Typed numbers go to the database as bound values.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

namespace {

// A contract's open titles: not settled and not the title of another purchase invoice.
const QString kAbertos = QStringLiteral(
    "FROM PALUN_FIN.TITULO_PAGAR T WHERE T.ID_CONTRATO = C.ID_CONTRATO AND T.DATA_BAIXA IS NULL AND NOT EXISTS (SELECT 1 FROM "
    "PALUN_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND N.SEQUENCIAL_NOTA_ENTRADA <> "
    "NVL(T.SEQUENCIAL_NOTA_ENTRADA, 0))");

// The supplier's contracts with something pending; the search and the typed number alike.
const QString kContratos = QStringLiteral(
    "SELECT C.ID_CONTRATO \"Contrato\", C.DESCRICAO \"Descrição\", C.ID_TIPO_CONTRATO \"Tipo\", TC.DESCRICAO \"Descrição Tipo\", "
    "TO_CHAR((SELECT SUM(T.VALOR) ") + kAbertos + QStringLiteral("), 'FM999G999G990D90') \"Valor Pendente\" FROM PALUN_FIN.CONTRATO C "
    "LEFT JOIN PALUN_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO WHERE C.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR "
    "AND (SELECT SUM(T.VALOR) ") + kAbertos + QStringLiteral(") > 0");

// Callers append to this text, so it must keep ending inside the WHERE clause: edtParcelaExit adds
// an AND, btnParcelaClick an ORDER BY. Column order matters as well, because edtParcelaExit reads
// the title number and the due date by position. VALOR_TITULO repeats the amount as a number,
// since "Valor" is already text after TO_CHAR.
const QString kParcelas = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_PAGAR \"Sequencial\", T.NUMERO_TITULO \"Número Título\", T.DATA_VENCIMENTO \"Data Vencimento\", "
    "TO_CHAR(T.VALOR, 'FM999G999G990D90') \"Valor\", T.VALOR VALOR_TITULO FROM PALUN_FIN.CONTRATO C JOIN PALUN_FIN.TITULO_PAGAR T ON "
    "T.ID_CONTRATO = C.ID_CONTRATO WHERE C.ID_CONTRATO = :ID_CONTRATO AND T.DATA_BAIXA IS NULL AND NOT EXISTS (SELECT 1 FROM "
    "PALUN_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND N.SEQUENCIAL_NOTA_ENTRADA <> "
    "NVL(T.SEQUENCIAL_NOTA_ENTRADA, 0))");

// Callers place no return after this call, so they count on core::Abort leaving them by exception.
// Whatever has to be cleared must be cleared before it.
void recusaNotaEntradaDEPARAProdutosV3NovoContrato(const QString& texto) {
    ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
    core::Abort();
}

}  // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::limpaContrato() {
    edtContrato->setText({});
    txtContrato->setCaption({});
    edtParcela->setText({});
    txtValor->setCaption({});
    edtDataVencimento->setText({});
}

// Blank text, or text that is not wholly a number, gives 0, and callers take anything not above 0
// as no contract. So " 125 " gives 125 and "12a" gives 0.
double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::contratoDigitado() const {
    bool ok = false;
    const double v = edtContrato->Text().trimmed().toDouble(&ok);
    return ok ? v : 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnContratoClick(QObject*) {
    FocaControle(edtContrato);
    // The supplier is checked before the search because kContratos binds codFornec; without one
    // there is no list to offer.
    if (!(codFornec > 0)) {
        limpaContrato();
        recusaNotaEntradaDEPARAProdutosV3NovoContrato(QStringLiteral("É necessário informar o fornecedor!"));
    }
    core::Variant escolhido;
    abrePesquisa(kContratos + QStringLiteral(" ORDER BY C.ID_CONTRATO"), escolhido, 1, {{QStringLiteral("CODIGO_FORNECEDOR"), codFornec}});
    // Nothing picked leaves the contract fields as they were.
    if (core::VarToStr(escolhido).isEmpty()) return;
    edtContrato->setText(core::VarToStr(escolhido));
    // A picked number goes through the same path as a typed one, so the description is looked up
    // in one place only.
    edtContratoExit(edtContrato);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtContratoExit(QObject*) {
    const double contrato = contratoDigitado();
    // An empty contract is allowed here: the fields are cleared without a warning, so the user can
    // leave the control.
    if (!(contrato > 0)) {
        limpaContrato();
        return;
    }
    if (!(codFornec > 0)) {
        limpaContrato();
        recusaNotaEntradaDEPARAProdutosV3NovoContrato(QStringLiteral("É necessário informar o fornecedor!"));
    }
    // The supplier's condition holds for a typed number too: another supplier's contract is not described.
    auto q = abreConsulta(kContratos + QStringLiteral(" AND C.ID_CONTRATO = :ID_CONTRATO"),
                          {{QStringLiteral("CODIGO_FORNECEDOR"), codFornec}, {QStringLiteral("ID_CONTRATO"), contrato}});
    // Field 1 is the second column of kContratos, the contract's description; reordering that
    // SELECT would change the caption.
    txtContrato->setCaption(q->IsEmpty() ? QString() : q->Fields(1).AsString());
    // Focus moves on only when the instalment field can take it. A pick made through
    // btnContratoClick ends here too.
    if (edtParcela->isEnabled() && edtParcela->isVisible()) FocaControle(edtParcela);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnParcelaClick(QObject*) {
    FocaControle(edtParcela);
    const double contrato = contratoDigitado();
    if (!(contrato > 0)) {
        // The title key is reset before the refusal, which does not come back.
        SeqTituloPagar = 0;
        recusaNotaEntradaDEPARAProdutosV3NovoContrato(QStringLiteral("É necessário informar o contrato antes de pesquisar a parcela!"));
    }
    core::Variant escolhido;
    abrePesquisa(kParcelas + QStringLiteral(" ORDER BY T.DATA_VENCIMENTO DESC"), escolhido, 2, {{QStringLiteral("ID_CONTRATO"), contrato}});
    if (core::VarToStr(escolhido).isEmpty()) return;
    // What the search returns is the title's key, while the edit shows its number. The number is
    // therefore read back by key before edtParcelaExit, which looks titles up by number, fills in
    // the rest.
    SeqTituloPagar = core::VarToFloat(escolhido);
    NumeroTitulo = core::VarToStr(BuscaCampo(QStringLiteral("PALUN_FIN.TITULO_PAGAR"), QStringLiteral("NUMERO_TITULO"),
                                             QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {}, SeqTituloPagar));
    edtParcela->setText(NumeroTitulo);
    edtParcelaExit(edtParcela);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtParcelaExit(QObject*) {
    // An empty instalment needs no contract, so this test comes before the contract check and ends
    // without a warning.
    if (edtParcela->Text().trimmed().isEmpty()) {
        NumeroTitulo.clear();
        txtValor->setCaption({});
        return;
    }
    const double contrato = contratoDigitado();
    if (!(contrato > 0)) {
        NumeroTitulo.clear();
        txtValor->setCaption({});
        recusaNotaEntradaDEPARAProdutosV3NovoContrato(QStringLiteral("É necessário informar o contrato!"));
    }
    // Only the first row is used, so the order decides when open titles of the contract share a
    // number: with two titles numbered 10, due 5 March and 5 April, the March one is taken.
    auto q = abreConsulta(kParcelas + QStringLiteral(" AND T.NUMERO_TITULO = :NUMERO_TITULO ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO DESC"),
                          {{QStringLiteral("ID_CONTRATO"), contrato}, {QStringLiteral("NUMERO_TITULO"), edtParcela->Text().trimmed()}});
    if (q->IsEmpty()) return;
    edtDataVencimento->setDate(core::VarToDateTime(q->Fields(2).Value()).toDate());
    NumeroTitulo = q->Fields(1).AsString();
    // The numeric column is formatted here, with a thousands separator and two decimals; the
    // "Valor" column could not be read back as a number reliably.
    txtValor->setCaption(core::FormatFloat(QStringLiteral(",0.00"), q->FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat()));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtDataVencimentoExit(QObject*) {
    // The dates are compared only for an expense contract invoice, and only once both are filled
    // in.
    if (contrato_despesa != 1 || edtDataVencimento->Empty() || edt_Data->Empty()) return;
    // Equal dates pass: with entry on the 10th, a due date on the 10th is accepted and one on the
    // 9th is refused.
    if (edtDataVencimento->Date() < edt_Data->Date()) {
        ui::MessageDlg(QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!"),
                       ui::mtWarning, ui::mbOK);
        // Focus goes back to the due date before Abort, as nothing after Abort runs.
        FocaControle(edtDataVencimento);
        core::Abort();
    }
}
