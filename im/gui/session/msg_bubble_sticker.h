// dvz_comp::MsgBubbleSticker: a sticker (collection and name from the
// attachment) drawn from the program's sticker folder; a collection or name
// that is not a plain file name, or a missing picture, leaves it empty.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

namespace dvz_comp {

class MsgBubbleSticker : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    ui::Box *GetCell() const { return m_cell; }

private:
    ui::Box *m_cell = nullptr;
};

} // namespace dvz_comp
