/*
 * Writes rows of text as a BIFF8 workbook with one worksheet, and reads the first worksheet of
 * such a workbook back as rows of text. The record stream lies inside a compound document: first
 * the workbook's globals, with the shared texts and the cell formats, then the sheet, whose cells
 * refer to both by index. The writer therefore gathers the texts before it writes a record, and
 * fills in the sheet's position once it is known. The reader has to finish the globals before it
 * can turn the sheet's cells into text; it joins continued records first and then reads strings
 * across the joins. When reading fails, the caller's rows are left untouched.
 */
#include <devservice/server/handlers/xlsworkbook.h>

#include <devservice/server/handlers/compounddocument.h>
#include <devservice/server/handlers/littleendian.h>
#include <devservice/server/handlers/sheetdates.h>

#include <QHash>
#include <QMap>
#include <QVector>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace xlsworkbook {

namespace {

    const QString kWorkbookStream = QStringLiteral("Workbook");

    // --- BIFF8 records

    enum RecordType : quint16 {
        // The file format fixes these numbers. Some are only written here, such as kFont and kRow,
        // others only read, such as kRk and kFormula.
        kBof = 0x0809,
        kEof = 0x000A,
        kCodePage = 0x0042,
        kWindow1 = 0x003D,
        kFont = 0x0031,
        kXf = 0x00E0,
        kStyle = 0x0293,
        kBoundSheet = 0x0085,
        kSst = 0x00FC,
        kExtSst = 0x00FF,
        kContinue = 0x003C,
        kDimensions = 0x0200,
        kRow = 0x0208,
        kLabelSst = 0x00FD,
        kWindow2 = 0x023E,
        kLabel = 0x0204,
        kRString = 0x00D6,
        kNumber = 0x0203,
        kRk = 0x027E,
        kMulRk = 0x00BD,
        kFormula = 0x0006,
        kString = 0x0207,
        kBoolErr = 0x0205,
        kFilePass = 0x002F,
        kFormat = 0x041E,
        kDateMode = 0x0022,
    };
    constexpr quint16 kBiff8 = 0x0600;
    constexpr quint16 kGlobalsKind = 0x0005;
    constexpr quint16 kWorksheetKind = 0x0010;
    // The limit counts a record's data without its four-byte head. The writer splits the string
    // table at it, and the reader takes a greater length as a broken record.
    constexpr int kMaxRecordData = 8224;
    constexpr quint16 kCellFormat = 15; // the first cell format after the fifteen styles
    // These are bits of the flags byte behind a string's count. The wide bit also stands alone in
    // the byte that opens a part in which characters go on.
    constexpr quint8 kWideChars = 0x01;
    constexpr quint8 kExtendedString = 0x04;
    constexpr quint8 kRichString = 0x08;

    void put8(QByteArray &out, quint8 value)
    {
        out.append(char(value));
    }

    using littleendian::get16;
    using littleendian::get32;
    using littleendian::put16;
    using littleendian::put32;
    using littleendian::set32;

    // Writes the bare characters; the count and the flags have to be in place already.
    void putWide(QByteArray &out, const QString &text)
    {
        for (const QChar c : text)
            put16(out, c.unicode());
    }

    // A string of at most 255 characters with a one-byte count, in UTF-16.
    void putShortString(QByteArray &out, const QString &text)
    {
        // The cut keeps the count within its one byte. The length 300 would otherwise be stored as
        // 44, and a reader would take the remaining characters for the next fields.
        const QString cut = text.left(255);
        put8(out, quint8(cut.size()));
        put8(out, kWideChars);
        putWide(out, cut);
    }

    // The length goes in as it is and nothing is split here, so the data must not exceed
    // kMaxRecordData. The 16 bytes from bof, for example, take 20 bytes in the stream.
    void putRecord(QByteArray &stream, quint16 type, const QByteArray &data)
    {
        put16(stream, type);
        put16(stream, quint16(data.size()));
        stream += data;
    }

    // Opens the globals and the sheet alike; only the kind differs. Version and kind come first,
    // where read and readSheet check them.
    QByteArray bof(quint16 kind)
    {
        QByteArray data;
        put16(data, kBiff8);
        put16(data, kind);
        put16(data, 0x0DBB); // build
        put16(data, 0x07CC); // year
        put32(data, 0); // file history
        put32(data, 0x00000006); // the lowest version that reads it
        return data;
    }

    // One font, the one every format below names.
    QByteArray font()
    {
        // The fields are found by their place, so even the zero ones have to stay, in this order.
        QByteArray data;
        put16(data, 220); // 11 points, in twentieths
        put16(data, 0);
        put16(data, 0x7FFF); // the window text colour
        put16(data, 400); // regular weight
        put16(data, 0);
        put8(data, 0);
        put8(data, 0);
        put8(data, 134); // the Chinese character set
        put8(data, 0);
        putShortString(data, QStringLiteral("宋体"));
        return data;
    }

    // The fifteen style formats and the one cell format the workbook needs;
    // the styles after the first say which of their attributes they leave
    // to the cell.
    QByteArray format(quint16 index, quint16 fontIndex)
    {
        const bool style = index < kCellFormat;
        QByteArray data;
        put16(data, fontIndex);
        put16(data, 0); // general number format
        // The upper twelve bits name the parent: 0xFFF in 0xFFF5 means none, and 0 in 0x0001 is
        // the first style. The lowest bit is the lock, and the bit worth 4 marks a style.
        put16(data, style ? 0xFFF5 : 0x0001); // locked; a style has no parent
        put8(data, 0x20); // bottom aligned
        put8(data, 0);
        put8(data, 0);
        put8(data, style && index != 0 ? 0xF4 : 0x00);
        put32(data, 0);
        put32(data, 0);
        put16(data, 0x20C0); // automatic pattern colours
        return data;
    }

    QByteArray window1()
    {
        QByteArray data;
        put16(data, 0);
        put16(data, 0);
        put16(data, 0x3A5C);
        put16(data, 0x23BE);
        put16(data, 0x0038); // scroll bars and sheet tabs shown
        put16(data, 0);
        put16(data, 0);
        put16(data, 1);
        put16(data, 0x0258);
        return data;
    }

    QByteArray window2()
    {
        QByteArray data;
        put16(data, 0x06B6); // grid, headers, zeros, outline; selected and shown
        put16(data, 0);
        put16(data, 0);
        put16(data, 0x0040);
        put16(data, 0);
        put16(data, 0);
        put16(data, 0);
        put32(data, 0);
        return data;
    }

    // The shared string table split into records of the format's size: a
    // string's head never splits, and its characters go on in the next
    // record behind a byte that says they are UTF-16 again.
    struct StringTable
    {
        // The first becomes the SST record and the others the CONTINUE records behind it.
        QList<QByteArray> records;
        // The offsets count within a record's data; write adds the record's place in the stream
        // and the four bytes of its head.
        QList<QPair<int, int>> buckets; // record and offset of every bucket's first string
        int perBucket = 8;
    };

    // `references` counts the cells that use the table, repeats included, while the list holds
    // each text once: two cells with the same text make two references and one string.
    StringTable stringTable(const QStringList &strings, quint32 references)
    {
        StringTable table;
        // Keeps the index to at most 128 buckets, so that it fits in one record. Up to 1024
        // strings go by eights; 5000 strings give (5000 + 127) / 128 = 40 to a bucket, or 125
        // buckets.
        table.perBucket = qMax(8, (strings.size() + 127) / 128);
        QByteArray current;
        put32(current, references);
        put32(current, quint32(strings.size()));
        for (int i = 0; i < strings.size(); ++i) {
            const QString &text = strings.at(i);
            // Three bytes of head and two for a first character have to fit. At 8219 bytes they
            // just do; at 8220 they would reach 8225, so the string starts a new record. That
            // record begins directly with the head, since the width byte belongs only before
            // continued characters.
            if (current.size() + 5 > kMaxRecordData) {
                table.records << current;
                current.clear();
            }
            // Noted after a possible change of record, so that the bucket points at the record the
            // string really starts in.
            if (i % table.perBucket == 0)
                table.buckets << qMakePair(table.records.size(), current.size());
            put16(current, quint16(text.size()));
            put8(current, kWideChars);
            int at = 0;
            while (at < text.size()) {
                // Counts in UTF-16 units, and the division drops an odd byte of room. A first text
                // of 10000 units starts behind 11 bytes, so 4106 units go in the first record,
                // 4111 behind the width byte of the second and 1783 in the third.
                int n = qMin((kMaxRecordData - current.size()) / 2, text.size() - at);
                // A character of two UTF-16 units stays in one record.
                if (n > 0 && at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
                    --n;
                // Either no unit fits any more, or only the first half of a pair would. The new
                // record has room for both halves, so the loop moves on.
                if (n == 0) {
                    table.records << current;
                    current.clear();
                    put8(current, kWideChars);
                    continue;
                }
                putWide(current, text.mid(at, n));
                at += n;
            }
        }
        // The last record is still open here. With no strings at all it holds just the two counts.
        table.records << current;
        return table;
    }

    // --- reading BIFF8 records

    // A record with the CONTINUE records that follow it, each one's data a part.
    struct Record
    {
        quint16 type = 0;
        QList<QByteArray> parts;
        // Enough for the fixed fields at a record's start. A string may run on into later parts
        // and has to be read with PartsCursor. The reference is good only until the record is read
        // into again.
        const QByteArray &data() const { return parts.first(); }
    };

    class RecordReader
    {
    public:
        RecordReader(const QByteArray &stream, int at)
            : m_stream(stream)
            , m_at(at)
        {
        }
        // False at the end of the stream or on a record cut short.
        bool next(Record *record)
        {
            int length = 0;
            if (!header(&record->type, &length))
                return false;
            record->parts = {m_stream.mid(m_at + 4, length)};
            m_at += 4 + length;
            quint16 type = 0;
            // header only looks and doesn't move m_at, so a record of another type stays for the
            // next call. A broken record behind this one ends the joining too, and is reported by
            // the next call.
            while (header(&type, &length) && type == kContinue) {
                record->parts.append(m_stream.mid(m_at + 4, length));
                m_at += 4 + length;
            }
            return true;
        }

    private:
        bool header(quint16 *type, int *length) const
        {
            if (m_at < 0 || m_at + 4 > m_stream.size())
                return false;
            *type = get16(m_stream, m_at);
            *length = get16(m_stream, m_at + 2);
            // The whole data has to lie inside the stream, so the slices taken in next have their
            // full length.
            return *length <= kMaxRecordData && m_at + 4 + *length <= m_stream.size();
        }
        // Held by reference, so the stream has to outlive the reader.
        const QByteArray &m_stream;
        int m_at;
    };

    // Reads across a record's parts. Raw bytes simply go on in the next
    // part; characters going on in the next part are preceded there by a
    // byte saying whether they are one or two bytes wide.
    class PartsCursor
    {
    public:
        // `at` steps over fixed fields in the first part. Nothing is read yet, so a caller may
        // still check the record's size after making the cursor.
        PartsCursor(const QList<QByteArray> &parts, int at = 0)
            : m_parts(parts)
            , m_pos(at)
        {
        }
        // Without `out` the bytes are only skipped. On failure the cursor has already moved, so
        // reading can't be taken up again.
        bool bytes(int n, QByteArray *out = nullptr)
        {
            while (n > 0) {
                // The change of part waits until more is wanted. A read that stops exactly at a
                // part's end stays there, which lets chars see the join and take the width byte.
                if (m_pos >= m_parts.at(m_part).size() && !nextPart())
                    return false;
                const int take = qMin(n, m_parts.at(m_part).size() - m_pos);
                if (out)
                    out->append(m_parts.at(m_part).mid(m_pos, take));
                m_pos += take;
                n -= take;
            }
            return true;
        }
        bool u8(quint8 *value)
        {
            QByteArray b;
            if (!bytes(1, &b))
                return false;
            *value = quint8(b.at(0));
            return true;
        }
        // Going through bytes puts together a value whose two bytes lie in different parts.
        bool u16(quint16 *value)
        {
            QByteArray b;
            if (!bytes(2, &b))
                return false;
            *value = get16(b, 0);
            return true;
        }
        bool u32(quint32 *value)
        {
            QByteArray b;
            if (!bytes(4, &b))
                return false;
            *value = get32(b, 0);
            return true;
        }
        // `count` is in characters, not bytes, and `wide` holds only until the next part. Of ten
        // wide characters with six bytes left, three are read here and seven from the next part,
        // which may store them in one byte each.
        bool chars(int count, bool wide, QString *out)
        {
            while (count > 0) {
                if (m_pos >= m_parts.at(m_part).size()) {
                    if (!nextPart() || m_parts.at(m_part).isEmpty())
                        return false;
                    wide = quint8(m_parts.at(m_part).at(0)) & kWideChars;
                    m_pos = 1;
                }
                const QByteArray &part = m_parts.at(m_part);
                const int width = wide ? 2 : 1;
                // None left to take means a wide character has been cut in half by the end of a
                // part, and the string is refused.
                const int n = qMin(count, (part.size() - m_pos) / width);
                if (n == 0)
                    return false;
                // A one-byte character is the low byte of its UTF-16 unit, so 0xE9 becomes é. The
                // cast to quint8 keeps bytes above 0x7F from turning negative.
                for (int i = 0; i < n; ++i, m_pos += width)
                    out->append(wide ? QChar(get16(part, m_pos)) : QChar(quint8(part.at(m_pos))));
                count -= n;
            }
            return true;
        }
        // A string of the string table or of a cell: a count of `countBytes`,
        // flags, then, as the flags say, runs of formatting and further data
        // behind the characters.
        bool string(int countBytes, QString *out)
        {
            quint16 count = 0;
            quint8 count8 = 0;
            quint8 flags = 0;
            if ((countBytes == 2 ? !u16(&count) : !u8(&count8)) || !u8(&flags))
                return false;
            if (countBytes == 1)
                count = count8;
            // When present, both sizes stand before the characters, the runs first, though the
            // data they measure comes after the characters.
            quint16 runs = 0;
            quint32 extra = 0;
            if ((flags & kRichString) && !u16(&runs))
                return false;
            if ((flags & kExtendedString) && !u32(&extra))
                return false;
            out->clear();
            // The four bytes of each run and the further data are skipped, or the next string
            // would be read from the wrong place. A size greater than all the parts could hold is
            // refused before it is turned into an int.
            return chars(count, flags & kWideChars, out) && bytes(4 * runs)
                && (extra <= quint32(kMaxRecordData) * quint32(m_parts.size()) && bytes(int(extra)));
        }

    private:
        bool nextPart()
        {
            if (m_part + 1 >= m_parts.size())
                return false;
            ++m_part;
            m_pos = 0;
            return true;
        }
        const QList<QByteArray> &m_parts;
        int m_part = 0;
        int m_pos;
    };

    // The lowest two bits are flags and the other thirty hold the number. 0xC0E7 has both set: its
    // upper bits are the whole number 12345, and divided by 100 that gives 123.45.
    double rkValue(quint32 rk)
    {
        double value = 0;
        if (rk & 0x02) {
            // The shift is made on a signed number, so negatives survive: 0xFFFFFFFE gives -1.
            value = double(qint32(rk) >> 2);
        } else {
            // The thirty bits are the top of a double whose remaining bits are zero, so 0x3FF00000
            // gives 1.
            const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
            std::memcpy(&value, &bits, sizeof value);
        }
        return (rk & 0x01) ? value / 100 : value;
    }

    // A number as a person typed it: whole numbers (a phone number) without
    // a fraction or an exponent.
    QString numberText(double value)
    {
        // Infinity and NaN are sorted out first, and the bound keeps the number well within qint64
        // and within the range where a double holds whole numbers exactly.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        // Fifteen digits hide the rounding of binary fractions: the sum of 0.1 and 0.2 comes out
        // as 0.3.
        return QString::number(value, 'g', 15);
    }

    // What the workbook's globals say of its numbers: the number format of
    // each cell format, the codes of the formats it defines, and its date
    // system.
    struct NumberFormats
    {
        // Indexed by the order in which the XF records stand in the globals, which is how cells
        // name their format.
        QVector<quint16> formatOfXf;
        QHash<quint16, QString> codes;
        bool date1904 = false;

        // A cell's number as its format shows it: a date as the customer
        // records keep dates, any other number as typed.
        QString text(quint16 xf, double value) const
        {
            // A cell naming a format that isn't there is shown as a plain number, and so is one
            // whose date text comes back empty.
            if (xf < formatOfXf.size()) {
                const quint16 format = formatOfXf.at(xf);
                if (sheetdates::isDateFormat(format, codes.value(format))) {
                    const QString date = sheetdates::wireText(value, date1904);
                    if (!date.isEmpty())
                        return date;
                }
            }
            return numberText(value);
        }
    };

    class SheetCells
    {
    public:
        // Cells beyond the limits are dropped, and a later text for the same cell replaces the
        // earlier. Only the upper bounds are tested; callers check the record's size first, so
        // that no negative row or column gets here.
        void set(int row, int column, const QString &text)
        {
            if (row < kMaxRows && column < kMaxColumns)
                m_cells[row][column] = text;
        }
        // Fills the gaps so that list positions equal sheet positions, each row ending at its own
        // last cell. Cells at row 0, column 0 and at row 2, column 1 give a row of one text, an
        // empty row, and a row of two with the first one blank.
        QList<QStringList> rows() const
        {
            QList<QStringList> out;
            if (m_cells.isEmpty())
                return out;
            for (int r = 0; r <= m_cells.lastKey(); ++r) {
                const QMap<int, QString> row = m_cells.value(r);
                QStringList cells;
                const int width = row.isEmpty() ? 0 : row.lastKey() + 1;
                for (int c = 0; c < width; ++c)
                    cells.append(row.value(c).trimmed());
                out.append(cells);
            }
            return out;
        }

    private:
        QMap<int, QMap<int, QString>> m_cells;
    };

    // Cells refer to the texts by position, so the order has to be kept and a table that ends
    // early is refused as a whole. The reference count is read only to get past it.
    bool readStringTable(const Record &record, QStringList *strings)
    {
        PartsCursor cursor(record.parts);
        quint32 references = 0;
        quint32 unique = 0;
        if (!cursor.u32(&references) || !cursor.u32(&unique))
            return false;
        for (quint32 i = 0; i < unique; ++i) {
            QString text;
            if (!cursor.string(2, &text))
                return false;
            strings->append(text);
        }
        return true;
    }

    // The cells of the worksheet whose first record is at `at`.
    bool readSheet(const QByteArray &stream, int at, const QStringList &strings, const NumberFormats &formats,
        SheetCells *cells)
    {
        RecordReader records(stream, at);
        Record record;
        if (!records.next(&record) || record.type != kBof || record.data().size() < 4
            || get16(record.data(), 0) != kBiff8 || get16(record.data(), 2) != kWorksheetKind)
            return false;
        // The cell of a formula still waiting for its text, or -1. Records of other kinds between
        // the formula and its text leave it standing.
        int formulaRow = -1;
        int formulaColumn = -1;
        while (records.next(&record)) {
            const QByteArray &data = record.data();
            // Cell records begin with row and column. For other records these two values mean
            // nothing and aren't used.
            const int row = data.size() >= 4 ? get16(data, 0) : -1;
            const int column = data.size() >= 4 ? get16(data, 2) : -1;
            switch (record.type) {
            case kEof:
                return true;
            case kLabelSst:
                // Row, column and format take six bytes and the index four, hence ten. An index
                // beyond the table leaves the cell blank.
                if (data.size() >= 10 && get32(data, 6) < quint32(strings.size()))
                    cells->set(row, column, strings.at(int(get32(data, 6))));
                break;
            case kLabel:
            case kRString: {
                // Starts behind row, column and cell format. The least size of nine adds the
                // string's two-byte count and its flags.
                PartsCursor cursor(record.parts, 6);
                QString text;
                if (data.size() >= 9 && cursor.string(2, &text))
                    cells->set(row, column, text);
                break;
            }
            case kNumber:
                if (data.size() >= 14) {
                    double value = 0;
                    // Read as little-endian whatever the machine's own order, then copied bit by
                    // bit into the double.
                    const quint64 bits = qFromLittleEndian<quint64>(data.constData() + 6);
                    std::memcpy(&value, &bits, sizeof value);
                    cells->set(row, column, formats.text(get16(data, 4), value));
                }
                break;
            case kRk:
                if (data.size() >= 10)
                    cells->set(row, column, formats.text(get16(data, 4), rkValue(get32(data, 6))));
                break;
            // The last two bytes hold the last column and are kept out of the loop. An 18-byte
            // record has four bytes in front and two behind, which leaves two pairs of six, at
            // offsets 4 and 10.
            case kMulRk:
                // Pairs of format and number from the first column on.
                for (int i = 0, offset = 4; offset + 6 <= data.size() - 2; ++i, offset += 6)
                    cells->set(
                        row, column + i, formats.text(get16(data, offset), rkValue(get32(data, offset + 2))));
                break;
            case kBoolErr:
                // Byte 7 tells an error code from a truth value; a cell with an error stays blank.
                if (data.size() >= 8 && data.at(7) == 0)
                    cells->set(row, column, data.at(6) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case kFormula:
                formulaRow = -1;
                if (data.size() < 14)
                    break;
                // A result whose top two bytes are 0xFFFF would be a NaN as a double, so the
                // format uses that pattern for results that aren't numbers, and byte 6 then tells
                // the kind. Kinds other than text and truth value leave the cell blank.
                if (get16(data, 12) != 0xFFFF) {
                    double value = 0;
                    const quint64 bits = qFromLittleEndian<quint64>(data.constData() + 6);
                    std::memcpy(&value, &bits, sizeof value);
                    cells->set(row, column, formats.text(get16(data, 4), value));
                } else if (data.at(6) == 0) {
                    // The text of the result follows in a record of its own.
                    formulaRow = row;
                    formulaColumn = column;
                } else if (data.at(6) == 1) {
                    cells->set(row, column, data.at(8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                }
                break;
            case kString: {
                PartsCursor cursor(record.parts);
                QString text;
                // Text with no formula waiting for it is passed over, and the place is cleared
                // afterwards so that one formula takes one text.
                if (formulaRow >= 0 && cursor.string(2, &text))
                    cells->set(formulaRow, formulaColumn, text);
                formulaRow = -1;
                break;
            }
            default:
                break;
            }
        }
        // The records ran out before the sheet's end record, so the sheet counts as cut short.
        return false;
    }

} // namespace

// Rows and columns beyond the limits are left out and long texts are cut. Empty cells get no
// record, but the others keep their places.
QByteArray write(const QList<QStringList> &rows, const QString &sheetName)
{
    // Every text once in the shared table; cells name it by its index.
    QStringList strings;
    QHash<QString, quint32> indexOf;
    quint32 references = 0;
    const int rowCount = qMin(rows.size(), kMaxRows);
    int columnCount = 0;
    for (int r = 0; r < rowCount; ++r) {
        const QStringList &row = rows.at(r);
        // The widest row counts with its empty cells, for the sheet's dimensions.
        columnCount = qMax(columnCount, qMin(row.size(), kMaxColumns));
        for (int c = 0; c < row.size() && c < kMaxColumns; ++c) {
            const QString text = row.at(c).left(kMaxCellLength);
            if (text.isEmpty())
                continue;
            ++references;
            if (!indexOf.contains(text)) {
                indexOf.insert(text, quint32(strings.size()));
                strings.append(text);
            }
        }
    }

    QByteArray stream;
    putRecord(stream, kBof, bof(kGlobalsKind));
    QByteArray codePage;
    put16(codePage, 1200); // UTF-16
    putRecord(stream, kCodePage, codePage);
    putRecord(stream, kWindow1, window1());
    for (int i = 0; i < 4; ++i)
        putRecord(stream, kFont, font());
    // Cells name a format by its position, so the fifteen styles have to come first and the cell
    // format sixteenth, at index 15.
    for (quint16 i = 0; i <= kCellFormat; ++i)
        putRecord(stream, kXf, format(i, i == 1 || i == 2 ? 1 : i == 3 || i == 4 ? 2 : 0));
    QByteArray normal;
    put16(normal, 0x8000); // the built-in style "Normal" of the first format
    put8(normal, 0);
    put8(normal, 0xFF);
    putRecord(stream, kStyle, normal);
    // The sheet's position is the first field behind the record's four-byte head, so its place is
    // taken before the record is appended.
    const int sheetPosition = stream.size() + 4;
    QByteArray sheet;
    put32(sheet, 0); // where the sheet begins, once known
    put8(sheet, 0); // visible
    put8(sheet, 0); // a worksheet
    putShortString(sheet, sheetName.left(31));
    putRecord(stream, kBoundSheet, sheet);

    const StringTable table = stringTable(strings, references);
    // Bucket offsets are relative to their records; where each record starts is noted here to turn
    // them into stream positions.
    QList<int> recordStarts;
    for (int i = 0; i < table.records.size(); ++i) {
        recordStarts << stream.size();
        putRecord(stream, i == 0 ? kSst : kContinue, table.records.at(i));
    }
    QByteArray extSst;
    put16(extSst, quint16(table.perBucket));
    for (const auto &bucket : table.buckets) {
        // With the SST record at 2000, the first string lies behind the head and the two counts:
        // 2000 + 4 + 8 = 2012 in the stream, and 12 from the start of the record.
        put32(extSst, quint32(recordStarts.at(bucket.first) + 4 + bucket.second));
        put16(extSst, quint16(4 + bucket.second));
        put16(extSst, 0);
    }
    putRecord(stream, kExtSst, extSst);
    putRecord(stream, kEof, QByteArray());

    // The sheet's first record comes next, so the stream's present size is its position. No record
    // may be put in between.
    set32(stream, sheetPosition, quint32(stream.size()));
    putRecord(stream, kBof, bof(kWorksheetKind));
    QByteArray dimensions;
    put32(dimensions, 0);
    // The ends of the used range are one past the last row and column, so the plain counts fit.
    put32(dimensions, quint32(rowCount));
    put16(dimensions, 0);
    put16(dimensions, quint16(columnCount));
    put16(dimensions, 0);
    putRecord(stream, kDimensions, dimensions);
    // Rows in blocks of 32: the rows' records, then their cells.
    for (int first = 0; first < rowCount; first += 32) {
        const int last = qMin(first + 32, rowCount);
        for (int r = first; r < last; ++r) {
            if (rows.at(r).isEmpty())
                continue;
            QByteArray rowRecord;
            put16(rowRecord, quint16(r));
            put16(rowRecord, 0);
            put16(rowRecord, quint16(qMin(rows.at(r).size(), kMaxColumns)));
            put16(rowRecord, 0x00FF); // the default height
            put16(rowRecord, 0);
            put16(rowRecord, 0);
            put16(rowRecord, 0x0100);
            put16(rowRecord, kCellFormat);
            putRecord(stream, kRow, rowRecord);
        }
        for (int r = first; r < last; ++r) {
            const QStringList &row = rows.at(r);
            for (int c = 0; c < row.size() && c < kMaxColumns; ++c) {
                // Has to be the same cut as in the first pass: an uncut text wouldn't be found in
                // indexOf, and its cell would get index 0, the first string.
                const QString text = row.at(c).left(kMaxCellLength);
                if (text.isEmpty())
                    continue;
                QByteArray cell;
                put16(cell, quint16(r));
                put16(cell, quint16(c));
                put16(cell, kCellFormat);
                put32(cell, indexOf.value(text));
                putRecord(stream, kLabelSst, cell);
            }
        }
    }
    putRecord(stream, kWindow2, window2());
    putRecord(stream, kEof, QByteArray());
    return compounddocument::write(kWorkbookStream, stream);
}

// Takes the globals from the start of the stream up to their end record, then the first worksheet
// they list.
bool read(const QByteArray &bytes, QList<QStringList> *rows)
{
    QByteArray stream;
    if (!compounddocument::readStream(bytes, kWorkbookStream, &stream))
        return false;

    RecordReader records(stream, 0);
    Record record;
    if (!records.next(&record) || record.type != kBof || record.data().size() < 4
        || get16(record.data(), 0) != kBiff8 || get16(record.data(), 2) != kGlobalsKind)
        return false;
    QStringList strings;
    NumberFormats formats;
    // Wide enough for each 32-bit position, with -1 left over to mean that no worksheet has been
    // found.
    qint64 firstSheet = -1;
    bool ended = false;
    while (!ended && records.next(&record)) {
        switch (record.type) {
        case kFilePass:
            return false; // encrypted
        case kXf:
            if (record.data().size() >= 4)
                formats.formatOfXf.append(get16(record.data(), 2));
            break;
        case kFormat: {
            // Starts behind the format's two-byte number, under which the code is then filed.
            PartsCursor cursor(record.parts, 2);
            QString code;
            if (record.data().size() >= 5 && cursor.string(2, &code))
                formats.codes.insert(get16(record.data(), 0), code);
            break;
        }
        case kDateMode:
            formats.date1904 = record.data().size() >= 2 && get16(record.data(), 0) == 1;
            break;
        case kSst:
            if (!readStringTable(record, &strings))
                return false;
            break;
        case kBoundSheet:
            // Byte 5 is the sheet's kind, where write puts 0 for a worksheet, so other kinds are
            // passed over. The visibility in byte 4 isn't looked at, so a hidden worksheet counts
            // too.
            if (firstSheet < 0 && record.data().size() >= 6 && record.data().at(5) == 0)
                firstSheet = get32(record.data(), 0);
            break;
        case kEof:
            ended = true;
            break;
        default:
            break;
        }
    }
    SheetCells cells;
    // The position is checked against the stream before it is narrowed to int. Globals that stop
    // without their end record are refused even if a sheet was listed.
    if (!ended || firstSheet < 0 || firstSheet >= stream.size()
        || !readSheet(stream, int(firstSheet), strings, formats, &cells))
        return false;
    *rows = cells.rows();
    return true;
}

} // namespace xlsworkbook
