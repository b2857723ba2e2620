// Lists shown in descending order of item text (the recent chats, the
// dynamics: times as decimal text): where a new row goes, and a batch of
// new rows in that order.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

class QListWidgetItem;

namespace descendingtext {

// A row text packed into one number, for lists that search their rows by
// text many times: a text of up to 16 decimal digits (a time) is kept as
// one digit and one more per four bits from the top, the rest zero, so two
// such texts compare as their keys do and are equal when their keys are. A
// search then reads one number per row instead of the row's text. Any
// other text has no key (kNoKey) and is compared as text.
constexpr quint64 kNoKey = ~quint64(0);
quint64 keyOf(const QString &text);
// The key of QString::number(value), without writing the text.
quint64 keyOf(qint64 value);

// A row's text as a search compares it: by key where both have one, as
// text otherwise (the text is kept only for a row without a key).
struct Keyed
{
    quint64 key = 0;
    QString text;

    // The text back from the key when the key is not kNoKey.
    QString fullText() const;
};
bool operator<(const Keyed &a, const Keyed &b);

// The items with their texts in descending order of text, items of one
// text in the order given (each text read once: a row's text is a search
// through its data and a copy).
QVector<QPair<QString, QListWidgetItem *>> sorted(const QList<QListWidgetItem *> &items);

// Where a row of `text` goes among the rows [low, high) of a list in
// descending order of text: after the rows of a text not below its own.
// textAt(row) gives a row's text.
template <typename Text, typename TextAt>
int place(int low, int high, const Text &text, TextAt textAt)
{
    // Not above the last row: its place is the end, as for every row after
    // it.
    if (low < high && !(textAt(high - 1) < text))
        return high;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (textAt(middle) < text)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// The first of the rows [low, high) of a list in descending order of text
// whose text is not above `text`: where the rows of its own text begin.
template <typename Text, typename TextAt>
int firstNotAbove(int low, int high, const Text &text, TextAt textAt)
{
    while (low < high) {
        const int middle = (low + high) / 2;
        if (text < textAt(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace descendingtext
