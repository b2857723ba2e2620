/*
 * Plays a video in a frameless window built around QMediaPlayer, with a shade laid over the
 * picture for loading, errors and the paused state. play() accepts an address and startMedia()
 * hands it to the player; from then on the player's signals drive the shade, the slider and the
 * time label. The player counts in milliseconds, the slider, m_duration and the label in seconds.
 * The shade is placed in screen coordinates, so each move or resize of the window has to place it
 * again. Text that may contain the media address passes through loggable() before it is logged or
 * shown.
 */
#include "cplayerwidget.h"
#include "ui_cplayerwidget.h"

#include <platform/kitbase/logger.h>
#include <widgets/ctools.h>
#include <widgets/logcategories.h>
#include <widgets/media/cvideoshadewidget.h>
#include <widgets/media/videowidget.h>

#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>

namespace {

// Time in milliseconds from showing the controls to hiding them again.
const int kControlMs = 5000;

const char kSliderFull[]
    = "QSlider::groove:horizontal{border:1px solid #4A708B;background:#C0C0C0;height:5px;border-radius:1px;"
      "padding-left:-1px;padding-right:-1px;}"
      "QSlider::sub-page:horizontal{background:qlineargradient(spread:pad,x1:0,y1:0,x2:1,y2:0,stop:0 #5DCCFF,"
      "stop:1 #1874CD);border:1px solid #4A708B;height:5px;border-radius:2px;}"
      "QSlider::add-page:horizontal{background:#575757;border:0px solid #777;height:5px;border-radius:2px;}"
      "QSlider::handle:horizontal{background:#ffffff;width:11px;margin:-3px 0;border-radius:5px;}"
      "QSlider::handle:horizontal:hover{background:#2A8BDA;width:11px;margin:-3px 0;border-radius:5px;}"
      "QSlider::sub-page:horizontal:disabled{background:#00009C;border-color:#999;}"
      "QSlider::add-page:horizontal:disabled{background:#eee;border-color:#999;}"
      "QSlider::handle:horizontal:disabled{background:#eee;border:1px solid #999;border-radius:4px;}";

// The full look without the rules of the normal and the hovered handle.
const char kSliderThin[]
    = "QSlider::groove:horizontal{border:1px solid #4A708B;background:#C0C0C0;height:5px;border-radius:1px;"
      "padding-left:-1px;padding-right:-1px;}"
      "QSlider::sub-page:horizontal{background:qlineargradient(spread:pad,x1:0,y1:0,x2:1,y2:0,stop:0 #5DCCFF,"
      "stop:1 #1874CD);border:1px solid #4A708B;height:5px;border-radius:2px;}"
      "QSlider::add-page:horizontal{background:#575757;border:0px solid #777;height:5px;border-radius:2px;}"
      "QSlider::sub-page:horizontal:disabled{background:#00009C;border-color:#999;}"
      "QSlider::add-page:horizontal:disabled{background:#eee;border-color:#999;}"
      "QSlider::handle:horizontal:disabled{background:#eee;border:1px solid #999;border-radius:4px;}";

const char kVolumeSlider[]
    = "QSlider::groove:horizontal{border:1px solid #4A708B;background:#C0C0C0;height:5px;border-radius:1px;"
      "padding-left:-1px;padding-right:-1px;}"
      "QSlider::sub-page:horizontal{background:qlineargradient(spread:pad,x1:0,y1:0,x2:1,y2:0,stop:0 #5DCCFF,"
      "stop:1 #1874CD);border:1px solid #4A708B;height:5px;border-radius:2px;}"
      "QSlider::add-page:horizontal{background:#575757;border:0px solid #777;height:5px;border-radius:2px;}"
      "QSlider::handle:horizontal{background:#ffffff;width:15px;margin:-5px 0;border-radius:7px;}"
      "QSlider::handle:horizontal:hover{background:#2A8BDA;width:15px;margin:-5px 0;border-radius:7px;}"
      "QSlider::sub-page:horizontal:disabled{background:#bbb;border-color:#999;}"
      "QSlider::add-page:horizontal:disabled{background:#eee;border-color:#999;}"
      "QSlider::handle:horizontal:disabled{background:#eee;border:1px solid #aaa;border-radius:4px;}";

// Indexed by the value of QMediaPlayer::Error, so the order must follow that enum. Entry 0, no
// error, is empty; the bound of 7 in displayErrorMessage() is the length of this table.
const char *const kErrorNames[] = {"", "ResourceError", "FormatError", "NetworkError", "AccessDeniedError",
    "ServiceMissingError", "MediaIsPlaylist"};

// The table follows the order of QMediaPlayer::MediaStatus; a value outside it is returned as its
// number.
QString mediaStatusName(QMediaPlayer::MediaStatus status)
{
    static const char *const names[] = {"UnknownMediaStatus", "NoMedia", "LoadingMedia", "LoadedMedia",
        "StalledMedia", "BufferingMedia", "BufferedMedia", "EndOfMedia", "InvalidMedia"};
    const int index = int(status);
    return index >= 0 && index < int(sizeof(names) / sizeof(names[0])) ? QLatin1String(names[index])
                                                                       : QString::number(index);
}

QtMessageHandler g_nextHandler = nullptr;

// Stands in front of the earlier Qt message handler and passes each message on masked. With no
// next handler the message is dropped.
void maskingMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_nextHandler)
        g_nextHandler(type, context, CPlayerWidget::loggable(message));
}

} // namespace

void CPlayerWidget::installLogMasking()
{
    const QtMessageHandler previous = qInstallMessageHandler(maskingMessageHandler);
    // Every player window calls this, and from the second call on the previous handler is the
    // masking one itself. Storing that as the next handler would make it call itself without end.
    if (previous != maskingMessageHandler)
        g_nextHandler = previous;
}

// Replaces the handler behind the mask and returns the old one, so that a caller can put it back.
QtMessageHandler CPlayerWidget::setLogMaskingNext(QtMessageHandler next)
{
    const QtMessageHandler old = g_nextHandler;
    g_nextHandler = next;
    return old;
}

CPlayerWidget::CPlayerWidget(QWidget *parent)
    : CComExtWidget(false, parent)
    , ui(new Ui::CPlayerWidget)
{
    // Done before the player is created, so that messages logged during its setup are masked too.
    installLogMasking();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("播放窗口"));
    // Without this attribute Qt sends no hover events, and event() could not bring the controls
    // back on mouse movement.
    setAttribute(Qt::WA_Hover);

    m_player = new QMediaPlayer(this);
    m_videoWidget = new VideoWidget(this);
    ui->verticalLayout_3->addWidget(m_videoWidget);
    m_player->setVideoOutput(m_videoWidget);
    m_player->setVolume(ui->volumeValue->value());

    m_controlTimer = new QTimer(this);
    m_controlTimer->setSingleShot(false);
    connect(m_controlTimer, &QTimer::timeout, this, &CPlayerWidget::onHideControl);

    m_shade = new CVideoShadeWidget(this);
    m_shade->setObjectName(QStringLiteral("loadingwidget"));
    m_shade->hide();

    // play() starts this guard with each accepted address and takes no other address while it is
    // active.
    m_startGuard.length = 3000;

    // The range stays empty until durationChanged() delivers the length in seconds.
    ui->slider->setRange(0, 0);
    ui->slider->setStyleSheet(QLatin1String(kSliderFull));
    ui->volumeValue->setStyleSheet(QLatin1String(kVolumeSlider));
    // Presses on the volume icon are handled in eventFilter(), which mutes and restores the sound.
    ui->volumeBtn->installEventFilter(this);
    ui->times->setText(QString());

    // Full screen fills one screen's share of the desktop, above a 40 px
    // task bar; outside it the window returns to the middle of the desktop.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualGeometry().size() : QSize(m_normalSize);
    const int screens = QGuiApplication::screens().size();
    // Two 1920x1080 screens side by side make a desktop of 3840x1080: the full size becomes
    // 1920x1040 and the normal position (655, 307).
    m_fullSize = QSize(screens > 0 ? desktop.width() / screens : desktop.width(), desktop.height() - 40);
    m_normalPos = QPoint((m_fullSize.width() - 610) / 2, (desktop.height() - 466) / 2);

    connect(ui->play, &QPushButton::clicked, this, &CPlayerWidget::playClicked);
    // sliderMoved comes only from the user's dragging, not from setValue(). The position updates
    // written to the slider during playback therefore do not seek.
    connect(ui->slider, &QSlider::sliderMoved, this, &CPlayerWidget::seek);
    connect(ui->volumeValue, &QSlider::sliderMoved, this, &CPlayerWidget::onVolumeChanged);
    connect(ui->btnMini, &QPushButton::clicked, this, &CPlayerWidget::onBtnMinClicked);
    connect(ui->screen, &QPushButton::clicked, this, &CPlayerWidget::setFullScreen);
    connect(m_shade, &CVideoShadeWidget::signal_play, this, &CPlayerWidget::onPlayClicked);

    connect(m_player, &QMediaPlayer::stateChanged, this, &CPlayerWidget::setState);
    connect(m_player, &QMediaPlayer::durationChanged, this, &CPlayerWidget::durationChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &CPlayerWidget::positionChanged);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &CPlayerWidget::statusChanged);
    connect(m_player, &QMediaPlayer::bufferStatusChanged, this, &CPlayerWidget::bufferingProgress);
    // error is both a getter and a signal in QMediaPlayer; the overload picks the signal.
    connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
        &CPlayerWidget::displayErrorMessage);
    connect(m_player, &QMediaPlayer::videoAvailableChanged, this, &CPlayerWidget::videoAvailableChanged);
    connect(m_player, &QMediaPlayer::currentMediaChanged, this, &CPlayerWidget::currentMediaChanged);
    connect(m_player, &QMediaPlayer::mediaChanged, this, &CPlayerWidget::mediaChanged);
    connect(m_player, &QMediaPlayer::mutedChanged, this, &CPlayerWidget::mutedChanged);
    connect(m_player, &QMediaPlayer::playbackRateChanged, this, &CPlayerWidget::playbackRateChanged);
    connect(m_player, &QMediaPlayer::seekableChanged, this, &CPlayerWidget::seekableChanged);

    // Also starts the timer that hides the controls for the first time.
    onShowControl();
}

CPlayerWidget::~CPlayerWidget()
{
    // Stopping can emit state and status signals whose slots use ui, so it has to come before ui
    // is deleted.
    m_player->stop();
    m_shade->hideLoading();
    delete ui;
}

QString CPlayerWidget::loggable(const QString &text)
{
    static const QRegularExpression token(
        QStringLiteral("(downloadLatestDoc(?:/|%2F))[^/%\\s]+"), QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(token, QStringLiteral("\\1***"));
    return masked;
}

void CPlayerWidget::writeImLog(const QString &line)
{
    // This logger is called directly and does not pass the Qt message handler, so the line is
    // masked here.
    kitbase::Logger::GetInstance()->WriteLog(kitbase::LV_APP, __FILE__, __LINE__, loggable(line));
}

// Starts a new address, or only brings the window to the front if the address is empty, already
// the current one, or comes while the start guard is active. m_address changes only when an
// address is accepted, so one turned down by the guard can be asked for again later.
void CPlayerWidget::play(const QString &address, const QString &title)
{
    bool invalid = false;
    if (address.isEmpty()) {
        CTools::showTip(QStringLiteral("无效的资源"));
        invalid = true;
    }
    if (address != m_address && !invalid && !m_startGuard.isActive()) {
        m_startGuard.start();
        m_address = address;
        // Clears the old length, so the time label does not show it until the new one is reported.
        m_duration = 0;
        ui->title->setText(title);
        startMedia(QUrl(address, QUrl::TolerantMode));
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        return;
    }
    raise();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

void CPlayerWidget::startMedia(const QUrl &url)
{
    // Set before the player starts, so that the loading and buffering signals that follow do not
    // start the shade's loading display a second time.
    m_loadingShown = true;
    m_shade->showLoading();
    positionShade();
    m_shade->show();
    // setChecked() emits no clicked signal, so playClicked() does not run and pause the video.
    ui->play->setChecked(true);
    m_player->setMedia(url);
    m_player->play();
}

// Restarts the current address from the beginning without asking the start guard.
void CPlayerWidget::replay()
{
    m_duration = 0;
    startMedia(QUrl(m_address, QUrl::TolerantMode));
}

void CPlayerWidget::stopPlayback()
{
    m_player->stop();
    m_shade->hideLoading();
}

void CPlayerWidget::hideLoadingShade()
{
    m_loadingShown = false;
    m_shade->hideLoading();
    m_shade->hide();
}

// Buffering signals come repeatedly; the flag lets just the first show the shade, until
// hideLoadingShade() clears it.
void CPlayerWidget::showLoadingOnce()
{
    if (m_loadingShown)
        return;
    m_loadingShown = true;
    m_shade->showLoading();
    positionShade();
    m_shade->show();
}

void CPlayerWidget::positionShade()
{
    m_shade->resize(ui->loadWidget->size());
    // The position is in screen coordinates and holds for this moment only, which is why
    // moveEvent() and resizeEvent() call this again.
    m_shade->move(ui->loadWidget->mapToGlobal(QPoint(0, 0)));
    m_shade->raise();
}

void CPlayerWidget::statusChanged(QMediaPlayer::MediaStatus status)
{
    writeImLog(QStringLiteral("CPlayerWidget statusChanged %1\n").arg(int(status)));
    qCDebug(lcMedia) << "CPlayerWidget statusChanged" << mediaStatusName(status);
    switch (status) {
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::StalledMedia:
        showLoadingOnce();
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        hideLoadingShade();
        break;
    case QMediaPlayer::EndOfMedia:
        // At the end only the button changes; the shade is left as it is.
        ui->play->setChecked(false);
        break;
    case QMediaPlayer::UnknownMediaStatus:
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::InvalidMedia:
        // These statuses can occur without an error, for instance when no media is set. The
        // message is then normally empty and displayErrorMessage() logs but shows nothing.
        displayErrorMessage(m_player->error());
        break;
    }
}

void CPlayerWidget::bufferingProgress(int progress)
{
    qCDebug(lcMedia) << "CPlayerWidget bufferingProgress" << progress;
    // 100 means a full buffer; any lower value brings the loading shade back.
    if (progress == 100)
        hideLoadingShade();
    else
        showLoadingOnce();
}

// Logs the error and shows it on the shade. The shown text comes from the player's current error;
// the argument is only logged. The player's own text is preferred, otherwise the name from the
// table is used: NetworkError with no text shows "NetworkError".
void CPlayerWidget::displayErrorMessage(QMediaPlayer::Error error)
{
    const QMediaPlayer::Error current = m_player->error();
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    const QString text = m_player->errorString();
    const QString line = QStringLiteral(
        "CPlayerWidget displayErrorMessage  errorStr:%1  errorType:%2  MediaStatus:%3 err:%4")
                             .arg(text)
                             .arg(int(current))
                             .arg(int(status))
                             .arg(int(error));
    qCDebug(lcMedia).noquote() << loggable(line);
    writeImLog(line + QLatin1Char('\n'));

    QString message = text;
    if (message.isEmpty() && current != QMediaPlayer::NoError && int(current) < 7)
        message = QLatin1String(kErrorNames[int(current)]);
    if (!message.isEmpty()) {
        positionShade();
        // The player's error text may contain the address, so it is masked for the screen as well.
        m_shade->showError(loggable(message));
    }
}

void CPlayerWidget::setState(QMediaPlayer::State state)
{
    if (state == m_state)
        return;
    // playClicked() decides by this copy of the state, not by whether the button is checked.
    m_state = state;
    ui->play->setEnabled(true);
}

void CPlayerWidget::playClicked()
{
    if (m_state == QMediaPlayer::PlayingState) {
        m_player->pause();
        // The shade now offers its own play button; pressing it leads to onPlayClicked().
        m_shade->showPlayButton();
        positionShade();
        m_shade->show();
    } else {
        m_player->play();
        m_shade->hide();
    }
}

void CPlayerWidget::onPlayClicked()
{
    // Playback was resumed from the shade, so the window's play button has to be brought in line
    // by hand.
    ui->play->setChecked(true);
    m_player->play();
    m_shade->hide();
}

void CPlayerWidget::durationChanged(qint64 duration)
{
    qCDebug(lcMedia) << "CPlayerWidget durationChanged" << duration;
    // Whole seconds, rounded down: 125400 ms gives 125, which is also the slider's maximum.
    m_duration = duration / 1000;
    ui->slider->setMaximum(int(m_duration));
}

void CPlayerWidget::positionChanged(qint64 progress)
{
    // While the user holds the handle its position is left alone, or playback would pull it away;
    // the label keeps running.
    if (!ui->slider->isSliderDown())
        ui->slider->setValue(int(progress / 1000));
    updateTimeLabel(progress / 1000);
}

// Both halves take the form chosen by the duration. 65 of 3600 seconds reads "01:05 / 60:00",
// while 65 of 3661 reads "00:01:05 / 01:01:01". With both values 0 the text is empty.
QString CPlayerWidget::timeText(qint64 positionSeconds, qint64 durationSeconds)
{
    if (positionSeconds == 0 && durationSeconds == 0)
        return QString();
    // Minutes are counted on past 59 in the short form, so that a video of
    // exactly an hour reads "60:00", not "00:00".
    const bool withHours = durationSeconds > 3600;
    const auto format = [withHours](qint64 seconds) {
        const QLatin1Char zero('0');
        if (withHours)
            return QStringLiteral("%1:%2:%3")
                .arg(seconds / 3600, 2, 10, zero)
                .arg(seconds / 60 % 60, 2, 10, zero)
                .arg(seconds % 60, 2, 10, zero);
        return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, zero).arg(seconds % 60, 2, 10, zero);
    };
    return format(positionSeconds) + QStringLiteral(" / ") + format(durationSeconds);
}

void CPlayerWidget::updateTimeLabel(qint64 seconds)
{
    ui->times->setText(QStringLiteral("    ") + timeText(seconds, m_duration));
}

void CPlayerWidget::seek(int seconds)
{
    qCDebug(lcMedia) << "CPlayerWidget seek" << seconds;
    // Widened before multiplying, since as int the milliseconds would overflow beyond 2147483
    // seconds.
    m_player->setPosition(qint64(seconds) * 1000);
}

// Each name needs two images, such as sounds.png and sounds_active.png, the second for the mouse
// over the icon.
void CPlayerWidget::showVolumeImage(bool sound)
{
    const QString name = sound ? QStringLiteral("sounds") : QStringLiteral("nosounds");
    ui->volumeBtn->setStyleSheet(QStringLiteral("QLabel{image:url(:/style/blue/video/%1.png);}"
                                                "QLabel:hover{image:url(:/style/blue/video/%1_active.png);}")
                                     .arg(name));
}

// Applies a drag of the volume slider. Dragging to 0 shows the muted icon but does not update
// m_savedVolume, so a press on the icon then restores the level kept at the last mute by icon.
void CPlayerWidget::onVolumeChanged(int value)
{
    m_player->setVolume(value);
    if (value != 0) {
        showVolumeImage(true);
    } else {
        ui->volumeValue->setValue(0);
        showVolumeImage(false);
    }
}

// A checked full-screen button takes effect once video is available, and losing the video returns
// the window to its normal size.
void CPlayerWidget::videoAvailableChanged(bool available)
{
    qCDebug(lcMedia) << "CPlayerWidget videoAvailableChanged" << available;
    if (available && ui->screen->isChecked())
        applyFullScreen(true);
    else if (!available && m_fullScreen)
        applyFullScreen(false);
}

void CPlayerWidget::currentMediaChanged(const QMediaContent &media)
{
    qCDebug(lcMedia).noquote() << "CPlayerWidget currentMediaChanged"
                               << loggable(media.request().url().toString());
}

void CPlayerWidget::mediaChanged(const QMediaContent &media)
{
    qCDebug(lcMedia).noquote() << "CPlayerWidget mediaChanged" << loggable(media.request().url().toString());
}

void CPlayerWidget::mutedChanged(bool muted)
{
    qCDebug(lcMedia) << "CPlayerWidget mutedChanged" << muted;
}

void CPlayerWidget::playbackRateChanged(double rate)
{
    qCDebug(lcMedia) << "CPlayerWidget playbackRateChanged" << rate;
}

void CPlayerWidget::seekableChanged(bool seekable)
{
    qCDebug(lcMedia) << "CPlayerWidget seekableChanged" << seekable;
}

void CPlayerWidget::onShowControl()
{
    // The timer is not restarted while the controls are visible, so they hide 5 seconds after they
    // appeared; the next mouse event shows them again.
    if (m_controlsShown)
        return;
    m_controlTimer->start(kControlMs);
    m_controlsShown = true;
    ui->widget_2->show();
    ui->widget->show();
    // Room for the handle: the 5 px groove plus 3 px above and below, as set by the handle's
    // margin.
    ui->slider->setMaximumHeight(11);
    ui->slider->setStyleSheet(QLatin1String(kSliderFull));
}

void CPlayerWidget::onHideControl()
{
    if (!m_controlsShown)
        return;
    // The timer repeats, so it has to be stopped here.
    m_controlTimer->stop();
    m_controlsShown = false;
    ui->widget_2->hide();
    ui->widget->hide();
    // Without the handle only the 5 px groove is left as a thin progress line.
    ui->slider->setMaximumHeight(5);
    ui->slider->setStyleSheet(QLatin1String(kSliderThin));
}

// The constructor has no connect() for this slot. Its name has the form that setupUi() looks for
// when connecting slots by name, so renaming it would cut the close button off.
void CPlayerWidget::on_btnClose_clicked()
{
    m_player->stop();
    m_shade->hideLoading();
    close();
}

void CPlayerWidget::onBtnMinClicked()
{
    showMinimized();
}

void CPlayerWidget::setFullScreen(bool bFull)
{
    applyFullScreen(bFull);
}

// Switches between the two sizes worked out in the constructor, without using the window system's
// full-screen state. Controls, button, margins and m_fullScreen change together here, so other
// code should switch through this method. setChecked() emits no clicked signal and so does not
// call back into it.
void CPlayerWidget::applyFullScreen(bool full)
{
    if (full) {
        resize(m_fullSize);
        m_fullScreen = true;
        onHideControl();
        ui->screen->setChecked(true);
        ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
        // Sized again now that the hidden controls and the removed margins have changed the
        // layout.
        resize(m_fullSize);
        move(0, 0);
    } else {
        resize(m_normalSize);
        m_fullScreen = false;
        onShowControl();
        ui->screen->setChecked(false);
        ui->verticalLayout->setContentsMargins(1, 1, 1, 1);
        move(m_normalPos);
    }
}

bool CPlayerWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        onShowControl();
        break;
    default:
        break;
    }
    // The hover events are only observed; the base class still handles them.
    return CComExtWidget::event(event);
}

// Pressing the volume icon switches the sound off and on. At volume 40 the first press stores 40
// and sets 0; the next finds a volume below 1 and restores 40. setValue() does not emit
// sliderMoved, so onVolumeChanged() does not run and player, slider and icon are each set here.
// Returning true consumes the press.
bool CPlayerWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->volumeBtn && event->type() == QEvent::MouseButtonPress) {
        if (m_player->volume() < 1) {
            m_player->setVolume(m_savedVolume);
            ui->volumeValue->setValue(m_savedVolume);
            showVolumeImage(true);
        } else {
            m_savedVolume = m_player->volume();
            m_player->setVolume(0);
            ui->volumeValue->setValue(0);
            showVolumeImage(false);
        }
        return true;
    }
    return CComExtWidget::eventFilter(watched, event);
}

void CPlayerWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_fullScreen) {
        applyFullScreen(false);
    } else if (!(windowState() & Qt::WindowMinimized)) {
        CTools::showTip(QStringLiteral("按ESC退出全屏"));
        applyFullScreen(true);
    }
    event->accept();
}

void CPlayerWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only in full screen; otherwise it goes to the base class like other keys.
    if (m_fullScreen && event->key() == Qt::Key_Escape) {
        applyFullScreen(false);
        event->accept();
        return;
    }
    CComExtWidget::keyPressEvent(event);
}

void CPlayerWidget::enterEvent(QEvent *event)
{
    onShowControl();
    CComExtWidget::enterEvent(event);
}

void CPlayerWidget::leaveEvent(QEvent *event)
{
    // Leaving counts as activity too: hidden controls come back and hide again after the usual
    // time.
    onShowControl();
    CComExtWidget::leaveEvent(event);
}

void CPlayerWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget
    // with the current style does it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CPlayerWidget::moveEvent(QMoveEvent *event)
{
    CComExtWidget::moveEvent(event);
    positionShade();
}

void CPlayerWidget::resizeEvent(QResizeEvent *event)
{
    CComExtWidget::resizeEvent(event);
    // The layout may have given loadWidget a new size, which the shade has to take over.
    positionShade();
}
