// The page contract of the main window: every page it shows implements
// IMainPage, and every switch between pages is one NavigateParam handed to
// CMainWindow::postNavigate by any part of the client.
#pragma once

#include <QtGlobal>
#include <array>

// A navigation request, copied by value. Senders start from a cleared record
// ({-1, -1, 0, all zero}) and set only the fields they need.
struct NavigateParam
{
    // Navigation ids of the pages (CMainPageRegistry maps them to slots).
    static constexpr int kProjects = 0;
    static constexpr int kContacts = 2;
    static constexpr int kMessages = 3;
    static constexpr int kCloudDrive = 5;
    static constexpr int kApps = 7;
    static constexpr int kHome = 10;
    static constexpr int kSeparator = 11;
    static constexpr int kChat = 12;
    static constexpr int kCompany = 13;
    static constexpr int kShop = 14;
    static constexpr int kBackOffice = 15;

    int navId = -1; // which page
    int subId = -1; // tab, sub-page or conversation kind (0 person, 10 group, 12 company)
    qint64 objectId = 0; // project, company, group, person, folder or file to open
    // [0] = 1 asks the page to open objectId; [1] a tab, section, category or
    // row id; later words further ids, as the receiving page defines.
    std::array<qint64, 10> payload {};

    void clear() { *this = NavigateParam(); }

    // The request to a dialog-like page (the notification centre): a show
    // flag in the first word and a 32-bit type in the second.
    bool showFlag() const { return payload[0] != 0; }
    qint32 pageType() const { return static_cast<qint32>(payload[1]); }
    void setShowType(bool show, qint32 type)
    {
        payload[0] = show ? 1 : 0;
        payload[1] = type;
    }

    bool operator==(const NavigateParam &other) const
    {
        return navId == other.navId && subId == other.subId && objectId == other.objectId
            && payload == other.payload;
    }
};

// The second base of every main-window page.
class IMainPage
{
public:
    virtual ~IMainPage() = default;

    // The page shows what the request asks for; a page that has nothing to
    // open keeps this empty body.
    virtual void navigate(NavigateParam &param) { Q_UNUSED(param) }
};
