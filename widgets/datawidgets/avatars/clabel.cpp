#include "clabel.h"

#include <data/cbitmapmanager.h>

#include <algorithm>

#include <QHash>
#include <QList>
#include <QPainter>
#include <QPainterPath>

namespace {

// Pictures kept, each a few KB at an avatar's size.
constexpr int kKeptPictures = 256;

// The picture as the label draws it clipped to its circle: scaled over the
// label with a 2-pixel margin, smoothly, inside the circle of the label's
// shorter side. Made once per picture, size and screen scale and kept for
// the labels that show it next: rows refilled as a list scrolls show the
// same few people again and again, and scaling a picture through a clip
// path at every paint cost each row more than its texts.
QPixmap roundPicture(const QPixmap &picture, const QSize &size, qreal scale)
{
    struct Kept
    {
        QPixmap round;
        quint64 use = 0;
    };
    static QHash<QString, Kept> kept;
    static quint64 uses = 0;
    const QString key = QStringLiteral("%1/%2x%3@%4")
                            .arg(picture.cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(scale);
    auto held = kept.find(key);
    if (held != kept.end()) {
        held->use = ++uses;
        return held->round;
    }
    if (kept.size() >= kKeptPictures) {
        // The least used half goes: a list shows a few people at a time.
        QList<quint64> order;
        for (const Kept &one : qAsConst(kept))
            order << one.use;
        std::nth_element(order.begin(), order.begin() + order.size() / 2, order.end());
        const quint64 median = order.at(order.size() / 2);
        for (auto it = kept.begin(); it != kept.end();) {
            if (it->use < median)
                it = kept.erase(it);
            else
                ++it;
        }
    }
    QPixmap round(size * scale);
    round.setDevicePixelRatio(scale);
    round.fill(Qt::transparent);
    {
        QPainter painter(&round);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const int side = qMin(size.width(), size.height());
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, side, side));
        painter.setClipPath(circle);
        painter.drawPixmap(QRect(-2, -2, size.width() + 4, size.height() + 4), picture);
    }
    kept.insert(key, {round, ++uses});
    return round;
}

} // namespace

CLabel::CLabel(QWidget *parent)
    : QLabel(parent)
{
    connect(CBitMapManager::instance(), &CBitMapManager::signal_updatebitmap, this, &CLabel::onUpdateBitMap,
        Qt::QueuedConnection);
}

void CLabel::setUserId(qint64 id)
{
    if (m_userId != 0 && id != m_userId)
        m_avatarFetched = false;
    m_userId = id;
}

void CLabel::disableRoundClip()
{
    m_roundClip = false;
    update();
}

void CLabel::onUpdateBitMap(qint64 id)
{
    if (m_userId == 0 || id != m_userId)
        return;
    setPixmap(CBitMapManager::instance()->pixmap(m_userId, false));
    setScaledContents(true);
    update();
}

void CLabel::mousePressEvent(QMouseEvent *event)
{
    emit clicked();
    QLabel::mousePressEvent(event);
}

void CLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
}

void CLabel::paintEvent(QPaintEvent *event)
{
    if (m_userId != 0 && !m_avatarFetched && isVisible()) {
        m_avatarFetched = true;
        setPixmap(CBitMapManager::instance()->pixmap(m_userId, false));
        setScaledContents(true);
        update();
    }
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (!m_roundClip || picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, roundPicture(picture, size(), devicePixelRatioF()));
}
