// One project of the company's work-hour lists (the work dynamics page and
// the project progress page): state icon, title and manager, "查看详情" and
// an hour bar against the list's largest hours.
//
// A press on the title asks the service whether the user may enter the
// project and opens it when the answer for the project is yes while the
// click is pending (other pages ask about projects too).
// "查看详情" opens the project overview dialog, or in dynamics mode the
// member's project-dynamics dialog.
//
// GUI thread only.
#pragma once

#include <company/statistics/hourrankrow.h>
#include <core/records/workhourrecords.h>

class CElidedLabel;
class QLabel;
class QPushButton;

class CXmjdItemWidget : public HourRankRow
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    // The row's width less this is the room of a full bar.
    static constexpr int kReserved = 500;

    explicit CXmjdItemWidget(QWidget *parent = nullptr);
    ~CXmjdItemWidget() override;

    // The rows' looks, set once on the list that holds them: a row made
    // while scrolling then parses no sheet of its own.
    static QString listStyle();

    void setData(const WorkHourRecord &record);
    void setIndex(int position) { setRank(position); }
    void setDynamicsMode();

    qint64 projectId() const { return m_projectId; }
    bool isDynamicsMode() const { return m_dynamicsMode; }
    bool isTitleClickPending() const { return m_titleClickPending; }
    QWidget *titleBlock() const { return m_titleBlock; }
    QLabel *stateLabel() const { return m_state; }
    CElidedLabel *titleLabel() const { return m_title; }
    CElidedLabel *managerLabel() const { return m_manager; }
    QPushButton *detailsButton() const { return m_details; }

signals:
    // Declared for the list pages; a row has no child rows to open.
    void signal_expand(qint64 id, int expand);

public slots:
    void onBtnCkxqClicked();
    void onResponseGetProjectDetial(qint64 projectId, int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    float hours() const override { return m_record.manHaur; }

private:
    qint64 m_projectId = 0;
    bool m_dynamicsMode = false;
    bool m_titleClickPending = false;
    WorkHourRecord m_record;
    QLabel *m_state;
    QWidget *m_titleBlock;
    CElidedLabel *m_title;
    CElidedLabel *m_manager;
    QPushButton *m_details;
};
