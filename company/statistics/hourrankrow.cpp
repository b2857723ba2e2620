/*
 * Builds a framed row and hands its layout to a HourBar made late, in addBar(). Both a new maximum
 * and a resize end in updateBar(), which asks the subclass for hours() afresh. Until addBar() has
 * run, ranks and updates are dropped, not stored.
 */
#include <company/statistics/hourrankrow.h>

#include <company/hr/hourbar.h>

#include <QHBoxLayout>

HourRankRow::HourRankRow(QWidget *parent, const QString &frameName, int reserved)
    : QWidget(parent)
    , m_reserved(reserved)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    m_frame->setObjectName(frameName);
    m_frame->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_frame);
    m_row = new QHBoxLayout(m_frame);
}

HourRankRow::~HourRankRow() = default;

void HourRankRow::addBar(bool beside, bool styled)
{
    m_bar = std::make_unique<HourBar>(m_frame, m_row, beside, styled);
    m_row->addStretch(1);
}

void HourRankRow::setMaxHours(float maximum)
{
    m_maximum = maximum;
    updateBar();
}

void HourRankRow::setRank(int position)
{
    if (m_bar)
        m_bar->setRank(position);
}

void HourRankRow::updateBar()
{
    // A row 1300 wide with 500 reserved gives a full bar 800.
    if (m_bar)
        m_bar->show(hours(), m_maximum, width() - m_reserved);
}

// Needs addBar() first, as do barLabel() and besideLabel().
QWidget *HourRankRow::bar() const
{
    return m_bar->bar();
}

QLabel *HourRankRow::barLabel() const
{
    return m_bar->inner();
}

QLabel *HourRankRow::besideLabel() const
{
    return m_bar->beside();
}

void HourRankRow::resizeEvent(QResizeEvent *event)
{
    updateBar();
    QWidget::resizeEvent(event);
}
