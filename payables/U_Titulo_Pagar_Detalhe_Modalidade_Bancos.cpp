// The payment-form lists of the bank tabs (item to code, with each item's defaults), the
// Bradesco and HSBC arrangements, the four banks whose codes come from their own list, and the
// families of per-bank fields: the payee bank of a slip with its default bar-code type, the
// payee bank of a credit, the bar-code types and the social-security payment code.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Banco.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Query.h"
#include "platform/serial/ComLed.h"
#include "platform/ui/Application.h"
#include "platform/serial/PacketSplitter.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <algorithm>

namespace {

using M = TF_Titulo_Pagar_Detalhe_Modalidade;

// An item of a payment-form list: its text, its code and what choosing it writes.
struct Item {
    // UTF-8 literal, so textos() converts it with fromUtf8; a Latin-1 conversion would garble the
    // accents.
    const char* texto;
    const char* codigo;
    // Runs after the code has been written to MODALIDADE_PAGAMENTO. The flag novo is true while a
    // record is being inserted, which lets an item give defaults to a new record and leave a
    // stored one alone. An empty function means there is nothing more to write, but only the
    // itensReal() caller tests for that.
    std::function<void(M&, bool novo)> escolha;
};

// Keeps the order of the list, so the ItemIndex of a combo filled from it is also the index into
// the same vector. The change handlers rely on this to get from the chosen line back to its code.
QStringList textos(const std::vector<Item>& itens) {
    QStringList l;
    for (const Item& i : itens) l << QString::fromUtf8(i.texto);
    return l;
}

// No item here carries an escolha: a choice on this combo goes through DefineModalidadeBB()
// instead of through the list, unlike the Real and Unibanco combos.
const std::vector<Item>& itensBB() {
    static const std::vector<Item> i = {
        {"Crédito em Conta Corrente", "01", {}}, {"Crédito Administrativo", "02", {}}, {"DOC/TED - Documento de Crédito", "03", {}},
        {"Cartão Salário", "04", {}}, {"Crédito em Conta Poupança", "05", {}}, {"OP à disposição", "10", {}},
        {"Liquidação de Títulos do próprio Banco", "30", {}}, {"Pagamento de Títulos de outros Bancos", "31", {}},
        {"Pagamento de Contas e Tributos com Código de Barras", "11", {}}, {"Tributo - DARF Normal", "16", {}},
        {"Tributo - GPS (Guia da Previdência Social)", "17", {}}, {"Tributo - DARF Simples", "18", {}}, {"Tributo - DARJ", "21", {}},
        {"Tributo - GARE-SP ICMS", "22", {}}, {"Tributo - GARE-SP DR", "23", {}}, {"Tributo - GARE-SP ITCMD", "24", {}},
    };
    return i;
}

// Declared ahead of its body because the lambdas in the lists below already call it.
void limpa(M& m, std::initializer_list<const char*> colunas);

const std::vector<Item>& itensReal() {
    // Clears the contributor type and id on stored records as well as new ones; the second
    // parameter is there just to fit the signature of escolha.
    auto contribuinte = [](M& m, bool) { limpa(m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); };
    // Gives 22 as a default to a record being inserted. An existing record keeps the purpose it
    // was saved with.
    auto finalidade22 = [](M& m, bool novo) {
        if (novo) m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("22"));
    };
    // Unlike finalidade22, the function built here overwrites the purpose whatever the state of
    // the record. It keeps the bare pointer v, so pass it string literals, which live as long as
    // the static list does.
    auto finalidade = [](const char* v) {
        return [v](M& m, bool) { m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QLatin1String(v)); };
    };
    // The position of an item matters as well as its code: dbFormaLancamentoRealChange clears the
    // payee's name and person type for indexes 5 to 14, which are codes 16 to 27. Inserting,
    // removing or moving a line means adjusting that range. The helper lambdas are captured by
    // value because this static vector outlives the locals of the first call.
    static const std::vector<Item> i = {
        {"Crédito em Conta Corrente", "01", [contribuinte](M& m, bool n) {
             // The payee is credited in the bank of this very tab, so its code is filled in rather
             // than typed.
             m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsFloat(m.codigoDaAba(m.TabReal));
             contribuinte(m, n);
         }},
        {"Cheque Pagamento / Administrativo", "02", [](M& m, bool) {
             limpa(m, {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
         }},
        {"DOC / TED", "03", contribuinte},
        {"Recibo (OP à Disposição)", "10", [](M& m, bool) {
             m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsFloat(m.codigoDaAba(m.TabReal));
             limpa(m, {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
         }},
        {"Pagamento de Contas e Tributos com Código de Barras", "11", [](M& m, bool novo) {
             if (!novo) return;
             db::Field& f = m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC"));
             // 22 stands only when PAGAMENTO_FGTS is not 0; with 0 the next line replaces it with
             // 98. So a new record with the FGTS box at 1 ends with 22, and one with 0 ends with
             // 98.
             f.setAsString(QStringLiteral("22"));
             if (m.MainTable->FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger() == 0) f.setAsString(QStringLiteral("98"));
         }},
        {"Tributo - DARF Normal", "16", finalidade22},
        {"Tributo - GPS (Guia da Previdência Social)", "17", finalidade22},
        {"Tributo - DARF Simples", "18", [](M& m, bool novo) {
             // The revenue code and the accumulated gross revenue below are starting values.
             // Without this return, choosing the form again on a stored record would overwrite
             // what the user had entered.
             if (!novo) return;
             m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("22"));
             m.MainTable->FieldByName(QStringLiteral("CODIGO_RECEITA_TRIBUTO")).setAsString(QStringLiteral("6106"));
             m.MainTable->FieldByName(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")).setAsFloat(0);
         }},
        {"Pagamento com Autenticação", "20", {}},
        {"Tributo - GARE SP ICMS", "22", finalidade22}, {"Tributo - GARE SP DR", "23", finalidade22},
        {"Tributo - GARE SP ITCMD", "24", finalidade22}, {"Tributo - IPVA SP", "25", finalidade22},
        {"Tributo - Licenciamento SP", "26", finalidade("22")},
        {"Tributo - DPVAT SP", "27", [](M& m, bool) {
             // Both values are written on stored records too, so choosing this form again resets
             // the instalment to 5.
             m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("22"));
             m.MainTable->FieldByName(QStringLiteral("NUMERO_PARCELA_NOTIFICACAO")).setAsString(QStringLiteral("5"));
         }},
        {"Liquidação de Títulos do Próprio Banco", "30", finalidade("98")},
        {"Pagamento de Títulos de Outros Bancos", "31", [contribuinte](M& m, bool n) {
             m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("98"));
             contribuinte(m, n);
         }},
        {"TED - Outra Titularidade", "41", contribuinte}, {"TED - Mesma Titularidade", "43", contribuinte},
    };
    return i;
}

const std::vector<Item>& itensUnb() {
    // Builds the action of the three tax forms. Contributor type 1 and purpose 6 are written on
    // each choice, while the revenue code 6106 goes only to a new record and only when receita is
    // true, as it is for DARF Simples alone.
    auto tributo = [](bool receita) {
        return [receita](M& m, bool novo) {
            m.MainTable->FieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).setAsString(QStringLiteral("1"));
            m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("6"));
            if (receita && novo) m.MainTable->FieldByName(QStringLiteral("CODIGO_RECEITA_TRIBUTO")).setAsString(QStringLiteral("6106"));
        };
    };
    // The payee's account in Unibanco itself.
    auto proprio = [](M& m) {
        m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsFloat(m.codigoDaAba(m.TabUnibanco));
    };
    // Each item needs a callable escolha, even one that does little: dbFormaLancamentoUnbChange
    // calls it without testing it, and calling an empty std::function throws
    // std::bad_function_call.
    static const std::vector<Item> i = {
        {"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01", [](M& m, bool novo) {
             limpa(m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
             if (novo) m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("2"));
         }},
        {"Crédito em Conta Corrente do Unibanco", "02", [proprio](M& m, bool novo) {
             limpa(m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
             if (novo) {
                 m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("2"));
                 m.MainTable->FieldByName(QStringLiteral("CODIGO_COMPENSACAO")).setAsString(QStringLiteral("5"));
             }
             proprio(m);
         }},
        {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03", [proprio](M& m, bool) {
             // This form also drops the purpose, where the other credit forms give a new record 2
             // or 7.
             limpa(m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "FINALIDADE_DOC"});
             proprio(m);
         }},
        {"Ordem Pagamento/Cheque Administrativo", "04", [proprio](M& m, bool novo) {
             limpa(m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
             proprio(m);
             if (novo) m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("7"));
         }},
        {"Liquidação de Títulos do Próprio Banco", "30", [](M& m, bool) { limpa(m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); }},
        {"Pagamento de Títulos de Outros Bancos", "31", [](M& m, bool) {
             limpa(m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
             // Written on stored records too, not just as a default for new ones.
             m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).setAsString(QStringLiteral("9"));
         }},
        {"Tributo - DARF Simples", "05", tributo(true)},
        {"Tributo - DARF Normal", "06", tributo(false)},
        {"Tributo - GPS (Guia da Previdência Social)", "07", tributo(false)},
    };
    return i;
}

// Bradesco (file layout other than CNAB 240) and HSBC: code, sub-tab, caption.
struct Aba {
    const char* texto;
    // Two-digit text matched exactly when ArranjaBradesco or ArranjaHSBC looks up the entry, so
    // the leading zero counts and a code may appear once per list.
    const char* codigo;
    // Object name of the sub-tab, resolved through Controle(). Several codes can share one
    // sub-tab, which is why the caption is set again on each arrangement.
    const char* aba;
    const char* legenda;  // nullptr: unchanged
};

const std::vector<Aba>& itensBradesco() {
    // The order is that of the combo and need not follow the codes: 31 comes before 30. The combo
    // finds an entry by index, while the arrangement of a stored record finds it by code.
    static const std::vector<Aba> i = {
        {"Crédito Conta Corrente", "01", "TabSheet_cc", "Crédito em Conta Corrente"},
        {"Cheque OP - Ordem Pagamento", "02", "TabSheet_ChequeOp", nullptr},
        {"DOC - Documento Ordem de Crédito", "03", "TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
        {"Crédito Conta Corrente Real Time", "05", "TabSheet_cc", "Crédito em Conta Corrente Real Time"},
        {"TED CIP", "07", "TabSheet_doc", "TED CIP"},
        {"TED STR", "08", "TabSheet_doc", "TED STR"},
        {"Título de Terceiro (Boleto Bancário)", "31", "TabSheet_terceiro", nullptr},
        {"Rastreamento de Titulo (DDA)", "30", "TabDDA", "Rastreamento de Titulos (DDA)"},
    };
    return i;
}

const std::vector<Aba>& itensHSBC() {
    // Codes 30 and 31 use TabSheet2, the slip sub-tab, and the others share TabSheet1. ArranjaHSBC
    // treats what is left after its tests for 01, 02, 03, 05, 07 and 34 as a slip, so a new code
    // on TabSheet1 needs a branch of its own there.
    static const std::vector<Aba> i = {
        {"Crédito Conta Corrente", "01", "TabSheet1", "Crédito em Conta Corrente"},
        {"Crédito Administrativo", "02", "TabSheet1", "Crédito Administrativo"},
        {"DOC - Documento de Crédito", "03", "TabSheet1", "DOC - Documento de Ordem de Crédito"},
        {"Crédito em Conta Poupança", "05", "TabSheet1", "Crédito em Conta Poupança"},
        {"Emissão de Cheque Salário", "07", "TabSheet1", "Emissão de Cheque Salário"},
        {"Arrecadação de Tributos Federais", "34", "TabSheet1", "Arrecadação de Tributos Federeais"},
        {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30", "TabSheet2",
         "Liquidação de Títulos em Carteira de Cobrança no HSBC"},
        {"Liquidação de Títulos em Carteira em outros Bancos", "31", "TabSheet2",
         "Liquidação de Títulos em Carteira de Cobrança em outros Bancos"},
    };
    return i;
}

// Writes straight to MainTable without looking at its state; the handlers in this code test
// emEdicao() before they get here.
void limpa(M& m, std::initializer_list<const char*> colunas) {
    for (const char* c : colunas) m.MainTable->FieldByName(QLatin1String(c)).Clear();
}

}  // namespace

// Fills the combos, then assigns the handlers, largely by walking TabelaBancos() so that a bank's
// row decides which controls are wired. Controls are found by object name and cast with
// static_cast, which checks nothing: a name in the table or in a literal must belong to a control
// of exactly the type it is cast to.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaEventos() {
    dbFormaLancamento->setItems(textos(itensBB()));
    dbFormaLancamentoReal->setItems(textos(itensReal()));
    dbFormaLancamentoUnb->setItems(textos(itensUnb()));
    QStringList brad;
    for (const Aba& a : itensBradesco()) brad << QString::fromUtf8(a.texto);
    // The extra empty line at the end lets the combo show no choice. With eight entries it has
    // index 8, which DBComboBox1Change rejects as out of range, so picking it writes nothing. The
    // HSBC combo below works the same way.
    DBComboBox1->setItems(brad << QString());
    QStringList hsbc;
    for (const Aba& a : itensHSBC()) hsbc << QString::fromUtf8(a.texto);
    DBComboBox2->setItems(hsbc << QString());

    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    // Until a bank is known no other field is on show, so Tab and Enter would stay in the bank's
    // code: they leave it all the same, its exit shows the bank's tab, and the focus moves on there.
    DBEdit2->OnKeyDown = [this](QObject*, int& k, Qt::KeyboardModifiers m) {
        // The keypad's Enter arrives with KeypadModifier set, so that flag is masked out before
        // testing. Any other modifier, as in Shift+Tab, leaves the key to its normal handling.
        if ((k != Qt::Key_Tab && k != Qt::Key_Return && k != Qt::Key_Enter) || (m & ~Qt::KeypadModifier)) return;
        // With another control to go to, the key is left alone and the ordinary focus change takes
        // place.
        if (FindNextControl(DBEdit2, true, true)) return;
        // The key is consumed here because the steps below move the focus themselves.
        k = 0;
        // Dropping the focus is what makes the edit's exit run and show the bank's tab. The second
        // search for a next control has to come after it, since the bank's fields cannot be
        // reached before.
        DBEdit2->clearFocus();
        if (DBEdit2->hasFocus()) return;  // the exit refused the code
        if (QWidget* proximo = FindNextControl(DBEdit2, true, true)) setActiveControl(proximo);
        else DBEdit2->setFocus(Qt::OtherFocusReason);
    };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
    B_AtualizaCadForn->OnClick = [this](QObject* s) { B_AtualizaCadFornClick(s); };
    B_Leitor->OnClick = [this](QObject* s) { B_LeitorClick(s); };
    // Opens the bank form modally and frees it whether ShowModal returns or throws; the exception
    // is passed on after the release. It captures nothing, so both buttons can share it.
    auto cadastro = [](QObject*) {
        auto* f = ui::CreateForm<TF_Banco>();
        try {
            f->ShowModal();
        } catch (...) {
            ui::Free(f);
            throw;
        }
        ui::Free(f);
    };
    for (const char* b : {"SpeedButton7", "SpeedButton5"}) static_cast<ui::SpeedButton*>(Controle(QLatin1String(b)))->OnClick = cadastro;

    DBComboBox1->OnChange = [this](QObject* s) { DBComboBox1Change(s); };
    DBComboBox2->OnChange = [this](QObject* s) { DBComboBox2Change(s); };
    for (ui::ComboBox* c : {static_cast<ui::ComboBox*>(DBComboBox1), static_cast<ui::ComboBox*>(DBComboBox2)}) {
        // Setting the key to zero swallows it, and the key-press handler does the same for
        // characters, so the text of these combos cannot be typed over with something that has no
        // entry in the list.
        c->OnKeyDown = [](QObject*, int& k, Qt::KeyboardModifiers) { k = 0; };
        c->OnKeyPress = [](QObject*, QChar& k) { k = QChar(); };
    }
    dbFormaLancamento->OnChange = [this](QObject* s) { dbFormaLancamentoChange(s); };
    dbFormaLancamentoReal->OnChange = [this](QObject* s) { dbFormaLancamentoRealChange(s); };
    dbFormaLancamentoUnb->OnChange = [this](QObject* s) { dbFormaLancamentoUnbChange(s); };
    for (ui::DBLookupComboBox* c : {cmbBanrisulModalidade, cmbSafraModalidade, cmbSofisaModalidade, DBLkC_ModalidadeSicoob})
        c->OnChange = [this](QObject* s) { cmbModalidadeLookupChange(s); };

    // Each bank's slip sub-tab: the bar-code edit, its layout group, its clear button.
    for (const BancoModalidade& b : TabelaBancos()) {
        // A null member pointer marks a bank with no bar-code edit of its own; applying it to this
        // on the next line would be undefined.
        if (!b.codbar) continue;
        ui::Edit* e = this->*b.codbar;
        e->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers) { CodBarKeyDown(s, k); };
        e->OnExit = [this](QObject* s) { CodBarExit(s); };
        (this->*b.corte)->OnClick = [this](QObject* s) { TipoLayoutClick(s); };
        static_cast<ui::SpeedButton*>(Controle(QLatin1String(b.boleto.limpa)))->OnClick = [e](QObject*) {
            e->Clear();
            e->SetFocus();
        };
    }
    // The utility-bill tabs: bar code, blocks, layout group and clear buttons.
    std::vector<const AbaContasTributos*> contas;
    // Banks may point to the same utility-bill layout. Comparing the pointers keeps one entry per
    // layout, so its controls are looked up and wired once.
    for (const BancoModalidade& b : TabelaBancos())
        if (b.contas && std::find(contas.begin(), contas.end(), b.contas) == contas.end()) contas.push_back(b.contas);
    for (const AbaContasTributos* c : contas) {
        const AbaContasTributos& a = *c;
        auto* codbar = static_cast<ui::DBEdit*>(Controle(QLatin1String(a.codbar)));
        codbar->OnExit = [this](QObject* s) { CodBarContasTributosExit(s); };
        QList<ui::DBEdit*> blocos;
        for (const char* b : a.blocos) {
            blocos << static_cast<ui::DBEdit*>(Controle(QLatin1String(b)));
            blocos.last()->OnExit = [this](QObject* s) { BlocoContasTributosExit(s); };
        }
        auto* grupo = static_cast<ui::RadioGroup*>(Controle(QLatin1String(a.grupo)));
        // Index 0 selects layout B; any other index, including -1 for no selection, selects L.
        grupo->OnClick = [this, grupo](QObject*) { AjustaLayoutContasTributos(grupo->ItemIndex() == 0 ? QStringLiteral("B") : QStringLiteral("L")); };
        static_cast<ui::SpeedButton*>(Controle(QLatin1String(a.limpaCodBar)))->OnClick = [this, codbar](QObject*) {
            codbar->SetFocus();
            if (emEdicao()) campo("CODIGO_BARRA_BOLETO").Clear();
        };
        // An empty name marks a tab without a button for clearing the blocks. The test reads the
        // first character, so the table must hold an empty string there and not a null pointer.
        if (*a.limpaBlocos)
            static_cast<ui::SpeedButton*>(Controle(QLatin1String(a.limpaBlocos)))->OnClick = [this](QObject*) {
                if (!emEdicao()) return;
                campo("LINHA_DIGITAVEL_BOLETO").Clear();
                // Looks for LINHA_DIGITAVEL_BLOCO1 to LINHA_DIGITAVEL_BLOCO4 with FindField and
                // skips the ones the dataset does not have, so the same handler serves datasets
                // with fewer block columns.
                for (int i = 1; i <= 4; ++i)
                    if (db::Field* f = MainTable->FindField(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i))) f->Clear();
            };
    }

    for (const BancoModalidade& b : TabelaBancos()) {
        if (!b.temAba()) continue;
        // The click handler below captures x by reference and uses it long after this loop has
        // ended, so the rows of TabelaBancos() must live as long as the form's handlers.
        const AbaBoletoBanco& x = b.boleto;
        ui::controlOf(Controle(QLatin1String(x.banco)))->OnExit = [this](QObject* s) { BancoFornecedorBoletoExit(s); };
        QWidget* tipo = Controle(QLatin1String(x.tipo));
        ui::controlOf(tipo)->OnExit = [this](QObject* s) { TipoCodBarExit(s); };
        // Bar-code type searches: the payee bank's types; the choice is left through the edit's exit.
        QWidget* botao = Controle(QLatin1String(x.buscaTipo));
        if (x.f3SoComBotao)
            ui::controlOf(tipo)->OnKeyDown = [botao](QObject*, int& k, Qt::KeyboardModifiers) {
                // F3 is dropped while the search button is hidden, so the keyboard cannot start a
                // search that the screen does not offer.
                if (k == Qt::Key_F3 && !botao->isVisible()) k = 0;
            };
        static_cast<ui::SpeedButton*>(botao)->OnClick = [this, tipo, &x](QObject*) {
            // The search is filtered by the payee bank. Tabs flagged tipoExigeBanco send the user
            // to the bank's edit first, and EAbort then ends the click before the search opens.
            if (x.tipoExigeBanco && texto("CODIGO_BANCO_FORNECEDOR").isEmpty()) {
                ui::controlOf(Controle(QLatin1String(x.banco)))->SetFocus();
                throw core::EAbort();
            }
            const core::Variant v = Pesquisa(tipo, modalidade_sql::PesquisaTipoCodBar, 2, true, [this](db::Query& q) {
                q.ParamByName(QStringLiteral("codigo_banco")).setAsFloat(campo("CODIGO_BANCO_FORNECEDOR").AsFloat());
            });
            if (core::VarIsNull(v)) return;
            campo("ID_TIPO_CODBAR").setAsFloat(core::VarToFloat(v));
            // The field was written by code and not typed, so the exit is run by hand to refresh
            // the type's description and the grid of slip fields.
            TipoCodBarExit(tipo);
        };
        ui::controlOf(Controle(QLatin1String(b.bancoCredito)))->OnExit = [this](QObject* s) { BancoFornecedorCreditoExit(s); };
    }
    // Bank searches: the button focuses its edit, writes the chosen bank and runs the edit's exit.
    std::vector<std::pair<const char*, const char*>> buscas = {{"SpeedButton3", "DBEdit26"}};
    for (const BancoModalidade& b : TabelaBancos()) {
        if (!b.temAba()) continue;
        buscas.push_back({b.buscaCredito, b.bancoCredito});
        buscas.push_back({b.boleto.buscaBanco, b.boleto.banco});
    }
    for (const auto& [b, e] : buscas) {
        QWidget* edit = Controle(QLatin1String(e));
        static_cast<ui::SpeedButton*>(Controle(QLatin1String(b)))->OnClick = [this, edit](QObject*) {
            ProcuraBanco(edit, QStringLiteral("CODIGO_BANCO_FORNECEDOR"), [this, edit] {
                // Looks up OnExit at the moment of the click, so it runs whatever handler the edit
                // has by then, and does nothing if there is none.
                if (auto* c = ui::controlOf(edit); c && c->OnExit) c->OnExit(edit);
            });
        };
    }

    for (ui::DBMemo* m : {memoChave, DBM_chave_pix, edt_Sofisa_chave_pix, edt_Banrisul_chave_pix}) {
        m->OnExit = [this](QObject* s) { ChavePixExit(s); };
        m->OnKeyPress = [this](QObject* s, QChar& k) { ChavePixKeyPress(s, k); };
    }
    for (ui::DBRadioGroup* g : {cxTipoChave, cxDBRG_tipo_chave_pix, ckb_Sofisa_tipo_chave_pix, ckb_Banrisul_tipo_chave_pix})
        g->OnClick = [this](QObject* s) { TipoChavePixChange(s); };

    for (const char* c : {"ckPagFGTSBB", "ckPagFGTSReal"})
        static_cast<ui::DBCheckBox*>(Controle(QLatin1String(c)))->OnClick = [this](QObject*) {
            if (!emEdicao()) return;
            // The contributor type is a default for a new record only; the visible fields are
            // refreshed in either case because they depend on the box.
            if (inserindo() && campo("PAGAMENTO_FGTS").AsInteger() == 1) campo("TIPO_CONTRIBUINTE").setAsString(QStringLiteral("2"));
            ExibeCamposModalidade();
        };
    static_cast<ui::DBEdit*>(Controle(QStringLiteral("DBEdit11")))->OnExit = [this](QObject* s) { DBEdit11Exit(s); };

    // Bradesco's DOC/TED choices and the payee and purpose defaults on leaving their fields.
    auto* tipoDoc = static_cast<ui::DBRadioGroup*>(Controle(QStringLiteral("AdrockRadioGroup2")));
    tipoDoc->OnClick = [this, tipoDoc](QObject*) {
        // D shows AdrockRadioGroup4 and hides AdrockRadioGroup3; any other value, an empty one
        // included, does the reverse. ArranjaBradesco calls this handler itself, so that the two
        // groups also match a record nobody has clicked on.
        const bool mesma = tipoDoc->Value() == QLatin1String("D");
        Controle(QStringLiteral("AdrockRadioGroup3"))->setVisible(!mesma);
        Controle(QStringLiteral("AdrockRadioGroup4"))->setVisible(mesma);
    };
    for (const char* e : {"DBEdit32", "edtSofisaFavorecido", "edtBanrisulFavorecido", "edtSafraFavorecido", "DBEdit4"})
        static_cast<ui::DBEdit*>(Controle(QLatin1String(e)))->OnExit = [this](QObject*) {
            if (emEdicao() && !texto("RAZAO_SOCIAL_FAVORECIDO").isEmpty()) campo("TIPO_PESSOA_FAVORECIDO").setAsString(QStringLiteral("F"));
        };
    static_cast<ui::DBEdit*>(Controle(QStringLiteral("DBEdit5")))->OnExit = [this](QObject*) {
        if (emEdicao() && texto("FINALIDADE_DOC").isEmpty()) campo("FINALIDADE_DOC").setAsString(QStringLiteral("20"));
    };
    static_cast<ui::DBEdit*>(Controle(QStringLiteral("AdrockDBDateTimeEdit4")))->OnExit = [this](QObject*) {
        const QString livre = texto("CAMPO_LIVRE");
        // Keeps the field to C or D: D stays D, while an empty or different value becomes C on
        // leaving the edit.
        if (emEdicao() && livre != QLatin1String("C") && livre != QLatin1String("D")) campo("CAMPO_LIVRE").setAsString(QStringLiteral("C"));
    };
    for (serial::ComLed* l : lampadas) {
        l->OnChange = [this](QObject* s) { ComLed1Change(s); };
        l->setPort(ComPortLeitor);
    }
    // Passing this as the context object makes Qt drop the connection when the form is destroyed.
    // The handler runs inside guard() because Qt does not support exceptions escaping from a slot.
    QObject::connect(ComDataPacketLeitor, &serial::PacketSplitter::packet, this, [this](const QString& p) {
        ui::Application::instance().guard(this, [&] { ComDataPacketLeitorPacket(ComDataPacketLeitor, p); });
    });
    ligaEventosListas();
    ligaEventosTributos();
}

// Lets the user pick a bank and writes its code to the given column. A null result leaves the
// record untouched and skips the exit. The field is written before saida() runs, since the exit
// handlers read the code from the record.
void TF_Titulo_Pagar_Detalhe_Modalidade::ProcuraBanco(QWidget* edit, const QString& coluna, const std::function<void()>& saida) {
    const core::Variant v = Pesquisa(edit, modalidade_sql::PesquisaBanco, 2, true);
    if (core::VarIsNull(v)) return;
    MainTable->FieldByName(coluna).setAsFloat(core::VarToFloat(v));
    saida();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoChange(QObject*) {
    // The form of payment is settled first, because the fields to show are chosen from it.
    DefineModalidadeBB();
    ExibeCamposModalidade();
}

// Applies the chosen form in layers: general defaults for a new record, then the code, then the
// item's own action, and last the visible fields. The order matters, as the item may replace a
// default. On a new record DARF Normal first gets purpose 20 and then 22, while a credit in
// account keeps 20 but has the contributor type 2 cleared again.
void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoRealChange(QObject*) {
    if (!emEdicao()) return;
    // The social-security parameter belongs to the form chosen before, so it is dropped on each
    // change, for stored records too.
    limpa(*this, {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"});
    const bool novo = inserindo();
    if (novo) {
        reiniciaTipoPessoa();
        campo("TIPO_CONTRIBUINTE").setAsString(QStringLiteral("2"));
        campo("FINALIDADE_DOC").setAsString(QStringLiteral("20"));
    }
    const int i = dbFormaLancamentoReal->ItemIndex();
    if (i >= 0 && i < int(itensReal().size())) {
        campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(itensReal()[i].codigo));
        if (itensReal()[i].escolha) itensReal()[i].escolha(*this, novo);
        // Indexes 5 to 14 of itensReal() run from DARF Normal (16) to DPVAT (27). These forms
        // carry no payee name or person type, so what an earlier choice left there is removed.
        if (i >= 5 && i <= 14) limpa(*this, {"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"});
    }
    ExibeCamposModalidade();
}

// Works as the Real handler does, with defaults first and the item's action after them, so that
// the item has the last word. Only the clearing channel and the person type are reset here for a
// new record; purpose and contributor type are left to the items.
void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoUnbChange(QObject*) {
    if (!emEdicao()) return;
    limpa(*this, {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"});
    const bool novo = inserindo();
    if (novo) {
        reiniciaTipoPessoa();
        campo("CODIGO_COMPENSACAO").setAsString(QStringLiteral("5"));
    }
    const int i = dbFormaLancamentoUnb->ItemIndex();
    if (i >= 0 && i < int(itensUnb().size())) {
        campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(itensUnb()[i].codigo));
        itensUnb()[i].escolha(*this, novo);
    }
    ExibeCamposModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cmbModalidadeLookupChange(QObject* Sender) {
    // The qobject_cast gives null when the sender is not a widget, and then the description is
    // left alone. The static_cast after it is unchecked, so wire nothing but lookup combos to this
    // handler.
    auto* c = static_cast<ui::DBLookupComboBox*>(qobject_cast<QWidget*>(Sender));
    if (c && emEdicao()) campo("DESCRICAO_MODALIDADE").setAsString(c->Text());
    ExibeCamposModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox1Change(QObject*) {
    const int i = DBComboBox1->ItemIndex();
    // Stops on no selection (-1), on the blank last line, and on a record that is not being
    // edited.
    if (i < 0 || i >= int(itensBradesco().size()) || !emEdicao()) return;
    campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(itensBradesco()[i].codigo));
    // Passing true marks a choice made by the user, which lets the arrangement write the defaults
    // that belong to the choice; MostraBradesco passes false.
    ArranjaBradesco(QLatin1String(itensBradesco()[i].codigo), true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox2Change(QObject*) {
    const int i = DBComboBox2->ItemIndex();
    if (i < 0 || i >= int(itensHSBC().size()) || !emEdicao()) return;
    campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(itensHSBC()[i].codigo));
    ArranjaHSBC(QLatin1String(itensHSBC()[i].codigo), true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraBradesco() { ArranjaBradesco(codigoModalidade(), false); }
// With false, ArranjaHSBC lays out the stored form without writing the defaults of a choice, so
// displaying a record does not replace its account type, purpose or bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraHSBC() { ArranjaHSBC(codigoModalidade(), false); }

// Finds the entry by code, leaves just its sub-tab visible, then sets up the controls that differ
// between forms sharing that sub-tab. A code not in the list returns before anything is touched,
// so the previous arrangement stays on screen.
void TF_Titulo_Pagar_Detalhe_Modalidade::ArranjaBradesco(const QString& codigo, bool escolha) {
    const Aba* a = nullptr;
    for (const Aba& x : itensBradesco())
        if (codigo == QLatin1String(x.codigo)) a = &x;
    if (!a) return;
    auto* pc = static_cast<ui::PageControl*>(Controle(QStringLiteral("PageControl2")));
    pc->setVisible(true);
    auto* aba = static_cast<ui::TabSheet*>(Controle(QLatin1String(a->aba)));
    // Hides the other sub-tabs and shows the right one before it is made active. This matters when
    // the form changes, because the tab wanted now may have been hidden by the last arrangement.
    for (int i = 0; i < pc->PageCount(); ++i) pc->Pages(i)->setTabVisible(pc->Pages(i) == aba);
    pc->setActivePage(aba);
    // Needed even if the sub-tab stays the same: TabSheet_doc serves 03, 07 and 08, so going from
    // 07 to 08 changes only the caption, from TED CIP to TED STR.
    if (a->legenda) aba->setCaption(QString::fromUtf8(a->legenda));
    auto* valor = static_cast<ui::DBEdit*>(Controle(QStringLiteral("DBEdit1")));
    auto* grupoDoc = Controle(QStringLiteral("AdrockRadioGroup2"));
    // Common set-up of the DOC and TED forms. Replaying the click of AdrockRadioGroup2 brings the
    // two dependent groups into line with its current value. The argument decides whether
    // AdrockDBDateTimeEdit4 is shown: no for 03, yes for 07 and 08.
    auto doc = [&](bool hora) {
        grupoDoc->setEnabled(true);
        if (auto* g = static_cast<ui::DBRadioGroup*>(grupoDoc); g->OnClick) g->OnClick(g);
        Controle(QStringLiteral("AdrockRadioGroup3"))->setEnabled(true);
        Controle(QStringLiteral("AdrockRadioGroup4"))->setEnabled(true);
        Controle(QStringLiteral("AdrockDBDateTimeEdit4"))->setVisible(hora);
    };
    const bool novo = inserindo();
    if (codigo == QLatin1String("01")) {
        static_cast<ui::DBEdit*>(Controle(QStringLiteral("Edit1")))->setText({});
        if (emEdicao()) campo("INSTRUCAO").Clear();
        Controle(QStringLiteral("AdrockRadioGroup5"))->setVisible(true);
        valor->setReadOnly(false);
        Controle(QStringLiteral("AdrockDBDateTimeEdit1"))->setVisible(false);
        // Depends on insertion alone and not on escolha, so a new record gets document type 05
        // also when the arrangement is merely being shown.
        if (novo) campo("TIPO_DOCUMENTO").setAsString(QStringLiteral("05"));
    } else if (codigo == QLatin1String("02")) {
        valor->setReadOnly(true);
    } else if (codigo == QLatin1String("03") || codigo == QLatin1String("08")) {
        doc(codigo == QLatin1String("08"));
        valor->setReadOnly(false);
    } else if (codigo == QLatin1String("05")) {
        Controle(QStringLiteral("AdrockRadioGroup5"))->setVisible(false);
        valor->setReadOnly(false);
        Controle(QStringLiteral("AdrockDBDateTimeEdit1"))->setVisible(true);
    } else if (codigo == QLatin1String("07")) {
        doc(true);
        valor->setReadOnly(true);
        // Tied to an actual choice, so showing a new record again does not undo a D selected in
        // the meantime.
        if (escolha && novo) campo("CAMPO_LIVRE").setAsString(QStringLiteral("C"));
    } else if (codigo == QLatin1String("31")) {
        // Running the bank's exit fills the bank name, the bar-code type and the grid. It is held
        // back until there is a bank code, because without one the exit ends in a warning asking
        // for the bank.
        if (campo("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0) BancoFornecedorBoletoExit(Controle(QStringLiteral("edBanco")));
        valor->setReadOnly(true);
    } else if (codigo == QLatin1String("30")) {
        const double b = campo("CODIGO_BANCO_FORNECEDOR").AsFloat();
        // The panel is for slips of other banks: it is hidden while no bank is given and when the
        // bank is the one of this tab.
        Controle(QStringLiteral("Panel14"))->setVisible(!campo("CODIGO_BANCO_FORNECEDOR").IsNull() && b != codigoDaAba(TabBradesco));
    }
}

// Same scheme as ArranjaBradesco, but here nearly all writing to the record hangs on escolha: a
// stored record is laid out, and a choice also sets account type, purpose and bank. An unknown
// code changes nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::ArranjaHSBC(const QString& codigo, bool escolha) {
    const Aba* a = nullptr;
    for (const Aba& x : itensHSBC())
        if (codigo == QLatin1String(x.codigo)) a = &x;
    if (!a) return;
    auto* pc = static_cast<ui::PageControl*>(Controle(QStringLiteral("PageControl3")));
    pc->setVisible(true);
    auto* aba = static_cast<ui::TabSheet*>(Controle(QLatin1String(a->aba)));
    for (int i = 0; i < pc->PageCount(); ++i) pc->Pages(i)->setTabVisible(pc->Pages(i) == aba);
    pc->setActivePage(aba);
    // Code 31 has two captions: the list's legend when the user chooses it, and this shorter text
    // when a stored record is shown.
    aba->setCaption(!escolha && codigo == QLatin1String("31") ? QStringLiteral("Liquidação de Títulos em Carteira em outros Bancos")
                                                               : QString::fromUtf8(a->legenda));
    // Branch, branch digit, account, account digit editable (window colour) or read-only (menu colour).
    auto conta = [this](bool ag, bool cc) {
        // The first flag governs branch and branch digit, the second account and account digit.
        // Forms 01 and 03 open all four, 02 just the branch pair, 05 just the account pair, 07 and
        // 34 none. The slip forms 30 and 31 do not call it, as these edits are not what they work
        // with.
        const std::pair<const char*, bool> edits[] = {{"DBEdit7", ag}, {"DBEdit9", ag}, {"DBEdit8", cc}, {"DBEdit10", cc}};
        for (const auto& [n, editavel] : edits) {
            auto* e = static_cast<ui::DBEdit*>(Controle(QLatin1String(n)));
            e->setReadOnly(!editavel);
            e->setColor(editavel ? ui::clWindow : ui::clMenu);
        }
    };
    const bool inss = codigo == QLatin1String("34");
    // Set for each code and not just for 34, so the controls disappear again when the user moves
    // on to another form.
    for (const char* c : {"lblCodigoPagamentoINSS", "DBEdit11", "DBText4", "SpeedButton9"}) Controle(QLatin1String(c))->setVisible(inss);
    // The payee's account in HSBC itself, unless another bank was typed.
    const int hsbc = codigoDaAba(TabHSBC);
    auto proprio = [this, escolha, hsbc] {
        if (!escolha) return;
        auto* e = static_cast<ui::DBEdit*>(Controle(QStringLiteral("DBEdit6")));
        // The test is on the text in the edit, so a bank already typed is respected. The exit
        // called next then looks up the bank name from the code in the record, whichever way it
        // got there.
        if (e->text().trimmed().isEmpty()) campo("CODIGO_BANCO_FORNECEDOR").setAsFloat(hsbc);
        BancoFornecedorCreditoExit(e);
    };
    // A choice other than 34 drops the social-security parameter, which would otherwise stay in
    // the record with its edit hidden.
    if (escolha && !inss) limpa(*this, {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"});
    auto* finalidade = static_cast<ui::DBRadioGroup*>(Controle(QStringLiteral("AdrockDBRadioGroup12")));
    // For 34 the purpose is fixed at 95 further down, so the user may not alter it; the other
    // forms unlock the group again.
    finalidade->setReadOnly(inss);
    const bool novo = inserindo();
    if (codigo == QLatin1String("01")) {
        conta(true, true);
        // A default for a new record, while form 05 below writes account type 2 on any choice,
        // because there the type follows from the form itself.
        if (escolha && novo) campo("TIPO_CONTA").setAsString(QStringLiteral("1"));
        proprio();
    } else if (codigo == QLatin1String("02")) {
        conta(true, false);
        proprio();
    } else if (codigo == QLatin1String("03")) {
        conta(true, true);
    } else if (codigo == QLatin1String("05")) {
        conta(false, true);
        if (escolha) campo("TIPO_CONTA").setAsString(QStringLiteral("2"));
        proprio();
    } else if (codigo == QLatin1String("07")) {
        conta(false, false);
        proprio();
    } else if (inss) {
        conta(false, false);
        if (escolha) campo("FINALIDADE_DOC").setAsString(QStringLiteral("95"));
        proprio();
    } else {
        // Only 30 and 31 are left at this point, since a code outside the list has returned above.
        if (escolha) {
            campo("TIPO_CONTA").setAsString(QStringLiteral("1"));
            campo("FINALIDADE_DOC").setAsString(QStringLiteral("1"));
            // Form 30 settles slips of the bank itself, so an empty bank is filled with its code.
            // Form 31 is for other banks, so the next line removes that same code. Going from 30
            // to 31 therefore clears the bank, and going back fills it in again.
            if (codigo == QLatin1String("30") && texto("CODIGO_BANCO_FORNECEDOR").isEmpty()) campo("CODIGO_BANCO_FORNECEDOR").setAsFloat(hsbc);
            if (codigo == QLatin1String("31") && campo("CODIGO_BANCO_FORNECEDOR").AsFloat() == hsbc) campo("CODIGO_BANCO_FORNECEDOR").Clear();
            // Not run for 31, where the bank may have just been cleared: the exit would then warn
            // about a missing bank before the user has had the chance to type one.
            if (codigo == QLatin1String("30")) BancoFornecedorBoletoExit(Controle(QStringLiteral("DBEdit13")));
        } else if (campo("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0) {
            BancoFornecedorBoletoExit(Controle(QStringLiteral("DBEdit13")));
        }
    }
}

namespace {

// While the bank edit's own exit runs the type's check.
bool saindoDoBanco = false;

}  // namespace

// Finds the table row whose bank edit is the sender, shows the bank's name, and decides whether
// the bar-code type must be replaced by the bank's default. It finishes through TipoCodBarExit,
// which refreshes description and grid. The arrangement methods call it too and must pass the edit
// itself, as rows are matched by pointer.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoFornecedorBoletoExit(QObject* Sender) {
    // An exit can fire while the form has no dataset, and campo() would have nothing to read from.
    if (!MainTable) return;
    // The earlier value is put back instead of plain false, so a nested run of this exit does not
    // switch the flag off for the outer one. The scope guard restores it on each return and on
    // exceptions.
    const bool antes = saindoDoBanco;
    saindoDoBanco = true;
    const auto volta = core::onScopeExit([v = antes]() mutable { saindoDoBanco = v; });
    for (const BancoModalidade& linha : TabelaBancos()) {
        if (!linha.temAba()) continue;
        const AbaBoletoBanco& b = linha.boleto;
        auto* edit = static_cast<ui::DBEdit*>(Controle(QLatin1String(b.banco)));
        if (edit != Sender) continue;
        auto* rotulo = static_cast<ui::Label*>(Controle(QLatin1String(b.rotuloBanco)));
        try {
            rotulo->setCaption(core::VarToStr(BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("Nome"), QStringLiteral("Codigo_Banco"),
                                                         {}, campo("CODIGO_BANCO_FORNECEDOR").Value())));
        } catch (const core::Exception&) {
            // A failed lookup is treated like a bank without a name: the label is emptied and the
            // exit goes on.
            rotulo->setCaption({});
        }
        if (b.avisaBancoDesconhecido && rotulo->Caption().isEmpty() &&
            !campo("CODIGO_BANCO_FORNECEDOR").IsNull()) {
            ui::MessageDlg(QStringLiteral("Banco não encontrado. Verifique!"), ui::mtError, ui::mbOK);
            // The warning does not stop the method; the bar-code type is still worked out for the
            // code as typed.
            edit->SetFocus();
        }
        QWidget* tipo = Controle(QLatin1String(b.tipo));
        // NovoCodBanco remembers the last bank for which a default type was looked up. With 10
        // remembered and 20 typed, the default of 20 is fetched and 20 remembered. Leaving the
        // edit again then finds no change, so a type the user has picked since is kept.
        const bool mudou = !edit->text().trimmed().isEmpty() && campo("CODIGO_BANCO_FORNECEDOR").AsFloat() != NovoCodBanco;
        if (!mudou && !campo("ID_TIPO_CODBAR").IsNull()) {
            TipoCodBarExit(tipo);
            return;
        }
        const double t = TipoCodBarPadrao(campo("CODIGO_BANCO_FORNECEDOR").AsFloat());
        // Remembered even if the bank has no default type, so the lookup is not repeated for the
        // same bank once a type is filled in.
        NovoCodBanco = campo("CODIGO_BANCO_FORNECEDOR").AsFloat();
        // A result of zero or less means no default, and the type field is left as it is.
        if (t > 0) campo("ID_TIPO_CODBAR").setAsFloat(t);
        TipoCodBarExit(tipo);
        return;
    }
}

// Shows the description of the bar-code type and rebuilds the grid of slip fields. It is reached
// from the type's own exit, from the type search and at the end of the bank's exit, with the type
// control passed as sender in each case. Without a payee bank it warns and stops, because the
// description is looked up by type and bank together.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit(QObject* Sender) {
    if (!MainTable) return;
    for (const BancoModalidade& linha : TabelaBancos()) {
        if (!linha.temAba()) continue;
        const AbaBoletoBanco& t = linha.boleto;
        if (Controle(QLatin1String(t.tipo)) != Sender) continue;
        if (campo("CODIGO_BANCO_FORNECEDOR").IsNull()) {
            ui::MessageBox(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), QStringLiteral(".:: Advertência ::."),
                           ui::MB_OK | ui::MB_ICONWARNING);
            // The warning takes the user to the bank's edit it names; left from that edit itself,
            // it lets the focus go where the user sent it. It never holds the focus in place.
            if (!saindoDoBanco) {
                QWidget* banco = Controle(QLatin1String(t.banco));
                // CanFocus is tested first because the bank's edit may be on a hidden or disabled
                // page at that moment.
                if (ui::Control* c = banco ? ui::controlOf(banco) : nullptr; c && c->CanFocus()) c->SetFocus();
            }
            return;
        }
        consultas::Consulta q(QStringLiteral("Q_DescricaoTipoCodBar"), modalidade_sql::DescricaoTipoCodBar);
        q.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(campo("ID_TIPO_CODBAR").AsFloat());
        q.ParamByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(campo("CODIGO_BANCO_FORNECEDOR").AsFloat());
        q.Open();
        // No row for this pair of type and bank empties the label, so the description of an
        // earlier type does not linger.
        static_cast<ui::Label*>(Controle(QLatin1String(t.rotuloTipo)))->setCaption(q.IsEmpty() ? QString() : q.Fields(0).AsString());
        MontaGridCamposBoleto();
        return;
    }
}

// Updates BANCO_CREDITO from the payee bank's code. What happens with a missing or unknown bank
// depends on the nomeCredito rule in the row of the bank whose edit was left. The sender's object
// name picks the row.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoFornecedorCreditoExit(QObject* Sender) {
    if (!emEdicao()) return;
    auto* edit = static_cast<ui::DBEdit*>(qobject_cast<QWidget*>(Sender));
    if (!edit) return;
    const QString nome = edit->objectName();
    db::Field& banco = campo("CODIGO_BANCO_FORNECEDOR");
    auto nomeBanco = [&] {
        return BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), {}, banco.Value());
    };
    // The rule of the bank whose credit sub-tab the edit is on.
    const BancoModalidade* linha = nullptr;
    for (const BancoModalidade& b : TabelaBancos())
        if (b.bancoCredito && nome == QLatin1String(b.bancoCredito)) linha = &b;
    // An edit that belongs to no row gets the Limpa rule: look up the name, or clear it when there
    // is no code.
    const NomeBancoCredito regra = linha ? linha->nomeCredito : NomeBancoCredito::Limpa;
    if (regra == NomeBancoCredito::Recusa) {
        // This rule is handled outside the try below, so a database error here reaches the caller
        // instead of being swallowed. An empty edit returns with the old name untouched.
        if (edit->text().trimmed().isEmpty()) return;
        const db::Variant n = nomeBanco();
        if (core::VarIsNull(n)) {
            ui::MessageDlg(QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!"), ui::mtError, ui::mbOK);
            campo("BANCO_CREDITO").Clear();
            // Ends the exit after the message, with the name already cleared, so that an unknown
            // bank is not accepted quietly.
            throw core::EAbort();
        }
        campo("BANCO_CREDITO").setValue(n);
        return;
    }
    try {
        switch (regra) {
        case NomeBancoCredito::Texto: campo("BANCO_CREDITO").setAsString(core::VarToStr(nomeBanco())); break;
        case NomeBancoCredito::SeInformado:
            // With no code the name stays as it was, unlike the Limpa rules, which clear it.
            // Further down, linha cannot be null: SeInformado can only come from a table row, as
            // the fallback is Limpa.
            if (banco.IsNull()) return;
            campo("BANCO_CREDITO").setValue(nomeBanco());
            // An account in the paying bank itself goes by no clearing channel.
            if (banco.AsFloat() == linha->codigo) campo("CODIGO_COMPENSACAO").setAsString(QString());
            break;
        case NomeBancoCredito::SeNaoZero:
            // A code of 0 counts as not informed, and the name is then left alone.
            if (!banco.IsNull() && banco.AsFloat() != 0) campo("BANCO_CREDITO").setValue(nomeBanco());
            break;
        case NomeBancoCredito::Limpa:
        case NomeBancoCredito::LimpaAvisa:
            if (banco.IsNull()) campo("BANCO_CREDITO").Clear();
            else campo("BANCO_CREDITO").setValue(nomeBanco());
            // Warns only about a code that was given and found no name; an empty code is accepted
            // in silence.
            if (regra == NomeBancoCredito::LimpaAvisa && !banco.IsNull() && texto("BANCO_CREDITO").isEmpty()) {
                ui::MessageDlg(QStringLiteral("Banco não encontrado. Verifique!"), ui::mtError, ui::mbOK);
                edit->SetFocus();
            }
            break;
        // Already dealt with above; the case is there to keep the switch complete over the rules.
        case NomeBancoCredito::Recusa: break;
        }
    } catch (const core::EDatabaseError&) {
        // The name is only shown; the code stays as typed.
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit11Exit(QObject*) {
    // A code that is null or 0 means no parameter was given: the method returns without a query
    // and without touching the other two fields.
    if (!emEdicao() || campo("CODIGO_PARAMETRO_PAG_INSS").IsNull() || campo("CODIGO_PARAMETRO_PAG_INSS").AsFloat() == 0) return;
    consultas::Consulta q(QStringLiteral("Q_PagamentoInss"), modalidade_sql::PagamentoInss);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(campo("CODIGO_PARAMETRO_PAG_INSS").AsInteger());
    q.Open();
    if (q.IsEmpty()) {
        // An unknown code loses its id and description, so those of a parameter found earlier
        // cannot stay attached to it. The typed code itself remains for the user to correct.
        limpa(*this, {"ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"});
        return;
    }
    // Fields are read by position: column 0 of the query is the id and column 1 the description,
    // so the column order in the SQL must not change.
    campo("DESCRICAO_PARAMETRO_PAG_INSS").setValue(q.Fields(1).Value());
    campo("ID_PARAMETRO_PAGAMENTO_INSS").setAsFloat(q.Fields(0).AsFloat());
}
