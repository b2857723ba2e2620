#include "xconnection.h"

#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desk {

namespace {
    Display *dpy(void *display)
    {
        return static_cast<Display *>(display);
    }

    // Keeps the connection alive when a window vanishes between two
    // questions (a closing popup): the question then simply finds nothing.
    int ignoreErrors(Display *, XErrorEvent *)
    {
        return 0;
    }
} // namespace

XConnection::XConnection()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    m_display = display;
    m_root = DefaultRootWindow(display);
    XSetErrorHandler(ignoreErrors);
}

XConnection::~XConnection()
{
    if (m_display)
        XCloseDisplay(dpy(m_display));
}

QRect XConnection::screen() const
{
    return geometry(m_root);
}

void XConnection::sync() const
{
    XSync(dpy(m_display), False);
}

void XConnection::activate(unsigned long window) const
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy(m_display), "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy(m_display), m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
}

void XConnection::lower(unsigned long window) const
{
    XLowerWindow(dpy(m_display), window);
    sync();
}

unsigned long XConnection::createWindow(const QRect &area, const QString &title) const
{
    const Window window
        = XCreateSimpleWindow(dpy(m_display), m_root, area.x(), area.y(), unsigned(area.width()),
            unsigned(area.height()), 0, 0, WhitePixel(dpy(m_display), DefaultScreen(dpy(m_display))));
    const QByteArray name = title.toUtf8();
    XStoreName(dpy(m_display), window, name.constData());
    XMapWindow(dpy(m_display), window);
    sync();
    return window;
}

void XConnection::destroyWindow(unsigned long window) const
{
    XDestroyWindow(dpy(m_display), window);
    sync();
}

unsigned long XConnection::windowOf(const QWidget *window)
{
    return window ? static_cast<unsigned long>(window->window()->internalWinId()) : 0;
}

bool XConnection::isViewable(unsigned long window) const
{
    XWindowAttributes attributes;
    return window && XGetWindowAttributes(dpy(m_display), window, &attributes)
        && attributes.map_state == IsViewable;
}

bool XConnection::isOverrideRedirect(unsigned long window) const
{
    XWindowAttributes attributes;
    return window && XGetWindowAttributes(dpy(m_display), window, &attributes)
        && attributes.override_redirect;
}

unsigned long XConnection::frameOf(unsigned long window) const
{
    unsigned long current = window;
    while (current) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy(m_display), current, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return current;
        current = parent;
    }
    return 0;
}

QRect XConnection::geometry(unsigned long window) const
{
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(dpy(m_display), window, &attributes))
        return QRect();
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy(m_display), window, m_root, 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QVector<unsigned long> XConnection::clientStacking() const
{
    QVector<unsigned long> windows;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy(m_display), m_root, atom("_NET_CLIENT_LIST_STACKING"), 0, 4096, False,
            XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *ids = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            windows << ids[i];
    }
    if (data)
        XFree(data);
    return windows;
}

QVector<unsigned long> XConnection::rootStacking() const
{
    QVector<unsigned long> windows;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy(m_display), m_root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            windows << children[i];
    }
    if (children)
        XFree(children);
    return windows;
}

QString XConnection::title(unsigned long window) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QString text;
    if (XGetWindowProperty(dpy(m_display), window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"),
            &type, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    if (!text.isEmpty())
        return text;
    XTextProperty property;
    if (XGetWMName(dpy(m_display), window, &property) && property.value) {
        char **list = nullptr;
        int items = 0;
        if (Xutf8TextPropertyToTextList(dpy(m_display), &property, &list, &items) >= Success && list) {
            if (items > 0)
                text = QString::fromUtf8(list[0]);
            XFreeStringList(list);
        }
        XFree(property.value);
    }
    return text;
}

QStringList XConnection::atomList(unsigned long window, const char *property) const
{
    QStringList names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy(m_display), window, atom(property), 0, 64, False, XA_ATOM, &type, &format,
            &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (char *name = XGetAtomName(dpy(m_display), atoms[i])) {
                names << QString::fromLatin1(name);
                XFree(name);
            }
        }
    }
    if (data)
        XFree(data);
    return names;
}

unsigned long XConnection::topLevelAt(const QPoint &global) const
{
    const QVector<unsigned long> stacking = rootStacking();
    for (int i = stacking.size() - 1; i >= 0; --i) {
        const unsigned long window = stacking.at(i);
        if (isViewable(window) && geometry(window).contains(global))
            return window;
    }
    return 0;
}

QString XConnection::titleOfTopLevel(unsigned long topLevel) const
{
    for (unsigned long client : clientStacking()) {
        if (frameOf(client) == topLevel)
            return title(client);
    }
    return title(topLevel);
}

unsigned long XConnection::selectionOwner(const char *selection) const
{
    return XGetSelectionOwner(dpy(m_display), atom(selection));
}

QImage XConnection::grab(const QRect &area) const
{
    const QRect wanted = (area.isNull() ? screen() : area).intersected(screen());
    if (wanted.isEmpty())
        return QImage();
    XImage *image = XGetImage(dpy(m_display), m_root, wanted.x(), wanted.y(), unsigned(wanted.width()),
        unsigned(wanted.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage copy;
    if (image->bits_per_pixel == 32) {
        copy = QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height,
            image->bytes_per_line, QImage::Format_RGB32)
                   .copy();
    }
    XDestroyImage(image);
    return copy;
}

unsigned long XConnection::atom(const char *name) const
{
    return XInternAtom(dpy(m_display), name, False);
}

} // namespace desk
