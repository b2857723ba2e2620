// CBxjlPage: the reimbursement claims of one project, grouped by the day
// they were made, filtered by approval state and a date range. The page
// asks when a project is set and on reload (always), and on "查看" or a
// change of the state only when the filter changed. Every open records page
// receives every reply; it takes its own project's. A press on a claim asks
// for its details (signal_ckmxclicked).
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <finance/claims/claimfilterbar.h>

#include <QDate>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class CListWidget;
class ClaimDayList;
class QStackedWidget;

class CBxjlPage : public QWidget
{
    Q_OBJECT
public:
    explicit CBxjlPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);
    qint64 projectId() const { return m_projectId; }
    void reload();

    // The parts tests look at.
    ClaimDayList *claims() const { return m_claims; }
    CListWidget *listWidget() const { return m_list; }
    const claimfilterbar::Parts &filter() const { return m_filter; }
    bool emptyPageShown() const;

signals:
    void signal_ckmxclicked(qint64 claimId);

public slots:
    void onStartDateChanged(const QDate &date);
    void onEndDateChanged(const QDate &date);
    void on_ckButton_clicked();
    void onCurrentIndexChanged(int index);
    void onResponseGetXmbxjlList(
        qint64 projectId, bool ok, const QList<ApprovalSheetBean> &claims, const QString &message);

private:
    void requestRecords(bool force);
    void fillEmptyStartDate(const QDate &earliest);

    qint64 m_projectId = 0;
    int m_lastState = 0;
    QDate m_lastStart;
    QDate m_lastEnd;
    claimfilterbar::Parts m_filter;
    QStackedWidget *m_stack;
    CListWidget *m_list;
    ClaimDayList *m_claims;
};
