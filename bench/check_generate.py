#!/usr/bin/env python3
"""Writes the SQL that fills a database made by "schemon init" with a
network of a given size for timing "check": every node with its properties
row, its idata_<id> table (with the two indexes of the database's metadata)
and three collected values, four interfaces, half a network service,
subnets, nsmap links, cluster members, template mappings and event-policy
rows, with 1% of each kind of inconsistency the check reports.

    check_generate.py DIALECT NODES [--future-everywhere] > load.sql
                                                   DIALECT: sqlite|pgsql|mysql

With --future-everywhere every node's table, not one in a hundred, holds a
value stamped in the future.

The object rows are made by INSERT ... SELECT over a generated series of
numbers, one statement per table; only the per-node tables need a text of
their own per node.
"""
import os
import re
import sys

NODE0, IF0, SVC0, SUBNET0, CLUSTER0, TEMPLATE0 = (
    100000, 1000000, 3000000, 4000000, 4500000, 4600000)
NOW = 1700000000
FUTURE = 2147480000

# PostgreSQL keeps a lock on every table and index made in a transaction
# until its end; a per-node table with its indexes takes about six entries
# of the lock table, which holds 6,400 and some spare room with the default
# settings. The per-node tables commit in groups this big.
PGSQL_NODES_PER_COMMIT = 500


class Dialect:
    """The SQL forms that differ between the databases."""

    def __init__(self, name):
        self.name = name

    def series(self, count):
        """A FROM item with one row per k in 0..count-1, column k."""
        if self.name == "sqlite":
            return ("(WITH RECURSIVE s(k) AS (SELECT 0 UNION ALL SELECT k+1 "
                    "FROM s WHERE k<%d) SELECT k FROM s) AS s" % (count - 1))
        if self.name == "pgsql":
            return "generate_series(0,%d) AS s(k)" % (count - 1)
        return "(SELECT seq AS k FROM seq_0_to_%d) AS s" % (count - 1)

    def div(self, a, b):
        return "((%s) DIV %d)" % (a, b) if self.name == "mysql" else \
            "((%s)/%d)" % (a, b)

    def cat(self, *parts):
        # SQLite's || binds tighter than %, hence the parentheses.
        if self.name == "mysql":
            return "CONCAT(%s)" % ",".join(parts)
        return "||".join("(%s)" % p for p in parts)


def node_table_commands(dialect):
    """The CREATE TABLE and CREATE INDEX formats of a per-node table as
    lib/sql/dbinit_<dialect>.sql stores them in metadata (%d: node id)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                        "lib", "sql", "dbinit_%s.sql" % dialect)
    with open(path) as f:
        text = f.read()

    def value(name):
        m = re.search(r"VALUES \('%s','((?:[^']|'')*)'\);" % name, text)
        if m is None:
            sys.exit("%s: no metadata %s" % (path, name))
        return m.group(1).replace("''", "'")

    return (value("IDataTableCreationCommand"),
            [value("IDataIndexCreationCommand_%d" % i) for i in (0, 1)])


def inline_indexes(create, indexes):
    """MariaDB: the CREATE TABLE with the indexes in its column list, the
    same table as CREATE INDEX after it makes, in a fifth of the time."""
    keys = []
    for index in indexes:
        m = re.match(r"CREATE INDEX (\S+) ON idata_%d\((.*)\)$", index)
        if m is None:
            sys.exit("unexpected index format: " + index)
        keys.append(",INDEX %s (%s)" % (m.group(1), m.group(2)))
    head, tail = create.rsplit(")", 1)
    return head + "".join(keys) + ")" + tail


def main():
    args = [a for a in sys.argv[1:] if a != "--future-everywhere"]
    future_everywhere = len(args) < len(sys.argv) - 1
    if len(args) != 2 or args[0] not in ("sqlite", "pgsql", "mysql"):
        sys.exit(__doc__)
    d, n = Dialect(args[0]), int(args[1])
    future_every = 1 if future_everywhere else 100
    out = sys.stdout

    def insert(table, columns, values, count, where=None):
        """One INSERT ... SELECT of values (SQL expressions of k) for every
        k in 0..count-1 that passes where."""
        out.write("INSERT INTO %s (%s) SELECT %s FROM %s%s;\n" % (
            table, ",".join(columns), ",".join(values), d.series(count),
            " WHERE " + where if where else ""))

    def props(id_expr, name_expr, count, where=None, deleted="0",
              last_modified=str(NOW)):
        insert("object_properties",
               ["object_id", "name", "status", "is_deleted", "last_modified",
                "inherit_access_rights", "status_thresholds"],
               [id_expr, name_expr, "0", deleted, last_modified, "1",
                "'00000000'"], count, where)

    def faulty(k, kind):
        """1% of the rows of each kind, each kind on other rows."""
        return "(%s)%%100=%d" % (k, kind)

    def case(condition, then, otherwise):
        return "CASE WHEN %s THEN %s ELSE %s END" % (condition, then, otherwise)

    subnets = max(1, n // 100)

    def ip(k):
        s = "(%s)%%%d" % (k, subnets)
        return d.cat("'10.'", d.div(s, 256), "'.'", "(%s)%%256" % s, "'.'",
                     "10+(%s)%%200" % k)

    if d.name == "sqlite":
        # For the load only: the check opens the file with its own settings.
        out.write("PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\n")
    if d.name == "mysql":
        out.write("SET autocommit=0;\n")
    out.write("BEGIN;\n")

    insert("subnets", ["id", "ip_addr", "ip_netmask"],
           ["%d+k" % SUBNET0,
            d.cat("'10.'", d.div("k", 256), "'.'", "k%256", "'.0'"),
            "'255.255.255.0'"], subnets)
    props("%d+k" % SUBNET0, d.cat("'subnet'", "k"), subnets)
    props("%d+k" % CLUSTER0, d.cat("'cluster'", "k"), 10)
    props("%d+k" % TEMPLATE0, d.cat("'template'", "k"), 10)

    node = "%d+k" % NODE0
    unlinked_zero, unlinked_linkable = faulty("k", 1), faulty("k", 2)
    insert("nodes", ["id", "primary_ip", "snmp_version", "community",
                     "auth_method", "secret", "agent_port", "status_poll_type",
                     "snmp_oid"],
           [node, case(unlinked_zero, "'0.0.0.0'", ip("k")), "1", "'public'",
            "0", "''", "4700", "0", "''"], n)
    props(node, d.cat("'node'", "k"), n, where="NOT (%s)" % faulty("k", 0),
          deleted=case(faulty("k", 3), "1", "0"),
          last_modified=case(faulty("k", 4), "0", str(NOW)))
    insert("nsmap", ["subnet_id", "node_id"],
           ["%d+k%%%d" % (SUBNET0, subnets), node], n,
           where="NOT (%s OR %s)" % (unlinked_zero, unlinked_linkable))

    # Interface i belongs to node i/4; 1% name a node that does not exist.
    owner = d.div("k", 4)
    insert("interfaces", ["id", "node_id", "ip_addr", "ip_netmask",
                          "mac_addr", "if_type", "if_index"],
           ["%d+k" % IF0,
            case(faulty("k", 6), "%d+k" % (NODE0 + n), "%d+%s" % (NODE0, owner)),
            ip(owner), "'255.255.255.0'", "''", "6", "k%4+1"], 4 * n)
    props("%d+k" % IF0, d.cat("'eth'", "k%4"), 4 * n,
          where="NOT (%s)" % faulty("k", 7))

    # Every even node has a service, every tenth a cluster membership,
    # every odd one a template mapping, every twentieth a policy rule.
    half = d.div("k", 2)
    absent = "%d+k" % (NODE0 + n)
    insert("network_services", ["id", "node_id", "poller_node_id"],
           ["%d+k" % SVC0, case(faulty(half, 8), absent, node), "0"], n,
           where="k%2=0")
    props("%d+k" % SVC0, d.cat("'svc'", "k"), n, where="k%2=0")
    insert("cluster_members", ["cluster_id", "node_id"],
           ["%d+k%%10" % CLUSTER0,
            case(faulty(d.div("k", 10), 9), absent, node)], n,
           where="k%10=0")
    insert("dct_node_map", ["template_id", "node_id"],
           ["%d+k%%10" % TEMPLATE0, case(faulty(half, 10), absent, node)], n,
           where="k%2=1")
    rules = (n + 19) // 20
    insert("event_policy", ["rule_id", "flags", "comments", "alarm_message",
                            "alarm_severity", "alarm_key", "script",
                            "alarm_timeout", "alarm_timeout_event",
                            "situation_id", "situation_instance"],
           ["1000+k", "0", "''", "''", "0", "''", "''", "0", "0", "0", "''"],
           rules)
    insert("policy_source_list", ["rule_id", "object_id"],
           ["1000+k", case(faulty("k", 11), "%d+k" % (NODE0 + 2 * n),
                           "%d+20*k" % NODE0)], rules)
    insert("policy_event_list", ["rule_id", "event_code"],
           ["1000+k", case(faulty("k", 12), "90000+k", "28")], rules)
    insert("policy_action_list", ["rule_id", "action_id"],
           ["1000+k", case(faulty("k", 13), "90000+k", "1")], rules)
    insert("raw_dci_values", ["item_id", "raw_value", "last_poll_time"],
           ["k+1", "'1'", case(faulty("k", 14), str(FUTURE), str(NOW))], n)
    out.write("INSERT INTO actions (action_id,action_name,action_type,"
              "is_disabled,rcpt_addr,email_subject,action_data) "
              "VALUES (1,'bench',0,0,'','','');\n")

    create, indexes = node_table_commands(d.name)
    if d.name == "mysql":
        # Each CREATE TABLE commits on its own there.
        create, indexes = inline_indexes(create, indexes), []
    for k in range(n):
        nid = NODE0 + k
        if d.name == "pgsql" and k > 0 and k % PGSQL_NODES_PER_COMMIT == 0:
            out.write("COMMIT;\nBEGIN;\n")
        out.write(create.replace("%d", str(nid)) + ";\n")
        stamps = [NOW - 600, NOW - 300,
                  FUTURE if k % future_every == 5 % future_every else NOW]
        out.write("INSERT INTO idata_%d (item_id,idata_timestamp,idata_value) "
                  "VALUES %s;\n" % (nid, ",".join(
                      "(%d,%d,'1')" % (i + 1, t) for i, t in enumerate(stamps))))
        for index in indexes:
            out.write(index.replace("%d", str(nid)) + ";\n")
    out.write("COMMIT;\n")


if __name__ == "__main__":
    main()
