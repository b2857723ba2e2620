/*
 * Draws one move of a guessing game, choosing the picture by the number in the message's JSON
 * attachment. BuildControls has to run first, since it finds the control LoadMessage draws on.
 */
#include <im/gui/session/msg_bubble_finger.h>

#include <platform/kitbase/logger.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace dvz_comp {

void MsgBubbleFinger::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_cell = LoadCell("session/finger_left.xml", "session/finger_right.xml");
    m_finger = m_cell ? m_cell->FindSubControl(QStringLiteral("finger")) : nullptr;
    BindMenu(m_cell, false, false, true);
}

void MsgBubbleFinger::LoadMessage(const dvz::IMMessage &msg)
{
    MsgBubbleItem::LoadMessage(msg);
    if (!m_finger)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(msg.attach));
    const QJsonObject attach = document.object();
    // A move is type 1 with an object under "data". Text that is not JSON, another type or a
    // missing object all get the general picture and a log entry.
    if (!document.isObject() || attach.value(QStringLiteral("type")).toInt() != 1
        || !attach.value(QStringLiteral("data")).isObject()) {
        KITLOG_WAR("user type msg undefine, attach={0}") << msg.attach;
        m_finger->SetBkImage(QStringLiteral("session/jsb.png"));
        return;
    }
    // A missing value or one that is not a number reads as 0 and falls to the default, which sets
    // no picture.
    switch (attach.value(QStringLiteral("data")).toObject().value(QStringLiteral("value")).toInt()) {
    case 1:
        m_finger->SetBkImage(QStringLiteral("session/jsb_s.png"));
        break;
    case 2:
        m_finger->SetBkImage(QStringLiteral("session/jsb_j.png"));
        break;
    case 3:
        m_finger->SetBkImage(QStringLiteral("session/jsb_b.png"));
        break;
    default:
        break;
    }
}

} // namespace dvz_comp
