/*
 * Builds a pop-up menu from a skin file, keeps it on the screen and closes it on a row release,
 * Esc or loss of focus. Init stores the skin's folder and file name first, because SkinFolder and
 * SkinFile hand them out for the window that Create builds, and CreateControl supplies the rows. A
 * release on a row goes through the base class, so click handlers run before the menu closes. Init
 * deletes the menu when it fails, so the object must come from new and must not be touched after a
 * false result.
 */
#include <platform/ui/globalmanager.h>
#include <platform/ui/menuwnd.h>

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace ui {

CMenuElementUI::CMenuElementUI(QWidget *parent)
    : ListContainerElement(parent)
{
    SetFixedHeight(30, false);
    setCursor(Qt::PointingHandCursor);
    m_hotBk = QColor(0xec, 0xf5, 0xff);
}

void CMenuElementUI::SetText(const std::u16string &text)
{
    m_text = QString::fromStdU16String(text);
    update();
}

QSize CMenuElementUI::EstimateSize(const QSize &available)
{
    QSize size = ListContainerElement::EstimateSize(available);
    if (GetFixedWidth() < 0) {
        const QFontMetrics metrics(GlobalManager::GetFont(m_fontId));
        // The row asks for its text plus the padding on both sides and 16 spare pixels: a text 60
        // wide with padding 14 needs 60 + 28 + 16 = 104. A wider base estimate wins.
        size.setWidth(std::max(size.width(), metrics.horizontalAdvance(m_text) + m_textPaddingLeft * 2 + 16));
    }
    if (GetFixedHeight() >= 0)
        size.setHeight(GetFixedHeight());
    return size;
}

void CMenuElementUI::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("text"))
        SetText(value.toStdU16String());
    else if (name == QLatin1String("normaltextcolor") || name == QLatin1String("textcolor"))
        m_textColor = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("font"))
        m_fontId = value.toInt();
    else if (name == QLatin1String("textpadding"))
        m_textPaddingLeft = ParseMargins(value).left();
    else
        ListContainerElement::SetAttribute(name, value);
}

// The disabled grey wins over a colour from the skin, and the dark default applies when the skin
// gave none. The left padding is used on both sides.
void CMenuElementUI::PaintText(QPainter &painter)
{
    if (m_text.isEmpty())
        return;
    painter.setFont(GlobalManager::GetFont(m_fontId));
    painter.setPen(!IsEnabled()     ? QColor(0xc0, 0xc4, 0xcc)
            : m_textColor.isValid() ? m_textColor
                                    : QColor(0x30, 0x31, 0x33));
    painter.drawText(rect().adjusted(m_textPaddingLeft, 0, -m_textPaddingLeft, 0),
        Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void CMenuElementUI::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag is taken before the base class runs the click handlers, since one of them may
    // destroy the menu. After that call the code touches locals alone.
    auto *menu = dynamic_cast<CMenuWnd *>(GetWindow());
    const std::weak_ptr<kitbase::WeakFlag> alive
        = menu ? menu->GetWeakFlag() : std::weak_ptr<kitbase::WeakFlag>();
    ListContainerElement::mouseReleaseEvent(event);
    if (menu && !alive.expired())
        menu->Close();
}

CMenuWnd::CMenuWnd(HWND owner)
    : m_menuOwner(owner)
{
    SetPopup(true);
    // A menu is as tall as its visible items, also after callers hide some.
    SetAutoHeight(true);
}

bool CMenuWnd::Init(const std::u16string &xml, const std::u16string &resourceType, const QPoint &point)
{
    const QString path = QString::fromStdU16String(xml);
    if (resourceType != u"xml" || path.isEmpty()) {
        delete this;
        return false;
    }
    const QString full = QFileInfo(path).isAbsolute() || path.startsWith(QLatin1Char(':'))
        ? path
        : GlobalManager::ResourceRoot() + path;
    // With a root of "/r/", "session/bubble_menu.xml" becomes "/r/session/bubble_menu.xml" and is
    // split into the folder "session" and the file "bubble_menu.xml".
    const QFileInfo info(full);
    // SkinFolder is relative to the root; give the full folder through it.
    m_folder = info.path().startsWith(GlobalManager::ResourceRoot())
        ? info.path().mid(GlobalManager::ResourceRoot().size())
        : info.path();
    m_file = info.fileName();
    if (!Create(m_menuOwner, u"CMenuWnd", 0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true)) {
        delete this;
        return false;
    }
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // The size is known only once Create has built the window. A menu that would cross the right
    // or bottom edge is flipped to the other side of the point: at x 1900 with width 200 on a 1920
    // screen it spans 1701 to 1900.
    QRect placed(point, GetPos().size());
    if (placed.right() > area.right())
        placed.moveRight(point.x());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(point.y());
    // Clamped last, so a menu too large for the room keeps its top-left corner visible.
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    SetPos(placed);
    ShowWindow(true, true);
    return true;
}

Control *CMenuWnd::CreateControl(const std::u16string &className)
{
    if (className == u"MenuElement")
        return new CMenuElementUI;
    return nullptr;
}

bool CMenuWnd::Notify(EventArgs &args)
{
    // A row's click is reported as handled here and does not go on to WindowImplBase.
    if (args.Type == kEventClick && dynamic_cast<CMenuElementUI *>(args.pSender))
        return true;
    return WindowImplBase::Notify(args);
}

LRESULT CMenuWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    Close();
    return 0;
}

LRESULT CMenuWnd::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL &handled)
{
    handled = FALSE;
    if (wParam == VK_ESCAPE)
        Close();
    return 0;
}

} // namespace ui
