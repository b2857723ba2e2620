/*
 * Puts one file row widget through renaming, checking, column sizing, hover buttons, the lock and
 * its drawn looks. The tests build their own rows, reach the row's children by object name, and
 * watch the outcome through signals, widget state or grabbed pixels. A rename runs along one path:
 * file type and name are set, setRenaming(true) opens the editor, text goes in, and a key or a
 * direct call ends the edit. Functions ending in _data fill the table for the test of the same
 * name, so their column names must match its QFETCH names.
 */
#include <documents/cfileinfoitemwidget.h>
#include <documents/cypfileinfoitemwidget.h>
#include <support/testregistry.h>
#include <support/typing.h>
#include <widgets/inputs/clineedit.h>

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The lookup goes by object name and class together, and the tests use the result without a null
// check. Renaming the editor in the widget therefore has to be matched here.
CLineEdit *editorOf(CFileInfoItemWidget &row)
{
    return row.findChild<CLineEdit *>(QStringLiteral("renameEditor"));
}

// Gives null when the row has no child of that name. The hover tests rely on this to tell a button
// not yet made from one that is merely hidden.
QWidget *part(CFileInfoItemWidget &row, const char *name)
{
    return row.findChild<QWidget *>(QLatin1String(name));
}

} // namespace

// No state is kept between slots: Qt Test runs them on one object of this class, but each builds
// fresh rows on its stack.
class TestFileInfoRow : public QObject
{
    Q_OBJECT
private slots:
    void renameKeepsTheSuffixOfFilesOnly_data();
    void renameKeepsTheSuffixOfFilesOnly();
    void returnCommitsOnce();
    void escapeAbandonsTheRename();
    void uncheckingCommitsAnOpenEditOnly();
    void namesBeforeAndAfterTheListAcceptsARename();
    void choosingByNameTogglesTheCheck();
    void columnsAreSizedOnlyWithTwoEntriesOrMore_data();
    void columnsAreSizedOnlyWithTwoEntriesOrMore();
    void columnsFollowTheWidthBeforeTheRowIsPainted();
    void viewOnlyPermissionDisablesHoverButtons();
    void hoverButtonsAreMadeWhenFirstShown_data();
    void hoverButtonsAreMadeWhenFirstShown();
    void lockWithoutUserLeavesTipAndPicture();
    void rowLooksTheSameInAListAndAlone_data();
    void rowLooksTheSameInAListAndAlone();
};

// Type 0 is the folder case, whose name goes into the editor whole. Types 2 and 6 are files, whose
// last suffix is held back and put on again at commit.
void TestFileInfoRow::renameKeepsTheSuffixOfFilesOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("inEditor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("committed"); // empty: nothing raised

    // The blanks around the typed name are trimmed before the held-back suffix is added: "  plan
    // " becomes "plan" and then "plan.docx".
    QTest::newRow("document keeps its suffix") << "report.docx" << 2 << "report"
                                               << "  plan  "
                                               << "plan.docx";
    // Cutting one suffix from "a.txt.txt" leaves "a.txt". Committing that gives "a.txt.txt" again,
    // equal to the old name, so no signal is due.
    QTest::newRow("only the last suffix is cut") << "a.txt.txt" << 6 << "a.txt"
                                                 << "a.txt"
                                                 << "";
    // Taken for a file, this name would show as "2019" in the editor, and ".backup" would be added
    // to what was typed.
    QTest::newRow("folder with a dot is edited whole") << "2019.backup" << 0 << "2019.backup"
                                                       << "2020.backup"
                                                       << "2020.backup";
    QTest::newRow("unchanged name raises nothing") << "report.docx" << 2 << "report"
                                                   << "report"
                                                   << "";
    // With no suffix to hold back, the typed text is the whole new name, and nothing is appended
    // to it.
    QTest::newRow("name without suffix") << "README" << 6 << "README"
                                         << "说明"
                                         << "说明";
    // Three blanks trim to nothing. Adding the suffix anyway would rename the document to ".docx",
    // so the edit ends without a commit.
    QTest::newRow("blank name keeps the old one") << "report.docx" << 2 << "report"
                                                  << "   "
                                                  << "";
}

// Ends the edit through onEditingCancel, which commits a changed name in spite of what it is
// called. Abandoning an edit is the work of the Escape key, tested further down.
void TestFileInfoRow::renameKeepsTheSuffixOfFilesOnly()
{
    QFETCH(QString, name);
    QFETCH(int, fileType);
    QFETCH(QString, inEditor);
    QFETCH(QString, typed);
    QFETCH(QString, committed);
    CFileInfoItemWidget row;
    row.resize(900, 45);
    row.show();
    // The type decides whether the suffix is cut, so it has to be known before the rename fills
    // the editor.
    row.setFileIcon(fileType);
    row.setFileName(name);
    QSignalSpy finished(&row, &CFileInfoItemWidget::signal_editingfinished);
    row.setRenaming(true);
    QVERIFY(editorOf(row)->isVisible());
    QCOMPARE(editorOf(row)->text(), inEditor);
    editorOf(row)->setText(typed);
    row.onEditingCancel();
    QVERIFY(!editorOf(row)->isVisible());
    // An empty committed column stands for two things at once: no signal, and an editedName() that
    // stays empty.
    QCOMPARE(finished.count(), committed.isEmpty() ? 0 : 1);
    QCOMPARE(row.editedName(), committed);
    // A committed rename also leaves the row selected. For an edit that commits nothing, the
    // selection is left open here.
    if (!committed.isEmpty())
        QVERIFY(row.isSelected());
}

// Two triggers can end the same edit, the Return key and the editor's editingFinished. The first
// one commits and closes the edit, so the second must not raise the signal again.
void TestFileInfoRow::returnCommitsOnce()
{
    CFileInfoItemWidget row;
    row.resize(900, 45);
    row.show();
    row.setFileIcon(2);
    row.setFileName(QStringLiteral("report.docx"));
    QSignalSpy finished(&row, &CFileInfoItemWidget::signal_editingfinished);
    row.setRenaming(true);
    editorOf(row)->setText(QStringLiteral("plan"));
    QTest::keyClick(editorOf(row), Qt::Key_Return);
    // The editor lost its focus afterwards: its editingFinished finds nothing to commit.
    emit editorOf(row)->editingFinished();
    QCOMPARE(finished.count(), 1);
}

void TestFileInfoRow::escapeAbandonsTheRename()
{
    CFileInfoItemWidget row;
    row.resize(900, 45);
    row.show();
    row.setFileIcon(2);
    row.setFileName(QStringLiteral("report.docx"));
    QSignalSpy finished(&row, &CFileInfoItemWidget::signal_editingfinished);
    row.setRenaming(true);
    // The typed text ends in a character that takes two UTF-16 units, so the edit given up holds
    // more than plain letters.
    orvtest::typeText(editorOf(row), QStringLiteral("计划🚀"));
    // Keys the editor leaves to the row (the arrows up and down) keep it open.
    QTest::keyClick(editorOf(row), Qt::Key_Up);
    QVERIFY(editorOf(row)->isVisible());
    QTest::keyClick(editorOf(row), Qt::Key_Escape);
    // isHidden() asks whether the editor itself was hidden. A check for not being visible would
    // also pass if just the row around it were hidden.
    QVERIFY(editorOf(row)->isHidden());
    // The editor's focus loss after it hid commits nothing either.
    emit editorOf(row)->editingFinished();
    // The spy has been counting since before the rename, so zero covers the arrow key, Escape and
    // the late editingFinished together.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(row.editedName(), QString());
    QCOMPARE(row.fileName(), QStringLiteral("report.docx"));

    // A rename started again begins from the name kept, not from what was typed.
    row.setRenaming(true);
    QCOMPARE(editorOf(row)->text(), QStringLiteral("report"));
    // Return on the untouched "report" gives "report.docx", the name the row already has, so the
    // count stays at zero even for a regular commit.
    QTest::keyClick(editorOf(row), Qt::Key_Return);
    QCOMPARE(finished.count(), 0);
}

// A check change arriving while the editor is open must first finish the rename, so that listeners
// hear of the new name before the new check state.
void TestFileInfoRow::uncheckingCommitsAnOpenEditOnly()
{
    CFileInfoItemWidget row;
    row.resize(900, 45);
    row.show();
    row.setFileIcon(6);
    row.setFileName(QStringLiteral("a.txt"));
    // Both signals write into one list, because two separate spies would give their counts but not
    // which came first.
    QList<QString> order;
    connect(&row, &CFileInfoItemWidget::signal_editingfinished, [&] { order << QStringLiteral("rename"); });
    connect(&row, &CFileInfoItemWidget::signal_checkstatechanged,
        [&](int checked) { order << QStringLiteral("check %1").arg(checked); });
    row.setRenaming(true);
    editorOf(row)->setText(QStringLiteral("b"));
    row.onCheckStateChanged(false);
    QCOMPARE(order, (QList<QString> {QStringLiteral("rename"), QStringLiteral("check 0")}));

    order.clear();
    // The call above has closed the edit, so the same call now reports the check alone. It does so
    // although the state was already false.
    row.onCheckStateChanged(false);
    QCOMPARE(order, QList<QString> {QStringLiteral("check 0")});
}

// A commit is a proposal: editedName() holds "new.docx" while fileName() still answers "old.docx".
// The row takes the new name when applyEditedName() is called, which leaves room for a rename that
// is not accepted.
void TestFileInfoRow::namesBeforeAndAfterTheListAcceptsARename()
{
    CFileInfoItemWidget row;
    row.resize(900, 45);
    row.show();
    row.setFileIcon(2);
    row.setFileName(QStringLiteral("old.docx"));
    row.setRenaming(true);
    editorOf(row)->setText(QStringLiteral("new"));
    row.onEditingCancel();
    QCOMPARE(row.fileName(), QStringLiteral("old.docx"));
    QCOMPARE(row.editedName(), QStringLiteral("new.docx"));
    row.applyEditedName();
    QCOMPARE(row.fileName(), QStringLiteral("new.docx"));
}

void TestFileInfoRow::choosingByNameTogglesTheCheck()
{
    // The row must compare against the full name it was given, not against the shortened text its
    // label shows.
    CFileInfoItemWidget row;
    const QString longName
        = QStringLiteral("一个非常非常长的文件名称用来检查省略显示是否只影响显示而不影响比较.docx");
    // Narrower than the 900 pixels used elsewhere, so that the long name does not fit and has to
    // be shortened.
    row.resize(400, 45);
    row.show();
    row.setFileName(longName);
    QSignalSpy checks(&row, &CFileInfoItemWidget::signal_checkstatechanged);
    row.onChoiseFile(QStringLiteral("别的.docx"));
    QCOMPARE(checks.count(), 0);
    row.onChoiseFile(longName);
    QVERIFY(row.isSelected());
    row.onChoiseFile(longName);
    QVERIFY(!row.isSelected());
    // One signal for switching on and one for switching off. The call with a foreign name added
    // none.
    QCOMPARE(checks.count(), 2);
    QCOMPARE(row.fileName(), longName);
    auto *label = row.findChild<QLabel *>(QStringLiteral("labelFileName"));
    // The shortening may come with a later layout or paint, so the check runs the event loop until
    // the label ends in an ellipsis.
    QTRY_VERIFY(label->text() != longName && label->text().endsWith(QStringLiteral("…")));
}

// A width of -1 tells the test to compare with the maximum the cell had before any columns were
// applied.
void TestFileInfoRow::columnsAreSizedOnlyWithTwoEntriesOrMore_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("nameWidth"); // -1: untouched
    QTest::addColumn<int>("tagWidth"); // -1: untouched
    QTest::newRow("one entry") << QList<int> {2} << -1 << -1;
    // With no middle column, the name gets the full width less 76, here 824, and the tag cell
    // keeps its old maximum.
    QTest::newRow("two entries size the name only") << QList<int> {2, 7} << 900 - 76 << -1;
    // W = 900: name 900/3 - 76 = 224; the middle cells (900 - 300 - 160) / 2 = 220.
    QTest::newRow("cloud-drive columns") << QList<int> {2, 4, 5, 7} << 224 << 220;
    // 40 and -1 match no column. They must not change the division either, so the widths equal
    // those of the row above.
    QTest::newRow("indices out of range are skipped") << QList<int> {2, 40, 4, 5, 7, -1} << 224 << 220;
}

void TestFileInfoRow::columnsAreSizedOnlyWithTwoEntriesOrMore()
{
    QFETCH(QList<int>, columns);
    QFETCH(int, nameWidth);
    QFETCH(int, tagWidth);
    CFileInfoItemWidget row;
    QWidget *name = part(row, "widget_2");
    QWidget *tag = part(row, "widget_tag");
    // Read before applyColumns(), since these are the values an untouched cell is held against.
    const int nameBefore = name->maximumWidth();
    const int tagBefore = tag->maximumWidth();
    row.resize(900, 45);
    row.applyColumns(columns);
    row.show();
    // Sizes the columns by a direct call. The next test leaves this call out and expects showing
    // and resizing to do the same work.
    row.layoutColumns();
    QCOMPARE(name->maximumWidth(), nameWidth == -1 ? nameBefore : nameWidth);
    QCOMPARE(tag->maximumWidth(), tagWidth == -1 ? tagBefore : tagWidth);
}

// A grab or the first frame right after showing or resizing a row must
// already show its columns under the header's.
void TestFileInfoRow::columnsFollowTheWidthBeforeTheRowIsPainted()
{
    CFileInfoItemWidget row;
    QWidget *name = part(row, "widget_2");
    QWidget *tag = part(row, "widget_tag");
    // Columns are set before the size here, the reverse of the test above, so the widths have to
    // be worked out again when the size arrives.
    row.applyColumns({2, 4, 5, 7});
    row.resize(900, 45);
    row.show();
    QCOMPARE(name->maximumWidth(), 224);
    QCOMPARE(tag->maximumWidth(), 220);
    // W = 1200: name 1200/3 - 76 = 324; the middle cells (1200 - 400 - 160) / 2 = 320.
    row.resize(1200, 45);
    // Read straight after resize() with no turn of the event loop between, so a sizing put off to
    // a later event would fail here.
    QCOMPARE(name->maximumWidth(), 324);
    QCOMPARE(tag->maximumWidth(), 320);
}

void TestFileInfoRow::viewOnlyPermissionDisablesHoverButtons()
{
    CFileInfoItemWidget row;
    row.resize(900, 45);
    row.show();
    row.setHoverControlsEnabled(true);
    // Comes after the hover controls were enabled: the view-only permission has to win over that
    // setting.
    row.setPermission(1);
    QEvent enter(QEvent::Enter);
    // sendEvent() delivers at once and leaves the event with the caller, so one event on the stack
    // serves both rows.
    QCoreApplication::sendEvent(&row, &enter);
    // Not made, or hidden.
    QVERIFY(!part(row, "downloadBtn") || !part(row, "downloadBtn")->isVisible());
    QCOMPARE(part(row, "GroupSetting")->toolTip(), QStringLiteral("你只有查看权限"));

    // The counterpart without a set permission. It shows that the same event does bring up the
    // buttons, so the first half does not pass merely because the event had no effect.
    CFileInfoItemWidget normal;
    normal.resize(900, 45);
    normal.show();
    normal.setFileId(42);
    normal.setHoverControlsEnabled(true);
    QCoreApplication::sendEvent(&normal, &enter);
    QVERIFY(part(normal, "downloadBtn")->isVisible());
    QSignalSpy hover(&normal, &CFileInfoItemWidget::signal_hovercontrolclicked);
    static_cast<QPushButton *>(part(normal, "shareBtn"))->click();
    QCOMPARE(hover.count(), 1);
    // The signal carries the operation first and the file id second: 5 is the share button's
    // number, and 42 is the id set above.
    QCOMPARE(hover.at(0).at(0).toInt(), 5);
    QCOMPARE(hover.at(0).at(1).toLongLong(), 42);
}

// The operation column is the number the row sends when that button is clicked, so it is what
// receivers of the signal depend on.
void TestFileInfoRow::hoverButtonsAreMadeWhenFirstShown_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("operation");
    QTest::newRow("download") << "downloadBtn"
                              << "下载" << 0;
    QTest::newRow("share") << "shareBtn"
                           << "分享" << 5;
    QTest::newRow("delete") << "deleteBtn"
                            << "删除" << 1;
}

// Most rows of a list are never hovered: a row makes its hover buttons when
// it first shows them, at the end of its name cell, and keeps them.
void TestFileInfoRow::hoverButtonsAreMadeWhenFirstShown()
{
    QFETCH(QString, button);
    QFETCH(QString, tip);
    QFETCH(int, operation);
    CFileInfoItemWidget row;
    row.resize(900, 45);
    row.show();
    row.setFileId(42);
    row.setHoverControlsEnabled(true);
    // Enabling the hover controls must not build them yet: neither the container nor the button
    // exists before the pointer enters.
    QVERIFY(!part(row, "widget_filecontrol"));
    QVERIFY(!part(row, qPrintable(button)));
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &enter);
    auto *made = qobject_cast<QPushButton *>(part(row, qPrintable(button)));
    QVERIFY(made && made->isVisible());
    QCOMPARE(made->toolTip(), tip);
    QCOMPARE(made->size(), QSize(26, 26));
    QLayout *nameCell = part(row, "widget_2")->layout();
    // Being last in the layout puts the buttons behind the name and whatever else the cell holds.
    QCOMPARE(nameCell->indexOf(part(row, "widget_filecontrol")), nameCell->count() - 1);
    QCoreApplication::sendEvent(&row, &leave);
    QVERIFY(!made->isVisible());
    QCoreApplication::sendEvent(&row, &enter);
    // The same pointer must come back. Leaving hides the button, and entering again shows that one
    // instead of building another.
    QCOMPARE(part(row, qPrintable(button)), made);
    QVERIFY(made->isVisible());
    QSignalSpy clicked(&row, &CFileInfoItemWidget::signal_hovercontrolclicked);
    made->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), operation);
    QCOMPARE(clicked.at(0).at(1).toLongLong(), qint64(42));
}

// With user id 0 there is nobody to name: the lock still appears, but its tip stays empty and its
// style sheet unchanged.
void TestFileInfoRow::lockWithoutUserLeavesTipAndPicture()
{
    CFileInfoItemWidget row;
    row.show();
    QWidget *lock = part(row, "pushButtonLock");
    const QString style = lock->styleSheet();
    row.setEditingState(true, false, 0, true);
    QVERIFY(lock->isVisible());
    QVERIFY(lock->toolTip().isEmpty());
    QCOMPARE(lock->styleSheet(), style);
    // The first argument alone decides whether the lock shows. A user id of 77 does not keep it
    // up.
    row.setEditingState(false, false, 77, true);
    QVERIFY(!lock->isVisible());
}

// The state numbers are private to this test: 1 checks the row, 2 to 4 set a lock, and 5 builds
// the row type with a colour tag. Only hovering changes the expected background.
void TestFileInfoRow::rowLooksTheSameInAListAndAlone_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QRgb>("background"); // between the cells

    const QRgb white = qRgb(255, 255, 255);
    const QRgb hover = qRgb(0xf8, 0xf8, 0xf8);
    QTest::newRow("plain") << 0 << false << white;
    QTest::newRow("plain, hovered") << 0 << true << hover;
    QTest::newRow("checked") << 1 << false << white;
    QTest::newRow("checked, hovered") << 1 << true << hover;
    QTest::newRow("locked by me") << 2 << false << white;
    QTest::newRow("locked by a colleague, hovered") << 3 << true << hover;
    QTest::newRow("lock without user") << 4 << false << white;
    QTest::newRow("colour tag") << 5 << false << white;
}

// A row in a list takes its looks from the list's one sheet and parses none
// of its own, yet looks as a row standing alone: its background, its bottom
// line and every cell, pixel for pixel.
void TestFileInfoRow::rowLooksTheSameInAListAndAlone()
{
    QFETCH(int, state);
    QFETCH(bool, hovered);
    QFETCH(QRgb, background);
    QWidget list;
    // The list host gets the shared sheet before a row is created in it. The other host gets none,
    // so its row has to style itself.
    CFileInfoItemWidget::shareLooks(&list);
    QWidget alone;
    QImage grabs[2];
    for (QWidget *host : {&list, &alone}) {
        host->resize(700, 45);
        // State 5 needs the derived row, as setColorTag() is called on that type. The cast further
        // down depends on this same condition.
        CFileInfoItemWidget *row
            = state == 5 ? new CYpFileInfoItemWidget(host) : new CFileInfoItemWidget(host);
        row->setFileIcon(2);
        row->setFileName(QStringLiteral("项目资料第1份.docx"));
        row->setColumnText(1, QStringLiteral("2026-12-01 10:00"));
        row->setColumnText(2, QStringLiteral("2 KB"));
        row->setHoverControlsEnabled(true);
        row->applyColumns({2, 5, 7});
        if (state == 1)
            row->setSelected(true, false);
        // The second argument is true for a lock of one's own, in state 2. State 4 passes user 0,
        // the lock without a user.
        if (state >= 2 && state <= 4)
            row->setEditingState(true, state == 2, state == 4 ? 0 : 1000003, true);
        if (state == 5)
            static_cast<CYpFileInfoItemWidget *>(row)->setColorTag(3);
        row->resize(700, 45);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        if (hovered) {
            // Style sheets take their hover state from this attribute, so hovering is imitated
            // without moving a pointer. The children get it as well, since they may have hover
            // rules of their own.
            row->setAttribute(Qt::WA_UnderMouse);
            for (QWidget *part : row->findChildren<QWidget *>()) {
                part->setAttribute(Qt::WA_UnderMouse);
                part->update();
            }
        }
        // Index 0 is the row in the list, 1 the one alone. Both are brought to one format without
        // alpha, so the comparison is about colours.
        grabs[host == &list ? 0 : 1] = row->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (host == &list) {
            // Only the name keeps a small sheet of its own (its look changes
            // while it is renamed); the lock's comes with a lock.
            QVERIFY(row->styleSheet().isEmpty());
            for (QWidget *part : row->findChildren<QWidget *>()) {
                // The lock may carry a sheet in states 2 and 3 alone. In state 4 it has no user
                // and must stay without one.
                if (part->objectName() != QLatin1String("labelFileName")
                    && (state < 2 || state > 3 || part->objectName() != QLatin1String("pushButtonLock")))
                    QVERIFY2(part->styleSheet().isEmpty(), qPrintable(part->objectName()));
            }
        }
    }
    // A grab is measured in device pixels, so this also expects a screen scale of one; at a scale
    // of two it would be 1400 x 90.
    QCOMPARE(grabs[0].size(), QSize(700, 45));
    QCOMPARE(QColor(grabs[0].pixel(300, 10)), QColor(background));
    QCOMPARE(QColor(grabs[0].pixel(300, 44)), QColor(0xd6, 0xd6, 0xd6));
    QVERIFY(grabs[0] == grabs[1]);
}

ORV_TEST_CLASS(TestFileInfoRow);
#include "tst_fileinforow.moc"
