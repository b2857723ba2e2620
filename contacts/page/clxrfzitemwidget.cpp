/*
 * Keeps one contact group's row and its child items in the address-book tree in step with
 * CUserManager. Each setGroup call writes the caption and then, except for type 6, lets
 * syncMembers add, update or remove items; the tree later asks makeMemberWidget for the widget of
 * an item. m_members maps person ids to items, and m_syncedRevision lets a repeated refresh skip
 * the comparison. The tree and the group id must be set before setGroup, because the member sync
 * needs both. Naming runs separately, from startEdit to onEditingFinished.
 */
#include <contacts/page/clxrfzitemwidget.h>

#include <contacts/page/ccontactstreewidget.h>
#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <core/methodtype.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/cpersonitemwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/wholecharacters.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStyle>

// The style sheets select on [status="..."], and Qt does not re-evaluate such selectors when a
// dynamic property changes. Unpolishing and polishing again makes the new look appear.
void setStatusProperty(QWidget *widget, const char *status)
{
    widget->setProperty("status", QString::fromLatin1(status));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void applyBadge(QLabel *label, int count)
{
    // At 0 the label keeps its previous text, so badgeText() can still return an old number;
    // badgeShown() tells whether it counts.
    if (count == 0) {
        label->hide();
        return;
    }
    label->setStyleSheet(badgeStyle(count));
    label->setMinimumWidth(30);
    // The row's constructor fixed the height at 17; raising only the maximum leaves 17 as the
    // minimum and lets the badge grow to 30.
    label->setMaximumHeight(30);
    label->setText(badgeCountText(count));
    label->show();
}

// The arrow must be a descendant of the frame, because its expand and collapse pictures come from
// the frame's style sheet and match by object name. The row gets its layout here; the layout
// inside the frame is left to the caller.
void setupGroupRowFrame(QWidget *row, QWidget *frame, QLabel *arrow, QLabel *name)
{
    row->setFocusPolicy(Qt::NoFocus);
    row->resize(200, 50);
    row->setMaximumSize(300, 50);
    auto *outer = new QHBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setMinimumWidth(50);
    frame->setAttribute(Qt::WA_StyledBackground, true);
    frame->setStyleSheet(QStringLiteral(
        "QWidget#widget[status=\"normal\"]{background-color:rgb(252,253,255);}"
        "QWidget#widget[status=\"normal\"]:hover{background-color:rgb(235,236,240);}"
        "QWidget#widget[status=\"selected\"]{background-color:rgb(235,236,240);}"
        "QLabel#label_zksq[status=\"expand\"]{image:url(:/style/blue/DocCenter/my/list_icon_active.png);}"
        "QLabel#label_zksq[status=\"collapse\"]{image:url(:/style/blue/DocCenter/my/list_icon_hover.png);}"));
    arrow->setObjectName(QStringLiteral("label_zksq"));
    arrow->setFixedSize(20, 40);
    name->setObjectName(QStringLiteral("labelName"));
    name->setStyleSheet(
        QStringLiteral("font:11pt \"微软雅黑\";color:rgb(102,102,102);background:transparent;"));
}

namespace {

// This text is what the sort of column 0 goes by, and updateMemberRow compares it to find out
// whether a member has to move.
QString memberSortText(const PersonBean &person)
{
    return QStringLiteral("     %1").arg(person.displayName());
}

} // namespace

// The frame has to stay declared before the labels and buttons in the class, since they take it as
// their parent during initialisation. The editor belongs to the row itself and to no layout, so it
// can lie over the name.
CLxrFzItemWidget::CLxrFzItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_frame(new QWidget(this))
    , m_arrow(new QLabel(m_frame))
    , m_name(new CElidedLabel(m_frame))
    , m_delete(new QPushButton(m_frame))
    , m_number(new QLabel(m_frame))
    , m_editor(new CLineEdit(this))
{
    setObjectName(QStringLiteral("CLxrFzItemWidget"));
    setupGroupRowFrame(this, m_frame, m_arrow, m_name);
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setFixedSize(20, 20);
    m_delete->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background-image:url(:/style/blue/contacts/tongxunlu_icon_delete_n.png);}"));
    m_number->setObjectName(QStringLiteral("labelNumber"));
    m_number->setFixedHeight(17);
    m_number->setMinimumWidth(17);
    m_number->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(15, 5, 20, 5);
    layout->setSpacing(0);
    layout->addWidget(m_arrow);
    layout->addWidget(m_name);
    layout->addWidget(m_delete);
    layout->addWidget(m_number);
    m_delete->hide();
    m_number->hide();
    m_frame->installEventFilter(this);
    m_arrow->installEventFilter(this);
    // Must come after setupGroupRowFrame, which sets this style, and before applyState, which
    // writes it back whenever the row is not selected.
    m_nameStyle = m_name->styleSheet();
    applyState();
    updateArrow();
    m_editor->setObjectName(QStringLiteral("groupNameEdit"));
    m_editor->hide();
    m_editor->setMaxLength(kMaxNameLength);
    keepWholeCharacters(m_editor);
    m_editor->setFrame(false);
    m_editor->setStyleSheet(
        QStringLiteral("border:1px solid #dbdbdb;color:rgb(102,102,102);background:white;"));
    connect(m_delete, &QPushButton::clicked, this, &CLxrFzItemWidget::onDeleteClicked);
    connect(m_editor, &QLineEdit::editingFinished, this, &CLxrFzItemWidget::onEditingFinished);
}

// The member items are not deleted here: they are children of the group's tree item, which owns
// them.
CLxrFzItemWidget::~CLxrFzItemWidget() = default;

void CLxrFzItemWidget::setTree(CContactsTreeWidget *tree)
{
    m_tree = tree;
}

void CLxrFzItemWidget::setName(const QString &name)
{
    m_name->setText(name);
}

QString CLxrFzItemWidget::nameText() const
{
    return m_name->text();
}

void CLxrFzItemWidget::setBadge(int count)
{
    applyBadge(m_number, count);
}

QString CLxrFzItemWidget::badgeText() const
{
    return m_number->text();
}

bool CLxrFzItemWidget::badgeShown() const
{
    return !m_number->isHidden();
}

void CLxrFzItemWidget::setGroup(QTreeWidgetItem *item, const TeamRelationData &group)
{
    // A different item forces a full pass in syncMembers even when the contacts revision is the
    // same.
    if (item != m_item)
        m_syncedRevision = 0;
    m_item = item;
    if (group.ttype == 6) {
        // No arrow, but its room kept: the name stands in the column of the
        // other groups' names.
        QSizePolicy policy = m_arrow->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_arrow->setSizePolicy(policy);
        m_arrow->hide();
        m_name->setText(group.tname);
        return;
    }
    // Only the name is elided, to 110 px, so the count after it stays readable; the tooltip
    // carries the whole name. The count is that of the listed ids: with five ids of which one has
    // no person record, the caption ends in "(5)" above four new rows.
    QString text;
    if (group.ttype == 4)
        text = QStringLiteral("我的设备(1)");
    else
        text = m_name->fontMetrics().elidedText(group.tname, Qt::ElideRight, kNameWidth)
            + QStringLiteral("(%1)").arg(group.memberIds.size());
    m_name->setText(text);
    m_name->setToolTip(group.tname);
    syncMembers();
}

void CLxrFzItemWidget::syncMembers()
{
    CUserManager *users = CUserManager::instance();
    TeamRelationData group;
    if (!m_tree || !m_item)
        return;
    // Nothing held changed since the rows were made: a refresh of a large
    // group would otherwise copy and compare every member's record.
    const quint64 revision = users->contactsRevision();
    // Revision 0 never counts as in step, so it always leads to the full comparison.
    if (revision != 0 && revision == m_syncedRevision) {
        m_tree->refreshMemberWidgets();
        return;
    }
    if (!users->contactGroupById(m_id, group))
        return;
    // Stored only once the group has been found, so a failed lookup is tried again at the next
    // refresh.
    m_syncedRevision = revision;
    const QSet<qint64> ids(group.memberIds.cbegin(), group.memberIds.cend());
    // keys() returns a copy of the ids, which lets take() change the map during the loop. Taking
    // the entry first means the map never holds a deleted item.
    for (const qint64 id : m_members.keys()) {
        if (!ids.contains(id))
            removeMemberRow(m_members.take(id));
    }
    // New members become bare items, added at once; their widgets are made
    // by the tree only while they are in view, so even a group of thousands
    // shows at once and nothing needs to yield in between.
    QList<QTreeWidgetItem *> added;
    bool reorder = false;
    for (qint64 id : group.memberIds) {
        PersonBean person;
        // A member without a record gets no new row, but a row it already has stays until its id
        // leaves the group.
        if (!users->personById(id, person, true))
            continue;
        if (m_members.contains(id)) {
            // The call stands left of the || on purpose: the other way round, the first changed
            // name would short-circuit the updates of all later members.
            reorder = updateMemberRow(person) || reorder;
            continue;
        }
        QTreeWidgetItem *member = newMemberRow(person);
        m_members.insert(person.id, member);
        added.append(member);
    }
    if (!added.isEmpty())
        m_item->addChildren(added);
    // Only this group's rows, and only when one came or changed its place:
    // a sort of the whole tree compares every contact in the locale again.
    if (reorder || !added.isEmpty())
        m_item->sortChildren(0, Qt::DescendingOrder);
    m_tree->refreshMemberWidgets();
}

// The item has no parent until syncMembers adds the whole batch. Its height is set here because a
// bare item has no widget to take one from, and the id stored in it is what makeMemberWidget reads
// back.
QTreeWidgetItem *CLxrFzItemWidget::newMemberRow(const PersonBean &person)
{
    auto *member = new QTreeWidgetItem;
    member->setText(0, memberSortText(person));
    member->setData(0, CContactsTreeWidget::RowKindRole, 0);
    member->setData(0, CContactsTreeWidget::RowIdRole, person.id);
    member->setSizeHint(0, QSize(0, 60));
    return member;
}

CPersonItemWidget *CLxrFzItemWidget::makeMemberWidget(QTreeWidgetItem *member)
{
    PersonBean person;
    const qint64 id = member->data(0, CContactsTreeWidget::RowIdRole).toLongLong();
    // Also null when the tree is gone or the person has no record. The widget is returned without
    // a parent, so the caller has to place it.
    if (!m_tree || m_members.value(id) != member || !CUserManager::instance()->personById(id, person, true))
        return nullptr;
    auto *widget = new CPersonItemWidget;
    connect(widget, &CPersonItemWidget::signal_chatclicked, m_tree.data(),
        &CContactsTreeWidget::onResponseChatClicked);
    widget->setPersonInfo(person);
    return widget;
}

// A widget in existence is refreshed even if the name is the same, since other details may have
// changed. The result reports only the sort text, so such a change causes no sorting.
bool CLxrFzItemWidget::updateMemberRow(const PersonBean &person)
{
    QTreeWidgetItem *member = m_members.value(person.id);
    if (!member || !m_tree)
        return false;
    if (m_tree->hasMemberWidget(member)) {
        if (auto *widget = qobject_cast<CPersonItemWidget *>(m_tree->itemWidget(member, 0)))
            widget->setPersonInfo(person);
    }
    // Setting an unchanged text still repaints: skip it on large groups.
    const QString text = memberSortText(person);
    if (member->text(0) == text)
        return false;
    member->setText(0, text);
    return true;
}

// Callers must drop the item from m_members themselves. The widget is fetched before
// removeItemWidget, because itemWidget no longer finds it afterwards.
void CLxrFzItemWidget::removeMemberRow(QTreeWidgetItem *member)
{
    if (m_tree && m_tree->hasMemberWidget(member)) {
        m_tree->forgetMemberWidget(member);
        if (QWidget *widget = m_tree->itemWidget(member, 0)) {
            m_tree->removeItemWidget(member, 0);
            delete widget;
        }
    }
    // Deleting a tree item also detaches it from its parent.
    delete member;
}

void CLxrFzItemWidget::clearMembers()
{
    for (QTreeWidgetItem *member : qAsConst(m_members))
        removeMemberRow(member);
    m_members.clear();
    // Without this reset, the next sync at the same revision would return early and leave the
    // group empty.
    m_syncedRevision = 0;
}

bool CLxrFzItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Qt passes a press on the plain arrow label up to its parent, so testing for the frame alone
    // covers the arrow and toggles once per press. The event is not consumed.
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress && m_tree && m_item) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::NoButton) {
            m_expanded = !m_expanded;
            updateArrow();
            m_item->setExpanded(m_expanded);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLxrFzItemWidget::updateArrow()
{
    setStatusProperty(m_arrow, m_expanded ? "expand" : "collapse");
}

void CLxrFzItemWidget::applyState()
{
    setStatusProperty(m_frame, m_selected ? "selected" : "normal");
    m_name->setStyleSheet(m_selected
            ? QStringLiteral("font:14px \"微软雅黑\";color:#333333;background:transparent;")
            : m_nameStyle);
}

void CLxrFzItemWidget::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_selected = selected;
    applyState();
}

// Closing only hides the editor and sends nothing.
void CLxrFzItemWidget::startEdit(bool open)
{
    if (!open) {
        m_editor->hide();
        m_name->setStyleSheet(QStringLiteral("background-color:rgb(0,0,0,0);"));
        return;
    }
    // The name's left edge is mapped from the frame to the row, the editor's parent. In a row 50
    // high the top is (50 - 34) / 2 = 8.
    m_editor->move(m_name->mapTo(this, QPoint(0, 0)).x(), (height() - 34) / 2);
    m_editor->setFixedSize(140, 34);
    m_editor->setPlaceholderText(QStringLiteral("输入分组名称"));
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
    // Re-arms onEditingFinished, which accepts one result per opening.
    m_editDone = false;
}

bool CLxrFzItemWidget::isEditing() const
{
    return !m_editor->isHidden();
}

void CLxrFzItemWidget::onDeleteClicked()
{
    emit signal_delete(m_id);
}

void CLxrFzItemWidget::onEditingFinished()
{
    const QString text = m_editor->text().trimmed();
    if (text.isEmpty()) {
        m_editor->hide();
        m_editor->clearFocus();
        // Id 0 marks a group not created yet, so leaving its name empty asks for the row to be
        // dropped. An existing group just keeps its name.
        if (m_id == 0)
            emit signal_delete(0);
        return;
    }
    // Return and the focus loss that follows both end the editing.
    if (m_editDone)
        return;
    // Set before the editor is hidden, because hiding takes the focus away and can bring this slot
    // in again.
    m_editDone = true;
    // The new name shows at once, without a member count; the next setGroup writes the count
    // again.
    m_name->setText(text);
    m_editor->hide();
    m_editor->clearFocus();
    const QString name = m_name->text().trimmed();
    if (m_id != 0) {
        CUserManager::instance()->ReNameTeam(m_id, name);
        return;
    }
    CUserManager::instance()->AddGroup(name);
}
