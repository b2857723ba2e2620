// Text and JSON of the wire read exactly as they were sent. Qt's readers
// take a byte-order mark (U+FEFF) at the start of a text for an encoding
// marker and drop it, and QString::fromUtf8 of a QByteArray stops at a NUL;
// a name a person gave may well start with that character, and the service
// keeps what it was sent. (What it writes, it writes with the mark escaped:
// devJsonText of devhttp.h.) Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace devtext {

// UTF-8 bytes as text, every character kept (a NUL too); damaged sequences
// become replacement characters.
QString fromUtf8(const QByteArray &bytes);

// A JSON object or array as a variant, every character of its texts kept
// (a mark that opens the whole document is only the document's marker); a
// null variant when the bytes are no such document.
QVariant readJson(const QByteArray &json);

} // namespace devtext
