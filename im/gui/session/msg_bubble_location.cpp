/*
 * Reads a place from the message's JSON attachment, shows its title in the cell and opens a map
 * page on a click. An empty title marks "no place": LoadMessage leaves it so for another message
 * type or unreadable JSON, and OpenMap then does nothing.
 */
#include <im/gui/session/msg_bubble_location.h>

#include <im/gui/session/session_util.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/ui/label.h>

#include <QJsonDocument>

namespace dvz_comp {

void MsgBubbleLocation::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_cell = LoadCell("session/location_left.xml", "session/location_right.xml");
    if (!m_cell)
        return;
    m_cell->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
        OpenMap();
        return true;
    }));
    BindMenu(m_cell, false, true, true);
}

void MsgBubbleLocation::LoadMessage(const dvz::IMMessage &msg)
{
    MsgBubbleItem::LoadMessage(msg);
    // Cleared first, so a reused bubble cannot open the former message's place.
    m_title.clear();
    m_latitude = m_longitude = 0;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(msg.attach));
    if (msg.type == dvz::kDVZMsgTypeLocation && document.isObject()) {
        const dvz::LocationAttach location = dvz::LocationAttach::FromJson(document.object());
        m_title = location.title;
        m_latitude = location.latitude;
        m_longitude = location.longitude;
    }
    if (m_cell) {
        if (ui::Control *text = m_cell->FindSubControl(QStringLiteral("location_text")))
            text->SetUTF8Text(m_title);
    }
}

std::string MsgBubbleLocation::CoordinatesText(double latitude, double longitude)
{
    // Latitude 31.2 and longitude 121.5 give "31.200000,121.500000,15".
    return QString::asprintf("%lf,%lf,15", latitude, longitude).toStdString();
}

void MsgBubbleLocation::OpenMap()
{
    if (m_title.empty())
        return;
    // Copied by value because the task may run on another thread after the bubble has gone or
    // changed its message. If it cannot be posted, it runs right here.
    const std::string title = m_title;
    const std::string coordinates = CoordinatesText(m_latitude, m_longitude);
    auto open = [title, coordinates] { OpenMapMarkerPage(title, std::string(), coordinates); };
    if (!kitbase::ThreadManager::PostTask(kitbase::kThreadGlobalMisc, open))
        open();
}

} // namespace dvz_comp
