// Upgrade steps 41 to 63: conditions, agent configurations, alarm history,
// time ranges, address lists, clusters, graphs, certificates and log
// parsing, with their reference rows and server variables, and the rebuild
// of the per-node data table indexes (step 52 to 53).
//
// Every step but 52 to 53 is a fixed list of operations, kept as data: the
// runner performs them in order under the step guard and then writes the
// new version.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "db/exec.h"
#include "front/globals.h"
#include "upgrade/node_work.h"
#include "upgrade/schema_ops.h"
#include "upgrade/statement_prefixes.h"
#include "upgrade/step_operations.h"
#include "upgrade/steps.h"

namespace {

// The index that step 52 to 53 gives every per-node data table, in the
// form of the connected database; the node id is filled in twice. Also
// stored, as the format itself, in IDataIndexCreationCommand_1 for the
// tables the server makes later.
const char* IDataIndexFormat() { return CurrentDialect().idata_index_format; }

// Tables, as the steps create them.

const char kConditionsDdl[] =
    "CREATE TABLE conditions\t(id integer not null,activation_event integer "
    "not null,deactivation_event integer not null,source_object integer not "
    "null,active_status integer not null,inactive_status integer not "
    "null,script $SQL:TEXT not null,PRIMARY KEY(id))";
// Holds one row per condition and DCI pair. node_id sits outside the key, so a DCI cannot be
// mapped to one condition twice, even under two nodes.
const char kCondDciMapDdl[] =
    "CREATE TABLE cond_dci_map (condition_id integer not null,dci_id integer "
    "not null,node_id integer not null,dci_func integer not null,num_polls "
    "integer not null,PRIMARY KEY(condition_id,dci_id))";
// Keyed by config_id alone, so two configurations may share a name; every row needs its file,
// filter and sequence_number.
const char kAgentConfigsDdl[] =
    "CREATE TABLE agent_configs (config_id integer not null,config_name "
    "varchar(255) not null,config_file $SQL:TEXT not null,config_filter "
    "$SQL:TEXT not null,sequence_number integer not null,PRIMARY "
    "KEY(config_id))";
// Created in step 46 to 47 after that step's script drops the earlier alarm_notes table, so
// existing notes are not carried over.
const char kAlarmNotesDdl[] =
    "CREATE TABLE alarm_notes (note_id integer not null,alarm_id integer not "
    "null,change_time integer not null,user_id integer not null,note_text "
    "$SQL:TEXT not null,PRIMARY KEY(note_id))";
// change_id is $SQL:INT64 rather than integer. The index on alarm_id is added by the last
// operation of step 46 to 47, once this table exists.
const char kAlarmChangeLogDdl[] =
    "CREATE TABLE alarm_change_log\t(change_id $SQL:INT64 not "
    "null,change_time integer not null,alarm_id integer not null,opcode "
    "integer not null,user_id integer not null,info_text $SQL:TEXT not "
    "null,PRIMARY KEY(change_id))";
// Keyed by alarm_group_id; group_name may repeat.
const char kAlarmGropsDdl[] =
    "CREATE TABLE alarm_grops (alarm_group_id integer not null,group_name "
    "varchar(255) not null,PRIMARY KEY(alarm_group_id))";
// Each group and alarm pair is stored once.
const char kAlarmGroupMapDdl[] =
    "CREATE TABLE alarm_group_map (alarm_group_id integer not null,alarm_id "
    "integer not null,PRIMARY KEY(alarm_group_id,alarm_id))";
// Each rule and time range pair is stored once; step 47 to 48 creates this table.
const char kPolicyTimeRangeListDdl[] =
    "CREATE TABLE policy_time_range_list (rule_id integer not "
    "null,time_range_id integer not null,PRIMARY KEY(rule_id,time_range_id))";
// Every range needs all three masks and its time_range text.
const char kTimeRangesDdl[] =
    "CREATE TABLE time_ranges (time_range_id integer not null,wday_mask "
    "integer not null,mday_mask integer not null,month_mask integer not "
    "null,time_range varchar(255) not null,PRIMARY KEY(time_range_id))";
// Without a primary key, the same entry may be stored twice. addr1 and addr2 hold 15 characters,
// the length of the longest dotted IPv4 address. Step 53 to 54 creates this table before its
// script indexes list_type.
const char kAddressListsDdl[] =
    "CREATE TABLE address_lists (list_type integer not null,addr_type "
    "integer not null,addr1 varchar(15) not null,addr2 varchar(15) not null)";
// Created in step 54 to 55 with cluster_members and cluster_sync_subnets; cluster_resources
// follows a step later.
const char kClustersDdl[] =
    "CREATE TABLE clusters (id integer not null,cluster_type integer not "
    "null,PRIMARY KEY(id))";
// A node is listed once per cluster, though it may belong to several clusters.
const char kClusterMembersDdl[] =
    "CREATE TABLE cluster_members (cluster_id integer not null,node_id "
    "integer not null,PRIMARY KEY(cluster_id,node_id))";
// Keyed by cluster_id and subnet_addr, so one cluster cannot hold two masks for the same address.
const char kClusterSyncSubnetsDdl[] =
    "CREATE TABLE cluster_sync_subnets (cluster_id integer not "
    "null,subnet_addr varchar(15) not null,subnet_mask varchar(15) not "
    "null,PRIMARY KEY(cluster_id,subnet_addr))";
// resource_id is unique only within its cluster; the pair is the key.
const char kClusterResourcesDdl[] =
    "CREATE TABLE cluster_resources (cluster_id integer not null,resource_id "
    "integer not null,resource_name varchar(255) not null,ip_addr "
    "varchar(15) not null,PRIMARY KEY(cluster_id,resource_id))";
// graph_acl below holds one rights row per graph and user.
const char kGraphsDdl[] =
    "CREATE TABLE graphs (graph_id integer not null,owner_id integer not "
    "null,name varchar(255) not null,config $SQL:TEXT not null,PRIMARY "
    "KEY(graph_id))";
// Keyed by graph and user, so each user has at most one user_rights value per graph.
const char kGraphAclDdl[] =
    "CREATE TABLE graph_acl (graph_id integer not null,user_id integer not "
    "null,user_rights integer not null,PRIMARY KEY(graph_id,user_id))";
// cert_data, subject and comments are all required text columns.
const char kCertificatesDdl[] =
    "CREATE TABLE certificates (cert_id integer not null,cert_type integer "
    "not null,cert_data $SQL:TEXT not null,subject $SQL:TEXT not "
    "null,comments $SQL:TEXT not null,PRIMARY KEY(cert_id))";
// parent_group is required on every row.
const char kLppGroupsDdl[] =
    "CREATE TABLE lpp_groups (lpp_group_id integer not null,lpp_group_name "
    "varchar(63) not null,parent_group integer not null,PRIMARY "
    "KEY(lpp_group_id))";
// lpp_group_id is required on every row; nothing in this step ties it to lpp_groups by a foreign
// key.
const char kLppDdl[] =
    "CREATE TABLE lpp (lpp_id integer not null,lpp_group_id integer not "
    "null,lpp_name varchar(63) not null,lpp_version integer not "
    "null,lpp_flags integer not null,PRIMARY KEY(lpp_id))";
// With no primary key, the same node and log file may be associated with one lpp_id more than
// once.
const char kLppAssociationsDdl[] =
    "CREATE TABLE lpp_associations (lpp_id integer not null,node_id integer "
    "not null,log_file varchar(255) not null)";
// ruleset_name is the only column here that may be null.
const char kLppRulesetsDdl[] =
    "CREATE TABLE lpp_rulesets (ruleset_id integer not null,ruleset_name "
    "varchar(63),PRIMARY KEY(ruleset_id))";
// Rules are numbered per lpp_id; the key is the pair, so rule_number may repeat across lpp_ids.
const char kLppRulesDdl[] =
    "CREATE TABLE lpp_rules (lpp_id integer not null,rule_number integer not "
    "null,ruleset_id integer not null,msg_id_start integer not "
    "null,msg_id_end integer not null,severity integer not null,source_name "
    "varchar(255) not null,msg_text_regexp varchar(255) not null,event_code "
    "integer not null,PRIMARY KEY(lpp_id,rule_number))";

// Reference rows, one statement per line.

#define LINE "#0D#0A"
// Adjacent literals join at compile time, so these macros become part of the one description
// literal they sit in, with LINE between its parts.
#define NO_PARAMETERS "Parameters:" LINE "   No message-specific parameters"
// Shared by events 34 and 35, whose messages show parameter 2, the condition object name.
#define CONDITION_PARAMETERS                                                \
  "Parameters:" LINE "   1) Condition object ID" LINE                       \
  "   2) Condition object name" LINE "   3) Previous condition status" LINE \
  "   4) Current condition status"
// Shared by events 45 to 47, whose messages use parameters 2 to 5 in this order: name, IP address,
// netmask and index.
#define INTERFACE_PARAMETERS                                                \
  "Please note that source of event is node, not an interface itself." LINE \
  "Parameters:" LINE "   1) Interface object ID" LINE                       \
  "   2) Interface name" LINE "   3) Interface IP address" LINE             \
  "   4) Interface netmask" LINE "   5) Interface index"

// Image 15 is added in the same script as the default image pair (13, 15) and the first OID row,
// 1; step 45 to 46 continues the OID rows from 2. Events 34 and 35 fill their messages from
// parameter 2, e.g. 'Condition "%2" activated' shows the condition object name.
const char kScript41To42[] = IMAGE_INSERT
    "(15,'Obj.Condition','condition.png','<invalid_hash>','condition.ico',"
    "'<invalid_hash>')\n" DEFAULT_IMAGE_INSERT "(13, 15)\n" OID_INSERT
    "(1,'.1.3.6.1.4.1.3224.1.*',2,0)\n" EVENT_INSERT
    "(34,'SYS_CONDITION_ACTIVATED',2,1,'Condition \"%2\" "
    "activated','Default event for condition activation." LINE
        CONDITION_PARAMETERS "')\n" EVENT_INSERT
    "(35,'SYS_CONDITION_DEACTIVATED',0,1,'Condition \"%2\" "
    "deactivated','Default event for condition deactivation." LINE
        CONDITION_PARAMETERS
    "')\n"
    "<END>";

// The three DELETEs clear tool 8000 from object_tools, its columns and its access list before tool
// 13 is added, so no column or access row of it is left. TOOL_INSERT rows carry seven values, one
// more than the OLD_TOOL_INSERT rows of steps 31 to 33. That form first appears here, after step
// 35 to 36 has added matching_oid.
const char kScript43To44[] =
    "DELETE FROM object_tools WHERE tool_id=8000\n"
    "DELETE FROM object_tools_table_columns WHERE tool_id=8000\n"
    "DELETE FROM object_tools_acl WHERE tool_id=8000\n" TOOL_INSERT
    "(13,'&Info->&Process list',3,'Process List#7FSystem."
    "ProcessList#7F^([0-9]+) (.*)',2,'','Show list of currently running "
    "processes')\n" COLUMN_INSERT "(13,0,'PID','',0,1)\n" COLUMN_INSERT
    "(13,1,'Name','',0,2)\n" TOOL_ACL_INSERT
    "(13,-2147483648)\n"
    "<END>";

// Events 36 and 37 take no parameters, so their descriptions end with NO_PARAMETERS.
const char kScript44To45[] = EVENT_INSERT
    "(36,'SYS_DB_CONN_LOST',4,1,'Lost connection with backend "
    "database engine','Generated if connection with backend database engine "
    "is lost." LINE NO_PARAMETERS "')\n" EVENT_INSERT
    "(37,'SYS_DB_CONN_RESTORED',0,1,'Connection with backend "
    "database engine restored','Generated when connection with backend "
    "database engine restored." LINE NO_PARAMETERS
    "')\n"
    "<END>";

// The first UPDATE gives the Port column of tool 5 (column 1) col_format 5. OID rows 2 to 11
// follow row 1 of step 41 to 42. Tools 14 and 15 each get their columns and one access row.
const char kScript45To46[] =
    "UPDATE object_tools_table_columns SET col_format=5 WHERE tool_id=5 AND "
    "col_number=1\n" OID_INSERT "(2,'.1.3.6.1.4.1.45.3.26.*',3,0)\n" OID_INSERT
    "(3,'.1.3.6.1.4.1.45.3.30.*',3,0)\n" OID_INSERT
    "(4,'.1.3.6.1.4.1.45.3.31.*',3,0)\n" OID_INSERT
    "(5,'.1.3.6.1.4.1.45.3.32.*',3,0)\n" OID_INSERT
    "(6,'.1.3.6.1.4.1.45.3.33.*',3,0)\n" OID_INSERT
    "(7,'.1.3.6.1.4.1.45.3.34.*',3,0)\n" OID_INSERT
    "(8,'.1.3.6.1.4.1.45.3.35.*',3,0)\n" OID_INSERT
    "(9,'.1.3.6.1.4.1.45.3.36.*',3,0)\n" OID_INSERT
    "(10,'.1.3.6.1.4.1.45.3.40.*',3,0)\n" OID_INSERT
    "(11,'.1.3.6.1.4.1.45.3.61.*',3,0)\n" TOOL_INSERT
    "(14,'&Info->Topology table (Nortel)',2,'Topology table',1,"
    "'','Show topology table (Nortel protocol)')\n" COLUMN_INSERT
    "(14,0,'Peer IP','.1.3.6.1.4.1.45.1.6.13.2.1.1.3',3,0)\n" COLUMN_INSERT
    "(14,1,'Peer MAC','.1.3.6.1.4.1.45.1.6.13.2.1.1.5',4,0)\n" COLUMN_INSERT
    "(14,2,'Port','.1.3.6.1.4.1.45.1.6.13.2.1.1.2',5,0)\n" TOOL_ACL_INSERT
    "(14,-2147483648)\n" TOOL_INSERT
    "(15,'&Info->Topology table (CDP)',2,'Topology table',1,'',"
    "'Show topology table (CDP)')\n" COLUMN_INSERT
    "(15,0,'Device ID','.1.3.6.1.4.1.9.9.23.1.2.1.1.6',0,0)\n" COLUMN_INSERT
    "(15,1,'IP Address','.1.3.6.1.4.1.9.9.23.1.2.1.1.4',3,0)\n" COLUMN_INSERT
    "(15,2,'Platform','.1.3.6.1.4.1.9.9.23.1.2.1.1.8',0,0)\n" COLUMN_INSERT
    "(15,3,'Version','.1.3.6.1.4.1.9.9.23.1.2.1.1.5',0,0)\n" COLUMN_INSERT
    "(15,4,'Port','.1.3.6.1.4.1.9.9.23.1.2.1.1.7',0,0)\n" TOOL_ACL_INSERT
    "(15,-2147483648)\n"
    "<END>";

// Order matters: the new alarm columns are added, then filled from severity, alarm_timestamp,
// is_ack and ack_by, and only then are the first three dropped. Dropping them earlier would leave
// nothing to copy. is_ack picks alarm_state: 0 gives 0, and any other value, e.g. 1, gives 2.
// alarm_notes is dropped here and created again by the Table operation that follows this script.
const char kScript46To47Alarms[] =
    "ALTER TABLE object_properties ADD comments $SQL:TEXT\n"
    "UPDATE object_properties SET comments='#00'\n"
    "ALTER TABLE nodes DROP COLUMN discovery_flags\n"
    "DROP TABLE alarm_notes\n"
    "ALTER TABLE alarms ADD alarm_state integer\n"
    "ALTER TABLE alarms ADD hd_state integer\n"
    "ALTER TABLE alarms ADD hd_ref varchar(63)\n"
    "ALTER TABLE alarms ADD creation_time integer\n"
    "ALTER TABLE alarms ADD last_change_time integer\n"
    "ALTER TABLE alarms ADD original_severity integer\n"
    "ALTER TABLE alarms ADD current_severity integer\n"
    "ALTER TABLE alarms ADD repeat_count integer\n"
    "ALTER TABLE alarms ADD term_by integer\n"
    "UPDATE alarms SET hd_state=0,hd_ref='#00',creation_time=alarm_timestamp,"
    "last_change_time=alarm_timestamp,original_severity=severity,"
    "current_severity=severity,repeat_count=1,term_by=ack_by\n"
    "UPDATE alarms SET alarm_state=0 WHERE is_ack=0\n"
    "UPDATE alarms SET alarm_state=2 WHERE is_ack<>0\n"
    "ALTER TABLE alarms DROP COLUMN severity\n"
    "ALTER TABLE alarms DROP COLUMN alarm_timestamp\n"
    "ALTER TABLE alarms DROP COLUMN is_ack\n"
    "ALTER TABLE thresholds ADD current_state integer\n"
    "UPDATE thresholds SET current_state=0\n"
    "<END>";

// Runs last in step 46 to 47, since both indexes need the tables that the Table operations before
// it create.
const char kScript46To47Indexes[] =
    "CREATE INDEX idx_alarm_notes_alarm_id ON alarm_notes(alarm_id)\n"
    "CREATE INDEX idx_alarm_change_log_alarm_id ON alarm_change_log(alarm_id)\n"
    "<END>";

// Existing policies get script '#00' once the column exists.
const char kScript47To48[] =
    "ALTER TABLE event_policy ADD script $SQL:TEXT\n"
    "UPDATE event_policy SET script='#00'\n"
    "<END>";

// Existing DCIs get all_thresholds 0 and existing thresholds get rearm_event_code 18, each after
// its ADD.
const char kScript48To49[] =
    "ALTER TABLE items ADD all_thresholds integer\n"
    "UPDATE items SET all_thresholds=0\n"
    "ALTER TABLE thresholds ADD rearm_event_code integer\n"
    "UPDATE thresholds SET rearm_event_code=18\n"
    "<END>";

// Only tools 1, 2 and 4 get flags 10 and a confirmation text; the others, tool 3 among them, keep
// '#00' from the first UPDATE.
const char kScript49To50[] =
    "ALTER TABLE object_tools ADD confirmation_text varchar(255)\n"
    "UPDATE object_tools SET confirmation_text='#00'\n"
    "UPDATE object_tools SET flags=10 WHERE tool_id=1 OR tool_id=2 OR "
    "tool_id=4\n"
    "UPDATE object_tools SET confirmation_text='Host #25OBJECT_NAME#25 "
    "(#25OBJECT_IP_ADDR#25) will be shut down. Are you sure?' WHERE "
    "tool_id=1\n"
    "UPDATE object_tools SET confirmation_text='Host #25OBJECT_NAME#25 "
    "(#25OBJECT_IP_ADDR#25) will be restarted. Are you sure?' WHERE "
    "tool_id=2\n"
    "UPDATE object_tools SET confirmation_text='Orvane agent on host "
    "#25OBJECT_NAME#25 (#25OBJECT_IP_ADDR#25) will be restarted. Are you "
    "sure?' WHERE tool_id=4\n"
    "<END>";

// The second statement writes END in capitals, the third in lower case:
// both name the same column.
const char kScript50To51[] =
    "ALTER TABLE event_groups ADD range_start integer\n"
    "ALTER TABLE event_groups ADD range_END integer\n"
    "UPDATE event_groups SET range_start=0,range_end=0\n"
    "<END>";

// Tool 12's columns move up from the top down (3 to 4 before 2 to 3), so
// that no two of them ever share a number; column 2 is then free.
const char kScript51To52[] =
    "UPDATE object_tools SET tool_data='Configured ICMP targets#7FICMP."
    "TargetList#7F^(.*) (.*) (.*) (.*) (.*)' WHERE tool_id=12\n"
    "UPDATE object_tools_table_columns SET col_number=4 WHERE col_number=3 "
    "AND tool_id=12\n"
    "UPDATE object_tools_table_columns SET col_number=3 WHERE col_number=2 "
    "AND tool_id=12\n"
    "UPDATE object_tools_table_columns SET col_substr=5 WHERE col_number=1 "
    "AND tool_id=12\n" COLUMN_INSERT
    "(12,2,'Packet size','',0,4)\n" TOOL_INSERT_CONFIRMED
    "(16,'&Info->Active &user sessions',3,'Active User "
    "Sessions#7FSystem.ActiveUserSessions#7F^\"(.*)\" \"(.*)\" \"(.*)\"',2,'',"
    "'Show list of active user sessions','#00')\n" COLUMN_INSERT
    "(16,0,'User','',0,1)\n" COLUMN_INSERT
    "(16,1,'Terminal','',0,2)\n" COLUMN_INSERT
    "(16,2,'From','',0,3)\n" TOOL_ACL_INSERT
    "(16,-2147483648)\n"
    "<END>";

// The index needs address_lists, which Table(kAddressListsDdl) creates earlier in step 53 to 54.
// The two DELETEs remove config rows that no step here adds again.
const char kScript53To54[] =
    "CREATE INDEX idx_address_lists_list_type ON address_lists(list_type)\n"
    "DELETE FROM config WHERE var_name='EnableAccessControl'\n"
    "DELETE FROM config WHERE var_name='EnableEventAccessControl'\n"
    "<END>";

// The description column is dropped from containers, nodes, templates and zones; on zones it was
// added in step 28 to 29. Image 16 comes with its default pair (14,16), and OID rows 12 and 13
// follow row 11 of step 45 to 46.
const char kScript54To55[] =
    "ALTER TABLE containers DROP COLUMN description\n"
    "ALTER TABLE nodes DROP COLUMN description\n"
    "ALTER TABLE templates DROP COLUMN description\n"
    "ALTER TABLE zones DROP COLUMN description\n" IMAGE_INSERT
    "(16,'Obj.Cluster','cluster.png','<invalid_hash>','cluster.ico',"
    "'<invalid_hash>')\n" DEFAULT_IMAGE_INSERT "(14,16)\n" OID_INSERT
    "(12,'.1.3.6.1.4.1.45.3.46.*',3,0)\n" OID_INSERT
    "(13,'.1.3.6.1.4.1.45.3.52.*',3,0)\n"
    "<END>";

// Adds events 38 to 42. The messages name parameters by number, e.g. for 38, %4 and %6 are the
// previous and new owner node names in its list.
const char kScript55To56[] = EVENT_INSERT
    "(38,'SYS_CLUSTER_RESOURCE_MOVED',1,1,'Cluster resource "
    "\"%2\" moved from node %4 to node %6','Generated when cluster resource "
    "moved between nodes." LINE "Parameters:" LINE "   1) Resource ID" LINE
    "   2) Resource name" LINE "   3) Previous owner node ID" LINE
    "   4) Previous owner node name" LINE "   5) New owner node ID" LINE
    "   6) New owner node name')\n" EVENT_INSERT
    "(39,'SYS_CLUSTER_RESOURCE_DOWN',3,1,'Cluster resource "
    "\"%2\" is down (last owner was %4)','Generated when cluster resource "
    "goes down." LINE "Parameters:" LINE "   1) Resource ID" LINE
    "   2) Resource name" LINE "   3) Last owner node ID" LINE
    "   4) Last owner node name')\n" EVENT_INSERT
    "(40,'SYS_CLUSTER_RESOURCE_UP',0,1,'Cluster resource \"%2\" "
    "is up (new owner is %4)','Generated when cluster resource goes up." LINE
    "Parameters:" LINE "   1) Resource ID" LINE "   2) Resource name" LINE
    "   3) New owner node ID" LINE "   4) New owner node name')\n" EVENT_INSERT
    "(41,'SYS_CLUSTER_DOWN',4,1,'Cluster is down','Generated "
    "when cluster goes down." LINE NO_PARAMETERS "')\n" EVENT_INSERT
    "(42,'SYS_CLUSTER_UP',0,1,'Cluster is up','Generated when "
    "cluster goes up." LINE NO_PARAMETERS
    "')\n"
    "<END>";

// Existing DCIs get resource_id 0 and existing nodes get snmp_proxy 0, each after its ADD.
const char kScript56To57[] =
    "ALTER TABLE items ADD resource_id integer\n"
    "UPDATE items SET resource_id=0\n"
    "ALTER TABLE nodes ADD snmp_proxy integer\n"
    "UPDATE nodes SET snmp_proxy=0\n"
    "<END>";

// is_system is 0 for every existing object.
const char kScript57To58[] =
    "ALTER TABLE object_properties ADD is_system integer\n"
    "UPDATE object_properties SET is_system=0\n"
    "<END>";

// Existing users get cert_mapping_method 0 and cert_mapping_data '#00'; step 59 to 60 creates the
// certificates table.
const char kScript58To59[] =
    "ALTER TABLE users ADD cert_mapping_method integer\n"
    "ALTER TABLE users ADD cert_mapping_data $SQL:TEXT\n"
    "UPDATE users SET cert_mapping_method=0\n"
    "UPDATE users SET cert_mapping_data='#00'\n"
    "<END>";

// Tool 14 is replaced; its access row of step 45 to 46 stays.
const char kScript60To61[] =
    "DELETE FROM object_tools WHERE tool_id=14\n"
    "DELETE FROM object_tools_table_columns WHERE "
    "tool_id=14\n" TOOL_INSERT_CONFIRMED
    "(14,'&Info->Topology table (Nortel)',2,'Topology "
    "table',1,' ','Show topology table (Nortel "
    "protocol)','#00')\n" COLUMN_INSERT
    "(14,0,'Peer IP','.1.3.6.1.4.1.45.1.6.13.2.1.1.3',3,0)\n" COLUMN_INSERT
    "(14,1,'Peer MAC','.1.3.6.1.4.1.45.1.6.13.2.1.1.5',4,0)\n" COLUMN_INSERT
    "(14,2,'Slot','.1.3.6.1.4.1.45.1.6.13.2.1.1.1',1,0)\n" COLUMN_INSERT
    "(14,3,'Port','.1.3.6.1.4.1.45.1.6.13.2.1.1.2',1,0)\n" TOOL_INSERT_CONFIRMED
    "(17,'&Info->AR&P cache (SNMP)',2,'ARP Cache',1,"
    "' ','Show ARP cache','#00')\n" COLUMN_INSERT
    "(17,0,'IP Address','.1.3.6.1.2.1.4.22.1.3',3,0)\n" COLUMN_INSERT
    "(17,1,'MAC Address','.1.3.6.1.2.1.4.22.1.2',4,0)\n" COLUMN_INSERT
    "(17,2,'Interface','.1.3.6.1.2.1.4.22.1.1',5,0)\n" TOOL_INSERT_CONFIRMED
    "(18,'&Info->AR&P cache (Agent)',3,'ARP Cache#7F"
    "Net.ArpCache#7F(.*) (.*) (.*)',2,' ','Show ARP "
    "cache','#00')\n" COLUMN_INSERT
    "(18,0,'IP Address','.1.3.6.1.2.1.4.22.1.3',0,2)\n" COLUMN_INSERT
    "(18,1,'MAC Address','.1.3.6.1.2.1.4.22.1.2',0,1)\n" COLUMN_INSERT
    "(18,2,'Interface','.1.3.6.1.2.1.4.22.1.1',5,3)\n" TOOL_INSERT_CONFIRMED
    "(19,'&Info->&Routing table (SNMP)',2,'Routing "
    "Table',1,' ','Show IP routing table','#00')\n" COLUMN_INSERT
    "(19,0,'Destination','.1.3.6.1.2.1.4.21.1.1',3,0)\n" COLUMN_INSERT
    "(19,1,'Mask','.1.3.6.1.2.1.4.21.1.11',3,0)\n" COLUMN_INSERT
    "(19,2,'Next hop','.1.3.6.1.2.1.4.21.1.7',3,0)\n" COLUMN_INSERT
    "(19,3,'Metric','.1.3.6.1.2.1.4.21.1.3',1,0)\n" COLUMN_INSERT
    "(19,4,'Interface','.1.3.6.1.2.1.4.21.1.2',5,0)\n" TOOL_ACL_INSERT
    "(17,-2147483648)\n" TOOL_ACL_INSERT "(18,-2147483648)\n" TOOL_ACL_INSERT
    "(19,-2147483648)\n"
    "<END>";

// For policies with alarm_severity 6, alarm_key takes the value of alarm_ack_key before that
// column is dropped; other rows keep their alarm_key. Existing policies and alarms get timeout 0
// and timeout event 43, the SYS_ALARM_TIMEOUT row that this same script inserts after them.
const char kScript61To62[] =
    "UPDATE event_policy SET alarm_key=alarm_ack_key WHERE alarm_severity=6\n"
    "ALTER TABLE event_policy DROP COLUMN alarm_ack_key\n"
    "ALTER TABLE event_policy ADD alarm_timeout integer\n"
    "ALTER TABLE event_policy ADD alarm_timeout_event integer\n"
    "UPDATE event_policy SET alarm_timeout=0,alarm_timeout_event=43\n"
    "ALTER TABLE alarms ADD timeout integer\n"
    "ALTER TABLE alarms ADD timeout_event integer\n"
    "UPDATE alarms SET timeout=0,timeout_event=43\n" EVENT_INSERT
    "(43,'SYS_ALARM_TIMEOUT',1,1,'Alarm timeout expired (ID: "
    "%1; Text: %2)','Generated when alarm timeout expires." LINE
    "Parameters:" LINE "   1) Alarm ID" LINE "   2) Alarm message" LINE
    "   3) Alarm key" LINE "   4) Event code')\n" EVENT_INSERT
    "(44,'SYS_LOG_RECORD_MATCHED',1,1,'Log record matched "
    "(Policy: %1; File: %2; Record: %4)','Default event for log record "
    "match." LINE "Parameters:" LINE "   1) Policy name" LINE
    "   2) Log file name" LINE "   3) Matching regular expression" LINE
    "   4) Matched record" LINE "   5 .. 9) Reserved" LINE
    "   10 .. 99) Substrings extracted by regular expression')\n"
    "<END>";

// Events 45 to 47 share INTERFACE_PARAMETERS; e.g. 'IP Addr: %3/%4' shows the interface address
// and netmask.
const char kScript62To63[] = EVENT_INSERT
    "(45,'SYS_IF_UNKNOWN',1,1,'Interface \"%2\" changed state "
    "to UNKNOWN (IP Addr: %3/%4, IfIndex: %5)','Generated when interface "
    "goes to unknown state." LINE INTERFACE_PARAMETERS "')\n" EVENT_INSERT
    "(46,'SYS_IF_DISABLED',0,1,'Interface \"%2\" disabled (IP "
    "Addr: %3/%4, IfIndex: %5)','Generated when interface administratively "
    "disabled." LINE INTERFACE_PARAMETERS "')\n" EVENT_INSERT
    "(47,'SYS_IF_TESTING',0,1,'Interface \"%2\" is testing (IP "
    "Addr: %3/%4, IfIndex: %5)','Generated when interface goes to testing "
    "state." LINE INTERFACE_PARAMETERS
    "')\n"
    "<END>";

}  // namespace

// The steps that are only operations, run in order before the version
// statement.

const StepOperations kStep41To42 = {
    Table(kConditionsDdl),
    Table(kCondDciMapDdl),
    Script(kScript41To42),
    Variable("NumberOfConditionPollers", "10", 1, 1),
    Variable("ConditionPollingInterval", "60", 1, 1),
};
// RADIUSPort joins the RADIUS variables of step 40 to 41.
const StepOperations kStep42To43 = {
    Variable("RADIUSPort", "1645", 1, 0),
};
// agent_configs is created before the script that replaces tool 8000 with tool 13. DBLockPID is
// the only variable of these steps added with 0, 0.
const StepOperations kStep43To44 = {
    Table(kAgentConfigsDdl),
    Script(kScript43To44),
    Variable("DBLockPID", "0", 0, 0),
};
const StepOperations kStep44To45 = {
    Script(kScript44To45),
};
const StepOperations kStep45To46 = {
    Script(kScript45To46),
};
// The script drops alarm_notes before Table(kAlarmNotesDdl) creates it again. The index script
// comes last, after all four tables exist.
const StepOperations kStep46To47 = {
    Script(kScript46To47Alarms), Table(kAlarmNotesDdl),
    Table(kAlarmChangeLogDdl),   Table(kAlarmGropsDdl),
    Table(kAlarmGroupMapDdl),    Script(kScript46To47Indexes),
};
// The script adds the policy column before the two time range tables are created.
const StepOperations kStep47To48 = {
    Script(kScript47To48),
    Table(kPolicyTimeRangeListDdl),
    Table(kTimeRangesDdl),
};
const StepOperations kStep48To49 = {
    Script(kScript48To49),
};
const StepOperations kStep49To50 = {
    Script(kScript49To50),
};
const StepOperations kStep50To51 = {
    Script(kScript50To51),
};
const StepOperations kStep51To52 = {
    Script(kScript51To52),
    Variable("MailEncoding", "iso-8859-1", 1, 0),
};
// The table comes before the script because the script indexes it.
const StepOperations kStep53To54 = {
    Table(kAddressListsDdl),
    Script(kScript53To54),
    Variable("ActiveNetworkDiscovery", "0", 1, 1),
    Variable("ActiveDiscoveryInterval", "7200", 1, 1),
    Variable("DiscoveryFilterFlags", "0", 1, 0),
};
// The script's image and OID rows come before the three cluster tables; cluster_resources waits
// for step 55 to 56.
const StepOperations kStep54To55 = {
    Script(kScript54To55),
    Table(kClustersDdl),
    Table(kClusterMembersDdl),
    Table(kClusterSyncSubnetsDdl),
    Variable("WindowsConsoleUpgradeURL",
             "http://www.orvane.org/download/orvane-%version%.exe", 1, 0),
};
// cluster_resources is created after the cluster events 38 to 42.
const StepOperations kStep55To56 = {
    Script(kScript55To56),
    Table(kClusterResourcesDdl),
};
const StepOperations kStep56To57 = {
    Script(kScript56To57),
};
// graphs and graph_acl are created after the is_system column.
const StepOperations kStep57To58 = {
    Script(kScript57To58),
    Table(kGraphsDdl),
    Table(kGraphAclDdl),
};
const StepOperations kStep58To59 = {
    Script(kScript58To59),
    Variable("InternalCA", "0", 1, 1),
};
// certificates follows step 58 to 59, which added the users' certificate mapping columns.
const StepOperations kStep59To60 = {
    Table(kCertificatesDdl),
    Variable("SNMPRequestTimeout", "2000", 1, 1),
};
// The script's TOOL_INSERT_CONFIRMED rows carry eight values, one more than TOOL_INSERT. That form
// first appears in step 51 to 52, after step 49 to 50 added confirmation_text.
const StepOperations kStep60To61 = {
    Script(kScript60To61),
    Variable("TopologyExpirationTime", "900", 1, 0),
    Variable("TopologyDiscoveryRadius", "3", 1, 0),
};
// The five lpp tables follow the script that inserts event 44, the default event for log record
// matches.
const StepOperations kStep61To62 = {
    Script(kScript61To62),      Table(kLppGroupsDdl),   Table(kLppDdl),
    Table(kLppAssociationsDdl), Table(kLppRulesetsDdl), Table(kLppRulesDdl),
};
const StepOperations kStep62To63 = {
    Script(kScript62To63),
};

namespace {

// The tables of MySQL indexed under the per-table name idx_timestamp lose
// that index too; the node id is filled in once.
const SyntaxStatement kOldPerTableIndexDrop = {{
    "DROP INDEX IF EXISTS idx_timestamp ON idata_%d",  // MySQL
    nullptr,                                           // PostgreSQL
    nullptr,                                           // Microsoft SQL Server
    nullptr,                                           // Oracle
    nullptr,                                           // SQLite
}};

// The statements that replace the old timestamp index of idata_<id> by
// the index of IDataIndexFormat. Neither decides the step: the drops pass
// silently over an index that is not there (where the database cannot say
// IF EXISTS, the failure is ignored and leaves the transaction usable) and
// a rejected creation is reported and passed. A node without its table (a
// deleted node's table may be gone) gets none.
void ReindexStatements(int id, std::vector<NodeStatement>* out) {
  // For example, id 17 gives idata_17 and, below, idx_idata_17_timestamp.
  std::string table = "idata_" + std::to_string(id);
  // This drop is pushed first, so the old index is removed before the new one is created on the
  // same table.
  out->push_back(
      {NodeStatement::kQuiet,
       DropIndexStatement("idx_" + table + "_timestamp", table, true)});
  // One buffer holds the MySQL drop and then the creation, each formatted into it and pushed in
  // turn.
  char query[1024];
  // A null entry, as for every database but MySQL in kOldPerTableIndexDrop, adds no statement.
  if (const char* form = StatementForSyntax(kOldPerTableIndexDrop)) {
    // For example, id 17 gives DROP INDEX IF EXISTS idx_timestamp ON idata_17.
    snprintf(query, sizeof(query), form, id);
    out->push_back({NodeStatement::kQuiet, query});
  }
  // The format takes the id twice, so both placeholders get the same number, e.g. 17 and 17.
  snprintf(query, sizeof(query), IDataIndexFormat(), id, id);
  // The creation is pushed last, after both drops.
  out->push_back({NodeStatement::kPassed, query});
}

// For example, node 17 prints '   * idata_17'.
void AnnounceReindex(int id) { printf("   * idata_%d\n", id); }

}  // namespace

// The per-node work of step 52 to 53: the timestamp index of every
// per-node data table rebuilt. Without the node list the step cannot do
// its work: it fails even under -X.
extern const NodeWork g_nodeWork52To53 = {
    52,                            // from_version
    nullptr,                       // question
    "SELECT id FROM nodes",        // node_query
    true,                          // select_failure_ends_step
    "SELECT COUNT(*) FROM nodes",  // count_query
    "Reindexing database:\n",      // heading
    "reindexing idata tables",     // task
    true,                          // needs_table
    AnnounceReindex,               // announce
    ReindexStatements,             // statements
};

// Rebuilds the timestamp index of every per-node data table, then stores
// the new index format for the tables the server creates later.
int Migrate52To53() {
  // A failed node pass returns 0 before the config row is touched, so IDataIndexCreationCommand_1
  // keeps its old value.
  if (!RunNodeWork(g_nodeWork52To53)) return 0;
  // The old row is deleted first, so the add below meets no earlier IDataIndexCreationCommand_1;
  // if the row is missing, there is nothing to delete.
  ExecQuerySilentUnless(
      "DELETE FROM config WHERE var_name='IDataIndexCreationCommand_1'", false);
  // Stores the same format that the node pass used above, so tables made later get the index that
  // the existing ones now have.
  CHECK_STEP(AddServerVariable("IDataIndexCreationCommand_1",
                               IDataIndexFormat(), 0, 1, 0));
  // Returning 1 reports success to the caller.
  return 1;
}
