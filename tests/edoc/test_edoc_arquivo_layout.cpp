// The customer's shipping file in the text forms of a stored layout: one fixture written in each
// form against its golden file, the single-field edges, bad formats and the file never left half.
#include "edoc/U_eDoc.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Connection.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "tests/support/Golden.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>

namespace {

class ArquivoLayout : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        ddl(QStringLiteral("CREATE TABLE palun_ven.dados_layout_teste (linha NUMBER(5), c1 VARCHAR2(60), c2 NUMBER(12,3), c3 NUMBER(12,3), "
                           "c4 VARCHAR2(60), c5 NUMBER(12,3), c6 DATE, c7 VARCHAR2(30), c8 NUMBER(5), c9 NUMBER(5), c10 VARCHAR2(10), "
                           "c11 VARCHAR2(10))"));
        sql(QStringLiteral("INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('ZEROS_1', 'Zeros 1')"));
        tela = ui::CreateForm<TF_eDoc>(nullptr);
    }
    void TearDown() override {
        ui::Free(tela);
        GerenciadorEDoc::TearDown();
    }
    // Layout `id` in form `letra` with the fields (catalogue field, format text) in order.
    void layout(int id, const char* letra, std::initializer_list<std::pair<const char*, const char*>> campos) {
        sql(QStringLiteral("INSERT INTO palun_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato) VALUES (:1, 'Teste', :2)"),
            {id, QString::fromUtf8(letra)});
        int ordem = 0;
        for (const auto& [campo, formato] : campos) {
            ++ordem;
            sql(QStringLiteral("INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, "
                               "formato) VALUES (:1, :2, :3, :4, :5)"),
                {id * 100 + ordem, id, ordem, QString::fromUtf8(campo), formato ? db::Variant(QString::fromUtf8(formato)) : db::Variant()});
        }
    }
    // The file of `colunas` of the scratch rows in layout `id`, as text; the writer's error when it raised.
    QString escreve(int id, const QString& colunas, QString* erro = nullptr) {
        db::Query dados(QStringLiteral("Q_Dados"));
        dados.setDatabaseName(QStringLiteral("Data_Base"));
        dados.SQL().setText(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM palun_ven.dados_layout_teste ORDER BY linha"));
        dados.Open();
        const QString letra = tela->formatoLayoutArquivo(id);
        try {
            tela->gerarArquivoLayout(dados, letra, id, arquivo());
        } catch (const std::exception& e) {
            if (!erro) ADD_FAILURE() << e.what();
            else *erro = QString::fromUtf8(e.what());
            return {};
        }
        QFile f(arquivo());
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem arquivo>");
        return QString::fromUtf8(f.readAll());
    }
    QString arquivo() const { return dir.filePath(QStringLiteral("EXPEDICAO_NF4601.txt")); }
    // The fixture's two rows: a box with every kind of value, and one of nulls and odd texts.
    void linhasFixture() {
        sql(QStringLiteral("INSERT INTO palun_ven.dados_layout_teste (linha, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11) VALUES "
                           "(1, NULL, 4601, 900001, 'PICANHA BOVINA RESFRIADA', 20.5, DATE '2026-12-01', '09/12/2026 14:35:00', 4510, 77, NULL, NULL)"));
        sql(QStringLiteral("INSERT INTO palun_ven.dados_layout_teste (linha, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11) VALUES "
                           "(2, NULL, 4601, 900002, 'ALCATRA, 1,5 KG;' || CHR(13) || CHR(10) || 'X|Y', NULL, DATE '2026-12-02', "
                           "'09/12/2026 08:05:09', NULL, NULL, NULL, NULL)"));
    }
    void layoutFixture(int id, const char* letra) {
        layout(id, letra,
               {{"TEXTO_FIXO_1", "FRIGOVALE"}, {"NUMERO_NOTA", "999999"}, {"NUMERO_CAIXA", "0000000000"}, {"DESCRICAO_PRODUTO", "XXXXXXXXXXXXXXXXXXXX"},
                {"PESO_LIQUIDO", "9990,000"}, {"DATA_PRODUCAO", "yyyymmdd"}, {"DATA_HORA_EXPEDICAO", "HH24:MI"}, {"SIF", "9999"}, {"LOTE", "000"},
                {"ZEROS_1", "00000"}, {"TEXTO_FIXO_2", "A;B|C"}});
    }
    static QString todas() { return QStringLiteral("c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11"); }

    TF_eDoc* tela = nullptr;
};

TEST_F(ArquivoLayout, EachTextFormOfOneFixtureMatchesItsGoldenFile) {
    linhasFixture();
    const struct {
        const char* letra;
        const char* golden;
    } formas[] = {{"F", "exportacao_f.txt"}, {"P", "exportacao_p.txt"}, {"T", "exportacao_t.txt"}, {"I", "exportacao_i.txt"}};
    int id = 36601;
    for (const auto& forma : formas) {
        SCOPED_TRACE(forma.letra);
        layoutFixture(id, forma.letra);
        const QString texto = escreve(id++, todas());
        const auto esperado = testing_support::golden(QStringLiteral("/tests/edoc/golden/") + QLatin1String(forma.golden), texto.toUtf8());
        if (!esperado) continue;
        EXPECT_EQ(texto.toStdString(), QString::fromUtf8(*esperado).toStdString());
        // Two lines, each ended by CR LF, with no line break of a value in between.
        EXPECT_EQ(texto.count(QStringLiteral("\r\n")), 2);
        EXPECT_EQ(texto.count(QLatin1Char('\n')), 2);
    }
}

TEST_F(ArquivoLayout, SingleFieldEdges) {
    const struct {
        const char* letra;
        const char* campo;     // catalogue field of the second position
        const char* formato;
        const char* valores;   // the insert's c1 (a fixed first column) and the column under test
        const char* coluna;
        const char* esperado;  // the file's line
    } casos[] = {
        {"F", "DESCRICAO_PRODUTO", "XXXXXXXXXX", "'ABC', 'ABC'", "c4", "ABCABC       "},
        {"F", "DESCRICAO_PRODUTO", "XXXXXXXXXX", "'ABC', 'ABCDEFGHIJKL'", "c4", "ABCABCDEFGHIJ"},
        {"F", "DESCRICAO_PRODUTO", "XXXXXXXXXX", "'ABC', NULL", "c4", "ABC          "},
        {"F", "SIF", "999", "'ABC', NULL", "c8", "ABC "},
        {"F", "SIF", "000", "'ABC', NULL", "c8", "ABC000"},
        {"P", "DESCRICAO_PRODUTO", "yyyymmdd", "'ABC', '07/12/2026'", "c4", "ABC;20261207"},
        {"T", "DESCRICAO_PRODUTO", "XXXX", "'ABC', '1,5'", "c4", "ABC,1.5"},
        {"P", "TEXTO_FIXO_2", "A;B", "'ABC', NULL", "c4", "ABC;A B"},
        {"I", "TEXTO_FIXO_2", "A|B", "'ABC', 'x'", "c4", "ABC|A B"},
        {"P", "DESCRICAO_PRODUTO", nullptr, "'ABC', '  meio  '", "c4", "ABC;  meio"},  // the piece is trimmed with its separator
        {"P", "SIF", "999", "'ABC', NULL", "c8", "ABC;"},
        {"T", "PESO_LIQUIDO", "990,00", "'ABC', 5.5", "c5", "ABC,5.50"},
        {"P", "PESO_LIQUIDO", "990,00", "'ABC', 5.5", "c5", "ABC;5,50"},
        {"P", "DESCRICAO_PRODUTO", "99.99;0; ", "'ABC', '1234'", "c4", "ABC;12.34"},
    };
    int id = 36701;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.letra) + " " + c.campo + " " + c.valores);
        sql(QStringLiteral("DELETE FROM palun_ven.dados_layout_teste"));
        const QString colunaValor = QLatin1String(c.coluna);
        sql(QStringLiteral("INSERT INTO palun_ven.dados_layout_teste (linha, c1, %1) VALUES (1, %2)").arg(colunaValor, QString::fromUtf8(c.valores)));
        // The first position is a plain text whose value is written as it is (fixed forms pad it to its three X).
        layout(id, c.letra, {{"DESCRICAO_PRODUTO", "XXX"}, {c.campo, c.formato}});
        EXPECT_EQ(escreve(id++, QStringLiteral("c1, ") + colunaValor).toStdString(), QString::fromUtf8(c.esperado).toStdString() + "\r\n");
    }
}

TEST_F(ArquivoLayout, ABadFormatNamesItsFieldAndLeavesThePreviousFileAsItWas) {
    linhasFixture();
    {
        QFile anterior(arquivo());
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("arquivo anterior\r\n");
    }
    const struct {
        const char* letra;
        int posicao;
        const char* formato;
        const char* esperado;
    } casos[] = {
        {"F", 4, nullptr, "Formato inválido no campo 4 (Descrição)"},         // every fixed-width column needs its size
        {"P", 2, nullptr, "Formato inválido no campo 2 (Nota Fiscal)"},       // a number needs its mask
        {"P", 1, nullptr, "Formato inválido no campo 1 (Texto Fixo 1)"},      // a fixed text is its format
        {"I", 7, nullptr, "Formato inválido no campo 7 (Hora Expedição)"},    // a time needs its mask
        {"P", 6, nullptr, "Formato inválido no campo 6 (Data Produção)"},     // a date needs its pattern
        {"I", 9, "", "Formato inválido no campo 9 (Lote)"},                  // an empty text is no format either
        {"T", 5, "9,9", "não cabe na máscara"},                               // 20,5 has no room: the second row never comes
    };
    int id = 36801;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.letra) + " " + std::to_string(c.posicao));
        layoutFixture(id, c.letra);
        QString formato = c.formato ? QString::fromUtf8(c.formato) : QString();
        sql(QStringLiteral("UPDATE palun_ven.layout_exp_rec_campos SET formato = :1 WHERE id_layout_arquivo_exp_rec = :2 AND ordem = :3"),
            {c.formato ? db::Variant(formato) : db::Variant(), id, c.posicao});
        QString erro;
        EXPECT_TRUE(escreve(id, todas(), &erro).isEmpty());
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.esperado))) << erro.toStdString();
        EXPECT_TRUE(tela->vCampoArquivoLayout.startsWith(QString::number(c.posicao) + QStringLiteral(" - "))) << tela->vCampoArquivoLayout.toStdString();
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("arquivo anterior\r\n"));
        // Nothing but the old file is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("EXPEDICAO_NF*")}, QDir::Files), QStringList{QStringLiteral("EXPEDICAO_NF4601.txt")});
        ++id;
    }
}

TEST_F(ArquivoLayout, AnyOtherFormWritesAnEmptyFile) {
    linhasFixture();
    for (const char* letra : {"J", "E"}) {
        layoutFixture(letra[0] == 'J' ? 36901 : 36902, letra);
        EXPECT_EQ(escreve(letra[0] == 'J' ? 36901 : 36902, todas()), QString()) << letra;
    }
}

}  // namespace
