// What the libraries of the pages reach of the main window without linking
// it, and what they fill in for it.
//
// The main window names itself as the View while it lives (null before and
// after); a page asks it for the window to parent an overlay to, the page
// shown and where the page area starts. The libraries that own the
// notification centre, the global search, the file assistant and the chat's
// cards fill the hooks at start; the main window and its host shell call
// them, and an empty hook does nothing. Each hook is made on first use,
// whatever the order of static initialisation (a plain global would be
// constructed, empty, after a library that initialises earlier had filled it).
//
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <QPoint>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace mainwindowhooks {

class View
{
public:
    virtual ~View() = default;

    virtual QWidget *widget() = 0;
    // The navigation id of the page shown, -1 before the first.
    virtual int currentNavId() const = 0;
    // The top-left corner of the page area in the window.
    virtual QPoint pageOrigin() const = 0;
};

void setView(View *view);
// The main window, null when there is none.
View *view();
// The main window's widget, null when there is none.
QWidget *window();

// The notification centre: open it (over the shade), and the open one.
struct MessageCentre
{
    std::function<QWidget *()> open;
    std::function<QWidget *()> current;
};
MessageCentre &messageCentre();
void setMessageCentre(MessageCentre centre);

// The global search: placeBox puts the search box into the title bar's
// holder; every navigation closes the search page; a resize refits it.
struct SearchHooks
{
    std::function<void(QWidget *holder)> placeBox;
    std::function<void()> closePage;
    std::function<void(int width, int height)> fitPage;
};
SearchHooks &searchHooks();
void setSearchHooks(SearchHooks hooks);

// The title bar's file-assistant button opens the window this returns.
std::function<QWidget *()> &fileAssistantOpener();
void setFileAssistantOpener(std::function<QWidget *()> open);

// The windows a chat asks for. teamCard takes the record's id (byChatKey
// false) or the chat team's own id (true) and the record kind ("tCategory").
struct ChatWindows
{
    std::function<void(qint64 personId)> contactCard;
    std::function<void(qint64 id, bool byChatKey, int kind)> teamCard;
    std::function<void()> forwardPicker;
};
ChatWindows &chatWindows();
void setChatWindows(ChatWindows windows);

} // namespace mainwindowhooks
