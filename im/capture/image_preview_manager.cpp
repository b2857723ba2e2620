#include <im/capture/image_preview_manager.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace dvz_comp {

namespace {

    const char *const kPictureName = "picture";
    const char *const kSaveName = "save_btn";

} // namespace

ImagePreviewManager *ImagePreviewManager::GetInstance()
{
    static ImagePreviewManager manager;
    return &manager;
}

void ImagePreviewManager::ShowImage(
    const std::u16string &path, bool fit, bool noSave, const std::u16string &pagingKey)
{
    const QString file = QString::fromStdU16String(path);
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    if (!m_viewer) {
        auto *viewer = new QWidget(nullptr, Qt::Window);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setWindowTitle(QStringLiteral("图片查看"));
        auto *layout = new QVBoxLayout(viewer);
        auto *picture = new QLabel(viewer);
        picture->setObjectName(kPictureName);
        picture->setAlignment(Qt::AlignCenter);
        picture->setMinimumSize(1, 1);
        layout->addWidget(picture, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *save = new QPushButton(QStringLiteral("保存"), viewer);
        save->setObjectName(kSaveName);
        buttons->addWidget(save);
        layout->addLayout(buttons);
        QObject::connect(save, &QPushButton::clicked, viewer, [this, viewer] {
            const QString target = QFileDialog::getSaveFileName(
                viewer, QStringLiteral("保存图片"), QFileInfo(m_path).fileName());
            if (!target.isEmpty())
                QFile::copy(m_path, target);
        });
        m_viewer = viewer;
    }
    m_path = file;
    m_key = pagingKey;
    m_saveEnabled = !noSave;
    auto *picture = m_viewer->findChild<QLabel *>(kPictureName);
    QSize room(1200, 800);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry().size() * 0.9;
    QPixmap pixmap = QPixmap::fromImage(image);
    if (pixmap.width() > room.width() || pixmap.height() > room.height())
        pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture->setPixmap(pixmap);
    m_viewer->findChild<QPushButton *>(kSaveName)->setEnabled(m_saveEnabled);
    if (fit)
        m_viewer->resize(pixmap.size().expandedTo(QSize(700, 500)));
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
}

void ImagePreviewManager::Close()
{
    if (m_viewer)
        m_viewer->close();
    m_path.clear();
}

} // namespace dvz_comp
