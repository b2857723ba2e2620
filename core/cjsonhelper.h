// Conversions between JSON text and Qt's variant containers.
//
// Every service reply is decoded here. Before parsing, long unquoted values
// written directly after a key are put in double quotes, so that 64-bit ids
// and millisecond times reach the record readers as exact digit texts rather
// than doubles. Stateless; safe to call from any thread.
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
    static bool parseJson(QVariantMap &out, const QByteArray &input);

    // Quotes every value directly after a key ("key":value) that spans ten
    // or more characters up to the next ',', '}' or ']'. Strings, arrays and
    // objects are left alone, and the inside of a string is never changed.
    static void quoteLongNumbers(QString &text);

    static QByteArray mapToJson(const QVariantMap &map);
    static QByteArray listToJson(const QVariantList &list);
};
