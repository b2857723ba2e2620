// The HR analysis tab of the company's work-hour ranking: the members of
// the company (or of one department) with a bar of their filed hours, most
// hours first, accumulated ("累计排行"), of a year or of a month. A click
// on a member's avatar opens the member's work-hour dialog, for another
// member only to administrators.
//
// The rows follow the cached departments; the statistics follow the page's
// own latest request, whose tag names company, department and period, so
// that figures of another department or period are never applied. A
// department change asks again. Row widgets are made only for rows in view.
//
// GUI thread only.
#pragma once

#include <company/statistics/hourrankrow.h>
#include <company/teampages/iteampage.h>
#include <core/records/statisticsrecords.h>
#include <widgets/filters/cperiodfilter.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class CElidedLabel;
class CLabel;
class DeferredWork;
class HourBar;
class LazyRowWidgets;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

class CGstjItemWidget : public HourRankRow
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    // The row's width less this is the room of a full bar.
    static constexpr int kReserved = 350;

    explicit CGstjItemWidget(QWidget *parent = nullptr);
    ~CGstjItemWidget() override;

    void setPerson(const PersonBean &person);
    void setStatistics(const WorkHourStatBean &entry, float maximum);
    void setRowNumber(int position) { setRank(position); }

    qint64 personId() const { return m_personId; }
    CLabel *avatar() const { return m_avatar; }
    CElidedLabel *nameLabel() const { return m_name; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    float hours() const override { return float(m_entry.sumHaur); }

private:
    qint64 m_personId = 0;
    WorkHourStatBean m_entry;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    CElidedLabel *m_position;
};

class CTeamGSTJPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kNameRole = Qt::UserRole + 9;

    explicit CTeamGSTJPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    QComboBox *filterBox() const { return m_period->kindBox(); }
    QComboBox *departmentBox() const { return m_departments; }
    QComboBox *yearBox() const { return m_period->yearBox(); }
    QComboBox *monthBox() const { return m_period->monthBox(); }
    QListWidget *list() const { return m_list; }
    QWidget *rowWidget(int row) const;

public slots:
    void onResponseGetDepartmentList(qint64 companyId);
    void onResponseGetTdGstjList(const QVariantMap &asked, bool ok, const QList<WorkHourStatBean> &records);
    void currentBmChanged(int index);

private:
    void requestStatistics(bool force);
    void fillDepartments();
    // The rows of the members shown, in the order of their figures.
    void rebuildRows();
    // Takes the figures of the latest reply (before the rows are rebuilt).
    void applyStatistics();
    void removeAllRows();
    QWidget *makeRow(QListWidgetItem *item);
    void fillRow(CGstjItemWidget *row, QListWidgetItem *item) const;

    QVariantMap m_asked;
    QList<WorkHourStatBean> m_statistics;
    QHash<qint64, WorkHourStatBean> m_byMember;
    float m_maximum = -1;
    CPeriodFilter *m_period;
    QComboBox *m_departments;
    QListWidget *m_list;
    LazyRowWidgets *m_lazy;
    DeferredWork *m_rowsWork;
};
