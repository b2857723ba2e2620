// The member picker with tags: the room rule of a row and the height it
// announces, removal from a tag's own button, the completer's exclusion,
// the editable and read-only forms, picks and repeated picks, and ids the
// user manager does not know yet (kept, shown by id until the name comes).
#include <widgets/datawidgets/pickers/ccyitem.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/datawidgets/pickers/ccywidget.h>

#include "pickerpeople.h"

#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/inputs/clineedit.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using pickertest::colleagues;
using pickertest::kPersonPath;
using servicetest::ServiceFixture;

namespace {

// Counts the tags row by row. A row that holds only the input gives 0, so {4, 0} means a full row
// with an empty one below.
QList<int> tagsPerRow(const CCYLineEdit &picker)
{
    QList<int> counts;
    for (CCYWidget *row : picker.rows())
        counts << row->tags().size();
    return counts;
}

// Collects the first argument of each emission, in the order they came.
QList<qint64> emitted(const QSignalSpy &spy)
{
    QList<qint64> ids;
    for (const QList<QVariant> &args : spy)
        ids << args.at(0).toLongLong();
    return ids;
}

// Reads the completer's source model, not its filtered completions, so a typed prefix does not
// shorten the list.
QStringList offered(const CCYLineEdit &picker)
{
    QStringList names;
    const QAbstractItemModel *model = picker.completer()->model();
    for (int i = 0; i < model->rowCount(); ++i)
        names << model->index(i, 0).data().toString();
    return names;
}

} // namespace

// Most tests set members, act on a tag, the input or the box, and compare the rows, the ids and
// the two signals for members and height. Rows and tags can be rebuilt by such a change, so the
// tests ask the picker for them again instead of keeping old pointers. The people come from
// colleagues(), with the ids 2001 to 2005.
class TestCyLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rowRoomDecidesRows_data();
    void rowRoomDecidesRows();
    void tagButtonRemovesAndRebuilds();
    void exclusionWaitsForCandidates();
    void readOnlyAndBack();
    void picksAndRepeatedPicks();
    void unknownIdStaysPickedUntilNamed();
    void clearedInputOffersEveryone();
    void clickOnTheBoxTypesBehindTheLastTag_data();
    void clickOnTheBoxTypesBehindTheLastTag();
    void screenshot();

private:
    ServiceFixture m_service;
};

void TestCyLineEdit::init()
{
    // Runs before every test function and data row. If it fails, Qt Test skips the test itself.
    QVERIFY(m_service.start());
}

void TestCyLineEdit::rowRoomDecidesRows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("people");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("height");
    QTest::newRow("482 px, three tags leave room") << 482 << 3 << QList<int> {3} << 44;
    // Four tags fit into 482 px but leave too little room to type behind them, so a second row
    // opens without a tag. Each row is 44 px high, which makes 88.
    QTest::newRow("482 px, the fourth opens a row") << 482 << 4 << QList<int> {4, 0} << 88;
    QTest::newRow("482 px, five") << 482 << 5 << QList<int> {4, 1} << 88;
    // A narrower picker takes three tags a row, so five people split into 3 and 2.
    QTest::newRow("382 px, three a row") << 382 << 5 << QList<int> {3, 2} << 88;
}

void TestCyLineEdit::rowRoomDecidesRows()
{
    QFETCH(int, width);
    QFETCH(int, people);
    QFETCH(QList<int>, rows);
    QFETCH(int, height);
    QList<qint64> ids;
    for (const PersonBean &bean : colleagues().mid(0, people))
        ids << bean.id;
    // Must be declared before the picker. Locals are destroyed in reverse order, so the picker
    // leaves its parent before the host deletes its children; the other way round it would be
    // deleted twice.
    QWidget host;
    CCYLineEdit picker(&host);
    picker.resize(width, 44);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy heights(&picker, &CCYLineEdit::signal_changedHeight);
    picker.setMembers(ids);
    QCOMPARE(tagsPerRow(picker), rows);
    QCOMPARE(picker.height(), height);
    // The height is announced even when it stays at 44, as with three tags. Only the last
    // announcement counts, since there may be several on the way.
    QCOMPARE(heights.last().at(0).toInt(), height);
    QCOMPARE(picker.memberIds(), ids);
    // Only the last row types.
    for (CCYWidget *row : picker.rows().mid(0, rows.size() - 1))
        QVERIFY(row->input()->isHidden());
}

void TestCyLineEdit::tagButtonRemovesAndRebuilds()
{
    QWidget host;
    CCYLineEdit picker(&host);
    picker.resize(482, 44);
    host.show();
    // The result is dropped: the call makes these people known, so the tags can be built with
    // their names.
    colleagues();
    picker.setMembers({2001, 2002, 2003, 2004, 2005});
    // The spies start after setMembers, so they record only what the removal causes.
    QSignalSpy added(&picker, &CCYLineEdit::signal_addMember);
    QSignalSpy heights(&picker, &CCYLineEdit::signal_changedHeight);
    CCYItem *tag = picker.rows().at(0)->tags().at(1);
    // Becomes null when the tag is destroyed. Deleting the tag during the click would destroy the
    // button while it is still sending its signal.
    QPointer<CCYItem> guard(tag);
    QTest::mouseClick(tag->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // A removal is reported through the same signal as a pick, with 0 instead of a person's id.
    QCOMPARE(emitted(added), QList<qint64> {0});
    QCOMPARE(picker.memberIds(), (QList<qint64> {2001, 2003, 2004, 2005}));
    // The tags move up: {4, 1} becomes {4, 0}. The fourth tag still leaves no room to type, so the
    // height stays at 88.
    QCOMPARE(tagsPerRow(picker), (QList<int> {4, 0}));
    QCOMPARE(heights.last().at(0).toInt(), 88);
    // The old tag goes once its click is over.
    QTRY_VERIFY(guard.isNull());
}

void TestCyLineEdit::exclusionWaitsForCandidates()
{
    CCYLineEdit picker;
    // The person to leave out is named before there is a list, so the picker has to remember the
    // id until candidates arrive.
    picker.fillCompleter(2003);
    QCOMPARE(picker.completer()->model()->rowCount(), 0);
    picker.loadCandidates(colleagues());
    QVERIFY(!offered(picker).contains(QStringLiteral("张伟")));
    QCOMPARE(offered(picker).size(), 4);
    // A later list leaves the same person out.
    picker.loadCandidates(colleagues().mid(1, 3));
    // The shorter list holds 2002, 2003 and 2004. Without 2003 two names remain.
    QCOMPARE(offered(picker), (QStringList {QStringLiteral("李强"), QStringLiteral("刘洋")}));
}

void TestCyLineEdit::readOnlyAndBack()
{
    colleagues();
    CCYLineEdit picker;
    picker.setMembers({2001, 2002});
    picker.setEditable(false);
    QVERIFY(!picker.isEnabled());
    // isHidden reads the widget's own flag, so it works on a picker that is never shown. isVisible
    // would be false in either form.
    QVERIFY(picker.rows().last()->input()->isHidden());
    QVERIFY(picker.findChild<QWidget *>(QStringLiteral("widget_back"))->styleSheet().contains("#ffffff"));
    for (CCYItem *tag : picker.rows().at(0)->tags()) {
        QVERIFY(!tag->isDeletable());
        QCOMPARE(tag->findChild<QLabel *>(QStringLiteral("label"))->minimumWidth(), 60);
        QVERIFY(tag->styleSheet().contains("border: 1px solid #f8f8f8"));
    }
    picker.setEditable(true);
    QVERIFY(picker.isEnabled());
    QVERIFY(!picker.rows().last()->input()->isHidden());
    QVERIFY(picker.findChild<QWidget *>(QStringLiteral("widget_back"))->styleSheet().contains("#dbdbdb"));
    for (CCYItem *tag : picker.rows().at(0)->tags()) {
        QVERIFY(tag->isDeletable());
        QVERIFY(tag->styleSheet().contains("border: 1px solid #dbdbdb"));
    }

    // The locked look keeps the picker enabled but lets nobody type or remove.
    picker.updateTags();
    QVERIFY(picker.isEnabled());
    QVERIFY(picker.rows().last()->input()->isHidden());
    QVERIFY(!picker.rows().at(0)->tags().at(0)->isDeletable());
}

void TestCyLineEdit::picksAndRepeatedPicks()
{
    CCYLineEdit picker;
    picker.loadCandidates(colleagues());
    QSignalSpy added(&picker, &CCYLineEdit::signal_addMember);
    QSignalSpy heights(&picker, &CCYLineEdit::signal_changedHeight);
    // Members set from code are not picks: signal_addMember stays silent, while the height is
    // announced once.
    picker.setMembers({2001});
    QCOMPARE(added.size(), 0);
    QCOMPARE(heights.size(), 1);
    QVERIFY(pickertest::pick(picker.rows().last()->input(), QStringLiteral("张")));
    QCOMPARE(emitted(added), QList<qint64> {2003});
    QCOMPARE(picker.memberIds(), (QList<qint64> {2001, 2003}));
    QVERIFY(picker.rows().last()->input()->text().isEmpty());
    // This person is 2001, already a member. There is no second tag and no signal, yet the input
    // is emptied as after a normal pick.
    QVERIFY(pickertest::pick(picker.rows().last()->input(), QStringLiteral("王")));
    QCOMPARE(added.size(), 1);
    QCOMPARE(picker.memberIds(), (QList<qint64> {2001, 2003}));
    QVERIFY(picker.rows().last()->input()->text().isEmpty());
}

void TestCyLineEdit::unknownIdStaysPickedUntilNamed()
{
    colleagues();
    // The answer has to be in place before setMembers, which sends its request at once.
    m_service.answer(kPersonPath, ServiceFixture::json(QVariantMap {{"id", 3005}, {"pname", "赵敏"}}));
    CCYLineEdit picker;
    picker.setMembers({2001, 3005});
    QCOMPARE(picker.memberIds(), (QList<qint64> {2001, 3005}));
    QCOMPARE(picker.rows().at(0)->tags().at(1)->toolTip(), QStringLiteral("3005"));
    // One request for two ids: 2001 is already known, so only 3005 is asked for.
    QCOMPARE(m_service.requestsTo(kPersonPath).size(), 1);
    // Polled while the tags may be rebuilt. value(1) gives null when there is no second tag, where
    // at(1) would fail an assertion.
    QTRY_COMPARE(
        picker.rows().at(0)->tags().value(1) ? picker.rows().at(0)->tags().at(1)->toolTip() : QString(),
        QStringLiteral("赵敏"));
    // Removing another person keeps it.
    picker.onDeleteItem(2001);
    QCOMPARE(picker.memberIds(), QList<qint64> {3005});
}

void TestCyLineEdit::clearedInputOffersEveryone()
{
    CCYLineEdit picker;
    picker.loadCandidates(colleagues());
    CLineEdit *field = picker.rows().last()->input();
    field->setText(QStringLiteral("刘"));
    // Set by hand, because setText from code does not start completion the way typing does.
    picker.completer()->setCompletionPrefix(QStringLiteral("刘"));
    QCOMPARE(picker.completer()->completionCount(), 1);
    // Clearing must also reset the prefix. Otherwise the completer would go on offering one person
    // instead of all five.
    field->clear();
    QCOMPARE(picker.completer()->completionCount(), 5);
}

void TestCyLineEdit::clickOnTheBoxTypesBehindTheLastTag_data()
{
    QTest::addColumn<QList<qint64>>("members");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("types");
    QTest::newRow("empty: the free end of the row") << QList<qint64> {} << 0 << false << true;
    // Four tags fill the first row and the input moves to the second, so a click on row 0 must
    // reach a field in another row. 2004 is left out because the test picks that person later.
    QTest::newRow("two rows: the end of the full first row")
        << QList<qint64> {2001, 2002, 2003, 2005} << 0 << false << true;
    QTest::newRow("locked: nothing to type into") << QList<qint64> {2001} << 0 << true << false;
}

void TestCyLineEdit::clickOnTheBoxTypesBehindTheLastTag()
{
    QFETCH(QList<qint64>, members);
    QFETCH(int, clickedRow);
    QFETCH(bool, locked);
    QFETCH(bool, types);
    QWidget host;
    // Holds the focus before the click, so a change of focus, or the lack of one, can be seen.
    auto *other = new QLineEdit(&host);
    other->move(0, 200);
    CCYLineEdit picker(&host);
    picker.resize(482, 44);
    host.resize(500, 240);
    host.show();
    host.activateWindow();
    // Only the active window can hold the keyboard focus, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    picker.loadCandidates(colleagues());
    picker.setMembers(members);
    if (locked)
        picker.updateTags();
    other->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), other);

    CCYWidget *row = picker.rows().at(clickedRow);
    // A point 3 px from the right edge of the row, translated into the picker's coordinates
    // because the click is sent to the picker.
    const QPoint freeEnd = row->mapTo(&picker, QPoint(row->width() - 3, row->height() / 2));
    // The point must lie outside the input. A click on the input itself would take the focus
    // without any help from the picker.
    QVERIFY(picker.childAt(freeEnd) != row->input());
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, freeEnd);
    CLineEdit *field = picker.rows().last()->input();
    // Compares with the expected outcome, so the locked case checks that the field did not get the
    // focus.
    QCOMPARE(QApplication::focusWidget() == field, types);
    if (!types) {
        QCOMPARE(QApplication::focusWidget(), other);
        return;
    }
    // What the person types next goes into the field and is offered.
    QTest::sendKeyEvent(
        QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("刘"), Qt::NoModifier);
    QCOMPARE(field->text(), QStringLiteral("刘"));
    QVERIFY(pickertest::pick(field, QStringLiteral("刘")));
    // The new pick goes to the end of the list, behind the members set before.
    QCOMPARE(picker.memberIds().last(), qint64(2004));
}

void TestCyLineEdit::screenshot()
{
    QList<qint64> ids;
    for (const PersonBean &bean : colleagues())
        ids << bean.id;
    QWidget host;
    // The picker is 482 px wide with 10 px on each side. Five people make two rows, and 10 + 88 =
    // 98 fits into 120.
    host.resize(502, 120);
    CCYLineEdit picker(&host);
    picker.move(10, 10);
    picker.resize(482, 44);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    picker.setMembers(ids);
    QVERIFY(orvtest::saveWindowShot(&host, QStringLiteral("projects_cylineedit")));
}

ORV_TEST_CLASS(TestCyLineEdit, "net");

#include "tst_ccylineedit.moc"
