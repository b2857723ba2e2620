/*
 * Builds the path bar as a row of items in a layout and turns clicks on them into folder requests.
 * setPath rebuilds the row unless it already shows the same ids. A click waits in m_pendingClick
 * until paintEvent passes it to goToItem, which trims the row and emits signal_showfolder.
 * Positions count from 1, and the first item becomes the back arrow once a second one follows it.
 */
#include "cdirnavigatewidget.h"
#include "ui_cdirnavigatewidget.h"

#include "cdirnavigateitemwidget.h"

CDirNavigateWidget::CDirNavigateWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CDirNavigateWidget)
{
    ui->setupUi(this);
}

CDirNavigateWidget::~CDirNavigateWidget() = default;

QList<CDirNavigateItemWidget *> CDirNavigateWidget::items() const
{
    QList<CDirNavigateItemWidget *> found;
    for (int i = 0; i < ui->horizontalLayout_2->count(); ++i) {
        // Layout entries that are no path item, such as a spacer, fail the cast and are left out.
        if (auto *item = qobject_cast<CDirNavigateItemWidget *>(ui->horizontalLayout_2->itemAt(i)->widget()))
            found.append(item);
    }
    return found;
}

CDirNavigateItemWidget *CDirNavigateWidget::itemAt(int position) const
{
    const QList<CDirNavigateItemWidget *> all = items();
    return position >= 1 && position <= all.size() ? all.at(position - 1) : nullptr;
}

bool CDirNavigateWidget::hasItem(qint64 id) const
{
    // The root is exempt from the duplicate check and may be added again; -1 means that no root is
    // set.
    if (m_rootId != -1 && id == m_rootId)
        return false;
    for (CDirNavigateItemWidget *item : items()) {
        if (item->folderId() == id)
            return true;
    }
    return false;
}

CDirNavigateItemWidget *CDirNavigateWidget::addItem(int style, const QString &text, qint64 id, bool clickable)
{
    if (hasItem(id))
        return nullptr;
    // The arithmetic takes the layout to hold one entry behind the items. With two items the count
    // is 3, which is the new item's position, and inserting at index 2 keeps that entry last.
    const int n = ui->horizontalLayout_2->count();
    auto *item = new CDirNavigateItemWidget(id, ui->dirbkwidget);
    item->setup(style, text, n);
    if (clickable)
        connect(item, &CDirNavigateItemWidget::clicked, this, &CDirNavigateWidget::onItemClicked);
    ui->horizontalLayout_2->insertWidget(n - 1, item);
    return item;
}

void CDirNavigateWidget::appendFolder(const DirPathNode &node)
{
    const int n = ui->horizontalLayout_2->count();
    CDirNavigateItemWidget *last = itemAt(n - 1);
    if (!addItem(CDirNavigateItemWidget::CurrentStyle, node.name, node.id, true))
        return;
    // The former last item is no longer the current folder. For A, B, C, adding B turns A into the
    // back arrow (n = 2) and adding C turns B into a link (n = 3).
    if (n >= 2 && last)
        last->setStyle(n == 2 ? CDirNavigateItemWidget::BackStyle : CDirNavigateItemWidget::LinkStyle);
}

void CDirNavigateWidget::appendEllipsis(const QString &text, qint64 id)
{
    const int n = ui->horizontalLayout_2->count();
    CDirNavigateItemWidget *last = itemAt(n - 1);
    if (!addItem(CDirNavigateItemWidget::EllipsisStyle, text, id, false))
        return;
    if (n >= 2 && last)
        last->setStyle(n == 2 ? CDirNavigateItemWidget::BackStyle : CDirNavigateItemWidget::LinkStyle);
}

void CDirNavigateWidget::appendCurrentFolder(const QString &text, qint64 id)
{
    // Leaves the item before it as it is, so the "..." keeps its style.
    addItem(CDirNavigateItemWidget::CurrentStyle, text, id, false);
}

void CDirNavigateWidget::setPath(const QList<DirPathNode> &path)
{
    m_path = path;
    const QList<CDirNavigateItemWidget *> shown = items();
    bool same = shown.size() == path.size();
    // Only ids are compared. After a jump the bar is already trimmed, so the owner's matching path
    // changes nothing here. A shortened path shows four items for six or more nodes and is
    // therefore rebuilt.
    for (int i = 0; same && i < path.size(); ++i)
        same = shown.at(i)->folderId() == path.at(i).id;
    if (same)
        return;
    removeAllItems();
    if (path.size() <= kMaxShownNodes) {
        for (const DirPathNode &node : path)
            appendFolder(node);
    } else {
        showLongPath();
    }
    update();
    // Each item fits its name to the width the layout gives it.
    ui->horizontalLayout_2->activate();
    for (CDirNavigateItemWidget *item : items())
        item->fitText();
    const QList<CDirNavigateItemWidget *> now = items();
    if (m_optionFlag && now.size() == 1)
        now.first()->setStyle(CDirNavigateItemWidget::TitleStyle);
}

void CDirNavigateWidget::showLongPath()
{
    // Needs at least three nodes, which the caller's size test ensures. Six nodes A to F give the
    // back arrow for A, then B, "..." and F.
    appendFolder(m_path.at(0));
    appendFolder(m_path.at(1));
    appendEllipsis(QStringLiteral("..."), m_path.at(2).id);
    appendCurrentFolder(m_path.last().name, m_path.last().id);
}

QList<DirPathNode> CDirNavigateWidget::path() const
{
    QList<DirPathNode> nodes;
    const QList<CDirNavigateItemWidget *> all = items();
    // The back arrow is skipped when other items follow. Ids come back as 0 and a shortened path
    // includes its "..."; storedPath() has the real nodes.
    for (int i = all.size() >= 2 ? 1 : 0; i < all.size(); ++i)
        nodes.append({all.at(i)->text(), 0});
    return nodes;
}

void CDirNavigateWidget::reset()
{
    removeAllItems();
    m_rootName = QStringLiteral("rootname");
    m_rootId = -1;
}

void CDirNavigateWidget::setBackgroundStyle(const QString &style)
{
    ui->dirbkwidget->setStyleSheet(QStringLiteral("QWidget#dirbkwidget{%1}").arg(style));
}

void CDirNavigateWidget::removeItemsFrom(int position)
{
    // Items go after the paint that removes them.
    const QList<CDirNavigateItemWidget *> all = items();
    // Here position works as an index from 0, so passing a position counted from 1 keeps that
    // item: 2 keeps the first two. Leaving the layout at once hides the items from items() before
    // they are deleted.
    for (int i = position; i < all.size(); ++i) {
        CDirNavigateItemWidget *item = all.at(i);
        ui->horizontalLayout_2->removeWidget(item);
        item->disconnect(this);
        item->hide();
        item->deleteLater();
    }
}

void CDirNavigateWidget::removeAllItems()
{
    removeItemsFrom(0);
}

void CDirNavigateWidget::onItemClicked(int position)
{
    if (m_pendingClick != -1)
        return;
    m_pendingClick = position;
    update();
}

void CDirNavigateWidget::paintEvent(QPaintEvent *event)
{
    if (m_pendingClick != -1) {
        const int position = m_pendingClick;
        // Cleared before the jump, because the jump emits a signal and a paint arriving during its
        // handlers would otherwise repeat it.
        m_pendingClick = -1;
        goToItem(position);
    }
    QWidget::paintEvent(event);
}

void CDirNavigateWidget::goToItem(int position)
{
    const int count = items().size();
    if (count <= 1)
        return;
    if (m_path.size() > kMaxShownNodes && position == 1) {
        goUpLongPath();
        return;
    }
    // The back arrow means one level up: with four items it targets the third, and the fourth is
    // removed.
    if (position == 1)
        position = count - 1;
    removeItemsFrom(position);
    CDirNavigateItemWidget *target = itemAt(position);
    if (!target)
        return;
    target->setStyle(CDirNavigateItemWidget::CurrentStyle);
    if (items().size() == 1)
        target->setText(m_rootName);
    // Read before setPath(), which may replace the items. Apart from the root case, m_path keeps
    // the old path until the owner sets the new one.
    const qint64 targetId = target->folderId();
    if (m_rootId != -1 && m_rootId == targetId) {
        m_path = {{m_rootName, m_rootId}};
        setPath(m_path);
    }
    update();
    emit signal_showfolder(targetId);
}

void CDirNavigateWidget::goUpLongPath()
{
    m_path.removeLast();
    if (m_path.size() <= kMaxShownNodes) {
        setPath(m_path);
    } else if (CDirNavigateItemWidget *last = items().value(items().size() - 1)) {
        // Seven nodes become six, so the row keeps its shape and only the last name changes. That
        // item keeps the folder id it was made with, which is why the signal takes its id from
        // m_path.
        last->setText(m_path.last().name);
    }
    emit signal_showfolder(m_path.last().id);
}
