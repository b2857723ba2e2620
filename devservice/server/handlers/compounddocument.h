// The compound document (a file of fixed-size sectors with a table of
// sector chains and a directory of named streams), the container of the
// older binary Office files. The local service writes one with a single
// stream and reads a named stream back out of one, whoever wrote it.
//
// What is read comes from outside: every sector number and size is checked
// against the bytes there are, and a chain that loops ends the read.
#pragma once

#include <QByteArray>
#include <QString>

namespace compounddocument {

// A document holding one stream of that name.
QByteArray write(const QString &streamName, const QByteArray &stream);

// True when the bytes begin as a compound document does.
bool isCompoundDocument(const QByteArray &bytes);

// The stream of that name (letter case aside); false when the bytes are no
// compound document, hold no such stream or are damaged or cut short.
bool readStream(const QByteArray &bytes, const QString &streamName, QByteArray *stream);

} // namespace compounddocument
