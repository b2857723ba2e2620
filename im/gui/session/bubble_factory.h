// The row of one message in a chat list: the bubble class by the message's
// type (a notice cell for notifications, tips, recall notices and ended
// whiteboards), built on the side IsShownOnRight gives, added to the list
// (at the end, scrolled there, or at the top) and filled.
//
// Threads: GUI thread only.
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>
#include <platform/ui/scrollablebox.h>

#include <memory>
#include <string>

namespace dvz_comp {

class MsgBubbleItem;

// The bubble class for a message, without its layout; null for a message
// that is shown as a notice cell or not at all.
MsgBubbleItem *NewMsgBubble(const dvz::IMMessage &msg);
// True for messages shown as a notice cell (a recall notice, a notification
// but a call's, a tip, a whiteboard notice); which messages leave the time
// alone is IsNoticeMsg's (session_util.h).
bool ShowsNoticeCell(const dvz::IMMessage &msg);
// A recall notice written by a chat window (shown as a notice, never refused as a repeat).
bool IsRecallNotice(const dvz::IMMessage &msg);

// What one chat row shows. The chat window keeps it and changes it (send
// state, read mark, time label), then has the list fill the row again.
struct MsgRowData
{
    dvz::IMMessage msg;
    std::string sessionId;
    int sessionType = dvz::kDVZSessionTypeP2P;
    bool showTime = false;
    // The single read mark of the chat sits on this row.
    bool readMark = false;
    // History rows: no context menu; the sender's team card when known.
    bool readOnly = false;
    std::string senderNick;
};

// The row kind of a message (rows of one kind are filled alike; empty for a
// message without a row).
QString MsgRowKind(const dvz::IMMessage &msg);
// Makes the empty row of the kind of the message, respectively fills a row
// of that kind (new or used before for another message) with the data.
ui::ListContainerElement *NewMsgRow(const dvz::IMMessage &msg, const std::string &sessionId, int sessionType);
void FillMsgRow(ui::Control *row, const MsgRowData &data);

// Makes and adds the row; null (nothing added) for a kind without a row or
// an empty client message id.
ui::ListContainerElement *AddMsgBubble(ui::ListBox *list, const dvz::IMMessage &msg,
    const std::string &sessionId, int sessionType, bool atTop, bool showTime);
// Adds the message as a virtual row of the list (its bubble is made only
// while the row is near the view); false for a kind without a row or an
// empty client message id. Added at the end (index -1), the list is
// scrolled there.
bool AddMsgRow(ui::ListBox *list, std::shared_ptr<MsgRowData> data, int index);
// The virtual row of the data (for adding many at once); false as for AddMsgRow.
bool MakeMsgRow(std::shared_ptr<MsgRowData> data, ui::VirtualRow &row);
// Makes up to count empty rows ahead for each kind most messages are (a
// text from the peer, a text of one's own, a notice), and a quarter as many
// of pictures, voice and stickers of either side, so that the first screens
// of a chat's rows are only filled.
void PrepareMsgRows(ui::ListBox *list, const std::string &sessionId, int sessionType, int count);

} // namespace dvz_comp
