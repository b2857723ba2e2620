// The member records of the evaluation and work-overview replies: counts
// that are missing read as 0, counts sent as text convert, and a reply
// without an evaluation still gives the member.
#include <core/records/memberrecords.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QtTest>

namespace {

QVariantMap object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).toVariant().toMap();
}

} // namespace

class TestMemberRecords : public QObject
{
    Q_OBJECT
private slots:
    void taskCounts_data();
    void taskCounts();
    void evaluation_data();
    void evaluation();
};

void TestMemberRecords::taskCounts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("doing");
    QTest::addColumn<int>("done");
    QTest::addColumn<QString>("name");
    QTest::newRow("all counts") << QByteArray(R"({"totalNum":9,"doingNum":4,"doneNum":5,)"
                                              R"("personBean":{"id":1000002,"pname":"李娜"}})")
                                << 9 << 4 << 5 << QStringLiteral("李娜");
    QTest::newRow("doing missing") << QByteArray(
        R"({"totalNum":7,"doneNum":2,"personBean":{"pname":"王强"}})")
                                   << 7 << 0 << 2 << QStringLiteral("王强");
    QTest::newRow("counts as text") << QByteArray(R"({"totalNum":"12","doingNum":"3","doneNum":"9"})") << 12
                                    << 3 << 9 << QString();
    QTest::newRow("not a number") << QByteArray(R"({"totalNum":"many","doingNum":null})") << 0 << 0 << 0
                                  << QString();
}

void TestMemberRecords::taskCounts()
{
    QFETCH(QByteArray, json);
    QFETCH(int, total);
    QFETCH(int, doing);
    QFETCH(int, done);
    QFETCH(QString, name);
    MemberTaskCountItem item;
    QVERIFY(item.fromMap(object(json)));
    QCOMPARE(item.totalNum, total);
    QCOMPARE(item.doingNum, doing);
    QCOMPARE(item.doneNum, done);
    QCOMPARE(item.personBean.pname, name);
}

void TestMemberRecords::evaluation_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("efficiency");
    QTest::addColumn<QString>("content");
    QTest::newRow("member and evaluation")
        << QByteArray(R"({"personBean":{"id":1000003,"pname":"张伟"},)"
                      R"("assessBean":{"id":5,"efficiency":4,"assessContent":"按时完成"}})")
        << QStringLiteral("张伟") << 4 << QStringLiteral("按时完成");
    QTest::newRow("no evaluation") << QByteArray(R"({"personBean":{"id":1000003,"pname":"张伟"}})")
                                   << QStringLiteral("张伟") << 0 << QString();
    QTest::newRow("evaluation not an object")
        << QByteArray(R"({"personBean":{"pname":"赵敏"},"assessBean":"x"})") << QStringLiteral("赵敏") << 0
        << QString();
}

void TestMemberRecords::evaluation()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(int, efficiency);
    QFETCH(QString, content);
    MemberAssessItem item;
    QVERIFY(item.fromMap(object(json)));
    QCOMPARE(item.personBean.pname, name);
    QCOMPARE(item.assessBean.efficiency, efficiency);
    QCOMPARE(item.assessBean.assessContent, content);
}

ORV_TEST_CLASS(TestMemberRecords);
#include "tst_memberrecords.moc"
