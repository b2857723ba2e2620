// Screenshots of the offscreen tests: build/screenshots/<name>.png beside
// the test binaries' bin folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace orvtest {

inline QString screenshotPath(const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    dir.mkpath(QStringLiteral("screenshots"));
    return dir.filePath(QStringLiteral("screenshots/%1.png").arg(name));
}

} // namespace orvtest
