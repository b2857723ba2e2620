// The department view of the organisation chart: the header row of the
// shown department and its members below, in the company handed down by the
// page. Member rows are list items added 20 at a time (20 more each time the
// list is scrolled to its end, going on where the last batch stopped) to a
// list of one row height whose places are counted from the index, so a batch
// costs the same however many rows are shown; their row widgets exist only
// for the rows in view and a few around them, so a department of any size
// shows at once, and those that scroll away are kept and show the rows
// coming into view.
// The rows sort the person in charge first, then the administrators, then
// everybody else, each group by name. Rows are kept by person id across
// reloads.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <core/records/taskbo.h>

#include <QHash>
#include <QWidget>

class CDepartmentIteamWidget;
class CDpMemberItemWidget;
class LazyRowWidgets;
class QListWidget;
class QListWidgetItem;

class CDepartmentWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBatch = 20;
    static constexpr int kRowHeight = 76;
    static constexpr int kIdRole = Qt::UserRole + 1;

    explicit CDepartmentWidget(QWidget *parent = nullptr);

    void setTeamId(qint64 teamId);
    qint64 teamId() const { return m_teamId; }
    void setDepartment(const MemberGroupBean &department);
    void runSetting(int action, qint64 id);

    qint64 departmentId() const { return m_department.id; }
    CDepartmentIteamWidget *header() const { return m_header; }
    QListWidget *memberList() const { return m_list; }
    int rowCount() const { return m_rows.size(); }
    // The row widget of a person while it is made, else null.
    CDpMemberItemWidget *rowWidget(qint64 personId) const;
    void loadMoreMembers();

    // "<group>_<name>": 0 the person in charge, 1 another administrator, 3
    // everybody else.
    static QString memberSortText(const TaskBo &company, qint64 personId);

signals:
    void signal_setting(qint64 id, int flags);

private slots:
    void onBmSettingClicked(int flags);
    void onCySettingClicked(qint64 personId);
    void onSliderChanged(int position);

private:
    void reloadMembers(const MemberGroupBean &department);
    void addMemberRow(qint64 personId);
    int sortedRow(const QString &text) const;
    void removeMemberRow(QListWidgetItem *item);
    QWidget *makeRowWidget(QListWidgetItem *item);
    // Shows the row's member in a row widget, new or kept from another row;
    // false when a kept one cannot show the member.
    bool fillRowWidget(CDpMemberItemWidget *row, QListWidgetItem *item) const;
    void sortRows();

    qint64 m_teamId = 0;
    TaskBo m_company;
    MemberGroupBean m_department;
    QHash<qint64, QListWidgetItem *> m_rows;
    // The member list's next member without a row, where a batch goes on.
    int m_nextMember = 0;
    CDepartmentIteamWidget *m_header;
    QListWidget *m_list;
    LazyRowWidgets *m_lazyRows;
};
