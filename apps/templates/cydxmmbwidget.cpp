/*
 * Builds a frameless modal dialog that picks a target category and sends one move request through
 * the shared template manager. setTemplate has to run first: it stores both ids and asks for the
 * category lists. The manager's announcement then refills the box, each entry carrying its
 * category id as item data, and the confirm slot reads that id back.
 */
#include <apps/templates/cydxmmbwidget.h>
#include <apps/templates/templateforms.h>

#include <data/projects/cxmmbmanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CYdxmmbWidget::CYdxmmbWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CYdxmmbWidget"));
    setFixedSize(600, 254);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    // These margins keep the child widgets 5 px off the edge, so what paintEvent draws there stays
    // visible.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);
    templateforms::addTitleBar(this, column, QStringLiteral("移动模板到"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 40, 20, 20);
    row->setSpacing(12);
    auto *label = new QLabel(QStringLiteral("请选择类目"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666;"));
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("comboBox"));
    m_box->setMinimumHeight(38);
    m_box->setStyleSheet(QStringLiteral("QComboBox{background: #f8f8fc; border: 1px solid #dbdbdb; "
                                        "border-radius: 2px; padding-left: 8px; font: 14px \"微软雅黑\";}"));
    row->addWidget(label);
    row->addWidget(m_box, 1);
    column->addLayout(row);
    column->addStretch();
    QPushButton *cancel = nullptr;
    templateforms::addButtonRow(this, column, &cancel, &m_ok);

    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ok, &QPushButton::clicked, this, &CYdxmmbWidget::onOkBtnClicked);
    connect(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblmlist, this,
        &CYdxmmbWidget::onResponseGetXmmbLmList);
}

void CYdxmmbWidget::setTemplate(qint64 templateId, qint64 categoryId)
{
    // Both ids are stored before the request, because the refill it leads to filters by
    // m_categoryId.
    m_templateId = templateId;
    m_categoryId = categoryId;
    CXmmbManager::instance()->requestGetXmmbGrmbLmList();
}

void CYdxmmbWidget::onResponseGetXmmbLmList()
{
    // A refill loses the user's choice: the box is emptied, and QComboBox makes the first entry
    // added to an empty box current.
    m_box->clear();
    for (const TemplateCategoryInfo &category : CXmmbManager::instance()->templateCategories().personal) {
        if (category.id != m_categoryId)
            m_box->addItem(category.name, qlonglong(category.id));
    }
}

void CYdxmmbWidget::onOkBtnClicked()
{
    // An empty box gives an invalid QVariant, which converts to 0; the tip then shows and the
    // dialog stays open.
    const qint64 target = m_box->currentData(Qt::UserRole).toLongLong();
    if (target == 0) {
        CTools::showTip(QStringLiteral("请选择类目"));
        return;
    }
    CXmmbManager::instance()->requestEditXmmbLm(m_templateId, target);
    close();
}

void CYdxmmbWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintShadowFrame(this, QColor(0, 0, 0));
}
