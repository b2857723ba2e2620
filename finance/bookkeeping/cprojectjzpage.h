// CProjectJzPage: the bookkeeping tab of the project page. It shows the
// project's expenditure, income and contract totals, a filter bar (entry
// kind, expense category, date range, "查看") over the entry table, and the
// buttons that open the new-entry dialog, the reimbursement application and
// the claim records. The project page tells it the project (ITabWidget) and
// when it becomes the current tab; every activation by a project
// administrator asks afresh for totals, entries and the owner company's
// reimbursement approvers. A reload whose filters equal the last request
// sends nothing unless forced.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <core/records/taskbo.h>
#include <widgets/containers/itabwidget.h>

#include <QDate>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class CDateEdit;
class CFilterWidget;
class CFliterFylxSelectWidget;
class CFliterJzlxSelectWidget;
class CZmTableWidget;
class QLabel;
class QPushButton;

class CProjectJzPage : public QWidget, public ITabWidget
{
    Q_OBJECT
public:
    explicit CProjectJzPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;
    void setTabActive(bool active) override;

    // Called by the table after a rebuild from a non-empty list.
    void applyEntryDateRange(const QDate &earliest, const QDate &latest);
    void reloadEntries(bool force);
    void refreshApproverState();

    qint64 projectId() const { return m_projectId; }
    bool approversExist() const { return m_approversExist; }

    // The parts tests look at.
    CZmTableWidget *table() const { return m_table; }
    CFilterWidget *kindFilter() const { return m_kindFilter; }
    CFilterWidget *categoryFilter() const { return m_categoryFilter; }
    CFliterFylxSelectWidget *categoryDropDown() const { return m_categoryDropDown; }
    CDateEdit *startDateEdit() const { return m_startEdit; }
    CDateEdit *endDateEdit() const { return m_endEdit; }
    QLabel *totalLabel(int kind) const; // 1 expenditure, 2 income, 3 contract
    QPushButton *button(const QString &objectName) const;

public slots:
    void onBtnXjzmClicked();
    void onBtnSqbxClicked();
    void onBtnBxjlClicked();
    void onBtnCkClicked();
    void onResponseJzlxFilterChanged(int type, qint64 id);
    void onResponseFylxFilterChanged(int type, qint64 id);
    void onGlflClicked();
    void onStartDateChanged(const QDate &date);
    void onEndDateChanged(const QDate &date);
    void onResponseGetXmZmzjetj(
        qint64 projectId, bool ok, const AccountOutlineBean &outline, const QString &message);
    void onResponseGetTdZmspr(qlonglong companyId);
    void onResponseSqbxXmzm(qlonglong projectId);
    void onResponseDeleteTdFylx(qlonglong projectId);

private:
    QWidget *buildHeader();
    QWidget *buildFilterBox(QWidget *parent);
    void resetDateRange();

    qint64 m_projectId = 0;
    TaskBo m_project;
    int m_lastKind = 0;
    qint64 m_lastCategory = 0;
    QDate m_lastStart;
    QDate m_lastEnd;
    bool m_approversExist = false;

    QLabel *m_totals[3] = {};
    QPushButton *m_newButton = nullptr;
    QPushButton *m_claimButton = nullptr;
    QPushButton *m_recordsButton = nullptr;
    QPushButton *m_viewButton = nullptr;
    CFilterWidget *m_kindFilter = nullptr;
    CFilterWidget *m_categoryFilter = nullptr;
    CFliterJzlxSelectWidget *m_kindDropDown = nullptr;
    CFliterFylxSelectWidget *m_categoryDropDown = nullptr;
    CDateEdit *m_startEdit = nullptr;
    CDateEdit *m_endEdit = nullptr;
    CZmTableWidget *m_table = nullptr;
};
