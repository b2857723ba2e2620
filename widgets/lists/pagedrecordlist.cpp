#include <widgets/lists/pagedrecordlist.h>

#include <widgets/lists/clistwidget.h>
#include <widgets/lists/failurepane.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

PagedRecordList::PagedRecordList(CListWidget *list, QStackedWidget *pages, int listPage, int emptyPage,
    QLabel *emptyText, QVBoxLayout *emptyColumn, const QString &fallback)
    : QObject(list)
    , m_list(list)
    , m_pages(pages)
    , m_listPage(listPage)
    , m_emptyPage(emptyPage)
    , m_emptyText(emptyText)
    , m_emptyWords(emptyText->text())
    , m_fallback(fallback)
{
    m_list->setLoadMoreEnabled(true);
    // A reason may come from the service: shown as it is, never as markup.
    m_emptyText->setTextFormat(Qt::PlainText);
    m_retry = FailurePane::makeRetryButton();
    // Under the text, or under the row of the column that holds it.
    int under = emptyColumn->count();
    for (int i = 0; i < emptyColumn->count(); ++i) {
        QWidget *holder = emptyColumn->itemAt(i)->widget();
        if (holder && (holder == emptyText || holder->isAncestorOf(emptyText))) {
            under = i + 1;
            break;
        }
    }
    emptyColumn->insertWidget(under, m_retry, 0, Qt::AlignHCenter);
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, [this] {
        m_emptyText->setText(m_emptyWords);
        m_retry->hide();
        reload();
    });
    connect(m_list, &CListWidget::reachedBottom, this, &PagedRecordList::askNextPage);
    connect(m_list, &CListWidget::retryRequested, this, &PagedRecordList::askNextPage);
    m_pages->setCurrentIndex(m_emptyPage);
}

void PagedRecordList::ask(int start)
{
    m_asked = start;
    if (m_ask)
        m_ask(start);
}

void PagedRecordList::reload()
{
    m_exhausted = false;
    ask(0);
}

void PagedRecordList::askNextPage()
{
    const bool more = !m_exhausted && (!m_hasMore || m_hasMore());
    if (!more) {
        m_list->hideLoadingRow();
        return;
    }
    ask(m_held ? m_held() : 0);
}

bool PagedRecordList::takePage(int start, int held)
{
    if (start != m_asked)
        return false;
    m_asked = -1;
    // A further page that leaves no more than there were before it brought
    // nothing new: asking again would bring the same page for ever.
    if (start > 0 && held <= start)
        m_exhausted = true;
    m_list->hideLoadingRow();
    return true;
}

bool PagedRecordList::takeFailure(int start, const QString &reason)
{
    // The first page that did not come while nothing is shown: whoever asked
    // for it, the empty page must not say there is nothing.
    if (start == 0 && m_shown == 0) {
        if (m_asked == 0)
            m_asked = -1;
        m_pages->setCurrentIndex(m_emptyPage);
        showFailure(reason);
        return true;
    }
    if (start != m_asked || start == 0) {
        if (start == m_asked)
            m_asked = -1;
        return false;
    }
    m_asked = -1;
    m_list->showFailureRow(reason.isEmpty() ? m_fallback : reason);
    return true;
}

void PagedRecordList::showFailure(const QString &reason)
{
    m_emptyText->setText(reason.isEmpty() ? m_fallback : reason);
    m_retry->show();
}

void PagedRecordList::showRows(int shown)
{
    m_shown = shown;
    m_emptyText->setText(m_emptyWords);
    m_retry->hide();
    m_pages->setCurrentIndex(shown > 0 ? m_listPage : m_emptyPage);
}

void PagedRecordList::clear()
{
    m_asked = -1;
    m_exhausted = false;
    m_list->hideLoadingRow();
    m_list->hideFailureRow();
    showRows(0);
}

bool PagedRecordList::showsFailure() const
{
    return !m_retry->isHidden();
}
