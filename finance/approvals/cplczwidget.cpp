/*
 * Lets an approver pick a day of a week and decide on the waiting work hours of several members at
 * once. A change of week, day or company ends in loadSelectedDay(); the answer schedules
 * m_rebuild, and rebuildBlocks() matches the CPLCZItem blocks in m_blocks, keyed by member id, to
 * the manager's page. The select-all box, the decision buttons and the waiting state come from
 * CBatchApprovalDialog, for which this class supplies decisionIds(), sendDecision() and
 * showChosen(). The manager's result or failure signal is matched to the pending decision by its
 * record ids and closes it through finishDecision().
 */
#include <finance/approvals/cplczwidget.h>

#include <core/constants.h>
#include <core/methodtype.h>
#include <data/business/businessrequest.h>
#include <data/business/capprovalmanager.h>
#include <finance/approvals/approvalrows.h>
#include <finance/approvals/approvalstates.h>
#include <finance/approvals/cplczitem.h>
#include <finance/bookkeeping/financeclock.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/deferredwork.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const char kDialogStyle[] = R"(
QCheckBox { font: 14px "微软雅黑"; color: #aaaaaa; }
QPushButton[dayButton="true"] { background: white; color: #666666; border: 1px solid #dbdbdb;
    border-radius: 3px; font: 14px "微软雅黑"; }
QPushButton[dayButton="true"]:hover, QPushButton[dayButton="true"]:checked {
    background: #409cf2; color: white; border: 1px solid #409cf2; }
QPushButton#cancelBtn:hover, QPushButton#sendBtn:hover { background: #73bbff; color: white; border-color: #73bbff; }
QPushButton#cancelBtn:disabled, QPushButton#sendBtn:disabled { background: rgb(199, 199, 199); color: white;
    border: 1px solid white; border-radius: 2px; }
)";

} // namespace

CPLCZWidget::CPLCZWidget(QWidget *parent)
    : CBatchApprovalDialog(parent)
{
    // The style text names a font in Chinese characters, so it is converted as UTF-8.
    QVBoxLayout *layout = buildFrame("CPLCZWidget", QSize(720, 737), QString::fromUtf8(kDialogStyle));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QWidget#widget{background:rgb(237,239,244);}"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    auto *dateBar = new QWidget(body);
    dateBar->setObjectName(QStringLiteral("widget_2"));
    dateBar->setAttribute(Qt::WA_StyledBackground);
    dateBar->setFixedHeight(76);
    dateBar->setStyleSheet(QStringLiteral("QWidget#widget_2{background:#ffffff;}"));
    auto *dateRow = new QHBoxLayout(dateBar);
    dateRow->setContentsMargins(30, 0, 0, 0);
    m_date = new CDateSelectWidget(dateBar);
    m_date->setObjectName(QStringLiteral("widget_8"));
    m_date->setFixedHeight(38);
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    bodyLayout->addWidget(dateBar);

    auto *middle = new QWidget(body);
    middle->setObjectName(QStringLiteral("widget_3"));
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(30, 30, 30, 0);
    auto *panel = new QWidget(middle);
    panel->setObjectName(QStringLiteral("widget_4"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#widget_4{background:#ffffff;}"));
    middleLayout->addWidget(panel);
    auto *panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->setSpacing(0);
    auto *daysColumn = new QWidget(panel);
    daysColumn->setObjectName(QStringLiteral("widget_5"));
    daysColumn->setFixedWidth(130);
    auto *grid = new QGridLayout(daysColumn);
    grid->setContentsMargins(20, 20, 20, 0);
    grid->setVerticalSpacing(10);
    grid->setHorizontalSpacing(0);
    const QStringList names {QStringLiteral("pushButton"), QStringLiteral("pushButton_2"),
        QStringLiteral("pushButton_3"), QStringLiteral("pushButton_4"), QStringLiteral("pushButton_5"),
        QStringLiteral("pushButton_6"), QStringLiteral("pushButton_7")};
    // A button's position in m_days is its distance in days from the start of the week;
    // selectedDay() and onDateChanged() both count on that order.
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QPushButton(daysColumn);
        button->setObjectName(names.at(i));
        // The rules in kDialogStyle select the day buttons by this property, so they leave the
        // dialog's other buttons alone.
        button->setProperty("dayButton", true);
        button->setCheckable(true);
        button->setFixedSize(90, 34);
        button->setCursor(Qt::PointingHandCursor);
        grid->addWidget(button, i, 0);
        m_days << button;
        connect(button, &QPushButton::clicked, this, &CPLCZWidget::onDateSelect);
    }
    // The empty row after the last button takes the spare height and keeps the buttons together at
    // the top, also when some are hidden.
    grid->setRowStretch(names.size(), 1);
    // selectedDay() looks for a checked button; without this one the first request would have no
    // day.
    m_days.first()->setChecked(true);
    panelRow->addWidget(daysColumn);
    auto *listColumn = new QWidget(panel);
    listColumn->setObjectName(QStringLiteral("widget_6"));
    auto *listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(10, 20, 10, 0);
    listLayout->setSpacing(0);
    auto *selectBar = new QWidget(listColumn);
    selectBar->setObjectName(QStringLiteral("widget_7"));
    selectBar->setAttribute(Qt::WA_StyledBackground);
    selectBar->setStyleSheet(QStringLiteral("QWidget#widget_7{border-bottom:1px solid rgb(219,219,219);}"));
    auto *selectRow = new QHBoxLayout(selectBar);
    selectRow->setContentsMargins(10, 0, 0, 10);
    QCheckBox *selectAllBox = makeSelectAll(selectBar);
    selectAllBox->setStyleSheet(QStringLiteral("QCheckBox{font:14px \"微软雅黑\";color:#666666;}"));
    selectRow->addWidget(selectAllBox);
    listLayout->addWidget(selectBar);
    m_list = new CListWidget(listColumn);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{border:none;background:#ffffff;}"
                       "QListWidget::item:hover,QListWidget::item:selected{background:#eeeff4;}")
        + slimScrollBarStyle(Qt::Vertical));
    listLayout->addWidget(m_list, 1);
    // Gives the base class the list that holds the blocks.
    setRowList(m_list);
    panelRow->addWidget(listColumn, 1);
    bodyLayout->addWidget(middle, 1);

    auto *bottom = new QWidget(body);
    bottom->setObjectName(QStringLiteral("widget_27"));
    bottom->setAttribute(Qt::WA_StyledBackground);
    bottom->setFixedHeight(60);
    bottom->setStyleSheet(QStringLiteral("QWidget#widget_27{background:#ffffff;}"));
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(30, 0, 30, 0);
    bottomRow->setSpacing(15);
    auto *notice = new QLabel(QStringLiteral("批量操作只会驳回、通过成员审批中的项目工时"), bottom);
    notice->setObjectName(QStringLiteral("label_2"));
    notice->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    bottomRow->addWidget(notice);
    bottomRow->addStretch();
    addDecisionButtons(bottomRow, bottom);
    bodyLayout->addWidget(bottom);
    layout->addWidget(body, 1);

    dialogframe::makeModalFrameless(this);
    // Created before the manager is connected, as onResponseFindMyApproval() uses it without a
    // check.
    m_rebuild = new DeferredWork(this, [this] { rebuildBlocks(); });
    const QDate today = financeclock::today();
    m_date->resetToToday();
    m_date->setCalendarSelectedDate(today.addDays(1));

    connect(m_date, &CDateSelectWidget::signal_dateChanged, this, &CPLCZWidget::onDateChanged);
    CApprovalManager *manager = CApprovalManager::instance();
    connect(manager, &CApprovalManager::signal_findMyApproval, this, &CPLCZWidget::onResponseFindMyApproval);
    connect(manager, &CApprovalManager::signal_updateRecordResult, this, &CPLCZWidget::onUpdateRecordResult);
    connect(manager, &CApprovalManager::signal_request_failed, this, &CPLCZWidget::onRequestFailed);
    // The date was set before its signal was connected, so the slot is called by hand; until it
    // has run the day buttons have no text.
    onDateChanged();
    // No member is ticked yet, so there is nothing to decide on.
    setButtonsEnabled(false);
}

CPLCZWidget::~CPLCZWidget() = default;

// Two digits for every day of the month: the 7th gives "07", the 15th gives "15".
QString CPLCZWidget::dayNumberText(const QDate &day)
{
    return day.day() < 10 ? QStringLiteral("0%1").arg(day.day()) : QString::number(day.day());
}

void CPLCZWidget::setTeamId(qint64 companyId)
{
    // Stored before loading, because loadSelectedDay() puts m_teamId into the query and sends
    // nothing while it is 0.
    m_teamId = companyId;
    loadSelectedDay();
}

// If the week starts on the 4th and the third button is checked (i = 2), the result is the 6th.
// With no button checked the date is invalid, which loadSelectedDay() takes as a reason not to
// ask.
QDate CPLCZWidget::selectedDay() const
{
    for (int i = 0; i < m_days.size(); ++i) {
        if (m_days.at(i)->isChecked())
            return m_date->weekStart().addDays(i);
    }
    return QDate();
}

void CPLCZWidget::onDateChanged()
{
    const QDate monday = m_date->weekStart();
    const QDate today = financeclock::today();
    for (int i = 0; i < m_days.size(); ++i) {
        const QDate day = monday.addDays(i);
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, the name list from 0, hence the
        // minus one.
        m_days.at(i)->setText(
            QStringLiteral("%1日 星期%2").arg(dayNumberText(day), kWeekdayNames.value(day.dayOfWeek() - 1)));
        // Days still to come can't be picked: on a Wednesday, the current week shows three
        // buttons, while a past week shows all seven.
        m_days.at(i)->setVisible(day <= today);
    }
    loadSelectedDay();
}

void CPLCZWidget::onDateSelect(bool)
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    // The buttons are checkable one by one and not in an exclusive group, so the others are
    // cleared here. setChecked() does not emit clicked(), so this slot is not entered again.
    for (QPushButton *button : qAsConst(m_days)) {
        if (button != clicked)
            button->setChecked(false);
    }
    // One day is always checked.
    if (clicked)
        clicked->setChecked(true);
    loadSelectedDay();
    // The ticks belonged to the day just left. Signals are blocked so that resetting the box is
    // not taken for the user clearing the selection; the text returns to "全选" and the buttons stay
    // off until something is ticked again.
    selectAll()->blockSignals(true);
    showChosen(QString());
    selectAll()->setChecked(false);
    selectAll()->blockSignals(false);
    setButtonsEnabled(false);
}

void CPLCZWidget::loadSelectedDay()
{
    const QDate day = selectedDay();
    if (!day.isValid() || m_teamId == 0)
        return;
    ApprovalQuery query;
    query.companyId = m_teamId;
    // This dialog asks for a single day, where CGSSPage fills in from and to for a whole week.
    query.day = day;
    CApprovalManager::instance()->requestFindPageMyApproval(query, 0, 9999);
}

void CPLCZWidget::onResponseFindMyApproval(qint64 companyId)
{
    // The manager is shared, so answers for other companies arrive here too. The test against 0
    // also turns away an answer while no company is set.
    if (companyId == m_teamId && m_teamId != 0)
        m_rebuild->schedule();
}

void CPLCZWidget::rebuildBlocks()
{
    WorkHourPage answer;
    // Without a page for this company the blocks stay as they are, which differs from a page
    // without records: that one removes all blocks.
    if (!CApprovalManager::instance()->approvalPage(m_teamId, answer))
        return;
    QList<WorkHourRecord> listed;
    QSet<qint64> keys;
    for (const WorkHourRecord &record : answer.records) {
        // A record is listed only if its first state is pending. It also needs an approver id,
        // since the first one is the key of its block.
        if (record.recordTypeList.isEmpty() || !approvalstates::isPending(record.recordTypeList.first())
            || record.approverPIDList.isEmpty())
            continue;
        listed << record;
        keys.insert(record.approverPIDList.first());
    }
    // Leftover blocks go before new ones are added. Members 3 and 5 shown and 5 and 8 listed means
    // 3 is dropped, 5 is refilled in place and 8 is appended at the end.
    approvalrows::dropRowsNotIn(m_list, m_blocks, keys);
    for (const WorkHourRecord &record : qAsConst(listed)) {
        const qint64 key = record.approverPIDList.first();
        if (CPLCZItem *existing = block(key))
            existing->setRecord(record);
        else
            addBlock(key, record);
    }
}

void CPLCZWidget::addBlock(qint64 key, const WorkHourRecord &record)
{
    // Made without a parent; setItemWidget() below puts it under the list's viewport, and the list
    // owns it from then on.
    auto *widget = new CPLCZItem;
    widget->setRecord(record);
    connect(widget, &CPLCZItem::signal_open, this, &CPLCZWidget::onWFQDWidgetOpen);
    // Registers the block with the base class, which handles the check boxes.
    watchRow(widget);
    auto *item = new QListWidgetItem(m_list);
    // The height of a closed block, which is how every new block starts; onWFQDWidgetOpen()
    // replaces it when the block is opened or closed.
    item->setSizeHint(QSize(m_list->width(), CPLCZItem::kHeaderHeight));
    m_list->setItemWidget(item, widget);
    m_blocks.insert(key, item);
}

void CPLCZWidget::onWFQDWidgetOpen(bool)
{
    // The signal carries no key, so the item is found by comparing each item's widget with the
    // sender. A block opened with four lines gets 60 + 4 * 50 = 260, and 60 again once closed.
    auto *widget = qobject_cast<CPLCZItem *>(sender());
    for (QListWidgetItem *item : qAsConst(m_blocks)) {
        if (m_list->itemWidget(item) == widget) {
            item->setSizeHint(QSize(0, widget->expandedHeight()));
            return;
        }
    }
}

QList<qint64> CPLCZWidget::decisionIds(CBatchApprovalRow *row) const
{
    // The base class knows rows only as CBatchApprovalRow. A row of another type gives an empty
    // list, so nothing is sent for it.
    auto *block = qobject_cast<CPLCZItem *>(row);
    return block ? block->recordIds() : QList<qint64>();
}

void CPLCZWidget::sendDecision(const QList<qint64> &ids, int state)
{
    CApprovalManager::instance()->requestUpdateRecordType(ids, state);
}

void CPLCZWidget::showChosen(const QString &text)
{
    // An empty text stands for "nothing chosen" and brings back the plain caption; onDateSelect()
    // uses it that way.
    selectAll()->setText(text.isEmpty() ? QStringLiteral("全选") : text);
}

void CPLCZWidget::onUpdateRecordResult(const QList<qint64> &recordIds, int, bool ok, const QString &message)
{
    // The signal reports record updates from anywhere in the program; only the one whose ids fit
    // the decision sent from here may end the waiting.
    if (isAnswerToDecision(recordIds))
        finishDecision(ok, message);
}

void CPLCZWidget::onRequestFailed(int type, const QVariant &tag, int)
{
    // The failure signal covers every kind of request, so the type is tested first, and a dialog
    // that waits for nothing ignores it.
    if (type != MethodType_UpdateRecord || !isWaiting())
        return;
    // A failed request has no result to compare, so the ids are read back from the tag sent along
    // with it. A tag without "recordIds" gives an empty list, and isAnswerToDecision() has the
    // last word.
    QList<qint64> ids;
    for (const QVariant &id : tag.toMap().value(QStringLiteral("recordIds")).toList())
        ids << bizrequest::toId(id);
    if (isAnswerToDecision(ids))
        finishDecision(false, QStringLiteral("网络异常，审批未完成"));
}

QList<CPLCZItem *> CPLCZWidget::blocks() const
{
    return rowsOf<CPLCZItem>();
}

CPLCZItem *CPLCZWidget::block(qint64 memberId) const
{
    // Null for a member without a block; rebuildBlocks() takes that as the sign to add one.
    QListWidgetItem *item = m_blocks.value(memberId);
    return item ? qobject_cast<CPLCZItem *>(m_list->itemWidget(item)) : nullptr;
}
