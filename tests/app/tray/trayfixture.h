// What the tray tests share: a tray icon that records the pictures it is
// given instead of reaching a notification area (the offscreen platform has
// none), and chat messages handed to the message manager as the IM side
// would.
#pragma once

#include <app/mainpages/imainpage.h>
#include <app/tray/itrayicon.h>
#include <data/im/cmessagemanager.h>
#include <data/im/imhostrecords.h>

#include <QStringList>

#include <memory>

Q_DECLARE_METATYPE(NavigateParam)

namespace traytest {

class RecordingTrayIcon : public ITrayIcon
{
public:
    struct Log
    {
        QStringList icons; // the names set, "" for the blank phase
        QString toolTip;
        bool visible = false;
        QRect geometry;
    };

    explicit RecordingTrayIcon(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    void setIcon(const QIcon &icon, const QString &name) override
    {
        Q_UNUSED(icon)
        m_log->icons << name;
    }
    void setToolTip(const QString &text) override { m_log->toolTip = text; }
    void setVisible(bool visible) override { m_log->visible = visible; }
    QRect geometry() const override { return m_log->geometry; }

private:
    std::shared_ptr<Log> m_log;
};

// A one-to-one message from `sender` to the user, counted by the manager.
inline void personMessage(qint64 sender, qint64 user, const char *text)
{
    HostChatMessage message;
    message.sessionType = 0;
    message.senderId = std::to_string(sender);
    message.sessionId = std::to_string(user);
    message.content = text;
    CMessageManager::instance()->onNewMessage(message);
}

} // namespace traytest
