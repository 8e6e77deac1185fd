#pragma once
// The server's errors that blocks raise and catch by name.
#include "platform/core/Exceptions.h"

namespace server::block {

// ORA codes of the predefined exceptions (NO_DATA_FOUND -> 1403); 0 for another name.
int predefinedCode(const QString& upperName);

// The server's text for one of its codes: "ORA-01403: dados não encontrados".
QString serverMessage(int code);
[[noreturn]] void raiseServerError(int code, const QString& detail = {});

// A declared exception (e EXCEPTION;) raised by RAISE e.
class UserException : public core::EDatabaseError {
public:
    explicit UserException(int variable);
    int variable() const { return variable_; }

private:
    int variable_;
};

// SQLCODE of a caught error, as the server gives it (NO_DATA_FOUND is +100).
int sqlCodeOf(const core::EDatabaseError& e);

}  // namespace server::block
