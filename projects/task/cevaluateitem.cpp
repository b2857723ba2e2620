/*
 * Renders one activity record as a row and lets its text be edited in place. setData fills the row
 * from an ActionBean, and each text change resizes the row through onTextAreaChanged. The enabled
 * state of the text area doubles as the editing flag: the edit button sets it and commitEdit
 * clears it after sending the text or restoring the old one. The stored m_action supplies the id
 * for requests and the text to restore.
 */
#include "cevaluateitem.h"
#include "ui_cevaluateitem.h"

#include <projects/csummarymanager.h>

#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>

#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The first three values are compared with a record's behCategory; the last two are behType
// values, a separate and finer code.
constexpr int kLogEntry = 10001;
constexpr int kEvaluation = 10002;
constexpr int kOtherEntry = 10003;
constexpr int kReply = 10001003;
constexpr int kClaimed = 10002016;

const QString kWhite = QStringLiteral("background-color: rgb(255, 255, 255);border:none;");
const QString kGrey = QStringLiteral("background-color: rgb(229, 229, 229);border:none;");
const QString kDot
    = QStringLiteral("QLabel{border:none;image:url(:style/blue/team/team_task_xinjian_dynamic_pot_n.png);}");
const QString kEndDot = QStringLiteral(
    "QLabel{border:none;image:url(:style/blue/team/team_task_xinjian_dynamic_overpot_n.png);}");

QString iconStyle(int behType)
{
    return QStringLiteral("QLabel{image: url(:%1);}").arg(taskActionIcon(behType));
}

} // namespace

CEvaluateItem::CEvaluateItem(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CEvaluateItem>())
{
    ui->setupUi(this);
    // The row paints its white face over the list item it stands on.
    setAttribute(Qt::WA_StyledBackground);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &CEvaluateItem::onTextAreaChanged);
}

CEvaluateItem::~CEvaluateItem() = default;

// An empty result marks a type without a text of its own. setData then falls back to the reply
// text for evaluations, and CEvaluateWidget::addRecord drops other records of such a type.
QString CEvaluateItem::actionText(int behType)
{
    switch (behType) {
    case 10001002:
        return QStringLiteral("编辑了任务的评价内容");
    case 10001003:
        return QStringLiteral("回复了任务");
    case 10002001:
        return QStringLiteral("新建了任务");
    case 10002009:
        return QStringLiteral("重启了任务");
    case 10002010:
        return QStringLiteral("完成了任务");
    case 10002015:
        return QStringLiteral("编辑了任务");
    case 10002016:
        return QStringLiteral("领取了任务");
    default:
        return QString();
    }
}

QString CEvaluateItem::mentionMarkup(const QString &name)
{
    return QStringLiteral("<font color='blue'>@%1</font>").arg(name.toHtmlEscaped());
}

// Refills the row completely, so it serves new rows and updated records alike. The height goes
// back to kBaseHeight before text is inserted, because an insertion raises it again and a row
// without text has to stay at 90.
void CEvaluateItem::setData(const ActionBean &action)
{
    m_action = action;
    ui->textEdit->clearAll();
    ui->widget_bk->hide();
    setFixedHeight(kBaseHeight);
    ui->labelDate->setText(serviceTimeText(action.createDate, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    ui->label_2->setText(action.personName);
    // The field is a comma-separated list of person ids; "12, 15" gives 12 and 15. Ids the user
    // manager does not know are skipped.
    for (const QString &part : action.postResourceId.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        PersonBean person;
        if (!CUserManager::instance()->personById(part.trimmed().toLongLong(), person, true))
            continue;
        ui->textEdit->insertHtml(mentionMarkup(person.displayName()));
        // Without the reset, the space and the text that follow could take over the blue of the
        // mention.
        ui->textEdit->resetCharFormat();
        ui->textEdit->insertPlainText(QStringLiteral(" "));
        // The visible name carries no id, so the mention is also registered with the editor, which
        // commitEdit asks for the mentioned ids.
        ui->textEdit->addMention(person.id, person.displayName());
    }
    QString text = actionText(action.behType);
    ui->label->setStyleSheet(iconStyle(action.behType));
    switch (action.behCategory) {
    case kLogEntry:
        ui->pushButton->hide();
        ui->pushButton_2->hide();
        ui->label_3->setText(text);
        // For a claimed task ext1 replaces the author's name. For other log entries it is the text
        // of the area, and it replaces the mentions inserted above.
        if (action.behType == kClaimed) {
            ui->label_2->setText(action.ext1);
        } else if (!action.ext1.isEmpty()) {
            ui->widget_bk->show();
            ui->textEdit->clearAll();
            ui->textEdit->insertPlainText(action.ext1);
        }
        break;
    case kEvaluation:
        // An evaluation whose type has no text is presented as a reply, with the reply's icon and
        // wording.
        if (text.isEmpty()) {
            ui->label->setStyleSheet(iconStyle(kReply));
            text = actionText(kReply);
        }
        ui->label_3->setText(text);
        if (!action.descript.isEmpty()) {
            ui->widget_bk->show();
            // The description belongs behind the mentions already in the area.
            ui->textEdit->moveCursor(QTextCursor::End);
            ui->textEdit->insertPlainText(action.descript);
        }
        break;
    case kOtherEntry:
        ui->label_3->setText(text);
        break;
    default:
        break;
    }
}

void CEvaluateItem::setPosition(int position)
{
    // A new row starts as Middle, so a first call with Middle returns here and the styles from
    // setupUi stay.
    if (position == m_position)
        return;
    m_position = position;
    // The line ends are painted white instead of being hidden, so they keep their place in the
    // layout. Only counts as first and last at once and whitens both.
    ui->lineUp->setStyleSheet(position == First || position == Only ? kWhite : kGrey);
    ui->lineDown->setStyleSheet(position == Last || position == Only ? kWhite : kGrey);
    ui->labelTag->setStyleSheet(position == Last || position == Only ? kEndDot : kDot);
}

void CEvaluateItem::onTextAreaChanged()
{
    // A document 20 high gives an area of 28, the minimum, and a row of 20 + 116 = 136; one 60
    // high gives 60 and 176. Empty text leaves the row's height alone.
    const int height = int(ui->textEdit->document()->size().height());
    ui->textEdit->setFixedHeight(qMax(height, 28));
    if (!ui->textEdit->toPlainText().isEmpty())
        setFixedHeight(height + kTextMargin);
}

bool CEvaluateItem::isEditing() const
{
    return ui->textEdit->isEnabled();
}

QString CEvaluateItem::text() const
{
    return ui->textEdit->toPlainText();
}

void CEvaluateItem::on_pushButton_clicked()
{
    ui->textEdit->setEnabled(true);
    ui->textEdit->setFocus();
}

void CEvaluateItem::on_pushButton_2_clicked()
{
    CSummaryManager::instance()->deleteActionItem(m_action.id);
}

void CEvaluateItem::commitIfEditing()
{
    if (isEditing())
        commitEdit();
}

void CEvaluateItem::commitEdit()
{
    const QString text = ui->textEdit->messageText();
    // An evaluation cannot be emptied: nothing is sent, and the last stored description is
    // inserted again.
    if (text.trimmed().isEmpty()) {
        CTools::showTip(QStringLiteral("评价内容不能为空"));
        QTextCursor cursor = ui->textEdit->textCursor();
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        ui->textEdit->setTextCursor(cursor);
        ui->textEdit->resetCharFormat();
        ui->textEdit->insertPlainText(m_action.descript);
        cursor.endEditBlock();
    } else {
        // The local copy changes at once, before the service answers, so a later empty edit
        // restores this text.
        m_action.descript = text;
        CSummaryManager::instance()->updateActionItem(m_action.id, text, ui->textEdit->mentionedIds());
    }
    ui->textEdit->setEnabled(false);
}

void CEvaluateItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Committing before the signal matters: the list answers the signal by committing all
        // rows, and this one is no longer editing by then, so its text is not sent twice.
        commitIfEditing();
        emit signal_clicked();
    }
    QWidget::mousePressEvent(event);
}
