/*
 * Builds and fills one collapsible group: a fixed header above a list of record rows that starts
 * hidden. setData stores the whole record, takes the header from the first element of its lists
 * and then brings the rows in step through approvalrows::syncRecordLines, with m_rows mapping
 * record ids to list items. A click on the toggle shows or hides the list and sends signal_open,
 * after which openHeight() gives the height the group now needs. Decisions made in the rows pass
 * straight through as signal_decided.
 */
#include <finance/approvals/cwfqdwidget.h>

#include <finance/approvals/approvalrows.h>
#include <finance/approvals/approvalstates.h>
#include <finance/approvals/cwfqditem.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CWFQDWidget::CWFQDWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWFQDWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(kHeaderHeight);
    // The id selector keeps the background and bottom border on the header itself; the QLabel rule
    // is meant to reach the labels inside it.
    header->setStyleSheet(QStringLiteral("QWidget#widget{background:#ffffff;border-bottom:1px solid #e5e5e5;}"
                                         "QLabel{font:14px \"微软雅黑\";color:#666666;}"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(30, 0, 20, 0);
    row->setSpacing(6);
    auto *who = new QWidget(header);
    who->setObjectName(QStringLiteral("widget_2"));
    who->setFixedWidth(200);
    auto *whoLayout = new QHBoxLayout(who);
    whoLayout->setContentsMargins(0, 0, 0, 0);
    whoLayout->setSpacing(10);
    m_avatar = new CLabel(who);
    m_avatar->setObjectName(QStringLiteral("label_header"));
    m_avatar->setFixedSize(30, 30);
    whoLayout->addWidget(m_avatar);
    m_name = new CElidedLabel(who);
    m_name->setObjectName(QStringLiteral("label_name"));
    // The stretch gives the name what the avatar leaves of the fixed 200 px: 200 - 30 - 10 = 160.
    whoLayout->addWidget(m_name, 1);
    row->addWidget(who);
    m_state = new QLabel(QStringLiteral("审批中"), header);
    m_state->setObjectName(QStringLiteral("label_state"));
    m_state->setMinimumWidth(80);
    row->addWidget(m_state);
    row->addStretch();
    auto *caption = new QLabel(QStringLiteral("累计填报工时"), header);
    caption->setObjectName(QStringLiteral("label_caption"));
    row->addWidget(caption);
    m_hours = new QLabel(header);
    m_hours->setObjectName(QStringLiteral("label_hours"));
    // Sets the colour only, so the font still comes from the header's sheet.
    m_hours->setStyleSheet(QStringLiteral("color:#409cf2;"));
    row->addWidget(m_hours);
    auto *unit = new QLabel(QStringLiteral("小时"), header);
    unit->setObjectName(QStringLiteral("label_unit"));
    row->addWidget(unit);
    row->addSpacing(40);
    m_toggle = approvalrows::moreToggle(header);
    m_toggle->setFixedWidth(90);
    row->addWidget(m_toggle);
    layout->addWidget(header);

    m_list = new CListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent to have
    // it deleted along.
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, the rows are in view in full only when the widget is given
    // openHeight().
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:none;background:#ffffff;}"));
    m_list->hide();
    layout->addWidget(m_list, 1);

    // clicked follows a user's press or click(), not setChecked(): checking the toggle in code
    // would change isOpen() without showing the list or sending signal_open.
    connect(m_toggle, &QPushButton::clicked, this, &CWFQDWidget::on_pushButton_clicked);
}

// May be called again with a newer record. An empty approver, name or state list leaves that part
// of the header as it was, while the hours and the rows are refreshed on every call.
void CWFQDWidget::setData(const WorkHourRecord &record)
{
    m_record = record;
    if (!record.approverPIDList.isEmpty())
        m_avatar->setUserId(record.approverPIDList.first());
    if (!record.approverNameList.isEmpty())
        m_name->setElidedText(record.approverNameList.first());
    if (!record.recordTypeList.isEmpty()) {
        const int state = record.recordTypeList.first();
        // Passed and refused groups get the same finished text here. Any other state keeps the
        // label's former text, which is the constructor's on a new group.
        if (approvalstates::isPending(state)) {
            m_state->setText(QStringLiteral("待审批"));
            m_state->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#f7bc0b;"));
        } else if (state == 2 || state == 3) {
            m_state->setText(QStringLiteral("审批完成"));
            m_state->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#409cf2;"));
        }
    }
    // Six significant digits hide the noise of widening a float: 7.3 prints as 7.3 and not as
    // 7.30000019.
    m_hours->setText(QString::number(double(record.manHaur), 'g', 6));
    rebuildRows();
}

// A group with no state at all counts nothing either. With 7.5 hours filed, a pending or passed
// group gives 7.5 and a refused one 0.
float CWFQDWidget::countedHours() const
{
    if (m_record.recordTypeList.isEmpty() || m_record.recordTypeList.first() == 3)
        return 0;
    return m_record.manHaur;
}

// Three records give 60 + 3 * 50 = 210 while open and 60 while closed. It depends on the toggle
// and the row count, not on the widget's present size.
int CWFQDWidget::openHeight() const
{
    return isOpen() ? kHeaderHeight + kRowHeight * m_list->count() : kHeaderHeight;
}

bool CWFQDWidget::isOpen() const
{
    return m_toggle->isChecked();
}

// Hands the helper two callbacks: one makes an empty row, the other fills a row from its record.
void CWFQDWidget::rebuildRows()
{
    approvalrows::syncRecordLines(
        m_list, m_rows, m_record.recordInfoList, kRowHeight,
        [this] {
            auto *line = new CWFQDItem;
            // Connected where the row is made and not where it is filled, so a refill does not
            // connect it again and one decision is sent once.
            connect(line, &CWFQDItem::signal_decided, this, &CWFQDWidget::signal_decided);
            return line;
        },
        [](QWidget *line, const WorkHourRecord &record) {
            if (auto *recordLine = qobject_cast<CWFQDItem *>(line))
                recordLine->setData(record);
        });
}

// The signal goes out last, so a listener that asks for openHeight() finds the toggle and the list
// already switched.
void CWFQDWidget::on_pushButton_clicked(bool checked)
{
    approvalrows::showOpen(m_toggle, checked);
    m_list->setVisible(checked);
    emit signal_open(checked);
}

// Follows the list from top to bottom, since m_rows is ordered by id and not by position. An item
// missing from the map would give 0.
QList<qint64> CWFQDWidget::rowIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_list->count(); ++i)
        ids << m_rows.key(m_list->item(i));
    return ids;
}

// Returns null for an id without a row; value() leaves the map unchanged when the id is unknown.
CWFQDItem *CWFQDWidget::row(qint64 recordId) const
{
    QListWidgetItem *item = m_rows.value(recordId);
    return item ? qobject_cast<CWFQDItem *>(m_list->itemWidget(item)) : nullptr;
}
