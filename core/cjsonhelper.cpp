#include "cjsonhelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Values of this many characters or fewer stay numbers.
constexpr int kMaxUnquotedLength = 9;

bool isStop(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('}') || c == QLatin1Char(']');
}

} // namespace

bool CJsonHelper::parseJson(QVariantMap &out, const QByteArray &input)
{
    QString text = QString::fromUtf8(input);
    quoteLongNumbers(text);
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (doc.isNull())
        return false;
    if (doc.isObject())
        out = doc.object().toVariantMap();
    return true;
}

void CJsonHelper::quoteLongNumbers(QString &text)
{
    // Walk the text once, tracking whether we are inside a string, so that a
    // quote-colon pair inside a string value (a JSON text carried as a string)
    // is never taken for the end of a key.
    int closingBrace = text.lastIndexOf(QLatin1Char('}'));
    bool inString = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (c == QLatin1Char('\\'))
                ++i; // skip the escaped character
            else if (c == QLatin1Char('"'))
                inString = false;
            else
                continue;
            if (c != QLatin1Char('"') || i + 1 >= text.size() || text.at(i + 1) != QLatin1Char(':'))
                continue;
            // A key has just ended: its value starts after the colon.
            const int v = i + 2;
            int first = v;
            while (first < text.size() && text.at(first).isSpace())
                ++first;
            if (first >= text.size())
                return;
            const QChar head = text.at(first);
            if (head == QLatin1Char('"') || head == QLatin1Char('[') || head == QLatin1Char('{'))
                continue;
            if (closingBrace < v)
                continue; // no closing brace follows: leave it
            int stop = v;
            while (stop < text.size() && !isStop(text.at(stop)))
                ++stop;
            if (stop >= text.size() || stop - v <= kMaxUnquotedLength)
                continue;
            text.insert(stop, QLatin1Char('"'));
            text.insert(v, QLatin1Char('"'));
            closingBrace += 2;
            i = stop + 1; // resume after the closing quote we added
        } else if (c == QLatin1Char('"')) {
            inString = true;
        }
    }
}

QByteArray CJsonHelper::mapToJson(const QVariantMap &map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Indented);
}

QByteArray CJsonHelper::listToJson(const QVariantList &list)
{
    return QJsonDocument(QJsonArray::fromVariantList(list)).toJson(QJsonDocument::Indented);
}
