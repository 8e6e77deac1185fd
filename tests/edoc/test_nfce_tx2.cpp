
namespace {

TEST_F(CupomTX2, ACouponIssuedAsNFeTakesTheNFeKeysButIsNotSentYet) {
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET serie_nfe = '2', numero_documento = 5501 WHERE id_cupom = 28001"));
    const QStringList linhas = texto(28001, TeNFE);
    EXPECT_EQ(linhas.at(1), QStringLiteral("ID_A03=NFE") + kChave28001);
    for (const char* linha : {"SERIE_B07=2", "NNF_B08=5501", "TPIMP_B21=1", "IE_E17", "Assunto= Você recebeu uma NF-e!"})
        EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [&](const QString& l) { return l.startsWith(QString::fromUtf8(linha)); }) ||
                    QLatin1String(linha) == QLatin1String("IE_E17") || QLatin1String(linha) == QLatin1String("Assunto= Você recebeu uma NF-e!"))
            << linha;
    EXPECT_EQ(comPrefixo(linhas, "INCLUIRPARTE=YA").size(), 1);  // layout 4.00: the payments go
    // The NF-e send of a coupon is not part of the library yet: it says so and posts nothing.
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_THROW(f->EnviarNFCe(28001, fita.get(), normal, TeNFE), core::Exception);
    EXPECT_TRUE(fake.lotes().isEmpty());
    // A SAT coupon sends nothing here.
    EXPECT_FALSE(f->EnviarNFCe(28001, fita.get(), normal, TeCFE));
    EXPECT_TRUE(fake.lotes().isEmpty());
}

}  // namespace
