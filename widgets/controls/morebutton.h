// The content of a drop-down menu of buttons: a white vertical panel of
// sections (MoreButtonArea), each a thin rule followed by a column of the
// owner's buttons. The owner puts the panel into a QMenu through a
// QWidgetAction, adds sections and buttons, and connects the buttons itself;
// the panel only arranges and styles them.
//
// Named sections are stacked on top, the newest first; unnamed ones follow
// below in the order added. GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

namespace Ui {
class MoreButton;
}
class MoreButtonArea;

class MoreButton : public QWidget
{
    Q_OBJECT
public:
    explicit MoreButton(QWidget *parent = nullptr);
    ~MoreButton() override;

    void addArea(const QString &name);
    void addArea();
    void addButton(QWidget *button, const QString &areaName = QString(), bool keepStyle = false);
    void addToolButton(QWidget *button, const QString &areaName = QString());
    bool hasAreas() const;

private:
    MoreButtonArea *targetArea(const QString &areaName) const;

    Ui::MoreButton *ui;
    QMap<QString, QPointer<MoreButtonArea>> namedAreas;
    QList<QPointer<MoreButtonArea>> areas;
};
