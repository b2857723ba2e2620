/*
 * Lays out a row of two captioned edits and two small buttons, and turns the typed values into the
 * text that a save sends. The base class builds the widgets and forwards button clicks to two
 * virtual hooks, through which each row kind emits its own signals. Loaded values enter through
 * setData, and jsonText reads the trimmed edits back together with the stored id. An empty result
 * from a contact row means that the entry was refused, and the dialog then stops the save.
 */
#include <crm/profiles/cprofilerows.h>

#include <crm/profiles/customertexts.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const char kRowStyle[] = R"(
QLabel { font: 14px "微软雅黑"; color: #666666; }
QLineEdit { border: 1px solid #dbdbdb; background-color: rgb(255, 255, 255); font: 14px "微软雅黑"; color: #666666; }
QPushButton#pushButton_2 { border: none; image: url(:/style/blue/team/team_crm_xinjian_add_n.png); }
QPushButton#pushButton_2:hover { image: url(:/style/blue/team/team_crm_xinjian_add_h.png); }
QPushButton#pushButton { border: none; image: url(:/style/blue/team/team_organizational_addmembers_delet_n.png); }
QPushButton#pushButton:hover { image: url(:/style/blue/team/team_organizational_addmembers_delet_h.png); }
)";

QLineEdit *field(QHBoxLayout *row, QWidget *parent, const char *labelName, const QString &caption,
    const char *editName, int maxLength)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *line = new QHBoxLayout;
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(labelName));
    line->addWidget(label);
    line->addStretch();
    column->addLayout(line);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setFixedHeight(38);
    edit->setMaxLength(maxLength);
    keepWholeCharacters(edit);
    column->addWidget(edit);
    row->addLayout(column, 1);
    return edit;
}

} // namespace

void showWholeText(QLineEdit *edit, const QString &text)
{
    // QLineEdit cuts text set beyond its maximum length, so the limit has to rise before setText:
    // a 25-character name in an edit limited to 20 raises it to 25. The limit is not lowered again
    // here.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(text.size());
    edit->setText(text);
}

CProfileRowBase::CProfileRowBase(const QString &nameCaption, const QString &secondCaption,
    int secondMaxLength, bool addMode, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(520);
    resize(520, 70);
    setStyleSheet(QString::fromUtf8(kRowStyle));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    m_name = field(row, this, "label_13", nameCaption, "lineEdit_2", 20);
    row->addSpacing(10);
    m_second = field(row, this, "label_15", secondCaption, "lineEdit_4", secondMaxLength);
    auto *buttons = new QWidget(this);
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setSpacing(0);
    // The top margin lowers the buttons past the caption to the height of the edits.
    buttonColumn->setContentsMargins(0, 30, 0, 0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(6);
    m_add = new QPushButton(buttons);
    // The object names select the add and delete images in kRowStyle; under another name a button
    // shows no image.
    m_add->setObjectName(QStringLiteral("pushButton_2"));
    m_add->setFixedSize(16, 16);
    m_delete = new QPushButton(buttons);
    m_delete->setObjectName(QStringLiteral("pushButton"));
    m_delete->setFixedSize(16, 16);
    buttonRow->addWidget(m_add);
    buttonRow->addWidget(m_delete);
    buttonColumn->addLayout(buttonRow);
    row->addWidget(buttons);
    setAddMode(addMode);
    connect(m_add, &QPushButton::clicked, this, &CProfileRowBase::on_pushButton_2_clicked);
    connect(m_delete, &QPushButton::clicked, this, &CProfileRowBase::on_pushButton_clicked);
}

void CProfileRowBase::setAddMode(bool addMode)
{
    m_add->setVisible(addMode);
    m_delete->setVisible(!addMode);
}

bool CProfileRowBase::isAddMode() const
{
    // isHidden tells the button's own state, while isVisible would also be false as long as the
    // dialog is not yet shown.
    return !m_add->isHidden();
}

void CProfileRowBase::setData(const QString &id, const QString &name, const QString &second)
{
    m_id = id;
    showWholeText(m_name, name);
    showWholeText(m_second, second);
}

void CProfileRowBase::on_pushButton_2_clicked()
{
    added();
}

void CProfileRowBase::on_pushButton_clicked()
{
    deleted();
}

CLXRItem::CLXRItem(bool addMode, QWidget *parent)
    : CProfileRowBase(QStringLiteral("联系人："), QStringLiteral("联系人电话："), 11, addMode, parent)
{
    setObjectName(QStringLiteral("CLXRItem"));
    // Letters are refused while typing, but a shorter number is still an incomplete match and
    // stays in the edit, which is why jsonText checks the length.
    secondEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]")), this));
}

QString CLXRItem::jsonText() const
{
    const QString phone = secondEdit()->text().trimmed();
    // An untouched phone passes, so a contact may have a name alone; a stored number longer than
    // 11 characters passes too.
    if (!phone.isEmpty() && phone.size() < 11) {
        CTools::showTip(QStringLiteral("请输入正确的手机号!"));
        return QString();
    }
    return customertexts::contactText(id(), nameEdit()->text().trimmed(), phone);
}

CGDXXItem::CGDXXItem(bool addMode, QWidget *parent)
    : CProfileRowBase(QStringLiteral("股东名称："), QStringLiteral("持股比例："), 10, addMode, parent)
{
    setObjectName(QStringLiteral("CGDXXItem"));
    setFixedHeight(70);
}

QString CGDXXItem::jsonText() const
{
    return customertexts::shareholderText(id(), nameEdit()->text().trimmed(), secondEdit()->text().trimmed());
}
