// The new-entry dialog and the entry details window with the real
// CExpenseManager on the loopback service: three drafts asked one after
// the other and handed out in tab order, a draft of another project or a
// failed one, a page without a draft that cannot save, tabs, closing on a
// save; the details window's read-only mode, the answer of its own entry
// only, the reload after a save, closing only on a confirmed deletion, and
// the end of its wait when the entry does not come.
#include "financeworld.h"

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace financetest;

namespace {

// Drives both windows against a finance service that is rebuilt before each test with one cached
// project, one uncached project and two entries. A test acts through a window or through
// CExpenseManager, waits on a signal of CWebService or CExpenseManager, and then compares the
// window with the requests the server recorded. Order matters: a spy must exist before the event
// loop can deliver the reply it waits for, and settleReplies precedes the counts that must show no
// further request. Entry 801 is the one most tests open; 802 plays the other entry.
constexpr qint64 kEntry = 801;

} // namespace

class TestEntryDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void threeDraftsInTabOrder();
    void draftOfAnotherProjectFillsNothing();
    void failedDraftStopsTheChainAndItsPageCannotSave();
    void uncachedProjectAsksNothing();
    void tabsAndClosingOnASave();
    void detailsShowOnlyTheirOwnEntry();
    void detailsReadOnly();
    void detailsUnknownKindKeepsTheKind();
    void detailsReloadAfterASaveAndResize();
    void detailsCloseOnlyOnAConfirmedDelete();
    void detailsEndTheirWaitWhenTheEntryDoesNotCome_data();
    void detailsEndTheirWaitWhenTheEntryDoesNotCome();
    void screenshots();

private:
    bool drafts(CXjzmWidget &dialog, int n);

    // Lives as long as the test object and so serves every test function, while m_world is
    // replaced in init and attached to it again through start().
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestEntryDialogs::init()
{
    // A fixed day keeps whatever depends on today the same on each run; the entries below lie
    // earlier in the same month.
    financeclock::setTodayForTesting([] { return QDate(2026, 12, 17); });
    m_world = FinanceWorld();
    m_world.addProject(kProject, kCompany, {{501, 1000002, QStringLiteral("林雨桐")}});
    // The service knows this project but it is not cached below. Two tests rely on that
    // difference, so caching it here would make uncachedProjectAsksNothing meaningless.
    m_world.addProject(kOtherProject, kCompany, {});
    m_world.addCategory(11, QStringLiteral("交通"), QStringLiteral("T00003"), QStringLiteral("TE"));
    // The reference is finished with before the next addEntry, so it never has to survive another
    // insertion.
    Entry &entry = m_world.addEntry(kEntry, QDate(2026, 12, 3), 256.4);
    entry.categoryId = 11;
    entry.participantMemberIds = {501};
    m_world.addEntry(802, QDate(2026, 12, 4), 99, QStringLiteral("T00004"));
    QVERIFY(m_world.start(m_service));
    // The dialog asks for drafts only when the project is in the cache, so every test that uses
    // kProject depends on this step.
    QVERIFY(m_world.cacheProject(kProject));
}

void TestEntryDialogs::cleanup()
{
    // A check that fails returns early and can leave popups open, possibly several. The loop ends
    // only because the manager drops a popup once it is deleted.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
    // Takes the fixed day away again so that it does not outlive the test.
    financeclock::setTodayForTesting(nullptr);
}

// Choosing the project is what starts the chain of drafts. Returns true once n replies have come,
// refused ones included, and false when the next one stays away.
bool TestEntryDialogs::drafts(CXjzmWidget &dialog, int n)
{
    QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_createtmpzm);
    dialog.setProjectId(kProject);
    // One wait() may cover a single reply, hence the loop. The five seconds apply to each reply,
    // so three drafts may take up to fifteen.
    while (replies.count() < n) {
        if (!replies.wait(5000))
            return false;
    }
    return true;
}

void TestEntryDialogs::threeDraftsInTabOrder()
{
    CXjzmWidget dialog;
    dialog.show();
    QVERIFY(drafts(dialog, 3));
    // Lets a surplus request show up in the counts below; without it a fourth draft could go
    // unnoticed.
    QVERIFY(servicetest::settleReplies(m_service));
    const QStringList paths = servicetest::sentPaths(m_service);
    QCOMPARE(paths.count(kDraftPath), 3);
    QCOMPARE(paths.count(kCategoriesPath), 1);
    // The service numbers drafts consecutively. If nextId stands at 903 after three drafts, they
    // were 900, 901 and 902, and pages 0, 1 and 2 must hold them in that order.
    const qint64 first = m_world.state().nextId - 3;
    for (int page = 0; page < 3; ++page) {
        QCOMPARE(dialog.page(page)->accountRecord().id, first + page);
        QCOMPARE(dialog.page(page)->kind(), page);
        // Edit state 2 is a new entry; 0 shows an entry and 1 edits an existing one.
        QCOMPARE(dialog.page(page)->editState(), 2);
    }
    QCOMPARE(dialog.draftCount(), 3);
}

void TestEntryDialogs::draftOfAnotherProjectFillsNothing()
{
    CXjzmWidget dialog;
    dialog.show();
    QVERIFY(drafts(dialog, 3));
    QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_createtmpzm);
    // Asked past the dialog. The reply is announced by the shared CWebService, so the dialog has
    // to tell by the project that it is not its own.
    CExpenseManager::instance()->requestSaveTempAccountRecord(kOtherProject, 0);
    QVERIFY(replies.wait(5000));
    QCOMPARE(dialog.draftCount(), 3);
    QVERIFY(servicetest::settleReplies(m_service));
    // Three drafts of the dialog plus the foreign one. A fifth would mean that the foreign reply
    // had set the dialog asking again.
    QCOMPARE(servicetest::sentPaths(m_service).count(kDraftPath), 4);
}

void TestEntryDialogs::failedDraftStopsTheChainAndItsPageCannotSave()
{
    // The first draft comes, the second is refused.
    int served = 0;
    // Replaces the world's own answer for this path. The counter is captured by reference, so the
    // route may be called only while this function runs. Request 1 gets draft 9001, each later one
    // the refusal.
    m_service.server.route("POST", kDraftPath, [&served](const orvtest::RecordedRequest &) {
        return ++served == 1 ? orvtest::Answer::envelope(
                   200, QVariantMap {{"accountRecordBean", QVariantMap {{"id", 9001}, {"taskId", kProject}}}})
                             : orvtest::Answer::envelope(500, QVariant(), QStringLiteral("服务拒绝"));
    });
    CXjzmWidget dialog;
    dialog.show();
    // The refusal counts as a reply too, so two replies are one draft and one failure.
    QVERIFY(drafts(dialog, 2));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).count(kDraftPath), 2);
    QCOMPARE(dialog.page(0)->accountRecord().id, 9001);
    // An id of 0 marks a page that never got its draft.
    QCOMPARE(dialog.page(1)->accountRecord().id, 0);

    dialog.tabButton(1)->click();
    // A valid amount, so that the tip below comes from the missing draft and not from the amount
    // check.
    dialog.page(1)->amountEdit()->setValue(50);
    dialog.page(1)->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QCOMPARE(currentTip(), QStringLiteral("账目尚未创建成功，请关闭后重新新建"));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kUpdatePath).size(), 0);
    QVERIFY(dialog.isVisible());
}

void TestEntryDialogs::uncachedProjectAsksNothing()
{
    CXjzmWidget dialog;
    dialog.show();
    dialog.setProjectId(kOtherProject); // not in the project cache
    // Without this pause the zero counts would also hold if a request were merely still on its
    // way.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).count(kDraftPath), 0);
    QCOMPARE(servicetest::sentPaths(m_service).count(kCategoriesPath), 0);
}

void TestEntryDialogs::tabsAndClosingOnASave()
{
    // The dialog deletes itself on closing, so only a guarded pointer can be asked about it
    // afterwards.
    QPointer<CXjzmWidget> dialog = new CXjzmWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QVERIFY(drafts(*dialog, 3));
    dialog->tabButton(0)->click();
    QCOMPARE(dialog->currentIndex(), 0);
    QVERIFY(dialog->tabButton(0)->isChecked());
    dialog->tabButton(1)->click();
    QCOMPARE(dialog->currentIndex(), 1);
    QVERIFY(!dialog->tabButton(0)->isChecked());
    QVERIFY(dialog->tabButton(1)->isChecked());

    CBjzmWidget *income = dialog->page(1);
    income->amountEdit()->setValue(300);
    QSignalSpy saved(income, &CBjzmWidget::signal_clicked);
    income->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QVERIFY(saved.wait(5000));
    // Closing may have only hidden the dialog so far or already deleted it. Both count, and the
    // null test must come first.
    QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
    QCOMPARE(m_service.server.requestsTo(kUpdatePath).size(), 1);
    QCOMPARE(currentTip(), QStringLiteral("新建账目成功"));
}

void TestEntryDialogs::detailsShowOnlyTheirOwnEntry()
{
    CZmxqWidget window;
    window.show();
    QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
    window.loadAccountRecord(kProject, kEntry);
    // The wait starts inside loadAccountRecord, before any reply can be delivered.
    QVERIFY(window.loadingShown());
    QVERIFY(entry.wait(5000));
    QVERIFY(!window.loadingShown());
    QCOMPARE(window.editor()->accountRecord().id, kEntry);

    // The answer for 802 reaches every listener of the manager, this window included, which must
    // go on showing 801.
    CExpenseManager::instance()->requestGetAccountRecord(802);
    QVERIFY(entry.wait(5000));
    QCOMPARE(window.editor()->accountRecord().id, kEntry);
}

void TestEntryDialogs::detailsReadOnly()
{
    CZmxqWidget window;
    window.setEditAllowed(false);
    window.show();
    QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
    window.loadAccountRecord(kProject, kEntry);
    QVERIFY(entry.wait(5000));
    // isHidden() asks whether the part itself was hidden, independent of whether its parents are
    // on screen.
    QVERIFY(window.editor()->part(QStringLiteral("controlsWidget"))->isHidden());
}

void TestEntryDialogs::detailsUnknownKindKeepsTheKind()
{
    // A type the window has no kind for leaves the kind it started with, 0. The second window gets
    // T00004 for the same entry and moves to 1.
    m_world.state().entries[802].recordType = QStringLiteral("T00009");
    CZmxqWidget window;
    window.show();
    QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
    window.loadAccountRecord(kProject, 802);
    QVERIFY(entry.wait(5000));
    QCOMPARE(window.editor()->kind(), 0);

    CZmxqWidget income;
    m_world.state().entries[802].recordType = QStringLiteral("T00004");
    income.loadAccountRecord(kProject, 802);
    QVERIFY(entry.wait(5000));
    QCOMPARE(income.editor()->kind(), 1);
}

void TestEntryDialogs::detailsReloadAfterASaveAndResize()
{
    CZmxqWidget window;
    window.show();
    QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
    window.loadAccountRecord(kProject, kEntry);
    QVERIFY(entry.wait(5000));
    window.editor()->findChild<QPushButton *>(QStringLiteral("editButton"))->click();
    QCOMPARE(window.size(), QSize(600, 750));
    window.editor()->amountEdit()->setValue(512);
    window.editor()->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // The same spy catches the second answer, which the window requested on its own after the
    // save.
    QVERIFY(entry.wait(5000)); // asked again after the save
    QCOMPARE(window.size(), QSize(600, 540));
    QCOMPARE(window.editor()->accountRecord().accountMoney, 512.0);
    QCOMPARE(m_service.server.requestsTo(kEntryPath).size(), 2);

    // A save of another entry asks for nothing.
    emit CExpenseManager::instance()->signal_updatezminfo(kProject, 802);
    // Gives a wrongly triggered reload time to reach the server before the count is taken again.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kEntryPath).size(), 2);
}

void TestEntryDialogs::detailsCloseOnlyOnAConfirmedDelete()
{
    // The refused round comes first because the entry survives it and can be loaded again for the
    // accepted one.
    for (const bool refused : {true, false}) {
        if (refused)
            m_world.state().refused.insert(kDeletePath);
        else
            m_world.state().refused.remove(kDeletePath);
        CZmxqWidget window;
        window.show();
        QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
        window.loadAccountRecord(kProject, kEntry);
        QVERIFY(entry.wait(5000));
        // Enters after the confirmation question, so the request goes out at once.
        window.editor()->onDeleteSelected();
        QVERIFY(window.isVisible());
        // Early enough although the request has been sent: its reply is delivered by the event
        // loop, which next runs in wait().
        QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_deletezmjl);
        QVERIFY(reply.wait(5000));
        QCOMPARE(window.isVisible(), refused);
    }
}

void TestEntryDialogs::detailsEndTheirWaitWhenTheEntryDoesNotCome_data()
{
    // 0 is a refusal, 1 a dropped connection, 2 an acceptance without data. Only the refusal
    // brings its own text; the other two show texts of the program.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("refused") << 0 << QStringLiteral("账目已删除");
    QTest::newRow("no answer") << 1 << QStringLiteral("网络异常，请稍后重试");
    QTest::newRow("accepted without the entry") << 2 << QStringLiteral("账目加载失败");
}

void TestEntryDialogs::detailsEndTheirWaitWhenTheEntryDoesNotCome()
{
    QFETCH(int, answer);
    QFETCH(QString, text);
    m_service.server.route("POST", kEntryPath,
        answer == 0       ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("账目已删除"))
            : answer == 1 ? orvtest::Answer::drop()
                          : orvtest::Answer::envelope(200));
    CZmxqWidget window;
    window.show();
    window.loadAccountRecord(kProject, kEntry);
    QVERIFY(window.loadingShown());
    QTRY_VERIFY(window.failureShown());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("failinfolabel"))->text(), text);
    window.findChild<QPushButton *>(QStringLiteral("retryButton"))->click();
    QVERIFY(window.loadingShown());
    QCOMPARE(m_service.requestsTo(kEntryPath, 2).size(), 2);
    // Another window's entry failing leaves this one as it is.
    window.onRetry();
    emit CExpenseManager::instance()->signal_getzminfoFailed(802, QStringLiteral("别的账目"));
    QVERIFY(window.loadingShown());
}

void TestEntryDialogs::screenshots()
{
    // Set up before the dialog because the categories may arrive while drafts() is still waiting.
    QSignalSpy categories(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    CXjzmWidget dialog;
    dialog.show();
    QVERIFY(drafts(dialog, 3));
    // Counts instead of calling wait(), which would time out if the categories had come already.
    QTRY_VERIFY(categories.count() > 0);
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("finance_new_entry")));
    dialog.close();

    CZmxqWidget window;
    window.show();
    QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
    window.loadAccountRecord(kProject, kEntry);
    QVERIFY(entry.wait(5000));
    QVERIFY(orvtest::saveWindowShot(&window, QStringLiteral("finance_entry_details")));
}

ORV_TEST_CLASS(TestEntryDialogs, "net");

#include "tst_entrydialogs.moc"
