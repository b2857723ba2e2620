/*
 * Draws a project card with a tick, and a list of sub-project rows that an arrow opens and closes.
 * Ticks and arrow are plain labels, so their presses are caught in the eventFilter of the row they
 * belong to. A press on a tick goes through setSelected with notify on, which stores the state,
 * changes the picture and emits signal_checked; the card passes on its sub-rows' signal_checked as
 * its own. setProject fills the card and rebuilds the sub-rows, and selectedIds then reads the
 * ticks back.
 */
#include <company/hr/czpxmitemwidgets.h>

#include <company/hr/hrforms.h>
#include <core/iconhelpers.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

QString tickStyle(bool ticked)
{
    return ticked ? QStringLiteral("image: url(:/style/blue/team/team_crm_choose_a.png);")
                  : QStringLiteral("image: url(:/style/blue/team/team_crm_choose_n.png);");
}

QLabel *tickLabel(QWidget *parent, QObject *filter)
{
    auto *tick = new QLabel(parent);
    tick->setObjectName(QStringLiteral("labelTick"));
    tick->setFixedSize(20, 20);
    tick->setCursor(Qt::PointingHandCursor);
    tick->setStyleSheet(tickStyle(false));
    // QLabel has no click signal, so `filter` gets the presses and must recognise this label in
    // its eventFilter.
    tick->installEventFilter(filter);
    return tick;
}

QLabel *textLabel(QWidget *parent, const char *name, const char *style)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The styles contain a font name outside Latin-1, so they are read as UTF-8; the object names
    // are plain ASCII.
    label->setStyleSheet(QString::fromUtf8(style));
    return label;
}

} // namespace

// ------------------------------------------------------------ project card

ProjectCard::ProjectCard(int bottomGap, const QString &background, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    // The gap lies outside m_back, so neither the card's border nor its background is drawn in it.
    outer->setContentsMargins(0, 0, 0, bottomGap);
    outer->setSpacing(0);
    m_back = new QWidget(this);
    m_back->setObjectName(QStringLiteral("widget_bak"));
    m_back->setAttribute(Qt::WA_StyledBackground);
    m_back->setStyleSheet(
        QStringLiteral("#widget_bak{background:%1;border:1px solid #dbdbdb;}").arg(background));
    outer->addWidget(m_back);
    m_column = new QVBoxLayout(m_back);
    // Keeps 1 px free on each side for the border, which the header's white background would
    // otherwise cover.
    m_column->setContentsMargins(1, 1, 1, 1);
    m_column->setSpacing(0);

    m_header = new QWidget(m_back);
    m_header->setObjectName(QStringLiteral("widget_2"));
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setFixedHeight(82);
    m_header->setStyleSheet(QStringLiteral("#widget_2{background:#ffffff;}"));
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(30, 0, 0, 0);
    m_headerRow->setSpacing(16);
    m_column->addWidget(m_header);
}

QString ProjectCard::arrowStyle(bool expanded)
{
    const QString state = expanded ? QStringLiteral("close") : QStringLiteral("open");
    // arg replaces both %1, so the normal and the hover picture belong to the same state.
    return QStringLiteral("QLabel{image: url(:/style/blue/team/team_statistics_pingjia_%1_n.png);}"
                          "QLabel:hover{ image: url(:/style/blue/team/team_statistics_pingjia_%1_h.png); }")
        .arg(state);
}

QLabel *ProjectCard::addArrow(QHBoxLayout *row)
{
    // The row must already be some widget's layout, as arrowRow is, because the arrow takes its
    // parent from it.
    auto *arrow = new QLabel(row->parentWidget());
    arrow->setObjectName(QStringLiteral("label_11"));
    arrow->setFixedSize(60, 20);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setStyleSheet(arrowStyle(false));
    // The base card only installs the filter; acting on the press is left to the subclass's
    // eventFilter.
    arrow->installEventFilter(this);
    row->addWidget(arrow, 0, Qt::AlignCenter);
    return arrow;
}

// ------------------------------------------------------------ sub-project

CZpxmZxmItemWidget::CZpxmZxmItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CZpxmZxmItemWidget"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget_bak2"));
    back->setAttribute(Qt::WA_StyledBackground);
    // The same 660 px are used for the list items' size hint and the line above the list in
    // CZpxmXmItemWidget; change them together.
    back->setFixedWidth(660);
    back->setStyleSheet(
        QStringLiteral("#widget_bak2{background:rgb(248,248,248);border-bottom:1px solid #dbdbdb;}"));
    outer->addWidget(back);
    auto *row = new QHBoxLayout(back);
    row->setContentsMargins(30, 1, 1, 1);
    row->setSpacing(16);
    m_tick = tickLabel(back, this);
    m_icon = new QLabel(back);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(40, 40);
    m_title = textLabel(back, "labelTitle", "font:14px \"微软雅黑\";color:#666666;");
    auto *managerBlock = new QWidget(back);
    managerBlock->setFixedWidth(160);
    auto *managerRow = new QHBoxLayout(managerBlock);
    managerRow->setContentsMargins(0, 0, 0, 0);
    QLabel *managerCaption = textLabel(managerBlock, "labelCaption", "font:14px \"微软雅黑\";color:#666666;");
    managerCaption->setText(QStringLiteral("负责人："));
    managerRow->addWidget(managerCaption);
    m_manager = textLabel(managerBlock, "labelName", "font:14px \"微软雅黑\";color:#666666;");
    managerRow->addWidget(m_manager, 1);
    row->addWidget(m_tick);
    row->addWidget(m_icon);
    row->addWidget(m_title, 1);
    row->addWidget(managerBlock);
}

void CZpxmZxmItemWidget::setSubProject(const TaskBo &subProject)
{
    // The id is what signal_checked reports. The tick is left as it was, so reusing a row for
    // another sub-project needs a setSelected too.
    m_id = subProject.summaryBean.id;
    m_icon->setStyleSheet(QStringLiteral("QLabel{image: url(:%1); background-color: rgba(255, 255, 255, 0);}")
                              .arg(projectChildIcon(subProject.summaryBean.archived == 0)));
    m_title->setText(subProject.summaryBean.title);
    m_manager->setText(subProject.managerName());
}

void CZpxmZxmItemWidget::setSelected(bool selected, bool notify)
{
    // The state is stored before the signal goes out, so a slot that asks isSelected() gets the
    // new value. With notify left at false a caller can set ticks without setting off its own
    // slot.
    m_ticked = selected;
    m_tick->setStyleSheet(tickStyle(selected));
    if (notify)
        emit signal_checked(m_id, selected);
}

bool CZpxmZxmItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Toggles on the press, with whichever button, and returns true so that the press goes no
    // further.
    if (watched == m_tick && event->type() == QEvent::MouseButtonPress) {
        setSelected(!m_ticked, true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- project

CZpxmXmItemWidget::CZpxmXmItemWidget(QWidget *parent)
    : ProjectCard(15, QStringLiteral("rgb(248,248,248)"), parent)
{
    setObjectName(QStringLiteral("CZpxmXmItemWidget"));
    m_tick = tickLabel(m_header, this);
    auto *picture = new QLabel(m_header);
    picture->setMinimumSize(30, 30);
    picture->setMaximumSize(40, 40);
    picture->setStyleSheet(QStringLiteral("image:url(:/style/blue/xiangmu/project_project_n.png);"));
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 15, 0, 15);
    m_title = textLabel(m_header, "labelTitle", "font:16px \"微软雅黑\";color:#333333;");
    m_manager = textLabel(m_header, "labelManager", "font:14px \"微软雅黑\";color:#999999;");
    texts->addWidget(m_title);
    texts->addWidget(m_manager);
    m_headerRow->addWidget(m_tick);
    m_headerRow->addWidget(picture);
    m_headerRow->addLayout(texts, 1);

    m_childPage = new QWidget(m_back);
    m_childPage->setObjectName(QStringLiteral("childPage"));
    auto *childColumn = new QVBoxLayout(m_childPage);
    childColumn->setContentsMargins(0, 0, 0, 0);
    childColumn->setSpacing(0);
    auto *line = new QWidget(m_childPage);
    line->setFixedHeight(1);
    line->setMinimumWidth(660);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#dbdbdb;"));
    m_children = new QListWidget(m_childPage);
    m_children->setObjectName(QStringLiteral("listWidget"));
    m_children->setFrameShape(QFrame::NoFrame);
    m_children->setStyleSheet(
        QStringLiteral("QListWidget{background:#f8f8f8;border:none;border-bottom:1px solid #dbdbdb;}"
                       "QListWidget::item,QListWidget::item:hover,QListWidget::item:selected"
                       "{background:#f8f8f8;}"));
    // The view does not take ownership of a delegate, so the list is made its parent.
    m_children->setItemDelegate(new NoFocusDelegate(m_children));
    // Without scroll bars the list needs the height of all its rows to show them: three
    // sub-projects take 3 * 72 = 216 px.
    m_children->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_children->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    childColumn->addWidget(line);
    childColumn->addWidget(m_children);
    // Hidden to match m_expanded, which starts false.
    m_childPage->hide();
    m_column->addWidget(m_childPage, 1);

    auto *arrowBar = new QWidget(m_back);
    arrowBar->setObjectName(QStringLiteral("widget_8"));
    arrowBar->setAttribute(Qt::WA_StyledBackground);
    arrowBar->setMinimumHeight(30);
    arrowBar->setStyleSheet(QStringLiteral("#widget_8{background:#ffffff;}"));
    auto *arrowRow = new QHBoxLayout(arrowBar);
    arrowRow->setContentsMargins(0, 0, 0, 0);
    m_arrow = addArrow(arrowRow);
    m_column->addWidget(arrowBar);
}

void CZpxmXmItemWidget::setProject(const TaskBo &project)
{
    m_id = project.summaryBean.id;
    m_title->setText(project.summaryBean.title);
    m_manager->setText(QStringLiteral("负责人：%1").arg(project.managerName()));
    // Rows of the previous project go first and their ticks go with them, while the project's own
    // tick and m_expanded are kept.
    while (m_children->count() > 0) {
        QListWidgetItem *item = m_children->takeItem(0);
        delete m_children->itemWidget(item);
        delete item;
    }
    for (const TaskBo &sub : project.subList) {
        auto *row = new CZpxmZxmItemWidget;
        row->setSubProject(sub);
        connect(row, &CZpxmZxmItemWidget::signal_checked, this, &CZpxmXmItemWidget::signal_checked);
        auto *item = new QListWidgetItem(m_children);
        // An item takes no size from its widget, so the hint sets the 72 px row height.
        item->setSizeHint(QSize(660, CZpxmZxmItemWidget::kRowHeight));
        m_children->setItemWidget(item, row);
    }
    // A project without sub-projects has nothing to open, so it gets no arrow.
    m_arrow->setVisible(!project.subList.isEmpty());
}

int CZpxmXmItemWidget::subProjectCount() const
{
    return m_children->count();
}

CZpxmZxmItemWidget *CZpxmXmItemWidget::subProjectRow(int row) const
{
    QListWidgetItem *item = m_children->item(row);
    // item() returns null for a row outside the list, which becomes a null result here.
    return item ? qobject_cast<CZpxmZxmItemWidget *>(m_children->itemWidget(item)) : nullptr;
}

QList<qint64> CZpxmXmItemWidget::selectedIds() const
{
    QList<qint64> ids;
    // Ticks count whether the list is open or closed. With sub-projects 11 and 13 and project 7
    // ticked, the result is 11, 13, 7.
    for (int row = 0; row < m_children->count(); ++row) {
        CZpxmZxmItemWidget *sub = subProjectRow(row);
        if (sub && sub->isSelected())
            ids << sub->projectId();
    }
    if (m_ticked)
        ids << m_id;
    return ids;
}

void CZpxmXmItemWidget::setSelected(bool selected, bool notify)
{
    m_ticked = selected;
    m_tick->setStyleSheet(tickStyle(selected));
    if (notify)
        emit signal_checked(m_id, selected);
}

void CZpxmXmItemWidget::onExpandClicked()
{
    m_expanded = !m_expanded;
    // The state flips and the signal goes out even without sub-rows, but the page is then left
    // alone.
    if (m_children->count() > 0)
        m_childPage->setVisible(m_expanded);
    m_arrow->setStyleSheet(arrowStyle(m_expanded));
    // Nothing here changes the card's own height; the 1 or 0 tells the receiver whether it is now
    // open or closed.
    emit signal_expand(m_id, m_expanded ? 1 : 0);
}

bool CZpxmXmItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The sub-rows' ticks never arrive here: each row filters its own.
        if (watched == m_tick) {
            setSelected(!m_ticked, true);
            return true;
        }
        if (watched == m_arrow) {
            onExpandClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
