// CSysNaviWidget: the program's tray icon and the small panel above it that
// lists what arrived while the user was elsewhere: chats with persons, the
// system assistant, project, discussion-group and company chats, and friend
// requests. One row per (category, id) with a rising count; the tray icon
// blinks while rows wait. A row click brings the main window back and asks
// it to open the source; "忽略全部" empties the panel.
//
// The unread entries themselves are CMessageManager's; the panel mirrors
// them and drops rows when the manager reports them read. The main window
// makes one navigator, shows it while the pointer rests on the tray icon
// (CMsgTrayPos) and attaches its menu and clicks to trayIcon(). GUI thread.
#pragma once

#include <app/mainpages/imainpage.h>

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class CSysNaviWidget;
}

class CSysNaviItem;
class ITrayIcon;
class QListWidgetItem;

class CSysNaviWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kVisibleRows = 5;
    static constexpr int kBlinkMs = 500;
    static constexpr int kCategoryRole = Qt::UserRole + 6; // 262
    static constexpr int kIdRole = Qt::UserRole + 1; // 257

    static const QString kNormalIcon;
    static const QString kSteadyIcon;

    // Owns `icon` (a QSystemTrayIcon by default) from now on.
    explicit CSysNaviWidget(std::unique_ptr<ITrayIcon> icon, QWidget *parent = nullptr);
    explicit CSysNaviWidget(QWidget *parent = nullptr);
    ~CSysNaviWidget() override;

    ITrayIcon *trayIcon() const { return m_trayIcon.get(); }

    int entryCount() const;
    // Acts as a click on the row added last; nothing with no row.
    void openLatestEntry();
    void setMainWindowHidden(bool hidden) { m_mainWindowHidden = hidden; }
    bool isBlinking() const { return m_blinkTimer.isActive(); }
    int latestCategory() const { return m_latestCategory; }
    qint64 latestId() const { return m_latestId; }
    // The row widget of (category, id), or null.
    CSysNaviItem *entryWidget(int category, qint64 id) const;

    // The picture of a row's source (and of the blinking tray icon) with
    // the name of its resource ("" for a person's avatar).
    static QPixmap categoryPixmap(int category, qint64 id, QString *name = nullptr);

signals:
    void signal_showWindow();
    // A row asks the main window to open its source.
    void signal_navigate(const NavigateParam &param);

public slots:
    void onResponseComingChatMessage(int category, qlonglong key, qlonglong second);
    void onResponseComingRequestMessage(int category, qlonglong key, qlonglong second, const QVariant &extra);
    void onResponseClearMessage(int category, const QList<qint64> &keys);
    void onBtnIngoreClicked();
    void onListWidgetItemClicked(QListWidgetItem *item);
    void onSysIconTime();

protected:
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    using Key = QPair<int, qint64>;

    void build();
    QListWidgetItem *findEntryItem(int category, qint64 id) const;
    void upsertEntry(
        const QPixmap &picture, const QString &title, QString content, int category, qint64 id, int count);
    void upsertChatEntry(int category, qint64 id);
    void appendRow(CSysNaviItem *row, int category, qint64 id);
    void removeItem(QListWidgetItem *item);
    void removeEntry(int category, qint64 id);
    void removeCategoryEntries(int category);
    void afterRemoval();
    void relayout();
    void startIconFlash();
    void stopIconFlash();
    void setTrayPicture(const QPixmap &picture, const QString &name);

    std::unique_ptr<Ui::CSysNaviWidget> ui;
    std::unique_ptr<ITrayIcon> m_trayIcon;
    QList<QListWidgetItem *> m_entryItems; // in the order added
    QList<Key> m_recentKeys; // newest first
    int m_latestCategory = -1;
    qint64 m_latestId = 0;
    bool m_blinkOn = false;
    QTimer m_blinkTimer;
    bool m_mainWindowHidden = false;
};
