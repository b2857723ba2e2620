// The cards of the back-office page: one per web console, read from the
// group "Backstage" of config.ini when it lists cards, else the consoles the
// client ships with, whose addresses lie below the configured web address.
//
//   [Backstage]
//   cards\size=1
//   cards\1\title=企业管理后台
//   cards\1\description=...
//   cards\1\icon=:/style/blue/backstage/icon_company.png
//   cards\1\background=:/style/blue/backstage/bg_company.png
//   cards\1\address=https://admin.example.com/login
#pragma once

#include <QList>
#include <QString>

struct BackstageCard
{
    QString title;
    QString description;
    QString iconImage;
    QString backgroundImage;
    QString address;
};

namespace backstage {

// The cards of the configuration file at `iniPath`; the shipped ones when
// the file has none (or there is no file).
QList<BackstageCard> readCards(const QString &iniPath, const QString &webUrl);
// The cards of the running client's config.ini.
QList<BackstageCard> configuredCards();
// Only web addresses are opened: a configured card must never start a
// program or open a local file.
bool isWebAddress(const QString &address);

} // namespace backstage
