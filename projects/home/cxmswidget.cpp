/*
 * Keeps the projects page in step with the project manager and passes a chosen project on to the
 * host. List announcements only raise a flag; paintEvent() turns a raised flag into a timer, and
 * either timer ends in rebuild(), which has the controller reload the tree and then picks the page
 * to show. m_waiting links these steps: showLoading() sets it, paintEvent() reads it for the
 * delay, and rebuild() clears it. Clicks take their own path, through a check with the manager
 * whose answer is matched against m_pendingId.
 */
#include <projects/home/cxmswidget.h>

#include <projects/home/cgsxmscontroller.h>
#include <projects/home/cxmtreewidget.h>

#include <data/projects/cprojectmanager.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/failurepane.h>

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>

CXmsWidget::CXmsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmsWidget"));
    resize(400, 452);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    m_frame = new CLoadingBaseWidget(m_pages);
    m_frame->setObjectName(QStringLiteral("xmsWidget"));
    m_frame->setStyleSheet(QStringLiteral("QWidget#xmsWidget{background-color:#f8f8f8; color: #eeeff4}"));
    m_pages->addWidget(m_frame);
    auto *failure = new FailurePane(QStringLiteral("项目列表加载失败"), m_pages);
    failure->setObjectName(QStringLiteral("failPage"));
    failure->setAttribute(Qt::WA_StyledBackground);
    failure->setStyleSheet(QStringLiteral("QWidget#failPage{background-color:#f8f8f8;}"));
    m_failure = failure;
    m_pages->addWidget(m_failure);
    // The wait is set up before the signal goes out, so an answer that comes while signal_retry is
    // still being handled already finds m_waiting set.
    connect(failure, &FailurePane::retryClicked, this, [this] {
        showLoading();
        emit signal_retry();
    });
    m_tree = new CXmTreeWidget(this);
    m_tree->header()->hide();
    m_frame->setDataWidget(m_tree);
    m_frame->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/No project_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("还没有任何项目，快去新建项目吧"));
    m_frame->setLoadingPageStyle(
        QStringLiteral("QWidget#emptypage{background-color:#f8f8f8; color: #eeeff4}"));
    // Needs only m_pages and m_frame, so it can run before the controller exists. It also makes
    // the first announcement build without the usual delay.
    showLoading();

    m_controller = new CGsXmsController(this);
    m_controller->setTree(m_tree);
    // Each start in paintEvent() passes its own delay, which replaces this interval.
    for (QTimer *timer : {&m_projectsTimer, &m_companyTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(kRebuildDelayMs);
    }
    connect(&m_projectsTimer, &QTimer::timeout, this, &CXmsWidget::onGrTimer);
    connect(&m_companyTimer, &QTimer::timeout, this, &CXmsWidget::onGsTimer);

    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojects, this, &CXmsWidget::onResponseGetXms);
    connect(projects, &CProjectManager::signal_response_getgsxms, this, &CXmsWidget::onResponseGetGsXms);
    connect(projects, &CProjectManager::signal_response_removeproject, this,
        &CXmsWidget::onResponseRemoveProject);
    connect(projects, &CProjectManager::signal_response_isgointoxm, this, &CXmsWidget::onResponseIsGoIntoXm);
    connect(projects, &CProjectManager::signal_response_pagefailed, this, &CXmsWidget::onResponsePageFailed);
    connect(m_tree, &CXmTreeWidget::signal_nextPage, this, &CXmsWidget::onNextPage);
    connect(m_tree, &CXmTreeWidget::signal_projectClicked, this, &CXmsWidget::onXmClicked);
    connect(m_tree, &CXmTreeWidget::signal_jzgdclicked, this, &CXmsWidget::signal_jzgdclicked);
}

CXmsWidget::~CXmsWidget()
{
    // First, so that a rebuild running further down the stack finds its
    // controller gone and touches nothing.
    delete m_controller;
}

void CXmsWidget::setCompanyId(qint64 companyId)
{
    m_companyId = companyId;
    m_controller->setCompanyId(companyId);
}

void CXmsWidget::setProjectState(int state)
{
    m_controller->resetPage(state);
    showLoading();
}

void CXmsWidget::showLoading()
{
    m_waiting = true;
    m_pages->setCurrentWidget(m_frame);
    m_frame->showLoadingPage();
}

bool CXmsWidget::failureShown() const
{
    return m_pages->currentWidget() == m_failure;
}

// m_waiting stays set behind the failure page, so a list that still arrives is built without delay
// and rebuild() swaps the failure page for the result.
void CXmsWidget::onResponsePageFailed(qlonglong)
{
    // A failed further page of one company is that company's row's to tell;
    // here only the wait for the first lists ends.
    if (m_waiting)
        m_pages->setCurrentWidget(m_failure);
}

// Covers both stages of a deferred rebuild: the flag until the next paint, then the timer until it
// fires.
bool CXmsWidget::rebuildPending() const
{
    return m_projectsChanged || m_companyChanged || m_projectsTimer.isActive() || m_companyTimer.isActive();
}

void CXmsWidget::onXmztClicked(int state)
{
    setProjectState(state);
}

// A hidden frame gets no paint from update(), but the flag stays raised and the paint that comes
// with showing the frame picks it up.
void CXmsWidget::onResponseGetXms()
{
    m_projectsChanged = true;
    update();
}

void CXmsWidget::onResponseRemoveProject(qlonglong, const QString &)
{
    m_projectsChanged = true;
    update();
}

void CXmsWidget::onResponseGetGsXms(qlonglong)
{
    m_companyChanged = true;
    update();
}

void CXmsWidget::paintEvent(QPaintEvent *)
{
    if (isVisible()) {
        // The first lists are waited for: they are built at once, and the
        // rest of their burst is gathered for the next rebuild.
        const int delay = m_waiting ? 0 : kRebuildDelayMs;
        // The flag drops before the timer starts, so a later announcement raises it anew and the
        // next paint restarts the same timer. Outside a wait, paints at 0 ms and 60 ms with the
        // flag raised give one rebuild, at 160 ms.
        if (m_projectsChanged) {
            m_projectsChanged = false;
            m_projectsTimer.start(delay);
        }
        if (m_companyChanged) {
            m_companyChanged = false;
            m_companyTimer.start(delay);
        }
    }
    // With paintEvent() overridden, a style sheet background for this widget appears only if the
    // style is asked to draw it here.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CXmsWidget::onGrTimer()
{
    rebuild();
}

void CXmsWidget::onGsTimer()
{
    rebuild();
}

void CXmsWidget::rebuild()
{
    // reload() may end with this frame destroyed. The guard lives on the stack, so it can be
    // tested without touching a member.
    QPointer<CXmsWidget> self(this);
    m_controller->reload();
    if (self.isNull())
        return;
    ++m_rebuilds;
    m_tree->verticalScrollBar()->setValue(0);
    // Company rows alone (the personal row is always there) are no projects.
    bool hasProjects = false;
    // Stops at the first top-level row with children: an empty personal row followed by a company
    // with two projects gives true at i = 1.
    for (int i = 0; i < m_tree->topLevelItemCount() && !hasProjects; ++i)
        hasProjects = m_tree->topLevelItem(i)->childCount() > 0;
    m_waiting = false;
    m_pages->setCurrentWidget(m_frame);
    m_frame->showResultPage(hasProjects);
    // Emitted last, when the page, the counter and m_waiting are settled, so a listener sees the
    // finished state and nothing here runs after it.
    emit signal_rebuilt();
}

// Only the latest click counts: after clicks on 7 and then 9, a later answer for 7 no longer
// matches and is dropped, while the one for 9 goes through.
void CXmsWidget::onXmClicked(qlonglong projectId)
{
    CProjectManager::instance()->IsGoIntoXm(projectId, 0, true);
    m_pendingId = projectId;
}

void CXmsWidget::onResponseIsGoIntoXm(qlonglong projectId, int code)
{
    if (m_pendingId == 0 || projectId != m_pendingId)
        return;
    // Cleared before the code is looked at: a refusal ends the wait as well, and a repeated answer
    // for the same project cannot emit a second time.
    m_pendingId = 0;
    if (code == 0)
        emit signal_projectClicked(projectId);
}

void CXmsWidget::onNextPage(int) { }
