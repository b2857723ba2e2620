/*
 * Turns three combo boxes into a year and month pair. The numbers are read from the data stored
 * with each item, not from its text, so the texts can change freely. The kind decides which of the
 * other two boxes is shown and which counts in period().
 */
#include <widgets/filters/cperiodfilter.h>

#include <QComboBox>
#include <QHBoxLayout>

namespace {

const char kBoxStyle[] = "QComboBox{background:#f8f8fc;border:1px solid #dbdbdb;border-radius:2px;"
                         "font:14px \"微软雅黑\";color:#666666;padding-left:10px;}"
                         "QComboBox::drop-down{width:30px;border:none;}"
                         "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
                         "QComboBox::down-arrow:hover{image:url(:/style/blue/signin/drop_down_icon.png);}";

} // namespace

QComboBox *CPeriodFilter::makeBox(QWidget *parent, const char *objectName, int minWidth)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setMinimumSize(minWidth, 36);
    box->setStyleSheet(QString::fromUtf8(kBoxStyle));
    return box;
}

CPeriodFilter::CPeriodFilter(
    const QStringList &kindTexts, Arrangement arrangement, QWidget *parent, const QDate &today)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("periodFilter"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);
    m_kind = makeBox(this, "filterComboBox", 180);
    m_year = makeBox(this, "yearComboBox", 120);
    m_month = makeBox(this, "monthComboBox", 120);
    m_row->addWidget(m_kind);
    if (arrangement == KindApart)
        m_row->addStretch(1);
    m_row->addWidget(m_year);
    m_row->addWidget(m_month);

    // The index is stored as the kind that period() tests; a missing text leaves an empty entry.
    for (int i = 0; i < 3; ++i)
        m_kind->addItem(kindTexts.value(i), i);
    // Newest first: the first item added to an empty box becomes current, so the year of today is
    // chosen.
    for (int y = today.year(); y >= 2010; --y)
        m_year->addItem(QStringLiteral("%1年").arg(y), y);
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(QStringLiteral("%1月").arg(m), m);
    // Months count from 1 and rows from 0: March is row 2.
    m_month->setCurrentIndex(today.month() - 1);
    m_year->hide();
    m_month->hide();

    // Connected once filled, so that filling raises nothing.
    connect(m_kind, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CPeriodFilter::onKindChanged);
    for (QComboBox *box : {m_year, m_month})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPeriodFilter::signal_periodChanged);
}

int CPeriodFilter::kind() const
{
    return m_kind->currentData().toInt();
}

// A hidden box keeps its value but reports 0: kind 1 with 2023 and May chosen gives year 2023,
// month 0.
CPeriodFilter::Period CPeriodFilter::period() const
{
    const int chosen = kind();
    Period out;
    out.year = chosen >= 1 ? m_year->currentData().toInt() : 0;
    out.month = chosen == 2 ? m_month->currentData().toInt() : 0;
    return out;
}

void CPeriodFilter::insertBeforeYear(QWidget *widget)
{
    // The position is looked up on each call, so widgets inserted one after another stand in the
    // order of the calls.
    m_row->insertWidget(m_row->indexOf(m_year), widget);
}

void CPeriodFilter::onKindChanged()
{
    // The year and month boxes are not reset, so returning to a kind brings back the values chosen
    // before.
    const int chosen = kind();
    m_year->setVisible(chosen != 0);
    m_month->setVisible(chosen == 2);
    emit signal_periodChanged();
}
