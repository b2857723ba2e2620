// The transient tip as the document dialogs' tests read it: a marker tip is
// shown before each case, so that "no new tip" can be told from an old one.
#pragma once

#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QString>
#include <QUrl>

namespace doctest {

inline const QString kNoTip = QStringLiteral("(no tip)");

inline QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// The path of a service address, for the loopback server's routes.
inline QString pathOf(const QString &url)
{
    return QUrl(url).path();
}

} // namespace doctest
