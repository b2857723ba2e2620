/*
 * Shows a whole message text in a window of its own and puts break marks into very long runs so
 * that they can wrap. The window holds the text twice: m_text as it was given, and the marked form
 * in the view. CopyAll uses the first; copying a selection takes the second and strips the marks
 * on the way out.
 */
#include <im/gui/session/long_text_view.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace dvz_comp {

namespace {

    constexpr QChar kRunBreak(0x200B);

    // A plain text view whose copies leave the run breaks out.
    class TextView : public QPlainTextEdit
    {
    public:
        using QPlainTextEdit::QPlainTextEdit;

    protected:
        // Qt calls this for copying and dragging a selection. Only plain text is offered, and a
        // U+200B that the message itself contained is dropped too, whereas CopyAll keeps it.
        QMimeData *createMimeDataFromSelection() const override
        {
            auto *data = new QMimeData;
            data->setText(WithoutRunBreaks(textCursor().selection().toPlainText()));
            return data;
        }
    };

} // namespace

QString BreakLongRuns(const QString &text)
{
    // Runs between the places a line may break (Chinese text may break
    // between any two characters, a word only at its ends).
    QString broken;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int from = 0;
    while (from < text.size()) {
        // The finder returns -1 when no boundary is left; the rest of the text then counts as one
        // run.
        int to = finder.toNextBoundary();
        if (to < 0)
            to = text.size();
        if (to - from > kMaxRunChars) {
            // broken stays null until the first run that is too long, so an ordinary text is
            // returned without being rebuilt. From then on every run has to be appended, short
            // ones included.
            if (broken.isNull())
                broken = text.left(from);
            // A run of 450 characters gets marks before its offsets 200 and 400; one of exactly
            // 200 gets none.
            for (int i = from; i < to; ++i) {
                // Never between the two halves of a character.
                if (i > from && (i - from) % kMaxRunChars == 0 && !text.at(i).isLowSurrogate())
                    broken += kRunBreak;
                broken += text.at(i);
            }
        } else if (!broken.isNull()) {
            broken += text.midRef(from, to - from);
        }
        from = to;
    }
    return broken.isNull() ? text : broken;
}

QString WithoutRunBreaks(QString text)
{
    return text.remove(kRunBreak);
}

LongTextView::LongTextView(const QString &text, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_text(text)
{
    setObjectName(QStringLiteral("LongTextView"));
    // The window frees itself on closing, so a pointer got from Open is valid only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("消息全文"));
    m_view = new TextView(this);
    m_view->setObjectName(QStringLiteral("textView"));
    m_view->setReadOnly(true);
    m_view->setPlainText(BreakLongRuns(text));
    auto *copy = new QPushButton(QStringLiteral("复制全部"), this);
    copy->setObjectName(QStringLiteral("btnCopyAll"));
    connect(copy, &QPushButton::clicked, this, &LongTextView::CopyAll);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    resize(640, 520);
}

LongTextView *LongTextView::Open(const QString &text)
{
    auto *view = new LongTextView(text);
    // screenAt gives null when no screen contains the cursor; the window's place is then left to
    // the window system.
    if (const QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) {
        QRect frame = view->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        view->move(frame.topLeft());
    }
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

void LongTextView::CopyAll()
{
    QApplication::clipboard()->setText(m_text);
}

} // namespace dvz_comp
