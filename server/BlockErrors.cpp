/*
 * Holds the table that links exception names, ORA codes and message texts, and builds the errors
 * that blocks raise. The parser asks it for the code of a name; raiseServerError and sqlCodeOf
 * work from the code.
 */
#include "server/BlockErrors.h"

namespace server::block {

namespace {
struct Predefined {
    const char* name;
    int code;
    const char* text;
};

constexpr Predefined kPredefined[] = {
    {"NO_DATA_FOUND", 1403, "no data found"},
    {"TOO_MANY_ROWS", 1422, "exact fetch returns more than requested number of rows"},
    {"DUP_VAL_ON_INDEX", 1, "unique constraint violated"},
    {"ZERO_DIVIDE", 1476, "divisor is equal to zero"},
    {"VALUE_ERROR", 6502, "PL/SQL: numeric or value error"},
    {"INVALID_NUMBER", 1722, "invalid number"},
};

constexpr int kUserExceptionCode = 6510;
}  // namespace

int predefinedCode(const QString& upperName) {
    for (const auto& p : kPredefined)
        if (upperName == QLatin1String(p.name)) return p.code;
    return 0;
}

// The code is padded to five digits, so 913 gives "ORA-00913: too many values". A code without a
// text here leaves nothing after the colon.
QString serverMessage(int code) {
    QString text;
    for (const auto& p : kPredefined)
        if (p.code == code) text = QString::fromUtf8(p.text);
    if (code == kUserExceptionCode) text = QStringLiteral("PL/SQL: unhandled user-defined exception");
    if (code == 1013) text = QStringLiteral("user requested cancel of current operation");
    if (code == 913) text = QStringLiteral("too many values");
    if (code == 947) text = QStringLiteral("not enough values");
    return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text);
}

void raiseServerError(int code, const QString& detail) {
    QString message = serverMessage(code);
    if (!detail.isEmpty()) message += QStringLiteral(": ") + detail;
    throw core::EDatabaseError(code, message);
}

// `variable` is the index of the declared exception, which tells two user exceptions with the same
// code apart.
UserException::UserException(int variable)
    : core::EDatabaseError(kUserExceptionCode, serverMessage(kUserExceptionCode)), variable_(variable) {}

// The user exception is tested first, since its code 6510 would otherwise give -6510 instead of 1.
// Code 1422 gives -1422, and 1403 gives 100.
int sqlCodeOf(const core::EDatabaseError& e) {
    if (dynamic_cast<const UserException*>(&e)) return 1;
    if (e.ErrorCode() == 1403) return 100;
    return e.ErrorCode() > 0 ? -e.ErrorCode() : 1;
}

}  // namespace server::block
