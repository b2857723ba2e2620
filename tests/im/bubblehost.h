// A plain list host for message bubbles: a ui::ListBox as a top-level
// widget (no chat window), recording the actions the bubbles raise, with
// builders of realistic messages of every kind.
#pragma once

#include "imfixture.h"

#include <im/gui/session/bubble_factory.h>
#include <im/gui/session/msg_bubble_item.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace imtest {

// Tests make a message with chatMessage, hand it to add, then check the returned bubble, look it
// up by client id or save a picture. Notifications raised in the list fill actions and senders in
// step, so the same index in both describes one event. The host owns the list, so a pointer from
// list() must not be used after the host is gone.
class BubbleHost
{
public:
    explicit BubbleHost(const QSize &size = QSize(720, 900))
        : m_list(std::make_unique<ui::ListBox>())
    {
        m_list->SetBkColor(QStringLiteral("#FFF5F7FA"));
        m_list->resize(size);
        m_list->SetPos(QRect(QPoint(0, 0), size));
        // The handler captures this, so the host must stay at one address while its list lives.
        m_list->AttachBubbledEvent(ui::kEventNotify, [this](ui::EventArgs *args) {
            actions.push_back(int(args->wParam));
            // An event with no sender still adds an empty name, which keeps both lists equally
            // long.
            senders.push_back(args->pSender ? args->pSender->GetQName() : QString());
            return true;
        });
    }

    ui::ListBox *list() const { return m_list.get(); }

    template <typename T = dvz_comp::MsgBubbleItem>
    T *add(
        const dvz::IMMessage &msg, bool showTime = false, const std::string &session = "1002", int type = 0)
    {
        // The cast gives null when the bubble is not a T.
        return dynamic_cast<T *>(dvz_comp::AddMsgBubble(m_list.get(), msg, session, type, false, showTime));
    }

    template <typename T = dvz_comp::MsgBubbleItem>
    T *find(const std::string &clientId) const
    {
        return dynamic_cast<T *>(m_list->FindSubControl(QString::fromStdString(clientId)));
    }

    bool shot(const QString &name)
    {
        m_list->show();
        m_list->EndDown();
        // Handles events queued by showing and moving the list before the picture is taken.
        QCoreApplication::processEvents();
        return orvtest::saveWindowShot(m_list.get(), name);
    }

    std::vector<int> actions;
    QStringList senders;

private:
    // Declared last, so destroyed first: a notification during its teardown still finds both lists
    // alive.
    std::unique_ptr<ui::ListBox> m_list;
};

inline std::string attachText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// A message of the one-to-one chat between 1001 (the user) and 1002.
inline dvz::IMMessage chatMessage(
    const std::string &id, int type, bool mine, const std::string &body = "", const QJsonObject &attach = {})
{
    dvz::IMMessage msg;
    msg.client_msg_id = id;
    msg.type = type;
    msg.sender_accid = mine ? "1001" : "1002";
    msg.receiver_accid = mine ? "1002" : "1001";
    msg.readonly_sender_client_type = 4;
    msg.content = body;
    // An empty object gives an empty string, not "{}".
    msg.attach = attach.isEmpty() ? std::string() : attachText(attach);
    msg.timetag = 1797400000000; // a fixed moment
    msg.status = mine ? dvz::kDVZMsgLogStatusSent : dvz::kDVZMsgLogStatusRead;
    msg.rescode = 200;
    return msg;
}

} // namespace imtest
