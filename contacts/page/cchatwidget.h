// The chat area of the contacts page: it reserves the space over which the
// chat window of the open conversation stands. The chat window is a window
// of its own, driven through the bridge; the area opens conversations in it,
// places it at its own screen rectangle (5 px in from the left, 3 px down,
// flush right, 6 px above the bottom) when a conversation opens, when the
// area is resized and when the main window moves, hides it when the area is
// hidden, and shows it again when a floating panel that covered it closes
// or when the area shows again (the page came back after another page, the
// search or a dialog took the main window) while that chat is still open.
// The chat window stands above the main window: while the main window lays
// a panel of its own over the area (the shade of a dialog with the dialog in
// it, the search panels), the chat window steps aside, and it comes back
// when that panel goes.
// Where no chat window covers the area it shows its placeholder picture.
//
// GUI thread only.
#pragma once

#include <app/mainpages/imovewidget.h>

#include <QPointer>
#include <QRect>
#include <QWidget>

class CChatWidget : public QWidget, public IMoveWidget
{
    Q_OBJECT
public:
    explicit CChatWidget(QWidget *parent = nullptr);
    ~CChatWidget() override;

    // The rectangle, in screen coordinates, the chat window is given.
    QRect sessionWindowRect() const;

    void moveSessionWindow() override;

public slots:
    // Opens the conversation with a person (team false) or a team (team
    // true; the id is the chat-side team id) in this area.
    void onBtnFriendClicked(qint64 id, bool team);
    // A floating panel closed: the chat window comes back while the area shows.
    void onResponseCloseFlowWindow();

    // A panel of the main window lies over the area.
    bool isCovered() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreChat();
    void watchMainWindow();
    void scheduleCoverCheck();
    void checkCover();

    QPointer<QWidget> m_watchedWindow;
    bool m_coverCheckPending = false;
    bool m_covered = false;

    // The conversation the area holds (0: none).
    qint64 m_chatId = 0;
    bool m_chatTeam = false;
};
