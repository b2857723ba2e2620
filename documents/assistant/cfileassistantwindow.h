// CFileAssistantWindow: the file assistant, a panel docked on the right of
// the main window with two tabs: the download list ("下载列表") and the
// user's share links ("链接分享"). Each window builds its own download list
// and asks for the share links again; it always opens on the download list.
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <memory>

namespace Ui {
class CFileAssistantWindow;
}

class CDownloadWidget;
class CShareLinkAssistant;
class CShareLinkExplorerWidget;

class CFileAssistantWindow : public CUserDialog
{
    Q_OBJECT
public:
    explicit CFileAssistantWindow(QWidget *parent = nullptr);
    ~CFileAssistantWindow() override;

    // Docks against the right edge of the parent, 2 px inside, 4 px shorter.
    void moveToParentCenter() override;

    int currentPage() const;
    CDownloadWidget *downloadList() const;
    CShareLinkExplorerWidget *shareLinkList() const;

    // Opens the window over the main window (the title bar's button).
    static QWidget *openWindow();

public slots:
    void onBtnDownupLoadClicked();
    void onBtnShareLinkClicked();

private:
    std::unique_ptr<Ui::CFileAssistantWindow> ui;
    CShareLinkAssistant *m_assistant = nullptr;
};
