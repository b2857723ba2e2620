// SelectInfo: one person picked in a member picker (id, a second id that the
// member picker leaves 0, and the name the picker showed). The chip panel and
// its chips keep them; lists pass as QList<SelectInfo>.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct SelectInfo
{
    qint64 id = 0;
    qint64 secondId = 0;
    QString name;
};

Q_DECLARE_METATYPE(SelectInfo)
