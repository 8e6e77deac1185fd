// The scope guard: the cleanup always runs; its failure is raised after good work and logged,
// never raised, while the work's own error is on its way out.
#include "platform/core/ScopeGuard.h"
#include "platform/core/Exceptions.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList avisos;

void grava(QtMsgType, const QMessageLogContext&, const QString& texto) { avisos << texto; }

struct Resultado {
    bool limpou = false;
    QString erro;  // what reached the caller
};

Resultado executa(bool trabalhoFalha, bool limpezaFalha) {
    Resultado r;
    try {
        const auto guarda = core::onScopeExit([&] {
            r.limpou = true;
            if (limpezaFalha) throw core::Exception(QStringLiteral("limpeza falhou"));
        });
        if (trabalhoFalha) throw core::Exception(QStringLiteral("trabalho falhou"));
    } catch (const std::exception& e) {
        r.erro = QString::fromUtf8(e.what());
    }
    return r;
}

TEST(ScopeGuard, NothingIsLost) {
    struct Caso {
        bool trabalhoFalha, limpezaFalha;
        const char* erro;
        const char* aviso;
    };
    const Caso casos[] = {
        {false, false, "", ""},
        {true, false, "trabalho falhou", ""},
        {false, true, "limpeza falhou", ""},
        {true, true, "trabalho falhou", "limpeza falhou"},  // the first error goes on; the cleanup's is logged
    };
    const QtMessageHandler anterior = qInstallMessageHandler(grava);
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.trabalhoFalha << c.limpezaFalha);
        avisos.clear();
        const Resultado r = executa(c.trabalhoFalha, c.limpezaFalha);
        EXPECT_TRUE(r.limpou);
        EXPECT_EQ(r.erro.toStdString(), c.erro);
        EXPECT_EQ(avisos.size(), *c.aviso ? 1 : 0);
        if (*c.aviso) {
            EXPECT_TRUE(avisos.value(0).contains(QLatin1String(c.aviso))) << avisos.value(0).toStdString();
        }
    }
    qInstallMessageHandler(anterior);
}

TEST(ScopeGuard, ADismissedGuardDoesNothing) {
    int limpezas = 0;
    {
        auto guarda = core::onScopeExit([&] { ++limpezas; });
        guarda.dismiss();
    }
    EXPECT_EQ(limpezas, 0);
}

}  // namespace
