// The overlay laid over the player's video area: the loading animation with
// its text, an error text, or the big play button after a pause. A separate
// frameless, translucent window that the player keeps placed over its video
// area. A press on the middle label asks to play (signal_play). GUI thread
// only.
#pragma once

#include <QWidget>

class CSpinner;

namespace Ui {
class CVideoShadeWidget;
}

class CVideoShadeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CVideoShadeWidget(QWidget *parent = nullptr);
    ~CVideoShadeWidget() override;

    void showLoading();
    void showError(const QString &text);
    void hideLoading();
    void showPlayButton();
    CSpinner *spinner() const { return m_spinner; }

signals:
    void signal_play();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::CVideoShadeWidget *ui;
    CSpinner *m_spinner = nullptr;
};
