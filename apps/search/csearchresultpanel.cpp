/*
 * Keeps up to three hit rows of one kind in a list and sizes the block to fit them. A subclass's
 * setKeyword stores the keyword, takes its own list out of the search manager's quick result and
 * hands it to refill, which reuses, removes and adds rows through rowOf, removeRow and addRow and
 * ends in refreshHeight. The manager's result must therefore be in place before setKeyword is
 * called, and panelHeight is current only after it returns. The button leaves the panel as a
 * signal carrying the kind.
 */
#include <apps/search/csearchresultpanel.h>

#include <apps/search/csearchresultitem.h>
#include <apps/search/searchnavigate.h>
#include <data/csearchmanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 50;
constexpr int kTitleHeight = 45;
// The title part plus one row, 45 + 50, since the empty page shows a single 50-pixel line where
// the rows would be.
constexpr int kEmptyHeight = 95;

const QSize kRowHint(0, kRowHeight);

} // namespace

CSearchResultPanel::CSearchResultPanel(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_more(new QPushButton(QStringLiteral("更多搜索结果>"), this))
    , m_stack(new QStackedWidget(this))
    , m_list(new QListWidget)
{
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("widgetTitleBj"));
    titleBar->setFixedHeight(42);
    titleBar->setStyleSheet(QStringLiteral(
        "QWidget#widgetTitleBj{background:#f8f8fc; border:none; border-bottom:1px solid #dbdbdb;}"));
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(25, 0, 20, 1);
    m_title->setObjectName(QStringLiteral("labelSrTitle"));
    m_title->setStyleSheet(QStringLiteral("QLabel{font-family:\"微软雅黑\"; font-size:14px; color:#333333;"
                                          " background:transparent;}"));
    titleLayout->addWidget(m_title);
    titleLayout->addStretch();
    m_more->setObjectName(QStringLiteral("gdjgButton"));
    m_more->setCursor(Qt::PointingHandCursor);
    m_more->setFocusPolicy(Qt::NoFocus);
    m_more->setStyleSheet(
        QStringLiteral("QPushButton{font-size:14px; color:#409cf2; border:none; background:transparent;}"
                       "QPushButton:hover{color:#73bbff;}"));
    titleLayout->addWidget(m_more);
    layout->addWidget(titleBar);

    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *emptyPage = new QWidget;
    emptyPage->setObjectName(QStringLiteral("pageEmpty"));
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    auto *emptyRow = new QWidget(emptyPage);
    emptyRow->setObjectName(QStringLiteral("widgetEmpty"));
    emptyRow->setFixedHeight(50);
    emptyRow->setStyleSheet(QStringLiteral(
        "QWidget#widgetEmpty{background:#ffffff; border:none; border-bottom:1px solid #dbdbdb;}"));
    auto *emptyRowLayout = new QHBoxLayout(emptyRow);
    auto *emptyText = new QLabel(QStringLiteral("没有搜索到相关数据"), emptyRow);
    emptyText->setObjectName(QStringLiteral("label"));
    emptyText->setStyleSheet(QStringLiteral("QLabel{font-size:14px; color:#999999;}"));
    emptyRowLayout->addWidget(emptyText, 0, Qt::AlignCenter);
    emptyLayout->addWidget(emptyRow);
    emptyLayout->addStretch();
    // Page 0 is the empty text and page 1 the list. initPanel and refreshHeight switch pages by
    // these numbers, so the order of the two addWidget calls must stay.
    m_stack->addWidget(emptyPage);

    auto *listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("page_2"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    listLayout->addWidget(m_list);
    m_stack->addWidget(listPage);
    layout->addWidget(m_stack);

    // Comes last because it selects a page and so needs both in the stack. As a virtual call from
    // a constructor it runs this class's version, even when a subclass overrides it.
    initPanel();
}

// Each call adds another connection to the button, so a second call would make one click emit the
// signal twice.
void CSearchResultPanel::initPanel()
{
    m_kind = 0;
    m_height = kEmptyHeight;
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    // The list never needs to scroll: with three rows the panel is 195 high, the title bar takes
    // 42, and the remaining 153 hold the 150 pixels of rows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->setCurrentIndex(0);
    m_more->hide();
    setFixedHeight(m_height);
    connect(m_more, &QPushButton::clicked, this, &CSearchResultPanel::onBtnGdjgClicked);
}

// Subclass constructors call this after the base constructor has run initPanel, which resets the
// kind to 0; the other way round the kind would be lost.
void CSearchResultPanel::setKindAndTitle(int kind, const QString &title)
{
    m_kind = kind;
    m_title->setText(title);
}

// Only stores the text. The overrides call it before refill, because refill passes m_keyword on to
// the rows for colouring.
void CSearchResultPanel::setKeyword(const QString &keyword)
{
    m_keyword = keyword;
}

// Emptiness is judged by the rows in the list, the button by the number of hits found. Two hits
// give 45 + 2 * 50 = 145 without the button; four hits give three rows, 45 + 3 * 50 = 195, and the
// button.
void CSearchResultPanel::refreshHeight()
{
    const int rows = m_list->count();
    if (rows == 0) {
        m_stack->setCurrentIndex(0);
        m_height = kEmptyHeight;
        m_more->hide();
    } else if (m_hitCount > kShownRows) {
        m_stack->setCurrentIndex(1);
        m_height = kTitleHeight + kRowHeight * kShownRows;
        m_more->show();
    } else {
        m_stack->setCurrentIndex(1);
        m_height = kTitleHeight + kRowHeight * rows;
        m_more->hide();
    }
    setFixedHeight(m_height);
}

QList<QWidget *> CSearchResultPanel::rows() const
{
    QList<QWidget *> widgets;
    for (int row = 0; row < m_list->count(); ++row)
        widgets.append(m_list->itemWidget(m_list->item(row)));
    return widgets;
}

QListWidgetItem *CSearchResultPanel::addRow(QWidget *row)
{
    // Constructing the item with the list appends it at the end, so new hits land below the rows
    // that were kept.
    auto *item = new QListWidgetItem(m_list);
    item->setSizeHint(kRowHint);
    m_list->setItemWidget(item, row);
    return item;
}

// refill casts the result to its Row type without a check, which holds because each panel calls
// refill with one Row type only.
QWidget *CSearchResultPanel::rowOf(QListWidgetItem *item) const
{
    return m_list->itemWidget(item);
}

// Leaves m_rows alone: the caller must drop the map entry itself, as refill does right after the
// call, or the map would keep a pointer to a deleted item.
void CSearchResultPanel::removeRow(QListWidgetItem *item)
{
    if (QWidget *row = m_list->itemWidget(item)) {
        m_list->removeItemWidget(item);
        // The row may be the one whose click refilled the panel.
        row->hide();
        row->deleteLater();
    }
    delete item;
}

void CSearchResultPanel::onBtnGdjgClicked()
{
    emit signal_ckgdjg(m_kind);
}

// ------------------------------------------------------------------- kinds

CSearchResultXmtdPanel::CSearchResultXmtdPanel(QWidget *parent)
    : CSearchResultPanel(parent)
{
    setKindAndTitle(searchnav::KindProjects, QStringLiteral("项目/公司"));
}

void CSearchResultXmtdPanel::setKeyword(const QString &keyword)
{
    CSearchResultPanel::setKeyword(keyword);
    refill<CSearchResultXmtdItem>(CSearchManager::instance()->quickResult().projects,
        [](const TaskSummaryBean &hit) { return hit.id; });
}

CSearchResultRwPanel::CSearchResultRwPanel(QWidget *parent)
    : CSearchResultPanel(parent)
{
    setKindAndTitle(searchnav::KindTasks, QStringLiteral("任务"));
}

void CSearchResultRwPanel::setKeyword(const QString &keyword)
{
    CSearchResultPanel::setKeyword(keyword);
    // The rows take a bare ScheduleItemBean while the result wraps it in a SearchScheduleHit, so
    // the beans are unpacked first, in the order of the hits.
    QList<ScheduleItemBean> tasks;
    for (const SearchScheduleHit &hit : CSearchManager::instance()->quickResult().tasks)
        tasks.append(hit.itemBean);
    refill<CSearchRwResultItem>(tasks, [](const ScheduleItemBean &task) { return task.id; });
}

CSearchResultWjPanel::CSearchResultWjPanel(QWidget *parent)
    : CSearchResultPanel(parent)
{
    setKindAndTitle(searchnav::KindFiles, QStringLiteral("文件"));
}

void CSearchResultWjPanel::setKeyword(const QString &keyword)
{
    CSearchResultPanel::setKeyword(keyword);
    refill<CSearchResultWjItem>(CSearchManager::instance()->quickResult().documents,
        [](const DocumentRecord &hit) { return hit.id; });
}

CSearchResultTxlPanel::CSearchResultTxlPanel(QWidget *parent)
    : CSearchResultPanel(parent)
{
    setKindAndTitle(searchnav::KindContacts, QStringLiteral("通讯录"));
}

void CSearchResultTxlPanel::setKeyword(const QString &keyword)
{
    CSearchResultPanel::setKeyword(keyword);
    refill<CSearchResultITxltem>(CSearchManager::instance()->quickResult().contacts,
        [](const SearchContactBean &hit) { return hit.personId; });
}
