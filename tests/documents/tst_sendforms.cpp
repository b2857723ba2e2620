// Documents of the drive sent to a colleague as a person sends them, against
// the real local service: rows checked, "发送" on the bar, the colleague
// picked, Send pressed. The chat gets one file message per document, naming
// the copy the service keeps for the chat; the colleague, logged in, saves
// it from the chat into their own drive and finds it there by name, size and
// bytes, while the sender's document stays the sender's alone.
#include "liveforms.h"

#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <core/formathelpers.h>
#include <data/organisation/cusermanager.h>
#include <devservice/server/devstore.h>
#include <documents/ccopytowidget.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/cmydocwidget.h>
#include <documents/documenthostcallbacks.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/sendto/citemselectwidget.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace formtest;

namespace {

constexpr qint64 kDriveRoot = 1;
constexpr int kOwnerTypePerson = 10000003;
// 曾雨萱, a colleague of the seeded user in the company and its projects.
constexpr qint64 kColleague = 1000027;
const QString kColleagueAccount = QStringLiteral("13800000027");

// One file message the chat was asked to send.
struct FileMessage
{
    int chatType = -1;
    QString session;
    QString ids;
    QString name;
    qint64 folder = -1;
    qint64 size = -1;
};

} // namespace

class TestSendForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    QList<FileMessage> m_sent;

    // A file of the seeded user's drive with its stored bytes: its id.
    qint64 putDriveFile(const QString &title, const QByteArray &bytes)
    {
        DevStore &store = m_live.store();
        const qint64 fileId = store.addFile(title, bytes.size(), QDateTime::currentMSecsSinceEpoch());
        QFile stored(m_live.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
        if (!stored.open(QIODevice::WriteOnly) || stored.write(bytes) != bytes.size())
            return 0;
        stored.close();
        const qint64 id = store.newId();
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        store.putRow(QStringLiteral("arc"),
            {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("atype"), 6},
                {QStringLiteral("parentId"), kDriveRoot}, {QStringLiteral("taskId"), 0},
                {QStringLiteral("ownerType"), kOwnerTypePerson},
                {QStringLiteral("ownerId"), livetest::kSeededUserId},
                {QStringLiteral("creatorId"), livetest::kSeededUserId}, {QStringLiteral("createDate"), now},
                {QStringLiteral("operateDate"), now}, {QStringLiteral("asize"), bytes.size()},
                {QStringLiteral("version"), 1}, {QStringLiteral("deleteFlag"), 0},
                {QStringLiteral("_fileId"), fileId}});
        return id;
    }

    std::unique_ptr<CYunpanPageWidget> openDrive()
    {
        auto page = std::make_unique<CYunpanPageWidget>();
        page->resize(1800, 700);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return nullptr;
        page->activate(0);
        CMyDocExplorerWidget *list = page->explorer();
        if (!m_live.settle()
            || !QTest::qWaitFor(
                [&] { return list->folderId() == kDriveRoot && list->documentCount() > 0; }, 10000))
            return nullptr;
        return page;
    }

    // The one live document of that title in the person's drive root.
    QVariantMap driveRow(qint64 person, const QString &title)
    {
        const QList<QVariantMap> rows
            = m_live.store().rowsWhere(QStringLiteral("arc"), [&](const QVariantMap &row) {
                  return row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypePerson
                      && row.value(QStringLiteral("ownerId")).toLongLong() == person
                      && row.value(QStringLiteral("parentId")).toLongLong() == kDriveRoot
                      && row.value(QStringLiteral("deleteFlag")).toInt() == 0
                      && row.value(QStringLiteral("title")).toString() == title;
              });
        return rows.size() == 1 ? rows.first() : QVariantMap();
    }

    QByteArray downloaded(qint64 id)
    {
        return m_live.fixture()
            .post(QStringLiteral("/tc/spaceService/downloadFileBatch"),
                {{QStringLiteral("proxyUserToken"), m_live.token()},
                    {QStringLiteral("arcIds"), QStringList {QString::number(id)}}})
            .body;
    }

private slots:
    void initTestCase()
    {
        // The program installs the chat's "save to cloud drive" at its start.
        documenthostcallbacks::install();
        // The chat itself: what it is asked to send, recorded.
        dvz_comp::SessionWindowHooks::Get().sendFolderOrNotify
            = [this](int type, const std::string &session, const std::string &ids, const std::string &name,
                  int64_t folder, int64_t size, int64_t) {
                  m_sent.append({type, QString::fromStdString(session), QString::fromLocal8Bit(ids.c_str()),
                      QString::fromUtf8(name.c_str()), folder, size});
              };
        QVERIFY(m_live.start());
    }

    void cleanupTestCase() { dvz_comp::SessionWindowHooks::Get().sendFolderOrNotify = nullptr; }

    void init()
    {
        m_sent.clear();
        QVERIFY(m_live.login());
        // The main window asks for the user's contacts once logged in.
        CUserManager::instance()->GetContacts();
        QVERIFY(m_live.settle());
    }

    void cleanup()
    {
        while (QWidget *popup = CWidgetManager::instance()->currentPopup()) {
            popup->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (CWidgetManager::instance()->currentPopup() == popup)
                delete popup;
        }
        QVERIFY(m_live.settle());
    }

    void sentDocumentsReachTheColleagueAsSent_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one file") << QStringList {QStringLiteral("季度汇报🎯.txt")};
        QTest::newRow("two files, markup in a name")
            << QStringList {QStringLiteral("会议纪要.txt"), QStringLiteral("<b>x</b> 清单.txt")};
    }

    void sentDocumentsReachTheColleagueAsSent()
    {
        QFETCH(QStringList, titles);
        QList<qint64> ids;
        QList<QByteArray> contents;
        for (const QString &title : titles) {
            contents.append(
                (title + QStringLiteral("：正文 ") + QTest::currentDataTag()).toUtf8().repeated(20));
            ids.append(putDriveFile(title, contents.last()));
            QVERIFY(ids.last() != 0);
        }

        {
            auto page = openDrive();
            QVERIFY(page);
            for (qint64 id : qAsConst(ids)) {
                QTRY_VERIFY(page->explorer()->itemOf(id));
                QVERIFY(checkRow(page->explorer(), id));
            }
            QVERIFY(pressOperation(page->explorer(), QStringLiteral("发送")));
            auto *picker = shownPopup<CContactSelectFrom>();
            QVERIFY(picker);
            QVERIFY(picker->isSendMode());
            // The colleague's row of the persons' tree, chosen.
            CItemSelectWidget *persons = picker->pane(CContactSelectFrom::PersonsPage);
            QVERIFY(!persons->treeWidget()->memberRows(kColleague).isEmpty());
            emit persons->treeWidget()->signal_items_selected({kColleague});
            QCOMPARE(persons->selectedIds(), QList<qint64> {kColleague});
            QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
            QTRY_COMPARE(m_sent.size(), titles.size());
            QTRY_VERIFY(!picker->isVisible());
        }

        // One file message per document, to the colleague's chat, naming
        // the service's copy of it.
        QList<qint64> sentIds;
        for (int i = 0; i < titles.size(); ++i) {
            FileMessage message;
            for (const FileMessage &candidate : qAsConst(m_sent))
                if (candidate.name == QStringLiteral("Tmp:\\") + titles.at(i))
                    message = candidate;
            QCOMPARE(message.chatType, 0);
            QCOMPARE(message.session, QString::number(kColleague));
            QCOMPARE(message.name, QStringLiteral("Tmp:\\") + titles.at(i));
            QCOMPARE(message.folder, qint64(0));
            QCOMPARE(message.size, qint64(contents.at(i).size()));
            QVERIFY2(message.ids.endsWith(QLatin1Char(',')), qPrintable(message.ids));
            const qint64 sentId = message.ids.chopped(1).toLongLong();
            QVERIFY(sentId != 0 && sentId != ids.at(i));
            const QVariantMap copy = m_live.store().row(QStringLiteral("arc"), sentId);
            QCOMPARE(copy.value(QStringLiteral("title")).toString(), titles.at(i));
            QCOMPARE(
                copy.value(QStringLiteral("_fileId")), m_live.store().row("arc", ids.at(i)).value("_fileId"));
            sentIds.append(sentId);
        }

        // The colleague saves each from the chat into their drive.
        QVERIFY(m_live.loginAs(kColleagueAccount));
        for (int i = 0; i < titles.size(); ++i) {
            // The colleague cannot read the sender's own document.
            QVERIFY(downloaded(ids.at(i)) != contents.at(i));
            dvz_ui::HostCallbacks::Get().copyToCloud(QString::number(livetest::kSeededUserId).toStdString(),
                QStringLiteral("%1,").arg(sentIds.at(i)).toStdString(), titles.at(i).toUtf8().toStdString());
            auto *save = shownPopup<CCopyToWidget>();
            QVERIFY(save);
            QTRY_VERIFY(!save->myDocumentsTab()->isWaiting());
            QCOMPARE(save->myDocumentsTab()->currentFolderId(), kDriveRoot);
            QTest::mouseClick(save->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
            QVariantMap saved;
            QTRY_VERIFY(!(saved = driveRow(kColleague, titles.at(i))).isEmpty());
            QCOMPARE(saved.value(QStringLiteral("asize")).toLongLong(), qint64(contents.at(i).size()));
            QCOMPARE(downloaded(saved.value(QStringLiteral("id")).toLongLong()), contents.at(i));
            // Saved into a folder, it is the colleague's own, no longer the chat's.
            QVERIFY(!saved.value(QStringLiteral("_sendReceive")).toBool());
            QVERIFY(m_live.settle());
        }
        auto page = openDrive();
        QVERIFY(page);
        for (const QString &title : titles) {
            const qint64 id = driveRow(kColleague, title).value(QStringLiteral("id")).toLongLong();
            QTRY_VERIFY(page->explorer()->itemOf(id));
            QCOMPARE(cellsOf(rowOf(page->explorer(), id)).name, title);
        }
        // The sender's documents are where they were, the sender's.
        for (qint64 id : qAsConst(ids))
            QCOMPARE(m_live.store().row(QStringLiteral("arc"), id).value("ownerId").toLongLong(),
                livetest::kSeededUserId);
    }
};

ORV_TEST_CLASS(TestSendForms, "net,form");
#include "tst_sendforms.moc"
