// CGRTDProWidget: the projects-and-companies panel: every project the
// projects manager holds for the user, his own and his companies', as
// project cards (CProjectInfoItem) in one list, the newest start first, with
// a month header above the first card of each month and the company's
// manager name on company projects. A card unfolds its sub-projects in
// place (its list item grows by their rows); a press on a card or a
// sub-project that the user may enter reports the project (the host opens
// it).
//
// The list is rebuilt from the cache at the next paint after the manager
// reports new project lists (several reports, one rebuild), only while the
// panel is visible; a card that exists is refilled, not made again. A card
// is made when its row first comes into view (a row's height is known
// without it) and then kept while its project is listed: it holds its fold
// state and its sub-project rows.
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>

#include <QHash>
#include <QMap>
#include <QWidget>

class CProjectInfoItem;
class LazyRowWidgets;
class QLabel;
class QListWidget;
class QListWidgetItem;

class CGRTDProWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CGRTDProWidget(QWidget *parent = nullptr);

    QListWidget *listWidget() const { return m_list; }
    // The card of a listed project, made now when its row has not been in
    // view yet; null for a project the panel does not list.
    CProjectInfoItem *card(qint64 projectId) const;
    // The card when its row has been in view, else null.
    CProjectInfoItem *madeCard(qint64 projectId) const;
    int madeCardCount() const;
    // The project ids of the cards from the top.
    QList<qint64> cardIds() const;
    bool showsEmptyNotice() const;

signals:
    void signal_projectClicked(qint64 projectId);

public slots:
    void onResponseProjects();
    void onExpand(qint64 projectId, int expanded);
    void onProjectClicked(qint64 projectId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    // The row's height from its card when made, else from its record.
    void resizeItem(qint64 projectId, const CProjectInfoItem *shown);
    QWidget *makeCard(QListWidgetItem *item);

    QListWidget *m_list = nullptr;
    LazyRowWidgets *m_cards = nullptr;
    QLabel *m_empty = nullptr;
    QMap<qint64, QListWidgetItem *> m_items;
    // The record of every listed project as last listed, for a card made
    // later whose project the cache no longer holds.
    QHash<qint64, TaskBo> m_projects;
    bool m_dirty = true;
};
