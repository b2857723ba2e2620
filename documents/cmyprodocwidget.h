// CMyProDocWidget: the "我的项目" tab of the copy-to dialog and the
// cloud-file chooser: the user's projects, each with its folders marked for
// the tree (showType 2); a project the user may not enter is refused with a
// tip. The rest is CDocTreeTab. GUI thread only.
#pragma once

#include "cdoctreetab.h"

#include <memory>

namespace Ui {
class CMyProDocWidget;
}

class CMyProDocWidget : public CDocTreeTab
{
    Q_OBJECT
public:
    explicit CMyProDocWidget(QWidget *parent = nullptr);
    ~CMyProDocWidget() override;

    // Stored for the template page that sets it; no listing reads it.
    void setProjectTabOption(bool on) { m_projectTabOption = on; }
    bool projectTabOption() const { return m_projectTabOption; }

protected:
    void requestTree() override;
    int treeRequestKind() const override;
    bool acceptsChild(const DocumentRecord &entry, const DocumentRecord &child) const override;
    QString treePicture(const DocumentRecord &entry, bool child) const override;
    bool hasAccessCheck() const override { return true; }

private:
    std::unique_ptr<Ui::CMyProDocWidget> ui;
    bool m_projectTabOption = false;
};
