/*
 * Lays out one row's texts and leaves the bar's colour, length and hour labels to HourBar, telling
 * it how much width the row has left. setRecord fills the texts and keeps the record; setMaximum
 * then passes the record's hours with the maximum to the bar, and each resize passes both again
 * with the new width.
 */
#include <company/hr/cxmgstjitemwidget.h>

#include <company/hr/hourbar.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Sum of the block's fixed 300 px and the two 30 px side margins set in the constructor, so it
// must change with them. A row 960 px wide leaves 600 for the bar.
constexpr int kReserved = 360;

} // namespace

QString CXmGstjItemWidget::rankColor(int n)
{
    return HourBar::rankColor(n);
}

int CXmGstjItemWidget::barWidth(float hours, float maximum, int rowWidth)
{
    return HourBar::width(hours, maximum, rowWidth - kReserved);
}

CXmGstjItemWidget::CXmGstjItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmGstjItemWidget"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kRowHeight);
    setStyleSheet(
        QStringLiteral("CXmGstjItemWidget{background:rgb(249,249,252);border-bottom:1px solid #ebecf0;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(30, 10, 30, 10);
    row->setSpacing(10);

    auto *block = new QWidget(this);
    block->setFixedWidth(300);
    auto *blockRow = new QHBoxLayout(block);
    blockRow->setContentsMargins(0, 0, 0, 0);
    blockRow->setSpacing(10);
    auto *icon = new QLabel(block);
    icon->setFixedSize(36, 36);
    icon->setCursor(Qt::PointingHandCursor);
    icon->setStyleSheet(
        QStringLiteral("image:url(:/style/blue/xiangmu/project_Project list_project_n.png);"));
    blockRow->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(block);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    m_title->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(51,51,51);"));
    m_manager = new QLabel(block);
    m_manager->setObjectName(QStringLiteral("labelManager"));
    m_manager->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(153,153,153);"));
    texts->addWidget(m_title);
    texts->addWidget(m_manager);
    blockRow->addLayout(texts, 1);
    row->addWidget(block);

    m_bar = std::make_unique<HourBar>(this, row, true);
    row->addStretch(1);
}

void CXmGstjItemWidget::setRecord(const WorkHourRecord &record)
{
    // The bar is not redrawn here: call setMaximum afterwards, or the old record's length and
    // hours stay until the next resize.
    m_record = record;
    m_title->setText(record.taskTitle);
    m_title->setToolTip(record.taskTitle);
    m_manager->setText(QStringLiteral("负责人：%1").arg(record.taskManagerName));
}

void CXmGstjItemWidget::setMaximum(float maximum)
{
    m_maximum = maximum;
    m_bar->show(m_record.manHaur, m_maximum, width() - kReserved);
}

// Defined here because unique_ptr needs the complete HourBar to delete it, and the header only
// declares it.
CXmGstjItemWidget::~CXmGstjItemWidget() = default;

QWidget *CXmGstjItemWidget::bar() const
{
    return m_bar->bar();
}

QLabel *CXmGstjItemWidget::innerLabel() const
{
    return m_bar->inner();
}

QLabel *CXmGstjItemWidget::outerLabel() const
{
    return m_bar->beside();
}

void CXmGstjItemWidget::setRank(int n)
{
    m_bar->setRank(n);
}

void CXmGstjItemWidget::resizeEvent(QResizeEvent *event)
{
    // width() is already the new width here. Before the first setMaximum the maximum passed is -1.
    m_bar->show(m_record.manHaur, m_maximum, width() - kReserved);
    QWidget::resizeEvent(event);
}
