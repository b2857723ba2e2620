// The pinyin table: conversions of names over a tiny table file, and files
// that break a bound are not loaded.
#include <im/module/service/pinyin_table.h>
#include <support/testregistry.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The defaults make a sound file; a test changes one field to break one bound.
struct TableFile
{
    quint32 count = PinyinTable::kEntries;
    // Readings start at 1 (zhang), 7 (wei), 11 (yi) and 14 (long), and the NUL at 0 serves as the
    // empty reading. The length 18 is given because the text holds NULs, and a length found by
    // scanning would stop at the first.
    QByteArray pool = QByteArray("\0zhang\0wei\0yi\0long", 18); // the last one unterminated
    QMap<char16_t, quint32> offsets {{u'张', 1}, {u'伟', 7}, {u'一', 11}, {u'龥', 11}};
    // Added to the pool size in the header only; the pool bytes stay the same, so the header can
    // disagree with them.
    qint64 poolSizeDelta = 0;
    int cut = 0; // bytes dropped from the end of the file

    // Layout: the entry count, the pool size, one offset for each character from kFirst on, then
    // the pool. Numbers take four bytes, lowest byte first, whatever the machine: 18 becomes 12 00
    // 00 00 in hex.
    QByteArray bytes() const
    {
        QByteArray data;
        auto put = [&data](quint32 value) {
            for (int i = 0; i < 4; ++i)
                data.append(char((value >> (8 * i)) & 0xff));
        };
        put(count);
        put(quint32(pool.size() + poolSizeDelta));
        for (quint32 i = 0; i < count; ++i)
            put(offsets.value(char16_t(PinyinTable::kFirst + i), 0));
        data += pool;
        data.chop(cut);
        return data;
    }
    std::string write(const QTemporaryDir &dir) const
    {
        const QString path = dir.filePath(QStringLiteral("translation.bin"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes());
        return path.toStdString();
    }
};
} // namespace

// QTest columns hold their values in a QVariant, which needs the type declared; the macro has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TableFile)

class TestPinyinTable : public QObject
{
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void brokenFilesAreNotLoaded_data();
    void brokenFilesAreNotLoaded();
};

void TestPinyinTable::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("initials");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("ASCII passes") << "abc 1-2"
                                  << "abc 1-2"
                                  << "abc 1-2";
    QTest::newRow("two characters") << "张伟"
                                    << "zhangwei"
                                    << "zw";
    QTest::newRow("Latin letter in front") << "A张伟"
                                           << "Azhangwei"
                                           << "Azw";
    QTest::newRow("first and last of the table") << "一龥"
                                                 << "yiyi"
                                                 << "yy";
    // 丁 has no entry in offsets, so its offset is 0 and the reading ends at once.
    QTest::newRow("empty reading adds nothing") << "丁"
                                                << ""
                                                << "";
    // U+4DFF and U+9FA6 are the neighbours just outside the first and last characters, 一 (U+4E00)
    // and 龥 (U+9FA5), so both ends of the range are tested.
    QTest::newRow("outside the table is dropped") << QString::fromUtf16(u"\u4DFF\u9FA6\u3000é张") << "zhang"
                                                  << "z";
}

void TestPinyinTable::conversions()
{
    QFETCH(QString, text);
    QFETCH(QString, full);
    QFETCH(QString, initials);
    QTemporaryDir dir;
    PinyinTable table(TableFile().write(dir));
    QVERIFY(table.IsLoaded());
    QCOMPARE(QString::fromStdString(table.ToFullPinyin(text.toStdU16String())), full);
    QCOMPARE(QString::fromStdString(table.ToPinyinInitials(text.toStdU16String())), initials);
}

void TestPinyinTable::brokenFilesAreNotLoaded_data()
{
    QTest::addColumn<TableFile>("file");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("sound") << TableFile() << true;
    TableFile few;
    few.count = PinyinTable::kEntries - 1;
    QTest::newRow("fewer entries than the table") << few << false;
    TableFile bigPool;
    bigPool.poolSizeDelta = 1;
    QTest::newRow("pool larger than the file") << bigPool << false;
    TableFile huge;
    // The header then says 0xFFFFFFF0. A 32-bit sum of that and the size of the offsets would wrap
    // round to less than the real file size and seem to fit.
    huge.poolSizeDelta = qint64(0xFFFFFFF0u) - huge.pool.size();
    QTest::newRow("pool size near 4 GiB") << huge << false;
    TableFile outside;
    // 18, one past the last valid index 17.
    outside.offsets[u'伟'] = quint32(outside.pool.size());
    QTest::newRow("offset outside the pool") << outside << false;
    TableFile unterminated;
    unterminated.offsets[u'伟'] = 14; // "long" has no NUL before the end
    QTest::newRow("reading without NUL") << unterminated << false;
    TableFile header;
    // Six bytes are left: the whole count and half of the pool size.
    header.cut = header.bytes().size() - 6;
    QTest::newRow("truncated header") << header << false;
}

void TestPinyinTable::brokenFilesAreNotLoaded()
{
    QFETCH(TableFile, file);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    PinyinTable table(file.write(dir));
    QCOMPARE(table.IsLoaded(), loaded);
    // A table that did not load can still be asked and answers with an empty string.
    QCOMPARE(
        QString::fromStdString(table.ToFullPinyin(u"张伟")), loaded ? QStringLiteral("zhangwei") : QString());
    QCOMPARE(PinyinTable(dir.filePath("missing.bin").toStdString()).IsLoaded(), false);
}

ORV_TEST_CLASS(TestPinyinTable);
#include "tst_pinyintable.moc"
