// The documents' windows as the other libraries open them through their
// openers: the attachment upload sends for its own target, takes no folder
// and no more files than the target has room for; the review decision opens
// on its audit and reaches the opener once; the chat's forward picker opens.
#include "tipcheck.h"

#include <app/mainwindow/mainwindowhooks.h>
#include <app/openers/windowopeners.h>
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
#include <QTemporaryDir>
#include <QtTest>

using servicetest::ServiceFixture;
using namespace doctest;

namespace {

QWidget *popup()
{
    return CWidgetManager::instance()->currentPopup();
}

bool writeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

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
    void reviewDecisionOpensOnTheAuditAndReportsOnce();
    void chatForwardOpensThePicker();

private:
    ServiceFixture m_service;
    QTemporaryDir m_dir;
};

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

void TestDocumentOpeners::cleanup()
{
    while (QPointer<QWidget> open = popup()) {
        open->close();
        delete open;
    }
}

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
    m_service.server.route("POST", path, orvtest::Answer::never());
    auto *dialog = qobject_cast<CUploadFileWidget *>(windowopeners::attachmentUpload({type, 55, 3}));
    QVERIFY(dialog);
    QCOMPARE(popup(), dialog);
    dialog->onDropFiles({m_dir.filePath(QStringLiteral("a.txt"))});
    dialog->onBtnOkClicked();
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(servicetest::headerText(requests.first(), "id"), QStringLiteral("55"));
}

void TestDocumentOpeners::attachmentUploadTakesNoFolderAndNoMoreThanTheRoomLeft()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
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

void TestDocumentOpeners::reviewDecisionOpensOnTheAuditAndReportsOnce()
{
    QObject opener;
    QList<QVariantList> decided;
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
    emit judge->signal_judgeinfo(2, 43, QStringLiteral("同意"));
    QCOMPARE(decided, (QList<QVariantList> {{2, qint64(43), QStringLiteral("同意")}}));
}

void TestDocumentOpeners::chatForwardOpensThePicker()
{
    QVERIFY(mainwindowhooks::chatWindows().forwardPicker);
    mainwindowhooks::chatWindows().forwardPicker();
    QVERIFY(qobject_cast<CContactSelectFrom *>(popup()));
}

ORV_TEST_CLASS(TestDocumentOpeners, "net");

#include "tst_documentopeners.moc"
