// The project tab and the company documents page over the live local
// service, for the form cases: opened as their hosts open them, documents of
// an owner placed by the service as another session would have made them,
// and what the service stored read back. Header-only.
#pragma once

#include "liveforms.h"

#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <devservice/server/devstore.h>
#include <documents/companydocs/cteamwjpage.h>
#include <documents/ownerdocs/cownerdocexplorer.h>
#include <documents/projectdocs/cprojectdocpage.h>
#include <support/live/liveservice.h>

#include <QDateTime>

#include <memory>

namespace formtest {

// 个人学习计划, run by the seeded user alone; 星河智造, the company the user
// owns.
constexpr qint64 kLiveProject = 4000021;
constexpr qint64 kLiveCompany = 3000001;
// The seeded user, as rows name the uploader; a colleague in both owners.
inline const QString kLiveUserName = QStringLiteral("陈思远");
constexpr qint64 kColleague = 1000027;

constexpr int kOwnerTypeCompany = 40010001;

class LiveOwnerDocs
{
public:
    explicit LiveOwnerDocs(livetest::LiveService &live)
        : m_live(live)
    {
    }

    // The page of the owner as its host opens it: the owner handed over,
    // then its details asked; once its top folder shows. Wide enough for the
    // bar to hold every operation.
    std::unique_ptr<COwnerDocPage> open(qint64 owner) const
    {
        std::unique_ptr<COwnerDocPage> page;
        if (owner == kLiveCompany) {
            auto *company = new CTeamWJPage;
            page.reset(company);
            show(*page);
            company->setTeamId(owner);
            CTeamManager::instance()->GetGsDetail(owner);
        } else {
            auto *project = new CProjectDocPage;
            page.reset(project);
            show(*page);
            project->setProjectId(owner);
            CProjectManager::instance()->GetProjectDetail(owner);
        }
        if (!QTest::qWaitFor([&] { return page->currentFolderId() != 0 && page->shownState() != 0; }, 10000))
            return nullptr;
        return page;
    }

    // A document of the owner placed by the service: its id.
    qint64 put(qint64 owner, const QString &title, int atype, qint64 parentId = 0,
        qint64 creator = livetest::kSeededUserId) const
    {
        DevStore &store = m_live.store();
        const qint64 id = store.newId();
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        const bool company = owner == kLiveCompany;
        store.putRow(QStringLiteral("arc"),
            {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("atype"), atype},
                {QStringLiteral("parentId"), parentId}, {QStringLiteral("taskId"), company ? 0 : owner},
                {QStringLiteral("ownerType"), company ? kOwnerTypeCompany : 0},
                {QStringLiteral("ownerId"), company ? owner : 0}, {QStringLiteral("creatorId"), creator},
                {QStringLiteral("createDate"), now}, {QStringLiteral("operateDate"), now},
                {QStringLiteral("asize"), atype == 0 ? 0 : 2048}, {QStringLiteral("version"), 1},
                {QStringLiteral("deleteFlag"), 0}});
        return id;
    }

    // The id of the one live document of the owner of that title, else 0.
    qint64 storedId(qint64 owner, const QString &title) const
    {
        const bool company = owner == kLiveCompany;
        const QList<QVariantMap> rows
            = m_live.store().rowsWhere(QStringLiteral("arc"), [&](const QVariantMap &row) {
                  const bool owned = company
                      ? row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypeCompany
                          && row.value(QStringLiteral("ownerId")).toLongLong() == owner
                      : row.value(QStringLiteral("taskId")).toLongLong() == owner;
                  return owned && row.value(QStringLiteral("deleteFlag")).toInt() == 0
                      && row.value(QStringLiteral("title")).toString() == title;
              });
        return rows.size() == 1 ? rows.first().value(QStringLiteral("id")).toLongLong() : 0;
    }

    // Colleagues join the owner, as its member management would add them.
    bool addMembers(qint64 owner, const QList<qint64> &people) const
    {
        QVariantMap task = m_live.store().row(QStringLiteral("task"), owner);
        QVariantList members = task.value(QStringLiteral("_members")).toList();
        for (qint64 person : people)
            members.append(person);
        task.insert(QStringLiteral("_members"), members);
        return !task.isEmpty() && m_live.store().putRow(QStringLiteral("task"), task);
    }

    QVariantMap stored(qint64 id) const { return m_live.store().row(QStringLiteral("arc"), id); }

    // Opens a folder of the list as a click on its name does.
    static bool enterFolder(COwnerDocPage &page, qint64 folderId)
    {
        page.onFileDbClicked(folderId);
        return QTest::qWaitFor(
            [&] { return page.currentFolderId() == folderId && page.shownState() != 0; }, 10000);
    }

private:
    static void show(QWidget &page)
    {
        page.resize(1800, 640);
        page.show();
    }

    livetest::LiveService &m_live;
};

} // namespace formtest
