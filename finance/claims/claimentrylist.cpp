/*
 * Shows a claim's entries as row widgets under a fixed header row, or a picture with a text when
 * there are none. setEntries compares the new entries with m_rows, which maps entry ids to list
 * items: it drops the missing ones, refills the known ones and appends the rest, then picks the
 * page. Each item also carries its entry's id and amount as data, and rowIds reads the ids back
 * from there.
 */
#include <finance/claims/claimentrylist.h>

#include <finance/bookkeeping/czminfoitem.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

ClaimEntryList::ClaimEntryList(const QString &emptyPicture, const QString &emptyText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widget_9"));
    // A QWidget subclass does not paint a style sheet's background and border by itself; this
    // attribute makes it do so.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#widget_9{background:#ffffff;border:1px solid #e1e4ea;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_header = new CZmInfoItem(this);
    m_header->setObjectName(QStringLiteral("titleWidget"));
    m_header->setHeaderMode();
    layout->addWidget(m_header);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("lstWgtStackedWidget"));
    m_list = new CListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:none;}") + slimScrollBarStyle(Qt::Vertical));
    // The order of adding matters: the list becomes page 0 and the empty page 1, the indexes that
    // setEmptyPageShown and emptyPageShown use.
    m_stack->addWidget(m_list);
    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("page_3"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 100, 0, 0);
    emptyLayout->setSpacing(30);
    auto *picture = new QLabel(empty);
    picture->setObjectName(QStringLiteral("label_8"));
    picture->setFixedSize(120, 120);
    picture->setStyleSheet(QStringLiteral("image:url(%1);").arg(emptyPicture));
    emptyLayout->addWidget(picture, 0, Qt::AlignHCenter);
    auto *text = new QLabel(emptyText, empty);
    text->setObjectName(QStringLiteral("label_9"));
    text->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    emptyLayout->addWidget(text, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_stack->addWidget(empty);
    layout->addWidget(m_stack, 1);
}

// Kept rows stay where they are, whatever the order of the new entries: with 1, 2, 3 shown,
// passing 4, 3, 1 gives 1, 3, 4. An id that occurs twice gets one row, which shows the later
// entry.
void ClaimEntryList::setEntries(const QList<AccountRecordBean> &entries)
{
    QSet<qint64> ids;
    for (const AccountRecordBean &entry : entries)
        ids.insert(entry.id);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // The widget goes later: the row may be the sender of the press
        // being handled.
        m_list->removeItemWidget(it.value());
        // Deleting an item also takes it out of its list widget, so no separate removal is needed.
        delete it.value();
        it = m_rows.erase(it);
    }
    for (const AccountRecordBean &entry : entries) {
        QListWidgetItem *item = m_rows.value(entry.id);
        if (item) {
            // The cast is used unchecked: it relies on each item in m_rows having the CZmInfoItem
            // set in the branch below.
            qobject_cast<CZmInfoItem *>(m_list->itemWidget(item))->setData(entry);
        } else {
            auto *row = new CZmInfoItem(m_list->viewport());
            row->resize(m_list->viewport()->width(), kRowHeight);
            // Runs once per new row and before its data is set, so a setup has to be installed
            // before the first setEntries to reach all rows.
            if (m_setup)
                m_setup(row);
            row->setData(entry);
            // Constructing the item with the list appends it, which has to happen before
            // setItemWidget can attach the row.
            item = new QListWidgetItem(m_list);
            item->setSizeHint(QSize(0, kRowHeight));
            m_list->setItemWidget(item, row);
            m_rows.insert(entry.id, item);
        }
        // Written for kept rows too, so that the stored amount follows a changed entry.
        item->setData(kIdRole, entry.id);
        item->setData(kMoneyRole, entry.accountMoney);
    }
    // Overrides a page chosen through setEmptyPageShown; a caller wanting another page has to set
    // it after this.
    setEmptyPageShown(m_list->count() == 0);
}

CZmInfoItem *ClaimEntryList::row(qint64 entryId) const
{
    QListWidgetItem *item = m_rows.value(entryId);
    return item ? qobject_cast<CZmInfoItem *>(m_list->itemWidget(item)) : nullptr;
}

// Walks the list, not m_rows, so the ids come in the order shown from top to bottom.
QList<qint64> ClaimEntryList::rowIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_list->count(); ++i)
        ids.append(m_list->item(i)->data(kIdRole).toLongLong());
    return ids;
}

bool ClaimEntryList::emptyPageShown() const
{
    return m_stack->currentIndex() == 1;
}

void ClaimEntryList::setEmptyPageShown(bool shown)
{
    m_stack->setCurrentIndex(shown ? 1 : 0);
}
