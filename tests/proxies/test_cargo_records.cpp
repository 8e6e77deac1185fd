// Records of the cargo service: every class built with its elements assigned, written, read
// back and released; the release order of the larger records; setters and their ownership.
#include "proxies/cargo/WSCargas.h"
#include "tests/proxies/Records.h"

#include <gtest/gtest.h>

namespace {

using namespace WSCargas;
using proxytest::Log;
using proxytest::probe;

// Registers the unit and then finds it by name, in that order, since the lookup result is
// dereferenced. Tests may call it repeatedly, even in the middle of an expression.
const soap::UnitRegistry& cargas() {
    RegisterWSCargas();
    return *soap::findUnitRegistry(QStringLiteral("WSCargas"));
}

// Every element assigned, records nested down to `depth`, two items per array of records.
void fill(soap::TRemotable& r, int depth) {
    // The elements are listed on the type class; an element class has an empty list of its own.
    // Going through typeClass() fills both kinds alike.
    for (const soap::ElementInfo& el : r.classInfo().typeClass().elements) {
        // The slot is an untyped address of the field, so each cast below must name exactly the
        // type the field has for that kind.
        void* f = el.slot(r);
        switch (el.kind) {
        // Characters outside ASCII make an encoding error show up in the round trip.
        case soap::Kind::String: *static_cast<QString*>(f) = QStringLiteral("%1 — ç").arg(QLatin1String(el.name)); break;
        case soap::Kind::Int: *static_cast<int32_t*>(f) = -17; break;
        // 1,099,511,627,776 does not fit in 32 bits, so a narrowed conversion would change the
        // text.
        case soap::Kind::Long: *static_cast<int64_t*>(f) = 1LL << 40; break;
        case soap::Kind::Double: *static_cast<double*>(f) = 0.1; break;
        case soap::Kind::Boolean: *static_cast<bool*>(f) = true; break;
        // The last value of the enumeration: one with three values gets ordinal 2.
        case soap::Kind::Enumeration: soap::writeOrdinal(f, int32_t(el.en->values.size() - 1)); break;
        case soap::Kind::Decimal: *static_cast<std::unique_ptr<soap::TXSDecimal>*>(f) = std::make_unique<soap::TXSDecimal>("-0.001"); break;
        case soap::Kind::DateTime:
            *static_cast<std::unique_ptr<soap::TXSDateTime>*>(f) = std::make_unique<soap::TXSDateTime>(2026, 12, 17, 8, 5, 9, 120, -180);
            break;
        case soap::Kind::AnyType: *static_cast<QVariant*>(f) = QVariant(42); break;
        case soap::Kind::Record:
            // At depth 0 the pointer stays null although the flag is still raised below. This
            // limit ends the recursion for types that contain themselves, such as a vehicle with
            // trailers.
            if (depth > 0) {
                auto child = el.cls->create();
                fill(*child, depth - 1);
                *static_cast<std::unique_ptr<soap::TRemotable>*>(f) = std::move(child);
            }
            break;
        case soap::Kind::RecordArray:
            // At depth 0 the array stays empty but counts as set. Two items per level double the
            // tree each time, so depth should stay small.
            for (int i = 0; depth > 0 && i < 2; ++i) {
                auto child = el.array->itemClass->create();
                fill(*child, depth - 1);
                static_cast<soap::RecordArrayBase*>(f)->items.push_back(std::move(child));
            }
            break;
        case soap::Kind::ValueArray:
            switch (el.array->itemKind) {
            case soap::Kind::String: *static_cast<std::vector<QString>*>(f) = {"a", "b"}; break;
            case soap::Kind::Int: *static_cast<std::vector<int32_t>*>(f) = {1, -2}; break;
            case soap::Kind::AnyType: *static_cast<std::vector<QVariant>*>(f) = {QVariant(true), QVariant(QStringLiteral("x"))}; break;
            // First and last ordinal, the two ends of the permitted range.
            case soap::Kind::Enumeration: static_cast<soap::EnumArrayBase*>(f)->ordinals = {0, int32_t(el.array->itemEnum->values.size() - 1)}; break;
            default: break;
            }
            break;
        default: break;
        }
        // Not every element has a flag, hence the test. Where there is one, the writer skips the
        // element unless it is raised, and the values assigned above would go untested.
        if (el.flag) *el.flag(r) = true;
    }
}

// Every class of the unit, filled two levels deep, reads back into what it was written from.
TEST(CargoRecords, EveryClassWrittenReadBackAndReleased) {
    const soap::UnitRegistry& reg = cargas();
    int checked = 0;
    for (const soap::ClassInfo* cls : Classes()) {
        SCOPED_TRACE(cls->name);
        auto r = cls->create();
        fill(*r, 2);
        const QByteArray xml = soap::writeRecord(reg, *r, cls->xmlName, cls->ns);
        auto back = soap::readRecord(reg, *cls, xml);
        // The object read must be of the very class asked for, even when type class and element
        // class share one XML name.
        EXPECT_EQ(&back->classInfo(), cls);
        // Comparing the two texts covers every written element without a field-by-field
        // comparison: a value lost or altered while reading changes the second text.
        ASSERT_EQ(soap::writeRecord(reg, *back, cls->xmlName, cls->ns), xml);
        ++checked;
    }
    // Guards against a class list that has become shorter, which the loop alone would accept.
    EXPECT_EQ(checked, 468);
}

// Arrays of records first, in element order, each item by item; then the objects in element order.
TEST(CargoRecords, PedidoReleasesArraysThenObjectsInWireOrder) {
    // Lives outside the block because the probes hold a reference to it and write to it when the
    // record dies at the closing brace.
    Log log;
    {
        Pedido7 p;
        // The calls below deliberately follow neither the expected release order nor its groups,
        // so the order has to come from the record itself.
        p.SetViagemLongoCurso(probe<Viagem2>(log, "ViagemLongoCurso"));
        p.SetViagem(probe<Viagem2>(log, "Viagem"));
        p.SetRemetente(probe<Pessoa2>(log, "Remetente"));
        p.SetCentroCusto(probe<CentroCusto2>(log, "CentroCusto"));
        p.SetValorFrete(probe<FreteValor2>(log, "ValorFrete"));
        p.SetPortoOrigem(probe<Porto2>(log, "PortoOrigem"));
        p.SetPortoDestino(probe<Porto2>(log, "PortoDestino"));
        soap::RecordArray<Transbordo2> transbordo;
        transbordo.push_back(probe<Transbordo2>(log, "Transbordo[0]"));
        p.SetTransbordo(std::move(transbordo));
        soap::RecordArray<Produto3> produtosPedido;
        produtosPedido.push_back(probe<Produto3>(log, "ProdutosPedido[0]"));
        p.SetProdutosPedido(std::move(produtosPedido));
        soap::RecordArray<CargaPedidoProduto2> produtos;
        produtos.push_back(probe<CargaPedidoProduto2>(log, "Produtos[0]"));
        produtos.push_back(nullptr);  // an empty slot is passed over
        produtos.push_back(probe<CargaPedidoProduto2>(log, "Produtos[2]"));
        p.SetProdutos(std::move(produtos));
        soap::RecordArray<NotaFiscal4> notas;
        notas.push_back(probe<NotaFiscal4>(log, "NotasFiscais[0]"));
        p.SetNotasFiscais(std::move(notas));
        // The string list and the decimal have no probes. They are set so that releasing the
        // probed members is tested among other content, and they leave no trace in the log.
        p.SetCNPJsDestinatariosNaoAutorizados({QStringLiteral("00000000000191")});
        p.SetPesoBruto(std::make_unique<soap::TXSDecimal>("1"));
    }
    EXPECT_EQ(log, (Log{"NotasFiscais[0]", "Produtos[0]", "Produtos[2]", "ProdutosPedido[0]", "Transbordo[0]", "CentroCusto",
                        "PortoDestino", "PortoOrigem", "Remetente", "ValorFrete", "Viagem", "ViagemLongoCurso"}));
}

// A vehicle's trailers are vehicles: each level releases its own arrays and objects, to any depth.
TEST(CargoRecords, VehicleWithNestedTrailers) {
    Log log;
    {
        // Built from the innermost trailer outwards, because each vehicle is moved into its
        // parent's array and its local pointer is null afterwards.
        auto third = probe<Veiculo4>(log, "trailer.trailer");
        third->SetProprietario(probe<Proprietario2>(log, "trailer.trailer.Proprietario"));
        auto second = probe<Veiculo4>(log, "trailer");
        soap::RecordArray<Veiculo4> inner;
        inner.push_back(std::move(third));
        second->SetReboques(std::move(inner));
        soap::RecordArray<Motorista6> motoristas;
        motoristas.push_back(probe<Motorista6>(log, "trailer.Motoristas[0]"));
        second->SetMotoristas(std::move(motoristas));
        second->SetModelo(probe<Modelo2>(log, "trailer.Modelo"));

        Veiculo4 v;
        v.SetTransportador(probe<Empresa3>(log, "Transportador"));
        soap::RecordArray<Veiculo4> reboques;
        reboques.push_back(std::move(second));
        v.SetReboques(std::move(reboques));
        soap::RecordArray<Anexo2> anexos;
        anexos.push_back(probe<Anexo2>(log, "Anexos[0]"));
        v.SetAnexos(std::move(anexos));
        v.SetCapacidadeMaximaTanque(std::make_unique<soap::TXSDecimal>("600"));
    }
    // A probe logs before its own elements go: the trailer, then what the trailer holds.
    EXPECT_EQ(log, (Log{"Anexos[0]", "trailer", "trailer.Motoristas[0]", "trailer.trailer", "trailer.trailer.Proprietario",
                        "trailer.Modelo", "Transportador"}));

    // A whole tree of full records goes without a leak (the sanitizer run checks the memory).
    auto tree = std::make_unique<Veiculo4>();
    // Through Reboques alone, depth 3 gives 2, then 4, then 8 trailers, the last of them without
    // any of their own.
    fill(*tree, 3);
    ASSERT_EQ(tree->FReboques.size(), 2u);
    ASSERT_EQ(tree->FReboques[0]->FReboques.size(), 2u);
    tree.reset();
    auto pedido = std::make_unique<Pedido7>();
    fill(*pedido, 2);
    pedido.reset();
    SUCCEED();
}

// A replaced object stays with whoever replaced it; the record keeps the new one and its flag.
TEST(CargoRecords, SettersTakeOwnershipAndMarkEvenEmptyValues) {
    CargaIntegracao2 c;
    auto first = std::make_unique<Pessoa2>();
    // Kept for comparing addresses only; ownership passes to the record on the next line.
    Pessoa2* firstRaw = first.get();
    EXPECT_EQ(c.SetRemetente(std::move(first)), nullptr);
    // Passing null hands the previous object back and still counts as setting the element, so the
    // flag stays raised while the pointer is empty.
    std::unique_ptr<Pessoa2> old = c.SetRemetente(nullptr);
    EXPECT_EQ(old.get(), firstRaw);
    EXPECT_FALSE(c.FRemetente);
    EXPECT_TRUE(c.Remetente_Specified());

    // Zero, a null string and false are values, not absence. Each must be written once its setter
    // has been called.
    c.SetCFOP(0);
    c.SetNumeroCarga(QString());
    c.SetAntecipacaoICMS(false);
    c.SetTipoPagamento(TipoPagamento::Pago);
    const QByteArray xml = soap::writeRecord(cargas(), c, "CargaIntegracao", CargaIntegracao2::info.ns);
    EXPECT_TRUE(xml.contains("<AntecipacaoICMS>false</AntecipacaoICMS><CFOP>0</CFOP>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<NumeroCarga></NumeroCarga>")) << xml.constData();
    // A record that is set but null appears as a nil element, unlike PesoBruto below, which was
    // not set and must not appear at all.
    EXPECT_TRUE(xml.contains("<Remetente i:nil=\"true\"/>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<TipoPagamento>Pago</TipoPagamento>")) << xml.constData();
    // The search text stops before the closing bracket, so a nil or attributed PesoBruto would be
    // found too.
    EXPECT_FALSE(xml.contains("<PesoBruto")) << xml.constData();
}

}  // namespace
