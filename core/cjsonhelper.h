// Conversions between JSON text and Qt's variant containers.
//
// Every service reply is decoded here. Long number values, written directly
// after a key or as an element of an array, reach the record readers as
// exact digit texts rather than doubles, so that 64-bit ids and millisecond
// times keep every digit. Decoding is one pass over the bytes before Qt's own parser, so
// its cost grows with the reply's size, not its square. Stateless; safe to
// call from any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CJsonHelper
{
public:
    CJsonHelper() = delete;

    // True when the bytes parsed to a JSON document. A top-level object
    // replaces `out`; a top-level array leaves it as it was, as does a failure.
    // Bytes holding a NUL are no JSON text and fail.
    static bool parseJson(QVariantMap &out, const QByteArray &input);

    // Quotes every number value directly after a key ("key": value) or as an
    // element of an array whose own characters number ten or more: the text
    // whose parse by Qt gives what parseJson gives. Strings, arrays, objects, true, false
    // and null are left alone, as is anything that is not a single number
    // token (so text that is not JSON stays unparsable), and the inside of a
    // string is never changed. Works on the UTF-8 bytes in place.
    static void quoteLongNumbers(QByteArray &text);

    // Indented JSON text; 64-bit integers are written with all their digits.
    static QByteArray mapToJson(const QVariantMap &map);
    static QByteArray listToJson(const QVariantList &list);
};
