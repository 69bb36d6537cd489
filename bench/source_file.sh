# The SQLite source file of the transfer benchmarks, sourced from the
# project root with src set to its path (an initialised version-98 file).

# Fills table $1 with $2 rows: the first key column counts up, integers
# follow the counter, short texts name it, long texts are 1.5 KB.
fill() {
  local exprs
  exprs=$(sqlite3 "$src" "SELECT group_concat(CASE
      WHEN pk=1 THEN 'i'
      WHEN type LIKE '%int%' OR type LIKE 'number%' THEN 'i%1000'
      WHEN type LIKE 'varchar(%' AND CAST(substr(type,9) AS integer)<=255
        THEN 'substr(''$1 value '' || i,1,' || CAST(substr(type,9) AS integer) || ')'
      ELSE 'printf(''%.1500c'',''x'') || i' END, ',')
    FROM pragma_table_info('$1')")
  sqlite3 "$src" "DELETE FROM $1; INSERT INTO $1 WITH RECURSIVE n(i) AS
    (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<$2) SELECT $exprs FROM n"
}

# Makes idata_1 to idata_$1, each with $2 collected values.
fill_node_tables() {
  local nodes=$1 per_node=$2 i
  {
    echo "BEGIN;"
    for i in $(seq 1 "$nodes"); do
      echo "CREATE TABLE idata_$i (item_id integer not null,idata_timestamp integer not null,idata_value varchar(255));"
      echo "INSERT INTO idata_$i WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k+1 FROM n WHERE k<$per_node) SELECT k%50, 1700000000+k, 'v' || (k*7 % 100000) FROM n;"
    done
    echo "COMMIT;"
  } | sqlite3 "$src"
}
