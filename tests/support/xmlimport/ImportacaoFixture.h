#pragma once
// The import form on the demo data, with the real documents of the shared fixtures and the
// suppliers, materials and mapping rows a test names.
#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/PesquisaForm.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QEvent>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <utility>
#include "TestPaths.h"

namespace testing_importacao {

// The bytes of ../shared/fixtures/<folder>/<name>.
inline QByteArray documento(const char* pasta, const char* nome) {
    QFile f(testpaths::fixture(QStringLiteral("/")) + QLatin1String(pasta) + QLatin1Char('/') + QLatin1String(nome));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << pasta << '/' << nome;
    return f.readAll();
}

// A published sample whose access key disagrees with its own fields (a made-up check digit, an
// edited issue date), with the key made from them: state, issue month, issuer, model, series and
// number, then the key's own emission type and code and a right check digit. The new key replaces
// the old one wherever the file writes it, and a protocol naming another key (the 2.00 sample's)
// is made the document's; every other byte is the file's own.
inline QByteArray comChaveDoDocumento(QByteArray xml) {
    const QString texto = QString::fromUtf8(xml);
    const auto campo = [&texto](const QString& padrao) {
        const auto m = QRegularExpression(padrao).match(texto);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString antiga = campo(QStringLiteral("<inf(?:NFe|Cte)[^>]*Id=\"(?:NFe|CTe)?([0-9]{44})\""));
    EXPECT_EQ(antiga.size(), 44) << "no key in the sample";
    if (antiga.size() != 44) return xml;
    QString emissao = campo(QStringLiteral("<dhEmi>([0-9-]{10})"));
    if (emissao.isEmpty()) emissao = campo(QStringLiteral("<dEmi>([0-9-]{10})"));
    const auto zeros = [](const QString& v, int n) { return v.rightJustified(n, QLatin1Char('0')); };
    const QString chave43 = zeros(campo(QStringLiteral("<cUF>([0-9]+)</cUF>")), 2) + emissao.mid(2, 2) + emissao.mid(5, 2) +
                            zeros(campo(QStringLiteral("<emit>\\s*<CNPJ>([0-9]+)</CNPJ>")), 14) +
                            zeros(campo(QStringLiteral("<mod>([0-9]+)</mod>")), 2) + zeros(campo(QStringLiteral("<serie>([0-9]+)</serie>")), 3) +
                            zeros(campo(QStringLiteral("<n(?:NF|CT)>([0-9]+)</n(?:NF|CT)>")), 9) + antiga.mid(34, 9);
    EXPECT_EQ(chave43.size(), 43) << chave43.toStdString();
    const QByteArray nova = (chave43 + DigitoModulo11(chave43, 9, false)).toLatin1();
    xml.replace(antiga.toLatin1(), nova);
    static const QRegularExpression protocolo(QStringLiteral("<(ch(?:NFe|CTe))>[0-9]*</ch(?:NFe|CTe)>"));
    const auto m = protocolo.match(QString::fromUtf8(xml));
    if (m.hasMatch()) xml.replace(m.captured(0).toUtf8(), "<" + m.captured(1).toLatin1() + ">" + nova + "</" + m.captured(1).toLatin1() + ">");
    return xml;
}

// A bare CTe in the processed envelope; the protocol is made up, the document's bytes are the file's own.
inline QByteArray cteProc(QByteArray cte, const QByteArray& chave) {
    if (cte.startsWith("<?xml")) cte = cte.mid(cte.indexOf("?>") + 2);
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cteProc versao=\"3.00\" "
                      "xmlns=\"http://www.portalfiscal.inf.br/cte\">") +
           cte.trimmed() + "<protCTe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><chCTe>" + chave +
           "</chCTe><nProt>143120000000004</nProt><cStat>100</cStat></infProt></protCTe></cteProc>";
}

// The authority's protocol of an NF-e (made up): of the document's own key, with the status given.
inline QByteArray protNFe(const QByteArray& nfe, const char* status = "100", const char* motivo = "Autorizado o uso da NF-e") {
    const auto m = QRegularExpression(QStringLiteral("<infNFe[^>]*Id=\"(?:NFe)?([0-9]{44})\"")).match(QString::fromUtf8(nfe));
    return QByteArray("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>teste</verAplic><chNFe>") + m.captured(1).toLatin1() +
           "</chNFe><dhRecbto>2018-08-13T10:00:00-03:00</dhRecbto><nProt>135180000000001</nProt><cStat>" + status + "</cStat><xMotivo>" +
           motivo + "</xMotivo></infProt></protNFe>";
}

// A bare document in the processed envelope of its kind (an NF-e's envelope with its protocol);
// the protocol is made up.
inline QByteArray envelopado(const char* pasta, const char* arquivo) {
    QByteArray xml = documento(pasta, arquivo);
    const bool cte = QByteArray(pasta).startsWith("cte");
    if (xml.contains(cte ? "<cteProc" : "<nfeProc")) {
        // An envelope that lacks its protocol gets one too.
        if (!cte && !xml.contains("<protNFe")) xml.insert(xml.lastIndexOf("</nfeProc>"), protNFe(xml));
        return xml;
    }
    if (xml.startsWith("<?xml")) xml = xml.mid(xml.indexOf("?>") + 2);
    const QByteArray versao = QByteArray(pasta).endsWith("400") ? "4.00" : QByteArray(pasta).endsWith("310") ? "3.10" : "2.00";
    if (cte) {
        const auto id = QRegularExpression(QStringLiteral("<infCte[^>]*Id=\"CTe([0-9]{44})\"")).match(QString::fromUtf8(xml));
        return cteProc(xml, id.captured(1).toLatin1());
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc versao=\"" + versao + "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
           xml.trimmed() + protNFe(xml) + "</nfeProc>";
}

// The text with `trecho` put right after the first `marca`.
inline QByteArray inserido(QByteArray texto, const char* marca, const char* trecho) {
    const qsizetype em = texto.indexOf(marca);
    EXPECT_GE(em, 0) << marca;
    return em < 0 ? texto : texto.insert(em + qsizetype(qstrlen(marca)), trecho);
}

// The document with an insurance (vSeg) of `seguro` on its first line and in its totals, its
// total, instalments and payments raised from `total` to `novoTotal`; every other byte is the
// file's own (the samples write vSeg 0.00 in the totals and none on the lines).
inline QByteArray comSeguro(QByteArray xml, const char* seguro, const char* total, const char* novoTotal) {
    const qsizetype linha = xml.indexOf("<indTot>");
    EXPECT_GE(linha, 0) << "no line";
    if (linha >= 0) xml.insert(linha, QByteArray("<vSeg>") + seguro + "</vSeg>");
    EXPECT_TRUE(xml.contains("<vSeg>0.00</vSeg>")) << "no insurance in the totals";
    xml.replace("<vSeg>0.00</vSeg>", QByteArray("<vSeg>") + seguro + "</vSeg>");
    for (const char* tag : {"vNF", "vDup", "vPag"})
        xml.replace(QByteArray("<") + tag + ">" + total + "</" + tag + ">", QByteArray("<") + tag + ">" + novoTotal + "</" + tag + ">");
    return xml;
}

// The CT-e 3.00 sample, its key's check digit (7 in the file) made right; the key as it then reads.
inline constexpr const char* kCte300 = "43120178408960000182570010000000041000000047-cte.xml";
inline constexpr const char* kChaveCte300 = "43120178408960000182570010000000041000000044";
inline QByteArray cte300() { return comChaveDoDocumento(documento("cte300", kCte300)); }

// The import form of each layout: the current one (NF-e 4.00, CT-e 3.00), V2 (NF-e 3.10, CT-e
// 2.00) and the oldest (NF-e 2.00, CT-e 1.04).
enum class Forma { Atual, V2, Antiga };

// Every real document of the shared fixtures, the form of its layout, and whether its published
// key disagrees with its own fields (comChaveDoDocumento makes it right).
struct DocumentoReal {
    const char* pasta;
    const char* arquivo;
    Forma forma;
    bool chaveRefeita;
};
inline constexpr DocumentoReal kDocumentosReais[] = {
    {"nfe400", "26180875335849000115550010000016871192213331-nfe.xml", Forma::Atual, false},
    {"nfe400", "35180834128745000152550010000474281920007498-nfe.xml", Forma::Atual, false},
    {"nfe400", "35180834128745000152550010000476861118934859-nfe.xml", Forma::Atual, false},
    {"nfe400", "42211275277525000178550030000276771368212013-procNFe.xml", Forma::Atual, false},
    {"nfe400", "NFe35200159594315000157550010000000012062777161.xml", Forma::Atual, false},
    {"nfe310", "11101284613439000180550010000004881093997017-nfeProt.xml", Forma::V2, true},
    {"nfe310", "35150300822602000124550010009923461099234656-nfe.xml", Forma::V2, false},
    {"nfe200", "43141087235172000122550010008660511960855863.xml", Forma::Antiga, true},
    {"nfe200", "35101158716523000119550010000000011003000000-nfe.xml", Forma::Antiga, false},
    {"cte300", kCte300, Forma::Atual, true},
    {"cte200", "cte_v200.xml", Forma::V2, false},
    {"cte104", "35121268252816000146570010000016161002008470-procCte.xml", Forma::Antiga, false},
    {"cte104", "0008-cte.xml", Forma::Antiga, false},
};

// The next search list (first or fifth generation): its rows, each as its columns joined by
// " | ", go to the list handed back; the row whose first column reads `escolha` is confirmed,
// none cancels the list.
inline std::shared_ptr<QStringList> escolheNaLista(ui::ScriptedModalRunner& modal, const QString& lista, const QString& escolha) {
    auto valores = std::make_shared<QStringList>();
    modal.expect(lista, [valores, escolha](ui::Form& form) {
        db::Query* q = nullptr;
        if (auto* p = dynamic_cast<TF_PesquisaGlobal*>(&form)) q = p->Query.get();
        if (auto* p = dynamic_cast<TPesquisaForm*>(&form)) q = p->Query.get();
        ASSERT_NE(q, nullptr);
        bool achou = false;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList colunas;
            for (int i = 0; i < q->FieldCount(); ++i) colunas << q->Fields(i).AsString().trimmed();
            *valores << colunas.join(QStringLiteral(" | "));
        }
        for (q->First(); !q->Eof() && !escolha.isEmpty(); q->Next())
            if (q->Fields(0).AsString() == escolha) {
                achou = true;
                break;
            }
        ui::SpeedButton* ok = nullptr;
        if (auto* p = dynamic_cast<TF_PesquisaGlobal*>(&form)) ok = achou ? p->B_OK : p->B_Cancela;
        if (auto* p = dynamic_cast<TPesquisaForm*>(&form)) ok = achou ? p->B_OK : p->B_Cancela;
        screen::click(ok);
    });
    return valores;
}

class ImportacaoXML : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
    }
    void TearDown() override {
        if (form) ui::Free(form);
        form = nullptr;
        banco.reset();
        screen::ScreenTest::TearDown();
    }

    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }

    // A sending entity with a supplier code; its id and code are `codigo`.
    void fornecedor(double codigo, const QString& cnpj, const QString& nome, const QString& uf, int simples = 0) {
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, uf, simples_nacional) "
                           "VALUES (:1, :2, 'J', :3, 1, :4, :5)"),
            {codigo, nome, cnpj, uf, simples});
        sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, uf) "
                           "VALUES (:1, :1, :2, :3, :4)"),
            {codigo, nome, cnpj, uf});
    }

    // The CT-e fixture's carrier, its freight material and the category that takes its line in
    // through a CT-e import parameter described as `descricao`.
    void freteCTe(int categoria, const QString& nomeCategoria, int frete, const QString& descricao) {
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        fornecedor(9001, QStringLiteral("78408960000182"), QStringLiteral("Kerber e Cia"), QStringLiteral("SC"));
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, situacao, codigo_almoxarifado, "
                           "id_classificacao_fiscal) VALUES (9201, 'Frete sobre compras', 'UN', 'D', 1, 77)"));
        sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9201, 'UN', 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, frete) VALUES (:1, :2, :3)"),
            {categoria, nomeCategoria, frete});
        sql(QStringLiteral("INSERT INTO palun_mat.parametro_import_xml_cte (id_parametro_import_xml_cte, sequencial_categoria_entrada, "
                           "material_descricao_de, codigo_material, unidade_medida, cst_icms, aliquota_icms, cst_ipi, aliquota_ipi, "
                           "cst_pis_cofins, aliquota_pis, aliquota_cofins) VALUES (1, :1, :2, 9201, 'UN', '090', 12, '049', 0, "
                           "'70', 0, 0)"),
            {categoria, descricao});
        sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                           "VALUES ('FE', 2353, 'Aquisição de serviço de transporte', 'Aquisição de serviço de transporte', 'E')"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_natureza_operacao (sequencial_categoria_entrada, codigo_natureza_operacao_de, "
                           "codigo_natureza_operacao_para) VALUES (:1, '6353', 2353)"),
            {categoria});
    }

    // The form as a caller creates it, the document bound.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& cria(const QByteArray& xml, const QString& especie) {
        form = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr);
        F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = form;
        form->CodigoEmpresa = 1;
        form->UfEmpresa = QStringLiteral("SP");
        form->XMLDocument1.LoadFromXML(xml);
        form->ExecutaWS(especie);
        form->nEspecie = especie;
        return *form;
    }

    // The import form of the document's layout, created and bound as its creator does: the
    // current one, the V2 one or the oldest. The caller frees it; a refused document frees it here.
    ui::Form* criaForma(Forma forma, const QByteArray& xml, bool cte) {
        const QString especie = cte ? QStringLiteral("CTE") : QStringLiteral("NFE");
        if (forma == Forma::Atual) {
            try {
                cria(xml, especie);
            } catch (...) {
                ui::Free(std::exchange(form, nullptr));
                throw;
            }
            return std::exchange(form, nullptr);
        }
        std::unique_ptr<ui::Form, screen::Liberador> guarda;
        if (forma == Forma::V2) {
            auto* v2 = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(nullptr);
            guarda.reset(v2);
            v2->CodigoEmpresa = 1;
            v2->UfEmpresa = QStringLiteral("SP");
            v2->XMLDocument1.LoadFromXML(xml);
            v2->ExecutaWS(especie);
        } else {
            auto* antiga = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(nullptr);
            guarda.reset(antiga);
            TContextoDadosXML c;
            c.RGPTIPO = cte ? 1 : 0;
            c.codEmpresa = 1;
            c.UfEmpresa = QStringLiteral("SP");
            antiga->DefineContexto(c);
            antiga->XMLDocument1.LoadFromXML(xml);
            antiga->ExecutaWS();
        }
        return guarda.release();
    }

    // The saved invoice's header as "parts|total|expenses": its products less the discounts plus
    // the accessory expenses, freight, IPI and ICMS ST, its total and its accessory expenses.
    QString partesDoCabecalho(const QString& nota) {
        return db::selectValue(banco->conn(),
                               QStringLiteral("SELECT TO_CHAR(NVL(total_produtos, 0) - NVL(descontos, 0) + NVL(despesas_acessorias, 0) + "
                                              "NVL(frete, 0) + NVL(valor_ipi, 0) + NVL(substituicao_icms, 0), 'FM99990.00') || '|' || "
                                              "TO_CHAR(valor_total, 'FM99990.00') || '|' || TO_CHAR(despesas_acessorias, 'FM99990.00') "
                                              "FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                               {nota})
            .toString();
    }
    // The accessory expenses of the saved invoice's items as "all|material's".
    QString despesasDosItens(const QString& nota, int material) {
        return db::selectValue(banco->conn(),
                               QStringLiteral("SELECT TO_CHAR(SUM(despesas_acessorias), 'FM99990.00') || '|' || TO_CHAR(MAX(CASE WHEN "
                                              "codigo_material = :1 THEN despesas_acessorias END), 'FM99990.00') FROM palun_mat.item_entrada "
                                              "WHERE sequencial_nota_entrada = :2"),
                               {material, nota})
            .toString();
    }

    // The item lines as (field values) in the set's order.
    QStringList coluna(const QString& campo) {
        QStringList valores;
        db::MemTable& t = *form->RxMemoryData;
        for (t.First(); !t.Eof(); t.Next()) valores << t.FieldByName(campo).AsString();
        return valores;
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* form = nullptr;
};

inline constexpr const char* kQuinoa = "35180834128745000152550010000474281920007498-nfe.xml";

// The supplier of the real document of six foods, three of its products mapped to own
// materials, and the categories that map its codes or use the entry-tax rules.
class CategoriaAlimentos : public ImportacaoXML {
protected:
    void SetUp() override {
        ImportacaoXML::SetUp();
        fornecedor(9001, QStringLiteral("34128745000152"), QStringLiteral("Alimentos Naturais Ltda"), QStringLiteral("RJ"));
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        // Own materials: two sold by the unit, one kept in kilograms and bought by the unit of 250 g.
        material(9101, QStringLiteral("Quinoa em grãos 100 g"), QStringLiteral("UN"));
        material(9102, QStringLiteral("Quinoa com vegetais 100 g"), QStringLiteral("UN"));
        material(9104, QStringLiteral("Granola tradicional"), QStringLiteral("KG"));
        sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9101, 'UN', 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9102, 'UN', 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9104, 'UN', 0.25)"));
        for (const auto& [m, c] : {std::pair{9101, "1208"}, {9102, "1210"}, {9104, "1078"}})
            sql(QStringLiteral("INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) VALUES (:1, 9001, :2)"), {m, QLatin1String(c)});
        // Category 700 maps the supplier's codes; 701 and 702 use the entry-tax rules.
        for (const auto& [c, d] : {std::pair{700, "Compra de alimentos"}, {701, "Compra de alimentos (regras)"}, {702, "Compra sem regra"}})
            sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (:1, :2)"),
                {c, QLatin1String(d)});
        sql(QStringLiteral("INSERT INTO palun_mat.depara_natureza_operacao (sequencial_categoria_entrada, codigo_natureza_operacao_de, codigo_natureza_operacao_para) VALUES (700, '6101', 2101)"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria (sequencial_categoria_entrada, codigo_st_de, codigo_st_para) VALUES (700, '000', '090')"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, codigo_situacao_ipi_para) VALUES (700, '053', '003')"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_st_pis_cofins (sequencial_categoria_entrada, codigo_st_pis_cofins_de, codigo_st_pis_cofins_para) VALUES (700, '01', '50')"));
        sql(QStringLiteral("UPDATE palun_fis.situacao_tributaria_pis_cofins SET aliq_pis_nao_cumulativo = 1.65, "
                           "aliq_cofins_nao_cumulativo = 7.6 WHERE codigo_situacao_pis_cofins = '50'"));
    }
    void material(int codigo, const QString& nome, const QString& unidade) {
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, situacao, "
                           "codigo_almoxarifado, aplicacao_direta, id_classificacao_fiscal) VALUES (:1, :2, :3, 'D', 1, 0, 50)"),
            {codigo, nome, unidade});
    }
    // The form shown over the document, the entry date typed.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& abre(const char* arquivo = kQuinoa) {
        auto& f = cria(documento("nfe400", arquivo), QStringLiteral("NFE"));
        screen::show(f);
        screen::typeAndLeave(f.edt_Data, QStringLiteral("10032026"));
        return f;
    }
    void confirma(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, const QString& categoria) {
        f.edt_CategoriaEntrada->setText({});
        screen::typeAndLeave(f.edt_CategoriaEntrada, categoria);
    }
    void automaticas() {
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = :1"),
            {core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 1))});
    }
};

// The document with its det elements written `copias` times, each copy numbered on.
inline QByteArray comLinhasRepetidas(QByteArray xml, int copias) {
    const qsizetype inicio = xml.indexOf("<det ");
    const qsizetype fim = xml.lastIndexOf("</det>") + 6;
    const QString dets = QString::fromUtf8(xml.mid(inicio, fim - inicio));
    static const QRegularExpression numero(QStringLiteral("nItem=\"([0-9]+)\""));
    const int porCopia = int(dets.count(QStringLiteral("<det ")));
    QString todos;
    for (int copia = 0; copia < copias; ++copia) {
        qsizetype ate = 0;
        for (auto it = numero.globalMatch(dets); it.hasNext();) {
            const auto m = it.next();
            todos += dets.mid(ate, m.capturedStart() - ate) + QStringLiteral("nItem=\"%1\"").arg(m.captured(1).toInt() + porCopia * copia);
            ate = m.capturedEnd();
        }
        todos += dets.mid(ate);
    }
    xml.replace(inicio, fim - inicio, todos.toUtf8());
    return xml;
}

// The document with at least `itens` lines, its det elements written again as often as needed.
inline QByteArray comItens(const QByteArray& xml, int itens) {
    const int porCopia = int(xml.count("<det "));
    EXPECT_GT(porCopia, 0) << "no line";
    return porCopia > 0 ? comLinhasRepetidas(xml, (itens + porCopia - 1) / porCopia) : xml;
}

// The captions a panel is painted with, each once in a row.
class Pinturas : public QObject {
public:
    explicit Pinturas(ui::Panel* painel) : painel_(painel) { painel->installEventFilter(this); }
    QStringList legendas;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == painel_ && e->type() == QEvent::Paint && (legendas.isEmpty() || legendas.back() != painel_->Caption()))
            legendas << painel_->Caption();
        return false;
    }

private:
    ui::Panel* painel_;
};

}  // namespace testing_importacao
