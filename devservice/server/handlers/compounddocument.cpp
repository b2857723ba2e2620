/*
 * Packs one named stream into an OLE compound file and reads a named stream back out of such a
 * file. Writing goes through document, which computes the sector layout first and then appends the
 * parts in exactly that order. Reading goes through Reader: open has to succeed first, as it
 * collects the sector table, the directory and the mini stream that stream then relies on. The
 * reader accepts more than the writer makes, such as 4096-byte sectors and small streams kept in
 * the mini stream. Sector numbers found in a file are compared with its sector count before the
 * sector is fetched.
 */
#include <devservice/server/handlers/compounddocument.h>
#include <devservice/server/handlers/littleendian.h>

#include <QList>
#include <QVector>
#include <QtEndian>

namespace compounddocument {

namespace {

    // The marks that stand in the sector table in place of a next sector number. kNoStream has the
    // same value as kFreeSector but is used for the links between directory entries.
    constexpr quint32 kFreeSector = 0xFFFFFFFFu;
    constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
    constexpr quint32 kFatSector = 0xFFFFFFFDu;
    constexpr quint32 kDifatSector = 0xFFFFFFFCu;
    constexpr quint32 kNoStream = 0xFFFFFFFFu;
    constexpr int kHeaderSize = 512;
    constexpr int kHeaderDifatEntries = 109;
    constexpr int kSectorSize = 512; // the sectors this writer uses (version 3)
    constexpr int kDirectoryEntrySize = 128;
    constexpr int kMaxNameUnits = 31;
    constexpr quint32 kMiniStreamCutoff = 4096;
    constexpr int kMiniSectorSize = 64;
    constexpr quint8 kStreamObject = 2;
    constexpr quint8 kRootObject = 5;
    const QByteArray kSignature = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

    using littleendian::get16;
    using littleendian::get32;
    using littleendian::put16;
    using littleendian::put32;
    using littleendian::set16;
    using littleendian::set32;

    // Fills one entry at the format's fixed offsets: name, its length at 64, type at 66, sibling
    // links at 68 and 72, child at 76, start sector at 116 and size at 120. Longer names are cut
    // to 31 units.
    QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
    {
        QByteArray entry(kDirectoryEntrySize, '\0');
        // The name field holds 32 UTF-16 units with the closing zero.
        const int length = qMin(name.size(), kMaxNameUnits);
        for (int i = 0; i < length; ++i)
            set16(entry, 2 * i, name.at(i).unicode());
        // Counted in bytes and with the closing zero: a name of 4 units gives (4 + 1) * 2 = 10.
        set16(entry, 64, quint16((length + 1) * 2));
        entry[66] = char(type);
        entry[67] = 1; // black, in the directory's tree of one
        set32(entry, 68, kNoStream);
        set32(entry, 72, kNoStream);
        set32(entry, 76, child);
        set32(entry, 116, start);
        set32(entry, 120, size);
        return entry;
    }

    // The links cannot stay zero, because 0 is the number of a real entry, the root.
    QByteArray unusedDirectoryEntry()
    {
        QByteArray entry(kDirectoryEntrySize, '\0');
        set32(entry, 68, kNoStream);
        set32(entry, 72, kNoStream);
        set32(entry, 76, kNoStream);
        return entry;
    }

    // The document: the stream's sectors, one directory sector, the sector
    // table and, past 109 table sectors, the sectors that list them. The
    // stream is kept at the size above which a stream needs no mini stream.
    QByteArray document(const QString &streamName, QByteArray workbook)
    {
        // The padding becomes part of the stream: 1000 bytes are stored as 4096, and the directory
        // entry gives 4096 as the size, so a reader gets the zeros too.
        if (workbook.size() < int(kMiniStreamCutoff))
            workbook.append(QByteArray(int(kMiniStreamCutoff) - workbook.size(), '\0'));
        const int entriesPerSector = kSectorSize / 4;
        const int streamSectors = (workbook.size() + kSectorSize - 1) / kSectorSize;
        int fatSectors = 0;
        int difatSectors = 0;
        // The sector table also describes its own sectors, so its size is repeated until it no
        // longer changes. With 127 stream sectors the first pass counts 128 sectors and needs 1
        // table sector, the second counts 129 and needs 2, and the third counts 130, still needs 2
        // and stops.
        for (;;) {
            const int sectors = streamSectors + 1 + fatSectors + difatSectors;
            const int fat = (sectors + entriesPerSector - 1) / entriesPerSector;
            // A list sector holds 127 table sector numbers and one link, hence the division by one
            // less than the entries. 110 table sectors need one list sector, 236 still one, and
            // 237 need two.
            const int difat = fat > kHeaderDifatEntries
                ? (fat - kHeaderDifatEntries + entriesPerSector - 2) / (entriesPerSector - 1)
                : 0;
            if (fat == fatSectors && difat == difatSectors)
                break;
            fatSectors = fat;
            difatSectors = difat;
        }
        // These positions must match the order in which the parts are appended below; moving one
        // part means changing both.
        const quint32 directorySector = quint32(streamSectors);
        const quint32 firstFat = directorySector + 1;
        const quint32 firstDifat = firstFat + quint32(fatSectors);

        // Entries past the last used sector keep the free mark, as the table always fills whole
        // sectors.
        QVector<quint32> fat(fatSectors * entriesPerSector, kFreeSector);
        // Each stream sector points to the one after it. With 8 sectors, entries 0 to 6 hold 1 to
        // 7 and entry 7 ends the chain.
        for (int i = 0; i < streamSectors; ++i)
            fat[i] = i + 1 == streamSectors ? kEndOfChain : quint32(i + 1);
        fat[int(directorySector)] = kEndOfChain;
        for (int i = 0; i < fatSectors; ++i)
            fat[int(firstFat) + i] = kFatSector;
        for (int i = 0; i < difatSectors; ++i)
            fat[int(firstDifat) + i] = kDifatSector;

        // The order and width of these fields fix their offsets, which Reader::open reads back by
        // number, for example the table sector count at 44 and the directory at 48. The fields
        // take 76 bytes, and 109 list entries of 4 bytes fill up the 512.
        QByteArray out = kSignature;
        out.append(QByteArray(16, '\0'));
        put16(out, 0x003E);
        put16(out, 0x0003);
        put16(out, 0xFFFE);
        put16(out, 9); // 512-byte sectors
        put16(out, 6); // 64-byte mini sectors
        out.append(QByteArray(6, '\0'));
        put32(out, 0);
        put32(out, quint32(fatSectors));
        put32(out, directorySector);
        put32(out, 0);
        put32(out, kMiniStreamCutoff);
        // There is no mini table, so its chain ends at once and its sector count is 0.
        put32(out, kEndOfChain);
        put32(out, 0);
        put32(out, difatSectors ? firstDifat : kEndOfChain);
        put32(out, quint32(difatSectors));
        for (int i = 0; i < kHeaderDifatEntries; ++i)
            put32(out, i < fatSectors ? firstFat + quint32(i) : kFreeSector);

        out += workbook;
        // Fills the last stream sector, so that the directory starts on a sector boundary: 5000
        // bytes take 10 sectors and get 120 zeros.
        out.append(QByteArray(streamSectors * kSectorSize - workbook.size(), '\0'));
        // Child 1 is the stream's entry, written right after the root. The root has no mini
        // stream, hence the ended chain and size 0.
        out += directoryEntry(QStringLiteral("Root Entry"), kRootObject, 1, kEndOfChain, 0);
        out += directoryEntry(streamName, kStreamObject, kNoStream, 0, quint32(workbook.size()));
        // Four entries of 128 bytes make the one directory sector of 512.
        out += unusedDirectoryEntry();
        out += unusedDirectoryEntry();
        for (const quint32 entry : qAsConst(fat))
            put32(out, entry);
        // The header has listed the first 109 table sectors, so the list sectors go on from there.
        int listed = kHeaderDifatEntries;
        for (int d = 0; d < difatSectors; ++d) {
            for (int i = 0; i < entriesPerSector - 1; ++i, ++listed)
                put32(out, listed < fatSectors ? firstFat + quint32(listed) : kFreeSector);
            put32(out, d + 1 < difatSectors ? firstDifat + quint32(d + 1) : kEndOfChain);
        }
        return out;
    }

    // Holds one opened document. stream only gives meaningful results after open has returned
    // true, and open appends to the lists, so each document needs a Reader of its own.
    class Reader
    {
    public:
        bool open(const QByteArray &bytes);
        bool stream(const QString &name, QByteArray *out) const;

    private:
        struct Entry
        {
            QString name;
            quint8 type = 0;
            quint32 start = 0;
            quint32 size = 0;
        };
        // The sectors of a chain; false when it leaves the table, loops or
        // ends on anything but its end mark.
        static bool chain(const QVector<quint32> &table, quint32 start, QVector<quint32> *out);
        QByteArray sector(quint32 index) const
        {
            // The header takes up one whole sector, hence the + 1: sector 0 starts at byte 512, or
            // at 4096 with large sectors. The last sector of a cut file comes back shorter.
            return m_bytes.mid(int(index + 1) * m_sectorSize, m_sectorSize);
        }
        bool readChain(quint32 start, quint32 size, QByteArray *out) const;

        QByteArray m_bytes;
        int m_sectorSize = kSectorSize;
        quint32 m_sectorCount = 0;
        quint32 m_miniCutoff = kMiniStreamCutoff;
        QVector<quint32> m_fat;
        QVector<quint32> m_miniFat;
        QByteArray m_miniStream;
        QList<Entry> m_entries;
    };

    bool Reader::chain(const QVector<quint32> &table, quint32 start, QVector<quint32> *out)
    {
        out->clear();
        // A chain without repeats cannot have more sectors than the table has entries, so reaching
        // that length means a loop. With 4 entries, 0 to 1 and back to 0 stops after four steps. A
        // start that is already the end mark gives an empty chain and true.
        for (quint32 at = start; at != kEndOfChain;) {
            if (at >= quint32(table.size()) || out->size() >= table.size())
                return false;
            out->append(at);
            at = table.at(int(at));
        }
        return true;
    }

    bool Reader::readChain(quint32 start, quint32 size, QByteArray *out) const
    {
        QVector<quint32> sectors;
        // The chain may be longer than the size needs, but not shorter. The product is taken in 64
        // bits so that it cannot overflow.
        if (!chain(m_fat, start, &sectors) || qint64(sectors.size()) * m_sectorSize < qint64(size))
            return false;
        out->clear();
        for (const quint32 index : qAsConst(sectors)) {
            if (index >= m_sectorCount)
                return false;
            out->append(sector(index));
            if (out->size() >= int(size))
                break;
        }
        out->truncate(int(size));
        // The length can still fall short when the last sector is cut off by the end of the file.
        return out->size() == int(size);
    }

    bool Reader::open(const QByteArray &bytes)
    {
        if (bytes.size() < kHeaderSize || !bytes.startsWith(kSignature) || get16(bytes, 28) != 0xFFFE)
            return false;
        const quint16 shift = get16(bytes, 30);
        // Only sectors of 512 (shift 9) and 4096 bytes (shift 12) are taken. The mini sector shift
        // must be 6, as stream works with a fixed 64 bytes.
        if ((shift != 9 && shift != 12) || get16(bytes, 32) != 6)
            return false;
        m_bytes = bytes;
        m_sectorSize = 1 << shift;
        // Counts the sectors after the header, a partial last one included: 5632 bytes in sectors
        // of 512 give 10, and 5000 bytes give 9.
        m_sectorCount = quint32((bytes.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize);
        const quint32 fatSectors = get32(bytes, 44);
        const quint32 firstDirectory = get32(bytes, 48);
        m_miniCutoff = get32(bytes, 56);
        const quint32 firstMiniFat = get32(bytes, 60);
        quint32 difat = get32(bytes, 68);
        // A table cannot have more sectors than the file, and this bounds the loops that follow.
        if (fatSectors > m_sectorCount)
            return false;

        // Where the sector table lies: in the header, then in a chain of
        // sectors each ending with the next one's number.
        QVector<quint32> fatList;
        for (int i = 0; i < kHeaderDifatEntries && quint32(fatList.size()) < fatSectors; ++i)
            fatList.append(get32(bytes, 76 + 4 * i));
        const int perSector = m_sectorSize / 4;
        // The counter ends the walk when the list sectors link back to one another.
        for (quint32 seen = 0; quint32(fatList.size()) < fatSectors; ++seen) {
            if (difat >= m_sectorCount || seen > m_sectorCount)
                return false;
            const QByteArray list = sector(difat);
            // A cut sector would have no link at its end to read.
            if (list.size() < m_sectorSize)
                return false;
            for (int i = 0; i < perSector - 1 && quint32(fatList.size()) < fatSectors; ++i)
                fatList.append(get32(list, 4 * i));
            difat = get32(list, m_sectorSize - 4);
        }
        // The sectors must be joined in list order, because an entry's position in m_fat is the
        // number of the sector it describes.
        for (const quint32 index : qAsConst(fatList)) {
            if (index >= m_sectorCount)
                return false;
            const QByteArray entries = sector(index);
            for (int i = 0; i + 4 <= entries.size(); i += 4)
                m_fat.append(get32(entries, i));
        }

        QVector<quint32> directory;
        if (!chain(m_fat, firstDirectory, &directory))
            return false;
        for (const quint32 index : qAsConst(directory)) {
            if (index >= m_sectorCount)
                return false;
            const QByteArray block = sector(index);
            for (int at = 0; at + kDirectoryEntrySize <= block.size(); at += kDirectoryEntrySize) {
                Entry entry;
                // The length comes from the file and is held to the 64 bytes of the name field, so
                // that the type and links after it are not read as text.
                const int nameBytes = qMin<int>(get16(block, at + 64), 64);
                for (int i = 0; i + 1 < nameBytes; i += 2) {
                    const QChar c(get16(block, at + i));
                    if (c.isNull())
                        break;
                    entry.name.append(c);
                }
                entry.type = quint8(block.at(at + 66));
                entry.start = get32(block, at + 116);
                entry.size = get32(block, at + 120);
                m_entries.append(entry);
            }
        }
        // The root has to come first, since its entry says where the mini stream lies.
        if (m_entries.isEmpty() || m_entries.first().type != kRootObject)
            return false;

        // Small streams live in the root's mini stream, by the mini table.
        const Entry &root = m_entries.first();
        if (root.size > 0 && !readChain(root.start, root.size, &m_miniStream))
            return false;
        QVector<quint32> miniFatSectors;
        // A mini table whose chain cannot be followed does not fail the whole document: the table
        // stays empty, and streams of normal size can still be read.
        if (firstMiniFat != kEndOfChain && chain(m_fat, firstMiniFat, &miniFatSectors)) {
            for (const quint32 index : qAsConst(miniFatSectors)) {
                if (index >= m_sectorCount)
                    return false;
                const QByteArray entries = sector(index);
                for (int i = 0; i + 4 <= entries.size(); i += 4)
                    m_miniFat.append(get32(entries, i));
            }
        }
        return true;
    }

    // Searches the entries in directory order, ignoring case and the tree they form. The first
    // stream of that name decides the result, even when reading it fails.
    bool Reader::stream(const QString &name, QByteArray *out) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.type != kStreamObject || entry.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // The file's own cutoff decides where the data lies: with 4096, a stream of 4096 bytes
            // is in normal sectors and one of 4095 in the mini stream.
            if (entry.size >= m_miniCutoff)
                return readChain(entry.start, entry.size, out);
            QVector<quint32> sectors;
            if (!chain(m_miniFat, entry.start, &sectors))
                return false;
            out->clear();
            for (const quint32 index : qAsConst(sectors)) {
                // The whole mini sector has to lie inside the mini stream: index 3 needs at least
                // 256 bytes.
                if (qint64(index + 1) * kMiniSectorSize > m_miniStream.size())
                    return false;
                out->append(m_miniStream.mid(int(index) * kMiniSectorSize, kMiniSectorSize));
            }
            if (out->size() < int(entry.size))
                return false;
            out->truncate(int(entry.size));
            return true;
        }
        return false;
    }

} // namespace

QByteArray write(const QString &streamName, const QByteArray &stream)
{
    // document takes the stream by value, so the padding does not reach the caller's bytes.
    return document(streamName, stream);
}

bool isCompoundDocument(const QByteArray &bytes)
{
    // Looks at the signature alone; readStream can still fail on such bytes.
    return bytes.startsWith(kSignature);
}

bool readStream(const QByteArray &bytes, const QString &streamName, QByteArray *stream)
{
    Reader reader;
    // *stream may already have been changed when the result is false, so use it only after true.
    return reader.open(bytes) && reader.stream(streamName, stream);
}

} // namespace compounddocument
