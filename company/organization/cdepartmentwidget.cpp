#include <company/organization/cdepartmentwidget.h>

#include <company/organization/cdepartmentiteamwidget.h>
#include <company/organization/cdpmemberitemwidget.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/lists/lazyrowwidgets.h>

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
    m_list = new QListWidget(card);
    m_list->setObjectName(QStringLiteral("treeWidget"));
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
    for (qint64 id : qAsConst(m_department.memberList)) {
        if (QListWidgetItem *item = m_rows.value(id)) {
            item->setText(memberSortText(m_company, id));
            if (auto *row = qobject_cast<CDpMemberItemWidget *>(m_lazyRows->widget(item))) {
                row->setTeamId(m_teamId);
                row->setDepartmentManager(m_department.managerId);
            }
        } else if (added < kBatch) {
            addMemberRow(id);
            ++added;
        }
    }
    sortRows();
}

void CDepartmentWidget::loadMoreMembers()
{
    if (m_rows.size() >= m_department.memberList.size())
        return;
    int added = 0;
    for (qint64 id : qAsConst(m_department.memberList)) {
        if (added >= kBatch)
            break;
        if (m_rows.contains(id))
            continue;
        addMemberRow(id);
        ++added;
    }
    sortRows();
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
    auto *row = new CDpMemberItemWidget(m_list);
    row->setTeamId(m_teamId);
    row->setMember(item->data(kIdRole).toLongLong(), m_department.managerId);
    connect(row, &CDpMemberItemWidget::signal_settingclicked, this, &CDepartmentWidget::onCySettingClicked);
    return row;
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
