/*
 * Gives the project rows their status changes and style sheet texts. setStatus works on a live
 * widget and skips needless polishing; the other functions change no widget and leave applying the
 * result to the caller.
 */
#include <projects/looks/rowlooks.h>
#include <projects/tasklooks.h>

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace rowlooks {

void setStatus(QWidget *widget, const QString &status)
{
    // Read before it is overwritten. An unset property also reads as "", so without the isValid
    // test below a first status of "" would pass for unchanged and a polished widget would not be
    // matched again.
    const QVariant before = widget->property("status");
    widget->setProperty("status", status);
    // A widget not yet polished takes the rule when it first is.
    if ((before.isValid() && before.toString() == status) || !widget->testAttribute(Qt::WA_WState_Polished))
        return;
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

QString pictureStyle(const QString &path)
{
    // The colon is added here: "/style/a.png" becomes "url(:/style/a.png)".
    return QStringLiteral("QLabel{image: url(:%1);background-color: rgba(255, 255, 255, 0);}").arg(path);
}

QString progressStyle(bool overdue)
{
    // Only the gradient stops differ between the two cases; they fill the single %1 of the chunk
    // rule, and the :!enabled rules replace the gradient with flat grey.
    const QString stops = overdue
        ? QStringLiteral("stop:0 rgba(146, 126, 250, 255), stop:1 rgba(245, 131, 237, 255)")
        : QStringLiteral("stop:0 rgba(103, 134, 254, 255), stop:1 rgba(38, 207, 253, 255)");
    return QStringLiteral(
        "QProgressBar::chunk {background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, "
        "y2:0, %1);border-radius: 3px;}QProgressBar{border-radius: 3px;background:#e5e5e5;}"
        "QProgressBar:!enabled{border: 1px solid #6a6a6a;border-radius: 3px;background: "
        "#6a6a6a;}QProgressBar::chunk:!enabled{background-color: #6a6a6a;border-radius: "
        "3px;border: 1px solid #6a6a6a;}")
        .arg(stops);
}

} // namespace rowlooks
