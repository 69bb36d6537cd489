#!/usr/bin/env python3
"""How SQLite's cost per DDL statement grows with the schema it holds.

  bench/upgrade_sqlite_ddl.py [SIZES...]   default 1000 5000 10000 20000

For each size N: an SQLite file with N + 1000 per-node tables (idata_<n>,
each with its item_id index) is made, then 1000 CREATE INDEX statements on
the last 1000 tables run in one transaction, timed, as the per-node steps
of the upgrade send them. Prints the time per statement for each schema
size, its ratio to the smallest one's, and the machine's load.
"""
import os
import sqlite3
import sys
import tempfile
import time


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [1000, 5000, 10000, 20000]
    print("load before: %s" % open("/proc/loadavg").read().strip())
    print("SQLite %s" % sqlite3.sqlite_version)
    first = None
    with tempfile.TemporaryDirectory() as work:
        for n in sizes:
            path = os.path.join(work, "ddl_%d.db" % n)
            db = sqlite3.connect(path, isolation_level=None)
            db.execute("BEGIN")
            for i in range(n + 1000):
                db.execute("CREATE TABLE idata_%d (item_id integer not null,"
                           "idata_timestamp integer not null,"
                           "idata_value varchar(255))" % i)
                db.execute("CREATE INDEX idx_idata_%d_item_id ON "
                           "idata_%d(item_id)" % (i, i))
            db.execute("COMMIT")
            db.close()
            db = sqlite3.connect(path, isolation_level=None)
            db.execute("BEGIN")
            start = time.time()
            for i in range(n, n + 1000):
                db.execute("CREATE INDEX idx_idata_%d_timestamp ON "
                           "idata_%d(idata_timestamp)" % (i, i))
            took = time.time() - start
            db.execute("COMMIT")
            db.close()
            os.remove(path)
            per = took / 1000 * 1000
            first = first or per
            print("schema of %6d tables and %6d indexes: %.2f ms per "
                  "CREATE INDEX (%.1fx the first size)"
                  % (n + 1000, n + 1000, per, per / first))
    print("load after: %s" % open("/proc/loadavg").read().strip())


if __name__ == "__main__":
    main()
