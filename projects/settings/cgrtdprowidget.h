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
// panel is visible; a card that exists is refilled, not made again.
// GUI thread only.
#pragma once

#include <QMap>
#include <QWidget>

class CProjectInfoItem;
class QLabel;
class QListWidget;
class QListWidgetItem;

class CGRTDProWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CGRTDProWidget(QWidget *parent = nullptr);

    QListWidget *listWidget() const { return m_list; }
    CProjectInfoItem *card(qint64 projectId) const;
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
    void resizeItem(qint64 projectId);

    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QMap<qint64, QListWidgetItem *> m_items;
    bool m_dirty = true;
};
