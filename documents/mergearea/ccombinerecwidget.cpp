/*
 * Builds the merge-area dialog in code and connects it to the document hub. Setting a project
 * sends a request for its merge records and at once shows whatever the cache already holds; the
 * hub's answer rebuilds the list through the same explorer call. Clicks on the list's operations
 * arrive as numeric codes and act on the selected documents, by a download or by opening the
 * dialog that does the work.
 */
#include "ccombinerecwidget.h"

#include "ccombineexplorerwidget.h"

#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/documenthelpers.h>
#include <documents/cversionwidget.h>
#include <documents/docsavehelpers.h>
#include <documents/drive/csendfilewidget.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The merge area's own list kind: its rules offer no operation.
constexpr int kMergeAreaKind = 6;
// These values must equal the codes the list emits with signal_clicked, since onBtnClicked
// switches on them directly.
enum Operation { Download = 0, Versions = 4, Share = 5, SendToMain = 6 };

} // namespace

CCombineRecWidget::CCombineRecWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CCombineRecWidget"));
    resize(700, 458);
    // Application modal: the program's other windows take no input while the dialog is open.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("widget"));
    title->setGeometry(0, 0, 700, 38);
    title->setFixedHeight(38);
    // A style sheet reaches a plain widget's background dependably with this attribute set.
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(QStringLiteral("QWidget#widget\n{\n\tborder-bottom: 1px solid "
                                        "#dbdbdb;\n\tbackground-color: rgb(255, 255, 255);\n}\n"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setSpacing(6);
    titleRow->setContentsMargins(20, 0, 20, 0);
    auto *label = new QLabel(QStringLiteral("文档合并区"), title);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);\nfont: 12pt \"微软雅黑\";"));
    titleRow->addWidget(label);
    titleRow->addStretch(1);
    auto *close = new QPushButton(title);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setMinimumSize(24, 24);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        dialogframe::pictureButtonStyle(QStringLiteral(":/style/blue/index/index_header_close.png"),
            QStringLiteral(":/style/blue/index/index_header_close_hover.png"), 24));
    titleRow->addWidget(close);

    m_explorer = new CCombineExplorerWidget(this);
    m_explorer->setObjectName(QStringLiteral("explorerWidget"));
    m_explorer->setGeometry(20, 58, 661, 380);
    // The kind is set before any project is loaded, so the first rows already appear under the
    // merge area's rules.
    m_explorer->setDocKind(kMergeAreaKind);
    m_explorer->setHeaderLabels(
        {QStringLiteral("大小"), QStringLiteral("时间"), QStringLiteral("合并人")}, true);
    m_explorer->setTitleBarStyle(QStringLiteral(
        "QWidget#titleBarWidget{border:1px solid #dbdbdb;}QWidget{background-color: rgb(248, 248, 248);}"));
    m_explorer->setListBarStyle(QStringLiteral(
        "QWidget#listBarWidget{border-color: rgb(0, 255, 255);border:1px solid #dbdbdb;\tborder-top:0px;}"));

    // The column titles in the look of the name column's title.
    for (int n = 0; n < 3; ++n) {
        // The labels are found by object name, label_0 to label_2, one for each of the three
        // titles given above. A name that is not found is skipped. A fourth title would need a
        // higher loop limit.
        if (auto *header = m_explorer->findChild<QLabel *>(QStringLiteral("label_%1").arg(n)))
            header->setStyleSheet(
                QStringLiteral("QLabel{border:none;font:12px \"微软雅黑\";color:#666666;}"));
    }

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectcombinedoc, this,
        &CCombineRecWidget::onResponseGetProjectCombineDoc);
    connect(m_explorer, &CExplorerWidget::signal_clicked, this, &CCombineRecWidget::onBtnClicked);
}

void CCombineRecWidget::setProjectId(qint64 projectId)
{
    // The id is stored before the request, because the answer's handler compares against it.
    m_projectId = projectId;
    CDocumentCenter::instance()->requestMergeRecords(0, projectId);
    // Shows the cached records without waiting. When the answer comes, the same call runs again
    // and replaces these rows.
    m_explorer->setProjectId(projectId);
}

void CCombineRecWidget::onResponseGetProjectCombineDoc(qlonglong projectId)
{
    // The hub is shared, so answers for other projects arrive here too. Without this test another
    // project's records would replace the ones shown.
    if (projectId == m_projectId)
        m_explorer->setProjectId(projectId);
}

void CCombineRecWidget::onBtnClicked(int operation)
{
    QPoint top;
    QList<qint64> ids;
    // Fills both the position and the ids; the position is not used here.
    m_explorer->selectedIds(top, ids);
    if (ids.isEmpty())
        return;
    switch (operation) {
    case Download: {
        // An empty path means no folder was chosen, and then nothing is downloaded.
        const QString path = askDownloadSavePath(this, ids);
        if (!path.isEmpty())
            downloadDocuments(ids, path, QPoint(-1, -1), CDocumentCenter::instance());
        break;
    }
    case Versions:
        // Versions belong to one document, so with several selected the first id is taken. The
        // list is known not to be empty at this point.
        if (auto *versions = static_cast<CVersionWidget *>(
                ShowWidgetByName<CVersionWidget>(QStringLiteral("CVersionWidget"), QStringLiteral("版本"))))
            versions->setArcId(ids.first(), 0);
        break;
    case Share:
    case SendToMain:
        if (auto *send = static_cast<CSendFileWidget *>(ShowWidgetByName<CSendFileWidget>(
                QStringLiteral("CSendFileWidget"), QStringLiteral("审核")))) {
            // Both operations share one dialog and differ in its mode: Share gives 1, SendToMain
            // gives 0.
            send->setMode(operation == Share ? 1 : 0);
            send->setDocumentIds(ids);
        }
        break;
    default:
        break;
    }
}

void CCombineRecWidget::onShowFolder(qlonglong id)
{
    DocumentNode node;
    // Type 0 is a folder, which the editor cannot open. An id the hub does not know is ignored as
    // well.
    if (CDocumentCenter::instance()->findFile(id, node, false) && node.record.atype != 0)
        openOfficeEdit(id);
}
