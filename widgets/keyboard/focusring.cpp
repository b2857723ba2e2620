#include "focusring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

namespace {

void paintRing(QPainter *painter, const QRect &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(focusring::colour(), 2));
    painter->drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 3, 3);
    // A white line inside, so that the ring stands out on a blue button too.
    painter->setPen(QPen(QColor(255, 255, 255, 220), 1));
    painter->drawRoundedRect(QRectF(rect).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    painter->restore();
}

// Fusion (or whatever style the application had) but for the focus: the
// style sheet hands the focus of the controls it draws to this style.
class FocusRingStyle : public QProxyStyle
{
public:
    explicit FocusRingStyle(const QString &base)
        : QProxyStyle(base)
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (!(option->state & State_KeyboardFocusChange))
            return;
        // A button's own focus rectangle lies inside its padding, on its
        // text: the ring goes round the button's edge.
        const bool button
            = qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget);
        paintRing(painter, button ? widget->rect() : option->rect);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element != CE_FocusFrame) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        if (option->state & State_KeyboardFocusChange)
            paintRing(painter, option->rect);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        // The ring of a widget that draws none of its own lies over it.
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QPointer<QStyle> g_installed;

void followWidget(QWidget *widget);

// A combo box drawn by a style sheet paints no focus at all: each one wears
// the ring of follow() from the first time it takes the keyboard.
class ComboBoxes : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *box = qobject_cast<QComboBox *>(watched);
            if (box && !box->isEditable())
                followWidget(box);
        }
        return false;
    }
};

// Gives a followed widget a focus frame while it has the keyboard.
class Follower : public QObject
{
    Q_OBJECT
public:
    explicit Follower(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget)
            return false;
        if (event->type() == QEvent::FocusIn) {
            if (!m_frame)
                m_frame = new QFocusFrame(m_widget);
            m_frame->setWidget(m_widget);
            m_frame->show();
            m_frame->update();
        } else if (event->type() == QEvent::FocusOut && m_frame) {
            m_frame->setWidget(nullptr);
            m_frame->hide();
        }
        return false;
    }

private:
    QWidget *m_widget;
    QPointer<QFocusFrame> m_frame;
};

void followWidget(QWidget *widget)
{
    if (widget && !widget->findChild<Follower *>(QString(), Qt::FindDirectChildrenOnly))
        new Follower(widget);
}

} // namespace

namespace focusring {

QColor colour()
{
    return QColor(0x1d, 0x6f, 0xd1);
}

void install()
{
    if (g_installed)
        return;
    QString base = QApplication::style() ? QApplication::style()->objectName() : QString();
    if (!QStyleFactory::keys().contains(base, Qt::CaseInsensitive))
        base = QStringLiteral("Fusion");
    auto *style = new FocusRingStyle(base);
    g_installed = style;
    QApplication::setStyle(style);
    static ComboBoxes *boxes = nullptr;
    if (!boxes) {
        boxes = new ComboBoxes;
        qApp->installEventFilter(boxes);
    }
}

void follow(QWidget *widget)
{
    followWidget(widget);
}

} // namespace focusring

#include "focusring.moc"
