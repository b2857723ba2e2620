/*
 * Drives an upload row and its progress bar from outside and checks what a user would see or
 * trigger. The tests build a widget on the stack, feed it through setters such as setState,
 * setProgress and setItemData, then read its child widgets or spy on its signals. Children are
 * found by object name, so renaming one breaks these tests at run time, not at compile time. The
 * state number is the main input: it decides the status text, the visible buttons and the signal a
 * click raises. File id, entry and item map are filled in before the click that reports them.
 */
#include <support/testregistry.h>
#include <widgets/transfers/cuploadfileitem.h>
#include <widgets/transfers/cuploaditemwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Searches all descendants of the row and gives null when name or type does not match. Callers use
// the result at once, so the name must exist in the row.
QLabel *label(CUpLoadFileItem &row, const char *name)
{
    return row.findChild<QLabel *>(QLatin1String(name));
}

QPushButton *button(CUpLoadFileItem &row, const char *name)
{
    return row.findChild<QPushButton *>(QLatin1String(name));
}

CUpLoadItemWidget *body(CUpLoadFileItem &row)
{
    return row.findChild<CUpLoadItemWidget *>(QStringLiteral("widget"));
}

// Asks whether the child would be visible if the row were, because many tests never show the row
// and isVisible() would then be false for every child.
bool shown(CUpLoadFileItem &row, const char *name)
{
    return row.findChild<QWidget *>(QLatin1String(name))->isVisibleTo(&row);
}

// The guid is the same for each entry, so a test that needs two distinct uploads must change it.
// The folder flag is an int because it comes back as the number under "type" in the retry signal.
UploadEntry entry(const QString &name, int isFolder)
{
    UploadEntry e;
    e.isFolder = isFolder;
    e.name = name;
    e.path = QStringLiteral("/tmp/") + name;
    e.guid = QStringLiteral("{0b8f0d5e-0000-4000-8000-000000000001}");
    return e;
}

} // namespace

// QtTest runs the private slots in the order declared and pairs a test with its table by name: the
// slot with the suffix _data fills the rows. Each test makes its own widgets, so no state passes
// from one to the next.
class TestUploadRows : public QObject
{
    Q_OBJECT
private slots:
    void statesShowTheirTextAndButtons_data();
    void statesShowTheirTextAndButtons();
    void progressShowsSizesFromTheSecondReport();
    void barPastTheEndPaintsWhiteAndStartsAgain();
    void deleteButtonReportsOnlyInItsStates_data();
    void deleteButtonReportsOnlyInItsStates();
    void actionButtonRaisesTheSignalOfItsState();
    void arcIdFallsBackToTheFileId_data();
    void arcIdFallsBackToTheFileId();
    void attachedRowOffersDownloadOnHoverOnly();
    void leavingNoRightShowsTheNewTitle();
    void longNameIsElidedAndFollowsTheWidth();
};

void TestUploadRows::statesShowTheirTextAndButtons_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cover"); // its text, empty when hidden
    QTest::addColumn<QString>("remove"); // "icon", "取消" or "hidden"
    QTest::addColumn<bool>("finish");
    // Bare literals are stored as UTF-8 QStrings, which matches the QString columns. In the last
    // text column "icon" means a visible button without words, so state 0 expects btnDelete shown
    // with an empty text.
    QTest::newRow("uploading") << 0 << "上传中..."
                               << ""
                               << "icon" << false;
    QTest::newRow("uploaded") << 1 << "上传成功"
                              << ""
                              << "hidden" << true;
    QTest::newRow("same name in a project") << 2 << "已存在同名文件"
                                            << "替换"
                                            << "取消" << false;
    QTest::newRow("waiting") << 3 << "等待上传..."
                             << ""
                             << "icon" << false;
    QTest::newRow("same name in the drive") << 4 << "已存在同名文件"
                                            << "替换"
                                            << "取消" << false;
    QTest::newRow("exists") << 5 << "已存在"
                            << ""
                            << "hidden" << false;
    QTest::newRow("no right to overwrite") << 6 << "无编辑权限，无法上传"
                                           << "重名并上传"
                                           << "取消" << false;
    QTest::newRow("packing") << 7 << "正在压缩..."
                             << ""
                             << "icon" << false;
    QTest::newRow("failed") << -1 << "上传失败"
                            << "重新上传"
                            << "取消" << false;
    QTest::newRow("file missing") << -2 << "文件不存在"
                                  << ""
                                  << "取消" << false;
}

void TestUploadRows::statesShowTheirTextAndButtons()
{
    // The columns are fetched by name and type; both must agree with the addColumn calls or QtTest
    // aborts at run time.
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, cover);
    QFETCH(QString, remove);
    QFETCH(bool, finish);
    CUpLoadFileItem row(0);
    row.setFileName(QStringLiteral("报告.docx"));
    // From a failure back to uploading first, as "重新上传" does: the
    // failure's cancel text must not stay behind.
    row.setState(-1);
    row.setState(0);
    row.setState(state);
    QCOMPARE(row.state(), state);
    QCOMPARE(label(row, "labelState")->text(), text);
    QCOMPARE(shown(row, "btnCover"), !cover.isEmpty());
    if (!cover.isEmpty())
        QCOMPARE(button(row, "btnCover")->text(), cover);
    // Visibility is compared first and the text only for a visible button, so a hidden one may
    // keep whatever words it had.
    QCOMPARE(shown(row, "btnDelete"), remove != QLatin1String("hidden"));
    if (remove != QLatin1String("hidden"))
        QCOMPARE(button(row, "btnDelete")->text(), remove == QLatin1String("icon") ? QString() : remove);
    QCOMPARE(shown(row, "finishBtn"), finish);
}

void TestUploadRows::progressShowsSizesFromTheSecondReport()
{
    // With a total of 4194304 bytes, the report of 0 leaves the waiting text, 1048576 changes only
    // the words and keeps the bar at 0, and 2097152 brings the sizes and 2097152 / 4194304 = 0.5
    // on the bar.
    CUpLoadFileItem row(0);
    row.setState(3);
    row.setProgress(0, 4194304);
    QCOMPARE(label(row, "labelState")->text(), QStringLiteral("等待上传..."));
    row.setProgress(1048576, 4194304);
    QCOMPARE(label(row, "labelState")->text(), QStringLiteral("上传中"));
    QCOMPARE(body(row)->progress(), 0.0f);
    row.setProgress(2097152, 4194304);
    QCOMPARE(label(row, "labelState")->text(), QStringLiteral("上传中2.00MB（4.00MB）"));
    QCOMPARE(body(row)->progress(), 0.5f);
    // Reports show progress without changing the state; a state change
    // starts the sequence again.
    QCOMPARE(row.state(), 3);
    // Although 3145728 bytes is three quarters of the total, the first report after the state
    // change shows the words without sizes again.
    row.setState(0);
    row.setProgress(3145728, 4194304);
    QCOMPARE(label(row, "labelState")->text(), QStringLiteral("上传中"));
}

void TestUploadRows::barPastTheEndPaintsWhiteAndStartsAgain()
{
    CUpLoadItemWidget bar;
    bar.resize(400, 58);
    // On a bar 400 wide, 0.25 fills up to x = 100, so the pixel at 50 has the fill colour and the
    // one at 300 is still white.
    bar.setProgress(0.25f);
    QImage image = bar.grab().toImage();
    QCOMPARE(image.pixelColor(50, 20), QColor(238, 246, 255));
    QCOMPARE(image.pixelColor(300, 20), QColor(Qt::white));
    bar.setProgress(1.0f);
    // The grab forces a paint. It has to come before the last check, which expects the bar back at
    // 0 once the full bar has been drawn.
    image = bar.grab().toImage();
    QCOMPARE(image.pixelColor(50, 20), QColor(Qt::white));
    QCOMPARE(bar.progress(), 0.0f);
}

void TestUploadRows::deleteButtonReportsOnlyInItsStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("reports");
    // The row names are temporaries; QtTest copies them, so they need not outlive the statement.
    for (int state : {0, 2, 3, 4, 6, 100, -1, -2})
        QTest::newRow(qPrintable(QStringLiteral("state %1").arg(state))) << state << true;
    // States 1 and 5 hide the button, but 7 shows it and must still report nothing, so visibility
    // alone does not decide whether a click counts.
    for (int state : {1, 5, 7})
        QTest::newRow(qPrintable(QStringLiteral("state %1").arg(state))) << state << false;
}

void TestUploadRows::deleteButtonReportsOnlyInItsStates()
{
    QFETCH(int, state);
    QFETCH(bool, reports);
    CUpLoadFileItem row(4);
    row.setState(state);
    QSignalSpy deleted(&row, &CUpLoadFileItem::signal_controlclickeditem);
    // click() works on an enabled button even when it is hidden or the row was never shown, so the
    // hidden states are exercised too.
    button(row, "btnDelete")->click();
    QCOMPARE(deleted.size(), reports ? 1 : 0);
    if (reports) {
        const QVariantMap map = deleted.first().first().toMap();
        QCOMPARE(map.value(QStringLiteral("state")).toInt(), state);
        QCOMPARE(map.value(QStringLiteral("index")).toInt(), 4);
    }
}

void TestUploadRows::actionButtonRaisesTheSignalOfItsState()
{
    CUpLoadFileItem row(1);
    row.setUploadEntry(entry(QStringLiteral("资料"), 1));
    // The title here differs from the entry's name on purpose: the retry signal below must carry
    // the entry's 资料 and not the map's 资料.zip.
    row.setItemData({{QStringLiteral("title"), QStringLiteral("资料.zip")}, {QStringLiteral("arcId"), 77},
        {QStringLiteral("spaceFileId"), 88}, {QStringLiteral("privType"), 0},
        {QStringLiteral("guid"), QStringLiteral("{g}")}, {QStringLiteral("oldId"), 5}});
    QSignalSpy cover(&row, &CUpLoadFileItem::signal_controlCoveritem);
    QSignalSpy rename(&row, &CUpLoadFileItem::signal_renameUploadItem);
    QSignalSpy again(&row, &CUpLoadFileItem::signal_reUploadItem);

    row.setState(2);
    button(row, "btnCover")->click();
    QCOMPARE(cover.size(), 1);
    QCOMPARE(cover.first().first().toMap().value(QStringLiteral("spaceFileId")).toInt(), 88);
    QCOMPARE(cover.first().first().toMap().value(QStringLiteral("guid")).toString(), QStringLiteral("{g}"));

    // The same button serves three signals, so the state is changed before each click. Renaming
    // must be off on entering state 6 and start only with the click.
    row.setState(6);
    QVERIFY(!row.isRenaming());
    button(row, "btnCover")->click();
    QCOMPARE(rename.size(), 1);
    QVERIFY(row.isRenaming());

    row.setState(-1);
    button(row, "btnCover")->click();
    QCOMPARE(again.size(), 1);
    // The row shows the new attempt before anyone hears of it.
    QCOMPARE(row.state(), 0);
    const QVariantMap map = again.first().first().toMap();
    QCOMPARE(map.value(QStringLiteral("name")).toString(), QStringLiteral("资料"));
    QCOMPARE(map.value(QStringLiteral("path")).toString(), QStringLiteral("/tmp/资料"));
    QCOMPARE(map.value(QStringLiteral("guid")).toString(), row.uploadEntry().guid);
    QCOMPARE(map.value(QStringLiteral("type")).toInt(), 1);
    // One cover and one rename from the earlier clicks make 2; a higher sum would mean the retry
    // raised one of them as well.
    QCOMPARE(cover.size() + rename.size(), 2);
}

void TestUploadRows::arcIdFallsBackToTheFileId_data()
{
    QTest::addColumn<QVariantMap>("itemMap");
    QTest::addColumn<QString>("arcId");
    QTest::newRow("no item map") << QVariantMap() << "42";
    // An id of 0 counts as no id and gives way to the file id 42, just like a missing key. The
    // comparison is made on strings, so a number or a text in the map both fit.
    QTest::newRow("arcId 0") << QVariantMap {{QStringLiteral("arcId"), 0}} << "42";
    QTest::newRow("own arcId") << QVariantMap {{QStringLiteral("arcId"), QStringLiteral("9001")}} << "9001";
}

void TestUploadRows::arcIdFallsBackToTheFileId()
{
    QFETCH(QVariantMap, itemMap);
    QFETCH(QString, arcId);
    CUpLoadFileItem row(0);
    row.setFileId(42);
    row.setItemData(itemMap);
    row.setState(100);
    QSignalSpy deleted(&row, &CUpLoadFileItem::signal_controlclickeditem);
    button(row, "btnDelete")->click();
    QCOMPARE(deleted.first().first().toMap().value(QStringLiteral("arcId")).toString(), arcId);
}

void TestUploadRows::attachedRowOffersDownloadOnHoverOnly()
{
    for (bool hover : {false, true}) {
        CUpLoadFileItem row(0);
        row.setFileName(QStringLiteral("合同.pdf"));
        row.setFileSize(1048576);
        row.setFileId(31);
        // The label must repeat the clock time as given, 09:30 at eight hours east; the same
        // moment read as UTC would be 01:30.
        row.setAddedTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600));
        row.setState(100);
        row.setHoverDelete(hover);
        QCOMPARE(label(row, "labelSize")->text(), QStringLiteral("1.00MB"));
        QCOMPARE(label(row, "createdatelabel")->text(), QStringLiteral("添加于 2026-12-01 09:30"));
        QVERIFY(!shown(row, "labelState"));
        QVERIFY(!shown(row, "finishBtn"));
        // The hover events are sent directly, which makes the result independent of where the real
        // pointer stands.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&row, &enter);
        QCOMPARE(shown(row, "finishBtn"), hover);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&row, &leave);
        QVERIFY(!shown(row, "finishBtn"));

        // A press on the body opens the file, in any state.
        QSignalSpy opened(&row, &CUpLoadFileItem::signal_clickFileItem);
        QTest::mouseClick(body(row), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toLongLong(), 31);
    }
    // A fresh row, because those in the loop are gone. This one is really shown and hovered before
    // the click, as the download button appears only then.
    CUpLoadFileItem row(0);
    row.setState(100);
    row.setHoverDelete(true);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&row, &enter);
    QSignalSpy download(&row, &CUpLoadFileItem::signal_downLoadItem);
    button(row, "finishBtn")->click();
    QCOMPARE(download.size(), 1);
}

void TestUploadRows::leavingNoRightShowsTheNewTitle()
{
    CUpLoadFileItem row(0);
    row.setFileName(QStringLiteral("方案.docx"));
    // The map's title differs from the file name, so the final check can tell which one the label
    // took when the row went from state 6 to 1.
    row.setItemData({{QStringLiteral("title"), QStringLiteral("方案(1).docx")}});
    row.setState(6);
    row.setState(1);
    QCOMPARE(label(row, "labelName")->text(), QStringLiteral("方案(1).docx"));
}

void TestUploadRows::longNameIsElidedAndFollowsTheWidth()
{
    const QString name
        = QStringLiteral("第四季度项目进度与预算执行情况汇总报告（含附件和会议纪要的最终修订版本）.docx");
    CUpLoadFileItem row(0);
    row.setFileName(name);
    row.show();
    QLabel *nameLabel = label(row, "labelName");
    QCOMPARE(nameLabel->toolTip(), name);
    QVERIFY(nameLabel->text().endsWith(QChar(0x2026)));
    const QString narrow = nameLabel->text();
    // Fixing the label's width does not resize the row. Taking one pixel off the row afterwards
    // gives it a real size change, since Qt sends no resize event for an equal size. The layout
    // may apply both later, hence the waiting checks.
    nameLabel->setFixedWidth(120);
    QTRY_COMPARE(nameLabel->width(), 120);
    row.resize(row.width() - 1, row.height());
    QTRY_VERIFY(nameLabel->text().size() < narrow.size());
}

// The class is declared in a source file, so its moc output has to be included below it; without
// that the Q_OBJECT parts would not link.
ORV_TEST_CLASS(TestUploadRows);
#include "tst_uploadrows.moc"
