// Registry of the client's top-level windows and pop-up dialogs.
//
// Every window opened by class name (ShowWidgetByName) passes through here:
// the registry decides whether the main window is dimmed by the shared shade,
// builds the three dialog classes that take a text, shows and watches each
// window and, for dialogs, deletes it once its Close event has been handled
// or it has finished without one (Escape, accept()). The shade is counted:
// each dialog over it is one user, and the shade goes when its last dialog
// closes or when it is clicked (which closes every dialog over it at once).
// A dialog opened from another window above the main window (a dialog, a
// chat) is a window of its own, kept above that window, which is dimmed by
// a shade of its own while the dialog is up (a confirmation over a dialog
// would otherwise read as a part of it).
//
// Windows opened without the shade (the main window, the login window and the
// like) are watched but handle their own presses and Close events: they drag
// themselves and may refuse a close; they are deleted when they accept one.
//
// Process-wide singleton, GUI thread only; no locking.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class CShadeWidget;
class QWidget;

class CWidgetManager : public QObject
{
    Q_OBJECT
public:
    // Builds a window that takes a text: (text, caller's parent, shade-or-parent).
    using Factory = std::function<QWidget *(const QString &text, QWidget *parent, QWidget *host)>;

    static CWidgetManager *instance();

    static bool needsShade(const QString &className);

    // The widget a new window is to live under; counts one shade user when
    // needShade is set and lays the shade over the main window when needed.
    QWidget *showShade(bool needShade, QWidget *parent);
    QWidget *shadeWidget() const;

    // Builds "CRegisterWidget", "CWarnWidget" or "CTipWidget"; null for any
    // other name or when no factory is registered for the name.
    QWidget *createWidget(const QString &className, const QString &text, QWidget *parent, QWidget *host);

    // The registration window lives with the login code; it registers its
    // factory here. The two dialogs of this library register themselves.
    void registerFactory(const QString &className, Factory factory);

    void showPopup(QWidget *window);
    void releaseShade(bool counted);
    void dismissShade(bool popupVisible);
    void closeShade();
    bool isPopupActive() const;

    QWidget *mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget *window);
    QWidget *currentPopup() const { return m_currentPopup; }
    int shadeUsers() const { return m_shadeUsers; }

    // Marks a window opened without the shade: it keeps its own press and
    // Close handling and is deleted when it accepts a close.
    void setSelfManaged(QWidget *window);

    // The window that stands over the main window as a part of its shown
    // page (the chat of the project or contacts page), or null. Where the
    // shade is drawn inside the main window it cannot cover another window,
    // so that window gets a shade of its own while the main window's is up.
    void setPageWindow(QWidget *window);

signals:
    void signal_closebypressshade();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onDialogFinished();

private:
    CWidgetManager();
    void removeShade();
    // Lays the page window's shade, or takes it away.
    void shadePageWindow(bool shaded);
    // Dims the window `window` was opened from while `window` is up; the
    // shade goes when `window` is hidden or goes.
    void shadeOpener(QWidget *window, QWidget *opener);
    void unshadeOpener(QObject *window);
    bool isSelfManaged(QObject *object) const;
    // A watched window's Close, or a dialog's end by Escape or accept():
    // one shade user less, the window hidden and deleted, once per window.
    void windowClosed(QObject *watched);

    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_currentPopup;
    QPointer<CShadeWidget> m_shade;
    QPointer<QWidget> m_pageWindow;
    QPointer<CShadeWidget> m_pageShade;
    QHash<QObject *, QPointer<CShadeWidget>> m_openerShades;
    int m_shadeUsers = 0;
    QHash<QString, Factory> m_factories;
    QSet<QObject *> m_selfManaged;
    QSet<QObject *> m_closed;
};
