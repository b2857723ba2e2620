// The company's projects with their work hours, largest first, one
// CXmjdItemWidget row per project with a bar against the largest hours.
// Four state buttons show how many projects are in each state and filter
// the rows; a period selector asks for all data, a year or a month.
//
// This is the body of the members' work dynamics page (CTeamGZDTPage, whose
// rows open the member's project dynamics) and of the project progress
// page (whose rows open the project overview).
//
// Only the replies to the page's own latest requests are taken (their tags
// name company and period), and each once; they are applied while the page
// is shown. The records of a reply are put in the rows' order once (most
// hours first, in whole hours, then by title); a state filter only picks its
// rows from that order, one row per project. Row widgets are made only for the rows in view; those that
// scroll away are kept and refilled for the rows coming into view.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/statisticsrecords.h>
#include <core/records/workhourrecords.h>
#include <widgets/filters/cperiodfilter.h>

#include <QList>
#include <QMap>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

class CListWidget;
class CXmjdItemWidget;
class DeferredWork;
class LazyRowWidgets;
class QAbstractButton;
class QComboBox;
class QListWidgetItem;
class QStackedWidget;

class CProjectHoursPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kTitleRole = Qt::UserRole + 9;
    static constexpr int kRowHeight = 76;

    // `dynamicsMode`: the rows' "查看详情" opens the member's project dynamics,
    // and a second click on the checked state button unchecks it.
    CProjectHoursPage(bool dynamicsMode, QWidget *parent = nullptr);

    void activate() override;
    void setTeamId(qint64 id) override;

    QAbstractButton *stateButton(int index) const { return m_states.value(index); }
    QComboBox *filterBox() const { return m_period->kindBox(); }
    QComboBox *yearBox() const { return m_period->yearBox(); }
    QComboBox *monthBox() const { return m_period->monthBox(); }
    CListWidget *list() const { return m_list; }
    QStackedWidget *stack() const { return m_stack; }
    float maxHours() const { return m_maximum; }
    // The row's widget when made (rows in view and a few around).
    QWidget *rowWidget(int row) const;

public slots:
    void onBtttonClicked(int index);
    void onResponseGeTtdxmgkList(const QVariantMap &asked, bool ok, const QList<WorkHourRecord> &records);
    void onResponseGetTdxmgkXmstj(const QVariantMap &asked, bool ok, const TaskOutlineBO &outline);

private:
    void requestList();
    void rebuildRows();
    // Puts the records of the last reply in the rows' order.
    void orderRecords();
    void showCounts();
    QWidget *makeRow(QListWidgetItem *item);
    // Shows the row's project in a row widget, new or kept from another row.
    void fillRow(CXmjdItemWidget *row, QListWidgetItem *item) const;

    const bool m_dynamicsMode;
    QVariantMap m_listAsked;
    QVariantMap m_outlineAsked;
    int m_stateFilter = 0;
    float m_maximum = 0;
    // The records the rows show, and those of a reply not shown yet.
    QList<WorkHourRecord> m_records;
    QList<WorkHourRecord> m_answer;
    // A record of the last reply in the rows' order, with what a filter
    // reads of it: a later record of the same project takes its row, in
    // every filter or (of the same state too) in its state's filter.
    struct Ordered
    {
        int record = 0;
        int tstate = 0;
        float hours = 0;
        bool replaced = false;
        bool replacedInState = false;
    };
    QVector<Ordered> m_order;
    // The answer's records wait in m_answer for the next rebuild.
    bool m_answerPending = false;
    // The record each row shows, in the rows' order.
    QVector<int> m_shown;
    TaskOutlineBO m_outline;
    QMap<int, QAbstractButton *> m_states;
    CPeriodFilter *m_period;
    QStackedWidget *m_stack;
    CListWidget *m_list;
    LazyRowWidgets *m_lazy;
    DeferredWork *m_rebuild;
    DeferredWork *m_counts;
};

// The members' "工作动态" tab of the HR analysis page.
class CTeamGZDTPage : public CProjectHoursPage
{
    Q_OBJECT
public:
    explicit CTeamGZDTPage(QWidget *parent = nullptr);
};
