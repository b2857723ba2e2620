// A company card of the company list: the company's name, its manager and a
// badge with the number of its sales items awaiting approval.
#pragma once

#include <core/records/organisationrecords.h>

#include <QWidget>

#include <memory>

namespace Ui {
class CTeamItem;
}

class CTeamItem : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamItem(QWidget *parent = nullptr);
    ~CTeamItem() override;

    void setTeam(const TaskSummaryBean &summary);
    void setCount(int count);
    qint64 teamId() const { return m_teamId; }

private:
    std::unique_ptr<Ui::CTeamItem> ui;
    qint64 m_teamId = 0;
};
