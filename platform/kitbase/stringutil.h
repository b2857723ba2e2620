// String helpers of the IM kit. Text is UTF-8 in std::string and UTF-16 in
// std::u16string or QString (wchar_t is 32 bits on this platform and is not
// used). Invalid UTF-8 turns into U+FFFD when converted. Every character is
// kept, a U+FEFF at a text's start too: Qt's UTF-8 decoder takes one there
// for a byte-order mark and drops it, but in a name or a message it is a
// character a person wrote. All functions are pure and safe from any thread.
#pragma once

#include <QJsonDocument>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace kitbase {

std::u16string UTF8ToUTF16(const std::string &utf8);
std::string UTF16ToUTF8(const std::u16string &utf16);
QString UTF8ToQString(const std::string &utf8);
std::string QStringToUTF8(const QString &text);
std::u16string QStringToUTF16(const QString &text);
QString UTF16ToQString(const std::u16string &utf16);
// UTF-8 bytes as text, every character kept.
QString UTF8ToQString(const char *utf8, int size);
QString UTF8ToQString(const QByteArray &utf8);
// A JSON document of UTF-8 bytes with every character of its texts kept (a
// mark before the document itself is only the file's encoding marker). A
// null document, and the parser's error in *error, when it is none.
QJsonDocument ParseUTF8Json(const QByteArray &json, QJsonParseError *error = nullptr);
// The local 8-bit encoding (the system locale's; UTF-8 on usual systems).
std::string UTF8ToLocal8Bit(const std::string &utf8);
std::string Local8BitToUTF8(const std::string &local);

// ASCII A-Z / a-z only; other bytes stay as they are.
std::string MakeLowerString(const std::string &text);
std::string MakeUpperString(const std::string &text);
std::u16string MakeLowerString(const std::u16string &text);

// Removes ASCII white space (space, tab, CR, LF, VT, FF).
std::string StringTrim(const std::string &text);
std::string StringTrimLeft(const std::string &text);
std::string StringTrimRight(const std::string &text);
std::u16string StringTrim(const std::u16string &text);

bool StringStartsWith(const std::string &text, const std::string &prefix);
bool StringEndsWith(const std::string &text, const std::string &suffix);
// Pieces between separators, empty pieces included.
std::vector<std::string> StringSplit(const std::string &text, const std::string &separator);
// Replaces every occurrence of from (not empty) by to; returns the count.
int StringReplaceAll(std::string &text, const std::string &from, const std::string &to);

// Whole-string decimal conversions: false (and *out untouched) on anything
// but an optional sign and digits, surrounding spaces allowed, or overflow.
bool StringToInt(const std::string &text, int *out);
bool StringToInt64(const std::string &text, int64_t *out);
bool StringToUint64(const std::string &text, uint64_t *out);
bool StringToDouble(const std::string &text, double *out);
// Lenient forms: 0 when the text is not a number.
int StringToIntDef(const std::string &text, int fallback = 0);
int64_t StringToInt64Def(const std::string &text, int64_t fallback = 0);
std::string IntToString(int64_t value);
std::string UintToString(uint64_t value);
std::u16string IntToString16(int64_t value);

// printf-style formatting into a std::string.
std::string StringPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Lower-case hexadecimal text of bytes, and back (false on odd length or a non-hex character).
std::string BinaryToHexString(const std::string &bytes);
bool HexStringToBinary(const std::string &hex, std::string *bytes);

} // namespace kitbase
