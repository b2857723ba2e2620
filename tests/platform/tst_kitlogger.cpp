/*
 * Checks the process-wide logger by writing lines through the KITLOG macros and reading the file
 * back. A macro takes a format, the streamed values fill its numbered placeholders, and the result
 * is written as one line with time, source position and level. The logger is a single shared
 * object that keeps its level and file between tests, so init sets both and cleanup resets them.
 * The later tests cover trimming a large file and writing from several threads at once.
 */
#include <platform/kitbase/logger.h>
#include <support/testregistry.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

using kitbase::Logger;

class TestKitLogger : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lineFormat();
    void placeholders_data();
    void placeholders();
    void streamedValueKinds();
    void levelFilter();
    void trimKeepsNewestWholeLines();
    void trimLeavesSmallFileAlone();
    void concurrentWritersKeepLinesWhole();

private:
    QString readLog() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestKitLogger::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("log.txt");
    // levelFilter leaves the level changed, so it is set again for each test.
    Logger::GetInstance()->SetLogLevel(kitbase::LV_APP);
    Logger::GetInstance()->SetLogFile(m_path.toStdString());
}

void TestKitLogger::cleanup()
{
    // The logger outlives the test, so it lets go of the file before the folder is deleted.
    Logger::GetInstance()->SetLogFile(std::string());
    Logger::GetInstance()->SetLogLevel(kitbase::LV_APP);
    m_dir.reset();
}

QString TestKitLogger::readLog() const
{
    QFile file(m_path);
    // A missing file reads as empty text, which makes the caller's comparison fail.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void TestKitLogger::lineFormat()
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The log call must stay on the very next line, because the line number in the output is
    // compared with this value.
    const long line = __LINE__ + 1;
    KITLOG_APP("OnLoginCallback: {0} - {1}") << 3 << 200;
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QString text = readLog();
    // Anchored at both ends, so the file must hold this one line and nothing else, closed by CR
    // and LF.
    static const QRegularExpression pattern(
        R"(^\[(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}) tst_kitlogger\.cpp:(\d+) LV_APP\] OnLoginCallback: 3 - 200\r\n$)");
    const QRegularExpressionMatch match = pattern.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    QCOMPARE(match.captured(2).toLong(), line);
    const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyy-MM-dd hh:mm:ss");
    // The stamp holds whole seconds only, so the milliseconds are taken off the lower bound. If
    // before is 12:00:04.700, the bound becomes 12:00:04.000 and a stamp of 12:00:04 still passes.
    QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
}

void TestKitLogger::placeholders_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in order") << "a={0} b={1}" << QStringList {"1", "2"} << "a=1 b=2";
    QTest::newRow("out of order") << "{1} after {0}" << QStringList {"x", "y"} << "y after x";
    QTest::newRow("repeated") << "{0}/{0}" << QStringList {"z"} << "z/z";
    QTest::newRow("missing value stays") << "id={0} code={1}" << QStringList {"7"} << "id=7 code={1}";
    QTest::newRow("extra value ignored") << "only {0}" << QStringList {"a", "b"} << "only a";
    // Inserted values are not scanned again: {0} becomes the text "{1}", which stays, and only the
    // format's own {1} turns into "v".
    QTest::newRow("value holding a placeholder") << "{0} {1}" << QStringList {"{1}", "v"} << "{1} v";
    // All digits belong to the index, so {10} picks the eleventh value and is not read as {1}
    // followed by a 0.
    QTest::newRow("two digits") << "{10}"
                                << QStringList {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}
                                << "ten";
    // A letter, an empty pair of braces and a missing closing brace are each copied through
    // unchanged.
    QTest::newRow("not a placeholder") << "{a} {} {0" << QStringList {"x"} << "{a} {} {0";
    QTest::newRow("no values") << "plain {0}" << QStringList {} << "plain {0}";
}

void TestKitLogger::placeholders()
{
    QFETCH(QString, format);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    const std::vector<QString> list(values.begin(), values.end());
    QCOMPARE(kitbase::LogStream::FormatMessage(format, list), expected);
}

void TestKitLogger::streamedValueKinds()
{
    const std::string utf8 = "张三's team";
    // The format may also be a char16_t literal. The negative number is one beyond what a double
    // holds exactly, so a detour through double would change its last digit, and the unsigned
    // maximum would print as -1 if treated as signed. The bools are expected as 1 and 0.
    KITLOG_ERR(u"{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}")
        << utf8 << std::u16string(u"宽字符") << int64_t(-9007199254740993LL)
        << uint64_t(18446744073709551615ULL) << true << false << "text" << QStringLiteral("q");
    QVERIFY2(readLog().endsWith(QString::fromUtf8(
                 "LV_ERR] 张三's team|宽字符|-9007199254740993|18446744073709551615|1|0|text|q\r\n")),
        qPrintable(readLog()));
}

void TestKitLogger::levelFilter()
{
    KITLOG_PRO("trace {0}") << 1;
    KITLOG_APP("app");
    KITLOG_WAR("war");
    KITLOG_ERR("err");
    QString text = readLog();
    QVERIFY(!text.contains("trace"));
    // At the level set by init the trace line is dropped and the other three are written.
    QCOMPARE(text.count("\r\n"), 3);
    Logger::GetInstance()->SetLogLevel(kitbase::LV_PRO);
    KITLOG_PRO("trace {0}") << 2;
    // Raising the level to LV_ERR silences the warning that follows, while errors still pass.
    Logger::GetInstance()->SetLogLevel(kitbase::LV_ERR);
    KITLOG_WAR("quiet");
    KITLOG_ERR("loud");
    text = readLog();
    QVERIFY(text.contains("LV_PRO] trace 2\r\n"));
    QVERIFY(!text.contains("quiet"));
    QVERIFY(text.endsWith("LV_ERR] loud\r\n"));
}

void TestKitLogger::trimKeepsNewestWholeLines()
{
    // 3 MiB of numbered lines of varying length, then one line through the logger.
    QByteArray content;
    int number = 0;
    while (content.size() < 3 * 1024 * 1024) {
        // The varying lengths make the cut land inside a line rather than neatly on a line end.
        content += "line " + QByteArray::number(number) + ' ' + QByteArray(number % 97, 'x') + "\r\n";
        ++number;
    }
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QVERIFY(Logger::GetInstance()->Trim());
    QFile file(m_path);
    QVERIFY(file.size() <= Logger::kTrimSize);
    // A line here is at most about 110 bytes long, so dropping one broken line at the cut leaves
    // the file less than 200 bytes below the limit.
    QVERIFY(file.size() > Logger::kTrimSize - 200);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    QVERIFY(content.endsWith(kept));
    QVERIFY(kept.startsWith("line "));
    // In the original content a line end comes directly before the kept part, so its first line is
    // whole and not the tail of a longer one.
    QVERIFY(content.contains("\r\n" + kept.left(40)));
    // The counter was raised once more after the last line, so the newest line carries number - 1.
    QVERIFY(kept.endsWith(
        "line " + QByteArray::number(number - 1) + ' ' + QByteArray((number - 1) % 97, 'x') + "\r\n"));

    // Writing goes on at the end of the trimmed file.
    KITLOG_APP("after trim");
    QVERIFY(readLog().endsWith("LV_APP] after trim\r\n"));
    QVERIFY(readLog().startsWith("line "));
}

void TestKitLogger::trimLeavesSmallFileAlone()
{
    KITLOG_APP("first");
    const QString before = readLog();
    // Trim reports success even when there is nothing to cut.
    QVERIFY(Logger::GetInstance()->Trim());
    QCOMPARE(readLog(), before);
    KITLOG_APP("second");
    QCOMPARE(readLog().count("\r\n"), 2);
}

void TestKitLogger::concurrentWritersKeepLinesWhole()
{
    // Writer numbers must stay single digits, as the pattern below matches exactly one digit for
    // them.
    constexpr int kWriters = 8;
    constexpr int kLines = 400;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w] {
            for (int i = 0; i < kLines; ++i)
                KITLOG_APP("writer {0} line {1} {2}")
                    << w << i << std::string(static_cast<size_t>(i % 50), 'p');
        });
    }
    // One trim in the middle of it all must not lose or break a line.
    Logger::GetInstance()->Trim();
    for (std::thread &t : writers)
        t.join();

    const QStringList lines = readLog().split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), kWriters * kLines);
    static const QRegularExpression pattern(
        R"(^\[[-0-9: ]{19} tst_kitlogger\.cpp:\d+ LV_APP\] writer (\d) line (\d+) (p*)$)");
    // Lines of different writers may mix freely, but each writer's own lines must appear in order.
    // This holds the next number expected from each writer, so a lost, doubled or swapped line
    // shows up at once.
    std::vector<int> next(kWriters, 0);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const int w = match.captured(1).toInt();
        const int i = match.captured(2).toInt();
        QCOMPARE(i, next[static_cast<size_t>(w)]);
        QCOMPARE(match.captured(3).size(), i % 50);
        ++next[static_cast<size_t>(w)];
    }
}

ORV_TEST_CLASS(TestKitLogger);
#include "tst_kitlogger.moc"
