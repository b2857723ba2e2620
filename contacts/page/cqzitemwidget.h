// One chat group or company under "我的群组" in the address book: its
// picture, title and manager. A press with any mouse button asks the tree to
// open the group's chat (kind 4 discussion group, 5 company, with the
// chat-side team id). The row refreshes itself when the group's details
// arrive.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;

class CQzItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CQzItemWidget(QWidget *parent = nullptr);

    void setGroup(const TaskBo &group);
    const TaskBo &group() const { return m_group; }
    int kind() const { return m_kind; }
    QString titleText() const;
    QString managerText() const;

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override { return true; }

signals:
    void signal_chatclicked(int kind, qint64 teamId);

public slots:
    void onResponseGetQzDetail(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_frame;
    CLabel *m_icon;
    CElidedLabel *m_title;
    CElidedLabel *m_manager;
    TaskBo m_group;
    int m_kind = 0;
    bool m_selected = false;
};
