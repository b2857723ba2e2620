// Registers the records that travel in queued signals with Qt's meta-type
// system, under their own names. Call once on the GUI thread at start-up,
// before any connection carries them; calling again does no harm.
#pragma once

void registerRecordMetaTypes();
