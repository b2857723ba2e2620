/*
 * Checks a document's version list, from the service's answer to the rows, buttons and messages
 * the user sees. Before a test runs, the fixture service is started, a config pointing at it is
 * loaded and the shared CDocumentCenter is reset. Most tests then call openDialog, which loads one
 * document into that hub and lets a CVersionWidget fetch versions made by versionsJson; rowsOf
 * turns the filled list back into row widgets to inspect or click. The tests of default save names
 * need no dialog and call the naming helpers on records built in place.
 */
#include "explorerfixture.h"
#include <support/browserrecorder.h>

#include <core/cconfigmanager.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/documenthelpers.h>
#include <documents/cversionitemwidget.h>
#include <documents/cversionwidget.h>
#include <documents/docsavehelpers.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace doctest;

namespace {

// The one id shared by the document record, its versions and the signals emitted by hand; kArcId +
// 1 therefore stands for a document the dialog is not showing.
constexpr qint64 kArcId = 4242;

// Routes on the fixture service are keyed by path alone, so host and query are cut from the
// configured URL.
QString pathOf(const QString &url)
{
    return QUrl(url).path();
}

// Counts down so the newest version comes first. With count 3 the fileIds are 7003, 7002, 7001, so
// row r holds version count - r; the tests rely on this to predict ids from row positions. Only
// version 1 carries the upload text in ext1, the others the online-edit text.
QByteArray versionsJson(int count)
{
    QVariantList list;
    for (int i = count; i >= 1; --i) {
        list.append(QVariantMap {{QStringLiteral("id"), 900 + i},
            {QStringLiteral("arcId"), QString::number(kArcId)},
            {QStringLiteral("fileId"), QString::number(7000 + i)},
            {QStringLiteral("fileName"), QStringLiteral("方案.docx")}, {QStringLiteral("fileSize"), 1000 * i},
            {QStringLiteral("version"), i}, {QStringLiteral("createDate"), QStringLiteral("1765000000000")},
            {QStringLiteral("ext1"),
                i == 1 ? QStringLiteral("陈思远 上传") : QStringLiteral("陈思远 在线编辑保存")}});
    }
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), list}});
}

// Gives one entry per list item, in list order. An item whose widget is not a CVersionItemWidget
// yields a null entry but still counts towards the size.
QList<CVersionItemWidget *> rowsOf(CVersionWidget &dialog)
{
    QList<CVersionItemWidget *> rows;
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i)
        rows << qobject_cast<CVersionItemWidget *>(list->itemWidget(list->item(i)));
    return rows;
}

} // namespace

// QtTest runs the private slots; a slot ending in _data supplies the rows for the slot of the same
// name, and init runs again before each of those rows.
class TestVersions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rowsFollowTypeAndPrivilege_data();
    void rowsFollowTypeAndPrivilege();
    void compareNeedsExactlyTwoTicks_data();
    void compareNeedsExactlyTwoTicks();
    void answerForAnotherDocumentIsIgnored();
    void failedListOffersToTryAgain_data();
    void failedListOffersToTryAgain();
    void downloadQueuesTheVersionFile();
    void defaultSaveNames_data();
    void defaultSaveNames();
    void screenshotOfTheVersions();

private:
    // The document in the hub's cache and its versions fetched by a dialog.
    void openDialog(CVersionWidget &dialog, int atype, int privType, int versions = 3);

    servicetest::ServiceFixture m_service;
};

// The service has to be started first, because its base URL is written into the config that
// loadConfig reads.
void TestVersions::init()
{
    QVERIFY(m_service.start());
    // The compare page lives under the configured web address.
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("config.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[ServerIP]\nweb_url=https://web.example\nservices_url=" + m_service.server.baseUrl().toUtf8()
        + "\n");
    // Closing flushes the text to disk before loadConfig opens the file by name. The directory is
    // deleted when init returns, so the file exists only for the duration of that call.
    ini.close();
    CConfigManager().loadConfig(ini.fileName(), nullptr);
    CDocumentCenter::instance()->resetForTesting();
}

// The document type travels in the hub's record while the privilege is handed to the dialog
// directly, which is why the document has to be listed before setArcId is called.
void TestVersions::openDialog(CVersionWidget &dialog, int atype, int privType, int versions)
{
    QVariantMap doc {{QStringLiteral("id"), QString::number(kArcId)},
        {QStringLiteral("title"), QStringLiteral("方案.docx")}, {QStringLiteral("atype"), atype},
        {QStringLiteral("parentId"), 1}, {QStringLiteral("asize"), 3000}};
    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("count"), 1}, {QStringLiteral("list"), QVariantList {doc}}}));
    m_service.answer(pathOf(g_url_taskService_findArcVersion_GetDocVersion), versionsJson(versions));
    CDocumentCenter *hub = CDocumentCenter::instance();
    // Each spy is created before the call it watches. wait() returns on a new emission, so it
    // relies on the answer arriving through the event loop and not inside the call itself.
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    hub->requestFolderDocuments(1, 10000003, servicetest::kUserId, 1);
    QVERIFY(listed.wait());
    QSignalSpy versionsCame(hub, &CDocumentCenter::signal_response_getdocversion);
    dialog.setArcId(kArcId, privType);
    QVERIFY(versionsCame.wait());
    QCOMPARE(versionsCame.last().at(0).toLongLong(), kArcId);
    dialog.show();
    // Polls, because the rows need not be in place at the moment the signal is seen.
    QTRY_COMPARE(rowsOf(dialog).size(), versions);
}

// Three independent rules are covered: view is missing for types 5, 6, 9 and 10, compare is
// offered for type 2 alone, and download needs privType 0. The last two rows keep type 2 and vary
// only the privilege, so a lost download button can't be blamed on the type.
void TestVersions::rowsFollowTypeAndPrivilege_data()
{
    QTest::addColumn<int>("atype");
    QTest::addColumn<int>("privType");
    QTest::addColumn<bool>("view");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("compare");
    QTest::newRow("word document") << 2 << 0 << true << true << true;
    QTest::newRow("spreadsheet has no compare") << 3 << 0 << true << true << false;
    QTest::newRow("type 5 has no view") << 5 << 0 << false << true << false;
    QTest::newRow("type 6 has no view") << 6 << 0 << false << true << false;
    QTest::newRow("type 9 has no view") << 9 << 0 << false << true << false;
    QTest::newRow("type 10 has no view") << 10 << 0 << false << true << false;
    QTest::newRow("picture") << 7 << 0 << true << true << false;
    QTest::newRow("no access has no download") << 2 << -1 << true << false << true;
    QTest::newRow("view only has no download") << 2 << 1 << true << false << true;
}

void TestVersions::rowsFollowTypeAndPrivilege()
{
    QFETCH(int, atype);
    QFETCH(int, privType);
    QFETCH(bool, view);
    QFETCH(bool, download);
    QFETCH(bool, compare);
    CVersionWidget dialog;
    openDialog(dialog, atype, privType);
    const QList<CVersionItemWidget *> rows = rowsOf(dialog);
    for (CVersionItemWidget *row : rows) {
        // isVisible() is true only if the parents are shown too, so this depends on openDialog
        // having shown the dialog.
        QCOMPARE(row->findChild<QPushButton *>(QStringLiteral("btnWatch"))->isVisible(), view);
        QCOMPARE(row->findChild<QPushButton *>(QStringLiteral("btnDl"))->isVisible(), download);
    }
    // The first row must be the newest of three versions: 7000 + 3.
    QCOMPARE(rows.first()->fileId(), 7003);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnCompare"))->isVisible(), compare);
}

// Ticks are row positions, not versions. Rows 0 and 2 hold 7003 and 7001, and the expected
// "7001,7003" puts the older file first whatever the order of ticking.
void TestVersions::compareNeedsExactlyTwoTicks_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("opened"); // "fileId1,fileId2" or empty
    QTest::newRow("two ticks: the lower row is fileId1") << QList<int> {0, 2} << "7001,7003";
    QTest::newRow("one tick") << QList<int> {1} << "";
    QTest::newRow("three ticks") << QList<int> {0, 1, 2} << "";
}

void TestVersions::compareNeedsExactlyTwoTicks()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, opened);
    // Has to exist before the compare button is clicked, so that the opened address is recorded
    // here.
    orvtest::BrowserRecorder browser;
    CVersionWidget dialog;
    openDialog(dialog, 2, 0);
    const QList<CVersionItemWidget *> rows = rowsOf(dialog);
    for (int row : ticked)
        rows.at(row)->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
    dialog.findChild<QPushButton *>(QStringLiteral("btnCompare"))->click();
    // With one or three ticks nothing may be opened, and a tip must tell the user why.
    if (opened.isEmpty()) {
        QVERIFY(browser.opened.isEmpty());
        QVERIFY(CTools::currentTip());
        return;
    }
    QCOMPARE(browser.opened.size(), 1);
    const QUrlQuery query(browser.opened.first());
    QCOMPARE(query.queryItemValue(QStringLiteral("fileId1")) + QLatin1Char(',')
            + query.queryItemValue(QStringLiteral("fileId2")),
        opened);
}

// The signal is emitted by hand for a foreign id. An unchanged checkbox pointer shows the row was
// not rebuilt, and the surviving tick shows the user's selection was kept.
void TestVersions::answerForAnotherDocumentIsIgnored()
{
    CVersionWidget dialog;
    openDialog(dialog, 2, 0);
    QCheckBox *tick = rowsOf(dialog).at(1)->findChild<QCheckBox *>(QStringLiteral("checkBox"));
    tick->click();
    emit CDocumentCenter::instance()->signal_response_getdocversion(kArcId + 1);
    dialog.repaint();
    QCOMPARE(rowsOf(dialog).at(1)->findChild<QCheckBox *>(QStringLiteral("checkBox")), tick);
    QVERIFY(tick->isChecked());

    // The document's own answer rebuilds the rows.
    emit CDocumentCenter::instance()->signal_response_getdocversion(kArcId);
    dialog.repaint();
    // The row is looked up afresh because a rebuild replaces the widgets, so the old tick pointer
    // must not be used here. A new row starts unticked.
    QVERIFY(!rowsOf(dialog).at(1)->isChecked());
}

// The number indexes the answers list in the test, so both must keep the same order. A refusal
// shows the service's own message; a malformed or dropped answer shares one general text.
void TestVersions::failedListOffersToTryAgain_data()
{
    QTest::addColumn<int>("failure"); // 0 refused, 1 malformed, 2 dropped
    QTest::addColumn<QString>("text");
    QTest::newRow("refused") << 0 << QStringLiteral("文档不存在");
    QTest::newRow("malformed") << 1 << QStringLiteral("版本列表读取失败，请检查网络");
    QTest::newRow("dropped") << 2 << QStringLiteral("版本列表读取失败，请检查网络");
}

// The list's loading row gives way to the reason and "重试", which reads
// the versions again.
void TestVersions::failedListOffersToTryAgain()
{
    QFETCH(int, failure);
    QFETCH(QString, text);
    CVersionWidget dialog;
    // Uses the working answer to get the document into the hub; the failing route is installed
    // only afterwards, for a second dialog.
    openDialog(dialog, 2, 0);
    const QList<orvtest::Answer> answers {
        orvtest::Answer::envelope(500, QVariant(), QStringLiteral("文档不存在")),
        orvtest::Answer::envelopeRaw(200, "[]"), orvtest::Answer::drop()};
    const QString path = pathOf(g_url_taskService_findArcVersion_GetDocVersion);
    m_service.server.route("POST", path, answers.at(failure));
    CVersionWidget failed;
    failed.setArcId(kArcId, 0);
    failed.show();
    auto *list = failed.findChild<CListWidget *>(QStringLiteral("listWidget"));
    // Checked before QTRY_VERIFY processes events, while the request is still unanswered.
    QVERIFY(list->loadingRow());
    QTRY_VERIFY(list->failureRow());
    QVERIFY(!list->loadingRow());
    QWidget *row = list->itemWidget(list->failureRow());
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), text);
    // The good answer must be in place before the retry click. Two versions differ from the three
    // fetched by the first dialog and from a single failure row, so a size of 2 can come only from
    // the new read.
    m_service.answer(path, versionsJson(2));
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    QTRY_COMPARE(rowsOf(failed).size(), 2);
    QVERIFY(!list->failureRow());
}

void TestVersions::downloadQueuesTheVersionFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("方案-V2.docx"));
    QString proposed;
    DocumentHelperHooks hooks;
    // Stands in for the file dialog and captures proposed and target by reference, so it may be
    // called only while this function is running.
    hooks.saveFileDialog = [&](const QString &, const QString &name, const QString &) {
        proposed = name;
        return target;
    };
    DocumentHelperHooks::install(hooks);
    // 2000 bytes match the fileSize that versionsJson gives version 2, 1000 * 2.
    const QByteArray body = orvtest::Answer::patternBytes(0, 2000);
    // The same body is served for both methods, so the test does not depend on which one the
    // download uses.
    m_service.server.route("POST", pathOf(g_url_spaceService_downloadFile), orvtest::Answer::raw(body));
    m_service.server.route("GET", pathOf(g_url_spaceService_downloadFile), orvtest::Answer::raw(body));
    CVersionWidget dialog;
    openDialog(dialog, 2, 0);
    rowsOf(dialog).at(1)->findChild<QPushButton *>(QStringLiteral("btnDl"))->click();
    // The name is compared right after the click, so the save dialog must be asked for
    // synchronously. The proposal is the plain file name, while the bytes must land in the
    // differently named target.
    QCOMPARE(proposed, QStringLiteral("方案.docx"));
    QTRY_VERIFY(QFileInfo::exists(target));
    const auto requests = m_service.requestsTo(pathOf(g_url_spaceService_downloadFile));
    // Row 1 of three is version 2, hence 7002; the id is sent as a request header.
    QCOMPARE(servicetest::headerText(requests.first(), "fileId"), QStringLiteral("7002"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), body);
    DocumentHelperHooks::install({});
}

// Both helpers must agree in each case. For several ids the pack name wins over any title, and a
// slash in a title becomes an underscore so it can't be taken for a directory.
void TestVersions::defaultSaveNames_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("zip");
    QTest::newRow("one file keeps its title") << QList<qint64> {1} << "报告.docx"
                                              << "报告.docx";
    QTest::newRow("one folder becomes a zip") << QList<qint64> {2} << "资料.zip"
                                              << "资料.zip";
    QTest::newRow("two items are a pack") << QList<qint64> {1, 2} << "打包下载.zip"
                                          << "打包下载.zip";
    QTest::newRow("an uncached document is only the suffix") << QList<qint64> {99} << ".zip"
                                                             << ".zip";
    QTest::newRow("a title that names a folder is made safe") << QList<qint64> {3} << "a_b.txt"
                                                              << "a_b.txt";
}

void TestVersions::defaultSaveNames()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, download);
    QFETCH(QString, zip);
    RecordProvider provider;
    provider.records.insert(1, record(1, QStringLiteral("报告.docx"), 2));
    provider.records.insert(2, record(2, QStringLiteral("资料"), 0));
    provider.records.insert(3, record(3, QStringLiteral("a/b.txt"), 6));
    QCOMPARE(downloadDefaultName(&provider, ids), download);
    // For the unknown id 99 value() returns a default record, whose empty title leaves just
    // ".zip". For ids 1 and 2 this is record 1, yet the pack name is expected, so zipDefaultName
    // has to look at the number of ids.
    DocumentRecord single = provider.records.value(ids.first());
    QCOMPARE(zipDefaultName(single, ids), zip);
}

void TestVersions::screenshotOfTheVersions()
{
    CVersionWidget dialog;
    openDialog(dialog, 2, 0);
    // The window must be exposed before it is captured. Only saving the picture is checked, not
    // what it shows.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_versions")));
}

ORV_TEST_CLASS(TestVersions, "net");
#include "tst_versions.moc"
