// How any part of the client asks the main window for a page, and where the
// user came from when a page opened a project.
//
// NavigateParam is one request; navigate::to posts it to the main window,
// which registers itself as the target while it lives (without one, a
// request is dropped), and the navigate:: builders make the requests that
// several pages send. Features call these, never the main window itself.
//
// CNavigateManager keeps the history, so that the project page's back button
// can return. The history holds the most recent entry first and never two
// entries of one kind in a row at its front.
//
// GUI thread only; no lock.
#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtGlobal>

#include <array>
#include <functional>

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

namespace navigate {

using Target = std::function<void(const NavigateParam &param)>;

// The main window sets itself while it lives and an empty target when it goes.
void setTarget(Target target);
// Posts the request to the target, when there is one.
void to(const NavigateParam &param);

// Navigation 12, sub id 0: the contacts page opens the one-to-one
// conversation with the person.
NavigateParam chatWith(qint64 personId);
// Navigation 0: the projects page opens the project with its default tab.
NavigateParam openProject(qint64 projectId);
// Navigation 13/12: the workspace page of a company.
NavigateParam companyWorkspace(qint64 companyId);

} // namespace navigate

// One place to return to.
struct NavigateEntry
{
    int kind = 0; // see NavigateKind
    qint64 id = 0; // the object of the place (kind 1: the company id)
    QVariantMap params; // further parameters
};

enum NavigateKind {
    NavigateKind_CompanyProjects = 1, // a company's project list
};

class CNavigateManager : public QObject
{
    Q_OBJECT
public:
    static CNavigateManager *instance();

    explicit CNavigateManager(QObject *parent = nullptr);

    // Puts the entry in front; an entry of the same kind at the front is
    // replaced by it.
    void push(const NavigateEntry &entry);

    void clear();

    // The history, most recent first; callers may read and change it.
    QList<NavigateEntry> &history();

private:
    QList<NavigateEntry> m_history;
};
