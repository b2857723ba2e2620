// One team-name chip of CTeamZhanShiWidget: the name elided to 55 px with
// the whole name as tool tip, at most 90 px wide. GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CTeamNameItem;
}

class CTeamNameItem : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamNameItem(const QString &name, QWidget *parent = nullptr);
    ~CTeamNameItem() override;

    QString name() const;

private:
    Ui::CTeamNameItem *ui;
};
