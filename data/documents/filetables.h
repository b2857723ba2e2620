// Process-wide tables of small codes: which file types can be previewed, the
// bookkeeping category icons and entry-kind captions and colours, and the
// video player's two slider style sheets. Built at load, never changed,
// readable from any thread. Resource paths are stored without the leading
// colon; their readers make them resource paths.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace filetables {

// File-type codes that open in the preview: {0, 2, 3, 4, 5, 6, 7, 9, 10, 12}.
const QSet<int> &previewableFileTypes();
bool isPreviewableFileType(int fileType);

// Category code ("" "TE" "HE" "EF" "FAB" "AC") -> icon path in the category list.
const QHash<QString, QString> &expenseCategoryIcons();
// Category code (normal) or code + "_checked" (chosen) -> button image path.
const QHash<QString, QString> &expenseTypeIcons();
// "T00003" "支出", "T00004" "收入", "T00005" "合同金额".
const QHash<QString, QString> &accountEntryKindNames();
// The colour of an entry's amount: red for spending, green for income, blue otherwise.
QString accountEntryAmountColor(const QString &kind);

// The player's progress slider with its handle (controls shown) and without it.
const QString &playerSliderStyleFull();
const QString &playerSliderStyleBare();

} // namespace filetables
