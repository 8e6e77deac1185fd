#pragma once
// The payment protocol of an invoice: one section per payable title of the query Q_Protocolo of
// the invoice detail (its pipeline ppBDEProtocolo), A4, on the device it is given.
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

std::unique_ptr<report::Report> CriaProtocoloPagamento(db::Query& Dados);
