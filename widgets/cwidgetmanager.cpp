#include "cwidgetmanager.h"

#include <widgets/dialogs/cshadewidget.h>
#include <widgets/dialogs/ctipwidget.h>
#include <widgets/dialogs/cuserdialog.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <core/processobjects.h>
#include <platform/windowlooks/stacking.h>
#include <platform/windowlooks/windowtitles.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// The window a person opens `window` from: the modal dialog they work in,
// else the active window, when it is a dialog window of its own above the
// main window (a dialog, a chat). Menus, drop-downs and tool windows (plain
// windows, tools and pop-ups) go away as the dialog opens and are no window
// to stay above.
QWidget *openerWindow(const QWidget *window, const QWidget *mainWindow, const QWidget *shade)
{
    QWidget *opener = QApplication::activeModalWidget();
    if (!opener)
        opener = QApplication::activeWindow();
    if (!opener)
        return nullptr;
    opener = opener->window();
    if (opener == window || opener == mainWindow || opener == shade || !opener->isVisible()
        || opener->isMinimized() || opener->windowType() != Qt::Dialog)
        return nullptr;
    return opener;
}

// Whether a person types into `w` as it stands: an enabled, editable line or
// text box that Tab reaches. A line with a completer is left out: its list
// would open over the form before anything was typed.
bool takesTyping(const QWidget *w)
{
    if (!w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly() && !line->completer();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}

// The first field of `dialog`, in its tab order, that a person types into.
QWidget *firstTypingField(QWidget *dialog)
{
    for (QWidget *w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (dialog->isAncestorOf(w) && w->isVisibleTo(dialog) && takesTyping(w))
            return w;
    }
    return nullptr;
}

} // namespace

CWidgetManager *CWidgetManager::instance()
{
    static processobjects::Owned<CWidgetManager> manager("CWidgetManager", [] { return new CWidgetManager; });
    return manager.get();
}

CWidgetManager::CWidgetManager()
{
    // Every window it shows, and every other top-level window, carries a
    // product title rather than its form's or class's name.
    windowtitles::install();
    registerFactory(QStringLiteral("CWarnWidget"),
        [](const QString &text, QWidget *, QWidget *host) { return new CWarnWidget(host, text); });
    registerFactory(QStringLiteral("CTipWidget"),
        [](const QString &text, QWidget *, QWidget *host) { return new CTipWidget(host, text); });
}

bool CWidgetManager::needsShade(const QString &className)
{
    static const QStringList unshaded {QStringLiteral("CRegisterWidget"), QStringLiteral("CMainWindow"),
        QStringLiteral("CLoginWidget"), QStringLiteral("CPackageWidget"), QStringLiteral("CMoreWidget")};
    return !unshaded.contains(className, Qt::CaseSensitive);
}

QWidget *CWidgetManager::showShade(bool needShade, QWidget *parent)
{
    if (!needShade)
        return parent;
    ++m_shadeUsers;
    if (!m_mainWindow)
        return parent;
    if (m_shade)
        return m_shade;
    m_shade = new CShadeWidget(m_mainWindow);
    m_shade->cover(m_mainWindow);
    m_shade->show();
    m_shade->installEventFilter(this);
    m_shade->setWindowTitle(windowtitles::productName());
    if (!m_shade->isWindow())
        shadePageWindow(true);
    return m_shade;
}

void CWidgetManager::setPageWindow(QWidget *window)
{
    if (m_pageWindow == window)
        return;
    shadePageWindow(false);
    m_pageWindow = window;
    if (m_shade && !m_shade->isWindow())
        shadePageWindow(true);
}

void CWidgetManager::shadePageWindow(bool shaded)
{
    if (!shaded) {
        if (m_pageShade) {
            m_pageShade->hide();
            m_pageShade->deleteLater();
        }
        m_pageShade = nullptr;
        return;
    }
    if (m_pageShade || !m_pageWindow || !m_pageWindow->isVisible())
        return;
    m_pageShade = new CShadeWidget(m_pageWindow);
    m_pageShade->cover(m_pageWindow);
    m_pageShade->show();
    m_pageShade->installEventFilter(this);
}

void CWidgetManager::shadeUnder(QWidget *window, QWidget *under)
{
    if (m_underShades.value(window))
        return;
    auto *shade = new CShadeWidget(under, CShadeWidget::Placement::InsideParent);
    shade->cover(under);
    shade->show();
    m_underShades.insert(window, shade);
    connect(window, &QObject::destroyed, this, [this, window] { liftShadeUnder(window); });
}

void CWidgetManager::liftShadeUnder(QObject *window)
{
    const QPointer<CShadeWidget> shade = m_underShades.take(window);
    if (!shade)
        return;
    // The dialog under it is where the person goes on: it gets the keyboard
    // back (the field it had), or else Qt hands it to the next field of the
    // main window's page and Escape and typing no longer reach the dialog.
    // Called on the hide, before Qt moves the keyboard away from it.
    QWidget *under = shade->parentWidget();
    auto *leaving = qobject_cast<QWidget *>(window);
    QWidget *focus = QApplication::focusWidget();
    if (leaving && under && under->isVisible()
        && (!focus || focus == leaving || leaving->isAncestorOf(focus))) {
        QWidget *chosen = under->focusWidget();
        if (!chosen || !chosen->isVisible() || !under->isAncestorOf(chosen))
            chosen = under;
        chosen->setFocus(Qt::PopupFocusReason);
    }
    shade->hide();
    shade->deleteLater();
}

QWidget *CWidgetManager::shadeWidget() const
{
    return m_shade;
}

QWidget *CWidgetManager::createWidget(
    const QString &className, const QString &text, QWidget *parent, QWidget *host)
{
    static const QStringList factoryNames {
        QStringLiteral("CRegisterWidget"), QStringLiteral("CWarnWidget"), QStringLiteral("CTipWidget")};
    if (!factoryNames.contains(className, Qt::CaseSensitive))
        return nullptr;
    const Factory factory = m_factories.value(className);
    return factory ? factory(text, parent, host) : nullptr;
}

void CWidgetManager::registerFactory(const QString &className, Factory factory)
{
    m_factories.insert(className, std::move(factory));
}

void CWidgetManager::showPopup(QWidget *window)
{
    if (!window)
        return;
    // A dialog opened from another window over the main window (a dialog
    // opened from a dialog, a dialog opened from a chat) stands above that
    // window and takes the keyboard: drawn inside the shade it would lie
    // under it, hidden and blocked by the opener's modality. It keeps its
    // parent; only its window changes.
    QWidget *opener = openerWindow(window, m_mainWindow, m_shade);
    const bool opening = !window->isVisible();
    const bool promoted = opener && !window->isWindow() && opening;
    if (promoted)
        window->setWindowFlags(window->windowFlags() | Qt::Dialog);
    if (opener && window->isWindow())
        stacking::keepAbove(window, opener);
    // The dialog it stands on is dimmed, so that the two read as one dialog
    // over another rather than as one broken dialog: the window it was
    // opened from, else the dialog drawn inside the shade before it.
    QWidget *under = opener && window->isWindow() ? opener : nullptr;
    if (!under && m_shade && m_currentPopup && m_currentPopup != window && m_currentPopup->isVisible()
        && m_currentPopup->parentWidget() == m_shade && !m_currentPopup->isWindow())
        under = m_currentPopup;
    if (under && opening)
        shadeUnder(window, under);

    m_currentPopup = window;
    // A second install only moves the filter to the front of the list.
    window->removeEventFilter(this);
    window->installEventFilter(this);
    // Escape (QDialog::reject) and accept() finish a dialog without a Close.
    if (auto *finishing = qobject_cast<QDialog *>(window))
        connect(finishing, &QDialog::finished, this, &CWidgetManager::onDialogFinished, Qt::UniqueConnection);
    window->show();
    window->activateWindow();
    window->raise();
    // A dialog drawn inside the shade takes the keyboard from the page under
    // it, so that Escape and what is typed reach the dialog: the field the
    // dialog chose for itself (its name field), else its first field a
    // person types into (as a window of its own gives its first field the
    // keyboard when it is activated; drawn inside the shade it never is),
    // else the dialog.
    if (!window->isWindow()) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || (focus != window && !window->isAncestorOf(focus))) {
            QWidget *chosen = window->focusWidget();
            if (!chosen)
                chosen = firstTypingField(window);
            (chosen ? chosen : window)->setFocus(Qt::PopupFocusReason);
        }
    }

    auto *dialog = qobject_cast<CUserDialog *>(window);
    if (dialog && dialog->parentWidgetForCenter()) {
        dialog->moveToParentCenter();
        // It places itself in its parent's coordinates, where it would have
        // been drawn; as a window it stands at the same place of the screen.
        if (promoted && window->parentWidget())
            window->move(window->parentWidget()->mapToGlobal(window->pos()));
        return;
    }
    if (m_shade) {
        const QPoint inShade(
            (m_shade->width() - window->width()) / 2, (m_shade->height() - window->height()) / 2);
        window->move(m_shade->mapToGlobal(inShade));
    }
}

void CWidgetManager::releaseShade(bool counted)
{
    if (counted && m_shadeUsers > 0)
        --m_shadeUsers;
}

void CWidgetManager::dismissShade(bool popupVisible)
{
    if (m_currentPopup && m_currentPopup->isEnabled())
        m_currentPopup->setVisible(popupVisible);
    if (m_shade) {
        m_shadeUsers = 0;
        // The Close reaches the filter, which removes the shade.
        m_shade->close();
        m_shade = nullptr;
    }
    shadePageWindow(false);
}

void CWidgetManager::closeShade()
{
    if (m_shadeUsers <= 0 || !m_shade)
        return;
    --m_shadeUsers;
    CShadeWidget *shade = m_shade;
    m_shade = nullptr;
    shade->hide();
    delete shade;
    shadePageWindow(false);
}

bool CWidgetManager::isPopupActive() const
{
    if (!m_mainWindow || m_shade)
        return true;
    return m_currentPopup && m_currentPopup->isEnabled() && m_currentPopup->isVisible();
}

void CWidgetManager::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

void CWidgetManager::setSelfManaged(QWidget *window)
{
    if (!window || m_selfManaged.contains(window))
        return;
    m_selfManaged.insert(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QObject::destroyed, this, [this, window] { m_selfManaged.remove(window); });
}

bool CWidgetManager::isSelfManaged(QObject *object) const
{
    return m_selfManaged.contains(object);
}

void CWidgetManager::removeShade()
{
    if (!m_shade)
        return;
    CShadeWidget *shade = m_shade;
    m_shade = nullptr;
    m_currentPopup = nullptr;
    shade->hide();
    shade->deleteLater();
    shadePageWindow(false);
}

bool CWidgetManager::eventFilter(QObject *watched, QEvent *event)
{
    // Minimising hides a window too (spontaneously); the shade stays then.
    if (event->type() == QEvent::Hide && !event->spontaneous())
        liftShadeUnder(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        // The page window's shade is a part of the shade.
        if (m_shade && (watched == m_shade || (m_pageShade && watched == m_pageShade))) {
            m_shadeUsers = 0;
            removeShade();
            emit signal_closebypressshade();
            return true;
        }
        // A press on the empty body of a dialog drawn inside the shade must
        // not fall through to the shade, where it would close every dialog.
        // Windows of their own never pass presses to the shade, and they may
        // need the press themselves (frameless windows drag by it).
        auto *widget = qobject_cast<QWidget *>(watched);
        return widget && !widget->isWindow() && !isSelfManaged(watched);
    }
    if (event->type() == QEvent::Close) {
        // The main and login windows decide about their own close (a main
        // window may stay in the tray); they are not counted shade users.
        if (isSelfManaged(watched))
            return QObject::eventFilter(watched, event);
        windowClosed(watched);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CWidgetManager::onDialogFinished()
{
    QObject *dialog = sender();
    if (dialog && !isSelfManaged(dialog))
        windowClosed(dialog);
}

void CWidgetManager::windowClosed(QObject *watched)
{
    QWidget *shade = m_shade;
    if (watched != shade) {
        // A dialog that finishes and then closes (or closes twice) leaves
        // the shade once: a second count would take another dialog's.
        if (m_closed.contains(watched))
            return;
        if (m_shadeUsers > 0)
            --m_shadeUsers;
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            m_closed.insert(watched);
            connect(widget, &QObject::destroyed, this, [this, watched] { m_closed.remove(watched); });
            // A closed popup is on its way out: opening its class again
            // right away must make a new one, not hand out the dying one.
            if (m_currentPopup == widget)
                m_currentPopup = nullptr;
            widget->hide();
            widget->deleteLater();
        }
    }
    if (shade && m_shadeUsers == 0 && (watched == shade || watched->parent() == shade))
        removeShade();
}
