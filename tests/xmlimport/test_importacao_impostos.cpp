// The supplier's tax values of every line of every real NF-e and CT-e, as the mapped lines of its form show
// them, against the document itself.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "platform/db/MemTable.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"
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

// The line's tax columns against the tax group of its det (or of the CT-e): each element the
// document writes, the value the line shows (the PIS base of the current layout takes the line's
// IPI as well).
void conferelinha(db::MemTable& linhas, xml::TXMLNode* imposto, bool pisComIpi) {
    const auto confere = [&](xml::TXMLNode* grupo, const char* elemento, const char* coluna, double acrescimo = 0) {
        const QString valor = texto(grupo, elemento);
        if (valor.isEmpty()) return;
        EXPECT_NEAR(linhas.FieldByName(QLatin1String(coluna)).AsFloat(), valor.toDouble() + acrescimo, 1e-6) << elemento << " -> " << coluna;
    };
    xml::TXMLNode* icms = primeiroElemento(filho(imposto, "ICMS"));  // none on a service line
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
    if (!filho(imposto, "PIS") && !filho(imposto, "COFINS")) {
        for (const char* c : {"ValorPIS", "ValorCofins"}) EXPECT_EQ(linhas.FieldByName(QLatin1String(c)).AsFloat(), 0) << c;
    }
}

class ImpostosDoDocumento : public CategoriaAlimentos {
protected:
    // The form of the layout, created as its creator does, shown, its entry date typed and the
    // category that translates nothing confirmed.
    ui::Form* mapeia(Forma forma, const QByteArray& bytes, bool cte, db::MemTable*& linhas) {
        ui::Form* aberto = criaForma(forma, bytes, cte);
        if (forma == Forma::Atual) {
            auto& f = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(*aberto);
            screen::show(f);
            screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
            confirma(f, QStringLiteral("702"));
            linhas = f.RxMemoryData.get();
            return aberto;
        }
        auto* f = static_cast<TF_DE_PARA_Produtos_Anterior*>(aberto);
        screen::show(*f);
        screen::typeAndLeave(f->edt_Data, QStringLiteral("09032026"));
        f->edt_CategoriaEntrada->setText({});
        screen::typeAndLeave(f->edt_CategoriaEntrada, QStringLiteral("702"));
        linhas = f->RxMemoryData.get();
        if (linhas->State() != db::DataSetState::Browse) linhas->Post();
        return aberto;
    }
};

// Category 702 translates nothing, so each line of every real document of every layout, in the
// form of its layout, keeps the document's own ICMS, ICMS ST, IPI, PIS and COFINS: each NF-e line
// those of its det, each CT-e line those of the CT-e.
TEST_F(ImpostosDoDocumento, EveryLineShowsTheDocumentsTaxBasesRatesAndValues) {
    using enum Forma;
    QSet<QString> fornecedores{QStringLiteral("34128745000152")};
    double proximo = 9500;
    for (const DocumentoReal& d : kDocumentosReais) {
        SCOPED_TRACE(d.arquivo);
        const bool cte = QByteArray(d.pasta).startsWith("cte");
        const QByteArray real = envelopado(d.pasta, d.arquivo);
        const QByteArray bytes = d.chaveRefeita ? comChaveDoDocumento(real) : real;
        xml::TXMLDocument lido;
        lido.LoadFromXML(bytes);
        lido.SetActive(true);
        xml::TXMLNode* inf = cte ? filho(filho(lido.DocumentElement(), "CTe"), "infCte") : filho(filho(lido.DocumentElement(), "NFe"), "infNFe");
        ASSERT_NE(inf, nullptr);
        const QString cnpj = texto(filho(inf, "emit"), "CNPJ");
        if (!fornecedores.contains(cnpj)) {
            fornecedores.insert(cnpj);
            fornecedor(proximo++, cnpj, QStringLiteral("Fornecedor ") + cnpj, texto(filho(filho(inf, "emit"), "enderEmit"), "UF"));
        }
        db::MemTable* linhas = nullptr;
        const std::unique_ptr<ui::Form, void (*)(ui::Form*)> libera(mapeia(d.forma, bytes, cte, linhas), [](ui::Form* f) { ui::Free(f); });
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        if (cte) {
            // One line per component of the service's value (one for the whole value in the current form).
            ASSERT_GT(linhas->RecordCount(), 0);
            for (linhas->First(); !linhas->Eof(); linhas->Next()) conferelinha(*linhas, filho(inf, "imp"), false);
            continue;
        }
        int vistos = 0;
        if (d.forma == Antiga) linhas->First();
        const xml::TXMLNodeList filhos = inf->ChildNodes();
        for (int i = 0; i < filhos.Count(); ++i) {
            xml::TXMLNode* det = filhos[i];
            if (det->nodeType() != xml::NodeType::Element || det->LocalName() != QLatin1String("det")) continue;
            ++vistos;
            const QString item = det->Attributes(QStringLiteral("nItem"));
            SCOPED_TRACE(item.toStdString());
            // The oldest form numbers no line: its lines follow the document's.
            if (d.forma == Antiga) {
                ASSERT_FALSE(linhas->Eof());
            } else {
                ASSERT_TRUE(linhas->Locate(QStringLiteral("id_item"), item.toInt()));
            }
            conferelinha(*linhas, filho(det, "imposto"), d.forma == Atual);
            if (d.forma == Antiga) linhas->Next();
        }
        EXPECT_GT(vistos, 0);
        EXPECT_EQ(linhas->RecordCount(), vistos);
    }
}

}  // namespace
