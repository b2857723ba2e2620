// CMyTeamsWidget: the "我的公司" tab of the copy-to dialog and the
// cloud-file chooser: the user's companies, their projects and, under each
// project the user belongs to, its folders marked for the tree. Every row
// opens. The rest is CDocTreeTab. GUI thread only.
#pragma once

#include "cdoctreetab.h"

#include <memory>

namespace Ui {
class CMyTeamsWidget;
}

class CMyTeamsWidget : public CDocTreeTab
{
    Q_OBJECT
public:
    // The hub keeps the companies under this id.
    static constexpr qint64 kTreeTopId = 1;

    explicit CMyTeamsWidget(QWidget *parent = nullptr);
    ~CMyTeamsWidget() override;

protected:
    void requestTree() override;
    int treeRequestKind() const override;
    bool acceptsChild(const DocumentRecord &entry, const DocumentRecord &child) const override;
    QString treePicture(const DocumentRecord &entry, bool child) const override;
    bool hasAccessCheck() const override { return false; }

private:
    std::unique_ptr<Ui::CMyTeamsWidget> ui;
};
