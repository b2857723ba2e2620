// The pages of the HR analysis tabs that come from the workspace's page
// table: the registered page of the key, or the empty state "暂无数据噢" while
// nobody registered one.
//
// GUI thread only.
#pragma once

#include <QString>

class QWidget;

namespace hrpages {

QWidget *tabPage(const QString &key, const QString &objectName, QWidget *parent);

} // namespace hrpages
