/*
 * Lets a user type a comment and pick people to mention, keeping a map from person id to name
 * beside the rich text. A typed "@" opens the completer's list, and a pick goes to
 * insertCompletion, which records the id and writes the blue tag. The map has to agree with the
 * text: a text change runs dropVanishedMentions, except while m_editingMentions marks an edit of
 * the class's own, when the two may differ for a moment.
 */
#include "textedit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextBlock>

namespace {

// showsMention recognises a mention by this exact colour, so it must equal the blue that
// insertCompletion writes; resetCharFormat puts later typing back to kTextColour.
const QColor kMentionColour(Qt::blue);
const QColor kTextColour(102, 102, 102);

QString plainTag(const QString &name)
{
    return QStringLiteral("<span style=\" color:#0000ff;\">@") + name + QStringLiteral("</span>");
}

QString sizedTag(const QString &name)
{
    return QStringLiteral("<span style=\" font-size:14px; color:#0000ff;\">@") + name
        + QStringLiteral("</span>");
}

} // namespace

TextEdit::TextEdit(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(false);
    m_model = new QStandardItemModel(this);
    m_completer = new QCompleter(this);
    m_completer->setModel(m_model);
    m_completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWrapAround(false);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(this);
    connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this,
        &TextEdit::insertCompletion);
    // Cutting, deleting or typing over a selection takes mentions out of
    // the text without Backspace; the map follows the text.
    connect(this, &QTextEdit::textChanged, this, &TextEdit::dropVanishedMentions);
    installEventFilter(this);
}

TextEdit::~TextEdit() = default;

void TextEdit::setMentionCandidates(QList<PersonBean> persons)
{
    m_model->clear();
    for (const PersonBean &person : persons) {
        auto *item = new QStandardItem(person.displayName());
        // The id travels with the row, because the completer's signal gives insertCompletion only
        // the name.
        item->setData(person.id, Qt::UserRole);
        m_model->appendRow(item);
    }
}

// Records the person without writing text: unless "@name" already stands there in the mention
// colour, the next text change drops the entry.
void TextEdit::addMention(qint64 personId, const QString &name)
{
    m_mentions.insert(personId, name);
}

QList<qint64> TextEdit::mentionedIds() const
{
    return m_mentions.keys();
}

// Strips the "@name" of each map entry but not the space insertCompletion put after it: "@Ann
// hello" yields " hello".
QString TextEdit::messageText() const
{
    QString text = toPlainText();
    for (const QString &name : m_mentions)
        text.remove(QLatin1Char('@') + name, Qt::CaseSensitive);
    return text;
}

void TextEdit::clearAll()
{
    m_editingMentions = true;
    clear();
    m_mentions.clear();
    m_editingMentions = false;
}

void TextEdit::resetCharFormat()
{
    QTextCharFormat format;
    format.setForeground(QBrush(kTextColour));
    QTextCursor cursor = textCursor();
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
    mergeCurrentCharFormat(format);
}

QString TextEdit::textUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

void TextEdit::openCandidateList()
{
    const QString prefix = textUnderCursor();
    if (prefix != m_completer->completionPrefix()) {
        m_completer->setCompletionPrefix(prefix);
        m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    }
    QRect rect = cursorRect();
    rect.setWidth(m_completer->popup()->sizeHintForColumn(0)
        + m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(rect);
}

void TextEdit::insertCompletion(const QString &completion)
{
    if (m_completer->widget() != this)
        return;
    // An input method has put its own "@" into the text behind the open list; it goes before the
    // tag brings another. The "@" of Shift+@ never enters the text, so nothing is deleted then.
    if (m_inputMethodAt) {
        m_inputMethodAt = false;
        textCursor().deletePreviousChar();
    }
    const qint64 id = m_completer->popup()->currentIndex().data(Qt::UserRole).toLongLong();
    // One mention per person: a second pick of the same id inserts no tag.
    if (m_mentions.contains(id))
        return;
    m_mentions.insert(id, completion);
    // The entry precedes its text, so the guard keeps dropVanishedMentions from erasing it. The
    // grey format comes before the space, or the space and the typing after it would be blue.
    m_editingMentions = true;
    textCursor().insertHtml(QStringLiteral("<font color='blue'>@") + completion + QStringLiteral("</font>"));
    resetCharFormat();
    textCursor().insertText(QStringLiteral(" "));
    m_editingMentions = false;
}

QString TextEdit::mentionTag(const QString &html, const QString &name) const
{
    const QString tag = plainTag(name);
    return html.contains(tag) ? tag : sizedTag(name);
}

// Compares the exported HTML from before and after the deletion. A mention whose tag is missing
// afterwards is cut whole from the earlier HTML, which is then set again, and its id leaves the
// map. With only "@Ann" in the text and the cursor behind it, Backspace leaves "@An" and position
// 3; taking off the 3 of the name gives 0.
void TextEdit::deleteMentionAware(const std::function<void()> &deletion)
{
    m_editingMentions = true;
    QString before = toHtml();
    deletion();
    const QString after = toHtml();
    int position = textCursor().position();
    bool changed = false;
    for (auto it = m_mentions.begin(); it != m_mentions.end();) {
        const QString tag = mentionTag(before, it.value());
        if (!after.contains(tag)) {
            before.remove(tag);
            // The rest of the mention stood before the cursor.
            position -= it.value().size();
            it = m_mentions.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) {
        setHtml(before);
        QTextCursor cursor = textCursor();
        // characterCount includes the closing paragraph mark, so the last valid position is one
        // less.
        cursor.setPosition(qBound(0, position, document()->characterCount() - 1));
        setTextCursor(cursor);
        resetCharFormat();
    }
    m_editingMentions = false;
    // A mention deleted partly but not matched by its exported form (the
    // text had another size) still leaves the map.
    dropVanishedMentions();
}

// Joins neighbouring blue fragments, since another format may split one mention: "@A" and "nn"
// still give "@Ann". Any other colour, or a new block, starts the run afresh.
bool TextEdit::showsMention(const QString &name) const
{
    const QString wanted = QLatin1Char('@') + name;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QString run;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().foreground().color() == kMentionColour) {
                run += fragment.text();
                if (run.contains(wanted))
                    return true;
            } else {
                run.clear();
            }
        }
    }
    return false;
}

void TextEdit::dropVanishedMentions()
{
    if (m_editingMentions)
        return;
    for (auto it = m_mentions.begin(); it != m_mentions.end();) {
        if (showsMention(it.value()))
            ++it;
        else
            it = m_mentions.erase(it);
    }
}

void TextEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool sendKey = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (m_completer->popup()->isVisible()
        && (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab || sendKey)) {
        // Left unaccepted, these keys are for the completer: Return then picks a name instead of
        // sending.
        event->ignore();
        return;
    }
    if (event->modifiers() == Qt::ShiftModifier && key == Qt::Key_At) {
        openCandidateList();
        m_inputMethodAt = false;
        return;
    }
    if (key == Qt::Key_Backspace) {
        deleteMentionAware([this] {
            QTextCursor cursor = textCursor();
            if (cursor.hasSelection())
                cursor.removeSelectedText();
            else
                cursor.deletePreviousChar();
            setTextCursor(cursor);
        });
        return;
    }
    if (sendKey) {
        emit signal_inputfinished();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

bool TextEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the edit inserts the commit, so the flag is set while the "@" is
    // still on its way. Any other input-method event closes the list.
    if (watched == this && event->type() == QEvent::InputMethod) {
        auto *input = static_cast<QInputMethodEvent *>(event);
        if (input->commitString() == QLatin1String("@")) {
            openCandidateList();
            m_inputMethodAt = true;
        } else {
            m_completer->popup()->hide();
        }
    }
    return QTextBrowser::eventFilter(watched, event);
}

void TextEdit::focusInEvent(QFocusEvent *event)
{
    // insertCompletion ignores a pick while the completer serves another widget, so gaining focus
    // claims it back.
    m_completer->setWidget(this);
    QTextBrowser::focusInEvent(event);
}
