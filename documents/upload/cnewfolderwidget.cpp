#include "cnewfolderwidget.h"
#include "ui_cnewfolderwidget.h"

#include <data/dataconstants.h>
#include <data/documents/cdocumentcenter.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {

// Waits, beyond the dialog's life, for the hub's answer to a new folder in
// one parent and tells the user by a tip, then goes. A request that got no
// answer at all has been reported by the web service; its waiter goes with
// the next answer for that parent, which it tells like the new waiter does.
class FolderCreatedTip : public QObject
{
public:
    explicit FolderCreatedTip(qint64 parentId)
        : QObject(QCoreApplication::instance())
        , m_parentId(parentId)
    {
        connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_createfolder, this,
            [this](qlonglong parentId, bool ok, const QString &message) {
                if (parentId != m_parentId)
                    return;
                if (ok)
                    CTools::showTip(QStringLiteral("新建文件夹成功"));
                else
                    CTools::showTip(message.isEmpty() ? QStringLiteral("新建文件夹失败") : message);
                deleteLater();
            });
    }

private:
    qint64 m_parentId;
};

} // namespace

CNewFolderWidget::CNewFolderWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CNewFolderWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    // Characters a file name must not hold; the field drops the backslash key too.
    ui->lineEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^*?:<>|/^! %&'\\\\]*")), ui->lineEdit));
    keepWholeCharacters(ui->lineEdit);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnImport, &QPushButton::clicked, this, &CNewFolderWidget::onCreateClicked);
    ui->lineEdit->setFocus();
}

CNewFolderWidget::~CNewFolderWidget() = default;

void CNewFolderWidget::setup(const QString &fileType, qint64 taskId, qint64 parentId, const QString &rootName)
{
    m_fileType = fileType;
    m_taskId = taskId;
    m_parentId = parentId;
    if (!fileType.isEmpty()) {
        ui->label->setText(QStringLiteral("新建文件"));
        ui->lineEdit->setPlaceholderText(QStringLiteral("  请输入文件名称"));
    }
    QList<QPair<qint64, QString>> entries;
    if (!CDocumentCenter::instance()->folderPathEntries(parentId, entries) || entries.isEmpty())
        return;
    QList<DirPathNode> path;
    for (const auto &entry : qAsConst(entries))
        path.append(DirPathNode {entry.second, entry.first});
    path.first().name = rootName;
    ui->pathWidget->setPath(path, ui->lineEdit->width() - 10);
}

void CNewFolderWidget::keyPressEvent(QKeyEvent *event)
{
    // Every other key stops here, so that Escape does not close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onCreateClicked();
}

void CNewFolderWidget::onCreateClicked()
{
    const QString name = ui->lineEdit->text().trimmed();
    if (name.isEmpty()) {
        CTools::showTip(
            m_fileType.isEmpty() ? QStringLiteral("文件夹名称不能为空") : QStringLiteral("文件名称不能为空"));
        return;
    }
    if (m_fileType.isEmpty())
        createFolder(name);
    else
        createFile(name);
    close();
}

void CNewFolderWidget::createFile(const QString &name)
{
    NewFileRequest request;
    request.taskId = m_taskId;
    request.parentId = m_parentId;
    request.title = name;
    request.arcType = m_fileType;
    CDocumentCenter::instance()->createTypedFolder(0, request);
}

// In the project's documents when the dialog names a project, else in the drive.
void CNewFolderWidget::createFolder(const QString &name)
{
    NewFolderRequest request;
    request.parentId = m_parentId;
    request.name = name;
    int kind = 0;
    if (m_taskId != 0) {
        request.taskId = m_taskId;
    } else {
        kind = 1;
        request.ownerType = kMyDriveOwnerType;
    }
    new FolderCreatedTip(m_parentId);
    CDocumentCenter::instance()->createFolder(kind, request);
}
