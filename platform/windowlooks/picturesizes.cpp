#include "picturesizes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QIconEnginePlugin>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QVector>
#include <QtPlugin>

#include <array>
#include <utility>

namespace {

// Qt measures an icon by the pixels of its picture: at twice the scale a
// picture of 16 units has a "@2x" file of 32 pixels, which in a box of 24
// units is drawn 24 units large. This engine chooses and draws the pixels
// as Qt's own does, but measures in the units the picture was made for.
class PictureEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)
            ? painter->device()->devicePixelRatioF()
            : 1.0;
        const QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        if (!drawn.isNull())
            painter->drawPixmap(rect, drawn);
    }

    // `size` is in pixels: the best picture for it at its own size on this
    // screen (made smaller, never larger, to fit), in the middle of a
    // transparent picture of `size` where it is smaller. Qt takes a
    // picture's pixels a unit from how far it fills the size asked for
    // (QIcon::pixmap), so a 32-pixel picture given for a 24-unit icon would
    // be drawn 24 units large; centred in the whole 48 pixels it keeps its
    // 16 units, as at one pixel a unit.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const Entry *entry = bestMatch(size, mode, state);
        if (!entry)
            return QPixmap();
        QPixmap result = entry->pixmap;
        const qreal screen = qGuiApp ? qMax(qreal(1), qGuiApp->devicePixelRatio()) : 1.0;
        QSize fit = (QSizeF(result.size()) / qMax(qreal(1), result.devicePixelRatio()) * screen).toSize();
        if (fit.width() > size.width() || fit.height() > size.height())
            fit.scale(size, Qt::KeepAspectRatio);
        const bool padded = !size.isEmpty() && fit != size;
        const bool generated = entry->mode != mode && mode != QIcon::Normal && mode != QIcon::Active;
        if (fit == result.size() && !generated && !padded)
            return result;
        const QString key = QStringLiteral("orv_picture_%1_%2_%3_%4x%5_%6x%7")
                                .arg(result.cacheKey())
                                .arg(int(mode))
                                .arg(QGuiApplication::palette().cacheKey())
                                .arg(fit.width())
                                .arg(fit.height())
                                .arg(padded ? size.width() : 0)
                                .arg(padded ? size.height() : 0);
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        if (fit != result.size())
            result = result.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        result.setDevicePixelRatio(1.0);
        if (generated && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap made = QApplication::style()->generatedIconPixmap(mode, result, &option);
            if (!made.isNull())
                result = made;
        }
        if (padded) {
            QPixmap whole(size);
            whole.fill(Qt::transparent);
            QPainter painter(&whole);
            painter.drawPixmap((size.width() - fit.width()) / 2, (size.height() - fit.height()) / 2, result);
            painter.end();
            result = whole;
        }
        QPixmapCache::insert(key, result);
        return result;
    }

    // The picture's own size in units, made smaller to fit `size`.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const Entry *entry = bestMatch(size, mode, state);
        if (!entry)
            return QSize();
        const qreal ratio = qMax(qreal(1), entry->pixmap.devicePixelRatio());
        QSize own = (QSizeF(entry->pixmap.size()) / ratio).toSize();
        if (own.width() > size.width() || own.height() > size.height())
            own.scale(size, Qt::KeepAspectRatio);
        return own;
    }

    void addFile(const QString &fileName, const QSize &, QIcon::Mode mode, QIcon::State state) override
    {
        // Qt reads "name@2x.png" as a picture of two pixels a unit.
        addPixmap(QPixmap(fileName), mode, state);
    }

    void addPixmap(const QPixmap &picture, QIcon::Mode mode, QIcon::State state) override
    {
        if (picture.isNull())
            return;
        for (Entry &entry : m_entries) {
            if (entry.mode == mode && entry.state == state && entry.pixmap.size() == picture.size()) {
                entry.pixmap = picture;
                return;
            }
        }
        m_entries.append({picture, mode, state});
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        QList<QSize> sizes;
        for (const Entry &entry : m_entries) {
            if (entry.mode == mode && entry.state == state)
                sizes << entry.pixmap.size();
        }
        return sizes;
    }

    QString key() const override { return QStringLiteral("OrvPictureEngine"); }

    QIconEngine *clone() const override { return new PictureEngine(*this); }

    void virtual_hook(int id, void *data) override
    {
        if (id == QIconEngine::IsNullHook)
            *static_cast<bool *>(data) = m_entries.isEmpty();
        else
            QIconEngine::virtual_hook(id, data);
    }

private:
    struct Entry
    {
        QPixmap pixmap;
        QIcon::Mode mode;
        QIcon::State state;
    };

    static int area(const QSize &size) { return size.width() * size.height(); }

    // Of the pictures for one mode and state, the smallest at least `size`,
    // else the largest; where none is for this mode and state, the nearest
    // mode and state that has one, in the order Qt's own engine takes them.
    const Entry *bestMatch(const QSize &size, QIcon::Mode mode, QIcon::State state) const
    {
        const QIcon::State other = state == QIcon::On ? QIcon::Off : QIcon::On;
        std::array<std::pair<QIcon::Mode, QIcon::State>, 8> order;
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            const QIcon::Mode opposite = mode == QIcon::Disabled ? QIcon::Selected : QIcon::Disabled;
            order = {{{mode, state}, {QIcon::Normal, state}, {QIcon::Active, state}, {mode, other},
                {QIcon::Normal, other}, {QIcon::Active, other}, {opposite, state}, {opposite, other}}};
        } else {
            const QIcon::Mode opposite = mode == QIcon::Normal ? QIcon::Active : QIcon::Normal;
            order = {
                {{mode, state}, {opposite, state}, {mode, other}, {opposite, other}, {QIcon::Disabled, state},
                    {QIcon::Selected, state}, {QIcon::Disabled, other}, {QIcon::Selected, other}}};
        }
        const int wanted = area(size);
        for (const auto &[m, s] : order) {
            const Entry *best = nullptr;
            for (const Entry &entry : m_entries) {
                if (entry.mode != m || entry.state != s)
                    continue;
                if (!best) {
                    best = &entry;
                    continue;
                }
                const int a = area(entry.pixmap.size());
                const int b = area(best->pixmap.size());
                const bool entryFits = a >= wanted;
                const bool bestFits = b >= wanted;
                if (entryFits && bestFits ? a < b : entryFits || (!bestFits && a > b))
                    best = &entry;
            }
            if (best)
                return best;
        }
        return nullptr;
    }

    QVector<Entry> m_entries;
};

} // namespace

class PictureEnginePlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QIconEngineFactoryInterface" FILE "picturesizes.json")

public:
    QIconEngine *create(const QString &fileName) override
    {
        // At one pixel a unit Qt's own engine draws as the pictures were made.
        if (!qGuiApp || qGuiApp->devicePixelRatio() <= 1.0)
            return nullptr;
        auto *engine = new PictureEngine;
        if (!fileName.isEmpty())
            engine->addFile(fileName, QSize(), QIcon::Normal, QIcon::Off);
        return engine;
    }
};

#include "picturesizes.moc"

namespace picturesizes {

void install()
{
    static const bool once = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_PictureEnginePlugin());
        return true;
    }();
    Q_UNUSED(once);
}

QIcon iconOf(const QPixmap &picture)
{
    if (picture.isNull() || !qGuiApp || qGuiApp->devicePixelRatio() <= 1.0)
        return QIcon(picture);
    auto *engine = new PictureEngine;
    engine->addPixmap(picture, QIcon::Normal, QIcon::Off);
    return QIcon(engine);
}

} // namespace picturesizes
