/*
 * Builds its cell from one layout for either side; loading a message adds nothing to the base
 * class.
 */
#include <im/gui/session/msg_bubble_writing.h>

namespace dvz_comp {

void MsgBubbleWriting::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    LoadCell("session/cell_writing.xml", "session/cell_writing.xml");
}

void MsgBubbleWriting::LoadMessage(const dvz::IMMessage &msg)
{
    MsgBubbleItem::LoadMessage(msg);
}

} // namespace dvz_comp
