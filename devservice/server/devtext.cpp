#include <devservice/server/devtext.h>

#include <QJsonDocument>

#include <cstring>

namespace devtext {

namespace {
    const QByteArray kMark = QByteArrayLiteral("\xEF\xBB\xBF");
} // namespace

QString fromUtf8(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    int n = bytes.size();
    QString text;
    while (n >= kMark.size() && std::memcmp(p, kMark.constData(), size_t(kMark.size())) == 0) {
        text += QChar(0xFEFF);
        p += kMark.size();
        n -= kMark.size();
    }
    return text + QString::fromUtf8(p, n);
}

QVariant readJson(const QByteArray &json)
{
    // Written as its escape, the mark is a character to Qt's parser.
    const int from = json.startsWith(kMark) ? kMark.size() : 0;
    QByteArray text = json;
    if (json.indexOf(kMark, from) >= 0)
        text = json.left(from) + json.mid(from).replace(kMark, QByteArrayLiteral("\\ufeff"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return QVariant();
    return document.toVariant();
}

} // namespace devtext
