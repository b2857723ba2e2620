// CNewFolderWidget: the small modal dialog that asks for the name of a new
// folder, or of a new online Office file ("docx", "xlsx"), shows where it
// will go and hands the creation to the document hub. It closes as soon as
// the request is sent; the hub's listeners show the new entry. For a folder
// the outcome is told by a tip once the hub has the service's answer:
// "新建文件夹成功", or the service's refusal.
//
// The name field refuses the characters that are unsafe in a file name and
// keeps Return and Enter for itself, so only the confirm button creates.
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <memory>

namespace Ui {
class CNewFolderWidget;
}

class CNewFolderWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kMyDriveOwnerType = 10000003;

    explicit CNewFolderWidget(QWidget *parent = nullptr);
    ~CNewFolderWidget() override;

    // fileType empty: a folder; taskId 0: the member's own drive.
    void setup(const QString &fileType, qint64 taskId, qint64 parentId, const QString &rootName);

public slots:
    void onCreateClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createFile(const QString &name);
    void createFolder(const QString &name);

    std::unique_ptr<Ui::CNewFolderWidget> ui;
    qint64 m_taskId = 0;
    qint64 m_parentId = 0;
    QString m_fileType;
};
