/*
 * Builds the copy dialog and turns its choices into one ProjectCopy request. setProjectId starts
 * the work: it asks what the project holds, loads its record and, for a top-level project,
 * requests the list behind the company choices. The answers come later as signals of the shared
 * managers, so each slot first checks that they matter to this dialog.
 * m_project.summaryBean.parentId decides the owner part throughout: zero lets the user choose, any
 * other value shows the parent and sends no owner.
 */
#include <projects/settings/cfzxmwidget.h>

#include <projects/looks/dialoglooks.h>
#include <projects/settings/settingslooks.h>

#include <core/methodtype.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace projectsettings;

namespace {

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;"));
    return label;
}

} // namespace

CFzxmWidget::CFzxmWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CFzxmWidget"));
    resize(600, 584);
    setStyleSheet(QStringLiteral("QRadioButton,QCheckBox{font:14px \"微软雅黑\";color:#333333;}"
                                 "QCheckBox:disabled{color: rgb(188, 188, 188);}"
                                 "QScrollArea,QScrollArea > QWidget > QWidget{background:#ffffff;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(dialoglooks::titleBar(this, QStringLiteral("复制项目")));
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(20);
    outer->addWidget(body, 1);

    auto *nameRow = new QHBoxLayout;
    auto *star = new QLabel(QStringLiteral("*"), body);
    star->setMaximumWidth(10);
    star->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    nameRow->addWidget(star);
    nameRow->addWidget(caption(body, QStringLiteral("新项目名称")), 1);
    column->addLayout(nameRow);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("nameLineEdit"));
    m_name->setMinimumHeight(38);
    // The limit counts UTF-16 units, so an emoji outside the basic plane uses two of the 60.
    m_name->setMaxLength(60);
    keepWholeCharacters(m_name);
    m_name->setPlaceholderText(QStringLiteral("请输入项目名称"));
    m_name->setStyleSheet(QStringLiteral("border:1px solid #dbdbdb;padding-left:8px;"));
    column->addWidget(m_name);

    auto *ownerRow = new QHBoxLayout;
    auto *ownerCaption = caption(body, QStringLiteral("项目所属："));
    ownerRow->addWidget(ownerCaption, 0, Qt::AlignTop);
    auto *scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *owners = new QWidget(scroll);
    m_ownerLayout = new QVBoxLayout(owners);
    m_ownerLayout->setContentsMargins(0, 0, 0, 0);
    m_ownerLayout->setSpacing(16);
    m_personal = new QRadioButton(QStringLiteral("个人项目"), owners);
    m_personal->setObjectName(QStringLiteral("radioButton"));
    // Checked from the start, so a top-level copy has an owner even if no company is ever listed.
    m_personal->setChecked(true);
    m_ownerLayout->addWidget(m_personal);
    m_parentLabel = new QLabel(QStringLiteral("父项目"), owners);
    m_parentLabel->setObjectName(QStringLiteral("zxmsslabel"));
    m_parentLabel->hide();
    m_ownerLayout->addWidget(m_parentLabel);
    m_ownerLayout->addStretch();
    scroll->setWidget(owners);
    ownerRow->addWidget(scroll, 1);
    column->addLayout(ownerRow, 1);
    m_companies = new CompanyChoices(owners, m_ownerLayout);

    auto *contentRow = new QHBoxLayout;
    auto *contentCaption = caption(body, QStringLiteral("复制内容："));
    contentCaption->setMaximumWidth(80);
    contentRow->addWidget(contentCaption);
    m_groups = new QCheckBox(QStringLiteral("任务组"), body);
    m_groups->setObjectName(QStringLiteral("rwjhCheckBox"));
    m_files = new QCheckBox(QStringLiteral("文件"), body);
    m_files->setObjectName(QStringLiteral("wjCheckBox"));
    m_members = new QCheckBox(QStringLiteral("成员"), body);
    m_members->setObjectName(QStringLiteral("cyCheckBox"));
    // Everything is copied by default; onResponseCopyProject only takes options away.
    for (QCheckBox *box : {m_groups, m_files, m_members}) {
        box->setChecked(true);
        contentRow->addWidget(box);
    }
    contentRow->addStretch();
    column->addLayout(contentRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *cancel = button(body, "btnCancel", QStringLiteral("取消"), false);
    QPushButton *ok = button(body, "btnOk", QStringLiteral("复制"), true);
    buttons->addWidget(cancel);
    buttons->addSpacing(20);
    buttons->addWidget(ok);
    buttons->addStretch();
    column->addLayout(buttons);

    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &CFzxmWidget::onBtnOkClicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CFzxmWidget::onResponseGetProjects);
    connect(CProjectManager::instance(), &CProjectManager::signal_copyContents, this,
        &CFzxmWidget::onResponseCopyProject);
}

CFzxmWidget::~CFzxmWidget()
{
    // Done in the destructor's body, while the child widgets and the layout it was given still
    // exist; QWidget deletes those afterwards.
    delete m_companies;
}

QList<QRadioButton *> CFzxmWidget::companyButtons() const
{
    return m_companies->buttons();
}

QRadioButton *CFzxmWidget::companyButton(qint64 companyId) const
{
    return m_companies->button(companyId);
}

void CFzxmWidget::setProjectId(qint64 projectId)
{
    // Setting the same id again sends no second query and keeps the name already typed. Zero is
    // the initial id, so passing it first does nothing.
    if (projectId == m_projectId)
        return;
    // Stored before the query, because onResponseCopyProject compares the answer's id with it.
    m_projectId = projectId;
    CProjectManager::instance()->QueryCopyProject(projectId);
    if (!CProjectManager::instance()->projectById(m_project, projectId, false))
        return;
    m_name->clear();
    const qint64 parentId = m_project.summaryBean.parentId;
    // A top-level project can go to a company, so the list is requested here and the buttons are
    // added in onResponseGetProjects.
    if (parentId == 0) {
        CTeamManager::instance()->GetProjects(0, 999);
        return;
    }
    TaskBo parent;
    if (!CProjectManager::instance()->projectById(parent, parentId, false))
        return;
    // A sub-project's copy has no owner to choose, so the parent's title takes the place of the
    // personal button.
    m_personal->hide();
    m_parentLabel->show();
    m_parentLabel->setText(parent.summaryBean.title);
}

void CFzxmWidget::onResponseGetProjects()
{
    // The manager is shared, so this signal can also answer a request made elsewhere; a
    // sub-project must not gain company buttons from it.
    if (m_project.summaryBean.parentId != 0)
        return;
    m_companies->addCompanies();
}

void CFzxmWidget::onResponseCopyProject(qlonglong projectId, bool ok, int fileCount, int groupCount)
{
    // A failed answer leaves the boxes as they are, so the user can still choose.
    if (!ok || projectId != m_projectId)
        return;
    // Unchecking matters as well as disabling, since a disabled box still reports isChecked() to
    // onBtnOkClicked. With 0 files and 3 groups, files is cleared and greyed while groups stays as
    // it was. No count comes for members, so that box is left alone.
    if (fileCount == 0) {
        m_files->setChecked(false);
        m_files->setEnabled(false);
    }
    if (groupCount == 0) {
        m_groups->setChecked(false);
        m_groups->setEnabled(false);
    }
}

void CFzxmWidget::onBtnOkClicked()
{
    // Trimmed before the test, so a name of spaces alone counts as empty.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        CTools::showTip(QStringLiteral("项目名称不能为空"));
        return;
    }
    ProjectCopy copy;
    copy.projectId = m_projectId;
    copy.title = name;
    // For a sub-project, ownerType and ownerId keep ProjectCopy's defaults.
    if (m_project.summaryBean.parentId == 0) {
        // Zero means that no company is checked; only then does the personal button count.
        const qint64 company = m_companies->checkedCompany();
        if (company != 0) {
            copy.ownerType = kCompanyOwner;
            copy.ownerId = company;
        } else if (m_personal->isChecked()) {
            copy.ownerType = kPersonOwner;
            // The personal owner is the manager in the source project's record.
            copy.ownerId = m_project.managerId();
        }
    }
    copy.copyGroups = m_groups->isChecked();
    copy.copyFiles = m_files->isChecked();
    copy.copyMembers = m_members->isChecked();
    // Set up before the request goes out, so that the outcome cannot arrive unannounced; the
    // dialog closes without waiting for it.
    tipOutcome(MethodType_CopyXm, m_projectId, QStringLiteral("已成功复制项目"));
    CProjectManager::instance()->CopyXm(copy);
    close();
}
