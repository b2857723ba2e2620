// A small tile with a person's round avatar over the person's name (elided
// to 60 px, whole in the tool tip); the inner tile of the person chip.
// GUI thread only.
#pragma once

#include <widgets/teams/selectinfo.h>

#include <QWidget>

namespace Ui {
class CTeamPersonItem;
}

class CTeamPersonItem : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamPersonItem(QWidget *parent = nullptr);
    ~CTeamPersonItem() override;

    void setInfo(const SelectInfo &info);
    qint64 personId() const { return m_personId; }

private:
    Ui::CTeamPersonItem *ui;
    qint64 m_personId = 0;
};
