/*
 * Builds a two-pane picker and keeps three views of one selection in step: the picked list, the
 * count label with its clear button, and the check marks in the candidate tree. The picked list
 * holds the selection itself, and the rest is recomputed from it after a change. setProject only
 * stores what to show, so reloadItems has to follow it to fill the panes. User actions arrive as
 * signals from the tree, the list and the clear button and end in the same two refresh steps,
 * updateCountAndClear and syncTreeChecks.
 */
#include <projects/members/cxmitemselectwidget.h>

#include <core/records/taskbo.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CXmItemSelectWidget::CXmItemSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmItemSelectWidget"));
    setFixedWidth(560);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget"));
    header->setMinimumHeight(48);
    // Lets the style sheet's border and background be painted on a plain QWidget.
    header->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the border on the header itself; a bare QWidget rule
    // would also reach its child widgets.
    header->setStyleSheet(
        QStringLiteral("QWidget#widget{border:1px solid #dbdbdb;background:rgb(249, 248, 253);}"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(0, 0, 20, 0);
    headerLayout->addSpacing(15);
    auto *label = new QLabel(QStringLiteral("选择："), header);
    label->setObjectName(QStringLiteral("label"));
    // With the 15 px of spacing before it, the label ends at 15 + 265 = 280, half of the fixed
    // width of 560, so its right border marks the middle.
    label->setFixedWidth(265);
    label->setStyleSheet(QStringLiteral(
        "QLabel{font:11pt;border:0px;border-right:1px solid #dbdbdb;color:rgb(160, 160, 160);}"));
    headerLayout->addWidget(label);
    headerLayout->addSpacing(15);
    m_count = new QLabel(QStringLiteral("已选择："), header);
    m_count->setObjectName(QStringLiteral("selectcountlabel"));
    m_count->setStyleSheet(QStringLiteral("QLabel{font:11pt;border:0px;color:rgb(160, 160, 160);}"));
    // The stretch takes the spare width and so keeps the clear button at the right end.
    headerLayout->addWidget(m_count, 1);
    m_clear = new QPushButton(header);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setFixedSize(32, 32);
    m_clear->setToolTip(QStringLiteral("删除全部"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(
        QStringLiteral("QPushButton{border:0px;background:transparent;image:url(:/style/blue/yunpan/"
                       "yunpan_btn_delete_n.png);}"
                       "QPushButton:hover{image:url(:/style/blue/yunpan/yunpan_btn_delete_h.png);}"));
    headerLayout->addWidget(m_clear);
    layout->addWidget(header);

    auto *panes = new QWidget(this);
    panes->setObjectName(QStringLiteral("widget_2"));
    panes->setAttribute(Qt::WA_StyledBackground);
    panes->setStyleSheet(QStringLiteral("QWidget#widget_2{border:1px solid #dbdbdb;}"));
    auto *panesLayout = new QHBoxLayout(panes);
    panesLayout->setSpacing(0);
    // One pixel is left free at the sides and the bottom so that the panes do not cover the border
    // of their container.
    panesLayout->setContentsMargins(1, 0, 1, 1);
    m_src = new CSelectTreeWidget(panes);
    m_src->setObjectName(QStringLiteral("srcTreeWidget"));
    m_src->setHeaderHidden(true);
    m_src->setIndentation(0);
    m_src->setStyleSheet(
        QStringLiteral("QTreeWidget{border:0px;border-right:1px solid #dbdbdb;}"
                       "QTreeWidget::item:hover,QTreeWidget::item:selected{background:#f8f8f8;}"));
    panesLayout->addWidget(m_src);
    m_dst = new CSelectListWidget(panes);
    m_dst->setObjectName(QStringLiteral("dstListWidget"));
    m_dst->setStyleSheet(QStringLiteral("QListWidget{border:0px;}"));
    panesLayout->addWidget(m_dst);
    layout->addWidget(panes, 1);

    connect(m_src, &CSelectTreeWidget::signal_items_selected, this, &CXmItemSelectWidget::onAddItems);
    connect(m_dst, &CSelectListWidget::signal_itemdeleted, this, &CXmItemSelectWidget::onDeleteItem);
    connect(m_clear, &QPushButton::clicked, this, &CXmItemSelectWidget::onBtnClearClicked);
}

// Stores the project and the mode without touching the panes. The mode also decides when
// updateCountAndClear shows the clear button.
void CXmItemSelectWidget::setProject(qint64 projectId, bool administratorsMode)
{
    m_projectId = projectId;
    m_administrators = administratorsMode;
}

QList<qint64> CXmItemSelectWidget::selectedIds() const
{
    // The ids come out of a hash set, so callers must not rely on their order.
    const QSet<qint64> &ids = m_dst->selectedIds();
    return QList<qint64>(ids.begin(), ids.end());
}

QString CXmItemSelectWidget::countText() const
{
    return m_count->text();
}

// Fills the tree first, then the picked list, with protected and fixed rows ahead of ordinary
// ones. The add helpers skip an id that is already listed, so the kind of row added first is the
// one that stays.
void CXmItemSelectWidget::reloadItems()
{
    CProjectManager *provider = CProjectManager::instance();
    TaskBo project;
    // An unknown project leaves both panes as they were.
    if (!provider->projectById(project, m_projectId, false))
        return;
    // itemOf reads these names, so they must be in place before any row is built.
    m_memberNames.clear();
    for (const TaskMemberBean &member : qAsConst(project.memberBeans))
        m_memberNames.insert(member.resourceId, member.personName);

    QVariantList candidates;
    if (m_administrators) {
        provider->projectMemberItems(m_projectId, candidates);
        removeCandidate(candidates, project.managerId());
    } else {
        provider->appendSelectableMemberItems(candidates, 0);
    }
    m_src->setItems(candidates);

    QList<qint64> initial;
    const qint64 teamManager = project.summaryBean.teamManager;
    if (m_administrators) {
        // Zero means that there is no such person. The project's manager is left out here as well
        // as among the candidates. Someone who is also in adminGroups keeps the protected row,
        // because addPickedList later finds the id present.
        if (teamManager != 0 && teamManager != project.managerId())
            addProtected(teamManager, QStringLiteral("您不能删除公司负责人！"));
        initial = project.summaryBean.adminGroups;
    } else {
        const auto inCharge
            = [](const TaskMemberBean &m) { return m.relationType == 0 || m.relationType == 1; };
        // The loop stops at its first match, so one reload adds at most one fixed row.
        for (const TaskMemberBean &member : qAsConst(project.memberBeans)) {
            if (inCharge(member)) {
                addFixed(member.resourceId);
                break;
            }
        }
        for (const TaskMemberBean &member : qAsConst(project.memberBeans)) {
            if (inCharge(member))
                continue;
            // The administrator test comes first: a member who is both administrator and company
            // manager gets the administrator message, unless the current user manages the project,
            // when the second test applies.
            if (project.isAdmin(member.resourceId) && !project.isCurrentUserManager())
                addProtected(member.resourceId, QStringLiteral("您没有权限删除管理员组成员！"));
            else if (project.isTeamManager(member.resourceId))
                addProtected(member.resourceId, QStringLiteral("您不能删除公司负责人！"));
            else
                initial.append(member.resourceId);
        }
    }
    // Ordinary members are collected and added in one call, which refreshes the count once instead
    // of once per person.
    addPickedList(initial);
    syncTreeChecks();
}

// Starts from the name in the project's member list, which is empty for an id outside the project,
// and then passes the item to the projects manager to fill.
QVariantMap CXmItemSelectWidget::itemOf(qint64 id) const
{
    QVariantMap item = CSelectListWidget::personItem(id, m_memberNames.value(id));
    CProjectManager::instance()->fillMemberItem(id, item);
    return item;
}

// Removes the first entry with this id and stops, so the shifted indexes after removeAt do not
// matter. An entry without an id reads as 0.
void CXmItemSelectWidget::removeCandidate(QVariantList &items, qint64 id)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).toMap().value(QStringLiteral("id")).toLongLong() == id) {
            items.removeAt(i);
            return;
        }
    }
}

void CXmItemSelectWidget::addPicked(qint64 id, bool showTip)
{
    if (m_dst->containsId(id)) {
        // The tip needs both the caller's wish and the dialog's setting; the duplicate is skipped
        // either way.
        if (showTip && m_warnOnExisting)
            CTools::showTip(QStringLiteral("该成员已加入项目，无需重复选择！"));
        return;
    }
    m_dst->addSelectItem(itemOf(id), false);
    updateCountAndClear();
}

// The extra keys travel inside the item, so the row carries its own refusal message. An id already
// listed is left unchanged and gains no protection.
void CXmItemSelectWidget::addProtected(qint64 id, const QString &message)
{
    if (m_dst->containsId(id))
        return;
    QVariantMap item = itemOf(id);
    item.insert(QStringLiteral("not_removeable_normal_manager"), true);
    item.insert(QStringLiteral("not_removeable_message"), message);
    // Read by onBtnClearClicked to decide whether to explain that some rows stay.
    m_hasProtected = true;
    m_dst->addSelectItem(item, false);
    updateCountAndClear();
}

// The true flag passed to addSelectItem is what separates this row from those of addPicked and
// addProtected.
void CXmItemSelectWidget::addFixed(qint64 id)
{
    if (m_dst->containsId(id))
        return;
    m_dst->addSelectItem(itemOf(id), true);
    updateCountAndClear();
}

void CXmItemSelectWidget::addPickedList(const QList<qint64> &ids)
{
    QList<QVariantMap> items;
    for (qint64 id : ids) {
        if (!m_dst->containsId(id))
            items << itemOf(id);
    }
    m_dst->addSelectItems(items);
    updateCountAndClear();
}

void CXmItemSelectWidget::onAddItems(const QSet<qint64> &ids)
{
    // As addPicked for each id, with the new rows added in one go (a
    // group's add-all may bring thousands).
    QList<QVariantMap> items;
    // Collected over the whole set so that one tip covers all repeats: for ids 3, 5 and 7 with 5
    // already picked, the tip shows once and 3 and 7 are added.
    bool repeated = false;
    for (qint64 id : ids) {
        if (m_dst->containsId(id))
            repeated = true;
        else
            items << itemOf(id);
    }
    if (repeated && m_warnOnExisting)
        CTools::showTip(QStringLiteral("该成员已加入项目，无需重复选择！"));
    m_dst->addSelectItems(items);
    updateCountAndClear();
    syncTreeChecks();
}

void CXmItemSelectWidget::onAddItem(qint64 id)
{
    addPicked(id, true);
}

// The id is not needed, since both refreshes read the whole picked list again.
void CXmItemSelectWidget::onDeleteItem(qint64)
{
    updateCountAndClear();
    syncTreeChecks();
}

void CXmItemSelectWidget::onBtnClearClicked()
{
    // The tip does not stop the clearing; the rows that can be removed still go.
    if (m_hasProtected)
        CTools::showTip(QStringLiteral("你没有权限删除公司管理员组成员！"));
    m_dst->removeRemovableItems();
    updateCountAndClear();
    syncTreeChecks();
}

QString CXmItemSelectWidget::selectedCountText() const
{
    return m_dst->countText();
}

void CXmItemSelectWidget::updateCountAndClear()
{
    const int n = m_dst->selectedIds().size();
    // Administrators mode hides the button when nothing is picked; members mode hides it at a
    // count of exactly one.
    if (m_administrators)
        m_clear->setVisible(n >= 1);
    else
        m_clear->setVisible(n != 1);
    m_count->setText(selectedCountText());
}

void CXmItemSelectWidget::syncTreeChecks()
{
    // Passes the complete set of picked ids rather than a change, so callers need not track what
    // was added or removed.
    m_src->setCheckedIds(m_dst->selectedIds());
}
