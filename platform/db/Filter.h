#pragma once
// The Filter text of a dataset: comparisons of fields with literals joined by
// and/or/not and parentheses ("SITUACAO = 'P'", "ANO = 2020 and MES >= 5",
// "NOME = 'CARN*'" for a prefix, "CAMPO is null").
#include "platform/db/Types.h"

#include <functional>
#include <memory>

namespace db {

class FilterExpression {
public:
    // resolve gives a field's index by name, -1 when there is none. Raises EDatabaseError
    // "<owner>: filtro inválido ..." on a syntax error or an unknown field.
    static std::unique_ptr<FilterExpression> parse(const QString& text, const QString& owner,
                                                   const std::function<int(const QString&)>& resolve);
    ~FilterExpression();
    bool matches(const std::function<Variant(int)>& fieldValue, int options) const;

    struct Node;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> root_;
};

// Compares two values as the dataset does (Null first, numbers and dates by value,
// texts optionally ignoring case): <0, 0, >0.
int compareValues(const Variant& a, const Variant& b, bool caseInsensitive);

}  // namespace db
