#include <projects/answerline.h>

#include <core/processobjects.h>

#include <QHash>
#include <QList>

namespace answerline {

namespace {

    // Emptied at every reset: a request of the last session answers nobody
    // of the next, and a queue it left would hold the next one's first answer.
    QHash<QString, QList<qint64>> &lines()
    {
        static processobjects::Kept<QHash<QString, QList<qint64>>> waiting("answerline");
        return waiting.get();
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
