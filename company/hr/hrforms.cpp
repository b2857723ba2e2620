#include <company/hr/hrforms.h>

#include <core/iconhelpers.h>

#include <QPushButton>
#include <QWidget>

namespace hrforms {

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
    if (done == 0)
        return QStringLiteral("0%");
    const double percent = double(done) * 100.0 / double(doing + done);
    return QStringLiteral("%1%").arg(static_cast<int>(percent));
}

QString stateIconStyle(int tstate)
{
    return QStringLiteral("QLabel{image: url(:%1);}").arg(projectStateIcon(tstate));
}

} // namespace hrforms
