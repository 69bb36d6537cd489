// The statement prefixes the scripts of the upgrade steps share: the head
// of an INSERT into a reference table up to and including "VALUES ", which
// a script line completes with "(" and the row. One name per text: tables
// whose column list changed over the versions have one prefix per list.
#ifndef SCHEMON_UPGRADE_STATEMENT_PREFIXES_H_
#define SCHEMON_UPGRADE_STATEMENT_PREFIXES_H_

// Events before step 17 to 18 (table events).
#define OLD_EVENT_INSERT                                                   \
  "INSERT INTO events (event_id,name,severity,flags,message,description) " \
  "VALUES "
// Events from step 17 to 18 on (table event_cfg).
#define EVENT_INSERT                                                     \
  "INSERT INTO event_cfg (event_code,event_name,severity,flags,message," \
  "description) VALUES "

#define TRAP_INSERT \
  "INSERT INTO snmp_trap_cfg (trap_id,snmp_oid,event_id,description) VALUES "
#define TRAP_PARAMETER_INSERT                                            \
  "INSERT INTO snmp_trap_pmap (trap_id,parameter,snmp_oid,description) " \
  "VALUES "

#define IMAGE_INSERT                                               \
  "INSERT INTO images (image_id,name,file_name_png,file_hash_png," \
  "file_name_ico,file_hash_ico) VALUES "
#define DEFAULT_IMAGE_INSERT \
  "INSERT INTO default_images (object_class,image_id) VALUES "

// Object tools as step 31 to 32 made them, before the matching OID.
#define OLD_TOOL_INSERT                                                    \
  "INSERT INTO object_tools (tool_id,tool_name,tool_type,tool_data,flags," \
  "description) VALUES "
// With the matching OID of step 35 to 36.
#define TOOL_INSERT                                                        \
  "INSERT INTO object_tools (tool_id,tool_name,tool_type,tool_data,flags," \
  "matching_oid,description) VALUES "
// With the confirmation text of step 49 to 50 as well.
#define TOOL_INSERT_CONFIRMED                                              \
  "INSERT INTO object_tools (tool_id,tool_name,tool_type,tool_data,flags," \
  "matching_oid,description,confirmation_text) VALUES "
// The table columns of an object tool.
#define COLUMN_INSERT                                                    \
  "INSERT INTO object_tools_table_columns (tool_id,col_number,col_name," \
  "col_oid,col_format,col_substr) VALUES "
#define TOOL_ACL_INSERT "INSERT INTO object_tools_acl (tool_id,user_id) VALUES "

#define SCRIPT_INSERT \
  "INSERT INTO script_library (script_id,script_name,script_code) VALUES "

#define OID_INSERT \
  "INSERT INTO oid_to_type (pair_id,snmp_oid,node_type,node_flags) VALUES "

#endif  // SCHEMON_UPGRADE_STATEMENT_PREFIXES_H_
