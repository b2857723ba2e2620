/*
 * Shows the attendance of one day or one month, with a department filter and an export for
 * administrators. The mode buttons, the date, the department box, activation and fresh company
 * details all lead to requestList(), which builds a Query from the controls and the user's role,
 * skips it if it equals the last one sent, and passes the result of the request to the table.
 * setMode() resets the date silently, so the click handlers ask once themselves afterwards.
 * Exports run apart from this: their keys wait in m_exports until the downloader reports the end.
 */
#include <company/statistics/cteamkqtjpage.h>

#include <company/hr/hrforms.h>
#include <company/statistics/ckqtablewidget.h>
#include <company/teampages/cteampagefactory.h>
#include <core/formathelpers.h>
#include <core/records/taskbo.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/ctools.h>
#include <widgets/deferredwork.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ORV_TEAM_PAGE(QStringLiteral("CTeamKqtjPage"), CTeamKqtjPage);

namespace {

// Shared by both mode buttons. modeButton() appends the corner rules of each, which set other
// properties and so add to these.
const char kModeStyle[] = "QPushButton{background:#ffffff;color:#999999;border:1px solid #dbdbdb;"
                          "font:12px \"微软雅黑\";}"
                          "QPushButton:hover,QPushButton:checked{background:#73bbff;color:#ffffff;}";

} // namespace

CTeamKqtjPage::CTeamKqtjPage(QWidget *parent)
    : QWidget(parent)
    , m_fillDepartments(new DeferredWork(this, [this] { fillDepartments(); }))
{
    setObjectName(QStringLiteral("CTeamKqtjPage"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(600);
    setStyleSheet(QStringLiteral("CTeamKqtjPage{background:rgb(237,239,245);}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolWidget"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(87);
    bar->setStyleSheet(
        QStringLiteral("#toolWidget{background:#ffffff;border:1px solid #ebecf0;border-bottom:none;}"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(30, 20, 30, 30);
    barRow->setSpacing(20);
    auto modeButton = [bar](const char *name, const QString &text, const char *corners) {
        auto *button = new QPushButton(text, bar);
        button->setObjectName(QString::fromLatin1(name));
        // No button group ties the two buttons together. A click on the one already checked
        // unchecks it for a moment, and setMode() then sets the state of both.
        button->setCheckable(true);
        button->setFixedSize(86, 36);
        button->setCursor(Qt::PointingHandCursor);
        // The shared rules contain a font name outside Latin-1 and need fromUtf8(); the corner
        // rules are plain ASCII.
        button->setStyleSheet(QString::fromUtf8(kModeStyle) + QLatin1String(corners));
        return button;
    };
    m_day = modeButton("btnDayKq", QStringLiteral("每日出勤"),
        "QPushButton{border-top-left-radius:5px;border-bottom-left-radius:5px;}");
    m_month = modeButton("btnMonthKq", QStringLiteral("月度考勤"),
        "QPushButton{border-top-right-radius:5px;border-bottom-right-radius:5px;}");
    auto *modes = new QHBoxLayout;
    modes->setSpacing(0);
    modes->addWidget(m_day);
    modes->addWidget(m_month);
    barRow->addLayout(modes);
    barRow->addStretch(1);
    m_departments = hrforms::selector(bar, "bmComboBox", 150);
    m_departments->setMaximumWidth(180);
    m_departments->view()->setTextElideMode(Qt::ElideRight);
    m_date = new CDateSelectWidget(bar);
    m_date->setObjectName(QStringLiteral("kqsjWidget"));
    m_date->setMinimumSize(180, 38);
    m_date->setMaximumSize(220, 38);
    m_export = new QPushButton(QStringLiteral("导出Excel"), bar);
    m_export->setObjectName(QStringLiteral("exportExcelButton"));
    m_export->setFixedSize(90, 34);
    m_export->setCursor(Qt::PointingHandCursor);
    m_export->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;font:14px \"微软雅黑\";"
                       "border:none;border-radius:3px;}"
                       "QPushButton:hover{background:#73bbff;}"));
    barRow->addWidget(m_departments);
    barRow->addWidget(m_date);
    barRow->addWidget(m_export);
    column->addWidget(bar);

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("descriptWidget"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setFixedHeight(60);
    band->setStyleSheet(
        QStringLiteral("#descriptWidget{background:rgba(248,248,248,1);border:1px solid #ebecf0;}"));
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(30, 0, 30, 0);
    m_description = new QLabel(band);
    m_description->setObjectName(QStringLiteral("kqDescriptLabel"));
    m_description->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgba(136,136,136,1);"));
    bandRow->addWidget(m_description);
    column->addWidget(band);

    auto *tableFrame = new QWidget(this);
    tableFrame->setObjectName(QStringLiteral("tableWidget"));
    tableFrame->setAttribute(Qt::WA_StyledBackground);
    tableFrame->setStyleSheet(
        QStringLiteral("#tableWidget{background:#ffffff;border:1px solid #ebecf0;border-top:none;}"));
    auto *tableColumn = new QVBoxLayout(tableFrame);
    tableColumn->setContentsMargins(1, 0, 1, 1);
    m_table = new CKqTableWidget(tableFrame);
    m_table->setObjectName(QStringLiteral("kqTableWidget"));
    tableColumn->addWidget(m_table);
    column->addWidget(tableFrame, 1);

    m_date->setStepButtonsVisible(false);
    m_departments->addItem(QStringLiteral("按部门查看"), 0);
    // Has to follow the creation of the buttons, description, table and date, all of which
    // setMode() uses. It precedes the connections, so building the page sends no request.
    setMode(false);
    connect(m_day, &QPushButton::clicked, this, &CTeamKqtjPage::onBtnDayClicked);
    connect(m_month, &QPushButton::clicked, this, &CTeamKqtjPage::onBtnMonthClicked);
    connect(m_date, &CDateSelectWidget::signal_dateChanged, this, &CTeamKqtjPage::onKqsjChanged);
    connect(m_departments, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CTeamKqtjPage::currentBmChanged);
    connect(m_export, &QPushButton::clicked, this, &CTeamKqtjPage::onBtnExportExcelClicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamKqtjPage::onResponseGetProjectDetial);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist, this,
        &CTeamKqtjPage::onResponseGetDepartmentList);
    // Queued: the worker reports on its own thread.
    connect(CDownLoader::instance(), &CDownLoader::signal_itemfinished, this,
        &CTeamKqtjPage::onDownloadFinished, Qt::QueuedConnection);
}

// Each call returns the date to today, also when the mode stays the same. It sends no request; a
// caller that wants new data calls requestList() afterwards.
void CTeamKqtjPage::setMode(bool month)
{
    // Setting the date would otherwise run onKqsjChanged() and send a query while the mode is only
    // half switched.
    const QSignalBlocker blocker(m_date);
    // The buttons come first because updateDescription() reads the mode from m_month, as
    // requestList() does later.
    m_day->setChecked(!month);
    m_month->setChecked(month);
    updateDescription();
    m_table->setDayMode(!month);
    const QDate today = serviceToday();
    m_date->setDate(today, true);
    m_date->setCalendarSelectedDate(today);
    m_date->setSelectType(month);
}

// Goes back to the daily view of today and asks for nothing yet; activate() sends the first query
// of the new company. m_exports is kept, so a download begun for the former company still reports
// its end.
void CTeamKqtjPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    setMode(false);
    m_table->setTeamId(id);
    // The next filter change always asks.
    m_hasLast = false;
    m_fillDepartments->schedule();
}

// Changes visibility only. requestList() checks the role again itself, so the value of a hidden
// department box does not enter a member's query.
void CTeamKqtjPage::showRoleControls()
{
    const bool administrator = CTeamManager::instance()->myTeamRole(teamId);
    m_departments->setVisible(administrator);
    m_export->setVisible(administrator);
}

void CTeamKqtjPage::activate()
{
    showRoleControls();
    updateDescription();
    requestList(true);
}

void CTeamKqtjPage::onResponseGetProjectDetial(qlonglong id)
{
    if (id != teamId || !isVisible())
        return;
    showRoleControls();
    updateDescription();
    // Not forced, so unchanged details cause no second request. A changed role does: an
    // administrator's query has member id 0 and a member's query never has, so the two always
    // differ.
    requestList(false);
}

void CTeamKqtjPage::onResponseGetDepartmentList(qlonglong id)
{
    if (id == teamId)
        m_fillDepartments->schedule();
}

void CTeamKqtjPage::fillDepartments()
{
    // Keeps the refill from reaching currentBmChanged(), which would send a query for each passing
    // change of the index.
    const QSignalBlocker blocker(m_departments);
    // Must be read before clear() removes the item that holds it.
    const qint64 chosen = m_departments->currentData().toLongLong();
    m_departments->clear();
    m_departments->addItem(QStringLiteral("按部门查看"), 0);
    QList<MemberGroupBean> departments;
    if (CDepartmentManager::instance()->departmentList(teamId, departments)) {
        for (const MemberGroupBean &department : qAsConst(departments))
            m_departments->addItem(department.name, department.id);
    }
    const int index = m_departments->findData(chosen);
    // The index is -1 when the former choice is gone from the list; the first entry, all
    // departments, is taken instead.
    m_departments->setCurrentIndex(index < 0 ? 0 : index);
}

void CTeamKqtjPage::onBtnDayClicked()
{
    setMode(false);
    // Needed because setMode() blocks the signal of the date, so nothing else asks after the
    // switch.
    requestList(false);
}

void CTeamKqtjPage::onBtnMonthClicked()
{
    setMode(true);
    requestList(false);
}

void CTeamKqtjPage::onKqsjChanged()
{
    requestList(false);
}

void CTeamKqtjPage::currentBmChanged(int index)
{
    Q_UNUSED(index)
    requestList(false);
}

// The text depends on both role and mode, so this runs again whenever either may have changed:
// from setMode(), activate() and the arrival of company details.
void CTeamKqtjPage::updateDescription()
{
    const bool administrator = CTeamManager::instance()->myTeamRole(teamId);
    const bool month = m_month->isChecked();
    if (month)
        m_description->setText(administrator ? QStringLiteral("可查每位成员的每月出勤统计")
                                             : QStringLiteral("可查自己的每月出勤统计"));
    else
        m_description->setText(administrator ? QStringLiteral("可查每位成员的每日签到出勤情况")
                                             : QStringLiteral("可查自己的每日签到出勤情况"));
}

// A hidden page sends nothing unless forced. Force also skips the comparison with the last query,
// so activate() fetches fresh data for an unchanged selection.
void CTeamKqtjPage::requestList(bool force)
{
    if (!isVisible() && !force)
        return;
    Query query;
    query.month = m_month->isChecked();
    if (CTeamManager::instance()->myTeamRole(teamId)) {
        // The id 0 from the first entry stands for all departments; memberId stays 0 for an
        // administrator.
        query.departmentId = m_departments->currentData().toLongLong();
    } else {
        TaskBo company;
        // The query needs the user's entry in this company, not the user id itself. If the company
        // cannot be found, memberId keeps its 0 and the check below ends the request.
        if (CTeamManager::instance()->teamById(company, teamId))
            query.memberId = company.memberEntryValue(CUserManager::instance()->currentUserId());
        // Without the member's own entry the question would be about the
        // whole company: ask nothing, the card stays empty.
        if (query.memberId == 0)
            return;
    }
    query.date = m_date->currentDate();
    // Clicking the daily button twice on the same day gives two equal queries, and the second is
    // not sent. The date is compared in full, day included, in monthly mode too.
    if (!force && m_hasLast && query == m_last)
        return;
    m_last = query;
    m_hasLast = true;
    m_table->expectReply(CDepartmentManager::instance()->ListTaskAttendanceStatistics(
        teamId, query.date, query.month ? 1 : 0, query.departmentId, query.memberId));
}

void CTeamKqtjPage::onBtnExportExcelClicked()
{
    const QDate date = m_date->currentDate();
    const bool month = m_hasLast && m_last.month;
    // For 5 March 2024 the name begins with 202403 in monthly mode and with 20240305 in daily
    // mode.
    const QString fileName = month
        ? QStringLiteral("%1 月度考勤.xls").arg(date.toString(QStringLiteral("yyyyMM")))
        : QStringLiteral("%1 每日出勤.xls").arg(date.toString(QStringLiteral("yyyyMMdd")));
    const QString path = chooseSaveFilePath(fileName);
    // With no path chosen the export ends here, before anything is sent.
    if (path.isEmpty())
        return;
    AttendanceExport request;
    request.companyId = teamId;
    request.wholeMonth = month;
    request.departmentId = m_departments->currentData().toLongLong();
    request.day = date;
    // An empty key means the download did not start, and the tip appears at once. Otherwise the
    // key is stored after the call, which is early enough even for a download that ends
    // immediately: the finish signal is queued and reaches this thread only after this method has
    // returned.
    const QString key = CDownLoader::instance()->downTaskAttendanceStatisticsExcel(request, path);
    if (key.isEmpty())
        CTools::showTip(QStringLiteral("导出失败，请稍后重试"));
    else
        m_exports.insert(key);
}

void CTeamKqtjPage::onDownloadFinished(const QString &key, bool ok, const QString &refusal)
{
    // The downloader is shared, so the signal also comes for downloads started elsewhere; remove()
    // returns false for those. For the page's own key it also forgets it, so each export gives one
    // tip.
    if (!m_exports.remove(key))
        return;
    // The service's own reason (too many rows for one sheet, say) where it gave one.
    CTools::showTip(ok          ? QStringLiteral("导出成功！")
            : refusal.isEmpty() ? QStringLiteral("导出失败，请稍后重试")
                                : refusal);
}
