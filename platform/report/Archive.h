#pragma once
// The archive form of a laid-out report: one line per page and per placed item with
// its position and size in millimetres (one decimal) and its text, for files and for
// tests that compare pages.
//
//   page 1 210.0x297.0
//     text 10.0 12.5 60.0 3.7 left "Título" bold
//     line 10.0 20.0 200.0 20.0
//     rect 10.0 20.0 190.0 30.0
//     image 10.0 10.0 20.0 8.0 64x32
//     check 10.0 40.0 4.0 4.0 on
#include "platform/report/Page.h"

namespace report {

QString archiveText(const Page& page);
QString archiveText(const Document& doc);
// Writes archiveText(doc) in UTF-8; raises core::Exception when the file cannot be written.
void saveArchive(const Document& doc, const QString& fileName);

}  // namespace report
