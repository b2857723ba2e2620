// The paging of a list of records that come a page at a time over a
// CListWidget: the first page when the list is opened, each further page
// when the user reaches the bottom (the list's loading row shows meanwhile).
// The page that owns the list asks its manager for each page (the asker,
// given the page's start) and hands every answer back with the start it
// answers; an answer for any page but the one asked last is dropped, so a
// late answer never ends, fails or closes a newer request. A further page
// that brings nothing new, or a service that says it has no more, ends the
// paging until the next reload.
//
// The rows are the page's own (it adds them as its records change and says
// so with showRows). While no row is shown the stack shows the empty page,
// whose text says there is nothing; a first page that did not come says why
// there instead, with the failure pane's 重新加载 under it (asking again);
// a further page that did not come puts the list's failure row at the end,
// whose 重试 asks for the same page again. GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CListWidget;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class PagedRecordList : public QObject
{
    Q_OBJECT
public:
    using Asker = std::function<void(int start)>;

    // `pages` shows `list` on its page `listPage` or the empty page
    // `emptyPage`, where `emptyText` (its text the one of an empty list)
    // stands in `emptyColumn`; the 重新加载 link goes under it. `fallback`:
    // the failure's text when the service gives none.
    PagedRecordList(CListWidget *list, QStackedWidget *pages, int listPage, int emptyPage, QLabel *emptyText,
        QVBoxLayout *emptyColumn, const QString &fallback);

    void setAsker(Asker ask) { m_ask = std::move(ask); }
    // The records held: where the next page starts.
    void setHeldCount(std::function<int()> held) { m_held = std::move(held); }
    // Whether the service holds more than the records held (by default, yes
    // until a further page brings nothing new).
    void setHasMore(std::function<bool()> more) { m_hasMore = std::move(more); }

    // Asks for the first page again; paging starts anew.
    void reload();
    // Asks for the page after the records held, unless the last came.
    void askNextPage();
    // A page was read: `held` records after it. False, and nothing changes,
    // when it answers a page other than the one asked last.
    bool takePage(int start, int held);
    // A page did not come; `reason` is the service's (may be empty). False
    // when dropped as above, or when a reload failed over rows shown (they
    // stay as they are).
    bool takeFailure(int start, const QString &reason);
    // The page shows `shown` rows now: the list, or the empty page.
    void showRows(int shown);
    // Back to the empty page, nothing asked (the list was cleared).
    void clear();

    // The start of the page asked for and not answered yet, else -1.
    int askedStart() const { return m_asked; }
    bool isExhausted() const { return m_exhausted; }
    bool showsFailure() const;
    QPushButton *retryButton() const { return m_retry; }

private:
    void showFailure(const QString &reason);
    void ask(int start);

    CListWidget *m_list;
    QStackedWidget *m_pages;
    int m_listPage;
    int m_emptyPage;
    QLabel *m_emptyText;
    QString m_emptyWords;
    QString m_fallback;
    QPushButton *m_retry = nullptr;
    Asker m_ask;
    std::function<int()> m_held;
    std::function<bool()> m_hasMore;
    int m_asked = -1;
    int m_shown = 0;
    bool m_exhausted = false;
};
