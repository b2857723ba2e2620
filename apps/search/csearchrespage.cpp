/*
 * Drives a result page from keyword to rows. setKeyword stores the keyword and has the subclass
 * send the search; an answer carrying that keyword passes through onAnswer, markDirty and
 * scheduleRebuild to a queued rebuildNow, which calls the subclass's rebuild and then shows the
 * row count. A search that ends without its hits goes to onSearchEnded, which offers a retry while
 * the list is empty. List items are the keys of m_rowMakers and m_rowLooks, so an item and its
 * entries must come and go together.
 */
#include <apps/search/csearchrespage.h>

#include <apps/search/searchnavigate.h>
#include <core/methodtype.h>
#include <data/csearchmanager.h>
#include <data/requestended.h>
#include <widgets/lists/cspinner.h>
#include <widgets/lists/failurepane.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kNothingFound = QStringLiteral("什么都没搜到，换个词试试？");
const QString kSearchFailed = QStringLiteral("搜索失败，请稍后重试");
// The property a row widget keeps the look it was filled for in.
const char kLookProperty[] = "searchRowLook";

// The request each page's keyword sends.
int searchTypeOf(int kind)
{
    switch (kind) {
    case searchnav::KindProjects:
        return MethodType_SearchQjXmtd;
    case searchnav::KindTasks:
        return MethodType_SearchQjRw;
    case searchnav::KindFiles:
        return MethodType_SearchQjWd;
    case searchnav::KindContacts:
        return MethodType_SearchQjLxr;
    default:
        return -1;
    }
}

} // namespace

CSearchResPage::CSearchResPage(int kind, int rowHeight, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_rowHeight(rowHeight)
    , m_count(new QLabel(QStringLiteral("共搜索到*条结果")))
    , m_titleBar(new QWidget(this))
    , m_stack(new QStackedWidget(this))
    , m_noDataIcon(new QLabel)
    , m_loading(new CSpinner(100))
    , m_noDataText(new QLabel(kNothingFound))
    , m_retry(FailurePane::makeRetryButton(nullptr, QStringLiteral("重试")))
{
    // Assigned here because m_list is an inherited member, which an initializer list cannot name.
    // It has to exist before m_rows is made over it.
    m_list = new QListWidget;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titleBar->setObjectName(QStringLiteral("xmtdTitleWidget"));
    m_titleBar->setMinimumHeight(64);
    // The object name in the first selector keeps the background and bottom border on the bar
    // itself; a bare QWidget selector would draw them on the labels and drop-downs too.
    m_titleBar->setStyleSheet(QStringLiteral(
        "QWidget#xmtdTitleWidget{background:#f8f8fc; border:none; border-bottom:1px solid #dbdbdb;}"
        "QComboBox{min-height:30px; min-width:110px; border:1px solid #dbdbdb; border-radius:3px;"
        " padding-left:10px; font-size:14px; color:#666666; background:#ffffff;}"
        "QComboBox:hover{border:1px solid #73bbff;}"
        "QComboBox::drop-down{border:none; width:24px;}"
        "QComboBox::down-arrow{image:url(:/style/blue/search/search_combo_arrow.png); width:12px; "
        "height:12px;}"));
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    // The bottom margin of 1 keeps the children off the border line that the style sheet draws.
    titleLayout->setContentsMargins(40, 0, 40, 1);
    titleLayout->setSpacing(30);
    m_count->setObjectName(QStringLiteral("labelCount"));
    m_count->setStyleSheet(QStringLiteral("QLabel{font-size:14px; color:#666666;}"));
    titleLayout->addWidget(m_count);
    // Pushes the filter label to the right edge. addComboBox appends to this same layout, so the
    // drop-downs follow the label in the order they are added.
    titleLayout->addStretch();
    auto *filterText = new QLabel(QStringLiteral("筛选："), m_titleBar);
    filterText->setStyleSheet(QStringLiteral("QLabel{color:#999999;}"));
    titleLayout->addWidget(filterText);
    layout->addWidget(m_titleBar);

    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptypage"));
    empty->setStyleSheet(QStringLiteral("QWidget#emptypage{background:#ffffff;}"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 150, 0, 0);
    emptyLayout->setSpacing(10);
    m_noDataIcon->setObjectName(QStringLiteral("nodatalabel"));
    m_noDataIcon->setFixedSize(120, 120);
    m_noDataIcon->setStyleSheet(QStringLiteral("image: url(:/style/blue/search/top_search_kongicon_n.png);"));
    m_loading->setObjectName(QStringLiteral("loadinglabel"));
    m_noDataText->setObjectName(QStringLiteral("nodatainfolabel"));
    m_noDataText->setStyleSheet(QStringLiteral("QLabel{font-size:14px; color:#999999;}"));
    emptyLayout->addWidget(m_noDataIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_loading, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_noDataText, 0, Qt::AlignHCenter);
    m_retry->setObjectName(QStringLiteral("searchRetryButton"));
    m_retry->hide();
    emptyLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    connect(m_retry, &QPushButton::clicked, this, &CSearchResPage::onRetry);
    emptyLayout->addStretch();
    // Added first, so the empty page has index 0 and the results get index 1. updatePageState and
    // onSearchEnded switch by these numbers.
    m_stack->addWidget(empty);

    auto *results = new QWidget;
    results->setObjectName(QStringLiteral("jgpage"));
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{background:#ffffff; border:none;}"
        "QScrollBar:vertical{width:10px; background:transparent; margin:0;}"
        "QScrollBar::handle:vertical{background:#dcdfe6; border-radius:5px; min-height:30px;}"
        "QScrollBar::handle:vertical:hover{background:#909399;}"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background:transparent;}"));
    // Makes the widget for an item that needs a new one: the null first argument tells the maker
    // that there is no row to reuse. An item without a maker gets no widget.
    m_rows = new LazyRowWidgets(m_list, rowHeight, [this](QListWidgetItem *item) -> QWidget * {
        const auto make = m_rowMakers.constFind(item);
        return make == m_rowMakers.constEnd() ? nullptr : (*make)(nullptr, m_list->viewport());
    });
    // Gives a kept row another item's data. The maker returns null when the kept widget is not of
    // its row class, and false then reports that the row was not reused.
    m_rows->setRefill([this](QWidget *kept, QListWidgetItem *item) {
        const auto make = m_rowMakers.constFind(item);
        return make != m_rowMakers.constEnd() && (*make)(kept, nullptr) != nullptr;
    });
    // A kept row restyled for another look costs about as much as a new one.
    m_rows->setFit([this](QWidget *kept, QListWidgetItem *item) {
        // 0 stands for a row that already has the look wanted, 1 for one that must be restyled. A
        // kept row marked 1 scores 1 for an item of look 0 and 0 for an item of look 1. An item
        // without an entry counts as look 0.
        return kept->property(kLookProperty).toInt() == m_rowLooks.value(item) ? 0 : 1;
    });
    resultsLayout->addWidget(m_list);
    m_stack->addWidget(results);
    layout->addWidget(m_stack);

    m_stack->setCurrentIndex(0);
    showLoading(false);
    datarequest::onRequestEnded(CSearchManager::instance(), this,
        [this](int type, const QVariant &tag, const QString &message) { onSearchEnded(type, tag, message); });
}

QComboBox *CSearchResPage::addComboBox(const QString &name, const QStringList &texts)
{
    auto *box = new QComboBox(m_titleBar);
    box->setObjectName(name);
    box->addItems(texts);
    m_titleBar->layout()->addWidget(box);
    return box;
}

// Goes through the items, not the widgets, so the result has list order. Items whose widget is not
// made are skipped, so it can be shorter than the list.
QList<QWidget *> CSearchResPage::rows() const
{
    QList<QWidget *> widgets;
    for (int row = 0; row < m_list->count(); ++row)
        if (QWidget *widget = m_rows->widget(m_list->item(row)))
            widgets.append(widget);
    return widgets;
}

QWidget *CSearchResPage::madeRow(QListWidgetItem *item) const
{
    return m_rows->widget(item);
}

void CSearchResPage::refreshRows()
{
    m_rows->refresh();
}

void CSearchResPage::clearRowMap()
{
    ISearchResPage::clearRowMap();
    // The makers and looks are keyed by item address. An entry left behind could be found for a
    // later item allocated at the same address.
    m_rows->forgetAll();
    m_rowMakers.clear();
    m_rowLooks.clear();
}

bool CSearchResPage::isLoading() const
{
    // isHidden reads the widget's own flag, so the result does not depend on whether the page is
    // on screen, as it would with isVisible.
    return !m_loading->isHidden();
}

bool CSearchResPage::failureShown() const
{
    return !m_retry->isHidden();
}

// Also resets the text and hides the retry button, whichever way it is called. A failure must
// therefore be written after this call, as onSearchEnded does.
void CSearchResPage::showLoading(bool loading)
{
    m_loading->setVisible(loading);
    m_noDataIcon->setVisible(!loading);
    m_noDataText->setVisible(!loading);
    m_noDataText->setText(kNothingFound);
    m_retry->hide();
}

void CSearchResPage::onSearchEnded(int type, const QVariant &tag, const QString &message)
{
    // Drops the end of other kinds of search and of earlier keywords: if the search for "ab" fails
    // after the keyword became "abc", the page still waits for "abc".
    if (type != searchTypeOf(m_kind) || m_keyword.isEmpty() || tag.toString() != m_keyword)
        return;
    if (m_list->count() > 0)
        return;
    m_stack->setCurrentIndex(0);
    showLoading(false);
    m_noDataText->setText(message.isEmpty() ? kSearchFailed : message);
    m_retry->show();
}

// Sends the search directly, since setKeyword returns at once for the keyword the page already
// has.
void CSearchResPage::onRetry()
{
    if (m_keyword.isEmpty())
        return;
    showLoading(true);
    sendSearch(m_keyword);
}

void CSearchResPage::setKeyword(const QString &keyword)
{
    // Compared as typed: a change of letter case searches again.
    if (keyword == m_keyword)
        return;
    // Stored before the search is sent, because answers and failures are matched against it.
    m_keyword = keyword;
    if (!keyword.isEmpty()) {
        sendSearch(keyword);
        // Rows of the previous keyword stay up until the new answer replaces them; the spinner is
        // for a list with nothing to show.
        if (m_list->count() == 0)
            showLoading(true);
        return;
    }
    // The manager forgets both lists of the kind, so that a later filter
    // change cannot bring back the rows of the last search.
    CSearchManager::instance()->clearResults(m_kind);
    // A rebuild already queued still arrives, finds the flag down and returns. m_rebuildQueued is
    // left for that call to clear.
    m_dirty = false;
    clearRows();
}

void CSearchResPage::setCount(int count)
{
    m_count->setText(QStringLiteral("共搜索到%1条结果").arg(count));
}

// Called at the end of each reconcile. An answer without hits and a filter that lets none through
// look the same here: no rows, so the empty page with its standard text.
void CSearchResPage::updatePageState()
{
    if (m_list->count() > 0) {
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(0);
    showLoading(false);
}

void CSearchResPage::onAnswer(const QVariant &tag)
{
    // The second test matters once the keyword is cleared, when an empty tag would otherwise match
    // it and bring rows back.
    if (tag.toString() != m_keyword || m_keyword.isEmpty())
        return;
    markDirty();
}

void CSearchResPage::markDirty()
{
    // Set even on a hidden page, where scheduleRebuild does nothing; showEvent finds the flag
    // later.
    m_dirty = true;
    scheduleRebuild();
}

// Posts at most one call at a time. An answer and two filter changes handled before the event loop
// gets to it end in a single rebuild, which reads the latest state of all three.
void CSearchResPage::scheduleRebuild()
{
    if (m_rebuildQueued || !isVisible())
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(this, &CSearchResPage::rebuildNow, Qt::QueuedConnection);
}

void CSearchResPage::rebuildNow()
{
    // Cleared before the early return, or no later change could queue a rebuild. If the page was
    // hidden meanwhile, m_dirty stays set for showEvent.
    m_rebuildQueued = false;
    if (!m_dirty || !isVisible())
        return;
    // Lowered before rebuild, so a change marked during it is kept for another run.
    m_dirty = false;
    rebuild();
    // Counts the rows that passed the filter, not the manager's hits: with 30 distinct hits of
    // which 12 pass, the label says 12.
    setCount(m_list->count());
}

void CSearchResPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt marks the widget visible before it sends this event, so the visibility test in
    // scheduleRebuild passes here.
    if (m_dirty)
        scheduleRebuild();
}

void CSearchResPage::sortRows(Qt::SortOrder order)
{
    m_list->sortItems(order);
    // Sorting moves other items into view, and those may have no row widget yet.
    m_rows->refresh();
}

void CSearchResPage::noteLook(QWidget *row, int look)
{
    row->setProperty(kLookProperty, look);
}

QListWidgetItem *CSearchResPage::appendRow(RowMaker make, const QString &sortText)
{
    // Written before it joins the list: data set on an item of a list (its
    // text, too, when the item is made with its list) makes the list look
    // the item up through all its rows.
    auto *item = new QListWidgetItem(QStringLiteral("     %1").arg(sortText));
    // The text serves only as the sort key, so it is drawn transparent beneath the row widget. The
    // leading spaces are the same for every item and do not affect the order.
    item->setForeground(Qt::transparent);
    item->setSizeHint(QSize(0, m_rowHeight));
    // The list owns the item from here on, until dropRow deletes it.
    m_list->addItem(item);
    m_rowMakers.insert(item, std::move(make));
    return item;
}

// The item is deleted last, since its address is the key in all three places. Deleting it also
// takes it out of the list. The m_rowMap entry is left to the caller, which reconcile erases right
// after.
void CSearchResPage::dropRow(QListWidgetItem *item)
{
    // The view hides the row widget and deletes it later: the rebuild may
    // run inside the row's own event handling.
    m_rows->forget(item);
    m_rowMakers.remove(item);
    m_rowLooks.remove(item);
    delete item;
}
