#include <data/offthreadreader.h>

OffThreadReader::OffThreadReader(QObject *owner)
    : m_owner(owner)
    , m_state(std::make_shared<State>())
{
    m_pool.setMaxThreadCount(1);
}

OffThreadReader::~OffThreadReader()
{
    dropAll();
    m_pool.waitForDone();
}

void OffThreadReader::supersede(qint64 key)
{
    m_state->latest.insert(key, ++m_state->next);
}

void OffThreadReader::dropAll()
{
    // A read under way then finds no ticket of its own.
    m_state->latest.clear();
}
