#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbtypeitem.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <core/methodtype.h>

#include <data/projects/cxmmbmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/showwidgetbyname.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

namespace {

const int kRowHeight = 60;

const QString kScrollStyle = QStringLiteral(
    "QScrollBar{background:transparent; width: 8px; height: 8px;}"
    "QScrollBar::handle{background:lightgray; border-radius:4px;}QScrollBar::handle:hover{background:gray;}"
    "QScrollBar::sub-line, QScrollBar::add-line{height:0px; width:0px;}");

} // namespace

CXmmbTypeListWidget::CXmmbTypeListWidget(QWidget *parent)
    : CListWidget(parent)
{
    setObjectName(QStringLiteral("listWidget"));
    setFrameShape(QFrame::NoFrame);
    setSelectAble(true);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kCoalesceMs);
    connect(m_timer, &QTimer::timeout, this, &CXmmbTypeListWidget::onTimer);
    connect(this, &QListWidget::currentItemChanged, this, &CXmmbTypeListWidget::onCurrentItemChanged);
    connect(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblmlist, this,
        &CXmmbTypeListWidget::onResponseGetXmmbLmList);
    connect(CXmmbManager::instance(), &CXmmbManager::signal_xmmblistfailed, this,
        &CXmmbTypeListWidget::onCategoriesFailed);
    connect(this, &CListWidget::retryRequested, this, [this] {
        if (m_kind == 1)
            CXmmbManager::instance()->requestGetXmmbXtmbLmList();
        else
            CXmmbManager::instance()->requestGetXmmbGrmbLmList();
    });
    verticalScrollBar()->setStyleSheet(kScrollStyle);
    horizontalScrollBar()->setStyleSheet(kScrollStyle);
    m_rowWidgets
        = new LazyRowWidgets(this, kRowHeight, [this](QListWidgetItem *item) { return makeRow(item); });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("categoryMenu"));
    m_menu->setStyleSheet(QStringLiteral("QMenu{background-color: white; color: black; font: 10pt \"宋体\";}"
                                         "QMenu::item:selected{background-color: #CCDAE7;}"));
    const QList<QPair<int, QString>> actions
        = {{RenameAction, QStringLiteral("修改类目名")}, {DeleteAction, QStringLiteral("删除类目")}};
    for (const auto &entry : actions) {
        auto *action = new QAction(entry.second, this);
        connect(action, &QAction::triggered, this, [this, id = entry.first] { onActionClicked(id); });
        m_actions.insert(entry.first, action);
    }
}

CXmmbTypeItem *CXmmbTypeListWidget::rowWidget(qint64 categoryId) const
{
    QListWidgetItem *item = m_rows.value(categoryId);
    return item ? qobject_cast<CXmmbTypeItem *>(m_rowWidgets->widget(item)) : nullptr;
}

int CXmmbTypeListWidget::rowWidgetCount() const
{
    return m_rowWidgets->madeCount();
}

QWidget *CXmmbTypeListWidget::makeRow(QListWidgetItem *item)
{
    auto *row = new CXmmbTypeItem(this);
    row->setCategoryId(item->data(RecordIdRole).toLongLong());
    row->setCategoryName(item->text());
    // A row made after it became current shows so at once.
    if (item == currentItem())
        row->setSelected(true);
    return row;
}

void CXmmbTypeListWidget::setKind(int kind)
{
    if (kind != m_kind) {
        // Emptying the list for the other kind chooses no category: the grid
        // drops its cards by its own change of kind.
        disconnect(this, &QListWidget::currentItemChanged, this, &CXmmbTypeListWidget::onCurrentItemChanged);
        clearRows();
        connect(this, &QListWidget::currentItemChanged, this, &CXmmbTypeListWidget::onCurrentItemChanged);
    }
    m_kind = kind;
}

void CXmmbTypeListWidget::clearRows()
{
    // One reset for all rows; their widgets go with them.
    m_rowWidgets->releaseAll();
    m_rows.clear();
    clear();
}

void CXmmbTypeListWidget::onResponseGetXmmbLmList()
{
    m_timer->start();
}

void CXmmbTypeListWidget::onCategoriesFailed(int type, qint64)
{
    const bool mine = type == MethodType_GetXmmbAllLmList
        || type == (m_kind == 1 ? MethodType_GetXmmbXtmbLmList : MethodType_GetXmmbGrmbLmList);
    // Categories shown stay; an empty list says why it is empty and offers 重试.
    if (mine && m_rows.isEmpty())
        showFailureRow(QStringLiteral("模板类目加载失败"));
}

void CXmmbTypeListWidget::onTimer()
{
    // The categories came: a retry's wait ends with them.
    hideLoadingRow();
    hideFailureRow();
    ++m_syncCount;
    const CXmmbManager::CategoryLists &lists = CXmmbManager::instance()->templateCategories();
    const QList<TemplateCategoryInfo> categories = m_kind == 1 ? lists.system : lists.personal;
    QSet<qint64> ids;
    bool reshaped = false;
    for (const TemplateCategoryInfo &category : categories) {
        ids.insert(category.id);
        reshaped = reshaped || !m_rows.contains(category.id);
    }
    for (auto it = m_rows.constBegin(); !reshaped && it != m_rows.constEnd(); ++it)
        reshaped = !ids.contains(it.key());
    // With no row widget in the view an insertion or removal only notes that
    // a layout is due; with any, the view lays every row out at once, which
    // made a long list cost the square of its rows.
    if (reshaped)
        m_rowWidgets->releaseAll();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_rows.erase(it);
    }
    // Rows are added in one go: no events are processed in between, so no
    // other answer can change the lists while this one is copied in.
    for (const TemplateCategoryInfo &category : categories) {
        QListWidgetItem *item = m_rows.value(category.id);
        if (!item) {
            addCategoryRow(category.id, category.name);
            continue;
        }
        item->setText(category.name);
        if (auto *row = qobject_cast<CXmmbTypeItem *>(m_rowWidgets->widget(item)))
            row->setCategoryName(category.name);
    }
    sortItems(Qt::DescendingOrder);
    m_rowWidgets->refresh();
    viewport()->update();
}

void CXmmbTypeListWidget::addCategoryRow(qint64 id, const QString &name)
{
    // The item carries all it needs before it joins the list: each change of
    // a listed item would tell the view once more.
    auto *item = new QListWidgetItem(name);
    item->setSizeHint(QSize(0, kRowHeight));
    item->setData(RecordIdRole, qlonglong(id));
    addItem(item);
    m_rows.insert(id, item);
}

void CXmmbTypeListWidget::resizeEvent(QResizeEvent *event)
{
    CListWidget::resizeEvent(event);
    // A list that grows taller without a change of its scroll range shows
    // rows that have no widget yet.
    if (m_rowWidgets)
        m_rowWidgets->refresh();
}

void CXmmbTypeListWidget::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    // The list marks the new current row's widget and unmarks the old one's
    // only when the new row has a widget; either may be out of view here.
    if (auto *before = qobject_cast<CXmmbTypeItem *>(m_rowWidgets->widget(previous)))
        before->setSelected(false);
    if (auto *now = qobject_cast<CXmmbTypeItem *>(m_rowWidgets->widget(current)))
        now->setSelected(true);
    if (!current) {
        emit signal_xmmbtypeclicked(0);
        return;
    }
    const qint64 id = current->data(RecordIdRole).toLongLong();
    if (id != 0)
        emit signal_xmmbtypeclicked(id);
}

void CXmmbTypeListWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_kind != 0 || !currentItem())
        return;
    m_menu->clear();
    m_menu->addAction(m_actions.value(RenameAction));
    m_menu->addAction(m_actions.value(DeleteAction));
    m_menu->popup(event->globalPos());
}

void CXmmbTypeListWidget::onActionClicked(int action)
{
    QListWidgetItem *item = currentItem();
    if (!item)
        return;
    if (action == RenameAction) {
        auto *dialog = qobject_cast<CXjmbTypeWidget *>(
            ShowWidgetByName<CXjmbTypeWidget>(QStringLiteral("CXjmbTypeWidget")));
        if (!dialog)
            return;
        dialog->setCategoryId(item->data(RecordIdRole).toLongLong());
        dialog->setCategoryName(item->text());
    } else if (action == DeleteAction) {
        auto *warn = qobject_cast<CWarnWidget *>(
            ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("温馨提示"), this));
        if (!warn)
            return;
        warn->setMessage(QStringLiteral("你即将删除该类目，即该类目下所有模板。是否继续？"));
        connect(warn, &CWarnWidget::signal_okclicked, this, &CXmmbTypeListWidget::onDeleteLm);
    }
}

void CXmmbTypeListWidget::onDeleteLm()
{
    if (QListWidgetItem *item = currentItem())
        CXmmbManager::instance()->requestDeleteXmmbClass(item->data(RecordIdRole).toLongLong());
}
