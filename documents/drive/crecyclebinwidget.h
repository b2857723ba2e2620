// CRecycleBinWidget: the recycle bin dialog of the drive (owner 0, list kind
// 12), a project (13) or a company (14): the title bar with "清空回收站" and
// the table of deleted documents. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <memory>

namespace Ui {
class CRecycleBinWidget;
}
class CRecycleBinTableWidget;

class CRecycleBinWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CRecycleBinWidget(QWidget *parent = nullptr);
    ~CRecycleBinWidget() override;

    void setScope(qint64 ownerId, int listKind);
    void setAdminFlag(bool admin);
    CRecycleBinTableWidget *table() const;

private slots:
    void onBtClearClicked();
    void onClearRecycleBin();

private:
    std::unique_ptr<Ui::CRecycleBinWidget> ui;
    qint64 m_ownerId = 0;
};
