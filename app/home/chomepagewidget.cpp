/*
 * Builds the home page and keeps it filled: a task list under two counter cards, an attendance
 * card for the current company, and the recent projects. Requests go to the manager singletons;
 * the replies arrive as signals, and the handlers then read the data from the managers. Replies
 * for the task list and the recent projects set a dirty flag and call update(); paintEvent picks
 * the flags up while the page is visible, rebuilding the projects at once and the tasks through a
 * short timer. m_mode decides which task list is requested, accepted and how it is sorted. Task
 * rows are kept by task id and brought in line with a new list instead of being rebuilt. The form
 * must exist before the signals are connected, and the connections before the first requests.
 */
#include "chomepagewidget.h"

#include "cwdrwitemwidget.h"
#include "czjxmitemwidget.h"

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/mainpages/logcategories.h>
#include <app/mainwindow/cmainwindow.h>
#include <core/cnavigatemanager.h>
#include <core/formathelpers.h>
#include <core/records/activityrecords.h>
#include <data/cdatasyncmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/filters/cfliterxmselectwidget.h>
#include <widgets/datawidgets/pickers/ctdqhwidget.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/failurepane.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>
#include <core/screenpictures.h>

namespace {

const QString kStatus = QStringLiteral("status");
const QString kCardShadow = QStringLiteral("border: 5px solid qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                           " stop:0 rgba(0,0,0,20), stop:1 rgba(0,0,0,0));");
const QString kHeaderStyle = QStringLiteral("background: #929ba4; border-top-left-radius: 3px;"
                                            " border-top-right-radius: 3px;");
const QString kWhiteTitle = QStringLiteral("color: white; font: 14px \"微软雅黑\";");
// The recent projects' title (42) and half a row (72).
constexpr int kRecentCardMinimumHeight = 42 + 36;

// A style sheet rule that tests a dynamic property is not matched again when the property changes.
// Unpolishing and polishing makes the style choose its rules anew.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// The status values "normal", "hover" and "checked" have to agree with the selectors in the
// counters' style sheet in buildTaskCard; a value no selector names leaves the widget without that
// rule.
void setStatus(QWidget *widget, const char *status)
{
    widget->setProperty("status", QString::fromLatin1(status));
    repolish(widget);
}

// The object name is more than a label: the #name selectors in the cards' style sheets match it,
// so renaming a widget here means renaming it there.
QWidget *namedWidget(QWidget *parent, const QString &name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

QLabel *namedLabel(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Sets two palette roles because plain widgets fill themselves with Window while the viewport of
// an item view uses Base.
void fillBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// An empty text is what onResponseTeam takes as "no time recorded", so this must not return a
// placeholder for a missing time.
QString clockText(const QDateTime &time)
{
    // The card's day is the service's; its times are read on the same clock.
    return serviceTimeText(time, QStringLiteral("hh:mm"));
}

} // namespace

// Builds the text by which the list sorts its rows in ascending order, so earlier parts of the key
// outweigh later ones. Mode 0 puts overdue tasks first, then the ones still due, then those
// without an end date. With today the 10th, a task due on the 9th gets "0-0-...", one due on the
// 12th "0-1-...", and one without an end "1-0-0000000000000".
QString homeTaskSortKey(int mode, const ScheduleItemBean &task, const QDate &today)
{
    if (mode == 0) {
        // The day the task is due is its service day, as its badge shows it.
        const QDate due = serviceDay(task.endDate);
        const bool noEnd = !due.isValid() || due.year() == 0;
        const bool notOverdue = !noEnd && due >= today;
        // Keys are compared as text, so the milliseconds are padded to 13 digits. Unpadded,
        // 999999999999 would sort after 1000000000000 although it is the earlier time.
        return QStringLiteral("%1-%2-%3")
            .arg(noEnd ? 1 : 0)
            .arg(notOverdue ? 1 : 0)
            .arg(noEnd ? 0 : task.endDate.toMSecsSinceEpoch(), 13, 10, QLatin1Char('0'));
    }
    // Mode 1 groups by status and then goes from older to newer: by creation time while the status
    // is 0, by the last update for other statuses. An invalid time counts as 0 and leads its
    // group.
    const QDateTime &when = task.status == 0 ? task.createDate : task.updateDate;
    return QStringLiteral("%1-%2")
        .arg(task.status)
        .arg(when.isValid() ? when.toMSecsSinceEpoch() : 0, 13, 10, QLatin1Char('0'));
}

// The company popup gets no parent, so the destructor has to delete it. m_today is a function
// rather than a date: showTasks calls it on each run, so a page left open past midnight sorts by
// the new day.
CHomePageWidget::CHomePageWidget(QWidget *parent)
    : QWidget(parent)
    , m_companyPopup(new CTDQHWidget(nullptr))
    , m_refreshTimer(new QTimer(this))
    , m_today([] { return serviceToday(); })
{
    // Has to come first: the event filters, connections and requests below use the widgets made in
    // it.
    buildForm();
    CNavigateManager::instance()->clear();
    setMouseTracking(true);
    // The buttons are watched as well as their cards because a push button handles mouse releases
    // itself and would not pass them on to the card. The labels ignore theirs, so those reach the
    // card.
    for (QWidget *watched : {m_cardManaged, m_cardAll, static_cast<QWidget *>(m_managedButton),
             static_cast<QWidget *>(m_allButton)})
        watched->installEventFilter(this);
    // Gives both cards' numbers and buttons a first status, so that the status rules have
    // something to match before the mouse enters a card.
    setCardHover(0, false);
    setStatus(m_allNum, "normal");
    setStatus(m_allButton, "normal");

    // The managers are shared and not owned by the page. Naming this as the receiver lets Qt drop
    // the connections when the page is destroyed.
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojects, this,
        &CHomePageWidget::onResponseProject);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getzjxms, this,
        &CHomePageWidget::onResponseGetZjxms);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getzjxmsFailed, this,
        &CHomePageWidget::onRecentProjectsFailed);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_wdrwlist, this,
        &CHomePageWidget::onResponseMySummary);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_getwdrwstjxx, this,
        &CHomePageWidget::onResponseGetWdrwsTjxx);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_listfailed, this,
        &CHomePageWidget::onTaskListFailed);
    // A retry is the same as reaching the bottom again: the number of rows held still tells which
    // page comes next.
    connect(m_taskList, &CListWidget::retryRequested, this, &CHomePageWidget::onReachedBottom);
    // The attendance card needs the team list, the current company and its attendance record,
    // which come in separate replies. Their signals all lead to onResponseTeam, directly or
    // through onResponseDefaultTask; it starts from what the managers hold at that moment, so the
    // order of the replies does not matter.
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CHomePageWidget::onResponseTeam);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_defaultCompanyRead, this,
        &CHomePageWidget::onResponseDefaultTask);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_findtddk, this,
        &CHomePageWidget::onResponseTeam);
    connect(CDataSyncManager::instance(), &CDataSyncManager::signal_syncTask, this,
        &CHomePageWidget::onResponseSyncTask);
    m_companyPopup->hide();
    connect(m_companyPopup, &CTDQHWidget::signal_defaultTask, this, &CHomePageWidget::onResponseTeam);
    connect(m_projectFilter, &CFilterWidget::signal_currentselectedchanged, this,
        &CHomePageWidget::onResponseCurrentChanged);

    showToday();

    // The cast gives null if the holder's list is not a QListWidget. rebuildRecentProjects uses
    // m_recentList without a check, so the holder must keep supplying that type.
    m_recentList = qobject_cast<QListWidget *>(m_recentHolder->listWidget());
    m_recentHolder->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/no data_icon.png)"),
        QStringLiteral(":/style/blue/gif/loading_60.gif"), QStringLiteral("暂无数据噢"));
    // onRecentProjectsFailed shows the failure page only while the loading page is up, so a
    // failure of the first request depends on this call.
    m_recentHolder->showLoadingPage();
    connect(m_recentHolder, &CLoadingBaseWidget::retryRequested, this,
        [] { CProjectManager::instance()->GetZjxms(0); });

    auto *dropDown = new CFliterXmSelectWidget(nullptr);
    dropDown->setOwnerFilter(m_projectFilter);
    m_projectFilter->setSelectWidget(dropDown);
    m_projectFilter->setCurrentPage(1);

    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &CHomePageWidget::onRefreshRwsTimer);
    m_taskList->setLoadMoreEnabled(true);
    connect(m_taskList, &CListWidget::reachedBottom, this, &CHomePageWidget::onReachedBottom);

    // The requests go out after the connections above, so that even a reply given at once finds
    // its handler.
    CTeamManager::instance()->GetProjects(0, 999);
    CProjectManager::instance()->GetZjxms(0);
    CDepartmentManager::instance()->FindDefaultTaskTeam();
    // Loads the first task list. setMode returns early when the mode does not change, so this call
    // works only as long as m_mode starts with a value other than 0.
    setMode(0);
}

// The popup and the guide are made without a parent, so Qt does not delete them along with the
// page.
CHomePageWidget::~CHomePageWidget()
{
    delete m_companyPopup;
    delete m_guide;
}

// ------------------------------------------------------------------- form

void CHomePageWidget::buildForm()
{
    setObjectName(QStringLiteral("CHomePageWidget"));
    resize(1035, 641);
    // No style sheet above the task list: its rows come and go as it
    // scrolls, and every ancestor's style sheet is matched against each new
    // row. Backgrounds there are palettes; the cards carry their own sheets.
    auto *outer = namedWidget(this, QStringLiteral("widget"));
    // The page itself paints (its paint runs the pending rebuilds), so the
    // widget that covers it stays transparent.
    fillBackground(this, QColor(237, 239, 245));
    auto *pageLayout = new QHBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(outer);
    // buildTaskCard makes its card a child of m_columns, the other two card builders use
    // m_rightColumn, so both members must be set before the builders run.
    m_columns = namedWidget(outer, QStringLiteral("widget_2"));
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(25, 25, 25, 25);
    outerLayout->setSpacing(0);
    outerLayout->addWidget(m_columns);

    m_rightColumn = namedWidget(m_columns, QStringLiteral("widget_6"));
    // The right column stays between 420 and 434 pixels wide and the task card takes the rest. At
    // the starting width of 1035, the margins (50) and the gap (10) leave 975, of which the task
    // card gets 541 to 555.
    m_rightColumn->setMinimumWidth(420);
    m_rightColumn->setMaximumWidth(434);
    auto *right = new QVBoxLayout(m_rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    right->addWidget(buildAttendanceCard());
    // The attendance card has a fixed height, so the stretch gives the recent projects the rest of
    // the column, and all of it while the attendance card is hidden.
    right->addWidget(buildRecentCard(), 1);

    auto *columns = new QHBoxLayout(m_columns);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(10);
    columns->addWidget(buildTaskCard(), 1);
    columns->addWidget(m_rightColumn);
}

// Makes the header with the project filter, the two counter cards, and the stack that holds the
// task list and its waiting page. It also sets the members the rest of the class works with, such
// as m_projectFilter, m_taskStack and m_rows.
QWidget *CHomePageWidget::buildTaskCard()
{
    auto *card = namedWidget(m_columns, QStringLiteral("widget_15"));
    card->setMinimumHeight(100);
    auto *header = namedWidget(card, QStringLiteral("widget_16"));
    header->setFixedHeight(42);
    header->setStyleSheet(QStringLiteral("QWidget#widget_16{%1}").arg(kHeaderStyle));
    auto *title = namedLabel(header, QStringLiteral("label_7"), QStringLiteral("任务"));
    title->setStyleSheet(kWhiteTitle);
    m_projectFilter = new CFilterWidget(header);
    m_projectFilter->setObjectName(QStringLiteral("xmFliterWidget"));
    m_projectFilter->setFixedSize(24, 24);
    m_projectFilter->setCursor(Qt::PointingHandCursor);
    // The bar shows its empty page here, so its face is its own style sheet,
    // which a widget class of its own paints only when asked to.
    m_projectFilter->setAttribute(Qt::WA_StyledBackground);
    m_projectFilter->setStyleSheet(
        QStringLiteral("QWidget#xmFliterWidget{border: none; image: url(:/style/blue/wode/shuaixuan.png);}"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 0, 20, 0);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    headerLayout->addWidget(m_projectFilter);

    auto *counters = namedWidget(card, QStringLiteral("widget_4"));
    counters->setFixedHeight(120);
    // Two independent states are styled here: the cards switch between "normal" and "checked" with
    // the mode, the numbers and buttons between "normal" and "hover" with the mouse. setMode sets
    // the first, setCardHover the second.
    counters->setStyleSheet(QStringLiteral(
        "QWidget#widget_4{background: rgba(248,248,249,1);}"
        "QWidget#widget_dwcl[status=\"normal\"], QWidget#widget_syrw[status=\"normal\"]{"
        " background: rgba(248,248,249,1); border: 1px solid #dbdbdb; border-top-left-radius: 16px;"
        " border-top-right-radius: 16px;}"
        "QWidget#widget_dwcl[status=\"checked\"], QWidget#widget_syrw[status=\"checked\"]{"
        " background: white; border: 1px solid white; border-top-left-radius: 16px;"
        " border-top-right-radius: 16px;}"
        "QLabel#label_myNum, QLabel#label_allNum{font: 36px \"Microsoft YaHei\"; color: rgba(64,156,242,1);"
        " border: none; background: transparent;}"
        "QLabel#label_myNum[status=\"hover\"], QLabel#label_allNum[status=\"hover\"]{color: #73BBFF;}"
        "QPushButton#btnWzxd, QPushButton#btnSyrw{font: 14px \"微软雅黑\"; border: none; color: #666666;"
        " background: transparent;}"
        "QPushButton#btnWzxd[status=\"hover\"], QPushButton#btnSyrw[status=\"hover\"]{color: #333333;}"
        "QLabel#label_myTip, QLabel#label_allTip{border: none; background: transparent;}"));
    // Returns the card and hands out its number label and button through the two reference
    // parameters, so one builder fills the members of both cards.
    auto makeCard = [counters](const QString &name, const QString &numName, const QString &buttonName,
                        const QString &buttonText, const QString &tipName, const QString &tip, QLabel *&num,
                        QPushButton *&button) {
        QWidget *countCard = namedWidget(counters, name);
        countCard->setCursor(Qt::PointingHandCursor);
        num = namedLabel(countCard, numName, QStringLiteral("0"));
        num->setAlignment(Qt::AlignCenter);
        button = new QPushButton(buttonText, countCard);
        button->setObjectName(buttonName);
        button->setFlat(true);
        button->setCheckable(true);
        button->setMaximumSize(64, 16);
        button->setCursor(Qt::PointingHandCursor);
        QLabel *tipLabel = namedLabel(countCard, tipName);
        tipLabel->setFixedSize(16, 16);
        tipLabel->setPixmap(screenpictures::load(QStringLiteral(":/style/blue/wode/tishi.png")));
        tipLabel->setCursor(Qt::PointingHandCursor);
        tipLabel->setToolTip(tip);
        auto *line = new QHBoxLayout;
        line->addStretch();
        line->addWidget(button);
        line->addWidget(tipLabel);
        line->addStretch();
        auto *layout = new QVBoxLayout(countCard);
        layout->setContentsMargins(0, 14, 0, 14);
        layout->addWidget(num);
        layout->addLayout(line);
        return countCard;
    };
    m_cardManaged = makeCard(QStringLiteral("widget_dwcl"), QStringLiteral("label_myNum"),
        QStringLiteral("btnWzxd"), QStringLiteral("待我处理"), QStringLiteral("label_myTip"),
        QStringLiteral("您是执行人的所有未完成任务集合"), m_managedNum, m_managedButton);
    m_cardAll = makeCard(QStringLiteral("widget_syrw"), QStringLiteral("label_allNum"),
        QStringLiteral("btnSyrw"), QStringLiteral("所有任务"), QStringLiteral("label_allTip"),
        QStringLiteral("您是执行人或参与人的所有已完成、未完成任务集合"), m_allNum, m_allButton);
    auto *counterLayout = new QHBoxLayout(counters);
    counterLayout->setContentsMargins(20, 16, 20, 0);
    counterLayout->setSpacing(20);
    counterLayout->addWidget(m_cardManaged);
    counterLayout->addWidget(m_cardAll);

    auto *listHolder = namedWidget(card, QStringLiteral("widget_5"));
    fillBackground(listHolder, Qt::white);
    // Page 0 holds the rows; page 1 holds the loading animation, the no-data picture and text, and
    // the retry button. Other methods test currentIndex() to learn whether rows are on show, so
    // the order in which the pages are added below matters.
    m_taskStack = new QStackedWidget(listHolder);
    m_taskStack->setObjectName(QStringLiteral("stackedWidget"));
    QWidget *listPage = namedWidget(m_taskStack, QStringLiteral("page"));
    m_taskList = new CListWidget(listPage);
    m_taskList->setObjectName(QStringLiteral("rwListWidget"));
    m_taskList->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and assume the same for the others. This holds because
    // showTasks gives each item the height kTaskRowHeight; rows of differing heights would be laid
    // out wrongly.
    m_taskList->setUniformItemSizes(true);
    fillBackground(m_taskList->viewport(), Qt::white);
    // The rows are made in the viewport and match its one sheet.
    m_taskList->viewport()->setStyleSheet(CWdRwItemWidget::rowStyleSheet());
    // A few row widgets near the view, filled again with the tasks that
    // scroll into view: a jump refills a screen of rows instead of making and
    // styling them anew.
    m_rows = new LazyRowWidgets(m_taskList, kTaskRowHeight, [this](QListWidgetItem *item) -> QWidget * {
        // The item carries just the task id, and the content comes from m_taskRecords. For an
        // unknown id value() returns a default record, so showTasks stores the record before it
        // adds the item.
        auto *row = new CWdRwItemWidget(m_taskList->viewport());
        row->setTaskInfo(m_taskRecords.value(item->data(CListWidget::RecordIdRole).toLongLong()));
        return row;
    });
    // The cast needs no check because the rows come from the function above, which makes
    // CWdRwItemWidget objects and nothing else.
    m_rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        static_cast<CWdRwItemWidget *>(widget)->setTaskInfo(
            m_taskRecords.value(item->data(CListWidget::RecordIdRole).toLongLong()));
        return true;
    });
    m_taskList->verticalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_taskList);
    fillBackground(listPage, Qt::white);
    QWidget *emptyPage = namedWidget(m_taskStack, QStringLiteral("page_2"));
    fillBackground(emptyPage, Qt::white);
    m_loadingLabel = namedLabel(emptyPage, QStringLiteral("label_rwloading"));
    m_loadingLabel->setFixedSize(100, 100);
    m_noDataIcon = namedLabel(emptyPage, QStringLiteral("label_rwnodata"));
    m_noDataIcon->setFixedSize(120, 120);
    m_noDataIcon->setStyleSheet(QStringLiteral("image: url(:/style/blue/wushuju/task_icon.png);"));
    m_noDataText
        = namedLabel(emptyPage, QStringLiteral("label_rwnodatainfo"), QStringLiteral("还没有任何数据"));
    m_noDataText->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #999999;"));
    m_noDataText->setAlignment(Qt::AlignCenter);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch();
    emptyLayout->addWidget(m_loadingLabel, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_noDataIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_noDataText, 0, Qt::AlignHCenter);
    m_taskRetry = FailurePane::makeRetryButton(emptyPage);
    m_taskRetry->setObjectName(QStringLiteral("taskRetryButton"));
    m_taskRetry->hide();
    // showTaskLoading also hides this button and the failure text, so the page goes back to its
    // waiting look before the first page is requested again.
    connect(m_taskRetry, &QPushButton::clicked, this, [this] {
        showTaskLoading(true);
        requestTasks(0);
    });
    emptyLayout->addWidget(m_taskRetry, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_taskStack->addWidget(listPage);
    m_taskStack->addWidget(emptyPage);
    // Starts on the waiting page. showTaskLoading changes nothing on page 0 once its animation
    // exists.
    m_taskStack->setCurrentIndex(1);
    auto *holderLayout = new QVBoxLayout(listHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_taskStack);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(counters);
    layout->addWidget(listHolder, 1);
    return card;
}

// Makes the card hidden; onResponseTeam shows it once the current company is known and found in
// the team list.
QWidget *CHomePageWidget::buildAttendanceCard()
{
    m_attendanceCard = namedWidget(m_rightColumn, QStringLiteral("widget_7"));
    m_attendanceCard->setFixedHeight(220);
    // Hover and disabled looks use Qt's own pseudo-states here, so these buttons need neither the
    // status property nor the event filter.
    m_attendanceCard->setStyleSheet(QStringLiteral(
        "QPushButton#btnSbdk, QPushButton#btnXbdk{background: #409cf2; color: white; font: 14px \"微软雅黑\";"
        " border: none; border-radius: 3px;}"
        "QPushButton#btnSbdk:hover, QPushButton#btnXbdk:hover{background: #73bbff;}"
        "QPushButton#btnSbdk:disabled, QPushButton#btnXbdk:disabled{background: rgb(199, 199, 199);}"
        "QWidget#widget_8{background: white;}"));
    auto *header = namedWidget(m_attendanceCard, QStringLiteral("widget_13"));
    header->setFixedHeight(42);
    header->setStyleSheet(QStringLiteral("QWidget#widget_13{%1}").arg(kHeaderStyle));
    m_companyName = namedLabel(header, QStringLiteral("label"), QStringLiteral("考勤打卡"));
    m_companyName->setStyleSheet(kWhiteTitle);
    m_switchCompany = new QPushButton(header);
    m_switchCompany->setObjectName(QStringLiteral("pushButton_5"));
    m_switchCompany->setFixedSize(24, 24);
    m_switchCompany->setCursor(Qt::PointingHandCursor);
    m_switchCompany->setStyleSheet(
        QStringLiteral("QPushButton{border: none; image: url(:/style/blue/wode/switch.png);}"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 0, 20, 0);
    headerLayout->addWidget(m_companyName, 1);
    headerLayout->addWidget(m_switchCompany);

    auto *body = namedWidget(m_attendanceCard, QStringLiteral("widget_8"));
    auto *dayColumn = namedWidget(body, QStringLiteral("widget_9"));
    dayColumn->setFixedWidth(125);
    m_day = namedLabel(dayColumn, QStringLiteral("label_3"));
    m_day->setStyleSheet(QStringLiteral("font: 40px \"微软雅黑\"; color: #409cf2;"));
    m_day->setAlignment(Qt::AlignCenter);
    m_yearMonth = namedLabel(dayColumn, QStringLiteral("label_2"));
    m_yearMonth->setAlignment(Qt::AlignCenter);
    m_yearMonth->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666;"));
    auto *dayLayout = new QVBoxLayout(dayColumn);
    dayLayout->addStretch();
    dayLayout->addWidget(m_day);
    dayLayout->addWidget(m_yearMonth);
    dayLayout->addStretch();
    auto *separator = namedLabel(body, QStringLiteral("label_8"));
    separator->setFixedSize(1, 112);
    separator->setStyleSheet(QStringLiteral("background: #dbdbdb;"));

    auto *clock = namedWidget(body, QStringLiteral("widget_10"));
    m_clockInCaption = namedLabel(clock, QStringLiteral("sbTimeShowLabel"));
    m_clockInCaption->setMaximumWidth(90);
    m_clockInTime = namedLabel(clock, QStringLiteral("label_sbtime"));
    m_clockInTime->setMaximumWidth(50);
    m_clockOutCaption = namedLabel(clock, QStringLiteral("xbTimeShowLabel"));
    m_clockOutTime = namedLabel(clock, QStringLiteral("label_xbtime"));
    for (QLabel *label : {m_clockInCaption, m_clockOutCaption})
        label->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666;"));
    m_clockIn = new QPushButton(clock);
    m_clockIn->setObjectName(QStringLiteral("btnSbdk"));
    m_clockOut = new QPushButton(clock);
    m_clockOut->setObjectName(QStringLiteral("btnXbdk"));
    // Each button sits in a holder of its own width: the holder keeps the
    // column when its button hides (clocked in, or no updates left), so the
    // times above stay where they were.
    QWidget *holders[2] = {};
    for (int i = 0; i < 2; ++i) {
        QPushButton *button = i == 0 ? m_clockIn : m_clockOut;
        button->setFixedSize(115, 34);
        button->setCursor(Qt::PointingHandCursor);
        holders[i] = new QWidget(clock);
        holders[i]->setFixedSize(115, 34);
        // The button has no layout in its holder. Both measure 115 x 34, so at its default
        // position (0, 0) it fills the holder exactly; change the two sizes together.
        button->setParent(holders[i]);
    }
    auto *grid = new QGridLayout(clock);
    grid->setContentsMargins(16, 20, 10, 10);
    grid->setVerticalSpacing(12);
    grid->addWidget(m_clockInCaption, 0, 0);
    grid->addWidget(m_clockInTime, 0, 1);
    grid->addWidget(m_clockOutCaption, 1, 0);
    grid->addWidget(m_clockOutTime, 1, 1);
    // Row 3 is empty and takes the spare height, which keeps the times at the top and pushes the
    // buttons in row 4 to the bottom.
    grid->setRowStretch(3, 1);
    grid->addWidget(holders[0], 4, 0);
    grid->addWidget(holders[1], 4, 1);

    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(dayColumn);
    bodyLayout->addWidget(separator);
    bodyLayout->addWidget(clock, 1);

    auto *layout = new QVBoxLayout(m_attendanceCard);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(body, 1);

    // The slot names follow the pattern that QMetaObject::connectSlotsByName looks for. The
    // connections are made by hand here; adding such a call for slots of these names would make
    // one click run them twice.
    connect(m_switchCompany, &QPushButton::clicked, this, &CHomePageWidget::on_pushButton_5_clicked);
    connect(m_clockIn, &QPushButton::clicked, this, &CHomePageWidget::on_btnSbdk_clicked);
    connect(m_clockOut, &QPushButton::clicked, this, &CHomePageWidget::on_btnXbdk_clicked);
    // Gives the captions, times and buttons their first texts, since they were made empty above.
    resetAttendanceCard();
    m_attendanceCard->hide();
    return m_attendanceCard;
}

// Makes the title and the holder of the recent projects. The constructor then fetches the list
// from m_recentHolder and sets its texts and pictures.
QWidget *CHomePageWidget::buildRecentCard()
{
    auto *card = namedWidget(m_rightColumn, QStringLiteral("widget_11"));
    // At least its title and part of a row: in the smallest main window
    // (1200 x 500) the list gives up its height before the attendance card
    // above it, whose buttons it would otherwise cover.
    card->setMinimumHeight(kRecentCardMinimumHeight);
    auto *title = namedLabel(card, QStringLiteral("label_6"), QStringLiteral("    最近项目"));
    title->setFixedHeight(42);
    title->setStyleSheet(kHeaderStyle + kWhiteTitle);
    m_recentHolder = new CLoadingBaseWidget(card);
    m_recentHolder->setObjectName(QStringLiteral("zjxmWidget"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_recentHolder, 1);
    return card;
}

// Uses the service's day, not the computer's, so the date agrees with the clock times on the card.
// It is refreshed when onResponseTeam shows the card.
void CHomePageWidget::showToday()
{
    const QDate today = serviceToday();
    m_yearMonth->setText(QStringLiteral("%1年%2月").arg(today.year()).arg(today.month()));
    m_day->setText(QString::number(today.day()));
}

// ------------------------------------------------------------ count cards

bool CHomePageWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A card and its button count as one target from here on.
    const bool managedCard = watched == m_cardManaged || watched == m_managedButton;
    const bool allCard = watched == m_cardAll || watched == m_allButton;
    if (!managedCard && !allCard)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // Releasing the mouse on a card or on its button selects the mode. Returning true ends the
        // event here, so the button does not emit a clicked of its own.
        setMode(managedCard ? 0 : 1);
        event->accept();
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        // Enter and Leave of the button itself are ignored. Moving from the card onto its button
        // does not leave the card, and reacting to the button's Leave would end the highlight
        // while the mouse is still over the card.
        if (watched == m_cardManaged || watched == m_cardAll)
            setCardHover(managedCard ? 0 : 1, event->type() == QEvent::Enter);
        event->accept();
        // False lets the widget handle the event too, so its own hover behaviour is kept.
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Card 0 is "待我处理" and card 1 "所有任务", the same numbers as the modes. The card's own background is
// left alone because its status belongs to setMode.
void CHomePageWidget::setCardHover(int card, bool hovered)
{
    const char *status = hovered ? "hover" : "normal";
    if (card == 0) {
        setStatus(m_managedNum, status);
        setStatus(m_managedButton, status);
    } else if (card == 1) {
        setStatus(m_allNum, status);
        setStatus(m_allButton, status);
    }
}

// Mode 0 shows the tasks waiting for the user, mode 1 all tasks. The old rows stay in m_taskItems
// behind the waiting page; showTasks later removes those missing from the new list and gives the
// others the new mode's sort key.
void CHomePageWidget::setMode(int mode)
{
    // Clicking the card already selected sends no request and keeps the rows on screen.
    if (mode == m_mode)
        return;
    m_mode = mode;
    setStatus(m_cardManaged, mode == 0 ? "checked" : "normal");
    setStatus(m_cardAll, mode == 0 ? "normal" : "checked");
    // Has to come before showTaskLoading, which returns without showing the animation while page 0
    // is current.
    m_taskStack->setCurrentIndex(1);
    showTaskLoading(true);
    requestTasks(0);
}

void CHomePageWidget::showTaskLoading(bool show)
{
    // The first call makes the animation and leaves it visible whatever show says. That suits the
    // call from setMode in the constructor, which asks for the loading state; later calls go on to
    // the lines below.
    if (!m_loadingMovie) {
        m_loadingMovie = new QMovie(QStringLiteral(":/style/blue/gif/loading_100.gif"), QByteArray(), this);
        m_loadingLabel->setMovie(m_loadingMovie);
        m_loadingMovie->start();
        m_noDataIcon->hide();
        m_noDataText->hide();
        return;
    }
    // Rows are on show, so nothing on the waiting page needs to change.
    if (m_taskStack->currentIndex() == 0)
        return;
    m_loadingLabel->setVisible(show);
    m_noDataIcon->setVisible(!show);
    m_noDataText->setVisible(!show);
    // Set again each time because onTaskListFailed puts its failure text into the same label.
    m_noDataText->setText(QStringLiteral("还没有任何数据"));
    m_taskRetry->hide();
}

// Shows a failure in one of two ways, depending on whether rows are already visible. A late
// failure of the mode the user has just left is dropped, so it cannot replace the waiting page of
// the new one.
void CHomePageWidget::onTaskListFailed(const QString &request, qlonglong kind)
{
    Q_UNUSED(request)
    // Only the list of the shown mode: kind 0 is "所有任务" (mode 1).
    if ((kind == CSummaryManager::kMyTasks) != (m_mode == 1))
        return;
    // Without a loading row no further page was awaited, as when a refresh from the start fails;
    // then the rows simply stay.
    if (m_taskStack->currentIndex() == 0) {
        // A further page that did not come: the rows stay, the list's own
        // failure row offers the page again.
        if (m_taskList->loadingRow())
            m_taskList->showFailureRow(QStringLiteral("任务加载失败"));
        return;
    }
    m_loadingLabel->hide();
    m_noDataIcon->hide();
    m_noDataText->setText(QStringLiteral("任务加载失败"));
    m_noDataText->show();
    m_taskRetry->show();
}

// start is the number of tasks to skip: 0 loads the first page, and with 20 rows held a start of
// 20 asks for the page after them. The project chosen in the filter applies to both the list and
// the statistics.
void CHomePageWidget::requestTasks(int start)
{
    MyItemQuery query;
    query.taskId = m_projectFilter->currentId();
    query.start = start;
    query.pageSize = kPageSize;
    CSummaryManager *summaries = CSummaryManager::instance();
    // The counts are asked for along with each list request because onReachedBottom compares them
    // with the rows held to decide whether more can be loaded.
    summaries->findMyItemStatistics(query.taskId, query.taskTeamId, query.status, query.timeType);
    if (m_mode == 1)
        summaries->findMyItemList(query);
    else
        summaries->findMyManageItemList(query);
}

// --------------------------------------------------------------- task list

void CHomePageWidget::onResponseMySummary(int kind)
{
    Q_UNUSED(kind)
    m_tasksDirty = true;
    // A hidden widget gets no paint event, so a reply that arrives while another page is open
    // waits in the flag until this page shows again. The kind can be ignored because
    // onRefreshRwsTimer tries both lists.
    update();
}

// Does the work the reply handlers put off, then paints the background. Several replies before one
// paint therefore lead to a single rebuild.
void CHomePageWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_recentDirty && isVisible()) {
        // Cleared before the rebuild, so a reply that sets the flag during it is kept for the next
        // paint.
        m_recentDirty = false;
        rebuildRecentProjects();
    }
    if (m_tasksDirty && isVisible()) {
        m_tasksDirty = false;
        // Starting a running timer begins its wait again, so replies that follow each other
        // closely end in one refresh of the list.
        m_refreshTimer->start(kRefreshDelayMs);
    }
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent must draw this primitive itself, or a style sheet
    // background would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Runs once the replies have settled. Both kinds are offered, and applyTaskList accepts just the
// one that belongs to the current mode. The guide comes last, so it appears over a page that is
// already filled.
void CHomePageWidget::onRefreshRwsTimer()
{
    m_taskList->hideLoadingRow();
    applyTaskList(CSummaryManager::kMyTasks);
    applyTaskList(CSummaryManager::kMyManagedTasks);
    showHomeGuide();
}

void CHomePageWidget::applyTaskList(int kind)
{
    // Kind 0 is the list of "所有任务" (mode 1), kind 1 that of "待我处理" (mode 0).
    if ((kind == CSummaryManager::kMyTasks) != (m_mode == 1))
        return;
    // The list is read now, not when the reply came, so the rows show the manager's latest state
    // even after several replies.
    showTasks(CSummaryManager::instance()->myTasks(kind));
}

// Brings the rows in line with tasks, which must be the whole list loaded so far and not just its
// last page, because rows missing from it are deleted. With rows 3, 4 and 5 and the new list 3, 5,
// 7, row 4 goes, 3 and 5 are updated in place and 7 is added.
void CHomePageWidget::showTasks(const QList<ScheduleItemBean> &tasks)
{
    if (tasks.isEmpty())
        showTaskLoading(false);
    else
        m_taskStack->setCurrentIndex(0);

    QSet<qint64> ids;
    ids.reserve(tasks.size());
    for (const ScheduleItemBean &task : tasks)
        ids.insert(task.id);
    for (auto it = m_taskItems.begin(); it != m_taskItems.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        QListWidgetItem *item = it.value();
        // m_rows has to let go of the item before it is deleted, or it would keep a dangling
        // pointer to it.
        m_rows->forget(item);
        m_taskRecords.remove(it.key());
        // Deleting a QListWidgetItem also takes it out of its list, so no takeItem is needed. The
        // iterator then continues from what erase returns, since the erased one is no longer
        // valid.
        delete item;
        it = m_taskItems.erase(it);
    }

    // Read once for the whole pass, so that all keys are built against the same day even if
    // midnight falls in between.
    const QDate today = m_today();
    const QColor transparent(0, 0, 0, 0);
    bool moved = false;
    QList<QListWidgetItem *> added;
    // Holds back repainting until the rows are complete and in order; it must be switched on again
    // below, and there is no return in between.
    m_taskList->setUpdatesEnabled(false);
    for (const ScheduleItemBean &task : tasks) {
        const QString key = homeTaskSortKey(m_mode, task, today);
        // Stored before the item is touched or added, because the row functions given to m_rows
        // read the task from here.
        m_taskRecords.insert(task.id, task);
        if (QListWidgetItem *item = m_taskItems.value(task.id)) {
            // An unchanged row costs no change signal and no sort.
            if (item->text() != key) {
                item->setText(key);
                // A changed key can put an existing row out of order, so addInOrder has to know of
                // it even when nothing is added.
                moved = true;
            }
            // An item away from the visible part may have no row widget. It needs no update then,
            // as its row is filled from m_taskRecords when it is made.
            if (auto *row = static_cast<CWdRwItemWidget *>(m_rows->widget(item)))
                row->setTaskInfo(task);
            continue;
        }
        auto *item = new QListWidgetItem(key);
        // The item's text is the sort key. It is drawn transparent so that it does not show behind
        // the row widget or before that is made.
        item->setForeground(transparent);
        item->setSizeHint(QSize(0, kTaskRowHeight));
        item->setData(CListWidget::RecordIdRole, task.id);
        added << item;
        // Entered at once, so a task id that occurs twice in the same list updates this item the
        // second time instead of adding another row.
        m_taskItems.insert(task.id, item);
    }
    m_taskList->addInOrder(added, Qt::AscendingOrder, moved);
    m_taskList->setUpdatesEnabled(true);
    // Rows may have moved, gone or been added, so the few row widgets must be matched to the items
    // now in view.
    m_rows->refresh();
    m_taskList->update();
}

int CHomePageWidget::rowWidgetCount() const
{
    return m_rows->madeCount();
}

// Null while the item has no row widget; showTasks checks for this too.
CWdRwItemWidget *CHomePageWidget::rowWidget(QListWidgetItem *item) const
{
    return static_cast<CWdRwItemWidget *>(m_rows->widget(item));
}

// Asks for the next page while the count for the current mode exceeds the rows held. With a count
// of 45 and 20 rows the next request starts at 20; with 45 rows the loading row is removed
// instead. Retrying a failed page comes here as well.
void CHomePageWidget::onReachedBottom()
{
    const int loaded = m_taskItems.size();
    const int total = m_mode == 1 ? m_totalNum : m_manageNum;
    if (total > loaded)
        requestTasks(loaded);
    else
        m_taskList->hideLoadingRow();
}

// The two numbers shown on the cards are also the limits onReachedBottom uses for loading further
// pages.
void CHomePageWidget::onResponseGetWdrwsTjxx()
{
    const MyTaskCountBean &counts = CSummaryManager::instance()->myTaskStatistics();
    m_totalNum = counts.totalNum;
    m_manageNum = counts.manageNum;
    m_participantNum = counts.participantNum;
    m_allNum->setText(QString::number(m_totalNum));
    m_managedNum->setText(QString::number(m_manageNum));
    update();
}

// The parameters are not needed because requestTasks reads the selected project from the filter.
// The present rows stay until the reply replaces them.
void CHomePageWidget::onResponseCurrentChanged(int type, qint64 id)
{
    Q_UNUSED(type)
    Q_UNUSED(id)
    requestTasks(0);
}

void CHomePageWidget::onResponseSyncTask(const BehSummaryBean &bean)
{
    // The reload is limited to a visible page, to category 0 and to messages that name an item;
    // other messages cause no request.
    if (isVisible() && bean.tCategory == 0 && bean.itemId != 0)
        requestTasks(0);
}

// --------------------------------------------------------- recent projects

void CHomePageWidget::onResponseProject()
{
    // The request at construction covers the first projects list.
    if (m_firstProjectsReply) {
        m_firstProjectsReply = false;
        return;
    }
    CProjectManager::instance()->GetZjxms(0);
}

void CHomePageWidget::onResponseGetZjxms()
{
    // Left to paintEvent like the task list, so the row widgets are not rebuilt while the page is
    // hidden.
    m_recentDirty = true;
    update();
}

void CHomePageWidget::onRecentProjectsFailed()
{
    // A failed refresh keeps the projects shown; only a wait ends in the failure.
    if (m_recentHolder->loadingPageShown())
        m_recentHolder->showFailurePage(QStringLiteral("最近项目加载失败"));
}

// Replaces all rows, unlike the task list, which keeps its rows. It runs from paintEvent and reads
// the projects as the manager holds them at that moment.
void CHomePageWidget::rebuildRecentProjects()
{
    const QList<TaskBo> projects = CProjectManager::instance()->recentProjectList();
    m_recentHolder->showResultPage(!projects.isEmpty());
    while (m_recentList->count() > 0) {
        QListWidgetItem *item = m_recentList->item(0);
        // The row widget is deleted before its item, while itemWidget() can still find it.
        // takeItem() then hands the item over to the caller, who has to delete it.
        delete m_recentList->itemWidget(item);
        delete m_recentList->takeItem(0);
    }
    // The pointers in this map were deleted above, so it must be empty before the new rows go in;
    // onItemExpand looks items up here.
    m_recentItems.clear();
    for (const TaskBo &project : projects) {
        auto *row = new CZJXMItemWidget(m_recentList);
        row->setProject(project);
        connect(row, &CZJXMItemWidget::signal_expand, this, &CHomePageWidget::onItemExpand);
        // Passing the list makes the item a member of it at once, which setItemWidget below
        // requires.
        auto *item = new QListWidgetItem(m_recentList);
        item->setSizeHint(QSize(0, CZJXMItemWidget::kRowHeight));
        item->setData(CListWidget::RecordIdRole, project.summaryBean.id);
        m_recentList->setItemWidget(item, row);
        m_recentItems.insert(project.summaryBean.id, item);
    }
}

// The view takes a row's height from its item, so the item has to grow with the widget. An
// expanded project with 3 children gets one project row plus 3 child rows; collapsed it goes back
// to one project row. An id that is no longer listed is ignored.
void CHomePageWidget::onItemExpand(qlonglong projectId, int expanded)
{
    QListWidgetItem *item = m_recentItems.value(projectId);
    if (!item)
        return;
    auto *row = qobject_cast<CZJXMItemWidget *>(m_recentList->itemWidget(item));
    const int children = row ? row->childCount() : 0;
    item->setSizeHint(QSize(0,
        expanded ? CZJXMItemWidget::kRowHeight + CZJXMCItemWidget::kRowHeight * children
                 : CZJXMItemWidget::kRowHeight));
}

// --------------------------------------------------------------- attendance

void CHomePageWidget::resetAttendanceCard()
{
    // Clears the card for another company: no times, and both buttons visible and enabled.
    // onResponseTeam hides buttons but does not show them again, so it relies on this when the
    // company changes.
    m_clockInCaption->setText(QStringLiteral("上班时间"));
    m_clockInTime->setText(QStringLiteral("--:--"));
    m_clockInTime->setStyleSheet(QStringLiteral("color: #666666;"));
    m_clockIn->setVisible(true);
    m_clockIn->setEnabled(true);
    m_clockIn->setText(QStringLiteral("上班打卡"));
    m_clockOutCaption->setText(QStringLiteral("下班时间"));
    m_clockOutTime->setText(QStringLiteral("--:--"));
    m_clockOutTime->setStyleSheet(QStringLiteral("color: #666666;"));
    m_clockOut->setVisible(true);
    m_clockOut->setEnabled(true);
    m_clockOut->setText(QStringLiteral("下班打卡"));
}

// Refreshes the attendance card from what the managers hold now. It serves several signals, so it
// may run before all the data is there and must cope with each part missing.
void CHomePageWidget::onResponseTeam()
{
    CDepartmentManager *departments = CDepartmentManager::instance();
    const qint64 company = departments->currentTeamId();
    // Reset on a change of company only. Without it, the times and hidden buttons of the previous
    // company would stay when the new one has no record yet.
    if (company != m_shownCompany) {
        m_shownCompany = company;
        resetAttendanceCard();
    }
    TaskBo team;
    // The company may be known before the team list has arrived. The card then stays hidden, and
    // the reply with the list calls this method again.
    if (company == 0 || !CTeamManager::instance()->teamById(team, company)) {
        m_attendanceCard->hide();
        return;
    }
    m_attendanceCard->show();
    const QString title = team.summaryBean.title;
    m_companyName->setToolTip(title);
    // Shortened to 340 pixels to leave room for the switch button: of the narrowest column, 420,
    // the margins (40) and the button (24) leave 356, less the layout's gap. The tool tip holds
    // the full name.
    m_companyName->setText(m_companyName->fontMetrics().elidedText(title, Qt::ElideRight, 340));
    showToday();

    WorkShiftBean record;
    // Without a record the title and date are already right, and the times stay as they are.
    if (!departments->workShift(record, company))
        return;
    const QString blue = QStringLiteral("color: #409CF2;");
    const QString clockIn = clockText(record.workShift);
    // Decides the clock-in side and, with it, whether clocking out is possible. A recorded time or
    // work type 3, shown as "缺卡", hides the clock-in button and opens clock-out; work type 0
    // without a time closes clock-out. Other work types leave both buttons as they were.
    if (!clockIn.isEmpty()) {
        m_clockInCaption->setText(QStringLiteral("上班打卡时间"));
        m_clockInTime->setText(clockIn);
        m_clockInTime->setStyleSheet(blue);
        m_clockOut->setEnabled(true);
        m_clockIn->hide();
    } else if (record.workType == 0) {
        m_clockInCaption->setText(QStringLiteral("上班时间"));
        m_clockOut->setEnabled(false);
    } else if (record.workType == 3) {
        m_clockInCaption->setText(QStringLiteral("上班打卡时间"));
        m_clockInTime->setText(QStringLiteral("缺卡"));
        m_clockInTime->setStyleSheet(blue);
        m_clockOut->setEnabled(true);
        m_clockIn->hide();
    }
    const QString clockOut = clockText(record.closingTime);
    // After a first clock-out the button offers an update and counts them: a workCount of 1 gives
    // "1/3" and leaves it enabled, and from 3 on it is hidden.
    if (!clockOut.isEmpty()) {
        m_clockOutCaption->setText(QStringLiteral("下班打卡时间"));
        m_clockOutTime->setText(clockOut);
        m_clockOutTime->setStyleSheet(blue);
        m_clockOut->setText(QStringLiteral("更新打卡  %1/3").arg(record.workCount));
        if (record.workCount >= 3)
            m_clockOut->hide();
        else
            m_clockOut->setEnabled(true);
    } else {
        // The button's enabled state is not touched here, so what the clock-in part above decided
        // remains in force.
        m_clockOutCaption->setText(QStringLiteral("下班时间"));
        m_clockOut->setText(QStringLiteral("下班打卡"));
    }
}

// On failure the card keeps its present state. On success the company must be set before
// onResponseTeam runs, because that method asks the manager for it.
void CHomePageWidget::onResponseDefaultTask(bool ok, qlonglong companyId, const QString &message)
{
    if (!ok) {
        qCDebug(lcHome) << "findDefaultTaskTeam failed:" << message;
        return;
    }
    CDepartmentManager::instance()->setCurrentTeamId(companyId);
    onResponseTeam();
}

// Opens the company popup, or closes it when it is already open.
void CHomePageWidget::on_pushButton_5_clicked()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // The popup is a window of its own and needs screen coordinates, so the offsets are added up
    // from the page's corner. With the page at (100, 100), 1035 wide and a right column of 420, x
    // is 100 + 20 + 25 + 565 + 210 = 920 and y is 100 + 20 + 25 = 145.
    const QPoint at(origin.x() + 20 + m_columns->x() + m_rightColumn->x() + m_rightColumn->width() / 2,
        origin.y() + 20 + m_columns->y() + m_rightColumn->y());
    m_companyPopup->move(at);
    if (m_companyPopup->isVisible()) {
        m_companyPopup->hide();
        return;
    }
    m_companyPopup->show();
    m_companyPopup->reload();
}

void CHomePageWidget::on_btnSbdk_clicked()
{
    clockAttendance(0);
}

void CHomePageWidget::on_btnXbdk_clicked()
{
    clockAttendance(1);
    WorkShiftBean record;
    CDepartmentManager *departments = CDepartmentManager::instance();
    // The button's text contains "更新" only once a clock-out time exists, so a first clock-out
    // gives no tip. The formula takes the stored count as the one before this click: with 1 of 3
    // used, this click is the second and 2 - 1 = 1 is left.
    if (m_clockOut->text().contains(QStringLiteral("更新"))
        && departments->workShift(record, departments->currentTeamId()))
        CTools::showTip(QStringLiteral("下班时间已更新，剩余更新次数 %1 次").arg(2 - record.workCount));
}

// Kind 0 clocks in and 1 clocks out. The request is built from the current company's record with
// just the type changed; without a record nothing is sent.
void CHomePageWidget::clockAttendance(int kind)
{
    CDepartmentManager *departments = CDepartmentManager::instance();
    WorkShiftBean record;
    if (!departments->workShift(record, departments->currentTeamId()))
        return;
    record.type = kind;
    departments->EditMembershipAttendance(record);
}

// -------------------------------------------------------------------- guide

CBubGuidWidget *CHomePageWidget::guide() const
{
    return m_guide;
}

// Called after each refresh of the task list, so it must return quickly when a guide exists or
// none is needed.
void CHomePageWidget::showHomeGuide()
{
    CBubGuidManager *guides = CBubGuidManager::instance();
    // Not while another page shows: the guide would end unseen and be
    // marked as shown.
    if (m_guide || !isVisible() || !guides->needsHomeGuide())
        return;
    CMainWindow *main = CMainWindow::instance();
    // Returning here leaves the guide marked as needed, so a later refresh tries again.
    if (!main)
        return;
    m_guide = new CBubGuidWidget(nullptr);
    // It ends when the user leaves the home page.
    m_guide->setPage(this);
    BubGuidStep avatar;
    const QPoint avatarPoint = main->avatarAnchor();
    avatar.x = avatarPoint.x();
    avatar.y = avatarPoint.y();
    avatar.text = QStringLiteral("更换头像、更改昵称，让更多的同事认识你");
    avatar.side = 0;
    BubGuidStep files;
    const QPoint filesPoint = main->fileAssistantAnchor();
    files.x = filesPoint.x();
    files.y = filesPoint.y();
    files.text = QStringLiteral("你分享给别人的所有文件链接，下载过的文件，都可以在此处找到");
    files.side = 1;
    // Released once its own signal has returned.
    connect(m_guide, &CBubGuidWidget::signal_close, m_guide, &QObject::deleteLater);
    m_guide->setGuideSteps({avatar, files});
    // Cleared only after the guide has been set up, so that none of the early returns above uses
    // up its one showing.
    guides->setHomeGuide(false);
}
