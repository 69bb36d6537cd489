/*
 * Sends each StepOperation to the schema operation its kind names, and runs an operation list in
 * order, stopping at the first failure unless -X (g_bContinueOnError) lets it go on.
 */
#include "upgrade/step_operations.h"

#include "db/exec.h"

bool RunOperation(const StepOperation& op) {
  switch (op.kind) {
    case StepOperation::kScript:
      return RunScript(op.text);
    case StepOperation::kTable:
      return AddTable(op.text);
    case StepOperation::kDdl:
      return ExecDdl(op.text);
    case StepOperation::kServerVariable:
      return AddServerVariable(op.text, op.first, op.visible, op.restart, 0);
    case StepOperation::kConvert:
      return ConvertEscapedColumn(op.text, op.first, op.second);
    case StepOperation::kMove:
      return MoveVariableToMetadata(op.text, op.first);
    case StepOperation::kQuery:
      return ExecQuery(op.text);
  }
  // Reached only for a kind outside the enum, since every case returns.
  return false;
}

bool RunOperations(const StepOperations& ops) {
  for (const StepOperation& op : ops) {
    if (StepMustStop(RunOperation(op))) return false;
  }
  return true;
}
