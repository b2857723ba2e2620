// CSetApprover: the dialog "设置审批人" of a company: its work-hour approvers
// and its claim approvers (a tab each; the task tab is never reached) as
// name chips, and "修改", which opens the picker (CSetApproverWidget) and
// saves its choice. The new chips show at once; once the service took them
// the approvers are read back, and when it refuses them its message shows
// and the stored approvers come back. An approver the users manager does
// not know gets a chip with the name the service sent (else its id). When
// the approvers cannot be read, a line under the tab says why, with 重试;
// the chips shown stay.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>

class CReadFailureRow;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QWidget;

class CSetApprover : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kWorkHoursPage = 0;
    static constexpr int kTasksPage = 1;
    static constexpr int kClaimsPage = 2;

    explicit CSetApprover(QWidget *parent = nullptr);

    void setCompanyId(qint64 companyId);
    qint64 companyId() const { return m_companyId; }
    int currentPage() const;

    // The parts tests look at: the chips' texts of a page, its approvers.
    QStringList chipTexts(int page) const;
    QList<qint64> approverIds(int page) const { return page == kClaimsPage ? m_claimIds : m_hourIds; }
    QPushButton *tabButton(int page) const;
    QPushButton *changeButton(int page) const;
    // Why the approvers could not be read; empty while they could.
    QString readFailure() const;
    QPushButton *retryButton() const;

public slots:
    void on_GSSPBtn_clicked(bool checked);
    void on_RWSPBtn_clicked(bool checked);
    void on_BXSPBtn_clicked(bool checked);
    void on_GSBtn_clicked();
    void on_BXBtn_clicked();
    void on_btnClose_clicked();
    void onResponseGetTaskTrialMember(qlonglong companyId);
    void onResponseGetTaskTrialMemberFailed(qlonglong companyId, const QString &message);
    void onResponseEditTrialMember(qlonglong companyId);
    void onResponseEditTrialMemberFailed(qlonglong companyId, const QString &message);
    void onResponseEditMembers(const QList<qint64> &approverIds);

private:
    void showTab(int page);
    void readApprovers();
    void openPicker();
    int kindOfPage() const;
    QHBoxLayout *membersArea(int page) const;
    void clearMembers(int page);
    void addChip(int page, const QString &name, qint64 personId);
    QWidget *makePage(int page, const QString &first, const QString &second);

    qint64 m_companyId = 0;
    QList<qint64> m_hourIds;
    QList<qint64> m_claimIds;
    QList<QPushButton *> m_tabs;
    QStackedWidget *m_stack;
    QHBoxLayout *m_hourMembers = nullptr;
    QHBoxLayout *m_claimMembers = nullptr;
    QPushButton *m_hourChange = nullptr;
    QPushButton *m_claimChange = nullptr;
    CReadFailureRow *m_readFailure = nullptr;
};
