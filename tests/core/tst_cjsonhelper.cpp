/*
 * Pins down how CJsonHelper turns JSON bytes into a QVariantMap and back without losing the digits
 * of long numbers. One table feeds quoteLongNumbers, which puts quotes around numbers of ten or
 * more characters; others feed parseJson, which must deliver such numbers as text. The two are
 * then tied together: for the same bytes, parseJson has to give what QJsonDocument gives after
 * quoteLongNumbers has run. The writers mapToJson and listToJson are checked against Qt's indented
 * output and by reading their text back.
 */
#include <core/cjsonhelper.h>
#include <support/testregistry.h>

#include <QtTest>

// Qt Test pairs the private slots by name: the slot ending in _data fills the table, then the slot
// without the suffix runs once per row. Renaming only one of a pair cuts the test off from its
// rows.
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
    void readsWhatQtReadsFromTheQuotedText_data();
    void readsWhatQtReadsFromTheQuotedText();
    void toJson();
    void toJsonWritesLongIntegersExactly();
    void bigReplyDecodes();
};

// Rows whose two columns are equal state what must be left alone. A number is quoted when its
// token has at least ten characters and a comma or a closing brace or bracket follows, with white
// space allowed between.
void TestJsonHelper::quoteLongNumbers_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // Ten is the threshold, and this row and the next sit on either side of it: 1234567890 gets
    // quotes, 123456789 does not.
    QTest::newRow("ten digits") << QByteArray(R"({"id":1234567890})") << QByteArray(R"({"id":"1234567890"})");
    QTest::newRow("nine digits") << QByteArray(R"({"id":123456789})") << QByteArray(R"({"id":123456789})");
    // The minus sign counts towards the ten, so -123456789 is quoted although 123456789 is not.
    QTest::newRow("negative nine digits")
        << QByteArray(R"({"n":-123456789})") << QByteArray(R"({"n":"-123456789"})");
    QTest::newRow("decimal of ten chars")
        << QByteArray(R"({"x":1234567.89})") << QByteArray(R"({"x":"1234567.89"})");
    QTest::newRow("up to the comma") << QByteArray(R"({"id":12345678901234,"name":"a"})")
                                     << QByteArray(R"({"id":"12345678901234","name":"a"})");
    QTest::newRow("nested up to the brace")
        << QByteArray(R"({"a":{"id":12345678901}})") << QByteArray(R"({"a":{"id":"12345678901"}})");
    // Ids in a list keep their digits as ids after keys do.
    QTest::newRow("array elements") << QByteArray(R"({"ids":[12345678901,12345678902]})")
                                    << QByteArray(R"({"ids":["12345678901","12345678902"]})");
    // Sign, point and exponent bring -1.25e+300 to exactly ten characters, while 7 stays a number.
    // The spaces remain outside the new quotes.
    QTest::newRow("array elements with spaces and short ones")
        << QByteArray(R"({"ids":[ 12345678901 , 7, -1.25e+300 ]})")
        << QByteArray(R"({"ids":[ "12345678901" , 7, "-1.25e+300" ]})");
    QTest::newRow("nested arrays and objects in arrays")
        << QByteArray(R"({"m":[[18446744073709551615],{"id":12345678901,"l":[12345678902]}],"n":1234567890})")
        << QByteArray(
               R"({"m":[["18446744073709551615"],{"id":"12345678901","l":["12345678902"]}],"n":"1234567890"})");
    QTest::newRow("top-level array") << QByteArray("[12345678901,2]") << QByteArray(R"(["12345678901",2])");
    // The bracket inside the second string must not close the list, or 12345678902 would no longer
    // count as one of its elements.
    QTest::newRow("brackets inside strings are text")
        << QByteArray(R"({"t":"[12345678901,","ids":[1,"],12345678901",12345678902]})")
        << QByteArray(R"({"t":"[12345678901,","ids":[1,"],12345678901","12345678902"]})");
    QTest::newRow("array element followed by more")
        << QByteArray(R"({"a":[12345678901 x]})") << QByteArray(R"({"a":[12345678901 x]})");
    QTest::newRow("true and null") << QByteArray(R"({"a":true,"b":null})")
                                   << QByteArray(R"({"a":true,"b":null})");
    // The input ends right after the digits, with no delimiter to close the value, so no quotes
    // are added.
    QTest::newRow("no closing brace")
        << QByteArray(R"({"id":12345678901)") << QByteArray(R"({"id":12345678901)");
    // A JSON text carried inside a string value keeps its inside untouched.
    QTest::newRow("escaped json in string")
        << QByteArray(R"({"attach":"{\"id\":12345678901,\"x\":1}","id":12345678901})")
        << QByteArray(R"({"attach":"{\"id\":12345678901,\"x\":1}","id":"12345678901"})");
    QTest::newRow("string after a space") << QByteArray(R"({"t": "a long text, with a comma"})")
                                          << QByteArray(R"({"t": "a long text, with a comma"})");
    QTest::newRow("two in a row") << QByteArray(R"({"a":1111111111,"b":2222222222})")
                                  << QByteArray(R"({"a":"1111111111","b":"2222222222"})");
    QTest::newRow("in objects of an array") << QByteArray(R"([{"id":12345678901},{"id":12345678902}])")
                                            << QByteArray(R"([{"id":"12345678901"},{"id":"12345678902"}])");
    QTest::newRow("chinese text") << QByteArray(R"({"name":"中文：名字","id":9876543210})")
                                  << QByteArray(R"({"name":"中文：名字","id":"9876543210"})");
    QTest::newRow("space before the value")
        << QByteArray(R"({"id": 12345678901})") << QByteArray(R"({"id": "12345678901"})");
    // Only the value's own characters count, never the white space around it.
    QTest::newRow("nine digits then spaces")
        << QByteArray("{\"id\": 123456789   \n}") << QByteArray("{\"id\": 123456789   \n}");
    // From the f up to the brace there are 14 characters: five letters, a newline and eight
    // spaces. Measuring that span instead of the word would push false over the threshold.
    QTest::newRow("indented false") << QByteArray("{\n    \"ok\": false\n        }")
                                    << QByteArray("{\n    \"ok\": false\n        }");
    QTest::newRow("long words stay") << QByteArray(R"({"a":truefalsenull})")
                                     << QByteArray(R"({"a":truefalsenull})");
    QTest::newRow("bare words stay") << QByteArray(R"({"a":not json at all})")
                                     << QByteArray(R"({"a":not json at all})");
    // Quoting here would alter a text that parseJson has to refuse; the same text is a failing row
    // in parseFailureLeavesMapAlone_data.
    QTest::newRow("two numbers side by side")
        << QByteArray(R"({"a":1234567890 1234567890})") << QByteArray(R"({"a":1234567890 1234567890})");
    QTest::newRow("exponent") << QByteArray(R"({"x":-1.25e+300})") << QByteArray(R"({"x":"-1.25e+300"})");
    QTest::newRow("number then space then comma")
        << QByteArray(R"({"a":12345678901 ,"b":1})") << QByteArray(R"({"a":"12345678901" ,"b":1})");
}

void TestJsonHelper::quoteLongNumbers()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // Edits its argument in place; input is the local copy made by QFETCH.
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
    // Below ten characters a value stays numeric. QVariant's == converts between number types, so
    // this row does not settle whether 42 is stored as a double or an integer.
    QTest::newRow("short id as number") << QByteArray(R"({"id":42})") << "id" << QVariant(42.0);
    QTest::newRow("inner json kept") << QByteArray(R"({"attach":"{\"id\":12345678901}"})") << "attach"
                                     << QVariant(QStringLiteral(R"({"id":12345678901})"));
    QTest::newRow("utf8") << QByteArray(R"({"n":"项目"})") << "n" << QVariant(QStringLiteral("项目"));
    QTest::newRow("indented false stays false")
        << QByteArray("{\n    \"ok\": false\n        }") << "ok" << QVariant(false);
    // JSON null arrives as a variant holding nullptr, distinct from the invalid QVariant that
    // out.value gives for an absent key.
    QTest::newRow("indented null stays null")
        << QByteArray("{\n    \"p\": null   \n        }") << "p" << QVariant::fromValue(nullptr);
    QTest::newRow("damaged utf8 read as replacement")
        << QByteArray("{\"n\":\"a\xff\",\"id\":12345678901}") << "n" << QVariant(QStringLiteral("a\uFFFD"));
    // Ahead of the document the bytes EF BB BF are skipped; the rows below require the same bytes
    // to survive inside strings and keys.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"id\":12345678901}") << "id"
                                     << QVariant(QStringLiteral("12345678901"));
    // A byte-order mark inside a string is a character the sender wrote.
    const QString mark(QChar(0xFEFF));
    QTest::newRow("mark opening a text")
        << QByteArray("{\"n\":\"\xEF\xBB\xBFx\"}") << "n" << QVariant(mark + QLatin1Char('x'));
    QTest::newRow("mark alone") << QByteArray("{\"n\":\"\xEF\xBB\xBF\"}") << "n" << QVariant(mark);
    QTest::newRow("two marks") << QByteArray("{\"n\":\"\xEF\xBB\xBF\xEF\xBB\xBF\"}") << "n"
                               << QVariant(mark + mark);
    // The literal is split before the b because b is a hex digit: written together, it would be
    // read as part of the \xBF escape.
    QTest::newRow("mark after an escape") << QByteArray(
        "{\"n\":\"a\\n\xEF\xBB\xBF\xEF\xBB\xBF"
        "b\"}") << "n" << QVariant(QStringLiteral("a\n") + mark + mark + QLatin1Char('b'));
    QTest::newRow("mark after a code-point escape")
        << QByteArray("{\"n\":\"\\u0041\xEF\xBB\xBF\",\"id\":12345678901}") << "n"
        << QVariant(QStringLiteral("A") + mark);
    QTest::newRow("mark opening a key")
        << QByteArray("{\"\xEF\xBB\xBFn\":1}") << QString(mark + 'n') << QVariant(1);
    QTest::newRow("escaped mark") << QByteArray(R"({"n":"\ufeffx"})") << "n" << QVariant(mark + 'x');
    QTest::newRow("largest unsigned id in an array")
        << QByteArray(R"({"ids":[18446744073709551615]})") << "ids"
        << QVariant(QVariantList {QStringLiteral("18446744073709551615")});
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. The rule also
    // reaches the inner list, whose ten-digit 1234567890 becomes text.
    QTest::newRow("ids in an array, short numbers stay numbers")
        << QByteArray(R"({"ids":[9007199254740993, 42, [1234567890]]})") << "ids"
        << QVariant(QVariantList {QStringLiteral("9007199254740993"), QVariant(42),
               QVariantList {QStringLiteral("1234567890")}});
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

// The map starts with one entry, so a size of 1 means it was left alone and 0 means an empty
// object replaced it. A top-level array is the odd case: parseJson returns true, yet the map keeps
// its entry.
void TestJsonHelper::parseFailureLeavesMapAlone_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << QByteArray() << false << 1;
    QTest::newRow("not json") << QByteArray("<html>") << false << 1;
    QTest::newRow("top-level array") << QByteArray("[1,2]") << true << 1;
    QTest::newRow("empty object") << QByteArray("{}") << true << 0;
    QTest::newRow("bare words") << QByteArray(R"({"a":not json at all})") << false << 1;
    QTest::newRow("two numbers side by side") << QByteArray(R"({"a":1234567890 1234567890})") << false << 1;
    // The length is given because a QByteArray built from a plain C string stops at the first NUL,
    // which here would leave a valid object. Seven bytes of object, the NUL and five more make 13.
    QTest::newRow("nul after the object") << QByteArray("{\"a\":1}\0{\"b\":", 13) << false << 1;
    QTest::newRow("nul inside a string") << QByteArray("{\"a\":\"x\0y\"}", 11) << false << 1;
}

void TestJsonHelper::parseFailureLeavesMapAlone()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, size);
    QVariantMap out {{QStringLiteral("keep"), 1}};
    QCOMPARE(CJsonHelper::parseJson(out, json), ok);
    QCOMPARE(out.size(), size);
}

namespace {

// Equal values of equal types, all the way down.
bool sameVariant(const QVariant &a, const QVariant &b)
{
    // QVariant's == would let an int 1 pass for a double 1.0. Comparing the types first catches a
    // reader that stores a number differently from Qt.
    if (a.userType() != b.userType())
        return false;
    if (a.userType() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        // QMap returns its keys sorted, so the lists can be compared directly. Once they match,
        // y.value below cannot fall back to a default.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
            if (!sameVariant(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    if (a.userType() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i) {
            if (!sameVariant(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    // Doubles are compared with no rounding allowance. Two NaNs count as equal here because == is
    // false for them.
    if (a.userType() == QMetaType::Double)
        return a.toDouble() == b.toDouble() || (qIsNaN(a.toDouble()) && qIsNaN(b.toDouble()));
    return a == b;
}

} // namespace

// The reader gives what Qt's parser and variant conversion give for the same
// text with its long numbers quoted: values, types, tolerances and refusals.
void TestJsonHelper::readsWhatQtReadsFromTheQuotedText_data()
{
    QTest::addColumn<QByteArray>("json");
    // No row carries an expected result, since the test gets it from Qt, and refusals have to
    // agree as well as values. For a malformed number of ten or more characters, such as
    // 00000000001, the verdict depends on what quoteLongNumbers makes of it first, and parseJson
    // must reach the same one.
    const char *texts[] = {R"({"a":42})", R"({"a":1.0})", R"({"a":1.50})", R"({"a":1e2})", R"({"a":-0})",
        R"({"a":-0.0})", R"({"a":123456789012345678901234})", R"({"a":[123456789012345678901234]})",
        R"({"a":[9007199254740993, -9223372036854775808, 9223372036854775807, 9223372036854775808]})",
        R"({"a":1.})", R"({"a":.5})", R"({"a":01})", R"({"a":1E+2})", R"({"a":2.0e0})", R"({"a":1e400})",
        R"({"a":-})", R"({"a":+1})", R"({"a":tru})", R"({"a":nul})", R"({"a":null})", R"({"a":nullx})",
        R"({"a":1,"a":2})", R"({"a":1,})", "[1,]", "[]", "{}", "[{}]", R"({"a":1} x)", "{\"a\":1}  \n",
        "  {\"a\" :\t1 ,\r\n \"b\" : [ 1 , 2 ] }  ", R"({"a":"\ud83d\ude00"})", R"({"a":"\ud83d"})",
        R"({"a":"\x"})", R"({"a":"\u00e9\/\"\\\b\f\n\r\t"})", R"({"a":"\u12"})", R"({"a":"\uZZZZ"})",
        R"({"a":"unterminated})", "{\"a\":\"x\ty\x01\"}",
        R"({"a":{"b":{"c":[[], {}, [null, true, false]]}}})", R"(42)", R"("s")", "", " ", R"({"a" 1})",
        R"({a:1})", R"({"a":1 "b":2})", R"([1 2])", R"({"a":[1,2})",
        R"({"id":12345678901,"n":"名字","t":1700000000000,"x":-12345678.9,"e":1.5e+300})",
        R"({"ids":[12345678901,1e2,1.25],"o":{"deep":12345678901}})", R"([{"id":12345678901},{"id":2}])",
        R"({"a":1234567890.})", R"({"a":1234567890.5e1})", R"({"a":0.000000001})", R"({"a":00000000001})",
        // Byte-order marks where Qt keeps them too: within a text, after an escape.
        "{\"a\":\"x\xEF\xBB\xBF\"}", "{\"a\":\"\\t\xEF\xBB\xBFy\"}"};
    for (const char *text : texts)
        QTest::newRow(text) << QByteArray(text);
    // Qt's parser gives up past 1024 nested levels. The 1030-level text is otherwise well formed,
    // so only its depth can get it refused, while 1024 levels is the last accepted depth.
    QByteArray deep;
    for (int i = 0; i < 1030; ++i)
        deep += '[';
    QTest::newRow("nested deeper than Qt goes") << deep + QByteArray(1030, ']');
    QTest::newRow("nested as deep as Qt goes") << QByteArray(1024, '[') + QByteArray(1024, ']');
}

void TestJsonHelper::readsWhatQtReadsFromTheQuotedText()
{
    QFETCH(QByteArray, json);
    // Quoting happens in this copy, so parseJson still gets the raw bytes.
    QByteArray quoted = json;
    CJsonHelper::quoteLongNumbers(quoted);
    const QJsonDocument doc = QJsonDocument::fromJson(quoted);
    QVariantMap out {{QStringLiteral("before"), 1}};
    const bool ok = CJsonHelper::parseJson(out, json);
    // fromJson gives a null document for text it refuses. A top-level array is not null, so
    // parseJson must return true for it too.
    QCOMPARE(ok, !doc.isNull());
    // For an object the result must be exactly Qt's map, so the starting entry has to be gone:
    // parseJson replaces and does not merge. After a failure or an array, that entry must be all
    // there is.
    const QVariantMap expected = doc.isObject() ? doc.object().toVariantMap() : QVariantMap {{"before", 1}};
    QVERIFY2(sameVariant(out, expected),
        qPrintable(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(out)).toJson())));
}

void TestJsonHelper::toJson()
{
    QCOMPARE(CJsonHelper::mapToJson({}).trimmed(), QByteArray("{\n}"));
    const QByteArray text = CJsonHelper::mapToJson({{"a", 1}, {"b", "中"}});
    QVariantMap back;
    QVERIFY(CJsonHelper::parseJson(back, text));
    QCOMPARE(back.value("b").toString(), QStringLiteral("中"));
    // Four spaces per level is Qt's own indentation.
    QVERIFY(text.contains("\n    \"a\": 1"));
    const QByteArray list = CJsonHelper::listToJson({1, "x"});
    QCOMPARE(QJsonDocument::fromJson(list).array().size(), 2);
}

void TestJsonHelper::toJsonWritesLongIntegersExactly()
{
    // Apart from integers the text is Qt's own indented form.
    const QVariantMap plain {{"s", "引号\" \\ \n\u0001/"}, {"d", 0.1}, {"big", 1e300}, {"t", true},
        {"n", QVariant()}, {"empty", QVariantMap()}, {"none", QVariantList()},
        {"names", QStringList {"a", "b"}},
        {"rows", QVariantList {QVariantMap {{"a", 1}}, QVariantList {2.5, false}}}};
    // Both sides walk the same QVariantMap, whose keys are sorted, so the texts can be compared
    // byte for byte.
    QCOMPARE(CJsonHelper::mapToJson(plain), QJsonDocument(QJsonObject::fromVariantMap(plain)).toJson());
    QCOMPARE(CJsonHelper::listToJson(plain.value("rows").toList()),
        QJsonDocument(QJsonArray::fromVariantList(plain.value("rows").toList())).toJson());
    QCOMPARE(CJsonHelper::listToJson({}), QJsonDocument(QJsonArray()).toJson());
    // 2^53 + 1 and the largest 64-bit values have no exact double.
    const qlonglong id = 9007199254740993LL;
    // A detour through double would show: 9007199254740993 would turn into 9007199254740992, and
    // 9007199254740995 into 9007199254740996. The unsigned entry is a variant type of its own,
    // which the writer has to handle besides qlonglong.
    const QVariantMap map {{"id", id}, {"max", std::numeric_limits<qlonglong>::max()},
        {"min", std::numeric_limits<qlonglong>::min()},
        {"u", QVariant::fromValue(quint64(9007199254740995ULL))},
        {"inner", QVariantMap {{"ids", QVariantList {id, 1.5}}}}};
    const QByteArray text = CJsonHelper::mapToJson(map);
    QVERIFY2(text.contains("\"id\": 9007199254740993"), text.constData());
    QVERIFY(text.contains("\"max\": 9223372036854775807"));
    QVERIFY(text.contains("\"min\": -9223372036854775808"));
    QVERIFY(text.contains("\"u\": 9007199254740995"));
    QVERIFY(text.contains("9007199254740993,"));
    QVERIFY(text.contains("1.5\n"));
    QVariantMap back;
    QVERIFY(CJsonHelper::parseJson(back, text));
    // The writer puts the id out as a bare number, and parseJson returns it as text because it has
    // sixteen characters. A round trip keeps the digits but turns the integer into a string.
    QCOMPARE(back.value("id").toString(), QStringLiteral("9007199254740993"));
    QVERIFY(CJsonHelper::listToJson({id}).contains("9007199254740993"));
}

namespace {

// Rows as the service sends them: long ids and times after keys, texts with
// quotes, escapes and brackets.
QByteArray replyOfRows(int bytes)
{
    QByteArray json = "{\"code\":\"200\",\"data\":{\"rows\":[";
    // The size is tested before a row is added, so the result overshoots by at most one row plus
    // the closing brackets. The opening text is 30 bytes long, so a limit of 30 or less gives no
    // rows.
    for (int i = 0; json.size() < bytes; ++i) {
        if (i)
            json += ',';
        // The id and the time are long enough to become text, while size stays a number. The
        // brackets and escaped quotes in the name must not disturb the nesting.
        json += "{\"id\":" + QByteArray::number(1234567890123450000LL + i)
            + ",\"createTime\":" + QByteArray::number(1700000000000LL + i)
            + ",\"name\":\"名字 \\\"x\\\" [a]{b}\",\"size\":" + QByteArray::number(i) + "}";
    }
    json += "]}}";
    return json;
}

} // namespace

// A reply of megabytes decodes to what Qt reads from the quoted text. Its
// speed against Qt's is measured by bench/bench_json_decode; timings are
// too noisy on a shared machine for a test.
void TestJsonHelper::bigReplyDecodes()
{
    const QByteArray big = replyOfRows(2 * 1024 * 1024);
    QVariantMap out;
    QVERIFY(CJsonHelper::parseJson(out, big));
    // A fixed value is checked too, so the test does not rest on agreement with Qt alone. The
    // first row has i = 0, which leaves the id at its base value.
    QCOMPARE(out.value("data").toMap().value("rows").toList().first().toMap().value("id").toString(),
        QStringLiteral("1234567890123450000"));
    QByteArray quoted = big;
    CJsonHelper::quoteLongNumbers(quoted);
    QVERIFY(sameVariant(out, QJsonDocument::fromJson(quoted).object().toVariantMap()));
}

// Q_OBJECT is used in a .cpp here, so the moc output has to be included below, after the class it
// describes.
ORV_TEST_CLASS(TestJsonHelper);
#include "tst_cjsonhelper.moc"
