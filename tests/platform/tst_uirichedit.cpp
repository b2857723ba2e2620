// ui::RichEdit: the length limit, the Return rules, plain-text paste,
// embedded objects, links and the natural height.
#include "uitestfixture.h"

#include <support/testregistry.h>

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using namespace uitest;

namespace {

// A rich edit in a window of its own, as the chat input sits in one.
struct EditFixture
{
    // The shared test skin must hold a rich edit named "input": the cast gives null for any other
    // class, and the pointer is used from the next line on.
    EditFixture()
    {
        window = openTestWindow();
        edit = dynamic_cast<ui::RichEdit *>(window->FindControl(u"input"));
        edit->SetFocusToEdit();
    }
    ~EditFixture()
    {
        if (window)
            window->DestroyWindow();
        // Deletions asked for with deleteLater() wait for an event loop, and a test body runs none
        // of its own. Delivering them here ends this window before the next test or data row opens
        // another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget *view() const { return edit->GetEditWidget(); }
    QString text() const { return QString::fromStdU16String(edit->GetText()); }

    TestWindow *window = nullptr;
    ui::RichEdit *edit = nullptr;
};

// The clipboard takes ownership of the mime data, so callers allocate it with new and never delete
// it. The slot is invoked by name because the edit is known here only as a QWidget; within one
// thread the call is direct, so the paste is done when this returns.
void paste(ui::RichEdit *edit, QMimeData *data)
{
    QApplication::clipboard()->setMimeData(data);
    QMetaObject::invokeMethod(edit->GetEditWidget(), "paste");
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the test of the same name then runs once for each row.
class TestUiRichEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { startToolkit(); }

    void returnRaisesTheEventByTheSkinRules_data();
    void returnRaisesTheEventByTheSkinRules();
    void typingAndPastingStopAtTheLimit();
    void pasteInsertsPlainTextUnlessTheHookTakesIt();
    void objectsAreCountedAndListedInOrder();
    void linkClickRaisesTheLinkEvent();
    void naturalHeightFollowsTheTextAtAFixedWidth();
    void measuringLeavesTheShownTextAsItWas();
    void aPreparedMeasureGivesTheSameAndThePlacedViewItsOwnWidth_data();
    void aPreparedMeasureGivesTheSameAndThePlacedViewItsOwnWidth();
    void selectionAndRanges();
};

void TestUiRichEdit::returnRaisesTheEventByTheSkinRules_data()
{
    // The first three columns set the edit up, the fourth is held with Return, and the last two
    // are the outcome. Return either raises the event or breaks the line, except in the
    // single-line row, where it does neither.
    QTest::addColumn<bool>("wantReturn");
    QTest::addColumn<bool>("wantCtrl");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<bool>("newLine");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("enter sends") << true << false << true << none << true << false;
    QTest::newRow("ctrl+enter edits when enter sends") << true << false << true << ctrl << false << true;
    QTest::newRow("shift+enter never sends") << true << false << true << shift << false << true;
    QTest::newRow("ctrl+enter sends") << true << true << true << ctrl << true << false;
    QTest::newRow("enter edits when ctrl+enter sends") << true << true << true << none << false << true;
    QTest::newRow("shift+ctrl+enter never sends") << true << true << true << (ctrl | shift) << false << true;
    QTest::newRow("no return message") << false << false << true << none << false << true;
    QTest::newRow("single line keeps one line") << false << false << false << none << false << false;
}

void TestUiRichEdit::returnRaisesTheEventByTheSkinRules()
{
    QFETCH(bool, wantReturn);
    QFETCH(bool, wantCtrl);
    QFETCH(bool, multiLine);
    QFETCH(int, modifiers);
    QFETCH(bool, raised);
    QFETCH(bool, newLine);
    EditFixture f;
    f.edit->SetWantReturnMsg(wantReturn);
    f.edit->SetReturnMsgWantCtrl(wantCtrl);
    f.edit->SetMultiLine(multiLine);
    f.edit->SetText(u"你好");
    f.edit->SetSel(-1, -1);
    EventLog log;
    f.edit->AttachReturn(log.Recorder());
    QTest::keyClick(f.view(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(log.Count(ui::kEventReturn) == 1, raised);
    // The number is checked besides the name, so renumbering the event fails here.
    if (raised)
        QCOMPARE(int(log.entries[0].type), 36);
    QCOMPARE(f.text().contains(QLatin1Char('\n')), newLine);
}

void TestUiRichEdit::typingAndPastingStopAtTheLimit()
{
    EditFixture f;
    f.edit->Clear();
    f.edit->SetLimitText(10);
    EventLog log;
    f.edit->AttachEvent(ui::kEventLimitReached, log.Recorder());
    QTest::keyClicks(f.view(), QStringLiteral("12345678"));
    QCOMPARE(f.edit->GetTextLength(), 8);
    auto *data = new QMimeData;
    // Eight characters are in and the limit is 10, so only the first two of these five fit.
    data->setText(QStringLiteral("一二三四五"));
    paste(f.edit, data);
    QCOMPARE(f.text(), QStringLiteral("12345678一二"));
    QVERIFY(log.Count(ui::kEventLimitReached) >= 1);
    QTest::keyClicks(f.view(), QStringLiteral("x"));
    QCOMPARE(f.edit->GetTextLength(), 10);
    // Pasting in the middle cuts the pasted part, not the text after it.
    f.edit->SetSel(2, 4);
    // The selection from 2 to 4 is "34". Replacing it frees two places in a full edit of 10, so
    // "ab" goes in and "cdef" is dropped.
    auto *middle = new QMimeData;
    middle->setText(QStringLiteral("abcdef"));
    paste(f.edit, middle);
    QCOMPARE(f.text(), QStringLiteral("12ab5678一二"));
    // Lowering the limit cuts the end.
    f.edit->SetLimitText(4);
    QCOMPARE(f.text(), QStringLiteral("12ab"));
    // An object counts as one character.
    ui::RichEditObject face;
    face.type = ui::kObjectFace;
    // The four characters left already fill the limit of 4, so even one object is refused.
    QVERIFY(!f.edit->InsertObject(face));
}

void TestUiRichEdit::pasteInsertsPlainTextUnlessTheHookTakesIt()
{
    EditFixture f;
    f.edit->Clear();
    auto *html = new QMimeData;
    html->setHtml(QStringLiteral("<b>加粗</b>文字"));
    html->setText(QStringLiteral("加粗文字"));
    paste(f.edit, html);
    QCOMPARE(f.text(), QStringLiteral("加粗文字"));
    // Bold text would pass the comparison above, which sees characters only; the exported HTML
    // shows whether the format came along.
    QVERIFY(!f.edit->GetDocument()->toHtml().contains(QLatin1String("font-weight:600")));

    int hooked = 0;
    // True from the hook means it took the data and the edit inserts nothing; false lets the
    // ordinary paste go on.
    f.edit->SetPasteHook([&hooked](const QMimeData *data) {
        if (!data->hasUrls())
            return false;
        ++hooked;
        return true;
    });
    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf"))});
    // The path is offered as text too, so a paste that went on in spite of the hook would show it
    // and fail the text check below.
    files->setText(QStringLiteral("/tmp/report.pdf"));
    paste(f.edit, files);
    QCOMPARE(hooked, 1);
    QCOMPARE(f.text(), QStringLiteral("加粗文字"));

    // A single-line edit gets the lines joined.
    f.edit->SetMultiLine(false);
    f.edit->Clear();
    auto *lines = new QMimeData;
    lines->setText(QStringLiteral("第一行\n第二行"));
    paste(f.edit, lines);
    QCOMPARE(f.text(), QStringLiteral("第一行 第二行"));
}

void TestUiRichEdit::objectsAreCountedAndListedInOrder()
{
    EditFixture f;
    f.edit->Clear();
    // The text grows well beyond 0 characters from here, so a limit of 0 has to mean no limit.
    f.edit->SetLimitText(0);
    ui::RichEditObject face;
    face.type = ui::kObjectFace;
    face.description = u"[大笑]";
    QVERIFY(f.edit->InsertObject(face));
    f.edit->ReplaceSel(u"看这个", true);
    ui::RichEditObject image;
    image.type = ui::kObjectImage;
    image.path = u"/tmp/no_such_picture.png";
    for (int i = 0; i < ui::RichEdit::kMaxObjects; ++i) {
        image.data = QString::number(i).toStdU16String();
        QVERIFY(f.edit->InsertObject(image));
    }
    QVERIFY(!f.edit->InsertObject(image));
    // Faces are not counted against the objects' maximum.
    QVERIFY(f.edit->InsertObject(face));
    QCOMPARE(f.edit->GetObjectCount(false), ui::RichEdit::kMaxObjects);
    QCOMPARE(f.edit->GetObjectCount(true), ui::RichEdit::kMaxObjects + 2);
    const std::vector<ui::RichEditObject> objects = f.edit->GetObjects();
    QCOMPARE(objects.front().type, ui::kObjectFace);
    QCOMPARE(objects.front().position, 0);
    // The face takes position 0 and the three characters positions 1 to 3, so the first image
    // stands at 4.
    QCOMPARE(objects.at(1).position, 4);
    QCOMPARE(objects.at(1).data, std::u16string(u"0"));
    // Index 0 of the list is the face, so index 9 is the ninth image, whose number is 8.
    QCOMPARE(objects.at(9).data, std::u16string(u"8"));
    QCOMPARE(f.edit->GetTextLength(), 1 + 3 + ui::RichEdit::kMaxObjects + 1);
    // A loading picture is swapped for the picture in place.
    ui::RichEditObject file;
    file.type = ui::kObjectFile;
    file.description = u"方案.docx";
    // The argument is a position in the text, not an index into GetObjects(): 4 is the first
    // image, while position 1 below is a plain character and is refused.
    QVERIFY(f.edit->ReplaceObject(4, file));
    QCOMPARE(f.edit->GetObjects().at(1).type, ui::kObjectFile);
    QVERIFY(!f.edit->ReplaceObject(1, file));
}

void TestUiRichEdit::linkClickRaisesTheLinkEvent()
{
    EditFixture f;
    f.edit->SetReadOnly(true);
    f.edit->SetAutoURLDetect(true);
    f.edit->SetText(u"资料在 http://example.com/a?b=1 里");
    EventLog log;
    std::u16string clicked;
    f.edit->AttachEvent(ui::kEventCustomLinkClick, [&clicked](ui::EventArgs *args) {
        // wParam holds the address of a std::u16string. It is copied inside the handler, so the
        // check after the click does not depend on how long that string lives.
        clicked = *reinterpret_cast<const std::u16string *>(args->wParam);
        return true;
    });
    auto *view = qobject_cast<QTextEdit *>(f.view());
    QTextCursor cursor(view->document());
    // The link starts at position 4, after three characters and a space, so position 8 lies just
    // behind "http".
    cursor.setPosition(8);
    const QRect r = view->cursorRect(cursor);
    // cursorRect() gives the thin caret rectangle between two characters, in viewport coordinates;
    // the four pixels move the click off that boundary and further into the link.
    const QPoint at = r.center() + QPoint(4, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(QString::fromStdU16String(clicked), QStringLiteral("http://example.com/a?b=1"));
    // Text outside the link raises nothing.
    clicked.clear();
    cursor.setPosition(1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cursorRect(cursor).center());
    QVERIFY(clicked.empty());
}

void TestUiRichEdit::naturalHeightFollowsTheTextAtAFixedWidth()
{
    EditFixture f;
    f.edit->SetText(u"短");
    const int one = f.edit->GetNaturalHeight(200);
    QString longText;
    for (int i = 0; i < 20; ++i)
        longText += QStringLiteral("这是一段很长的消息内容，");
    f.edit->SetText(longText.toStdU16String());
    const int many = f.edit->GetNaturalHeight(200);
    // Twenty repeats of 12 characters make 240, which wrap into many lines at a width of 200.
    QVERIFY2(many > one * 4, qPrintable(QStringLiteral("%1 vs %2").arg(many).arg(one)));
    QVERIFY(f.edit->GetNaturalHeight(400) < many);
    // An auto height follows the text when the box lays it out.
    f.edit->SetFixedHeight(ui::DUI_LENGTH_AUTO);
    // 1000 is the height on offer; an auto height has to ignore it and give what the text needs at
    // a width of 200.
    QCOMPARE(f.edit->EstimateSize(QSize(200, 1000)).height(), many);
}

// The natural size is measured in the shown document itself: narrower
// room, more lines; the shown text stays laid out at its own width, its
// view told nothing, painted as before; a second measure gives the same.
void TestUiRichEdit::measuringLeavesTheShownTextAsItWas()
{
    EditFixture f;
    f.edit->SetReadOnly(true);
    f.edit->Clear();
    ui::RichEditObject face;
    face.type = ui::kObjectFace;
    face.description = u"[大笑]";
    QString words;
    for (int i = 0; i < 6; ++i)
        words += QStringLiteral("下午三点评审，");
    f.edit->ReplaceSel(words.toStdU16String(), false);
    QVERIFY(f.edit->InsertObject(face));
    f.edit->ReplaceSel(u"记得带样机", false);
    auto *view = qobject_cast<QTextEdit *>(f.view());
    QTextDocument *document = view->document();
    const QSizeF pageBefore = document->pageSize();
    const QSizeF sizeBefore = document->size();
    const QImage shotBefore = view->grab().toImage();
    // The spies start after the text is in, since inserting it changes the layout as well and
    // would be counted.
    QSignalSpy sized(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    QSignalSpy updated(document->documentLayout(), &QAbstractTextDocumentLayout::update);

    const QSize narrow = f.edit->GetNaturalSize(160);
    const int narrowHeight = f.edit->GetNaturalHeight(160);
    const QSize wide = f.edit->GetNaturalSize(2000);
    QCOMPARE(narrowHeight, narrow.height());
    QVERIFY(narrow.height() > wide.height());
    QVERIFY(narrow.width() <= 160 && wide.width() < 2000);

    QCOMPARE(document->pageSize(), pageBefore);
    QCOMPARE(document->size(), sizeBefore);
    QCOMPARE(sized.count(), 0);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(view->grab().toImage(), shotBefore);
    // Measured again: the same, nothing carried over from the last measure.
    QCOMPARE(f.edit->GetNaturalSize(160), narrow);
    QCOMPARE(f.edit->GetNaturalSize(2000), wide);
}

void TestUiRichEdit::aPreparedMeasureGivesTheSameAndThePlacedViewItsOwnWidth_data()
{
    QTest::addColumn<bool>("widthKept");
    QTest::newRow("placed at the width it had") << true;
    QTest::newRow("placed at the width it needs") << false;
}

// A reused chat bubble puts its next text in laid out at the width it will
// be measured at: the sizes are those of a text never prepared, and once
// placed the view shows it at its own width, whether or not that changed.
void TestUiRichEdit::aPreparedMeasureGivesTheSameAndThePlacedViewItsOwnWidth()
{
    QFETCH(bool, widthKept);
    EditFixture f;
    f.edit->SetReadOnly(true);
    QString words;
    for (int i = 0; i < 6; ++i)
        words += QStringLiteral("下午三点评审，");
    // One lambda serves both rounds, so the prepared text cannot differ from the reference. The
    // emoji takes two UTF-16 units.
    auto putIn = [&] {
        f.edit->ReplaceSel(words.toStdU16String(), false);
        f.edit->ReplaceSel(u"记得带样机😀", false);
    };
    f.edit->Clear();
    putIn();
    const QSize narrow = f.edit->GetNaturalSize(160);
    const QSize wide = f.edit->GetNaturalSize(2000);

    f.edit->Clear();
    // The order matters: the width is prepared after Clear() and before the text, which then goes
    // in laid out for it.
    f.edit->PrepareNaturalSize(160);
    putIn();
    QCOMPARE(f.edit->GetNaturalSize(160), narrow);
    QCOMPARE(f.edit->GetNaturalSize(2000), wide);
    QCOMPARE(f.edit->GetNaturalSize(160), narrow);

    auto *view = qobject_cast<QTextEdit *>(f.view());
    QTextDocument *document = view->document();
    // A precondition of the page size check below: had the page the viewport's width already,
    // placing the view would prove nothing.
    QVERIFY(document->pageSize().width() != view->viewport()->width());
    const QRect before = f.edit->GetPos();
    // Keeping the old width is the harder row, since no change of width prompts a new layout.
    const int width = widthKept ? before.width() : narrow.width();
    f.edit->SetPos(QRect(before.topLeft(), QSize(width, narrow.height())));
    QCOMPARE(f.edit->GetPos().width(), width);
    // A page height of -1 means the document is not cut into pages.
    QCOMPARE(document->pageSize(), QSizeF(view->viewport()->width(), -1));
    QCOMPARE(f.edit->GetNaturalSize(160), narrow);
}

void TestUiRichEdit::selectionAndRanges()
{
    EditFixture f;
    f.edit->SetText(u"第一行\n第二行");
    QCOMPARE(f.edit->GetTextLength(), 7);
    QCOMPARE(f.edit->GetTextRange(0, 3), std::u16string(u"第一行"));
    // An end of -1 reaches to the end of the text.
    QCOMPARE(f.edit->GetTextRange(2, -1), std::u16string(u"行\n第二行"));
    f.edit->SetSel(4, 6);
    long start = 0;
    long end = 0;
    f.edit->GetSel(start, end);
    QCOMPARE(start, 4L);
    QCOMPARE(end, 6L);
    // The end is exclusive: 4 to 6 covers characters 4 and 5, the line break being at 3.
    QCOMPARE(f.edit->GetSelText(), std::u16string(u"第二"));
    f.edit->ReplaceSel(u"2", false);
    QCOMPARE(f.text(), QStringLiteral("第一行\n2行"));
    f.edit->SetSelAll();
    f.edit->GetSel(start, end);
    // One character took the place of two, so the length of 7 became 6.
    QCOMPARE(end, 6L);
}

ORV_TEST_CLASS(TestUiRichEdit);
#include "tst_uirichedit.moc"
