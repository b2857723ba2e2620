/*
 * Applies a row widget's status and supplies the importance names and the unread dot's style.
 */
#include <projects/home/rowlooks.h>
#include <projects/tasklooks.h>

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace rowlooks {

void setStatus(QWidget *widget, const QString &status)
{
    // The polishing below runs on every call, even for an unchanged status; widget must not be
    // null.
    widget->setProperty("status", status);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QString importanceStatus(int important)
{
    return tasklooks::urgencyStatus(important);
}

QString unreadDotStyle()
{
    return QStringLiteral("border:1px solid #fc4c45;\nborder-radius: 4px;\nbackground-color: #fc4c45;");
}

} // namespace rowlooks
