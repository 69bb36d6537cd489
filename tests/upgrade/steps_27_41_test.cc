// Upgrade steps 27 to 41 called inside the process on a version-27 database
// (tests/upgrade/fixture27/v27.sql), each in a transaction of its own as the
// upgrade driver runs them: the converted rows, the new tables, columns,
// indexes and reference rows, the server variables, the identifiers of
// users and groups, and failing steps with and without -X.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/driver/syntax.h"
#include "front/globals.h"
#include "support/catalog.h"
#include "upgrade/baseline14.h"
#include "upgrade/schema_ops.h"
#include "upgrade/upgrade_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Kept as text because every query helper here returns columns as strings; it is the smallest
// 32-bit integer, and the tests expect the group with this id to get an identifier and to be the
// only user named in object_tools_acl and map_access_lists.
const char kEveryoneGroup[] = "-2147483648";

// Parameterised by backend through INSTANTIATE_BACKEND_SUITE at the end, so every test runs once
// per backend, and syntax() selects the SQL type names and the MySQL-only expectations.
class Steps27To41Test : public UpgradeTest {
 protected:
  // Creates the version-27 database of the fixture, with its type markers
  // replaced by the names of this backend's dialect, and connects.
  void StartAtVersion27() {
    // The path is built from SCHEMON_SOURCE_DIR, so the fixture is found whatever the working
    // directory of the test binary is.
    std::ifstream file(std::string(SCHEMON_SOURCE_DIR) +
                       "/tests/upgrade/fixture27/v27.sql");
    // A fatal assertion inside this void helper returns only from the helper; the calling test
    // then goes on with the steps against whatever database it has.
    ASSERT_TRUE(file.good());
    std::stringstream text;
    // rdbuf() streams the whole file at once, so the script keeps its line breaks and statement
    // separators as written.
    text << file.rdbuf();
    std::string sql = text.str();
    // Each marker is paired with one entry of this backend's row of g_apszSqlTypes: index 0 for
    // text columns and index 1 for 64-bit integers.
    const struct {
      const char* marker;
      const char* type;
    } markers[] = {{"$SQL:TEXT", g_apszSqlTypes[syntax()][0]},
                   {"$SQL:INT64", g_apszSqlTypes[syntax()][1]}};
    for (const auto& m : markers) {
      // The next search starts where the replaced text began, so the inserted type name is scanned
      // again; this ends as long as no type name contains a marker. For example, "$SQL:TEXT" (9
      // characters) is replaced in place and the search resumes at the same offset.
      for (size_t at = sql.find(m.marker); at != std::string::npos;
           at = sql.find(m.marker, at)) {
        sql.replace(at, strlen(m.marker), m.type);
      }
    }
    // The whole script goes through one Exec call on the test's own connection before the tool
    // connects.
    db_->Exec(sql);
    // Connecting only after the schema exists means the tool's connection finds a database that
    // already reports version 27.
    ConnectInProcess();
  }

  // Runs the steps from version from up to version to, expecting each to
  // succeed. Returns everything they printed.
  std::string RunSteps(int from, int to) {
    std::string all;
    // Step v takes the database from version v to v+1, so to is exclusive: RunSteps(27, 41) runs
    // the 14 steps 27 to 40.
    for (int v = from; v < to; v++) {
      std::string out;
      // RunStep returns non-zero on success and 0 on failure. EXPECT rather than ASSERT lets the
      // later steps still run after a failure, and the failing step's output is attached to the
      // message.
      EXPECT_NE(RunStep(v, &out), 0) << "step " << v << ":\n" << out;
      // Output of every step, failed or not, is concatenated in step order, so callers can compare
      // the whole run's printing with one string.
      all += out;
    }
    return all;
  }

  // The tables whose columns the steps change have exactly the columns of
  // version 41, in the order the steps leave them.
  void ExpectColumnsOfVersion41() {
    // Columns gives the names in table order, so a column added at the wrong place fails here even
    // when the set of names is right.
    EXPECT_EQ(Columns("users"),
              (std::vector<std::string>{
                  "id", "name", "password", "flags", "full_name", "description",
                  "system_access", "grace_logins", "guid", "auth_method"}));
    EXPECT_EQ(Columns("user_groups"),
              (std::vector<std::string>{"id", "name", "flags", "description",
                                        "system_access", "guid"}));
    EXPECT_EQ(Columns("object_properties"),
              (std::vector<std::string>{
                  "object_id", "name", "status", "is_deleted", "image_id",
                  "last_modified", "inherit_access_rights", "status_calc_alg",
                  "status_prop_alg", "status_fixed_val", "status_shift",
                  "status_translation", "status_single_threshold",
                  "status_thresholds"}));
    // For these tables only the presence of the new columns is checked, not their position.
    EXPECT_TRUE(HasColumn("nodes", "zone_guid"));
    EXPECT_TRUE(HasColumn("nodes", "proxy_node"));
    EXPECT_TRUE(HasColumn("subnets", "zone_guid"));
    EXPECT_TRUE(HasColumn("items", "adv_schedule"));
    // No table by this name may remain once version 41 is reached.
    EXPECT_FALSE(db_->TableExists("new_nodes"));
  }

  // The value and flags of a server variable, or no row.
  Rows Variable(const std::string& name) {
    // Yields one row of value and both flags as strings, or Rows{} when the variable is absent,
    // which the failure tests use to see that a step's inserts were undone.
    return db_->Rows(
        "SELECT var_value,is_visible,need_server_restart FROM config WHERE "
        "var_name='" +
        name + "'");
  }


  // The identifiers of every user and group.
  std::vector<std::string> Identifiers() {
    // UNION ALL keeps duplicates and puts the users before the groups, so callers can detect
    // repeated identifiers by comparing the vector's size with the size of a set built from it.
    std::vector<std::string> guids;
    for (const auto& row :
         db_->Rows("SELECT guid FROM users UNION ALL SELECT guid FROM "
                   "user_groups")) {
      guids.push_back(row[0]);
    }
    return guids;
  }
};

// True when text has the 8-4-4-4-12 form of an identifier in lower-case
// hexadecimal.
bool IsIdentifierText(const std::string& text) {
  // 36 characters are 32 hexadecimal digits plus 4 dashes.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); i++) {
    // The dashes sit at offsets 8, 13, 18 and 23, which splits the text 8-4-4-4-12.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    // At a dash offset only '-' passes; everywhere else only '0'-'9' and 'a'-'f' pass, so
    // upper-case digits make the text fail.
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

TEST_P(Steps27To41Test, Version27BecomesVersion41) {
  StartAtVersion27();
  // Both must survive: StatusCalculationAlgorithm is deleted and added
  // again with "1", DefaultCommunityString is kept as it is.
  SetConfig("StatusCalculationAlgorithm", "3");
  // Pins the fixture's starting value and flags, so the later row for this variable in the
  // variables table shows it came through the steps unchanged.
  ASSERT_EQ(Variable("DefaultCommunityString"), (Rows{{"private", "1", "0"}}));

  // Of the 14 steps only one prints anything, and it prints exactly this line.
  EXPECT_EQ(RunSteps(27, 41), "Generating GUIDs...\n");
  EXPECT_EQ(StoredVersion(), 41);

  // Rights moved to system_access, grace logins and the authentication
  // method set on every user.
  EXPECT_EQ(db_->Rows("SELECT id,system_access,grace_logins,auth_method FROM "
                      "users ORDER BY id"),
            (Rows{{"0", "65535", "5", "0"},
                  {"1", "0", "5", "0"},
                  {"7", "1234", "5", "0"}}));
  // Both fixture groups keep their ids, and their former rights now appear in system_access.
  EXPECT_EQ(db_->Rows("SELECT id,system_access FROM user_groups ORDER BY id"),
            (Rows{{"-2147483648", "0"}, {"-2147483647", "255"}}));
  std::vector<std::string> guids = Identifiers();
  // The fixture has 3 users and 2 groups, so 5 identifiers are expected.
  ASSERT_EQ(guids.size(), 5u);
  for (const auto& g : guids) EXPECT_TRUE(IsIdentifierText(g)) << g;
  // A set of 5 distinct values means no two users or groups share an identifier.
  EXPECT_EQ(std::set<std::string>(guids.begin(), guids.end()).size(), 5u);
  EXPECT_TRUE(IsIdentifierText(db_->Scalar(
      std::string("SELECT guid FROM user_groups WHERE id=") + kEveryoneGroup)));

  // Existing nodes get 0 in both new columns, and their other values stay as they were.
  EXPECT_EQ(db_->Rows("SELECT id,zone_guid,proxy_node,community FROM nodes "
                      "ORDER BY id"),
            (Rows{{"10", "0", "0", "public"}, {"11", "0", "0", "public"}}));
  EXPECT_EQ(db_->Rows("SELECT id,zone_guid FROM subnets"), (Rows{{"20", "0"}}));
  EXPECT_EQ(db_->Rows("SELECT item_id,adv_schedule FROM items ORDER BY "
                      "item_id"),
            (Rows{{"100", "0"}, {"101", "0"}}));
  // Every object keeps its properties and gets the status settings.
  Rows properties = db_->Rows(
      "SELECT object_id,name,status,is_deleted,status_calc_alg,"
      "status_prop_alg,status_fixed_val,status_shift,status_translation,"
      "status_single_threshold,status_thresholds FROM object_properties "
      "ORDER BY object_id");
  // The seven values from status_calc_alg to status_thresholds, compared as stored text; every
  // object, deleted or not, must get exactly these.
  const std::vector<std::string> kStatusSettings = {
      "0", "0", "0", "0", "01020304", "75", "503C2814"};
  Rows kept;
  // Each row is split in two: the first four columns go to kept, and the rest are checked against
  // the settings, with the object id in the failure message.
  for (const auto& row : properties) {
    kept.push_back(std::vector<std::string>(row.begin(), row.begin() + 4));
    EXPECT_EQ(std::vector<std::string>(row.begin() + 4, row.end()),
              kStatusSettings)
        << row[0];
  }
  // Object 11 is marked deleted and is still kept with its name and status.
  EXPECT_EQ(kept, (Rows{{"1", "Entire Network", "5", "0"},
                        {"2", "All Services", "5", "0"},
                        {"3", "Templates", "5", "0"},
                        {"10", "router", "0", "0"},
                        {"11", "old#20box", "4", "1"},
                        {"20", "10.0.0.0", "0", "0"}}));

  // The new tables with exactly their columns, and the rows the steps put
  // in them.
  const struct {
    // The columns are listed in the order the table must have them, and the row count is text
    // because Scalar returns a string.
    const char* table;
    std::vector<std::string> columns;
    const char* rows;
  } tables[] = {
      {"zones",
       {"id", "zone_guid", "zone_type", "controller_ip", "description"},
       "0"},
      {"zone_ip_addr_list", {"zone_id", "ip_addr"}, "0"},
      {"vpn_connectors", {"id", "node_id", "peer_gateway"}, "0"},
      {"vpn_connector_networks",
       {"vpn_id", "network_type", "ip_addr", "ip_netmask"},
       "0"},
      {"object_tools",
       {"tool_id", "tool_name", "tool_type", "tool_data", "description",
        "flags", "matching_oid"},
       "12"},
      {"object_tools_acl", {"tool_id", "user_id"}, "12"},
      {"object_tools_table_columns",
       {"tool_id", "col_number", "col_name", "col_oid", "col_format",
        "col_substr"},
       "15"},
      {"dci_schedules", {"item_id", "schedule"}, "0"},
      {"syslog",
       {"msg_id", "msg_timestamp", "facility", "severity", "source_object_id",
        "hostname", "msg_tag", "msg_text"},
       "0"},
      {"script_library", {"script_id", "script_name", "script_code"}, "4"},
      {"snmp_trap_log",
       {"trap_id", "trap_timestamp", "ip_addr", "object_id", "trap_oid",
        "trap_varlist"},
       "0"},
      {"maps", {"map_id", "map_name", "description", "root_object_id"}, "1"},
      {"map_access_lists", {"map_id", "user_id", "access_rights"}, "1"},
      {"submaps", {"map_id", "submap_id", "attributes"}, "0"},
      {"submap_object_positions",
       {"map_id", "submap_id", "object_id", "x", "y"},
       "0"},
      {"submap_links",
       {"map_id", "submap_id", "object_id1", "object_id2", "link_type"},
       "0"},
  };
  // These 16 tables are the same ones whose CREATE TABLE statements the table-options test counts.
  for (const auto& t : tables) {
    EXPECT_EQ(Columns(t.table), t.columns) << t.table;
    EXPECT_EQ(db_->Scalar(std::string("SELECT COUNT(*) FROM ") + t.table),
              t.rows)
        << t.table;
  }
  // Shared with the baseline test, so both starting points must end with identical columns on the
  // changed tables.
  ExpectColumnsOfVersion41();

  const struct {
    const char* table;
    const char* index;
    const char* column;
  } indexes[] = {
      {"event_log", "idx_event_log_event_timestamp", "event_timestamp"},
      {"syslog", "idx_syslog_msg_timestamp", "msg_timestamp"},
      {"snmp_trap_log", "idx_snmp_trap_log_trap_timestamp", "trap_timestamp"}};
  for (const auto& i : indexes) {
    // IndexColumns returns one row per indexed column, so each index must cover exactly its single
    // timestamp column.
    EXPECT_EQ(IndexColumns(db_.get(), syntax(), i.table, i.index),
              (Rows{{i.column}}))
        << i.index;
  }

  EXPECT_EQ(db_->Rows("SELECT image_id,name,file_name_png FROM images ORDER BY "
                      "image_id"),
            (Rows{{"1", "Obj.Node", "node.png"},
                  {"12", "Obj.NetworkService", "network_service.png"},
                  {"13", "Obj.Zone", "zone.png"},
                  {"14", "Obj.VPNConnector", "vpnc.png"}}));
  // Object class 6 must map to image 13; the failure test relies on this mapping when it blocks
  // the insert of image 13.
  EXPECT_EQ(db_->Rows("SELECT object_class,image_id FROM default_images ORDER "
                      "BY object_class"),
            (Rows{{"2", "1"}, {"6", "13"}, {"11", "12"}, {"12", "14"}}));

  // Only five of the twelve tools are compared, and their text is compared exactly as the query
  // returns it, #-sequences included.
  EXPECT_EQ(
      db_->Rows("SELECT tool_id,tool_name,tool_type,tool_data,flags,"
                "description,matching_oid FROM object_tools WHERE tool_id IN "
                "(1,3,6,11,12) ORDER BY tool_id"),
      (Rows{{"1", "&Shutdown system", "1", "System.Shutdown", "0",
             "Shutdown target node via Orvane agent", "#00"},
            {"3", "&Wakeup node", "0", "wakeup", "0",
             "Wakeup node using Wake-On-LAN magic packet", "#00"},
            {"6", "&Connect->Open &web browser", "4",
             "http://#25OBJECT_IP_ADDR#25", "0",
             "Open embedded web browser to node", "#00"},
            {"11", "&Info->&Agent->Supported &actions", "3",
             "Supported actions#7FAgent.ActionList#7F^(.*) (.*) #22(.*)#22.*",
             "0", "Show list of actions supported by agent", "#00"},
            {"12", "&Info->&Agent->Configured &ICMP targets", "3",
             "Configured ICMP targets#7FICMP.TargetList#7F^(.*) (.*) (.*) "
             "(.*)",
             "0", "Show list of ICMP targets configured on agent", "#00"}}));
  // Column numbers are compared as stored, and the numbering of tool 12 is expected to skip 3.
  EXPECT_EQ(db_->Rows("SELECT col_number,col_name,col_oid,col_format,"
                      "col_substr FROM object_tools_table_columns WHERE "
                      "tool_id=12 ORDER BY col_number"),
            (Rows{{"0", "IP Address", "", "0", "1"},
                  {"1", "Name", "", "0", "4"},
                  {"2", "Last RTT", "", "0", "2"},
                  {"4", "Average RTT", "", "0", "3"}}));
  EXPECT_EQ(db_->Rows("SELECT col_number,col_name,col_oid,col_format,"
                      "col_substr FROM object_tools_table_columns WHERE "
                      "tool_id=5 ORDER BY col_number"),
            (Rows{{"0", "MAC Address", ".1.3.6.1.2.1.17.4.3.1.1", "4", "0"},
                  {"1", "Port", ".1.3.6.1.2.1.17.4.3.1.2", "1", "0"}}));
  // Every access row names the same group.
  EXPECT_EQ(db_->Rows("SELECT DISTINCT user_id FROM object_tools_acl"),
            (Rows{{kEveryoneGroup}}));
  // 12 distinct tools against 12 rows in object_tools_acl means each tool has exactly one access
  // row, and all 12 tools are covered.
  EXPECT_EQ(db_->Scalar("SELECT COUNT(DISTINCT tool_id) FROM object_tools_acl"),
            "12");

  // Only two of the four library scripts are checked for their exact code.
  EXPECT_EQ(db_->Rows("SELECT script_id,script_name,script_code FROM "
                      "script_library WHERE script_id IN (3,4) ORDER BY "
                      "script_id"),
            (Rows{{"3", "Filter::AgentOrSNMP",
                   "sub main()#0D#0A{#0D#0A   return $1->isAgent || "
                   "$1->isSNMP;#0D#0A}#0D#0A"},
                  {"4", "DCI::SampleTransform",
                   "sub dci_transform()#0D#0A{#0D#0A   return $1 + "
                   "1;#0D#0A}#0D#0A"}}));
  EXPECT_EQ(db_->Rows("SELECT map_id,map_name,description,root_object_id FROM "
                      "maps"),
            (Rows{{"1", "Default", "Default network map", "1"}}));
  // The single map is readable by the group in kEveryoneGroup, with rights 1.
  EXPECT_EQ(db_->Rows("SELECT map_id,user_id,access_rights FROM "
                      "map_access_lists"),
            (Rows{{"1", kEveryoneGroup, "1"}}));
  EXPECT_EQ(db_->Rows("SELECT event_name,severity,flags,message FROM event_cfg "
                      "WHERE event_code=33"),
            (Rows{{"SYS_SCRIPT_ERROR", "2", "1",
                   "Script (%1) execution error: %2"}}));
  // The fixture's event keeps its row while the timestamp index is added over the table.
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM event_log"), "1");

  const struct {
    const char* name;
    const char* value;  // as stored
    const char* visible;
    const char* restart;
  } variables[] = {
      {"EnableZoning", "0", "1", "1"},
      {"StatusCalculationAlgorithm", "1", "1", "1"},
      {"EnableMultipleDBConnections", "1", "1", "1"},
      {"NumberOfDatabaseWriters", "1", "1", "1"},
      {"DefaultEncryptionPolicy", "1", "1", "1"},
      {"AllowedCiphers", "15", "1", "1"},
      {"KeepAliveInterval", "60", "1", "1"},
      {"NumberOfRoutingTablePollers", "5", "1", "1"},
      {"RoutingTableUpdateInterval", "300", "1", "1"},
      {"IcmpPingSize", "46", "1", "1"},
      {"SMSDrvConfig", "#00", "1", "1"},
      {"EnableSyslogDaemon", "0", "1", "1"},
      {"SyslogListenPort", "514", "1", "1"},
      {"SyslogRetentionTime", "5184000", "1", "0"},
      {"StatusPropagationAlgorithm", "1", "1", "1"},
      {"FixedStatusValue", "0", "1", "1"},
      {"StatusShift", "0", "1", "1"},
      {"StatusTranslation", "01020304", "1", "1"},
      {"StatusSingleThreshold", "75", "1", "1"},
      {"StatusThresholds", "503C2814", "1", "1"},
      {"CapabilityExpirationTime", "604800", "1", "0"},
      {"DefaultCommunityString", "private", "1", "0"},
      {"DiscoveryFilter", "none", "1", "0"},
      {"LogAllSNMPTraps", "0", "1", "1"},
      {"LockTimeout", "60000", "1", "1"},
      {"DisableVacuum", "0", "1", "0"},
      {"RADIUSServer", "localhost", "1", "0"},
      {"RADIUSSecret", "kurnip", "1", "0"},
      {"RADIUSNumRetries", "5", "1", "0"},
      {"RADIUSTimeout", "3", "1", "0"},
  };
  // Each variable must have exactly one row; a duplicate insert or a missing one fails with the
  // variable's name.
  for (const auto& v : variables) {
    EXPECT_EQ(Variable(v.name), (Rows{{v.value, v.visible, v.restart}}))
        << v.name;
  }
  // This variable is absent at version 41.
  EXPECT_EQ(Variable("NewNodePollingInterval"), Rows{});
}

TEST_P(Steps27To41Test, EveryRunGivesNewIdentifiers) {
  StartAtVersion27();
  // The first full run sets identifiers on all 3 users and 2 groups.
  RunSteps(27, 41);
  std::vector<std::string> first = Identifiers();
  // The same database at version 40 again. The columns go through the
  // tool's own connection: an SQLite connection does not see a column
  // that another one dropped before it prepares an ALTER TABLE.
  for (const char* statement :
       {"ALTER TABLE users DROP COLUMN guid",
        "ALTER TABLE users DROP COLUMN auth_method",
        "ALTER TABLE user_groups DROP COLUMN guid",
        "UPDATE config SET var_value='40' WHERE var_name='DBFormatVersion'"}) {
    // Each statement must succeed, or the rerun of step 40 would not start from the intended
    // state.
    ASSERT_TRUE(DBQuery(g_hDbConnection, statement)) << statement;
  }
  // Only step 40 runs again, taking the database from 40 to 41, and it prints the same single
  // line.
  EXPECT_EQ(RunSteps(40, 41), "Generating GUIDs...\n");
  std::vector<std::string> second = Identifiers();
  // The rerun must again cover all 5 users and groups.
  ASSERT_EQ(second.size(), 5u);
  std::set<std::string> all(first.begin(), first.end());
  all.insert(second.begin(), second.end());
  // 5 + 5 = 10 distinct values means the rerun produced a fresh identifier for every row and
  // reused none from the first run.
  EXPECT_EQ(all.size(), 10u);
}

TEST_P(Steps27To41Test, FailedStepIsRolledBackUnlessContinuing) {
  StartAtVersion27();
  // Step 27 alone brings the database to version 28, the starting point of step 28.
  RunSteps(27, 28);
  // An image 13 of the site's own makes the step's insert of it fail.
  db_->Exec(
      "INSERT INTO images (image_id,name,file_name_png,file_hash_png,"
      "file_name_ico,file_hash_ico) VALUES (13,'Site.Own','own.png','x',"
      "'own.ico','x')");
  // Only the text after the backend-specific error in parentheses is matched, since that error
  // differs between backends.
  const char kFailed[] =
      "):\nINSERT INTO images (image_id,name,file_name_png,file_hash_png,"
      "file_name_ico,file_hash_ico) VALUES (13,'Obj.Zone','zone.png',"
      "'<invalid_hash>','zone.ico','<invalid_hash>')\n";

  std::string out;
  // Without -X the failing insert makes the step return 0.
  EXPECT_EQ(RunStep(28, &out), 0);
  // The failure report is the first thing printed.
  EXPECT_EQ(out.find("SQL query failed ("), 0u) << out;
  EXPECT_NE(out.find(kFailed), std::string::npos) << out;
  // The stored version stays at 28.
  EXPECT_EQ(StoredVersion(), 28);
  // EnableZoning is missing again, so inserts the step made are undone.
  EXPECT_EQ(Variable("EnableZoning"), Rows{});
  // Also on MariaDB, where the step's DDL committed on its own: what came
  // after the last DDL statement is still undone.
  EXPECT_EQ(db_->Rows("SELECT image_id FROM default_images WHERE "
                      "object_class=6"),
            Rows{});

  // From here a failing statement is reported and the step goes on with its remaining statements.
  g_bContinueOnError = 1;
  EXPECT_NE(RunStep(28, &out), 0);
  EXPECT_NE(out.find(kFailed), std::string::npos) << out;
  // With the failure tolerated, the step completes and records version 29.
  EXPECT_EQ(StoredVersion(), 29);
  EXPECT_EQ(Variable("EnableZoning"), (Rows{{"0", "1", "1"}}));
  // The site's own image 13 is left as it was and not replaced.
  EXPECT_EQ(db_->Rows("SELECT name FROM images WHERE image_id=13"),
            (Rows{{"Site.Own"}}));
  // The default image mapping is still inserted and now points at the site's image 13.
  EXPECT_EQ(db_->Rows("SELECT image_id FROM default_images WHERE "
                      "object_class=6"),
            (Rows{{"13"}}));
  // Both nodes got the new column in the tolerated run.
  EXPECT_EQ(db_->Rows("SELECT zone_guid FROM nodes"), (Rows{{"0"}, {"0"}}));
}

TEST_P(Steps27To41Test, IdentifierStepWithoutUsersTable) {
  StartAtVersion27();
  // Running steps 27 to 39 leaves the database at version 40.
  RunSteps(27, 40);
  // The drop goes through the tool's own connection, for the same SQLite reason given in the
  // previous test.
  ASSERT_TRUE(DBQuery(g_hDbConnection, "DROP TABLE users"));

  // The first column of the script fails: nothing else runs.
  std::string out;
  EXPECT_EQ(RunStep(40, &out), 0);
  EXPECT_EQ(out.find("SQL query failed ("), 0u) << out;
  // The failure happens before the step prints its progress line.
  EXPECT_EQ(out.find("Generating GUIDs"), std::string::npos) << out;
  EXPECT_EQ(StoredVersion(), 40);
  // The RADIUS variables first appear with step 40, so this one being absent shows the step
  // stopped before reaching them.
  EXPECT_EQ(Variable("RADIUSServer"), Rows{});

  // With -X the failed select is reported and only skips the users; the
  // groups get their identifiers and the step completes.
  g_bContinueOnError = 1;
  EXPECT_NE(RunStep(40, &out), 0);
  // With -X the progress line is printed first and the failed query report follows it.
  EXPECT_NE(out.find("Generating GUIDs...\nSQL query failed ("),
            std::string::npos)
      << out;
  // The failing statement is the select of user ids, which is why only the users are skipped.
  EXPECT_NE(out.find("):\nSELECT id FROM users\n"), std::string::npos) << out;
  EXPECT_EQ(StoredVersion(), 41);
  Rows groups = db_->Rows("SELECT guid FROM user_groups");
  // Both groups still receive distinct, well-formed identifiers.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(IsIdentifierText(groups[0][0])) << groups[0][0];
  EXPECT_TRUE(IsIdentifierText(groups[1][0])) << groups[1][0];
  EXPECT_NE(groups[0][0], groups[1][0]);
  EXPECT_EQ(Variable("RADIUSTimeout"), (Rows{{"3", "1", "0"}}));
}

TEST_P(Steps27To41Test, VersionOfTheBaselineUpgradedTo27GoesOn) {
  // Starts from the version-14 baseline instead of the version-27 fixture, so steps 27 to 40 meet
  // data that earlier steps produced.
  LoadBaseline14(db_.get(), syntax());
  ConnectInProcess();
  g_bRepairWithoutAsking = 1;  // the index questions of the earlier steps
  // ASSERT in the test body ends the test at the first earlier step that fails, before any of
  // steps 27 to 40 run.
  for (int v = 14; v < 27; v++) {
    std::string out;
    ASSERT_NE(RunStep(v, &out), 0) << "earlier step " << v << ":\n" << out;
  }
  // Snapshots the access values before the steps, so they can be compared with system_access
  // afterwards.
  Rows access = db_->Rows("SELECT id,access FROM users ORDER BY id");
  Rows group_access =
      db_->Rows("SELECT id,access FROM user_groups ORDER BY id");
  std::string objects = db_->Scalar("SELECT COUNT(*) FROM object_properties");

  // Even this database gives the same single line of output.
  EXPECT_EQ(RunSteps(27, 41), "Generating GUIDs...\n");
  EXPECT_EQ(StoredVersion(), 41);
  EXPECT_EQ(db_->Rows("SELECT id,system_access FROM users ORDER BY id"),
            access);
  EXPECT_EQ(db_->Rows("SELECT id,system_access FROM user_groups ORDER BY id"),
            group_access);
  std::vector<std::string> guids = Identifiers();
  // One identifier per user and per group, matching the snapshot counts.
  EXPECT_EQ(guids.size(), access.size() + group_access.size());
  for (const auto& g : guids) EXPECT_TRUE(IsIdentifierText(g)) << g;
  EXPECT_EQ(std::set<std::string>(guids.begin(), guids.end()).size(),
            guids.size());
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM object_properties"), objects);
  // Every object, not only those in the fixture, receives the default status settings.
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM object_properties WHERE "
                        "status_calc_alg=0 AND status_single_threshold=75"),
            objects);
  ExpectColumnsOfVersion41();
}

TEST_P(Steps27To41Test, TableOptionsGoOnlyToMysqlTables) {
  StartAtVersion27();
  // The options string, including its leading space, is given to the table-creating code.
  g_pszTableOptions = " TYPE=InnoDB";
  // Makes the steps print each statement they run, so the CREATE TABLE lines appear in the
  // collected output.
  g_bShowQueries = 1;
  std::string out = RunSteps(27, 41);
  // Every table of the range is made by AddTable, so each gets the options
  // on MySQL (in the form the server accepts) and none elsewhere.
  int tables = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Only lines with a CREATE TABLE statement are checked and counted.
    if (line.find("CREATE TABLE ") == std::string::npos) continue;
    tables++;
    if (syntax() == SYNTAX_MYSQL) {
      // Only "=InnoDB" is required, since the form the server accepts may differ from the
      // configured " TYPE=InnoDB".
      EXPECT_NE(line.find("=InnoDB"), std::string::npos) << line;
    } else {
      // On any other backend the options must not appear in any form.
      EXPECT_EQ(line.find("InnoDB"), std::string::npos) << line;
    }
  }
  // 16 matches the number of new tables checked in the first test.
  EXPECT_EQ(tables, 16) << out;
}

// Registers each test of this fixture once per supported backend.
INSTANTIATE_BACKEND_SUITE(Steps27To41Test);

}  // namespace
