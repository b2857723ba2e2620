/*
 * Builds the shared frame of a project tree row and the one style sheet that dresses it. The
 * constructor nests layout, optional background and body, names them for the sheet's selectors and
 * watches the body for presses, which eventFilter hands to the derived row's bodyPressed.
 * makeTitle and makeDot supply parts for the body's line, and setBodySelected switches its look. A
 * name changed in the constructor or in a helper's caller must change in treeSheet too, or its
 * rule silently stops matching.
 */
#include <projects/home/projecttreerow.h>

#include <projects/looks/rowlooks.h>

#include <widgets/controls/celidedlabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

QString ProjectTreeRow::treeSheet()
{
    // dot and name are whole rule bodies, braces included, joined straight after text that ends in
    // a bare selector; anything put between the two breaks that rule. The selectors before dot
    // leave out CJzgdXmItem, whose msgLabel shows a picture instead.
    const QString dot = QStringLiteral("{") + rowlooks::unreadDotStyle() + QStringLiteral("}");
    const QString name = QStringLiteral("{font:14px \"微软雅黑\";color:#666666;background:transparent;}");
    return QStringLiteral(
               // Company rows.
               "CGsInfoItem QWidget#widget_bag{background-color:rgb(252,253,255);}"
               "CGsInfoItem QWidget#widget_zxm_bak{background-color:rgb(252,253,255);}"
               "CGsInfoItem QWidget#widget_zxm_bak:hover{background-color:#F0FAFF;}"
               "CGsInfoItem QLabel#label_gslx[status=\"gs\"]{image:url(:/style/blue/team/icon_gs_16x16.png);}"
               "CGsInfoItem QLabel#label_gslx[status=\"gr\"]{image:url(:/style/blue/xiangmu/icon_grxm.png);}"
               "CGsInfoItem QLabel#label_title{font:bold 14px "
               "\"微软雅黑\";color:#666666;background:transparent;}"
               "CGsInfoItem QLabel#label_title:hover{color:#409cf2;}"
               "CGsInfoItem QLabel#label_title:disabled{color:#999999;}"
               // Project rows.
               "CXmInfoItem QWidget#widget_bag{background-color:rgb(238,239,244);border:0px;}"
               "CXmInfoItem QWidget#widget_zxm_bak{background-color:rgb(255,255,255);border:0px;}"
               "CXmInfoItem QWidget#widget_zxm_bak:hover,CXmInfoItem "
               "QWidget#widget_zxm_bak[selected=\"true\"]"
               "{background-color:#F0FAFF;border:0px;}"
               "CXmInfoItem QLabel#label_Type[status=\"normal\"]{background:transparent;}"
               "CXmInfoItem QLabel#label_Type[status=\"general\"]{background:rgba(255,175,56,255);}"
               "CXmInfoItem QLabel#label_Type[status=\"exigence\"]{background:rgba(255,79,62,255);}"
               "CXmInfoItem QLabel#label_icon{image:url(:/style/blue/xiangmu/project_12x12_icon.png);}"
               "CXmInfoItem QLabel#label_title{font:14px \"微软雅黑\";color:#333333;background:transparent;}"
               "CXmInfoItem QLabel#label_title:hover{color:#409cf2;}"
               "CXmInfoItem QLabel#label_title:disabled{color:#999999;}"
               // The expand mark of company and project rows.
               "QLabel#label_zksq[status=\"expand\"]{image:url(:/style/blue/zksq/icon_sl_cu_n.png);}"
               "QLabel#label_zksq[status=\"expand\"]:hover{image:url(:/style/blue/zksq/icon_sl_cu_a.png);}"
               "QLabel#label_zksq[status=\"collapse\"]{image:url(:/style/blue/zksq/icon_xl_cu_n.png);}"
               "QLabel#label_zksq[status=\"collapse\"]:hover{image:url(:/style/blue/zksq/icon_xl_cu_a.png);}"
               "QLabel#label_zksq[status=\"null\"]{image:none;}"
               // Sub-project rows.
               "CZxmInfoItem QWidget#widget{background-color:rgb(255,255,255);border-bottom:0px solid "
               "#dbdbdb;}"
               "CZxmInfoItem QWidget#widget:hover,CZxmInfoItem QWidget#widget[selected=\"true\"]"
               "{background-color:#F0FAFF;border-bottom:0px solid #dbdbdb;}"
               "CZxmInfoItem QLabel#label_name")
        + name
        + QStringLiteral(
            "CZxmInfoItem QLabel#label_name:hover{color:#409cf2;}"
            "CZxmInfoItem QLabel#label_name:disabled{color:#999999;}"
            // Load-more rows.
            "CJzgdXmItem QWidget#widget{background-color:#ffffff;border-bottom:1px solid #dbdbdb;}"
            "CJzgdXmItem QWidget#widget:hover{background-color:#f8f8f8;}"
            "CJzgdXmItem QLabel#msgLabel{image:url(:/style/blue/zksq/icon_jz.png);}"
            "CJzgdXmItem QLabel#label_name")
        + name
        + QStringLiteral(
            "CJzgdXmItem QLabel#label_name:hover{color:#409cf2;}"
            "CJzgdXmItem QLabel#label_name:disabled{color:#999999;}"
            // The unread dots.
            "CGsInfoItem QLabel#msgLabel,CXmInfoItem QLabel#msgLabel,CZxmInfoItem QLabel#msgLabel")
        + dot;
}

ProjectTreeRow::ProjectTreeRow(const char *rowName, const Form &form, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(rowName));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget *holder = this;
    // A bottom margin of 0 still makes a background; only a negative value leaves it out. holder
    // and outer move to the background, so the code below puts the body into whichever is
    // innermost. With bagBottom 6 the background shows as a strip of 6 px under the body.
    if (form.bagBottom >= 0) {
        holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("widget_bag"));
        holder->setAttribute(Qt::WA_StyledBackground);
        outer->addWidget(holder);
        auto *bagLayout = new QVBoxLayout(holder);
        bagLayout->setObjectName(QStringLiteral("verticalLayout_2"));
        bagLayout->setSpacing(0);
        bagLayout->setContentsMargins(0, 0, 0, form.bagBottom);
        outer = bagLayout;
    }
    m_body = new QWidget(holder);
    m_body->setObjectName(QLatin1String(form.bodyName));
    m_body->setAttribute(Qt::WA_StyledBackground);
    if (form.minHeight == form.maxHeight) {
        m_body->setFixedHeight(form.minHeight);
    } else {
        m_body->setMinimumHeight(form.minHeight);
        m_body->setMaximumHeight(form.maxHeight);
    }
    outer->addWidget(m_body);
    m_row = new QHBoxLayout(m_body);
    m_row->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_row->setSpacing(0);
    m_row->setContentsMargins(0, 0, 0, 0);
    // Presses land on the body, not on this row, so bodyPressed depends on this filter. A child
    // that accepts a press keeps it; one that ignores it lets it rise to the body and through the
    // filter.
    m_body->installEventFilter(this);
}

void ProjectTreeRow::setBodySelected(bool selected)
{
    // Unset looks as not selected.
    if (m_body->property("selected").toBool() == selected)
        return;
    m_body->setProperty("selected", selected);
    // Sheet rules on a property are matched when the widget is polished, so the new value shows
    // only after this pair. The early return above spares the cost when the state is unchanged.
    m_body->style()->unpolish(m_body);
    m_body->style()->polish(m_body);
    m_body->update();
}

QLabel *ProjectTreeRow::makeDot(QWidget *parent)
{
    auto *dot = new QLabel(parent);
    dot->setObjectName(QStringLiteral("msgLabel"));
    dot->setFixedSize(8, 8);
    // Hidden explicitly, so that showing the row does not show the dot with it. The size of 8 and
    // the sheet's radius of 4 make it a circle.
    dot->hide();
    return dot;
}

CElidedLabel *ProjectTreeRow::makeTitle(const char *name, QWidget *parent)
{
    auto *title = new CElidedLabel(parent);
    title->setObjectName(QLatin1String(name));
    title->setCursor(Qt::PointingHandCursor);
    // Presses pass to the widget beneath, so a click on the name counts as a press on the body.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    return title;
}

bool ProjectTreeRow::eventFilter(QObject *watched, QEvent *event)
{
    // bodyPressed runs for a press of any mouse button, but not for the second press of a double
    // click, which comes as another event type. Returning true swallows the press, so neither the
    // body nor its parents see it.
    if (watched == m_body && event->type() == QEvent::MouseButtonPress && bodyPressed())
        return true;
    return QWidget::eventFilter(watched, event);
}
