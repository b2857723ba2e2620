// A list that pages by scrolling: either it asks its owner for the next page
// (signal_nextPage) or it reveals rows it already holds, a page at a time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>

// One row the list holds: the owner's own 16 bytes (never read by the list),
// the item and its row widget.
struct PageListEntry
{
    QByteArray payload = QByteArray(16, '\0');
    QListWidgetItem *item = nullptr;
    QWidget *widget = nullptr;
};

class CPageListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit CPageListWidget(QWidget *parent = nullptr);
    ~CPageListWidget() override;

    void setPageSize(int size);
    void setPageIndex(int index);
    void setServerPaging(bool on);
    void setEntries(const QList<PageListEntry> &entries);

    int heldCount() const { return m_held.size(); }
    int shownCount() const { return m_shown.size(); }

signals:
    // The owner should load more rows: page size x pages requested so far.
    void signal_nextPage(int count);

public slots:
    void onSliderChanged(int value);
    void onRangeChanged(int min, int max);

private:
    void showNextEntries();

    int m_serverPaging = 0;
    int m_pageSize = 1;
    int m_pagesRequested = 0;
    QList<PageListEntry> m_shown;
    QList<PageListEntry> m_held;
};
