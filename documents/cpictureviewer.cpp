/*
 * Shows one picture at a time in a top-level window, with optional paging. Both show methods set
 * up the buttons first, then pass a non-empty path to load(), which ends in one of three states: a
 * running movie, a pixmap scaled by fit(), or a message text. Paging only emits a signal; the
 * receiver answers by calling showPicture() again with the neighbour and fresh flags. The buttons'
 * visible and enabled state is also the rule for the arrow keys, so no separate paging mode is
 * stored.
 */
#include "cpictureviewer.h"

#include <data/boundedpicture.h>
#include <data/documents/fileaddresses.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CPictureViewer::CPictureViewer(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CPictureViewer"));
    setWindowTitle(QStringLiteral("图片查看"));
    setStyleSheet(QStringLiteral(
        "QWidget#CPictureViewer{background-color:#2b2b2b;}QPushButton{font: 14px \"微软雅黑\";color:#ffffff;"
        "background-color:rgba(255,255,255,40);border:none;border-radius:4px;padding:6px 14px;}"
        "QPushButton:hover{background-color:#409cf2;}QPushButton:disabled{color:#777777;background-color:"
        "rgba(255,255,255,15);}QLabel{color:#dddddd;font: 14px \"微软雅黑\";}"));
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("pictureLabel"));
    m_picture->setAlignment(Qt::AlignCenter);
    // A label showing a pixmap asks for at least the pixmap's size; this explicit minimum lets the
    // window shrink below the picture.
    m_picture->setMinimumSize(1, 1);
    m_previous = new QPushButton(QStringLiteral("上一张"), this);
    m_previous->setObjectName(QStringLiteral("btnPrevious"));
    m_next = new QPushButton(QStringLiteral("下一张"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addSpacing(20);
    buttons->addWidget(m_next);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_picture, 1);
    layout->addLayout(buttons);
    connect(m_previous, &QPushButton::clicked, this, [this] { emit signal_paging(0); });
    connect(m_next, &QPushButton::clicked, this, [this] { emit signal_paging(1); });
    resize(900, 640);
}

void CPictureViewer::showPicture(const QString &path, bool hasNext, bool hasPrevious)
{
    m_previous->show();
    m_next->show();
    // The flags are applied even for an empty path, so a caller can update the buttons alone.
    m_next->setEnabled(hasNext);
    m_previous->setEnabled(hasPrevious);
    if (!path.isEmpty())
        load(path);
    show();
    raise();
}

void CPictureViewer::showSingle(const QString &path)
{
    // Hiding the buttons also turns off the arrow keys, because canGoNext() and canGoPrevious()
    // require visible buttons.
    m_previous->hide();
    m_next->hide();
    if (!path.isEmpty())
        load(path);
    show();
    raise();
}

bool CPictureViewer::canGoNext() const
{
    return m_next->isVisible() && m_next->isEnabled();
}

QString CPictureViewer::shownText() const
{
    // A label holds either text, a pixmap or a movie, so the text counts only when the other two
    // are absent.
    return !m_picture->pixmap(Qt::ReturnByValue).isNull() || m_picture->movie() ? QString()
                                                                                : m_picture->text();
}

bool CPictureViewer::canGoPrevious() const
{
    return m_previous->isVisible() && m_previous->isEnabled();
}

void CPictureViewer::load(const QString &path)
{
    // Stored before any check, so currentPath() names the requested picture even when only a
    // message is shown.
    m_path = path;
    if (m_movie) {
        // The label must let go of the movie before it is deleted.
        m_picture->setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    // With a null pixmap fit() does nothing, so a resize cannot put the previous picture over a
    // movie or a message.
    m_pixmap = QPixmap();
    // A document picture is anyone's upload: its header is read first, one
    // beyond the limits is never decoded, and a large one only to the screen.
    const boundedpicture::Probe probe = boundedpicture::probe(path);
    // Tested before the file type, so the limit holds for animations too.
    if (probe.verdict == boundedpicture::Verdict::TooLarge) {
        m_picture->setText(QStringLiteral("图片过大，无法显示"));
        return;
    }
    if (path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
        m_movie = new QMovie(path, QByteArray(), this);
        if (m_movie->isValid()) {
            m_picture->setMovie(m_movie);
            m_movie->start();
            return;
        }
        delete m_movie;
        m_movie = nullptr;
        // Only the stand-in shown while a picture downloads is "loading";
        // a document that is no readable animation never will be.
        m_picture->setText(path == fileaddresses::loadingPicture() ? QStringLiteral("图片加载中...")
                                                                   : QStringLiteral("无法显示该图片"));
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Logical size times pixel ratio gives device pixels: 1280x720 at 1.5 becomes 1920x1080.
    // Without a screen that same size is the fallback.
    const QSize box = screen ? screen->size() * screen->devicePixelRatio() : QSize(1920, 1080);
    const QImage image = boundedpicture::read(path, box);
    if (image.isNull()) {
        m_picture->setText(QStringLiteral("无法显示该图片"));
        return;
    }
    m_pixmap = QPixmap::fromImage(image);
    fit();
}

void CPictureViewer::fit()
{
    if (m_pixmap.isNull())
        return;
    // Bounding by the pixmap's own size prevents enlarging. A 1600x800 picture in an 800x560 label
    // becomes 800x400; a 400x300 one stays as it is. Scaling starts from m_pixmap each time, so
    // repeated resizes do not add up losses.
    m_picture->setPixmap(m_pixmap.scaled(
        m_picture->size().boundedTo(m_pixmap.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CPictureViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right && canGoNext()) {
        emit signal_paging(1);
        return;
    }
    if (event->key() == Qt::Key_Left && canGoPrevious()) {
        emit signal_paging(0);
        return;
    }
    // Other keys, and arrows whose direction is not allowed, get the default handling.
    QWidget::keyPressEvent(event);
}

void CPictureViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}
