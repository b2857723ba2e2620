// Picture helpers and the picture viewer on real files: type by content,
// extensions, EXIF orientation, the scaling rules and thumbnails; the
// viewer's zoom steps and limits, its label, fitting to the work area,
// turning, dragging, animated pictures, keys, paging in host mode, saving
// a copy, with screenshots.
#include "callfixture.h"
#include "imagefiles.h"
#include "windowprobe.h"

#include <app/imhost/imsdk/host_callbacks.h>
#include <core/processobjects.h>
#include <im/capture/image_preview_manager.h>
#include <im/capture/zoom_image.h>
#include <im/gui/image_view/animated_image.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/image_view/uiimageview.h>
#include <platform/ui/label.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using dvz_comp::ImagePreviewManager;
using dvz_comp::ImageViewForm;
using dvz_comp::ImageZoomer;
using dvz_comp::UiImageView;

using imtest::click;
using imtest::enabled;
using imtest::text;
using imtest::visible;
namespace {

// A picture with a dark left half and a diagonal, so turns and scales show.
QImage picture(int w, int h)
{
    // The dark block covers just the upper left corner, half the width and a third of the height,
    // and the line runs from bottom left to top right, so no turn or flip maps the picture onto
    // itself.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor("#4a90d9"));
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 3, QColor("#203040"));
    // Pen and font grow with the picture but have a floor: 3000 wide gives a 30 pixel line, while
    // 40 wide would give 0 and is raised to 2. The font likewise stays at 12 or more.
    painter.setPen(QPen(Qt::white, std::max(2, w / 100)));
    painter.drawLine(0, h - 1, w - 1, 0);
    painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), std::max(12, h / 12)));
    painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QStringLiteral("项目现场照片"));
    return image;
}

// Puts raw bytes on disk under the test's directory. The path comes back even if the file could
// not be opened, so such a failure surfaces in the caller's checks on the picture.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// The format is passed explicitly and overrides the suffix. That lets a test store a JPEG under a
// .png name or a picture with no suffix.
QString save(const QTemporaryDir &dir, const QString &name, const QImage &image, const char *format)
{
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// Packs a position the way mouse messages carry it: x in the low 16 bits, y in the high 16. For x
// 10 and y 20 this is 20 * 65536 + 10 = 1310730. The masks keep a negative x from spilling into
// the y half.
ui::LPARAM point(int x, int y)
{
    return ui::LPARAM((uint32_t(y & 0xffff) << 16) | uint32_t(x & 0xffff));
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every row
// starts with an empty directory and a new fixture. The viewer itself lives in the
// ImagePreviewManager singleton, which outlasts a test and therefore has to be closed in
// cleanup().
class TestImageViewer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typeIsToldByContent();
    void exifOrientationTurnsThePicture_data();
    void exifOrientationTurnsThePicture();
    void scalingRules_data();
    void scalingRules();
    void thumbnailsKeepTheShape_data();
    void thumbnailsKeepTheShape();

    void zoomSteps_data();
    void zoomSteps();
    void fitScale_data();
    void fitScale();
    void windowFitsTheWorkArea();
    void labelShowsOnlyForFittedPictures();
    void fourTurnsReturnToTheStart();
    void dragStaysWithinTheOverflow();
    void animatedPictureHasNoZoomTools();
    void keysCloseAndPageOnlyForTheHost();
    void aNewSessionFindsNoViewerOfTheLast();
    void saveNameCarriesTheDetectedExtension();
    void closingWaitsForTheSaveDialog();
    void screenshots();

private:
    std::unique_ptr<imtest::CallFixture> m_im;
    // Holds the pictures a test writes. It is released last in cleanup(), after the viewer that
    // shows them has been closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    ImageViewForm *open(const QString &path, bool noSave = false);
};

// A fixed work area makes the expected window sizes and fit scales independent of the screen the
// tests run on.
void TestImageViewer::init()
{
    m_im = std::make_unique<imtest::CallFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    ImageViewForm::SetWorkAreaForTesting(QSize(1280, 800));
}

// The order matters. The viewer closes while the fixture still exists, settle() lets the pending
// close work finish, and the fixture and the directory go after that. This also runs when a test
// has failed, so an open viewer does not leak into the next one.
void TestImageViewer::cleanup()
{
    ImagePreviewManager::GetInstance()->Close();
    m_im->settle();
    ImageViewForm::SetWorkAreaForTesting(QSize());
    // The paging callback set by keysCloseAndPageOnlyForTheHost() refers to a local list of that
    // test, so it must not outlive it.
    dvz_ui::HostCallbacks::Get().imagePaging = nullptr;
    m_im.reset();
    m_dir.reset();
}

// Shows a picture outside host mode and hands back the manager's window. While a viewer is open, a
// further call shows the new picture in the same window, which is why the tests keep the first
// pointer and read later pictures through it.
ImageViewForm *TestImageViewer::open(const QString &path, bool noSave)
{
    ImagePreviewManager::GetInstance()->ShowImage(path.toStdU16String(), true, noSave);
    return ImagePreviewManager::GetInstance()->GetWindow();
}

// Checks that names play no part: a PNG without a suffix and a JPEG called photo.png are both
// recognised by their bytes, and a text file or an empty path yields an empty type.
void TestImageViewer::typeIsToldByContent()
{
    const QImage image = picture(40, 30);
    const QString png = save(*m_dir, "noext", image, "PNG");
    const QString jpeg = save(*m_dir, "photo.png", image, "JPEG"); // named wrongly
    const QString bmp = save(*m_dir, "b.bmp", image, "BMP");
    const QString gif = write(*m_dir, "g", imtest::animatedGif(4, 4, {Qt::red, Qt::blue}));
    const QString textFile = write(*m_dir, "notes.txt", "plain words");
    QCOMPARE(dvz_comp::GetImageMimeType(png), QStringLiteral("image/png"));
    QCOMPARE(dvz_comp::GetImageMimeType(jpeg), QStringLiteral("image/jpeg"));
    QCOMPARE(dvz_comp::GetImageMimeType(bmp), QStringLiteral("image/bmp"));
    QCOMPARE(dvz_comp::GetImageMimeType(gif), QStringLiteral("image/gif"));
    QVERIFY(dvz_comp::GetImageMimeType(textFile).isEmpty());
    QVERIFY(dvz_comp::GetImageMimeType(QString()).isEmpty());
    // The preset value shows whether GuessImageExtension wrote to its output. Recognised pictures
    // must overwrite it; for the text file below it has to stay as it was.
    QString ext = "keep";
    dvz_comp::GuessImageExtension(png, &ext);
    QCOMPARE(ext, QStringLiteral(".png"));
    dvz_comp::GuessImageExtension(jpeg, &ext);
    QCOMPARE(ext, QStringLiteral(".jpg"));
    dvz_comp::GuessImageExtension(gif, &ext);
    QCOMPARE(ext, QStringLiteral(".gif"));
    ext = "keep";
    dvz_comp::GuessImageExtension(textFile, &ext);
    QCOMPARE(ext, QStringLiteral("keep"));
    // No writer for the type: nothing is written.
    const QString target = m_dir->filePath("out.tiff");
    // The name ends in .tiff, yet the requested type decides: an unknown type makes the call
    // return false before any file appears.
    QVERIFY(!dvz_comp::SaveImage(95, QStringLiteral("image/x-unknown"), image, target));
    QVERIFY(!QFile::exists(target));
}

// Maps the eight EXIF values to the turn or flip that sets the picture upright. Values 5 to 8
// contain a quarter turn, which is what the size check in the test body relies on.
void TestImageViewer::exifOrientationTurnsThePicture_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("rotateFlip");
    QTest::newRow("1 upright") << 1 << int(dvz_comp::RotateNoneFlipNone);
    QTest::newRow("2 mirrored") << 2 << int(dvz_comp::RotateNoneFlipX);
    QTest::newRow("3 upside down") << 3 << int(dvz_comp::Rotate180FlipNone);
    QTest::newRow("4") << 4 << int(dvz_comp::Rotate180FlipX);
    QTest::newRow("5") << 5 << int(dvz_comp::Rotate90FlipX);
    QTest::newRow("6 turned left") << 6 << int(dvz_comp::Rotate90FlipNone);
    QTest::newRow("7") << 7 << int(dvz_comp::Rotate270FlipX);
    QTest::newRow("8 turned right") << 8 << int(dvz_comp::Rotate270FlipNone);
}

void TestImageViewer::exifOrientationTurnsThePicture()
{
    QFETCH(int, orientation);
    const QString path = write(*m_dir, "o.jpg", imtest::jpegWithOrientation(picture(60, 40), orientation));
    // The orientation is checked twice, once read from a real JPEG and once from the bare number,
    // so the file reader and the table cannot drift apart.
    QTEST(int(dvz_comp::GetExifRotateFlip(path)), "rotateFlip");
    QCOMPARE(int(dvz_comp::RotateFlipOfExifOrientation(orientation)), int(dvz_comp::GetExifRotateFlip(path)));
    // Measured upright: a quarter turn swaps width and height.
    QSize size;
    dvz_comp::GetThumbnailSize(path, &size);
    // The stored picture is 60 x 40. For orientation 6 the upright size is 40 x 60, for
    // orientation 3 it remains 60 x 40.
    QCOMPARE(size, orientation >= 5 ? QSize(40, 60) : QSize(60, 40));
}

// Each row gives the stored size, the file kind, the scaling rule, whether an output is expected
// and its size. Rows without output leave the target size empty, as it is not read.
void TestImageViewer::scalingRules_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("keepArea");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QSize>("target");
    // Keeping the area means shrinking to 1280 * 1280 = 1638400 pixels. From 6000000 pixels the
    // factor is the root of 0.273, about 0.5226, so 3000 x 2000 becomes 1567 x 1045 with fractions
    // dropped.
    QTest::newRow("area") << QSize(3000, 2000) << QByteArray("PNG") << true << true << QSize(1567, 1045);
    // Here the longer side has to fit the box: 1280 / 3000 is about 0.4267, and 2000 times that is
    // 853.3, cut to 853.
    QTest::newRow("box") << QSize(3000, 2000) << QByteArray("PNG") << false << true << QSize(1280, 853);
    // A picture that exactly meets the limit counts as small enough: ZoomImage returns false and
    // leaves no file.
    QTest::newRow("exactly the area") << QSize(1280, 1280) << QByteArray("PNG") << true << false << QSize();
    QTest::newRow("turned photo") << QSize(2000, 3000) << QByteArray("EXIF6") << false << true
                                  << QSize(1280, 853);
    QTest::newRow("gif never") << QSize(4, 4) << QByteArray("GIF") << true << false << QSize();
}

void TestImageViewer::scalingRules()
{
    QFETCH(QSize, source);
    QFETCH(QByteArray, format);
    QFETCH(bool, keepArea);
    QString path;
    if (format == "GIF")
        path = write(*m_dir, "s.gif", imtest::animatedGif(4, 4, {Qt::red, Qt::blue}));
    else if (format == "EXIF6")
        // Stored 2000 x 3000, upright 3000 x 2000.
        path = write(
            *m_dir, "s.jpg", imtest::jpegWithOrientation(picture(source.width(), source.height()), 6));
    else
        path = save(*m_dir, "s.png", picture(source.width(), source.height()), format.constData());
    ImageZoomer zoomer;
    zoomer.mode = ImageZoomer::kFitBox;
    zoomer.keep_area = keepArea;
    // The GIF gets a box of 2 so that its 4 x 4 frames are too large for it. A missing output then
    // proves that the type was the reason and not the size.
    zoomer.box_width = zoomer.box_height = format == "GIF" ? 2 : 1280;
    zoomer.dest_path = m_dir->filePath("out.jpg");
    QFETCH(bool, written);
    QCOMPARE(zoomer.ZoomImage(path, dvz_comp::kImageJpeg), written);
    // The return value and the file must agree: false also means that no partial output is left
    // behind.
    QCOMPARE(QFile::exists(zoomer.dest_path), written);
    // The reader reports the stored size without applying EXIF orientation. For the turned photo,
    // 1280 x 853 therefore shows that the pixels themselves were turned upright before writing.
    if (written)
        QTEST(QImageReader(zoomer.dest_path).size(), "target");
}

// The rows agree with a limit of 270 x 180 where the tighter side decides. For 540 x 200 the
// factors are 0.5 and 0.9, giving 270 x 100; for 300 x 900 they are 0.9 and 0.2, giving 60 x 180.
// A picture inside the limit is not enlarged.
void TestImageViewer::thumbnailsKeepTheShape_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(540, 200) << true << QSize(270, 100);
    QTest::newRow("tall") << QSize(300, 900) << true << QSize(60, 180);
    QTest::newRow("small") << QSize(100, 50) << false << QSize(100, 50);
}

void TestImageViewer::thumbnailsKeepTheShape()
{
    QFETCH(QSize, source);
    const QString path = save(*m_dir, "t.png", picture(source.width(), source.height()), "PNG");
    QSize size;
    // GetThumbnailSize reports through its return value whether scaling is needed and fills in the
    // size in both cases.
    QTEST(dvz_comp::GetThumbnailSize(path, &size), "scaled");
    QTEST(size, "size");
    const QString thumb = m_dir->filePath("thumb");
    QFETCH(bool, scaled);
    // MakeThumbnail has to reach the same decision as GetThumbnailSize. For a small picture it
    // returns false, and the thumbnail file is not looked at.
    QCOMPARE(dvz_comp::MakeThumbnail(path, thumb), scaled);
    if (scaled)
        QCOMPARE(QImageReader(thumb).size(), size);
}

// Direction 0 zooms in, 1 zooms out and other values change nothing. A step is 0.1 and the scale
// stays between 0.1 and 5.0.
void TestImageViewer::zoomSteps_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("snapped");
    // A plain step would lead from 0.95 to 1.05. The scale stops at 1.0 on the way so that the
    // user does not skip the natural size.
    QTest::newRow("in from 0.95 stops at 100 %") << 0.95f << 0 << 1.0f << true;
    QTest::newRow("in from 1.0") << 1.0f << 0 << 1.1f << true;
    QTest::newRow("in below 100 %") << 0.5f << 0 << 0.6f << false;
    // The flag is not the same as standing at a limit: arriving at 5.0 from 4.95 sets it, while a
    // further step in at 5.0 does not.
    QTest::newRow("in near the top") << 4.95f << 0 << 5.0f << true;
    QTest::newRow("in at the top") << 5.0f << 0 << 5.0f << false;
    QTest::newRow("out") << 0.5f << 1 << 0.4f << false;
    QTest::newRow("out near the bottom") << 0.15f << 1 << 0.1f << false;
    QTest::newRow("out at the bottom") << 0.1f << 1 << 0.1f << true;
    QTest::newRow("other value") << 0.5f << 2 << 0.5f << false;
}

void TestImageViewer::zoomSteps()
{
    QFETCH(float, start);
    QFETCH(int, direction);
    UiImageView view;
    view.SetScale(start);
    view.Zoom(direction);
    QFETCH(float, scale);
    // QCOMPARE compares floats with a small tolerance, so the rounding error of adding or
    // subtracting 0.1 does not fail a row.
    QCOMPARE(view.GetScale(), scale);
    QTEST(view.IsSnapped(), "snapped");
}

// The scale is the smaller of the two side ratios, held between 0.1 and 1.0. A 400 x 300 picture
// in 800 x 600 would allow 2.0 but is not enlarged; 1600 x 600 gives min(0.5, 1.0) = 0.5.
void TestImageViewer::fitScale_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<float>("scale");
    QTest::newRow("fits") << QSize(800, 600) << QSize(400, 300) << 1.0f;
    QTest::newRow("too wide") << QSize(800, 600) << QSize(1600, 600) << 0.5f;
    // The ratios are 1000 / 2000 = 0.5 and 1000 / 2500 = 0.4, so the height decides.
    QTest::newRow("tie goes to the height") << QSize(1000, 1000) << QSize(2000, 2500) << 0.4f;
    // The width ratio is 100 / 100000 = 0.001, which is raised to the lower limit of the zoom
    // range.
    QTest::newRow("never below 0.1") << QSize(100, 100) << QSize(100000, 10) << 0.1f;
}

void TestImageViewer::fitScale()
{
    QFETCH(QSize, box);
    QFETCH(QSize, image);
    QTEST(UiImageView::CalcFitScale(box.width(), box.height(), image.width(), image.height()), "scale");
}

void TestImageViewer::windowFitsTheWorkArea()
{
    // Replaces the work area from init() and has to come before the picture is opened, because the
    // window is sized on opening.
    ImageViewForm::SetWorkAreaForTesting(QSize(1000, 800));
    ImageViewForm *form = open(save(*m_dir, "big.png", picture(3000, 2000), "PNG"));
    QVERIFY(form);
    int w = 0, h = 0, border = 0;
    form->CalcWindowSize(w, h, border);
    QCOMPARE(border, ImageViewForm::kBorder);
    // With 1000 of width available, 24 are kept back, leaving 976. Two thirds of that is 650.67,
    // cut to 650 to keep the 3:2 shape. The window is again 24 larger each way: 1000 x 674.
    QCOMPARE(QSize(w, h), QSize(976, 650));
    QCOMPARE(form->GetPos().size(), QSize(1000, 674));
    // A small picture opens the window at its least size.
    open(save(*m_dir, "small.png", picture(200, 100), "PNG"));
    // The form pointer is still the one from the large picture, so this also checks that an open
    // window shrinks when a smaller picture follows.
    QCOMPARE(form->GetPos().size(), QSize(ImageViewForm::kMinWidth, ImageViewForm::kMinHeight));
}

void TestImageViewer::labelShowsOnlyForFittedPictures()
{
    ImageViewForm *form = open(save(*m_dir, "small.png", picture(300, 200), "PNG"));
    // Grabbing renders the window at once, so the checks after it see the state as painted without
    // waiting for a paint event.
    form->GetHWND()->grab();
    QApplication::processEvents();
    QCOMPARE(form->GetImageView()->GetScale(), 1.0f);
    QVERIFY(!visible(form, u"scale_info_bg"));
    open(save(*m_dir, "big.png", picture(2400, 1600), "PNG"));
    form->GetHWND()->grab();
    QVERIFY(visible(form, u"scale_info_bg"));
    QVERIFY(text(form, u"scale_info").endsWith('%'));
    // A 2400 x 1600 picture cannot fit a 1280 x 800 work area at full size, so the label must show
    // something other than 100%.
    QVERIFY(text(form, u"scale_info") != QStringLiteral("100%"));
    // Moves the fixture's scheduler instead of sleeping: after two seconds of its time the label
    // has to be gone.
    m_im->scheduler.AdvanceSeconds(2);
    QVERIFY(!visible(form, u"scale_info_bg"));
    // A step to 100 % shows the snapped label.
    form->GetImageView()->SetScale(0.95f);
    // The button takes the same step as UiImageView::Zoom(0): 0.95 stops at 1.0, and the second
    // click goes on to 1.1.
    click(form, u"magnify_btn");
    QCOMPARE(text(form, u"scale_info"), QStringLiteral("100%"));
    // At 100% the button that returns to natural size has nothing to do and is disabled. One step
    // away from it the button is enabled again.
    QVERIFY(!enabled(form, u"normal_btn"));
    click(form, u"magnify_btn");
    QCOMPARE(text(form, u"scale_info"), QStringLiteral("110%"));
    QVERIFY(enabled(form, u"normal_btn"));
    click(form, u"normal_btn");
    QCOMPARE(form->GetImageView()->GetScale(), 1.0f);
}

void TestImageViewer::fourTurnsReturnToTheStart()
{
    ImageViewForm *form = open(save(*m_dir, "p.png", picture(400, 200), "PNG"));
    UiImageView *view = form->GetImageView();
    // The unturned picture is kept as the reference for the pixel comparison at the end.
    const QImage first = view->grab().toImage();
    for (int turn = 1; turn <= 4; ++turn) {
        click(form, u"rotate_btn");
        // The angle runs through 90, 180, 270 and back to 0; it does not grow to 360.
        QCOMPARE(view->GetAngle(), turn * 90 % 360);
        // A turn swaps the sides that may overflow, so an older pan would no longer suit the
        // picture. Each turn must leave the pan at zero.
        QCOMPARE(view->GetPan(), QPoint());
        // The first turn has to look different. Without this check a view that ignored its angle
        // would pass the final comparison.
        const QImage shot = view->grab().toImage();
        if (turn == 1)
            QVERIFY(shot != first);
    }
    // Equal pixels show that the turns are drawn from the unchanged picture and do not add up
    // losses.
    QCOMPARE(view->grab().toImage(), first);
}

void TestImageViewer::dragStaysWithinTheOverflow()
{
    ImageViewForm *form = open(save(*m_dir, "p.png", picture(1200, 700), "PNG"));
    UiImageView *view = form->GetImageView();
    // At 2.0 the picture measures 2400 x 1400, more than the view can show under a 1280 x 800 work
    // area. That overflow is what makes it draggable.
    view->SetScale(2.0f);
    view->grab();
    QVERIFY(view->IsDraggable());
    // The messages go to the window and not to the view, so the position must be in window
    // coordinates.
    const QPoint centre = view->GetPosInWindow().center();
    form->SendMessage(ui::WM_LBUTTONDOWN, 0, point(centre.x(), centre.y()));
    form->SendMessage(ui::WM_MOUSEMOVE, 0, point(centre.x() + 10, centre.y()));
    // Pan counts against the mouse: pulling the picture 10 to the right gives -10.
    QCOMPARE(view->GetPan(), QPoint(-10, 0));
    form->SendMessage(ui::WM_LBUTTONUP, 0, point(centre.x() + 10, centre.y()));
    // The button is up again, so this move must not drag. The pan keeps the value from before the
    // release.
    form->SendMessage(ui::WM_MOUSEMOVE, 0, point(centre.x() + 50, centre.y()));
    QCOMPARE(view->GetPan(), QPoint(-10, 0));
    // Far beyond the edge: held at half the overflow.
    view->PanBy(100000, -100000);
    view->grab();
    // The pan is measured from the centred position, so each side has half the overflow. In a view
    // 1200 wide the overflow would be 2400 - 1200 = 1200 and the pan would stop at 600.
    const int overflowX = 2400 - view->width(), overflowY = 1400 - view->height();
    QCOMPARE(view->GetPan(), QPoint(overflowX / 2, -(overflowY / 2)));
}

// An animated picture is shown by a control of its own, gif_image, in place of the zoomable view,
// so the zoom and turn tools and the wheel must have no effect.
void TestImageViewer::animatedPictureHasNoZoomTools()
{
    ImageViewForm *form
        = open(write(*m_dir, "a.gif", imtest::animatedGif(160, 120, {Qt::red, Qt::green, Qt::blue})));
    QVERIFY(form->IsAnimated());
    QVERIFY(visible(form, u"gif_image") && !visible(form, u"image_view"));
    for (const char16_t *name : {u"normal_btn", u"magnify_btn", u"reduce_btn", u"rotate_btn", u"max_btn"})
        QVERIFY2(!enabled(form, name), QString::fromStdU16String(name).toUtf8());
    auto *gif = dynamic_cast<dvz_comp::UiAnimatedImage *>(form->FindControl(u"gif_image"));
    // The control takes the size of the animation's frames, without scaling.
    QCOMPARE(QSize(gif->GetFixedWidth(), gif->GetFixedHeight()), QSize(160, 120));
    // The hidden still view keeps its scale. Reading it before and after the wheel message shows
    // that the wheel does not reach it.
    const float before = form->GetImageView()->GetScale();
    form->SendMessage(ui::WM_MOUSEWHEEL, 120, 0);
    QCOMPARE(form->GetImageView()->GetScale(), before);
    QVERIFY(!visible(form, u"scale_info_bg"));
    // A still picture next brings the tools back.
    open(save(*m_dir, "p.png", picture(300, 200), "PNG"));
    // The window is reused, so the state left by the animation has to be undone when the next
    // picture is a still one.
    QVERIFY(!form->IsAnimated() && enabled(form, u"magnify_btn"));
    form->GetImageView()->grab();
    form->SendMessage(ui::WM_MOUSEWHEEL, 120, 0);
    // The same wheel message that did nothing for the animation is now worth one step, from 1.0 to
    // 1.1.
    QCOMPARE(form->GetImageView()->GetScale(), 1.1f);
}

void TestImageViewer::keysCloseAndPageOnlyForTheHost()
{
    QList<int> paging;
    // Records what the host would be told: 1 for the next picture, 0 for the previous one.
    dvz_ui::HostCallbacks::Get().imagePaging = [&](int next) { paging << next; };
    ImageViewForm *form = open(save(*m_dir, "p.png", picture(300, 200), "PNG"));
    form->SendMessage(ui::WM_KEYDOWN, ui::VK_RIGHT);
    // The callback is set, but the picture was opened with ShowImage. Outside host mode the arrow
    // keys report nothing and ShowNextImage returns false.
    QVERIFY(paging.isEmpty());
    QVERIFY(!ImagePreviewManager::GetInstance()->ShowNextImage(true));
    const QString second = save(*m_dir, "q.png", picture(200, 300), "PNG");
    // The last two arguments drive the paging buttons: true and false enable next and disable
    // previous, and the call with the empty path below reverses them.
    ImagePreviewManager::GetInstance()->ShowImageForHost(second.toStdU16String(), true, true, true, false);
    QVERIFY(enabled(form, u"nextimage_btn") && !enabled(form, u"preimage_btn"));
    QVERIFY(!enabled(form, u"save_btn"));
    form->SendMessage(ui::WM_KEYDOWN, ui::VK_RIGHT);
    form->SendMessage(ui::WM_KEYDOWN, ui::VK_LEFT);
    click(form, u"nextimage_btn");
    // The two keys and the button take the same path to the host. The viewer does not change the
    // picture itself; it reports the wish and waits for the host to call ShowImageForHost.
    QCOMPARE(paging, QList<int>({1, 0, 1}));
    // Still downloading: the viewer keeps its picture and only sets the buttons.
    ImagePreviewManager::GetInstance()->ShowImageForHost(u"", true, true, false, true);
    // An empty path must not clear the view: the path of the last picture shown remains the
    // current one.
    QCOMPARE(form->GetCurrentPath(), second);
    QVERIFY(!enabled(form, u"nextimage_btn") && enabled(form, u"preimage_btn"));
    form->SendMessage(ui::WM_KEYDOWN, ui::VK_ESCAPE);
    // Closing finishes through the event loop, so the manager lets go of its window after
    // settle().
    m_im->settle();
    QVERIFY(!ImagePreviewManager::GetInstance()->GetWindow());
}

// The process-wide objects put back for a second session in the same
// process: the viewer of the first one closes and host mode ends.
void TestImageViewer::aNewSessionFindsNoViewerOfTheLast()
{
    const QString path = save(*m_dir, "p.png", picture(300, 200), "PNG");
    ImagePreviewManager::GetInstance()->ShowImageForHost(path.toStdU16String(), true, true, true, false);
    // The reset may delete the widget. A QPointer turns null then, where a plain pointer would
    // dangle in the last check.
    QPointer<QWidget> viewer = ImagePreviewManager::GetInstance()->GetViewer();
    QVERIFY(viewer);
    QVERIFY(ImagePreviewManager::GetInstance()->IsHostMode());
    // resetAll() can reach the manager because it is on the list of registered objects; without
    // the entry the checks below would not test the reset.
    QVERIFY(processobjects::names().contains(QStringLiteral("ImagePreviewManager")));
    processobjects::resetAll();
    QVERIFY(!ImagePreviewManager::GetInstance()->GetWindow());
    QVERIFY(!ImagePreviewManager::GetInstance()->IsHostMode());
    QVERIFY(ImagePreviewManager::GetInstance()->GetShownPath().isEmpty());
    // The widget may be deleted or merely hidden, and possibly later from the event loop, so both
    // outcomes are accepted and waited for.
    QTRY_VERIFY(!viewer || !viewer->isVisible());
}

void TestImageViewer::saveNameCarriesTheDetectedExtension()
{
    // The service's clock names the copy, whatever the machine's zone.
    const QDateTime at(QDate(2026, 3, 5), QTime(1, 7, 2), Qt::UTC);
    ImageViewForm *form = open(save(*m_dir, "noext", picture(50, 40), "PNG"));
    // 01:07:02 UTC becomes 09:07:02, a clock eight hours ahead, regardless of the local zone. The
    // file has no suffix, so .png comes from its content.
    QCOMPARE(form->DefaultSaveName(at), QStringLiteral("IMG20260305_090702.png"));
    open(save(*m_dir, "shot.jpeg", picture(50, 40), "JPEG"));
    // The file's own .jpeg is kept here, although GuessImageExtension would answer .jpg for the
    // same content.
    QCOMPARE(form->DefaultSaveName(at), QStringLiteral("IMG20260305_090702.jpeg"));
    open(write(*m_dir, "plain", "no picture"));
    // With neither a suffix nor a recognisable picture the name goes without an extension.
    QCOMPARE(form->DefaultSaveName(at), QStringLiteral("IMG20260305_090702"));
    // The copy is the file as it is; a long target path is no obstacle.
    const QString source = save(*m_dir, "keep.png", picture(50, 40), "PNG");
    open(source);
    // One name of 240 letters would come close to the usual limit of 255 for a single component,
    // so the length is spread over two directories. The check below confirms that the whole path
    // passes 260.
    QDir().mkpath(m_dir->filePath(QString(120, 'd') + "/" + QString(120, 'e')));
    const QString target = m_dir->filePath(QString(120, 'd') + "/" + QString(120, 'e') + "/copy.png");
    QVERIFY(target.size() > 260);
    // The turn affects the display alone. The comparison with the source below would fail if the
    // copy were written from the turned view.
    form->GetImageView()->Rotate();
    // Calls the dialog's completion handler directly, which tests the copying without driving a
    // file dialog.
    form->OnSaveDialogDone(true, target);
    QCOMPARE(QFileInfo(target).size(), QFileInfo(source).size());
    QCOMPARE(QImage(target), QImage(source));
}

// Closing the viewer while its save dialog is open must be refused, since the dialog still reports
// back to the form.
void TestImageViewer::closingWaitsForTheSaveDialog()
{
    ImageViewForm *form = open(save(*m_dir, "p.png", picture(300, 200), "PNG"));
    click(form, u"save_btn");
    QVERIFY(form->IsSaveDialogOpen());
    QFileDialog *dialog = nullptr;
    // The dialog may be a child of the viewer or a top-level window, so both places are searched
    // until it turns up. Either branch leaves it in dialog for the later reject().
    QTRY_VERIFY((dialog = form->GetHWND()->findChild<QFileDialog *>()) != nullptr || [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((dialog = qobject_cast<QFileDialog *>(w)))
                return true;
        return false;
    }());
    form->Close();
    m_im->settle();
    // The close request had its chance to run in settle(), and the window is still there.
    QVERIFY(ImagePreviewManager::GetInstance()->GetWindow());
    dialog->reject();
    QTRY_VERIFY(!form->IsSaveDialogOpen());
    // After the dialog is rejected the form is closed by a new request, and this time the manager
    // must lose its window.
    form->Close();
    m_im->settle();
    QVERIFY(!ImagePreviewManager::GetInstance()->GetWindow());
}

void TestImageViewer::screenshots()
{
    ImageViewForm *form = open(save(*m_dir, "site.png", picture(1600, 1000), "PNG"));
    form->GetHWND()->grab();
    // Two steps in from the fitted scale, so the shot shows an enlarged picture together with its
    // label.
    click(form, u"magnify_btn");
    click(form, u"magnify_btn");
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_viewer_zoomed"));
    // Stored 600 x 400 with orientation 6, the photo opens upright as 400 x 600. The click then
    // turns it once more, so the shot shows the EXIF turn and the user's turn together.
    open(write(*m_dir, "turned.jpg", imtest::jpegWithOrientation(picture(600, 400), 6)));
    click(form, u"rotate_btn");
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_viewer_rotated"));
    open(write(*m_dir, "moving.gif", imtest::animatedGif(240, 160, {QColor("#e6a23c"), QColor("#409cf2")})));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_viewer_animated"));
}

ORV_TEST_CLASS(TestImageViewer);
#include "tst_imageviewer.moc"
