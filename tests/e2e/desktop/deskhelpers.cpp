#include "deskwalk.h"

#include <app/mainwindow/guide/cbubguiditem.h>
#include <app/mainwindow/guide/cbubwidget.h>
#include <widgets/cwidgetmanager.h>

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace e2etest {

bool closeWindow(desk::Driver &driver, QWidget *window)
{
    if (!window)
        return false;
    QPointer<QWidget> guard(window);
    QAbstractButton *close = nullptr;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->objectName().contains(QLatin1String("close"), Qt::CaseInsensitive)
            && (!close || button->mapTo(window, QPoint()).y() < close->mapTo(window, QPoint()).y()))
            close = button;
    }
    if (close) {
        driver.click(close);
    } else {
        driver.activate(window);
        desk::Driver::waitFor([&] { return guard && guard->isActiveWindow(); });
        driver.pressKey(Qt::Key_Escape);
    }
    return desk::Driver::waitFor([&] { return !guard || !guard->isVisible(); });
}

bool bringToFront(desk::Driver &driver, QWidget *window)
{
    if (!window)
        return false;
    driver.activate(window);
    return driver.waitFor([&] {
        const QVector<unsigned long> clients = driver.x().clientStacking();
        return !clients.isEmpty() && clients.last() == desk::XConnection::windowOf(window);
    });
}

namespace {
    CBubWidget *shownGuide(QWidget *window)
    {
        QList<CBubWidget *> overlays = window->findChildren<CBubWidget *>();
        if (QWidget *shade = CWidgetManager::instance()->shadeWidget())
            overlays += shade->findChildren<CBubWidget *>();
        for (CBubWidget *overlay : overlays) {
            if (overlay->isVisible())
                return overlay;
        }
        return nullptr;
    }
} // namespace

bool clickThroughGuide(desk::Driver &driver, QWidget *window)
{
    // A guide has a few bubbles; more than this is a guide that never ends.
    for (int step = 0; step < 12; ++step) {
        CBubWidget *overlay = shownGuide(window);
        if (!overlay)
            return true;
        QPointer<CBubGuidItem> bubble = overlay->findChild<CBubGuidItem *>();
        if (bubble && bubble->isVisible())
            driver.click(bubble);
        else
            driver.click(overlay);
        QPointer<CBubWidget> guard(overlay);
        desk::Driver::waitFor([&] {
            return !guard || !guard->isVisible() || overlay->findChild<CBubGuidItem *>() != bubble.data();
        });
    }
    return !shownGuide(window);
}

} // namespace e2etest
