// The toolkit test skin's window ("uitest/uitest.xml") and helpers shared by
// the toolkit's tests.
#pragma once

#include <platform/ui/ui.h>
#include <support/screenshots.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <vector>

namespace uitest {

// A control class of the window's own, made through CreateControl.
class ColorBlock : public ui::Control
{
public:
    QString GetControlClass() const override { return QStringLiteral("ColorBlock"); }
    void SetAttribute(const QString &name, const QString &value) override
    {
        // The name "color" sets the background and stops here; other names go on to the base
        // class.
        if (name == QLatin1String("color"))
            SetBkColor(value);
        else
            ui::Control::SetAttribute(name, value);
    }
};

// The counters are static because a closed window deletes itself: a test can still read them when
// its pointer to the window dangles.
class TestWindow : public ui::WindowImplBase
{
public:
    explicit TestWindow(std::u16string skinFile = u"uitest.xml")
        : m_skinFile(std::move(skinFile))
    {
        ++constructed;
    }
    ~TestWindow() override { ++deleted; }

    std::u16string WindowClassName() const override { return u"TestWindow"; }
    std::u16string SkinFolder() override { return u"uitest"; }
    std::u16string SkinFile() override { return m_skinFile; }
    ui::Control *CreateControl(const std::u16string &className) override
    {
        if (className == u"ColorBlock")
            return new ColorBlock;
        return nullptr;
    }
    void InitWindow() override { initialised = true; }
    ui::LRESULT OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override
    {
        ++destroyMessages;
        return ui::WindowImplBase::OnDestroy(uMsg, wParam, lParam, handled);
    }

    bool initialised = false;
    static int constructed;
    static int deleted;
    static int destroyMessages;
    // Counts add up over windows, so reset them before opening the one to be measured.
    static void ResetCounts() { constructed = deleted = destroyMessages = 0; }

private:
    std::u16string m_skinFile;
};

inline void startToolkit()
{
    // The check lets tests call this repeatedly; a started toolkit is left alone.
    if (!ui::GlobalManager::IsStarted())
        ui::GlobalManager::Startup();
}

// Creates and shows the test window; the window deletes itself when closed.
inline TestWindow *openTestWindow(ui::HWND owner = nullptr)
{
    auto *window = new TestWindow;
    if (!window->Create(owner, u"TestWindow", ui::UI_WNDSTYLE_FRAME, 0)) {
        // Until Create succeeds the window is owned here. Starting from reset counts, a failed
        // open leaves constructed and deleted both at 1.
        delete window;
        return nullptr;
    }
    window->CenterWindow();
    window->ShowWindow(true, true);
    return window;
}

// Records the events a handler sees.
struct EventLog
{
    struct Entry
    {
        ui::EventType type;
        QString sender;
        ui::WPARAM wParam;
        ui::LPARAM lParam;
    };
    std::vector<Entry> entries;
    bool handled = false;

    // The callback holds a pointer to this log, so the log must outlive it and stay at its
    // address; a copy of the log receives no events.
    ui::EventCallback Recorder()
    {
        return [this](ui::EventArgs *args) {
            // The sender's name is stored, not its pointer, so entries stay readable after the
            // control is gone. A null sender gives an empty name.
            entries.push_back({args->Type, args->pSender ? args->pSender->GetQName() : QString(),
                args->wParam, args->lParam});
            // Read at each event, so a test can change the answer after attaching the recorder.
            return handled;
        };
    }
    int Count(ui::EventType type) const
    {
        int n = 0;
        for (const Entry &e : entries)
            n += e.type == type ? 1 : 0;
        return n;
    }
};

inline void clickControl(ui::Control *control)
{
    // The point is in the control's own coordinates: a 100 by 30 control is clicked at (49, 14).
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

} // namespace uitest
