// Every print export marks (and numbers) the invoice only when its job reached the output, and
// says what is missing when there is nothing to print.
#include "frame/ExportList.h"
#include "frame/Exports.h"
#include "platform/core/Exceptions.h"
#include "tests/printing/NotaImpressa.h"

#include <QByteArrayList>

#include <dlfcn.h>

using namespace testing_printing;

namespace {

// Prints through every registered export, found by symbol in the running process, and compares the
// invoice's mark, its number and the company's sequence before and after. Entrega gives the
// invoice a customer, a carrier and a sequence of 1000; imprime scripts the dialogs, makes the
// call and checks that the job was closed. The first case goes from a refusing queue through a
// closed preview to a real print, expecting a change at the last step alone. The second takes away
// the customer, the carrier or the invoice itself and expects the matching message. The preview
// function is global, so TearDown clears what a case has set.
TExportacaoImpressao exportacao(const char* nome) {
    return reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, nome));
}

// A queue that refuses every job.
class FilaRecusa : public dotmatrix::Saida {
public:
    // The attempt is counted before the throw, so the test can tell a refused job from one that
    // was not sent at all.
    void envia(const dotmatrix::TRDprint&, const dotmatrix::Job&, const QByteArray&) override {
        ++tentativas;
        throw core::Exception(QStringLiteral("lp: a fila recusou o trabalho"));
    }
    int tentativas = 0;
};

// The set-up dialogs a print through an object already set up (Tag 1) shows.
int setupsDe(const char* exp) {
    // These two forms ask on every print; the others ask on an object's first print, which Tag 1
    // marks as done.
    const QByteArray nome(exp);
    return nome.contains("ximbela") || nome.contains("pelvantor") ? 1 : 0;
}

class Entrega : public ImpressaoNota {
protected:
    void SetUp() override {
        ImpressaoNota::SetUp();
        // Customer 1 and carrier 1 on the invoice, so that every form has a page to print.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 1, USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
            {kNota});
        // Leaves a single sequence row, company 1 at 1000, so the next number is known to be 1001.
        sql(QStringLiteral("DELETE FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA"));
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 1000)"));
    }
    void TearDown() override {
        dotmatrix::definePreview({});
        ImpressaoNota::TearDown();
    }
    // Joins mark, number and sequence into one text, so a single comparison notices a change in
    // any of them. An unmarked invoice reads "-/4471/1000", and after a numbering form
    // "I/1001/1001".
    QString estado() {
        return texto(QStringLiteral("SELECT NVL(USO_INTERNO, '-') || '/' || NOTA_ENTRADA || '/' || "
                                    "(SELECT SEQUENCIA_NOTA FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1) "
                                    "FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                     {kNota});
    }
    // aviso: the message expected after the set-up (nothing to print).
    void imprime(const char* exp, bool previa, const char* aviso = nullptr, double nota = kNota) {
        // A new object per call keeps one print's state from reaching the next. When the export
        // throws, the checks after the call are skipped and the exception goes to the caller.
        dotmatrix::TRDprint rd;
        rd.Tag = 1;
        rd.OpcoesPreview.Preview = previa;
        for (int i = 0; i < setupsDe(exp); ++i) dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
        if (aviso) dialogs().expect(QString::fromUtf8(aviso));
        exportacao(exp)(nullptr, &rd, nota);
        EXPECT_FALSE(rd.Aberto());
        EXPECT_TRUE(dialogs().allAnswered());
    }
};

TEST_F(Entrega, NoExportMarksOrNumbersAJobThatDidNotReachTheQueue) {
    for (const auto& e : frame::kExportacoesImpressao) {
        SCOPED_TRACE(e.exportacao);
        // The last step of the previous export leaves the invoice marked and perhaps renumbered,
        // so each export starts from the same state.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL, NOTA_ENTRADA = 4471 WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1000"));
        const QString antes = estado();
        ASSERT_EQ(antes, QStringLiteral("-/4471/1000"));

        // The queue refuses the job, printed straight or from the preview.
        for (const bool previa : {false, true}) {
            auto fila = std::make_unique<FilaRecusa>();
            // Ownership moves to defineSaida on the next line, so this plain pointer is the way to
            // read the count. It is valid until the former output is put back, which destroys the
            // queue.
            FilaRecusa* recusa = fila.get();
            auto gravadaAntes = dotmatrix::defineSaida(std::move(fila));
            dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
            // The failure must reach the caller instead of being swallowed, and with it the
            // marking is skipped.
            EXPECT_THROW(imprime(e.exportacao, previa), core::Exception);
            EXPECT_EQ(recusa->tentativas, 1);
            dotmatrix::defineSaida(std::move(gravadaAntes));
            EXPECT_EQ(estado(), antes);
        }

        // The preview closed without printing.
        gravada().envios.clear();
        // A preview that does nothing stands for a user who closes it without printing.
        dotmatrix::definePreview([](dotmatrix::TRDprint&, const dotmatrix::Job&) {});
        imprime(e.exportacao, true);
        EXPECT_EQ(estado(), antes);

        // Printed from the preview: marked, and numbered by the numbering forms.
        dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
        imprime(e.exportacao, true);
        ASSERT_EQ(gravada().envios.size(), 1u);
        // The search is case sensitive, so both spellings are needed to cover the two wendolar
        // exports. For these and pelvantor the sequence goes from 1000 to 1001 and the invoice
        // takes that number; the others keep 4471 and leave the sequence alone.
        const bool numera = QByteArray(e.exportacao).contains("wendolar") || QByteArray(e.exportacao).contains("Wendolar") ||
                            QByteArray(e.exportacao).contains("pelvantor");
        EXPECT_EQ(estado(), numera ? QStringLiteral("I/1001/1001") : QStringLiteral("I/4471/1000"));
    }
}

// A form that reads the customer (or the customer and the carrier) prints nothing without them,
// and says so; so does every form for an invoice that is not there.
TEST_F(Entrega, NothingToPrintIsToldAndNothingIsMarked) {
    const QByteArrayList porCliente{"ex_imprime_nota_entrada_duramel", "ex_imprime_nota_entrada_duramel_heskova",
                                    "ex_imprime_nota_entrada_duramel_lumbrel", "ex_imprime_nota_entrada_duramel_continuo",
                                    "ex_imprime_nota_entrada_duramel_orsanta", "ex_imprime_nota_entrada_duramel_zenvaro",
                                    "ex_ImpressaoNotaEntradaQuillmore", "ex_imprime_nota_entrada_brastuno",
                                    "ex_imprime_nota_entrada_tarquisol", "ex_imprime_nota_entrada_wendolar",
                                    "ex_ImprimeNotaEntradaWendolarNovo", "ex_imprime_nota_entrada_pelvantor"};
    // These three also stand in the customer list, so they are refused in both rounds, while a
    // form in neither list must print.
    const QByteArrayList porTransportadora{"ex_imprime_nota_entrada_brastuno", "ex_imprime_nota_entrada_tarquisol",
                                           "ex_imprime_nota_entrada_pelvantor"};
    struct Caso {
        const char* nome;
        const char* sql;  // what the invoice lacks
        // A reference to one of the lists above, which outlive the table.
        const QByteArrayList& exigem;
        const char* aviso;
    };
    const Caso casos[] = {
        {"no customer", "UPDATE PALUN_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1", porCliente,
         "Nada a imprimir: a nota não tem cliente."},
        {"no carrier", "UPDATE PALUN_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1",
         porTransportadora, "Nada a imprimir: a nota não tem transportadora."},
    };
    dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
    for (const Caso& c : casos) {
        // Puts both back before one is removed, so the second round lacks the carrier and nothing
        // else.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 1, SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        sql(QString::fromLatin1(c.sql), {kNota});
        for (const auto& e : frame::kExportacoesImpressao) {
            SCOPED_TRACE(std::string(c.nome) + " " + e.exportacao);
            const bool falta = c.exigem.contains(QByteArray(e.exportacao));
            sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
            gravada().envios.clear();
            dialogs().clear();
            imprime(e.exportacao, false, falta ? c.aviso : nullptr);
            EXPECT_EQ(gravada().envios.size(), falta ? 0u : 1u);
            // An unmarked invoice reads as an empty text, because the column is null.
            EXPECT_EQ(usoInterno(), falta ? QString() : QStringLiteral("I"));
        }
    }

    for (const auto& e : frame::kExportacoesImpressao) {
        SCOPED_TRACE(std::string("missing invoice ") + e.exportacao);
        dialogs().clear();
        gravada().envios.clear();
        // The 1 is the invoice's key and matches no invoice, so every form is expected to give the
        // same message.
        imprime(e.exportacao, false, "Nada a imprimir: a nota não foi encontrada.", 1);
        EXPECT_TRUE(gravada().envios.empty());
    }
}

}  // namespace
