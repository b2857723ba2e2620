// A ringing call while the person works in a dialog: the call takes clicks
// while an open or save dialog is up (opened before or after it rang), the
// dialog stays usable after, the program's other windows stay usable beside
// a dialog modal to its own window, and the call leaves the keyboard to the
// dialog being typed in. Clicks and keys go in through the windows, as the
// window system delivers them, so a window blocked by a modal dialog drops
// them as it would at a desktop.
#include "callfixture.h"
#include "windowprobe.h"

#include <support/testregistry.h>
#include <widgets/dialogs/filedialogs.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

using dvz_comp::VideoForm;
using imtest::CallFixture;
using imtest::click;

namespace {

void ring(CallFixture &call, qint64 channel)
{
    dvz::Test::Inject("vchat_event",
        QJsonObject {{"type", 2}, {"channel_id", channel}, {"code", 200},
            {"json", QJsonObject {{"uid", "1005"}, {"type", 2}}}});
    call.settle();
    // What the call does once the window system has shown what came.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// A click at the middle of `widget`, delivered to its window as the window
// system delivers one.
void clickThroughWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        widget->mapTo(window, widget->rect().center()));
}

// Notes the first call window shown and whether it asked the window system
// to show it without the keyboard.
class ShowWatcher : public QObject
{
public:
    ShowWatcher() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && !shown && widget && widget->isWindow()
            && dynamic_cast<VideoForm *>(ui::Window::FromWidget(widget))) {
            shown = widget;
            withoutActivating = widget->testAttribute(Qt::WA_ShowWithoutActivating);
        }
        return false;
    }
    QWidget *shown = nullptr;
    bool withoutActivating = false;
};

QPushButton *cancelButton(QFileDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
}

} // namespace

class TestCallsOverDialogs : public QObject
{
    Q_OBJECT

private slots:
    void ringingCallTakesClicksWhileAFileDialogIsOpen_data();
    void ringingCallTakesClicksWhileAFileDialogIsOpen();
    void ringingCallLeavesTheKeyboardToTheDialog();
    void ringingCallStandsAboveTheWindowInFront();
};

void TestCallsOverDialogs::ringingCallTakesClicksWhileAFileDialogIsOpen_data()
{
    QTest::addColumn<QString>("dialogKind");
    QTest::addColumn<bool>("callFirst");
    QTest::newRow("另存为 opened while the call rings") << "save" << true;
    QTest::newRow("a call rings while 另存为 is open") << "save" << false;
    QTest::newRow("打开 opened while the call rings") << "open" << true;
    QTest::newRow("a dialog modal to every window, opened while the call rings") << "everyWindow" << true;
}

void TestCallsOverDialogs::ringingCallTakesClicksWhileAFileDialogIsOpen()
{
    QFETCH(QString, dialogKind);
    QFETCH(bool, callFirst);
    CallFixture call;
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.resize(900, 600);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Another window of the program, as a chat window beside the main one.
    QWidget chat;
    auto *send = new QPushButton(QStringLiteral("发送"), &chat);
    send->resize(80, 30);
    chat.resize(300, 200);
    chat.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chat));
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QSignalSpy sent(send, &QPushButton::clicked);

    if (callFirst) {
        ring(call, 901);
        QVERIFY(call.form());
    }
    QPointer<QFileDialog> dialog;
    bool dialogShown = false;
    bool modalToItsWindow = false;
    bool callRang = false;
    bool refused = false;
    bool chatTookClick = false;
    bool dialogTookClick = false;
    QTimer::singleShot(0, this, [&] {
        if (!QTest::qWaitFor([&] {
                dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible();
            }))
            return;
        dialogShown = true;
        modalToItsWindow = dialog->windowModality() == Qt::WindowModal && dialog->parentWidget() == &main;
        if (!callFirst)
            ring(call, 902);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        VideoForm *form = call.form();
        callRang = form && form->GetStatus() == VideoForm::kStatusRinging;
        if (form) {
            clickThroughWindow(form->FindControl(u"refuse"));
            refused = form->GetEndReason() == VideoForm::kEndHangUp;
        }
        clickThroughWindow(send);
        chatTookClick = sent.count() == 1;
        // The dialog still takes its own clicks: its 取消 ends it.
        if (QPushButton *cancel = cancelButton(dialog))
            clickThroughWindow(cancel);
        dialogTookClick = !dialog->isVisible();
        if (!dialogTookClick)
            dialog->reject();
    });
    const QString chosen = dialogKind == "save"
        ? filedialogs::askSavePath(&main, QStringLiteral("另存为"), QDir::temp().filePath("x.xls"), QString())
        : dialogKind == "open"
        ? filedialogs::askOpenPath(&main, QStringLiteral("打开"), QDir::tempPath(), QString())
        : filedialogs::askOpenPath(nullptr, QStringLiteral("打开"), QDir::tempPath(), QString());
    QVERIFY2(dialogShown, "no file dialog showed");
    QVERIFY(chosen.isEmpty());
    QVERIFY2(callRang, "the call did not ring over the dialog");
    QVERIFY2(refused, "拒绝 on the ringing call was blocked by the file dialog");
    QVERIFY2(dialogTookClick, "the dialog no longer took its own clicks after the call");
    if (dialogKind != "everyWindow") {
        QVERIFY2(modalToItsWindow, "the file dialog is not modal to the window that asked alone");
        QVERIFY2(chatTookClick, "another window of the program was blocked by the file dialog");
    }
    call.scheduler.AdvanceSeconds(3);
    call.settle();
    QVERIFY(!call.form());
}

void TestCallsOverDialogs::ringingCallLeavesTheKeyboardToTheDialog()
{
    CallFixture call;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("客户导入"));
    auto *field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    dialog.resize(400, 200);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTest::keyClick(dialog.windowHandle(), Qt::Key_A);
    QCOMPARE(field->text(), QStringLiteral("a"));
    QSignalSpy rejected(&dialog, &QDialog::rejected);

    // How the call's window asked to be shown.
    ShowWatcher watcher;
    ring(call, 903);
    VideoForm *form = call.form();
    QVERIFY(form);
    QVERIFY(form->GetHWND()->isVisible());
    QCOMPARE(watcher.shown, form->GetHWND());
    QVERIFY2(watcher.withoutActivating, "the ringing call asked to be shown with the keyboard");
    // The headless platform activates every window it shows, where a
    // window manager leaves the keyboard with the dialog: given back, the
    // call (which comes back above the window in front) keeps off it.
    dialog.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCOMPARE(QApplication::activeWindow(), &dialog);
    QCOMPARE(QApplication::focusWidget(), field);
    // The next keys are the dialog's: a letter into its field, Escape
    // closes it and asks nothing about the call.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_B);
    QCOMPARE(field->text(), QStringLiteral("ab"));
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(imtest::openBoxes(), 0);
    QCOMPARE(form->GetStatus(), int(VideoForm::kStatusRinging));
    QCOMPARE(form->GetEndReason(), 0);
}

// The window manager keeps a window above the one it is transient for: while
// it rings, the call is transient for the window that came to the front last
// (activated, or a modal dialog shown), never for a window it opened; once
// answered or ended it stays where it is.
void TestCallsOverDialogs::ringingCallStandsAboveTheWindowInFront()
{
    CallFixture call;
    QWidget main;
    main.resize(900, 600);
    QWidget chat;
    chat.resize(300, 200);
    for (QWidget *window : {&main, &chat}) {
        window->show();
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }
    main.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    ring(call, 904);
    VideoForm *form = call.form();
    QVERIFY(form);
    QWindow *own = form->GetHWND()->windowHandle();
    QVERIFY(own);
    auto frontOf = [&](QWidget *window) {
        window->activateWindow();
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return true;
    };
    QVERIFY(frontOf(&chat));
    QCOMPARE(own->transientParent(), chat.windowHandle());
    QVERIFY(frontOf(&main));
    QCOMPARE(own->transientParent(), main.windowHandle());

    // A modal dialog over the main window: the call stands above it, and
    // is not blocked by it.
    QDialog dialog(&main);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCOMPARE(own->transientParent(), dialog.windowHandle());
    dialog.hide();

    // A box the call opened itself stays above it, not under it.
    click(form, u"close_btn");
    QCOMPARE(imtest::openBoxes(), 1);
    QWidget *box = imtest::openBoxList().first()->GetHWND();
    QVERIFY(frontOf(box));
    QVERIFY(own->transientParent() != box->windowHandle());
    imtest::closeBoxes();

    // Answered: the call no longer follows the window in front.
    QVERIFY(frontOf(&chat));
    QCOMPARE(own->transientParent(), chat.windowHandle());
    click(form, u"complete");
    QVERIFY(form->GetStatus() != VideoForm::kStatusRinging);
    QVERIFY(frontOf(&main));
    QCOMPARE(own->transientParent(), chat.windowHandle());
}

ORV_TEST_CLASS(TestCallsOverDialogs);
#include "tst_callsoverdialogs.moc"
