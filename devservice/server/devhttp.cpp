/*
 * Decodes what a client put into its header lines, query and form body, and builds the answers.
 * Header lines stay as received and are decoded at each lookup, except by rawHeader, which
 * compares and returns the plain bytes and gives multipartParts its boundary. JSON answers go
 * through envelope, which ok and error call, so that the body and the code and message kept for
 * the log agree.
 */
#include <devservice/server/devhttp.h>
#include <devservice/server/devtext.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

bool sameName(const QByteArray &a, const QString &b)
{
    // A name may arrive percent-encoded like its value, so it is decoded before the comparison.
    return QString::fromLatin1(QByteArray::fromPercentEncoding(a)).compare(b, Qt::CaseInsensitive) == 0;
}

// A value's leading byte-order mark (and a NUL) is part of what the client
// sent: QString::fromUtf8 would drop the one and stop at the other.
QString decodeValue(const QByteArray &raw)
{
    return devtext::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

} // namespace

bool DevRequest::hasHeader(const QString &name) const
{
    for (const auto &line : headerLines) {
        if (sameName(line.first, name))
            return true;
    }
    return false;
}

QString DevRequest::header(const QString &name) const
{
    for (const auto &line : headerLines) {
        if (sameName(line.first, name))
            return decodeValue(line.second);
    }
    return QString();
}

QStringList DevRequest::headerValues(const QString &name) const
{
    QStringList values;
    for (const auto &line : headerLines) {
        if (sameName(line.first, name))
            values << decodeValue(line.second);
    }
    return values;
}

QString DevRequest::headerWithNul() const
{
    for (const auto &line : headerLines) {
        if (QByteArray::fromPercentEncoding(line.second).contains('\0'))
            return QString::fromLatin1(QByteArray::fromPercentEncoding(line.first));
    }
    return QString();
}

QByteArray DevRequest::rawHeader(const QByteArray &name) const
{
    for (const auto &line : headerLines) {
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return line.second;
    }
    return QByteArray();
}

QString DevRequest::queryItem(const QString &name) const
{
    const QUrlQuery items(QString::fromUtf8(query));
    // Asked first so that an absent item returns early with a null text. QUrlQuery leaves a "+" as
    // it is and does not read it as a space.
    if (!items.hasQueryItem(name))
        return QString();
    return items.queryItemValue(name, QUrl::FullyDecoded);
}

// "//tw//a%3Fb?x=1" becomes "/tw/a?b", and an empty target becomes "/".
QString DevRequest::normalisePath(const QByteArray &target)
{
    QByteArray raw = target;
    const int question = raw.indexOf('?');
    // Cut before decoding, so that an encoded "%3F" stays part of the path and does not start a
    // query.
    if (question >= 0)
        raw.truncate(question);
    QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
    QString single;
    single.reserve(path.size());
    // Runs after decoding, so an encoded "%2F" next to a slash is merged as well.
    for (const QChar c : path) {
        if (c == QLatin1Char('/') && single.endsWith(QLatin1Char('/')))
            continue;
        single.append(c);
    }
    if (!single.startsWith(QLatin1Char('/')))
        single.prepend(QLatin1Char('/'));
    return single;
}

namespace {

// The value of `key` in a header such as `form-data; name="x"; filename="y"`.
QByteArray headerParameter(const QByteArray &header, const QByteArray &key)
{
    for (QByteArray item : header.split(';')) {
        item = item.trimmed();
        // The item must begin with the key, so looking for "name" does not stop at "filename=".
        // The key's case must match.
        if (!item.startsWith(key + '='))
            continue;
        QByteArray value = item.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

} // namespace

// Walks the body from delimiter to delimiter and succeeds only at the closing one, "--boundary--".
// Parts are appended along the way, so after a false return the list may already hold some of
// them.
bool DevRequest::multipartParts(QList<Part> *parts) const
{
    const QByteArray type = rawHeader("Content-Type");
    if (!type.toLower().startsWith("multipart/form-data"))
        return false;
    const QByteArray boundary = headerParameter(type, "boundary");
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    // Bytes before the first delimiter are skipped.
    int pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    while (true) {
        // At the top of each pass pos stands on the first "-" of a delimiter. The two bytes after
        // it decide: "--" ends the body, CR LF opens a part, anything else is refused.
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return true;
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const int headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return false;
        Part part;
        // Splitting at LF leaves a CR on the lines, which trimmed() removes from the values.
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = devtext::fromUtf8(headerParameter(value, "name"));
                part.fileName
                    = devtext::fromUtf8(QByteArray::fromPercentEncoding(headerParameter(value, "filename")));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // The CR LF before a delimiter belongs to the delimiter and not to the part's bytes.
        // Including it in the search also keeps a boundary text in the middle of a line from
        // ending the part.
        const int next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            return false;
        // With headEnd at 60 and next at 164 the part has 100 bytes, from 64 on. Parts of a body
        // held in memory are copies and may outlive the request.
        part.bytes = bodyFile ? QByteArray::fromRawData(body.constData() + headEnd + 4, next - headEnd - 4)
                              : body.mid(headEnd + 4, next - headEnd - 4);
        parts->append(part);
        // Steps over the CR LF only, so the next pass finds pos on the delimiter itself.
        pos = next + 2;
    }
}

QByteArray devJsonText(const QJsonDocument &document)
{
    // Valid JSON holds these bytes only inside strings.
    return document.toJson(QJsonDocument::Compact).replace("\xEF\xBB\xBF", "\\ufeff");
}

DevReply DevReply::envelope(int code, const QVariant &data, const QString &message, const QVariantMap &extra)
{
    // Goes in first, so a "code", "message" or "data" in extra is overwritten by the arguments.
    QJsonObject object = QJsonObject::fromVariantMap(extra);
    object.insert(QStringLiteral("code"), code);
    object.insert(QStringLiteral("message"), message);
    // An invalid QVariant turns into JSON null, so the key is present even without data.
    object.insert(QStringLiteral("data"), QJsonValue::fromVariant(data));
    DevReply reply;
    reply.contentType = QByteArrayLiteral("application/json;charset=UTF-8");
    reply.body = devJsonText(QJsonDocument(object));
    reply.envelopeCode = code;
    reply.envelopeMessage = message;
    return reply;
}

DevReply DevReply::ok(const QVariant &data, const QString &message)
{
    return envelope(devcode::kOk, data, message);
}

// The code goes into the envelope only; the HTTP status stays at its default of 200.
DevReply DevReply::error(int code, const QString &message)
{
    return envelope(code, QVariant(), message);
}

DevReply DevReply::bytes(const QByteArray &body, const QByteArray &contentType, int status)
{
    DevReply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}
