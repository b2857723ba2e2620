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

// The items with their texts in descending order of text, items of one
// text in the order given (each text read once: a row's text is a search
// through its data and a copy).
QVector<QPair<QString, QListWidgetItem *>> sorted(const QList<QListWidgetItem *> &items);

// Where a row of `text` goes among the rows [low, high) of a list in
// descending order of text: after the rows of a text not below its own.
// textAt(row) gives a row's text.
template <typename TextAt>
int place(int low, int high, const QString &text, TextAt textAt)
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
template <typename TextAt>
int firstNotAbove(int low, int high, const QString &text, TextAt textAt)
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
