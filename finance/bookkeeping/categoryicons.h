// The pictures of the expense categories, chosen by a category's alias:
// the small icon of a category row, and the two images (plain and checked)
// of a category button in the entry editor's picker. An alias without a
// picture of its own takes the generic one. Paths are relative to the
// resource root (":" + path).
#pragma once

#include <QString>

namespace categoryicons {

QString rowIcon(const QString &alias);
QString buttonImage(const QString &alias, bool checked);

} // namespace categoryicons
