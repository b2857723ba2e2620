// The client at twice the scale (QT_SCALE_FACTOR=2 on a screen of 3200 x
// 2000, set up by desktophooks.cpp for this class): logged in as a person
// does, its main window's icons are looked at as the screen draws them. An
// icon drawn from a picture of its own size is scaled up and blurred; one
// drawn from a picture at least twice its size (devicePixelRatio 2) is sharp.
#include "deskchecks.h"
#include "deskwalk.h"
#include "driver.h"

#include <app/login/cloginwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <core/screenpictures.h>
#include <data/cbitmapmanager.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <e2e/harness/clientparts.h>
#include <e2e/harness/walkenvironment.h>
#include <platform/windowlooks/picturesizes.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/looks/dialoglooks.h>
#include <support/testregistry.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/dialogs/dialogframe.h>

#include <QAbstractButton>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// The pictures a widget is drawn with, each with the device pixel ratio the
// screen gets it at: a label's picture, a button's icon, and the pictures
// its style sheet names (image, border-image, background-image), which Qt
// looks up as icons do, a "@2x" file first.
QList<QPair<QString, qreal>> picturesOf(QWidget *widget, qreal screenRatio)
{
    QList<QPair<QString, qreal>> pictures;
    const QString name
        = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
    // A person's own photo is the size its owner uploaded (the seeded ones
    // are 48 pixels); only the client's pictures, the default head among
    // them, are judged.
    if (auto *head = qobject_cast<CLabel *>(widget)) {
        const QPixmap pixmap = head->pixmap(Qt::ReturnByValue);
        if (head->userId() != 0 && !pixmap.isNull()
            && pixmap.cacheKey() != CBitMapManager::instance()->pixmap(0, false).cacheKey())
            return pictures;
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        // A label that fits its picture to its box draws as many of the
        // picture's pixels per unit as the box leaves (a head photo of 80
        // pixels in a box of 32 units is sharp at twice the scale); any
        // other draws the picture at its own ratio.
        const QSize box = label->contentsRect().size();
        if (!pixmap.isNull() && label->hasScaledContents() && !box.isEmpty())
            pictures.append({name + QStringLiteral(" picture"),
                qMin(qreal(pixmap.width()) / box.width(), qreal(pixmap.height()) / box.height())});
        else if (!pixmap.isNull())
            pictures.append({name + QStringLiteral(" picture"), pixmap.devicePixelRatio()});
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (!button->icon().isNull()) {
            const QPixmap drawn = button->icon().pixmap(widget->window()->windowHandle(), button->iconSize());
            pictures.append({name + QStringLiteral(" icon"), drawn.devicePixelRatio()});
        }
    }
    static const QRegularExpression url(QStringLiteral("url\\(\\s*[\"']?([^\"')]+)[\"']?\\s*\\)"));
    auto matches = url.globalMatch(widget->styleSheet());
    while (matches.hasNext()) {
        const QString file = matches.next().captured(1);
        const QIcon icon(file);
        const QList<QSize> sizes = icon.availableSizes();
        if (icon.isNull() || sizes.isEmpty())
            continue;
        const QPixmap drawn = icon.pixmap(widget->window()->windowHandle(), sizes.first() / screenRatio);
        pictures.append({name + QLatin1Char(' ') + file, drawn.devicePixelRatio()});
    }
    return pictures;
}

// The pictures of the window's shown widgets that the screen draws from
// fewer pixels than it has (a 1x picture blown up); `counted` gets how many
// pictures were judged.
QStringList scaledUpPictures(QWidget *window, qreal screenRatio, int &counted)
{
    QStringList scaledUp;
    counted = 0;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        for (const auto &[name, pictureRatio] : picturesOf(widget, screenRatio)) {
            ++counted;
            if (pictureRatio < screenRatio)
                scaledUp << name;
        }
    }
    scaledUp.removeDuplicates();
    return scaledUp;
}

// The columns of `image` (at `ratio` pixels a unit) that something darker
// than the light background is drawn in, counted in units.
qreal drawnWidth(const QImage &image, qreal ratio)
{
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128 && pixel.red() < 200) {
                ++columns;
                break;
            }
        }
    }
    return columns / ratio;
}

// The shown buttons and labels of `window` drawn only from the picture
// their own style sheet names as `image` (no text, no icon, no background
// of their own colour) whose drawn picture is wider than the picture's own
// size in units; `counted` gets how many were measured.
QStringList picturesDrawnLarger(QWidget *window, qreal ratio, int &counted)
{
    static const QRegularExpression named(QStringLiteral("(?<![-\\w])image:\\s*url\\(\\s*[\"']?([^\"')]+)"));
    QStringList larger;
    counted = 0;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->underMouse())
            continue;
        auto *button = qobject_cast<QAbstractButton *>(widget);
        auto *label = qobject_cast<QLabel *>(widget);
        if ((!button || !button->text().isEmpty() || !button->icon().isNull())
            && (!label || !label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull()))
            continue;
        const QRegularExpressionMatch match = named.match(widget->styleSheet());
        if (!match.hasMatch())
            continue;
        const QImage picture(match.captured(1));
        if (picture.isNull() || picture.width() >= widget->width())
            continue;
        const QImage drawn = widget->grab().toImage();
        // A box of its own colour hides the picture's extent.
        const QColor corner = drawn.pixelColor(1, 1);
        if (corner.alpha() > 128 && corner.red() < 200)
            continue;
        const qreal own = drawnWidth(picture, 1.0);
        if (own <= 2)
            continue;
        ++counted;
        const qreal width = drawnWidth(drawn, ratio);
        if (width > own + 1.0)
            larger << QStringLiteral("%1#%2 %3 (%4 units, own %5)")
                          .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                              match.captured(1))
                          .arg(width)
                          .arg(own);
    }
    return larger;
}

} // namespace

class TestDesktopAtTwiceTheScale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void iconsAreDrawnFromPicturesOfTwiceTheirSize();
    void aTitleBarsCloseIsDrawnAtItsPicturesSize_data();
    void aTitleBarsCloseIsDrawnAtItsPicturesSize();
    void aButtonGivenItsIconIsDrawnAtItsPicturesSize_data();
    void aButtonGivenItsIconIsDrawnAtItsPicturesSize();

private:
    e2etest::WalkEnvironment m_environment;
    desk::Driver m_driver;
};

void TestDesktopAtTwiceTheScale::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(m_driver.x().isOpen(), "no connection to the X server");
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    QCOMPARE(m_driver.x().screen().size(), QSize(3200, 2000));
    m_environment.setUp();
}

void TestDesktopAtTwiceTheScale::cleanupTestCase()
{
    m_environment.tearDown();
}

void TestDesktopAtTwiceTheScale::iconsAreDrawnFromPicturesOfTwiceTheirSize()
{
    e2etest::beginClientFrame();
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    QPointer<QWidget> main;
    {
        CQtClientSession session;
        desk::Driver &d = m_driver;
        QWidget *login = session.loginWindow();
        QVERIFY(login);
        QVERIFY(d.waitForShown(login));
        QVERIFY(desk::shoot(d, QStringLiteral("twice_the_scale_login")));
        int loginPictures = 0;
        const QStringList loginScaledUp
            = scaledUpPictures(login, login->windowHandle()->devicePixelRatio(), loginPictures);
        QVERIFY2(loginPictures >= 1, "the login window showed no picture to judge by");
        QVERIFY2(loginScaledUp.isEmpty(), qPrintable(loginScaledUp.join(QStringLiteral(", "))));
        const auto type = [&](const char *name, const QString &text) {
            auto *edit = login->findChild<QLineEdit *>(QLatin1String(name));
            QVERIFY(edit);
            QVERIFY2(d.click(edit), d.why());
            QVERIFY(d.waitFor([edit] { return edit->hasFocus(); }));
            edit->selectAll();
            d.typeText(text);
            QVERIFY(d.waitFor([&] { return edit->text() == text; }));
        };
        type("lineAccount", QStringLiteral("13800000001"));
        type("linePwd", QStringLiteral("orv12345"));
        QVERIFY2(d.click(login->findChild<QPushButton *>(QStringLiteral("btnLogin"))), d.why());
        QVERIFY2(handOver.wait(30000), qPrintable(m_environment.service().log()));
        main = handOver.first().first().value<QWidget *>();
        QVERIFY(qobject_cast<CMainWindow *>(main.data()));
        QVERIFY(d.waitForShown(main));
        // A first log-in shows the tutorial over the whole main window: it
        // stands above it at this scale too, and is ended as a person ends
        // it before the main window's own icons are judged and clicked.
        e2etest::DeskWalk walk;
        walk.main = qobject_cast<CMainWindow *>(main.data());
        walk.driver = &d;
        walk.workFolder = m_environment.workFolder();
        e2etest::walkFirstUseTutorial(walk);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(desk::shoot(d, QStringLiteral("twice_the_scale")));

        const qreal ratio = main->windowHandle()->devicePixelRatio();
        QCOMPARE(ratio, 2.0);
        int pictures = 0;
        const QStringList scaledUp = scaledUpPictures(main, ratio, pictures);
        QVERIFY2(pictures > 20, "the main window showed hardly any icon to judge by");
        const QString found = QStringLiteral("%1 of %2 icons drawn from a picture of their own size, e.g. %3")
                                  .arg(scaledUp.size())
                                  .arg(pictures)
                                  .arg(scaledUp.mid(0, 5).join(QStringLiteral(", ")));
        QVERIFY2(scaledUp.isEmpty(), qPrintable(found));
        int measured = 0;
        const QStringList larger = picturesDrawnLarger(main, ratio, measured);
        QVERIFY2(measured >= 1, "the main window showed no style sheet's picture to measure");
        QVERIFY2(larger.isEmpty(), qPrintable(larger.join(QStringLiteral(", "))));

        // Pages of many pictures: the drive's rows (type icons, tag dots)
        // and the project list.
        auto *window = qobject_cast<CMainWindow *>(main.data());
        const QList<QPair<int, std::function<bool()>>> pages = {
            {NavigateParam::kCloudDrive,
                [window] {
                    auto *page = qobject_cast<CYunpanPageWidget *>(window->shownPage());
                    return page && page->explorer()->documentCount() >= 30;
                }},
            {NavigateParam::kProjects,
                [window] {
                    auto *page = qobject_cast<CProjectHome *>(window->shownPage());
                    return page && page->projectList()->tree()->topLevelItemCount() >= 3;
                }},
        };
        for (const auto &[id, ready] : pages) {
            CNavWidgetItem *item = window->navigateBar()->item(id);
            QVERIFY(item);
            QVERIFY2(d.click(item), d.why());
            QVERIFY2(d.waitFor([&, id = id, ready = ready] {
                return window->currentNavId() == id && window->shownPage() && window->shownPage()->isVisible()
                    && ready();
            }),
                qPrintable(QStringLiteral("the entry %1 did not show its page with its data").arg(id)));
            QVERIFY(desk::shoot(d, QStringLiteral("twice_the_scale_page_%1").arg(id)));
            int pagePictures = 0;
            const QStringList pageScaledUp = scaledUpPictures(window->shownPage(), ratio, pagePictures);
            QVERIFY2(pagePictures > 10,
                qPrintable(QStringLiteral("page %1 showed %2 pictures").arg(id).arg(pagePictures)));
            QVERIFY2(pageScaledUp.isEmpty(),
                qPrintable(QStringLiteral("page %1: %2")
                               .arg(id)
                               .arg(pageScaledUp.mid(0, 5).join(QStringLiteral(", ")))));
            const QStringList pageLarger = picturesDrawnLarger(window->shownPage(), ratio, measured);
            QVERIFY2(pageLarger.isEmpty(),
                qPrintable(QStringLiteral("page %1: %2").arg(id).arg(pageLarger.join(QStringLiteral(", ")))));
        }

        QCoreApplication::exit(0);
        QuitIM(false);
        delete main.data();
    }
    MainThread::instance().DetachCurrentThread();
    QVERIFY(endProcess().isEmpty());
    MainThread::instance().setRunsQtClient(true);
}

ORV_TEST_CLASS(TestDesktopAtTwiceTheScale);

// A picture named by a style sheet's image is drawn at its own size where
// its box is larger, at 1x; at twice the scale Qt draws the "@2x" picture
// to fill the box instead, unless the box is the picture's size. The
// dialogs' close buttons are drawn as large as their picture, as at 1x.
void TestDesktopAtTwiceTheScale::aTitleBarsCloseIsDrawnAtItsPicturesSize_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("更多操作 and the other project dialogs") << QStringLiteral("project");
    QTest::newRow("文档合并区") << QStringLiteral("CCombineRecWidget");
    QTest::newRow("新建群组 and the other small forms") << QStringLiteral("form");
    QTest::newRow("a button whose sheet gives the picture the whole box") << QStringLiteral("bare");
}

void TestDesktopAtTwiceTheScale::aTitleBarsCloseIsDrawnAtItsPicturesSize()
{
    QFETCH(QString, dialog);
    std::unique_ptr<QWidget> window;
    if (dialog == QLatin1String("project")) {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->addWidget(dialoglooks::titleBar(window.get(), QStringLiteral("更多操作")));
        window->resize(400, 120);
    } else if (dialog == QLatin1String("bare")) {
        // As the dialogs of their own .ui files set it: no padding.
        picturesizes::install();
        window = std::make_unique<QWidget>();
        auto *button = new QPushButton(window.get());
        button->setObjectName(QStringLiteral("btnClose"));
        button->setFixedSize(24, 24);
        button->setStyleSheet(QStringLiteral(
            "QPushButton{border: none; image: url(:/style/blue/index/index_header_close.png);}"));
        window->resize(120, 60);
    } else if (dialog == QLatin1String("form")) {
        auto *form = new QDialog;
        dialogframe::makeFormBody(form, QStringLiteral("新建群组"));
        form->resize(400, 200);
        window.reset(form);
    } else {
        window = std::make_unique<CCombineRecWidget>();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *close = window->findChild<QPushButton *>(QStringLiteral("btnClose"));
    QVERIFY(close);
    QVERIFY(close->width() >= 24 && close->height() >= 24);
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    QCOMPARE(ratio, 2.0);
    // The picture the button's style sheet names.
    static const QRegularExpression named(QStringLiteral("image:\\s*url\\(([^)]+)\\)"));
    const QRegularExpressionMatch match = named.match(close->styleSheet());
    QVERIFY(match.hasMatch());
    const QImage picture(match.captured(1));
    QVERIFY(!picture.isNull() && picture.width() < close->width());
    const qreal own = drawnWidth(picture, 1.0);
    const qreal drawn = drawnWidth(close->grab().toImage(), ratio);
    QVERIFY2(own > 4 && drawn > 4, qPrintable(QStringLiteral("%1 %2").arg(own).arg(drawn)));
    QVERIFY2(qAbs(drawn - own) <= 1.0,
        qPrintable(QStringLiteral("drawn %1 units wide, the picture's cross is %2").arg(drawn).arg(own)));
}

// A button given its icon directly (not by a style sheet) whose icon size
// is larger than the picture draws the picture at its own size at 1x; at
// twice the scale it must do the same, whichever way the icon was made.
void TestDesktopAtTwiceTheScale::aButtonGivenItsIconIsDrawnAtItsPicturesSize_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("an icon made from the picture's file") << QStringLiteral("file");
    QTest::newRow("an icon made from the screen's picture") << QStringLiteral("picture");
    QTest::newRow("a picture button's normal picture") << QStringLiteral("picture button");
}

void TestDesktopAtTwiceTheScale::aButtonGivenItsIconIsDrawnAtItsPicturesSize()
{
    QFETCH(QString, made);
    // As the client starts its session.
    picturesizes::install();
    const bool former = QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    const auto restore
        = qScopeGuard([former] { QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, former); });
    const QString file = QStringLiteral(":/style/blue/index/index_header_close.png");
    QWidget window;
    QPushButton *button = nullptr;
    if (made == QLatin1String("picture button")) {
        auto *pictured = new CPushButton(&window);
        pictured->setNormalIcon(file);
        button = pictured;
    } else {
        button = new QPushButton(&window);
        button->setIcon(
            made == QLatin1String("file") ? QIcon(file) : picturesizes::iconOf(screenpictures::load(file)));
    }
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{border: none; background: transparent;}"));
    button->setFixedSize(32, 32);
    button->setIconSize(QSize(24, 24));
    window.resize(120, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowHandle()->devicePixelRatio(), 2.0);
    const QImage picture(file);
    QVERIFY(!picture.isNull() && picture.width() < button->iconSize().width());
    const qreal own = drawnWidth(picture, 1.0);
    const QImage grabbed = button->grab().toImage();
    const qreal drawn = drawnWidth(grabbed, 2.0);
    QVERIFY2(own > 4 && drawn > 4, qPrintable(QStringLiteral("%1 %2").arg(own).arg(drawn)));
    QVERIFY2(qAbs(drawn - own) <= 1.0,
        qPrintable(QStringLiteral("drawn %1 units wide, the picture's cross is %2").arg(drawn).arg(own)));
    // In the middle of the button, as at 1x.
    int first = -1;
    int last = -1;
    for (int x = 0; x < grabbed.width(); ++x) {
        for (int y = 0; y < grabbed.height(); ++y) {
            const QColor pixel = grabbed.pixelColor(x, y);
            if (pixel.alpha() > 128 && pixel.red() < 200) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    const qreal middle = (first + last + 1) / 2.0 / 2.0;
    QVERIFY2(qAbs(middle - button->width() / 2.0) <= 1.0,
        qPrintable(QStringLiteral("drawn around %1 of a button %2 wide").arg(middle).arg(button->width())));
}

#include "tst_desktopscale.moc"
