/*
 * Adds placeholder rows to a tree and asks for more data when it is scrolled to the bottom.
 * Reaching the bottom appends a loading row and then emits the signal; the owner answers by
 * removing that row and adding its data. One loading flag serves the whole tree, so a loading row
 * under any parent also holds back the signal. Paging is off until it is enabled.
 */
#include "ctreewidget.h"

#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cspinner.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSpacerItem>

CTreeWidget::CTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setItemDelegate(new NoFocusDelegate(this));
    setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    m_vScrollBar = verticalScrollBar();
    connect(m_vScrollBar, &QScrollBar::valueChanged, this, &CTreeWidget::onSliderChanged);
}

CTreeWidget::~CTreeWidget() = default;

void CTreeWidget::setLoadMoreEnabled(bool enabled)
{
    m_loadMoreEnabled = enabled;
}

bool CTreeWidget::isLoading() const
{
    return m_loading;
}

QWidget *CTreeWidget::makeRowWidget(bool spinner, const QString &text)
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("nextPageWidget"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(1, 1, 1, 1);
    // This spacer and the one after the label expand equally and keep the content centred.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (spinner)
        layout->addWidget(new CSpinner(16, row));
    layout->addWidget(new QLabel(text, row));
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QTreeWidgetItem *CTreeWidget::appendItem(QTreeWidgetItem *parent)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setSizeHint(0, QSize(500, 40));
    return item;
}

void CTreeWidget::showLoadingItem(QTreeWidgetItem *parent)
{
    if (!m_loadMoreEnabled)
        return;
    QWidget *row = makeRowWidget(true, QStringLiteral("加载中..."));
    QTreeWidgetItem *item = appendItem(parent);
    // The item must already be in the tree, because the view attaches the widget by the item's
    // index.
    setItemWidget(item, 0, row);
    m_loading = true;
}

// Takes the last row of the level without checking what it is. Pass the parent given to
// showLoadingItem, and call this before appending new rows, or a data row goes instead.
void CTreeWidget::removeLoadingItem(QTreeWidgetItem *parent)
{
    m_loading = false;
    QTreeWidgetItem *last = nullptr;
    if (parent)
        last = parent->childCount() > 0 ? parent->child(parent->childCount() - 1) : nullptr;
    else
        last = topLevelItemCount() > 0 ? topLevelItem(topLevelItemCount() - 1) : nullptr;
    if (!last)
        return;
    if (QWidget *row = itemWidget(last, 0)) {
        // Detached first, so the view has let go of the widget when it is deleted.
        removeItemWidget(last, 0);
        delete row;
    }
    delete last;
}

void CTreeWidget::addMoreItem(QTreeWidgetItem *parent)
{
    QWidget *row = makeRowWidget(false, QStringLiteral("加载更多"));
    QTreeWidgetItem *item = appendItem(parent);
    // The tag lets code that reads this role tell the row from a data row.
    item->setData(0, CListWidget::RecordIdRole, MoreItemTag);
    setItemWidget(item, 0, row);
}

void CTreeWidget::onSliderChanged(int value)
{
    if (value != m_vScrollBar->maximum() || !m_loadMoreEnabled || isLoading())
        return;
    // The loading state is set before the signal, so a handler that answers at once can already
    // remove the row.
    showLoadingItem(nullptr);
    emit reachedBottom();
}
