// A coupon's papers through the fake manager: the print by each print form of the terminal and
// kind of print, the preview by the key's model, the e-mail, the recovery of the authorised XML
// into a file and the terminal's contingency motives.
#include "tests/edoc/CupomNFCe.h"

#include "platform/core/Exceptions.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QFile>

namespace {

// The digits at places 21 and 22 are 55, the NF-e model. PreviewNFCe is given no document kind, so
// this key must lead it to the nfe path by itself.
const QString kChaveNFe33004 = QStringLiteral("35260311222333000181550010000002041000330046");

// Prepares the fake manager with one coupon and one NF-e that can be printed, and gives the tests
// a way to look only at the requests made by the call under test: take total() before the call,
// then pass it to pedidos() afterwards.
class ImpressaoNFCe : public CupomNFCe {
protected:
    void SetUp() override {
        CupomNFCe::SetUp();
        // Only these two keys are added here. The tests of a refused print and a refused preview
        // use kChave28001, which must stay unknown to the manager for them to hold.
        fake.resultado(QStringLiteral("nfce"), kChave28004, ResultadoManager{});
        fake.resultado(QStringLiteral("nfe"), kChaveNFe33004, ResultadoManager{});
    }
    // The terminal's print form and printer, read again as the terminal's program does.
    void formaImpressao(const char* forma, const QString& impressora = QString()) {
        // Without a printer name a null is bound rather than an empty text. The reprint further
        // down relies on this when it expects an empty printer in the request.
        sql(QStringLiteral("UPDATE palun_pdv.parametros SET forma_impressao = :1, nfce_impressora = :2 WHERE codigo_empresa = 1"),
            {QLatin1String(forma), impressora.isEmpty() ? db::Variant() : db::Variant(impressora)});
        // The form works from the parameters read by this call, so the UPDATE has to come first.
        // Callers take their request count after this helper, which keeps any request of the
        // set-up out of it.
        f->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
    }
    // The requests since `desde`, as "METHOD path?query".
    QStringList pedidos(int desde) const {
        QStringList r;
        const auto todos = fake.requests();
        // `desde` is an earlier total(), and so also the index of the first request made since.
        // With 5 requests before and 7 now, entries 5 and 6 are returned; with nothing new the
        // list is empty.
        for (int i = desde; i < static_cast<int>(todos.size()); ++i)
            r << QString::fromLatin1(todos[i].method) + QLatin1Char(' ') + todos[i].path + (todos[i].query.isEmpty() ? QString() : QLatin1Char('?') + todos[i].query);
        return r;
    }
    int total() const { return static_cast<int>(fake.requests().size()); }
    // A request of that method and path holding every item of `itens` ("a=1&b=2", %1 the coupon's key, in any order).
    static bool pedidoCom(const QString& pedido, const QString& caminho, QString itens) {
        // The part before the question mark, method included, must match exactly, so a POST never
        // passes for a GET to the same path.
        if (pedido.section(QLatin1Char('?'), 0, 0) != caminho) return false;
        const QStringList tem = pedido.section(QLatin1Char('?'), 1).split(QLatin1Char('&'));
        // The key is filled in only where %1 is still present. Callers checking another key have
        // already put it in with arg(), and a second arg() would find no place marker.
        if (itens.contains(QLatin1String("%1"))) itens = itens.arg(kChave28004);
        // Empty pieces are skipped, so an empty `itens` asks nothing of the query and only the
        // path counts. Each item is compared whole and by case: ChaveNota=... does not satisfy
        // chavenota=...
        for (const QString& i : itens.split(QLatin1Char('&'), Qt::SkipEmptyParts))
            if (!tem.contains(i)) return false;
        return true;
    }
};

TEST_F(ImpressaoNFCe, EachPrintFormPrintsAsItSays) {
    const QString pdf = edoc::GetNomeDiretorioTemp() + kChave28004 + QStringLiteral(".pdf");
    struct Caso {
        const char* forma;
        const char* tipo;
        const char* pedido;    // the request's path and query beginning; null: no request
        const char* contem;    // a part of it
        const char* programa;  // what the desktop was handed; null: nothing
        const char* resposta;  // the routine's result
    };
    // A null `pedido` means no request may be made at all, while an empty `contem` means a request
    // is due but its query is not checked.
    const Caso casos[] = {
        {"E", "R", "GET /ManagerAPIWeb/nfce/imprime",
         "ChaveNota=%1&Url=0&ModoImpressao=impressora&Impressora=EPSON TM-T20 (loja)&quantidade=1&TextoLivre=SEGUNDA VIA", nullptr,
         "OK|Documento enviado para a impressora"},
        {"E", "I", nullptr, nullptr, nullptr, ""},
        {"L", "R", "GET /ManagerAPIWeb/nfce/imprime", "chavenota=%1&url=1&TextoLivre=SEGUNDA VIA", "lp", ""},
        {"L", "I", "GET /ManagerAPIWeb/nfce/imprime", "chavenota=%1&url=1", "lp", ""},
        {"P", "R", "POST /ManagerAPIWeb/printmanager", "", nullptr, "OK|Reimpressão enviada ao Print Manager"},
        {"P", "I", nullptr, nullptr, nullptr, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + c.tipo);
        formaImpressao(c.forma, QStringLiteral("EPSON TM-T20 (loja)"));
        iniciados.clear();
        // The file is removed each round, so that opening it later proves this round downloaded it
        // and not an earlier one.
        QFile::remove(pdf);
        const int antes = total();
        EXPECT_EQ(f->ImprimirNFe_NFCeManagerEdoc(28004, kChave28004, teNFCE, QLatin1String(c.tipo)), QString::fromUtf8(c.resposta));
        const QStringList feitos = pedidos(antes);
        if (!c.pedido) {
            EXPECT_TRUE(feitos.isEmpty()) << feitos.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        ASSERT_FALSE(feitos.isEmpty());
        // The print request comes first and the PDF download, where there is one, last. The two
        // are therefore checked from opposite ends of the list.
        EXPECT_TRUE(pedidoCom(feitos.first(), QString::fromUtf8(c.pedido), QString::fromUtf8(c.contem))) << feitos.first().toStdString();
        if (QLatin1String(c.tipo) == QLatin1String("I")) {
            EXPECT_FALSE(feitos.first().contains(QLatin1String("SEGUNDA")));
        }
        if (c.programa) {
            // Downloaded and handed to the spooler.
            EXPECT_EQ(feitos.last(), QStringLiteral("GET /pdf/") + kChave28004 + QStringLiteral(".pdf"));
            EXPECT_EQ(iniciados, QStringList{QString::fromUtf8(c.programa) + QLatin1Char(' ') + pdf});
            EXPECT_TRUE(QFile(pdf).open(QIODevice::ReadOnly));
        } else {
            EXPECT_TRUE(iniciados.isEmpty());
        }
    }
    // Six rows have run, but only P with R posts a reprint.
    ASSERT_EQ(fake.reimpressoes().size(), 1);
    EXPECT_EQ(fake.reimpressoes().first(), (QStringList{QStringLiteral("chave=") + kChave28004, QStringLiteral("Visao=TspdNFCe"),
                                                        QStringLiteral("sincronizadopm=0"), QStringLiteral("cnpj=11222333000181"),
                                                        QStringLiteral("grupo=matriz")}));
    // Three rows went to nfce/imprime, yet one print is counted: the two of form L asked for an
    // address with url=1, and the fake does not count those as prints.
    ASSERT_EQ(fake.impressoes().size(), 1);

    // A coupon issued as NF-e: the NF-e's PDF, opened.
    iniciados.clear();
    const int antes = total();
    EXPECT_EQ(f->ImprimirNFe_NFCeManagerEdoc(33004, kChaveNFe33004, TeNFE, QStringLiteral("I")), QString());
    EXPECT_TRUE(pedidoCom(pedidos(antes).first(), QStringLiteral("GET /ManagerAPIWeb/nfe/imprime"),
                          QStringLiteral("chavenota=%1&url=1&ModoImpressao=PDF").arg(kChaveNFe33004)));
    EXPECT_EQ(iniciados, QStringList{QStringLiteral("xdg-open ") + edoc::GetNomeDiretorioTemp() + kChaveNFe33004 + QStringLiteral(".pdf")});

    // The reprint of the terminal's program goes the same way; a blank key asks nothing.
    formaImpressao("E");
    f->ImprimirNFCe(kChave28004, fita.get());
    EXPECT_EQ(fake.impressoes().size(), 2);
    EXPECT_TRUE(fake.impressoes().last().impressora.isEmpty());
    const int depois = total();
    // A key of spaces counts as blank, and the result is an empty text rather than an exception.
    EXPECT_EQ(f->ImprimirNFe_NFCeManagerEdoc(0, QStringLiteral("  "), teNFCE, QStringLiteral("R")), QString());
    EXPECT_EQ(total(), depois);
    // The manager's refusal is the print's error.
    try {
        f->ImprimirNFe_NFCeManagerEdoc(0, kChave28001, teNFCE, QStringLiteral("R"));
        ADD_FAILURE() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("EspdManNFCeHandleNotFoundException"))) << e.Message().toStdString();
    }
}

TEST_F(ImpressaoNFCe, ThePreviewAsksThePDFOfTheKeysModel) {
    const struct {
        QString chave;
        const char* caminho;
    } casos[] = {{kChave28004, "GET /ManagerAPIWeb/nfce/imprime"}, {kChaveNFe33004, "GET /ManagerAPIWeb/nfe/imprime"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        iniciados.clear();
        const int antes = total();
        f->PreviewNFCe(c.chave, fita.get());
        const QStringList feitos = pedidos(antes);
        // Exactly two requests: one that returns the PDF's address and one that downloads it.
        ASSERT_EQ(feitos.size(), 2) << feitos.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(pedidoCom(feitos.first(), QLatin1String(c.caminho), QStringLiteral("chavenota=%1&url=1").arg(c.chave))) << feitos.first().toStdString();
        EXPECT_EQ(feitos.last(), QStringLiteral("GET /pdf/") + c.chave + QStringLiteral(".pdf"));
        EXPECT_EQ(iniciados, QStringList{QStringLiteral("xdg-open ") + edoc::GetNomeDiretorioTemp() + c.chave + QStringLiteral(".pdf")});
    }
    EXPECT_TRUE(log().contains(QStringLiteral("  Gerando PDF...")));
    // An exception instead of an address: raised, nothing downloaded, nothing opened.
    iniciados.clear();
    const int antes = total();
    EXPECT_THROW(f->PreviewNFCe(kChave28001, fita.get()), core::Exception);
    // The single request is the one that was refused; a second would mean the exception text had
    // been taken for an address.
    EXPECT_EQ(pedidos(antes).size(), 1);
    EXPECT_TRUE(iniciados.isEmpty());
}

TEST_F(ImpressaoNFCe, TheEMailGoesToTheAddressesAsTyped) {
    // No addresses: nothing.
    const int antes = total();
    // The empty list returns before the log is touched, so not even an opening line is written.
    f->EnviarEmailNFCe(28004, QString(), kChave28004, fita.get(), teNFCE);
    EXPECT_EQ(total(), antes);
    EXPECT_TRUE(fita->Lines().isEmpty());

    const QString enderecos = QStringLiteral("ana@example.com.br; bruno.silva@example.com.br");
    f->EnviarEmailNFCe(28004, enderecos, kChave28004, fita.get(), teNFCE);
    ASSERT_EQ(fake.emails().size(), 1);
    const auto email = fake.emails().first();
    EXPECT_EQ(email.kind, QStringLiteral("nfce"));
    // The fields are compared in order and the addresses as one text, with the semicolon and the
    // space after it kept.
    EXPECT_EQ(email.campos, (QList<QPair<QString, QString>>{{QStringLiteral("EmailDestinatario"), enderecos}, {QStringLiteral("ChaveNota"), kChave28004}}));
    EXPECT_TRUE(log().contains(QStringLiteral("   E-mail enviado para: ") + enderecos));

    // An error reply is raised once the closing lines are written.
    fake.answer(QStringLiteral("nfce"), QStringLiteral("email"), "EXCEPTION|EspdManEmailException|Servidor SMTP recusou a mensagem");
    fita->Clear();
    EXPECT_THROW(f->EnviarEmailNFCe(28004, enderecos, kChave28004, fita.get(), teNFCE), core::Exception);
    const QStringList linhas = fita->Lines();
    // The lines are read from the end, so there must be at least three before at() is used.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas.at(linhas.size() - 3), QStringLiteral("      EXCEPTION|EspdManEmailException|Servidor SMTP recusou a mensagem"));
    // The closing line is written even though the reply was an error; the exception is what tells
    // the caller that the mail failed.
    EXPECT_EQ(linhas.at(linhas.size() - 2), QStringLiteral("      E-mail enviado para: ") + enderecos);
    // The coupon issued as NF-e mails through the NF-e path.
    f->EnviarEmailNFCe(33004, enderecos, kChaveNFe33004, fita.get(), TeNFE);
    EXPECT_EQ(fake.emails().last().kind, QStringLiteral("nfe"));

    // An address list that would add a line, hide a character or is no address is refused before
    // anything is posted: the mail never goes to another address.
    const QString hostis[] = {
        QStringLiteral("ana@example.com.br\r\nChaveNota=") + kChave28001 + QStringLiteral("\r\nEmailDestinatario=outro@example.com"),
        QStringLiteral("ana@example.com.br\nEmailDestinatario=outro@example.com"),
        QStringLiteral("ana@example.com.br") + QChar(0x202E),
        QStringLiteral("ana@example.com.br&EmailDestinatario=outro@example.com"),
    };
    // The four texts carry a CRLF, a lone LF, the right-to-left override U+202E and an ampersand,
    // which separates fields in a form body.
    for (const QString& h : hostis) {
        SCOPED_TRACE(h.toStdString());
        const int emails = fake.emails().size();
        fita->Clear();
        EXPECT_THROW(f->EnviarEmailNFCe(28004, h, kChave28004, fita.get(), teNFCE), core::Exception);
        // An error reply to a posted mail throws as well, so the throw alone would not show that
        // nothing was posted. The unchanged count does.
        EXPECT_EQ(fake.emails().size(), emails);
    }
}

TEST_F(ImpressaoNFCe, TheAuthorisedXMLIsRecoveredIntoAFileAsItCame) {
    // Blank key: its message only, and nothing asked.
    const int antes = total();
    f->RecuperarXMLNFCe(QStringLiteral(" "), fita.get(), 28004, teNFCE);
    EXPECT_TRUE(fita->Lines().isEmpty());
    EXPECT_EQ(total(), antes);

    QFile fixture(testpaths::fixture(QStringLiteral("/nfe400/26180875335849000115550010000016871192213331-nfe.xml")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Kept as raw bytes, because the XML passes through a QString on its way to the file and must
    // come out byte for byte the same, accents and line ends included.
    const QByteArray xml = fixture.readAll();
    ResultadoManager autorizado;
    autorizado.xml = QString::fromUtf8(xml);
    fake.resultado(QStringLiteral("nfce"), kChave28004, autorizado);
    // The answer has to be queued before the call that asks. Yes is what makes the file open in
    // the desktop below.
    dialogs().expect(QStringLiteral("Deseja visualizar o arquivo XML referente ao cupom nº 28004?"), ui::mrYes);
    f->RecuperarXMLNFCe(kChave28004, fita.get(), 28004, teNFCE);
    const QString arquivo = edoc::GetNomeDiretorioTemp() + kChave28004 + QStringLiteral(".xml");
    QFile gravado(arquivo);
    ASSERT_TRUE(gravado.open(QIODevice::ReadOnly));
    EXPECT_EQ(gravado.readAll(), xml);
    EXPECT_EQ(iniciados, QStringList{QStringLiteral("xdg-open ") + arquivo});
    EXPECT_TRUE(log().contains(QStringLiteral("   Arquivo xml gerado em: ") + arquivo));

    // A coupon not authorised any more has none.
    ResultadoManager cancelado;
    cancelado.situacao = QStringLiteral("CANCELADA");
    // Replaces the result held for the same key. The file from the first recovery is still on
    // disk, so the log line is what shows that this one yielded nothing.
    fake.resultado(QStringLiteral("nfce"), kChave28004, cancelado);
    f->RecuperarXMLNFCe(kChave28004, fita.get(), 28004, teNFCE);
    EXPECT_TRUE(log().contains(QStringLiteral("  Não foi possível recuperar o xml.")));
}

TEST_F(ImpressaoNFCe, TheWrapperIsDroppedOnlyAroundTheWholeText) {
    const struct {
        const char* resposta;
        const char* xml;
    } casos[] = {
        {"<![CDATA[<nfeProc/>]]>", "<nfeProc/>"},
        {"  <![CDATA[<nfeProc/>\\linedelimiter]]>\r\n", "<nfeProc/>"},
        {"<nfeProc><x><![CDATA[<b>]]></x></nfeProc>", "<nfeProc><x><![CDATA[<b>]]></x></nfeProc>"},
        {"<![CDATA[<a><![CDATA[1]]></a>]]>", "<a><![CDATA[1]]></a>"},
    };
    // The second row also loses the outer blanks and the literal \linedelimiter before the closing
    // mark. In the third the CDATA lies inside an element and stays. In the fourth only the
    // outermost pair goes, so the inner ]]> must not be taken for the end.
    for (const auto& c : casos) EXPECT_EQ(TF_eDoc::extrairXMLRetorno(QString::fromUtf8(c.resposta)), QString::fromUtf8(c.xml)) << c.resposta;
}

TEST_F(ImpressaoNFCe, TheContingencyMotivesAreTheTrimmedPieces) {
    // Split at the semicolons this gives "a", " ", "b " and an empty piece. Trimming leaves "a"
    // and "b", and the two blank ones are dropped.
    sql(QStringLiteral("UPDATE palun_pdv.parametros SET edoc_motivos_contingencia = 'a; ;b ;' WHERE codigo_empresa = 1"));
    f->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
    QComboBox combo;
    // An item already present and selected shows both effects of the load: the motives are added
    // after what is there, and the selection is cleared to -1.
    combo.addItem(QStringLiteral("já estava"));
    combo.setCurrentIndex(0);
    f->CarregarMotivosContingenciaNFCe(&combo);
    QStringList itens;
    for (int i = 0; i < combo.count(); ++i) itens << combo.itemText(i);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("já estava"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(combo.currentIndex(), -1);
}

}  // namespace
