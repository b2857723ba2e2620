// A share link made as a person makes one, against the real local service:
// a document checked in the drive page or the project tab, "分享" on the
// bar, a kind of link chosen in the dialog, the link created and copied;
// then the file assistant's list of links shows the same link (the shared
// document, the private and read-only marks) and its copy button copies
// the same address and password. The row's lock switches the password on
// and off, its cancel (or the bar's, for the checked rows) takes links away:
// the list opened again, the service's rows and the link's web page agree.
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
#include <widgets/dialogs/cstyletipwidget.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace formtest;

namespace {

// The base that the client puts before a link's stored url. The cases compare it as text, while
// pageOf() reads the same pages through the fixture by path, so the tests here fetch nothing from
// this host.
const QString kWeb = QStringLiteral("https://web.example");
constexpr int kOwnerTypePerson = 10000003;

} // namespace

// One running service is shared by all cases, and nothing here removes what a case has stored. The
// checks therefore look up a link by its own id or by the document it holds, not by the size of
// the whole table.
class TestShareLinkForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Built from m_live, so it has to stay declared after it: members are constructed in the order
    // of declaration.
    LiveOwnerDocs m_docs {m_live};

    // A document the link will hold, where the row is: its id.
    qint64 putDriveDocument(const QString &title)
    {
        // The row goes straight into the store, without a request. It has no stored bytes behind
        // it, unlike a real upload, which is enough because a link only needs the document's id
        // and title here; a case that downloads would need more.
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

    // A link of one new drive document made through the service, as another
    // window of the client would have made it: its stored row.
    QVariantMap makeLink(int shareType, const QString &title)
    {
        // Each call makes a fresh document, so no two links made here share one.
        const qint64 document = putDriveDocument(title);
        // The service takes the ids as a JSON array of strings, so document 57 is sent as ["57"].
        const QByteArray body = QJsonDocument::fromVariant(QVariantList {QString::number(document)})
                                    .toJson(QJsonDocument::Compact);
        // Only type 1 starts with a password; types 0 and 2 send isPas "0". The password cases
        // count on this for the state they start from.
        const devtest::HttpResult made
            = m_live.fixture().post(QStringLiteral("/tc/KnowledgeShareService/linkShare"),
                {{QStringLiteral("proxyUserToken"), m_live.token()},
                    {QStringLiteral("isPas"), shareType == 1 ? "1" : "0"},
                    {QStringLiteral("shareType"), QString::number(shareType)}},
                body);
        // A refused request has no id in its data, and the conversion then gives 0. The password
        // case checks for that before it goes on.
        const qint64 id
            = made.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("id")).toLongLong();
        // This is a copy of the row as it stands now. Later changes in the store do not show in
        // it, so a case that switches the password has to read the row again.
        return m_live.store().row(QStringLiteral("shareLink"), id);
    }

    // The file assistant opened on its list of links, once `linkId` is
    // listed (or, with `listed` false, once the list is answered).
    struct Assistant
    {
        // Owns the window, which is its Qt child, and through it the list. The two pointers below
        // are valid only as long as this host, and letting the struct go out of scope closes
        // everything.
        std::unique_ptr<QWidget> host;
        CFileAssistantWindow *window = nullptr;
        CShareLinkExplorerWidget *list = nullptr;
    };
    // Opens the window as a person does, by the button for the share links, and returns once the
    // service has settled. It does not wait for a given link, so callers wait for the row or id
    // they need. False means that the service did not settle or that there is no list.
    bool openAssistant(Assistant &assistant)
    {
        assistant.host = std::make_unique<QWidget>();
        assistant.host->resize(1400, 900);
        assistant.host->show();
        assistant.window = new CFileAssistantWindow(assistant.host.get());
        assistant.window->show();
        QTest::mouseClick(
            assistant.window->findChild<QPushButton *>(QStringLiteral("shareButton")), Qt::LeftButton);
        assistant.list = assistant.window->shareLinkList();
        return m_live.settle() && assistant.list;
    }

    // The texts of the strip tips shown over `page` now.
    static QStringList stripTips(QWidget *page)
    {
        // Several tips can be up together, for example when the lock is clicked twice quickly, so
        // all their texts are collected and the caller asks whether its own is among them. Hidden
        // tips still waiting to be deleted are left out.
        QStringList texts;
        for (CStyleTipWidget *tip : page->findChildren<CStyleTipWidget *>())
            if (tip->isVisible())
                for (QLabel *label : tip->findChildren<QLabel *>())
                    if (!label->text().isEmpty())
                        texts << label->text();
        return texts;
    }

    // What the link's web page shows a visitor with no password.
    QString pageOf(const QVariantMap &link, int *status)
    {
        // The stored url is relative, so the path is "/tc_web/" followed by it. `status` is
        // written without a check and must point to an int.
        const devtest::HttpResult page
            = m_live.fixture().get(QStringLiteral("/tc_web/") + link.value(QStringLiteral("url")).toString());
        *status = page.status;
        return QString::fromUtf8(page.body);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        // A global that the addresses in the dialog and in the list are built from; it has to be
        // set before the first link is shown.
        g_webUrl = kWeb;
    }

    // A case that fails half-way can leave its dialog open, and the next shownPopup() could then
    // find the wrong one. Settling afterwards keeps late answers out of the next case.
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
        // The titles are chosen to be awkward: an emoji outside the 16-bit range here, markup in
        // the next row that must appear as typed and not as bold text.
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
        // Both branches leave the id of the checked document here and their page in `page`, so the
        // rest of the case need not know where the link was started.
        qint64 id = 0;
        if (project) {
            id = m_docs.put(kLiveProject, title, 2);
            std::unique_ptr<COwnerDocPage> tab = m_docs.open(kLiveProject);
            QVERIFY(tab);
            // The rows arrive with the service's answer, so the row has to be waited for before it
            // can be checked. The bar's action then works on the checked row.
            QTRY_VERIFY(tab->explorer()->itemOf(id));
            QVERIFY(checkRow(tab->explorer(), id));
            QVERIFY(pressOperation(tab->explorer(), QStringLiteral("分享")));
            page = std::move(tab);
        } else {
            id = putDriveDocument(title);
            auto drive = std::make_unique<CYunpanPageWidget>();
            drive->resize(1800, 700);
            drive->show();
            // The page is activated only after its window is really on screen, since the row is
            // then clicked with the mouse.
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
            // Without an active window the application has no focus widget, and there would be
            // nothing to send the key to.
            dialog->activateWindow();
            QTRY_VERIFY(dialog->isActiveWindow());
            QWidget *keyed = QApplication::focusWidget();
            // The key goes to the child that holds the focus, not to the dialog itself. This shows
            // that Enter still creates the link after the click on the radio button has moved the
            // focus.
            QVERIFY(keyed && dialog->isAncestorOf(keyed));
            QTest::keyClick(keyed, Qt::Key_Return);
        } else {
            QTest::mouseClick(
                dialog->findChild<QPushButton *>(QStringLiteral("btnCreateLink")), Qt::LeftButton);
        }
        auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        // Page 3 holds the success text, the address and the password. Creation is asynchronous,
        // so the fields are read only after this page is up.
        QTRY_COMPARE(pages->currentIndex(), 3);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("labelSuccess"))->text(), success);
        const QString address = dialog->findChild<QLineEdit *>(QStringLiteral("linkLineEdit"))->text();
        // Only the start can be checked yet. The full address is compared further down, when the
        // stored row has given its url.
        QVERIFY2(address.startsWith(kWeb + QStringLiteral("/tc_web/share/")), qPrintable(address));
        const QString password = dialog->findChild<QLineEdit *>(QStringLiteral("pwdLineEdit"))->text();
        QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("pwdWidget"))->isVisible(), shareType == 1);
        orvtest::ShownTips tips;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCopyLink")), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        // For a private link the text is the address, four spaces, the password label and the
        // password; the other two kinds copy the bare address.
        QCOMPARE(copied, shareType == 1 ? address + QStringLiteral("    访问密码：") + password : address);
        // Copying also closes the dialog.
        QVERIFY(!dialog->isVisible());

        // The stored link holds the document, of the kind chosen.
        const QList<QVariantMap> links
            = m_live.store().rowsWhere(QStringLiteral("shareLink"), [&](const QVariantMap &row) {
                  return row.value(QStringLiteral("arcId")).toString() == QString::number(id);
              });
        // Exactly one link for this document: neither Enter nor the button may create it twice.
        QCOMPARE(links.size(), 1);
        const QVariantMap link = links.first();
        QCOMPARE(link.value(QStringLiteral("shareType")).toInt(), shareType);
        QCOMPARE(link.value(QStringLiteral("isPas")).toInt(), shareType == 1 ? 1 : 0);
        QCOMPARE(address, kWeb + QStringLiteral("/tc_web/") + link.value(QStringLiteral("url")).toString());
        if (shareType == 1)
            QCOMPARE(password, link.value(QStringLiteral("pas")).toString());
        // The page is gone before the assistant opens, so the list is checked on its own, without
        // the page the link was made from.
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
        // The id can be listed before its row widget exists, hence two waits: first for the id,
        // then for the widget.
        QTRY_VERIFY(list->shownIds().contains(linkId));
        CShareItemWidget *row = nullptr;
        QTRY_VERIFY((row = list->rowWidget(linkId)) != nullptr);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelName"))->text(), title);
        // The text of the label alone would also match if "<b>x</b>" were drawn as a bold x, so
        // the way it is displayed is checked too.
        QVERIFY(nameShownAsWritten(row, "labelName"));
        QCOMPARE(row->lockState(), shareType == 1);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelLock"))->isVisible(), shareType == 1);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelReadOnly"))->isVisible(), shareType == 2);
        // The dialog's copy is still on the clipboard and equals the expected text. Without
        // clearing it, a dead button would pass.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnCopy")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // Deleted before its host on the stack. If a check above fails and returns early, the host
        // deletes it as its child.
        delete assistant;
    }

    void passwordSwitchedOnTheRowIsTheLinksOwn_data()
    {
        QTest::addColumn<int>("shareType");
        // The expected end state is the starting one flipped once per click: type 0 with two
        // clicks ends off, type 2 with one click ends on.
        QTest::addColumn<int>("clicks");
        QTest::newRow("public, switched on") << 0 << 1;
        QTest::newRow("private, switched off") << 1 << 1;
        QTest::newRow("public, on and off again") << 0 << 2;
        QTest::newRow("read-only, switched on") << 2 << 1;
    }

    void passwordSwitchedOnTheRowIsTheLinksOwn()
    {
        QFETCH(int, shareType);
        QFETCH(int, clicks);
        const QVariantMap link = makeLink(shareType, QStringLiteral("加密开关🔒.docx"));
        const qint64 id = link.value(QStringLiteral("id")).toLongLong();
        QVERIFY(id != 0);
        // The state expected at each moment. It is flipped before each click and compared with the
        // store, the row, the tip and, at the end, the web page.
        bool on = shareType == 1;
        {
            Assistant assistant;
            QVERIFY(openAssistant(assistant));
            CShareItemWidget *row = nullptr;
            QTRY_VERIFY((row = assistant.list->rowWidget(id)) != nullptr);
            QCOMPARE(row->lockState(), on);
            for (int click = 0; click < clicks; ++click) {
                on = !on;
                QTest::mouseClick(row->findChild<QWidget *>(QStringLiteral("btnLock")), Qt::LeftButton);
                // The service's row is awaited first, then the widget, so a switch that only
                // changes on screen does not pass.
                QTRY_COMPARE(
                    m_live.store().row(QStringLiteral("shareLink"), id).value("isPas").toInt(), on ? 1 : 0);
                // The row widget is fetched again on each try because the list may rebuild it
                // after the answer. `row` then points to the current one for the check below and
                // for the next click.
                QTRY_COMPARE((row = assistant.list->rowWidget(id))->lockState(), on);
                QTRY_VERIFY(stripTips(assistant.list)
                                .contains(on ? QStringLiteral("访问密码已开启，点击复制查看对应密码")
                                             : QStringLiteral("访问密码已取消")));
                QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelLock"))->isVisible(), on);
            }
            QVERIFY(m_live.settle());
        }
        const QVariantMap stored = m_live.store().row(QStringLiteral("shareLink"), id);
        QCOMPARE(stored.value(QStringLiteral("isPas")).toInt(), on ? 1 : 0);
        // The password is separate from the kind of link: a public or read-only link keeps its
        // type after the switch.
        QCOMPARE(stored.value(QStringLiteral("shareType")).toInt(), shareType);
        const QString password = stored.value(QStringLiteral("pas")).toString();
        if (on)
            QVERIFY(!password.isEmpty());

        // The list opened afresh shows the switch where it was left, copies
        // the password only when it is on, and the page asks for it then.
        Assistant again;
        QVERIFY(openAssistant(again));
        CShareItemWidget *row = nullptr;
        QTRY_VERIFY((row = again.list->rowWidget(id)) != nullptr);
        QCOMPARE(row->lockState(), on);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelLock"))->isVisible(), on);
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnCopy")), Qt::LeftButton);
        const QString address
            = kWeb + QStringLiteral("/tc_web/") + stored.value(QStringLiteral("url")).toString();
        QCOMPARE(QGuiApplication::clipboard()->text(),
            on ? address + QStringLiteral("    访问密码：") + password : address);
        int status = 0;
        const QString page = pageOf(stored, &status);
        QCOMPARE(status, 200);
        // A protected page also answers 200, but it shows the password field in place of the
        // title. For a private link switched off it is the reverse: no field, and the title is
        // there.
        QCOMPARE(page.contains(QStringLiteral("name=\"pwd\"")), on);
        QCOMPARE(page.contains(QStringLiteral("加密开关🔒.docx")), !on);
    }

    void cancelledLinksLeaveTheListAndTheirPagesSaySo_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("byTheBar");
        QTest::newRow("one, by its row") << 1 << false;
        QTest::newRow("three checked, by the bar") << 3 << true;
    }

    void cancelledLinksLeaveTheListAndTheirPagesSaySo()
    {
        QFETCH(int, links);
        QFETCH(bool, byTheBar);
        QList<QVariantMap> made;
        // The remainder gives the three links of the second case the types 0, 1 and 2, so the bar
        // cancels a public, a private and a read-only link together.
        for (int i = 0; i < links; ++i)
            made.append(makeLink(i % 3, QStringLiteral("取消分享%1📎.txt").arg(i)));
        // The link that must survive. It shows that only the chosen links go, and its marked-up
        // title serves for the escaping check at the end.
        const QVariantMap kept = makeLink(0, QStringLiteral("<b>留下</b>.txt"));
        const qint64 keptId = kept.value(QStringLiteral("id")).toLongLong();
        {
            Assistant assistant;
            QVERIFY(openAssistant(assistant));
            for (const QVariantMap &link : made) {
                const qint64 id = link.value(QStringLiteral("id")).toLongLong();
                QTRY_VERIFY(assistant.list->rowWidget(id));
                // By the bar, the clicks only tick the rows and nothing is cancelled until the
                // button is pressed. By the row, each click cancels its own link at once.
                if (byTheBar)
                    QTest::mouseClick(
                        assistant.list->rowWidget(id)->findChild<QCheckBox *>(QStringLiteral("checkBox")),
                        Qt::LeftButton);
                else
                    QTest::mouseClick(
                        assistant.list->rowWidget(id)->findChild<QPushButton *>(QStringLiteral("btnCancel")),
                        Qt::LeftButton);
            }
            if (byTheBar) {
                auto *cancel = assistant.list->findChild<QPushButton *>(QStringLiteral("cancelShareBtn"));
                // The button appears only when rows are selected, so it is waited for.
                QTRY_VERIFY(cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
            for (const QVariantMap &link : made)
                QTRY_VERIFY(
                    !assistant.list->shownIds().contains(link.value(QStringLiteral("id")).toLongLong()));
            QVERIFY(assistant.list->shownIds().contains(keptId));
            // The rows can leave the list before the service has answered. Settling lets the
            // cancel arrive before the window is closed.
            QVERIFY(m_live.settle());
        }
        Assistant again;
        QVERIFY(openAssistant(again));
        // Waiting for the kept link proves that the list has been filled. Otherwise the missing
        // ids below would also be missing from a list still loading.
        QTRY_VERIFY(again.list->shownIds().contains(keptId));
        for (const QVariantMap &link : made) {
            const qint64 id = link.value(QStringLiteral("id")).toLongLong();
            QVERIFY(!again.list->shownIds().contains(id));
            // A cancelled link stays in the store, marked as deleted, which lets its page answer
            // 410 with a message of its own.
            QCOMPARE(m_live.store().row(QStringLiteral("shareLink"), id).value("deleteShare").toInt(), 1);
            int status = 0;
            const QString page = pageOf(link, &status);
            QCOMPARE(status, 410);
            QVERIFY(page.contains(QStringLiteral("分享链接已失效")));
            // The shared titles start with these words, so their absence shows that the expired
            // page does not reveal what was shared.
            QVERIFY(!page.contains(QStringLiteral("取消分享")));
        }
        int status = 0;
        // The kept page still opens, with the markup of the title escaped. This call also fills
        // `status` for the comparison after it.
        QVERIFY(pageOf(kept, &status).contains(QStringLiteral("&lt;b&gt;留下&lt;/b&gt;.txt")));
        QCOMPARE(status, 200);
    }
};

ORV_TEST_CLASS(TestShareLinkForms, "net,form");
#include "tst_sharelinkforms.moc"
