// The right-hand half of the member pickers: what the user has picked so
// far, one row per picked id, each with a remove button.
//
// The list keeps the set of picked ids itself (always exactly the ids of its
// rows), so an id is never listed twice. Rows may be fixed (no remove button,
// kept by removeRemovableItems) or marked not removable by their item map
// ("not_removeable_normal_manager": the button shows the map's
// "not_removeable_message" instead). A row the user removes is announced by
// signal_itemdeleted.
//
// A row keeps its item map in its item; its widget is made only while the
// row is in view or a few rows from it (LazyRowWidgets: a widget that scrolls
// away is kept and filled again for a row coming into view), so that
// thousands of picked people add, show and scroll at once. GUI thread only.
#pragma once

#include <QListWidget>
#include <QSet>
#include <QVariantMap>

class CSelectListItemWidget;
class LazyRowWidgets;

class CSelectListWidget : public QListWidget
{
    Q_OBJECT
public:
    enum {
        IdRole = Qt::UserRole + 1,
        ClearableRole = Qt::UserRole + 13,
        // The row's item map and whether it is fixed, for making its widget.
        InfoRole = Qt::UserRole + 20,
        FixedRole = Qt::UserRole + 21
    };

    explicit CSelectListWidget(QWidget *parent = nullptr);

    void addSelectItem(const QVariantMap &info, bool fixed);
    // Adds many removable rows at once (ids already listed, or listed twice
    // in `infos`, are skipped), without laying the list out once per row.
    void addSelectItems(const QList<QVariantMap> &infos);
    void clearItems();
    void removeRemovableItems();
    bool containsId(qint64 id) const { return m_pickedIds.contains(id); }
    const QSet<qint64> &selectedIds() const { return m_pickedIds; }
    // The ids of the rows from the top; for callers that need a stable order.
    QList<qint64> rowIds() const;
    // "已选择：n 人" for the rows, "已选择：" without any: the pickers' count.
    QString countText() const;
    // Row widgets that exist now (those in view and a few around them).
    int rowWidgetCount() const;
    // The widget of a row while it has one (they are not the list's item
    // widgets), else null.
    CSelectListItemWidget *rowWidget(QListWidgetItem *item) const;

    // The item map of one person row: id, type 1, title and the person's
    // avatar.
    static QVariantMap personItem(qint64 id, const QString &title);

    // Makes the widget of one picker row from its item map: picture (a
    // resource "icon" or the avatar of "iconid", square with "disredraw"),
    // title and id. Shared with the selection tree. `parent` is the viewport
    // of the view that shows the row, with CSelectListItemWidget's rows sheet.
    static CSelectListItemWidget *makeRowWidget(const QVariantMap &info, QWidget *parent);
    // Fills a made row widget again for another row's map (one of the same
    // picture shape: a square picture stays square).
    static void fillRowWidget(CSelectListItemWidget *row, const QVariantMap &info);
    static bool isSquareRow(const QVariantMap &info);

signals:
    void signal_itemdeleted(qint64 id);

public slots:
    void onDeleteItem(qint64 id);

private:
    QWidget *makeRow(QListWidgetItem *item);
    // Shows the row's map in a kept widget; false when the widget's picture
    // shape differs.
    bool refillRow(CSelectListItemWidget *row, QListWidgetItem *item);
    void showRowState(CSelectListItemWidget *row, QListWidgetItem *item);
    void fillItem(QListWidgetItem *item, const QVariantMap &info, bool fixed);

    int m_rowWidth = 310;
    int m_rowHeight = 50;
    QSet<qint64> m_pickedIds;
    LazyRowWidgets *m_rows;
};

// The slim scroll bar shared by the picker views.
extern const char kPickerScrollBarStyle[];
