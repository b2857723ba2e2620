// Opens a top-level window or pop-up dialog by its class name.
//
// The class name decides the parenting, whether the main window is shaded and
// whether an open window of the class is brought back instead of a new one;
// CWidgetManager holds the shade, the current pop-up and the main window.
// T's constructor takes its parent first. For "CRegisterWidget", "CWarnWidget"
// and "CTipWidget" the registry builds the window itself and T only types the
// result, so ask with the T that matches the name. GUI thread only.
#pragma once

#include <widgets/cwidgetmanager.h>

#include <QString>
#include <QWidget>
#include <type_traits>

namespace orv_detail {
// Windows built by the registry's factory (CWarnWidget...) need a text too;
// for them T only types the result.
template <class T>
QWidget *newWindow(QWidget *parent)
{
    if constexpr (std::is_constructible_v<T, QWidget *>)
        return new T(parent);
    else
        return nullptr;
}
} // namespace orv_detail

template <class T>
QWidget *ShowWidgetByName(
    const QString &className, const QString &text = QString(), QWidget *parent = nullptr)
{
    CWidgetManager *manager = CWidgetManager::instance();
    const bool needShade = CWidgetManager::needsShade(className);
    QWidget *host = manager->showShade(needShade, parent);

    QWidget *window = nullptr;
    if (className == QLatin1String("CRegisterWidget") || className == QLatin1String("CWarnWidget")
        || className == QLatin1String("CTipWidget")) {
        window = manager->createWidget(className, text, parent, host);
    } else if (className == QLatin1String("CMainWindow")) {
        window = orv_detail::newWindow<T>(parent);
        manager->setMainWindow(window);
    } else if (className == QLatin1String("CLoginWidget") || className == QLatin1String("CMoreWidget")) {
        window = orv_detail::newWindow<T>(parent);
    } else {
        QWidget *current = manager->currentPopup();
        if (current && dynamic_cast<T *>(current)) {
            manager->releaseShade(needShade);
            manager->showPopup(current);
            return current;
        }
        window = orv_detail::newWindow<T>(host);
    }
    if (window && !needShade)
        manager->setSelfManaged(window);
    manager->showPopup(window);
    return window;
}
