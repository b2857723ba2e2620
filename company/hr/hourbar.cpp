/*
 * Shows a row's hours as a bar and decides which of two labels carries the figure. The constructor
 * adds the widgets to the caller's layout with a bar of zero width; show then sets length and
 * text, and setRank sets the colour independently of both. Qt parents own the widgets, and this
 * object just keeps pointers to them.
 */
#include <company/hr/hourbar.h>

#include <core/formathelpers.h>

#include <QBoxLayout>
#include <QLabel>
#include <QWidget>

QString HourBar::rankColor(int n)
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

int HourBar::width(float hours, float maximum, int room)
{
    if (maximum <= 0)
        return 0;
    // 5 hours against a maximum of 8 in 300 pixels give 187.5, cut to 187. There is no upper
    // limit: hours above the maximum make a bar longer than the room.
    const double width = double(hours) / double(maximum) * double(room);
    return qMax(0, static_cast<int>(width));
}

QString HourBar::labelRules()
{
    return QStringLiteral(
        "QLabel#timelabel{color:#ffffff;font:bold 10pt \"微软雅黑\";background:transparent;}"
        "QLabel#timeexlabel{font:14px \"微软雅黑\";color:rgb(153,153,153);}");
}

HourBar::HourBar(QWidget *parent, QBoxLayout *row, bool beside, bool styled)
{
    m_bar = new QWidget(parent);
    m_bar->setObjectName(QStringLiteral("timewidget"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setFixedSize(0, 34);
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(0, 0, 10, 0);
    m_inner = new QLabel(m_bar);
    m_inner->setObjectName(QStringLiteral("timelabel"));
    m_inner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (styled)
        m_inner->setStyleSheet(
            QStringLiteral("color:#ffffff;font:bold 10pt \"微软雅黑\";background:transparent;"));
    barRow->addWidget(m_inner);
    row->addWidget(m_bar);
    if (beside) {
        m_beside = new QLabel(parent);
        m_beside->setObjectName(QStringLiteral("timeexlabel"));
        m_beside->setMaximumWidth(150);
        if (styled)
            m_beside->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(153,153,153);"));
        m_beside->hide();
        row->addWidget(m_beside);
    }
}

void HourBar::show(float hours, float maximum, int room)
{
    if (maximum < 0)
        return;
    const int barWidth = width(hours, maximum, room);
    m_bar->setFixedWidth(barWidth);
    // With a maximum of 0 the bar has no length, so the figure is forced to zero to agree with it.
    const float shown = maximum == 0 ? 0.0f : hours;
    const QString text = QStringLiteral("%1小时").arg(formatDouble(double(shown), 1));
    // In 300 pixels with a maximum of 8, 5 hours give 187 pixels and the text goes inside; 1 hour
    // gives 37, below kInsideMinimum, and it goes beside.
    if (!m_beside || barWidth >= kInsideMinimum) {
        m_inner->setText(text);
        m_inner->show();
        if (m_beside)
            m_beside->hide();
    } else if (shown < 0.00001f) {
        // A row without hours shows neither label. The comparison uses a small limit because the
        // value is a float.
        m_inner->hide();
        m_beside->hide();
    } else {
        m_inner->hide();
        m_beside->setText(text);
        m_beside->show();
    }
}

void HourBar::setRank(int n)
{
    // A new sheet restyles the bar: only when the colour changes (a row
    // refilled as its list scrolls often keeps it).
    const QString sheet = QStringLiteral("QWidget#timewidget{background-color: %1;}").arg(rankColor(n));
    if (m_bar->styleSheet() != sheet)
        m_bar->setStyleSheet(sheet);
}
