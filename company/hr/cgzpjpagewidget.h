// The tab "工作评价" of the member work dynamics dialog: the member's projects
// that carry an evaluation of the member, newest project first, one row each
// with the latest evaluation. Reads the department manager's caches; the
// dialog tells it when to reload.
//
// GUI thread only.
#pragma once

#include <QHash>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

class CGzpjPageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CGzpjPageWidget(QWidget *parent = nullptr);

    void setMember(qint64 companyId, qint64 memberId);
    void setStateFilter(int filter);
    void reload();

    QListWidget *list() const { return m_list; }

public slots:
    void onItemExpand(qint64 projectId, int expanded);

private:
    qint64 m_companyId = 0;
    qint64 m_memberId = 0;
    int m_filter = 0;
    QHash<qint64, QListWidgetItem *> m_rows;
    QListWidget *m_list;
};
