// The row of one message in a chat list: the bubble class by the message's
// type (a notice cell for notifications, tips, recall notices and ended
// whiteboards), built on the side IsShownOnRight gives, added to the list
// (at the end, scrolled there, or at the top) and filled.
//
// Threads: GUI thread only.
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <string>

namespace ui {
class ListBox;
class ListContainerElement;
} // namespace ui

namespace dvz_comp {

class MsgBubbleItem;

// The bubble class for a message, without its layout; null for a message
// that is shown as a notice cell or not at all.
MsgBubbleItem *NewMsgBubble(const dvz::IMMessage &msg);
// True for messages shown as a notice cell.
bool IsNoticeMessage(const dvz::IMMessage &msg);

// Makes and adds the row; null (nothing added) for a kind without a row or
// an empty client message id.
ui::ListContainerElement *AddMsgBubble(ui::ListBox *list, const dvz::IMMessage &msg,
    const std::string &sessionId, int sessionType, bool atTop, bool showTime);

} // namespace dvz_comp
