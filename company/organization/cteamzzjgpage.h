// The workbench page "组织架构" of a company: its departments on the left,
// the chosen department's view beside them. Administrators create
// departments, invite members and open the department and member menus;
// the person in charge also appoints administrators. Everything below works
// on this page's company (ITeamPage::teamId), which the address book may set
// to a company other than the current one.
//
// Replies only mark the page for a rebuild; the rebuild runs 100 ms after
// the next paint of the visible page, once for any number of replies, and
// never inside another rebuild.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/statisticsrecords.h>

#include <QHash>
#include <QWidget>

class CDepartmentSettingWidget;
class CDepartmentWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

class CTeamZZJGPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kDefaultTypeRole = Qt::UserRole + 2;
    static constexpr int kRowHeight = 60;
    static constexpr int kRefreshDelayMs = 100;
    static constexpr int kPositionDelayMs = 50;

    explicit CTeamZZJGPage(QWidget *parent = nullptr);
    ~CTeamZZJGPage() override;

    void activate() override;
    void setTeamId(qint64 id) override;

    // "<defaultType>_<name>", the row's text.
    static QString departmentRowText(const MemberGroupBean &department);

    QListWidget *departmentList() const { return m_list; }
    CDepartmentWidget *departmentView() const { return m_view; }
    CDepartmentSettingWidget *settingMenu() const { return m_menu; }
    QTimer *refreshTimer() const { return m_refreshTimer; }
    int rebuildCount() const { return m_rebuilds; }

public slots:
    void onDptSettingClicked(qint64 id, int flags);
    void onSettingClicked(int action, qint64 id);

private slots:
    void onCreateDpmClicked();
    void onAddMemberClicked();
    void onSzglyClicked();
    void onResponseBmClicked(qint64 id);
    void onResponseGetDepartmentList(qlonglong id);
    void onResponseGetProjectDetial(qlonglong id);
    void onResponseXgbmcy(int type, qlonglong teamid, int code);
    void onRefreshTimer();
    void onRefreshPosTimer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshHeader();
    void addDepartmentRow(const MemberGroupBean &department);
    void showDepartment(qint64 id);
    void clearDepartmentRows();

    bool m_refreshPending = false;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    int m_rebuilds = 0;
    QHash<qint64, QListWidgetItem *> m_rows;
    CDepartmentSettingWidget *m_menu = nullptr;
    QTimer *m_positionTimer;
    QTimer *m_refreshTimer;

    QLabel *m_nameLabel;
    QLabel *m_managerLabel;
    QPushButton *m_btnAdd;
    QPushButton *m_btnSzgly;
    QWidget *m_newDepartmentBox;
    QWidget *m_panel;
    QListWidget *m_list;
    CDepartmentWidget *m_view;
};
