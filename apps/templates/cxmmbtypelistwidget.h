// CXmmbTypeListWidget: the template categories of one kind (0 the member's
// own, 1 the system's) as rows sorted by name, descending. It follows the
// template manager: the announcements of the category lists that come in one
// turn of the event loop give one synchronisation, at the next turn, which
// keeps a row per category id and only renames it. Choosing a row announces
// its category; the member's own categories have a menu to rename and delete
// them.
//
// A row keeps its id and name in its item and is painted in the category
// rows' look (CategoryRowDelegate), so that thousands of categories show and
// scroll at once; the current row shows chosen. GUI thread only.
#pragma once

#include <widgets/lists/clistwidget.h>

#include <QHash>
#include <QMap>
#include <QVector>

class CategoryRowDelegate;
class QMenu;

class CXmmbTypeListWidget : public CListWidget
{
    Q_OBJECT
public:
    enum Action { RenameAction = 1, DeleteAction = 2 };

    explicit CXmmbTypeListWidget(QWidget *parent = nullptr);

    void setKind(int kind);
    int kind() const { return m_kind; }
    // The row of a category, null when it is not listed.
    QListWidgetItem *rowItem(qint64 categoryId) const { return m_rows.value(categoryId); }
    // What the row of a category paints: its name as cut to fit, and
    // whether it shows chosen.
    QString shownName(qint64 categoryId) const;
    bool shownChosen(qint64 categoryId) const;
    CategoryRowDelegate *rowDelegate() const { return m_delegate; }
    int syncCount() const { return m_syncCount; }
    bool syncPending() const { return m_syncQueued; }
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

private:
    // A new row of the category, in no list yet.
    QListWidgetItem *categoryRow(qint64 id, const QString &name);
    void clearRows();

    int m_kind = 0;
    int m_syncCount = 0;
    QHash<qint64, QListWidgetItem *> m_rows;
    QVector<qint64> m_syncedIds; // the ids of the last answer synchronised
    QMenu *m_menu = nullptr;
    QMap<int, QAction *> m_actions;
    CategoryRowDelegate *m_delegate = nullptr;
    bool m_syncQueued = false;
};
