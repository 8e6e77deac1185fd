// Slips and bills on the modality form as a user keys them: collection bar codes of published
// bills split into blocks, value and due date on the "Contas e Tributos" tabs, the typed-line
// blocks, the layout switch and its due-date lock, the slip checks of each bank's payment codes,
// the supplier bank's default bar-code type, and where a reading of the serial reader lands.
#include "tests/payables/test_modalidade_fixture.h"

#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/MemTable.h"
#include "platform/serial/PacketSplitter.h"
#include "platform/serial/SerialPort.h"

#include <QSignalSpy>

#include <map>

#include <pty.h>
#include <unistd.h>

namespace {

using testing_payables::TelaModalidade;
using F = TF_Titulo_Pagar_Detalhe_Modalidade;
using testing_payables::codigoBarras;
using testing_payables::linhaDigitavel;

// Collection bar codes of published bills: an electricity bill (value type 6, modulo 10), a
// social-security guide issued by the federal revenue (value type 8, modulo 11), and a telephone
// bill whose free field starts with its due date, 10/10/2019 (segment 4, modulo 10).
const QString kLuz = QStringLiteral("83640000001331201380008128846271108013618155");
// The typed line is the 44-digit code cut into four blocks of 11, each followed by its own check
// digit, 48 digits in all. For this bill 83640000001 gets 1, 33120138000 gets 2, 81288462711 gets
// 6 and 08013618155 gets 1.
const QString kLuzLinha = QStringLiteral("836400000011331201380002812884627116080136181551");
const QString kGps = QStringLiteral("85820000001669802701163000128001867222025113");
// The same cut as above, with modulo 11 digits: 85820000001 gets 5, 66980270116 gets 2,
// 30001280018 gets 9 and 67222025113 gets 0.
const QString kGpsLinha = QStringLiteral("858200000015669802701162300012800189672220251130");
// The third digit, 6, selects modulo 10. Digits 5 to 15 are 00000022667, the value 226.67, and
// digits 20 to 27 are 20191010, the due date written year first.
const QString kTelefone = QStringLiteral("84660000002266702962019101001300000062516992");
const QString kTelefoneLinha = QStringLiteral("846600000026266702962017910100130004000625169925");
// A published bill of segment 6 (the company identified by its CNPJ, free field from 24).
const QString kSegmento6 = QStringLiteral("86680000002540915578569005751940810061000000");

// The line with its first field's digit moved one up.
QString umaLinhaComCampoErrado(QString linha) {
    // Index 9 is the tenth character, the check digit closing the first field. The remainder by 10
    // turns 9 into 0, so the result is still one digit and differs from the right one. The line is
    // taken by value, so the caller's text is not touched, and it must have at least ten
    // characters.
    linha[9] = QChar(u'0' + (linha[9].unicode() - u'0' + 1) % 10);
    return linha;
}

// The tests choose payment forms by code through forma() or codigo(), depending on the kind of
// list the bank has. vencimento() and blocos() turn row fields into plain text, so that one
// comparison also covers an empty field or blocks in the wrong order.
class CodBarModalidade : public TelaModalidade {
protected:
    // The item of a fixed payment-form list that gives the code asked for.
    void forma(F&, ui::ComboBox* lista, int banco, const char* codigo) {
        // The key needs the bank as well as the code, because one code has different texts: 19 is
        // "IPTU" at 341 and "Tributo - IPTU - Prefeituras" with a closing tab at 237. A test that
        // uses another pair must add it here, or the search below fails.
        static const std::map<std::pair<int, QString>, const char*> textos = {
            {{745, QStringLiteral("081")}, "Pagamento de título bancário (Ficha de Compensação)"},
            {{341, QStringLiteral("31")}, "PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS"},
            {{341, QStringLiteral("13")}, "PAGAMENTO DE CONCESSIONÁRIAS"},
            {{341, QStringLiteral("19")}, "IPTU"},
            {{237, QStringLiteral("19")}, "Tributo - IPTU - Prefeituras\t"},
            {{33, QStringLiteral("30")}, "Liquidação de Títulos do Próprio Banco"},
            {{33, QStringLiteral("11")}, "Pagamento de Contas e Tributos com Código de Barras"},
            {{237, QStringLiteral("31")}, "Pagamento de Títulos de Outros Bancos"},
            {{237, QStringLiteral("11")}, "Pagamento de Contas e Tributos com Código de Barras\t"},
        };
        const auto it = textos.find({banco, QLatin1String(codigo)});
        ASSERT_NE(it, textos.end()) << banco << " " << codigo;
        // The texts hold accents as UTF-8 bytes and are converted before the comparison, which is
        // exact and includes the closing tabs of Bradesco's items.
        const int i = int(F::ItensFormaLancamento(banco).indexOf(QString::fromUtf8(it->second)));
        ASSERT_GE(i, 0) << it->second;
        escolhe(lista, i);
        // This confirms that the item found by text really gives the code asked for. As with every
        // ASSERT in a helper, a failure returns from forma() only, and the calling lambda
        // continues.
        ASSERT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QLatin1String(codigo));
    }
    static void codigo(ui::DBLookupComboBox* lista, const char* c) {
        const int i = lista->indexOfKey(db::Variant(QLatin1String(c)));
        ASSERT_GE(i, 0) << c;
        escolhe(lista, i);
    }
    // The title's issue date as the detail holds it.
    void emissao(int ano, int mes, int dia) {
        // The date is changed in the dataset the detail works on and is not posted here. Because
        // the form compares a bill's due date with the issue date, the call must come before the
        // bar code is entered.
        db::Query& t = *lista->Q_TituloPagar;
        t.Edit();
        t.FieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(core::TDateTime::fromParts(ano, mes, dia));
    }
    // A null due date becomes an empty text, so isEmpty() on the result asks whether the row has
    // no date at all.
    QString vencimento() { return campo("DATA_VENCIMENTO_BOLETO").IsNull() ? QString() : core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo("DATA_VENCIMENTO_BOLETO").AsDateTime()); }
    QString blocos() {
        return campo("LINHA_DIGITAVEL_BLOCO1").AsString() + QLatin1Char(' ') + campo("LINHA_DIGITAVEL_BLOCO2").AsString() +
               QLatin1Char(' ') + campo("LINHA_DIGITAVEL_BLOCO3").AsString() + QLatin1Char(' ') +
               campo("LINHA_DIGITAVEL_BLOCO4").AsString();
    }
    // Cuts a 48-digit line into groups of 12 in the form blocos() returns, so that a wrong block
    // can be seen in the failure message.
    static QString espacado(const QString& linha) {
        return linha.mid(0, 12) + QLatin1Char(' ') + linha.mid(12, 12) + QLatin1Char(' ') + linha.mid(24, 12) + QLatin1Char(' ') +
               linha.mid(36, 12);
    }
};

// Santander's bills tab: each published code gives its four blocks, value and due date.
TEST_F(CodBarModalidade, ABillsBarCodeGivesItsBlocksValueAndDueDate) {
    abre();
    novo([&](F& f) {
        banco_(f, 33);
        forma(f, f.dbFormaLancamentoSantander, 33, "11");
        ASSERT_TRUE(abaVisivel(f, "TabContasTributosComCodigoBarrasSantander"));
        auto* codbar = f.edtCodBarraSantanderCtaTriComCodigoBarra;
        auto* venc = w<ui::DBEdit>(f, "edtDataVencimentoSantanderCtaTriComCodigoBarra");
        struct Caso {
            const char* nome;
            QString codigo, linha;
            double valor;
        };
        // The value is read from digits 5 to 15 of the code: 00000013312 gives 133.12 and
        // 00000016698 gives 166.98. The telephone bill does carry a date, but the title as seeded
        // was issued later, so the date is dropped and the field stays open.
        const Caso casos[] = {
            {"modulo 10", kLuz, kLuzLinha, 133.12},
            {"modulo 11", kGps, kGpsLinha, 166.98},
            {"a due date before the title's issue is no due date", kTelefone, kTelefoneLinha, 226.67},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            substitui(codbar, c.codigo);
            EXPECT_EQ(blocos(), espacado(c.linha));
            EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO").AsString(), c.linha);
            EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), c.valor);
            EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), c.valor);
            EXPECT_TRUE(vencimento().isEmpty());
            EXPECT_FALSE(venc->ReadOnly());
        }
        // Issued before the telephone bill's due date: the date comes from the code and is locked.
        emissao(2019, 9, 20);
        // The code is the one from the last case and only the issue date differs. With 20/09/2019
        // before 10/10/2019 the date is now accepted, and since it comes from the code the field
        // is locked.
        substitui(codbar, kTelefone);
        EXPECT_EQ(vencimento(), QStringLiteral("10/10/2019"));
        EXPECT_TRUE(venc->ReadOnly());
        screen::snapshot(&f, QStringLiteral("modalidade_contas_santander"));

        // Refused codes keep the focus and leave the row as it was.
        QString trocado = kLuz;
        // One digit in the free part goes up by one, 9 becoming 0, so 0 turns into 1 here. The
        // length stays at 44, which means only the general check digit can refuse the code.
        trocado[20] = trocado[20] == QLatin1Char('9') ? QLatin1Char('0') : QLatin1Char(trocado[20].toLatin1() + 1);
        // The last case has 44 characters, but one is a letter; it gets the message about the
        // number of digits, so length alone does not pass that test.
        const struct {
            const char* nome;
            QString codigo;
            const char* mensagem;
        } recusas[] = {
            {"one digit changed", trocado, "Atenção! Dígito Verificador não confere!"},
            {"45 digits", kLuz + QStringLiteral("1"), "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
            {"43 digits", kLuz.left(43), "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
            {"not only digits", kLuz.left(43) + QStringLiteral("X"), "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
        };
        for (const auto& r : recusas) {
            SCOPED_TRACE(r.nome);
            dialogs().expect(QString::fromUtf8(r.mensagem));
            substitui(codbar, r.codigo);
            EXPECT_TRUE(codbar->hasFocus());
            // The telephone bill was the last code accepted, so its line and 226.67 must outlive
            // each refusal. The cases depend on that order.
            EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO").AsString(), kTelefoneLinha);
            EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), 226.67);
        }
        // A refused text is still in the edit and the focus with it. A valid code is typed over it
        // directly, without entering the field again, so that it can be left.
        codbar->selectAll();
        screen::type(codbar, kTelefone);
        screen::leave();
        // The clear buttons: the blocks, then the bar code, which takes the focus.
        screen::click(w(f, "SpeedButton28"));
        // The first button empties the typed line only. The bar code must still be in the row
        // afterwards, because the second button is the one that removes it.
        EXPECT_TRUE(campo("LINHA_DIGITAVEL_BOLETO").IsNull());
        EXPECT_TRUE(w<ui::DBEdit>(f, "edtLinDig1SantanderCtaTriComCodigoBarra")->text().isEmpty());
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO").AsString(), kTelefone);
        screen::click(w(f, "SpeedButton24"));
        EXPECT_TRUE(campo("CODIGO_BARRA_BOLETO").IsNull());
        EXPECT_TRUE(codbar->hasFocus());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Bradesco's bills tab in "Linha Digitável": each block is checked on leaving it and the four
// blocks rebuild the bar code, value and due date.
TEST_F(CodBarModalidade, TheFourBlocksRebuildTheBarCode) {
    abre();
    novo([&](F& f) {
        banco_(f, 237);
        forma(f, f.DBCBFormaLancamentoBradesco, 237, "11");
        ASSERT_TRUE(abaVisivel(f, "TabContasTributosComCodigoBarras"));
        // The second choice turns the entry round: the bar code becomes read-only and the four
        // blocks can be typed. Just one of the two is open at a time, as each is worked out from
        // the other.
        screen::click(w<ui::RadioGroup>(f, "rgTipoLayoutBradescoCtaTriComCodigoBarra")->Buttons(1));
        EXPECT_TRUE(f.edtCodBarraBradescoCtaTriComCodigoBarra->ReadOnly());
        ui::DBEdit* b[4];
        for (int i = 0; i < 4; ++i) {
            // The edits differ only in the number within their names, so %1 becomes 1 to 4. The
            // Latin-1 bytes are a temporary that lasts until the end of the statement, long enough
            // for the search but not to be stored.
            b[i] = w<ui::DBEdit>(f, QStringLiteral("edtLinDig%1BradescoCtaTriComCodigoBarra").arg(i + 1).toLatin1().constData());
            EXPECT_FALSE(b[i]->ReadOnly());
        }
        const QString bloco = kGpsLinha;
        dialogs().expect(QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos."));
        // Eleven digits are one short, so the length is refused before any digit is checked. The
        // next try has all 12 with the last one wrong, 858200000015 becoming 858200000016, and
        // reaches the check digit.
        substitui(b[0], bloco.left(11));
        EXPECT_TRUE(b[0]->hasFocus());
        QString errado = bloco.left(12);
        errado[11] = errado[11] == QLatin1Char('9') ? QLatin1Char('0') : QLatin1Char(errado[11].toLatin1() + 1);
        dialogs().expect(QStringLiteral("Atenção! Dígito Verificardo não confere!"));
        // The refusal left the focus in the block, so the text is replaced in place instead of
        // entering the field again.
        b[0]->selectAll();
        screen::type(b[0], errado);
        screen::leave();
        EXPECT_TRUE(b[0]->hasFocus());
        EXPECT_TRUE(campo("CODIGO_BARRA_BOLETO").IsNull());
        b[0]->selectAll();
        screen::type(b[0], bloco.left(12));
        screen::leave();
        EXPECT_FALSE(b[0]->hasFocus());

        // 7 is a marker for a field this tab must leave alone. It is written before the remaining
        // blocks, since completing them is what fills in the value.
        campo("VALOR_DOCUMENTO").setAsFloat(7);
        // Block i starts at i * 12, so block 2 is 669802701162. Once the fourth is left, dropping
        // the last digit of each block gives back the 44 digits of the bar code.
        for (int i = 1; i < 4; ++i) substitui(b[i], bloco.mid(i * 12, 12));
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO").AsString(), kGps);
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO").AsString(), kGpsLinha);
        EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), 166.98);
        // Only Santander's tab writes the document's value.
        EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 7);
        screen::snapshot(&f, QStringLiteral("modalidade_contas_bradesco_linha"));
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Sofisa sends the focus elsewhere after a refused block: the bar code, or block 1.
TEST_F(CodBarModalidade, SofisasRefusedBlocksMoveTheFocus) {
    abre();
    novo([&](F& f) {
        banco_(f, 637);
        codigo(f.cmbSofisaModalidade, "11");
        screen::click(w<ui::RadioGroup>(f, "RdGTipoLayoutTributosSofisa")->Buttons(1));
        auto* b1 = w<ui::DBEdit>(f, "EdtLinDig1SofisaCtaTriComCodigoBarra");
        auto* b2 = w<ui::DBEdit>(f, "EdtLinDig2SofisaCtaTriComCodigoBarra");
        dialogs().expect(QStringLiteral("Atenção! O Bloco 1 deve ser preenchido"));
        // Block 2 is typed while block 1 is empty. The focus goes neither to the refused block nor
        // to block 1 but to the bar code, unlike Bradesco's tab, where it stays in the block.
        substitui(b2, kLuzLinha.mid(12, 12));
        EXPECT_TRUE(f.EdtCodBarraSofisaCtaTriComCodigoBarra->hasFocus());
        substitui(b1, kLuzLinha.left(12));
        QString errado = kLuzLinha.mid(12, 12);
        // The right block 331201380002 ends in 2 and is changed to 3. Now that block 1 is filled,
        // the refusal sends the focus there and not back to block 2.
        errado[11] = errado[11] == QLatin1Char('9') ? QLatin1Char('0') : QLatin1Char(errado[11].toLatin1() + 1);
        dialogs().expect(QStringLiteral("Atenção! Dígito Verificardo não confere!"));
        substitui(b2, errado);
        EXPECT_TRUE(b1->hasFocus());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Sicoob's bills tab: "Linha Digitável" opens the blocks and locks the due date exactly when the
// stored bar code carries one in its free field.
TEST_F(CodBarModalidade, TheLayoutSwitchLocksTheDueDateOfADatedCode) {
    // Puts a date over eight digits of a code. The start counts from 1, as in bar-code layouts,
    // and the day-first text is turned round: 31122026 at 20 makes 20191010 into 20261231. The
    // check digit is not recomputed, so these codes are written to the row and not typed.
    auto data = [](QString codigo, int inicio, const char* ddmmaaaa) {
        const QString d = QLatin1String(ddmmaaaa);
        return codigo.replace(inicio - 1, 8, d.mid(4, 4) + d.mid(2, 2) + d.left(2));
    };
    struct Caso {
        const char* nome;
        QString codigo;
        bool travado;
    };
    // The second digit is the segment and decides where a date is sought: at 20 for segment 4, at
    // 24 for segment 6. The other cases each break one condition: no real calendar date, a date
    // before the issue, a date in the other segment's place, or a code of 43 digits.
    const Caso casos[] = {
        {"no date in the free field", kLuz, false},
        {"segment 4, a date at 20", data(kTelefone, 20, "31122026"), true},
        {"a date before the title's issue", kTelefone, false},
        {"segment 6, a date at 24", data(kSegmento6, 24, "31122026"), true},
        {"segment 6 reads no date at 20", data(kSegmento6, 20, "31122026"), false},
        {"the 30th of February", data(kSegmento6, 24, "30022027"), false},
        {"43 digits", data(kTelefone, 20, "31122026").left(43), false},
    };
    abre();
    novo([&](F& f) {
        banco_(f, 756);
        codigo(f.DBLkC_ModalidadeSicoob, "11");
        auto* grupo = w<ui::RadioGroup>(f, "RdGTipoLayoutTributosSicoob");
        auto* venc = w<ui::DBEdit>(f, "EdtDataVencimentoSicoobCtaTriComCodigoBarra");
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            campo("CODIGO_BARRA_BOLETO").setAsString(c.codigo);
            // After the first round the group already stands on its second choice. Going through
            // the first one makes every case a real switch, so that the lock is worked out again
            // for the code just stored.
            screen::click(grupo->Buttons(0));
            screen::click(grupo->Buttons(1));
            EXPECT_TRUE(f.EdtCodBarraSicoobCtaTriComCodigoBarra->ReadOnly());
            for (int i = 1; i <= 4; ++i)
                EXPECT_FALSE(w<ui::DBEdit>(f, QStringLiteral("EdtLinDig%1SicoobCtaTriComCodigoBarra").arg(i).toLatin1().constData())
                                 ->ReadOnly());
            EXPECT_EQ(venc->ReadOnly(), c.travado);
            // The value stays locked in every case, dated or not; only the due date depends on
            // what the code holds.
            EXPECT_TRUE(w<ui::DBEdit>(f, "edtValorSicoobCtaTriComCodigoBarra")->ReadOnly());
        }
        screen::click(grupo->Buttons(0));
        EXPECT_FALSE(f.EdtCodBarraSicoobCtaTriComCodigoBarra->ReadOnly());
        campo("CODIGO_BARRA_BOLETO").Clear();
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Each slip tab checks the code only for its own payment codes; Santander keeps the bar code
// of a typed line; "!" is never split and a short code is refused by the layout's positions.
TEST_F(CodBarModalidade, EachSlipTabChecksItsOwnPaymentCodes) {
    // The parts are the bank, the due-date factor 1000, the value 0000012345 in cents and the 25
    // digits of the free field. The same numbers come back further down as 123.45 and as
    // FATOR_VENCIMENTO.
    const QString cb = codigoBarras(QStringLiteral("237"), QStringLiteral("1000"), QStringLiteral("0000012345"),
                                    QStringLiteral("1234567890123456789012345"));
    QString ruim = cb;
    // The fifth digit is a slip's general check digit. It goes up by one and 9 becomes 2, since 0
    // is not a digit a slip can have there; the code stays well formed and is merely wrong.
    ruim[4] = ruim[4] == QLatin1Char('9') ? QLatin1Char('2') : QLatin1Char(ruim[4].toLatin1() + 1);
    struct Caso {
        int banco;
        const char* codigo;
        const char* lista;
        const char* banco_;
        const char* edit;
        const char* outro;  // a payment code the tab does not check
    };
    const Caso casos[] = {
        {745, "081", "dbFormaLancamentoCtb", "dbtCodBancoFornCtb", "edtCodBarCtb", "071"},
        {341, "31", "dbFormaLancamentoItau", "dbtCodBancoFornItau", "edtCodBarItau", "01"},
        {33, "30", "dbFormaLancamentoSantander", "dbtCodBancoFornSantander", "edtCodBarSantander", "01"},
        {237, "31", "DBCBFormaLancamentoBradesco", "dbtCodBancoFornBradesco", "edtCodBarBradesco", "01"},
    };
    abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        novo([&](F& f) {
            banco_(f, c.banco);
            forma(f, w<ui::ComboBox>(f, c.lista), c.banco, c.codigo);
            // The payee's bank is entered before the code and agrees with the code's first three
            // digits, so only the check digit is left to refuse it.
            substitui(w(f, c.banco_), QStringLiteral("237"));
            auto* e = w<ui::Edit>(f, c.edit);
            dialogs().expect(QStringLiteral("Dígito verificador do Código de Barras não confere!"));
            substitui(e, ruim);
            EXPECT_TRUE(e->hasFocus());
            // Another payment code takes any text; the split then needs the layout's 44 positions.
            campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(c.outro));
            // The text is the one just refused and only the payment code in the row has changed.
            // Leaving now succeeds, which shows that the check looks at the payment code at the
            // moment of leaving.
            screen::leave();
            EXPECT_FALSE(e->hasFocus());
            // Return asks for the split at once, without leaving the edit. No digit check applies
            // to this payment code, so the 5 characters get as far as the layout, which needs 44.
            dialogs().expect(QStringLiteral("e o código de barras informado possui apenas 5 posições."));
            e->Clear();
            screen::type(e, QStringLiteral("12345"));
            screen::press(Qt::Key_Return);
            e->Clear();
            screen::type(e, QStringLiteral("!"));
            screen::press(Qt::Key_Return);
            EXPECT_TRUE(campo("CAMPO_LIVRE").IsNull());
            e->Clear();
            sai(f);
        });
        EXPECT_TRUE(dialogs().allAnswered());
    }
    // Santander: a valid typed line leaves its bar code in the row and is split on leaving.
    novo([&](F& f) {
        banco_(f, 33);
        forma(f, f.dbFormaLancamentoSantander, 33, "30");
        substitui(w(f, "dbtCodBancoFornSantander"), QStringLiteral("237"));
        screen::click(f.rgTipoLayoutSantander->Buttons(1));
        EXPECT_EQ(w<ui::Label>(f, "lblCodBarSantander")->Caption(), QStringLiteral("Linha Digitável"));
        // The 47-digit line is typed, yet the row receives the 44-digit code it stands for. The
        // free field and the value are then cut from that code, so all three checks depend on the
        // conversion.
        substitui(f.edtCodBarSantander, linhaDigitavel(cb));
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO").AsString(), cb);
        EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), QStringLiteral("1234567890123456789012345"));
        EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 123.45);
        // The grid holds one row for each part of the layout, so the query is moved to the
        // factor's row before its value is read.
        ASSERT_TRUE(f.Q_Grid->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("FATOR_VENCIMENTO")));
        EXPECT_EQ(f.Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).AsString(), QStringLiteral("1000"));
        screen::snapshot(&f, QStringLiteral("modalidade_boleto_santander"));
        f.edtCodBarSantander->Clear();
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Itaú's utility and tax payments and Bradesco's IPTU take collection codes on the slip tab: each is
// checked by its own general digit, modulo 10 or 11 by its value type, not by the slip's.
TEST_F(CodBarModalidade, CollectionCodesOnTheSlipTabKeepTheirOwnDigit) {
    // In a collection code the general check digit is the fourth, not the fifth as on a slip.
    // Forcing it to 9 makes both codes wrong, as the right digits are 4 and 2, and leaves
    // everything else intact.
    QString luzRuim = kLuz;
    luzRuim[3] = QLatin1Char('9');  // its digit is 4
    QString gpsRuim = kGps;
    gpsRuim[3] = QLatin1Char('9');  // its digit is 2
    const struct {
        int banco;
        const char* modalidade;
        const char* lista;
        const char* edit;
        QString codigo;
        bool aceito;
    } casos[] = {
        {341, "13", "dbFormaLancamentoItau", "edtCodBarItau", kLuz, true},
        {341, "13", "dbFormaLancamentoItau", "edtCodBarItau", luzRuim, false},
        {341, "19", "dbFormaLancamentoItau", "edtCodBarItau", kGps, true},
        {341, "19", "dbFormaLancamentoItau", "edtCodBarItau", gpsRuim, false},
        {237, "19", "DBCBFormaLancamentoBradesco", "edtCodBarBradesco", kTelefone, true},
        {237, "19", "DBCBFormaLancamentoBradesco", "edtCodBarBradesco", gpsRuim, false},
    };
    abre();
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.banco << " " << c.modalidade << " " << c.codigo.toStdString());
        novo([&](F& f) {
            banco_(f, c.banco);
            forma(f, w<ui::ComboBox>(f, c.lista), c.banco, c.modalidade);
            auto* e = w<ui::Edit>(f, c.edit);
            // A message is queued only for the refused codes. Each refusal names the digit, and
            // the focus check below is its mirror: the edit keeps the focus exactly when the code
            // is not accepted.
            if (!c.aceito) dialogs().expect(QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"));
            substitui(e, c.codigo);
            EXPECT_EQ(e->hasFocus(), !c.aceito);
            e->Clear();
            sai(f);
        });
        EXPECT_TRUE(dialogs().allAnswered());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// HSBC's own slips (modality 30) are checked as its other-bank slips (31): a code with a wrong
// general digit is refused and cuts nothing.
TEST_F(CodBarModalidade, HSBCChecksItsOwnSlipsAndOtherBanks) {
    QString ruim = codigoBarras(QStringLiteral("399"), QStringLiteral("1000"), QStringLiteral("0000012345"),
                                QStringLiteral("1234567890123456789012345"));
    // Only the general check digit is changed, so bank, factor and free field remain those of a
    // proper HSBC slip and the refusal can have no other cause.
    ruim[4] = ruim[4] == QLatin1Char('9') ? QLatin1Char('2') : QLatin1Char(ruim[4].toLatin1() + 1);
    abre();
    const struct {
        // The position counts from 0 in HSBC's list 01, 02, 03, 05, 07, 34, 30, 31, so 6 gives
        // "30" and 7 gives "31". The list is used by position because forma() has no texts for
        // bank 399.
        int item;  // of the HSBC payment-form list
        const char* modalidade;
    } casos[] = {{6, "30"}, {7, "31"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modalidade);
        novo([&](F& f) {
            banco_(f, 399);
            ASSERT_TRUE(w(f, "TabHSBC")->isVisible());
            escolhe(f.DBComboBox2, c.item);
            ASSERT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QLatin1String(c.modalidade));
            dialogs().expect(QStringLiteral("Dígito verificador do Código de Barras não confere!"));
            substitui(f.edtCodBarHSBC, ruim);
            EXPECT_TRUE(f.edtCodBarHSBC->hasFocus());
            // Refusing must come before writing: neither the free field nor the bar code may have
            // reached the row.
            EXPECT_TRUE(campo("CAMPO_LIVRE").IsNull());
            EXPECT_TRUE(campo("CODIGO_BARRA_BOLETO").IsNull());
            f.edtCodBarHSBC->Clear();
            sai(f);
        });
        EXPECT_TRUE(dialogs().allAnswered());
    }
    // A refused typed line left in the edit keeps the row from being saved.
    const QString linhaRuim = umaLinhaComCampoErrado(linhaDigitavel(codigoBarras(
        QStringLiteral("399"), QStringLiteral("1000"), QStringLiteral("0000012345"), QStringLiteral("1234567890123456789012345"))));
    novo([&](F& f) {
        banco_(f, 399);
        escolhe(f.DBComboBox2, 6);
        screen::click(f.rgTipoLayoutHSBC->Buttons(1));
        dialogs().expect(QStringLiteral("Dac´s da Linha Digitável não conferem!"));
        substitui(f.edtCodBarHSBC, linhaRuim);
        // The same message is expected a second time, as the line is checked once on leaving the
        // edit and again on saving. Clearing the edit afterwards is what lets the form be left.
        dialogs().expect(QStringLiteral("Dac´s da Linha Digitável não conferem!"));
        screen::click(f.B_Grava);
        EXPECT_TRUE(f.edtCodBarHSBC->hasFocus());
        EXPECT_TRUE(f.isVisible());
        f.edtCodBarHSBC->Clear();
        sai(f);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    // No row for the title means that the refused save wrote nothing, and that leaving the forms
    // before it stored nothing either.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 9000")),
              QStringLiteral("0"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Safra, Sofisa and Sicoob refuse a code typed before the supplier bank, whatever the payment code.
TEST_F(CodBarModalidade, SafraSofisaAndSicoobAskForTheSupplierBankFirst) {
    struct Caso {
        int banco;
        const char* lista;
        const char* codigo;
        const char* bancoForn;
        const char* edit;
    };
    const Caso casos[] = {
        {422, "cmbSafraModalidade", "COB", "edtSafraBancoFornecedorTT", "edtSafraCodBarraTT"},
        {637, "cmbSofisaModalidade", "31", "edtSofisaBancoFornecedorTT", "edtSofisaCodBarraTT"},
        {756, "DBLkC_ModalidadeSicoob", "30", "DBEdtCodBancoFornSicoob", "EdtCodBarraSicoob"},
    };
    abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        novo([&](F& f) {
            banco_(f, c.banco);
            codigo(w<ui::DBLookupComboBox>(f, c.lista), c.codigo);
            // The bank is emptied after the payment code is chosen, so that nothing the choice may
            // have filled in is left when the bar code is typed.
            campo("CODIGO_BANCO_FORNECEDOR").Clear();
            auto* e = w<ui::Edit>(f, c.edit);
            dialogs().expect(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
            // Five digits are far too short for a code, yet the message is about the bank: this
            // check comes before those of length and digit. The focus then moves to the bank field
            // instead of staying in the edit.
            substitui(e, QStringLiteral("23791"));
            // last() may not be called on an empty list, so the assertion has to come first.
            ASSERT_FALSE(dialogs().messages().isEmpty());
            EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral(".:: Advertência ::."));
            EXPECT_TRUE(w(f, c.bancoForn)->hasFocus());
            e->Clear();
            sai(f);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Itaú's slip tab: a new supplier bank brings its default bar-code type; a bank without one
// keeps the type; Bradesco's tab names an unknown bank; the Banco do Brasil type search needs a bank.
TEST_F(CodBarModalidade, TheSupplierBankBringsItsDefaultBarCodeType) {
    const double padrao237 = valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND "
                                                  "CODIGO_BARRA_PADRAO = 1")).toDouble();
    const double outro237 = valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND "
                                                 "CODIGO_BARRA_PADRAO = 0")).toDouble();
    // If 237 had no default type the query would give an empty text and the number 0, and the
    // comparisons below would rest on a type that does not exist.
    ASSERT_GT(padrao237, 0);
    abre();
    novo([&](F& f) {
        banco_(f, 341);
        forma(f, f.dbFormaLancamentoItau, 341, "31");
        auto* banco = w(f, "dbtCodBancoFornItau");
        // The test begins at bank 341 so that entering 237 is a change. The type typed next
        // belongs to 237, not 341, which is why its label stays empty.
        substitui(banco, QStringLiteral("341"));
        substitui(w(f, "dbtTipoCodBarItau"), QString::number(outro237));
        EXPECT_TRUE(w<ui::Label>(f, "lblTipoCodBarItau")->Caption().isEmpty());
        substitui(banco, QStringLiteral("237"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsFloat(), padrao237);
        EXPECT_EQ(w<ui::Label>(f, "lblBancoFornItau")->Caption(), QStringLiteral("Banco Bradesco S.A."));
        EXPECT_EQ(w<ui::Label>(f, "lblTipoCodBarItau")->Caption(), QStringLiteral("Boleto de Cobrança"));
        EXPECT_TRUE(f.Q_Grid->Active());
        substitui(w(f, "dbtTipoCodBarItau"), QString::number(outro237));
        // The type is again one that is not the default, but 237 is the bank already held.
        // Entering the same bank is no change, so the user's own type must not be replaced.
        substitui(banco, QStringLiteral("237"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsFloat(), outro237);
        sai(f);
    });
    // Without a default for 237 the type the row holds stays.
    sql(QStringLiteral("UPDATE PALUN_FIN.TIPO_CODBAR SET CODIGO_BARRA_PADRAO = 0 WHERE CODIGO_BANCO = 237"));
    novo([&](F& f) {
        banco_(f, 341);
        forma(f, f.dbFormaLancamentoItau, 341, "31");
        substitui(w(f, "dbtCodBancoFornItau"), QStringLiteral("341"));
        campo("ID_TIPO_CODBAR").setAsFloat(outro237);
        substitui(w(f, "dbtCodBancoFornItau"), QStringLiteral("237"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsFloat(), outro237);
        // The type was kept although the bank did change: NovoCodBanco holding 237 shows that the
        // new bank was taken in and simply had no default to offer.
        EXPECT_EQ(f.NovoCodBanco, 237);
        sai(f);
    });
    novo([&](F& f) {
        banco_(f, 237);
        forma(f, f.DBCBFormaLancamentoBradesco, 237, "31");
        dialogs().expect(QStringLiteral("Banco não encontrado. Verifique!"));
        substitui(w(f, "dbtCodBancoFornBradesco"), QStringLiteral("998"));
        EXPECT_TRUE(w(f, "dbtCodBancoFornBradesco")->hasFocus());
        // Bank 998 is unknown and holds the focus. A known bank is written into the row so that
        // the form can be left without a second message.
        campo("CODIGO_BANCO_FORNECEDOR").setAsFloat(237);
        sai(f);
    });
    novo([&](F& f) {
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 7);  // "31"
        campo("CODIGO_BANCO_FORNECEDOR").Clear();
        // No search window is expected here: without a bank the button only sends the focus to the
        // bank field.
        screen::click(w(f, "psqTipoCodBarBB"));
        EXPECT_TRUE(w(f, "dbtCodBancoFornBB")->hasFocus());
        campo("CODIGO_BANCO_FORNECEDOR").setAsFloat(237);
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// The database keeps one default bar-code type per bank, whoever writes the rows.
TEST_F(CodBarModalidade, ABankHasOneDefaultBarCodeTypeAtMost) {
    auto insere = [this](int id, int banco, int padrao) {
        sql(QStringLiteral("INSERT INTO PALUN_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) "
                           "VALUES (:1, :2, 'Outro', :3)"),
            {id, banco, padrao});
    };
    // The first two rows are allowed: any number of types that are not the default, and one
    // default for another bank. The rule must then refuse a second default for 237 both as a new
    // row and by changing row 9001, and the count must still be 1 afterwards.
    EXPECT_NO_THROW(insere(9001, 237, 0));
    EXPECT_NO_THROW(insere(9002, 341, 1));
    EXPECT_THROW(insere(9003, 237, 1), core::Exception);
    EXPECT_THROW(sql(QStringLiteral("UPDATE PALUN_FIN.TIPO_CODBAR SET CODIGO_BARRA_PADRAO = 1 WHERE ID_TIPO_CODBAR = 9001")),
                 core::Exception);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND CODIGO_BARRA_PADRAO = 1")),
              QStringLiteral("1"));
}

// A pseudo-terminal pair stands in for the reader: each line lands in the edit of the tab shown.
TEST_F(CodBarModalidade, AReadingLandsInTheEditOfTheBankAndPaymentCode) {
    // The test writes to the master end, and the name of the other end is stored as the reader's
    // port, under this machine's name in capitals. That row has to exist before the form opens,
    // because the form connects the reader by itself.
    char nome[256] = {};
    int mestre = -1, escravo = -1;
    ASSERT_EQ(openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
    sql(QStringLiteral("INSERT INTO PALUN_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, "
                       "BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) "
                       "VALUES (1, :1, :2, 9600, 8, 1, 'Nenhum', 'Nenhum')"),
        {NomeMaquinaCliente().toUpper(), QString::fromLocal8Bit(nome)});
    struct Caso {
        int banco;
        const char* codigo;
        const char* leiaute;
        const char* destino;  // nullptr: refused
    };
    // The target depends on three things. At Santander 30 goes to the slip edit and 11 to the
    // bills edit; at Bradesco the same code 31 goes to one edit under CNAB 240 and to another
    // under CNAB 400. Bank 104 has no edit, so its reading ends in a message.
    const Caso casos[] = {
        {33, "30", "CNAB 240", "edtCodBarSantander"},
        {33, "11", "CNAB 240", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {237, "31", "CNAB 240", "edtCodBarBradesco"},
        {237, "31", "CNAB 400", "ed_Codigo_Barra"},
        {637, "11", "CNAB 240", "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {745, "11", "CNAB 240", "edtCodBarCtb"},
        {104, "31", "CNAB 240", nullptr},
    };
    abre();
    novo([&](F& f) {
        ASSERT_TRUE(f.ComPortLeitor->Connected());
        QSignalSpy pacotes(f.ComDataPacketLeitor, &serial::PacketSplitter::packet);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.destino ? c.destino : "104");
            // Bank, code and layout are set directly, without working the tabs, since the target
            // is chosen from these values when a reading arrives.
            campo("CODIGO_BANCO_MODALIDADE").setAsFloat(c.banco);
            campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(c.codigo));
            f.leiaute_pagfor = QLatin1String(c.leiaute);
            const QString lido = QStringLiteral("8%1").arg(c.banco);
            if (!c.destino) dialogs().expect(QStringLiteral("Informe o Banco da Modalidade para Ler o Codbar!"));
            // The reading for bank 33 is 833, sent with blanks around it and ended by CR LF. The
            // edit must hold 833 alone, so both the blanks and the line end have to be removed on
            // the way.
            const QByteArray linha = "  " + lido.toLatin1() + " \r\n";
            ASSERT_EQ(::write(mestre, linha.constData(), linha.size()), linha.size());
            // The count is taken before waiting, and the wait repeats until it has grown. If no
            // packet comes within 5 seconds wait() gives false and the assertion ends the lambda,
            // so the loop cannot run for ever.
            const int antes = int(pacotes.count());
            while (pacotes.count() == antes) ASSERT_TRUE(pacotes.wait(5000));
            // A refused reading has no edit to look at. That its message really appeared is
            // settled by allAnswered() at the end.
            if (!c.destino) continue;
            QWidget* destino = w(f, c.destino);
            const QString texto = qobject_cast<QLineEdit*>(destino)->text();
            EXPECT_EQ(texto, lido);
        }
        for (ui::Edit* e : {f.edtCodBarSantander, f.edtCodBarBradesco, f.ed_Codigo_Barra, f.edtCodBarCtb}) e->Clear();
        // The reader button closes the port for its settings and opens it again: the labels follow.
        QSignalSpy estado(f.ComPortLeitor, &serial::SerialPort::connectedChanged);
        ui::SerialSettings ajuste;
        ajuste.port = QString::fromLocal8Bit(nome);
        ajuste.baudRate = 19200;
        // The answer to the settings window is queued before the click that opens it. It asks for
        // 19200 where the stored row says 9600, so the speed read back shows that the new settings
        // were used.
        dialogs().expectSerialSetup(ajuste);
        screen::click(f.B_Leitor);
        // Exactly two signals are expected, first closed and then open. The count is asserted
        // because the next lines read both entries.
        ASSERT_EQ(estado.count(), 2);
        EXPECT_FALSE(estado.at(0).at(0).toBool());
        EXPECT_TRUE(estado.at(1).at(0).toBool());
        EXPECT_EQ(f.ComPortLeitor->Settings().baudRate, 19200);
        for (const char* r : {"lblCodBarBrd", "Label263", "LblCodBarCtoSicoob"})
            EXPECT_EQ(w<ui::Label>(f, r)->Caption(), QStringLiteral("Leitor CodBar ativado")) << r;
        campo("CODIGO_BARRA_BOLETO").Clear();
        sai(f);
    });
    ::close(mestre);
    ::close(escravo);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

}  // namespace
