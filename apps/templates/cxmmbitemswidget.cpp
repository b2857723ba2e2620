#include <apps/logcategories.h>
#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cxmmbitemswidget.h>

#include <data/cxmmbmanager.h>
#include <widgets/cloadingbasewidget.h>
#include <widgets/cscrollwidget.h>

#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

CXmmbItemsWidget::CXmmbItemsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("xmmbitemswidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_loading = new CLoadingBaseWidget(this);
    m_loading->setObjectName(QStringLiteral("loadingWidget"));
    m_scroll = new CScrollWidget(m_loading);
    m_loading->setDataWidget(m_scroll);
    m_scroll->setContentStyleSheet(QStringLiteral("background-color: #ffffff;"));
    m_loading->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/postbox_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("当前没有此种类型项目模板"));
    m_loading->showResultPage(false);
    column->addWidget(m_loading);

    CXmmbManager *manager = CXmmbManager::instance();
    connect(manager, &CXmmbManager::signal_getxmmblist, this, &CXmmbItemsWidget::onResponseGetXmmbList);
    connect(manager, &CXmmbManager::signal_editxmmb, this, &CXmmbItemsWidget::onResponseEditXmmb);
}

QList<CXmmbItem *> CXmmbItemsWidget::cards() const
{
    return m_order;
}

void CXmmbItemsWidget::clearCards()
{
    m_scroll->clearItems();
    m_cards.clear();
    m_order.clear();
}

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

void CXmmbItemsWidget::onResponseEditXmmb(qint64 templateId, qint64 categoryId)
{
    Q_UNUSED(templateId)
    Q_UNUSED(categoryId)
    if (isVisible())
        requestTemplates();
}

void CXmmbItemsWidget::scheduleRefresh()
{
    m_refreshPending = true;
    if (m_refreshQueued || !isVisible())
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        if (!m_refreshPending || !isVisible())
            return;
        m_refreshPending = false;
        refreshCards();
    });
}

void CXmmbItemsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_refreshPending)
        scheduleRefresh();
}

void CXmmbItemsWidget::refreshCards()
{
    ++m_refreshCount;
    m_loading->showLoadingPage();
    const QList<TemplateInfo> templates
        = CXmmbManager::instance()->templatesOfCategory(m_kind != 0, m_categoryId);
    QSet<qint64> ids;
    for (const TemplateInfo &entry : templates)
        ids.insert(entry.id);
    if (m_kind == 0) {
        ids.insert(0);
        CXmmbItem *create = m_cards.value(0);
        if (!create) {
            create = new CXmmbItem;
            create->setCreateMode(true);
            create->setKind(0);
            m_cards.insert(0, create);
            m_order.append(create);
            m_scroll->addItemWidget(create);
        }
        // The create card always creates in the category shown.
        create->setTemplateData(0, m_categoryId, 0);
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        m_order.removeOne(it.value());
        m_scroll->removeItemWidget(it.value());
        it = m_cards.erase(it);
    }
    for (const TemplateInfo &entry : templates) {
        CXmmbItem *card = m_cards.value(entry.id);
        if (!card) {
            card = new CXmmbItem;
            m_cards.insert(entry.id, card);
            m_order.append(card);
            m_scroll->addItemWidget(card);
        }
        card->setTemplateData(entry.id, m_categoryId, entry.imag);
        card->setKind(m_kind);
        card->setTemplateName(entry.name);
    }
    m_loading->showResultPage(!m_cards.isEmpty());
    qCDebug(lcApps) << "RefreshXmmbs:" << m_categoryId;
    update();
}
