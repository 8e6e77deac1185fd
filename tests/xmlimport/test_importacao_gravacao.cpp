// Pressing "&Importar" on the import form: the invoice with its items, learned mappings and
// titles in one transaction, or the database untouched with the check's message.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "tests/support/NotasEntrada.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/PesquisaForm.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/xml/XmlDocument.h"
#include "xmlimport/ImportacaoGravacao.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/U_Dados_XML_Novo.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <functional>
#include <set>
#include <memory>
#include <tuple>

namespace {

using namespace testing_importacao;

// The document with its one instalment split in two, the second due first.
QByteArray duasParcelas() {
    QByteArray xml = documento("nfe400", kQuinoa);
    // The two parts, 200.00 here and 147.28 in the added instalment, still make 347.28. A split
    // with another sum would be refused by the save's check of the titles against the invoice. The
    // added one falls due first, which lets a test see that titles are numbered by due date and
    // not by their place in the file.
    xml.replace("<vDup>347.28</vDup>", "<vDup>200.00</vDup>");
    return inserido(xml, "</dup>", "<dup><nDup>47428/1-2</nDup><dVenc>2018-08-10</dVenc><vDup>147.28</vDup></dup>");
}

// Sets up what a complete save needs beyond the category: materials for the products it leaves
// unmapped, their unit conversion and their stock rows. The helpers follow the clerk's path:
// abreDuasParcelas opens the form, completa fills the gaps, importa presses the button, and linhas
// and valor read what reached the database.
class GravacaoImportacao : public CategoriaAlimentos {
protected:
    void SetUp() override {
        CategoriaAlimentos::SetUp();
        material(9105, QStringLiteral("Cookies integrais"), QStringLiteral("UN"));
        material(9106, QStringLiteral("Barra de cereais"), QStringLiteral("UN"));
        // Conversion factors for the two materials created here. Deleting one of them later is how
        // a test makes the save fail after the header has been written.
        for (int m : {9105, 9106})
            sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (:1, 'UN', 1)"),
                {m});
        // Stock rows in warehouse 1 for the five materials that the document's six lines map to.
        for (int m : {9101, 9102, 9104, 9105, 9106})
            sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (:1, 1, 1)"), {m});
        fornecedor(9002, QStringLiteral("11222333000181"), QStringLiteral("Outro Fornecedor"), QStringLiteral("SP"));
    }

    // The order matters: the lines stay empty until a category is confirmed, so the form is shown,
    // the entry date typed and category 700 confirmed before a line can be edited.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& abreDuasParcelas() {
        auto& f = cria(duasParcelas(), QStringLiteral("NFE"));
        screen::show(f);
        screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
        confirma(f, QStringLiteral("700"));
        return f;
    }

    // An own code typed on the line of a supplier's item, as the grid's editor stores it.
    void poe(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, int item, const char* campo, const QString& valor) {
        db::MemTable& t = *f.RxMemoryData;
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the line
        // unchanged. An odd failure further down may start here.
        ASSERT_TRUE(t.Locate(QStringLiteral("id_item"), item));
        t.Edit();
        // The value goes in through the field, so whatever the form hangs on a change of that
        // field runs too. Some tests depend on it: setting ProdutoPara again is how a line reads
        // its material's data anew.
        t.FieldByName(QLatin1String(campo)).setAsString(valor);
        t.Post();
    }
    // What the category leaves open on this document: the products 1211 (grouped with 1208),
    // 1147 and 1178, the IPI code 51 and the PIS/COFINS code 06.
    void completa(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        // Item 3 gets the material that item 1 already has. This makes six lines become five items
        // on saving, and leaves the supplier with two codes for one material.
        poe(f, 3, "ProdutoPara", QStringLiteral("9101"));
        poe(f, 5, "ProdutoPara", QStringLiteral("9105"));
        poe(f, 6, "ProdutoPara", QStringLiteral("9106"));
        poe(f, 4, "IpiPara", QStringLiteral("003"));
        poe(f, 6, "IpiPara", QStringLiteral("003"));
        // One line alone is translated to 70. The others keep 50, so a test can tell a translation
        // learned from this line from one applied to the whole document.
        poe(f, 5, "CofinsPara", QStringLiteral("70"));
    }

    // Presses "&Importar"; the form closes itself after a save.
    void importa(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        // The pointer turns null by itself when the form is destroyed. settle lets a pending
        // deletion happen; then the fixture's pointer is cleared if the form is gone. After a
        // refusal the form is still there, form keeps pointing at it, and the same reference can
        // be used for another press.
        QPointer<QObject> vivo(&f);
        screen::click(f.B_Grava);
        screen::settle();
        if (!vivo) form = nullptr;
    }

    // Row count of a whole table. Tests take it before and after a press; equal counts show that a
    // refused save left no row behind.
    int linhas(const char* tabela) { return banco->conta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)); }
    // The first value of a query as text. Decimals that the SQL itself joins into a text arrive
    // with the session's comma, as 347,28, so such results are compared as text or have the comma
    // replaced before conversion.
    QString valor(const QString& consulta) { return db::selectValue(banco->conn(), consulta).toString(); }

    // The next search list (first or fifth generation): the values of its first column; the row
    // whose first column reads `escolha` is confirmed, none cancels the list.
    void escolhe(const QString& lista, const QString& escolha) { listas_.push_back(escolheNaLista(modal(), lista, escolha)); }
    // The values the last search list offered (after the click that opened it).
    QStringList oferecidos() const {
        // Rows are kept as texts with their columns parted by a bar, and the first column is what
        // the tests compare. With no search queued yet the result is an empty list.
        QStringList primeiras;
        if (!listas_.empty())
            for (const QString& l : *listas_.back()) primeiras << l.section(QStringLiteral(" | "), 0, 0);
        return primeiras;
    }
    // Shared with the modal scripts: a list is queued empty and filled when the click opens the
    // search, after escolhe has returned. Both sides must therefore hold the same object.
    std::vector<std::shared_ptr<QStringList>> listas_;
};

// Follows one import to the end: header, grouped items, learned translations and titles. Then it
// opens the same supplier's document again to see that nothing has to be mapped by hand a second
// time.
TEST_F(GravacaoImportacao, TheDocumentBecomesOneInvoiceAndTeachesTheNextImport) {
    auto& f = abreDuasParcelas();
    completa(f);
    // Aggregates of the two lines of 9101 (items 1 and 3), as the save groups them.
    double quantidade = 0, bruto = 0;
    // Taken from the form before saving, since the form is gone afterwards. Both lines must be
    // added because they share material 9101.
    for (int item : {1, 3}) {
        f.RxMemoryData->Locate(QStringLiteral("id_item"), item);
        quantidade += f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat();
        bruto += f.linha(QStringLiteral("ProdutoValor")).AsFloat();
    }
    // Approves the 200.00 instalment, which is the first in the file but the second to fall due.
    // It must come out as 47428-2 with status A, while the unapproved 147.28 becomes 47428-1 with
    // status N.
    f.RxMTitulos->Locate(QStringLiteral("Valor"), 200.0);
    f.RxMTitulos->Edit();
    f.RxMTitulos->FieldByName(QStringLiteral("Aprovado")).setAsInteger(1);
    f.RxMTitulos->Post();
    screen::snapshot(&f, QStringLiteral("importacao-xml-nfe-pronta"));
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // Other invoices may share the number, so the highest sequence picks the one just written. The
    // ASSERT below matters because the value is pasted into the queries that follow; an empty one
    // would make them invalid.
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    ASSERT_FALSE(nota.isEmpty());
    // Joining the columns into one text checks the header in a single comparison. The total
    // appears as 347,28 because the database converts the number with the session's decimal comma.
    EXPECT_EQ(valor(QStringLiteral("SELECT especie || '|' || serie || '|' || codigo_fornecedor || '|' || valor_total || '|' || tipo_frete || '|' || "
                                   "situacao || '|' || importada || '|' || chave_acesso_nfe || '|' || sequencial_categoria_entrada || '|' || "
                                   "conferida || '|' || origem FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("NFe|1|9001|347,28|C|A|1|35180834128745000152550010000474281920007498|700|N|M"));
    // Six lines, five materials: 1208 and 1211 became one item.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT quantidade FROM palun_mat.item_entrada WHERE codigo_material = 9101 AND sequencial_nota_entrada = ") + nota)
                  .toDouble(),
              quantidade);
    EXPECT_NEAR(valor(QStringLiteral("SELECT valor_mercadoria FROM palun_mat.item_entrada WHERE codigo_material = 9101 AND sequencial_nota_entrada = ") +
                      nota)
                    .replace(QLatin1Char(','), QLatin1Char('.'))
                    .toDouble(),
                bruto, 0.005);
    // Material 9105 belongs to item 5. Its CFOP and tax situation come from the category, while
    // the 70 is the code completa typed on that line, so both sources must reach the saved item.
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_natureza_operacao || '|' || codigo_situacao_tributaria || '|' || situacao_tributaria_pis FROM "
                                   "palun_mat.item_entrada WHERE codigo_material = 9105 AND sequencial_nota_entrada = ") + nota),
              QStringLiteral("2101|090|70"));
    // The freight of both lines of 9101 (7.67 each); the items' freight adds up to the document's.
    EXPECT_NEAR(valor(QStringLiteral("SELECT valor_frete FROM palun_mat.item_entrada WHERE codigo_material = 9101 AND sequencial_nota_entrada = ") + nota)
                    .toDouble(),
                15.34, 1e-9);
    // The expected sum can be checked against the document itself: its total of 347.28 less its
    // products of 294.64 leaves 52.64 of freight. Sharing it over the items must not lose a cent.
    EXPECT_NEAR(valor(QStringLiteral("SELECT SUM(valor_frete) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota).toDouble(), 52.64,
                1e-9);
    // The supplier's codes and the category's translations learned.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.material_fornecedor WHERE codigo_fornecedor = 9001 AND "
                                          "codigo_material_fornecedor IN ('1147', '1178') AND sequencial_material_fornecedor IS NOT NULL")),
              2);
    // The document's IPI code 51 is learned under 051. A look-up with the two-digit code would
    // find nothing here.
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_situacao_ipi_para FROM palun_mat.depara_situacao_tributaria_ipi WHERE sequencial_categoria_entrada = 700 "
                                   "AND codigo_situacao_ipi_de = '051'")),
              QStringLiteral("003"));
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_st_pis_cofins_para FROM palun_mat.depara_st_pis_cofins WHERE sequencial_categoria_entrada = 700 "
                                   "AND codigo_st_pis_cofins_de = '06'")),
              QStringLiteral("70"));
    // Titles numbered in due-date order; the approved one approved with replication left off.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(numero_titulo || '=' || valor || ':' || NVL(situacao_aprovacao, '-'), ' ') WITHIN GROUP "
                                   "(ORDER BY numero_titulo) FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("47428-1=147,28:N 47428-2=200:A"));
    EXPECT_EQ(valor(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), QStringLiteral("0"));

    // The same supplier's products, imported again, map by themselves.
    cria(documento("nfe400", kQuinoa), QStringLiteral("NFE"));
    // completa is not called for this second form. Whatever the lines show once the category is
    // confirmed was learned by the save above.
    screen::show(*form);
    screen::typeAndLeave(form->edt_Data, QStringLiteral("09032026"));
    confirma(*form, QStringLiteral("700"));
    // Both codes the supplier gives 9101 (1208, and 1211 mapped by hand) are kept: every line maps.
    EXPECT_EQ(coluna(QStringLiteral("ProdutoPara")), (QStringList{"9101", "9102", "9101", "9104", "9105", "9106"}));
    // Six times the same code: the lines that had to be translated by hand now get 003 as the
    // others do.
    EXPECT_EQ(coluna(QStringLiteral("IpiPara")), QStringList(6, QStringLiteral("003")));
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(codigo_material_fornecedor, ',') WITHIN GROUP (ORDER BY codigo_material_fornecedor) "
                                   "FROM palun_mat.material_fornecedor WHERE codigo_material = 9101")),
              QStringLiteral("1208,1211"));
    // The fifth line alone shows 70, since its source code 06 was the one taught. The learned pair
    // has not spread to lines with another source code.
    EXPECT_EQ(coluna(QStringLiteral("CofinsPara")), (QStringList{"50", "50", "50", "50", "70", "50"}));
}

// An insurance (vSeg) is an accessory expense of the invoice and of its line: the saved header's
// parts add up to the document's total and the item carries it into its cost.
TEST_F(GravacaoImportacao, TheInsuranceIsAnAccessoryExpenseOfTheHeaderAndOfItsLine) {
    // The insurance raises the document's total from 347.28 to 348.39, a difference of exactly the
    // 1.11 added. Changing one of the three figures means changing the others.
    auto& f = cria(comSeguro(documento("nfe400", kQuinoa), "1.11", "347.28", "348.39"), QStringLiteral("NFE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    confirma(f, QStringLiteral("700"));
    completa(f);
    ASSERT_TRUE(f.RxMemoryData->Locate(QStringLiteral("id_item"), 1));
    EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("DespesasAcessorias")).AsFloat(), 1.11);
    EXPECT_NEAR(f.linha(QStringLiteral("ProdutoValorLiquido")).AsFloat(), 42.93 + 1.11, 1e-9);
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    ASSERT_FALSE(nota.isEmpty());
    // The helper gives the header's figures with a decimal point. Two equal 348.39 and the
    // insurance show that the total still matches its parts after saving.
    EXPECT_EQ(partesDoCabecalho(nota), QStringLiteral("348.39|348.39|1.11"));
    // Lines 1 and 3 are one item of material 9101: it carries the line's insurance.
    EXPECT_EQ(despesasDosItens(nota, 9101), QStringLiteral("1.11|1.11"));
}

// Each document through the save: refused with one message and nothing written, unless it is
// authorised by the protocol of its own key, addressed to the company (in production) and the
// company gives its titles a species; the one imported has its titles in "Títulos a pagar".
// Lines that teach the category the same code again write it once; a later line that maps the
// same code elsewhere wins, as when each line wrote its own.
TEST_F(GravacaoImportacao, EachMappingIsWrittenOncePerSaveAndTheLastLineWins) {
    const QString mapeado = QStringLiteral("SELECT LISTAGG(codigo_natureza_operacao_para, ',') WITHIN GROUP (ORDER BY 1) FROM "
                                           "palun_mat.depara_natureza_operacao WHERE sequencial_categoria_entrada = 700 AND "
                                           "codigo_natureza_operacao_de = '5999'");
    // Remembers the pairs already written during one save. The caller owns it, and its lifetime
    // marks the save's extent: a new object means that nothing is taken as written.
    importacao::DeParaGravados gravados;
    // The first 1102 is written and its repetition is not; 1403 then differs from what is
    // remembered and is written over it, and its repetition again is not. What must remain is
    // 1403.
    for (const char* para : {"1102", "1102", "1403", "1403"})
        importacao::gravaDePara(700, {QStringLiteral("5999"), QString::fromLatin1(para), QString(), QStringLiteral("090"), QStringLiteral("50"),
                                      QStringLiteral("3"), QString(), QString()},
                                gravados);
    EXPECT_EQ(valor(mapeado), QStringLiteral("1403"));
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_st_para FROM palun_mat.depara_situacao_tributaria WHERE sequencial_categoria_entrada = 700 "
                                   "AND codigo_st_de = '000'")),
              QStringLiteral("090"));
    // The codes were given as 50 and 3 and are stored as 050 and 003, filled up to three digits on
    // both sides of the pair.
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_situacao_ipi_para FROM palun_mat.depara_situacao_tributaria_ipi WHERE "
                                   "sequencial_categoria_entrada = 700 AND codigo_situacao_ipi_de = '050'")),
              QStringLiteral("003"));
    // Another save starts afresh: what changed since is written again.
    sql(QStringLiteral("UPDATE palun_mat.depara_natureza_operacao SET codigo_natureza_operacao_para = '2101' WHERE "
                       "sequencial_categoria_entrada = 700 AND codigo_natureza_operacao_de = '5999'"));
    // A fresh record is essential. The earlier one still holds 5999 as mapped to 1403, so with it
    // the call would be skipped and the 2101 set meanwhile would stay.
    importacao::DeParaGravados outra;
    importacao::gravaDePara(700, {QStringLiteral("5999"), QStringLiteral("1403"), QString(), QStringLiteral("090"), QString(), QString(),
                                  QString(), QString()},
                            outra);
    EXPECT_EQ(valor(mapeado), QStringLiteral("1403"));
}

// Runs the same steps over eight documents, seven to be refused and one imported. A refusal may
// come while the document is loaded or when the button is pressed; the loop gathers both kinds and
// demands exactly one message.
TEST_F(GravacaoImportacao, OnlyAnAuthorisedDocumentIsBookedAndItsTitlesArePayable) {
    const QByteArray autorizado = duasParcelas();
    QByteArray negado = autorizado, outraChave = autorizado;
    // The match includes the line break and the indentation of the sample. If its layout changed,
    // nothing would be replaced and the document would stay authorised.
    negado.replace("<cStat>100</cStat>\n      <xMotivo>Autorizado o uso da NF-e</xMotivo>", "<cStat>110</cStat><xMotivo>Uso Denegado</xMotivo>");
    const char* chave = "35180834128745000152550010000474281920007498";
    const char* outra = "35180834128745000152550010000476861118934859";
    // Changes the key inside the protocol and leaves the document's own Id alone, so the two no
    // longer belong together.
    outraChave.replace(QByteArray("<chNFe>") + chave, QByteArray("<chNFe>") + outra);
    // The protocol spans several lines, and the dot must match line breaks for the expression to
    // reach its closing tag.
    const QString semProtocolo = QString::fromUtf8(autorizado).remove(QRegularExpression(QStringLiteral("<protNFe.*</protNFe>"),
                                                                                           QRegularExpression::DotMatchesEverythingOption));
    // The case that needs production sets 1 and puts 2 back. The sample is addressed to another
    // company, which is refused in production and let through in the last case.
    const QString producao = QStringLiteral("UPDATE palun_nfe.parametros SET identificacao_ambiente_nfe = %1 WHERE codigo_empresa = 1");
    const QString especie = QStringLiteral("UPDATE palun_mat.parametro_materiais SET sequencial_especie_default = %1 WHERE codigo_empresa = 1");
    const struct Caso {
        const char* nome;
        QByteArray xml;
        QString antes, depois;  // the set-up of the case and its undoing
        QString mensagem;       // part of the one message; empty: imported
    } casos[] = {
        {"use denied", negado, {}, {}, QStringLiteral("A NF-e %1 não está autorizada: o protocolo traz o status 110 - Uso Denegado.").arg(QLatin1String(chave))},
        {"another key's protocol", outraChave, {}, {},
         QStringLiteral("O protocolo do arquivo é de outra NF-e (chave %1), não da NF-e %2").arg(QLatin1String(outra), QLatin1String(chave))},
        {"no protocol", semProtocolo.toUtf8(), {}, {}, QStringLiteral("sem o protocolo de autorização (protNFe)")},
        {"another addressee in production", autorizado, producao.arg(1), producao.arg(2),
         QStringLiteral("CNPJ do Destinatário da Nota não confere com a Empresa selecionada.")},
        {"cut short", autorizado.left(autorizado.size() / 2), {}, {}, QStringLiteral("não é um XML bem formado")},
        {"no XML", QByteArray("%PDF-1.4 DANFE 47428"), {}, {}, QStringLiteral("não é um XML bem formado")},
        {"a company without a default species", autorizado, especie.arg(QStringLiteral("NULL")), especie.arg(1),
         QStringLiteral("parâmetro SEQUENCIAL_ESPECIE_DEFAULT de PALUN_MAT.PARAMETRO_MATERIAIS")},
        {"authorised, another addressee in homologation", autorizado, {}, {}, {}},
    };
    // The tables a save writes first and the ones it teaches. Counting the mapping tables too
    // shows that a refused document teaches nothing.
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar", "palun_mat.material_fornecedor",
                                   "palun_mat.depara_situacao_tributaria_ipi"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<int> antes;
        for (const char* t : tabelas) antes.push_back(linhas(t));
        if (!c.antes.isEmpty()) sql(c.antes);
        errors.clear();
        QString naCarga;
        // A document that is not well formed throws while it is being opened, so date, category
        // and lines are not reached. The other refusals can arrive through errors after the press.
        // Both ways continue below the catch.
        try {
            auto& f = cria(c.xml, QStringLiteral("NFE"));
            screen::show(f);
            screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
            confirma(f, QStringLiteral("700"));
            completa(f);
            // Queued for the one case without an expected message. In the others a success dialog
            // would come unannounced.
            if (c.mensagem.isEmpty()) dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
            importa(f);
        } catch (const core::Exception& e) {
            naCarga = e.Message();
        }
        // After a refusal or an exception the form is still open and must go before the next case.
        // After a successful save importa has already cleared the pointer.
        if (form) ui::Free(form);
        form = nullptr;
        // The set-up is undone before any assertion, because a failing ASSERT or the continue
        // below would skip it and the next case would start with this one's parameters.
        if (!c.depois.isEmpty()) sql(c.depois);
        QStringList mensagens = errors;
        if (!naCarga.isEmpty()) mensagens << naCarga;
        // The importing case stands last in the table. Once stored, its key would make a later
        // case with the same document fail as a duplicate, whatever that case meant to test.
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // The comparison below reads the first message, so a list with none or several must stop
        // here.
        ASSERT_EQ(mensagens.size(), 1) << mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(mensagens.front().contains(c.mensagem)) << mensagens.front().toStdString();
        for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i];
    }

    // The imported invoice's titles, of the company's default species, are in the title list.
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(sequencial_especie_titulo, ',') WITHIN GROUP (ORDER BY numero_titulo) FROM palun_fin.titulo_pagar "
                                   "WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("1,1"));
    std::set<int> novos;
    // The two sequences come back as one text and are split again, which saves a query object for
    // a short list.
    for (const QString& t : valor(QStringLiteral("SELECT LISTAGG(sequencial_titulo_pagar, ',') WITHIN GROUP (ORDER BY numero_titulo) FROM "
                                                 "palun_fin.titulo_pagar WHERE sequencial_nota_entrada = ") + nota).split(QLatin1Char(',')))
        novos.insert(t.toInt());
    ASSERT_EQ(novos.size(), 2u);
    std::unique_ptr<TF_Titulo_Pagar, screen::Liberador> lista(ui::CreateForm<TF_Titulo_Pagar>());
    // The global is set for as long as the list is open, and cleared further down after the form
    // is destroyed.
    F_Titulo_Pagar = lista.get();
    screen::show(*lista);
    // Turns on the three filters where they are off. The titles fell due in 2018 and are unpaid,
    // so a list without overdue or open titles could leave them out.
    for (ui::CheckBox* caixa : {lista->CB_Abertos, lista->CB_Liquidados, lista->CB_Vencidos})
        if (!caixa->Checked()) screen::click(caixa);
    screen::click(lista->B_Pesquisa);
    std::set<int> listados;
    db::Query& q = *lista->Q_TituloPagar;
    for (q.First(); !q.Eof(); q.Next()) listados.insert(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
    // Checks that the new titles are among those listed, not that they are alone: other rows in
    // the list do no harm.
    for (int t : novos) EXPECT_TRUE(listados.count(t)) << t;
    lista.reset();
    F_Titulo_Pagar = nullptr;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A supplier's export (CFOP 7101) enters as an import (3101) and the close keeps that CFOP, though
// the supplier's register places it in another state; whatever else keeps the invoice open, the
// one closing message names it.
TEST_F(GravacaoImportacao, AnExportEntersAsAnImportAndTheClosingMessageNamesWhatKeptItOpen) {
    sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                       "VALUES ('EI', 3101, 'Compra para industrialização do exterior', 'Compra do exterior', 'E')"));
    // Teaches category 700 to turn 7101 into 3101 before the form opens, so completa has no CFOP
    // to fill in.
    sql(QStringLiteral("INSERT INTO palun_mat.depara_natureza_operacao (sequencial_categoria_entrada, codigo_natureza_operacao_de, "
                       "codigo_natureza_operacao_para) VALUES (700, '7101', 3101)"));
    QByteArray exportacao = duasParcelas();
    exportacao.replace("<CFOP>6101</CFOP>", "<CFOP>7101</CFOP>");
    // With the invoice list open, the save hands the new invoice to it, has it closed and opens
    // the detail. Without the list the other tests here end at the saved invoice.
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>(nullptr);
    screen::show(*F_Nota_Entrada_Novo);
    auto& f = cria(exportacao, QStringLiteral("NFE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    confirma(f, QStringLiteral("700"));
    // The replacement must have reached each of the six lines; one left with 6101 would show
    // another code here.
    EXPECT_EQ(coluna(QStringLiteral("CfopPara")), QStringList(6, QStringLiteral("3101")));
    completa(f);
    // Just the beginning common to both endings is expected, because the test accepts a closed
    // invoice as well as one left open and examines the text afterwards.
    dialogs().expect(QStringLiteral("Documento 47428 - "));
    // The detail opens modally after the message and would block the press, so the script closes
    // it at once.
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"),
                   [](ui::Form& d) { screen::click(static_cast<TF_Nota_Entrada_Detalhe_Novo&>(d).B_Sair); });
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(dialogs().messages().size(), 1);
    const QString mensagem = dialogs().messages().front().text;
    // The register places the supplier in another state of the country, which would speak for a
    // CFOP of that kind. The close must not object to 3101 on that ground.
    EXPECT_FALSE(mensagem.contains(QStringLiteral("não é Fora do Estado"))) << mensagem.toStdString();
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    // DISTINCT folds the five items into one value, so a single 3101 proves that no item was
    // changed on closing.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(DISTINCT codigo_natureza_operacao, ',') WITHIN GROUP (ORDER BY codigo_natureza_operacao) "
                                   "FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("3101"));
    const QString situacao = valor(QStringLiteral("SELECT situacao FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota);
    if (situacao == QLatin1String("F")) {
        EXPECT_EQ(mensagem, QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    } else {
        // Open, with divergences or warnings: the message says so and what the close said.
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Documento 47428 - Importado com inconsistências!\rA nota foi importada e ")))
            << mensagem.toStdString();
        // The general ending without a reason is not enough: the clerk must be told what kept the
        // invoice open.
        EXPECT_FALSE(mensagem.endsWith(QStringLiteral("o fechamento não foi concluído."))) << mensagem.toStdString();
    }
    TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
    // The global is emptied before the list is freed, so that code run during its destruction does
    // not reach the form through it.
    F_Nota_Entrada_Novo = nullptr;
    ui::Free(l);
}

// The database itself holds one invoice per key and company, whatever workstation writes it;
// typed invoices (no key) are many, and another company may enter the same document.
TEST_F(GravacaoImportacao, TheDatabaseKeepsOneInvoicePerKeyAndCompany) {
    const QString chave = QStringLiteral("35180834128745000152550010000474281920007498");
    // The invoices of one company in a fixed order, as texts. The test borrows rows already in the
    // database instead of writing its own.
    const auto notas = [&](int empresa) {
        return valor(QStringLiteral("SELECT LISTAGG(sequencial_nota_entrada, ',') WITHIN GROUP (ORDER BY sequencial_nota_entrada) FROM "
                                    "palun_mat.nota_entrada WHERE codigo_empresa = %1").arg(empresa)).split(QLatin1Char(','));
    };
    const QStringList primeira = notas(1), segunda = notas(2);
    ASSERT_GE(primeira.size(), 2);
    ASSERT_GE(segunda.size(), 1);
    // More than one invoice without a key exists already, so the rule must leave null keys out of
    // the uniqueness.
    EXPECT_GT(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE codigo_empresa = 1 AND chave_acesso_nfe IS NULL")), 1);
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET chave_acesso_nfe = :1 WHERE sequencial_nota_entrada = :2"), {chave, primeira[0].toInt()});
    // The key is on one invoice of company 1, and a second one of that company must be refused by
    // the database itself: the statement is plain SQL that passes through none of the form's
    // checks.
    EXPECT_THROW(sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET chave_acesso_nfe = :1 WHERE sequencial_nota_entrada = :2"),
                     {chave, primeira[1].toInt()}),
                 std::exception);
    // The same key under company 2 is accepted, which brings the count below to two. The
    // uniqueness covers key and company together.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET chave_acesso_nfe = :1 WHERE sequencial_nota_entrada = :2"), {chave, segunda[0].toInt()});
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE chave_acesso_nfe = '") + chave + QLatin1Char('\'')), 2);
}

// The protocol of a document authorised late (150) is an authorisation too.
TEST(ProtocoloNFe, ALateAuthorisationIsAnAuthorisation) {
    // Neither form nor database takes part, hence a plain TEST: the check needs nothing but the
    // parsed document.
    QByteArray xml = documento("nfe400", kQuinoa);
    xml.replace("<cStat>100</cStat>", "<cStat>150</cStat>");
    xml::TXMLDocument d;
    d.LoadFromXML(xml);
    // Activating the document parses the loaded text; the check reads the protocol from the
    // result.
    d.SetActive(true);
    EXPECT_NO_THROW(importacao::verificaProtocoloNFe(d));
}

// A Latin-1 document is saved; the same key saved again is refused inside the save's
// transaction, before the lines are checked, nothing written.
TEST_F(GravacaoImportacao, ALatin1DocumentIsSavedAndItsKeyIsNotSavedTwice) {
    // The operation's text gets two accented letters because plain ASCII is the same in both
    // encodings and would prove nothing. The bytes are converted first and the declaration is then
    // changed to match them; one without the other would give a document that cannot be read
    // correctly.
    QByteArray latin1 = QString::fromUtf8(duasParcelas())
                            .replace(QStringLiteral("<natOp>Venda</natOp>"), QStringLiteral("<natOp>Venda de produção</natOp>"))
                            .toLatin1();
    latin1.replace("encoding=\"utf-8\"", "encoding=\"ISO-8859-1\"");
    // The return type is written out because a lambda's deduced type drops the reference and would
    // try to copy the form.
    const auto abreLatin1 = [&]() -> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& {
        auto& f = cria(latin1, QStringLiteral("NFE"));
        screen::show(f);
        screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
        confirma(f, QStringLiteral("700"));
        completa(f);
        return f;
    };
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(abreLatin1());
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota), QStringLiteral("A"));

    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar", "palun_mat.objeto_custo_item_entrada"};
    // Counted after the first save, so the second press is measured against a database that
    // already holds the document.
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(linhas(t));
    auto& g = abreLatin1();
    importa(g);
    ASSERT_EQ(errors.size(), 1);
    // Only the beginning is compared; the message goes on with the entry date.
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Erro ao importar nota 47428 - Uma nota de entrada com esta chave de acesso já existe "
                                                         "cadastrada no sistema\r\n\r\nDocumento: 47428\r\nData de Entrada: ")))
        << errors.front().toStdString();
    for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i];
}

// Two workstations importing one document at once: the other's save, under way when this one
// is pressed, commits first; this save waits for it and is refused as the duplicate it is, and
// the key has the other's invoice alone.
TEST_F(GravacaoImportacao, TwoWorkstationsImportingOneKeyAtOnceStoreOneInvoice) {
    auto& f = abreDuasParcelas();
    completa(f);
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar"};
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(linhas(t));
    // A second session with its own transaction plays the other workstation. The save under test
    // cannot see its row until it is committed.
    std::unique_ptr<db::Connection> outra = banco->outraSessao();
    outra->startTransaction();
    // Written with the same key and company but not committed. The save must wait to learn whether
    // this row stays, which is the moment the test is about.
    db::execSql(*outra, QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                                       "nota_entrada, serie, especie, valor_total, situacao, chave_acesso_nfe, data_entrada) VALUES "
                                       "(990001, 1, 9001, '47428', '1', 'NFe', 347.28, 'A', :1, DATE '2026-03-09')"),
                {QStringLiteral("35180834128745000152550010000474281920007498")});
    // The commit needs its own thread, because the main one is held inside the press. The delay
    // gives the save time to run into the uncommitted row.
    std::thread termina([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        outra->commit();
    });
    QElapsedTimer relogio;
    relogio.start();
    importa(f);
    // The clock starts after the thread does, so part of the 400 ms may have passed already. The
    // limit of 350 leaves room for that and still rules out a save that did not wait.
    EXPECT_GE(relogio.elapsed(), 350);  // it waited for the other's commit
    // Joined before the first ASSERT: leaving the function with a running thread object would end
    // the whole test program.
    termina.join();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Erro ao importar nota 47428 - Uma nota de entrada com esta chave de acesso já existe "
                                                         "cadastrada no sistema\r\n\r\nDocumento: 47428\r\nData de Entrada: 09/03/2026")))
        << errors.front().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(sequencial_nota_entrada, ',') WITHIN GROUP (ORDER BY 1) FROM palun_mat.nota_entrada "
                                   "WHERE chave_acesso_nfe = '35180834128745000152550010000474281920007498'")),
              QStringLiteral("990001"));
    // One more invoice, the other session's. The first table therefore expects its old count plus
    // one, and items and titles stay as they were.
    for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i] + (i == 0 ? 1 : 0)) << tabelas[i];
}

// A supplier whose item codes hold letters: the mapping stored by the codes' digits finds the
// lines of its documents, the first and the next one.
TEST_F(GravacaoImportacao, ASuppliersCodesWithLettersMapItsNextDocument) {
    QByteArray letras = duasParcelas();
    // Puts letters before the codes that start with 1, so 1147 becomes TB1147. The category's
    // existing entries hold digits alone and must still find these lines.
    letras.replace("<cProd>1", "<cProd>TB1");
    auto& f = cria(letras, QStringLiteral("NFE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    confirma(f, QStringLiteral("700"));
    completa(f);
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The codes are stored without their letters, as the sample's own numbers. A change that
    // stored TB1147 would show here as a count of 0.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.material_fornecedor WHERE codigo_fornecedor = 9001 AND "
                                          "codigo_material_fornecedor IN ('1147', '1178')")),
              2);

    letras = documento("nfe400", kQuinoa);
    // The same change again on a fresh copy, because the second import must find the mapping for a
    // code with letters and not for the plain one.
    letras.replace("<cProd>1", "<cProd>TB1");
    cria(letras, QStringLiteral("NFE"));
    screen::show(*form);
    screen::typeAndLeave(form->edt_Data, QStringLiteral("09032026"));
    confirma(*form, QStringLiteral("700"));
    EXPECT_EQ(coluna(QStringLiteral("ProdutoPara")), (QStringList{"9101", "9102", "9101", "9104", "9105", "9106"}));
}

// "Agrupar Qtde*" on the second line of a material: its quantity stands for the item, the values add up.
TEST_F(GravacaoImportacao, AGroupedLineGivesTheItemItsQuantityNotTheSum) {
    auto& f = abreDuasParcelas();
    completa(f);
    poe(f, 3, "AgruparMaterial", QStringLiteral("S"));
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 3);
    const double quantidade = f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat();
    const double qtdeFornecedor = f.linha(QStringLiteral("ProdutoQtde")).AsFloat();
    double bruto = f.linha(QStringLiteral("ProdutoValor")).AsFloat();
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 1);
    bruto += f.linha(QStringLiteral("ProdutoValor")).AsFloat();
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const auto item = [&](const char* coluna) {
        // The query names the material and no invoice, so it relies on this import's item being
        // the only one of 9101.
        return db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_mat.item_entrada WHERE codigo_material = 9101").arg(QLatin1String(coluna)))
            .toString()
            .replace(QLatin1Char(','), QLatin1Char('.'))
            .toDouble();
    };
    EXPECT_EQ(item("quantidade"), quantidade);
    EXPECT_NEAR(item("valor_mercadoria"), bruto, 0.005);
    // The unit price divides the value of both lines by the supplier's quantity on the grouped
    // line, not by the converted quantity stored in the item.
    EXPECT_NEAR(item("valor_unitario_item"), bruto / qtdeFornecedor, 0.0001);
}

// Presses the button once per fault on one and the same form. Each case sets one thing wrong,
// expects one message and unchanged tables, and puts it right again; the last press must then
// succeed. A case that does not undo its change fully makes the following ones fail.
TEST_F(GravacaoImportacao, EachRefusalLeavesTheDatabaseAsItWasAndACorrectedPressSaves) {
    auto& f = abreDuasParcelas();
    completa(f);
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar",
                                   "palun_mat.material_fornecedor", "palun_mat.depara_situacao_tributaria_ipi",
                                   "palun_mat.objeto_custo_item_entrada"};
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(linhas(t));
    // The day after the server's date, which is before the workstation's: the server's clock decides.
    const QString amanha = testing_frame::relogioDoServidor().toDate().addDays(1).toString(QStringLiteral("ddMMyyyy"));
    const QString erro = QStringLiteral("Erro ao importar nota 47428 - ");
    double titulo = 0;
    // The category turned into a return one, as confirming it again reads it.
    const auto devolucao = [&](int valor) {
        // The update alone is not enough: the form works from its open category query, which must
        // be closed and opened to see the new value.
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET devolucao = :1 WHERE sequencial_categoria_entrada = 700"), {valor});
        f.q_CategoriaEntrada->Close();
        f.q_CategoriaEntrada->Open();
    };
    // Moves the first title to another supplier. First is needed because earlier steps may have
    // left the cursor elsewhere.
    const auto poeFornecedor = [&](double fornecedor) {
        f.RxMTitulos->First();
        f.RxMTitulos->Edit();
        f.RxMTitulos->FieldByName(QStringLiteral("Fornecedor")).setAsFloat(fornecedor);
        f.RxMTitulos->Post();
    };
    // The category's freight generator, with an account of the category.
    const auto frete = [&](int ligado, int conta) {
        // An account of 0 stands for none and is written as null, which is how the case is undone.
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET frete = :1, empenho_frete = :2 WHERE sequencial_categoria_entrada = 700"),
            {ligado, conta == 0 ? db::Variant() : db::Variant(conta)});
        f.q_CategoriaEntrada->Close();
        f.q_CategoriaEntrada->Open();
    };
    // Material 9105 of direct application, its line's own material set again.
    const auto direta = [&](int aplicacao) {
        sql(QStringLiteral("UPDATE palun_mat.material SET aplicacao_direta = :1 WHERE codigo_material = 9105"), {aplicacao});
        // Emptied before it is set again, so that the field really changes and the line reads the
        // material's new setting.
        poe(f, 5, "ProdutoPara", QString());
        poe(f, 5, "ProdutoPara", QStringLiteral("9105"));
        ASSERT_EQ(f.linha(QStringLiteral("AplicacaoDireta")).AsInteger(), aplicacao);
    };
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 5);
    // The amount a distribution has to match for this item, net value plus the ICMS-ST. It is read
    // before the cases start, because they change lines, and its text closes the message of case
    // B3.
    const double liquido9105 = f.linha(QStringLiteral("ProdutoValorLiquido")).AsFloat() + f.linha(QStringLiteral("ValorIcmsST")).AsFloat();
    // Serves case B4 both ways: it puts 1 in the first title so that the sum falls short, and
    // later restores the amount kept in titulo.
    const auto poeValor = [&](double v) {
        f.RxMTitulos->First();
        f.RxMTitulos->Edit();
        f.RxMTitulos->FieldByName(QStringLiteral("Valor")).setAsFloat(v);
        f.RxMTitulos->Post();
    };
    // prepara makes the fault and desfaz removes it. Both are closures over the open form, so they
    // work on its present state when the loop calls them and not on the state when the table was
    // built.
    struct Caso {
        const char* nome;
        std::function<void()> prepara, desfaz;
        QString mensagem;
    };
    // The two groups show in their messages. The A cases are answered before the save begins and
    // carry a text of their own; the B cases and the last one start with the prefix in erro, which
    // names the invoice. The last fails after the header was inserted, so it tests the rollback.
    const Caso casos[] = {
        {"A1 no entry date", [&] { f.edt_Data->setText(QString()); },
         [&] { screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026")); },
         QStringLiteral(" - Operação não realizada! Data Entrada deve ser informada.")},
        {"A2 entry date tomorrow", [&] { screen::typeAndLeave(f.edt_Data, amanha); },
         [&] { screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026")); },
         QStringLiteral(" - Operação não realizada! Data Entrada não pode ser superior a data atual.")},
        {"A3 no issue date", [&] { f.edt_DataEmi->setText(QString()); },
         [&] { f.edt_DataEmi->setDate(QDate(2018, 8, 7)); },
         QStringLiteral(" - Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.")},
        {"A4 the category emptied, not confirmed", [&] { f.edt_CategoriaEntrada->setText(QString()); },
         [&] { f.edt_CategoriaEntrada->setText(QStringLiteral("700")); },
         QStringLiteral(" - Operação não realizada! Categoria de Entrada deve ser informada.")},
        {"A5 the category demands a purchase order",
         [&] { sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET obrigatorio_ordem_compra = 1 WHERE sequencial_categoria_entrada = 700")); },
         [&] { sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET obrigatorio_ordem_compra = 0 WHERE sequencial_categoria_entrada = 700")); },
         QStringLiteral(" - Operação não realizada! Ordem de Compra deve ser preenchida, pois na Categoria Informada é Obrigatório.")},
        {"A6 an expense contract category without a contract", [&] { f.contrato_despesa = 1; }, [&] { f.contrato_despesa = 0; },
         QStringLiteral(" - Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório.")},
        {"A7 the instalment due before the entry",
         [&] {
             f.contrato_despesa = 1;
             f.edtContrato->setText(QStringLiteral("501"));
             // One day before the entry date of 09/03/2026, the smallest difference that must be
             // refused.
             f.edtDataVencimento->setDate(QDate(2026, 3, 8));
         },
         [&] {
             f.contrato_despesa = 0;
             f.edtContrato->setText(QString());
             f.edtDataVencimento->setText(QString());
         },
         QStringLiteral(" - Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!")},
        {"A8 no cattle order where the category asks for one", [&] { f.ordem_compra_animais = 1; }, [&] { f.ordem_compra_animais = 0; },
         QStringLiteral(" - Operação não realizada! Uma Ordem de Compra de Animais deve ser informada, pois na Categoria Informada é Obrigatório.")},
        {"A9 no occurrence report where the category asks for one", [&] { f.solicita_boletim_ocorrencia = 1; },
         [&] { f.solicita_boletim_ocorrencia = 0; },
         QStringLiteral(" - Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada é Obrigatório.")},
        {"A10 a title of another supplier, not confirmed",
         [&] {
             // The other supplier leads to a question, not to an immediate refusal. Answering No
             // is what stops the save, and the message that follows gives no reason.
             poeFornecedor(9002);
             dialogs().expect(QStringLiteral("O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada."), ui::mrNo);
         },
         [&] { poeFornecedor(9001); }, QStringLiteral(" - Operação não realizada!")},
        {"B2 a freight category whose account does not exist", [&] { frete(1, 4999); }, [&] { frete(0, 0); },
         erro + QStringLiteral("Conta Contábil não existe!")},
        {"B3 a material of direct application without its distribution", [&] { direta(1); }, [&] { direta(0); },
         erro + QStringLiteral(" - Valor da Distribuição Financeira 0 não confere com os itens da nota. Item:9105 = ") + core::FloatToStr(liquido9105)},
        {"B1 a line without its own CFOP", [&] { poe(f, 2, "CfopPara", QString()); }, [&] { poe(f, 2, "CfopPara", QStringLiteral("2101")); },
         erro + QStringLiteral(" - Existe campo Para do CFOP que deve ser informado.")},
        {"B4 titles short of the total", [&] { f.RxMTitulos->First(); titulo = f.RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat(); poeValor(1); },
         [&] { poeValor(titulo); }, erro + QStringLiteral("Valor dos Títulos não confere com os itens da nota.")},
        {"B5 a return from an entity that is no customer", [&] { devolucao(1); }, [&] { devolucao(0); },
         erro + QStringLiteral(" - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.")},
        {"B6 inactive entity", [&] { sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 9001")); },
         [&] { sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 1 WHERE id_entidade = 9001")); },
         erro + QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades!")},
        {"a unit without conversion, after the header is written",
         [&] { sql(QStringLiteral("DELETE FROM palun_mat.conversao_unidade WHERE codigo_material = 9106")); },
         [&] { sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9106, 'UN', 1)")); },
         erro + QStringLiteral("Atenção! Para a conversão de unidade automática é necessário cadastrar o tipo de unidade UN ou informar manualmente um "
                               "tipo de unidade já cadastrado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        errors.clear();
        c.prepara();
        importa(f);
        // The form must have survived the refusal, since f is used again by desfaz and by the next
        // case.
        ASSERT_NE(form, nullptr);
        // Compares the whole list, so a second message after the expected one is a failure too.
        EXPECT_EQ(errors, QStringList{c.mensagem});
        for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i];
        c.desfaz();
    }
    errors.clear();
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // One invoice and, below, its two titles: the refused presses added none of their own, and the
    // corrected one was saved once.
    EXPECT_EQ(linhas("palun_mat.nota_entrada"), antes[0] + 1);
    EXPECT_EQ(linhas("palun_fin.titulo_pagar"), antes[2] + 2);
    // Nothing of direct application and no generator left: the refused attempts left no cost row behind.
    EXPECT_EQ(linhas("palun_mat.objeto_custo_item_entrada"), antes[5]);
}

// The purchase orders of the emitter's group: only the open ones of the company are offered, the
// one chosen by its year and number is listed (also when its document number says otherwise),
// and the save delivers it.
TEST_F(GravacaoImportacao, TheChosenPurchaseOrderIsListedAndDeliveredByTheInvoice) {
    // A branch of the supplier (same head office) and another company's supplier.
    fornecedor(9003, QStringLiteral("34128745000233"), QStringLiteral("Alimentos Naturais Filial"), QStringLiteral("RJ"));
    // Ties the branch to the supplier by the head office's CNPJ. This link, not the supplier code,
    // is what brings the branch's order into the list.
    sql(QStringLiteral("UPDATE palun_mat.fornecedor SET cgc_matriz = '34128745000152' WHERE codigo_fornecedor = 9003"));
    // Six orders of which two qualify. Number 15 is the supplier's own and 16 its branch's, with 4
    // of 10 received. The others each miss one condition: 17 is another supplier's, 18 was not
    // sent, 19 has its 10 already received, and 20 belongs to company 2.
    const struct {
        int sequencial, numero, fornecedor, enviada, empresa;
        double recebida;
    } ordens[] = {{1, 15, 9001, 1, 1, 0}, {2, 16, 9003, 1, 1, 4},  {3, 17, 9002, 1, 1, 0},
                  {4, 18, 9001, 0, 1, 0}, {5, 19, 9001, 1, 1, 10}, {6, 20, 9001, 1, 2, 0}};
    for (const auto& o : ordens) {
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra, "
                           "numero_ordem, codigo_fornecedor, codigo_empenho, prazo_pagamento, direta, enviada, aprovado, valor_total, "
                           "codigo_indice, data_emissao) VALUES (:1, :2, 2026, :3, :4, :5, 500, '30 dias', 1, :6, 'S', 50, 1, :7)"),
            {o.sequencial, o.empresa, o.numero, QStringLiteral("OC-%1").arg(o.numero), o.fornecedor, o.enviada,
             core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 1))});
        // The bind :1 is used twice, so the order's sequence is also the id of its single item.
        // The check on the received quantity relies on that when it asks for item 1.
        sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, codigo_material, aprovado, id_item_compra, quantidade, "
                           "quantidade_recebida, valor_unitario, valor_total, tipo_aplicacao) VALUES (:1, 9101, 1, :1, 10, :2, 5, 50, 'E')"),
            {o.sequencial, o.recebida});
    }
    auto& f = abreDuasParcelas();
    completa(f);
    ASSERT_TRUE(f.gbOrdemCompra->isVisible());
    // The answer must be queued before the click, because the search opens inside it and waits.
    escolhe(QStringLiteral("F_PesquisaGlobal"), QStringLiteral("2026/15"));
    screen::click(f.b_add_ordem);
    // The offered values are the year and number, although the orders were stored with texts such
    // as OC-15 as their document number.
    EXPECT_EQ(oferecidos(), (QStringList{QStringLiteral("2026/15"), QStringLiteral("2026/16")}));
    EXPECT_EQ(f.Memo_OrdemCompra->Lines(), QStringList{QStringLiteral("2026/15")});
    EXPECT_EQ(f.RxMemoryOrdemCompra->FieldByName(QStringLiteral("PRAZO_PAGAMENTO")).AsString(), QStringLiteral("30 dias"));
    // Cancelled: nothing added. The branch's order added, then deleted after No and Yes.
    escolhe(QStringLiteral("F_PesquisaGlobal"), QString());
    screen::click(f.b_add_ordem);
    escolhe(QStringLiteral("F_PesquisaGlobal"), QStringLiteral("2026/16"));
    screen::click(f.b_add_ordem);
    EXPECT_EQ(f.Memo_OrdemCompra->Lines(), (QStringList{QStringLiteral("2026/15"), QStringLiteral("2026/16")}));
    dialogs().expect(QStringLiteral("Confirma exclusão do registro selecionado?"), ui::mrNo);
    screen::click(f.b_exclui_ordem);
    EXPECT_EQ(f.RxMemoryOrdemCompra->RecordCount(), 2);
    dialogs().expect(QStringLiteral("Confirma exclusão do registro selecionado?"), ui::mrYes);
    // Deletes the current row, which is the order just added, so 2026/15 remains. The No before it
    // must have left both.
    screen::click(f.b_exclui_ordem);
    EXPECT_EQ(f.Memo_OrdemCompra->Lines(), QStringList{QStringLiteral("2026/15")});
    EXPECT_TRUE(modal().allRun());
    // The lines were read again through the direct order: the item's kind "E" keeps 9101 out of direct application.
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 1);
    EXPECT_EQ(f.linha(QStringLiteral("AplicacaoDireta")).AsInteger(), 0);
    EXPECT_EQ(f.linha(QStringLiteral("CodigoAlmoxarifado")).AsInteger(), 1);
    screen::snapshot(&f, QStringLiteral("importacao-xml-ordem-compra"));

    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    // The branch's order was added and removed again, so no delivery of it may be written.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(sequencial_ordem_compra, ',') WITHIN GROUP (ORDER BY sequencial_ordem_compra) "
                                   "FROM palun_mat.ordem_compra_entregue WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("1"));
    // No settlement start configured: the order's item took what the invoice brought of it, up to what was open.
    const double trazido = db::selectValue(banco->conn(), QStringLiteral("SELECT SUM(quantidade) FROM palun_mat.item_entrada WHERE "
                                                                        "codigo_material = 9101 AND sequencial_nota_entrada = ") + nota)
                               .toDouble();
    // Order 1 had 10 ordered and nothing received. It takes the invoice's quantity of 9101 up to
    // those 10; with more delivered, the surplus is not booked on the order.
    EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT quantidade_recebida FROM palun_mat.item_compra WHERE id_item_compra = 1"))
                         .toDouble(),
                     std::min(10.0, trazido));
}

// A return category that asks for occurrence reports: the sending entity's client and its
// branches' open reports are offered; the chosen one is tied to the invoice, and a card-paid
// order makes the invoice's financial rule a refund.
TEST_F(GravacaoImportacao, TheClientsOccurrenceReportIsTiedToTheReturnInvoice) {
    // Changed before the form opens, because the category's demands are read when it is confirmed.
    // The two boxes checked below depend on these columns.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET solicitar_boletim_ocorrencia = 1, devolucao = 1, imprime_nota_devolucao = 0 "
                       "WHERE sequencial_categoria_entrada = 700"));
    // A start date before the entry date of 09/03/2026, so the new rule for returns applies to
    // this invoice.
    sql(QStringLiteral("UPDATE palun.config_palun SET inicio_nova_dev_financeira = :1"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2026, 1, 1))});
    auto& f = abreDuasParcelas();
    completa(f);
    ASSERT_TRUE(f.gbBoletimOcorrencia->isVisible());
    ASSERT_TRUE(f.GRB_RegraFinanceira->isVisible());
    // No client exists yet for the sending entity. The button must say so and leave the list
    // empty, without opening a search.
    dialogs().expect(QStringLiteral("Cliente não encontrado! "));
    screen::click(f.btnAdicionaBO);
    EXPECT_TRUE(f.RxMemoryBO->IsEmpty());

    sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc) VALUES (9001, 9001, 'Alimentos', '34128745000152')"));
    // The branch names the first client's CNPJ as its head office. That is why its report is
    // offered next to the client's own, while the unrelated client 9012 stays out.
    sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, cgc_matriz) VALUES (9011, 9011, "
                       "'Alimentos Filial', '34128745000233', '34128745000152')"));
    sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc) VALUES (9012, 9012, 'Outro Cliente', "
                       "'11222333000181')"));
    // Three rows joined by their ids: the card payment, an order paid by it and the outgoing
    // invoice 555 of that order. The reports refer to the order, and through it the form finds
    // both the invoice number and the reason for a refund.
    sql(QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (1, 'Cartão', 'CT')"));
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, id_especie_cobranca) VALUES (6991, 1, 1)"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, codigo_cliente) "
                       "VALUES (8001, 1, 555, 6991, 9001)"));
    // 501 the client's, 502 a branch's without items; 503 kept ("R"), 504 already tied, 505 another client's, 506 another company's.
    const struct {
        int bo, cliente;
        const char* operacao;
        int empresa, ligado;
        bool itens;
    } boletins[] = {{501, 9001, "P", 1, 0, true}, {502, 9011, "I", 1, 0, false}, {503, 9001, "R", 1, 0, true},
                    {504, 9001, "P", 1, 1, true}, {505, 9012, "P", 1, 0, true},  {506, 9001, "P", 2, 0, true}};
    for (const auto& b : boletins) {
        // The column nota_entrada holds a flag here, not a number: 0 for a free report and 1 for
        // one already tied. The last check of the test sees it turn to 1.
        sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, codigo_cliente, operacao, "
                           "codigo_empresa, nota_entrada, gera_recepcao_fisica, data) VALUES (:1, 6991, :2, :3, :4, :5, 1, :6)"),
            {b.bo, b.cliente, QLatin1String(b.operacao), b.empresa, b.ligado, core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 2))});
        if (b.itens)
            sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, sequencial_produto) VALUES (:1, 3001)"),
                {b.bo});
    }
    // Choosing the report without items leads to a message and adds nothing. The search thus
    // offers it, and the check comes after the choice.
    escolhe(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("502"));
    dialogs().expect(QStringLiteral("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "));
    screen::click(f.btnAdicionaBO);
    EXPECT_EQ(oferecidos(), (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
    EXPECT_TRUE(f.RxMemoryBO->IsEmpty());
    escolhe(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("501"));
    screen::click(f.btnAdicionaBO);
    ASSERT_EQ(f.RxMemoryBO->RecordCount(), 1);
    // The 555 is not in the report's row; it comes through the order both share.
    EXPECT_EQ(f.RxMemoryBO->FieldByName(QStringLiteral("NF")).AsInteger(), 555);
    EXPECT_EQ(f.RxMemoryBO->FieldByName(QStringLiteral("TIPO_DEVOLUCAO")).AsString(), QStringLiteral("Parcial"));
    EXPECT_EQ(f.RxMemoryBO->FieldByName(QStringLiteral("DESC_RECEPCAO_FISICA")).AsString(), QStringLiteral("Sim"));
    EXPECT_TRUE(modal().allRun());
    screen::snapshot(&f, QStringLiteral("importacao-xml-boletim-escolhido"));

    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    // A return is saved under the client and without a supplier, shown as a dash. The final R is
    // the refund that the card payment calls for.
    EXPECT_EQ(valor(QStringLiteral("SELECT NVL(TO_CHAR(codigo_fornecedor), '-') || '|' || codigo_cliente || '|' || regra_financeira_devolucao "
                                   "FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("-|9001|R"));
    // Just 501 carries the new invoice: the refused 502 was not tied.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(id_boletim_ocorrencia_dev || ':' || nota_entrada, ' ') WITHIN GROUP (ORDER BY 1) "
                                   "FROM palun_ven.boletim_ocorrencia_dev WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("501:1"));
}

// A category that asks for a cattle purchase order: any rancher's order with a total is offered,
// newest first; the one kept after a deletion is tied to the invoice.
TEST_F(GravacaoImportacao, TheCattleOrderKeptIsTiedToTheInvoice) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET exige_ordem_compra_animais = 1 WHERE sequencial_categoria_entrada = 700"));
    // The rancher needs a row in three tables: the entity with the name, the rancher himself and
    // his property. The chosen order shows a name from the first and a description from the last.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, uf) VALUES (9500, 'João Pecuarista', "
                       "'F', '12345678909', 1, 'MS')"));
    sql(QStringLiteral("INSERT INTO palun_pec.pecuarista (id_entidade, cpf_cnpj) VALUES (9500, '12345678909')"));
    sql(QStringLiteral("INSERT INTO palun_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES (9501, 9500, 'Fazenda Boa Vista')"));
    // Order 802 is the newest but has a total of 0, so it must be missing. The other two are
    // expected as 801 from February and then 803 from January, which shows the order by date and
    // not by number, since 803 is the higher.
    for (const auto& [ordem, mes, total] : {std::tuple{801, 2, 1500.5}, {802, 3, 0.0}, {803, 1, 300.0}})
        sql(QStringLiteral("INSERT INTO palun_pec.ordem_compra_gado (id_ordem_compra_gado, id_pecuarista, id_propriedade_rural, codigo_empresa, "
                           "data_emissao, valor_total) VALUES (:1, 9500, 9501, 1, :2, :3)"),
            {ordem, core::VarFromDateTime(core::TDateTime::fromParts(2026, mes, 1)), total});
    auto& f = abreDuasParcelas();
    completa(f);
    ASSERT_TRUE(f.gbOrdemCompraAnimais->isVisible());
    escolhe(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("803"));
    screen::click(f.btnAdicionaOcAnimais);
    EXPECT_EQ(oferecidos(), (QStringList{QStringLiteral("801"), QStringLiteral("803")}));
    escolhe(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("801"));
    screen::click(f.btnAdicionaOcAnimais);
    // The deletion works on the current row, so 803 is made current first. It was added before
    // 801; otherwise the row added last would go.
    ASSERT_TRUE(f.RxMemoryOcAnimais->Locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 803));
    dialogs().expect(QStringLiteral("Confirma exclusão do registro selecionado?"), ui::mrYes);
    screen::click(f.btnExcluiOcAnimais);
    ASSERT_EQ(f.RxMemoryOcAnimais->RecordCount(), 1);
    db::MemTable& o = *f.RxMemoryOcAnimais;
    EXPECT_EQ(o.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).AsInteger(), 801);
    EXPECT_EQ(o.FieldByName(QStringLiteral("PECUARISTA")).AsString(), QStringLiteral("João Pecuarista"));
    EXPECT_EQ(o.FieldByName(QStringLiteral("PROPRIEDADE")).AsString(), QStringLiteral("Fazenda Boa Vista"));
    EXPECT_DOUBLE_EQ(o.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 1500.5);
    EXPECT_TRUE(modal().allRun());
    screen::snapshot(&f, QStringLiteral("importacao-xml-ordem-animais"));

    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Joined to the invoice by its number, so a link left behind for the deleted 803 would show up
    // in the same text.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(g.id_ordem_compra_animal, ',') WITHIN GROUP (ORDER BY 1) FROM "
                                   "palun_mat.nota_entrada_ordem_compra_gado g JOIN palun_mat.nota_entrada n ON n.sequencial_nota_entrada = "
                                   "g.sequencial_nota_entrada WHERE n.nota_entrada = '47428'")),
              QStringLiteral("801"));
}

// The detail opened on the new invoice once the list holds it, after the success message.
TEST_F(GravacaoImportacao, TheNewInvoiceIsHandedToTheListAndOpenedInTheDetail) {
    // The states as the document gives them (the list's rules check them against the key and the
    // company): the emitter in SP, the company in MG.
    sql(QStringLiteral("UPDATE palun_ven.entidade SET uf = 'SP' WHERE id_entidade = 9001"));
    // The state is kept both with the entity and with the supplier, and both are changed so that
    // they agree.
    sql(QStringLiteral("UPDATE palun_mat.fornecedor SET uf = 'SP' WHERE codigo_fornecedor = 9001"));
    sql(QStringLiteral("UPDATE palun_fis.empresa SET uf = 'MG' WHERE codigo_empresa = 1"));
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>(nullptr);
    screen::show(*F_Nota_Entrada_Novo);
    auto& f = abreDuasParcelas();
    completa(f);
    QString aberta;
    // Starts as true so that the test fails if the detail does not open at all: the script alone
    // can turn it to false.
    bool somenteLeitura = true;
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    // The parameter hides the fixture's form of the same name, so inside the script it means the
    // detail and not the import form.
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& form) {
        auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(form);
        aberta = d.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString();
        // Read-only would mean a table in browse state together with a disabled save button. The
        // detail must open ready for editing, so this has to come out false.
        somenteLeitura = d.MainTable->State() == db::DataSetState::Browse && !d.B_Grava->isEnabled();
        screen::click(d.B_Sair);
    });
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(modal().allRun());
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    EXPECT_EQ(aberta, nota);
    EXPECT_FALSE(somenteLeitura);
    // importa clears the pointer when the form is destroyed. A form merely closed and not yet
    // deleted is accepted as well.
    EXPECT_TRUE(!form || !form->isVisible());  // the import form closed itself
    EXPECT_FALSE(ImportandoXML);
    EXPECT_FALSE(ImportadoComInconsistencia);
    // Shows that the document's text was stored with the invoice, without comparing its content.
    EXPECT_NE(valor(QStringLiteral("SELECT NVL2(arquivo_xml, 'xml', '-') FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("-"));
    TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
    F_Nota_Entrada_Novo = nullptr;
    ui::Free(l);
}

// What the clerk edits beside the lines: the titles (an NF-e's stay as the document gives them,
// an advance as taken) and the distribution of the line of direct application.
TEST_F(GravacaoImportacao, TitlesAndTheDistributionOfTheCurrentLineAreEditedInTheirGrids) {
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (3101, 1, 3101, "
                       "'Material de consumo')"));
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (600, 'Linha de cereais')"));
    auto& f = abreDuasParcelas();
    completa(f);
    db::MemTable& t = *f.RxMTitulos;
    // An NF-e: "Inclui Titulo" and "Exclui Titulo" (hidden for it) do nothing.
    f.sbInserirTituloClick(f.sbInserirTitulo);
    // The handlers are called directly because the buttons are hidden for an NF-e and could not be
    // clicked. They must refuse by themselves, not rely on being out of sight.
    f.sbExcluirTituloClick(f.sbExcluirTitulo);
    EXPECT_EQ(t.RecordCount(), 2);
    // The supplier's search fills the name; a code of no supplier is refused.
    t.First();
    escolhe(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("9002"));
    ui::GridColumn& fornecedor = *f.grdTitulos->columnByField(QStringLiteral("Fornecedor"));
    // The search button of the column is pressed in code; the choice queued above fills the field
    // and, with it, the supplier's name.
    fornecedor.OnButtonClick(fornecedor);
    EXPECT_EQ(t.FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("Outro Fornecedor"));
    EXPECT_THROW(t.FieldByName(QStringLiteral("Fornecedor")).setAsFloat(7777), core::Exception);
    // Drops the edit with the chosen supplier and the refused code, so the title keeps its own
    // supplier for the rest of the test.
    t.Cancel();
    // An advance taken into the invoice: drawn in blue and not editable.
    t.Append();
    t.FieldByName(QStringLiteral("Fornecedor")).setAsFloat(9001);
    t.FieldByName(QStringLiteral("Valor")).setAsFloat(10);
    t.FieldByName(QStringLiteral("Adiantamento")).setAsInteger(1);
    t.Post();
    // EAbort ends the edit without a message, unlike the exceptions with a text thrown for wrong
    // codes.
    EXPECT_THROW(t.Edit(), core::EAbort);
    int azuis = 0;
    for (const ui::GridRow& r : f.grdTitulos->DisplayedRows()) {
        ui::CellStyle estilo;
        // Asks the grid's handler for the style of a row as a whole, with no column given. Of the
        // three titles one must be blue, the advance appended above.
        f.grdTitulos->OnGetCellStyle(r, nullptr, estilo);
        if (estilo.fontColor == QColor(Qt::blue)) ++azuis;
    }
    EXPECT_EQ(azuis, 1);

    // Material 9105 of direct application: its line shows the distribution, another line hides it.
    sql(QStringLiteral("UPDATE palun_mat.material SET aplicacao_direta = 1 WHERE codigo_material = 9105"));
    // Emptied and set again so that the line takes up the material's new setting, as in the test
    // of the refusals.
    poe(f, 5, "ProdutoPara", QString());
    poe(f, 5, "ProdutoPara", QStringLiteral("9105"));
    // Moving to another line is what hides or shows the distribution, so the test goes to item 1
    // first and then back to item 5.
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 1);
    EXPECT_FALSE(f.GBDistribuicao->isVisible());
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 5);
    ASSERT_TRUE(f.GBDistribuicao->isVisible());
    screen::click(f.BIncluirDistribuicao);
    db::MemTable& d = *f.RxMDistribuicaoCusto;
    ASSERT_EQ(d.RecordCount(), 1);
    // The new row is filled with the line's material and warehouse, so the clerk is left with
    // account, cost object and value.
    EXPECT_EQ(d.FieldByName(QStringLiteral("ProdutoPara")).AsString(), QStringLiteral("9105"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).AsInteger(), 1);
    d.Edit();
    // The refused code leaves the row in edit, and the next assignment can correct it without
    // calling Edit again.
    EXPECT_THROW(d.FieldByName(QStringLiteral("CodigoContaContabil")).setAsFloat(4999), core::Exception);
    d.FieldByName(QStringLiteral("CodigoContaContabil")).setAsFloat(3101);
    EXPECT_EQ(d.FieldByName(QStringLiteral("ContaContabil")).AsString(), QStringLiteral("Material de consumo"));
    EXPECT_THROW(d.FieldByName(QStringLiteral("CodigoObjetoCusto")).setAsString(QStringLiteral("601")), core::Exception);
    d.FieldByName(QStringLiteral("CodigoObjetoCusto")).setAsString(QStringLiteral("600"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("ObjetoCusto")).AsString(), QStringLiteral("Linha de cereais"));
    // An account needs a value.
    try {
        d.Post();
        ADD_FAILURE() << "posted without a value";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("É necessário informar o Valor! "));
    }
    // The failed Post kept the row in edit with account and cost object in place, so the missing
    // value is enough for the second try.
    d.FieldByName(QStringLiteral("Valor")).setAsFloat(12.5);
    d.Post();
    screen::snapshot(&f, QStringLiteral("importacao-xml-distribuicao"));
    screen::click(f.BExcluirDistribuicao);
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_TRUE(modal().allRun());
}

// The Multi CT-e feed's import of one CT-e, nobody at the screen.
class MultiCTeImportacao : public ImportacaoXML {
protected:
    // Prepares category 881, the stock row of its material 9201 and the account and cost object
    // with the descriptions that dados names. The purchase invoice list is not opened here; the
    // tests that need the close open it themselves.
    void SetUp() override {
        ImportacaoXML::SetUp();
        freteCTe(881, QStringLiteral("Fretes Multi CTe"), 0, QStringLiteral("FRETE"));
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (9201, 1, 1)"));
        // The feed's account and cost object, described as a typed one is.
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) "
                           "VALUES (3101, 1, 3101, 'Fretes sobre compras')"));
        sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (12, 'Logística')"));
    }
    // A complete request as the feed hands it over. Its key, issue date and category must agree
    // with the sample CT-e and with SetUp; tests that need another document replace XML in the
    // returned copy.
    TImportacaoMultiCTe dados() {
        TImportacaoMultiCTe d;
        d.CodigoEmpresa = 1;
        d.UfEmpresa = QStringLiteral("SP");
        d.nChaveAcesso = QLatin1String(kChaveCte300);
        d.MultiCte_CONTA = 3101;
        d.MultiCte_DESCR_CONTA_CONTABIL_MC = QStringLiteral("Fretes sobre compras");
        d.MultiCte_OBJETO_CUSTO = 12;
        d.MultiCte_DESCR_OBJETO_CUSTO_MC = QStringLiteral("Logística");
        d.XML = cteProc(cte300(), kChaveCte300);
        d.DataEmissao = QDate(2012, 1, 6);
        d.DataEntrada = QDate(2026, 3, 9);
        d.CategoriaEntrada = 881;
        return d;
    }
    // An inventory of the freight's product finished after the entry date refuses the close.
    void inventarioRecusaFechamento() {
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET atualiza_estoque_entrada = 'N' WHERE sequencial_categoria_entrada = 881"));
        // The inventory counts products while the invoice holds materials. This row joins product
        // 3201 to the freight's material 9201, and without it the inventory would not concern the
        // invoice.
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (3201, 9201, 'Frete')"));
        // Deleted before it is inserted, so that the company has one row of parameters whatever
        // the database held.
        sql(QStringLiteral("DELETE FROM palun_pcp.parametros WHERE codigo_empresa = 1"));
        sql(QStringLiteral("INSERT INTO palun_pcp.parametros (codigo_empresa, utiliza_data_base_inventario) VALUES (1, 0)"));
        // The count ends on 20/03/2026, after the entry date of 09/03/2026. That order of dates is
        // what refuses the close.
        sql(QStringLiteral("INSERT INTO palun_pcp.inventario (id_inventario, codigo_empresa, codigo_almoxarifado, situacao, data_fim_contagem) "
                           "VALUES (901, 1, 1, 2, :1)"),
            {core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 20))});
        sql(QStringLiteral("INSERT INTO palun_pcp.inventario_produto (id_inventario_produto, id_inventario, sequencial_produto) VALUES (1, 901, 3201)"));
    }
};

TEST_F(MultiCTeImportacao, TheFeedsCTeBecomesAnInvoiceWithTheFeedsCostRow) {
    ImportaMultiCTe(dados());
    // The flag tells the form that nobody is at the screen. It must be lowered again after the
    // run, or a later import by the clerk would behave as an automatic one.
    EXPECT_FALSE(ImportacaoAutomatica);
    const QString nota = db::selectValue(banco->conn(), QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada "
                                                                      "WHERE nota_entrada = '4' AND especie = 'CTe'"))
                             .toString();
    ASSERT_FALSE(nota.isEmpty());
    // One item holds the whole freight: material 9201 with CFOP 2353 and the CT-e's 2300.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT codigo_material || '|' || codigo_natureza_operacao || '|' || valor_mercadoria "
                                                           "FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota)
                  .toString(),
              QStringLiteral("9201|2353|2300"));
    // The cost row carries the account 3101 and object 12 of the request for the full 2300, in
    // warehouse 1. No one typed a distribution.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT codigo_material || '|' || codigo_almoxarifado || '|' || codigo_empenho || '|' || "
                                                           "codigo_objeto_custo || '|' || valor FROM palun_mat.objeto_custo_item_entrada "
                                                           "WHERE sequencial_nota_entrada = ") + nota)
                  .toString(),
              QStringLiteral("9201|1|3101|12|2300"));
    // The freight description already had its parameter: none is added.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.parametro_import_xml_cte")), 1);

    // A second CT-e of an inactive carrier (the first one's key taken off, so that the document
    // counts as another): the run ends with the import's message, nothing written.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET chave_acesso_nfe = NULL WHERE sequencial_nota_entrada = ") + nota);
    // The carrier is made inactive after a successful run, so this change alone explains the
    // refusal.
    sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 9001"));
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    try {
        ImportaMultiCTe(dados());
        ADD_FAILURE() << "imported for an inactive carrier";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao importar nota 4 -  - Atenção! Esse Fornecedor encontra-se inativado no Sistema. "
                                              "Verificar o Cadastro de Entidades!"));
    }
    // The flag must also come down when the run ends by an exception, which a plain assignment
    // after the save would miss.
    EXPECT_FALSE(ImportacaoAutomatica);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
}

// The feed handing the same CT-e twice: the second run is refused inside the save, nothing written.
TEST_F(MultiCTeImportacao, TheSameCTeFromTheFeedIsNotImportedTwice) {
    // Both runs use the same request and nothing is changed between them, so the key stored by the
    // first is the reason for the second's refusal.
    ImportaMultiCTe(dados());
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    const int itens = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada"));
    try {
        ImportaMultiCTe(dados());
        ADD_FAILURE() << "imported the same CT-e twice";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao importar nota 4 - Uma nota de entrada com esta chave de acesso já existe "
                                                          "cadastrada no sistema\r\n\r\nDocumento: 4\r\n")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(ImportacaoAutomatica);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada")), itens);
}

// The CT-e the feed imported, chosen again as a file in the chooser and saved by the clerk: the
// save refuses it inside its transaction, nothing written.
TEST_F(MultiCTeImportacao, TheFeedsCTeChosenAgainAsAFileIsNotImportedTwice) {
    ImportaMultiCTe(dados());
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    const int itens = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada"));
    const int titulos = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("frete.xml"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cteProc(cte300(), kChaveCte300));
    }
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET xml_host = '127.0.0.1', xml_porta = 1, xml_senha = 'x', xml_usuario = 'compras', "
                       "xml_grupo = 'matriz' WHERE codigo_empresa = 1"));
    TF_Dados_XML_Novo* escolha = ui::CreateForm<TF_Dados_XML_Novo>(nullptr);
    bool salvou = false;
    // The scripts are nested as the windows are: the import form opens from within the chooser's
    // click, so its script is queued inside the chooser's.
    modal().expect(QStringLiteral("F_Dados_XML_Novo"), [&](ui::Form&) {
        screen::click(escolha->RGPTIPO->Buttons(1));
        screen::typeAndLeave(escolha->edt_ChaveAcesso, arquivo);
        modal().expect(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"), [&](ui::Form& form) {
            auto& f = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(form);
            screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
            // Emptied first, since the field may already hold a category and the typed digits must
            // not be added to it.
            f.edt_CategoriaEntrada->setText({});
            screen::typeAndLeave(f.edt_CategoriaEntrada, QStringLiteral("881"));
            screen::click(f.B_Grava);
            // Says that the press was reached, not that it saved. Whether the save was refused is
            // read from errors and the counts below.
            salvou = true;
            // A refused save leaves the form open. It has to be dismissed, or the modal call would
            // not return to the chooser.
            f.abandonModal(ui::mrCancel);
        });
        screen::click(escolha->B_Importa);
        screen::click(escolha->B_Sair);
    });
    // Opens the chooser modally and runs the scripts queued above; the lines after it see the
    // finished attempt.
    escolha->ImportaXML(nullptr, 1);
    ui::Free(escolha);
    EXPECT_TRUE(salvou);
    EXPECT_TRUE(modal().allRun());
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Erro ao importar nota 4 - Uma nota de entrada com esta chave de acesso já existe "
                                                         "cadastrada no sistema\r\n\r\nDocumento: 4\r\n")))
        << errors.front().toStdString();
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada")), itens);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar")), titulos);
}

// A CT-e of a category that relates documents: each transported NF-e is linked to the new
// invoice as the company's outgoing or incoming invoice, or as not found.
TEST_F(MultiCTeImportacao, TheTransportedInvoicesAreLinkedByTheirKeys) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET relacionar_documentos = 1 WHERE sequencial_categoria_entrada = 881"));
    const QString saida = QStringLiteral("41120181639791000104550010000012341000012345");
    const QString entrada = QStringLiteral("41120181639791000104550020000056781000056780");
    // Both have a closed purchase invoice (the check before the save); only the first is one of the company's NF-e.
    testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = 1234, .situacao = QStringLiteral("F"), .chave = saida});
    testing_support::grava(banco->conn(), {.sequencial = 9101, .numero = 5678, .situacao = QStringLiteral("F"), .chave = entrada});
    // Makes the first key one of the company's own outgoing NF-e, with 7001 as its invoice. The
    // second key gets no such row.
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, chave_acesso, tipo_documento, sequencial_nota) "
                       "VALUES (1, 1, :1, 1, 7001)"),
        {saida});
    TImportacaoMultiCTe d = dados();
    QByteArray xml = cte300();
    xml = inserido(xml, "</infCarga>",
                   "<infDoc><infNFe><chave>41120181639791000104550010000012341000012345</chave></infNFe>"
                   "<infNFe><chave>41120181639791000104550020000056781000056780</chave></infNFe></infDoc>");
    d.XML = cteProc(xml, kChaveCte300);
    ImportaMultiCTe(d);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT LISTAGG(NVL(tipo, '-') || ':' || NVL(modelo, '-') || ':' || "
                                                           "NVL(TO_CHAR(nota_saida_relacionada), '-') || ':' || NVL(chave_acesso, '-'), ' ') "
                                                           "WITHIN GROUP (ORDER BY id_nota_entrada_documentos) FROM palun_mat.nota_entrada_documentos"))
                  .toString(),
              QStringLiteral("S:NFE:7001:") + saida + QStringLiteral(" I:-:-:-"));
}

// A CT-e's transported invoices must be entered and closed first: nothing is written otherwise.
TEST_F(MultiCTeImportacao, ATransportedInvoiceNotEnteredOrNotClosedStopsTheImport) {
    const QString chave = QStringLiteral("41120181639791000104550010000012341000012345");
    TImportacaoMultiCTe d = dados();
    d.XML = cteProc(inserido(cte300(), "</infCarga>",
                             "<infDoc><infNFe><chave>41120181639791000104550010000012341000012345</chave></infNFe></infDoc>"),
                    kChaveCte300);
    // The cases build on one another and are not undone: the first finds nothing under the key,
    // the second adds the invoice still open under that key.
    const struct {
        const char* nome;
        std::function<void()> prepara;
        QString mensagem;
    } casos[] = {
        {"not entered", [] {},
         QStringLiteral("Atenção! Não foi encontrada a Nota de Entrada correspondente a Nota informada em \"Documentos Referenciados\"!\r"
                        "Chave de acesso: ") + chave + QStringLiteral("\rÉ necessário fazer a entrada dessa nota primeiro.")},
        {"entered, still open",
         [&] { testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = 1234, .situacao = QStringLiteral("A"), .chave = chave}); },
         QStringLiteral("Atenção! A Nota de Entrada correspondente a Nota informada em \"Documentos Referenciados\" não está \"FECHADA\"!\r"
                        "Chave de acesso: ") + chave + QStringLiteral("\rÉ necessário fechar essa nota primeiro.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs before the count, because the second case itself stores an invoice that must not be
        // taken for one written by the import.
        c.prepara();
        const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
        try {
            ImportaMultiCTe(d);
            ADD_FAILURE() << "imported";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
    }
}

// With the purchase-invoice list open the CT-e is handed over and closed; a close that fails
// leaves the committed invoice, its text and the list on it, and ends the run with the reason.
TEST_F(MultiCTeImportacao, AFailedCloseEndsTheRunAsImportedWithInconsistencies) {
    // The feed runs from the list the host opened.
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>(nullptr);
    screen::show(*F_Nota_Entrada_Novo);
    inventarioRecusaFechamento();
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    QString mensagem;
    try {
        // No failure is added for a run that does not throw: the message then stays empty and the
        // first expectation below fails.
        ImportaMultiCTe(dados());
    } catch (const core::Exception& e) {
        mensagem = e.Message();
    }
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Multi CTe importado com inconsistências"))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Inventário 901"))) << mensagem.toStdString();
    // It says the invoice is in and stayed open, and why.
    EXPECT_TRUE(mensagem.contains(QStringLiteral("A nota foi importada e permaneceu aberta: "))) << mensagem.toStdString();
    EXPECT_FALSE(ImportacaoAutomatica);
    EXPECT_FALSE(ImportandoXML);
    // Unlike the two flags above, this one stays set after the run and tells the caller how it
    // ended.
    EXPECT_TRUE(ImportadoComInconsistencia);
    // Committed once, open, with its text; the list holds it and the detail points at it.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas + 1);
    const QString nota = db::selectValue(banco->conn(), QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada "
                                                                      "WHERE nota_entrada = '4' AND especie = 'CTe'"))
                             .toString();
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT situacao || '|' || NVL2(arquivo_xml, 'xml', '-') FROM palun_mat.nota_entrada "
                                                           "WHERE sequencial_nota_entrada = ") + nota)
                  .toString(),
              QStringLiteral("A|xml"));
    db::Query& lista = *F_Nota_Entrada_Novo->Q_Nota_Entrada;
    ASSERT_TRUE(lista.Active());
    // The list has been narrowed to the new invoice, although the database holds others.
    EXPECT_EQ(lista.RecordCount(), 1);
    EXPECT_EQ(lista.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString(), nota);
    // The sequence is a double. Format f without decimals writes it as plain digits, where the
    // default format could turn to an exponent for long numbers.
    EXPECT_EQ(QString::number(F_Nota_Entrada_Detalhe_Novo->SequenceNotaEntradaImportacao, 'f', 0), nota);
    TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
    F_Nota_Entrada_Novo = nullptr;
    ui::Free(l);
}

// On screen, the same refused close: the clerk reads that the invoice is in and stayed open, and
// why, instead of a success; the detail then opens on it.
TEST_F(MultiCTeImportacao, OnScreenAFailedCloseSaysTheInvoiceStayedOpenAndWhy) {
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>(nullptr);
    screen::show(*F_Nota_Entrada_Novo);
    inventarioRecusaFechamento();
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    auto& f = cria(cteProc(cte300(), kChaveCte300), QStringLiteral("CTE"));
    f.nChaveAcesso = QLatin1String(kChaveCte300);
    screen::show(f);
    // The date is typed before the category, whose old text is cleared so that 881 stands alone.
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    f.edt_CategoriaEntrada->setText({});
    screen::typeAndLeave(f.edt_CategoriaEntrada, QStringLiteral("881"));
    // One message: the import's, saying the invoice stayed open and what the close refused.
    dialogs().expect(QStringLiteral("Documento 4 - Importado com inconsistências!\rA nota foi importada e permaneceu aberta: "));
    // Set by the script, to prove that the detail still opens after a close that failed.
    bool detalhe = false;
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& d) {
        detalhe = true;
        screen::click(static_cast<TF_Nota_Entrada_Detalhe_Novo&>(d).B_Sair);
    });
    // The same steps as importa, which belongs to the other fixture: press, let the deletion
    // happen, and drop the pointer if the form is gone.
    QPointer<QObject> vivo(&f);
    screen::click(f.B_Grava);
    screen::settle();
    if (!vivo) form = nullptr;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // A second message, such as a success or a separate one from the close, would be an error
    // here: the import's message alone reports both facts.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().front().text.contains(QStringLiteral("existe o Inventário 901 finalizado com data posterior a data de Entrada da Nota.")))
        << dialogs().messages().front().text.toStdString();
    EXPECT_TRUE(detalhe);
    EXPECT_TRUE(ImportadoComInconsistencia);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas + 1);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT situacao FROM palun_mat.nota_entrada WHERE nota_entrada = '4' AND especie = 'CTe'"))
                  .toString(),
              QStringLiteral("A"));
    TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
    F_Nota_Entrada_Novo = nullptr;
    ui::Free(l);
}

// The documents a category relates that have no key: a producer's paper note is matched by its
// number, series, date and value; each row carries only its own document.
TEST_F(MultiCTeImportacao, PaperNotesAreMatchedAmongTheProducersNotes) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET relacionar_documentos = 1 WHERE sequencial_categoria_entrada = 881"));
    // Two producer's notes with the same series and date. Note 100 is worth 250.00 and note 101 is
    // worth 80.00, so the documents below can agree with one and differ from the other in the
    // value alone.
    for (const auto& [id, numero, valor] : {std::tuple{61, 100, 250.0}, {62, 101, 80.0}})
        sql(QStringLiteral("INSERT INTO palun_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, numero_nota_fiscal_produtor, serie, especie, "
                           "data_emissao, valor_total) VALUES (:1, :2, '1', 'NFP', :3, :4)"),
            {id, numero, core::VarFromDateTime(core::TDateTime::fromParts(2026, 2, 5)), valor});
    auto& f = cria(cteProc(cte300(), kChaveCte300), QStringLiteral("CTE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    screen::typeAndLeave(f.edt_CategoriaEntrada, QStringLiteral("881"));
    // An invoice for the links to belong to. The documents are saved by a direct call further
    // down, without going through a complete import.
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9100});
    db::MemTable& r = *f.RxMemoryDocRelacionados;
    // Removes what loading the CT-e may have put there, so that the three rows added below are the
    // only ones saved.
    r.EmptyTable();
    // 100 of its value (found), 101 of another value (not found), a model 55 without key.
    const struct {
        const char* mod;
        int numero;
        const char* valor;
    } docs[] = {{"04", 100, "250.00"}, {"04", 101, "99.00"}, {"55", 102, "10.00"}};
    for (const auto& d : docs) {
        r.Append();
        // The rows are filled as texts, the way the form keeps date and value, so the matching has
        // to convert them.
        r.FieldByName(QStringLiteral("Mod")).setAsString(QLatin1String(d.mod));
        r.FieldByName(QStringLiteral("Nota")).setAsInteger(d.numero);
        r.FieldByName(QStringLiteral("DataEmissao")).setAsString(QStringLiteral("05/02/2026"));
        r.FieldByName(QStringLiteral("especie")).setAsString(QStringLiteral("NFP"));
        r.FieldByName(QStringLiteral("serie")).setAsString(QStringLiteral("1"));
        r.FieldByName(QStringLiteral("Valor")).setAsString(QLatin1String(d.valor));
        r.Post();
    }
    f.gravaDocumentosReferenciados(nota);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT LISTAGG(NVL(tipo, '-') || ':' || NVL(modelo, '-') || ':' || "
                                                           "NVL(TO_CHAR(id_nota_fiscal_produtor), '-') || ':' || NVL(numero_documento, '-') || ':' || "
                                                           "NVL(serie, '-') || ':' || NVL(data_emissao, '-'), ' ') WITHIN GROUP (ORDER BY "
                                                           "id_nota_entrada_documentos) FROM palun_mat.nota_entrada_documentos")),
              QStringLiteral("R:NFP:61:-:-:- I:NFP:-:101:1:05/02/2026 -:-:-:-:-:-"));
}

// A CT-e's titles by hand: "Inclui Titulo" adds one of the carrier due on the issue date, "Exclui Titulo" takes it away.
TEST_F(MultiCTeImportacao, ACTesTitleIsAddedAndDeletedByHand) {
    auto& f = cria(cteProc(cte300(), kChaveCte300), QStringLiteral("CTE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    screen::typeAndLeave(f.edt_CategoriaEntrada, QStringLiteral("881"));
    db::MemTable& t = *f.RxMTitulos;
    // Taken after the category is confirmed, because that step may make titles by itself. The
    // insertion and the deletion are measured from here.
    const int antes = t.RecordCount();
    screen::click(f.sbInserirTitulo);
    ASSERT_EQ(t.RecordCount(), antes + 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Valor")).AsFloat(), 0);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), QStringLiteral("0"));
    // A title added by hand starts on the CT-e's issue date with value 0 and number 0, for the
    // clerk to complete. Its supplier is the carrier.
    EXPECT_EQ(core::VarToDateTime(t.FieldByName(QStringLiteral("DataVencimento")).Value()).toDate(), QDate(2012, 1, 6));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fornecedor")).AsInteger(), 9001);
    EXPECT_EQ(t.FieldByName(QStringLiteral("RazaoSocial")).AsString(), f.L_Remetente->Caption());
    EXPECT_EQ(t.FieldByName(QStringLiteral("Adiantamento")).AsInteger(), 0);
    // The row just inserted is still the current one, so this deletes it and the count returns to
    // the start.
    screen::click(f.sbExcluirTitulo);
    EXPECT_EQ(t.RecordCount(), antes);
}

// The expense contract's instalment on the form, typed as the clerk does.
class ContratoImportacao : public CategoriaAlimentos {
protected:
    void SetUp() override {
        CategoriaAlimentos::SetUp();
        fornecedor(9002, QStringLiteral("11222333000181"), QStringLiteral("Outro Fornecedor"), QStringLiteral("SP"));
        // 501 of the supplier with two open titles; 502 of another supplier; 503 of the supplier
        // whose only open title belongs to another invoice.
        for (const auto& [c, f, d] : {std::tuple{501, 9001, "Manutenção"}, {502, 9002, "Outro contrato"}, {503, 9001, "Já faturado"}})
            sql(QStringLiteral("INSERT INTO palun_fin.contrato (id_contrato, descricao, codigo_fornecedor, codigo_empresa) VALUES (:1, :2, :3, 1)"),
                {c, QString::fromUtf8(d), f});
        // Four titles over three contracts. Contract 501 has two, so an instalment must be told
        // apart by its number: M-1 is due on 10/03/2026 and M-2 on 10/04/2026, the one title
        // placed in April.
        const struct {
            int titulo, contrato;
            const char* numero;
            int dia;
            double valor;
        } titulos[] = {{8001, 501, "M-1", 10, 150}, {8002, 501, "M-2", 10, 250.5}, {8003, 502, "O-1", 10, 90}, {8004, 503, "J-1", 10, 70}};
        for (const auto& t : titulos)
            sql(QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor, "
                               "data_vencimento, id_contrato, sequencial_nota_entrada) VALUES (:1, 1, 9001, :2, :3, :4, :5, :1)"),
                {t.titulo, QLatin1String(t.numero), t.valor,
                 core::VarFromDateTime(core::TDateTime::fromParts(2026, t.titulo == 8002 ? 4 : 3, t.dia)), t.contrato});
        testing_support::grava(banco->conn(), {.sequencial = 9100});
        // Ties title 8004 to a stored invoice. This alone makes contract 503 one with nothing
        // open, since its title is otherwise like the rest.
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET sequencial_titulo_pagar = 8004 WHERE sequencial_nota_entrada = 9100"));
    }
};

TEST_F(ContratoImportacao, OnlyTheSuppliersContractsWithSomethingOpenAreDescribed) {
    auto& f = abre();
    f.gbContratoDespesas->setVisible(true);  // as a category with an expense contract shows it
    // Contract 501 alone has both the right supplier and something open. 502 fails on the supplier
    // and 503 on the open title, and the last text is no number at all. A good case comes first,
    // so the later ones also show that its description is removed.
    const struct {
        const char* contrato;
        const char* descricao;
    } casos[] = {{"501", "Manutenção"}, {"502", ""}, {"503", ""}, {"abc", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contrato);
        screen::typeAndLeave(f.edtContrato, QLatin1String(c.contrato));
        EXPECT_EQ(f.txtContrato->Caption(), QString::fromUtf8(c.descricao));
    }
    EXPECT_TRUE(f.edtContrato->Text().isEmpty());  // an unreadable number clears the contract

    // The instalment typed: an open one gives its due date and value; another leaves them.
    f.edtContrato->setText(QStringLiteral("501"));
    // Enabled by hand because the contract was set without leaving its field, so the step that
    // would do it may not have run.
    f.edtParcela->setEnabled(true);
    screen::typeAndLeave(f.edtParcela, QStringLiteral("M-2"));
    EXPECT_EQ(f.NumeroTitulo, QStringLiteral("M-2"));
    EXPECT_EQ(f.edtDataVencimento->Date(), QDate(2026, 4, 10));
    // M-2 was chosen over M-1 of the same contract, so a search that took the contract's first
    // title would show 150,00 here.
    EXPECT_EQ(f.txtValor->Caption(), QStringLiteral("250,50"));
    f.edtParcela->setText({});
    // O-1 exists but belongs to contract 502. The number, date and value of M-2 must stay, and not
    // be emptied or replaced.
    screen::typeAndLeave(f.edtParcela, QStringLiteral("O-1"));
    EXPECT_EQ(f.NumeroTitulo, QStringLiteral("M-2"));
    EXPECT_EQ(f.txtValor->Caption(), QStringLiteral("250,50"));

    // A due date before the entry date is refused where the category asks for a contract.
    f.contrato_despesa = 1;
    dialogs().expect(QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento"));
    // The first of March lies before the entry date. The warning comes on leaving the field, and
    // the focus is then put back so that the clerk can correct the date.
    screen::typeAndLeave(f.edtDataVencimento, QStringLiteral("01032026"));
    EXPECT_TRUE(f.edtDataVencimento->hasFocus());
    screen::snapshot(&f, QStringLiteral("importacao-xml-contrato"));
}

}  // namespace
