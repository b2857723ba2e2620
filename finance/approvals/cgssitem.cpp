/*
 * Shows one work-hour record as a row: up to two approvers with their states, then the project
 * title and the hours. The constructor builds both approver boxes with sample texts, and setRecord
 * later overwrites them from the record's parallel lists. The static stateText and stateStyle
 * supply wording and colour for a state, and the box builder uses the latter as well.
 */
#include <finance/approvals/cgssitem.h>

#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Builds one approver column and hands its three changeable parts back through the reference
// parameters, so one function serves both approvers. `prefix` keeps the object names apart: "one"
// gives "label_one_header", "two" gives "label_two_header".
QWidget *approverBox(QWidget *parent, const char *name, const char *prefix, CLabel *&header,
    CElidedLabel *&nameLabel, QLabel *&status)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(171);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(6);
    header = new CLabel(box);
    header->setObjectName(QStringLiteral("label_%1_header").arg(QLatin1String(prefix)));
    header->setFixedSize(30, 30);
    header->setStyleSheet(QStringLiteral("image: url(:/style/blue/team/team_task_xinjian_head_n.png);"));
    nameLabel = new CElidedLabel(box);
    nameLabel->setObjectName(QStringLiteral("label_%1_name").arg(QLatin1String(prefix)));
    nameLabel->setMaximumHeight(30);
    nameLabel->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    nameLabel->setElidedText(QStringLiteral("姓名"));
    status = new QLabel(QStringLiteral("审批中"), box);
    status->setObjectName(QStringLiteral("label_%1_status").arg(QLatin1String(prefix)));
    status->setStyleSheet(CGSSItem::stateStyle(1));
    row->addWidget(header);
    row->addWidget(nameLabel, 1);
    row->addWidget(status);
    return box;
}

} // namespace

CGSSItem::CGSSItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CGSSItem"));
    resize(826, 58);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    // The #widget selector limits the background and top border to the frame; without it the child
    // widgets would take them too.
    frame->setStyleSheet(
        QStringLiteral("QWidget#widget{background:#ffffff;border-top:1px solid rgb(219,219,219);}"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(20, 1, 20, 0);
    row->setSpacing(19);
    row->addWidget(approverBox(frame, "widget_2", "one", m_oneHeader, m_oneName, m_oneStatus));
    row->addWidget(approverBox(frame, "widget_5", "two", m_twoHeader, m_twoName, m_twoStatus));
    auto *project = new QWidget(frame);
    project->setObjectName(QStringLiteral("widget_3"));
    // The font and grey set here carry over to the three labels inside; the hours label replaces
    // only the colour.
    project->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    auto *projectRow = new QHBoxLayout(project);
    projectRow->setContentsMargins(80, 0, 0, 0);
    m_project = new CElidedLabel(project);
    m_project->setObjectName(QStringLiteral("label_5"));
    m_project->setElidedText(QStringLiteral("项目名称A"));
    m_hours = new QLabel(QStringLiteral("24"), project);
    m_hours->setObjectName(QStringLiteral("label_6"));
    m_hours->setFixedWidth(30);
    m_hours->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hours->setStyleSheet(QStringLiteral("color:#409cf2;"));
    auto *unit = new QLabel(QStringLiteral("小时"), project);
    unit->setObjectName(QStringLiteral("label_7"));
    unit->setFixedWidth(35);
    projectRow->addWidget(m_project, 1);
    projectRow->addWidget(m_hours);
    projectRow->addWidget(unit);
    row->addWidget(project, 1);
}

QString CGSSItem::stateText(int state)
{
    // States 0 and 1 read the same, both still waiting. An unknown state gives an empty text, in
    // line with the empty style from stateStyle.
    switch (state) {
    case 0:
    case 1:
        return QStringLiteral("审批中");
    case 2:
        return QStringLiteral("已通过");
    case 3:
        return QStringLiteral("已驳回");
    default:
        return QString();
    }
}

QString CGSSItem::stateStyle(int state)
{
    const char *colors[] = {"#f7bc0b", "#f7bc0b", "#409cf2", "#fc4c45"};
    // The state is used directly as an index into the four colours, so this range has to change
    // together with the table. State 3 picks the last entry, #fc4c45.
    if (state < 0 || state > 3)
        return QString();
    return QStringLiteral("font: 14px \"微软雅黑\";color: %1; ").arg(QLatin1String(colors[state]));
}

// Fills the row from lists in which the same position belongs to the same approver. Each list is
// tested on its own before it is read, since first() and last() must not be called on an empty
// list. Where a list is empty, the matching label keeps what it showed before.
void CGSSItem::setRecord(const WorkHourRecord &record)
{
    m_record = record;
    if (!record.approverPIDList.isEmpty())
        m_oneHeader->setUserId(record.approverPIDList.first());
    if (!record.approverNameList.isEmpty())
        m_oneName->setElidedText(record.approverNameList.first());
    if (!record.recordTypeList.isEmpty()) {
        m_oneStatus->setText(stateText(record.recordTypeList.first()));
        m_oneStatus->setStyleSheet(stateStyle(record.recordTypeList.first()));
    }
    // The number of approver ids alone decides whether the second column shows. With three or more
    // ids the last one is taken, so those in between do not appear.
    const bool second = record.approverPIDList.size() >= 2;
    // Only the contents are hidden, not their box. The box keeps its fixed 171 pixels, so the
    // project column starts at the same place in rows with one approver and with two.
    m_twoHeader->setVisible(second);
    m_twoName->setVisible(second);
    m_twoStatus->setVisible(second);
    if (second) {
        m_twoHeader->setUserId(record.approverPIDList.last());
        // last() of a one-entry list would be the first approver's name, hence the test for two
        // entries; the states below follow the same rule.
        if (record.approverNameList.size() >= 2)
            m_twoName->setElidedText(record.approverNameList.last());
        if (record.recordTypeList.size() >= 2) {
            m_twoStatus->setText(stateText(record.recordTypeList.last()));
            m_twoStatus->setStyleSheet(stateStyle(record.recordTypeList.last()));
        }
    }
    m_project->setElidedText(record.taskTitle);
    // The 'g' format with six significant digits drops trailing zeros: 8 hours show as "8" and
    // seven and a half as "7.5".
    m_hours->setText(QString::number(static_cast<double>(record.manHaur), 'g', 6));
}

QWidget *CGSSItem::part(const QString &objectName) const
{
    // Searches all levels below the row and returns null when no child has the name.
    return findChild<QWidget *>(objectName);
}
