// Releasing records: arrays of records first, position by position, then the record,
// decimal and dateTime elements, each in wire order; whole trees without leaks.
#include "proxies/fiscal/WSCTe.h"
#include "proxies/fiscal/WSMDFe.h"
#include "tests/proxies/Records.h"

#include <gtest/gtest.h>

namespace {

using proxytest::Log;
using proxytest::probe;

TEST(ProxyDestruction, ArraysFirstThenObjectsEachInWireOrder) {
    using namespace WSMDFe;
    Log log;
    {
        Veiculo2 v;
        // Assigned out of wire order, so the release order is the destructor's own.
        v.SetProprietario(probe<Proprietario2>(log, "Proprietario"));
        v.SetCentroResultado(probe<CentroResultado2>(log, "CentroResultado"));
        v.SetModelo(probe<Modelo2>(log, "Modelo"));
        soap::RecordArray<Veiculo2> reboques;
        reboques.push_back(probe<Veiculo2>(log, "Reboques[0]"));
        v.SetReboques(std::move(reboques));
        soap::RecordArray<Anexo2> anexos;
        anexos.push_back(probe<Anexo2>(log, "Anexos[0]"));
        anexos.push_back(nullptr);  // a null entry is passed over
        anexos.push_back(probe<Anexo2>(log, "Anexos[2]"));
        v.SetAnexos(std::move(anexos));
        soap::RecordArray<Motorista2> motoristas;
        motoristas.push_back(probe<Motorista2>(log, "Motoristas[0]"));
        v.SetMotoristas(std::move(motoristas));
        v.SetCapacidadeMaximaTanque(std::make_unique<soap::TXSDecimal>("1"));
    }
    EXPECT_EQ(log, (Log{"Anexos[0]", "Anexos[2]", "Motoristas[0]", "Reboques[0]", "CentroResultado", "Modelo", "Proprietario"}));
}

TEST(ProxyDestruction, NestedTreeReleasedDepthFirst) {
    using namespace WSMDFe;
    Log log;
    {
        auto trailer = probe<Veiculo2>(log, "trailer");
        trailer->SetProprietario(probe<Proprietario2>(log, "trailer.Proprietario"));
        auto owner = probe<Proprietario2>(log, "Proprietario");
        owner->SetTransportadorTerceiro(probe<Empresa4>(log, "Proprietario.TransportadorTerceiro"));
        Veiculo2 v;
        soap::RecordArray<Veiculo2> reboques;
        reboques.push_back(std::move(trailer));
        v.SetReboques(std::move(reboques));
        v.SetProprietario(std::move(owner));
    }
    // A probe logs before its own elements go: parent, then its children, at every level.
    EXPECT_EQ(log, (Log{"trailer", "trailer.Proprietario", "Proprietario", "Proprietario.TransportadorTerceiro"}));
}

// A page envelope of full records, released as a whole: every record of the page and the page
// itself go with it, each once (the sanitizer run also checks the memory).
TEST(ProxyDestruction, PageEnvelopeOfRecords) {
    using namespace WSCTe;
    Log log;
    auto envelope = std::make_unique<RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2>();
    auto page = probe<PaginacaoOfCTepIzbOyUQ2>(log, "page");
    ArrayOfCTe items;
    Log esperado;
    for (int i = 0; i < 50; ++i) {
        auto cte = probe<CTe4>(log, "cte" + std::to_string(i));
        cte->SetChave(QString::number(i));
        items.push_back(std::move(cte));
    }
    items.push_back(nullptr);
    page->SetItens(std::move(items));
    page->SetNumeroTotalDeRegistro(50);
    envelope->SetObjeto(std::move(page));
    envelope->SetDataRetorno(QStringLiteral("2026-12-17"));
    ASSERT_EQ(envelope->FObjeto->FItens.size(), 51u);
    EXPECT_TRUE(log.empty());
    envelope.reset();
    // The page logs before its own elements go, then its records in array order.
    esperado.push_back("page");
    for (int i = 0; i < 50; ++i) esperado.push_back("cte" + std::to_string(i));
    EXPECT_EQ(log, esperado);
}

}  // namespace
