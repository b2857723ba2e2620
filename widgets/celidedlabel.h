// A label that shows its text cut with an ellipsis on the right to fit its
// width, with the whole text as tool tip; it re-cuts 50 ms after a resize.
#pragma once

#include <QLabel>

class QTimer;

class CElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget *parent = nullptr);
    ~CElidedLabel() override;

    void setElidedText(const QString &text);

signals:
    void clicked();

private slots:
    void onTimer();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTimer *m_timer;
    bool m_eliding = false;
};
