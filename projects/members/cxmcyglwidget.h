// CXmCyglWidget: the member management dialog. An administrator of a project
// picks who belongs to it ("通讯录邀请", the member picker) or invites by a
// link ("链接邀请": the project's invitation link, how long it stays valid,
// copy and reset); the project's manager picks the administrators in the
// administrators mode, where only the picker is offered.
//
// "确认" emits the picked ids, the user's own always among them and in front;
// the project page turns them into the member or administrator change. The
// dialog itself changes only the invitation link on the service.
//
// A link is valid for 48 hours after it was made; the remaining time is
// refreshed every 30 s by a timer until the link expires, and read from an
// injectable clock so that tests decide what "now" is. Link answers for other
// projects are ignored; a reset is confirmed only when the service confirms
// it, and a refused reset keeps the shown link and shows the service's words.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QDateTime>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class CXmItemSelectWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

class CXmCyglWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr qint64 kValidMs = 172800000; // 48 hours
    static constexpr int kRefreshMs = 30000;

    using Clock = std::function<QDateTime()>;

    explicit CXmCyglWidget(QWidget *parent = nullptr);

    void setProject(qint64 projectId, bool administratorsMode);
    void setTitleText(const QString &text);
    void setWarnOnExisting(bool on);
    // Where "now" comes from; the system clock when none is set.
    void setClock(Clock clock);

    // "%1小时%2分" of what is left of a link made at `created`; `expired`
    // becomes true once more than 48 hours have passed.
    static QString leftTimeText(const QDateTime &created, const QDateTime &now, bool *expired);

    CXmItemSelectWidget *picker() const { return m_picker; }
    QStackedWidget *pages() const { return m_stack; }
    QTimer *refreshTimer() const { return m_timer; }
    const InvitationLinkBean &invitation() const { return m_invitation; }
    QString linkText() const;
    QString leftTimeLabelText() const;
    QString hintText() const;
    bool canCopy() const;
    QPushButton *tabButton(bool link) const { return link ? m_linkButton : m_txlButton; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void signal_selectedmembers(const QVariant &ids);

public slots:
    void onBtnOkClicked();
    void onBtnTxlClicked();
    void onBtnLinkClicked();
    void onBtnResetClicked();
    void onBtnCopyClicked();
    void onResponseGetTeamInviteLink(const QVariant &tag, const QMap<QString, QVariant> &reply);
    void onResponseGetXmableMembers();
    void onTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onOrgAction(int type, qlonglong tag, bool ok, const QString &message);

private:
    void showLinkFailure(const QString &message);
    QWidget *buildLinkPage(QWidget *parent);
    void showExpired(const QString &left);
    QDateTime now() const;

    qint64 m_projectId = 0;
    bool m_memberData = false;
    InvitationLinkBean m_invitation;
    Clock m_clock;
    QTimer *m_timer;
    QLabel *m_title;
    QPushButton *m_txlButton;
    QPushButton *m_linkButton;
    QStackedWidget *m_stack;
    CXmItemSelectWidget *m_picker;
    QLineEdit *m_link;
    QPushButton *m_copy;
    QLabel *m_tip;
    QLabel *m_left;
};
