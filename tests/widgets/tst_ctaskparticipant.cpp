// The participant picker: where chips and the search field go in the grid,
// the maximum that hides the search field, picks through the completer,
// duplicates, the rebuild after a removal (people the user manager does not
// hold keep their place and show their id until named) and the read-only form.
#include <widgets/datawidgets/pickers/ctaskparticipant.h>

#include "pickerpeople.h"

#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/inputs/clineedit.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using pickertest::colleagues;
using pickertest::kPersonPath;
using pickertest::person;
using servicetest::ServiceFixture;

namespace {

// Looked up anew at each call, so a rebuild of the form cannot leave a test with an old pointer.
// Null if the form has no such field.
CLineEdit *searchField(CTaskParticipant &picker)
{
    return picker.findChild<CLineEdit *>(QStringLiteral("lineEdit"));
}

// Returns x as column and y as row, the reverse of the order getItemPosition() uses. A widget that
// is not in the grid gives (-1, -1), as the index is then -1 and the variables keep their start
// values.
QPoint cellOf(CTaskParticipant &picker, QWidget *widget)
{
    auto *grid = picker.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return QPoint(column, row);
}

// Keeps the order of the chips and any repeated id, unlike memberIds(), which lists a person once.
QList<qint64> chipIds(CTaskParticipant &picker)
{
    QList<qint64> ids;
    for (CParticipantItem *chip : picker.chips())
        ids << chip->userId();
    return ids;
}

// The name is read from the tooltip of the chip's label, not from its text.
QString chipName(CParticipantItem *chip)
{
    return chip->findChild<QLabel *>(QStringLiteral("label"))->toolTip();
}

QList<qint64> emitted(const QSignalSpy &spy)
{
    QList<qint64> ids;
    for (const QList<QVariant> &args : spy)
        ids << args.at(0).toLongLong();
    return ids;
}

} // namespace

class TestTaskParticipant : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void searchFieldFollowsTheChips_data();
    void searchFieldFollowsTheChips();
    void maximumHidesAndRemovalShowsTheSearchField();
    void picksGrowTheFormAndSkipChosenPeople();
    void addedTwiceShowsOneChip();
    void removalRebuildsTheOthersInOrder();
    void unheldPersonKeepsPlaceAfterRemoval();
    void personByIdShowsTheGivenNameUntilKnown();
    void readOnlyHidesDeleteButtons();
    void clearedSearchOffersEveryone();
    void screenshot();

private:
    // One fixture serves the whole class, and init() starts it before every test and data row. The
    // request counts of 1 checked below need nothing carried over from an earlier test.
    servicetest::ServiceFixture m_service;
};

void TestTaskParticipant::init()
{
    // When this check fails, Qt Test skips the test function instead of running it without a
    // service.
    QVERIFY(m_service.start());
}

void TestTaskParticipant::searchFieldFollowsTheChips_data()
{
    QTest::addColumn<int>("chips");
    QTest::addColumn<QPoint>("field"); // column, row
    // The field takes the cell after the last chip in rows of four, at column n % 4 and row n / 4:
    // three chips put it at (3, 0), four at (0, 1), five at (1, 1).
    QTest::newRow("empty") << 0 << QPoint(0, 0);
    QTest::newRow("three") << 3 << QPoint(3, 0);
    QTest::newRow("fourth opens row 1") << 4 << QPoint(0, 1);
    QTest::newRow("fifth takes that cell") << 5 << QPoint(1, 1);
}

void TestTaskParticipant::searchFieldFollowsTheChips()
{
    QFETCH(int, chips);
    QFETCH(QPoint, field);
    const QList<PersonBean> people = colleagues();
    CTaskParticipant picker;
    for (int i = 0; i < chips; ++i)
        picker.addParticipant(people.at(i));
    QCOMPARE(cellOf(picker, searchField(picker)), field);
    const QList<CParticipantItem *> shown = picker.chips();
    QCOMPARE(shown.size(), chips);
    for (int i = 0; i < chips; ++i)
        QCOMPARE(cellOf(picker, shown.at(i)), QPoint(i % 4, i / 4));
    // Without setMaxCount() even five chips leave the field available. The picker is never shown,
    // so isVisible() would be false in any case; isHidden() tells whether the field itself was
    // hidden.
    QVERIFY(!searchField(picker)->isHidden());
}

void TestTaskParticipant::maximumHidesAndRemovalShowsTheSearchField()
{
    const QList<PersonBean> people = colleagues();
    CTaskParticipant picker;
    // One chip reaches this maximum, so the field goes away with the first person and must return
    // when that chip is removed.
    picker.setMaxCount(1);
    picker.addParticipant(people.at(0));
    QVERIFY(searchField(picker)->isHidden());
    QTest::mouseClick(
        picker.chips().at(0)->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY(!searchField(picker)->isHidden());
    QVERIFY(picker.memberIds().isEmpty());
    QVERIFY(picker.chips().isEmpty());
}

void TestTaskParticipant::picksGrowTheFormAndSkipChosenPeople()
{
    const QList<PersonBean> people = colleagues();
    CTaskParticipant picker;
    // Fills the completer that pick() chooses from, so it has to come before the first pick.
    picker.loadCandidates(people);
    QSignalSpy added(&picker, &CTaskParticipant::signal_addMember);
    for (const PersonBean &bean : people.mid(0, 4))
        QVERIFY(pickertest::pick(searchField(picker), bean.pname));
    QCOMPARE(picker.memberIds(), (QList<qint64> {2001, 2002, 2003, 2004}));
    // Each pick is reported once, in the order of picking.
    QCOMPARE(emitted(added), picker.memberIds());
    // Four chips fill the first row and push the search field into a second one, so the form must
    // have grown to hold both.
    QVERIFY(picker.minimumHeight() >= 72);

    // Taking a chosen person again adds nothing and leaves the field empty.
    QVERIFY(pickertest::pick(searchField(picker), people.at(1).pname));
    QCOMPARE(picker.memberIds().size(), 4);
    QCOMPARE(picker.chips().size(), 4);
    QCOMPARE(added.size(), 4);
    QVERIFY(searchField(picker)->text().isEmpty());
}

void TestTaskParticipant::addedTwiceShowsOneChip()
{
    const QList<PersonBean> people = colleagues();
    CTaskParticipant picker;
    picker.addParticipant(people.at(0));
    picker.addParticipant(people.at(0));
    QCOMPARE(picker.chips().size(), 1);

    // A person the user picked and the owner adds again shows twice but is
    // chosen once.
    picker.loadCandidates(people);
    QVERIFY(pickertest::pick(searchField(picker), people.at(1).pname));
    picker.addParticipant(people.at(1));
    // The chips are 2001 added, 2002 picked and 2002 added again, while memberIds() holds 2001 and
    // 2002. Do not use the number of chips as the number of members.
    QCOMPARE(picker.chips().size(), 3);
    QCOMPARE(picker.memberIds(), (QList<qint64> {2001, 2002}));

    // Someone the user manager does not know yet, given twice by id, and
    // no one (id 0): one more chip, asked for once.
    m_service.answer(kPersonPath, ServiceFixture::json(QVariantMap {{"id", 9003}, {"pname", "孙八"}}));
    picker.addParticipantById(9003, QStringLiteral("孙总"));
    picker.addParticipantById(9003, QStringLiteral("孙总"));
    picker.addParticipantById(0, QString());
    // Three chips from before plus one for 9003; its second call and the call with id 0 add none.
    QCOMPARE(picker.chips().size(), 4);
    QCOMPARE(chipIds(picker).count(9003), 1);
    QVERIFY(!chipIds(picker).contains(0));
}

void TestTaskParticipant::removalRebuildsTheOthersInOrder()
{
    const QList<PersonBean> people = colleagues();
    CTaskParticipant picker;
    for (const PersonBean &bean : people.mid(0, 3))
        picker.addParticipant(bean);
    // Set up after the three people are added, so it records only what the removal causes.
    QSignalSpy added(&picker, &CTaskParticipant::signal_addMember);
    QTest::mouseClick(
        picker.chips().at(1)->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // Removing 2002 adds the remaining people again, and each is reported like a new pick,
    // followed by a 0. A listener to signal_addMember therefore has to cope with ids it already
    // knows and with 0.
    QCOMPARE(emitted(added), (QList<qint64> {2001, 2003, 0}));
    QCOMPARE(chipIds(picker), (QList<qint64> {2001, 2003}));
    QCOMPARE(picker.memberIds(), (QList<qint64> {2001, 2003}));
    QCOMPARE(cellOf(picker, searchField(picker)), QPoint(2, 0));
    // What is left on screen once the old chips are gone: the two chips
    // and the search field.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(searchField(picker));
    QList<qint64> onScreen;
    // Searches the real child widgets rather than the picker's own list, so an old chip left
    // behind would show up. Their order is not part of the check, hence the sort.
    for (CParticipantItem *chip : picker.findChildren<CParticipantItem *>()) {
        if (!chip->isHidden())
            onScreen << chip->userId();
    }
    std::sort(onScreen.begin(), onScreen.end());
    QCOMPARE(onScreen, (QList<qint64> {2001, 2003}));
}

void TestTaskParticipant::unheldPersonKeepsPlaceAfterRemoval()
{
    const QList<PersonBean> people = colleagues();
    CTaskParticipant picker;
    picker.addParticipant(people.at(0));
    // 9001 is not among the colleagues, so the rebuild after a removal cannot find this person in
    // the user manager.
    picker.addParticipant(person(9001, QStringLiteral("外部顾问")));
    picker.addParticipant(people.at(2));
    // Prepared before the removal, because the rebuild is what asks for the missing name.
    m_service.answer(kPersonPath, ServiceFixture::json(QVariantMap {{"id", 9001}, {"pname", "顾问赵敏"}}));
    // Calls the removal slot with the user id directly, in place of a click on the chip's button.
    picker.onDeleteItem(2001);
    QCOMPARE(picker.memberIds(), (QList<qint64> {9001, 2003}));
    // Shown by its id, so that it can be seen and removed, until its name
    // arrives.
    QCOMPARE(chipIds(picker), (QList<qint64> {9001, 2003}));
    // The name given when the person was added is not kept through the rebuild, so the id is shown
    // at first.
    QCOMPARE(chipName(picker.chips().at(0)), QStringLiteral("9001"));
    // The reply arrives on the event loop, so the check is repeated until the name changes or the
    // time runs out.
    QTRY_COMPARE(chipName(picker.chips().at(0)), QStringLiteral("顾问赵敏"));
    // Only 9001 needed a request; 2003 was rebuilt from what the user manager holds.
    QCOMPARE(m_service.requestsTo(kPersonPath).size(), 1);
}

// The executor of a task is often someone the user manager has not met yet.
void TestTaskParticipant::personByIdShowsTheGivenNameUntilKnown()
{
    m_service.answer(kPersonPath, ServiceFixture::json(QVariantMap {{"id", 9002}, {"pname", "钱七"}}));
    CTaskParticipant picker;
    picker.setMaxCount(1);
    picker.addParticipantById(9002, QStringLiteral("钱总"));
    QCOMPARE(picker.memberIds(), QList<qint64> {9002});
    QCOMPARE(chipIds(picker), QList<qint64> {9002});
    QCOMPARE(chipName(picker.chips().at(0)), QStringLiteral("钱总"));
    // A person known only by id counts towards the maximum at once, before the reply arrives.
    QVERIFY(searchField(picker)->isHidden());
    // The name from the service replaces the one the caller gave.
    QTRY_COMPARE(chipName(picker.chips().at(0)), QStringLiteral("钱七"));
    // Known people need no request.
    picker.reset();
    picker.addParticipantById(colleagues().at(1).id, QString());
    QCOMPARE(chipIds(picker), QList<qint64> {colleagues().at(1).id});
    // Still the single request made for 9002; the colleague added after reset() caused none.
    QCOMPARE(m_service.requestsTo(kPersonPath).size(), 1);
}

void TestTaskParticipant::readOnlyHidesDeleteButtons()
{
    const QList<PersonBean> people = colleagues();
    CTaskParticipant picker;
    TaskMemberBean member;
    member.resourceId = 2002;
    member.personName = QStringLiteral("李强");
    picker.addPerson(member);
    picker.addParticipant(people.at(0));
    // Called after both chips exist, one from a task member and one from a person. It disables the
    // whole picker and must hide the delete button on either kind.
    picker.setEditable(false);
    QVERIFY(!picker.isEnabled());
    for (CParticipantItem *chip : picker.chips())
        QVERIFY(chip->findChild<QPushButton *>(QStringLiteral("pushButton"))->isHidden());
    QVERIFY(picker.styleSheet().contains(QStringLiteral("#ffffff")));
}

void TestTaskParticipant::clearedSearchOffersEveryone()
{
    CTaskParticipant picker;
    picker.loadCandidates(colleagues());
    CLineEdit *field = searchField(picker);
    field->setText(QStringLiteral("王"));
    // QLineEdit updates its completer for typed keys, not for setText(), so the prefix is set by
    // hand. It narrows the five people to one.
    picker.completer()->setCompletionPrefix(QStringLiteral("王"));
    QCOMPARE(picker.completer()->completionCount(), 1);
    // Clearing from code must reset the prefix too; otherwise the list would still offer only the
    // one match.
    field->clear();
    QCOMPARE(picker.completer()->completionCount(), 5);
}

void TestTaskParticipant::screenshot()
{
    const QList<PersonBean> people = colleagues();
    QWidget host;
    host.resize(500, 120);
    // Declared after host, so it is destroyed first and has left its parent before host deletes
    // its children. The other order would delete this stack object twice.
    CTaskParticipant picker(&host);
    picker.move(10, 10);
    picker.resize(467, 80);
    picker.loadCandidates(people);
    // Five chips plus the search field fill two rows, so the picture shows the wrapped layout.
    for (const PersonBean &bean : people)
        picker.addParticipant(bean);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(orvtest::saveWindowShot(&host, QStringLiteral("projects_taskparticipant")));
}

ORV_TEST_CLASS(TestTaskParticipant, "net");

#include "tst_ctaskparticipant.moc"
