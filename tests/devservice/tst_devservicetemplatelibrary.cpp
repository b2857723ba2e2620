// The template library on the local service: the template tree under the
// library's root with its nested folders, and importing templates into a
// project's folder, which only the project's administrators may.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace devtest;

namespace {

const QString kTree = QStringLiteral("/tc/knowledgeService/showArcTree");
const QString kImport = QStringLiteral("/tc/taskService/importTaskArc");
const QString kProjectPage = QStringLiteral("/tc/taskService/findTaskArcTreeByParent");
constexpr qint64 kAdministered = 4000021; // the user administers it
constexpr qint64 kJoined = 4000005; // the user is a member only
constexpr qint64 kContracts = 8760002; // "合同模板", with a nested folder
constexpr qint64 kLeaveForm = 8760009; // "请假申请表.xlsx"

// Scans in order and returns the first row whose title matches exactly. No match gives an empty
// map, whose subList reads as an empty list, so nested lookups can be chained and a missing parent
// shows up at the final isEmpty() check.
QVariantMap titled(const QVariantList &rows, const QString &title)
{
    for (const QVariant &row : rows) {
        if (row.toMap().value(QStringLiteral("title")).toString() == title)
            return row.toMap();
    }
    return {};
}

// Ids travel as decimal strings, not JSON numbers: kContracts and kLeaveForm become
// ["8760002","8760009"].
QByteArray idBody(const QList<qint64> &ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(QString::number(id));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

class TestDevServiceTemplateLibrary : public QObject
{
    Q_OBJECT
private:
    ServiceFixture fixture;

    // Logs in anew for each call and returns the whole reply, so callers can check refusals as
    // well as success. A parent of 0 stands for the project's own top level:
    // importedFolderComesWithItsContents() imports with 0 and then finds the rows listed under the
    // project's id.
    HttpResult import(qint64 project, qint64 parent, const QList<qint64> &ids)
    {
        return fixture.post(kImport,
            {{QStringLiteral("proxyUserToken"), fixture.login()},
                {QStringLiteral("taskId"), QString::number(project)},
                {QStringLiteral("parentId"), QString::number(parent)}},
            idBody(ids));
    }

private slots:
    // QtTest runs this before each test function and each data row, and skips the test body if the
    // check here fails.
    void init() { QVERIFY(fixture.start(true)); }

    void treeHoldsTheLibraryWithItsNestedFolders()
    {
        const HttpResult tree = fixture.post(kTree,
            {{QStringLiteral("proxyUserToken"), fixture.login()},
                {QStringLiteral("arcType"), QStringLiteral("3")}});
        const QVariantList roots = tree.envelope.value(QStringLiteral("data")).toList();
        const QVariantMap office = titled(roots, QStringLiteral("行政模板"));
        const QVariantMap contracts
            = titled(office.value(QStringLiteral("subList")).toList(), QStringLiteral("合同模板"));
        const QVariantMap purchase
            = titled(contracts.value(QStringLiteral("subList")).toList(), QStringLiteral("采购合同"));
        // toInt() also gives 0 for a missing value, so it is the file found beneath the folder in
        // the next check that proves the folder is there.
        QCOMPARE(purchase.value(QStringLiteral("atype")).toInt(), 0);
        QVERIFY(
            !titled(purchase.value(QStringLiteral("subList")).toList(), QStringLiteral("采购合同模板.docx"))
                 .isEmpty());
        // Files may stand beside the folders at the top of the tree, not just inside them.
        QVERIFY(!titled(roots, QStringLiteral("汇报演示模板.pptx")).isEmpty());
    }

    void importIsForTheProjectsAdministrators_data()
    {
        QTest::addColumn<qint64>("project");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("administrator") << kAdministered << kLeaveForm << 200 << QString();
        // Differs from the row above only in the project, so the 403 comes from the user's role
        // there and not from the chosen id.
        QTest::newRow("member") << kJoined << kLeaveForm << 403
                                << QStringLiteral("只有项目管理员可以导入模板");
        // Uses the administered project so that the role check passes and the refusal is about the
        // id.
        QTest::newRow("not a template")
            << kAdministered << Q_INT64_C(8000003) << 400 << QStringLiteral("所选模板不存在");
    }

    void importIsForTheProjectsAdministrators()
    {
        QFETCH(qint64, project);
        QFETCH(qint64, id);
        QFETCH(int, code);
        QFETCH(QString, message);
        const HttpResult result = import(project, 0, {id});
        QCOMPARE(result.envelope.value(QStringLiteral("code")).toInt(), code);
        // The success row leaves its message empty because the text is compared for refusals only.
        if (code != 200)
            QCOMPARE(result.envelope.value(QStringLiteral("message")).toString(), message);
    }

    void importedFolderComesWithItsContents()
    {
        // A folder and a file go in one request. Only the folder's own id is sent; what it holds
        // has to be brought along by the service.
        QCOMPARE(
            import(kAdministered, 0, {kContracts, kLeaveForm}).envelope.value(QStringLiteral("code")).toInt(),
            200);
        const QString token = fixture.login();
        // Lists one level: the children of the given parent, from data.list of the reply. The
        // project's id serves as the parent of its top level, and a folder's id opens that folder.
        const auto page = [&](qint64 parent) {
            return fixture
                .post(kProjectPage,
                    {{QStringLiteral("proxyUserToken"), token},
                        {QStringLiteral("parentId"), QString::number(parent)}})
                .envelope.value(QStringLiteral("data"))
                .toMap()
                .value(QStringLiteral("list"))
                .toList();
        };
        const QVariantList top = page(kAdministered);
        QVERIFY(!titled(top, QStringLiteral("请假申请表.xlsx")).isEmpty());
        const QVariantMap contracts = titled(top, QStringLiteral("合同模板"));
        QVERIFY(!contracts.isEmpty());
        // The id comes from the project's listing rather than from kContracts, so the lookup
        // follows the row that the import made in the project.
        const QVariantList inside = page(contracts.value(QStringLiteral("id")).toLongLong());
        const QVariantMap purchase = titled(inside, QStringLiteral("采购合同"));
        QVERIFY(!titled(inside, QStringLiteral("劳动合同模板.docx")).isEmpty());
        // Goes a second level down, which an import copying just the direct children of the chosen
        // folder would fail.
        QVERIFY(!titled(
            page(purchase.value(QStringLiteral("id")).toLongLong()), QStringLiteral("采购合同模板.docx"))
                     .isEmpty());
    }
};

ORV_TEST_CLASS(TestDevServiceTemplateLibrary);
#include "tst_devservicetemplatelibrary.moc"
