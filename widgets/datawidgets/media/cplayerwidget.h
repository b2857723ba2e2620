// The video player window: a frameless window over a QMediaPlayer with a
// title bar, the video area, a progress slider and a control bar. The bars
// appear on mouse movement and hide 5 s after they appeared; a double click
// or the screen button switches full screen, Escape leaves it. The shade
// (CVideoShadeWidget) lies over the video area with the loading animation,
// an error text or the big play button.
//
// Stream addresses carry the user's token: every line this window logs and
// every error text it shows has the token masked (loggable()). The media back
// end writes addresses into its own warnings, so each new window also puts a
// message handler on top of the current one that masks the token in every
// message and hands it on; a handler installed later by the application
// should come before the player is made.
//
// GUI thread only; the media player reports asynchronously by its signals.
#pragma once

#include <core/timewindow.h>
#include <widgets/datawidgets/ccomextwidget.h>

#include <QMediaContent>
#include <QMediaPlayer>
#include <QPoint>
#include <QSize>
#include <QString>

class CVideoShadeWidget;
class QTimer;
class VideoWidget;

namespace Ui {
class CPlayerWidget;
}

class CPlayerWidget : public CComExtWidget
{
    Q_OBJECT
public:
    explicit CPlayerWidget(QWidget *parent = nullptr);
    ~CPlayerWidget() override;

    // Starts the address unless it is empty, already current or a video
    // started less than 3 s ago; otherwise only brings the window up.
    void play(const QString &address, const QString &title);

    void replay();
    void stopPlayback();
    void hideLoadingShade();

    // The text with the token of a stream address masked.
    static QString loggable(const QString &text);
    // Puts the masking message handler on top of the current handler.
    static void installLogMasking();
    // Where the masking handler hands the masked messages; returns the
    // handler it handed them to so far. For tests that read the output.
    static QtMessageHandler setLogMaskingNext(QtMessageHandler next);
    // "hh:mm:ss" above an hour of duration, else "mm:ss"; empty for 0 / 0.
    static QString timeText(qint64 positionSeconds, qint64 durationSeconds);

    // For tests and callers that inspect the window.
    QMediaPlayer *mediaPlayer() const { return m_player; }
    CVideoShadeWidget *shade() const { return m_shade; }
    QString currentAddress() const { return m_address; }
    bool isFullScreenMode() const { return m_fullScreen; }
    bool controlsShown() const { return m_controlsShown; }
    qint64 durationSeconds() const { return m_duration; }
    QTimer *controlTimer() const { return m_controlTimer; }
    TimeWindow &startGuard() { return m_startGuard; }

private slots:
    void playClicked();
    void statusChanged(QMediaPlayer::MediaStatus status);
    void setState(QMediaPlayer::State state);
    void durationChanged(qint64 duration);
    void positionChanged(qint64 progress);
    void bufferingProgress(int progress);
    void displayErrorMessage(QMediaPlayer::Error error);
    void seek(int seconds);
    void onVolumeChanged(int value);
    void videoAvailableChanged(bool available);
    void currentMediaChanged(const QMediaContent &media);
    void mediaChanged(const QMediaContent &media);
    void mutedChanged(bool muted);
    void playbackRateChanged(double rate);
    void seekableChanged(bool seekable);
    void onHideControl();
    void onShowControl();
    void on_btnClose_clicked();
    void onBtnMinClicked();
    void setFullScreen(bool bFull);
    void onPlayClicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startMedia(const QUrl &url);
    void showLoadingOnce();
    void positionShade();
    void applyFullScreen(bool full);
    void updateTimeLabel(qint64 seconds);
    void showVolumeImage(bool sound);
    void writeImLog(const QString &line);

    Ui::CPlayerWidget *ui;
    QMediaPlayer *m_player = nullptr;
    VideoWidget *m_videoWidget = nullptr;
    QTimer *m_controlTimer = nullptr;
    CVideoShadeWidget *m_shade = nullptr;
    QMediaPlayer::State m_state = QMediaPlayer::StoppedState;
    qint64 m_duration = 0;
    int m_savedVolume = 50;
    bool m_loadingShown = false;
    bool m_controlsShown = false;
    bool m_fullScreen = false;
    QString m_address;
    QPoint m_normalPos;
    QSize m_normalSize {610, 466};
    QSize m_fullSize;
    TimeWindow m_startGuard;
};
