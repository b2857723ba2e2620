#include <projects/home/cxmswidget.h>

#include <projects/home/cgsxmscontroller.h>
#include <projects/home/cxmtreewidget.h>

#include <data/cprojectmanager.h>
#include <widgets/cloadingbasewidget.h>

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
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
    m_frame = new CLoadingBaseWidget(this);
    m_frame->setObjectName(QStringLiteral("xmsWidget"));
    m_frame->setStyleSheet(QStringLiteral("QWidget#xmsWidget{background-color:#f8f8f8; color: #eeeff4}"));
    layout->addWidget(m_frame);
    m_tree = new CXmTreeWidget(this);
    m_tree->header()->hide();
    m_frame->setDataWidget(m_tree);
    m_frame->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/No project_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("还没有任何项目，快去新建项目吧"));
    m_frame->setLoadingPageStyle(
        QStringLiteral("QWidget#emptypage{background-color:#f8f8f8; color: #eeeff4}"));
    m_frame->showLoadingPage();

    m_controller = new CGsXmsController(this);
    m_controller->setTree(m_tree);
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
    m_frame->showLoadingPage();
}

bool CXmsWidget::rebuildPending() const
{
    return m_projectsChanged || m_companyChanged || m_projectsTimer.isActive() || m_companyTimer.isActive();
}

void CXmsWidget::onXmztClicked(int state)
{
    setProjectState(state);
}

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
        if (m_projectsChanged) {
            m_projectsChanged = false;
            m_projectsTimer.start();
        }
        if (m_companyChanged) {
            m_companyChanged = false;
            m_companyTimer.start();
        }
    }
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
    QPointer<CXmsWidget> self(this);
    m_controller->reload();
    if (self.isNull())
        return;
    ++m_rebuilds;
    m_tree->verticalScrollBar()->setValue(0);
    // Company rows alone (the personal row is always there) are no projects.
    bool hasProjects = false;
    for (int i = 0; i < m_tree->topLevelItemCount() && !hasProjects; ++i)
        hasProjects = m_tree->topLevelItem(i)->childCount() > 0;
    m_frame->showResultPage(hasProjects);
    emit signal_rebuilt();
}

void CXmsWidget::onXmClicked(qlonglong projectId)
{
    CProjectManager::instance()->IsGoIntoXm(projectId, 0, true);
    m_pendingId = projectId;
}

void CXmsWidget::onResponseIsGoIntoXm(qlonglong projectId, int code)
{
    if (m_pendingId == 0 || projectId != m_pendingId)
        return;
    m_pendingId = 0;
    if (code == 0)
        emit signal_projectClicked(projectId);
}

void CXmsWidget::onNextPage(int) { }
