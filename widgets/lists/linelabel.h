// The size hints of a label of one line of plain text, found with one
// measure of its text. QLabel measures its text three times whenever it is
// asked for a hint after a change of text (for its size, and for the
// height and the width of its minimum), which a kept row widget refilled
// for another row pays for every label of the row: on a long list's scroll
// that measuring was the greater part of a refill. For one unwrapped line
// the three measures agree, so one does; the hints are the ones QLabel
// gives (a case compares them), and a label that is not such a line (a
// picture, rich text, wrapped or selectable text, a buddy, no text) gets
// QLabel's own.
//
// GUI thread only.
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

// The hints of one label, kept until what they depend on changes.
class LineLabelHint
{
public:
    // The label's size hint (it equals its minimum size hint for one line),
    // or an invalid size when it is not one line of plain text.
    QSize of(const QLabel *label);

    // The hint as QLabel would compute it, measured now (no keeping).
    static QSize measure(const QLabel *label);

private:
    QString m_text;
    QFont m_font;
    QMargins m_margins;
    QSize m_minimum;
    int m_margin = 0;
    int m_indent = 0;
    int m_frame = 0;
    Qt::Alignment m_alignment;
    QSize m_hint;
};

// A QLabel for a cell of a row: the same label, its hints measured once.
class CLineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CLineLabel(QWidget *parent = nullptr);
    explicit CLineLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    mutable LineLabelHint m_hint;
};
