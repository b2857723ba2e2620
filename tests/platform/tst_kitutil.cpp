/*
 * Checks the kitbase helpers for text conversion, numbers, paths, files, time, digests and ids,
 * mostly against literal results or against what Qt computes for the same input. Where a test has
 * a partner ending in _data, Qt Test calls the partner first to fill a table, then runs the test
 * once per row, and QFETCH reads the columns by the names and types given there. The tests share
 * no members, so they can run singly or in any order. Those that touch the disk work in a
 * QTemporaryDir of their own, which is removed when the test returns.
 */
#include <platform/kitbase/digest.h>
#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/timeutil.h>
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace kitbase;

// Qt Test finds its tests through the meta-object, by the private slots. A slot added here runs as
// a test without further listing, and so would a helper, so helpers belong outside this section.
class TestKitUtil : public QObject
{
    Q_OBJECT
private slots:
    void utfConversionsRoundTrip_data();
    void utfConversionsRoundTrip();
    void invalidUtf8BecomesReplacement();
    void jsonKeepsEveryCharacterOfItsTexts_data();
    void jsonKeepsEveryCharacterOfItsTexts();
    void asciiCaseAndTrim();
    void numberConversions_data();
    void numberConversions();
    void splitReplacePrintf();
    void pathPieces_data();
    void pathPieces();
    void safeFileNameStaysOneNameInItsFolder_data();
    void safeFileNameStaysOneNameInItsFolder();
    void uniqueFilePathNeverTakesAnExistingName();
    void fileOperations();
    void programFolder();
    void timeFields();
    void md5();
    void aesPasswordColumn_data();
    void aesPasswordColumn();
    void aesKnownBlock();
    void aesRefusesWrongInput();
    void uuids();
};

void TestKitUtil::utfConversionsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << "Account 42";
    QTest::newRow("chinese") << QString::fromUtf8("程序异常退出：");
    QTest::newRow("outside the BMP") << QString::fromUtf8("笑 \xF0\x9F\x98\x80 end");
    QTest::newRow("empty") << QString();
    // The length 3 is passed because a scan for the terminator would stop after "a" and the NUL in
    // the middle would not be tested.
    QTest::newRow("embedded nul") << QString::fromUtf16(u"a\0b", 3);
    // A U+FEFF a person wrote at the start of a name, once or twice, and inside.
    QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFF群名");
    QTest::newRow("two leading U+FEFF") << QStringLiteral("\uFEFF\uFEFFx");
    QTest::newRow("only U+FEFF") << QStringLiteral("\uFEFF");
    QTest::newRow("U+FEFF inside") << QStringLiteral("a\uFEFFb");
}

void TestKitUtil::utfConversionsRoundTrip()
{
    QFETCH(QString, text);
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes(utf8.constData(), static_cast<size_t>(utf8.size()));
    const std::u16string wide = UTF8ToUTF16(bytes);
    // Qt's own conversion is the reference for the first step. The lines below can then go back
    // and forth between the helpers, since two errors that cancel out would already have shown
    // here.
    QCOMPARE(wide, text.toStdU16String());
    QCOMPARE(UTF16ToUTF8(wide), bytes);
    QCOMPARE(UTF8ToQString(bytes), text);
    // Same text through the QByteArray overload, which has to agree with the std::string one
    // above.
    QCOMPARE(UTF8ToQString(utf8), text);
    QCOMPARE(QStringToUTF8(text), bytes);
    QCOMPARE(UTF16ToQString(QStringToUTF16(text)), text);
    // The local 8-bit encoding is the system's; it holds at least the ASCII texts.
    if (QString(text).toLocal8Bit() == utf8)
        QCOMPARE(Local8BitToUTF8(UTF8ToLocal8Bit(bytes)), bytes);
}

void TestKitUtil::invalidUtf8BecomesReplacement()
{
    // The literal is in two pieces because "b" is a hex digit: written together, \xffb would be
    // read as a single escape. The byte 0xFF cannot occur in UTF-8, so it turns into one U+FFFD
    // while its neighbours stay.
    const std::u16string wide = UTF8ToUTF16(std::string("a\xff"
                                                        "b"));
    QCOMPARE(wide, std::u16string(u"a\uFFFDb"));
}

// Documents as the chat side's files and answers carry them: the texts'
// characters are compared after the parse, key and value alike.
void TestKitUtil::jsonKeepsEveryCharacterOfItsTexts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // null: no document
    // U+FEFF as its three UTF-8 bytes. The rows place it raw inside strings, before the document
    // and between tokens, since its meaning depends on the position.
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("plain") << QByteArray(R"({"name":"群"})") << "name" << QString::fromUtf16(u"群");
    QTest::newRow("a value opened by U+FEFF")
        << QByteArray(R"({"name":")" + mark + R"(x"})") << "name" << QStringLiteral("\uFEFFx");
    QTest::newRow("two, and one inside") << QByteArray(R"({"n":")" + mark + mark + "a" + mark + R"(b"})")
                                         << "n" << QStringLiteral("\uFEFF\uFEFFa\uFEFFb");
    QTest::newRow("a key opened by U+FEFF")
        << QByteArray(R"({")" + mark + R"(k":"v"})") << QStringLiteral("\uFEFFk") << "v";
    QTest::newRow("escaped already") << QByteArray(R"({"n":"\ufeffx"})") << "n" << QStringLiteral("\uFEFFx");
    // Two marks with different fates: the one in front of the brace is dropped as a byte order
    // mark, the one inside the string survives as text.
    QTest::newRow("the file's marker before the document")
        << QByteArray(mark + R"({"n":")" + mark + R"(x"})") << "n" << QStringLiteral("\uFEFFx");
    // The null QString in the last column marks a document that has to be refused. An empty but
    // non-null string would instead mean an expected empty value.
    QTest::newRow("a mark between tokens is no JSON")
        << QByteArray(R"({"n":)" + mark + R"("x"})") << "n" << QString();
    QTest::newRow("no JSON") << QByteArray("{\"n\":") << "n" << QString();
}

void TestKitUtil::jsonKeepsEveryCharacterOfItsTexts()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QJsonParseError error;
    const QJsonDocument document = ParseUTF8Json(json, &error);
    if (value.isNull()) {
        QVERIFY(document.isNull());
        // A null document alone does not prove that the error was passed out, so the caller's
        // error object is checked too.
        QVERIFY(error.error != QJsonParseError::NoError);
        return;
    }
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The whole key list is compared, so a mark lost from the key shows up here as a different key
    // and not just as a missing value below.
    QCOMPARE(document.object().keys(), QStringList {key});
    QCOMPARE(document.object().value(key).toString(), value);
}

void TestKitUtil::asciiCaseAndTrim()
{
    // Only A-Z change: accounts are compared lower-cased byte by byte.
    QCOMPARE(MakeLowerString(std::string("AbC-Z_09 ÄÖ")), std::string("abc-z_09 ÄÖ"));
    // The two bytes of the UTF-8 "ä" lie above 0x7F and have to come through unchanged. A
    // conversion that follows the locale could alter them.
    QCOMPARE(MakeUpperString(std::string("abz ä")), std::string("ABZ ä"));
    QCOMPARE(MakeLowerString(std::u16string(u"MiXed Ä")), std::u16string(u"mixed Ä"));
    QCOMPARE(StringTrim(std::string(" \t\r\n x y \n")), std::string("x y"));
    QCOMPARE(StringTrimLeft(std::string("  x ")), std::string("x "));
    QCOMPARE(StringTrimRight(std::string("  x ")), std::string("  x"));
    // Nothing but blanks: both trims meet, and the result is empty rather than one leftover blank.
    QCOMPARE(StringTrim(std::string("   ")), std::string());
    QCOMPARE(StringTrim(std::u16string(u"\t名字 ")), std::u16string(u"名字"));
}

void TestKitUtil::numberConversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("intOk");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<bool>("int64Ok");
    QTest::addColumn<qlonglong>("int64Value");
    QTest::newRow("plain") << "42" << true << 42 << true << 42LL;
    QTest::newRow("negative") << "-7" << true << -7 << true << -7LL;
    QTest::newRow("spaces and plus") << " +15 " << true << 15 << true << 15LL;
    // 3000000000 is above the int maximum of 2147483647 but fits 64 bits, so the two conversions
    // must disagree on this row.
    QTest::newRow("beyond int") << "3000000000" << false << 0 << true << 3000000000LL;
    QTest::newRow("person id") << "1234567890123456789" << false << 0 << true << 1234567890123456789LL;
    // One more than the largest int64_t, 9223372036854775807, so it tests the exact edge and both
    // conversions refuse it.
    QTest::newRow("beyond int64") << "9223372036854775808" << false << 0 << false << 0LL;
    QTest::newRow("trailing text") << "12ab" << false << 0 << false << 0LL;
    QTest::newRow("empty") << "" << false << 0 << false << 0LL;
    QTest::newRow("sign only") << "-" << false << 0 << false << 0LL;
    QTest::newRow("decimal") << "1.5" << false << 0 << false << 0LL;
}

void TestKitUtil::numberConversions()
{
    QFETCH(QString, text);
    QFETCH(bool, intOk);
    QFETCH(int, intValue);
    QFETCH(bool, int64Ok);
    QFETCH(qlonglong, int64Value);
    // -99 is a marker that no row uses as a value. After a refusal it must still be there, which
    // proves that a failed conversion leaves the caller's variable alone.
    int i = -99;
    QCOMPARE(StringToInt(text.toStdString(), &i), intOk);
    QCOMPARE(i, intOk ? intValue : -99);
    int64_t l = -99;
    QCOMPARE(StringToInt64(text.toStdString(), &l), int64Ok);
    QCOMPARE(qlonglong(l), int64Ok ? int64Value : -99LL);
    // The form with a default reports no failure: "12ab" gives 5, and so does text that really
    // holds 5.
    QCOMPARE(StringToIntDef(text.toStdString(), 5), intOk ? intValue : 5);
}

void TestKitUtil::splitReplacePrintf()
{
    uint64_t u = 0;
    // 2^64 - 1, the largest value that fits.
    QVERIFY(StringToUint64("18446744073709551615", &u));
    QCOMPARE(u, std::numeric_limits<uint64_t>::max());
    // A minus sign is refused. Wrapping it round would give the very maximum that was read just
    // above.
    QVERIFY(!StringToUint64("-1", &u));
    double d = 0;
    QVERIFY(StringToDouble(" 31.25 ", &d));
    QCOMPARE(d, 31.25);
    QVERIFY(!StringToDouble("1.5x", &d));
    // The digits are those of 2^53 + 1, which a double cannot hold. A detour through floating
    // point would print a number ending in 992.
    QCOMPARE(IntToString(-9007199254740993LL), std::string("-9007199254740993"));
    QCOMPARE(IntToString16(12), std::u16string(u"12"));

    // Separators next to each other and at the end yield empty pieces, so the positions of the
    // fields are kept: three commas, four pieces.
    QCOMPARE(StringSplit("1,,22,", ","), std::vector<std::string>({"1", "", "22", ""}));
    // Empty text gives one empty piece, not an empty list, so the first element exists here as
    // well.
    QCOMPARE(StringSplit("", ","), std::vector<std::string>({""}));
    std::string text = "a::b::c";
    // The text is changed in place and the return value is the number of replacements.
    QCOMPARE(StringReplaceAll(text, "::", "/"), 2);
    QCOMPARE(text, std::string("a/b/c"));
    QVERIFY(StringStartsWith("session_form", "session"));
    QVERIFY(StringEndsWith("msgbox.zip", ".zip"));
    // The suffix is longer than the text (4 characters against 3), so the lengths must be compared
    // before an offset is computed from their difference.
    QVERIFY(!StringEndsWith("zip", ".zip"));

    QCOMPARE(StringPrintf("%lf,%lf,15", 30.5, 120.25), std::string("30.500000,120.250000,15"));
    QCOMPARE(StringPrintf("IMG%04d%02d%02d_%02d%02d%02d", 2024, 1, 5, 9, 30, 12),
        std::string("IMG20240105_093012"));
    // Long enough that a formatter writing into a small fixed buffer would cut it. All 5001
    // characters have to come back.
    const std::string longText(5000, 'k');
    QCOMPARE(StringPrintf("%s!", longText.c_str()), longText + "!");

    std::string bytes;
    QVERIFY(HexStringToBinary("00ff7A", &bytes));
    // The explicit length is needed because the first byte is NUL; without it the expected string
    // would be empty.
    QCOMPARE(bytes, std::string("\x00\xff\x7a", 3));
    QCOMPARE(BinaryToHexString(bytes), std::string("00ff7a"));
    // An odd number of digits leaves half a byte and is refused; the next line covers characters
    // that are no hex digits.
    QVERIFY(!HexStringToBinary("abc", &bytes));
    QVERIFY(!HexStringToBinary("zz", &bytes));
}

// The folder keeps its closing slash, so folder plus name gives the path again. The extension
// begins with the last dot of the name and includes that dot.
void TestKitUtil::pathPieces_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("extension");
    QTest::newRow("file") << "/a/b/c.txt"
                          << "c.txt"
                          << "/a/b/"
                          << ".txt";
    QTest::newRow("two dots") << "/a/b/c.tar.gz"
                              << "c.tar.gz"
                              << "/a/b/"
                              << ".gz";
    // A search for the last dot in the whole path would return ".d/readme", so the search has to
    // stop at the last slash.
    QTest::newRow("dot in folder only") << "/a.d/readme"
                                        << "readme"
                                        << "/a.d/"
                                        << "";
    QTest::newRow("folder path") << "/a/b/"
                                 << ""
                                 << "/a/b/"
                                 << "";
    QTest::newRow("bare name") << "photo.JPG"
                               << "photo.JPG"
                               << ""
                               << ".JPG";
    // The leading dot of a hidden file counts like any other, which makes the whole name its
    // extension.
    QTest::newRow("hidden file") << "/home/u/.profile"
                                 << ".profile"
                                 << "/home/u/"
                                 << ".profile";
    QTest::newRow("trailing dot") << "/x/name."
                                  << "name."
                                  << "/x/"
                                  << ".";
    QTest::newRow("chinese") << QString::fromUtf8("/云盘/文件.docx") << QString::fromUtf8("文件.docx")
                             << QString::fromUtf8("/云盘/") << ".docx";
}

void TestKitUtil::pathPieces()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, extension);
    QCOMPARE(QString::fromStdString(GetFileName(path.toStdString())), name);
    QCOMPARE(QString::fromStdString(GetFileFolder(path.toStdString())), folder);
    QCOMPARE(QString::fromStdString(GetFileExtension(path.toStdString())), extension);
}

// Names from other people: whatever they hold, the result is one plain name
// that stays inside the folder it is joined to.
void TestKitUtil::safeFileNameStaysOneNameInItsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << QStringLiteral("报告 v2.docx") << QStringLiteral("报告 v2.docx");
    // Separators become underscores and a run of dots shrinks to one: "/../" turns into "_._", so
    // no piece can climb to a parent folder.
    QTest::newRow("climbing extension")
        << QStringLiteral("abc/sub/../../../x/victim") << QStringLiteral("abc_sub_._._._x_victim");
    // Backslashes count as separators on this platform too. "..\..\autostart.bat" becomes
    // "._._autostart.bat", and then the leading dot is dropped.
    QTest::newRow("backslashes") << QStringLiteral("..\\..\\autostart.bat")
                                 << QStringLiteral("_._autostart.bat");
    QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << QStringLiteral("_etc_passwd");
    // Nothing remains once the leading dots are gone, so the fallback name "file" is used.
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("file");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("file");
    QTest::newRow("empty") << QString() << QStringLiteral("file");
    QTest::newRow("hidden name") << QStringLiteral("..bashrc") << QStringLiteral("bashrc");
    QTest::newRow("leading blanks and dots") << QStringLiteral(" . .x.txt") << QStringLiteral("x.txt");
    QTest::newRow("dots inside") << QStringLiteral("a...b..txt") << QStringLiteral("a.b.txt");
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01.txt") << QStringLiteral("a_b_c_.txt");
    // U+202E reverses the display order of what follows, which could make the name look as if it
    // ended in another extension. Such marks are removed, whereas control characters become
    // underscores.
    QTest::newRow("direction marks") << QStringLiteral("report\u202Excod.exe")
                                     << QStringLiteral("reportxcod.exe");
    QTest::newRow("embeddings and isolates")
        << QStringLiteral("a\u202Ab\u2066c\u2069.txt") << QStringLiteral("abc.txt");
    // The limit counts UTF-8 bytes, not characters. U+6587 takes 3 bytes, so 65 of them make 195,
    // and ".docx" fills the rest up to 200.
    QTest::newRow("long name keeps its extension") << QString(120, QChar(0x6587)) + QStringLiteral(".docx")
                                                   << QString(65, QChar(0x6587)) + QStringLiteral(".docx");
    // The stem is shortened to make room for the extension: 183 + 1 + 16 = 200.
    QTest::newRow("long name, an extension of 16 letters")
        << QString(250, QLatin1Char('n')) + QStringLiteral(".") + QString(16, QLatin1Char('e'))
        << QString(183, QLatin1Char('n')) + QStringLiteral(".") + QString(16, QLatin1Char('e'));
    // Cut between the halves of a character, a name would end in half of it.
    const QString face = QString::fromUcs4(U"\U0001F600");
    // U+1F600 takes 4 bytes and ".md" takes 3. Of the 197 bytes left for the stem, 49 characters
    // use 196, and a fiftieth would not fit whole.
    QTest::newRow("long name of four-byte characters")
        << face.repeated(60) + QStringLiteral(".md") << face.repeated(49) + QStringLiteral(".md");
    // An extension of 300 letters is too long to be kept, so the name is cut at its end like plain
    // text: 2 + 198 = 200.
    QTest::newRow("long name, long extension") << QStringLiteral("a.") + QString(300, QLatin1Char('b'))
                                               << QStringLiteral("a.") + QString(198, QLatin1Char('b'));
    // What is left after a cut is tidied as the whole name was.
    QTest::newRow("a cut that meets the extension's dot") << QString(195, QLatin1Char('a'))
            + QStringLiteral(".") + QString(30, QLatin1Char('b'))
            + QStringLiteral(".txt") << QString(195, QLatin1Char('a')) + QStringLiteral(".txt");
    // The cut at 200 bytes falls right after the blank, which is then trimmed, leaving 199.
    QTest::newRow("a cut that ends on a blank") << QString(199, QLatin1Char('a')) + QStringLiteral(" ")
            + QString(50, QLatin1Char('b')) << QString(199, QLatin1Char('a'));
}

void TestKitUtil::safeFileNameStaysOneNameInItsFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    const std::string result = SafeFileName(name.toStdString());
    QCOMPARE(QString::fromStdString(result), safe);
    // The QString overload is given its fallback name by the caller. With "file" it has to match
    // the std::string form on the same input.
    QCOMPARE(SafeFileName(name, QStringLiteral("file")), safe);
    QVERIFY(result.size() <= kMaxSafeNameBytes);
    QTemporaryDir tmp;
    const QFileInfo joined(QDir(tmp.path()).filePath(QString::fromStdString(result)));
    // The folder of the joined path must still be the temporary one. Both sides are made
    // canonical, since the system's temporary path may itself contain symbolic links.
    QCOMPARE(joined.absoluteDir().canonicalPath(), QDir(tmp.path()).canonicalPath());
}

void TestKitUtil::uniqueFilePathNeverTakesAnExistingName()
{
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString();
    // A name that is still free comes back without a number.
    QCOMPARE(QString::fromStdString(UniqueFilePath(folder, "a.txt")), tmp.filePath("a.txt"));
    QVERIFY(WriteFileFromString(tmp.filePath("a.txt").toStdString(), "1"));
    // With "a (1).txt" taken as well, the search has to go on to 2. The number goes before the
    // extension.
    QVERIFY(WriteFileFromString(tmp.filePath("a (1).txt").toStdString(), "2"));
    QVERIFY(QDir(tmp.path()).mkdir("b"));
    // A link whose target does not exist. A plain exists() follows the link and reports false, yet
    // the name is taken, so the link itself has to be looked at.
    QVERIFY(QFile::link(tmp.filePath("nowhere"), tmp.filePath("c")));
    QCOMPARE(QString::fromStdString(UniqueFilePath(folder, "a.txt")), tmp.filePath("a (2).txt"));
    QCOMPARE(QString::fromStdString(UniqueFilePath(folder, "b")), tmp.filePath("b (1)"));
    QCOMPARE(QString::fromStdString(UniqueFilePath(folder, "c")), tmp.filePath("c (1)"));
}

void TestKitUtil::fileOperations()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const std::string root = tmp.path().toStdString();
    // Slashes on both sides of the joint are merged into one; the next line shows that a missing
    // one is added.
    QCOMPARE(FilePathCompose(root + "/", "/x"), root + "/x");
    QCOMPARE(FilePathCompose(root, "x"), root + "/x");

    const std::string deep = FilePathCompose(root, "用户/image/sub");
    QVERIFY(!FolderExists(deep));
    QVERIFY(CreateDirectoryRecursively(deep));
    QVERIFY(CreateDirectoryRecursively(deep)); // already there
    QVERIFY(FolderExists(deep));
    // The second argument selects what is looked for: true for a folder, false for a file.
    QVERIFY(FilePathIsExist(deep, true));
    QVERIFY(!FileExists(deep));
    // -1 stands for "no file of that name", be it a folder or, as below, nothing at all. It
    // differs from 0, the size of an empty file.
    QCOMPARE(GetFileSize(deep), int64_t(-1));

    const std::string a = FilePathCompose(deep, "a.txt");
    const std::string b = FilePathCompose(root, "b.txt");
    QVERIFY(!FileExists(a));
    QCOMPARE(GetFileSize(a), int64_t(-1));
    // The length 11 keeps the NUL inside the content, so this also tests that writing, copying and
    // reading do not stop at it.
    QVERIFY(WriteFileFromString(a, std::string("hello\0world", 11)));
    QVERIFY(FileExists(a));
    QVERIFY(FilePathIsExist(a, false));
    QVERIFY(!FilePathIsExist(a, true));
    QCOMPARE(GetFileSize(a), int64_t(11));

    QVERIFY(CopyFilePath(a, b, false));
    // The source is changed after the first copy, so that reading the target shows which of the
    // two copies took effect.
    QVERIFY(WriteFileFromString(a, "new"));
    QVERIFY(!CopyFilePath(a, b, false)); // an existing target stays
    std::string content;
    QVERIFY(ReadFileToString(b, &content));
    QCOMPARE(content, std::string("hello\0world", 11));
    QVERIFY(CopyFilePath(a, b, true));
    QVERIFY(ReadFileToString(b, &content));
    QCOMPARE(content, std::string("new"));
    QVERIFY(!CopyFilePath(FilePathCompose(root, "missing"), b, true));

    const std::string c = FilePathCompose(root, "c.txt");
    QVERIFY(WriteFileFromString(c, "c"));
    QVERIFY(!MoveFilePath(b, c, false));
    // A refused move must leave its source in place, otherwise the content would be lost.
    QVERIFY(FileExists(b));
    QVERIFY(MoveFilePath(b, c, true));
    QVERIFY(!FileExists(b));
    QVERIFY(ReadFileToString(c, &content));
    QCOMPARE(content, std::string("new"));

    QVERIFY(DeleteFilePath(c));
    QVERIFY(!FileExists(c));
    // Success means that no file is there afterwards, so a second delete succeeds too.
    QVERIFY(DeleteFilePath(c)); // nothing left to delete
    QVERIFY(!DeleteFilePath(deep)); // not a file
    // The folder still holds image/sub with a.txt in it, so this has to remove a whole tree and
    // not just an empty folder.
    QVERIFY(DeleteFolder(FilePathCompose(root, "用户")));
    QVERIFY(!FolderExists(deep));
    QVERIFY(!ReadFileToString(a, &content));
}

void TestKitUtil::programFolder()
{
    const std::string folder = GetProgramFolder();
    QVERIFY(StringEndsWith(folder, "/"));
    QCOMPARE(QString::fromStdString(folder), QCoreApplication::applicationDirPath() + "/");
}

void TestKitUtil::timeFields()
{
    // Qt's clock is read before and after, and the helpers must fall in between. No tolerance is
    // needed, but a system clock set back during these lines would fail the test.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const int64_t ms = NowMilliseconds();
    const int64_t s = NowSeconds();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(ms >= before && ms <= after);
    QVERIFY(s >= before / 1000 && s <= after / 1000);
    QVERIFY(NowMicroseconds() / 1000 >= ms);
    // Two readings in a row may be equal; they just must not run backwards.
    const int64_t tick = TickCountMs();
    QVERIFY(TickCountMs() >= tick);

    // The samples include January and July, so that zones with summer time are tested on both
    // sides of the change. -1500 lies before the epoch and must round down: second -2 plus 500 ms,
    // not second -1 with a negative remainder.
    for (const qint64 sample : {qint64(1704447012345LL), qint64(0), qint64(-1500), qint64(1719792000000LL)}) {
        const LocalTimeFields f = LocalTimeFromMilliseconds(sample);
        const QDateTime expected = QDateTime::fromMSecsSinceEpoch(sample);
        QCOMPARE(f.year, expected.date().year());
        QCOMPARE(f.month, expected.date().month());
        QCOMPARE(f.dayOfMonth, expected.date().day());
        // Qt counts Monday as 1 to Sunday as 7, while the field has Sunday as 0; the remainder
        // maps 7 to 0 and leaves the others.
        QCOMPARE(f.dayOfWeek, expected.date().dayOfWeek() % 7);
        QCOMPARE(f.hour, expected.time().hour());
        QCOMPARE(f.minute, expected.time().minute());
        QCOMPARE(f.second, expected.time().second());
        QCOMPARE(f.millisecond, expected.time().msec());
    }
}

void TestKitUtil::md5()
{
    QCOMPARE(GetMd5(""), std::string("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(GetMd5("abc"), std::string("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(GetMd5(std::string("a\0b", 3)).size(), size_t(32));
    QTemporaryDir tmp;
    const std::string path = FilePathCompose(tmp.path().toStdString(), "f.bin");
    QVERIFY(WriteFileFromString(path, "abc"));
    QCOMPARE(GetFileMd5(path), GetMd5("abc"));
    // An unreadable path gives an empty string, which cannot be mistaken for the digest of an
    // empty file, as that has 32 digits.
    QCOMPARE(GetFileMd5(path + ".missing"), std::string());
}

void TestKitUtil::aesPasswordColumn_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("hexLength");
    const QString key = "e9f1c3a7b5d2086f4e1a9c3b7d5f2e80"; // only its first 16 characters count
    QTest::newRow("empty") << "" << key << 32; // one block of padding
    QTest::newRow("short") << "secret" << key << 32;
    // Padding is added even when the text fills its block: 16 bytes grow to 32, which makes 64 hex
    // digits.
    QTest::newRow("exactly one block") << "0123456789abcdef" << key << 64;
    // The length counts UTF-8 bytes: 6 for the two Chinese characters and 14 for the rest make 20,
    // so two blocks are needed. The quotes must survive the round trip as well.
    QTest::newRow("chinese") << QString::fromUtf8("密码'\"; DROP TABLE") << key << 64;
    // A key below 16 bytes is accepted, and decryption has to fill it up in the same way as
    // encryption.
    QTest::newRow("short key") << "pw"
                               << "k" << 32;
}

void TestKitUtil::aesPasswordColumn()
{
    QFETCH(QString, plain);
    QFETCH(QString, key);
    QFETCH(int, hexLength);
    const std::string hex = AesEncryptToHex(plain.toStdString(), key.toStdString());
    QCOMPARE(int(hex.size()), hexLength);
    QVERIFY(QRegularExpression("^[0-9a-f]*$").match(QString::fromStdString(hex)).hasMatch());
    std::string back;
    QVERIFY(AesDecryptFromHex(hex, key.toStdString(), &back));
    QCOMPARE(QString::fromStdString(back), plain);
    // A longer key is cut to 16 bytes.
    if (key.size() >= 16)
        QCOMPARE(AesEncryptToHex(plain.toStdString(), key.toStdString() + "tail"),
            AesEncryptToHex(plain.toStdString(), key.left(16).toStdString()));
}

void TestKitUtil::aesKnownBlock()
{
    // FIPS-197 example: key 000102..0f, block 00112233..ff.
    std::string key;
    std::string block;
    QVERIFY(HexStringToBinary("000102030405060708090a0b0c0d0e0f", &key));
    QVERIFY(HexStringToBinary("00112233445566778899aabbccddeeff", &block));
    const std::string hex = AesEncryptToHex(block, key);
    // The published result is for the bare cipher, so the first block matches it only if nothing
    // is mixed into that block before it is encrypted.
    QCOMPARE(hex.substr(0, 32), std::string("69c4e0d86a7b0430d8cdb78070b4c55a"));
    QCOMPARE(hex.size(), size_t(64)); // plus a whole block of PKCS#7 padding
}

void TestKitUtil::aesRefusesWrongInput()
{
    const std::string key = "e9f1c3a7b5d2086f";
    const std::string hex = AesEncryptToHex("password", key);
    std::string plain = "untouched";
    // The stored text carries no separate checksum, so a wrong key shows by broken padding.
    // Another pair of literals here could by chance decrypt to an ending that looks like valid
    // padding, so keep these fixed.
    QVERIFY(!AesDecryptFromHex(hex, "another-key-1234", &plain));
    // 30 digits are 15 bytes, one short of a block.
    QVERIFY(!AesDecryptFromHex(hex.substr(0, 30), key, &plain));
    QVERIFY(!AesDecryptFromHex("", key, &plain));
    // The length is right for one block, so it is the digits themselves that must be rejected.
    QVERIFY(!AesDecryptFromHex(std::string(32, 'g'), key, &plain));
    // Checked once after the four refusals: none of them may have written to the output.
    QCOMPARE(plain, std::string("untouched"));
}

void TestKitUtil::uuids()
{
    // The fixed 4 is the version of a random UUID, and 8, 9, a or b in the next group is its
    // variant.
    static const QRegularExpression pattern(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = CreateUuid();
        QVERIFY2(pattern.match(QString::fromStdString(id)).hasMatch(), id.c_str());
        seen.insert(id);
    }
    // The set drops duplicates, so a repeated id would leave fewer than 200 entries.
    QCOMPARE(seen.size(), size_t(200));
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it; without that include its meta-object would be undefined at link time.
ORV_TEST_CLASS(TestKitUtil);
#include "tst_kitutil.moc"
