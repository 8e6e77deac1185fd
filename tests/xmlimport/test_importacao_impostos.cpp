// The supplier's tax values of every line of every real NF-e, as the mapped lines of its form show
// them, against the document itself.
#include "ImportacaoFixture.h"

#include "platform/db/MemTable.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include <QSet>

#include <memory>

namespace {

using namespace testing_importacao;

xml::TXMLNode* filho(xml::TXMLNode* no, const char* nome) {
    return no ? no->ChildNodes().FindNode(QString::fromLatin1(nome)) : nullptr;
}

xml::TXMLNode* primeiroElemento(xml::TXMLNode* no) {
    if (!no) return nullptr;
    const xml::TXMLNodeList filhos = no->ChildNodes();
    for (int i = 0; i < filhos.Count(); ++i)
        if (filhos[i]->nodeType() == xml::NodeType::Element) return filhos[i];
    return nullptr;
}

QString texto(xml::TXMLNode* no, const char* nome) {
    xml::TXMLNode* f = filho(no, nome);
    return f && f->IsTextElement() ? f->Text().trimmed() : QString();
}

// The line's tax columns against its det: each element the document writes, the value the line
// shows (the PIS base of the current layout takes the line's IPI as well).
void conferelinha(db::MemTable& linhas, xml::TXMLNode* det, bool pisComIpi) {
    const auto confere = [&](xml::TXMLNode* grupo, const char* elemento, const char* coluna, double acrescimo = 0) {
        const QString valor = texto(grupo, elemento);
        if (valor.isEmpty()) return;
        EXPECT_NEAR(linhas.FieldByName(QLatin1String(coluna)).AsFloat(), valor.toDouble() + acrescimo, 1e-6) << elemento << " -> " << coluna;
    };
    xml::TXMLNode* imposto = filho(det, "imposto");
    xml::TXMLNode* icms = primeiroElemento(filho(imposto, "ICMS"));
    const QString grupo = icms ? icms->LocalName() : QString();
    if (grupo == QLatin1String("ICMS40")) {
        confere(icms, "vICMSDeson", "ValorIcms");
    } else if (grupo.startsWith(QLatin1String("ICMSSN"))) {
        confere(icms, "pCredSN", "AliquotaIcms");
        confere(icms, "vCredICMSSN", "ValorIcms");
    } else {
        for (const auto& [e, c] : {std::pair{"vBC", "BaseCalculoIcms"}, {"pICMS", "AliquotaIcms"}, {"vICMS", "ValorIcms"},
                                   {"pRedBC", "ReducaoIcms"}, {"vBCST", "BaseCalculoIcmsST"}, {"pICMSST", "AliquotaIcmsST"},
                                   {"vICMSST", "ValorIcmsST"}})
            confere(icms, e, c);
    }
    xml::TXMLNode* ipi = filho(filho(imposto, "IPI"), "IPITrib");
    confere(ipi, "vBC", "BaseCalculoIPI");
    confere(ipi, "pIPI", "AliquotaIPI");
    confere(ipi, "vIPI", "ValorIPI");
    const double valorIpi = texto(ipi, "vIPI").toDouble();
    xml::TXMLNode* pis = primeiroElemento(filho(imposto, "PIS"));
    confere(pis, "vBC", "BaseCalculoPIS", pisComIpi ? valorIpi : 0);
    confere(pis, "pPIS", "AliquotaPis");
    confere(pis, "vPIS", "ValorPIS");
    xml::TXMLNode* cofins = primeiroElemento(filho(imposto, "COFINS"));
    confere(cofins, "vBC", "BaseCalculoCofins");
    confere(cofins, "pCOFINS", "AliquotaCofins");
    confere(cofins, "vCOFINS", "ValorCofins");
}

class ImpostosDoDocumento : public CategoriaAlimentos {};

// Category 702 translates nothing, so each line of every real NF-e of the current form (4.00)
// and of the V2 form (3.10) keeps the document's own ICMS, ICMS ST, IPI, PIS and COFINS.
TEST_F(ImpostosDoDocumento, EveryLineShowsTheDocumentsTaxBasesRatesAndValues) {
    const struct {
        const char* pasta;
        const char* arquivo;
    } documentos[] = {
        {"nfe400", "26180875335849000115550010000016871192213331-nfe.xml"},
        {"nfe400", kQuinoa},
        {"nfe400", "35180834128745000152550010000476861118934859-nfe.xml"},
        {"nfe400", "42211275277525000178550030000276771368212013-procNFe.xml"},
        {"nfe400", "NFe35200159594315000157550010000000012062777161.xml"},
        {"nfe310", "11101284613439000180550010000004881093997017-nfeProt.xml"},
        {"nfe310", "35150300822602000124550010009923461099234656-nfe.xml"},
    };
    QSet<QString> fornecedores{QStringLiteral("34128745000152")};
    double proximo = 9500;
    for (const auto& d : documentos) {
        SCOPED_TRACE(d.arquivo);
        const bool atual = QLatin1String(d.pasta) == QLatin1String("nfe400");
        const QByteArray bytes = documento(d.pasta, d.arquivo);
        xml::TXMLDocument lido;
        lido.LoadFromXML(bytes);
        lido.SetActive(true);
        xml::TXMLNode* inf = filho(filho(lido.DocumentElement(), "NFe"), "infNFe");
        ASSERT_NE(inf, nullptr);
        const QString cnpj = texto(filho(inf, "emit"), "CNPJ");
        if (!fornecedores.contains(cnpj)) {
            fornecedores.insert(cnpj);
            fornecedor(proximo++, cnpj, QStringLiteral("Fornecedor ") + cnpj, texto(filho(filho(inf, "emit"), "enderEmit"), "UF"));
        }
        ui::Form* aberto = nullptr;
        db::MemTable* linhas = nullptr;
        if (atual) {
            auto& f = cria(bytes, QStringLiteral("NFE"));
            screen::show(f);
            screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
            confirma(f, QStringLiteral("702"));
            aberto = &f;
            linhas = f.RxMemoryData.get();
            form = nullptr;
        } else {
            auto* v2 = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(nullptr);
            v2->XMLDocument1.SetActive(false);
            v2->XMLDocument1.LoadFromXML(bytes);
            v2->ExecutaWS(QStringLiteral("NFE"));
            v2->CodigoEmpresa = 1;
            v2->UfEmpresa = QStringLiteral("SP");
            screen::show(*v2);
            screen::typeAndLeave(v2->edt_Data, QStringLiteral("09032026"));
            v2->edt_CategoriaEntrada->setText({});
            screen::typeAndLeave(v2->edt_CategoriaEntrada, QStringLiteral("702"));
            aberto = v2;
            linhas = v2->RxMemoryData.get();
        }
        const std::unique_ptr<ui::Form, void (*)(ui::Form*)> libera(aberto, [](ui::Form* f) { ui::Free(f); });
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        int vistos = 0;
        const xml::TXMLNodeList filhos = inf->ChildNodes();
        for (int i = 0; i < filhos.Count(); ++i) {
            xml::TXMLNode* det = filhos[i];
            if (det->nodeType() != xml::NodeType::Element || det->LocalName() != QLatin1String("det")) continue;
            ++vistos;
            const QString item = det->Attributes(QStringLiteral("nItem"));
            SCOPED_TRACE(item.toStdString());
            ASSERT_TRUE(linhas->Locate(QStringLiteral("id_item"), item.toInt()));
            conferelinha(*linhas, det, atual);
        }
        EXPECT_GT(vistos, 0);
        EXPECT_EQ(linhas->RecordCount(), vistos);
    }
}

}  // namespace
