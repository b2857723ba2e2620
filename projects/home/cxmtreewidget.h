// CXmTreeWidget: the project tree of the project home page. Top-level rows
// are companies and the user's personal projects ("个人项目"); below a company
// its projects, below a project its sub-projects, and last a load-more row
// while the company has more projects on the service than rows here.
//
// Every row is an item whose column-0 text is only its sort key (sorted
// descending as text); a row widget covers it. Company rows get their widgets
// when they are made (a handful, set on their items). The other rows can be
// thousands: their items carry their kind and id (kKindRole, kIdRole), and
// the tree makes their widgets only for the rows in view and a few around
// them, as plain children of its viewport placed at their rows, and drops
// the others, whenever the view scrolls, resizes, expands, collapses or its
// rows change. A project or sub-project row's widget taken off its row is
// kept (hidden) and shows the next row of its kind that comes into view: a
// jump fills a screen of kept rows instead of making them anew. A row's
// lasting state therefore lives on its item (expanded) or in its maker (a
// company's load-more wait), never only in its widget.
//
// The places of the rows come from the tree's own list of the rows shown,
// with their heights, made again only when rows come, go, open, close or
// change size: a row's place, the row at a point and the rows in view are
// looked up there (the view's own measures sum the heights of every row
// above). The widgets cover every row, so the view paints none of them.
//
// The tree forwards the change of the current row to the row widgets
// (ISelectAbleItem) and relays its rows' clicks as its own signals.
//
// GUI thread only.
#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

class CXmTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    enum RowKind { CompanyRow = 1, ProjectRow = 2, SubProjectRow = 3, LoadMoreRow = 4 };
    static constexpr int kKindRole = Qt::UserRole + 10;
    static constexpr int kIdRole = Qt::UserRole + 11;
    // Rows given widgets beyond each edge of the view.
    static constexpr int kAround = 6;

    using RowFactory = std::function<QWidget *(QTreeWidgetItem *item)>;

    explicit CXmTreeWidget(QWidget *parent = nullptr);
    // The view empties its model as it goes, after this part of it.
    ~CXmTreeWidget() override;

    // Marks an item as a row of `kind` for `id`.
    static void markRow(QTreeWidgetItem *item, RowKind kind, qint64 id);
    static int rowKind(const QTreeWidgetItem *item);
    static qint64 rowId(const QTreeWidgetItem *item);

    // A lasting handle of an item, and the item again (null once it is gone):
    // row widgets outlive their items for a moment (they are deleted later).
    QPersistentModelIndex handleOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *itemOf(const QPersistentModelIndex &handle) const;

    // Makes the widgets of the rows now in view (and drops far ones) at once;
    // the tree also does it by itself, queued, after every change, and at
    // once as it scrolls.
    void bindRowsInView();
    // The number of rows whose widget the tree made and still holds.
    int boundRowCount() const;
    // Those rows with their widgets.
    QHash<QTreeWidgetItem *, QWidget *> boundRows() const;
    // The widget covering a row: a company row's own, else the one the tree
    // made for it while it is in or near the view (null otherwise).
    QWidget *rowWidget(QTreeWidgetItem *item) const;

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;

signals:
    void signal_projectClicked(qlonglong projectId);
    void signal_jzgdclicked(qlonglong companyId, int loaded);
    // Declared for the frame; scrolling loads nothing, so it is never emitted.
    void signal_nextPage(int page);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QVector<int> &roles = QVector<int>()) override;

private slots:
    void onSliderChanged(int value);
    void onRangeChanged(int min, int max);
    void onItemClicked(QTreeWidgetItem *item, int column);

private:
    struct RowPlace
    {
        QTreeWidgetItem *item;
        QModelIndex index; // while the places hold
        int top; // in the contents, before scrolling
        int height;
    };
    struct BoundRow
    {
        QPersistentModelIndex handle;
        QTreeWidgetItem *item; // while handle is valid
        QPointer<QWidget> widget;
    };

    void scheduleBind();
    void forgetPlaces();
    // The rows shown, top to bottom, with their places.
    void ensurePlaces() const;
    // The first row whose bottom is below contents y (the count when none).
    int placeAt(int y) const;
    QRect placeRect(const RowPlace &place) const;
    QWidget *makeRowWidget(QTreeWidgetItem *item);
    // Takes a row's widget off it and keeps it for a row of its kind.
    void keepRowWidget(QWidget *widget, int kind);
    // Rows removed from the tree take their widgets with them at once.
    void dropRemovedRows();

    QVector<BoundRow> m_bound;
    mutable QVector<RowPlace> m_places;
    mutable QHash<const QTreeWidgetItem *, int> m_placeOf;
    mutable bool m_placesValid = false;
    // Row widgets taken off their rows, hidden, by the kind of row they show.
    QHash<int, QList<QPointer<QWidget>>> m_spare;
    bool m_bindQueued = false;
};
