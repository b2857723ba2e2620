/*
 * Keeps one table from stack index to page factory, which registerPage fills and createPage reads.
 */
#include <apps/page/yingyongpageregistry.h>

#include <QHash>

namespace yingyongpages {

namespace {

    QHash<int, Factory> &factories()
    {
        // Built on first use: registrations run during static initialisation.
        static QHash<int, Factory> table;
        return table;
    }

} // namespace

bool registerPage(int index, Factory factory)
{
    // Tested before the insert, because QHash::insert would replace a factory already stored; the
    // first registration of an index wins.
    if (!factory || factories().contains(index)) {
        qWarning("apps page %d refused: no factory or the index is taken", index);
        return false;
    }
    factories().insert(index, std::move(factory));
    return true;
}

QWidget *createPage(int index)
{
    const auto it = factories().constFind(index);
    return it == factories().constEnd() ? nullptr : it.value()();
}

} // namespace yingyongpages
