/*
 * Turns tables of text into Excel workbooks and back. For the zipped XML format, writeSheet packs
 * a few fixed parts and one generated sheet into an archive in memory, and readSheet unpacks one;
 * the older binary format is passed on to xlsworkbook. readSheet has to load the shared strings,
 * number formats and date system before it walks the sheet, because the cells only refer to them.
 * Failure shows as an empty byte array when writing and as false when reading, and nothing is kept
 * between calls.
 */
#include <devservice/server/handlers/salesexcel.h>

#include <devservice/server/handlers/compounddocument.h>
#include <devservice/server/handlers/sheetdates.h>
#include <devservice/server/handlers/xlsworkbook.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace salesexcel {

namespace {

    // The fixed parts refer to each other by path and id, and writeSheet has to store them under
    // exactly these paths. Each literal opens directly with the XML declaration, since nothing may
    // stand before it in a document.
    const char kContentTypes[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
    const char kRootRels[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    // The sheet's r:id "rId1" is looked up in kWorkbookRels, which leads to worksheets/sheet1.xml;
    // the two ids must agree.
    const char kWorkbook[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="客户" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const char kWorkbookRels[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";

    // Column letters have no zero digit, hence the n - 1 in both places: column 0 gives "A", 25
    // gives "Z", and 26 starts with n = 27, yields "A", goes on with n = 1 and ends as "AA".
    QString columnName(int column)
    {
        QString name;
        for (int n = column + 1; n > 0; n = (n - 1) / 26)
            name.prepend(QChar('A' + (n - 1) % 26));
        return name;
    }

    // The reverse of columnName, which stops at the row number: for "AB12" the column goes from 1
    // to 1 * 26 + 2 = 28, and the result is 27. A reference that is absent or has no leading
    // capital gives -1, which readSheet handles.
    int columnOf(const QStringRef &reference)
    {
        int column = 0;
        for (const QChar c : reference) {
            if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
                break;
            column = column * 26 + (c.unicode() - 'A' + 1);
        }
        return column - 1;
    }

    // Each cell is written as an inline string. That needs no shared strings part, and Excel keeps
    // phone numbers as text instead of turning them into numbers.
    QByteArray sheetXml(const QList<QStringList> &rows)
    {
        QByteArray xml;
        QXmlStreamWriter w(&xml);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("worksheet"));
        w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        w.writeStartElement(QStringLiteral("sheetData"));
        for (int r = 0; r < rows.size(); ++r) {
            w.writeStartElement(QStringLiteral("row"));
            w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
            for (int c = 0; c < rows.at(r).size(); ++c) {
                w.writeStartElement(QStringLiteral("c"));
                // References count rows from 1 and columns by letter, so r = 0, c = 1 becomes
                // "B1".
                w.writeAttribute(QStringLiteral("r"), columnName(c) + QString::number(r + 1));
                w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                w.writeStartElement(QStringLiteral("is"));
                w.writeTextElement(QStringLiteral("t"), rows.at(r).at(c));
                w.writeEndElement();
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        return xml;
    }

    bool addPart(QuaZip &zip, const QString &name, const QByteArray &bytes)
    {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        const bool written = file.write(bytes) == bytes.size();
        // The entry must be closed before the next one is opened, as the archive works on one
        // entry at a time. A short write counts as failure.
        file.close();
        return written;
    }

    // A part of an uploaded workbook is read only up to this size: a small
    // file may unpack to any size.
    constexpr qint64 kMaxPartBytes = 64 * 1024 * 1024;

    // Reads one byte more than allowed to tell a full part from an oversized one: 67108864 bytes
    // pass, and a read of 67108865 fails. Callers may use the bytes only when the result is true;
    // a missing part and one that is too large both give false.
    bool readPart(QuaZip &zip, const QString &name, QByteArray *bytes)
    {
        if (!zip.setCurrentFile(name))
            return false;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *bytes = file.read(kMaxPartBytes + 1);
        file.close();
        return bytes->size() <= kMaxPartBytes;
    }

    bool isTrue(const QStringRef &value)
    {
        return value == QLatin1String("1") || value == QLatin1String("true");
    }

    // The number format of each cell format ("s" of a cell), with the codes
    // the workbook defines, and its date system.
    struct NumberFormats
    {
        // Indexed by a cell's "s" value, so the order of the entries is their meaning.
        QVector<int> formatOfStyle;
        // Holds only the formats the workbook defines itself; for a built-in id the lookup gives
        // an empty code and the id alone has to decide.
        QHash<int, QString> codes;
        bool date1904 = false;

        bool isDate(int style) const
        {
            // A style outside the list is treated as format 0, the general format.
            const int format = formatOfStyle.value(style, 0);
            return sheetdates::isDateFormat(format, codes.value(format));
        }
    };

    void readStyles(const QByteArray &xml, NumberFormats *formats)
    {
        QXmlStreamReader r(xml);
        bool inCellFormats = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == QLatin1String("numFmt")) {
                    formats->codes.insert(r.attributes().value(QStringLiteral("numFmtId")).toInt(),
                        r.attributes().value(QStringLiteral("formatCode")).toString());
                } else if (r.name() == QLatin1String("cellXfs")) {
                    // "xf" elements also occur in cellStyleXfs. Counting those would shift the
                    // positions in formatOfStyle, and cells would be given the wrong format.
                    inCellFormats = true;
                } else if (r.name() == QLatin1String("xf") && inCellFormats) {
                    formats->formatOfStyle.append(r.attributes().value(QStringLiteral("numFmtId")).toInt());
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
                inCellFormats = false;
            }
        }
    }

    // A workbook without the element or the attribute uses the 1900 date system, hence false.
    bool readDateSystem(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("workbookPr"))
                return isTrue(r.attributes().value(QStringLiteral("date1904")));
        }
        return false;
    }

    // A number cell as its format shows it: a date in the records' form,
    // any other number as typed.
    QString numberCellText(const QString &text, int style, const NumberFormats &formats)
    {
        bool ok = false;
        const double value = text.toDouble(&ok);
        // The original text is returned, not the parsed number, so a long number such as
        // 13800000000 is not reformatted on the way.
        if (!ok || !formats.isDate(style))
            return text;
        const QString date = sheetdates::wireText(value, formats.date1904);
        // A value that cannot be shown as a date stays as typed and is not lost.
        return date.isEmpty() ? text : date;
    }

    // Cells refer to these strings by position, so each "si" adds exactly one entry, even an empty
    // one. Formatted text is split over several "t" elements, which are joined here.
    QStringList sharedStrings(const QByteArray &xml)
    {
        QStringList strings;
        QXmlStreamReader r(xml);
        QString current;
        bool inItem = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (r.isStartElement() && r.name() == QLatin1String("t") && inItem) {
                current += r.readElementText();
            } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
                inItem = false;
                strings.append(current);
            }
        }
        return strings;
    }

} // namespace

// The order is shared with the import: readExcelFile compares it with the uploaded header, and
// sheetCustomer assigns its keys by the same positions.
QStringList templateColumns()
{
    return {QStringLiteral("客户名称"), QStringLiteral("电话"), QStringLiteral("其他号码"),
        QStringLiteral("微信"), QStringLiteral("邮箱"), QStringLiteral("区域（省/直辖市）"),
        QStringLiteral("详细地址"), QStringLiteral("渠道来源"), QStringLiteral("留言时间"),
        QStringLiteral("留言内容")};
}

QByteArray writeSheet(const QList<QStringList> &rows)
{
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    const bool ok = addPart(zip, QStringLiteral("[Content_Types].xml"), kContentTypes)
        && addPart(zip, QStringLiteral("_rels/.rels"), kRootRels)
        && addPart(zip, QStringLiteral("xl/workbook.xml"), QByteArray(kWorkbook))
        && addPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels)
        && addPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows));
    // Closing writes the archive's directory, so the buffer is complete only after this and must
    // not be read earlier.
    zip.close();
    return ok ? buffer.data() : QByteArray();
}

const char kXlsType[] = "application/vnd.ms-excel";

QByteArray writeXls(const QList<QStringList> &rows)
{
    return xlsworkbook::write(rows, QStringLiteral("客户"));
}

DevReply xlsExport(const QList<QStringList> &rows, const QString &sheetName)
{
    // The rows include the header, so the message takes one off both numbers to speak of records
    // alone.
    if (rows.size() > xlsworkbook::kMaxRows)
        return DevReply::error(devcode::kFailed,
            QStringLiteral(
                "要导出的数据有%1条，超过了Excel表格（.xls）一张表最多%2条的上限，请缩小范围后分批导出")
                .arg(rows.size() - 1)
                .arg(xlsworkbook::kMaxRows - 1));
    return DevReply::bytes(xlsworkbook::write(rows, sheetName), kXlsType);
}

bool readSheet(const QByteArray &bytes, QList<QStringList> *rows)
{
    // The content decides the format, not a file name, which this function never sees.
    if (compounddocument::isCompoundDocument(bytes))
        return xlsworkbook::read(bytes, rows);
    // QBuffer needs an array it may modify, so the constant input is copied first.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    QByteArray sheet;
    if (!readPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), &sheet))
        return false;
    QByteArray shared;
    // The shared strings are optional: files from writeSheet have none and carry their text in the
    // cells.
    const QStringList strings = readPart(zip, QStringLiteral("xl/sharedStrings.xml"), &shared)
        ? sharedStrings(shared)
        : QStringList();
    NumberFormats formats;
    QByteArray part;
    if (readPart(zip, QStringLiteral("xl/styles.xml"), &part))
        readStyles(part, &formats);
    if (readPart(zip, QStringLiteral("xl/workbook.xml"), &part))
        formats.date1904 = readDateSystem(part);
    zip.close();

    // A failure to unpack returns before this point and leaves the caller's list as it was.
    rows->clear();
    QXmlStreamReader r(sheet);
    // Keyed by column because a file may leave out empty cells; the gaps are filled when the row
    // ends.
    QMap<int, QString> row;
    int column = -1;
    QString type;
    int style = 0;
    bool inRow = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("row")) {
                row.clear();
                inRow = true;
            } else if (r.name() == QLatin1String("c") && inRow) {
                column = columnOf(r.attributes().value(QStringLiteral("r")));
                // A cell without a usable reference is placed after the last column that has text
                // so far.
                if (column < 0)
                    column = row.isEmpty() ? 0 : row.lastKey() + 1;
                type = r.attributes().value(QStringLiteral("t")).toString();
                style = r.attributes().value(QStringLiteral("s")).toInt();
            } else if ((r.name() == QLatin1String("v") || r.name() == QLatin1String("t")) && column >= 0) {
                const bool value = r.name() == QLatin1String("v");
                const QString text = r.readElementText();
                // The cell holds an index into the shared strings; one past the end gives an empty
                // text.
                if (type == QLatin1String("s")) {
                    row[column] += strings.value(text.toInt());
                } else if (value && (type.isEmpty() || type == QLatin1String("n"))) {
                    row[column] += numberCellText(text, style, formats);
                } else if (value && type == QLatin1String("d")) {
                    const QString date = sheetdates::wireTextOfIso(text);
                    row[column] += date.isEmpty() ? text : date;
                } else {
                    // Inline strings, formula texts and the remaining types are taken as they
                    // stand. Appending joins inline text that is split over several "t" elements.
                    row[column] += text;
                }
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("c")) {
                // Outside a cell the column is -1, so stray "v" or "t" elements are ignored.
                column = -1;
            } else if (r.name() == QLatin1String("row")) {
                QStringList cells;
                // The row reaches to its last filled column: with text in A and C only, it has
                // three cells and the second is empty. Trailing blanks are absent, so callers must
                // expect rows of different lengths.
                const int width = row.isEmpty() ? 0 : row.lastKey() + 1;
                for (int c = 0; c < width; ++c)
                    cells.append(row.value(c).trimmed());
                rows->append(cells);
                inRow = false;
            }
        }
    }
    // After an XML error the list may already hold the rows read before it, so the result has to
    // be checked first.
    return !r.hasError();
}

} // namespace salesexcel
