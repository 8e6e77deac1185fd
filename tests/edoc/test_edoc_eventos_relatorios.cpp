// The manager's report events: the company logo loaded once per screen by each report's handler,
// a company without a logo printing an empty image without a word, and the access key's copy.
#include "GerenciadorEDoc.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace {

QByteArray png(Qt::GlobalColor cor) {
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

using Manipulador = void (TF_eDoc::*)(report::Report&);

// The manager on the demo, under a suite of its own.
class EventosRelatorios : public GerenciadorEDoc {};

TEST_F(EventosRelatorios, LogotipoDosRelatoriosUmaVezPorTela) {
    const struct {
        const char* relatorio;
        Manipulador manipulador;
        const char* imagem;
    } casos[] = {
        {"ppRelatorio", &TF_eDoc::ppRelatorioBeforePrint, "ppImage3"},
        {"DacteConferencia", &TF_eDoc::DacteConferenciaBeforePrint, "ppImage2"},
        {"ppRCT", &TF_eDoc::ppRCTBeforePrint, "ppImage4"},
        {"RelatorioNFSe", &TF_eDoc::RelatorioNFSeBeforePrint, "ppImage5"},
        {"ppVoucher", &TF_eDoc::ppVoucherBeforePrint, "ppImage7"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.relatorio);
        sql(QStringLiteral("UPDATE palun_fis.empresa SET logotipo = :1 WHERE codigo_empresa = 1"), {png(Qt::red)});
        gerencia(9002, [&](TF_eDoc& f) {
            report::Report r(QString::fromLatin1(c.relatorio));
            auto& logo = r.band(report::BandKind::Title).add<report::Image>(QString::fromLatin1(c.imagem));
            (f.*c.manipulador)(r);
            const QByteArray primeiro = logo.picture();
            EXPECT_FALSE(primeiro.isEmpty());
            // A second print of the same screen does not read the logo again.
            sql(QStringLiteral("UPDATE palun_fis.empresa SET logotipo = :1 WHERE codigo_empresa = 1"), {png(Qt::blue)});
            (f.*c.manipulador)(r);
            EXPECT_EQ(logo.picture(), primeiro);
        });
        // Without a logo: an empty image and no message.
        sql(QStringLiteral("UPDATE palun_fis.empresa SET logotipo = NULL WHERE codigo_empresa = 1"));
        gerencia(9002, [&](TF_eDoc& f) {
            report::Report r(QString::fromLatin1(c.relatorio));
            auto& logo = r.band(report::BandKind::Title).add<report::Image>(QString::fromLatin1(c.imagem));
            (f.*c.manipulador)(r);
            EXPECT_TRUE(logo.picture().isEmpty());
        });
        EXPECT_TRUE(dialogs().messages().isEmpty());
    }
}

TEST_F(EventosRelatorios, CopiarChaveAcessoPoeAChaveNaAreaDeTransferencia) {
    QGuiApplication::clipboard()->clear();
    gerencia(9001, [&](TF_eDoc& f) {
        ASSERT_TRUE(f.DBText4);
        // A click on the key opens the menu.
        EXPECT_FALSE(f.ppChaveAcesso->qmenu()->isVisible());
        screen::clickAt(f.DBText4, f.DBText4->rect().center());
        EXPECT_TRUE(f.ppChaveAcesso->qmenu()->isVisible());
        f.ppChaveAcesso->qmenu()->hide();
        ASSERT_TRUE(f.CopiarChaveAcesso1);
        EXPECT_EQ(f.CopiarChaveAcesso1->Caption(), QStringLiteral("Copiar Chave Acesso"));
        f.CopiarChaveAcesso1->Click();
    });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), chaveDaNota(9001));
}

}  // namespace
