#include <finance/approvals/cplczwidget.h>

#include <core/constants.h>
#include <core/methodtype.h>
#include <data/business/businessrequest.h>
#include <data/business/capprovalmanager.h>
#include <data/dataconstants.h>
#include <finance/approvals/approvalstates.h>
#include <finance/approvals/cplczitem.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/ctools.h>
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
QCheckBox::indicator:unchecked { image: url(:/style/blue/yunpan/yunpan_icon_choose_n.png); }
QCheckBox::indicator:unchecked:hover { image: url(:/style/blue/yunpan/yunpan_icon_choose_h.png); }
QCheckBox::indicator:checked { image: url(:/style/blue/yunpan/yunpan_icon_choose_a.png); }
QPushButton[dayButton="true"] { background: white; color: #666666; border: 1px solid #dbdbdb;
    border-radius: 3px; font: 14px "微软雅黑"; }
QPushButton[dayButton="true"]:hover, QPushButton[dayButton="true"]:checked {
    background: #409cf2; color: white; border: 1px solid #409cf2; }
QPushButton#cancelBtn { background: white; color: #409cf2; border: 1px solid #409cf2; border-radius: 3px;
    font: 14px "微软雅黑"; }
QPushButton#sendBtn { background: #409cf2; color: white; border: none; border-radius: 3px;
    font: 14px "微软雅黑"; }
QPushButton#cancelBtn:hover, QPushButton#sendBtn:hover { background: #73bbff; color: white; border-color: #73bbff; }
QPushButton#cancelBtn:disabled, QPushButton#sendBtn:disabled { background: rgb(199, 199, 199); color: white;
    border: 1px solid white; border-radius: 2px; }
)";

} // namespace

CPLCZWidget::CPLCZWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CPLCZWidget"));
    setFixedSize(720, 737);
    setStyleSheet(QString::fromUtf8(kDialogStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *title = financeframe::addTitleBar(this, this, QStringLiteral("批量操作"));
    title->setObjectName(QStringLiteral("widgettitle"));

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
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QPushButton(daysColumn);
        button->setObjectName(names.at(i));
        button->setProperty("dayButton", true);
        button->setCheckable(true);
        button->setFixedSize(90, 34);
        button->setCursor(Qt::PointingHandCursor);
        grid->addWidget(button, i, 0);
        m_days << button;
        connect(button, &QPushButton::clicked, this, &CPLCZWidget::onDateSelect);
    }
    grid->setRowStretch(names.size(), 1);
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
    m_selectAll = new QCheckBox(QStringLiteral("全选"), selectBar);
    m_selectAll->setObjectName(QStringLiteral("checkBox"));
    m_selectAll->setStyleSheet(QStringLiteral("QCheckBox{font:14px \"微软雅黑\";color:#666666;}"));
    selectRow->addWidget(m_selectAll);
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
    m_cancel = new QPushButton(QStringLiteral("驳回"), bottom);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_cancel->setFixedSize(90, 34);
    bottomRow->addWidget(m_cancel);
    m_send = new QPushButton(QStringLiteral("通过"), bottom);
    m_send->setObjectName(QStringLiteral("sendBtn"));
    m_send->setFixedSize(90, 34);
    bottomRow->addWidget(m_send);
    bodyLayout->addWidget(bottom);
    layout->addWidget(body, 1);

    dialogframe::makeModalFrameless(this);
    m_rebuild = new DeferredWork(this, [this] { rebuildBlocks(); });
    const QDate today = financeclock::today();
    m_date->resetToToday();
    m_date->setCalendarSelectedDate(today.addDays(1));

    connect(m_date, &CDateSelectWidget::signal_dateChanged, this, &CPLCZWidget::onDateChanged);
    connect(m_selectAll, &QCheckBox::stateChanged, this, &CPLCZWidget::on_checkBox_stateChanged);
    connect(m_send, &QPushButton::clicked, this, &CPLCZWidget::on_sendBtn_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &CPLCZWidget::on_cancelBtn_clicked);
    CApprovalManager *manager = CApprovalManager::instance();
    connect(manager, &CApprovalManager::signal_findMyApproval, this, &CPLCZWidget::onResponseFindMyApproval);
    connect(manager, &CApprovalManager::signal_updateRecordResult, this, &CPLCZWidget::onUpdateRecordResult);
    connect(manager, &CApprovalManager::signal_request_failed, this, &CPLCZWidget::onRequestFailed);
    onDateChanged();
    setButtonsEnabled(false);
}

CPLCZWidget::~CPLCZWidget()
{
    emit signal_close();
}

QString CPLCZWidget::dayNumberText(const QDate &day)
{
    return day.day() < 10 ? QStringLiteral("0%1").arg(day.day()) : QString::number(day.day());
}

void CPLCZWidget::setTeamId(qint64 companyId)
{
    m_teamId = companyId;
    loadSelectedDay();
}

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
        m_days.at(i)->setText(
            QStringLiteral("%1日 星期%2").arg(dayNumberText(day), kWeekdayNames.value(day.dayOfWeek() - 1)));
        m_days.at(i)->setVisible(day <= today);
    }
    loadSelectedDay();
}

void CPLCZWidget::onDateSelect(bool)
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    for (QPushButton *button : qAsConst(m_days)) {
        if (button != clicked)
            button->setChecked(false);
    }
    // One day is always checked.
    if (clicked)
        clicked->setChecked(true);
    loadSelectedDay();
    m_selectAll->blockSignals(true);
    m_selectAll->setText(QStringLiteral("全选"));
    m_selectAll->setChecked(false);
    m_selectAll->blockSignals(false);
    setButtonsEnabled(false);
}

void CPLCZWidget::loadSelectedDay()
{
    const QDate day = selectedDay();
    if (!day.isValid() || m_teamId == 0)
        return;
    const QVariantMap keys {
        {kTaskIdKey, QString::number(m_teamId)}, {QStringLiteral("attendanceStr"), bizrequest::dayText(day)}};
    CApprovalManager::instance()->requestFindPageMyApproval(keys, 0, 9999);
}

void CPLCZWidget::onResponseFindMyApproval(qint64 companyId)
{
    if (companyId == m_teamId && m_teamId != 0)
        m_rebuild->schedule();
}

void CPLCZWidget::rebuildBlocks()
{
    WorkHourPage answer;
    if (!CApprovalManager::instance()->approvalPage(m_teamId, answer))
        return;
    QList<WorkHourRecord> listed;
    QSet<qint64> keys;
    for (const WorkHourRecord &record : answer.records) {
        if (record.recordTypeList.isEmpty() || !approvalstates::isPending(record.recordTypeList.first())
            || record.approverPIDList.isEmpty())
            continue;
        listed << record;
        keys.insert(record.approverPIDList.first());
    }
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        delete m_list->itemWidget(it.value());
        delete it.value();
        it = m_blocks.erase(it);
    }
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
    auto *widget = new CPLCZItem;
    widget->setRecord(record);
    connect(widget, &CPLCZItem::signal_open, this, &CPLCZWidget::onWFQDWidgetOpen);
    connect(widget, &CPLCZItem::signal_checked, this, &CPLCZWidget::onWFQDWidgetChecked);
    auto *item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(m_list->width(), CPLCZItem::kHeaderHeight));
    m_list->setItemWidget(item, widget);
    m_blocks.insert(key, item);
}

void CPLCZWidget::onWFQDWidgetOpen(bool)
{
    auto *widget = qobject_cast<CPLCZItem *>(sender());
    for (QListWidgetItem *item : qAsConst(m_blocks)) {
        if (m_list->itemWidget(item) == widget) {
            item->setSizeHint(QSize(0, widget->expandedHeight()));
            return;
        }
    }
}

void CPLCZWidget::onWFQDWidgetChecked(bool)
{
    const QList<CPLCZItem *> all = blocks();
    int checked = 0;
    for (CPLCZItem *widget : all)
        checked += widget->isChecked() ? 1 : 0;
    m_selectAll->blockSignals(true);
    if (checked > 0) {
        m_selectAll->setText(QStringLiteral("已选 %1 个").arg(checked));
        m_selectAll->setChecked(checked == all.size());
    } else {
        m_selectAll->setText(QStringLiteral("全选"));
        m_selectAll->setChecked(false);
    }
    m_selectAll->blockSignals(false);
    setButtonsEnabled(checked > 0);
}

void CPLCZWidget::on_checkBox_stateChanged(int state)
{
    const QList<CPLCZItem *> all = blocks();
    bool check = state == Qt::Checked;
    if (!check) {
        for (CPLCZItem *widget : all) {
            // Unticked because one block was: the others keep their ticks.
            if (!widget->isChecked())
                return;
        }
    }
    for (CPLCZItem *widget : all) {
        widget->blockSignals(true);
        widget->setChecked(check);
        widget->blockSignals(false);
    }
    m_selectAll->blockSignals(true);
    m_selectAll->setText(check ? QStringLiteral("已选 %1 个").arg(all.size()) : QStringLiteral("全选"));
    m_selectAll->blockSignals(false);
    setButtonsEnabled(check && !all.isEmpty());
}

void CPLCZWidget::on_btnClose_clicked()
{
    close();
}

void CPLCZWidget::on_sendBtn_clicked()
{
    submit(2);
}

void CPLCZWidget::on_cancelBtn_clicked()
{
    submit(3);
}

void CPLCZWidget::submit(int state)
{
    if (isWaiting())
        return;
    QList<qint64> ids;
    for (CPLCZItem *widget : blocks()) {
        if (widget->isChecked())
            ids << widget->recordIds();
    }
    if (ids.isEmpty()) {
        close();
        return;
    }
    m_sent = ids;
    setButtonsEnabled(false);
    CApprovalManager::instance()->requestUpdateRecordType(ids, state);
}

void CPLCZWidget::onUpdateRecordResult(const QList<qint64> &recordIds, int, bool ok, const QString &message)
{
    if (!isWaiting() || recordIds != m_sent)
        return;
    finishDecision(ok, message);
}

void CPLCZWidget::onRequestFailed(int type, const QVariant &tag, int)
{
    if (type != MethodType_UpdateRecord || !isWaiting())
        return;
    QList<qint64> ids;
    for (const QVariant &id : tag.toMap().value(QStringLiteral("recordIds")).toList())
        ids << bizrequest::toId(id);
    if (ids == m_sent)
        finishDecision(false, QStringLiteral("网络异常，审批未完成"));
}

void CPLCZWidget::finishDecision(bool ok, const QString &message)
{
    m_sent.clear();
    if (ok) {
        CTools::showTip(QStringLiteral("批量审批工时成功"));
        close();
        return;
    }
    CTools::showTip(message.isEmpty() ? QStringLiteral("审批失败，请稍后重试") : message);
    loadSelectedDay();
    onWFQDWidgetChecked(false);
}

void CPLCZWidget::setButtonsEnabled(bool enabled)
{
    m_send->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

QList<CPLCZItem *> CPLCZWidget::blocks() const
{
    QList<CPLCZItem *> out;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *widget = qobject_cast<CPLCZItem *>(m_list->itemWidget(m_list->item(i))))
            out << widget;
    }
    return out;
}

CPLCZItem *CPLCZWidget::block(qint64 memberId) const
{
    QListWidgetItem *item = m_blocks.value(memberId);
    return item ? qobject_cast<CPLCZItem *>(m_list->itemWidget(item)) : nullptr;
}
