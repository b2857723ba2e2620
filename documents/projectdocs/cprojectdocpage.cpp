#include <documents/projectdocs/cprojectdocpage.h>

#include <core/iconhelpers.h>
#include <data/cdocumentcenter.h>

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDocumentIdRole = Qt::UserRole + 1;
constexpr int kPageSize = 30;

enum Shown { Loading = 0, Documents = 1, NoDocuments = 2 };

QLabel *stateLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#999999;font:14px \"微软雅黑\";background:#ffffff;"));
    return label;
}

} // namespace

CProjectDocPage::CProjectDocPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectDocPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_stack->addWidget(stateLabel(QStringLiteral("正在加载..."), m_stack));
    m_list = new QListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listDocuments"));
    m_list->setIconSize(QSize(24, 24));
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{border:0px;background:#ffffff;font:14px \"微软雅黑\";color:#333333;}"
        "QListWidget::item{height:48px;border-bottom:1px solid #eeeeee;padding-left:20px;}"
        "QListWidget::item:hover{background:#F0FAFF;}QListWidget::item:selected{background:#e6f4ff;"
        "color:#333333;}"));
    m_stack->addWidget(m_list);
    m_stack->addWidget(stateLabel(QStringLiteral("暂无文件"), m_stack));
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectdoc, this,
        &CProjectDocPage::onResponseGetProjectDoc);
}

int CProjectDocPage::shownState() const
{
    return m_stack->currentIndex();
}

void CProjectDocPage::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    m_wantedDocument = 0;
    m_list->clear();
    request();
}

void CProjectDocPage::loadProjectDocuments(qint64 documentId)
{
    m_wantedDocument = documentId;
    request();
}

void CProjectDocPage::request()
{
    m_stack->setCurrentIndex(Loading);
    if (m_projectId > 0)
        CDocumentCenter::instance()->requestProjectFolderDocuments(
            kProjectKind, m_projectId, 0, 0, kPageSize);
}

void CProjectDocPage::onResponseGetProjectDoc(qlonglong id)
{
    // A page of a project's top level names the top (0); other answers name
    // the project or a folder.
    if (m_projectId <= 0 || (id != 0 && id != m_projectId))
        return;
    QList<DocumentNode> nodes;
    if (!CDocumentCenter::instance()->projectChildren(m_projectId, nodes))
        return;
    m_list->clear();
    for (const DocumentNode &node : qAsConst(nodes)) {
        const DocumentRecord &record = node.record;
        auto *row
            = new QListWidgetItem(QIcon(QStringLiteral(":") + fileTypeIcon(record.atype)), record.title);
        row->setData(kDocumentIdRole, record.id);
        row->setToolTip(record.createDate.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        m_list->addItem(row);
        if (record.id == m_wantedDocument)
            m_list->setCurrentItem(row);
    }
    m_stack->setCurrentIndex(nodes.isEmpty() ? NoDocuments : Documents);
}
