// The controller of one running bubble guide.
//
// A page that finds its guide due (CBubGuidManager) creates a controller
// without parent, gives it the steps (screen points from mapToGlobal) and
// marks the guide shown. The controller lays a transparent overlay over the
// main window, or over the shade when a dialog is open, and shows one bubble
// per step. A click on the bubble moves on (after the last bubble it emits
// signal_close, and the page deletes the controller, which takes the overlay
// away); a click anywhere else in the window ends the guide and still reaches
// what was clicked: the overlay lets clicks through, and the controller
// watches the application's clicks while the guide runs.
//
// A guide belongs to a page: its parent widget, or the one setPage names.
// The bubbles point at that page's controls, so when the page is hidden (the
// user went to another page or tab) the guide ends: the overlay goes at once
// and signal_close follows (queued). A guide started while its page is
// hidden ends at once. GUI thread only.
#pragma once

#include <app/guide/cbubguiditem.h>
#include <app/guide/cbubwidget.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QMouseEvent;

// One step of a guide: the screen point the bubble's arrow touches, the
// sentence, and the bubble side that carries the arrow (0 left, 1 top,
// 2 right, 3 bottom).
struct BubGuidStep
{
    int x = 0;
    int y = 0;
    QString text;
    int side = 0;
};

class CBubGuidWidget : public QObject
{
    Q_OBJECT
public:
    explicit CBubGuidWidget(QObject *parent = nullptr);
    ~CBubGuidWidget() override;

    // Stores the steps and starts the guide. Without steps, or without a
    // window to lay the overlay on, the guide ends at once (signal_close,
    // queued) so that a page waiting for it is never stuck.
    void setGuideSteps(const QList<BubGuidStep> &steps);
    // The page the guide belongs to (by default its parent widget).
    void setPage(QWidget *page);
    QWidget *page() const { return m_page; }
    bool hasEnded() const { return m_ended; }
    void showNextStep();
    void createOverlay();

    CBubWidget *overlay() const { return m_overlay; }
    CBubGuidItem *bubble() const { return m_bubble; }
    int pendingSteps() const { return m_steps.size(); }

    // The top-left of a bubble of `size` whose arrow touches `point` on `side`.
    static QPoint bubbleTopLeft(const QPoint &point, const QSize &size, int side);

public slots:
    void next();

signals:
    void signal_close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes a click on the bubble (next step); a click elsewhere in the
    // window ends the guide and goes on. True when the event is taken.
    bool handleMouse(QWidget *receiver, QMouseEvent *event);
    void showStep();
    // Takes the overlay away and asks the page to close the guide.
    void end();
    void letInputThrough();

    QPointer<QWidget> m_mainWindow;
    QList<BubGuidStep> m_steps;
    QPointer<CBubWidget> m_overlay;
    QPointer<CBubGuidItem> m_bubble;
    QPointer<QWidget> m_page;
    bool m_ended = false;
    // The press of the current click went to the bubble: its release too.
    bool m_swallowingClick = false;
};
