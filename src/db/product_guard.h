// The guard that keeps the tool off a database made for another product:
// the syntax a database stores decides every statement the tool sends, so
// a stored syntax naming another product than the one the connection
// reaches refuses every command before anything is changed.
#ifndef SCHEMON_DB_PRODUCT_GUARD_H_
#define SCHEMON_DB_PRODUCT_GUARD_H_

// Returns true when the database stores no syntax, one the tool does not
// know, or the syntax of the product the connection reaches, or when that
// product is unknown to the tool (an ODBC driver naming another one).
// Otherwise prints the refusal, naming both products, and returns false.
// Runs silently.
bool CheckStoredSyntax();

#endif  // SCHEMON_DB_PRODUCT_GUARD_H_
