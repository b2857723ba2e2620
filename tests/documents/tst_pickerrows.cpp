// The picker row of the copy-to tabs and the transfer row of the conflict
// and upload lists: clicks, checks and the state table.
#include <documents/cfileitemcontrolwidget.h>
#include <documents/cmydocitemwidget.h>
#include <support/testregistry.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The fields other than title, arcId and privType are the same for every document made here. The
// tests pass a privType of -1 for a document the user may not edit and leave it at 0 otherwise.
QVariantMap document(const QString &title, const QString &arcId, int privType = 0)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("arcId"), arcId},
        {QStringLiteral("spaceFileId"), QStringLiteral("77")}, {QStringLiteral("exists"), true},
        {QStringLiteral("privType"), privType}, {QStringLiteral("oldId"), QStringLiteral("5")}};
}

// The label must exist in the row, since the result of the search is used at once. findChild()
// also finds a label that is hidden.
QString labelText(QWidget *row, const char *name)
{
    return row->findChild<QLabel *>(QLatin1String(name))->text();
}

QPushButton *button(QWidget *row, const char *name)
{
    return row->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// The rows stand alone here, without lists or a service around them. Answers are given by calling
// the row's own slots, and requests are seen as the signals it sends.
class TestPickerRows : public QObject
{
    Q_OBJECT
private slots:
    void pressChecksOnceAndNeverUnchecks();
    void checkBoxUnchecksAndSetCheckedStaysQuiet();
    void transferStates_data();
    void transferStates();
    void buttonsSignalByState_data();
    void buttonsSignalByState();
    void confirmationMarksOnlyItsOwnRow_data();
    void confirmationMarksOnlyItsOwnRow();
    void leavingNoEditRightShowsTheTitleAgain();
};

// The first press checks the row and signals true. The second finds it checked already, so it
// neither unchecks it nor signals again, and the count stays at 1.
void TestPickerRows::pressChecksOnceAndNeverUnchecks()
{
    CMyDocItemWidget row(
        QStringLiteral("/style/blue/yunpan/yunpan_icon_folder.png"), QStringLiteral("合同"), false);
    // Gives the row a size that holds the point (300, 25) pressed below.
    row.resize(500, 50);
    row.show();
    QSignalSpy clicked(&row, &CMyDocItemWidget::signal_itemClicked);
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    QVERIFY(row.isChecked());
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(row.isChecked());
}

void TestPickerRows::checkBoxUnchecksAndSetCheckedStaysQuiet()
{
    const QString longTitle = QStringLiteral("二〇二六年第四季度项目进度汇总与下一阶段工作计划（定稿）.docx");
    CMyDocItemWidget row(QStringLiteral("/style/blue/yunpan/yunpan_icon_folder.png"), longTitle, false);
    row.resize(300, 50);
    row.setCheckBoxVisible(true);
    row.show();
    QSignalSpy clicked(&row, &CMyDocItemWidget::signal_itemClicked);
    // setChecked() is quiet just when nothing changes. False on an unchecked row sends nothing,
    // and the true that follows sends one signal, which is why the count goes from 0 to 1.
    row.setChecked(false);
    QCOMPARE(clicked.count(), 0);
    row.setChecked(true);
    QCOMPARE(clicked.count(), 1);
    // The box itself can uncheck, unlike a press on the row: it brings the second signal, this
    // time with false.
    QTest::mouseClick(row.findChild<QCheckBox *>(QStringLiteral("checkBox")), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.last().at(0).toBool(), false);
    QVERIFY(!row.isChecked());
    // The title comes back whole, however little of it fits a row 300 pixels wide.
    QCOMPARE(row.title(), longTitle);
}

// An empty cover or remove text means that the button is hidden in that state. A failed upload is
// the one case here that offers both buttons.
void TestPickerRows::transferStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<QString>("remove");
    QTest::newRow("uploading") << 0 << QStringLiteral("上传中...") << QString() << QStringLiteral("删除");
    QTest::newRow("uploaded") << 1 << QStringLiteral("上传成功") << QString() << QString();
    QTest::newRow("waiting") << 3 << QStringLiteral("等待上传...") << QString() << QStringLiteral("删除");
    QTest::newRow("exists") << 5 << QStringLiteral("已存在") << QString() << QString();
    QTest::newRow("packing") << 7 << QStringLiteral("正在压缩...") << QString() << QStringLiteral("删除");
    QTest::newRow("failed") << -1 << QStringLiteral("上传失败") << QStringLiteral("重新上传")
                            << QStringLiteral("取消");
    QTest::newRow("missing") << -2 << QStringLiteral("文件不存在") << QString() << QStringLiteral("取消");
}

void TestPickerRows::transferStates()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, cover);
    QFETCH(QString, remove);
    CFileItemControlWidget row(0);
    row.setItem(document(QStringLiteral("a.docx"), QStringLiteral("8")));
    row.setState(state);
    QCOMPARE(labelText(&row, "labelState"), text);
    // The row is never shown, so isVisible() would be false for its children in every state.
    // isVisibleTo() asks whether the button would appear if the row did.
    QCOMPARE(button(&row, "btnCover")->isVisibleTo(&row), !cover.isEmpty());
    if (!cover.isEmpty())
        QCOMPARE(button(&row, "btnCover")->text(), cover);
    QCOMPARE(button(&row, "btnDelete")->isVisibleTo(&row), !remove.isEmpty());
    if (!remove.isEmpty())
        QCOMPARE(button(&row, "btnDelete")->text(), remove);
}

// One button, btnCover, stands for three different requests; the state at the moment of the click
// picks the signal.
void TestPickerRows::buttonsSignalByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("signal");
    QTest::newRow("same name: replace") << 2 << QStringLiteral("cover");
    QTest::newRow("same name, mine: replace") << 4 << QStringLiteral("cover");
    QTest::newRow("no edit right: keep both") << 6 << QStringLiteral("rename");
    QTest::newRow("failed: upload again") << -1 << QStringLiteral("reupload");
}

void TestPickerRows::buttonsSignalByState()
{
    QFETCH(int, state);
    QFETCH(QString, signal);
    // The 3 is the row's index and has to come back as "index" in the map it sends, where a list
    // can tell its rows apart by it.
    CFileItemControlWidget row(3);
    row.setItem(document(QStringLiteral("a.docx"), QStringLiteral("8")));
    row.setLocalFile(2, QStringLiteral("a.docx"), QStringLiteral("/tmp/a.docx"), QStringLiteral("g-1"));
    row.setState(state);
    // Collects from all three signals, so the comparison with a single name also fails when a
    // second signal goes out with the right one.
    QStringList seen;
    QVariantMap sent;
    connect(&row, &CFileItemControlWidget::signal_controlCoveritem, this, [&](const QVariantMap &m) {
        seen << QStringLiteral("cover");
        sent = m;
    });
    connect(&row, &CFileItemControlWidget::signal_renameUploadItem, this, [&](const QVariantMap &m) {
        seen << QStringLiteral("rename");
        sent = m;
    });
    connect(&row, &CFileItemControlWidget::signal_reUploadItem, this, [&](const QVariantMap &m) {
        seen << QStringLiteral("reupload");
        sent = m;
    });
    QSignalSpy cancelled(&row, &CFileItemControlWidget::signal_controlclickeditem);
    button(&row, "btnCover")->click();
    QCOMPARE(seen, QStringList {signal});
    QCOMPARE(sent.value(QStringLiteral("index")).toInt(), 3);
    QCOMPARE(sent.value(QStringLiteral("arcId")).toString(), QStringLiteral("8"));
    // Uploading again needs the local path that setLocalFile() gave the row, and the row goes back
    // to state 0 by itself on the click.
    if (signal == QLatin1String("reupload")) {
        QCOMPARE(sent.value(QStringLiteral("path")).toString(), QStringLiteral("/tmp/a.docx"));
        QCOMPARE(row.state(), 0);
    }
    button(&row, "btnDelete")->click();
    QCOMPARE(cancelled.count(), 1);
}

// The id in a confirmation normally has to be the row's own, 8. An answer for 9 is taken just when
// the row had asked to keep both, because the new document then has a new id.
void TestPickerRows::confirmationMarksOnlyItsOwnRow_data()
{
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<int>("privType");
    QTest::addColumn<bool>("keepBothAsked");
    QTest::addColumn<bool>("saved");
    QTest::newRow("its own id") << QStringLiteral("8") << 0 << false << true;
    QTest::newRow("another id") << QStringLiteral("9") << 0 << false << false;
    // A keep-both answer names the new document: the row that asked takes it.
    QTest::newRow("another id, no edit right, keep-both asked") << QStringLiteral("9") << -1 << true << true;
    QTest::newRow("another id, no edit right, nothing asked") << QStringLiteral("9") << -1 << false << false;
}

void TestPickerRows::confirmationMarksOnlyItsOwnRow()
{
    QFETCH(QString, confirmed);
    QFETCH(int, privType);
    QFETCH(bool, keepBothAsked);
    QFETCH(bool, saved);
    CFileItemControlWidget row(0);
    row.setItem(document(QStringLiteral("a.docx"), QStringLiteral("8"), privType));
    row.setState(keepBothAsked ? 6 : 2);
    // The click has to come before the confirmation: it is what makes the row expect an id other
    // than its own. In the last case it is left out, and the same answer is ignored.
    if (keepBothAsked)
        button(&row, "btnCover")->click();
    row.onControlCoverItem({{QStringLiteral("arcId"), confirmed}});
    QCOMPARE(labelText(&row, "labelState") == QStringLiteral("保存成功"), saved);
    // A saved row has nothing left to decide, so its button goes; an ignored confirmation leaves
    // it in place.
    QCOMPARE(button(&row, "btnCover")->isVisibleTo(&row), !saved);
}

void TestPickerRows::leavingNoEditRightShowsTheTitleAgain()
{
    CFileItemControlWidget row(0);
    row.setItem(document(QStringLiteral("报告.docx"), QStringLiteral("8"), -1));
    row.setState(6);
    // Puts another name into the label, so the last check would fail if leaving state 6 did not
    // write the title back.
    row.findChild<QLabel *>(QStringLiteral("labelName"))->setText(QStringLiteral("报告(1).docx"));
    row.setState(0);
    QCOMPARE(labelText(&row, "labelName"), QStringLiteral("报告.docx"));
}

ORV_TEST_CLASS(TestPickerRows, "gui");
#include "tst_pickerrows.moc"
