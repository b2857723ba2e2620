/*
 * Builds one member row and keeps it matched to whichever person id it currently holds. setMember
 * stores the id, and refresh reads the person and the viewer's rights again, so one widget can be
 * refilled for many members in turn. The buttons open dialogs for the current team, and a left
 * press on the row opens the contact card. Because the layout may place the assign button some
 * time after the row is shown or resized, those events and a polling timer work together to emit
 * signal_loading once the button has left the origin.
 */
#include <company/hr/ccydtdptmemberitemwidget.h>

#include <app/mainpages/windowopeners.h>
#include <company/hr/cgstjwidget.h>
#include <company/hr/cgzdtwidget.h>
#include <company/hr/czpxmwidget.h>
#include <company/organization/orgforms.h>
#include <company/organization/orgnavigate.h>
#include <company/workspace/cteampagewidget.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kDynamicsStyle[] = "QPushButton{background:#ffffff;color:#409cf2;border:1px solid #409cf2;"
                              "border-radius:3px;font:14px \"微软雅黑\";}"
                              "QPushButton:hover{color:#73bbff;border-color:#73bbff;}";

} // namespace

CCydtDptMemberItemWidget::CCydtDptMemberItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("CCydtDptMemberItemWidget"));
    setFixedHeight(kRowHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("QWidget#widget{border-bottom:1px solid #ebecf0;background-color:#f8f8fc;}"
                       "QWidget#widget:hover{background-color:#f8f8f8;}"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(30, 0, 40, 1);

    auto *head = new QWidget(frame);
    head->setObjectName(QStringLiteral("headerwidget"));
    head->setMinimumWidth(200);
    head->setMaximumWidth(500);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(20);
    m_check = new QCheckBox(head);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_check->setFixedSize(24, 24);
    // Stays hidden until setBatchMode shows it; the layout gives a hidden widget no room, so the
    // avatar then starts at the left margin.
    m_check->hide();
    m_icon = new CLabel(head);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(36, 36);
    m_icon->setStyleSheet(
        QStringLiteral("QLabel#labelIcon{image:url(:/style/blue/contacts/tongxunlu_icon_head_n.png);}"));
    auto *names = new QWidget(head);
    names->setObjectName(QStringLiteral("namewidget"));
    names->setMinimumWidth(100);
    auto *nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 15, 0, 15);
    nameColumn->setSpacing(5);
    m_name = new CElidedLabel(names);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(51,51,51);"));
    m_name->setText(QStringLiteral("姓名"));
    m_position = new CElidedLabel(names);
    m_position->setObjectName(QStringLiteral("labelPro"));
    m_position->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(153,153,153);"));
    m_position->setText(QStringLiteral("TextLabel"));
    nameColumn->addWidget(m_name);
    nameColumn->addWidget(m_position);
    headRow->addWidget(m_check);
    headRow->addWidget(m_icon);
    headRow->addWidget(names, 1);
    row->addWidget(head, 2);

    auto *ongoing = new QWidget(frame);
    ongoing->setObjectName(QStringLiteral("jxzwidget"));
    ongoing->setMinimumWidth(100);
    auto *ongoingRow = new QHBoxLayout(ongoing);
    ongoingRow->setContentsMargins(0, 0, 0, 0);
    ongoingRow->setSpacing(20);
    m_count = new QLabel(QStringLiteral("0"), ongoing);
    m_count->setObjectName(QStringLiteral("jxznumlabel"));
    m_count->setAlignment(Qt::AlignCenter);
    // With the height fixed at 24, the border radius of 12 gives round ends, and a longer number
    // can widen the badge from 30 to 50 pixels.
    m_count->setMinimumSize(30, 24);
    m_count->setMaximumSize(50, 24);
    m_count->setStyleSheet(QStringLiteral("background:#73bbff;color:#ffffff;border:1px solid #73bbff;"
                                          "border-radius:12px;font:bold 14px \"微软雅黑\";"));
    auto *tip = new QLabel(QStringLiteral("进行中项目"), ongoing);
    tip->setObjectName(QStringLiteral("labelzxztip"));
    tip->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(153,153,153);"));
    ongoingRow->addWidget(m_count);
    ongoingRow->addWidget(tip);
    ongoingRow->addStretch(1);
    row->addWidget(ongoing, 1);

    auto *buttons = new QWidget(frame);
    buttons->setObjectName(QStringLiteral("widget_3"));
    // With all three shown, the buttons need 20 + 30 + 90 + 30 + 90 = 260 of these 300 pixels; the
    // stretch in front pushes them to the right.
    buttons->setFixedWidth(300);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(30);
    m_hours = new QPushButton(buttons);
    m_hours->setObjectName(QStringLiteral("gstjButton"));
    m_hours->setFixedSize(20, 20);
    m_hours->setToolTip(QStringLiteral("工时统计"));
    m_hours->setCursor(Qt::PointingHandCursor);
    m_hours->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;image:url(:/style/blue/team/team_statistics_list_tine_n.png);}"
        "QPushButton:hover{image:url(:/style/blue/team/team_statistics_list_tine_h.png);}"));
    m_dynamics = orgforms::button(buttons, "gzdtButton", QStringLiteral("工作动态"), 90, 34, kDynamicsStyle);
    m_dynamics->setMaximumSize(90, 34);
    m_assign = orgforms::button(
        buttons, "zpxmButton", QStringLiteral("指派项目"), 90, 34, orgforms::kAccentButtonStyle);
    m_assign->setMaximumSize(90, 34);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_hours);
    buttonRow->addWidget(m_dynamics);
    buttonRow->addWidget(m_assign);
    row->addWidget(buttons);

    m_timer->setInterval(100);
    connect(m_hours, &QPushButton::clicked, this, &CCydtDptMemberItemWidget::onBtnGstjClicked);
    connect(m_dynamics, &QPushButton::clicked, this, &CCydtDptMemberItemWidget::onBtnGzdtClicked);
    connect(m_assign, &QPushButton::clicked, this, &CCydtDptMemberItemWidget::onBtnZpxmClicked);
    // setChecked does not emit clicked, so setSelected can change the box without this slot
    // running as well.
    connect(m_check, &QCheckBox::clicked, this, &CCydtDptMemberItemWidget::onCheckStateChanged);
    connect(m_timer, &QTimer::timeout, this, &CCydtDptMemberItemWidget::onTimeOut);
}

void CCydtDptMemberItemWidget::setMember(qint64 personId)
{
    m_personId = personId;
    refresh();
}

// Fills the row from the user manager and the viewer's rights. For an unknown person it returns
// before touching anything, so the row keeps the texts and buttons of its last fill;
// CCydtDptWidget::rowFor therefore reuses a row only for known people.
void CCydtDptMemberItemWidget::refresh()
{
    PersonBean person;
    if (!CUserManager::instance()->personById(m_personId, person, true))
        return;
    const qint64 company = CTeamPageWidget::currentTeamId;
    CTeamManager *teams = CTeamManager::instance();
    // Each way: a row widget is refilled for other members.
    const bool administers = teams->myTeamRole(company);
    const bool own = administers || CUserManager::instance()->isCurrentUser(m_personId);
    // isHidden reports the button's own hide state, not whether it is on screen, so the comparison
    // also works while the row itself is hidden. setVisible runs only when the state has to
    // change.
    if (m_assign->isHidden() == administers)
        m_assign->setVisible(administers);
    if (m_hours->isHidden() == own)
        m_hours->setVisible(own);
    if (m_dynamics->isHidden() == own)
        m_dynamics->setVisible(own);
    // A member who is a team admin cannot be assigned from here, although an administrator still
    // sees the button.
    m_assign->setEnabled(!teams->isTeamAdmin(company, m_personId));
    m_name->setElidedText(person.displayName());
    m_icon->setUserId(person.id);
    m_person = person;
    m_position->setElidedText(
        QStringLiteral("职位：%1")
            .arg(person.occupationName.isEmpty() ? QStringLiteral("无") : person.occupationName));
    m_count->setText(QString::number(person.taskSummartCount));
}

void CCydtDptMemberItemWidget::setBatchMode(bool on)
{
    m_check->setVisible(on);
}

// At the button's full height of 34 the point lies 17 below its top edge. It is meaningful only
// after the layout has placed the button.
QPoint CCydtDptMemberItemWidget::assignButtonAnchor() const
{
    return m_assign->mapToGlobal(QPoint(0, m_assign->height() / 2));
}

// notify decides whether listeners hear of the change. The card passes false when it pushes its
// own state into a row, which would otherwise come back to it as a user's choice.
void CCydtDptMemberItemWidget::setSelected(bool selected, bool notify)
{
    m_check->setChecked(selected);
    if (notify)
        emit signal_checkstatechanged(selected);
}

bool CCydtDptMemberItemWidget::isSelected()
{
    return m_check->isChecked();
}

void CCydtDptMemberItemWidget::onCheckStateChanged(bool checked)
{
    emit signal_checkstatechanged(checked);
}

void CCydtDptMemberItemWidget::onBtnGstjClicked()
{
    // If no CGstjWidget comes back, the cast yields null and the member is not passed on. The
    // other two dialog slots follow the same pattern.
    if (auto *dialog
        = qobject_cast<CGstjWidget *>(ShowWidgetByName<CGstjWidget>(QStringLiteral("CGstjWidget"))))
        dialog->setMember(CTeamPageWidget::currentTeamId, m_personId);
}

void CCydtDptMemberItemWidget::onBtnGzdtClicked()
{
    if (auto *dialog
        = qobject_cast<CGzdtWidget *>(ShowWidgetByName<CGzdtWidget>(QStringLiteral("CGzdtWidget"))))
        dialog->showMember(CTeamPageWidget::currentTeamId, m_personId);
}

void CCydtDptMemberItemWidget::onBtnZpxmClicked()
{
    if (auto *dialog
        = qobject_cast<CZpxmWidget *>(ShowWidgetByName<CZpxmWidget>(QStringLiteral("CZpxmWidget"))))
        dialog->setMembers(CTeamPageWidget::currentTeamId, {m_personId});
}

void CCydtDptMemberItemWidget::onBtnChatClicked()
{
    orgnavigate::post(navigate::chatWith(m_personId));
}

// Enabled buttons take their own presses, so this handles those on the rest of the row. The
// contact card gets a callback that starts a chat with the member.
void CCydtDptMemberItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        windowopeners::contactCard(m_personId, this, [this] { onBtnChatClicked(); });
    }
    QWidget::mousePressEvent(event);
}

// A new child widget stands at (0, 0) of its parent until a layout moves it. The right-aligned
// button ends at x = 300 - 90 = 210, so any other position than the origin means it has been
// placed.
bool CCydtDptMemberItemWidget::assignPlaced() const
{
    return m_assign->pos() != QPoint(0, 0);
}

// Reports at once when the button already has its place, so a placed row emits signal_loading on
// each resize. Otherwise the timer waits for the layout, unless the button is hidden and would not
// be placed at all.
void CCydtDptMemberItemWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (assignPlaced())
        emit signal_loading(true);
    else if (!m_assign->isHidden())
        m_timer->start();
}

void CCydtDptMemberItemWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!assignPlaced() && !m_assign->isHidden())
        m_timer->start();
}

void CCydtDptMemberItemWidget::onTimeOut()
{
    // A row that is not shown, or whose button is hidden (a viewer without
    // the right), will not place the button: stop instead of polling for
    // ever; showing or resizing it starts again.
    if (!isVisible() || m_assign->isHidden()) {
        m_timer->stop();
        return;
    }
    if (assignPlaced()) {
        // The timer stops before the signal goes out, so one wait reports once.
        m_timer->stop();
        emit signal_loading(true);
    }
}

// Ends the wait at once for a row that is put aside; showEvent takes it up again if the button is
// still unplaced.
void CCydtDptMemberItemWidget::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
