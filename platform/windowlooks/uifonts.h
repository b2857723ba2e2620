// The families the client's text is drawn with.
//
// Every style sheet names one family, "微软雅黑", which Linux desktops do not
// have. Left to the system, a name mixing scripts is drawn by three fonts: the
// default sans font for Latin letters (thinner and lighter than the Chinese
// beside them), a CJK font for Chinese, and for emoji whatever font has them
// (the default sans font draws some as grey outlines; where no font has one,
// an empty box). install() maps the family once for the application to the
// first CJK font of the machine, which draws Latin and Chinese alike, then to
// a colour emoji font, and makes it the application's font. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace uifonts {

// "微软雅黑", the family the style sheets name.
QString styleFamily();

// The colour emoji families looked for, in order of preference.
QStringList emojiFamilies();

// The installed families the style family falls back to, in order: the first
// installed CJK family, then the first installed colour emoji family. Empty
// when the machine has neither.
QStringList fallbackFamilies();

// Sets the substitution of the style family and the application's font to
// that family; once at start, before any text is laid out (fonts already in
// use keep what they were drawn with). Calling it again sets the same list.
void install();

// Takes the substitution away again (tests restore the system's choice).
void removeFallbacks();

} // namespace uifonts
