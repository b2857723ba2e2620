// The IM window toolkit: skins laid out and found by name, events with their
// numbers, weak handlers, asynchronous close and self-deletion, lists,
// scrolling and menus.
#include "uitestfixture.h"

#include <platform/windowlooks/translucency.h>
#include <support/testregistry.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace uitest;

// The counters are static and so shared by all test windows, those of earlier tests too. init()
// sets them back before each test, which is why the checks below can compare with plain totals
// such as 1 or 2.
int TestWindow::constructed = 0;
int TestWindow::deleted = 0;
int TestWindow::destroyMessages = 0;

namespace {

// A handler owner that can go away before the control does.
class HandlerOwner : public kitbase::SupportWeakCallback
{
public:
    // Raised from inside the handlers, which reach the owner by a raw pointer or a reference. A
    // handler that ran after its owner had gone would write to freed memory here, and the weak
    // callback is what keeps it from running.
    int calls = 0;
};

// A window whose skin does not exist.
class BrokenWindow : public ui::WindowImplBase
{
public:
    // The folder is the one the other tests load their skins from, so only the file is missing.
    std::u16string WindowClassName() const override { return u"BrokenWindow"; }
    std::u16string SkinFolder() override { return u"uitest"; }
    std::u16string SkinFile() override { return u"no_such_skin.xml"; }
};

// A move with the left button held, delivered as the window system would.
void dragTo(QWidget *widget, const QPoint &pos)
{
    // A move has no button that caused it, hence NoButton, while the buttons held during it go
    // into the next argument. Without LeftButton there the window would see a plain hover, not a
    // drag.
    QMouseEvent move(
        QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the window has answered the move when this returns.
    QApplication::sendEvent(widget, &move);
}

// Brings the window deletions to their end. Deferred deletes are delivered explicitly because
// processEvents() alone leaves them waiting when no event loop runs below the test; the second
// call then handles what else is queued.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from the test at once, so tests may leave their windows
// open. cleanup() runs in either case, after each test and each data row, and ends them.
class TestUiToolkit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { startToolkit(); }
    void init() { TestWindow::ResetCounts(); }
    void cleanup()
    {
        // topLevelWidgets() returns a list of its own, so destroying windows does not disturb the
        // loop. The list may hold plain Qt widgets as well, and FromWidget() is tested to pass
        // over those.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (ui::Window *window = ui::Window::FromWidget(w))
                window->DestroyWindow();
        }
        // The deletions are carried through here, so that none of them is left to be counted in
        // the next test.
        settle();
    }

    void skinControlsAreFoundByNameWithTheirClass_data();
    void skinControlsAreFoundByNameWithTheirClass();
    void skinAttributesAreApplied();
    void aLabelAnswersAssistiveToolsWithItsText();
    void layoutPlacesFixedStretchAndFloatingControls();
    void clickReachesOwnThenBubbledHandlersWithItsNumber();
    void handledEventStopsBubbling();
    void optionGroupAndCheckBoxRaiseSelectAndUnselect();
    void listSelectionRaisesSelectWithIndexesAndKeepsItAcrossInserts();
    void rowBuiltFromItsOwnFileJoinsAList();
    void scrollingRaisesScrollChangeWithThePosition();
    void rightClickRaisesMenuEvent();
    void menuFromXmlRaisesClickAndClosesItself();
    void handlerOfADeletedOwnerIsNotCalled();
    void closeIsAsynchronousAndDeletesTheWindowOnce();
    void closeFromOwnClickHandlerDeletesAfterTheHandler();
    void ownedWindowGoesWithItsOwner();
    void aButtonsTextTakesTheColourOfItsState_data();
    void aButtonsTextTakesTheColourOfItsState();
    void captionButtonsActOnTheirWindow_data();
    void captionButtonsActOnTheirWindow();
    void missingSkinFailsCreationAndLeavesTheObjectToItsOpener();
    void malformedXmlBuildsNothing();
    void centringKeepsTheWindowOverItsOwner();
    void captionDragsAndShadowBandResizesWithinTheMinimum();
    void aShadowNeedsACompositorElseAThinOpaqueFrame_data();
    void aShadowNeedsACompositorElseAThinOpaqueFrame();
    void theFrameLooksAsRecordedAtEverySizeAndInPart_data();
    void theFrameLooksAsRecordedAtEverySizeAndInPart();
    void aWindowWithoutShadowGetsNoFrame_data();
    void aWindowWithoutShadowGetsNoFrame();
    void aRoundButtonStaysRoundWhenSelected();
    void aRoundPhotoShowsNoSquareAroundIt();
    void aPhotoFittedToItsHeadIsScaledSmoothly_data();
    void aPhotoFittedToItsHeadIsScaledSmoothly();
    void testSkinScreenshot();
};

void TestUiToolkit::skinControlsAreFoundByNameWithTheirClass_data()
{
    // Each row names a control of the skin and the exact class it must report. A control built as
    // a base class, such as a plain Box for a ListBox, fails its row.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("controlClass");
    QTest::newRow("root") << "root"
                          << "VBox";
    QTest::newRow("hbox") << "caption"
                          << "HBox";
    QTest::newRow("label") << "title"
                           << "Label";
    QTest::newRow("button") << "closebtn"
                            << "Button";
    QTest::newRow("option") << "tab_a"
                            << "Option";
    QTest::newRow("tab box") << "tabs"
                             << "TabBox";
    QTest::newRow("check box") << "check_notify"
                               << "CheckBox";
    QTest::newRow("progress") << "progress"
                              << "Progress";
    QTest::newRow("slider") << "slider"
                            << "Slider";
    QTest::newRow("list") << "list"
                          << "ListBox";
    QTest::newRow("row") << "row_1"
                         << "ListContainerElement";
    QTest::newRow("scroll box") << "messages"
                                << "ScrollableBox";
    QTest::newRow("rich edit") << "input"
                               << "RichEdit";
    QTest::newRow("window's own class") << "color_block"
                                        << "ColorBlock";
    QTest::newRow("button box") << "emoji_box"
                                << "ButtonBox";
}

void TestUiToolkit::skinControlsAreFoundByNameWithTheirClass()
{
    QFETCH(QString, name);
    QFETCH(QString, controlClass);
    TestWindow *window = openTestWindow();
    QVERIFY(window);
    QVERIFY(window->initialised);
    ui::Control *control = window->FindControl(name.toStdU16String());
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->GetControlClass(), controlClass);
    // QCOMPARE wants the same type on both sides, hence the cast to the base class.
    QCOMPARE(control->GetWindow(), static_cast<ui::Window *>(window));
    // A name the skin does not have gives null, not some other control.
    QVERIFY(!window->FindControl(u"no_such_control"));
}

void TestUiToolkit::skinAttributesAreApplied()
{
    TestWindow *window = openTestWindow();
    QVERIFY(window);
    QCOMPARE(window->GetPos().size(), QSize(560, 420));
    QVERIFY(!window->GetShadowCorner().isNull());
    // GetPos() leaves the shadow out and GetPos(true) takes it in. With a band of 12 on each side
    // the full width is 584, with one of 3 it is 566.
    QCOMPARE(window->GetPos(true).width(),
        560 + window->GetShadowCorner().left() + window->GetShadowCorner().right());

    auto *title = dynamic_cast<ui::Label *>(window->FindControl(u"title"));
    QCOMPARE(QString::fromStdU16String(title->GetText()), QStringLiteral("控件测试窗口"));
    // Created as "TestWindow", the window carries its title label's text.
    QCOMPARE(window->GetHWND()->windowTitle(), QStringLiteral("控件测试窗口"));
    QCOMPARE(title->GetStateTextColor(), QColor(0x30, 0x31, 0x33));
    QCOMPARE(title->GetFont(), 11);
    // A class's attributes, then the element's own.
    auto *send = window->FindControl(u"btn_send");
    QCOMPARE(send->GetFixedWidth(), 80);
    QCOMPARE(send->GetFixedHeight(), 30);
    QCOMPARE(send->GetPos().size(), QSize(80, 30));
    QCOMPARE(QString::fromStdU16String(send->GetText()), QStringLiteral("发送"));
    QVERIFY(!window->FindControl(u"hidden_label")->IsVisible());
    QVERIFY(!window->FindControl(u"tab_c")->IsEnabled());
    // Of the two check boxes the skin selects just this one, so both states are seen to come from
    // the skin and not from a default.
    QVERIFY(dynamic_cast<ui::CheckBox *>(window->FindControl(u"check_sound"))->IsSelected());
    QVERIFY(!dynamic_cast<ui::CheckBox *>(window->FindControl(u"check_notify"))->IsSelected());
    QCOMPARE(dynamic_cast<ui::Progress *>(window->FindControl(u"progress"))->GetValue(), 40.0);
    auto *tabs = dynamic_cast<ui::TabBox *>(window->FindControl(u"tabs"));
    QCOMPARE(tabs->GetCurSel(), 0);
    // isVisible() is Qt's and is true only when the ancestors are shown too; IsVisible() above is
    // the toolkit's own. With tab 0 current, page_a is on screen and page_b is not.
    QVERIFY(window->FindControl(u"page_a")->isVisible());
    QVERIFY(!window->FindControl(u"page_b")->isVisible());
    auto *input = dynamic_cast<ui::RichEdit *>(window->FindControl(u"input"));
    QCOMPARE(input->GetLimitText(), 5000);
    QVERIFY(input->GetWantReturnMsg());
    QVERIFY(!input->GetReturnMsgWantCtrl());
    QVERIFY(input->IsMultiLine());
    QCOMPARE(window->FindControl(u"color_block")->GetBkColor(), QColor(0xf5, 0x6c, 0x6c));
}

// Assistive tools (and the window's title lookup) read a label's text as
// the name of its accessible object, a hidden label's too, as it changes; a
// name given to the widget stands.
void TestUiToolkit::aLabelAnswersAssistiveToolsWithItsText()
{
    ui::Label label;
    const auto name = [&label] {
        QAccessibleInterface *object = QAccessible::queryAccessibleInterface(&label);
        return object ? object->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    // The byte order mark, the markup and the emoji all have to come back unchanged: the name is
    // the raw text, neither stripped nor read as rich text.
    const QString text = QStringLiteral("\uFEFF项目 <b>x</b> 🚀");
    label.SetText(text);
    QVERIFY(label.isHidden());
    QCOMPARE(name(), text);
    label.SetText(QStringLiteral("第二行"));
    QCOMPARE(name(), QStringLiteral("第二行"));
    label.setAccessibleName(QStringLiteral("给定的名字"));
    QCOMPARE(name(), QStringLiteral("给定的名字"));
    // Another control is not taken for a label.
    ui::Control plain;
    plain.SetText(QStringLiteral("第二行"));
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(&plain);
    // The plain control does have an accessible object, so the empty name below is its answer and
    // not a missing interface.
    QVERIFY(object);
    QCOMPARE(object->text(QAccessible::Name), QString());
}

void TestUiToolkit::layoutPlacesFixedStretchAndFloatingControls()
{
    TestWindow *window = openTestWindow();
    QVERIFY(window);
    ui::Control *root = window->GetRoot();
    // The root is placed in the window, so it starts inside the shadow band. The caption below is
    // placed relative to its parent, so it starts at 0, 0.
    QCOMPARE(root->GetPos(),
        QRect(QPoint(window->GetShadowCorner().left(), window->GetShadowCorner().top()), QSize(560, 420)));
    QCOMPARE(window->FindControl(u"caption")->GetPos(), QRect(0, 0, 560, 40));
    // body: padding 12, left 250 fixed, right takes the rest after childmargin 12.
    ui::Control *left = window->FindControl(u"left");
    ui::Control *right = window->FindControl(u"right");
    // The height is 420 less the caption's 40 and the body's padding of 12 above and 12 below,
    // that is 356.
    QCOMPARE(left->GetPos(), QRect(12, 12, 250, 420 - 40 - 24));
    QCOMPARE(right->GetPos().left(), 12 + 250 + 12);
    // QRect::right() is the last column inside the rectangle, left + width - 1, hence the extra 1.
    QCOMPARE(right->GetPos().right(), 560 - 12 - 1);
    // The send button sits at the right end of its row.
    ui::Control *send = window->FindControl(u"btn_send");
    // The button and the column have different parents, so GetPos() values could not be compared;
    // GetPosInWindow() puts both in the same coordinates.
    QCOMPARE(send->GetPosInWindow().right(), right->GetPosInWindow().right());
    // A floating control sits at its margin, out of the flow.
    QCOMPARE(window->FindControl(u"badge")->GetPos(), QRect(530, 50, 18, 18));
    // The input stretches into the room left in its column.
    ui::Control *input = window->FindControl(u"input");
    QVERIFY(input->GetPos().height() > 50);
    // Below the input come a gap of 8 and the 30 pixels of the button's row, which together reach
    // the bottom of the column.
    QCOMPARE(input->GetPosInWindow().bottom() + 8 + 30, right->GetPosInWindow().bottom());

    // Changing a fixed size lays the boxes out again.
    send->SetFixedWidth(120);
    // No events are processed between the change and this check, so the new layout must be in
    // force by the time the position is read.
    QCOMPARE(send->GetPos().width(), 120);
    // The right end stays where it was, so the 40 extra pixels go to the left.
    QCOMPARE(send->GetPosInWindow().right(), right->GetPosInWindow().right());
    ui::Control *hidden = window->FindControl(u"hidden_label");
    // Taken before the label is shown, to prove below that showing it does not push the colour
    // block aside.
    const int colorLeft = window->FindControl(u"color_block")->GetPos().left();
    hidden->SetVisible(true);
    QVERIFY(hidden->isVisible());
    QCOMPARE(window->FindControl(u"color_block")->GetPos().left(), colorLeft);

    // A control joins a box once, shown.
    auto *box = static_cast<ui::Box *>(right);
    // The old count is also the index the new last item gets, as items are numbered from 0. The
    // two refused attempts must not raise the count a second time.
    const int count = box->GetCount();
    auto *extra = new ui::Label;
    QVERIFY(box->Add(extra));
    QVERIFY(!box->Add(extra));
    QVERIFY(!box->AddAt(extra, 0));
    QCOMPARE(box->GetCount(), count + 1);
    QCOMPARE(box->GetItemIndex(extra), count);
    QVERIFY(extra->isVisible());
}

void TestUiToolkit::clickReachesOwnThenBubbledHandlersWithItsNumber()
{
    TestWindow *window = openTestWindow();
    EventLog own;
    EventLog bubbled;
    EventLog all;
    window->FindControl(u"btn_send")->AttachClick(own.Recorder());
    window->GetRoot()->AttachBubbledEvent(ui::kEventClick, bubbled.Recorder());
    // kEventAll hears every type of event, and one click may raise others as well. That is why
    // this log is asked for its number of clicks and not for its size.
    window->GetRoot()->AttachBubbledEvent(ui::kEventAll, all.Recorder());

    clickControl(window->FindControl(u"btn_send"));
    QCOMPARE(own.Count(ui::kEventClick), 1);
    QCOMPARE(bubbled.entries.size(), size_t(1));
    QCOMPARE(int(bubbled.entries[0].type), 29);
    // The sender is the control that was clicked, not the root on which the handler is set.
    QCOMPARE(bubbled.entries[0].sender, QStringLiteral("btn_send"));
    QCOMPARE(all.Count(ui::kEventClick), 1);

    // A button box is clicked through the label inside it.
    clickControl(window->FindControl(u"emoji_box"));
    // The logs run on through the test, so this is one click more than before, and the disabled
    // option below must leave it at 2.
    QCOMPARE(bubbled.entries.size(), size_t(2));
    QCOMPARE(bubbled.entries[1].sender, QStringLiteral("emoji_box"));

    // A disabled option raises nothing.
    clickControl(window->FindControl(u"tab_c"));
    QCOMPARE(bubbled.entries.size(), size_t(2));
}

void TestUiToolkit::handledEventStopsBubbling()
{
    TestWindow *window = openTestWindow();
    EventLog own;
    EventLog second;
    EventLog bubbled;
    // Only the first handler claims the click. The second one runs after it without claiming, and
    // the event must still count as handled, so the last answer does not simply win.
    own.handled = true;
    ui::Control *send = window->FindControl(u"btn_send");
    send->AttachClick(own.Recorder());
    send->AttachClick(second.Recorder());
    window->GetRoot()->AttachBubbledEvent(ui::kEventClick, bubbled.Recorder());
    clickControl(send);
    // Every handler of the control runs; the boxes above do not hear of it.
    QCOMPARE(own.entries.size(), size_t(1));
    QCOMPARE(second.entries.size(), size_t(1));
    QCOMPARE(bubbled.entries.size(), size_t(0));
}

void TestUiToolkit::optionGroupAndCheckBoxRaiseSelectAndUnselect()
{
    TestWindow *window = openTestWindow();
    EventLog log;
    window->GetRoot()->AttachBubbledEvent(ui::kEventSelect, log.Recorder());
    window->GetRoot()->AttachBubbledEvent(ui::kEventUnSelect, log.Recorder());
    auto *a = dynamic_cast<ui::Option *>(window->FindControl(u"tab_a"));
    auto *b = dynamic_cast<ui::Option *>(window->FindControl(u"tab_b"));
    clickControl(b);
    QVERIFY(b->IsSelected());
    QVERIFY(!a->IsSelected());
    QCOMPARE(log.entries.size(), size_t(2));
    // In a group the old option is let go first (31 from tab_a), then the new one is taken (30
    // from tab_b). A handler of the first event runs before it hears of the new choice.
    QCOMPARE(int(log.entries[0].type), 31);
    QCOMPARE(log.entries[0].sender, QStringLiteral("tab_a"));
    QCOMPARE(int(log.entries[1].type), 30);
    QCOMPARE(log.entries[1].sender, QStringLiteral("tab_b"));
    // Clicking the selected option of a group changes nothing.
    clickControl(b);
    QCOMPARE(log.entries.size(), size_t(2));
    // Selecting without an event.
    a->Selected(true, false);
    // Leaving out the events does not leave out the group rule: tab_b is still let go when tab_a
    // is taken.
    QVERIFY(a->IsSelected() && !b->IsSelected());
    QCOMPARE(log.entries.size(), size_t(2));

    auto *check = dynamic_cast<ui::CheckBox *>(window->FindControl(u"check_notify"));
    clickControl(check);
    QVERIFY(check->IsSelected());
    clickControl(check);
    QVERIFY(!check->IsSelected());
    // Two of each: tab_b and the check box were selected, tab_a and the check box unselected. The
    // quiet selection of tab_a adds nothing to either.
    QCOMPARE(log.Count(ui::kEventSelect), 2);
    QCOMPARE(log.Count(ui::kEventUnSelect), 2);
    QCOMPARE(log.entries.back().sender, QStringLiteral("check_notify"));
}

void TestUiToolkit::listSelectionRaisesSelectWithIndexesAndKeepsItAcrossInserts()
{
    TestWindow *window = openTestWindow();
    auto *list = dynamic_cast<ui::ListBox *>(window->FindControl(u"list"));
    EventLog listLog;
    EventLog rowLog;
    list->AttachSelect(listLog.Recorder());
    window->FindControl(u"row_1")->AttachUnSelect(rowLog.Recorder());
    clickControl(window->FindControl(u"row_1"));
    QCOMPARE(list->GetCurSel(), 1);
    QCOMPARE(listLog.entries.size(), size_t(1));
    // wParam is the index of the new row and lParam that of the one before, -1 when nothing was
    // selected. The second click goes from 1 to 2 and so gives 2 and 1.
    QCOMPARE(listLog.entries[0].wParam, ui::WPARAM(1));
    QCOMPARE(listLog.entries[0].lParam, ui::LPARAM(-1));
    clickControl(window->FindControl(u"row_2"));
    QCOMPARE(list->GetCurSel(), 2);
    QCOMPARE(listLog.entries[1].wParam, ui::WPARAM(2));
    QCOMPARE(listLog.entries[1].lParam, ui::LPARAM(1));
    QCOMPARE(rowLog.Count(ui::kEventUnSelect), 1);

    // A row inserted before the selection keeps the same row selected.
    auto *row = new ui::ListContainerElement;
    row->SetFixedHeight(34);
    row->SetName(u"row_new");
    // Put in at the top, it moves row_2 from index 2 to 3. The selection has to follow the row,
    // not the number.
    list->AddAt(row, 0);
    QCOMPARE(list->GetCurSel(), 3);
    QVERIFY(dynamic_cast<ui::ListContainerElement *>(window->FindControl(u"row_2"))->IsSelected());
    // Index 3 is the selected row_2 itself. Taking it out leaves nothing selected; the row that
    // moves up or stands before it does not inherit the selection.
    list->RemoveAt(3);
    QCOMPARE(list->GetCurSel(), -1);
    QVERIFY(!window->FindControl(u"row_2"));
    // Selecting without notice.
    list->SelectItem(0, false, false);
    QCOMPARE(list->GetCurSel(), 0);
    // Still the two entries of the two clicks: the insert, the removal and the quiet selection
    // raised no select event on the list.
    QCOMPARE(listLog.entries.size(), size_t(2));
}

void TestUiToolkit::rowBuiltFromItsOwnFileJoinsAList()
{
    TestWindow *window = openTestWindow();
    auto *list = dynamic_cast<ui::ListBox *>(window->FindControl(u"list"));
    // The row is built outside any window, so its parts are found through FindSubControl() on the
    // row. The window's FindControl() is used only once the row is in the list.
    ui::Box *row = ui::GlobalManager::CreateBox(u"uitest/row.xml");
    QVERIFY(row);
    QVERIFY(dynamic_cast<ui::ListContainerElement *>(row));
    row->FindSubControl(u"row_name")->SetText(u"王小红");
    row->FindSubControl(u"row_time")->SetText(u"10:24");
    row->SetName(u"row_file");
    QVERIFY(list->Add(row));
    // The skin's list has three rows, and this is the fourth.
    QCOMPARE(list->GetCount(), 4);
    QCOMPARE(window->FindControl(u"row_file"), static_cast<ui::Control *>(row));
    QCOMPARE(row->GetPos().height(), 40);
    // The auto-width name takes its text's width.
    ui::Control *name = row->FindSubControl(u"row_name");
    // A range and not a number, since the width of the text depends on the font in use.
    QVERIFY(name->GetPos().width() > 20 && name->GetPos().width() < 100);
    QVERIFY(!ui::GlobalManager::CreateBox(u"uitest/no_such_row.xml"));
}

void TestUiToolkit::scrollingRaisesScrollChangeWithThePosition()
{
    TestWindow *window = openTestWindow();
    auto *messages = dynamic_cast<ui::ScrollableBox *>(window->FindControl(u"messages"));
    // Ten rows of 24 add 240 pixels, enough to make the content taller than its view and so give
    // something to scroll.
    for (int i = 0; i < 10; ++i) {
        auto *label = new ui::Label;
        label->SetFixedHeight(24);
        label->SetText(QStringLiteral("第 %1 条消息").arg(i));
        messages->Add(label);
    }
    QVERIFY(messages->GetScrollRange() > 0);
    EventLog log;
    messages->AttachEvent(ui::kEventScrollChange, log.Recorder());
    messages->SetScrollPos(30);
    QCOMPARE(messages->GetScrollPos(), 30);
    // One move gives one event, whose wParam is the new position.
    QCOMPARE(log.entries.size(), size_t(1));
    QCOMPARE(int(log.entries[0].type), 34);
    QCOMPARE(log.entries[0].wParam, ui::WPARAM(30));
    messages->EndDown();
    // The range is the greatest position there is, not the height of the content: at the end the
    // two are equal.
    QCOMPARE(messages->GetScrollPos(), messages->GetScrollRange());
    QVERIFY(messages->IsAtEnd());
    // The last row ends at the bottom of the view.
    ui::Control *last = messages->GetItemAt(messages->GetCount() - 1);
    // An item's position is where it stands after scrolling. 8 pixels stay free below the last
    // row, and the 1 is there because QRect::bottom() is the last line inside the rectangle.
    QCOMPARE(last->GetPos().bottom(), messages->height() - 8 - 1);
    // Positions outside 0 to the range are brought back to the nearest end instead of being
    // refused.
    messages->SetScrollPos(100000);
    QCOMPARE(messages->GetScrollPos(), messages->GetScrollRange());
    messages->SetScrollPos(-5);
    QCOMPARE(messages->GetScrollPos(), 0);
}

void TestUiToolkit::rightClickRaisesMenuEvent()
{
    TestWindow *window = openTestWindow();
    auto *input = dynamic_cast<ui::RichEdit *>(window->FindControl(u"input"));
    EventLog log;
    input->AttachMenu(log.Recorder());
    auto *view = qobject_cast<QAbstractScrollArea *>(input->GetEditWidget());
    // The event is built by hand and sent to the viewport, the widget the mouse is really over,
    // and must come out under the name of the rich edit around it.
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(5, 5), view->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view->viewport(), &event);
    QCOMPARE(log.entries.size(), size_t(1));
    QCOMPARE(int(log.entries[0].type), 22);
    QCOMPARE(log.entries[0].sender, QStringLiteral("input"));

    EventLog rowLog;
    // This handler sits on the root, so the row's event has to bubble all the way up, still naming
    // the row as its sender.
    window->GetRoot()->AttachBubbledEvent(ui::kEventMouseMenu, rowLog.Recorder());
    ui::Control *row = window->FindControl(u"row_0");
    QContextMenuEvent rowEvent(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(row, &rowEvent);
    QCOMPARE(rowLog.entries.size(), size_t(1));
    QCOMPARE(rowLog.entries[0].sender, QStringLiteral("row_0"));
}

void TestUiToolkit::menuFromXmlRaisesClickAndClosesItself()
{
    TestWindow *window = openTestWindow();
    // It has to be on the heap, because the menu deletes itself after it has closed.
    auto *menu = new ui::CMenuWnd(window->GetHWND());
    QVERIFY(menu->Init(u"uitest/menu.xml", u"xml", QPoint(100, 100)));
    // A QPointer turns null when its widget is deleted. The menu itself cannot be asked any more
    // by then, so its widget is watched in its place.
    QPointer<QWidget> menuHwnd(menu->GetHWND());
    QVERIFY(menuHwnd->isVisible());
    QCOMPARE(menu->GetPos().topLeft(), QPoint(100, 100));
    ui::Control *copy = menu->FindControl(u"copy");
    ui::Control *hidden = menu->FindControl(u"delete");
    QVERIFY(copy && hidden);
    QVERIFY(!hidden->IsVisible());
    hidden->SetVisible(true);
    QVERIFY(hidden->isVisible());
    HandlerOwner owner;
    // owner is a local declared after the menu's controls were made, so it goes away first if a
    // check below fails; the weak callback covers that case.
    copy->AttachClick(owner.ToWeakCallback([&owner](ui::EventArgs *args) {
        ++owner.calls;
        return args->Type == ui::kEventClick;
    }));
    clickControl(copy);
    // Checked before any event loop runs: the handler is called during the click, while the
    // closing comes later.
    QCOMPARE(owner.calls, 1);
    // The menu closes (asynchronously) and deletes itself.
    QTRY_VERIFY(!menuHwnd);

    // A menu whose skin is missing does not open.
    auto *broken = new ui::CMenuWnd(window->GetHWND());
    QVERIFY(!broken->Init(u"uitest/no_menu.xml", u"xml", QPoint(10, 10)));
}

void TestUiToolkit::handlerOfADeletedOwnerIsNotCalled()
{
    TestWindow *window = openTestWindow();
    ui::Control *send = window->FindControl(u"btn_send");
    // Held in a unique_ptr so that it can be destroyed in the middle of the test, while the button
    // and the root live on.
    auto owner = std::make_unique<HandlerOwner>();
    HandlerOwner *raw = owner.get();
    int calls = 0;
    // raw is only good while the owner lives. The count that is checked is a local, so reading it
    // after the owner has gone is no problem.
    send->AttachClick(owner->ToWeakCallback([raw, &calls](ui::EventArgs *) {
        ++raw->calls;
        ++calls;
        return false;
    }));
    // A second handler on the root covers the other road, bubbling, for the same owner.
    window->GetRoot()->AttachBubbledEvent(ui::kEventClick, owner->ToWeakCallback([&calls](ui::EventArgs *) {
        ++calls;
        return false;
    }));
    clickControl(send);
    // One click gives 2, one from each handler. After the reset a further click has to leave it
    // there, so neither handler may run.
    QCOMPARE(calls, 2);
    owner.reset();
    clickControl(send);
    QCOMPARE(calls, 2);
}

void TestUiToolkit::closeIsAsynchronousAndDeletesTheWindowOnce()
{
    TestWindow *window = openTestWindow();
    QPointer<QWidget> hwnd(window->GetHWND());
    window->Close(1);
    // Nothing happened yet: the close is a posted message.
    QVERIFY(window->IsWindow());
    // The count is read before the event loop has had a turn. The second Close() then comes while
    // the first is still waiting.
    QCOMPARE(TestWindow::deleted, 0);
    window->Close(1);
    // QTRY_COMPARE runs the event loop until the value is right or time runs out, which is what
    // lets the posted close arrive.
    QTRY_COMPARE(TestWindow::deleted, 1);
    QVERIFY(!hwnd);
    QCOMPARE(TestWindow::destroyMessages, 1);
    // The queue is emptied once more, so that a second deletion caused by the second Close() would
    // show in the count.
    settle();
    QCOMPARE(TestWindow::deleted, 1);

    // The system close (the window manager's) takes the same road.
    TestWindow *second = openTestWindow();
    QPointer<QWidget> secondHwnd(second->GetHWND());
    secondHwnd->close();
    QTRY_VERIFY(!secondHwnd);
    // The totals include the first window, so each of the two was deleted once.
    QCOMPARE(TestWindow::deleted, 2);
    QCOMPARE(TestWindow::destroyMessages, 2);
}

void TestUiToolkit::closeFromOwnClickHandlerDeletesAfterTheHandler()
{
    TestWindow *window = openTestWindow();
    QPointer<QWidget> hwnd(window->GetHWND());
    bool afterDestroy = false;
    ui::Control *send = window->FindControl(u"btn_send");
    send->AttachClick([window, &afterDestroy, send](ui::EventArgs *) {
        // Destroying the window from inside its own handler: the objects
        // stay usable until the handler has returned.
        window->DestroyWindow();
        // Calling into the button after its window was destroyed proves the object is still there,
        // while IsWindow() already says the window is gone.
        afterDestroy = send->GetControlClass() == QLatin1String("Button") && !window->IsWindow();
        return true;
    });
    clickControl(send);
    QVERIFY(afterDestroy);
    QTRY_VERIFY(!hwnd);
    QCOMPARE(TestWindow::deleted, 1);
    QCOMPARE(TestWindow::destroyMessages, 1);

    // The close button closes through the base's click handling.
    TestWindow *second = openTestWindow();
    QPointer<QWidget> secondHwnd(second->GetHWND());
    clickControl(second->FindControl(u"closebtn"));
    // Right after the click the widget must still exist: the button only asks for the close, which
    // is carried out later.
    QVERIFY(secondHwnd);
    QTRY_VERIFY(!secondHwnd);
    QCOMPARE(TestWindow::deleted, 2);
}

void TestUiToolkit::captionButtonsActOnTheirWindow_data()
{
    QTest::addColumn<bool>("maximisedFirst");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::newRow("minimise") << false << "minbtn" << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("maximise") << false << "maxbtn" << Qt::WindowStates(Qt::WindowMaximized);
    // The window is maximised first because a window in its normal state would pass this row
    // without the button doing anything. In the next row it is the maximised state that has to
    // survive the click.
    QTest::newRow("restore a maximised window")
        << true << "restorebtn" << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("a button of its own leaves the window as it is")
        << true << "helpbtn" << Qt::WindowStates(Qt::WindowMaximized);
}

// Clicks no handler took: the caption buttons each do their own thing, and
// any other button nothing to the window.
void TestUiToolkit::aButtonsTextTakesTheColourOfItsState_data()
{
    QTest::addColumn<bool>("hotColour");
    QTest::addColumn<bool>("pushedColour");
    QTest::newRow("hot and pushed colours") << true << true;
    QTest::newRow("a pushed colour only") << false << true;
    QTest::newRow("a hot colour only") << true << false;
}

// At rest, under the mouse and pressed, the text is drawn in that state's colour, or in its
// own where the skin gives the state none.
void TestUiToolkit::aButtonsTextTakesTheColourOfItsState()
{
    QFETCH(bool, hotColour);
    QFETCH(bool, pushedColour);
    const QColor normal(0, 0, 0xff);
    const QColor hot(0xff, 0, 0);
    const QColor pushed(0, 0xc0, 0);
    ui::Button button;
    button.SetText(QStringLiteral("确定确定确定"));
    button.SetAttribute(QStringLiteral("font"), QStringLiteral("system_bold_14"));
    button.SetAttribute(QStringLiteral("textcolor"), normal.name());
    if (hotColour)
        button.SetAttribute(QStringLiteral("hottextcolor"), hot.name());
    if (pushedColour)
        button.SetAttribute(QStringLiteral("pushedtextcolor"), pushed.name());
    button.resize(160, 40);
    button.show();
    // Colours are read from what the button paints, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Which of the three colours the text shows.
    const auto shownColours = [&button, normal, hot, pushed] {
        const QImage image = button.grab().toImage();
        QStringList seen;
        for (const auto &[name, colour] :
            {std::pair {"normal", normal}, std::pair {"hot", hot}, std::pair {"pushed", pushed}}) {
            bool found = false;
            for (int y = 0; y < image.height() && !found; ++y) {
                // Only a pixel of exactly the colour counts, since the softened edges of the
                // letters are mixtures with the ground. Bold letters give strokes with fully
                // covered pixels, and the search stops at the first one.
                for (int x = 0; x < image.width() && !found; ++x)
                    found = image.pixelColor(x, y) == colour;
            }
            if (found)
                seen << QLatin1String(name);
        }
        return seen;
    };
    // The whole list is compared, so the other two colours must be absent as well.
    QCOMPARE(shownColours(), QStringList {"normal"});
    // The event is sent directly, so the test does not depend on where the real mouse pointer is.
    // IsHot() below confirms that the button took it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QVERIFY(button.IsHot());
    QCOMPARE(shownColours(), QStringList {hotColour ? "hot" : "normal"});
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(80, 20));
    // Pressed, the button falls back step by step: its pushed colour, else the hot one, as the
    // mouse is still over it, else the normal one. In the row with a hot colour only, the pressed
    // text is therefore hot.
    QCOMPARE(shownColours(), QStringList {pushedColour ? "pushed" : hotColour ? "hot" : "normal"});
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(80, 20));
}

void TestUiToolkit::captionButtonsActOnTheirWindow()
{
    QFETCH(bool, maximisedFirst);
    QFETCH(QString, button);
    QFETCH(Qt::WindowStates, state);
    auto *window = new TestWindow(u"caption.xml");
    QVERIFY(window->Create(nullptr, u"TestWindow", ui::UI_WNDSTYLE_FRAME, 0));
    window->ShowWindow();
    QPointer<QWidget> host(window->GetHWND());
    QVERIFY(QTest::qWaitForWindowExposed(host));
    // The window system carries out a change of state in its own time, so the click has to wait
    // until the window really is maximised.
    if (maximisedFirst) {
        window->Maximize();
        QTRY_VERIFY(host->isMaximized());
    }
    clickControl(window->FindControl(button.toStdU16String()));
    // windowState() can hold other bits too, such as the active one, so only these two are
    // compared. For the restore row the expected value is 0, neither of them set.
    QTRY_COMPARE(host->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), state);
    window->DestroyWindow();
    QTRY_VERIFY(!host);
}

void TestUiToolkit::ownedWindowGoesWithItsOwner()
{
    TestWindow *owner = openTestWindow();
    TestWindow *owned = openTestWindow(owner->GetHWND());
    QCOMPARE(owned->GetOwner(), owner->GetHWND());
    QPointer<QWidget> ownedHwnd(owned->GetHWND());
    owner->DestroyWindow();
    settle();
    QVERIFY(!ownedHwnd);
    // Only the owner was destroyed by the test, yet both windows were deleted, each with one
    // destroy message.
    QCOMPARE(TestWindow::deleted, 2);
    QCOMPARE(TestWindow::destroyMessages, 2);

    // An owner that is a plain Qt widget.
    auto *page = new QWidget;
    page->resize(300, 200);
    page->show();
    TestWindow *child = openTestWindow(page);
    QPointer<QWidget> childHwnd(child->GetHWND());
    // The page goes by a plain delete, without any call into the toolkit, and the window it owns
    // must go with it.
    delete page;
    settle();
    QVERIFY(!childHwnd);
    // One more than before: the page is no TestWindow and is not counted.
    QCOMPARE(TestWindow::deleted, 3);
}

void TestUiToolkit::missingSkinFailsCreationAndLeavesTheObjectToItsOpener()
{
    auto *window = new BrokenWindow;
    QVERIFY(!window->Create(nullptr, u"BrokenWindow", ui::UI_WNDSTYLE_FRAME, 0));
    QVERIFY(!window->IsWindow());
    QVERIFY(!window->GetHWND());
    // A window that was created deletes itself, but after a failed Create() the object still
    // belongs to its caller, who has to delete it.
    delete window;
}

void TestUiToolkit::malformedXmlBuildsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The Label is never closed before </VBox>, so the text is not well-formed XML. The builder
    // must give null and not the part it had read up to there.
    file.write("<Window size=\"10,10\"><VBox><Label text=\"x\"></VBox>");
    // Closing writes out what is buffered; the builder opens the file by its path and has to find
    // the whole text.
    file.close();
    QVERIFY(!ui::WindowBuilder::Create(path, ui::CreateControlCallback()));
    QVERIFY(
        !ui::WindowBuilder::Create(dir.filePath(QStringLiteral("absent.xml")), ui::CreateControlCallback()));
    // Unknown classes are skipped, the rest is built.
    QFile good(dir.filePath(QStringLiteral("unknown.xml")));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write("<VBox><NoSuchControl name=\"a\"/><Label name=\"b\"/></VBox>");
    good.close();
    // What the builder returns belongs to the caller as long as it is in no box or window, so it
    // is held in a unique_ptr.
    std::unique_ptr<ui::Control> built(
        ui::WindowBuilder::Create(good.fileName(), ui::CreateControlCallback()));
    auto *box = dynamic_cast<ui::Box *>(built.get());
    QVERIFY(box);
    // The unknown element leaves no empty place behind: the label is the only item.
    QCOMPARE(box->GetCount(), 1);
    QVERIFY(box->FindSubControl(u"b"));
}

void TestUiToolkit::centringKeepsTheWindowOverItsOwner()
{
    TestWindow *owner = openTestWindow();
    owner->SetPos(QRect(200, 150, 560, 420));
    TestWindow *owned = new TestWindow;
    QVERIFY(owned->Create(owner->GetHWND(), u"TestWindow", ui::UI_WNDSTYLE_FRAME, 0));
    // A size unlike the owner's, so that equal centres do not come from equal rectangles.
    owned->Resize(200, 100);
    owned->CenterWindow();
    const QRect ownerFrame = owner->GetHWND()->frameGeometry();
    // QRect::center() rounds down, but with even sizes on both sides the results agree: an owner
    // from 200 to 759 has its centre at 479, and so has a window of 200 from 380 to 579.
    QCOMPARE(owned->GetPos().center(), ownerFrame.center());
    // Without an owner: on the screen's work area, inside it.
    TestWindow *lone = new TestWindow;
    QVERIFY(lone->Create(nullptr, u"TestWindow", ui::UI_WNDSTYLE_FRAME, 0));
    lone->CenterWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area.contains(lone->GetPos()));
    owned->DestroyWindow();
    lone->DestroyWindow();
}

void TestUiToolkit::captionDragsAndShadowBandResizesWithinTheMinimum()
{
    TestWindow *window = openTestWindow();
    QVERIFY(window->IsResizable());
    window->SetPos(QRect(100, 100, 560, 420));
    QWidget *host = window->GetHWND();
    const QMargins shadow = window->GetShadowCorner();

    // Dragging the caption (over the title label) moves the window.
    ui::Control *title = window->FindControl(u"title");
    const QPoint grip = title->rect().center();
    // The press goes to the label, but the moves go to the host, so the grip has to be mapped into
    // the host's coordinates for them.
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, grip);
    dragTo(host, title->mapTo(host, grip) + QPoint(30, 20));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, title->mapTo(host, grip) + QPoint(30, 20));
    // The position moves by the drag, from 100, 100 to 130, 120, and the size stays.
    QCOMPARE(window->GetPos(), QRect(130, 120, 560, 420));

    // The right shadow band widens the window.
    const QPoint band(host->width() - shadow.right() / 2, host->height() / 2);
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, band);
    dragTo(host, band + QPoint(50, 0));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, band + QPoint(50, 0));
    QCOMPARE(window->GetPos().size(), QSize(610, 420));
    // The contents must follow the window: the root takes the new size too, not just the host.
    QCOMPARE(window->GetRoot()->GetPos().size(), QSize(610, 420));
    // Not below the skin's minimum (400 x 300).
    const QPoint corner(host->width() - shadow.right() / 2, host->height() - shadow.bottom() / 2);
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, corner);
    // 610 - 500 gives 110 and 420 - 500 is below zero, so both directions run into the minimum.
    dragTo(host, corner - QPoint(500, 500));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, corner - QPoint(500, 500));
    QCOMPARE(window->GetPos().size(), QSize(400, 300));
}

namespace {

// The test window made where a compositing manager runs, or where none does.
TestWindow *openTestWindowComposited(bool composited)
{
    // The override applies to the whole program, so it is taken back as soon as the window is
    // made. The window therefore has to settle its kind of frame during creation.
    translucency::overrideForTesting(composited);
    TestWindow *window = openTestWindow();
    translucency::overrideForTesting(std::nullopt);
    return window;
}

} // namespace

void TestUiToolkit::aShadowNeedsACompositorElseAThinOpaqueFrame_data()
{
    QTest::addColumn<bool>("composited");
    // The width of the margin around the client area, the same on all four sides.
    QTest::addColumn<int>("band");
    QTest::newRow("compositor: soft shadow") << true << 12;
    QTest::newRow("plain X server: thin frame, no black margin") << false << 3;
}

void TestUiToolkit::aShadowNeedsACompositorElseAThinOpaqueFrame()
{
    QFETCH(bool, composited);
    QFETCH(int, band);
    TestWindow *window = openTestWindowComposited(composited);
    QVERIFY(window);
    QWidget *host = window->GetHWND();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    QCOMPARE(host->testAttribute(Qt::WA_TranslucentBackground), composited);
    QCOMPARE(window->GetShadowCorner(), QMargins(band, band, band, band));
    QCOMPARE(window->GetPos().size(), QSize(560, 420));
    // Brought to a format with an alpha channel, so that the corner's transparency can be read.
    const QImage picture = host->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // One pixel in from the corner lies in the band in both cases, even when it is only 3 wide,
    // and past the outline of the thin frame.
    const QColor corner = picture.pixelColor(1, 1);
    if (composited) {
        QVERIFY2(corner.alpha() < 255, qPrintable(corner.name(QColor::HexArgb)));
    } else {
        // Opaque and light: the frame's white inside its outline.
        QCOMPARE(corner.alpha(), 255);
        QVERIFY2(corner.lightness() > 200, qPrintable(corner.name()));
    }
    // The band still resizes the window.
    window->SetPos(QRect(100, 100, 560, 420));
    // The last column of the host belongs to the band whatever its width.
    const QPoint edge(host->width() - 1, host->height() / 2);
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, edge);
    dragTo(host, edge + QPoint(40, 0));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, edge + QPoint(40, 0));
    QCOMPARE(window->GetPos().size(), QSize(600, 420));
}

namespace {

// What the window itself paints (its frame around the client area and
// the client area's own fill), without its controls, in `parts` only.
QImage frameOf(QWidget *host, const QRegion &parts = QRegion())
{
    QImage picture(host->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and places the window does not paint would keep them.
    // Clearing it first makes two pictures comparable.
    picture.fill(Qt::transparent);
    // DrawChildren is left out of the flags, which keeps the controls away. An empty region stands
    // for the whole widget.
    host->render(&picture, QPoint(), parts, QWidget::DrawWindowBackground);
    return picture;
}

// The image with every pixel outside `parts` made transparent.
QImage onlyIn(QImage image, const QRegion &parts)
{
    QPainter painter(&image);
    // With the default mode, painting a transparent colour changes nothing. Source mode replaces
    // the pixels and so clears them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipRegion(QRegion(image.rect()) - parts);
    painter.fillRect(image.rect(), Qt::transparent);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}

QString looksPath(const QString &name)
{
    return QStringLiteral(ORV_PLATFORM_LOOKS_DIR "/%1.png").arg(name);
}

} // namespace

void TestUiToolkit::theFrameLooksAsRecordedAtEverySizeAndInPart_data()
{
    QTest::addColumn<bool>("composited");
    QTest::addColumn<QString>("look");
    // The first part of a picture's name; the test adds the size, which gives for example
    // frame-shadow-737x511.
    QTest::newRow("soft shadow") << true << QStringLiteral("frame-shadow");
    QTest::newRow("thin opaque frame") << false << QStringLiteral("frame-plain");
}

void TestUiToolkit::theFrameLooksAsRecordedAtEverySizeAndInPart()
{
    // The recorded pictures are the frame as it was always painted; a
    // window at either size, resized to it or repainted in part, shows it
    // pixel for pixel.
    QFETCH(bool, composited);
    QFETCH(QString, look);
    TestWindow *window = openTestWindowComposited(composited);
    QVERIFY(window);
    QWidget *host = window->GetHWND();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    const QMargins band = window->GetShadowCorner();
    QVERIFY(!band.isNull());
    // The first size comes again at the end, so its picture is compared once as opened and once
    // after the window has been larger.
    const QList<QSize> sizes {QSize(560, 420), QSize(737, 511), QSize(560, 420)};
    for (const QSize &size : sizes) {
        window->Resize(size.width(), size.height());
        QTRY_COMPARE(window->GetPos().size(), size);
        const QString name = QStringLiteral("%1-%2x%3").arg(look).arg(size.width()).arg(size.height());
        const QImage frame = frameOf(host);
        // With this variable set, the pictures are written anew before they are read back, so such
        // a run records the look and does not test it.
        if (qEnvironmentVariableIsSet("ORV_RECORD_LOOKS"))
            QVERIFY(frame.save(looksPath(name)));
        // Images of different formats compare as unequal whatever they show, so the file is
        // brought to the format of frameOf().
        const QImage recorded = QImage(looksPath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!recorded.isNull(), qPrintable(looksPath(name)));
        // A mismatch saves a shot of the window before the check below ends the test.
        if (frame != recorded)
            orvtest::saveWindowShot(host, name);
        QVERIFY2(frame == recorded, qPrintable(name));

        // Painted in part (a row of a list scrolled, a corner uncovered, a
        // spot of the client area):
        // the parts asked for come out as in the whole picture.
        const QRect all = host->rect();
        // Most of these reach over the inner border of the frame: with a band of 12 the top strip
        // is 19 high and takes in 7 lines of the client area. The last lies wholly inside that
        // area.
        const QRegion parts = QRegion(QRect(0, 0, all.width(), band.top() + 7))
            + QRegion(QRect(all.width() / 3, all.height() - band.bottom() - 5, 41, band.bottom() + 5))
            + QRegion(QRect(all.width() - band.right() - 2, all.height() / 2, band.right() + 2, 30))
            + QRegion(QRect(1, all.height() - 9, 9, 9))
            + QRegion(QRect(all.width() / 2, all.height() / 2, 50, 20));
        // Pixels outside the parts are transparent on the right side, so painting more than was
        // asked for fails as well as painting the parts wrongly.
        QVERIFY2(
            frameOf(host, parts) == onlyIn(frame, parts), qPrintable(name + QStringLiteral(", in part")));
    }
    window->DestroyWindow();
}

void TestUiToolkit::aWindowWithoutShadowGetsNoFrame_data()
{
    QTest::addColumn<bool>("composited");
    QTest::addColumn<bool>("layered"); // asked for at creation
    QTest::addColumn<bool>("attached"); // the skin's shadowattached
    // Four rows: with and without a compositor, and in each case one reason to have no shadow
    // while the other setting would allow it.
    for (const bool composited : {true, false}) {
        QTest::addRow("%s, not layered", composited ? "compositor" : "plain X server")
            << composited << false << true;
        QTest::addRow("%s, shadow detached", composited ? "compositor" : "plain X server")
            << composited << true << false;
    }
}

void TestUiToolkit::aWindowWithoutShadowGetsNoFrame()
{
    QFETCH(bool, composited);
    QFETCH(bool, layered);
    QFETCH(bool, attached);
    translucency::overrideForTesting(composited);
    auto *window = new TestWindow;
    QVERIFY(window->Create(nullptr, u"TestWindow", ui::UI_WNDSTYLE_FRAME, 0, layered));
    translucency::overrideForTesting(std::nullopt);
    // This comes after the creation, so detaching must also take the band away from a window that
    // already has one.
    window->SetShadowAttached(attached);
    QCOMPARE(window->GetShadowCorner(), QMargins());
    // Without a band, the rectangles with and without the shadow are the same.
    QCOMPARE(window->GetPos(true), window->GetPos());
    // A window not asked to be layered must never be translucent, compositor or not. For a layered
    // one either answer is accepted.
    QVERIFY(!window->GetHWND()->testAttribute(Qt::WA_TranslucentBackground) || layered);
    window->DestroyWindow();
}

void TestUiToolkit::aRoundButtonStaysRoundWhenSelected()
{
    // A call window's camera button: round, blue when on.
    ui::CheckBox button;
    // 19 is half of 38, which makes the button a circle. The centre of pixel 1, 1 is about 24.7
    // away from the middle and so lies outside it.
    button.SetAttribute(QStringLiteral("borderround"), QStringLiteral("19"));
    button.SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("#FF3A3F47"));
    button.SetAttribute(QStringLiteral("selectedbkcolor"), QStringLiteral("#FF409CF2"));
    button.resize(38, 38);
    // Off: its own colour.
    QCOMPARE(button.grab().toImage().pixelColor(19, 19), QColor(0x3a, 0x3f, 0x47));
    // The second argument leaves out the select event; only the look matters here.
    button.Selected(true, false);
    const QImage picture = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.pixelColor(19, 19), QColor(0x40, 0x9c, 0xf2));
    // Its corners stay clear: no square of the selected colour.
    QVERIFY2(
        picture.pixelColor(1, 1) != QColor(0x40, 0x9c, 0xf2), qPrintable(picture.pixelColor(1, 1).name()));
}

void TestUiToolkit::aRoundPhotoShowsNoSquareAroundIt()
{
    // A call window's photo of the caller: a square picture with a white
    // ground in a round control on a dark window.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage square(88, 88, QImage::Format_ARGB32);
    square.fill(Qt::white);
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(square.save(photo));
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x1f, 0x23, 0x29));
    window.setPalette(dark);
    window.resize(88, 88);
    auto *head = new ui::Control(&window);
    // 44 is half of 88, so the border is a full circle, and the four points below lie some 58
    // pixels from its middle.
    head->SetAttribute(QStringLiteral("borderround"), QStringLiteral("44"));
    head->SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("#FF3A3F47"));
    head->resize(88, 88);
    head->SetBkImage(photo);
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // White at the centre proves that the picture was loaded and covers the control's own colour.
    // Otherwise the corners could look right with no picture at all.
    QCOMPARE(picture.pixelColor(44, 44), QColor(Qt::white));
    // Outside the round border the window shows, not the picture's corner.
    for (const QPoint corner : {QPoint(2, 2), QPoint(85, 2), QPoint(2, 85), QPoint(85, 85)})
        QVERIFY2(picture.pixelColor(corner) == QColor(0x1f, 0x23, 0x29),
            qPrintable(picture.pixelColor(corner).name()));
}

void TestUiToolkit::aPhotoFittedToItsHeadIsScaledSmoothly_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("side");
    // Whether blended pixels must appear where the two halves of the photo meet.
    QTest::addColumn<bool>("smoothed");
    // A photo of half the head's size: its edges blend when scaled up.
    QTest::newRow("round head, 1x") << 1.0 << 44 << 44 << true;
    QTest::newRow("round head, 2x") << 2.0 << 44 << 44 << true;
    QTest::newRow("square head, 2x") << 2.0 << 0 << 44 << true;
    // A picture of the control's own size is drawn as it is, at 2x too.
    QTest::newRow("picture of its own size, 2x") << 2.0 << 44 << 88 << false;
}

void TestUiToolkit::aPhotoFittedToItsHeadIsScaledSmoothly()
{
    // A photo, white on its left half and blue on its right, in a head of
    // 88 on a dark window, drawn at the screen's scale.
    QFETCH(qreal, ratio);
    QFETCH(int, round);
    QFETCH(int, side);
    QFETCH(bool, smoothed);
    const QColor dark(0x1f, 0x23, 0x29);
    const QColor white(Qt::white);
    const QColor blue(0x20, 0x60, 0xc0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage halves(side, side, QImage::Format_RGB32);
    halves.fill(white);
    // The unnamed painter ends with this statement, so nothing is painting on the image any more
    // when it is saved.
    QPainter(&halves).fillRect(side / 2, 0, side - side / 2, side, blue);
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(halves.save(photo));
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, dark);
    window.setPalette(palette);
    window.resize(88, 88);
    auto *head = new ui::Control(&window);
    head->SetAttribute(QStringLiteral("borderround"), QString::number(round));
    head->resize(88, 88);
    head->SetBkImage(photo);
    QImage picture(QSize(88, 88) * ratio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the window of 88 fills the whole image: 88 pixels at 1x, 176 at 2x.
    picture.setDevicePixelRatio(ratio);
    // Red occurs nowhere in the scene, so a place left unpainted fails the exact colour checks.
    picture.fill(Qt::red);
    window.render(&picture);
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    // In the image's own pixels, not the window's: 44 at 1x and 88 at 2x.
    const qreal centre = 44 * ratio;
    // Across the middle row: the photo's two halves, blended at their seam
    // only when the photo is scaled smoothly.
    int seam = 0;
    const int y = qRound(centre);
    // The span reaches 20 units to either side of the seam, which keeps it inside the round head
    // and away from the rim. At 2x it runs from 48 to 127.
    for (int x = qRound(24 * ratio); x < qRound(64 * ratio); ++x) {
        const QColor pixel = shown.pixelColor(x, y);
        const bool left = x + 0.5 < centre;
        // Measured from the middle of the pixel. Farther than 3 units from the seam the colour
        // must be exact; nearer, any mixture counts as part of the seam.
        if (std::abs(x + 0.5 - centre) > 3 * ratio)
            QVERIFY2(pixel == (left ? white : blue),
                qPrintable(QStringLiteral("%1: %2").arg(x).arg(pixel.name())));
        else if (pixel != white && pixel != blue)
            ++seam;
    }
    QCOMPARE(seam > 0, smoothed);
    // A head without a round border has no rim to look at.
    if (round == 0)
        return;
    // The rim blends the photo into the window; outside it the window shows.
    int rim = 0;
    // Every pixel of the image is looked at. The count has to pass 3 times the radius, 132 at 1x,
    // while the full circle is about 276 long, so a little under half of it must be blended.
    for (int py = 0; py < shown.height(); ++py) {
        for (int px = 0; px < shown.width(); ++px) {
            const QColor pixel = shown.pixelColor(px, py);
            // The distance from the circle, negative inside and positive outside. Pixel 2, 2 at 1x
            // gives about 14.7, so it has to show the window; the band of 2.5 to either side
            // leaves room for the blended edge.
            const qreal off = std::hypot(px + 0.5 - centre, py + 0.5 - centre) - centre;
            if (off > 2.5)
                QVERIFY2(
                    pixel == dark, qPrintable(QStringLiteral("%1,%2: %3").arg(px).arg(py).arg(pixel.name())));
            else if (off > -2.5 && pixel != dark && pixel != white && pixel != blue)
                ++rim;
        }
    }
    // The round border is drawn as curves cut into short lines, so the rim
    // is a band of two pixels or so; most of its pixels (about 2 pi r of
    // them) are partly covered.
    QVERIFY2(rim > 3 * centre, qPrintable(QString::number(rim)));
}

void TestUiToolkit::testSkinScreenshot()
{
    TestWindow *window = openTestWindow();
    // Selected quietly, so that the picture shows a selected row without any handler having run.
    dynamic_cast<ui::ListBox *>(window->FindControl(u"list"))->SelectItem(1, false, false);
    dynamic_cast<ui::RichEdit *>(window->FindControl(u"input"))->SetText(u"下午三点开会，请大家准时参加。");
    // Nothing is compared here: the test passes once the shot of the filled window is saved.
    QVERIFY(orvtest::saveWindowShot(window->GetHWND(), QStringLiteral("ui_test_skin")));
}

ORV_TEST_CLASS(TestUiToolkit);
#include "tst_uitoolkit.moc"
