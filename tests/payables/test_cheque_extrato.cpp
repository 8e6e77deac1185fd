// The cheque position dialogs and the statement history mappings of a bank.
#include "test_bancos_fixture.h"

#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/U_Detalhe_Banco_Cheque.h"
#include "platform/ui/DbSpinEdit.h"
#include "platform/ui/PageControl.h"

namespace testing_payables {
namespace {

// One cheque position dialog: the button that opens it, what it shows and the bank column it
// fills. The button is a pointer to member because the table is built before any form exists; it
// is resolved on the open detail.
struct Posicao {
    const char* nome;
    ui::SpeedButton* TF_Banco_Detalhe::*botao;
    const char* dialogo;
    const char* titulo;
    const char* coluna;  // the field of the "Coluna" spin edit
};

class PosicoesDoCheque : public TelaBancos, public ::testing::WithParamInterface<Posicao> {};

// A value typed in a spin edit and left with "Sair" reaches the bank row, which is not posted.
TEST_P(PosicoesDoCheque, ATypedValueReachesTheBankOnSair) {
    const Posicao& p = GetParam();
    abreLista();
    alteraBanco(237, [&](TF_Banco_Detalhe& d) {
        d.PageControl1->setActivePage(d.TabCheque);
        if (QLatin1String(p.nome) == QLatin1String("Valor")) screen::snapshot(&d, QStringLiteral("banco-detalhe-cheque"));
        modal().expect(QLatin1String(p.dialogo), [&](ui::Form& f) {
            // The dialogs share the class TF_Detalhe_Banco_Cheque, so one cast serves the whole
            // table; the year dialog is told apart below by dynamic_cast, which gives null for the
            // others.
            auto& c = static_cast<TF_Detalhe_Banco_Cheque&>(f);
            EXPECT_EQ(c.Caption(), QString::fromUtf8(p.titulo));
            if (QLatin1String(p.nome) != QLatin1String("Vencimento")) {
                EXPECT_TRUE(c.edtLinha->hasFocus());
            }
            if (auto* ano = dynamic_cast<TF_Detalhe_Banco_Cheque_Ano*>(&c)) {
                EXPECT_EQ(ano->Q_Caracteres->RecordCount(), 2);
                EXPECT_EQ(ano->cbCaracteres->Text(), QStringLiteral("4 - AAAA"));
            }
            c.edtColuna->selectAll();
            screen::type(c.edtColuna, QStringLiteral("57"));
            screen::snapshot(&c, QStringLiteral("cheque-") + QString::fromLatin1(p.nome).toLower());
            screen::click(c.B_Sair);
        });
        screen::click(d.*p.botao);
        // Sair hands 57 to the record of the list's own query and leaves it in Edit. The database,
        // asked directly, must still hold another value, with NVL turning an empty column into 0;
        // B_Grava then posts it.
        EXPECT_EQ(q().FieldByName(QLatin1String(p.coluna)).AsInteger(), 57);
        EXPECT_EQ(q().State(), db::DataSetState::Edit);
        EXPECT_NE(texto(QStringLiteral("SELECT NVL(%1, 0) FROM palun_fin.banco WHERE codigo_banco = 237").arg(QLatin1String(p.coluna))),
                  QStringLiteral("57"));
        screen::click(d.B_Grava);
    });
    EXPECT_EQ(texto(QStringLiteral("SELECT %1 FROM palun_fin.banco WHERE codigo_banco = 237").arg(QLatin1String(p.coluna))),
              QStringLiteral("57"));
}

// Each row pairs a button with its dialog and column; the Data dialog hangs on b_cidade. The value
// 57 must differ from what the demo bank 237 holds in these columns, or the check before the save
// would fail.
INSTANTIATE_TEST_SUITE_P(
    Cheque, PosicoesDoCheque,
    ::testing::Values(
        Posicao{"Valor", &TF_Banco_Detalhe::b_valor, "F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "COLUNA_VALOR"},
        Posicao{"Extenso", &TF_Banco_Detalhe::b_extenso1, "F_Detalhe_Banco_Cheque_Extenso", "Detalhes do Extenso 1...",
                "COLUNA_EXTENSO1"},
        Posicao{"Extenso2", &TF_Banco_Detalhe::b_extenso2, "F_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...",
                "COLUNA_EXTENSO2"},
        Posicao{"Nominal", &TF_Banco_Detalhe::b_nominal, "F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...",
                "COLUNA_NOMINAL"},
        Posicao{"Data", &TF_Banco_Detalhe::b_cidade, "F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "COLUNA_DATA"},
        Posicao{"Ano", &TF_Banco_Detalhe::b_ano, "F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "COLUNA_ANO"},
        Posicao{"Vencimento", &TF_Banco_Detalhe::btVencimento, "F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento",
                "COLUNA_VENCIMENTO"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- statement mappings

class MapeamentoExtrato : public TelaBancos {
protected:
    // A new mapping of Bradesco in the dialog; step drives it.
    void novoMapeamento(const std::function<void(TF_Banco_Detalhe_Extrato_Bancario&)>& step) {
        // Two modal forms are nested: the detail's step registers the mapping's step and then
        // clicks b_adiciona. Capturing by reference works because alteraBanco clicks B_Altera
        // before it returns. The detail is left by B_Sair without B_Grava, so a mapping found in
        // the table was stored by its own dialog.
        abreLista();
        alteraBanco(237, [&](TF_Banco_Detalhe& d) {
            d.PageControl1->setActivePage(d.TabExtrato);
            EXPECT_EQ(d.Q_HistConcBanco->RecordCount(), 2);
            modal().expect(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"),
                           [&](ui::Form& f) { step(static_cast<TF_Banco_Detalhe_Extrato_Bancario&>(f)); });
            screen::click(d.b_adiciona);
            screen::snapshot(&d, QStringLiteral("banco-detalhe-extrato"));
            screen::click(d.B_Sair);
        });
    }
};

TEST_F(MapeamentoExtrato, NovoHasItsDefaultsAndNeedsADescription) {
    novoMapeamento([&](TF_Banco_Detalhe_Extrato_Bancario& m) {
        EXPECT_TRUE(m.DBEdit1->hasFocus());
        EXPECT_TRUE(m.ckAtualizaExtrato->Checked());
        EXPECT_EQ(m.rdgFormaBuscaHist->ItemIndex(), 0);
        // The refusal is registered before the save; the dialog stays open after it, and the same
        // row can be completed and saved.
        dialogs().expect(QStringLiteral("Campo descrição precisa ser preenchido."));
        screen::click(m.B_Grava);
        EXPECT_TRUE(m.isVisible());
        screen::typeAndLeave(m.DBEdit1, QStringLiteral("pix recebido"));
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& f) {
            auto& s = static_cast<TF_PesquisaGlobal&>(f);
            EXPECT_EQ(s.Query->RecordCount(), 2);  // the credit histories only
            ASSERT_TRUE(s.Query->Locate(QStringLiteral("Código"), 102));
            screen::click(s.B_OK);
        });
        screen::click(m.b_banco);
        EXPECT_EQ(m.lbDescCredito->text(), QStringLiteral("LIQUIDAÇÃO DE COBRANÇA"));
        // The second button has index 1, which is the forma_busca_hist_bancario read back below.
        screen::click(m.rdgFormaBuscaHist->findChildren<QAbstractButton*>().at(1));
        screen::snapshot(&m, QStringLiteral("banco-extrato-bancario"));
        screen::click(m.B_Grava);
    });
    // The parts in order: the description stored in capitals, credit history 102, no debit history
    // shown as 0 by NVL, the update box checked as 1, and search form 1. LIKE 'PIX%' finds the row
    // by the capitals.
    EXPECT_EQ(texto(QStringLiteral("SELECT historico_correspondente || '/' || codigo_historico_bancario || '/' || "
                                   "NVL(codigo_historico_bancario_deb, 0) || '/' || atualiza_extrato || '/' || forma_busca_hist_bancario "
                                   "FROM palun_fin.historico_conciliacao_extrato WHERE codigo_banco = 237 AND historico_correspondente "
                                   "LIKE 'PIX%'")),
              QStringLiteral("PIX RECEBIDO/102/0/1/1"));
}

// One code typed in the credit or the debit edit. An empty codigo stands for a code that is
// accepted and then cleared; an empty mensagem means that no refusal is expected.
struct Historico {
    const char* nome;
    bool credito;   // the credit edit, else the debit one
    const char* codigo;
    const char* mensagem;   // a refusal, or none
    const char* descricao;  // the label after an accepted code
};

class HistoricoDoMapeamento : public MapeamentoExtrato, public ::testing::WithParamInterface<Historico> {};

TEST_P(HistoricoDoMapeamento, TheCodeIsCheckedOnLeaving) {
    const Historico& h = GetParam();
    novoMapeamento([&](TF_Banco_Detalhe_Extrato_Bancario& m) {
        ui::DBEdit* edit = h.credito ? m.DBEdit2 : m.DBEdit3;
        ui::DBText* rotulo = h.credito ? m.lbDescCredito : m.lbDescDebito;
        // An accepted code is typed first so that the label has a text to lose; clearing an edit
        // that was empty from the start would prove nothing. The focus has moved on by then and
        // must come back before Backspace.
        if (*h.codigo == 0) {  // a code typed, accepted, then cleared
            screen::typeAndLeave(edit, h.credito ? QStringLiteral("101") : QStringLiteral("201"));
            EXPECT_FALSE(rotulo->text().isEmpty());
            edit->selectAll();
            screen::focus(edit);
            screen::press(Qt::Key_Backspace);
            screen::leave();
        } else {
            if (*h.mensagem) dialogs().expect(QString::fromUtf8(h.mensagem));
            screen::typeAndLeave(edit, QLatin1String(h.codigo));
        }
        EXPECT_EQ(edit->hasFocus(), *h.mensagem != 0);
        EXPECT_EQ(rotulo->text(), QString::fromUtf8(h.descricao));
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        // A refused code is removed before B_Sair is clicked, because leaving the edit would check
        // it again and bring a second message.
        if (*h.mensagem) {
            edit->selectAll();
            screen::press(Qt::Key_Backspace);
        }
        screen::click(m.B_Sair);
    });
}

// Histories 101 and 102 are credit, 201 and 202 debit, and 999 does not exist. A code of the wrong
// kind has its own message, different from the one for a missing code.
INSTANTIATE_TEST_SUITE_P(
    Extrato, HistoricoDoMapeamento,
    ::testing::Values(
        Historico{"CreditoAceito", true, "101", "", "DEPÓSITO EM CONTA"},
        Historico{"DebitoNoCredito", true, "201", "Histórico Bancário não é do tipo 'Crédito'.", ""},
        Historico{"CreditoNoDebito", false, "102", "Histórico Bancário não é do tipo 'Débito'.", ""},
        Historico{"DebitoAceito", false, "202", "", "PAGAMENTO DE TÍTULO"},
        Historico{"Inexistente", true, "999", "Histórico Bancário Inexistente.", ""},
        Historico{"CreditoLimpo", true, "", "", ""},
        Historico{"DebitoLimpo", false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace testing_payables
