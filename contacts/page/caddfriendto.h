// The small dialog "添加该好友至": the user picks the contact group a new
// friend joins when his friend request is accepted. The groups are listed
// "我的好友" first, then the user's other groups by id, the stranger group
// last; the pseudo groups never appear. "确认" reports the chosen group.
//
// A choice is always a real group: without a "我的好友" group the first row
// listed is the one chosen until the user clicks another.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QListView;
class QModelIndex;
class QStandardItemModel;

class CAddFriendTo : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kGroupIdRole = Qt::UserRole + 1;
    static constexpr int kGroupTypeRole = Qt::UserRole + 2;

    explicit CAddFriendTo(QWidget *parent = nullptr);

    // With false, drops the stranger group's row (the last) when there are
    // at least two rows; an ordinary last group stays.
    void setLastRowShown(bool shown);

    qint64 selectedGroupId() const { return m_selectedId; }
    QStandardItemModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }

signals:
    void signal_okclicked(qint64 groupId);

public slots:
    void itemClicked(const QModelIndex &index);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadGroups();

    QListView *m_list;
    QStandardItemModel *m_model;
    qint64 m_selectedId = 0;
};
