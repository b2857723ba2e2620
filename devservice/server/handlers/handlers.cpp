#include <devservice/server/handlers/handlers.h>

namespace handlers {

void addAll(HandlerTable &table)
{
    addUserService(table);
    addSmsService(table);
    addOrgManagerService(table);
}

} // namespace handlers
