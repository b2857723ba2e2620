/*
 * Shows one member's record as a header with a foldable list of single records below. setRecord()
 * stores the record, fills the header and has rebuildRows() match the lines to recordInfoList. The
 * toggle shows or hides the lines and then emits signal_open, upon which the owner reads
 * expandedHeight() and resizes the list item that holds the block. recordIds() works from the
 * stored record alone, so it gives the same answer whether the block is open or closed.
 */
#include <finance/approvals/cplczitem.h>

#include <finance/approvals/approvalrows.h>
#include <finance/approvals/cplczcitem.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPLCZItem::CPLCZItem(QWidget *parent)
    : CBatchApprovalRow(parent)
{
    setObjectName(QStringLiteral("CPLCZItem"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#widget{border-bottom:1px solid rgb(219,219,219);}"));
    outer->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 1);
    frameLayout->setSpacing(0);
    auto *header = new QWidget(frame);
    header->setObjectName(QStringLiteral("widget_2"));
    header->setAttribute(Qt::WA_StyledBackground);
    // One pixel less than kHeaderHeight, because the frame's layout keeps a bottom margin of 1 for
    // the border line: 59 + 1 = 60, the height a closed block gets in the dialog.
    header->setFixedHeight(kHeaderHeight - 1);
    header->setStyleSheet(QStringLiteral("QWidget#widget_2{background:#ffffff;}"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 1, 0, 1);
    row->setSpacing(0);
    row->addWidget(makeCheckBox(header));
    auto *who = new QWidget(header);
    who->setObjectName(QStringLiteral("widget_3"));
    who->setFixedWidth(200);
    auto *whoLayout = new QHBoxLayout(who);
    whoLayout->setContentsMargins(20, 10, 0, 10);
    whoLayout->setSpacing(6);
    m_avatar = new CLabel(who);
    m_avatar->setObjectName(QStringLiteral("label_2"));
    m_avatar->setFixedSize(30, 30);
    m_avatar->setStyleSheet(QStringLiteral("image: url(:/style/blue/team/team_task_xinjian_head_n.png);"));
    whoLayout->addWidget(m_avatar);
    m_name = new CElidedLabel(who);
    m_name->setObjectName(QStringLiteral("label_3"));
    m_name->setMaximumHeight(30);
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    // Placeholder texts like this one stay until setRecord() brings a value that is not empty.
    m_name->setText(QStringLiteral("姓名"));
    whoLayout->addWidget(m_name, 1);
    row->addWidget(who);
    auto *hours = new QWidget(header);
    hours->setObjectName(QStringLiteral("widget_4"));
    hours->setStyleSheet(QStringLiteral("QLabel{font:14px \"微软雅黑\";color:#666666;}"));
    auto *hoursLayout = new QHBoxLayout(hours);
    hoursLayout->setContentsMargins(0, 0, 0, 0);
    hoursLayout->setSpacing(6);
    m_title = new QLabel(QStringLiteral("累计填报工时"), hours);
    m_title->setObjectName(QStringLiteral("label_5"));
    hoursLayout->addWidget(m_title);
    m_hours = new QLabel(QStringLiteral("3"), hours);
    m_hours->setObjectName(QStringLiteral("label_6"));
    m_hours->setAlignment(Qt::AlignCenter);
    m_hours->setStyleSheet(QStringLiteral("color:#409cf2;"));
    hoursLayout->addWidget(m_hours);
    auto *unit = new QLabel(QStringLiteral("小时"), hours);
    unit->setObjectName(QStringLiteral("label_7"));
    hoursLayout->addWidget(unit);
    row->addWidget(hours);
    row->addStretch();
    m_toggle = approvalrows::moreToggle(header);
    row->addWidget(m_toggle);
    row->addStretch();
    frameLayout->addWidget(header);

    m_linesArea = new QWidget(frame);
    m_linesArea->setObjectName(QStringLiteral("widget_5"));
    auto *linesLayout = new QVBoxLayout(m_linesArea);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new CListWidget(m_linesArea);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    // A view does not take ownership of its delegate; with the list as parent it is deleted
    // together with the list.
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    // The lines never scroll on their own: the block grows to expandedHeight() and the dialog's
    // list does the scrolling.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    linesLayout->addWidget(m_list);
    // Blocks start closed, which matches the header-only height the dialog gives a new item.
    m_linesArea->hide();
    frameLayout->addWidget(m_linesArea, 1);

    connect(m_toggle, &QPushButton::clicked, this, &CPLCZItem::on_pushButton_clicked);
}

// May be called again on a block in use. An empty approver id, name or title leaves the widget as
// it is, so a record without a title keeps the text "累计填报工时"; the hours and the lines are always
// renewed.
void CPLCZItem::setRecord(const WorkHourRecord &record)
{
    m_record = record;
    if (!record.approverPIDList.isEmpty())
        m_avatar->setUserId(record.approverPIDList.first());
    if (!record.approverNameList.isEmpty())
        m_name->setElidedText(record.approverNameList.first());
    if (!record.taskTitle.isEmpty())
        m_title->setText(record.taskTitle);
    m_hours->setText(QString::number(double(record.manHaur), 'g', 6));
    rebuildRows();
}

// Hands the helper one callback that makes an empty line and one that fills a line. The helper
// deals in plain QWidget pointers, hence the cast before the record is set.
void CPLCZItem::rebuildRows()
{
    approvalrows::syncRecordLines(
        m_list, m_lines, m_record.recordInfoList, kLineHeight, [] { return new CPLCZCItem; },
        [](QWidget *line, const WorkHourRecord &record) {
            if (auto *recordLine = qobject_cast<CPLCZCItem *>(line))
                recordLine->setRecord(record);
        });
}

int CPLCZItem::expandedHeight() const
{
    // isVisibleTo() asks whether the lines would show if the block did, so the answer is right
    // even while the dialog is hidden; isVisible() would be false then. Three lines give 60 + 3 *
    // 50 = 210 when open and 60 when closed.
    return kHeaderHeight + (m_linesArea->isVisibleTo(this) ? kLineHeight * m_list->count() : 0);
}

QList<qint64> CPLCZItem::recordIds() const
{
    QList<qint64> ids;
    for (const WorkHourRecord &line : m_record.recordInfoList) {
        if (const qint64 id = CPLCZCItem::approvableId(line))
            ids << id;
    }
    return ids;
}

QList<CPLCZCItem *> CPLCZItem::lines() const
{
    QList<CPLCZCItem *> out;
    for (int i = 0; i < m_list->count(); ++i)
        out << qobject_cast<CPLCZCItem *>(m_list->itemWidget(m_list->item(i)));
    return out;
}

void CPLCZItem::on_pushButton_clicked(bool checked)
{
    approvalrows::showOpen(m_toggle, checked);
    // The lines must be shown or hidden before the signal goes out, since the receiver calls
    // expandedHeight(), which looks at their visibility.
    m_linesArea->setVisible(checked);
    emit signal_open(checked);
}
