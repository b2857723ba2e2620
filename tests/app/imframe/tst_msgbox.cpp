// The IM message box: answers arrive later on the GUI thread, buttons by
// their texts, the owner disabled until its last box has gone, no answer on
// a system close.
#include "imframefixture.h"

#include <app/imhost/imframe/msgbox/msgbox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QtTest>

namespace {

// The box most recently opened (top-level widgets are not ordered).
MsgBox *findBox(const QList<QPointer<QWidget>> &before = {})
{
    // Widgets in `before` are skipped, so a box is found by being new. The list holds QPointers:
    // an entry whose widget has died turns null and cannot hide a new box created at the same
    // address.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (before.contains(w))
            continue;
        if (auto *box = dynamic_cast<MsgBox *>(ui::Window::FromWidget(w)); box && box->IsWindow())
            return box;
    }
    return nullptr;
}

// Take this right before ShowMsgBox and after the owner is open, then hand it to findBox; a
// snapshot taken later would already contain the box.
QList<QPointer<QWidget>> currentTopLevels()
{
    QList<QPointer<QWidget>> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        list << w;
    return list;
}

// Sends a real mouse click to the middle of the control. A failed QVERIFY here leaves only this
// helper; the calling test goes on.
void click(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// Collects the answers of one or more boxes in order. The callback points back to this object,
// which must therefore live until the box can no longer answer.
struct Answers
{
    std::vector<MsgBoxRet> results;
    bool onGuiThread = true;
    MsgBoxResultCallback callback()
    {
        return [this](MsgBoxRet ret) {
            results.push_back(ret);
            // One call on another thread makes this false for good.
            onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

} // namespace

class TestMsgBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { imtest::startFrame(); }
    // The window registry is shared by the whole process, so each test, and each data row, starts
    // with it reset.
    void init() { dvz_comp::WindowsManager::GetInstance()->ResetForTesting(); }
    // Also clears up after a test that failed halfway: whatever toolkit windows are left are
    // destroyed, and settle then lets their deferred deletes run before the next test takes its
    // snapshot.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (ui::Window *window = ui::Window::FromWidget(w))
                window->DestroyWindow();
        }
        imtest::settle();
    }

    void answerArrivesLaterOnTheGuiThread_data();
    void answerArrivesLaterOnTheGuiThread();
    void buttonsFollowTheirTexts_data();
    void buttonsFollowTheirTexts();
    void ownerStaysDisabledUntilItsLastBoxCloses();
    void systemCloseGivesNoAnswerAndFreesTheOwner();
    void ownerGoingDownTakesTheBoxWithoutAnswer();
    void longMessageGrowsTheBox();
    void boxWithoutOwnerIsCentredOnTheScreen();
    void msgBoxScreenshot();
};

// An empty button name stands for the Escape key. Both the close button and Escape count as a no,
// so a caller does get an answer from either.
void TestMsgBox::answerArrivesLaterOnTheGuiThread_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << "btn_yes" << int(kMsgBoxYes);
    QTest::newRow("no") << "btn_no" << int(kMsgBoxNo);
    QTest::newRow("close button") << "closebtn" << int(kMsgBoxNo);
    QTest::newRow("escape") << "" << int(kMsgBoxNo);
}

void TestMsgBox::answerArrivesLaterOnTheGuiThread()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    imtest::ImWindow *owner = imtest::openImWindow(u"owner");
    Answers answers;
    const auto before = currentTopLevels();
    ShowMsgBox(owner->GetHWND(), u"确实要删除该成员吗？", answers.callback(), u"提示", u"确定", u"取消");
    MsgBox *box = findBox(before);
    QVERIFY(box);
    // Turns null when the widget is deleted, which lets the test see the box go without touching a
    // dead pointer.
    QPointer<QWidget> boxHwnd(box->GetHWND());
    // The owner is disabled as soon as ShowMsgBox returns, before any event has been handled.
    QVERIFY(!owner->IsWindowEnabled());
    if (button.isEmpty())
        QTest::keyClick(box->FindControl(u"btn_yes"), Qt::Key_Escape);
    else
        click(box, reinterpret_cast<const char16_t *>(button.utf16()));
    // Nothing yet: the answer is posted.
    QVERIFY(answers.results.empty());
    // The loop run by this wait delivers the posted answer.
    QTRY_COMPARE(answers.results.size(), size_t(1));
    QCOMPARE(int(answers.results[0]), answer);
    QVERIFY(answers.onGuiThread);
    QTRY_VERIFY(!boxHwnd);
    QVERIFY(owner->IsWindowEnabled());
    // A click that also closes the box might answer twice; by now a second answer would have
    // arrived.
    imtest::settle();
    QCOMPARE(answers.results.size(), size_t(1));
}

// An empty text hides its button. Focus goes to yes when it is there, otherwise to no; in the row
// without either, the empty `focused` skips the focus check.
void TestMsgBox::buttonsFollowTheirTexts_data()
{
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<bool>("yesVisible");
    QTest::addColumn<bool>("noVisible");
    QTest::addColumn<QString>("focused");
    QTest::newRow("both") << "确定"
                          << "取消" << true << true << "btn_yes";
    QTest::newRow("notice") << "确定"
                            << "" << true << false << "btn_yes";
    QTest::newRow("only no") << ""
                             << "关闭" << false << true << "btn_no";
    QTest::newRow("none") << ""
                          << "" << false << false << "";
}

void TestMsgBox::buttonsFollowTheirTexts()
{
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(bool, yesVisible);
    QFETCH(bool, noVisible);
    QFETCH(QString, focused);
    Answers answers;
    const auto before = currentTopLevels();
    ShowMsgBox(nullptr, u"暂时只支持小于15MB的非空文件", answers.callback(), u"提示", yes.toStdU16String(),
        no.toStdU16String());
    MsgBox *box = findBox(before);
    QVERIFY(box);
    ui::Control *yesButton = box->FindControl(u"btn_yes");
    ui::Control *noButton = box->FindControl(u"btn_no");
    QCOMPARE(yesButton->IsVisible(), yesVisible);
    QCOMPARE(noButton->IsVisible(), noVisible);
    if (yesVisible)
        QCOMPARE(QString::fromStdU16String(yesButton->GetText()), yes);
    if (noVisible)
        QCOMPARE(QString::fromStdU16String(noButton->GetText()), no);
    // Focus can come after the box is shown, once the window is activated, so it is waited for.
    if (!focused.isEmpty())
        QTRY_VERIFY(box->FindControl(focused)->hasFocus());
    // Without answer buttons only the close button finishes the box.
    click(box, u"closebtn");
    QTRY_COMPARE(answers.results.size(), size_t(1));
    // No is the result in all four rows, even for a notice that offers yes alone.
    QCOMPARE(answers.results[0], kMsgBoxNo);
}

void TestMsgBox::ownerStaysDisabledUntilItsLastBoxCloses()
{
    imtest::ImWindow *owner = imtest::openImWindow(u"owner");
    Answers first;
    Answers second;
    auto before = currentTopLevels();
    ShowMsgBox(owner->GetHWND(), u"第一个", first.callback(), u"提示", u"确定", u"取消");
    MsgBox *box1 = findBox(before);
    // Taken again so that the first box counts as old; with the earlier list findBox could return
    // either of the two.
    before = currentTopLevels();
    ShowMsgBox(owner->GetHWND(), u"第二个", second.callback(), u"提示", u"确定", u"取消");
    MsgBox *box2 = findBox(before);
    QVERIFY(box1 && box2 && box1 != box2);
    click(box1, u"btn_yes");
    QTRY_COMPARE(first.results.size(), size_t(1));
    // The first box has answered, but the second still holds the owner disabled. Enabling it on
    // each close would let the user work behind an open box.
    QVERIFY(!owner->IsWindowEnabled());
    click(box2, u"btn_no");
    QTRY_COMPARE(second.results.size(), size_t(1));
    QVERIFY(owner->IsWindowEnabled());
    // An empty callback: the box closes, nothing is posted.
    before = currentTopLevels();
    ShowMsgBox(owner->GetHWND(), u"没有回调", MsgBoxResultCallback(), u"提示", u"确定", u"");
    MsgBox *box3 = findBox(before);
    QPointer<QWidget> box3Hwnd(box3->GetHWND());
    click(box3, u"btn_yes");
    QTRY_VERIFY(!box3Hwnd);
    QVERIFY(owner->IsWindowEnabled());
}

void TestMsgBox::systemCloseGivesNoAnswerAndFreesTheOwner()
{
    imtest::ImWindow *owner = imtest::openImWindow(u"owner");
    Answers answers;
    const auto before = currentTopLevels();
    ShowMsgBox(owner->GetHWND(), u"系统关闭", answers.callback(), u"提示", u"确定", u"取消");
    MsgBox *box = findBox(before);
    QPointer<QWidget> hwnd(box->GetHWND());
    // Closes the widget directly, as the window system would, without going through the box's
    // buttons or its Escape handling.
    hwnd->close();
    QTRY_VERIFY(!hwnd);
    // Runs anything still posted, so an empty list means that no answer was sent and not that it
    // is late.
    imtest::settle();
    QVERIFY(answers.results.empty());
    QVERIFY(owner->IsWindowEnabled());
}

void TestMsgBox::ownerGoingDownTakesTheBoxWithoutAnswer()
{
    imtest::ImWindow *owner = imtest::openImWindow(u"owner");
    Answers answers;
    const auto before = currentTopLevels();
    ShowMsgBox(owner->GetHWND(), u"退出时", answers.callback(), u"提示", u"确定", u"取消");
    MsgBox *box = findBox(before);
    QPointer<QWidget> hwnd(box->GetHWND());
    // Logout: the registry destroys the IM windows; the box goes with its owner.
    dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
    imtest::settle();
    QVERIFY(!hwnd);
    QVERIFY(answers.results.empty());
}

void TestMsgBox::longMessageGrowsTheBox()
{
    auto before = currentTopLevels();
    ShowMsgBox(nullptr, u"短", MsgBoxResultCallback(), u"提示", u"确定", u"");
    MsgBox *shortBox = findBox(before);
    std::u16string text;
    // Twelve times 16 characters make 192, enough to wrap over many lines, against the single
    // character of the other box.
    for (int i = 0; i < 12; ++i)
        text += u"撤销失败！发送时间已超过2分钟，";
    before = currentTopLevels();
    ShowMsgBox(nullptr, text, MsgBoxResultCallback(), u"提示", u"确定", u"");
    MsgBox *longBox = findBox(before);
    ui::Control *shortContent = shortBox->FindControl(u"content");
    ui::Control *longContent = longBox->FindControl(u"content");
    // A factor instead of exact heights keeps the check free of the font in use, while still
    // showing that the text wrapped.
    QVERIFY(longContent->GetFixedHeight() > shortContent->GetFixedHeight() * 3);
    QCOMPARE(longContent->GetPos().height(), longContent->GetFixedHeight());
    // The window grows by just as much as its content does, so the title and button areas keep
    // their heights.
    QCOMPARE(longBox->GetPos().height() - shortBox->GetPos().height(),
        longContent->GetFixedHeight() - shortContent->GetFixedHeight());
    // The buttons stay inside the window.
    QVERIFY(longBox->GetRoot()->rect().contains(longBox->FindControl(u"btn_yes")->GetPosInWindow()));
}

void TestMsgBox::boxWithoutOwnerIsCentredOnTheScreen()
{
    const auto before = currentTopLevels();
    ShowMsgBox(nullptr, u"居中", MsgBoxResultCallback(), u"提示", u"确定", u"");
    MsgBox *box = findBox(before);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels, so an odd difference in width can put them one apart. Only the
    // horizontal centre is checked; vertically the box need only lie inside the available area.
    QVERIFY(qAbs(box->GetPos().center().x() - area.center().x()) <= 1);
    QVERIFY(area.contains(box->GetPos()));
}

void TestMsgBox::msgBoxScreenshot()
{
    const auto before = currentTopLevels();
    // A text of two sentences with both buttons, so that the picture shows a fuller layout than a
    // one-line notice would.
    ShowMsgBox(nullptr, u"确实要删除该成员吗？删除后，该成员将不能再查看群内的消息和文件。",
        MsgBoxResultCallback(), u"提示", u"确定", u"取消");
    MsgBox *box = findBox(before);
    QVERIFY(box);
    QVERIFY(orvtest::saveWindowShot(box->GetHWND(), QStringLiteral("im_msgbox")));
}

ORV_TEST_CLASS(TestMsgBox);
#include "tst_msgbox.moc"
