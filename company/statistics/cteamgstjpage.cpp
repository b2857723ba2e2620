/*
 * Ranks the members of a company, or of one department, by their hours, with one row widget for
 * each list item in view. Activating the page or changing the period or department asks
 * CDepartmentManager for figures, and a reply is taken only when its tag equals the one held in
 * m_asked. A deferred step then turns the figures into a lookup by member and a maximum, and after
 * that builds the list items from the cached departments; the sort keys need this order.
 * LazyRowWidgets calls back to make or refill the widget of an item. A negative m_maximum is the
 * shared mark for figures not yet known.
 */
#include <company/statistics/cteamgstjpage.h>

#include <company/hr/cgstjwidget.h>
#include <company/hr/hourbar.h>
#include <company/hr/hrforms.h>
#include <company/teampages/cteampagefactory.h>
#include <company/workspace/cteampagewidget.h>
#include <core/formathelpers.h>
#include <core/records/organisationrecords.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/deferredwork.h>
#include <widgets/filters/cperiodfilter.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/nofocusdelegate.h>
#include <widgets/lists/sortkeyitem.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

ORV_TEAM_PAGE(QStringLiteral("CTeamGSTJPage"), CTeamGSTJPage);

// ------------------------------------------------------------------ row

CGstjItemWidget::CGstjItemWidget(QWidget *parent)
    : HourRankRow(parent, QStringLiteral("widget"), kReserved)
{
    setObjectName(QStringLiteral("CGstjItemWidget"));
    setFixedHeight(kRowHeight);
    QWidget *frame = this->frame();
    QHBoxLayout *row = this->row();
    row->setContentsMargins(30, 10, 50, 10);
    row->setSpacing(10);
    auto *block = new QWidget(frame);
    block->setFixedWidth(300);
    auto *blockRow = new QHBoxLayout(block);
    blockRow->setContentsMargins(0, 0, 0, 0);
    blockRow->setSpacing(20);
    m_avatar = new CLabel(block);
    m_avatar->setObjectName(QStringLiteral("labelIcon"));
    m_avatar->setFixedSize(36, 36);
    m_avatar->setCursor(Qt::PointingHandCursor);
    blockRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(10);
    m_name = new CElidedLabel(block);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_position = new CElidedLabel(block);
    m_position->setObjectName(QStringLiteral("labelPro"));
    names->addWidget(m_name);
    names->addWidget(m_position);
    blockRow->addLayout(names, 1);
    row->addWidget(block);
    addBar(true, false);
    // The row itself catches presses on the avatar, in eventFilter().
    m_avatar->installEventFilter(this);
}

CGstjItemWidget::~CGstjItemWidget() = default;

void CGstjItemWidget::setPerson(const PersonBean &person)
{
    m_personId = person.id;
    hrforms::setElided(m_name, person.displayName());
    hrforms::setElided(m_position, QStringLiteral("职位：%1").arg(person.occupationName));
    m_avatar->setUserId(person.id);
}

// hours() reads m_entry, so the entry is stored before setMaxHours(): whatever that call works out
// from hours() then belongs to the new member and not to the one the row showed before.
void CGstjItemWidget::setStatistics(const WorkHourStatBean &entry, float maximum)
{
    m_entry = entry;
    setMaxHours(maximum);
}

// Reacts to presses on the avatar and leaves other events to QWidget. The mouse button is not
// checked, so a right press counts too. Returning true consumes the press, and the label does not
// see it.
bool CGstjItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_avatar || event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    const qint64 companyId = CTeamPageWidget::currentTeamId;
    // Both tests must fail before the tip appears: someone without a role in the company can still
    // open their own row, while an administrator can open each row.
    if (!CTeamManager::instance()->myTeamRole(companyId)
        && !CUserManager::instance()->isCurrentUser(m_personId)) {
        CTools::showTip(QStringLiteral("非管理员不能查看其他成员的工时！"));
        return true;
    }
    // If the widget that comes back is not a CGstjWidget, the cast gives null and setMember() is
    // skipped; the press is consumed all the same.
    if (auto *dialog = qobject_cast<CGstjWidget *>(
            ShowWidgetByName<CGstjWidget>(QStringLiteral("CGstjWidget"), QStringLiteral("资料"))))
        dialog->setMember(companyId, m_personId);
    return true;
}

// ----------------------------------------------------------------- page

CTeamGSTJPage::CTeamGSTJPage(QWidget *parent)
    : QWidget(parent)
    , m_rowsWork(new DeferredWork(this, [this] {
        // Figures first, rows second: rebuildRows() takes its sort keys from m_byMember and
        // m_maximum, so the other order would sort the rows by the figures of the reply before.
        applyStatistics();
        rebuildRows();
    }))
{
    setObjectName(QStringLiteral("CTeamGSTJPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget"));
    back->setAttribute(Qt::WA_StyledBackground);
    back->setStyleSheet(QStringLiteral("#widget{background:rgb(237,239,245);border:1px solid #ebecf0;}"));
    outer->addWidget(back);
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(30, 20, 30, 10);
    auto *frame = new QWidget(back);
    frame->setObjectName(QStringLiteral("widget_2"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#widget_2{border:1px solid #ebecf0;border-radius:2px;}"));
    column->addWidget(frame);
    auto *frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(1, 1, 1, 1);
    frameColumn->setSpacing(0);
    auto *bar = new QWidget(frame);
    bar->setObjectName(QStringLiteral("fileterwidget"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(60);
    bar->setMinimumWidth(200);
    bar->setStyleSheet(QStringLiteral("#fileterwidget{background:#ffffff;border-bottom:1px solid #ebecf0;}"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(30, 0, 30, 0);
    barRow->setSpacing(10);
    m_period = new CPeriodFilter(
        {QStringLiteral("累计排行"), QStringLiteral("年度统计"), QStringLiteral("月度统计")},
        CPeriodFilter::KindApart, bar, serviceToday());
    m_period->kindBox()->setMinimumWidth(128);
    m_period->kindBox()->setStyleSheet(
        QStringLiteral("QComboBox{background:#73bbff;border:1px solid #73bbff;border-radius:2px;"
                       "color:#ffffff;font:14px \"微软雅黑\";padding-left:16px;}"
                       "QComboBox:hover{background:#409cf2;border-color:#409cf2;}"
                       "QComboBox::drop-down{width:30px;border:none;}"
                       "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
                       // The list it opens has the rows of the other boxes: dark text on
                       // white, the current row on grey; the box's white is for its blue field.
                       "QComboBox QAbstractItemView{background:#ffffff;outline:0px;}"
                       "QComboBox QAbstractItemView::item{height:30px;color:#666666;background:#ffffff;}"
                       "QComboBox QAbstractItemView::item:hover,QComboBox QAbstractItemView::item:selected{"
                       "color:#666666;background:#f8f8f8;}"));
    // Rows drawn by the view's own rules (the box's menu rows would take its white text).
    m_period->kindBox()->setItemDelegate(new NoFocusDelegate(m_period->kindBox()));
    m_departments = hrforms::selector(bar, "membersComboBox", 180);
    m_period->insertBeforeYear(m_departments);
    barRow->addWidget(m_period, 1);
    frameColumn->addWidget(bar);
    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The row widgets cover their rows, whose texts are only sort keys.
    m_list->setItemDelegate(new CoveredRowDelegate(m_list));
    m_list->setStyleSheet(
        QStringLiteral("QListWidget,QListWidget::item,QListWidget::item:hover,QListWidget::item:selected{"
                       "background:rgb(249,249,252);}"
                       "#widget{background:rgb(249,249,252);border-bottom:1px solid #ebecf0;}"
                       "QLabel#labelName{font:14px \"微软雅黑\";color:rgb(51,51,51);}"
                       "QLabel#labelPro{font:14px \"微软雅黑\";color:rgb(153,153,153);}"
                       "QLabel#labelIcon{image:url(:/style/blue/contacts/tongxunlu_icon_head_n.png);}")
        + HourBar::labelRules());
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameColumn->addWidget(m_list, 1);
    m_lazy = new LazyRowWidgets(
        m_list, CGstjItemWidget::kRowHeight, [this](QListWidgetItem *item) { return makeRow(item); });
    // Rows that scroll away are refilled for those coming into view; before
    // the figures are in, a row shows none, as only a new row does.
    m_lazy->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CGstjItemWidget *>(widget);
        // Zero is a valid maximum, reached when nobody in the reply has hours, so the test is for
        // a negative value and not for "nothing above zero".
        if (!row || m_maximum < 0)
            return false;
        fillRow(row, item);
        return true;
    });
    // A jump refills the widgets it leaves rather than making new ones.
    m_lazy->setKeep(LazyRowWidgets::kAround);

    // The ranking's months start at January.
    m_period->monthBox()->setCurrentIndex(0);
    // Added before the signals are connected, so that neither this entry nor the month set above
    // starts a request. The data 0 means no single department: rebuildRows() then goes through all
    // of them.
    m_departments->addItem(QStringLiteral("按部门查看"), 0);

    // The manager is one shared object, so its signals can also carry answers to other askers.
    // Each of the two slots therefore compares the company id or the tag before it touches the
    // page.
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist, this,
        &CTeamGSTJPage::onResponseGetDepartmentList);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_departmentMemberHours, this,
        &CTeamGSTJPage::onResponseGetTdGstjList);
    // On a hidden page a change of period asks nothing; activate() later sends the period chosen
    // by then.
    connect(m_period, &CPeriodFilter::signal_periodChanged, this, [this] { requestStatistics(false); });
    connect(m_departments, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CTeamGSTJPage::currentBmChanged);
}

// Empties the list and asks for the departments of the new company; the rows come back through
// onResponseGetDepartmentList(). No figures are asked for here, that is left to activate().
void CTeamGSTJPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    // An empty tag matches no reply, so figures still on their way for the former company are
    // dropped when they arrive.
    m_asked.clear();
    fillDepartments();
    removeAllRows();
    CDepartmentManager::instance()->GetDepartmentList(id);
}

// The request is forced because the page may not be visible yet at this point. The rows are
// scheduled without waiting for the reply, so the members can be listed from the cache while the
// figures are under way.
void CTeamGSTJPage::activate()
{
    requestStatistics(true);
    m_rowsWork->schedule();
}

void CTeamGSTJPage::onResponseGetDepartmentList(qint64 companyId)
{
    if (companyId != teamId)
        return;
    fillDepartments();
    // fillDepartments() works with signals blocked, so currentBmChanged() does not run and the
    // rows have to be scheduled here.
    m_rowsWork->schedule();
}

void CTeamGSTJPage::fillDepartments()
{
    // Clearing and refilling the box changes its current index. Unblocked, that would run
    // currentBmChanged(), which throws the figures away and asks again.
    const QSignalBlocker blocker(m_departments);
    // Read before clear(), which takes the item data with it.
    const qint64 chosen = m_departments->currentData().toLongLong();
    m_departments->clear();
    m_departments->addItem(QStringLiteral("按部门查看"), 0);
    QList<MemberGroupBean> departments;
    if (!CDepartmentManager::instance()->departmentList(teamId, departments))
        return;
    for (const MemberGroupBean &department : qAsConst(departments))
        m_departments->addItem(department.name, department.id);
    // A reload of the same company keeps the department chosen.
    const int index = m_departments->findData(chosen);
    // findData() returns -1 when the department chosen before is no longer listed, and the box
    // then falls back to the first entry, all departments.
    m_departments->setCurrentIndex(index < 0 ? 0 : index);
}

void CTeamGSTJPage::requestStatistics(bool force)
{
    if ((!isVisible() && !force) || teamId == 0)
        return;
    const CPeriodFilter::Period period = m_period->period();
    // Each request replaces the tag, so just the reply to the latest one passes. If 2023 is asked
    // for and then 2024, a late reply for 2023 no longer matches m_asked. The tag is stored after
    // the call returns, so the reply must not be delivered from within the call.
    m_asked = CDepartmentManager::instance()->FindPageTaskMembershipAttendance(
        teamId, m_departments->currentData().toLongLong(), period.year, period.month);
}

void CTeamGSTJPage::currentBmChanged(int index)
{
    Q_UNUSED(index)
    // The rows follow the department at once; its figures are asked for,
    // since those held are of the department chosen before.
    m_statistics.clear();
    m_byMember.clear();
    // Marks the figures as unknown: rows rebuilt before the reply all get the key "0", and
    // fillRow() leaves out their hours. Without it the new department would be measured against
    // the maximum of the old one.
    m_maximum = -1;
    requestStatistics(false);
    m_rowsWork->schedule();
}

void CTeamGSTJPage::onResponseGetTdGstjList(
    const QVariantMap &asked, bool ok, const QList<WorkHourStatBean> &records)
{
    // A failed reply is treated like a foreign one: the figures and rows on screen stay as they
    // are.
    if (m_asked.isEmpty() || asked != m_asked || !ok)
        return;
    m_statistics = records;
    m_rowsWork->schedule();
}

void CTeamGSTJPage::rebuildRows()
{
    QList<MemberGroupBean> departments;
    // Without a cached department list the present rows are left alone.
    if (!CDepartmentManager::instance()->departmentList(teamId, departments))
        return;
    const qint64 chosen = m_departments->currentData().toLongLong();
    // The rows are made anew with their keys and data (the members of the
    // departments in their order, each once), then put on the list at once
    // in the order of their hours: kept row widgets are refilled for them.
    QSet<qint64> shown;
    QVector<SortKeyItem *> rows;
    for (const MemberGroupBean &department : qAsConst(departments)) {
        if (chosen != 0 && chosen != department.id)
            continue;
        for (qint64 id : department.memberList) {
            if (shown.contains(id))
                continue;
            // Noted before the person is looked up, so a member of two departments is handled
            // once, in the first of them, even if the lookup fails. An id that the user manager
            // cannot resolve gets no row.
            shown.insert(id);
            PersonBean person;
            if (!CUserManager::instance()->personById(id, person, true))
                continue;
            const QString name = person.displayName();
            // Before the figures are in, every row has one key.
            auto *item = new SortKeyItem(m_maximum < 0
                    ? QStringLiteral("0")
                    : hrforms::hoursSortKey(float(m_byMember.value(id).sumHaur), name));
            // The height equals the fixed height of the row widget and the row height given to
            // LazyRowWidgets; the three must change together.
            item->setSizeHint(QSize(220, CGstjItemWidget::kRowHeight));
            // fillRow() finds the member again through this id, so a widget can be given to
            // another item without keeping anything of its own.
            item->setData(kIdRole, id);
            item->setData(kNameRole, name);
            item->setForeground(Qt::transparent);
            rows.append(item);
        }
    }
    // The lazy helper lets go of the old items before they are replaced, and is refreshed once the
    // new ones are on the list. removeAllRows() keeps the same order.
    m_lazy->forgetAll();
    // The sort is ascending although the most hours come first, so hoursSortKey() has to give the
    // smaller key to the larger hours.
    SortKeyItem::replaceRows(m_list, rows, Qt::AscendingOrder);
    m_lazy->refresh();
}

void CTeamGSTJPage::applyStatistics()
{
    if (m_statistics.isEmpty())
        return;
    // Works on a copy, so m_statistics stays in the order of the reply and this method can run
    // again on each rebuild.
    QList<WorkHourStatBean> sorted = m_statistics;
    // A stable sort leaves entries with equal hours in the order of the reply.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const WorkHourStatBean &a, const WorkHourStatBean &b) { return a.sumHaur > b.sumHaur; });
    // After the descending sort the first entry holds the maximum: hours of 12, 40 and 8 become
    // 40, 12, 8, and the bars are measured against 40.
    m_maximum = float(sorted.first().sumHaur);
    // The loop below runs backwards and insert() overwrites, so a member's largest entry is
    // written last and stays. With 5 and 9 hours for one member, the sorted order is 9, 5; the
    // loop inserts 5, then replaces it with 9.
    m_byMember.clear();
    // The first entry of a member counts.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        m_byMember.insert(it->resourceId, *it);
}

void CTeamGSTJPage::removeAllRows()
{
    m_lazy->forgetAll();
    m_list->clear();
}

QWidget *CTeamGSTJPage::makeRow(QListWidgetItem *item)
{
    // Made inside the view: a row moved there later is styled twice.
    auto *row = new CGstjItemWidget(m_list->viewport());
    fillRow(row, item);
    return row;
}

// Serves new and reused widgets alike, so what differs between members has to be set here. While
// the figures are unknown the hours are left untouched, which is right for a new widget only; the
// refill callback refuses reused ones in that state.
void CTeamGSTJPage::fillRow(CGstjItemWidget *row, QListWidgetItem *item) const
{
    const qint64 id = item->data(kIdRole).toLongLong();
    PersonBean person;
    CUserManager::instance()->personById(id, person, true);
    row->setPerson(person);
    if (m_maximum >= 0)
        row->setStatistics(m_byMember.value(id), m_maximum);
    // The rank is the item's place in the list, counted from 1, so the item must already be in its
    // final sorted position.
    row->setRowNumber(m_list->row(item) + 1);
}

QWidget *CTeamGSTJPage::rowWidget(int row) const
{
    // item() gives null for a row outside the list, and so does this method.
    QListWidgetItem *item = m_list->item(row);
    return item ? m_lazy->widget(item) : nullptr;
}
