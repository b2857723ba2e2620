#include <finance/bookkeeping/czmtablewidget.h>

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <data/releaseelsewhere.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/entryrowdelegate.h>
#include <widgets/deferredwork.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

constexpr int kRowHeight = 50;

// A row's place in the table, newest first: the entry's day, its creation
// time to the second, then the id, so that equal times keep one order. An
// entry without a day (or a creation time) comes after those with one. The
// times are read as the clock showed them (date and time of day): turning
// them into seconds since the epoch asks the system's time zone each time.
struct EntryKey
{
    qint64 day = std::numeric_limits<qint64>::min();
    qint64 created = std::numeric_limits<qint64>::min();
    qint64 id = 0;

    explicit EntryKey(const AccountRecordBean &entry)
        : id(entry.id)
    {
        if (entry.accountDate.isValid())
            day = serviceDay(entry.accountDate).toJulianDay();
        if (entry.createDate.isValid())
            created = entry.createDate.date().toJulianDay() * 86400
                + entry.createDate.time().msecsSinceStartOfDay() / 1000;
    }
    bool operator<(const EntryKey &other) const
    {
        return std::tie(day, created, id) < std::tie(other.day, other.created, other.id);
    }
};

// The table's rows sort by their entry's key: comparing numbers, not texts
// in the locale's collation, keeps a re-sort of thousands of rows cheap.
class EntryItem : public QListWidgetItem
{
public:
    static constexpr int kType = QListWidgetItem::UserType + 41;

    explicit EntryItem(const EntryKey &key)
        : QListWidgetItem(nullptr, kType)
        , m_key(key)
    {
    }
    void setKey(const EntryKey &key) { m_key = key; }
    bool operator<(const QListWidgetItem &other) const override
    {
        if (other.type() != kType)
            return QListWidgetItem::operator<(other);
        return m_key < static_cast<const EntryItem &>(other).m_key;
    }

private:
    EntryKey m_key;
};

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
    m_delegate = EntryRowDelegate::installOn(m_list, CListWidget::RecordIdRole, &m_entries);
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

    m_rebuild = new DeferredWork(this, [this] { refreshRows(); });
    connect(m_list, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        onZmxqClicked(index.data(CListWidget::RecordIdRole).toLongLong());
    });

    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_getxmzmlist, this, &CZmTableWidget::onResponseGetXmZmlist);
    connect(manager, &CExpenseManager::signal_updatezminfo, this, &CZmTableWidget::onResponseUpdateZminfo);
    connect(manager, &CExpenseManager::signal_deletezmjl, this, &CZmTableWidget::onResponseDeleteZmjl);
}

void CZmTableWidget::setPage(CProjectJzPage *page)
{
    m_page = page;
}

void CZmTableWidget::refreshRows()
{
    ++m_rebuilds;
    QList<AccountRecordBean> entries;
    CExpenseManager::instance()->projectAccountRecords(m_projectId, entries);
    if (!entries.isEmpty() && m_page) {
        const auto range = std::minmax_element(
            entries.cbegin(), entries.cend(), [](const AccountRecordBean &a, const AccountRecordBean &b) {
                return a.accountDate < b.accountDate;
            });
        m_page->applyEntryDateRange(
            serviceDay(range.first->accountDate), serviceDay(range.second->accountDate));
    }

    QSet<qint64> ids;
    ids.reserve(entries.size());
    for (const AccountRecordBean &entry : qAsConst(entries))
        ids.insert(entry.id);
    QList<qint64> gone;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!ids.contains(it.key()))
            gone.append(it.key());
    }
    for (qint64 id : qAsConst(gone))
        removeRow(id);
    // New rows go in at their places when the list was empty, and at the end
    // otherwise, where one sort puts them. An answer that brings no new entry
    // only refills the kept rows: the list itself then tells whether a key
    // moved a row, in one pass, and the keys need no sort of their own.
    QVector<QPair<EntryKey, int>> order;
    order.reserve(entries.size());
    bool anyNew = false;
    for (int i = 0; i < entries.size(); ++i) {
        order.append({EntryKey(entries.at(i)), i});
        anyNew = anyNew || !m_rows.contains(entries.at(i).id);
    }
    if (anyNew) {
        std::sort(order.begin(), order.end(),
            [](const QPair<EntryKey, int> &a, const QPair<EntryKey, int> &b) { return b.first < a.first; });
    }
    // The answer's entries are moved in whole and the ones they replace are
    // freed on a worker: copying and freeing a hundred thousand entries
    // field by field costs the GUI thread more than in proportion as the
    // heap grows.
    QHash<qint64, AccountRecordBean> next;
    next.reserve(entries.size());
    for (AccountRecordBean &entry : entries)
        next.insert(entry.id, std::move(entry));
    m_entries.swap(next);
    releaseElsewhere(std::move(next));
    releaseElsewhere(std::move(entries));
    for (const auto &place : qAsConst(order)) {
        const qint64 id = place.first.id;
        if (QListWidgetItem *item = m_rows.value(id)) {
            static_cast<EntryItem *>(item)->setKey(place.first);
            continue;
        }
        // Filled before it joins the list: a change of a listed item tells
        // the view once more.
        auto *item = new EntryItem(place.first);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(CListWidget::RecordIdRole, id);
        m_list->addItem(item);
        m_rows.insert(id, item);
    }
    m_list->sortUnlessInOrder(Qt::DescendingOrder);
    m_stack->setCurrentIndex(m_list->count() == 0 ? 1 : 0);
    // Kept rows paint their new data.
    m_list->viewport()->update();
}

void CZmTableWidget::removeRow(qint64 id)
{
    m_entries.remove(id);
    delete m_rows.take(id);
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
