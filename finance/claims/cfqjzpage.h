// CFQJZPage: the company page of the claims the user initiated, grouped by
// day and filtered by state and date range. It asks on activation, "查看",
// a change of the state and whenever a claim was submitted, sent again or
// changed in its details dialog; requests go one at a time (RequestGuard),
// the last filter winning. The list is rebuilt from the manager's cache once
// per burst of answers, while the page is shown. A claim's "查看详情" opens
// its details dialog, an entry there the entry's details.
//
// GUI thread only.
#pragma once

#include <company/workspace/iteampage.h>
#include <finance/claims/claimfilterbar.h>

#include <QWidget>

class CListWidget;
class ClaimDayList;
class DeferredWork;
class QStackedWidget;
class RequestGuard;

class CFQJZPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CFQJZPage(QWidget *parent = nullptr);

    void activate() override;

    // The parts tests look at.
    ClaimDayList *claims() const { return m_claims; }
    const claimfilterbar::Parts &filter() const { return m_filter; }
    RequestGuard *guard() const { return m_guard; }
    bool emptyPageShown() const;
    bool rebuildPending() const;
    int rebuildCount() const { return m_rebuilds; }

public slots:
    void onCkmxClicked(qint64 claimId);
    void onZmxqClicked(qint64 entryId);
    void onStartDateChanged(const QDate &date);
    void on_ckButton_clicked();
    void on_comBox_Type_currentIndexChanged(int index);
    void onResponseMyReocrd(qlonglong companyId);
    void onResponseUpdateSpzm(qlonglong projectId);
    void onResponseUpdateApproval();
    void onUpdate();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestRecords();
    void sendRequest();
    void rebuildList();
    void fitFilterWidths();

    claimfilterbar::Parts m_filter;
    QWidget *m_panel;
    QStackedWidget *m_stack;
    CListWidget *m_list;
    ClaimDayList *m_claims;
    RequestGuard *m_guard;
    DeferredWork *m_rebuild;
    int m_rebuilds = 0;
};
