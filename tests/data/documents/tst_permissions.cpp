// The operations each document list offers, as a table of (list kind,
// selection, scope the user holds a role in) to the ordered operation ids
// ("|" a separator), over fixed documents, projects, companies, received and
// sent entries and share links.
#include "documentfixture.h"

#include <core/processobjects.h>
#include <data/documents/cpermissionmanager.h>
#include <data/documents/cpermissionrules.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QtTest>

using namespace doctest;
using namespace servicetest;

namespace {

constexpr qint64 kOther = 2002;

// The defaults describe a plain document: one version, not locked, not audited, not view-only. The
// table below names only what departs from that.
DocumentRecord doc(
    qint64 id, int atype, qint64 owner, int version = 1, qint64 lockPer = 0, int status = 0, int priv = 0)
{
    DocumentRecord r;
    r.id = id;
    r.atype = atype;
    r.ownerId = owner;
    r.version = version;
    r.lockPerId = lockPer;
    r.arcStatus = status;
    r.privType = priv;
    return r;
}

TaskBo scope(qint64 id, bool userIsAdmin)
{
    TaskBo bo;
    bo.summaryBean.id = id;
    if (userIsAdmin)
        bo.summaryBean.adminGroups = {kUserId};
    return bo;
}

ReceivedFileRecord entry(qint64 id, int fileType, int leftTime)
{
    ReceivedFileRecord r;
    r.id = id;
    r.fileType = fileType;
    r.leftTime = leftTime;
    return r;
}

ShareLinkNode link(qint64 id, int isPas, int shareType)
{
    ShareLinkNode node;
    node.record.id = id;
    node.record.isPas = isPas;
    node.record.shareType = shareType;
    return node;
}

PermissionLookups fixtureLookups()
{
    // Static, so the lambdas below can use the maps without capturing them and stay valid after
    // this function has returned and the lookups have been copied.
    static const QMap<qint64, DocumentRecord> docs = {
        {1, doc(1, 2, kOther, 3)}, // a doc of another member, three versions
        {2, doc(2, 2, kUserId)}, // the user's doc, one version
        {3, doc(3, 3, kOther, 2, 77)}, // locked spreadsheet
        {4, doc(4, 0, kUserId)}, // the user's folder
        {5, doc(5, 6, kUserId, 1, 0, 0, 1)}, // view-only text
        {6, doc(6, 5, kUserId, 1, 0, 1)}, // audited pdf
        {7, doc(7, 1, kUserId)}, // the user's other file
    };
    static const QMap<qint64, TaskBo> projects = {{100, scope(100, true)}, {200, scope(200, false)}};
    static const QMap<qint64, TaskBo> companies = {{500, scope(500, true)}, {600, scope(600, false)}};
    // Keys are pairs: an entry at the top level stands under {id, 0}, one inside a folder under
    // {folder, id}. Entry 21 lies in 12, so its rows select 21 with scope 12.
    static const QMap<QPair<qint64, qint64>, ReceivedFileRecord> entries = {
        {{11, 0}, entry(11, 2, 5)},
        {{12, 0}, entry(12, 0, 5)},
        {{13, 0}, entry(13, 2, 0)},
        {{14, 0}, entry(14, 1, 3)},
        {{12, 21}, entry(21, 3, 5)},
    };
    static const QMap<qint64, ShareLinkNode> links
        = {{31, link(31, 0, 0)}, {32, link(32, 1, 1)}, {33, link(33, 0, 2)}};

    PermissionLookups l;
    l.document = [](qint64 id, DocumentRecord &out) {
        if (!docs.contains(id))
            return false;
        out = docs.value(id);
        return true;
    };
    l.project = [](qint64 id, TaskBo &out) {
        if (!projects.contains(id))
            return false;
        out = projects.value(id);
        return true;
    };
    l.company = [](qint64 id, TaskBo &out) {
        if (!companies.contains(id))
            return false;
        out = companies.value(id);
        return true;
    };
    l.receivedOrSent = [](qint64 a, qint64 b, ReceivedFileRecord &out) {
        if (!entries.contains({a, b}))
            return false;
        out = entries.value({a, b});
        return true;
    };
    l.shareLink = [](qint64 id, ShareLinkNode &out) {
        if (!links.contains(id))
            return false;
        out = links.value(id);
        return true;
    };
    l.isCurrentUser = [](qint64 person) { return person == kUserId; };
    return l;
}

// Makes a list comparable as text: entries with ids 0, 5, 25, 3 give "0,5,|,3", and an empty list
// gives an empty string. Order and separators count in every comparison.
QString idsOf(const QList<FileOperationEntry> &entries)
{
    QStringList parts;
    for (const FileOperationEntry &e : entries)
        parts << (e.id == 25 ? QStringLiteral("|") : QString::number(e.id));
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestPermissions : public QObject
{
    Q_OBJECT

private slots:
    // The manager is one object for the whole process, so the fixed lookups must be taken out
    // again, or later test classes would be answered from these tables.
    void initTestCase() { CPermissionManager::instance()->setLookups(fixtureLookups()); }
    void cleanupTestCase() { CPermissionManager::instance()->setLookups(PermissionLookups::standard()); }

    void operations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<qint64>>("selection");
        QTest::addColumn<qint64>("scope");
        QTest::addColumn<QString>("expected");
        using L = QList<qint64>;

        // Project documents: 100 the user administers, 200 a plain member's, 300 not cached.
        QTest::newRow("project, member, other's doc") << 0 << L {1} << qint64(200) << "0,5,12,11,|,3,4";
        // Owning the document gives a plain member 14, 8, 2 and 1, which the row above lacks; 4 is
        // missing because document 2 has just one version.
        QTest::newRow("project, member, own doc") << 0 << L {2} << qint64(200) << "0,5,12,11,|,14,3,|,8,2,1";
        QTest::newRow("project, admin, other's doc")
            << 0 << L {1} << qint64(100) << "0,5,12,11,|,14,3,4,|,8,2,1";
        // The lock takes away 3, 2 and 1 even from an admin; 4 stays, as the document has two
        // versions.
        QTest::newRow("project, admin, locked") << 0 << L {3} << qint64(100) << "0,5,12,11,|,14,4,|,8";
        // With 14, 3 and 4 all gone the middle group leaves with its separator, so no two "|"
        // follow each other.
        QTest::newRow("project, admin, folder") << 0 << L {4} << qint64(100) << "0,5,12,11,|,8,2,1";
        QTest::newRow("project, admin, audited") << 0 << L {6} << qint64(100) << "0,5,12,11,|,14,|,8";
        QTest::newRow("project, admin, two") << 0 << L {1, 2} << qint64(100) << "0,5,12,11,|,8,1";
        // If the scope's record cannot be found, even the owner gets less than in a known project:
        // 3 remains, but not 14, 8, 2 or 1.
        QTest::newRow("project, not cached, own doc") << 0 << L {2} << qint64(300) << "0,5,12,11,|,3";
        // One view-only document in the selection empties the whole list, even for an admin.
        QTest::newRow("project, view-only among others") << 0 << L {1, 5} << qint64(100) << "";
        // An id without a record gets the same list as a folder: not editable and without
        // versions, but not held to be locked or audited, so 8, 2 and 1 stay.
        QTest::newRow("project, unknown id") << 0 << L {999} << qint64(100) << "0,5,12,11,|,8,2,1";
        QTest::newRow("project, empty") << 0 << L {} << qint64(100) << "";
        QTest::newRow("company, admin") << 11 << L {1} << qint64(500) << "0,5,12,11,|,14,3,4,|,8,2,1";
        QTest::newRow("company, member") << 11 << L {1} << qint64(600) << "0,5,12,11,|,3,4";
        // Id 100 is held only as a project, where the user is an admin; asked for as a company it
        // must not lend that role.
        QTest::newRow("company, project id is no company") << 11 << L {1} << qint64(100) << "0,5,12,11,|,3,4";

        // My drive, shared documents, templates, merge records.
        QTest::newRow("my drive, doc with versions") << 1 << L {1} << qint64(0) << "0,5,12,11,|,3,4,|,8,2,1";
        QTest::newRow("my drive, doc of one version") << 1 << L {2} << qint64(0) << "0,5,12,11,|,3,|,8,2,1";
        QTest::newRow("my drive, folder") << 1 << L {4} << qint64(0) << "0,5,12,11,|,8,2,1";
        QTest::newRow("my drive, two") << 1 << L {1, 2} << qint64(0) << "0,5,12,11,|,8,1";
        QTest::newRow("shared, versions") << 2 << L {1} << qint64(0) << "0,4";
        QTest::newRow("shared, one version") << 2 << L {2} << qint64(0) << "0";
        QTest::newRow("templates") << 3 << L {1, 2} << qint64(0) << "0,11";
        // Kind 6 has a permission object that offers nothing here, while the kinds at the end have
        // no object; both come out as an empty list.
        QTest::newRow("merge records") << 6 << L {1} << qint64(0) << "";

        // Recycle bins.
        QTest::newRow("bin, drive") << 12 << L {1} << qint64(0) << "0,11,26";
        QTest::newRow("bin, project member, other's") << 13 << L {1} << qint64(200) << "0,11";
        // 26 depends on owning the document or being an admin, and a lock withholds it from the
        // admin too, as the next row shows.
        QTest::newRow("bin, project member, own") << 13 << L {2} << qint64(200) << "0,11,26";
        QTest::newRow("bin, project admin, locked") << 13 << L {3} << qint64(100) << "0,11";
        QTest::newRow("bin, project, view-only") << 13 << L {5} << qint64(100) << "";
        QTest::newRow("bin, company admin") << 14 << L {1} << qint64(500) << "0,11,26";
        QTest::newRow("bin, company member") << 14 << L {1} << qint64(600) << "0,11";

        // Received (8) and sent (9) files.
        QTest::newRow("received, one file") << 8 << L {11} << qint64(0) << "19,21,0,22";
        QTest::newRow("received, folder") << 8 << L {12} << qint64(1) << "20,21,0,22";
        QTest::newRow("received, not previewable") << 8 << L {14} << qint64(0) << "21,0,22";
        QTest::newRow("received, two") << 8 << L {11, 12} << qint64(0) << "21,0,22";
        // Entry 13 has no time left, and one such entry reduces the whole selection to operation
        // 1.
        QTest::newRow("received, expired among") << 8 << L {11, 13, 12} << qint64(0) << "1";
        QTest::newRow("received, inside folder") << 8 << L {21} << qint64(12) << "19";
        QTest::newRow("received, unknown") << 8 << L {99} << qint64(0) << "";
        QTest::newRow("sent, one file") << 9 << L {11} << qint64(0) << "19,0,23";
        QTest::newRow("sent, two") << 9 << L {11, 12} << qint64(0) << "23";
        QTest::newRow("sent, inside folder") << 9 << L {21} << qint64(12) << "19";

        // Share links: 31 public, 32 with password, 33 read-only.
        QTest::newRow("link, public") << 10 << L {31} << qint64(0) << "0,16,18";
        // A password swaps 16 for 15 and 17; a read-only link, shareType 2, loses 0 instead, also
        // when it is one of several.
        QTest::newRow("link, password") << 10 << L {32} << qint64(0) << "0,15,17,18";
        QTest::newRow("link, read-only") << 10 << L {33} << qint64(0) << "16,18";
        QTest::newRow("links, two") << 10 << L {31, 32} << qint64(0) << "0,18";
        QTest::newRow("links, with read-only") << 10 << L {31, 33} << qint64(0) << "18";
        // A scope other than 0 is the link whose contents are shown: the selected id is then a
        // document, and the link's shareType decides whether 0 is offered.
        QTest::newRow("link folder, public") << 10 << L {1} << qint64(31) << "0";
        QTest::newRow("link folder, read-only") << 10 << L {1} << qint64(33) << "";

        // Kinds without permission object.
        for (int kind : {4, 5, 7, -1, 99})
            QTest::addRow("unregistered %d", kind) << kind << L {1} << qint64(0) << "";
    }

    void operations()
    {
        QFETCH(int, kind);
        QFETCH(QList<qint64>, selection);
        QFETCH(qint64, scope);
        QFETCH(QString, expected);
        QCOMPARE(idsOf(CPermissionManager::instance()->allowedOperations(kind, selection, scope)), expected);
    }

    void entriesCarryTextAndIcons()
    {
        // The positions below follow the list for this case, 0,5,12,11,|,14,3,4,|,8,2,1: index 3
        // is operation 11, and index 5 is 14, which has no icon.
        const auto project = CPermissionManager::instance()->allowedOperations(0, {1}, 100);
        QCOMPARE(project.first().text, QStringLiteral("下载"));
        QCOMPARE(project.first().normalIcon,
            QStringLiteral(":/style/blue/yunpan/yunpan__choice_icon_download_n.png"));
        QCOMPARE(
            project.at(3).hoverIcon, QStringLiteral(":/style/blue/yunpan/yunpan__choice_icon_copy_h.png"));
        QVERIFY(project.at(5).normalIcon.isEmpty()); // permission
        const auto bin = CPermissionManager::instance()->allowedOperations(12, {1}, 0);
        QCOMPARE(bin.at(1).normalIcon, QStringLiteral(":/style/blue/yunpan/yunpan__choice_icon_copy_n.png"));
        QVERIFY(bin.at(2).normalIcon.isEmpty());
        QCOMPARE(bin.at(2).text, QStringLiteral("永久删除"));
        const auto shared = CPermissionManager::instance()->allowedOperations(2, {1}, 0);
        // The same operation 0 that has an icon in the project list has none here, so icons belong
        // to the list and not to the operation's id.
        QVERIFY(shared.first().normalIcon.isEmpty());
        const auto links = CPermissionManager::instance()->allowedOperations(10, {31}, 0);
        QCOMPARE(links.at(1).text, QStringLiteral("复制链接"));
    }

    void answersAreCopies()
    {
        auto first = CPermissionManager::instance()->allowedOperations(1, {1}, 0);
        const auto kept = first;
        // The same permission object now works out the shorter list for two documents; if the
        // first answer shared its storage with it, 3, 4 and 2 would vanish from that answer too.
        CPermissionManager::instance()->allowedOperations(1, {1, 2}, 0);
        QCOMPARE(first, kept);
    }

    void sharedTestsOnUnknownIds()
    {
        CPermissionBase *base = CPermissionManager::instance()->permission(0);
        QVERIFY(!base->canEdit({999}));
        QVERIFY(!base->hasVersions({999}));
        // True because nothing is known against the id, while the two tests above need a record to
        // say yes. This agrees with the table, where an unknown id keeps 8, 2 and 1.
        QVERIFY(base->noneAuditedOrLocked({999}));
        base->resetOperations();
        const auto before = base->operations();
        base->removeOperation(26);
        QCOMPARE(base->operations(), before);
    }

    // The manager ends with the other process-wide objects, and its
    // permission objects with it.
    void theManagerEndsWithItsPermissionObjects()
    {
        // A QPointer turns null when its object is deleted, which lets the test see the end of
        // objects it does not own.
        QList<QPointer<CPermissionBase>> permissions;
        for (int kind : {0, 1, 2, 3, 6, 8, 9, 10, 11, 12, 13, 14})
            permissions << CPermissionManager::instance()->permission(kind);
        QVERIFY(!permissions.contains(nullptr));
        processobjects::shutdown();
        for (const QPointer<CPermissionBase> &permission : qAsConst(permissions))
            QVERIFY(permission.isNull());
        // Made again for the rest of the class.
        CPermissionManager::instance()->setLookups(fixtureLookups());
        QVERIFY(CPermissionManager::instance()->permission(0));
    }

private:
    ServiceFixture m_user; // logs the test user in
};

ORV_TEST_CLASS(TestPermissions, "net");
#include "tst_permissions.moc"
