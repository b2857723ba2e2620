// The dynamics (activity) pages of projects and of companies, kept by the id
// of their owner. Both managers read the same replies into the same pages and
// answer the same questions about them; this value class holds the pages for
// either. It is owned by its manager and used on the GUI thread only.
#pragma once

#include <core/records/messagerecords.h>
#include <data/cachecopy.h>

#include <QMap>
#include <QVariantMap>

class ActivityPages
{
public:
    // The entries read so far for id; false when no page arrived yet.
    bool page(qint64 id, BehSummaryPage &out) const { return cachecopy::copyOut(m_pages, id, out); }

    // True while the service holds entries not read yet, and before the first
    // page arrived.
    bool hasMore(qint64 id) const
    {
        const auto it = m_pages.constFind(id);
        if (it == m_pages.constEnd())
            return true;
        return it->entries.list.size() < it->count;
    }

    // Where the next page starts; false when the first page never arrived.
    bool nextStart(qint64 id, int &start) const
    {
        const auto it = m_pages.constFind(id);
        if (it == m_pages.constEnd())
            return false;
        start = it->entries.list.size();
        return true;
    }

    // Reads one reply's data: the first page of id is kept as it is, a later
    // one is merged into what is kept.
    void store(qint64 id, const QVariantMap &data)
    {
        BehSummaryPage page;
        page.fromMap(data);
        auto it = m_pages.find(id);
        if (it == m_pages.end())
            m_pages.insert(id, page);
        else
            it->merge(page);
    }

    void clear() { m_pages.clear(); }

private:
    QMap<qint64, BehSummaryPage> m_pages;
};
