/*
 * Loads the hours filed for one day from CApprovalManager and lays them out as one list item per
 * member. Changes to the date, member or state send a query; its answer signal schedules
 * rebuildList, which reads the cached page, drops, refills or adds groups and then recomputes the
 * totals. Decisions take a second path: a row's choice is noted in m_waiting by onRowDecided and
 * closed by settleDecision, whether the service answered or the request failed. Both paths rely on
 * teamId, and setTeamId sends no request itself, so activate has to follow it.
 */
#include <finance/approvals/cwfqdpage.h>

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/business/businessrequest.h>
#include <data/business/capprovalmanager.h>
#include <finance/approvals/approvalstates.h>
#include <finance/approvals/cplczwidget.h>
#include <finance/approvals/cwfqditem.h>
#include <finance/approvals/cwfqdwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/ctools.h>
#include <widgets/deferredwork.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/nofocusdelegate.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These are the indexes in m_stack, so they must match the order in which the constructor adds the
// two pages.
constexpr int kListPage = 0;
constexpr int kEmptyPage = 1;

QLabel *summaryLabel(QWidget *parent, const char *name, const QString &text, bool figure = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(figure ? QStringLiteral("font:18px \"微软雅黑\";color:#409cf2;")
                                : QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    return label;
}

} // namespace

CWFQDPage::CWFQDPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWFQDPage"));
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CWFQDPage{background:rgb(237,239,244);}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#widget{background:#ffffff;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(10);
    m_date = new CDateSelectWidget(bar);
    m_date->setObjectName(QStringLiteral("widget_date"));
    row->addWidget(m_date);
    row->addStretch();
    m_batch = new QPushButton(QStringLiteral("批量操作"), bar);
    m_batch->setObjectName(QStringLiteral("pushButton_4"));
    m_batch->setCursor(Qt::PointingHandCursor);
    m_batch->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;font:14px \"微软雅黑\";color:#409cf2;}"));
    row->addWidget(m_batch);
    row->addStretch();
    m_members = new CComboBox(bar);
    m_members->setObjectName(QStringLiteral("comboBox"));
    m_members->setMinimumSize(130, 40);
    // Id 0 stands for no member filter. It is the entry's data, not its position, that
    // queryApprovals sends, so members can be appended in any order.
    m_members->addItemText(QStringLiteral("全部成员"), qint64(0));
    row->addWidget(m_members);
    m_states = new CComboBox(bar);
    m_states->setObjectName(QStringLiteral("comboBox_2"));
    m_states->setMinimumSize(130, 40);
    // The position of these entries matters: queryApprovals sends the current index as the record
    // type, so 0, 1 and 2 must stay in this order.
    m_states->addItemText(QStringLiteral("所有审批"), 0);
    m_states->addItemText(QStringLiteral("待审批"), 1);
    m_states->addItemText(QStringLiteral("审批完成"), 2);
    row->addWidget(m_states);
    layout->addWidget(bar);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *listPage = new QWidget(m_stack);
    listPage->setObjectName(QStringLiteral("page"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto *summary = new QWidget(listPage);
    summary->setObjectName(QStringLiteral("widget_summary"));
    summary->setAttribute(Qt::WA_StyledBackground);
    summary->setFixedHeight(60);
    summary->setStyleSheet(QStringLiteral("QWidget#widget_summary{background:#f8f8f8;border-top:1px solid "
                                          "#e5e5e5;border-bottom:1px solid #e5e5e5;}"));
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(30, 0, 30, 0);
    summaryRow->setSpacing(4);
    m_day = summaryLabel(summary, "label_day", QString());
    summaryRow->addWidget(m_day);
    summaryRow->addSpacing(10);
    summaryRow->addWidget(summaryLabel(summary, "label_work", QStringLiteral("累计工作")));
    m_total = summaryLabel(summary, "label_total", QStringLiteral("0"), true);
    summaryRow->addWidget(m_total);
    summaryRow->addWidget(summaryLabel(summary, "label_per", QStringLiteral("小时，人均")));
    m_average = summaryLabel(summary, "label_average", QStringLiteral("0.0"), true);
    summaryRow->addWidget(m_average);
    summaryRow->addWidget(summaryLabel(summary, "label_hour", QStringLiteral("小时")));
    summaryRow->addStretch();
    listLayout->addWidget(summary);
    m_list = new CListWidget(listPage);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{border:none;background:#ffffff;}") + slimScrollBarStyle(Qt::Vertical));
    listLayout->addWidget(m_list, 1);
    m_stack->addWidget(listPage);

    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("page_empty"));
    empty->setAttribute(Qt::WA_StyledBackground);
    empty->setStyleSheet(QStringLiteral("QWidget#page_empty{background:#ffffff;}"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(20);
    emptyColumn->addStretch();
    auto *picture = new QLabel(empty);
    picture->setObjectName(QStringLiteral("label_picture"));
    picture->setFixedSize(120, 120);
    picture->setStyleSheet(QStringLiteral("image: url(:/style/blue/wushuju/examine_icon.png);"));
    emptyColumn->addWidget(picture, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("暂无相关工时审批记录"), empty);
    text->setObjectName(QStringLiteral("label_empty"));
    text->setStyleSheet(QStringLiteral("font:12pt \"微软雅黑\";color:#999999;"));
    emptyColumn->addWidget(text, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_stack->addWidget(empty);
    // The empty page stands until a rebuild finds at least one group.
    m_stack->setCurrentIndex(kEmptyPage);
    layout->addWidget(m_stack, 1);

    const QDate today = financeclock::today();
    m_date->setCalendarSelectedDate(today);
    // The day shown first is yesterday. It is set before the signals are connected below, so
    // preparing the selector cannot start a query.
    m_date->setDate(today.addDays(-1));
    m_date->setHighlightToday(false);
    m_date->setClearDayMarks(false);
    // The last argument is the mark kind that onResponseGetMonthApproval passes to setMarkedDates:
    // 0 for finished days, 1 for waiting ones.
    m_date->addCalendarEntry(QColor(63, 156, 243), QStringLiteral("审批完成"), 0);
    m_date->addCalendarEntry(QColor(245, 94, 96), QStringLiteral("待审批"), 1);

    m_rebuild = new DeferredWork(this, [this] { rebuildList(); });

    connect(m_date, &CDateSelectWidget::signal_dateChanged, this, &CWFQDPage::onDateChanged);
    connect(m_date, &CDateSelectWidget::signal_monthChanged, this, &CWFQDPage::onMonthChanged);
    connect(m_states, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CWFQDPage::on_comboBox_2_currentIndexChanged);
    connect(m_members, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CWFQDPage::onComboBoxCurrentIndexChanged);
    connect(m_batch, &QPushButton::clicked, this, &CWFQDPage::on_pushButton_4_clicked);
    CApprovalManager *manager = CApprovalManager::instance();
    // These two connections stay outside followManager on purpose: a row decided just before the
    // batch dialog opens still gets its answer while the page has stopped following.
    connect(manager, &CApprovalManager::signal_updateRecordResult, this, &CWFQDPage::onUpdateRecordResult);
    connect(manager, &CApprovalManager::signal_request_failed, this, &CWFQDPage::onRequestFailed);
    followManager(true);
}

// Switches the three signals that refresh the page on or off together. Signals emitted while it is
// off are missed, not queued, so whoever turns it on again after a pause has to query as well, as
// onInitApproval does.
void CWFQDPage::followManager(bool on)
{
    CApprovalManager *manager = CApprovalManager::instance();
    m_following = on;
    if (!on) {
        disconnect(
            manager, &CApprovalManager::signal_findMyApproval, this, &CWFQDPage::onResponseFindMyApproval);
        disconnect(manager, &CApprovalManager::signal_getMonthApproval, this,
            &CWFQDPage::onResponseGetMonthApproval);
        disconnect(manager, &CApprovalManager::signal_updateRecord, this, &CWFQDPage::onResponseUpdateRecord);
        return;
    }
    // Unique: following again after any number of batch dialogs keeps one
    // connection per signal.
    connect(manager, &CApprovalManager::signal_findMyApproval, this, &CWFQDPage::onResponseFindMyApproval,
        Qt::UniqueConnection);
    connect(manager, &CApprovalManager::signal_getMonthApproval, this, &CWFQDPage::onResponseGetMonthApproval,
        Qt::UniqueConnection);
    connect(manager, &CApprovalManager::signal_updateRecord, this, &CWFQDPage::onResponseUpdateRecord,
        Qt::UniqueConnection);
}

// Marks are removed here because onResponseGetMonthApproval only adds them, and those of the
// former company would otherwise stay. The groups remain until the next rebuild.
void CWFQDPage::setTeamId(qint64 id)
{
    m_date->clearCalendarMarks();
    teamId = id;
}

// Asks for the marks of the current month and for the selected day's records, which are two
// separate requests with separate answers.
void CWFQDPage::activate()
{
    requestMonth(financeclock::today());
    queryApprovals();
}

void CWFQDPage::requestMonth(const QDate &month)
{
    // A company is needed: company 0 would only ask for nothing.
    if (teamId == 0)
        return;
    CApprovalManager::instance()->requestGetMyApprovalDates(teamId, month.year(), month.month());
}

// Sends the day and both filters as one query, so rebuildList can show what it gets without
// filtering. A call while the page is hidden is dropped and not remembered; activate asks again.
void CWFQDPage::queryApprovals()
{
    if (teamId == 0 || !isVisible())
        return;
    ApprovalQuery query;
    query.companyId = teamId;
    query.day = m_date->currentDate();
    query.recordType = m_states->currentIndex();
    query.memberId = m_members->itemDataAt(m_members->currentIndex()).toLongLong();
    CApprovalManager::instance()->requestFindPageMyApproval(query, 0, 9999);
}

// The manager serves other users of its data too, so answers for another company are ignored. The
// list is not rebuilt here but through m_rebuild, which lets several answers share one rebuild.
void CWFQDPage::onResponseFindMyApproval(qint64 companyId)
{
    if (companyId == teamId && teamId != 0)
        m_rebuild->schedule();
}

// Sorts the month's records into waiting and finished days and marks them on the calendar. A day
// can land in both lists: with one pending and one passed record on the 5th, the 5th is marked as
// finished first and as waiting second.
void CWFQDPage::onResponseGetMonthApproval(qint64 companyId)
{
    if (companyId != teamId || teamId == 0)
        return;
    QList<QDate> finished;
    QList<QDate> waiting;
    for (const WorkHourRecord &record : CApprovalManager::instance()->monthApprovals(companyId)) {
        const QDate day = serviceDay(record.recordDate);
        if (approvalstates::isPending(record.recordType))
            waiting << day;
        else
            finished << day;
    }
    // An empty list is not passed on, so a month without such days leaves the existing marks of
    // that kind untouched.
    if (!finished.isEmpty())
        m_date->setMarkedDates(finished, 0);
    if (!waiting.isEmpty())
        m_date->setMarkedDates(waiting, 1);
}

void CWFQDPage::onDateChanged()
{
    queryApprovals();
}

void CWFQDPage::onMonthChanged(const QDate &date)
{
    requestMonth(date);
}

void CWFQDPage::onComboBoxCurrentIndexChanged(int)
{
    queryApprovals();
}

void CWFQDPage::on_comboBox_2_currentIndexChanged(int)
{
    queryApprovals();
}

// A changed record can alter states and totals, and under a state filter also which records belong
// in the list, so the day is asked for again.
void CWFQDPage::onResponseUpdateRecord()
{
    queryApprovals();
}

// Runs when the batch dialog closes. Following has to resume before the query, or its answer would
// go unheard.
void CWFQDPage::onInitApproval()
{
    followManager(true);
    queryApprovals();
}

void CWFQDPage::on_pushButton_4_clicked()
{
    // Stops following before the dialog exists, so that none of the dialog's own requests can
    // refill this page.
    followManager(false);
    auto *dialog = qobject_cast<CPLCZWidget *>(ShowWidgetByName<CPLCZWidget>(QStringLiteral("CPLCZWidget")));
    // Without a dialog there will be no signal_close to resume following, so it is resumed here.
    if (!dialog) {
        followManager(true);
        return;
    }
    // The unique connection keeps onInitApproval from running twice per close if the same dialog
    // object is handed out again.
    connect(dialog, &CPLCZWidget::signal_close, this, &CWFQDPage::onInitApproval, Qt::UniqueConnection);
    dialog->setTeamId(teamId);
}

// Brings the list in line with the cached page while keeping the groups that still have records.
// With groups for members 5 and 7 and records of members 5, 5 and 9, group 7 is deleted, group 5
// is given both records, and a group for 9 is added.
void CWFQDPage::rebuildList()
{
    WorkHourPage answer;
    // When the manager has no page for this company, the list stays as it is and the rebuild is
    // not counted.
    if (!CApprovalManager::instance()->approvalPage(teamId, answer))
        return;
    ++m_rebuilds;
    // Offering a member below must not ask again.
    const QSignalBlocker blocker(m_members);
    // The first id in approverPIDList is the key of a record's group. Records with an empty list
    // are skipped in both passes and so count in no total.
    QSet<qint64> members;
    for (const WorkHourRecord &record : answer.records) {
        if (!record.approverPIDList.isEmpty())
            members.insert(record.approverPIDList.first());
    }
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (members.contains(it.key())) {
            ++it;
            continue;
        }
        // The widget is deleted before its item because it can only be found through the item.
        // Deleting the item also takes it out of the list, and erase returns the next valid
        // iterator.
        delete m_list->itemWidget(it.value());
        delete it.value();
        it = m_groups.erase(it);
    }
    for (const WorkHourRecord &record : answer.records) {
        if (record.approverPIDList.isEmpty())
            continue;
        const qint64 member = record.approverPIDList.first();
        // A member's first record creates the group; each later one is handed to the same widget,
        // which has to gather them.
        if (CWFQDWidget *existing = group(member))
            existing->setData(record);
        else
            addMemberGroup(member, record);
    }
    // Must come after the refill, since the totals are read from the group widgets and not from
    // the answer.
    updateTotals();
    m_stack->setCurrentIndex(m_groups.isEmpty() ? kEmptyPage : kListPage);
}

// Adds a list item for a member who has none yet and extends the member filter with the people
// named in the record.
void CWFQDPage::addMemberGroup(qint64 memberId, const WorkHourRecord &record)
{
    auto *widget = new CWFQDWidget;
    widget->setData(record);
    connect(widget, &CWFQDWidget::signal_open, this, &CWFQDPage::onWFQDWidgetOpen);
    connect(widget, &CWFQDWidget::signal_decided, this, &CWFQDPage::onRowDecided);
    auto *item = new QListWidgetItem(m_list);
    // A new group starts at header height; onWFQDWidgetOpen changes the size when the group
    // reports a click.
    item->setSizeHint(QSize(0, CWFQDWidget::kHeaderHeight));
    // The list takes ownership of the widget, which was created without a parent.
    m_list->setItemWidget(item, widget);
    m_groups.insert(memberId, item);
    // Offers every id of the record, not just the group's key. Entries are never removed here, so
    // choosing one member, which narrows the answer to that member, still leaves the others
    // selectable.
    for (int i = 0; i < record.approverPIDList.size(); ++i) {
        const qint64 id = record.approverPIDList.at(i);
        if (m_offeredMembers.contains(id))
            continue;
        m_offeredMembers << id;
        // value() yields an empty name when the name list is shorter than the id list.
        m_members->addItemText(record.approverNameList.value(i), id);
    }
}

// Sums countedHours over the groups and divides by the number of groups, that is, by members with
// records on the day and not by all members of the company.
void CWFQDPage::updateTotals()
{
    const QDate day = m_date->currentDate();
    m_day->setText(QStringLiteral("%1月%2日").arg(day.month()).arg(day.day()));
    float total = 0;
    for (CWFQDWidget *widget : groups())
        total += widget->countedHours();
    m_total->setText(QString::number(double(total), 'g', 6));
    // Avoids dividing by zero when there are no groups. With 20 hours in 3 groups the average is
    // about 6.67 before formatting.
    const double average
        = total < 0.000001f || m_groups.isEmpty() ? double(total) : double(total) / m_groups.size();
    m_average->setText(formatDouble(average, 1));
}

// Uses sender() to learn which group changed, so it only works when called through the signal; a
// direct call finds no matching item.
void CWFQDPage::onWFQDWidgetOpen(bool)
{
    auto *widget = qobject_cast<CWFQDWidget *>(sender());
    for (QListWidgetItem *item : qAsConst(m_groups)) {
        if (m_list->itemWidget(item) == widget) {
            // Caps the item a little below the list's height: in a list 600 high, a group wanting
            // 800 gets 590 and one wanting 300 gets 300.
            item->setSizeHint(QSize(0, qMin(widget->openHeight(), m_list->height() - 10)));
            return;
        }
    }
}

// Notes the decision as waiting for its answer. An id that is in no group is ignored, and so is
// its answer later.
void CWFQDPage::onRowDecided(qint64 recordId, int)
{
    for (CWFQDWidget *widget : groups()) {
        if (widget->row(recordId)) {
            // The name is kept now because the group may be gone from the list by the time the
            // answer arrives.
            m_waiting.insert(recordId, widget->record().approverNameList.value(0));
            return;
        }
    }
}

void CWFQDPage::onUpdateRecordResult(
    const QList<qint64> &recordIds, int recordType, bool ok, const QString &message)
{
    settleDecision(recordIds, recordType, ok, message);
}

// Treats a failed request as a refusal, so the row does not stay locked. The record ids come from
// the request's tag; a tag without them gives an empty list, which settleDecision ignores.
void CWFQDPage::onRequestFailed(int type, const QVariant &tag, int)
{
    if (type != MethodType_UpdateRecord)
        return;
    QList<qint64> ids;
    for (const QVariant &id : tag.toMap().value(QStringLiteral("recordIds")).toList())
        ids << bizrequest::toId(id);
    settleDecision(ids, tag.toMap().value(QStringLiteral("recordType")).toInt(), false,
        QStringLiteral("网络异常，审批未完成"));
}

// Closes one waiting decision, for the service's answer and for a failed request alike.
void CWFQDPage::settleDecision(
    const QList<qint64> &recordIds, int recordType, bool ok, const QString &message)
{
    // Only the rows of this page decide one at a time; the batch dialog's
    // answers are its own.
    if (recordIds.size() != 1 || !m_waiting.contains(recordIds.first()))
        return;
    const qint64 id = recordIds.first();
    // take() removes the entry, so a second report for the same decision is ignored.
    const QString name = m_waiting.take(id);
    // May be null if a rebuild removed the row in the meantime; the tip is shown even then.
    CWFQDItem *item = row(id);
    if (ok) {
        if (item)
            item->showDecision(recordType);
        if (!name.isEmpty())
            CTools::showTip(approvalstates::hoursTip(name, recordType));
        return;
    }
    // Unlocks the row so that the user can choose again.
    if (item)
        item->restore();
    CTools::showTip(message.isEmpty() ? QStringLiteral("审批失败，请稍后重试") : message);
}

// Collects the group widgets in list order, which is the order they were added, whereas m_groups
// is sorted by member id.
QList<CWFQDWidget *> CWFQDPage::groups() const
{
    QList<CWFQDWidget *> out;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *widget = qobject_cast<CWFQDWidget *>(m_list->itemWidget(m_list->item(i))))
            out << widget;
    }
    return out;
}

// Returns null for a member without a group; rebuildList relies on this to tell new members from
// known ones.
CWFQDWidget *CWFQDPage::group(qint64 memberId) const
{
    QListWidgetItem *item = m_groups.value(memberId);
    return item ? qobject_cast<CWFQDWidget *>(m_list->itemWidget(item)) : nullptr;
}

// Asks each group in turn, since rows are not indexed by record id on the page. Null means the
// record is not shown.
CWFQDItem *CWFQDPage::row(qint64 recordId) const
{
    for (CWFQDWidget *widget : groups()) {
        if (CWFQDItem *item = widget->row(recordId))
            return item;
    }
    return nullptr;
}

bool CWFQDPage::emptyPageShown() const
{
    return m_stack->currentIndex() == kEmptyPage;
}

QString CWFQDPage::dayText() const
{
    return m_day->text();
}

QString CWFQDPage::totalText() const
{
    return m_total->text();
}

QString CWFQDPage::averageText() const
{
    return m_average->text();
}
