#include "itrayicon.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

const ITrayIcon *g_registered = nullptr;

class CSystemTrayIcon : public ITrayIcon
{
public:
    CSystemTrayIcon()
        : m_icon(std::make_unique<QSystemTrayIcon>())
    {
    }

    void setIcon(const QIcon &icon, const QString &name) override
    {
        Q_UNUSED(name)
        m_icon->setIcon(icon);
    }
    void setToolTip(const QString &text) override { m_icon->setToolTip(text); }
    void setVisible(bool visible) override
    {
        if (!visible)
            m_icon->hide();
        else if (QSystemTrayIcon::isSystemTrayAvailable())
            m_icon->show();
    }
    QRect geometry() const override { return m_icon->isVisible() ? m_icon->geometry() : QRect(); }
    QSystemTrayIcon *systemTrayIcon() const override { return m_icon.get(); }

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace

std::unique_ptr<ITrayIcon> makeSystemTrayIcon()
{
    return std::make_unique<CSystemTrayIcon>();
}

void registerTrayIcon(const ITrayIcon *icon)
{
    g_registered = icon;
}

QScreen *trayScreen()
{
    if (g_registered) {
        const QRect area = g_registered->geometry();
        if (area.isValid())
            if (QScreen *screen = QGuiApplication::screenAt(area.center()))
                return screen;
    }
    return QGuiApplication::primaryScreen();
}
