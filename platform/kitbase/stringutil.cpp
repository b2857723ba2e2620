/*
 * Converts text between UTF-8, UTF-16, QString and the local encoding, and offers trimming,
 * splitting, replacing, number parsing and hex coding on top of the standard strings. UTF-8
 * decoding funnels through one UTF8ToQString overload, which puts back the leading marks that Qt
 * would drop; JSON parsing protects them by escaping instead. The integer parsers first check the
 * shape of the whole text and only then let the C library compute the value, so its leniency never
 * shows. Results go to *out only on success.
 */
#include <platform/kitbase/stringutil.h>

#include <QTextCodec>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kitbase {

namespace {

    const char kMark[] = "\xEF\xBB\xBF";
    constexpr int kMarkSize = 3;

    // The size is tested first, so memcmp never reads past a text shorter than the mark.
    bool startsWithMark(const char *p, int n)
    {
        return n >= kMarkSize && std::memcmp(p, kMark, kMarkSize) == 0;
    }

} // namespace

QString UTF8ToQString(const char *utf8, int size)
{
    QString text;
    // A loop, because once one mark is taken off, a second one would stand at the start and be
    // dropped by fromUtf8. Two marks followed by "a" give U+FEFF, U+FEFF, "a".
    while (startsWithMark(utf8, size)) {
        text += QChar(0xFEFF);
        utf8 += kMarkSize;
        size -= kMarkSize;
    }
    return text + QString::fromUtf8(utf8, size);
}

QString UTF8ToQString(const QByteArray &utf8)
{
    return UTF8ToQString(utf8.constData(), utf8.size());
}

QString UTF8ToQString(const std::string &utf8)
{
    return UTF8ToQString(utf8.data(), static_cast<int>(utf8.size()));
}

QJsonDocument ParseUTF8Json(const QByteArray &json, QJsonParseError *error)
{
    // Inside a string the mark's escape is a character to Qt's parser; raw
    // mark bytes anywhere else are no JSON, as they were before.
    const int from = startsWithMark(json.constData(), json.size()) ? kMarkSize : 0;
    // Wraps the static bytes without copying them; kMark outlives the array.
    const QByteArray mark = QByteArray::fromRawData(kMark, kMarkSize);
    // The usual case: with no mark beyond a leading one, the bytes go to the parser unchanged.
    if (json.indexOf(mark, from) < 0)
        return QJsonDocument::fromJson(json, error);
    // Only the part after a leading mark is escaped. That mark is put back as raw bytes below,
    // since an escape in front of the document would make it invalid.
    QByteArray escaped = json.mid(from);
    escaped.replace(mark, QByteArrayLiteral("\\ufeff"));
    return QJsonDocument::fromJson(json.left(from) + escaped, error);
}

std::u16string UTF8ToUTF16(const std::string &utf8)
{
    return UTF8ToQString(utf8).toStdU16String();
}

std::string UTF16ToUTF8(const std::u16string &utf16)
{
    return UTF16ToQString(utf16).toStdString();
}

std::string QStringToUTF8(const QString &text)
{
    return text.toStdString();
}

std::u16string QStringToUTF16(const QString &text)
{
    return text.toStdU16String();
}

// QString::fromStdU16String takes a U+FEFF at the start for a byte-order
// mark and drops it; the characters are copied as they are.
QString UTF16ToQString(const std::u16string &utf16)
{
    return QString(reinterpret_cast<const QChar *>(utf16.data()), static_cast<int>(utf16.size()));
}

std::string UTF8ToLocal8Bit(const std::string &utf8)
{
    return UTF8ToQString(utf8).toLocal8Bit().toStdString();
}

std::string Local8BitToUTF8(const std::string &local)
{
    // IgnoreHeader: a U+FEFF at the start is a character here too.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForLocale()
        ->toUnicode(local.data(), static_cast<int>(local.size()), &state)
        .toStdString();
}

namespace {

    // Plain range arithmetic, independent of the locale: 'Q' is 81 - 65 + 97 = 113, 'q'. Bytes of
    // multi-byte UTF-8 characters lie outside A-Z and pass through.
    template <typename Char>
    Char asciiLower(Char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
    }

    template <typename Char>
    bool isAsciiSpace(Char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }

    // Narrows the half-open range [begin, end). For "  ab " begin stops at 2 and end at 4, giving
    // "ab"; a text of white space only ends with begin == end and gives an empty string.
    template <typename Str>
    Str trim(const Str &text, bool left, bool right)
    {
        size_t begin = 0;
        size_t end = text.size();
        while (left && begin < end && isAsciiSpace(text[begin]))
            ++begin;
        while (right && end > begin && isAsciiSpace(text[end - 1]))
            --end;
        return text.substr(begin, end - begin);
    }

    // The digits part of a decimal text: optional spaces, sign, digits, spaces.
    bool decimalShape(const std::string &text, bool allowSign)
    {
        const std::string t = trim(text, true, true);
        size_t i = 0;
        if (i < t.size() && (t[i] == '+' || (allowSign && t[i] == '-')))
            ++i;
        // Catches an empty text as well as a sign with nothing after it.
        if (i == t.size())
            return false;
        // strtoll and strtoull stop quietly at the first odd character and would read "12abc" as
        // 12, so each remaining character has to be a digit.
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
        }
        return true;
    }

} // namespace

std::string MakeLowerString(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        c = asciiLower(c);
    return out;
}

std::string MakeUpperString(const std::string &text)
{
    std::string out = text;
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::u16string MakeLowerString(const std::u16string &text)
{
    std::u16string out = text;
    for (char16_t &c : out)
        c = asciiLower(c);
    return out;
}

std::string StringTrim(const std::string &text)
{
    return trim(text, true, true);
}

std::string StringTrimLeft(const std::string &text)
{
    return trim(text, true, false);
}

std::string StringTrimRight(const std::string &text)
{
    return trim(text, false, true);
}

std::u16string StringTrim(const std::u16string &text)
{
    return trim(text, true, true);
}

bool StringStartsWith(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StringEndsWith(const std::string &text, const std::string &suffix)
{
    // The size test must come first: with a suffix longer than the text the subtraction would wrap
    // round and compare would throw.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> StringSplit(const std::string &text, const std::string &separator)
{
    std::vector<std::string> pieces;
    // find matches an empty separator at once without moving from forward, so the loop below would
    // never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t from = 0;
    // "a,,b" split at "," finds 1 and 2, which yields "a" and "", and the tail after the loop adds
    // "b". There is thus at least one piece, even for an empty text, and a separator at the end
    // leaves an empty last piece.
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

int StringReplaceAll(std::string &text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return 0;
    int count = 0;
    std::string out;
    size_t pos = 0;
    // Searches the untouched original while the result grows in out, so inserted text is not
    // searched again: replacing "a" by "aa" in "aba" gives "aabaa" and 2. Matches do not overlap.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, pos)) {
        out.append(text, pos, at - pos);
        out += to;
        pos = at + from.size();
        ++count;
    }
    out.append(text, pos, std::string::npos);
    text.swap(out);
    return count;
}

bool StringToInt64(const std::string &text, int64_t *out)
{
    if (!decimalShape(text, true))
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    *out = value;
    return true;
}

bool StringToInt(const std::string &text, int *out)
{
    int64_t value = 0;
    // Parsed in 64 bits and then narrowed: "3000000000" is a valid int64_t but exceeds 2147483647,
    // so it fails here.
    if (!StringToInt64(text, &value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool StringToUint64(const std::string &text, uint64_t *out)
{
    // A minus sign is refused because strtoull accepts one and negates in unsigned arithmetic:
    // "-1" would come back as 18446744073709551615.
    if (!decimalShape(text, false))
        return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    *out = value;
    return true;
}

bool StringToDouble(const std::string &text, double *out)
{
    const std::string t = trim(text, true, true);
    if (t.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const double value = std::strtod(t.c_str(), &end);
    // end must reach the end of the trimmed text, so "1.5x" fails; ERANGE rejects values such as
    // "1e999".
    if (errno == ERANGE || end != t.c_str() + t.size())
        return false;
    *out = value;
    return true;
}

int StringToIntDef(const std::string &text, int fallback)
{
    int value = fallback;
    return StringToInt(text, &value) ? value : fallback;
}

int64_t StringToInt64Def(const std::string &text, int64_t fallback)
{
    int64_t value = fallback;
    return StringToInt64(text, &value) ? value : fallback;
}

std::string IntToString(int64_t value)
{
    return std::to_string(value);
}

std::string UintToString(uint64_t value)
{
    return std::to_string(value);
}

std::u16string IntToString16(int64_t value)
{
    return UTF8ToUTF16(std::to_string(value));
}

std::string StringPrintf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring call uses up its argument list, so it gets a copy and args stays fresh for the
    // real formatting.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (size > 0) {
        // vsnprintf counts without the terminating zero but writes it. For "%d" with 42 size is 2,
        // the buffer 3, and the final resize cuts the zero off. A negative size, an error, gives
        // an empty string.
        out.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(&out[0], out.size(), format, args);
        out.resize(static_cast<size_t>(size));
    }
    va_end(args);
    return out;
}

std::string BinaryToHexString(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Read as unsigned: a negative char would give a negative index into digits. Byte 0xAF yields
    // 'a' (10), then 'f' (15).
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
}

bool HexStringToBinary(const std::string &hex, std::string *bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Collected in a local string, so a bad character halfway leaves *bytes untouched.
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = value(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // "4a" gives 4 * 16 + 10 = 74, the byte 'J'.
        out += static_cast<char>(high * 16 + low);
    }
    bytes->swap(out);
    return true;
}

} // namespace kitbase
