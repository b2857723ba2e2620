// Share links against the loopback service through the real share centre:
// the dialog's request per option, its result page per type, the exact
// clipboard texts, the error page with going back and trying again, and
// only its own answer taken (none once closed; an answer without a link
// shows the failure page); the list built from the cache newest first by
// the creation time, without links cancelled on the service, its selection
// display, one request for a bulk cancel with the rows back on a refusal, a
// password answer shown and a refusal restoring the switch; the assistant's
// paging, download names and types, the documents and the type and size a
// download hands to the queue, links without documents, and the pages it
// opens.
#include <core/cconfigmanager.h>
#include <core/cdownloadfiledb.h>
#include <core/cuserdata.h>
#include <data/documents/cdownloader.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/csharecenter.h>
#include <data/documents/documenthelpers.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <documents/assistant/cshareitemwidget.h>
#include <documents/assistant/csharelinkassistant.h>
#include <documents/assistant/csharelinkexplorerwidget.h>
#include <documents/assistant/csharelinkwidget.h>
#include <support/screenshots.h>
#include <support/service/manualtimeouts.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kCreate = QStringLiteral("/tc/KnowledgeShareService/linkShare");
const QString kList = QStringLiteral("/tc/KnowledgeShareService/getShareManagePage");
const QString kCancel = QStringLiteral("/tc/KnowledgeShareService/cancelShareList");
const QString kPassword = QStringLiteral("/tc/KnowledgeShareService/upShareIsPas");
const QString kBatch = QStringLiteral("/tc/spaceService/downloadFileBatch");
// The base has a path of its own, so an address that loses the path part fails the comparison.
// Pages opened from the tests go to m_browser and are not fetched.
const QString kWeb = QStringLiteral("http://127.0.0.1:9/web");

QVariantMap link(qint64 id, const QString &title, int shareType, const QString &created, int deleteShare = 0)
{
    // Only type 1 carries a password. The document's id is the link's plus 1000, so link 2 shares
    // document "1002" and a test can tell whether a request used the link's id or the document's.
    return {{"id", id}, {"title", title}, {"shareType", shareType}, {"isPas", shareType == 1 ? 1 : 0},
        {"pas", shareType == 1 ? "k3x9" : ""}, {"url", QStringLiteral("share/%1").arg(id)},
        {"createDate", created}, {"deleteShare", deleteShare}, {"atype", 2}, {"fileType", 0},
        {"arcId", QString::number(id + 1000)}, {"size", 2048}};
}

// `count` is the total the service claims to have; left negative it becomes the number of links
// given. A page of 25 links with count 30 tells the list that more can be asked for.
QByteArray page(const QVariantList &links, int count = -1)
{
    return ServiceFixture::json(QVariantMap {{"count", count < 0 ? links.size() : count}, {"list", links}});
}

// Records the addresses handed to the desktop's browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    // QDesktopServices finds this slot by its name in init(), so the name and the slot declaration
    // have to stay.
    void openUrl(const QUrl &url) { opened << url.toString(); }
};

} // namespace

// Real widgets and the real share centre talk to m_service, whose answers each test scripts by
// path before the request is made. A test builds its dialog with openDialog() or its list with
// makeList(), and cleanup() drops them.
class TestShareLinks : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Paths without a script answer with a refusal. Some tests rely on this instead of
        // scripting the failure themselves.
        QVERIFY(m_service.start(Unscripted::FailedEnvelope));
        g_webUrl = kWeb;
        // Both schemes are taken over so that no test opens a real browser; the addresses are
        // collected in m_browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "openUrl");
        m_browser.opened.clear();
        m_proposed.clear();
        // The installed set is read, changed and put back, so the other hooks keep their values.
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        // Stands in for the save dialog. It notes the proposed file name without its folder, which
        // differs between machines, and returns an empty path as a cancelled dialog does.
        hooks.saveFileDialog = [this](const QString &, const QString &proposed, const QString &) {
            m_proposed << QFileInfo(proposed).fileName();
            return QString();
        };
        DocumentHelperHooks::install(hooks);
    }

    void cleanup()
    {
        // The handlers point to a member of this object and must not stay registered after it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_dialog.reset();
        // The assistant was created with the list as its parent and goes with it. m_assistant is
        // not valid after this until makeList() sets it again.
        m_list.reset();
    }

    // --- the dialog

    void dialogSendsTheChosenOption_data()
    {
        QTest::addColumn<QString>("radio");
        // The two values are texts because they are compared with request headers. Only the
        // private kind asks for a password; read-only is type 2 with isPas "0".
        QTest::addColumn<QString>("shareType");
        QTest::addColumn<QString>("isPas");
        QTest::addColumn<QString>("success");
        QTest::addColumn<bool>("password");
        QTest::newRow("public") << "radioButtonOpen"
                                << "0"
                                << "0"
                                << "公开链接创建成功！" << false;
        QTest::newRow("private") << "radioButtonPrivate"
                                 << "1"
                                 << "1"
                                 << "私密链接创建成功！" << true;
        QTest::newRow("read-only") << "radioButtonReadOnly"
                                   << "2"
                                   << "0"
                                   << "只读链接创建成功！" << false;
    }

    void dialogSendsTheChosenOption()
    {
        QFETCH(QString, radio);
        QFETCH(QString, shareType);
        QFETCH(QString, isPas);
        QFETCH(QString, success);
        QFETCH(bool, password);
        // The answer has the same type as the option under test, so it brings a password only in
        // the private case. The creation time is left empty, as this test does not look at it.
        m_service.answer(
            kCreate, ServiceFixture::json(link(901, QStringLiteral("方案.docx"), shareType.toInt(), "")));
        openDialog({5, 6});
        QCOMPARE(m_dialog->currentPage(), int(CShareLinkWidget::OptionsPage));
        QCOMPARE(title(), QStringLiteral("选择分享链接类型"));
        m_dialog->findChild<QRadioButton *>(radio)->setChecked(true);
        button("btnCreateLink")->click();
        // Checked directly after the click, before the answer can be handled, to see the waiting
        // page between the two others.
        QCOMPARE(m_dialog->currentPage(), int(CShareLinkWidget::CreatingPage));
        const auto request = m_service.requestsTo(kCreate).first();
        QCOMPARE(headerText(request, "shareType"), shareType);
        QCOMPARE(headerText(request, "isPas"), isPas);
        // Both documents go into one request, as strings and in the order given to the dialog.
        QCOMPARE(QJsonDocument::fromJson(request.body).toVariant(), QVariant(QVariantList {"5", "6"}));
        QTRY_COMPARE(m_dialog->currentPage(), int(CShareLinkWidget::ResultPage));
        QCOMPARE(title(), QStringLiteral("分享链接"));
        QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelSuccess"))->text(), success);
        QCOMPARE(lineEdit("linkLineEdit")->text(), kWeb + QStringLiteral("/tc_web/share/901"));
        // isHidden() looks at the widget's own flag, so the result does not depend on whether its
        // parents are on screen.
        QCOMPARE(!m_dialog->findChild<QWidget *>(QStringLiteral("pwdWidget"))->isHidden(), password);

        QSignalSpy closed(m_dialog.get(), &QDialog::finished);
        button("btnCopyLink")->click();
        // The copied text is the address alone or, for a private link, the address, four spaces
        // and the password with its label.
        const QString expected = kWeb + QStringLiteral("/tc_web/share/901")
            + (password ? QStringLiteral("    访问密码：k3x9") : QString());
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), expected);
        QVERIFY(CTools::currentTip());
        QCOMPARE(CTools::currentTip()->text(),
            password ? QStringLiteral("已复制链接和密码至剪贴板！同时可在文件助手中管理链接")
                     : QStringLiteral("已复制链接至剪贴板！同时可在文件助手中管理链接"));
        QVERIFY(!m_dialog->isVisible());
    }

    void dialogErrorPageGoesBackAndRetries()
    {
        // The request itself succeeds; the refusal is in the envelope, with the service's own
        // message.
        m_service.answer(kCreate, "null", 500, QStringLiteral("每人最多创建100个链接"));
        openDialog({5});
        m_dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonPrivate"))->setChecked(true);
        button("btnCreateLink")->click();
        QTRY_COMPARE(m_dialog->currentPage(), int(CShareLinkWidget::FailedPage));
        // The message is shown with a line break after its first four characters, so the expected
        // text is not the scripted one.
        QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelErrorMessage"))->text(),
            QStringLiteral("每人最多\r\n创建100个链接"));
        // Going back keeps the chosen kind, which the next request is then made from.
        button("gobackBtn")->click();
        QCOMPARE(m_dialog->currentPage(), int(CShareLinkWidget::OptionsPage));
        QVERIFY(m_dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonPrivate"))->isChecked());
        // click() works here although the button's page is no longer the current one. The second
        // request must still carry type 1.
        button("tryAgainBtn")->click();
        const auto requests = m_service.requestsTo(kCreate, 2);
        QCOMPARE(headerText(requests.at(1), "shareType"), QStringLiteral("1"));
    }

    void dialogTakesOnlyItsOwnAnswer()
    {
        openDialog({5});
        button("btnCreateLink")->click();
        // The share centre announces its answers to every listener, so the dialog has to compare
        // the request id. An answer with another id must leave it waiting.
        const QVariant foreign = QVariantMap {{"requestId", "{someone-else}"}};
        m_dialog->onResponseCreateShareLinkAnswered(foreign, false, 0, QStringLiteral("不是我的"));
        QCOMPARE(m_dialog->currentPage(), int(CShareLinkWidget::CreatingPage));
        // The service's own answer (unscripted: refused) reaches it.
        QTRY_COMPARE(m_dialog->currentPage(), int(CShareLinkWidget::FailedPage));
    }

    void answerWithoutALinkShowsTheFailurePage()
    {
        // The envelope reports success, but its data is an array and not a link. The dialog has to
        // treat that as a failure and use its own text, since the service sent none.
        m_service.answer(kCreate, "[1, 2]");
        openDialog({5});
        button("btnCreateLink")->click();
        QTRY_COMPARE(m_dialog->currentPage(), int(CShareLinkWidget::FailedPage));
        QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelErrorMessage"))->text(),
            QStringLiteral("链接创建失败！"));
    }

    // A request that gets no answer at all ends the wait as a refusal does,
    // and "再试一次" asks again.
    void unansweredRequestShowsTheFailurePage_data()
    {
        QTest::addColumn<int>("failure"); // 0 HTTP error, 1 dropped connection, 2 time-out
        QTest::newRow("HTTP error") << 0;
        QTest::newRow("connection dropped") << 1;
        QTest::newRow("time-out") << 2;
    }

    void unansweredRequestShowsTheFailurePage()
    {
        QFETCH(int, failure);
        // Lets the test decide when a request times out, so the third case does not have to wait
        // for a real time limit.
        ManualTimeouts timeouts;
        CWebService::instance()->setReplyTimeoutFactory(timeouts.factory());
        // The order matches the numbers of the `failure` column: 0 takes the HTTP error, 1 the
        // drop, 2 the answer that never comes.
        const QList<orvtest::Answer> answers {
            orvtest::Answer::httpStatus(502), orvtest::Answer::drop(), orvtest::Answer::never()};
        m_service.server.route("POST", kCreate, answers.at(failure));
        openDialog({5});
        button("btnCreateLink")->click();
        QCOMPARE(m_dialog->currentPage(), int(CShareLinkWidget::CreatingPage));
        if (failure == 2) {
            // The request must have reached the server before it is expired; earlier there might
            // be nothing to expire.
            QVERIFY(m_service.server.waitForRequestsTo(kCreate));
            timeouts.expireRequestsTo(kCreate);
        }
        QTRY_COMPARE(m_dialog->currentPage(), int(CShareLinkWidget::FailedPage));
        // The web service is a singleton and outlives `timeouts`, so the factory is taken back
        // before this function ends. The retry below then runs with the normal time-outs.
        CWebService::instance()->setReplyTimeoutFactory({});
        // The wording depends on the kind of failure, so it is only required that some reason is
        // given.
        QVERIFY(!m_dialog->findChild<QLabel *>(QStringLiteral("labelErrorMessage"))->text().isEmpty());
        m_service.answer(kCreate, ServiceFixture::json(link(903, QStringLiteral("b"), 0, "")));
        button("tryAgainBtn")->click();
        QTRY_COMPARE(m_dialog->currentPage(), int(CShareLinkWidget::ResultPage));
    }

    // A page of links that does not come ends the loading row with the
    // reason and "重试", which asks for that page again.
    void failedPageOfLinksOffersToTryAgain()
    {
        // The answers are used up in order: the first page, a refusal for the second page, and the
        // second page itself for the retry.
        QList<orvtest::Answer> answers;
        QVariantList links;
        for (int i = 0; i < 25; ++i)
            links << link(100 + i, QStringLiteral("链接%1").arg(i), 0, "2026-11-20 08:00:00");
        // 25 links of a claimed 30, so reaching the bottom asks for more. The last answer lowers
        // the total to 26, which is 25 held plus the one it brings, and paging is complete.
        answers << orvtest::Answer::envelopeRaw(200, page(links, 30))
                << orvtest::Answer::envelope(500, QVariant(), QStringLiteral("分享服务繁忙"))
                << orvtest::Answer::envelopeRaw(
                       200, page({link(200, QStringLiteral("最后"), 0, "2026-01-01 08:00:00")}, 26));
        m_service.server.route("POST", kList, answers);
        makeList();
        CListWidget *list = m_list->listWidget();
        // Reaching the bottom sends the request that is refused. The loading row must then give
        // way to the failure row.
        list->scrollToBottom();
        QTRY_VERIFY(list->failureRow());
        QVERIFY(!list->loadingRow());
        auto *failed = list->itemWidget(list->failureRow());
        QCOMPARE(failed->findChild<QLabel *>(QStringLiteral("failureText"))->text(),
            QStringLiteral("分享服务繁忙"));
        // Created after the refusal, so that it can only see the answer to the retry.
        QSignalSpy listed(CShareCenter::instance(), &CShareCenter::signal_response_getsharelinklist);
        QTest::mouseClick(failed->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
        QVERIFY(listed.wait(5000));
        // The failed page added nothing, so the retry starts at 25 again and no link is skipped.
        QCOMPARE(headerText(m_service.requestsTo(kList, 3).at(2), "start"), QStringLiteral("25"));
        QTRY_VERIFY(m_list->shownIds().contains(200));
        QVERIFY(!list->failureRow());
    }

    void closedDialogDropsTheAnswer()
    {
        m_service.answer(kCreate, ServiceFixture::json(link(902, QStringLiteral("a"), 0, "")));
        openDialog({5});
        // Watches the share centre and not the dialog. This proves that the answer did arrive and
        // was ignored, not that it was merely late.
        QSignalSpy answered(CShareCenter::instance(), &CShareCenter::signal_response_createsharelinkAnswered);
        button("btnCreateLink")->click();
        // close() only hides the dialog; m_dialog still owns it, so its page can be read after the
        // answer.
        m_dialog->close();
        QVERIFY(answered.wait(5000));
        QCOMPARE(m_dialog->currentPage(), int(CShareLinkWidget::CreatingPage));
    }

    void addressFieldSelectsOnHover()
    {
        openDialog({5});
        lineEdit("linkLineEdit")->setText(QStringLiteral("http://x/tc_web/y"));
        // The event is sent by hand so that the test does not depend on where the real mouse
        // pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(lineEdit("linkLineEdit"), &enter);
        QCOMPARE(lineEdit("linkLineEdit")->selectedText(), QStringLiteral("http://x/tc_web/y"));
    }

    // --- the list and its assistant

    void listShowsLiveLinksNewestFirst()
    {
        // The links come unsorted, and the newest of all is the cancelled one. It would be first
        // in the list if it were not left out.
        m_service.answer(kList,
            page({link(1, "旧", 0, "2026-01-05 10:00:00"), link(2, "新", 1, "2026-11-20 08:00:00"),
                link(3, "已取消", 0, "2026-12-01 08:00:00", 1), link(4, "中", 2, "2026-09-02 08:00:00"),
                link(10, "早", 0, "2025-12-31 23:00:00")}));
        makeList();
        // By the time itself, not its text form ("2025-12-31" after "2026-01-05").
        QCOMPARE(m_list->shownIds(), (QList<qint64> {2, 4, 1, 10}));
        CShareItemWidget *privateRow = row(2);
        QVERIFY(privateRow->lockState());
        QCOMPARE(privateRow->findChild<QPushButton *>(QStringLiteral("btnLock"))->toolTip(),
            QStringLiteral("取消访问密码"));
        QCOMPARE(privateRow->findChild<QPushButton *>(QStringLiteral("btnCopy"))->toolTip(),
            QStringLiteral("复制链接和密码"));
        // Link 4 is read-only: it has its own mark and no lock, since it has no password.
        QVERIFY(!row(4)->findChild<QLabel *>(QStringLiteral("labelReadOnly"))->isHidden());
        QVERIFY(row(4)->findChild<QLabel *>(QStringLiteral("labelLock"))->isHidden());

        privateRow->findChild<QPushButton *>(QStringLiteral("btnCopy"))->click();
        QCOMPARE(
            QApplication::clipboard()->text(), kWeb + QStringLiteral("/tc_web/share/2    访问密码：k3x9"));
    }

    void onlyCancelledLinksShowTheEmptyPage()
    {
        // The service counts one link, but it is cancelled. The empty page must depend on what is
        // shown, not on the count.
        m_service.answer(kList, page({link(3, "已取消", 0, "2026-12-01 08:00:00", 1)}));
        makeList();
        QTRY_VERIFY(m_list->isEmptyPageShown());
        QVERIFY(m_list->shownIds().isEmpty());
        // Selecting all in an empty list selects nothing: the text says 0 and the bulk buttons
        // stay away.
        m_list->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
        QCOMPARE(m_list->selectionText(), QStringLiteral("已选择0个文件"));
        QVERIFY(!m_list->areBulkButtonsShown());
    }

    void selectionShowsItsCountAndButtons()
    {
        QVariantList links;
        // The days rise with the id, so link 5 is the newest and stands in row 0.
        for (int i = 1; i <= 5; ++i)
            links << link(
                i, QStringLiteral("链接%1").arg(i), 0, QStringLiteral("2026-12-0%1 08:00:00").arg(i));
        m_service.answer(kList, page(links));
        makeList();
        CListWidget *list = m_list->listWidget();
        // Each click toggles its row, so the same call selects here and deselects in the last
        // loop.
        m_list->itemClicked(list->item(0));
        m_list->itemClicked(list->item(1));
        QCOMPARE(m_list->selectionText(), QStringLiteral("已选择2个文件"));
        QVERIFY(m_list->areBulkButtonsShown());
        for (int i = 2; i < 5; ++i)
            m_list->itemClicked(list->item(i));
        // The box for selecting all ticks itself when the last row is selected by hand.
        QVERIFY(m_list->findChild<QCheckBox *>(QStringLiteral("checkBox"))->isChecked());
        for (int i = 0; i < 5; ++i)
            m_list->itemClicked(list->item(i));
        QCOMPARE(m_list->selectionText(), QStringLiteral("全选"));
        QVERIFY(!m_list->areBulkButtonsShown());
    }

    void bulkCancelIsOneRequestAndRefusalBringsRowsBack()
    {
        QVariantList links;
        // Link 4 is the newest, so rows 0 to 2 are the links 4, 3 and 2, and link 1 is the one not
        // selected.
        for (int i = 1; i <= 4; ++i)
            links << link(
                i, QStringLiteral("链接%1").arg(i), 0, QStringLiteral("2026-12-0%1 08:00:00").arg(i));
        m_service.answer(kList, page(links));
        makeList();
        CListWidget *list = m_list->listWidget();
        for (int i = 0; i < 3; ++i)
            m_list->itemClicked(list->item(i));
        m_service.answer(kCancel, "null", 500, QStringLiteral("失败"));
        QSignalSpy answered(CShareCenter::instance(), &CShareCenter::signal_response_cancelsharelist);
        m_list->findChild<QPushButton *>(QStringLiteral("cancelShareBtn"))->click();
        // The rows disappear at once, before the service has answered. This is why a refusal has
        // to bring them back.
        QCOMPARE(m_list->shownIds(), QList<qint64> {1});
        const auto request = m_service.requestsTo(kCancel).first();
        // The three ids travel in one body, in the order of the rows.
        QCOMPARE(QJsonDocument::fromJson(request.body).toVariant(), QVariant(QVariantList {"4", "3", "2"}));
        QVERIFY(answered.wait(5000));
        // The rows return to their old places, not to the end of the list.
        QTRY_COMPARE(m_list->shownIds(), (QList<qint64> {4, 3, 2, 1}));

        // A cancel that got no answer at all is no failed page of the list.
        QVERIFY(!m_list->listWidget()->failureRow());
        // With a dropped connection there is no envelope. The failure comes through
        // signal_request_failed, which failed pages of the list can use as well.
        m_service.server.route("POST", kCancel, orvtest::Answer::drop());
        QSignalSpy failed(CShareCenter::instance(), &CShareCenter::signal_request_failed);
        row(4)->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        QVERIFY(failed.wait(5000));
        // Gives work queued by the failure a chance to run, so that a failure row added a moment
        // later would still be noticed.
        QCoreApplication::processEvents();
        QVERIFY(!m_list->listWidget()->failureRow());
        QTRY_COMPARE(m_list->shownIds(), (QList<qint64> {4, 3, 2, 1}));

        // Confirmed: the row of a single cancel goes for good.
        m_service.answer(kCancel, "true");
        row(4)->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        QVERIFY(answered.wait(5000));
        // count() includes hidden items, so this shows that the row was removed and not just
        // hidden. The check of shownIds() alone could not tell the difference.
        QTRY_COMPARE(m_list->listWidget()->count(), 3);
        QCOMPARE(m_list->shownIds(), (QList<qint64> {3, 2, 1}));
        ShareLinkNode gone;
        // The link has to leave the share centre's cache too, or a list built from it later would
        // show it again.
        QVERIFY(!CShareCenter::instance()->findShareLink(4, gone));
    }

    void passwordAnswerShowsItsStateAndRefusalRestoresTheSwitch()
    {
        m_service.answer(kList, page({link(7, "合同", 0, "2026-12-01 08:00:00")}));
        makeList();
        auto *lock = row(7)->findChild<CStateButton *>(QStringLiteral("btnLock"));
        // The answer is the whole link in its new state, here with a password, and the row takes
        // its state from it.
        m_service.answer(kPassword, ServiceFixture::json(link(7, "合同", 1, "2026-12-01 08:00:00")));
        QTest::mouseClick(lock, Qt::LeftButton);
        // This request spells its header "IsPas", while the one that creates a link uses "isPas".
        QCOMPARE(headerText(m_service.requestsTo(kPassword).first(), "IsPas"), QStringLiteral("1"));
        QTRY_VERIFY(row(7)->lockState());
        QCOMPARE(lock->state(), 1);

        // The password is on now, so this click asks to turn it off and the service refuses.
        m_service.answer(kPassword, "null", 500, QStringLiteral("拒绝"));
        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(lock->state(), 0); // toggled at once
        QTRY_COMPARE(lock->state(), 1); // back when refused
        // The row's own state must be back to locked as well, not only the look of its button.
        QVERIFY(row(7)->lockState());
    }

    void pagingAsksFromTheLinksStillHeld()
    {
        QVariantList links;
        // All the links have the same time, so the test takes whichever comes first and does not
        // expect a certain id.
        for (int i = 1; i <= 25; ++i)
            links << link(i, QStringLiteral("链接%1").arg(i), 0, "2026-12-01 08:00:00");
        m_service.answer(kList, page(links, 30));
        makeList();
        m_service.answer(kCancel, "true");
        QSignalSpy answered(CShareCenter::instance(), &CShareCenter::signal_response_cancelsharelist);
        row(m_list->shownIds().first())->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        QVERIFY(answered.wait(5000));
        // Emitted directly, which asks for the next page without scrolling.
        emit m_list->signal_reachedbottom();
        const auto requests = m_service.requestsTo(kList, 2);
        // After one of 25 links is cancelled, the service's remaining links move up by one and the
        // next unseen one is at 24. Starting at 25 would skip it.
        QCOMPARE(headerText(requests.at(1), "start"), QStringLiteral("24"));
        QCOMPARE(headerText(requests.at(1), "pageSize"), QStringLiteral("25"));
    }

    void downloadProposesANameByWhatIsShared_data()
    {
        // One folder gives its title with ".zip", and one file keeps its own name. As soon as more
        // than one document is shared, by one link or by several, the general name is used.
        QTest::addColumn<QVariantList>("links");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("one folder") << QVariantList {folderLink(1, "设计稿", "11")} << "设计稿.zip";
        QTest::newRow("one file") << QVariantList {link(2, "方案.docx", 0, "2026-12-01 08:00:00")}
                                  << "方案.docx";
        QTest::newRow("two ids in one link")
            << QVariantList {folderLink(3, "资料", "11,12")} << "打包下载.zip";
        QTest::newRow("two links") << QVariantList {link(2, "方案.docx", 0, "2026-12-01 08:00:00"),
            folderLink(1, "设计稿", "11")}
                                   << "打包下载.zip";
    }

    void downloadProposesANameByWhatIsShared()
    {
        QFETCH(QVariantList, links);
        QFETCH(QString, proposed);
        m_service.answer(kList, page(links));
        makeList();
        // Selects all links at once, so each data row decides what is downloaded by the links it
        // lists.
        m_list->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
        m_list->findChild<QPushButton *>(QStringLiteral("dlupBtn"))->click();
        // One dialog for the whole selection. The hook from init() returns no path, so the
        // download goes no further.
        QCOMPARE(m_proposed, QStringList {proposed});
    }

    void downloadQueuesTheSharedDocuments_data()
    {
        QTest::addColumn<QVariantList>("links");
        // Sorted as text, which puts "1002" before "11".
        QTest::addColumn<QStringList>("arcIds"); // sorted
        QTest::addColumn<int>("fileType");
        QTest::addColumn<qint64>("fileSize");
        QTest::newRow("one file") << QVariantList {link(2, "方案.docx", 0, "2026-12-01 08:00:00")}
                                  << QStringList {"1002"} << 2 << qint64(2048);
        QTest::newRow("one folder") << QVariantList {folderLink(1, "设计稿", "11")} << QStringList {"11"} << 0
                                    << qint64(2048);
        // This link shares two documents but states one size, so 2048 is expected. In the next row
        // two links of 2048 each add up to 4096.
        QTest::newRow("two ids in one link") << QVariantList {folderLink(3, "资料", "11,12")}
                                             << QStringList {"11", "12"} << 11 << qint64(2048);
        QTest::newRow("two links") << QVariantList {link(2, "方案.docx", 0, "2026-12-01 08:00:00"),
            folderLink(1, "设计稿", "11")}
                                   << QStringList {"1002", "11"} << 11 << qint64(4096);
    }

    void downloadQueuesTheSharedDocuments()
    {
        QFETCH(QVariantList, links);
        QFETCH(QStringList, arcIds);
        QFETCH(int, fileType);
        QFETCH(qint64, fileSize);
        // A new folder for each case. Its path later identifies the case's row in the download
        // list.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        // Replaces the hook from init(), which would cancel the download. It refers to the local
        // `dir`; init() installs its own again before the next case.
        hooks.saveFileDialog = [&dir](const QString &, const QString &proposed, const QString &) {
            return dir.filePath(QFileInfo(proposed).fileName());
        };
        DocumentHelperHooks::install(hooks);
        m_service.answer(kList, page(links));
        makeList();
        QSignalSpy ended(CDownLoader::instance(), &CDownLoader::signal_itemfinished);
        m_list->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
        m_list->findChild<QPushButton *>(QStringLiteral("dlupBtn"))->click();

        // The service is asked for the documents the links share, never for
        // the links' own ids.
        const auto sent = m_service.requestsTo(kBatch);
        QVERIFY(!sent.isEmpty());
        QStringList asked = headerTexts(sent.last(), "arcIds");
        // The order of the ids in the request is not part of what is tested.
        asked.sort();
        QCOMPARE(asked, arcIds);
        // The download list's row shows the type's icon and the size.
        QList<DownloadFileInfo> rows;
        CDownLoadFileDB::instance()->loadAll(rows);
        // The database can hold rows of other downloads, so the row is found by its target path
        // and not by its position.
        const auto row = std::find_if(rows.cbegin(), rows.cend(),
            [&dir](const DownloadFileInfo &info) { return info.strFilePath.startsWith(dir.path()); });
        QVERIFY(row != rows.cend());
        QCOMPARE(row->iFileType, fileType);
        QCOMPARE(row->lFileSize, fileSize);
        // The service refuses it (nothing is scripted); the next case starts with an idle queue.
        QTRY_VERIFY(!ended.isEmpty());
        // The row would otherwise stay in the database after its folder is gone.
        CDownLoadFileDB::instance()->removeItem(row->strKey);
    }

    void linksWithoutDocumentsDownloadNothing()
    {
        // The link exists and can be selected, but its list of documents is empty.
        m_service.answer(kList, page({folderLink(1, "空链接", "")}));
        makeList();
        m_list->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
        m_list->findChild<QPushButton *>(QStringLiteral("dlupBtn"))->click();
        // The check has to come before the save dialog: no name is proposed, a tip gives the
        // reason, and nothing enters the queue.
        QVERIFY(m_proposed.isEmpty());
        QVERIFY(CTools::currentTip());
        QCOMPARE(CTools::currentTip()->text(), QStringLiteral("所选链接没有可下载的文件"));
        QCOMPARE(CDownLoader::instance()->pendingCount(), 0);
    }

    void linkPagesOpenOnlyUnderTheWebAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        QTest::newRow("page") << "share/abc" << kWeb + "/tc_web/share/abc";
        // An empty expectation means that no address is given at all. A path that climbs above the
        // web folder is refused, not shortened.
        QTest::newRow("climbs out") << "../../elsewhere"
                                    << "";
        // After "/tc_web/" the text is only part of the path. A scheme there, or an "@" as in the
        // next row, cannot change the host of the address.
        QTest::newRow("other scheme in the path")
            << "javascript:alert(1)" << kWeb + "/tc_web/javascript:alert(1)";
        QTest::newRow("user info trick") << "@evil.example/x" << kWeb + "/tc_web/@evil.example/x";
    }

    void linkPagesOpenOnlyUnderTheWebAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        QString address = CShareLinkAssistant::linkPageAddress(url);
        // Compared in decoded form, because the function may percent-encode characters that the
        // table writes plainly.
        QCOMPARE(QUrl(address).adjusted(QUrl::FullyDecoded).toString(), QUrl(opened).toString());
        if (!opened.isEmpty())
            QVERIFY(address.startsWith(kWeb + QStringLiteral("/tc_web/")));
        // With a base that is not a web address, even a good url gives nothing. init() sets the
        // global back before the next case.
        g_webUrl = QStringLiteral("file:///tmp");
        QVERIFY(CShareLinkAssistant::linkPageAddress(QStringLiteral("share/abc")).isEmpty());
    }

    void nameClickOpensThePage()
    {
        QVariantMap page1 = link(1, "网页链接", 0, "2026-12-01 08:00:00");
        // link() sets fileType to 0; with 1 the row stands for a web page, and the click opens the
        // link's own page.
        page1.insert("fileType", 1);
        m_service.answer(kList, page({page1}));
        makeList();
        QTest::mouseClick(row(1)->findChild<QLabel *>(QStringLiteral("labelName")), Qt::LeftButton);
        QCOMPARE(m_browser.opened, QStringList {kWeb + QStringLiteral("/tc_web/share/1")});
    }

    void nameClickOpensWhatTheClickedLinkShares_data()
    {
        QTest::addColumn<int>("clicked"); // the row's link id
        // The part before the colon says which of the two recorders is checked, `shown` or
        // m_browser, and the rest is the expected target.
        QTest::addColumn<QString>("opened"); // pdf:<id>, picture:, video:<id>, page:<address>
        QTest::newRow("a text file: its first document's preview") << 2 << "pdf:21";
        QTest::newRow("a picture: its first stored file") << 3 << "picture:";
        QTest::newRow("a video: the player") << 4 << "video:41";
        QTest::newRow("a web page: the link's page") << 5 << "page:" + kWeb + "/tc_web/share/5";
    }

    // Four links of four kinds side by side: the click on one name opens
    // what that link shares, never a neighbour's.
    void nameClickOpensWhatTheClickedLinkShares()
    {
        QFETCH(int, clicked);
        QFETCH(QString, opened);
        const auto shared = [](qint64 id, const char *title, int atype, const QString &arcIds) {
            QVariantMap map = link(id, QString::fromUtf8(title), 0, "2026-12-01 08:00:00");
            map.insert("atype", atype);
            map.insert("arcId", arcIds);
            return map;
        };
        QVariantMap picture = shared(3, "展台.png", 7, "31,32");
        // A picture opens by its stored file and not by its document id. The two lists have
        // different numbers, so a mix-up of 31 and 9031 would show.
        picture.insert("resource", "9031,9032");
        QVariantMap video = shared(4, "宣传片.mp4", 9, "41");
        QVariantMap web = shared(5, "网页", 2, "51");
        web.insert("fileType", 1);
        // The list of the text file starts with a comma. The empty entry has to be skipped so that
        // 21, and not 0, is taken as the first document.
        m_service.answer(kList, page({shared(2, "纪要.txt", 6, ",21,22"), picture, video, web}));
        const QString pdfPage = g_pdfPreviewUrl;
        g_pdfPreviewUrl = kWeb + QStringLiteral("/tc_web/tc/knowledge/previewPdf/?arcId=%1&title=");
        // Runs on every way out, also when a comparison fails and returns early. The hooks below
        // hold a reference to the local `shown` and must not remain installed.
        const auto restore = qScopeGuard([pdfPage] {
            g_pdfPreviewUrl = pdfPage;
            DocumentHelperHooks hooks = DocumentHelperHooks::installed();
            hooks.viewLocalPicture = nullptr;
            hooks.playVideo = nullptr;
            DocumentHelperHooks::install(hooks);
        });
        QStringList shown;
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        hooks.viewLocalPicture
            = [&shown](const QString &path) { shown << QStringLiteral("picture:") + path; };
        hooks.playVideo
            = [&shown](qint64 id, const QString &) { shown << QStringLiteral("video:%1").arg(id); };
        DocumentHelperHooks::install(hooks);
        // The picture's stored file is in the cache.
        QFile cached(CUserData::cachePath(9031));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write("png");
        cached.close();
        makeList();
        QTest::mouseClick(row(clicked)->findChild<QLabel *>(QStringLiteral("labelName")), Qt::LeftButton);
        // Removed before the comparisons, so that a failing one leaves no file behind. The picture
        // must therefore be opened during the click itself.
        QFile::remove(CUserData::cachePath(9031));
        if (opened.startsWith(QStringLiteral("pdf:"))) {
            // mid(4) cuts off "pdf:" and leaves the id, here 21; mid(5) does the same for "page:"
            // further down.
            QCOMPARE(
                m_browser.opened, QStringList {office::pdfPreviewUrl(opened.mid(4).toLongLong()).toString()});
        } else if (opened.startsWith(QStringLiteral("picture:"))) {
            QCOMPARE(shown, QStringList {QStringLiteral("picture:") + CUserData::cachePath(9031)});
        } else if (opened.startsWith(QStringLiteral("video:"))) {
            QCOMPARE(shown, QStringList {opened});
        } else {
            QCOMPARE(m_browser.opened, QStringList {opened.mid(5)});
        }
        // A picture or a video must not open a browser page in addition.
        if (!opened.startsWith(QStringLiteral("page:")) && !opened.startsWith(QStringLiteral("pdf:")))
            QVERIFY(m_browser.opened.isEmpty());
    }

    // --- the file assistant window

    void fileAssistantOpensOnTheDownloadList()
    {
        m_service.answer(kList,
            page({link(1, "季度汇报.pptx", 1, "2026-12-10 14:20:00"),
                link(2, "合同模板.docx", 2, "2026-12-09 09:05:00"), folderLink(3, "设计资源", "11,12")}));
        QWidget host;
        host.resize(1200, 800);
        host.show();
        auto *window = new CFileAssistantWindow(&host);
        window->show();
        window->moveToParentCenter();
        // Despite the method's name the window sits at the right edge, 2 pixels from the border.
        // The height is 800 less 2 above and 2 below, which gives 796.
        QCOMPARE(window->geometry(), QRect(1200 - window->width() - 2, 2, window->width(), 796));
        QCOMPARE(window->currentPage(), 0);
        QVERIFY(window->findChild<QPushButton *>(QStringLiteral("downuploadButton"))->isChecked());
        // Called for its wait: the request must come while the download page is still the current
        // one.
        m_service.requestsTo(kList); // the share links were asked for at once
        auto *share = window->findChild<QPushButton *>(QStringLiteral("shareButton"));
        share->click();
        // The second click must not switch the button off again, since it stands for the page that
        // is open.
        share->click();
        QVERIFY(share->isChecked());
        QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("downuploadButton"))->isChecked());
        QCOMPARE(window->currentPage(), 1);
        QTRY_COMPARE(window->shareLinkList()->shownIds().size(), 3);
        QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("file_assistant_share_links")));
        window->findChild<QPushButton *>(QStringLiteral("downuploadButton"))->click();
        QCOMPARE(window->currentPage(), 0);
        QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("file_assistant_downloads")));
    }

    void dialogScreenshots()
    {
        m_service.answer(kCreate, ServiceFixture::json(link(903, QStringLiteral("季度汇报.pptx"), 1, "")));
        // The options page is captured before anything is sent, the result page after the private
        // link has arrived.
        openDialog({5});
        QVERIFY(orvtest::saveWindowShot(m_dialog.get(), QStringLiteral("share_link_options")));
        m_dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonPrivate"))->setChecked(true);
        button("btnCreateLink")->click();
        QTRY_COMPARE(m_dialog->currentPage(), int(CShareLinkWidget::ResultPage));
        QVERIFY(orvtest::saveWindowShot(m_dialog.get(), QStringLiteral("share_link_private_result")));
    }

private:
    static QVariantMap folderLink(qint64 id, const QString &title, const QString &arcIds)
    {
        // Starts from a public link and turns it into a folder. `arcIds` is used as it is and may
        // hold one id, several with commas, or none.
        QVariantMap map = link(id, title, 0, "2026-12-01 08:00:00");
        map.insert("atype", 0);
        map.insert("arcId", arcIds);
        return map;
    }

    void openDialog(const QList<qint64> &ids)
    {
        m_dialog = std::make_unique<CShareLinkWidget>();
        // The documents are set before the dialog is shown and before a request can be made from
        // them.
        m_dialog->setDocumentIds(ids);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    // A list with its assistant, filled from the first page of links.
    void makeList()
    {
        // The answer for kList has to be scripted before this is called, because the first page is
        // requested here.
        m_list = std::make_unique<CShareLinkExplorerWidget>();
        m_assistant = new CShareLinkAssistant(m_list.get());
        m_assistant->setListWidget(m_list.get());
        m_list->resize(450, 500);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        // The spy exists before reload(), so an answer that comes quickly is not missed.
        QSignalSpy listed(CShareCenter::instance(), &CShareCenter::signal_response_getsharelinklist);
        m_assistant->reload(4);
        QVERIFY(listed.wait(5000));
        // The answer only schedules the building of the rows. Tests that read the order or click
        // items need it finished.
        QTRY_VERIFY(!m_list->isRebuildPending());
    }

    CShareItemWidget *row(qint64 id)
    {
        // Row widgets can appear later than their ids, so this waits up to five seconds. It
        // returns null if the link has no row by then.
        return QTest::qWaitFor([&] { return m_list->rowWidget(id) != nullptr; }, 5000) ? m_list->rowWidget(id)
                                                                                       : nullptr;
    }

    QString title() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    QPushButton *button(const char *name) const
    {
        // Null when the dialog has no button of that name, so a renamed widget shows up as a crash
        // in the test that uses it.
        return m_dialog->findChild<QPushButton *>(QLatin1String(name));
    }
    QLineEdit *lineEdit(const char *name) const
    {
        return m_dialog->findChild<QLineEdit *>(QLatin1String(name));
    }

    // Declared before the widgets, so it is destroyed after them.
    ServiceFixture m_service;
    Browser m_browser;
    QStringList m_proposed;
    std::unique_ptr<CShareLinkWidget> m_dialog;
    std::unique_ptr<CShareLinkExplorerWidget> m_list;
    // Not owned here: the list is its parent.
    CShareLinkAssistant *m_assistant = nullptr;
};

ORV_TEST_CLASS(TestShareLinks, "net");

#include "tst_sharelinks.moc"
