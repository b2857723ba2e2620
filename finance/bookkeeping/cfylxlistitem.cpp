/*
 * Builds a list row for one category and turns its two buttons into requests to CExpenseManager.
 * setMode has to run with mode 0 before a rename is possible, because it creates the name box and
 * subscribes to the rename replies; setConsumptionType supplies the ids that the requests carry. A
 * rename travels from the edit button through showNameEditor and onEditingFinished to the manager,
 * and onRenameReply settles it. Between those last two steps m_nameBeforeRename holds the old
 * name, and a null value there means that no rename is open.
 */
#include <finance/bookkeeping/cfylxlistitem.h>

#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/categoryadder.h>
#include <finance/bookkeeping/categoryicons.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The image name fills both places in the style, so "team_task_xinjian_delete" gives the normal
// picture ending in _n.png and the hover picture ending in _h.png. Both files must exist in the
// resources for the button to stay visible under the mouse.
QPushButton *iconButton(const char *name, const QString &image, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(25, 25);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;image:url(:/style/blue/team/%1_n.png);}"
        "QPushButton:hover{image:url(:/style/blue/team/%1_h.png);}")
                              .arg(image));
    return button;
}

} // namespace

CFylxListItem::CFylxListItem(QWidget *parent)
    : QWidget(parent)
{
    resize(575, 69);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("widget"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    // Hover tracking makes the body repaint when the mouse enters or leaves, which the :hover rule
    // below depends on. The rule names #widget so that the child widgets don't take the background
    // as well.
    m_body->setAttribute(Qt::WA_Hover);
    m_body->setStyleSheet(
        QStringLiteral("QWidget#widget{background:#ffffff;}QWidget#widget:hover{background:#f8f8f8;}"
                       "QLabel{font:14px \"微软雅黑\";color:#666666;border:none;background:transparent;}"));
    outer->addWidget(m_body);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(60);

    auto *info = new QWidget(m_body);
    info->setObjectName(QStringLiteral("xxwidget"));
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(20);
    m_icon = new QLabel(info);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(24, 24);
    m_nameLabel = new QLabel(QStringLiteral("费用名称"), info);
    m_nameLabel->setObjectName(QStringLiteral("labelName"));
    m_nameLabel->setMinimumWidth(100);
    infoRow->addWidget(m_icon);
    infoRow->addWidget(m_nameLabel);
    row->addWidget(info);

    m_buttons = new QWidget(m_body);
    m_buttons->setObjectName(QStringLiteral("bjwidget"));
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(20);
    QPushButton *edit = iconButton("editButton", QStringLiteral("team_task_xinjian_bianji"), m_buttons);
    QPushButton *remove = iconButton("deleteButton", QStringLiteral("team_task_xinjian_delete"), m_buttons);
    buttonRow->addWidget(edit);
    buttonRow->addWidget(remove);
    row->addWidget(m_buttons);
    row->addStretch();

    connect(edit, &QPushButton::clicked, this, &CFylxListItem::onBtnEditClicked);
    connect(remove, &QPushButton::clicked, this, &CFylxListItem::onBtnDeleteClicked);
}

// Mode 0 prepares the row for editing, while another value just hides the buttons and leaves no
// name box. The kind is kept for the duplicate check in onEditingFinished.
void CFylxListItem::setMode(int mode, int kind)
{
    m_mode = mode;
    m_kind = kind;
    if (mode != 0) {
        m_buttons->hide();
        return;
    }
    // The fixed width lines up the buttons of rows with short and long names.
    m_nameLabel->setFixedWidth(150);
    m_buttons->show();
    static_cast<QHBoxLayout *>(m_body->layout())->setContentsMargins(0, 0, 0, 0);
    // A repeated call with mode 0 stops here. Without this check it would create a second box and
    // connect the rename reply twice.
    if (m_nameEditor)
        return;
    m_nameEditor = new CLineEdit(this);
    m_nameEditor->setObjectName(QStringLiteral("nameEditor"));
    m_nameEditor->setMaxLength(10);
    keepWholeCharacters(m_nameEditor);
    m_nameEditor->setFrame(false);
    m_nameEditor->setStyleSheet(QStringLiteral(
        "QLineEdit{border:1px solid #dbdbdb;font:14px \"微软雅黑\";color:rgb(102,102,102);padding-left:4px;}"
        "QLineEdit:hover{border:1px solid #409cf2;}"));
    m_nameEditor->hide();
    connect(m_nameEditor, &CLineEdit::editingFinished, this, &CFylxListItem::onEditingFinished);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_categoryRenamed, this,
        &CFylxListItem::onRenameReply);
}

// Keeps the project and category ids for later rename and delete requests, and the name as the
// value that an edit is compared with.
void CFylxListItem::setConsumptionType(const ConsumptionTypeBean &category)
{
    m_id = category.id;
    m_projectId = category.taskId;
    m_name = category.name;
    m_nameLabel->setText(category.name);
    m_icon->setStyleSheet(QStringLiteral("image: url(:%1);").arg(categoryicons::rowIcon(category.alias)));
}

QString CFylxListItem::iconStyle() const
{
    return m_icon->styleSheet();
}

// Does nothing in a row that never had mode 0, as it has no name box. Otherwise it lays the box
// over the label, filled with the current name.
void CFylxListItem::showNameEditor(bool show)
{
    if (!m_nameEditor)
        return;
    if (!show) {
        m_nameEditor->hide();
        return;
    }
    m_nameEditor->setText(m_nameLabel->text());
    // The box belongs to the row itself and sits in no layout, so the label's position has to be
    // converted to row coordinates and set by hand. With the label fixed at 150 wide the box is
    // 150 wide too; 140 is the lower limit.
    const QPoint at = m_nameLabel->mapTo(this, QPoint(0, 0));
    m_nameEditor->move(at.x(), 13);
    m_nameEditor->setFixedSize(qMax(m_nameLabel->width(), 140), 34);
    m_nameEditor->setPlaceholderText(QStringLiteral("修改费用名称"));
    m_nameEditor->show();
    m_nameEditor->raise();
    // The box needs the focus so that clicking elsewhere takes it away and thereby ends the edit.
    m_nameEditor->setFocus();
}

void CFylxListItem::onBtnEditClicked()
{
    showNameEditor(true);
}

// Ends the edit and sends a rename if the trimmed text is a new, unused name. With the name
// "Food", typing " Food " or nothing closes the box without a request.
void CFylxListItem::onEditingFinished()
{
    // The box reports its end more than once (Return, then the focus).
    if (!m_nameEditor || m_nameEditor->isHidden())
        return;
    const QString name = m_nameEditor->text().trimmed();
    // Hiding comes before the checks so that a further end signal, including one caused by losing
    // the focus here, returns at the test above.
    m_nameEditor->hide();
    m_nameEditor->clearFocus();
    if (name.isEmpty() || name == m_name)
        return;
    CExpenseManager *manager = CExpenseManager::instance();
    // A duplicate is turned down locally, before the label or m_name has changed, so nothing needs
    // to be restored.
    if (manager->hasConsumptionTypeName(m_projectId, name, m_kind)) {
        CTools::showTip(QStringLiteral("分类名称重复"));
        return;
    }
    // The old name must be saved before m_name is overwritten, since a refusal restores it from
    // here.
    m_nameBeforeRename = m_name;
    m_name = name;
    m_nameLabel->setText(name);
    manager->requestUpdateConsumptionTypeName(m_projectId, m_id, name);
}

// Each mode 0 row receives the manager's rename replies, so a row skips those for other categories
// and those that arrive when it has no rename open.
void CFylxListItem::onRenameReply(qint64 categoryId, bool ok, const QString &message)
{
    if (categoryId != m_id || m_nameBeforeRename.isNull())
        return;
    if (!ok) {
        m_name = m_nameBeforeRename;
        m_nameLabel->setText(m_name);
        CTools::showTip(refusalText(message, QStringLiteral("修改失败")));
    }
    // Clearing to a null string closes the rename after success and refusal alike, so a later
    // reply for this id can't roll the name back.
    m_nameBeforeRename = QString();
}

// Sends nothing itself: the request leaves from onDeleteSelected once the warning reports OK.
// Deleting a category also removes its entries, hence the question.
void CFylxListItem::onBtnDeleteClicked()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除分类")));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确认要删除分类，并同时删除分类下的所有账目记录？"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CFylxListItem::onDeleteSelected);
}

void CFylxListItem::onDeleteSelected()
{
    CExpenseManager::instance()->requestDeleteConsumptionType(m_projectId, m_id);
}
