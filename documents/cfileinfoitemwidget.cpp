#include "cfileinfoitemwidget.h"
#include "ui_cfileinfoitemwidget.h"

#include "cversionwidget.h"

#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/rowpictures.h>
#include <widgets/showwidgetbyname.h>

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {

// The rows' looks, one sheet for every row of a list: set on the list's
// viewport it is parsed once, and a row made or refilled parses none (each
// row parsing its own sheets cost more than making the row). A row's own
// parts are named, so that their rules outrank the row's hover look as
// their own sheets did. The colour dot's look follows a property. A lock
// (on a few rows) takes its owner's picture from a sheet of its own, which
// replaces the rule of the form. A checked row looks as an unchecked one but
// for its box, as it did when it set a sheet of its own.
const char kRowSheet[] = R"(
QWidget#CFileInfoItemWidget{background-color:rgb(255,255,255);}
CFileInfoItemWidget QWidget:hover{background-color:#f8f8f8;}
CFileInfoItemWidget QWidget#widget{border-bottom:1px solid #d6d6d6;border-top:none;}
CFileInfoItemWidget QCheckBox#checkBox{background:transparent;}
CFileInfoItemWidget QCheckBox#checkBox::indicator:unchecked{image:url(:/style/blue/yunpan/yunpan_icon_choose_n.png);}
CFileInfoItemWidget QCheckBox#checkBox::indicator:unchecked:hover{image:url(:/style/blue/yunpan/yunpan_icon_choose_n.png);}
CFileInfoItemWidget QCheckBox#checkBox::indicator:checked{image:url(:/style/blue/yunpan/yunpan_icon_choose_a.png);}
CFileInfoItemWidget QPushButton#versionBtn{border:none;background:transparent;color:rgb(195,195,195);font:9pt "微软雅黑";}
CFileInfoItemWidget QPushButton#versionBtn:hover{color:rgb(85,170,255);}
CFileInfoItemWidget QPushButton#pushButtonLock[lockLook="plain"]{border:none;background:transparent;image:url(:/style/blue/Project_details_file/locking.png);}
CFileInfoItemWidget QLabel#GroupSetting{border:none;background:transparent;image:url(:/style/blue/Project_details_file/zhidu.png);}
CFileInfoItemWidget QPushButton#downloadBtn{border:none;border-radius:3px;image:url(:/style/blue/yunpan/yunpan_icon_download_n.png);}
CFileInfoItemWidget QPushButton#downloadBtn:hover{image:url(:/style/blue/yunpan/yunpan_icon_download_h.png);}
CFileInfoItemWidget QPushButton#shareBtn{border:none;border-radius:3px;image:url(:/style/blue/yunpan/yunpan_icon_share_n.png);}
CFileInfoItemWidget QPushButton#shareBtn:hover{image:url(:/style/blue/yunpan/yunpan_icon_share_h.png);}
CFileInfoItemWidget QPushButton#deleteBtn{border:none;border-radius:3px;image:url(:/style/blue/yunpan/yunpan_icon_delete_n.png);}
CFileInfoItemWidget QPushButton#deleteBtn:hover{image:url(:/style/blue/yunpan/yunpan_icon_delete_h.png);}
CFileInfoItemWidget QLabel#label_tag[tagLook="dot"]{background-color:rgba(207,139,223,1);border:1px solid rgba(196,112,216,1);border-radius:8px;}
CFileInfoItemWidget QLabel#labelFirst,CFileInfoItemWidget QLabel#labelSecond,CFileInfoItemWidget QLabel#labelThird{font:9pt "微软雅黑";color:#555555;}
CFileInfoItemWidget QPushButton#btnControl{border:none;background:transparent;color:rgb(76,175,240);font:9pt "微软雅黑";}
CFileInfoItemWidget QPushButton#btnControl:hover{color:rgb(0,170,255);}
CFileInfoItemWidget QLabel#navHoverLabel{border:none;background:transparent;image:url(:/style/blue/yunpan/yunpan_icon_right_n.png);}
)";
// Marks a widget whose sheet holds the rows' looks for the rows inside it.
const char kRowLooksProperty[] = "fileRowLooks";

bool looksSharedAbove(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->property(kRowLooksProperty).toBool())
            return true;
    }
    return false;
}

// A property a rule reads has changed: the widget takes its rules again from
// the sheets already parsed.
void repolish(QWidget *widget)
{
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

void setLook(QWidget *widget, const char *property, const char *look)
{
    if (widget->property(property).toByteArray() == look)
        return;
    widget->setProperty(property, QByteArray(look));
    repolish(widget);
}

const char kNameStyle[]
    = "QLabel{font: 9pt \"微软雅黑\";color:#555555;}QLabel:hover{color:rgb(85, 170, 255);}";
const char kNameUnderEditorStyle[] = "QLabel{color:rgb(255,255,255)}";
const char kNameAfterEditStyle[] = "QLabel{color:rgb(102,102,102)}";
const char kEditablePermissionTip[] = "点击图标更改权限设置";

void setStyleSheetIfChanged(QWidget *widget, const QString &style)
{
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

// The layout index of the name cell.
constexpr int kNameCell = 2;

// Cells listed without the name (whose width the list fixed) line up with
// a header of as many titles: the titles start after the first 1/n of the
// row and share it, but the last, which keeps its own width at the end.
// Sizing them as if the first were the name would give the name half the
// row and squeeze the first cell to nothing.
void shareAfterFixedName(QWidget *row, QBoxLayout *layout, const QList<int> &columns)
{
    const QMargins margins = layout->contentsMargins();
    int lead = margins.left();
    for (int i = 0; i < columns.first() && i < layout->count(); ++i) {
        QWidget *cell = layout->itemAt(i)->widget();
        if (cell && !cell->isHidden())
            lead += qBound(cell->minimumWidth(), cell->sizeHint().width(), cell->maximumWidth())
                + layout->spacing();
    }
    // A row in a list is as wide as the list's view: cells sized for a wider
    // row would hold it wider than the view.
    const int rowWidth = row->parentWidget() && !row->isWindow()
        ? qMin(row->width(), row->parentWidget()->width())
        : row->width();
    const int n = columns.size();
    const int start = qMax(lead, rowWidth / n + margins.left());
    QWidget *last = layout->itemAt(columns.last())->widget();
    const int lastWidth = last ? last->sizeHint().width() : 0;
    const int share = qMax(0, (rowWidth - start - margins.right() - lastWidth) / (n - 1) - layout->spacing());
    for (int i = 0; i < n - 1; ++i) {
        if (QWidget *cell = layout->itemAt(columns.at(i))->widget())
            cell->setFixedWidth(share);
    }
    // What the name leaves before the first cell goes to the spacer after it.
    if (QSpacerItem *gap = layout->itemAt(kNameCell + 1)->spacerItem())
        gap->changeSize(qMax(0, start - lead), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout->invalidate();
    row->update();
}

} // namespace

CFileInfoItemWidget::CFileInfoItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CFileInfoItemWidget)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->pushButtonLock->setProperty("lockLook", QByteArray("plain"));
    ui->label_tag->setProperty("tagLook", QByteArray("dot"));
    // A row standing alone carries the looks itself.
    if (!looksSharedAbove(parent))
        setStyleSheet(QString::fromUtf8(kRowSheet));
    // The name and cell 1 are cut to their width, never widen the row.
    ui->labelFileName->setMinimumWidth(1);
    ui->labelFirst->setMinimumWidth(1);
    m_editor = new CLineEdit(this);
    m_editor->setObjectName(QStringLiteral("renameEditor"));
    m_editor->setMaxLength(200);
    keepWholeCharacters(m_editor);
    m_editor->setFrame(false);
    m_editor->hide();

    const QList<QWidget *> hiddenAtStart {ui->widget_tag, ui->GroupSetting, ui->navHoverWidget,
        ui->navHoverLabel, ui->labelFirst, ui->labelSecond, ui->labelThird, ui->versionBtn,
        ui->pushButtonLock, ui->btnControl};
    for (QWidget *hidden : hiddenAtStart)
        hidden->hide();

    ui->widget_tag->installEventFilter(this);
    ui->labelFileName->installEventFilter(this);
    ui->GroupSetting->installEventFilter(this);

    connect(ui->pushButtonLock, &QPushButton::clicked, this, &CFileInfoItemWidget::onBtnLockClicked);
    connect(ui->versionBtn, &QPushButton::clicked, this, &CFileInfoItemWidget::onLabelResetClicked);
    connect(m_editor, &QLineEdit::editingFinished, this, &CFileInfoItemWidget::onEditingFinished);
    connect(ui->checkBox, &QCheckBox::clicked, this, &CFileInfoItemWidget::onCheckStateChanged);
    connect(ui->btnControl, &QPushButton::clicked, this, &CFileInfoItemWidget::onBtnExtContrlClicked);
    connect(CUserManager::instance(), &CUserManager::signal_response_getpersoninfo, this,
        &CFileInfoItemWidget::onGetPersonInfo);
}

CFileInfoItemWidget::~CFileInfoItemWidget() = default;

// The type icon as its own pixmap, not a style sheet per row: a new sheet
// would polish the cell again each time a kept row shows another document.
void CFileInfoItemWidget::setFileIcon(int fileType)
{
    m_fileType = fileType;
    const QString path = fileTypeIcon(fileType);
    rowpictures::show(ui->labelIcon, path.isEmpty() ? QString() : QLatin1Char(':') + path);
}

void CFileInfoItemWidget::setFileName(const QString &name)
{
    m_fullName = name;
    showElided(ui->labelFileName, name);
}

void CFileInfoItemWidget::setCustomName(const QString &name)
{
    setFileName(name);
}

// The elided label shows the whole text at once (clipped) until it has cut it
// to its width, so a row made while scrolling never shows its placeholder.
// The width it was cut for is kept: a kept row refilled at the same width
// needs no second cut once laid out (each cut measures the whole text).
void CFileInfoItemWidget::showElided(CElidedLabel *label, const QString &text)
{
    label->setText(text);
    label->setElidedText(text);
    (label == ui->labelFileName ? m_nameCutWidth : m_firstCutWidth) = label->width();
}

QString CFileInfoItemWidget::fileName() const
{
    return ui->labelFileName->toolTip();
}

void CFileInfoItemWidget::setNameText(const QString &text)
{
    setColumnText(FirstColumn, text);
}

QLabel *CFileInfoItemWidget::cellLabel(int key) const
{
    switch (key) {
    case FirstColumn:
        return ui->labelFirst;
    case SecondColumn:
        return ui->labelSecond;
    case ThirdColumn:
        return ui->labelThird;
    default:
        return nullptr;
    }
}

QWidget *CFileInfoItemWidget::cellWidget(int key) const
{
    if (key == ControlColumn)
        return ui->btnControl;
    return cellLabel(key);
}

void CFileInfoItemWidget::setColumnText(int key, const QString &text)
{
    switch (key) {
    case FirstColumn:
        showCell(ui->labelFirst);
        showElided(ui->labelFirst, text);
        break;
    case SecondColumn:
    case ThirdColumn:
        showCell(cellLabel(key));
        cellLabel(key)->setText(text);
        break;
    case ControlColumn:
        showCell(ui->btnControl);
        ui->btnControl->setText(text);
        break;
    default:
        break;
    }
}

void CFileInfoItemWidget::setColumnMinimumWidth(int key, int width)
{
    if (QWidget *cell = cellWidget(key))
        cell->setMinimumWidth(width);
}

void CFileInfoItemWidget::setColumnMaximumWidth(int key, int width)
{
    if (QWidget *cell = cellWidget(key))
        cell->setMaximumWidth(width);
}

void CFileInfoItemWidget::setTime(const QDateTime &time)
{
    setColumnText(SecondColumn, formatDateTime(time));
}

void CFileInfoItemWidget::setTimeCell(const QDateTime &time)
{
    setTime(time);
}

void CFileInfoItemWidget::setFirstCellSize(qint64 size)
{
    setColumnText(FirstColumn, fileSizeText(size));
}

void CFileInfoItemWidget::setSizeText(qint64 size)
{
    setColumnText(ThirdColumn, fileSizeText(size));
}

void CFileInfoItemWidget::setOwnerName(const QString &name)
{
    setColumnText(ThirdColumn, name);
    ui->labelThird->setToolTip(name);
}

void CFileInfoItemWidget::narrowOwnerCell()
{
    ui->labelThird->setFixedWidth(50);
}

void CFileInfoItemWidget::setNameCellWidth(int width)
{
    ui->widget_2->setFixedWidth(width);
}

void CFileInfoItemWidget::setVersion(int version)
{
    if (version <= 1) {
        hideCell(ui->versionBtn);
        return;
    }
    ui->versionBtn->setText(QStringLiteral("(第%1版)").arg(version));
    showCell(ui->versionBtn);
}

void CFileInfoItemWidget::setPermission(int level)
{
    m_permission = level;
    if (level == 1) {
        showCell(ui->GroupSetting);
        ui->GroupSetting->setEnabled(true);
        ui->GroupSetting->setToolTip(QStringLiteral("你只有查看权限"));
        ui->GroupSetting->setCursor(Qt::ArrowCursor);
        setHoverControlsEnabled(false);
    } else {
        hideCell(ui->GroupSetting);
    }
}

void CFileInfoItemWidget::setPermissionEditable(bool editable)
{
    if (!editable) {
        hideCell(ui->GroupSetting);
        return;
    }
    showCell(ui->GroupSetting);
    ui->GroupSetting->setEnabled(true);
    ui->GroupSetting->setToolTip(QString::fromUtf8(kEditablePermissionTip));
}

void CFileInfoItemWidget::setEditingState(bool visible, bool lockedByMe, qint64 userId, bool noRequest)
{
    m_lockedByMe = lockedByMe;
    m_editingUserId = userId;
    if (visible)
        showCell(ui->pushButtonLock);
    else
        hideCell(ui->pushButtonLock);
    if (!visible || userId == 0)
        return;
    QString tip = QStringLiteral("文件正在被编辑！");
    PersonBean person;
    if (CUserManager::instance()->personById(userId, person, true))
        tip = person.displayName() + QStringLiteral("正在编辑文件!");
    else if (!noRequest)
        CUserManager::instance()->GetPersonInfo(userId);
    ui->pushButtonLock->setToolTip(tip);
    updateLockIcon();
}

void CFileInfoItemWidget::updateLockIcon()
{
    const QString picture = m_lockedByMe ? QStringLiteral(":/style/blue/Project_details_file/suoding.png")
                                         : QStringLiteral(":/style/blue/Project_details_file/locking.png");
    ui->pushButtonLock->setProperty("lockLook", QByteArray("own"));
    setStyleSheetIfChanged(ui->pushButtonLock,
        QStringLiteral("QPushButton{background-image:url(%1);background-position:center;background-repeat:no-"
                       "repeat;border:none;}")
            .arg(picture));
}

void CFileInfoItemWidget::onGetPersonInfo(qlonglong personId)
{
    if (personId != 0 && personId == m_editingUserId)
        setEditingState(true, m_lockedByMe, personId, true);
}

void CFileInfoItemWidget::setHoverControlsEnabled(bool enabled)
{
    m_hoverControls = enabled;
}

void CFileInfoItemWidget::applyColumns(const QList<int> &columns)
{
    QLayout *layout = ui->hWidgetLayout;
    for (int i = 0; i < layout->count(); ++i)
        ui->hWidgetLayout->setStretch(i, 0);
    m_columns.clear();
    for (int index : columns) {
        if (index < 0 || index >= layout->count())
            continue;
        ui->hWidgetLayout->setStretch(index, 1);
        m_columns.append(index);
    }
    m_layoutPending = true;
    update();
}

void CFileInfoItemWidget::layoutColumns()
{
    sizeColumns(160);
}

void CFileInfoItemWidget::sizeColumns(int reserved)
{
    const int n = m_columns.size();
    if (n < 2)
        return;
    const int rowWidth = width();
    if (m_columns.first() != kNameCell) {
        shareAfterFixedName(this, ui->hWidgetLayout, m_columns);
        return;
    }
    const int share = rowWidth / (n - 1);
    ui->widget_2->setFixedWidth(qMax(0, share - 76));
    if (n >= 3) {
        const int rest = qMax(0, (rowWidth - share - reserved) / (n - 2));
        for (int i = 1; i <= n - 2; ++i) {
            if (QWidget *cell = ui->hWidgetLayout->itemAt(m_columns.at(i))->widget())
                cell->setFixedWidth(rest);
        }
    }
    update();
}

QWidget *CFileInfoItemWidget::colorTagCell() const
{
    return ui->widget_tag;
}

QLabel *CFileInfoItemWidget::colorTagDot() const
{
    return ui->label_tag;
}

void CFileInfoItemWidget::showTagPicture()
{
    setLook(ui->label_tag, "tagLook", "picture");
}

void CFileInfoItemWidget::shareLooks(QWidget *host)
{
    if (host->property(kRowLooksProperty).toBool())
        return;
    host->setProperty(kRowLooksProperty, true);
    host->setStyleSheet(host->styleSheet() + QString::fromUtf8(kRowSheet));
}

void CFileInfoItemWidget::setRenaming(bool renaming)
{
    if (!renaming) {
        m_editor->hide();
        ui->labelFileName->setStyleSheet(QString::fromUtf8(kNameAfterEditStyle));
        return;
    }
    m_fullName = ui->labelFileName->toolTip();
    m_fileInfo.setFile(m_fullName);
    m_suffix = m_fileInfo.suffix();
    QString shown = m_fullName;
    if (m_fileType != 0 && !m_suffix.isEmpty())
        shown = m_fullName.left(m_fullName.size() - m_suffix.size() - 1);
    m_editor->setText(shown);
    const int editorWidth = ui->labelFileName->width() + 40 + (m_suffix.isEmpty() ? 50 : 0);
    const int editorHeight = ui->widget_2->height() * 2 / 3;
    m_editor->setFixedSize(editorWidth, editorHeight);
    const QPoint origin = ui->widget_2->mapTo(this, QPoint(0, 0));
    m_editor->move(origin.x() + 2, origin.y() + 7);
    m_editor->show();
    m_editor->raise();
    ui->labelFileName->setStyleSheet(QString::fromUtf8(kNameUnderEditorStyle));
    m_editor->setFocus();
    m_editor->selectAll();
}

bool CFileInfoItemWidget::isRenaming() const
{
    return m_editor->isVisible();
}

void CFileInfoItemWidget::onEditingFinished()
{
    // Return commits and hides the editor; the editingFinished that follows
    // (focus loss) then finds nothing to commit.
    if (!m_editor->isVisible())
        return;
    onEditingCancel();
}

void CFileInfoItemWidget::onEditingCancel()
{
    const QString typed = m_editor->text().trimmed();
    QString edited = typed;
    if (!m_suffix.isEmpty() && m_fileType != 0 && !typed.isEmpty())
        edited = typed + QLatin1Char('.') + m_suffix;
    m_editor->hide();
    ui->labelFileName->setStyleSheet(QString::fromUtf8(kNameAfterEditStyle));
    if (edited.isEmpty() || edited == m_fullName)
        return;
    m_editedName = edited;
    m_fullName = edited;
    ui->checkBox->setChecked(true);
    emit signal_editingfinished();
}

void CFileInfoItemWidget::applyEditedName()
{
    if (m_editedName.isEmpty())
        return;
    showElided(ui->labelFileName, m_editedName);
}

void CFileInfoItemWidget::resetForReuse()
{
    m_editor->hide();
    m_fileId = 0;
    m_groupId = 0;
    m_editedName.clear();
    m_nameClicked = false;
    m_namePressed = false;
    m_tagPressed = false;
    m_permission = 0;
    m_lockedByMe = false;
    m_editingUserId = 0;
    showHoverControls(false);
    m_hoverControls = false;
    // Shown until finishReuse, unless the next fill shows them again.
    m_unclaimed.clear();
    for (QWidget *cell : {static_cast<QWidget *>(ui->labelFirst), static_cast<QWidget *>(ui->labelSecond),
             static_cast<QWidget *>(ui->labelThird), static_cast<QWidget *>(ui->btnControl), ui->widget_tag,
             static_cast<QWidget *>(ui->GroupSetting), static_cast<QWidget *>(ui->versionBtn),
             static_cast<QWidget *>(ui->pushButtonLock)}) {
        if (!cell->isHidden())
            m_unclaimed.append(cell);
    }
    ui->labelThird->setToolTip(QString());
    ui->checkBox->setChecked(false);
    applyCheckedLook(false);
    m_layoutPending = true;
}

void CFileInfoItemWidget::finishReuse()
{
    for (QWidget *cell : qAsConst(m_unclaimed))
        cell->hide();
    m_unclaimed.clear();
    // Sized now, not at its next paint, which would paint it twice.
    layoutPendingColumns();
}

void CFileInfoItemWidget::showCell(QWidget *cell)
{
    m_unclaimed.removeOne(cell);
    cell->show();
}

void CFileInfoItemWidget::hideCell(QWidget *cell)
{
    m_unclaimed.removeOne(cell);
    cell->hide();
}

void CFileInfoItemWidget::setNameClicked(bool clicked)
{
    if (m_nameClicked == clicked)
        return;
    m_nameClicked = clicked;
    emit signal_nameclickedchanged(clicked);
}

// A new style sheet polishes the row and all its cells again, the dearest
// step of showing a row: only a change of look sets one.
void CFileInfoItemWidget::applyCheckedLook(bool checked)
{
    if (!checked)
        setStyleSheetIfChanged(ui->labelFileName, QString::fromUtf8(kNameStyle));
}

void CFileInfoItemWidget::onCheckStateChanged(bool checked)
{
    if (!checked && m_editor->isVisible())
        onEditingCancel();
    applyCheckedLook(checked);
    emit signal_checkstatechanged(checked ? 1 : 0);
}

void CFileInfoItemWidget::setSelected(bool selected, bool notify)
{
    ui->checkBox->setChecked(selected);
    applyCheckedLook(selected);
    if (notify)
        onCheckStateChanged(selected);
}

bool CFileInfoItemWidget::isSelected()
{
    return ui->checkBox->isChecked();
}

void CFileInfoItemWidget::onChoiseFile(const QString &fileName)
{
    if (this->fileName().trimmed() != fileName)
        return;
    ui->checkBox->setChecked(!ui->checkBox->isChecked());
    onCheckStateChanged(ui->checkBox->isChecked());
}

void CFileInfoItemWidget::onLabelResetClicked()
{
    if (m_permission == -1) {
        CTools::showTip(QStringLiteral("你无权限进行此操作！"));
        return;
    }
    auto *dialog = qobject_cast<CVersionWidget *>(
        ShowWidgetByName<CVersionWidget>(QStringLiteral("CVersionWidget"), QStringLiteral("版本")));
    if (dialog)
        dialog->setArcId(m_fileId, m_permission);
}

void CFileInfoItemWidget::onBtnDownLoadClicked()
{
    emit signal_hovercontrolclicked(0, m_fileId);
}

void CFileInfoItemWidget::onBtnShareClicked()
{
    emit signal_hovercontrolclicked(5, m_fileId);
}

void CFileInfoItemWidget::onBtnDeleteClicked()
{
    emit signal_hovercontrolclicked(1, m_fileId);
}

void CFileInfoItemWidget::onBtnExtContrlClicked()
{
    emit signal_extcontrolclicked(m_groupId);
}

void CFileInfoItemWidget::onBtnLockClicked() { }

void CFileInfoItemWidget::updateContent() { }

void CFileInfoItemWidget::showHoverControls(bool show)
{
    if (show)
        hoverButtons()->show();
    else if (m_hoverButtons)
        m_hoverButtons->hide();
}

// The last part of the name cell, after the permission mark; the buttons
// take their looks from the rows' sheet by their names.
QWidget *CFileInfoItemWidget::hoverButtons()
{
    if (m_hoverButtons)
        return m_hoverButtons;
    m_hoverButtons = new QWidget(ui->widget_2);
    m_hoverButtons->setObjectName(QStringLiteral("widget_filecontrol"));
    m_hoverButtons->setMaximumWidth(200);
    m_hoverButtons->hide();
    auto *layout = new QHBoxLayout(m_hoverButtons);
    layout->setObjectName(QStringLiteral("horizontalLayout_3"));
    layout->setSpacing(15);
    layout->setContentsMargins(0, 0, 50, 0);
    const struct
    {
        const char *name;
        const char *tip;
        void (CFileInfoItemWidget::*clicked)();
    } buttons[] = {{"downloadBtn", "下载", &CFileInfoItemWidget::onBtnDownLoadClicked},
        {"shareBtn", "分享", &CFileInfoItemWidget::onBtnShareClicked},
        {"deleteBtn", "删除", &CFileInfoItemWidget::onBtnDeleteClicked}};
    for (const auto &made : buttons) {
        auto *button = new QPushButton(m_hoverButtons);
        button->setObjectName(QLatin1String(made.name));
        button->setFixedSize(26, 26);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(QString::fromUtf8(made.tip));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, made.clicked);
    }
    ui->horizontalLayout_2->addWidget(m_hoverButtons);
    return m_hoverButtons;
}

bool CFileInfoItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ui->widget_tag) {
            m_tagPressed = true;
            return true;
        }
        if (watched == ui->labelFileName)
            m_namePressed = true;
        if (watched == ui->GroupSetting
            && ui->GroupSetting->toolTip() == QString::fromUtf8(kEditablePermissionTip))
            emit signal_showGroupSetting(m_fileId);
    }
    return QWidget::eventFilter(watched, event);
}

void CFileInfoItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_namePressed) {
        m_namePressed = false;
        setNameClicked(true);
    }
    QWidget::mousePressEvent(event);
}

void CFileInfoItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tagPressed) {
        m_tagPressed = false;
        updateContent();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CFileInfoItemWidget::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_editor->isVisible())
        onEditingCancel();
    // Escape abandons the rename: the name stays as it was and nothing is
    // sent (the editor hides first, so its editingFinished commits nothing).
    else if (event->key() == Qt::Key_Escape && m_editor->isVisible())
        setRenaming(false);
    event->accept();
}

namespace {

// The one row the pointer is on (there is one pointer): entering a row is
// leaving the one before, whether or not Qt told that one.
QPointer<CFileInfoItemWidget> &hoveredRow()
{
    static QPointer<CFileInfoItemWidget> row;
    return row;
}

// While a row shows its hover look, a window shown anywhere (a dialog over
// the row, a menu's dialog) may have taken the pointer off it without a
// Leave reaching the row: once that window is up, the row is asked whether
// the pointer is still on it. Installed only while a row is hovered, so the
// rest of the time no event passes through it.
class HoverLossWatcher : public QObject
{
public:
    static void follow(bool on)
    {
        static HoverLossWatcher *watcher = nullptr;
        if (on && !watcher) {
            watcher = new HoverLossWatcher;
            qApp->installEventFilter(watcher);
        } else if (!on && watcher) {
            qApp->removeEventFilter(watcher);
            watcher->deleteLater();
            watcher = nullptr;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            QMetaObject::invokeMethod(
                qApp, [] { CFileInfoItemWidget::dropHoverUnlessUnder(QCursor::pos()); },
                Qt::QueuedConnection);
        }
        return false;
    }
};

void setHoveredRow(CFileInfoItemWidget *row)
{
    hoveredRow() = row;
    HoverLossWatcher::follow(row != nullptr);
}

} // namespace

// On the row means on its rect and, of the windows there, on the row's own:
// a window opened over the row covers it even where the rect holds.
void CFileInfoItemWidget::dropHoverUnlessUnder(const QPoint &globalPos)
{
    CFileInfoItemWidget *row = hoveredRow();
    if (!row)
        return;
    const QWidget *top = QApplication::widgetAt(globalPos);
    const bool onRow = row->isVisible() && row->rect().contains(row->mapFromGlobal(globalPos)) && top
        && (top == row || row->isAncestorOf(top));
    if (!onRow)
        row->dropHover();
}

// As a leave event would: the hover buttons hidden, and the row's widgets
// no longer drawn in their look under the pointer (the name's hover blue).
void CFileInfoItemWidget::dropHover()
{
    if (hoveredRow() == this)
        setHoveredRow(nullptr);
    showHoverControls(false);
    const QList<QWidget *> under = findChildren<QWidget *>() << this;
    for (QWidget *widget : under) {
        if (widget->testAttribute(Qt::WA_UnderMouse)) {
            widget->setAttribute(Qt::WA_UnderMouse, false);
            widget->update();
        }
    }
}

void CFileInfoItemWidget::enterEvent(QEvent *event)
{
    if (CFileInfoItemWidget *before = hoveredRow(); before && before != this)
        before->dropHover();
    setHoveredRow(this);
    if (m_hoverControls)
        showHoverControls(true);
    QWidget::enterEvent(event);
}

void CFileInfoItemWidget::leaveEvent(QEvent *event)
{
    if (hoveredRow() == this)
        setHoveredRow(nullptr);
    showHoverControls(false);
    QWidget::leaveEvent(event);
}

// The pointer cannot be on a row that is hidden, nor (as far as the row can
// know) on one whose window gave the keyboard away to another: neither
// sends the row a Leave.
bool CFileInfoItemWidget::event(QEvent *event)
{
    if ((event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide) && hoveredRow() == this)
        dropHover();
    return QWidget::event(event);
}

void CFileInfoItemWidget::paintEvent(QPaintEvent *event)
{
    layoutPendingColumns();
    QWidget::paintEvent(event);
}

// The columns follow the row's width as soon as it is known (shown or
// resized), so that the first frame and a grab of the row already line up
// with the header; painting only catches what is still pending. The cut
// texts were cut for whatever width their labels had when they were set (a
// new row's labels have not been laid out yet), so they are cut again for
// the widths the layout gives them now, not only after the labels' timers.
void CFileInfoItemWidget::layoutPendingColumns()
{
    if (m_layoutPending && isVisible()) {
        m_layoutPending = false;
        layoutColumns();
        // Inside a list only: a row standing alone as a window would be
        // grown to its cells' fixed widths by the activation. The cells'
        // own layouts follow the new widths at once too, not after a paint.
        if (layout() && !isWindow()) {
            layout()->activate();
            LazyRowWidgets::settle(this);
        }
        for (CElidedLabel *label : {ui->labelFileName, ui->labelFirst}) {
            int &cutWidth = label == ui->labelFileName ? m_nameCutWidth : m_firstCutWidth;
            if (label->isVisible() && !label->toolTip().isEmpty() && label->width() != cutWidth) {
                label->setElidedText(label->toolTip());
                cutWidth = label->width();
            }
        }
    }
}

void CFileInfoItemWidget::resizeEvent(QResizeEvent *event)
{
    if (width() != m_lastWidth) {
        m_lastWidth = width();
        m_layoutPending = true;
    }
    QWidget::resizeEvent(event);
    layoutPendingColumns();
}

void CFileInfoItemWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutPendingColumns();
}
