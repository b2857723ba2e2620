#include <apps/templates/categoryrowdelegate.h>
#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <core/methodtype.h>

#include <data/projects/cxmmbmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QVector>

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
    // A press chooses a row; it never drags it away.
    setDragEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    m_delegate = new CategoryRowDelegate(this);
    setItemDelegate(m_delegate);
    CategoryRowDelegate::prepareView(this);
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

QString CXmmbTypeListWidget::shownName(qint64 categoryId) const
{
    QListWidgetItem *item = m_rows.value(categoryId);
    if (!item)
        return QString();
    const QModelIndex index = model()->index(row(item), 0);
    return CategoryRowDelegate::shownName(item->text(), m_delegate->rowRect(this, index));
}

bool CXmmbTypeListWidget::shownChosen(qint64 categoryId) const
{
    QListWidgetItem *item = m_rows.value(categoryId);
    return item && CategoryRowDelegate::shownChosen(this, model()->index(row(item), 0));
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
    // One reset for all rows; the loading or failure row goes through the
    // list, which would otherwise keep a pointer to it.
    hideLoadingRow();
    hideFailureRow();
    m_rows.clear();
    m_syncedIds.clear();
    clear();
}

void CXmmbTypeListWidget::onResponseGetXmmbLmList()
{
    // Once for the announcements of one turn of the event loop.
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QMetaObject::invokeMethod(this, &CXmmbTypeListWidget::onTimer, Qt::QueuedConnection);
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
    m_syncQueued = false;
    // The categories came: a retry's wait ends with them.
    hideLoadingRow();
    hideFailureRow();
    ++m_syncCount;
    const CXmmbManager::CategoryLists &lists = CXmmbManager::instance()->templateCategories();
    const QList<TemplateCategoryInfo> categories = m_kind == 1 ? lists.system : lists.personal;
    // Rows of categories that went: looked for only when the answer's ids
    // are not those of the last one (the same list asked for twice).
    QVector<qint64> answered;
    answered.reserve(categories.size());
    for (const TemplateCategoryInfo &category : categories)
        answered.append(category.id);
    if (answered != m_syncedIds) {
        QSet<qint64> ids;
        ids.reserve(categories.size());
        for (const TemplateCategoryInfo &category : categories)
            ids.insert(category.id);
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (ids.contains(it.key())) {
                ++it;
                continue;
            }
            delete it.value();
            it = m_rows.erase(it);
        }
    }
    // A row added or renamed takes its place by one sort (a list filled
    // anew by none); an answer that changes nothing (the same list asked for
    // twice) sorts nothing.
    bool renamed = false;
    QList<QListWidgetItem *> added;
    m_rows.reserve(categories.size());
    // Rows are added in one go: no events are processed in between, so no
    // other answer can change the lists while this one is copied in.
    for (const TemplateCategoryInfo &category : categories) {
        QListWidgetItem *item = m_rows.value(category.id);
        if (!item) {
            added << categoryRow(category.id, category.name);
            continue;
        }
        if (item->text() != category.name) {
            item->setText(category.name);
            renamed = true;
        }
    }
    addInOrder(added, Qt::DescendingOrder, renamed);
    m_syncedIds = answered;
    viewport()->update();
}

QListWidgetItem *CXmmbTypeListWidget::categoryRow(qint64 id, const QString &name)
{
    // The item carries all it needs before it joins the list: each change of
    // a listed item would tell the view once more.
    auto *item = new QListWidgetItem(name);
    item->setSizeHint(QSize(0, kRowHeight));
    item->setData(RecordIdRole, qlonglong(id));
    m_rows.insert(id, item);
    return item;
}

void CXmmbTypeListWidget::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous)
    // The rows paint the current one chosen.
    viewport()->update();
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
