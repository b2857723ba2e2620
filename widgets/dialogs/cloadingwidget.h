// The modal loading dialog: the painted spinner centred on the main window
// (or on an anchor). CTools keeps at most one; it hides itself after 120 s when
// nobody closes it.
#pragma once

#include <QDialog>
#include <QTimer>

class CSpinner;

class CLoadingWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CLoadingWidget(QWidget *anchor);

    bool isTimerActive() const { return m_timer.isActive(); }
    int remainingTime() const { return m_timer.remainingTime(); }
    CSpinner *spinner() const { return m_spinner; }

private slots:
    void onTimeOut();

private:
    void initUi();
    void placeCentered();

    CSpinner *m_spinner = nullptr;
    QTimer m_timer;
    int m_extraWidth = 32;
    int m_minHeight = 32;
    QWidget *m_anchor;
};
