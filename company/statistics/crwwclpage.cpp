/*
 * Fetches one project's task figures and shows them as a card in a single-row list. CRwwclPage
 * sends the request and keeps its tag, stores the matching reply and builds the card later through
 * deferred work. The card and its sub-project rows fill their labels through the same
 * ProjectFigures, so both read alike. A press on the card's arrow toggles the sub-project list and
 * emits a signal, on which the page gives the list row a new height. Card and page therefore share
 * a height sum: the margins and fixed heights set in the card must agree with the page's
 * constants.
 */
#include <company/statistics/crwwclpage.h>

#include <company/hr/hrforms.h>
#include <company/workspace/cteampagewidget.h>
#include <core/formathelpers.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/deferredwork.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Holds a non-ASCII font name, so its users read it with fromUtf8; a Latin-1 conversion would
// garble the name.
const char kSmallGrey[] = "font:12px \"微软雅黑\";color:#999999;";

// Adds a centred number above its caption and returns only the number's label, the part that
// changes later. The caption stays with `parent`, which owns both labels. `colour` must be plain
// ASCII because it is read as Latin-1.
QLabel *figure(QWidget *parent, QHBoxLayout *row, const QString &caption, const char *colour)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *value = new QLabel(QStringLiteral("0"), parent);
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:%1;").arg(QLatin1String(colour)));
    auto *title = new QLabel(caption, parent);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    column->addWidget(value);
    column->addWidget(title);
    row->addLayout(column);
    return value;
}

// One arg() call replaces both %1 markers: "open" gives the pictures ending in open_n and, under
// the mouse, open_h.
QString arrowStyle(const char *state)
{
    return QStringLiteral("QLabel{image: url(:/style/blue/team/team_statistics_pingjia_%1_n.png);}"
                          "QLabel:hover{ image: url(:/style/blue/team/team_statistics_pingjia_%1_h.png); }")
        .arg(QLatin1String(state));
}

} // namespace

// ------------------------------------------------------------- figures

void ProjectFigures::build(
    QWidget *parent, QHBoxLayout *row, const QString &iconStyle, const QMargins &figureMargins)
{
    // The labels belong to `parent`; the struct holds plain pointers to them, so its figures are
    // usable only while `parent` lives.
    auto *icon = new QLabel(parent);
    icon->setFixedSize(30, 30);
    icon->setStyleSheet(iconStyle);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    title = new QLabel(parent);
    title->setObjectName(QStringLiteral("titleLabel"));
    // Plain text is forced because QLabel by default guesses the format and would render a title
    // containing tags as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    texts->addWidget(title);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    manager = new QLabel(parent);
    manager->setTextFormat(Qt::PlainText);
    manager->setFixedWidth(120);
    manager->setStyleSheet(QString::fromUtf8(kSmallGrey));
    period = new QLabel(parent);
    period->setFixedWidth(150);
    period->setStyleSheet(QString::fromUtf8(kSmallGrey));
    days = new QLabel(parent);
    days->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#f3bb11;"));
    line->addWidget(manager);
    line->addWidget(period);
    line->addWidget(days);
    line->addStretch(1);
    texts->addLayout(line);
    row->addLayout(texts, 1);
    auto *block = new QHBoxLayout;
    block->setContentsMargins(figureMargins);
    block->setSpacing(20);
    completion = figure(parent, block, QStringLiteral("完成度"), "#409cf2");
    total = figure(parent, block, QStringLiteral("总任务"), "#333333");
    open = figure(parent, block, QStringLiteral("未完成"), "#999999");
    row->addLayout(block);
}

QString ProjectFigures::periodText(const QDate &start, const QDate &end)
{
    // Month and day are padded with zeros: 5 March 2023 without a valid end gives "2023-03-05 - ".
    const QString from = QString::asprintf("%4d-%02d-%02d", start.year(), start.month(), start.day());
    if (!end.isValid())
        return from + QStringLiteral(" - ");
    return from + QString::asprintf(" - %4d-%02d-%02d", end.year(), end.month(), end.day());
}

// Needs build() to have run, since it writes through the label pointers. It can be called again
// with another project, as each label is overwritten.
void ProjectFigures::fill(const TaskBo &project, bool transparentDays)
{
    const TaskSummaryBean &summary = project.summaryBean;
    title->setText(summary.title);
    title->setToolTip(summary.title);
    manager->setText(QStringLiteral("负责人：%1").arg(project.managerName()));
    bool overdue = false;
    // `overdue` is handed to this call and read just below, so the text has to be made before the
    // colour is chosen.
    days->setText(remainingDaysText(summary.tstate, summary.daysRemaining, overdue));
    QString colour = overdue ? QStringLiteral("color:#fc4c45;") : QStringLiteral("color:#333333;");
    // Appended to the colour rule, which ends in a semicolon; without that the two declarations
    // would run together.
    if (transparentDays)
        colour += QStringLiteral("background-color: rgba(255, 255, 255, 0);");
    // The colour follows the deadline; the size stays the line's.
    days->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";") + colour);
    period->setText(periodText(summary.startDate, summary.endDate));
    const int done = summary.itemDoneNum;
    // The total is derived from done and doing. With 3 done and 2 doing, the card shows 5 in total
    // and 5 - 3 = 2 open.
    const int all = summary.itemDoneNum + summary.itemDoingNum;
    // The doing count goes first and the done count second. Both are ints, so a swap would compile
    // unnoticed.
    completion->setText(hrforms::completionText(summary.itemDoingNum, done));
    total->setText(QString::number(all));
    open->setText(QString::number(all - done));
}

// ------------------------------------------------------- sub-project row

CZxmrwwclItemWidget::CZxmrwwclItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CZxmrwwclItemWidget"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#widget{background:#f8f8f8;border-bottom:1px solid #ebecf0;}"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(30, 0, 0, 1);
    row->setSpacing(16);
    m_figures.build(frame, row, QStringLiteral("image: url(:/style/blue/team/project_child.png);"),
        QMargins(20, 0, 20, 0));
}

void CZxmrwwclItemWidget::setData(const TaskBo &project)
{
    m_project = project;
    m_figures.fill(project, true);
}

// ------------------------------------------------------------------ card

CXmrwwclItemWidget::CXmrwwclItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmrwwclItemWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 15);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget_bak"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(hrforms::shadowFrameStyle(QStringLiteral("widget_bak")));
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);
    auto *top = new QWidget(frame);
    top->setObjectName(QStringLiteral("widget_top"));
    top->setAttribute(Qt::WA_StyledBackground);
    // Part of CRwwclPage::kCardHeight: 82 here, 5 + 5 for the frame's margins and 15 below the
    // frame make 107. A change to one of these needs the same change in the constant.
    top->setFixedHeight(82);
    top->setStyleSheet(QStringLiteral("#widget_top{background:#ffffff;border-bottom:1px solid #ebecf0;}"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(30, 0, 0, 0);
    topRow->setSpacing(15);
    m_figures.build(top, topRow,
        QStringLiteral("image: url(:/style/blue/xiangmu/project_Project list_project_n.png);"),
        QMargins(20, 20, 20, 20));
    column->addWidget(top);
    m_children = new QListWidget(frame);
    m_children->setObjectName(QStringLiteral("listWidget"));
    m_children->setFrameShape(QFrame::NoFrame);
    m_children->setStyleSheet(
        QStringLiteral("QListWidget{background:#f8f8f8;border-bottom:1px solid #ebecf0;}"
                       "QListWidget::item,QListWidget::item:hover,"
                       "QListWidget::item:selected{background:#f8f8f8;}"));
    // No scroll bars are needed, since the page makes the opened card tall enough for all the
    // rows.
    m_children->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_children->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_children->setSelectionMode(QAbstractItemView::NoSelection);
    // Starts hidden to match m_expanded, which is false at first.
    m_children->hide();
    // The stretch lets this list take the height the card gains when it opens.
    column->addWidget(m_children, 1);
    m_arrowBar = new QWidget(frame);
    m_arrowBar->setObjectName(QStringLiteral("arrowWidget"));
    m_arrowBar->setAttribute(Qt::WA_StyledBackground);
    // The same constant the page adds to the row's height when there are sub-projects, so bar and
    // row stay in step.
    m_arrowBar->setMinimumHeight(CRwwclPage::kArrowHeight);
    m_arrowBar->setStyleSheet(QStringLiteral("#arrowWidget{background:#ffffff;}"));
    auto *arrowRow = new QHBoxLayout(m_arrowBar);
    arrowRow->setContentsMargins(0, 0, 0, 0);
    m_arrow = new QLabel(m_arrowBar);
    m_arrow->setObjectName(QStringLiteral("arrowLabel"));
    m_arrow->setFixedSize(60, 20);
    m_arrow->setCursor(Qt::PointingHandCursor);
    m_arrow->setStyleSheet(arrowStyle("open"));
    arrowRow->addWidget(m_arrow, 0, Qt::AlignCenter);
    m_arrowBar->hide();
    column->addWidget(m_arrowBar);
    // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter().
    m_arrow->installEventFilter(this);
}

void CXmrwwclItemWidget::setData(const TaskBo &project)
{
    m_project = project;
    m_figures.fill(project, false);
    m_children->clear();
    for (const TaskBo &child : project.subList) {
        // Created without a parent; setItemWidget() below hands it to the list, which disposes of
        // it when the rows are cleared.
        auto *row = new CZxmrwwclItemWidget;
        row->setData(child);
        // Constructing the item with the list appends it at once, which setItemWidget() requires.
        auto *item = new QListWidgetItem(m_children);
        item->setSizeHint(QSize(0, CZxmrwwclItemWidget::kRowHeight));
        m_children->setItemWidget(item, row);
    }
    // A project without sub-projects gets no arrow, so there is nothing for the user to open.
    m_arrowBar->setVisible(!project.subList.isEmpty());
}

void CXmrwwclItemWidget::onExpandClicked()
{
    // Flipped first, because the visibility, the picture and the signal below all use the new
    // state.
    m_expanded = !m_expanded;
    if (m_children->count() > 0)
        m_children->setVisible(m_expanded);
    // The picture names what the next press does: "close" while the card is open.
    m_arrow->setStyleSheet(arrowStyle(m_expanded ? "close" : "open"));
    emit signal_expand(m_project.summaryBean.id, m_expanded ? 1 : 0);
}

bool CXmrwwclItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts. The second press of a double click arrives as a different event
    // type, so a double click toggles once.
    if (watched == m_arrow && event->type() == QEvent::MouseButtonPress) {
        onExpandClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------ page

CRwwclPage::CRwwclPage(QWidget *parent)
    : QWidget(parent)
    , m_build(new DeferredWork(this, [this] { buildCard(); }))
{
    setObjectName(QStringLiteral("CRwwclPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QString::fromUtf8(hrforms::kGreyListStyle));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_list);
    // The manager is shared and its signal reaches every connected listener, hence the tag check
    // in the slot.
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_projectSchedule, this,
        &CRwwclPage::onResponseGetTdxmRwwcl);
}

void CRwwclPage::setProjectId(qint64 projectId, qint64 companyId)
{
    m_projectId = projectId;
    // The new tag replaces the old one, so a reply still under way for a differing earlier request
    // no longer matches.
    m_asked = CDepartmentManager::instance()->GetTeamTaskSchedule(
        companyId != 0 ? companyId : CTeamPageWidget::currentTeamId, projectId, true);
}

void CRwwclPage::onResponseGetTdxmRwwcl(const QVariantMap &asked, bool ok, const TaskBo &project)
{
    // A failed reply leaves the present card as it is. The tag is kept after a match, so a further
    // reply with the same tag is accepted too.
    if (asked != m_asked || !ok)
        return;
    // Stored before the build is scheduled, because buildCard() reads m_project when it runs.
    m_project = project;
    m_build->schedule();
}

void CRwwclPage::buildCard()
{
    // Deletes the previous row with its card, after which m_item is stale until it is set again
    // below. Nothing in between may use it.
    m_list->clear();
    auto *card = new CXmrwwclItemWidget;
    card->setData(m_project);
    m_item = new QListWidgetItem;
    // A new card starts closed: 107 high without sub-projects, 107 + 30 = 137 with them.
    m_item->setSizeHint(QSize(660, m_project.subList.isEmpty() ? kCardHeight : kCardHeight + kArrowHeight));
    m_item->setData(Qt::UserRole + 1, m_project.summaryBean.id);
    m_list->addItem(m_item);
    m_list->setItemWidget(m_item, card);
    // Connected for each new card; the connection ends when that card is deleted.
    connect(card, &CXmrwwclItemWidget::signal_expand, this, &CRwwclPage::onItemExpand);
    m_list->sortItems(Qt::AscendingOrder);
}

CXmrwwclItemWidget *CRwwclPage::card() const
{
    // Null until the first reply has been built.
    return m_item ? qobject_cast<CXmrwwclItemWidget *>(m_list->itemWidget(m_item)) : nullptr;
}

void CRwwclPage::onItemExpand(qint64 projectId, int expanded)
{
    Q_UNUSED(projectId)
    if (!m_item)
        return;
    const int n = m_project.subList.size();
    int height = kCardHeight;
    // Three sub-projects give 3 * 76 + 30 + 107 = 365. Less 15 and 10 for margins, 82 for the top
    // and 30 for the arrow bar, 228 remain, exactly three rows. Closing returns to 137.
    if (expanded != 0)
        height = n * CZxmrwwclItemWidget::kRowHeight + kArrowHeight + kCardHeight;
    else if (n > 0)
        height = kCardHeight + kArrowHeight;
    // The card lives inside this row, so its list of sub-projects gets room only once the row's
    // size hint grows.
    m_item->setSizeHint(QSize(0, height));
}
