// The update program: asks the service for a newer client, offers, downloads,
// checks and installs it, and otherwise starts the installed client.
#include <updater/cconfigmanager.h>
#include <updater/cpackage.h>

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    updater::CConfigManager config;
    config.loadConfig();
    updater::CPackage package;
    package.getPackageVersion();
    return app.exec();
}
