/*
 * Builds the document pickers' rows and drives their empty-state page. A record becomes an item
 * with a sort text and the id, covered by a row widget that holds the check; later lookups go from
 * the item to its widget, so the two must stay paired. The failure functions keep no state of
 * their own: they find label and retry button by object name in page 1, and the button's hidden
 * flag tells a failure from an empty list.
 */
#include "pickerlists.h"

#include "cmydocitemwidget.h"

#include <core/iconhelpers.h>
#include <widgets/lists/failurepane.h>

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace pickerlist {

// Compared as text, so the leading digit outranks the date: in descending order a folder's
// "1-1500000000000" stands above a file's "0-1700000000000". Dates compare correctly while their
// millisecond counts have equally many digits, 13 from September 2001 on.
QString sortText(const DocumentRecord &record)
{
    return QStringLiteral("     %1-%2")
        .arg(record.atype == 0 ? 1 : 0)
        .arg(record.createDate.toMSecsSinceEpoch());
}

QListWidgetItem *makeSortItem(const DocumentRecord &record)
{
    auto *item = new QListWidgetItem(sortText(record));
    item->setData(kIdRole, record.id);
    item->setData(kTreeRowRole, 1);
    item->setSizeHint(QSize(500, 50));
    // The text is the sort key only; the row widget covers it.
    item->setForeground(Qt::transparent);
    return item;
}

CMyDocItemWidget *addRow(QListWidget *list, const DocumentRecord &record, bool hasChildren, bool fileMode)
{
    QListWidgetItem *item = makeSortItem(record);
    list->addItem(item);
    auto *row = new CMyDocItemWidget(fileTypeIcon(record.atype), record.title, hasChildren);
    row->setCheckBoxVisible(fileMode);
    // The item must already be in the list, or no widget is set for it; the list owns both from
    // here.
    list->setItemWidget(item, row);
    // The new row moves to its place here, so row numbers taken before a call may no longer fit.
    list->sortItems(Qt::DescendingOrder);
    return row;
}

void clear(QListWidget *list)
{
    list->clear();
}

void uncheckOthers(QListWidget *list, const QObject *keep)
{
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CMyDocItemWidget *>(list->itemWidget(list->item(i)));
        if (row && row != keep && row->isChecked())
            row->setChecked(false);
    }
}

void takeCheckedRow(
    QListWidget *first, QListWidget *second, const QObject *row, QListWidget *shown, bool fileMode)
{
    for (QListWidget *list : {first, second}) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemWidget(list->item(i)) == row)
                list->setCurrentRow(i);
        }
    }
    if (!fileMode)
        uncheckOthers(shown, row);
}

// Appends to `out` from the top row down without clearing it, so one result can gather several
// lists.
void checkedIds(QListWidget *list, QList<qint64> &out)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        auto *row = qobject_cast<CMyDocItemWidget *>(list->itemWidget(item));
        if (row && row->isChecked())
            out.append(item->data(kIdRole).toLongLong());
    }
}

QListWidget *shownList(const QStackedWidget *lists, QListWidget *first, QListWidget *second)
{
    return lists->currentIndex() == 0 ? first : second;
}

QList<DirPathNode> pathNodes(const QList<QPair<qint64, QString>> &entries)
{
    QList<DirPathNode> path;
    // The pair has the id first, the node the text: (7, "A") becomes {"A", 7}.
    for (const auto &entry : entries)
        path.append({entry.second, entry.first});
    return path;
}

namespace {

    const char kEmptyText[] = "暂无数据噢";

    QLabel *emptyText(const QStackedWidget *emptyStack)
    {
        QWidget *page = emptyStack->widget(1);
        return page ? page->findChild<QLabel *>(QStringLiteral("labelinfo")) : nullptr;
    }

    QPushButton *retryButton(const QStackedWidget *emptyStack)
    {
        QWidget *page = emptyStack->widget(1);
        return page ? page->findChild<QPushButton *>(QStringLiteral("btnRetry")) : nullptr;
    }

} // namespace

void showLoadFailure(
    QStackedWidget *emptyStack, const QString &text, QObject *receiver, const std::function<void()> &retry)
{
    QLabel *label = emptyText(emptyStack);
    if (!label)
        return;
    QPushButton *button = retryButton(emptyStack);
    if (!button && label->parentWidget() && label->parentWidget()->layout()) {
        button = FailurePane::makeRetryButton(label->parentWidget(), QStringLiteral("重试"));
        button->setObjectName(QStringLiteral("btnRetry"));
        // In a box layout a label at index 2 puts the button at index 3, directly after it.
        if (auto *column = qobject_cast<QBoxLayout *>(label->parentWidget()->layout()))
            column->insertWidget(column->indexOf(label) + 1, button, 0, Qt::AlignHCenter);
        else
            label->parentWidget()->layout()->addWidget(button);
        // Connected once, with a copy of the first `retry`: later calls reuse the button and that
        // callback, whatever they pass. Qt drops the connection when `receiver` is destroyed.
        QObject::connect(button, &QPushButton::clicked, receiver, [retry] { retry(); });
    }
    label->setText(text);
    if (button)
        button->show();
    emptyStack->setCurrentIndex(1);
}

void clearLoadFailure(QStackedWidget *emptyStack)
{
    if (QLabel *label = emptyText(emptyStack))
        label->setText(QString::fromUtf8(kEmptyText));
    if (QPushButton *button = retryButton(emptyStack))
        button->hide();
}

bool isShowingLoadFailure(const QStackedWidget *emptyStack)
{
    const QPushButton *button = retryButton(emptyStack);
    // isHidden() rather than isVisible(): the answer holds even while the window itself is not on
    // screen.
    return emptyStack->currentIndex() == 1 && button && !button->isHidden();
}

} // namespace pickerlist
