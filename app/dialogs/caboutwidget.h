// "关于我们": logo, product name and slogan, the version shown to the user
// (STR_VN of config.ini), the service agreement, a short description and
// the release notes of the installed version ("版本说明.txt" in the working
// folder). Opened from the main menu by class name. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QLabel;

// The service agreement: the configured address, else the web address
// followed by "/document.html".
QString agreementPageAddress();

class CAboutWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CAboutWidget(QWidget *parent = nullptr);
    QString versionText() const;
    QString releaseNotes() const;

private slots:
    void onBtnProtolClicked();

private:
    QLabel *m_version;
    QLabel *m_notes;
};
