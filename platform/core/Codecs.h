#pragma once
// The single-byte texts of printers, bank files and older services. A character the
// code page lacks becomes '?' (one per character, surrogate pairs included).
#include <QByteArray>
#include <QString>

namespace core {

QByteArray encodeLatin1(const QString& text);
QString decodeLatin1(const QByteArray& bytes);

// Windows-1252: Latin-1 with printable characters in 0x80-0x9F (€, curly quotes, dashes, Š, Ž...).
// The five bytes it leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the C1 controls of the
// same code, so any byte string survives a round trip.
QByteArray encodeCp1252(const QString& text);
QString decodeCp1252(const QByteArray& bytes);

// Code page 850 of the dot-matrix printers (Multilingual): ASCII below 0x80, accented letters,
// box drawing and symbols above.
QByteArray encodeCp850(const QString& text);
QString decodeCp850(const QByteArray& bytes);

// The text with each accented Latin letter as its plain letter (ç as c, Ã as A, º as o);
// other characters unchanged.
QString foldAccents(const QString& text);

}  // namespace core
