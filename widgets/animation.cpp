/*
 * Hands the animation itself to QPropertyAnimation and keeps a path type beside it.
 */
#include "animation.h"

#include <widgets/logcategories.h>

#include <QtDebug>

Animation::Animation(QObject *target, const QByteArray &propertyName, QObject *parent)
    : QPropertyAnimation(target, propertyName, parent)
{
}

void Animation::setPathType(int type)
{
    if (type >= 2)
        qCWarning(lcWidgets, "Unknown pathType %d", type);
    // An unknown type is stored too.
    m_pathType = type;
    m_path = QPainterPath();
}
