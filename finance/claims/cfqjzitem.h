// CFQJZItem: one reimbursement claim in the claim lists: its first and last
// approver with their states, the project, the claimed amount and the
// "查看详情" button. It reports a wish to see the claim's details with the
// claim id: through the button, or, when the button column is hidden, on a
// press anywhere on the row. The approver area takes 3/7 (narrow) or 5/7 of
// the row's width beyond its fixed parts. Its looks are the sheet of the
// list that holds it (listStyleSheet).
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <finance/claims/iclaimrow.h>

#include <QWidget>

class CLabel;
class QLabel;
class QPushButton;

class CFQJZItem : public QWidget, public IClaimRow
{
    Q_OBJECT
public:
    explicit CFQJZItem(QWidget *parent = nullptr);

    // The looks of the rows, set once on the list that holds them.
    static QString listStyleSheet();

    void setApprovalSheet(const ApprovalSheetBean &claim);
    const ApprovalSheetBean &approvalSheet() const { return m_claim; }
    // Column 2 the project name, column 4 the details button.
    void setColumnVisible(int column, bool visible);
    void setHoverable(bool hoverable);
    void setNarrowApprovers(bool narrow) { m_narrow = narrow; }
    void showClaim(const ApprovalSheetBean &claim) override { setApprovalSheet(claim); }
    void setBottomBorder(bool on) override;
    void setInnerBorder(bool on) override;
    bool bottomBorder() const { return m_bottomBorder; }
    bool innerBorder() const { return m_innerBorder; }
    QString title() const { return m_claim.title; }

    // The text and colour of an approver state; empty for unknown states.
    static QString stateText(int state);
    static QString stateColor(int state);

    // The parts tests look at.
    QWidget *part(const QString &objectName) const;
    QWidget *innerFrame() const { return m_inner; }
    QWidget *approverArea() const { return m_approvers; }

signals:
    void signal_ckmxclicked(qint64 claimId);

public slots:
    void onBtnCkxqClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int approverWidth() const;
    void fitApproverWidth();
    void elideTexts();
    void setState(QLabel *label, int state);
    static void setBorder(QWidget *part, const char *name, bool on);

    ApprovalSheetBean m_claim;
    bool m_narrow = false;
    bool m_bottomBorder = false;
    bool m_innerBorder = true;
    bool m_hoverable = false;
    QWidget *m_back;
    QWidget *m_inner;
    QWidget *m_approvers;
    QWidget *m_first;
    QWidget *m_second;
    QWidget *m_projectMoney;
    QWidget *m_details;
    CLabel *m_oneHeader;
    QLabel *m_oneName;
    QLabel *m_oneStatus;
    CLabel *m_twoHeader;
    QLabel *m_twoName;
    QLabel *m_twoStatus;
    QLabel *m_project;
    QLabel *m_money;
};
