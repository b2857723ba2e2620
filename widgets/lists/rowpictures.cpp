#include "rowpictures.h"

#include <core/processobjects.h>

#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QLabel>

namespace rowpictures {

namespace {

    // The size the picture takes in the cell, in the cell's units: its own
    // size, cut down to fit. Asked for the cell's size instead, an icon at
    // twice the scale would offer its twin of twice its own size for a
    // larger cell, and the picture would be blown up to the cell.
    QSize drawnSize(const QString &resource, const QSize &cell)
    {
        const QSize own = QImageReader(resource).size();
        if (!own.isValid())
            return cell;
        return own.width() <= cell.width() && own.height() <= cell.height()
            ? own
            : own.scaled(cell, Qt::KeepAspectRatio);
    }

} // namespace

QPixmap picture(const QString &resource, const QSize &size)
{
    // Painted again after a reset (a new login, another screen's scale).
    static processobjects::Kept<QHash<QString, QPixmap>> kept("rowpictures");
    QHash<QString, QPixmap> &pictures = kept.get();
    const QString key = QStringLiteral("%1@%2x%3").arg(resource).arg(size.width()).arg(size.height());
    auto found = pictures.constFind(key);
    if (found == pictures.constEnd())
        found = pictures.insert(
            key, resource.isEmpty() ? QPixmap() : QIcon(resource).pixmap(drawnSize(resource, size)));
    return found.value();
}

const QPixmap &original(const QString &resource)
{
    static processobjects::Kept<QHash<QString, QPixmap>> kept("row pictures as they are");
    QHash<QString, QPixmap> &pictures = kept.get();
    auto found = pictures.find(resource);
    if (found == pictures.end())
        found = pictures.insert(resource, QPixmap(resource));
    return found.value();
}

void show(QLabel *label, const QString &resource)
{
    if (label->alignment() != Qt::AlignCenter)
        label->setAlignment(Qt::AlignCenter);
    label->setPixmap(picture(resource, label->minimumSize()));
}

} // namespace rowpictures
