// CSPJZItem: one claim on the approver's claim tab: the claimant's avatar
// and name, the title and amount (sharing half the row: two thirds and one
// third beyond the caption), and the pass/refuse box or the approver's
// decision. A choice is sent at once; the row waits (box disabled) until
// the page hears the service's answer. Its looks are the sheet of the list
// that holds it (listStyleSheet).
//
// GUI thread only.
#pragma once

#include <finance/claims/iclaimrow.h>

#include <QWidget>

class CLabel;
class CPushButtonBox;
class DecisionBox;
class QLabel;

class CSPJZItem : public QWidget, public IClaimRow
{
    Q_OBJECT
public:
    explicit CSPJZItem(QWidget *parent = nullptr);

    // The looks of the rows, set once on the list that holds them.
    static QString listStyleSheet();

    void setData(const ApprovalSheetBean &claim);
    void setCompanyId(qint64 companyId) { m_companyId = companyId; }
    const ApprovalSheetBean &claim() const { return m_claim; }
    QString title() const { return m_claim.title; }
    void setLast(bool last);
    void setSeparator(bool on);
    bool isLast() const { return m_last; }
    bool hasSeparator() const { return m_separator; }
    void relayout();

    // The decision waiting for its answer (2 or 3), 0 when none.
    int waitingState() const { return m_waiting; }
    void setWaiting(int state);

    void showClaim(const ApprovalSheetBean &claim) override { setData(claim); }
    void setBottomBorder(bool on) override { setLast(on); }
    void setInnerBorder(bool on) override { setSeparator(on); }

    // The parts tests look at.
    CPushButtonBox *buttonBox() const { return m_box; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *moneyLabel() const { return m_money; }

signals:
    // The user chose 2 (pass) or 3 (refuse) for the claim.
    void signal_decided(qint64 approvalId, int state);

public slots:
    void onControlClicked(int choice);
    void onPushButtonclicked();
    void onRefuseItem();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static void setBorder(QWidget *part, const char *name, bool on);
    void decide(int state);
    void showState();

    qint64 m_companyId = 0;
    ApprovalSheetBean m_claim;
    bool m_last = false;
    bool m_separator = true;
    int m_waiting = 0;
    QWidget *m_outer;
    QWidget *m_inner;
    QWidget *m_middle;
    CLabel *m_avatar;
    QLabel *m_name;
    QLabel *m_project;
    QLabel *m_caption;
    QLabel *m_money;
    DecisionBox *m_decision;
    CPushButtonBox *m_box;
    QLabel *m_state;
};
