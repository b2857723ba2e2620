#include <company/hr/cxmgstjitemwidget.h>

#include <core/formathelpers.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kReserved = 360;
constexpr int kInsideMinimum = 70;

} // namespace

QString CXmGstjItemWidget::rankColor(int n)
{
    switch (n % 3) {
    case 1:
        return QStringLiteral("#45a8cc");
    case 2:
        return QStringLiteral("#2e64a0");
    default:
        return QStringLiteral("#9fd6cc");
    }
}

int CXmGstjItemWidget::barWidth(float hours, float maximum, int rowWidth)
{
    if (maximum <= 0)
        return 0;
    const double width = double(hours) / double(maximum) * double(rowWidth - kReserved);
    return qMax(0, static_cast<int>(width));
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

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("timewidget"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setFixedSize(0, 34);
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(0, 0, 10, 0);
    m_inner = new QLabel(m_bar);
    m_inner->setObjectName(QStringLiteral("labelInner"));
    m_inner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_inner->setStyleSheet(QStringLiteral("color:#ffffff;font:bold 10pt \"微软雅黑\";"));
    barRow->addWidget(m_inner);
    row->addWidget(m_bar);
    m_outer = new QLabel(this);
    m_outer->setObjectName(QStringLiteral("labelOuter"));
    m_outer->setMaximumWidth(150);
    m_outer->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(153,153,153);"));
    m_outer->hide();
    row->addWidget(m_outer);
    row->addStretch(1);
}

void CXmGstjItemWidget::setRecord(const WorkHourRecord &record)
{
    m_record = record;
    m_title->setText(record.taskTitle);
    m_title->setToolTip(record.taskTitle);
    m_manager->setText(QStringLiteral("负责人：%1").arg(record.taskManagerName));
}

void CXmGstjItemWidget::setMaximum(float maximum)
{
    m_maximum = maximum;
    updateBar();
}

void CXmGstjItemWidget::setRank(int n)
{
    m_bar->setStyleSheet(QStringLiteral("QWidget#timewidget{background-color: %1;}").arg(rankColor(n)));
}

void CXmGstjItemWidget::resizeEvent(QResizeEvent *event)
{
    updateBar();
    QWidget::resizeEvent(event);
}

void CXmGstjItemWidget::updateBar()
{
    if (m_maximum < 0)
        return;
    const int width = barWidth(m_record.manHaur, m_maximum, this->width());
    m_bar->setFixedWidth(width);
    const float hours = m_maximum == 0 ? 0.0f : m_record.manHaur;
    const QString text = QStringLiteral("%1小时").arg(formatDouble(double(hours), 1));
    if (width >= kInsideMinimum) {
        m_inner->setText(text);
        m_inner->show();
        m_outer->hide();
    } else if (hours < 0.00001f) {
        m_inner->hide();
        m_outer->hide();
    } else {
        m_inner->hide();
        m_outer->setText(text);
        m_outer->show();
    }
}
