#include <finance/claims/claimdaylist.h>

#include <data/releaseelsewhere.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/claimdays.h>
#include <finance/claims/dayheaderdelegate.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QSet>

#include <tuple>

namespace {

// An item of the list sorts by its day, then its claim id (a day's header
// has id 0): numbers, not its hidden text in the locale's collation, so that
// a sort of thousands of items stays cheap. The text keeps the same order.
class DayItem : public QListWidgetItem
{
public:
    static constexpr int kType = QListWidgetItem::UserType + 42;

    DayItem(const QDate &day, qint64 id)
        : QListWidgetItem(claimdays::sortKey(day, id), nullptr, kType)
    {
        setKey(day, id);
    }
    // Moves the item to another day (its text follows).
    void setDay(const QDate &day)
    {
        if (day.toJulianDay() == m_day)
            return;
        setText(claimdays::sortKey(day, m_id));
        setKey(day, m_id);
    }
    bool operator<(const QListWidgetItem &other) const override
    {
        if (other.type() != kType)
            return QListWidgetItem::operator<(other);
        const auto &item = static_cast<const DayItem &>(other);
        return std::tie(m_day, m_id) < std::tie(item.m_day, item.m_id);
    }

private:
    void setKey(const QDate &day, qint64 id)
    {
        m_day = day.toJulianDay();
        m_id = id;
    }

    qint64 m_day = 0;
    qint64 m_id = 0;
};

} // namespace

ClaimDayList::ClaimDayList(CListWidget *list, Look look)
    : QObject(list)
    , m_list(list)
    , m_look(std::move(look))
{
    const QString rows = m_look.rowStyleSheet.isEmpty() ? CFQJZItem::listStyleSheet() : m_look.rowStyleSheet;
    m_list->setStyleSheet(m_list->styleSheet() + rows);
    m_headerDelegate = new DayHeaderDelegate(kDayRole, m_look.header, m_list);
    m_list->setItemDelegate(m_headerDelegate);
    auto factory = [this](QListWidgetItem *item) { return makeWidget(item); };
    // Rows of one height let the view skip measuring every item.
    m_lazy = m_look.headerHeight == kRowHeight ? new LazyRowWidgets(m_list, kRowHeight, factory)
                                               : new LazyRowWidgets(m_list, factory);
    m_lazy->setRefill([this](QWidget *widget, QListWidgetItem *item) { return refill(widget, item); });
}

bool ClaimDayList::refill(QWidget *widget, QListWidgetItem *item)
{
    // Only rows have widgets; headers are painted.
    const qint64 id = item->data(CListWidget::RecordIdRole).toLongLong();
    if (id == 0)
        return false;
    auto *row = dynamic_cast<IClaimRow *>(widget);
    if (!row)
        return false;
    row->showClaim(m_claims.value(id));
    applyBorders(m_list->row(item), widget);
    return true;
}

QWidget *ClaimDayList::makeWidget(QListWidgetItem *item)
{
    // Made inside the view: a widget moved there later is styled twice.
    const qint64 id = item->data(CListWidget::RecordIdRole).toLongLong();
    if (id == 0)
        return nullptr;
    QWidget *row = nullptr;
    if (m_look.makeRow) {
        row = m_look.makeRow(m_list->viewport());
    } else {
        auto *claimRow = new CFQJZItem(m_list->viewport());
        if (m_look.prepareRow)
            m_look.prepareRow(claimRow);
        connect(claimRow, &CFQJZItem::signal_ckmxclicked, this, &ClaimDayList::claimClicked);
        row = claimRow;
    }
    row->resize(m_list->viewport()->width(), kRowHeight);
    if (auto *shown = dynamic_cast<IClaimRow *>(row))
        shown->showClaim(m_claims.value(id));
    applyBorders(m_list->row(item), row);
    return row;
}

void ClaimDayList::applyBorders(int row, QWidget *rowWidget) const
{
    auto *widget = dynamic_cast<IClaimRow *>(rowWidget);
    if (!m_look.joinedBorders || !widget)
        return;
    QListWidgetItem *next = m_list->item(row + 1);
    const bool last = next == nullptr;
    const bool beforeHeader = next && next->data(CListWidget::RecordIdRole).toLongLong() == 0;
    widget->setBottomBorder(last);
    widget->setInnerBorder(!last && !beforeHeader);
}

void ClaimDayList::dropItem(QListWidgetItem *item)
{
    // The widget goes later (it may be the sender of the press being
    // handled), the item at once.
    m_lazy->forget(item);
    delete item;
}

void ClaimDayList::setClaims(const QList<ApprovalSheetBean> &claims)
{
    QHash<qint64, ApprovalSheetBean> byId;
    byId.reserve(claims.size());
    // A day's text is made once per day, not once per claim: formatting a
    // date costs more than the rest of a claim's place in the list.
    QSet<qint64> seenDays;
    QMap<QString, QDate> days;
    for (const ApprovalSheetBean &claim : claims) {
        byId.insert(claim.approvalId, claim);
        const qint64 day = claim.createDate.toJulianDay();
        if (seenDays.contains(day))
            continue;
        seenDays.insert(day);
        days.insert(claimdays::dayText(claim.createDate), claim.createDate);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (byId.contains(it.key())) {
            ++it;
            continue;
        }
        dropItem(it.value());
        m_claims.remove(it.key());
        it = m_rows.erase(it);
    }
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (days.contains(it.key())) {
            ++it;
            continue;
        }
        dropItem(it.value());
        it = m_headers.erase(it);
    }
    // The claims shown until now are freed on a worker: freeing a hundred
    // thousand of them costs the GUI thread more than in proportion as the
    // heap grows.
    m_claims.swap(byId);
    releaseElsewhere(std::move(byId));
    for (const ApprovalSheetBean &claim : claims) {
        if (QListWidgetItem *item = m_rows.value(claim.approvalId)) {
            static_cast<DayItem *>(item)->setDay(claim.createDate);
            if (auto *row = dynamic_cast<IClaimRow *>(m_lazy->widget(item)))
                row->showClaim(claim);
            continue;
        }
        auto *item = new DayItem(claim.createDate, claim.approvalId);
        item->setForeground(Qt::transparent);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(CListWidget::RecordIdRole, claim.approvalId);
        m_list->addItem(item);
        m_rows.insert(claim.approvalId, item);
    }
    for (auto it = days.constBegin(); it != days.constEnd(); ++it) {
        if (m_headers.contains(it.key()))
            continue;
        auto *item = new DayItem(it.value(), 0);
        item->setForeground(Qt::transparent);
        item->setSizeHint(QSize(0, m_look.headerHeight));
        item->setData(CListWidget::RecordIdRole, 0);
        item->setData(kDayRole, it.key());
        m_list->addItem(item);
        m_headers.insert(it.key(), item);
    }
    m_list->sortUnlessInOrder(Qt::AscendingOrder);
    if (m_look.joinedBorders) {
        for (int i = 0; i < m_list->count(); ++i) {
            if (QWidget *row = m_lazy->widget(m_list->item(i)))
                applyBorders(i, row);
        }
    }
    m_lazy->refresh();
}

int ClaimDayList::count() const
{
    return m_list->count();
}

CFQJZItem *ClaimDayList::row(qint64 claimId) const
{
    QListWidgetItem *item = m_rows.value(claimId);
    return item ? qobject_cast<CFQJZItem *>(m_lazy->widget(item)) : nullptr;
}

QWidget *ClaimDayList::rowWidget(qint64 claimId) const
{
    QListWidgetItem *item = m_rows.value(claimId);
    return item ? m_lazy->widget(item) : nullptr;
}

QStringList ClaimDayList::itemOrder() const
{
    QStringList order;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const qint64 id = item->data(CListWidget::RecordIdRole).toLongLong();
        order << (id == 0 ? item->data(kDayRole).toString() : QString::number(id));
    }
    return order;
}
