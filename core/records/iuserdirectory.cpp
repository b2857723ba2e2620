/*
 * Holds the single process-wide directory pointer, null until setCurrent() stores one, and never
 * deletes it.
 */
#include "iuserdirectory.h"

namespace {
const IUserDirectory *g_directory = nullptr;
}

IUserDirectory::~IUserDirectory() = default;

const IUserDirectory *IUserDirectory::current()
{
    return g_directory;
}

void IUserDirectory::setCurrent(const IUserDirectory *directory)
{
    g_directory = directory;
}
