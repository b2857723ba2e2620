#include "cjsonhelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>

namespace {

// Numbers of this many characters or fewer stay numbers.
constexpr int kMaxUnquotedLength = 9;

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char *skipSpace(const char *p, const char *end)
{
    while (p < end && isJsonSpace(*p))
        ++p;
    return p;
}

const char *skipDigits(const char *p, const char *end)
{
    while (p < end && isDigit(*p))
        ++p;
    return p;
}

// The end of the JSON number that starts at `p`, or `p` itself when no
// number starts there: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
const char *numberEnd(const char *p, const char *end)
{
    const char *q = p;
    if (q < end && *q == '-')
        ++q;
    if (q >= end || !isDigit(*q))
        return p;
    q = *q == '0' ? q + 1 : skipDigits(q, end);
    if (q < end && *q == '.') {
        const char *fraction = skipDigits(q + 1, end);
        if (fraction == q + 1)
            return p;
        q = fraction;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char *exponent = q + 1;
        if (exponent < end && (*exponent == '+' || *exponent == '-'))
            ++exponent;
        const char *digits = skipDigits(exponent, end);
        if (digits == exponent)
            return p;
        q = digits;
    }
    return q;
}

// The text of UTF-8 bytes, every character kept: QString::fromUtf8 takes a
// byte-order mark at the start for an encoding marker and drops it, but in
// a string of a reply it is a character the sender wrote.
QString utf8Text(const char *p, int n)
{
    if (n < 3 || std::memcmp(p, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(p, n);
    QString text;
    while (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
        text += QChar(0xFEFF);
        p += 3;
        n -= 3;
    }
    return text + QString::fromUtf8(p, n);
}

// The end of the string whose opening quote is at `p` (just after its
// closing quote), or `end` when it is never closed.
const char *stringEnd(const char *p, const char *end)
{
    for (++p; p < end; ++p) {
        if (*p == '\\')
            ++p;
        else if (*p == '"')
            return p + 1;
    }
    return end;
}

// Reads a JSON document straight into variants in one pass, giving what
// Qt's parser and its variant conversion give for the text with its long
// numbers quoted: the same types (whole numbers as qlonglong, other numbers
// as double, null as a null pointer variant), the same tolerances and the
// same refusals. Damaged UTF-8 is read as replacement characters. One
// difference: a byte-order mark that opens a string is kept, where Qt's
// parser drops it (it keeps one after an escape or within the text).
class JsonReader
{
public:
    JsonReader(const char *begin, const char *end)
        : m_p(begin)
        , m_end(end)
    {
    }

    // The top level must be an object or an array, followed by white space only.
    bool readDocument(QVariant &root)
    {
        m_p = skipSpace(m_p, m_end);
        if (m_p >= m_end || (*m_p != '{' && *m_p != '['))
            return false;
        if (!readValue(root, 0, false))
            return false;
        return skipSpace(m_p, m_end) == m_end;
    }

private:
    // As deep as Qt's parser goes.
    static constexpr int kMaxDepth = 1024;

    // `element`: a value after a key or inside an array, where a long
    // number arrives as its digit text.
    bool readValue(QVariant &out, int depth, bool element)
    {
        switch (*m_p) {
        case '{': {
            QVariantMap map;
            if (!readObject(map, depth + 1))
                return false;
            out = std::move(map);
            return true;
        }
        case '[': {
            QVariantList list;
            if (!readArray(list, depth + 1))
                return false;
            out = std::move(list);
            return true;
        }
        case '"': {
            QString text;
            if (!readString(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return readWord("true");
        case 'f':
            out = false;
            return readWord("false");
        case 'n':
            out = QVariant::fromValue(nullptr);
            return readWord("null");
        default:
            return readNumber(out, element);
        }
    }

    bool readWord(const char *word)
    {
        const size_t length = std::strlen(word);
        if (size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return false;
        m_p += length;
        return true;
    }

    bool readObject(QVariantMap &map, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        m_p = skipSpace(m_p + 1, m_end);
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            if (m_p >= m_end || *m_p != '"')
                return false;
            QString key;
            if (!readString(key))
                return false;
            m_p = skipSpace(m_p, m_end);
            if (m_p >= m_end || *m_p != ':')
                return false;
            m_p = skipSpace(m_p + 1, m_end);
            if (m_p >= m_end)
                return false;
            QVariant value;
            if (!readValue(value, depth, true))
                return false;
            map.insert(key, value);
            m_p = skipSpace(m_p, m_end);
            if (m_p >= m_end)
                return false;
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return false;
            m_p = skipSpace(m_p + 1, m_end);
        }
    }

    bool readArray(QVariantList &list, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        m_p = skipSpace(m_p + 1, m_end);
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        for (;;) {
            if (m_p >= m_end)
                return false;
            list.append(QVariant());
            if (!readValue(list.last(), depth, true))
                return false;
            m_p = skipSpace(m_p, m_end);
            if (m_p >= m_end)
                return false;
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return false;
            m_p = skipSpace(m_p + 1, m_end);
        }
    }

    // At the opening quote; ends after the closing one.
    bool readString(QString &out)
    {
        const char *run = ++m_p;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\')
            ++m_p;
        if (m_p >= m_end)
            return false;
        if (*m_p == '"') {
            out = utf8Text(run, int(m_p - run));
            ++m_p;
            return true;
        }
        // Escapes: the text is put together from the runs between them.
        out = utf8Text(run, int(m_p - run));
        for (;;) {
            if (*m_p == '"') {
                ++m_p;
                return true;
            }
            ++m_p; // the backslash
            if (m_p >= m_end)
                return false;
            const char escaped = *m_p++;
            switch (escaped) {
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                bool ok = false;
                const ushort unit = QByteArray::fromRawData(m_p, 4).toUShort(&ok, 16);
                if (!ok || !isHex(m_p, 4))
                    return false;
                out += QChar(unit);
                m_p += 4;
                break;
            }
            default:
                // '"', '\\', '/' and any other character stand for themselves.
                out += QChar(uchar(escaped));
            }
            run = m_p;
            while (m_p < m_end && *m_p != '"' && *m_p != '\\')
                ++m_p;
            if (m_p >= m_end)
                return false;
            out += utf8Text(run, int(m_p - run));
        }
    }

    static bool isHex(const char *p, int n)
    {
        for (int i = 0; i < n; ++i) {
            const char c = p[i];
            if (!isDigit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F'))
                return false;
        }
        return true;
    }

    bool readNumber(QVariant &out, bool element)
    {
        const char *start = m_p;
        if (element) {
            // A long number after a key or in an array arrives as the text of
            // its characters.
            const char *tokenEnd = numberEnd(start, m_end);
            if (tokenEnd - start > kMaxUnquotedLength) {
                const char *next = skipSpace(tokenEnd, m_end);
                if (next < m_end && (*next == ',' || *next == '}' || *next == ']')) {
                    out = QString::fromLatin1(start, int(tokenEnd - start));
                    m_p = tokenEnd;
                    return true;
                }
            }
        }
        // The forms Qt's parser takes, ".5" and "1." among them.
        bool isInt = true;
        bool plainDigits = true;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else
            m_p = skipDigits(m_p, m_end);
        if (m_p < m_end && *m_p == '.') {
            plainDigits = false;
            for (++m_p; m_p < m_end && isDigit(*m_p); ++m_p)
                isInt = isInt && *m_p == '0';
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            isInt = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '-' || *m_p == '+'))
                ++m_p;
            m_p = skipDigits(m_p, m_end);
        }
        if (m_p >= m_end)
            return false;
        const int length = int(m_p - start);
        const bool negative = *start == '-';
        const int digits = length - (negative ? 1 : 0);
        if (isInt && plainDigits && digits > 0 && digits <= 18) {
            qlonglong n = 0;
            for (const char *d = start + (negative ? 1 : 0); d < m_p; ++d)
                n = n * 10 + (*d - '0');
            out = negative ? -n : n;
            return true;
        }
        const QByteArray number = QByteArray::fromRawData(start, length);
        bool ok = false;
        if (isInt) {
            const qlonglong n = number.toLongLong(&ok);
            if (ok) {
                out = n;
                return true;
            }
        }
        const double d = number.toDouble(&ok);
        if (!ok)
            return false;
        // Whole numbers within 64 bits are integers, as Qt gives them.
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0
            && std::trunc(d) == d)
            out = qlonglong(d);
        else
            out = d;
        return true;
    }

    const char *m_p;
    const char *const m_end;
};

// The JSON text of a value that is neither a container nor an integer, as
// Qt writes it (escapes, number forms, null).
void appendQtValue(QByteArray &json, const QVariant &value)
{
    const QByteArray array
        = QJsonDocument(QJsonArray {QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    json.append(array.constData() + 1, array.size() - 2);
}

// Qt's indented layout (four spaces a level, "key": value), written here
// because Qt turns every 64-bit integer into a double on the way and so
// rounds ids above 2^53; integers are written with all their digits.
void appendValue(QByteArray &json, const QVariant &value, int indent)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        json += "{\n";
        const QByteArray inner(4 * (indent + 1), ' ');
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it != map.constBegin())
                json += ",\n";
            json += inner;
            appendQtValue(json, it.key());
            json += ": ";
            appendValue(json, it.value(), indent + 1);
        }
        if (!map.isEmpty())
            json += '\n';
        json += QByteArray(4 * indent, ' ') + '}';
        break;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        json += "[\n";
        const QByteArray inner(4 * (indent + 1), ' ');
        for (int i = 0; i < list.size(); ++i) {
            if (i)
                json += ",\n";
            json += inner;
            appendValue(json, list.at(i), indent + 1);
        }
        if (!list.isEmpty())
            json += '\n';
        json += QByteArray(4 * indent, ' ') + ']';
        break;
    }
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        json += QByteArray::number(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        json += QByteArray::number(value.toULongLong());
        break;
    default:
        appendQtValue(json, value);
    }
}

QByteArray indentedJson(const QVariant &value)
{
    QByteArray json;
    appendValue(json, value, 0);
    json += '\n';
    return json;
}

} // namespace

bool CJsonHelper::parseJson(QVariantMap &out, const QByteArray &input)
{
    // A NUL would end the text early in a parser: such bytes are no reply.
    if (input.isEmpty() || std::memchr(input.constData(), '\0', size_t(input.size())))
        return false;
    const char *begin = input.constData();
    const char *end = begin + input.size();
    if (input.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    QVariant root;
    if (!JsonReader(begin, end).readDocument(root))
        return false;
    if (root.userType() == QMetaType::QVariantMap)
        out = root.toMap();
    return true;
}

void CJsonHelper::quoteLongNumbers(QByteArray &text)
{
    // One walk over the bytes: the result is built by appending the stretches
    // between inserted quotes, and made only once the first quote is needed.
    // Brackets outside strings are followed so that an array's elements are
    // known as such.
    const char *const begin = text.constData();
    const char *const end = begin + text.size();
    const char *closingBrace = nullptr;
    for (const char *p = end; p > begin; --p) {
        if (p[-1] == '}') {
            closingBrace = p - 1;
            break;
        }
    }
    QByteArray result;
    const char *copied = begin;
    // Quotes the number that starts at `value` when it is long and stands
    // alone; returns where the walk goes on.
    auto quoteAt = [&](const char *value, bool afterKey) {
        const char *valueEnd = numberEnd(value, end);
        if (valueEnd - value <= kMaxUnquotedLength)
            return valueEnd > value ? valueEnd : value;
        if (afterKey && (!closingBrace || closingBrace < value))
            return valueEnd;
        const char *next = skipSpace(valueEnd, end);
        if (next < end && *next != ',' && *next != '}' && *next != ']')
            return valueEnd; // not a lone number: leave it for the parser to refuse
        if (result.isNull())
            result.reserve(text.size() + text.size() / 64 + 16);
        result.append(copied, int(value - copied));
        result.append('"');
        result.append(value, int(valueEnd - value));
        result.append('"');
        copied = valueEnd;
        return valueEnd;
    };
    QByteArray containers; // '{' or '[' per open bracket, innermost last
    const char *p = begin;
    while (p < end) {
        switch (*p) {
        case '"': {
            p = stringEnd(p, end);
            const char *colon = skipSpace(p, end);
            if (colon < end && *colon == ':')
                p = quoteAt(skipSpace(colon + 1, end), true); // a key has just ended
            break;
        }
        case '{':
            containers.append('{');
            ++p;
            break;
        case '[':
            containers.append('[');
            p = quoteAt(skipSpace(p + 1, end), false);
            break;
        case ',':
            p = containers.endsWith('[') ? quoteAt(skipSpace(p + 1, end), false) : p + 1;
            break;
        case '}':
        case ']':
            if (!containers.isEmpty())
                containers.chop(1);
            ++p;
            break;
        default:
            ++p;
        }
    }
    if (result.isNull())
        return;
    result.append(copied, int(end - copied));
    text = result;
}

QByteArray CJsonHelper::mapToJson(const QVariantMap &map)
{
    return indentedJson(map);
}

QByteArray CJsonHelper::listToJson(const QVariantList &list)
{
    return indentedJson(list);
}
