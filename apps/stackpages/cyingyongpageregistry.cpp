/*
 * Keeps one page factory in a function-local static: registering fills it, creating a page calls
 * it with the parent, and unregistering empties it.
 */
#include <apps/stackpages/cyingyongpageregistry.h>

namespace {

// Built on first use: registrations run during static initialisation.
CYingyongPageRegistry::PageFactory &fileTemplatesFactory()
{
    static CYingyongPageRegistry::PageFactory factory;
    return factory;
}

} // namespace

bool CYingyongPageRegistry::registerStackPage(int index, PageFactory factory)
{
    // The first registration wins; a later one is refused until the slot has been emptied.
    if (index != kFileTemplatesPage || !factory || fileTemplatesFactory())
        return false;
    fileTemplatesFactory() = std::move(factory);
    return true;
}

void CYingyongPageRegistry::unregisterStackPage(int index)
{
    if (index == kFileTemplatesPage)
        fileTemplatesFactory() = nullptr;
}

QWidget *CYingyongPageRegistry::createStackPage(int index, QWidget *parent)
{
    if (index != kFileTemplatesPage || !fileTemplatesFactory())
        return nullptr;
    return fileTemplatesFactory()(parent);
}
