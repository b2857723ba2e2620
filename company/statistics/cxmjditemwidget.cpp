/*
 * Shows one project as a list row with a state icon, title, person in charge, details button and
 * the hour bar of its base HourRankRow. A press on the title block does not open the project
 * directly: it asks CProjectManager through IsGoIntoXm, and the reply slot navigates only on code
 * 0. The details button opens one of two dialogs, chosen by m_dynamicsMode. setData may be called
 * again to reuse the row for another project.
 */
#include <company/statistics/cxmjditemwidget.h>

#include <company/hr/hourbar.h>
#include <company/hr/hrforms.h>
#include <company/organization/orgnavigate.h>
#include <company/statistics/ccyxmdtwidget.h>
#include <company/statistics/cxmgkwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <core/cnavigatemanager.h>
#include <core/iconhelpers.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CXmjdItemWidget::CXmjdItemWidget(QWidget *parent)
    : HourRankRow(parent, QStringLiteral("widget_2"), kReserved)
{
    setObjectName(QStringLiteral("CXmjdItemWidget"));
    setMinimumHeight(kRowHeight);
    setMaximumHeight(82);
    QWidget *frame = this->frame();
    QHBoxLayout *row = this->row();
    row->setContentsMargins(30, 0, 30, 1);
    row->setSpacing(15);

    m_state = new QLabel(frame);
    m_state->setObjectName(QStringLiteral("stateLabel"));
    m_state->setFixedSize(20, 20);
    row->addWidget(m_state);

    m_titleBlock = new QWidget(frame);
    m_titleBlock->setObjectName(QStringLiteral("titleWidget"));
    m_titleBlock->setMaximumWidth(300);
    m_titleBlock->setCursor(Qt::PointingHandCursor);
    auto *titleRow = new QHBoxLayout(m_titleBlock);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    auto *picture = new QLabel(m_titleBlock);
    picture->setObjectName(QStringLiteral("projectPicture"));
    picture->setFixedSize(30, 30);
    titleRow->addWidget(picture);
    auto *names = new QWidget(m_titleBlock);
    names->setFixedWidth(230);
    auto *nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(5, 0, 25, 0);
    nameColumn->setSpacing(6);
    m_title = new CElidedLabel(names);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_manager = new CElidedLabel(names);
    m_manager->setObjectName(QStringLiteral("managerLabel"));
    // Project titles and names are the users' own text, never markup.
    m_title->setTextFormat(Qt::PlainText);
    m_manager->setTextFormat(Qt::PlainText);
    m_manager->setMinimumWidth(200);
    nameColumn->addWidget(m_title);
    nameColumn->addWidget(m_manager);
    titleRow->addWidget(names);
    row->addWidget(m_titleBlock);

    auto *detailsBlock = new QWidget(frame);
    detailsBlock->setFixedWidth(80);
    auto *detailsRow = new QHBoxLayout(detailsBlock);
    detailsRow->setContentsMargins(0, 0, 25, 0);
    m_details = new QPushButton(QStringLiteral("查看详情"), detailsBlock);
    m_details->setObjectName(QStringLiteral("ckxqButton"));
    m_details->setToolTip(
        QStringLiteral("<html><head/><body><p>点击查看项目工时，任务完成率</p></body></html>"));
    m_details->setCursor(Qt::PointingHandCursor);
    detailsRow->addWidget(m_details);
    row->addWidget(detailsBlock);

    addBar(true, false);
    // A row lays its bar out from its first size on, a zero length until the
    // list's largest hours arrive.
    setMaxHours(0);

    // The title block is a plain QWidget without a click signal, so its presses are caught in
    // eventFilter.
    m_titleBlock->installEventFilter(this);
    connect(m_details, &QPushButton::clicked, this, &CXmjdItemWidget::onBtnCkxqClicked);
    // The manager is shared by the rows, so a reply to one row's question reaches the others too;
    // the slot sorts that out.
    connect(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm, this,
        &CXmjdItemWidget::onResponseGetProjectDetial);
}

CXmjdItemWidget::~CXmjdItemWidget() = default;

// Returns the rules as text for the caller to apply. The selectors match the object names set in
// the constructor, so a widget renamed there loses its rule.
QString CXmjdItemWidget::listStyle()
{
    QString style = QStringLiteral(
        "#widget_2{background:#f8f8fc;border:none;border-bottom:1px solid #ebecf0;}"
        "QPushButton#ckxqButton{background:transparent;color:#409cf2;"
        "font:14px \"微软雅黑\";border-radius:3px;border:none;}"
        "QPushButton#ckxqButton:hover{color:#73bbff;}"
        "QLabel#projectPicture{image:url(:/style/blue/xiangmu/project_Project list_project_n.png);}"
        "QLabel#titleLabel{font:16px \"微软雅黑\";color:#333333;}"
        "QLabel#managerLabel{font:14px \"微软雅黑\";color:#999999;}");
    // One rule for each state from 0 to 5. State 2 yields QLabel#stateLabel[status="2"] with the
    // path from projectStateIcon(2); a state outside the list matches none of these rules.
    for (int tstate : {0, 1, 2, 3, 4, 5})
        style += QStringLiteral("QLabel#stateLabel[status=\"%1\"]{image:url(:%2);}")
                     .arg(tstate)
                     .arg(projectStateIcon(tstate));
    return style + HourBar::labelRules();
}

// A refill with the same project keeps a pending click, so a list refresh between the press and
// its reply does not lose it.
void CXmjdItemWidget::setData(const WorkHourRecord &record)
{
    // A row refilled for another project forgets a click on the one before.
    if (record.taskId != m_projectId)
        m_titleClickPending = false;
    // The whole record is kept because the details button needs its taskTeamId later.
    m_record = record;
    // Comes after the comparison above, which needs the id of the former project.
    m_projectId = record.taskId;
    const QString manager = QStringLiteral("负责人：%1").arg(record.taskManagerName);
    hrforms::setElided(m_title, record.taskTitle);
    hrforms::setElided(m_manager, manager);
    hrforms::setStatus(m_state, QString::number(record.tstate));
}

// Changes only what the details button opens; a press on the title works the same in both modes.
void CXmjdItemWidget::setDynamicsMode()
{
    m_dynamicsMode = true;
}

bool CXmjdItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleBlock && event->type() == QEvent::MouseButtonPress) {
        // Set before the request, so that a reply arriving during the call would still find the
        // click pending.
        m_titleClickPending = true;
        CProjectManager::instance()->IsGoIntoXm(m_projectId, 0, true);
        // True ends the handling of the press here; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Needs both the id and a pending press. With rows for projects 7 and 9, a reply for 7 fails the
// id test in row 9, and a second row for 7 that was not pressed fails the flag test.
void CXmjdItemWidget::onResponseGetProjectDetial(qint64 projectId, int code)
{
    if (projectId != m_projectId || !m_titleClickPending)
        return;
    // Cleared before the code is looked at, so a refusal uses up the press too and a later reply
    // cannot open the project unasked.
    m_titleClickPending = false;
    if (code != 0)
        return;
    // The navigation entry for the company's projects is pushed before the request to open the
    // project is posted.
    CNavigateManager::instance()->push({NavigateKind_CompanyProjects, CTeamPageWidget::currentTeamId, {}});
    orgnavigate::post(navigate::openProject(m_projectId));
}

void CXmjdItemWidget::onBtnCkxqClicked()
{
    if (m_dynamicsMode) {
        // qobject_cast gives null for a null pointer or another class, and then no project is set.
        // The return below still keeps the other dialog from opening.
        if (auto *dialog = qobject_cast<CCyXmdtWidget *>(
                ShowWidgetByName<CCyXmdtWidget>(QStringLiteral("CCyXmdtWidget"), QStringLiteral("资料"))))
            dialog->setProject(m_projectId);
        return;
    }
    if (auto *dialog
        = qobject_cast<CXmgkWidget *>(ShowWidgetByName<CXmgkWidget>(QStringLiteral("CXmgkWidget"))))
        // The row names its project's company: the company page's current
        // one may be another by now.
        dialog->setProjectId(m_projectId, m_record.taskTeamId);
}
