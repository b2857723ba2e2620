// A list row whose invisible text is its sort key, compared in the user's
// locale as QListWidget::sortItems does, but through a collation key made
// once per text: sorting 10,000 rows then costs no locale comparison each.
//
// GUI thread only.
#pragma once

#include <QCollatorSortKey>
#include <QListWidgetItem>

#include <optional>

class SortKeyItem : public QListWidgetItem
{
public:
    explicit SortKeyItem(const QString &key = QString());

    // Sets the item's text and its collation key.
    void setSortText(const QString &key);

    bool operator<(const QListWidgetItem &other) const override;

private:
    std::optional<QCollatorSortKey> m_key;
};
