// The main menu: the drop-down under the title bar's settings button with
// the user's avatar and name and seven entries (account settings, the
// tutorial, help, about, the system clerk's chat, the app download page,
// log-out). One window for the process, created hidden on first use; it
// hides itself when it loses activation and after every entry but log-out.
// Down and Up walk its entries, Return or Enter takes the one walked to.
//
// Log-out tells the service, turns auto-login off and ends the run so that
// the program starts again at the login window; it waits (bounded) for the
// service's answer first, so that the token is really ended there.
// GUI thread only.
#pragma once

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class CMoreTipWidget;
}

class QTimer;

class CMoreTipWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kClickGuardMs = 500;
    static constexpr int kLogoutWaitMs = 3000;

    static CMoreTipWidget *instance();
    // Deletes the menu (tests: each case starts without one).
    static void destroyInstance();

    ~CMoreTipWidget() override;

    void showMenu();

    // The click guard's clock and the log-out's longest wait; tests pass their own.
    void setClock(std::function<qint64()> clock);
    void setLogoutWait(int ms);

    // The "about" window belongs to another part; it hands its maker here.
    static void setAboutFactory(std::function<QWidget *()> factory);

signals:
    void signal_quit();

public slots:
    void on_settingBtn_clicked();
    void on_aboutBtn_clicked();
    void on_loginOut_clicked();
    void onBtnShareClicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onResponseLoginOut(const QVariant &tag, const QVariantMap &reply);

private:
    CMoreTipWidget();
    bool acceptClick();
    void endRunAfterLogout();

    std::unique_ptr<Ui::CMoreTipWidget> ui;
    qint64 m_lastClick = 0;
    std::function<qint64()> m_clock;
    QTimer *m_logoutTimer;
    bool m_loggingOut = false;
};
