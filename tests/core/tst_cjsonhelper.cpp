#include <core/cjsonhelper.h>
#include <support/testregistry.h>

#include <QtTest>

class TestJsonHelper : public QObject
{
    Q_OBJECT
private slots:
    void quoteLongNumbers_data();
    void quoteLongNumbers();
    void parseValues_data();
    void parseValues();
    void parseFailureLeavesMapAlone_data();
    void parseFailureLeavesMapAlone();
    void toJson();
};

void TestJsonHelper::quoteLongNumbers_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ten digits") << R"({"id":1234567890})" << R"({"id":"1234567890"})";
    QTest::newRow("nine digits") << R"({"id":123456789})" << R"({"id":123456789})";
    QTest::newRow("negative nine digits") << R"({"n":-123456789})" << R"({"n":"-123456789"})";
    QTest::newRow("decimal of ten chars") << R"({"x":1234567.89})" << R"({"x":"1234567.89"})";
    QTest::newRow("up to the comma")
        << R"({"id":12345678901234,"name":"a"})" << R"({"id":"12345678901234","name":"a"})";
    QTest::newRow("nested up to the brace")
        << R"({"a":{"id":12345678901}})" << R"({"a":{"id":"12345678901"}})";
    QTest::newRow("array elements stay") << R"({"ids":[12345678901,12345678902]})"
                                         << R"({"ids":[12345678901,12345678902]})";
    QTest::newRow("true and null") << R"({"a":true,"b":null})" << R"({"a":true,"b":null})";
    QTest::newRow("no closing brace") << R"({"id":12345678901)" << R"({"id":12345678901)";
    // A JSON text carried inside a string value keeps its inside untouched.
    QTest::newRow("escaped json in string")
        << R"({"attach":"{\"id\":12345678901,\"x\":1}","id":12345678901})"
        << R"({"attach":"{\"id\":12345678901,\"x\":1}","id":"12345678901"})";
    QTest::newRow("string after a space")
        << R"({"t": "a long text, with a comma"})" << R"({"t": "a long text, with a comma"})";
    QTest::newRow("two in a row") << R"({"a":1111111111,"b":2222222222})"
                                  << R"({"a":"1111111111","b":"2222222222"})";
    QTest::newRow("in objects of an array") << R"([{"id":12345678901},{"id":12345678902}])"
                                            << R"([{"id":"12345678901"},{"id":"12345678902"}])";
    QTest::newRow("chinese text") << R"({"name":"中文：名字","id":9876543210})"
                                  << R"({"name":"中文：名字","id":"9876543210"})";
}

void TestJsonHelper::quoteLongNumbers()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    CJsonHelper::quoteLongNumbers(input);
    QCOMPARE(input, expected);
}

void TestJsonHelper::parseValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("long id as text") << QByteArray(R"({"id":1234567890123456789})") << "id"
                                     << QVariant(QStringLiteral("1234567890123456789"));
    QTest::newRow("short id as number") << QByteArray(R"({"id":42})") << "id" << QVariant(42.0);
    QTest::newRow("inner json kept")
        << QByteArray(R"({"attach":"{\"id\":12345678901}"})") << "attach"
        << QVariant(QStringLiteral(R"({"id":12345678901})"));
    QTest::newRow("utf8") << QByteArray(R"({"n":"项目"})") << "n" << QVariant(QStringLiteral("项目"));
}

void TestJsonHelper::parseValues()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QVariantMap out;
    QVERIFY(CJsonHelper::parseJson(out, json));
    QCOMPARE(out.value(key), value);
}

void TestJsonHelper::parseFailureLeavesMapAlone_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << QByteArray() << false << 1;
    QTest::newRow("not json") << QByteArray("<html>") << false << 1;
    QTest::newRow("top-level array") << QByteArray("[1,2]") << true << 1;
    QTest::newRow("empty object") << QByteArray("{}") << true << 0;
}

void TestJsonHelper::parseFailureLeavesMapAlone()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, size);
    QVariantMap out{{QStringLiteral("keep"), 1}};
    QCOMPARE(CJsonHelper::parseJson(out, json), ok);
    QCOMPARE(out.size(), size);
}

void TestJsonHelper::toJson()
{
    QCOMPARE(CJsonHelper::mapToJson({}).trimmed(), QByteArray("{\n}"));
    const QByteArray text = CJsonHelper::mapToJson({{"a", 1}, {"b", "中"}});
    QVariantMap back;
    QVERIFY(CJsonHelper::parseJson(back, text));
    QCOMPARE(back.value("b").toString(), QStringLiteral("中"));
    QVERIFY(text.contains("\n    \"a\": 1"));
    const QByteArray list = CJsonHelper::listToJson({1, "x"});
    QCOMPARE(QJsonDocument::fromJson(list).array().size(), 2);
}

ORV_TEST_CLASS(TestJsonHelper);
#include "tst_cjsonhelper.moc"
