// The per-node data tables idata_<id> as the database holds them: their
// names among those of the database's table list (the table_list_query of
// db/dialect.h), so that the clearing finds every such table whether or
// not nodes lists its node.
#ifndef SCHEMON_TRANSFER_NODE_TABLES_H_
#define SCHEMON_TRANSFER_NODE_TABLES_H_

// Returns true when name is "idata_" followed by decimal digits only
// (either case, as catalogs that keep names in upper case give them).
bool IsNodeDataTableName(const char* name);

#endif  // SCHEMON_TRANSFER_NODE_TABLES_H_
