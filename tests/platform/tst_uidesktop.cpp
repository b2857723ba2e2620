// The IM window toolkit at a desktop: what a window manager and real input
// make of its windows. Menus are as big as their items, a box that takes no
// mouse input still lets its children take theirs, a menu belongs to the
// whole control, and owned windows, and windows opened from another window
// of the program, are transient for it (X11 window managers keep only such
// windows above another).
#include "uitestfixture.h"

#include <platform/ui/label.h>
#include <platform/windowlooks/translucency.h>
#include <support/testregistry.h>

#include <QContextMenuEvent>
#include <QDialog>
#include <QPointer>
#include <QWindow>
#include <QtTest>

using namespace uitest;

namespace {

// Records the mouse messages that reach the window itself.
class MouseMessages : public ui::IUIMessageFilter
{
public:
    ui::LRESULT MessageHandler(ui::UINT uMsg, ui::WPARAM, ui::LPARAM, bool &handled) override
    {
        handled = false;
        if (uMsg == ui::WM_LBUTTONDOWN)
            ++presses;
        return 0;
    }
    int presses = 0;
};

// A click as the window system delivers it: to the window, which finds the
// widget under the pointer.
void clickAt(QWidget *widget, const QPoint &pos)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, pos));
}

} // namespace

class TestUiDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { startToolkit(); }
    void cleanup()
    {
        translucency::overrideForTesting(std::nullopt);
        // Owned windows go with their owners: a list of guarded pointers.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows.append(w);
        for (const QPointer<QWidget> &w : windows) {
            if (ui::Window *window = w ? ui::Window::FromWidget(w) : nullptr)
                window->DestroyWindow();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void menuIsAsBigAsItsVisibleItems();
    void boxWithoutMouseInputLetsItsChildrenTakeClicks();
    void menuOpensOnARightClickAnywhereInsideItsControl();
    void windowsStayAboveTheWindowTheyBelongTo();
    void windowOpenedDuringAModalDialogStandsAboveIt();
    void windowBroughtToTheFrontLeavesItsButtonsUnpressedByTyping_data();
    void windowBroughtToTheFrontLeavesItsButtonsUnpressedByTyping();
    void topmostWindowStandsAboveTheWindowBroughtToTheFront();
};

void TestUiDesktop::menuIsAsBigAsItsVisibleItems()
{
    TestWindow *window = openTestWindow();
    QVERIFY(window);
    auto *menu = new ui::CMenuWnd(window->GetHWND());
    QVERIFY(menu->Init(u"uitest/menu.xml", u"xml", QPoint(100, 100)));
    // The list is 140 wide; two items of 30 show between 4 px of padding
    // above and below (the third is hidden).
    QCOMPARE(menu->GetPos().size(), QSize(140, 2 * 30 + 8));
    menu->FindControl(u"delete")->SetVisible(true);
    QCOMPARE(menu->GetPos().size(), QSize(140, 3 * 30 + 8));
    menu->FindControl(u"copy")->SetVisible(false);
    QCOMPARE(menu->GetPos().size(), QSize(140, 2 * 30 + 8));
    QCOMPARE(menu->GetPos().topLeft(), QPoint(100, 100));
}

void TestUiDesktop::boxWithoutMouseInputLetsItsChildrenTakeClicks()
{
    TestWindow *window = openTestWindow();
    QVERIFY(window);
    auto *root = dynamic_cast<ui::Box *>(window->FindControl(u"root"));
    // A floating layer that takes no mouse input, with a button on it.
    auto *layer = new ui::Box;
    layer->SetFloat(true);
    layer->SetMouseEnabled(false);
    QVERIFY(root->Add(layer));
    layer->SetPos(QRect(QPoint(20, 60), QSize(300, 200)));
    auto *button = new ui::Button;
    button->SetName(QStringLiteral("layer_button"));
    button->SetFloat(true);
    QVERIFY(layer->Add(button));
    button->SetPos(QRect(QPoint(10, 10), QSize(80, 30)));
    layer->raise();
    int clicks = 0;
    button->AttachClick([&clicks](ui::EventArgs *) {
        ++clicks;
        return true;
    });
    MouseMessages messages;
    window->AddMessageFilter(&messages);
    clickAt(button, button->rect().center());
    QCOMPARE(clicks, 1);
    QCOMPARE(messages.presses, 0);
    // Beside the button the layer hands the press on: the window gets it.
    clickAt(layer, QPoint(200, 150));
    QCOMPARE(clicks, 1);
    QCOMPARE(messages.presses, 1);
    window->RemoveMessageFilter(&messages);
}

void TestUiDesktop::menuOpensOnARightClickAnywhereInsideItsControl()
{
    TestWindow *window = openTestWindow();
    QVERIFY(window);
    ui::Control *row = window->FindControl(u"row_0");
    auto *box = dynamic_cast<ui::Box *>(row);
    QVERIFY(box && box->GetCount() == 1);
    ui::Control *label = box->GetItemAt(0);
    int menus = 0;
    row->AttachMenu([&menus](ui::EventArgs *) {
        ++menus;
        return true;
    });
    for (QWidget *target : {static_cast<QWidget *>(label), static_cast<QWidget *>(row)}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
    }
    QCOMPARE(menus, 2);
}

void TestUiDesktop::windowsStayAboveTheWindowTheyBelongTo()
{
    TestWindow *main = openTestWindow();
    QVERIFY(main);
    QApplication::setActiveWindow(main->GetHWND());
    QTRY_COMPARE(QApplication::activeWindow(), main->GetHWND());

    // Owned: a dialog of its owner's window.
    auto *owned = new TestWindow;
    QVERIFY(owned->Create(main->GetHWND(), u"owned", ui::UI_WNDSTYLE_FRAME, 0));
    QCOMPARE(owned->GetHWND()->windowType(), Qt::Dialog);
    // Without an owner: above the window it was opened from.
    auto *opened = new TestWindow;
    QVERIFY(opened->Create(nullptr, u"opened", ui::UI_WNDSTYLE_FRAME, 0));
    // A tool window (a notice in the corner) too, and it keeps its kind.
    auto *notice = new TestWindow;
    QVERIFY(
        notice->Create(nullptr, u"notice", ui::UI_WNDSTYLE_FRAME, ui::WS_EX_TOOLWINDOW | ui::WS_EX_TOPMOST));
    QCOMPARE(notice->GetHWND()->windowType(), Qt::Tool);
    QVERIFY(notice->GetHWND()->windowFlags() & Qt::WindowStaysOnTopHint);

    // Each is placed by its opener before it is first shown, and its native
    // window is made then, where it was placed: one made at creation would
    // be moved before it is mapped, and at an X11 desktop Qt would read that
    // move's position while the window manager frames the window, believing
    // it at 0,0 while it shows where it was placed.
    const QList<TestWindow *> windows {owned, opened, notice};
    for (int i = 0; i < windows.size(); ++i) {
        QWidget *host = windows[i]->GetHWND();
        QVERIFY2(!host->testAttribute(Qt::WA_WState_Created), qPrintable(host->windowTitle()));
        const QPoint placed(900 - 40 * i, 600 - 30 * i);
        host->move(placed);
        windows[i]->ShowWindow(true, false);
        QVERIFY(host->windowHandle());
        QCOMPARE(host->windowHandle()->transientParent(), main->GetHWND()->windowHandle());
        QCOMPARE(host->windowHandle()->position(), placed);
        QCOMPARE(host->pos(), placed);
    }

    // Nothing of the program in front: a window of its own.
    main->ShowWindow(false);
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!QApplication::activeWindow());
    auto *alone = new TestWindow;
    QVERIFY(alone->Create(nullptr, u"alone", ui::UI_WNDSTYLE_FRAME, 0));
    QCOMPARE(alone->GetHWND()->windowType(), Qt::Window);
    alone->ShowWindow(true, false);
    QVERIFY(!alone->GetHWND()->windowHandle()->transientParent());
}

// An incoming call while a modal dialog shows: the dialog blocks every window
// but its own and the window manager keeps it above the others, so the call
// is transient for the dialog (usable and above it), not for the window
// behind it that was active before.
void TestUiDesktop::windowOpenedDuringAModalDialogStandsAboveIt()
{
    TestWindow *main = openTestWindow();
    QVERIFY(main);
    QApplication::setActiveWindow(main->GetHWND());
    QTRY_COMPARE(QApplication::activeWindow(), main->GetHWND());
    QDialog dialog(main->GetHWND());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(300, 200);
    dialog.show();
    QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);

    auto *call = new TestWindow;
    QVERIFY(call->Create(nullptr, u"call", ui::UI_WNDSTYLE_FRAME, 0));
    call->ShowWindow(true, true);
    QVERIFY(call->GetHWND()->windowHandle());
    QCOMPARE(call->GetHWND()->windowHandle()->transientParent(), dialog.windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), call->GetHWND());
    // Not blocked by the dialog: its buttons take clicks.
    bool clicked = false;
    call->FindControl(u"btn_send")->AttachClick([&clicked](ui::EventArgs *) {
        clicked = true;
        return true;
    });
    clickAt(call->FindControl(u"btn_send"), QPoint(5, 5));
    QVERIFY(clicked);
}

// A window that comes to the front (an incoming call over a form someone is
// typing into) keeps the keyboard to itself until a control asks for it or
// is clicked: the space or Return typed a moment later presses no button
// (one of them minimised the call and, with it, every window it is
// transient for).
void TestUiDesktop::windowBroughtToTheFrontLeavesItsButtonsUnpressedByTyping_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
}

void TestUiDesktop::windowBroughtToTheFrontLeavesItsButtonsUnpressedByTyping()
{
    QFETCH(int, key);
    auto *window = new TestWindow;
    QVERIFY(window->Create(nullptr, u"call", ui::UI_WNDSTYLE_FRAME, 0));
    int clicks = 0;
    for (ui::Control *button : {window->FindControl(u"closebtn"), window->FindControl(u"btn_send")}) {
        button->AttachClick([&clicks](ui::EventArgs *) {
            ++clicks;
            return true;
        });
    }
    window->ShowWindow(true, true);
    QTRY_COMPARE(QApplication::activeWindow(), window->GetHWND());
    QCOMPARE(QApplication::focusWidget(), window->GetHWND());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(clicks, 0);
    QVERIFY(window->IsWindow());

    // Tab reaches the buttons, and there the key presses them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(dynamic_cast<ui::Button *>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(clicks, 1);
}

// The team notice stays at the top: a chat opened or brought to the front
// after it would cover it (a window manager keeps a window that asks to stay
// on top above the others only in its own band), so it stands above the
// window that comes to the front, unless that window stands above it.
void TestUiDesktop::topmostWindowStandsAboveTheWindowBroughtToTheFront()
{
    TestWindow *main = openTestWindow();
    QVERIFY(main);
    QApplication::setActiveWindow(main->GetHWND());
    QTRY_COMPARE(QApplication::activeWindow(), main->GetHWND());
    auto *notice = new TestWindow;
    QVERIFY(
        notice->Create(nullptr, u"notice", ui::UI_WNDSTYLE_FRAME, ui::WS_EX_TOOLWINDOW | ui::WS_EX_TOPMOST));
    notice->ShowWindow(true, false);
    QVERIFY(notice->GetHWND()->windowHandle());
    QCOMPARE(notice->GetHWND()->windowHandle()->transientParent(), main->GetHWND()->windowHandle());

    auto *chat = new TestWindow;
    QVERIFY(chat->Create(nullptr, u"chat", ui::UI_WNDSTYLE_FRAME, 0));
    chat->ShowWindow(true, true);
    QTRY_COMPARE(notice->GetHWND()->windowHandle()->transientParent(), chat->GetHWND()->windowHandle());

    // Back to the main window: the notice follows it.
    QApplication::setActiveWindow(main->GetHWND());
    QTRY_COMPARE(notice->GetHWND()->windowHandle()->transientParent(), main->GetHWND()->windowHandle());

    // A window opened from the notice stands above it, the notice not above it.
    auto *fromNotice = new TestWindow;
    QVERIFY(fromNotice->Create(notice->GetHWND(), u"from the notice", ui::UI_WNDSTYLE_FRAME, 0));
    fromNotice->ShowWindow(true, true);
    QCOMPARE(fromNotice->GetHWND()->windowHandle()->transientParent(), notice->GetHWND()->windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), fromNotice->GetHWND());
    QCoreApplication::processEvents();
    QCOMPARE(notice->GetHWND()->windowHandle()->transientParent(), main->GetHWND()->windowHandle());
}

ORV_TEST_CLASS(TestUiDesktop);
#include "tst_uidesktop.moc"
