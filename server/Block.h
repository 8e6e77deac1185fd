#pragma once
// Anonymous PL/SQL blocks (BEGIN ... END; / DECLARE ... BEGIN ... END;) on the
// embedded server: the subset the system uses, interpreted statement by statement
// on the caller's session. The block is parsed once; the statement runs it again
// for every execute() with the values bound at that time.
#include "platform/db/Connection.h"

#include <memory>

namespace server {

// Parameters are the block's bind variables (distinct, upper case, order of first
// occurrence); outValue() gives their values after the block ran. Raises
// core::EDatabaseError (ORA-06550) for a text outside the supported subset.
std::unique_ptr<db::Statement> prepareBlock(db::Connection& connection, const QString& sql);

}  // namespace server
