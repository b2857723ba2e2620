#include "windowtitles.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

#include <optional>

namespace {

// The property that remembers the title given here, so that a later pass
// may refine it while a title the window sets itself is left alone.
constexpr char kGivenTitle[] = "orvGivenWindowTitle";

// The header band of a window, where its title label stands.
constexpr int kHeaderBand = 60;
// A title is short; longer labels are messages.
constexpr int kTitleMaxLength = 20;

bool hasChinese(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x4e00 && u <= 0x9fff) || (u >= 0x3400 && u <= 0x4dbf))
            return true;
    }
    return false;
}

QString plainText(const QLabel *label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
    return text.trimmed();
}

// A row of a list (a company in a switcher, a member in a picker) names
// that row, never the window, however near the top it stands.
bool inItemView(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(up))
            return true;
    }
    return false;
}

// The name assistive tools read: the widget's own, else what its accessible
// object answers (a label of the IM window toolkit answers with its text).
QString accessibleName(const QWidget *widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    const QAccessibleInterface *object = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
    return object ? object->text(QAccessible::Name) : QString();
}

bool usableTitle(const QString &text)
{
    return !text.isEmpty() && text.size() <= kTitleMaxLength && !text.contains(QLatin1Char('\n'))
        && hasChinese(text);
}

class TitleFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow() || widget->windowType() == Qt::ToolTip)
            return false;
        windowtitles::apply(widget);
        // Again once the opener has filled the window it showed.
        QPointer<QWidget> shown(widget);
        QMetaObject::invokeMethod(
            this,
            [shown] {
                if (shown)
                    windowtitles::apply(shown);
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

namespace windowtitles {

QString productName()
{
    return QStringLiteral("Lumora协作");
}

bool isClassLike(const QString &title)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() || identifier.match(trimmed).hasMatch();
}

QString titleLabelText(const QWidget *window)
{
    if (!window)
        return QString();
    std::optional<std::pair<QPoint, QString>> named;
    std::optional<std::pair<QPoint, QString>> inHeader;
    const auto better = [](const std::optional<std::pair<QPoint, QString>> &best, const QPoint &at) {
        return !best || at.y() < best->first.y() || (at.y() == best->first.y() && at.x() < best->first.x());
    };
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !widget->isVisibleTo(window) || inItemView(widget, window))
            continue;
        // A label's text; a label of another kind (the IM window toolkit's)
        // names its text as its accessible name.
        const auto *label = qobject_cast<const QLabel *>(widget);
        const bool isNamedTitle = widget->objectName().contains(QLatin1String("title"), Qt::CaseInsensitive);
        if (!label && !isNamedTitle)
            continue;
        const QString text = label ? plainText(label) : accessibleName(widget).trimmed();
        if (!usableTitle(text))
            continue;
        const QPoint at = widget->mapTo(window, QPoint(0, 0));
        if (isNamedTitle) {
            if (better(named, at))
                named = std::make_pair(at, text);
        } else if (at.y() < kHeaderBand && better(inHeader, at)) {
            inHeader = std::make_pair(at, text);
        }
    }
    if (named)
        return named->second;
    return inHeader ? inHeader->second : QString();
}

bool drawsItsOwnTitleBar(const QWidget *window)
{
    return window && window->windowType() == Qt::Dialog
        && window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

QString productTitle(const QWidget *window)
{
    if (!window)
        return productName();
    const QString label = titleLabelText(window);
    if (drawsItsOwnTitleBar(window) && !label.isEmpty())
        return label;
    const QString own = window->windowTitle();
    if (!isClassLike(own))
        return own;
    return label.isEmpty() ? productName() : label;
}

void apply(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    const QString own = window->windowTitle();
    const QVariant given = window->property(kGivenTitle);
    const bool ours = given.isValid() && given.toString() == own;
    const QString label = titleLabelText(window);
    // A dialog that draws its own title bar is known by what its header
    // shows, also where its form or its opener named it otherwise (a form
    // titled for creating that the opener turned into an edit).
    const bool headed = drawsItsOwnTitleBar(window) && !label.isEmpty();
    if (!headed && !ours && !isClassLike(own))
        return;
    const QString title = label.isEmpty() ? productName() : label;
    window->setProperty(kGivenTitle, title);
    if (title != own)
        window->setWindowTitle(title);
}

void install()
{
    static QPointer<TitleFilter> filter;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || (filter && filter->parent() == app))
        return;
    filter = new TitleFilter(app);
    app->installEventFilter(filter);
}

} // namespace windowtitles
