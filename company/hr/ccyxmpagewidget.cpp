/*
 * Turns a member's cached projects into list rows and puts cards on them. reload sorts and filters
 * the projects, keeps those that pass in m_projects and makes a list item for each, while
 * LazyRowWidgets calls makeCard or, for a kept card, the refill function. Both lead to fillCard,
 * which finds the project by the id on the item. A press on a card's arrow comes back through
 * onItemExpand, which records the open state and changes the row's height. setMember only stores
 * the ids, so reload or setStateFilter has to follow it.
 */
#include <company/hr/ccyxmpagewidget.h>

#include <company/hr/ccyxmitemwidget.h>
#include <company/hr/hrforms.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Has to differ from kIdRole, which is Qt::UserRole + 1. An item on which it was never set reads
// as closed.
constexpr int kExpandedRole = Qt::UserRole + 2;

} // namespace

CCyxmPageWidget::CCyxmPageWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cyxmpage"));
    // A QWidget subclass without its own paintEvent needs this attribute to paint a style sheet
    // background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CCyxmPageWidget{background-color:#f8f8f8;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(hrforms::projectCardListStyle());
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_list);
    m_lazy = new LazyRowWidgets(m_list, [this](QListWidgetItem *item) { return makeCard(item); });
    // Cards that scroll away are refilled for the rows coming into view as
    // soon as they leave the cards made; a row takes a card of its project's
    // state where there is one (a state restyles the card's icon).
    m_lazy->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *card = qobject_cast<CCyxmItemWidget *>(widget);
        if (card)
            fillCard(card, item);
        return card != nullptr;
    });
    m_lazy->setKeep(LazyRowWidgets::kAround);
    m_lazy->setFit([this](QWidget *widget, QListWidgetItem *item) {
        auto *card = qobject_cast<CCyxmItemWidget *>(widget);
        if (!card)
            return -1;
        const QString state
            = QString::number(m_projects.value(item->data(kIdRole).toLongLong()).summaryBean.tstate);
        // 0 marks a card whose icon already has the row's state, 1 a card that would have to be
        // restyled.
        return card->stateLabel()->property("status").toString() == state ? 0 : 1;
    });
}

void CCyxmPageWidget::setMember(qint64 companyId, qint64 personId)
{
    m_companyId = companyId;
    m_personId = personId;
}

void CCyxmPageWidget::setStateFilter(int filter)
{
    m_filter = filter;
    reload();
}

void CCyxmPageWidget::reload()
{
    QMap<qint64, TaskBo> projects;
    // Leaves before anything is cleared, so a failed read keeps the rows already shown.
    if (!CDepartmentManager::instance()->gzdtCyxmList(m_companyId, m_personId, projects))
        return;
    // The cards go back to be refilled; the rows go at once.
    m_lazy->forgetAll();
    m_list->clear();
    // The list's clear deleted the items these pointers refer to, so the map has to be emptied
    // with it.
    m_rows.clear();
    m_projects.clear();
    QList<TaskBo> ordered = projects.values();
    // QMap delivers the projects by ascending key, and the stable sort keeps that order among
    // equal dates.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const TaskBo &a, const TaskBo &b) { return a.summaryBean.createDate > b.summaryBean.createDate; });
    for (const TaskBo &project : qAsConst(ordered)) {
        if (!hrforms::passesStateFilter(m_filter, project.summaryBean.tstate))
            continue;
        const qint64 id = project.summaryBean.id;
        // Has to come before itemHeight, which counts the sub-projects through m_projects: an id
        // not found there counts as having none.
        m_projects.insert(id, project);
        auto *item = new QListWidgetItem;
        item->setData(kIdRole, id);
        item->setSizeHint(QSize(0, itemHeight(id, false)));
        m_rows.insert(id, item);
        m_list->addItem(item);
    }
    m_lazy->refresh();
}

// With 3 sub-projects a row is 107 + 30 = 137 px closed and 107 + 3 * 72 + 30 = 353 px open; a
// closed row without sub-projects is 107 px.
int CCyxmPageWidget::itemHeight(qint64 id, bool expanded) const
{
    const int n = m_projects.value(id).subList.size();
    if (expanded)
        return CCyxmItemWidget::kCardHeight + CCyxmChildItemWidget::kRowHeight * n
            + CCyxmItemWidget::kFooterHeight;
    return n > 0 ? CCyxmItemWidget::kCardHeight + CCyxmItemWidget::kFooterHeight
                 : CCyxmItemWidget::kCardHeight;
}

QWidget *CCyxmPageWidget::makeCard(QListWidgetItem *item)
{
    // Made inside the view: a card moved there later is styled twice.
    auto *card = new CCyxmItemWidget(m_list->viewport());
    card->setEvaluationMode(false);
    fillCard(card, item);
    // Connected once per card; a refilled card keeps the connection, as the signal carries the id
    // that fillCard has set.
    connect(card, &CCyxmItemWidget::signal_expand, this, &CCyxmPageWidget::onItemExpand);
    return card;
}

void CCyxmPageWidget::fillCard(CCyxmItemWidget *card, QListWidgetItem *item)
{
    const qint64 id = item->data(kIdRole).toLongLong();
    // Closed first: a card kept from an open one shows no other project's
    // sub-projects.
    if (card->isExpanded())
        card->setExpanded(false);
    card->setProjectId(id);
    card->setProject(m_projects.value(id));
    // Opened only after setProject, so that the sub-project rows are made from the new project.
    if (item->data(kExpandedRole).toBool())
        card->setExpanded(true);
}

void CCyxmPageWidget::onItemExpand(qint64 id, int expand)
{
    // An id whose row a reload has removed finds no item and is ignored.
    QListWidgetItem *item = m_rows.value(id);
    if (!item)
        return;
    item->setData(kExpandedRole, expand != 0);
    item->setSizeHint(QSize(0, itemHeight(id, expand != 0)));
}

QWidget *CCyxmPageWidget::cardAt(int row) const
{
    // QListWidget gives null for a row out of range, which is passed on to the caller.
    QListWidgetItem *item = m_list->item(row);
    return item ? m_lazy->widget(item) : nullptr;
}
