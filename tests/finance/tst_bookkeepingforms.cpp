// A bookkeeping entry as a person enters it, through the live local service:
// the project's bookkeeping tab opens "新建账目", the page of the kind is
// filled (category, amount, day in the calendar, participants from the
// completer, remarks typed), saved, and the entry is read back from the
// tab's table and from its details window; then edited there and read back
// again; the company's project overview lists it with its participants.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <data/projects/cprojectmanager.h>
#include <finance/accounts/czmtjwidget.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cfytypewidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/entryrowdelegate.h>
#include <finance/bookkeeping/financeclock.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/datawidgets/pickers/ccyitem.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/datawidgets/pickers/ccywidget.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/clistwidget.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace formsteps;

namespace {

// 智慧展厅建设 of the seeded company: the seeded user administers it.
constexpr qint64 kProject = 4000041;
// Ids from the seeded data. The tests wait for the picker's button with such an id, so a seed
// without one of them ends in a timed-out wait, not in a wrong text.
constexpr qint64 kTravel = 9510001; // 交通, an expenditure category
constexpr qint64 kMeals = 9510004; // 餐饮
constexpr qint64 kReceipts = 9510011; // 项目回款, an income category

// The day the finance clock reports while this class runs; initTestCase installs it, so what the
// forms take for today does not hang on the machine's date.
const QDate kToday(2026, 12, 18);

// One row of the tab's table as text, in the order of its columns. tableRow fills it by position,
// so a field moved here would receive another column's text.
struct Shown
{
    QString kind;
    QString creator;
    QString day;
    QString category;
    QString amount;
    QString participants;
};

// Takes the texts from the row delegate's cells, since the row is painted and has no labels to
// read. An id without a row, or a row without exactly six cells, gives a Shown of empty strings,
// so the caller's comparison fails with a readable message.
Shown tableRow(CZmTableWidget *table, qint64 id)
{
    QListWidgetItem *item = table->rowItem(id);
    if (!item)
        return {};
    const QModelIndex index = table->listWidget()->model()->index(table->listWidget()->row(item), 0);
    const QVector<EntryRowDelegate::Cell> cells = table->rowDelegate()->cellsIn(table->listWidget(), index);
    // Guards the at() calls below, which must stay within range.
    if (cells.size() != 6)
        return {};
    return {cells.at(0).fullText, cells.at(1).fullText, cells.at(2).fullText, cells.at(3).fullText,
        cells.at(4).fullText, cells.at(5).fullText};
}

// The picker spreads its tags over several rows. Walking row by row and tag by tag gives one list
// in display order, however the tags happen to wrap.
QStringList tagNames(CCYLineEdit *picker)
{
    QStringList names;
    for (CCYWidget *row : picker->rows()) {
        for (CCYItem *tag : row->tags())
            names << tag->name();
    }
    return names;
}

// The project overview's accounts tab, shown and filled for the project.
bool showOverview(CZMTJWidget &overview, qint64 project)
{
    overview.resize(660, 600);
    overview.show();
    // The spy has to exist before setProjectId sets the loading off. The answer alone is not
    // enough: the list is rebuilt after it, so the second wait holds until no rebuild is pending.
    // If the answer does not come within ten seconds, that second wait is skipped and the result
    // is false.
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_accountlist);
    overview.setProjectId(project);
    return listed.wait(10000) && QTest::qWaitFor([&overview] { return !overview.rebuildPending(); });
}

// The texts an overview row paints, column by column.
QStringList overviewRow(CZMTJWidget &overview, int row)
{
    QStringList texts;
    for (const EntryRowDelegate::Cell &cell :
        overview.rowDelegate()->cellsIn(overview.list(), overview.list()->model()->index(row, 0)))
        texts << cell.fullText;
    return texts;
}

// Types into the input of the last row. The rows are fetched anew on each call, because tags
// picked earlier may have changed which row is the last.
bool pickParticipant(CBjzmWidget *editor, const QString &name)
{
    CCYLineEdit *picker = editor->participantPicker();
    return pick(picker->rows().last()->input(), name);
}

// The remarks field as it shows: the text a person reads, and whether any
// of it is drawn in bold (markup taken as formatting).
bool anyBold(CLimitTextEdit *remarks)
{
    QTextDocument *document = remarks->textEdit()->document();
    // Formatting belongs to the fragments inside a block, so each fragment is looked at. If
    // "<b>lunch</b> team" were taken as HTML, "lunch" would be a fragment of bold weight; as plain
    // text, the tags are ordinary characters of normal weight.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontWeight() > QFont::Normal)
                return true;
        }
    }
    return false;
}

} // namespace

// All tests share one live service, started once in initTestCase, and nothing here resets its
// store between them. Entries saved by one test are still there for the next, so each test finds
// its own entry by id and not by position or count.
class TestBookkeepingForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // Returns the page it was given, or nullptr when a step times out, so callers can put the call
    // straight into QVERIFY. Order matters: the project is set before the tab turns active, and
    // the spy is in place before the activation whose list answer it awaits.
    CProjectJzPage *openTab(CProjectJzPage &page)
    {
        page.resize(1100, 700);
        page.setProjectId(kProject);
        page.show();
        QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_getxmzmlist);
        page.setTabActive(true);
        if (!listed.wait(10000) || !m_live.settle())
            return nullptr;
        return QTest::qWaitFor([&page] { return !page.table()->rebuildPending(); }) ? &page : nullptr;
    }

    // 新建账目's dialog, once its three drafts (one per kind) have come.
    CXjzmWidget *openNewEntry(CProjectJzPage &page)
    {
        page.button(QStringLiteral("xjzmButton"))->click();
        CXjzmWidget *dialog = waitForPopup<CXjzmWidget>();
        // The tests read a page's accountRecord().id before they save anything, and that id is
        // there only once the draft of its kind has come. Waiting for all three lets a test use
        // whichever page it wants.
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->draftCount() == 3; }, 10000))
            return nullptr;
        return m_live.settle() ? dialog : nullptr;
    }

    // The details window of an entry, loaded.
    CZmxqWidget *openDetails(CProjectJzPage &page, qint64 id)
    {
        // Calls the table's slot with the id, so the row need not be scrolled into view or hit at
        // a painted position. The window is handed out only after its loading display is gone;
        // before that its fields may not hold the entry yet.
        page.table()->onZmxqClicked(id);
        CZmxqWidget *details = waitForPopup<CZmxqWidget>();
        if (!details || !QTest::qWaitFor([details] { return !details->loadingShown(); }, 10000))
            return nullptr;
        return m_live.settle() ? details : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Set before any page is made. cleanupTestCase passes nullptr to take it out again, so
        // test classes run later in the same process do not inherit this date.
        financeclock::setTodayForTesting([] { return kToday; });
        QVERIFY(m_live.start());
    }
    void init()
    {
        // Runs before each test function and each data row. The project's detail is requested and
        // answered first, so the pages opened afterwards do not race with it; when it fails, Qt
        // Test skips the test itself.
        QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
        CProjectManager::instance()->GetProjectDetail(kProject);
        QVERIFY(detail.wait(10000));
        QVERIFY(m_live.settle());
    }
    // Qt Test calls this after a failed check too, so a dialog left open by an early return is not
    // found by the next test's waitForPopup.
    void cleanup() { closePopups(); }
    void cleanupTestCase() { financeclock::setTodayForTesting(nullptr); }

    void aNewEntryComesBackAsTyped_data()
    {
        // The kind number also selects the dialog's tab and page: 0 expenditure, 1 income, 2
        // contract amount. A category of 0 means that none is picked.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("participants");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<QString>("categoryText");
        QTest::addColumn<QString>("amountText");
        QTest::addColumn<QString>("participantsText"); // in the project's member order

        // January 1 is a day that shows zone errors: its start at UTC+8 is 16:00 UTC on December
        // 31, so a conversion in the wrong zone would show the year before. The typed 86.5 has to
        // come back with two decimals, as 86.50.
        QTest::newRow("expenditure, markup in the remarks")
            << 0 << kMeals << "86.5" << QDate(2026, 1, 1) << QStringList {"林雨桐", "王建国"}
            << "<b>lunch</b> team"
            << "支出"
            << "餐饮"
            << "86.50"
            << "林雨桐 王建国 ";
        // U+FEFF at the front is invisible and easily dropped by text decoding, the taxi lies
        // outside the 16-bit range and takes two QChars, and & is special in markup. All three
        // have to survive.
        QTest::newRow("expenditure, emoji and a leading BOM")
            << 0 << kTravel << "0.01" << kToday << QStringList {"袁媛"}
            << QStringLiteral("\uFEFF打车去机场 🚕 & 回程") << "支出"
            << "交通"
            << "0.01"
            << "袁媛 ";
        // The names are picked in another order than they are shown in: 曾雨萱 is picked first but
        // expected last. The amount is typed without decimals and expected as 150000.00, and the
        // remarks are one character repeated 100 times.
        QTest::newRow("income, the last day of a year")
            << 1 << kReceipts << "150000" << QDate(2025, 12, 31) << QStringList {"曾雨萱", "黄俊杰", "罗文博"}
            << QString(100, QChar(0x8d26)) << "收入"
            << "项目回款"
            << "150000.00"
            << "黄俊杰 罗文博 曾雨萱 ";
        // With category 0 the test skips the category picker, and the table has to show "--" in
        // that column.
        QTest::newRow("contract amount, no category")
            << 2 << qint64(0) << "9999999.99" << QDate(2026, 6, 30) << QStringList {"唐雪梅"} << "合同第三期"
            << "合同金额"
            << "--"
            << "9999999.99"
            << "唐雪梅 ";
    }
    void aNewEntryComesBackAsTyped()
    {
        QFETCH(int, kind);
        QFETCH(qint64, category);
        QFETCH(QString, amount);
        QFETCH(QDate, day);
        QFETCH(QStringList, participants);
        QFETCH(QString, remarks);
        QFETCH(QString, kindText);
        QFETCH(QString, categoryText);
        QFETCH(QString, amountText);
        QFETCH(QString, participantsText);

        CProjectJzPage page;
        QVERIFY(openTab(page));
        CXjzmWidget *dialog = openNewEntry(page);
        QVERIFY(dialog);
        dialog->tabButton(kind)->click();
        CBjzmWidget *editor = dialog->page(kind);
        QVERIFY(editor->isVisible());
        // The draft's id stays the id of the saved entry. It is read now because the dialog closes
        // on saving, and it is the key used below for the table, the details window and the store.
        const qint64 id = editor->accountRecord().id;
        QVERIFY(id != 0);

        if (category != 0) {
            // The category buttons come with a list answer and may not be there yet when the page
            // shows, hence the retrying check before the click.
            QTRY_VERIFY(editor->categoryPicker()->button(category));
            editor->categoryPicker()->button(category)->typeButton()->click();
            QCOMPARE(editor->categoryPicker()->checkedId(), category);
        }
        typeInto(editor->amountEdit(), amount);
        QVERIFY(pickDay(editor->dateEdit(), day));
        for (const QString &name : participants)
            QVERIFY2(pickParticipant(editor, name), qPrintable(name));
        typeInto(editor->remarksEdit()->textEdit(), remarks);
        // Compared before saving, so that a character lost while typing is told apart from one
        // lost on the way to the service and back.
        QCOMPARE(editor->remarksEdit()->toPlainText(), remarks);

        // The signal's first argument is the result of the save, 0 for success. The spy is set up
        // before the click that starts it.
        QSignalSpy saved(editor, &CBjzmWidget::signal_clicked);
        qobject_cast<QPushButton *>(editor->part(QStringLiteral("saveButton")))->click();
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first().first().toLongLong(), qint64(0));
        QVERIFY(waitClosed(dialog));
        QVERIFY(m_live.settle());

        // The tab's table lists it as entered.
        QTRY_VERIFY(page.table()->rowItem(id));
        // A row item can exist while a rebuild is still due; its cells are read only after that
        // has run.
        QTRY_VERIFY(!page.table()->rebuildPending());
        const Shown row = tableRow(page.table(), id);
        QCOMPARE(row.kind, kindText);
        QCOMPARE(row.creator, QStringLiteral("陈思远"));
        QCOMPARE(row.day, day.toString(Qt::ISODate));
        QCOMPARE(row.category, categoryText);
        QCOMPARE(row.amount, amountText);
        QCOMPARE(row.participants, participantsText);

        // The tab's filter on that one day lists it.
        QVERIFY(pickDay(page.startDateEdit(), day));
        QVERIFY(pickDay(page.endDateEdit(), day));
        // Made after both days are picked, so that only an answer arriving from here on ends the
        // wait. With the same day as start and end, the filter has to include both bounds.
        QSignalSpy filtered(CExpenseManager::instance(), &CExpenseManager::signal_getxmzmlist);
        page.button(QStringLiteral("ckButton"))->click();
        QVERIFY(filtered.wait(10000));
        QTRY_VERIFY(!page.table()->rebuildPending());
        QVERIFY(page.table()->rowItem(id));
        // Finding the entry would also succeed with no filtering at all; checking the day of each
        // listed row shows that the other days were left out.
        for (qint64 listed : page.table()->rowOrder())
            QCOMPARE(tableRow(page.table(), listed).day, day.toString(Qt::ISODate));

        // Its details show every field as typed.
        CZmxqWidget *details = openDetails(page, id);
        QVERIFY(details);
        CBjzmWidget *shown = details->editor();
        QCOMPARE(shown->kind(), kind);
        QCOMPARE(shown->amountLabel()->text(), amountText);
        // Read through the "text" property, so the check does not depend on the widget class
        // behind this part.
        QCOMPARE(
            shown->part(QStringLiteral("cksjlabel"))->property("text").toString(), day.toString(Qt::ISODate));
        QCOMPARE(shown->dateEdit()->date(), day);
        if (category != 0)
            QCOMPARE(shown->categoryView()->nameLabel()->text(), categoryText);
        // The table's text ends each name with a space, the last one too. Joining gives "林雨桐 王建国",
        // and the added space makes it equal to the expected "林雨桐 王建国 ".
        QCOMPARE(
            tagNames(shown->participantPicker()).join(QLatin1Char(' ')) + QLatin1Char(' '), participantsText);
        QVERIFY(!anyBold(shown->remarksEdit()));
        // The service keeps the picked day as its start at UTC+8.
        const QVariantMap stored = m_live.store().row(QStringLiteral("accountRecord"), id);
        // For 2026-01-01 this is 2025-12-31 16:00 UTC, or 1767196800000 milliseconds.
        QCOMPARE(stored.value(QStringLiteral("accountDate")).toLongLong(),
            serviceDayStart(day).toMSecsSinceEpoch());
        // The store and the details window are compared separately: if only the second check
        // fails, the text was saved whole and changed while being shown.
        QCOMPARE(stored.value(QStringLiteral("remarks")).toString(), remarks);
        QCOMPARE(shown->remarksEdit()->toPlainText(), remarks);
    }

    // The project overview of each project with entries names who took
    // part in every entry, the seeded ones too.
    void everyOverviewRowNamesItsParticipants()
    {
        QSet<qint64> projects;
        for (const QVariantMap &entry : m_live.store().rows(QStringLiteral("accountRecord"))) {
            // Drafts are left out, so a project that has nothing but drafts is not visited and
            // cannot fail the check for a non-empty list.
            if (!entry.value(QStringLiteral("_draft")).toBool())
                projects.insert(entry.value(QStringLiteral("taskId")).toLongLong());
        }
        // Keeps the loop from passing with little or nothing to look at.
        QVERIFY(projects.size() >= 5);
        for (qint64 project : qAsConst(projects)) {
            CZMTJWidget overview;
            QVERIFY(showOverview(overview, project));
            QVERIFY(overview.list()->count() > 0);
            // value(5) gives an empty string when a row has fewer than six columns, so a missing
            // participants cell fails just like a blank one. The message names the project and the
            // entry, since one test covers them all.
            for (int row = 0; row < overview.list()->count(); ++row)
                QVERIFY2(!overviewRow(overview, row).value(5).trimmed().isEmpty(),
                    qPrintable(
                        QStringLiteral("project %1, entry %2").arg(project).arg(overview.rowEntry(row).id)));
        }
    }

    // A contract amount edited in its details window stays without a
    // category (it was given the category the shared picker held).
    void anEditedContractAmountKeepsNoCategory()
    {
        CProjectJzPage page;
        QVERIFY(openTab(page));
        CXjzmWidget *dialog = openNewEntry(page);
        QVERIFY(dialog);
        dialog->tabButton(2)->click();
        CBjzmWidget *editor = dialog->page(2);
        const qint64 id = editor->accountRecord().id;
        typeInto(editor->amountEdit(), QStringLiteral("1234.56"));
        typeInto(editor->remarksEdit()->textEdit(), QStringLiteral("合同"));
        QSignalSpy saved(editor, &CBjzmWidget::signal_clicked);
        qobject_cast<QPushButton *>(editor->part(QStringLiteral("saveButton")))->click();
        QVERIFY(saved.wait(10000));
        QVERIFY(waitClosed(dialog));
        QVERIFY(m_live.settle());

        CZmxqWidget *details = openDetails(page, id);
        QVERIFY(details);
        CBjzmWidget *shown = details->editor();
        qobject_cast<QPushButton *>(shown->part(QStringLiteral("editButton")))->click();
        QCOMPARE(shown->editState(), 1);
        // The save must happen while the shared picker holds categories. Without this wait it
        // might still be empty, and the test would pass without trying the case it is for.
        QTRY_VERIFY(shown->categoryPicker()->button(kTravel));
        QTextEdit *note = shown->remarksEdit()->textEdit();
        note->setFocus();
        // The cursor goes to the end so that the typed text follows what is there: 合同 and 第二期 are
        // expected in the store as 合同第二期.
        note->moveCursor(QTextCursor::End);
        typeText(note, QStringLiteral("第二期"));
        QSignalSpy edited(shown, &CBjzmWidget::signal_clicked);
        qobject_cast<QPushButton *>(shown->part(QStringLiteral("saveButton")))->click();
        QVERIFY(edited.wait(10000));
        QVERIFY(m_live.settle());
        details->close();
        QVERIFY(waitClosed(details));
        closePopups();

        const QVariantMap stored = m_live.store().row(QStringLiteral("accountRecord"), id);
        QCOMPARE(stored.value(QStringLiteral("remarks")).toString(), QStringLiteral("合同第二期"));
        // Checked in the store and in the table below, because "--" on screen alone would not
        // prove that no category id was saved.
        QCOMPARE(stored.value(QStringLiteral("consumptionId")).toLongLong(), qint64(0));
        QTRY_VERIFY(!page.table()->rebuildPending());
        QCOMPARE(tableRow(page.table(), id).category, QStringLiteral("--"));
    }

    // An entry edited in its details window keeps what was typed, markup
    // in the remarks too, and drops the participant taken away.
    void anEditedEntryComesBackAsTyped()
    {
        CProjectJzPage page;
        QVERIFY(openTab(page));
        CXjzmWidget *dialog = openNewEntry(page);
        QVERIFY(dialog);
        CBjzmWidget *editor = dialog->page(0);
        const qint64 id = editor->accountRecord().id;
        QTRY_VERIFY(editor->categoryPicker()->button(kTravel));
        editor->categoryPicker()->button(kTravel)->typeButton()->click();
        typeInto(editor->amountEdit(), QStringLiteral("40"));
        QVERIFY(pickDay(editor->dateEdit(), QDate(2026, 12, 1)));
        QVERIFY(pickParticipant(editor, QStringLiteral("林雨桐")));
        QVERIFY(pickParticipant(editor, QStringLiteral("王建国")));
        typeInto(editor->remarksEdit()->textEdit(), QStringLiteral("<b>lunch</b> team"));
        QSignalSpy saved(editor, &CBjzmWidget::signal_clicked);
        qobject_cast<QPushButton *>(editor->part(QStringLiteral("saveButton")))->click();
        QVERIFY(saved.wait(10000));
        QVERIFY(waitClosed(dialog));
        QVERIFY(m_live.settle());

        CZmxqWidget *details = openDetails(page, id);
        QVERIFY(details);
        CBjzmWidget *shown = details->editor();
        QCOMPARE(shown->remarksEdit()->toPlainText(), QStringLiteral("<b>lunch</b> team"));
        QVERIFY(!anyBold(shown->remarksEdit()));
        // Edit: every field changed, one participant taken away.
        qobject_cast<QPushButton *>(shown->part(QStringLiteral("editButton")))->click();
        QCOMPARE(shown->editState(), 1);
        QTRY_VERIFY(shown->categoryPicker()->button(kMeals));
        shown->categoryPicker()->button(kMeals)->typeButton()->click();
        typeInto(shown->amountEdit(), QStringLiteral("1234.56"));
        QVERIFY(pickDay(shown->dateEdit(), kToday));
        // The name is checked before the click, so a changed tag order fails here and does not
        // silently remove the other person.
        CCYItem *first = shown->participantPicker()->rows().first()->tags().first();
        QCOMPARE(first->name(), QStringLiteral("林雨桐"));
        QTest::mouseClick(first->findChild<QPushButton *>(), Qt::LeftButton);
        // The removal may finish after the click returns, so the names are compared again and
        // again until only 王建国 is left. Only then is the next participant picked.
        QTRY_COMPARE(tagNames(shown->participantPicker()), QStringList {QStringLiteral("王建国")});
        QVERIFY(pickParticipant(shown, QStringLiteral("袁媛")));
        // The note as it was shown, with more typed at its end.
        QTextEdit *note = shown->remarksEdit()->textEdit();
        note->setFocus();
        note->moveCursor(QTextCursor::End);
        typeText(note, QStringLiteral(" 🍜"));
        // A new spy on the details window's editor. The earlier one watches the editor of the
        // closed entry dialog and cannot see this save.
        QSignalSpy edited(shown, &CBjzmWidget::signal_clicked);
        qobject_cast<QPushButton *>(shown->part(QStringLiteral("saveButton")))->click();
        QVERIFY(edited.wait(10000));
        QCOMPARE(edited.first().first().toLongLong(), qint64(0));
        QVERIFY(m_live.settle());
        details->close();
        QVERIFY(waitClosed(details));
        closePopups();

        // Opened anew and loaded again, so the checks below read the entry as it came back, not
        // the fields just typed into. The editor pointer is replaced too, as the old one belongs
        // to the window closed above.
        CZmxqWidget *again = openDetails(page, id);
        QVERIFY(again);
        shown = again->editor();
        QCOMPARE(shown->amountLabel()->text(), QStringLiteral("1234.56"));
        QCOMPARE(shown->dateEdit()->date(), kToday);
        QCOMPARE(shown->categoryView()->nameLabel()->text(), QStringLiteral("餐饮"));
        QCOMPARE(tagNames(shown->participantPicker()), (QStringList {"王建国", "袁媛"}));
        QCOMPARE(shown->remarksEdit()->toPlainText(), QStringLiteral("<b>lunch</b> team 🍜"));
        QVERIFY(!anyBold(shown->remarksEdit()));
        QTRY_VERIFY(!page.table()->rebuildPending());
        const Shown row = tableRow(page.table(), id);
        QCOMPARE(row.amount, QStringLiteral("1234.56"));
        QCOMPARE(row.day, kToday.toString(Qt::ISODate));
        QCOMPARE(row.participants, QStringLiteral("王建国 袁媛 "));

        // The company's project overview lists it with the same participants.
        CZMTJWidget overview;
        // The list may hold other entries of the project, so the row is looked up by id; found
        // stays -1 if it is not listed.
        QVERIFY(showOverview(overview, kProject));
        int found = -1;
        for (int r = 0; r < overview.list()->count(); ++r) {
            if (overview.rowEntry(r).id == id)
                found = r;
        }
        QVERIFY(found >= 0);
        // Column 5 holds the participants and column 2 the day, the same places as in the tab's
        // table.
        QCOMPARE(overviewRow(overview, found).value(5), QStringLiteral("王建国 袁媛 "));
        QCOMPARE(overviewRow(overview, found).value(2), kToday.toString(Qt::ISODate));
    }
};

ORV_TEST_CLASS(TestBookkeepingForms, "net,form");

#include "tst_bookkeepingforms.moc"
