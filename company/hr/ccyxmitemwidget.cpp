/*
 * Lays out project cards and their sub-project rows and fills them from TaskBo records. setProject
 * keeps a copy of the record, writes the full texts and starts a short one-shot timer, whose slot
 * shortens them once the layout has given the labels their widths. Sub-project rows are made by
 * showChildren when the card is opened and thrown away by the next setProject. A press on the
 * arrow runs through eventFilter and onExpandClicked to signal_expand, which lets the owner resize
 * the row. The evaluation mode has to be set before rows are made, as they take it over then.
 */
#include <company/hr/ccyxmitemwidget.h>

#include <app/mainpages/windowopeners.h>
#include <company/hr/hrforms.h>
#include <core/iconhelpers.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *counterLabel(QWidget *parent, const QString &text, const char *objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The three counter columns, each a value over its caption. Their looks
// come from the list's card style (hrforms::projectCardListStyle).
TaskCounters buildCounters(QWidget *parent, const QMargins &margins)
{
    // Both callers append a fourth widget to this block's layout, the card its evaluation button
    // and the sub-project row a blank widget of the same size.
    TaskCounters counters;
    counters.block = new QWidget(parent);
    counters.block->setObjectName(QStringLiteral("widget_3"));
    auto *row = new QHBoxLayout(counters.block);
    row->setContentsMargins(margins);
    row->setSpacing(30);
    // value refers to the struct's own pointer, so each call stores the label it makes where fill
    // finds it later.
    auto column = [&](QLabel *&value, const char *name, const QString &caption) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        value = counterLabel(counters.block, QStringLiteral("0"), name);
        box->addWidget(value);
        box->addWidget(counterLabel(counters.block, caption, "counterCaption"));
        row->addLayout(box);
    };
    column(counters.completion, "completionValue", QStringLiteral("完成度"));
    column(counters.total, "totalValue", QStringLiteral("总任务"));
    column(counters.open, "openValue", QStringLiteral("未完成"));
    return counters;
}

QString elided(const QLabel *label, const QString &text)
{
    // Works with the width the label has now, so it is of use only after layout; before that a
    // label still reports Qt's default size.
    return label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
}

} // namespace

// The total is summed here, not read from the record: with itemDoingNum 3 and itemDoneNum 5 the
// labels show 8 in total and 8 - 5 = 3 unfinished.
void TaskCounters::fill(const TaskSummaryBean &summary)
{
    const int done = summary.itemDoneNum;
    const int total = summary.itemDoingNum + summary.itemDoneNum;
    completion->setText(hrforms::completionText(summary.itemDoingNum, done));
    // this-> is needed because the local total hides the label of the same name.
    this->total->setText(QString::number(total));
    open->setText(QString::number(total - done));
}

// ------------------------------------------------------------ child row

CCyxmChildItemWidget::CCyxmChildItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("CCyxmChildItemWidget"));
    setMinimumHeight(kRowHeight);
    setMaximumHeight(82);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget_bak2"));
    back->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(back);
    auto *row = new QHBoxLayout(back);
    row->setContentsMargins(64, 1, 1, 1);
    row->setSpacing(16);
    m_icon = new QLabel(back);
    m_icon->setObjectName(QStringLiteral("label_2"));
    m_icon->setFixedSize(40, 40);
    m_title = new QLabel(back);
    m_title->setObjectName(QStringLiteral("label_3"));
    m_counters = buildCounters(back, QMargins(34, 8, 30, 8));
    m_placeholder = new QWidget(m_counters.block);
    m_placeholder->setObjectName(QStringLiteral("xmpjWidget"));
    // Same size as the card's evaluation button, so that the counters of the rows stay under those
    // of the card when both blocks widen.
    m_placeholder->setFixedSize(90, 34);
    m_counters.block->layout()->addWidget(m_placeholder);
    // A hidden widget takes no room in the layout, so 260 px are enough for the block outside
    // evaluation mode.
    m_placeholder->hide();
    m_counters.block->setFixedWidth(260);
    row->addWidget(m_icon);
    row->addWidget(m_title, 1);
    row->addWidget(m_counters.block);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CCyxmChildItemWidget::onTimer);
}

void CCyxmChildItemWidget::setEvaluationMode(bool on)
{
    m_placeholder->setVisible(on);
    // The extra 120 px are the 90 px placeholder plus the 30 px spacing before it.
    m_counters.block->setFixedWidth(on ? 380 : 260);
}

void CCyxmChildItemWidget::setProject(const TaskBo &project)
{
    m_project = project;
    hrforms::setStatus(
        m_icon, project.summaryBean.isGetInto != 0 ? QStringLiteral("in") : QStringLiteral("out"));
    m_title->setText(project.summaryBean.title);
    m_title->setToolTip(project.summaryBean.title);
    m_counters.fill(project.summaryBean);
    // Starting a running timer begins the wait anew, so several quick calls lead to one
    // shortening, done with the last title.
    m_timer->start(100);
}

void CCyxmChildItemWidget::onTimer()
{
    // Shortens the stored title, not the label's text, which may already have been cut.
    m_title->setText(elided(m_title, m_project.summaryBean.title));
}

// ------------------------------------------------------------------ card

CCyxmItemWidget::CCyxmItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("CCyxmItemWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 15);
    outer->setSpacing(0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget_bak"));
    back->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(back);
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);

    auto *header = new QWidget(back);
    header->setObjectName(QStringLiteral("widget_2"));
    header->setAttribute(Qt::WA_StyledBackground);
    // Part of kCardHeight: 82 here, 5 + 5 around the column and 15 below the card make 107. A
    // change to one of them has to be carried into the constant, from which the page computes its
    // row heights.
    header->setFixedHeight(82);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(30, 0, 0, 0);
    headerRow->setSpacing(16);
    m_state = new QLabel(header);
    m_state->setObjectName(QStringLiteral("label"));
    m_state->setFixedSize(20, 20);
    auto *picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("projectPicture"));
    picture->setFixedSize(30, 30);
    auto *names = new QWidget(header);
    names->setMinimumWidth(100);
    auto *nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 15, 0, 15);
    nameColumn->setSpacing(10);
    m_title = new QLabel(names);
    m_title->setObjectName(QStringLiteral("xmname_label"));
    m_manager = new QLabel(names);
    m_manager->setObjectName(QStringLiteral("fzr_label"));
    nameColumn->addWidget(m_title);
    nameColumn->addWidget(m_manager);
    m_counters = buildCounters(header, QMargins(34, 12, 30, 12));
    m_counters.block->setMinimumWidth(260);
    m_evaluate = new QPushButton(QStringLiteral("项目评价"), m_counters.block);
    m_evaluate->setObjectName(QStringLiteral("xmpjButton"));
    m_evaluate->setCursor(Qt::PointingHandCursor);
    m_evaluate->setFixedSize(90, 34);
    m_evaluate->hide();
    m_counters.block->layout()->addWidget(m_evaluate);
    headerRow->addWidget(m_state);
    headerRow->addWidget(picture);
    headerRow->addWidget(names, 1);
    headerRow->addWidget(m_counters.block);
    column->addWidget(header);

    m_childPage = new QWidget(back);
    m_childPage->setObjectName(QStringLiteral("childPage"));
    m_childPage->setAttribute(Qt::WA_StyledBackground);
    auto *childColumn = new QVBoxLayout(m_childPage);
    childColumn->setContentsMargins(0, 0, 0, 0);
    childColumn->setSpacing(0);
    m_childPage->hide();
    column->addWidget(m_childPage, 1);

    m_footer = new QWidget(back);
    m_footer->setObjectName(QStringLiteral("widget_8"));
    m_footer->setAttribute(Qt::WA_StyledBackground);
    m_footer->setMinimumHeight(kFooterHeight);
    auto *footerRow = new QHBoxLayout(m_footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    m_arrow = new QLabel(m_footer);
    m_arrow->setObjectName(QStringLiteral("label_11"));
    m_arrow->setFixedSize(60, 20);
    m_arrow->setCursor(Qt::PointingHandCursor);
    hrforms::setStatus(m_arrow, QStringLiteral("open"));
    // A QLabel has no clicked signal, so the card watches the arrow's mouse events itself.
    m_arrow->installEventFilter(this);
    footerRow->addWidget(m_arrow, 0, Qt::AlignCenter);
    column->addWidget(m_footer);

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CCyxmItemWidget::onTimer);
    connect(m_evaluate, &QPushButton::clicked, this, &CCyxmItemWidget::onBtnXmpjClicked);
}

// Swaps the state icon for the evaluation button or back. The button starts disabled and
// setAssessBean enables it, so the mode has to be set first; setting it again disables the button
// once more.
void CCyxmItemWidget::setEvaluationMode(bool on)
{
    m_evaluationMode = on;
    m_evaluate->setVisible(on);
    m_evaluate->setEnabled(false);
    m_state->setVisible(!on);
    m_counters.block->setFixedWidth(on ? 380 : 260);
}

void CCyxmItemWidget::setProject(const TaskBo &project)
{
    m_project = project;
    const QString title = project.summaryBean.title;
    const QString manager = project.managerName();
    m_title->setText(title);
    m_title->setToolTip(title);
    m_manager->setText(QStringLiteral("负责人：%1").arg(manager));
    m_manager->setToolTip(manager);
    // The page reads this value back from the label's status property to find a kept card that
    // needs no restyling.
    hrforms::setStatus(m_state, QString::number(project.summaryBean.tstate));
    // The sub-project rows are made when the card is first opened: most
    // cards scroll by closed.
    if (m_children)
        m_children->clear();
    // Clearing the flag makes the next showChildren build rows for the new project; a card that is
    // open gets them right away, from the m_project stored above.
    m_childrenShown = false;
    m_childCount = project.subList.size();
    if (m_expanded)
        showChildren();
    // Without sub-projects there is no footer and so no arrow to press; the page leaves the footer
    // out of the height of such a closed row too.
    m_footer->setVisible(m_childCount > 0);
    m_counters.fill(project.summaryBean);
    m_timer->start(50);
}

// Does nothing outside evaluation mode. The button is disabled before the state is looked at, so a
// record with assessState 0 also switches off a button enabled for an earlier record.
void CCyxmItemWidget::setAssessBean(const MemberAssessBean &assessment)
{
    if (!m_evaluationMode)
        return;
    m_evaluate->setEnabled(false);
    m_assessment = assessment;
    if (assessment.assessState != 0)
        m_evaluate->setEnabled(true);
}

void CCyxmItemWidget::onTimer()
{
    m_title->setText(elided(m_title, m_project.summaryBean.title));
    // The caption is shortened together with the name, so the whole text is rebuilt here as
    // setProject wrote it.
    m_manager->setText(elided(m_manager, QStringLiteral("负责人：%1").arg(m_project.managerName())));
}

// Makes one row per sub-project, at most once after each setProject. Closing the card only hides
// the rows, so opening it again makes none anew.
void CCyxmItemWidget::showChildren()
{
    if (m_childrenShown)
        return;
    m_childrenShown = true;
    if (!m_children) {
        m_children = new QListWidget(m_childPage);
        m_children->setObjectName(QStringLiteral("listWidget"));
        m_children->setFrameShape(QFrame::NoFrame);
        // setItemDelegate does not take ownership, so the list is made the delegate's parent and
        // deletes it.
        m_children->setItemDelegate(new NoFocusDelegate(m_children));
        // The list need not scroll, because the page gives an open card the height of one row for
        // each sub-project.
        m_children->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_children->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_childPage->layout()->addWidget(m_children);
    }
    // qAsConst keeps the loop from detaching the implicitly shared list and copying it.
    for (const TaskBo &child : qAsConst(m_project.subList)) {
        auto *row = new CCyxmChildItemWidget;
        row->setEvaluationMode(m_evaluationMode);
        row->setProject(child);
        // The item joins the list through its constructor, which has to happen before
        // setItemWidget; that call then makes the list the owner of the row, created without a
        // parent.
        auto *item = new QListWidgetItem(m_children);
        item->setSizeHint(QSize(0, CCyxmChildItemWidget::kRowHeight));
        m_children->setItemWidget(item, row);
    }
}

// The state changes before the signal goes out, so a receiver that asks isExpanded gets the new
// value. The id sent is the one from setProjectId, and 0 until that has been called.
void CCyxmItemWidget::onExpandClicked()
{
    setExpanded(!m_expanded);
    emit signal_expand(m_projectId, m_expanded ? 1 : 0);
}

void CCyxmItemWidget::setExpanded(bool expanded)
{
    m_expanded = expanded;
    if (m_expanded)
        showChildren();
    // Opening a card without sub-projects does not show the empty page, while closing hides it in
    // either case.
    if (m_childCount > 0 || !m_expanded)
        m_childPage->setVisible(m_expanded);
    // The status names what the next press will do, so an open card carries "close".
    hrforms::setStatus(m_arrow, m_expanded ? QStringLiteral("close") : QStringLiteral("open"));
}

void CCyxmItemWidget::onBtnXmpjClicked()
{
    windowopeners::memberEvaluation(m_assessment);
}

// Reacts to the press, not the release, and does not ask which mouse button it was. Returning true
// ends the event here, so the label does not handle it as well.
bool CCyxmItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_arrow && event->type() == QEvent::MouseButtonPress) {
        onExpandClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
