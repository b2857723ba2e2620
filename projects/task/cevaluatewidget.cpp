/*
 * Turns a queue of activity records into timeline rows, one batch at a time. setRecords replaces
 * m_pending, rebuild moves records from its front into addRecord, and m_items maps the action ids
 * on show to their list items, so that repeats update a row and removals find it. After rows are
 * added or removed, updateItemPositions has to run, as the dots and lines depend on a row's place.
 * The list's fixed height grows with the rows added.
 */
#include "cevaluatewidget.h"
#include "ui_cevaluatewidget.h"

#include <projects/csummarymanager.h>
#include <projects/task/cevaluateitem.h>

#include <widgets/lists/nofocusdelegate.h>

namespace {

constexpr int kEvaluation = 10002;

QString sortText(const ActionBean &record)
{
    // Seven spaces before the time keep every key the same length for the
    // list's text sort.
    return QStringLiteral("       %1").arg(record.createDate.toMSecsSinceEpoch(), 13, 10, QLatin1Char('0'));
}

} // namespace

CEvaluateWidget::CEvaluateWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CEvaluateWidget>())
{
    ui->setupUi(this);
    ui->listWidget->setItemDelegate(new NoFocusDelegate(ui->listWidget));
    ui->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
}

CEvaluateWidget::~CEvaluateWidget() = default;

void CEvaluateWidget::setRecords(const QList<ActionBean> &records)
{
    m_pending = records;
    rebuild(false);
}

void CEvaluateWidget::rebuild(bool all)
{
    // The count is fixed before the loop, because takeFirst shrinks the queue. Twelve records come
    // out as 5, 5 and 2 over three calls with all set to false.
    const int count = all ? m_pending.size() : kBatch;
    if (count < 1 || m_pending.isEmpty())
        return;
    for (int i = 0; i < count && !m_pending.isEmpty(); ++i)
        addRecord(m_pending.takeFirst());
    updateItemPositions();
}

void CEvaluateWidget::addRecord(const ActionBean &given)
{
    // A record already on show is refreshed in place. For a new one only the id is used, and the
    // content comes from the manager's cache; an id missing there adds no row.
    if (m_items.contains(given.id)) {
        updateRecord(given);
        return;
    }
    ActionBean record;
    if (!CSummaryManager::instance()->findAction(given.id, record))
        return;
    // Evaluations pass without a text of their own, because setData gives them the reply wording.
    if (CEvaluateItem::actionText(record.behType).isEmpty() && record.behCategory != kEvaluation)
        return;
    auto *row = new CEvaluateItem;
    connect(row, &CEvaluateItem::signal_clicked, this, &CEvaluateWidget::onClicked);
    auto *item = new QListWidgetItem(sortText(record));
    // The key only orders the rows: the row widget covers it, and it stays
    // unseen where the row leaves a gap.
    item->setForeground(Qt::transparent);
    item->setData(kActionIdRole, record.id);
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);
    // The row's height is final only after setData, so the size hint and the list's height are
    // taken afterwards.
    row->setData(record);
    item->setSizeHint(QSize(0, row->height()));
    // The list is enlarged by the new row, so the page around it scrolls. From the empty height of
    // 100, a first row of 90 makes it 190.
    const int height = ui->listWidget->height() + row->height();
    ui->listWidget->setFixedHeight(height);
    // Sorting moves the items but keeps their pointers, so the entries in m_items stay valid.
    ui->listWidget->sortItems(Qt::DescendingOrder);
    m_items.insert(record.id, item);
}

void CEvaluateWidget::updateRecord(const ActionBean &record)
{
    QListWidgetItem *item = m_items.value(record.id);
    if (!item)
        return;
    auto *row = static_cast<CEvaluateItem *>(ui->listWidget->itemWidget(item));
    row->setData(record);
    item->setSizeHint(QSize(0, row->height()));
}

void CEvaluateWidget::removeRecord(qint64 actionId)
{
    // Taking the entry out of the map first leaves no pointer to the item deleted below. An
    // unknown id changes nothing.
    QListWidgetItem *item = m_items.take(actionId);
    if (!item)
        return;
    QWidget *row = ui->listWidget->itemWidget(item);
    ui->listWidget->removeItemWidget(item);
    delete ui->listWidget->takeItem(ui->listWidget->row(item));
    if (row)
        row->deleteLater();
}

// Removes the rows on show but not the queue; records still in m_pending can be shown by a later
// rebuild.
void CEvaluateWidget::clearItems()
{
    while (ui->listWidget->count() > 0) {
        QListWidgetItem *item = ui->listWidget->item(0);
        QWidget *row = ui->listWidget->itemWidget(item);
        ui->listWidget->removeItemWidget(item);
        delete ui->listWidget->takeItem(0);
        if (row)
            row->deleteLater();
    }
    m_items.clear();
    // addRecord builds on the current height, so it has to start again from the empty value.
    ui->listWidget->setFixedHeight(kEmptyHeight);
}

QList<CEvaluateItem *> CEvaluateWidget::rows() const
{
    QList<CEvaluateItem *> shown;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        shown << static_cast<CEvaluateItem *>(ui->listWidget->itemWidget(ui->listWidget->item(i)));
    return shown;
}

void CEvaluateWidget::updateItemPositions()
{
    const QList<CEvaluateItem *> shown = rows();
    // A single row is both ends of the timeline; the loop below would mark it First and leave its
    // lower line visible.
    if (shown.size() == 1) {
        shown.first()->setPosition(CEvaluateItem::Only);
        return;
    }
    for (int i = 0; i < shown.size(); ++i) {
        shown.at(i)->setPosition(i == 0 ? CEvaluateItem::First
                : i == shown.size() - 1 ? CEvaluateItem::Last
                                        : CEvaluateItem::Middle);
    }
}

// A click on a row or elsewhere on the details page ends here and commits the rows still being
// edited.
void CEvaluateWidget::onClicked()
{
    for (CEvaluateItem *row : rows())
        row->commitIfEditing();
}
