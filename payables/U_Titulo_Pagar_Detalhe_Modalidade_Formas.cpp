// The fixed payment-form lists of Citibank, Itaú, Santander and Bradesco with the CNAB 240 file
// layout: each item gives the row's code and what choosing it clears or fills. The lists are
// bound to DESCRICAO_MODALIDADE, so an item's text (Bradesco's with its tab character) is what
// the row keeps as its description; the code is found by that text.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

using M = TF_Titulo_Pagar_Detalhe_Modalidade;

// One entry of a fixed list. The text is decoded as UTF-8 and the code as Latin-1, so accents
// belong in texto alone. Both members point at string literals and own nothing.
struct ItemTituloPagarDetalheModalidadeFormas {
    const char* texto;
    const char* codigo;
};

// Citibank, its own three-digit codes.
const ItemTituloPagarDetalheModalidadeFormas kCitibank[] = {
    {"DOC COMPE", "071"},
    {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072"},
    {"Cheque administrativo", "073"},
    {"Pagamento de título bancário (Ficha de Compensação)", "081"},
    {"TED (novo)", "083"},
};

// The Itaú handler works from the code and not from the position, so this table need not be
// sorted. "45" and "47" are the two codes it treats as Pix.
const ItemTituloPagarDetalheModalidadeFormas kItau[] = {
    {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"}, {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02"}, {"DOC \"C\"", "03"},
    {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"}, {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"}, {"DOC \"D\"", "07"},
    {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10"}, {"PAGAMENTO DE CONCESSIONÁRIAS", "13"}, {"DARF NORMAL", "16"},
    {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"}, {"DARF SIMPLES", "18"}, {"IPTU", "19"}, {"GARE - SP ICMS", "22"}, {"IPVA", "25"},
    {"DPVAT", "27"}, {"GR-PR - COM CÓDIGO DE BARRAS", "28"}, {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"},
    {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"}, {"TED - OUTRO TITULAR", "41"}, {"TED - MESMO TITULAR", "43"},
    {"CARTÃO SALÁRIO", "60"}, {"PIX TRANSFERÊNCIA", "45"}, {"PIX QR-CODE", "47"},
};

// The order matters here. dbFormaLancamentoSantanderChange tests positions 0, 1, 2, 3 and 8, which
// are codes "01", "03", "05", "10" and "20". An entry inserted before "Caixa" shifts those
// positions and changes which items count as transfers.
const ItemTituloPagarDetalheModalidadeFormas kSantander[] = {
    {"Crédito em Conta Corrente", "01"},
    {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03"},
    {"Crédito em Conta Poupança", "05"},
    {"Ordem de Pagamento/Recibo", "10"},
    {"Pagamento de Contas e Tributos com Código de Barras", "11"},
    {"Tributo - DARF Normal", "16"},
    {"Tributo - GPS (Guia da Previdência Social)", "17"},
    {"Tributo - DARF Simples", "18"},
    {"Caixa \"Autenticação\"", "20"},
    {"Tributo - GARE SP ICMS", "22"},
    {"Tributo - GARE SP DR", "23"},
    {"Tributo - GARE SP ITCMD", "24"},
    {"Tributo - IPVA SP, RS e MG", "25"},
    {"Tributo - LICENCIAMENTO SP, RS e MG", "26"},
    {"Tributo - DPVAT SP, RS e MG", "27"},
    {"Liquidação de Títulos do Próprio Banco", "30"},
    {"Liquidação de Títulos outros Bancos", "31"},
    {"Ordem de Crédito por Teleprocessamento - OCT", "35"},
};

// Sorted as the list shows them; all but four end in a tab character.
const ItemTituloPagarDetalheModalidadeFormas kBradesco[] = {
    {"Cadastro de favorecidos \t", "99"},
    {"Cartão Salário\t", "04"},
    {"Cheque Pagamento / Administrativo\t", "02"},
    {"Crédito em Conta Corrente\t", "01"},
    {"Crédito em Conta Poupança\t", "05"},
    {"Débito em Conta Corrente\t", "50"},
    {"Depósito Judicial em Conta Corrente\t", "71"},
    {"Depósito Judicial em Poupança\t", "72"},
    {"DOC/TED\t", "03"},
    {"Extrato de Conta Corrente\t", "40"},
    {"Extrato de Conta Investimento\t", "73"},
    {"Extrato para Gestão de Caixa\t", "70"},
    {"Liquidação de Títulos do Próprio Banco", "30"},
    {"OP à Disposição\t", "10"},
    {"Pagamento com Autenticação\t", "20"},
    {"Pagamento de Contas e Tributos com Código de Barras\t", "11"},
    {"Pagamento de Títulos de Outros Bancos", "31"},
    {"Pix QR-CODE", "47"},
    {"Pix Transferência", "45"},
    {"TED - Mesma Titularidade \t", "43"},
    {"TED - Outra Titularidade \t", "41"},
    {"TED para Transferência de Conta Investimento\t", "44"},
    {"Tributo - DARF Normal\t", "16"},
    {"Tributo - DARF Simples\t", "18"},
    {"Tributo - DARJ\t", "21"},
    {"Tributo - DPVAT\t", "27"},
    {"Tributo - GARE-SP DR\t", "23"},
    {"Tributo - GARE-SP ICMS\t", "22"},
    {"Tributo - GARE-SP ITCMD\t", "24"},
    {"Tributo - GPS (Guia da Previdência Social)\t", "17"},
    {"Tributo - IPTU - Prefeituras\t", "19"},
    {"Tributo - IPVA\t", "25"},
    {"Tributo - Licenciamento\t", "26"},
};

// Taking the array by reference lets N follow the table, so adding an entry needs no separate
// count. The table's order is kept, so an item's index in the list equals its index in the table.
template <size_t N>
QStringList textos(const ItemTituloPagarDetalheModalidadeFormas (&itens)[N]) {
    QStringList l;
    for (const ItemTituloPagarDetalheModalidadeFormas& i : itens) l << QString::fromUtf8(i.texto);
    return l;
}

// The code of the item whose text the list shows; empty when none is chosen.
template <size_t N>
QString codigoDe(const ItemTituloPagarDetalheModalidadeFormas (&itens)[N], const QString& texto) {
    // The comparison is exact, including Bradesco's trailing spaces and tabs. "DOC/TED" without
    // its tab finds nothing, while "DOC/TED\t" gives "03".
    for (const ItemTituloPagarDetalheModalidadeFormas& i : itens)
        if (texto == QString::fromUtf8(i.texto)) return QLatin1String(i.codigo);
    // The handlers test for this empty result before writing MODALIDADE_PAGAMENTO, so a text
    // outside the table leaves the stored code as it was.
    return {};
}

// The payee's branch and account without the bank. Cheque and payment-order choices clear just
// these four and keep the bank, while LimpaParaPix also clears the bank columns.
const char* const kAgenciaConta[] = {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                                     "DIGITO_CONTA_FORNECEDOR"};

}  // namespace

// Each of these four lists is built from the same table its change handler searches with codigoDe,
// which is what keeps every displayed text resolvable to a code.
QStringList TF_Titulo_Pagar_Detalhe_Modalidade::ItensCitibank() { return textos(kCitibank); }
QStringList TF_Titulo_Pagar_Detalhe_Modalidade::ItensItau() { return textos(kItau); }
QStringList TF_Titulo_Pagar_Detalhe_Modalidade::ItensSantander() { return textos(kSantander); }
QStringList TF_Titulo_Pagar_Detalhe_Modalidade::ItensBradescoCnab240() { return textos(kBradesco); }

// Gives the fixed list registered for a bank. A bank with no entry, or with an entry that has no
// list function, yields an empty list instead of a call through a null pointer.
QStringList TF_Titulo_Pagar_Detalhe_Modalidade::ItensFormaLancamento(int banco) {
    const BancoModalidade* b = BancoModalidadeDe(banco, true);
    return b && b->itensForma ? b->itensForma() : QStringList();
}

// The items go in before the handlers are attached, so on the first call nothing done by setItems
// can reach them. The lambdas hold the bare form pointer and are valid only while the form exists.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaEventosListas() {
    dbFormaLancamentoCtb->setItems(ItensCitibank());
    dbFormaLancamentoItau->setItems(ItensItau());
    dbFormaLancamentoSantander->setItems(ItensSantander());
    DBCBFormaLancamentoBradesco->setItems(ItensBradescoCnab240());
    dbFormaLancamentoCtb->OnChange = [this](QObject* s) { dbFormaLancamentoCtbChange(s); };
    dbFormaLancamentoItau->OnChange = [this](QObject* s) { dbFormaLancamentoItauChange(s); };
    dbFormaLancamentoSantander->OnChange = [this](QObject* s) { dbFormaLancamentoSantanderChange(s); };
    DBCBFormaLancamentoBradesco->OnChange = [this](QObject* s) { DBCBFormaLancamentoBradescoChange(s); };
}

// Prepares the row for a Pix payment and brings the named Pix tab to the front. "45" is payment by
// key, and any other code is handled as QR code, so callers should pass just "45" or "47". It
// writes fields, hence the calls made under emEdicao().
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaParaPix(const QString& codigo, const char* abaPix) {
    const bool chave = codigo == QLatin1String("45");
    // Fills the key and its type from the supplier where they are still empty. A key already on
    // the row stays.
    if (chave) ChavePixDoFornecedor();
    // The name must be that of an existing tab sheet, since the result is cast and used without a
    // test.
    auto* aba = static_cast<ui::TabSheet*>(Controle(QLatin1String(abaPix)));
    // The tab is made visible before it is activated, as it may have been hidden for the previous
    // code.
    aba->setTabVisible(true);
    aba->pageControl()->setActivePage(aba);
    for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"}) campo(c).Clear();
    for (const char* c : kAgenciaConta) campo(c).Clear();
    // The two Pix forms exclude each other. "45" drops the QR code and keeps the key, while "47"
    // drops the key and its type and keeps the QR code.
    if (chave) {
        campo("PIX_QRCODE").Clear();
    } else {
        campo("TIPO_CHAVE").Clear();
        campo("CHAVE_PIX").Clear();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoCtbChange(QObject*) {
    if (emEdicao()) {
        // These columns are cleared on every change while editing, even when no code is found, so
        // nothing from the previous choice is carried over.
        for (const char* c : {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "FINALIDADE_DOC", "CODIGO_COMPENSACAO"})
            campo(c).Clear();
        if (inserindo()) reiniciaTipoPessoa();
        const QString codigo = codigoDe(kCitibank, dbFormaLancamentoCtb->Text());
        if (!codigo.isEmpty()) {
            campo("MODALIDADE_PAGAMENTO").setAsString(codigo);
            // Only the cheque, "073", keeps its branch column. Going from "073" to "071", for
            // example, empties CODIGO_FILIAL.
            if (codigo != QLatin1String("073")) campo("CODIGO_FILIAL").Clear();
        }
    }
    // Called outside the editing test so that the visible controls follow the list while the row
    // is merely being browsed too.
    ExibeCamposModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoItauChange(QObject*) {
    const QString codigo = codigoDe(kItau, dbFormaLancamentoItau->Text());
    // Worked out before the editing test because the visibility of the credit tab further down
    // needs it in every state.
    const bool pix = codigo == QLatin1String("45") || codigo == QLatin1String("47");
    if (emEdicao()) {
        // Defaults for a new row only. An existing row keeps its person type and contributor type
        // when its payment form changes.
        if (inserindo()) {
            reiniciaTipoPessoa();
            campo("TIPO_CONTRIBUINTE").setAsFloat(2);
            campo("FINALIDADE_DOC").setAsString(QStringLiteral("20"));
        }
        if (!codigo.isEmpty()) campo("MODALIDADE_PAGAMENTO").setAsString(codigo);
        // Cheque and payment order do not use the payee's account, so branch and account go, but
        // the bank stays.
        if (codigo == QLatin1String("02") || codigo == QLatin1String("10"))
            for (const char* c : kAgenciaConta) campo(c).Clear();
        if (pix) {
            LimpaParaPix(codigo, "tbPIX");
            cxDBRG_itau_pix->setItemIndex(2);
            // Repeats the new-row value because this branch also runs for an existing row, which
            // the defaults above skip.
            campo("FINALIDADE_DOC").setAsString(QStringLiteral("20"));
        }
        // The INSS parameter columns survive for "16" alone. An empty code counts as different
        // from "16" and clears them as well.
        if (codigo != QLatin1String("16")) {
            campo("CODIGO_PARAMETRO_PAG_INSS").Clear();
            campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
        }
    }
    // Set in both directions: choosing "45" or "47" hides the credit tab, and going back to "01"
    // shows it again.
    static_cast<ui::TabSheet*>(Controle(QStringLiteral("TabCreditoCCItau")))->setTabVisible(!pix);
    ExibeCamposModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoSantanderChange(QObject*) {
    const int item = dbFormaLancamentoSantander->ItemIndex();
    const QString codigo = codigoDe(kSantander, dbFormaLancamentoSantander->Text());
    if (emEdicao()) {
        campo("CODIGO_PARAMETRO_PAG_INSS").Clear();
        campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
        // The first item is left out because its payee bank is forced to Santander below. An index
        // of -1, with nothing chosen, is left out as well.
        if (abaDoBanco(TabSantander) && item > 0) {
            // The payee's bank anew: the stored row's, else the supplier's, else its entity's.
            db::Variant banco;
            // When no default bank is found, the bank code and name already on the row are kept.
            if (BancoFornecedorPadrao(banco)) {
                campo("CODIGO_BANCO_FORNECEDOR").setValue(banco);
                campo("BANCO_CREDITO").setValue(
                    BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), {}, banco));
            }
        }
        if (inserindo()) campo("FINALIDADE_DOC").setAsString(QStringLiteral("20"));
        if (!codigo.isEmpty()) campo("MODALIDADE_PAGAMENTO").setAsString(codigo);
        // "01" sets clearing channel "000" and "03" sets "700". Other codes leave the channel as
        // it stands.
        if (codigo == QLatin1String("01")) campo("CODIGO_COMPENSACAO").setAsString(QStringLiteral("000"));
        if (codigo == QLatin1String("03")) campo("CODIGO_COMPENSACAO").setAsString(QStringLiteral("700"));
        if (codigo == QLatin1String("10"))
            for (const char* c : kAgenciaConta) campo(c).Clear();
        const int santander = codigoDaAba(TabSantander);
        // The first item is "01", credit in a current account, which requires a payee account at
        // Santander itself. With another bank on the row, the user is told and the bank is
        // replaced.
        if (item == 0 && campo("CODIGO_BANCO_FORNECEDOR").AsInteger() != santander) {
            ui::MessageBox(QStringLiteral("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para "
                                          "efetuar o pagamento!!"),
                           QStringLiteral(".:: Somente Transferência Bancária ::."), ui::MB_OK | ui::MB_ICONINFORMATION);
            // The branch and account typed belong to the other bank: they go with it.
            campo("CODIGO_BANCO_FORNECEDOR").setAsFloat(santander);
            for (const char* c : kAgenciaConta) campo(c).Clear();
            campo("BANCO_CREDITO").setValue(BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("NOME"),
                                                       QStringLiteral("CODIGO_BANCO"), {}, santander));
        }
        if (codigo != QLatin1String("16")) {
            campo("CODIGO_PARAMETRO_PAG_INSS").Clear();
            campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
        }
    }
    // Positions in kSantander, not codes: 0, 1, 2, 3 and 8 stand for "01", "03", "05", "10" and
    // "20". An index of -1 falls outside the set.
    const bool transferencia = item == 0 || item == 1 || item == 2 || item == 3 || item == 8;
    // Needs the title form to be open, as the note is read from its query. This is a warning only:
    // the chosen form stays, and it can appear while browsing too.
    if (!transferencia && F_Titulo_Pagar &&
        !F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("OBSERVACAO_PAGFOR")).AsString().trimmed().isEmpty())
        ui::MessageDlg(QStringLiteral("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o "
                                      "envio.\r\nPor Favor verificar."),
                       ui::mtWarning, ui::mbOK);
    ExibeCamposModalidade();
}

// Follows the Itaú handler with Bradesco's own values: a new row gets purpose "01" instead of
// "20", only the cheque clears branch and account, and the Pix tab has another name.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBCBFormaLancamentoBradescoChange(QObject*) {
    const QString codigo = codigoDe(kBradesco, DBCBFormaLancamentoBradesco->Text());
    if (emEdicao()) {
        if (inserindo()) {
            reiniciaTipoPessoa();
            campo("TIPO_CONTRIBUINTE").setAsFloat(2);
            campo("FINALIDADE_DOC").setAsString(QStringLiteral("01"));
        }
        if (!codigo.isEmpty()) campo("MODALIDADE_PAGAMENTO").setAsString(codigo);
        if (codigo == QLatin1String("02"))
            for (const char* c : kAgenciaConta) campo(c).Clear();
        // Placed after the code has been stored. It clears the bank, branch and account and keeps
        // either the key or the QR code, depending on which of the two codes it receives.
        if (codigo == QLatin1String("45") || codigo == QLatin1String("47")) LimpaParaPix(codigo, "TabPix");
        if (codigo != QLatin1String("16")) {
            campo("CODIGO_PARAMETRO_PAG_INSS").Clear();
            campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
        }
    }
    ExibeCamposModalidade();
}
