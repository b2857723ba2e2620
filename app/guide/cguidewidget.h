// The beginner tutorial: eleven pictures of the main window with callouts,
// shown one after the other over the dimmed main window. The pictures carry
// their own buttons; invisible hotspots over them go to the next picture,
// jump ahead from the first one, or end the tour; Escape ends it too, and
// Return or Enter takes the picture's own button. Small pictures
// (873 x 546) are used when the window is less than 800 pixels high.
//
// One tutorial window at a time (instance/current); ending the tour by a
// hotspot forgets it, so the next request makes a fresh one. A window closed
// from outside is kept for the next tour, but while hidden it holds neither
// its picture (several MiB at full size) nor its native window and backing
// store: both are made again when it shows. GUI thread only.
#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class CGuideWidget;
}

class QLabel;

class CGuideWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLargeHeight = 800;

    // The current tutorial window, made with the main window as parent when
    // there is none.
    static CGuideWidget *instance();
    // The current tutorial window or null.
    static CGuideWidget *current();

    explicit CGuideWidget(QWidget *parent = nullptr);
    ~CGuideWidget() override;

    void startGuide();
    int step() const { return m_step; }
    bool smallMode() const { return m_smallMode; }
    // The picture shown now (its resource path).
    QString picture() const;
    QLabel *hotspot(const QString &name) const;
    // The picture held for drawing; null while the window is hidden.
    const QPixmap &shownPicture() const { return m_shown; }

public slots:
    void onBtnNextClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showStep(int step);
    void preparePicture();
    void layoutPicture();
    void endTour();
    // Lets go of the native window and its backing store once hidden.
    void releaseWindow();

    std::unique_ptr<Ui::CGuideWidget> ui;
    QStringList m_pictures;
    QPixmap m_shown; // read from the resource, not Qt's pixmap cache
    int m_step = 0;
    bool m_smallMode = false;
};
