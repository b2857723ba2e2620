// The dark column on the left of the main window: the user's avatar, name and
// occupation, the navigation entries and the "+" button of the quick-create
// menu.
//
// A click on an entry asks for its page (signalNavigate); when the main
// window shows a page for any other reason it marks the entry with
// selectItem, which asks for nothing. Entries carry a dot for unread
// messages. The first user information received starts the IM login.
// GUI thread only.
#pragma once

#include <core/timewindow.h>

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class CNavigateBarWidget;
}

class CNavWidgetItem;
class QListWidgetItem;

class CNavigateBarWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kClickGuardMs = 100;

    explicit CNavigateBarWidget(QWidget *parent = nullptr);
    ~CNavigateBarWidget() override;

    // Marks the entry of a dispatched navigation id (12 marks 2); posts
    // again only when navigate is set. Ids without an entry mark nothing.
    void selectItem(int id, bool navigate);
    int currentId() const { return m_currentId; }

    // The right edge, vertical middle of the avatar, in global coordinates.
    QPoint avatarAnchor() const;

    // The entry of an id (null when it has none), for the main window and tests.
    CNavWidgetItem *item(int id) const;

    // The click guard's clock (ms since the epoch); tests pass their own.
    void setClock(std::function<qint64()> clock);

signals:
    // The page of this navigation id is asked for: {id, -1, 0, zero}.
    void signalNavigate(int navId);
    void signalFastNewClicked();
    // A press on the user's avatar or name: the account settings.
    void signalAccountClicked();

public slots:
    void onItemClick(bool checked);
    void onResponseGetUserInfo();
    void onResponseUpdateUserInfo(qlonglong personId);
    void onResponseComingChatMessage(int type, qlonglong id, qlonglong other);
    void onResponseComingRequestMessage(int type, qlonglong id, qlonglong other, const QVariant &extra);
    void onResponseGetXsglDspCountList(qlonglong companyId);
    void onBtnFastNewClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addNavItem(int id, const QString &icon, const QString &text, int height);
    void markOnly(int id);
    void refreshUserLabels();
    int contactsUnreadCount() const;

    std::unique_ptr<Ui::CNavigateBarWidget> ui;
    std::array<QListWidgetItem *, 16> m_entries {};
    int m_currentId = -1;
    qint64 m_userId = 0;
    bool m_imLoginDone = false;
    TimeWindow m_clickGuard;
    std::function<qint64()> m_clock;
};
