// CUpLoadItemWidget: the body of an upload row, which paints the transfer's
// progress as a light blue bar behind the row's content. The rows of the
// download list and of the customer import use it on its own as their
// progress background. GUI thread only.
#pragma once

#include <QWidget>

class CUpLoadItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CUpLoadItemWidget(QWidget *parent = nullptr);

    // 0 .. 1; a value past the end paints the body white and starts again.
    void setProgress(float progress);
    float progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_progress = 0;
};
