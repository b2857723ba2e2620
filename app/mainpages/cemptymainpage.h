// The page of a navigation entry whose own page is not part of this build:
// the empty state "暂无数据噢" centred in the page area. It opens nothing.
#pragma once

#include <app/mainpages/imainpage.h>

#include <QWidget>

class CEmptyMainPage : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    explicit CEmptyMainPage(QWidget *parent = nullptr);
};
