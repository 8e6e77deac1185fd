#pragma once
// The plain-text dump of a job: per page a header line, the page's rows as the paper shows
// them (a later text prints over an earlier one where it is not blank; an expanded letter is
// followed by the blank of its second column), then the texts in a
// font other than the default as "row:col:font".
#include "platform/dotmatrix/RDprint.h"

namespace dotmatrix {

QString despejo(const Job& job);

}  // namespace dotmatrix
