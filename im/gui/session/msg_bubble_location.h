// dvz_comp::MsgBubbleLocation: a location message: a small map and the
// place's name; a click writes and opens the map page of the place.
//
// Threads: GUI thread; the map page is written on the "Global Misc Thread"
// when it runs.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

namespace dvz_comp {

class MsgBubbleLocation : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    // "lat,lng,15" with six decimals each.
    static std::string CoordinatesText(double latitude, double longitude);

    std::string GetTitle() const { return m_title; }
    void OpenMap();

private:
    ui::Box *m_cell = nullptr;
    std::string m_title;
    double m_latitude = 0;
    double m_longitude = 0;
};

} // namespace dvz_comp
