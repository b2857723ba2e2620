/*
 * Builds the shared widgets and style texts of the HR pages and computes their small display
 * rules. The frame, header and navigation helpers return a widget or layout that the caller goes
 * on filling. Card styling works in two halves: projectCardListStyle writes rules keyed on the
 * property "status", and setStatus sets that property and makes the style look again. hoursSortKey
 * and hoursRank start from the same single-precision difference, one writing it as text and the
 * other keeping it as a number.
 */
#include <company/hr/hrforms.h>

#include <company/logcategories.h>
#include <company/organization/orgforms.h>
#include <core/iconhelpers.h>
#include <core/records/taskbo.h>
#include <core/responsecheck.h>
#include <data/organisation/cteammanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/filters/cperiodfilter.h>

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <QPushButton>
#include <QWidget>

#include <cmath>

namespace hrforms {

// The header's extern declaration gives these arrays external linkage; a const array at namespace
// scope would otherwise be private to this source file. The font name lies outside Latin-1, so the
// text has to be converted with QString::fromUtf8.
const char kTabButtonStyle[] = "QPushButton{color:#666666;border:0px;font:14px \"微软雅黑\";}"
                               "QPushButton::hover{color:#4caff0;border-bottom:2px solid #4caff0;}"
                               "QPushButton::checked{color:#4caff0;border-bottom:2px solid #4caff0;}";

const char kPillStyle[] = "QPushButton{background:#ffffff;color:#999999;font:12px \"微软雅黑\";"
                          "border:1px solid #dbdbdb;border-radius:13px;}"
                          "QPushButton:hover,QPushButton:checked{background:#73bbff;color:#ffffff;"
                          "border:1px solid #73bbff;}";

const char kGreyListStyle[]
    = "QListWidget{background-color:#f8f8f8;border:none;}"
      "QListWidget::item,QListWidget::item:hover,QListWidget::item:selected{background-color:#f8f8f8;}"
      "QScrollBar:vertical{background:transparent;width:10px;}"
      "QScrollBar::handle:vertical{background:lightgray;border:2px solid transparent;border-radius:5px;}"
      "QScrollBar::handle:vertical:hover{background:gray;}"
      "QScrollBar::sub-line,QScrollBar::add-line{background:transparent;height:0px;width:0px;}";

// The object name goes into an id selector, which keeps the border off the child widgets; a bare
// QWidget rule would give them one too.
QString shadowFrameStyle(const QString &objectName)
{
    return QStringLiteral(
        "QWidget#%1{background:transparent;border:5px solid transparent;"
        "border-top-color:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 transparent,stop:1 rgba(0,0,0,20));"
        "border-bottom-color:qlineargradient(x1:0,y1:1,x2:0,y2:0,stop:0 transparent,stop:1 rgba(0,0,0,20));"
        "border-left-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 transparent,stop:1 rgba(0,0,0,20));"
        "border-right-color:qlineargradient(x1:1,y1:0,x2:0,y2:0,stop:0 transparent,stop:1 rgba(0,0,0,20));}")
        .arg(objectName);
}

QVBoxLayout *dialogFrame(QDialog *dialog, const char *objectName, const QSize &size, const QString &title)
{
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setFixedSize(size);
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Added before the column is returned, so that whatever the caller appends lands below the
    // title bar.
    orgforms::addTitleBar(dialog, column, title);
    return column;
}

// Both label pointers are written without a check and must not be null. The labels are set to
// plain text, so a company name containing markup is shown as typed.
QWidget *companyHeader(QWidget *parent, QLabel **name, QLabel **manager)
{
    auto *title = new QWidget(parent);
    title->setObjectName(QStringLiteral("titlewidget"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setFixedHeight(68);
    title->setStyleSheet(QStringLiteral("QWidget#titlewidget{border:0px solid;border-bottom:1px solid "
                                        "#dbdbdb;background-color:rgb(255,255,255);}"));
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(30, 0, 30, 0);
    row->setSpacing(16);
    auto *head = new QLabel(title);
    head->setObjectName(QStringLiteral("labelHeader"));
    head->setFixedSize(36, 36);
    head->setStyleSheet(QStringLiteral("QLabel{border:none;image:url(:style/blue/team/team_head_n.png);}"));
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 10, 0, 10);
    names->setSpacing(0);
    *name = new QLabel(QStringLiteral("公司名称"), title);
    (*name)->setObjectName(QStringLiteral("labelName"));
    (*name)->setTextFormat(Qt::PlainText);
    (*name)->setStyleSheet(QStringLiteral("color:rgb(102,102,102);font:16px \"微软雅黑\";"));
    *manager = new QLabel(QStringLiteral("负责人：账号"), title);
    (*manager)->setObjectName(QStringLiteral("labelManager"));
    (*manager)->setTextFormat(Qt::PlainText);
    (*manager)->setStyleSheet(QStringLiteral("color:#999999;font:12px \"微软雅黑\";"));
    names->addWidget(*name);
    names->addWidget(*manager);
    row->addWidget(head);
    row->addLayout(names);
    row->addStretch(1);
    return title;
}

bool showCompany(qint64 companyId, QLabel *name, QLabel *manager)
{
    TaskBo company;
    // Returns before either label is touched, so the placeholders of companyHeader stay and the
    // caller can try again later.
    if (!CTeamManager::instance()->teamById(company, companyId))
        return false;
    name->setText(company.summaryBean.title);
    manager->setText(QStringLiteral("负责人：%1").arg(company.summaryBean.managerName));
    return true;
}

QWidget *navBar(QWidget *parent, const char *objectName, const QList<QPair<const char *, QString>> &tabs,
    QMap<int, QAbstractButton *> *buttons)
{
    auto *nav = new QWidget(parent);
    const QString name = QString::fromLatin1(objectName);
    nav->setObjectName(name);
    nav->setAttribute(Qt::WA_StyledBackground);
    nav->setFixedHeight(58);
    nav->setStyleSheet(QStringLiteral("QWidget#%1{border:0px;border-bottom:1px solid "
                                      "#dbdbdb;background-color:rgb(255,255,255);}")
                           .arg(name));
    auto *row = new QHBoxLayout(nav);
    row->setObjectName(QStringLiteral("navHorizontalLayout"));
    // The bottom margin of 1 plus the button height of 57 fills the bar's 58 pixels and leaves its
    // bottom border uncovered.
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);
    for (const auto &tab : tabs) {
        QPushButton *button = tabButton(nav, tab.first, tab.second, 120);
        button->setFixedWidth(120);
        button->setMinimumHeight(57);
        button->setMaximumHeight(57);
        row->addWidget(button);
        // The size before the insertion is the key: an empty map receives 0, 1, 2 in tab order. A
        // map that already holds buttons 0 to n-1 is continued at n.
        buttons->insert(buttons->size(), button);
    }
    row->addStretch(1);
    return nav;
}

// Checkable, but nothing here makes the buttons exclude one another; a page that wants one active
// tab has to arrange that itself.
QPushButton *tabButton(QWidget *parent, const char *objectName, const QString &text, int minWidth)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setCheckable(true);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(minWidth, 34);
    button->setStyleSheet(QString::fromUtf8(kTabButtonStyle));
    return button;
}

QPushButton *pillButton(QWidget *parent, const char *objectName, const QString &text, int width)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(width, 28);
    button->setStyleSheet(QString::fromUtf8(kPillStyle));
    return button;
}

QComboBox *selector(QWidget *parent, const char *objectName, int minWidth)
{
    return CPeriodFilter::makeBox(parent, objectName, minWidth);
}

// The filter number is one less than the state it lets through, so the two must not be mixed up:
// filter 2 passes tstate 3 and rejects tstate 2. An unknown filter number passes everything.
bool passesStateFilter(int filter, int tstate)
{
    switch (filter) {
    case 1:
        return tstate == 2;
    case 2:
        return tstate == 3;
    case 3:
        return tstate == 4;
    default:
        return true;
    }
}

QString completionText(int doing, int done)
{
    // Also covers a project without tasks, where the division below would be 0 by 0.
    if (done == 0)
        return QStringLiteral("0%");
    // 1 done and 2 doing give 33.3 and the text "33%". Because the fraction is cut, 199 done and 1
    // doing give "99%", and "100%" appears only when nothing is left to do. The last percent sign
    // in the pattern has no digit after it, so arg leaves it alone.
    const double percent = double(done) * 100.0 / double(doing + done);
    return QStringLiteral("%1%").arg(static_cast<int>(percent));
}

QString stateIconStyle(int tstate)
{
    return QStringLiteral("QLabel{image: url(:%1);}").arg(projectStateIcon(tstate));
}

// Joins the grey list, the card shadow and the rules for the named parts of a card into one sheet.
// The selectors depend on object names, so renaming a widget in a card silently loses its look.
QString projectCardListStyle()
{
    QString style = QString::fromUtf8(kGreyListStyle);
    style += shadowFrameStyle(QStringLiteral("widget_bak"));
    style += QStringLiteral(
        "QPushButton#xmpjButton{background:#409cf2;border:1px solid #409cf2;border-radius:3px;"
        "color:#ffffff;font:14px \"微软雅黑\";}"
        "QPushButton#xmpjButton:hover{background:#73bbff;border-color:#73bbff;}"
        "QPushButton#xmpjButton:disabled{background:rgb(199,199,199);"
        "border-color:rgb(199,199,199);}");
    style += QStringLiteral(
        "QWidget#widget_2{background:#ffffff;}"
        "QWidget#childPage{background:#ffffff;}"
        "QWidget#widget_8{background:#ffffff;border-top:1px solid #dbdbdb;}"
        "QWidget#widget_bak2{background:rgb(248,248,248);border-bottom:1px solid #dbdbdb;}"
        "QLabel#xmname_label{font:16px \"微软雅黑\";color:#333333;}"
        "QLabel#fzr_label{font:14px \"微软雅黑\";color:#999999;}"
        "QLabel#label_3{font:14px \"微软雅黑\";color:#666666;background:rgb(248,248,248);}"
        "QLabel#projectPicture{image:url(:/style/blue/xiangmu/project_Project list_project_n.png);}"
        "QLabel#completionValue{font:14px \"微软雅黑\";color:#409cf2;}"
        "QLabel#totalValue{font:14px \"微软雅黑\";color:#333333;}"
        "QLabel#openValue,QLabel#counterCaption{font:14px \"微软雅黑\";color:#999999;}"
        "QLabel#label_2{background-color:rgba(255,255,255,0);}"
        "QLabel#label_2[status=\"in\"]{image:url(:%1);}"
        "QLabel#label_2[status=\"out\"]{image:url(:%2);}")
                 .arg(projectChildIcon(true), projectChildIcon(false));
    // One rule per state, matched against the property's text: a label whose status is the integer
    // 2 takes the rule for "2". A state outside this list gets no picture from these rules.
    for (int tstate : {0, 1, 2, 3, 4, 5})
        style += QStringLiteral("QLabel#label[status=\"%1\"]{image:url(:%2);}")
                     .arg(tstate)
                     .arg(projectStateIcon(tstate));
    // The marker %1 occurs three times and a single arg replaces them all, so "open" goes into the
    // selectors and both picture paths.
    for (const char *state : {"open", "close"}) {
        style += QStringLiteral(
            "QLabel#label_11[status=\"%1\"]{image:url(:/style/blue/team/team_statistics_pingjia_%1_n.png);}"
            "QLabel#label_11[status=\"%1\"]:hover{image:url(:/style/blue/team/"
            "team_statistics_pingjia_%1_h.png);}")
                     .arg(QLatin1String(state));
    }
    return style;
}

void setStatus(QWidget *widget, const QVariant &status)
{
    // Restyling costs as much as a new widget: only on a change (a row
    // refilled as its list scrolls mostly keeps its looks).
    if (widget->property("status") == status)
        return;
    // The property has to be set before the widget is polished again, since a style sheet does not
    // re-evaluate its property selectors when a property changes. A widget that has no status yet
    // differs from any valid value, so its first call goes through.
    widget->setProperty("status", status);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

namespace {

    // Subtracted in single precision, so that the key rounds as it always did.
    float hoursKey(float hours)
    {
        // Near 999999 a float moves in steps of 0.0625, so 8.3 hours give 999990.6875 and not
        // 999990.7.
        return 999999.0f - hours;
    }

} // namespace

// 120 hours become "999879 - name" and 8.3 hours "999991 - name", so the larger figure sorts
// first. Six digits leave whole hours at this size: 8.3 and 8.4 both give 999991 and are then
// ordered by name.
QString hoursSortKey(float hours, const QString &name)
{
    return QStringLiteral("%1 - %2").arg(QString::number(double(hoursKey(hours)), 'g', 6), name);
}

double hoursRank(float hours)
{
    const double key = double(hoursKey(hours));
    // Zero and the infinities have no usable logarithm and are returned as they are. NaN becomes
    // 0, because it compares false with everything and would upset a sort.
    if (key == 0 || !std::isfinite(key))
        return std::isnan(key) ? 0.0 : key;
    // Six significant digits, halves away from zero, as the text writes it.
    const double scale = std::pow(10.0, std::floor(std::log10(std::abs(key))) - 5);
    return std::round(key / scale) * scale;
}

void setElided(CElidedLabel *label, const QString &text)
{
    label->setText(text);
    label->setElidedText(text);
}

} // namespace hrforms
