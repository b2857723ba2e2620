// A file or folder sent from a chat goes up through the host's upload worker
// to the loopback service and leaves as a file message with the stored
// document's ids; the bridge between them keeps a key per upload, so reports
// after the end are dropped and nothing stays behind.
#include "imfixture.h"

#include <app/imhost/callback/upload/host_upload_bridge.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainhostshell.h>
#include <data/documents/cuploader.h>
#include <im/callback/session/talk_callback.h>
#include <im/gui/session/msg_bubble_file.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/scrollablebox.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace imtest;
using dvz_comp::HostUploadBridge;
using dvz_comp::SessionForm;

namespace {

const QString kUploadPath = QStringLiteral("/tc/sendReceiveService/sendLocaleArc");

QJsonArray sends()
{
    return dvz::Test::Calls("dvz_talk_send_msg");
}

QJsonObject attachOf(const QJsonObject &sent)
{
    return QJsonDocument::fromJson(sent.value("msg_attach").toString().toUtf8()).object();
}

} // namespace

class TestHostUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dvz_comp::InstallImServices(); }
    void init();
    void cleanup();
    void sentFileLeavesWithTheStoredIds_data();
    void sentFileLeavesWithTheStoredIds();
    void failedUploadLeavesNoHandler();
    void refusedTypesByTheHostsCheck_data();
    void refusedTypesByTheHostsCheck();

private:
    SessionForm *open();
    servicetest::ServiceFixture m_service;
    std::unique_ptr<ImFixture> m_im;
    std::unique_ptr<CMainHostShell> m_shell;
    QTemporaryDir m_dir;
};

void TestHostUpload::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    QVERIFY(m_im->login("1001"));
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
    m_shell = std::make_unique<CMainHostShell>();
    HostUploadBridge::Install();
}

void TestHostUpload::cleanup()
{
    if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"))
        form->Close(1);
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    QTRY_COMPARE(CUpLoader::instance()->pendingCount(), 0);
    HostUploadBridge::Uninstall();
    m_shell.reset();
    dvz_comp::CSessionWindowHelper::Reset();
    m_im.reset();
}

SessionForm *TestHostUpload::open()
{
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1002", 0);
    if (form)
        m_im->sdk().settle();
    return form;
}

void TestHostUpload::sentFileLeavesWithTheStoredIds_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QByteArray>("isFolderHeader");
    QTest::newRow("file") << false << QStringLiteral(".txt") << QByteArray("false");
    QTest::newRow("folder") << true << QStringLiteral(".folder") << QByteArray("true");
}

void TestHostUpload::sentFileLeavesWithTheStoredIds()
{
    QFETCH(bool, folder);
    QFETCH(QString, ext);
    QFETCH(QByteArray, isFolderHeader);
    m_service.answer(kUploadPath, R"([{"id": 8300007, "title": "需求清单"}])");
    const QString path = folder ? m_dir.filePath(QStringLiteral("评审资料"))
                                : m_dir.filePath(QStringLiteral("需求清单.txt"));
    const QString file = folder ? path + QStringLiteral("/第一版.txt") : path;
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("1. 设备接入\n").repeated(2000));
    out.close();

    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
    form->SendFile(path.toStdU16String());
    const std::string clientId = form->GetRowIds().back();
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(1));

    const auto requests = m_service.requestsTo(kUploadPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(servicetest::headerText(requests.first(), "isFolder").toLatin1(), isFolderHeader);
    QVERIFY(ended.wait());
    QCOMPARE(ended.first().at(1).toBool(), true);
    QTRY_COMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    QCOMPARE(sent.value("client_msg_id").toString().toStdString(), clientId);
    const QJsonObject attach = attachOf(sent);
    QCOMPARE(attach.value("ids").toString(), QStringLiteral("8300007,"));
    QCOMPARE(attach.value("url").toString(), QStringLiteral("8300007"));
    QCOMPARE(attach.value("ext").toString(), ext);
    // The upload's closure is gone with it; a late report reaches no bubble.
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(0));
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(clientId)));
    QVERIFY(bubble);
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("已发送"));
    const int progress = bubble->GetProgress();
    for (uintptr_t key = 0; key < 64; ++key)
        HostUploadBridge::Progress(1, 1000, key);
    QCoreApplication::processEvents();
    QCOMPARE(bubble->GetProgress(), progress);
    // The user's own folder is left as it was.
    QVERIFY(QFileInfo::exists(file));
}

void TestHostUpload::failedUploadLeavesNoHandler()
{
    // Unscripted: the service answers with a failure envelope.
    QTemporaryFile file(m_dir.filePath(QStringLiteral("XXXXXX.txt")));
    QVERIFY(file.open());
    file.write("draft");
    file.close();
    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
    form->SendFile(file.fileName().toStdU16String());
    QVERIFY(ended.wait());
    QCOMPARE(ended.first().at(1).toBool(), false);
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(0));
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before);
}

void TestHostUpload::refusedTypesByTheHostsCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::newRow("text") << QStringLiteral("会议纪要.txt") << 0;
    QTest::newRow("exe upper") << QStringLiteral("SETUP.EXE") << 3;
    QTest::newRow("shell") << QStringLiteral("run.Sh") << 3;
    QTest::newRow("missing") << QString() << 4;
}

void TestHostUpload::refusedTypesByTheHostsCheck()
{
    QFETCH(QString, name);
    QFETCH(int, result);
    QString path = m_dir.filePath(QStringLiteral("absent.txt"));
    if (!name.isEmpty()) {
        path = m_dir.filePath(name);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    const auto &check = dvz_ui::HostCallbacks::Get().checkUploadFile;
    QVERIFY(check);
    QCOMPARE(check(path.toStdString()), result);
}

ORV_TEST_CLASS(TestHostUpload, "net");
#include "tst_hostupload.moc"
