#include <finance/accounts/czmtjwidget.h>

#include <company/teampages/cteampagefactory.h>
#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <data/releaseelsewhere.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/entryrowdelegate.h>
#include <widgets/deferredwork.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

// The card's 5 px soft shadow: each side fades from clear outside to a
// light grey inside.
const QString kCardStyle = QStringLiteral(
    "#cardWidget{background:transparent;border:5px solid transparent;"
    "border-top-color:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 rgba(0,0,0,0),stop:1 rgba(0,0,0,20));"
    "border-bottom-color:qlineargradient(x1:0,y1:1,x2:0,y2:0,stop:0 rgba(0,0,0,0),stop:1 rgba(0,0,0,20));"
    "border-left-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgba(0,0,0,0),stop:1 rgba(0,0,0,20));"
    "border-right-color:qlineargradient(x1:1,y1:0,x2:0,y2:0,stop:0 rgba(0,0,0,0),stop:1 rgba(0,0,0,20));}");

// A caption above its value; the value's colour is the column's, whatever
// the sign of the amount.
QLabel *totalBlock(
    QWidget *parent, QHBoxLayout *row, const QString &caption, const char *name, const char *colour)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(caption, parent);
    title->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    // Nothing is known before the totals arrive.
    auto *value = new QLabel(QStringLiteral("--"), parent);
    value->setObjectName(QLatin1String(name));
    value->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:%1;").arg(QLatin1String(colour)));
    column->addStretch(1);
    column->addWidget(title);
    column->addWidget(value);
    column->addStretch(1);
    row->addLayout(column);
    return value;
}

// The overview dialog finds the tab by its class name.
const bool kRegistered = CTeamPageFactory::registerPage(
    QStringLiteral("CZMTJWidget"), [](QWidget *parent) -> QWidget * { return new CZMTJWidget(parent); });

} // namespace

CZMTJWidget::CZMTJWidget(QWidget *parent)
    : CUserDialog(parent)
{
    Q_UNUSED(kRegistered)
    setObjectName(QStringLiteral("CZMTJWidget"));
    // Frameless only, no window type: the tab lives inside the dialog's
    // stack, never as a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("zmtjBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#zmtjBody{background:#f8f8f8;}"));
    outer->addWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(30, 0, 30, 20);
    column->setSpacing(15);

    auto *card = new QWidget(body);
    card->setObjectName(QStringLiteral("cardWidget"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(kCardStyle);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(5, 5, 5, 5);
    cardColumn->setSpacing(0);
    m_header = new CZmInfoItem(card);
    m_header->setObjectName(QStringLiteral("titleWidget"));
    m_header->setHeaderMode();
    cardColumn->addWidget(m_header);
    m_list = new CListWidget(card);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_delegate = EntryRowDelegate::installOn(m_list, kEntryRole, [this](qint64 id) { return entryOf(id); });
    cardColumn->addWidget(m_list, 1);
    column->addWidget(card, 1);

    auto *totals = new QWidget(body);
    totals->setObjectName(QStringLiteral("totalWidget"));
    totals->setAttribute(Qt::WA_StyledBackground);
    totals->setFixedHeight(60);
    totals->setStyleSheet(QStringLiteral("#totalWidget{background:#ffffff;border-top:1px solid #ebecf0;}"));
    auto *totalsRow = new QHBoxLayout(totals);
    totalsRow->setContentsMargins(30, 1, 0, 1);
    totalsRow->setSpacing(60);
    m_expenditure = totalBlock(totals, totalsRow, QStringLiteral("支出总金额"), "zcLabel", "#fc4b45");
    m_income = totalBlock(totals, totalsRow, QStringLiteral("收入总金额"), "srLabel", "#36C060");
    m_contract = totalBlock(totals, totalsRow, QStringLiteral("合同总金额"), "htLabel", "#409CF2");
    totalsRow->addStretch(1);
    column->addWidget(totals);

    m_rebuild = new DeferredWork(this, [this] { rebuild(); });
    connect(m_list, &QListWidget::itemClicked, this, &CZMTJWidget::on_listWidget_itemClicked);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_accountlist, this, &CZMTJWidget::onResponseAccountList);
    connect(manager, &CExpenseManager::signal_accountOutline, this, &CZMTJWidget::onResponseAccountOutline);
}

void CZMTJWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    CExpenseManager *manager = CExpenseManager::instance();
    manager->requestAccountOutline(projectId);
    manager->requestListAccountRecordOutline(projectId);
}

AccountRecordBean CZMTJWidget::rowEntry(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    const AccountRecordBean *entry = item ? entryOf(item->data(kEntryRole).toLongLong()) : nullptr;
    return entry ? *entry : AccountRecordBean();
}

const AccountRecordBean *CZMTJWidget::entryOf(qint64 id) const
{
    const auto at = m_entryAt.constFind(id);
    return at == m_entryAt.constEnd() ? nullptr : &m_entries.at(at.value());
}

bool CZMTJWidget::rebuildPending() const
{
    return m_rebuild->isPending();
}

void CZMTJWidget::onResponseAccountList(qlonglong projectId)
{
    if (projectId != m_projectId || m_projectId == 0)
        return;
    // The rows are laid out once the tab is shown: made while it is hidden
    // they would keep the width of a list that has none yet.
    m_rebuild->schedule();
}

void CZMTJWidget::rebuild()
{
    // Every answer is the whole list: it replaces the rows of the last one
    // (adding to them would show each entry once per answer). The rows have
    // no widgets and hold only their entry's ids, so they are kept and
    // given the ids of the answer's entries at their places: deleting and
    // making a hundred thousand rows anew costs more than the answer's
    // reading. An answer of fewer than half the rows empties the list in
    // one reset instead of taking rows off one by one.
    m_list->hideLoadingRow();
    m_list->hideFailureRow();
    const QList<AccountRecordBean> entries = CExpenseManager::instance()->companyAccountList(m_projectId);
    if (entries.size() < m_list->count() / 2)
        m_list->clear();
    while (m_list->count() > entries.size())
        delete m_list->takeItem(m_list->count() - 1);
    // The entries replaced are freed on a worker: freeing a hundred thousand
    // of them, cold in the cache, costs the GUI thread more than in
    // proportion as the heap grows. The answer's entries are kept as the
    // manager shares them; an id listed twice shows its last entry.
    releaseElsewhere(std::exchange(m_entries, entries));
    releaseElsewhere(std::exchange(m_entryAt, {}));
    m_entryAt.reserve(entries.size());
    const int kept = m_list->count();
    for (int row = 0; row < entries.size(); ++row) {
        const AccountRecordBean &entry = entries.at(row);
        m_entryAt.insert(entry.id, row);
        if (row < kept) {
            QListWidgetItem *item = m_list->item(row);
            if (item->data(kEntryRole).toLongLong() != entry.id)
                item->setData(kEntryRole, qlonglong(entry.id));
            if (item->data(kProjectRole).toLongLong() != entry.taskId)
                item->setData(kProjectRole, qlonglong(entry.taskId));
            continue;
        }
        // Filled before it joins the list: a change of a listed item tells
        // the view once more.
        auto *item = new QListWidgetItem;
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(kProjectRole, qlonglong(entry.taskId));
        item->setData(kEntryRole, qlonglong(entry.id));
        m_list->addItem(item);
    }
    // Kept rows paint their new entries.
    m_list->viewport()->update();
}

void CZMTJWidget::onResponseAccountOutline(qlonglong projectId)
{
    AccountOutlineBean outline;
    if (projectId != m_projectId || m_projectId == 0
        || !CExpenseManager::instance()->companyAccountOutline(outline, projectId))
        return;
    m_expenditure->setText(formatDouble(outline.expenditureCount, 2));
    m_income->setText(formatDouble(outline.incomeCount, 2));
    m_contract->setText(formatDouble(outline.moneyCount, 2));
}

void CZMTJWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    auto *details = qobject_cast<CZmxqWidget *>(ShowWidgetByName<CZmxqWidget>(QStringLiteral("CZmxqWidget")));
    if (!details)
        return;
    details->setEditAllowed(true);
    details->loadAccountRecord(item->data(kProjectRole).toLongLong(), item->data(kEntryRole).toLongLong());
}
