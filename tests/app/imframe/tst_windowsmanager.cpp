// The IM window registry and the IM window base: keys, live look-ups,
// replaced entries, closing, ShowOrActivate, Esc and close rules.
#include "imframefixture.h"

#include <app/imhost/imframe/util/windows_controller.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QTest>
#include <QtTest>

using dvz_comp::WindowsManager;
using imtest::ImWindow;
using imtest::openImWindow;

// The header only declares this static counter, so exactly one source file of the program may
// define it. Tests compare it with exact numbers, which is why init() sets it back to zero.
int ImWindow::deleted = 0;

class TestWindowsManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { imtest::startFrame(); }
    void init()
    {
        // Reset before each test as well as after, so that a window entry or closing state left
        // behind by other code cannot change what a look-up returns here.
        WindowsManager::GetInstance()->ResetForTesting();
        ImWindow::deleted = 0;
    }
    void cleanup()
    {
        // The order matters. DestroyWindows() leaves the registry closing, and a closing registry
        // refuses new windows, so the reset has to come last or the next test could open nothing.
        // Settling in between lets the pending deletions finish before the registry is reset.
        WindowsManager::GetInstance()->DestroyWindows();
        imtest::settle();
        WindowsManager::GetInstance()->ResetForTesting();
    }

    void windowIsFoundUnderItsKeysWhileLive();
    void keysAreCaseSensitiveAndListedInOrder();
    void olderWindowLeavingNeverErasesTheNewerOne();
    void failedCreationLeavesNoEntry();
    void noLookUpReturnsAClosedWindow();
    void showOrActivateRaisesTheOpenWindowOrMakesOne();
    void showOrActivateWhileThatWindowIsClosingMakesANewOne();
    void destroyWindowsDeletesOwnerAndOwnedOnceAndRefusesNewOnes_data();
    void destroyWindowsDeletesOwnerAndOwnedOnceAndRefusesNewOnes();
    void escClosesUnlessTheWindowKeepsIt();
    void closeRequestToADisabledWindowKeepsIt();
    void activateWindowRestoresAMinimisedWindow();
};

void TestWindowsManager::windowIsFoundUnderItsKeysWhileLive()
{
    // Mind the argument order: openImWindow() takes the id first and the class name second, while
    // GetWindow() takes the class name first.
    ImWindow *window = openImWindow(u"session_1", u"SessionForm");
    QVERIFY(window);
    WindowsManager *manager = WindowsManager::GetInstance();
    QCOMPARE(manager->GetWindow(u"SessionForm", u"session_1"), window);
    QVERIFY(!manager->GetWindow(u"SessionForm", u"session_2"));
    QCOMPARE(manager->GetWindowsByClassName(u"SessionForm").size(), size_t(1));
    QVERIFY(manager->GetWindowsByClassName(u"RtsForm").empty());
    // A null class name counts as matching nothing and gives an empty list.
    QVERIFY(manager->GetWindowsByClassName(nullptr).empty());
}

void TestWindowsManager::keysAreCaseSensitiveAndListedInOrder()
{
    // The opening order is B/2, A/x, B/1, so neither that order nor its reverse gives the expected
    // list. Only sorting by class name and then by id yields A/x, B/1, B/2.
    ImWindow *b2 = openImWindow(u"2", u"B");
    ImWindow *a = openImWindow(u"x", u"A");
    ImWindow *b1 = openImWindow(u"1", u"B");
    WindowsManager *manager = WindowsManager::GetInstance();
    QVERIFY(!manager->GetWindow(u"a", u"x"));
    const dvz_comp::WindowList list = manager->ListWindows();
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE(list[0], a);
    QCOMPARE(list[1], b1);
    QCOMPARE(list[2], b2);
}

void TestWindowsManager::olderWindowLeavingNeverErasesTheNewerOne()
{
    // Both windows use the same class name and id. The second takes over the registry entry, yet
    // the first stays a live window that can no longer be looked up.
    ImWindow *first = openImWindow(u"ProfileForm", u"ProfileForm");
    ImWindow *second = openImWindow(u"ProfileForm", u"ProfileForm");
    QVERIFY(first && second);
    WindowsManager *manager = WindowsManager::GetInstance();
    QCOMPARE(manager->GetWindow(u"ProfileForm", u"ProfileForm"), second);
    QVERIFY(first->IsWindow());
    // The entry under these keys now belongs to the second window. A removal that went by keys
    // alone, without comparing the window, would drop it here.
    first->DestroyWindow();
    imtest::settle();
    QCOMPARE(ImWindow::deleted, 1);
    // The newer window is still registered and found.
    QCOMPARE(manager->GetWindow(u"ProfileForm", u"ProfileForm"), second);
    second->DestroyWindow();
    imtest::settle();
    QVERIFY(!manager->GetWindow(u"ProfileForm", u"ProfileForm"));
    QVERIFY(manager->ListWindows().empty());
}

void TestWindowsManager::failedCreationLeavesNoEntry()
{
    // The skin file does not exist, so Create() returns null. The object itself survives the
    // failure and still belongs to the caller, which is why the test deletes it by hand.
    auto *window = new ImWindow(u"broken", u"Broken", u"no_such_skin.xml");
    QVERIFY(!window->Create(nullptr, u"Broken", ui::UI_WNDSTYLE_FRAME, 0));
    WindowsManager *manager = WindowsManager::GetInstance();
    QVERIFY(!manager->GetWindow(u"Broken", u"broken"));
    // A window under the same keys opened later is not disturbed by the release.
    ImWindow *good = openImWindow(u"broken", u"Broken");
    // Deleted only after the good window has taken the same keys, so that a destructor erasing by
    // keys alone would be caught.
    delete window;
    QCOMPARE(manager->GetWindow(u"Broken", u"broken"), good);
}

void TestWindowsManager::noLookUpReturnsAClosedWindow()
{
    ImWindow *window = openImWindow(u"team_1", u"TeamInfoForm");
    window->Close();
    // Close() does not remove the window at once: straight after the call it is still alive and
    // still found. The entry goes when the window does, which the waiting comparison below gives
    // the event loop time to do.
    QCOMPARE(WindowsManager::GetInstance()->GetWindow(u"TeamInfoForm", u"team_1"), window);
    QTRY_COMPARE(ImWindow::deleted, 1);
    QVERIFY(!WindowsManager::GetInstance()->GetWindow(u"TeamInfoForm", u"team_1"));
    QVERIFY(WindowsManager::GetInstance()->ListWindows().empty());
}

void TestWindowsManager::showOrActivateRaisesTheOpenWindowOrMakesOne()
{
    // The argument is the id. The class name comes from ImWindow::kClassName, as the look-up at
    // the end of the next test shows.
    ImWindow *first = WindowsManager::ShowOrActivate<ImWindow>(u"ImWindow");
    QVERIFY(first);
    QVERIFY(first->GetHWND()->isVisible());
    QCOMPARE(WindowsManager::ShowOrActivate<ImWindow>(u"ImWindow"), first);
    QCOMPARE(WindowsManager::GetInstance()->ListWindows().size(), size_t(1));
}

void TestWindowsManager::showOrActivateWhileThatWindowIsClosingMakesANewOne()
{
    ImWindow *first = WindowsManager::ShowOrActivate<ImWindow>(u"ImWindow");
    ImWindow *second = nullptr;
    ui::Control *send = first->FindControl(u"btn_send");
    // The handler captures the local pointers by reference, so it may run only while this function
    // does. The click below is delivered synchronously, so second is already set when it is
    // checked.
    send->AttachClick([&](ui::EventArgs *) {
        // Going down inside its own handler: deleted only afterwards.
        first->DestroyWindow();
        // The first window is still in memory here, but it is going down and must not be raised
        // again, so a new one has to be made under the same keys.
        second = WindowsManager::ShowOrActivate<ImWindow>(u"ImWindow");
        return true;
    });
    QTest::mouseClick(send, Qt::LeftButton, Qt::NoModifier, send->rect().center());
    QVERIFY(second);
    QVERIFY(second != first);
    // Now the first window is really deleted. The count of one shows the second was not taken
    // along, and the look-up shows it kept its entry.
    imtest::settle();
    QCOMPARE(ImWindow::deleted, 1);
    QCOMPARE(WindowsManager::GetInstance()->GetWindow(ImWindow::kClassName, u"ImWindow"), second);
}

void TestWindowsManager::destroyWindowsDeletesOwnerAndOwnedOnceAndRefusesNewOnes_data()
{
    QTest::addColumn<bool>("throughFacade");
    QTest::newRow("the registry") << false;
    // The quit routine's way: the facade outside the messaging kit.
    QTest::newRow("the windows controller") << true;
}

void TestWindowsManager::destroyWindowsDeletesOwnerAndOwnedOnceAndRefusesNewOnes()
{
    QFETCH(bool, throughFacade);
    const auto destroyAll = [throughFacade] {
        if (throughFacade)
            dvz_ui::WindowsController::GetInstance()->DestroyAllWindows();
        else
            WindowsManager::GetInstance()->DestroyWindows();
    };
    ImWindow *owner = openImWindow(u"s1", u"SessionForm");
    // The picker is owned by the first window, so it can be reached both through its owner and
    // through the registry. A count of exactly 3 for the three windows shows that neither path
    // deletes it a second time.
    ImWindow *picker = openImWindow(u"AtlistForm", u"AtlistForm", owner->GetHWND());
    ImWindow *other = openImWindow(u"ProfileForm", u"ProfileForm");
    QVERIFY(owner && picker && other);
    WindowsManager *manager = WindowsManager::GetInstance();
    destroyAll();
    imtest::settle();
    QCOMPARE(ImWindow::deleted, 3);
    QVERIFY(manager->ListWindows().empty());
    QVERIFY(manager->IsClosing());
    // No new IM window while closing.
    QVERIFY(!WindowsManager::ShowOrActivate<ImWindow>(u"ImWindow"));
    auto *late = new ImWindow(u"late");
    // Creating a window directly is refused too, not just through ShowOrActivate(). As after any
    // failed Create(), the object is left to the caller.
    QVERIFY(!late->Create(nullptr, u"late", ui::UI_WNDSTYLE_FRAME, 0));
    delete late;
    QVERIFY(manager->ListWindows().empty());
    // On an empty registry it only sets closing.
    manager->ResetForTesting();
    destroyAll();
    QVERIFY(manager->IsClosing());
}

void TestWindowsManager::escClosesUnlessTheWindowKeepsIt()
{
    ImWindow *kept = openImWindow(u"kept");
    kept->keepOnEsc = true;
    // A guarded pointer turns null when the widget is deleted, so the test can ask whether it is
    // gone without touching freed memory.
    QPointer<QWidget> keptHwnd(kept->GetHWND());
    // The key goes to a button inside the window, so the window has to handle Esc even when a
    // child control receives it.
    QTest::keyClick(kept->FindControl(u"btn_send"), Qt::Key_Escape);
    imtest::settle();
    QVERIFY(keptHwnd);

    ImWindow *window = openImWindow(u"closing");
    QPointer<QWidget> hwnd(window->GetHWND());
    QTest::keyClick(window->FindControl(u"btn_send"), Qt::Key_Escape);
    // Still there right after the key press: the deletion comes later, once the key event has been
    // dealt with.
    QVERIFY(hwnd);
    QTRY_VERIFY(!hwnd);
    // The kept window is still open, so only the second one is counted.
    QCOMPARE(ImWindow::deleted, 1);
}

void TestWindowsManager::closeRequestToADisabledWindowKeepsIt()
{
    ImWindow *window = openImWindow(u"disabled");
    QPointer<QWidget> hwnd(window->GetHWND());
    window->EnableWindow(false);
    // Both ways of closing are tried, the widget's own close() and the window's Close(). A
    // disabled window has to refuse each of them.
    hwnd->close();
    window->Close();
    imtest::settle();
    QVERIFY(hwnd);
    QVERIFY(window->IsWindow());
    // The same Close() works once the window is enabled, which shows that the disabled state alone
    // held it back.
    window->EnableWindow(true);
    window->Close();
    QTRY_VERIFY(!hwnd);
}

void TestWindowsManager::activateWindowRestoresAMinimisedWindow()
{
    ImWindow *window = openImWindow(u"min");
    window->Minimize();
    QVERIFY(window->IsMinimized());
    window->ActivateWindow();
    QVERIFY(!window->IsMinimized());
    window->DestroyWindow();
    imtest::settle();
    // A window that is gone: nothing happens.
    ImWindow lone(u"never_created");
    lone.ActivateWindow();
    QVERIFY(!lone.IsWindow());
}

// The moc include below must stay, because the Q_OBJECT class is declared in this source file and
// not in a header.
ORV_TEST_CLASS(TestWindowsManager);
#include "tst_windowsmanager.moc"
