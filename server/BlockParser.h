#pragma once
// Reads the text of an anonymous block into a Program.
#include "server/BlockProgram.h"

namespace server::block {

// Raises core::EDatabaseError 6550 with the line and column of a syntax error or of
// a construct outside the supported subset ("PL/SQL não suportado: WHILE").
// Procedures are looked up in the Registry here, by name and argument count.
std::unique_ptr<Program> parseBlock(const QString& sql);

}  // namespace server::block
