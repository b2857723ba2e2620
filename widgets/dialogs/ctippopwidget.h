// The transient dark toast: one short text, centred on the main window (or
// on an anchor widget before the main window exists). CTools keeps at most
// one; a toast that times out is only hidden until the next one replaces it.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

class CTipPopWidget : public QDialog
{
    Q_OBJECT
public:
    CTipPopWidget(const QString &text, bool modal, QWidget *anchor, bool wide);
    ~CTipPopWidget() override;

    void showText(const QString &text, bool modal);
    void setAutoClose(bool autoClose);
    void setLightStyle();

    QString text() const;
    bool isTimerActive() const { return m_timer.isActive(); }

private slots:
    void onTimeOut();

private:
    void initUi();

    QLabel *m_label = nullptr;
    QTimer m_timer;
    bool m_wide;
    int m_fontArg1 = 0;
    int m_fontArg2 = 10;
    int m_extraWidth;
    int m_minHeight;
    QWidget *m_anchor;
};

// Moves `window` so that it stands centred on the main window, else on the
// anchor; without either it stays where it is.
void placeOnReference(QWidget *window, QWidget *anchor);
