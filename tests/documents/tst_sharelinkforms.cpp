// A share link made as a person makes one, against the real local service:
// a document checked in the drive page or the project tab, "分享" on the
// bar, a kind of link chosen in the dialog, the link created and copied;
// then the file assistant's list of links shows the same link (the shared
// document, the private and read-only marks) and its copy button copies
// the same address and password.
#include "liveownerdocs.h"

#include <core/cconfigmanager.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <documents/assistant/cshareitemwidget.h>
#include <documents/assistant/csharelinkexplorerwidget.h>
#include <documents/assistant/csharelinkwidget.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <support/showntips.h>
#include <support/testregistry.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace formtest;

namespace {

const QString kWeb = QStringLiteral("https://web.example");
constexpr int kOwnerTypePerson = 10000003;

} // namespace

class TestShareLinkForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    LiveOwnerDocs m_docs {m_live};

    // A document the link will hold, where the row is: its id.
    qint64 putDriveDocument(const QString &title)
    {
        DevStore &store = m_live.store();
        const qint64 id = store.newId();
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        store.putRow(QStringLiteral("arc"),
            {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("atype"), 2},
                {QStringLiteral("parentId"), 1}, {QStringLiteral("taskId"), 0},
                {QStringLiteral("ownerType"), kOwnerTypePerson},
                {QStringLiteral("ownerId"), livetest::kSeededUserId},
                {QStringLiteral("creatorId"), livetest::kSeededUserId}, {QStringLiteral("createDate"), now},
                {QStringLiteral("operateDate"), now}, {QStringLiteral("asize"), 1024},
                {QStringLiteral("version"), 1}, {QStringLiteral("deleteFlag"), 0}});
        return id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        g_webUrl = kWeb;
    }

    void cleanup()
    {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QVERIFY(m_live.settle());
    }

    void linkMadeInTheDialogIsTheOneListed_data()
    {
        QTest::addColumn<bool>("project");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("shareType");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("success");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("drive, public") << false << "radioButtonOpen" << 0 << QStringLiteral("年终总结🎉.docx")
                                       << QStringLiteral("公开链接创建成功！") << false;
        QTest::newRow("drive, private")
            << false << "radioButtonPrivate" << 1 << QStringLiteral("<b>x</b>.docx")
            << QStringLiteral("私密链接创建成功！") << false;
        QTest::newRow("project tab, read-only")
            << true << "radioButtonReadOnly" << 2 << QStringLiteral("学习计划.docx")
            << QStringLiteral("只读链接创建成功！") << false;
        // The kind picked, then Enter where the keyboard is.
        QTest::newRow("drive, private, Enter")
            << false << "radioButtonPrivate" << 1 << QStringLiteral("回车分享🔗.txt")
            << QStringLiteral("私密链接创建成功！") << true;
    }

    void linkMadeInTheDialogIsTheOneListed()
    {
        QFETCH(bool, project);
        QFETCH(QString, radio);
        QFETCH(int, shareType);
        QFETCH(QString, title);
        QFETCH(QString, success);
        QFETCH(bool, byEnter);

        // The row checked and "分享" pressed on the page's bar.
        std::unique_ptr<QWidget> page;
        qint64 id = 0;
        if (project) {
            id = m_docs.put(kLiveProject, title, 2);
            std::unique_ptr<COwnerDocPage> tab = m_docs.open(kLiveProject);
            QVERIFY(tab);
            QTRY_VERIFY(tab->explorer()->itemOf(id));
            QVERIFY(checkRow(tab->explorer(), id));
            QVERIFY(pressOperation(tab->explorer(), QStringLiteral("分享")));
            page = std::move(tab);
        } else {
            id = putDriveDocument(title);
            auto drive = std::make_unique<CYunpanPageWidget>();
            drive->resize(1800, 700);
            drive->show();
            QVERIFY(QTest::qWaitForWindowExposed(drive.get()));
            drive->activate(0);
            QTRY_VERIFY(drive->explorer()->itemOf(id));
            QVERIFY(checkRow(drive->explorer(), id));
            QVERIFY(pressOperation(drive->explorer(), QStringLiteral("分享")));
            page = std::move(drive);
        }
        auto *dialog = shownPopup<CShareLinkWidget>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QRadioButton *>(radio), Qt::LeftButton);
        if (byEnter) {
            dialog->activateWindow();
            QTRY_VERIFY(dialog->isActiveWindow());
            QWidget *keyed = QApplication::focusWidget();
            QVERIFY(keyed && dialog->isAncestorOf(keyed));
            QTest::keyClick(keyed, Qt::Key_Return);
        } else {
            QTest::mouseClick(
                dialog->findChild<QPushButton *>(QStringLiteral("btnCreateLink")), Qt::LeftButton);
        }
        auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QTRY_COMPARE(pages->currentIndex(), 3);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("labelSuccess"))->text(), success);
        const QString address = dialog->findChild<QLineEdit *>(QStringLiteral("linkLineEdit"))->text();
        QVERIFY2(address.startsWith(kWeb + QStringLiteral("/tc_web/share/")), qPrintable(address));
        const QString password = dialog->findChild<QLineEdit *>(QStringLiteral("pwdLineEdit"))->text();
        QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("pwdWidget"))->isVisible(), shareType == 1);
        orvtest::ShownTips tips;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCopyLink")), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, shareType == 1 ? address + QStringLiteral("    访问密码：") + password : address);
        QVERIFY(!dialog->isVisible());

        // The stored link holds the document, of the kind chosen.
        const QList<QVariantMap> links
            = m_live.store().rowsWhere(QStringLiteral("shareLink"), [&](const QVariantMap &row) {
                  return row.value(QStringLiteral("arcId")).toString() == QString::number(id);
              });
        QCOMPARE(links.size(), 1);
        const QVariantMap link = links.first();
        QCOMPARE(link.value(QStringLiteral("shareType")).toInt(), shareType);
        QCOMPARE(link.value(QStringLiteral("isPas")).toInt(), shareType == 1 ? 1 : 0);
        QCOMPARE(address, kWeb + QStringLiteral("/tc_web/") + link.value(QStringLiteral("url")).toString());
        if (shareType == 1)
            QCOMPARE(password, link.value(QStringLiteral("pas")).toString());
        page.reset();

        // The file assistant's list of links, opened afresh.
        QWidget host;
        host.resize(1400, 900);
        host.show();
        auto *assistant = new CFileAssistantWindow(&host);
        assistant->show();
        QTest::mouseClick(assistant->findChild<QPushButton *>(QStringLiteral("shareButton")), Qt::LeftButton);
        CShareLinkExplorerWidget *list = assistant->shareLinkList();
        const qint64 linkId = link.value(QStringLiteral("id")).toLongLong();
        QTRY_VERIFY(list->shownIds().contains(linkId));
        CShareItemWidget *row = nullptr;
        QTRY_VERIFY((row = list->rowWidget(linkId)) != nullptr);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelName"))->text(), title);
        QVERIFY(nameShownAsWritten(row, "labelName"));
        QCOMPARE(row->lockState(), shareType == 1);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelLock"))->isVisible(), shareType == 1);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelReadOnly"))->isVisible(), shareType == 2);
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnCopy")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        delete assistant;
    }
};

ORV_TEST_CLASS(TestShareLinkForms, "net,form");
#include "tst_sharelinkforms.moc"
