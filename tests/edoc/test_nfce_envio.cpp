// A coupon's send as NFC-e through the fake manager: the set-up, the status, the lot numbers, the
// outcome by emission form, the offline-contingency key, the manager's own numbering, the payment
// codes of the technical note, the host's open write never holding the send up, and the library's
// entry points for the point-of-sale program.
#include "tests/edoc/CupomNFCe.h"

#include "edoc/U_eDoc_NFCe_Exportacao.h"
#include "frame/U_Library.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"

namespace {

TEST_F(CupomNFCe, ACompanyWithoutParametersIsRefusedAndTheConnectionCleared) {
    const int antes = static_cast<int>(fake.requests().size());
    try {
        f->setarParametrosEDocNFCe(2, tcDBE, 0, oePDV);
        ADD_FAILURE() << "no refusal";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Atenção! Parâmetros do Manager eDoc não encontrados para a empresa 2."));
    }
    // Nothing goes to the previous company's manager.
    EXPECT_THROW(f->ConsultarStatusNFCe(fita.get()), core::Exception);
    EXPECT_EQ(static_cast<int>(fake.requests().size()), antes);

    // Set up again the cookie carries every value encoded, the password masked in the fake's log.
    f->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
    f->ConsultarStatusNFCe(fita.get());
    EXPECT_EQ(fake.cookies().last(), QStringLiteral("ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=***;"));
    EXPECT_EQ(fake.refusedLogins(), 0);
}

TEST_F(CupomNFCe, TheStatusIsReadByItsMarkers) {
    struct Caso {
        const char* nome;
        const char* resposta;
        const char* ambiente;
        const char* scan;
        const char* sefaz;
        int modo;
    };
    const Caso casos[] = {
        {"whole", "AMBIENTE=2 - Homologação|MODOATUAL=FSDA|SCAN=107 Serviço SVC|NORMAL=107 Serviço em Operação|[Estatística]|x=1",
         "2 - Homologação", "Serviço SVC", "Serviço em Operação", 1},
        {"lines and semicolons", "AMBIENTE=1 - Produção;\r\nMODOATUAL=Normal\r\nSCAN=108 Paralisado;NORMAL=107 Em Operação;[Estatística]", "1 - Produção",
         "Paralisado", "Em Operação", 0},
        {"without the statistics", "AMBIENTE=2|MODOATUAL=DPEC|SCAN=107 SVC|NORMAL=107 Em Operação", "2", "SVC", "", 2},
        {"unknown mode", "AMBIENTE=2|MODOATUAL=EPEC|SCAN=107 SVC|NORMAL=107 Ok|[Estatística]", "2", "SVC", "Ok", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TStatusNFCe s = f->ValidarStatusNFCe(QString::fromUtf8(c.resposta));
        EXPECT_EQ(s.Ambiente, QString::fromUtf8(c.ambiente));
        EXPECT_EQ(s.SitScan, QString::fromUtf8(c.scan));
        EXPECT_EQ(s.SitSefaz, QString::fromUtf8(c.sefaz));
        EXPECT_EQ(s.Modo, c.modo);
    }
    fake.ambiente(2);
    const TStatusNFCe s = f->ConsultarStatusNFCe(fita.get());
    EXPECT_EQ(s.Ambiente, QStringLiteral("2 - Homologação"));
    EXPECT_TRUE(log().contains(QStringLiteral("   Consultando Status do Serviço...")));
    // The NF-e service's status by the NF-e reader; the manager's refusal comes back as an error.
    fake.modo(QStringLiteral("SVCAN"));
    EXPECT_EQ(f->ConsultarStatusNFe(fita.get()).Modo, 4);
    fake.status(QStringLiteral("nfe"), "EXCEPTION|EspdManNFeException|Servico indisponivel");
    EXPECT_THROW(f->ConsultarStatusNFe(fita.get()), core::Exception);
}

TEST_F(CupomNFCe, EachLotNumberIsNewForEitherKind) {
    const double nfce = f->GerarNFCeNumeroLote(teNFCE);
    const double nfe = f->GerarNFCeNumeroLote(TeNFE);
    EXPECT_EQ(f->GerarNFCeNumeroLote(TeNFE), nfe + 1);
    EXPECT_EQ(f->GerarNFCeNumeroLote(TeNFE), nfe + 2);
    EXPECT_EQ(f->GerarNFCeNumeroLote(teNFCE), nfce + 1);
}

TEST_F(CupomNFCe, AnAuthorisedCouponGoesFromTypingToAuthorisedWithItsReplyKept) {
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_TRUE(f->EnviarNFCe(28001, fita.get(), normal, teNFCE));
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    EXPECT_EQ(valor(QStringLiteral("SELECT numero_protocolo || ' ' || TO_CHAR(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS') FROM palun_pdv.cupom "
                                   "WHERE id_cupom = 28001")),
              QStringLiteral("135260000280010 09/03/2026 10:30:00"));
    // The XML, asked apart, without the manager's wrapper; the whole consult line as it came.
    const QString xml = valor(QStringLiteral("SELECT xml_sefaz FROM palun_pdv.cupom WHERE id_cupom = 28001"));
    EXPECT_TRUE(xml.startsWith(QLatin1String("<nfeProc"))) << xml.toStdString();
    const QString linha = valor(QStringLiteral("SELECT retorno_sefaz FROM palun_pdv.cupom WHERE id_cupom = 28001"));
    EXPECT_TRUE(linha.startsWith(QStringLiteral("135260000280010|") + kChave28001 + QStringLiteral("|100|AUTORIZADA|"))) << linha.toStdString();
    // The text posted is the one the coupon keeps.
    ASSERT_EQ(fake.lotes().size(), 1);
    EXPECT_EQ(fake.lotes().first().chaves, QStringList{kChave28001});
    EXPECT_EQ(fake.lotes().first().texto, tx2(28001));
    EXPECT_EQ(cor(QStringLiteral("Autorizado o uso da NFCe")), ui::clGreen);
    EXPECT_TRUE(log().contains(QStringLiteral("   Término do Envio da NFCe a SEFAZ")));
    // A point of sale keeps the window's content in the coupon as the lines come.
    EXPECT_TRUE(valor(QStringLiteral("SELECT log_operacao_venda FROM palun_pdv.cupom WHERE id_cupom = 28001")).contains(QLatin1String("Processando retorno")));

    // Only a typed coupon is sent.
    dialogs().expect(QStringLiteral("Atenção! Somente é permitido enviar NFCe em Digitação!\nUtilize o botão resolver caso tenha NFCe em Processamento."));
    EXPECT_FALSE(f->EnviarNFCe(28001, fita.get(), normal, teNFCE));
    EXPECT_EQ(fake.lotes().size(), 1);
}

TEST_F(CupomNFCe, TheOutcomeOfASendFollowsTheEmissionForm) {
    struct Caso {
        const char* nome;
        short codigo;
        const char* descricao;
        const char* situacaoManager;
        bool enviado;
        const char* situacaoCupom;
        QColor cor;
    };
    const Caso casos[] = {
        {"registered in contingency", 9, "Contingencia Offline", "REGISTRADA", true, "D", ui::clGreen},
        {"registered in normal emission", 1, "Normal", "REGISTRADA", false, "D", ui::clRed},
        {"denied", 1, "Normal", "DENEGADA", true, "G", ui::clRed},
        {"rejected", 1, "Normal", "REJEITADA", false, "D", ui::clRed},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fake.esquece();  // each case is the coupon's first send
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 28001"));
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET chave_acesso = '") + kChave28001 + QStringLiteral("', tipo_emissao_nfce = 1 WHERE id_cupom = 28001"));
        // The coupon goes out under the key of the form's type.
        fake.resultado(QStringLiteral("nfce"), core::ChaveComFormaEmissao(kChave28001, c.codigo), resultado(c.situacaoManager, "999", "Documento registrado"));
        fita->Clear();
        TFormaEmissao fe = forma(c.codigo, c.descricao, "Sem comunicação com a SEFAZ");
        EXPECT_EQ(f->EnviarNFCe(28001, fita.get(), fe, teNFCE), c.enviado);
        EXPECT_EQ(situacao(28001), QLatin1String(c.situacaoCupom));
        const QString linha = c.codigo == 9 ? QStringLiteral("NFCe emitida em Contingência Contingencia Offline") : QStringLiteral("Documento registrado");
        EXPECT_EQ(cor(linha), c.cor);
    }
    // The rejected coupon was discarded at the manager before it went back to typing.
    EXPECT_TRUE(fake.descartadas().contains(kChave28001));
}

TEST_F(CupomNFCe, AManagerInStandByFailsTheSendAndSaysSo) {
    fake.answer(QStringLiteral("nfce"), QStringLiteral("envia"), "EXCEPTION|EspdManNFCeStandByException|Manager em stand-by");
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_FALSE(f->EnviarNFCe(28001, fita.get(), normal, teNFCE));
    EXPECT_TRUE(f->exceptionStandBy);
    EXPECT_EQ(cor(QStringLiteral("EspdManNFCeStandByException Manager em stand-by")), ui::clRed);
    // The manager holds no such coupon: it is typed again, to be sent once the manager is back.
    EXPECT_EQ(situacao(28001), QStringLiteral("D"));
    // The next send that goes through clears it.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 28002"));
    EXPECT_TRUE(f->EnviarNFCe(28002, fita.get(), normal, teNFCE));
    EXPECT_FALSE(f->exceptionStandBy);
}

TEST_F(CupomNFCe, AnOfflineKeyGoesAgainIgnoringTheModeUnlessSentOffline) {
    // Coupon 28003 was keyed in offline contingency (tpEmis 9 at the key's 35th place) and transmitted.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 28003"));
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_TRUE(f->EnviarNFCe(28003, fita.get(), normal, teNFCE));
    TFormaEmissao offline = forma(9, "Contingencia Offline", "Sem comunicação com a SEFAZ");
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 28003"));
    f->EnviarNFCe(28003, fita.get(), offline, teNFCE);
    ASSERT_EQ(fake.lotes().size(), 2);
    EXPECT_TRUE(fake.lotes().at(0).ignorarModo);
    EXPECT_FALSE(fake.lotes().at(1).ignorarModo);
    // Transmitted already, it keeps its emission type and its text says so.
    EXPECT_EQ(valor(QStringLiteral("SELECT tipo_emissao_nfce FROM palun_pdv.cupom WHERE id_cupom = 28003")), QStringLiteral("9"));
    EXPECT_TRUE(fake.lotes().at(0).texto.contains(QLatin1String("\r\nTPEMIS_B22=9\r\n")));
    // An untransmitted coupon takes the form's type.
    TFormaEmissao fe = forma(9, "Contingencia Offline", "Sem comunicação com a SEFAZ");
    f->EnviarNFCe(28001, fita.get(), fe, teNFCE);
    EXPECT_EQ(valor(QStringLiteral("SELECT tipo_emissao_nfce FROM palun_pdv.cupom WHERE id_cupom = 28001")), QStringLiteral("9"));
    // Its key with it: the type at the 35th place and the check digit anew.
    EXPECT_EQ(valor(QStringLiteral("SELECT chave_acesso FROM palun_pdv.cupom WHERE id_cupom = 28001")),
              QStringLiteral("35260311222333000181650010000001019000280015"));
    EXPECT_EQ(fake.lotes().last().chaves, QStringList{QStringLiteral("35260311222333000181650010000001019000280015")});
}

TEST_F(CupomNFCe, TheManagersOwnNumberingStopsTheSendBeforeAnythingIsWritten) {
    fake.numeroAutomatico(true);
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_FALSE(f->EnviarNFCe(28001, fita.get(), normal, teNFCE));
    EXPECT_TRUE(log().contains(QStringLiteral("O ducumento NFC-e está com numeração")));
    EXPECT_EQ(situacao(28001), QStringLiteral("D"));
    EXPECT_TRUE(tx2(28001).isEmpty());
    EXPECT_TRUE(fake.lotes().isEmpty());
}

TEST_F(CupomNFCe, BadCouponsAreRefusedBeforeAnythingIsSent) {
    TFormaEmissao normal = forma(1, "Normal");
    try {
        f->EnviarNFCe(28999, fita.get(), normal, teNFCE);
        ADD_FAILURE() << "no refusal";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cupom 28999 não encontrado."));
    }
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET chave_acesso = '3526121122233300018165001' WHERE id_cupom = 28001"));
    EXPECT_FALSE(f->EnviarNFCe(28001, fita.get(), normal, teNFCE));
    EXPECT_EQ(cor(QStringLiteral("Chave de acesso inválida no cupom 28001.")), ui::clRed);
    EXPECT_TRUE(fake.lotes().isEmpty());
    // Outside the normal emission a reason is asked for.
    TFormaEmissao semMotivo = forma(9, "Contingencia Offline");
    dialogs().expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
    EXPECT_FALSE(f->EnviarNFCe(28002, fita.get(), semMotivo, teNFCE));
}

TEST_F(CupomNFCe, TheNewPaymentCodesWaitForTheirNotesDateOnTheFirstRowOnly) {
    sql(QStringLiteral("UPDATE palun_pdv.forma_pagamento SET codigo_forma_pgto_sefaz = '17' WHERE sequencial_forma_pagamento = 28003"));
    sql(QStringLiteral("UPDATE palun_pdv.nota_tecnica_vigencia SET data_vigencia = TO_DATE('01/06/2026', 'DD/MM/YYYY') "
                       "WHERE codigo = '2020.006' AND modelo = '65' AND versao = 1"));
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D', txt2 = 'anterior' WHERE id_cupom = 28004"));
    sql(QStringLiteral("UPDATE palun_pdv.cupom_recebimento SET id_cupom = 28004, sequencial_forma_pagamento = 28003 WHERE id_cupom_recebimento = 28005"));
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_FALSE(f->EnviarNFCe(28004, fita.get(), normal, teNFCE));
    EXPECT_EQ(cor(QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia 01/06/2026 00:00:00")),
              ui::clRed);
    EXPECT_EQ(cor(QStringLiteral("   Operation aborted")), ui::clRed);
    // Refused before it was marked: still in typing, to be corrected and sent.
    EXPECT_EQ(situacao(28004), QStringLiteral("D"));
    EXPECT_EQ(tx2(28004), QStringLiteral("anterior"));
    EXPECT_TRUE(fake.lotes().isEmpty());
    // The same code on a later row goes (the payments still the coupon's total).
    sql(QStringLiteral("INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem) "
                       "VALUES (28900, 28004, 28001, 1.00, 'M')"));
    sql(QStringLiteral("UPDATE palun_pdv.cupom_recebimento SET id_cupom_recebimento = 28999, valor = valor - 1 WHERE id_cupom_recebimento = 28005"));
    EXPECT_TRUE(f->EnviarNFCe(28004, fita.get(), normal, teNFCE));
    EXPECT_EQ(fake.lotes().size(), 1);
}

TEST_F(CupomNFCe, TheIntermediaryGoesOnlyWhileItsNoteIsInForce) {
    sql(QStringLiteral("UPDATE palun_pdv.categoria_pedido SET utiliza_intermediador = 1, cnpj_intermediador = '09339936000116', "
                       "identificacao_perfil = 'loja-frigovale' WHERE sequencial_categoria_pedido = 28001"));
    TNFCe cupom;
    cupom.id_NFCe = 28001;
    f->montarTX2NFCe(cupom, fita.get());
    EXPECT_TRUE(cupom.NFCe.contains(QStringLiteral("INDINTERMED_B25C=1")));
    const int yb = static_cast<int>(cupom.NFCe.indexOf(QStringLiteral("INCLUIRPARTE=YB")));
    ASSERT_GT(yb, 0);
    EXPECT_EQ(cupom.NFCe.mid(yb + 1, 3), (QStringList{QStringLiteral("CNPJ_YB02=09339936000116"), QStringLiteral("IDCADINTTRAN_YB03=loja-frigovale"),
                                                    QStringLiteral("SALVARPARTE=YB")}));
    EXPECT_TRUE(cupom.NFCe.contains(QStringLiteral("CNPJ_YA05=09339936000116")));

    // Version 1.00 of the note not yet in force: the header's line goes and no intermediary part.
    sql(QStringLiteral("UPDATE palun_pdv.nota_tecnica_vigencia SET data_vigencia = TO_DATE('01/06/2026', 'DD/MM/YYYY') "
                       "WHERE codigo = '2020.006' AND modelo = '65' AND versao = 1"));
    f->montarTX2NFCe(cupom, fita.get());
    for (const QString& l : cupom.NFCe) EXPECT_FALSE(l.startsWith(QLatin1String("INDINTERMED_B25C="))) << l.toStdString();
    EXPECT_FALSE(cupom.NFCe.contains(QStringLiteral("INCLUIRPARTE=YB")));
}

TEST_F(CupomNFCe, TheHostsOpenWriteNeverHoldsTheSendUp) {
    banco->conn().startTransaction();
    sql(QStringLiteral("UPDATE palun_mat.material SET nome = nome"));
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_TRUE(f->EnviarNFCe(28001, fita.get(), normal, teNFCE));
    banco->conn().rollback();
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
}

}  // namespace

namespace {

TEST_F(CupomNFCe, ThePointOfSaleProgramSendsThroughTheLibrarysEntryPoints) {
    Ex_NFCe_SetarParametrosEDoc(1, tcDBE, 28001, oePDV);
    TStatusNFCe status;
    Ex_NFCe_ConsultarStatusNFCe(fita.get(), &status);
    EXPECT_EQ(status.Ambiente, QStringLiteral("2 - Homologação"));
    TFormaEmissao normal = forma(1, "Normal");
    EXPECT_TRUE(Ex_NFCe_Enviar(28002, fita.get(), &normal, teNFCE));
    EXPECT_FALSE(Ex_NFCe_ExceptionStandBy());
    TRetornoManager r;
    Ex_NFCe_Consultar(28002, &kChave28002, fita.get(), teNFCE, &r);
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(situacao(28002), QStringLiteral("A"));
    // The library's exit takes the form with the connection its datasets run on.
    f.reset();
    FinalizaBiblioteca();
    EXPECT_FALSE(Global_LibraryCriada());
}

}  // namespace
