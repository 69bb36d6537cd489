// Upgrade steps 27 to 41: system rights of users and groups, zones, status
// calculation settings, VPN connectors, object tools, DCI schedules, syslog
// and SNMP trap logs, the script library, network maps, grace logins and
// the identifiers of users and groups. Each step but 40 to 41 is a list of
// operations run in order; the runner then writes its new version.

#include <uuid/uuid.h>

#include <cstddef>
#include <cstdio>

#include "db/exec.h"
#include "front/globals.h"
#include "front/runtime/runtime.h"
#include "upgrade/schema_ops.h"
#include "upgrade/statement_prefixes.h"
#include "upgrade/step_operations.h"
#include "upgrade/steps.h"

namespace {

// The default of RADIUSServer: the local host, as a plain name.
const char kLocalHostName[] = "localhost";

}  // namespace

// The steps that are only operations, run in order before the version
// statement.

const StepOperations kStep27To28 = {
    Script("ALTER TABLE users ADD system_access integer\n"
           "UPDATE users SET system_access=access\n"
           "ALTER TABLE users DROP COLUMN access\n"
           "ALTER TABLE user_groups ADD system_access integer\n"
           "UPDATE user_groups SET system_access=access\n"
           "ALTER TABLE user_groups DROP COLUMN access\n"
           "<END>"),
};

// Zones arrive as two tables plus a zone_guid column on nodes and subnets. Each ADD comes before
// the UPDATE that sets that column to 0 on every existing row, which would otherwise hold null.
// Image row 13 is inserted in the same script as the default image pair (6,13) that names it, and
// EnableZoning starts at 0.
const StepOperations kStep28To29 = {
    Table("CREATE TABLE zones (id integer not null,zone_guid integer not "
          "null,zone_type integer not null,controller_ip varchar(15) not "
          "null,description $SQL:TEXT,PRIMARY KEY(id))"),
    Table("CREATE TABLE zone_ip_addr_list (zone_id integer not null,ip_addr "
          "varchar(15) not null,PRIMARY KEY(zone_id,ip_addr))"),
    Script("ALTER TABLE nodes ADD zone_guid integer\n"
           "ALTER TABLE subnets ADD zone_guid integer\n"
           "UPDATE nodes SET zone_guid=0\n"
           "UPDATE subnets SET zone_guid=0\n" DEFAULT_IMAGE_INSERT
           "(6,13)\n" IMAGE_INSERT "(13,'Obj.Zone','zone.png',"
           "'<invalid_hash>','zone.ico','<invalid_hash>')\n"
           "<END>"),
    Variable("EnableZoning", "0", 1, 1),
};

// status_alg is added and set to -1 on every existing object, while the server-wide
// StatusCalculationAlgorithm starts at 0. Step 34 to 35 drops this column in favour of seven
// status_ columns. That step also deletes this variable's config row before adding it again with
// 1.
const StepOperations kStep29To30 = {
    Script("ALTER TABLE object_properties ADD status_alg integer\n"
           "UPDATE object_properties SET status_alg=-1\n"
           "<END>"),
    Variable("StatusCalculationAlgorithm", "0", 1, 1),
    Variable("EnableMultipleDBConnections", "1", 1, 1),
    Variable("NumberOfDatabaseWriters", "1", 1, 1),
    Variable("DefaultEncryptionPolicy", "1", 1, 1),
    Variable("AllowedCiphers", "15", 1, 1),
    Variable("KeepAliveInterval", "60", 1, 1),
};

// Image 14 is added with its default pair (12, 14) before the two VPN tables.
// vpn_connector_networks is keyed by vpn_id and ip_addr, so one connector cannot list the same
// network address twice, whatever its netmask.
const StepOperations kStep30To31 = {
    Script(DEFAULT_IMAGE_INSERT
           "(12, 14)\n" IMAGE_INSERT "(14,'Obj.VPNConnector',"
           "'vpnc.png','<invalid_hash>','vpnc.ico','<invalid_hash>')\n"
           "<END>"),
    Table("CREATE TABLE vpn_connectors (id integer not null,node_id integer "
          "not null,peer_gateway integer not null,PRIMARY KEY(id))"),
    Table("CREATE TABLE vpn_connector_networks (vpn_id integer not "
          "null,network_type integer not null,ip_addr varchar(15) not "
          "null,ip_netmask varchar(15) not null,PRIMARY KEY(vpn_id,ip_addr))"),
    Variable("NumberOfRoutingTablePollers", "5", 1, 1),
    Variable("RoutingTableUpdateInterval", "300", 1, 1),
};

// The object tool scripts keep one statement per line.
// clang-format off
const StepOperations kStep31To32 = {
    Table("CREATE TABLE object_tools (tool_id integer not null,tool_name "
          "varchar(255) not null,tool_type integer not null,tool_data "
          "$SQL:TEXT,description varchar(255),flags integer not "
          "null,PRIMARY KEY(tool_id))"),
    Table("CREATE TABLE object_tools_acl (tool_id integer not null,user_id "
          "integer not null,PRIMARY KEY(tool_id,user_id))"),
    Script(
        OLD_TOOL_INSERT "(1,'&Shutdown system',1 ,'System.Shutdown',0,'Shutdown target node via Orvane agent')\n"
        OLD_TOOL_INSERT "(2,'&Restart system',1 ,'System.Restart',0,'Restart target node via Orvane agent')\n"
        OLD_TOOL_INSERT "(3,'&Wakeup node',0 ,'wakeup',0,'Wakeup node using Wake-On-LAN magic packet')\n"
        OLD_TOOL_INSERT "(4,'Restart &agent',1 ,'Agent.Restart',0,'Restart Orvane agent on target node')\n"
        TOOL_ACL_INSERT "(1,-2147483648)\n"
        TOOL_ACL_INSERT "(2,-2147483648)\n"
        TOOL_ACL_INSERT "(3,-2147483648)\n"
        TOOL_ACL_INSERT "(4,-2147483648)\n"
        "<END>"),
};

// Tools 5 to 12 are added with their columns and one access row each, once
// object_tools_table_columns exists. Columns are keyed by tool_id and col_number, so a tool cannot
// repeat a number; tool 12 uses 0, 1, 2 and 4, which step 51 to 52 renumbers. For rows of type 3,
// the expression after the last #7F in tool_data has as many groups as the col_substr values its
// columns use. For example, tool 8 has four groups and columns with col_substr 1, 2, 4 and 3.
const StepOperations kStep32To33 = {
    Table("CREATE TABLE object_tools_table_columns (tool_id integer not "
          "null,col_number integer not null,col_name varchar(255),col_oid "
          "varchar(255),col_format integer,col_substr integer,PRIMARY "
          "KEY(tool_id,col_number))"),
    Script(
        OLD_TOOL_INSERT "(5,'&Info->&Switch forwarding database (FDB)',2 ,'Forwarding database',0,'Show switch forwarding database')\n"
        COLUMN_INSERT "(5,0,'MAC Address','.1.3.6.1.2.1.17.4.3.1.1',4 ,0)\n"
        COLUMN_INSERT "(5,1,'Port','.1.3.6.1.2.1.17.4.3.1.2',1 ,0)\n"
        OLD_TOOL_INSERT "(6,'&Connect->Open &web browser',4 ,'http://#25OBJECT_IP_ADDR#25',0,'Open embedded web browser to node')\n"
        OLD_TOOL_INSERT "(7,'&Connect->Open &web browser (HTTPS)',4 ,'https://#25OBJECT_IP_ADDR#25',0,'Open embedded web browser to node using HTTPS')\n"
        OLD_TOOL_INSERT "(8,'&Info->&Agent->&Subagent list',3 ,'Subagent List#7FAgent.SubAgentList#7F^(.*) (.*) (.*) (.*)',0,'Show list of loaded subagents')\n"
        COLUMN_INSERT "(8,0,'Name','',0 ,1)\n"
        COLUMN_INSERT "(8,1,'Version','',0 ,2)\n"
        COLUMN_INSERT "(8,2,'File','',0 ,4)\n"
        COLUMN_INSERT "(8,3,'Module handle','',0 ,3)\n"
        OLD_TOOL_INSERT "(9,'&Info->&Agent->Supported &parameters',3 ,'Supported parameters#7FAgent.SupportedParameters#7F^(.*)',0,'Show list of parameters supported by agent')\n"
        COLUMN_INSERT "(9,0,'Parameter','',0 ,1)\n"
        OLD_TOOL_INSERT "(10,'&Info->&Agent->Supported &enums',3 ,'Supported enums#7FAgent.SupportedEnums#7F^(.*)',0,'Show list of enums supported by agent')\n"
        COLUMN_INSERT "(10,0,'Parameter','',0 ,1)\n"
        OLD_TOOL_INSERT "(11,'&Info->&Agent->Supported &actions',3 ,'Supported actions#7FAgent.ActionList#7F^(.*) (.*) #22(.*)#22.*',0,'Show list of actions supported by agent')\n"
        COLUMN_INSERT "(11,0,'Name','',0 ,1)\n"
        COLUMN_INSERT "(11,1,'Type','',0 ,2)\n"
        COLUMN_INSERT "(11,2,'Data','',0 ,3)\n"
        OLD_TOOL_INSERT "(12,'&Info->&Agent->Configured &ICMP targets',3 ,'Configured ICMP targets#7FICMP.TargetList#7F^(.*) (.*) (.*) (.*)',0,'Show list of ICMP targets configured on agent')\n"
        COLUMN_INSERT "(12,0,'IP Address','',0 ,1)\n"
        COLUMN_INSERT "(12,1,'Name','',0 ,4)\n"
        COLUMN_INSERT "(12,2,'Last RTT','',0 ,2)\n"
        COLUMN_INSERT "(12,4,'Average RTT','',0 ,3)\n"
        TOOL_ACL_INSERT "(5,-2147483648)\n"
        TOOL_ACL_INSERT "(6,-2147483648)\n"
        TOOL_ACL_INSERT "(7,-2147483648)\n"
        TOOL_ACL_INSERT "(8,-2147483648)\n"
        TOOL_ACL_INSERT "(9,-2147483648)\n"
        TOOL_ACL_INSERT "(10,-2147483648)\n"
        TOOL_ACL_INSERT "(11,-2147483648)\n"
        TOOL_ACL_INSERT "(12,-2147483648)\n"
        "<END>"),
};
// clang-format on

const StepOperations kStep33To34 = {
    Script("ALTER TABLE items ADD adv_schedule integer\n"
           "UPDATE items SET adv_schedule=0\n"
           "<END>"),
    Table("CREATE TABLE dci_schedules (item_id integer not null,schedule "
          "varchar(255) not null)"),
    Table("CREATE TABLE syslog (msg_id $SQL:INT64 not null,msg_timestamp "
          "integer not null,facility integer not null,severity integer not "
          "null,source_object_id integer not null,hostname varchar(127) not "
          "null,msg_tag varchar(32) not null,msg_text $SQL:TEXT not "
          "null,PRIMARY KEY(msg_id))"),
    Variable("IcmpPingSize", "46", 1, 1),
    Variable("SMSDrvConfig", "", 1, 1),
    Variable("EnableSyslogDaemon", "0", 1, 1),
    Variable("SyslogListenPort", "514", 1, 1),
    Variable("SyslogRetentionTime", "5184000", 1, 0),
};

// Every existing object gets, in its new columns, the values that the Variables below add as
// server defaults, e.g. status_single_threshold 75 beside StatusSingleThreshold 75. The UPDATE
// must follow all seven ADDs in the same script. The DELETE removes the StatusCalculationAlgorithm
// row of step 29 to 30 before the Variable below adds it with 1.
const StepOperations kStep34To35 = {
    Script("ALTER TABLE object_properties DROP COLUMN status_alg\n"
           "ALTER TABLE object_properties ADD status_calc_alg integer\n"
           "ALTER TABLE object_properties ADD status_prop_alg integer\n"
           "ALTER TABLE object_properties ADD status_fixed_val integer\n"
           "ALTER TABLE object_properties ADD status_shift integer\n"
           "ALTER TABLE object_properties ADD status_translation varchar(8)\n"
           "ALTER TABLE object_properties ADD status_single_threshold integer\n"
           "ALTER TABLE object_properties ADD status_thresholds varchar(8)\n"
           "UPDATE object_properties SET status_calc_alg=0,status_prop_alg=0,"
           "status_fixed_val=0,status_shift=0,status_translation='01020304',"
           "status_single_threshold=75,status_thresholds='503C2814'\n"
           "DELETE FROM config WHERE var_name='StatusCalculationAlgorithm'\n"
           "<END>"),
    Variable("StatusCalculationAlgorithm", "1", 1, 1),
    Variable("StatusPropagationAlgorithm", "1", 1, 1),
    Variable("FixedStatusValue", "0", 1, 1),
    Variable("StatusShift", "0", 1, 1),
    Variable("StatusTranslation", "01020304", 1, 1),
    Variable("StatusSingleThreshold", "75", 1, 1),
    Variable("StatusThresholds", "503C2814", 1, 1),
};

// Existing nodes get proxy_node 0 and existing tools matching_oid '#00'; each UPDATE follows the
// ADD of its column.
const StepOperations kStep35To36 = {
    Script("ALTER TABLE nodes ADD proxy_node integer\n"
           "UPDATE nodes SET proxy_node=0\n"
           "ALTER TABLE object_tools ADD matching_oid varchar(255)\n"
           "UPDATE object_tools SET matching_oid='#00'\n"
           "<END>"),
    Variable("CapabilityExpirationTime", "604800", 1, 0),
};

// clang-format off
const StepOperations kStep36To37 = {
    Table("CREATE TABLE script_library (script_id integer not "
          "null,script_name varchar(63) not null,script_code $SQL:TEXT not "
          "null,PRIMARY KEY(script_id))"),
    Script(
        "DROP TABLE new_nodes\n"
        "DELETE FROM config WHERE var_name='NewNodePollingInterval'\n"
        SCRIPT_INSERT "(1,'Filter::SNMP','sub main()#0D#0A{#0D#0A   return $1->isSNMP;#0D#0A}#0D#0A')\n"
        SCRIPT_INSERT "(2,'Filter::Agent','sub main()#0D#0A{#0D#0A   return $1->isAgent;#0D#0A}#0D#0A')\n"
        SCRIPT_INSERT "(3,'Filter::AgentOrSNMP','sub main()#0D#0A{#0D#0A   return $1->isAgent || $1->isSNMP;#0D#0A}#0D#0A')\n"
        SCRIPT_INSERT "(4,'DCI::SampleTransform','sub dci_transform()#0D#0A{#0D#0A   return $1 + 1;#0D#0A}#0D#0A')\n"
        "<END>"),
    Variable("DefaultCommunityString", "wandle", 1, 0),
    Variable("DiscoveryFilter", "none", 1, 0),
};
// clang-format on

const StepOperations kStep37To38 = {
    Table("CREATE TABLE snmp_trap_log (trap_id $SQL:INT64 not "
          "null,trap_timestamp integer not null,ip_addr varchar(15) not "
          "null,object_id integer not null,trap_oid varchar(255) not "
          "null,trap_varlist $SQL:TEXT not null,PRIMARY KEY(trap_id))"),
    Script("CREATE INDEX idx_event_log_event_timestamp ON "
           "event_log(event_timestamp)\n"
           "CREATE INDEX idx_syslog_msg_timestamp ON syslog(msg_timestamp)\n"
           "CREATE INDEX idx_snmp_trap_log_trap_timestamp ON "
           "snmp_trap_log(trap_timestamp)\n"
           "<END>"),
    Variable("LogAllSNMPTraps", "0", 1, 1),
};

// The five map tables come first, then the default map 1 with root object 1 and its one access row
// with rights 1. map_access_lists is keyed by map_id and user_id, so a second row for that user on
// map 1 would be rejected. Event 33's message uses parameters 1 and 2 of the three its description
// lists.
const StepOperations kStep38To39 = {
    Table("CREATE TABLE maps\t(map_id integer not null,map_name varchar(255) "
          "not null,description $SQL:TEXT not null,root_object_id integer "
          "not null,PRIMARY KEY(map_id))"),
    Table("CREATE TABLE map_access_lists (map_id integer not null,user_id "
          "integer not null,access_rights integer not null,PRIMARY "
          "KEY(map_id,user_id))"),
    Table("CREATE TABLE submaps (map_id integer not null,submap_id integer "
          "not null,attributes integer not null,PRIMARY "
          "KEY(map_id,submap_id))"),
    Table("CREATE TABLE submap_object_positions (map_id integer not "
          "null,submap_id integer not null,object_id integer not null,x "
          "integer not null,y integer not null,PRIMARY "
          "KEY(map_id,submap_id,object_id))"),
    Table("CREATE TABLE submap_links (map_id integer not null,submap_id "
          "integer not null,object_id1 integer not null,object_id2 integer "
          "not null,link_type integer not null,PRIMARY "
          "KEY(map_id,submap_id,object_id1,object_id2))"),
    Script("INSERT INTO maps (map_id,map_name,description,root_object_id) "
           "VALUES (1,'Default','Default network map',1)\n"
           "INSERT INTO map_access_lists (map_id,user_id,access_rights) "
           "VALUES (1,-2147483648,1)\n" EVENT_INSERT
           "(33,'SYS_SCRIPT_ERROR',2,1,"
           "'Script (%1) execution error: %2','Generated when server "
           "encounters QZSL script execution error.#0D#0AParameters:#0D#0A   "
           "1) Script name#0D#0A   2) Error text#0D#0A   3) DCI ID if script "
           "is DCI transformation script, or 0 otherwise')\n"
           "<END>"),
    Variable("LockTimeout", "60000", 1, 1),
    Variable("DisableVacuum", "0", 1, 0),
};

// The column is added and then set to 5 for every existing user, so none is left with a null
// count.
const StepOperations kStep39To40 = {
    Script("ALTER TABLE users ADD grace_logins integer\n"
           "UPDATE users SET grace_logins=5\n"
           "<END>"),
};

namespace {

// Migrate40To41 runs this first: GiveNewIdentifiers writes into the guid columns added here, and
// without them each of its updates fails. varchar(36) is wide enough for the usual 36-character
// text of a UUID. Only users get auth_method, set to 0 on every existing row; user_groups get a
// guid alone.
const StepOperations kStep40To41Columns = {
    Script("ALTER TABLE users ADD guid varchar(36)\n"
           "ALTER TABLE users ADD auth_method integer\n"
           "ALTER TABLE user_groups ADD guid varchar(36)\n"
           "UPDATE users SET auth_method=0\n"
           "<END>"),
};

// These run last, once both tables have their identifiers; if any earlier stage of Migrate40To41
// fails, these four variables are not added.
const StepOperations kStep40To41Variables = {
    Variable("RADIUSServer", kLocalHostName, 1, 0),
    Variable("RADIUSSecret", "kurnip", 1, 0),
    Variable("RADIUSNumRetries", "5", 1, 0),
    Variable("RADIUSTimeout", "3", 1, 0),
};

// Gives every row of table (users or user_groups) a new identifier in its
// guid column. A failed select is reported and skips the table; returns
// false when an update failed and -X is not set.
bool GiveNewIdentifiers(const char* table) {
  // One buffer serves the select and every update. The longest update, for user_groups with an
  // eleven-character id such as -2147483648 and 36 characters of UUID text, is under 100 bytes.
  // snprintf would cut anything longer rather than overrun.
  char query[256];
  // table goes into the SQL as it stands; both calls in Migrate40To41 pass fixed names.
  snprintf(query, sizeof(query), "SELECT id FROM %s", table);
  db_result_t result = ExecSelect(query);
  // A null result skips the table and still returns true, so the step goes on and this table's
  // rows keep a null guid.
  if (result == nullptr) return true;
  // A table with no rows skips the loop and returns true.
  int rows = DBGetNumRows(result);
  for (int row = 0; row < rows; row++) {
    // Ids are read as their 32-bit pattern and written signed, so that a
    // group id with the top bit set comes out as the negative number the
    // database holds.
    int id = static_cast<int>(DBGetFieldULong(result, row, 0));
    uuid_t guid;
    // A new UUID is made for each row, so a users row and a user_groups row with the same id still
    // get different identifiers.
    uuid_generate(guid);
    char text[64];
    uuid_to_string(guid, text);
    // For example, id 7 of users gives UPDATE users SET guid='<text>' WHERE id=7. With the cast
    // above, a stored pattern of 0x80000001 is written as id=-2147483647.
    snprintf(query, sizeof(query), "UPDATE %s SET guid='%s' WHERE id=%d", table,
             text, id);
    // When an update fails and StepMustStop returns false, that row keeps a null guid and the loop
    // goes on to the next row.
    if (StepMustStop(ExecQuery(query))) {
      // The result is freed on this early return as at the normal end, so neither path leaks it.
      DBFreeResult(result);
      return false;
    }
  }
  DBFreeResult(result);
  return true;
}

}  // namespace

// The step that needs code; the new version is written after it (see
// upgrade/step_table.h).

int Migrate40To41() {
  // The columns come first; a failure here returns 0 before any identifier is written.
  if (!RunOperations(kStep40To41Columns)) return 0;
  // One progress line covers both tables.
  printf("Generating GUIDs...\n");
  // Users come first, then groups; a 0 from either stage stops the step without adding the RADIUS
  // variables.
  if (!GiveNewIdentifiers("users")) return 0;
  if (!GiveNewIdentifiers("user_groups")) return 0;
  // Returns 1 only when all three stages succeeded; the runner then writes version 41.
  return RunOperations(kStep40To41Variables) ? 1 : 0;
}
