// ui::CBitmapControl: one video view of the call and settings windows. It
// pulls the newest frame of its account (or of the own camera) from the call
// manager's frame store, fitted into its area, and paints it centred.
// With fit-to-frame set it takes the fitted width as its own (the small
// preview of the call window), so that no bars show beside the picture.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/box.h>

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace dvz_comp {
class VideoFrameStore;
}

namespace ui {

class CBitmapControl : public Box
{
public:
    explicit CBitmapControl(dvz_comp::VideoFrameStore *store, QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("BitmapControl"); }

    void SetAccount(const std::string &account) { m_account = account; }
    const std::string &GetAccount() const { return m_account; }
    void SetAutoSize(bool fitToFrame) { m_fitToFrame = fitToFrame; }

    // Pulls and prepares a frame: the own camera's when captured, else the
    // account's; true when a new one was taken (and a repaint asked).
    bool Refresh(bool captured, bool mirror);
    // Forgets the last frame, so that the next one is drawn (a view that
    // changes its source does this first).
    void Clear();

    QSize FrameSize() const { return QSize(m_frameWidth, m_frameHeight); }
    // The picture as drawn last (empty before the first frame).
    QImage FrameImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    dvz_comp::VideoFrameStore *m_store;
    std::string m_account;
    std::vector<uint8_t> m_argb;
    int64_t m_lastTime = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_fitToFrame = false;
};

} // namespace ui
