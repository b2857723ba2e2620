/*
 * Asks the file manager over D-Bus first and opens the parent folder if the bus, the service or
 * the call fails.
 */
#include "showinfolder.h"

#include <widgets/desktopopen.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QUrl>

namespace showinfolder {

bool show(const QString &filePath)
{
    const QFileInfo file(filePath);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            bus);
        if (manager.isValid()) {
            // call() waits for the reply, so an error is known before the fallback is chosen.
            // ShowItems takes a list of URIs and a startup id, left empty here.
            const QDBusMessage reply = manager.call(QStringLiteral("ShowItems"),
                QStringList {QUrl::fromLocalFile(file.absoluteFilePath()).toString()}, QString());
            if (reply.type() != QDBusMessage::ErrorMessage)
                return true;
        }
    }
    // Says so, and offers the path, where the desktop has no file manager.
    desktopopen::open(QUrl::fromLocalFile(file.absolutePath()));
    return false;
}

} // namespace showinfolder
