// The composite texts of a customer profile and the contact and shareholder
// rows that make them: what goes out is read back whole (quotes and
// backslashes included), incomplete shareholders are left out, short phone
// numbers are refused, and loaded values are never cut or reformatted.
#include <crm/profiles/cprofilerows.h>
#include <crm/profiles/customertexts.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace customertexts;

// Checks the functions that write and read a profile's composite texts, then the contact and
// shareholder rows whose jsonText yields records of the same form. The functions are tried on
// fixed texts and on round trips; the rows are filled with setData or by key presses and read back
// through their edits. Each slot builds its own values and widgets, so the slots don't depend on
// one another's order. A slot ending in _data fills the table that the slot of the same name then
// runs through, once per row.
class TestCustomerTexts : public QObject
{
    Q_OBJECT
private slots:
    void regionRoundTrip_data()
    {
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "320000"
                              << "320500"
                              << "{'province':'320000','city':'320500'}";
        QTest::newRow("no city") << "110000"
                                 << ""
                                 << "{'province':'110000','city':''}";
        // Empty parts still write both keys, so the text keeps one shape whether or not a region
        // was chosen.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "{'province':'','city':''}";
    }
    void regionRoundTrip()
    {
        QFETCH(QString, province);
        QFETCH(QString, city);
        QFETCH(QString, text);
        QCOMPARE(regionText(province, city), text);
        QString p;
        QString c;
        // Splits the expected literal rather than the text just built, so the reader is held to
        // the fixed form and not merely to whatever the writer produced.
        splitRegion(text, p, c);
        QCOMPARE(p, province);
        QCOMPARE(c, city);
    }

    void switchboard_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        // Blanks around a part are dropped: " 0512 " and "66668888" join to "0512-66668888".
        QTest::newRow("both") << " 0512 "
                              << "66668888" << true << "0512-66668888";
        // A lone blank counts as empty, and two empty parts are accepted: a customer may have no
        // switchboard number.
        QTest::newRow("neither") << ""
                                 << " " << true << "";
        // Half a number is refused and leaves the output empty.
        QTest::newRow("area only") << "0512"
                                   << "" << false << "";
        QTest::newRow("number only") << ""
                                     << "66668888" << false << "";
    }
    void switchboard()
    {
        QFETCH(QString, area);
        QFETCH(QString, number);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        QString out;
        // The result is needed beside the text: an empty text comes with true when nothing was
        // entered and with false when one part is missing.
        QCOMPARE(switchboardText(area, number, out), accepted);
        QCOMPARE(out, text);
    }

    void storedSwitchboardWithoutDashIsNotSplit()
    {
        // Marker values show that a refused text leaves both outputs as they were.
        QString area = QStringLiteral("x");
        QString number = QStringLiteral("y");
        QVERIFY(!splitSwitchboard(QStringLiteral("4008001234"), area, number));
        QCOMPARE(area + number, QStringLiteral("xy"));
        // Only the first dash separates, and the blanks around it go; the later dash stays in the
        // number "5000-1234".
        QVERIFY(splitSwitchboard(QStringLiteral("021 - 5000-1234"), area, number));
        QCOMPARE(area, QStringLiteral("021"));
        QCOMPARE(number, QStringLiteral("5000-1234"));
    }

    // A quote or a backslash in a value must not end the value early.
    void listTextsReadBackWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("王建国");
        QTest::newRow("quote") << QStringLiteral("O'Brien 贸易");
        QTest::newRow("backslash") << QStringLiteral("A\\B 科技");
        // This value imitates the end of one record and the start of another. Unescaped, it could
        // make the two contacts read back as three.
        QTest::newRow("quote then brace") << QStringLiteral("x'},{'id':'9");
    }
    void listTextsReadBackWhole()
    {
        QFETCH(QString, name);
        // The second contact has neither id nor phone; both must come back as empty strings in
        // their places, so that the columns don't shift.
        const QString list = listText({contactText(QStringLiteral("7"), name, QStringLiteral("13912345678")),
            contactText(QString(), QStringLiteral("李四"), QString())});
        const QList<QStringList> back = parseList(list, {"id", "name", "phone"});
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0), QStringList({"7", name, "13912345678"}));
        QCOMPARE(back.at(1), QStringList({"", QStringLiteral("李四"), ""}));
    }

    void incompleteShareholdersAreLeftOut()
    {
        // The first entry lacks a proportion, the third a name, and the last is an empty text. The
        // one complete record must remain, without stray commas around it.
        const QString list = listText({shareholderText(QString(), QStringLiteral("甲"), QString()),
            shareholderText(QStringLiteral("3"), QStringLiteral("乙"), QStringLiteral("40%")),
            shareholderText(QString(), QString(), QStringLiteral("60%")), QString()});
        QCOMPARE(list, QStringLiteral("[{'id':'3','name':'乙','proportion':'40%'}]"));
        QCOMPARE(listText({}), QStringLiteral("[]"));
    }

    void assetKeepsItsDigits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Seven digits are one more than Qt's default number format keeps, which would turn this
        // value into 1.23457e+06.
        QTest::newRow("million") << 1234567.0 << "1234567";
        QTest::newRow("round") << 1500.0 << "1500";
        // The value needs ten significant digits; .25 is exact in binary, so no rounding blurs the
        // comparison.
        QTest::newRow("fraction") << 12345678.25 << "12345678.25";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void assetKeepsItsDigits()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(assetText(value), text);
    }

    void contactRowRefusesShortPhones_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("text");
        QTest::newRow("eleven digits") << "13912345678"
                                       << "{'id':'5','name':'王芳','phone':'13912345678'}";
        QTest::newRow("ten digits") << "1391234567"
                                    << "";
        QTest::newRow("one digit") << "1"
                                   << "";
        // A phone is optional: an empty one passes, while one that was started must be complete.
        QTest::newRow("none") << ""
                              << "{'id':'5','name':'王芳','phone':''}";
    }
    void contactRowRefusesShortPhones()
    {
        QFETCH(QString, phone);
        QFETCH(QString, text);
        CLXRItem row;
        row.setData(QStringLiteral("5"), QStringLiteral(" 王芳 "), phone);
        // The blanks around the name set above must be gone from the text. An empty text means the
        // row was refused.
        QCOMPARE(row.jsonText(), text);
        if (text.isEmpty())
            QCOMPARE(CTools::currentTip()->text(), QStringLiteral("请输入正确的手机号!"));
    }

    void rowsShowLoadedValuesWhole()
    {
        CGDXXItem shareholder;
        // Loading goes past the limits meant for typing: the name has 22 characters and the
        // proportion seven decimals, and both must stay as stored.
        const QString longName = QStringLiteral("上海浦东新区国有资产投资管理有限公司（代持）");
        shareholder.setData(QStringLiteral("9"), longName, QStringLiteral("12.3456789%"));
        QCOMPARE(shareholder.nameEdit()->text(), longName);
        QCOMPARE(shareholder.secondEdit()->text(), QStringLiteral("12.3456789%"));
        QVERIFY(shareholder.jsonText().contains(longName));
        CLXRItem contact;
        // The plus sign, the blank and the 15 characters in all go beyond the eleven digits that
        // typing keeps.
        contact.setData(QString(), QStringLiteral("张三"), QStringLiteral("+86 13912345678"));
        QCOMPARE(contact.secondEdit()->text(), QStringLiteral("+86 13912345678"));
        // Typing still keeps to digits.
        contact.secondEdit()->clear();
        // Without the letters 14 digits are left, of which the first eleven stay.
        QTest::keyClicks(contact.secondEdit(), QStringLiteral("139ab12345678999"));
        QCOMPARE(contact.secondEdit()->text(), QStringLiteral("13912345678"));
    }

    void addModeShowsOneButtonAndRowsSignalTheirButtons()
    {
        CGDXXItem row(true);
        // The row is not shown yet, so isVisible would be false for both buttons; isHidden tells
        // which one was hidden on purpose.
        QVERIFY(row.isAddMode() && row.deleteButton()->isHidden());
        row.setAddMode(false);
        QVERIFY(row.addButton()->isHidden() && !row.deleteButton()->isHidden());
        QSignalSpy removed(&row, &CGDXXItem::signal_delGdxx);
        row.deleteButton()->click();
        // The row just signals the click and is still there afterwards; taking it out of a list is
        // up to the receiver.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(row.jsonText(), QString());

        QWidget list;
        auto *layout = new QVBoxLayout(&list);
        auto *first = new CLXRItem(true);
        first->setData(QStringLiteral("1"), QStringLiteral("王芳"), QStringLiteral("13912345678"));
        auto *second = new CGDXXItem(false);
        second->setData(QStringLiteral("2"), QStringLiteral("苏州恒通投资"), QStringLiteral("35%"));
        // The layout hands both rows to the list widget as children, which deletes them when it
        // goes out of scope.
        layout->addWidget(first);
        layout->addWidget(second);
        list.show();
        QVERIFY(orvtest::saveWindowShot(&list, QStringLiteral("crm_profile_rows")));
    }
};

ORV_TEST_CLASS(TestCustomerTexts, "gui");
#include "tst_customertexts.moc"
