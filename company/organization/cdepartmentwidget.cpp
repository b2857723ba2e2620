#include <company/organization/cdepartmentwidget.h>

#include <company/organization/cdepartmentiteamwidget.h>
#include <company/organization/cdpmemberitemwidget.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/uniformrowlist.h>

#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const char kScrollBarStyle[]
    = "QScrollBar{background:transparent; width: 10px;}QScrollBar::handle{ background:lightgray; border:2px "
      "solid transparent; border-radius:5px; }QScrollBar::handle:hover{ background:gray; "
      "}QScrollBar::sub-line{ background:transparent; }QScrollBar::add-line{ background:transparent; }";

} // namespace

CDepartmentWidget::CDepartmentWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *shadow = new QWidget(this);
    shadow->setObjectName(QStringLiteral("widget_dpw_bk"));
    outer->addWidget(shadow);
    auto *shadowColumn = new QVBoxLayout(shadow);
    shadowColumn->setObjectName(QStringLiteral("verticalLayout_dpw_bk"));
    // The department list panel of the page covers the 203 px on the left.
    shadowColumn->setContentsMargins(203, 3, 3, 3);
    auto *card = new QWidget(shadow);
    card->setObjectName(QStringLiteral("widget_bmcylist"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#widget_bmcylist{background:#ffffff;border-radius:3px;}"));
    shadowColumn->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new CDepartmentIteamWidget(card);
    m_header->setObjectName(QStringLiteral("widget_header"));
    // The rows are of one height: their places are counted from the index,
    // so a batch put in does not lay out every row shown before it.
    m_list = new UniformRowList(kRowHeight, card);
    m_list->setObjectName(QStringLiteral("treeWidget"));
    // Members are not reordered by hand: no rows dragged or dropped.
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setAcceptDrops(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->verticalScrollBar()->setStyleSheet(QString::fromUtf8(kScrollBarStyle));
    m_list->setStyleSheet(CDpMemberItemWidget::styleSheetText());
    column->addWidget(m_header);
    column->addWidget(m_list, 1);

    m_lazyRows = new LazyRowWidgets(
        m_list, kRowHeight, [this](QListWidgetItem *item) { return makeRowWidget(item); });
    // Row widgets that scroll away are kept and show the rows coming into
    // view; they are not the list's item widgets, so a batch of new rows is
    // inserted without a layout of the whole list for each one.
    m_lazyRows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CDpMemberItemWidget *>(widget);
        return row && fillRowWidget(row, item);
    });
    m_lazyRows->setKeep(LazyRowWidgets::kAround);
    // The sort texts under the rows are not painted.
    m_list->setItemDelegate(new CoveredRowDelegate(m_list));
    connect(m_header, &CDepartmentIteamWidget::signal_controlclicked, this,
        &CDepartmentWidget::onBmSettingClicked);
    connect(
        m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CDepartmentWidget::onSliderChanged);
}

void CDepartmentWidget::setTeamId(qint64 teamId)
{
    m_teamId = teamId;
    m_header->setTeamId(teamId);
}

void CDepartmentWidget::setDepartment(const MemberGroupBean &department)
{
    reloadMembers(department);
}

void CDepartmentWidget::runSetting(int action, qint64 id)
{
    m_header->runSetting(action, id);
}

CDpMemberItemWidget *CDepartmentWidget::rowWidget(qint64 personId) const
{
    QListWidgetItem *item = m_rows.value(personId);
    return item ? qobject_cast<CDpMemberItemWidget *>(m_lazyRows->widget(item)) : nullptr;
}

QString CDepartmentWidget::memberSortText(const TaskBo &company, qint64 personId)
{
    const int group = company.managerId() == personId ? 0 : company.isAdmin(personId) ? 1 : 3;
    PersonBean person;
    const QString name
        = CUserManager::instance()->personById(personId, person, true) ? person.displayName() : QString();
    return QStringLiteral("%1_").arg(group) + name;
}

void CDepartmentWidget::reloadMembers(const MemberGroupBean &department)
{
    m_department = department;
    TaskBo company;
    if (CTeamManager::instance()->teamById(company, m_teamId))
        m_company = company;
    m_header->setDepartment(m_department);

    QSet<qint64> members;
    for (qint64 id : qAsConst(m_department.memberList))
        members.insert(id);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (members.contains(it.key())) {
            ++it;
            continue;
        }
        removeMemberRow(it.value());
        it = m_rows.erase(it);
    }
    int added = 0;
    m_nextMember = m_department.memberList.size();
    for (int i = 0; i < m_department.memberList.size(); ++i) {
        const qint64 id = m_department.memberList.at(i);
        if (QListWidgetItem *item = m_rows.value(id)) {
            const QString text = memberSortText(m_company, id);
            // A text set again would tell the view its row changed.
            if (item->text() != text)
                item->setText(text);
            if (auto *row = qobject_cast<CDpMemberItemWidget *>(m_lazyRows->widget(item))) {
                row->setTeamId(m_teamId);
                row->setDepartmentManager(m_department.managerId);
            }
        } else if (added < kBatch) {
            addMemberRow(id);
            if (++added == kBatch)
                m_nextMember = i + 1;
        }
    }
    sortRows();
}

void CDepartmentWidget::loadMoreMembers()
{
    // Goes on where the last batch stopped: a batch costs the same however
    // many rows are shown.
    int added = 0;
    while (added < kBatch && m_nextMember < m_department.memberList.size()) {
        const qint64 id = m_department.memberList.at(m_nextMember++);
        if (m_rows.contains(id))
            continue;
        addMemberRow(id);
        ++added;
    }
    // Each new row went to its sorted place.
    if (added > 0)
        m_lazyRows->refresh();
}

int CDepartmentWidget::sortedRow(const QString &text) const
{
    // The rows are kept in order: a new one goes after those not greater.
    int low = 0;
    int high = m_list->count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (text < m_list->item(middle)->text())
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void CDepartmentWidget::addMemberRow(qint64 personId)
{
    auto *item = new QListWidgetItem(memberSortText(m_company, personId));
    item->setData(kIdRole, personId);
    // The text is only the sort key; the row widget covers it.
    item->setForeground(Qt::transparent);
    item->setSizeHint(QSize(220, kRowHeight));
    m_rows.insert(personId, item);
    m_list->insertItem(sortedRow(item->text()), item);
}

void CDepartmentWidget::removeMemberRow(QListWidgetItem *item)
{
    m_lazyRows->forget(item);
    delete m_list->takeItem(m_list->row(item));
}

QWidget *CDepartmentWidget::makeRowWidget(QListWidgetItem *item)
{
    // Made inside the view, styled by the list's sheet.
    auto *row = new CDpMemberItemWidget(m_list->viewport());
    fillRowWidget(row, item);
    connect(row, &CDpMemberItemWidget::signal_settingclicked, this, &CDepartmentWidget::onCySettingClicked);
    return row;
}

bool CDepartmentWidget::fillRowWidget(CDpMemberItemWidget *row, QListWidgetItem *item) const
{
    const qint64 personId = item->data(kIdRole).toLongLong();
    // A kept widget shows another member until it is given this one: one
    // whose person is not known yet is left as it is, and a new row is made.
    PersonBean person;
    if (row->personId() != 0 && !CUserManager::instance()->personById(personId, person, true))
        return false;
    row->setTeamId(m_teamId);
    row->setMember(personId, m_department.managerId);
    return true;
}

void CDepartmentWidget::sortRows()
{
    // New rows went to their place; a reload may have changed the keys of
    // kept ones.
    bool sorted = true;
    for (int row = 1; row < m_list->count() && sorted; ++row)
        sorted = !(m_list->item(row)->text() < m_list->item(row - 1)->text());
    if (!sorted)
        m_list->sortItems(Qt::AscendingOrder);
    m_lazyRows->refresh();
}

void CDepartmentWidget::onBmSettingClicked(int flags)
{
    emit signal_setting(m_department.id, flags);
}

void CDepartmentWidget::onCySettingClicked(qint64 personId)
{
    emit signal_setting(personId, personId == m_department.managerId ? 12 : 4);
}

void CDepartmentWidget::onSliderChanged(int position)
{
    if (position > 0 && position == m_list->verticalScrollBar()->maximum())
        loadMoreMembers();
}
