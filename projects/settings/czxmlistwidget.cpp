/*
 * Shows one project and its direct sub-projects as clickable rows, all read from the projects
 * manager. setProjectId fills the header, sorts the children and hands each one to addSubProject,
 * which wraps it in a row widget and grows the list to fit. A row only reports its id; row and
 * header clicks both end in onProjectClicked, which checks access, emits the popup's own signal
 * and closes. Rows are appended to those already there, so setProjectId expects a fresh popup.
 */
#include <projects/settings/czxmlistwidget.h>

#include <core/formathelpers.h>
#include <data/documents/documenthelpers.h>
#include <data/projects/cprojectmanager.h>
#include <projects/looks/rowlooks.h>
#include <widgets/datawidgets/avatars/cwidget.h>

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The width is in pixels, measured with the label's font. A text that fits stays whole, a longer
// one ends in an ellipsis, and the tooltip holds the full text in both cases.
void setElided(QLabel *label, const QString &text, int width)
{
    label->setToolTip(text);
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, width));
}

} // namespace

CZXMListItem::CZXMListItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CZXMListItem"));
    resize(600, 60);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget"));
    // Makes the plain widget paint the background and border from its style sheet. The rule below
    // is tied to the object name so that the child labels do not inherit the border.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setFixedHeight(60);
    row->setStyleSheet(
        QStringLiteral("QWidget#widget{background:rgb(248, 248, 248);border-bottom:1px solid #dbdbdb;}"));
    outer->addWidget(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(32, 1, 20, 1);
    layout->setSpacing(16);
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("label"));
    icon->setFixedSize(24, 24);
    icon->setStyleSheet(QStringLiteral("image: url(:/style/blue/team/project_child.png);"));
    layout->addWidget(icon);
    m_name = new QLabel(row);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#505052;"));
    layout->addWidget(m_name, 1);
    auto *caption = new QLabel(QStringLiteral("负责人："), row);
    caption->setObjectName(QStringLiteral("label_3"));
    caption->setStyleSheet(QStringLiteral("font:14px;color:#999999;"));
    layout->addWidget(caption);
    m_manager = new QLabel(row);
    m_manager->setObjectName(QStringLiteral("label_manager"));
    m_manager->setStyleSheet(QStringLiteral("font:14px;color:#505052;"));
    layout->addWidget(m_manager);
    setCursor(Qt::PointingHandCursor);
}

// Keeps a copy of the record: the click needs its id later, and rowTitles reads the full title
// from it, as the label may hold a shortened one.
void CZXMListItem::setProject(const TaskBo &record)
{
    m_project = record;
    setElided(m_name, record.summaryBean.title, 110);
    setElided(m_manager, record.managerName(), 80);
}

// Reacts to the press, not the release, and whichever button is used. Whether the project may be
// opened is decided by the popup, not here.
void CZXMListItem::mousePressEvent(QMouseEvent *event)
{
    emit signal_projectClicked(m_project.summaryBean.id);
    QWidget::mousePressEvent(event);
}

CZXMListWidget::CZXMListWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CZXMListWidget"));
    resize(400, 709);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *context = new QWidget(this);
    context->setObjectName(QStringLiteral("msgContextWidget"));
    context->setAttribute(Qt::WA_StyledBackground);
    context->setStyleSheet(QStringLiteral("QWidget#msgContextWidget{background:rgb(253, 253, 253);}"));
    outer->addWidget(context);
    auto *column = new QVBoxLayout(context);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBar = new QWidget(context);
    titleBar->setObjectName(QStringLiteral("titlewidget"));
    titleBar->setFixedHeight(50);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(20, 0, 20, 1);
    auto *title = new QLabel(QStringLiteral("项目导航"), titleBar);
    title->setObjectName(QStringLiteral("label"));
    title->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto *close = new QPushButton(titleBar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(25, 25);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QPushButton{border:0px;image:url(:/style/blue/index/index_header_close.png);}"));
    titleRow->addWidget(close);
    column->addWidget(titleBar);

    auto *header = new CWidget(context);
    header->setObjectName(QStringLiteral("widget_bak"));
    header->setFixedHeight(72);
    header->setCursor(Qt::PointingHandCursor);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 15, 20, 15);
    headerRow->setSpacing(16);
    auto *icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("label_2"));
    icon->setMinimumSize(30, 24);
    icon->setStyleSheet(QStringLiteral("image: url(:/style/blue/xiangmu/project_project_n.png);"));
    headerRow->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_title = new QLabel(QStringLiteral("项目名称"), header);
    m_title->setObjectName(QStringLiteral("label_3"));
    m_title->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    texts->addWidget(m_title);
    auto *managerRow = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("负责人："), header);
    caption->setObjectName(QStringLiteral("label_4"));
    caption->setStyleSheet(QStringLiteral("color:#999999;"));
    managerRow->addWidget(caption);
    m_manager = new QLabel(header);
    m_manager->setObjectName(QStringLiteral("label_5"));
    managerRow->addWidget(m_manager, 1);
    texts->addLayout(managerRow);
    headerRow->addLayout(texts, 1);
    auto *deadline = new QVBoxLayout;
    m_days = new QLabel(header);
    m_days->setObjectName(QStringLiteral("label_7"));
    m_days->setMaximumWidth(56);
    deadline->addWidget(m_days);
    m_progress = new QProgressBar(header);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setMaximumHeight(6);
    m_progress->setFixedWidth(56);
    m_progress->setTextVisible(false);
    // Hidden until setProjectId has found the project, so no empty bar shows for an unknown one.
    m_progress->hide();
    deadline->addWidget(m_progress);
    headerRow->addLayout(deadline);
    column->addWidget(header);

    auto *line = new QFrame(context);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("border: 1px solid #dbdbdb;"));
    column->addWidget(line);
    m_list = new QListWidget(context);
    m_list->setObjectName(QStringLiteral("listWidget"));
    // Without a frame the whole height of the list belongs to its rows, which lets addSubProject
    // compute it as row count times row height.
    m_list->setFrameShape(QFrame::NoFrame);
    // A project without sub-projects leaves the list at height 0; addSubProject raises the limit
    // with each row.
    m_list->setMaximumHeight(0);
    column->addWidget(m_list);
    // Takes up the spare height, as the popup is made nearly as tall as its host, and keeps the
    // header and rows at the top.
    column->addStretch();

    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(header, &CWidget::signal_clicked, this, &CZXMListWidget::onWidgetClicked);
}

// Replaces centring with a place at the right edge. For a host of 1200 x 800 and a popup 400 wide,
// the height becomes 796 and the position 798, 2, which leaves 2 px at the top, right and bottom.
// Without a host, size and position stay as they are.
void CZXMListWidget::moveToParentCenter()
{
    QWidget *host = parentWidgetForCenter();
    if (!host)
        return;
    setFixedHeight(host->height() - 4);
    move(host->width() - width() - 2, 2);
}

// The id is stored before the lookup, so a header click refers to it even when the project is not
// found; in that case the header keeps its placeholder title and no rows are added.
void CZXMListWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, projectId, false))
        return;
    const TaskSummaryBean &s = project.summaryBean;
    setElided(m_title, s.title, 140);
    // Filled in by remainingDaysText and used three times below: for the text colour, the bar's
    // style and the bar's value. The call therefore has to come first.
    bool overdue = false;
    m_days->setText(remainingDaysText(s.tstate, s.daysRemaining, overdue));
    // 12 px keeps "超期120天" inside the column's 56 px.
    m_days->setStyleSheet(QStringLiteral("font:12px;color:%1")
                              .arg(overdue ? QStringLiteral("#fd5454") : QStringLiteral("#999999")));
    m_progress->setStyleSheet(rowlooks::progressStyle(overdue));
    setElided(m_manager, project.managerName(), 80);
    m_progress->show();
    // An overdue project shows a full bar whatever its progress: at 40 percent done it still gets
    // 100.
    m_progress->setValue(overdue ? 100 : s.progress);
    // Titles compare as plain UTF-16 text: the list's own sort follows the
    // locale, which would put "a" next to "A".
    QList<TaskBo> children;
    // Children whose record cannot be found are left out, so the popup may show fewer rows than
    // the project has child ids.
    for (qint64 id : project.childIds) {
        TaskBo child;
        if (CProjectManager::instance()->projectById(child, id, false))
            children << child;
    }
    // QString's operator< compares code units, so "B" (0x42) comes before "a" (0x61). The stable
    // sort leaves children with equal titles in the order of childIds.
    std::stable_sort(children.begin(), children.end(),
        [](const TaskBo &a, const TaskBo &b) { return a.summaryBean.title < b.summaryBean.title; });
    for (const TaskBo &child : qAsConst(children))
        addSubProject(child.summaryBean.id);
}

// Looks the record up itself, so it can also be called with nothing but an id; an unknown id adds
// no row. There is no check for an id already listed.
void CZXMListWidget::addSubProject(qint64 projectId)
{
    TaskBo child;
    if (!CProjectManager::instance()->projectById(child, projectId, false))
        return;
    auto *row = new CZXMListItem;
    row->setProject(child);
    connect(row, &CZXMListItem::signal_projectClicked, this, &CZXMListWidget::onProjectClicked);
    auto *item = new QListWidgetItem(QStringLiteral("     %1").arg(child.summaryBean.title));
    item->setSizeHint(QSize(0, kRowHeight));
    m_list->addItem(item);
    // The item has to be in the list before a widget can be set on it. From here on the list owns
    // the row widget, which was created without a parent.
    m_list->setItemWidget(item, row);
    // Maximum and minimum are set to the same value, so the list is exactly as tall as its rows:
    // three rows give 180 px.
    m_list->setMaximumHeight(m_list->count() * kRowHeight);
    m_list->setMinimumHeight(m_list->count() * kRowHeight);
}

QStringList CZXMListWidget::rowTitles() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) {
        // Rows are found through the item widgets, since the item's own text carries leading
        // spaces.
        if (auto *row = qobject_cast<CZXMListItem *>(m_list->itemWidget(m_list->item(i))))
            out << row->project().summaryBean.title;
    }
    return out;
}

// The id must pass two gates, a known record and the access check; failing either leaves the popup
// open and emits nothing. The signal goes out before the popup closes.
void CZXMListWidget::onProjectClicked(qint64 projectId)
{
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, projectId, false))
        return;
    if (!checkProjectAccess(project, true))
        return;
    emit signal_projectClicked(projectId);
    close();
}

void CZXMListWidget::onWidgetClicked()
{
    // Goes through the same slot as a row, so the main project gets the same access check.
    onProjectClicked(m_projectId);
}
