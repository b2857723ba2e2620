/*
 * Shows one chat group, project or company in a modal dialog, with its name, creation date and
 * members, and lets the user rename it, change members, leave it or turn a chat group into a
 * project. showGroup or showGroupByTeamKey notes what to show; onTimer finds the record in that
 * kind's manager and requests the detail. Only the detail answer fills the view, through
 * reloadRecord and fillView. Renames and member changes share m_knownMembers and m_memberValue,
 * because a rename sends the member list along and must not undo a change still under way.
 */
#include "cteaminfowidget.h"

#include <app/mainpages/windowopeners.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/documents/documenthelpers.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/datawidgets/pickers/cpersonshowwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Width in pixels at which setShownName cuts the name short.
constexpr int kNameWidth = 180;

QString flatButtonStyle(const char *normal, const char *hover)
{
    return QStringLiteral("QPushButton{color:#ffffff;font:14px \"微软雅黑\";background-color:%1;border:none;"
                          "border-radius:3px;}QPushButton:hover{background-color:%2;}")
        .arg(QLatin1String(normal), QLatin1String(hover));
}

// The button is made without a parent; the layout it is added to has to give it one. Equal minimum
// and maximum sizes keep the layout from stretching it.
QPushButton *iconButton(const QString &name, const QString &picture, const QString &hover, int size)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMaximumSize(size, size);
    button->setMinimumSize(size, size);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;image:url(%1);}"
                                         "QPushButton:hover{image:url(%2);}")
                              .arg(picture, hover));
    return button;
}

// Writes the ids as decimal strings, in order and with duplicates kept: 5, 12 becomes "5", "12".
// Both sources of a rename's participants pass through here, so they have the same form.
QVariantList idTexts(const QList<qint64> &ids)
{
    QVariantList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts;
}

} // namespace

CTeamInfoWidget::CTeamInfoWidget(QWidget *parent)
    : CUserDialog(parent)
{
    // Has to come first: it creates m_editor and m_members, which are used and connected below.
    buildForm();
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    m_editor->hide();
    connect(m_editor, &QLineEdit::editingFinished, this, &CTeamInfoWidget::onEditingFinished);
    connect(m_members, &CPersonShowWidget::signal_addMemners, this, &CTeamInfoWidget::onUpdateMembers);
    // The detail signals of all three managers lead to one slot, which sorts out by id and sender
    // whether the answer concerns this dialog.
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamInfoWidget::onResponseGetProjectDetial);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CTeamInfoWidget::onResponseGetProjectDetial);
    connect(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail, this,
        &CTeamInfoWidget::onResponseGetProjectDetial);
    // Second half of the retry begun in onTimer. Other parts of the program may cause this signal
    // too, so it counts only if this dialog asked for the list and still has no record, which
    // shows as id 0.
    connect(CChatGroupManager::instance(), &CChatGroupManager::signal_response_getchatgroups, this, [this] {
        if (m_askedForList && m_record.summaryBean.id == 0)
            onTimer();
    });
}

void CTeamInfoWidget::buildForm()
{
    setObjectName(QStringLiteral("CTeamInfoWidget"));
    setFixedSize(400, 600);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral(
        "QWidget#widget{background-color:#ffffff;border:1px solid #dbdbdb;border-radius:6px;}"));
    outer->addWidget(frame);
    auto *body = new QVBoxLayout(frame);
    body->setSpacing(0);
    body->setContentsMargins(0, 0, 0, 30);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(9, 6, 20, 6);
    top->addStretch();
    auto *close
        = iconButton(QStringLiteral("btnClose"), QStringLiteral(":/style/blue/index/index_header_close.png"),
            QStringLiteral(":/style/blue/index/index_header_close_hover.png"), 24);
    top->addWidget(close);
    body->addLayout(top);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("widget_5"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(20, 0, 20, 0);
    contentLayout->setSpacing(0);
    body->addWidget(content, 1);

    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("widget_2"));
    head->setMaximumHeight(224);
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 20);
    headLayout->setSpacing(0);
    m_icon = new CLabel;
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    // A square of 80 with a border radius of 40 makes the frame a circle.
    m_icon->setFixedSize(80, 80);
    m_icon->setStyleSheet(
        QStringLiteral("QLabel{border:2px solid #888888;border-radius:40px;"
                       "image:url(:/style/blue/contacts/tongxunl_data_icon_morehead_n.png);}"));
    headLayout->addWidget(m_icon, 0, Qt::AlignHCenter);

    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    nameLine->setContentsMargins(0, 20, 0, 0);
    nameLine->addStretch();
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setStyleSheet(QStringLiteral("QLabel{font:16px \"微软雅黑\";color:#333333;}"));
    m_editor = new CLineEdit;
    m_editor->setObjectName(QStringLiteral("lineEdit"));
    m_editor->setMinimumHeight(26);
    m_editor->setMaxLength(30);
    keepWholeCharacters(m_editor);
    m_editor->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #dbdbdb;border-radius:2px;}"));
    m_editButton = iconButton(QStringLiteral("Btn_edit"),
        QStringLiteral(":/style/blue/xiaoxi/xiaoxi_qundata_icon_edit_n.png"),
        QStringLiteral(":/style/blue/xiaoxi/xiaoxi_qundata_icon_edit_h.png"), 20);
    // Label and editor share one place in the line: on_Btn_edit_clicked hides the one and shows
    // the other, and onEditingFinished swaps them back. The stretches at both ends keep whichever
    // is visible in the middle.
    nameLine->addWidget(m_name);
    nameLine->addWidget(m_editor);
    nameLine->addWidget(m_editButton);
    nameLine->addStretch();
    headLayout->addLayout(nameLine);

    auto *dateLine = new QHBoxLayout;
    dateLine->setContentsMargins(0, 10, 0, 0);
    dateLine->setSpacing(0);
    dateLine->addStretch();
    auto *dateCaption = new QLabel(QStringLiteral("创建于："));
    dateCaption->setObjectName(QStringLiteral("label_2"));
    m_time = new QLabel;
    m_time->setObjectName(QStringLiteral("label_time"));
    for (QLabel *label : {dateCaption, m_time}) {
        label->setStyleSheet(QStringLiteral("QLabel{font:12px \"微软雅黑\";color:rgb(102,102,102);}"));
        dateLine->addWidget(label);
    }
    dateLine->addStretch();
    headLayout->addLayout(dateLine);

    auto *buttonLine = new QHBoxLayout;
    buttonLine->setContentsMargins(0, 15, 0, 0);
    buttonLine->setSpacing(15);
    buttonLine->addStretch();
    m_toProjectButton = new QPushButton(QStringLiteral("转为项目"));
    m_toProjectButton->setObjectName(QStringLiteral("Btn_toProject"));
    m_toProjectButton->setStyleSheet(flatButtonStyle("#409cf2", "#73bbff"));
    m_leaveButton = new QPushButton(QStringLiteral("退出聊天"));
    m_leaveButton->setObjectName(QStringLiteral("Btn_Del"));
    m_leaveButton->setStyleSheet(flatButtonStyle("#fc4c45", "#ff8983"));
    for (QPushButton *button : {m_toProjectButton, m_leaveButton}) {
        button->setMinimumSize(90, 34);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        buttonLine->addWidget(button);
    }
    buttonLine->addStretch();
    headLayout->addLayout(buttonLine);
    contentLayout->addWidget(head);

    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("border: 1px solid #dbdbdb;"));
    // The member grid's five columns fill the width inside the margins: its
    // vertical bar takes its room out of the right margin, not out of the
    // last column. Everything above keeps its width.
    m_members = new CPersonShowWidget;
    m_members->setObjectName(QStringLiteral("membersWidget"));
    // The cap of 20 keeps the right margin from going negative. With a bar of 12, the content's
    // right margin becomes 8, and head and line add 12 of their own, so they still end 20 from the
    // edge. With a bar of 30, the cap gives a margin of 0 and 20 inside.
    const int bar = std::min(m_members->keepRoomForScrollBar(), 20);
    contentLayout->setContentsMargins(20, 0, 20 - bar, 0);
    headLayout->setContentsMargins(0, 0, bar, 20);
    auto *lineRow = new QHBoxLayout;
    lineRow->setContentsMargins(0, 0, bar, 0);
    lineRow->addWidget(line);
    contentLayout->addLayout(lineRow);
    contentLayout->addWidget(m_members, 1);

    connect(close, &QPushButton::clicked, this, &CTeamInfoWidget::on_btnClose_clicked);
    connect(m_editButton, &QPushButton::clicked, this, &CTeamInfoWidget::on_Btn_edit_clicked);
    connect(m_leaveButton, &QPushButton::clicked, this, &CTeamInfoWidget::on_Btn_Del_clicked);
    connect(m_toProjectButton, &QPushButton::clicked, this, &CTeamInfoWidget::on_Btn_toProject_clicked);
    // Shown to the manager once the record is known.
    m_editButton->hide();
    m_toProjectButton->hide();
}

// Starts the dialog from a record id; id 0 changes nothing. Lowering m_askedForList gives each
// call its own single retry with a reloaded group list.
void CTeamInfoWidget::showGroup(qint64 id, int kind)
{
    if (id == 0)
        return;
    m_kind = kind;
    m_recordId = id;
    m_askedForList = false;
    onTimer();
}

// Same start for callers that know only the team key. Once lookUp has found the record by it, the
// later steps work with the record's own id.
void CTeamInfoWidget::showGroupByTeamKey(qint64 key, int kind)
{
    if (key == 0)
        return;
    m_teamKey = key;
    m_kind = kind;
    m_askedForList = false;
    onTimer();
}

// Finds the record in the memory of the manager for m_kind, without a request for its detail. A
// non-zero m_recordId takes precedence over m_teamKey. An unknown kind gives false, which onTimer
// treats like a record not found.
bool CTeamInfoWidget::lookUp(TaskBo &out) const
{
    switch (m_kind) {
    case ChatGroupKind:
        return m_recordId != 0 ? CChatGroupManager::instance()->chatGroupById(m_recordId, out)
                               : CChatGroupManager::instance()->groupByImTeamId(m_teamKey, out);
    case ProjectKind:
        return m_recordId != 0 ? CProjectManager::instance()->projectById(out, m_recordId, false)
                               : CProjectManager::instance()->projectByImTeamId(out, m_teamKey);
    case CompanyKind:
        return m_recordId != 0 ? CTeamManager::instance()->teamById(out, m_recordId)
                               : CTeamManager::instance()->teamByImTeamId(out, m_teamKey);
    default:
        return false;
    }
}

// Called directly by both show methods and by the group list's answer. A hit stores the record and
// asks for its detail; a miss leaves the view as it is, and only chat groups get a second try.
void CTeamInfoWidget::onTimer()
{
    TaskBo found;
    if (!lookUp(found)) {
        // A group the list in memory lacks (that list failed, or came before
        // the group existed): the list once more, then the lookup again.
        if (m_kind == ChatGroupKind && !m_askedForList) {
            // Raised before the request, so an answer delivered at once already finds it set. As
            // it stays set, a second miss ends here instead of asking for the list for ever.
            m_askedForList = true;
            CChatGroupManager::instance()->reloadChatGroups();
        }
        return;
    }
    // Stored before the detail is requested, because onResponseGetProjectDetial compares the
    // answer's id with this record's.
    m_record = found;
    const qint64 id = m_record.summaryBean.id;
    switch (m_kind) {
    case ChatGroupKind:
        CChatGroupManager::instance()->FindTaskBOById(id);
        break;
    case ProjectKind:
        CProjectManager::instance()->GetProjectDetail(id);
        break;
    case CompanyKind:
        CTeamManager::instance()->GetGsDetail(id);
        break;
    default:
        break;
    }
}

// Accepts a detail answer only for the record shown. The id alone is not enough, since a chat
// group and a project may both have id 7; hence the look at the sender. In a direct call sender()
// is null and that check is passed over.
void CTeamInfoWidget::onResponseGetProjectDetial(qlonglong id)
{
    if (id == 0 || id != m_record.summaryBean.id)
        return;
    // Answers of every kind arrive here: only the shown kind's manager holds
    // the record of this id.
    if (sender()
        && sender()
            != (m_kind == ChatGroupKind     ? static_cast<QObject *>(CChatGroupManager::instance())
                    : m_kind == ProjectKind ? static_cast<QObject *>(CProjectManager::instance())
                                            : static_cast<QObject *>(CTeamManager::instance())))
        return;
    // The signal brings only an id, so the record has to be fetched again before the view is
    // filled from it.
    reloadRecord();
    fillView();
}

void CTeamInfoWidget::reloadRecord()
{
    const qint64 id = m_record.summaryBean.id;
    TaskBo fresh;
    bool found = false;
    switch (m_kind) {
    case ChatGroupKind:
        found = CChatGroupManager::instance()->chatGroupById(id, fresh);
        break;
    case ProjectKind:
        found = CProjectManager::instance()->projectById(fresh, id, false);
        break;
    case CompanyKind:
        found = CTeamManager::instance()->teamById(fresh, id);
        break;
    default:
        break;
    }
    // If the manager no longer has the record, the last known one stays, and the view keeps its
    // content instead of going blank.
    if (found)
        m_record = fresh;
    // From here on m_knownMembers equals the participants of the record; onUpdateMembers measures
    // the next change against it.
    if (m_record.summaryBean.participant != m_knownMembers)
        m_knownMembers = m_record.summaryBean.participant;
    // The member change is settled by what the service now says.
    m_memberValue = QVariant();
}

// The tooltip holds the full name, the label only what fits into kNameWidth. Code that needs the
// real name, such as the editor's start text and the comparison after editing, therefore reads
// toolTip() and not text().
void CTeamInfoWidget::setShownName(const QString &name)
{
    m_name->setToolTip(name);
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth));
}

void CTeamInfoWidget::fillView()
{
    const bool manager = m_record.isCurrentUserManager();
    // A detail answer can arrive while the name is being edited; the button then stays hidden.
    // isHidden() tells whether the editor itself was hidden, whereas isVisible() would also be
    // false while the whole dialog is not on screen yet.
    m_editButton->setVisible(manager && m_editor->isHidden());
    m_toProjectButton->setVisible(manager && m_kind == ChatGroupKind && windowopeners::hasTeamToProject());
    // A company's chat is left by leaving the company, on the company page.
    m_leaveButton->setVisible(m_kind != CompanyKind);
    m_members->setOwner(m_record.summaryBean.id, m_kind);
    setShownName(m_record.summaryBean.title);
    const QDateTime created = m_record.summaryBean.createDate;
    // Only chat groups show the time of day; projects and companies show the date alone.
    m_time->setText(serviceTimeText(created,
        m_kind == ChatGroupKind ? QStringLiteral("yyyy-MM-dd hh:mm") : QStringLiteral("yyyy-MM-dd")));
}

void CTeamInfoWidget::on_btnClose_clicked()
{
    close();
}

void CTeamInfoWidget::on_Btn_edit_clicked()
{
    m_editButton->hide();
    m_name->hide();
    // Taken from the tooltip: the label's text may end in an ellipsis, which would become part of
    // the name.
    m_editor->setText(m_name->toolTip());
    m_editor->show();
    m_editor->setFocus();
}

// Ends the editing, called by the editor's signal and by a click beside it. A changed name is
// shown at once, before the service has answered; the next detail answer replaces it with the
// title in the record.
void CTeamInfoWidget::onEditingFinished()
{
    // One edit can report its end more than once, on Return and again when the focus is lost.
    // After the first pass the editor is hidden, so later calls stop here and the rename is sent
    // once.
    if (m_editor->isHidden())
        return;
    const QString name = m_editor->text().trimmed();
    // A name of nothing but spaces is trimmed to empty; the editor then stays open and nothing is
    // sent.
    if (name.isEmpty())
        return;
    m_editor->hide();
    m_name->show();
    m_editButton->show();
    if (name == m_name->toolTip())
        return;
    setShownName(name);
    sendRename(name);
}

// A click on an empty part of the dialog need not take the focus from the editor, so
// editingFinished might not come; this ends the editing instead. The editor's geometry is given in
// its parent's coordinates, so the click position is mapped there before the two are compared.
void CTeamInfoWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_editor->isVisible()
        && !m_editor->geometry().contains(m_editor->parentWidget()->mapFrom(this, event->pos())))
        onEditingFinished();
    CUserDialog::mousePressEvent(event);
}

void CTeamInfoWidget::sendRename(const QString &name)
{
    m_newName = name;
    const TaskSummaryBean &s = m_record.summaryBean;
    // Every other field goes with its current value: a service that wrote
    // all fields would otherwise blank the description, dates and manager
    // and drop the members.
    GroupRename rename;
    rename.groupId = s.id;
    rename.title = name;
    // With no member change under way the known members are sent. If 9 was just added to 5 and 8
    // and no detail answer has come yet, m_memberValue holds "5", "8", "9", and sending the old
    // two would take 9 out again.
    rename.participants = m_memberValue.isNull() ? QVariant(idTexts(m_knownMembers)) : m_memberValue;
    rename.description = s.description;
    rename.startDate = s.startDate;
    rename.endDate = s.endDate;
    rename.manager = s.manager;
    rename.importance = s.important;
    CChatGroupManager::instance()->RenameGroup(rename);
}

// Works out who was added and removed from the panel's list. Say the user is 1, the owner 2, the
// known members 1, 2, 5, 8, and the panel now gives 5, 9. Without 1 and 2, known is 5, 8 and
// chosen 5, 9, so 9 is added and 8 removed; the pending list becomes 1, 2, 5, 9.
void CTeamInfoWidget::onUpdateMembers()
{
    const qint64 self = CUserManager::instance()->currentUserId();
    // Owner and managers are not on the panel's list and cannot be
    // removed there; the user leaves through "退出聊天", never here.
    QSet<qint64> untouchable {self};
    for (const TaskMemberBean &member : qAsConst(m_record.memberBeans)) {
        if (member.relationType == 0 || member.relationType == 1)
            untouchable.insert(member.resourceId);
    }
    QSet<qint64> chosen;
    for (const QVariant &entry : m_members->data().toList())
        chosen.insert(entry.toLongLong());
    // The protected ids are taken out of both sides. Left in chosen they could count as added;
    // left in known they would count as removed, since the panel does not list them.
    chosen -= untouchable;
    QList<qint64> known;
    for (qint64 id : qAsConst(m_knownMembers)) {
        if (!untouchable.contains(id))
            known.append(id);
    }
    QList<qint64> added;
    QList<qint64> removed;
    diffIdSets(known, chosen, added, removed);
    // The members as they will be once the change is through, for a rename
    // sent before the next detail answer.
    QList<qint64> pending;
    // Built from the full m_knownMembers, not from known, so that the user, the owner and the
    // managers stay in the list a rename sends. m_knownMembers itself changes only with the next
    // detail answer.
    for (qint64 id : qAsConst(m_knownMembers)) {
        if (!removed.contains(id))
            pending.append(id);
    }
    pending += added;
    m_memberValue = idTexts(pending);
    CProjectManager::instance()->UpdateProjectMember(ChatGroupKind, m_record.summaryBean.id, added, removed);
}

// Only asks. The group is left in onQuitTeam, after the user has confirmed; without a warning
// window nothing happens.
void CTeamInfoWidget::on_Btn_Del_clicked()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除提醒"), this));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定要退出%1？").arg(m_record.summaryBean.title));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CTeamInfoWidget::onQuitTeam);
}

void CTeamInfoWidget::onQuitTeam()
{
    CChatGroupManager::instance()->QuitChatGroup(m_record.summaryBean.id);
    // Closes without waiting for the outcome of the request.
    close();
}

void CTeamInfoWidget::on_Btn_toProject_clicked()
{
    QWidget *opened
        = windowopeners::teamToProject(this, m_record.summaryBean.id, m_name->text(), m_members->data());
    // The window is known here only as a QWidget, so its signal is looked up by name at run time
    // and connected in the string form. A window without signal_close() is left unconnected, and
    // this dialog then stays open.
    if (opened && opened->metaObject()->indexOfSignal("signal_close()") >= 0)
        connect(opened, SIGNAL(signal_close()), this, SLOT(close()));
}
