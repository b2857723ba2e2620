// CDeferredFillExplorer: a document list that fills itself from a cache of
// the document hub after it was painted, never inside the handler of the
// hub's answer: a request to fill marks the list and repaints it; the next
// paint of the visible list starts a short single-shot timer (100 ms by
// default), whose timeout runs the subclass's fill. Requests before the fill
// run it once. GUI thread only.
#pragma once

#include "cexplorerwidget.h"

class QTimer;

class CDeferredFillExplorer : public CExplorerWidget
{
    Q_OBJECT
public:
    explicit CDeferredFillExplorer(QWidget *parent = nullptr);

    // The wait between the paint that finds a fill pending and the fill.
    void setFillDelay(int ms);

signals:
    // A fill ran (with the number of rows it left).
    void signal_filled(int rows);

public slots:
    void onTimer();

protected:
    void requestFill();
    // Fills the list from the cache; emits signal_filled when it did.
    virtual void fillNow() = 0;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_fillTimer = nullptr;
    bool m_fillPending = false;
};
