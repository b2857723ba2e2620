/*
 * Keeps one hash from page key to creating function, which registerPage() fills and createPage()
 * reads. Page types stay unknown here; callers get a plain QWidget.
 */
#include <company/teampages/cteampagefactory.h>

#include <QHash>

namespace {

QHash<QString, CTeamPageFactory::Factory> &factories()
{
    // Built on first use: registrations run during static initialisation.
    static QHash<QString, CTeamPageFactory::Factory> table;
    return table;
}

} // namespace

// Work type 3 gives "worktype:3".
QString CTeamPageFactory::workTypeKey(int workType)
{
    return QStringLiteral("worktype:%1").arg(workType);
}

bool CTeamPageFactory::registerPage(const QString &key, Factory factory)
{
    if (key.isEmpty() || !factory) {
        qWarning("company page \"%s\" refused: no key or no factory", qPrintable(key));
        return false;
    }
    // The first registration wins. QHash::insert() would silently replace it, so a taken key is
    // refused beforehand.
    if (factories().contains(key)) {
        qWarning("company page \"%s\" refused: the key is taken", qPrintable(key));
        return false;
    }
    factories().insert(key, std::move(factory));
    return true;
}

void CTeamPageFactory::unregisterPage(const QString &key)
{
    factories().remove(key);
}

bool CTeamPageFactory::hasPage(const QString &key)
{
    return factories().contains(key);
}

QWidget *CTeamPageFactory::createPage(const QString &key, QWidget *parent)
{
    // A lookup with constFind() adds no empty entry for an unknown key.
    const auto it = factories().constFind(key);
    return it == factories().constEnd() ? nullptr : it.value()(parent);
}
