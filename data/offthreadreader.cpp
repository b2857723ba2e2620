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
    ++m_state->epoch;
    m_state->latest.clear();
}
