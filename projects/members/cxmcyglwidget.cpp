/*
 * Builds a dialog of two stacked pages, a member picker and an invitation link, and connects it to
 * the department and project managers. Requests go out from setProject and the button handlers;
 * answers come back as signals, and those about the link are matched to the current project by
 * their tag. The last link answer is kept in m_invitation, which the timer and the reset button
 * read later. Link answers, timer ticks and failures all write to the same few labels and the copy
 * button. Project members take another path: their answer only sets a flag, and the next paint
 * reloads the picker.
 */
#include <projects/members/cxmcyglwidget.h>

#include <projects/looks/dialoglooks.h>
#include <projects/members/cxmitemselectwidget.h>
#include <projects/members/memberdialoglooks.h>

#include <core/cconfigmanager.h>
#include <core/methodtype.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kHintStyle = QStringLiteral("color: rgb(153, 153, 153);font: 12px \"微软雅黑\"; ");
// Used for a failed link request as well as for an expired link, so each path that shows a valid
// link has to set kHintStyle again.
const QString kExpiredStyle = QStringLiteral("color: rgb(255, 0, 0);font: 12px \"微软雅黑\"; ");
const QString kHint = QStringLiteral("通过后对方将成为你的好友及项目成员");
const QString kExpiredHint = QStringLiteral("链接已失效！如需继续邀请，请点击下方【重置邀请链接】");

const QString kFilled = QStringLiteral(
    "QPushButton{background:#409cf2;color:#ffffff;border:0px;border-radius:3px;font:14px \"微软雅黑\";}"
    "QPushButton:hover{background:#73bbff;}"
    "QPushButton:disabled{background:rgb(199, 199, 199);color:#ffffff;border:1px solid #dbdbdb;}");

// The tab buttons are checkable but belong to no exclusive group, so the click handlers set the
// checked state of both themselves.
QPushButton *newTabButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setMinimumSize(100, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{color:#999999;font:14px \"微软雅黑\";border:0px;background:transparent;}"
        "QPushButton:hover,QPushButton:checked{color:#4caff0;border-bottom:2px solid #4caff0;}"));
    return button;
}

// The object name matters beyond styling: the constructor looks up "resetButton" by it.
QPushButton *filledButton(QWidget *parent, const char *name, const QString &text, int width)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(width, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(kFilled);
    return button;
}

QLabel *textLabel(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(style);
    return label;
}

} // namespace

// The order matters: buildLinkPage creates m_link, m_copy, m_tip and m_left, so it has to run
// before the event filter is installed and the signals are connected.
CXmCyglWidget::CXmCyglWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CXmCyglWidget"));
    resize(609, 608);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *bar = dialoglooks::titleBar(this, QStringLiteral("成员管理"));
    // The title label belongs to the shared title bar and is found by name; setTitleText uses the
    // pointer without a check, so the bar must hold a label called "label".
    m_title = bar->findChild<QLabel *>(QStringLiteral("label"));
    layout->addWidget(bar);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(20, 15, 20, 20);
    tabs->setSpacing(20);
    m_txlButton = newTabButton(this, "txlButton", QStringLiteral("通讯录邀请"));
    m_linkButton = newTabButton(this, "linkButton", QStringLiteral("链接邀请"));
    tabs->addWidget(m_txlButton);
    tabs->addWidget(m_linkButton);
    tabs->addStretch();
    layout->addLayout(tabs);

    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("cyyqwidget"));
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(20, 0, 20, 0);
    m_stack = new QStackedWidget(holder);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    holderLayout->addWidget(m_stack);
    layout->addWidget(holder, 1);

    auto *persons = new QWidget(m_stack);
    persons->setObjectName(QStringLiteral("personspage"));
    auto *personsLayout = new QVBoxLayout(persons);
    personsLayout->setContentsMargins(0, 0, 0, 0);
    m_picker = new CXmItemSelectWidget(persons);
    m_picker->setObjectName(QStringLiteral("personswidget"));
    m_picker->setMinimumHeight(407);
    personsLayout->addWidget(m_picker, 1, Qt::AlignHCenter);
    auto *buttons = new QWidget(persons);
    buttons->setMinimumHeight(90);
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setSpacing(20);
    buttonsLayout->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("取消"), buttons);
    cancel->setObjectName(QStringLiteral("cancelBtn"));
    cancel->setMinimumSize(90, 34);
    cancel->setStyleSheet(
        QStringLiteral("QPushButton{background:#ffffff;color:#409cf2;border:1px solid #409cf2;"
                       "border-radius:3px;font:14px \"微软雅黑\";}"));
    QPushButton *ok = filledButton(buttons, "btnOk", QStringLiteral("确认"), 90);
    buttonsLayout->addWidget(cancel);
    buttonsLayout->addWidget(ok);
    buttonsLayout->addStretch();
    personsLayout->addWidget(buttons);
    // The order of these two calls fixes the page numbers the tab handlers use: 0 for the picker,
    // 1 for the link.
    m_stack->addWidget(persons);
    m_stack->addWidget(buildLinkPage(m_stack));

    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    m_link->installEventFilter(this);
    // Only set up here; the first link answer for this project starts it.
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    m_txlButton->setChecked(true);
    m_stack->setCurrentIndex(0);

    connect(m_txlButton, &QPushButton::clicked, this, &CXmCyglWidget::onBtnTxlClicked);
    connect(m_linkButton, &QPushButton::clicked, this, &CXmCyglWidget::onBtnLinkClicked);
    // The reset button is not kept in a member, so it is looked up by name, which works only after
    // the link page is built.
    connect(findChild<QPushButton *>(QStringLiteral("resetButton")), &QPushButton::clicked, this,
        &CXmCyglWidget::onBtnResetClicked);
    connect(m_copy, &QPushButton::clicked, this, &CXmCyglWidget::onBtnCopyClicked);
    CDepartmentManager *departments = CDepartmentManager::instance();
    connect(departments, &CDepartmentManager::signal_response_getteaminvitelink, this,
        &CXmCyglWidget::onResponseGetTeamInviteLink);
    connect(departments, &CDepartmentManager::signal_response_orgaction, this, &CXmCyglWidget::onOrgAction);
    // A request that fails altogether is reported by this signal, while a refusal by the service
    // comes through onOrgAction; both end in showLinkFailure.
    connect(departments, &CDepartmentManager::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) {
            if (type == MethodType_GetTeamInviteLink && tag.toLongLong() == m_projectId)
                showLinkFailure(QStringLiteral("网络异常，请稍后重试"));
        });
    connect(m_timer, &QTimer::timeout, this, &CXmCyglWidget::onTimer);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &CXmCyglWidget::onBtnOkClicked);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getxmablemembers, this,
        &CXmCyglWidget::onResponseGetXmableMembers);
}

// Fills in m_link, m_copy, m_tip and m_left as it goes, and returns the page for the caller to put
// in the stack.
QWidget *CXmCyglWidget::buildLinkPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("linkpage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 80, 10, 0);
    layout->setSpacing(12);
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(30);
    m_link = new QLineEdit(page);
    m_link->setObjectName(QStringLiteral("linkLineEdit"));
    m_link->setReadOnly(true);
    m_link->setMinimumHeight(34);
    m_link->setStyleSheet(
        QStringLiteral("QLineEdit{border:1px solid #dbdbdb;color:#888888;padding-left:6px;}"));
    linkRow->addWidget(m_link, 1);
    m_copy = filledButton(page, "copyButton", QStringLiteral("复制邀请链接"), 118);
    linkRow->addWidget(m_copy);
    layout->addLayout(linkRow);
    // One label for three messages: the hint, the expiry notice and the reason a link request
    // failed.
    m_tip = textLabel(page, "tipLabel", kHint, kHintStyle);
    layout->addWidget(m_tip);
    layout->addSpacing(60);
    auto *validity = new QHBoxLayout;
    validity->addWidget(textLabel(page, "label_4", QStringLiteral("链接有效期："),
        QStringLiteral("color: rgb(51, 51, 51);\nfont: 14px \"微软雅黑\";")));
    // Stands until the first link answer brings a computed time.
    m_left = textLabel(page, "leftTimeLabel", QStringLiteral("还剩0小时0分"),
        QStringLiteral("color: rgb(64, 156, 242);\nfont: 14px \"微软雅黑\";"));
    m_left->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    validity->addWidget(m_left, 1);
    layout->addLayout(validity);
    auto *resetRow = new QHBoxLayout;
    resetRow->addWidget(filledButton(page, "resetButton", QStringLiteral("重置邀请链接"), 118));
    resetRow->addStretch();
    layout->addLayout(resetRow);
    layout->addWidget(textLabel(page, "label_6", QStringLiteral("为了你的项目安全，建议你邀请结束后重置链接"),
        QStringLiteral("color: rgb(153, 153, 153);font: 12px \"微软雅黑\";")));
    layout->addStretch();
    return page;
}

// The project id is stored before anything is requested, because link answers are compared with it
// and dropped when it differs.
void CXmCyglWidget::setProject(qint64 projectId, bool administratorsMode)
{
    m_projectId = projectId;
    m_picker->setProject(projectId, administratorsMode);
    CProjectManager::instance()->GetXmableMembers(projectId);
    // With both tab buttons hidden the user cannot switch pages, so a new dialog stays on the
    // picker it starts with.
    if (administratorsMode) {
        m_txlButton->hide();
        m_linkButton->hide();
    }
}

void CXmCyglWidget::setTitleText(const QString &text)
{
    m_title->setText(text);
}

void CXmCyglWidget::setWarnOnExisting(bool on)
{
    m_picker->setWarnOnExisting(on);
}

void CXmCyglWidget::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// An empty std::function tests false, so the system clock is used until setClock is given a
// callable one.
QDateTime CXmCyglWidget::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Rounds down to whole minutes. A link made 90 minutes ago has 172800000 - 5400000 = 167400000 ms
// left, or 167400 s: 46 hours, and 2790 minutes modulo 60 gives 30, so "46小时30分". `expired` may be
// null and is only ever set to true, so the caller must initialise it to false.
QString CXmCyglWidget::leftTimeText(const QDateTime &created, const QDateTime &now, bool *expired)
{
    const qint64 elapsed = created.msecsTo(now);
    // A creation time ahead of the local clock, as when the two clocks differ, shows the full 48
    // hours rather than more.
    if (elapsed < 0)
        return QStringLiteral("48小时0分");
    // Exactly 48 hours is not yet expired: the rest is then 0 s and the text is the same "0小时0分",
    // but `expired` stays untouched.
    if (elapsed > kValidMs) {
        if (expired)
            *expired = true;
        return QStringLiteral("0小时0分");
    }
    const qint64 s = (kValidMs - elapsed) / 1000;
    return QStringLiteral("%1小时%2分").arg(s / 3600).arg((s / 60) % 60);
}

// Selects the whole link when the mouse enters the field. Returning true ends the event here, so
// the line edit does not get it; everything else goes on to the base class.
bool CXmCyglWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link && event->type() == QEvent::Enter) {
        m_link->selectAll();
        return true;
    }
    return CUserDialog::eventFilter(watched, event);
}

void CXmCyglWidget::paintEvent(QPaintEvent *event)
{
    if (m_memberData) {
        // Cleared before the reload, so that a repaint caused by the reload does not start another
        // one.
        m_memberData = false;
        m_picker->reloadItems();
    }
    CUserDialog::paintEvent(event);
}

// Several answers before the next paint lead to a single reload. If the dialog is hidden, update()
// does nothing, but the flag stays set and the first paint after showing does the work.
void CXmCyglWidget::onResponseGetXmableMembers()
{
    m_memberData = true;
    update();
}

void CXmCyglWidget::onBtnOkClicked()
{
    QList<qint64> ids = m_picker->selectedIds();
    const qint64 me = CUserManager::instance()->currentUserId();
    // Removing before prepending keeps the user's id from appearing twice: with user 7, a
    // selection of 5, 7, 9 becomes 7, 5, 9. An empty selection still yields the user's own id.
    ids.removeAll(me);
    ids.prepend(me);
    QVariantList texts;
    // The ids travel as decimal strings in a QVariantList, so receivers have to convert them back
    // to numbers.
    for (qint64 id : qAsConst(ids))
        texts.append(QString::number(id));
    emit signal_selectedmembers(texts);
    close();
}

// Setting both buttons is needed even when this tab is already open, since a click on a checked
// button has just unchecked it.
void CXmCyglWidget::onBtnTxlClicked()
{
    m_stack->setCurrentIndex(0);
    m_linkButton->setChecked(false);
    m_txlButton->setChecked(true);
}

void CXmCyglWidget::onBtnLinkClicked()
{
    m_stack->setCurrentIndex(1);
    m_linkButton->setChecked(true);
    m_txlButton->setChecked(false);
    // Sent on every click, including one on the open tab. The page is already visible by then and
    // shows its earlier contents until an answer arrives.
    CDepartmentManager::instance()->AddMemberInvitation(m_projectId, 1);
}

// Changes only the display; marking m_invitation as expired and stopping the timer are left to the
// callers.
void CXmCyglWidget::showExpired(const QString &left)
{
    m_tip->setStyleSheet(kExpiredStyle);
    m_tip->setText(kExpiredHint);
    m_left->setText(QStringLiteral("还剩%1").arg(left));
    m_copy->setEnabled(false);
}

// Leaves the link text, the remaining time and m_invitation as they were. An empty message is
// replaced by a general one.
void CXmCyglWidget::showLinkFailure(const QString &message)
{
    // No link came: the reason where the hint stands; the reset button asks
    // for one again.
    m_tip->setStyleSheet(kExpiredStyle);
    m_tip->setText(message.isEmpty() ? QStringLiteral("邀请链接获取失败，请重置链接") : message);
    m_copy->setEnabled(false);
}

void CXmCyglWidget::onResponseGetTeamInviteLink(const QVariant &tag, const QMap<QString, QVariant> &reply)
{
    if (tag.toLongLong() != m_projectId)
        return;
    // Filled as a fresh object, so no value of the previous invitation can survive in a field the
    // reply lacks.
    InvitationLinkBean invitation;
    invitation.fromMap(reply.value(QStringLiteral("data")).toMap());
    m_invitation = invitation;
    m_link->setText(QStringLiteral("%1/tc_web/%2").arg(g_webUrl, m_invitation.url));
    bool expired = false;
    const QString left = leftTimeText(m_invitation.createDate, now(), &expired);
    // Either side can end a link: the service through its own flag, or the local clock through the
    // 48 hour limit. From here on both cases look alike.
    if (expired)
        m_invitation.isExpire = 1;
    if (m_invitation.isExpire != 0) {
        showExpired(left);
    } else {
        m_tip->setStyleSheet(kHintStyle);
        m_tip->setText(kHint);
        m_left->setText(QStringLiteral("还剩%1").arg(left));
        m_copy->setEnabled(true);
    }
    // Calling start() on a running timer would begin its interval anew and put off the next tick,
    // so it is started only when idle.
    if (!m_timer->isActive())
        m_timer->start();
}

// Counts down from the stored invitation without asking the service. With ticks 30 s apart, expiry
// can show up to about half a minute late. An invitation with id 0 or one already marked expired
// is passed over.
void CXmCyglWidget::onTimer()
{
    if (m_invitation.id == 0 || m_invitation.isExpire != 0)
        return;
    bool expired = false;
    const QString left = leftTimeText(m_invitation.createDate, now(), &expired);
    if (!expired) {
        m_left->setText(QStringLiteral("还剩%1").arg(left));
        return;
    }
    // The mark makes later ticks return early, and the next link answer for this project replaces
    // the invitation and starts the timer again.
    m_invitation.isExpire = 1;
    showExpired(left);
    m_timer->stop();
}

void CXmCyglWidget::onBtnCopyClicked()
{
    QApplication::clipboard()->setText(m_link->text());
    CTools::showStyleTip(QStringLiteral("链接复制到剪贴板了"), this, QString(), QString());
}

// Only sends the request, naming the invitation by the id from the last answer; the user hears of
// the result in onOrgAction.
void CXmCyglWidget::onBtnResetClicked()
{
    CDepartmentManager::instance()->ResetMemberInvitation(m_projectId, m_invitation.id);
}

void CXmCyglWidget::onOrgAction(int type, qlonglong tag, bool ok, const QString &message)
{
    // A successful link request needs nothing here: it falls through to the next check and
    // returns, as its data arrives in onResponseGetTeamInviteLink.
    if (type == MethodType_GetTeamInviteLink && tag == m_projectId && !ok) {
        showLinkFailure(message);
        return;
    }
    // Said only once the service has replaced the link; a refusal keeps the
    // old link, which stays valid.
    if (type != MethodType_ResetTeamInviteLink || tag != m_projectId)
        return;
    CTools::showTip(ok ? QStringLiteral("链接已重置，上次链接已失效！")
                       : (message.isEmpty() ? QStringLiteral("重置邀请链接失败") : message));
}

QString CXmCyglWidget::linkText() const
{
    return m_link->text();
}

QString CXmCyglWidget::leftTimeLabelText() const
{
    return m_left->text();
}

QString CXmCyglWidget::hintText() const
{
    return m_tip->text();
}

// Reads the state of the copy button, which expiry and failure disable and an answer with a valid
// link enables again.
bool CXmCyglWidget::canCopy() const
{
    return m_copy->isEnabled();
}
