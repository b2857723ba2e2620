/*
 * Routes each IM call to its replaceable handler if one is set, otherwise to the session window
 * bridge or, for quitting, to the registered quit path. Both live in function-local statics that
 * start empty.
 */
#include <app/imhost/imcalls.h>

#include <app/imhost/imsdk/session_window_helper.h>

#include <QCoreApplication>

namespace imcalls {
namespace {

    Handlers &handlers()
    {
        static Handlers table;
        return table;
    }

    using QuitPath = void (*)(bool restart);
    QuitPath &quitPath()
    {
        static QuitPath quit = nullptr;
        return quit;
    }

} // namespace

void setHandlers(const Handlers &table)
{
    // Replaces the whole table, so members left empty in the new one lose their earlier handler.
    handlers() = table;
}

void setQuitPath(void (*quit)(bool restart))
{
    quitPath() = quit;
}

void loginIm(const QString &account, const QString &password)
{
    if (handlers().loginIm)
        handlers().loginIm(account, password);
    else
        dvz_comp::CSessionWindowHelper::LoginIM(account.toStdString(), password.toStdString());
}

void showSessionWindow(bool show)
{
    if (handlers().showSessionWindow)
        handlers().showSessionWindow(show);
    else
        dvz_comp::CSessionWindowHelper::ShowSessionWindow(show);
}

void setPromptTone(bool on)
{
    if (handlers().setPromptTone)
        handlers().setPromptTone(on);
    else
        dvz_comp::CSessionWindowHelper::SetPromptTone(on ? 1 : 0);
}

void quitIm(bool restart)
{
    // With neither a handler nor a quit path set, the call does nothing.
    if (handlers().quitIm)
        handlers().quitIm(restart);
    else if (quitPath())
        quitPath()(restart);
}

void endRun(bool restart)
{
    if (handlers().endRun) {
        handlers().endRun(restart);
        return;
    }
    // exit only tells the event loop to finish and returns here, so quitIm still runs before the
    // loop has ended.
    QCoreApplication::exit(0);
    quitIm(restart);
}

void previewImage(const QString &path)
{
    if (handlers().previewImage)
        handlers().previewImage(path);
    else
        dvz_comp::CSessionWindowHelper::PreviewImage(path.toStdString(), 0, 1);
}

} // namespace imcalls
