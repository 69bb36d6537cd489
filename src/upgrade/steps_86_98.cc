// Upgrade steps 86 to 98. Each step is a list of schema operations run in
// order; the runner then writes the new version, from version 87 on into
// table metadata, which step 86 to 87 creates.

#include "db/exec.h"
#include "upgrade/schema_ops.h"
#include "upgrade/statement_prefixes.h"
#include "upgrade/step_operations.h"
#include "upgrade/steps.h"

// The version statement of step 86 to 87 updates the row that the first
// move has just brought over with the old version in it.
const StepOperations kStep86To87 = {
    Table("CREATE TABLE metadata (var_name varchar(63) not null,"
          "var_value varchar(255) not null,PRIMARY KEY(var_name))"),
    Move("DBFormatVersion", "SchemaVersion"),
    Move("DBSyntax", "Syntax"),
    Move("IDataTableCreationCommand", "IDataTableCreationCommand"),
    Move("IDataIndexCreationCommand_0", "IDataIndexCreationCommand_0"),
    Move("IDataIndexCreationCommand_1", "IDataIndexCreationCommand_1"),
    Move("IDataIndexCreationCommand_2", "IDataIndexCreationCommand_2"),
    Move("IDataIndexCreationCommand_3", "IDataIndexCreationCommand_3"),
};

// Both columns are added before the UPDATE that fills them, since it names them. The UPDATE has no
// WHERE, so every existing template row gets enable_auto_apply=0 and the same apply_filter value.
const StepOperations kStep87To88 = {
    Script("ALTER TABLE templates ADD enable_auto_apply integer\n"
           "ALTER TABLE templates ADD apply_filter $SQL:TEXT\n"
           "UPDATE templates SET enable_auto_apply=0,apply_filter='#00'\n"
           "<END>"),
};

// Each new column of containers and cluster_resources is set on all existing rows by an UPDATE
// after its ALTER. EVENT_INSERT joins the next literal into one statement, which adds event 52
// with a message taking two parameters, %1 and %2.
const StepOperations kStep88To89 = {
    Script("ALTER TABLE containers ADD enable_auto_bind integer\n"
           "ALTER TABLE containers ADD auto_bind_filter $SQL:TEXT\n"
           "UPDATE containers SET enable_auto_bind=0,auto_bind_filter='#00'\n"
           "ALTER TABLE cluster_resources ADD current_owner integer\n"
           "UPDATE cluster_resources SET current_owner=0\n" EVENT_INSERT
           "(52,'SYS_DB_QUERY_FAILED',4,1,"
           "'Database query failed (Query: %1; Error: %2)',"
           "'Generated when SQL query to backend database failed.#0D#0A"
           "Parameters:#0D#0A   1) Query#0D#0A   2) Error message')\n"
           "<END>"),
};

// One UPDATE after the last ALTER fills all four new items columns on every row; unit_multiplier
// starts at 1, while base_units starts at 0.
const StepOperations kStep89To90 = {
    Script("ALTER TABLE items ADD base_units integer\n"
           "ALTER TABLE items ADD unit_multiplier integer\n"
           "ALTER TABLE items ADD custom_units_name varchar(63)\n"
           "ALTER TABLE items ADD perftab_settings $SQL:TEXT\n"
           "UPDATE items SET base_units=0,unit_multiplier=1,"
           "custom_units_name='#00',perftab_settings='#00'\n"
           "<END>"),
};

// The primary key on (object_id, attr_name) allows one row per attribute name for each object, and
// attr_value may not be null.
const StepOperations kStep90To91 = {
    Table("CREATE TABLE userdb_custom_attributes (object_id integer not null,"
          "attr_name varchar(255) not null,attr_value $SQL:TEXT not null,"
          "PRIMARY KEY(object_id,attr_name))"),
};

// Both tables are dropped in one script; the image_id column of object_properties is dropped
// later, in step 95 to 96.
const StepOperations kStep91To92 = {
    Script("DROP TABLE images\n"
           "DROP TABLE default_images\n"
           "<END>"),
};

// The UPDATE sets all three usm columns on every existing node in one statement, after all three
// ALTERs have run.
const StepOperations kStep92To93 = {
    Script("ALTER TABLE nodes ADD usm_auth_password varchar(127)\n"
           "ALTER TABLE nodes ADD usm_priv_password varchar(127)\n"
           "ALTER TABLE nodes ADD usm_methods integer\n"
           "UPDATE nodes SET usm_auth_password='#00',usm_priv_password='#00',"
           "usm_methods=0\n"
           "<END>"),
};

// Three Convert operations on alarms run in the order listed, each with alarm_id as the key column
// and one other column.
const StepOperations kStep93To94 = {
    Convert("alarms", "alarm_id", "message"),
    Convert("alarms", "alarm_id", "alarm_key"),
    Convert("alarms", "alarm_id", "hd_ref"),
};

// Object tool 20 shows the LLDP remote-systems table.
const StepOperations kStep94To95 = {
    // clang-format off
    Script(
        TOOL_INSERT_CONFIRMED "(20,'&Info->Topology table (LLDP)',2,'Topology Table',1,' ','Show topology table (LLDP)','#00')\n"
        COLUMN_INSERT "(20,0,'Chassis ID','.1.0.8802.1.1.2.1.4.1.1.5',0,0)\n"
        COLUMN_INSERT "(20,1,'Local port','.1.0.8802.1.1.2.1.4.1.1.2',5,0)\n"
        COLUMN_INSERT "(20,2,'System name','.1.0.8802.1.1.2.1.4.1.1.9',0,0)\n"
        COLUMN_INSERT "(20,3,'System description','.1.0.8802.1.1.2.1.4.1.1.10',0,0)\n"
        COLUMN_INSERT "(20,4,'Remote port ID','.1.0.8802.1.1.2.1.4.1.1.7',4,0)\n"
        COLUMN_INSERT "(20,5,'Remote port description','.1.0.8802.1.1.2.1.4.1.1.8',0,0)\n"
        TOOL_ACL_INSERT "(20,-2147483648)\n"
        "<END>"),
    // clang-format on
};

// Only location_type is set on existing rows, and image_id is dropped after the new columns are
// in. The Variable entries give the pool a base size of 5 and a maximum of 20. Convert runs last,
// on the table's new shape.
const StepOperations kStep95To96 = {
    Script("ALTER TABLE object_properties ADD location_type integer\n"
           "ALTER TABLE object_properties ADD latitude varchar(20)\n"
           "ALTER TABLE object_properties ADD longitude varchar(20)\n"
           "UPDATE object_properties SET location_type=0\n"
           "ALTER TABLE object_properties DROP COLUMN image_id\n"
           "<END>"),
    Variable("ConnectionPoolBaseSize", "5", 1, 1),
    Variable("ConnectionPoolMaxSize", "20", 1, 1),
    Variable("ConnectionPoolCooldownTime", "300", 1, 1),
    Convert("object_properties", "object_id", "comments"),
};

// Only the two password columns may be null; id alone is the key, so one user name may appear in
// several rows.
const StepOperations kStep96To97 = {
    Table("CREATE TABLE usm_credentials (id integer not null,"
          "user_name varchar(255) not null,auth_method integer not null,"
          "priv_method integer not null,auth_password varchar(255),"
          "priv_password varchar(255),PRIMARY KEY(id))"),
};

// The DELETE has no WHERE, so every audit_log row is removed; it runs between the event_log and
// syslog conversions, in list order.
const StepOperations kStep97To98 = {
    Convert("event_log", "event_id", "event_message"),
    Convert("event_log", "event_id", "user_tag"),
    Query("DELETE FROM audit_log"),
    Convert("syslog", "msg_id", "msg_text"),
    Convert("snmp_trap_log", "trap_id", "trap_varlist"),
};
