// The page of a work type or tab whose own page is not part of this build:
// the empty state "暂无数据噢" centred on the page. It shows no company data.
#pragma once

#include <company/teampages/iteampage.h>

#include <QWidget>

class CTeamEmptyPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamEmptyPage(QWidget *parent = nullptr);
};
