#include "rowpictures.h"

#include <QHash>
#include <QIcon>
#include <QLabel>

namespace rowpictures {

QPixmap picture(const QString &resource, const QSize &size)
{
    static QHash<QString, QPixmap> pictures;
    const QString key = QStringLiteral("%1@%2x%3").arg(resource).arg(size.width()).arg(size.height());
    auto found = pictures.constFind(key);
    if (found == pictures.constEnd())
        found = pictures.insert(key, resource.isEmpty() ? QPixmap() : QIcon(resource).pixmap(size));
    return found.value();
}

void show(QLabel *label, const QString &resource)
{
    if (label->alignment() != Qt::AlignCenter)
        label->setAlignment(Qt::AlignCenter);
    label->setPixmap(picture(resource, label->minimumSize()));
}

} // namespace rowpictures
