// CXmmbTypeListWidget: the template categories of one kind (0 the member's
// own, 1 the system's) as rows sorted by name, descending. It follows the
// template manager: every announcement of the category lists restarts a
// 100 ms single-shot timer, so a burst of announcements gives one
// synchronisation, which keeps a row per category id and only renames it.
// Choosing a row announces its category; the member's own categories have a
// menu to rename and delete them.
//
// A row keeps its id and name in its item; its widget is made only while the
// row is in view or a few rows from it (LazyRowWidgets), so that thousands of
// categories show and scroll at once. A synchronisation that only renames
// keeps the widgets made; one that adds or removes rows gives them back first
// and makes those in view again (a view holding row widgets lays every row out
// after each insertion or removal). GUI thread only.
#pragma once

#include <widgets/lists/clistwidget.h>

#include <QMap>

class QMenu;
class QTimer;
class CXmmbTypeItem;
class LazyRowWidgets;

class CXmmbTypeListWidget : public CListWidget
{
    Q_OBJECT
public:
    static constexpr int kCoalesceMs = 100;
    enum Action { RenameAction = 1, DeleteAction = 2 };

    explicit CXmmbTypeListWidget(QWidget *parent = nullptr);

    void setKind(int kind);
    int kind() const { return m_kind; }
    // The row's widget while it is made (the row in view or near it), else
    // null.
    CXmmbTypeItem *rowWidget(qint64 categoryId) const;
    // Row widgets that exist now.
    int rowWidgetCount() const;
    int syncCount() const { return m_syncCount; }
    QMenu *menu() const { return m_menu; }

signals:
    // The category to show, 0 for none.
    void signal_xmmbtypeclicked(qint64 categoryId);

public slots:
    void onResponseGetXmmbLmList();
    // The categories of this kind did not come: an empty list shows the
    // failure row, whose 重试 asks again.
    void onCategoriesFailed(int type, qint64 classId);
    void onTimer();
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onActionClicked(int action);
    void onDeleteLm();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addCategoryRow(qint64 id, const QString &name);
    QWidget *makeRow(QListWidgetItem *item);
    void clearRows();

    int m_kind = 0;
    int m_syncCount = 0;
    QMap<qint64, QListWidgetItem *> m_rows;
    QMenu *m_menu = nullptr;
    QMap<int, QAction *> m_actions;
    QTimer *m_timer = nullptr;
    LazyRowWidgets *m_rowWidgets = nullptr;
};
