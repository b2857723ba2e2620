/*
 * Shows one contact hit of the search, either a person or a chat group, as an avatar, three text
 * columns and a chat button. The constructor builds the parts for both kinds once; setData then
 * picks the kind by dateType and switches pictures, texts and visible labels, so one row can be
 * given hits of either kind in turn. resizeEvent keeps the columns to equal maximum widths. The
 * button acts on the contact stored by the last setData, which is why the row keeps its own copy.
 */
#include <apps/search/csearchtxlitem.h>

#include <apps/search/searchnavigate.h>
#include <apps/search/searchrowparts.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/inputs/highlighter.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kGreyText = QStringLiteral(
    "QLabel{font-family:\"微软雅黑\"; font-size:14px; color:#999999; background:transparent;}");

QString chatButtonStyle(const QString &picture)
{
    // arg replaces both occurrences of %1, so one name serves both states:
    // "top_search_list_duihua" gives the picture ending in _n.png, and the one ending in _h.png
    // under the mouse.
    return QStringLiteral("QPushButton{border:none; image: url(:/style/blue/search/%1_n.png);}"
                          "QPushButton:hover{image: url(:/style/blue/search/%1_h.png);}")
        .arg(picture);
}

QLabel *greyLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(kGreyText);
    return label;
}

// A middle column whose width the row sets on resize.
QWidget *column(const QString &name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    // The constructor later casts each column's layout to QVBoxLayout without a check, so the type
    // made here must stay.
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return widget;
}

} // namespace

CSearchTxlItem::CSearchTxlItem(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget"));
    row->setStyleSheet(searchrow::rowStyle(QStringLiteral("widget"), QStringLiteral("#ebecf0")));
    outer->addWidget(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(30, 0, 30, 1);
    layout->setSpacing(20);

    m_avatar = new CLabel(row);
    m_avatar->setObjectName(QStringLiteral("avatarLabel"));
    m_avatar->setFixedSize(36, 36);
    layout->addWidget(m_avatar);

    m_nameColumn = column(QStringLiteral("widget_2"), row);
    m_title = searchrow::createTitle(m_nameColumn, 21);
    // A text edit shows the cursor of its viewport, so setting it on m_title itself would not
    // replace the text cursor.
    m_title->viewport()->setCursor(Qt::ArrowCursor);
    m_texts = greyLabel(QStringLiteral("dh_fzr_label"), m_nameColumn);
    m_nameColumn->layout()->addWidget(m_title);
    m_nameColumn->layout()->addWidget(m_texts);
    layout->addWidget(m_nameColumn, 1);

    m_occupationColumn = column(QStringLiteral("widget_3"), row);
    m_occupation = greyLabel(QStringLiteral("zylabel"), m_occupationColumn);
    m_occupationColumn->layout()->addWidget(m_occupation);
    layout->addWidget(m_occupationColumn, 1);

    m_teamColumn = column(QStringLiteral("widget_4"), row);
    m_team = greyLabel(QStringLiteral("tdlabel"), m_teamColumn);
    m_teamColumn->layout()->addWidget(m_team);
    layout->addWidget(m_teamColumn, 1);

    m_chat = new QPushButton(row);
    m_chat->setObjectName(QStringLiteral("chatButton"));
    m_chat->setFixedSize(22, 22);
    m_chat->setCursor(Qt::PointingHandCursor);
    m_chat->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_chat);

    // The texts of each column sit in the middle of the row.
    for (QWidget *holder : {m_nameColumn, m_occupationColumn, m_teamColumn}) {
        auto *columnLayout = static_cast<QVBoxLayout *>(holder->layout());
        // Equal stretches above and below centre the texts. This runs after the labels were added;
        // a label added later would end up below the lower stretch.
        columnLayout->insertStretch(0);
        columnLayout->addStretch();
    }
    m_highlighter = searchrow::highlight(m_title);
    connect(m_chat, &QPushButton::clicked, this, &CSearchTxlItem::onBtnChatClicked);
}

void CSearchTxlItem::setTitle(const QString &keyword, const QString &title)
{
    searchrow::showTitle(m_highlighter, m_title, keyword, title);
}

void CSearchTxlItem::setData(const QString &keyword, const SearchContactBean &contact)
{
    m_contact = contact;
    setTitle(keyword, contact.name);
    // Each branch sets everything the other one changes, including the visibility of the labels;
    // leaving a part out would let the previous hit show through when the row is reused.
    if (contact.dateType == searchnav::kChatGroupDateType) {
        // Replaces the id that a person shown earlier in this row may have left in the avatar.
        m_avatar->setUserId(0);
        m_avatar->setStyleSheet(
            QStringLiteral("QLabel{image: url(:/style/blue/search/top_search_list_morepeople_n.png);"
                           "background-color: rgba(255, 255, 255, 0);}"));
        m_chat->setStyleSheet(chatButtonStyle(QStringLiteral("top_search_list_qunliao")));
        m_texts->setText(QStringLiteral("负责人：%1").arg(contact.texts));
        // Only the labels are hidden, not their columns, so the name column keeps its place and
        // width and lines up with the rows of persons.
        m_occupation->hide();
        m_team->hide();
    } else {
        m_avatar->setStyleSheet(QString());
        m_avatar->setUserId(contact.personId);
        m_chat->setStyleSheet(chatButtonStyle(QStringLiteral("top_search_list_duihua")));
        m_texts->setText(contact.texts);
        m_occupation->setText(QStringLiteral("职业：%1").arg(contact.occupationName));
        m_occupation->show();
        m_team->setText(QStringLiteral("  "));
        m_team->show();
    }
}

void CSearchTxlItem::resizeEvent(QResizeEvent *event)
{
    // A row 800 wide gives (800 - 182) / 3 - 20 = 186 for each column. One 200 wide gives 6 - 20 =
    // -14, which the qMax below turns into 0. The this-> is needed because the local width hides
    // the method.
    const int width = (this->width() - 182) / 3 - 20;
    for (QWidget *column : {m_nameColumn, m_occupationColumn, m_teamColumn})
        column->setMaximumWidth(qMax(0, width));
    QWidget::resizeEvent(event);
}

// Works for persons and groups alike: the whole stored contact is passed on, and no distinction is
// made here.
void CSearchTxlItem::onBtnChatClicked()
{
    searchnav::rememberContact(m_contact);
    searchnav::post(searchnav::contactNavigation(m_contact));
}
