// The contract of the four result pages of the search page, and the state
// they share: the keyword last given, the rows by their hit's key, the list
// that shows them and the flag that a rebuild is due.
//
// GUI thread only.
#pragma once

#include <QMap>
#include <QString>

class QListWidget;
class QListWidgetItem;

class ISearchResPage
{
public:
    virtual ~ISearchResPage() = default;

    // Searches for the keyword; an empty keyword empties the page.
    virtual void setKeyword(const QString &keyword) { m_keyword = keyword; }
    // Shows the number of hits.
    virtual void setCount(int count) = 0;
    // The result list when it has rows, else the empty page.
    virtual void updatePageState() = 0;
    virtual void clearRowMap() { m_rowMap.clear(); }
    // Deletes every row, then shows the empty page with the count 0.
    void clearRows();

    QString keyword() const { return m_keyword; }

protected:
    QString m_keyword;
    // Rows by the key of their hit: an id as decimal text, or for contacts
    // "personId_taskId_teamId".
    QMap<QString, QListWidgetItem *> m_rowMap;
    QListWidget *m_list = nullptr;
    bool m_dirty = false;
};
