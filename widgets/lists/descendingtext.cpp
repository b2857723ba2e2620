#include <widgets/lists/descendingtext.h>

#include <QListWidgetItem>

#include <algorithm>

namespace descendingtext {

QVector<QPair<QString, QListWidgetItem *>> sorted(const QList<QListWidgetItem *> &items)
{
    QVector<QPair<QString, QListWidgetItem *>> byText;
    byText.reserve(items.size());
    for (QListWidgetItem *item : items)
        byText.append({item->text(), item});
    std::stable_sort(byText.begin(), byText.end(),
        [](const QPair<QString, QListWidgetItem *> &a, const QPair<QString, QListWidgetItem *> &b) {
            return a.first > b.first;
        });
    return byText;
}

} // namespace descendingtext
