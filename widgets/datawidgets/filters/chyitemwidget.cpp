/*
 * Shows one customer group as a checkable name with optional delete and rename images, and lets
 * the name be edited in place. The owner passes a record to setIndustry(), then calls fitWidth()
 * to cut the text to the room available. Clicks leave as signals carrying the group's id, while a
 * rename goes straight to CCrmManager. The stored record is not touched by a rename, so the old
 * name stays until setIndustry() is called again.
 */
#include <widgets/datawidgets/filters/chyitemwidget.h>

#include <data/business/ccrmmanager.h>
#include <widgets/inputs/wholecharacters.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Both frame styles select by the object name "widget", so the constructor must give m_frame that
// name or neither applies.
const QString kPlainFrame
    = QStringLiteral("QWidget#widget{border-radius:3px;border:none;background-color:white;}");
const QString kEditableFrame
    = QStringLiteral("QWidget#widget{border-radius:3px;border:none;background-color:white;}"
                     "QWidget#widget:hover{border:1px solid #dbdbdb;background-color:rgb(248, 248, 248);}");

QPushButton *imageButton(QWidget *parent, const QString &name, const QString &image)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(12, 20);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;image:url(:/style/blue/team/"
                       "%1_n.png);}QPushButton:hover{image:url(:/style/blue/team/%1_h.png);}")
            .arg(image));
    // Starts hidden; enterEvent() shows it while the widget is editable.
    button->hide();
    return button;
}

} // namespace

CHyItemWidget::CHyItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(32);
    resize(100, 32);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("widget"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->setStyleSheet(kPlainFrame);
    outer->addWidget(m_frame);
    auto *layout = new QHBoxLayout(m_frame);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 6, 0);
    m_name = new QPushButton(QStringLiteral("制造业"), m_frame);
    m_name->setObjectName(QStringLiteral("hyButton"));
    m_name->setCheckable(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setStyleSheet(
        QStringLiteral("QPushButton{font: 14px \"微软雅黑\";border:none;color:#666666;"
                       "background:transparent;}QPushButton:hover,QPushButton:checked{color:#409cf2;}"));
    m_delete = imageButton(m_frame, QStringLiteral("deleteButton"), QStringLiteral("delete"));
    m_edit = imageButton(m_frame, QStringLiteral("editButton"), QStringLiteral("team_task_xinjian_bianji"));
    layout->addWidget(m_name, 1);
    layout->addWidget(m_delete);
    layout->addWidget(m_edit);
    // The editor is a child of the whole widget and in no layout, so it can lie over the name and
    // the images without moving them.
    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setMaxLength(50);
    keepWholeCharacters(m_editor);
    m_editor->move(0, 0);
    m_editor->setStyleSheet(
        QStringLiteral("QLineEdit{border:1px solid #409cf2;font: 14px \"微软雅黑\";color:#666666;}"));
    m_editor->hide();
    connect(m_name, &QPushButton::clicked, this, &CHyItemWidget::onBtnHyClicked);
    connect(m_delete, &QPushButton::clicked, this, &CHyItemWidget::onBtnDeleteClicked);
    connect(m_edit, &QPushButton::clicked, this, &CHyItemWidget::on_editButton_clicked);
    connect(m_editor, &QLineEdit::editingFinished, this, &CHyItemWidget::onEditingFinished);
}

// The count setting is read here, so a later setShowCount() has no effect until the next call. A
// group "A" with 3 customers reads "A(3)", or "A" without the count. The full text is set uncut;
// fitWidth() has to run again afterwards.
void CHyItemWidget::setIndustry(const TaskIndustryBean &industry)
{
    m_industry = industry;
    m_displayText
        = m_showCount ? QStringLiteral("%1(%2)").arg(industry.name).arg(industry.customerNum) : industry.name;
    m_name->setText(m_displayText);
    m_name->setToolTip(QString());
}

void CHyItemWidget::fitWidth(int maximum)
{
    const QFontMetrics metrics(m_name->font());
    // With the default extra width of 50, a text of 80 px needs 130 px. Given a maximum of 100,
    // the widget becomes 100 px wide and the text is cut to 50 px, with the full text as tool tip.
    const int natural = metrics.horizontalAdvance(m_displayText) + m_extraWidth;
    const int width = qMin(maximum, natural);
    if (natural > maximum) {
        // The lower bound of 0 covers a maximum smaller than the extra width.
        m_name->setText(metrics.elidedText(m_displayText, Qt::ElideRight, qMax(0, width - m_extraWidth)));
        m_name->setToolTip(m_displayText);
    } else {
        m_name->setText(m_displayText);
        m_name->setToolTip(QString());
    }
    setFixedWidth(width);
}

void CHyItemWidget::setEditable(bool editable)
{
    m_editable = editable;
    m_frame->setStyleSheet(editable ? kEditableFrame : kPlainFrame);
    // Only switching off acts on the images at once; after switching on they appear when the mouse
    // next enters.
    if (!editable) {
        m_delete->hide();
        m_edit->hide();
    }
}

void CHyItemWidget::setChecked(bool checked)
{
    m_name->setChecked(checked);
}

bool CHyItemWidget::isChecked() const
{
    return m_name->isChecked();
}

void CHyItemWidget::onBtnHyClicked()
{
    emit signal_clicked(m_industry.id);
}

void CHyItemWidget::onBtnDeleteClicked()
{
    emit signal_delete(m_industry.id);
}

void CHyItemWidget::on_editButton_clicked()
{
    m_editor->setFixedSize(width(), height());
    // Edits the bare name from the record, not the shown text, which may carry the count or an
    // ellipsis.
    m_editor->setText(m_industry.name.trimmed());
    m_editor->selectAll();
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CHyItemWidget::onEditingFinished()
{
    if (!m_editor->isVisible())
        return;
    const QString text = m_editor->text().trimmed();
    // Hiding the focused editor finishes the editing a second time; the
    // visibility test above keeps that one from sending again.
    m_editor->hide();
    m_editor->clearFocus();
    // An empty or unchanged name ends the editing without a request or a signal.
    if (text.isEmpty() || text == m_industry.name)
        return;
    CCrmManager::instance()->requestUpdateIndustryName(m_industry.resourceId, m_industry.id, text);
    emit signal_renameSent(m_industry.id);
}

void CHyItemWidget::enterEvent(QEvent *event)
{
    if (m_editable) {
        m_delete->show();
        m_edit->show();
    }
    QWidget::enterEvent(event);
}

void CHyItemWidget::leaveEvent(QEvent *event)
{
    m_delete->hide();
    m_edit->hide();
    QWidget::leaveEvent(event);
}
