/*
 * Checks what a rich edit holds after faces, pictures and files are put in, and what travels over
 * the clipboard. Each test gets a new logged-in ImFixture and makes its boxes through newEdit; the
 * emoji catalogue is loaded once before them. Content goes in as tagged text, as single objects or
 * as RichEditFormat XML, and is read back with describe, GetTextWithFaceTags or the object count.
 * The copy test sends its content out through the clipboard and back into a second box. In cleanup
 * the boxes go before the fixture.
 */
#include "imfixture.h"

#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/richedit_ole_callback.h>
#include <im/gui/session/session_util.h>
#include <platform/ui/richedit.h>
#include <support/testregistry.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using imtest::ImFixture;

namespace {

const QString kMime = QStringLiteral("application/x-dvz-richedit-format");

// What the rich edit holds, objects written as {kind:text}.
QString describe(ui::RichEdit *edit)
{
    // A face comes back as its tag inside the text item, so {0:a[微笑]b} looks the same whether the
    // face is an object or plain letters. Tests that care also check the object count.
    std::vector<dvz_comp::InputContentItem> items;
    dvz_comp::GetInputContentItems(edit, items);
    QStringList parts;
    for (const auto &item : items)
        parts << QStringLiteral("{%1:%2}").arg(item.kind).arg(QString::fromStdU16String(item.text));
    return parts.join(QString());
}

QStringList elementTypes(const QString &xml)
{
    QStringList types;
    // Matches only when type is the first attribute and has one digit; the results keep document
    // order.
    QRegularExpression re(QStringLiteral("<EditElement type=\"(\\d)\""));
    auto it = re.globalMatch(xml);
    while (it.hasNext())
        types << it.next().captured(1);
    return types;
}

} // namespace

class TestRichContent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textWithFacesBecomesObjects_data();
    void textWithFacesBecomesObjects();
    void secondGroupTagsAreKnownButNotPicked();
    void copiedRangeOnTheClipboard_data();
    void copiedRangeOnTheClipboard();
    void pasteIsCutAtTheRemainingRoom();
    void pasteWithoutAttachmentsKeepsTextAndFaces();
    void tenthAttachmentPostsTheLimitNoticeOnce();
    void aFileIsHeldOnceUnlessItIsSelected();
    void fileIconsByExtension_data();
    void fileIconsByExtension();
    void foreignDataPastesAsPlainText();

private:
    // A limit of 0 leaves the box unlimited; only the test of the remaining room passes another.
    ui::RichEdit *newEdit(int limit = 0);
    std::unique_ptr<ImFixture> m_im;
    // Owns the boxes; newEdit hands out plain pointers that are valid until cleanup.
    std::vector<std::unique_ptr<ui::RichEdit>> m_edits;
    QString m_image;
};

void TestRichContent::initTestCase()
{
    dvz_comp::LoadEmojiCatalogueFrom(dvz_comp::AppResFolder() + u"emoji.xml");
    QVERIFY(!dvz_comp::GetEmojiList().empty());
}

void TestRichContent::init()
{
    m_im = std::make_unique<ImFixture>();
    QVERIFY(m_im->login());
    m_image = m_im->seedPicture("u", QSize(40, 30));
}

void TestRichContent::cleanup()
{
    m_edits.clear();
    m_im.reset();
}

ui::RichEdit *TestRichContent::newEdit(int limit)
{
    m_edits.push_back(std::make_unique<ui::RichEdit>());
    ui::RichEdit *edit = m_edits.back().get();
    edit->SetLimitText(limit);
    edit->resize(300, 100);
    return edit;
}

void TestRichContent::textWithFacesBecomesObjects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("faces");
    QTest::newRow("letter, face, letter") << "a[微笑]b"
                                          << "{0:a[微笑]b}" << 1;
    // The first bracket closes with no known tag, so the search has to start again at the second
    // one: [x stays text and [大笑] becomes the face.
    QTest::newRow("bracket and letter before a tag") << "[x[大笑]"
                                                     << "{0:[x[大笑]}" << 1;
    QTest::newRow("unmatched bracket") << "好[微笑 吧"
                                       << "{0:好[微笑 吧}" << 0;
    // A well-formed tag that the catalogue lacks stays text, so only [爱心] counts.
    QTest::newRow("unknown word") << "[不存在]与[爱心]"
                                  << "{0:[不存在]与[爱心]}" << 1;
    QTest::newRow("line break") << "第一行\r\n[OK]"
                                << "{0:第一行\r\n[OK]}" << 1;
}

void TestRichContent::textWithFacesBecomesObjects()
{
    QFETCH(QString, text);
    ui::RichEdit *edit = newEdit();
    dvz_comp::InsertTextWithFaces(edit, text.toStdU16String());
    QTEST(describe(edit), "content");
    QTEST(edit->GetObjectCount(true), "faces");
    std::u16string tags;
    dvz_comp::GetTextWithFaceTags(edit, tags);
    // Faces turned back into tags must give the input letter for letter, line breaks included.
    QCOMPARE(QString::fromStdU16String(tags), text);
}

void TestRichContent::secondGroupTagsAreKnownButNotPicked()
{
    std::u16string file;
    // The tag can be resolved to its file, but GetEmojiList leaves it out.
    QVERIFY(dvz_comp::FindEmojiFile(u"[呲牙]", file));
    QCOMPARE(QString::fromStdU16String(file), QStringLiteral("laugh.png"));
    for (const auto &entry : dvz_comp::GetEmojiList())
        QVERIFY(entry.tag != u"[呲牙]");
}

void TestRichContent::copiedRangeOnTheClipboard_data()
{
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("types");
    // t: text, f: face, i: image, l: loading image, F: file
    QTest::newRow("text only") << "t"
                               << "你好 world" << QStringList();
    // In the plain text a face is written as its tag and a picture as one blank. The private
    // format lists the same three parts as types 0, 1 and 2.
    QTest::newRow("letter, face, image") << "afi"
                                         << "a[微笑] " << QStringList({"0", "1", "2"});
    QTest::newRow("one face") << "f"
                              << "[微笑]" << QStringList({"1"});
    // A picture still loading leaves neither a blank nor an element.
    QTest::newRow("loading picture is dropped") << "ali"
                                                << "a " << QStringList({"0", "2"});
    QTest::newRow("file") << "F"
                          << " " << QStringList({"4"});
}

void TestRichContent::copiedRangeOnTheClipboard()
{
    QFETCH(QString, build);
    ui::RichEdit *edit = newEdit();
    auto callback = dvz_comp::IRichEditOleCallbackEx::Install(edit, {});
    std::u16string faceFile;
    QVERIFY(dvz_comp::FindEmojiFile(u"[微笑]", faceFile));
    for (const QChar c : build) {
        if (c == 't')
            edit->ReplaceSel(u"你好 world", false);
        else if (c == 'a')
            edit->ReplaceSel(u"a", false);
        else if (c == 'f')
            dvz_comp::InsertFaceObject(edit, dvz_comp::EmojiFolder() + faceFile, u"[微笑]");
        else if (c == 'i')
            dvz_comp::InsertImageObject(edit, m_image.toStdU16String(), false, -1, {});
        else if (c == 'l')
            dvz_comp::InsertImageObject(edit, u"/tmp/later.png", true, -1, {});
        else if (c == 'F')
            dvz_comp::InsertFileObject(edit, u"/tmp/方案.docx", {});
    }
    edit->SetSelAll();
    edit->Copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QTEST(data->text(), "plain");
    QFETCH(QStringList, types);
    // Plain letters alone add no private format; one object is enough to add it.
    QCOMPARE(data->hasFormat(kMime), !types.isEmpty());
    if (types.isEmpty())
        return;
    const QString xml = QString::fromUtf8(data->data(kMime));
    QCOMPARE(elementTypes(xml), types);
    QVERIFY(xml.startsWith("<RichEditFormat>\n    <EditElement"));

    // Pasting the copy into another box gives the same content back.
    ui::RichEdit *target = newEdit();
    dvz_comp::IRichEditOleCallbackEx::Install(target, {});
    QVERIFY(static_cast<QTextEdit *>(target->GetEditWidget())->canPaste());
    static_cast<QTextEdit *>(target->GetEditWidget())->paste();
    std::u16string before;
    std::u16string after;
    dvz_comp::GetTextWithFaceTags(edit, before);
    dvz_comp::GetTextWithFaceTags(target, after);
    QCOMPARE(after, before);
    // Counted from the copied types rather than from the source box, which was also given the
    // loading picture in the row "ali". Type 0 is text and makes no object.
    QCOMPARE(target->GetObjectCount(true), types.count("1") + types.count("2") + types.count("4"));
}

void TestRichContent::pasteIsCutAtTheRemainingRoom()
{
    ui::RichEdit *edit = newEdit(10);
    edit->ReplaceSel(u"12345678", false);
    const QString xml = "<RichEditFormat><EditElement type=\"0\">abcde</EditElement>"
                        "<EditElement type=\"1\" facetag=\"[微笑]\"/></RichEditFormat>";
    // The limit of 10 less the 8 letters.
    QCOMPARE(dvz_comp::GetRemainingRoom(edit), 2);
    dvz_comp::PasteRichFormat(edit, xml.toStdU16String(), true, {});
    // abcde is cut to ab, which fills the box, so the face after it finds no room.
    QCOMPARE(QString::fromStdU16String(edit->GetText()), QStringLiteral("12345678ab"));
    QCOMPARE(edit->GetObjectCount(true), 0);
    // A selection makes room: it is replaced.
    edit->SetSel(0, 4);
    // The box is full at 10 letters, and the 4 selected ones count as free: 10 - 10 + 4.
    QCOMPARE(dvz_comp::GetRemainingRoom(edit), 4);
}

void TestRichContent::pasteWithoutAttachmentsKeepsTextAndFaces()
{
    ui::RichEdit *edit = newEdit();
    // One element of each sort: text, a known face, an unknown face, a picture, a file and a type,
    // 7, that is skipped.
    const QString xml = QString("<RichEditFormat><EditElement type=\"0\">看</EditElement>"
                                "<EditElement type=\"1\" facetag=\"[微笑]\"/>"
                                "<EditElement type=\"1\" facetag=\"[没有这个]\"/>"
                                "<EditElement type=\"2\" filepath=\"%1\"/>"
                                "<EditElement type=\"4\" filepath=\"/tmp/a.pdf\"/>"
                                "<EditElement type=\"7\"/></RichEditFormat>")
                            .arg(m_image);
    dvz_comp::PasteRichFormat(edit, xml.toStdU16String(), false, {});
    // With false as the third argument the picture and the file are left out. The unknown face and
    // type 7 are dropped in both modes.
    QCOMPARE(describe(edit), QStringLiteral("{0:看[微笑]}"));
    dvz_comp::PasteRichFormat(edit, xml.toStdU16String(), true, {});
    QCOMPARE(describe(edit), QStringLiteral("{0:看[微笑]看[微笑]}{2:%1}{4:/tmp/a.pdf}").arg(m_image));
    dvz_comp::PasteRichFormat(edit, u"<not xml", true, {});
    dvz_comp::PasteRichFormat(edit, u"<Other><EditElement type=\"0\">x</EditElement></Other>", true, {});
    // Two faces, one picture and one file; the broken XML and the foreign root element added
    // nothing.
    QCOMPARE(edit->GetObjectCount(true), 4);
}

void TestRichContent::tenthAttachmentPostsTheLimitNoticeOnce()
{
    ui::RichEdit *edit = newEdit();
    QString xml = "<RichEditFormat>";
    // The same picture ten times: unlike files, pictures may repeat, so the limit of 9 is what
    // stops the tenth.
    for (int i = 0; i < 10; ++i)
        xml += QString("<EditElement type=\"2\" filepath=\"%1\"/>").arg(m_image);
    xml += "</RichEditFormat>";
    int notices = 0;
    bool insertReturned = false;
    dvz_comp::PasteRichFormat(edit, xml.toStdU16String(), true, [&] {
        QVERIFY(insertReturned);
        ++notices;
    });
    insertReturned = true;
    QCOMPARE(dvz_comp::CountAttachmentObjects(edit), 9);
    QCOMPARE(notices, 0); // posted, not called
    // The notice arrives through the event loop, which QTRY_COMPARE runs while it waits.
    QTRY_COMPARE(notices, 1);
    // Faces still fit.
    QVERIFY(dvz_comp::InsertFaceObject(edit, dvz_comp::EmojiFolder() + u"smile.png", u"[微笑]"));
}

void TestRichContent::aFileIsHeldOnceUnlessItIsSelected()
{
    ui::RichEdit *edit = newEdit();
    QVERIFY(dvz_comp::InsertFileObject(edit, u"/tmp/报告.docx", {}));
    QVERIFY(!dvz_comp::InsertFileObject(edit, u"/tmp/报告.docx", {}));
    // Letter case counts when paths are compared, so .DOCX is another file.
    QVERIFY(dvz_comp::InsertFileObject(edit, u"/tmp/报告.DOCX", {}));
    QCOMPARE(dvz_comp::CountAttachmentObjects(edit), 2);
    // Selects the first object, the .docx. The new insert replaces it, so it is no duplicate and
    // the count stays 2.
    edit->SetSel(0, 1);
    QVERIFY(dvz_comp::InsertFileObject(edit, u"/tmp/报告.docx", {}));
    QCOMPARE(dvz_comp::CountAttachmentObjects(edit), 2);
    const auto objects = edit->GetObjects();
    QVERIFY(objects.at(0).data != objects.at(1).data); // each insert has its own identifier
}

void TestRichContent::fileIconsByExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("icon");
    QTest::newRow("doc") << "/a/b.doc"
                         << "file_doc.png";
    // Letter case counts for extensions too: .DOC is not .doc and gets the default icon.
    QTest::newRow("capitals") << "/a/b.DOC"
                              << "file_default.png";
    QTest::newRow("picture") << "/a/b.gif"
                             << "jpg.png";
    QTest::newRow("video") << "/a/b.mp4"
                           << "down_list_shipin.png";
    // The name alone decides: the test creates no such path, and one without a dot counts as a
    // folder.
    QTest::newRow("no dot") << "/a/folder"
                            << "file_folder.png";
    QTest::newRow("other") << "/a/b.xyz"
                           << "file_default.png";
}

void TestRichContent::fileIconsByExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, icon);
    const QString full = QString::fromStdU16String(dvz_comp::FileIconForPath(path.toStdU16String()));
    QCOMPARE(full, QString::fromStdU16String(dvz_comp::AppResFolder()) + "icons/" + icon);
    QVERIFY(QFile::exists(full));
}

void TestRichContent::foreignDataPastesAsPlainText()
{
    ui::RichEdit *edit = newEdit();
    dvz_comp::IRichEditOleCallbackEx::Install(edit, {});
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setText("<b>纯文本</b> [微笑]");
    data->setHtml("<b>纯文本</b>");
    QGuiApplication::clipboard()->setMimeData(data);
    static_cast<QTextEdit *>(edit->GetEditWidget())->paste();
    // The text form wins over the HTML. Its markup is kept as letters, and even a known face tag
    // makes no object.
    QCOMPARE(QString::fromStdU16String(edit->GetText()), QStringLiteral("<b>纯文本</b> [微笑]"));
    QCOMPARE(edit->GetObjectCount(true), 0);
}

ORV_TEST_CLASS(TestRichContent);

#include "tst_richcontent.moc"
