/*
 * Orders list rows by text, using integer keys where the text is short and all digits. Both key
 * functions build the same key for the same number, one from its text and one from its value, and
 * a key can be turned back into text when it meets a row without one.
 */
#include <widgets/lists/descendingtext.h>

#include <QListWidgetItem>

#include <algorithm>

namespace descendingtext {

namespace {

    constexpr int kKeyDigits = 16;

} // namespace

quint64 keyOf(const QString &text)
{
    if (text.size() > kKeyDigits)
        return kNoKey;
    quint64 key = 0;
    int shift = 64;
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        if (unit < '0' || unit > '9')
            return kNoKey;
        shift -= 4;
        // Digits are stored plus one so that 0 marks the end: "1" becomes 0x2 and "10" 0x21, both
        // followed by zeros, so the shorter sorts first as it does in text. No four bits exceed
        // 10, so a real key cannot equal kNoKey.
        key |= quint64(unit - '0' + 1) << shift;
    }
    return key;
}

quint64 keyOf(qint64 value)
{
    if (value < 0)
        return kNoKey;
    // Room for 19 digits, the length of the largest qint64.
    int digits[kKeyDigits + 3];
    int count = 0;
    // Runs at least once, so 0 yields the digit "0" rather than an empty key.
    do {
        digits[count++] = int(value % 10);
        value /= 10;
    } while (value != 0);
    if (count > kKeyDigits)
        return kNoKey;
    quint64 key = 0;
    int shift = 64;
    while (count > 0) {
        shift -= 4;
        key |= quint64(digits[--count] + 1) << shift;
    }
    return key;
}

QString Keyed::fullText() const
{
    if (key == kNoKey)
        return text;
    QString digits;
    for (int shift = 60; shift >= 0; shift -= 4) {
        const int digit = int((key >> shift) & 0xF);
        if (digit == 0)
            break;
        digits.append(QChar('0' + digit - 1));
    }
    return digits;
}

bool operator<(const Keyed &a, const Keyed &b)
{
    if (a.key != kNoKey && b.key != kNoKey)
        return a.key < b.key;
    // A key on one side only cannot be compared with text, so it is written out first.
    return a.fullText() < b.fullText();
}

QVector<QPair<QString, QListWidgetItem *>> sorted(const QList<QListWidgetItem *> &items)
{
    QVector<QPair<QString, QListWidgetItem *>> byText;
    byText.reserve(items.size());
    for (QListWidgetItem *item : items)
        byText.append({item->text(), item});
    std::stable_sort(byText.begin(), byText.end(),
        [](const QPair<QString, QListWidgetItem *> &a, const QPair<QString, QListWidgetItem *> &b) {
            return a.first > b.first;
        });
    return byText;
}

} // namespace descendingtext
