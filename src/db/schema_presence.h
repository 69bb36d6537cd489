// Whether the database holds a schema at all: an empty database (a new
// one, a 0-byte SQLite file) or one that is not a server database stores no
// schema version, and the commands that need a schema name it as such
// instead of taking it for a database of version 0.
#ifndef SCHEMON_DB_SCHEMA_PRESENCE_H_
#define SCHEMON_DB_SCHEMA_PRESENCE_H_

// Reads the stored schema version into *version. Returns false, after
// printing why, when the database stores none (saying whether it has no
// tables at all and pointing to the "init" command) or the connection is
// lost. Queries silently.
bool ReadStoredSchemaVersion(int* version);

#endif  // SCHEMON_DB_SCHEMA_PRESENCE_H_
