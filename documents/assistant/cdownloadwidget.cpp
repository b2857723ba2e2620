/*
 * Keeps a two-group tree in step with the download store and the downloader, with m_rows leading
 * from a key to its item. Store signals add, move or restate items, and progress reports write
 * figures into item roles; the row widgets are then refilled from those roles, so an item keeps
 * its state while no widget shows it. Removal goes through removeRow, which keeps the tree,
 * m_rows, m_meters and the widget pool consistent. Column 0 holds the state number as transparent
 * text and serves as the sort key.
 */
#include "cdownloadwidget.h"

#include "cdownloadfileitemwidget.h"
#include "cdownloadparentitemwidget.h"
#include "cvisiblerowwidgets.h"
#include "ui_cdownloadwidget.h"

#include <core/cdownloadparamdb.h>
#include <core/formathelpers.h>
#include <data/documents/cdownloader.h>

#include <QBrush>
#include <QTreeWidgetItem>

namespace {

// The row's download, as it was stored or last reported.
constexpr int kInfoRole = Qt::UserRole + 20;
// May run ahead of the state in kInfoRole and of the sort text in column 0: a complete progress
// report sets it to finished while the row still waits for the store's report.
constexpr int kShownStateRole = Qt::UserRole + 21; // the state the row shows
constexpr int kProgressRole = Qt::UserRole + 22; // 0..1
constexpr int kSpeedTextRole = Qt::UserRole + 23;
constexpr int kSizeTextRole = Qt::UserRole + 24;

// The model index of a row or group item (QTreeWidget keeps its own
// conversion protected); rows are children of the two top-level groups.
QModelIndex indexOf(const QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Positions are looked up afresh on each call, because inserting, sorting and removing shift
    // the rows; an index is not kept across such changes.
    QTreeWidgetItem *parent = item->parent();
    if (!parent)
        return tree->model()->index(tree->indexOfTopLevelItem(item), 0);
    return tree->model()->index(parent->indexOfChild(item), 0, indexOf(tree, parent));
}

// The reverse of indexOf for the tree's two levels; it gives null for an invalid index or a
// position that no longer exists.
QTreeWidgetItem *itemAt(const QTreeWidget *tree, const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    if (!index.parent().isValid())
        return tree->topLevelItem(index.row());
    QTreeWidgetItem *parent = tree->topLevelItem(index.parent().row());
    return parent ? parent->child(index.row()) : nullptr;
}

} // namespace

CDownloadWidget::CDownloadWidget(QWidget *parent, std::function<qint64()> clock)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CDownloadWidget>())
    , m_clock(std::move(clock))
{
    ui->setupUi(this);
    m_elapsed.start();
    // The default clock reads m_elapsed, which is already running at this point.
    if (!m_clock)
        m_clock = [this] { return m_elapsed.elapsed(); };
    ui->stackedWidget->setCurrentIndex(0);
    addGroup(QStringLiteral("进行中"), 0);
    addGroup(QStringLiteral("已完成"), 1);

    // The three callbacks make a row widget, fill it for an index, and tell which indexes get one:
    // rows under a group do, while the group items keep the header widgets from addGroup. The cast
    // in the second relies on the first making nothing but CDownloadFileItemWidget.
    m_visible = new CVisibleRowWidgets(
        ui->treeWidget, kRowHeight,
        [this](QWidget *viewport) {
            auto *row = new CDownloadFileItemWidget(viewport);
            connect(row, &CDownloadFileItemWidget::signal_delItem, this, &CDownloadWidget::onDelItem);
            connect(row, &CDownloadFileItemWidget::signal_reload, this, &CDownloadWidget::onReload);
            return row;
        },
        [this](QWidget *row, const QModelIndex &index) {
            fillRow(static_cast<CDownloadFileItemWidget *>(row), itemAt(ui->treeWidget, index));
        },
        [](const QModelIndex &index) { return index.parent().isValid(); });

    CDownLoadFileDB *store = CDownLoadFileDB::instance();
    connect(store, &CDownLoadFileDB::signal_stateupdated, this, &CDownloadWidget::onStateupdated);
    connect(store, &CDownLoadFileDB::signal_adddownloaditem, this, &CDownloadWidget::onAddDownLoadItem);
    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &CDownloadWidget::onItemClicked);
    // One connection for the list: a report reaches the row of its key only.
    connect(CDownLoader::instance(), &CDownLoader::signal_downloadProgress, this,
        &CDownloadWidget::onSpeedDisplay);
    // With no records loadRows adds nothing, so this call is what brings up the empty page and the
    // zero counts. It needs the headers and m_visible to exist already.
    refreshGroups();
    loadRows();
}

CDownloadWidget::~CDownloadWidget() = default;

QTreeWidget *CDownloadWidget::tree() const
{
    return ui->treeWidget;
}

CDownloadParentItemWidget *CDownloadWidget::header(int group) const
{
    return group == 0 || group == 1 ? m_headers[group] : nullptr;
}

bool CDownloadWidget::isEmptyPageShown() const
{
    return ui->stackedWidget->currentIndex() == 1;
}

int CDownloadWidget::rowWidgetCount() const
{
    return m_visible->madeCount();
}

QStringList CDownloadWidget::keys(int group) const
{
    QStringList list;
    // A group other than 0 or 1 throws std::out_of_range here, whereas header() returns null for
    // it.
    QTreeWidgetItem *parent = m_groups.at(group);
    for (int i = 0; i < parent->childCount(); ++i)
        list << parent->child(i)->data(0, kKeyRole).toString();
    return list;
}

QTreeWidgetItem *CDownloadWidget::itemOfKey(const QString &key) const
{
    return m_rows.value(key);
}

CDownloadFileItemWidget *CDownloadWidget::rowWidget(const QString &key)
{
    QTreeWidgetItem *item = m_rows.value(key);
    return item ? static_cast<CDownloadFileItemWidget *>(m_visible->widgetFor(indexOf(ui->treeWidget, item)))
                : nullptr;
}

// The item must be in the tree before it can take a widget or be expanded. Its own text is
// transparent because the header widget is laid over it.
void CDownloadWidget::addGroup(const QString &title, int group)
{
    auto *headerRow = new CDownloadParentItemWidget;
    headerRow->setFinishedGroup(group);
    auto *item = new QTreeWidgetItem(QStringList {title});
    item->setForeground(0, QBrush(Qt::transparent));
    item->setData(0, kGroupRole, group);
    item->setSizeHint(0, QSize(427, kRowHeight));
    ui->treeWidget->addTopLevelItem(item);
    ui->treeWidget->setItemWidget(item, 0, headerRow);
    item->setExpanded(true);
    connect(
        headerRow, &CDownloadParentItemWidget::signal_clearClicked, this, &CDownloadWidget::onClearClicked);
    m_groups[group] = item;
    m_headers[group] = headerRow;
}

void CDownloadWidget::loadRows()
{
    QList<DownloadFileInfo> records;
    CDownLoadFileDB::instance()->loadAll(records);
    for (const DownloadFileInfo &info : qAsConst(records))
        onAddDownLoadItem(info);
}

// The old row goes without deleting the record, which has just been stored under the same key.
// Page 0 is chosen here because refreshGroups switches to the empty page but not back.
void CDownloadWidget::onAddDownLoadItem(const DownloadFileInfo &info)
{
    // A record stored again (a restart, a finished download) replaces its row.
    if (m_rows.contains(info.strKey))
        removeRow(m_rows.value(info.strKey), false);
    ui->stackedWidget->setCurrentIndex(0);
    addRow(info);
    refreshGroups();
}

void CDownloadWidget::addRow(const DownloadFileInfo &info)
{
    auto *item = new QTreeWidgetItem(QStringList {QString::number(info.iFileState)});
    item->setForeground(0, QBrush(Qt::transparent));
    item->setSizeHint(0, QSize(450, kRowHeight));
    item->setData(0, kKeyRole, info.strKey);
    item->setData(0, kInfoRole, QVariant::fromValue(info));
    item->setData(0, kShownStateRole, info.iFileState);
    insertSorted(m_groups[info.iFileState == DownloadState_Done ? 1 : 0], item);
    m_rows.insert(info.strKey, item);
}

// With states 1, 1, 2, 3 and a new 2, the search looks at position 2 (2 <= 2, low becomes 3), then
// at position 3 (3 > 2, high becomes 3), and inserts at 3, right behind the existing 2.
void CDownloadWidget::insertSorted(QTreeWidgetItem *group, QTreeWidgetItem *row)
{
    // Rows stay ordered by state; a row goes behind those of its own state
    // (a stable order), found by halving since the group is ordered.
    const int state = row->text(0).toInt();
    int low = 0;
    int high = group->childCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (group->child(middle)->text(0).toInt() <= state)
            low = middle + 1;
        else
            high = middle;
    }
    group->insertChild(low, row);
}

// setInfo resets progress and applies the stored state, so the shown state and the figures must
// follow it. The state comes before the progress because setProgress checks it.
void CDownloadWidget::fillRow(CDownloadFileItemWidget *row, QTreeWidgetItem *item)
{
    row->setInfo(item->data(0, kInfoRole).value<DownloadFileInfo>());
    row->setState(item->data(0, kShownStateRole).toInt());
    row->setProgress(item->data(0, kProgressRole).toDouble(), item->data(0, kSpeedTextRole).toString(),
        item->data(0, kSizeTextRole).toString());
}

void CDownloadWidget::refreshGroups()
{
    m_headers[0]->setTitle(QStringLiteral("进行中(%1)").arg(m_groups[0]->childCount()));
    m_headers[1]->setTitle(QStringLiteral("已完成(%1)").arg(m_groups[1]->childCount()));
    if (m_groups[0]->childCount() == 0 && m_groups[1]->childCount() == 0)
        ui->stackedWidget->setCurrentIndex(1);
    m_visible->scheduleRefresh();
}

void CDownloadWidget::removeRowByKey(const QString &key, bool deleteRecord)
{
    if (QTreeWidgetItem *row = m_rows.value(key))
        removeRow(row, deleteRecord);
    refreshGroups();
}

// The key is copied first, since the item holding it is deleted at the end. The widget must be
// released while the item is still in the tree, or indexOf could not find its position. Callers
// refresh the counts themselves, so clearing a group does it once.
void CDownloadWidget::removeRow(QTreeWidgetItem *row, bool deleteRecord)
{
    const QString key = row->data(0, kKeyRole).toString();
    if (deleteRecord)
        CDownLoadFileDB::instance()->removeItem(key);
    // A row shown as finished or failed has no transfer to stop; this reads the shown state, not
    // the stored one.
    const int shown = row->data(0, kShownStateRole).toInt();
    if (shown != DownloadState_Done && shown != DownloadState_Failed)
        CDownLoader::instance()->abort(key);
    // The widget goes back to the pool hidden, never deleted here: the
    // removal may run inside one of its own handlers.
    m_visible->release(indexOf(ui->treeWidget, row));
    m_rows.remove(key);
    m_meters.remove(key);
    delete row;
}

void CDownloadWidget::onDelItem(const QString &key)
{
    removeRowByKey(key, true);
}

void CDownloadWidget::onClearClicked(int group)
{
    if (group != 0 && group != 1)
        return;
    QTreeWidgetItem *parent = m_groups[group];
    // Each removal shifts the remaining rows up, so the first child is taken until none is left.
    while (parent->childCount() > 0)
        removeRow(parent->child(0), true);
    refreshGroups();
}

void CDownloadWidget::onItemClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (item && !item->parent())
        item->setExpanded(!item->isExpanded());
}

void CDownloadWidget::onStateupdated(const QString &key, int state)
{
    if (state == DownloadState_Done)
        moveToFinished(key);
    else
        updateRunningRow(key, state);
}

// The record is read again from the store so that the new row gets its final data. If the store no
// longer has it, the row is just removed.
void CDownloadWidget::moveToFinished(const QString &key)
{
    removeRowByKey(key, false);
    DownloadFileInfo info;
    if (CDownLoadFileDB::instance()->item(key, info))
        onAddDownLoadItem(info);
}

void CDownloadWidget::updateRunningRow(const QString &key, int state)
{
    QTreeWidgetItem *row = m_rows.value(key);
    // A late report for a finished or removed download is ignored.
    if (!row || row->parent() != m_groups[0])
        return;
    const QString text = QString::number(state);
    if (row->text(0) != text) {
        // Rows of one state keep their order (the sort is stable).
        row->setText(0, text);
        // This sort compares column 0 as text while insertSorted compares numbers; the two agree
        // for single-digit states.
        m_groups[0]->sortChildren(0, Qt::AscendingOrder);
    }
    setShownState(row, state);
}

void CDownloadWidget::setShownState(QTreeWidgetItem *row, int state)
{
    row->setData(0, kShownStateRole, state);
    m_visible->refill(indexOf(ui->treeWidget, row));
}

// The first report of a key only starts its meter, as a speed needs two points in time. Unknown
// keys return before m_meters is touched, so they leave no entry behind.
void CDownloadWidget::onSpeedDisplay(const QString &key, qint64 received, qint64 total)
{
    QTreeWidgetItem *row = m_rows.value(key);
    if (!row)
        return;
    const qint64 now = m_clock();
    Meter &meter = m_meters[key];
    if (meter.tick >= 0) {
        const qint64 elapsedMs = now - meter.tick;
        // No time between two reports or no known total: the row keeps its
        // last speed and percent rather than dividing by zero.
        if (elapsedMs <= 0)
            return;
        // From 1,000,000 to 3,000,000 bytes in 500 ms gives 2,000,000 * 1000 / 500 = 4,000,000
        // bytes per second. With a total of 4,000,000 the row shows 75.00% and a progress of 0.75.
        // A negative speed, when the count has dropped, is shown as 0.
        const qint64 speed = (received - meter.bytes) * 1000 / elapsedMs;
        meter.bytes = received;
        if (total > 0) {
            const double percent = double(received) / double(total) * 100.0;
            row->setData(0, kSpeedTextRole,
                QStringLiteral("%1% ( %2/S )")
                    .arg(QString::asprintf("%.2f", percent), formatFileSize(qMax<qint64>(0, speed))));
            row->setData(0, kSizeTextRole, formatFileSize(total));
            row->setData(0, kProgressRole, percent * 0.01);
            // The row only looks finished from here on; it changes groups when the store reports
            // the finished state.
            if (received == total && row->parent() == m_groups[0])
                row->setData(0, kShownStateRole, int(DownloadState_Done));
            m_visible->refill(indexOf(ui->treeWidget, row));
        }
    }
    // Not reached when no time has passed, so the next report measures from the older tick and
    // byte count together.
    meter.tick = now;
}

// Without stored ids nothing changes and the row stays failed. An arc download takes the whole id
// list, any other just the first id.
void CDownloadWidget::onReload(const QString &key)
{
    QTreeWidgetItem *row = m_rows.value(key);
    if (!row)
        return;
    QVariantList ids;
    if (!CDownLoadParamDB::instance()->params(key, ids) || ids.isEmpty())
        return;
    const auto info = row->data(0, kInfoRole).value<DownloadFileInfo>();
    FileDownload request;
    request.path = info.strFilePath;
    request.fileType = info.iFileType;
    request.fileSize = info.lFileSize;
    if (info.isArcId) {
        for (const QVariant &id : qAsConst(ids))
            request.arcIds.append(id.toLongLong());
    } else {
        request.fileId = ids.first().toLongLong();
    }
    // The same key: the worker's later reports reach this row.
    CDownLoader::instance()->reloadFile(key, request);
    // Dropping the meter keeps the new transfer from being measured against the old byte count.
    // The roles are reset before updateRunningRow because that call refills the widget from them.
    m_meters.remove(key);
    row->setData(0, kProgressRole, 0.0);
    row->setData(0, kSpeedTextRole, QString());
    updateRunningRow(key, DownloadState_Waiting);
}
