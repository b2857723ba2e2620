/*
 * Wraps a text view in a toolkit control, embeds objects in its document and turns keys, focus,
 * link clicks and edits into toolkit events. An object is one replacement character whose format
 * carries its fields: ObjectFormat writes them, ObjectPainter draws from them and GetObjects reads
 * them back. Edits reach OnContentsChange, which trims text over the limit while m_enforcing is
 * set. The view calls into its owner for hooks and events, so it must be deleted before the
 * owner's members go. PrepareNaturalSize leaves the document at a measuring width, and SetPos
 * returns it to the view's own.
 */
#include <platform/ui/globalmanager.h>
#include <platform/ui/richedit.h>
#include <platform/ui/window.h>

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextObjectInterface>

#include <cmath>
#include <memory>

namespace ui {

namespace {

    // This type number ties a character format to the painter registered for it. The properties
    // below hold the fields of a RichEditObject, so an object moves and disappears together with
    // its character.
    const int kObjectFormat = QTextFormat::UserObject + 1;
    enum ObjectProperty { kPropType = QTextFormat::UserProperty + 1, kPropPath, kPropDescription, kPropData };

    // Draws the embedded objects: faces and images from their files, a grey
    // frame for a picture still loading, a card with the name for a file.
    class ObjectPainter : public QObject, public QTextObjectInterface
    {
        Q_OBJECT
        Q_INTERFACES(QTextObjectInterface)

    public:
        using QObject::QObject;

        // The layout reserves this room, and drawObject gets it as its rectangle. Faces, loading
        // frames and file cards have fixed sizes, whatever their image measures.
        QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
        {
            const int type = format.intProperty(kPropType);
            if (type == kObjectFace)
                return QSizeF(20, 20);
            if (type == kObjectLoading)
                return QSizeF(60, 60);
            if (type == kObjectFile)
                return QSizeF(220, 56);
            const QPixmap pixmap = GlobalManager::GetImage(format.stringProperty(kPropPath));
            if (pixmap.isNull())
                return QSizeF(60, 60);
            // Images wider than 200 shrink in proportion: 400 x 300 becomes 200 x 150, since 200.0
            // / 400 is 0.5. Smaller ones keep their size, and one that cannot be loaded takes the
            // 60 x 60 of a loading frame.
            QSizeF size = pixmap.size();
            if (size.width() > 200)
                size = size * (200.0 / size.width());
            return size;
        }

        void drawObject(
            QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format) override
        {
            const int type = format.intProperty(kPropType);
            // The painter is shared with the rest of the text, so pen and brush changes must be
            // undone by the restore at the end.
            painter->save();
            if (type == kObjectFace || type == kObjectImage) {
                const QPixmap pixmap = GlobalManager::GetImage(format.stringProperty(kPropPath));
                if (!pixmap.isNull())
                    painter->drawPixmap(rect.toRect(), pixmap);
                else
                    painter->fillRect(rect, QColor(0xee, 0xee, 0xee));
            } else if (type == kObjectLoading) {
                painter->setPen(QColor(0xc0, 0xc4, 0xcc));
                painter->setBrush(QColor(0xf5, 0xf7, 0xfa));
                // The half-pixel inset keeps a one-pixel outline inside the object's rectangle.
                painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
                painter->drawText(rect, Qt::AlignCenter, QStringLiteral("…"));
            } else {
                painter->setPen(QColor(0xdc, 0xdf, 0xe6));
                painter->setBrush(Qt::white);
                painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                // In a card 56 high, a 40-pixel icon placed 8 from the top leaves 8 below it as
                // well.
                const QRectF icon(rect.left() + 8, rect.top() + 8, 40, 40);
                const QFileInfo file(format.stringProperty(kPropDescription));
                const QPixmap iconImage = GlobalManager::GetImage(format.stringProperty(kPropPath));
                if (!iconImage.isNull()) {
                    painter->drawPixmap(icon.toRect(), iconImage);
                } else {
                    painter->fillRect(icon, QColor(0x40, 0x9c, 0xf2));
                    painter->setPen(Qt::white);
                    // Without an icon image the tile shows up to four letters of the extension, so
                    // "report.docx" gives "DOCX".
                    const QString ext = file.suffix().left(4).toUpper();
                    painter->drawText(icon, Qt::AlignCenter, ext.isEmpty() ? QStringLiteral("FILE") : ext);
                }
                painter->setPen(QColor(0x30, 0x31, 0x33));
                // The name starts 56 from the left, past the icon, and is 62 narrower than the
                // card: 158 of 220, which leaves 6 free on the right. A longer name is cut in the
                // middle, so its extension stays readable.
                const QRectF text(rect.left() + 56, rect.top() + 6, rect.width() - 62, rect.height() - 12);
                const QString name = painter->fontMetrics().elidedText(
                    file.fileName(), Qt::ElideMiddle, static_cast<int>(text.width()));
                painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
            }
            painter->restore();
        }
    };

    // The painter is a child of the document and is deleted with it. Without this registration,
    // the layout has no handler to size or draw characters of kObjectFormat.
    void RegisterObjectPainter(QTextDocument *document)
    {
        auto *painter = new ObjectPainter(document);
        document->documentLayout()->registerHandler(kObjectFormat, painter);
    }

    // GetObjects reads these same properties back, so a field added to RichEditObject must be
    // handled in both places.
    QTextCharFormat ObjectFormat(const RichEditObject &object)
    {
        QTextCharFormat format;
        format.setObjectType(kObjectFormat);
        format.setProperty(kPropType, static_cast<int>(object.type));
        format.setProperty(kPropPath, QString::fromStdU16String(object.path));
        format.setProperty(kPropDescription, QString::fromStdU16String(object.description));
        format.setProperty(kPropData, QString::fromStdU16String(object.data));
        return format;
    }

} // namespace

// The inner editor. It offers paste, copy and drop to the owner's hooks first and falls back to
// text handling when they decline. It uses m_owner without a check, which relies on the owner
// outliving it.
class RichEditView : public QTextEdit
{
public:
    explicit RichEditView(RichEdit *owner)
        : QTextEdit(owner)
        , m_owner(owner)
    {
        setFrameShape(QFrame::NoFrame);
        setAcceptRichText(false);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QTextEdit{background:transparent;}"));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        document()->setDocumentMargin(2);
        RegisterObjectPainter(document());
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            QPointer<RichEditView> self(this);
            // A true result means the key was taken and kEventReturn was raised. Nothing of the
            // view is used after that, because the handler may have destroyed the control.
            if (m_owner->HandleReturn(static_cast<int>(event->modifiers())))
                return;
            if (!self)
                return;
            if (!m_owner->IsMultiLine() || isReadOnly()) {
                // Ignoring the event passes the key on to the parent widget, as a single-line or
                // read-only box has no use for a line break.
                event->ignore();
                return;
            }
            // Shift+Return also starts a new paragraph here, where QTextEdit would put in a line
            // separator. GetSelText and GetTextRange turn just paragraph separators into '\n', so
            // line breaks need this form.
            textCursor().insertBlock();
            ensureCursorVisible();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || isReadOnly())
            return;
        // A hook that returns true has dealt with the data itself. Otherwise the plain text is
        // inserted and any formatting is dropped.
        if (m_owner->m_pasteHook && m_owner->m_pasteHook(source))
            return;
        QString text = source->text();
        // A single-line box turns line feeds into spaces and removes carriage returns: "a\r\nb"
        // becomes "a b".
        if (!m_owner->IsMultiLine())
            text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        textCursor().insertText(text);
        ensureCursorVisible();
    }

    QMimeData *createMimeDataFromSelection() const override
    {
        if (m_owner->m_copyHook) {
            // The hook gets the selection as document positions, the same numbering as GetSel and
            // RichEditObject::position. A null result means Qt builds the data as usual.
            const QTextCursor cursor = textCursor();
            if (QMimeData *data = m_owner->m_copyHook(cursor.selectionStart(), cursor.selectionEnd()))
                return data;
        }
        return QTextEdit::createMimeDataFromSelection();
    }

    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        // URLs and images count only while a paste hook is set, because insertFromMimeData on its
        // own can use nothing but text.
        return source->hasText() || (m_owner->m_pasteHook && (source->hasUrls() || source->hasImage()));
    }

    void dropEvent(QDropEvent *event) override
    {
        if (m_owner->m_dropHook && m_owner->m_dropHook(event->mimeData())) {
            event->acceptProposedAction();
            return;
        }
        QTextEdit::dropEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        m_owner->FireEvent(kEventMouseMenu, 0, 0, event->globalPos());
        event->accept();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The link under the press is remembered, so that a release counts as a click only on the
        // same link.
        m_pressAnchor = anchorAt(event->pos());
        QTextEdit::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QTextEdit::mouseReleaseEvent(event);
        const QString anchor = anchorAt(event->pos());
        // A drag that selected text over a link is not a click, hence the selection test after the
        // base class has handled the release.
        if (event->button() == Qt::LeftButton && !anchor.isEmpty() && anchor == m_pressAnchor
            && !textCursor().hasSelection()) {
            // The event carries the address of this local string, so a handler must copy the text
            // and not keep the pointer.
            const std::u16string url = anchor.toStdU16String();
            m_owner->FireEvent(kEventCustomLinkClick, reinterpret_cast<WPARAM>(&url), 0, event->globalPos());
        }
        m_pressAnchor.clear();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QTextEdit::mouseMoveEvent(event);
        // Set after the base class has handled the move, so that this choice of cursor is the one
        // that stays.
        viewport()->setCursor(anchorAt(event->pos()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QTextEdit::focusInEvent(event);
        m_owner->FireEvent(kEventSetFocus);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QTextEdit::focusOutEvent(event);
        m_owner->FireEvent(kEventKillFocus);
    }

private:
    RichEdit *m_owner;
    QString m_pressAnchor;
};

RichEdit::RichEdit(QWidget *parent)
    : Control(parent)
    , m_view(new RichEditView(this))
{
    // Focus given to the control goes to the view, which does the typing and reports focus changes
    // back through the owner.
    setFocusProxy(m_view);
    m_view->setFont(GlobalManager::GetFont(m_fontId));
    QObject::connect(m_view->document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { OnContentsChange(position, removed, added); });
    QObject::connect(m_view, &QTextEdit::textChanged, this, [this] {
        // The removal that OnContentsChange makes to enforce the limit is not reported as a text
        // change of its own.
        if (!m_enforcing)
            FireEvent(kEventTextChange);
    });
}

RichEdit::~RichEdit()
{
    // The view goes first, while this control is still whole: a view that
    // holds the focus loses it as it is deleted, and its focus-out must not
    // reach the handlers of a control whose members are already gone.
    setFocusProxy(nullptr);
    delete m_view;
    m_view = nullptr;
}

QWidget *RichEdit::GetEditWidget() const
{
    return m_view;
}

QTextDocument *RichEdit::GetDocument() const
{
    return m_view->document();
}

std::u16string RichEdit::GetText() const
{
    return m_view->toPlainText().toStdU16String();
}

void RichEdit::SetText(const std::u16string &text)
{
    m_view->setPlainText(QString::fromStdU16String(text));
    // Links are marked on the text just set. Turning m_autoUrl on later does not mark text already
    // there, so a skin must give autourldetect before text.
    if (m_autoUrl)
        ApplyLinks();
    if (GetFixedHeight() == DUI_LENGTH_AUTO)
        Arrange();
}

int RichEdit::GetTextLength() const
{
    // Qt counts the final paragraph separator too, so an empty document has a count of 1 and a
    // length of 0. An embedded object counts as one character.
    return std::max(0, m_view->document()->characterCount() - 1);
}

void RichEdit::SetLimitText(int limit)
{
    m_limit = limit;
    // Text already too long is trimmed as if its tail had just been added: with 12 characters and
    // a limit of 10 this passes (10, 0, 2), and the last two go. A limit of 0 or less means no
    // limit.
    if (m_limit > 0 && GetTextLength() > m_limit)
        OnContentsChange(m_limit, 0, GetTextLength() - m_limit);
}

bool RichEdit::IsReadOnly() const
{
    return m_view->isReadOnly();
}

void RichEdit::SetReadOnly(bool readOnly)
{
    m_view->setReadOnly(readOnly);
    // Must follow setReadOnly, which resets the interaction flags and would take away the
    // clickable links.
    m_view->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                             : Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
}

void RichEdit::SetMultiLine(bool multiLine)
{
    m_multiLine = multiLine;
    m_view->setLineWrapMode(multiLine ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    m_view->setVerticalScrollBarPolicy(multiLine ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void RichEdit::SetPromptText(const std::u16string &text)
{
    m_view->setPlaceholderText(QString::fromStdU16String(text));
}

void RichEdit::SetTextColor(const QString &color)
{
    const QColor c = GlobalManager::ParseColor(color);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Text, c);
    m_view->setPalette(palette);
}

void RichEdit::SetFont(int id)
{
    m_fontId = id;
    m_view->setFont(GlobalManager::GetFont(id));
    m_view->document()->setDefaultFont(GlobalManager::GetFont(id));
}

void RichEdit::GetSel(long &start, long &end) const
{
    const QTextCursor cursor = m_view->textCursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
}

void RichEdit::SetSel(long start, long end)
{
    const int length = GetTextLength();
    // With a length of 10, (0, -1) selects everything and (-1, -1) puts the caret at 10. Positions
    // past the end are pulled back to it, because QTextCursor does not accept them.
    if (end < 0 || end > length)
        end = length;
    if (start < 0)
        start = end;
    start = std::min<long>(start, length);
    QTextCursor cursor = m_view->textCursor();
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
}

void RichEdit::SetSelNone()
{
    QTextCursor cursor = m_view->textCursor();
    cursor.clearSelection();
    m_view->setTextCursor(cursor);
}

std::u16string RichEdit::GetSelText() const
{
    return m_view->textCursor()
        .selectedText()
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .toStdU16String();
}

void RichEdit::ReplaceSel(const std::u16string &text, bool canUndo)
{
    const bool undo = m_view->document()->isUndoRedoEnabled();
    // Switching undo off clears the document's undo history, so canUndo = false loses the earlier
    // steps as well as this one.
    if (!canUndo)
        m_view->document()->setUndoRedoEnabled(false);
    QTextCursor cursor = m_view->textCursor();
    cursor.insertText(QString::fromStdU16String(text));
    m_view->setTextCursor(cursor);
    if (!canUndo)
        m_view->document()->setUndoRedoEnabled(undo);
}

// A negative end means the end of the text, as in SetSel, but a negative start gives an empty
// result. Objects in the range come back as replacement characters.
std::u16string RichEdit::GetTextRange(long start, long end) const
{
    const int length = GetTextLength();
    if (end < 0 || end > length)
        end = length;
    if (start < 0 || start >= end)
        return std::u16string();
    QTextCursor cursor(m_view->document());
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).toStdU16String();
}

void RichEdit::Copy()
{
    m_view->copy();
}

void RichEdit::Cut()
{
    m_view->cut();
}

void RichEdit::Paste()
{
    m_view->paste();
}

void RichEdit::Clear()
{
    m_view->clear();
}

int RichEdit::GetObjectCount(bool includeFaces) const
{
    int count = 0;
    for (const RichEditObject &object : GetObjects()) {
        if (includeFaces || object.type != kObjectFace)
            ++count;
    }
    return count;
}

bool RichEdit::InsertObject(const RichEditObject &object)
{
    if (IsReadOnly() && !m_view->textInteractionFlags().testFlag(Qt::TextEditable)) {
        // Read-only boxes (bubbles) still get their objects from code.
    }
    // Faces are exempt from kMaxObjects, while images, loading frames and files share it.
    if (object.type != kObjectFace && GetObjectCount(false) >= kMaxObjects)
        return false;
    // An object takes one position of the limit. It is refused up front, since letting
    // OnContentsChange cut it would still return true to the caller.
    if (m_limit > 0 && GetTextLength() + 1 > m_limit) {
        FireEvent(kEventLimitReached);
        return false;
    }
    QTextCursor cursor = m_view->textCursor();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), ObjectFormat(object));
    m_view->setTextCursor(cursor);
    return true;
}

// Swaps the object at a position reported by GetObjects, for example a loading frame for its
// picture. One character replaces another, so the length and the positions of other objects stay
// the same. False means the character there is not an object.
bool RichEdit::ReplaceObject(int position, const RichEditObject &object)
{
    QTextCursor cursor(m_view->document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != QString(QChar::ObjectReplacementCharacter))
        return false;
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), ObjectFormat(object));
    return true;
}

// Walks the blocks and their fragments, so the objects come in document order. The positions hold
// until the next edit that adds or removes text before them.
std::vector<RichEditObject> RichEdit::GetObjects() const
{
    std::vector<RichEditObject> objects;
    for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != kObjectFormat)
                continue;
            // One fragment may hold several objects of one format.
            for (int i = 0; i < fragment.length(); ++i) {
                RichEditObject object;
                object.type = static_cast<RichEditObjectType>(format.intProperty(kPropType));
                object.path = format.stringProperty(kPropPath).toStdU16String();
                object.description = format.stringProperty(kPropDescription).toStdU16String();
                object.data = format.stringProperty(kPropData).toStdU16String();
                object.position = fragment.position() + i;
                objects.push_back(object);
            }
        }
    }
    return objects;
}

void RichEdit::OnContentsChange(int position, int, int added)
{
    if (m_enforcing || m_limit <= 0)
        return;
    // With a limit of 10 and 8 characters, pasting 5 at position 2 gives 13, an excess of 3. The
    // range 4 to 7 is removed: the first two pasted characters and all the old text stay.
    const int excess = GetTextLength() - m_limit;
    if (excess <= 0)
        return;
    // Cut the part of this change that went beyond the limit.
    const int cut = std::min(excess, added);
    // A change that only removed text has nothing to give back, even if the text is still over the
    // limit.
    if (cut <= 0)
        return;
    // The removal below changes the document again, and the flag keeps that change from
    // re-entering this method. It is lowered before the event, so edits made by a handler are
    // checked as usual.
    m_enforcing = true;
    QTextCursor cursor(m_view->document());
    cursor.setPosition(position + added - cut);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_enforcing = false;
    FireEvent(kEventLimitReached);
}

// True means the key was used up as kEventReturn; false leaves it to the view, which may insert a
// line break. Shift+Return is left to the view in either mode.
bool RichEdit::HandleReturn(int modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (shift || !m_wantReturnMsg)
        return false;
    // With m_returnMsgWantCtrl, Ctrl+Return raises the event and plain Return breaks the line;
    // without it the two swap roles.
    if (m_returnMsgWantCtrl ? !ctrl : ctrl)
        return false;
    FireEvent(kEventReturn);
    return true;
}

void RichEdit::ApplyLinks()
{
    // A link runs up to white space, an angle bracket, a quote, or a Chinese comma or full stop,
    // so Chinese text can follow it without a space.
    static const QRegularExpression link(
        QStringLiteral("(?:https?://|www\\.)[^\\s<>\"'，。]+"), QRegularExpression::CaseInsensitiveOption);
    // The plain text has one character for each document position, objects included, so match
    // offsets can serve as cursor positions.
    const QString text = m_view->toPlainText();
    auto it = link.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        QTextCursor cursor(m_view->document());
        cursor.setPosition(match.capturedStart());
        cursor.setPosition(match.capturedEnd(), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        QString href = match.captured();
        if (href.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            href.prepend(QLatin1String("http://"));
        format.setAnchorHref(href);
        format.setForeground(QColor(0x40, 0x9c, 0xf2));
        format.setFontUnderline(true);
        // Merging adds the link properties and leaves the rest of the character format as it was.
        cursor.mergeCharFormat(format);
    }
}

namespace {

    // The widest line and the height of the text laid out at width, in the
    // view's own document: a clone copied it, made a layout of its own and
    // laid it out three times. The view hears nothing of it; the document is
    // laid out again at its own width afterwards.
    QSizeF MeasureAt(QTextDocument *document, qreal width)
    {
        // Muting the layout keeps the view from resizing its scroll range or repainting for a
        // width that is only being tried out.
        const QSignalBlocker quiet(document->documentLayout());
        // A width with height -1 is the page size that setTextWidth leaves behind.
        // PrepareNaturalSize sets the same value, so a measurement after it can read the existing
        // layout.
        const QSizeF kept = document->pageSize();
        // Laid out at that width already (every change is laid out at the
        // page size): read, not laid out twice more.
        if (kept == QSizeF(width, -1))
            return QSizeF(document->idealWidth(), document->size().height());
        document->setTextWidth(width);
        // Both values must be read before the old page size is put back, since that lays the text
        // out again.
        const QSizeF size(document->idealWidth(), document->size().height());
        document->setPageSize(kept);
        return size;
    }

} // namespace

int RichEdit::GetNaturalHeight(int width) const
{
    // The text gets the width without its padding: 200 with 10 on each side is measured at 180. At
    // least 1 is kept so that heavy padding cannot give a zero or negative width.
    const int textWidth = std::max(1, width - m_textPadding.left() - m_textPadding.right());
    const int height = static_cast<int>(std::ceil(MeasureAt(m_view->document(), textWidth).height()));
    return height + m_textPadding.top() + m_textPadding.bottom();
}

// Shared by PrepareNaturalSize and GetNaturalSize: if their widths differed, MeasureAt would have
// to lay the text out again.
int RichEdit::NaturalRoom(int maxWidth) const
{
    return std::max(1, maxWidth - m_textPadding.left() - m_textPadding.right());
}

// Meant to be called before the text is set, so that the text is laid out directly at the width
// GetNaturalSize will ask for. The document stays at that width until SetPos corrects it. A view
// without wrapping is left alone.
void RichEdit::PrepareNaturalSize(int maxWidth)
{
    if (m_view->lineWrapMode() == QTextEdit::WidgetWidth)
        m_view->document()->setPageSize(QSizeF(NaturalRoom(maxWidth), -1));
}

QSize RichEdit::GetNaturalSize(int maxWidth) const
{
    const int padding = m_textPadding.left() + m_textPadding.right();
    const int room = NaturalRoom(maxWidth);
    const QSizeF measured = MeasureAt(m_view->document(), room);
    const int ideal = static_cast<int>(std::ceil(measured.width()));
    // The spare pixel guards against an extra wrap from rounding. With maxWidth 300 and 10 of
    // padding on each side the room is 280; an ideal width of 150.4 rounds up to 151, gives 152
    // and returns 172 in all.
    const int width = std::min(room, ideal + 1);
    // Every line laid out at the room is at most its widest one: at that
    // width the lines break where they did, so the height is the same and
    // the text is laid out once.
    const int height = static_cast<int>(std::ceil(measured.height()));
    return QSize(width + padding, height + m_textPadding.top() + m_textPadding.bottom());
}

QSize RichEdit::EstimateSize(const QSize &available)
{
    const int fw = GetFixedWidth();
    const int fh = GetFixedHeight();
    // A negative fixed size means none is set. The width is settled first, because the natural
    // height depends on where the lines wrap.
    const int w = fw >= 0 ? fw : available.width();
    const int h = fh >= 0 ? fh : GetNaturalHeight(w);
    return QSize(w, h);
}

void RichEdit::SetPos(const QRect &rect)
{
    Control::SetPos(rect);
    const QRect place = QRect(QPoint(0, 0), rect.size()).marginsRemoved(m_textPadding);
    // Must be read before setGeometry, which would make the two widths equal.
    const bool widthKept = m_view->width() == place.width();
    m_view->setGeometry(place);
    // A view whose width changes lays its text out at the new width itself
    // (now, or when shown); one that keeps its width does not, so a document
    // left at a measuring width is laid out at the view's width here.
    QTextDocument *document = m_view->document();
    // The viewport's width is used and not the view's, since a visible scroll bar takes part of
    // the view.
    const qreal own = m_view->viewport()->width();
    if (widthKept && m_view->lineWrapMode() == QTextEdit::WidgetWidth
        && document->pageSize() != QSizeF(own, -1))
        document->setPageSize(QSizeF(own, -1));
}

// Attributes take effect one by one, so their order matters: multiline also sets the scroll bar
// policy and overrides an earlier vscrollbar. Names not known here go to Control.
void RichEdit::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("text"))
        SetText(value.toStdU16String());
    else if (name == QLatin1String("multiline"))
        SetMultiLine(ParseBool(value));
    else if (name == QLatin1String("wantreturnmsg"))
        m_wantReturnMsg = ParseBool(value);
    else if (name == QLatin1String("returnmsgwantctrl"))
        m_returnMsgWantCtrl = ParseBool(value);
    else if (name == QLatin1String("readonly"))
        SetReadOnly(ParseBool(value));
    else if (name == QLatin1String("limittext") || name == QLatin1String("maxchar"))
        SetLimitText(value.toInt());
    else if (name == QLatin1String("autourldetect") || name == QLatin1String("autodetect"))
        m_autoUrl = ParseBool(value);
    else if (name == QLatin1String("prompttext"))
        SetPromptText(value.toStdU16String());
    else if (name == QLatin1String("normaltextcolor") || name == QLatin1String("textcolor"))
        SetTextColor(value);
    else if (name == QLatin1String("font"))
        SetFont(value.toInt());
    else if (name == QLatin1String("textpadding"))
        m_textPadding = ParseMargins(value);
    else if (name == QLatin1String("vscrollbar"))
        m_view->setVerticalScrollBarPolicy(ParseBool(value) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    else if (name == QLatin1String("align")) {
        Qt::Alignment align = value.startsWith(QLatin1String("center")) ? Qt::AlignHCenter
            : value.startsWith(QLatin1String("right"))                  ? Qt::AlignRight
                                                                        : Qt::AlignLeft;
        // The option is read, changed and written back, so the document's other text settings,
        // such as wrapping, are kept.
        QTextOption option = m_view->document()->defaultTextOption();
        option.setAlignment(align);
        m_view->document()->setDefaultTextOption(option);
    } else
        Control::SetAttribute(name, value);
}

void RichEdit::SetFocusToEdit()
{
    m_view->setFocus(Qt::OtherFocusReason);
}

bool RichEdit::HasEditFocus() const
{
    return m_view->hasFocus();
}

} // namespace ui

#include "richedit.moc"
