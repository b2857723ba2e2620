// The one top-level window of a signed-in user: its own title bar, the
// navigation bar on the left and a page area that shows one page at a time.
//
// Pages are created on first use from CMainPageRegistry and kept until the
// window goes. Every switch between them is a NavigateParam handed to
// postNavigate; the request is carried out at the next paint, so several
// requests before one paint give one dispatch (the last wins) and a page may
// post from its own slots and be hidden safely afterwards.
//
// The window also owns the tray icon and menu, the timers, closing and
// minimising, the network and log-in notices and the restarts of a run
// (cmainwindowshell.cpp). GUI thread only; the picture lock guards the
// picture cache file while it is written.
#pragma once

#include <app/mainpages/imainpage.h>
#include <app/mainpages/mainwindowhooks.h>

#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class CMainWindow;
}

class CMainHostShell;
class CMsgTrayPos;
class CNavigateBarWidget;
class CNetTipWidget;
class CSysNaviWidget;
class QMenu;
class QSystemTrayIcon;
class QTimer;
struct DownloadFileInfo;

class CMainWindow : public QWidget, public mainwindowhooks::View
{
    Q_OBJECT
public:
    static constexpr int kNormalWidth = 1200;
    static constexpr int kNormalHeight = 800;
    static constexpr int kOuterMargin = 3;
    static constexpr int kPageRightMargin = 5;

    explicit CMainWindow(QWidget *parent = nullptr);
    ~CMainWindow() override;

    // The one main window; null before it exists and after it is gone.
    static CMainWindow *instance();
    // navigate::to, which posts to the main window when there is one.
    static void navigateTo(const NavigateParam &param);

    // Records the request; the page changes at the next paint.
    void postNavigate(const NavigateParam &param);
    int currentNavId() const override { return m_currentNavId; }
    // The page shown now (content slot 0), null before the first dispatch.
    QWidget *shownPage() const { return m_slots[0]; }
    // The kept page of a page-table slot, null until first used.
    QWidget *pageInSlot(int slot) const;

    CNavigateBarWidget *navigateBar() const;

    // The beginner tutorial (CGuideWidget) over the whole window, standing
    // above it. Asked before the window is shown, it comes once the window
    // is shown and raised: a tutorial mapped first would lie beneath it.
    void showGuide();

    // The libraries of the notification centre, the global search and the
    // file assistant fill these at start (mainwindowhooks.h, which they
    // call themselves).
    using MessageCentre = mainwindowhooks::MessageCentre;
    static void setMessageCentre(MessageCentre centre);
    using SearchHooks = mainwindowhooks::SearchHooks;
    static void setSearchHooks(SearchHooks hooks);
    static void setFileAssistantOpener(std::function<QWidget *()> open);

    QWidget *widget() override { return this; }

    // Geometry helpers for windows that place themselves on the main window.
    QPoint fileAssistantAnchor() const;
    QPoint avatarAnchor() const;
    QPoint pageOrigin() const override;
    QPoint searchAnchor() const;
    bool isMaximised() const { return m_maximised; }

    // Tray, close and the end of a run (cmainwindowshell.cpp).
    void showMainWindow();
    void minimiseOrRestore(bool restore);
    // The IM link state: 0 lost, 200 back, anything else: logged in elsewhere.
    void setNetworkState(int code);
    void showRestartNotice(const QString &text);
    void askQuitWithoutTray();
    bool isHiddenToTray() const { return m_hiddenToTray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    // The tray icon's message panel and the hover tracker over the icon.
    CSysNaviWidget *navigator() const { return m_navigator; }
    CMsgTrayPos *trayTracker() const { return m_trayPos.get(); }
    // The waits of the window; tests shorten them before making a window.
    struct Timing
    {
        int imLoginMs = 3000; // after construction, the IM login
        int downloadNoticeMs = 2000; // a new download, the file-assistant dot
        int passwordTickMs = 1000; // a password change, the first step
        int restartPauseMs = 3000; // then the pause before the restart
    };
    static void setTiming(const Timing &timing);

    // Whether the desktop shows tray icons now (QSystemTrayIcon's answer
    // unless a test gives its own): without one, a window hidden to the tray
    // could not be brought back, so closing asks to quit or minimise instead.
    static bool trayAvailable();
    static void setTrayProbe(std::function<bool()> probe);

signals:
    void signal_showNarmal();

public slots:
    void onBtnCloseClicked();
    void onBtnMinClicked();
    void onBtnMaxClicked();
    void onBtnSettingClicked();
    void onBtnTzzxClicked();
    void onBtnWjzsClicked();
    void onFastNewClicked();
    void onBtnQuitSelected();
    void onReStart();
    void onRestartLogin();
    void onRespinseUpdatePassword(const QString &tag, bool ok, const QString &message);
    void onResponseAddDownLoadItem(const DownloadFileInfo &info);
    void onResponseComingChatMessage(int type, qlonglong id, qlonglong other);
    void onResponseComingRequestMessage(int type, qlonglong id, qlonglong other, const QVariant &extra);
    void onResponseNetworkErrorMsg(int method, const QString &text);
    void onShowErrorMessage(const QString &text);
    void onLookPictrue(const QByteArray &data);
    void onTimerXzMsg();
    void onTimerUpDate2();
    void onTimerInitOver();
    void onControlAction();
    void onSettingAction();
    void onOpinionAction();
    void onShowWindow();
    void onBtnAddFriendClicked();
    void onQuit();
    // A tray message (1147) from the hover tracker: 673 hover, 675 leave.
    void onTrayMessage(int wParam, int message, int lParam);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    virtual void restoreBeforeDrag();

private:
    void init();
    void installHostCallbacks();
    void preloadData();
    void setUpShell();
    void startImLoginTimer();
    void checkVersion();
    void processPendingNavigate();
    IMainPage *pageForNavigate();
    QWidget *pageInSlotCreating(int slot);
    void setPage(int slot, QWidget *widget);
    void restoreNormal();
    void setNormalMargins(bool normal);
    void handleNetworkState();
    void openPicture();
    void refreshNoticeDot();

    std::unique_ptr<Ui::CMainWindow> ui;
    // The chat kit's way into this window while it lives.
    std::unique_ptr<CMainHostShell> m_hostShell;
    bool m_maximised = false;
    std::array<QWidget *, 2> m_slots {};
    std::array<QWidget *, 9> m_pages {};
    QTimer *m_downloadTimer = nullptr;
    QTimer *m_passwordTimer = nullptr;
    QTimer *m_imLoginTimer = nullptr;
    QTimer *m_restartPauseTimer = nullptr;
    int m_currentNavId = -1;
    NavigateParam m_pending;
    bool m_pendingNavigate = false;
    int m_networkState = 0;
    bool m_restartAfterPassword = false;
    QString m_restoreStyle;
    QString m_maximiseStyle;
    QString m_picturePath;
    bool m_pictureReady = false;
    QSize m_normalSize {kNormalWidth, kNormalHeight};
    QSize m_availableSize;
    QPoint m_normalPos;
    QMutex m_pictureLock; // guards m_picturePath and the picture file while written
    QSystemTrayIcon *m_tray = nullptr; // the navigator's
    CSysNaviWidget *m_navigator = nullptr;
    std::unique_ptr<CMsgTrayPos> m_trayPos;
    QMenu *m_trayMenu = nullptr;
    bool m_hiddenToTray = false;
    bool m_reloginShown = false;
    int m_pressX = 0;
    int m_pressY = 0;
    double m_pressRatio = 0;
    bool m_refreshNoticeDot = false;
    QPointer<CNetTipWidget> m_netTip;
    bool m_firstNavigation = true;
    bool m_guideDue = false; // asked for before the window was shown
};
