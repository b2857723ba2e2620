// CSPJZPage: the approver's claim tab ("报销审批" of "我审批的"): the claims of
// the company sent to the user for approval, grouped by the day they were
// made (days old to new, a day's claims by id), filtered by state and a
// date range (the dates go out on "查看" only), passed or refused on their
// rows, opened in the claim details in approver mode (an entry there opens
// read-only), and "批量操作", the batch dialog of the waiting claims.
//
// The page's list is its own (a batch dialog's pending-only answer never
// shows here) and is asked for again when the dialog closes. A list without
// an end date is never asked for: the page asks the user for one. A pass
// or refusal shows its decision and tip once the service took it; a refused
// decision brings the row's choice back with the service's message. Row
// widgets exist only for the claims in view, so thousands of claims list at
// once. Answers are shown once per burst, while the page is shown.
//
// GUI thread only.
#pragma once

#include <finance/claims/claimlistpage.h>

#include <QMap>

class CSPJZItem;
class QListWidgetItem;
class QPushButton;

class CSPJZPage : public ClaimListPage
{
    Q_OBJECT
public:
    // The manager's caller number of the page's own list.
    static constexpr int kAsker = 27104;

    explicit CSPJZPage(QWidget *parent = nullptr);

    void activate() override;
    // Asks for the list of the filter shown; false (nothing sent) without a
    // company or an end date.
    bool reload();

    // The parts tests look at.
    QPushButton *batchButton() const { return m_batch; }
    CSPJZItem *row(qint64 approvalId) const;

public slots:
    void onEndDateChanged(const QDate &date);
    void on_ckButton_clicked();
    void on_comBox_Type_currentIndexChanged(int index);
    void on_controlBtn_clicked();
    void onResponseMySPReocrd(qlonglong companyId, int asker);
    void onResponsePlspzm(qlonglong companyId);
    void onTrialStateResult(
        qlonglong companyId, const QList<qint64> &ids, int tstate, bool ok, const QString &message);
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void onRowDecided(qint64 approvalId, int state);
    void onBatchClosed();

protected:
    QList<ApprovalSheetBean> cachedClaims() const override;

private:
    // The page's rows are made by the page itself, once it is built.
    static ClaimDayList::Look listLook(CSPJZPage *page);
    QWidget *makeRow(QWidget *viewport);

    QPushButton *m_batch;
    // Decisions sent and not yet answered: relation id -> (approval id, state).
    QMap<qint64, QPair<qint64, int>> m_waiting;
};
