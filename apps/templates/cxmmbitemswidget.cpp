/*
 * Keeps a grid of template cards in step with the manager's list for one kind and category.
 * Choosing a category sends a request; the answer is a signal that only schedules a refresh, and
 * the refresh reads the list from the manager and changes the id model under the view. The view
 * makes cards through the factory and has fillCard() put the data for an id into them. The ids in
 * the model and the entries in m_templates must match, with id 0 in the own kind as the one row
 * that has no entry.
 */
#include <apps/logcategories.h>
#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cxmmbitemswidget.h>
#include <core/methodtype.h>

#include <data/projects/cxmmbmanager.h>
#include <widgets/cards/ccardgridview.h>
#include <widgets/lists/ckeylistmodel.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector>

CXmmbItemsWidget::CXmmbItemsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("xmmbitemswidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_loading = new CLoadingBaseWidget(this);
    m_loading->setObjectName(QStringLiteral("loadingWidget"));
    m_model = new CKeyListModel(this);
    m_scroll = new CCardGridView(m_loading);
    m_scroll->setObjectName(QStringLiteral("cardsView"));
    m_scroll->setStyleSheet(QStringLiteral("QAbstractItemView#cardsView{background-color: #ffffff;}")
        + CXmmbItem::cardStyleSheet());
    m_scroll->setCardSize(QSize(CXmmbItem::kWidth, CXmmbItem::kHeight));
    m_scroll->setCardMargins(QMargins(19, 19, 19, 19));
    // The factory makes empty cards and the second function fills them by the row's key. It passes
    // on the result of fillCard(), where false means this card cannot take that row.
    m_scroll->setModel(m_model);
    // Made inside the view: a card moved there later is styled twice.
    m_scroll->setCardFactory([this](const QModelIndex &) { return new CXmmbItem(m_scroll->viewport()); },
        [this](QWidget *card, const QModelIndex &index) {
            return fillCard(static_cast<CXmmbItem *>(card), index.data(CKeyListModel::KeyRole).toLongLong());
        });
    m_loading->setDataWidget(m_scroll);
    m_loading->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/postbox_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("当前没有此种类型项目模板"));
    m_loading->showResultPage(false);
    column->addWidget(m_loading);

    CXmmbManager *manager = CXmmbManager::instance();
    connect(manager, &CXmmbManager::signal_getxmmblist, this, &CXmmbItemsWidget::onResponseGetXmmbList);
    connect(manager, &CXmmbManager::signal_editxmmb, this, &CXmmbItemsWidget::onResponseEditXmmb);
    connect(manager, &CXmmbManager::signal_xmmblistfailed, this, &CXmmbItemsWidget::onTemplatesFailed);
    connect(m_loading, &CLoadingBaseWidget::retryRequested, this, &CXmmbItemsWidget::requestTemplates);
}

// The type tells the two lists apart and the category tells the wait apart: a failure for the
// other kind, for a category left meanwhile, or after the loading page has gone is ignored.
void CXmmbItemsWidget::onTemplatesFailed(int type, qint64 categoryId)
{
    const int wanted = m_kind != 0 ? MethodType_GetXmmbXtmbList : MethodType_GetXmmbGrmbList;
    // Only the wait for this category's templates ends here; cards shown stay.
    if (type != wanted || categoryId != m_categoryId || m_categoryId == 0 || !m_loading->loadingPageShown())
        return;
    m_loading->showFailurePage(QStringLiteral("模板加载失败"));
}

QList<qint64> CXmmbItemsWidget::templateIds() const
{
    return m_model->keys().toList();
}

QList<CXmmbItem *> CXmmbItemsWidget::cards() const
{
    QList<CXmmbItem *> made;
    for (QWidget *card : m_scroll->madeCards()) {
        if (auto *item = qobject_cast<CXmmbItem *>(card))
            made << item;
    }
    return made;
}

CXmmbItem *CXmmbItemsWidget::card(qint64 templateId) const
{
    return qobject_cast<CXmmbItem *>(m_scroll->cardWidget(m_model->rowOf(templateId)));
}

// The rows and their data go together, so no row is left whose id has no entry.
void CXmmbItemsWidget::clearCards()
{
    m_model->clear();
    m_templates.clear();
}

bool CXmmbItemsWidget::fillCard(CXmmbItem *card, qint64 templateId) const
{
    // Id 0 is the create card in the own kind only. A card that showed template 5 is refused for
    // it, while a new card, whose id is still 0, is accepted.
    if (templateId == 0 && m_kind == 0) {
        // The create card's title is no template name: a card that showed
        // one cannot become it.
        if (!card->isCreateCard() && card->templateId() != 0)
            return false;
        card->setCreateMode(true);
        card->setKind(0);
        // The create card always creates in the category shown.
        card->setTemplateData(0, m_categoryId, 0);
        return true;
    }
    // A card made for another row before may have been the create card.
    if (card->isCreateCard())
        card->setCreateMode(false);
    // This must come after setCreateMode(false), which empties the title that is set below. An id
    // not in the hash gives a default entry, so callers should pass known ids.
    const TemplateInfo entry = m_templates.value(templateId);
    card->setTemplateData(entry.id, m_categoryId, entry.imag);
    card->setKind(m_kind);
    card->setTemplateName(entry.name);
    return true;
}

// Only empties the grid; nothing is requested until showCategory() is called for a category of the
// new kind.
void CXmmbItemsWidget::setKind(int kind)
{
    if (kind == m_kind)
        return;
    qCDebug(lcApps) << "ShowXmmbIndex:" << kind;
    m_kind = kind;
    clearCards();
}

void CXmmbItemsWidget::requestTemplates()
{
    if (m_kind != 0)
        CXmmbManager::instance()->requestGetXmmbXtmbList(m_categoryId);
    else
        CXmmbManager::instance()->requestGetXmmbGrmbList(m_categoryId);
}

void CXmmbItemsWidget::showCategory(qint64 categoryId)
{
    // Stored before the request, because the answer and failure handlers compare their category
    // with it. Category 0 means none chosen: the grid is emptied and no request goes out.
    m_categoryId = categoryId;
    if (categoryId == 0) {
        clearCards();
        update();
        return;
    }
    qCDebug(lcApps) << "ShowXmmbs:" << categoryId;
    m_loading->showLoadingPage();
    requestTemplates();
}

void CXmmbItemsWidget::onResponseGetXmmbList(qint64 categoryId)
{
    if (!isVisible() || categoryId != m_categoryId)
        return;
    qCDebug(lcApps) << "onResponseGetXmmbList:" << categoryId;
    scheduleRefresh();
}

// The ids are ignored: whatever was edited, the shown category is asked for again, and the present
// cards stay up while waiting.
void CXmmbItemsWidget::onResponseEditXmmb(qint64 templateId, qint64 categoryId)
{
    Q_UNUSED(templateId)
    Q_UNUSED(categoryId)
    if (isVisible())
        requestTemplates();
}

void CXmmbItemsWidget::scheduleRefresh()
{
    // Pending means the data is newer than the cards, queued means a timer is already under way.
    // Three answers in a row set pending three times but start one timer, so one refresh runs.
    // While hidden only pending is kept, and showEvent() picks it up.
    m_refreshPending = true;
    if (m_refreshQueued || !isVisible())
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        // The grid may have been hidden since the timer was started; pending then stays set for
        // the next showing.
        if (!m_refreshPending || !isVisible())
            return;
        m_refreshPending = false;
        refreshCards();
    });
}

void CXmmbItemsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt marks the widget visible before it sends this event, so the visibility check in
    // scheduleRefresh() passes here.
    if (m_refreshPending)
        scheduleRefresh();
}

void CXmmbItemsWidget::refreshCards()
{
    ++m_refreshCount;
    m_loading->showLoadingPage();
    const QList<TemplateInfo> templates
        = CXmmbManager::instance()->templatesOfCategory(m_kind != 0, m_categoryId);
    QHash<qint64, TemplateInfo> byId;
    byId.reserve(templates.size());
    QVector<qint64> order;
    order.reserve(templates.size() + 1);
    if (m_kind == 0)
        order.append(0);
    for (const TemplateInfo &entry : templates) {
        // An id listed twice gets one row, and the later entry supplies its data.
        if (!byId.contains(entry.id))
            order.append(entry.id);
        byId.insert(entry.id, entry);
    }
    // Cards stay by id; new ones go after the ones already there.
    m_model->keepOnly(QSet<qint64>(order.cbegin(), order.cend()));
    // Replaced between removing and adding rows, so a new row finds its entry as soon as the view
    // asks for its card. With rows 0, 5, 7 and a new list of 7, 9, keepOnly leaves 0, 7 and the
    // result is 0, 7, 9. This relies on insert and append passing over ids the model already
    // holds.
    m_templates = byId;
    if (m_kind == 0)
        m_model->insert(0, 0);
    m_model->append(order);
    // Cards in view show the new data in place.
    for (QWidget *shown : m_scroll->madeCards()) {
        auto *card = qobject_cast<CXmmbItem *>(shown);
        if (!card)
            continue;
        // A card whose template has left the list is skipped, as fillCard() would blank it with a
        // default entry.
        if (card->isCreateCard() || m_templates.contains(card->templateId()))
            fillCard(card, card->templateId());
    }
    m_scroll->refreshCards();
    // In the own kind row 0 is there even without templates, so the no-data page can only come up
    // for the system kind.
    m_loading->showResultPage(m_model->count() > 0);
    qCDebug(lcApps) << "RefreshXmmbs:" << m_categoryId;
    update();
}
