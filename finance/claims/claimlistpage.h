// The frame of the company's two day-grouped claim lists, the claims the
// user initiated ("报销" of "我发起的") and the claims waiting for the user's
// approval ("报销审批" of "我审批的"): the filter bar over the list or its
// empty page on a white panel, the date boxes' first dates and limits, the
// list rebuilt from the manager's cache once per burst of answers (while the
// page is shown), and a claim's details dialog with its entries' details.
//
// The filter's boxes widen on a wide panel; on a narrow one the date boxes
// never shrink below the width their text needs.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/bookkeepingrecords.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/claimfilterbar.h>

#include <QMargins>
#include <QWidget>

class CFQMXWidget;
class CListWidget;
class DeferredWork;
class QHBoxLayout;
class QStackedWidget;

class ClaimListPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    // The parts tests look at.
    const claimfilterbar::Parts &filter() const { return m_filter; }
    ClaimDayList *claims() const { return m_claims; }
    CListWidget *listWidget() const { return m_list; }
    bool emptyPageShown() const;
    bool rebuildPending() const;
    int rebuildCount() const { return m_rebuilds; }

public slots:
    void onStartDateChanged(const QDate &date);
    // Shows the entry's details (read-only for an approver).
    void onZmxqClicked(qint64 entryId);

protected:
    struct Look
    {
        const char *objectName;
        // Round the white panel on the page's grey.
        QMargins panelMargins;
        int filterSpacing;
        // The state box's minimum on a narrow panel.
        int narrowStateWidth;
        // The end date's first minimum: today less these days.
        int endMinimumDaysBack;
        // The claims wait for the user's approval: their details open in
        // approver mode, their entries read-only.
        bool approver;
    };

    ClaimListPage(const Look &look, const ClaimDayList::Look &list, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;

    // The claims to list, from the manager's cache.
    virtual QList<ApprovalSheetBean> cachedClaims() const = 0;
    // Rebuilds the list at the next turn of the event loop while shown.
    void scheduleRebuild();
    QHBoxLayout *filterRow() const { return m_filterRow; }
    // Opens the claim's details dialog; null for a claim not listed.
    CFQMXWidget *openDetails(qint64 claimId);

    claimfilterbar::Parts m_filter;
    CListWidget *m_list;
    ClaimDayList *m_claims;

private:
    void rebuildList();
    void fitFilterWidths();

    const Look m_look;
    QWidget *m_panel;
    QHBoxLayout *m_filterRow;
    QStackedWidget *m_stack;
    DeferredWork *m_rebuild;
    int m_rebuilds = 0;
};
