/*
 * Both readers hand the bytes to kitbase helpers; the JSON one turns a parse error into a null
 * variant, not partial data.
 */
#include <devservice/server/devtext.h>

#include <platform/kitbase/stringutil.h>

namespace devtext {

QString fromUtf8(const QByteArray &bytes)
{
    return kitbase::UTF8ToQString(bytes);
}

QVariant readJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = kitbase::ParseUTF8Json(json, &error);
    if (error.error != QJsonParseError::NoError)
        return QVariant();
    return document.toVariant();
}

} // namespace devtext
