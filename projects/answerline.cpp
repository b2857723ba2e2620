#include <projects/answerline.h>

#include <QHash>
#include <QList>

namespace answerline {

namespace {

    QHash<QString, QList<qint64>> &lines()
    {
        static QHash<QString, QList<qint64>> waiting;
        return waiting;
    }

} // namespace

qint64 join(const QString &key)
{
    static qint64 lastTicket = 0;
    lines()[key].append(++lastTicket);
    return lastTicket;
}

bool takeIfFirst(const QString &key, qint64 ticket)
{
    const auto line = lines().find(key);
    if (line == lines().end() || line->isEmpty() || line->first() != ticket)
        return false;
    line->removeFirst();
    if (line->isEmpty())
        lines().erase(line);
    return true;
}

} // namespace answerline
