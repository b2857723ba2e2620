// ModalWndBase: a window that runs modally on a runner thread of its own
// (AsyncModalRunner), so that the GUI thread never waits for it.
//
// RunModal is called on the runner thread and returns when the window has
// been closed; the window delivers its own result (posted to the GUI
// thread). QuitModal, called on the GUI thread, makes a RunModal that is
// still waiting return soon (the process is ending); nothing is delivered then.
#pragma once

class ModalWndBase
{
public:
    virtual ~ModalWndBase() = default;
    virtual void RunModal() = 0;
    virtual void QuitModal() = 0;
};
