// The client's open and save dialogs: modal to the window that asked only
// (that window takes no click while one is open, the program's other windows
// do), a child of that window so that the window manager keeps it above it,
// starting where the caller said, and giving back the chosen path or nothing.
// Clicks go in through the windows, as the window system delivers them, so a
// window blocked by the dialog drops them.
#include <support/testregistry.h>
#include <widgets/dialogs/filedialogs.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Whether a click at the middle of `button`, delivered to its window,
// pressed it.
bool clickedThroughWindow(QPushButton *button)
{
    // The spy is connected before the click, so a count of 1 means this click alone. A press
    // dropped by a modal dialog leaves it at 0.
    QSignalSpy clicked(button, &QPushButton::clicked);
    QWidget *window = button->window();
    // The click goes to the QWindow, where Qt applies modal blocking; sent to the button widget
    // itself it would bypass the window. The position must therefore be in window coordinates, and
    // windowHandle() is null until the window has been shown once.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        button->mapTo(window, button->rect().center()));
    return clicked.count() == 1;
}

// Two top-level windows of one program, each with a button to click. The buttons are children of
// their windows and are destroyed with them.
struct TwoWindows
{
    TwoWindows()
    {
        for (QWidget *window : {&opener, &other}) {
            window->resize(400, 300);
            window->show();
        }
        openerButton = new QPushButton(QStringLiteral("导出Excel"), &opener);
        otherButton = new QPushButton(QStringLiteral("发送"), &other);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        openerButton->show();
        otherButton->show();
    }
    QWidget opener;
    QWidget other;
    QPushButton *openerButton = nullptr;
    QPushButton *otherButton = nullptr;
};

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void dialogIsModalToTheWindowThatAskedOnly_data();
    void dialogIsModalToTheWindowThatAskedOnly();
    void answerIsTheChosenPathOrNothing_data();
    void answerIsTheChosenPathOrNothing();
};

void TestFileDialogs::dialogIsModalToTheWindowThatAskedOnly_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("withOpener");
    QTest::newRow("另存为 over a window") << true << true;
    QTest::newRow("打开 over a window") << false << true;
    QTest::newRow("打开 with no window asking") << false << false;
}

void TestFileDialogs::dialogIsModalToTheWindowThatAskedOnly()
{
    QFETCH(bool, save);
    QFETCH(bool, withOpener);
    TwoWindows windows;
    QVERIFY(QTest::qWaitForWindowExposed(&windows.opener));
    QVERIFY(QTest::qWaitForWindowExposed(&windows.other));
    // A button is passed, not its window, yet the dialog's parent is later compared with the
    // window: the call has to find the top-level window on its own.
    QWidget *opener = withOpener ? windows.openerButton : nullptr;
    bool shown = false;
    QWidget *parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // Starts at the value that fails, so the check holds only if the click was really tried and
    // dropped.
    bool openerTookClick = true;
    bool otherTookClick = false;
    // Queued before the dialog is asked for, because the call below returns only after the dialog
    // closes. The timer fires in the dialog's own event loop while this function's locals are
    // still alive.
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] {
                dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible();
            }))
            return;
        shown = true;
        // Parent and modality are read while the dialog is open, for comparison after the call has
        // returned.
        parent = dialog->parentWidget();
        modality = dialog->windowModality();
        openerTookClick = clickedThroughWindow(windows.openerButton);
        otherTookClick = clickedThroughWindow(windows.otherButton);
        // Ends the dialog's event loop, which lets the asking call return with an empty path.
        dialog->reject();
    });
    const QString answer = save
        ? filedialogs::askSavePath(
            opener, QStringLiteral("另存为"), QDir::temp().filePath("x.xls"), QString())
        : filedialogs::askOpenPath(opener, QStringLiteral("打开"), QDir::tempPath(), QString());
    QVERIFY2(shown, "no dialog showed");
    QVERIFY(answer.isEmpty());
    QVERIFY2(!openerTookClick, "the window that asked took a click while its dialog was open");
    if (withOpener) {
        QCOMPARE(parent, &windows.opener);
        QCOMPARE(modality, Qt::WindowModal);
        QVERIFY2(otherTookClick, "another window of the program was blocked by the dialog");
    } else {
        // With no window to belong to, the dialog blocks the whole program, so neither button may
        // register its click.
        QCOMPARE(modality, Qt::ApplicationModal);
        QVERIFY(!otherTookClick);
    }
}

void TestFileDialogs::answerIsTheChosenPathOrNothing_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("accept");
    QTest::newRow("另存为, 保存") << true << true;
    QTest::newRow("另存为, 取消") << true << false;
    QTest::newRow("打开, 打开") << false << true;
    QTest::newRow("打开, 取消") << false << false;
}

void TestFileDialogs::answerIsTheChosenPathOrNothing()
{
    QFETCH(bool, save);
    QFETCH(bool, accept);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The open cases need a file that exists. The name typed when saving is a different one, so no
    // question about overwriting comes up.
    const QString existing = folder.filePath(QStringLiteral("客户导入.xls"));
    {
        // The inner scope closes the file before a dialog looks at the folder.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QWidget opener;
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));
    QString startedIn;
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] {
                dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible();
            }))
            return;
        startedIn = dialog->directory().absolutePath();
        // This is the object name inside Qt's own widget dialog. If it is not found, nothing is
        // accepted, the dialog is rejected below and the accept rows fail on an empty answer.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (accept && name) {
            name->setText(save ? QStringLiteral("考勤统计.xls") : QStringLiteral("客户导入.xls"));
            dialog->findChild<QDialogButtonBox *>()
                ->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open)
                ->click();
        }
        // Serves the cancel rows, and also an accept whose click did not close the dialog; left
        // open, it would keep the asking call from returning.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Saving starts from a suggested file, opening from the folder itself; both must start in the
    // same directory. On cancel the suggested 新文件.xls must not come back as the answer.
    const QString answer = save
        ? filedialogs::askSavePath(
            &opener, QStringLiteral("另存为"), folder.filePath("新文件.xls"), QString())
        : filedialogs::askOpenPath(&opener, QStringLiteral("打开"), folder.path(), QString());
    // An empty startedIn, left when no dialog appeared, fails here too.
    QCOMPARE(startedIn, QDir(folder.path()).absolutePath());
    if (!accept)
        QCOMPARE(answer, QString());
    else
        QCOMPARE(answer, save ? folder.filePath(QStringLiteral("考勤统计.xls")) : existing);
}

ORV_TEST_CLASS(TestFileDialogs);
#include "tst_filedialogs.moc"
