/*
 * Builds a strip of four checkable buttons and reports a click as a number. The position in
 * m_buttons is the state: each slot passes its own fixed position to choose, which unchecks the
 * rest and emits signal_allProject. Creation order, the connections and the emitted numbers
 * therefore have to stay in step.
 */
#include "cprostatisticsnav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CProStatisticsNav::CProStatisticsNav(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProStatisticsNav"));
    resize(340, 68);
    // The grey line below takes 10 pixels, which leaves 55 to 58 for the strip with its 28-pixel
    // buttons.
    setMinimumSize(340, 65);
    setMaximumSize(340, 68);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widget_bak"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral(
        "QWidget#widget_bak\n{\n\tborder:1px solid #ffffff;\n\tborder-top-left-radius: "
        "3px;\n\tborder-top-right-"
        "radius:3px;\n\tbackground-color: #ffffff;\n}\nQPushButton\n{\n\tcolor: #999999;\n\tfont: 12px "
        "\"微软雅黑\";\n\tborder:1px solid #dbdbdb;\n\tborder-radius: "
        "13px;\n}\n\nQPushButton::hover\n{\n\tcolor: "
        "#ffffff;\n\tfont: 12px \"微软雅黑\";\n\tbackground-color: "
        "#73bbff;\n}\n\nQPushButton::checked\n{\n\tcolor: "
        "#ffffff;\n\tfont: 12px \"微软雅黑\";\n\tbackground-color: #73bbff;\n}"));
    auto *row = new QHBoxLayout(strip);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(10);
    // Of the 340 pixels, 40 go to the margins and 30 to the three gaps, so the four buttons share
    // 270.
    row->setContentsMargins(20, 0, 20, 0);
    const QStringList texts {tr("所有项目"), tr("进行中"), tr("已完成"), tr("已中止")};
    // Runs parallel to texts: a fifth text would need a fifth name, as the loop counts texts.
    const char *const names[] = {"pushButton", "pushButton_2", "pushButton_3", "pushButton_4"};
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QPushButton(texts.at(i), strip);
        button->setObjectName(QLatin1String(names[i]));
        button->setFixedHeight(28);
        button->setCheckable(true);
        row->addWidget(button);
        m_buttons.append(button);
    }
    // Marks state 0 at the start without a signal, as setChecked does not emit clicked.
    m_buttons.first()->setChecked(true);
    layout->addWidget(strip);
    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("label"));
    line->setFixedHeight(10);
    line->setStyleSheet(QStringLiteral("background-color: rgb(237, 239, 245);"));
    layout->addWidget(line);
    connect(m_buttons.at(0), &QPushButton::clicked, this, &CProStatisticsNav::on_pushButton_clicked);
    connect(m_buttons.at(1), &QPushButton::clicked, this, &CProStatisticsNav::on_pushButton_2_clicked);
    connect(m_buttons.at(2), &QPushButton::clicked, this, &CProStatisticsNav::on_pushButton_3_clicked);
    connect(m_buttons.at(3), &QPushButton::clicked, this, &CProStatisticsNav::on_pushButton_4_clicked);
}

// For state 2 the buttons 0, 1 and 3 are unchecked and 2 is emitted. Unchecking by setChecked
// emits no clicked, so the slots are not entered again.
void CProStatisticsNav::choose(int state)
{
    // The clicked button keeps what the click made of it: a second click on
    // the chosen button leaves none checked.
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i != state)
            m_buttons.at(i)->setChecked(false);
    }
    emit signal_allProject(state);
}

void CProStatisticsNav::on_pushButton_clicked()
{
    choose(0);
}

void CProStatisticsNav::on_pushButton_2_clicked()
{
    choose(1);
}

void CProStatisticsNav::on_pushButton_3_clicked()
{
    choose(2);
}

void CProStatisticsNav::on_pushButton_4_clicked()
{
    choose(3);
}
