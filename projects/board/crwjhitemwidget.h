// CRwjhItemWidget: one task-group row of the task tree page: the group's
// name, the selected look while it is the list's current row, and a more
// button that opens the task-group menu (one menu shared by every row).
// It follows the task manager's news about its own group while visible.
//
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CElidedLabel;
class CTaskControlWidget;
class QLabel;

class CRwjhItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CRwjhItemWidget(QWidget *parent = nullptr);

    void setGroup(const ScheduleSummaryBean &group);
    const ScheduleSummaryBean &group() const { return m_group; }
    void updateMoreVisible();
    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override { return true; }

    QLabel *moreButton() const { return m_more; }
    CElidedLabel *nameLabel() const { return m_name; }
    // The menu the rows share; null until a row opened it.
    static CTaskControlWidget *sharedMenu();

signals:
    void signal_rwjhclicked(qlonglong groupId);

public slots:
    void onBtnMoreClicked();
    void onResponseUpdateRwJh(qlonglong groupId);
    void onResponseGetRwjhInfo(qlonglong groupId, int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ScheduleSummaryBean m_group;
    bool m_morePressed = false;
    QWidget *m_face;
    CElidedLabel *m_name;
    QLabel *m_more;
};
