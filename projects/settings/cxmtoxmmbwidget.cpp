/*
 * Builds a modal form and turns it into one request to the templates manager. setProjectId stores
 * the project and asks for the category list; the manager's signal then runs
 * onResponseGetXmmbLmList, which reads the list from the manager and fills the combo box. The
 * confirm slot takes the name from the line edit and the category id from the current combo entry,
 * so the id stored with each entry is what links the two steps. The project is to be set before
 * the user confirms, as that id goes into the request.
 */
#include <projects/settings/cxmtoxmmbwidget.h>

#include <projects/looks/dialoglooks.h>
#include <projects/settings/settingslooks.h>

#include <data/projects/cxmmbmanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CXmToXmmbWidget::CXmToXmmbWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CXmToXmmbWidget"));
    resize(600, 300);
    setMaximumWidth(600);
    setFixedHeight(300);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);
    outer->addWidget(dialoglooks::titleBar(this, QStringLiteral("生成模板")));
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(75, 30, 75, 0);
    column->setSpacing(20);
    outer->addWidget(body, 1);
    auto *hint
        = new QLabel(QStringLiteral("您即将以该项目的任务结构生成模板，请输入新的模板名，并选择类目"), body);
    hint->setObjectName(QStringLiteral("label_3"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color:#999999;font:14px;"));
    column->addWidget(hint);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("请输入新的模板名"), body));
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("mbmcLineEdit"));
    // The maximum and the minimum height are both 34, which fixes the height, while the width may
    // still shrink below 306.
    m_name->setMaximumSize(306, 34);
    m_name->setMinimumHeight(34);
    m_name->setPlaceholderText(QStringLiteral("请输入模板名称"));
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit{border:1px solid #dbdbdb;}QLineEdit:hover{border:1px solid #409cf2;}"));
    nameRow->addWidget(m_name);
    column->addLayout(nameRow);
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(new QLabel(QStringLiteral("请选择类目"), body));
    m_categories = new QComboBox(body);
    m_categories->setObjectName(QStringLiteral("comboBox"));
    m_categories->setMinimumSize(306, 38);
    m_categories->setStyleSheet(
        QStringLiteral("QComboBox{background:#f8f8fc;border:1px solid #dbdbdb;padding-left:8px;}"
                       "QComboBox::drop-down{width:30px;border:0px;}"
                       "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
                       "QComboBox::down-arrow:hover{image:url(:/style/blue/signin/drop_down_icon.png);}"
                       "QComboBox QAbstractItemView::item{height:50px;}"));
    classRow->addWidget(m_categories);
    column->addLayout(classRow);
    column->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 40);
    buttons->addStretch();
    QPushButton *cancel = projectsettings::button(body, "cancelBtn", QStringLiteral("取消"), false);
    QPushButton *ok = projectsettings::button(body, "okBtn", QStringLiteral("确定"), true);
    buttons->addWidget(cancel);
    buttons->addSpacing(15);
    buttons->addWidget(ok);
    buttons->addStretch();
    column->addLayout(buttons);

    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &CXmToXmmbWidget::onOkBtnClicked);
    // Connected here, before setProjectId can send the request, so that no answer is missed. The
    // signal only says that the list changed; the slot fetches the content itself.
    connect(CXmmbManager::instance(), &CXmmbManager::signal_getxmmblmlist, this,
        &CXmToXmmbWidget::onResponseGetXmmbLmList);
}

void CXmToXmmbWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    CXmmbManager::instance()->requestGetXmmbGrmbLmList();
}

void CXmToXmmbWidget::onResponseGetXmmbLmList()
{
    const QList<TemplateCategoryInfo> &personal = CXmmbManager::instance()->templateCategories().personal;
    if (personal.isEmpty()) {
        // One default category, asked for once.
        if (!m_askedDefault) {
            // Set before the request goes out: another empty list may arrive before the new
            // category exists, and would otherwise ask for a second one. The combo box is filled
            // when a later signal finds the list no longer empty.
            m_askedDefault = true;
            CXmmbManager::instance()->requestAddXmmbClass(QStringLiteral("我的模板"));
        }
        return;
    }
    // The list is the manager's whole list each time: shown once per id.
    for (const TemplateCategoryInfo &category : personal) {
        // findData gives -1 for an id not yet in the box. With 5 and 8 shown, a list of 5, 8, 9
        // adds only 9, and the user's current choice is kept.
        if (m_categories->findData(qlonglong(category.id)) < 0)
            m_categories->addItem(QIcon(), category.name, qlonglong(category.id));
    }
}

void CXmToXmmbWidget::onOkBtnClicked()
{
    // Trimmed first, so a name of blanks counts as empty and the request carries no outer spaces.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        CTools::showTip(QStringLiteral("请输入模板名称"));
        return;
    }
    // An empty combo box yields an invalid variant, which converts to 0; that is why 0 stands for
    // no category.
    const qint64 classId = m_categories->currentData().toLongLong();
    if (classId == 0) {
        CTools::showTip(QStringLiteral("请选择类目"));
        return;
    }
    CXmmbManager::instance()->requestXmToXmmb(m_projectId, name, classId);
    close();
}

void CXmToXmmbWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintShadowFrame(this, Qt::black);
}
