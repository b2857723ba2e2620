/*
 * Builds the evaluation dialog in one layout and cuts it down to reading mode when the user may
 * not write. setMember or setProjectMember stores the member and project ids, settles m_editable,
 * fills the header and asks the project manager for the stored evaluation; onResponseCxCypj later
 * checks the answer against those ids and fills the fields. In writing mode the two score boxes
 * keep the total label current and limit one another through the event filter. Submitting hands
 * the values to the project manager and leaves the outcome to a helper object that does not depend
 * on the dialog.
 */
#include <projects/members/ccypjwidget.h>

#include <projects/answerline.h>

#include <projects/looks/dialoglooks.h>
#include <projects/members/memberdialoglooks.h>

#include <core/records/organisationrecords.h>
#include <core/records/taskbo.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/inputs/climittextedit.h>

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Shared by scoreBox and the event filter, which takes the hint away while a box has the focus and
// puts it back afterwards.
const QString kScoreHint = QStringLiteral("请输入整数分值");

QLabel *styledLabel(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(style);
    return label;
}

// Makes a box for whole scores from 0 to kMaxTotal. That is the range of a single box; the limit
// on the sum of both is the business of eventFilter and of the check in onBtnOkClicked.
QSpinBox *scoreBox(QWidget *parent, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumHeight(40);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(0, CCypjWidget::kMaxTotal);
    // Qt shows the special text in place of the number while the value equals the minimum, so a
    // box at 0 reads as the hint and a box at 1 shows 1.
    box->setSpecialValueText(kScoreHint);
    box->setStyleSheet(QStringLiteral("border:1px solid #dbdbdb;\ncolor: rgb(102, 102, 102);"));
    return box;
}

// Reports the answer of a submitted evaluation after the dialog has gone:
// the dialog closes at once, the answer comes later.
void reportSubmitOutcome(qint64 memberId)
{
    // Two evaluations of one member sent in a row wait for two answers.
    const QString key = QStringLiteral("evaluation %1").arg(memberId);
    // Taken at the moment of submitting, so tickets are handed out in the order in which the
    // evaluations were sent.
    const qint64 ticket = answerline::join(key);
    CProjectManager *projects = CProjectManager::instance();
    // The watcher belongs to the project manager and not to the dialog, so closing or deleting the
    // dialog leaves the connection alive. It is also the connection's context object: deleting it
    // ends the connection. The lambda copies its values because it runs after this function has
    // returned.
    auto *watcher = new QObject(projects);
    QObject::connect(projects, &CProjectManager::signal_assessmentSaved, watcher,
        [watcher, memberId, key, ticket](qlonglong member, bool answered, bool ok, const QString &message) {
            // The signal reaches all waiting watchers, so the member is compared first: an answer
            // about someone else must not use up this ticket. With two evaluations of member 7
            // under way, both watchers pass the first test and the ticket decides which one
            // speaks.
            if (member != memberId || !answerline::takeIfFirst(key, ticket))
                return;
            if (!answered)
                CTools::showTip(QStringLiteral("评价提交失败，请检查网络后重试"));
            else
                CTools::showTip(ok ? QStringLiteral("评价成功") : memberdialog::serviceMessage(message));
            // One answer ends the watch. The deletion is deferred because the watcher is the
            // context of the very slot that is running.
            watcher->deleteLater();
        });
}

} // namespace

// Builds the parts for writing, the larger of the two modes; fillPersonHeader later hides what
// reading does not need. No member is known yet, so setMember or setProjectMember has to follow.
CCypjWidget::CCypjWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CCypjWidget"));
    resize(609, 630);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dialoglooks::titleBar(this, QStringLiteral("成员评价")));

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(30, 20, 30, 0);
    bodyLayout->setSpacing(16);
    layout->addWidget(body, 1);

    auto *head = new QWidget(body);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(12);
    m_avatar = new CLabel(head);
    m_avatar->setObjectName(QStringLiteral("labelhead"));
    m_avatar->setFixedSize(48, 48);
    m_avatar->setCursor(Qt::PointingHandCursor);
    headLayout->addWidget(m_avatar);
    auto *who = new QWidget(head);
    auto *whoLayout = new QVBoxLayout(who);
    whoLayout->setContentsMargins(0, 0, 0, 0);
    auto *nameRow = new QHBoxLayout;
    m_name = styledLabel(
        who, "label_name", QStringLiteral("好友昵称"), QStringLiteral("color:#333333;font:16px;"));
    m_name->setCursor(Qt::PointingHandCursor);
    nameRow->addWidget(m_name);
    m_sex = styledLabel(who, "labelSex", QString(),
        QStringLiteral("image: url(:/style/blue/xiangmu/project_membernan.png);"));
    m_sex->setFixedSize(14, 14);
    nameRow->addWidget(m_sex);
    nameRow->addStretch();
    whoLayout->addLayout(nameRow);
    auto *accountRow = new QHBoxLayout;
    const QString grey = QStringLiteral("color:#999999;font:14px;");
    accountRow->addWidget(styledLabel(who, "label_2", QStringLiteral("账号："), grey));
    m_account = styledLabel(who, "label_phone", QString(), grey);
    accountRow->addWidget(m_account);
    accountRow->addStretch();
    whoLayout->addLayout(accountRow);
    headLayout->addWidget(who, 1);
    bodyLayout->addWidget(head);

    auto *line = new QFrame(body);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("border: 1px solid #dbdbdb;"));
    bodyLayout->addWidget(line);

    // Also sets m_quality, m_attitude and m_total, so it has to run before the connections and
    // event filters below use the boxes.
    m_scores = buildScores(body);
    bodyLayout->addWidget(m_scores);
    auto *line2 = new QFrame(body);
    line2->setObjectName(QStringLiteral("line_2"));
    line2->setFixedHeight(1);
    line2->setStyleSheet(QStringLiteral("border: 1px solid #dbdbdb;"));
    // Kept in a member because reading mode hides this line together with the scores; the line
    // above them stays.
    m_line2 = line2;
    bodyLayout->addWidget(m_line2);

    m_contentHeader = new QWidget(body);
    m_contentHeader->setObjectName(QStringLiteral("ztpjheaderwidget"));
    m_contentHeader->setFixedHeight(25);
    auto *contentHeaderLayout = new QHBoxLayout(m_contentHeader);
    contentHeaderLayout->setContentsMargins(0, 0, 0, 0);
    auto *icon = styledLabel(m_contentHeader, "label_10", QString(),
        QStringLiteral("image: url(:/style/blue/xiangmu/project_member__all_evaluate.png);"));
    icon->setFixedSize(16, 16);
    contentHeaderLayout->addWidget(icon);
    contentHeaderLayout->addWidget(styledLabel(
        m_contentHeader, "label_11", QStringLiteral("总体评价"), QStringLiteral("color:#333333;font:16px;")));
    contentHeaderLayout->addStretch();
    bodyLayout->addWidget(m_contentHeader);

    m_content = new CLimitTextEdit(body);
    m_content->setObjectName(QStringLiteral("pjnrLineEdit"));
    m_content->setMinimumHeight(78);
    bodyLayout->addWidget(m_content);
    bodyLayout->addStretch();

    m_buttons = buildButtons(this);
    layout->addWidget(m_buttons);

    setWindowModality(Qt::ApplicationModal);
    // Changing window flags hides a window that is already on screen, so this belongs here, before
    // the dialog is shown. The bar from dialoglooks::titleBar takes the place of the frame that is
    // removed.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    // The manager is shared, and its signal also carries answers to questions asked elsewhere; the
    // slot sorts out those that are not for this dialog.
    connect(CProjectManager::instance(), &CProjectManager::signal_memberAssessment, this,
        &CCypjWidget::onResponseCxCypj);
    connect(m_quality, qOverload<int>(&QSpinBox::valueChanged), this, &CCypjWidget::onPjfsChanged);
    connect(m_attitude, qOverload<int>(&QSpinBox::valueChanged), this, &CCypjWidget::onPjfsChanged);
    m_quality->installEventFilter(this);
    m_attitude->installEventFilter(this);
    m_content->setMaxLength(200);
    m_content->setEditMinimumHeight(m_content->minimumHeight());
    m_content->setPlaceholderText(
        QStringLiteral("你对成员在项目中的表现满意吗？请填写对成员的总体评价，以便成员继续改进"));
}

// Returns the whole block as one widget, so that reading mode can hide it with a single call.
QWidget *CCypjWidget::buildScores(QWidget *parent)
{
    auto *scores = new QWidget(parent);
    scores->setObjectName(QStringLiteral("gzpfwidget"));
    auto *layout = new QVBoxLayout(scores);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *heading = new QHBoxLayout;
    auto *icon = styledLabel(scores, "label_3", QString(),
        QStringLiteral("image: url(:/style/blue/xiangmu/project_member__evaluate.png);"));
    icon->setFixedSize(16, 16);
    heading->addWidget(icon);
    heading->addWidget(styledLabel(
        scores, "label_4", QStringLiteral("工作评分"), QStringLiteral("color:#333333;font:16px;")));
    heading->addWidget(styledLabel(scores, "label_5", QStringLiteral("（此为百分制，请输入整数分值）"),
        QStringLiteral("color:#999999;font:14px;")));
    heading->addStretch();
    layout->addLayout(heading);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(12);
    const QString caption = QStringLiteral("color:#666666;font:14px;");
    grid->addWidget(styledLabel(scores, "label_6", QStringLiteral("工作质量："), caption), 0, 1);
    grid->addWidget(styledLabel(scores, "label_7", QStringLiteral("工作态度："), caption), 0, 2);
    m_quality = scoreBox(scores, "gzzlLineEdit");
    m_attitude = scoreBox(scores, "gztdLineEdit");
    grid->addWidget(m_quality, 1, 1);
    grid->addWidget(m_attitude, 1, 2);
    layout->addLayout(grid);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(
        styledLabel(scores, "label_9", QStringLiteral("你对成员的评分（总分100分）"), caption));
    // A starting text only: it stands until a box changes or an evaluation arrives in writing
    // mode, and both put the real sum here.
    m_total
        = styledLabel(scores, "zflabel", QStringLiteral("80分"), QStringLiteral("color:#409cf2;font:14px;"));
    totalRow->addWidget(m_total);
    totalRow->addStretch();
    layout->addLayout(totalRow);
    return scores;
}

// Cancel closes the dialog without sending anything; the other button goes through onBtnOkClicked,
// which can refuse and keep the dialog open.
QWidget *CCypjWidget::buildButtons(QWidget *parent)
{
    auto *buttons = new QWidget(parent);
    buttons->setObjectName(QStringLiteral("widgetcontrols"));
    buttons->setMaximumHeight(100);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 20, 0, 40);
    row->setSpacing(20);
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("取消"), buttons);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setFixedSize(90, 34);
    cancel->setStyleSheet(QStringLiteral("QPushButton{background:#ffffff;border:1px solid "
                                         "#409cf2;color:#409cf2;border-radius:3px;font:14px;}"));
    auto *ok = new QPushButton(QStringLiteral("提交"), buttons);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setFixedSize(90, 34);
    ok->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;border:0px;color:#ffffff;border-radius:3px;"
                       "font:14px;}QPushButton:hover{background:#73bbff;}"));
    row->addWidget(cancel);
    row->addWidget(ok);
    row->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &CCypjWidget::onBtnOkClicked);
    return buttons;
}

// Stores the ids first, since the answer is compared with them, and settles the mode before
// fillPersonHeader reads it. The project is the one current at the time of the call, so a later
// change of project does not move the dialog. For a person who cannot be found, the call ends
// before the header is filled or anything is asked.
void CCypjWidget::setMember(qint64 memberId)
{
    m_memberId = memberId;
    m_projectId = currentProjectId();
    // Reading is the starting point: if the project cannot be found below, nothing raises the flag
    // and the dialog stays read-only.
    m_editable = false;
    PersonBean person;
    if (!memberdialog::personOf(memberId, person))
        return;
    TaskBo project;
    if (CProjectManager::instance()->projectById(project, m_projectId, false))
        m_editable = project.isCurrentUserAdmin();
    // Nobody scores themselves.
    if (CUserManager::instance()->isCurrentUser(memberId))
        m_editable = false;
    fillPersonHeader(person);
    CProjectManager::instance()->GetMemberAssessInfo(m_projectId, memberId);
}

// Takes just the two ids from the record; the text on screen comes from the answer to the query
// sent here. The project is the record's taskId and not the current project, so evaluations from
// another project can be shown too.
void CCypjWidget::setProjectMember(const MemberAssessBean &record)
{
    m_memberId = record.assessPersonEdId;
    m_projectId = record.taskId;
    m_editable = false;
    PersonBean person;
    if (!memberdialog::personOf(m_memberId, person))
        return;
    fillPersonHeader(person);
    CProjectManager::instance()->GetMemberAssessInfo(m_projectId, m_memberId);
}

// Fills the header for both modes, then cuts the dialog down for reading, so m_editable must be
// settled before the call. Nothing in this class shows the hidden parts again: once in reading
// mode, a dialog stays there, and writing needs a new one.
void CCypjWidget::fillPersonHeader(const PersonBean &person)
{
    memberdialog::fillPerson(person, m_avatar, m_name, m_sex);
    m_account->setText(person.username);
    if (m_editable)
        return;
    m_scores->hide();
    m_line2->hide();
    m_contentHeader->hide();
    m_buttons->hide();
    m_content->setReadOnly(true);
    // 16777215 is Qt's value for no maximum, so the text may grow into the room of the hidden
    // parts. The dialog itself is then fixed at 400, down from its initial 630.
    m_content->setMaximumHeight(16777215);
    setFixedHeight(400);
    // Shows whenever the text is empty, so also while the answer is still on its way.
    m_content->setPlaceholderText(QStringLiteral("没有评价信息"));
}

// Drops failed queries and answers about another member or project. Without the id check, a late
// answer for someone asked about earlier would overwrite the evaluation on screen.
void CCypjWidget::onResponseCxCypj(const QVariantMap &asked, bool ok, const MemberAssessBean &assessment,
    qlonglong answeredPersonId, qlonglong answeredProjectId)
{
    if (!ok
        || !memberdialog::answerIsAbout(asked, answeredPersonId, answeredProjectId, m_memberId, m_projectId))
        return;
    m_assess = assessment;
    if (m_editable) {
        m_quality->setValue(m_assess.efficiency);
        m_attitude->setValue(m_assess.performance);
        // Needed besides onPjfsChanged because a spin box emits nothing when its value stays the
        // same: an evaluation of 0 and 0 on fresh boxes would leave the starting text standing.
        // With 40 and 45 the label reads 85分.
        m_total->setText(QStringLiteral("%1分").arg(m_assess.efficiency + m_assess.performance));
    }
    // Plain text, as it is typed and sent: markup a person typed stays text.
    m_content->textEdit()->setPlainText(m_assess.assessContent);
}

// Runs for a change in either box, typed or set by code, and reads both values afresh, so the
// argument is not needed.
void CCypjWidget::onPjfsChanged(int)
{
    m_total->setText(QStringLiteral("%1分").arg(m_quality->value() + m_attitude->value()));
}

bool CCypjWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Null for any other watched object, whose events then go straight to the base class.
    QSpinBox *box = watched == m_quality ? m_quality : watched == m_attitude ? m_attitude : nullptr;
    if (box) {
        QSpinBox *other = box == m_quality ? m_attitude : m_quality;
        if (event->type() == QEvent::FocusIn) {
            // Leaves this box what the other has not used: with attitude at 30, quality may go up
            // to 70. Qt lowers a value above the new maximum at once, so 80 would become 70 and
            // valueChanged would refresh the total. The limit stays when the focus leaves and is
            // worked out again at the next FocusIn.
            box->setMaximum(kMaxTotal - other->value());
            // An empty special text turns the feature off, so a focused box at 0 shows the digit
            // instead of the hint.
            box->setSpecialValueText(QString());
        } else if (event->type() == QEvent::FocusOut) {
            box->setSpecialValueText(kScoreHint);
        }
    }
    // Focus events are passed on and not swallowed here, because the box needs them for its own
    // cursor and editing.
    return CUserDialog::eventFilter(watched, event);
}

QString CCypjWidget::totalText() const
{
    return m_total->text();
}

// A refused total leaves the dialog open with its values, ready to be corrected. Otherwise the
// request goes out and the dialog closes without waiting for the outcome.
void CCypjWidget::onBtnOkClicked()
{
    // The boxes cap each other only while one has focus; scores received from
    // the service or typed before the other box changed can still add up to
    // more than the scale.
    if (m_quality->value() + m_attitude->value() > kMaxTotal) {
        CTools::showTip(QStringLiteral("工作质量与工作态度的总分不能超过100分"));
        return;
    }
    MemberAssessment assessment;
    assessment.quality = m_quality->value();
    assessment.attitude = m_attitude->value();
    assessment.content = m_content->toPlainText();
    CProjectManager::instance()->EditAssess(m_projectId, m_memberId, assessment);
    // The watcher is connected after the request is sent, so it relies on the answer arriving once
    // EditAssess has returned.
    reportSubmitOutcome(m_memberId);
    close();
}
