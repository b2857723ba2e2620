// The position animation of AnimationHelper: a QPropertyAnimation that also
// carries a path type and a path, which do not change how it runs.
#pragma once

#include <QPainterPath>
#include <QPropertyAnimation>

class Animation : public QPropertyAnimation
{
    Q_OBJECT
public:
    Animation(QObject *target, const QByteArray &propertyName, QObject *parent = nullptr);

    // Values of 2 and more are unknown and logged; the path is emptied.
    void setPathType(int type);
    int pathType() const { return m_pathType; }
    QPainterPath path() const { return m_path; }

private:
    int m_pathType = 1;
    QPainterPath m_path;
};
