// The dialog "成员管理" that brings people into a company, in two ways: the
// address-book invitation (pick people, add them to one department) and
// the link invitation (a link the service makes for the company, valid 48
// hours from its creation, copied and renewed here). Opened for one
// department (setDepartment) it offers the address book only, with the
// department fixed.
//
// The remaining time is counted in UTC milliseconds from the link's
// creation, so the local time zone cannot shift it; the clock can be
// replaced (tests).
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QDateTime>
#include <QVariantMap>

#include <functional>

class CTdItemSelectWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

class CTeamAddMemberWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr qint64 kValidityMs = 172800000; // 48 hours
    static constexpr int kTickMs = 30000;

    using Clock = std::function<QDateTime()>;
    // The current time of every dialog; null restores the system clock.
    static void setClock(Clock clock);

    explicit CTeamAddMemberWidget(QWidget *parent = nullptr);
    ~CTeamAddMemberWidget() override;

    void setTeamId(qint64 companyId);
    void setDepartment(qint64 departmentId);

    // "%1小时%2分" of what is left of the link; marks it expired once more
    // than 48 hours have passed.
    static QString remainingTimeText(InvitationLinkBean &link, const QDateTime &now);

    const InvitationLinkBean &link() const { return m_link; }
    QStackedWidget *stack() const { return m_stack; }
    QPushButton *linkTabButton() const { return m_linkButton; }
    QPushButton *addressTabButton() const { return m_txlButton; }
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *addButton() const { return m_addButton; }
    QComboBox *departmentBox() const { return m_comboBox; }
    QLineEdit *linkEdit() const { return m_linkEdit; }
    QLabel *leftTimeLabel() const { return m_leftTimeLabel; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QTimer *countdown() const { return m_timer; }
    CTdItemSelectWidget *picker() const { return m_picker; }

public slots:
    void onBtnTxlClicked();
    void onBtnLinkClicked();
    void onTimer();

private slots:
    void onBtnAddClicked();
    void onBtnResetClicked();
    void onBtnCopyClicked();
    void onResponseGetTeamInviteLink(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetXmableMembers();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showInviteLink();
    void showExpired(bool expired);

    qint64 m_teamId = 0;
    InvitationLinkBean m_link;
    QTimer *m_timer;
    QPushButton *m_txlButton;
    QPushButton *m_linkButton;
    QStackedWidget *m_stack;
    CTdItemSelectWidget *m_picker;
    QComboBox *m_comboBox;
    QPushButton *m_addButton;
    QLineEdit *m_linkEdit;
    QPushButton *m_copyButton;
    QLabel *m_tipLabel;
    QLabel *m_leftTimeLabel;
    QPushButton *m_resetButton;
};
