// The local service's customer sheets: its .xls exports are workbooks of the
// older binary format (read back here by the service's own reader, which
// also reads a workbook another program wrote), damaged or foreign bytes
// are refused without harm, the import template stays the .xlsx its name
// says, and an exported sheet is imported again.
#include "devservicefixture.h"

#include <core/serviceurls.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cusermanager.h>
#include <devservice/server/handlers/compounddocument.h>
#include <devservice/server/handlers/salesexcel.h>
#include <devservice/server/handlers/sheetdates.h>
#include <devservice/server/handlers/xlsworkbook.h>
#include <support/testregistry.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace devtest;

using Sheet = QList<QStringList>;
// The data tables below pass whole sheets as a column, and QtTest stores and fetches column values
// through their metatype.
Q_DECLARE_METATYPE(Sheet)

namespace {

// Size of the document's header and, in these files, of a sector too: sector n begins at 512 + n *
// 512, so sector 0 begins right here.
constexpr int kHeader = 512;

// Fills the ten template columns in order: name at 0, phone at 1, province at 5, channel at 7, the
// rest blank. The tests that read sheets back count on the same places, with the date at 8.
QStringList customerRow(const QString &name, const QString &phone, const QString &channel)
{
    return {name, phone, QString(), QString(), QString(), QStringLiteral("江苏省"), QString(), channel,
        QString(), QString()};
}

// Reads the two bytes in the file's little-endian order on any host. There is no range check: at +
// 2 must not exceed the size.
quint16 get16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Overwrites in place without growing the array. The non-const data() detaches first, so changing
// a copy of a workbook leaves the original it was copied from intact.
void set16(QByteArray &bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void set32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Where the first record of a type begins in a written workbook, whose
// stream starts right after the header; -1 when there is none.
int recordAt(const QByteArray &document, quint16 type)
{
    // A record is a type and a length of two bytes each, then that many bytes of body. A record at
    // 512 with a length of 16 therefore puts the next one at 512 + 4 + 16 = 532. The loop
    // condition keeps the four header bytes inside the document.
    for (int at = kHeader; at + 4 <= document.size(); at += 4 + get16(document, at + 2)) {
        if (get16(document, at) == type)
            return at;
        // Without this stop the walk would go through the zeros four bytes at a time, run on into
        // the sectors behind the stream and perhaps take their bytes for a record.
        if (get16(document, at) == 0)
            break; // the padding behind the last record
    }
    return -1;
}

// The written document's directory sector: right after the stream.
int directoryAt(const QByteArray &document)
{
    // Offset 48 of the header holds the number of the first directory sector. A value of 8 gives
    // 512 + 8 * 512 = 4608.
    return kHeader + int(qFromLittleEndian<quint32>(document.constData() + 48)) * 512;
}

} // namespace

// Needs no running service: it calls the sheet code directly, on workbooks built in memory and on
// sample files from the test data.
class TestSalesSheets : public QObject
{
    Q_OBJECT
private slots:
    void writtenWorkbooksReadBack_data()
    {
        QTest::addColumn<Sheet>("rows");
        const QStringList header = salesexcel::templateColumns();
        QTest::newRow("the header alone") << Sheet {header};
        // Covers text that is easily lost on the way: a character outside the 16-bit range, markup
        // that must stay plain text, a leading U+FEFF that must not be dropped as a byte order
        // mark, and a line break inside a cell.
        QTest::newRow("what people type") << Sheet {header,
            {QStringLiteral("苏州恒通机电有限公司 😀"), QStringLiteral("13800000001"), QString(),
                QStringLiteral("<b>x</b>"), QChar(0xFEFF) + QStringLiteral("sales@customer.example"),
                QStringLiteral("江苏省"), QString(200, QChar(0x56ED)), QStringLiteral("展会"),
                QStringLiteral("2025-06-17 10:18"), QStringLiteral("第一行\n第二行")}};
        // Longer than one record of the string table: it goes on in the next.
        QTest::newRow("a text of many records")
            << Sheet {header, {QString(9000, QChar(0x4E2D)), QStringLiteral("😀").repeated(5000)}};
        // Names and phones differ in each row, while the channel takes just seven values, so the
        // text table meets both new and repeated strings. The phone pads i to eight digits: i = 42
        // gives 13700000042.
        Sheet many {header};
        for (int i = 0; i < 3000; ++i)
            many << QStringList {QStringLiteral("客户%1 😀").arg(i),
                QStringLiteral("137%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("渠道%1").arg(i % 7)};
        QTest::newRow("thousands of rows") << many;
        // Empty cells before a filled one must come back as empty strings, and an empty row
        // between filled ones as an empty list; otherwise the third column or the fourth row would
        // move up.
        QTest::newRow("gaps keep their places") << Sheet {
            header, {QString(), QString(), QStringLiteral("第三列")}, {}, {QStringLiteral("第四行")}};
    }
    void writtenWorkbooksReadBack()
    {
        QFETCH(Sheet, rows);
        const QByteArray document = salesexcel::writeXls(rows);
        QVERIFY(compounddocument::isCompoundDocument(document));
        // The header and the sectors are 512 bytes each, so a remainder would mean that the last
        // sector was not padded.
        QCOMPARE(document.size() % 512, 0);
        Sheet back;
        QVERIFY(salesexcel::readSheet(document, &back));
        // Compares exactly, including the length of each row, so an added or dropped blank cell
        // fails too.
        QCOMPARE(back, rows);
    }

    // Rows, columns and texts past the format's limits are left out or cut.
    void theFormatsLimitsCutTheSheet()
    {
        QStringList wide;
        // Four cells too many; the values are their own column numbers, so the comparison below
        // shows that the cut falls at the end of the row.
        for (int c = 0; c < xlsworkbook::kMaxColumns + 4; ++c)
            wide << QString::number(c);
        Sheet rows {wide, {QString(xlsworkbook::kMaxCellLength + 100, QLatin1Char('x'))}};
        // Starts behind the two rows already there and stops at two rows more than the format
        // holds.
        for (int r = rows.size(); r < xlsworkbook::kMaxRows + 2; ++r)
            rows << QStringList {QStringLiteral("r")};
        Sheet back;
        // Goes to the workbook code itself, since the export function answers an oversized sheet
        // with an error instead of cutting it.
        QVERIFY(xlsworkbook::read(xlsworkbook::write(rows, QStringLiteral("客户")), &back));
        QCOMPARE(back.size(), xlsworkbook::kMaxRows);
        QCOMPARE(back.first(), wide.mid(0, xlsworkbook::kMaxColumns));
        QCOMPARE(back.at(1).first().size(), xlsworkbook::kMaxCellLength);
    }

    // Which number formats show a date: the built-in ones by number (the
    // East Asian ones only when the file gives no code), any other by its code.
    void numberFormatsThatShowDates_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        // These are the ends of the two built-in date ranges, 14 to 22 and 45 to 47; the next loop
        // takes the numbers just outside them.
        for (int id : {14, 22, 45, 47})
            QTest::addRow("built-in %d", id) << id << QString() << true;
        for (int id : {0, 13, 23, 44, 48})
            QTest::addRow("built-in number %d", id) << id << QString() << false;
        // The same for the East Asian ranges, 27 to 36 and 50 to 58, again followed by their outer
        // neighbours.
        for (int id : {27, 36, 50, 58})
            QTest::addRow("East Asian built-in %d", id) << id << QString() << true;
        for (int id : {26, 37, 49, 59})
            QTest::addRow("no East Asian date %d", id) << id << QString() << false;
        // 31 lies inside 27 to 36, yet the code given with it wins, and 0.00 shows no date.
        QTest::newRow("East Asian number with a code") << 31 << "0.00" << false;
        // 164 is outside the built-in ranges, so from here on the code alone decides.
        QTest::newRow("year") << 164 << "yyyy" << true;
        QTest::newRow("hours") << 164 << "h:mm" << true;
        QTest::newRow("day in capitals") << 164 << "D-MMM" << true;
        // Brackets count when they hold elapsed time. Other bracketed parts are skipped, as the
        // colour case below shows: the d in [Red] must not make a date.
        QTest::newRow("elapsed hours") << 164 << "[h]" << true;
        QTest::newRow("elapsed minutes") << 164 << "[mm]:ss" << true;
        QTest::newRow("general") << 164 << "General" << false;
        QTest::newRow("quoted letters") << 164 << "0.0\"天 day\"" << false;
        // The code itself is 0\d, the backslash being doubled for C++. It makes the next character
        // literal; in the next two cases the underscore and the star use up the character behind
        // them in the same way.
        QTest::newRow("escaped letters") << 164 << "0\\d" << false;
        QTest::newRow("room for a letter") << 164 << "0_d" << false;
        QTest::newRow("repeated letter") << 164 << "0*d" << false;
        QTest::newRow("colour and locale") << 164 << "[Red][$-409]0.00" << false;
        // An unclosed quote runs to the end of the code, so the d behind it stays literal. The
        // bracket below is treated alike.
        QTest::newRow("an unclosed quote") << 164 << "0\"d" << false;
        QTest::newRow("an unclosed bracket") << 164 << "0[d" << false;
        // The closing quote ends the literal part, so letters behind it count again.
        QTest::newRow("a date behind a quote") << 164 << "\"at \"yyyy" << true;
    }
    void numberFormatsThatShowDates()
    {
        QFETCH(int, format);
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(sheetdates::isDateFormat(format, code), date);
    }

    // Day numbers as the customer records keep dates, in both date systems.
    void dayNumbersAsTheRecordsDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");
        // Below 1 there is no day to show, only the time: 0.5 * 24 hours is 12:00.
        QTest::newRow("a time of day alone") << 0.5 << false << "12:00";
        QTest::newRow("the first day") << 1.0 << false << "1900-01-01 00:00";
        QTest::newRow("the last day before the false leap day") << 59.0 << false << "1900-02-28 00:00";
        // The 1900 date system counts a 29 February 1900 that never existed. Day 59 is 28 February
        // (31 + 28), 60 is the false day and 61 is 1 March, so 60 and 61 give the same text.
        QTest::newRow("the false leap day") << 60.0 << false << "1900-03-01 00:00";
        QTest::newRow("the day after it") << 61.0 << false << "1900-03-01 00:00";
        // The fraction times 86,400 seconds is 37,200, which is 10:20.
        QTest::newRow("a moment") << 46356.430555555555 << false << "2026-11-30 10:20";
        // 0.43101 of a day is about 37,239 seconds, or 10:20:39; the seconds are cut off, not
        // rounded up to a minute.
        QTest::newRow("seconds are not shown") << 46356.43101 << false << "2026-11-30 10:20";
        // 0.4305555 of a day is 37,199.995 seconds. Cutting at once would give 10:19, so the value
        // is rounded to 37,200 first.
        QTest::newRow("rounded to the second first") << 46356.4305555 << false << "2026-11-30 10:20";
        // This system counts from 0, which is 1904-01-01, so 1 is the second of January.
        QTest::newRow("1904: its first day") << 1.0 << true << "1904-01-02 00:00";
        // The same moment as above: the two systems lie 1462 days apart, and 46356 - 1462 = 44894.
        QTest::newRow("1904: a moment") << 44894.430555555555 << true << "2026-11-30 10:20";
        QTest::newRow("the last day") << 2958465.0 << false << "9999-12-31 00:00";
        // Values that name no date in range give an empty text, as do the two cases below.
        QTest::newRow("past the last day") << 2958466.0 << false << "";
        QTest::newRow("negative") << -1.0 << false << "";
        QTest::newRow("not a number") << std::nan("") << false << "";
    }
    void dayNumbersAsTheRecordsDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QString, text);
        QCOMPARE(sheetdates::wireText(serial, date1904), text);
    }

    // One sheet of an .xls holds 65,536 rows: an export of more says so and
    // how many there are, instead of a file that silently lacks the rest.
    void anExportPastOneSheetSaysSo_data()
    {
        QTest::addColumn<int>("customers");
        QTest::addColumn<bool>("served");
        // The header takes one of the 65,536 rows, which leaves 65,535 for customers.
        QTest::newRow("as many as a sheet holds") << xlsworkbook::kMaxRows - 1 << true;
        QTest::newRow("one more") << xlsworkbook::kMaxRows << false;
    }
    void anExportPastOneSheetSaysSo()
    {
        QFETCH(int, customers);
        QFETCH(bool, served);
        Sheet rows {salesexcel::templateColumns()};
        for (int i = 0; i < customers; ++i)
            rows << QStringList {QStringLiteral("客户%1").arg(i)};
        // The body is either the workbook or a JSON envelope, so the two outcomes are read in
        // different ways below.
        const DevReply reply = salesexcel::xlsExport(rows);
        if (served) {
            Sheet back;
            QVERIFY(salesexcel::readSheet(reply.body, &back));
            // The row count and the last row together show that nothing was dropped at the end,
            // without comparing all the rows.
            QCOMPARE(back.size(), rows.size());
            QCOMPARE(back.last(), rows.last());
            return;
        }
        const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        QCOMPARE(envelope.value(QStringLiteral("code")).toInt(), 500);
        const QString message = envelope.value(QStringLiteral("message")).toString();
        // The message must name both the number asked for, here 65536, and the 65535 that fit.
        QVERIFY2(message.contains(QString::number(customers)) && message.contains(QStringLiteral("65535")),
            qPrintable(message));
    }

    // Numbers as typed (a phone number whole), several numbers in a row, a
    // formula's result, an empty row, and a stream small enough to live in
    // the document's mini stream.
    void aWorkbookOfAnotherProgramReads()
    {
        QFile file(orvtest::dataPath(QStringLiteral("business/customer_sheet_from_another_program.xls")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        Sheet rows;
        QVERIFY(salesexcel::readSheet(file.readAll(), &rows));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), salesexcel::templateColumns());
        // Numeric cells must read as a person would write them: the phone without exponent or
        // decimals, 12 without a trailing ".0", and 2.5 with its fraction.
        QCOMPARE(rows.at(1),
            QStringList({QStringLiteral("常州新航精密机械有限公司"), QStringLiteral("13700000001"),
                QStringLiteral("62345678"), QStringLiteral("12"), QStringLiteral("2.5"),
                QStringLiteral("江苏省"), QStringLiteral("常州市新北区"), QStringLiteral("展会 😀"),
                QStringLiteral("2025-06-17 10:18"), QStringLiteral("咨询<b>报价</b>")}));
        // The empty row keeps its place as an empty list, so the customer behind it stays at index
        // 3.
        QCOMPARE(rows.at(2), QStringList());
        QCOMPARE(rows.at(3).value(1), QStringLiteral("13700000002"));
        QCOMPARE(rows.at(3).value(7), QStringLiteral("网络"));
    }

    // A date typed into a sheet is a number shown as a date by its number
    // format; it reads as the customer records keep dates, in either kind
    // of workbook and either date system, and other numbers stay as typed.
    void dateCellsReadAsTheRecordsDates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("expected");
        const QString day = QStringLiteral("2026-11-30 00:00");
        const QString moment = QStringLiteral("2026-11-30 10:20");
        // Pairs the customer's name in the sample sheets with the text expected in its date
        // column. Formats that show only a day expect midnight, the others 10:20. The time-only
        // row expects no day, and the last three are plain numbers that must not become dates.
        const QList<QPair<const char *, QString>> rows {{"格式14", day}, {"格式15", day}, {"格式16", day},
            {"格式17", day}, {"格式18", moment}, {"格式19", moment}, {"格式20", moment}, {"格式21", moment},
            {"格式22", moment}, {"格式45", moment}, {"格式46", moment}, {"格式47", moment}, {"年月日", day},
            {"中文日期", day}, {"日期时间", moment}, {"日在前", day}, {"只有时间", QStringLiteral("10:20")},
            {"常规数字", QStringLiteral("46357")}, {"天数", QStringLiteral("3.5")},
            {"红色数字", QStringLiteral("3.5")}};
        // Twenty rows for each of the four files, plus one early date for each of the two 1900
        // files.
        for (const char *file : {"dates_1900.xls", "dates_1904.xls", "dates_1900.xlsx", "dates_1904.xlsx"}) {
            for (const auto &row : rows)
                QTest::addRow("%s %s", file, row.first) << file << QString::fromUtf8(row.first) << row.second;
            // A date in January 1900 lies before the first day of the 1904 system, so the 1904
            // files are not asked for it.
            if (QByteArray(file).contains("1900"))
                QTest::addRow("%s 早期日期", file)
                    << file << QStringLiteral("早期日期") << "1900-01-15 00:00";
        }
    }
    void dateCellsReadAsTheRecordsDates()
    {
        QFETCH(QString, file);
        QFETCH(QString, customer);
        QFETCH(QString, expected);
        QFile sheet(orvtest::dataPath(QStringLiteral("business/dated_sheets/") + file));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        Sheet rows;
        QVERIFY(salesexcel::readSheet(sheet.readAll(), &rows));
        QCOMPARE(rows.value(0), salesexcel::templateColumns());
        // Finds the row by its name, so the test doesn't depend on the order of the sample's rows.
        // A missing customer runs through to the QFAIL instead of passing unseen.
        for (const QStringList &row : qAsConst(rows)) {
            if (row.value(0) == customer) {
                QCOMPARE(row.value(8), expected);
                // The phone in the same row must come through as it is, untouched by the date
                // handling.
                QCOMPARE(row.value(1), QStringLiteral("13700000001"));
                return;
            }
        }
        QFAIL("no such customer in the sheet");
    }

    void damagedOrForeignBytesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const Sheet rows {salesexcel::templateColumns(),
            customerRow(QStringLiteral("客户"), QStringLiteral("13700000001"), QStringLiteral("展会"))};
        // The one intact workbook. The cases below cut it or alter a field or two bytes wide spot
        // in a copy, so that each refusal has a single cause.
        const QByteArray good = salesexcel::writeXls(rows);
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("the signature alone") << good.left(8);
        // Leaves the header and 488 bytes of the first sector, so the directory is gone as well.
        QTest::newRow("cut in the stream") << good.left(1000);
        // The .xls signature stands in front of the bytes of an .xlsx, so a look at the first
        // eight bytes alone would accept it.
        QTest::newRow("an .xlsx read as .xls") << QByteArray(good.left(8) + salesexcel::writeSheet(rows));
        QByteArray loop = good;
        // The sector table follows the directory sector, and its entries are four bytes each, so
        // this is the entry for sector 0, where the workbook stream begins.
        const int fat = directoryAt(good) + 512;
        set32(loop, fat, 0); // the stream's first sector leads back to itself
        QTest::newRow("a chain that loops") << loop;
        QByteArray far = good;
        // Sector 100000 would begin some 51 million bytes into the file.
        set32(far, 48, 100000);
        QTest::newRow("a directory past the end") << far;
        QByteArray big = good;
        // Directory entries are 128 bytes long. The second one is the workbook stream, and its
        // size stands at offset 120 of the entry.
        set32(big, directoryAt(good) + 128 + 120, 0x7FFFFFFF);
        QTest::newRow("a stream larger than the file") << big;
        QByteArray renamed = good;
        // An entry begins with its name in UTF-16, so this replaces just the first letter.
        set16(renamed, directoryAt(good) + 128, 'B');
        QTest::newRow("no workbook stream") << renamed;
        QByteArray older = good;
        // The stream's first record starts at the header's end; its version number comes right
        // after the four bytes of type and length.
        set16(older, kHeader + 4, 0x0500);
        QTest::newRow("an older version of the records") << older;
        QByteArray locked = good;
        // Turns the code page record into the one that marks an encrypted workbook. Its length
        // stays as it was, so the records behind it can still be walked.
        set16(locked, recordAt(good, 0x0042), 0x002F);
        QTest::newRow("encrypted") << locked;
        QByteArray strings = good;
        // Behind the record's four header bytes stand the total count and then, at offset 8, the
        // count of distinct strings, which now promises far more than follow.
        set32(strings, recordAt(good, 0x00FC) + 8, 1000000);
        QTest::newRow("more strings than the table holds") << strings;
        QByteArray longRecord = good;
        // The length field is at offset 2; 0xFFF0 claims 65,520 bytes of body.
        set16(longRecord, recordAt(good, 0x00FC) + 2, 0xFFF0);
        QTest::newRow("a record longer than the stream") << longRecord;
    }
    void damagedOrForeignBytesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        Sheet rows;
        QVERIFY(!salesexcel::readSheet(bytes, &rows));
    }
};

// Runs the sheets through the service's HTTP interface. The tests share one service and one login,
// and the last two also import customers into it through the client's managers.
class TestDevServiceSalesSheets : public QObject
{
    Q_OBJECT
private slots:
    // The exports change nothing: one service for the class.
    void initTestCase()
    {
        // The service must be up before the login, and a failure here keeps QtTest from running
        // the tests that need the token.
        QVERIFY(m_service.start(true));
        m_token = m_service.login();
        QVERIFY(!m_token.isEmpty());
    }
    void cleanupTestCase()
    {
        // Both managers are singletons that outlive this class, so the user and state set here are
        // cleared before the service goes away.
        CUserManager::instance()->resetForTesting();
        CXsglManager::instance()->resetForTesting();
        m_service.stop();
    }

    void exportsAreXlsWorkbooks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("firstColumn");
        const QVariantMap company {{QStringLiteral("taskId"), QStringLiteral("3000001")}};
        // Each map starts as a copy of the company's, so a parameter added for one export does not
        // reach the others.
        QVariantMap type0 = company;
        type0.insert(QStringLiteral("channel"), QStringLiteral("展会"));
        QVariantMap work = company;
        work.insert(QStringLiteral("memberId"), QStringLiteral("6000019"));
        QVariantMap creator = company;
        creator.insert(QStringLiteral("creator"), QStringLiteral("1000020"));
        QTest::newRow("public pool") << QStringLiteral("/tc/saleService/downCustomerDiskExcel") << company
                                     << QByteArray(R"(["9410001", "9410002"])") << QStringLiteral("客户名称");
        QTest::newRow("closed customers")
            << QStringLiteral("/tc/saleService/downCustomerOrderExcel") << company
            << QByteArray(R"(["9410211"])") << QStringLiteral("客户名称");
        QTest::newRow("a channel's customers")
            << QStringLiteral("/tc/saleService/downStatisticsCustomerExcel") << type0 << QByteArray()
            << QStringLiteral("客户名称");
        QTest::newRow("a salesperson's customers")
            << QStringLiteral("/tc/saleService/downWorkStatisticsCustomerExcel") << work << QByteArray()
            << QStringLiteral("客户名称");
        QTest::newRow("a creator's customers") << QStringLiteral("/tc/saleService/downCreatorCustomerExcel")
                                               << creator << QByteArray() << QStringLiteral("客户名称");
        // Here the body carries the rows themselves rather than ids of stored customers.
        QTest::newRow("rows an import checked")
            << QStringLiteral("/tc/saleService/downCustomerDuplicationDataExcel") << company
            << QByteArray(R"([{"name": "常州新航", "phone": "13700000001", "channel": "展会"}])")
            << QStringLiteral("客户名称");
        QTest::newRow("customer profiles")
            << QStringLiteral("/tc/taskCRMService/downloadCustomerExcel") << company
            << QByteArray(R"({"customerIds": ["9580002"]})") << QStringLiteral("企业名称");
    }
    void exportsAreXlsWorkbooks()
    {
        QFETCH(QString, path);
        QFETCH(QVariantMap, params);
        QFETCH(QByteArray, body);
        QFETCH(QString, firstColumn);
        params.insert(QStringLiteral("proxyUserToken"), m_token);
        const HttpResult result = m_service.post(path, params, body);
        QCOMPARE(result.status, 200);
        // On failure this prints the start of the body, where an error reply would be readable
        // JSON.
        QVERIFY2(compounddocument::isCompoundDocument(result.body), result.body.left(200).constData());
        Sheet rows;
        QVERIFY(salesexcel::readSheet(result.body, &rows));
        // A header and at least one customer: a sheet with the header alone would mean the export
        // found nothing. It also guards the first() below.
        QVERIFY(rows.size() >= 2);
        QCOMPARE(rows.first().first(), firstColumn);
    }

    // The import template is the .xlsx its name gives.
    void theTemplateStaysAnXlsxWorkbook()
    {
        const HttpResult blank = m_service.get(QStringLiteral("/tc/saleService/downloadExcelTemplate"));
        QCOMPARE(blank.status, 200);
        // An .xlsx is a zip archive, and those begin with the letters PK.
        QVERIFY(blank.body.startsWith("PK"));
    }

    // A salesperson's customers exported, then imported: they are there
    // already (417) until overwritten; the rows an import check exported
    // import as new customers.
    void anExportedSheetImportsAgain()
    {
        QVERIFY(m_folder.isValid());
        // The import goes through the client's managers, not the fixture, so the addresses and the
        // logged-in user have to be set before the first call.
        ServiceUrls::build(m_service.service().baseUrl());
        UserInfo user;
        user.proxyUserToken = m_token;
        CUserManager::instance()->setUserInfo(user);
        const HttpResult exported
            = m_service.post(QStringLiteral("/tc/saleService/downWorkStatisticsCustomerExcel"),
                {{QStringLiteral("proxyUserToken"), m_token},
                    {QStringLiteral("taskId"), QStringLiteral("3000001")},
                    {QStringLiteral("memberId"), QStringLiteral("6000019")}});
        QCOMPARE(import(exported.body, 0, 0), 417);
        // The same file again, now with the flags to go on and to overwrite, is accepted.
        QCOMPARE(import(exported.body, 1, 2), 200);

        const HttpResult checked
            = m_service.post(QStringLiteral("/tc/saleService/downCustomerDuplicationDataExcel"),
                {{QStringLiteral("proxyUserToken"), m_token},
                    {QStringLiteral("taskId"), QStringLiteral("3000001")}},
                R"([{"name": "常州新航精密机械有限公司", "phone": "13700000011", "channel": "展会"}])");
        QCOMPARE(import(checked.body, 0, 0), 200);
        // The import just above created the customer, so the same sheet now meets a duplicate.
        QCOMPARE(import(checked.body, 0, 0), 417);
    }

    // The customers of a sheet with dates come into the pool with them.
    void aDatedSheetImportsItsDates()
    {
        // Repeats the setup of the test above so that this one can also run alone.
        QVERIFY(m_folder.isValid());
        ServiceUrls::build(m_service.service().baseUrl());
        UserInfo user;
        user.proxyUserToken = m_token;
        CUserManager::instance()->setUserInfo(user);
        QFile sheet(orvtest::dataPath(QStringLiteral("business/dated_sheets/dates_1904.xls")));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        QCOMPARE(import(sheet.readAll(), 0, 0), 200);
        // Looks the customer up by name in the pool, which shows that the date was stored and not
        // just read from the sheet.
        const HttpResult pool = m_service.post(QStringLiteral("/tc/saleService/listCustomer"),
            {{QStringLiteral("proxyUserToken"), m_token},
                {QStringLiteral("taskId"), QStringLiteral("3000001")},
                {QStringLiteral("state"), QStringLiteral("0")},
                {QStringLiteral("searchStr"), QStringLiteral("格式22")},
                {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("20")}});
        const QVariantList found
            = pool.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList();
        QCOMPARE(found.size(), 1);
        // Also proves that the 1904 system was honoured: read as a 1900 day number, the same value
        // would land 1462 days earlier, on 2022-11-29.
        QCOMPARE(found.first().toMap().value(QStringLiteral("leavingDate")).toString(),
            QStringLiteral("2026-11-30 10:20"));
    }

private:
    // Uploads a sheet through the sales manager and returns the reply's code.
    int import(const QByteArray &sheet, int isContinue, int isCover)
    {
        // The counter gives each upload a file of its own, even when the same bytes are sent
        // twice.
        const QString path = m_folder.filePath(QStringLiteral("导出%1.xls").arg(++m_sheets));
        QFile file(path);
        // -1 is no reply code, so a failed write or a missing reply fails the caller's comparison.
        if (!file.open(QIODevice::WriteOnly) || file.write(sheet) != sheet.size())
            return -1;
        // Flushes the bytes to disk before the manager reads the file by its path.
        file.close();
        // Set up before the request, so that a reply cannot slip by unrecorded.
        QSignalSpy replies(CXsglManager::instance(), &CXsglManager::signal_uploadExcel);
        CXsglManager::instance()->requestReadExcelFile(3000001, path, path, isContinue, isCover);
        // Runs the event loop until the reply arrives, for 30 seconds at most.
        if (!replies.wait(30000))
            return -1;
        // The signal's second argument is the reply as a map; without a code in it the result is
        // 0, which matches no expected value.
        return replies.first().at(1).toMap().value(QStringLiteral("code")).toInt();
    }

    ServiceFixture m_service;
    QString m_token;
    // Holds the uploaded files and removes them when the test object is destroyed.
    QTemporaryDir m_folder;
    int m_sheets = 0;
};

ORV_TEST_CLASS(TestSalesSheets);
// Only this class, which talks to the service, carries the "net" label; the one above is
// registered without it.
ORV_TEST_CLASS(TestDevServiceSalesSheets, "net");
#include "tst_devservicesalessheets.moc"
