#pragma once
// ESC/P bytes of a job for an Epson-compatible dot-matrix printer: reset, character table
// (code page 850 when accents are kept), line spacing, page length, default pitch; per row
// each text at its absolute horizontal position with its fonts; CR LF per row, FF per page.
#include "platform/dotmatrix/RDprint.h"

#include <QByteArray>

namespace dotmatrix {

QByteArray escp(const Job& job);

}  // namespace dotmatrix
