// Upgrade steps 63 to 86. Most steps are data: a script, the tables to
// create and the server variables to add, run in that order and followed by
// the version statement. The steps that read rows or depend on the
// database are written out below their tables.

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/dialect.h"
#include "db/exec_series.h"
#include "db/readers.h"
#include "upgrade/schema_ops.h"
#include "upgrade/statement_prefixes.h"
#include "upgrade/step_operations.h"
#include "upgrade/steps.h"
#include "upgrade/table_rebuild.h"

// The scripts, tables and operation lists of the steps, in version order.
// Like every constant at namespace scope they are local to this file; only
// the lists that upgrade/steps.h declares are seen by the step table.

// ---- 63 to 64: new object-identifier to node-type pairs.

// clang-format off
const char kScript63To64[] =
    OID_INSERT "(15,'.1.3.6.1.4.1.45.3.29.*',3,0)\n"
    OID_INSERT "(16,'.1.3.6.1.4.1.45.3.41.*',3,0)\n"
    OID_INSERT "(17,'.1.3.6.1.4.1.45.3.45.*',3,0)\n"
    OID_INSERT "(18,'.1.3.6.1.4.1.45.3.43.*',3,0)\n"
    OID_INSERT "(19,'.1.3.6.1.4.1.45.3.57.*',3,0)\n"
    OID_INSERT "(20,'.1.3.6.1.4.1.45.3.49.*',3,0)\n"
    OID_INSERT "(21,'.1.3.6.1.4.1.45.3.54.*',3,0)\n"
    OID_INSERT "(22,'.1.3.6.1.4.1.45.3.63.*',3,0)\n"
    OID_INSERT "(23,'.1.3.6.1.4.1.45.3.64.*',3,0)\n"
    OID_INSERT "(24,'.1.3.6.1.4.1.45.3.53.*',3,0)\n"
    OID_INSERT "(25,'.1.3.6.1.4.1.45.3.59.*',3,0)\n"
    OID_INSERT "(26,'.1.3.6.1.4.1.45.3.39.*',3,0)\n"
    OID_INSERT "(27,'.1.3.6.1.4.1.45.3.65.*',3,0)\n"
    OID_INSERT "(28,'.1.3.6.1.4.1.45.3.66.*',3,0)\n"
    OID_INSERT "(29,'.1.3.6.1.4.1.45.3.44.*',4,0)\n"
    OID_INSERT "(30,'.1.3.6.1.4.1.45.3.47.*',4,0)\n"
    OID_INSERT "(31,'.1.3.6.1.4.1.45.3.48.*',4,0)\n"
    "<END>";
// clang-format on
const StepOperations kStep63To64 = {
    Script(kScript63To64),
};

// ---- 65 to 76: columns, tables, variables and events.

const char kScript65To66[] =
    "ALTER TABLE submap_links ADD port1 varchar(255)\n"
    "ALTER TABLE submap_links ADD port2 varchar(255)\n"
    "UPDATE submap_links SET port1='#00',port2='#00'\n"
    "<END>";
// Each script runs top to bottom: the column has to be added before the UPDATE can fill it in for
// the rows that already exist.
const StepOperations kStep65To66 = {
    Script(kScript65To66),
};

// Both tables get the same column. Every existing subnet and interface starts with synthetic_mask
// 0.
const char kScript66To67[] =
    "ALTER TABLE subnets ADD synthetic_mask integer\n"
    "UPDATE subnets SET synthetic_mask=0\n"
    "ALTER TABLE interfaces ADD synthetic_mask integer\n"
    "UPDATE interfaces SET synthetic_mask=0\n"
    "<END>";
const StepOperations kStep66To67 = {
    Script(kScript66To67),
};

// Existing thresholds get repeat_interval -1. The new server variable ThresholdRepeatInterval
// starts at "0".
const char kScript67To68[] =
    "ALTER TABLE thresholds ADD repeat_interval integer\n"
    "UPDATE thresholds SET repeat_interval=-1\n"
    "<END>";
const StepOperations kStep67To68 = {
    Script(kScript67To68),
    Variable("ThresholdRepeatInterval", "0", 1, 1),
};

// The only step here that creates a table without first running a script.
const StepOperations kStep68To69 = {
    Table("CREATE TABLE audit_log (record_id integer not null,timestamp "
          "integer not null,subsystem varchar(32) not null,success integer "
          "not null,user_id integer not null,workstation varchar(63) not "
          "null,object_id integer not null,message $SQL:TEXT not "
          "null,PRIMARY KEY(record_id))"),
    Variable("EnableAuditLog", "1", 1, 1),
    Variable("AuditLogRetentionTime", "90", 1, 0),
};

// user_tag is added to two tables, and existing rows of both are filled with '#00'. Migrate69To70
// runs this script before it converts the retention variables.
const char kScript69To70[] =
    "ALTER TABLE snmp_trap_cfg ADD user_tag varchar(63)\n"
    "UPDATE snmp_trap_cfg SET user_tag='#00'\n"
    "ALTER TABLE event_log ADD user_tag varchar(63)\n"
    "UPDATE event_log SET user_tag='#00'\n"
    "<END>";
// Retention times kept in seconds until now, from now on in days.
const char* const kRetentionVariables69To70[] = {"EventLogRetentionTime",
                                                 "SyslogRetentionTime"};

// required_polls is added to three tables, and every existing row starts at 0.
const char kScript70To71[] =
    "ALTER TABLE nodes ADD required_polls integer\n"
    "UPDATE nodes SET required_polls=0\n"
    "ALTER TABLE interfaces ADD required_polls integer\n"
    "UPDATE interfaces SET required_polls=0\n"
    "ALTER TABLE network_services ADD required_polls integer\n"
    "UPDATE network_services SET required_polls=0\n"
    "<END>";
const StepOperations kStep70To71 = {
    Script(kScript70To71),
    Variable("PollCountForStatusChange", "1", 1, 1),
};

// Each existing item gets proxy_node 0.
const char kScript71To72[] =
    "ALTER TABLE items ADD proxy_node integer\n"
    "UPDATE items SET proxy_node=0\n"
    "<END>";
const StepOperations kStep71To72 = {
    Script(kScript71To72),
};

// The two new event_policy columns are filled in one UPDATE, which must come after both ALTERs.
const char kScript72To73[] =
    "ALTER TABLE event_policy ADD situation_id integer\n"
    "ALTER TABLE event_policy ADD situation_instance varchar(255)\n"
    "UPDATE event_policy SET situation_id=0,situation_instance='#00'\n"
    "<END>";
// EventStormThreshold and RetainCustomInterfaceNames are added here and deleted again by the 73 to
// 74 and 78 to 79 scripts.
const StepOperations kStep72To73 = {
    Script(kScript72To73),
    Table("CREATE TABLE policy_situation_attr_list (rule_id integer not "
          "null,situation_id integer not null,attr_name varchar(255) not "
          "null,attr_value varchar(255) not null,PRIMARY "
          "KEY(rule_id,situation_id,attr_name))"),
    Table("CREATE TABLE situations (id integer not null,name varchar(127) "
          "not null,comments $SQL:TEXT not null,PRIMARY KEY(id))"),
    Variable("RetainCustomInterfaceNames", "0", 1, 0),
    Variable("AllowDirectSMS", "0", 1, 0),
    Variable("EventStormThreshold", "0", 1, 1),
};

// Adds two events numbered 48 and 49 and deletes two config rows. EventStormThreshold goes away in
// this step while its three replacement variables are added after the script.
const char kScript73To74[] = EVENT_INSERT
    "(48,'SYS_EVENT_STORM_DETECTED',3,1,'Event storm "
    "detected (Events per second: %1)','Generated when system detects an "
    "event storm.#0D#0AParameters:#0D#0A   1) Events per second#0D#0A   2) "
    "Duration#0D#0A   3) Threshold')\n" EVENT_INSERT
    "(49,'SYS_EVENT_STORM_ENDED',0,1,'Event storm "
    "ended','Generated when system clears event storm "
    "condition.#0D#0AParameters:#0D#0A   1) Events per second#0D#0A   2) "
    "Duration#0D#0A   3) Threshold')\n"
    "DELETE FROM config WHERE var_name='NumberOfEventProcessors'\n"
    "DELETE FROM config WHERE var_name='EventStormThreshold'\n"
    "<END>";
const StepOperations kStep73To74 = {
    Script(kScript73To74),
    Variable("EnableEventStormDetection", "0", 1, 1),
    Variable("EventStormEventsPerSecond", "100", 1, 1),
    Variable("EventStormDuration", "15", 1, 1),
};

// community_id is added here and filled with 0. The address_lists rebuild in Migrate80To81 reads
// this column back, so that rebuild needs this step to have run first.
const char kScript74To75[] =
    "ALTER TABLE address_lists ADD community_id integer\n"
    "UPDATE address_lists SET community_id=0\n"
    "<END>";
const StepOperations kStep74To75 = {
    Script(kScript74To75),
    Table("CREATE TABLE snmp_communities (id integer not null,community "
          "varchar(255) not null,PRIMARY KEY(id))"),
    Variable("UseInterfaceAliases", "0", 1, 0),
    Variable("SyncNodeNamesWithDNS", "0", 1, 0),
};

// Adds events 50 and 51, one for losing network connectivity and one for getting it back.
const char kScript75To76[] = EVENT_INSERT
    "(50,'SYS_NETWORK_CONN_LOST',4,1,'Orvane server "
    "network connectivity lost','Generated when system detects loss of "
    "network connectivity based on beacon probing.#0D#0AParameters:#0D#0A   "
    "1) Number of beacons')\n" EVENT_INSERT
    "(51,'SYS_NETWORK_CONN_RESTORED',0,1,'Orvane server "
    "network connectivity restored','Generated when system detects "
    "restoration of network connectivity based on beacon "
    "probing.#0D#0AParameters:#0D#0A   1) Number of beacons')\n"
    "<END>";
// BeaconHosts is the only variable in this file whose value is empty.
const StepOperations kStep75To76 = {
    Script(kScript75To76),
    Variable("AgentCommandTimeout", "2000", 1, 1),
    Variable("BeaconHosts", "", 1, 1),
    Variable("BeaconTimeout", "1000", 1, 1),
    Variable("BeaconPollingInterval", "1000", 1, 1),
};

// ---- 76 to 86.

const char kCondDciMapDdl[] =
    "CREATE TABLE cond_dci_map (condition_id integer not null,sequence_number "
    "integer not null,dci_id integer not null,node_id integer not "
    "null,dci_func integer not null,num_polls integer not null,PRIMARY "
    "KEY(condition_id,sequence_number))";

// A node pair can appear only once, because the key is both id columns together.
const StepOperations kStep77To78 = {
    Table("CREATE TABLE trusted_nodes (source_object_id integer not "
          "null,target_node_id integer not null,PRIMARY "
          "KEY(source_object_id,target_node_id))"),
    Variable("CheckTrustedNodes", "1", 1, 1),
};

// Migrate78To79 runs this first, whatever the database. The long-text changes come after it and
// only on some databases.
const char kScript78To79[] =
    "DELETE FROM config WHERE var_name='RetainCustomInterfaceNames'\n"
    "DROP TABLE modules\n"
    "<END>";

// The long-text columns that become "text not null" where the database
// declares them so (MySQL).
const struct {
  // The table that Migrate78To79 names in its UPDATE and ALTER statements.
  const char* table;
  // The column that gets the NULL fill and the "text not null" type.
  const char* column;
} kLongTextColumns78To79[] = {
    {"users", "cert_mapping_data"},
    {"user_profiles", "var_value"},
    {"object_properties", "comments"},
    {"network_services", "check_request"},
    {"network_services", "check_responce"},
    {"conditions", "script"},
    {"container_categories", "description"},
    {"items", "transformation"},
    {"event_cfg", "description"},
    {"actions", "action_data"},
    {"event_policy", "comments"},
    {"event_policy", "script"},
    {"alarm_change_log", "info_text"},
    {"alarm_notes", "note_text"},
    {"object_tools", "tool_data"},
    {"syslog", "msg_text"},
    {"script_library", "script_code"},
    {"snmp_trap_log", "trap_varlist"},
    {"maps", "description"},
    {"agent_configs", "config_file"},
    {"agent_configs", "config_filter"},
    {"graphs", "config"},
    {"certificates", "cert_data"},
    {"certificates", "subject"},
    {"certificates", "comments"},
    {"audit_log", "message"},
    {"situations", "comments"},
};

// Each existing node gets uname '#00'.
const char kScript79To80[] =
    "ALTER TABLE nodes ADD uname varchar(255)\n"
    "UPDATE nodes SET uname='#00'\n"
    "<END>";
const StepOperations kStep79To80 = {
    Script(kScript79To80),
};

// The new key is (item_id, schedule_id). WriteDciSchedules makes sure it is unique by numbering
// every row in the table.
const char kDciSchedulesDdl[] =
    "CREATE TABLE dci_schedules (schedule_id integer not null,item_id "
    "integer not null,schedule varchar(255) not null,PRIMARY "
    "KEY(item_id,schedule_id))";
// Every column is part of the key, so the rebuild reads with SELECT DISTINCT. Duplicate rows would
// break the key otherwise.
const char kAddressListsDdl[] =
    "CREATE TABLE address_lists (list_type integer not null,community_id "
    "integer not null,addr_type integer not null,addr1 varchar(15) not "
    "null,addr2 varchar(15) not null,PRIMARY "
    "KEY(list_type,community_id,addr_type,addr1,addr2))";
// Migrate80To81 runs these only after both rebuilds have succeeded.
const StepOperations kStep80To81Tables = {
    Table("CREATE TABLE object_custom_attributes (object_id integer not "
          "null,attr_name varchar(127) not null,attr_value $SQL:TEXT not "
          "null,PRIMARY KEY(object_id,attr_name))"),
    Table("CREATE TABLE web_maps (id integer not null,title varchar(63) not "
          "null,properties $SQL:TEXT not null,data $SQL:TEXT not "
          "null,PRIMARY KEY(id))"),
};

// Its key is var_name, so each variable has at most one row.
const StepOperations kStep81To82 = {
    Table("CREATE TABLE config_clob (var_name varchar(63) not null,var_value "
          "$SQL:TEXT not null,PRIMARY KEY(var_name))"),
};

// No WHERE clause, so every alarm row gets timeout 0 and timeout_event 43.
const StepOperations kStep82To83 = {
    Query("UPDATE alarms SET timeout=0,timeout_event=43"),
};

// This step only adds variables, so it has no script.
const StepOperations kStep83To84 = {
    Variable("EnableAgentRegistration", "1", 1, 0),
    Variable("AnonymousFileAccess", "0", 1, 0),
    Variable("EnableISCListener", "0", 1, 1),
    Variable("ReceiveForwardedEvents", "0", 1, 0),
};

// Each existing node gets use_ifxtable 0. The server variable UseIfXTable is added as "1".
const char kScript84To85[] =
    "ALTER TABLE nodes ADD use_ifxtable integer\n"
    "UPDATE nodes SET use_ifxtable=0\n"
    "<END>";
// The script runs before the two variables are added.
const StepOperations kStep84To85 = {
    Script(kScript84To85),
    Variable("UseIfXTable", "1", 1, 0),
    Variable("SMTPRetryCount", "1", 1, 0),
};

// Eight DROP TABLE statements, one per line. They run in the order written.
const char kScript85To86[] =
    "DROP TABLE alarm_grops\n"
    "DROP TABLE alarm_group_map\n"
    "DROP TABLE alarm_change_log\n"
    "DROP TABLE lpp\n"
    "DROP TABLE lpp_associations\n"
    "DROP TABLE lpp_rulesets\n"
    "DROP TABLE lpp_rules\n"
    "DROP TABLE lpp_groups\n"
    "<END>";
// The last step in this file; it is made of the script alone.
const StepOperations kStep85To86 = {
    Script(kScript85To86),
};

namespace {

// Writes dci_schedules back with a schedule number over all its rows.
bool WriteDciSchedules(db_result_t rows, const char* target) {
  // The series holds one parameterized statement and one row of values per read row.
  driver::StatementSeries series;
  // The values in each row must follow this column order: item_id, then schedule_id, then
  // schedule. The SELECT, by contrast, reads item_id and then schedule.
  series.shape = std::string("INSERT INTO ") + target +
                 " (item_id,schedule_id,schedule) VALUES(?,?,?)";
  // Marks the first two values as integers and the schedule as text.
  series.integer = {true, true, false};
  // The result has two columns: column 0 is item_id and column 1 is schedule.
  int count = DBGetNumRows(rows);
  // schedule_id is i+1 across the whole result, not per item. For example, three rows for items 4,
  // 4 and 9 get 1, 2 and 3. The casts turn any id above 2147483647 into a negative number.
  for (int i = 0; i < count; i++) {
    // The schedule goes back as it was stored.
    series.rows.push_back(
        {std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 0))),
         std::to_string(i + 1), DBGetFieldString(rows, i, 1)});
  }
  // Turns row i into a complete INSERT statement. ExecSeries gets this lambda as well as the
  // parameterized shape.
  auto text_of = [&](size_t i) {
    const auto& row = series.rows[i];
    String insert;
    // Only the schedule text goes through DBPrepareString. The two numbers are put in as they are.
    insert.addFormattedString(
        "INSERT INTO %s (item_id,schedule_id,schedule) VALUES(%s,%s,%s)",
        target, row[0]->c_str(), row[1]->c_str(),
        DBPrepareString(g_hDbConnection, row[2]->c_str()).str().c_str());
    return insert.str();
  };
  // Returns false only when StepMustStop decides that the series result ends the step.
  return !StepMustStop(ExecSeries(series, text_of));
}

// Rows come from the old table and are written by WriteDciSchedules into the target it is handed.
// No index is created afterwards.
const TableRebuild kDciSchedulesRebuild = {
    "dci_schedules",  "SELECT item_id,schedule FROM dci_schedules",
    kDciSchedulesDdl, true,
    nullptr,          WriteDciSchedules,
};

// Writes address_lists back with the community in its key. The new key
// takes in every column, so rows that are equal in all of them are read
// once; the index that reindex maintains is created again with the table.
bool WriteAddressLists(db_result_t rows, const char* target) {
  // Same pattern as WriteDciSchedules, with five columns.
  driver::StatementSeries series;
  series.shape = std::string("INSERT INTO ") + target +
                 " (list_type,community_id,addr_type,addr1,addr2) "
                 "VALUES(?,?,?,?,?)";
  // list_type, community_id and addr_type are integers. The two addresses are text.
  series.integer = {true, true, true, false, false};
  // The result columns are in the SELECT DISTINCT order: list_type, community_id, addr_type,
  // addr1, addr2.
  int count = DBGetNumRows(rows);
  for (int i = 0; i < count; i++) {
    series.rows.push_back(
        {std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 0))),
         std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 1))),
         std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 2))),
         DBGetFieldString(rows, i, 3), DBGetFieldString(rows, i, 4)});
  }
  // Only addr1 and addr2 are quoted with DBPrepareString when the full statement text is built.
  auto text_of = [&](size_t i) {
    const auto& row = series.rows[i];
    String insert;
    insert.addFormattedString(
        "INSERT INTO %s (list_type,community_id,addr_type,addr1,addr2) "
        "VALUES(%s,%s,%s,%s,%s)",
        target, row[0]->c_str(), row[1]->c_str(), row[2]->c_str(),
        DBPrepareString(g_hDbConnection, row[3]->c_str()).str().c_str(),
        DBPrepareString(g_hDbConnection, row[4]->c_str()).str().c_str());
    return insert.str();
  };
  // Returns false only when StepMustStop says the series result ends the step.
  return !StepMustStop(ExecSeries(series, text_of));
}

const TableRebuild kAddressListsRebuild = {
    "address_lists",
    "SELECT DISTINCT list_type,community_id,addr_type,addr1,addr2 FROM "
    "address_lists",
    kAddressListsDdl,
    true,
    "CREATE INDEX idx_address_lists_list_type ON address_lists(list_type)",
    WriteAddressLists,
};

// Writes cond_dci_map back with a sequence number per condition, in the
// order of the rows read.
bool WriteCondDciMap(db_result_t rows, const char* target) {
  // Six parameters in the order of the new key and then the data columns. The read rows have no
  // sequence_number column.
  driver::StatementSeries series;
  series.shape = std::string("INSERT INTO ") + target +
                 " (condition_id,sequence_number,dci_id,node_id,dci_func,"
                 "num_polls) VALUES (?,?,?,?,?,?)";
  // All six values are integers, so text_of quotes none of them.
  series.integer.assign(6, true);
  // previous starts at 0. A first condition_id of 0 needs no reset, because sequence is already 0.
  uint32_t previous = 0;
  int sequence = 0;
  int count = DBGetNumRows(rows);
  for (int i = 0; i < count; i++) {
    // Comparing with the previous row only works because the SELECT orders by condition_id. That
    // keeps each condition's rows next to each other.
    uint32_t condition = DBGetFieldULong(rows, i, 0);
    if (condition != previous) {
      // Numbering starts again at 0 for each condition. For example, condition ids 5, 5, 7 get
      // sequence numbers 0, 1 and 0.
      sequence = 0;
      previous = condition;
    }
    // The read columns 1 to 4 (dci_id, node_id, dci_func, num_polls) follow condition_id and the
    // new sequence number.
    series.rows.push_back(
        {std::to_string(static_cast<int>(condition)), std::to_string(sequence),
         std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 1))),
         std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 2))),
         std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 3))),
         std::to_string(static_cast<int>(DBGetFieldULong(rows, i, 4)))});
    sequence++;
  }
  // Builds the statement text in a fixed buffer, since it only holds the target name and six
  // numbers.
  auto text_of = [&](size_t i) {
    const auto& row = series.rows[i];
    char insert[1024];
    snprintf(insert, sizeof(insert),
             "INSERT INTO %s (condition_id,sequence_number,dci_id,node_id,"
             "dci_func,num_polls) VALUES (%s,%s,%s,%s,%s,%s)",
             target, row[0]->c_str(), row[1]->c_str(), row[2]->c_str(),
             row[3]->c_str(), row[4]->c_str(), row[5]->c_str());
    return std::string(insert);
  };
  return !StepMustStop(ExecSeries(series, text_of));
}

// The ORDER BY here is what WriteCondDciMap's per-condition numbering depends on.
const TableRebuild kCondDciMapRebuild = {
    "cond_dci_map",
    "SELECT condition_id,dci_id,node_id,dci_func,num_polls FROM "
    "cond_dci_map ORDER BY condition_id",
    kCondDciMapDdl,
    true,
    nullptr,
    WriteCondDciMap,
};

}  // namespace

// The steps that need code, in version order; the new version is written
// after each (see upgrade/step_table.h).

// nodes.community widened to varchar(127), in the way of the database (see
// CommunityWidening in db/dialect.h).
int Migrate64To65() {
  // The dialect says which of three cases applies: a statement with a fallback script, a statement
  // alone, or nothing but a message.
  const CommunityWidening& change = CurrentDialect().community_widening;
  if (change.statement != nullptr && change.fallback_script != nullptr) {
    // The query is echoed by hand because DBQuery is called directly rather than through ExecDdl.
    if (g_bShowQueries) EchoQuery(change.statement);
    // A failed statement is not an error by itself. The fallback script is run instead, and only
    // its result goes through CHECK_STEP.
    if (!DBQuery(g_hDbConnection, change.statement)) {
      CHECK_STEP(RunScript(change.fallback_script));
    }
  } else if (change.statement != nullptr) {
    CHECK_STEP(ExecDdl(change.statement));
  }
  // The message is printed through "%s", so any percent signs in it are printed as they are.
  if (change.message != nullptr) printf("%s", change.message);
  return 1;
}

// The script runs before the loop, so the new columns exist before any retention variable is
// rewritten.
int Migrate69To70() {
  CHECK_STEP(RunScript(kScript69To70));
  for (const char* name : kRetentionVariables69To70) {
    // Seconds become whole days by integer division. The default 5184000 gives 60 days, 864000
    // gives 10, and 129600 is cut down to 1.
    int days = ReadServerVariableInt(name, 5184000) / 86400;
    // A stored 3600 gives 0 days, and any negative value gives a value below 1. Both become 1, so
    // the retention is never less than one day.
    if (days <= 1) days = 1;
    char value[32];
    snprintf(value, sizeof(value), "%d", days);
    // The variable keeps its name and gets the day count as its new value.
    CHECK_STEP(AddServerVariable(name, value, 1, 0, 1));
  }
  return 1;
}

int Migrate76To77() {
  // Rows that could not be read are not dropped: the table stays as it is.
  return RebuildStepTable(kCondDciMapRebuild) ? 1 : 0;
}

// The variable delete and the table drop run on every database. The column changes below run only
// when the dialect has kLongTextNotNull.
int Migrate78To79() {
  CHECK_STEP(RunScript(kScript78To79));
  if (CurrentDialect().Has(Dialect::kLongTextNotNull)) {
    // The columns were added nullable: a NULL would refuse "not null", so it
    // becomes the empty value first.
    std::string script;
    // Adds two statements for each of the 27 columns, 54 in all. Each UPDATE comes before its
    // column's ALTER, because the change to "not null" would fail while a NULL is left.
    for (const auto& c : kLongTextColumns78To79) {
      script += std::string("UPDATE ") + c.table + " SET " + c.column +
                "='#00' WHERE " + c.column + " IS NULL\n";
      script += std::string("ALTER TABLE ") + c.table + " MODIFY COLUMN " +
                c.column + " text not null\n";
    }
    // All statements run as one script. It needs the closing "<END>" like the constant scripts.
    script += "<END>";
    CHECK_STEP(RunScript(script.c_str()));
  }
  return 1;
}

// The two rebuilds run in order and then the new tables are created. A failure returns 0 at once,
// so nothing after it runs.
int Migrate80To81() {
  // Rows that could not be read are passed over under -X with the table as
  // it was.
  if (!RebuildStepTable(kDciSchedulesRebuild)) return 0;
  // Reads community_id, which the 74 to 75 step added to address_lists.
  if (!RebuildStepTable(kAddressListsRebuild)) return 0;
  // Creates object_custom_attributes and web_maps only after both rebuilds have returned true.
  return RunOperations(kStep80To81Tables) ? 1 : 0;
}
