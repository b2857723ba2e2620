/*
 * Keeps an ordered list of layout items, plus a map from embedded widget to item so that a card
 * can be removed by its widget. Each new geometry runs the items through flowrows::layOut(), and
 * the height it returns sets the scene's rectangle. Items are detached from the layout before they
 * are deleted here, because an item that still has a parent layout calls removeAt() from its
 * destructor.
 */
#include "cflowlayout.h"

#include <widgets/cards/flowrows.h>

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

CFlowLayout::CFlowLayout(QGraphicsLayoutItem *parent)
    : QGraphicsLayout(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CFlowLayout::~CFlowLayout()
{
    // Items still held must not point back at a layout that is gone.
    const QList<QGraphicsLayoutItem *> items = m_items;
    m_items.clear();
    m_widgetItems.clear();
    for (QGraphicsLayoutItem *item : items) {
        item->setParentLayoutItem(nullptr);
        // Graphics widgets, proxies among them, normally belong to their parent item or scene and
        // are only detached here; clearItems() and removeWidget() delete regardless.
        if (item->ownedByLayout())
            delete item;
    }
}

void CFlowLayout::insertItem(int index, QGraphicsLayoutItem *item)
{
    if (!item)
        return;
    item->setParentLayoutItem(this);
    // An index outside the list, such as -1, appends.
    if (index < 0 || index > m_items.size())
        index = m_items.size();
    m_items.insert(index, item);
    // Only a proxy that already holds its widget enters the map; other items cannot be found by
    // removeWidget().
    if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item)) {
        if (proxy->widget())
            m_widgetItems.insert(proxy->widget(), item);
    }
}

int CFlowLayout::count() const
{
    return m_items.size();
}

QGraphicsLayoutItem *CFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Takes the item out of the list and the map without deleting it.
void CFlowLayout::removeAt(int index)
{
    if (index >= 0 && index < m_items.size()) {
        QGraphicsLayoutItem *item = m_items.takeAt(index);
        // Called from the item's own destructor too, when the proxy part of
        // it is already gone: the map is searched by item, not by widget.
        for (auto it = m_widgetItems.begin(); it != m_widgetItems.end();) {
            if (it.value() == item)
                it = m_widgetItems.erase(it);
            else
                ++it;
        }
    }
    invalidate();
}

void CFlowLayout::removeWidget(QWidget *widget)
{
    QGraphicsLayoutItem *item = m_widgetItems.value(widget);
    if (!item || !m_items.contains(item))
        return;
    m_items.removeAll(item);
    m_widgetItems.remove(widget);
    item->setParentLayoutItem(nullptr);
    delete item;
    invalidate();
}

void CFlowLayout::clearItems()
{
    const QList<QGraphicsLayoutItem *> items = m_items;
    m_items.clear();
    m_widgetItems.clear();
    for (QGraphicsLayoutItem *item : items) {
        item->setParentLayoutItem(nullptr);
        delete item;
    }
    invalidate();
}

void CFlowLayout::setSpacing(Qt::Orientations which, qreal value)
{
    if (which & Qt::Horizontal)
        m_spacing[0] = value;
    if (which & Qt::Vertical)
        m_spacing[1] = value;
}

void CFlowLayout::setContentSize(const QSizeF &size)
{
    // Fractions are cut off: a width of 350.9 is stored as 350.
    m_contentWidth = int(size.width());
    m_contentHeight = int(size.height());
    updateGeometry();
}

QSizeF CFlowLayout::sizeHint(Qt::SizeHint, const QSizeF &) const
{
    return QSizeF(m_contentWidth, m_contentHeight);
}

void CFlowLayout::setGeometry(const QRectF &rect)
{
    QGraphicsLayout::setGeometry(rect);
    doLayout(rect, true);
}

qreal CFlowLayout::doLayout(const QRectF &rect, bool apply)
{
    const qreal used = flowrows::layOut(*this, m_items, rect, m_spacing[0], m_spacing[1], apply);
    // The scene is never lower than the content height: with a content height of 580, rows needing
    // 900 give 900 and rows needing 300 give 580.
    if (m_scene)
        m_scene->setSceneRect(0, 0, m_contentWidth, qMax<qreal>(used, m_contentHeight));
    return used;
}
