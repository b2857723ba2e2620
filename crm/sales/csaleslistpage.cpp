/*
 * Keeps one page of customers in step with CXsglManager. Changes of page, search or team only set
 * m_page and the other state; reload() builds the request from it, and onResponseCustomers() takes
 * the answer, fills the model and refreshes the pager. The manager announces answers to all lists
 * at once, so m_waiting, the team and the state together decide whose answer it is. Setting a team
 * only empties the list: loading starts with activate() or another call that reloads.
 */
#include <crm/sales/csaleslistpage.h>

#include <crm/sales/csalescustomermodel.h>
#include <data/cxsglmanager.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// One search text per family of lists, read when a request is built. A change shows in a list only
// after its next reload.
QString g_gpglSearchText;
QString g_khglSearchText;

namespace {

const char kListStyle[] = R"(
QWidget#salesListPage { background: white; }
QTableView { border: none; font: 14px "微软雅黑"; color: #666666; gridline-color: transparent;
    selection-background-color: #f0f7ff; selection-color: #333333; }
QTableView::item { border-bottom: 1px solid #ebecf0; padding-left: 6px; }
QHeaderView::section { background: rgb(248, 248, 252); color: #333333; font: 14px "微软雅黑";
    border: none; border-bottom: 1px solid #ebecf0; height: 44px; padding-left: 6px; }
QPushButton[salesTool="true"] { background: #409cf2; color: white; font: 14px "微软雅黑";
    border-radius: 3px; min-width: 90px; min-height: 34px; }
QPushButton[salesTool="true"]:hover { background: #73bbff; }
QPushButton[salesTool="true"]:disabled { background: #c9dff5; }
QPushButton[pager="true"] { border: 1px solid #dbdbdb; background: white; color: #666666;
    font: 12px "微软雅黑"; min-width: 60px; min-height: 26px; border-radius: 3px; }
QPushButton[pager="true"]:disabled { color: #cccccc; }
QLabel#pageLabel { color: #999999; font: 12px "微软雅黑"; }
)";

} // namespace

CSalesListPage::CSalesListPage(
    int kind, bool checkable, bool gpgl, const QString &extraTitle, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_gpgl(gpgl)
    , m_model(new CSalesCustomerModel(checkable, extraTitle, this))
{
    // The style sheet's white background is bound to this object name; a subclass that renames
    // itself loses it.
    setObjectName(QStringLiteral("salesListPage"));
    // A subclass of plain QWidget does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kListStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 16, 30, 10);
    layout->setSpacing(12);
    m_tools = new QHBoxLayout;
    m_tools->setSpacing(12);
    // The stretch comes first, so buttons added later gather at the right end of the row.
    m_tools->addStretch();
    layout->addLayout(m_tools);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("customerTable"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->verticalHeader()->hide();
    // Fixed row heights and column widths keep a long page cheap to lay out.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(46);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setDefaultSectionSize(130);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(CSalesCustomerModel::Name, 220);
    layout->addWidget(m_view, 1);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        emit signal_customerOpened(m_model->customerAt(index.row()).id);
    });

    auto *pager = new QHBoxLayout;
    pager->addStretch();
    m_prev = new QPushButton(QStringLiteral("上一页"), this);
    m_prev->setObjectName(QStringLiteral("prevPageButton"));
    // The style sheet picks out the pager buttons by this property, as it does the tool buttons by
    // salesTool.
    m_prev->setProperty("pager", true);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_next = new QPushButton(QStringLiteral("下一页"), this);
    m_next->setObjectName(QStringLiteral("nextPageButton"));
    m_next->setProperty("pager", true);
    pager->addWidget(m_prev);
    pager->addWidget(m_pageLabel);
    pager->addWidget(m_next);
    layout->addLayout(pager);
    connect(m_prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    // Needs the label and both buttons, so it can run only after they are created.
    updatePager();

    connect(CXsglManager::instance(), &CXsglManager::signal_getxszykhxxlist, this,
        &CSalesListPage::onResponseCustomers);
}

QPushButton *CSalesListPage::addToolButton(const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setProperty("salesTool", true);
    button->setCursor(Qt::PointingHandCursor);
    m_tools->addWidget(button);
    return button;
}

int CSalesListPage::pageCount() const
{
    // Rounds up, with at least one page: 0 customers give 1 page, 30 give 59 / 30 = 1, and 31 give
    // 60 / 30 = 2.
    return qMax(1, (m_total + kPageSize - 1) / kPageSize);
}

void CSalesListPage::setTeamId(qint64 id)
{
    // Setting the same team again keeps the page and the rows.
    if (id == teamId)
        return;
    teamId = id;
    m_page = 1;
    m_total = 0;
    // Rows of the previous team must not stay on display until the new answer comes. A late answer
    // for that team is turned away by the taskId check in onResponseCustomers().
    m_model->setCustomers({});
    m_model->clearChecks();
    updatePager();
}

void CSalesListPage::activate()
{
    reload();
}

void CSalesListPage::searchList()
{
    // A new search starts at page 1, as the old page number may lie beyond the new result.
    m_page = 1;
    reload();
}

void CSalesListPage::showPage(int page)
{
    // Page numbers start at 1 and are checked against the total of the last answer.
    if (page < 1 || page > pageCount())
        return;
    m_page = page;
    reload();
}

QString CSalesListPage::searchText() const
{
    return m_gpgl ? g_gpglSearchText : g_khglSearchText;
}

void CSalesListPage::reload()
{
    if (teamId == 0)
        return;
    // Set before the request goes out, so that an answer arriving during the call would still be
    // accepted.
    m_waiting = true;
    // The manager gets the offset of the first row, not a page number: page 3 starts at 2 * 30 =
    // 60.
    CXsglManager::instance()->requestListCustomer(
        teamId, QDate(), QDate(), (m_page - 1) * kPageSize, kPageSize, labelCode(), searchText(), m_kind, 0);
}

void CSalesListPage::onResponseCustomers(qlonglong taskId, int state)
{
    // Every list of the state hears every answer; only the one that asked takes it.
    if (!m_waiting || taskId != teamId || state != m_kind)
        return;
    m_waiting = false;
    const SaleCustomerPage &page = CXsglManager::instance()->customerPage();
    m_total = page.count;
    m_model->setCustomers(page.list);
    // The list can shrink while a later page is shown: on page 2 of 31 customers, the loss of one
    // leaves 30 and a single page. The list then goes back to page 1 and asks again.
    if (m_page > pageCount()) {
        m_page = 1;
        reload();
    }
    updatePager();
}

void CSalesListPage::updatePager()
{
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页，共 %3 条").arg(m_page).arg(pageCount()).arg(m_total));
    m_prev->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < pageCount());
}
