// The painted loading spinner and the places that show it: it draws
// something, turns only while it is shown and started, and each loading
// dialog, page and row of the widgets carries a turning one.
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cloadingwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/cspinner.h>
#include <widgets/lists/ctreewidget.h>
#include <widgets/media/cvideoshadewidget.h>

#include <QtTest>

#include <memory>

namespace {

// Pixels of the spinner's picture that differ from its corner, where no
// spoke reaches.
int drawnPixels(CSpinner *spinner)
{
    // grab() renders the widget without needing it on screen, and the fixed format gives every
    // picture an alpha channel to compare.
    const QImage image = spinner->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The four channel differences are added up, so the limit of 48 applies to the sum: a
            // pixel 16 off in red, green and blue gives 48 and is not counted, one 17 off in each
            // gives 51 and is.
            const int distance = qAbs(qRed(p) - qRed(background)) + qAbs(qGreen(p) - qGreen(background))
                + qAbs(qBlue(p) - qBlue(background)) + qAbs(qAlpha(p) - qAlpha(background));
            drawn += distance > 48 ? 1 : 0;
        }
    }
    return drawn;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds.
class TestSpinner : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void drawsARingOfSpokes_data();
    void drawsARingOfSpokes();
    void turnsOnlyWhileShownAndStarted();
    void diameterOfAnAnimationName_data();
    void diameterOfAnAnimationName();
    void everyLoadingPlaceShowsATurningSpinner_data();
    void everyLoadingPlaceShowsATurningSpinner();
};

// Runs after every test function and every data row, also a failed one. The loading dialog belongs
// to no test, so without closeLoading() it would stay open into the next row.
void TestSpinner::cleanup()
{
    CTools::closeLoading();
    widgetstest::resetRegistry();
}

void TestSpinner::drawsARingOfSpokes_data()
{
    QTest::addColumn<int>("diameter");
    QTest::newRow("row") << 16;
    QTest::newRow("dialog") << 32;
    QTest::newRow("page") << 100;
}

void TestSpinner::drawsARingOfSpokes()
{
    QFETCH(int, diameter);
    CSpinner spinner(diameter);
    spinner.resize(spinner.sizeHint());
    QCOMPARE(spinner.size(), QSize(diameter, diameter));
    // The limits grow with the area: a diameter of 16 has 256 pixels, so more than 25 and fewer
    // than 192 must be drawn.
    const int drawn = drawnPixels(&spinner);
    // The spokes cover a good part of the ring, and the middle stays empty.
    QVERIFY2(drawn > diameter * diameter / 10, qPrintable(QString::number(drawn)));
    QVERIFY(drawn < diameter * diameter * 3 / 4);
    const QImage image = spinner.grab().toImage();
    // An exact comparison with the corner, without the tolerance drawnPixels() allows.
    QCOMPARE(image.pixel(diameter / 2, diameter / 2), image.pixel(0, 0));
}

void TestSpinner::turnsOnlyWhileShownAndStarted()
{
    // A spinner counts as started from construction but spins only when it is also visible, so
    // each half of that condition is switched off and on in turn.
    QWidget window;
    auto *spinner = new CSpinner(32, &window);
    QVERIFY(spinner->isStarted());
    QVERIFY(!spinner->isSpinning()); // not shown yet
    window.show();
    QVERIFY(spinner->isSpinning());
    // Taken before waiting for a step, as the later picture is compared with it.
    const QImage before = spinner->grab().toImage();
    QSignalSpy stepped(spinner, &CSpinner::stepped);
    QVERIFY(stepped.wait());
    QCOMPARE(spinner->step(), stepped.last().at(0).toInt());
    QVERIFY(spinner->grab().toImage() != before); // the bright spoke moved on

    // Hiding pauses without clearing the started state: the next show() resumes the turning with
    // no call to start().
    window.hide();
    QVERIFY(!spinner->isSpinning());
    window.show();
    QVERIFY(spinner->isSpinning());
    spinner->stop();
    QVERIFY(!spinner->isSpinning());
    spinner->start();
    QVERIFY(spinner->isSpinning());
}

void TestSpinner::diameterOfAnAnimationName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("diameter");
    // The diameter is the number in front of the extension, whether an underscore or a letter
    // precedes it: loading_60.gif gives 60, loading_icon32.gif gives 32.
    QTest::newRow("page") << ":/style/blue/gif/loading_60.gif" << 60;
    QTest::newRow("big page") << ":/style/blue/gif/loading_100.gif" << 100;
    QTest::newRow("dialog") << ":/style/blue/tubiaobuchong/loading_icon32.gif" << 32;
    QTest::newRow("no size") << ":/loading.gif" << 24;
    QTest::newRow("empty") << "" << 24;
    // A number this large is rejected in favour of the fallback, not clamped to some maximum.
    QTest::newRow("absurd") << "loading_100000.gif" << 24;
}

void TestSpinner::diameterOfAnAnimationName()
{
    QFETCH(QString, name);
    QFETCH(int, diameter);
    // The fallback 24 differs from each size named in the rows, so it cannot be mistaken for a
    // parsed one.
    QCOMPARE(CSpinner::diameterFor(name, 24), diameter);
}

void TestSpinner::everyLoadingPlaceShowsATurningSpinner_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("loading dialog") << "dialog";
    QTest::newRow("loading page") << "page";
    QTest::newRow("list loading row") << "list";
    QTest::newRow("tree loading row") << "tree";
    QTest::newRow("video overlay") << "video";
}

void TestSpinner::everyLoadingPlaceShowsATurningSpinner()
{
    QFETCH(QString, place);
    // Frees the widget a branch creates. It stays empty for the dialog, which CTools hands out and
    // cleanup() closes.
    std::unique_ptr<QWidget> owner;
    QWidget *shown = nullptr;
    if (place == QLatin1String("dialog")) {
        CTools::showLoading(nullptr);
        shown = CTools::currentLoading();
    } else if (place == QLatin1String("page")) {
        auto *page = new CLoadingBaseWidget;
        owner.reset(page);
        page->show();
        page->showLoadingPage();
        shown = page;
    } else if (place == QLatin1String("list")) {
        auto *list = new CListWidget;
        owner.reset(list);
        list->show();
        list->showLoadingRow();
        shown = list;
    } else if (place == QLatin1String("tree")) {
        auto *tree = new CTreeWidget;
        owner.reset(tree);
        tree->setLoadMoreEnabled(true);
        tree->show();
        tree->showLoadingItem(nullptr);
        shown = tree;
    } else {
        // Takes every place without a branch of its own, so a new row needs a branch too or it
        // would test the overlay again.
        auto *overlay = new CVideoShadeWidget;
        owner.reset(overlay);
        overlay->show();
        overlay->showLoading();
        shown = overlay;
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // The search is recursive, so the spinner may sit at any depth, but there must be exactly one.
    const QList<CSpinner *> spinners = shown->findChildren<CSpinner *>();
    QCOMPARE(spinners.size(), 1);
    CSpinner *spinner = spinners.first();
    QTRY_VERIFY(spinner->isVisible());
    QVERIFY(spinner->isSpinning());
    QVERIFY(drawnPixels(spinner) > 0);
    // The window itself shows it: the spinner's part of the window's picture is not blank.
    const QRect area(spinner->mapTo(shown, QPoint(0, 0)), spinner->size());
    // Grabbed through the shown widget, this includes anything lying over the spinner, which
    // drawnPixels() cannot notice.
    const QImage window = shown->grab(area).toImage();
    // Stays true until a pixel differs from the first one, which ends both loops. An empty area
    // stays blank and fails.
    bool blank = true;
    for (int y = 0; y < window.height() && blank; ++y) {
        for (int x = 0; x < window.width() && blank; ++x)
            blank = window.pixel(x, y) == window.pixel(0, 0);
    }
    QVERIFY(!blank);
    QVERIFY(orvtest::saveWindowShot(shown, QStringLiteral("spinner_%1").arg(place)));
}

ORV_TEST_CLASS(TestSpinner, "gui");
#include "tst_cspinner.moc"
