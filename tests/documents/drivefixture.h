// Helpers of the drive page's tests: document maps as the service sends
// them, a drive folder served and cached by the hub, contacts and projects
// loaded into their managers from small scripted replies.
#pragma once

#include "tipcheck.h"

#include <core/cconfigmanager.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/service/servicefixture.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace drivetest {

inline QVariantMap docMap(
    qint64 id, const QString &title, int atype, qint64 parent = 1, qint64 creator = 1001)
{
    return {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("atype"), atype}, {QStringLiteral("parentId"), QString::number(parent)},
        {QStringLiteral("asize"), id * 100}, {QStringLiteral("resource"), QString::number(id + 50000)},
        {QStringLiteral("ownerType"), 10000003}, {QStringLiteral("ownerId"), QString::number(creator)},
        {QStringLiteral("creatorId"), QString::number(creator)},
        {QStringLiteral("createDate"), QString::number(1765000000000 + id * 1000)},
        {QStringLiteral("operateDate"), QString::number(1765000000000 + id * 60000)}};
}

// Office and preview pages under a web address of their own (the browser
// recorder takes them), services at the loopback server.
inline bool configureWebPages(servicetest::ServiceFixture &service)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("config.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(
        "[ServerIP]\nweb_url=https://web.example\nservices_url=" + service.server.baseUrl().toUtf8() + "\n");
    ini.close();
    CConfigManager().loadConfig(ini.fileName(), nullptr);
    return true;
}

// The hub caches `docs` as the children of `folder` (first page of 30).
inline bool serveFolder(
    servicetest::ServiceFixture &service, qint64 folder, const QVariantList &docs, int count = -1)
{
    service.answer(doctest::pathOf(g_url_knowledgeService_findArcSummarys),
        servicetest::ServiceFixture::json(QVariantMap {
            {QStringLiteral("count"), count < 0 ? docs.size() : count}, {QStringLiteral("list"), docs}}));
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    hub->requestSortedFolderDocuments(
        1, 10000003, servicetest::kUserId, folder, 0, CDocumentCenter::kPageSize);
    return listed.wait();
}

// Contact groups: 我的好友 (2001 王五, 2002 赵六), 同事 (2002 赵六, 2004 同事乙)
// and 陌生人 (2003), the strangers' group last.
inline bool loadContacts(servicetest::ServiceFixture &service)
{
    service.answer(QStringLiteral("/tc/userContactService/getPersonContacts"),
        R"([{"team":{"id":11,"tname":"我的好友","ttype":2},"personList":[{"id":2001,"pname":"王五"},{"id":2002,"pname":"赵六"}]},
            {"team":{"id":13,"tname":"陌生人","ttype":3},"personList":[{"id":2003,"pname":"路人甲"}]},
            {"team":{"id":12,"tname":"同事","ttype":5},"personList":[{"id":2002,"pname":"赵六"},{"id":2004,"pname":"同事乙"}]}])");
    QSignalSpy loaded(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
    CUserManager::instance()->GetContacts();
    return loaded.wait();
}

// Projects 801 "新品研发" (sub-project 811 "样机试制") and 802 "市场推广",
// 801 with its document root 9100.
inline bool loadProjects(servicetest::ServiceFixture &service)
{
    service.answer(QStringLiteral("/tc/taskService/findTaskBos"),
        R"({"count":2,"list":[
            {"summaryBean":{"id":801,"title":"新品研发","tcategory":1,"participant":[1001,2001,2002]},
             "arcSummaryBeans":[{"id":9100,"title":"文件","atype":0,"parentId":0,"taskId":801}],
             "subList":[{"summaryBean":{"id":811,"title":"样机试制","tcategory":1,"parentId":801,"participant":[1001]}}]},
            {"summaryBean":{"id":802,"title":"市场推广","tcategory":1,"participant":[1001,2004]}}]})");
    QSignalSpy loaded(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    return loaded.wait();
}

} // namespace drivetest
