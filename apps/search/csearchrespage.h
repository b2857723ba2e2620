// What the four result pages of the search page share: the title bar with
// the count and the page's drop-downs, the empty page (icon and text, or the
// loading animation while the first answer is out) and the result list.
//
// A page asks the search manager for the first 30 hits of its kind and, once
// the answer to its own keyword is in, reconciles its rows with the
// manager's list: rows of hits that stay are given the new data, rows of hits
// that are gone are deleted, new hits get new rows. Filtering and sorting
// run over those hits. Every hit has its list item at once; a row widget
// exists only for the rows in view and near it (a page of many hits stays
// quick): rows that scroll away are kept and given the data of the hits that
// come into view, as making a row costs far more than filling one. The
// rebuild runs from the event loop after the answer or the filter change,
// only while the page is shown (a hidden page rebuilds when it is shown
// again), and at most once for several changes in a row.
//
// GUI thread only.
#pragma once

#include <apps/search/isearchrespage.h>

#include <QHash>
#include <QListWidget>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <type_traits>

class CSpinner;
class LazyRowWidgets;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class CSearchResPage : public QWidget, public ISearchResPage
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    // rowHeight: the height of every row of the page.
    CSearchResPage(int kind, int rowHeight, QWidget *parent);

    void setKeyword(const QString &keyword) override;
    void setCount(int count) override;
    void updatePageState() override;
    void clearRowMap() override;

    int kind() const { return m_kind; }
    QListWidget *listWidget() const { return m_list; }
    QLabel *countLabel() const { return m_count; }
    // The row widgets made so far (the rows in and near the view), in list
    // order.
    QList<QWidget *> rows() const;
    bool isLoading() const;
    // The failure of the search for the keyword, with 重试, while no rows
    // are shown (rows already shown stay after a failure).
    bool failureShown() const;
    QPushButton *retryButton() const { return m_retry; }
    // Runs a due rebuild now (the event loop would run it next).
    void rebuildNow();

protected:
    // Sends the page's search for a non-empty keyword.
    virtual void sendSearch(const QString &keyword) = 0;
    // Reconciles the rows with the manager's list (reconcile, then sort).
    virtual void rebuild() = 0;

    QComboBox *addComboBox(const QString &name, const QStringList &texts);
    // An answer: applied when it is the answer to the page's keyword.
    void onAnswer(const QVariant &tag);
    // The rows are due to be rebuilt.
    void markDirty();
    void sortRows(Qt::SortOrder order);

    // One hit: its key, whether it passes the filter, its sort text and how
    // to make or refresh its row; `lookOf`, when given, names the look of its
    // row (a state a refill restyles the row for): a kept row that already
    // has a row's look is refilled for it first.
    template <class Row, class Hit, class KeyFn, class PassFn, class SortFn, class LookFn = std::nullptr_t>
    void reconcile(const QList<Hit> &hits, KeyFn key, PassFn pass, SortFn sortText, LookFn lookOf = nullptr)
    {
        QSet<QString> shown;
        for (const Hit &hit : hits)
            if (pass(hit))
                shown.insert(key(hit));
        for (auto it = m_rowMap.begin(); it != m_rowMap.end();) {
            if (shown.contains(it.key())) {
                ++it;
                continue;
            }
            dropRow(it.value());
            it = m_rowMap.erase(it);
        }
        for (const Hit &hit : hits) {
            const QString id = key(hit);
            if (!shown.contains(id))
                continue;
            const QString keyword = m_keyword;
            int look = 0;
            if constexpr (!std::is_same_v<LookFn, std::nullptr_t>)
                look = lookOf(hit);
            // A kept row of this page's kind is filled again; none: one is
            // made inside the list.
            RowMaker make = [keyword, hit, look](QWidget *kept, QWidget *parent) -> QWidget * {
                Row *row = kept ? qobject_cast<Row *>(kept) : new Row(parent);
                if (row) {
                    row->setData(keyword, hit);
                    noteLook(row, look);
                }
                return row;
            };
            if (QListWidgetItem *item = m_rowMap.value(id)) {
                if (auto *row = static_cast<Row *>(madeRow(item))) {
                    row->setData(m_keyword, hit);
                    noteLook(row, look);
                }
                m_rowMakers.insert(item, std::move(make));
                m_rowLooks.insert(item, look);
                continue;
            }
            QListWidgetItem *item = appendRow(std::move(make), sortText(hit));
            m_rowLooks.insert(item, look);
            m_rowMap.insert(id, item);
        }
        refreshRows();
        updatePageState();
    }

    void showEvent(QShowEvent *event) override;

    // Makes the row widgets of the rows now in view.
    void refreshRows();

private:
    // Shows a hit in `kept` (a row scrolled away; null when the row is
    // wanted new, made as a child of `parent`); null when `kept` is of
    // another kind.
    using RowMaker = std::function<QWidget *(QWidget *kept, QWidget *parent)>;
    QListWidgetItem *appendRow(RowMaker make, const QString &sortText);
    QWidget *madeRow(QListWidgetItem *item) const;
    // Marks a row widget with the look it was filled for.
    static void noteLook(QWidget *row, int look);
    void dropRow(QListWidgetItem *item);
    void scheduleRebuild();
    void showLoading(bool loading);
    // A search of this page ended without its hits (kind and tag as sent).
    void onSearchEnded(int type, const QVariant &tag, const QString &message);
    void onRetry();

    const int m_kind;
    const int m_rowHeight;
    LazyRowWidgets *m_rows;
    QHash<QListWidgetItem *, RowMaker> m_rowMakers;
    // The look of each item's row (reconcile's lookOf), kept beside the
    // item: data set on an item in a list makes the list search its rows.
    QHash<QListWidgetItem *, int> m_rowLooks;
    bool m_rebuildQueued = false;
    QLabel *m_count;
    QWidget *m_titleBar;
    QStackedWidget *m_stack;
    QLabel *m_noDataIcon;
    CSpinner *m_loading;
    QLabel *m_noDataText;
    QPushButton *m_retry;
};
