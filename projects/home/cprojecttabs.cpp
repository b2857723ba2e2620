#include <projects/home/cprojecttabs.h>

#include <projects/csummarymanager.h>

#include <core/formathelpers.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Shown { Loading = 0, Groups = 1, NoGroups = 2, Failed = 3 };

QLabel *stateLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#999999;font:14px \"微软雅黑\";background:#ffffff;"));
    return label;
}

} // namespace

CProjectTaskGroupsPage::CProjectTaskGroupsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectTaskGroupsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_stack->addWidget(stateLabel(QStringLiteral("正在加载..."), m_stack));
    m_groups = new QTreeWidget(m_stack);
    m_groups->setObjectName(QStringLiteral("treeGroups"));
    m_groups->setColumnCount(3);
    m_groups->setHeaderLabels({QStringLiteral("任务"), QStringLiteral("负责人"), QStringLiteral("截止时间")});
    m_groups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_groups->header()->setStretchLastSection(false);
    m_groups->setColumnWidth(1, 120);
    m_groups->setColumnWidth(2, 140);
    m_groups->setUniformRowHeights(true);
    m_groups->setStyleSheet(QStringLiteral(
        "QTreeWidget{border:0px;background:#ffffff;font:14px \"微软雅黑\";color:#333333;}"
        "QTreeWidget::item{height:40px;border-bottom:1px solid #f0f0f0;}"
        "QHeaderView::section{background:#f8f8f8;border:0px;height:34px;color:#999999;padding-left:8px;}"));
    m_stack->addWidget(m_groups);
    m_stack->addWidget(stateLabel(QStringLiteral("暂无任务组"), m_stack));
    // The groups did not come: a press on the notice asks again.
    auto *failed = new QPushButton(QStringLiteral("任务组加载失败，点击重新加载"), m_stack);
    failed->setObjectName(QStringLiteral("retryButton"));
    failed->setCursor(Qt::PointingHandCursor);
    failed->setStyleSheet(
        QStringLiteral("QPushButton{color:#409cf2;font:14px \"微软雅黑\";background:#ffffff;"
                       "border:none;}QPushButton:hover{color:#73bbff;}"));
    m_stack->addWidget(failed);
    connect(failed, &QPushButton::clicked, this, &CProjectTaskGroupsPage::request);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist, this,
        &CProjectTaskGroupsPage::onResponseGetRwjhList);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_listfailed, this,
        [this](const QString &request, qlonglong key) {
            if (request == QLatin1String("findAllBoListByResource") && key == m_projectId
                && m_stack->currentIndex() == Loading)
                m_stack->setCurrentIndex(Failed);
        });
}

void CProjectTaskGroupsPage::setProjectId(qint64) { }

void CProjectTaskGroupsPage::setTabActive(bool active)
{
    if (active && m_projectId > 0)
        request();
}

void CProjectTaskGroupsPage::setProject(qint64 projectId, int resourceType)
{
    if (projectId != m_projectId)
        m_groups->clear();
    m_projectId = projectId;
    m_resourceType = resourceType;
    request();
}

void CProjectTaskGroupsPage::request()
{
    ++m_requests;
    if (m_groups->topLevelItemCount() == 0)
        m_stack->setCurrentIndex(Loading);
    CSummaryManager::instance()->findSummaryList(m_projectId, m_resourceType);
}

void CProjectTaskGroupsPage::onResponseGetRwjhList(qlonglong projectId)
{
    if (projectId == m_projectId)
        fill();
}

void CProjectTaskGroupsPage::fill()
{
    m_groups->clear();
    const QList<ScheduleSummaryBean> summaries = CSummaryManager::instance()->summariesOfProject(m_projectId);
    for (const ScheduleSummaryBean &summary : summaries) {
        const ScheduleSummaryBo *group = CSummaryManager::instance()->cachedGroup(summary.id);
        if (!group)
            continue;
        const QMap<qint64, ScheduleItemBean> &tasks = group->items;
        int done = 0;
        for (const ScheduleItemBean &task : tasks)
            done += task.status != 0 ? 1 : 0;
        auto *groupRow = new QTreeWidgetItem(
            m_groups, {QStringLiteral("%1（%2/%3）").arg(summary.title).arg(done).arg(tasks.size())});
        QFont bold = groupRow->font(0);
        bold.setBold(true);
        groupRow->setFont(0, bold);
        for (const ScheduleItemBean &task : tasks) {
            auto *taskRow = new QTreeWidgetItem(groupRow,
                {task.title, task.managerName,
                    serviceDay(task.endDate).toString(QStringLiteral("yyyy-MM-dd"))});
            if (task.status != 0)
                taskRow->setForeground(0, QColor(0x99, 0x99, 0x99));
        }
        groupRow->setExpanded(true);
    }
    m_stack->setCurrentIndex(summaries.isEmpty() ? NoGroups : Groups);
}

CProjectTabEmptyPage::CProjectTabEmptyPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectTabEmptyPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#CProjectTabEmptyPage{background:rgb(237,239,245);}"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setFixedSize(210, 102);
    picture->setStyleSheet(QStringLiteral("image: url(:/style/blue/index/icon_xm_empty_tip.png);"));
    auto *text = new QLabel(QStringLiteral("暂无数据"), this);
    text->setStyleSheet(QStringLiteral("color:#999999;font:14px \"微软雅黑\";"));
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
}
