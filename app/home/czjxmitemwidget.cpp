/*
 * Builds the project rows with their sub-project rows and turns a press on one into a navigation
 * in two steps. mousePressEvent hands the row's id to askToEnterProject; the answer comes back as
 * a signal of CProjectManager that the rows listen to, and openProjectOnAnswer acts only for a row
 * whose id it carries. setProject fills a row and may be called again, as it clears the old
 * sub-rows first.
 */
#include "czjxmitemwidget.h"

#include <app/mainwindow/cmainwindow.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/lists/clistwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// A QWidget subclass shows its style sheet background and border only if its paintEvent draws
// PE_Widget, so both row classes call this from there. Without it the background and hover rules
// would not show on the row itself.
void paintStyled(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

QLabel *pictureLabel(QWidget *parent, const QString &name, const QString &path, int size)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(size, size);
    label->setStyleSheet(QStringLiteral("image: url(%1);").arg(path));
    return label;
}

} // namespace

void askToEnterProject(qint64 projectId)
{
    if (projectId != 0)
        CProjectManager::instance()->IsGoIntoXm(projectId, 0, true);
}

// Connected rows hear answers meant for other rows as well, so the ids must match before anything
// opens, and 0 is the only result that allows entry. For the row of project 7, the answer (7, 0)
// navigates, while (7, 1) and (8, 0) do nothing.
void openProjectOnAnswer(qint64 projectId, qint64 answerId, int result)
{
    if (projectId == 0 || answerId != projectId || result != 0)
        return;
    NavigateParam param;
    param.navId = NavigateParam::kProjects;
    param.subId = -1;
    param.objectId = projectId;
    param.payload[0] = 1;
    navigate::to(param);
}

// ---------------------------------------------------------------- sub-project

CZJXMCItemWidget::CZJXMCItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_name(new CElidedLabel(this))
{
    setObjectName(QStringLiteral("CZJXMCItemWidget"));
    setFixedHeight(kRowHeight);
    setCursor(Qt::PointingHandCursor);
    // The # selectors match object names, so a name and its rule must change together. The project
    // row's sheet reaches its sub-rows too and also has a label_3 rule; where they conflict this
    // nearer sheet wins, 14px over 16px.
    setStyleSheet(QStringLiteral(
        "QWidget#CZJXMCItemWidget{background: #f8f8f8; border-bottom: 1px solid #dbdbdb;}"
        "QWidget#CZJXMCItemWidget:hover{background: #f8f8fc;}"
        "QLabel#label_3{font: 14px \"微软雅黑\"; color: #666666;} QLabel#label_3:hover{color: #409cf2;}"));
    m_name->setObjectName(QStringLiteral("label_3"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(40, 4, 20, 4);
    layout->setSpacing(16);
    layout->addWidget(pictureLabel(
        this, QStringLiteral("label_2"), QStringLiteral(":/style/blue/team/project_child.png"), 40));
    layout->addWidget(m_name, 1);
    // The row is the receiver of the connection, so Qt drops it when the project row's setProject
    // deletes this row.
    connect(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm, this,
        &CZJXMCItemWidget::onResponseGetProjectDetial);
}

void CZJXMCItemWidget::setProject(const TaskBo &project)
{
    m_project = project;
    m_name->setElidedText(project.summaryBean.title);
}

void CZJXMCItemWidget::mousePressEvent(QMouseEvent *event)
{
    askToEnterProject(projectId());
    QWidget::mousePressEvent(event);
}

void CZJXMCItemWidget::onResponseGetProjectDetial(qlonglong id, int result)
{
    openProjectOnAnswer(projectId(), id, result);
}

void CZJXMCItemWidget::paintEvent(QPaintEvent *)
{
    paintStyled(this);
}

// ---------------------------------------------------------------- project

CZJXMItemWidget::CZJXMItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_name(new CElidedLabel(this))
    , m_manager(new CElidedLabel(this))
    , m_marker(pictureLabel(
          this, QStringLiteral("label"), QStringLiteral(":/style/blue/xiangmu/project_top_p.png"), 20))
    , m_fold(new QPushButton(this))
    , m_childPage(new QWidget(this))
    , m_children(new QListWidget(m_childPage))
{
    setObjectName(QStringLiteral("CZJXMItemWidget"));
    setStyleSheet(QStringLiteral(
        "QWidget#widget_2{background: white;} QWidget#widget_2:hover{background: #f8f8f8;}"
        "QLabel#label_3{font: 16px \"微软雅黑\"; color: #333333;} QLabel#label_3:hover{color: #409cf2;}"
        "QLabel#label_4{font: 14px \"微软雅黑\"; color: #999999;}"
        "QPushButton#pushButton{border: none; background: transparent;"
        " image: url(:/style/blue/wode/project_icon_opened.png);}"
        "QPushButton#pushButton:checked{image: url(:/style/blue/wode/project_icon_closed.png);}"
        "QWidget#childPage{background: white; border-top: 1px solid #dbdbdb;}"
        "QListWidget#listWidget{border: none; background: #f8f8f8;}"));
    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("widget_2"));
    // The head is a plain QWidget without a paintStyled call; this attribute makes it paint the
    // background and hover colour of the widget_2 rule.
    head->setAttribute(Qt::WA_StyledBackground);
    head->setFixedHeight(kRowHeight);
    head->setCursor(Qt::PointingHandCursor);
    m_name->setObjectName(QStringLiteral("label_3"));
    m_manager->setObjectName(QStringLiteral("label_4"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_manager);
    texts->addStretch();
    m_fold->setObjectName(QStringLiteral("pushButton"));
    // Checkable, so that clicked carries the new state: checked means that the sub-projects are
    // unfolded.
    m_fold->setCheckable(true);
    m_fold->setFlat(true);
    m_fold->setFixedSize(14, 8);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(20, 0, 20, 0);
    headLayout->setSpacing(16);
    headLayout->addWidget(pictureLabel(
        head, QStringLiteral("label_2"), QStringLiteral(":/style/blue/xiangmu/project_project_n.png"), 30));
    headLayout->addLayout(texts, 1);
    headLayout->addWidget(m_marker);
    headLayout->addWidget(m_fold);

    m_childPage->setObjectName(QStringLiteral("childPage"));
    m_childPage->setAttribute(Qt::WA_StyledBackground);
    m_children->setObjectName(QStringLiteral("listWidget"));
    m_children->setFrameShape(QFrame::NoFrame);
    // With both bars off, the list needs its full height to show its rows: three sub-projects take
    // 3 * 48 = 144 pixels below the head's 72. This class does not set that height itself.
    m_children->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_children->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *childLayout = new QVBoxLayout(m_childPage);
    childLayout->setContentsMargins(0, 1, 0, 0);
    childLayout->addWidget(m_children);
    m_childPage->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(head);
    layout->addWidget(m_childPage, 1);

    connect(m_fold, &QPushButton::clicked, this, &CZJXMItemWidget::on_pushButton_clicked);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm, this,
        &CZJXMItemWidget::onResponseGetProjectDetial);
}

void CZJXMItemWidget::setProject(const TaskBo &project)
{
    m_project = project;
    m_name->setElidedText(project.summaryBean.title);
    const QString manager
        = project.summaryBean.managerName.isEmpty() ? project.managerName() : project.summaryBean.managerName;
    m_manager->setElidedText(QStringLiteral("负责人：") + manager);
    m_marker->hide();
    // Empties the list from the front, so that a second setProject does not append to the old
    // rows. The row widget goes first, while its item can still be used to look it up; takeItem
    // gives the item up to the caller, hence the second delete.
    while (m_children->count() > 0) {
        QListWidgetItem *item = m_children->item(0);
        delete m_children->itemWidget(item);
        delete m_children->takeItem(0);
    }
    for (const TaskBo &sub : project.subList) {
        auto *row = new CZJXMCItemWidget;
        row->setProject(sub);
        auto *item = new QListWidgetItem(m_children);
        // Only the height counts here, as the list stretches its items to the viewport's width.
        // setItemWidget then takes ownership of the parentless row.
        item->setSizeHint(QSize(0, CZJXMCItemWidget::kRowHeight));
        m_children->setItemWidget(item, row);
    }
    m_fold->setVisible(!project.subList.isEmpty());
}

int CZJXMItemWidget::childCount() const
{
    return m_children->count();
}

void CZJXMItemWidget::on_pushButton_clicked(bool checked)
{
    if (m_children->count() > 0)
        m_childPage->setVisible(checked);
    // Sent after the page has changed, so a receiver already finds the new visibility; 1 means
    // unfolded, 0 folded.
    emit signal_expand(projectId(), checked ? 1 : 0);
}

// The head leaves a press unhandled, so it travels up to here; the fold button takes its own
// presses, so folding does not ask to enter the project.
void CZJXMItemWidget::mousePressEvent(QMouseEvent *event)
{
    askToEnterProject(projectId());
    QWidget::mousePressEvent(event);
}

void CZJXMItemWidget::onResponseGetProjectDetial(qlonglong id, int result)
{
    openProjectOnAnswer(projectId(), id, result);
}

void CZJXMItemWidget::paintEvent(QPaintEvent *)
{
    paintStyled(this);
}
