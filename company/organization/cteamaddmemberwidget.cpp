/*
 * Builds and runs the invitation dialog: two pages in a stack under two tab buttons, one around
 * the picker, the other around the company's invitation link. setTeamId has to come first, because
 * it stores the id that the requests carry and fills the department box that setDepartment
 * searches. Requests go out through CDepartmentManager and CProjectManager, and their answers come
 * back as signals. A link answer is kept in m_link; showInviteLink puts it on the page, and
 * m_timer recounts its remaining time until it expires.
 */
#include <company/organization/cteamaddmemberwidget.h>

#include <company/organization/ctditemselectwidget.h>
#include <company/organization/orgforms.h>
#include <company/workspace/teamactiontips.h>
#include <core/cconfigmanager.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The active tab is marked by :checked alone, so its look depends on the checked states that the
// two tab slots keep.
const char kTabStyle[]
    = "QPushButton{color:#999999;font:14px \"微软雅黑\";border:none;background:transparent;}"
      "QPushButton:hover,QPushButton:checked{color:#4caff0;border-bottom:2px solid #4caff0;}";
const QString kValidTip = QStringLiteral("通过后对方将成为你的好友及公司成员，并被分配至默认公司部门");
const QString kExpiredTip = QStringLiteral("链接已失效！如需继续邀请，请点击下方【重置邀请链接】");

// The static is built on first use, so setClock works before any dialog exists, and one clock
// serves all of them.
CTeamAddMemberWidget::Clock &injectedClock()
{
    static CTeamAddMemberWidget::Clock function;
    return function;
}

// An empty std::function tests as false and selects the system clock; calling it would throw.
QDateTime now()
{
    return injectedClock() ? injectedClock()() : QDateTime::currentDateTimeUtc();
}

QLabel *greyLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:rgb(102,102,102);font:14px \"微软雅黑\";"));
    return label;
}

} // namespace

// Dialogs already open follow at their next tick or link answer, since now() looks the clock up on
// each call.
void CTeamAddMemberWidget::setClock(Clock function)
{
    injectedClock() = std::move(function);
}

// Puts the address book at stack index 0 and the link page at index 1. The tab slots switch by
// these numbers, so the order of the two addWidget calls on m_stack matters. No data is requested
// here, as the company is known only after setTeamId.
CTeamAddMemberWidget::CTeamAddMemberWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CTeamAddMemberWidget"));
    setFixedSize(609, 616);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The window is frameless, so the dialog has to bring its own title bar.
    orgforms::addTitleBar(this, column, QStringLiteral("成员管理"));

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(24, 10, 24, 0);
    m_txlButton = new QPushButton(QStringLiteral("通讯录邀请"), this);
    m_txlButton->setObjectName(QStringLiteral("txlButton"));
    m_linkButton = new QPushButton(QStringLiteral("链接邀请"), this);
    m_linkButton->setObjectName(QStringLiteral("linkButton"));
    for (QPushButton *tab : {m_txlButton, m_linkButton}) {
        // The buttons are checkable but form no exclusive group, so each tab slot sets both
        // checked states itself.
        tab->setCheckable(true);
        tab->setMinimumSize(100, 34);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setStyleSheet(QString::fromUtf8(kTabStyle));
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    column->addWidget(m_stack, 1);

    auto *personsPage = new QWidget(m_stack);
    personsPage->setObjectName(QStringLiteral("personspage"));
    auto *personsColumn = new QVBoxLayout(personsPage);
    personsColumn->setContentsMargins(24, 10, 24, 0);
    m_picker = new CTdItemSelectWidget(personsPage);
    m_picker->setObjectName(QStringLiteral("personswidget"));
    m_picker->setMinimumHeight(407);
    personsColumn->addWidget(m_picker, 1, Qt::AlignHCenter);
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, 30, 0, 30);
    addRow->setSpacing(20);
    addRow->addWidget(greyLabel(QStringLiteral("添加到："), personsPage));
    m_comboBox = new QComboBox(personsPage);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setMinimumSize(383, 38);
    // With a QListView as the popup, the ::item rule in the style sheet below can set the row
    // height.
    m_comboBox->setView(new QListView(m_comboBox));
    m_comboBox->setStyleSheet(QStringLiteral("QComboBox{border:1px solid #dbdbdb;padding-left:8px;"
                                             "color:rgb(102,102,102);font:14px \"微软雅黑\";}"
                                             "QComboBox QAbstractItemView::item{min-height:50px;}"));
    m_addButton = orgforms::button(
        personsPage, "addButton", QStringLiteral("添加"), 90, 34, orgforms::kAccentButtonStyle);
    addRow->addWidget(m_comboBox, 1);
    addRow->addWidget(m_addButton);
    personsColumn->addLayout(addRow);
    m_stack->addWidget(personsPage);

    auto *linkPage = new QWidget(m_stack);
    linkPage->setObjectName(QStringLiteral("linkpage"));
    auto *linkColumn = new QVBoxLayout(linkPage);
    linkColumn->setContentsMargins(40, 80, 40, 40);
    linkColumn->setSpacing(12);
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(10);
    m_linkEdit = new QLineEdit(linkPage);
    m_linkEdit->setObjectName(QStringLiteral("linkLineEdit"));
    m_linkEdit->setReadOnly(true);
    m_linkEdit->setMinimumHeight(34);
    m_linkEdit->setStyleSheet(QStringLiteral("border:1px solid #dbdbdb;color:#888888;padding-left:6px;"));
    m_copyButton = orgforms::button(
        linkPage, "copyButton", QStringLiteral("复制邀请链接"), 118, 34, orgforms::kAccentButtonStyle);
    linkRow->addWidget(m_linkEdit, 1);
    linkRow->addWidget(m_copyButton);
    linkColumn->addLayout(linkRow);
    m_tipLabel = new QLabel(kValidTip, linkPage);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setMinimumHeight(20);
    m_tipLabel->setTextFormat(Qt::PlainText);
    linkColumn->addWidget(m_tipLabel);
    linkColumn->addSpacing(60);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(greyLabel(QStringLiteral("链接有效期："), linkPage));
    m_leftTimeLabel = greyLabel(QStringLiteral("还剩0小时0分"), linkPage);
    m_leftTimeLabel->setObjectName(QStringLiteral("leftTimeLabel"));
    m_leftTimeLabel->setMinimumWidth(160);
    timeRow->addWidget(m_leftTimeLabel);
    timeRow->addStretch(1);
    m_resetButton = orgforms::button(
        linkPage, "resetButton", QStringLiteral("重置邀请链接"), 118, 34, orgforms::kAccentButtonStyle);
    timeRow->addWidget(m_resetButton);
    linkColumn->addLayout(timeRow);
    auto *advice = new QLabel(QStringLiteral("为了你的公司安全，建议你邀请结束后重置链接"), linkPage);
    advice->setStyleSheet(QStringLiteral("color:rgb(153,153,153);font:12px \"微软雅黑\";"));
    linkColumn->addWidget(advice);
    linkColumn->addStretch(1);
    m_stack->addWidget(linkPage);

    // Lets eventFilter select the whole link when the mouse enters the field.
    m_linkEdit->installEventFilter(this);
    m_timer = new QTimer(this);
    m_txlButton->setChecked(true);
    m_stack->setCurrentIndex(0);
    // Gives the tip its style and the copy button its state through the same path that a valid
    // link takes later.
    showExpired(false);

    connect(m_txlButton, &QPushButton::clicked, this, &CTeamAddMemberWidget::onBtnTxlClicked);
    connect(m_linkButton, &QPushButton::clicked, this, &CTeamAddMemberWidget::onBtnLinkClicked);
    connect(m_addButton, &QPushButton::clicked, this, &CTeamAddMemberWidget::onBtnAddClicked);
    connect(m_resetButton, &QPushButton::clicked, this, &CTeamAddMemberWidget::onBtnResetClicked);
    connect(m_copyButton, &QPushButton::clicked, this, &CTeamAddMemberWidget::onBtnCopyClicked);
    connect(m_timer, &QTimer::timeout, this, &CTeamAddMemberWidget::onTimer);
    // The managers are shared objects, so their signals reach every open dialog, also for requests
    // made elsewhere. The connections end with this object.
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getteaminvitelink, this,
        &CTeamAddMemberWidget::onResponseGetTeamInviteLink);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getxmablemembers, this,
        &CTeamAddMemberWidget::onResponseGetXmableMembers);
}

CTeamAddMemberWidget::~CTeamAddMemberWidget() = default;

// Fills the department box, then asks for the people who can be added; the picker is loaded only
// when that answer arrives. If the department list is not available, the method stops before the
// request and the box gets no entries.
void CTeamAddMemberWidget::setTeamId(qint64 companyId)
{
    m_teamId = companyId;
    QList<MemberGroupBean> departments;
    if (!CDepartmentManager::instance()->departmentList(companyId, departments))
        return;
    for (const MemberGroupBean &department : qAsConst(departments))
        m_comboBox->addItem(department.name, QVariant::fromValue<qint64>(department.id));
    CProjectManager::instance()->GetXmableMembers(companyId);
}

// Searches the entries made by setTeamId, so it must be called after it. The box is locked only
// when the department is found; otherwise it keeps its selection and can still be changed.
void CTeamAddMemberWidget::setDepartment(qint64 departmentId)
{
    m_linkButton->hide();
    for (int i = 0; i < m_comboBox->count(); ++i) {
        if (m_comboBox->itemData(i).toLongLong() == departmentId) {
            m_comboBox->setCurrentIndex(i);
            m_comboBox->setEnabled(false);
            return;
        }
    }
}

void CTeamAddMemberWidget::onBtnTxlClicked()
{
    m_stack->setCurrentIndex(0);
    // A click toggles a checkable button, so clicking the tab that is already active has just
    // unchecked it. Setting the state here brings the mark back.
    m_txlButton->setChecked(true);
    m_linkButton->setChecked(false);
}

void CTeamAddMemberWidget::onBtnLinkClicked()
{
    m_stack->setCurrentIndex(1);
    m_linkButton->setChecked(true);
    m_txlButton->setChecked(false);
    // Sent on each click of the tab, also when a link is already shown. The page changes only when
    // the link answer arrives.
    CDepartmentManager::instance()->AddMemberInvitation(m_teamId, 0);
}

void CTeamAddMemberWidget::onResponseGetTeamInviteLink(const QVariant &tag, const QVariantMap &reply)
{
    // The tag carries the company of the request; answers for another company must not replace
    // this dialog's link.
    if (readerutil::toInt64(tag) != m_teamId)
        return;
    // Read into a new bean, so that no field of the previous link is left over when the answer
    // lacks it.
    InvitationLinkBean link;
    link.fromMap(readerutil::toObject(reply.value(QStringLiteral("data"))));
    m_link = link;
    showInviteLink();
}

// Besides returning the text it may set link.isExpire, so callers have to read that flag after the
// call, not before. It never clears the flag.
QString CTeamAddMemberWidget::remainingTimeText(InvitationLinkBean &link, const QDateTime &current)
{
    const qint64 elapsed = current.toMSecsSinceEpoch() - link.createDate.toMSecsSinceEpoch();
    // A creation time ahead of the local clock shows the full period instead of more than 48
    // hours.
    if (elapsed < 0)
        return QStringLiteral("48小时0分");
    // At exactly 48 hours the text is already "0小时0分", but the link counts as expired only one
    // millisecond later.
    if (elapsed > kValidityMs) {
        link.isExpire = 1;
        return QStringLiteral("0小时0分");
    }
    // Whole minutes, rounded down. 90 minutes after creation 167400 seconds are left: 167400 /
    // 3600 gives 46 hours, and 2790 minutes % 60 gives 30, so the text is "46小时30分".
    const qint64 seconds = (kValidityMs - elapsed) / 1000;
    return QStringLiteral("%1小时%2分").arg(seconds / 3600).arg((seconds / 60) % 60);
}

// Only copying is blocked for an expired link; the reset button stays usable, because renewing is
// the way out that the red tip names.
void CTeamAddMemberWidget::showExpired(bool expired)
{
    if (expired) {
        m_tipLabel->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);font: 12px \"微软雅黑\"; "));
        m_tipLabel->setText(kExpiredTip);
    } else {
        m_tipLabel->setStyleSheet(QStringLiteral("color: rgb(153, 153, 153);font: 12px \"微软雅黑\"; "));
        m_tipLabel->setText(kValidTip);
    }
    m_copyButton->setEnabled(!expired);
}

void CTeamAddMemberWidget::showInviteLink()
{
    // The two-argument arg() fills both places in one pass, so a percent sequence inside the base
    // address is not taken for a placeholder.
    m_linkEdit->setText(QStringLiteral("%1/tc_web/%2").arg(g_webUrl, m_link.url));
    // Must run before the flag is read below, since the count itself can mark the link as expired.
    m_leftTimeLabel->setText(QStringLiteral("还剩") + remainingTimeText(m_link, now()));
    showExpired(m_link.isExpire != 0);
    // A renewed link restarts a timer stopped by an expired one; a timer that is still running
    // keeps its beat.
    if (m_link.isExpire != 0)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start(kTickMs);
}

// Runs every 30 seconds while the text counts minutes, so the label lags by about half a minute at
// most. Without a link, or with an expired one, it leaves the page alone.
void CTeamAddMemberWidget::onTimer()
{
    if (m_link.id == 0 || m_link.isExpire != 0)
        return;
    m_leftTimeLabel->setText(QStringLiteral("还剩") + remainingTimeText(m_link, now()));
    // The flag was clear on entry, so it was set by the count just made: this is the one tick on
    // which the page switches to the expired look.
    if (m_link.isExpire != 0) {
        showExpired(true);
        m_timer->stop();
    }
}

void CTeamAddMemberWidget::onBtnCopyClicked()
{
    QApplication::clipboard()->setText(m_linkEdit->text(), QClipboard::Clipboard);
    CTools::showStyleTip(QStringLiteral("链接复制到剪贴板了"), this, QString(), QString());
}

void CTeamAddMemberWidget::onBtnResetClicked()
{
    if (m_link.id == 0)
        return; // no link yet: nothing to renew
    // The tip is registered before the request is sent, so no answer can come ahead of it.
    teamactiontips::expectOrganisation(
        MethodType_ResetTeamInviteLink, m_teamId, QStringLiteral("链接已重置，上次链接已失效！"));
    CDepartmentManager::instance()->ResetMemberInvitation(m_teamId, m_link.id);
}

// With nobody picked the dialog stays open and only shows a tip. Otherwise it closes as soon as
// the request is sent, without waiting for the answer.
void CTeamAddMemberWidget::onBtnAddClicked()
{
    const QList<qint64> ids = m_picker->selectedIds();
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请选择要添加的好友"));
        return;
    }
    // An empty box has no current data; department id 0 is sent then.
    const qint64 departmentId = m_comboBox->count() > 0 ? m_comboBox->currentData().toLongLong() : 0;
    CDepartmentManager::instance()->AddDepartmentMember(m_teamId, departmentId, ids);
    close();
}

// Takes no arguments from the signal and loads the picker for this dialog's own company, whichever
// request was answered. Loading again does not drop the people picked so far.
void CTeamAddMemberWidget::onResponseGetXmableMembers()
{
    m_picker->loadTeamMembers(m_teamId);
}

// Returning true ends the handling of the enter event here, so the field does not see it.
// Everything else goes to the base class.
bool CTeamAddMemberWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_linkEdit && event->type() == QEvent::Enter) {
        m_linkEdit->selectAll();
        return true;
    }
    return CUserDialog::eventFilter(watched, event);
}
