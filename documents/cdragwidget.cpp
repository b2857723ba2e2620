/*
 * Accepts whatever is dragged in, emits the local paths of a drop as one list, and emits
 * signal_doubleClick on a single press.
 */
#include "cdragwidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

CDragWidget::CDragWidget(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void CDragWidget::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void CDragWidget::dragMoveEvent(QDragMoveEvent *event)
{
    Q_UNUSED(event)
}

void CDragWidget::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // A drop without URLs, such as plain text, emits nothing.
    if (urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl &url : urls)
        paths << url.toLocalFile();
    emit signal_dropFiles(paths);
}

void CDragWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit signal_doubleClick();
}
