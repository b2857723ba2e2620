/*
 * Keeps one list row per company the manager holds and gives the rows near the view a card.
 * activate() asks for the companies; replies set m_rebuild or m_counts, and paintEvent() acts on
 * them once the page is visible. rebuild() matches rows by id through m_items and stores the names
 * a card shows in the row's roles, so cards can be made or refilled while scrolling. Approval
 * counts are not stored but asked from CXsglManager whenever a card is filled or refreshed. Until
 * a list has been shown, a failed request swaps it for the failure pane.
 */
#include "ui_cteamhomepage.h"
#include <company/workspace/cteamhomepage.h>

#include <company/logcategories.h>
#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/cteamitem.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/lists/failurepane.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/showwidgetbyname.h>

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kWholeCompanyList = 999;
constexpr int kCardHeight = 68;
constexpr int kMaxVisibleCards = 8;

// Sorted descending: the organisation's company first, then the newest.
QString sortText(const TaskBo &company, qint64 organisationTeamId)
{
    // A company without a valid date counts as 0 and sorts last within its group.
    const qint64 created
        = company.summaryBean.createDate.isValid() ? company.summaryBean.createDate.toMSecsSinceEpoch() : 0;
    // Padding to 20 digits makes text order match number order: the organisation's company created
    // at 1700000000000 gives "1_00000001700000000000", which sorts above the others, whose texts
    // start with "0_".
    return QStringLiteral("%1_%2")
        .arg(company.summaryBean.id == organisationTeamId ? 1 : 0)
        .arg(created, 20, 10, QLatin1Char('0'));
}

} // namespace

CTeamHomePage::CTeamHomePage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamHomePage)
{
    ui->setupUi(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_maxListHeight = screen->availableGeometry().height() - 219;
    connect(ui->createButton, &QPushButton::clicked, this, &CTeamHomePage::onBtnCreateClicked);
    ui->zxgslabel->hide();

    m_list = qobject_cast<QListWidget *>(ui->gsWidget->listWidget());
    Q_ASSERT(m_list);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{background-color:rgba(255,255,255,0);border:none;}QScrollBar{ background:transparent; "
        "width: 10px; }QScrollBar::handle{ background:lightgray; border:2px solid transparent; "
        "border-radius:5px; }QScrollBar::handle:hover{ background:gray; }QScrollBar::sub-line{ "
        "background:transparent; }QScrollBar::add-line{ background:transparent; }"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFixedWidth(300);
    m_list->setMaximumHeight(1000);
    connect(m_list, &QListWidget::itemClicked, this, &CTeamHomePage::onItemClicked);
    m_cards
        = new LazyRowWidgets(m_list, kCardHeight, [this](QListWidgetItem *item) { return makeCard(item); });
    // Cards that scroll away are refilled for the rows coming into view as
    // soon as they leave the cards made.
    m_cards->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *card = qobject_cast<CTeamItem *>(widget);
        if (card)
            fillCard(card, item);
        return card != nullptr;
    });
    m_cards->setKeep(LazyRowWidgets::kAround);
    ui->gsWidget->setNoDataInfo(QStringLiteral("image: url(:/style/blue/team/icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_60.gif"), QStringLiteral("您还没有加入公司"));
    ui->gsWidget->showLoadingPage();
    auto *failure = new FailurePane(QStringLiteral("公司列表加载失败"), ui->gsbase_widget);
    failure->setObjectName(QStringLiteral("failWidget"));
    m_failure = failure;
    ui->gsbase_widget->layout()->addWidget(m_failure);
    m_failure->hide();
    connect(failure, &FailurePane::retryClicked, this, [this] {
        // Back to the loading page before asking, so the wait is visible; the reply then leads to
        // the list or to this pane again.
        m_failure->hide();
        ui->gsWidget->show();
        ui->gsWidget->showLoadingPage();
        activate();
    });

    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CTeamHomePage::onResponseGetProjects);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojectsFailed, this,
        &CTeamHomePage::onResponseGetProjectsFailed);
    connect(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist, this,
        &CTeamHomePage::onResponseGetXsglDspCountList);
}

CTeamHomePage::~CTeamHomePage() = default;

QListWidget *CTeamHomePage::listWidget() const
{
    return m_list;
}

void CTeamHomePage::activate()
{
    CTeamManager::instance()->GetProjects(0, kWholeCompanyList);
}

void CTeamHomePage::markDirty()
{
    // A hidden page gets no paint, but the flag stays set and the paint on showing does the work.
    m_rebuild = true;
    update();
}

void CTeamHomePage::onResponseGetProjects()
{
    markDirty();
}

bool CTeamHomePage::failureShown() const
{
    return !m_failure->isHidden();
}

void CTeamHomePage::onResponseGetProjectsFailed()
{
    // A failed refresh of a list already shown keeps that list.
    if (m_listShown)
        return;
    ui->gsWidget->hide();
    m_failure->show();
}

void CTeamHomePage::onResponseGetXsglDspCountList(qlonglong)
{
    m_counts = true;
    update();
}

void CTeamHomePage::onBtnCreateClicked()
{
    ShowWidgetByName<CCreateTeamWidget>(QStringLiteral("CCreateTeamWidget"), QStringLiteral("新建公司"));
}

void CTeamHomePage::onItemClicked(QListWidgetItem *item)
{
    qCDebug(lcWorkspace) << "clicked 001:" << QDateTime::currentMSecsSinceEpoch();
    emit signal_goteamclicked(item->data(kIdRole).toLongLong());
}

void CTeamHomePage::paintEvent(QPaintEvent *event)
{
    if (m_rebuild && isVisible()) {
        // Both flags are cleared before the work, which changes the layout and so can cause more
        // paints. The counts are refreshed after a rebuild anyway, so a waiting m_counts is
        // covered.
        m_rebuild = false;
        m_counts = false;
        // Read before rebuild(), whose sort texts depend on it.
        m_organisationTeamId = CDepartmentManager::instance()->currentTeamId();
        rebuild();
        // Cards that outlive the rebuild got only their company's summary there, so their counts
        // follow here.
        refreshCounts();
    } else if (m_counts && isVisible()) {
        m_counts = false;
        refreshCounts();
    }
    QWidget::paintEvent(event);
}

void CTeamHomePage::rebuild()
{
    const QList<TaskBo> companies = CTeamManager::instance()->teamList();
    QSet<qint64> ids;
    for (const TaskBo &company : companies)
        ids.insert(company.summaryBean.id);

    for (auto it = m_items.begin(); it != m_items.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // The company's card goes with it.
        QWidget *card = m_cards->widget(it.value());
        m_cards->forget(it.value());
        delete card;
        // Deleting the item also takes its row out of the list; the map entry goes next, so no
        // dead pointer stays in m_items.
        delete it.value();
        it = m_items.erase(it);
    }

    for (const TaskBo &company : companies) {
        const qint64 id = company.summaryBean.id;
        QListWidgetItem *item = m_items.value(id);
        if (!item) {
            item = new QListWidgetItem(m_list);
            item->setSizeHint(QSize(280, kCardHeight));
            item->setData(kIdRole, id);
            // The text is only the sort key, so it is drawn invisibly.
            item->setForeground(Qt::transparent);
            m_items.insert(id, item);
        }
        item->setText(sortText(company, m_organisationTeamId));
        item->setData(kTitleRole, company.summaryBean.title);
        item->setData(kManagerRole, company.summaryBean.managerName);
        // A row without a card needs nothing more: it gives the new values from its roles when a
        // card is made.
        if (auto *card = static_cast<CTeamItem *>(m_cards->widget(item)))
            card->setTeam(company.summaryBean);
    }
    // Sorting goes by the item text. It comes before refresh(), so that cards are made for rows at
    // their final places.
    m_list->sortItems(Qt::DescendingOrder);
    m_cards->refresh();

    const int n = m_items.size();
    // An empty answer counts as shown too, so a later failure leaves it in place.
    m_listShown = true;
    m_failure->hide();
    ui->gsWidget->show();
    ui->gsWidget->showResultPage(n > 0);
    ui->zxgslabel->setVisible(n > 0);
    // Three companies want 3 * 68 + 50 = 254; twelve stop at eight cards, 8 * 68 + 50 = 594. If
    // m_maxListHeight is 549, the second case gets 549.
    const int wanted = n > 0 ? qMin(n, kMaxVisibleCards) * kCardHeight + 50 : 260;
    ui->gsbase_widget->setFixedHeight(qMin(m_maxListHeight, wanted));
}

void CTeamHomePage::refreshCounts()
{
    CXsglManager *sales = CXsglManager::instance();
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        // The cards come from makeCard(), which builds a CTeamItem, so the cast holds; a row
        // without a card gives null and is skipped.
        if (auto *card = static_cast<CTeamItem *>(m_cards->widget(it.value())))
            card->setCount(sales->pendingApprovalCount(it.key()));
    }
}

QWidget *CTeamHomePage::makeCard(QListWidgetItem *item)
{
    // Made inside the view: a card moved there later is styled twice.
    auto *card = new CTeamItem(m_list->viewport());
    fillCard(card, item);
    return card;
}

void CTeamHomePage::fillCard(CTeamItem *card, QListWidgetItem *item) const
{
    TaskSummaryBean summary;
    summary.id = item->data(kIdRole).toLongLong();
    summary.title = item->data(kTitleRole).toString();
    summary.managerName = item->data(kManagerRole).toString();
    // A refilled card still shows another company, so its names and its count are both
    // overwritten.
    card->setTeam(summary);
    card->setCount(CXsglManager::instance()->pendingApprovalCount(summary.id));
}

CTeamItem *CTeamHomePage::cardOf(int row) const
{
    // A row out of range has no item, hence no card.
    QListWidgetItem *item = m_list->item(row);
    return item ? static_cast<CTeamItem *>(m_cards->widget(item)) : nullptr;
}
