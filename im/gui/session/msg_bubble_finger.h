// dvz_comp::MsgBubbleFinger: a finger-guessing move that arrived (rock,
// scissors or paper), or the general picture when the attachment is not one.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

namespace dvz_comp {

class MsgBubbleFinger : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    ui::Control *GetFingerControl() const { return m_finger; }

private:
    ui::Box *m_cell = nullptr;
    ui::Control *m_finger = nullptr;
};

} // namespace dvz_comp
