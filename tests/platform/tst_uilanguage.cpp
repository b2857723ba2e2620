// ui::MutiLanSupport: the parsing rules of the language table, line by line,
// and the table the program ships.
#include <platform/ui/globalmanager.h>
#include <platform/ui/mutilansupport.h>
#include <support/testregistry.h>

#include <QTemporaryDir>
#include <QtTest>

// All tests work on the one table that GetInstance returns, so they are kept apart only by the
// clearing in cleanup.
class TestUiLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row too, so an entry loaded for one row can't answer the
    // lookup of the next.
    void cleanup() { ui::MutiLanSupport::GetInstance()->Clear(); }

    void linesAreParsedByTheTableRules_data();
    void linesAreParsedByTheTableRules();
    void laterLineWinsAndByteOrderMarkIsNotPartOfTheId();
    void longLinesAreReadWhole();
    void missingFileLeavesTheTableEmpty();
    void shippedTableHoldsTheWindowsTexts_data();
    void shippedTableHoldsTheWindowsTexts();
};

// Each row gives one line of a table, the id to look up and the text expected. An empty text
// stands for "not found", since a lookup that fails returns an empty string.
void TestUiLanguage::linesAreParsedByTheTableRules_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("STRING_OK=确定") << "STRING_OK"
                           << "确定";
    QTest::newRow("spaces around") << QByteArray("  STRING_OK  =  确定  ") << "STRING_OK"
                                   << "确定";
    QTest::newRow("tab and CR at the ends") << QByteArray("\tSTRING_OK=确定\r") << "STRING_OK"
                                            << "确定";
    // Empty pieces between the equals signs don't count, so this line still splits into exactly
    // two: the id and the text.
    QTest::newRow("run of equals is one cut") << QByteArray("STRING_OK===确定") << "STRING_OK"
                                              << "确定";
    QTest::newRow("equals at the ends ignored") << QByteArray("=STRING_OK=确定=") << "STRING_OK"
                                                << "确定";
    // Three pieces are left here, a count that makes no entry, so a text can't contain an equals
    // sign between other characters.
    QTest::newRow("three pieces dropped") << QByteArray("STRING_OK=a=b") << "STRING_OK"
                                          << "";
    QTest::newRow("one piece dropped") << QByteArray("[zh_CN]") << "[zh_CN]"
                                       << "";
    QTest::newRow("comment id dropped") << QByteArray(";STRING_OK=确定") << ";STRING_OK"
                                        << "";
    // A semicolon anywhere in the id drops the line, not just one at its start.
    QTest::newRow("id with semicolon dropped") << QByteArray("A;B=文本") << "A;B"
                                               << "";
    // The doubled backslashes put a backslash and a letter into the line, as someone would type
    // them in the file. The expected text holds the real control characters.
    QTest::newRow("escaped line break") << QByteArray("MULTI=第一行\\n第二行\\r") << "MULTI"
                                        << "第一行\n第二行\r";
    QTest::newRow("inner spaces kept") << QByteArray("SPACED=你 好") << "SPACED"
                                       << "你 好";
    QTest::newRow("empty id lookup") << QByteArray("STRING_OK=确定") << ""
                                     << "";
    QTest::newRow("unknown id") << QByteArray("STRING_OK=确定") << "STRING_NONE"
                                << "";
}

void TestUiLanguage::linesAreParsedByTheTableRules()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, id);
    QFETCH(QString, text);
    ui::MutiLanSupport *table = ui::MutiLanSupport::GetInstance();
    table->LoadFromText(line + "\n");
    QCOMPARE(QString::fromStdU16String(table->GetStringViaID(id.toStdU16String())), text);
}

void TestUiLanguage::laterLineWinsAndByteOrderMarkIsNotPartOfTheId()
{
    ui::MutiLanSupport *table = ui::MutiLanSupport::GetInstance();
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the F of FIRST is one. With the mark left on the first id, FIRST and the marked
    // id would be separate entries.
    table->LoadFromText(QByteArray("\xEF\xBB\xBF"
                                   "FIRST=一\r\nSECOND=二\r\n\r\nFIRST=壹\n"));
    // Four lines, but two entries: the blank one adds nothing and the second FIRST replaces the
    // first one's text.
    QCOMPARE(table->GetCount(), 2);
    QCOMPARE(table->GetString(QStringLiteral("FIRST")), QStringLiteral("壹"));
    QCOMPARE(table->GetString(QStringLiteral("SECOND")), QStringLiteral("二"));
}

void TestUiLanguage::longLinesAreReadWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gdstrings.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The character takes three bytes in UTF-8, so the line is 5 + 9000 bytes long. A reader with
    // a small fixed buffer would cut it, perhaps in the middle of a character.
    const QString longText = QString(3000, QChar(0x4e2d));
    file.write("LONG=" + longText.toUtf8() + "\nAFTER=后\n");
    // Closing writes out what QFile still buffers; the table opens the file by its path and would
    // otherwise miss it.
    file.close();
    ui::MutiLanSupport *table = ui::MutiLanSupport::GetInstance();
    QVERIFY(table->LoadStringTable(path));
    QCOMPARE(table->GetString(QStringLiteral("LONG")), longText);
    // The short line after the long one shows that reading goes on at the right place, and the
    // count of 2 that no remainder became an entry.
    QCOMPARE(table->GetString(QStringLiteral("AFTER")), QStringLiteral("后"));
    QCOMPARE(table->GetCount(), 2);
}

void TestUiLanguage::missingFileLeavesTheTableEmpty()
{
    ui::MutiLanSupport *table = ui::MutiLanSupport::GetInstance();
    // Filled first, so that the count of 0 shows the failed load emptied the table rather than
    // that it never held anything.
    table->LoadFromText("STRING_OK=确定\n");
    QVERIFY(!table->LoadStringTable(QStringLiteral("/nonexistent/gdstrings.ini")));
    QCOMPARE(table->GetCount(), 0);
}

void TestUiLanguage::shippedTableHoldsTheWindowsTexts_data()
{
    QTest::addColumn<QString>("id");
    // One row for each id, so a missing text is reported under its own id and the others are still
    // checked.
    for (const char *id : {"STRING_OK", "STRING_PIC_FILE", "STRID_HEAD_MODIFY_TITLE",
             "STRID_SESSION_FILEBUBBLE_OPEN", "STRID_SESSION_FILEBUBBLE_OPENDOCU",
             "STRID_SESSION_FILEBUBBLE_SAVEAS", "STRID_SESSION_FILEBUBBLE_CANCEL",
             "STRID_SESSION_FILEBUBBLE_REDL", "STRID_SESSION_FILEBUBBLE_REUP",
             "STRID_SESSION_FILESTATUS_UPLOADED", "STRID_SESSION_FILESTATUS_UPLOADERROR",
             "STRID_SESSION_FILESTATUS_DOWNLOADED", "STRID_SESSION_FILESTATUS_UNDOWNLOADED",
             "STRID_SESSION_FILESTATUS_DOWNLOADEDERROR", "STRID_VIDEO_TITLE_AUDIO", "STRID_VIDEO_TITLE_VIDEO",
             "STRID_VIDEO_INVITE_AUDIO", "STRID_VIDEO_INVITE_VIDEO", "STRID_VIDEO_INVITE_ACCEPT_LISTEN",
             "STRID_VIDEO_INVITE_ACCEPT_VIDEO", "STRID_VIDEO_CALLING", "STRID_VIDEO_CONNECTING",
             "STRID_VIDEO_WAITING", "STRID_VIDEO_END_CALL_HANGUP", "STRID_VIDEO_END_CALL_BE_HANGUP",
             "STRID_VIDEO_END_CALL_CONNECTION", "STRID_VIDEO_END_CALL_STARTFAIL",
             "STRID_VIDEO_END_CALL_SYNC_ACCEPT", "STRID_VIDEO_END_CALL_SYNC_REFUSE",
             "STRID_VIDEO_TIP_AUTO_CHANGE_TO_AUDIO", "STRID_VIDEO_TIP_REJECT_A_TO_V",
             "STRID_IMAGEVIEWFORM_FIRST", "STRID_IMAGEVIEWFORM_LAST", "STRING_CAPTUREFORM_SENDINFO",
             "STRING_CAPTUREFORM_SIZEINFO"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

void TestUiLanguage::shippedTableHoldsTheWindowsTexts()
{
    QFETCH(QString, id);
    ui::MutiLanSupport *table = ui::MutiLanSupport::GetInstance();
    // Loaded again for each row, because cleanup empties the table in between.
    QVERIFY(table->LoadStringTable(ui::GlobalManager::DefaultLanguageFile()));
    // An id that is absent and one with an empty text both fail here. The wording isn't compared,
    // so texts can be changed without touching this test.
    QVERIFY2(!table->GetString(id).isEmpty(), qPrintable(id));
}

ORV_TEST_CLASS(TestUiLanguage);
#include "tst_uilanguage.moc"
