// The slip form filling one title's slip from its selection row: the contents by bank and
// billing method, the instruction lines cut from the slip text, and the text's placeholders.
#include "frame/Rotinas.h"
#include "platform/core/Exceptions.h"
#include "tests/printing/BoletoFormulario.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>


namespace {

using namespace testing_boletos;

// Looks at the form before abre() or preencheBoleto() has run, so these are the values a caller
// gets without setting anything. Imprimir at 1 is what sends the direct print to the printer; with
// 0 the same run opens a preview for each slip.
TEST_F(BoletoFormulario, CriadoComOsPadroesDaChamada) {
    EXPECT_EQ(form->objectName(), QStringLiteral("F_eDocImpressaoBoleto"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Detalhe Nota Faturada"));
    EXPECT_EQ(form->Imprimir, 1);
    EXPECT_EQ(form->Faturamento, 0);
    EXPECT_EQ(form->EnviaBoletoApenasSeNaoExistir(), 0);
    EXPECT_FALSE(form->B_OK->isEnabled());
    EXPECT_FALSE(form->B_Cancela->isEnabled());
    EXPECT_EQ(form->Calculo_Mora, QString());
}

// abre() without changes opens the default row, a title of bank 237. The result is read in two
// places: the returned TConteudoBoleto holds the typed line, payment place and instruction lines,
// while gbBoleto is the slip object that the form fills along the way.
TEST_F(BoletoFormulario, PreencheBradescoComLinhaValida) {
    abre();
    const auto r = form->preencheBoleto(0);
    // The typed line is checked by its own validation instead of against a fixed text, so the test
    // does not depend on which bank number the slip received.
    EXPECT_TRUE(ValidaLinhaDigitavel(r.LinhaDigitavel)) << r.LinhaDigitavel.toStdString();
    const auto& b = form->gbBoleto;
    EXPECT_EQ(b.Cedente.ContaBancaria.CodigoAgencia, QStringLiteral("1234"));
    EXPECT_EQ(b.Cedente.ContaBancaria.PostoAgencia, QStringLiteral("07"));
    // The parts are joined by "|" and empty ones keep their place: "1234|5||||" is six parts, of
    // which four are empty. The homologation key carries the same six at positions 46 to 51, so
    // dropping an empty part here would shift everything after it there.
    EXPECT_EQ(form->V_DadosAgenciaBoleto, QStringLiteral("1234|5||||"));
    // The code is filled with zeros on the left to nine digits. In the table of the direct print
    // 1234567 becomes 001234567 in the same way.
    EXPECT_EQ(b.Cedente.CodigoCedente, QStringLiteral("000012345"));
    // No cedente name of the account: the company's.
    EXPECT_EQ(b.Cedente.Nome,
              db::selectValue(banco->conn(), QStringLiteral("SELECT razao_social FROM palun_fis.empresa WHERE codigo_empresa = 1")).toString());
    EXPECT_EQ(b.NumeroDocumento, QStringLiteral("880-1"));
    // A CNPJ has 14 digits and the field takes 15, hence the zero in front.
    EXPECT_EQ(b.Sacado.NumeroCPFCGC, QStringLiteral("012345678000195"));
    EXPECT_EQ(b.Cedente.ContaBancaria.BoletoResponsabilidade, QStringLiteral("B"));
    // The payment place has an exact width of 70 characters, the same width at which an
    // instruction line is cut.
    EXPECT_EQ(r.LocalPagamento.size(), 70);
    // The list has eight entries even when the text yields fewer; the remaining ones are empty
    // strings, so a reader can index it without checking its size.
    EXPECT_EQ(r.LinhasInstrucao.size(), 8);
}

// One slip object serves the run: the next title's slip shows nothing of the previous one's
// guarantor or document kind, and carries the company's address and CNPJ as the beneficiary's.
TEST_F(BoletoFormulario, NadaDoTituloAnterior) {
    // The second value of each pair is an SQL expression, not a plain value. That is why texts
    // carry their own quotes, and why TO_DATE(...) can be used for a date.
    abre({{"IMPRIME_SACADOR_AVALISTA", "1"}, {"SACADOR_AVALISTA", "'FRIGOVALE FILIAL'"},
          {"SACADOR_AVALISTA_CNPJ", "'11222333000181'"}, {"ESPECIE_BOLETO", "'DMI'"}});
    form->preencheBoleto(0);
    // This is a reference to the form's slip object, so after the second preencheBoleto() the same
    // name shows the second title's content.
    const auto& b = form->gbBoleto;
    EXPECT_EQ(b.SacadoAvalista.Nome, QStringLiteral("FRIGOVALE FILIAL"));
    EXPECT_EQ(b.EspecieDocumento, cobranca::edDuplicataMercantialIndicacao);
    // This row has no guarantor, and its document kind 'XX' is not a known one. The filling must
    // therefore empty the guarantor fields and fall back to edDuplicataMercantil, instead of
    // leaving the DMI kind of the first title in place.
    abre({{"ESPECIE_BOLETO", "'XX'"}});
    form->preencheBoleto(0);
    EXPECT_TRUE(b.SacadoAvalista.Nome.isEmpty());
    EXPECT_TRUE(b.SacadoAvalista.NumeroCPFCGC.isEmpty());
    EXPECT_EQ(b.EspecieDocumento, cobranca::edDuplicataMercantil);
    const QString rua = form->Q_DadosCedente.FieldByName(QStringLiteral("ENDERECO")).AsString();
    // Without this check two empty streets would compare as equal and the next comparison would
    // prove nothing.
    ASSERT_FALSE(rua.isEmpty());
    EXPECT_EQ(b.Cedente.Endereco.Rua, rua);
    EXPECT_EQ(b.Cedente.NumeroCPFCGC, FormataDigitos15(form->Q_DadosCedente.FieldByName(QStringLiteral("CGC")).AsString()));
}

// The filled slip drawn to PDF: its text carries the payer, the instruction lines and the typed line.
TEST_F(BoletoFormulario, PdfDoBoletoPreenchido) {
    // The text is stored before abre() so that the filling finds it. Its two sentences become two
    // instruction lines, and the placeholders are replaced before the cut.
    observacao(QStringLiteral("Após <dias protesto> dias, protestar. Multa de R$ <valor multa>."));
    abre();
    const auto r = form->preencheBoleto(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("boleto.pdf"));
    form->gbBoleto.GerarPDF(arquivo);
    const QString pasta = qEnvironmentVariable("PALUN_SCREENSHOTS");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        // QFile::copy does not overwrite an existing file, so a PDF left by an earlier run has to
        // be removed first. The copy is made only when PALUN_SCREENSHOTS names a folder.
        QFile::remove(QDir(pasta).filePath(QStringLiteral("boleto_preenchido.pdf")));
        QFile::copy(arquivo, QDir(pasta).filePath(QStringLiteral("boleto_preenchido.pdf")));
    }
    QProcess p;
    // The test needs the pdftotext program on the path. "-layout" keeps the text arranged as on
    // the page, and the final "-" sends it to the standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // The limit is 30 seconds. If the program cannot be started, this also returns false and the
    // test stops here instead of searching an empty text.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(form->gbBoleto.CodigoBarra.LinhaDigitavelFormatada())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Açougue Bom Corte Ltda"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Após 5 dias, protestar. Multa de R$ 30,41."))) << texto.toStdString();
    EXPECT_EQ(r.LinhasInstrucao.mid(0, 2), (QStringList{QStringLiteral("Após 5 dias, protestar."), QStringLiteral("Multa de R$ 30,41.")}));
}

// Bank × case → wallet, bank code, cedente address and the protest line.
TEST_F(BoletoFormulario, ConteudoPorBanco) {
    // Each row changes the default title and names the billing method. Bank 741 with wallet 25
    // goes out under code 237 with wallet 19. Bank 399 takes wallet CNR without registration and
    // CSB with it. For METODO_B the amount decides the protest line: exactly 300 still gives 20
    // days, and above 300 gives 5.
    const struct {
        const char* nome;
        Colunas mudancas;
        const char* metodo;
        const char* carteira;
        const char* codigoBanco;
        const char* rua;         // cedente street, nullptr: not checked
        const char* protesto;    // an instruction line that must be there, nullptr: none
        const char* recusa;      // the typed line's refusal, nullptr: it validates
    } casos[] = {
        {"741 com carteira", {{"CODIGO_BANCO", "741"}, {"CARTEIRA_IMPRESSAO", "'25'"}, {"CARTEIRA", "'25'"}}, "", "19", "237",
         nullptr, nullptr, nullptr},
        {"399 sem registro",
         {{"CODIGO_BANCO", "399"}, {"COBRANCA_REGISTRADA", "0"}},
         "",
         "CNR",
         "399",
         "Rua das Palmeiras,100 - Centro - Assis - SP - CEP: 19800000",
         nullptr,
         nullptr},
        {"399 registrada", {{"CODIGO_BANCO", "399"}}, "", "CSB", "399", nullptr, nullptr, nullptr},
        {"METODO_B acima de 300", {}, "METODO_B", "09", "237", nullptr, "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO", nullptr},
        {"METODO_B em 300", {{"VALOR", "300"}}, "METODO_B", "09", "237", nullptr, "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO",
         nullptr},
        {"METODO_E sem texto", {}, "METODO_E", "09", "237", nullptr, "Sujeito a protesto apos 03 dias do vencimento", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        form->Metodo_Faturamento = QString::fromLatin1(c.metodo);
        // One form serves all the cases, so the street is emptied first. Bank 399's address must
        // then come from this filling and not from an earlier case.
        form->gbBoleto.Cedente.Endereco.Rua.clear();
        abre(c.mudancas);
        QString recusa;
        // Declared outside the try so that the checks below can read it; it stays at its defaults
        // if the filling throws.
        TF_eDocImpressaoBoleto::TConteudoBoleto r;
        try {
            r = form->preencheBoleto(0);
        } catch (const core::Exception& e) {
            // The message is kept instead of ending the case, so the wallet and bank code are
            // still compared after a refusal. An empty recusa means that nothing was thrown.
            recusa = e.Message();
        }
        const auto& b = form->gbBoleto;
        EXPECT_EQ(b.Carteira, QString::fromLatin1(c.carteira));
        EXPECT_EQ(b.Cedente.ContaBancaria.Banco.Codigo, QString::fromLatin1(c.codigoBanco));
        if (c.rua) {
            EXPECT_EQ(b.Cedente.Endereco.Rua, QString::fromUtf8(c.rua));
        }
        if (c.protesto) {
            // contains() on a string list looks for a whole entry, so the expected protest text
            // has to be the complete instruction line and not a part of it.
            EXPECT_TRUE(b.Instrucoes.contains(QString::fromLatin1(c.protesto))) << b.Instrucoes.join('|').toStdString();
        }
        if (c.recusa) {
            EXPECT_EQ(recusa, QString::fromUtf8(c.recusa));
        } else {
            EXPECT_EQ(recusa, QString());
            EXPECT_TRUE(ValidaLinhaDigitavel(r.LinhaDigitavel));
        }
    }
}

// The rebate and protest flags belong to each title: after a title whose text held both
// placeholders, a title without text keeps its rebate and gets the protest line.
TEST_F(BoletoFormulario, MarcasDoTextoNaoPassamAoProximoTitulo) {
    // METODO_E adds its own protest line of 3 days when the slip text does not deal with the
    // protest, which makes a leftover protest flag visible in the second half.
    form->Metodo_Faturamento = QStringLiteral("METODO_E");
    observacao(QStringLiteral("Abatimento <valor abatimento>. Protesto <dias protesto>."));
    abre({{"DESCONTO_ABATIMENTO", "40"}});
    form->preencheBoleto(0);
    // The text names the rebate, so the 40 of the row goes into the text and the slip's field is
    // 0.
    EXPECT_EQ(core::decimal::toDouble(form->gbBoleto.ValorDescontoAbatimento), 0);

    // The text is switched off on the account and removed from the bank, which leaves the second
    // title with no slip text at all.
    sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET utiliza_observacao_boleto = 0 WHERE sequencial_conta_corrente = 9701"));
    sql(QStringLiteral("UPDATE palun_fin.banco SET observacao_boleto = NULL WHERE codigo_banco = 237"));
    abre({{"DESCONTO_ABATIMENTO", "40"}});
    form->preencheBoleto(0);
    // A rebate flag left over from the first title would give 0 here, and a leftover protest flag
    // would suppress the line checked next.
    EXPECT_EQ(core::decimal::toDouble(form->gbBoleto.ValorDescontoAbatimento), 40);
    EXPECT_TRUE(form->gbBoleto.Instrucoes.contains(QStringLiteral("Sujeito a protesto apos 03 dias do vencimento")))
        << form->gbBoleto.Instrucoes.join('|').toStdString();
}

// The instruction lines come from the slip text, each ending at a full stop.
TEST_F(BoletoFormulario, LinhasDeInstrucaoDoTexto) {
    // The cut is made at every full stop, whatever follows it, so "1.5" is split into "1." and "5
    // ao dia.". Words after the last full stop are dropped, which is why a text without one gives
    // eight empty lines. A line break or tab inside the text does not reach the result, and the
    // ninth sentence, "I.", finds no room.
    const struct {
        const char* texto;
        QStringList linhas;
    } casos[] = {
        {"Cobrar juros de 1.5 ao dia. Não receber após 30 dias.",
         {"Cobrar juros de 1.", "5 ao dia.", "Não receber após 30 dias.", "", "", "", "", ""}},
        {"Texto sem ponto final", {"", "", "", "", "", "", "", ""}},
        {"Linha um.\r\nLinha\tdois.", {"Linha um.", "Linha dois.", "", "", "", "", "", ""}},
        {"A.B.C.D.E.F.G.H.I.", {"A.", "B.", "C.", "D.", "E.", "F.", "G.", "H."}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        observacao(QString::fromUtf8(c.texto));
        abre();
        const auto r = form->preencheBoleto(0);
        EXPECT_EQ(r.LinhasInstrucao, c.linhas);
    }
    // Longer than a line: cut at 70.
    observacao(QString(90, QLatin1Char('x')) + QLatin1Char('.'));
    abre();
    // Of the 90 letters the first line keeps 70, and the full stop after them is cut off as well.
    EXPECT_EQ(form->preencheBoleto(0).LinhasInstrucao.first(), QString(70, QLatin1Char('x')));
}

// Everything but the digits is removed and the rest is filled with zeros on the left to 14, so
// "123" becomes eleven zeros and 123. A text without digits gives zeros and not an empty string.
TEST_F(BoletoFormulario, AvalistaCom14Digitos) {
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCNPJAvalista(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCNPJAvalista(QStringLiteral("123")), QStringLiteral("00000000000123"));
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCNPJAvalista(QStringLiteral("sem")), QStringLiteral("000000000000000"));
}

// Placeholders: text in, text out and the two flags.
TEST_F(BoletoFormulario, Substituicoes) {
    // The invoice, order, client and agent numbers are looked up in the database from the title's
    // number, so real rows are needed: client 77 and agent 5 are on the title itself.
    sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, "
                       "codigo_representante, numero_titulo, valor) VALUES (97001, 1, 77, 5, '880/1', 1520.37)"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida) VALUES (97001, 1, 880)"));
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido) VALUES (97001, 1, 4410)"));
    // This row links the title to invoice 880 and order 4410; both placeholders are resolved
    // through it.
    sql(QStringLiteral("INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, "
                       "sequencial_pedido) VALUES (97001, 97001, 97001)"));
    // With gerarPadrao at 1 a rebate or protest placeholder becomes a whole sentence, or nothing
    // when the value is 0; with 0 it becomes the bare value. The flags follow the placeholder's
    // presence and not its value: a rebate of 0 still raises one. A fine of 2% on 1520.37 is
    // 30.4074, shown as 30,41. An unknown placeholder stays as written, and so does the protest
    // date when it is impossible, such as 31/02/2026.
    const struct {
        const char* texto;
        int gerarPadrao;
        Colunas mudancas;
        const char* esperado;
        int abatimento, protesto;  // the flags
    } casos[] = {
        {"Multa de R$ <valor_multa> e <valor multa>", 0, {}, "Multa de R$ 30,41 e 30,41", 0, 0},
        {"Multa <multa>% (<percentual multa>%)", 0, {{"MULTA", "2"}}, "Multa 2,00% (2,00%)", 0, 0},
        {"Mora <valor mora diaria> (<percentual mora diaria>)", 0, {}, "Mora 0,50 (0,03)", 0, 0},
        {"Desconto <valor desconto> (<percentual desconto>%) até <data desconto>", 0,
         {{"VALOR_DESCONTO", "15.2"}, {"DESCONTO", "1"}, {"DATA_DESCONTO", "TO_DATE('10/12/2026','DD/MM/YYYY')"}},
         "Desconto 15,20 (1,00%) até 10/12/2026", 0, 0},
        {"Abatimento<valor abatimento>.", 1, {{"DESCONTO_ABATIMENTO", "0"}}, "Abatimento.", 1, 0},
        {"Abatimento<valor abatimento>.", 1, {{"DESCONTO_ABATIMENTO", "1250.5"}},
         "Abatimento Conceder Abatimento de R$1.250,50 sobre o Valor do Título.", 1, 0},
        {"Abatimento <valor abatimento>.", 0, {{"DESCONTO_ABATIMENTO", "1250.5"}}, "Abatimento 1.250,50.", 1, 0},
        {"Protesto: <dias protesto>", 1, {{"DIAS_PROTESTO", "0"}}, "Protesto: ", 0, 1},
        {"Protesto: <dias protesto>", 0, {{"DIAS_PROTESTO", "0"}}, "Protesto: 0", 0, 1},
        {"<dias protesto>", 1, {{"DIAS_PROTESTO", "3"}}, "Sujeito a Protesto após 3 dias do Vencimento", 0, 1},
        {"Protesto em <data protesto>", 0, {}, "Protesto em 25/12/2026", 0, 0},
        {"Protesto em <data protesto>", 0, {{"DATA_PROTESTO", "'31/02/2026'"}}, "Protesto em <data protesto>", 0, 0},
        {"NF <numero nota>, pedido <numero pedido>, cliente <codigo cliente>/<codigo agente>", 0, {},
         "NF 880, pedido 4410, cliente 77/5", 0, 0},
        {"Sem variáveis <outra> aqui", 1, {}, "Sem variáveis <outra> aqui", 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        abre(c.mudancas);
        // Amounts, rates and dates come from the row just opened, while 97001 is the title used
        // for the lookups.
        const QString r = form->SubstituiVariaveis(QString::fromUtf8(c.texto), 97001, c.gerarPadrao, 0);
        EXPECT_EQ(r, QString::fromUtf8(c.esperado));
        // Both flags are compared in every case, so one raised by the case before must be back at
        // 0 when the next text lacks the placeholder.
        EXPECT_EQ(form->ObservacaoValorAbatimento, c.abatimento);
        EXPECT_EQ(form->ObservacaoDiasProtesto, c.protesto);
    }
    // A title the lookups do not find: its placeholders become empty.
    abre();
    EXPECT_EQ(form->SubstituiVariaveis(QStringLiteral("NF <numero nota>."), 123, 0, 0), QStringLiteral("NF ."));
}

// With the rebate in the slip text, the slip's own rebate field stays 0.
TEST_F(BoletoFormulario, AbatimentoNoTextoZeraOCampo) {
    // The rebate is granted in one place only: 125.5 shows in the text or in the field, never in
    // both.
    const struct {
        const char* texto;
        const char* campo;
    } casos[] = {
        {"Abatimento <valor abatimento>.", "0"},
        {"Sem abatimento no texto.", "125.5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        observacao(QString::fromUtf8(c.texto));
        abre({{"DESCONTO_ABATIMENTO", "125.5"}});
        form->preencheBoleto(0);
        EXPECT_EQ(core::decimal::toDouble(form->gbBoleto.ValorDescontoAbatimento), QString::fromLatin1(c.campo).toDouble());
    }
}

}  // namespace
