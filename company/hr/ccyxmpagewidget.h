// The tab "参与项目" of the member work dynamics dialog: the projects one
// member of a company takes part in, newest first, as cards with their
// sub-projects, filtered by project state. It reads the department manager's
// cache of the member's projects; the dialog tells it when to reload.
//
// Cards are widgets only while in view (and a few around), refilled for the
// rows that come into view; a card's open state is kept on its list item, so
// a card shown again comes back as it was.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>

#include <QHash>
#include <QWidget>

class CCyxmItemWidget;
class LazyRowWidgets;
class QListWidget;
class QListWidgetItem;

class CCyxmPageWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;

    explicit CCyxmPageWidget(QWidget *parent = nullptr);

    void setMember(qint64 companyId, qint64 personId);
    void reload();
    void setStateFilter(int filter);

    QListWidget *list() const { return m_list; }
    QWidget *cardAt(int row) const;

public slots:
    void onItemExpand(qint64 id, int expand);

private:
    QWidget *makeCard(QListWidgetItem *item);
    // Shows the row's project in a card, new or kept from another row.
    void fillCard(CCyxmItemWidget *card, QListWidgetItem *item);
    int itemHeight(qint64 id, bool expanded) const;

    qint64 m_companyId = 0;
    qint64 m_personId = 0;
    int m_filter = 0;
    QHash<qint64, TaskBo> m_projects;
    QHash<qint64, QListWidgetItem *> m_rows;
    QListWidget *m_list;
    LazyRowWidgets *m_lazy;
};
