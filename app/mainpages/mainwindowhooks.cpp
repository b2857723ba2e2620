/*
 * Keeps the current View and four hook objects, which the getters hand out by reference. Each
 * setter moves a new value over the whole object, so a second call replaces all its functions,
 * including those the new value leaves empty.
 */
#include <app/mainpages/mainwindowhooks.h>

namespace mainwindowhooks {

namespace {
    // Not owned: whoever set the view must set null before destroying it, or window() would call a
    // dead object.
    View *g_view = nullptr;
} // namespace

void setView(View *view)
{
    g_view = view;
}

View *view()
{
    return g_view;
}

QWidget *window()
{
    return g_view ? g_view->widget() : nullptr;
}

MessageCentre &messageCentre()
{
    static MessageCentre centre;
    return centre;
}

SearchHooks &searchHooks()
{
    static SearchHooks hooks;
    return hooks;
}

std::function<QWidget *()> &fileAssistantOpener()
{
    static std::function<QWidget *()> opener;
    return opener;
}

ChatWindows &chatWindows()
{
    static ChatWindows windows;
    return windows;
}

void setMessageCentre(MessageCentre centre)
{
    messageCentre() = std::move(centre);
}

void setSearchHooks(SearchHooks hooks)
{
    searchHooks() = std::move(hooks);
}

void setFileAssistantOpener(std::function<QWidget *()> open)
{
    fileAssistantOpener() = std::move(open);
}

void setChatWindows(ChatWindows windows)
{
    chatWindows() = std::move(windows);
}

} // namespace mainwindowhooks
