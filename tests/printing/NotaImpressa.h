/*
 * Stores one complete purchase invoice in the demo database and catches what the dot-matrix code
 * prints, so that a test can compare it with a stored text. Setup swaps the program-wide output
 * for a recording one and writes the invoice; the test then prints, reads the recording through
 * gravada() and checks it against a golden file. The previous output is put back at the end, since
 * it is shared by whatever prints afterwards.
 */
#pragma once
// The invoice the layouts are printed with: supplier 1 (a company with its address), two titles
// of species TIT and one of another species, three items one of them of value zero, notes of
// 100 characters, no carrier. Each test changes only what it is about.
#include "frame/U_DataModule_Library.h"
#include "platform/db/Connection.h"
#include "platform/dotmatrix/Despejo.h"
#include "platform/dotmatrix/Saidas.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Golden.h"
#include "tests/support/NotasEntrada.h"
#include "tests/support/Screen.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include "TestPaths.h"

namespace testing_printing {

// Key of the invoice, to which its items and titles refer. The keys of those rows are written out
// separately (93001 onwards, 93011 onwards), so changing this value does not move them.
constexpr double kNota = 9300;

// Each page's dump against tests/printing/golden/<nome>.txt.
inline void confereGolden(const QString& nome, const QString& texto) {
    // The namespace must be spelled out: without it the call would find this function, which takes
    // the same arguments, and recurse without end.
    testing_support::confereGolden(QStringLiteral("/tests/printing/golden/") + nome + QStringLiteral(".txt"), texto);
}

class ImpressaoNota : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // The output that was in place is kept in anterior, because TearDown has to hand it back.
        anterior = dotmatrix::defineSaida(std::make_unique<dotmatrix::SaidaGravada>());
        gravaNota();
    }
    void TearDown() override {
        // From here on gravada() must not be used, as the current output is no longer the
        // recording one.
        dotmatrix::defineSaida(std::move(anterior));
        banco.reset();
        screen::ScreenTest::TearDown();
    }

    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    QString texto(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), consulta, valores).toString();
    }
    // Queries the table on each call, so it shows the column as it stands after the code under
    // test has run.
    QString usoInterno() {
        return texto(QStringLiteral("SELECT USO_INTERNO FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    }
    // The cast is unchecked and holds only while the output installed by SetUp is the current one.
    // A test that calls defineSaida() itself must not use this afterwards.
    dotmatrix::SaidaGravada& gravada() { return static_cast<dotmatrix::SaidaGravada&>(dotmatrix::saida()); }

    void gravaNota() {
        testing_support::grava(banco->conn(), {.sequencial = kNota, .numero = 4471, .cliente = 1, .valorTotal = 1234.5, .totalProdutos = 1184.5});
        // The note is 89 characters long and is filled with dots up to 100, which makes its end
        // visible in the dump. Freight of 50 on top of products worth 1184.5 gives the invoice
        // total of 1234.5.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET FRETE = 50, PESO_BRUTO = 812.4, PESO_LIQUIDO = 800, "
                           "ESPECIE_VOLUMES = 'CAIXAS', PLACA_VEICULO = 'ABC1D23', OBSERVACOES = :1, "
                           "DATA_ENTRADA = DATA_EMISSAO + 1 WHERE SEQUENCIAL_NOTA_ENTRADA = :2"),
            {QStringLiteral("Mercadoria entregue na doca 3 do frigorifico; conferida por amostragem pelo almoxarifado.")
                 .leftJustified(100, QLatin1Char('.')),
             kNota});
        // The address belongs to the entity behind supplier 1, so the supplier's ID_ENTIDADE has
        // to be looked up first.
        sql(QStringLiteral("UPDATE PALUN_VEN.ENTIDADE SET ENDERECO = 'Rua das Palmeiras', NUMERO = '450', BAIRRO = 'Distrito Industrial', "
                           "CEP = '19570000', CIDADE = 'Regente Feijó', UF = 'SP', FONE = '(18) 3279-1100', RG_INSCRICAO = '562.118.430.112' "
                           "WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 1)"));
        const struct {
            double seq, material, quantidade, unitario, total, icms;
            const char* unidade;
            const char* cst;
        } itens[] = {
            {93001, 2, 120, 4.5, 540, 12, "UN", "000"},
            {93002, 3, 35.75, 18.04, 644.93, 18, "KG", "020"},
            {93003, 5, 0, 0, 0, 0, "KG", "040"},
        };
        // Parameters are numbered, and two of them are used twice: :6 fills both unit prices, :7
        // both the item total and the ICMS base. The tax is worked out here, so 540 at 12 percent
        // stores 64.8, and the zero item stores 0.
        for (const auto& i : itens)
            sql(QStringLiteral("INSERT INTO PALUN_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                               "QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, "
                               "CODIGO_SITUACAO_TRIBUTARIA, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, VALOR_IPI_NFE) "
                               "VALUES (:1, :2, :3, :4, :5, :6, :6, :7, :8, :9, 1101, :7, :10, 0)"),
                {i.seq, kNota, i.material, i.quantidade, QString::fromLatin1(i.unidade), i.unitario, i.total, i.icms,
                 QString::fromLatin1(i.cst), i.total * i.icms / 100});
        // Species 90 is created before the two titles that use it. The third title takes species
        // 1, which this fixture does not insert.
        sql(QStringLiteral("INSERT INTO PALUN_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                           "VALUES (90, 'TIT', 'TÍTULO')"));
        // This title and the next are 617.25 each, together the invoice total of 1234.5; the third
        // one, of 10, stands outside that sum.
        sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                           "SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO) VALUES "
                           "(93011, 1, 1, :1, '4471/1', 617.25, TO_DATE('01/04/2026','DD/MM/YYYY'), 90)"),
            {kNota});
        sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                           "SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO) VALUES "
                           "(93012, 1, 1, :1, '4471/2', 617.25, TO_DATE('01/05/2026','DD/MM/YYYY'), 90)"),
            {kNota});
        sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                           "SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO) VALUES "
                           "(93013, 1, 1, :1, '4471/D', 10, TO_DATE('01/06/2026','DD/MM/YYYY'), 1)"),
            {kNota});
    }

    // More items, up to n in all, each of value 1.
    void completaItens(int n) {
        // Starts at 3 because gravaNota() has already stored three items, so n = 5 adds 93103 and
        // 93104, and n up to 3 adds nothing. A second call in the same test would repeat those
        // keys.
        for (int i = 3; i < n; ++i)
            sql(QStringLiteral("INSERT INTO PALUN_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                               "QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS) "
                               "VALUES (:1, :2, 4, 1, 'GL', 1, 1, 1, 0)"),
                {93100 + i, kNota});
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<dotmatrix::Saida> anterior;
};

}  // namespace testing_printing
