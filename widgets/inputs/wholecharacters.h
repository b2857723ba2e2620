// Length limits count UTF-16 units, and a character outside the basic plane
// (an emoji, a rare Chinese character such as 𠀀) takes two of them. Cut at
// the limit, such a character would leave its first half behind, and the
// half is saved or sent as a broken name. These helpers cut between whole
// characters instead.
//
// Threads: GUI thread for keepWholeCharacters; the text functions are pure.
#pragma once

class QLineEdit;
class QString;

// Makes box drop any half character that its length limit (or a paste, or
// setText) would leave in it, keeping every whole character that fits. A
// validator the box already has keeps its rule: it judges the text after
// the halves are gone. Call it after the box's own setValidator; a later
// setValidator replaces it.
void keepWholeCharacters(QLineEdit *box);

// at, or one less when at falls between the two halves of a character.
int wholeCharacterBoundary(const QString &text, int at);

// The first n units of text without a half character at the end.
QString wholeCharactersLeft(const QString &text, int n);
