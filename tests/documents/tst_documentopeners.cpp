// The documents' windows as the other libraries open them through their
// openers: the attachment upload sends for its own target, takes no folder
// and no more files than the target has room for; the cloud-file chooser and
// the review decision open on their target; each closing or decision reaches
// the opener once, and not once the opener is gone; the chat's forward
// picker opens.
#include "tipcheck.h"

#include <app/mainpages/mainwindowhooks.h>
#include <app/mainpages/windowopeners.h>
#include <documents/ccloudfileselectwidget.h>
#include <documents/documentopeners.h>
#include <documents/drive/cjudgewindow.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/upload/cuploadfilewidget.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using servicetest::ServiceFixture;
using namespace doctest;

namespace {

// The popup the window registry regards as current; null when there is none, which ends the loop
// in cleanup().
QWidget *popup()
{
    return CWidgetManager::instance()->currentPopup();
}

// Writes a single byte, so the file is not empty, and reports whether that byte was accepted. The
// file is closed when the function returns.
bool writeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

// Windows are requested through the same opener functions and hooks that other libraries call,
// then cast to the concrete class to look inside. The temporary directory is shared by all cases,
// so its files outlast a single test.
class TestDocumentOpeners : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void attachmentUploadSendsForItsTarget_data();
    void attachmentUploadSendsForItsTarget();
    void attachmentUploadTakesNoFolderAndNoMoreThanTheRoomLeft();
    void closingReachesTheLivingOpenerOnce_data();
    void closingReachesTheLivingOpenerOnce();
    void reviewDecisionOpensOnTheAuditAndReportsOnce();
    void chatForwardOpensThePicker();

private:
    ServiceFixture m_service;
    QTemporaryDir m_dir;
};

// Runs once, ahead of the first init(). The openers used below depend on this registration.
void TestDocumentOpeners::initTestCase()
{
    // The program does this at its start.
    documentopeners::install();
}

void TestDocumentOpeners::init()
{
    QVERIFY(m_service.start());
    QVERIFY(m_dir.isValid());
    CTools::showTip(kNoTip);
}

// Closes popups until the registry reports none, so a window left by a failed check cannot be
// returned as the current one in the next test. The QPointer turns null if close() already
// destroyed the window, and deleting null does nothing.
void TestDocumentOpeners::cleanup()
{
    while (QPointer<QWidget> open = popup()) {
        open->close();
        delete open;
    }
}

// The target's type selects the route: 1 uploads to a task, 2 to a bookkeeping entry.
void TestDocumentOpeners::attachmentUploadSendsForItsTarget_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("task") << 1 << QStringLiteral("/tc/schedule/itemService/uploadLocalArc");
    QTest::newRow("bookkeeping entry") << 2 << QStringLiteral("/tc/taskAccountService/uploadLocalArc");
}

void TestDocumentOpeners::attachmentUploadSendsForItsTarget()
{
    QFETCH(int, type);
    QFETCH(QString, path);
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("a.txt"))));
    // The upload is left unanswered, since just the request itself is of interest here.
    m_service.server.route("POST", path, orvtest::Answer::never());
    // The target is given as type, id and the number of files it still has room for; the id comes
    // back below as the "id" header.
    auto *dialog = qobject_cast<CUploadFileWidget *>(windowopeners::attachmentUpload({type, 55, 3}));
    QVERIFY(dialog);
    QCOMPARE(popup(), dialog);
    dialog->onDropFiles({m_dir.filePath(QStringLiteral("a.txt"))});
    dialog->onBtnOkClicked();
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(servicetest::headerText(requests.first(), "id"), QStringLiteral("55"));
}

// Uses a target with room for two files. The folder is refused outright, and from three dropped
// files the first limit reached is the room left: two rows are kept rather than the whole drop
// being rejected.
void TestDocumentOpeners::attachmentUploadTakesNoFolderAndNoMoreThanTheRoomLeft()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    // The folder holds a file, so a row count of 0 also shows that its contents were not added in
    // its place.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("folder/in.txt"))));
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(writeFile(m_dir.filePath(QLatin1String(name))));
    auto *dialog = qobject_cast<CUploadFileWidget *>(windowopeners::attachmentUpload({1, 55, 2}));
    QVERIFY(dialog);
    dialog->onDropFiles({m_dir.filePath(QStringLiteral("folder"))});
    QCOMPARE(dialog->rowCount(), 0);
    QCOMPARE(currentTip(), QStringLiteral("不支持文件夹上传"));
    dialog->onDropFiles({m_dir.filePath(QStringLiteral("a.txt")), m_dir.filePath(QStringLiteral("b.txt")),
        m_dir.filePath(QStringLiteral("c.txt"))});
    QCOMPARE(dialog->rowCount(), 2);
    QCOMPARE(currentTip(), QStringLiteral("添加的文件过多，单次窗口最多只能添加10个文件"));
}

void TestDocumentOpeners::closingReachesTheLivingOpenerOnce_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("the upload dialog") << true;
    QTest::newRow("the cloud-file chooser") << false;
}

// The chooser's own signal_close never comes when the window registry takes
// its Close: the opener hears of the closing all the same.
void TestDocumentOpeners::closingReachesTheLivingOpenerOnce()
{
    QFETCH(bool, upload);
    const windowopeners::AttachmentTarget target {1, 55, 3};
    // Gives both openers one call shape, so the same steps run for the upload dialog and the
    // chooser.
    const auto open = [&](QObject *context, std::function<void()> closed) {
        return upload ? windowopeners::attachmentUpload(target, context, std::move(closed))
                      : windowopeners::cloudAttachments(target, context, std::move(closed));
    };
    int closed = 0;
    // Kept on the heap so that it can be destroyed while a dialog is still open.
    auto opener = std::make_unique<QObject>();
    QPointer<QWidget> dialog = open(opener.get(), [&closed] { ++closed; });
    QVERIFY(dialog);
    // Asked again while it is open: the same window, told once.
    QCOMPARE(open(opener.get(), [&closed] { ++closed; }), dialog.data());
    dialog->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    // The window is deleted through the event loop; the QPointer becomes null once that has
    // happened.
    QTRY_VERIFY(!dialog);
    // Two callbacks were handed in while the window was open, yet one closing counts 1 and not 2.
    QCOMPARE(closed, 1);

    // An opener that is gone hears nothing.
    dialog = open(opener.get(), [&closed] { ++closed; });
    QVERIFY(dialog);
    // The opener goes before the click, so the callback's context no longer exists when the window
    // closes and the count stays at 1.
    opener.reset();
    dialog->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!dialog);
    QCOMPARE(closed, 1);
}

// A second request while the window is open reuses it and moves it to the new audit and mode, and
// a decision then reaches the callback once although it was passed in twice.
void TestDocumentOpeners::reviewDecisionOpensOnTheAuditAndReportsOnce()
{
    QObject opener;
    QList<QVariantList> decided;
    // The arguments come as mode then audit id, the reverse of the order reviewDecision() takes
    // them in.
    const auto record = [&decided](int mode, qint64 audit, const QString &opinion) {
        decided << QVariantList {mode, audit, opinion};
    };
    auto *judge = qobject_cast<CJudgeWindow *>(windowopeners::reviewDecision(42, 3, &opener, record));
    QVERIFY(judge);
    QCOMPARE(judge->auditId(), qint64(42));
    QCOMPARE(judge->mode(), 3);
    QCOMPARE(windowopeners::reviewDecision(43, 2, &opener, record), judge);
    QCOMPARE(judge->auditId(), qint64(43));
    QCOMPARE(judge->mode(), 2);
    // The signal is emitted directly, which tests the path to the opener without going through the
    // window's own buttons.
    emit judge->signal_judgeinfo(2, 43, QStringLiteral("同意"));
    QCOMPARE(decided, (QList<QVariantList> {{2, qint64(43), QStringLiteral("同意")}}));
}

void TestDocumentOpeners::chatForwardOpensThePicker()
{
    // The hook is checked before the call because it is filled in by the installation step and
    // would otherwise have nothing to run.
    QVERIFY(mainwindowhooks::chatWindows().forwardPicker);
    mainwindowhooks::chatWindows().forwardPicker();
    QVERIFY(qobject_cast<CContactSelectFrom *>(popup()));
}

ORV_TEST_CLASS(TestDocumentOpeners, "net");

#include "tst_documentopeners.moc"
