// A coupon's TX2 text against its golden files, and the field sources that decide single lines:
// the recipient by kind of buyer, the homologation text, the simple-taxpayer situations, the cash
// change and the card brands.
#include "tests/edoc/CupomNFCe.h"

namespace {

// Tests build the text with texto and then look at single keys through comPrefixo. The database
// may be changed between two calls, since each call assembles the coupon again.
class CupomTX2 : public CupomNFCe {
protected:
    // A new TNFCe for each call keeps lines of an earlier text out of the result. The key's length
    // is checked with EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    QStringList texto(int id, TTipoEnvioNFCe tipo = teNFCE) {
        TNFCe cupom;
        cupom.id_NFCe = id;
        cupom.TipoEnvio = tipo;
        f->montarTX2NFCe(cupom, fita.get());
        EXPECT_EQ(cupom.chave_acesso.size(), 44);
        return cupom.NFCe;
    }
    // All matching lines come back in their order, so comparing with a list checks both the values
    // and how often the key occurs. The prefixes include the equals sign, which keeps CST_N12=
    // from also matching a longer key.
    static QStringList comPrefixo(const QStringList& linhas, const char* prefixo) {
        QStringList l;
        for (const QString& s : linhas)
            if (s.startsWith(QLatin1String(prefixo))) l << s;
        return l;
    }
};

TEST_F(CupomTX2, AnAnonymousCashCouponInHomologation) {
    const QStringList linhas = texto(28001);
    // The golden file covers the whole text; the checks after it name the few lines this kind of
    // coupon is about, so a failure tells which rule broke.
    confereGoldenTX2(linhas, QStringLiteral("nfce_anonimo_dinheiro.tx2"));
    // No recipient at all, the homologation text on the first item only, cash with its change.
    for (const char* chave : {"CNPJ_E02=", "CPF_E03=", "XNOME_E04=", "XLGR_E06=", "FONE_E16="}) EXPECT_TRUE(comPrefixo(linhas, chave).isEmpty()) << chave;
    // Two items give two lines. The first product's own name is replaced, while the second keeps
    // its description and accents.
    EXPECT_EQ(comPrefixo(linhas, "XPROD_I04="), (QStringList{QStringLiteral("XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"),
                                                          QStringLiteral("XPROD_I04=Carvão vegetal 5 kg")}));
    // The payment line carries the money handed over, not the net amount: 60.00 received and 10.00
    // returned leave 50.00 for the coupon.
    EXPECT_EQ(comPrefixo(linhas, "VPAG_YA03="), QStringList{QStringLiteral("VPAG_YA03=60.00")});
    EXPECT_EQ(comPrefixo(linhas, "VTROCO_YA09="), QStringList{QStringLiteral("VTROCO_YA09=10.00")});
}

TEST_F(CupomTX2, ARuralPropertyWithACnpjTakesItsCnpjAndNoCpf) {
    const QStringList linhas = texto(28002);
    confereGoldenTX2(linhas, QStringLiteral("nfce_propriedade_rural.tx2"));
    // The list has one entry, so the buyer is identified by the property's CNPJ alone; the next
    // check makes sure that no CPF goes along with it.
    EXPECT_EQ(comPrefixo(linhas, "CNPJ_E02="), QStringList{QStringLiteral("CNPJ_E02=23456789000195")});
    EXPECT_TRUE(comPrefixo(linhas, "CPF_E03=").isEmpty());
    EXPECT_EQ(comPrefixo(linhas, "XMUN_E11="), QStringList{QStringLiteral("XMUN_E11=Alvares Machado")});
    EXPECT_EQ(comPrefixo(linhas, "EmailDestinatario="), QStringList{QStringLiteral("EmailDestinatario=antonio.pereira@example.com.br")});
    // In production the name is the client's and every item its product's.
    sql(QStringLiteral("UPDATE palun_pdv.parametros SET identificacao_ambiente_nfce = 1 WHERE codigo_empresa = 1"));
    const QStringList producao = texto(28002);
    EXPECT_EQ(comPrefixo(producao, "XNOME_E04="), QStringList{QStringLiteral("XNOME_E04=Antônio Carlos Pereira")});
    EXPECT_EQ(comPrefixo(producao, "XPROD_I04=").first(), QStringLiteral("XPROD_I04=Picanha bovina resfriada"));
    // Without a property the CPF of eleven digits goes as CPF.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET id_propriedade_rural = NULL WHERE id_cupom = 28002"));
    const QStringList cliente = texto(28002);
    EXPECT_EQ(comPrefixo(cliente, "CPF_E03="), QStringList{QStringLiteral("CPF_E03=12345678909")});
    EXPECT_TRUE(comPrefixo(cliente, "CNPJ_E02=").isEmpty());
    EXPECT_EQ(comPrefixo(cliente, "XLGR_E06="), QStringList{QStringLiteral("XLGR_E06=Rua Siqueira Campos")});
}

TEST_F(CupomTX2, TheSimpleTaxpayersSituationWritesItsOwnKeys) {
    // Only the first item gets the three-digit situation 102, the form used by simple taxpayers;
    // the coupon's other item is left alone.
    sql(QStringLiteral("UPDATE palun_pdv.cupom_item SET icms_cst = '102' WHERE id_cupom = 28001 AND sequencial_ins = 1"));
    const QStringList linhas = texto(28001);
    // The slice runs from the first INCLUIRITEM up to, but not including, the first SALVARITEM.
    // That confines the checks to the changed item, because the same keys may appear again in the
    // next one.
    const int inicio = static_cast<int>(linhas.indexOf(QStringLiteral("INCLUIRITEM")));
    const QStringList item = linhas.mid(inicio, static_cast<int>(linhas.indexOf(QStringLiteral("SALVARITEM"))) - inicio);
    EXPECT_EQ(comPrefixo(item, "ORIG_N11="), QStringList{QStringLiteral("ORIG_N11=0")});
    EXPECT_EQ(comPrefixo(item, "CSOSN_N12A="), QStringList{QStringLiteral("CSOSN_N12A=102")});
    // The two situation keys exclude each other: CSOSN_N12A replaces CST_N12, and the tax base
    // line is left out along with it.
    EXPECT_TRUE(comPrefixo(item, "CST_N12=").isEmpty());
    EXPECT_TRUE(comPrefixo(item, "VBC_N15=").isEmpty());
}

TEST_F(CupomTX2, TheCardBrandFollowsTheOperatorsName) {
    struct Caso {
        const char* operadora;
        const char* bandeira;
    };
    // The order of the name tests matters: ALELO REFEICAO also contains the letters ELO, so
    // looking for ELO first would give 06 instead of 10. A name without a known brand falls to 99.
    const Caso casos[] = {{"ALELO REFEICAO", "10"}, {"HIPERCARD CREDITO", "07"}, {"ELO DEBITO", "06"}, {"VISA CREDITO", "01"},
                          {"CARTAO DA CASA", "99"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operadora);
        // The same operator is renamed for each row, so nothing but its description differs
        // between the texts.
        sql(QStringLiteral("UPDATE palun_pdv.cartao_operadora SET descricao = :1 WHERE id_cartao_operadora = 28001"), {QLatin1String(c.operadora)});
        const QStringList linhas = texto(28002);
        EXPECT_EQ(comPrefixo(linhas, "TBAND_YA06="), QStringList{QStringLiteral("TBAND_YA06=") + QLatin1String(c.bandeira)});
    }
    // The card's network entity as the payment's CNPJ; a cancelled transfer is no payment.
    EXPECT_EQ(comPrefixo(texto(28002), "CNPJ_YA05="), QStringList{QStringLiteral("CNPJ_YA05=01027058000191")});
    // A CNC operation tied to the receipt takes the card payment out of the text. What remains is
    // a single payment line of type 01, where the list would otherwise hold the card's type as
    // well.
    sql(QStringLiteral("INSERT INTO palun_pdv.tef_operacao (id_tef_operacao, id_cupom_recebimento, tef_tipo) VALUES (28900, 28002, 'CNC')"));
    EXPECT_EQ(comPrefixo(texto(28002), "TPAG_YA02="), QStringList{QStringLiteral("TPAG_YA02=01")});
}

TEST_F(CupomTX2, AccentsAndSignsReachTheTextOnOneLineAndUncut) {
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET observacoes = :1 WHERE id_cupom = 28001"),
        {QStringLiteral("Entrega & retirada: balcão=2\nAté às 18h")});
    const QStringList linhas = texto(28001);
    // The line break becomes one space, while the ampersand and the second equals sign stay as
    // typed. A raw break would start a new line in a format where each line is one field.
    EXPECT_EQ(comPrefixo(linhas, "INFCPL_Z03="), QStringList{QStringLiteral("INFCPL_Z03=Entrega & retirada: balcão=2 Até às 18h")});
    TFormaEmissao normal = forma(1, "Normal");
    // Fatal on failure, because the next line takes the first lot. Sending checks the text that
    // really leaves, beyond the list of lines built above.
    ASSERT_TRUE(f->EnviarNFCe(28001, fita.get(), normal, teNFCE));
    // The CRLF on both sides shows that the field fills exactly one line of the sent text.
    EXPECT_TRUE(fake.lotes().first().texto.contains(QStringLiteral("\r\nINFCPL_Z03=Entrega & retirada: balcão=2 Até às 18h\r\n")));
}


// The coupon's e-mail and printer fed a line break: refused naming the buyer, or one line.
TEST_F(CupomTX2, NoValueAddsALineToTheCoupon) {
    // U+2028 is a line separator outside the ASCII control characters, so a check for codes below
    // 32 alone would let it through.
    const QString quebras[] = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QString(QChar(0x2028))};
    for (const QString& q : quebras) {
        // The breaks cannot be seen in a test report, so the trace shows their UTF-8 bytes: 0d0a
        // for CRLF and e280a8 for U+2028.
        SCOPED_TRACE(q.toUtf8().toHex().toStdString());
        // If the break were written as it is, what follows it would become a payment line of 0.01
        // of its own.
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET email = :1 WHERE id_cupom = 28002"),
            {QStringLiteral("antonio@example.com.br") + q + QStringLiteral("VPAG_YA03=0.01")});
        // The coupon is built here instead of through texto, and declared outside the try, so that
        // its partly filled text can still be inspected after the exception.
        TNFCe cupom;
        cupom.id_NFCe = 28002;
        cupom.TipoEnvio = teNFCE;
        try {
            f->montarTX2NFCe(cupom, fita.get());
            ADD_FAILURE() << "an e-mail with a line break was written";
        } catch (const core::Exception& e) {
            // The message names the coupon and the field to correct, but does not repeat the
            // e-mail's contents.
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Atenção! O e-mail do consumidor do cupom 28002 contém quebra de linha ou "
                                                                  "caractere de controle. Corrija o cadastro do e-mail."));
        }
        EXPECT_FALSE(cupom.NFCe.contains(QStringLiteral("VPAG_YA03=0.01")));
    }
}

TEST_F(CupomTX2, TheSameCouponAsNFeTakesTheNFeSeriesNumberAndPrint) {
    // These are the NF-e's own series and number. The NFC-e row must ignore them and keep series 1
    // and number 101.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET serie_nfe = '2', numero_documento = 5501 WHERE id_cupom = 28001"));
    struct Caso {
        TTipoEnvioNFCe tipo;
        const char *id, *serie, *numero, *impressao;
    };
    // The kind of document alone decides the four values: print layout 4 belongs to the NFC-e and
    // 1 to the NF-e.
    for (const Caso& c : {Caso{teNFCE, "ID_A03=NFCE", "SERIE_B07=1", "NNF_B08=101", "TPIMP_B21=4"},
                          Caso{TeNFE, "ID_A03=NFE", "SERIE_B07=2", "NNF_B08=5501", "TPIMP_B21=1"}}) {
        SCOPED_TRACE(c.id);
        const QStringList linhas = texto(28001, c.tipo);
        // The same stored key is expected in both rows; only the prefix before it changes, NFCE or
        // NFE. The key is therefore not rebuilt from the series and number given above.
        EXPECT_EQ(comPrefixo(linhas, "ID_A03="), QStringList{QLatin1String(c.id) + kChave28001});
        EXPECT_EQ(comPrefixo(linhas, "SERIE_B07="), QStringList{QLatin1String(c.serie)});
        EXPECT_EQ(comPrefixo(linhas, "NNF_B08="), QStringList{QLatin1String(c.numero)});
        EXPECT_EQ(comPrefixo(linhas, "TPIMP_B21="), QStringList{QLatin1String(c.impressao)});
    }
}

}  // namespace
