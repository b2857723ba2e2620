/*
 * Checks CTextEditor, a rich text widget built around a web page, from its plain text functions up
 * to real pages in a running web engine. The page tests make their own editors, wait for
 * signal_initFinished, put text in with setHtml() or setViewHtml(), and look at the outcome
 * through html(), signals or scripts run in the page. Working folder, URL handlers and the
 * services address belong to the whole process, so tests that change them put them back. Script
 * results and signals arrive through the event loop, which is why nearly every step waits with a
 * limit.
 */
#include <core/cconfigmanager.h>
#include <support/loopbackserver.h>
#include <support/testregistry.h>
#include <webwidgets/ctexteditor.h>
#include <webwidgets/iwebengine.h>

#include <support/screenshots.h>

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// Runs a script in the view's page and waits for its result.
QVariant evaluate(CTextEditor &editor, const QString &script)
{
    // Kept by the callback, which may come after a time-out.
    auto result = std::make_shared<QVariantList>();
    editor.view()->evaluateJavaScript(script, [result](const QVariant &value) { result->append(value); });
    // The list tells "not answered yet" from "answered with nothing": an invalid QVariant still
    // makes it non-empty. After ten seconds a text no script here returns comes back, so the
    // caller's comparison fails instead of hanging.
    if (!QTest::qWaitFor([&] { return !result->isEmpty(); }, 10000))
        return QStringLiteral("<no answer>");
    return result->first();
}

// Loads the editor page and returns false if it has not reported ready within 20 s. The spy is
// made before loading starts so that the signal cannot be missed. Scripts that look into the page
// need this to have succeeded first.
bool loadPage(CTextEditor &editor, bool readOnly)
{
    QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
    editor.loadEditorPage(readOnly);
    return init.wait(20000);
}

} // namespace

// Catches the addresses that the editor hands to the system browser.
class BrowserCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, given as text in initTestCase(), so it must stay an
    // invokable slot; renaming it breaks the link without a compile error.
    void openUrl(const QUrl &url) { urls << url; }
};

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test of its own but fills the rows for the slot it is named after.
class TestTextEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void readOnlyEdits_data();
    void readOnlyEdits();
    void setHtmlScript_data();
    void setHtmlScript();
    void browserUrls_data();
    void browserUrls();

    void pageRoundTrip_data();
    void pageRoundTrip();
    void emptyPageIsEmptyText();
    void heightSignalPerPageCall();
    void membersScriptIsRemoved_data();
    void membersScriptIsRemoved();
    void readOnlyPageHasNoToolbar();
    void pageReadsNoLocalFile();
    void missingPageLoadsNothing();
    void htmlGivesUpOnSilentPage();
    void editorsDoNotShareTheirBridge();
    void viewHtmlRunsNoScript();
    void shownTextFetchesOnlyTheServicesPictures_data();
    void shownTextFetchesOnlyTheServicesPictures();
    void newWindowLinkGoesToBrowser();
    void htmlGivenBeforeThePageLoadedReachesIt();
    void endedPageProcessShowsAnErrorAndKeepsTheText();
    void screenshot();

private:
    // The working folder found at the start, given back in cleanupTestCase().
    QString m_oldDir;
    // Registered as the handler for http and https while the tests run, so links opened by the
    // editor end up in its list and no real browser starts.
    BrowserCatcher m_browser;
};

void TestTextEditor::initTestCase()
{
    // The page is opened relative to the working folder, as the program does.
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    // Checked up front, because without the library the page tests would each wait out their time
    // limit and give no hint of the cause.
    QVERIFY2(QFile::exists(QStringLiteral("WangEditor/quill.js")),
        "the editor library is missing beside the program: run scripts/setup.sh and cmake again");
    QVERIFY(QFile::exists(QStringLiteral("WangEditor/purify.min.js")));
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "openUrl");
}

// Ends the registration while m_browser still exists; the handlers and the working folder are
// process-wide and would otherwise affect whatever runs next.
void TestTextEditor::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDir::setCurrent(m_oldDir);
}

void TestTextEditor::readOnlyEdits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none of the texts") << "<p>plain page</p>"
                                       << "<p>plain page</p>";
    // Every occurrence counts, not just the first: "#menu" and "height: 350px;" are taken out,
    // "dbdbdb" becomes "ffffff" and "true" becomes "false". The blanks around a removed text stay,
    // hence two after the brace and three before the second "ffffff".
    QTest::newRow("all four, twice")
        << "#menu{x} #editor { height: 350px; border:#dbdbdb } a=true #menu height: 350px; dbdbdb true"
        << "{x} #editor {  border:#ffffff } a=false   ffffff false";
    QTest::newRow("case-sensitive") << "#MENU Height: 350px; DBDBDB True"
                                    << "#MENU Height: 350px; DBDBDB True";
}

// Needs no page or widget: the change is made on the page's text, so a change of wording in the
// page file can leave these replacements without a match.
void TestTextEditor::readOnlyEdits()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    QCOMPARE(CTextEditor::readOnlyPageText(page), expected);
}

// The HTML must become one double-quoted JavaScript string. Characters that would end the string
// or the line are escaped or replaced; the rest passes unchanged.
void TestTextEditor::setHtmlScript_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("script");
    QTest::newRow("plain") << "<p>a</p>"
                           << "setHtml(\"<p>a</p>\")";
    QTest::newRow("apostrophe kept") << "it's"
                                     << "setHtml(\"it's\")";
    // Without the C++ escapes, the input a"b\c gives the script setHtml("a\"b\\c"), which
    // JavaScript reads back as the input.
    QTest::newRow("quote and backslash") << "a\"b\\c"
                                         << "setHtml(\"a\\\"b\\\\c\")";
    // Unlike the carriage return below, a line feed is not kept: it turns into a blank, so the
    // page never sees the original break.
    QTest::newRow("line feed becomes blank") << "a\nb"
                                             << "setHtml(\"a b\")";
    QTest::newRow("carriage return escaped") << "a\rb"
                                             << "setHtml(\"a\\rb\")";
    // Older JavaScript treats U+2028 and U+2029 as line ends, which may not stand raw inside a
    // string literal; one of them in a text would make the whole call a syntax error.
    QTest::newRow("separators escaped")
        << QString::fromUtf8("a\u2028b\u2029c") << "setHtml(\"a\\u2028b\\u2029c\")";
    // The text tries to close a single-quoted argument. Inside double quotes its apostrophes are
    // ordinary characters, so it stays one string and alert() is not called.
    QTest::newRow("breaking out") << "');alert(1);('"
                                  << "setHtml(\"');alert(1);('\")";
}

void TestTextEditor::setHtmlScript()
{
    QFETCH(QString, html);
    QFETCH(QString, script);
    QCOMPARE(CTextEditor::setHtmlScript(html), script);
}

// Only http and https addresses with a host may leave for the system browser; the other rows name
// local files, inline content or built-in resources.
void TestTextEditor::browserUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://example.org/a" << true;
    // QUrl turns the scheme into lower case when parsing, so capitals in a link make no
    // difference.
    QTest::newRow("https") << "HTTPS://example.org/a" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("qrc") << "qrc:///qtwebchannel/qwebchannel.js" << false;
    QTest::newRow("no host") << "http:///a" << false;
}

void TestTextEditor::browserUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    QCOMPARE(CTextEditor::isBrowserUrl(QUrl(url)), opened);
}

// The expected text is often not the input, because the editor rebuilds the HTML in its own form:
// <b> comes back as <strong>, and a link gains rel and target attributes.
void TestTextEditor::pageRoundTrip_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("paragraph") << "<p>hello <b>world</b></p>"
                               << "<p>hello <strong>world</strong></p>";
    QTest::newRow("apostrophe and quote") << "<p>it's \"quoted\"</p>"
                                          << "<p>it's \"quoted\"</p>";
    // If the backslashes were not escaped on the way, JavaScript would read \t and \n here as a
    // tab and a line feed.
    QTest::newRow("backslash") << "<p>C:\\temp\\new</p>"
                               << "<p>C:\\temp\\new</p>";
    QTest::newRow("line feed") << "<p>one\ntwo</p>"
                               << "<p>one two</p>";
    // The separator reaches the page intact; the editor counts it as a blank.
    QTest::newRow("separators") << QString::fromUtf8("<p>a\u2028b</p>") << QStringLiteral("<p>a b</p>");
    QTest::newRow("chinese") << QString::fromUtf8("<p>任务描述</p>") << QString::fromUtf8("<p>任务描述</p>");
    // The added target="_blank" is what makes a click on a link ask for a new window, the case
    // newWindowLinkGoesToBrowser() follows.
    QTest::newRow("link")
        << "<p><a href=\"https://example.org/x\">x</a></p>"
        << "<p><a href=\"https://example.org/x\" rel=\"noopener noreferrer\" target=\"_blank\">x</a></p>";
}

void TestTextEditor::pageRoundTrip()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    CTextEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(loadPage(editor, false));
    // Made after the page is ready, so that a height reported while loading does not pass for the
    // answer to setHtml().
    QSignalSpy height(&editor, &CTextEditor::signal_editHight);
    editor.setHtml(html);
    QVERIFY(height.wait(10000));
    QVERIFY(height.last().at(0).toInt() > 0);
    QCOMPARE(editor.html(), expected);
}

// An editor without text still holds an empty paragraph in its page, yet html() must give an empty
// string, or forms would take an untouched field for a filled one.
void TestTextEditor::emptyPageIsEmptyText()
{
    CTextEditor editor;
    editor.show();
    QVERIFY(loadPage(editor, false));
    QCOMPARE(evaluate(editor, QStringLiteral("document.querySelector('.ql-editor').innerHTML")).toString(),
        QStringLiteral("<p><br></p>"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(editor.html(), QString());
    // html() also returns an empty string when it gives up waiting. Only the time taken shows that
    // the page answered.
    QVERIFY(clock.elapsed() < editor.htmlTimeoutMs());
    editor.setHtml(QStringLiteral("<p>x</p>"));
    QCOMPARE(editor.html(), QStringLiteral("<p>x</p>"));
    editor.setHtml(QString());
    QCOMPARE(editor.html(), QString());
}

void TestTextEditor::heightSignalPerPageCall()
{
    CTextEditor editor;
    editor.show();
    QVERIFY(loadPage(editor, true));
    QSignalSpy height(&editor, &CTextEditor::signal_editHight);
    // Opens a second channel client inside the page and calls the bridge object twice, as the
    // page's own code could. The trailing 0 gives evaluate() a plain result; the calls are made
    // later, once the channel is set up, so the signals need their own wait.
    evaluate(editor,
        QStringLiteral("new QWebChannel(qt.webChannelTransport, function (c) {"
                       " c.objects.Interactive.onJsInteractiveHight(123);"
                       " c.objects.Interactive.onJsInteractiveHight(45); }); 0"));
    // Two calls must give two signals in the same order, with neither merged nor dropped.
    QTRY_COMPARE_WITH_TIMEOUT(height.count(), 2, 10000);
    QCOMPARE(height.at(0).at(0).toInt(), 123);
    QCOMPARE(height.at(1).at(0).toInt(), 45);
}

// Text written by one member is shown to others, so whatever could run code or reach local files
// has to go, while harmless parts around it stay.
void TestTextEditor::membersScriptIsRemoved_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("script element") << "<p>a</p><script>window.hacked = 1</script>"
                                    << "<p>a</p>";
    // Only the handler is removed; the picture keeps its address. Names under .invalid never
    // resolve, so loading it fails and would have set off onerror.
    QTest::newRow("event handler")
        << "<p>a<img src=\"https://example.invalid/x.png\" onerror=\"window.hacked = 1\"></p>"
        << "<p>a<img src=\"https://example.invalid/x.png\"></p>";
    QTest::newRow("local picture") << "<p>a<img src=\"file:///etc/hostname\"></p>"
                                   << "<p>a</p>";
    QTest::newRow("relative picture") << "<p>a<img src=\"WangEditor/quill.js\"></p>"
                                      << "<p>a</p>";
    // The link goes but its text stays, so the reader loses no words.
    QTest::newRow("script link") << "<p><a href=\"javascript:window.hacked=1\">x</a></p>"
                                 << "<p>x</p>";
    QTest::newRow("frame") << "<p>a</p><iframe src=\"file:///etc/hostname\"></iframe>"
                           << "<p>a</p>";
}

void TestTextEditor::membersScriptIsRemoved()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    CTextEditor editor;
    editor.show();
    QVERIFY(loadPage(editor, false));
    editor.setHtml(html);
    QCOMPARE(editor.html(), expected);
    // Scripts in the rows would set window.hacked. Comparing the text alone would not do, since a
    // script could run and then vanish from the HTML. html() has already been answered here, so
    // the page has dealt with the text.
    QCOMPARE(
        evaluate(editor, QStringLiteral("typeof window.hacked")).toString(), QStringLiteral("undefined"));
}

void TestTextEditor::readOnlyPageHasNoToolbar()
{
    CTextEditor editable;
    editable.show();
    QVERIFY(loadPage(editable, false));
    QCOMPARE(evaluate(editable, QStringLiteral("document.getElementById('menu') !== null")).toBool(), true);
    QCOMPARE(
        evaluate(editable, QStringLiteral("document.querySelector('.ql-editor').isContentEditable")).toBool(),
        true);

    CTextEditor display;
    display.show();
    QVERIFY(loadPage(display, true));
    QCOMPARE(evaluate(display, QStringLiteral("document.getElementById('menu') === null")).toBool(), true);
    QCOMPARE(
        evaluate(display, QStringLiteral("document.querySelector('.ql-editor').isContentEditable")).toBool(),
        false);
    // Read-only stops typing, not the program: setHtml() must still fill the page, as that is how
    // a description is displayed.
    display.setHtml(QStringLiteral("<p>shown</p>"));
    QCOMPARE(display.html(), QStringLiteral("<p>shown</p>"));
}

void TestTextEditor::pageReadsNoLocalFile()
{
    CTextEditor editor;
    editor.show();
    QVERIFY(loadPage(editor, false));
    // The request is synchronous (third argument false), so the function can return the outcome
    // directly. A refused read throws and gives 'blocked'; a successful one gives 'read:' and the
    // length. Relative names are resolved against the page's own address.
    const QString read = QStringLiteral(
        "(function () { try { var x = new XMLHttpRequest(); x.open('GET', '%1', false); x.send();"
        " return 'read:' + x.responseText.length; } catch (e) { return 'blocked'; } })()");
    // Neither a file beside the page nor any other local file.
    QCOMPARE(evaluate(editor, read.arg(QStringLiteral("WangEditor/wangEditor.js"))).toString(),
        QStringLiteral("blocked"));
    QCOMPARE(evaluate(editor, read.arg(QStringLiteral("file:///etc/hostname"))).toString(),
        QStringLiteral("blocked"));
}

void TestTextEditor::missingPageLoadsNothing()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(empty.path()));
    CTextEditor editor;
    QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
    editor.loadEditorPage(false);
    // Put back before the check below, which leaves the function on failure; later tests find the
    // page through this folder.
    QDir::setCurrent(here);
    // Absence can only be shown by waiting, so this always costs the full half second when it
    // passes.
    QVERIFY(!init.wait(500));
}

void TestTextEditor::htmlGivesUpOnSilentPage()
{
    // A page without the contract's functions never answers getHtml().
    CTextEditor editor;
    editor.setHtmlTimeoutMs(300);
    editor.show();
    QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
    editor.setViewHtml(QStringLiteral("<p>no editor here</p>"));
    QVERIFY(init.wait(20000));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(editor.html(), QString());
    // The lower bound shows that html() really waited for the page, the upper one that it stopped
    // on its own.
    QVERIFY(clock.elapsed() >= 300);
    QVERIFY(clock.elapsed() < 5000);
}

// Both pages talk to the program through a bridge object of the same name. If the editors shared
// one, filling the first would raise a height signal on the second or change its text.
void TestTextEditor::editorsDoNotShareTheirBridge()
{
    CTextEditor first;
    CTextEditor second;
    first.show();
    second.show();
    QVERIFY(loadPage(first, false));
    QVERIFY(loadPage(second, false));
    QSignalSpy secondHeight(&second, &CTextEditor::signal_editHight);
    first.setHtml(QStringLiteral("<p>first only</p>"));
    QCOMPARE(first.html(), QStringLiteral("<p>first only</p>"));
    QCOMPARE(second.html(), QString());
    // The html() calls above ran the event loop, so a signal sent to the wrong editor had time to
    // arrive.
    QCOMPARE(secondHeight.count(), 0);
}

void TestTextEditor::viewHtmlRunsNoScript()
{
    CTextEditor editor;
    editor.show();
    QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
    // This text does not pass through setHtmlScript(), so the line feed survives, while setHtml()
    // would turn it into a blank.
    editor.setViewHtml(QStringLiteral("<p>it's\nhere</p><script>window.hacked = 1</script>"));
    QVERIFY(init.wait(20000));
    QCOMPARE(evaluate(editor, QStringLiteral("document.querySelector('p').innerHTML")).toString(),
        QStringLiteral("it's\nhere"));
    QCOMPARE(
        evaluate(editor, QStringLiteral("typeof window.hacked")).toString(), QStringLiteral("undefined"));
}

// A description shown by a reader's client fetches no stranger's address by
// itself (a picture, a background, a link's name): a stranger never learns
// when it was read. Pictures the service keeps still show.
void TestTextEditor::shownTextFetchesOnlyTheServicesPictures_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("editor") << "editor";
    QTest::newRow("read-only editor") << "read-only";
    QTest::newRow("plain view") << "view";
}

// Runs the same text through the three ways of showing it, with one server in the role of the
// service and another in that of a stranger, and compares what each was asked for.
void TestTextEditor::shownTextFetchesOnlyTheServicesPictures()
{
    QFETCH(QString, how);
    orvtest::LoopbackServer service;
    orvtest::LoopbackServer stranger;
    QVERIFY(!service.listen().isEmpty());
    QVERIFY(!stranger.listen().isEmpty());
    // A real picture is needed: the page must be able to decode it for naturalWidth to become 2,
    // the sign of a picture that is shown.
    QImage pixel(2, 2, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    service.routePrefix("GET", "/", orvtest::Answer::raw(png, "image/png"));
    // The stranger would answer any path with a picture, so a request that slipped through would
    // succeed and be counted.
    stranger.routePrefix("GET", "/", orvtest::Answer::raw(png, "image/png"));
    const QString savedServices = g_servicesUrl;
    // Decides which pictures count as the service's own: "/tc/kept.png" on this server lies below
    // it. Set before the editor exists, so that its page is built with this address.
    g_servicesUrl = service.baseUrl() + QStringLiteral("/tc");
    const QString html
        = QStringLiteral("<p><img src=\"%1/seen.png\">x<span style=\"background:url(%1/bg.png)\">y</span>"
                         "<a href=\"%1/page\">z</a><img src=\"%2/tc/kept.png\"></p>")
              .arg(stranger.baseUrl(), service.baseUrl());
    CTextEditor editor;
    editor.show();
    if (how == QLatin1String("view")) {
        QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
        editor.setViewHtml(html);
        QVERIFY(init.wait(20000));
    } else {
        QVERIFY(loadPage(editor, how == QLatin1String("read-only")));
        editor.setHtml(html);
        // The stored text stays whole: what is not shown is not lost.
        QVERIFY(editor.html().contains(stranger.baseUrl() + QStringLiteral("/seen.png")));
    }
    // The service's picture comes after the stranger's in the text.
    QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/tc/kept.png")).size() == 1, 20000);
    // Both image elements stay in the page; the stranger's is merely not loaded. The script below
    // asks for naturalWidth as well as complete, because a picture that failed also counts as
    // complete.
    QTRY_COMPARE(evaluate(editor, QStringLiteral("document.images.length")).toInt(), 2);
    QCOMPARE(evaluate(editor,
                 QStringLiteral("Array.prototype.filter.call(document.images, function (i) {"
                                " return i.complete && i.naturalWidth > 0; }).length"))
                 .toInt(),
        1);
    // Covers all three of the stranger's addresses in the text: the picture, the background and
    // the link.
    QCOMPARE(stranger.requestCount(), 0);
    g_servicesUrl = savedServices;
}

void TestTextEditor::newWindowLinkGoesToBrowser()
{
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    QVERIFY(!base.isEmpty());
    // The editor loads the address in a hidden view before passing it on, so the server has to
    // answer it.
    server.route("GET", "/doc", orvtest::Answer::raw("<html><body>doc</body></html>", "text/html"));

    CTextEditor editor;
    editor.show();
    QVERIFY(loadPage(editor, true));
    QSignalSpy opened(&editor, &CTextEditor::signal_urlOpened);
    const QString link = base + QStringLiteral("/doc");
    editor.setHtml(QStringLiteral("<p><a href=\"%1\">doc</a></p>").arg(link));
    // Waiting for html() also ensures that the link is in the page before its position is
    // measured.
    QCOMPARE(editor.html().contains(link), true);
    m_browser.urls.clear();
    // A click on the link: it opens in a new window, which the editor hands
    // to the browser once the hidden view has loaded the address.
    const QVariantList box = evaluate(editor,
        QStringLiteral("var r = document.querySelector('.ql-editor a')"
                       ".getBoundingClientRect(); [r.left + r.width / 2, r.top + r.height / 2]"))
                                 .toList();
    // The centre of the link, in page coordinates, used as a position in the widget: a left edge
    // of 12 and a width of 20 give 22. Without an answer there are no two numbers, and the test
    // stops before reading them.
    QCOMPARE(box.size(), 2);
    // The engine takes mouse input through this inner widget; a click sent to the outer view would
    // not reach the page.
    QWidget *input = editor.view()->widget()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(box.at(0).toInt(), box.at(1).toInt()));
    QVERIFY(opened.wait(20000));
    QCOMPARE(opened.at(0).at(0).toUrl(), QUrl(link));
    QCOMPARE(m_browser.urls, QList<QUrl> {QUrl(link)});
    // The editor's own page must still be there: following the link in place would have replaced
    // the text.
    QVERIFY(editor.view()->url().isLocalFile());
}

// A form fills its editor as soon as it has its record, often before the
// page has loaded: the text reaches the page once it has, and the form
// reads it back meanwhile.
void TestTextEditor::htmlGivenBeforeThePageLoadedReachesIt()
{
    CTextEditor editor;
    editor.show();
    QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
    editor.loadEditorPage(false);
    editor.setHtml(QStringLiteral("<p>早于页面</p>"));
    QElapsedTimer clock;
    clock.start();
    // No page can answer yet, so the editor has to give back the text it was handed, and at once
    // rather than after the time limit.
    QCOMPARE(editor.html(), QStringLiteral("<p>早于页面</p>"));
    QVERIFY(clock.elapsed() < editor.htmlTimeoutMs());
    QVERIFY(init.wait(20000));
    // Reads the page itself, since html() alone could still be answering with the text kept from
    // before.
    QCOMPARE(evaluate(editor, QStringLiteral("document.querySelector('.ql-editor').innerHTML")).toString(),
        QStringLiteral("<p>早于页面</p>"));
    QCOMPARE(editor.html(), QStringLiteral("<p>早于页面</p>"));
}

// The page's helper process ends (here: killed): the editor shows an error
// where the page was, the program goes on, and the text last read is what
// the editor answers, at once, so that a save keeps it.
void TestTextEditor::endedPageProcessShowsAnErrorAndKeepsTheText()
{
    CTextEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(loadPage(editor, false));
    editor.setHtml(QStringLiteral("<p>原有描述</p>"));
    QCOMPARE(editor.html(), QStringLiteral("<p>原有描述</p>"));
    QVERIFY(editor.errorText().isEmpty());
    const qint64 pid = editor.view()->pageProcessId();
    // More than a sanity check: kill() with 0 signals the whole process group and with -1 every
    // process it may reach, the test run included.
    QVERIFY(pid > 0);
    QSignalSpy failed(&editor, &CTextEditor::signal_pageFailed);
    // SIGKILL cannot be caught or delayed, so the process gets no chance to say goodbye, just as
    // in a real crash.
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    QVERIFY(failed.wait(20000));
    QVERIFY(!editor.errorText().isEmpty());
    auto *error = editor.findChild<QLabel *>(QStringLiteral("labelWebError"));
    QVERIFY(error && error->isVisible());
    // The dead view is hidden along with showing the label, or the two would share the space.
    QVERIFY(!editor.view()->widget()->isVisible());
    // The error takes the page's place.
    QTRY_COMPARE(error->height(), editor.height());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(editor.html(), QStringLiteral("<p>原有描述</p>"));
    QVERIFY(clock.elapsed() < editor.htmlTimeoutMs());
    QVERIFY(orvtest::saveWindowShot(&editor, QStringLiteral("ctexteditor_page_ended")));

    // Loaded again, the page works as before, its bridge included.
    QVERIFY(loadPage(editor, false));
    QVERIFY(editor.errorText().isEmpty());
    QVERIFY(editor.view()->widget()->isVisible());
    // Setting and reading the text needs a working page on the other end; the old text coming back
    // here would mean that the copy kept from before the crash is still being served.
    editor.setHtml(QStringLiteral("<p>重新加载</p>"));
    QCOMPARE(editor.html(), QStringLiteral("<p>重新加载</p>"));
}

void TestTextEditor::screenshot()
{
    CTextEditor editor;
    editor.resize(520, 300);
    editor.show();
    QVERIFY(loadPage(editor, false));
    editor.setHtml(QStringLiteral("<h2>任务说明</h2><p>请在<strong>周五</strong>前完成<em>需求评审</em>，"
                                  "并在 <a href=\"https://example.org/doc\">文档</a> 中补充结论。</p>"
                                  "<ul><li>整理问题清单</li><li>安排评审会议</li></ul>"));
    QCOMPARE(editor.html().isEmpty(), false);
    // The page paints asynchronously; wait until text shows below the
    // toolbar.
    QImage shot;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Looks at every fourth pixel from row 70 down, leaving out the last 24 columns, and
            // takes one darker than half lightness as text. A 520 x 300 image is sampled at x = 0
            // to 492 and y = 70 to 298. The lambda fills shot by reference, so the image that
            // passed is the one saved.
            shot = editor.grab().toImage();
            for (int y = 70; y < shot.height(); y += 4)
                for (int x = 0; x < shot.width() - 24; x += 4)
                    if (shot.pixelColor(x, y).lightness() < 128)
                        return true;
            return false;
        },
        20000));
    // The folder sits beside the program's own: a program in build/bin writes to
    // build/screenshots. mkpath() also succeeds when the folder is already there.
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    dir.mkpath(QStringLiteral("screenshots"));
    QVERIFY(shot.save(dir.filePath(QStringLiteral("screenshots/ctexteditor.png"))));
}

ORV_TEST_CLASS(TestTextEditor, "net");
#include "tst_ctexteditor.moc"
