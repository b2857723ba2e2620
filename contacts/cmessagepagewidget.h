// The notification centre ("通知中心"): a panel along the right edge of the
// shade over the main window, with a page per notice kind (task dynamics,
// project and company notices) and a type entry per page that shows a red
// dot while its kind has unread notices. The title bar clears all notices
// or marks them read; the pages do the work through IMessagePage.
//
// At most one centre is open (openInstance); the main window opens it from
// its notification button and closes it before any navigation. GUI thread
// only.
#pragma once

#include <app/mainwindow/guide/cbubguidwidget.h>
#include <app/mainwindow/imainpage.h>
#include <widgets/cuserdialog.h>

#include <QList>

#include <memory>

namespace Ui {
class CMessagePageWidget;
}

class CMessageTypeWidget;
class IMessagePage;

class CMessagePageWidget : public CUserDialog, public IMainPage
{
    Q_OBJECT
public:
    static constexpr int kTaskType = 2;
    static constexpr int kProjectType = 1;

    explicit CMessagePageWidget(QWidget *parent = nullptr);
    ~CMessagePageWidget() override;

    // The centre that is open, null when none.
    static CMessagePageWidget *openInstance();
    // Opens the centre over the main window as the title-bar button does
    // (or returns the open one).
    static CMessagePageWidget *openCentre();

    // The category of the message counters that belongs to a type.
    static int categoryOfType(int type) { return type == kTaskType ? 11 : type + 2; }

    void navigate(NavigateParam &param) override;
    void moveToParentCenter() override;
    int unreadCount();
    int currentType() const { return m_currentType; }
    IMessagePage *page(int index) const;
    CMessageTypeWidget *entry(int type) const;

    void showCurrentType();
    void refreshTips();
    void showGuide();
    QList<BubGuidStep> guideSteps() const;

public slots:
    void onBtnClicked(int type);
    void onResponseComingRequestMessage(int category, qlonglong id, qlonglong other, const QVariant &extra);
    void onBtnClearClicked();
    void onClearSelectOk();
    void onBtnReadClicked();
    void onBtnCloseClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void switchToCurrentType();
    int pendingCount() const;

    std::unique_ptr<Ui::CMessagePageWidget> ui;
    int m_currentType = kTaskType;
    QList<CMessageTypeWidget *> m_entries;
    bool m_tipsDirty = false;
};
