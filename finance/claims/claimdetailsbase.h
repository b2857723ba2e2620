// The claim details form that CBxmxWidget (inside the project's records
// window) and CFQMXWidget (the company-side dialog) share: title bar, the
// hint of a rejected claim, the claim's entries under a header row, the
// approval number, the total and "重新提交". It shows only the answer for its
// own claim; rows are kept by entry id, refilled in place, new ones
// appended. Resubmitting sends the claim to approval again and reports the
// service's answer to resubmitAccepted / resubmitRefused.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>
#include <QVariantMap>

class ClaimEntryList;
class CZmInfoItem;
class QLabel;
class QPushButton;

class CClaimDetailsBase : public CUserDialog
{
    Q_OBJECT
public:
    qint64 approvalId() const { return m_approvalId; }
    const TaskTrialDetailedBo &claim() const { return m_claim; }

    // The parts tests look at.
    QList<qint64> rowIds() const;
    CZmInfoItem *row(qint64 entryId) const;
    bool resubmitOffered() const;
    bool emptyPageShown() const;
    QString codeText() const;
    QString totalText() const;
    QPushButton *resubmitButton() const { return m_resubmit; }
    QLabel *titleLabel() const { return m_title; }

signals:
    void signal_zmxqclicked(qint64 entryId);

protected:
    CClaimDetailsBase(QWidget *parent, const QString &objectName, const QString &hintName,
        const QString &buttonName, const QString &emptyPicture);

    // Shows the answer when it is the shown claim's; false otherwise.
    bool showClaim(const TaskTrialDetailedBo &claim);
    void setResubmitOffered(bool offered);
    void sendResubmit();
    void setEmptyPageShown(bool shown);
    virtual void resubmitAccepted() = 0;
    // message: the service's text, empty when it gave none.
    virtual void resubmitRefused(const QString &message);

    qint64 m_approvalId = 0;
    TaskTrialDetailedBo m_claim;
    QWidget *m_titleBar;
    QWidget *m_content;
    QLabel *m_title;

private:
    void onResubmitReply(qint64 approvalId, bool ok, const QString &message);

    QLabel *m_hint;
    QWidget *m_resubmitBox;
    QPushButton *m_resubmit;
    QLabel *m_code;
    QLabel *m_total;
    ClaimEntryList *m_entries;
    qint64 m_resubmitSent = 0;
};
