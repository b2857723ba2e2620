/*
 * Builds two cards of figures beside a frame for the calendar and fills them from replies of
 * CDepartmentManager. The constructor creates the labels through addValue, which files each in
 * m_values under its Value, and connects to the manager last. After that requestDay keeps the
 * request's tag and sets the badges, onResponseGetTdcyGstj stores a matching reply in m_stat, and
 * writeLabels turns m_stat into text when m_draw runs it. Badges therefore change at once, the
 * figures after the reply.
 */
#include <company/hr/cworkhourstatbase.h>

#include <company/hr/hrforms.h>
#include <core/formathelpers.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/deferredwork.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char kBadgeStyle[] = "QLabel{background:#ffffff;border:1px solid #ebecf0;color:#666666;"
                           "font:16px \"微软雅黑\";}";

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:#999999;font:12px \"微软雅黑\";"));
    return label;
}

} // namespace

QString CWorkHourStatBase::hoursText(float hours)
{
    return QStringLiteral("%1小时").arg(formatDouble(double(hours), 1));
}

QString CWorkHourStatBase::dayHoursText(float hours)
{
    return hours == 0.0f ? QStringLiteral("未填写") : hoursText(hours);
}

QString CWorkHourStatBase::ratioText(float ratio)
{
    if (ratio > 0)
        return QStringLiteral("↑%1%").arg(formatDouble(double(ratio), 2));
    // Zero comes here too, so an unchanged ratio shows the down arrow. A ratio of -3.5 is passed
    // on as 3.5, since the arrow already carries the sign. Negating 0 gives negative zero, which
    // may print with a minus sign; adding 0.0 makes it plain zero.
    return QStringLiteral("↓%1%").arg(formatDouble(-double(ratio) + 0.0, 2));
}

QString CWorkHourStatBase::dayText(const QDate &date)
{
    // The offset is fixed text and no time zone conversion takes place: day 5 of month 3 is
    // written as 03-05 whatever the machine's zone. The date should be valid, because QDate
    // returns 0 for the parts of an invalid one.
    return QString::asprintf("%4d-%02d-%02dT00:00:00.000+0800", date.year(), date.month(), date.day());
}

CWorkHourStatBase::CWorkHourStatBase(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_draw(new DeferredWork(this, [this] { writeLabels(); }))
{
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(20);
    // The selectors match the subclass by its class name, so renaming CGrGstjWidget or
    // CTeamWDGSPage without changing the string here loses the background.
    if (compact) {
        setStyleSheet(QStringLiteral("CGrGstjWidget{background:#f8f8f8;}"));
        row->setContentsMargins(0, 0, 0, 42);
    } else {
        setStyleSheet(QStringLiteral("CTeamWDGSPage{background:rgb(237,239,245);}"));
        row->setContentsMargins(40, 30, 40, 30);
    }
    m_calendarFrame = new QWidget(this);
    m_calendarFrame->setObjectName(QStringLiteral("calendarFrame"));
    m_calendarFrame->setAttribute(Qt::WA_StyledBackground);
    m_calendarFrame->setStyleSheet(QStringLiteral("#calendarFrame{background:#ffffff;}"));
    if (compact)
        m_calendarFrame->setFixedSize(320, 390);
    else
        m_calendarFrame->setMinimumSize(360, 400);
    // The subclass adds its calendar through calendarFrame()->layout(), so this layout must exist
    // before its constructor body runs; otherwise layout() returns null.
    auto *frameLayout = new QVBoxLayout(m_calendarFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // The compact frame has a fixed size and needs no stretch; on the page, spare width is shared
    // 3 to 2 with the statistics.
    row->addWidget(m_calendarFrame, compact ? 0 : 3, Qt::AlignTop);
    row->addWidget(buildStatistics(compact), 2, Qt::AlignTop);

    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_memberHourTotals, this,
        &CWorkHourStatBase::onResponseGetTdcyGstj);
}

QWidget *CWorkHourStatBase::buildStatistics(bool compact)
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("statisticsWidget"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact ? 10 : 16);
    // The dialog beside its calendar has room for two totals of up to five
    // digits at 18 px; the page has more.
    const int bigPx = compact ? 18 : 20;
    const int smallPx = 16;

    auto *top = new QWidget(column);
    top->setObjectName(QStringLiteral("topCard"));
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral("#topCard{background:#ffffff;border-bottom:1px solid #ebecf0;}"));
    top->setMinimumHeight(compact ? 110 : 130);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(20, 10, 20, 10);
    topRow->setSpacing(20);
    m_avatar = new CLabel(top);
    m_avatar->setObjectName(QStringLiteral("labelHead"));
    m_avatar->setFixedSize(35, 35);
    m_avatar->setStyleSheet(
        QStringLiteral("QLabel#labelHead{image:url(:/style/blue/Project_details_file/avatar.png);}"));
    topRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    addValue(topRow, Total, QStringLiteral("累计工时统计"), bigPx);
    addValue(topRow, TotalOvertime, QStringLiteral("累计加班统计"), bigPx);
    layout->addWidget(top);

    auto *second = new QWidget(column);
    second->setObjectName(QStringLiteral("secondCard"));
    second->setAttribute(Qt::WA_StyledBackground);
    second->setStyleSheet(QStringLiteral("#secondCard{background:#ffffff;}"));
    auto *secondColumn = new QVBoxLayout(second);
    secondColumn->setContentsMargins(20, 16, 20, 16);
    secondColumn->setSpacing(16);
    auto badgeRow = [&](QLabel *&badge, Value hours, const QString &hoursTitle, Value overtime,
                        const QString &overtimeTitle) {
        auto *line = new QHBoxLayout;
        line->setSpacing(20);
        badge = new QLabel(second);
        badge->setFixedSize(44, 40);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QString::fromUtf8(kBadgeStyle));
        line->addWidget(badge);
        addValue(line, hours, hoursTitle, smallPx);
        addValue(line, overtime, overtimeTitle, smallPx);
        secondColumn->addLayout(line);
    };
    badgeRow(m_dayBadge, Day, QStringLiteral("当日工时统计"), DayOvertime, QStringLiteral("当日加班统计"));
    m_dayBadge->setObjectName(QStringLiteral("labelDay"));
    badgeRow(
        m_monthBadge, Month, QStringLiteral("本月工时统计"), MonthOvertime, QStringLiteral("本月加班统计"));
    m_monthBadge->setObjectName(QStringLiteral("labelMonth"));
    auto *ratioRow = new QHBoxLayout;
    // 64 is the badge's 44 px plus the row spacing of 20, which puts the ratio under the hours
    // column.
    ratioRow->setContentsMargins(64, 0, 0, 0);
    addValue(ratioRow, Ratio, QStringLiteral("与上月同期相比"), smallPx);
    secondColumn->addLayout(ratioRow);
    layout->addWidget(second);
    layout->addStretch(1);
    return column;
}

QLabel *CWorkHourStatBase::addValue(QHBoxLayout *row, Value value, const QString &title, int valuePx)
{
    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    // The badge rows and the ratio row are not yet in a card when this runs, so parentWidget() is
    // null and their labels start without a parent. Adding the row to the card's column afterwards
    // gives them one, so that step must follow.
    auto *label = new QLabel(row->parentWidget());
    label->setObjectName(QStringLiteral("value%1").arg(int(value)));
    label->setStyleSheet(QStringLiteral("color:#333333;font:%1px \"微软雅黑\";").arg(valuePx));
    // As wide as the longest figure it is likely to show, in its own font.
    label->ensurePolished();
    // ensurePolished applies the style sheet's font first; without it the text would be measured
    // in the default font. The result is at least 90 px.
    label->setMinimumWidth(qMax(90, label->fontMetrics().horizontalAdvance(hoursText(99999.9f)) + 2));
    block->addWidget(label);
    block->addWidget(titleLabel(title, row->parentWidget()));
    row->addLayout(block, 1);
    m_values[value] = label;
    return label;
}

void CWorkHourStatBase::requestDay(qint64 companyId, qint64 personId, const QDate &date)
{
    const QString day = dayText(date);
    m_asked = CDepartmentManager::instance()->GetAttendanceCount(companyId, personId, day);
    m_dayBadge->setText(QStringLiteral("%1日").arg(date.day()));
    m_monthBadge->setText(QStringLiteral("%1月").arg(date.month()));
}

void CWorkHourStatBase::onResponseGetTdcyGstj(
    const QVariantMap &asked, bool ok, const WorkHourStatBean &totals)
{
    // A failed reply leaves m_stat and the labels as they were. The comparison is on parameters,
    // so of two equal requests either reply is taken.
    if (asked != m_asked || !ok)
        return;
    m_stat = totals;
    m_draw->schedule();
}

void CWorkHourStatBase::writeLabels()
{
    m_values[Total]->setText(hoursText(m_stat.sumHaur));
    m_values[TotalOvertime]->setText(hoursText(m_stat.overtimeHaur));
    // Day alone shows a zero as 未填写; DayOvertime at 0 is still written as hours.
    m_values[Day]->setText(dayHoursText(m_stat.sumDay));
    m_values[DayOvertime]->setText(hoursText(m_stat.overtimeDay));
    m_values[Month]->setText(hoursText(m_stat.sumMonth));
    m_values[MonthOvertime]->setText(hoursText(m_stat.overtimeMonth));
    m_values[Ratio]->setText(ratioText(m_stat.ratio));
}
