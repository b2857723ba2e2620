// The list view most lists of the client are built on.
//
// Each row is a QListWidgetItem carrying a row widget. On top of QListWidget
// it pages by scrolling (a loading row and reachedBottom when the user
// reaches the end), forwards the current-row change to ISelectAbleItem rows,
// announces files dropped from the desktop and double clicks. The loading
// row carries true under item data role 256; data rows keep their record id
// under role 257. When a load fails, a failure row takes the loading row's
// place (the same role): the text and "重试", which asks the owner to load
// again; paging by scrolling waits until then. GUI thread only.
#pragma once

#include <QListWidget>

class QScrollBar;

class CListWidget : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int LoadingRowRole = Qt::UserRole;
    static constexpr int RecordIdRole = Qt::UserRole + 1;

    explicit CListWidget(QWidget *parent = nullptr);
    ~CListWidget() override;

    void setLoadMoreEnabled(bool enabled);
    void setSelectAble(bool selectAble);
    void showLoadingRow();
    void hideLoadingRow();
    QListWidgetItem *loadingRow() const { return m_loadingRow; }
    // The failure row at the end of the list, replacing the loading row.
    void showFailureRow(const QString &text);
    void hideFailureRow();
    QListWidgetItem *failureRow() const { return m_failureRow; }
    void clearAll();
    void removeItemAndWidget(QListWidgetItem *item);
    // Puts items that are in no list yet at their places in this list, which
    // is sorted in descending order of item text: each goes after the rows
    // of a text not below its own, so rows of one text keep the order they
    // came in; then the list is laid out. Call it while no row has a widget:
    // with row widgets the view lays every row out after each insertion.
    void insertDescending(const QList<QListWidgetItem *> &items);
    // The same for a list in the order sortItems(order) gives (texts in the
    // locale's order): items in no list yet go after the rows of a text
    // not after their own, so rows of one text keep the order they came in
    // (each text is read once). A list filled anew in the right order then
    // needs no sortItems, which reads every row's text many times. The rows
    // end in order when they were in order before (isSorted).
    void insertSorted(const QList<QListWidgetItem *> &items, Qt::SortOrder order);
    // Every row's text in the order sortItems(order) gives (equal texts in
    // any order).
    bool isSorted(Qt::SortOrder order) const;
    // sortItems(order) only when two neighbouring items stand out of that
    // order by their own operator< (as sortItems compares them): a refill that
    // moved no item sorts nothing and lays no row out again.
    void sortUnlessInOrder(Qt::SortOrder order);
    // Adds items that are in no list yet to a list kept in the order
    // sortItems(order) gives. A list without rows takes them in that order
    // at once (insertSorted): a sort of the list compares through every
    // row's item, and with many thousands of rows those reads miss the
    // cache. Otherwise they go at the end and the list is sorted when items
    // came or `shownRowsMoved` says a row's text changed.
    void addInOrder(const QList<QListWidgetItem *> &items, Qt::SortOrder order, bool shownRowsMoved);

signals:
    void reachedBottom();
    void signal_dropFiles(QStringList paths);
    void signal_doubleClick();
    // The failure row's "重试" was clicked: a loading row stands in its place.
    void retryRequested();

public slots:
    void onSliderChanged(int value);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QListWidgetItem *m_loadingRow = nullptr;
    QListWidgetItem *m_failureRow = nullptr;
    QScrollBar *m_vScrollBar = nullptr;
    bool m_loadMoreEnabled = false;
    bool m_selectAble = true;
};

// The slim scroll-bar look shared by lists, trees and the card scroll area.
QString slimScrollBarStyle(Qt::Orientation orientation);
