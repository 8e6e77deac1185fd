#include "tests/support/office/ProgramasSubstitutos.h"

#include "platform/core/Exceptions.h"
#include "platform/office/Conversor.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using office::Conversor;
using office::FilaImpressao;

namespace {

QString documento(ProgramasSubstitutos& p) {
    const QString caminho = p.caminho(QStringLiteral("Contrato0.docx"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write("PK");
    return caminho;
}

TEST(Conversor, DisponivelSoComSofficeNoPath) {
    {
        ProgramasSubstitutos p(true);
        EXPECT_FALSE(Conversor::disponivel());
        EXPECT_THROW(Conversor::convertePdf(documento(p), p.caminho(QString())), core::Exception);
    }
    ProgramasSubstitutos p(true);
    p.escreveSoffice();
    EXPECT_TRUE(Conversor::disponivel());
}

TEST(Conversor, ConverteComArgumentosSemShell) {
    ProgramasSubstitutos p;
    p.escreveSoffice();
    // A name a shell would read as two commands reaches the program as one argument.
    const QString estranho = p.caminho(QStringLiteral("a; touch injetado.docx"));
    QFile::copy(documento(p), estranho);
    const QString pdf = Conversor::convertePdf(estranho, p.caminho(QString()));
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("a; touch injetado.pdf"));
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_FALSE(QFileInfo::exists(p.caminho(QStringLiteral("injetado.docx"))));
    const QList<QByteArray> args = p.leitura(QStringLiteral("soffice.args")).split('\n');
    EXPECT_TRUE(args.contains("--headless"));
    EXPECT_TRUE(args.contains("--convert-to"));
    EXPECT_EQ(args.value(args.size() - 2), estranho.toUtf8());
}

TEST(Conversor, FalhasDoSofficeSaoErros) {
    struct Caso {
        const char* nome;
        QByteArray script;
    };
    const std::vector<Caso> casos{
        {"codigo de erro", "echo 'Error: source file could not be loaded' >&2; exit 1"},
        {"sem pdf", "exit 0"},
        {"nao responde", "exec sleep 20"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ProgramasSubstitutos p;
        p.define(QStringLiteral("Office/TimeoutMs"), 300);
        p.escreve(QStringLiteral("soffice"), c.script);
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_THROW(Conversor::convertePdf(documento(p), p.caminho(QString())), core::Exception);
        EXPECT_LT(relogio.elapsed(), 5000);
    }
}

TEST(Conversor, ImprimeNaImpressoraComAsCopias) {
    struct Caso {
        const char* impressora;
        int copias;
        QByteArray esperado;
    };
    const std::vector<Caso> casos{
        {"Laser_Fiscal", 2, "-d\nLaser_Fiscal\n-n\n2\n"},
        {"Laser_Fiscal", 0, "-d\nLaser_Fiscal\n-n\n1\n"},
        {"", 1, "-n\n1\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.impressora);
        ProgramasSubstitutos p;
        p.escreveSoffice();
        p.escreveLp();
        Conversor::imprime(documento(p), QString::fromUtf8(c.impressora), c.copias);
        EXPECT_EQ(p.leitura(QStringLiteral("lp.args")),
                  c.esperado + p.caminho(QStringLiteral("Contrato0.pdf")).toUtf8() + "\n\n");
    }
    ProgramasSubstitutos p;
    p.escreveSoffice();
    p.escreveLp();
    EXPECT_THROW(Conversor::imprime(documento(p), QStringLiteral("-oraw"), 1), core::Exception);
    EXPECT_TRUE(p.leitura(QStringLiteral("lp.args")).isEmpty());
}

TEST(FilaImpressao, ContaOsTrabalhosEQualquerFalhaDaZero) {
    struct Caso {
        const char* nome;
        QByteArray script;  // empty: no lpstat at all
        int esperado;
    };
    const std::vector<Caso> casos{
        {"dois trabalhos",
         "[ \"$1\" = \"-o\" ] && [ \"$2\" = \"Laser\" ] || exit 9\n"
         "echo 'Laser-12  ana  1024   Fri 18 Dec 2026 10:00:00'\necho 'Laser-13  ana  2048   Fri 18 Dec 2026 10:00:01'",
         2},
        {"fila vazia", "exit 0", 0},
        {"impressora desconhecida", "echo 'lpstat: Invalid destination name in list \"Laser\".' >&2; exit 1", 0},
        {"nao responde", "exec sleep 20", 0},
        {"sem lpstat", {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ProgramasSubstitutos p(true);
        p.define(QStringLiteral("Office/TimeoutMs"), 300);
        if (!c.script.isEmpty()) p.escreve(QStringLiteral("lpstat"), "PATH=/usr/bin:/bin\n" + c.script);
        EXPECT_EQ(FilaImpressao::trabalhos(QStringLiteral("Laser")), c.esperado);
    }
}

}  // namespace
