// IM windows for the frame's tests, built on the toolkit's test skin.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <platform/ui/ui.h>

#include <QCoreApplication>
#include <QEvent>

namespace imtest {

class ImWindow : public dvz_comp::WindowEx
{
public:
    static constexpr char16_t kClassName[] = u"ImWindow";

    explicit ImWindow(std::u16string id = u"ImWindow", std::u16string className = kClassName,
        std::u16string skinFile = u"uitest.xml")
        : m_id(std::move(id))
        , m_className(std::move(className))
        , m_skinFile(std::move(skinFile))
    {
    }
    ~ImWindow() override { ++deleted; }

    std::u16string WindowClassName() const override { return m_className; }
    std::u16string WindowId() const override { return m_id; }
    std::u16string SkinFolder() override { return u"uitest"; }
    std::u16string SkinFile() override { return m_skinFile; }
    ui::Control *CreateControl(const std::u16string &className) override
    {
        // The test skin's own class; a plain control stands in for it.
        return className == u"ColorBlock" ? new ui::Control : nullptr;
    }
    // Escape is swallowed or passed on by the flag alone, so a test sets `keepOnEsc` before
    // sending the key; false leaves the key unhandled.
    void OnEsc(ui::BOOL &handled) override { handled = keepOnEsc ? ui::TRUE : ui::FALSE; }

    bool keepOnEsc = false;
    // Shared by all instances and not set back here, so a test should compare it with the count it
    // read beforehand.
    static int deleted;

private:
    std::u16string m_id;
    std::u16string m_className;
    std::u16string m_skinFile;
};

// Creates and shows a window in one go. When Create fails the object is deleted here and null
// returned; after a success nothing here keeps the pointer, and the tests end the window through
// DestroyWindow or the registry.
inline ImWindow *openImWindow(const std::u16string &id,
    const std::u16string &className = ImWindow::kClassName, ui::HWND owner = nullptr)
{
    auto *window = new ImWindow(id, className);
    if (!window->Create(owner, className, ui::UI_WNDSTYLE_FRAME, 0)) {
        delete window;
        return nullptr;
    }
    window->ShowWindow(true, true);
    return window;
}

// May be called by several test classes in one process: the check keeps Startup from running
// twice.
inline void startFrame()
{
    if (!ui::GlobalManager::IsStarted())
        ui::GlobalManager::Startup();
}

// Deferred deletes are sent by name because processEvents alone can leave them pending when no
// event loop is running. They go first; an object released during the second call may therefore
// wait for the next settle.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace imtest
