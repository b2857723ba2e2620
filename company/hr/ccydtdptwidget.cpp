/*
 * Shows one department as a card that folds open over its members. A tree holds an item for the
 * department and a light item per member, while row widgets exist just for members in and near the
 * view: placeRows picks that range, takes other widgets back into m_spare and refills them.
 * Scrolling, resizing, expanding and new data lead to placeRows. Selection and batch mode live in
 * the card, so they survive when a widget goes to another member, and fillRow puts them back.
 * setDepartment must come first, since it creates the header and the items.
 */
#include <company/hr/ccydtdptwidget.h>

#include <company/hr/ccydtdptitemwidget.h>
#include <company/hr/ccydtdptmemberitemwidget.h>
#include <company/hr/czpxmwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <data/organisation/cusermanager.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kRowHeight = CCydtDptMemberItemWidget::kRowHeight;
// Rows made beyond the view on each side.
constexpr int kAround = 3;

} // namespace

const char CCydtDptWidget::kGuideText[]
    = "指派项目是指将该成员加入到某些公司项目中，只有负责人和管理员才能为成员指派项目";

CCydtDptWidget::CCydtDptWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CCydtDptWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget_2"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setMinimumHeight(50);
    frame->setStyleSheet(QStringLiteral(
        "QWidget#widget_2{background:transparent;border:5px solid transparent;"
        "border-top-color:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 transparent,stop:1 rgba(0,0,0,20));"
        "border-bottom-color:qlineargradient(x1:0,y1:1,x2:0,y2:0,stop:0 transparent,stop:1 rgba(0,0,0,20));"
        "border-left-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 transparent,stop:1 rgba(0,0,0,20));"
        "border-right-color:qlineargradient(x1:1,y1:0,x2:0,y2:0,stop:0 transparent,stop:1 "
        "rgba(0,0,0,20));}"));
    outer->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(3, 3, 3, 3);
    auto *card = new QWidget(frame);
    card->setObjectName(QStringLiteral("widget"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QWidget#widget{background:#ffffff;border-radius:3px;}"
                                       "QWidget#widget:hover{background:rgb(248,248,248);}"));
    frameLayout->addWidget(card);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(card);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setStyleSheet(QStringLiteral("border:none;"));
    // Without indentation the member rows share the left edge and width of the department's row,
    // as placeRows assumes.
    m_tree->setIndentation(0);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->headerItem()->setText(0, QStringLiteral("1"));
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeRows divides the scroll value by kRowHeight, which only works while the value counts
    // pixels and not items.
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setUniformRowHeights(false);
    cardLayout->addWidget(m_tree);

    setFixedHeight(kCollapsedHeight);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &CCydtDptWidget::onItemCollapsed);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CCydtDptWidget::onItemExpanded);
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this, &CCydtDptWidget::placeRows);
    // The rows follow the tree's width as item widgets would.
    connect(m_tree->header(), &QHeaderView::sectionResized, this, &CCydtDptWidget::placeRows);
    m_tree->viewport()->installEventFilter(this);
}

// The first call builds the tree; later ones go to updateDepartment, which keeps the items, rows
// and selection of members who stay. placeRows does nothing while the card is collapsed, so no row
// widget is made until it is opened.
void CCydtDptWidget::setDepartment(const MemberGroupBean &department)
{
    m_departmentId = department.id;
    if (m_departmentItem) {
        updateDepartment(department);
    } else {
        m_departmentItem = new QTreeWidgetItem(m_tree);
        m_departmentItem->setSizeHint(0, QSize(220, kCollapsedHeight));
        m_header = new CCydtDptItemWidget;
        m_header->setDepartment(department);
        m_tree->setItemWidget(m_departmentItem, 0, m_header);
        connect(m_header, &CCydtDptItemWidget::signal_expand, this, &CCydtDptWidget::onExpandClicked);
        connect(m_header, &CCydtDptItemWidget::signal_selectclicked, this, &CCydtDptWidget::onSelectClicked);
        connect(m_header, &CCydtDptItemWidget::signal_checkstatechanged, this,
            &CCydtDptWidget::onCheckAllStateChanged);
        connect(m_header, &CCydtDptItemWidget::signal_zpxmclicked, this, &CCydtDptWidget::onZpxmClicked);
        m_creatorId = department.creatorId;
        // Added in their sort order: the same order as sorting the tree,
        // without its comparisons of a whole department's items.
        QList<QPair<QString, qint64>> ordered;
        // The creator gets group 0 and the rest group 1, so a creator named Zoe, as 0_Zoe, comes
        // before 1_Adam.
        for (qint64 id : department.memberList)
            ordered.append({sortText(id == department.creatorId ? 0 : 1, id), id});
        // Stable, so members with equal names keep the order of memberList.
        std::stable_sort(ordered.begin(), ordered.end(),
            [](const QPair<QString, qint64> &a, const QPair<QString, qint64> &b) {
                return a.first < b.first;
            });
        for (const auto &entry : qAsConst(ordered))
            addMember(entry.first, entry.second);
        if (!department.memberList.isEmpty())
            m_firstAdded = department.memberList.first();
    }
    placeRows();
}

void CCydtDptWidget::updateDepartment(const MemberGroupBean &department)
{
    if (!m_header)
        return;
    m_header->setDepartment(department);
    m_creatorId = department.creatorId;
    const QSet<qint64> listed(department.memberList.cbegin(), department.memberList.cend());
    // A copy of the keys, because removeMember takes entries out of m_members during the loop.
    const QList<qint64> known = m_members.keys();
    for (qint64 id : known) {
        if (!listed.contains(id))
            removeMember(id);
    }
    for (qint64 id : department.memberList) {
        if (m_members.contains(id)) {
            if (CCydtDptMemberItemWidget *row = m_rows.value(id))
                row->refresh();
        } else {
            addMember(sortText(id == department.creatorId ? 0 : 1, id), id);
        }
    }
    // Removing members can change whether everyone is selected: with 4 of 5 chosen, losing the
    // fifth leaves 4 of 4 and the header's box becomes checked.
    updateSelection();
    placeRows();
}

// An unknown person yields only the group prefix, such as 1_, which sorts ahead of the named
// members of that group.
QString CCydtDptWidget::sortText(int sortGroup, qint64 personId)
{
    QString text = QStringLiteral("%1_").arg(sortGroup);
    PersonBean person;
    if (CUserManager::instance()->personById(personId, person, true))
        text += person.displayName();
    return text;
}

void CCydtDptWidget::addMember(const QString &text, qint64 personId)
{
    if (m_members.contains(personId))
        return;
    auto *item = new QTreeWidgetItem(m_departmentItem);
    item->setText(0, text);
    // The tree paints item text itself; transparent, the sort text does not show where no row
    // covers the item.
    item->setForeground(0, Qt::transparent);
    // The tree reserves the same height that placeRows counts with; if the two differed, the rows
    // would drift from their items.
    item->setSizeHint(0, QSize(220, kRowHeight));
    item->setData(0, kIdRole, personId);
    m_members.insert(personId, item);
    if (m_departmentItem->childCount() == 1)
        m_firstAdded = personId;
}

void CCydtDptWidget::removeMember(qint64 personId)
{
    QTreeWidgetItem *item = m_members.take(personId);
    if (!item)
        return;
    if (CCydtDptMemberItemWidget *row = m_rows.take(personId)) {
        row->hide();
        m_spare.append(row);
    }
    // Once removed from its parent the item is no longer the tree's to free, so it is deleted
    // here.
    m_departmentItem->removeChild(item);
    delete item;
    m_selected.remove(personId);
}

CCydtDptMemberItemWidget *CCydtDptWidget::makeRow(qint64 personId)
{
    // Made inside the tree's viewport: the tree places it over its row.
    auto *row = new CCydtDptMemberItemWidget(m_tree->viewport());
    // The id is asked of the row when the signal comes, since the widget may by then show another
    // member than the one it was made for.
    connect(row, &CCydtDptMemberItemWidget::signal_checkstatechanged, this,
        [this, row](bool checked) { onItemCheckStateChanged(row->personId(), checked); });
    connect(row, &CCydtDptMemberItemWidget::signal_loading, this, [this, row](bool loaded) {
        if (row->personId() == m_firstAdded)
            emit signal_loading(loaded);
    });
    // Laid out at the row's width before the texts go in: they are cut to
    // the widths they keep.
    row->resize(qMax(m_tree->viewport()->width(), row->width()), kRowHeight);
    if (row->layout())
        row->layout()->activate();
    fillRow(row, personId);
    return row;
}

// The card's state is pushed into the row without notification, so refilling a widget leaves
// m_selected as it is.
void CCydtDptWidget::fillRow(CCydtDptMemberItemWidget *row, qint64 personId)
{
    row->setMember(personId);
    row->setBatchMode(m_batch);
    row->setSelected(m_selected.contains(personId), false);
}

CCydtDptMemberItemWidget *CCydtDptWidget::rowFor(qint64 personId)
{
    // A kept row shows the member once it knows them; a member not known
    // yet gets a new row (which shows them as they arrive).
    PersonBean person;
    // refresh leaves a row untouched for an unknown person, so a reused widget would go on showing
    // its former member.
    if (!m_spare.isEmpty() && CUserManager::instance()->personById(personId, person, true)) {
        CCydtDptMemberItemWidget *row = m_spare.takeLast();
        fillRow(row, personId);
        return row;
    }
    return makeRow(personId);
}

// Works in steps whose order matters: choose the range, free the rows outside it, fill the missing
// members from those, hide what is left over, then set the geometry. Hiding comes after the refill
// so that a reused widget can stay visible and just move.
void CCydtDptWidget::placeRows()
{
    if (!m_departmentItem || !m_departmentItem->isExpanded())
        return;
    const int count = m_departmentItem->childCount();
    const int top = m_tree->verticalScrollBar()->value();
    const int shown = qMax(height() - kCollapsedHeight, kRowHeight);
    int first = qMax(0, (top - kCollapsedHeight) / kRowHeight - kAround);
    // With 310 pixels shown and the list at its top, this gives 310 / 76 + 3 = 7, so rows 0 to 7
    // are wanted, cut to the last child. The header's height is subtracted for first only, which
    // makes the range reach slightly further down.
    int last = qMin(count - 1, (top + shown) / kRowHeight + kAround);
    // As many rows at either end of the list as anywhere in it (a row more
    // than the most a place in between takes): the widgets made at the top
    // are then enough for a jump anywhere, which refills them rather than
    // making the missing ones while it shows.
    const int span = (shown + kCollapsedHeight) / kRowHeight + 2 * kAround + 2;
    // For 310 pixels span is at least 4 + 6 + 2 = 12, so at the top the range grows from rows 0 to
    // 7 to at least rows 0 to 11, if there are that many.
    if (first == 0)
        last = qMin(count - 1, qMax(last, span - 1));
    // The same at the lower end. A list no longer than span gets all its rows, as count - span is
    // then zero or less and first becomes 0.
    if (last == count - 1)
        first = qMax(0, qMin(first, count - span));
    // The rows made now; the widgets of others go back to be refilled for
    // them (a widget made and styled costs many refills).
    QHash<qint64, int> wanted; // person id -> child index
    wanted.reserve(qMax(0, last - first + 1));
    for (int i = first; i <= last; ++i)
        wanted.insert(m_departmentItem->child(i)->data(0, kIdRole).toLongLong(), i);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        m_spare.append(it.value());
        it = m_rows.erase(it);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!m_rows.contains(it.key()))
            m_rows.insert(it.key(), rowFor(it.key()));
    }
    for (CCydtDptMemberItemWidget *spare : qAsConst(m_spare)) {
        if (!spare->isHidden())
            spare->hide();
    }
    // Where the tree would put an item widget: over the row. The member
    // rows are of one height below the department's, so a row's place is
    // counted from the department's; the tree's own look-up of a place adds
    // up the heights of every row above it.
    const QRect department = m_tree->visualItemRect(m_departmentItem);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        CCydtDptMemberItemWidget *row = m_rows.value(it.key());
        // bottom() is the last pixel of the department's row, hence the + 1; the member at index 2
        // starts 152 pixels further down. The department's place moves with scrolling, so the rows
        // move with it.
        const QRect rect(department.left(), department.bottom() + 1 + it.value() * kRowHeight,
            department.width(), kRowHeight);
        if (row->geometry() != rect) {
            const bool widthChanged = row->width() != rect.width();
            row->setGeometry(rect);
            // Texts cut to another width are cut again now, not a moment
            // after the row shows.
            if (widthChanged) {
                if (row->layout())
                    row->layout()->activate();
                row->refresh();
            }
        }
        if (row->isHidden())
            row->show();
    }
}

void CCydtDptWidget::setExpanded(bool expanded)
{
    if (expanded)
        m_tree->expandAll();
    else
        m_tree->collapseAll();
}

// Points at the assign button of the first member in the tree. There is no step while the
// department has no members, or while that member has no row widget, as in a collapsed card.
QList<BubGuidStep> CCydtDptWidget::guideSteps() const
{
    QList<BubGuidStep> steps;
    if (!m_departmentItem || m_departmentItem->childCount() == 0)
        return steps;
    const qint64 first = m_departmentItem->child(0)->data(0, kIdRole).toLongLong();
    CCydtDptMemberItemWidget *row = m_rows.value(first);
    if (!row)
        return steps;
    const QPoint anchor = row->assignButtonAnchor();
    BubGuidStep step;
    step.x = anchor.x();
    step.y = anchor.y();
    step.text = QString::fromUtf8(kGuideText);
    step.side = 2;
    steps << step;
    return steps;
}

QList<qint64> CCydtDptWidget::selectedMemberIds() const
{
    QList<qint64> ids(m_selected.cbegin(), m_selected.cend());
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<qint64> CCydtDptWidget::shownOrder() const
{
    QList<qint64> ids;
    if (!m_departmentItem)
        return ids;
    // Read from the items, so members without a row widget are included.
    for (int i = 0; i < m_departmentItem->childCount(); ++i)
        ids << m_departmentItem->child(i)->data(0, kIdRole).toLongLong();
    return ids;
}

CCydtDptMemberItemWidget *CCydtDptWidget::memberRow(qint64 personId) const
{
    return m_rows.value(personId);
}

void CCydtDptWidget::onExpandClicked(int open)
{
    setExpanded(open != 0);
}

void CCydtDptWidget::onItemExpanded(QTreeWidgetItem *item)
{
    Q_UNUSED(item)
    const int n = m_members.size();
    // Up to three members get 76 pixels each plus 6, so three take 234. From four on the height
    // stays at 310, which is 4 * 76 + 6, and the tree scrolls inside. It must be set before
    // placeRows, which reads the card's height.
    setFixedHeight(n < 4 ? kCollapsedHeight + kRowHeight * n + 6 : kCollapsedHeight + 310);
    placeRows();
}

bool CCydtDptWidget::eventFilter(QObject *watched, QEvent *event)
{
    // After the tree has laid out its (hidden) header for the new width.
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &CCydtDptWidget::placeRows, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void CCydtDptWidget::onItemCollapsed(QTreeWidgetItem *item)
{
    Q_UNUSED(item)
    setFixedHeight(kCollapsedHeight);
    // The rows went out of view with the card's children.
    for (CCydtDptMemberItemWidget *row : qAsConst(m_rows)) {
        // The rows are children of the viewport and not item widgets, so the tree does not hide
        // them itself.
        row->hide();
        m_spare.append(row);
    }
    m_rows.clear();
}

void CCydtDptWidget::onSelectClicked(int on)
{
    // Rows made or refilled later take the mode from m_batch in fillRow.
    m_batch = on != 0;
    for (CCydtDptMemberItemWidget *row : qAsConst(m_rows))
        row->setBatchMode(m_batch);
}

void CCydtDptWidget::onCheckAllStateChanged(bool checked)
{
    // The box stands for the whole department, so members without a row widget are selected too.
    // The rows are set without notification, as their signals would come back through
    // onItemCheckStateChanged one by one.
    m_selected.clear();
    if (checked) {
        for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
            m_selected.insert(it.key());
    }
    for (CCydtDptMemberItemWidget *row : qAsConst(m_rows))
        row->setSelected(checked, false);
    updateSelection();
}

void CCydtDptWidget::onItemCheckStateChanged(qint64 personId, bool checked)
{
    if (checked)
        m_selected.insert(personId);
    else
        m_selected.remove(personId);
    if (!checked && m_header)
        m_header->setSelected(false, false);
    updateSelection();
}

void CCydtDptWidget::updateSelection()
{
    if (!m_header || m_members.isEmpty())
        return;
    const int count = m_selected.size();
    // Set without notification: a signal from the header would run onCheckAllStateChanged, and
    // unchecking one member would then clear all the others.
    m_header->setSelected(count == m_members.size(), false);
    m_header->setSelectedCount(count);
}

void CCydtDptWidget::onZpxmClicked()
{
    // Taken from m_selected, so chosen members who are scrolled out of view are included.
    const QList<qint64> ids = selectedMemberIds();
    if (auto *dialog
        = qobject_cast<CZpxmWidget *>(ShowWidgetByName<CZpxmWidget>(QStringLiteral("CZpxmWidget"))))
        dialog->setMembers(CTeamPageWidget::currentTeamId, ids);
}
