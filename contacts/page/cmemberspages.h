// The three reloadable pages of the address-book stack in their least form:
// each has its title and its list, asks its manager for its data when
// reloaded and relays a row's chat request. The contacts page builds them
// into its stack but never shows them; their full forms come with the
// contact card and member widgets.
//
// GUI thread only.
#pragma once

#include <contacts/page/imemberspage.h>

#include <QWidget>

class CListWidget;
class QLabel;

// Common body: a title bar over a list.
class CMembersPageBase : public QWidget, public IMembersPage
{
    Q_OBJECT
public:
    CMembersPageBase(const QString &objectName, const QString &title, QWidget *parent);

    CListWidget *list() const { return m_list; }
    QLabel *titleLabel() const { return m_title; }

signals:
    void signal_chatclicked(int kind, qint64 id);

private:
    QLabel *m_title;
    CListWidget *m_list;
};

// "我的群组": the discussion groups and companies of the user.
class CCharGroupsPage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CCharGroupsPage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
};

// The members of one contact group.
class CGroupMembersPage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CGroupMembersPage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
    qint64 groupId() const { return m_groupId; }
    int refreshCount() const { return m_refreshCount; }

signals:
    void signal_deletegroupclicked(qint64 groupId);

private:
    qint64 m_groupId = 0;
    QString m_groupName;
    int m_refreshCount = 0;
};

// "我的设备": the user's own other devices.
class CMyDevicePage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CMyDevicePage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
    bool isRebuildPending() const { return m_rebuildPending; }

private:
    bool m_rebuildPending = false;
};
