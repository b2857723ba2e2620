// How a capture becomes a result: the annotated crop as a PNG under the
// user data folder's "tmp/" plus the clipboard, or saved to a file the user
// picks. Operations of CaptureWindow.
#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <core/formathelpers.h>
#include <im/capture/capture_window.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>
#include <QUuid>

namespace dvz_comp {

QString CaptureWindow::CreateGuidString()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString CaptureWindow::DefaultSaveName(const QDateTime &when)
{
    const QDateTime shown = serviceTime(when);
    const QDate d = shown.date();
    const QTime t = shown.time();
    return QStringLiteral("截图%1%2%3%4%5%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

bool CaptureWindow::SaveBitmapAsPng(const QImage &picture, const QString &path)
{
    if (picture.isNull() || path.isEmpty())
        return false;
    QImageWriter writer(path, "png");
    return writer.write(picture);
}

QImage CaptureWindow::RenderResult()
{
    if (screenshot_.isNull() || GetPhase() != kPhaseSelected)
        return QImage();
    // The shapes are painted in window units through a painter scaled to the
    // picture, so they sit where the crop is taken at every scale.
    // The frozen desktop itself stays bare: a failed save keeps the capture open.
    QImage canvas = screenshot_;
    if (surface_)
        surface_->DrawUnits(canvas);
    const QRect crop = CCaptureEdit::PixelRect(ClipSelection(selection_), ratio_) & canvas.rect();
    if (crop.isEmpty())
        return QImage();
    return canvas.copy(crop).convertToFormat(QImage::Format_ARGB32);
}

bool CaptureWindow::CompleteCapture()
{
    if (tool_ == CCaptureEdit::kToolText && surface_)
        surface_->CommitText();
    const QImage result = RenderResult();
    if (result.isNull())
        return false;
    const QString folder = user_data_folder_ + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    const QString path = folder + CreateGuidString() + QStringLiteral(".png");
    if (SaveBitmapAsPng(result, path))
        result_path_ = path;
    // The picture, and the file as a URL so that every path survives
    // (folders with Chinese names included).
    auto *mime = new QMimeData;
    mime->setImageData(result);
    if (!result_path_.isEmpty())
        mime->setUrls({QUrl::fromLocalFile(result_path_)});
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(mime);
    else
        delete mime;
    return !result_path_.isEmpty();
}

void CaptureWindow::ShowSaveDialog()
{
    auto *dialog = new CFileDialogEx;
    dialog->SetFilter({{u"图片格式(*.png)", u"*.png"}});
    dialog->SetFileName(DefaultSaveName(QDateTime::currentDateTime()).toStdU16String());
    dialog->SetDefaultExtension(u"png");
    dialog->SetOwnerWindow(GetHWND());
    dialog->AsyncShowSaveFileDlg(ToWeakCallback(
        [this](ui::BOOL confirmed, const std::u16string &path) { OnSaveDialogDone(confirmed, path); }));
}

void CaptureWindow::OnSaveDialogDone(int result, const std::u16string &path)
{
    if (result == 0)
        return;
    if (tool_ == CCaptureEdit::kToolText && surface_)
        surface_->CommitText();
    const QImage picture = RenderResult();
    if (picture.isNull())
        return;
    if (!SaveBitmapAsPng(picture, QString::fromStdU16String(path))) {
        // Nothing was saved: say so and let the user try another place.
        ShowMsgBox(
            GetHWND(), u"截图保存失败，请换一个位置再试。", MsgBoxResultCallback(), u"提示", u"确定", u"");
        return;
    }
    Close(1);
}

} // namespace dvz_comp
