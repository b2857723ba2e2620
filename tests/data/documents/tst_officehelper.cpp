// The online office pages: their addresses (order of the items, the token
// where the service wants it, user text encoded so it cannot add items) and
// the check before an edit or read page opens, against the loopback service.
// The browser is never started: http and https go to a handler of the test.
#include "documentfixture.h"

#include <core/cconfigmanager.h>
#include <data/datahooks.h>
#include <data/documents/cofficehelper.h>
#include <support/failedanswers.h>
#include <support/testregistry.h>

#include <QDesktopServices>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

namespace {

// The tests script their answers on this route and look up the recorded requests by it, so both
// sides always speak of the same address.
const QString kCheck = QStringLiteral("/wopi/officeOnline/officeCheck");

// The query is returned as a list of pairs and not as a map, so a comparison also fails on a
// changed order or a repeated name.
QList<QPair<QString, QString>> items(const QUrl &url)
{
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

} // namespace

class TestOfficeHelper : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices finds this slot by the name string given in initTestCase, so a rename here
    // still compiles but leaves the pages unrecorded.
    void openedInBrowser(const QUrl &url) { m_opened.append(url); }

private slots:
    void initTestCase()
    {
        // URL handlers are set for the whole process and hold this object as receiver, so
        // cleanupTestCase has to remove them before the object goes.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openedInBrowser");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openedInBrowser");
        COfficeHelper::setUiFunctions(recordingUi());
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        datahooks::setTipFunction(nullptr);
        COfficeHelper::setUiFunctions({});
    }

    void init()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        // Starting resets every hook, so the tip recorder goes in after it.
        datahooks::setTipFunction([this](const QString &text) { m_tips.append(text); });
        // The page addresses come from the configuration, as in the program.
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("config.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The service's address is known only once the fixture has started, so the file is written
        // anew each time; web_url stays fixed, which lets addresses() compare a whole page
        // address.
        ini.write("[ServerIP]\nweb_url=https://web.example\nservices_url="
            + m_fixture.server.baseUrl().toUtf8() + "\n");
        ini.close();
        CConfigManager().loadConfig(ini.fileName(), nullptr);
        m_opened.clear();
        m_tips.clear();
        m_officeTips.clear();
        m_loading = 0;
    }

    void addresses()
    {
        const QString token = kToken;
        using Items = QList<QPair<QString, QString>>;
        // The parentheses round the list keep its commas from splitting the QCOMPARE macro's
        // arguments.
        QCOMPARE(items(office::officeCompareUrl(11, 22)),
            (Items {{"fileId1", "11"}, {"fileId2", "22"}, {"proxyUserToken", token}}));
        QCOMPARE(office::officeCompareUrl(11, 22).path(), QStringLiteral("/tc_web/tc/office/compare"));
        QCOMPARE(items(office::officeEditUrl(5)),
            (Items {{"m", "edit"}, {"proxyUserToken", token}, {"arcId", "5"}}));
        QCOMPARE(items(office::officeReadByArcUrl(5)),
            (Items {{"m", "readOnly"}, {"arcId", "5"}, {"proxyUserToken", token}}));
        const QString pdf = office::pdfPreviewUrl(9).toString(QUrl::FullyEncoded);
        // title is sent as an empty item, and this page gets no token, unlike the compare, edit
        // and read pages.
        QCOMPARE(pdf, QStringLiteral("https://web.example/tc_web/tc/knowledge/previewPdf/?arcId=9&title="));
        QVERIFY(!pdf.contains(QStringLiteral("proxyUserToken")));
    }

    // The program's opener takes every page the helpers open (it says so
    // where the desktop has no browser); the desktop is not asked besides.
    void pagesGoThroughTheProgramsOpener()
    {
        COfficeHelper::UiFunctions ui = recordingUi();
        QList<QUrl> pages;
        ui.openPage = [&pages](const QUrl &page) {
            pages.append(page);
            return false;
        };
        COfficeHelper::setUiFunctions(ui);
        openOfficeCompare(11, 22);
        openWebUrl(QStringLiteral("https://web.example/helpCenter.html"));
        // The recorder goes back in before the checks, because a failing check returns at once and
        // would leave a function holding a reference to the destroyed pages list.
        COfficeHelper::setUiFunctions(recordingUi());
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).path(), QStringLiteral("/tc_web/tc/office/compare"));
        QCOMPARE(pages.at(1), QUrl(QStringLiteral("https://web.example/helpCenter.html")));
        QVERIFY(m_opened.isEmpty());
    }

    void mergeTextCannotAddItems()
    {
        // Each special character could break an address if left unencoded: & would start a new
        // item, = would split name and value, and # would end the query and begin the fragment.
        const QString name = QStringLiteral("季度 报告&proxyUserToken=evil&arcIds=1#x+y");
        openOfficeMerge({{"taskId", "7"}, {"parentId", "8"}, {"arcName", name}, {"arcIds", "1,2"}});
        QCOMPARE(m_opened.size(), 1);
        const QUrlQuery query(m_opened.first());
        // With the & left raw there would be two values here, the real token and evil, so the
        // one-element list proves that the text stayed inside arcName.
        QCOMPARE(query.allQueryItemValues(QStringLiteral("proxyUserToken"), QUrl::FullyDecoded),
            QStringList {kToken});
        QCOMPARE(query.allQueryItemValues(QStringLiteral("arcIds"), QUrl::FullyDecoded), QStringList {"1,2"});
        QCOMPARE(query.queryItemValue(QStringLiteral("arcName"), QUrl::FullyDecoded), name);
        QVERIFY(m_opened.first().fragment().isEmpty());
    }

    void checkDecides_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("tip"); // -1 none, else notEditable * 2 + tooLarge
        QTest::newRow("edit ok") << true << QByteArray(R"({"operationType":"edit","outOfBounds":false})")
                                 << true << -1;
        // operationType is compared with its case: Edit is not edit, so this gives notEditable
        // alone, 1 * 2 + 0 = 2.
        QTest::newRow("edit, other case")
            << true << QByteArray(R"({"operationType":"Edit","outOfBounds":false})") << false << 2;
        QTest::newRow("edit, too large")
            << true << QByteArray(R"({"operationType":"edit","outOfBounds":true})") << false << 1;
        QTest::newRow("edit, both") << true << QByteArray(R"({"operationType":"view","outOfBounds":true})")
                                    << false << 3;
        QTest::newRow("read ok") << false << QByteArray(R"({"operationType":"view","outOfBounds":false})")
                                 << true << -1;
        QTest::newRow("read, too large")
            << false << QByteArray(R"({"operationType":"view","outOfBounds":true})") << false << 1;
    }

    void checkDecides()
    {
        QFETCH(bool, edit);
        QFETCH(QByteArray, data);
        QFETCH(bool, opened);
        QFETCH(int, tip);
        m_fixture.answer(kCheck, data);
        if (edit)
            openOfficeEdit(42);
        else
            openOfficeRead(42);
        // The loading dialog is up before the call returns; the answer is handled only once
        // QTRY_COMPARE runs the event loop.
        QCOMPARE(m_loading, 1);
        QTRY_COMPARE(m_loading, 0);
        // These counts are not waited for, so the helper must have opened the page or shown the
        // tip by the time the dialog is seen closed.
        QCOMPARE(m_opened.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(QUrlQuery(m_opened.first()).queryItemValue(QStringLiteral("m")),
                edit ? QStringLiteral("edit") : QStringLiteral("readOnly"));
        }
        QCOMPARE(m_officeTips.size(), tip < 0 ? 0 : 1);
        // The tip number is taken apart by bits: 3 is 11 in binary and gives (true, true), while 1
        // gives (false, true), too large only.
        if (tip >= 0)
            QCOMPARE(m_officeTips.first(), qMakePair(bool(tip & 2), bool(tip & 1)));
        const auto request = m_fixture.requestsTo(kCheck).first();
        QCOMPARE(request.header("arcId"), QByteArray("42"));
        QCOMPARE(request.header("openType"), edit ? QByteArray("1") : QByteArray("0"));
    }

    void failedCheckShowsTheMessage()
    {
        m_fixture.answer(kCheck, "null", 500, QStringLiteral("文件不存在"));
        openOfficeEdit(43);
        QTRY_COMPARE(m_tips.size(), 1);
        QCOMPARE(m_tips.first(), QStringLiteral("文件不存在"));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_loading, 0);
    }

    // Every way the check can fail ends the wait, says why and opens nothing.
    void failedCheckEndsTheWait_data() { orvtest::addFailedAnswerRows(QString()); }
    void failedCheckEndsTheWait()
    {
        QFETCH(int, answer);
        QFETCH(QString, reason);
        const orvtest::FailedAnswerTimeout timeout(answer);
        m_fixture.server.route("POST", kCheck, orvtest::failedAnswer(answer));
        openOfficeEdit(44);
        QCOMPARE(m_loading, 1);
        // The macro's usual limit is five seconds; this one leaves room for a failure that is
        // noticed only by running out of time.
        QTRY_COMPARE_WITH_TIMEOUT(m_loading, 0, 15000);
        QTRY_COMPARE(m_tips.size(), 1);
        QVERIFY(!m_tips.first().isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(m_tips.first(), reason);
        QVERIFY(m_opened.isEmpty());
        // A check that failed gives no verdict on the document, so the reason goes through the
        // general tip hook and the office tip stays unused.
        QVERIFY(m_officeTips.isEmpty());
    }

    void onlyTheLatestRequestDecides()
    {
        // Both requests get the same good answer, told apart by the arcId header; only the order
        // of arrival differs, so a second page could come only from the late answer being obeyed.
        m_fixture.server.route("POST", kCheck, [](const orvtest::RecordedRequest &request) {
            const QByteArray ok = R"({"operationType":"edit","outOfBounds":false})";
            // The first document's answer comes last.
            return request.header("arcId") == "1" ? Answer::envelopeRaw(200, ok).heldUntil("first")
                                                  : Answer::envelopeRaw(200, ok);
        });
        openOfficeEdit(1);
        openOfficeEdit(2);
        QTRY_COMPARE(m_opened.size(), 1);
        // The page of document 2 is open by now; releasing the older answer gives it the chance to
        // open document 1 as well, which the count below rules out.
        m_fixture.server.release("first");
        QTRY_COMPARE(m_fixture.server.requestsTo(kCheck).size(), 2);
        // Two edits were started, so the count is back at 0 only when each dialog shown has also
        // been closed.
        QTRY_COMPARE(m_loading, 0);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(QUrlQuery(m_opened.first()).queryItemValue(QStringLiteral("arcId")), QStringLiteral("2"));
    }

private:
    // The loading dialog and the office tip recorded; pages go to the desktop.
    COfficeHelper::UiFunctions recordingUi()
    {
        COfficeHelper::UiFunctions ui;
        ui.showLoading = [this] { ++m_loading; };
        ui.closeLoading = [this] { --m_loading; };
        ui.showOfficeTip = [this](bool notEditable, bool tooLarge, const QUrl &) {
            m_officeTips.append({notEditable, tooLarge});
        };
        return ui;
    }

    ServiceFixture m_fixture;
    QList<QUrl> m_opened;
    QStringList m_tips;
    QList<QPair<bool, bool>> m_officeTips;
    // Dialogs shown minus dialogs closed: one close too many gives -1 and fails the comparisons
    // with 0, which a plain flag would hide.
    int m_loading = 0;
};

ORV_TEST_CLASS(TestOfficeHelper, "net");
#include "tst_officehelper.moc"
