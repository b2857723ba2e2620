// The notification centre ("通知中心"): a panel along the right edge of the
// shade over the main window, with a page per notice kind (task dynamics,
// project and company notices) and a type entry per page that shows a red
// dot while its kind has unread notices. The title bar clears all notices
// or marks them read; the pages do the work through IMessagePage, and the
// centre says "操作成功！" once the service has accepted every page's
// request (the categories of the entries are the message store's kinds), or
// shows the service's message at the first refusal and reloads that page.
//
// At most one centre is open (openInstance); the main window opens it from
// its notification button and closes it before any navigation. GUI thread
// only.
#pragma once

#include <app/guide/cbubguidwidget.h>
#include <app/mainpages/imainpage.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QSet>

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
    void onMessagesRead(int kind, bool ok, const QString &message);
    void onMessagesCleared(int kind, bool ok, const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    // A closed centre is no longer the open one, even before it is deleted:
    // opening the centre again then makes a new one instead of handing out
    // the one on its way out.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void switchToCurrentType();
    int pendingCount() const;
    // Tells every page through `tell` and waits for the answers of their kinds.
    void tellPages(QSet<int> &waiting, void (IMessagePage::*tell)());
    void finishWaiting(QSet<int> &waiting, int kind, bool ok, const QString &message);

    std::unique_ptr<Ui::CMessagePageWidget> ui;
    int m_currentType = kTaskType;
    QList<CMessageTypeWidget *> m_entries;
    bool m_tipsDirty = false;
    // The kinds whose marking read or clearing the service has still to answer.
    QSet<int> m_readWaiting;
    QSet<int> m_clearWaiting;
};
