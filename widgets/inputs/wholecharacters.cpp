/*
 * Keeps surrogate pairs intact in two ways: a validator wrapped round a line edit's own one cleans
 * the text it is given, and two pure functions move a cut position off the middle of a pair.
 */
#include "wholecharacters.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// Removes every unpaired surrogate (what a cut or a stray key leaves) and
// then asks the box's own validator, if it had one, about what remains.
class WholeCharacters : public QValidator
{
public:
    WholeCharacters(const QValidator *own, QObject *parent)
        : QValidator(parent)
        , m_own(own)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        for (int at = 0; at < input.size();) {
            if (input.at(at).isHighSurrogate() && at + 1 < input.size()
                && input.at(at + 1).isLowSurrogate()) {
                at += 2;
            } else if (input.at(at).isSurrogate()) {
                // After a removal at stays put, because the next unit slides into its place; pos
                // moves back only when the removed half stood before the cursor.
                input.remove(at, 1);
                if (pos > at)
                    --pos;
            } else {
                ++at;
            }
        }
        return m_own ? m_own->validate(input, pos) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        if (m_own)
            m_own->fixup(input);
    }

private:
    // A guarded pointer: once the box's earlier validator is destroyed, validate accepts whatever
    // remains.
    QPointer<const QValidator> m_own;
};

} // namespace

void keepWholeCharacters(QLineEdit *box)
{
    const QValidator *own = box->validator();
    if (dynamic_cast<const WholeCharacters *>(own))
        return;
    box->setValidator(new WholeCharacters(own, box));
}

int wholeCharacterBoundary(const QString &text, int at)
{
    // In "a" followed by an emoji, three units, 2 falls inside the pair and becomes 1; 0 and the
    // full length pass unchanged.
    if (at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate())
        return at - 1;
    return at;
}

QString wholeCharactersLeft(const QString &text, int n)
{
    return text.left(wholeCharacterBoundary(text, n));
}
