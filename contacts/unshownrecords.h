// The records of a message store's list that a page does not show yet, for
// the notification centre's lists, which add a store's new records to the
// rows they show. A page of records all older or all newer than every row
// shown (what scrolling to the end or a new notice brings) is found from
// the ends of the two lists, without walking the rows shown: its cost does
// not grow with them. That holds while the records between the lowest and
// the highest id shown are the rows shown, as many and with the same ends:
// the service numbers records as they come and hands them out in pages of
// consecutive records, so a record among those shown was shown. Any other
// change (the store began again with fewer, or has one among them) walks
// every record.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QMap>

template <typename Record, typename Row>
QList<qint64> unshownRecords(const QMap<qint64, Record> &records, const QMap<qint64, Row> &shown)
{
    QList<qint64> keys;
    if (shown.isEmpty())
        return records.keys();
    const qint64 lowest = shown.firstKey();
    const qint64 highest = shown.lastKey();
    auto below = records.cbegin();
    for (; below != records.cend() && below.key() < lowest; ++below)
        keys.append(below.key());
    auto above = records.cend();
    int newer = 0;
    while (above != below) {
        auto before = above;
        --before;
        if (before.key() <= highest)
            break;
        above = before;
        ++newer;
    }
    const int between = records.size() - keys.size() - newer;
    if (between == shown.size() && below.key() == lowest && (above - 1).key() == highest) {
        for (; above != records.cend(); ++above)
            keys.append(above.key());
        return keys;
    }
    keys.clear();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (!shown.contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}
