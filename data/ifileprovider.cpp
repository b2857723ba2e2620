/*
 * Keeps one process-wide, non-owning provider pointer, null until setCurrent() and replaced
 * without deletion.
 */
#include "ifileprovider.h"

namespace {
IFileProvider *g_provider = nullptr;
}

IFileProvider::~IFileProvider() = default;

IFileProvider *IFileProvider::current()
{
    return g_provider;
}

void IFileProvider::setCurrent(IFileProvider *provider)
{
    g_provider = provider;
}
