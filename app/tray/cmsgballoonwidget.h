// CMsgBalloonWidget: the small dark notice that slides up above the tray
// when a task or project activity is pushed. It shows one activity at a
// time, newest first; with several waiting it offers "关闭所有" and "下一条"
// and stays, with one it stays 4 s and fades in 2 s. A click on the text or
// the icon brings the main window back and opens what the activity is about
// (a contact at once; a project or a task once the service says the user
// may enter it). Shown only while the balloon-tip preference is on.
//
// One balloon per process (instance()); the main window connects its
// signals. It is placed on the available area of the tray's screen, taken
// at each show. GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>
#include <core/records/activityrecords.h>

#include <QList>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class CMsgBalloonWidget;
}

class CMsgBalloonWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRollMs = 5;
    static constexpr int kStayMs = 4000;
    static constexpr int kFadeMs = 100;
    static constexpr int kSingleHeight = 100;
    static constexpr int kSeveralHeight = 120;
    static constexpr int kTextWidth = 600;

    // The process's balloon, made on first use.
    static CMsgBalloonWidget *instance();

    explicit CMsgBalloonWidget(QWidget *parent = nullptr);
    ~CMsgBalloonWidget() override;

    int queuedCount() const { return m_queue.size(); }
    QString shownText() const;
    bool isBarShown() const;
    bool isStayRunning() const { return m_stayTimer.isActive(); }
    bool isFadeRunning() const { return m_fadeTimer.isActive(); }
    double opacity() const { return m_opacity; }
    // Where the slide ends.
    QPoint targetPosition() const { return QPoint(m_x, m_targetY); }

    // The navigation request of a record (the access answer granted).
    static NavigateParam navigateParamFor(const BehSummaryBean &record, bool contact);

signals:
    void signal_showWindow();
    void signal_navigate(const NavigateParam &param);

public slots:
    void onTimerRoll();
    void onTimerStay();
    void onTimerClose();
    void onBtnClose();
    void onBtnCloseAllClicked();
    void onBtnNextClicked();
    void onResponseRwdtRequestMessage(const BehSummaryBean &record);
    void onResponseIsGoIntoItem(qlonglong id, int result);
    void onResponseIsGoIntoXmItem(qlonglong id, int result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrent();
    void popUp();
    void openCurrent();
    void navigateToPending();
    void startFade();

    std::unique_ptr<Ui::CMsgBalloonWidget> ui;
    QList<BehSummaryBean> m_queue; // newest first; the front one is shown
    BehSummaryBean m_pending;
    bool m_hasPending = false;
    QTimer m_rollTimer;
    QTimer m_stayTimer;
    QTimer m_fadeTimer;
    double m_opacity = 1.0;
    int m_height = kSingleHeight;
    int m_x = 0;
    int m_y = 0;
    int m_targetY = 0;
};
