#include <finance/bookkeeping/czmtablewidget.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <widgets/deferredwork.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowHeight = 50;

// The hidden text an item is sorted by, descending: entry day, creation
// time, then the id so that equal times keep one order.
QString sortKey(const AccountRecordBean &entry)
{
    return QStringLiteral("     %1_%2_%3")
        .arg(entry.accountDate.toString(QStringLiteral("yyyy-MM-dd")),
            entry.createDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
        .arg(entry.id, 20, 10, QLatin1Char('0'));
}

} // namespace

CZmTableWidget::CZmTableWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CZmTableWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_bk"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget_bk{background:#ffffff;}"));
    layout->addWidget(background);
    auto *inner = new QVBoxLayout(background);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    m_title = new CZmInfoItem(background);
    m_title->setObjectName(QStringLiteral("titleWidget"));
    m_title->setHeaderMode();
    inner->addWidget(m_title);

    auto *bar = new QWidget(background);
    bar->setObjectName(QStringLiteral("listBarWidget"));
    bar->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(1, 1, 1, 1);
    m_stack = new QStackedWidget(bar);
    m_stack->setObjectName(QStringLiteral("lstWgtStackedWidget"));
    barLayout->addWidget(m_stack);
    inner->addWidget(bar, 1);

    m_list = new CListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{border:none;background:#ffffff;}QListWidget::item{color:rgba(255,255,255,0);}"));
    m_stack->addWidget(m_list);

    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("emptyPage"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 100, 0, 0);
    emptyLayout->setSpacing(30);
    auto *picture = new QLabel(empty);
    picture->setObjectName(QStringLiteral("emptyPicture"));
    picture->setFixedSize(120, 120);
    picture->setStyleSheet(QStringLiteral("image:url(:/style/blue/wushuju/Accounting_icon.png);"));
    emptyLayout->addWidget(picture, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("马上开启第一笔账目记录吧"), empty);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    emptyLayout->addWidget(text, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_stack->addWidget(empty);
    m_stack->setCurrentIndex(0);

    m_lazy = new LazyRowWidgets(m_list, kRowHeight, [this](QListWidgetItem *item) { return makeRow(item); });
    m_rebuild = new DeferredWork(this, [this] { refreshRows(); });

    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_getxmzmlist, this, &CZmTableWidget::onResponseGetXmZmlist);
    connect(manager, &CExpenseManager::signal_updatezminfo, this, &CZmTableWidget::onResponseUpdateZminfo);
    connect(manager, &CExpenseManager::signal_deletezmjl, this, &CZmTableWidget::onResponseDeleteZmjl);
}

void CZmTableWidget::setPage(CProjectJzPage *page)
{
    m_page = page;
}

QWidget *CZmTableWidget::makeRow(QListWidgetItem *item)
{
    // Made inside the view: a row moved there later is styled twice.
    auto *row = new CZmInfoItem(m_list->viewport());
    row->resize(m_list->viewport()->width(), kRowHeight);
    row->setData(m_entries.value(item->data(CListWidget::RecordIdRole).toLongLong()));
    connect(row, &CZmInfoItem::signal_zmxqclicked, this, &CZmTableWidget::onZmxqClicked);
    return row;
}

void CZmTableWidget::refreshRows()
{
    ++m_rebuilds;
    QList<AccountRecordBean> entries;
    CExpenseManager::instance()->projectAccountRecords(m_projectId, entries);
    std::sort(entries.begin(), entries.end(),
        [](const AccountRecordBean &a, const AccountRecordBean &b) { return a.accountDate > b.accountDate; });
    if (!entries.isEmpty() && m_page)
        m_page->applyEntryDateRange(entries.last().accountDate.date(), entries.first().accountDate.date());

    QSet<qint64> ids;
    for (const AccountRecordBean &entry : qAsConst(entries))
        ids.insert(entry.id);
    const QList<qint64> shown = m_rows.keys();
    for (qint64 id : shown) {
        if (!ids.contains(id))
            removeRow(id);
    }
    for (const AccountRecordBean &entry : qAsConst(entries)) {
        if (QListWidgetItem *item = m_rows.value(entry.id))
            updateRow(item, entry);
        else
            addRow(entry);
    }
    m_list->sortItems(Qt::DescendingOrder);
    m_stack->setCurrentIndex(m_list->count() == 0 ? 1 : 0);
    m_lazy->refresh();
}

void CZmTableWidget::addRow(const AccountRecordBean &entry)
{
    m_entries.insert(entry.id, entry);
    auto *item = new QListWidgetItem(sortKey(entry));
    item->setForeground(Qt::transparent);
    item->setSizeHint(QSize(0, kRowHeight));
    item->setData(CListWidget::RecordIdRole, entry.id);
    m_list->addItem(item);
    m_rows.insert(entry.id, item);
}

void CZmTableWidget::updateRow(QListWidgetItem *item, const AccountRecordBean &entry)
{
    m_entries.insert(entry.id, entry);
    if (auto *row = qobject_cast<CZmInfoItem *>(m_lazy->widget(item)))
        row->setData(entry);
    item->setText(sortKey(entry));
}

void CZmTableWidget::removeRow(qint64 id)
{
    QListWidgetItem *item = m_rows.take(id);
    m_entries.remove(id);
    if (!item)
        return;
    // The row widget goes later (it may be the sender of the press being
    // handled), the item at once.
    m_lazy->forget(item);
    delete item;
}

CZmInfoItem *CZmTableWidget::rowWidget(qint64 id) const
{
    QListWidgetItem *item = m_rows.value(id);
    return item ? qobject_cast<CZmInfoItem *>(m_lazy->widget(item)) : nullptr;
}

QList<qint64> CZmTableWidget::rowOrder() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_list->count(); ++row)
        ids.append(m_list->item(row)->data(CListWidget::RecordIdRole).toLongLong());
    return ids;
}

bool CZmTableWidget::emptyPageShown() const
{
    return m_stack->currentIndex() == 1;
}

bool CZmTableWidget::rebuildPending() const
{
    return m_rebuild->isPending();
}

void CZmTableWidget::onResponseGetXmZmlist(qlonglong projectId)
{
    if (projectId == m_projectId)
        m_rebuild->schedule();
}

void CZmTableWidget::onResponseUpdateZminfo(qlonglong projectId, qlonglong)
{
    if (projectId != m_projectId)
        return;
    m_rebuild->schedule();
    CExpenseManager::instance()->requestGetAccountRecordOutline(m_projectId);
}

void CZmTableWidget::onResponseDeleteZmjl(qlonglong projectId, qlonglong)
{
    if (projectId != m_projectId)
        return;
    m_rebuild->schedule();
    CExpenseManager::instance()->requestGetAccountRecordOutline(m_projectId);
}

void CZmTableWidget::onZmxqClicked(qint64 entryId)
{
    if (auto *details
        = qobject_cast<CZmxqWidget *>(ShowWidgetByName<CZmxqWidget>(QStringLiteral("CZmxqWidget"))))
        details->loadAccountRecord(m_projectId, entryId);
}
